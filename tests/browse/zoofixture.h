// zoofixture.h - the small C++ project of data/classbr analysed by vlkc once per test
// program and opened for browsing with the shipped view configuration.
#ifndef VLK_TESTS_BROWSE_ZOOFIXTURE_H
#define VLK_TESTS_BROWSE_ZOOFIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/main.h"
#include "browse/maini.h"
#include "browsefixture.h"

namespace zoo {

// The database, written on first use; empty when vlkc is missing or failed.
inline const std::string &database() {
  static bfx::TempDir *tmp = new bfx::TempDir();  // lives to the end of the program
  static std::string path;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::string db = tmp->path("zoo.vdb");
    if (std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc") &&
        bfx::runVlkc({"-q", "-db", db, "-f", "zoo.lst"}, bfx::dataFile("classbr")) == 0)
      path = db;
  }
  return path;
}

class Project : public ::testing::Test {
 protected:
  void SetUp() override {
    bfx::start();
    if (!std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc")) GTEST_SKIP() << "vlkc is not built";
    ASSERT_FALSE(database().empty()) << "vlkc failed on the zoo project";
    mainSetConfigOverride(nullptr);  // the language's own configuration
    const char *error = nullptr;
    ASSERT_EQ(OpentheDatabase(database().c_str(), &error), 1) << (error ? error : "");
  }
  void TearDown() override { mainiReset(); }

  // Appends the entity of that name and gives its history entry.
  static int entry(const char *name) {
    EXPECT_TRUE(mainiHistoryAddByName(name, nullptr, 0, 0, 0)) << name;
    return mainiHistoryCount();
  }
};

}  // namespace zoo

#endif
