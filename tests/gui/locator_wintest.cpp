// Window tests of the entity locator, run under Xvfb (xvfb-test): the main frame's locator
// over a database vlkc writes from data/locator fills, searches, sorts by a label click,
// offers the views that apply in its popup (through the popup seam) and opens a drawing or a
// File Browser from it; a screen grab of the example database for a person to look at.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include "../cli/run.h"
#include "browse/history.h"
#include "browse/maini.h"
#include "client/chanwire.h"
#include "gui/app.h"
#include "gui/classbrowser.h"
#include "gui/cmdserver.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "guicore/inifile.h"
#include "gui/locpanel.h"
#include "gui/scheme.h"
#include "gui/mainframe.h"
#include "guicore/views.h"
#include "gui/shell.h"
#include "guitest.h"
#include "xgrab.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;
using Names = std::vector<std::string>;

using wintest::settle;
using wintest::waitFor;
using wintest::grab;


struct LocatorWindow : testing::Test {
    TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *main = nullptr;
    LocatorPanel *panel = nullptr;
    LocatorGrid *grid = nullptr;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        main = new MainFrame(nullptr, 0, 0, 640, 600, nullptr);
        theReadyMainFrame = main;
        main->Show();
        panel = main->Locator();
        ASSERT_NE(panel, nullptr);
        grid = panel->Grid();
        fs::path data = fs::path(VLK_SOURCE_DIR) / "tests" / "gui" / "data" / "locator";
        for (const auto &f : fs::directory_iterator(data)) fs::copy(f.path(), dir.path / f.path().filename());
        ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "locator.vdb", "-f", "files.lst"}, dir.path.string()).code, 0);
        ASSERT_TRUE(main->OpenDatabase((dir.path / "locator.vdb").string()));
        settle();
    }
    void TearDown() override
    {
        locatorPopupChooser = nullptr;
        for (DrawingFrame *f : drawingFramesOpen()) f->Close(true);
        settle();
        if (main) main->Close(true);
        settle();
    }

    Names column(int col) const
    {
        Names out;
        for (int row = 0; row < grid->GetNumberRows(); row++)
            out.push_back(grid->GetCellValue(row, col).ToStdString(wxConvUTF8));
        return out;
    }
    void choose(wxChoice *choice, const std::string &label)
    {
        int n = choice->FindString(wxString::FromUTF8(label));
        ASSERT_NE(n, wxNOT_FOUND) << label;
        choice->SetSelection(n);
        wxCommandEvent ev(wxEVT_CHOICE, choice->GetId());
        ev.SetEventObject(choice);
        ev.SetInt(n);
        choice->ProcessWindowEvent(ev);
    }
    void search(const std::string &text, bool enter = false)
    {
        panel->searchText->ChangeValue(wxString::FromUTF8(text));
        wxWindow *from = enter ? (wxWindow *)panel->searchText : (wxWindow *)panel->searchButton;
        wxCommandEvent ev(enter ? wxEVT_TEXT_ENTER : wxEVT_BUTTON, from->GetId());
        ev.SetEventObject(from);
        from->ProcessWindowEvent(ev);
    }
    void gridEvent(wxEventType type, int row, int col)
    {
        wxGridEvent ev(grid->GetId(), type, grid, row, col);
        grid->GetEventHandler()->ProcessEvent(ev);
    }
    // The entity popup of a cell through the seam: its items, and the command chosen.
    std::vector<MenuItem> popup(int row, int col, int choice = 0)
    {
        std::vector<MenuItem> seen;
        locatorPopupChooser = [&](const std::vector<MenuItem> &items) {
            seen = items;
            return choice;
        };
        gridEvent(wxEVT_GRID_CELL_RIGHT_CLICK, row, col);
        locatorPopupChooser = nullptr;
        return seen;
    }
    static const MenuItem *item(const std::vector<MenuItem> &items, int id)
    {
        for (const MenuItem &i : items)
            if (i.id == id) return &i;
        return nullptr;
    }
};

TEST_F(LocatorWindow, FillsWhenTheDatabaseOpensAndEmptiesWhenItCloses)
{
    EXPECT_EQ(column(0), (Names{"main.cpp", "shapes.cpp", "shapes.h"}));
    EXPECT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(grid->GetColLabelValue(0), "Entity");
    EXPECT_EQ(grid->GetColLabelValue(1), "Kind");
    EXPECT_EQ(panel->groupChoice->GetString(0), "Files");
    EXPECT_TRUE(panel->searchButton->IsEnabled());
    EXPECT_NE(panel->titleLabel->GetLabel().Find("Database: locator"), wxNOT_FOUND);
    EXPECT_EQ(grid->GetSortingColumn(), 0);
    main->CloseWhatIsOpen();
    settle();
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_FALSE(panel->searchButton->IsEnabled());
    EXPECT_EQ(panel->titleLabel->GetLabel(), "");
}

