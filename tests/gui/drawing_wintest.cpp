// Window tests of the drawing windows, run under Xvfb (xvfb-test): drawings opened for
// entities of a fixture analysed by vlkc and of the example project, the history and its
// menu, the not-applicable state of a synced frame, bitmap save, and screen grabs of each
// diagram kind for a person to look at.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/splitter.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include "../cli/run.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "gui/mainframe.h"
#include "guicore/views.h"
#include "gui/sourceview.h"
#include "gui/scheme.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "guitest.h"
#include "xgrab.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;

using wintest::settle;
using wintest::waitFor;
using wintest::grab;


int entry(const char *name)
{
    if (!mainiHistoryAddByName(name, nullptr, 0, 0, 0)) return 0;
    return nextHistoryEntry();
}

struct DrawingTest : testing::Test {
    TempDir dir;
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *main = nullptr;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
        main = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = main;
        fs::copy(fs::path(VLK_SOURCE_DIR) / "tests" / "gui" / "data" / "drawfix.cpp", dir.path / "drawfix.cpp");
        ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "drawfix.vdb", "drawfix.cpp"}, dir.path.string()).code, 0);
        ASSERT_TRUE(main->OpenDatabase((dir.path / "drawfix.vdb").string()));
    }
    void TearDown() override
    {
        for (DrawingFrame *f : drawingFramesOpen()) f->Close(true);
        settle();
        if (main) main->Close(true);
        settle();
    }
    DrawingFrame *open(const char *view, const char *name)
    {
        int e = entry(name);
        EXPECT_GT(e, 0) << name;
        DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind(view), e);
        settle();
        return f;
    }
    // The canvas painted into a bitmap, as the bitmap save makes it.
    wxImage picture(DrawingFrame *f)
    {
        fs::path p = dir.path / "pic";
        EXPECT_EQ(f->canvas->SaveAsBitmap(p.string() + ".bmp", true), 1);
        wxImage image;
        image.LoadFile((p.string() + ".bmp"), wxBITMAP_TYPE_BMP);
        return image;
    }
};

wxColour at(const wxImage &image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(DrawingTest, OpensEachDiagramKind)
{
    DrawingFrame *tree = open("Callby", "leaf");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->canvas->model.viewKind, DiagramKind::Tree);
    EXPECT_EQ(tree->GetMenuBar()->FindItem(7001) != nullptr, true);
    EXPECT_FALSE(tree->toolBar->GetToolEnabled(DRAW_TOOL_BACK));
    EXPECT_FALSE(tree->toolBar->GetToolEnabled(DRAW_TOOL_FORWARD));
    EXPECT_TRUE(tree->toolBar->GetToolEnabled(DRAW_TOOL_PRINT));
    grab(tree, "draw-tree-callby");
    // Samples: the root's outline navy, its inside white, the root name firebrick nearby.
    wxImage image = picture(tree);
    ASSERT_TRUE(image.IsOk());
    const DrawingModel &m = tree->canvas->model;
    ASSERT_FALSE(m.tree.nodes.empty());
    const DrawNode &n = m.tree.nodes[0];
    EXPECT_EQ(at(image, n.left + 2, n.top + 1), wxColour(255, 255, 255));
    if (n.shape == 7) {
        EXPECT_EQ(at(image, n.left, (n.top + n.bottom) / 2), theColourScheme->navyPen->GetColour());
    }
    bool firebrick = false;
    for (const DrawEdge &e : m.tree.edges)
        if (e.points.size() >= 2) {
            DrawPoint p = e.points[0], q = e.points[1];
            firebrick |= at(image, (p.x + q.x) / 2, (p.y + q.y) / 2) == theColourScheme->firebrickPen->GetColour();
        }
    if (!m.tree.edges.empty()) {
        EXPECT_TRUE(firebrick);
    }

    DrawingFrame *decl = open("Declaration", "Circle");
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->canvas->model.viewKind, DiagramKind::Declaration);
    grab(decl, "draw-declaration-class");
    // The drawn kinds offer their diagram's options: the global Scale as the Scale menu, the
    // tree's own (Level, Layout, ...) each a submenu under its name.
    for (DrawingFrame *f : {tree, decl})
        EXPECT_GT(f->scaleMenu->GetMenuItemCount(), 0u);
    int submenus = 0;
    for (wxMenuItem *item : tree->optionsMenu->GetMenuItems())
        if (item->IsSubMenu()) {
            submenus++;
            EXPECT_FALSE(item->GetItemLabelText().empty());
        }
    EXPECT_GT(submenus, 0);
    DrawingFrame *text = open("Calls", "top");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->canvas->model.viewKind, DiagramKind::Text);
    EXPECT_FALSE(text->GetMenuBar()->IsEnabledTop(1));
    grab(text, "draw-text-calls");
    // A text drawing copies as text.
    ASSERT_EQ(text->canvas->CopyToClipboard(true), 1);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject copied;
    EXPECT_TRUE(wxTheClipboard->GetData(copied));
    wxTheClipboard->Close();
    EXPECT_EQ(copied.GetText().utf8_string().rfind(text->canvas->model.title + "\n", 0), 0u) << copied.GetText();
    EXPECT_EQ(viewWindows(ViewFamily::Drawing).count(), 3);
}

