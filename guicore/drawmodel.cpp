// drawmodel.cpp - the copy of a diagram, its hit tests and its painters.
#include "guicore/drawmodel.h"

#include <algorithm>
#include <cstdio>

#include "browse/decl.h"
#include "browse/diag.h"
#include "browse/maini.h"
#include "browse/textdiag.h"
#include "browse/tree.h"
#include "runtime/mem.h"

// Turns a string the core allocated into a std::string and frees the buffer under the "drawmodel"
// tag, so the caller hands over ownership and must not use the pointer afterwards; a null pointer
// gives an empty string.
static std::string take(char *text)
{
    std::string out = text ? text : "";
    memFree(text, "drawmodel");
    return out;
}

// Splits on '\n' and always returns at least one element: "a\nb" gives {"a","b"}, "a\n" gives
// {"a",""} and "" gives {""}, so a trailing newline still takes up a row when painted.
static std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The comparisons are strict, so a point on the border is outside: for a box from 10 to 20, x = 10
// misses and x = 11 hits.
static bool inside(int x, int y, int left, int top, int right, int bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

// Casts the core's view number straight to the enum, so the enum's values must match the core's
// numbers; 0, negatives and VIEW_KIND_END or above all become None.
DiagramKind diagramKindOf(int number)
{
    return number > 0 && number < VIEW_KIND_END ? static_cast<DiagramKind>(number) : DiagramKind::None;
}

// Nodes found again across layouts.

DrawNodeRef drawSelectedNode(const DrawingModel &model)
{
    // Returned unchanged when nothing is selected.
    DrawNodeRef ref;
    // Kinds whose row is not drawn, such as text drawings, have no node to find.
    if (!diagramKindRow(model.viewKind).drawn) return ref;
    const DrawingRegion &tree = model.tree;
    // The bounds check covers -1 (no selection) and an index that no longer fits the node list.
    if (model.viewKind == DiagramKind::Tree && tree.selected >= 0 && static_cast<size_t>(tree.selected) < tree.nodes.size()) {
        ref.kind = DrawNodeRef::TREE;
        ref.number = tree.nodes[static_cast<size_t>(tree.selected)].coreNumber;
        return ref;
    }
    // The regions are searched from 0 upwards and the first one with a selection wins.
    if (model.viewKind == DiagramKind::Declaration)
        for (int r = 0; r < DRAW_REGIONS; r++) {
            const DrawingRegion &region = model.regions[r];
            if (region.selected >= 0 && static_cast<size_t>(region.selected) < region.nodes.size()) {
                ref.kind = DrawNodeRef::DECL;
                ref.region = r;
                ref.number = region.nodes[static_cast<size_t>(region.selected)].coreNumber;
                return ref;
            }
        }
    // A main reference carries no region or number; the node is found again through the main box
    // alone.
    if (model.mainSelected) ref.kind = DrawNodeRef::MAIN;
    return ref;
}

// Squared distance from the point to the box; 0 inside it.
static long long draw_distance(int x, int y, int left, int top, int right, int bottom)
{
    // Computed in long long so the squares of large offsets cannot overflow int. Unlike inside(),
    // the border counts as inside. Example: the point (5, 30) against the box (10, 10, 20, 20)
    // gives dx = 5, dy = 10 and a result of 125.
    long long dx = x < left ? left - x : x > right ? x - right
                                                   : 0;
    long long dy = y < top ? top - y : y > bottom ? y - bottom
                                                  : 0;
    return dx * dx + dy * dy;
}


// Finds the node whose box lies nearest to (x, y) in drawing coordinates. Only a strictly smaller
// distance replaces the best, so on a tie the node considered first wins; the order of the calls
// below therefore sets precedence.
DrawNodeRef drawNodeNearest(const DrawingModel &model, int x, int y)
{
    DrawNodeRef best;
    if (!diagramKindRow(model.viewKind).drawn) return best;
    // -1 marks that no node has been considered yet.
    long long bestDistance = -1;
    auto consider = [&](DrawNodeRef ref, int left, int top, int right, int bottom) {
        long long d = draw_distance(x, y, left, top, right, bottom);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = ref;
        }
    };
    if (model.viewKind == DiagramKind::Tree) {
        for (const DrawNode &n : model.tree.nodes)
            consider({DrawNodeRef::TREE, -1, n.coreNumber}, n.left, n.top, n.right, n.bottom);
    } else {
        // Region 4 lies over the main node's right side; then the main node, then the rest.
        auto region = [&](int r) {
            for (const DrawNode &n : model.regions[r].nodes)
                consider({DrawNodeRef::DECL, r, n.coreNumber}, n.left, n.top, n.right, n.bottom);
        };
        region(4);
        // The main node goes in with region -1 and number 0, after region 4 so that region 4's
        // nodes win a tie, matching hitDeclNode.
        consider({DrawNodeRef::MAIN, -1, 0}, model.mainLeft, model.mainTop, model.mainRight, model.mainBottom);
        for (int r = 0; r < DRAW_REGIONS; r++)
            if (r != 4) region(r);
    }
    // Tree drawings never consider the main node in the loop above, so a tree with no nodes, or
    // any drawing with nothing found, falls back to the main node when its box has a width.
    if (best.kind == DrawNodeRef::NONE && model.mainRight > model.mainLeft)
        best.kind = DrawNodeRef::MAIN;
    return best;
}

// Looks a reference up by core number rather than by list index, so it still finds the node after
// a new copy has reordered the lists. It returns false, leaving the outputs untouched, when the
// kind does not match the view kind, the region is out of range or the number is absent.
bool drawNodeBox(const DrawingModel &model, const DrawNodeRef &node, int *left, int *top, int *right, int *bottom)
{
    auto set = [&](int l, int t, int r, int b) {
        *left = l;
        *top = t;
        *right = r;
        *bottom = b;
        return true;
    };
    if (!diagramKindRow(model.viewKind).drawn) return false;
    if (node.kind == DrawNodeRef::MAIN) return set(model.mainLeft, model.mainTop, model.mainRight, model.mainBottom);
    const std::vector<DrawNode> *nodes = nullptr;
    if (node.kind == DrawNodeRef::TREE && model.viewKind == DiagramKind::Tree) nodes = &model.tree.nodes;
    if (node.kind == DrawNodeRef::DECL && model.viewKind == DiagramKind::Declaration && node.region >= 0 &&
        node.region < DRAW_REGIONS)
        nodes = &model.regions[node.region].nodes;
    if (!nodes) return false;
    for (const DrawNode &n : *nodes)
        if (n.coreNumber == node.number) return set(n.left, n.top, n.right, n.bottom);
    return false;
}