TEST_F(LocatorWindow, SearchNarrowsTheListAndABadPatternKeepsIt)
{
    choose(panel->groupChoice, "Functions");
    EXPECT_EQ(column(0), (Names{"countShapes", "main"}));
    search("c*");
    EXPECT_EQ(column(0), (Names{"countShapes"}));
    search("*", true);  // Enter searches as the button does
    EXPECT_EQ(column(0), (Names{"countShapes", "main"}));
    choose(panel->searchModeChoice, "Regex");
    EXPECT_EQ(panel->searchText->GetValue(), ".*");
    search("m[a-z]*");
    EXPECT_EQ(column(0), (Names{"main"}));
    search("m[a-z");
    EXPECT_EQ(column(0), (Names{"main"}));
    EXPECT_NE(main->StatusText().Find("refused"), wxNOT_FOUND) << main->StatusText();
    // The line under the list says so too, not that nothing matches.
    EXPECT_EQ(panel->summaryLabel->GetLabel().utf8_string().rfind("Search \"m[a-z\" refused, 1 of 2 entities listed", 0), 0u)
        << panel->summaryLabel->GetLabel();
    search("");
    EXPECT_EQ(column(0), (Names{"main"}));
    EXPECT_EQ(main->StatusText(), "Nothing to Search for, Enter a New Search");
    // After a search that matched nothing, a refused one is not taken for another.
    search("zz");
    search("zz[");
    EXPECT_EQ(panel->summaryLabel->GetLabel().utf8_string().rfind("Search \"zz[\" refused, 0 of 2 entities listed", 0), 0u)
        << panel->summaryLabel->GetLabel();
}

// What the README says of the search modes: each matches the whole name ("*" and "?" are
// the wildcards of Case and No Case), and switching into or out of Regex replaces the text
// with the pattern that lists every entity.
TEST_F(LocatorWindow, EveryModeMatchesTheWholeName)
{
    choose(panel->groupChoice, "Functions");
    struct Case {
        const char *mode, *text;
        Names listed;
    };
    const Case cases[] = {
        {"Case", "count", {}},
        {"Case", "count*", {"countShapes"}},
        {"Case", "*Shape?", {"countShapes"}},
        {"Case", "COUNTSHAPES", {}},
        {"No Case", "COUNTSHAPES", {"countShapes"}},
        {"No Case", "count", {}},
        {"Regex", "count", {}},
        {"Regex", "countShapes", {"countShapes"}},
        {"Regex", ".*Shape.*", {"countShapes"}},
        {"Regex", "ma", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.text);
        const bool regexBefore = panel->searchModeChoice->GetStringSelection() == "Regex";
        choose(panel->searchModeChoice, c.mode);
        if (regexBefore != (std::string(c.mode) == "Regex")) {
            EXPECT_EQ(panel->searchText->GetValue(), regexBefore ? "*" : ".*");
            EXPECT_EQ(column(0), (Names{"countShapes", "main"}));
        }
        search(c.text);
        EXPECT_EQ(panel->Model().shownCount() ? column(0) : Names{}, c.listed);
    }
    choose(panel->searchModeChoice, "Case");
    EXPECT_EQ(panel->searchText->GetValue(), "*");
}

// The hint about the pattern syntax is read whole at the width the browser first opens
// with (350 pixels), wrapped under the summary, and goes with the next search that matches.
TEST_F(LocatorWindow, RegexHintIsWholeAtTheFirstWindowSize)
{
    main->SetSize(350, 600);
    settle();
    choose(panel->groupChoice, "Functions");
    choose(panel->searchModeChoice, "Regex");
    search("^cmd_(add|commit)$");
    settle();
    ASSERT_TRUE(waitFor([&] { return panel->hintLabel->IsShown(); }));
    settle();
    const wxString hint = panel->hintLabel->GetLabel();
    EXPECT_TRUE(hint.Contains("\\(")) << hint;
    EXPECT_TRUE(hint.Contains("\\)")) << hint;
    const wxRect inside(panel->GetClientSize());
    const wxRect label = panel->hintLabel->GetRect();
    EXPECT_TRUE(inside.Contains(label)) << label.x << "," << label.y << " " << label.width << "x" << label.height;
    // Each wrapped line fits the label, and the label shows every line.
    wxArrayString lines = wxSplit(hint, '\n', 0);
    int height = 0;
    for (const wxString &line : lines) {
        wxSize extent = panel->hintLabel->GetTextExtent(line);
        EXPECT_LE(extent.x, label.width) << line;
        height += extent.y;
    }
    EXPECT_GE(label.height, height);
    // Nothing else lies over it.
    for (wxWindow *w : panel->GetChildren())
        if (w != panel->hintLabel && w->IsShown()) {
            EXPECT_FALSE(w->GetRect().Intersects(label)) << w->GetName();
        }
    wintest::grab(main, "locator-regex-hint");
    search("^\\(main\\|countShapes\\)$");
    settle();
    EXPECT_FALSE(panel->hintLabel->IsShown());
}