// A graphical drawing goes on the clipboard as a picture another program can paste: the
// PNG the clipboard offers is converted when asked for, even where nothing registered the
// PNG handler before (as the browser itself starts), and reads back as the drawing.
TEST_F(DrawingTest, CopiedDrawingReadsBackFromTheClipboardAsAnImage)
{
    for (const char *view : {"Callby", "Declaration"}) {
        SCOPED_TRACE(view);
        DrawingFrame *f = open(view, std::string(view) == "Callby" ? "leaf" : "Circle");
        ASSERT_NE(f, nullptr);
        wxImage::RemoveHandler("PNG file");
        ASSERT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
        ASSERT_EQ(f->canvas->CopyToClipboard(true), 1);
        ASSERT_TRUE(wxTheClipboard->Open());
        const wxDataFormat png("image/png");
        EXPECT_TRUE(wxTheClipboard->IsSupported(png));
        wxCustomDataObject raw(png);
        ASSERT_TRUE(wxTheClipboard->GetData(raw));
        wxBitmapDataObject copied;
        EXPECT_TRUE(wxTheClipboard->GetData(copied));
        wxTheClipboard->Close();
        // The bytes are a whole PNG file of the drawing's size.
        ASSERT_GT(raw.GetSize(), 8u);
        EXPECT_EQ(std::string(static_cast<const char *>(raw.GetData()), 4), "\x89PNG");
        wxMemoryInputStream in(raw.GetData(), raw.GetSize());
        wxImage image(in, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        const DrawingModel &m = f->canvas->model;
        const double factor = f->canvas->copiedFactor;
        EXPECT_EQ(image.GetWidth(), std::max(1, static_cast<int>(m.width * factor)));
        EXPECT_EQ(image.GetHeight(), std::max(1, static_cast<int>(m.height * factor)));
        ASSERT_TRUE(copied.GetBitmap().IsOk());
        EXPECT_EQ(copied.GetBitmap().GetSize(), image.GetSize());
        // Drawn, not blank: the copy holds the same picture as the bitmap save.
        wxImage saved = picture(f);
        ASSERT_TRUE(saved.IsOk());
        if (factor == 1 && saved.GetSize() == image.GetSize()) {
            EXPECT_EQ(memcmp(saved.GetData(), image.GetData(), static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3), 0);
        }
        int inked = 0;
        for (int y = 0; y < image.GetHeight(); y++)
            for (int x = 0; x < image.GetWidth(); x++) inked += at(image, x, y) != wxColour(255, 255, 255);
        EXPECT_GT(inked, 50);
    }
}

// Opening the drawing shown once more (Callers of the same function again, from another
// entry of the same entity) lists it once: Back goes to the drawing before it.
TEST_F(DrawingTest, TheSameDrawingAgainIsNotAddedToTheHistory)
{
    DrawingFrame *f = open("Callby", "leaf");
    ASSERT_NE(f, nullptr);
    const int callby = mainiViewFind("Callby");
    ASSERT_TRUE(f->ShowInFrame(callby, entry("leaf")));
    EXPECT_EQ(f->history.Count(), 1);
    EXPECT_EQ(f->historyPos, 1);
    EXPECT_FALSE(f->toolBar->GetToolEnabled(DRAW_TOOL_BACK));
    ASSERT_TRUE(f->ShowInFrame(callby, entry("middle")));
    ASSERT_TRUE(f->ShowInFrame(callby, entry("middle")));
    EXPECT_EQ(f->history.Count(), 2);
    wxMenuBar *bar = f->GetMenuBar();
    EXPECT_NE(bar->FindItem(7002), nullptr);
    EXPECT_EQ(bar->FindItem(7003), nullptr);
    // The drawing shown is the new one: its title, its diagram current in the core.
    EXPECT_EQ(f->GetTitle(), "Callers of middle");
    // Back shows the first drawing at once.
    ASSERT_EQ(f->GoToHistoryEntry(f->historyPos - 1), 1);
    EXPECT_EQ(f->GetTitle(), "Callers of leaf");
    // The same again after Back keeps the drawing after it.
    ASSERT_TRUE(f->ShowInFrame(callby, entry("leaf")));
    EXPECT_EQ(f->history.Count(), 2);
    EXPECT_EQ(f->historyPos, 1);
    EXPECT_TRUE(f->toolBar->GetToolEnabled(DRAW_TOOL_FORWARD));
}

// Every kind of drawing window opens wholly on the screen, the text drawings (Calls, XRef)
// with their source pane included.
TEST_F(DrawingTest, NewDrawingWindowsLieOnTheScreen)
{
    const wxRect screen(wxGetDisplaySize());
    struct Case {
        const char *view, *name;
    } cases[] = {{"Calls", "top"}, {"XRef", "leaf"}, {"Callby", "leaf"}, {"Invocation", "main"}, {"Declaration", "Circle"}};
    for (const Case &c : cases) {
        int e = entry(c.name);
        ASSERT_GT(e, 0) << c.name;
        DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind(c.view), e);
        ASSERT_NE(f, nullptr) << c.view;
        settle();
        const wxRect r = f->GetScreenRect();
        EXPECT_TRUE(screen.Contains(r)) << c.view << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        f->Close(true);
        settle();
    }
}