// The old selection is cleared before the lookup, so a reference that is not found returns false
// without restoring it.
bool drawSelectNode(DrawingModel &model, const DrawNodeRef &node)
{
    if (!diagramKindRow(model.viewKind).drawn) return false;
    model.clearSelection();
    if (node.kind == DrawNodeRef::MAIN) {
        model.mainSelected = true;
        return true;
    }
    DrawingRegion *region = nullptr;
    if (node.kind == DrawNodeRef::TREE && model.viewKind == DiagramKind::Tree) region = &model.tree;
    if (node.kind == DrawNodeRef::DECL && model.viewKind == DiagramKind::Declaration && node.region >= 0 &&
        node.region < DRAW_REGIONS)
        region = &model.regions[node.region];
    if (!region) return false;
    for (size_t i = 0; i < region->nodes.size(); i++)
        if (region->nodes[i].coreNumber == node.number) {
            region->selected = static_cast<int>(i);
            return true;
        }
    return false;
}

// The order of preference is the current selection, then the kept reference if the new layout
// still holds it, then the node nearest (x, y).
DrawNodeRef drawScaleAnchor(const DrawingModel &model, const DrawNodeRef &kept, int x, int y)
{
    DrawNodeRef selected = drawSelectedNode(model);
    if (selected.kind != DrawNodeRef::NONE) return selected;
    int l = 0, t = 0, r = 0, b = 0;
    if (kept.kind != DrawNodeRef::NONE && drawNodeBox(model, kept, &l, &t, &r, &b)) return kept;
    return drawNodeNearest(model, x, y);
}

// Only these three undrawn kinds get a named title; every other kind gets the "unknown type" text.
std::string drawNoDrawingTitle(DiagramKind viewKind)
{
    switch (viewKind) {
    case DiagramKind::List: return "No Drawing available for VIEW_KIND_LIST";
    case DiagramKind::Alias: return "No Drawing available for VIEW_KIND_ALIAS";
    case DiagramKind::System: return "No Drawing available for VIEW_KIND_SYSTEM";
    default: return "No Drawing available for unknown type";
    }
}

// Keeps what follows the last '/' or '\': "dir/x.c" gives "x.c". A path with no separator loses a
// two-character drive prefix: "C:a.c" gives "a.c".
std::string drawBaseName(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) return path.substr(slash + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(2);
    return path;
}

// Hit tests.

int DrawingRegion::hitNode(int x, int y) const
{
    // The first node in list order that holds the point wins, so an earlier node shadows any later
    // node that overlaps it.
    for (size_t i = 0; i < nodes.size(); i++)
        if (inside(x, y, nodes[i].left, nodes[i].top, nodes[i].right, nodes[i].bottom)) return static_cast<int>(i);
    return -1;
}

bool DrawingRegion::selectNode(int x, int y)
{
    // A miss sets selected to -1, so a click on empty space deselects.
    selected = hitNode(x, y);
    return selected >= 0;
}

bool DrawingRegion::clearSelection()
{
    // Reports whether anything changed, so the caller knows whether to repaint.
    if (selected == -1) return false;
    selected = -1;
    return true;
}

// Tests the entity column only, from entityLeft to entityRight within the row's top and bottom.
int DrawingRegion::hitLineEntity(int x, int y) const
{
    for (size_t i = 0; i < lines.size(); i++) {
        const DrawTextLine &l = lines[i];
        if (inside(x, y, l.entityLeft, l.top, l.entityRight, l.bottom)) return static_cast<int>(i);
    }
    return -1;
}

int DrawingRegion::hitLineFile(int x, int y) const
{
    for (size_t i = 0; i < lines.size(); i++) {
        const DrawTextLine &l = lines[i];
        if (inside(x, y, l.fileLeft, l.top, l.fileRight, l.bottom)) return static_cast<int>(i);
    }
    return -1;
}

// Hits the gaps between the clickable columns: from fileRight to entityLeft, where "LINE:" is
// painted, or from x to fileLeft, where the kind and "FILE:" are painted.
int DrawingRegion::hitLineLabel(int x, int y) const
{
    for (size_t i = 0; i < lines.size(); i++) {
        const DrawTextLine &l = lines[i];
        if (!(l.top < y && y < l.bottom)) continue;
        if ((l.fileRight < x && x < l.entityLeft) || (l.x < x && x < l.fileLeft)) return static_cast<int>(i);
    }
    return -1;
}

bool DrawingRegion::selectLineEntity(int x, int y)
{
    selected = hitLineEntity(x, y);
    // A miss leaves selectedIsFile as it was; the flag only counts while selected is 0 or more.
    if (selected >= 0) selectedIsFile = false;
    return selected >= 0;
}

bool DrawingRegion::selectLineFile(int x, int y)
{
    selected = hitLineFile(x, y);
    // Here the file flag follows the hit and becomes false on a miss.
    selectedIsFile = selected >= 0;
    return selected >= 0;
}

bool DrawingModel::hitMainNode(int x, int y) const
{
    // Undrawn kinds have no main node, whatever the box fields hold.
    if (!diagramKindRow(viewKind).drawn) return false;
    return inside(x, y, mainLeft, mainTop, mainRight, mainBottom);
}

bool DrawingModel::selectMainNode(int x, int y)
{
    // A miss unselects the main node.
    mainSelected = hitMainNode(x, y);
    return mainSelected;
}

// Kinds with no clearing function report false and change nothing.
bool DrawingModel::clearSelection()
{
    const DiagramKindRow &row = diagramKindRow(viewKind);
    return row.clearSelection && row.clearSelection(*this);
}

