// Tree diagrams over small graphs given directly (no database): the walk under both
// layouts, rows, the two layouts' arithmetic, mirroring, hiding and the accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "browse/tree.h"
#include "database/qy.h"

namespace {

// Entities are the addresses of this array's elements.
char entities[4096];
VdbfEntity *ent(int i) { return reinterpret_cast<VdbfEntity *>(&entities[i]); }
int idOf(VdbfEntity *e) { return static_cast<int>(reinterpret_cast<char *>(e) - entities); }

struct Graph {
  std::vector<std::vector<int>> out;
  explicit Graph(int n) : out(n) {}
  void edge(int a, int b) { out[a].push_back(b); }
};

void relate(void *context, VdbfEntity *entity, std::vector<QyRelation *> &out) {
  Graph *graph = static_cast<Graph *>(context);
  for (int to : graph->out[idOf(entity)]) out.push_back(new QyRelation{nullptr, entity, ent(to)});
}
void release(void *, QyRelation *relation) { delete relation; }
VdbfEntity *related(QyRelation *relation) { return relation->related; }

TreeDiag *load(Graph &graph, int layout, int root = 0) {
  TreeDiag *tree = tree_diagNew(nullptr);
  tree->layout = layout;
  treeDiagLoadFrom(tree, ent(root), TreeSource{relate, release, &graph}, related);
  return tree;
}

// Every placed node gets a text box of the given width (default 40) and height 10.
void sizes(TreeDiag *tree, const std::map<int, int> &widths = {}) {
  for (size_t i = 0; i < tree->nodes.size(); i++) {
    auto found = widths.find(static_cast<int>(i));
    tree->nodes[i].text = {0, 0, found == widths.end() ? 40 : found->second, 10};
  }
}

const TreeDistances kDist{10, 3, 0, 0, 5, 20, 12, 4, 6, 8};

std::vector<int> nodeEntities(const TreeDiag *tree) {
  std::vector<int> ids;
  for (const TreeNode &node : tree->nodes) ids.push_back(idOf(node.entity));
  return ids;
}

// The walk as written, with a plain reachability search for every edge to a node that
// is already there (and a repeat for every further edge to a direct relation of the
// root): the reference for the incremental cycle test.
std::vector<std::pair<int, int>> naiveCrossing(Graph &graph, std::vector<int> *ids) {
  std::vector<int> entityOf{0};
  std::vector<char> direct{0};  // made from the root: the root's direct relations
  std::vector<std::pair<int, int>> edges;
  std::map<int, int> table{{0, 0}};
  std::vector<int> queue{0};
  auto reaches = [&](int from, int target) {
    std::vector<char> seen(entityOf.size(), 0);
    std::vector<int> stack{from};
    while (!stack.empty()) {
      int n = stack.back();
      stack.pop_back();
      if (entityOf[n] == entityOf[target]) return true;
      if (seen[n]) continue;
      seen[n] = 1;
      for (auto &e : edges)
        if (e.first == n) stack.push_back(e.second);
    }
    return false;
  };
  for (size_t head = 0; head < queue.size(); head++) {
    int n = queue[head];
    for (int x : graph.out[entityOf[n]]) {
      auto found = table.find(x);
      int target;
      if (found == table.end()) {
        target = static_cast<int>(entityOf.size());
        entityOf.push_back(x);
        table[x] = target;
        queue.push_back(target);
        direct.push_back(n == 0);
      } else if ((n != 0 && found->second != 0 && direct[found->second]) || reaches(found->second, n)) {
        target = static_cast<int>(entityOf.size());
        entityOf.push_back(x);
        direct.push_back(0);
      } else {
        target = found->second;
      }
      edges.push_back({n, target});
    }
  }
  *ids = entityOf;
  return edges;
}

}  // namespace

