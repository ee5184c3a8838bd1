// app.h - the browser's application object: the whole start-up (core services, splash
// window, main frame, measuring, print set-up, command server hook) and the key hook.
#ifndef VLK_GUI_APP_H
#define VLK_GUI_APP_H

#include <string>

#include <wx/app.h>
#include <wx/timer.h>

class SplashTimer;

class BrowserApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

    int usableHeight = 0;
    SplashTimer *splashTimer = nullptr;
    wxTimer *selfTestTimer = nullptr;

private:
    void OnCharHook(wxKeyEvent &event);
};

// The core services the windows use, started once: the browsing services, the measuring
// context, the default print set-up and the openers of the views (shellInstallViews).
// Called by OnInit (and by tests that build windows without the application object).
void shellStartServices();
// Installs the opener of every kind of view (views.h): the one place that knows which
// window family opens which view.
void shellInstallViews();

// The key hook's decision for one key: a Tab while the main frame asks for a repaint
// repaints it. Returns true when the key is swallowed (only while the hook is already
// running, ShellBusy::KeyHook); otherwise the key goes on to its window.
bool shellKeyHook(int keyCode);

// Test options (debug options "gui:quicksplash", "gui:selftest"): a short splash, and a
// report of the main frame's state on standard output after which the browser closes its
// main frame as the close box does.
void shellBindTestOptions();
std::string shellStateReport();

#endif
