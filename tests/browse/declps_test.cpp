// Declaration diagrams printed to PostScript: shrink mode, connected mode with its sheets,
// a column split over sheets, the stop when nothing fits, and the print entry point; every
// document rendered with ghostscript.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "browse/declps.h"
#include "browse/drvps.h"
#include "browse/print.h"
#include "declfix.h"
#include "pscheck.h"

namespace {

int pageCount(const std::string &doc) {
  int declared = 0;
  int count = pscheck::pageLines(doc, &declared);
  EXPECT_EQ(count, declared);
  return count;
}

// With VLK_PS_KEEP naming a folder, a document is kept there to be looked at.
void keep(const std::string &doc, const char *name) {
  if (const char *folder = std::getenv("VLK_PS_KEEP")) std::ofstream(std::string(folder) + "/" + name + ".ps") << doc;
}

int countOf(const std::string &text, const std::string &pattern) {
  std::regex re(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

class DeclPrint : public ::testing::Test {
 protected:
  bfx::TempDir tmp;
  int files = 0;
  void open(const char *configText) {
    std::string path;
    if (configText) path = tmp.write("print.cfg", configText);
    if (!declfix::open(configText ? path.c_str() : nullptr)) GTEST_SKIP() << "vlkc is not built";
    pscheck::resetPrintSettings();
  }
  void TearDown() override {
    mainiReset();
    mainSetConfigOverride(nullptr);
    pscheck::resetPrintSettings();
  }
  // Prints the diagram with print (a display function) into a file; its text. The file is
  // checked: as many pages as declared, rendered cleanly with all ink inside the margins.
  template <typename Print>
  std::string print(DeclDiag *decl, Print body, std::string *errors = nullptr, double left = 18,
                    double bottom = 18, double right = 594, double top = 774) {
    std::string path = tmp.path("doc" + std::to_string(++files) + ".ps");
    FILE *f = std::fopen(path.c_str(), "w");
    drvpsBegin(f, decl->diagram->configuration, decl->diagram->options);
    ::testing::internal::CaptureStderr();
    body(decl);
    std::string err = ::testing::internal::GetCapturedStderr();
    if (errors) *errors = err;
    else EXPECT_EQ(err, "");
    std::fclose(f);
    std::string doc = pscheck::readFile(path);
    EXPECT_EQ(doc.find("nan"), std::string::npos);
    EXPECT_EQ(doc.find("inf"), std::string::npos);
    pscheck::expectClean(path, left, bottom, right, top);
    return doc;
  }
};

TEST_F(DeclPrint, ShrinkDrawsBoxRegionsAndConnectors) {
  open(nullptr);
  DeclDiag *decl = declfix::build("Function Declaration", "sum");
  ASSERT_NE(decl, nullptr);
  std::string doc = print(decl, declps_displayShrink);
  EXPECT_EQ(pageCount(doc), 1);
  EXPECT_EQ(doc.find("(SHEET"), std::string::npos);
  // The main box, its two-line name left and top.
  const DeclRect &box = decl->main->box;
  int h = decl->height;
  EXPECT_NE(doc.find("7 0 0 1 " + std::to_string(box.x1) + " " + std::to_string(h - box.y2) + " " +
                     std::to_string(box.x2) + " " + std::to_string(h - box.y1) + " 3 Shape"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find("(sum) " + std::to_string(box.x1 + decl->main->text.x1) + " "), std::string::npos);
  // Inner nodes (shape None, the parameters and the local) are erased over the box, outer
  // ones are not: "shape erase slash size".
  EXPECT_EQ(countOf(doc, "\n0 1 [01] 1 "), 3) << doc;
  EXPECT_EQ(countOf(doc, "\n7 0 0 1 "), 5);  // the box and four outer rectangles
  EXPECT_EQ(countOf(doc, "\n5 0 0 1 "), 1);  // the Oval of Calls
  // Uses (OuterLeft): Arrows Many, Direction Out: one branch and one head per node, at
  // the region's line, pointing left.
  const DeclRegion &uses = decl->regions[DECL_OUTER_LEFT];
  ASSERT_EQ(uses.nodes.size(), 2u);
  for (const DeclNode *node : uses.nodes) {
    int y = h - (uses.y + (node->box.y1 + node->box.y2) / 2);
    EXPECT_NE(doc.find(std::to_string(uses.connectorX[3]) + " " + std::to_string(y) + " 2 4 Arrow"),
              std::string::npos)
        << node->name << "\n"
        << doc;
  }
  // Defined in: Arrows One, Direction In: the head at the box, pointing right.
  const DeclRegion &defined = decl->regions[DECL_OUTER_UPPER_LEFT];
  EXPECT_NE(doc.find(std::to_string(defined.headX) + " " + std::to_string(h - defined.headY) + " 2 2 Arrow"),
            std::string::npos);
  keep(doc, "decl-shrink");
  declfix::release(decl);
}

TEST_F(DeclPrint, ConnectedSheetsOfTheMainBoxAndEachOuterRegion) {
  open(nullptr);
  printSetMode(1);
  DeclDiag *decl = declfix::build("Function Declaration", "sum");
  ASSERT_NE(decl, nullptr);
  std::string doc = print(decl, declps_displayConnected);
  // The main box on one sheet, then Defined in, Called by, Uses and Calls on one each.
  int pages = pageCount(doc);
  ASSERT_EQ(pages, 5) << doc;
  for (int p = 1; p <= pages; p++)
    EXPECT_NE(doc.find("(SHEET " + std::to_string(p) + " of 5) "), std::string::npos) << p;
  // The corners of the box on the region sheets: RectLR (0), RectLL (2), RectUR (3), RectUL (4).
  std::vector<std::string> pieces;
  std::regex piece("\n(8|9|10|11|12|13|14) 0 0 1 ");
  for (std::sregex_iterator it(doc.begin(), doc.end(), piece), end; it != end; ++it) pieces.push_back((*it)[1]);
  EXPECT_EQ(pieces, (std::vector<std::string>{"11", "10", "9", "8"})) << doc;
  keep(doc, "decl-connected");

  declfix::release(decl);
}

// Tall nodes: a main box column or an outer region longer than a sheet continues on the
// next sheets; a node taller than an empty sheet stops the printing.
const char *kTall = R"(
Title: "[name]";
Name: "[name]";
PsNodeY: 30;
Decl VIEW "Tall" {
  StartEntity: Function;
  SUBVIEW OuterUpperLeft { Title: "Defined in"; Relation: Definein; Entity: File; Direction: In; }
  SUBVIEW OuterRight { Title: "Uses"; Relation: Use, Set; Entity: Object ~Local, Macro; Direction: Out; }
  SUBVIEW OuterLeft { Title: "Callers"; Relation: Callby; Entity: Function; Direction: In; Arrows: One; }
  SUBVIEW MiddleLeft { Relation: Define; Entity: Parameter; }
  SUBVIEW LowerLeft { Relation: Define; Entity: Local Object; }
  SUBVIEW UpperRight { Relation: Call; Entity: Function; }
}
Decl VIEW "Huge" {
  StartEntity: Function;
  PsNodeY: 2000;
  SUBVIEW MiddleLeft { Relation: Define; Entity: Parameter; }
  SUBVIEW OuterRight { Title: "Uses"; Relation: Use, Set; Entity: Object ~Local, Macro; }
}
)";

TEST_F(DeclPrint, ColumnOverSeveralSheets) {
  open(kTall);
  printSetMode(1);
  // 4 inches of paper height: a node or two a sheet.
  printSetMargin(1, 3.5);
  printSetMargin(4, 3.5);
  DeclDiag *decl = declfix::build("Tall", "sum");
  ASSERT_NE(decl, nullptr);
  std::string doc = print(decl, declps_displayConnected, nullptr, 18, 252, 594, 540);
  int pages = pageCount(doc);
  ASSERT_GT(pages, 4) << doc;
  for (int p = 1; p <= pages; p++)
    EXPECT_NE(doc.find("(SHEET " + std::to_string(p) + " of " + std::to_string(pages) + ") "), std::string::npos);
  // The box: RectTop first, RectBottom last, RectMiddle in between if any.
  std::vector<std::string> pieces;
  std::regex piece("\n(12|13|14) 0 0 1 ");
  for (std::sregex_iterator it(doc.begin(), doc.end(), piece), end; it != end; ++it) pieces.push_back((*it)[1]);
  ASSERT_GE(pieces.size(), 2u) << doc;
  EXPECT_EQ(pieces.front(), "12");
  EXPECT_EQ(pieces.back(), "14");
  for (size_t i = 1; i + 1 < pieces.size(); i++) EXPECT_EQ(pieces[i], "13");
  // An outer region over two sheets: a filled arrow down at the end of the first trunk,
  // one up at the start of the second.
  EXPECT_GE(countOf(doc, " 2 3 Arrow\n"), 1) << doc;
  EXPECT_GE(countOf(doc, " 2 1 Arrow\n"), 1) << doc;
  keep(doc, "decl-tall");
  declfix::release(decl);
}

TEST_F(DeclPrint, NothingFitsStopsThePrinting) {
  open(kTall);
  printSetMode(1);
  DeclDiag *decl = declfix::build("Huge", "sum");
  ASSERT_NE(decl, nullptr);
  std::string errors;
  std::string doc = print(decl, declps_displayConnected, &errors);
  // One sheet for the box and one for the region, each stopping at once.
  EXPECT_EQ(pageCount(doc), 2) << doc;
  EXPECT_EQ(countOf(errors, "Printing stopped"), 2) << errors;
  // Margins that leave no room at all stop in the same way.
  printSetMargin(1, 5.0);
  printSetMargin(4, 5.0);
  DeclDiag *tall = declfix::build("Tall", "sum");
  doc = print(tall, declps_displayConnected, &errors, 18, 360, 594, 432);
  EXPECT_LE(pageCount(doc), 5);
  EXPECT_GT(countOf(errors, "Printing stopped"), 0);
  declfix::release(tall);
  declfix::release(decl);
}

// Every outer region, each with another Position, Arrows and Direction: both modes print
// every region and keep all ink inside the margins (nodes inside a left region's line
// included).
const char *kEvery = R"(
Title: "[name]";
Name: "[name]";
Decl VIEW "Every" {
  StartEntity: Function;
  SUBVIEW OuterUpperLeft { Title: "Defined in"; Relation: Definein; Entity: File; Direction: Out; Arrows: Many;
                           Position: InsideLine; }
  SUBVIEW OuterUpperCenter { Title: "Callers"; Relation: Callby; Entity: Function; Direction: In; Arrows: One;
                             Position: OverLine; }
  SUBVIEW OuterUpperRight { Title: "Callers again"; Relation: Callby; Entity: Function; Direction: Out;
                            Arrows: One; Shape: Hexagon; }
  SUBVIEW OuterLeft { Title: "Uses"; Relation: Use, Set; Entity: Object ~Local, Macro; Direction: In;
                      Arrows: None; Position: InsideLine; Size: Double; }
  SUBVIEW OuterRight { Title: "Calls"; Relation: Call; Entity: Function; Direction: Out; Position: OverLine;
                       Shape: Parallelogram; Arrow: SolidSingle; }
  SUBVIEW UpperLeft { Relation: Define; Entity: Parameter; Position: OverLine; Shape: Octagon; }
  SUBVIEW LowerRight { Relation: Define; Entity: Local Object; Shape: OctaRectangle; Slash: True; }
}
)";

TEST_F(DeclPrint, EveryRegionInBothModes) {
  open(kEvery);
  DeclDiag *decl = declfix::build("Every", "sum");
  ASSERT_NE(decl, nullptr);
  for (int r = 0; r < DECL_OUTER_COUNT; r++) EXPECT_TRUE(decl->regions[r].visible) << r;
  std::string shrink = print(decl, declps_displayShrink);
  EXPECT_EQ(pageCount(shrink), 1);
  keep(shrink, "decl-every-shrink");
  std::string connected = print(decl, declps_displayConnected);
  EXPECT_EQ(pageCount(connected), 6);
  for (const char *title : {"(Defined in)", "(Callers)", "(Callers again)", "(Uses)", "(Calls)"})
    EXPECT_NE(connected.find(title), std::string::npos) << title;
  keep(connected, "decl-every-connected");
  declfix::release(decl);
}

// The print entry point: a diagram opened for printing is written to the output file and
// destroyed; an unknown print mode prints nothing.
TEST_F(DeclPrint, OpenedForPrinting) {
  open(nullptr);
  VdbfEntity *sum = declfix::entity("sum");
  ViewConfig *start = declfix::configuration("Function Declaration", sum);
  ASSERT_NE(start, nullptr);
  int opened = diagOpenCount();
  int listed = decl_diagListCount();
  struct Case {
    int mode;
    bool printed;
    int pages;
  } cases[] = {{2, true, 1}, {1, true, 5}, {7, false, 0}};
  for (const Case &c : cases) {
    std::string path = tmp.path("opened" + std::to_string(c.mode) + ".ps");
    printSetOutfile(path.c_str());
    printSetMode(c.mode);
    EXPECT_EQ(diagNew(start, sum, DIAG_POSTSCRIPT, nullptr), VIEW_DECL);
    EXPECT_EQ(diagOpenCount(), opened) << c.mode;
    EXPECT_EQ(decl_diagListCount(), listed) << c.mode;
    std::string doc = pscheck::readFile(path);
    EXPECT_EQ(!doc.empty(), c.printed) << c.mode;
    if (c.printed) {
      EXPECT_EQ(pageCount(doc), c.pages);
      pscheck::expectClean(path);
    }
  }
}

}  // namespace
