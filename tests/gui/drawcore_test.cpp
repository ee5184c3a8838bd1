// The drawing windows' model without a display: copies of real diagrams of a fixture
// analysed by vlkc, measured with a fixed-width font; hit tests; recorded painting; the
// drawing history; the option and scale menus; window placement over made-up screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../browse/browsefixture.h"
#include "browse/decl.h"
#include "browse/diag.h"
#include "browse/draw.h"
#include "browse/maini.h"
#include "browse/tree.h"
#include "guicore/drawexport.h"
#include "guicore/drawhistory.h"
#include "guicore/drawmenus.h"
#include "guicore/drawmodel.h"
#include "gui/drawrecord.h"

namespace {

const int CW = 7, CH = 14;  // the fixed-width measure

void fixedMeasure(const char *line, int *width, int *height)
{
    *width = CW * static_cast<int>(std::strlen(line));
    *height = CH;
}
int fixedWidth(const std::string &text) { return CW * static_cast<int>(text.size()); }

const std::string &database()
{
    static bfx::TempDir dir;
    static std::string path;
    static bool made = false;
    if (!made) {
        made = true;
        if (std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc") &&
            bfx::runVlkc({"-q", "-db", dir.path("drawfix.vdb"), "drawfix.cpp"}, VLK_TEST_DATA) == 0)
            path = dir.path("drawfix.vdb");
    }
    return path;
}

class DrawCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        bfx::start();
        drawSetMeasure(fixedMeasure);
        if (database().empty()) GTEST_SKIP() << "vlkc is not built";
        const char *error = nullptr;
        ASSERT_EQ(OpentheDatabase(database().c_str(), &error), 1) << (error ? error : "");
    }
    void TearDown() override { mainiReset(); }

    // Opens the view for the entity; the kind, and the model copied from it.
    DiagramKind open(const char *view, const char *entity, DrawingModel &model)
    {
        if (!mainiHistoryAddByName(entity, nullptr, 0, 0, 0)) return DiagramKind::NotApplicable;
        DiagramKind kind = diagramKindOf(mainiOpenView(mainiViewFind(view), mainiHistoryCount(), 1, nullptr));
        drawingCopy(kind, model, CW, CH, fixedWidth);
        return kind;
    }
};

TEST_F(DrawCore, DeclarationCopyPlacesRegionsFromTheMainNode)
{
    DrawingModel m;
    ASSERT_EQ(open("Declaration", "Circle", m), DiagramKind::Declaration);
    EXPECT_FALSE(m.title.empty());
    EXPECT_GT(m.width, 0);
    EXPECT_LT(m.mainLeft, m.mainRight);
    int nodes = 0;
    for (int r = 0; r < DRAW_REGIONS; r++) {
        int rx = 0, ry = 0;
        get_DeclRegionPos(r, &rx, &ry);
        for (const DrawNode &n : m.regions[r].nodes) {
            nodes++;
            int left = r <= 4 ? rx + n.x1 : (r % 2 ? m.mainLeft + rx + n.x1 : m.mainRight + n.x1);
            int top = r <= 4 ? ry + n.y1 : m.mainTop + ry + n.y1;
            EXPECT_EQ(n.left, left) << r;
            EXPECT_EQ(n.top, top) << r;
            EXPECT_EQ(n.right - n.left, n.x2 - n.x1);
            // Strict hits: inside hits, the border misses.
            EXPECT_EQ(m.regions[r].hitNode(n.left, (n.top + n.bottom) / 2), -1);
            int inside = m.regions[r].hitNode(n.left + 1, n.top + 1);
            EXPECT_GE(inside, 0);
        }
    }
    EXPECT_GT(nodes, 2) << "bases, members and friends";
    EXPECT_TRUE(m.hitMainNode(m.mainLeft + 1, m.mainTop + 1));
    EXPECT_FALSE(m.hitMainNode(m.mainLeft, m.mainTop + 1));
}

TEST_F(DrawCore, TreeCopyKeepsCoreNumbersAndPaintsHeads)
{
    DrawingModel m;
    ASSERT_EQ(open("Invocation", "top", m), DiagramKind::Tree);
    ASSERT_EQ(static_cast<int>(m.tree.nodes.size()), get_TreeNodeCount());
    EXPECT_EQ(static_cast<int>(m.tree.edges.size()), get_TreeEdgeCount());
    for (const DrawNode &n : m.tree.nodes) {
        int x1, y1, x2, y2, tx, ty, shape, dbl, slash, style;
        const char *name = nullptr;
        ASSERT_TRUE(get_TreeNode(n.coreNumber, &x1, &y1, &x2, &y2, &tx, &ty, &shape, &name, &dbl, &slash, &style));
        EXPECT_EQ(n.name, name);
    }
    RecordingSurface s;
    DrawView v;
    v.width = 2000;
    v.height = 2000;
    drawingPaintAll(m, s, v);
    size_t fourPoint = 0;
    for (const DrawEdge &e : m.tree.edges) fourPoint += e.arrowHead && e.points.size() == 4;
    size_t heads = 0;
    for (const auto *c : s.of("polygon")) heads += c->brush == BRUSH_FIREBRICK;
    EXPECT_EQ(heads, fourPoint);
    EXPECT_NE(s.textCall("top"), nullptr);
}

