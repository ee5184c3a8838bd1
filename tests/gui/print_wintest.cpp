// Window tests of the printouts, run under Xvfb (xvfb-test): pages rendered into a
// wxMemoryDC and sampled (text lines and their page line, the entity list, poster tiles
// against the whole drawing, corner marks), the poster dialog, and a poster printed to a
// PDF file through GTK's own print path and rendered by ghostscript.
#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/gtk/print.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/checkbox.h>
#include <wx/toolbar.h>

#include "../cli/run.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "gui/grepwin.h"
#include "guicore/inifile.h"
#include "gui/mainframe.h"
#include "guicore/menuplan.h"
#include "gui/libseldlg.h"
#include "gui/printouts.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "guitest.h"
#include "fileprinter.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;
using wintest::grab;
using wintest::settle;
using wintest::waitFor;

// A page of the given device size rendered at 100 pixels per inch on printer and screen.
struct Page {
    wxBitmap bitmap;
    wxMemoryDC dc;
    Page(wxPrintout &p, int w, int h, int ppi = 100) : bitmap(w, h, 24)
    {
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        p.SetDC(&dc);
        p.SetPPIPrinter(ppi, ppi);
        p.SetPPIScreen(100, 100);
        p.SetPageSizePixels(w, h);
    }
    void clear()
    {
        dc.SetUserScale(1, 1);
        dc.SetDeviceOrigin(0, 0);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    wxImage image()
    {
        dc.SelectObject(wxNullBitmap);
        wxImage i = bitmap.ConvertToImage();
        dc.SelectObject(bitmap);
        return i;
    }
};

bool dark(const wxImage &i, int x, int y) { return i.GetRed(x, y) < 128 && i.GetGreen(x, y) < 128 && i.GetBlue(x, y) < 128; }

// Dark pixels in the device rectangle.
int darkIn(const wxImage &i, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(i.GetHeight(), y1); y++)
        for (int x = std::max(0, x0); x < std::min(i.GetWidth(), x1); x++) n += dark(i, x, y);
    return n;
}

void save(const wxImage &i, const std::string &name)
{
    fs::path dir = fs::path(VLK_BUILD_DIR) / "gui-shots";
    fs::create_directories(dir);
    i.SaveFile((dir / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
}

int lineHeight(wxDC &dc, const wxFont &font)
{
    dc.SetUserScale(1, 1);
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("AaBbCcGgYyqQZj", &w, &h);
    return h;
}

// Where the text printouts put their lines on a Page of 850 x 1100 at 100 pixels an inch:
// the page less a quarter inch on every side holds 80 lines plus 120 units, the page line
// on its top, the first line 35 units lower, the footer a line above its bottom.
struct TextGeometry {
    double s;
    int top, bottom, first;
    explicit TextGeometry(int lh)
        : s(printFitScale(PrintTextArea{25, 25, 825, 1075}, 1, 80 * lh + 120.0)), top((int)std::ceil(25 / s)),
          bottom((int)std::floor(1075 / s)), first(top + 35)
    {
    }
};

struct PrintTest : testing::Test {
    TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *main = nullptr;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        main = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = main;
    }
    void TearDown() override
    {
        for (DrawingFrame *f : drawingFramesOpen()) f->Close(true);
        settle();
        if (main) main->Close(true);
        settle();
    }
    void openFixture()
    {
        fs::copy(fs::path(VLK_SOURCE_DIR) / "tests" / "gui" / "data" / "drawfix.cpp", dir.path / "drawfix.cpp");
        ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "drawfix.vdb", "drawfix.cpp"}, dir.path.string()).code, 0);
        ASSERT_TRUE(main->OpenDatabase((dir.path / "drawfix.vdb").string()));
    }
    DrawingFrame *open(const char *view, const char *name)
    {
        if (!mainiHistoryAddByName(name, nullptr, 0, 0, 0)) return nullptr;
        DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind(view), nextHistoryEntry());
        settle();
        return f;
    }
};

