// Window tests of Doroz Evur, run under Xvfb (xvfb-test), on a database that vlkc writes
// from two small files: a search over the analysed files, previews and File Browsers from
// the result list, its popup, the file name form, the File Browser's "Doroz Evur This File",
// and closing while a search runs.
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "../cli/run.h"
#include "gui/app.h"
#include "gui/filebrowser.h"
#include "gui/grepwin.h"
#include "guicore/inifile.h"
#include "guicore/locmodel.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "guicore/menuplan.h"
#include "guicore/views.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guicore/srcpopup.h"
#include "guitest.h"
#include "wintest.h"

namespace {

using guitest::TempDir;
namespace fs = std::filesystem;
using wintest::settle;
using wintest::waitFor;

const char *alpha = "/* alpha: counts things */\n"                    // 1
                    "int counter = 0;\n"                              // 2
                    "void bump(void)\n"                               // 3
                    "{\n"                                             // 4
                    "    counter++;\n"                                // 5
                    "}\n";                                            // 6
const char *beta = "extern int counter;\n"                            // 1
                   "int twice(void)\n"                                // 2
                   "{\n"                                              // 3
                   "    return counter * 2; /* counter doubled */\n"  // 4
                   "}\n";

std::vector<std::string> popupItems;
int popupAnswer = -1;
int choosePopup(wxWindow *, wxMenu &menu, int, int)
{
    popupItems.clear();
    for (wxMenuItem *item : menu.GetMenuItems())
        if (!item->IsSeparator())
            popupItems.push_back(std::to_string(item->GetId()) + ":" + item->GetItemLabelText().utf8_string() +
                                 (item->IsEnabled() ? "" : "(off)"));
    return popupAnswer;
}

struct GrepWindowTest : testing::Test {
    TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *frame = nullptr;
    fs::path folder;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        folder = dir.path / "w";
        fs::create_directories(folder);
        guitest::writeFile(folder / "alpha.c", alpha);
        guitest::writeFile(folder / "beta.c", beta);
        ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "two.vdb", "alpha.c", "beta.c"}, folder.string()).code, 0);
        frame = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = frame;
        frame->SendSizeEvent();
        frame->Show();
        settle();
        ASSERT_TRUE(frame->OpenDatabase((folder / "two.vdb").string()));
    }
    void TearDown() override
    {
        if (frame)
            frame->CloseAllViews();
        EXPECT_TRUE(wintest::closeAllWindows());
    }
    // The search of window g has ended: its status names what it found.
    static bool searched(GrepResultsFrame *g)
    {
        std::string status = g->GetStatusBar()->GetStatusText().utf8_string();
        return !g->searchPanel->engine.running() &&
               status.find(" occurrences found") != std::string::npos;
    }
    GrepResultsFrame *window(int n = 1)
    {
        return dynamic_cast<GrepResultsFrame *>(viewWindows(ViewFamily::Grep).at(n));
    }
    GrepResultsFrame *searchFor(const std::string &text)
    {
        frame->OpenGrep("");
        settle();
        GrepResultsFrame *g = window(viewWindows(ViewFamily::Grep).count());
        EXPECT_TRUE(g);
        if (!g)
            return nullptr;
        g->searchPanel->searchForText->SetValue(text);
        g->searchPanel->search();
        settle();
        return g;
    }
};