TEST_F(DrawCore, TextDrawingLayout)
{
    DrawingModel m;
    ASSERT_EQ(open("Calls", "top", m), DiagramKind::Text);
    ASSERT_FALSE(m.text.lines.empty());
    const DrawTextLine &l = m.text.lines[0];
    EXPECT_EQ(l.x, 10 * CW);
    EXPECT_EQ(l.y, m.text.introLines * CH);
    EXPECT_EQ(m.currentLine, l.line);
    EXPECT_EQ(m.height, CH * (static_cast<int>(m.text.lines.size()) + m.text.introLines));
    RecordingSurface s;
    DrawView v;
    v.width = 1000;
    v.height = 1000;
    drawingPaintAll(m, s, v);
    char label[32];
    std::snprintf(label, sizeof label, "LINE: %-4lu", l.line);
    const auto *c = s.textCall(label);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->colour, COLOUR_FOREST_GREEN);
    EXPECT_EQ(c->points[0].x, l.fileRight);
}

TEST(DrawText, LayoutEdgeCases)
{
    struct Case {
        const char *intro;
        unsigned long line;
        int introLines, introWidthChars, digits;
    } cases[] = {
        {"", 7, 2, 10, 1},
        {"ab\ncdef\n", 12345, 4, 14, 5},
        {"ab\ncdefghijklmnop", 3, 3, 12, 1},  // the unterminated last line is not measured
    };
    for (const Case &c : cases) {
        DrawingRegion r;
        r.intro = c.intro;
        DrawTextLine l;
        l.kind = "Call";
        l.base = "a.c";
        l.entity = "e";
        l.line = c.line;
        r.lines.push_back(l);
        drawTextLayout(r, CW, CH, fixedWidth);
        EXPECT_EQ(r.introLines, c.introLines) << c.intro;
        EXPECT_EQ(r.lines[0].y, c.introLines * CH);
        EXPECT_EQ(r.lines[0].entityLeft - r.lines[0].fileRight, CW * (c.digits + 12)) << c.intro;
        EXPECT_EQ(std::max((c.introWidthChars) * CW, r.lines[0].entityRight + 10 * CW), r.width) << c.intro;
    }
}

TEST(DrawText, BaseNames)
{
    EXPECT_EQ(drawBaseName("/a/b/c.cpp"), "c.cpp");
    EXPECT_EQ(drawBaseName("a\\b.h"), "b.h");
    EXPECT_EQ(drawBaseName("C:x.c"), "x.c");
    EXPECT_EQ(drawBaseName("plain"), "plain");
}

TEST(DrawText, HitAreas)
{
    DrawingRegion r;
    DrawTextLine l;
    l.kind = "Call";
    l.base = "a.c";
    l.entity = "main";
    l.line = 3;
    r.lines.push_back(l);
    drawTextLayout(r, CW, CH, fixedWidth);
    const DrawTextLine &t = r.lines[0];
    int y = t.top + 1;
    EXPECT_EQ(r.hitLineLabel(t.x + 1, y), 0);          // kind text
    EXPECT_EQ(r.hitLineLabel(t.fileRight + 1, y), 0);  // line number
    EXPECT_EQ(r.hitLineLabel(t.fileLeft + 1, y), -1);  // the file name does not jump
    EXPECT_EQ(r.hitLineLabel(t.x + 1, t.top), -1);     // on the border
    EXPECT_TRUE(r.selectLineFile(t.fileLeft + 1, y));
    EXPECT_TRUE(r.selectedIsFile);
    EXPECT_TRUE(r.selectLineEntity(t.entityLeft + 1, y));
    EXPECT_FALSE(r.selectedIsFile);
    EXPECT_FALSE(r.selectLineEntity(t.entityRight, y));
    EXPECT_EQ(r.selected, -1);
}

// A kind draws when its row of browse/viewkinds.def says so, and then both its core
// functions and its window row are there, the row of the sort the table names: a kind left
// out of either place opens diagrams the window cannot show, or a row nothing fills.
TEST_F(DrawCore, EveryKindTheTableDrawsHasItsCoreAndWindowRow)
{
    // Every view kind the browsing services number, under its own number, and the window's own.
    std::vector<DiagramKind> kinds;
    for (int k = 0; k < VIEW_KIND_END; k++) {
        kinds.push_back(diagramKindOf(k));
        EXPECT_EQ(static_cast<int>(kinds.back()), k);
    }
    kinds.push_back(DiagramKind::NotApplicable);
    for (DiagramKind kind : kinds) {
        int k = static_cast<int>(kind);
        const ViewDrawing drawing = viewKindDrawing(k);
        const DiagKind *core = diagramKindCore(kind);
        const DiagramKindRow &row = diagramKindRow(kind);
        EXPECT_EQ(core != nullptr, drawing != VIEW_DRAWS_NONE) << k;
        EXPECT_EQ(row.copy != nullptr, drawing != VIEW_DRAWS_NONE) << k;
        EXPECT_EQ(row.drawn, drawing == VIEW_DRAWS_BOXES) << k;
        EXPECT_EQ(row.text, drawing == VIEW_DRAWS_LINES) << k;
        if (drawing == VIEW_DRAWS_NONE) continue;
        EXPECT_EQ(row.kind, kind);
        EXPECT_TRUE(row.paint && row.clearSelection && row.popupAt && row.selectAt) << k;
        EXPECT_TRUE(core && core->listCount && core->select && core->close) << k;
        // The option menu comes whole or not at all.
        EXPECT_TRUE(!core || (core->options != nullptr) == (core->setOption != nullptr)) << k;
    }
}

