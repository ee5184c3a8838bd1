// Window tests of the class browser, run under Xvfb (xvfb-test): opening it (none on a
// database without classes, Find Class on the Find page), Print's enabling per page, the
// history keeping the page, the first member's source after a browse, column fitting and
// moves, the one magenta cell, popups, and a picture of every page for a person to look at.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/app.h>
#include <wx/gtk/print.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "../cli/run.h"
#include "browse/classbr.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "gui/classbrowser.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "gui/mainframe.h"
#include "guicore/views.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guitest.h"
#include "fileprinter.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;
using wintest::grab;
using wintest::settle;
using wintest::waitFor;

struct DialogAnswers : wxModalDialogHook {
    std::vector<std::string> asked;  // "title|message"
    DialogAnswers() { Register(); }
    ~DialogAnswers() override { Unregister(); }
    int Enter(wxDialog *dialog) override
    {
        std::string message;
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog))
            message = box->GetMessage().utf8_string();
        else if (dialog->GetTitle() == "Print")
            return wxID_NONE;  // GTK's print dialog runs: the file printer's timer answers it
        asked.push_back(dialog->GetTitle().utf8_string() + "|" + message);
        return wxID_OK;
    }
    void Exit(wxDialog *) override { }
};

using wintest::armFilePrinter;

struct ClassBrowserTest : testing::Test {
    TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *main = nullptr;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        main = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = main;
        classColumns = ClassColumns();
    }
    void TearDown() override
    {
        for (ClassBrowserFrame *f : classBrowsersOpen())
            f->Close(true);
        for (DrawingFrame *f : drawingFramesOpen())
            f->Close(true);
        settle();
        if (main)
            main->Close(true);
        settle();
    }
    void openFixture(const char *folder, const std::vector<std::string> &sources)
    {
        fs::path src = fs::path(VLK_SOURCE_DIR) / "tests" / "gui" / "data" / folder;
        std::vector<std::string> args = {"-q", "-db", (dir.path / "t.vdb").string()};
        for (const std::string &s : sources)
            args.push_back((src / s).string());
        ASSERT_EQ(vlktest::runVlkc(args, src.string()).code, 0);
        ASSERT_TRUE(main->OpenDatabase((dir.path / "t.vdb").string()));
    }
    int classEntry(const char *name)
    {
        int n = mainiClassFind(name);
        if (n < 0 || !mainiClassToHistory(n))
            return 0;
        return nextHistoryEntry();
    }
    ClassBrowserFrame *openOn(const char *name, int tab = CLSBR_TAB_MEMBERS)
    {
        int e = classEntry(name);
        EXPECT_GT(e, 0) << name;
        ClassBrowserFrame *f = OpenClassBrowser(tab, e);
        if (f)
            f->SetSize(900, 640);
        settle();
        return f;
    }
    static int column(const ClassMemberGrid *g, int c) { return classColumns.position[c]; }
    static int rowOf(ClassMemberGrid *g, const std::string &name, const std::string &cls = "")
    {
        for (int r = 0; r < g->list.listedCount(); r++) {
            const ClassMemberRow *row = g->list.row(g->list.listedMember(r));
            if (row->name == name && (cls.empty() || row->className == cls))
                return r;
        }
        return -1;
    }
};

TEST_F(ClassBrowserTest, NoClassesInACDatabase)
{
    openFixture("classbrowser", {"plain.c"});
    DialogAnswers answers;
    EXPECT_EQ(OpenClassBrowser(CLSBR_TAB_MEMBERS, -1), nullptr);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "None Available|No Classes or Structs in the database");
    EXPECT_TRUE(classBrowsersOpen().empty());
}

TEST_F(ClassBrowserTest, FindClassOpensOnFindAndPrintFollowsThePage)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    main->RunCommand(CMD_FIND_CLASS);
    settle();
    ASSERT_EQ(classBrowsersOpen().size(), 1u);
    ClassBrowserFrame *f = classBrowsersOpen()[0];
    EXPECT_EQ(f->currentTab(), CLSBR_TAB_FIND);
    EXPECT_EQ(f->findSelection(), 0);
    EXPECT_FALSE(f->fileMenu->IsEnabled(CLSBR_CMD_PRINT));
    std::string title;
    EXPECT_EQ(viewWindows(ViewFamily::ClassBrowser).titleAt(1, title), 1);
    EXPECT_EQ(title, "Class Browser: A");  // the first class of the list
    f->selectTab(CLSBR_TAB_FRIENDS);
    EXPECT_FALSE(f->fileMenu->IsEnabled(CLSBR_CMD_PRINT));
    f->selectTab(CLSBR_TAB_SOURCE);
    EXPECT_TRUE(f->fileMenu->IsEnabled(CLSBR_CMD_PRINT));
    // Closing takes it out of the Windows menu.
    EXPECT_NE(main->WindowsMenu()->FindItem(CMD_WINDOW_CLASS + 1), nullptr);
    f->RunCommand(CLSBR_CMD_CLOSE);
    settle();
    EXPECT_EQ(viewWindows(ViewFamily::ClassBrowser).count(), 0);
    EXPECT_EQ(main->WindowsMenu()->FindItem(CMD_WINDOW_CLASS + 1), nullptr);
}

