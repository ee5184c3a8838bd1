// shell.cpp - the shell's globals, the main frame as a host, the busy state, the history
// counter and the measuring context (see shell.h).
#include "gui/shell.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include "browse/draw.h"
#include "browse/maini.h"
#include "guicore/session.h"
#include "guicore/shellset.h"

MainFrame *theMainFrame = nullptr;
MainFrame *theReadyMainFrame = nullptr;
ColourScheme *theColourScheme = nullptr;
int derivedClassesView = 0;
int baseClassesView = 0;
wxPrintData *thePrintData = nullptr;
CommandServer *theCommandServer = nullptr;
// Created once by measureInit; while it is null, texts measure as zero.
wxMemoryDC *measureDC = nullptr;

namespace {

// The one attached host; every shortcut below tests it for null.
ShellHost *shell_host = nullptr;
// One bit per ShellBusy flag: with Printing (16) and Opening (32) on, the word is 48; clearing
// Printing leaves 32.
unsigned shell_busy = 0;
CommandServerFactory shell_serverFactory = nullptr;
CommandServerEnd shell_serverEnd = nullptr;
wxBitmap *shell_measureBitmap = nullptr;

}  // namespace

void shellAttach(ShellHost *host) { shell_host = host; }

// Only the host still attached is cleared, so a frame destroyed after another has attached does
// not detach the newer one.
void shellDetach(ShellHost *host)
{
    if (shell_host == host)
        shell_host = nullptr;
}

ShellHost *shellHost() { return shell_host; }

wxFrame *shellFrame() { return shell_host ? shell_host->HostFrame() : nullptr; }

IniFile *shellSettings() { return shell_host ? shell_host->Settings() : nullptr; }

Session *shellSession() { return shell_host ? &shell_host->OpenSession() : nullptr; }

const BrowserPrefs &shellPrefs()
{
    // A static default set, so the returned reference stays valid when no host exists.
    static const BrowserPrefs defaults;
    return shell_host ? shell_host->Prefs() : defaults;
}

bool shellSaveSettings() { return shell_host ? shell_host->SaveSettings() : true; }

bool shellBusy(ShellBusy what) { return (shell_busy & static_cast<unsigned>(what)) != 0; }

void shellSetBusy(ShellBusy what, bool on)
{
    if (on)
        shell_busy |= static_cast<unsigned>(what);
    else
        shell_busy &= ~static_cast<unsigned>(what);
}

// A scope that finds the flag already set takes nothing and leaves it for its holder to clear, so
// a nested scope never ends the outer one's hold.
ShellBusyScope::ShellBusyScope(ShellBusy w) : what(w), taken(!shellBusy(w))
{
    if (taken)
        shellSetBusy(what, true);
}

ShellBusyScope::~ShellBusyScope()
{
    if (taken)
        shellSetBusy(what, false);
}

void setCommandServerFactory(CommandServerFactory factory, CommandServerEnd end)
{
    shell_serverFactory = factory;
    shell_serverEnd = end;
}

// The pointer is cleared only on release; without an end callback the server is not told, but
// release still forgets it.
void endCommandServer(bool release)
{
    if (theCommandServer && shell_serverEnd)
        shell_serverEnd(theCommandServer, release);
    if (release)
        theCommandServer = nullptr;
}

CommandServer *createCommandServer(const std::string &service)
{
    return shell_serverFactory ? shell_serverFactory(service) : nullptr;
}

int nextHistoryEntry() { return mainiHistoryCount(); }

void measureInit()
{
    if (measureDC)
        return;
    // Calls after the first return at once, so the default 10-point font is set only on the first.
    shell_measureBitmap = new wxBitmap(1, 1);
    measureDC = new wxMemoryDC(*shell_measureBitmap);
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
    // While printing, extents scale by the margins' offset: a 40 x 12 extent with factor 1.5 gives
    // 60 x 18, and the int conversion cuts off any fraction.
    double factor = 1.0;
    if (shellBusy(ShellBusy::Printing) && shell_host)
        factor = shell_host->Prefs().pageMargins().offset;
    if (width)
        *width = (int)(w * factor);
    if (height)
        *height = (int)(h * factor);
}
