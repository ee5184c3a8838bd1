// Printing diagrams end to end: the example project analysed by vlkc, each kind of diagram
// printed by the test driver (printdiag) in shrink and connected mode, and every document
// rendered with ghostscript. Also the tree printer on a diagram built by hand, and golden
// documents (the creation date masked).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "browse/config.h"
#include "browse/diagps.h"
#include "browse/drvps.h"
#include "browse/textdiag.h"
#include "browse/print.h"
#include "browse/prop.h"
#include "browse/tree.h"
#include "browse/treeps.h"
#include "browsefixture.h"
#include "pscheck.h"

namespace {

// Runs a program without a shell in cwd; its exit code, standard output and error.
int runProgram(const std::string &program, const std::vector<std::string> &args, const std::string &cwd,
               std::string *out = nullptr, std::string *err = nullptr) {
  vlktest::RunOptions options;
  options.program = program;
  options.cwd = cwd;
  options.captureErr = true;
  vlktest::Outcome r = vlktest::run(args, options);
  if (out) *out = r.out;
  if (err) *err = r.err;
  return r.code;
}

class PrintExample : public ::testing::Test {
 protected:
  static bfx::TempDir *tmp;
  static std::string db;
  static void SetUpTestSuite() {
    tmp = new bfx::TempDir;
    if (!vlktest::haveProgram("vlkc")) return;
    std::string path = tmp->path("example.vdb");
    if (vlktest::analyzeExample(path).code == 0) db = path;
  }
  static void TearDownTestSuite() {
    delete tmp;
    tmp = nullptr;
  }
  void SetUp() override {
    if (db.empty()) GTEST_SKIP() << "vlkc is not built or could not analyse the example";
  }

