// mainopen.cpp - the main frame opens, replaces and closes projects and databases: the
// File, Project and Help menu commands, the command line, the recent list and dropped
// files; finding source files and the database's file list.
#include "gui/mainframe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "browse/classbr.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "gui/dirhelp.h"
#include "gui/inifile.h"
#include "gui/locpanel.h"
#include "gui/openplan.h"
#include "gui/projcfg.h"
#include "gui/project.h"
#include "gui/runguard.h"
#include "gui/shell.h"
#include "gui/statuspanel.h"
#include "gui/statustext.h"
#include "gui/updframe.h"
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
    h.databaseTime = &databaseTime;
    if (settings)
        settings->ReadString("LAST_COMPILER", "compiler", h.lastCompiler);
    return h;
}

bool MainFrame::ConfirmReplace(int command)
{
    OpenQuestion q = openQuestion(command, ProjectOpen(), databaseOpen != 0);
    if (!q.ask)
        return true;
    return wxMessageBox(q.message, q.caption, wxOK | wxCANCEL | wxICON_QUESTION, this) == wxOK;
}

void MainFrame::CloseProject()
{
    if (!project)
        return;
    if (updatedFrame) {
        // The window checks this project: it goes with it, without opening anything.
        openDatabaseAfterCheck = 0;
        updatedFrame->EndModal();
        updatedFrame->Destroy();
        updatedFrame = nullptr;
    }
    cparsProjectClose();
    delete project;
    project = nullptr;
    searchPaths = nullptr;
    ResetLocator();
    databaseOpen = 0;
    loadedEntities = 0;
    databaseTime = -1;
    locatorTitle.clear();
    statusPanel->ShowLights(false);
    locatorArea->Refresh();
}

