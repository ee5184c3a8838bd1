// mainframe.cpp - the main frame: construction, menus, command dispatch, closing.
#include "gui/mainframe.h"

#include <sys/stat.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "browse/classbr.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "client/chanpath.h"
#include "guicore/clsbrcore.h"
#include "guicore/dirhelp.h"
#include "guicore/inifile.h"
#include "gui/locpanel.h"
#include "gui/maincmds.h"
#include "guicore/openplan.h"
#include "gui/pictures.h"
#include "gui/projcfg.h"
#include "guicore/project.h"
#include "gui/runframes.h"
#include "guicore/runguard.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "gui/statuspanel.h"
#include "guicore/statustext.h"
#include "guicore/startup.h"
#include "gui/updframe.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"
#include "project/cpars.h"
#include "runtime/mem.h"
#include "runtime/shown.h"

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

// Shows text in the frame's status line once the command under way has settled (not
// inside a yield, not before the frame is first shown nor while the file named at start
// opens, not during a run): the command's own status texts would hide it otherwise.
void frame_statusWhenSettled(MainFrame *frame, const wxString &text)
{
    wxWeakRef<MainFrame> self(frame);
    CallWhenSettled(
        [self, text] {
            if (self)
                self->SetStatusText(text);
        },
        [self] {
            return self && (!self->IsShown() || shellBusy(ShellBusy::StartupOpening) || RunGuard::active());
        });
}

}  // namespace

MainFrame::MainFrame(wxWindow *parent, int x, int y, int width, int height, void *locatorExtra)
    : wxFrame(parent, wxID_ANY, VLK_PRODUCT_TITLE, wxPoint(x, y), wxSize(width, height),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    (void)locatorExtra;  // handed to the locator once it is built
    SetTitle(VLK_PRODUCT_TITLE);
    SetIcon(wxIcon(vlk_appIcon_xpm));
    settings = std::make_unique<IniFile>("varnlok_c", iniSettingsDirectory(), 1);
    size_t rangeCount = 0;
    const IniRange *ranges = shellSettingRanges(&rangeCount);
    settings->SetRanges(ranges, rangeCount);
    // The notes of one burst of reads (start-up reads every setting) are said together in
    // one line, when the first of them is shown.
    settings->SetNoteHandler([this](const std::string &) {
        wxWeakRef<MainFrame> self(this);
        CallWhenSettled(
            [self] {
                if (!self || !self->settings)
                    return;
                std::string notes = self->settings->TakeNotes();
                if (!notes.empty())
                    self->SetStatusText(wxString::FromUTF8(notes));
            },
            [self] {
                return self && (!self->IsShown() || shellBusy(ShellBusy::StartupOpening) || RunGuard::active());
            });
    });
    // A refused file is left as it is: said now, and not again when the settings are saved.
    if (!settings->Refusal().empty()) {
        settingsRefusal = settings->Refusal();
        settingsError = settings->Refusal();
        frame_statusWhenSettled(this, wxString::FromUTF8("Settings not read: " + settingsError +
                                                         "; the file is left as it is"));
    }
    wxYieldIfNeeded();

    ShellSettings s;
    shellSettingsLoad(*settings, s, frame_fileExists);
    prefs = BrowserPrefs(s);
    recent = RecentFiles(s.recentFiles);
    serviceName = chanService;
    classColumnsLoad(*settings, classColumns);
    DragAcceptFiles(true);

    BuildMenus();
    SetMenuBar(menuBar);
    // The first framed window of the browser: placed or not, it shows when asked.
    ShowWithoutWaitingForTheFrame(this);

    locatorArea = new wxWindow(this, wxID_ANY, wxPoint(0, 0), wxSize(width, height),
                               wxBORDER_NONE, "locator");
    locatorArea->SetBackgroundStyle(wxBG_STYLE_PAINT);
    locatorArea->Bind(wxEVT_PAINT, &MainFrame::OnPaintLocatorArea, this);
    statusPanel = new ProjectStatusPanel(this);
    statusPanel->onDatabaseLight = [this] { ShowAnalyzeFrame(); };
    statusPanel->onReportLight = [this] { ShowReportsFrame(); };

    theMainFrame = this;
    shellAttach(this);
    // What the other windows change reaches the frame through the hub.
    onDatabaseClosed = theHub().databaseClosed.subscribe([this] {
        ResetLocator();
        locatorArea->Refresh();
    });
    onSelectionCleared = theHub().selectionCleared.subscribe([this](bool withLocator) {
        if (withLocator && locator)
            locator->Grid()->ClearHighlight();
    });
    onWindowsChanged = theHub().windowsChanged.subscribe([this] { RebuildWindowsMenu(); });
    onStateChanged = theHub().stateChanged.subscribe([this] { UpdateMenusAndStatus(); });
    onProjectChanged = theHub().projectChanged.subscribe([this] { NewProjectSaved(); });
    onProjectDiscarded = theHub().projectDiscarded.subscribe([this] { NewProjectDiscarded(); });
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
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent &event) {
        RefreshReportItems();
        event.Skip();
    });

    UpdateMenusAndStatus();
    AddRecentFile("");
}