TEST(TreeLoad, DiamondUnderBothLayouts) {
  // A(0) calls B(1) and C(2), both call D(3), and D calls E(4).
  Graph graph(5);
  graph.edge(0, 1), graph.edge(0, 2), graph.edge(1, 3), graph.edge(2, 3), graph.edge(3, 4);

  TreeDiag *crossing = load(graph, TREE_CROSSING);
  EXPECT_EQ(nodeEntities(crossing), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(crossing->edges.size(), 5u);
  EXPECT_EQ(treeDiagRows(crossing, 0), 4);
  EXPECT_EQ(crossing->nodes[3].row, 3);
  tree_diagDestroy(crossing);

  TreeDiag *tree = load(graph, TREE_NONCROSSING);
  // D is shown under B and again under C; the second D is a leaf.
  EXPECT_EQ(nodeEntities(tree), (std::vector<int>{0, 1, 2, 3, 3, 4}));
  EXPECT_EQ(tree->nodes[4].parent, 2);
  EXPECT_EQ(tree->nodes[5].parent, 3);
  EXPECT_EQ(tree->edges.size(), 5u);
  tree_diagDestroy(tree);
}

TEST(TreeLoad, CyclesBecomeLeavesUnderCrossing) {
  Graph graph(3);
  graph.edge(0, 1), graph.edge(1, 0), graph.edge(1, 1), graph.edge(1, 2), graph.edge(2, 1);
  TreeDiag *tree = load(graph, TREE_CROSSING);
  // B's call of A, B's call of itself and C's call of B each make a new leaf.
  EXPECT_EQ(nodeEntities(tree), (std::vector<int>{0, 1, 0, 1, 2, 1}));
  treeDiagRows(tree, 0);
  for (const TreeRelation &edge : tree->edges)
    EXPECT_LT(tree->nodes[edge.from].row, tree->nodes[edge.to].row);
  tree_diagDestroy(tree);
}

TEST(TreeLoad, IncrementalCycleTestAgreesWithPlainSearch) {
  // Sparse to dense random graphs with self-calls and cycles; the larger ones make the
  // bounded backward search give up and the forward search decide.
  std::mt19937 random(7);
  for (int round = 0; round < 120; round++) {
    int n = 5 + round % 36;
    Graph graph(n);
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int e = 0; e < n * (2 + round % 4); e++) {
      int a = pick(random), b = pick(random);
      bool duplicate = false;
      for (int x : graph.out[a]) duplicate |= x == b;
      if (!duplicate) graph.edge(a, b);
    }
    std::vector<int> ids;
    auto expected = naiveCrossing(graph, &ids);
    TreeDiag *tree = load(graph, TREE_CROSSING);
    ASSERT_EQ(nodeEntities(tree), ids) << "round " << round;
    ASSERT_EQ(tree->edges.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
      EXPECT_EQ(tree->edges[i].from, expected[i].first);
      EXPECT_EQ(tree->edges[i].to, expected[i].second);
    }
    tree_diagDestroy(tree);
  }
}

