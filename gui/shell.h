// shell.h - the browser's shell as every window sees it: its globals, what the main frame
// holds (reached through ShellHost), the busy state, the entity history counter and the
// text measuring of the diagram layouts. Defined in shell.cpp, which calls no window.
//
// theMainFrame is set inside the main frame's constructor, theReadyMainFrame only once the
// constructor has returned (start-up code tests that one); the single tool windows are in
// the tool registry (views.h). Windows other than the main frame's own modules reach the
// main frame only through shellHost() and the shell's services (services.h): they read its
// settings, preferences and session there and never include mainframe.h.
#ifndef VLK_GUI_SHELL_H
#define VLK_GUI_SHELL_H

#include <string>

class BrowserPrefs;
class ColourScheme;
class CommandServer;
class IniFile;
class MainFrame;
class Session;
class wxFont;
class wxFrame;
class wxMemoryDC;
class wxPrintData;
class wxString;

extern MainFrame *theMainFrame;
extern MainFrame *theReadyMainFrame;
extern ColourScheme *theColourScheme;
extern int derivedClassesView;  // view numbers found at each database open, 0 none
extern int baseClassesView;
extern wxPrintData *thePrintData;  // the default print set-up: Letter paper

// ---- The main frame as the other windows see it ----

// What the main frame offers the other windows: the state it owns and the two operations
// that are not menu commands. The main frame attaches itself in its constructor and
// detaches in its destructor; shellHost() is null without one.
class ShellHost {
public:
    virtual ~ShellHost() = default;
    virtual wxFrame *HostFrame() = 0;
    // The settings file; null once the frame has begun to close.
    virtual IniFile *Settings() = 0;
    virtual BrowserPrefs &Prefs() = 0;
    virtual Session &OpenSession() = 0;
    // Commits the settings file; a failure is shown once in the status line, and in a box
    // when closing (MainFrame::SaveSettings). True when written.
    virtual bool SaveSettings(bool closing = false) = 0;
    // Carries out a menu command as the menu does (disabled commands do nothing).
    virtual void RunCommand(int id) = 0;
    // Opens the open project's database and fills the locator (after an analysis).
    virtual void OpenProjectDatabase() = 0;
    // While set, the application's key hook repaints the main frame on Tab.
    virtual void SetPendingRepaint(bool on) = 0;
    // The text the status line shows now.
    virtual wxString StatusText() const = 0;
};
void shellAttach(ShellHost *host);
void shellDetach(ShellHost *host);
ShellHost *shellHost();
// Shortcuts through the host: the frame (a parent for dialogs), the settings file and the
// session, each null without a main frame; the preferences, defaults without one.
wxFrame *shellFrame();
IniFile *shellSettings();
Session *shellSession();
const BrowserPrefs &shellPrefs();
// Commits the settings file through the main frame; true without one.
bool shellSaveSettings();

// ---- Busy state ----

// What the browser is busy with, one flag each, all in one word: a flag marks an activity
// that must not start again (or be started from elsewhere) while it runs, or a mode the
// measuring follows. Runs of the core have their own guard (RunGuard, runguard.h).
enum class ShellBusy : unsigned {
    LocatorMouse = 2,    // the locator's mouse handler runs
    KeyHook = 4,         // the application's key hook runs
    StartupOpening = 8,  // from the start (the splash) until the file named at start-up
                         // has opened
    Printing = 16,       // a printout, bitmap or clipboard copy draws: texts are measured
                         // with the print box factor
    Opening = 32         // a project or database opens: the editor's commands wait for it
                         // ("busy"), they are not refused
};
bool shellBusy(ShellBusy what);
void shellSetBusy(ShellBusy what, bool on);
// Takes a flag for its life when it is free; held() tells whether this scope took it.
class ShellBusyScope {
public:
    explicit ShellBusyScope(ShellBusy what);
    ~ShellBusyScope();
    ShellBusyScope(const ShellBusyScope &) = delete;
    ShellBusyScope &operator=(const ShellBusyScope &) = delete;
    bool held() const { return taken; }

private:
    ShellBusy what;
    bool taken;
};

// ---- Command server hook ----

// The command channel's module installs a factory before start-up; without one no server
// is created. endCommandServer(false) gives the socket up at once (the main frame is
// closing, so a browser started meanwhile can take it over); endCommandServer(true)
// deletes the server (the program ends).
extern CommandServer *theCommandServer;
typedef CommandServer *(*CommandServerFactory)(const std::string &service);
typedef void (*CommandServerEnd)(CommandServer *server, bool release);
void setCommandServerFactory(CommandServerFactory factory, CommandServerEnd end);
CommandServer *createCommandServer(const std::string &service);
void endCommandServer(bool release);

// ---- Entity history and measuring ----

// The entity history: every call into the browsing services that appends an entry is
// followed by exactly one nextHistoryEntry, which gives that entry's number. The core
// counts the entries, so a call that appended nothing never shifts later numbers.
int nextHistoryEntry();

// The measuring context of the diagram layouts: one persistent memory device context on a
// 1 x 1 bitmap. Canvases set its font before they ask for a layout.
extern wxMemoryDC *measureDC;
void measureInit();
void measureSetFont(const wxFont &font);
// Text extent in measureDC's font, scaled by the print box factor while printing.
void measureTextCallback(const char *text, int *width, int *height);

#endif
