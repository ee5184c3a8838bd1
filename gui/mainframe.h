// mainframe.h - the browser's main window: menu bar, the locator's place, the status panel;
// it owns the settings file, the colour scheme, the recent-files list and the lists of open
// view windows, and carries out the menu commands.
//
// Commands whose windows are not part of this build (menuCommandBuilt) stay disabled; the
// windows that come later register in the lists and the single-window globals (shell.h)
// and the main frame closes them through those.
#ifndef VLK_GUI_MAINFRAME_H
#define VLK_GUI_MAINFRAME_H

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include "gui/menuplan.h"
#include "gui/shellset.h"
#include "gui/winlist.h"

class IniFile;
class LocatorPanel;
class Project;
class ProjectStatusPanel;
class SourceLineCache;
class UpdatedFilesFrame;
struct ProjectHooks;

// What the status panel's lights read of the open project.
struct ProjectState {
    int databaseUpToDate = 0;
    int reportsUpToDate = 0;
    size_t modifiedFiles = 0;
};

class MainFrame : public wxFrame {
public:
    MainFrame(wxWindow *parent, int x, int y, int width, int height, void *locatorExtra);
    ~MainFrame() override;

    wxMenu *fileMenu, *searchMenu, *projectMenu, *windowsMenu, *optionsMenu, *helpMenu,
        *viewMenu, *reportMenu;
    wxMenuBar *menuBar;
    wxWeakRef<wxFrame> splashFrame;  // null once it is gone
    IniFile *settings = nullptr;
    // Folders searched for source files by name: the project's search list while a project
    // is open, else databaseSearchPaths; null when nothing is open.
    std::vector<std::string> *searchPaths = nullptr;
    std::vector<std::string> databaseSearchPaths;
    int sourceFontSize = 12;
    std::string htmlBrowser, textBrowser, pdfBrowser, sourceEditor;
    std::string footerBanner, headerBanner;
    int useFooterBanner = 0, useHeaderBanner = 0;
    PageMargins pageMargins;
    std::string textReportPath, htmlReportPath;
    std::string serviceName = "4242";
    int showMainViewsOnOpen = 0;
    std::vector<std::string> recentFiles;  // oldest first
    wxFrame *sourcePrefsFrame = nullptr;
    Project *project = nullptr;                 // owned
    UpdatedFilesFrame *updatedFrame = nullptr;  // the updated-files window, if any
    int openDatabaseAfterCheck = 0;             // that window opens the database
    LocatorPanel *locator = nullptr;            // the entity locator, when built
    wxWindow *locatorArea = nullptr;            // the place the locator fills
    ProjectStatusPanel *statusPanel = nullptr;
    int pendingRepaint = 0;
    DrawingWindowList drawingWindows;
    FileBrowserList fileBrowsers;
    GrepWindowList grepWindows;
    ClassBrowserList classBrowsers;
    SourceLineCache *lineCache = nullptr;  // created by the source views' module
    int tabSpace = 2;                      // "SOURCEFILE" "tabspace"
    std::string databasePath;
    time_t databaseTime = -1;
    LocatorLayout locatorLayout;
    int sortColumn = -2;
    int databaseOpen = 0;
    long loadedEntities = 0;
    std::string locatorTitle;  // "C Database: name" while one is open
    std::vector<int> selectedLibraries;

    // State.
    bool ProjectOpen() const { return project != nullptr; }
    ProjectState CurrentProjectState() const;
    MenuState CurrentMenuState() const;

