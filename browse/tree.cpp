// tree.cpp - tree diagrams: the graph model and its lifecycle (new, the list of open
// diagrams, destroy), the breadth-first walk, rows, both layouts, mirroring and the
// accessors. It reads neither the database nor the view configuration: the steps that do,
// and the operations built on them, are in tree_db.cpp, which calls down into this file.
#include "browse/tree.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

#include "browse/diag.h"  // the Diag record only
#include "browse/option.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

// Open tree diagrams by number - 1; a closed one leaves a null slot. Never destroyed.
static std::vector<TreeDiag *> &tree_open = *new std::vector<TreeDiag *>;
static TreeDiag *tree_current = nullptr;

void tree_diagListCreate(void) {}

TreeDiag *tree_diagNew(Diag *diagram) {
  void *memory = memCalloc(sizeof(TreeDiag), "tree_diagNew");
  TreeDiag *tree = new (memory) TreeDiag();
  tree->diagram = diagram;
  tree->layout = TREE_CROSSING;
  tree->arrowDir = TREE_ARROW_RIGHT;
  if (diagram) diagram->kindDiagram = tree;
  return tree;
}

static void tree_clear(TreeDiag *tree) {
  for (TreeRelation &edge : tree->edges)
    if (edge.relation && tree->source.release) tree->source.release(tree->source.context, edge.relation);
  tree->edges.clear();
  tree->nodes.clear();
  tree->placedNodes = 0;
  tree->drawableEdges = 0;
  tree->rows = 0;
}

void tree_diagDestroy(TreeDiag *tree) {
  if (!tree) return;
  for (TreeDiag *&slot : tree_open)
    if (slot == tree) slot = nullptr;
  if (tree_current == tree) tree_current = nullptr;
  if (tree->diagram && tree->diagram->kindDiagram == tree) tree->diagram->kindDiagram = nullptr;
  tree_clear(tree);
  tree->~TreeDiag();
  memFree(tree, "tree_diagDestroy");
}

void tree_diagFree(Diag *diagram) {
  if (!diagram) return;
  tree_diagDestroy(static_cast<TreeDiag *>(diagram->kindDiagram));
  diagram->kindDiagram = nullptr;
}

int tree_nodeNew(TreeDiag *tree, VdbfEntity *entity, int depth, int parent) {
  TreeNode node{};
  node.entity = entity;
  node.depth = depth;
  node.parent = parent;
  tree->nodes.push_back(std::move(node));
  return static_cast<int>(tree->nodes.size()) - 1;
}

int tree_relationNew(TreeDiag *tree, QyRelation *relation, int from, int to) {
  TreeRelation edge{};
  edge.relation = relation;
  edge.from = from;
  edge.to = to;
  edge.arrow = 1;
  int index = static_cast<int>(tree->edges.size());
  tree->edges.push_back(edge);
  tree->nodes[from].edges.push_back(index);
  if (to != from) tree->nodes[to].edges.push_back(index);
  return index;
}

// Crossing keeps its edges acyclic: an edge N -> K to a node that is already there is
// refused when K reaches N. Instead of a full search for every such edge, each node keeps
// a level that never decreases along an edge (two-way search of incremental cycle
// detection): an edge towards a higher level cannot close a cycle; otherwise a backward
// search from N among the nodes of N's level, bounded by about the square root of the
// edge count, either finds K, proves there is no cycle, or hands over to a forward search
// from K that raises the levels below K and stops at an ancestor of N. A refused edge
// undoes the raised levels, so the answers are exactly those of a plain search. Edges to
// leaves are not kept here: a leaf has no edges of its own and lies on no path.
namespace {
struct TreeCycles {
  std::vector<int> level, seen;
  // Kept edges without an allocation per node: a node's edges out are all added while it
  // is walked, so they lie together in outTo from outBegin[n] to outEnd[n]; the edges in
  // are chained through inFrom/inNext from inHead[n] (-1 ends a chain).
  std::vector<int> outBegin, outEnd, outTo;
  std::vector<int> inHead, inFrom, inNext;
  std::vector<int> stack, forward;
  std::vector<std::pair<int, int>> undo;  // node, old level
  long arcs = 0;
  int stamp = 0;
  int searched = -1;  // the from-node whose ancestors seen marks
  bool complete = false;