TEST_F(GrepWindowTest, SearchesTheAnalysedFilesAndPreviewsAClickedResult)
{
    GrepResultsFrame *g = searchFor("counter");
    ASSERT_TRUE(g);
    GrepSearchPanel *p = g->searchPanel;
    EXPECT_TRUE(p->analyzedFilesBox->GetValue());
    EXPECT_FALSE(p->directoryText->IsEnabled());
    EXPECT_TRUE(p->inactiveBox->IsEnabled());
    ASSERT_EQ(p->engine.resultCount(), 4u);
    // Without a project the analysed files come in the order of their paths.
    EXPECT_EQ(p->engine.result(0).display, "alpha.c (2): int counter = 0;");
    EXPECT_EQ(p->engine.result(1).display, "alpha.c (5):     counter++;");
    EXPECT_EQ(p->engine.result(2).display, "beta.c (1): extern int counter;");
    EXPECT_EQ(p->engine.result(3).display, "beta.c (4):     return counter * 2; /* counter doubled */");
    EXPECT_EQ(g->GetTitle().utf8_string(), "Doroz Evur: \"counter\"");
    EXPECT_EQ(g->GetStatusBar()->GetStatusText().utf8_string(), "4 occurrences found");
    std::string title;
    ASSERT_EQ(viewWindows(ViewFamily::Grep).titleAt(1, title), 1);
    EXPECT_EQ(title, "Doroz Evur: \"counter\"");
    EXPECT_TRUE(frame->WindowsMenu()->FindItem(CMD_WINDOW_GREP + 1));
    // The first result is in the preview, its line marked.
    EXPECT_EQ(p->resultsCanvas->selected, 0);
    EXPECT_EQ(fs::path(p->preview->fileName()).filename(), "alpha.c");
    EXPECT_EQ(p->preview->model.markedLine, 2);
    EXPECT_TRUE(p->searchButton->IsEnabled());
    EXPECT_FALSE(p->stopButton->IsEnabled());
    // A search with results offers to print them and the previewed file.
    EXPECT_TRUE(g->GetMenuBar()->IsEnabled(GREP_MENU_PRINT_RESULTS));
    EXPECT_TRUE(g->GetMenuBar()->IsEnabled(GREP_MENU_PRINT_FILE));

    // A click on the fourth row shows beta.c at line 4.
    wxPoint at = p->resultsCanvas->rowPoint(3);
    p->resultsCanvas->mouseLeftDown(at.x, at.y);
    settle();
    EXPECT_EQ(p->resultsCanvas->selected, 3);
    EXPECT_EQ(fs::path(p->preview->fileName()).filename(), "beta.c");
    EXPECT_EQ(p->preview->model.markedLine, 4);
    // Below the last row nothing changes.
    wxPoint below = p->resultsCanvas->rowPoint(6);
    p->resultsCanvas->mouseLeftDown(below.x, below.y);
    EXPECT_EQ(p->resultsCanvas->selected, 3);

    // The selected row is painted white on navy; the others black on white.
    wxSize size = p->resultsCanvas->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        p->resultsCanvas->paintTo(dc);
    }
    wxImage img = bitmap.ConvertToImage();
    const int lh = p->resultsCanvas->lineHeight;
    EXPECT_EQ(wxColour(img.GetRed(size.x / 2, 3 * lh + 3), img.GetGreen(size.x / 2, 3 * lh + 3),
                       img.GetBlue(size.x / 2, 3 * lh + 3)),
              theColourScheme->selectionBrush->GetColour());
    EXPECT_EQ(wxColour(img.GetRed(size.x - 40, lh / 2 + 2), img.GetGreen(size.x - 40, lh / 2 + 2),
                       img.GetBlue(size.x - 40, lh / 2 + 2)),
              *wxWHITE);
    img.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / "grep-list.png").string(), wxBITMAP_TYPE_PNG);
    wintest::grab(g, "grep-window");

    // A double click opens a File Browser at the result's line.
    int before = viewWindows(ViewFamily::FileBrowser).count();
    wxPoint second = p->resultsCanvas->rowPoint(1);
    p->resultsCanvas->mouseLeftDouble(second.x, second.y);
    settle();
    ASSERT_EQ(viewWindows(ViewFamily::FileBrowser).count(), before + 1);
    FileBrowserFrame *b = fileBrowserAt(before + 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetTitle().utf8_string(), "File: " + (folder / "alpha.c").string());
    EXPECT_LE(b->view->model.topLine(), 5);
    EXPECT_EQ(b->view->model.namedLine, 5);
}

TEST_F(GrepWindowTest, SearchInBoxesRefilterAndTheFileNameFormToggles)
{
    GrepResultsFrame *g = searchFor("counter");
    ASSERT_TRUE(g);
    GrepSearchPanel *p = g->searchPanel;
    p->statementsBox->SetValue(false);
    p->inactiveBox->SetValue(false);
    p->stringsBox->SetValue(false);
    p->refilter();
    // Only the line whose occurrence lies in a comment: beta.c line 4 ("counter doubled").
    ASSERT_EQ(p->engine.resultCount(), 1u);
    EXPECT_EQ(p->engine.result(0).line, 4u);
    EXPECT_EQ(g->GetStatusBar()->GetStatusText().utf8_string(), "1 occurrences found");
    for (wxCheckBox *b : {p->statementsBox, p->inactiveBox, p->stringsBox})
        b->SetValue(true);
    p->refilter();
    EXPECT_EQ(p->engine.resultCount(), 4u);
    g->toggleFullPath();
    EXPECT_EQ(p->engine.result(0).display, (folder / "alpha.c").string() + " (2): int counter = 0;");
    int full = 0;
    frame->Settings()->ReadInt("GREPRESULTS_FILENAME_DIPLAY", "fullname", full);
    EXPECT_EQ(full, 1);
    EXPECT_EQ(g->GetMenuBar()->GetLabel(GREP_MENU_FULL_PATH).utf8_string(), "&Show Filename Only");
    g->toggleFullPath();
    EXPECT_EQ(p->engine.result(0).display, "alpha.c (2): int counter = 0;");
}

