// A user's way through the connected windows, run under Xvfb (xvfb-test), on a multi-folder
// fixture project and, when the corpus cache holds it, on libgit2: a locator row opens a
// File Browser, a name in it its Callby drawing and its XRef, a drawing node its source;
// with Sync on, a click in the source moves the drawing; the editor client selects a class
// by a place inside it; a regular expression lists only what it matches; Doroz Evur finds a
// name in the analysed files and stops when asked; after a database switch the locator
// lists and counts everything.
// Each step is checked by what the windows show (entity, line, node) and its picture is
// saved as build/gui-shots/journey-<project>-<step>.png.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "../cli/run.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "guicore/cmdcore.h"
#include "gui/cmdserver.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "gui/grepwin.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guicore/srcpopup.h"
#include "guicore/views.h"
#include "guitest.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using wintest::settle;
using wintest::waitFor;

// Where the journey goes on one project.
struct Journey {
    std::string name;  // of the pictures
    fs::path root;     // the project's folder
    fs::path database;
    std::string function;  // a locator row; its File Browser
    std::string callee;    // a name in the function's body: its Callby drawing and XRef
    std::string followed;  // another name in the function's body the synced drawing follows
    std::string cls;       // the class the client selects by a place inside it
    fs::path clsFile;
    long clsLine = 0, clsColumn = 0;
    std::string clsKind;  // in the Kind column of its row
};

// The source popup's items as "id:label", "(off)" for disabled ones, and the id to choose.
std::vector<std::string> sourceItems;
int sourceAnswer = wxID_NONE;
int chooseSource(wxWindow *, wxMenu &menu, int, int)
{
    sourceItems.clear();
    for (wxMenuItem *item : menu.GetMenuItems())
        if (!item->IsSeparator())
            sourceItems.push_back(std::to_string(item->GetId()) + ":" + item->GetItemLabelText().utf8_string() +
                                  (item->IsEnabled() ? "" : "(off)"));
    return sourceAnswer;
}

bool hasItem(const std::string &item)
{
    return std::find(sourceItems.begin(), sourceItems.end(), item) != sourceItems.end();
}

// The first line from `from` on (up to 400 lines) whose tokens hold name; its token index in *token.
long lineWith(SourceTextCanvas *v, long from, const std::string &name, size_t *token)
{
    for (long n = std::max(1L, from); n < from + 400 && n <= long(v->model.lineCount()); n++) {
        v->scrollToLine(n);
        const TokenLine *l = v->model.rowLine(n - v->model.topLine());
        if (!l)
            continue;
        for (size_t t = 0; t < l->tokens.size(); t++)
            if (l->tokens[t].text == name) {
                *token = t;
                return n;
            }
    }
    return 0;
}

// The point of token t of line n, the line scrolled into view.
wxPoint tokenPoint(SourceTextCanvas *v, long n, size_t t)
{
    v->scrollToLine(n);
    long k = n - v->model.topLine();
    const TokenLine *l = v->model.rowLine(k);
    long x = srcTextLeft(v->metrics) - v->metrics.hScroll + long(l->columns[t]) * v->metrics.charWidth +
             v->metrics.charWidth / 2;
    return wxPoint(int(x), int(v->rowY(k) + v->metrics.lineHeight / 2));
}

// The tokens of line n of the view.
bool lineHolds(SourceTextCanvas *v, long n, const std::string &name)
{
    size_t t = 0;
    return n > 0 && lineWith(v, n, name, &t) == n;
}

int nodeNamed(const DrawingModel &m, const std::string &name)
{
    for (size_t i = 0; i < m.tree.nodes.size(); i++)
        if (m.tree.nodes[i].name == name)
            return int(i);
    return -1;
}

void clickCanvas(DrawingCanvas *canvas, wxEventType type, const DrawNode &n)
{
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.m_x = (n.left + n.right) / 2 - canvas->scrollX();
    event.m_y = (n.top + n.bottom) / 2 - canvas->scrollY();
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    event.m_rightDown = type == wxEVT_RIGHT_DOWN;
    canvas->GetEventHandler()->ProcessEvent(event);
}

void choose(wxChoice *choice, int n)
{
    choice->SetSelection(n);
    wxCommandEvent ev(wxEVT_CHOICE, choice->GetId());
    ev.SetEventObject(choice);
    ev.SetInt(n);
    choice->ProcessWindowEvent(ev);
}