  void addNode(int atLevel) {
    level.push_back(atLevel);
    seen.push_back(0);
    outBegin.push_back(0);
    outEnd.push_back(0);
    inHead.push_back(-1);
  }
  void addEdge(int from, int to) {
    if (outBegin[from] == outEnd[from]) outBegin[from] = outEnd[from] = static_cast<int>(outTo.size());
    outTo.push_back(to);
    outEnd[from]++;
    inFrom.push_back(from);
    inNext.push_back(inHead[to]);
    inHead[to] = static_cast<int>(inFrom.size()) - 1;
    arcs++;
  }

  // Whether K (to) reaches N (from), so that the edge from -> to would close a cycle.
  bool closesCycle(int from, int to) {
    if (from == to) return true;
    if (level[from] < level[to]) return false;
    // Backward search over same-level ancestors of from; seen == stamp marks them. The
    // set is kept for every edge of the same from-node: while one node's edges are
    // added, its ancestors and their levels do not change (a raise only touches nodes
    // below a target that does not reach it, and a refused edge undoes its raises).
    int at = level[from];
    if (from != searched) {
      searched = from;
      stamp++;
      long budget = static_cast<long>(std::sqrt(static_cast<double>(arcs)) * 2) + 1;
      long steps = 0;
      complete = true;
      stack.assign(1, from);
      seen[from] = stamp;
      while (!stack.empty() && complete) {
        int n = stack.back();
        stack.pop_back();
        for (int a = inHead[n]; a >= 0; a = inNext[a]) {
          int m = inFrom[a];
          if (++steps > budget) {
            complete = false;
            break;
          }
          if (level[m] != at || seen[m] == stamp) continue;
          seen[m] = stamp;
          stack.push_back(m);
        }
      }
    }
    if (seen[to] == stamp) return true;
    if (complete && level[to] == at) return false;
    // Forward search: raise to's descendants to the new level, stopping at an ancestor.
    int raised = complete ? at : at + 1;
    undo.clear();
    undo.emplace_back(to, level[to]);
    level[to] = raised;
    forward.assign(1, to);
    bool cycle = false;
    while (!forward.empty() && !cycle) {
      int n = forward.back();
      forward.pop_back();
      for (int a = outBegin[n]; a < outEnd[n]; a++) {
        int m = outTo[a];
        if (seen[m] == stamp) {  // from itself or one of its ancestors
          cycle = true;
          break;
        }
        if (level[m] < raised) {
          undo.emplace_back(m, level[m]);
          level[m] = raised;
          forward.push_back(m);
        }
      }
    }
    if (cycle)
      for (auto it = undo.rbegin(); it != undo.rend(); ++it) level[it->first] = it->second;
    return cycle;
  }
};
}  // namespace

