// Declaration diagrams over a small program analysed by vlkc: an accessor dump of a few
// diagrams measured for PostScript against golden text, layout invariants over every
// declaration view of every entity, the region edge cases and the option menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "browse/decl.h"
#include "browse/drvps.h"
#include "browse/target.h"
#include "declfix.h"
#include "tests/common/testcommon.h"

namespace {

// Everything the drawing window reads of the current diagram, as text.
std::string dumpCurrent() {
  std::ostringstream out;
  char *title = nullptr;
  get_DeclDrawingTitle(&title);
  int w = 0, h = 0;
  get_DeclDrawingSize(&w, &h);
  out << "title \"" << (title ? title : "") << "\" size " << w << " " << h << "\n";
  memFree(title, "dumpCurrent");
  int x1, y1, x2, y2, tx, ty;
  get_DeclMainNodeX(&x1, &x2);
  get_DeclMainNodeY(&y1, &y2);
  char *name = nullptr;
  GetDeclname(&tx, &ty, &name);
  out << "main " << x1 << " " << y1 << " " << x2 << " " << y2 << " text " << tx << " " << ty << " \""
      << (name ? name : "") << "\"\n";
  memFree(name, "dumpCurrent");
  for (int r = 0; r < DECL_REGION_COUNT; r++) {
    char *regionTitle = nullptr;
    int x = 0, y = 0;
    if (!RegionIsVisible(r, &regionTitle, &x, &y)) continue;
    int rx, ry;
    get_DeclRegionPos(r, &rx, &ry);
    out << "region " << r << " " << decl_regionName(r) << " at " << rx << " " << ry;
    if (regionTitle) out << " title \"" << regionTitle << "\" at " << x << " " << y;
    memFree(regionTitle, "dumpCurrent");
    int xs[4], ys[4];
    int points = get_DeclRegionArrow(r, xs, ys);
    out << " arrows " << get_DeclRegionArrows(r) << " head " << get_DeclRegionArrowMode(r);
    get_DeclRegionArrowPoint(r, &x, &y);
    out << " at " << x << " " << y << " connector";
    for (int i = 0; i < points; i++) out << " " << xs[i] << "," << ys[i];
    out << "\n";
    for (int m = 1; m <= get_DeclRegionNodeCount(r); m++) {
      int shape, isDouble, slash, style;
      const char *nodeName = nullptr;
      EXPECT_TRUE(get_DeclRegionNode(r, m, &x1, &y1, &x2, &y2, &tx, &ty, &shape, &nodeName, &isDouble, &slash,
                                     &style));
      out << "  node " << x1 << " " << y1 << " " << x2 << " " << y2 << " text " << tx << " " << ty << " shape "
          << shape << " double " << isDouble << " slash " << slash << " style " << style << " \"" << nodeName
          << "\"\n";
    }
  }
  return out.str();
}

using vlktest::readFile;

class DeclShipped : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!declfix::open(nullptr)) GTEST_SKIP() << "vlkc is not built";
  }
  void TearDown() override { mainiReset(); }
};

TEST_F(DeclShipped, AccessorDumpMatchesGolden) {
  struct Case {
    const char *view, *entity;
  } cases[] = {{"Function Declaration", "sum"}, {"Declaration", "point"}, {"Declaration", "declfix.c"}, {"Declaration", "total"}, {"Declaration", "LIMIT"}};
  std::string dump;
  for (const Case &c : cases) {
    DeclDiag *decl = declfix::build(c.view, c.entity);
    ASSERT_NE(decl, nullptr);
    dump += std::string("== ") + c.view + " of " + c.entity + "\n" + dumpCurrent();
    declfix::release(decl);
    EXPECT_EQ(decl_diagCurrent(), nullptr);
  }
  std::string golden = std::string(VLK_TEST_DATA) + "/decl_dump.txt";
  if (std::getenv("VLK_UPDATE_GOLDEN")) std::ofstream(golden) << dump;
  EXPECT_EQ(dump, readFile(golden));
}