// The Find list draws a name with underscores whole in its selected row: the navy row is
// taller than the font, so the white underscore lies inside it, not on its edge against
// the white below (where "my_input" read "my input").
TEST_F(ClassBrowserTest, FindListDrawsTheSelectedNameWhole)
{
    openFixture("classbrowser", {"names.h"});
    ClassBrowserFrame *f = OpenClassBrowser(CLSBR_TAB_FIND, -1);
    ASSERT_TRUE(f);
    f->SetSize(600, 400);
    f->Move(10, 10);
    f->findText()->SetValue("my_input");
    settle();
    NameListCanvas *list = nullptr;
    std::function<void(wxWindow *)> look = [&](wxWindow *w) {
        for (wxWindow *c : w->GetChildren()) {
            if (auto *l = dynamic_cast<NameListCanvas *>(c); l && l->IsShownOnScreen())
                list = l;
            look(c);
        }
    };
    look(f);
    ASSERT_TRUE(list);
    ASSERT_GE(f->findSelection(), 0);
    ASSERT_EQ(list->text(f->findSelection()), "my_input");
    EXPECT_GE(list->rowHeight(), list->GetTextExtent("my_input").y + 2);
    const int h = list->rowHeight();
    const wxRect band(1, 2 + (f->findSelection() - f->findFirstVisible()) * h, list->GetClientSize().x - 2, h);
    wintest::SelectedRow row;
    EXPECT_TRUE(waitFor([&] {
        row = wintest::grabSelectedRow(list, band, theColourScheme->navyBrush->GetColour(), "classbrowser-find-underscore");
        return row.shot && row.highlightCorners == 4 && row.textPixels > 20;
    }));
    EXPECT_EQ(row.highlightCorners, 4);
    EXPECT_GT(row.textPixels, 20);
    EXPECT_EQ(row.textOnEdges, 0);
}

TEST_F(ClassBrowserTest, HistoryKeepsThePageAndNewBrowsesGoToMembers)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    ClassBrowserFrame *f = openOn("D");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->backEnabled());
    EXPECT_FALSE(f->forwardEnabled());
    ASSERT_TRUE(f->BrowseClass(classEntry("B1"), 2));
    ASSERT_TRUE(f->BrowseClass(classEntry("B2"), 2));
    EXPECT_EQ(f->GetTitle(), "Class Browser: B2");
    // The first member of the class shows in the Source page after every browse: B2::count.
    EXPECT_NE(f->sourceView()->fileName().find("shapes.h"), std::string::npos);
    EXPECT_EQ(f->sourceView()->model.namedLine, 26);
    EXPECT_EQ(f->history.total(), 3);
    EXPECT_TRUE(f->backEnabled());
    EXPECT_FALSE(f->forwardEnabled());
    f->selectTab(CLSBR_TAB_SOURCE);
    f->Back();
    EXPECT_EQ(f->GetTitle(), "Class Browser: B1");
    EXPECT_EQ(f->currentTab(), CLSBR_TAB_SOURCE);
    f->Back();
    EXPECT_EQ(f->currentTab(), CLSBR_TAB_SOURCE);
    EXPECT_TRUE(f->forwardEnabled());
    EXPECT_FALSE(f->backEnabled());
    f->Forward();
    EXPECT_EQ(f->GetTitle(), "Class Browser: B1");
    // A new class from here drops B2 and goes to Members.
    ASSERT_TRUE(f->BrowseClass(classEntry("A"), 2));
    EXPECT_EQ(f->currentTab(), CLSBR_TAB_MEMBERS);
    EXPECT_EQ(f->history.total(), 3);
    EXPECT_EQ(f->historyMenu->GetMenuItemCount(), 3u);
    EXPECT_EQ(f->historyMenu->FindItem(CLSBR_HISTORY_BASE + 2)->GetItemLabelText(), "A");
    f->RunCommand(CLSBR_HISTORY_BASE + 0);
    EXPECT_EQ(f->GetTitle(), "Class Browser: D");
    f->RunCommand(CLSBR_HISTORY_BASE + 2);
    EXPECT_EQ(f->GetTitle(), "Class Browser: A");
    EXPECT_FALSE(f->history.buttons().forward);
    // Not a class: nothing changes.
    EXPECT_FALSE(f->BrowseClass(f->classEntry + 100000, 2));
    EXPECT_EQ(f->GetTitle(), "Class Browser: A");
}

