// decl.h - declaration diagrams: one entity (the main node) drawn as a box, with the
// entities related to it arranged in eleven regions: five outer regions around the box,
// each joined to it by a routed connector, and six inner regions in two columns inside
// it. Which related entities fill a region, and how they are named and drawn, comes from
// the subview of the view configuration that bears the region's name.
//
// Coordinates are integers in the units of the diagram's display target (target.h): x
// grows to the right, y downward. Outer regions (0..4) are placed in drawing
// coordinates, inner regions (5..10) relative to the main box's top-left corner; node
// boxes are relative to their region's (x, y), text boxes relative to their node box's
// top-left corner. The main node's box is in drawing coordinates.
//
// Ownership: a DeclDiag owns its title, main node and regions; a region owns its title
// and nodes; a node owns its name and the relation record that brought it in. Entities
// and relation records belong to the database that was open when the diagram was built,
// so diagrams are closed before the database is.
//
// Open declaration diagrams are kept by number from 1 in opening order; a closed
// diagram leaves an empty slot, so the numbers of the others never change and a closed
// number is never selected again. Every GUI accessor reads the current diagram.
// decl_diagFree frees the Diag's declaration diagram, sets diagram->kindDiagram to null
// and empties its slot; a current diagram freed leaves none current.
//
// Nothing is reported: a missing subview or an empty relation query leaves a region
// invisible; region numbers above 10, node numbers past the last node and option entries
// that do not exist give false, 0 or no change.
#ifndef VLK_BROWSE_DECL_H
#define VLK_BROWSE_DECL_H

#include <string>
#include <vector>

struct Diag;
struct OptionList;
struct QyRelation;
struct VdbfEntity;
struct ViewConfig;
struct ViewPopup;

enum { DECL_REGION_COUNT = 11,
       DECL_OUTER_COUNT = 5 };
enum {
  DECL_OUTER_UPPER_LEFT = 0,
  DECL_OUTER_UPPER_CENTER,
  DECL_OUTER_UPPER_RIGHT,
  DECL_OUTER_LEFT,
  DECL_OUTER_RIGHT,
  DECL_UPPER_LEFT,
  DECL_UPPER_RIGHT,
  DECL_MIDDLE_LEFT,
  DECL_MIDDLE_RIGHT,
  DECL_LOWER_LEFT,
  DECL_LOWER_RIGHT
};
// Values of the properties Direction, Arrows and Position.
enum { DECL_DIRECTION_IN = 1,
       DECL_DIRECTION_OUT = 2 };
enum { DECL_ARROWS_NONE = 0,
       DECL_ARROWS_ONE = 1,
       DECL_ARROWS_MANY = 2 };
enum { DECL_INSIDE_LINE = 1,
       DECL_ON_LINE = 2,
       DECL_OVER_LINE = 3 };
// Head directions of a connector's arrow.
enum { DECL_HEAD_RIGHT = 2,
       DECL_HEAD_LEFT = 4 };

struct DeclRect {
  int x1, y1, x2, y2;
};

struct DeclNode {
  ViewConfig *configuration;  // the region's subview; the diagram's for the main node
  QyRelation *relation;       // owned; null for the main node
  VdbfEntity *entity;
  std::string name;
  int shape, size, slash, style, position;
  DeclRect box;
  DeclRect text;
  int arrow;
};

struct DeclRegion {
  bool visible;
  bool hasTitle;
  std::string title;
  ViewConfig *subview;
  bool extendsRight;
  bool titled;
  std::vector<DeclNode *> nodes;  // owned
  int width, height;
  int x, y;
  int widest;
  DeclRect titleBox;  // relative to (x, y)
  int connectorX[4], connectorY[4];
  int direction, arrow, arrows;
  int headDirection;
  int headX, headY;
};

struct DeclDiag {
  std::string title;
  Diag *diagram;
  int width, height;
  DeclNode *main;  // owned
  DeclRegion regions[DECL_REGION_COUNT];
};

// The subview name of region r (0..10), or null.
const char *decl_regionName(int r);

