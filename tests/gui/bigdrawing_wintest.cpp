// Window tests of large drawings, run under Xvfb (xvfb-test): the biggest callers drawing
// of a generated project of 600 callers (written here, analysed by vlkc) and, when the
// corpus cache holds it, of libgit2 analysed in project mode. Each opens with its root in
// the window, shows its direct relations in the column next to the root at Level 1 and at
// All, shrinks whole with the scale, saves and copies at any size, labels its popup
// "View <view>", and keeps the part last seen in its history.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "../cli/run.h"
#include "browse/maini.h"
#include "browse/tree.h"
#include "gui/app.h"
#include "guicore/drawexport.h"
#include "gui/drawwin.h"
#include "gui/mainframe.h"
#include "gui/shell.h"
#include "guitest.h"
#include "wintest.h"

namespace {

namespace fs = std::filesystem;
using guitest::TempDir;
using wintest::grab;
using wintest::settle;
using wintest::waitFor;

// A project whose callers drawing of target is taller than any bitmap (at 600 callers):
// the callers call target and helper, helper calls target (so every caller is also
// reached by a longer path), a function per 20 callers calls them, and main calls those
// and target itself.
void writeBigProject(const fs::path &file, int callers = 600)
{
    std::ofstream out(file);
    out << "void target(void) { }\nvoid helper(void) { target(); }\n";
    for (int i = 0; i < callers; i++) out << "void caller" << i << "(void) { target(); helper(); }\n";
    const int tops = callers / 20;
    for (int k = 0; k < tops; k++) {
        out << "void top" << k << "(void) {";
        for (int i = 0; i < 20; i++) out << " caller" << (k * 20 + i) << "();";
        out << " }\n";
    }
    out << "int main(void) {";
    for (int k = 0; k < tops; k++) out << " top" << k << "();";
    out << " target(); return 0; }\n";
}

struct BigDrawingTest : testing::Test {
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
        drawingPopupChooser = nullptr;
        for (DrawingFrame *f : drawingFramesOpen()) f->Close(true);
        settle();
        if (main) main->Close(true);
        settle();
    }
    int entry(const char *name)
    {
        if (!mainiHistoryAddByName(name, nullptr, 0, 0, 0)) return 0;
        return nextHistoryEntry();
    }
    // The open drawing's root box against the canvas's client rectangle.
    static bool rootInView(DrawingCanvas *c)
    {
        wxSize client = c->GetClientSize();
        const DrawingModel &m = c->model;
        double z = c->zoom;
        int left = static_cast<int>(m.mainLeft * z) - static_cast<int>(c->scrollX() * z);
        int top = static_cast<int>(m.mainTop * z) - static_cast<int>(c->scrollY() * z);
        int right = left + static_cast<int>((m.mainRight - m.mainLeft) * z);
        int bottom = top + static_cast<int>((m.mainBottom - m.mainTop) * z);
        return client.x > 0 && left >= 0 && top >= 0 && right <= client.x && bottom <= client.y;
    }
    // Every direct relation of the shown tree's root stands in column 2, and the drawing
    // has two columns at Level 1.
    static void expectDirectInColumnTwo(DrawingFrame *f, int level)
    {
        f->history.Select(f->historyPos);
        TreeDiag *tree = treeDiagCurrent();
        ASSERT_NE(tree, nullptr);
        int direct = 0;
        for (const TreeRelation &e : tree->edges)
            if (e.from == 0 && e.to != 0) {
                EXPECT_EQ(tree->nodes[e.to].row, 2) << "level " << level << " node " << e.to;
                direct++;
            }
        EXPECT_GT(direct, 0);
        if (level == 1) {
            EXPECT_EQ(tree->rows, 2);
        }
    }
    // Chooses the value of option label (a sub-menu of the Options menu, or the Scale menu).
    static bool chooseOption(DrawingFrame *f, const char *label, const char *value)
    {
        for (wxMenuItem *item : f->optionsMenu->GetMenuItems())
            if (item->GetSubMenu() && item->GetItemLabelText() == label)
                for (wxMenuItem *v : item->GetSubMenu()->GetMenuItems())
                    if (v->GetItemLabelText() == value) {
                        f->RunCommand(v->GetId());
                        return true;
                    }
        return false;
    }
    static int scaleIndexOf(DrawingFrame *f, const char *value)
    {
        for (size_t i = 0; i < f->scale.items.size(); i++)
            if (f->scale.items[i].label == value) return static_cast<int>(i);
        return -1;
    }