void shot(wxWindow *w, const Journey &j, const std::string &step)
{
    w->Raise();
    waitFor([w] { return w->IsShownOnScreen(); });
    settle();
    wintest::grab(w, "journey-" + j.name + "-" + step);
}

struct JourneyTest : testing::Test {
    guitest::TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *main = nullptr;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
    }
    void TearDown() override { wintest::closeAllWindows(); }
    // The fixture analysed into dir/<name>.vdb; its folder.
    fs::path fixture(const std::string &name)
    {
        fs::path src = fs::path(VLK_SOURCE_DIR) / "tests" / "gui" / "data" / "journey";
        fs::path to = dir.path / name;
        fs::copy(src, to, fs::copy_options::recursive);
        EXPECT_EQ(vlktest::runVlkc({"-q", "-db", name + ".vdb", "-f", "files.lst"}, to.string()).code, 0);
        return to;
    }
    void walk(const Journey &j, const fs::path &otherDatabase);
};

void JourneyTest::walk(const Journey &j, const fs::path &otherDatabase)
{
    // A message box would wait for a person: answered at once and reported instead.
    wintest::DialogAnswers answers;
    main = new MainFrame(nullptr, 0, 0, 700, 600, nullptr);
    theReadyMainFrame = main;
    main->RestoreLocatorLayout();
    main->Show();
    ASSERT_TRUE(main->OpenDatabase(j.database.string()));
    LocatorPanel *locator = main->Locator();
    ASSERT_TRUE(waitFor([&] { return locator->Model().shownCount() > 0; }));
    // Opened: every entity is listed and the line under the list says how many.
    const std::string all = std::to_string(locator->Model().entityCount());
    EXPECT_EQ(locator->summaryLabel->GetLabel().utf8_string().rfind(all + " of " + all + " entities match \"*\"", 0), 0u)
        << locator->summaryLabel->GetLabel();

    // 1. A locator row: View Source File opens a File Browser on the function's line.
    int row = locator->SelectByName(j.function, nullptr, 0, 0);
    ASSERT_GE(row, 0) << j.function;
    EXPECT_EQ(locator->Model().cellText(row, 0), j.function);
    locatorPopupChooser = [](const std::vector<MenuItem> &) { return (int)LOC_CMD_SOURCE_FILE; };
    locator->Grid()->EntityPopup(row, 0, wxPoint(10, 10));
    locatorPopupChooser = nullptr;
    ASSERT_TRUE(waitFor([] { return viewWindows(ViewFamily::FileBrowser).count() == 1; }));
    FileBrowserFrame *source = fileBrowserAt(1);
    SourceTextCanvas *v = source->view;
    const long functionLine = v->model.namedLine;
    EXPECT_TRUE(lineHolds(v, functionLine, j.function)) << functionLine;
    shot(source, j, "1-filebrowser");

    // 2. A name in its body: the popup offers its views enabled; Callby and XRef open.
    size_t t = 0;
    long calleeLine = lineWith(v, functionLine + 1, j.callee, &t);
    ASSERT_GT(calleeLine, 0) << j.callee;
    const int callby = mainiViewFind("Callby"), xref = mainiViewFind("XRef");
    ASSERT_GT(callby, 0);
    ASSERT_GT(xref, 0);
    auto *person = SourceTextCanvas::popupChooser;
    SourceTextCanvas::popupChooser = chooseSource;
    sourceAnswer = POPUP_VIEW_BASE + callby;
    wxPoint p = tokenPoint(v, calleeLine, t);
    v->mouseRightDown(p.x, p.y);
    EXPECT_TRUE(hasItem(std::to_string(POPUP_VIEW_BASE + callby) + ":View Callby")) << ::testing::PrintToString(sourceItems);
    EXPECT_TRUE(hasItem(std::to_string(POPUP_VIEW_BASE + xref) + ":View XRef"));
    EXPECT_TRUE(hasItem("8003:Doroz Evur for \"" + j.callee + "\""));
    ASSERT_TRUE(waitFor([] { return drawingFramesOpen().size() == 1; }));
    DrawingFrame *drawing = drawingFramesOpen()[0];
    ASSERT_TRUE(waitFor([&] { return nodeNamed(drawing->canvas->model, j.callee) >= 0; }));
    // The callee is the root, the function among its callers.
    EXPECT_EQ(drawing->canvas->model.tree.nodes.at(0).name, j.callee);
    EXPECT_GE(nodeNamed(drawing->canvas->model, j.function), 0);
    shot(drawing, j, "2-callby");

    sourceAnswer = POPUP_VIEW_BASE + xref;
    p = tokenPoint(v, calleeLine, t);
    v->mouseRightDown(p.x, p.y);
    SourceTextCanvas::popupChooser = person;
    ASSERT_TRUE(waitFor([] { return drawingFramesOpen().size() == 2; }));
    DrawingFrame *xrefDrawing = nullptr;
    for (DrawingFrame *f : drawingFramesOpen())
        if (f != drawing)
            xrefDrawing = f;
    ASSERT_TRUE(xrefDrawing);
    ASSERT_TRUE(waitFor([&] { return !xrefDrawing->canvas->model.text.lines.empty(); }));
    // A reference line on the clicked line of the file.
    bool referenced = false;
    for (const DrawTextLine &l : xrefDrawing->canvas->model.text.lines)
        referenced = referenced || (long(l.line) == calleeLine && fs::path(l.path).filename() == fs::path(source->view->fileName()).filename());
    EXPECT_TRUE(referenced) << calleeLine;
    shot(xrefDrawing, j, "3-xref");
    xrefDrawing->Close(true);
    ASSERT_TRUE(waitFor([] { return drawingFramesOpen().size() == 1; }));

    // 3. From the caller's node back to its source.
    int caller = nodeNamed(drawing->canvas->model, j.function);
    ASSERT_GE(caller, 0);
    drawingPopupChooser = [](wxMenu &) { return (int)POPUP_VIEW_SOURCE; };
    clickCanvas(drawing->canvas, wxEVT_RIGHT_DOWN, drawing->canvas->model.tree.nodes.at(size_t(caller)));
    drawingPopupChooser = nullptr;
    ASSERT_TRUE(waitFor([] { return viewWindows(ViewFamily::FileBrowser).count() == 2; }));
    FileBrowserFrame *back = fileBrowserAt(2);
    EXPECT_EQ(back->view->model.namedLine, functionLine);
    EXPECT_TRUE(lineHolds(back->view, back->view->model.namedLine, j.function));
    shot(back, j, "4-node-source");

    // 4. Sync on: a click on another name in the source moves the drawing to it.
    drawing->listSetSynced(true);
    ASSERT_TRUE(drawing->synced());
    SourceTextCanvas *b = back->view;
    long followedLine = lineWith(b, functionLine + 1, j.followed, &t);
    ASSERT_GT(followedLine, 0) << j.followed;
    p = tokenPoint(b, followedLine, t);
    b->mouseLeftDown(p.x, p.y);
    b->mouseLeftUp(p.x, p.y);
    ASSERT_TRUE(waitFor([&] {
        const auto &nodes = drawing->canvas->model.tree.nodes;
        return !nodes.empty() && nodes[0].name == j.followed;
    })) << drawing->GetTitle();
    EXPECT_EQ(b->highlightLine, followedLine);
    shot(drawing, j, "5-synced");

    // 5. The editor client names a place inside a class: the class's row, not its members.
    const std::string place = j.cls + " " + j.clsFile.string() + " " + std::to_string(j.clsLine) + " " +
                              std::to_string(j.clsColumn);
    cmdSyncToEditorSelection(*main, cmdParseSelection(place));
    ASSERT_TRUE(waitFor([&] { return locator->Model().selectedRow >= 0; }));
    int selected = locator->Model().selectedRow;
    EXPECT_EQ(locator->Model().cellText(selected, 0), j.cls);
    EXPECT_NE(locator->Model().cellText(selected, locator->Model().columns().kind).find(j.clsKind), std::string::npos)
        << locator->Model().cellText(selected, locator->Model().columns().kind);
    shot(main, j, "6-client-class");

    // 6. A regular expression lists only the names it matches, and the line under the list
    // says how many.
    const int mode = locator->searchModeChoice->GetSelection();
    choose(locator->searchModeChoice, locator->searchModeChoice->FindString("Regex"));
    // (in the kind the class is listed with).
    const std::string prefix = j.cls.substr(0, 6);
    const int matching = locator->SearchFor("^" + prefix + ".*");
    EXPECT_GT(matching, 0) << prefix;
    for (int r = 0; r < locator->Model().shownCount(); r++)
        EXPECT_EQ(locator->Model().cellText(r, 0).rfind(prefix, 0), 0u) << locator->Model().cellText(r, 0);
    EXPECT_EQ(locator->summaryLabel->GetLabel().utf8_string().rfind(std::to_string(matching) + " of ", 0), 0u)
        << locator->summaryLabel->GetLabel();
    shot(main, j, "7-regex");
    choose(locator->searchModeChoice, mode);

    // 7. Doroz Evur for the callee searches the analysed files: every hit is in the project's
    // own folder, the clicked line among them. A second search is stopped part way.
    main->OpenGrep(j.callee);
    ASSERT_TRUE(waitFor([] { return viewWindows(ViewFamily::Grep).count() == 1; }));
    auto *grep = dynamic_cast<GrepResultsFrame *>(viewWindows(ViewFamily::Grep).at(1));
    ASSERT_TRUE(grep);
    GrepSearchPanel *search = grep->searchPanel;
    ASSERT_TRUE(waitFor([&] {
        return !search->engine.running() &&
               grep->GetStatusBar()->GetStatusText().utf8_string().find(" found") != std::string::npos;
    })) << grep->GetStatusBar()->GetStatusText();
    ASSERT_GT(search->engine.resultCount(), 0u);
    bool clickedLine = false;
    for (size_t r = 0; r < search->engine.resultCount(); r++) {
        const auto &hit = search->engine.result(r);
        EXPECT_EQ(hit.file.rfind(j.root.string() + "/", 0), 0u) << hit.file;
        clickedLine = clickedLine || (long(hit.line) == calleeLine &&
                                      fs::path(hit.file).filename() == fs::path(source->view->fileName()).filename());
    }
    EXPECT_TRUE(clickedLine) << calleeLine;
    EXPECT_TRUE(search->searchButton->IsEnabled());
    EXPECT_FALSE(search->stopButton->IsEnabled());
    shot(grep, j, "8-grep");
    int yields = 0;
    auto yield = search->engine.hooks.yield;
    search->engine.hooks.yield = [&] {
        if (++yields == 2)
            search->stopSearch();
        yield();
    };
    search->searchForText->SetValue("e");
    search->search();
    search->engine.hooks.yield = yield;
    if (yields >= 2) {
        EXPECT_NE(grep->GetStatusBar()->GetStatusText().utf8_string().find("Canceled after"), std::string::npos)
            << grep->GetStatusBar()->GetStatusText();
    }
    grep->Close(true);
    ASSERT_TRUE(waitFor([] { return viewWindows(ViewFamily::Grep).count() == 0; }));

    // 8. A search that lists a few, then another database: everything is listed and counted.
    EXPECT_GT(locator->SearchFor(j.cls), 0);
    main->CloseAllViews();
    ASSERT_TRUE(main->OpenDatabase(otherDatabase.string()));
    ASSERT_TRUE(waitFor([&] { return locator->Model().shownCount() > 0; }));
    EXPECT_EQ(locator->searchText->GetValue(), "*");
    const std::string other = std::to_string(locator->Model().entityCount());
    EXPECT_EQ(locator->Model().shownCount(), locator->Model().entityCount());
    EXPECT_EQ(locator->summaryLabel->GetLabel().utf8_string().rfind(other + " of " + other + " entities match", 0), 0u)
        << locator->summaryLabel->GetLabel();
    shot(main, j, "9-switched");
    EXPECT_TRUE(answers.asked.empty()) << answers.asked.front();
}