// A text drawing's reference list gets half the split once the window has its size; a
// split the user drags is kept for the next text drawing of the session.
TEST_F(DrawingTest, TextDrawingListGetsItsShareAndKeepsADraggedSplit)
{
    auto share = [](DrawingFrame *f) {
        int height = f->splitter->GetClientSize().y;
        return height > 0 ? static_cast<double>(f->splitter->GetSashPosition()) / height : 0.0;
    };
    DrawingFrame *f = open("Calls", "top");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->splitter->IsSplit());
    EXPECT_TRUE(waitFor([&] { return f->splitter->GetClientSize().y > 300 && std::abs(share(f) - 0.5) < 0.02; }))
        << f->splitter->GetSashPosition() << " of " << f->splitter->GetClientSize().y;
    f->Move(0, 0);
    settle();
    grab(f, "draw-text-half");
    // The user drags the sash down by a fifth of the split.
    const int height = f->splitter->GetClientSize().y, from = f->splitter->GetSashPosition();
    const wxPoint sash = f->splitter->ClientToScreen(wxPoint(f->splitter->GetClientSize().x / 2, from + 2));
    wxUIActionSimulator pointer;
    pointer.MouseMove(sash);
    settle();
    pointer.MouseDown();
    settle();
    for (int step = 1; step <= 5; step++) {
        pointer.MouseMove(sash + wxPoint(0, height / 25 * step));
        settle();
    }
    pointer.MouseUp();
    settle();
    const double dragged = share(f);
    EXPECT_GT(dragged, 0.6) << f->splitter->GetSashPosition() << " of " << height;
    Session *session = shellSession();
    ASSERT_NE(session, nullptr);
    EXPECT_NEAR(session->textListShare(), dragged, 0.02);
    // The next text drawing opens with the dragged share.
    DrawingFrame *next = open("XRef", "leaf");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(waitFor([&] { return next->splitter->GetClientSize().y > 300 && std::abs(share(next) - dragged) < 0.02; }))
        << next->splitter->GetSashPosition() << " of " << next->splitter->GetClientSize().y << ", dragged " << dragged;
}