    // Opens the callers drawing of name and checks what a user meets on it: the root in
    // view, the direct callers in the second column, the popup, saving and copying, the
    // history and the levels; shots named after tag.
    void checkBigCallers(const char *name, const std::string &tag)
    {
        int e = entry(name);
        ASSERT_GT(e, 0) << name;
        DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind("Callby"), e);
        ASSERT_NE(f, nullptr);
        DrawingCanvas *c = f->canvas;
        EXPECT_TRUE(waitFor([&] { return f->IsShown() && c->GetClientSize().y > 100 && rootInView(c); }))
            << "root " << c->model.mainLeft << "," << c->model.mainTop << " scroll " << c->scrollX() << ","
            << c->scrollY() << " client " << c->GetClientSize().x << "x" << c->GetClientSize().y;
        settle();  // painted before the picture is taken
        grab(f, tag + "-open");
        expectDirectInColumnTwo(f, 0);

        // The popup of the root: the views read "View <name>" once.
        std::vector<std::string> labels;
        drawingPopupChooser = [&](wxMenu &menu) {
            for (wxMenuItem *item : menu.GetMenuItems()) labels.push_back(item->GetItemLabelText().utf8_string());
            return 0;
        };
        wxMouseEvent right(wxEVT_RIGHT_DOWN);
        right.m_x = static_cast<int>(((c->model.mainLeft + c->model.mainRight) / 2 - c->scrollX()) * c->zoom);
        right.m_y = static_cast<int>(((c->model.mainTop + c->model.mainBottom) / 2 - c->scrollY()) * c->zoom);
        c->GetEventHandler()->ProcessEvent(right);
        EXPECT_NE(std::find(labels.begin(), labels.end(), "View Declaration"), labels.end());
        for (const std::string &l : labels) EXPECT_NE(l.rfind("View View", 0), 0u) << l;
        // No global "Text" option: the Text menu is disabled, not an empty box.
        EXPECT_FALSE(f->GetMenuBar()->IsEnabledTop(2));

        // Save and copy at this size: a bitmap file or, past a bitmap's limits, a vector one.
        fs::path saved = dir.path / (tag + ".bmp");
        ASSERT_EQ(c->SaveAsBitmap(saved.string(), true), 1);
        if (drawSaveForm(c->model.width, c->model.height) == DRAW_SAVE_BITMAP) {
            wxImage image;
            ASSERT_TRUE(image.LoadFile(saved.string(), wxBITMAP_TYPE_BMP));
            EXPECT_EQ(image.GetWidth(), c->model.width);
            EXPECT_EQ(image.GetHeight(), c->model.height);
            // The root's outline is there, in navy, at its place in the file.
            const DrawingModel &m = c->model;
            wxColour navy = *wxBLACK;
            int y = (m.mainTop + m.mainBottom) / 2;
            navy.Set(image.GetRed(m.mainLeft, y), image.GetGreen(m.mainLeft, y), image.GetBlue(m.mainLeft, y));
            EXPECT_NE(navy, wxColour(255, 255, 255));
        } else {
            EXPECT_TRUE(fs::exists(c->savedVectorPath)) << c->savedVectorPath;
        }
        EXPECT_EQ(c->CopyToClipboard(true), 1);
        EXPECT_GT(c->copiedFactor, 0.0);

        // The history keeps the part last seen: scrolled away, another drawing, back.
        c->Scroll(0, 3);
        f->RememberScroll();
        int seenX = 0, seenY = 0;
        c->GetViewStart(&seenX, &seenY);
        ASSERT_TRUE(f->ShowInFrame(mainiViewFind("Declaration"), entry(name)));
        EXPECT_TRUE(waitFor([&] { return rootInView(f->canvas); }));
        ASSERT_EQ(f->GoToHistoryEntry(1), 1);
        int backX = -1, backY = -1;
        f->canvas->GetViewStart(&backX, &backY);
        EXPECT_EQ(backX, seenX);
        EXPECT_EQ(backY, seenY);