// The main node of a drawn diagram unselected: true when it was selected.
static bool clearMainNode(DrawingModel &model)
{
    bool was = model.mainSelected;
    model.mainSelected = false;
    return was;
}

// On a hit of the main node both outputs are -1; when nothing is hit they are left untouched.
bool DrawingModel::hitDeclNode(int x, int y, int *region, int *node) const
{
    if (viewKind != DiagramKind::Declaration) return false;
    // Region 4 lies over the main node's right side; its nodes win over the main node.
    int found = regions[4].hitNode(x, y);
    if (found >= 0) {
        *region = 4;
        *node = found;
        return true;
    }
    if (hitMainNode(x, y)) {
        *region = -1;
        *node = -1;
        return true;
    }
    // Region 4 comes up again in this loop, but it has already missed above.
    for (int r = 0; r < DRAW_REGIONS; r++) {
        found = regions[r].hitNode(x, y);
        if (found >= 0) {
            *region = r;
            *node = found;
            return true;
        }
    }
    return false;
}

// Copying.

void drawTextLayout(DrawingRegion &region, int w, int h, const DrawTextWidth &measure)
{
    // introLines is the intro's newline count plus 2: one newline, as in "a\nb", gives 3, that is,
    // two intro rows and one blank row before the first line.
    region.introLines = static_cast<int>(std::count(region.intro.begin(), region.intro.end(), '\n')) + 2;
    // widest is the longest run of characters that ends at a newline; the count restarts at 1
    // after each newline. Example: "abc\nde\n" gives 3.
    int widest = 0, counter = 0;
    for (char c : region.intro) {
        if (c == '\n') {
            widest = std::max(widest, counter);
            counter = 1;
        } else {
            counter++;
        }
    }
    // The intro takes its widest line plus 10 characters of margin.
    int introWidth = (widest + 10) * w;
    int kindWidth = 0, fileWidth = 0, entityWidth = 0;
    // The largest line number sets how many digits the LINE column needs.
    unsigned long largest = 0;
    for (DrawTextLine &l : region.lines) {
        kindWidth = std::max(kindWidth, measure(l.kind));
        fileWidth = std::max(fileWidth, measure(l.base));
        entityWidth = std::max(entityWidth, measure(l.entity));
        largest = std::max(largest, l.line);
    }
    int digits = 1;
    // Example: a largest line of 1234 gives 4 digits.
    for (unsigned long v = largest; v >= 10; v /= 10) digits++;
    region.width = introWidth;
    for (size_t i = 0; i < region.lines.size(); i++) {
        DrawTextLine &l = region.lines[i];
        l.x = 10 * w;
        l.y = static_cast<int>(i) * h + region.introLines * h;
        l.top = l.y;
        l.bottom = l.y + h;
        // The gap of 10 characters holds the "FILE:" label, which drawingPaintText paints 7
        // characters left of fileLeft.
        l.fileLeft = l.x + kindWidth + 10 * w;
        l.fileRight = l.fileLeft + fileWidth + 3 * w;
        // After the file name come 12 characters plus one per digit for "LINE: " and the padded
        // number.
        l.entityLeft = l.fileRight + w * (digits + 12);
        l.entityRight = l.entityLeft + entityWidth;
        region.width = std::max(region.width, l.entityRight + 10 * w);
    }
}

// Resets the region and then refills it from the core's getters for region r.
static void copyDeclRegion(DrawingModel &model, int r)
{
    DrawingRegion &region = model.regions[r];
    region = DrawingRegion();
    get_DeclRegionPos(r, &region.regionX, &region.regionY);
    int xs[4] = {0, 0, 0, 0}, ys[4] = {0, 0, 0, 0};
    // The count is clamped to 0..4 because the connector arrays hold four points.
    region.connectorCount = std::clamp(get_DeclRegionArrow(r, xs, ys), 0, 4);
    for (int i = 0; i < 4; i++) {
        region.connectorX[i] = xs[i];
        region.connectorY[i] = ys[i];
    }
    region.arrows = get_DeclRegionArrows(r);
    region.arrowMode = get_DeclRegionArrowMode(r);
    get_DeclRegionArrowPoint(r, &region.arrowX, &region.arrowY);
    int count = get_DeclRegionNodeCount(r);
    // The core numbers nodes from 1; the first failing getter ends the loop, so any later nodes
    // are dropped.
    for (int m = 1; m <= count; m++) {
        DrawNode node;
        const char *name = nullptr;
        int isDouble = 0, slash = 0;
        if (!get_DeclRegionNode(r, m, &node.x1, &node.y1, &node.x2, &node.y2, &node.textX, &node.textY, &node.shape,
                                &name, &isDouble, &slash, &node.style))
            break;
        node.name = name ? name : "";
        node.isDouble = isDouble != 0;
        node.slash = slash != 0;
        // The core number is kept so that references and popups (coreNumber - 1) can reach the
        // node again.
        node.coreNumber = m;
        // Regions 0 to 4 are placed by their own offset. Odd regions above 4 are placed from the
        // main node's top-left corner; even regions above 4 start at the main node's right edge
        // and use only regionY. Example: mainLeft 100, mainTop 50, mainRight 300, regionX 10,
        // regionY 20, x1 5: an odd region gets left 115 and top 75, an even one left 305.
        if (r <= 4) {
            node.left = region.regionX + node.x1;
            node.top = region.regionY + node.y1;
        } else if (r % 2 == 1) {
            node.left = model.mainLeft + region.regionX + node.x1;
            node.top = model.mainTop + region.regionY + node.y1;
        } else {
            node.left = model.mainRight + node.x1;
            node.top = model.mainTop + region.regionY + node.y1;
        }
        // The box keeps the core's width and height.
        node.right = node.left + (node.x2 - node.x1);
        node.bottom = node.top + (node.y2 - node.y1);
        region.nodes.push_back(std::move(node));
    }
    char *title = nullptr;
    int tx = 0, ty = 0;
    // A title is kept only when the region is visible and a title came back; the buffer is freed
    // in every case.
    if (RegionIsVisible(r, &title, &tx, &ty) && title) {
        region.hasTitle = true;
        region.title = title;
        region.titleX = tx;
        region.titleY = ty;
    }
    memFree(title, "drawmodel");
}