// The walk first records nodes and edges in small records and then makes the diagram's
// nodes and edges at their final sizes, so that no node record is moved while the
// vectors grow.
void treeDiagLoadFrom(TreeDiag *tree, VdbfEntity *root, const TreeSource &source, TreeRelatedFn related) {
  tree_clear(tree);
  tree->source = source;
  tree->related = related;
  if (!root || !source.relate || !related) return;
  bool crossing = tree->layout != TREE_NONCROSSING;
  struct Made {
    VdbfEntity *entity;
    int depth, parent;
  };
  struct Link {
    QyRelation *relation;
    int from, to;
  };
  std::vector<Made> made;
  std::vector<Link> links;
  std::unordered_map<VdbfEntity *, int> table;
  TreeCycles cycles;  // kept under Crossing only
  auto nodeNew = [&](VdbfEntity *entity, int depth, int parent) {
    made.push_back(Made{entity, depth, parent});
    return static_cast<int>(made.size()) - 1;
  };
  nodeNew(root, 1, -1);
  if (crossing) cycles.addNode(0);
  table.emplace(root, 0);
  std::vector<int> queue(1, 0);
  std::vector<QyRelation *> relations;
  for (size_t head = 0; head < queue.size(); head++) {
    int n = queue[head];
    relations.clear();
    source.relate(source.context, made[n].entity, relations);
    int depth = made[n].depth + 1;
    for (QyRelation *relation : relations) {
      VdbfEntity *x = related(relation);
      auto found = table.find(x);
      int target;
      if (found == table.end()) {
        target = nodeNew(x, depth, n);
        if (crossing) {
          cycles.addNode(cycles.level[n] + 1);
          cycles.addEdge(n, target);
        }
        table.emplace(x, target);
        queue.push_back(target);
      } else if (!crossing || (n != 0 && made[found->second].parent == 0) || cycles.closesCycle(n, found->second)) {
        // A leaf, never expanded. Under Crossing the root's direct relations keep the
        // column next to the root: a further edge to one of them ends at a repeat of it.
        target = nodeNew(x, depth, n);
        if (crossing) cycles.addNode(cycles.level[n]);
      } else {
        target = found->second;
        cycles.addEdge(n, target);
      }
      links.push_back(Link{relation, n, target});
    }
  }

  std::vector<int> degree(made.size(), 0);
  for (const Link &link : links) {
    degree[link.from]++;
    if (link.to != link.from) degree[link.to]++;
  }
  tree->nodes.reserve(made.size());
  for (size_t i = 0; i < made.size(); i++) {
    int index = tree_nodeNew(tree, made[i].entity, made[i].depth, made[i].parent);
    tree->nodes[index].edges.reserve(degree[i]);
  }
  tree->edges.reserve(links.size());
  for (const Link &link : links) tree_relationNew(tree, link.relation, link.from, link.to);
}

// Crossing rows: longest path from the root over the edges that the level lets through,
// by a topological walk of the (acyclic) edges.
static void tree_rowsCrossing(TreeDiag *tree, int level) {
  size_t count = tree->nodes.size();
  auto follows = [&](const TreeRelation &edge) {
    const TreeNode &to = tree->nodes[edge.to];
    return !to.hidden && (level == 0 || to.depth <= level + 1);
  };
  std::vector<char> reached(count, 0);
  std::vector<int> stack;
  if (tree->nodes[0].hidden) return;
  reached[0] = 1;
  stack.push_back(0);
  while (!stack.empty()) {
    int n = stack.back();
    stack.pop_back();
    for (int e : tree->nodes[n].edges) {
      const TreeRelation &edge = tree->edges[e];
      if (edge.from != n || !follows(edge) || reached[edge.to]) continue;
      reached[edge.to] = 1;
      stack.push_back(edge.to);
    }
  }
  std::vector<int> incoming(count, 0);
  for (const TreeRelation &edge : tree->edges)
    if (reached[edge.from] && follows(edge)) incoming[edge.to]++;
  tree->nodes[0].row = 1;
  stack.assign(1, 0);
  while (!stack.empty()) {
    int n = stack.back();
    stack.pop_back();
    int row = tree->nodes[n].row;
    tree->rows = std::max(tree->rows, row);
    for (int e : tree->nodes[n].edges) {
      const TreeRelation &edge = tree->edges[e];
      if (edge.from != n || !follows(edge)) continue;
      TreeNode &to = tree->nodes[edge.to];
      to.row = std::max(to.row, row + 1);
      if (--incoming[edge.to] == 0) stack.push_back(edge.to);
    }
  }
}

int treeDiagRows(TreeDiag *tree, int level) {
  tree->level = level;
  tree->rows = 0;
  for (TreeNode &node : tree->nodes) node.row = 0;
  if (tree->nodes.empty()) return 0;
  if (tree->layout == TREE_NONCROSSING) {
    // Parents precede their children, so one pass sees every parent's row first. A node
    // below a hidden or unplaced node is not placed either.
    for (TreeNode &node : tree->nodes) {
      bool within = level == 0 || node.depth <= level + 1;
      bool parentPlaced = node.parent < 0 || tree->nodes[node.parent].row > 0;
      if (within && parentPlaced && !node.hidden) {
        node.row = node.depth;
        tree->rows = std::max(tree->rows, node.row);
      }
    }
  } else {
    tree_rowsCrossing(tree, level);
  }
  return tree->rows;
}