TEST_F(PrintTest, TextPagesNumberTheirLinesAndEndAtTheLast)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 81; i++) lines.push_back(i == 2 ? "\tint x = 1;" : "line " + std::to_string(i));
    TextPrintout printout(lines, "fix.c");
    EXPECT_EQ(printout.lines[1], "  int x = 1;");  // the tab stop of the line cache (2)
    Page page(printout, 850, 1100);
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 2);
    EXPECT_TRUE(printout.HasPage(2));
    EXPECT_FALSE(printout.HasPage(3));

    int lh = lineHeight(page.dc, printout.printFont);
    const TextGeometry g(lh);
    const double s = g.s;
    ASSERT_TRUE(printout.OnPrintPage(1));
    wxImage one = page.image();
    save(one, "print-text-page1");
    // 80 lines fill page 1: the first and the 80th line hold text, below them nothing.
    auto band = [&](int k) {
        return std::pair<int, int>(int((g.first + k * lh) * s) + 1, int((g.first + (k + 1) * lh) * s) - 1);
    };
    EXPECT_GT(darkIn(one, 0, band(0).first, 850, band(0).second), 0);
    EXPECT_GT(darkIn(one, 0, band(79).first, 850, band(79).second), 0);
    EXPECT_EQ(darkIn(one, 0, band(80).first, 850, band(81).second), 0);
    // The page line above the first line, on the margin's top; nothing above it.
    EXPECT_GT(darkIn(one, 0, int(g.top * s), 850, int((g.top + lh) * s)), 0);
    EXPECT_EQ(darkIn(one, 0, 0, 850, 25), 0);

    page.clear();
    ASSERT_TRUE(printout.OnPrintPage(2));
    wxImage two = page.image();
    save(two, "print-text-page2");
    EXPECT_GT(darkIn(two, 0, band(0).first, 850, band(0).second), 0);  // line 81
    EXPECT_EQ(darkIn(two, 0, band(1).first, 850, band(3).second), 0);

    // No device context: the page is not drawn.
    printout.SetDC(nullptr);
    EXPECT_FALSE(printout.OnPrintPage(1));
}

TEST_F(PrintTest, BannersMoveThePageLineDown)
{
    main->Prefs().setBanners({"HEADER", "FOOTER", true, true});
    TextPrintout printout(std::vector<std::string>(150, "x"), "fix.c");
    Page page(printout, 850, 1100);
    printout.OnPreparePrinting();
    EXPECT_EQ(printout.linesPerPage, 74);
    EXPECT_EQ(printout.pageCount, 3);
    ASSERT_TRUE(printout.OnPrintPage(3));
    wxImage image = page.image();
    save(image, "print-text-banners");
    int lh = lineHeight(page.dc, printout.printFont);
    const TextGeometry g(lh);
    const double s = g.s;
    // Page 3 holds 2 lines, below the header's 3 lines.
    int first = int((g.first + 3 * lh) * s);
    EXPECT_GT(darkIn(image, 0, first + 1, 850, int(first + lh * s) - 1), 0);
    EXPECT_EQ(darkIn(image, 0, int((g.first + 5 * lh) * s) + 1, 850, int((g.first + 10 * lh) * s)), 0);
    // The header on the margin's top, the footer a line above its bottom; nothing nearer
    // the edges than the quarter inch.
    EXPECT_GT(darkIn(image, 0, int(g.top * s), 850, int((g.top + lh) * s)), 0);
    EXPECT_GT(darkIn(image, 0, int((g.bottom - lh) * s), 850, int(g.bottom * s) + 1), 0);
    EXPECT_EQ(darkIn(image, 0, 0, 850, 25) + darkIn(image, 0, 1075, 850, 1100), 0);
}

