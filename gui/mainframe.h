// mainframe.h - the browser's main window: menu bar, the locator's place, the status panel;
// it owns the settings file, the preferences, the recent-files list and the session (what
// is open), and carries out the menu commands.
//
// Its state is its own: other windows read it through the shell (shell.h: shellSettings,
// shellPrefs, shellSession) and change it through the owned objects' calls, the hub
// (hub.h) or a menu command (ShellHost::RunCommand); only the main frame's own modules
// (mainframe.cpp, maincmds.cpp, mainopen.cpp), the start-up (app.cpp), the command server's
// side (cmdserver.cpp) and the library selection it opens (libseldlg.cpp) include
// this header. An id that names no menu command (maincmds.h) does nothing.
#ifndef VLK_GUI_MAINFRAME_H
#define VLK_GUI_MAINFRAME_H

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "guicore/entsource.h"
#include "guicore/hub.h"
#include "guicore/menuplan.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "guicore/shellset.h"

class IniFile;
class LocatorPanel;
class ProjectStatusPanel;
class UpdatedFilesFrame;
struct ProjectHooks;

class MainFrame : public wxFrame, public ShellHost {
public:
    MainFrame(wxWindow *parent, int x, int y, int width, int height, void *locatorExtra);
    ~MainFrame() override;

    // ShellHost: what the other windows reach through the shell.
    wxFrame *HostFrame() override { return this; }
    IniFile *Settings() override { return settings.get(); }
    BrowserPrefs &Prefs() override { return prefs; }
    Session &OpenSession() override { return session; }
    // Carries out a command as the menu does (disabled commands do nothing).
    void RunCommand(int id) override;
    void OpenProjectDatabase() override;

    // The parts of the window, for the start-up, the command server and tests.
    LocatorPanel *Locator() const { return locator; }
    ProjectStatusPanel *StatusPanel() const { return statusPanel; }
    wxWindow *LocatorArea() const { return locatorArea; }
    wxMenu *FileMenu() const { return fileMenu; }
    wxMenu *WindowsMenu() const { return windowsMenu; }
    const std::vector<std::string> &RecentList() const { return recent.list(); }
    const std::string &ServiceName() const { return serviceName; }
    // The splash window the frame destroys when it closes.
    void SetSplash(wxFrame *splash) { splashFrame = splash; }
    wxFrame *Splash() const { return splashFrame.get(); }
    // While set, the application's key hook repaints the frame on Tab.
    bool PendingRepaint() const { return pendingRepaint; }
    void SetPendingRepaint(bool on) override { pendingRepaint = on; }
    // A project opened with the check of changed files waits for its window to close before
    // its database opens.
    bool OpensDatabaseAfterCheck() const { return openDatabaseAfterCheck; }

    // State.
    bool ProjectOpen() const { return session.projectOpen(); }
    MenuState CurrentMenuState() const;

    void UpdateMenusAndStatus();
    // Offers View Html and View Text only for the report files present now: reports deleted
    // since they were generated are no longer offered when a menu opens.
    void RefreshReportItems();
    void RebuildWindowsMenu();
    void RestoreLocatorLayout();
    void SetStatusText(const wxString &text, int field = 0) override;
    wxString StatusText() const override;

    // Closes every view window and single tool frame; false when one refused to close.
    bool CloseAllViews();
    // Records a path (weakly canonical) as the newest recent file, rebuilds the File menu's
    // entries and writes the settings file; an empty path only rebuilds and writes.
    void AddRecentFile(const std::string &path);
    // A project or database named on the command line, by a recent entry or a drop: the
    // project of that name when its ".vdc" exists, else the database.
    void OpenFile(const std::string &path);
    // Opens a project file; with its sources changed since the analysis (and the check on),
    // the updated-files window shows them and opens the database when it closes.
    void OpenProject(const std::string &path);
    void OpenProjectDialog();
    // 0 when the file selector was cancelled, else 1.
    int NewProject(int openConfiguration);
    // The same for the file chosen (with ".vdc"): asks before it takes the name of an
    // existing file; the new project's file is written by its first Save.
    int NewProjectAt(const std::string &file, int openConfiguration);
    bool OpenDatabase(const std::string &path);
    // The one close of the database: the session forgets it, the locator empties (the
    // browsing services let its entities go) and the locator's place repaints.
    void CloseDatabase();
    // Empties the locator and closes the database in the browsing services.
    void ResetLocator();
    // Fills the locator from the database just opened.
    void FillLocator();
    void CloseProject();
    // Closes the project, the database and every view (the first step of every opening).
    void CloseWhatIsOpen();
    void ShowMainViews();
    void ShowUpdatedFiles();
    // The commands that open, close or replace what is open (maincmds.cpp's rows): each
    // asks first when something would be lost, then updates the menus.
    void OpenProjectCommand();
    void NewProjectCommand();
    void CloseProjectCommand();
    void OpenDatabaseCommand();
    void OpenExampleDatabase();
    // The index-th recent file (0 the newest); nothing when there is none.
    void OpenRecent(int index);
    void ShowProjectSummary();
    // The check of changed files that opening a project showed gives way (as its Analyze
    // button does): its window closes and the database is not opened after it.
    void CancelUpdatedFilesCheck();
    // Commits the settings file (settings.h's merge with the file on disk). The first
    // failure of the session is shown in the status line, or in a box when the frame is
    // closing; later ones go to standard error only. True when written.
    bool SaveSettings(bool closing = false) override;
    // Writes the settings file now. What this browser holds is not read anew: another
    // browser's changes would come back over values this one keeps in its windows.
    void ReloadSettings();
    ProjectHooks MakeProjectHooks();
    void SetSelectedLibraries(const int *numbers, int count);
    // Appends the source files recorded in the open database, each where FindSourceFile
    // finds it (as recorded when it finds none); 1 when one of them exists.
    int CollectDatabaseFiles(std::vector<std::string> &list);
    // The path itself when the file exists, else the first file of its name along the
    // session's search paths, else one the user picks (its folder then joins the search
    // list); 0 and found emptied when there is none.
    int LocateSourceFile(const std::string &path, std::string &found);
    void ShowAnalyzeFrame();
    // A Doroz Evur window over the database's files; with a text, a search for it as a
    // whole word with its case.
    void OpenGrep(const std::string &text);
    void ShowReportsFrame();
    // The Export Metrics window, raised when it is open.
    void ShowMetricsFrame();

