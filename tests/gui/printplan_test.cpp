// The printouts' decisions: pages of text and of the entity list, page and title texts,
// tabs, the fitted drawing, poster tiles and marks, and the poster dialog's settings.
#include <gtest/gtest.h>

#include "guicore/inifile.h"
#include "guicore/printplan.h"
#include "guicore/shellset.h"
#include "guitest.h"

namespace {

using guitest::TempDir;

TEST(PrintPlan, PagesOfText)
{
    struct Case {
        long lines;
        bool header, footer;
        int perPage, pages;
        long lastFirst, lastEnd;  // lines of the last page
    };
    const Case cases[] = {
        {80, false, false, 80, 1, 0, 80},     // exactly one page
        {81, false, false, 80, 2, 80, 81},    // the second holds line 81 only
        {160, false, false, 80, 2, 80, 160},  //
        {74, true, true, 74, 1, 0, 74},       // both banners: 74 lines a page
        {160, true, true, 74, 3, 148, 160},   //
        {77, true, false, 77, 1, 0, 77},      // one banner: 77
        {150, false, false, 80, 2, 80, 150},  // the entity list: 80 + 70
        {150, true, true, 74, 3, 148, 150},   // both banners: 74 + 74 + 2
        {152, false, false, 80, 2, 80, 152},  // a text drawing of 2 intro + 150 lines
        {0, false, false, 80, 0, 0, 0},       // no rows, no page
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        int per = printLinesPerPage(c.header, c.footer);
        EXPECT_EQ(per, c.perPage);
        int pages = printPageCount(c.lines, per);
        EXPECT_EQ(pages, c.pages);
        if (pages == 0) continue;
        PrintRange last = printPageRange(pages, per, c.lines);
        EXPECT_EQ(last.first, c.lastFirst);
        EXPECT_EQ(last.end, c.lastEnd);
        PrintRange first = printPageRange(1, per, c.lines);
        EXPECT_EQ(first.first, 0);
        EXPECT_EQ(first.end, std::min<long>(per, c.lines));
        PrintRange beyond = printPageRange(pages + 1, per, c.lines);
        EXPECT_EQ(beyond.end - beyond.first, 0);
    }
    EXPECT_EQ(printPageCount(10, 0), 0);
}

TEST(PrintPlan, PageTexts)
{
    EXPECT_EQ(printLineNumber(81), "   81");
    EXPECT_EQ(printLineNumber(123456), "123456");
    EXPECT_EQ(printTextPageLine(2, 3, "a.c"), "Page: 2  of 3  File: a.c");
    EXPECT_EQ(printDrawingPageLine(1, 2), "Page: 1 of 2");
    EXPECT_EQ(printLocatorTitle("x.vdb", 1, 2), "Database: x.vdb" + std::string(53, ' ') + "PAGE 1 of 2");
    EXPECT_EQ(printLocatorListLine("Kind", "Functions", "*", false, "Kind", "x"),
              "Entity List [ Kind: Functions   Filtered by: * ]");
    EXPECT_EQ(printLocatorListLine("Kind", "All", "a*", true, "File", "b.c"),
              "Entity List [ Kind: All   Filtered by: a*,File:b.c ]");
    struct Case {
        const char *path, *name;
    };
    const Case names[] = {{"/a/b/x.vdb", "x.vdb"}, {"x.vdb", "x.vdb"}, {"C:x.vdb", "x.vdb"}, {"a\\y.vdb", "y.vdb"}, {"", ""}};
    for (const Case &c : names) EXPECT_EQ(printDatabaseName(c.path), c.name) << c.path;
}

TEST(PrintPlan, TabsAndIntroLines)
{
    struct Case {
        const char *line;
        int tab;
        const char *printed;
    };
    const Case cases[] = {
        {"\tx", 4, "    x"},
        {"ab\tc", 4, "ab  c"},
        {"abcd\te", 4, "abcd    e"},
        {"a\tb", 0, "a b"},
        {"x = 1;\n", 2, "x = 1;"},
        {"x\r\n", 2, "x"},
        {"\xc3\xa9\tz", 2, "\xc3\xa9 z"},  // a two-byte character is one column
        {"a\nb", 2, "a"},
    };
    for (const Case &c : cases) EXPECT_EQ(printExpandTabs(c.line, c.tab), c.printed) << c.line;
    EXPECT_EQ(printExpandTabs(std::string(3000, 'x'), 2).size(), 3000u);

    EXPECT_EQ(printIntroLines(""), std::vector<std::string>{});
    EXPECT_EQ(printIntroLines("a\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(printIntroLines("a\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(printIntroLines("\n"), std::vector<std::string>{""});
}

TEST(PrintPlan, LocatorColumns)
{
    // A hidden or empty column takes no room and its label is not printed.
    std::vector<int> widths = printColumnWidths({100, 0, 40, 60});
    EXPECT_EQ(widths, (std::vector<int>{120, 0, 60, 80}));
    EXPECT_EQ(printColumnLefts(widths), (std::vector<int>{50, -1, 170, 230}));
    EXPECT_EQ(printColumnLefts(printColumnWidths({0, 0, 0, 0})), (std::vector<int>{50, -1, -1, -1}));
}

TEST(PrintPlan, TextScale)
{
    EXPECT_DOUBLE_EQ(printTextScale(1720, 20), 1.0);
    EXPECT_DOUBLE_EQ(printTextScale(3440, 20), 2.0);
    EXPECT_DOUBLE_EQ(printTextScale(0, 20), 1.0);
    EXPECT_DOUBLE_EQ(printTextScale(100, 0), 1.0);
}

TEST(PrintPlan, ScreenRatio)
{
    EXPECT_DOUBLE_EQ(printScreenRatio(600, 600, 96, 96), 6.0);
    EXPECT_DOUBLE_EQ(printScreenRatio(600, 300, 96, 96), 3.0);
    // A printer coarser than the screen: the integer ratio is 0, the float ratio stands in.
    EXPECT_DOUBLE_EQ(printScreenRatio(72, 72, 96, 96), 0.75);
    EXPECT_DOUBLE_EQ(printScreenRatio(0, 72, 96, 96), 1.0);
}

TEST(PrintPlan, DrawingFittedToOnePage)
{
    // Smaller than the page: printed at screen size, centred, at least 150 units down.
    DrawingFit small = printFitDrawing(400, 200, 2550, 3300, false, 2);
    EXPECT_DOUBLE_EQ(small.scale, 2);
    EXPECT_EQ(small.offsetX, 150 + (2250 - 800) / 2);  // centred on the page's 2550
    EXPECT_EQ(small.offsetY, (3000 - 400) / 2);
    EXPECT_EQ(small.scrollX, -small.offsetX / 2);
    // Larger: scaled down to fit, the top at least 150 drawing units down.
    DrawingFit big = printFitDrawing(5000, 1000, 2550, 3300, false, 6);
    EXPECT_NEAR(big.scale, 2250.0 / 5300, 1e-9);
    EXPECT_GE(big.offsetY / big.scale, 149.0);
    // Landscape with a portrait page: the sides turn.
    DrawingFit turned = printFitDrawing(5000, 1000, 2550, 3300, true, 6);
    EXPECT_NEAR(turned.scale, 3000.0 / 5300, 1e-9);
}

TEST(PrintPlan, PosterTiles)
{
    PosterInput in;
    in.drawingWidth = 1000;
    in.drawingHeight = 700;
    in.pageWidth = 800;
    in.pageHeight = 600;
    in.printerPpiX = in.printerPpiY = 100;
    in.s = 1;
    in.lr = in.tb = 0.5;
    PosterLayout l = printPosterLayout(in);
    EXPECT_EQ(l.marginX, 50);
    EXPECT_EQ(l.marginY, 50);
    EXPECT_EQ(l.tileWidth, 700);
    EXPECT_EQ(l.tileHeight, 500);
    EXPECT_EQ(l.columns, 2);
    EXPECT_EQ(l.rows, 2);
    EXPECT_EQ(l.pageCount, 4);
    PosterTile t3 = printPosterTile(l, 3);  // lower left
    EXPECT_EQ(t3.row, 1);
    EXPECT_EQ(t3.column, 0);
    EXPECT_EQ(t3.scrollX, -51);
    EXPECT_EQ(t3.scrollY, 500 - 51);
    PosterTile t2 = printPosterTile(l, 2);
    EXPECT_EQ(t2.row, 0);
    EXPECT_EQ(t2.column, 1);
    EXPECT_EQ(t2.scrollX, 700 - 51);
    EXPECT_EQ(printPosterTile(l, 5).row, -1);
    EXPECT_EQ(printPosterTile(l, 0).row, -1);

    // Exactly two tiles wide: three columns.
    in.drawingWidth = 1400;
    EXPECT_EQ(printPosterLayout(in).columns, 3);

    // The scale divides the page and the printer's resolution alike.
    in.drawingWidth = 1000;
    in.pageWidth = 1600;
    in.pageHeight = 1200;
    in.printerPpiX = in.printerPpiY = 200;
    in.s = 2;
    PosterLayout scaled = printPosterLayout(in);
    EXPECT_EQ(scaled.pw, 800);
    EXPECT_EQ(scaled.pageCount, 4);

    // The title shifts every tile down by its height, and the rows step by what shows.
    in = PosterInput{};
    in.drawingWidth = 1000;
    in.drawingHeight = 960;
    in.pageWidth = 800;
    in.pageHeight = 600;
    in.printerPpiX = in.printerPpiY = 100;
    in.titleHeight = 20;
    PosterLayout titled = printPosterLayout(in);
    EXPECT_EQ(titled.tileHeight, 480);
    EXPECT_EQ(titled.rows, 3);
    EXPECT_EQ(printPosterTile(titled, 1).scrollY, -71);
    EXPECT_EQ(printPosterTile(titled, 3).scrollY, 480 - 71);
}

TEST(PrintPlan, PosterMarginsClampedAndPageCountReal)
{
    PosterInput in;
    in.drawingWidth = 1000;
    in.drawingHeight = 700;
    in.pageWidth = 800;
    in.pageHeight = 600;
    in.printerPpiX = in.printerPpiY = 100;
    in.lr = 4.0;  // 400 units: half the page
    in.tb = 9.0;
    PosterLayout l = printPosterLayout(in);
    EXPECT_EQ(l.marginX, 200);
    EXPECT_EQ(l.marginY, 150);
    EXPECT_GT(l.tileWidth, 0);
    EXPECT_EQ(l.columns, 1000 / 400 + 1);
    // The count is the tiles', never a large placeholder.
    EXPECT_EQ(l.pageCount, l.columns * l.rows);
    EXPECT_LT(l.pageCount, 20);

    // No page size yet: no page.
    in.pageWidth = 0;
    EXPECT_EQ(printPosterLayout(in).pageCount, 0);
}

TEST(PrintPlan, PosterCornerMarks)
{
    PosterLayout l;
    l.pw = 800;
    l.ph = 600;
    l.marginX = 50;
    l.marginY = 50;
    std::vector<PrintLine> marks = printPosterMarks(l);
    ASSERT_EQ(marks.size(), 8u);
    EXPECT_EQ(marks[0], (PrintLine{49, 50, 74, 50}));
    EXPECT_EQ(marks[3], (PrintLine{750, 50, 750, 75}));
    EXPECT_EQ(marks[4], (PrintLine{49, 550, 49, 525}));
    EXPECT_EQ(marks[7], (PrintLine{750, 550, 725, 550}));
}

TEST(PrintPlan, PosterDialogSettings)
{
    TempDir dir;
    IniFile ini("varnlok_c", dir.path.string(), 1);
    PageMargins m;
    ASSERT_EQ(printPosterSettingsApply(ini, m, "0.75", "1", false, true), SHELL_OK);
    std::string text;
    ini.ReadString("MARGIN", "lr", text);
    EXPECT_EQ(text, "0.75");
    ini.ReadString("MARGIN", "tb", text);
    EXPECT_EQ(text, "1");
    // Only what differs from what the dialog showed (m) is written: the title was left on.
    int cut = -1, title = -1;
    ini.ReadInt("MARGIN", "cut", cut);
    EXPECT_EQ(ini.ReadInt("MARGIN", "title", title), 0);
    EXPECT_EQ(cut, 0);
    EXPECT_EQ(title, -1);
    EXPECT_EQ(m.title, 1);
    EXPECT_FLOAT_EQ(m.lr, 0.75f);
    EXPECT_FLOAT_EQ(m.tb, 1.0f);
    EXPECT_EQ(m.cut, 0);

    // Text that is no number is stored as typed and read back as 0 inches.
    ASSERT_EQ(printPosterSettingsApply(ini, m, "wide", "0.5", true, true), SHELL_OK);
    ini.ReadString("MARGIN", "lr", text);
    EXPECT_EQ(text, "wide");
    EXPECT_FLOAT_EQ(m.lr, 0.0f);

    // Half the page or more, or negative: refused, nothing written or changed.
    PageMargins before = m;
    EXPECT_EQ(printPosterSettingsApply(ini, m, "4.25", "0.5", false, false), SHELL_BAD_MARGIN);
    EXPECT_EQ(printPosterSettingsApply(ini, m, "0.5", "5.5", false, false), SHELL_BAD_MARGIN);
    EXPECT_EQ(printPosterSettingsApply(ini, m, "-1", "0.5", false, false), SHELL_BAD_MARGIN);
    EXPECT_EQ(printPosterSettingsApply(ini, m, "nan", "0.5", false, false), SHELL_BAD_MARGIN);
    ini.ReadString("MARGIN", "lr", text);
    EXPECT_EQ(text, "wide");
    EXPECT_EQ(m.cut, before.cut);
    EXPECT_FLOAT_EQ(m.tb, before.tb);

    EXPECT_EQ(printMarginText(0.5), "0.50");
}

TEST(PrintPlan, TitleAreaInsideThePrintableArea)
{
    struct Case {
        int paperX, paperY, paperW, paperH, pageW, pageH;
        int left, top, right, bottom;
    } cases[] = {
        // Letter at 600 dpi, the device's origin at the paper's corner: a quarter inch in.
        {0, 0, 5100, 6600, 5100, 6600, 150, 150, 4950, 6450},
        // The origin at the printable area's corner, a sixth of an inch in: the quarter inch
        // still counts from the paper.
        {-100, -100, 5100, 6600, 4900, 6400, 50, 50, 4850, 6350},
        // A printable area narrower than the quarter inch leaves: its own edges hold.
        {-200, -200, 5100, 6600, 4700, 6200, 0, 0, 4700, 6200},
        // No paper reported: the page is the paper.
        {0, 0, 0, 0, 5100, 6600, 150, 150, 4950, 6450},
    };
    for (const Case &c : cases) {
        PrintTextArea a = printTextArea(c.paperX, c.paperY, c.paperW, c.paperH, c.pageW, c.pageH, 600, 600, 0.25);
        EXPECT_EQ(a.left, c.left) << c.paperX;
        EXPECT_EQ(a.top, c.top) << c.paperX;
        EXPECT_EQ(a.right, c.right) << c.paperX;
        EXPECT_EQ(a.bottom, c.bottom) << c.paperX;
    }
}

TEST(PrintPlan, BannersInsideTheMargins)
{
    // Letter at 600 dpi less a quarter inch on every side.
    const PrintTextArea area{150, 150, 4950, 6450};
    EXPECT_DOUBLE_EQ(printFitScale(area, 6.25, 1008), 1.0);  // 6300 pixels, 1008 units
    EXPECT_DOUBLE_EQ(printFitScale(area, 0, 1008), 1.0);
    EXPECT_DOUBLE_EQ(printFitScale(PrintTextArea{}, 6.25, 1008), 1.0);
    struct Case {
        double scale;
        int line;
        bool header;
        int left, top, right, bottom, headerY, first, footer;
    } cases[] = {
        {1, 15, false, 150, 150, 4950, 6450, 150, 150, 6435},
        {1, 15, true, 150, 150, 4950, 6450, 150, 195, 6435},
        // Edges rounded inwards: 150 / 7 = 21.4 and 4950 / 7 = 707.1.
        {7, 15, true, 22, 22, 707, 921, 22, 67, 906},
        {0, 10, false, 150, 150, 4950, 6450, 150, 150, 6440},
    };
    for (const Case &c : cases) {
        PrintBands b = printBands(area, c.scale, c.line, c.header);
        EXPECT_EQ(b.left, c.left) << c.scale;
        EXPECT_EQ(b.top, c.top) << c.scale;
        EXPECT_EQ(b.right, c.right) << c.scale;
        EXPECT_EQ(b.bottom, c.bottom) << c.scale;
        EXPECT_EQ(b.header, c.headerY) << c.scale;
        EXPECT_EQ(b.first, c.first) << c.scale;
        EXPECT_EQ(b.footer, c.footer) << c.scale;
    }
}

}  // namespace