TEST_F(PrintTest, EntityListPagesAndColumnsMeasuredOnce)
{
    LocatorPrintData data;
    data.databaseName = "fix.vdb";
    data.labels = {"Entity", "Kind", "", ""};
    for (int i = 0; i < 150; i++) data.rows.push_back({"entity" + std::to_string(i), i % 2 ? "Function" : "Object", "", ""});
    data.listLine = printLocatorListLine("Kind", "All", "*", false, "", "");
    LocatorPrintout printout("My printout", data);
    Page page(printout, 850, 1100);
    printout.OnPreparePrinting();
    EXPECT_EQ(printout.pageCount, 2);
    ASSERT_EQ(printout.widths.size(), 4u);
    EXPECT_GT(printout.widths[0], 20);
    EXPECT_EQ(printout.widths[2], 0);  // an empty column takes no room
    int measured = printout.measureCount;
    EXPECT_EQ(measured, 152);  // 150 names, two kinds
    ASSERT_TRUE(printout.OnPrintPage(1));
    page.clear();
    ASSERT_TRUE(printout.OnPrintPage(2));
    EXPECT_EQ(printout.measureCount, measured);
    wxImage image = page.image();
    save(image, "print-entities-page2");
    EXPECT_GT(darkIn(image, 0, 0, 850, 1100), 0);

    LocatorPrintout empty("My printout", LocatorPrintData{});
    Page none(empty, 850, 1100);
    empty.OnPreparePrinting();
    EXPECT_EQ(empty.pageCount, 0);
    EXPECT_FALSE(empty.HasPage(1));
}

TEST_F(PrintTest, PosterTilesJoinAndCarryCornerMarks)
{
    openFixture();
    DrawingFrame *f = open("Declaration", "Circle");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->toolBar->GetToolEnabled(DRAW_TOOL_PRINT));
    EXPECT_TRUE(f->fileMenu->IsEnabled(DRAW_CMD_POSTER));
    EXPECT_FALSE(f->fileMenu->IsEnabled(DRAW_CMD_PRINT_CODE));
    PageMargins margins = main->Prefs().pageMargins();
    margins.lr = 0.5f;
    margins.tb = 0.5f;
    margins.title = 0;
    main->Prefs().setPageMargins(margins);
    PosterPrintout printout("Print drawing", f);
    // Small pages: 100 units of margin around a 200 x 100 tile.
    Page page(printout, 300, 200);
    printout.OnPreparePrinting();
    ASSERT_NE(printout.copy, nullptr);
    const PosterLayout &l = printout.layout;
    EXPECT_EQ(l.tileWidth, 200);
    EXPECT_EQ(l.tileHeight, 100);
    EXPECT_EQ(l.columns, printout.copy->model.width / 200 + 1);
    EXPECT_EQ(l.rows, printout.copy->model.height / 100 + 1);
    EXPECT_EQ(printout.pageCount, l.columns * l.rows);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, printout.pageCount);
    EXPECT_FALSE(printout.HasPage(printout.pageCount + 1));

    // The whole drawing as the reference.
    int W = printout.copy->model.width + 300, H = printout.copy->model.height + 300;
    wxBitmap whole(W, H, 24);
    {
        wxMemoryDC dc(whole);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(1, 1);  // as the tiles place drawing (0, 0)
        ShellBusyScope printing(ShellBusy::Printing);
        printout.copy->paintAll(dc, true);
    }
    wxImage reference = whole.ConvertToImage();
    int compared = 0, differ = 0, inked = 0;
    for (int p = 1; p <= printout.pageCount; p++) {
        page.clear();
        ASSERT_TRUE(printout.OnPrintPage(p));
        wxImage tile = page.image();
        if (p == 1) save(tile, "print-poster-tile1");
        PosterTile t = printPosterTile(l, p);
        // Inside the printable area each pixel is the drawing's at the tile's offset.
        for (int y = l.marginY + 1; y < l.ph - l.marginY - 1; y += 3)
            for (int x = l.marginX + 1; x < l.pw - l.marginX - 1; x += 3) {
                int rx = x + t.scrollX + 1, ry = y + t.scrollY + 1;
                if (rx < 0 || ry < 0 || rx >= W || ry >= H) continue;
                compared++;
                bool a = dark(tile, x, y), b = dark(reference, rx, ry);
                differ += a != b;
                inked += a;
            }
        // The corner marks: 25 units along each edge from each corner.
        EXPECT_TRUE(dark(tile, l.marginX - 1 + 10, l.marginY)) << p;
        EXPECT_TRUE(dark(tile, l.marginX - 1, l.marginY + 10)) << p;
        EXPECT_TRUE(dark(tile, l.pw - l.marginX - 10, l.marginY)) << p;
        EXPECT_TRUE(dark(tile, l.pw - l.marginX, l.ph - l.marginY - 10)) << p;
        EXPECT_TRUE(dark(tile, l.marginX - 1 + 10, l.ph - l.marginY)) << p;
        // Outside the printable area nothing but the marks.
        EXPECT_EQ(darkIn(tile, 0, 0, l.pw, l.marginY - 2), 0) << p;
        EXPECT_EQ(darkIn(tile, 0, 0, l.marginX - 2, l.ph), 0) << p;
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(inked, 50);
    EXPECT_LT(differ, compared / 50) << differ << " of " << compared;
    EXPECT_EQ(printout.copiesBuilt, 1);  // one copy for the whole job
    printout.OnEndPrinting();
    EXPECT_EQ(printout.copy, nullptr);
    settle();
}