TEST_F(ClassBrowserTest, MembersSourceColumnsAndHighlight)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    ClassBrowserFrame *f = openOn("D");
    ASSERT_NE(f, nullptr);
    ClassMemberGrid *g = f->memberGrid();
    // Default columns: four icon columns 18 wide with empty labels, then Name...
    EXPECT_EQ(g->GetNumberCols(), 9);
    EXPECT_EQ(g->GetColLabelValue(0), "");
    EXPECT_EQ(g->GetColSize(0), 18);
    EXPECT_EQ(g->GetColLabelValue(4), "Name");
    EXPECT_GT(g->list.listedCount(), 10);
    // The first member by name shows in the Source page.
    SourceTextCanvas *view = f->sourceView();
    EXPECT_NE(view->fileName().find("shapes.h"), std::string::npos) << view->fileName();
    EXPECT_GT(view->model.namedLine, 0);  // the member's name is selected on its line

    // Fit width: the Name column takes its widest name plus 20.
    g->SetColSize(4, 30);
    g->fitColumn(4);
    EXPECT_GT(g->GetColSize(4), 50);
    g->fitColumn(0);
    EXPECT_EQ(g->GetColSize(0), 18);

    // Moving a column moves it in every browser.
    ClassBrowserFrame *other = openOn("B1");
    ASSERT_NE(other, nullptr);
    classColumnsMove(4, 0);
    EXPECT_EQ(f->memberGrid()->GetColLabelValue(0), "Name");
    EXPECT_EQ(other->memberGrid()->GetColLabelValue(0), "Name");
    classColumnsSetIcons(0, CLSCOL_ACCESS);
    EXPECT_EQ(other->memberGrid()->GetColLabelValue(1), "Access");
    EXPECT_GT(other->memberGrid()->GetColSize(1), 30);
    classColumnsSetIcons(1, CLSCOL_ACCESS);
    EXPECT_EQ(other->memberGrid()->GetColLabelValue(1), "");
    EXPECT_EQ(other->memberGrid()->GetColSize(1), 18);
    classColumnsHide(classColumns.position[CLSCOL_CLASS]);
    EXPECT_EQ(f->memberGrid()->GetNumberCols(), 8);
    classColumnsShow(8);
    EXPECT_EQ(f->memberGrid()->GetNumberCols(), 9);
    // The column popup's Hide on Kind, as chosen in one grid, reaches both.
    other->memberGrid()->runColumnCommand(classColumns.position[CLSCOL_KIND], 5);
    EXPECT_EQ(f->memberGrid()->GetNumberCols(), 8);
    EXPECT_EQ(classColumns.position[CLSCOL_KIND], 8);
    other->memberGrid()->runColumnCommand(0, 30 + 8);  // Show Column... Kind
    EXPECT_EQ(f->memberGrid()->GetNumberCols(), 9);
    other->Close(true);
    settle();

    // With a synced drawing open, a click on a name turns that cell magenta, and a second
    // click elsewhere leaves only the new one.
    int de = classEntry("D");
    DrawingFrame *d = ShowDrawingWindow(true, mainiViewFind("Base Classes"), de);
    ASSERT_NE(d, nullptr);
    d->toolBar->ToggleTool(DRAW_TOOL_SYNC, true);
    d->SetSize(940, 650, 300, 300);
    f->Move(10, 10);
    settle();
    int nameCol = classColumns.position[CLSCOL_NAME];
    int r1 = rowOf(g, "own"), r2 = rowOf(g, "made");
    ASSERT_GE(r1, 0);
    ASSERT_GE(r2, 0);
    g->cellClick(r1, nameCol);
    settle();
    EXPECT_EQ(g->highlightRow, r1);
    g->cellClick(r2, nameCol);
    settle();
    EXPECT_EQ(g->highlightRow, r2);
    EXPECT_EQ(g->highlightCol, nameCol);
    // The cell's text is magenta on the screen, and no other cell's: grabbed until the
    // painting has reached the screen.
    wxImage shot;
    auto magenta = [&](const wxRect &cell) {
        int n = 0;
        wxRect r(g->CalcScrolledPosition(cell.GetTopLeft()), cell.GetSize());
        for (int y = std::max(0, r.y); y < std::min(shot.GetHeight(), r.GetBottom()); y++)
            for (int x = std::max(0, r.x); x < std::min(shot.GetWidth(), r.GetRight()); x++)
                n += shot.GetRed(x, y) > 180 && shot.GetGreen(x, y) < 90 && shot.GetBlue(x, y) > 180;
        return n;
    };
    waitFor([&] {
        grab(g->GetGridWindow(), "classbrowser-magenta-grid");
        shot.LoadFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / "classbrowser-magenta-grid.png").string());
        return shot.IsOk() && magenta(g->CellToRect(r2, nameCol)) > 5;
    });
    grab(f, "classbrowser-magenta");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_GT(magenta(g->CellToRect(r2, nameCol)), 5);
    EXPECT_EQ(magenta(g->CellToRect(r1, nameCol)), 0);

    // A double click on a Class cell browses that class.
    int r3 = rowOf(g, "touch");
    ASSERT_GE(r3, 0);
    g->cellDoubleClick(r3, classColumns.position[CLSCOL_CLASS]);
    settle();
    EXPECT_EQ(f->GetTitle(), "Class Browser: A");
}