TEST(DrawModel, NoDrawingTitles)
{
    struct Case {
        DiagramKind kind;
        const char *title;
    } cases[] = {{DiagramKind::None, "No Drawing available for unknown type"}, {DiagramKind::Class, "No Drawing available for unknown type"}, {DiagramKind::Alias, "No Drawing available for VIEW_KIND_ALIAS"}, {DiagramKind::List, "No Drawing available for VIEW_KIND_LIST"}, {DiagramKind::System, "No Drawing available for VIEW_KIND_SYSTEM"}};
    for (const Case &c : cases) {
        DrawingModel m;
        drawingCopy(c.kind, m, CW, CH, fixedWidth);
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.width, 0);
        RecordingSurface s;
        drawingPaintAll(m, s, DrawView{});
        EXPECT_EQ(s.textCall("NO DRAWING") != nullptr, c.kind == DiagramKind::None) << static_cast<int>(c.kind);
    }
}

DrawNode box(int l, int t, int r, int b, int shape = 7, int style = 3)
{
    DrawNode n;
    n.left = l;
    n.top = t;
    n.right = r;
    n.bottom = b;
    n.shape = shape;
    n.style = style;
    n.name = "n";
    return n;
}

TEST(DrawModel, HitPrecedence)
{
    DrawingModel m;
    m.viewKind = DiagramKind::Declaration;
    m.mainLeft = 100, m.mainRight = 200, m.mainTop = 100, m.mainBottom = 200;
    m.regions[4].nodes = {box(150, 150, 250, 180)};
    m.regions[1].nodes = {box(0, 0, 50, 50), box(10, 10, 60, 60)};
    int r = 0, n = 0;
    ASSERT_TRUE(m.hitDeclNode(160, 160, &r, &n));
    EXPECT_EQ(r, 4);  // region 4 beats the main node
    ASSERT_TRUE(m.hitDeclNode(120, 120, &r, &n));
    EXPECT_EQ(r, -1);
    ASSERT_TRUE(m.hitDeclNode(20, 20, &r, &n));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(n, 0);                                                 // the lower index wins
    EXPECT_FALSE(m.hitDeclNode(50, 5, &r, &n) && r == 1 && n == 0);  // border of node 0
    EXPECT_FALSE(m.hitDeclNode(300, 300, &r, &n));
}

TEST(DrawExportText, TextDrawingCopiesAsItsLines)
{
    DrawingModel m;
    m.viewKind = DiagramKind::Text;
    m.title = "Cross reference of Function die";
    m.text.intro = "die(const char *,...)";
    DrawTextLine a, b;
    a.kind = "Call", a.base = "main.c", a.line = 12, a.entity = "run";
    b.kind = "Define", b.base = "usage.c", b.line = 7, b.entity = "die";
    m.text.lines = {a, b};
    EXPECT_EQ(drawTextDrawingText(m), "Cross reference of Function die\n"
                                      "die(const char *,...)\n\n"
                                      "    Call  FILE: main.c   LINE: 12     run\n"
                                      "    Define  FILE: usage.c   LINE: 7      die\n");
}

TEST(DrawPaint, ShapesAndFallbacks)
{
    DrawingModel m;
    m.viewKind = DiagramKind::Tree;
    m.charHeight = CH;
    m.shapeParams[SHAPE_PARAM_DOUBLE] = 3;
    m.shapeParams[SHAPE_PARAM_HEX] = 5;
    m.shapeParams[SHAPE_PARAM_PARA] = 4;
    m.shapeParams[SHAPE_PARAM_ARROW_LENGTH] = 8;
    m.shapeParams[SHAPE_PARAM_ARROW_WIDTH] = 4;
    DrawNode para = box(10, 10, 110, 40, 6);
    para.isDouble = true;
    DrawNode hexrect = box(200, 10, 300, 40, 2);
    DrawNode fallback = box(400, 10, 500, 40, 7, 9);
    m.tree.nodes = {para, hexrect, fallback};
    m.tree.arrowDir = 3;
    m.tree.edges = {{{{0, 0}, {0, 5}, {50, 5}, {50, 60}}, true}, {{{0, 0}, {10, 10}}}};
    RecordingSurface s;
    DrawView v;
    v.width = 1000;
    v.height = 1000;
    drawingPaintAll(m, s, v);
    auto polys = s.of("polygon");
    // Arrow head of the 4-point edge only, tip at the last point for Down.
    ASSERT_GE(polys.size(), 1u);
    EXPECT_EQ(polys[0]->brush, BRUSH_FIREBRICK);
    EXPECT_EQ(polys[0]->points[0], (DrawPoint{50, 60}));
    EXPECT_EQ(polys[0]->points[1], (DrawPoint{46, 52}));
    // Parallelogram and its inner outline: s = P(h - 2D)/h = 4*24/30 = 3.
    EXPECT_EQ(polys[1]->points, (std::vector<DrawPoint>{{14, 10}, {114, 10}, {106, 40}, {6, 40}}));
    EXPECT_EQ(polys[2]->points, (std::vector<DrawPoint>{{17, 14}, {109, 14}, {103, 36}, {11, 36}}));
    // HexaRectangle: a navy box, then a white hexagon.
    auto rects = s.of("rect");
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(rects[0]->brush, BRUSH_NAVY);
    EXPECT_EQ(polys[3]->brush, BRUSH_WHITE);
    EXPECT_EQ(polys[3]->points[0], (DrawPoint{200, 25}));
    // Style 9 keeps the pen in force (navy after the hexagon).
    EXPECT_EQ(rects[1]->pen, PEN_NAVY);
    EXPECT_EQ(s.of("lines").size(), 2u);
    // Heads keep their true place when printing; edges keep their points.
    EXPECT_EQ(s.of("polygon").size(), 4u);
}

