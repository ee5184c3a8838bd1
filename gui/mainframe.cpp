// mainframe.cpp - the main frame: construction, menus, command dispatch, closing.
#include "gui/mainframe.h"

#include <sys/stat.h>

#include <filesystem>

#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "browse/classbr.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "gui/about.h"
#include "gui/inifile.h"
#include "gui/locpanel.h"
#include "gui/openplan.h"
#include "gui/projcfg.h"
#include "gui/project.h"
#include "gui/runframes.h"
#include "gui/runguard.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/statuspanel.h"
#include "gui/updframe.h"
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

}  // namespace

MainFrame::MainFrame(wxWindow *parent, int x, int y, int width, int height, void *locatorExtra)
    : wxFrame(parent, wxID_ANY, VLK_PRODUCT_TITLE, wxPoint(x, y), wxSize(width, height),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    (void)locatorExtra;  // handed to the locator once it is built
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
    locator = new LocatorPanel(locatorArea);
    wxBoxSizer *locatorBox = new wxBoxSizer(wxVERTICAL);
    locatorBox->Add(locator, 1, wxEXPAND);
    locatorArea->SetSizer(locatorBox);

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
    if (updatedFrame) {
        updatedFrame->EndModal();
        updatedFrame->Destroy();
        updatedFrame = nullptr;
    }
    if (project) {
        cparsProjectClose();
        delete project;
        project = nullptr;
    }
    delete settings;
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
    ProjectState state;
    if (project) {
        state.databaseUpToDate = project->databaseUpToDate;
        state.reportsUpToDate = project->reportsUpToDate;
        state.modifiedFiles = project->modifiedFiles.size();
    }
    return state;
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
    shellRecentAdd(recentFiles, openRecentPath(path));
    RebuildRecentMenu();
    shellRecentSave(*settings, recentFiles);
    settings->Commit();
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

void MainFrame::ShowAnalyzeFrame()
{
    // The analysis frame registers itself in theAnalyzeFrame; it is only shown again here.
    if (!theAnalyzeFrame && project)
        new AnalyzeFrame(this, project->name);
    if (theAnalyzeFrame) {
        ::CenterOnScreen(theAnalyzeFrame);
        theAnalyzeFrame->Show();
        theAnalyzeFrame->Raise();
    }
}

void MainFrame::ShowReportsFrame()
{
    if (!theReportsFrame && project && !RunGuard::active()) {
        new ReportsFrame(this);
        return;
    }
    if (theReportsFrame) {
        theReportsFrame->Show();
        theReportsFrame->Raise();
    }
}

void MainFrame::RunCommand(int id)
{
    if (!menuCommandBuilt(id) || !menuItemEnabled(id, CurrentMenuState()))
        return;
    bool replaces = id == CMD_EXIT || id == CMD_CLOSE_ALL || menuOpenCommand(id);
    if (replaces && RunGuard::active()) {
        SetStatusText(RUNGUARD_REFUSED);
        return;
    }
    if (menuOpenCommand(id)) {
        RunOpenCommand(id);
    } else if (id == CMD_EXIT) {
        Close(false);
    } else if (id == CMD_CLOSE_ALL) {
        CloseAllViews();
        RebuildWindowsMenu();
    } else if (id == CMD_ANALYZE || id == CMD_GENERATE || id == CMD_REPORT_CONFIGURE ||
               id == CMD_EXPORT_METRICS) {
        // A run window is not a run, but none opens over one: the run owns the database.
        if (RunGuard::active())
            SetStatusText(RUNGUARD_REFUSED);
        else if (id == CMD_ANALYZE)
            ShowAnalyzeFrame();
        else if (id == CMD_GENERATE)
            ShowReportsFrame();
        else if (id == CMD_REPORT_CONFIGURE)
            ShowReportConfigDialog(this, this);
        else if (theMetricsFrame)
            theMetricsFrame->Raise();
        else
            new MetricsFrame(this);
    } else if (id == CMD_CONFIGURE) {
        ShowProjectConfigFrame(this);
    } else if (id == CMD_ABOUT) {
        AboutDialog about(this);
        about.ShowModal();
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
    // The locator covers this place; it shows only while the locator is laid out.
    wxAutoBufferedPaintDC dc(locatorArea);
    dc.SetBackground(*theColourScheme->whiteBrush);
    dc.Clear();
    if (locatorTitle.empty() || locator)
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