TEST(TreeRows, LongestPathAndLevel) {
  // A calls B and C, B calls C, C calls D. C is reachable at depths 2 and 3: as a direct
  // relation of A it stays in column 2, and B's call ends at a repeat of C (node 3) in
  // column 3; D, reached only through C, follows C.
  Graph graph(4);
  graph.edge(0, 1), graph.edge(0, 2), graph.edge(1, 2), graph.edge(2, 3);
  TreeDiag *tree = load(graph, TREE_CROSSING);
  EXPECT_EQ(nodeEntities(tree), (std::vector<int>{0, 1, 2, 2, 3}));
  struct Case {
    int level, rows;
    std::vector<int> row;
  } cases[] = {
      {0, 3, {1, 2, 2, 3, 3}},
      // Level 1: the root and its direct relations, two columns.
      {1, 2, {1, 2, 2, 0, 0}},
      {2, 3, {1, 2, 2, 3, 3}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(treeDiagRows(tree, c.level), c.rows) << c.level;
    for (size_t i = 0; i < c.row.size(); i++) EXPECT_EQ(tree->nodes[i].row, c.row[i]) << c.level << " " << i;
  }
  tree_diagDestroy(tree);

  // Deeper nodes still take their longest path: A -> B -> C -> D and A -> B -> D put D
  // after C.
  Graph chain(4);
  chain.edge(0, 1), chain.edge(1, 2), chain.edge(1, 3), chain.edge(2, 3);
  tree = load(chain, TREE_CROSSING);
  EXPECT_EQ(treeDiagRows(tree, 0), 4);
  EXPECT_EQ(tree->nodes[3].row, 4);
  tree_diagDestroy(tree);

  TreeDiag *nc = load(graph, TREE_NONCROSSING);
  EXPECT_EQ(treeDiagRows(nc, 1), 2);
  for (const TreeNode &node : nc->nodes) EXPECT_EQ(node.row, node.depth <= 2 ? node.depth : 0);
  tree_diagDestroy(nc);
}

TEST(TreeLayout, CrossingColumnsDoNotOverlapAndMirror) {
  Graph graph(6);
  graph.edge(0, 1), graph.edge(0, 2), graph.edge(0, 3), graph.edge(1, 4), graph.edge(3, 5);
  for (int orientation : {TREE_LEFT_TO_RIGHT, TREE_RIGHT_TO_LEFT}) {
    TreeDiag *tree = load(graph, TREE_CROSSING);
    tree->orientation = orientation;
    treeDiagRows(tree, 0);
    sizes(tree, {{2, 70}});
    treeDiagPlace(tree, kDist);
    // Widths: 40 + 70 + 40, two gaps of Row, two borders; height: three nodes and two Sib.
    EXPECT_EQ(tree->width, 40 + 70 + 40 + 2 * 20 + 2 * 10);
    EXPECT_EQ(tree->height, 3 * 10 + 2 * 12 + 2 * 10);
    for (const TreeNode &a : tree->nodes)
      for (const TreeNode &b : tree->nodes)
        if (&a != &b && a.row == b.row) {
          EXPECT_TRUE(a.box.y2 <= b.box.y1 || b.box.y2 <= a.box.y1);
        }
    for (const TreeRelation &edge : tree->edges) {
      const TreeNode &from = tree->nodes[edge.from], &to = tree->nodes[edge.to];
      if (orientation == TREE_LEFT_TO_RIGHT) {
        EXPECT_EQ(edge.xs[0], from.box.x2);
        EXPECT_EQ(edge.xs[1], to.box.x1);
      } else {  // mirrored: the points change order
        EXPECT_EQ(edge.xs[0], to.box.x2);
        EXPECT_EQ(edge.xs[1], from.box.x1);
        EXPECT_EQ(edge.ys[0], (to.box.y1 + to.box.y2) / 2);
      }
    }
    if (orientation == TREE_RIGHT_TO_LEFT) {
      EXPECT_EQ(tree->nodes[0].box.x2, tree->width - 10);
    }
    tree_diagDestroy(tree);
  }
}

// Whether the segment from a to b passes through the inside of box (its border excluded).
bool crossesBox(TreePoint a, TreePoint b, const TreeRect &box) {
  // Clip the segment to the box's open inside (Liang-Barsky).
  double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
  double p[4] = {-dx, dx, -dy, dy};
  double q[4] = {a.x - (box.x1 + 0.5), (box.x2 - 0.5) - a.x, a.y - (box.y1 + 0.5), (box.y2 - 0.5) - a.y};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double r = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

TEST(TreeLayout, CrossingRoutesKeepOffOtherBoxes) {
  // Random graphs with long edges across many columns, left to right and mirrored: no
  // line of an edge enters a box but its own two, and each line runs from P1 to P2.
  std::mt19937 random(11);
  for (int round = 0; round < 40; round++) {
    int n = 8 + round;
    Graph graph(n);
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int e = 0; e < 3 * n; e++) {
      int a = pick(random), b = pick(random);
      if (a != b && std::find(graph.out[a].begin(), graph.out[a].end(), b) == graph.out[a].end()) graph.edge(a, b);
    }
    TreeDiag *tree = load(graph, TREE_CROSSING);
    tree->orientation = round % 2 ? TREE_RIGHT_TO_LEFT : TREE_LEFT_TO_RIGHT;
    treeDiagRows(tree, 0);
    std::map<int, int> widths;
    for (size_t i = 0; i < tree->nodes.size(); i++) widths[static_cast<int>(i)] = 20 + 13 * static_cast<int>(i % 5);
    sizes(tree, widths);
    treeDiagPlace(tree, kDist);
    for (const TreeRelation &edge : tree->edges) {
      const TreeNode &from = tree->nodes[edge.from], &to = tree->nodes[edge.to];
      if (from.row == 0 || to.row == 0) continue;
      ASSERT_GE(edge.route.size(), 2u);
      EXPECT_EQ(edge.route.front().x, edge.xs[0]);
      EXPECT_EQ(edge.route.front().y, edge.ys[0]);
      EXPECT_EQ(edge.route.back().x, edge.xs[1]);
      EXPECT_EQ(edge.route.back().y, edge.ys[1]);
      for (size_t k = 0; k + 1 < edge.route.size(); k++)
        for (size_t m = 0; m < tree->nodes.size(); m++) {
          const TreeNode &other = tree->nodes[m];
          if (other.row == 0 || static_cast<int>(m) == edge.from || static_cast<int>(m) == edge.to) continue;
          EXPECT_FALSE(crossesBox(edge.route[k], edge.route[k + 1], other.box))
              << "round " << round << " edge " << edge.from << "->" << edge.to << " node " << m;
        }
    }
    tree_diagDestroy(tree);
  }
}

TEST(TreeLayout, NonCrossingCentresParentOverChildren) {
  Graph graph(4);
  graph.edge(0, 1), graph.edge(0, 2), graph.edge(0, 3);
  TreeDiag *tree = load(graph, TREE_NONCROSSING);
  tree->orientation = TREE_TOP_TO_BOTTOM;
  treeDiagRows(tree, 0);
  sizes(tree, {{0, 20}, {1, 50}, {2, 50}, {3, 50}});
  treeDiagPlace(tree, kDist);
  EXPECT_EQ(tree->nodes[1].box.x1, 10);
  EXPECT_EQ(tree->nodes[2].box.x1, 72);
  EXPECT_EQ(tree->nodes[3].box.x1, 134);
  EXPECT_EQ(tree->nodes[0].box.x1, 10 + ((184 - 10) - 20) / 2);
  int x1 = tree->nodes[0].box.x1;
  for (int k = 0; k < 3; k++) {
    const TreeRelation &edge = tree->edges[k];
    EXPECT_EQ(edge.xs[0], x1 + ((k + 1) * 20) / 4);  // a quarter, a half, three quarters
    EXPECT_EQ(edge.xs[1], edge.xs[0]);
    EXPECT_EQ(edge.xs[2], (tree->nodes[k + 1].box.x1 + tree->nodes[k + 1].box.x2) / 2);
    EXPECT_EQ(edge.ys[0], tree->nodes[0].box.y2);
    EXPECT_EQ(edge.ys[1] - edge.ys[0], 4);  // TopToBottom: Seg1 first
    EXPECT_EQ(edge.ys[3], tree->nodes[k + 1].box.y1);
  }
  EXPECT_EQ(tree->width, 184 + 10);
  tree_diagDestroy(tree);
}

TEST(TreeLayout, NonCrossingKeepsSibAndNonsibApart) {
  // A -> B, C; B -> D, E; C -> F, G. In the last row siblings (D E, F G) keep Sib apart and
  // the cousins E F keep Nonsib apart, with the test distances (Nonsib below Sib) and with
  // the shipped views' (Nonsib 30 above Sib 12).
  const TreeDistances shipped{10, 3, 15, 15, 30, 80, 12, 5, 60, 15};
  for (const TreeDistances &d : {kDist, shipped}) {
    Graph graph(7);
    graph.edge(0, 1), graph.edge(0, 2), graph.edge(1, 3), graph.edge(1, 4), graph.edge(2, 5), graph.edge(2, 6);
    TreeDiag *tree = load(graph, TREE_NONCROSSING);
    tree->orientation = TREE_TOP_TO_BOTTOM;
    treeDiagRows(tree, 0);
    sizes(tree);
    treeDiagPlace(tree, d);
    std::map<int, TreeRect> box;
    for (const TreeNode &node : tree->nodes) box[idOf(node.entity)] = node.box;
    EXPECT_EQ(box[3].x1, d.border) << d.nonsib;
    EXPECT_EQ(box[4].x1 - box[3].x2, d.sib) << d.nonsib;
    EXPECT_EQ(box[5].x1 - box[4].x2, d.nonsib) << d.nonsib;
    EXPECT_EQ(box[6].x1 - box[5].x2, d.sib) << d.nonsib;
    tree_diagDestroy(tree);
  }
}

TEST(TreeLayout, WideParentMovesItsWholeSubtreeRight) {
  // A -> B -> C, with A much wider than B and C.
  Graph graph(3);
  graph.edge(0, 1), graph.edge(1, 2);
  TreeDiag *tree = load(graph, TREE_NONCROSSING);
  tree->orientation = TREE_TOP_TO_BOTTOM;
  treeDiagRows(tree, 0);
  sizes(tree, {{0, 300}, {1, 50}, {2, 50}});
  treeDiagPlace(tree, kDist);
  const TreeNode &a = tree->nodes[0], &b = tree->nodes[1], &c = tree->nodes[2];
  EXPECT_EQ(a.box.x1, 10);
  EXPECT_EQ(b.box.x1 + b.box.x2, a.box.x1 + a.box.x2);  // centred under the parent
  EXPECT_EQ(c.box.x1, b.box.x1);                        // the grandchild follows
  EXPECT_EQ(tree->edges[1].xs[2], (c.box.x1 + c.box.x2) / 2);
  tree_diagDestroy(tree);
}

TEST(TreeLayout, NonCrossingInvariantsOnRandomTrees) {
  // Random call graphs and node widths: parents wider and narrower than their children,
  // subtrees moved right below rows that later siblings fill. In every row the nodes
  // keep at least Nonsib apart, and every parent stays centred over its children.
  std::mt19937 random(11);
  for (int round = 0; round < 30; round++) {
    int n = 6 + round % 20;
    Graph graph(n);
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int e = 0; e < n * 2; e++) graph.edge(pick(random), pick(random));
    TreeDiag *tree = load(graph, TREE_NONCROSSING);
    tree->orientation = TREE_TOP_TO_BOTTOM;
    treeDiagRows(tree, round % 3 == 0 ? 2 : 0);
    std::map<int, int> widths;
    std::uniform_int_distribution<int> width(5, 300);
    for (size_t i = 0; i < tree->nodes.size(); i++) widths[static_cast<int>(i)] = width(random);
    sizes(tree, widths);
    treeDiagPlace(tree, kDist);
    std::map<int, std::vector<const TreeNode *>> rows;
    for (const TreeNode &node : tree->nodes)
      if (node.row > 0) rows[node.row].push_back(&node);
    for (auto &[row, nodes] : rows) {
      std::sort(nodes.begin(), nodes.end(), [](const TreeNode *a, const TreeNode *b) { return a->box.x1 < b->box.x1; });
      for (size_t i = 1; i < nodes.size(); i++)
        EXPECT_GE(nodes[i]->box.x1, nodes[i - 1]->box.x2 + 5) << "round " << round << " row " << row;
      for (const TreeNode *node : nodes) EXPECT_LE(node->box.x2 + 10, tree->width);
    }
    for (size_t p = 0; p < tree->nodes.size(); p++) {
      const TreeNode &parent = tree->nodes[p];
      if (parent.row == 0) continue;
      const TreeNode *first = nullptr, *last = nullptr;
      for (int e : parent.edges) {
        const TreeRelation &edge = tree->edges[e];
        if (edge.from != static_cast<int>(p) || tree->nodes[edge.to].row == 0) continue;
        if (!first) first = &tree->nodes[edge.to];
        last = &tree->nodes[edge.to];
        EXPECT_EQ(edge.ys[3], tree->nodes[edge.to].box.y1);
      }
      if (!first) continue;
      int w = parent.box.x2 - parent.box.x1;
      EXPECT_EQ(parent.box.x1, first->box.x1 + ((last->box.x2 - first->box.x1) - w) / 2) << "round " << round;
    }
    tree_diagDestroy(tree);
  }
}