// At the size the class browser first opens with, the window lies on the screen and the
// member grid's word columns show their texts whole: long class, member and type names.
TEST_F(ClassBrowserTest, MemberColumnsFitTheirTextsAtTheFirstSize)
{
    guitest::writeFile(dir.path / "wide.h",
                       "class Fl_Widget_Base_Of_Everything {\n"
                       " public:\n"
                       "  virtual int handle_the_event_that_came(int event_number);\n"
                       "  unsigned long long selection_colour_value;\n"
                       "};\n"
                       "class Fl_Double_Window_Widget : public Fl_Widget_Base_Of_Everything {\n"
                       " public:\n"
                       "  int handle_the_event_that_came(int event_number);\n"
                       "  const char *label_of_the_window(void) const;\n"
                       "};\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "w.vdb", "wide.h"}, dir.path.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "w.vdb").string()));
    int e = classEntry("Fl_Double_Window_Widget");
    ASSERT_GT(e, 0);
    ClassBrowserFrame *f = OpenClassBrowser(CLSBR_TAB_MEMBERS, e);
    ASSERT_NE(f, nullptr);
    settle();
    EXPECT_TRUE(wxRect(wxGetDisplaySize()).Contains(f->GetScreenRect()))
        << f->GetScreenRect().x << "," << f->GetScreenRect().y << " " << f->GetScreenRect().width << "x"
        << f->GetScreenRect().height;
    ClassMemberGrid *g = f->memberGrid();
    ASSERT_GT(g->list.listedCount(), 2);
    wxClientDC dc(g->GetGridWindow());
    dc.SetFont(g->GetDefaultCellFont());
    int checked = 0;
    for (int c : {CLSCOL_NAME, CLSCOL_CLASS, CLSCOL_TYPE}) {
        const int pos = column(g, c);
        for (int r = 0; r < g->GetNumberRows(); r++) {
            const wxString text = g->GetTable()->GetValue(r, pos);
            if (text.empty())
                continue;
            checked++;
            EXPECT_GE(g->GetColSize(pos), dc.GetTextExtent(text).x) << text;
        }
    }
    EXPECT_GT(checked, 6);
    grab(f, "classbrowser-wide-names");
    // A width the user set stays at the next class.
    const int classPos = column(g, CLSCOL_CLASS);
    g->SetColSize(classPos, 40);
    wxGridSizeEvent sized(g->GetId(), wxEVT_GRID_COL_SIZE, g, classPos);
    g->ProcessWindowEvent(sized);
    ASSERT_TRUE(f->BrowseClass(classEntry("Fl_Widget_Base_Of_Everything"), 2));
    settle();
    EXPECT_EQ(f->memberGrid()->GetColSize(classPos), 40);
}

TEST_F(ClassBrowserTest, DisplayTogglesListAndHistoryKeepsThem)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    ClassBrowserFrame *f = openOn("D");
    ASSERT_NE(f, nullptr);
    ClassMemberGrid *g = f->memberGrid();
    int all = g->list.listedCount();
    ClassHierarchy *h = f->hierarchy();
    ASSERT_NE(h, nullptr);
    ClassNode *b1 = h->root()->firstBase;
    ASSERT_NE(b1, nullptr);
    ASSERT_EQ(b1->name, "B1");
    // A click on B1's toggle in the Members page's display grid.
    f->membersDisplay()->cellLeftClick(b1->row, b1->column + 1);
    settle();
    EXPECT_EQ(b1->inDisplay, 0);
    EXPECT_EQ(g->list.listedCount(), all - b1->memberCount);
    EXPECT_EQ(rowOf(g, "draw", "B1"), -1);
    EXPECT_GE(rowOf(g, "touch", "A"), 0);  // A's members stay
    // The same in the Source page's name list.
    int names = 0;
    names = f->sourceNameCount();
    EXPECT_EQ(names, all - b1->memberCount);
    // Back to it after another class: the display is as it was left.
    ASSERT_TRUE(f->BrowseClass(classEntry("B2"), 2));
    f->Back();
    EXPECT_EQ(f->GetTitle(), "Class Browser: D");
    EXPECT_EQ(f->memberGrid()->list.listedCount(), all - b1->memberCount);
    // The icon key opens, and opens again after it was closed.
    f->RunCommand(CLSBR_CMD_ICONS);
    settle();
    ASSERT_NE(theIconKeyFrame, nullptr);
    theIconKeyFrame->Close();
    settle();
    EXPECT_EQ(theIconKeyFrame, nullptr);
    f->RunCommand(CLSBR_CMD_ICONS);
    settle();
    ASSERT_NE(theIconKeyFrame, nullptr);
    theIconKeyFrame->Close();
    settle();
}

