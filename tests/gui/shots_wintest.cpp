// Screens of every window of the browser on one project, run under Xvfb (xvfb-test), for a
// person to compare: the main frame with its database, each kind of drawing, a File
// Browser, the class browser's pages, a Doroz Evur search, the run windows, the project
// configuration, the preferences and the other dialogs. Windows are opened as a user opens
// them (menu commands, the locator's popup), so the pictures show what the user sees.
//
// The example project is always shown (build/gui-shots/example-*.png). VLK_SHOTS names more
// projects, separated by ';', each "file.vdc|function|class|prefix"; its database must be
// analysed already. A window that does not open is reported, not failed: the pictures are
// the result.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "../cli/run.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "gui/grepwin.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "guicore/menuplan.h"
#include "gui/shell.h"
#include "guitest.h"
#include "wintest.h"
#include "xgrab.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;
using wintest::settle;
using wintest::waitFor;

std::string shotPrefix;

// The labels of a window and its children that show less than their text: each line's
// width in the label's own font against the label's width. Labels that cut their text on
// purpose (an ellipsis, a fixed size) are left out.
void cutLabels(wxWindow *w, std::vector<std::string> &cut)
{
    for (wxWindow *child : w->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (auto *l = dynamic_cast<wxStaticText *>(child);
            l && !l->HasFlag(wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_END)) {
            int width = 0;
            for (const wxString &line : wxSplit(l->GetLabelText(), '\n', 0))
                width = std::max(width, l->GetTextExtent(line).x);
            if (!l->GetLabelText().empty() && l->GetSize().x < width)
                cut.push_back(l->GetLabelText().utf8_string());
        }
        cutLabels(child, cut);
    }
}

// A window shown at its first size lies on the screen and shows its labels whole.
void expectWhole(wxWindow *w, const std::string &name)
{
    wxWindow *top = wxGetTopLevelParent(w);
    const wxRect r = top->GetScreenRect();
    EXPECT_TRUE(wxRect(wxGetDisplaySize()).Contains(r))
        << name << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    std::vector<std::string> cut;
    cutLabels(top, cut);
    EXPECT_EQ(cut, std::vector<std::string>{}) << name;
}

// Waits until the window is on the screen, everything queued has run and two grabs after
// each other agree, then saves the picture as <prefix>-<name>.png.
void shoot(wxWindow *w, const std::string &name)
{
    if (!w)
        return;
    w->Show();
    w->Raise();
    waitFor([w] { return w->IsShownOnScreen(); });
    std::vector<unsigned char> last, now;
    waitFor([&] {
        settle();
        wxRect r = w->GetScreenRect();
        r.Intersect(wxRect(0, 0, 1280, 1024));
        if (r.width <= 0 || r.height <= 0 || !xgrabScreen(r.x, r.y, r.width, r.height, now))
            return true;
        if (now == last)
            return true;
        last.swap(now);
        return false;
    });
    wintest::grab(w, shotPrefix + "-" + name);
    expectWhole(w, shotPrefix + "-" + name);
}

std::set<wxWindow *> topWindows()
{
    std::set<wxWindow *> all;
    for (wxWindow *w : wxTopLevelWindows)
        all.insert(w);
    return all;
}

// The top-level windows that appeared since before, once everything queued has run.
std::vector<wxWindow *> newWindows(const std::set<wxWindow *> &before)
{
    settle();
    std::vector<wxWindow *> found;
    for (wxWindow *w : wxTopLevelWindows)
        if (!before.count(w) && !w->IsBeingDeleted() && w->IsShown())
            found.push_back(w);
    return found;
}

void closeAll(const std::vector<wxWindow *> &windows)
{
    for (wxWindow *w : windows)
        w->Close(true);
    settle();
}

// Every modal dialog is shown, shot and cancelled in place of the user.
struct ModalShots : wxModalDialogHook {
    std::string name;
    ModalShots() { Register(); }
    ~ModalShots() override { Unregister(); }
    int Enter(wxDialog *dialog) override
    {
        std::string n = name.empty() ? dialog->GetTitle().utf8_string() : name;
        for (char &c : n)
            if (!isalnum((unsigned char)c))
                c = '-';
        shoot(dialog, "dialog-" + n);
        dialog->Hide();
        return wxID_CANCEL;
    }
    void Exit(wxDialog *) override { }
};

struct ShotSet {
    fs::path project;
    std::string function, cls, prefix;
};

// A command of the main frame and the windows it opened, shot and closed.
void commandShots(MainFrame *main, int command, const std::string &name)
{
    std::set<wxWindow *> before = topWindows();
    main->RunCommand(command);
    std::vector<wxWindow *> opened = newWindows(before);
    if (opened.empty())
        std::printf("shots: command %d opened no window\n", command);
    int k = 0;
    for (wxWindow *w : opened)
        shoot(w, k++ ? name + "-" + std::to_string(k) : name);
    closeAll(opened);
}