void tree_nodeSize(const TreeNode &node, const TreeDistances &d, int *width, int *height) {
  int w = node.text.x2 - node.text.x1 + 2 * d.nodeX;
  int h = node.text.y2 - node.text.y1 + 2 * d.nodeY;
  if (node.shape == TREE_SHAPE_OVAL) w += (2 * h) / 8;
  if (node.size == 2) w += 2 * d.dbl;
  *width = w;
  *height = h;
}

static bool tree_placed(const TreeNode &node) { return node.row > 0 && !node.hidden; }

// A y at which a line can cross a column without touching its boxes, as near to want as
// the column allows: want itself when it lies in a gap (or above or below the boxes),
// else the middle of the nearer gap around the box it hits (clear away from the column's
// first or last box, as far as a gap between two boxes leaves).
static int tree_gapY(const std::vector<TreeRect> &boxes, int want, int clear) {
  // The first box whose bottom is not above want: want is free when it lies above it.
  auto below = std::upper_bound(boxes.begin(), boxes.end(), want,
                                [](int y, const TreeRect &box) { return y <= box.y2; });
  if (below == boxes.end() || want < below->y1) return want;
  int up = below == boxes.begin() ? below->y1 - clear : ((below - 1)->y2 + below->y1) / 2;
  int down = below + 1 == boxes.end() ? below->y2 + clear : (below->y2 + (below + 1)->y1) / 2;
  return want - up <= down - want ? up : down;
}

// Crossing routes: from P1 along the from-node's own column to its right side, then
// straight across each gap between columns, and through every column in between at a y
// free of its boxes, to P2. Columns and the gaps between them hold nothing else, so the
// line meets no box but its own two.
static void tree_routeCrossing(TreeRelation &edge, int fromRow, int toRow, const std::vector<int> &rowX,
                               const std::vector<int> &rowWidth, const std::vector<std::vector<TreeRect>> &boxes,
                               int clear) {
  edge.route.clear();
  edge.route.push_back({edge.xs[0], edge.ys[0]});
  int y = edge.ys[0];
  int right = rowX[fromRow] + rowWidth[fromRow];
  if (toRow > fromRow && edge.xs[0] < right) edge.route.push_back({right, y});
  for (int r = fromRow + 1; r < toRow; r++) {
    // Aim along the straight line from here to P2, then keep off the column's boxes.
    int x = edge.route.back().x, target = edge.xs[1];
    int want = target > x ? y + static_cast<int>(static_cast<long long>(edge.ys[1] - y) * (rowX[r] - x) / (target - x)) : y;
    y = tree_gapY(boxes[r], want, clear);
    edge.route.push_back({rowX[r], y});
    edge.route.push_back({rowX[r] + rowWidth[r], y});
  }
  edge.route.push_back({edge.xs[1], edge.ys[1]});
}