// Layout invariants of one diagram: nodes of a region do not overlap, inner regions lie
// inside the main box (OverLine nodes reach over its edge), outer regions outside it, and each connector leaves the box's side
// at its head, 2 x ArrowWidth below the one before.
void checkInvariants(DeclDiag *decl, const std::string &what) {
  const DeclRect &box = decl->main->box;
  int aw = static_cast<int>(targetDistance(decl->diagram->mode, decl->diagram->configuration, nullptr,
                                           decl->diagram->options, TARGET_ARROW_WIDTH));
  EXPECT_LE(box.x1, box.x2) << what;
  EXPECT_LE(box.y2, decl->height) << what;
  EXPECT_LE(box.x2, decl->width) << what;
  for (int r = 0; r < DECL_REGION_COUNT; r++) {
    const DeclRegion &region = decl->regions[r];
    std::string where = what + " region " + decl_regionName(r);
    if (!region.visible) {
      EXPECT_TRUE(region.nodes.empty()) << where;
      EXPECT_EQ(region.connectorX[0], 0) << where;
      continue;
    }
    int previousBottom = region.hasTitle ? region.titleBox.y2 : -1;
    for (const DeclNode *node : region.nodes) {
      EXPECT_GT(node->box.y1, previousBottom) << where << " " << node->name;
      EXPECT_LT(node->box.y1, node->box.y2) << where;
      EXPECT_LT(node->box.x1, node->box.x2) << where;
      previousBottom = node->box.y2;
      int x1 = region.x + node->box.x1, x2 = region.x + node->box.x2;
      int y1 = region.y + node->box.y1, y2 = region.y + node->box.y2;
      if (r >= DECL_REGION_COUNT - 6) {          // inner: relative to the box
        if (node->position == DECL_OVER_LINE) {  // reaches over the box's edge, not the drawing's
          EXPECT_GE(box.x1 + x1, 0) << where << " " << node->name;
          EXPECT_LE(box.x1 + x2, decl->width) << where << " " << node->name;
        } else {
          EXPECT_GE(box.x1 + x1, box.x1) << where << " " << node->name;
          EXPECT_LE(box.x1 + x2, box.x2) << where << " " << node->name;
        }
        EXPECT_GE(box.y1 + y1, box.y1) << where << " " << node->name;
        EXPECT_LE(box.y1 + y2, box.y2) << where << " " << node->name;
      } else {
        EXPECT_GE(x1, 0) << where;
        EXPECT_LE(x2, decl->width) << where;
        EXPECT_LE(y2, decl->height) << where;
        if (r == DECL_OUTER_UPPER_LEFT || r == DECL_OUTER_LEFT) {
          EXPECT_LT(x2, box.x1) << where;
        }
        if (r == DECL_OUTER_UPPER_RIGHT || r == DECL_OUTER_RIGHT) {
          EXPECT_GT(x1, box.x2) << where;
        }
        if (r <= DECL_OUTER_UPPER_RIGHT) {
          EXPECT_LT(y2, box.y1) << where;
        } else {
          EXPECT_GT(y1, box.y1) << where;
        }
      }
    }
  }
  // Connectors leave the left side in the order 1, 0, 3 and the right side in the order 2, 4.
  for (auto side : {std::vector<int>{1, 0, 3}, std::vector<int>{2, 4}}) {
    int y = box.y1 + aw;
    for (int r : side) {
      const DeclRegion &region = decl->regions[r];
      if (!region.visible) continue;
      std::string where = what + " connector " + decl_regionName(r);
      EXPECT_EQ(region.connectorX[0], side.size() == 3 ? box.x1 : box.x2) << where;
      EXPECT_EQ(region.connectorY[0], y) << where;
      EXPECT_EQ(region.connectorY[1], y) << where;
      EXPECT_EQ(region.connectorX[1], region.connectorX[2]) << where;
      EXPECT_EQ(region.connectorY[2], region.connectorY[3]) << where;
      EXPECT_LE(y, box.y2) << where;
      y += 2 * aw;
    }
  }
}

