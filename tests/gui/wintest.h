// wintest.h - helpers the window test programs share: letting events run for a while, and
// saving a window's picture as it reached the screen.
#ifndef VLK_TESTS_GUI_WINTEST_H
#define VLK_TESTS_GUI_WINTEST_H

#include "xgrab.h"

#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace wintest {

// Runs the event loop for ms milliseconds, so paints, timers and deferred calls happen.
inline void pump(int ms)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent &) { loop.Exit(); });
    timer.StartOnce(ms);
    loop.Run();
}

// Lets events run until cond holds or about ms milliseconds have passed; whether it holds.
// For what a window does after the handler that asked for it (CallAfter), which comes late
// on a busy machine.
template <class Cond>
bool waitFor(Cond cond, int ms = 10000)
{
    for (int waited = 0; !cond() && waited < ms; waited += 100)
        pump(100);
    return cond();
}

// Saves the screen under the window as build/gui-shots/<name>.png. The screen is read through
// Xlib: GTK's own screen context kept returning its first picture.
inline void grab(wxWindow *window, const std::string &name)
{
    wxRect r = window->GetScreenRect();
    r.Intersect(wxRect(0, 0, 1280, 1024));
    std::vector<unsigned char> rgb;
    if (r.width <= 0 || r.height <= 0 || !xgrabScreen(r.x, r.y, r.width, r.height, rgb)) return;
    wxImage image(r.width, r.height);
    memcpy(image.GetData(), rgb.data(), rgb.size());
    std::filesystem::path dir = std::filesystem::path(VLK_BUILD_DIR) / "gui-shots";
    std::filesystem::create_directories(dir);
    image.SaveFile((dir / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
}

// Answers every modal dialog without showing it, recording "title|message": questions
// (Yes/No boxes) with `answer`, everything else with OK.
struct DialogAnswers : wxModalDialogHook {
    std::vector<std::string> asked;
    int answer = wxID_YES;
    DialogAnswers() { Register(); }
    ~DialogAnswers() override { Unregister(); }
    int Enter(wxDialog *dialog) override
    {
        std::string message;
        long style = dialog->GetWindowStyle();
        if (auto *box = dynamic_cast<wxMessageDialog *>(dialog)) {
            message = box->GetMessage().utf8_string();
            style = box->GetMessageDialogStyle();
        }
        asked.push_back(dialog->GetTitle().utf8_string() + "|" + message);
        return (style & wxYES_NO) ? answer : wxID_OK;
    }
    void Exit(wxDialog *) override { }
};

}  // namespace wintest

#endif