TEST_F(JourneyTest, FixtureProject)
{
    fs::path root = fixture("journey");
    fs::path other = fixture("other");
    Journey j;
    j.name = "fixture";
    j.root = root;
    j.database = root / "journey.vdb";
    j.function = "run";
    j.callee = "die";
    j.followed = "clampWidth";
    j.cls = "FrameBase";
    j.clsFile = root / "src" / "frame" / "frame.h";
    j.clsLine = 5;
    j.clsColumn = 7;
    j.clsKind = "Class";
    walk(j, other / "other.vdb");
}

// "Show 'main' views when opening databases": the locator lists "main", its invocation
// drawing and its source open synchronised beside the main frame.
TEST_F(JourneyTest, MainViewsOpenBesideTheLocator)
{
    fs::path root = fixture("journey");
    main = new MainFrame(nullptr, 0, 0, 700, 600, nullptr);
    theReadyMainFrame = main;
    main->Show();
    ASSERT_TRUE(main->OpenDatabase((root / "journey.vdb").string()));
    main->ShowMainViews();
    ASSERT_TRUE(waitFor([] { return viewWindows(ViewFamily::FileBrowser).count() == 1 && !drawingFramesOpen().empty(); }));
    LocatorPanel *locator = main->Locator();
    EXPECT_EQ(locator->searchText->GetValue(), "main");
    EXPECT_EQ(locator->Model().cellText(locator->Model().selectedRow, 0), "main");
    DrawingFrame *invocation = drawingFramesOpen()[0];
    EXPECT_TRUE(invocation->synced());
    ASSERT_FALSE(invocation->canvas->model.tree.nodes.empty());
    EXPECT_EQ(invocation->canvas->model.tree.nodes[0].name, "main");
    FileBrowserFrame *source = fileBrowserAt(1);
    EXPECT_TRUE(source->isSynced());
    EXPECT_TRUE(lineHolds(source->view, source->view->model.namedLine, "main"));
    EXPECT_EQ(main->GetSize().x, 350);
    Journey j;
    j.name = "fixture";
    shot(invocation, j, "main-views");

    // A database without "main" lists everything again and opens nothing more.
    main->CloseAllViews();
    fs::path other = dir.path / "nomain";
    fs::create_directories(other);
    guitest::writeFile(other / "lib.c", "int helper(int x) { return x + 1; }\n");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "lib.vdb", "lib.c"}, other.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((other / "lib.vdb").string()));
    main->ShowMainViews();
    EXPECT_EQ(locator->searchText->GetValue(), "*");
    EXPECT_GT(locator->Model().shownCount(), 0);
    EXPECT_EQ(viewWindows(ViewFamily::FileBrowser).count(), 0);
    EXPECT_TRUE(drawingFramesOpen().empty());
}

