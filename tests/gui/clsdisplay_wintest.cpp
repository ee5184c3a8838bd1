// Window tests of the class browser's member display grid, its printout and the icon key,
// run under Xvfb (xvfb-test) over the class fixture of data/classbrowser: the hierarchy of D
// painted (sampled pixels and a screen grab), clicks on toggles, markers and names, a page
// printed into a memory bitmap, and the icon key window closed and opened again.
#include <cstring>
#include <filesystem>
#include <numeric>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "browse/classbr.h"
#include "browse/maini.h"
#include "clsfixture.h"
#include "gui/app.h"
#include "gui/clsdisplay.h"
#include "gui/mainframe.h"
#include "gui/shell.h"
#include "guitest.h"
#include "wintest.h"
#include "xgrab.h"

namespace {

namespace fs = std::filesystem;
using wintest::grab;
using wintest::settle;
using wintest::waitFor;

// What the grid told its host.
struct RecordingHost : ClassDisplayHost {
    int displayChanged = 0, expansionChanged = 0, browsed = 0, popups = 0;
    std::vector<std::string> clicked;
    bool follow = true;
    void classDisplayChanged(MemberDisplayGrid *) override { displayChanged++; }
    void classExpansionChanged(MemberDisplayGrid *) override { expansionChanged++; }
    bool classNameClicked(MemberDisplayGrid *, ClassNode *node) override
    {
        clicked.push_back(node->name);
        return follow;
    }
    void classBrowseRequested(MemberDisplayGrid *, ClassNode *) override { browsed++; }
    void classPopupRequested(MemberDisplayGrid *, ClassNode *, const wxPoint &) override { popups++; }
};

// The window's client area as it reached the screen.
wxImage screen(wxWindow *window)
{
    wxPoint p = window->ClientToScreen(wxPoint(0, 0));
    wxSize s = window->GetClientSize();
    std::vector<unsigned char> rgb;
    wxImage image;
    if (!xgrabScreen(p.x, p.y, s.x, s.y, rgb)) return image;
    image.Create(s.x, s.y);
    memcpy(image.GetData(), rgb.data(), rgb.size());
    return image;
}

wxColour at(const wxImage &image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Whether some pixel of the rectangle satisfies the test.
template <class F>
bool any(const wxImage &image, wxRect r, F test)
{
    r.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = r.y; y < r.GetBottom(); y++)
        for (int x = r.x; x < r.GetRight(); x++)
            if (test(at(image, x, y))) return true;
    return false;
}

bool red(const wxColour &c) { return c.Red() > 150 && c.Green() < 60 && c.Blue() < 60; }
bool green(const wxColour &c) { return c.Green() > 120 && c.Red() < 60 && c.Blue() < 60; }
bool yellow(const wxColour &c) { return c.Red() > 180 && c.Green() > 140 && c.Blue() < 60; }
bool magenta(const wxColour &c) { return c.Red() > 200 && c.Blue() > 200 && c.Green() < 60; }
bool dark(const wxColour &c) { return c.Red() < 120 && c.Green() < 120 && c.Blue() < 120; }

struct ClassDisplayTest : testing::Test {
    guitest::TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *main = nullptr;
    std::unique_ptr<ClassHierarchy> hierarchy;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        main = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = main;
        ASSERT_FALSE(clsfix::database().empty()) << "vlkc failed on data/classbrowser";
        ASSERT_TRUE(main->OpenDatabase(clsfix::database()));
        mainiClassListLoad();
        int n = mainiClassFind("D");
        ASSERT_GE(n, 0);
        ASSERT_TRUE(mainiClassToHistory(n));
        hierarchy = std::make_unique<ClassHierarchy>(nextHistoryEntry());
        hierarchy->loadMembers();
    }
    void TearDown() override
    {
        if (theIconKeyFrame) theIconKeyFrame->Close(true);
        settle();
        if (main) main->Close(true);
        settle();
    }
    ClassNode *node(const char *name) const
    {
        for (ClassNode *n : hierarchy->preorder())
            if (n->name == name) return n;
        return nullptr;
    }
};