static void tree_layoutCrossing(TreeDiag *tree, const TreeDistances &d) {
  int rows = tree->rows;
  std::vector<int> rowWidth(rows + 1, 0), rowHeight(rows + 1, 0), rowX(rows + 1, 0), rowY(rows + 1, 0);
  std::vector<char> rowUsed(rows + 1, 0);
  for (const TreeNode &node : tree->nodes) {
    if (!tree_placed(node)) continue;
    int w, h;
    tree_nodeSize(node, d, &w, &h);
    rowWidth[node.row] = std::max(rowWidth[node.row], w);
    rowHeight[node.row] += h + (rowUsed[node.row] ? d.sib : 0);
    rowUsed[node.row] = 1;
  }
  int width = 2 * d.border + (rows > 0 ? (rows - 1) * d.row : 0), highest = 0;
  for (int r = 1; r <= rows; r++) {
    width += rowWidth[r];
    highest = std::max(highest, rowHeight[r]);
  }
  tree->width = width;
  tree->height = highest + 2 * d.border;
  int x = d.border;
  for (int r = 1; r <= rows; r++) {
    rowX[r] = x;
    rowY[r] = (tree->height - rowHeight[r]) / 2;
    x += rowWidth[r] + d.row;
  }
  for (TreeNode &node : tree->nodes) {
    if (!tree_placed(node)) continue;
    int w, h;
    tree_nodeSize(node, d, &w, &h);
    int &y = rowY[node.row];
    node.box = {rowX[node.row], y, rowX[node.row] + w, y + h};
    y += h + d.sib;
  }
  // The boxes of each column from top to bottom (node-list order is top-down), for the
  // routes through the gaps.
  std::vector<std::vector<TreeRect>> columnBoxes(rows + 1);
  for (const TreeNode &node : tree->nodes)
    if (tree_placed(node)) columnBoxes[node.row].push_back(node.box);
  for (TreeRelation &edge : tree->edges) {
    const TreeNode &from = tree->nodes[edge.from], &to = tree->nodes[edge.to];
    if (!tree_placed(from) || !tree_placed(to)) continue;
    edge.xs[0] = from.box.x2;
    edge.ys[0] = (from.box.y1 + from.box.y2) / 2;
    edge.xs[1] = to.box.x1;
    edge.ys[1] = (to.box.y1 + to.box.y2) / 2;
    tree_routeCrossing(edge, from.row, to.row, rowX, rowWidth, columnBoxes, std::max(1, d.sib / 2));
  }
  if (tree->orientation == TREE_BOTTOM_TO_TOP || tree->orientation == TREE_RIGHT_TO_LEFT) {
    int wd = tree->width;
    for (TreeNode &node : tree->nodes) {
      if (!tree_placed(node)) continue;
      int x1 = node.box.x1;
      node.box.x1 = wd - node.box.x2;
      node.box.x2 = wd - x1;
    }
    for (TreeRelation &edge : tree->edges) {
      if (!tree_placed(tree->nodes[edge.from]) || !tree_placed(tree->nodes[edge.to])) continue;
      int x0 = edge.xs[0], y0 = edge.ys[0];
      edge.xs[0] = wd - edge.xs[1];
      edge.ys[0] = edge.ys[1];
      edge.xs[1] = wd - x0;
      edge.ys[1] = y0;
      std::reverse(edge.route.begin(), edge.route.end());
      for (TreePoint &point : edge.route) point.x = wd - point.x;
    }
  }
}

// The rows' rightmost x under moves of whole subtrees: a move adds to a range of rows, a
// placed node sets one row. Additions go into a Fenwick tree over the rows, so either
// costs the logarithm of the number of rows.
namespace {
struct TreeRowRight {
  std::vector<int> base;
  std::vector<long> added;  // Fenwick tree, index from 1
  explicit TreeRowRight(int rows) : base(rows + 2, 0), added(rows + 2, 0) {}
  void add(int row, long delta) {
    for (size_t i = row; i < added.size(); i += i & (~i + 1)) added[i] += delta;
  }
  long offset(int row) const {
    long sum = 0;
    for (size_t i = row; i > 0; i -= i & (~i + 1)) sum += added[i];
    return sum;
  }
  int get(int row) const { return static_cast<int>(base[row] + offset(row)); }
  void set(int row, int x) { base[row] = static_cast<int>(x - offset(row)); }
  void addRange(int first, int last, int delta) {
    add(first, delta);
    add(last + 1, -delta);
  }
};
}  // namespace

