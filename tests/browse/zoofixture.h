// zoofixture.h - the small C++ project of data/classbr analysed by vlkc once per test
// program and opened for browsing with the shipped view configuration.
#ifndef VLK_TESTS_BROWSE_ZOOFIXTURE_H
#define VLK_TESTS_BROWSE_ZOOFIXTURE_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/main.h"
#include "browse/maini.h"
#include "browsefixture.h"

namespace zoo {

// Runs vlkc in folder without a shell; its exit status, -1 when it did not exit.
inline int runVlkc(const std::vector<std::string> &args, const std::string &folder) {
  std::string program = std::string(VLK_BIN_DIR) + "/vlkc";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The database, written on first use; empty when vlkc is missing or failed.
inline const std::string &database() {
  static bfx::TempDir *tmp = new bfx::TempDir();   // lives to the end of the program
  static std::string path;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::string db = tmp->path("zoo.vdb");
    if (std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc") &&
        runVlkc({"-q", "-db", db, "-f", "zoo.lst"}, bfx::dataFile("classbr")) == 0)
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
    mainSetConfigOverride(nullptr);   // the language's own configuration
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