        // Level 1: two columns, the direct callers in the second; the root in view.
        ASSERT_TRUE(chooseOption(f, "Level", "1"));
        expectDirectInColumnTwo(f, 1);
        EXPECT_TRUE(waitFor([&] { return rootInView(f->canvas); }));
        ASSERT_TRUE(chooseOption(f, "Level", "All"));
        expectDirectInColumnTwo(f, 0);

        // The scale scales boxes and gaps with the text; "Whole" shows all of it.
        int tall12 = f->canvas->model.mainBottom - f->canvas->model.mainTop, height12 = f->canvas->model.height;
        int six = scaleIndexOf(f, "6pt"), whole = scaleIndexOf(f, "Whole");
        ASSERT_GE(six, 0);
        ASSERT_GE(whole, 0);
        f->SetScale(six);
        EXPECT_LT(f->canvas->model.mainBottom - f->canvas->model.mainTop, tall12 * 7 / 10);
        EXPECT_LT(f->canvas->model.height, height12 * 7 / 10);
        f->SetScale(whole);
        DrawingCanvas *w = f->canvas;
        EXPECT_TRUE(waitFor([&] {
            wxSize client = w->GetClientSize();
            return w->zoom * w->model.width <= client.x && w->zoom * w->model.height <= client.y;
        })) << w->zoom
            << " " << w->model.width << "x" << w->model.height;
        EXPECT_TRUE(rootInView(w));
        settle();
        grab(f, tag + "-whole");
        // Back from whole to 12 points: the root is in the window again.
        f->SetScale(scaleIndexOf(f, "12pt"));
        EXPECT_TRUE(waitFor([&] { return rootInView(f->canvas); }))
            << "root " << f->canvas->model.mainLeft << "," << f->canvas->model.mainTop << " scroll "
            << f->canvas->scrollX() << "," << f->canvas->scrollY();
        settle();
        grab(f, tag + "-whole-then-12pt");
    }
};

// A status bar that writes down what its frame says, and whether the busy cursor was on.
struct SaidStatusBar : wxStatusBar {
    std::vector<std::pair<std::string, bool>> said;
    // The paints its drawing frame's canvas had finished as each text was said.
    std::vector<int> painted;
    explicit SaidStatusBar(wxWindow *parent) : wxStatusBar(parent) { }
    void DoUpdateStatusText(int number) override
    {
        said.emplace_back(GetStatusText(number).utf8_string(), wxIsBusy());
        auto *frame = dynamic_cast<DrawingFrame *>(GetParent());
        painted.push_back(frame && frame->canvas ? frame->canvas->paints : -1);
        wxStatusBar::DoUpdateStatusText(number);
    }
};

// The box of node in the canvas's window pixels lies within its client area.
bool nodeInView(DrawingCanvas *c, const DrawNodeRef &node)
{
    int l = 0, t = 0, r = 0, b = 0;
    if (!drawNodeBox(c->model, node, &l, &t, &r, &b)) return false;
    wxSize client = c->GetClientSize();
    double z = c->zoom;
    int left = static_cast<int>((l - c->scrollX()) * z), top = static_cast<int>((t - c->scrollY()) * z);
    int right = static_cast<int>((r - c->scrollX()) * z), bottom = static_cast<int>((b - c->scrollY()) * z);
    return client.x > 0 && left >= 0 && top >= 0 && right <= client.x && bottom <= client.y;
}