// Whether every tool of a frame's tool bar is shown within the bar (none behind its
// overflow arrow): GTK hides the items that do not fit.
bool toolsAllShown(wxToolBar *bar, std::string *hidden)
{
    using Widget = void *;
    static auto count = reinterpret_cast<int (*)(Widget)>(dlsym(RTLD_DEFAULT, "gtk_toolbar_get_n_items"));
    static auto nth = reinterpret_cast<Widget (*)(Widget, int)>(dlsym(RTLD_DEFAULT, "gtk_toolbar_get_nth_item"));
    static auto childVisible = reinterpret_cast<int (*)(Widget)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_child_visible"));
    static auto mapped = reinterpret_cast<int (*)(Widget)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    static auto isA = reinterpret_cast<int (*)(Widget, size_t)>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static auto toolbarType = reinterpret_cast<size_t (*)()>(dlsym(RTLD_DEFAULT, "gtk_toolbar_get_type"));
    static auto child = reinterpret_cast<Widget (*)(Widget)>(dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
    if (!count || !nth || !childVisible || !mapped || !isA || !toolbarType || !child) return false;
    // The bar's window holds GTK's tool bar, or is it.
    Widget toolbar = bar->GetHandle();
    if (toolbar && !isA(toolbar, toolbarType())) toolbar = child(toolbar);
    if (!toolbar || !isA(toolbar, toolbarType())) return false;
    int n = count(toolbar);
    bool all = n > 0;
    for (int i = 0; i < n; i++) {
        Widget item = nth(toolbar, i);
        if (!childVisible(item) || !mapped(item)) {
            all = false;
            if (hidden) *hidden += " " + std::to_string(i);
        }
    }
    return all;
}

// A small drawing's window is still wide enough for its tools: Save, Copy and Print are on
// the bar, not behind its overflow arrow.
TEST_F(DrawingTest, SmallDrawingWindowsShowEveryTool)
{
    const bool managed = xgrabWindowManaged();
    struct Case {
        const char *view, *name;
    } cases[] = {{"Declaration", "leaf"}, {"Declaration", "Circle"}, {"Callby", "leaf"}, {"Calls", "top"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        DrawingFrame *f = open(c.view, c.name);
        ASSERT_NE(f, nullptr);
        std::string hidden;
        // Under a window manager the window's width is final once its frame's borders are
        // known: the frame takes its share of the width then.
        EXPECT_TRUE(waitFor([&] {
            hidden.clear();
            return f->IsShown() && (!managed || f->GetSize().x > f->GetClientSize().x) &&
                   f->GetClientSize().x >= f->toolBar->GetBestSize().x && toolsAllShown(f->toolBar, &hidden);
        },
                            20000))
            << "hidden tools" << hidden << "; frame " << f->GetSize().x << ", inside it " << f->GetClientSize().x << ", bar wants " << f->toolBar->GetBestSize().x;
        if (std::string(c.name) == "leaf" && std::string(c.view) == "Declaration") {
            f->Move(0, 0);
            settle();
            grab(f, "draw-declaration-tools");
        }
        f->Close(true);
        settle();
    }
}

// Drawing windows opened one after another open each right of and below the last one, never
// exactly over it; the first in the middle of the screen. Read from the screen itself: a
// window manager may place a window elsewhere than the browser asked.
TEST_F(DrawingTest, NewDrawingWindowsCascade)
{
    auto managed = [] { return xgrabWindowManaged(); };
    main->Show();  // as for a user, the main window is on the screen
    settle();
    const wxRect area = wxGetClientDisplayRect();
    std::vector<wxRect> at;
    for (const char *name : {"leaf", "middle", "other"}) {
        SCOPED_TRACE(name);
        DrawingFrame *f = open("Declaration", name);
        ASSERT_NE(f, nullptr);
        const std::string title = f->GetTitle().utf8_string();
        wxRect shown;
        // Where the window stands once it stands where the browser believes it is.
        auto placed = [&](const std::function<bool(const wxRect &)> &expected) {
            return waitFor([&] {
                std::vector<XgrabRect> found = xgrabWindowsTitled(title.c_str());
                if (found.size() != 1)
                    return false;
                shown = wxRect(found[0].x, found[0].y, found[0].width, found[0].height);
                return shown.GetPosition() == f->GetScreenRect().GetPosition() && expected(shown);
            },
                           20000);
        };
        if (at.empty()) {
            EXPECT_TRUE(placed([&](const wxRect &r) {
                return std::abs(r.x + r.width / 2 - (area.x + area.width / 2)) <= 2 &&
                       std::abs(r.y + r.height / 2 - (area.y + area.height / 2)) <= 2;
            })) << "at "
                << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
        } else {
            const wxRect last = at.back();
            EXPECT_TRUE(placed([&](const wxRect &r) {
                return r.x == last.x + DRAW_CASCADE_STEP && r.y == last.y + DRAW_CASCADE_STEP;
            })) << "at "
                << shown.x << "," << shown.y << ", the last at " << last.x << "," << last.y;
        }
        at.push_back(shown);
    }
    settle();
    std::vector<unsigned char> rgb;
    if (xgrabScreen(0, 0, 1280, 1024, rgb)) {
        wxImage screen(1280, 1024);
        memcpy(screen.GetData(), rgb.data(), rgb.size());
        fs::create_directories(fs::path(VLK_BUILD_DIR) / "gui-shots");
        screen.SaveFile((fs::path(VLK_BUILD_DIR) / "gui-shots" / (managed() ? "draw-cascade-wm.png" : "draw-cascade.png")).string(),
                        wxBITMAP_TYPE_PNG);
    }
}

TEST_F(DrawingTest, BackToTwoOfFiveThenOpenKeepsThree)
{
    DrawingFrame *f = open("Invocation", "main");
    ASSERT_NE(f, nullptr);
    const char *names[] = {"top", "middle", "other", "leaf"};
    for (const char *name : names) ASSERT_TRUE(f->ShowInFrame(mainiViewFind("Invocation"), entry(name)));
    EXPECT_EQ(f->history.Count(), 5);
    EXPECT_TRUE(f->toolBar->GetToolEnabled(DRAW_TOOL_BACK));
    ASSERT_EQ(f->GoToHistoryEntry(2), 1);
    EXPECT_TRUE(f->toolBar->GetToolEnabled(DRAW_TOOL_FORWARD));
    ASSERT_TRUE(f->ShowInFrame(mainiViewFind("Invocation"), entry("main")));
    EXPECT_EQ(f->history.Count(), 3);
    EXPECT_EQ(f->historyPos, 3);
    wxMenuBar *bar = f->GetMenuBar();
    for (int id = 7001; id <= 7003; id++) EXPECT_NE(bar->FindItem(id), nullptr) << id;
    EXPECT_EQ(bar->FindItem(7004), nullptr);
    EXPECT_TRUE(bar->FindItem(7003)->IsChecked());
    EXPECT_EQ(f->GoToHistoryEntry(9), 0);
}

TEST_F(DrawingTest, NotApplicableInASyncedFrameAndBack)
{
    DrawingFrame *f = open("Invocation", "main");
    ASSERT_NE(f, nullptr);
    f->toolBar->ToggleTool(DRAW_TOOL_SYNC, true);
    ASSERT_TRUE(f->synced());
    int before = f->history.Count();
    ASSERT_TRUE(drawingsFollowEntity(entry("Circle"), {}));
    // The title names the entity selected, not the one drawn before.
    EXPECT_EQ(f->GetTitle(), "Invocation of Circle: Not Applicable For Selected Entity");
    ASSERT_TRUE(drawingsFollowEntity(entry("Shape"), {}));
    EXPECT_EQ(f->GetTitle(), "Invocation of Shape: Not Applicable For Selected Entity");
    EXPECT_EQ(f->history.Count(), before);
    EXPECT_NE(f->GetMenuBar()->FindItem(7000 + before + 1), nullptr);
    EXPECT_TRUE(f->toolBar->GetToolEnabled(DRAW_TOOL_BACK));
    f->GoToHistoryEntry(f->historyPos);  // Back
    EXPECT_EQ(f->GetMenuBar()->FindItem(7000 + before + 1), nullptr);
    EXPECT_EQ(f->GetTitle().Find("Not Applicable"), wxNOT_FOUND);
    // Following an entity whose views include the frame's view adds an entry.
    ASSERT_TRUE(drawingsFollowEntity(entry("top"), {f->viewNumber}));
    EXPECT_EQ(f->history.Count(), before + 1);
}

// The class browser's way of making drawings follow an entry: 1 when a synced frame could.
int drawingsRefreshForEntity(int entry)
{
    EntitySelection selection;
    selection.entry = entry;
    selection.reach = SyncReach::Drawings;
    return viewsFollow(selection) ? 1 : 0;
}

TEST_F(DrawingTest, RefreshForAnEntryFollowsOnlySyncedFrames)
{
    DrawingFrame *synced = open("Invocation", "main");
    DrawingFrame *still = open("Invocation", "main");
    ASSERT_TRUE(synced && still);
    EXPECT_EQ(drawingsRefreshForEntity(entry("top")), 0);  // nothing synced yet
    synced->toolBar->ToggleTool(DRAW_TOOL_SYNC, true);
    EXPECT_EQ(drawingsRefreshForEntity(entry("top")), 1);
    EXPECT_EQ(synced->history.Count(), 2);
    EXPECT_EQ(still->history.Count(), 1);
    EXPECT_EQ(drawingsRefreshForEntity(entry("Circle")), 1);  // a class has no invocation tree
    EXPECT_NE(synced->GetTitle().Find(": Not Applicable For Selected Entity"), wxNOT_FOUND);
    EXPECT_EQ(drawingsRefreshForEntity(0), 0);
}

TEST_F(DrawingTest, StandAloneCanvasOwnsItsDiagram)
{
    wxFrame *holder = new wxFrame(nullptr, wxID_ANY, "holder", wxDefaultPosition, wxSize(400, 300));
    DrawingCanvas *c = DrawingCanvas::StandAlone(holder, entry("Circle"), mainiViewFind("Base Classes"), nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->model.viewKind, DiagramKind::Tree);
    EXPECT_EQ(c->fontSize, 12);
    ASSERT_NE(c->ownHistory, nullptr);
    EXPECT_EQ(c->ownHistory->Count(), 1);
    EXPECT_STREQ(c->ownHistory->GetTitle(1), "class drawing");
    holder->Show();
    settle();
    holder->Destroy();
    settle();
}

TEST_F(DrawingTest, SelectedNameIsMagentaAndScrollIsKeptPerEntry)
{
    DrawingFrame *f = open("Declaration", "Circle");
    ASSERT_NE(f, nullptr);
    DrawingModel &m = f->canvas->model;
    int region = -1;
    for (int r = 0; r < DRAW_REGIONS && region < 0; r++)
        if (!m.regions[r].nodes.empty()) region = r;
    ASSERT_GE(region, 0);
    const DrawNode &n = m.regions[region].nodes[0];
    m.regions[region].selected = 0;
    wxImage image = picture(f);
    ASSERT_TRUE(image.IsOk());
    wxColour magenta = *theColourScheme->highlightText;
    bool found = false;
    for (int y = n.top + 1; y < n.bottom && !found; y++)
        for (int x = n.left + 1; x < n.right && !found; x++) found = at(image, x, y) == magenta;
    EXPECT_TRUE(found) << "no magenta in the selected node " << n.name;
    // Scroll positions stay with their history entry: the entry keeps the position the
    // window showed when the frame moved on (as far as this small drawing scrolls), and
    // going back shows it again (the tall drawings of bigdrawing_wintest scroll further).
    f->SetSize(260, 200);
    settle();
    f->canvas->Scroll(0, 2);
    int sx = -1, sy = -1;
    f->canvas->GetViewStart(&sx, &sy);
    ASSERT_TRUE(f->ShowInFrame(mainiViewFind("Declaration"), entry("Shape")));
    ASSERT_EQ(f->GoToHistoryEntry(1), 1);
    int x = -1, y = -1;
    f->history.GetScroll(1, &x, &y);
    EXPECT_EQ(y, sy);
    f->canvas->GetViewStart(&x, &y);
    EXPECT_EQ(y, sy);
}

void click(DrawingCanvas *canvas, wxEventType type, int x, int y)
{
    wxMouseEvent event(type);
    event.SetEventObject(canvas);
    event.m_x = x - canvas->scrollX();
    event.m_y = y - canvas->scrollY();
    event.m_leftDown = type == wxEVT_LEFT_DOWN;
    event.m_rightDown = type == wxEVT_RIGHT_DOWN;
    canvas->GetEventHandler()->ProcessEvent(event);
}

TEST_F(DrawingTest, LabelClickJumpsAndFileNameClickDoesNot)
{
    DrawingFrame *f = open("Calls", "top");
    ASSERT_NE(f, nullptr);
    DrawingModel &m = f->canvas->model;
    ASSERT_GE(m.text.lines.size(), 2u);
    const DrawTextLine &second = m.text.lines[1];
    click(f->canvas, wxEVT_LEFT_DOWN, second.fileLeft + 1, second.top + 2);  // the file name
    EXPECT_EQ(m.text.markerLine, 0);
    click(f->canvas, wxEVT_MOTION, second.fileLeft + 1, second.top + 2);
    EXPECT_TRUE(f->GetStatusBar()->GetStatusText().StartsWith("File: ")) << f->GetStatusBar()->GetStatusText();
    click(f->canvas, wxEVT_LEFT_DOWN, second.fileRight + 2, second.top + 2);  // its line number
    EXPECT_EQ(m.text.markerLine, 1);
    EXPECT_EQ(m.currentLine, second.line);
    EXPECT_EQ(DrawingFrame::popupFrame(), f);
}

TEST_F(DrawingTest, ZoomStepsThroughTheScaleListAroundThePoint)
{
    DrawingFrame *f = open("Invocation", "main");
    ASSERT_NE(f, nullptr);
    // The shipped views' Scale option: 20, 16, 12 (current), 10, 8 and 6 points, and Whole.
    wxMenu *scale = f->GetMenuBar()->GetMenu(1);
    ASSERT_EQ(scale->GetMenuItemCount(), 7u);
    EXPECT_TRUE(scale->FindItemByPosition(2)->IsChecked());
    EXPECT_EQ(f->canvas->scaleIndex, 2);
    int width12 = f->canvas->model.width;
    f->toolBar->ToggleTool(DRAW_TOOL_ZOOM, true);
    const DrawNode &root = f->canvas->model.tree.nodes.at(0);
    click(f->canvas, wxEVT_LEFT_DOWN, (root.left + root.right) / 2, (root.top + root.bottom) / 2);
    waitFor([&] { return f->scaleFontSize == 16; });
    EXPECT_EQ(f->scaleFontSize, 16);
    EXPECT_EQ(f->canvas->scaleIndex, 1);
    EXPECT_GT(f->canvas->model.width, width12);
    EXPECT_TRUE(scale->FindItemByPosition(1)->IsChecked());
    EXPECT_EQ(f->history.GetScale(f->historyPos), 1);
    grab(f, "draw-tree-zoomed");
    DrawingCanvas *before = f->canvas;
    click(before, wxEVT_RIGHT_DOWN, 5, 5);  // shrinks back
    waitFor([&] { return f->scaleFontSize == 12; });
    EXPECT_EQ(f->scaleFontSize, 12);
    // The status line says the drawing is laid out until it has been painted at the new
    // size; then it is the zoom tool's again.
    const wxString zoomText = "Left Click to Magnify, Right Click to Shrink, to be centered over point";
    waitFor([&] { return f->GetStatusBar()->GetStatusText() == zoomText; });
    EXPECT_EQ(f->GetStatusBar()->GetStatusText(), zoomText);
    // The Scale menu's entries do the same; 6 points is the smallest size, and Whole, the
    // last entry, shows the drawing at that size fitted to the window.
    f->RunCommand(scale->FindItemByPosition(5)->GetId());
    EXPECT_EQ(f->scaleFontSize, 6);
    EXPECT_LT(f->canvas->model.width, width12);
    click(f->canvas, wxEVT_RIGHT_DOWN, 5, 5);
    waitFor([&] { return f->canvas->scaleIndex == 6; });
    EXPECT_EQ(f->canvas->scaleIndex, 6);
    EXPECT_EQ(f->scaleFontSize, 6);
    EXPECT_TRUE(f->canvas->fitWhole);
    DrawingCanvas *smallest = f->canvas;
    click(smallest, wxEVT_RIGHT_DOWN, 5, 5);  // no smaller entry: nothing changes
    settle();
    EXPECT_EQ(f->canvas, smallest);
}

TEST_F(DrawingTest, TextDrawingSourcePaneShowsTheJumpedLine)
{
    DrawingFrame *f = open("Calls", "top");
    ASSERT_NE(f, nullptr);
    DrawingModel &m = f->canvas->model;
    ASSERT_GE(m.text.lines.size(), 2u);
    SourceTextCanvas *pane = f->sourcePane;
    EXPECT_TRUE(pane->IsShown());
    EXPECT_NE(pane->fileName().find("drawfix.cpp"), std::string::npos) << pane->fileName();
    EXPECT_EQ(pane->model.markedLine, (long)m.text.lines[0].line);
    const DrawTextLine second = m.text.lines[1];
    click(f->canvas, wxEVT_LEFT_DOWN, second.fileRight + 2, second.top + 2);  // its line number
    EXPECT_EQ(pane->model.markedLine, (long)second.line);
    EXPECT_LE(pane->model.topLine(), (long)second.line);
    EXPECT_GT(pane->model.topLine() + pane->model.rows(), (long)second.line);
    // The line's entity is named on it.
    EXPECT_EQ(pane->model.namedLine, (long)second.line);
    EXPECT_GT(pane->model.namedToken, 0);
    f->Move(0, 0);  // the whole frame on the screen for its picture
    settle();
    grab(f, "draw-text-source-pane");
    // The pane's Sync box syncs the frame; the New Window tool stays as it was.
    bool newWindowEnabled = f->toolBar->GetToolEnabled(DRAW_TOOL_NEW_WINDOW);
    pane->syncBox->SetValue(true);
    wxCommandEvent check(wxEVT_CHECKBOX, pane->syncBox->GetId());
    check.SetInt(1);
    check.SetEventObject(pane->syncBox);
    pane->syncBox->GetEventHandler()->ProcessEvent(check);
    EXPECT_TRUE(f->synced());
    EXPECT_EQ(f->toolBar->GetToolEnabled(DRAW_TOOL_NEW_WINDOW), newWindowEnabled);
    // The frame's Sync tool turned off turns the pane's box off too.
    f->toolBar->ToggleTool(DRAW_TOOL_SYNC, false);
    wxCommandEvent tool(wxEVT_TOOL, DRAW_TOOL_SYNC);
    tool.SetEventObject(f->toolBar);
    f->GetEventHandler()->ProcessEvent(tool);
    EXPECT_FALSE(pane->syncBox->GetValue());
    EXPECT_FALSE(pane->synced);
    // A declaration drawing in the same frame has no source pane.
    ASSERT_TRUE(f->ShowInFrame(mainiViewFind("Declaration"), entry("Circle")));
    EXPECT_FALSE(f->sourcePane->IsShown());
    EXPECT_TRUE(f->GetMenuBar()->IsEnabledTop(1));
}

TEST_F(DrawingTest, PopupViewSourceFileOpensAFileBrowser)
{
    DrawingFrame *f = open("Invocation", "main");
    ASSERT_NE(f, nullptr);
    const DrawNode &root = f->canvas->model.tree.nodes.at(0);
    bool offered = false, enabled = false;
    drawingPopupChooser = [&](wxMenu &menu) {
        wxMenuItem *item = menu.FindItem(8000);
        offered = item != nullptr;
        enabled = item && item->IsEnabled();
        return 8000;
    };
    click(f->canvas, wxEVT_RIGHT_DOWN, (root.left + root.right) / 2, (root.top + root.bottom) / 2);
    drawingPopupChooser = nullptr;
    waitFor([&] { return viewWindows(ViewFamily::FileBrowser).count() > 0; });
    EXPECT_TRUE(offered);
    EXPECT_TRUE(enabled);
    ASSERT_EQ(viewWindows(ViewFamily::FileBrowser).count(), 1);
    FileBrowserFrame *fb = fileBrowserAt(1);
    EXPECT_NE(fb->GetTitle().Find("drawfix.cpp"), wxNOT_FOUND) << fb->GetTitle();
    EXPECT_EQ(fb->view->model.namedLine, 37);  // int main() {
    fb->Close(true);
    settle();
}

TEST_F(DrawingTest, FileMenuOpensATextSearch)
{
    DrawingFrame *f = open("Invocation", "main");
    ASSERT_NE(f, nullptr);
    wxMenuItem *item = f->GetMenuBar()->FindItem(DRAW_CMD_GREP);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsEnabled());
    int searches = viewWindows(ViewFamily::Grep).count();
    f->RunCommand(DRAW_CMD_GREP);
    waitFor([&] { return viewWindows(ViewFamily::Grep).count() > searches; });
    EXPECT_EQ(viewWindows(ViewFamily::Grep).count(), searches + 1);
    main->CloseAllViews();
    settle();
}

TEST_F(DrawingTest, NodeClickMovesSyncedFileBrowsersAndDrawings)
{
    DrawingFrame *f = open("Invocation", "main");
    DrawingFrame *follower = open("Invocation", "main");
    ASSERT_TRUE(f && follower);
    follower->toolBar->ToggleTool(DRAW_TOOL_SYNC, true);
    FileBrowserFrame *fb = openFileBrowserAt((dir.path / "drawfix.cpp").string(), 1, "");
    fb->syncBox->SetValue(true);
    fb->setSync(true);
    settle();
    int top = -1;
    const auto &nodes = f->canvas->model.tree.nodes;
    for (size_t i = 0; i < nodes.size(); i++)
        if (nodes[i].name == "top") top = (int)i;
    ASSERT_GE(top, 0);
    const DrawNode &n = nodes[(size_t)top];
    click(f->canvas, wxEVT_LEFT_DOWN, (n.left + n.right) / 2, (n.top + n.bottom) / 2);
    waitFor([&] { return follower->history.Count() == 2 && fb->view->model.namedLine == 35; });
    EXPECT_EQ(follower->history.Count(), 2);
    EXPECT_EQ(fb->view->model.namedLine, 35);  // int top() { ...
    fb->Close(true);
    settle();
}

TEST_F(DrawingTest, SaveWritesABitmap)
{
    DrawingFrame *f = open("Declaration", "Circle");
    ASSERT_NE(f, nullptr);
    fs::path p = dir.path / "saved";
    std::string path = drawBitmapPath(p.string());
    EXPECT_EQ(path, p.string() + ".bmp");
    ASSERT_EQ(f->canvas->SaveAsBitmap(path, true), 1);
    std::string head = guitest::readFile(path).substr(0, 2);
    EXPECT_EQ(head, "BM");
    // The main node: navy outline, white inside.
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_BMP));
    const DrawingModel &m = f->canvas->model;
    EXPECT_EQ(at(image, m.mainLeft, (m.mainTop + m.mainBottom) / 2), theColourScheme->navyPen->GetColour());
    EXPECT_EQ(at(image, m.mainLeft + 2, m.mainBottom - 2), wxColour(255, 255, 255));
}