TEST_F(ClassBrowserTest, DoubleClickInTheBaseDrawingBrowsesThatClass)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    ClassBrowserFrame *f = openOn("D", CLSBR_TAB_BASE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->currentTab(), CLSBR_TAB_BASE);
    DrawingCanvas *c = f->drawingOf(CLSBR_TAB_BASE);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->model.viewKind, DiagramKind::Tree);
    const DrawNode *b1 = nullptr;
    for (const DrawNode &n : c->model.tree.nodes)
        if (n.name == "B1")
            b1 = &n;
    ASSERT_NE(b1, nullptr);
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.m_x = (b1->left + b1->right) / 2 - c->scrollX();
    click.m_y = (b1->top + b1->bottom) / 2 - c->scrollY();
    click.SetEventObject(c);
    // The canvas that handles the click is replaced only after its handler returned.
    c->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(f->GetTitle(), "Class Browser: D");
    settle();
    EXPECT_EQ(f->GetTitle(), "Class Browser: B1");
    EXPECT_EQ(f->currentTab(), CLSBR_TAB_MEMBERS);
}

TEST_F(ClassBrowserTest, PopupsOfferBrowseParentAndFind)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    ClassBrowserFrame *f = openOn("D");
    ASSERT_NE(f, nullptr);
    ClassMemberGrid *g = f->memberGrid();
    std::vector<PopupItem> offered;
    classPopupChooser = [&](const std::vector<PopupItem> &items) {
        offered = items;
        return (int)POPUP_BROWSE_PARENT;
    };
    int r = rowOf(g, "touch");
    ASSERT_GE(r, 0);
    g->cellRightClick(r, classColumns.position[CLSCOL_NAME], wxPoint(10, 10));
    wintest::waitFor([] { return classBrowsersOpen().size() == 2; });
    classPopupChooser = nullptr;
    bool parent = false;
    for (const PopupItem &i : offered)
        parent = parent || (i.id == POPUP_BROWSE_PARENT && i.enabled);
    EXPECT_TRUE(parent);
    ASSERT_EQ(classBrowsersOpen().size(), 2u);
    ClassBrowserFrame *opened = classBrowsersOpen()[1];
    EXPECT_EQ(opened->GetTitle(), "Class Browser: A");
    EXPECT_EQ(opened->currentTab(), CLSBR_TAB_MEMBERS);

    // Find: typing selects the first class not less than the text.
    f->selectTab(CLSBR_TAB_FIND);
    wxTextCtrl *text = f->findText();
    text->SetValue("b");
    settle();
    EXPECT_EQ(f->findSelection(), mainiClassFind("B1"));
    text->SetValue("zzz");
    settle();
    EXPECT_EQ(f->findSelection(), mainiClassListCount() - 1);
    // The first class cannot show one row below the top: the list stays at its top.
    text->SetValue("a");
    settle();
    EXPECT_EQ(f->findSelection(), 0);
    EXPECT_EQ(f->findFirstVisible(), 0);
}

TEST_F(ClassBrowserTest, EveryPageOnARealClass)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    ClassBrowserFrame *f = openOn("D");
    ASSERT_NE(f, nullptr);
    f->Move(20, 20);
    const struct {
        int tab;
        const char *name;
    } pages[] = {{CLSBR_TAB_MEMBERS, "classbrowser-members"}, {CLSBR_TAB_SOURCE, "classbrowser-source"}, {CLSBR_TAB_BASE, "classbrowser-base"}, {CLSBR_TAB_DERIVED, "classbrowser-derived"}, {CLSBR_TAB_FRIENDS, "classbrowser-friends"}, {CLSBR_TAB_FIND, "classbrowser-find"}};
    for (const auto &p : pages) {
        f->selectTab(p.tab);
        f->Raise();
        settle();
        grab(f, p.name);
    }
    ASSERT_TRUE(f->BrowseClass(classEntry("B2"), 2));
    settle();
    grab(f, "classbrowser-struct");
}

