// The configuration language: grammar, what each construct defines, errors with their
// exact texts and line numbers, and the parse trace.
#include "browse/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "fixture.h"
#include "runtime/debug.h"
#include "runtime/kvrhome.h"
#include "runtime/ls.h"

namespace {

using browsetest::load;

// Counts the views currently defined; viewList hands back a fresh list that this helper destroys
// after counting, so each call leaves nothing allocated.
int viewCount() {
  LsList *list = nullptr;
  viewList(&list);
  int count = lsCount(list);
  lsDestroy(list);
  return count;
}

// Returns configuration n of the named view, or nullptr when the view is unknown or n exceeds its
// count of configurations; the lookup ignores case, as CALLS and Calls below reach the same view.
ViewConfig *configuration(const char *view, int n) {
  ViewLog *entry = nullptr;
  viewFind(view, &entry);
  if (!entry || n > lsCount(entry->configurations)) return nullptr;
  void *element = nullptr;
  lsGet(entry->configurations, n, &element);
  return static_cast<ViewConfig *>(element);
}

std::string text(ViewConfig *c, const char *key, OptionList *options = nullptr) {
  PropValue v;
  propGet(c, nullptr, key, options, &v);
  return v.text() ? v.text() : "<none>";
}

// Each load replaces what the previous one defined: one view before, none after a file of comments
// and blank lines.
TEST(Config, CommentsAndBlankLinesOnly) {
  ASSERT_EQ(load("Text VIEW \"Old\" { }\n"), "");
  EXPECT_EQ(viewCount(), 1);
  EXPECT_EQ(load("# a comment\n\n   \t# another one\n"), "");
  EXPECT_EQ(viewCount(), 0);
}

// "tree view" and "Tree VIEW" with names differing only in case, and a stray ';' after the first
// brace, all add up to one view holding two configurations, hence a view count of 1.
TEST(Config, ConstructsAndWhatTheyDefine) {
  const char *file =
      "# views\n"
      "Title: \"Global [name]\";\n"
      "OPTION \"Level\" = \"1\" { Intro: \"level one\"; }\n"
      "Intro: plain;\n"
      "tree view \"Calls\" { Title: first; };\n"
      "Tree VIEW \"calls\" {\n"
      "  Title: second;\n"
      "  OPTION \"Params\" [Hidden, Redraw];\n"
      "  SUBVIEW { Name: unnamed; }\n"
      "  SUBVIEW Region { Name: \"plain region\"; }\n"
      "  OPTION \"Params\" = \"On\" { SUBVIEW Region { Name: \"with params\"; } Shape: Oval; }\n"
      "}\n";
  ASSERT_EQ(load(file), "");
  EXPECT_EQ(viewCount(), 1);
  ViewConfig *first = configuration("CALLS", 1);
  ViewConfig *second = configuration("Calls", 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->kind, VIEW_TREE);
  EXPECT_EQ(text(first, "Title"), "first");
  EXPECT_EQ(text(second, "Title"), "second");
  // The top-level Title keeps its [name] placeholder unexpanded.
  EXPECT_EQ(text(nullptr, "Title"), "Global [name]");

  // The top-level option condition holds only for the braced definition.
  OptionList *levelOne = nullptr;
  // The first view's options are a copy of the top-level ones, so Level holds its value 1 there
  // and the braced Intro applies; with no options the unconditional Intro, plain, is found.
  optionListDuplicate(first->options, &levelOne);
  EXPECT_EQ(text(nullptr, "Intro", levelOne), "level one");
  EXPECT_EQ(text(nullptr, "Intro"), "plain");
  optionListDestroy(levelOne);

  // Each view starts with a copy of the top-level options; its own options stay its own.
  EXPECT_EQ(lsCount(optionListItems(first->options)), 1);
  // Two here means Level copied from the top level plus one Params: declaring Params a second time
  // with a value adds no second entry.
  EXPECT_EQ(lsCount(optionListItems(second->options)), 2);
  OptionEntry *params = nullptr;
  optionListFind(second->options, "params", &params);
  ASSERT_NE(params, nullptr);
  // The [Hidden, Redraw] flags put OPTION_REDRAW into the entry's update field.
  EXPECT_EQ(params->update, OPTION_REDRAW);

  // Subviews: unnamed, named, and one under the option condition Params = On.
  ASSERT_EQ(lsCount(second->subviews), 3);
  ViewConfig *sub = nullptr;
  // A null name selects the unnamed subview; REGION finds Region regardless of case, and with
  // Params not On the plain one is chosen.
  viewFindSubview(second, nullptr, second->options, &sub);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(text(sub, "Name"), "unnamed");
  viewFindSubview(second, "REGION", second->options, &sub);
  EXPECT_EQ(text(sub, "Name"), "plain region");
  OptionList *on = nullptr;
  optionListDuplicate(second->options, &on);
  // Params is set only in a copy, so second->options keeps its own value and the default Shape
  // below still reads 7 while the copy reads Oval as 5.
  OptionValue set{const_cast<char *>("Params"), const_cast<char *>("On")};
  ASSERT_TRUE(optionListSet(on, &set));
  PropValue shape;
  propGet(second, nullptr, "Shape", on, &shape);
  EXPECT_EQ(shape.number(), 5);
  propGet(second, nullptr, "Shape", second->options, &shape);
  EXPECT_EQ(shape.number(), 7);  // the default
  optionListDestroy(on);
}

// Commas separate three elements; each element is a list, and the parenthesised words form a
// nested list that sits beside tail in the third.
TEST(Config, ElementsAndNestedLists) {
  ASSERT_EQ(load("LocatorKindsTitles: Functions, \"Class Types\", (Nested words) tail;\n"), "");
  PropValue list;
  propGet(nullptr, nullptr, "LocatorKindsTitles", nullptr, &list);
  ASSERT_NE(list.list(), nullptr);
  ASSERT_EQ(lsCount(list.list()), 3);
  void *e;
  lsGet(list.list(), 2, &e);
  EXPECT_STREQ(propElementWord(static_cast<LsList *>(e), 1), "Class Types");
  lsGet(list.list(), 3, &e);
  LsList *third = static_cast<LsList *>(e);
  ASSERT_EQ(lsCount(third), 2);
  // propElementWord gives nullptr where the item is a nested list and not a word.
  EXPECT_EQ(propElementWord(third, 1), nullptr);  // a nested list
  EXPECT_STREQ(propElementWord(third, 2), "tail");
}

TEST(Config, Errors) {
  std::string path;
  struct Case {
    const char *text;
    const char *error;  // %s stands for the path
  };
  const Case cases[] = {
      {"Title: a\nName: b;\n", "Syntax Error in config file '%s' at line 2 at token ':'"},
      {"Title: a b\n\n", "Syntax Error in config file '%s' at line 3 at token 'EOF'"},
      {"Text VIEW \"x\" {\n Title: a\n}\n", "Syntax Error in config file '%s' at line 3 at token '}'"},
      {"Tree VIEW \"x\" {\n SUBVIEW Callers;\n}\n",
       "Syntax Error in config file '%s' at line 2 at token ';'"},
      {"Graph VIEW \"x\" { }\n", "Error in config file '%s' at line 1\nUnknown view kind 'Graph'"},
      // A newline inside a string is kept and not counted.
      {"Title: \"two\nlines\";\n\nTitle: (a;\n",
       "Syntax Error in config file '%s' at line 3 at token ';'"},
      {"Shape = Oval;\n", "Error in config file '%s' at line 1\nUnknown view kind 'Shape'"},
      {"Title: ;\n", "Syntax Error in config file '%s' at line 1 at token ';'"},
      {"OPTION Level;\n", "Syntax Error in config file '%s' at line 1 at token 'Level'"},
      {"OPTION \"Level\" [Hidden;\n", "Syntax Error in config file '%s' at line 1 at token ';'"},
      {"{\n", "Syntax Error in config file '%s' at line 1 at token '{'"},
      {"Text VIEW \"x\" { VIEW }", "Syntax Error in config file '%s' at line 1 at token 'VIEW'"},
      {"Title: (a, b;\n", "Syntax Error in config file '%s' at line 1 at token ';'"},
      {"Text VIEW \"unterminated", "Syntax Error in config file '%s' at line 1 at token 'EOF'"},
  };
  for (const Case &c : cases) {
    std::string error = load(c.text, &path);
    std::string expected = c.error;
    // Every expected text holds exactly one %s, which is replaced by the path load reports through
    // its second argument.
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(error, expected) << c.text;
  }
}

// The error in the third view leaves the view Kept and the global Title that came before it.
TEST(Config, WhatWasDefinedBeforeAnErrorStays) {
  std::string error = load("Text VIEW \"Kept\" { Title: kept; }\nTitle: global;\nText VIEW \"Lost\" { Title x; }\n");
  EXPECT_NE(error, "");
  EXPECT_NE(configuration("Kept", 1), nullptr);
  EXPECT_EQ(text(nullptr, "Title"), "global");
  EXPECT_EQ(text(configuration("Kept", 1), "Title"), "kept");
}

// A file that cannot be opened returns 1 with a message naming it and the conf/varnlok/configs/
// directory, and leaves the loaded view in place.
TEST(Config, MissingFileChangesNothing) {
  ASSERT_EQ(load("Text VIEW \"Stays\" { }\n"), "");
  const char *error = nullptr;
  std::string missing = browsetest::tempPath("no_such_dir/none.cfg");
  EXPECT_EQ(configAnalyze(missing.c_str(), &error), 1);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("unable to open config file '"), std::string::npos);
  EXPECT_NE(std::string(error).find("conf/varnlok/configs/"), std::string::npos);
  EXPECT_EQ(viewCount(), 1);
  // A null path returns 0 and sets error back to null.
  EXPECT_EQ(configAnalyze(nullptr, &error), 0);
  EXPECT_EQ(error, nullptr);
}