    void UpdateMenusAndStatus();
    void RebuildWindowsMenu();
    void RestoreLocatorLayout();
    void SetStatusText(const wxString &text, int field = 0) override;
    wxString StatusText() const;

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
    bool OpenDatabase(const std::string &path);
    void OpenProjectDatabase();
    // Empties the locator and closes the database in the browsing services.
    void ResetLocator();
    // Fills the locator from the database just opened.
    void FillLocator();
    void CloseProject();
    // Closes the project, the database and every view (the first step of every opening).
    void CloseWhatIsOpen();
    void ShowMainViews();
    void ShowUpdatedFiles();
    // Commits the settings file (settings.h's merge with the file on disk). The first
    // failure of the session is shown in the status line, or in a box when the frame is
    // closing; later ones go to standard error only. True when written.
    bool SaveSettings(bool closing = false);
    std::string settingsError;  // the failure shown, empty while none was
    // Writes the settings file now. What this browser holds is not read anew: another
    // browser's changes would come back over values this one keeps in its windows.
    void ReloadSettings();
    ProjectHooks MakeProjectHooks();
    void SetSelectedLibraries(const int *numbers, int count);
    // Appends the source files recorded in the open database, each where FindSourceFile
    // finds it (as recorded when it finds none); 1 when one of them exists.
    int CollectDatabaseFiles(std::vector<std::string> &list);
    // Where a recorded source is, without asking: project control's rule (placeSourceFind)
    // from the open database's and project's folders, then along searchPaths (a relative
    // search folder starts at the project's folder). "" when nowhere.
    std::string FindSourceFile(const std::string &path) const;
    // FindSourceFile, else one the user picks (its folder then joins the open project's
    // search list, which is saved, or searchPaths); 0 and found emptied when there is none.
    int LocateSourceFile(const std::string &path, std::string &found);
    void ShowAnalyzeFrame();
    // A Doroz Evur window over the database's files; with a text, a search for it as a
    // whole word with its case (grepwin.cpp).
    void OpenHyperGrep(const std::string &text);
    void ShowReportsFrame();

    // Carries out a command as the menu does (disabled commands do nothing).
    void RunCommand(int id);

    // External tools, documents and preferences (mainprefs.cpp).
    // Starts a user tool: the command's words and the arguments, without a shell; the status
    // text names it, a program that cannot be found or started is reported. True when started.
    bool RunExternalTool(const std::string &command, const std::vector<std::string> &arguments);
    // Shows a document with the browser program (one argument, however it is spelt), or with
    // xdg-open when no browser is set; kind names the browser in the reports ("HTML").
    void OpenInBrowser(const std::string &browser, const std::string &document, const char *kind);
    void ShowSoftwarePrefs();
    void ShowBannerPrefs();
    void ShowSourcePrefs();
    void ShowConfigurations();
    // Re-applies the source settings to the colour scheme and every open source view.
    void RefreshSourceViews();
    // The preferences, document and configuration commands; false for any other id.
    bool RunPrefsCommand(int id);
    // View synchronisation. Clears the highlights of the locator and every view window.
    void ResetViewSelection();
    // Records the entity of the locator's selected row (its declared-in entity with first,
    // its file with second) and makes the synced drawings and File Browsers follow it;
    // an entity that cannot be recorded drops the locator's selection.
    void SelectEntityAndSync(bool first, bool second);
    // The synced drawings and File Browsers follow history entry entry (already recorded);
    // 1 when a synced drawing or File Browser was found.
    int FollowEntity(int entry);
    // The same after clearing every highlight (the class browser's selections).
    int RefreshGraphViewsForEntity(int entry);
    // Synced File Browsers show the declaration of entry, or file at line with name on it.
    void SyncSourceViewsToEntity(int entry);
    void SyncSourceViewsToLocation(const std::string &file, const std::string &name, long line);
    // Writes the entities the locator lists to a text file (Print To Text File); 1 written,
    // 0 when the file could not be written or nothing is open.
    int WriteEntityListText(const std::string &path);

private:
    void BuildMenus();
    void RebuildRecentMenu();
    void OnMenu(wxCommandEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnDropFiles(wxDropFilesEvent &event);
    void OnPaintLocatorArea(wxPaintEvent &event);
    // The File, Project and Help menu commands that open, close or replace what is open.
    void RunOpenCommand(int id);
    // Asks the question of command before it replaces what is open; true to go on.
    bool ConfirmReplace(int command);
};

#endif