TEST(TreeLayout, BottomUpMirrorsRowsAndReversesPoints) {
  Graph graph(3);
  graph.edge(0, 1), graph.edge(0, 2);
  for (int arrow : {TREE_ARROW_DOWN, TREE_ARROW_UP}) {
    TreeDiag *tree = load(graph, TREE_NONCROSSING);
    tree->orientation = TREE_RIGHT_TO_LEFT;
    tree->arrowDir = arrow;
    treeDiagRows(tree, 0);
    sizes(tree);
    treeDiagPlace(tree, kDist);
    const TreeNode &root = tree->nodes[0], &child = tree->nodes[1];
    EXPECT_EQ(root.box.y2, tree->height - 10);  // the tree grows upward
    EXPECT_LT(child.box.y2, root.box.y1);
    const TreeRelation &edge = tree->edges[0];
    EXPECT_EQ(edge.ys[0], child.box.y2);  // P1 now at the child
    EXPECT_EQ(edge.ys[3], root.box.y1);
    // Other orientations take Seg3 first; Up exchanges Seg1 and Seg3. After mirroring
    // the first step becomes the last.
    EXPECT_EQ(edge.ys[3] - edge.ys[2], arrow == TREE_ARROW_UP ? 4 : 8);
    tree_diagDestroy(tree);
  }
}

