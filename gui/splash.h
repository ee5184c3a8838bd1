// splash.h - the splash window shown while the browser starts, and its timer, which hides
// it and shows the main frame once that frame is ready.
#ifndef VLK_GUI_SPLASH_H
#define VLK_GUI_SPLASH_H

#include <functional>
#include <string>

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class SplashFrame : public wxFrame {
public:
    SplashFrame();

private:
    void OnEvent(wxMouseEvent &event);
    void OnClose(wxCloseEvent &event);
};

class SplashPanel : public wxPanel {
public:
    SplashPanel(SplashFrame *frame, const wxFont &font);
    wxRect pictureRect, titleRect, versionRect;
    int paintCount = 0;  // paints so far, for tests that wait for the first one

private:
    wxBitmap picture;
    void OnPaint(wxPaintEvent &event);
    void OnEvent(wxMouseEvent &event);
};

class SplashTimer : public wxTimer {
public:
    // Builds and shows the splash window and starts a one-shot timer of period ms. The file
    // to open when it fires (empty for none) comes from the command line.
    SplashTimer(int period, const std::string &fileArgument);
    void Notify() override;

    int period;
    // Opens the file named at start-up in the main frame (the start-up sets it).
    std::function<void(const std::string &path)> openFile;
    wxWeakRef<SplashFrame> splashFrame;  // the main frame destroys it when it closes
    SplashPanel *splashPanel;
    wxFont splashFont;

private:
    std::string fileArgument;
};

// Hides the splash window once the main frame is ready.
void splashHideIfReady(wxWindow *splash);

#endif