// NonCrossing: each subtree is placed before its parent, left to right; a parent is
// centred over its children, and children that would start left of the parent's place
// are moved right. Moves are recorded as pending shifts and applied top-down at the end,
// and the rows' rightmost x move by range, so a move costs a logarithm, not the size or
// height of the subtree.
static void tree_layoutNonCrossing(TreeDiag *tree, const TreeDistances &d, int seg1, int seg3) {
  size_t count = tree->nodes.size();
  int rows = tree->rows;
  std::vector<int> rowY(rows + 2, 0), rowHeight(rows + 1, 0);
  TreeRowRight rowRight(rows);
  std::vector<char> rowHas(rows + 1, 0);
  for (const TreeNode &node : tree->nodes)
    if (tree_placed(node))
      rowHeight[node.row] = std::max(rowHeight[node.row], node.text.y2 - node.text.y1 + 2 * d.nodeY);
  rowY[1] = d.border;
  for (int r = 2; r <= rows; r++) rowY[r] = rowY[r - 1] + rowHeight[r - 1] + d.seg1 + d.seg2 + d.seg3;

  std::vector<int> shift(count, 0), maxRow(count, 0);
  auto childrenOf = [&](int n, std::vector<int> &out) {
    out.clear();
    for (int e : tree->nodes[n].edges) {
      const TreeRelation &edge = tree->edges[e];
      if (edge.from == n && edge.to != n && tree_placed(tree->nodes[edge.to])) out.push_back(edge.to);
    }
  };
  struct Frame {
    int node, minX, x0;
    bool first;
    size_t next;
    std::vector<int> children;
  };
  std::vector<Frame> stack;
  auto enter = [&](int n, int minX, bool first) {
    const TreeNode &node = tree->nodes[n];
    int r = node.row;
    int x0 = !rowHas[r] ? d.border : rowRight.get(r) + (first ? d.nonsib : d.sib);
    x0 = std::max(x0, minX);
    Frame frame{n, minX, x0, first, 0, {}};
    childrenOf(n, frame.children);
    maxRow[n] = r;
    stack.push_back(std::move(frame));
  };
  if (!tree->nodes.empty() && tree_placed(tree->nodes[0])) enter(0, d.border, false);
  while (!stack.empty()) {
    Frame &frame = stack.back();
    if (frame.next < frame.children.size()) {
      size_t k = frame.next++;
      int minX = k == 0 ? frame.x0 : tree->nodes[frame.children[k - 1]].box.x2 + d.sib;
      enter(frame.children[k], minX, k == 0);
      continue;
    }
    int n = frame.node;
    TreeNode &node = tree->nodes[n];
    int w, h;
    tree_nodeSize(node, d, &w, &h);
    int x = frame.x0;
    if (!frame.children.empty()) {
      const TreeNode &firstChild = tree->nodes[frame.children.front()];
      const TreeNode &lastChild = tree->nodes[frame.children.back()];
      x = firstChild.box.x1 + ((lastChild.box.x2 - firstChild.box.x1) - w) / 2;
      for (int c : frame.children) maxRow[n] = std::max(maxRow[n], maxRow[c]);
      if (x < frame.x0) {
        int delta = frame.x0 - x;
        for (int c : frame.children) shift[c] += delta;
        if (maxRow[n] > node.row) rowRight.addRange(node.row + 1, maxRow[n], delta);
        x = frame.x0;
      }
    }
    node.box = {x, rowY[node.row], x + w, rowY[node.row] + h};
    rowRight.set(node.row, x + w);
    rowHas[node.row] = 1;
    stack.pop_back();
  }

  // Pending shifts, top-down: a parent always precedes its children in the node list.
  for (size_t n = 1; n < count; n++) {
    TreeNode &node = tree->nodes[n];
    if (!tree_placed(node)) continue;
    shift[n] += shift[node.parent];
    node.box.x1 += shift[n];
    node.box.x2 += shift[n];
  }
  int width = 0, height = 0;
  for (size_t n = 0; n < count; n++) {
    const TreeNode &node = tree->nodes[n];
    if (!tree_placed(node)) continue;
    width = std::max(width, node.box.x2 + d.border);
    height = std::max(height, node.box.y2 + d.border);
    int c = 0, total = 0;
    for (int e : node.edges) {
      const TreeRelation &edge = tree->edges[e];
      if (edge.from == static_cast<int>(n) && edge.to != edge.from && tree_placed(tree->nodes[edge.to])) total++;
    }
    int w = node.box.x2 - node.box.x1;
    for (int e : node.edges) {
      TreeRelation &edge = tree->edges[e];
      if (edge.from != static_cast<int>(n) || edge.to == edge.from) continue;
      const TreeNode &child = tree->nodes[edge.to];
      if (!tree_placed(child)) continue;
      c++;
      edge.xs[0] = edge.xs[1] = node.box.x1 + (c * w) / (total + 1);
      edge.xs[2] = edge.xs[3] = (child.box.x1 + child.box.x2) / 2;
      int gap = child.box.y1 - node.box.y2 - d.seg1 - d.seg2 - d.seg3;
      int s1 = tree->orientation == TREE_TOP_TO_BOTTOM ? seg1 : seg3;
      int s2 = d.seg2;
      int s3 = tree->orientation == TREE_TOP_TO_BOTTOM ? seg3 : seg1;
      if (d.seg2 != 0) s2 += gap;
      else s1 += gap;
      edge.ys[0] = node.box.y2;
      edge.ys[1] = edge.ys[0] + s1;
      edge.ys[2] = edge.ys[1] + s2;
      edge.ys[3] = edge.ys[2] + s3;
    }
  }
  tree->width = width;
  tree->height = height;
  if (tree->orientation == TREE_BOTTOM_TO_TOP || tree->orientation == TREE_RIGHT_TO_LEFT) {
    int ht = tree->height;
    for (TreeNode &node : tree->nodes) {
      if (!tree_placed(node)) continue;
      int y1 = node.box.y1;
      node.box.y1 = ht - node.box.y2;
      node.box.y2 = ht - y1;
    }
    for (TreeRelation &edge : tree->edges) {
      if (edge.from == edge.to || !tree_placed(tree->nodes[edge.from]) || !tree_placed(tree->nodes[edge.to])) continue;
      int xs[4], ys[4];
      for (int i = 0; i < 4; i++) {
        xs[i] = edge.xs[3 - i];
        ys[i] = ht - edge.ys[3 - i];
      }
      std::copy(xs, xs + 4, edge.xs);
      std::copy(ys, ys + 4, edge.ys);
    }
  }
}

