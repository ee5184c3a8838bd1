// mainframe.cpp - the main frame: construction, menus, command dispatch, closing.
#include "gui/mainframe.h"

#include <sys/stat.h>

#include <filesystem>

#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "browse/classbr.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "gui/about.h"
#include "gui/inifile.h"
#include "gui/runguard.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/statuspanel.h"
#include "gui/statustext.h"
#include "gui/startup.h"
#include "gui/wxhelp.h"
#include "project/cpars.h"

namespace {

bool frame_fileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void frame_enable(wxMenuBar *bar, int id, bool enable)
{
    if (bar->FindItem(id))
        bar->Enable(id, enable);
}

} // namespace

MainFrame::MainFrame(wxWindow *parent, int x, int y, int width, int height, void *locatorExtra)
    : wxFrame(parent, wxID_ANY, VLK_PRODUCT_TITLE, wxPoint(x, y), wxSize(width, height),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    (void)locatorExtra;   // handed to the locator once it is built
    SetTitle(VLK_PRODUCT_TITLE);
    settings = new IniFile("varnlok_c", iniSettingsDirectory(), 1);
    wxYieldIfNeeded();

    ShellSettings s;
    shellSettingsLoad(*settings, s, frame_fileExists);
    recentFiles = s.recentFiles;
    textBrowser = s.textBrowser;
    pdfBrowser = s.pdfBrowser;
    headerBanner = s.headerBanner;
    footerBanner = s.footerBanner;
    useFooterBanner = s.useFooterBanner;
    useHeaderBanner = s.useHeaderBanner;
    sourceEditor = s.sourceEditor;
    sourceFontSize = s.sourceFontSize;
    htmlBrowser = s.htmlBrowser;
    serviceName = "4242";
    showMainViewsOnOpen = s.showMainViewsOnOpen;
    pageMargins = s.pageMargins;
    locatorLayout = s.locatorLayout;
    tabSpace = s.tabSpace;
    DragAcceptFiles(true);

    BuildMenus();
    SetMenuBar(menuBar);

    locatorArea = new wxWindow(this, wxID_ANY, wxPoint(0, 0), wxSize(width, height),
                               wxBORDER_NONE, "locator");
    locatorArea->SetBackgroundStyle(wxBG_STYLE_PAINT);
    locatorArea->Bind(wxEVT_PAINT, &MainFrame::OnPaintLocatorArea, this);
    statusPanel = new ProjectStatusPanel(this);

    theMainFrame = this;
    wxYieldIfNeeded();

    // One scheme for the life of the process: windows and tokens keep pointing into it.
    if (!theColourScheme)
        theColourScheme = new ColourScheme();
    theColourScheme->loadInactiveBackground(*settings);
    theColourScheme->loadSettings(*settings);
    locatorArea->SetBackgroundColour(theColourScheme->whiteBrush->GetColour());

    cparsInit(VLK_PRODUCT_VERSION);

    Bind(wxEVT_MENU, &MainFrame::OnMenu, this);
    Bind(wxEVT_SIZE, &MainFrame::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(wxEVT_DROP_FILES, &MainFrame::OnDropFiles, this);

    UpdateMenusAndStatus();
    AddRecentFile("");
}

MainFrame::~MainFrame()
{
    if (theMainFrame == this)
        theMainFrame = nullptr;
    if (theReadyMainFrame == this)
        theReadyMainFrame = nullptr;
    delete settings;
    delete searchPaths;
}

void MainFrame::BuildMenus()
{
    menuBar = new wxMenuBar();
    wxMenu **slots[] = {&fileMenu, &searchMenu, &projectMenu, &reportMenu, &optionsMenu,
                        &windowsMenu, &helpMenu};
    std::vector<MenuPlan> plan = menuBarPlan();
    MenuPlan view = menuViewPlan(MenuColumns{});
    viewMenu = new wxMenu();
    for (const MenuEntry &item : view.items) {
        if (item.type == MENU_SEPARATOR)
            viewMenu->AppendSeparator();
        else
            viewMenu->Append(item.id, item.label, item.help);
    }
    for (size_t m = 0; m < plan.size(); m++) {
        wxMenu *menu = new wxMenu();
        *slots[m] = menu;
        for (const MenuEntry &item : plan[m].items) {
            if (item.type == MENU_SEPARATOR && item.id < 0)
                menu->AppendSeparator();
            else if (item.type == MENU_SEPARATOR)
                menu->Append(new wxMenuItem(menu, item.id, "", "", wxITEM_SEPARATOR));
            else if (item.type == MENU_SUBMENU)
                menu->Append(item.id, item.label, viewMenu, item.help);
            else
                menu->Append(item.id, item.label, item.help);
        }
        menuBar->Append(menu, plan[m].title);
    }
}

ProjectState MainFrame::CurrentProjectState() const
{
    // The project model reports its checks here once projects can be opened.
    return ProjectState{};
}

MenuState MainFrame::CurrentMenuState() const
{
    MenuState s;
    s.projectOpen = ProjectOpen();
    s.databaseOpen = databaseOpen != 0;
    s.classCount = databaseOpen ? mainiClassListCount() : 0;
    s.textReportExists = !textReportPath.empty() && frame_fileExists(textReportPath);
    s.htmlReportExists = !htmlReportPath.empty() && frame_fileExists(htmlReportPath);
    s.filterActive = false;
    return s;
}

void MainFrame::UpdateMenusAndStatus()
{
    statusPanel->ShowLights(ProjectOpen());
    MenuState state = CurrentMenuState();
    for (const MenuPlan &menu : menuBarPlan())
        for (const MenuEntry &item : menu.items)
            if (item.type != MENU_SEPARATOR)
                frame_enable(menuBar, item.id, menuItemEnabled(item.id, state));
    for (const MenuEntry &item : menuViewPlan(MenuColumns{}).items)
        if (item.type != MENU_SEPARATOR)
            frame_enable(menuBar, item.id, menuItemEnabled(item.id, state));
    for (int id = CMD_RECENT_FIRST; id <= CMD_RECENT_LAST; id++)
        frame_enable(menuBar, id, menuItemEnabled(id, state));
    SetStatusText(statusMenuText(databaseOpen != 0, loadedEntities));
}

void MainFrame::RebuildWindowsMenu()
{
    struct Entry {
        WindowList *list;
        int base;
    } lists[] = {{&drawingWindows, CMD_WINDOW_DRAWING},
                 {&fileBrowsers, CMD_WINDOW_FILE},
                 {&grepWindows, CMD_WINDOW_GREP},
                 {&classBrowsers, CMD_WINDOW_CLASS}};
    for (const Entry &e : lists) {
        int n = 1;
        std::string title;
        for (; n < 100 && e.list->titleAt(n, title); n++) {
            wxString label = EscapeMenuAmpersands(title);
            if (wxMenuItem *item = windowsMenu->FindItem(e.base + n))
                item->SetItemLabel(label);
            else
                windowsMenu->Append(e.base + n, label);
        }
        for (; n < 100 && windowsMenu->FindItem(e.base + n); n++)
            windowsMenu->Destroy(e.base + n);
    }
    MenuState state = CurrentMenuState();
    frame_enable(menuBar, CMD_VIEW_HTML, menuItemEnabled(CMD_VIEW_HTML, state));
    frame_enable(menuBar, CMD_VIEW_TEXT, menuItemEnabled(CMD_VIEW_TEXT, state));
}

void MainFrame::RestoreLocatorLayout()
{
    const LocatorLayout &l = locatorLayout;
    SetSize(l.posx, l.posy, l.lwidth, l.lheight);
}

void MainFrame::SetStatusText(const wxString &text, int)
{
    if (statusPanel)
        statusPanel->SetMessage(text);
}

wxString MainFrame::StatusText() const
{
    return statusPanel ? statusPanel->statusMessage->GetLabel() : wxString();
}

bool MainFrame::CloseAllViews()
{
    bool all = drawingWindows.CloseAll() != 0;
    all = fileBrowsers.closeAll() != 0 && all;
    all = grepWindows.closeAll() != 0 && all;
    all = classBrowsers.CloseAll() != 0 && all;
    for (wxFrame **single :
         {&theProjectConfigFrame, &theAnalyzeFrame, &theReportsFrame, &theMetricsFrame}) {
        if (*single) {
            wxFrame *frame = *single;
            frame->Close(false);
            // A frame that accepted clears its global in its close handler.
            if (*single == frame && !frame->IsBeingDeleted())
                all = false;
        }
    }
    return all;
}

void MainFrame::RebuildRecentMenu()
{
    for (int id = CMD_RECENT_FIRST; id <= CMD_RECENT_LAST; id++)
        if (fileMenu->FindItem(id))
            fileMenu->Destroy(id);
    size_t at = 0;
    fileMenu->FindChildItem(CMD_EXIT_SEPARATOR, &at);
    for (size_t k = recentFiles.size(); k >= 1; k--)
        fileMenu->Insert(at++, CMD_RECENT_FIRST + (int)k - 1, menuRecentLabel(recentFiles[k - 1]));
    MenuState state = CurrentMenuState();
    for (int id = CMD_RECENT_FIRST; id <= CMD_RECENT_LAST; id++)
        frame_enable(menuBar, id, menuItemEnabled(id, state));
}

void MainFrame::AddRecentFile(const std::string &path)
{
    shellRecentAdd(recentFiles, path);
    RebuildRecentMenu();
    shellRecentSave(*settings, recentFiles);
    settings->Commit();
}

bool MainFrame::ConfirmClose(const char *question, const char *caption)
{
    if (!databaseOpen && !ProjectOpen())
        return true;
    return wxMessageBox(question, caption, wxOK | wxCANCEL | wxICON_QUESTION, this) == wxOK;
}

void MainFrame::OpenFile(const std::string &path)
{
    std::string project = path;
    if (project.find(".vdc") == std::string::npos)
        project += ".vdc";
    std::string database = path;
    if (database.find(".vdb") == std::string::npos)
        database += ".vdb";
    // Opening yields to the toolkit: the guard keeps the frame from being closed under it.
    RunGuard run;
    if (!run.acquired()) {
        SetStatusText(RUNGUARD_REFUSED);
        return;
    }
    if (frame_fileExists(project) && !frame_fileExists(database)) {
        // Opening a project needs the project windows, which this build does not have.
        wxMessageBox("Projects cannot be opened by this version of the browser;\n"
                     "open the project's database instead.",
                     "Project Not Opened", wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    if (!frame_fileExists(database)) {
        wxMessageBox("Unable to Find Given File\n or File is not a Valid database or Project File",
                     "File Not found", wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    wxWeakRef<MainFrame> self(this);
    SetStatusText("Loading Database...");
    wxYieldIfNeeded();
    if (!self)
        return;
    wxBusyCursor wait;
    bool opened = OpenDatabase(database);
    if (!self)
        return;
    if (opened)
        AddRecentFile(database);
    SetStatusText(databaseOpen ? STATUS_RIGHT_CLICK : "");
}

bool MainFrame::OpenDatabase(const std::string &path)
{
    if (databaseOpen || ProjectOpen()) {
        CloseAllViews();
        databaseOpen = 0;
        UpdateMenusAndStatus();
        RebuildWindowsMenu();
    }
    wxWeakRef<MainFrame> self(this);
    wxYieldIfNeeded();
    if (!self)
        return false;   // closed meanwhile: nothing of this frame may be touched
    delete searchPaths;
    searchPaths = new std::vector<std::string>();
    const char *error = nullptr;
    databaseOpen = OpentheDatabase(path.c_str(), &error);
    if (!databaseOpen) {
        wxMessageBox(error ? error : "Unable to Open Given Database File", "Database Not Opened",
                     wxOK | wxICON_EXCLAMATION, this);
        loadedEntities = 0;
        locatorTitle.clear();
        locatorArea->Refresh();
        UpdateMenusAndStatus();
        return false;
    }
    mainiClassListLoad();
    derivedClassesView = mainiViewFind("Derived Classes");
    baseClassesView = mainiViewFind("Base Classes");
    textReportPath.clear();
    htmlReportPath.clear();
    std::filesystem::path p(path);
    searchPaths->push_back(p.parent_path().string());
    databasePath = path;
    struct stat st;
    databaseTime = stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
    loadedEntities = mainiAllEntitiesLoad(nullptr, 0);
    std::string name = p.filename().string();
    size_t vdb = name.find(".vdb");
    if (vdb != std::string::npos)
        name.erase(vdb, 4);
    locatorTitle = std::string(mainLanguageName(mainGetLanguage())) + " Database: " + name;
    locatorArea->Refresh();
    UpdateMenusAndStatus();
    RebuildWindowsMenu();
    return true;
}

void MainFrame::ReloadSettings()
{
    delete settings;
    settings = new IniFile("varnlok_c", iniSettingsDirectory(), 1);
}

void MainFrame::SetSelectedLibraries(const int *numbers, int count)
{
    selectedLibraries.assign(numbers, numbers + (count > 0 ? count : 0));
}

int MainFrame::CollectDatabaseFiles(std::vector<std::string> &list)
{
    if (!databaseOpen)
        return 0;
    mainiLocatorFilesLoad();   // the file kinds of the view configuration
    mainiAllFilesLoad();
    int count = mainiAllFilesCount();
    int any = 0;
    for (int n = 1; n >= 1 && n <= count;) {
        const char *name = nullptr;
        int next = mainiAllFilesNext(&name, n);
        if (name) {
            list.push_back(name);
            any = any || frame_fileExists(name);
        }
        n = next;
    }
    return any;
}

int MainFrame::LocateSourceFile(const std::string &path, std::string &found)
{
    found.clear();
    if (path.empty())
        return 0;
    if (frame_fileExists(path)) {
        found = path;
        return 1;
    }
    std::string base = std::filesystem::path(path).filename().string();
    if (searchPaths && !base.empty())
        for (const std::string &dir : *searchPaths) {
            std::string candidate = dir + "/" + base;
            if (frame_fileExists(candidate)) {
                found = candidate;
                return 1;
            }
        }
    wxFileDialog dialog(this, "Looking for File not in set in current paths", "", base, "*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return 0;
    found = dialog.GetPath().utf8_string();
    if (!searchPaths)
        searchPaths = new std::vector<std::string>();
    searchPaths->push_back(std::filesystem::path(found).parent_path().string());
    return 1;
}

void MainFrame::ShowAnalyzeFrame()
{
    // The analysis frame registers itself in theAnalyzeFrame; it is only shown again here.
    if (theAnalyzeFrame) {
        ::CenterOnScreen(theAnalyzeFrame);
        theAnalyzeFrame->Show();
        theAnalyzeFrame->Raise();
    }
}

void MainFrame::ShowReportsFrame()
{
    if (theReportsFrame) {
        theReportsFrame->Show();
        theReportsFrame->Raise();
    }
}

void MainFrame::RunCommand(int id)
{
    if (!menuCommandBuilt(id) || !menuItemEnabled(id, CurrentMenuState()))
        return;
    bool replaces = id == CMD_EXIT || id == CMD_CLOSE_ALL || id == CMD_OPEN_DATABASE ||
                    (id >= CMD_RECENT_FIRST && id <= CMD_RECENT_LAST);
    if (replaces && RunGuard::active()) {
        SetStatusText(RUNGUARD_REFUSED);
        return;
    }
    if (id == CMD_EXIT) {
        Close(false);
    } else if (id == CMD_CLOSE_ALL) {
        CloseAllViews();
        RebuildWindowsMenu();
    } else if (id == CMD_OPEN_DATABASE) {
        if (databaseOpen && wxMessageBox("Close the database and all Associated Windows?",
                                         "Open New Database", wxOK | wxCANCEL | wxICON_QUESTION,
                                         this) != wxOK)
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
        wxWeakRef<MainFrame> self(this);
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
    } else if (id == CMD_ABOUT) {
        AboutDialog about(this);
        about.ShowModal();
    } else if (id >= CMD_RECENT_FIRST && id <= CMD_RECENT_LAST) {
        size_t n = (size_t)(id - CMD_RECENT_FIRST);
        if (n >= recentFiles.size())
            return;
        if (!ConfirmClose(ProjectOpen() ? "Close the current project and all associated windows?"
                                        : "Close the current database and all associated windows?",
                          ProjectOpen() ? "Open File" : "Open"))
            return;
        std::string path = recentFiles[n];
        OpenFile(path);
        UpdateMenusAndStatus();
        RebuildWindowsMenu();
    } else if (id > CMD_WINDOW_CLASS) {
        classBrowsers.Raise(id - CMD_WINDOW_CLASS);
    } else if (id > CMD_WINDOW_GREP) {
        grepWindows.raiseAt(id - CMD_WINDOW_GREP);
    } else if (id > CMD_WINDOW_FILE) {
        fileBrowsers.raiseAt(id - CMD_WINDOW_FILE);
    } else if (id > CMD_WINDOW_DRAWING) {
        drawingWindows.Raise(id - CMD_WINDOW_DRAWING);
    }
}

void MainFrame::OnMenu(wxCommandEvent &event) { RunCommand(event.GetId()); }

void MainFrame::OnPaintLocatorArea(wxPaintEvent &)
{
    // Until the entity locator fills this place it shows what is open.
    wxAutoBufferedPaintDC dc(locatorArea);
    dc.SetBackground(*theColourScheme->whiteBrush);
    dc.Clear();
    if (locatorTitle.empty())
        return;
    dc.SetFont(shellPanelFont());
    dc.SetTextForeground(*theColourScheme->labelText);
    dc.DrawText(wxString::FromUTF8(locatorTitle), 10, 10);
    int h = dc.GetCharHeight();
    dc.DrawText(wxString::Format("%ld entities", loadedEntities), 10, 10 + h + h / 2);
}

void MainFrame::OnSize(wxSizeEvent &)
{
    wxSize client = GetClientSize();
    int h = client.y - STATUS_PANEL_HEIGHT;
    locatorArea->SetSize(0, 0, client.x, h > 0 ? h : 0);
    statusPanel->Place(client.x, client.y);
}

void MainFrame::OnClose(wxCloseEvent &event)
{
    if (RunGuard::active() && event.CanVeto()) {
        SetStatusText(RUNGUARD_REFUSED);
        event.Veto();
        return;
    }
    // Views close first: one that refuses keeps the main frame open, with nothing saved
    // twice and nothing lost.
    if (!CloseAllViews() && event.CanVeto()) {
        event.Veto();
        RebuildWindowsMenu();
        return;
    }
    if (sourcePrefsFrame) {
        sourcePrefsFrame->Destroy();
        sourcePrefsFrame = nullptr;
    }
    ShellSettings s;
    s.pageMargins = pageMargins;
    s.recentFiles = recentFiles;
    ShellCloseState state;
    state.iconised = IsIconized();
    GetPosition(&state.posx, &state.posy);
    GetSize(&state.width, &state.height);
    shellSettingsSaveOnClose(*settings, s, state);
    delete settings;
    settings = nullptr;
    if (splashFrame)
        splashFrame->Destroy();
    Destroy();
}

void MainFrame::OnDropFiles(wxDropFilesEvent &event)
{
    Show();
    if (event.GetNumberOfFiles() < 1)
        return;
    if (event.GetNumberOfFiles() > 1)
        wxMessageBox("Can Open only 1 File at Once", "", wxOK | wxICON_EXCLAMATION, this);
    if (!ConfirmClose(ProjectOpen() ? "Close the current Project and all associated windows?"
                                    : "Close the database and all associated windows?",
                      ProjectOpen() ? "Open Project" : "Open new Project or Database"))
        return;
    OpenFile(event.GetFiles()[0].utf8_string());
}
