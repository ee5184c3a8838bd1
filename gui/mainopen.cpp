// mainopen.cpp - the main frame opens, replaces and closes projects and databases: the
// File, Project and Help menu commands, the command line, the recent list and dropped
// files; finding source files and the database's file list.
#include "gui/mainframe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "browse/classbr.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "guicore/dirhelp.h"
#include "guicore/inifile.h"
#include "gui/locpanel.h"
#include "guicore/openplan.h"
#include "gui/projcfg.h"
#include "guicore/project.h"
#include "guicore/runguard.h"
#include "gui/services.h"
#include "gui/shell.h"
#include "gui/statuspanel.h"
#include "guicore/statustext.h"
#include "gui/updframe.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"
#include "project/cpars.h"
#include "runtime/mem.h"

namespace fs = std::filesystem;

namespace {

bool open_fileExists(const std::string &path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void open_message(wxWindow *parent, const char *text, const char *caption)
{
    wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxICON_EXCLAMATION,
                 parent);
}

#ifdef VLK_TEST_HOOKS
// A test holds an opening after the core has opened the database, as a large database
// holds it, for as long as the file that $VLK_TEST_HOLD_OPENING names exists (two minutes
// at most), letting window events and the command channel run meanwhile.
void open_testHold()
{
    const char *hold = std::getenv("VLK_TEST_HOLD_OPENING");
    if (!hold || !*hold)
        return;
    const wxLongLong end = wxGetLocalTimeMillis() + 120000;
    while (access(hold, F_OK) == 0 && wxGetLocalTimeMillis() < end) {
        wxYieldIfNeeded();
        wxMilliSleep(20);
    }
}
#else
void open_testHold()
{
}
#endif

}  // namespace

ProjectHooks MainFrame::MakeProjectHooks()
{
    ProjectHooks h;
    h.message = [this](const std::string &text, const std::string &caption) {
        wxMessageBox(wxString::FromUTF8(text.c_str()), wxString::FromUTF8(caption.c_str()), wxOK,
                     this);
    };
    h.status = [this](const std::string &text) { SetStatusText(wxString::FromUTF8(text.c_str())); };
    h.busy = [](bool on) {
        if (on)
            wxBeginBusyCursor();
        else
            wxEndBusyCursor();
    };
    h.databaseLight = [this](int upToDate) {
        statusPanel->databaseLight->SetPicture(upToDate ? PICTURE_BULB_LIT : PICTURE_BULB_QUESTION);
    };
    h.reportsLight = [this](int upToDate) {
        statusPanel->reportLight->SetPicture(upToDate ? PICTURE_PAGE_LINES : PICTURE_PAGE_QUESTION);
    };
    h.databaseTime = session.databaseTimeSlot();
    if (settings)
        settings->ReadString("LAST_COMPILER", "compiler", h.lastCompiler);
    return h;
}

bool MainFrame::ConfirmReplace(int command)
{
    // Edits of the project's configuration are settled first; that question, once answered,
    // stands for the general one.
    bool asked = false;
    if (ProjectOpen() && !SettleProjectConfigEdits(this, ConfigEditsBefore::ProjectClose, &asked))
        return false;
    if (asked)
        return true;
    OpenQuestion q = openQuestion(command, ProjectOpen(), session.databaseOpen());
    if (!q.ask)
        return true;
    return wxMessageBox(q.message, q.caption, wxOK | wxCANCEL | wxICON_QUESTION, this) == wxOK;
}

void MainFrame::CloseDatabase()
{
    // The session tells the hub; this frame's locator resets and its place repaints.
    session.closeDatabase();
}

void MainFrame::CloseProject()
{
    if (!session.projectOpen())
        return;
    // The window that checks this project goes with it, without opening anything; so does
    // its configuration (its edits were settled before), which a run guard held by the
    // opening of another project would otherwise keep showing over that project.
    openDatabaseAfterCheck = false;
    DropUpdatedFilesFrame();
    if (wxFrame *config = toolWindow(ToolWindow::ProjectConfig))
        config->Close(true);
    session.closeProject();
    CloseDatabase();
    session.setDatabaseTime(-1);
    statusPanel->ShowLights(false);
}

void MainFrame::CloseWhatIsOpen()
{
    bool wasOpen = ProjectOpen() || session.databaseOpen();
    if (ProjectOpen())
        CloseProject();
    if (!wasOpen)
        return;
    if (session.databaseOpen())
        CloseDatabase();
    session.forgetDatabase();
    locatorArea->Refresh();
    CloseAllViews();
    UpdateMenusAndStatus();
    RebuildWindowsMenu();
}