TEST_F(GrepWindowTest, PopupListsTheFileViewsViewSourceAndTools)
{
    frame->Settings()->WriteString("TOOL_MENU", "1", "Edit");
    frame->Settings()->WriteString("TOOL_MENU", "2", "Decl");
    frame->Settings()->WriteInt("POPUP_TOOL_MENU", "1", 1);
    frame->Settings()->WriteInt("POPUP_TOOL_MENU", "2", 2);
    frame->Settings()->WriteString("TOOL_COMMAND", "1", "touch");
    frame->Settings()->WriteString("TOOL_PARAMETER", "1", "$CurFile.$CurLine");
    frame->Settings()->WriteString("TOOL_COMMAND", "2", "true");
    frame->Settings()->WriteString("TOOL_PARAMETER", "2", "$DeclFile");
    GrepResultsFrame *g = searchFor("bump");
    ASSERT_TRUE(g);
    GrepResultsCanvas *list = g->searchPanel->resultsCanvas;
    ASSERT_EQ(g->searchPanel->engine.resultCount(), 1u);
    auto *person = GrepResultsCanvas::popupChooser;
    GrepResultsCanvas::popupChooser = choosePopup;
    popupAnswer = POPUP_COPY + 1;
    wxPoint at = list->rowPoint(0);
    list->mouseRightDown(at.x, at.y);
    EXPECT_NE(std::find(popupItems.begin(), popupItems.end(), "5:View Source"), popupItems.end());
    EXPECT_NE(std::find(popupItems.begin(), popupItems.end(), "3001:Edit"), popupItems.end());
    EXPECT_NE(std::find(popupItems.begin(), popupItems.end(), "3002:Decl(off)"), popupItems.end());
    EXPECT_GT(list->popupEntry, 0);
    // The file's views come first.
    ASSERT_FALSE(popupItems.empty());
    EXPECT_LT(popupItems.front(), "2");  // "1xxx:" a view
    fs::path made = folder / "alpha.c.3";
    EXPECT_TRUE(waitFor([&] { return fs::exists(made); }));
    int before = viewWindows(ViewFamily::FileBrowser).count();
    popupAnswer = GREP_POPUP_VIEW_SOURCE;
    list->mouseRightDown(at.x, at.y);
    GrepResultsCanvas::popupChooser = person;
    settle();
    EXPECT_EQ(viewWindows(ViewFamily::FileBrowser).count(), before + 1);
}

