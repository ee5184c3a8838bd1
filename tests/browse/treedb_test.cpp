// Tree diagrams from a real database: a small project analysed by vlkc, opened with the
// shipped view configuration, and the invocation, called-by, include and class trees
// built through the views, with a call cycle and diamonds of calls, includes and bases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browse/main.h"
#include "browse/maini.h"
#include "browse/option.h"
#include "browse/tree.h"
#include "browse/view.h"
#include "browsefixture.h"
#include "database/qy.h"
#include "runtime/mem.h"

namespace {

// The short name of a node's entity (a file's name without its folder).
std::string nameOf(const TreeNode &node) {
  const char *name = qyEntityShortname(node.entity);
  std::string text = name ? name : "";
  size_t slash = text.find_last_of('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Nodes as "name" in node order and edges as "from>to" by name, in edge order.
std::vector<std::string> nodeNames(const TreeDiag *tree) {
  std::vector<std::string> names;
  for (const TreeNode &node : tree->nodes) names.push_back(nameOf(node));
  return names;
}
std::set<std::string> edgeNames(const TreeDiag *tree) {
  std::set<std::string> edges;
  for (const TreeRelation &edge : tree->edges)
    edges.insert(nameOf(tree->nodes[edge.from]) + ">" + nameOf(tree->nodes[edge.to]));
  return edges;
}

class TreeDatabase : public ::testing::Test {
 protected:
  bfx::TempDir tmp;
  void SetUp() override {
    bfx::start();
    std::string program = std::string(VLK_BIN_DIR) + "/vlkc";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "vlkc is not built";
    tmp.write("c.h", "#ifndef C_H\n#define C_H\nint shared;\n#endif\n");
    tmp.write("a.h", "#ifndef A_H\n#define A_H\n#include \"c.h\"\n#endif\n");
    tmp.write("b.h", "#ifndef B_H\n#define B_H\n#include \"c.h\"\n#endif\n");
    tmp.write("x.h", "#ifndef X_H\n#define X_H\n#include \"y.h\"\n#endif\n");
    tmp.write("y.h", "#ifndef Y_H\n#define Y_H\n#include \"x.h\"\n#endif\n");
    tmp.write("main.cpp",
              "#include \"a.h\"\n"
              "#include \"b.h\"\n"
              "#include \"x.h\"\n"
              "void bottom() {}\n"
              "void left() { bottom(); }\n"
              "void right() { bottom(); }\n"
              "void top() { left(); right(); }\n"
              "void pong();\n"
              "void ping() { pong(); }\n"
              "void pong() { ping(); }\n"
              "struct Base {};\n"
              "struct Mid1 : Base {};\n"
              "struct Mid2 : Base {};\n"
              "struct Bottom : Mid1, Mid2 {};\n"
              "int main() { top(); ping(); return 0; }\n");
    tmp.write("files.lst", "a.h\nb.h\nc.h\nx.h\ny.h\nmain.cpp\n");
    std::string db = tmp.path("trees.vdb");
    ASSERT_EQ(bfx::runVlkc({"-q", "-db", db, "-f", "files.lst"}, tmp.dir.string()), 0);
    mainSetConfigOverride(nullptr);
    const char *error = nullptr;
    ASSERT_EQ(OpentheDatabase(db.c_str(), &error), 1) << (error ? error : "");
  }
  void TearDown() override { mainiReset(); }

  // Opens the view for the named entity; the new tree diagram is current.
  TreeDiag *open(const char *view, const char *entity) {
    if (!mainiHistoryAddByName(entity, nullptr, 0, 0, 0)) return nullptr;
    if (mainiOpenView(mainiViewFind(view), mainiHistoryCount(), 0, nullptr) != VIEW_TREE) return nullptr;
    return treeDiagCurrent();
  }

  // The menu entry of an option's value, or -1.
  static int menuEntry(const char *option, const char *value) {
    int count = get_TreeOptionMenuCount();
    std::vector<const char *> texts(count);
    std::vector<int> isValue(count);
    get_TreeOptionMenu(texts.data(), nullptr, nullptr, isValue.data(), nullptr);
    const char *header = nullptr;
    for (int i = 0; i < count; i++) {
      if (!isValue[i]) header = texts[i];
      else if (header && std::string(header) == option && std::string(texts[i]) == value) return i;
    }
    return -1;
  }
};

TEST_F(TreeDatabase, CallTreesWithDiamondAndCycle) {
  TreeDiag *tree = open("Invocation", "top");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->title, "Invocation of top");
  EXPECT_EQ(tree->layout, TREE_CROSSING);
  // The diamond: bottom is one node, in the third column, reached from both sides.
  EXPECT_EQ(nodeNames(tree), (std::vector<std::string>{"top", "left", "right", "bottom"}));
  EXPECT_EQ(edgeNames(tree), (std::set<std::string>{"top>left", "top>right", "left>bottom", "right>bottom"}));
  EXPECT_EQ(tree->nodes[3].row, 3);
  EXPECT_EQ(get_TreeNodeCount(), 4);
  EXPECT_EQ(get_TreeEdgeCount(), 4);
  int width = 0, height = 0;
  get_TreeDrawingSize(&width, &height);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  const char *name = nullptr;
  ASSERT_TRUE(get_TreeNode(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &name, nullptr,
                           nullptr, nullptr));
  EXPECT_STREQ(name, "top");

  // The option menu: Level [Relayout] and Layout [Reload] with their values.
  int level1 = menuEntry("Level", "1");
  ASSERT_GE(level1, 0);
  OptionList *copy = nullptr;
  tree_diagSetOption(level1, &copy);
  ASSERT_NE(copy, nullptr);
  optionListDestroy(copy);
  EXPECT_EQ(treeDiagCurrent(), tree);
  EXPECT_EQ(get_TreeNodeCount(), 3);  // top and its direct calls
  {
    int count = get_TreeOptionMenuCount();
    std::vector<int> isValue(count, -1), isCurrent(count, -1), hidden(count, -1);
    get_TreeOptionMenu(nullptr, hidden.data(), nullptr, isValue.data(), isCurrent.data());
    EXPECT_EQ(isValue[0], 0);
    EXPECT_NE(hidden[0], -1);
    EXPECT_EQ(isCurrent[0], -1);  // header entries leave it alone
    EXPECT_EQ(isCurrent[level1], 1);
    EXPECT_EQ(isCurrent[menuEntry("Level", "All")], 0);
    EXPECT_EQ(hidden[level1], -1);  // value entries leave hidden alone
    EXPECT_FALSE(get_TreeOptionHidden(0));
    EXPECT_FALSE(get_TreeOptionHidden(count + 1));
  }
  EXPECT_EQ(tree->nodes[3].row, 0);
  // A header entry chooses nothing, yet the options are handed back.
  copy = nullptr;
  tree_diagSetOption(menuEntry("Level", "1") - 2, &copy);  // "Level" header is 2 before "1"
  ASSERT_NE(copy, nullptr);
  optionListDestroy(copy);
  EXPECT_EQ(get_TreeNodeCount(), 3);

  tree_diagSetOption(menuEntry("Layout", "NonCrossing"), nullptr);
  tree_diagSetOption(menuEntry("Level", "All"), nullptr);
  EXPECT_EQ(tree->layout, TREE_NONCROSSING);
  // Reloaded as a true tree: bottom shown under left and again under right.
  EXPECT_EQ(nodeNames(tree), (std::vector<std::string>{"top", "left", "right", "bottom", "bottom"}));
  EXPECT_EQ(get_TreeNodeCount(), 5);
  int edgeXs[4], edgeYs[4];
  EXPECT_EQ(get_TreeEdge(1, edgeXs, edgeYs), 4);

  // The cycle ping -> pong -> ping: the second ping is a leaf.
  tree = open("Invocation", "ping");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(nodeNames(tree), (std::vector<std::string>{"ping", "pong", "ping"}));
  EXPECT_EQ(tree->edges.size(), 2u);
  EXPECT_EQ(tree->edges[1].from, 1);
  EXPECT_EQ(tree->edges[1].to, 2);

  // Node numbers from 0 in the history, popup and hide operations: out of range gives
  // false and appends nothing to the history.
  int history = mainiHistoryCount();
  ViewPopup popup;
  for (int n : {-1, 3}) {
    EXPECT_FALSE(tree_diagNodeToHistory(n)) << n;
    EXPECT_FALSE(get_TreeNodePopup(0, n, &popup)) << n;
    EXPECT_EQ(popup.count, 0);
    EXPECT_FALSE(tree_diagNodeExpand(n, false)) << n;
  }
  EXPECT_EQ(mainiHistoryCount(), history);
  ASSERT_TRUE(get_TreeNodePopup(0, 1, &popup));  // pong
  EXPECT_GT(popup.count, 0);
  mainiPopupFree(&popup);
  EXPECT_EQ(mainiHistoryCount(), history + 1);
  // Hiding pong drops it and the leaf below it; showing it brings both back.
  ASSERT_TRUE(tree_diagNodeExpand(1, false));
  EXPECT_EQ(get_TreeNodeCount(), 1);
  EXPECT_EQ(get_TreeEdgeCount(), 0);
  int xs[4], ys[4];
  EXPECT_EQ(get_TreeEdge(1, xs, ys), -1);
  ASSERT_TRUE(tree_diagNodeExpand(1, true));
  EXPECT_EQ(get_TreeNodeCount(), 3);
  EXPECT_EQ(get_TreeEdge(1, xs, ys), 2);

  // Called-by: the callers of bottom, and theirs.
  tree = open("Callby", "bottom");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(nodeNames(tree), (std::vector<std::string>{"bottom", "left", "right", "top", "main"}));
  EXPECT_EQ(tree->nodes[3].row, 3);
  EXPECT_EQ(get_TreeArrowDir(), TREE_ARROW_UP);
}

TEST_F(TreeDatabase, IncludeAndClassTrees) {
  TreeDiag *tree = open("Include", "main.cpp");
  ASSERT_NE(tree, nullptr);
  std::vector<std::string> names = nodeNames(tree);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "main.cpp");
  // a.h and b.h both include c.h: one node. x.h and y.h include each other: y.h's
  // include of x.h ends in a leaf.
  EXPECT_EQ(std::count(names.begin(), names.end(), "c.h"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "x.h"), 2);
  std::set<std::string> edges = edgeNames(tree);
  for (const char *edge : {"main.cpp>a.h", "main.cpp>b.h", "a.h>c.h", "b.h>c.h", "x.h>y.h", "y.h>x.h"})
    EXPECT_TRUE(edges.count(edge)) << edge;
  for (const TreeRelation &edge : tree->edges)
    EXPECT_LT(tree->nodes[edge.from].row, tree->nodes[edge.to].row);

  tree = open("Derived Classes", "Base");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(nodeNames(tree), (std::vector<std::string>{"Base", "Mid1", "Mid2", "Bottom"}));
  EXPECT_EQ(edgeNames(tree), (std::set<std::string>{"Base>Mid1", "Base>Mid2", "Mid1>Bottom", "Mid2>Bottom"}));

  tree = open("Base Classes", "Bottom");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(nodeNames(tree), (std::vector<std::string>{"Bottom", "Mid1", "Mid2", "Base"}));
  EXPECT_EQ(tree->nodes[3].row, 3);
}

}  // namespace