TEST_F(PrintTest, DrawingFittedToOnePage)
{
    openFixture();
    DrawingFrame *f = open("Callby", "leaf");
    ASSERT_NE(f, nullptr);
    DrawingPrintout printout("Print drawing", f);
    Page page(printout, 850, 1100);
    printout.OnPreparePrinting();
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    ASSERT_TRUE(printout.OnPrintPage(1));
    wxImage image = page.image();
    save(image, "print-drawing-fitted");
    ASSERT_NE(printout.copy, nullptr);
    DrawingFit fit = printFitDrawing(printout.copy->model.width, printout.copy->model.height, 850, 1100, false, 1);
    int x0 = fit.offsetX, y0 = fit.offsetY;
    int x1 = x0 + int(printout.copy->model.width * fit.scale), y1 = y0 + int(printout.copy->model.height * fit.scale);
    int inside = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) inside += image.GetBlue(x, y) != 255 || image.GetRed(x, y) != 255;
    EXPECT_GT(inside, 20);
    // The drawing's title at the top left, in the device's default size (never size 0).
    EXPECT_GT(darkIn(image, 15, 20, 300, 60), 10);
    // Below the drawing the page is white.
    EXPECT_EQ(darkIn(image, 0, y1 + 40, 850, 1100), 0);
}

// The header and the footer of a drawing fitted to one page lie inside the margins: the
// header's text starts on the top margin, the footer's ends on the bottom margin, and nothing
// is nearer the paper's edges than the quarter inch (25 pixels here).
TEST_F(PrintTest, DrawingBannersStayInsideTheMargins)
{
    openFixture();
    DrawingFrame *f = open("Callby", "leaf");
    ASSERT_NE(f, nullptr);
    main->Prefs().setBanners({"HEADER", "FOOTER", true, true});
    DrawingPrintout printout("Print drawing", f);
    Page page(printout, 850, 1100);
    printout.OnPreparePrinting();
    ASSERT_TRUE(printout.OnPrintPage(1));
    wxImage image = page.image();
    save(image, "print-drawing-banners");
    EXPECT_EQ(darkIn(image, 0, 0, 850, 25) + darkIn(image, 0, 1075, 850, 1100), 0);
    // Each banner within a line's height of its margin, on the left.
    EXPECT_GT(darkIn(image, 25, 25, 300, 60), 0);
    EXPECT_GT(darkIn(image, 25, 1040, 300, 1075), 0);
}