TEST_F(GrepWindowTest, CloseIsRefusedWhileSearchingAndCarriedOutAfterStop)
{
    // Enough files that the search yields many times.
    std::vector<std::string> files;
    for (int i = 0; i < 40; i++) {
        fs::path f = folder / ("many" + std::to_string(i) + ".c");
        std::string text;
        for (int l = 0; l < 3000; l++)
            text += "int counter" + std::to_string(l) + ";\n";
        guitest::writeFile(f, text);
        files.push_back(f.string());
    }
    GrepResultsFrame *g = new GrepResultsFrame(&files);
    g->Show();
    settle();
    GrepSearchPanel *p = g->searchPanel;
    wxWeakRef<wxFrame> alive(g);
    int yields = 0;
    bool refusedWhileSearching = false, vetoedAfterStop = false, secondIgnored = false;
    std::string saidAtOnce, saidLater;
    auto status = [&] { return g->GetStatusBar()->GetStatusText().utf8_string(); };
    auto yield = p->engine.hooks.yield;
    p->engine.hooks.yield = [&] {
        yields++;
        if (yields == 3) {
            g->Close(false);
            refusedWhileSearching = !g->IsBeingDeleted() && viewWindows(ViewFamily::Grep).count() == 1 &&
                                    !g->closePending;
            saidAtOnce = status();
            // A second search request while one runs is ignored.
            p->searchForText->SetValue("other");
            p->search();
            secondIgnored = p->engine.searchText() == "counter" && p->engine.running();
        } else if (yields > 3 && saidLater.empty()) {
            if (status() != saidAtOnce)
                saidLater = status();  // the next file's
        } else if (yields > 3 && !vetoedAfterStop) {
            p->stopSearch();
            g->Close(false);
            vetoedAfterStop = g->closePending && viewWindows(ViewFamily::Grep).count() == 1;
        }
        yield();
    };
    p->searchForText->SetValue("counter");
    p->search();
    EXPECT_TRUE(refusedWhileSearching);
    // The refusal is said at once, and stays in front of the files searched after it.
    EXPECT_EQ(saidAtOnce, "Stop the search first to close this window");
    EXPECT_EQ(saidLater.rfind("Stop the search first to close this window - Searching file: ", 0), 0u) << saidLater;
    EXPECT_TRUE(secondIgnored);
    EXPECT_TRUE(vetoedAfterStop);
    EXPECT_LT(p->engine.filesRead(), files.size());
    EXPECT_GT(p->engine.resultCount(), 0u);
    EXPECT_NE(g->GetStatusBar()->GetStatusText().utf8_string().find("Doroz Evur Canceled after"),
              std::string::npos);
    ASSERT_TRUE(alive);
    // The close remembered during the search happens once it has returned.
    EXPECT_TRUE(waitFor([&] { return !alive; }));
    EXPECT_EQ(viewWindows(ViewFamily::Grep).count(), 0);
}

// Close All Windows while a search runs in a window behind the main window: the window
// that refuses comes to the front, and the main window's status line says why it stays.
TEST_F(GrepWindowTest, CloseAllDuringASearchRaisesTheWindowThatRefuses)
{
    GrepResultsFrame *g = searchFor("");
    ASSERT_TRUE(g);
    GrepSearchPanel *p = g->searchPanel;
    auto yield = p->engine.hooks.yield;
    bool once = false;
    std::string said;
    p->engine.hooks.yield = [&] {
        if (!once) {
            once = true;
            frame->SetStatusText("");
            frame->Raise();
            frame->RunCommand(CMD_CLOSE_ALL);
            said = frame->StatusText().utf8_string();
        }
        yield();
    };
    p->searchForText->SetValue("counter");
    p->search();
    settle();
    EXPECT_TRUE(once);
    EXPECT_EQ(viewWindows(ViewFamily::Grep).count(), 1);
    EXPECT_EQ(said, "Stop the search first to close this window");
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(waitFor([&] { return xgrabTopWindow(x, y, w, h) && wxRect(x, y, w, h) == g->GetScreenRect(); }))
        << x << "," << y << " " << w << "x" << h;
}

// What the main window's status line says of a search that kept its window open goes once
// that search is over: after the next Close All Windows, with the window gone, the line is
// empty. A text put there since stays.
TEST_F(GrepWindowTest, TheMainStatusLineForgetsTheRefusalOnceTheSearchIsOver)
{
    for (bool overwritten : {false, true}) {
        GrepResultsFrame *g = searchFor("");
        ASSERT_TRUE(g);
        GrepSearchPanel *p = g->searchPanel;
        auto yield = p->engine.hooks.yield;
        int yields = 0;
        std::string said, saidLater;
        p->engine.hooks.yield = [&] {
            if (++yields == 1) {
                frame->RunCommand(CMD_CLOSE_ALL);
                said = frame->StatusText().utf8_string();
            } else if (yields == 2) {
                saidLater = frame->StatusText().utf8_string();
                if (overwritten)
                    frame->SetStatusText("Another message");
            }
            yield();
        };
        p->searchForText->SetValue("counter");
        p->search();
        p->engine.hooks.yield = yield;
        ASSERT_GE(yields, 2);
        EXPECT_EQ(said, "Stop the search first to close this window");
        EXPECT_EQ(saidLater, said);  // while the search runs
        frame->RunCommand(CMD_CLOSE_ALL);
        EXPECT_TRUE(waitFor([&] { return viewWindows(ViewFamily::Grep).count() == 0; }));
        settle();
        EXPECT_EQ(frame->StatusText().utf8_string(), overwritten ? "Another message" : "") << overwritten;
    }
}