TEST(TreeAccessors, HidingCountsAndNumbers) {
  Graph graph(4);
  graph.edge(0, 1), graph.edge(1, 2), graph.edge(0, 3);  // nodes: A, B, D, C
  for (int layout : {TREE_CROSSING, TREE_NONCROSSING}) {
    TreeDiag *tree = load(graph, layout);
    treeDiagListAdd(tree);
    treeDiagRows(tree, 0);
    sizes(tree);
    treeDiagPlace(tree, kDist);
    EXPECT_EQ(get_TreeNodeCount(), 4);
    EXPECT_EQ(get_TreeEdgeCount(), 3);
    int xs[4], ys[4];
    EXPECT_EQ(get_TreeEdge(1, xs, ys), layout == TREE_CROSSING ? 2 : 4);
    EXPECT_EQ(get_TreeEdge(4, xs, ys), 0);
    EXPECT_EQ(get_TreeEdge(0, xs, ys), 0);

    // Hide B (node 2): B, its edges and the node below it are no longer drawn.
    tree->nodes[1].hidden = true;
    treeDiagRows(tree, 0);
    treeDiagPlace(tree, kDist);
    EXPECT_EQ(get_TreeNodeCount(), 2);
    EXPECT_EQ(get_TreeEdgeCount(), 1);
    EXPECT_EQ(get_TreeNodeTotal(), 4);
    EXPECT_EQ(get_TreeEdgeTotal(), 3);
    EXPECT_EQ(get_TreeEdge(1, xs, ys), -1);
    EXPECT_FALSE(get_TreeNode(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr));
    EXPECT_FALSE(get_TreeNode(4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr));
    int drawable = 0;
    for (int n = 1; n <= get_TreeNodeTotal(); n++)
      drawable += get_TreeNode(n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr);
    EXPECT_EQ(drawable, get_TreeNodeCount());

    tree->nodes[1].hidden = false;
    treeDiagRows(tree, 0);
    treeDiagPlace(tree, kDist);
    EXPECT_EQ(get_TreeNodeCount(), 4);
    int x1, y1, x2, y2;
    EXPECT_TRUE(get_TreeRootNodeRect(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x2 - x1, 40);
    EXPECT_FALSE(GetParameter(1, 1, nullptr, nullptr, nullptr));
    EXPECT_EQ(get_TreeNodeParameterCount(9), 0);
    tree_diagDestroy(tree);
    EXPECT_EQ(treeDiagCurrent(), nullptr);
    EXPECT_EQ(get_TreeNodeCount(), 0);
  }
}

TEST(TreeLayout, NodeSizeByShape) {
  TreeNode node{};
  node.text = {0, 0, 40, 16};
  int w, h;
  struct Case {
    int shape, size, w, h;
  } cases[] = {{7, 1, 40 + 6, 16 + 8}, {TREE_SHAPE_OVAL, 1, 46 + (2 * 24) / 8, 24}, {7, 2, 46 + 2 * 5, 24}};
  for (const Case &c : cases) {
    node.shape = c.shape;
    node.size = c.size;
    tree_nodeSize(node, TreeDistances{0, 5, 3, 4, 0, 0, 0, 0, 0, 0}, &w, &h);
    EXPECT_EQ(w, c.w) << c.shape;
    EXPECT_EQ(h, c.h) << c.shape;
  }
}