TEST_F(LocatorWindow, LabelClickSortsThenReverses)
{
    choose(panel->groupChoice, "Objects");
    int file = panel->Model().columns().file;
    ASSERT_GT(file, 0);
    gridEvent(wxEVT_GRID_LABEL_LEFT_CLICK, -1, file);
    Names files = column(file);
    ASSERT_GE(files.size(), 2u);
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
    EXPECT_EQ(grid->GetSortingColumn(), file);
    EXPECT_TRUE(grid->IsSortOrderAscending());
    gridEvent(wxEVT_GRID_LABEL_LEFT_CLICK, -1, file);
    files = column(file);
    EXPECT_TRUE(std::is_sorted(files.rbegin(), files.rend()));
    EXPECT_EQ(grid->GetSortingColumn(), file);
    EXPECT_FALSE(grid->IsSortOrderAscending());
    gridEvent(wxEVT_GRID_LABEL_LEFT_CLICK, -1, 0);
    Names names = column(0);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(grid->GetSortingColumn(), 0);
}

TEST_F(LocatorWindow, PopupOffersTheViewsThatApplyAndOpensThem)
{
    choose(panel->groupChoice, "Classes");
    ASSERT_EQ(column(0), (Names{"Shape"}));
    std::vector<MenuItem> items = popup(0, 0);
    ASSERT_FALSE(items.empty());
    int entry = mainiHistoryCount();  // the popup records its entity as the newest entry
    ASSERT_GT(entry, 0);
    ViewPopup expected{};
    mainiGetViewPopup(entry, &expected);
    std::vector<int> views, wanted;
    for (const MenuItem &i : items)
        if (i.id > LOC_CMD_VIEW_BASE && i.id < LOC_CMD_VIEW_BASE + 1000) views.push_back(i.id - LOC_CMD_VIEW_BASE);
    for (int k = 0; k < expected.count; k++) wanted.push_back(expected.views[k]);
    mainiPopupFree(&expected);
    EXPECT_FALSE(views.empty());
    EXPECT_EQ(views, wanted);
    ASSERT_NE(item(items, LOC_CMD_SOURCE_FILE), nullptr);
    EXPECT_TRUE(item(items, LOC_CMD_SOURCE_FILE)->enabled);
    ASSERT_NE(item(items, LOC_CMD_BROWSE_CLASS), nullptr);
    EXPECT_TRUE(item(items, LOC_CMD_BROWSE_CLASS)->enabled);

    // The Kind cell offers only the filter entries.
    std::vector<MenuItem> kind = popup(0, panel->Model().columns().kind);
    EXPECT_EQ(kind.size(), 2u);
    EXPECT_NE(item(kind, LOC_CMD_FILTER), nullptr);

    // Choosing a view opens a drawing of it for the class.
    int view = 0;
    for (const MenuItem &i : items)
        if (i.id > LOC_CMD_VIEW_BASE && i.id < LOC_CMD_VIEW_BASE + 1000 && i.enabled) {
            view = i.id;
            break;
        }
    ASSERT_GT(view, 0);
    size_t before = drawingFramesOpen().size();
    popup(0, 0, view);
    settle();
    ASSERT_EQ(drawingFramesOpen().size(), before + 1);

    // View Source File opens a File Browser at the declaration.
    int browsers = viewWindows(ViewFamily::FileBrowser).count();
    popup(0, 0, LOC_CMD_SOURCE_FILE);
    settle();
    ASSERT_EQ(viewWindows(ViewFamily::FileBrowser).count(), browsers + 1);
    FileBrowserFrame *fb = fileBrowserAt(browsers + 1);
    ASSERT_NE(fb, nullptr);
    EXPECT_NE(fb->GetTitle().Find("shapes.h"), wxNOT_FOUND) << fb->GetTitle();
    fb->Close(true);

    // Browse Class opens a class browser on the class.
    int drawings = (int)drawingFramesOpen().size();
    popup(0, 0, LOC_CMD_BROWSE_CLASS);
    settle();
    EXPECT_EQ((int)drawingFramesOpen().size(), drawings);
    EXPECT_EQ(viewWindows(ViewFamily::FileBrowser).count(), browsers);
    ASSERT_EQ(classBrowsersOpen().size(), 1u);
    EXPECT_EQ(classBrowsersOpen()[0]->GetTitle(), "Class Browser: Shape");
    classBrowsersOpen()[0]->Close(true);
    settle();
}