TEST(DrawPaint, ArrowTipByDirection)
{
    for (int dir : {1, 2, 3, 4}) {
        DrawingModel m;
        m.viewKind = DiagramKind::Tree;
        m.shapeParams[SHAPE_PARAM_ARROW_LENGTH] = 8;
        m.shapeParams[SHAPE_PARAM_ARROW_WIDTH] = 4;
        m.tree.arrowDir = dir;
        m.tree.edges = {{{{10, 10}, {10, 20}, {40, 20}, {40, 50}}, true}};
        RecordingSurface s;
        DrawView v;
        v.width = v.height = 500;
        drawingPaintAll(m, s, v);
        auto polys = s.of("polygon");
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(polys[0]->points[0], dir == 3 ? (DrawPoint{40, 50}) : (DrawPoint{10, 10})) << dir;
        EXPECT_EQ(polys[0]->points[1].y, dir == 3 ? 42 : 18) << dir;
    }
}

TEST(DrawPaint, SelectedNameIsMagentaAndEmptyRegionsStaySilent)
{
    DrawingModel m;
    m.viewKind = DiagramKind::Declaration;
    m.charHeight = CH;
    m.mainLeft = 100, m.mainRight = 200, m.mainTop = 100, m.mainBottom = 200;
    m.mainName = "Main";
    m.regions[0].hasTitle = true;
    m.regions[0].title = "Empty";
    m.regions[0].connectorCount = 2;
    m.regions[1].nodes = {box(0, 0, 50, 50)};
    m.regions[1].nodes[0].name = "picked";
    m.regions[1].selected = 0;
    m.regions[1].hasTitle = true;
    m.regions[1].title = "Shown";
    m.regions[1].titleX = 10;
    m.regions[1].titleY = 60;
    RecordingSurface s;
    DrawView v;
    v.width = v.height = 500;
    drawingPaintAll(m, s, v);
    EXPECT_EQ(s.textCall("Empty"), nullptr);
    ASSERT_NE(s.textCall("Shown"), nullptr);
    ASSERT_NE(s.textCall("picked"), nullptr);
    EXPECT_EQ(s.textCall("picked")->colour, COLOUR_MAGENTA);
    EXPECT_EQ(s.textCall("Main")->colour, COLOUR_FIREBRICK);
}

// History over a fake core that counts opened diagrams and records closes.
std::vector<std::pair<int, int>> closed, selected;
int opened[8];
DrawingHistory::Core fakeCore()
{
    return {[](DiagramKind kind) { return opened[static_cast<int>(kind)]; },
            [](DiagramKind k, int n) { selected.push_back({static_cast<int>(k), n}); },
            [](DiagramKind k, int n) { closed.push_back({static_cast<int>(k), n}); }};
}

TEST(DrawHistory, TruncationAndCap)
{
    closed.clear();
    std::memset(opened, 0, sizeof opened);
    {
        DrawingHistory h(fakeCore());
        EXPECT_EQ(h.GetScale(1), 2);
        EXPECT_EQ(h.GetKind(3), DiagramKind::None);
        for (int i = 1; i <= 5; i++) {
            opened[7]++;
            EXPECT_EQ(h.Add(i, DiagramKind::Tree, 10 + i, 1, "t"), i);
        }
        EXPECT_EQ(h.GetScale(5), 1);
        // Back to 2, open a new drawing: entries 3 to 5 go and close their diagrams.
        opened[3]++;
        EXPECT_EQ(h.Add(3, DiagramKind::Declaration, 99, 2, "decl"), 3);
        EXPECT_EQ(h.Count(), 3);
        EXPECT_EQ(closed, (std::vector<std::pair<int, int>>{{7, 5}, {7, 4}, {7, 3}}));
        EXPECT_EQ(h.Entry(3)->diagramNumber, 1);
        int entity = 0, view = 0;
        EXPECT_EQ(h.Select(2, &entity, &view), 1);
        EXPECT_EQ(entity, 12);
        EXPECT_EQ(h.Select(4), 0);
        closed.clear();
        for (int i = 4; i <= DRAWING_HISTORY_CAP + 1; i++) {
            opened[6]++;
            EXPECT_EQ(h.Add(h.Count() + 1, DiagramKind::Text, i, 1, "x"), std::min(i, int(DRAWING_HISTORY_CAP)));
        }
        EXPECT_EQ(h.Count(), DRAWING_HISTORY_CAP);
        EXPECT_EQ(closed, (std::vector<std::pair<int, int>>{{7, 1}}));  // the oldest went
        EXPECT_EQ(h.Entry(1)->entity, 12);
        closed.clear();
    }
    EXPECT_EQ(closed.size(), static_cast<size_t>(DRAWING_HISTORY_CAP));
}