void treeDiagPlace(TreeDiag *tree, const TreeDistances &distances) {
  TreeDistances d = distances;
  int seg1 = d.seg1, seg3 = d.seg3;
  if (tree->arrowDir == TREE_ARROW_UP) std::swap(seg1, seg3);
  d.seg1 = seg1;
  d.seg3 = seg3;
  tree->width = tree->height = 0;
  for (TreeRelation &edge : tree->edges) {
    std::fill(edge.xs, edge.xs + 4, 0);
    std::fill(edge.ys, edge.ys + 4, 0);
    edge.route.clear();
  }
  if (tree->layout == TREE_NONCROSSING) tree_layoutNonCrossing(tree, d, seg1, seg3);
  else tree_layoutCrossing(tree, d);
  tree->placedNodes = 0;
  tree->drawableEdges = 0;
  for (const TreeNode &node : tree->nodes)
    if (tree_placed(node)) tree->placedNodes++;
  for (const TreeRelation &edge : tree->edges)
    if (tree_placed(tree->nodes[edge.from]) && tree_placed(tree->nodes[edge.to])) tree->drawableEdges++;
}

// Open list and accessors.

void treeDiagListAdd(TreeDiag *tree) {
  tree_open.push_back(tree);
  tree_current = tree;
}

TreeDiag *treeDiagCurrent(void) { return tree_current; }

int tree_diagListCount(void) { return static_cast<int>(tree_open.size()); }

Diag *treeDiagCurrentDiag(void) { return tree_current ? tree_current->diagram : nullptr; }

void tree_diagSelect(int n) {
  tree_current = (n >= 1 && static_cast<size_t>(n) <= tree_open.size()) ? tree_open[n - 1] : nullptr;
}

static const TreeNode *tree_nodeAt(int n) {
  if (!tree_current || n < 1 || static_cast<size_t>(n) > tree_current->nodes.size()) return nullptr;
  return &tree_current->nodes[n - 1];
}

void get_TreelDrawingTitle(char **text) {
  if (text) *text = tree_current ? memStr(tree_current->title.c_str(), "get_TreelDrawingTitle") : nullptr;
}

void get_TreeDrawingSize(int *width, int *height) {
  if (width) *width = tree_current ? tree_current->width : 0;
  if (height) *height = tree_current ? tree_current->height : 0;
}

void GetTreename(int *x, int *y, char **name) {
  const TreeNode *root = tree_nodeAt(1);
  if (x) *x = root ? root->text.x1 : 0;
  if (y) *y = root ? root->text.y1 : 0;
  if (name) *name = root ? memStr(root->name.c_str(), "GetTreename") : nullptr;
}

