// drawmodel.h - a diagram of the browsing services copied once into records of the
// window's own (DrawingModel with its DrawingRegions), then painted onto a DrawSurface and
// hit-tested from those copies only. A change of scale, option or history position makes
// a new model; painting never calls the browsing services.
//
// Copying reads the core's current diagram of the kind; the copy loops are bounded by the
// core's total node and edge counts. Each tree node keeps its core node number, which is
// what popups and history calls must pass (the core numbers hidden nodes too).
//
// Hit tests are strict: a point on a box border is outside; the first match in index
// order wins.
#ifndef VLK_GUI_DRAWMODEL_H
#define VLK_GUI_DRAWMODEL_H

#include <functional>
#include <string>
#include <vector>

#include "browse/view.h"
#include "guicore/drawsurface.h"

// The kinds of diagram: the browsing services' view kinds (VIEW_*, the rows of
// browse/viewkinds.def) under their numbers, and NotApplicable, the drawing window's own
// (its view does not apply to the entity it follows), numbered after them.
enum class DiagramKind : int {
    None = 0,
#define VIEW_KIND(suffix, number, word, diagram, drawing) diagram = VIEW_##suffix,
#include "browse/viewkinds.def"
#undef VIEW_KIND
    NotApplicable = VIEW_KIND_END
};
// The kind of a number the browsing services returned (mainiOpenView); an unknown one is None.
DiagramKind diagramKindOf(int number);
enum { DRAW_REGIONS = 11 };
enum { SHAPE_PARAM_ARROW_LENGTH,
       SHAPE_PARAM_ARROW_WIDTH,
       SHAPE_PARAM_DOUBLE,
       SHAPE_PARAM_HEX,
       SHAPE_PARAM_OCT,
       SHAPE_PARAM_PARA };

// Text width of one line in the canvas's font, in pixels.
typedef std::function<int(const std::string &)> DrawTextWidth;

struct DrawParameter {
    std::string text;
    int x = 0, y = 0;  // offset from the node's top-left corner
};

struct DrawNode {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // layout box as the core gives it
    int textX = 0, textY = 0;            // name offset from the top-left corner
    int shape = 0, style = 0;
    bool isDouble = false, slash = false;
    std::string name;                              // may hold several lines
    int left = 0, top = 0, right = 0, bottom = 0;  // drawing box
    int coreNumber = 0;                            // tree: the core's node number (from 1)
    std::vector<DrawParameter> parameters;
};

struct DrawEdge {
    std::vector<DrawPoint> points;  // the line: Crossing P1, its bends, P2; NonCrossing P1 to P4
    bool arrowHead = false;         // NonCrossing edges end in an arrow head
};

struct DrawTextLine {
    std::string kind, path, base, entity;
    std::string text;  // the whole line as the drawing's printout lists it
    unsigned long line = 0;
    int x = 0, y = 0;
    int fileLeft = 0, fileRight = 0, entityLeft = 0, entityRight = 0, top = 0, bottom = 0;
};

struct DrawingRegion {
    std::vector<DrawNode> nodes;
    int selected = -1;
    // Declaration regions.
    int regionX = 0, regionY = 0;
    bool hasTitle = false;
    std::string title;
    int titleX = 0, titleY = 0;
    int connectorCount = 0;
    int connectorX[4] = {0, 0, 0, 0}, connectorY[4] = {0, 0, 0, 0};
    int arrows = 0, arrowMode = 0, arrowX = 0, arrowY = 0;
    // Trees.
    int arrowDir = 0;
    std::vector<DrawEdge> edges;
    // Text drawings.
    std::string intro;
    int introLines = 0, width = 0;
    std::vector<DrawTextLine> lines;
    bool selectedIsFile = false;
    int markerLine = -1;

    // Node hits (declaration region, tree): index or -1.
    int hitNode(int x, int y) const;
    bool selectNode(int x, int y);
    bool clearSelection();
    // Text lines: index or -1.
    int hitLineEntity(int x, int y) const;
    int hitLineFile(int x, int y) const;
    int hitLineLabel(int x, int y) const;  // line-number label, kind text, "FILE:" label
    bool selectLineEntity(int x, int y);
    bool selectLineFile(int x, int y);
};

struct DrawingModel {
    DiagramKind viewKind = DiagramKind::None;
    std::string title;
    int width = 0, height = 0;
    int mainLeft = 0, mainRight = 0, mainTop = 0, mainBottom = 0;
    std::string mainName;
    int mainNameX = 0, mainNameY = 0;
    bool mainSelected = false;
    int shapeParams[6] = {0, 0, 0, 0, 0, 0};
    DrawingRegion regions[DRAW_REGIONS];  // declaration drawings
    DrawingRegion tree;
    DrawingRegion text;
    int charWidth = 0, charHeight = 0;  // integer character size of the canvas font
    unsigned long currentLine = 0;

    bool hitMainNode(int x, int y) const;
    bool selectMainNode(int x, int y);
    bool clearSelection();
    // Declaration drawings: the region and node under the point, region 4 first, then the
    // regions in order; false over empty space and over the main node alone (*region = -1
    // and true for the main node).
    bool hitDeclNode(int x, int y, int *region, int *node) const;
};