void MainFrame::CloseWhatIsOpen()
{
    bool wasOpen = ProjectOpen() || databaseOpen;
    if (ProjectOpen())
        CloseProject();
    if (!wasOpen)
        return;
    if (databaseOpen) {
        ResetLocator();
        databaseOpen = 0;
    }
    loadedEntities = 0;
    locatorTitle.clear();
    databasePath.clear();
    textReportPath.clear();
    htmlReportPath.clear();
    searchPaths = nullptr;
    databaseSearchPaths.clear();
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
    wxWeakRef<MainFrame> self(this);
    wxBusyCursor wait;
    CloseWhatIsOpen();
    std::string projectName = openProjectName(path);
    std::string databaseName = openDatabaseName(path);
    if (open_fileExists(projectName)) {
        OpenProject(projectName);
        if (self && showMainViewsOnOpen)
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
        if (opened && showMainViewsOnOpen)
            ShowMainViews();
        SetStatusText(databaseOpen ? STATUS_RIGHT_CLICK : "");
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
    project = loaded.release();
    databasePath = file;
    searchPaths = &project->searchDirs;
    AddRecentFile(file);
    UpdateMenusAndStatus();
    project->CheckModifiedFiles(0);
    project->CheckReports();

    int verify = 1;
    settings->ReadInt("ONPROJECTOPEN", "verify_files", verify);
    if (verify) {
        openDatabaseAfterCheck = 1;
        SetStatusText("Checking for Modified Files....");
        wxYieldIfNeeded();
        if (!self || !project)
            return;
        UpdatedFilesFrame *check = new UpdatedFilesFrame(this);
        updatedFrame = check;
        wxWeakRef<UpdatedFilesFrame> checkRef(check);
        check->Check();
        if (!self || !checkRef)
            return;
        if (project && !project->modifiedFiles.empty()) {
            ::CenterOnScreen(check);
            SetStatusText("");
            wxYieldIfNeeded();
            if (!self || !checkRef)
                return;
            check->Show();
            check->Raise();
            return;  // the window opens the database when it closes
        }
        openDatabaseAfterCheck = 0;
        check->Close(true);  // never shown: lets the other windows go at once
    }
    OpenProjectDatabase();
}

void MainFrame::OpenProjectDatabase()
{
    if (!project)
        return;
    RunGuard run;
    wxWeakRef<MainFrame> self(this);
    SetStatusText("Loading Database...");
    wxYieldIfNeeded();
    if (!self || !project)
        return;
    wxBusyCursor wait;
    ResetLocator();
    databaseOpen = 0;
    std::string name = openDatabaseName(project->databaseFile);
    std::string file = project->Resolve(name);
    if (!open_fileExists(file) && searchPaths) {
        std::string leaf = fs::path(name).filename().string();
        for (const std::string &dir : *searchPaths)
            if (open_fileExists(dir + "/" + leaf)) {
                file = dir + "/" + leaf;
                break;
            }
    }
    bool exists = open_fileExists(file);
    const char *error = nullptr;
    databaseOpen = exists ? OpentheDatabase(file.c_str(), &error) : 0;
    CloseAllViews();
    loadedEntities = 0;
    locatorTitle.clear();
    if (databaseOpen) {
        mainiClassListLoad();
        derivedClassesView = mainiViewFind("Derived Classes");
        baseClassesView = mainiViewFind("Base Classes");
        mainiLocatorFilesLoad();  // the locator's file choices
        // The locator loads the kind groups and the entities itself (FillLocator), once.
        if (!locator) {
            mainiLocatorKindsLoad();
            loadedEntities = mainiAllEntitiesLoad(selectedLibraries.data(), (int)selectedLibraries.size());
        }
        std::string leaf = fs::path(file).filename().string();
        size_t vdb = leaf.find(".vdb");
        if (vdb != std::string::npos)
            leaf.erase(vdb, 4);
        locatorTitle = std::string(mainLanguageName(mainGetLanguage())) + " Database: " + leaf;
        FillLocator();
        time_t t = -1;
        fileModTime(file, t);
        databaseTime = t;
        project->CheckModifiedFiles(0);
        project->CheckReports();
    }
    locatorArea->Refresh();
    UpdateMenusAndStatus();
    RebuildWindowsMenu();
    // The reason comes after the menu update, which would otherwise replace it.
    if (databaseOpen) {
        SetStatusText(statusMenuText(true, loadedEntities));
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
    wxWeakRef<MainFrame> self(this);
    CloseWhatIsOpen();
    wxYieldIfNeeded();
    if (!self)
        return false;  // closed meanwhile: nothing of this frame may be touched
    databaseSearchPaths.clear();
    searchPaths = &databaseSearchPaths;
    const char *error = nullptr;
    databaseOpen = OpentheDatabase(path.c_str(), &error);
    if (!databaseOpen) {
        searchPaths = nullptr;
        loadedEntities = 0;
        locatorTitle.clear();
        locatorArea->Refresh();
        UpdateMenusAndStatus();
        open_message(this, error ? error : "Unable to Open Given Database File",
                     "Database Not Opened");
        return false;
    }
    mainiClassListLoad();
    derivedClassesView = mainiViewFind("Derived Classes");
    baseClassesView = mainiViewFind("Base Classes");
    textReportPath.clear();
    htmlReportPath.clear();
    fs::path p(path);
    std::string dir = p.parent_path().string();
    databaseSearchPaths.push_back(dir.empty() ? "." : dir);
    if (const char *lib = mainiGetLibrarySrcDir())
        databaseSearchPaths.push_back(lib);
    databasePath = path;
    time_t t = -1;
    fileModTime(path, t);
    databaseTime = t;
    mainiLocatorFilesLoad();  // the locator's file choices
    // The locator loads the kind groups and the entities itself (FillLocator), once.
    if (!locator) {
        mainiLocatorKindsLoad();
        loadedEntities = mainiAllEntitiesLoad(selectedLibraries.data(), (int)selectedLibraries.size());
    }
    std::string name = p.filename().string();
    size_t vdb = name.find(".vdb");
    if (vdb != std::string::npos)
        name.erase(vdb, 4);
    locatorTitle = std::string(mainLanguageName(mainGetLanguage())) + " Database: " + name;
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
    std::string file = openProjectName(dialog.GetPath().utf8_string());
    if (open_fileExists(file) &&
        wxMessageBox("That Project File Already Exists\nOver-write and delete the old Project?",
                     "Project Already Exists", wxYES_NO | wxICON_EXCLAMATION, this) != wxYES)
        return 1;
    CloseWhatIsOpen();
    AddRecentFile(file);
    // The new project's relative paths start at its own folder, wherever the browser runs.
    std::unique_ptr<Project> made = Project::Create(placeFolderOf(file), file, MakeProjectHooks());
    project = made.release();
    databasePath = file;
    project->Save();
    searchPaths = &project->searchDirs;
    if (openConfiguration)
        ShowProjectConfigFrame(this);
    return 1;
}

std::string MainFrame::FindSourceFile(const std::string &path) const
{
    std::vector<std::string> folders;
    if (searchPaths)
        for (const std::string &dir : *searchPaths)
            folders.push_back(project ? project->Resolve(dir) : dir);
    std::string database = project ? project->Resolve(openDatabaseName(project->databaseFile))
                                   : databasePath;
    return placeSourceFind(path, database, project ? project->directory : "", folders);
}

int MainFrame::LocateSourceFile(const std::string &path, std::string &found)
{
    found.clear();
    if (path.empty())
        return 0;
    found = FindSourceFile(path);
    if (!found.empty())
        return 1;
    std::string leaf = fs::path(path).filename().string();
    wxFileDialog dialog(nullptr, "Looking for File not in set in current paths",
                        fs::path(path).parent_path().string(), leaf, leaf,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return 0;
    found = dialog.GetPath().utf8_string();
    std::string dir = fs::path(found).parent_path().string();
    if (project) {
        // A folder inside the project is kept relative, as the project's own paths are.
        std::string relative = placeRelative(project->directory, dir);
        project->AddSearchPath(placeIsAbsolute(relative) || relative == "." ? dir : relative);
        project->SaveSearchList();
    } else if (!dir.empty()) {
        if (!searchPaths) {
            databaseSearchPaths.clear();
            searchPaths = &databaseSearchPaths;
        }
        bool have = false;
        for (const std::string &d : *searchPaths)
            have = have || d == dir;
        if (!have)
            searchPaths->push_back(dir);
    }
    return 1;
}

int MainFrame::CollectDatabaseFiles(std::vector<std::string> &files)
{
    if (!databaseOpen)
        return 0;
    mainiLocatorFilesLoad();  // the file kinds of the view configuration
    mainiAllFilesLoad();
    int count = mainiAllFilesCount();
    int any = 0;
    for (int n = 1; n <= count; n++) {
        const char *name = nullptr;
        mainiAllFilesNext(&name, n);
        if (!name)
            continue;
        std::string found = FindSourceFile(name);
        files.push_back(found.empty() ? std::string(name) : found);
        any = (any || !found.empty()) ? 1 : 0;
    }
    return any;
}

void MainFrame::ShowMainViews()
{
    // The views it arranges (the locator's search for "main", the invocation and declaration
    // drawings and a File Browser, placed by openMainViewsLayout) open through their own
    // modules; with none of them in this build there is nothing to arrange.
    if (!databaseOpen)
        return;
}

void MainFrame::ShowUpdatedFiles()
{
    if (!project)
        return;
    if (updatedFrame) {
        updatedFrame->Raise();
        return;
    }
    wxWeakRef<MainFrame> self(this);
    UpdatedFilesFrame *check = new UpdatedFilesFrame(this);
    updatedFrame = check;
    wxWeakRef<UpdatedFilesFrame> checkRef(check);
    ::CenterOnScreen(check);
    check->Show();
    wxYieldIfNeeded();
    if (self && checkRef)
        check->Check();
}

void MainFrame::RunOpenCommand(int id)
{
    wxWeakRef<MainFrame> self(this);
    switch (id) {
    case CMD_OPEN_PROJECT:
        if (!ConfirmReplace(id))
            return;
        CloseWhatIsOpen();
        OpenProjectDialog();
        if (!self)
            return;
        RebuildWindowsMenu();
        UpdateMenusAndStatus();
        return;
    case CMD_NEW_PROJECT:
        if (!ConfirmReplace(id))
            return;
        NewProject(1);
        if (!self)
            return;
        RebuildWindowsMenu();
        UpdateMenusAndStatus();
        return;
    case CMD_CLOSE_PROJECT:
        if (!ConfirmReplace(id))
            return;
        CloseWhatIsOpen();
        RebuildWindowsMenu();
        UpdateMenusAndStatus();
        return;
    case CMD_METRICS_SUMMARY: {
        ProjectSummaryDialog summary(this);
        summary.ShowModal();
        return;
    }
    case CMD_CHECK_UPDATED:
        ShowUpdatedFiles();
        return;
    case CMD_OPEN_DATABASE: {
        if (!ConfirmReplace(id))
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
        SetStatusText(databaseOpen ? STATUS_RIGHT_CLICK : "");
        return;
    }
    case CMD_EXAMPLE_DATABASE: {
        if (!ConfirmReplace(id))
            return;
        char *sample = mainiGetSamplePath(OPEN_SAMPLE_PROJECT, OPEN_SAMPLE_FILE, OPEN_SAMPLE_PROGRAM);
        std::string path = sample ? sample : "";
        memFree(sample, "RunOpenCommand");
        OpenFile(path);
        return;
    }
    default:
        break;
    }
    if (id >= CMD_RECENT_FIRST && id <= CMD_RECENT_LAST) {
        size_t n = (size_t)(id - CMD_RECENT_FIRST);
        if (n >= recentFiles.size() || !ConfirmReplace(id))
            return;
        std::string path = recentFiles[n];  // a copy: opening rewrites the list
        OpenFile(path);
        if (!self)
            return;
        UpdateMenusAndStatus();
        RebuildWindowsMenu();
        SetStatusText(databaseOpen ? STATUS_RIGHT_CLICK : "");
    }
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
    locator->Reload(selectedLibraries, project ? project->name : "");
    loadedEntities = locator->Model().loadedCount();
    locator->SetTitle(locatorTitle);
    locator->Layout();
}