bool get_TreeRootNodeRect(int *x1, int *y1, int *x2, int *y2) {
  const TreeNode *root = tree_nodeAt(1);
  if (!root) return false;
  if (x1) *x1 = root->box.x1;
  if (y1) *y1 = root->box.y1;
  if (x2) *x2 = root->box.x2;
  if (y2) *y2 = root->box.y2;
  return true;
}

int get_TreeNodeCount(void) { return tree_current ? tree_current->placedNodes : 0; }
int get_TreeEdgeCount(void) { return tree_current ? tree_current->drawableEdges : 0; }
int get_TreeNodeTotal(void) { return tree_current ? static_cast<int>(tree_current->nodes.size()) : 0; }
int get_TreeEdgeTotal(void) { return tree_current ? static_cast<int>(tree_current->edges.size()) : 0; }
int get_TreeArrowDir(void) { return tree_current ? tree_current->arrowDir : 0; }

bool get_TreeNode(int n, int *x1, int *y1, int *x2, int *y2, int *textX, int *textY, int *shape,
                  const char **name, int *isDouble, int *slash, int *style) {
  const TreeNode *node = tree_nodeAt(n);
  if (!node || !tree_placed(*node)) return false;
  diagNodeOut(*node, x1, y1, x2, y2, textX, textY, shape, name, isDouble, slash, style);
  return true;
}

int get_TreeEdge(int n, int xs[4], int ys[4]) {
  if (!tree_current || n < 1 || static_cast<size_t>(n) > tree_current->edges.size()) return 0;
  const TreeRelation &edge = tree_current->edges[n - 1];
  if (!tree_placed(tree_current->nodes[edge.from]) || !tree_placed(tree_current->nodes[edge.to])) return -1;
  if (edge.xs[0] == 0 || edge.xs[1] == 0) return 0;
  int count = tree_current->layout == TREE_NONCROSSING ? 4 : 2;
  for (int i = 0; i < count; i++) {
    if (xs) xs[i] = edge.xs[i];
    if (ys) ys[i] = edge.ys[i];
  }
  return count;
}

int get_TreeEdgeRoute(int n, std::vector<TreePoint> *points) {
  int xs[4], ys[4];
  int count = get_TreeEdge(n, xs, ys);
  if (points) points->clear();
  if (count <= 0) return count;
  const TreeRelation &edge = tree_current->edges[n - 1];
  if (count == 2 && edge.route.size() >= 2) {
    if (points) *points = edge.route;
    return static_cast<int>(edge.route.size());
  }
  if (points)
    for (int i = 0; i < count; i++) points->push_back({xs[i], ys[i]});
  return count;
}

bool GetParameter(int n, int m, int *x, int *y, char **text) {
  const TreeNode *node = tree_nodeAt(n);
  if (!node || !node->hasParameters || m < 1 || static_cast<size_t>(m) > node->parameters.size()) return false;
  const TreeSub &sub = node->parameters[m - 1];
  if (x) *x = sub.box.x1;
  if (y) *y = sub.box.y1;
  if (text) *text = memStr(sub.text.c_str(), "GetParameter");
  return true;
}

int get_TreeNodeParameterCount(int n) {
  const TreeNode *node = tree_nodeAt(n);
  return node && node->hasParameters ? static_cast<int>(node->parameters.size()) : 0;
}

// The option menu is the one of the current diagram's own list (see optionMenuCount).

// The current diagram's own option list, or none.
static OptionList *tree_optionList(void) {
  return tree_current && tree_current->diagram ? tree_current->diagram->options : nullptr;
}

int get_TreeOptionMenuCount(void) { return optionMenuCount(tree_optionList()); }

void get_TreeOptionMenu(const char **texts, int *hidden, int *global, int *isValue, int *isCurrent) {
  optionMenuFill(tree_optionList(), texts, hidden, global, isValue, isCurrent);
}

bool get_TreeOptionHidden(int n) { return optionMenuHidden(tree_optionList(), n); }