// Save As Bitmap over a bitmap the user has, on a disk that fills: the earlier file stays
// byte for byte, nothing half written is left, and the warning names the file and the
// system's reason.
TEST_F(DrawingTest, SaveThatFailsKeepsTheEarlierBitmap)
{
    wintest::DialogAnswers answers;
    DrawingFrame *f = open("Declaration", "Circle");
    ASSERT_NE(f, nullptr);
    const std::string path = (dir.path / "kept.bmp").string();
    const std::string earlier = "BM" + std::string(1000, 'e');
    guitest::writeFile(path, earlier);
    int saved = -1;
    {
        guitest::FileSizeLimit full(512);
        saved = f->canvas->SaveAsBitmap(path, false);
    }
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(guitest::readFile(path), earlier);
    EXPECT_EQ(guitest::temporariesIn(dir.path), "");
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_NE(answers.asked[0].find("Failed bitmap save"), std::string::npos) << answers.asked[0];
    EXPECT_NE(answers.asked[0].find("'" + path + "': File too large"), std::string::npos) << answers.asked[0];
    ASSERT_EQ(f->canvas->SaveAsBitmap(path, true), 1);
    EXPECT_NE(guitest::readFile(path), earlier);
}

// Save As Bitmap asks before it replaces the file it writes, which is the chosen name with
// ".bmp" added when it has no ending: "x" chosen over an "x.bmp" is asked, and what the
// answer says is done; "y" chosen over a file "y" (and no "y.bmp") is not asked and leaves
// "y" alone.
TEST_F(DrawingTest, SaveAsBitmapAsksBeforeReplacingTheFileItWrites)
{
    DrawingFrame *f = open("Declaration", "Circle");
    ASSERT_NE(f, nullptr);
    const std::string earlier = "BM" + std::string(100, 'e');
    const struct {
        const char *chosen, *existing, *written;
        bool asked;
        int answer;
        bool replaced;
    } cases[] = {{"x", "x.bmp", "x.bmp", true, wxID_NO, false},
                 {"x", "x.bmp", "x.bmp", true, wxID_YES, true},
                 {"y", "y", "y.bmp", false, wxID_YES, true},
                 {"z.bmp", "z.bmp", "z.bmp", true, wxID_NO, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen + std::string(" over ") + c.existing);
        const fs::path folder = dir.path / "saves";
        fs::remove_all(folder);
        fs::create_directories(folder);
        guitest::writeFile(folder / c.existing, earlier);
        wintest::DialogAnswers answers;
        answers.onEnter = [&](wxDialog *dialog) {
            answers.answer = c.answer;
            if (auto *files = dynamic_cast<wxFileDialog *>(dialog)) {
                files->SetPath(wxString::FromUTF8((folder / c.chosen).string()));
                answers.answer = wxID_OK;
            }
        };
        f->RunCommand(DRAW_CMD_SAVE_BMP);
        settle();
        const std::string replace = "File Already Exists|File Already Exists\nOver-write and delete the old file?";
        EXPECT_EQ(std::count(answers.asked.begin(), answers.asked.end(), replace), c.asked ? 1 : 0);
        const std::string written = guitest::readFile(folder / c.written);
        EXPECT_EQ(written != earlier && written.substr(0, 2) == "BM", c.replaced);
        if (std::string(c.existing) != c.written) {
            EXPECT_EQ(guitest::readFile(folder / c.existing), earlier);
        }
    }
}