TEST_F(ClassDisplayTest, GridPaintsTheHierarchy)
{
    wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Display grid", wxPoint(0, 0), wxSize(360, 220));
    RecordingHost host;
    MemberDisplayGrid *grid = new MemberDisplayGrid(frame, MemberDisplayGrid::MEMBERS_MODE, &host);
    grid->setHierarchy(hierarchy.get());
    frame->Show();
    int h = grid->rowHeight(), w = MemberDisplayGrid::CELL_WIDTH;
    // The picture as it reached the screen: grabbed until the last icon painted is there.
    wxImage image;
    waitFor([&] {
        image = screen(grid);
        return image.IsOk() && any(image, wxRect(4 * w, 3 * h, 10, h), yellow);
    });
    grab(frame, "class-display-grid");
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(grid->matrix().rows(), 4);
    // Access icons: B1 public (green) at row 1 column 4, A private (red) at row 2 column 6,
    // B2 protected (yellow) at row 3 column 4; none on D's row.
    EXPECT_TRUE(any(image, wxRect(4 * w, 1 * h, 10, h), green));
    EXPECT_TRUE(any(image, wxRect(6 * w, 2 * h, 10, h), red));
    EXPECT_TRUE(any(image, wxRect(4 * w, 3 * h, 10, h), yellow));
    EXPECT_FALSE(any(image, wxRect(2 * w, 0, w, h), [](const wxColour &c) { return green(c) || red(c) || yellow(c); }));
    // The display toggles show the green tick; the connector runs down column 1.
    EXPECT_TRUE(any(image, wxRect(1 * w, 0, w, h), green));
    EXPECT_TRUE(any(image, wxRect(1 * w, 2 * h, w, h), dark));
    // Names are drawn to the right of the access icons.
    EXPECT_TRUE(any(image, wxRect(3 * w, 0, 3 * w, h), dark));
    EXPECT_TRUE(any(image, wxRect(7 * w, 2 * h, 3 * w, h), dark));
    frame->Destroy();
    settle();
}

TEST_F(ClassDisplayTest, ClicksToggleCollapseAndHighlight)
{
    wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Display grid", wxPoint(0, 0), wxSize(360, 220));
    RecordingHost host;
    MemberDisplayGrid *grid = new MemberDisplayGrid(frame, MemberDisplayGrid::SOURCE_MODE, &host);
    grid->setHierarchy(hierarchy.get());
    frame->Show();
    settle();
    int total = hierarchy->memberTotal();

    grid->cellLeftClick(1, 3);  // B1's toggle
    EXPECT_EQ(host.displayChanged, 1);
    EXPECT_EQ(node("B1")->inDisplay, 0);
    EXPECT_EQ(hierarchy->displayedCount(), total - 3);
    EXPECT_EQ(grid->matrix().at(1, 3).picture, CELL_NOT_IN_DISPLAY);
    grid->cellLeftClick(1, 4);  // its access icon toggles it back
    EXPECT_EQ(hierarchy->displayedCount(), total);

    grid->cellLeftClick(1, 2);  // collapse B1: A's row goes
    EXPECT_EQ(host.expansionChanged, 1);
    EXPECT_EQ(grid->matrix().rows(), 3);
    grid->setExpandAll(true);  // as for printing
    EXPECT_EQ(grid->matrix().rows(), 4);
    grid->setExpandAll(false);
    grid->cellLeftClick(1, 2);
    EXPECT_EQ(grid->matrix().rows(), 4);

    grid->cellLeftClick(3, 9);  // right of B2's name
    ASSERT_EQ(host.clicked, std::vector<std::string>{"B2"});
    EXPECT_EQ(grid->highlightRow(), 3);
    EXPECT_EQ(grid->popupNode(), node("B2"));
    int h = grid->rowHeight(), w = MemberDisplayGrid::CELL_WIDTH;
    wxImage image;
    waitFor([&] {
        image = screen(grid);
        return image.IsOk() && any(image, wxRect(5 * w, 3 * h, 3 * w, h), magenta);
    });
    EXPECT_TRUE(any(image, wxRect(5 * w, 3 * h, 3 * w, h), magenta));
    EXPECT_FALSE(any(image, wxRect(3 * w, 0, 4 * w, 3 * h), magenta));  // one cell only
    grab(frame, "class-display-highlight");
    grid->clearHighlight();
    EXPECT_EQ(grid->highlightRow(), -1);

    grid->cellDoubleClick(2, 7);  // A's name: a browsable class
    EXPECT_EQ(host.browsed, 1);
    grid->cellDoubleClick(2, 4);  // its leaf marker: nothing
    EXPECT_EQ(host.browsed, 1);
    grid->cellRightClick(1, 5, wxPoint(90, 30));  // B1's name: the entity popup
    EXPECT_EQ(host.popups, 1);
    EXPECT_EQ(grid->popupNode(), node("B1"));

    grid->setPopupNode(hierarchy->root());
    grid->runDisplayCommand(CLASS_POPUP_REMOVE_INHERITED);
    EXPECT_EQ(hierarchy->displayedCount(), hierarchy->root()->memberCount);
    EXPECT_EQ(grid->matrix().at(1, 3).picture, CELL_NOT_IN_DISPLAY);
    grid->runDisplayCommand(CLASS_POPUP_ADD_INHERITED);
    EXPECT_EQ(hierarchy->displayedCount(), total);
    frame->Destroy();
    settle();
}