TEST_F(PrintTest, PosterDialogRefusesHalfThePageAndStoresTheRest)
{
    PosterPrintDialog dialog(main);
    dialog.Show();
    settle();
    grab(&dialog, "print-poster-dialog");
    EXPECT_EQ(dialog.GetTitle(), "Poster Print Preferences");
    EXPECT_EQ(dialog.leftRightText->GetValue(), "0.50");
    EXPECT_TRUE(dialog.markersBox->GetValue());
    dialog.leftRightText->SetValue("4.5");
    bool stored = true;
    wxTEST_DIALOG(stored = dialog.OnPosterPrintOkay(), wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_FALSE(stored);
    EXPECT_FLOAT_EQ(main->Prefs().pageMargins().lr, 0.5f);
    dialog.leftRightText->SetValue("0.75");
    dialog.titleBox->SetValue(false);
    EXPECT_TRUE(dialog.OnPosterPrintOkay());
    EXPECT_FLOAT_EQ(main->Prefs().pageMargins().lr, 0.75f);
    EXPECT_EQ(main->Prefs().pageMargins().title, 0);
    std::string text;
    main->Settings()->ReadString("MARGIN", "lr", text);
    EXPECT_EQ(text, "0.75");
    dialog.Hide();
}

using wintest::armFilePrinter;

bool printToPdf(wxPrintout &printout, const fs::path &pdf)
{
    wxPrintData data;
    if (!armFilePrinter(data, pdf)) return false;
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    bool ok = printer.Print(nullptr, &printout, true);
    if (!ok) fprintf(stderr, "print to %s: error %d\n", pdf.c_str(), int(wxPrinter::GetLastError()));
    return ok;
}

using wintest::renderPdf;

TEST_F(PrintTest, GtkPrintsTheTextAndThePosterToAFile)
{
    fs::path pdf = dir.path / "text.pdf";
    std::vector<std::string> lines;
    for (int i = 1; i <= 81; i++) lines.push_back("int line" + std::to_string(i) + " = " + std::to_string(i) + ";");
    main->Prefs().setBanners({"HEADER", "FOOTER", true, true});
    TextPrintout text(lines, "fix.c");
    ASSERT_TRUE(printToPdf(text, pdf));
    ASSERT_TRUE(wintest::waitForPdf(pdf));
    std::vector<wxImage> pages = renderPdf(pdf);
    ASSERT_EQ(pages.size(), 2u);  // 81 lines: two sheets, none blank after the last
    // The page line, the lines and the banners keep a quarter inch from every edge.
    EXPECT_EQ(wintest::inkInEdgeMargin(pages[0]), 0);
    save(pages[0], "print-gtk-text-page1");
    save(pages[1], "print-gtk-text-page2");
    EXPECT_GT(darkIn(pages[0], 0, 0, pages[0].GetWidth(), pages[0].GetHeight()), 200);
    // Page 2 holds one line: ink only near its top, and the footer at its bottom.
    int h = pages[1].GetHeight();
    EXPECT_GT(darkIn(pages[1], 0, 0, pages[1].GetWidth(), h / 5), 0);
    EXPECT_EQ(darkIn(pages[1], 0, h / 5, pages[1].GetWidth(), h - h / 10), 0);
    EXPECT_EQ(wintest::inkInEdgeMargin(pages[1]), 0);

    openFixture();
    DrawingFrame *f = open("Declaration", "Circle");
    ASSERT_NE(f, nullptr);
    PageMargins titled = main->Prefs().pageMargins();
    titled.title = 1;
    main->Prefs().setPageMargins(titled);
    PosterPrintout poster("Print drawing", f);
    fs::path posterPdf = dir.path / "poster" / "poster.pdf";
    fs::create_directories(posterPdf.parent_path());
    ASSERT_TRUE(printToPdf(poster, posterPdf));
    settle();
    std::vector<wxImage> tiles = renderPdf(posterPdf);
    ASSERT_GE(poster.pageCount, 1);
    EXPECT_EQ(static_cast<int>(tiles.size()), poster.pageCount);  // the real tile count
    EXPECT_EQ(poster.copiesBuilt, 1);
    if (!tiles.empty()) {
        save(tiles[0], "print-gtk-poster-page1");
        EXPECT_GT(darkIn(tiles[0], 0, 0, tiles[0].GetWidth(), tiles[0].GetHeight()), 50);
    }
}

// The windows' own print commands, through the program's print set-up and GTK's dialog.
TEST_F(PrintTest, PrintCommandsOfTheWindowsReachThePrinter)
{
    openFixture();
    ASSERT_NE(thePrintData, nullptr);
    wxPrintData saved = *thePrintData;

    // The File Browser's "&Print": the file, one page of its 80-line scale.
    fs::path source = dir.path / "drawfix.cpp";
    FileBrowserFrame *browser = openFileBrowserAt(source.string(), 1, "");
    ASSERT_NE(browser, nullptr);
    settle();
    EXPECT_TRUE(browser->GetMenuBar()->IsEnabled(FB_PRINT));
    fs::path pdf = dir.path / "fb" / "file.pdf";
    fs::create_directories(pdf.parent_path());
    ASSERT_TRUE(armFilePrinter(*thePrintData, pdf));
    wxCommandEvent print(wxEVT_MENU, FB_PRINT);
    browser->ProcessWindowEvent(print);
    settle();
    std::vector<wxImage> pages = renderPdf(pdf);
    EXPECT_EQ(pages.size(), 1u);
    browser->Close(true);

    // An empty file has no page: no print dialog opens.
    struct CountDialogs : wxModalDialogHook {
        int shown = 0;
        int Enter(wxDialog *) override
        {
            shown++;
            return wxID_CANCEL;
        }
        void Exit(wxDialog *) override { }
    } dialogs;
    dialogs.Register();
    guitest::writeFile(dir.path / "empty.c", "");
    FileBrowserFrame *empty = openFileBrowserAt((dir.path / "empty.c").string(), 1, "");
    ASSERT_NE(empty, nullptr);
    settle();
    wxCommandEvent printEmpty(wxEVT_MENU, FB_PRINT);
    empty->ProcessWindowEvent(printEmpty);
    EXPECT_EQ(dialogs.shown, 0);
    dialogs.Unregister();
    empty->Close(true);

    // The main frame's "&Print Entities": the locator's list.
    *thePrintData = saved;
    EXPECT_TRUE(main->GetMenuBar()->IsEnabled(CMD_PRINT_ENTITIES));
    pdf = dir.path / "entities" / "list.pdf";
    fs::create_directories(pdf.parent_path());
    ASSERT_TRUE(armFilePrinter(*thePrintData, pdf));
    main->RunCommand(CMD_PRINT_ENTITIES);
    settle();
    pages = renderPdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    save(pages[0], "print-gtk-entities");
    EXPECT_GT(darkIn(pages[0], 0, 0, pages[0].GetWidth(), pages[0].GetHeight()), 100);
    EXPECT_EQ(wintest::inkInEdgeMargin(pages[0]), 0);

    // The Doroz Evur window: its results, then the file in its preview.
    GrepResultsFrame *grep = openGrepWindow();
    ASSERT_NE(grep, nullptr);
    EXPECT_FALSE(grep->GetMenuBar()->IsEnabled(GREP_MENU_PRINT_RESULTS));
    grep->searchPanel->searchForText->SetValue("area");
    grep->searchPanel->search();
    settle();
    ASSERT_GT(grep->searchPanel->engine.resultCount(), 0u);
    EXPECT_TRUE(grep->GetMenuBar()->IsEnabled(GREP_MENU_PRINT_RESULTS));
    EXPECT_TRUE(grep->GetMenuBar()->IsEnabled(GREP_MENU_PRINT_FILE));
    *thePrintData = saved;
    pdf = dir.path / "grep" / "results.pdf";
    fs::create_directories(pdf.parent_path());
    ASSERT_TRUE(armFilePrinter(*thePrintData, pdf));
    wxCommandEvent printResults(wxEVT_MENU, GREP_MENU_PRINT_RESULTS);
    grep->ProcessWindowEvent(printResults);
    settle();
    pages = renderPdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    save(pages[0], "print-gtk-grep-results");
    *thePrintData = saved;
    pdf = dir.path / "grepfile" / "file.pdf";
    fs::create_directories(pdf.parent_path());
    ASSERT_TRUE(armFilePrinter(*thePrintData, pdf));
    wxCommandEvent printFile(wxEVT_MENU, GREP_MENU_PRINT_FILE);
    grep->ProcessWindowEvent(printFile);
    settle();
    EXPECT_EQ(renderPdf(pdf).size(), 1u);
    grep->Close(true);
    settle();

    // A text drawing prints as text; a poster is not offered for it.
    DrawingFrame *text = open("Calls", "top");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->fileMenu->IsEnabled(DRAW_CMD_PRINT));
    EXPECT_TRUE(text->fileMenu->IsEnabled(DRAW_CMD_PRINT_CODE));
    EXPECT_FALSE(text->fileMenu->IsEnabled(DRAW_CMD_POSTER));
    EXPECT_FALSE(text->fileMenu->IsEnabled(DRAW_CMD_POSTER_SETUP));
    *thePrintData = saved;
    pdf = dir.path / "textdrawing" / "calls.pdf";
    fs::create_directories(pdf.parent_path());
    ASSERT_TRUE(armFilePrinter(*thePrintData, pdf));
    text->RunCommand(DRAW_CMD_PRINT);
    settle();
    pages = renderPdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    save(pages[0], "print-gtk-text-drawing");
    EXPECT_GT(darkIn(pages[0], 0, 0, pages[0].GetWidth(), pages[0].GetHeight()), 50);
    *thePrintData = saved;
}