// The Help menu's example names its files relative to its own folder: from another working
// folder, View Source File opens a source and a header found beside the database, without
// a dialog asking where they are.
TEST_F(LocatorWindow, ExampleSourcesAreFoundBesideTheDatabase)
{
    wintest::DialogAnswers dialogs;
    fs::path before = fs::current_path();
    fs::current_path(dir.path);
    fs::path db = fs::path(VLK_HOME_DIR) / "sample" / "varnlok_c" / "fastgrep" / "fastgrep.vdb";
    ASSERT_TRUE(main->OpenDatabase(db.string()));
    settle();
    struct Case {
        const char *group, *name, *file;
    };
    const Case cases[] = {{"Functions", "main", "main.c"}, {"Classes", "Shape", "shape.h"}};
    for (const Case &c : cases) {
        choose(panel->groupChoice, c.group);
        search(c.name);
        ASSERT_EQ(column(0).at(0), c.name);
        int browsers = viewWindows(ViewFamily::FileBrowser).count();
        popup(0, 0, LOC_CMD_SOURCE_FILE);
        settle();
        ASSERT_EQ(viewWindows(ViewFamily::FileBrowser).count(), browsers + 1) << c.name;
        FileBrowserFrame *fb = fileBrowserAt(browsers + 1);
        ASSERT_NE(fb, nullptr);
        EXPECT_NE(fb->GetTitle().Find(c.file), wxNOT_FOUND) << fb->GetTitle();
        fb->Close(true);
        settle();
    }
    EXPECT_TRUE(dialogs.asked.empty()) << dialogs.asked.front();
    fs::current_path(before);
}

TEST_F(LocatorWindow, FilterBySelectionFromThePopup)
{
    choose(panel->groupChoice, "Objects");
    int file = panel->Model().columns().file;
    int row = -1;
    Names names = column(0);
    for (size_t r = 0; r < names.size(); r++)
        if (names[r] == "scale") row = (int)r;
    ASSERT_GE(row, 0);
    popup(row, file, LOC_CMD_FILTER);
    for (const std::string &f : column(file)) EXPECT_EQ(f, "shapes.cpp");
    popup(0, file, LOC_CMD_REMOVE_FILTER);
    EXPECT_EQ(column(0), names);
}

TEST_F(LocatorWindow, ClickWithoutSyncOnlySelects)
{
    choose(panel->groupChoice, "Functions");
    int history = mainiHistoryCount();
    gridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 1, 0);
    EXPECT_EQ(panel->Model().selectedRow, 1);
    EXPECT_EQ(panel->Model().highlightRow, -1);
    EXPECT_EQ(mainiHistoryCount(), history);
    EXPECT_EQ(grid->GetGridCursorRow(), 1);
}

TEST_F(LocatorWindow, ClickWithASyncedDrawingFollows)
{
    choose(panel->groupChoice, "Functions");
    popup(1, 0, 0);  // records "main" for its views
    int entry = mainiHistoryCount();
    ViewPopup views{};
    mainiGetViewPopup(entry, &views);
    ASSERT_GT(views.count, 0);
    int view = views.views[0];
    mainiPopupFree(&views);
    DrawingFrame *f = ShowDrawingWindow(true, view, entry);
    ASSERT_NE(f, nullptr);
    settle();
    f->toolBar->ToggleTool(DRAW_TOOL_SYNC, true);
    ASSERT_TRUE(f->synced());
    int history = mainiHistoryCount();
    gridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 0, 0);
    settle();
    EXPECT_EQ(panel->Model().highlightRow, 0);
    EXPECT_GT(mainiHistoryCount(), history);
}

TEST_F(LocatorWindow, HighlightIsTheClickedCellOnly)
{
    choose(panel->groupChoice, "Functions");
    popup(1, 0, 0);
    int e = mainiHistoryCount();
    ViewPopup views{};
    mainiGetViewPopup(e, &views);
    ASSERT_GT(views.count, 0);
    int view = views.views[0];
    mainiPopupFree(&views);
    DrawingFrame *f = ShowDrawingWindow(true, view, e);
    ASSERT_NE(f, nullptr);
    settle();
    f->toolBar->ToggleTool(DRAW_TOOL_SYNC, true);
    int file = panel->Model().columns().file;
    gridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 0, file);
    settle();
    wxGridTableBase *table = grid->GetTable();
    auto colourOf = [&](int row, int col) {
        wxGridCellAttr *attr = table->GetAttr(row, col, wxGridCellAttr::Any);
        wxColour c = attr && attr->HasTextColour() ? attr->GetTextColour() : wxColour();
        if (attr) attr->DecRef();
        return c;
    };
    EXPECT_EQ(colourOf(0, file), *theColourScheme->highlightText);
    EXPECT_NE(colourOf(0, 0), *theColourScheme->highlightText);
    grab(main, "locator-highlight");
    EXPECT_NE(colourOf(1, file), *theColourScheme->highlightText);
    // Clearing the view selection (a drawing's Sync box unchecked) drops it.
    main->ResetViewSelection();
    EXPECT_EQ(panel->Model().highlightRow, -1);
    EXPECT_NE(colourOf(0, file), *theColourScheme->highlightText);
}

