// Shared set-up of the browsing tests: the browsing modules started once, and
// configuration texts loaded from a file in the test's temporary folder.
#ifndef VLK_TESTS_BROWSE_FIXTURE_H
#define VLK_TESTS_BROWSE_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "browse/attrib.h"
#include "browse/config.h"
#include "browse/kind.h"
#include "browse/option.h"
#include "browse/prop.h"
#include "browse/view.h"
#include "tests/common/testcommon.h"

namespace browsetest {

// Finishes the modules after the last test, so that what the last load left is released.
class ModuleFinisher : public testing::Environment {
 public:
  void TearDown() override {
    configFinish();
    viewFinish();
    attribFinish();
    kindFinish();
    propFinish();
    optionFinish();
  }
};

inline void startModules() {
  static bool started = false;
  if (started) return;
  started = true;
  testing::AddGlobalTestEnvironment(new ModuleFinisher);
  optionInit();
  propInit();
  kindInit();
  attribInit();
  viewInit();
  configInit();
}

// Path of a file in the test program's temporary folder.
inline std::string tempPath(const std::string &leaf) {
  static const vlktest::TempDir dir("browse_");
  return dir.path(leaf);
}

inline std::string writeFile(const std::string &leaf, const std::string &text) {
  std::string path = tempPath(leaf);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Loads text as a configuration file; the error text, or "" when it loaded.
inline std::string load(const std::string &text, std::string *path = nullptr) {
  startModules();
  std::string file = writeFile("test.cfg", text);
  if (path) *path = file;
  const char *error = nullptr;
  int status = configAnalyze(file.c_str(), &error);
  EXPECT_EQ(status != 0, error != nullptr);
  return error ? error : "";
}

}  // namespace browsetest

#endif