// Every declaration view of every entity of the program, for PostScript and the screen.
TEST_F(DeclShipped, LayoutInvariantsForEveryEntity) {
  LsList *all = nullptr;
  qyEntityList(nullptr, nullptr, &all);
  LsList *views = nullptr;
  viewList(&views);
  int built = 0;
  for (int i = 1; i <= lsCount(all); i++) {
    void *e = nullptr;
    lsGet(all, i, &e);
    VdbfEntity *entity = static_cast<VdbfEntity *>(e);
    for (int v = 1; v <= lsCount(views); v++) {
      void *element = nullptr;
      lsGet(views, v, &element);
      ViewConfig *start = nullptr;
      viewStartConfig(static_cast<ViewLog *>(element), entity, &start);
      int kind = 0;
      OptionList *unused = nullptr;
      if (start) viewConfigInfo(start, &kind, &unused);
      if (kind != VIEW_DECL) continue;
      for (int mode : {DIAG_POSTSCRIPT, DIAG_SCREEN}) {
        Diag *diagram = declfix::makeDiag(start, entity, mode);
        DeclDiag *decl = decl_diagNew(diagram);
        decl_diagLoad(decl);
        decl_layout(decl);
        decl_diagRedraw(decl);
        checkInvariants(decl, std::string(viewName(static_cast<ViewLog *>(element))) + " of " +
                                  decl->main->name + " mode " + std::to_string(mode));
        declfix::freeDiag(diagram);
        built++;
      }
    }
  }
  lsDestroy(views);
  lsDestroy(all);
  EXPECT_GT(built, 10);
}

// A configuration of our own for the region and option cases: texts 16 high in PostScript.
const char *kConfig = R"(
Title: "[name]";
Name: "[name]";
PsFontSize: "16.0";
Decl VIEW "Only" {
  StartEntity: Function;
  SUBVIEW MiddleLeft { Relation: Define; Entity: Parameter; }
}
Decl VIEW "Full" {
  StartEntity: Function;
  Title: "Full  [name]";
  OPTION "Look" [Redraw] = "Plain" { Style: Solid; }
  OPTION "Look" = "Fancy" { Style: Dotted; Slash: True; }
  OPTION "Pos" [Relayout] = "On" { Position: OnLine; }
  OPTION "Pos" = "Inside" { Position: InsideLine; }
  OPTION "Pos" = "Over" { Position: OverLine; }
  SUBVIEW OuterUpperLeft { Title: "Defined in"; Relation: Definein; Entity: File; Direction: In; }
  SUBVIEW OuterUpperCenter { Title: "Callers"; Relation: Callby; Entity: Function; Direction: In; Arrows: One; }
  SUBVIEW OuterLeft { Title: "Uses"; Relation: Use, Set; Entity: Object ~Local, Macro; Direction: Out; }
  SUBVIEW OuterRight { Title: "Calls"; Relation: Call; Entity: Function; Direction: Out; Shape: Oval; }
  SUBVIEW MiddleRight { Relation: Define; Entity: Parameter; }
  SUBVIEW LowerLeft { Relation: Define; Entity: Local Object; Size: Double; }
}
Decl VIEW "Stacked" {
  StartEntity: Function;
  OPTION "Scope" [Reload] = "Params" { SUBVIEW MiddleLeft { Relation: Define; Entity: Parameter; } }
  OPTION "Scope" = "Locals" { SUBVIEW MiddleLeft { Relation: Define; Entity: Local Object; } }
}
)";

class DeclOwn : public ::testing::Test {
 protected:
  bfx::TempDir tmp;
  void SetUp() override {
    std::string path = tmp.write("own.cfg", kConfig);
    if (!declfix::open(path.c_str())) GTEST_SKIP() << "vlkc is not built";
  }
  void TearDown() override {
    mainiReset();
    mainSetConfigOverride(nullptr);
  }
  int ps(int number, ViewConfig *view = nullptr) {
    DeclDiag *decl = decl_diagCurrent();
    return static_cast<int>(targetDistance(DIAG_POSTSCRIPT, view ? view : decl->diagram->configuration, nullptr,
                                           decl->diagram->options, number));
  }
};

