// tree.h - tree diagrams: an entity and, level by level, the entities reachable from it
// through a view's relations (invocation, include, class trees), laid out either as a
// graph whose repeated entities are one node (TREE_CROSSING, rows become columns) or as a
// true tree whose repeated entities are shown again as leaves (TREE_NONCROSSING).
//
// Ownership: a TreeDiag owns its nodes, edges (each with its relation record, released
// through the source that produced it), title and parameters. The list of open tree
// diagrams holds them by number from 1; a closed diagram leaves an empty slot so the
// other numbers stay put. tree_diagFree frees the Diag's tree diagram, sets
// diagram->kindDiagram to null and empties its slot; a current diagram freed leaves none
// current. Entities and relations belong to the database open when the diagram was built.
//
// Nodes and edges are kept in vectors in creation order; every accessor below is O(1).
// Loading, row assignment, layout and mirroring are iterative: no recursion depth grows
// with the size of the graph.
//
// Under TREE_CROSSING an entity reached again is the same node, except where that would
// close a cycle and where the entity is one of the root's direct relations reached from
// another node: then the edge ends at a new leaf that repeats the entity. So the root's
// direct relations always stand in the column next to the root (at every Level), and a
// longer path to one of them ends at its repeat further right.
//
// Invariants after a layout: a node is placed (row > 0) only when it is not hidden, lies
// within Level and, under TREE_NONCROSSING, its parent is placed; placed nodes of one
// column (Crossing) or one row (NonCrossing) do not overlap. Under TREE_CROSSING the edges
// form no cycle.
//
// Nothing is reported: numbers out of range give false, 0, -1 or none as listed.
#ifndef VLK_BROWSE_TREE_H
#define VLK_BROWSE_TREE_H

#include <string>
#include <vector>

struct Diag;
struct OptionList;
struct QyRelation;
struct VdbfEntity;
struct ViewConfig;
struct ViewPopup;

enum { TREE_CROSSING = 1,
       TREE_NONCROSSING = 2 };
enum { TREE_BOTTOM_TO_TOP = 1,
       TREE_LEFT_TO_RIGHT = 2,
       TREE_RIGHT_TO_LEFT = 3,
       TREE_TOP_TO_BOTTOM = 4 };
enum { TREE_ARROW_UP = 1,
       TREE_ARROW_RIGHT = 2,
       TREE_ARROW_DOWN = 3,
       TREE_ARROW_LEFT = 4 };
enum { TREE_SHAPE_OVAL = 5 };

struct TreeRect {
  int x1, y1, x2, y2;
};

struct TreeSub {
  VdbfEntity *entity;
  std::string text;
  TreeRect box;  // relative to the node's box
};

struct TreeNode {
  VdbfEntity *entity;
  int row;     // 0 = not placed
  int depth;   // 1 for the root
  int parent;  // index of the node it was created from, -1 for the root
  bool hidden;
  std::vector<int> edges;  // indexes of every edge starting or ending here, creation order
  bool hasParameters;
  std::vector<TreeSub> parameters;
  std::string name;
  int shape, size, slash, style;
  TreeRect box;
  TreeRect text;  // relative to the box's top-left corner
};

struct TreePoint {
  int x, y;
};

struct TreeRelation {
  QyRelation *relation;  // owned
  int from, to;          // node indexes
  int arrow;
  int xs[4], ys[4];
  // Crossing: the line drawn, P1 to P2 through the gaps between boxes (see
  // get_TreeEdgeRoute); empty while the edge is not drawable.
  std::vector<TreePoint> route;
};

// Where the relations of an entity come from: relate appends one record per distinct
// related entity, in order; release frees one record. The database source is the query
// layer; tests and benchmarks give their own.
typedef void (*TreeRelateFn)(void *context, VdbfEntity *entity, std::vector<QyRelation *> &out);
typedef void (*TreeReleaseFn)(void *context, QyRelation *relation);
struct TreeSource {
  TreeRelateFn relate;
  TreeReleaseFn release;
  void *context;
};
// The related entity of a record.
typedef VdbfEntity *(*TreeRelatedFn)(QyRelation *relation);

struct TreeDiag {
  Diag *diagram;
  std::string title;
  std::vector<TreeNode> nodes;  // nodes[0] is the root
  std::vector<TreeRelation> edges;
  ViewConfig *parameterView;
  int layout, orientation, arrowDir, level;
  int width, height, rows;
  int placedNodes, drawableEdges;  // counts kept by every layout
  TreeSource source;
  TreeRelatedFn related;
};

// Drawing distances of one layout.
struct TreeDistances {
  int border, dbl, nodeX, nodeY, nonsib, row, sib, seg1, seg2, seg3;
};