// A locator popup command on the row of name, the windows it opened shot and closed.
std::vector<wxWindow *> popupCommand(MainFrame *main, const std::string &name, int column, int id)
{
    LocatorPanel *locator = main->Locator();
    int row = locator->SelectByName(name, nullptr, 0, 0);
    if (row < 0) {
        std::printf("shots: %s is not listed\n", name.c_str());
        return {};
    }
    std::set<wxWindow *> before = topWindows();
    locatorPopupChooser = [id](const std::vector<MenuItem> &) { return id; };
    locator->Grid()->EntityPopup(row, column, wxPoint(10, 10));
    locatorPopupChooser = nullptr;
    return newWindows(before);
}

void showSet(const ShotSet &set)
{
    shotPrefix = set.prefix;
    MainFrame *main = new MainFrame(nullptr, 0, 0, 700, 600, nullptr);
    theReadyMainFrame = main;
    main->Show();
    main->OpenFile(set.project.string());
    waitFor([main] { return main->OpenSession().databaseOpen(); });
    ASSERT_TRUE(main->OpenSession().databaseOpen()) << set.project;
    ModalShots modal;
    shoot(main, "main");

    // Drawings of each view, a File Browser and the class browser from the locator's popup.
    for (const char *view : {"Invocation", "Callby", "Calls", "XRef", "Declaration", "Include"}) {
        int number = mainiViewFind(view);
        std::vector<wxWindow *> opened = popupCommand(main, set.function, 0, LOC_CMD_VIEW_BASE + number);
        for (wxWindow *w : opened)
            shoot(w, std::string("drawing-") + view);
        closeAll(opened);
    }
    {
        std::vector<wxWindow *> opened = popupCommand(main, set.function, 0, LOC_CMD_SOURCE_FILE);
        for (wxWindow *w : opened)
            shoot(w, "filebrowser");
        closeAll(opened);
    }
    {
        std::vector<wxWindow *> opened = popupCommand(main, set.cls, 0, LOC_CMD_BROWSE_CLASS);
        for (wxWindow *w : opened) {
            wxNotebook *book = nullptr;
            for (wxWindow *c : w->GetChildren())
                if (auto *b = dynamic_cast<wxNotebook *>(c))
                    book = b;
            if (!book) {
                shoot(w, "classbrowser");
                continue;
            }
            for (size_t p = 0; p < book->GetPageCount(); p++) {
                book->SetSelection(p);
                shoot(w, "classbrowser-" + book->GetPageText(p).utf8_string());
            }
        }
        closeAll(opened);
    }
    {
        // Doroz Evur for the function's name, shot when the search has ended.
        std::vector<wxWindow *> opened = popupCommand(main, set.function, 0, LOC_CMD_GREP);
        for (wxWindow *w : opened) {
            if (auto *g = dynamic_cast<GrepResultsFrame *>(w))
                waitFor([g] { return g->searchPanel->engine.resultCount() > 0 && !g->searchPanel->engine.running(); });
            shoot(w, "grep");
        }
        closeAll(opened);
    }
    commandShots(main, CMD_ANALYZE, "analyze");
    commandShots(main, CMD_GENERATE, "reports");
    commandShots(main, CMD_EXPORT_METRICS, "metrics");
    commandShots(main, CMD_CONFIGURE, "projcfg");
    commandShots(main, CMD_SOURCE_PREFS, "source-prefs");
    commandShots(main, CMD_CHECK_UPDATED, "updated-files");
    commandShots(main, CMD_FIND_CLASS, "find-class");
    commandShots(main, CMD_GREP, "grep-empty");
    // The modal ones are shot by the hook.
    for (int command : {CMD_SOFTWARE_PREFS, CMD_BANNER_PREFS, CMD_CONFIGURATIONS, CMD_ABOUT,
                        CMD_REPORT_CONFIGURE, CMD_METRICS_SUMMARY})
        main->RunCommand(command);
    main->Close(true);
    wintest::closeAllWindows();
}

TEST(Shots, EveryWindow)
{
    TempDir dir;
    guitest::EnvGuard xdg("XDG_CONFIG_HOME", (dir.path / "cfg").string());
    shellStartServices();
    fs::copy(fs::path(VLK_SOURCE_DIR) / "examples", dir.path / "examples", fs::copy_options::recursive);
    fs::create_directories(dir.path / "out" / "example");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", "example.vdc"}, (dir.path / "examples").string()).code, 0);
    std::vector<ShotSet> sets = {{dir.path / "examples" / "example.vdc", "main", "Shape", "example"}};
    if (const char *more = std::getenv("VLK_SHOTS")) {
        std::stringstream list(more);
        std::string item;
        while (std::getline(list, item, ';')) {
            std::stringstream fields(item);
            ShotSet s;
            std::string project;
            std::getline(fields, project, '|');
            std::getline(fields, s.function, '|');
            std::getline(fields, s.cls, '|');
            std::getline(fields, s.prefix, '|');
            s.project = project;
            if (!project.empty())
                sets.push_back(s);
        }
    }
    for (const ShotSet &s : sets)
        showSet(s);
}

}  // namespace