// A file whose read fails part way (the test build's hook fails it after 64 bytes) is no
// configuration: it is refused as a file that cannot be opened, and the views stay.
TEST(Config, AReadThatFailsPartWayChangesNothing) {
#ifndef VLK_TEST_HOOKS
  // GTEST_SKIP returns from the test, so what follows runs only in a build with the hooks.
  GTEST_SKIP() << "built without VLK_TEST_HOOKS: no read can be made to fail";
#endif
  ASSERT_EQ(load("Text VIEW \"Stays\" { }\n"), "");
  std::string body;
  // Twenty lines of about 21 bytes each, roughly 430 bytes, so a failure after 64 bytes cuts the
  // file well inside its text.
  for (int i = 0; i < 20; i++) body += "Text VIEW \"Cut" + std::to_string(i) + "\" { }\n";
  std::string path = browsetest::writeFile("failing.cfg", body);
  // The variable is cleared straight after the call so that later loads, including the whole read
  // at the end, are not cut.
  setenv("VLK_TEST_READ_FAIL", ("64:" + path).c_str(), 1);
  const char *error = nullptr;
  int status = configAnalyze(path.c_str(), &error);
  unsetenv("VLK_TEST_READ_FAIL");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(std::string(error ? error : ""), "unable to open config file '" + path + "'");
  EXPECT_EQ(viewCount(), 1);
  // The same text loads without error when read whole, so the refusal above comes from the failed
  // read and not from the contents.
  EXPECT_EQ(load(body), "");  // the same file read whole
}

