// app.cpp - the browser's start-up and key hook.
#include "gui/app.h"

#include <cstdio>

#include <wx/clipbrd.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include "browse/draw.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "browse/mainwx.h"
#include "gui/classbrowser.h"
#include "gui/cmdserver.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "gui/grepwin.h"
#include "gui/mainframe.h"
#include "gui/projcfg.h"
#include "guicore/runguard.h"
#include "gui/shell.h"
#include "gui/splash.h"
#include "guicore/startup.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"
#include "runtime/debug.h"

namespace {

int app_quickSplash = 0;
int app_selfTest = 0;

}  // namespace

void shellStartServices()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    mainwxInit();
    mainInit();
    measureInit();
    drawSetMeasure(measureTextCallback);
    thePrintData = new wxPrintData();
    thePrintData->SetPaperId(wxPAPER_LETTER);
    shellInstallViews();
}

void shellInstallViews()
{
    using Kind = ViewRequest::Kind;
    viewsInstallOpener(Kind::Drawing, [](const ViewRequest &r) -> wxFrame * {
        return ShowDrawingWindow(r.newWindow, r.view, r.entry);
    });
    viewsInstallOpener(Kind::FileBrowser, [](const ViewRequest &r) -> wxFrame * {
        return openFileBrowserAt(r.file, r.line, r.text);
    });
    viewsInstallOpener(Kind::ClassBrowser, [](const ViewRequest &r) -> wxFrame * {
        return browseClassWindow(r.entry);
    });
    viewsInstallOpener(Kind::ParentClass, [](const ViewRequest &r) -> wxFrame * {
        return browseParentClassWindow(r.entry);
    });
    viewsInstallOpener(Kind::FindClass, [](const ViewRequest &r) -> wxFrame * {
        return OpenClassBrowser(r.tab, r.entry);
    });
    viewsInstallOpener(Kind::Grep, [](const ViewRequest &r) -> wxFrame * {
        return openGrepWindowFor(r.text);
    });
    viewsInstallOpener(Kind::GrepFile, [](const ViewRequest &r) -> wxFrame * {
        return openGrepWindowForFile(r.file, r.text);
    });
    viewsInstallOpener(Kind::Tool, [](const ViewRequest &r) -> wxFrame * {
        MainFrame *main = theMainFrame;
        if (!main)
            return nullptr;
        switch (r.toolKind) {
        case ToolWindow::ProjectConfig:
            ShowProjectConfigFrame();
            break;
        case ToolWindow::Analyze:
        case ToolWindow::Reports:
        case ToolWindow::Metrics:
            // A run window is not a run, but none opens over one, as from the menu.
            if (RunGuard::active()) {
                main->SetStatusText(RUNGUARD_REFUSED);
                return nullptr;
            }
            if (r.toolKind == ToolWindow::Analyze)
                main->ShowAnalyzeFrame();
            else if (r.toolKind == ToolWindow::Reports)
                main->ShowReportsFrame();
            else
                main->ShowMetricsFrame();
            break;
        case ToolWindow::SourcePrefs:
            main->ShowSourcePrefs();
            break;
        case ToolWindow::UpdatedFiles:
            main->ShowUpdatedFiles();
            break;
        }
        return toolWindow(r.toolKind);
    });
}

void shellBindTestOptions()
{
    debugFlag("gui", "quicksplash", DEBUG_TYPE_BOOL, &app_quickSplash);
    debugFlag("gui", "selftest", DEBUG_TYPE_BOOL, &app_selfTest);
}