TEST_F(ClassBrowserTest, PrintsMembersSourceAndDrawingsToAFile)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    ClassBrowserFrame *f = openOn("D");
    ASSERT_NE(f, nullptr);
    wxPrintData *saved = thePrintData;
    for (int tab : {CLSBR_TAB_MEMBERS, CLSBR_TAB_SOURCE, CLSBR_TAB_BASE, CLSBR_TAB_DERIVED}) {
        fs::path pdf = dir.path / ("tab" + std::to_string(tab) + ".pdf");
        wxPrintData data;
        ASSERT_TRUE(armFilePrinter(data, pdf));
        thePrintData = &data;
        f->selectTab(tab);
        DialogAnswers answers;
        f->RunCommand(CLSBR_CMD_PRINT);
        thePrintData = saved;
        EXPECT_TRUE(answers.asked.empty()) << tab << " " << answers.asked[0];
        EXPECT_TRUE(wintest::waitForPdf(pdf)) << tab;
        EXPECT_GT(fs::exists(pdf) ? fs::file_size(pdf) : 0, 500u) << tab;
        EXPECT_TRUE(f->IsEnabled()) << tab;  // enabled again after printing
        if (fs::exists(pdf)) {
            fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
            fs::copy_file(pdf, fs::path(VLK_BUILD_DIR) / "gui-shots" / ("classbrowser-print-" + std::to_string(tab) + ".pdf"),
                          fs::copy_options::overwrite_existing);
        }
    }
}

// Opened on the Source page (the editor client's "viewsourcedecl"), the browser shows the
// class's own declaration, not the first member by name: D's first is A::alpha, declared
// in A's body further up the header.
TEST_F(ClassBrowserTest, OpenedOnSourceShowsTheClassItself)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    const std::string header = guitest::readFile(fs::path(VLK_SOURCE_DIR) / "tests/gui/data/classbrowser/shapes.h");
    auto lineOf = [&header](const std::string &text) {
        size_t at = header.find(text);
        return at == std::string::npos ? -1L : (long)std::count(header.begin(), header.begin() + (long)at, '\n') + 1;
    };
    const struct {
        const char *name, *declaration;
    } classes[] = {{"D", "class D :"}, {"B1", "class B1 :"}, {"B2", "struct B2 {"}};
    for (const auto &c : classes) {
        ClassBrowserFrame *f = openOn(c.name, CLSBR_TAB_SOURCE);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->currentTab(), CLSBR_TAB_SOURCE) << c.name;
        SourceTextCanvas *view = f->sourceView();
        EXPECT_NE(view->fileName().find("shapes.h"), std::string::npos) << c.name << ": " << view->fileName();
        EXPECT_EQ(view->model.namedLine, lineOf(c.declaration)) << c.name;
        EXPECT_GT(view->model.namedToken, 0) << c.name;  // the class's name is marked
        if (std::string(c.name) == "D") {
            f->Raise();
            settle();
            grab(f, "classbrowser-source-of-the-class");
        }
        f->Close(true);
        settle();
    }
    // On the Members page it still shows the first member by name in its Source page.
    ClassBrowserFrame *f = openOn("D");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sourceView()->model.namedLine, lineOf("int alpha;"));
}