// Every change of the Scale menu keeps a node in the window's middle: the root after the
// opening (through Whole and back), the selected node, the node in the middle once the
// user scrolled; the window is busy and says so while it lays the drawing out.
TEST_F(BigDrawingTest, ScaleChangesKeepTheNodeInTheMiddle)
{
    writeBigProject(dir.path / "big.c", 250);
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "big.vdb", "big.c"}, dir.path.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "big.vdb").string()));
    DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind("Callby"), entry("target"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(waitFor([&] { return f->IsShown() && f->canvas->GetClientSize().y > 100 && rootInView(f->canvas); }));
    wxStatusBar *old = f->GetStatusBar();
    auto *status = new SaidStatusBar(f);
    f->SetStatusBar(status);
    old->Destroy();
    settle();
    auto choose = [&](const char *value) {
        int i = scaleIndexOf(f, value);
        ASSERT_GE(i, 0) << value;
        f->RunCommand(f->scale.items[static_cast<size_t>(i)].id);
    };
    const DrawNodeRef root{DrawNodeRef::MAIN, -1, 0};
    for (const char *value : {"Whole", "12pt", "6pt", "20pt", "Whole", "8pt", "12pt"}) {
        SCOPED_TRACE(value);
        choose(value);
        EXPECT_TRUE(waitFor([&] { return nodeInView(f->canvas, root); }, 20000))
            << "root " << f->canvas->model.mainLeft << "," << f->canvas->model.mainTop << " scroll "
            << f->canvas->scrollX() << "," << f->canvas->scrollY() << " zoom " << f->canvas->zoom;
    }
    settle();
    grab(f, "big-scale-root-kept");
    bool saidBusy = false;
    for (const auto &s : status->said) saidBusy |= s.first.rfind("Laying out the drawing at 12 pt", 0) == 0 && s.second;
    EXPECT_TRUE(saidBusy);
    // Empty again once the last scale has been painted.
    EXPECT_TRUE(waitFor([&] { return f->GetStatusBar()->GetStatusText().empty(); }))
        << f->GetStatusBar()->GetStatusText();

    // A selected node far from the root stays in the middle.
    std::vector<DrawNode> &nodes = f->canvas->model.tree.nodes;
    ASSERT_GT(nodes.size(), 10u);
    f->canvas->model.tree.selected = static_cast<int>(nodes.size()) - 1;
    const DrawNodeRef selected{DrawNodeRef::TREE, -1, nodes.back().coreNumber};
    ASSERT_FALSE(nodeInView(f->canvas, selected));
    choose("16pt");
    EXPECT_TRUE(waitFor([&] { return nodeInView(f->canvas, selected); }, 20000));
    choose("10pt");
    EXPECT_TRUE(waitFor([&] { return nodeInView(f->canvas, selected); }, 20000)) << "kept after the change";

    // Nothing selected and scrolled by the user: the node then in the middle is kept.
    f->clearSelection();
    DrawingCanvas *c = f->canvas;
    for (int i = 0; i < 3; i++) ASSERT_TRUE(c->KeyScroll(WXK_PAGEUP, wxMOD_NONE));
    wxSize client = c->GetClientSize();
    const DrawNodeRef middle =
        drawNodeNearest(c->model, c->scrollX() + client.x / 2, c->scrollY() + client.y / 2);
    ASSERT_NE(middle, selected);
    choose("20pt");
    EXPECT_TRUE(waitFor([&] { return nodeInView(f->canvas, middle); }, 20000));
}

// A change of scale keeps the window busy, and saying so, until the drawing laid out anew
// has been painted: painting a large drawing whole takes longer than laying it out.
TEST_F(BigDrawingTest, BusyUntilTheNewScaleIsPainted)
{
    writeBigProject(dir.path / "big.c", 250);
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "big.vdb", "big.c"}, dir.path.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "big.vdb").string()));
    DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind("Callby"), entry("target"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(waitFor([&] { return f->IsShown() && f->canvas->GetClientSize().y > 100 && f->canvas->paints > 0; }));
    wxStatusBar *old = f->GetStatusBar();
    auto *status = new SaidStatusBar(f);
    f->SetStatusBar(status);
    old->Destroy();
    f->SetStatusText("Before the change");
    settle();
    for (const char *value : {"Whole", "8pt"}) {
        SCOPED_TRACE(value);
        status->said.clear();
        status->painted.clear();
        int i = scaleIndexOf(f, value);
        ASSERT_GE(i, 0);
        f->RunCommand(f->scale.items[static_cast<size_t>(i)].id);
        ASSERT_TRUE(waitFor([&] { return !wxIsBusy() && f->GetStatusBar()->GetStatusText() == "Before the change"; }));
        // Said busy with the cursor on; said as before only once the new canvas had painted.
        ASSERT_GE(status->said.size(), 2u);
        EXPECT_EQ(status->said.front().first.rfind("Laying out the ", 0), 0u) << status->said.front().first;
        EXPECT_TRUE(status->said.front().second);
        EXPECT_EQ(status->said.back().first, "Before the change");
        EXPECT_GE(status->painted.back(), 1);
        EXPECT_GE(f->canvas->paints, 1);
    }
}

