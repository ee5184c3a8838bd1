// Window tests of the source views and the File Browser, run under Xvfb (xvfb-test), on a
// database that vlkc writes from a small fixture with an inactive region.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "../cli/run.h"
#include "browse/maini.h"
#include "gui/app.h"
#include "gui/filebrowser.h"
#include "guicore/inifile.h"
#include "gui/mainframe.h"
#include "guicore/views.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guicore/srcpopup.h"
#include "guitest.h"
#include "xgrab.h"
#include "wintest.h"

namespace {

using guitest::TempDir;
namespace fs = std::filesystem;

using wintest::settle;
using wintest::waitFor;

// Tests that drive File Browser windows and their source canvases inside a real MainFrame, on a
// database built by vlkc from the fixture below. Each test first calls openDatabase or makeFrame,
// then opens browsers with browser(); TearDown closes every view before the frame. Painting is
// checked by rendering a canvas into a bitmap and sampling pixels, or by grabbing the X screen.
// Input arrives through direct mouse calls, synthetic wx events or real pointer events. Modal
// dialogs are answered by wxModalDialogHook subclasses, and popups are caught by swapping the
// canvas's static popupChooser for choosePopup. shotDir creates its directory on each call, so
// callers can write into it at once.
fs::path shotDir()
{
    fs::path d = fs::path(VLK_BUILD_DIR) / "gui-shots";
    fs::create_directories(d);
    return d;
}

// The view's painting, drawn into a bitmap of its size; saved when a test fails.
wxImage render(SourceTextCanvas *view, const std::string &name)
{
    // The bitmap takes the client size, so pixel coordinates match the canvas's own rowY and
    // srcTextLeft values. The DC is scoped so it releases the bitmap before ConvertToImage reads
    // it.
    wxSize size = view->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        view->paintTo(dc);
    }
    wxImage image = bitmap.ConvertToImage();
    // The PNG is written on every call, named after the caller's label.
    image.SaveFile((shotDir() / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
    return image;
}

wxColour pixel(const wxImage &image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Whether any pixel of the rectangle differs from the colour.
bool inked(const wxImage &image, int x0, int y0, int x1, int y1, const wxColour &back)
{
    // Half-open rectangle: x0 and y0 are included, x1 and y1 are not. It stops at the first
    // differing pixel, and an empty rectangle gives false.
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (pixel(image, x, y) != back)
                return true;
    return false;
}

const char *fixture = "#define LIMIT 4\n"                      // 1
                      "struct S { int a; };\n"                 // 2
                      "static int helper(int x)\n"             // 3
                      "{\n"                                    // 4
                      "    return x + LIMIT;\n"                // 5
                      "}\n"                                    // 6
                      "#if 0\n"                                // 7
                      "int dead(void) { return 0; }\n"         // 8
                      "#endif\n"                               // 9
                      "int main(void)\n"                       // 10
                      "{\n"                                    // 11
                      "    /* a comment */\n"                  // 12
                      "    return helper(2) + \"text\"[0];\n"  // 13
                      "}\n";                                   // 14

struct SourceViewTest : testing::Test {
    TempDir dir;
    // Points XDG_CONFIG_HOME into the temporary directory for as long as the guard lives, so
    // settings written through frame->Settings() land there.
    std::unique_ptr<guitest::EnvGuard> xdg;
    MainFrame *frame = nullptr;
    fs::path source;

    void SetUp() override
    {
        xdg = std::make_unique<guitest::EnvGuard>("XDG_CONFIG_HOME", (dir.path / "cfg").string());
        shellStartServices();
    }
    // The source must be written and vlkc must succeed before the frame opens one.vdb. A failed
    // ASSERT returns only from this helper, leaving frame null if vlkc failed.
    void openDatabase(const std::string &extra = "")
    {
        fs::path w = dir.path / "w";
        fs::create_directories(w);
        source = w / "one.c";
        guitest::writeFile(source, fixture + extra);
        ASSERT_EQ(vlktest::runVlkc({"-q", "-db", "one.vdb", "one.c"}, w.string()).code, 0);
        makeFrame();
        ASSERT_TRUE(frame->OpenDatabase((w / "one.vdb").string()));
    }
    void makeFrame()
    {
        // A small 350 by 500 frame. Tests derive row counts from the real client size rather than
        // assuming them.
        frame = new MainFrame(nullptr, 0, 0, 350, 500, nullptr);
        theReadyMainFrame = frame;
        frame->SendSizeEvent();
        frame->Show();
        settle();
    }
    void TearDown() override
    {
        // Tests that stop before makeFrame leave frame null. Views are closed and their events
        // settled before the frame itself is closed.
        if (frame) {
            frame->CloseAllViews();
            settle();
            frame->Close(true);
            settle();
        }
    }
    // Opens a browser on the fixture's source at the given line, optionally naming a token, and
    // lets pending events run before returning it.
    FileBrowserFrame *browser(long line, const std::string &name = "")
    {
        FileBrowserFrame *b = openFileBrowserAt(source.string(), line, name);
        settle();
        return b;
    }
    // The point of token t of row line of the view.
    wxPoint tokenPoint(SourceTextCanvas *v, long line, size_t t)
    {
        long k = line - v->model.topLine();
        const TokenLine *l = v->model.rowLine(k);
        EXPECT_TRUE(l);
        // The middle of the token's first column: text left edge, minus horizontal scroll, plus
        // column times char width, plus half a char. That lands on the token and not on a
        // boundary.
        long x = srcTextLeft(v->metrics) - v->metrics.hScroll + long(l->columns[t]) * v->metrics.charWidth +
                 v->metrics.charWidth / 2;
        return wxPoint(int(x), int(v->rowY(k) + v->metrics.lineHeight / 2));
    }
};

TEST_F(SourceViewTest, GoToLineCentresAndClampsAtTheLastPage)
{
    std::string more;
    for (int i = 15; i <= 400; i++)
        more += "int v" + std::to_string(i) + ";\n";
    openDatabase(more);
    FileBrowserFrame *b = browser(200);
    SourceTextCanvas *v = b->view;
    const long rows = v->model.rows();
    ASSERT_GT(rows, 5);
    EXPECT_EQ(v->model.topLine(), srcCentredTop(200, v->GetClientSize().y, v->metrics.lineHeight));
    EXPECT_LT(v->model.topLine(), 200);
    EXPECT_GT(v->model.topLine() + rows, 200);
    // Thumb positions count from 0 while topLine counts from 1, hence the minus one.
    EXPECT_EQ(v->vScrollBar->GetThumbPosition(), v->model.topLine() - 1);
    v->goToLine(400, false);
    EXPECT_EQ(v->model.topLine(), 400 - rows + 1);
    v->goToLine(1, false);
    EXPECT_EQ(v->model.topLine(), 1);
    EXPECT_EQ(b->GetTitle().utf8_string(), "File: " + source.string());
}

TEST_F(SourceViewTest, LineNumbersInactiveTintAndMarker)
{
    openDatabase();
    FileBrowserFrame *b = browser(1);
    SourceTextCanvas *v = b->view;
    v->goToLine(8, true);
    v->scrollToLine(1);
    ColourScheme &cs = *theColourScheme;
    wxImage img = render(v, "lines");
    const int cw = v->metrics.charWidth, lh = v->metrics.lineHeight;
    const int y7 = int(v->rowY(6)), y8 = int(v->rowY(7)), y10 = int(v->rowY(9));
    // "    7: ": four blanks, then the digit (line 7, "#if 0", is inactive itself).
    EXPECT_FALSE(inked(img, 10, y7 + 1, 10 + 4 * cw, y7 + lh - 1, *cs.inactiveBackground));
    EXPECT_TRUE(inked(img, 10 + 4 * cw, y7 + 1, 10 + 5 * cw, y7 + lh - 1, *cs.inactiveBackground));
    // Line 8 lies in "#if 0": tinted across the whole row, out to the scroll bar.
    const int right = v->GetClientSize().x - v->scrollThickness() - 4;
    EXPECT_EQ(pixel(img, right, y8 + lh / 2), *cs.inactiveBackground);
    EXPECT_EQ(pixel(img, 5 * cw, y8 + 1), *cs.inactiveBackground);
    EXPECT_EQ(pixel(img, right, y10 + lh / 2), *cs.sourceBackground);
    // The marker of line 8.
    EXPECT_EQ(pixel(img, 3, y8 + lh / 2), cs.redBrush->GetColour());
    EXPECT_NE(pixel(img, 3, y10 + lh / 2), cs.redBrush->GetColour());
}

TEST_F(SourceViewTest, ATabAfterOneCharacterIsThreeBlanksWide)
{
    makeFrame();
    // A tab stop of 4 is written before the browser opens, so the view reads it when it opens.
    frame->Settings()->WriteInt("SOURCEFILE", "tabspace", 4);
    source = dir.path / "tab.c";
    guitest::writeFile(source, "x\tW\n");
    FileBrowserFrame *b = browser(1);
    SourceTextCanvas *v = b->view;
    wxImage img = render(v, "tab");
    const int cw = v->metrics.charWidth, lh = v->metrics.lineHeight;
    const int x0 = int(srcTextLeft(v->metrics)), y = int(v->rowY(0));
    const wxColour &back = *theColourScheme->sourceBackground;
    // "x" fills column 0, the tab runs from column 1 to the next stop at 4, and W is drawn at
    // column 4. So only the middle three columns stay blank.
    EXPECT_TRUE(inked(img, x0, y + 1, x0 + cw, y + lh - 1, back));
    EXPECT_FALSE(inked(img, x0 + cw, y + 1, x0 + 4 * cw, y + lh - 1, back));
    EXPECT_TRUE(inked(img, x0 + 4 * cw, y + 1, x0 + 5 * cw, y + lh - 1, back));
}

TEST_F(SourceViewTest, ClickOnANameMovesASyncedBrowserAndADragDoesNot)
{
    openDatabase();
    FileBrowserFrame *a = browser(13);
    FileBrowserFrame *synced = browser(1);
    // Only this browser is synced, so a click in a must move it while a itself is unaffected.
    synced->setSync(true);
    EXPECT_TRUE(synced->view->synced);
    EXPECT_EQ(viewsSynced(ViewFamily::FileBrowser), 1);
    synced->view->scrollToLine(1);
    SourceTextCanvas *v = a->view;
    v->scrollToLine(1);
    // "    return helper(2) ...": token 6 is "helper".
    ASSERT_EQ(v->model.rowLine(12)->tokens[6].text, "helper");
    wxPoint p = tokenPoint(v, 13, 6);
    // Press and drag: a selection, no following.
    v->mouseLeftDown(p.x, p.y);
    // Pressing alone starts no sync; following waits until it is known whether a drag follows.
    EXPECT_EQ(v->syncPending, 0);
    v->mouseDrag(p.x + 3 * v->metrics.charWidth, p.y);
    v->mouseLeftUp(p.x + 3 * v->metrics.charWidth, p.y);
    EXPECT_EQ(synced->view->model.topLine(), 1);
    // The drag runs from the middle of "h" to the middle of the column three to its right, and
    // both end characters count, giving "help".
    EXPECT_EQ(v->buildSelectionText(), "help");
    // Press and release: the synced browser goes to the declaration of helper.
    v->mouseLeftDown(p.x, p.y);
    v->mouseLeftUp(p.x, p.y);
    settle();
    EXPECT_EQ(synced->view->model.namedLine, 3);
    EXPECT_EQ(synced->view->buildSelectionText(), "helper");
    EXPECT_EQ(v->highlightLine, 13);
    EXPECT_EQ(v->highlightTokenIndex, 6);
    // The clicking view keeps no selection.
    EXPECT_EQ(v->model.selection.anchorLine, -1);
    // A view that itself follows makes nobody follow.
    synced->view->scrollToLine(1);
    wxPoint q = tokenPoint(synced->view, 3, 4);  // "helper"
    EXPECT_EQ(synced->view->model.rowLine(2)->tokens[4].text, "helper");
    synced->view->mouseLeftDown(q.x, q.y);
    // Pressing in the synced view itself sets syncPending to 1; the release is only checked for
    // not disturbing anything.
    EXPECT_EQ(synced->view->syncPending, 1);
    synced->view->mouseLeftUp(q.x, q.y);
}

TEST_F(SourceViewTest, FindToolsFollowTheFindTextAndFindMoves)
{
    openDatabase();
    FileBrowserFrame *b = browser(1);
    FileBrowserToolBar *bar = b->toolBar;
    // With an empty find text, both direction tools start disabled.
    EXPECT_FALSE(bar->GetToolEnabled(FB_TOOL_NEXT));
    EXPECT_FALSE(bar->GetToolEnabled(FB_TOOL_PREVIOUS));
    bar->findText->SetValue("LIMIT");
    EXPECT_TRUE(bar->GetToolEnabled(FB_TOOL_NEXT));
    EXPECT_TRUE(bar->GetToolEnabled(FB_TOOL_PREVIOUS));
    EXPECT_TRUE(bar->GetToolEnabled(FB_TOOL_GREP));
    bar->runTool(FB_TOOL_NEXT);
    EXPECT_EQ(b->view->model.selection.anchorLine, 1);
    bar->runTool(FB_TOOL_NEXT);
    EXPECT_EQ(b->view->model.selection.anchorLine, 5);
    bar->runTool(FB_TOOL_PREVIOUS);
    EXPECT_EQ(b->view->model.selection.anchorLine, 1);
    EXPECT_FALSE(b->findForward);
    bar->findText->SetValue("");
    EXPECT_FALSE(bar->GetToolEnabled(FB_TOOL_NEXT));
    EXPECT_FALSE(bar->GetToolEnabled(FB_TOOL_PREVIOUS));
    bar->runTool(FB_TOOL_NEXT);  // disabled: nothing
    EXPECT_EQ(b->view->model.selection.anchorLine, 1);
    bar->findText->SetValue("nowhere_at_all");
    b->find(true);
    EXPECT_EQ(b->GetStatusBar()->GetStatusText().utf8_string(), "String \"nowhere_at_all\" was not found");
    // Copy puts the selected text on the clipboard.
    b->view->highlightName(10, "main");
    b->view->copySelection();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    EXPECT_TRUE(wxTheClipboard->GetData(data));
    wxTheClipboard->Close();
    EXPECT_EQ(data.GetText().utf8_string(), "main");
}

TEST_F(SourceViewTest, ClosingTheOnlySyncedBrowserClearsTheSelection)
{
    openDatabase();
    // Three browsers on the same file; two synced and a third that holds a highlight.
    FileBrowserFrame *one = browser(1), *two = browser(1), *other = browser(1);
    one->setSync(true);
    two->setSync(true);
    other->view->highlightLine = 3;
    other->view->highlightTokenIndex = 1;
    one->Close(false);
    settle();
    // The highlight survives as long as any synced browser remains; closing the last one clears it
    // to -1.
    EXPECT_EQ(other->view->highlightLine, 3);  // another synced browser remains
    EXPECT_EQ(viewWindows(ViewFamily::FileBrowser).count(), 2);
    two->Close(false);
    settle();
    EXPECT_EQ(other->view->highlightLine, -1);
    EXPECT_EQ(viewWindows(ViewFamily::FileBrowser).count(), 1);
    // Only one browser is left on the file, so the shared cache entry has one user.
    EXPECT_EQ(sourceLineCache().useCount(source.string()), 1);
}

// Answers every modal dialog at once: the Go To Line dialog with a text, message boxes with
// OK; counts them.
struct AnswerDialogs : wxModalDialogHook {
    std::string lineText;
    int messages = 0, goTos = 0;
    AnswerDialogs() { Register(); }
    ~AnswerDialogs() override { Unregister(); }
    // Returning anything but wxID_NONE makes ShowModal return that value without showing the
    // dialog, so the Go To Line text is set directly and every other dialog counts as a message.
    int Enter(wxDialog *dialog) override
    {
        if (auto *g = dynamic_cast<GoToLineDialog *>(dialog)) {
            goTos++;
            g->lineText->ChangeValue(lineText);
            return wxID_OK;
        }
        messages++;
        return wxID_OK;
    }
    void Exit(wxDialog *) override { }
};

TEST_F(SourceViewTest, GoToLineTakesDigitsOnlyAndAFailedOpenKeepsTheFile)
{
    std::string more;
    for (int i = 15; i <= 200; i++)
        more += "int v" + std::to_string(i) + ";\n";
    openDatabase(more);
    FileBrowserFrame *b = browser(1);
    SourceTextCanvas *v = b->view;
    AnswerDialogs answers;
    // Sends the Go To Line menu command as a menu click would, with the hook answering the dialog.
    auto goTo = [&](const std::string &text) {
        answers.lineText = text;
        wxCommandEvent menu(wxEVT_MENU, FB_GOTO);
        b->GetEventHandler()->ProcessEvent(menu);
    };
    // Past the end: the last line marked, and the status line says how long the file is.
    goTo("99999");
    const long last = long(v->model.lineCount());
    EXPECT_EQ(v->model.markedLine, last);
    EXPECT_EQ(v->model.topLine(), v->model.maxTop());
    EXPECT_EQ(b->GetStatusBar()->GetStatusText().utf8_string(),
              "Line 99,999 is past the end: the file has " + std::to_string(last) + " lines");
    goTo("150");
    EXPECT_EQ(v->model.markedLine, 150);
    // An in-range line clears the status text left by the previous step.
    EXPECT_EQ(b->GetStatusBar()->GetStatusText(), "");
    EXPECT_EQ(v->model.topLine(), srcCentredTop(150, v->GetClientSize().y, v->metrics.lineHeight));
    const long top = v->model.topLine();
    // Text that is not digits, and empty text, leave the view where it was; all four dialogs were
    // still entered.
    goTo("abc");
    EXPECT_EQ(v->model.topLine(), top);
    goTo("");
    EXPECT_EQ(v->model.topLine(), top);
    EXPECT_EQ(answers.goTos, 4);
    // A file that cannot be read: a message, and the view keeps its file and its place.
    EXPECT_FALSE(v->openFile((dir.path / "missing.c").string()));
    EXPECT_EQ(answers.messages, 1);
    EXPECT_EQ(v->fileName(), source.string());
    EXPECT_EQ(v->model.topLine(), top);
    EXPECT_EQ(sourceLineCache().useCount(source.string()), 1);
    EXPECT_FALSE(b->loadFile((dir.path / "missing.c").string()));
    EXPECT_EQ(b->GetTitle().utf8_string(), "File: " + source.string());
    // Page Down at the end stays on the last page.
    v->goToLine(200, false);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_PAGEDOWN;
    v->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(v->model.topLine(), v->model.maxTop());
    key.m_keyCode = WXK_PAGEUP;
    v->GetEventHandler()->ProcessEvent(key);
    // Page Down stays at maxTop, and Page Up from there moves back exactly one page of rows.
    EXPECT_EQ(v->model.topLine(), v->model.maxTop() - v->model.rows());
    // The wheel scrolls by its lines per notch.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // One notch (rotation equals delta) times 3 lines per action. Positive rotation scrolls up, so
    // the top moves from before to before minus 3.
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    const long before = v->model.topLine();
    v->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(v->model.topLine(), before - 3);
}

// Lets the Go To Line dialog show, modal as the user meets it, and answers it from inside
// its own event loop with a text.
struct ShownGoToLine : wxModalDialogHook {
    std::string lineText;
    ShownGoToLine() { Register(); }
    ~ShownGoToLine() override { Unregister(); }
    // Returning wxID_NONE lets the dialog really show. CallAfter runs inside its modal loop,
    // filling the text and ending it with OK as a user would.
    int Enter(wxDialog *dialog) override
    {
        if (auto *g = dynamic_cast<GoToLineDialog *>(dialog))
            g->CallAfter([g, text = lineText] {
                g->lineText->ChangeValue(text);
                g->EndModal(wxID_OK);
            });
        return wxID_NONE;
    }
    void Exit(wxDialog *) override { }
};

// The thumb of a vertical bar: where GTK placed it (its first and last pixel rows in the
// bar) and where the screen shows it (the rows of the bar's middle column drawn darker than
// its trough; -1, -1 when none is).
struct Thumb {
    // All four stay -1 when nothing was found.
    int placedFrom = -1, placedTo = -1, drawnFrom = -1, drawnTo = -1;
};
Thumb thumbOf(wxScrollBar *bar)
{
    Thumb t;
    using SliderRange = void (*)(void *, int *, int *);
    // Looked up through dlsym once and kept in the static. When it is not found, the placed fields
    // stay -1.
    static auto sliderRange = reinterpret_cast<SliderRange>(dlsym(RTLD_DEFAULT, "gtk_range_get_slider_range"));
    if (sliderRange)
        sliderRange(bar->GetHandle(), &t.placedFrom, &t.placedTo);
    const wxRect r = bar->GetScreenRect();
    std::vector<unsigned char> rgb;
    // Grabs the one-pixel-wide middle column of the bar on screen. If the grab fails, only the
    // placed fields are filled.
    if (!xgrabScreen(r.x + r.width / 2, r.y, 1, r.height, rgb))
        return t;
    // Brightness of row y as the sum of its three bytes.
    auto light = [&rgb](int y) { return rgb[3 * y] + rgb[3 * y + 1] + rgb[3 * y + 2]; };
    int trough = 0;
    // The brightest row stands for the trough. Rows more than 120 darker than it count as drawn
    // thumb, and drawnFrom and drawnTo keep the first and last of them.
    for (int y = 0; y < r.height; y++)
        trough = std::max(trough, light(y));
    for (int y = 0; y < r.height; y++)
        if (light(y) < trough - 120) {
            if (t.drawnFrom < 0)
                t.drawnFrom = y;
            t.drawnTo = y;
        }
    return t;
}

// After every Go To Line the scroll bar's thumb stands where the view is, past the end of
// the file as well: the bar's position is the view's top line, and the screen shows the
// thumb where the bar placed it (it stayed where it was, right after the dialog).
TEST_F(SourceViewTest, GoToLineLeavesTheBarWhereTheViewIs)
{
    std::string more;
    // 1282 lines, enough that the thumb is small and its place differs clearly between steps.
    for (int i = 15; i <= 1282; i++)
        more += "int v" + std::to_string(i) + ";\n";
    openDatabase(more);
    FileBrowserFrame *b = browser(1);
    SourceTextCanvas *v = b->view;
    ASSERT_EQ(v->model.lineCount(), 1282u);
    ShownGoToLine answers;
    const long maxTop = v->model.maxTop();
    auto centred = [&](long line) { return srcCentredTop(line, v->GetClientSize().y, v->metrics.lineHeight); };
    const struct {
        const char *asked;
        long top;
    } steps[] = {{"99999", maxTop}, {"300", centred(300)}, {"300", centred(300)}, {"1282", maxTop},
                 {"1", 1}, {"99999", maxTop}, {"640", centred(640)}};
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string("Go To Line ") + step.asked);
        answers.lineText = step.asked;
        wxCommandEvent menu(wxEVT_MENU, FB_GOTO);
        b->GetEventHandler()->ProcessEvent(menu);
        // The dialog really shows, so events must settle before the view and bar are read.
        settle();
        EXPECT_EQ(v->model.topLine(), step.top);
        EXPECT_EQ(v->vScrollBar->GetThumbPosition(), v->model.topLine() - 1);
        Thumb t;
        const bool drawn = waitFor(
            [&] {
                t = thumbOf(v->vScrollBar);
                // Passes once GTK reports a non-empty slider and the darker rows span more than
                // one row, lying within 2 pixels of that slider at each end. The retry lets the
                // screen catch up with the bar.
                return t.placedTo > t.placedFrom && t.drawnFrom >= t.placedFrom - 2 && t.drawnTo <= t.placedTo + 2 &&
                       t.drawnTo > t.drawnFrom;
            },
            wintest::SCREEN_DEADLINE_MS);
        ASSERT_TRUE(drawn) << "placed " << t.placedFrom << ".." << t.placedTo << ", drawn " << t.drawnFrom << ".."
                           << t.drawnTo;
    }
}

// The popup's items as "id:label" with "(off)" for disabled ones, and the id to choose.
std::vector<std::string> popupItems;
int popupAnswer = wxID_NONE;
// Stands in for the real popup menu. It records every item except separators, then returns the
// preset answer as the chosen id.
int choosePopup(wxWindow *, wxMenu &menu, int, int)
{
    popupItems.clear();
    for (wxMenuItem *item : menu.GetMenuItems())
        if (!item->IsSeparator())
            popupItems.push_back(std::to_string(item->GetId()) + ":" + item->GetItemLabelText().utf8_string() +
                                 (item->IsEnabled() ? "" : "(off)"));
    return popupAnswer;
}

TEST_F(SourceViewTest, RightClickOnANameOpensTheEntityPopupAndViewSourceFile)
{
    openDatabase();
    FileBrowserFrame *b = browser(13);
    SourceTextCanvas *v = b->view;
    v->scrollToLine(1);
    // The static chooser is saved, replaced for one right click, and restored right after, so
    // later tests see the usual menu.
    auto *person = SourceTextCanvas::popupChooser;
    SourceTextCanvas::popupChooser = choosePopup;
    // Choosing View Source File opens a second browser on the declaration of the clicked name.
    popupAnswer = POPUP_VIEW_SOURCE;
    wxPoint p = tokenPoint(v, 13, 6);  // "helper"
    v->mouseRightDown(p.x, p.y);
    SourceTextCanvas::popupChooser = person;
    ASSERT_FALSE(popupItems.empty());
    EXPECT_NE(std::find(popupItems.begin(), popupItems.end(), "8000:View Source File"), popupItems.end());
    EXPECT_NE(std::find(popupItems.begin(), popupItems.end(), "8003:Doroz Evur for \"helper\""),
              popupItems.end());
    // Copy comes last in the entity popup.
    EXPECT_EQ(popupItems.back(), "3000:Copy");
    EXPECT_EQ(v->buildSelectionText(), "helper");  // the clicked name is the named range
    // The second browser may open after the click returns, so the test waits for it before looking
    // it up.
    wintest::waitFor([] { return viewWindows(ViewFamily::FileBrowser).count() == 2; });
    ASSERT_EQ(viewWindows(ViewFamily::FileBrowser).count(), 2);
    FileBrowserFrame *opened = fileBrowserAt(2);
    EXPECT_EQ(opened->view->model.namedLine, 3);
    EXPECT_EQ(opened->view->buildSelectionText(), "helper");
}

// A right click anywhere on the bar over the source (left of "File:", on it, on the file's
// name, past its end) opens the file popup: real pointer clicks through the X server, so
// the labels on the bar get them as they would from a person.
TEST_F(SourceViewTest, RightClickAnywhereOnTheFileBarOpensTheFilePopup)
{
    openDatabase();
    FileBrowserFrame *b = browser(1);
    SourceTextCanvas *v = b->view;
    // Raised and settled so the real pointer events reach this window's bar.
    b->Raise();
    settle();
    SourceTextPanel *bar = v->labelBar;
    const wxRect file = bar->fileLabel->GetScreenRect(), name = bar->nameLabel->GetScreenRect();
    const wxRect whole = bar->GetScreenRect();
    ASSERT_GT(name.width, 20);
    const int y = whole.y + whole.height / 2;
    struct Spot {
        const char *where;
        wxPoint at;
    } spots[] = {{"left of File:", {whole.x + 4, y}},
                 {"on File:", {file.x + file.width / 2, y}},
                 {"on the name", {name.x + 10, y}},
                 {"at the bar's end", {whole.GetRight() - 4, y}}};
    auto *person = SourceTextCanvas::popupChooser;
    static int shown;
    // popupChooser is assigned a plain function, so the lambda captures nothing and counts through
    // the static shown.
    SourceTextCanvas::popupChooser = [](wxWindow *view, wxMenu &menu, int x, int y) {
        shown++;
        return choosePopup(view, menu, x, y);
    };
    // wxID_NONE chooses nothing, so each popup closes without running an item.
    popupAnswer = wxID_NONE;
    wxUIActionSimulator pointer;
    for (const Spot &s : spots) {
        SCOPED_TRACE(s.where);
        shown = 0;
        popupItems.clear();
        pointer.MouseMove(s.at);
        settle();
        pointer.MouseDown(wxMOUSE_BTN_RIGHT);
        pointer.MouseUp(wxMOUSE_BTN_RIGHT);
        // Real pointer events travel through the X server and back, hence the long wait.
        EXPECT_TRUE(waitFor([] { return shown > 0; }, 20000));
        settle();
        // Exactly one popup per click, wherever on the bar the click lands.
        EXPECT_EQ(shown, 1);
        // The file popup: the file's views, its declaration first.
        ASSERT_FALSE(popupItems.empty());
        // The id is cut off at the colon, so only the first item's label is compared.
        EXPECT_EQ(popupItems.front().substr(popupItems.front().find(':')), ":View Declaration");
    }
    SourceTextCanvas::popupChooser = person;
}

TEST_F(SourceViewTest, AUserToolRunsWithoutAShellAndKeepsAPathWithBlanksWhole)
{
    makeFrame();
    // A folder name with a blank and a semicolon. "touch" makes "t.c.1" inside it only if the
    // expanded path reaches the command as one argument, with no shell splitting it.
    fs::path folder = dir.path / "a b; c";
    fs::create_directories(folder);
    source = folder / "t.c";
    guitest::writeFile(source, "int x;\n");
    frame->Settings()->WriteString("TOOL_MENU", "1", "Mark");
    frame->Settings()->WriteInt("POPUP_TOOL_MENU", "1", 1);
    frame->Settings()->WriteString("TOOL_COMMAND", "1", "touch");
    // $CurFile.$CurLine becomes the file's full path, a dot and the clicked line, which is 1 here.
    frame->Settings()->WriteString("TOOL_PARAMETER", "1", "$CurFile.$CurLine");
    FileBrowserFrame *b = browser(1);
    SourceTextCanvas *v = b->view;
    auto *person = SourceTextCanvas::popupChooser;
    SourceTextCanvas::popupChooser = choosePopup;
    // Chooses the first tool's item, listed as 3001 right after Copy's 3000.
    popupAnswer = POPUP_COPY + 1;
    wxPoint p = tokenPoint(v, 1, 0);
    v->mouseRightDown(p.x, p.y);
    SourceTextCanvas::popupChooser = person;
    EXPECT_NE(std::find(popupItems.begin(), popupItems.end(), "3001:Mark"), popupItems.end());
    fs::path made = folder / "t.c.1";
    // The tool runs on its own, so the test waits for the file to appear.
    EXPECT_TRUE(waitFor([&] { return fs::exists(made); }));
}

TEST_F(SourceViewTest, ScreenshotOfAFileBrowserOnARealSourceFile)
{
    makeFrame();
    // Opens one of the project's own source files, so real-sized code is on screen.
    source = fs::path(VLK_SOURCE_DIR) / "guicore" / "srctoken.cpp";
    FileBrowserFrame *b = browser(42, "tok_scan");
    b->view->goToLine(42, true);
    b->view->highlightName(42, "tok_scan");
    b->toolBar->findText->SetValue("acc");
    settle();
    wxRect r = b->GetScreenRect();
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(xgrabScreen(r.x, r.y, r.width, r.height, rgb));
    wxImage image(r.width, r.height);
    // The grabbed bytes are copied straight into the image as RGB rows of the frame's screen
    // rectangle.
    memcpy(image.GetData(), rgb.data(), rgb.size());
    image.SaveFile((shotDir() / "filebrowser.png").string(), wxBITMAP_TYPE_PNG);
    // More than twenty visible lines shows the real file was loaded and laid out.
    EXPECT_GT(b->view->model.visible().size(), 20u);
}

}  // namespace