// The member grid scrolls as the other lists do: a wheel notch moves it three rows (finer
// steps add up to the same), and the arrow keys move the cursor, which stays in view.
TEST_F(ClassBrowserTest, MemberGridWheelAndArrowKeys)
{
    std::string text = "class Many {\npublic:\n";
    for (int k = 0; k < 120; k++)
        text += "  int member_" + std::to_string(1000 + k) + "(int a, int b);\n";
    text += "};\n";
    guitest::writeFile(dir.path / "many.h", text);
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "m.vdb", "many.h"}, dir.path.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "m.vdb").string()));
    ClassBrowserFrame *f = openOn("Many");
    ASSERT_NE(f, nullptr);
    f->Raise();
    settle();
    ClassMemberGrid *g = f->memberGrid();
    ASSERT_GE(g->GetNumberRows(), 120);
    EXPECT_EQ(g->topRow(), 0);
    auto turn = [g](int rotation) {
        wxMouseEvent e(wxEVT_MOUSEWHEEL);
        e.m_wheelRotation = rotation;
        e.m_wheelDelta = 120;
        e.m_linesPerAction = 3;
        e.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        e.SetEventObject(g->GetGridWindow());
        g->GetGridWindow()->ProcessWindowEvent(e);
    };
    turn(-120);
    EXPECT_TRUE(waitFor([g] { return g->topRow() == 3; })) << g->topRow();
    for (int k = 0; k < 3; k++)
        turn(-40);
    EXPECT_TRUE(waitFor([g] { return g->topRow() == 6; })) << g->topRow();
    turn(120);
    EXPECT_TRUE(waitFor([g] { return g->topRow() == 3; })) << g->topRow();

    // The keys move the cursor in view, and it is drawn: a frame around its cell.
    const int nameCol = classColumns.position[CLSCOL_NAME];
    g->SetGridCursor(0, nameCol);
    g->MakeCellVisible(0, nameCol);
    auto key = [g](int code) {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        e.SetEventObject(g->GetGridWindow());
        g->GetGridWindow()->ProcessWindowEvent(e);
    };
    for (int k = 0; k < 40; k++)
        key(WXK_DOWN);
    EXPECT_EQ(g->GetGridCursorRow(), 40);
    EXPECT_EQ(g->GetGridCursorCol(), nameCol);
    EXPECT_TRUE(waitFor([g, nameCol] { return g->IsVisible(40, nameCol, true); }));
    EXPECT_GT(g->topRow(), 20);
    for (int k = 0; k < 38; k++)
        key(WXK_UP);
    EXPECT_EQ(g->GetGridCursorRow(), 2);
    EXPECT_TRUE(waitFor([g, nameCol] { return g->IsVisible(2, nameCol, true); }));
    const wxRect cell = g->CellToRect(2, nameCol);
    const wxPoint at = g->CalcScrolledPosition(cell.GetTopLeft());
    wxImage shot;
    auto frameDrawn = [&] {
        grab(g->GetGridWindow(), "classbrowser-member-cursor-grid");
        shot.LoadFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / "classbrowser-member-cursor-grid.png").string());
        int dark = 0;
        for (int y = at.y + 2; shot.IsOk() && y < at.y + cell.height - 2 && y < shot.GetHeight(); y++)
            dark += shot.GetRed(at.x + cell.width - 1, y) < 100 && shot.GetGreen(at.x + cell.width - 1, y) < 100;
        return dark >= cell.height / 2;
    };
    EXPECT_TRUE(waitFor(frameDrawn));  // the frame's right edge, where no text reaches

    // As a user does it: a click on a member, then the arrow keys of the keyboard.
    wxUIActionSimulator user;
    const int clicked = g->topRow() + 2;
    const wxRect target = g->CellToRect(clicked, nameCol);
    const wxPoint centre = g->CalcScrolledPosition(target.GetTopLeft()) + wxPoint(target.width / 2, target.height / 2);
    user.MouseMove(g->GetGridWindow()->ClientToScreen(centre));
    settle();
    user.MouseClick();
    EXPECT_TRUE(waitFor([g, clicked] { return g->GetGridCursorRow() == clicked; })) << g->GetGridCursorRow();
    for (int k = 0; k < 30; k++) {
        user.Char(WXK_DOWN);
        settle();
    }
    EXPECT_TRUE(waitFor([g, clicked] { return g->GetGridCursorRow() == clicked + 30; })) << g->GetGridCursorRow();
    EXPECT_TRUE(waitFor([g, clicked, nameCol] { return g->IsVisible(clicked + 30, nameCol, true); }))
        << "top row " << g->topRow();
    grab(f, "classbrowser-member-cursor");
}

// Members with long parameter lists printed through GTK's file printer: every column ends
// inside the page, the long ones wrapped, nothing at the paper's right edge nor within a
// quarter inch of any edge.
TEST_F(ClassBrowserTest, PrintedMembersFitThePage)
{
    std::string text = "class Widget_Base_With_A_Long_Name {\npublic:\n";
    for (int k = 0; k < 12; k++) {
        text += "  void callback_" + std::to_string(k) + "(";
        for (int a = 0; a < 10; a++)
            text += std::string(a ? ", " : "") + "Widget_Base_With_A_Long_Name *user_data_argument_" + std::to_string(a);
        text += ");\n";
    }
    text += "};\n";
    guitest::writeFile(dir.path / "long.h", text);
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "l.vdb", "long.h"}, dir.path.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "l.vdb").string()));
    ClassBrowserFrame *f = openOn("Widget_Base_With_A_Long_Name");
    ASSERT_NE(f, nullptr);
    wxPrintData *saved = thePrintData;
    fs::path pdf = dir.path / "members" / "members.pdf";
    fs::create_directories(pdf.parent_path());
    wxPrintData data;
    ASSERT_TRUE(armFilePrinter(data, pdf));
    thePrintData = &data;
    DialogAnswers answers;
    f->RunCommand(CLSBR_CMD_PRINT);
    thePrintData = saved;
    EXPECT_TRUE(answers.asked.empty());
    std::vector<wxImage> pages = wintest::renderPdf(pdf);
    ASSERT_GE(pages.size(), 1u);
    fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
    fs::copy_file(pdf, fs::path(VLK_BUILD_DIR) / "gui-shots" / "classbrowser-print-long.pdf",
                  fs::copy_options::overwrite_existing);
    // At 40 dots an inch the right margin, as wide as the left one (3.5 cells of 16/20 of
    // a line, a line 1/86 of the height), is some 14 pixels: nothing is drawn there.
    for (size_t n = 0; n < pages.size(); n++) {
        const wxImage &page = pages[n];
        page.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / ("classbrowser-print-long-" + std::to_string(n + 1) + ".png")).string(),
                      wxBITMAP_TYPE_PNG);
        const int w = page.GetWidth(), h = page.GetHeight(), margin = (int)(3.5 * 0.8 * h / 86.0);
        int inMargin = 0, inTable = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                bool ink = page.GetRed(x, y) < 128 && page.GetGreen(x, y) < 128 && page.GetBlue(x, y) < 128;
                inMargin += ink && x >= w - margin + 2;
                inTable += ink && y > h / 4;
            }
        EXPECT_EQ(inMargin, 0) << "page " << n + 1;
        EXPECT_GT(inTable, 100) << "page " << n + 1;
        // The page line and the banners too stay a quarter inch from every edge.
        EXPECT_EQ(wintest::inkInEdgeMargin(page), 0) << "page " << n + 1;
    }
}