    // External tools, documents and preferences (maincmds.cpp).
    // Starts a user tool (services.h, shellRunTool).
    bool RunExternalTool(const std::string &command, const std::vector<std::string> &arguments);
    // Shows a document with the browser program (one argument, however it is spelt), or with
    // xdg-open when no browser is set; kind names the browser in the reports ("HTML").
    void OpenInBrowser(const std::string &browser, const std::string &document, const char *kind);
    // View Html and View Text: the report shown when its file is there, else the user told
    // it is missing (and the item disabled).
    void ViewReport(bool html);
    void ShowSoftwarePrefs();
    void ShowBannerPrefs();
    void ShowSourcePrefs();
    void ShowConfigurations();
    // The manual, the example reports or the web site (the command's id) in the browser
    // program its kind is set for.
    void OpenHelpDocument(int command);
    // The locator's View submenu and Print To Text File.
    void ToggleLocatorColumn(LocColumn column);
    void RemoveLocatorFilter();
    void PrintEntityListToFile();
    // Writes the listed entities to path (Print To Text File once its file is chosen); a
    // failure is said in a message box that names the file and the system's reason.
    void SaveEntityListAs(const std::string &path);
    // View synchronisation. Clears the highlights of the locator and every view window.
    void ResetViewSelection();
    // Writes the entities the locator lists to a text file whole (Print To Text File); 1
    // written, 0 when the file could not be written (a file already there is left as it
    // was; *failure, when not null, names the file and the reason) or nothing is open.
    int WriteEntityListText(const std::string &path, std::string *failure = nullptr);

private:
    wxMenu *fileMenu, *searchMenu, *projectMenu, *windowsMenu, *optionsMenu, *helpMenu,
        *viewMenu, *reportMenu;
    wxMenuBar *menuBar;
    wxWeakRef<wxFrame> splashFrame;  // null once it is gone
    std::unique_ptr<IniFile> settings;
    BrowserPrefs prefs;
    RecentFiles recent;
    Session session;
    std::string serviceName;          // the command socket's name (chanService)
    LocatorPanel *locator = nullptr;  // the entity locator
    wxWindow *locatorArea = nullptr;  // the place the locator fills
    ProjectStatusPanel *statusPanel = nullptr;
    bool pendingRepaint = false;
    bool openDatabaseAfterCheck = false;  // the updated-files window opens the database
    std::string settingsError;            // the settings failure shown, empty while none was
    std::string settingsRefusal;          // why the settings file was not read at start-up
    HubLink onDatabaseClosed, onSelectionCleared, onWindowsChanged, onStateChanged;
    // A new project joins the recent files once its file is written; given up before, it
    // is closed and leaves nothing behind.
    HubLink onProjectChanged, onProjectDiscarded;
    std::string newProjectFile;  // the new project not yet written, empty when none
    void NewProjectSaved();
    void NewProjectDiscarded();

    void BuildMenus();
    void RebuildRecentMenu();
    void OnMenu(wxCommandEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnDropFiles(wxDropFilesEvent &event);
    void OnPaintLocatorArea(wxPaintEvent &event);
    // Asks the question of command before it replaces what is open; true to go on.
    bool ConfirmReplace(int command);
    // A new updated-files window that tells this frame when it closes.
    UpdatedFilesFrame *NewUpdatedFilesFrame();
    // Destroys the updated-files window without telling this frame anything.
    void DropUpdatedFilesFrame();
};

#endif