// The core's node numbers run from 1 to total and may include numbers whose getter fails; those
// are skipped rather than ending the loop, and copying stops once the wanted count has been
// collected.
static void copyTree(DrawingModel &model)
{
    DrawingRegion &region = model.tree;
    region = DrawingRegion();
    region.arrowDir = get_TreeArrowDir();
    size_t wanted = static_cast<size_t>(std::max(0, get_TreeNodeCount()));
    int total = get_TreeNodeTotal();
    for (int n = 1; n <= total && region.nodes.size() < wanted; n++) {
        DrawNode node;
        const char *name = nullptr;
        int isDouble = 0, slash = 0;
        if (!get_TreeNode(n, &node.x1, &node.y1, &node.x2, &node.y2, &node.textX, &node.textY, &node.shape, &name,
                          &isDouble, &slash, &node.style))
            continue;
        node.name = name ? name : "";
        node.isDouble = isDouble != 0;
        node.slash = slash != 0;
        node.coreNumber = n;
        node.left = node.x1;
        node.top = node.y1;
        node.right = node.x2;
        node.bottom = node.y2;
        int parameters = get_TreeNodeParameterCount(n);
        for (int m = 1; m <= parameters; m++) {
            DrawParameter p;
            char *text = nullptr;
            // The parameter text is freed on each pass, whether or not the getter succeeded.
            if (GetParameter(n, m, &p.x, &p.y, &text)) {
                p.text = text ? text : "";
                node.parameters.push_back(std::move(p));
            }
            memFree(text, "drawmodel");
        }
        region.nodes.push_back(std::move(node));
    }
    size_t edges = static_cast<size_t>(std::max(0, get_TreeEdgeCount()));
    int edgeTotal = get_TreeEdgeTotal();
    for (int e = 1; e <= edgeTotal && region.edges.size() < edges; e++) {
        // Only the returned count is used here, so the point outputs are passed as null; a
        // negative count skips the edge.
        int count = get_TreeEdge(e, nullptr, nullptr);
        if (count < 0) continue;
        DrawEdge edge;
        // A four-point edge is marked for an arrowhead, which the painter draws only when the edge
        // has exactly four points.
        edge.arrowHead = count == 4;
        std::vector<TreePoint> route;
        get_TreeEdgeRoute(e, &route);
        for (const TreePoint &q : route) edge.points.push_back({q.x, q.y});
        region.edges.push_back(std::move(edge));
    }
}

// The main node's name, its place given from the node's top-left corner.
static void copyMainName(DrawingModel &model, int x, int y, char *name)
{
    // Takes ownership of name and frees it; the name's place is stored in drawing coordinates.
    model.mainName = take(name);
    model.mainNameX = x + model.mainLeft;
    model.mainNameY = y + model.mainTop;
}

