// wintest.h - helpers the window test programs share: waiting for a state with a generous
// deadline, letting queued events run, closing every window between tests, and saving a
// window's picture as it reached the screen.
#ifndef VLK_TESTS_GUI_WINTEST_H
#define VLK_TESTS_GUI_WINTEST_H

#include "xgrab.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wintest {

// Runs the event loop for ms milliseconds at most, so paints, timers and deferred calls
// happen; the building block of the waits below, never a wait of its own.
inline void runLoopFor(int ms)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { loop.Exit(); });
    timer.StartOnce(ms);
    loop.Run();
}

// The generous deadline of every wait: on a busy machine a wait grows longer, and only a
// state that never comes makes a test fail.
constexpr int WAIT_DEADLINE_MS = 120000;

// The deadline of a wait for what the X server, the toolkit or a window manager does with a
// request already made (a paint, a raise, the focus, a box mapped): on an idle machine it
// shows within milliseconds, so a fault that never brings it fails its test in seconds,
// while a loaded machine keeps a margin of a hundredfold. A wait for work of the program's
// own (a run, a search, a child process) keeps WAIT_DEADLINE_MS.
constexpr int SCREEN_DEADLINE_MS = 10000;

// Runs the event loop until done() holds or the deadline has passed; whether done() holds.
// A window test waits this way for the state it checks next, never for a fixed time.
inline bool waitFor(const std::function<bool()> &done, int deadlineMs = WAIT_DEADLINE_MS)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        runLoopFor(5);
    }
    return true;
}

// The X server has handled every request so far and its answers (maps, exposures, sizes)
// are in the queue: one round trip through GDK, looked up at run time as fileprinter.h does.
inline void syncDisplay()
{
    using Display = void *;
    static auto get = reinterpret_cast<Display (*)()>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static auto sync = reinterpret_cast<void (*)(Display)>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (get && sync && get())
        sync(get());
}

// Nothing queued any more: no toolkit event, no deferred call, no window waiting for its
// deletion.
inline bool idle()
{
    return !wxTheApp->HasPendingEvents() && wxPendingDelete.IsEmpty() &&
           !(wxEventLoopBase::GetActive() && wxEventLoopBase::GetActive()->Pending());
}

// Lets everything already set going happen: the X server's answers, deferred calls
// (CallAfter), closes and deletions, idle handlers; returns once nothing is queued twice in
// a row after a round trip to the X server. Used after an action whose effects the test
// reads; a state that comes later still (a paint, a child process) is waited for with waitFor.
inline void settle()
{
    int quiet = 0;
    waitFor([&] {
        syncDisplay();
        runLoopFor(1);
        quiet = idle() ? quiet + 1 : 0;
        return quiet >= 2;
    });
}

// Closes every top-level window (forced) and waits until all are deleted, so nothing of one
// test (a deferred call, a window waiting for its deletion) reaches the next.
inline bool closeAllWindows()
{
    std::vector<wxWindow *> open;
    for (auto n = wxTopLevelWindows.GetFirst(); n; n = n->GetNext())
        open.push_back(n->GetData());
    for (wxWindow *w : open)
        // A close may have deleted others, or destroyed them with their deletion pending.
        if (wxTopLevelWindows.Find(w) && !wxPendingDelete.Member(w))
            w->Close(true);
    bool gone = waitFor([] { return wxTopLevelWindows.IsEmpty() && idle(); });
    settle();
    return gone;
}