TEST_F(LocatorWindow, RemoveFilterMenuItemFollowsTheFilter)
{
    choose(panel->groupChoice, "Objects");
    Names names = column(0);
    wxMenuBar *bar = main->GetMenuBar();
    EXPECT_FALSE(bar->IsEnabled(CMD_REMOVE_FILTER));
    int file = panel->Model().columns().file;
    popup(0, file, LOC_CMD_FILTER);
    EXPECT_TRUE(bar->IsEnabled(CMD_REMOVE_FILTER));
    main->RunCommand(CMD_REMOVE_FILTER);
    EXPECT_FALSE(panel->Model().filterActive());
    EXPECT_FALSE(bar->IsEnabled(CMD_REMOVE_FILTER));
    EXPECT_EQ(column(0), names);
}

TEST_F(LocatorWindow, ViewMenuHidesAndShowsColumnsWithTheirWidths)
{
    wxMenuBar *bar = main->GetMenuBar();
    EXPECT_EQ(bar->GetLabel(CMD_TOGGLE_FILE), "Hide File");
    int file = panel->Model().columns().file;
    grid->SetColSize(file, 177);
    wxGridSizeEvent size(grid->GetId(), wxEVT_GRID_COL_SIZE, grid, file);
    grid->GetEventHandler()->ProcessEvent(size);
    main->RunCommand(CMD_TOGGLE_FILE);
    EXPECT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(panel->Model().columns().file, -1);
    EXPECT_EQ(bar->GetLabel(CMD_TOGGLE_FILE), "Show File");
    main->RunCommand(CMD_TOGGLE_KIND);  // Declared In moves to position 1
    EXPECT_EQ(grid->GetNumberCols(), 2);
    main->RunCommand(CMD_TOGGLE_FILE);  // back at the right end, as wide as it was
    EXPECT_EQ(panel->Model().columns().file, 2);
    EXPECT_EQ(grid->GetColLabelValue(2), "File");
    EXPECT_EQ(grid->GetColSize(2), 177);
    EXPECT_EQ(bar->GetLabel(CMD_TOGGLE_KIND), "Show Kinds");
}

TEST_F(LocatorWindow, FitColumnToItsRows)
{
    choose(panel->groupChoice, "Functions");  // countShapes, main
    grid->SetColSize(0, 20);
    wxGridSizeEvent fit(grid->GetId(), wxEVT_GRID_COL_AUTO_SIZE, grid, 0);
    grid->GetEventHandler()->ProcessEvent(fit);
    int w = 0, h = 0;
    wxFont font = grid->GetDefaultCellFont();
    grid->GetGridWindow()->GetTextExtent("countShapes", &w, &h, nullptr, nullptr, &font);
    EXPECT_EQ(grid->GetColSize(0), w + 20);
    EXPECT_EQ(grid->widths.entity, w + 20);  // kept for the next start
    search("nothing");
    EXPECT_EQ(grid->FitColumn(0), -1);  // nothing listed: the width stays
    EXPECT_EQ(grid->GetColSize(0), w + 20);
}

TEST_F(LocatorWindow, PageKeysMoveTheListByOneRow)
{
    main->SetSize(640, 260);  // a few rows above the summary line and the search rows
    settle();
    choose(panel->groupChoice, "Objects");
    ASSERT_GE(grid->GetNumberRows(), 3);
    auto key = [&](int code) {
        wxKeyEvent ev(wxEVT_KEY_DOWN);
        ev.m_keyCode = code;
        ev.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(ev);
        settle();
    };
    EXPECT_EQ(grid->TopRow(), 0);
    key(WXK_PAGEDOWN);
    EXPECT_EQ(grid->TopRow(), 1);
    key(WXK_DOWN);
    int second = grid->TopRow();
    EXPECT_LE(second, 2);
    key(WXK_PAGEUP);
    EXPECT_EQ(grid->TopRow(), second - 1);
    key(WXK_PAGEUP);
    key(WXK_PAGEUP);
    EXPECT_EQ(grid->TopRow(), 0);  // never above the first row
}