TEST_F(PrintTest, TextDrawingPagesIntroThenLines)
{
    std::vector<std::string> body;
    for (int i = 1; i <= 150; i++) body.push_back("Call FILE: a.c LINE: " + std::to_string(i));
    DrawingTextPrintout printout("Print drawing", {"Calls of top", ""}, body);
    Page page(printout, 850, 1100);
    printout.OnPreparePrinting();
    EXPECT_EQ(printout.pageCount, 2);  // 152 lines
    ASSERT_TRUE(printout.OnPrintPage(2));
    wxImage image = page.image();
    int lh = lineHeight(page.dc, printout.printFont);
    const TextGeometry g(lh);
    const double s = g.s;
    // Page 2: body lines 79 to 150, 72 lines.
    EXPECT_GT(darkIn(image, 0, int((g.first + 71 * lh) * s) + 1, 850, int((g.first + 72 * lh) * s) - 1), 0);
    EXPECT_EQ(darkIn(image, 0, int((g.first + 72 * lh) * s) + 1, 850, int((g.first + 74 * lh) * s)), 0);

    DrawingTextPrintout exact("Print drawing", {}, std::vector<std::string>(80, "x"));
    exact.OnPreparePrinting();
    EXPECT_EQ(exact.pageCount, 1);
}

// File > Print of a text drawing prints the lines its window holds, whatever its kind: a
// kind of the text sort other than Text keeps diagrams of its own, which the Text kind's
// diagrams are not. Here the window holds 100 lines, as such a kind's copy would give
// them, while the core's Text diagram of the frame holds a few: the printout has two pages.
TEST_F(PrintTest, ATextDrawingPrintsTheLinesItsWindowHolds)
{
    openFixture();
    ASSERT_NE(thePrintData, nullptr);
    wxPrintData saved = *thePrintData;
    DrawingFrame *f = open("Calls", "top");
    ASSERT_NE(f, nullptr);
    DrawingRegion &text = f->canvas->model.text;
    ASSERT_FALSE(text.lines.empty());
    ASSERT_LT(text.lines.size(), 10u);
    std::vector<DrawTextLine> own(100, text.lines[0]);
    for (size_t i = 0; i < own.size(); i++) own[i].text = "    Own  FILE: own.c   LINE: " + std::to_string(i + 1);
    text.lines = own;
    fs::path pdf = dir.path / "own" / "own.pdf";
    fs::create_directories(pdf.parent_path());
    ASSERT_TRUE(armFilePrinter(*thePrintData, pdf));
    f->RunCommand(DRAW_CMD_PRINT);
    settle();
    std::vector<wxImage> pages = renderPdf(pdf);
    EXPECT_EQ(pages.size(), 2u);
    *thePrintData = saved;
}

TEST_F(PrintTest, LibrarySelectionHasNothingToChoose)
{
    openFixture();
    EXPECT_FALSE(ShowLibrarySelect(main));
    EXPECT_EQ(main->StatusText(), "The database has no libraries to select");
    LibrarySelectDialog dialog(main);
    EXPECT_TRUE(dialog.checkBoxes.empty());
    EXPECT_EQ(dialog.standardIndex, -1);
    bool done = true;
    wxTEST_DIALOG(done = dialog.OnLibrariesOkay(), wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_FALSE(done);
}

}  // namespace