// Saves the screen under the window as build/gui-shots/<name>.png. The screen is read through
// Xlib: GTK's own screen context kept returning its first picture. A window just shown or
// raised reaches the top of the screen a little later on a busy X server: the picture waits
// for its top-level window to be the topmost one shown (a few seconds at most: a popup or a
// tip may stay above it), then for its paint, and is taken once two reads a fifth of a
// second apart agree (GTK animates a button's change of state).
inline void grab(wxWindow *window, const std::string &name)
{
    const wxRect outer = wxGetTopLevelParent(window)->GetScreenRect();
    waitFor(
        [&outer] {
            syncDisplay();
            int x = 0, y = 0, w = 0, h = 0;
            return !xgrabTopWindow(x, y, w, h) || wxRect(x, y, w, h) == outer;
        },
        5000);
    settle();
    wxRect r = window->GetScreenRect();
    r.Intersect(wxRect(0, 0, 1280, 1024));
    std::vector<unsigned char> rgb, before;
    if (r.width <= 0 || r.height <= 0 || !xgrabScreen(r.x, r.y, r.width, r.height, rgb)) return;
    for (int tries = 0; tries < 15 && rgb != before; tries++) {
        before.swap(rgb);
        runLoopFor(200);
        if (!xgrabScreen(r.x, r.y, r.width, r.height, rgb))
            return;
    }
    wxImage image(r.width, r.height);
    memcpy(image.GetData(), rgb.data(), rgb.size());
    std::filesystem::path dir = std::filesystem::path(VLK_BUILD_DIR) / "gui-shots";
    std::filesystem::create_directories(dir);
    image.SaveFile((dir / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
}

// A selected row of a painted list as the screen shows it, window grabbed as name: band is
// the row's highlight in the window's coordinates. The text is light on the dark highlight;
// a name drawn whole lies inside its highlight, so that its first and last pixel rows hold
// none of it (an underscore on the highlight's last row meets the white below and reads as
// a blank).
struct SelectedRow {
    bool shot = false;
    int textPixels = 0;        // light pixels inside the highlight
    int textOnEdges = 0;       // of those, on its first and last row
    int highlightCorners = 0;  // the highlight's colour near the four corners (4 when the band is where it is said)
};
inline SelectedRow grabSelectedRow(wxWindow *window, const wxRect &band, const wxColour &highlight,
                                   const std::string &name)
{
    SelectedRow s;
    grab(window, name);
    wxImage shot;
    const std::string path = (std::filesystem::path(VLK_BUILD_DIR) / "gui-shots" / (name + ".png")).string();
    if (!shot.LoadFile(path, wxBITMAP_TYPE_PNG) || band.height < 3 || band.width < 8 ||
        !wxRect(0, 0, shot.GetWidth(), shot.GetHeight()).Contains(band))
        return s;
    s.shot = true;
    auto near = [](int a, int b) { return a - b < 24 && b - a < 24; };
    for (int y : {band.GetTop(), band.GetBottom()})
        for (int x : {band.GetLeft() + 2, band.GetRight() - 2})
            s.highlightCorners += near(shot.GetRed(x, y), highlight.Red()) &&
                                  near(shot.GetGreen(x, y), highlight.Green()) && near(shot.GetBlue(x, y), highlight.Blue());
    for (int y = band.GetTop(); y <= band.GetBottom(); y++)
        for (int x = band.GetLeft(); x <= band.GetRight(); x++) {
            const bool light = shot.GetRed(x, y) > 150 && shot.GetGreen(x, y) > 150 && shot.GetBlue(x, y) > 150;
            s.textPixels += light;
            s.textOnEdges += light && (y == band.GetTop() || y == band.GetBottom());
        }
    return s;
}

// The message box on the screen (one let through by DialogAnswers) answered with a wxID_
// code as if its button were pressed; false when none is shown.
inline wxDialog *&shownMessageBox()
{
    static wxDialog *shown = nullptr;
    return shown;
}
inline bool answerShownMessageBox(int id)
{
    using Response = void (*)(void *, int);
    static auto respond = reinterpret_cast<Response>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    wxDialog *box = shownMessageBox();
    if (!box || !respond || !box->GetHandle())
        return false;
    // GTK's response codes for the buttons of a message box.
    const int code = id == wxID_YES ? -8 : id == wxID_NO   ? -9
                                       : id == wxID_CANCEL ? -6
                                                           : -5;
    respond(box->GetHandle(), code);
    return true;
}

// Answers every modal dialog without showing it, recording "title|message": questions
// (Yes/No boxes) with `answer`, everything else with OK. onEnter sees each dialog first;
// with letThrough the dialogs are recorded and then shown for real (a message box to be
// answered with answerShownMessageBox).
struct DialogAnswers : wxModalDialogHook {
    std::vector<std::string> asked;
    int answer = wxID_YES;
    bool letThrough = false;
    std::function<void(wxDialog *)> onEnter;
    DialogAnswers() { Register(); }
    ~DialogAnswers() override { Unregister(); }
    int Enter(wxDialog *dialog) override
    {
        if (onEnter)
            onEnter(dialog);
        std::string message;
        long style = dialog->GetWindowStyle();
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            message = box->GetMessage().utf8_string();
            style = box->GetMessageDialogStyle();
        }
        asked.push_back(dialog->GetTitle().utf8_string() + "|" + message);
        if (letThrough) {
            shownMessageBox() = dialog;
            return wxID_NONE;
        }
        return (style & wxYES_NO) ? answer : wxID_OK;
    }
    void Exit(wxDialog *dialog) override
    {
        if (shownMessageBox() == dialog)
            shownMessageBox() = nullptr;
    }
};

}  // namespace wintest

#endif