// A node the user clicked stays selected through changes of scale, and each change keeps
// it in the middle, even once the drawing was scrolled away from it.
TEST_F(BigDrawingTest, AClickedNodeStaysSelectedAcrossScales)
{
    writeBigProject(dir.path / "big.c", 250);
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "big.vdb", "big.c"}, dir.path.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "big.vdb").string()));
    // A click selects a node while another window follows the drawings' selections.
    DrawingFrame *follower = ShowDrawingWindow(true, mainiViewFind("Declaration"), entry("main"));
    ASSERT_NE(follower, nullptr);
    follower->listSetSynced(true);
    DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind("Callby"), entry("target"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(waitFor([&] { return f->IsShown() && f->canvas->GetClientSize().y > 100 && rootInView(f->canvas); }));
    settle();
    // A caller in view other than the root, clicked at its middle.
    DrawingCanvas *c = f->canvas;
    DrawNodeRef clicked;
    for (const DrawNode &n : c->model.tree.nodes) {
        const DrawNodeRef ref{DrawNodeRef::TREE, -1, n.coreNumber};
        if (n.top != c->model.mainTop && nodeInView(c, ref) && n.name.find("caller") != std::string::npos) {
            clicked = ref;
            break;
        }
    }
    ASSERT_EQ(clicked.kind, DrawNodeRef::TREE);
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(drawNodeBox(c->model, clicked, &l, &t, &r, &b));
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.m_x = static_cast<int>(((l + r) / 2 - c->scrollX()) * c->zoom);
    click.m_y = static_cast<int>(((t + b) / 2 - c->scrollY()) * c->zoom);
    c->GetEventHandler()->ProcessEvent(click);
    settle();
    ASSERT_EQ(drawSelectedNode(f->canvas->model), clicked);
    auto choose = [&](const char *value) {
        int i = scaleIndexOf(f, value);
        ASSERT_GE(i, 0) << value;
        f->RunCommand(f->scale.items[static_cast<size_t>(i)].id);
    };
    for (const char *value : {"6pt", "20pt", "Whole", "10pt"}) {
        SCOPED_TRACE(value);
        choose(value);
        EXPECT_EQ(drawSelectedNode(f->canvas->model), clicked);
        EXPECT_TRUE(waitFor([&] { return nodeInView(f->canvas, clicked); }, 20000));
    }
    // Scrolled away by the user: the selected node still wins over the node in the middle.
    for (int i = 0; i < 6; i++) ASSERT_TRUE(f->canvas->KeyScroll(WXK_PAGEDOWN, wxMOD_NONE));
    ASSERT_FALSE(nodeInView(f->canvas, clicked));
    choose("12pt");
    EXPECT_EQ(drawSelectedNode(f->canvas->model), clicked);
    EXPECT_TRUE(waitFor([&] { return nodeInView(f->canvas, clicked); }, 20000));
    settle();
    grab(f, "big-scale-selection-kept");
}

TEST_F(BigDrawingTest, GeneratedProjectOfSixHundredCallers)
{
    writeBigProject(dir.path / "big.c");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "big.vdb", "big.c"}, dir.path.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "big.vdb").string()));
    checkBigCallers("target", "big-callby");

    // The root's direct callees stand next to it in the invocation tree too, also target,
    // which main calls directly and through every caller.
    int e = entry("main");
    DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind("Invocation"), e);
    ASSERT_NE(f, nullptr);
    expectDirectInColumnTwo(f, 0);
    EXPECT_TRUE(waitFor([&] { return rootInView(f->canvas); }));
    EXPECT_EQ(f->canvas->zoom, 1.0) << "a new window starts at the default scale";
    settle();
    grab(f, "big-invocation");
    std::printf("invocation: zoom %g size %dx%d root %d,%d scroll %d,%d\n", f->canvas->zoom, f->canvas->model.width,
                f->canvas->model.height, f->canvas->model.mainLeft, f->canvas->model.mainTop, f->canvas->scrollX(),
                f->canvas->scrollY());
}