std::string shellStateReport()
{
    std::string r;
    MainFrame *f = theReadyMainFrame;
    if (!f)
        return "frame none\n";
    wxRect rect = f->GetScreenRect();
    r += "frame " + std::to_string(rect.x) + " " + std::to_string(rect.y) + " " +
         std::to_string(rect.width) + " " + std::to_string(rect.height) +
         (f->IsShown() ? " shown" : " hidden") + "\n";
    r += std::string("splash ") + (f->Splash() && f->Splash()->IsShown() ? "shown" : "hidden") + "\n";
    r += "title " + f->GetTitle().utf8_string() + "\n";
    r += "status " + f->StatusText().utf8_string() + "\n";
    r += "database " + f->OpenSession().title() + "\n";
    wxMenuBar *bar = f->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); m++) {
        r += "menu " + bar->GetMenuLabel(m).utf8_string() + "\n";
        for (wxMenuItem *item : bar->GetMenu(m)->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            r += "item " + std::to_string(item->GetId()) + " " +
                 (item->IsEnabled() ? "on " : "off ") + item->GetItemLabel().utf8_string() + "\n";
        }
    }
    return r;
}

bool BrowserApp::OnInit()
{
    shellSetBusy(ShellBusy::KeyHook, false);
    shellBindTestOptions();
    shellStartServices();
    EnsurePngHandler();
    int w;
    GetUsableScreenSize(&w, &usableHeight);
    // The one file the command line names ("-build" never gets here: main ends it).
    std::string file;
    if (argc > 1)
        file = argv[1].utf8_string();
    splashTimer = new SplashTimer(startupSplashPeriod(app_quickSplash != 0), file);
    splashTimer->openFile = [](const std::string &path) {
        if (theReadyMainFrame)
            theReadyMainFrame->OpenFile(path);
    };
    SetTopWindow(splashTimer->splashFrame.get());

    MainFrame *frame = new MainFrame(nullptr, 0, 0, 350, usableHeight / 2, nullptr);
    theReadyMainFrame = frame;
    if (frame->Prefs().locatorLayout().lheight != 0)
        frame->RestoreLocatorLayout();
    frame->SendSizeEvent();
    frame->SetSplash(splashTimer->splashFrame.get());
    // The channel serves before anything yields: the splash timer opens a file named on the
    // command line, and on a slow start it fires in the yield below; a box that opening
    // shows must not keep the editor's requests unanswered (they are told "busy" or the
    // box's reason) nor let the client take the browser for absent.
    theCommandServer = createCommandServer(frame->ServiceName());
    // A second browser starts from the same saved place as the first and opens beside that
    // place: where the first opened. The first one's window, moved since, is not known here:
    // its place is saved only as it closes.
    if (cmdserverOtherServes()) {
        const wxRect at = frame->GetRect();
        PlaceWindow(frame, secondMainFrameRect(WxScreenInfo(frame), {at.x, at.y, at.width, at.height}));
    }
    wxYieldIfNeeded();

    Bind(wxEVT_CHAR_HOOK, &BrowserApp::OnCharHook, this);
    if (app_selfTest) {
        // The test report comes once the splash has gone and the frame has settled.
        selfTestTimer = new wxTimer();
        wxTimer *report = selfTestTimer;
        report->Bind(wxEVT_TIMER, [report](wxTimerEvent &) {
            if (!theReadyMainFrame || !theReadyMainFrame->IsShown() || RunGuard::active() ||
                shellBusy(ShellBusy::StartupOpening))
                return;
            report->Stop();
            fputs(shellStateReport().c_str(), stdout);
            fflush(stdout);
            theReadyMainFrame->Close(false);
        });
        report->Start(100);
    }
    return true;
}

int BrowserApp::OnExit()
{
    // Text copied to the clipboard stays there after the browser has gone.
    wxTheClipboard->Flush();
    endCommandServer(true);
    delete splashTimer;
    splashTimer = nullptr;
    delete selfTestTimer;
    selfTestTimer = nullptr;
    return wxApp::OnExit();
}

bool shellKeyHook(int keyCode)
{
    if (!theReadyMainFrame)
        return false;
    ShellBusyScope hook(ShellBusy::KeyHook);
    if (!hook.held())
        return true;
    if (keyCode == WXK_TAB && theReadyMainFrame->PendingRepaint()) {
        theReadyMainFrame->SetPendingRepaint(false);
        theReadyMainFrame->Refresh(true);
    }
    return false;
}

void BrowserApp::OnCharHook(wxKeyEvent &event)
{
    if (!shellKeyHook(event.GetKeyCode()))
        event.Skip();
}