TEST_F(ClassDisplayTest, PrintoutPageInAMemoryBitmap)
{
    std::vector<int> all(hierarchy->memberTotal());
    std::iota(all.begin(), all.end(), 0);
    std::vector<bool> icons(9, false);
    icons[CLASS_COLUMN_ACCESS] = icons[CLASS_COLUMN_VIRTUAL] = icons[CLASS_COLUMN_STATIC] = icons[CLASS_COLUMN_CONST] = true;
    ClassMemberRows rows(*hierarchy, all,
                         {CLASS_COLUMN_ACCESS, CLASS_COLUMN_VIRTUAL, CLASS_COLUMN_STATIC, CLASS_COLUMN_CONST, CLASS_COLUMN_NAME,
                          CLASS_COLUMN_CLASS, CLASS_COLUMN_KIND, CLASS_COLUMN_TYPE, CLASS_COLUMN_PARAMETER},
                         icons);
    node("B1")->expanded = 0;  // collapsed classes print expanded
    ClassBrowserPrintout printout(*hierarchy, rows, "D");
    printout.setBanners(true, "Varnlok header", true, "Varnlok footer");
    const int width = 850, height = 1100;
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.SetDC(&dc);
    printout.SetPPIPrinter(96, 96);
    printout.SetPPIScreen(96, 96);
    printout.SetPageSizePixels(width, height);
    printout.OnPreparePrinting();
    EXPECT_EQ(printout.pagePlan().linesPerPage, 74);
    ASSERT_EQ(printout.pageCount(), 1);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(maxPage, 1);
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    ASSERT_TRUE(printout.OnPrintPage(1));
    EXPECT_FALSE(printout.OnPrintPage(2));
    EXPECT_EQ(printout.printedMembers(), all);  // every member, once
    dc.SelectObject(wxNullBitmap);
    wxImage image = bitmap.ConvertToImage();
    fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
    image.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / "class-printout.png").string(), wxBITMAP_TYPE_PNG);
    // The hierarchy's four rows (A's too), the key box at the right, members below.
    EXPECT_TRUE(any(image, wxRect(0, 0, width / 2, height / 4), red));           // A's private icon
    EXPECT_TRUE(any(image, wxRect(width / 2, 0, width / 2, height / 3), dark));  // the key box
    EXPECT_TRUE(any(image, wxRect(0, height / 3, width, height / 3), dark));     // member rows
}

// Clicks are taken in the scrolled grid's own rows and cells.
TEST_F(ClassDisplayTest, ScrolledGridFindsTheCellUnderThePointer)
{
    wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "Display grid", wxPoint(0, 0), wxSize(90, 70));
    RecordingHost host;
    MemberDisplayGrid *grid = new MemberDisplayGrid(frame, MemberDisplayGrid::MEMBERS_MODE, &host);
    grid->setHierarchy(hierarchy.get());
    frame->Show();
    settle();
    grid->Scroll(2, 2);  // two cells right, two rows down
    settle();
    int row = -1, column = -1;
    grid->cellAt(wxPoint(3, 3), &row, &column);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
    grid->cellAt(wxPoint(3, 5 * grid->rowHeight()), &row, &column);
    EXPECT_EQ(row, -1);  // below the last row
    // Drawing again (after a collapse elsewhere) keeps the scroll position.
    grid->Scroll(1, 1);
    grid->drawHierarchy();
    settle();
    EXPECT_EQ(grid->GetViewStart(), wxPoint(1, 1));
    frame->Destroy();
    settle();
}

// A long member table: pages printed in order continue the list, each with its title and
// column header, and together print every member once.
struct LongTable : ClassMemberTable {
    int rowCount() const override { return 150; }
    int columnCount() const override { return 2; }
    std::string columnLabel(int c) const override { return c ? "Name" : ""; }
    bool iconColumn(int c) const override { return c == 0; }
    std::string cellText(int r, int c) const override { return c ? "member" + std::to_string(r) : ""; }
    int cellIcon(int r, int c) const override { return c ? 0 : r % 2 ? CELL_PUBLIC
                                                                     : CELL_PRIVATE; }
};

TEST_F(ClassDisplayTest, PrintoutPagesContinueTheMembers)
{
    LongTable table;
    ClassBrowserPrintout printout(*hierarchy, table, "D");
    printout.setBanners(false, "", false, "");
    const int width = 425, height = 550;
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    printout.SetDC(&dc);
    printout.SetPPIPrinter(96, 96);
    printout.SetPageSizePixels(width, height);
    printout.OnPreparePrinting();
    ASSERT_EQ(printout.pageCount(), 3);  // 64 on page 1 below the hierarchy, then 78 and 8
    for (int page = 1; page <= printout.pageCount(); page++) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ASSERT_TRUE(printout.OnPrintPage(page)) << page;
    }
    std::vector<int> all(150);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(printout.printedMembers(), all);
    dc.SelectObject(wxNullBitmap);
    wxImage image = bitmap.ConvertToImage();
    EXPECT_TRUE(any(image, wxRect(0, 0, width, height / 4), red));            // page 3: its 8 rows at the top
    EXPECT_FALSE(any(image, wxRect(0, height / 3, width, height / 2), red));  // and nothing below them
}