// libgit2 as the npm package ships it, analysed in project mode as the benchmarks do; skipped
// when the corpus cache does not hold it.
TEST_F(JourneyTest, Libgit2)
{
    const char *home = std::getenv("HOME");
    fs::path git2 = fs::path(home ? home : "") / ".cache" / "varnlok-corpora" / "nodegit@0.27.0" / "package" /
                    "vendor" / "libgit2";
    if (!fs::is_directory(git2 / "src"))
        GTEST_SKIP() << "no libgit2 in the corpus cache";
    std::vector<std::string> files;
    for (const char *top : {"src", "include"})
        for (const auto &e : fs::recursive_directory_iterator(git2 / top))
            if (e.is_regular_file() && (e.path().extension() == ".c" || e.path().extension() == ".h"))
                files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    {
        std::ofstream list(dir.path / "git2.lst");
        for (const std::string &f : files)
            list << f << "\n";
        std::ofstream vdc(dir.path / "git2.vdc");
        vdc << "Compiler:GCC Linux x86-64\nLanguage:2\nLanguageExtC:c h\nSourceListfile:" << (dir.path / "git2.lst").string()
            << "\nIncludes:" << (git2 / "include").string() << "\nIncludes:" << (git2 / "src").string()
            << "\nIncludes:" << (git2 / "deps" / "http-parser").string() << "\nIncludes:" << (git2 / "deps" / "zlib").string()
            << "\nIncludes:" << (git2 / "deps" / "regex").string() << "\n"
            << "DbFilename:" << (dir.path / "git2.vdb").string() << "\n";
    }
    ASSERT_EQ(vlktest::runVlkc({"-q", "-vdc", (dir.path / "git2.vdc").string()}, git2.string()).code, 0);
    fs::path other = fixture("other");
    Journey j;
    j.name = "libgit2";
    j.root = git2;
    j.database = dir.path / "git2.vdb";
    j.function = "git_repository_open_bare";
    j.callee = "valid_repository_path";
    j.followed = "repository_alloc";
    j.cls = "git_repository";
    j.clsFile = git2 / "src" / "repository.h";
    j.clsKind = "Struct";
    // The place of the struct's name on its declaration line.
    std::ifstream in(j.clsFile);
    std::string text;
    for (long n = 1; std::getline(in, text); n++)
        if (text.rfind("struct git_repository {", 0) == 0) {
            j.clsLine = n;
            j.clsColumn = 8;
            break;
        }
    ASSERT_GT(j.clsLine, 0);
    walk(j, other / "other.vdb");
}

}  // namespace