// Module and building. decl_diagInit sets the diagram functions of view kind 3
// (diagKindSet): decl_diagOpen, decl_diagBuild and decl_diagFree.
void decl_diagInit(void);
void decl_diagListCreate(void);
// Builder for view kind 3: builds it and, unless it was printed (mode 2), lists it and
// makes it current.
void decl_diagOpen(Diag *diagram);
// Builds without listing (stand-alone and printed diagrams): new, load, layout, redraw;
// in mode 2 the diagram is then printed (declps_display); the caller destroys it.
void decl_diagBuild(Diag *diagram);
void decl_diagFree(Diag *diagram);
// The Diag of the current declaration diagram, or null.
Diag *declDiagCurrentDiag(void);

// The steps of a build. decl_diagNew sets diagram->kindDiagram; decl_diagDestroy frees
// everything and empties the diagram's list slot (it does not touch the Diag).
DeclDiag *decl_diagNew(Diag *diagram);
void decl_diagDestroy(DeclDiag *decl);
void decl_diagLoad(DeclDiag *decl);
void decl_layout(DeclDiag *decl);
void decl_diagRedraw(DeclDiag *decl);
void decl_regionLayout(DeclDiag *decl, int r);
// A node the caller appends; without entity the relation's related entity.
DeclNode *decl_nodeNew(ViewConfig *configuration, QyRelation *relation, VdbfEntity *entity);
void decl_nodeDestroy(DeclNode *node);

// Open list.
void decl_diagListAdd(DeclDiag *decl);
DeclDiag *decl_diagCurrent(void);
int decl_diagListCount(void);  // slots, closed ones included

// GUI accessors over the current diagram.
void decl_diagSelect(int n);
void decl_diagClose(int n);
void get_DeclDrawingSize(int *width, int *height);
// A new copy (memStr) the caller frees; left as it was without a current diagram.
void get_DeclDrawingTitle(char **text);
void get_DeclDrawingShapeParams(int *arrowLength, int *arrowWidth, int *dbl, int *hex, int *oct,
                                int *para);
// title: a new copy (memStr, caller frees) or null for an untitled region.
bool RegionIsVisible(int r, char **title, int *x, int *y);
int get_DeclRegionNodeCount(int r);
void get_DeclRegionPos(int r, int *x, int *y);
// m counts from 1; name stays the diagram's.
bool get_DeclRegionNode(int r, int m, int *x1, int *y1, int *x2, int *y2, int *textX, int *textY,
                        int *shape, const char **name, int *isDouble, int *slash, int *style);
void get_DeclMainNodeX(int *left, int *right);
void get_DeclMainNodeY(int *top, int *bottom);
// name: a new copy (memStr) the caller frees.
void GetDeclname(int *x, int *y, char **name);
int get_DeclRegionArrow(int r, int xs[4], int ys[4]);
int get_DeclRegionArrows(int r);
int get_DeclRegionArrowMode(int r);
void get_DeclRegionArrowPoint(int r, int *x, int *y);
// m counts from 0. The popup is filled as by mainiEntityViewPopup (the caller frees it
// with mainiPopupFree); the entity goes to the history first.
bool get_DeclRegionNodePopup(int reserved, int r, int m, ViewPopup *popup);
bool get_DeclMainNodePopup(int reserved, ViewPopup *popup);
int get_ViewCount(void);
// The option menu: per option a header entry (text: a new copy the caller frees), then
// one entry per value (text: read-only, owned by the diagram's options). Arrays are sized
// by get_DeclOptionMenuCount; any may be null. Header entries leave isCurrent alone,
// value entries hidden and global.
int get_DeclOptionMenuCount(void);
void get_DeclOptionMenu(char **texts, int *hidden, int *global, int *isValue, int *isCurrent);
bool get_DeclOptionHidden(int n);
// Chooses menu entry n (from 0) and hands back a new copy of the diagram's own options
// (the caller destroys it); without a current diagram *options is left alone.
void decl_diagSetOption(int n, OptionList **options);

#endif
