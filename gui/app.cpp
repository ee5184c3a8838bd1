// app.cpp - the browser's globals, start-up and key hook.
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
#include "gui/mainframe.h"
#include "gui/runguard.h"
#include "gui/shell.h"
#include "gui/splash.h"
#include "gui/startup.h"
#include "gui/wxhelp.h"
#include "runtime/debug.h"

MainFrame *theMainFrame = nullptr;
MainFrame *theReadyMainFrame = nullptr;
ColourScheme *theColourScheme = nullptr;
int thePopupEntry = 0;
int derivedClassesView = 0;
int baseClassesView = 0;
int printingInProgress = 0;
int ddePokeBusy = 0;
int locatorMouseBusy = 0;
int startupFileOpening = 0;
wxFrame *theProjectConfigFrame = nullptr;
wxFrame *theAnalyzeFrame = nullptr;
wxFrame *theReportsFrame = nullptr;
wxFrame *theMetricsFrame = nullptr;
wxPrintData *thePrintData = nullptr;
int declarationDrawingCount = 0, textDrawingCount = 0, treeDrawingCount = 0;
CommandServer *theCommandServer = nullptr;
wxMemoryDC *measureDC = nullptr;

namespace {

CommandServerFactory app_serverFactory = nullptr;
CommandServerEnd app_serverEnd = nullptr;
wxBitmap *app_measureBitmap = nullptr;
int app_quickSplash = 0;
int app_selfTest = 0;

}  // namespace

void setCommandServerFactory(CommandServerFactory factory, CommandServerEnd end)
{
    app_serverFactory = factory;
    app_serverEnd = end;
}

void endCommandServer(bool release)
{
    if (theCommandServer && app_serverEnd)
        app_serverEnd(theCommandServer, release);
    if (release)
        theCommandServer = nullptr;
}

CommandServer *createCommandServer(const std::string &service)
{
    return app_serverFactory ? app_serverFactory(service) : nullptr;
}

int nextHistoryEntry() { return mainiHistoryCount(); }

void measureInit()
{
    if (measureDC)
        return;
    app_measureBitmap = new wxBitmap(1, 1);
    measureDC = new wxMemoryDC(*app_measureBitmap);
    measureDC->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
}

void measureSetFont(const wxFont &font)
{
    measureInit();
    measureDC->SetFont(font);
    // The layouts' screen distances follow the size of the font they measure with.
    drawSetFontSize(static_cast<float>(font.GetFractionalPointSize()), static_cast<float>(measureDC->GetCharHeight()));
}

void measureTextCallback(const char *text, int *width, int *height)
{
    wxCoord w = 0, h = 0;
    if (measureDC)
        measureDC->GetTextExtent(wxString::FromUTF8(text ? text : ""), &w, &h);
    double factor = 1.0;
    if (printingInProgress && theMainFrame)
        factor = theMainFrame->pageMargins.offset;
    if (width)
        *width = (int)(w * factor);
    if (height)
        *height = (int)(h * factor);
}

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
    r += std::string("splash ") +
         (f->splashFrame && f->splashFrame->IsShown() ? "shown" : "hidden") + "\n";
    r += "title " + f->GetTitle().utf8_string() + "\n";
    r += "status " + f->StatusText().utf8_string() + "\n";
    r += "database " + f->locatorTitle + "\n";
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
    keyHookBusy = 0;
    shellBindTestOptions();
    shellStartServices();
    int w;
    GetUsableScreenSize(&w, &usableHeight);
    // A "-build" left here was the last argument: ignored, never taken for a file name.
    std::string file;
    if (argc > 1 && argv[1] != "-build")
        file = argv[1].utf8_string();
    splashTimer = new SplashTimer(startupSplashPeriod(app_quickSplash != 0), file);
    SetTopWindow(splashTimer->splashFrame.get());

    MainFrame *frame = new MainFrame(nullptr, 0, 0, 350, usableHeight / 2, nullptr);
    theReadyMainFrame = frame;
    if (frame->locatorLayout.lheight != 0)
        frame->RestoreLocatorLayout();
    frame->SendSizeEvent();
    frame->splashFrame = splashTimer->splashFrame.get();
    wxYieldIfNeeded();
    declarationDrawingCount = textDrawingCount = treeDrawingCount = 0;
    if (theReadyMainFrame)
        theCommandServer = createCommandServer(theReadyMainFrame->serviceName);

    Bind(wxEVT_CHAR_HOOK, &BrowserApp::OnCharHook, this);
    if (app_selfTest) {
        // The test report comes once the splash has gone and the frame has settled.
        selfTestTimer = new wxTimer();
        wxTimer *report = selfTestTimer;
        report->Bind(wxEVT_TIMER, [report](wxTimerEvent &) {
            if (!theReadyMainFrame || !theReadyMainFrame->IsShown() || RunGuard::active() ||
                startupFileOpening)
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

bool shellKeyHook(int keyCode, int &busy)
{
    if (!theReadyMainFrame)
        return false;
    if (busy)
        return true;
    busy = 1;
    if (keyCode == WXK_TAB && theReadyMainFrame->pendingRepaint) {
        theReadyMainFrame->pendingRepaint = 0;
        theReadyMainFrame->Refresh(true);
    }
    busy = 0;
    return false;
}

void BrowserApp::OnCharHook(wxKeyEvent &event)
{
    if (!shellKeyHook(event.GetKeyCode(), keyHookBusy))
        event.Skip();
}