TEST(DrawHistory, ReplaceKeepsTheOtherEntries)
{
    closed.clear();
    std::memset(opened, 0, sizeof opened);
    DrawingHistory h(fakeCore());
    for (int i = 1; i <= 3; i++) {
        opened[7]++;
        h.Add(i, DiagramKind::Tree, 10 + i, 1, "t" + std::to_string(i));
    }
    opened[7]++;
    EXPECT_TRUE(h.Replace(2, DiagramKind::Tree, 20, 1, "again"));
    EXPECT_EQ(h.Count(), 3);
    EXPECT_EQ(closed, (std::vector<std::pair<int, int>>{{7, 2}}));  // only the replaced diagram
    EXPECT_EQ(h.Entry(2)->diagramNumber, 4);
    EXPECT_STREQ(h.GetTitle(2), "again");
    EXPECT_EQ(h.Entry(3)->entity, 13);
    EXPECT_FALSE(h.Replace(4, DiagramKind::Tree, 1, 1, "none"));
    closed.clear();
}

std::vector<DrawOptionEntry> optionList(int scaleValues, const char *scaleCurrent)
{
    std::vector<DrawOptionEntry> list;
    list.push_back({"Layout", false, false, false, false});
    list.push_back({"Crossing", false, false, true, true});
    list.push_back({"NonCrossing", false, false, true, false});
    list.push_back({"Text", false, true, false, false});
    list.push_back({"Full", false, true, true, true});
    list.push_back({"Scale", false, true, false, false});
    for (int i = 0; i < scaleValues; i++) {
        std::string text = std::to_string(6 + i) + "pt";
        list.push_back({text, false, true, true, text == scaleCurrent});
    }
    list.push_back({"scale", true, false, false, false});  // not the global one: hidden sub-menu
    list.push_back({"x", false, false, true, false});
    return list;
}

TEST(DrawMenus, OptionAndScaleModel)
{
    DrawScaleState scale;
    DrawOptionMenus menus = drawOptionMenus(optionList(30, "8pt"), scale, 2);
    EXPECT_TRUE(menus.scaleBuilt);
    ASSERT_EQ(scale.items.size(), static_cast<size_t>(DRAW_SCALE_SIZES));  // beyond 25 ignored
    EXPECT_EQ(scale.firstScalePos, 6);
    EXPECT_EQ(scale.items[0].id, 606);
    EXPECT_EQ(scale.fontSizes[2], 8);
    EXPECT_EQ(menus.scaleIndex, 2);
    EXPECT_EQ(scale.lastScaleIndex, 24);
    ASSERT_EQ(menus.text.size(), 1u);
    EXPECT_EQ(menus.text[0].id, 504);
    ASSERT_EQ(menus.options.size(), 2u);
    EXPECT_EQ(menus.options[0].items[0].id, 501);
    EXPECT_TRUE(menus.options[0].items[0].checked);
    EXPECT_FALSE(menus.options[1].shown);
    EXPECT_EQ(drawScaleCommandIndex(scale, 609), 3);
    EXPECT_EQ(drawScaleCommandIndex(scale, 599), -1);
    // A later drawing only moves the check mark.
    DrawOptionMenus later = drawOptionMenus(optionList(30, "10pt"), scale, 2);
    EXPECT_FALSE(later.scaleBuilt);
    EXPECT_EQ(later.scaleIndex, 4);
    EXPECT_TRUE(scale.items[4].checked);
    EXPECT_FALSE(scale.items[2].checked);
}

TEST(DrawMenus, IdRangesGrowWithTheList)
{
    EXPECT_EQ(drawScaleIdBase(0), 600);
    EXPECT_EQ(drawScaleIdBase(100), 600);
    EXPECT_EQ(drawScaleIdBase(101), 700);
    EXPECT_EQ(drawScaleIdBase(250), 800);
    std::vector<DrawOptionEntry> list;
    list.push_back({"Big", false, false, false, false});
    for (int i = 0; i < 150; i++) list.push_back({"v" + std::to_string(i), false, false, true, false});
    std::vector<DrawOptionEntry> tail = optionList(3, "7pt");
    list.insert(list.end(), tail.begin(), tail.end());
    DrawScaleState scale;
    DrawOptionMenus menus = drawOptionMenus(list, scale, 2);
    int highestOption = 0;
    for (const DrawSubMenu &sub : menus.options)
        for (const DrawMenuItem &item : sub.items) highestOption = std::max(highestOption, item.id);
    ASSERT_FALSE(scale.items.empty());
    EXPECT_LT(highestOption, scale.items.front().id);
}