// A node of a drawn diagram named so that the same node is found again once the diagram is
// laid out anew (another scale): the main node, a tree node by its core number, or a
// declaration region's node by region and number (from 1).
struct DrawNodeRef {
    enum Kind { NONE,
                MAIN,
                TREE,
                DECL } kind = NONE;
    int region = -1, number = 0;
    bool operator==(const DrawNodeRef &) const = default;
};
// The selected node of a drawn diagram; NONE when nothing is selected.
DrawNodeRef drawSelectedNode(const DrawingModel &model);
// The node of a drawn diagram whose box is nearest the point (distance zero inside a box,
// the first of equals in hit-test order); NONE for a diagram without nodes.
DrawNodeRef drawNodeNearest(const DrawingModel &model, int x, int y);
// The drawing box of node in model; false when model holds no such node.
bool drawNodeBox(const DrawingModel &model, const DrawNodeRef &node, int *left, int *top, int *right, int *bottom);

// Selects node in model (a drawing laid out anew keeps the node selected in the last one),
// dropping any other selection; false, with nothing selected, when model holds no such node.
bool drawSelectNode(DrawingModel &model, const DrawNodeRef &node);

// The node a change of scale keeps in the middle of the window: the selected node; else
// kept, the node kept by the last change of scale or the opening while the window has not
// been scrolled since, when the model has it; else the node nearest the window's middle
// (x, y in drawing pixels).
DrawNodeRef drawScaleAnchor(const DrawingModel &model, const DrawNodeRef &kept, int x, int y);

// The title of a view kind without a drawing.
std::string drawNoDrawingTitle(DiagramKind viewKind);

// Copies the core's current diagram of the kind. charWidth and charHeight are the integer
// character size of the canvas font (for text drawings its text font); measure gives text
// widths in that font.
void drawingCopy(DiagramKind viewKind, DrawingModel &model, int charWidth, int charHeight, const DrawTextWidth &measure);
// The text layout of a text drawing from its intro and lines (kind, path, entity, line set).
void drawTextLayout(DrawingRegion &region, int charWidth, int charHeight, const DrawTextWidth &measure);
// The base name of a path: after the last slash or backslash, or after a drive letter.
std::string drawBaseName(const std::string &path);

// Painting: the whole diagram at the scroll offsets on a window of width x height; with
// printing set nothing is skipped for being outside the window.
struct DrawView {
    int scrollX = 0, scrollY = 0, width = 0, height = 0;
    bool printing = false;
    std::string notApplicableTitle;  // painted for kind 8
};
void drawingPaintAll(DrawingModel &model, DrawSurface &surface, const DrawView &view);
void drawingPaintRegion(DrawingModel &model, DrawingRegion &region, int regionNumber, DrawSurface &surface,
                        const DrawView &view);
void drawingPaintText(DrawingModel &model, DrawSurface &surface, const DrawView &view);

struct ViewPopup;

// What selecting at a point did: something was selected; the history gained the entry of
// what was selected (nextHistoryEntry names it) and the popup holds its views.
struct DrawSelection {
    bool made = false, entry = false;
};

// What the drawing windows do with a diagram of one kind: one row per kind that draws
// (drawmodel.cpp). The core's part of the kind (its list of open diagrams, the current
// diagram, the option menu) is the kind's DiagKind (browse/diag.h), which the windows
// reach by diagramKindCore. A kind with neither row nor core functions shows "No Drawing".
struct DiagramKindRow {
    DiagramKind kind = DiagramKind::None;
    // Lines of text beside a source pane: not scaled, printed as text (the lines the copy
    // put in model.text, each with its printed text) and as the code file.
    bool text = false;
    // Boxes around a main node: scaled, fitted, shown from the main node, printed as a
    // drawing or a poster, hit by the main node's box.
    bool drawn = false;
    // Copies the core's current diagram of the kind into a model that has its kind and
    // character size set.
    void (*copy)(DrawingModel &model, const DrawTextWidth &measure) = nullptr;
    void (*paint)(DrawingModel &model, DrawSurface &surface, const DrawView &view) = nullptr;
    bool (*clearSelection)(DrawingModel &model) = nullptr;  // true when something was selected
    // Fills the popup of views of what lies at the point (its entity goes to the history
    // first); false over nothing.
    bool (*popupAt)(const DrawingModel &model, int x, int y, ViewPopup *views) = nullptr;
    // Selects what lies at the point and fills its popup of views.
    DrawSelection (*selectAt)(DrawingModel &model, int x, int y, ViewPopup *views) = nullptr;
    // Appends the entity of the node at the point to the history (a double click); null for
    // a kind whose double click does nothing.
    bool (*nodeToHistory)(const DrawingModel &model, int x, int y) = nullptr;
    // Appends the drawing's own entity to the history when it opens in a frame; null for a
    // kind that appends none.
    bool (*openedToHistory)() = nullptr;
};
// The row of a kind; an empty row (no flags, no functions) for a kind that does not draw.
const DiagramKindRow &diagramKindRow(DiagramKind kind);
struct DiagKind;
// The core's functions of a kind (browse/diag.h), or null for a kind without drawing.
const DiagKind *diagramKindCore(DiagramKind kind);
struct OptionList;
// Chooses entry n of the option menu of the kind's current diagram (DiagKind::setOption);
// nothing for a kind without an option menu.
void drawingSetOption(DiagramKind kind, int n, OptionList **options);

#endif