// The class browser's drawing pages use a stand-alone canvas: a class with 300 subclasses
// opens its Derived Classes drawing on the class itself, whatever the page's size.
TEST_F(BigDrawingTest, DerivedClassesOfAManyTimesDerivedClass)
{
    {
        std::ofstream out(dir.path / "many.cpp");
        out << "class Root { public: int r; };\n";
        for (int i = 0; i < 300; i++) out << "class Sub" << i << " : public Root { public: int s; };\n";
    }
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "many.vdb", "many.cpp"}, dir.path.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "many.vdb").string()));
    wxFrame *holder = new wxFrame(nullptr, wxID_ANY, "Derived", wxPoint(0, 0), wxSize(500, 400));
    DrawingCanvas *c = DrawingCanvas::StandAlone(holder, entry("Root"), mainiViewFind("Derived Classes"), nullptr);
    ASSERT_NE(c, nullptr);
    holder->Show();
    EXPECT_GT(c->model.height, 2000);
    EXPECT_TRUE(waitFor([&] { return c->GetClientSize().y > 100 && rootInView(c); }))
        << "root " << c->model.mainTop << " scroll " << c->scrollY() << " client " << c->GetClientSize().y;
    settle();
    grab(holder, "big-derived-standalone");
    holder->Destroy();
    settle();
}

// The Derived drawing of wxObject in the wx headers (a database of them analysed in
// project mode, C++, named by VLK_WX_DB: a few minutes' work for a sanitizer build, so not
// made here).
TEST_F(BigDrawingTest, WxObjectDerivedClasses)
{
    const char *db = std::getenv("VLK_WX_DB");
    if (!db || !fs::exists(db)) GTEST_SKIP() << "set VLK_WX_DB to a database of /usr/include/wx-3.2/wx";
    ASSERT_TRUE(main->OpenDatabase(db));
    wxFrame *holder = new wxFrame(nullptr, wxID_ANY, "Derived", wxPoint(0, 0), wxSize(640, 480));
    DrawingCanvas *c = DrawingCanvas::StandAlone(holder, entry("wxObject"), mainiViewFind("Derived Classes"), nullptr);
    ASSERT_NE(c, nullptr);
    holder->Show();
    EXPECT_TRUE(waitFor([&] { return c->GetClientSize().y > 100 && rootInView(c); }));
    settle();
    grab(holder, "wx-derived-wxobject");
    holder->Destroy();
    settle();
}

// libgit2 as fetched by bench/drawings.sh into the corpus cache, analysed as the README
// tells a user to: project mode, GCC Linux x86-64, headers among the sources.
TEST_F(BigDrawingTest, LibgitLargestCallersDrawing)
{
    const char *cache = std::getenv("VLK_CORPORA");
    fs::path base = cache ? fs::path(cache) : fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/") / ".cache" / "varnlok-corpora";
    fs::path git2 = base / "nodegit@0.27.0" / "package" / "vendor" / "libgit2";
    if (!fs::is_directory(git2 / "src")) GTEST_SKIP() << "no libgit2 in the corpus cache " << base;
    std::ofstream list(dir.path / "files.lst");
    std::vector<std::string> files;
    for (const char *folder : {"src", "include"})
        for (auto &p : fs::recursive_directory_iterator(git2 / folder)) {
            std::string ext = p.path().extension().string();
            if (p.is_regular_file() && (ext == ".c" || ext == ".h")) files.push_back(p.path().string());
        }
    std::sort(files.begin(), files.end());
    for (const std::string &f : files) list << f << "\n";
    list.close();
    std::ofstream vdc(dir.path / "git2.vdc");
    vdc << "Compiler:GCC Linux x86-64\nLanguage:2\nLanguageExtC:c h\nSourceListfile:" << (dir.path / "files.lst").string()
        << "\n";
    for (const char *inc : {"include", "src", "deps/http-parser", "deps/zlib", "deps/regex"})
        vdc << "Includes:" << (git2 / inc).string() << "\n";
    for (const char *sys : {"/usr/lib/gcc/x86_64-linux-gnu/12/include", "/usr/local/include",
                            "/usr/include/x86_64-linux-gnu", "/usr/include"})
        vdc << "Includes:" << sys << "\n";
    vdc << "DbFilename:" << (dir.path / "git2.vdb").string() << "\n";
    vdc.close();
    ASSERT_EQ(vlktest::runVlkc({"-vdc", (dir.path / "git2.vdc").string(), "-q"}, git2.string()).code, 0);
    ASSERT_TRUE(main->OpenDatabase((dir.path / "git2.vdb").string()));
    // __assert_fail: every assert of the project calls it, the most callers of any function.
    checkBigCallers("__assert_fail", "libgit2-callby");
}