TEST(DrawMenus, PointSizes)
{
    EXPECT_EQ(drawScalePointSize("  12pt"), 12);
    EXPECT_EQ(drawScalePointSize("9 points"), 9);
    EXPECT_EQ(drawScalePointSize(""), 0);
}

struct FakeScreen : ScreenArea {
    int w, h;
    FakeScreen(int width, int height) : w(width), h(height) { }
    void usableSize(int *width, int *height) const override
    {
        *width = w;
        *height = h;
    }
};

TEST(DrawFit, PlacesWithinTheScreen)
{
    FitInput small;
    small.drawingWidth = 100;
    small.drawingHeight = 100;
    small.toolBarHeight = 30;
    small.hScrollHeight = 20;
    small.vScrollWidth = 20;
    FitResult r = drawFitToScreen(small, FakeScreen(1280, 1024));
    EXPECT_EQ(r.width, 270);  // at least 270 wide
    EXPECT_EQ(r.height, 260);
    EXPECT_EQ(r.x, 640 - 135);
    EXPECT_EQ(r.y, 512 - 130);
    FitInput big = small;
    big.drawingWidth = 5000;
    big.drawingHeight = 5000;
    r = drawFitToScreen(big, FakeScreen(1000, 801));
    EXPECT_EQ(r.width, 600);
    EXPECT_EQ(r.height, 480);
    FitInput text = small;
    text.text = true;
    text.sourceCharWidth = 8;
    text.sourceCharHeight = 16;
    r = drawFitToScreen(text, FakeScreen(640, 480));
    EXPECT_EQ(r.width, 640);   // 745 capped at the screen
    EXPECT_EQ(r.height, 480);  // 740 capped
    // A text drawing is centred on its own size: the whole window lies on the screen.
    for (const FakeScreen &screen : {FakeScreen(1280, 1024), FakeScreen(1000, 801), FakeScreen(640, 480)}) {
        int W = 0, H = 0;
        screen.usableSize(&W, &H);
        r = drawFitToScreen(text, screen);
        EXPECT_GE(r.x, 0) << W;
        EXPECT_GE(r.y, 0) << W;
        EXPECT_LE(r.x + r.width, W) << W;
        EXPECT_LE(r.y + r.height, H) << W;
    }
}

}  // namespace

namespace {

TEST(DrawMenus, PopupToolsSkipNumbersBeyondTheLabels)
{
    std::vector<bool> enabled;
    auto items = drawPopupTools({"Edit", "Grep", "Lint"}, {2, 7, 0, 1, 3}, {"$c x", "DeclFile $d", "plain"}, false,
                                enabled);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 3002);
    EXPECT_EQ(items[0].label, "Grep");
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));  // $d without a file, $c, plain
    drawPopupTools({"Edit", "Grep"}, {2}, {"", "$D"}, true, enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true}));
}

}  // namespace

namespace {

TEST(DrawZoom, CentreStaysInTheMiddle)
{
    // Point 600 of a 1200 drawing, magnified to 2400 in a 300 window: 1200 - 150 = 1050, 35 units.
    EXPECT_EQ(drawCentredScroll(600, 1200, 2400, 300, 30), 35);
    // Shrinking near the start never scrolls before 0.
    EXPECT_EQ(drawCentredScroll(100, 1200, 600, 300, 30), 0);
    EXPECT_EQ(drawCentredScroll(100, 0, 600, 300, 30), 0);
    // The middle of the window after the scroll lies within one unit of the scaled point.
    for (int centre : {300, 777, 1500}) {
        int units = drawCentredScroll(centre, 1600, 2000, 400, 30);
        int middle = units * 30 + 200;
        EXPECT_LE(std::abs(middle - centre * 2000 / 1600), 30) << centre;
    }
}

}  // namespace