TEST_F(GrepWindowTest, ACloseRefusedDuringASearchIsNotRememberedAndWorksAfterwards)
{
    GrepResultsFrame *g = searchFor("");
    ASSERT_TRUE(g);
    GrepSearchPanel *p = g->searchPanel;
    auto yield = p->engine.hooks.yield;
    bool once = false;
    p->engine.hooks.yield = [&] {
        if (!once) {
            once = true;
            g->Close(false);
        }
        yield();
    };
    p->searchForText->SetValue("counter");
    p->search();
    settle();
    EXPECT_TRUE(once);
    EXPECT_EQ(viewWindows(ViewFamily::Grep).count(), 1);
    EXPECT_FALSE(g->closePending);
    wxWeakRef<wxFrame> alive(g);
    g->Close(false);
    EXPECT_TRUE(waitFor([&] { return !alive; }));
}

// OpenGrep and the File Browser's tool defer the search until after their handler.
// A window closed before that (Close All Windows, or the client) waits for its deletion at
// the next idle time: the search's yields would reach it, so the deferred search never
// starts, and the window goes without reading anything.
TEST_F(GrepWindowTest, AWindowClosedBeforeItsDeferredSearchNeverSearches)
{
    for (int how = 0; how < 2; how++) {
        frame->OpenGrep("counter");
        ASSERT_EQ(viewWindows(ViewFamily::Grep).count(), 1) << how;
        GrepResultsFrame *g = window(1);
        wxWeakRef<wxFrame> alive(g);
        auto started = std::make_shared<int>(0);
        auto status = g->searchPanel->engine.hooks.status;
        g->searchPanel->engine.hooks.status = [started, status](const std::string &s) {
            ++*started;
            status(s);
        };
        if (how == 0)
            frame->CloseAllViews();
        else
            g->Close(true);
        EXPECT_EQ(viewWindows(ViewFamily::Grep).count(), 0) << how;
        ASSERT_TRUE(waitFor([&] { return !alive; })) << how;
        EXPECT_EQ(*started, 0) << how;
        settle();
    }
}

// The result list's popup runs a nested event loop: a close meanwhile (Close All Windows
// from the client, a forced close) never deletes the window under the popup's handler. An
// ordinary close is refused; a forced one waits until the popup has returned, and the
// command chosen is dropped.
MainFrame *popupMain = nullptr;
GrepResultsFrame *popupWindow = nullptr;
bool popupCloseRefused = false;

TEST_F(GrepWindowTest, ACloseDuringThePopupWaitsForIt)
{
    GrepResultsFrame *g = searchFor("bump");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->searchPanel->engine.resultCount(), 1u);
    wxWeakRef<wxFrame> alive(g);
    int browsers = viewWindows(ViewFamily::FileBrowser).count();
    popupMain = frame;
    popupWindow = g;
    auto *person = GrepResultsCanvas::popupChooser;
    GrepResultsCanvas::popupChooser = [](wxWindow *, wxMenu &, int, int) {
        popupMain->CloseAllViews();
        popupCloseRefused = viewWindows(ViewFamily::Grep).count() == 1 && !popupWindow->closePending;
        popupWindow->Close(true);
        wintest::settle();  // what a real popup's loop does meanwhile
        return (int)GREP_POPUP_VIEW_SOURCE;
    };
    wxPoint at = g->searchPanel->resultsCanvas->rowPoint(0);
    g->searchPanel->resultsCanvas->mouseRightDown(at.x, at.y);
    GrepResultsCanvas::popupChooser = person;
    EXPECT_TRUE(popupCloseRefused);
    EXPECT_TRUE(waitFor([&] { return !alive; }));
    EXPECT_EQ(viewWindows(ViewFamily::FileBrowser).count(), browsers);
    EXPECT_EQ(viewWindows(ViewFamily::Grep).count(), 0);
}