TEST_F(DeclOwn, OnlyOneInnerRegion) {
  DeclDiag *decl = declfix::build("Only", "sum");
  ASSERT_NE(decl, nullptr);
  for (int r = 0; r < DECL_REGION_COUNT; r++) {
    char *title = nullptr;
    EXPECT_EQ(RegionIsVisible(r, &title, nullptr, nullptr), r == DECL_MIDDLE_LEFT) << r;
    EXPECT_EQ(title, nullptr);
    EXPECT_EQ(get_DeclRegionArrow(r, nullptr, nullptr), 0) << r;
  }
  EXPECT_EQ(get_DeclRegionNodeCount(DECL_MIDDLE_LEFT), 2);
  // Out of range: false, 0 or nothing.
  EXPECT_FALSE(RegionIsVisible(11, nullptr, nullptr, nullptr));
  EXPECT_EQ(get_DeclRegionNodeCount(11), 0);
  EXPECT_FALSE(get_DeclRegionNode(DECL_MIDDLE_LEFT, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(get_DeclRegionNode(11, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr));
  ViewPopup popup;
  EXPECT_FALSE(get_DeclRegionNodePopup(0, DECL_MIDDLE_LEFT, 2, &popup));
  EXPECT_EQ(popup.count, 0);
  int before = mainiHistoryCount();
  EXPECT_TRUE(get_DeclRegionNodePopup(0, DECL_MIDDLE_LEFT, 1, &popup));
  EXPECT_EQ(mainiHistoryCount(), before + 1);
  mainiPopupFree(&popup);
  EXPECT_TRUE(get_DeclMainNodePopup(0, &popup));
  mainiPopupFree(&popup);
  EXPECT_GT(get_ViewCount(), 2);
  declfix::release(decl);
  // Without a current diagram.
  int w = 1, h = 1;
  get_DeclDrawingSize(&w, &h);
  EXPECT_EQ(w + h, 0);
  char *title = nullptr;
  get_DeclDrawingTitle(&title);
  EXPECT_EQ(title, nullptr);
  EXPECT_FALSE(get_DeclMainNodePopup(0, &popup));
}

TEST_F(DeclOwn, RegionGeometry) {
  DeclDiag *decl = declfix::build("Full", "sum");
  ASSERT_NE(decl, nullptr);
  EXPECT_EQ(decl->title, "Full sum");  // normalised
  checkInvariants(decl, "Full of sum");
  int aw = ps(TARGET_ARROW_WIDTH), nodeX = ps(TARGET_NODE_X), dbl = ps(TARGET_DOUBLE);
  int titleY = ps(TARGET_REGION_TITLE_Y), sib = ps(TARGET_SIB);

  // Regions 0, 1 and 3 leave the left side at AW, 3 AW and 5 AW in the order 1, 0, 3.
  const DeclRect &box = decl->main->box;
  EXPECT_EQ(decl->regions[1].connectorY[0], box.y1 + aw);
  EXPECT_EQ(decl->regions[0].connectorY[0], box.y1 + 3 * aw);
  EXPECT_EQ(decl->regions[3].connectorY[0], box.y1 + 5 * aw);
  EXPECT_GE(decl->regions[3].y - box.y1, 6 * aw);
  // Heads: In at P1 pointing right; Out at P4 pointing left (region 3) or right (region 4).
  EXPECT_EQ(get_DeclRegionArrowMode(1), DECL_HEAD_RIGHT);
  int x = 0, y = 0;
  get_DeclRegionArrowPoint(1, &x, &y);
  EXPECT_EQ(x, box.x1);
  EXPECT_EQ(get_DeclRegionArrowMode(3), DECL_HEAD_LEFT);
  get_DeclRegionArrowPoint(3, &x, &y);  // Many and Out: no single head
  EXPECT_EQ(x + y, 0);
  EXPECT_EQ(get_DeclRegionArrowMode(4), DECL_HEAD_RIGHT);
  int xs[4], ys[4];
  EXPECT_EQ(get_DeclRegionArrow(4, xs, ys), 4);
  EXPECT_EQ(xs[0], box.x2);
  EXPECT_EQ(xs[3], decl->regions[4].x);

  // A titled region's first node starts RegionTitleY below the title; later ones Sib apart.
  // total is set and used three times, LIMIT used twice: one node each.
  const DeclRegion &uses = decl->regions[3];
  ASSERT_EQ(uses.nodes.size(), 2u);
  EXPECT_EQ(uses.nodes[0]->name, "total");
  EXPECT_EQ(uses.nodes[1]->name, "LIMIT");
  EXPECT_EQ(uses.nodes[0]->box.y1 - uses.titleBox.y2, titleY);
  EXPECT_EQ(uses.nodes[1]->box.y1 - uses.nodes[0]->box.y2, sib);
  // The title of a left-extending region ends at its line.
  EXPECT_EQ(uses.titleBox.x2, 0);

  // An Oval of text height 16 keeps NodeX + 2 on both sides.
  const DeclNode *oval = decl->regions[4].nodes.at(0);
  int w = 0, h = 0;
  drvpsTextSize(oval->name.c_str(), &w, &h);
  ASSERT_EQ(h, 16);
  EXPECT_EQ(oval->shape, 5);
  EXPECT_EQ(oval->text.x1, nodeX + 2);
  EXPECT_EQ(oval->box.x2 - oval->box.x1, w + 2 * (nodeX + 2));
  // A Double node is 2 x Double wider than a single one of the same name.
  const DeclNode *twice = decl->regions[9].nodes.at(0);
  drvpsTextSize(twice->name.c_str(), &w, &h);
  EXPECT_EQ(twice->size, 2);
  EXPECT_EQ(twice->box.x2 - twice->box.x1, w + 2 * nodeX + 2 * dbl);
  EXPECT_EQ(twice->text.x1, nodeX + dbl);
  declfix::release(decl);
}

// Menu entry numbers of the "Full" view: Look, Plain, Fancy, Pos, On, Inside, Over.
enum { kPlain = 1,
       kFancy = 2,
       kPos = 3,
       kOn = 4,
       kInside = 5,
       kOver = 6 };

TEST_F(DeclOwn, OptionMenuAndPositions) {
  DeclDiag *decl = declfix::build("Full", "sum");
  ASSERT_NE(decl, nullptr);
  int count = get_DeclOptionMenuCount();
  ASSERT_EQ(count, 7);
  std::vector<char *> texts(count);
  std::vector<int> hidden(count, -1), global(count, -1), isValue(count, -1), isCurrent(count, -1);
  get_DeclOptionMenu(texts.data(), hidden.data(), global.data(), isValue.data(), isCurrent.data());
  const char *expected[] = {"Look", "Plain", "Fancy", "Pos", "On", "Inside", "Over"};
  for (int i = 0; i < count; i++) {
    EXPECT_STREQ(texts[i], expected[i]);
    bool header = i == 0 || i == kPos;
    EXPECT_EQ(isValue[i], header ? 0 : 1) << i;
    if (header) {
      EXPECT_EQ(isCurrent[i], -1) << "not written";
      memFree(texts[i], "test");
    } else {
      EXPECT_EQ(hidden[i], -1) << "not written";
      EXPECT_EQ(isCurrent[i], i == kPlain || i == kOn ? 1 : 0) << i;
    }
  }
  EXPECT_FALSE(get_DeclOptionHidden(1));
  EXPECT_FALSE(get_DeclOptionHidden(3));

  // Position in the left-extending MiddleRight: OnLine ends at the line, InsideLine Offset
  // before it, OverLine Offset beyond it; every other coordinate of the box stays.
  int offset = ps(TARGET_OFFSET, decl->regions[DECL_MIDDLE_RIGHT].subview);
  struct Case {
    int entry, x2;
  } cases[] = {{kInside, -offset}, {kOver, offset}, {kOn, 0}};
  for (const Case &c : cases) {
    OptionList *copy = nullptr;
    decl_diagSetOption(c.entry, &copy);
    ASSERT_NE(copy, nullptr);
    optionListDestroy(copy);
    const DeclNode *node = decl->regions[DECL_MIDDLE_RIGHT].nodes.at(0);
    EXPECT_EQ(node->box.x2, c.x2) << c.entry;
    checkInvariants(decl, "position " + std::to_string(c.entry));
  }

  // Redraw: styles and slashes change, no coordinate does.
  std::string before = dumpCurrent();
  OptionList *copy = nullptr;
  decl_diagSetOption(kFancy, &copy);
  optionListDestroy(copy);
  std::string after = dumpCurrent();
  EXPECT_NE(before, after);
  const DeclNode *node = decl->regions[DECL_MIDDLE_RIGHT].nodes.at(0);
  EXPECT_EQ(node->style, 2);
  EXPECT_EQ(node->slash, 1);
  auto strip = [](std::string text) {
    for (const char *word : {" slash ", " style "}) {
      for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        text[at + std::strlen(word)] = '?';
    }
    return text;
  };
  EXPECT_EQ(strip(before), strip(after));
  // The value already current, or a header entry: nothing changes, a copy comes back.
  for (int entry : {static_cast<int>(kFancy), static_cast<int>(kPos), 99}) {
    copy = nullptr;
    decl_diagSetOption(entry, &copy);
    ASSERT_NE(copy, nullptr) << entry;
    optionListDestroy(copy);
    EXPECT_EQ(dumpCurrent(), after) << entry;
  }
  declfix::release(decl);
}

TEST_F(DeclOwn, ReloadRebuildsTheRegions) {
  DeclDiag *decl = declfix::build("Stacked", "sum");
  ASSERT_NE(decl, nullptr);
  ASSERT_EQ(get_DeclOptionMenuCount(), 3);
  std::vector<std::string> names;
  for (const DeclNode *node : decl->regions[DECL_MIDDLE_LEFT].nodes) names.push_back(node->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  OptionList *copy = nullptr;
  decl_diagSetOption(2, &copy);
  optionListDestroy(copy);
  names.clear();
  for (const DeclNode *node : decl->regions[DECL_MIDDLE_LEFT].nodes) names.push_back(node->name);
  EXPECT_EQ(names, (std::vector<std::string>{"partial"}));
  EXPECT_EQ(decl->main->name, "sum");
  checkInvariants(decl, "reloaded");
  declfix::release(decl);
}

// Open diagrams keep their numbers: closing 2 of 3 leaves 3 selectable as 3.
TEST_F(DeclOwn, CloseKeepsNumbers) {
  ViewLog *log = nullptr;
  viewFind("Only", &log);
  ASSERT_TRUE(mainiHistoryAddByName("sum", nullptr, 0, 0, 0));
  int n = mainiHistoryCount();
  int base = decl_diagListCount();
  for (int i = 0; i < 3; i++) ASSERT_EQ(mainiOpenView(viewNumber(log), n, 0, nullptr), VIEW_DECL);
  ASSERT_EQ(decl_diagListCount(), base + 3);
  Diag *third = declDiagCurrentDiag();
  int opened = diagOpenCount();
  decl_diagClose(base + 2);
  EXPECT_EQ(decl_diagCurrent(), nullptr);
  EXPECT_EQ(diagOpenCount(), opened - 1);
  decl_diagSelect(base + 2);
  EXPECT_EQ(decl_diagCurrent(), nullptr);
  decl_diagSelect(base + 3);
  EXPECT_EQ(declDiagCurrentDiag(), third);
  EXPECT_EQ(get_DeclRegionNodeCount(DECL_MIDDLE_LEFT), 2);
  // The database closing takes the others with it.
  mainiReset();
  decl_diagSelect(base + 3);
  EXPECT_EQ(decl_diagCurrent(), nullptr);
}

}  // namespace