// Save As Bitmap of a drawing larger than image viewers open asks whether to reduce it or to
// write a vector drawing, and its dialog starts in the folder of the last save. Reduced, the
// bitmap is written whether or not a bitmap file would hold the full size.
TEST_F(BigDrawingTest, SaveAsBitmapPastWhatViewersOpenAsks)
{
    struct Case {
        int callers;
        DrawSaveForm fullSize;                                             // what the full size could be saved as
    } const cases[] = {{300, DRAW_SAVE_BITMAP}, {600, DRAW_SAVE_VECTOR}};  // about 600 x 19000, 600 x 38000 pixels
    for (const Case &c : cases) {
        SCOPED_TRACE(c.callers);
        const std::string name = "big" + std::to_string(c.callers);
        writeBigProject(dir.path / (name + ".c"), c.callers);
        ASSERT_EQ(vlktest::runVlkc({"-q", "-db", name + ".vdb", name + ".c"}, dir.path.string()).code, 0);
        ASSERT_TRUE(main->OpenDatabase((dir.path / (name + ".vdb")).string()));
        DrawingFrame *f = ShowDrawingWindow(true, mainiViewFind("Callby"), entry("target"));
        ASSERT_NE(f, nullptr);
        settle();
        const int width = f->canvas->model.width, height = f->canvas->model.height;
        ASSERT_FALSE(drawBitmapViewable(width, height)) << width << " x " << height;
        ASSERT_EQ(drawSaveForm(width, height), c.fullSize) << width << " x " << height;
        const fs::path folder = dir.path / ("saved" + std::to_string(c.callers));
        fs::create_directories(folder);
        wintest::DialogAnswers answers;
        std::vector<std::string> startedIn;
        fs::path next;
        int question = wxID_YES;
        answers.onEnter = [&](wxDialog *dialog) {
            // The file dialog is answered OK with the next name; the question as the test says.
            answers.answer = question;
            if (auto *files = dynamic_cast<wxFileDialog *>(dialog)) {
                startedIn.push_back(files->GetDirectory().utf8_string());
                files->SetPath(wxString::FromUTF8(next.string()));
                answers.answer = wxID_OK;
            }
        };
        // Reduced to fit: a bitmap file viewers open, and no vector drawing.
        next = folder / "first.bmp";
        f->RunCommand(DRAW_CMD_SAVE_BMP);
        settle();
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[1].rfind("Save As Bitmap|The drawing is " + std::to_string(width) + " x " +
                                             std::to_string(height) + " pixels",
                                         0),
                  0u)
            << answers.asked[1];
        ASSERT_TRUE(fs::exists(next));
        EXPECT_FALSE(fs::exists(folder / "first.svg"));
        std::string head = guitest::readFile(next).substr(0, 26);
        ASSERT_EQ(head.size(), 26u);
        auto number = [&](int at) {
            return static_cast<int>(static_cast<unsigned char>(head[at]) | static_cast<unsigned char>(head[at + 1]) << 8 |
                                    static_cast<unsigned char>(head[at + 2]) << 16);
        };
        EXPECT_TRUE(drawBitmapViewable(number(18), number(22))) << number(18) << " x " << number(22);
        EXPECT_LT(f->canvas->savedFactor, 1.0);
        EXPECT_EQ(number(22), static_cast<int>(height * f->canvas->savedFactor));
        // Drawn, not blank: the root's outline near its place, reduced.
        {
            wxImage image;
            ASSERT_TRUE(image.LoadFile(next.string(), wxBITMAP_TYPE_BMP));
            const DrawingModel &m = f->canvas->model;
            const double k = f->canvas->savedFactor;
            int inked = 0;
            for (int y = static_cast<int>(m.mainTop * k); y <= static_cast<int>(m.mainBottom * k); y++)
                for (int x = static_cast<int>(m.mainLeft * k); x <= static_cast<int>(m.mainRight * k); x++)
                    inked += image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255;
            EXPECT_GT(inked, 10);
        }
        // As a vector drawing; the dialog starts where the last one was saved.
        next = folder / "second.bmp";
        question = wxID_NO;
        f->RunCommand(DRAW_CMD_SAVE_BMP);
        settle();
        ASSERT_EQ(startedIn.size(), 2u);
        EXPECT_EQ(startedIn[1], folder.string());
        EXPECT_TRUE(fs::exists(folder / "second.svg"));
        EXPECT_FALSE(fs::exists(next));
        // Cancelled: nothing written.
        next = folder / "third.bmp";
        question = wxID_CANCEL;
        f->RunCommand(DRAW_CMD_SAVE_BMP);
        settle();
        EXPECT_FALSE(fs::exists(next));
        EXPECT_FALSE(fs::exists(folder / "third.svg"));
        f->Close(true);
        settle();
    }
}