TEST_F(GrepWindowTest, FileBrowserPresetsAWindowToItsFile)
{
    FileBrowserFrame *b = openFileBrowserAt((folder / "beta.c").string(), 1, "");
    settle();
    wxCommandEvent menu(wxEVT_MENU, FB_GREP_FILE);
    b->GetEventHandler()->ProcessEvent(menu);
    settle();
    ASSERT_EQ(viewWindows(ViewFamily::Grep).count(), 1);
    GrepResultsFrame *g = window(1);
    GrepSearchPanel *p = g->searchPanel;
    EXPECT_FALSE(p->analyzedFilesBox->GetValue());
    EXPECT_TRUE(p->directoryText->IsEnabled());
    EXPECT_EQ(p->directoryText->GetValue().utf8_string(), folder.string());
    EXPECT_EQ(p->filesText->GetValue().utf8_string(), "beta.c");
    EXPECT_FALSE(p->inactiveBox->IsEnabled());
    EXPECT_EQ(p->engine.resultCount(), 0u);
    EXPECT_EQ(g->GetTitle().utf8_string(), "Doroz Evur");
    // The tool bar's Doroz Evur searches the file for the find text at once.
    b->toolBar->findText->SetValue("counter");
    b->toolBar->runTool(FB_TOOL_GREP);
    ASSERT_EQ(viewWindows(ViewFamily::Grep).count(), 2);
    GrepResultsFrame *g2 = window(2);
    ASSERT_TRUE(waitFor([&] { return searched(g2); }));  // the search runs after the handler
    EXPECT_EQ(g2->searchPanel->engine.resultCount(), 2u);
    EXPECT_EQ(g2->searchPanel->engine.result(0).file, (folder / "beta.c").string());
}

TEST_F(GrepWindowTest, WithoutFilesTheWindowSearchesAFolder)
{
    GrepResultsFrame *g = new GrepResultsFrame(nullptr);
    g->Show();
    settle();
    GrepSearchPanel *p = g->searchPanel;
    EXPECT_FALSE(p->analyzedFilesBox->GetValue());
    EXPECT_FALSE(p->analyzedFilesBox->IsEnabled());
    EXPECT_FALSE(p->inactiveBox->IsEnabled());
    EXPECT_EQ(p->filesText->GetValue().utf8_string(), "*.c, *.cpp, *.h");
    p->directoryText->SetValue(folder.string());
    p->searchForText->SetValue("counter");
    p->search();
    EXPECT_EQ(p->engine.resultCount(), 4u);
    // OpenGrep with a word searches it whole and with its case.
    frame->OpenGrep("bump");
    GrepResultsFrame *h = window(viewWindows(ViewFamily::Grep).count());
    ASSERT_TRUE(waitFor([&] { return searched(h); }));
    EXPECT_TRUE(h->searchPanel->matchCaseBox->GetValue());
    EXPECT_TRUE(h->searchPanel->wholeWordsBox->GetValue());
    EXPECT_EQ(h->searchPanel->engine.resultCount(), 1u);
}

// The result list draws a line with underscores whole in its selected row: the row is
// taller than the font, so the underscores lie inside the highlight, not on its edge.
TEST_F(GrepWindowTest, TheSelectedResultIsDrawnWhole)
{
    fs::path names = dir.path / "names";
    fs::create_directories(names);
    guitest::writeFile(names / "my_names.c", "int my_input_count;\n");
    GrepResultsFrame *g = new GrepResultsFrame(nullptr);
    g->SetSize(700, 500);
    g->Move(10, 10);
    g->Show();
    settle();
    GrepSearchPanel *p = g->searchPanel;
    p->directoryText->SetValue(names.string());
    p->searchForText->SetValue("my_input_count");
    p->search();
    settle();
    ASSERT_EQ(p->engine.resultCount(), 1u);
    GrepResultsCanvas *list = p->resultsCanvas;
    ASSERT_EQ(list->selected, 0);
    EXPECT_GE(list->lineHeight, list->GetTextExtent("my_input_count").y + 2);
    const wxRect band(0, 2, list->vScroll->GetPosition().x, list->lineHeight);
    wintest::SelectedRow row;
    EXPECT_TRUE(waitFor([&] {
        row = wintest::grabSelectedRow(list, band, theColourScheme->selectionBrush->GetColour(), "grep-selected-underscore");
        return row.shot && row.highlightCorners == 4 && row.textPixels > 20;
    }));
    EXPECT_EQ(row.highlightCorners, 4);
    EXPECT_GT(row.textPixels, 20);
    EXPECT_EQ(row.textOnEdges, 0);
}