// A configuration under the home that is a FIFO or a device is refused, naming it, and
// changes nothing: a FIFO must not hold the load up (a writer that finds the load waiting
// on it lets it go, so a test of a load that waits ends), nor a device read as an empty
// configuration.
TEST(Config, OnlyARegularFileIsAConfiguration) {
  namespace fs = std::filesystem;
  ASSERT_EQ(load("Text VIEW \"Stays\" { }\n"), "");
  fs::path home = browsetest::tempPath("home");
  fs::path configs = home / "conf/varnlok/configs";
  fs::create_directories(configs);
  ASSERT_EQ(0, mkfifo((configs / "fifo.cfg").c_str(), 0600));
  fs::create_symlink("/dev/null", configs / "device.cfg");
  // The current home is kept so that it can be restored once both cases are done.
  const std::string kept = kvrhomeGet(nullptr);
  kvrhomeSet((home.string() + "/").c_str());
  for (const char *leaf : {"fifo.cfg", "device.cfg"}) {
    std::string path = (configs / leaf).string();
    std::atomic<bool> done{false}, waited{false};
    std::thread writer([&] {
      while (!done) {
        // A write-only, non-blocking open of a FIFO succeeds only while a reader has it open, so
        // success means the load opened the FIFO; that open also releases a reader blocked in its
        // own open, so the test cannot hang.
        int fd = open((configs / "fifo.cfg").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          waited = true;
          close(fd);
        }
        usleep(20000);
      }
    });
    const char *error = nullptr;
    // The bare leaf is resolved under the home's conf/varnlok/configs directory, and the error
    // names the full resolved path.
    int status = configAnalyze(leaf, &error);
    done = true;
    writer.join();
    EXPECT_FALSE(waited) << leaf;
    EXPECT_EQ(status, 1) << leaf;
    EXPECT_EQ(std::string(error ? error : ""), "unable to open config file '" + path + "'");
    EXPECT_EQ(viewCount(), 1) << leaf;
  }
  kvrhomeSet(kept.c_str());
}

// Each \r\n ends a line as \n does; a \r left in place would make this load fail.
TEST(Config, LineEndsAreNormalised) {
  ASSERT_EQ(load("Title: a;\r\nName: b;\r\n\r\nIntro: x;\r\n"), "");
}

TEST(Config, ParseTrace) {
  int argc = 3;
  char a0[] = "test", a1[] = "-DEBUG", a2[] = "config:pars=on";
  char *argv[] = {a0, a1, a2, nullptr};
  // debugArgs receives argc by pointer, so argc is set to 3 again before the second call, which
  // turns the trace off so that later tests print nothing.
  debugArgs(&argc, argv);
  testing::internal::CaptureStdout();
  std::string error = load("Title: x;\nName y;\n");
  std::string trace = testing::internal::GetCapturedStdout();
  argc = 3;
  char b2[] = "config:pars=off";
  char *argvOff[] = {a0, a1, b2, nullptr};
  debugArgs(&argc, argvOff);
  EXPECT_NE(error, "");
  // Each trace line starts with the source line number; every open rule adds a "|  " level and
  // closes with "+". "Name y;" lacks its ':', so it is parsed as a view, and the "##" marks show
  // the levels unwound after the error.
  EXPECT_EQ(trace,
            "   1  Begin\n"
            "   1  |  Line  `Title'\n"
            "   1  |  |  Defn  `Title'\n"
            "   1  |  |  |  ElementList  `x'\n"
            "   1  |  |  |  |  Element  `x'\n"
            "   1  |  |  |  |  +\n"
            "   1  |  |  |  +\n"
            "   1  |  |  +\n"
            "   1  |  +\n"
            "   2  |  Line  `Name'\n"
            "   2  |  |  View  `Name'\n"
            "   2  |##|##+\n"
            "   2  |##+\n"
            "   2  +\n");
}

}  // namespace
