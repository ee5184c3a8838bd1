// Module start-up and finish, the diagram-printing command line and the interface hooks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "browse/main.h"
#include "browse/mainwx.h"
#include "browsefixture.h"
#include "database/qy.h"

namespace {

// The child exits 0 only when, after two finishes, mainIsOpen reports 0 and the VDB_REF_CALL kind
// lookup returns nullptr; otherwise it exits 3.
TEST(OpenOnce, FinishTwiceFinishesOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not this one's state
  bfx::start();
  EXPECT_EXIT(
      {
        mainFinish();
        mainFinish();
        _exit(mainIsOpen() == 0 && qyKindLookup(VDB_REF_CALL) == nullptr ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OpenArgs, DiagramPrintingCommandLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  bfx::start();
  // "-entity" takes words until the next option, so "a b" become one entity name. "-q" sits
  // between options and takes no value.
  std::vector<std::string> words = {"prog", "-C", "my.cfg", "-db", "x.vdb", "-entity", "a", "b", "-VIEW",
                                    "Calls", "-q", "-model", "m", "-ps", "out.ps", "-library", "lib"};
  std::vector<char *> argv;
  // argv points into the strings in words, so words must live until parsing ends.
  for (std::string &w : words) argv.push_back(w.data());
  main_ParseArgs(static_cast<int>(argv.size()), argv.data());
  EXPECT_STREQ(mainConfigOverride(), "my.cfg");
  EXPECT_STREQ(mainDatabaseOverride(), "x.vdb");
  EXPECT_STREQ(mainEntityName(), "a b");
  EXPECT_STREQ(mainViewName(), "Calls");
  EXPECT_STREQ(mainModelName(), "m");
  EXPECT_STREQ(mainPsFile(), "out.ps");
  EXPECT_STREQ(mainLibraryOverride(), "lib");
  // The config and library overrides are cleared so they don't carry into later tests in this
  // process.
  mainSetConfigOverride(nullptr);
  mainSetLibraryOverride(nullptr);

  struct Case {
    std::vector<std::string> words;
    int code;
  };
  // "-help" exits 0. An unknown option, "-config" with no value and "-scale" followed by another
  // option each exit 1.
  const Case exits[] = {
      {{"prog", "-help"}, 0},
      {{"prog", "-bogus"}, 1},
      {{"prog", "-config"}, 1},
      {{"prog", "-scale", "-q"}, 1},
  };
  for (const Case &c : exits) {
    // Each case is copied because its strings are const, while the parser takes char pointers.
    std::vector<std::string> copy = c.words;
    std::vector<char *> args;
    for (std::string &w : copy) args.push_back(w.data());
    EXPECT_EXIT(main_ParseArgs(static_cast<int>(args.size()), args.data()), ::testing::ExitedWithCode(c.code), "")
        << c.words[1];
  }
  // A missing database value is reported and parsing goes on.
  std::vector<std::string> more = {"prog", "-db", "-q"};
  std::vector<char *> args;
  for (std::string &w : more) args.push_back(w.data());
  testing::internal::CaptureStdout();
  main_ParseArgs(static_cast<int>(args.size()), args.data());
  // Flushes stdout so the message, written without a newline, is in the captured text.
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "prog: missing database specification");
  EXPECT_EQ(mainDatabaseOverride(), nullptr);
}

TEST(OpenHooks, InterfaceHooks) {
  struct Case {
    int language;
    const char *name;
    const char *config;
  };
  // Only codes 1, 4, 5 and 6 name a language. Codes 0 and 7 give an empty name and a null config
  // file.
  const Case cases[] = {{1, "Ada83", "ada83.cfg"}, {4, "C", "c.cfg"}, {5, "C++", "cpp.cfg"}, {6, "Fortran", "f77.cfg"}, {0, "", nullptr}, {7, "", nullptr}};
  for (const Case &c : cases) {
    EXPECT_STREQ(mainLanguageName(c.language), c.name);
    if (c.config) EXPECT_STREQ(mainLanguageConfig(c.language), c.config);
    else EXPECT_EQ(mainLanguageConfig(c.language), nullptr);
  }
}

}  // namespace