TEST_F(LocatorWindow, SelectEntitySelectsAndSyncsAFileBrowser)
{
    choose(panel->groupChoice, "Functions");
    popup(0, 0, LOC_CMD_SOURCE_FILE);  // countShapes: shapes.h
    settle();
    ASSERT_EQ(viewWindows(ViewFamily::FileBrowser).count(), 1);
    FileBrowserFrame *fb = fileBrowserAt(1);
    fb->syncBox->SetValue(true);
    fb->setSync(true);
    std::string file = "main.cpp";
    EXPECT_EQ(panel->SelectEntity("main", &file, 3, 1), 0);
    settle();
    EXPECT_EQ(panel->searchText->GetValue(), "main");
    EXPECT_EQ(column(0), (Names{"main"}));
    EXPECT_EQ(panel->Model().selectedRow, 0);
    EXPECT_NE(fb->GetTitle().Find("main.cpp"), wxNOT_FOUND) << fb->GetTitle();
    EXPECT_EQ(panel->SelectEntity("noSuchName", nullptr, 0, 0), -1);
    // A name the search mode cannot read as a pattern selects nothing.
    choose(panel->searchModeChoice, "Regex");
    EXPECT_EQ(panel->SelectEntity("main[", nullptr, 0, 0), -1);
    EXPECT_EQ(panel->Model().selectedRow, -1);
    EXPECT_EQ(panel->SelectEntity("m.*", nullptr, 0, 0), 0);  // the first row listed
    choose(panel->searchModeChoice, "Case");
    // A click in a synced locator cell moves the File Browser too.
    search("*");
    Names names = column(0);
    int row = (int)(std::find(names.begin(), names.end(), "countShapes") - names.begin());
    gridEvent(wxEVT_GRID_CELL_LEFT_CLICK, row, 0);
    settle();
    EXPECT_NE(fb->GetTitle().Find("shapes"), wxNOT_FOUND) << fb->GetTitle();
    fb->Close(true);
    settle();
}

// The editor client names one of many functions of one name by its place: the locator's
// row of it is marked in the highlight colour, the grid's cursor on it, and in view.
TEST_F(LocatorWindow, AClientSelectionMarksItsRowAndScrollsItIntoView)
{
    fs::path many = dir.path / "many";
    fs::create_directories(many);
    std::string list;
    for (int i = 0; i < 40; i++) {
        const std::string name = "f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".c";
        guitest::writeFile(many / name, "static int helper(void) { return " + std::to_string(i) + "; }\n");
        list += name + "\n";
    }
    guitest::writeFile(many / "files.lst", list);
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "many.vdb", "-f", "files.lst"}, many.string()).code, 0);
    main->SetSize(640, 360);
    ASSERT_TRUE(main->OpenDatabase((many / "many.vdb").string()));
    settle();
    LocatorModel &m = panel->Model();
    for (const char *file : {"f33.c", "f02.c", "f38.c"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(cmdSyncToEditorSelection(*main, cmdParseSelection("helper " + (many / file).string() + " 1")).kind,
                  CHAN_DONE);
        settle();
        const int row = m.selectedRow;
        ASSERT_GE(row, 0);
        EXPECT_EQ(m.shownCount(), 40);
        EXPECT_EQ(m.cellText(row, m.columns().file), file);
        EXPECT_EQ(m.highlightRow, row);
        EXPECT_EQ(m.selectedColumn, 0);
        EXPECT_EQ(grid->GetGridCursorRow(), row);
        EXPECT_TRUE(grid->IsVisible(row, 0)) << "row " << row << ", top row " << grid->TopRow();
    }
    grab(main, "locator-client-selection");
}