// Members with long parameter lists and types: every column ends inside the page's right
// margin, the long cells wrap onto more lines, and every member is printed once.
struct LongParameters : ClassMemberTable {
    int rowCount() const override { return 40; }
    int columnCount() const override { return 6; }
    std::string columnLabel(int c) const override
    {
        static const char *const labels[] = {"", "Name", "Class", "Kind", "Type", "Parameter"};
        return labels[c];
    }
    bool iconColumn(int c) const override { return c == 0; }
    std::string cellText(int r, int c) const override
    {
        switch (c) {
        case 1: return "callback_member_" + std::to_string(r);
        case 2: return "Widget_Group_With_Long_Name";
        case 3: return "Function";
        case 4: return r % 5 ? "void" : "const Widget_Group_With_Long_Name *";
        case 5: {
            if (r % 3)
                return "(int)";
            std::string p = "(";
            for (int k = 0; k < 12; k++)
                p += (k ? "," : "") + std::string("Widget_Callback_User_Data *argument_") + std::to_string(k);
            return p + ")";
        }
        default: return "";
        }
    }
    int cellIcon(int r, int c) const override { return c ? 0 : CELL_PUBLIC; }
};

TEST_F(ClassDisplayTest, PrintoutColumnsFitThePage)
{
    LongParameters table;
    ClassBrowserPrintout printout(*hierarchy, table, "Widget_Group_With_Long_Name");
    printout.setBanners(false, "", false, "");
    const int width = 850, height = 1100;  // Letter at 100 dots an inch
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    printout.SetDC(&dc);
    printout.SetPPIPrinter(100, 100);
    printout.SetPPIScreen(96, 96);
    printout.SetPageSizePixels(width, height);
    printout.OnPreparePrinting();
    const ClassPrintPlan &plan = printout.pagePlan();
    int lines = 0;
    for (const ClassPrintPage &p : plan.pages)
        lines += p.lines;
    EXPECT_GT(lines, table.rowCount());  // the long parameter lists wrapped
    ASSERT_EQ(printout.tableColumns().widths.size(), 6u);
    EXPECT_DOUBLE_EQ(printout.tableColumns().scale, 1);
    // The right margin is as wide as the left one: 3.5 hierarchy cells of 16/20 of a line,
    // a line being 1/86 of the page's height; no ink there on any page.
    const int margin = (int)(3.5 * 0.8 * height / 86.0);
    std::vector<int> all(table.rowCount());
    std::iota(all.begin(), all.end(), 0);
    for (int page = 1; page <= printout.pageCount(); page++) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ASSERT_TRUE(printout.OnPrintPage(page)) << page;
        dc.SelectObject(wxNullBitmap);
        wxImage image = bitmap.ConvertToImage();
        if (page == 1) {
            fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
            image.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / "class-printout-long-parameters.png").string(),
                           wxBITMAP_TYPE_PNG);
        }
        EXPECT_FALSE(any(image, wxRect(width - margin + 2, 0, margin - 2, height), dark)) << "page " << page;
        EXPECT_TRUE(any(image, wxRect(0, height / 3, width, height / 3), dark)) << "page " << page;
        dc.SelectObject(bitmap);
    }
    EXPECT_LE(printout.rightmostDrawn(), width - margin + 1);
    EXPECT_EQ(printout.printedMembers(), all);  // every member, once
}

TEST_F(ClassDisplayTest, IconKeyReopensAfterClosing)
{
    IconKeyFrame *first = ShowIconKey();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ShowIconKey(), first);  // one at a time
    EXPECT_EQ(first->GetTitle(), "Icon Key");
    wxImage image;
    waitFor([&] {
        image = screen(first);
        return image.IsOk() && any(image, wxRect(0, 0, 80, image.GetHeight()), red);
    });
    grab(first, "class-icon-key");
    ASSERT_TRUE(image.IsOk());
    EXPECT_TRUE(any(image, wxRect(0, 0, 80, image.GetHeight()), red));  // the private icon
    first->Close();
    EXPECT_EQ(theIconKeyFrame, nullptr);
    settle();
    IconKeyFrame *second = ShowIconKey();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsShown());
    settle();
}

}  // namespace