namespace {

// A change of scale keeps a node in the middle: the selected one, else the one kept since
// the opening or the last change, else the one nearest the window's middle; the same node
// is found again in the drawing laid out anew by its core number (and region).
TEST(DrawCentre, TheNodeKeptAcrossLayouts)
{
    DrawingModel tree;
    tree.viewKind = DiagramKind::Tree;
    tree.mainLeft = 10, tree.mainTop = 500, tree.mainRight = 60, tree.mainBottom = 520;
    tree.tree.nodes = {box(10, 500, 60, 520), box(200, 0, 250, 20), box(200, 900, 250, 920)};
    for (int i = 0; i < 3; i++) tree.tree.nodes[static_cast<size_t>(i)].coreNumber = i + 1;
    // Nearest: inside a box, else the closest box; the first of equals.
    struct Case {
        int x, y, number;
    } cases[] = {{20, 510, 1}, {230, 10, 2}, {230, 940, 3}, {130, 100, 2}, {500, 515, 1}, {130, 460, 1}};
    for (const Case &c : cases) {
        DrawNodeRef ref = drawNodeNearest(tree, c.x, c.y);
        EXPECT_EQ(ref.kind, DrawNodeRef::TREE) << c.x << "," << c.y;
        EXPECT_EQ(ref.number, c.number) << c.x << "," << c.y;
    }
    // The kept node wins over the middle, the selected node over both.
    const DrawNodeRef root{DrawNodeRef::MAIN, -1, 0}, third{DrawNodeRef::TREE, -1, 3};
    EXPECT_EQ(drawScaleAnchor(tree, root, 230, 10), root);
    EXPECT_EQ(drawScaleAnchor(tree, DrawNodeRef(), 230, 10).number, 2);
    tree.tree.selected = 2;
    EXPECT_EQ(drawSelectedNode(tree), third);
    EXPECT_EQ(drawScaleAnchor(tree, root, 230, 10), third);
    // The same node in the drawing laid out larger; one the new drawing lacks is not kept.
    DrawingModel larger = tree;
    larger.tree.selected = -1;
    larger.tree.nodes = {box(20, 1000, 120, 1040), box(400, 0, 500, 40), box(400, 1800, 500, 1840)};
    for (int i = 0; i < 3; i++) larger.tree.nodes[static_cast<size_t>(i)].coreNumber = i + 1;
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(drawNodeBox(larger, third, &l, &t, &r, &b));
    EXPECT_EQ(t, 1800);
    EXPECT_EQ(drawSelectedNode(larger).kind, DrawNodeRef::NONE);
    EXPECT_FALSE(drawNodeBox(larger, DrawNodeRef{DrawNodeRef::TREE, -1, 9}, &l, &t, &r, &b));
    EXPECT_EQ(drawScaleAnchor(larger, DrawNodeRef{DrawNodeRef::TREE, -1, 9}, 450, 20).number, 2);
    EXPECT_FALSE(drawNodeBox(larger, DrawNodeRef(), &l, &t, &r, &b));
    // The node selected before is selected again in the new drawing; one it lacks leaves
    // nothing selected.
    EXPECT_TRUE(drawSelectNode(larger, third));
    EXPECT_EQ(larger.tree.selected, 2);
    EXPECT_EQ(drawScaleAnchor(larger, root, 450, 20), third);
    EXPECT_FALSE(drawSelectNode(larger, DrawNodeRef{DrawNodeRef::TREE, -1, 9}));
    EXPECT_EQ(drawSelectedNode(larger).kind, DrawNodeRef::NONE);
    EXPECT_TRUE(drawSelectNode(larger, root));
    EXPECT_EQ(drawSelectedNode(larger), root);
    EXPECT_EQ(larger.tree.selected, -1);

    // Declarations: region 4's nodes lie over the main node and win; the main node; others.
    DrawingModel decl;
    decl.viewKind = DiagramKind::Declaration;
    decl.mainLeft = 100, decl.mainRight = 200, decl.mainTop = 100, decl.mainBottom = 200;
    decl.regions[4].nodes = {box(150, 150, 250, 180)};
    decl.regions[1].nodes = {box(0, 0, 50, 50)};
    decl.regions[4].nodes[0].coreNumber = decl.regions[1].nodes[0].coreNumber = 1;
    EXPECT_EQ(drawNodeNearest(decl, 160, 160), (DrawNodeRef{DrawNodeRef::DECL, 4, 1}));
    EXPECT_EQ(drawNodeNearest(decl, 120, 120), root);
    EXPECT_EQ(drawNodeNearest(decl, 10, 70), (DrawNodeRef{DrawNodeRef::DECL, 1, 1}));
    decl.regions[1].selected = 0;
    EXPECT_EQ(drawSelectedNode(decl), (DrawNodeRef{DrawNodeRef::DECL, 1, 1}));
    ASSERT_TRUE(drawNodeBox(decl, DrawNodeRef{DrawNodeRef::DECL, 1, 1}, &l, &t, &r, &b));
    EXPECT_EQ(r, 50);
    EXPECT_FALSE(drawNodeBox(decl, DrawNodeRef{DrawNodeRef::DECL, 11, 1}, &l, &t, &r, &b));
    // Selecting a node of another region drops the one selected.
    EXPECT_TRUE(drawSelectNode(decl, DrawNodeRef{DrawNodeRef::DECL, 4, 1}));
    EXPECT_EQ(decl.regions[1].selected, -1);
    EXPECT_EQ(drawSelectedNode(decl), (DrawNodeRef{DrawNodeRef::DECL, 4, 1}));
    EXPECT_FALSE(drawSelectNode(decl, DrawNodeRef{DrawNodeRef::DECL, 11, 1}));
    EXPECT_FALSE(drawSelectNode(decl, third));
    // A text drawing has no nodes to keep.
    DrawingModel text;
    text.viewKind = DiagramKind::Text;
    EXPECT_EQ(drawNodeNearest(text, 0, 0).kind, DrawNodeRef::NONE);
    EXPECT_FALSE(drawSelectNode(text, root));
}

TEST(DrawCentre, BusyTextNamesTheScale)
{
    DrawScaleState scale;
    scale.lastScaleIndex = 2;
    scale.fontSizes[0] = 12;
    scale.fontSizes[1] = 6;
    EXPECT_EQ(drawScaleBusyText(scale, 0), "Laying out the drawing at 12 pt...");
    EXPECT_EQ(drawScaleBusyText(scale, 2), "Laying out the whole drawing...");
}

// The list of a text drawing gets its share of the split, each pane at least its minimum.
TEST(DrawFit, TextListShare)
{
    struct Case {
        int height;
        double share;
        int minPane, position;
    } cases[] = {{860, DRAW_TEXT_LIST_SHARE, 85, 430}, {860, 0.25, 85, 215}, {860, 0.05, 85, 85}, {860, 0.95, 85, 775}, {100, 0.5, 85, 50}, {0, 0.5, 85, 0}, {600, 0, 85, 300}};
    for (const Case &c : cases)
        EXPECT_EQ(drawTextSashPosition(c.height, c.share, c.minPane), c.position) << c.height << " " << c.share;
    EXPECT_DOUBLE_EQ(drawTextListShare(300, 600), 0.5);
    EXPECT_DOUBLE_EQ(drawTextListShare(10, 600), 0.1);
    EXPECT_DOUBLE_EQ(drawTextListShare(590, 600), 0.9);
    EXPECT_DOUBLE_EQ(drawTextListShare(300, 0), DRAW_TEXT_LIST_SHARE);
}

// A window is at least as wide as its tool bar wants, within the screen.
TEST(DrawFit, WideEnoughForTheToolBar)
{
    FitInput in;
    in.drawingWidth = 300;
    in.drawingHeight = 300;
    in.toolBarWidth = 640;
    EXPECT_EQ(drawFitToScreen(in, FakeScreen(1280, 1024)).width, 640);
    EXPECT_EQ(drawFitToScreen(in, FakeScreen(600, 480)).width, 600);
    in.text = true;
    in.sourceCharWidth = 6;
    in.sourceCharHeight = 14;
    EXPECT_EQ(drawFitToScreen(in, FakeScreen(1280, 1024)).width, 640);
    in.toolBarWidth = 100;
    EXPECT_EQ(drawFitToScreen(in, FakeScreen(1280, 1024)).width, 565);
    // A window manager's borders take their share of the window's width.
    in.text = false;
    in.toolBarWidth = 736;
    in.frameWidth = 2;
    EXPECT_EQ(drawFitToScreen(in, FakeScreen(1280, 1024)).width, 738);
    EXPECT_EQ(drawFitToScreen(in, FakeScreen(700, 480)).width, 700);
}

// A new drawing window opens right of and below the last one open, back at the area's edge
// where it would stand out; centred without one.
TEST(DrawFit, CascadedFromTheLastWindow)
{
    FitInput in;
    in.drawingWidth = 300;
    in.drawingHeight = 300;
    in.toolBarWidth = 640;  // a window of 640 x 410
    struct Case {
        bool hasLast;
        int lastX, lastY, x, y;
    } const cases[] = {
        {false, 0, 0, 320, 307},
        {true, 320, 307, 320 + DRAW_CASCADE_STEP, 307 + DRAW_CASCADE_STEP},
        {true, 630, 100, 0, 100 + DRAW_CASCADE_STEP},  // would stand out on the right
        {true, 100, 700, 100 + DRAW_CASCADE_STEP, 0},  // ... at the bottom
        {true, -50, -50, 0, 0},                        // the last one stands partly off the area
    };
    for (const Case &c : cases) {
        in.hasLast = c.hasLast;
        in.lastX = c.lastX;
        in.lastY = c.lastY;
        FitResult r = drawFitToScreen(in, FakeScreen(1280, 1024));
        EXPECT_EQ(r.width, 640);
        EXPECT_EQ(r.x, c.x) << c.lastX << "," << c.lastY;
        EXPECT_EQ(r.y, c.y) << c.lastX << "," << c.lastY;
    }
}

// Past what image viewers open, the bitmap is offered reduced to fit them.
TEST(DrawExport, ViewerLimits)
{
    struct Case {
        int w, h;
        bool viewable;
    } cases[] = {{16384, 5000, true}, {16385, 10, false}, {10, 16385, false}, {9000, 9000, true}, {10000, 9000, false}, {0, 10, false}, {27355, 5652, false}};
    for (const Case &c : cases) EXPECT_EQ(drawBitmapViewable(c.w, c.h), c.viewable) << c.w << " x " << c.h;
    for (const Case &c : cases) {
        double f = drawViewableFactor(c.w, c.h);
        if (c.w <= 0) {
            EXPECT_EQ(f, 0.0);
            continue;
        }
        int w = 0, h = 0;
        drawReducedSize(c.w, c.h, f, &w, &h);
        EXPECT_TRUE(drawBitmapViewable(w, h)) << c.w << " x " << c.h << " by " << f;
        EXPECT_EQ(f == 1.0, c.viewable);
        // Not reduced further than needed: a thousandth more no longer fits.
        if (f < 1) {
            drawReducedSize(c.w, c.h, f + 0.002, &w, &h);
            EXPECT_FALSE(drawBitmapViewable(w, h)) << c.w << " x " << c.h << " by " << f;
        }
    }
    const std::string q = drawSaveQuestion(27355, 5652, drawViewableFactor(27355, 5652), true);
    EXPECT_NE(q.find("27355 x 5652 pixels (443 MB"), std::string::npos) << q;
    EXPECT_NE(q.find("reduced to 59%"), std::string::npos) << q;
    EXPECT_NE(q.find("at full size"), std::string::npos) << q;
    EXPECT_EQ(drawSaveQuestion(40000, 100, drawViewableFactor(40000, 100), false).find("full size"), std::string::npos);
}

}  // namespace