void MainFrame::OpenFile(const std::string &path)
{
    // Opening yields to the toolkit: the guard keeps the frame from being closed under it.
    RunGuard run;
    if (!run.acquired()) {
        SetStatusText(RUNGUARD_REFUSED);
        return;
    }
    // Until it is done the editor's commands are answered "busy".
    ShellBusyScope opening(ShellBusy::Opening);
    wxWeakRef<MainFrame> self(this);
    wxBusyCursor wait;
    CloseWhatIsOpen();
    std::string projectName = openProjectName(path);
    std::string databaseName = openDatabaseName(path);
    if (open_fileExists(projectName)) {
        OpenProject(projectName);
        if (self && prefs.showMainViewsOnOpen())
            ShowMainViews();
    } else if (open_fileExists(databaseName)) {
        SetStatusText("Loading Database...");
        wxYieldIfNeeded();
        if (!self)
            return;
        bool opened = OpenDatabase(databaseName);
        if (!self)
            return;
        if (opened)
            AddRecentFile(databaseName);
        if (opened && prefs.showMainViewsOnOpen())
            ShowMainViews();
        SetStatusText(session.databaseOpen() ? STATUS_RIGHT_CLICK : "");
    } else {
        open_message(this, "Unable to Find Given File\n or File is not a Valid database or Project File",
                     "File Not found");
    }
}