MainFrame::~MainFrame()
{
    if (theMainFrame == this)
        theMainFrame = nullptr;
    if (theReadyMainFrame == this)
        theReadyMainFrame = nullptr;
    shellDetach(this);
    for (HubLink *link : {&onDatabaseClosed, &onSelectionCleared, &onWindowsChanged,
                          &onStateChanged, &onProjectChanged, &onProjectDiscarded})
        link->reset();
    DropUpdatedFilesFrame();
    session.closeProject();
    settings.reset();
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

MenuState MainFrame::CurrentMenuState() const
{
    MenuState s;
    s.projectOpen = ProjectOpen();
    s.databaseOpen = session.databaseOpen();
    s.classCount = session.databaseOpen() ? mainiClassListCount() : 0;
    const std::string &text = session.textReportPath(), &html = session.htmlReportPath();
    s.textReportExists = !text.empty() && frame_fileExists(text);
    s.htmlReportExists = !html.empty() && frame_fileExists(html);
    s.filterActive = locator && locator->Model().filterActive();
    s.analyzing = analysisInProgress();
    return s;
}

void MainFrame::RefreshReportItems()
{
    session.refreshReportPaths();
    MenuState state = CurrentMenuState();
    for (int id : {CMD_VIEW_HTML, CMD_VIEW_TEXT})
        frame_enable(menuBar, id, menuItemEnabled(id, state));
}

void MainFrame::UpdateMenusAndStatus()
{
    statusPanel->ShowLights(ProjectOpen());
    // Reports written by another run, or present when the project opened, are offered.
    session.refreshReportPaths();
    MenuState state = CurrentMenuState();
    for (const MenuPlan &menu : menuBarPlan())
        for (const MenuEntry &item : menu.items)
            if (item.type != MENU_SEPARATOR)
                frame_enable(menuBar, item.id, menuItemEnabled(item.id, state));
    MenuColumns shown;
    if (locator) {
        const LocatorColumns &c = locator->Model().columns();
        shown = {c.kind > 0, c.declaredIn > 0, c.file > 0};
    }
    for (const MenuEntry &item : menuViewPlan(shown).items)
        if (item.type != MENU_SEPARATOR) {
            // The column items say what they would do: "Hide" a shown column, "Show" a hidden one.
            if (wxMenuItem *mi = menuBar->FindItem(item.id); mi && item.id != CMD_REMOVE_FILTER)
                mi->SetItemLabel(item.label);
            frame_enable(menuBar, item.id, menuItemEnabled(item.id, state));
        }
    for (int id = CMD_RECENT_FIRST; id <= CMD_RECENT_LAST; id++)
        frame_enable(menuBar, id, menuItemEnabled(id, state));
    SetStatusText(statusMenuText(session.databaseOpen(), session.loadedEntities()));
}

void MainFrame::RebuildWindowsMenu()
{
    const struct {
        ViewFamily family;
        int base;
    } lists[] = {{ViewFamily::Drawing, CMD_WINDOW_DRAWING},
                 {ViewFamily::FileBrowser, CMD_WINDOW_FILE},
                 {ViewFamily::Grep, CMD_WINDOW_GREP},
                 {ViewFamily::ClassBrowser, CMD_WINDOW_CLASS}};
    for (const auto &e : lists) {
        const WindowList &list = viewWindows(e.family);
        int n = 1;
        std::string title;
        for (; n < 100 && list.titleAt(n, title); n++) {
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
    const LocatorLayout &l = prefs.locatorLayout();
    if (l.sizeStored) {
        PlaceWindow(this, fitOnScreen(WxScreenInfo(this), {l.posx, l.posy, l.lwidth, l.lheight}));
        return;
    }
    PlaceWindow(this, firstMainFrameRect(WxScreenInfo(this)));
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

bool MainFrame::CloseAllViews() { return shellCloseAllViews(); }

void MainFrame::RebuildRecentMenu()
{
    for (int id = CMD_RECENT_FIRST; id <= CMD_RECENT_LAST; id++)
        if (fileMenu->FindItem(id))
            fileMenu->Destroy(id);
    size_t at = 0;
    fileMenu->FindChildItem(CMD_EXIT_SEPARATOR, &at);
    const std::vector<std::string> &files = recent.list();
    for (size_t k = files.size(); k >= 1; k--)
        fileMenu->Insert(at++, CMD_RECENT_FIRST + (int)k - 1, menuRecentLabel(files[k - 1]));
    MenuState state = CurrentMenuState();
    for (int id = CMD_RECENT_FIRST; id <= CMD_RECENT_LAST; id++)
        frame_enable(menuBar, id, menuItemEnabled(id, state));
}

void MainFrame::AddRecentFile(const std::string &path)
{
    recent.add(openRecentPath(path));
    RebuildRecentMenu();
    recent.save(*settings);
    SaveSettings();
}

void MainFrame::ReloadSettings() { SaveSettings(); }

bool MainFrame::SaveSettings(bool closing)
{
    if (!settings || settings->Commit() == 0) {
        settingsError.clear();
        return true;
    }
    // A failure is said once in the status line while the browser runs; what is still
    // unsaved when it closes is said then, unless it is the file refused at start-up, which
    // was said and is left as it is.
    std::string error = settings->LastError();
    std::string text = "Settings not saved: " + strShown(error);
    if (closing && error != settingsRefusal)
        wxMessageBox(wxString::FromUTF8(text), "Settings Not Saved", wxOK | wxICON_EXCLAMATION, this);
    else if (!closing && error != settingsError)
        frame_statusWhenSettled(this, wxString::FromUTF8(text));
    settingsError = error;
    return false;
}

void MainFrame::SetSelectedLibraries(const int *numbers, int count)
{
    session.setSelectedLibraries(numbers, count);
}

void MainFrame::ShowAnalyzeFrame()
{
    // The analysis frame takes its place in the tool registry itself; it is only shown
    // again here.
    if (!toolWindow(ToolWindow::Analyze) && session.project())
        new AnalyzeFrame(this, session.project()->name);
    if (wxFrame *analyze = toolWindow(ToolWindow::Analyze)) {
        ::CenterOnScreen(analyze);
        analyze->Show();
        analyze->Raise();
    }
}

void MainFrame::ShowReportsFrame()
{
    wxFrame *reports = toolWindow(ToolWindow::Reports);
    if (!reports && session.project() && !RunGuard::active()) {
        new ReportsFrame(this);
        return;
    }
    if (reports) {
        reports->Show();
        reports->Raise();
    }
}

void MainFrame::ShowMetricsFrame()
{
    if (wxFrame *metrics = toolWindow(ToolWindow::Metrics))
        metrics->Raise();
    else
        new MetricsFrame(this);
}

void MainFrame::RunCommand(int id)
{
    const MenuCommand *command = mainCommand(id);
    if (!command || !command->run)
        return;
    // A report item offered while its file was there says so when the file has gone since,
    // rather than doing nothing.
    const bool tells = (command->flags & CMDROW_SAYS_MISSING) && ProjectOpen();
    if (!tells && !menuNeedMet(command->need, CurrentMenuState()))
        return;
    // A run window is not a run, but none opens over one: the run owns the database.
    if ((command->flags & CMDROW_NOT_IN_RUN) && RunGuard::active()) {
        SetStatusText(RUNGUARD_REFUSED);
        return;
    }
    command->run(*this, id);
}

void MainFrame::ToggleLocatorColumn(LocColumn column)
{
    if (!locator)
        return;
    wxBusyCursor busy;
    locator->Model().toggleColumn(column);
    locator->Grid()->Refill();
    UpdateMenusAndStatus();
}

void MainFrame::RemoveLocatorFilter()
{
    if (!locator)
        return;
    locator->Model().removeFilter();
    locator->Grid()->Refill();
    UpdateMenusAndStatus();
}

void MainFrame::PrintEntityListToFile()
{
    const std::string path = AskFileToSave(this, "Save as Text File...", "", "*.txt");
    if (path.empty())
        return;
    SaveEntityListAs(path);
}

void MainFrame::SaveEntityListAs(const std::string &path)
{
    std::string failure;
    {
        wxBusyCursor busy;
        SetStatusText("Saving Entity List To File....");
        if (WriteEntityListText(path, &failure)) {
            SetStatusText("Right Click Over an Entity for More Options");
            return;
        }
    }
    SetStatusText("Right Click Over an Entity for More Options");
    if (failure.empty())
        failure = "nothing is open";
    wxMessageBox("Could Not Create Text File\n" + wxString::FromUTF8(failure), "Print to File Aborted",
                 wxOK | wxICON_EXCLAMATION, this);
}

void MainFrame::OnMenu(wxCommandEvent &event) { RunCommand(event.GetId()); }

void MainFrame::ResetViewSelection() { viewsClear(true); }

int MainFrame::WriteEntityListText(const std::string &path, std::string *failure)
{
    if (failure)
        failure->clear();
    if (!locator || !session.databaseOpen())
        return 0;
    std::string mode = locator->modeChoice->GetStringSelection().utf8_string();
    std::string group = locator->groupChoice->GetStringSelection().utf8_string();
    return fileSaveText(path, locEntityListText(locator->Model(), session.openedFile(), mode, group), failure);
}

void MainFrame::OnPaintLocatorArea(wxPaintEvent &)
{
    // The locator covers this place; it shows only while the locator is laid out.
    wxAutoBufferedPaintDC dc(locatorArea);
    dc.SetBackground(*theColourScheme->whiteBrush);
    dc.Clear();
    const std::string &title = session.title();
    if (title.empty() || locator)
        return;
    dc.SetFont(shellPanelFont());
    dc.SetTextForeground(*theColourScheme->labelText);
    dc.DrawText(wxString::FromUTF8(title), 10, 10);
    int h = dc.GetCharHeight();
    dc.DrawText(wxString::Format("%ld entities", session.loadedEntities()), 10, 10 + h + h / 2);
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
    // Closed already and waiting for its deletion (a second close, from the window manager,
    // the client or a test's clean-up): its settings are written and gone.
    if (!settings)
        return;
    if (RunGuard::active() && event.CanVeto()) {
        SetStatusText(RUNGUARD_REFUSED);
        event.Veto();
        return;
    }
    // Edits of the project's configuration are settled before anything closes.
    if (event.CanVeto() && ProjectOpen() && !SettleProjectConfigEdits(this, ConfigEditsBefore::ProjectClose)) {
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
    if (wxFrame *sourcePrefs = toolWindow(ToolWindow::SourcePrefs))
        sourcePrefs->Close(true);
    ShellSettings s = prefs.closing(recent.list());
    if (locator) {
        // The widths once they are known (saved or given by a listing), so a first run
        // without a database keeps the default shares.
        const LocatorGrid *grid = locator->Grid();
        bool known = grid->widthsKnown;
        s.locatorLayout.viewentw = known ? grid->widths.entity : 0;
        s.locatorLayout.viewtypew = known ? grid->widths.kind : 0;
        s.locatorLayout.viewdeclaredinw = known ? grid->widths.declaredIn : 0;
        s.locatorLayout.viewfilew = known ? grid->widths.file : 0;
    }
    ShellCloseState state;
    state.iconised = IsIconized();
    GetPosition(&state.posx, &state.posy);
    GetSize(&state.width, &state.height);
    classColumnsSave(*settings, classColumns);
    shellSettingsSaveOnClose(*settings, s, state);
    // The column positions (-1 hidden) and name forms.
    if (locator)
        locatorSettingsWrite(*settings, locator->Model().settings());
    SaveSettings(true);
    settings.reset();
    // The editor's link goes at once: a browser started now takes it over.
    endCommandServer(false);
    if (splashFrame)
        splashFrame->Destroy();
    Destroy();
    // The program ends with its main frame, whatever hidden window is left.
    if (wxTheApp)
        wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
}

void MainFrame::OpenGrep(const std::string &text) { openView(ViewRequest::grep(text)); }
