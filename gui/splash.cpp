// splash.cpp - the splash window and its timer.
#include "gui/splash.h"

#include <unistd.h>

#include <wx/dcbuffer.h>

#include "gui/pictures.h"
#include "gui/shell.h"
#include "guicore/startup.h"
#include "gui/wxhelp.h"

namespace {
const int splash_width = 300;
const int splash_height = 400;
}  // namespace

void splashHideIfReady(wxWindow *splash)
{
    if (theReadyMainFrame && splash)
        splash->Hide();
}

SplashFrame::SplashFrame()
    : wxFrame(nullptr, wxID_ANY, VLK_PRODUCT_TITLE, wxPoint(300, 300), wxDefaultSize,
              wxSTAY_ON_TOP | wxRESIZE_BORDER | wxFRAME_NO_TASKBAR, "frame")
{
    for (auto t : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MOTION, wxEVT_ENTER_WINDOW})
        Bind(t, &SplashFrame::OnEvent, this);
    Bind(wxEVT_CLOSE_WINDOW, &SplashFrame::OnClose, this);
}

void SplashFrame::OnEvent(wxMouseEvent &) { splashHideIfReady(this); }

void SplashFrame::OnClose(wxCloseEvent &) { Destroy(); }

SplashPanel::SplashPanel(SplashFrame *frame, const wxFont &font)
    : wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(splash_width, splash_height), 0, "panel"),
      picture(vlk_logo_xpm)
{
    SetFont(font);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxSize title = GetTextExtent(VLK_PRODUCT_TITLE);
    wxSize version = GetTextExtent("Version: " VLK_PRODUCT_VERSION);
    int h = version.y;
    pictureRect = wxRect(centredX(splash_width, picture.GetWidth()), 25, picture.GetWidth(),
                         picture.GetHeight());
    titleRect = wxRect(centredX(splash_width, title.x), 185, title.x, title.y);
    versionRect = wxRect(centredX(splash_width, version.x), 2 * h + 210, version.x, version.y);
    Bind(wxEVT_PAINT, &SplashPanel::OnPaint, this);
    for (auto t : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MOTION, wxEVT_ENTER_WINDOW})
        Bind(t, &SplashPanel::OnEvent, this);
}

void SplashPanel::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    paintCount++;
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxColour(0, 0, 0x84));
    dc.DrawBitmap(picture, pictureRect.x, pictureRect.y, true);
    dc.DrawText(VLK_PRODUCT_TITLE, titleRect.x, titleRect.y);
    dc.DrawText("Version: " VLK_PRODUCT_VERSION, versionRect.x, versionRect.y);
}

void SplashPanel::OnEvent(wxMouseEvent &) { splashHideIfReady(GetParent()); }

SplashTimer::SplashTimer(int ms, const std::string &file)
    : period(ms), splashFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
      fileArgument(file)
{
    // A file named on the command line is opening from now on: the editor's commands that
    // come before it is open are asked to wait ("busy"), not answered for no database.
    shellSetBusy(ShellBusy::StartupOpening, !fileArgument.empty());
    splashFrame = new SplashFrame();
    splashPanel = new SplashPanel(splashFrame, splashFont);
    splashFrame->SetSize(splash_width, splash_height);
    CenterOnScreen(splashFrame);
    splashFrame->Show();
    wxYieldIfNeeded();
    StartOnce(period);
}

void SplashTimer::Notify()
{
    if (!theReadyMainFrame) {
        Start(1000, wxTIMER_CONTINUOUS);
        return;
    }
    Stop();
    // Every yield may run a close of the main frame, which destroys the splash window too:
    // both are looked up again after each one.
    wxYieldIfNeeded();
    if (splashFrame)
        splashFrame->Hide();
    if (!theReadyMainFrame)
        return;
    // The frame shows before the file opens, and the yields between may run anything that
    // waits for a shown frame: they see the opening still to come.
    shellSetBusy(ShellBusy::StartupOpening, !fileArgument.empty());
    if (wxFrame *frame = shellFrame())
        frame->Show();
    if (!fileArgument.empty()) {
        wxYieldIfNeeded();
        // A relative name is taken relative to the working directory of this moment.
        std::string cwd;
        if (char *here = getcwd(nullptr, 0)) {
            cwd = here;
            free(here);
        }
        if (theReadyMainFrame && openFile)
            openFile(startupFilePath(fileArgument, cwd));
        shellSetBusy(ShellBusy::StartupOpening, false);
    }
    wxYieldIfNeeded();
}