 public:
  std::string path(const std::string &leaf) const { return tmp->path(leaf); }
  // Prints with the driver; its exit code, standard output and error.
  int print(const std::vector<std::string> &args, std::string *out = nullptr, std::string *err = nullptr) {
    std::vector<std::string> all{"-db", db};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(VLK_PRINTDIAG, all, tmp->dir.string(), out, err);
  }
};

bfx::TempDir *PrintExample::tmp = nullptr;
std::string PrintExample::db;

struct DiagramCase {
  const char *entity;
  const char *view;
  std::vector<std::string> options;  // -option settings
  int kind;                          // 3 declaration, 6 text, 7 tree
};

// Prints each case in both print modes and checks every document.
void printsInBothModes(PrintExample &test, const std::vector<DiagramCase> &cases, const char *prefix) {
  int n = 0;
  for (const DiagramCase &c : cases) {
    for (const char *mode : {"-shrink", "-connected"}) {
      std::string file = std::string(prefix) + std::to_string(++n) + ".ps";
      SCOPED_TRACE(std::string(c.view) + " of " + c.entity + " " + mode + " " + file);
      std::vector<std::string> args{"-entity", c.entity, "-view", c.view, "-ps", file, mode};
      for (const std::string &o : c.options) {
        args.push_back("-option");
        args.push_back(o);
      }
      std::string out, err;
      ASSERT_EQ(test.print(args, &out, &err), 0) << out << err;
      EXPECT_NE(out.find(": kind " + std::to_string(c.kind) + "\n"), std::string::npos) << out;
      EXPECT_EQ(err, "");
      std::string path = test.path(file);
      pscheck::expectClean(path);
      // Connected declaration sheets are labelled "SHEET p of n"; nothing else is.
      std::string doc = pscheck::readFile(path);
      int declared = 0, pages = pscheck::pageLines(doc, &declared);
      int labels = 0;
      std::regex sheet("\\(SHEET (\\d+) of (\\d+)\\)");
      for (std::sregex_iterator it(doc.begin(), doc.end(), sheet), end; it != end; ++it) {
        labels++;
        EXPECT_EQ(std::stoi((*it)[1]), labels);
        EXPECT_EQ(std::stoi((*it)[2]), pages);
      }
      bool connectedDecl = c.kind == 3 && std::string(mode) == "-connected";
      EXPECT_EQ(labels, connectedDecl ? pages : 0);
    }
  }
}

// Every tree view of the example, in both layouts and with parameters.
TEST_F(PrintExample, TreeDiagramsPrintInBothModes) {
  printsInBothModes(*this,
                    {{"main", "Invocation", {}, 7},
                     {"main", "Invocation", {"Layout=NonCrossing", "Parameters=On"}, 7},
                     {"inv_find", "Callby", {"Layout=NonCrossing"}, 7},
                     {"inv_find", "Callby", {}, 7},
                     {"main.c", "Include", {"Layout=NonCrossing"}, 7},
                     {"Shape", "Derived Classes", {}, 7},
                     {"Circle", "Base Classes", {}, 7}},
                    "tree");
}

TEST_F(PrintExample, TextDiagramsPrintInBothModes) {
  printsInBothModes(*this, {{"main", "Calls", {}, 6}, {"inv_add", "XRef", {}, 6}}, "text");
}

// Declarations of functions, classes, files, types, objects and macros, and an alias view
// that leads to a file's declaration.
TEST_F(PrintExample, DeclarationDiagramsPrintInBothModes) {
  printsInBothModes(*this,
                    {{"main", "Declaration", {}, 3},
                     {"inv_add", "Declaration", {}, 3},
                     {"Circle", "Declaration", {}, 3},
                     {"Shape", "Function Declaration", {}, 3},
                     {"main.c", "Declaration", {}, 3},
                     {"inventory.h", "Declaration", {}, 3},
                     {"Item", "Declaration", {}, 3},
                     {"count", "Declaration", {}, 3},
                     {"INV_MAX_ITEMS", "Declaration", {}, 3},
                     {"inv_find", "Declaring File", {}, 3}},
                    "decl");
}

// The page settings of the command line reach the document: a start page number, a wider
// left margin, landscape paper, a larger type size and a title position.
TEST_F(PrintExample, PageSettingsOfTheCommandLine) {
  std::string out, err;
  ASSERT_EQ(print({"-entity", "main", "-view", "Invocation", "-ps", "land.ps", "-landscape", "-page", "3",
                   "-ml", "1.0", "-mt", "0.5", "-scale", "20"},
                  &out, &err),
            0)
      << out << err;
  std::string doc = pscheck::readFile(tmp->path("land.ps"));
  EXPECT_NE(doc.find("%%Page: 3 1\n"), std::string::npos) << doc;
  EXPECT_NE(doc.find("90 rotate"), std::string::npos);
  // Landscape turns the page, not the margins: left 1 inch, top 0.5 inch of the paper.
  pscheck::expectClean(tmp->path("land.ps"), 72, 18, 594, 756);

  // A small diagram prints at the requested type size (12 points over the 14 point font).
  ASSERT_EQ(print({"-entity", "inv_count", "-view", "Invocation", "-ps", "small.ps"}), 0);
  EXPECT_NE(pscheck::readFile(tmp->path("small.ps")).find(" 0.857143 0.857143 scale "), std::string::npos);
}

// Without a title in the print settings, the diagram's own title heads the document: in
// its %%Title comment and on the page, so a one-node diagram still says what it shows.
TEST_F(PrintExample, DiagramTitleReachesThePage) {
  struct Case {
    const char *entity, *view, *title;
  };
  const Case cases[] = {{"inv_count", "Invocation", "Invocation of inv_count"},
                        {"inv_add", "Calls", "Calls of inv_add"},
                        {"Item", "Declaration", "Declaration of Struct Item"}};
  for (const Case &c : cases) {
    ASSERT_EQ(print({"-entity", c.entity, "-view", c.view, "-ps", "titled.ps"}), 0) << c.view;
    std::string doc = pscheck::readFile(tmp->path("titled.ps"));
    EXPECT_NE(doc.find(std::string("%%Title: ") + c.title + "\n"), std::string::npos) << doc;
    EXPECT_NE(doc.find(std::string("(") + c.title + ") 0 "), std::string::npos) << doc;
  }
}

// A long cross-reference (300 uses of one type): shrink mode puts it on one page scaled
// to fit, as the print modes say; connected mode prints it over pages at the print scale,
// every line once, all pages at one readable scale.
TEST_F(PrintExample, LongTextDiagramOverPages) {
  std::string dir = tmp->path("long");
  std::filesystem::create_directories(dir);
  {
    std::ofstream src(dir + "/long.c");
    src << "struct state { int n; };\n";
    for (int i = 0; i < 300; i++) src << "struct state s" << i << ";\n";
  }
  std::string longDb = dir + "/long.vdb";
  ASSERT_EQ(runProgram(std::string(VLK_BIN_DIR) + "/vlkc", {"-q", "-db", longDb, "long.c"}, dir), 0);
  auto scales = [](const std::string &doc) {
    std::vector<double> found;
    std::regex scale(" ([0-9.]+) [0-9.]+ scale ");
    for (std::sregex_iterator it(doc.begin(), doc.end(), scale), end; it != end; ++it)
      found.push_back(std::stod((*it)[1]));
    return found;
  };
  for (const char *mode : {"-shrink", "-connected"}) {
    SCOPED_TRACE(mode);
    std::string out, err;
    ASSERT_EQ(runProgram(VLK_PRINTDIAG, {"-db", longDb, "-entity", "state", "-view", "XRef", "-ps", "long.ps", mode},
                         tmp->dir.string(), &out, &err),
              0)
        << out << err;
    pscheck::expectClean(tmp->path("long.ps"));
    std::string doc = pscheck::readFile(tmp->path("long.ps"));
    int declared = 0, pages = pscheck::pageLines(doc, &declared);
    std::vector<double> s = scales(doc);
    ASSERT_EQ(s.size(), static_cast<size_t>(pages));
    size_t uses = 0;
    for (size_t at = doc.find("LINE: "); at != std::string::npos; at = doc.find("LINE: ", at + 1)) uses++;
    EXPECT_GE(uses, 300u);
    if (std::string(mode) == "-shrink") {
      EXPECT_EQ(pages, 1);
      EXPECT_LT(s[0], 0.3);
    } else {
      EXPECT_GT(pages, 5);
      for (double v : s) EXPECT_DOUBLE_EQ(v, s[0]);
      EXPECT_GT(s[0], 0.5);  // 12 points over the 14 point font
    }
  }
}

// Sheets with little or no room for a node: connected printing ends, every page it began
// is a complete page, and the document renders.
TEST_F(PrintExample, ConnectedPrintingEndsOnSheetsTooSmall) {
  const std::vector<std::vector<std::string>> margins = {
      {"-mt", "5.2", "-mb", "5.2"}, {"-mt", "6", "-mb", "6"}, {"-ml", "4.1", "-mr", "4.1"}};
  for (const std::vector<std::string> &m : margins) {
    SCOPED_TRACE(m[0] + " " + m[1]);
    std::vector<std::string> args{"-entity", "inv_add", "-view", "Declaration", "-ps", "tiny.ps", "-connected"};
    args.insert(args.end(), m.begin(), m.end());
    std::string out, err;
    ASSERT_EQ(print(args, &out, &err), 0) << out << err;
    std::string doc = pscheck::readFile(tmp->path("tiny.ps"));
    int declared = 0;
    EXPECT_EQ(pscheck::pageLines(doc, &declared), declared);
    if (pscheck::haveGs()) {
      std::string report;
      EXPECT_EQ(pscheck::runGs(tmp->path("tiny.ps"), "nullpage", &report), 0) << report;
    }
  }
}

TEST_F(PrintExample, DriverErrors) {
  struct Bad {
    std::vector<std::string> args;
    int code;
    const char *message;
  };
  const std::vector<Bad> cases = {
      {{"-entity", "no_such_thing", "-view", "Invocation", "-ps", "e.ps"}, 2, "no entity 'no_such_thing'"},
      {{"-entity", "main", "-view", "No Such View", "-ps", "e.ps"}, 2, "no view 'No Such View'"},
      {{"-entity", "main.c", "-view", "Invocation", "-ps", "e.ps"}, 2, "does not apply"},
      {{"-entity", "main", "-view", "Invocation", "-ps", "e.ps", "-option", "Layout=Sideways"}, 2, "no option setting 'Layout=Sideways'"},
      {{"-entity", "main", "-view", "Invocation", "-ps", "no/such/dir/e.ps"}, 2, "nothing was printed"},
      {{"-entity", "main", "-view", "Invocation", "-ps", "/dev/full"}, 0, "unable to replace '/dev/full': is not a regular file"},
      {{"-entity", "main", "-view", "Invocation", "-ps"}, 1, "missing psfile specification"},
      {{"-entity", "main", "-view", "Invocation", "-bogus"}, 1, "unexpected command line argument '-bogus'"},
  };
  for (const Bad &c : cases) {
    std::string out, err;
    EXPECT_EQ(print(c.args, &out, &err), c.code) << out << err;
    EXPECT_NE((out + err).find(c.message), std::string::npos) << out << err;
  }
  EXPECT_FALSE(std::filesystem::exists(tmp->path("e.ps")));
}

// A document replaces its file whole, as every output does: written where a link leads
// (the link and the file's mode kept), nothing left beside it; a device or a folder in its
// place is never opened, and a print that fails keeps the previous file as it was.
TEST_F(PrintExample, TheDocumentReplacesItsFileWhole) {
  namespace fs = std::filesystem;
  const fs::path work = path("whole");
  fs::create_directories(work / "real");
  std::ofstream(work / "real/out.ps") << "old\n";
  ASSERT_EQ(0, chmod((work / "real/out.ps").c_str(), 0640));
  fs::create_symlink("real/out.ps", work / "link.ps");
  // A second name of the old file: a file written in place would change under it too.
  fs::create_hard_link(work / "real/out.ps", work / "old.ps");
  std::string out, err;
  ASSERT_EQ(print({"-entity", "main", "-view", "Invocation", "-ps", "whole/link.ps"}, &out, &err), 0) << out << err;
  EXPECT_EQ(err, "");
  EXPECT_TRUE(fs::is_symlink(work / "link.ps"));
  pscheck::expectClean((work / "real/out.ps").string());
  struct stat st;
  ASSERT_EQ(0, stat((work / "real/out.ps").c_str(), &st));
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(pscheck::readFile((work / "old.ps").string()), "old\n");
  for (const char *folder : {".", "real"})
    EXPECT_EQ(std::distance(fs::directory_iterator(work / folder), fs::directory_iterator()), folder[0] == '.' ? 3 : 1)
        << folder;

  const std::string printed = pscheck::readFile((work / "real/out.ps").string());
  fs::create_directory(work / "dir.ps");
  struct Refused {
    std::vector<std::string> args;
    const char *message;
  };
  const std::vector<Refused> refused = {
      {{"-entity", "main", "-view", "Invocation", "-ps", "/dev/null"}, "unable to replace '/dev/null': is not a regular file"},
      {{"-entity", "main", "-view", "Invocation", "-ps", "whole/dir.ps"}, "unable to replace 'whole/dir.ps': Is a directory"},
      {{"-entity", "no_such_thing", "-view", "Invocation", "-ps", "whole/link.ps"}, "no entity 'no_such_thing'"},
  };
  for (const Refused &c : refused) {
    print(c.args, &out, &err);
    EXPECT_NE((out + err).find(c.message), std::string::npos) << out << err;
  }
  EXPECT_TRUE(fs::is_directory(work / "dir.ps"));
  EXPECT_TRUE(fs::is_empty(work / "dir.ps"));
  EXPECT_EQ(pscheck::readFile((work / "real/out.ps").string()), printed);
}

// A document one of whose writes failed never takes its file's place, though the writes
// after it and the close went well (the disk full for a moment; here a limit on the size of
// the files the driver writes, whose last write and close have nothing left to write): the
// previous file stays as it was, nothing is left beside it, and the failure is said.
TEST_F(PrintExample, ADocumentOneOfWhoseWritesFailedReplacesNothing) {
  namespace fs = std::filesystem;
  const fs::path work = path("partial");
  fs::create_directories(work);
  std::ofstream(work / "out.ps") << "old\n";
  vlktest::RunOptions options;
  options.program = VLK_PRINTDIAG;
  options.cwd = tmp->dir.string();
  options.captureErr = true;
  options.fileLimit = 4096;
  vlktest::Outcome r =
      vlktest::run({"-db", db, "-entity", "main", "-view", "Invocation", "-ps", "partial/out.ps"}, options);
  EXPECT_NE(r.err.find("Cannot write 'partial/out.ps': File too large"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(pscheck::readFile((work / "out.ps").string()), "old\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);
}

// A document replacing a file keeps its permission bits and its group by the rule of
// every replacement, never its setuid, setgid or sticky bits.
TEST_F(PrintExample, AReplacedDocumentKeepsItsPermissionBitsAndGroupOnly) {
  const std::string file = path("modes.ps");
  const long group = vlktest::otherGroup();
  const struct {
    mode_t before, after;
  } cases[] = {{04755, 0755}, {02775, 0775}, {01777, 0777}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.before);
    std::ofstream(file) << "old\n";
    if (group >= 0) {
      ASSERT_EQ(0, chown(file.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(group)));
    }
    ASSERT_EQ(0, chmod(file.c_str(), c.before));
    std::string out, err;
    ASSERT_EQ(print({"-entity", "main", "-view", "Invocation", "-ps", file}, &out, &err), 0) << out << err;
    struct stat st;
    ASSERT_EQ(0, stat(file.c_str(), &st));
    EXPECT_EQ(st.st_mode & 07777, c.after);
    if (group >= 0) {
      EXPECT_EQ(static_cast<long>(st.st_gid), group);
    }
    pscheck::expectClean(file);
  }
}

// ---- the tree printer on a diagram built by hand ----

std::string treeDocument(TreeDiag *tree) {
  FILE *f = std::tmpfile();
  drvpsBegin(f, nullptr, nullptr);
  treeps_displayShrink(tree);
  return pscheck::readAndClose(f);
}

// The drawing lines of a document: everything after the page set-up up to showpage.
std::vector<std::string> drawing(const std::string &doc) {
  std::vector<std::string> lines;
  std::istringstream in(doc);
  bool page = false, inPage = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("%%Page:", 0) == 0) page = true;
    if (page && line.find(" scale ") != std::string::npos && line.find(" setlinewidth") != std::string::npos) {
      inPage = true;
      continue;
    }
    if (line.rfind("showpage", 0) == 0) inPage = page = false;
    if (inPage && !line.empty()) lines.push_back(line);
  }
  return lines;
}

// root -> a (placed), root -> b (hidden); a has one parameter.
TreeDiag *handTree(int layout) {
  TreeDiag *tree = tree_diagNew(nullptr);
  tree->layout = layout;
  for (int i = 0; i < 3; i++) tree_nodeNew(tree, nullptr, i == 0 ? 1 : 2, i == 0 ? -1 : 0);
  tree_relationNew(tree, nullptr, 0, 1);
  tree_relationNew(tree, nullptr, 0, 2);
  const char *names[3] = {"root", "a", "b"};
  for (int i = 0; i < 3; i++) {
    TreeNode &node = tree->nodes[i];
    node.row = i == 0 ? 1 : 2;
    node.name = names[i];
    node.shape = i == 1 ? 5 : 7;
    node.size = i == 0 ? 2 : 1;
    node.slash = 0;
    node.style = i == 1 ? 1 : 3;
    node.box = {10 + 100 * i, 10, 60 + 100 * i, 40};
    node.text = {5, 5, 45, 25};
  }
  tree->nodes[2].hidden = true;
  for (TreeRelation &edge : tree->edges) {
    edge.arrow = 2;
    int xs[4] = {35, 35, 135, 135}, ys[4] = {40, 50, 60, 70};
    std::copy(xs, xs + 4, edge.xs);
    std::copy(ys, ys + 4, edge.ys);
  }
  tree->width = 300;
  tree->height = 80;
  return tree;
}

class TreePrint : public ::testing::Test {
 protected:
  void SetUp() override {
    bfx::start();
    vlktest::TempDir scratch("treeps_");
    std::string path = scratch.path("title.cfg");
    std::ofstream(path) << "Title: \"[name]\";\n";
    const char *error = nullptr;
    ASSERT_EQ(configAnalyze(path.c_str(), &error), 0) << (error ? error : "");
    std::remove(path.c_str());
    printSetMode(2);
    printSetPage(0);
    printSetTitle(nullptr);
    printSetClass(nullptr);
  }
};

TEST_F(TreePrint, EdgesThenNodesOfPlacedNodesOnly) {
  struct Expect {
    int layout;
    std::vector<std::string> lines;
  };
  const std::vector<Expect> cases = {
      // Crossing: the line P1 to P2 only; nodes erase what lies below them.
      {TREE_CROSSING,
       {"35 40 35 30 3 Line", "7 1 0 2 10 40 60 70 3 Shape", "(root) 15 55 M 52 Text",
        "5 1 0 1 110 40 160 70 1 Shape", "(a) 115 155 M 52 Text"}},
      // NonCrossing: three segments and a filled arrow head pointing down at P4; no erase.
      {TREE_NONCROSSING,
       {"35 40 35 30 3 Line", "35 30 135 20 3 Line", "135 20 135 10 3 Line", "135 10 2 3 Arrow",
        "7 0 0 2 10 40 60 70 3 Shape", "(root) 15 55 M 52 Text", "5 0 0 1 110 40 160 70 1 Shape",
        "(a) 115 155 M 52 Text"}},
  };
  for (const Expect &c : cases) {
    TreeDiag *tree = handTree(c.layout);
    std::string doc = treeDocument(tree);
    tree_diagDestroy(tree);
    EXPECT_EQ(drawing(doc), c.lines) << doc;
  }
}

TEST_F(TreePrint, ParametersUnderTheName) {
  TreeDiag *tree = handTree(TREE_CROSSING);
  tree->parameterView = reinterpret_cast<ViewConfig *>(tree);  // any subview: only its presence counts
  TreeNode &a = tree->nodes[1];
  a.hasParameters = true;
  a.parameters.push_back(TreeSub{nullptr, "count", TreeRect{5, 15, 35, 25}});
  std::string doc = treeDocument(tree);
  tree->parameterView = nullptr;
  tree_diagDestroy(tree);
  std::vector<std::string> lines = drawing(doc);
  ASSERT_EQ(lines.size(), 6u) << doc;
  EXPECT_EQ(lines[4].rfind("(a) 115 ", 0), 0u) << lines[4];  // left-justified at the text box
  EXPECT_EQ(lines[5].rfind("(count) 115 145 M ", 0), 0u) << lines[5];
}

// An empty diagram still makes one clean page, and the print mode decides what prints
// (text diagrams alike).
TEST_F(TreePrint, EmptyTreeAndPrintModes) {
  TreeDiag *tree = tree_diagNew(nullptr);
  std::string doc = treeDocument(tree);
  int declared = 0;
  EXPECT_EQ(pscheck::pageLines(doc, &declared), 1);
  EXPECT_EQ(declared, 1);
  EXPECT_EQ(doc.find("nan"), std::string::npos) << doc;
  EXPECT_EQ(doc.find("inf"), std::string::npos) << doc;

  vlktest::TempDir scratch("treeps_mode_");
  std::string path = scratch.path("mode.ps");
  for (int mode : {1, 2, 3}) {
    std::remove(path.c_str());
    printSetOutfile(path.c_str());
    printSetMode(mode);
    TreeDiag *printed = tree_diagNew(nullptr);
    treeps_display(printed);  // prints only; the diagram stays the caller's
    tree_diagDestroy(printed);
    EXPECT_EQ(std::filesystem::exists(path), mode != 3) << mode;
    std::remove(path.c_str());
    TextDiag text{};
    text_diagPrint(&text);
    EXPECT_EQ(std::filesystem::exists(path), mode != 3) << mode;
  }
  printSetOutfile(nullptr);
  printSetMode(2);
  std::remove(path.c_str());
  tree_diagDestroy(tree);
}


// ---- golden documents ----

std::string masked(const std::string &doc) {
  return std::regex_replace(doc, std::regex("%%CreationDate: [^\n]*"), "%%CreationDate: (masked)");
}

// Compares a document with its golden copy in the test data; VLK_UPDATE_GOLDEN=1 rewrites
// the copy instead (look at a rendering of it before checking it in).
void expectGolden(const std::string &doc, const char *name) {
  std::string path = bfx::dataFile((std::string("print/") + name).c_str());
  if (const char *update = std::getenv("VLK_UPDATE_GOLDEN"); update && *update == '1') {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << masked(doc);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(masked(doc), pscheck::readFile(path)) << name;
}

// A tree of three drawable nodes with a parameter and arrow heads, on a page with a
// title, class text and a page number.
TEST_F(TreePrint, GoldenTree) {
  TreeDiag *tree = handTree(TREE_NONCROSSING);
  tree->nodes[2].hidden = false;
  tree->nodes[2].shape = 1;
  tree->nodes[2].slash = 1;
  tree->nodes[2].style = 2;
  tree->nodes[0].box = {110, 10, 160, 40};
  tree->nodes[1].box = {40, 80, 100, 120};
  tree->nodes[2].box = {170, 80, 220, 110};
  int ys[4] = {40, 50, 70, 80};
  for (int e = 0; e < 2; e++) {
    TreeRelation &edge = tree->edges[e];
    edge.xs[0] = edge.xs[1] = e == 0 ? 127 : 143;
    edge.xs[2] = edge.xs[3] = e == 0 ? 70 : 195;
    std::copy(ys, ys + 4, edge.ys);
  }
  tree->edges[1].arrow = 1;
  tree->width = 230;
  tree->height = 130;
  tree->parameterView = reinterpret_cast<ViewConfig *>(tree);
  tree->nodes[1].hasParameters = true;
  tree->nodes[1].parameters.push_back(TreeSub{nullptr, "count", TreeRect{5, 17, 45, 33}});
  tree->nodes[1].text = {5, 3, 45, 27};
  tree->nodes[1].shape = 7;
  printSetTitle("Tree (golden)");
  printSetClass("Class");
  printSetPage(7);
  std::string doc = treeDocument(tree);
  tree->parameterView = nullptr;
  tree_diagDestroy(tree);
  printSetTitle(nullptr);
  printSetClass(nullptr);
  printSetPage(0);
  expectGolden(doc, "tree.ps");
}

// End to end: a text diagram, a tree and a declaration over two sheets of the example, as
// the driver prints them.
TEST_F(PrintExample, GoldenExampleDocuments) {
  struct Golden {
    const char *name;
    std::vector<std::string> args;
  };
  const std::vector<Golden> cases = {
      {"calls.ps", {"-entity", "inv_add", "-view", "Calls", "-page", "1"}},
      {"invocation.ps", {"-entity", "inv_remove", "-view", "Invocation", "-option", "Layout=NonCrossing"}},
      {"declaration.ps", {"-entity", "Item", "-view", "Declaration", "-connected", "-page", "1"}},
  };
  for (const Golden &c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-ps");
    args.push_back(c.name);
    ASSERT_EQ(print(args), 0) << c.name;
    expectGolden(pscheck::readFile(tmp->path(c.name)), c.name);
    pscheck::expectClean(tmp->path(c.name));
  }
}

}  // namespace