TEST_F(ClassBrowserTest, SourceViewPopupBrowsesTheClassClicked)
{
    openFixture("classbrowser", {"shapes.h", "shapes.cpp"});
    fs::path header = fs::path(VLK_SOURCE_DIR) / "tests" / "gui" / "data" / "classbrowser" / "shapes.h";
    FileBrowserFrame *b = openFileBrowserAt(header.string(), 30, "");
    ASSERT_NE(b, nullptr);
    settle();
    SourceTextCanvas *v = b->view;
    v->scrollToLine(30);
    const long row = 30 - v->model.topLine();  // a short file may not scroll that far
    const TokenLine *line = v->model.rowLine(row);
    ASSERT_TRUE(line);
    size_t t = 0;
    while (t < line->tokens.size() && line->tokens[t].text != "B1")
        t++;
    ASSERT_LT(t, line->tokens.size());
    int x = int(srcTextLeft(v->metrics) - v->metrics.hScroll + long(line->columns[t]) * v->metrics.charWidth +
                v->metrics.charWidth / 2);
    int y = int(v->rowY(row) + v->metrics.lineHeight / 2);
    auto *person = SourceTextCanvas::popupChooser;
    static bool offered;
    offered = false;
    SourceTextCanvas::popupChooser = [](wxWindow *, wxMenu &menu, int, int) {
        wxMenuItem *item = menu.FindItem(POPUP_BROWSE_CLASS);
        offered = item && item->IsEnabled();
        return (int)POPUP_BROWSE_CLASS;
    };
    v->mouseRightDown(x, y);
    SourceTextCanvas::popupChooser = person;
    wintest::waitFor([] { return classBrowsersOpen().size() == 1; });
    EXPECT_TRUE(offered);
    ASSERT_EQ(classBrowsersOpen().size(), 1u);
    EXPECT_EQ(classBrowsersOpen()[0]->GetTitle(), "Class Browser: B1");
    EXPECT_EQ(classBrowsersOpen()[0]->currentTab(), CLSBR_TAB_MEMBERS);
    b->Close(true);
}

TEST_F(ClassBrowserTest, ExampleProjectClass)
{
    // The example project lists its headers among its sources, so their classes are stored.
    fs::copy(fs::path(VLK_SOURCE_DIR) / "examples", dir.path / "examples", fs::copy_options::recursive);
    fs::create_directories(dir.path / "out" / "example");
    ASSERT_EQ(vlktest::runVlkc({"-vdc", "example.vdc"}, (dir.path / "examples").string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "out" / "example" / "example.vdb").string()));
    // Its sources are found along the search paths, as a project's search list finds them.
    main->OpenSession().useDatabaseFolders();
    main->OpenSession().addDatabaseFolder((dir.path / "examples" / "include").string());
    main->OpenSession().addDatabaseFolder((dir.path / "examples" / "src").string());
    DialogAnswers answers;
    ClassBrowserFrame *f = openOn("Circle");
    EXPECT_TRUE(answers.asked.empty());
    ASSERT_NE(f, nullptr);
    EXPECT_GE(rowOf(f->memberGrid(), "area", "Circle"), 0);
    f->Move(20, 20);
    for (int tab : {CLSBR_TAB_MEMBERS, CLSBR_TAB_SOURCE, CLSBR_TAB_BASE}) {
        f->selectTab(tab);
        settle();
        grab(f, "classbrowser-example-" + std::to_string(tab));
    }
}

}  // namespace