void MainFrame::OpenProjectDialog()
{
    wxFileDialog dialog(this, "Open Project", "", "", "*.vdc", wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::string path = dialog.GetPath().utf8_string();
    if (!open_fileExists(path)) {
        open_message(this, "File Not found", "Unable to Open File");
        return;
    }
    OpenProject(path);
}

void MainFrame::OpenProject(const std::string &path)
{
    if (path.empty())
        return;
    std::string file = openProjectName(path);
    if (!open_fileExists(file)) {
        open_message(this, "File Not found", "Unable to Open Project File");
        return;
    }
    if (ProjectOpen())
        CloseProject();
    // The opening yields; the guard (held already when OpenFile called) keeps the frame.
    RunGuard run;
    wxWeakRef<MainFrame> self(this);
    std::unique_ptr<Project> loaded = Project::Load(file, MakeProjectHooks());
    if (!self)
        return;
    if (!loaded) {
        // The message has been shown; nothing stays open.
        cparsProjectClose();
        UpdateMenusAndStatus();
        SetStatusText("");
        return;
    }
    session.setProject(std::move(loaded), file);
    AddRecentFile(file);
    UpdateMenusAndStatus();
    session.project()->CheckModifiedFiles(0);
    session.project()->CheckReports();

    int verify = 1;
    settings->ReadInt("ONPROJECTOPEN", "verify_files", verify);
    if (verify) {
        openDatabaseAfterCheck = true;
        SetStatusText("Checking for Modified Files....");
        wxYieldIfNeeded();
        if (!self || !session.project())
            return;
        UpdatedFilesFrame *check = NewUpdatedFilesFrame();
        wxWeakRef<UpdatedFilesFrame> checkRef(check);
        check->Check();
        if (!self || !checkRef)
            return;
        if (session.project() && !session.project()->modifiedFiles.empty()) {
            ::CenterOnScreen(check);
            SetStatusText("");
            wxYieldIfNeeded();
            if (!self || !checkRef)
                return;
            check->Show();
            check->Raise();
            return;  // the window opens the database when it closes
        }
        openDatabaseAfterCheck = false;
        check->Close(true);  // never shown: lets the other windows go at once
    }
    OpenProjectDatabase();
}

// The database file's name without ".vdb".
static std::string open_databaseName(const std::string &file)
{
    std::string leaf = fs::path(file).filename().string();
    size_t vdb = leaf.find(".vdb");
    if (vdb != std::string::npos)
        leaf.erase(vdb, 4);
    return leaf;
}

// The locator's title line of a database file: "C Database: name".
static std::string open_title(const std::string &file)
{
    return std::string(mainLanguageName(mainGetLanguage())) + " Database: " + open_databaseName(file);
}

void MainFrame::OpenProjectDatabase()
{
    if (!session.project())
        return;
    RunGuard run;
    ShellBusyScope opening(ShellBusy::Opening);
    wxWeakRef<MainFrame> self(this);
    SetStatusText("Loading Database...");
    wxYieldIfNeeded();
    if (!self || !session.project())
        return;
    wxBusyCursor wait;
    CloseDatabase();
    std::string file = session.project()->DatabasePath();
    if (!open_fileExists(file)) {
        std::string found = session.findAlongSearchPaths(fs::path(file).filename().string());
        if (!found.empty())
            file = found;
    }
    bool exists = open_fileExists(file);
    const char *error = nullptr;
    bool opened = exists && OpentheDatabase(file.c_str(), &error);
    CloseAllViews();
    // The core's open of a large database takes long: the windows repaint and the editor's
    // commands are answered (busy) before the lists are read.
    open_testHold();
    wxYieldIfNeeded();
    if (!self || !session.project())
        return;
    if (opened) {
        mainiClassListLoad();
        derivedClassesView = mainiViewFind("Derived Classes");
        baseClassesView = mainiViewFind("Base Classes");
        mainiLocatorFilesLoad();  // the locator's file choices
        // The locator loads the kind groups and the entities itself (FillLocator), once.
        if (!locator) {
            mainiLocatorKindsLoad();
            const std::vector<int> &libraries = session.selectedLibraries();
            session.setLoadedEntities(mainiAllEntitiesLoad(libraries.data(), (int)libraries.size()));
        }
        session.databaseOpened(open_title(file));
        FillLocator();
        time_t t = -1;
        fileModTime(file, t);
        session.setDatabaseTime(t);
        session.project()->CheckModifiedFiles(0);
        session.project()->CheckReports();
    }
    // Without its database the header still names the project, and says why nothing is
    // listed (the language is the database's, unknown here).
    if (!opened && locator) {
        locator->SetTitle("Database: " + open_databaseName(file) + (exists ? " (not readable)" : " (not built yet)"));
        locator->SetProjectName(session.project()->name);
    }
    locatorArea->Refresh();
    UpdateMenusAndStatus();
    RebuildWindowsMenu();
    // The reason comes after the menu update, which would otherwise replace it.
    if (opened) {
        SetStatusText(statusMenuText(true, session.loadedEntities()));
    } else if (!exists) {
        SetStatusText("Database has been moved OR has not yet been built");
    } else if (!error) {
        SetStatusText("The database file given in Project Options is not a readable database");
    } else {
        SetStatusText("");
        open_message(this, error, "Unable to Open database");
    }
}

bool MainFrame::OpenDatabase(const std::string &path)
{
    ShellBusyScope opening(ShellBusy::Opening);
    wxWeakRef<MainFrame> self(this);
    CloseWhatIsOpen();
    wxYieldIfNeeded();
    if (!self)
        return false;  // closed meanwhile: nothing of this frame may be touched
    session.useDatabaseFolders();
    const char *error = nullptr;
    if (!OpentheDatabase(path.c_str(), &error)) {
        session.forgetDatabase();
        CloseDatabase();
        UpdateMenusAndStatus();
        open_message(this, error ? error : "Unable to Open Given Database File",
                     "Database Not Opened");
        return false;
    }
    // As in OpenProjectDatabase: the windows and the editor's commands are served before
    // the lists are read.
    open_testHold();
    wxYieldIfNeeded();
    if (!self)
        return false;
    mainiClassListLoad();
    derivedClassesView = mainiViewFind("Derived Classes");
    baseClassesView = mainiViewFind("Base Classes");
    session.setReportPaths("", "");
    fs::path p(path);
    std::string dir = p.parent_path().string();
    session.addDatabaseFolder(dir.empty() ? "." : dir);
    if (const char *lib = mainiGetLibrarySrcDir())
        session.addDatabaseFolder(lib);
    session.setOpenedFile(path);
    time_t t = -1;
    fileModTime(path, t);
    session.setDatabaseTime(t);
    mainiLocatorFilesLoad();  // the locator's file choices
    // The locator loads the kind groups and the entities itself (FillLocator), once.
    if (!locator) {
        mainiLocatorKindsLoad();
        const std::vector<int> &libraries = session.selectedLibraries();
        session.setLoadedEntities(mainiAllEntitiesLoad(libraries.data(), (int)libraries.size()));
    }
    session.databaseOpened(open_title(path));
    FillLocator();
    locatorArea->Refresh();
    UpdateMenusAndStatus();
    RebuildWindowsMenu();
    return true;
}

int MainFrame::NewProject(int openConfiguration)
{
    wxFileDialog dialog(this, "New Project", "", "", "*.vdc", wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return 0;
    return NewProjectAt(openProjectName(dialog.GetPath().utf8_string()), openConfiguration);
}

int MainFrame::NewProjectAt(const std::string &file, int openConfiguration)
{
    if (open_fileExists(file) &&
        wxMessageBox("That Project File Already Exists\nOver-write and delete the old Project?",
                     "Project Already Exists", wxYES_NO | wxICON_EXCLAMATION, this) != wxYES)
        return 1;
    CloseWhatIsOpen();
    // The new project's relative paths start at its own folder, wherever the browser runs.
    // Its file is written by its first Save: a project cancelled before leaves none (and an
    // old file of that name stays as it was until then).
    session.setProject(Project::Create(placeFolderOf(file), file, MakeProjectHooks()), file);
    newProjectFile = file;
    if (openConfiguration)
        ShowProjectConfigFrame();
    return 1;
}

void MainFrame::NewProjectSaved()
{
    const Project *project = session.project();
    if (newProjectFile.empty() || !project || project->projectFile != newProjectFile || !project->written)
        return;
    AddRecentFile(newProjectFile);
    newProjectFile.clear();
}

void MainFrame::NewProjectDiscarded()
{
    const Project *project = session.project();
    if (!project || project->written || project->projectFile != newProjectFile)
        return;
    newProjectFile.clear();
    CloseWhatIsOpen();
}

int MainFrame::LocateSourceFile(const std::string &path, std::string &found)
{
    return shellLocateSource(path, found);
}

int MainFrame::CollectDatabaseFiles(std::vector<std::string> &files)
{
    return session.collectDatabaseFiles(files);
}

void MainFrame::ShowMainViews()
{
    if (!session.databaseOpen() || !locator)
        return;
    // The locator lists "main" (in the first group that has it: the first group lists the
    // files); without one it lists everything again and nothing opens.
    const int row = locator->SelectByName("main", nullptr, 0, 0);
    if (row < 0) {
        locator->SearchFor(locator->Model().searchMode() == LOC_SEARCH_REGEX ? ".*" : "*");
        return;
    }
    LocatorModel &model = locator->Model();
    int sw = 0, sh = 0;
    GetUsableScreenSize(&sw, &sh);
    // A view of the first "main" by its label, recorded anew for every window as the
    // locator's popup does; 0 when the entity has no such view enabled.
    auto viewOf = [&](const char *label, int *entry) {
        std::vector<ViewItem> views;
        *entry = model.recordEntityViews(row, LOC_ENTITY, views);
        if (*entry <= 0)
            return 0;
        for (const ViewItem &v : views)
            if (v.enabled && v.text == label)
                return v.view;
        return 0;
    };
    auto place = [](wxFrame *window, const OpenRect &r) {
        if (!window)
            return;
        window->SetSize(r.x, r.y, r.width, r.height);
        if (auto *listed = dynamic_cast<ListedWindow *>(window))
            listed->listSetSynced(true);
    };
    MainViewsLayout layout = openMainViewsLayout(sw, sh, false);
    int entry = 0;
    if (int view = viewOf("View Invocation", &entry))
        place(openView(ViewRequest::drawing(view, entry)), layout.invocation);
    bool declaration = false;
    if (layout.declarationRoom)
        if (int view = viewOf("View Function Declaration", &entry)) {
            wxFrame *drawing = openView(ViewRequest::drawing(view, entry));
            place(drawing, layout.declaration);
            declaration = drawing != nullptr;
        }
    if (entry <= 0)
        return;
    layout = openMainViewsLayout(sw, sh, declaration);
    char *file = nullptr;
    long line = mainiHistoryFileLine(entry, &file);
    std::string path = file ? file : "";
    memFree(file, "ShowMainViews");
    const char *name = mainiHistoryShortName(entry);
    std::string found;
    if (!path.empty() && shellLocateSource(path, found))
        place(openView(ViewRequest::fileBrowser(found, line, name ? name : "")), layout.fileBrowser);
    SetSize(layout.mainFrame.x, layout.mainFrame.y, layout.mainFrame.width, layout.mainFrame.height);
    locator->Grid()->Refresh();
}

void MainFrame::DropUpdatedFilesFrame()
{
    if (auto *check = toolWindowOf<UpdatedFilesFrame>(ToolWindow::UpdatedFiles))
        check->Drop();
}

UpdatedFilesFrame *MainFrame::NewUpdatedFilesFrame()
{
    UpdatedFilesFrame *check = new UpdatedFilesFrame(this);
    // However it is closed, a project that waited for this check gets its database.
    check->onClosed = [this] {
        if (openDatabaseAfterCheck) {
            openDatabaseAfterCheck = false;
            CallAfter(&MainFrame::OpenProjectDatabase);
        }
    };
    check->onAnalyze = [this] {
        openDatabaseAfterCheck = false;
        CallAfter(&MainFrame::ShowAnalyzeFrame);
    };
    return check;
}

void MainFrame::CancelUpdatedFilesCheck()
{
    wxFrame *check = toolWindow(ToolWindow::UpdatedFiles);
    if (!check)
        return;
    openDatabaseAfterCheck = false;
    check->Close(false);
}

void MainFrame::ShowUpdatedFiles()
{
    if (!session.project())
        return;
    if (wxFrame *open = toolWindow(ToolWindow::UpdatedFiles)) {
        open->Raise();
        return;
    }
    wxWeakRef<MainFrame> self(this);
    UpdatedFilesFrame *check = NewUpdatedFilesFrame();
    wxWeakRef<UpdatedFilesFrame> checkRef(check);
    ::CenterOnScreen(check);
    check->Show();
    wxYieldIfNeeded();
    if (self && checkRef)
        check->Check();
}

void MainFrame::OpenProjectCommand()
{
    wxWeakRef<MainFrame> self(this);
    if (!ConfirmReplace(CMD_OPEN_PROJECT))
        return;
    CloseWhatIsOpen();
    OpenProjectDialog();
    if (!self)
        return;
    RebuildWindowsMenu();
    UpdateMenusAndStatus();
}

void MainFrame::NewProjectCommand()
{
    wxWeakRef<MainFrame> self(this);
    if (!ConfirmReplace(CMD_NEW_PROJECT))
        return;
    NewProject(1);
    if (!self)
        return;
    RebuildWindowsMenu();
    UpdateMenusAndStatus();
}

void MainFrame::CloseProjectCommand()
{
    if (!ConfirmReplace(CMD_CLOSE_PROJECT))
        return;
    CloseWhatIsOpen();
    RebuildWindowsMenu();
    UpdateMenusAndStatus();
}

void MainFrame::ShowProjectSummary()
{
    ProjectSummaryDialog summary(this);
    summary.ShowModal();
}

void MainFrame::OpenDatabaseCommand()
{
    wxWeakRef<MainFrame> self(this);
    if (!ConfirmReplace(CMD_OPEN_DATABASE))
        return;
    wxPoint at = GetPosition() + wxPoint(25, 25);
    wxFileDialog dialog(this, "Choose a DataBase to open", "", "", "*.vdb",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, at);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::string path = dialog.GetPath().utf8_string();
    RunGuard run;
    if (!run.acquired())
        return;
    wxBusyCursor wait;
    SetStatusText("Loading Database...");
    wxYieldIfNeeded();
    if (!self)
        return;
    bool opened = OpenDatabase(path);
    if (!self)
        return;
    if (opened)
        AddRecentFile(path);
    SetStatusText(session.databaseOpen() ? STATUS_RIGHT_CLICK : "");
}

void MainFrame::OpenExampleDatabase()
{
    if (!ConfirmReplace(CMD_EXAMPLE_DATABASE))
        return;
    char *sample = mainiGetSamplePath(OPEN_SAMPLE_PROJECT, OPEN_SAMPLE_FILE, OPEN_SAMPLE_PROGRAM);
    std::string path = sample ? sample : "";
    memFree(sample, "OpenExampleDatabase");
    OpenFile(path);
}

void MainFrame::OpenRecent(int index)
{
    wxWeakRef<MainFrame> self(this);
    if (index < 0 || (size_t)index >= recent.list().size() || !ConfirmReplace(CMD_RECENT_FIRST + index))
        return;
    std::string path = recent.list()[(size_t)index];  // a copy: opening rewrites the list
    OpenFile(path);
    if (!self)
        return;
    UpdateMenusAndStatus();
    RebuildWindowsMenu();
    SetStatusText(session.databaseOpen() ? STATUS_RIGHT_CLICK : "");
}

void MainFrame::OnDropFiles(wxDropFilesEvent &event)
{
    Show();
    if (event.GetNumberOfFiles() < 1)
        return;
    if (event.GetNumberOfFiles() > 1)
        wxMessageBox("Can Open only 1 File at Once", "", wxOK | wxICON_EXCLAMATION, this);
    std::string path = event.GetFiles()[0].utf8_string();
    if (RunGuard::active()) {
        SetStatusText(RUNGUARD_REFUSED);
        return;
    }
    if (!ConfirmReplace(OPEN_BY_DROP))
        return;
    OpenFile(path);
}

void MainFrame::ResetLocator()
{
    // The locator's rows point into the browsing services' lists: it empties with them.
    if (locator)
        locator->Reset();
    else
        mainiReset();
}

void MainFrame::FillLocator()
{
    if (!locator)
        return;
    locator->Reload(session.selectedLibraries(), session.project() ? session.project()->name : "");
    session.setLoadedEntities(locator->Model().loadedCount());
    locator->SetTitle(session.title());
    locator->Layout();
}