TEST(DrawingBitmap, AreaAndSideCaps)
{
    struct Case {
        int w, h;
        bool fits;
    } cases[] = {{1, 1, true}, {10000, 10000, true}, {31999, 31999, false}, {32001, 1, false}, {0, 10, false}, {32000, 3125, true}, {32000, 3126, false}};
    for (const Case &c : cases) EXPECT_EQ(drawBitmapFits(c.w, c.h), c.fits) << c.w << " x " << c.h;
    EXPECT_EQ(drawBitmapPath("/t/a"), "/t/a.bmp");
    EXPECT_EQ(drawBitmapPath("/t/a.bmp.old"), "/t/a.bmp.old");
}

TEST_F(DrawingTest, ClosingThePopupFrameForgetsIt)
{
    DrawingFrame *f = open("Invocation", "main");
    ASSERT_NE(f, nullptr);
    DrawingFrame *other = open("Invocation", "top");
    ASSERT_NE(other, nullptr);
    other->toolBar->ToggleTool(DRAW_TOOL_SYNC, true);
    // A popup raised on f's root and left without a choice makes f the popup's frame.
    const DrawNode &root = f->canvas->model.tree.nodes.at(0);
    drawingPopupChooser = [](wxMenu &) { return 0; };
    click(f->canvas, wxEVT_RIGHT_DOWN, (root.left + root.right) / 2, (root.top + root.bottom) / 2);
    drawingPopupChooser = nullptr;
    ASSERT_EQ(DrawingFrame::popupFrame(), f);
    f->Close(true);
    settle();
    EXPECT_EQ(DrawingFrame::popupFrame(), nullptr);
    EXPECT_EQ(drawingFramesOpen().size(), 1u);
    EXPECT_EQ(viewWindows(ViewFamily::Drawing).count(), 1);
    // A view opened from a popup with the frame gone goes to a new window.
    DrawingFrame *next = ShowDrawingWindow(false, mainiViewFind("Invocation"), entry("leaf"));
    settle();
    EXPECT_NE(next, nullptr);
    EXPECT_NE(next, other);
}

TEST_F(DrawingTest, ExampleProjectScreens)
{
    fs::copy(fs::path(VLK_SOURCE_DIR) / "examples", dir.path / "examples", fs::copy_options::recursive);
    fs::create_directories(dir.path / "out" / "example");
    ASSERT_EQ(vlktest::runVlkc({"-vdc", "example.vdc"}, (dir.path / "examples").string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "out" / "example" / "example.vdb").string()));
    // The sources lie beside the project, not beside the database: the text drawings' source
    // pane finds them along the search paths (else it would ask the user).
    for (const char *folder : {"src", "include"})
        main->OpenSession().addDatabaseFolder((dir.path / "examples" / folder).string());
    struct Shot {
        const char *view, *name, *file;
    } shots[] = {{"Invocation", "main", "example-invocation"}, {"Callby", "shape_area", "example-callby"}, {"Include", "main.c", "example-include"}, {"Declaration", "main", "example-declaration"}, {"Calls", "main", "example-calls"}, {"XRef", "main", "example-xref"}};
    for (const Shot &s : shots) {
        int e = entry(s.name);
        if (!e) continue;
        DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind(s.view), e);
        settle();
        if (f) grab(f, s.file);
    }
}

}  // namespace