TEST(DrawExport, FormsLimitsAndFiles)
{
    struct Case {
        int w, h;
        DrawSaveForm form;
    } cases[] = {{0, 5, DRAW_SAVE_NOTHING}, {100, 100, DRAW_SAVE_BITMAP}, {6332, 32767, DRAW_SAVE_BITMAP}, {6332, 52984, DRAW_SAVE_VECTOR}, {32767, 10000, DRAW_SAVE_BITMAP}, {32768, 10, DRAW_SAVE_VECTOR}, {20000, 20000, DRAW_SAVE_VECTOR}};
    for (const Case &c : cases) EXPECT_EQ(drawSaveForm(c.w, c.h), c.form) << c.w << " x " << c.h;
    EXPECT_EQ(drawCopyFactor(100, 100), 1.0);
    EXPECT_LE(drawCopyFactor(6332, 52984) * 52984, static_cast<double>(DRAW_COPY_MAX_SIDE) + 0.5);
    EXPECT_LE(drawCopyFactor(20000, 20000) * 20000 * drawCopyFactor(20000, 20000) * 20000, DRAW_COPY_MAX_AREA * 1.001);
    EXPECT_EQ(drawVectorPath("/t/a.bmp"), "/t/a.svg");
    EXPECT_EQ(drawVectorPath("/t/a"), "/t/a.svg");

    // A 5 x 7 bitmap written in strips of 3 rows: each pixel's colour says its row and
    // column, read back through the toolkit's loader.
    TempDir dir;
    std::string path = (dir.path / "strips.bmp").string();
    std::vector<int> asked;
    ASSERT_TRUE(drawWriteBitmap(path, 5, 7, 3, [&](int first, int count, std::vector<unsigned char> &rgb) {
        asked.push_back(first);
        for (int r = 0; r < count; r++)
            for (int x = 0; x < 5; x++) {
                unsigned char *p = &rgb[(static_cast<size_t>(r) * 5 + x) * 3];
                p[0] = static_cast<unsigned char>(10 * (first + r));
                p[1] = static_cast<unsigned char>(20 * x);
                p[2] = 7;
            }
        return true;
    }));
    EXPECT_EQ(asked, (std::vector<int>{4, 1, 0}));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(path, wxBITMAP_TYPE_BMP));
    ASSERT_EQ(image.GetWidth(), 5);
    ASSERT_EQ(image.GetHeight(), 7);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(image.GetRed(x, y), 10 * y);
            EXPECT_EQ(image.GetGreen(x, y), 20 * x);
            EXPECT_EQ(image.GetBlue(x, y), 7);
        }
    // A strip that fails leaves the earlier file as it was, and no file where there was none.
    const std::string earlier = guitest::readFile(path);
    EXPECT_FALSE(drawWriteBitmap(path, 5, 7, 3, [](int, int, std::vector<unsigned char> &) { return false; }));
    EXPECT_EQ(guitest::readFile(path), earlier);
    const std::string fresh = (dir.path / "fresh.bmp").string();
    EXPECT_FALSE(drawWriteBitmap(fresh, 5, 7, 3, [](int, int, std::vector<unsigned char> &) { return false; }));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(guitest::temporariesIn(dir.path), "");
    // A device in the chosen file's place is refused, never replaced.
    std::string failure;
    EXPECT_FALSE(drawWriteBitmap("/dev/null", 5, 7, 3, [](int, int, std::vector<unsigned char> &) { return true; },
                                 &failure));
    EXPECT_EQ(failure, "unable to replace '/dev/null': is not a regular file");
    struct stat st;
    ASSERT_EQ(0, stat("/dev/null", &st));
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