// A project whose list names files of one base name in several folders: the analysed
// files are searched in the list's order, each file where the list names it.
TEST_F(GrepWindowTest, AProjectsFilesAreSearchedInItsListsOrder)
{
    fs::path proj = dir.path / "proj";
    const std::pair<const char *, const char *> files[] = {
        {"x.c", "int hit_x_c;\n"},
        {"x.h", "int hit_x_h;\n"},
        {"sub/b.c", "int hit_sub_b_c;\n"},
        {"sub/x.c", "int hit_sub_x_c;\n"},
        {"files.lst", "x.c\nx.h\nsub/b.c\nsub/x.c\n"},
        {"p.vdc", "SourceListfile:files.lst\nDbFilename:p.vdb\nCompiler:GCC Linux x86-64\nVersion:1.2.7\n"},
    };
    fs::create_directories(proj / "sub");
    for (const auto &f : files)
        guitest::writeFile(proj / f.first, f.second);
    ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", "p.vdc"}, proj.string()).code, 0);
    wintest::DialogAnswers answers;
    frame->OpenFile((proj / "p.vdc").string());
    ASSERT_TRUE(frame->ProjectOpen());
    ASSERT_TRUE(frame->OpenSession().databaseOpen());
    GrepResultsFrame *g = searchFor("int");
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitFor([&] { return searched(g); }));
    std::vector<std::string> order;
    for (size_t i = 0; i < g->searchPanel->engine.resultCount(); i++)
        order.push_back(fs::relative(g->searchPanel->engine.result(i).file, proj).string());
    EXPECT_EQ(order, (std::vector<std::string>{"x.c", "x.h", "sub/b.c", "sub/x.c"}));
}

TEST_F(GrepWindowTest, ScreenshotOfAFolderSearchOverRealSources)
{
    GrepResultsFrame *g = new GrepResultsFrame(nullptr);
    g->Show();
    GrepSearchPanel *p = g->searchPanel;
    p->directoryText->SetValue((fs::path(VLK_SOURCE_DIR) / "gui").string());
    p->filesText->SetValue("*.cpp, *.h");
    p->searchForText->SetValue("wxYieldIfNeeded");
    p->matchCaseBox->SetValue(true);
    p->search();
    EXPECT_GT(p->engine.resultCount(), 3u);
    wxPoint at = p->resultsCanvas->rowPoint(2);
    p->resultsCanvas->mouseLeftDown(at.x, at.y);
    settle();
    wintest::grab(g, "grep-folder");
}

TEST_F(GrepWindowTest, LocatorAndSourceViewPopupsSearchForTheirWord)
{
    std::vector<MenuItem> seen;
    locatorPopupChooser = [&](const std::vector<MenuItem> &items) {
        seen = items;
        return (int)LOC_CMD_GREP;
    };
    frame->Locator()->Grid()->EntityPopup(0, 0, wxPoint(5, 5));
    locatorPopupChooser = nullptr;
    std::string cell = frame->Locator()->Grid()->GetCellValue(0, 0).utf8_string();
    bool offered = false;
    for (const MenuItem &i : seen)
        offered = offered || (i.id == LOC_CMD_GREP && i.enabled);
    EXPECT_TRUE(offered);
    ASSERT_EQ(viewWindows(ViewFamily::Grep).count(), 1);
    EXPECT_TRUE(waitFor([&] { return searched(window(1)); }));
    EXPECT_EQ(window(1)->GetTitle().utf8_string(), "Doroz Evur: \"" + cell + "\"");

    FileBrowserFrame *b = openFileBrowserAt((folder / "alpha.c").string(), 2, "");
    settle();
    SourceTextCanvas *v = b->view;
    v->scrollToLine(1);
    const TokenLine *line = v->model.rowLine(1);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->tokens[2].text, "counter");
    int x = int(srcTextLeft(v->metrics) - v->metrics.hScroll +
                long(line->columns[2]) * v->metrics.charWidth + v->metrics.charWidth / 2);
    int y = int(v->rowY(1) + v->metrics.lineHeight / 2);
    auto *person = SourceTextCanvas::popupChooser;
    SourceTextCanvas::popupChooser = [](wxWindow *, wxMenu &, int, int) { return (int)POPUP_GREP; };
    v->mouseRightDown(x, y);
    SourceTextCanvas::popupChooser = person;
    ASSERT_EQ(viewWindows(ViewFamily::Grep).count(), 2);
    ASSERT_TRUE(waitFor([&] { return searched(window(2)); }));
    GrepSearchPanel *p = window(2)->searchPanel;
    EXPECT_EQ(p->engine.searchText(), "counter");
    EXPECT_EQ(p->engine.resultCount(), 4u);
}

}  // namespace