// Module and building (tree_db.cpp, except tree_diagListCreate and tree_diagFree).
// tree_diagInit sets the diagram functions of view kind 7 (diagKindSet): tree_diagOpen,
// tree_diagBuild and tree_diagFree.
void tree_diagInit(void);
void tree_diagListCreate(void);
// Builder for view kind 7: builds it and, unless it was printed (mode 2), lists it and
// makes it current.
void tree_diagOpen(Diag *diagram);
// Builds without listing (stand-alone and printed diagrams); in mode 2 the diagram is
// then printed (treeps_display) and the caller destroys it.
void tree_diagBuild(Diag *diagram);
void tree_diagFree(Diag *diagram);
// The Diag of the current tree diagram, or null.
Diag *treeDiagCurrentDiag(void);

// A new empty tree diagram (diagram may be null for a detached one); with a diagram its
// kind diagram is set to it. tree_diagDestroy frees it and empties its list slot.
TreeDiag *tree_diagNew(Diag *diagram);
void tree_diagDestroy(TreeDiag *tree);
int tree_nodeNew(TreeDiag *tree, VdbfEntity *entity, int depth, int parent);
int tree_relationNew(TreeDiag *tree, QyRelation *relation, int from, int to);

// The walk from root over the source under tree->layout (old nodes and edges dropped).
void treeDiagLoadFrom(TreeDiag *tree, VdbfEntity *root, const TreeSource &source, TreeRelatedFn related);
// Rows for level (0 = all); returns the rows count. Then each placed node's size from its
// text box, and the positions of tree->layout and tree->orientation.
int treeDiagRows(TreeDiag *tree, int level);
void treeDiagPlace(TreeDiag *tree, const TreeDistances &distances);
// The node's full width and height from its text box, shape and size.
void tree_nodeSize(const TreeNode &node, const TreeDistances &distances, int *width, int *height);

// Open list.
void treeDiagListAdd(TreeDiag *tree);
TreeDiag *treeDiagCurrent(void);
// Number of slots (open and closed diagrams): the number of the diagram listed last.
int tree_diagListCount(void);
void tree_diagSelect(int n);
void tree_diagClose(int n);

// GUI accessors over the current diagram; numbers from 1 unless said otherwise.
void get_TreelDrawingTitle(char **text);
void get_TreeDrawingSize(int *width, int *height);
void GetTreename(int *x, int *y, char **name);
bool get_TreeRootNodeRect(int *x1, int *y1, int *x2, int *y2);
int get_TreeNodeCount(void);  // placed and shown nodes
int get_TreeEdgeCount(void);  // edges between two such nodes
// Every node and edge, drawable or not, so a window can walk 1..total.
int get_TreeNodeTotal(void);
int get_TreeEdgeTotal(void);
int get_TreeArrowDir(void);
bool get_TreeNode(int n, int *x1, int *y1, int *x2, int *y2, int *textX, int *textY, int *shape,
                  const char **name, int *isDouble, int *slash, int *style);
int get_TreeEdge(int n, int xs[4], int ys[4]);
// The line of edge n as drawn: under Crossing from P1 to P2 with its bends, which keep
// it off the boxes of the columns it passes (a short run along its own column to the
// column's edge, then through the gap between boxes in every column it crosses); under
// NonCrossing P1 to P4. The count of points, with get_TreeEdge's -1 and 0.
int get_TreeEdgeRoute(int n, std::vector<TreePoint> *points);
bool GetParameter(int n, int m, int *x, int *y, char **text);
int get_TreeNodeParameterCount(int n);
// n counts from 0.
bool tree_diagNodeToHistory(int n);
bool get_TreeNodePopup(int reserved, int n, ViewPopup *popup);
bool tree_diagNodeExpand(int n, bool show);
void get_TreeDrawingShapeParams(int *arrowLength, int *arrowWidth, int *dbl, int *hex, int *oct, int *para);

// The option menu of the current diagram's own options: per option a header entry (its
// name), then one entry per value; every text is read-only, owned by the options. Arrays
// are sized by get_TreeOptionMenuCount; any may be null. Header entries leave isCurrent
// alone, value entries hidden and global. get_TreeOptionHidden counts options from 1.
int get_TreeOptionMenuCount(void);
void get_TreeOptionMenu(const char **texts, int *hidden, int *global, int *isValue, int *isCurrent);
bool get_TreeOptionHidden(int n);
// Chooses menu entry n (from 0): a value entry that differs from its option's current
// value becomes current and the diagram is redrawn, laid out or reloaded as the option's
// update kind says. *options receives a new copy of the diagram's own options (the caller
// destroys it); without a current diagram nothing happens and *options is left alone.
void tree_diagSetOption(int n, OptionList **options);

// Database-backed steps (tree_db.cpp, like tree_diagSetOption, tree_diagClose,
// tree_diagNodeToHistory, get_TreeNodePopup, tree_diagNodeExpand and
// get_TreeDrawingShapeParams); the rest of this header is tree.cpp, which never calls them.
void tree_diagLoad(TreeDiag *tree);
void tree_diagLayout(TreeDiag *tree);
void tree_diagRedraw(TreeDiag *tree);

#endif