static void copyDecl(DrawingModel &model, const DrawTextWidth &)
{
    int *p = model.shapeParams, x = 0, y = 0;
    char *name = nullptr;
    // The lambda turns the getter's out-parameter into a return value, so take() frees the buffer.
    model.title = take([] { char *t = nullptr; get_DeclDrawingTitle(&t); return t; }());
    // The main box is read before the name and the regions, because copyMainName and the regions
    // above 4 are placed from it.
    get_DeclMainNodeX(&model.mainLeft, &model.mainRight);
    get_DeclMainNodeY(&model.mainTop, &model.mainBottom);
    GetDeclname(&x, &y, &name);
    copyMainName(model, x, y, name);
    // The six shape parameters fill shapeParams[0..5], which Painter::node and drawingPaintRegion
    // read through the SHAPE_PARAM_* indices.
    get_DeclDrawingShapeParams(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
    get_DeclDrawingSize(&model.width, &model.height);
    for (int r = 0; r < DRAW_REGIONS; r++) copyDeclRegion(model, r);
}

static void copyTreeDrawing(DrawingModel &model, const DrawTextWidth &)
{
    int *p = model.shapeParams, x = 0, y = 0;
    char *name = nullptr;
    model.title = take([] { char *t = nullptr; get_TreelDrawingTitle(&t); return t; }());
    // The root box is read before the name, which is placed from its top-left corner.
    get_TreeRootNodeRect(&model.mainLeft, &model.mainTop, &model.mainRight, &model.mainBottom);
    GetTreename(&x, &y, &name);
    copyMainName(model, x, y, name);
    get_TreeDrawingShapeParams(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
    get_TreeDrawingSize(&model.width, &model.height);
    copyTree(model);
}

static void copyText(DrawingModel &model, const DrawTextWidth &measure)
{
    // A negative count from the core is clamped to 0.
    long count = std::max(0L, get_TextDrawingLineCount());
    model.title = take([] { char *t = nullptr; get_TextDrawingTitle(&t); return t; }());
    model.text.intro = take([] { char *t = nullptr; get_TextDrawingIntro(&t); return t; }());
    for (long n = 1; n <= count; n++) {
        DrawTextLine l;
        const char *group = nullptr, *file = nullptr, *shortName = nullptr, *text = nullptr;
        // The first failing line ends the copy.
        if (!get_TextDrawingLine(n, &l.line, &group, &file, &shortName, &text)) break;
        l.kind = group ? group : "";
        l.path = file ? file : "";
        l.base = drawBaseName(l.path);
        // The entity column falls back to the full text when the line has no short name.
        l.entity = shortName ? shortName : (text ? text : "");
        l.text = text ? text : "";
        model.text.lines.push_back(std::move(l));
    }
    // The layout uses charWidth and charHeight, which drawingCopy stores before it calls the
    // kind's copy function.
    drawTextLayout(model.text, model.charWidth, model.charHeight, measure);
    // Example: 10 lines, introLines 3 and charHeight 16 give a height of 208.
    model.height = model.charHeight * (static_cast<int>(model.text.lines.size()) + model.text.introLines);
    model.width = model.text.width;
    // The current line starts at the first line's source line number, or 0 when there are no
    // lines.
    model.currentLine = model.text.lines.empty() ? 0 : model.text.lines[0].line;
}

void drawingCopy(DiagramKind viewKind, DrawingModel &model, int charWidth, int charHeight, const DrawTextWidth &measure)
{
    // The whole model is reset, so selections and list indices do not survive a copy; a node is
    // carried across through a DrawNodeRef and found again with drawNodeBox or drawSelectNode.
    model = DrawingModel();
    model.viewKind = viewKind;
    model.charWidth = charWidth;
    model.charHeight = charHeight;
    const DiagramKindRow &row = diagramKindRow(viewKind);
    if (row.copy) row.copy(model, measure);
    else model.title = drawNoDrawingTitle(viewKind);
}

// Painting.

// The painter of one model; a type of this file alone.
namespace {

// Holds references for the span of one paint call; at() turns drawing coordinates into window
// coordinates by subtracting the scroll position.
struct Painter {
    DrawingModel &model;
    DrawSurface &s;
    const DrawView &v;
    DrawPoint at(int x, int y) const { return {x - v.scrollX, y - v.scrollY}; }
    bool polylineShows(DrawPoint p, DrawPoint q) const
    {
        // Given the two corners of a line's bounding box, this is false only when the whole box
        // lies off one side of the window. Example: with a width of 500, x values of -30 and -5
        // are both left of 0, so the line is skipped.
        return (p.x >= 0 || q.x >= 0) && (p.x <= v.width || q.x <= v.width) && (p.y >= 0 || q.y >= 0) &&
               (p.y <= v.height || q.y <= v.height);
    }
    void textLines(const std::string &text, int x, int y)
    {
        // Each line is drawn one charHeight below the one before.
        int k = 0;
        for (const std::string &line : splitLines(text)) s.text(line, x, y + k++ * model.charHeight);
    }
    void triangle(DrawPoint tip, DrawPoint a, DrawPoint b) { s.polygon({tip, a, b}); }
    void node(const DrawNode &n, bool selected);
};

void Painter::node(const DrawNode &n, bool selected)
{
    const int *sp = model.shapeParams;
    int D = sp[SHAPE_PARAM_DOUBLE], Hx = sp[SHAPE_PARAM_HEX], O = sp[SHAPE_PARAM_OCT], P = sp[SHAPE_PARAM_PARA];
    // The box in window coordinates; all shapes below are drawn from these values.
    int l = n.left - v.scrollX, t = n.top - v.scrollY, r = n.right - v.scrollX, b = n.bottom - v.scrollY;
    int w = r - l, h = b - t;
    // Styles 1 to 3 choose a pen; any other style keeps the pen already in force.
    switch (n.style) {
    case 3: s.setPen(PEN_NAVY); break;
    case 1: s.setPen(PEN_NAVY_DASH); break;
    case 2: s.setPen(PEN_NAVY_DOT); break;
    default: break;  // keeps the pen in force
    }
    switch (n.shape) {
    case 1:
    // Shapes 1 and 2 are six-point outlines with the side points Hx in from the corners; shape 2
    // first fills the whole box navy and then sets the white brush back.
    case 2: {
        if (n.shape == 2) {
            s.setBrush(BRUSH_NAVY);
            s.rectangle(l, t, w, h);
            s.setBrush(BRUSH_WHITE);
        }
        int mid = (t + b) / 2;
        std::vector<DrawPoint> pts = {{l, mid}, {l + Hx, t}, {l + w - Hx, t}, {r, mid}, {l + w - Hx, b}, {l + Hx, b}};
        s.polygon(pts);
        if (n.isDouble) {
            // For a double outline each vertex moves D inward: the left point moves right, the
            // top-left moves right and down, and so on around the shape.
            static const int dx[6] = {1, 1, -1, -1, -1, 1}, dy[6] = {0, 1, 1, 0, -1, -1};
            for (int i = 0; i < 6; i++) pts[i] = {pts[i].x + dx[i] * D, pts[i].y + dy[i] * D};
            s.polygon(pts);
        }
        break;
    }
    case 5:
        // The corner radius is a quarter of the height.
        s.roundedRectangle(l, t, w, h, h / 4.0);
        if (n.isDouble) s.roundedRectangle(l + D, t + D, w - 2 * D, h - 2 * D, (h - 2 * D) / 4.0);
        break;
    case 6: {
        // A four-point outline slanted by P: the top is shifted right and the bottom left.
        std::vector<DrawPoint> pts = {{l + P, t}, {r + P, t}, {r - P, b}, {l - P, b}};
        s.polygon(pts);
        if (n.isDouble) {
            // The inner slant is scaled by (h - 2D) / h; a height of 0 gives no slant, which
            // avoids a division by zero.
            int sh = h != 0 ? P * (h - 2 * D) / h : 0;
            std::vector<DrawPoint> in = {{pts[0].x + sh, pts[0].y + P},
                                         {pts[1].x + sh - 2 * P, pts[1].y + P},
                                         {pts[2].x - sh, pts[2].y - P},
                                         {pts[3].x + 2 * P - sh, pts[3].y - P}};
            s.polygon(in);
        }
        break;
    }
    case 3:
    // Shapes 3 and 4 are eight-point outlines with corners cut by O; shape 4 first fills the box
    // navy.
    case 4: {
        if (n.shape == 4) {
            s.setBrush(BRUSH_NAVY);
            s.rectangle(l, t, w, h);
            s.setBrush(BRUSH_WHITE);
        }
        std::vector<DrawPoint> pts = {{l + O, t}, {r - O, t}, {r, t + O}, {r, b - O}, {r - O, b}, {l + O, b}, {l, b - O}, {l, t + O}};
        s.polygon(pts);
        if (n.isDouble) {
            static const int dx[8] = {0, 0, -1, -1, 0, 0, 1, 1}, dy[8] = {1, 1, 0, 0, -1, -1, 0, 0};
            for (int i = 0; i < 8; i++) pts[i] = {pts[i].x + dx[i] * D, pts[i].y + dy[i] * D};
            s.polygon(pts);
        }
        break;
    }
    case 7:
        s.rectangle(l, t, w, h);
        if (n.isDouble) s.rectangle(l + D, t + D, w - 2 * D, h - 2 * D);
        break;
    default: break;
    }
    // A selected node's name is magenta; the colour goes back to black afterwards.
    s.setTextColour(selected ? COLOUR_MAGENTA : COLOUR_BLACK);
    textLines(n.name, l + n.textX, t + n.textY);
    s.setTextColour(COLOUR_BLACK);
    // The slash runs from bottom-left to top-right and is drawn after the name, so it crosses the
    // text.
    if (n.slash) {
        s.setPen(PEN_NAVY);
        s.line(l, b, r, t);
    }
}

}  // namespace

// A negative regionNumber paints the tree region with its edges and parameter texts; a value of 0
// or more paints one declaration region with its branch lines, arrows, title and connector.
void drawingPaintRegion(DrawingModel &model, DrawingRegion &region, int regionNumber, DrawSurface &s,
                        const DrawView &v)
{
    Painter p{model, s, v};
    // The arrowhead sizes come from the drawing's shape parameters.
    const int arrowLength = model.shapeParams[SHAPE_PARAM_ARROW_LENGTH];
    const int arrowWidth = model.shapeParams[SHAPE_PARAM_ARROW_WIDTH];
    if (regionNumber < 0) {
        s.setPen(PEN_FIREBRICK);
        for (const DrawEdge &edge : region.edges) {
            if (edge.points.empty()) continue;
            // An edge is drawn whole, as laid out, when any of it may show: moving points
            // to the window's edge would tilt its lines.
            std::vector<DrawPoint> pts;
            // low and high collect the bounding box of the edge, for the test against the window.
            DrawPoint low{0, 0}, high{0, 0};
            for (const DrawPoint &q : edge.points) {
                DrawPoint d = p.at(q.x, q.y);
                if (pts.empty()) low = high = d;
                low = {std::min(low.x, d.x), std::min(low.y, d.y)};
                high = {std::max(high.x, d.x), std::max(high.y, d.y)};
                pts.push_back(d);
            }
            // A print paints everything, whatever the window shows.
            if (!(v.printing || p.polylineShows(low, high))) continue;
            s.lines(pts);
            if (edge.arrowHead && edge.points.size() == 4) {
                s.setBrush(BRUSH_FIREBRICK);
                // arrowDir 3 puts the tip at the last point with its base above it, so it points
                // down; otherwise the tip is at the first point with its base below, pointing up.
                if (region.arrowDir == 3) {
                    DrawPoint tip = p.at(edge.points[3].x, edge.points[3].y);
                    p.triangle(tip, {tip.x - arrowWidth, tip.y - arrowLength}, {tip.x + arrowWidth, tip.y - arrowLength});
                } else {
                    DrawPoint tip = p.at(edge.points[0].x, edge.points[0].y);
                    p.triangle(tip, {tip.x - arrowWidth, tip.y + arrowLength}, {tip.x + arrowWidth, tip.y + arrowLength});
                }
                s.setBrush(BRUSH_WHITE);
            }
        }
        // The nodes are drawn with the navy pen.
        s.setPen(PEN_NAVY);
    }
    // Holds the centre y of the region's first node once branch lines are drawn; the connector
    // below may be moved to it.
    int firstBranchY = 0;
    for (size_t i = 0; i < region.nodes.size(); i++) {
        const DrawNode &n = region.nodes[i];
        // A node is skipped unless its box overlaps the window.
        bool visible = v.printing || (n.left - v.scrollX < v.width && n.right - v.scrollX > 0 &&
                                      n.top - v.scrollY < v.height && n.bottom - v.scrollY > 0);
        if (visible) {
            p.node(n, static_cast<int>(i) == region.selected);
            if (regionNumber < 0)
                for (const DrawParameter &param : n.parameters)
                    p.textLines(param.text, n.left + param.x - v.scrollX, n.top + param.y - v.scrollY);
        }
        // Everything after this applies only to declaration regions.
        if (regionNumber < 0) continue;
        int cy = (n.top + n.bottom) / 2;
        s.setPen(PEN_FIREBRICK);
        int *cx = region.connectorX;
        // Each node gets a branch line from connector x[2] to x[3] at its centre row, for regions
        // below 5 whose arrows value is 2.
        if (region.arrows == 2 && regionNumber < 5) {
            DrawPoint a = p.at(cx[2], cy), b = p.at(cx[3], cy);
            if (v.printing || p.polylineShows(a, b)) s.line(a.x, a.y, b.x, b.y);
            if (i == 0) firstBranchY = cy;
        }
        // The branch's direction, from connector point 2 to point 3.
        bool leftward = cx[3] - cx[2] < 0;
        if (region.arrows == 2 && region.arrowX == 0 && region.arrowY == 0 &&
            (region.arrowMode == 2 || region.arrowMode == 4)) {
            // The base sits arrowLength back from the branch end. Example: cx[2] = 200, cx[3] =
            // 100, length 8: the branch is leftward, the base is at 108 and the tip at 100 points
            // left.
            int baseX = leftward ? cx[3] + arrowLength : cx[3] - arrowLength;
            DrawPoint tip = p.at(cx[3], cy), a = p.at(baseX, cy + arrowWidth), b = p.at(baseX, cy - arrowWidth);
            if (v.printing || p.polylineShows(tip, b)) {
                s.setBrush(BRUSH_FIREBRICK);
                p.triangle(tip, a, b);
                s.setBrush(BRUSH_WHITE);
            }
        }
        // With an explicit arrow point the base lies on the far side. Example: a leftward branch,
        // arrowX 100 and length 8 put the base at 92, so the tip points right.
        if (region.arrowX != 0 || region.arrowY != 0) {
            int baseX = leftward ? region.arrowX - arrowLength : region.arrowX + arrowLength;
            DrawPoint tip = p.at(region.arrowX, region.arrowY), a = p.at(baseX, region.arrowY + arrowWidth),
                      b = p.at(baseX, region.arrowY - arrowWidth);
            if (v.printing || p.polylineShows(tip, b)) {
                s.setBrush(BRUSH_FIREBRICK);
                p.triangle(tip, a, b);
                s.setBrush(BRUSH_WHITE);
            }
        }
        if (region.hasTitle) {
            int tx = region.titleX - v.scrollX, ty = region.titleY - v.scrollY;
            // The title is culled with a 200-pixel margin across and must lie within the window's
            // height.
            if (v.printing || (tx + 200 >= 0 && tx - 200 <= v.width && ty >= 0 && ty <= v.height))
                p.textLines(region.title, tx, ty);
        }
        if (region.connectorCount > 0) {
            // This writes into the region's stored connector, so the moved points stay for later
            // nodes and later paints. Example: connectorY[3] = 40 and a node at cy = 60 move
            // points 2 and 3 to y = 60; a node at cy = 30 moves them to firstBranchY.
            if (region.connectorCount == 4 && regionNumber < 5 && region.arrows == 2) {
                // The last segment follows the branch lines: down to this node's when it lies
                // below the connector's end, else up to the first node's.
                if (cy > region.connectorY[3]) {
                    region.connectorX[2] = cx[2];
                    region.connectorY[2] = cy;
                    region.connectorX[3] = cx[3];
                    region.connectorY[3] = cy;
                } else if (cy < region.connectorY[3]) {
                    region.connectorY[2] = firstBranchY;
                    region.connectorY[3] = firstBranchY;
                }
            }
            std::vector<DrawPoint> pts;
            for (int k = 0; k < region.connectorCount; k++) pts.push_back(p.at(region.connectorX[k], region.connectorY[k]));
            // Culling looks at the connector's first and last points only.
            if (v.printing || p.polylineShows(pts.front(), pts.back())) s.lines(pts);
        }
    }
}

void drawingPaintText(DrawingModel &model, DrawSurface &s, const DrawView &v)
{
    DrawingRegion &region = model.text;
    int ch = model.charHeight;
    // The intro is painted firebrick, starting one charHeight in from the left and the top.
    s.setTextColour(COLOUR_FIREBRICK);
    std::vector<std::string> intro = splitLines(region.intro);
    for (size_t k = 0; k < intro.size(); k++)
        s.text(intro[k], ch - v.scrollX, ch + static_cast<int>(k) * ch - v.scrollY);
    s.setTextColour(COLOUR_BLACK);
    // This return keeps the divisions below from dividing by zero.
    if (ch <= 0) return;
    // Lines cut by the window's lower edge are drawn too.
    int visible = v.printing ? static_cast<int>(region.lines.size()) : v.height / ch + 2;
    // Example: ch 16, scrollY 320 and 3 intro rows give first = 20 - 3 = 17.
    int first = std::max(0, v.scrollY / ch - static_cast<int>(intro.size()));
    char number[32];
    for (int i = first; i < static_cast<int>(region.lines.size()) && i < first + visible; i++) {
        const DrawTextLine &l = region.lines[static_cast<size_t>(i)];
        int y = l.y - v.scrollY;
        // The marker line gets a small red triangle just left of its text; the pen and brush are
        // then set back.
        if (i == region.markerLine) {
            s.setPen(PEN_RED);
            s.setBrush(BRUSH_RED);
            s.polygon({{l.x - 10, y}, {l.x - 10, y + ch}, {l.x - 5, y + ch / 2}});
            s.setPen(PEN_NAVY);
            s.setBrush(BRUSH_WHITE);
        }
        bool sel = i == region.selected;
        s.setTextColour(COLOUR_FOREST_GREEN);
        s.text(l.kind, l.x, y);
        s.text("FILE:", l.fileLeft - 7 * model.charWidth, y);
        // The file name turns magenta only when this line is selected by its file.
        s.setTextColour(sel && region.selectedIsFile ? COLOUR_MAGENTA : COLOUR_BLUE);
        s.text(l.base, l.fileLeft, y);
        s.setTextColour(COLOUR_FOREST_GREEN);
        // "%-4lu" left-aligns the number in at least four characters.
        std::snprintf(number, sizeof number, "LINE: %-4lu", l.line);
        s.text(number, l.fileRight, y);
        s.setTextColour(sel && !region.selectedIsFile ? COLOUR_MAGENTA : COLOUR_BLUE);
        s.text(l.entity, l.entityLeft, y);
        s.setTextColour(COLOUR_BLACK);
    }
}

// The main node's name, over whatever the kind painted.
static void paintMainName(DrawingModel &model, DrawSurface &s, const DrawView &v)
{
    // Magenta when the main node is selected, firebrick otherwise.
    s.setTextColour(model.mainSelected ? COLOUR_MAGENTA : COLOUR_FIREBRICK);
    Painter{model, s, v}.textLines(model.mainName, model.mainNameX - v.scrollX, model.mainNameY - v.scrollY);
}

static void paintDecl(DrawingModel &model, DrawSurface &s, const DrawView &v)
{
    // The main box is drawn first, then every region over it, and the name last, on top.
    s.rectangle(model.mainLeft - v.scrollX, model.mainTop - v.scrollY, model.mainRight - model.mainLeft,
                model.mainBottom - model.mainTop);
    for (int r = 0; r < DRAW_REGIONS; r++) drawingPaintRegion(model, model.regions[r], r, s, v);
    paintMainName(model, s, v);
}

static void paintTree(DrawingModel &model, DrawSurface &s, const DrawView &v)
{
    drawingPaintRegion(model, model.tree, -1, s, v);
    paintMainName(model, s, v);
}

// Pen and brush are reset for each paint. None and NotApplicable draw fixed text at (10, 10); any
// other kind without a paint function draws nothing.
void drawingPaintAll(DrawingModel &model, DrawSurface &s, const DrawView &v)
{
    s.setPen(PEN_NAVY);
    s.setBrush(BRUSH_WHITE);
    const DiagramKindRow &row = diagramKindRow(model.viewKind);
    if (row.paint) {
        row.paint(model, s, v);
    } else if (model.viewKind == DiagramKind::None) {
        s.text("NO DRAWING", 10, 10);
    } else if (model.viewKind == DiagramKind::NotApplicable) {
        s.setTextColour(COLOUR_BLACK);
        s.text(v.notApplicableTitle, 10, 10);
    }
    s.setTextColour(COLOUR_BLACK);
}

// Hit tests that reach the core: popups of views and the history.

static bool popupDecl(const DrawingModel &model, int x, int y, ViewPopup *views)
{
    // Regions are tried from 0 upwards. The core's popups are numbered from 0, one less than the
    // coreNumber used by the getters, and a false result lets the next region try.
    for (int r = 0; r < DRAW_REGIONS; r++) {
        int i = model.regions[r].hitNode(x, y);
        if (i >= 0 && get_DeclRegionNodePopup(0, r, model.regions[r].nodes[static_cast<size_t>(i)].coreNumber - 1, views))
            return true;
    }
    // The main node is tried only when no region node gave a popup.
    return model.hitMainNode(x, y) && get_DeclMainNodePopup(0, views);
}

static bool popupTree(const DrawingModel &model, int x, int y, ViewPopup *views)
{
    int i = model.tree.hitNode(x, y);
    return i >= 0 && get_TreeNodePopup(0, model.tree.nodes[static_cast<size_t>(i)].coreNumber - 1, views);
}

static bool popupText(const DrawingModel &model, int x, int y, ViewPopup *views)
{
    // An entity hit fills the popup by line index; a file hit looks up the file's entity index,
    // where 0 or less means the file has none.
    int i = model.text.hitLineEntity(x, y);
    if (i >= 0) return get_TextDrawingLinePopup(0, i, views);
    if ((i = model.text.hitLineFile(x, y)) >= 0) {
        int k = get_FileEntityIndex(model.text.lines[static_cast<size_t>(i)].path.c_str());
        return k > 0 && mainiFileViewPopup(k, views);
    }
    return false;
}

static DrawSelection selectDecl(DrawingModel &model, int x, int y, ViewPopup *views)
{
    DrawSelection made;
    // selectNode runs on every region, so a miss clears that region's selection; views is freed
    // before each fill so the last hit's popup is kept.
    for (int r = 0; r < DRAW_REGIONS; r++)
        if (model.regions[r].selectNode(x, y)) {
            mainiPopupFree(views);
            get_DeclRegionNodePopup(0, r, model.regions[r].nodes[static_cast<size_t>(model.regions[r].selected)].coreNumber - 1,
                                    views);
            made.made = made.entry = true;
        }
    // A region hit unselects the main node; otherwise the main node is tested.
    if (made.made) {
        model.mainSelected = false;
    } else if (model.selectMainNode(x, y)) {
        get_DeclMainNodePopup(0, views);
        made.made = made.entry = true;
    }
    return made;
}

static DrawSelection selectTree(DrawingModel &model, int x, int y, ViewPopup *views)
{
    DrawSelection made;
    if (model.tree.selectNode(x, y)) {
        made.made = true;
        // entry reports whether the core gave a popup, while made records the selection alone.
        made.entry = get_TreeNodePopup(0, model.tree.nodes[static_cast<size_t>(model.tree.selected)].coreNumber - 1, views);
    }
    // Runs whatever happened above, so the main node's selection follows the click on its own.
    model.selectMainNode(x, y);
    return made;
}

static DrawSelection selectText(DrawingModel &model, int x, int y, ViewPopup *views)
{
    DrawSelection made;
    // A miss here sets selected to -1, so a click on neither column clears the selection.
    if (model.text.selectLineEntity(x, y)) {
        get_TextDrawingLinePopup(0, model.text.selected, views);
        made.made = made.entry = true;
    } else if (model.text.hitLineFile(x, y) >= 0) {
        // The hit was tested first, so this selection always succeeds and selected is a valid
        // index on the next line.
        model.text.selectLineFile(x, y);
        int k = get_FileEntityIndex(model.text.lines[static_cast<size_t>(model.text.selected)].path.c_str());
        made.made = made.entry = k > 0 && mainiFileViewPopup(k, views);
    }
    return made;
}

static bool treeNodeToHistory(const DrawingModel &model, int x, int y)
{
    int i = model.tree.hitNode(x, y);
    // The history call takes the zero-based core index, as the popups do.
    return i >= 0 && tree_diagNodeToHistory(model.tree.nodes[static_cast<size_t>(i)].coreNumber - 1);
}

// The kinds that draw.
static const DiagramKindRow diagramKindRows[] = {
    {DiagramKind::Declaration, false, true, copyDecl, paintDecl,
     [](DrawingModel &m) {
         // The main flag is cleared first, so the result also reports a main node that was
         // selected.
         bool cleared = clearMainNode(m);
         for (DrawingRegion &r : m.regions)
             if (r.clearSelection()) return true;
         return cleared;
     },
     popupDecl, selectDecl, nullptr, nullptr},
    {DiagramKind::Tree, false, true, copyTreeDrawing, paintTree,
     [](DrawingModel &m) {
         bool cleared = clearMainNode(m);
         // The tree's clearing is called before ||, so it always runs, and the result reports
         // either change.
         return m.tree.clearSelection() || cleared;
     },
     popupTree, selectTree, treeNodeToHistory, nullptr},
    {DiagramKind::Text, true, false, copyText, drawingPaintText, [](DrawingModel &m) { return m.text.clearSelection(); },
     popupText, selectText, nullptr, text_diagEntityToHistory},
};

const DiagramKindRow &diagramKindRow(DiagramKind kind)
{
    // Any kind not in the table gets this default row, whose empty functions make callers fall
    // back: no copy, no paint and no selection.
    static const DiagramKindRow none;
    for (const DiagramKindRow &row : diagramKindRows)
        if (row.kind == kind) return row;
    return none;
}

// Passes the enum value as the core's view number, the reverse of diagramKindOf.
const DiagKind *diagramKindCore(DiagramKind kind) { return diagKindFunctions(static_cast<int>(kind)); }

void drawingSetOption(DiagramKind kind, int n, OptionList **options)
{
    const DiagKind *core = diagramKindCore(kind);
    // Does nothing when the core has no function table for the kind or the table has no option
    // setter.
    if (core && core->setOption) core->setOption(n, options);
}