// A selection the browser refuses (a name no group lists, a name that is no pattern of the
// Regex mode) changes nothing the user sees of the locator: its list and rows, the group,
// mode and search mode, the search text, the filter, the selection, the summary line and
// the scroll position; only the status line says why.
TEST_F(LocatorWindow, ARefusedClientSelectionLeavesTheLocatorAsItWas)
{
    struct Seen {
        Names names;
        std::string group, mode, searchMode, typed, summary;
        bool filter;
        int selected, selectedColumn, highlight, cursorRow, topRow;
        bool operator==(const Seen &) const = default;
    };
    LocatorModel &m = panel->Model();
    auto seen = [&] {
        return Seen{column(0), panel->groupChoice->GetStringSelection().utf8_string(),
                    panel->modeChoice->GetStringSelection().utf8_string(),
                    panel->searchModeChoice->GetStringSelection().utf8_string(),
                    panel->searchText->GetValue().utf8_string(), panel->summaryLabel->GetLabel().utf8_string(),
                    m.filterActive(), m.selectedRow, m.selectedColumn, m.highlightRow, grid->GetGridCursorRow(),
                    grid->TopRow()};
    };
    main->SetSize(640, 360);
    settle();
    struct Case {
        const char *what;
        std::function<void()> before;
        std::string request;
    };
    const Case cases[] = {
        {"a group with a row selected", [&] {
             choose(panel->groupChoice, "Objects");
             gridEvent(wxEVT_GRID_CELL_LEFT_CLICK, 1, 0);
         },
         "nosuchthing"},
        {"a search typed in another group", [&] {
             choose(panel->groupChoice, "Functions");
             search("*a*");
         },
         "nosuchthing"},
        {"a filter by selection", [&] {
             choose(panel->groupChoice, "Objects");
             popup(0, panel->Model().columns().file, LOC_CMD_FILTER);
         },
         "nosuchthing"},
        {"a name with a place that holds no such entity", [&] { choose(panel->groupChoice, "Functions"); }, "nosuchthing " + (dir.path / "shapes.cpp").string() + " 3"},
        {"the Regex mode and a name that is no regular expression", [&] {
             choose(panel->searchModeChoice, "Regex");
             search(".*e.*");
         },
         "operator[]"},
        {"the View mode, which the lookup leaves for Kind", [&] {
             choose(panel->searchModeChoice, "Case");
             choose(panel->modeChoice, "View");
             search("*");
             for (int g = 0; g < (int)panel->groupChoice->GetCount() && panel->Model().shownCount() == 0; g++)
                 choose(panel->groupChoice, panel->groupChoice->GetString(g).utf8_string());
         },
         "nosuchthing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        grid->ScrollRows(1);
        settle();
        const Seen before = seen();
        ASSERT_GT(before.names.size(), 0u);
        CommandAnswer answer = cmdSyncToEditorSelection(*main, cmdParseSelection(c.request));
        EXPECT_EQ(answer.kind, CHAN_REFUSED);
        settle();
        EXPECT_TRUE(seen() == before) << "now " << panel->summaryLabel->GetLabel() << ", group "
                                      << panel->groupChoice->GetStringSelection() << ", text "
                                      << panel->searchText->GetValue();
        EXPECT_EQ(main->StatusText().utf8_string(), answer.text);
        if (m.filterActive())
            popup(0, panel->Model().columns().file, LOC_CMD_REMOVE_FILTER);
    }
    grab(main, "locator-refused-selection");
    // A name that is listed is still selected, in the group that lists it.
    choose(panel->searchModeChoice, "Case");
    EXPECT_EQ(cmdSyncToEditorSelection(*main, cmdParseSelection("countShapes")).kind, CHAN_DONE);
    EXPECT_EQ(m.cellText(m.selectedRow, 0), "countShapes");
    EXPECT_EQ(panel->searchText->GetValue(), "countShapes");
}

TEST_F(LocatorWindow, PrintToTextFileWritesTheListedEntities)
{
    choose(panel->groupChoice, "Functions");
    fs::path out = dir.path / "list.txt";
    ASSERT_EQ(main->WriteEntityListText(out.string()), 1);
    std::string text = guitest::readFile(out);
    EXPECT_EQ(text.rfind("Database: " + main->OpenSession().openedFile() + " \nEntity List [ Kind: Functions   Filtered by: * ]\n\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("\ncountShapes "), std::string::npos) << text;
    EXPECT_NE(text.find("\nmain "), std::string::npos) << text;
    EXPECT_TRUE(main->GetMenuBar()->IsEnabled(CMD_PRINT_TEXT));
    EXPECT_EQ(main->WriteEntityListText((dir.path / "no" / "such" / "x.txt").string()), 0);
}

// Print To Text File over a file the user has, on a disk that fills: the file stays as it
// was, nothing is left beside it, and the message names the file and the system's reason.
TEST_F(LocatorWindow, PrintToTextFileThatFailsKeepsTheEarlierFile)
{
    wintest::DialogAnswers answers;
    fs::path out = dir.path / "kept.txt";
    const std::string earlier(100, 'x');
    guitest::writeFile(out, earlier);
    {
        guitest::FileSizeLimit full(64);
        main->SaveEntityListAs(out.string());
    }
    EXPECT_EQ(guitest::readFile(out), earlier);
    EXPECT_EQ(guitest::temporariesIn(dir.path), "");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0], "Print to File Aborted|Could Not Create Text File\nunable to write '" +
                                    out.string() + "': File too large");
    main->SaveEntityListAs(out.string());
    EXPECT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(guitest::readFile(out).rfind("Database: ", 0), 0u);
}

// File > Print To Text File onto a file that is there asks first, as every save of the
// windows does: No keeps the file byte for byte, Yes replaces it; a new name is written
// without a question.
TEST_F(LocatorWindow, PrintToTextFileAsksBeforeReplacing)
{
    wintest::DialogAnswers answers;
    fs::path next;
    int question = wxID_YES;
    std::vector<std::string> questions;  // the message boxes only
    answers.onEnter = [&](wxDialog *dialog) {
        // The file dialog is answered OK with the next name; the question as the case says.
        answers.answer = question;
        if (auto *files = dynamic_cast<wxFileDialog *>(dialog)) {
            EXPECT_EQ(files->GetMessage(), "Save as Text File...");
            files->SetPath(wxString::FromUTF8(next.string()));
            answers.answer = wxID_OK;
        } else if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            questions.push_back(box->GetTitle().utf8_string() + "|" + box->GetMessage().utf8_string());
        }
    };
    const std::string earlier = "the user's own notes\n";
    const std::string replace = "File Already Exists|File Already Exists\nOver-write and delete the old file?";
    const struct {
        const char *name;
        bool there;
        int answer;
        bool written;
    } cases[] = {{"kept.txt", true, wxID_NO, false}, {"replaced.txt", true, wxID_YES, true}, {"new.txt", false, wxID_NO, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        next = dir.path / c.name;
        if (c.there)
            guitest::writeFile(next, earlier);
        answers.asked.clear();
        questions.clear();
        question = c.answer;
        main->RunCommand(CMD_PRINT_TEXT);
        settle();
        EXPECT_EQ(answers.asked.size(), c.there ? 2u : 1u);
        EXPECT_EQ(questions, c.there ? std::vector<std::string>{replace} : std::vector<std::string>{});
        const std::string text = guitest::readFile(next);
        if (c.written)
            EXPECT_EQ(text.rfind("Database: ", 0), 0u) << text;
        else
            EXPECT_EQ(text, earlier);
    }
}

TEST_F(LocatorWindow, EntitiesAreLoadedOnce)
{
    EXPECT_EQ(main->OpenSession().loadedEntities(), panel->Model().loadedCount());
    EXPECT_GT(main->OpenSession().loadedEntities(), 0);
}

// Widths and positions saved when the main frame closes come back at the next start; a
// first start without them gives the columns shares of the list's width.
TEST(LocatorSettings, ColumnsComeBackAtTheNextStart)
{
    TempDir dir;
    guitest::EnvGuard xdg("XDG_CONFIG_HOME", (dir.path / "cfg").string());
    shellStartServices();
    fs::path db = fs::path(VLK_HOME_DIR) / "sample" / "varnlok_c" / "fastgrep" / "fastgrep.vdb";
    MainFrame *main = new MainFrame(nullptr, 0, 0, 900, 500, nullptr);
    theReadyMainFrame = main;
    main->Show();
    settle();
    ASSERT_TRUE(main->OpenDatabase(db.string()));
    settle();
    LocatorGrid *grid = main->Locator()->Grid();
    int total = 0;
    for (int c = 0; c < grid->GetNumberCols(); c++) total += grid->GetColSize(c);
    EXPECT_GT(grid->GetColSize(3), grid->GetColSize(1));  // File wider than Kind
    EXPECT_GT(total, 600);
    EXPECT_LE(total, grid->GetClientSize().x);
    main->RunCommand(CMD_TOGGLE_KIND);
    grid->SetColSize(0, 250);
    wxGridSizeEvent size(grid->GetId(), wxEVT_GRID_COL_SIZE, grid, 0);
    grid->GetEventHandler()->ProcessEvent(size);
    main->Close(true);
    settle();

    IniFile ini("varnlok_c", iniSettingsDirectory(), 1);
    int v = 0;
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "viewentw", v));
    EXPECT_EQ(v, 250);
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "viewtype", v));
    EXPECT_EQ(v, -1);  // hidden
    EXPECT_TRUE(ini.ReadInt("LOCATOR", "viewfile", v));
    EXPECT_EQ(v, 2);

    main = new MainFrame(nullptr, 0, 0, 900, 500, nullptr);
    theReadyMainFrame = main;
    main->Show();
    ASSERT_TRUE(main->OpenDatabase(db.string()));
    settle();
    grid = main->Locator()->Grid();
    EXPECT_EQ(grid->GetNumberCols(), 3);
    EXPECT_EQ(grid->GetColSize(0), 250);
    EXPECT_EQ(grid->GetColLabelValue(2), "File");
    EXPECT_EQ(main->GetMenuBar()->GetLabel(CMD_TOGGLE_KIND), "Show Kinds");
    main->Close(true);
    settle();
}

TEST(LocatorScreens, ExampleDatabase)
{
    TempDir dir;
    guitest::EnvGuard xdg("XDG_CONFIG_HOME", (dir.path / "cfg").string());
    shellStartServices();
    MainFrame *main = new MainFrame(nullptr, 0, 0, 560, 640, nullptr);
    theReadyMainFrame = main;
    main->Show();
    fs::path db = fs::path(VLK_HOME_DIR) / "sample" / "varnlok_c" / "fastgrep" / "fastgrep.vdb";
    ASSERT_TRUE(fs::exists(db));
    ASSERT_TRUE(main->OpenDatabase(db.string()));
    settle();
    EXPECT_GT(main->Locator()->Grid()->GetNumberRows(), 0);
    grab(main, "locator-example");
    main->Close(true);
    settle();
}

}  // namespace
