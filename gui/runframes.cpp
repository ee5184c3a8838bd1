// runframes.cpp - the run windows and the report options dialogs (see runframes.h).
#include "gui/runframes.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <wx/dcbuffer.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "browse/maini.h"
#include "guicore/dirhelp.h"
#include "guicore/hub.h"
#include "guicore/menuplan.h"
#include "gui/projcfg.h"
#include "guicore/project.h"
#include "guicore/runguard.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "gui/wxhelp.h"
#include "project/cpars.h"
#include "project/reportopts.h"
#include "runtime/mem.h"
#include "runtime/shown.h"

namespace fs = std::filesystem;

namespace {

// Project control takes the project file's relative names (the database, the list file and
// its sources, the include folders) from the working directory, as vlkc run in the
// project's folder does, and as the browser opens them: the analysis runs there, wherever
// the browser was started.
class run_InFolder {
public:
    explicit run_InFolder(const std::string &folder)
    {
        if (folder.empty())
            return;
        std::error_code ec;
        before = fs::current_path(ec);
        if (!ec)
            fs::current_path(folder, ec);
        moved = !ec;
    }
    ~run_InFolder()
    {
        std::error_code ec;
        if (moved)
            fs::current_path(before, ec);
    }
    run_InFolder(const run_InFolder &) = delete;
    run_InFolder &operator=(const run_InFolder &) = delete;

private:
    fs::path before;
    bool moved = false;
};

}  // namespace

namespace {

wxString runU8(const std::string &s) { return wxString::FromUTF8(s.c_str()); }
std::string runStd(const wxString &s) { return std::string(s.utf8_str()); }

// The lines show one line each: the time texts end with a newline.
wxString runLine(const std::string &s)
{
    std::string t = s;
    while (!t.empty() && t.back() == '\n')
        t.pop_back();
    return runU8(t);
}

const long FRAME_STYLE = wxCAPTION | wxRESIZE_BORDER;

// A label sized to its text in the font it inherits: wxGTK measures a new label before the
// parent's font reaches it, so the bar's 12-point texts would be cut off at the default
// font's width.
wxStaticText *runLabel(wxWindow *parent, const wxString &text, const wxPoint &pos)
{
    wxStaticText *label = new wxStaticText(parent, wxID_ANY, text, pos);
    wxSize best = label->GetBestSize(), ext = label->GetTextExtent(text.empty() ? " " : text);
    label->SetSize(std::max(best.x, ext.x), std::max(best.y, ext.y));
    return label;
}

// A label's new text, the label sized to it as runLabel sizes a new one: a run that ends
// before its first yield sets its result before the toolkit measured the label in its
// font, and the label would keep a width too small for the text.
void runRelabel(wxStaticText *label, const wxString &text)
{
    label->SetLabel(text);
    wxSize best = label->GetBestSize(), ext = label->GetTextExtent(text.empty() ? " " : text);
    label->SetSize(std::max(best.x, ext.x), std::max(best.y, ext.y));
}


}  // namespace

// A run window's Abort: greyed at once when the run's last step begins. GTK's themes ease
// a button into its new state over a fifth of a second; drawn once before a step that
// draws nothing more, it would stay between its two looks until the step ends.
class run_AbortButton : public wxButton {
public:
    run_AbortButton(wxWindow *parent, const wxString &label, const wxPoint &pos)
        : wxButton(parent, wxID_ANY, label, pos)
    {
#ifdef __WXGTK3__
        GTKApplyCssStyle("* { transition: none; }");
#endif
    }
};

// ---- ButtonBarPanel ----

ButtonBarPanel::ButtonBarPanel(wxFrame *frame, RunBarKind k)
    : wxPanel(frame, wxID_ANY, wxDefaultPosition,
              k == RUNBAR_ANALYZE ? wxDefaultSize : wxSize(500, 300)),
      kind(k)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    labelFont = wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    buttonFont = wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    SetFont(labelFont);
    progressRect = {15, kind == RUNBAR_ANALYZE ? 30 : 10, 465, 35};
    int y = 250 - GetCharHeight();
    auto closeWidth = [&] {
        wxClientDC dc(this);
        dc.SetFont(buttonFont);
        return dc.GetTextExtent("Close").x;
    };
    auto button = [&](const char *label, int x) {
        wxButton *b = strcmp(label, "Abort") == 0 ? new run_AbortButton(this, label, wxPoint(x, y))
                                                  : new wxButton(this, wxID_ANY, label, wxPoint(x, y));
        b->SetFont(buttonFont);
        return b;
    };
    // A run's log ends with why it failed, naming a file by its whole path: its lines wrap,
    // so the reason is read without scrolling sideways, and nothing is added where a path
    // breaks (see runlog.h).
    if (kind == RUNBAR_ANALYZE) {
        ShowDatabaseStatus();
        logWindow = new RunLog(this, wxPoint(10, 100), wxSize(480, 100));
        configButton = button("Configuration", 10);
        filesStatusButton = button("Files Status", 120);
        runButton = button("Analyze", 230);
        abortButton = button("Abort", 320);
        closeButton = button("Close", 490 - closeWidth());
    } else if (kind == RUNBAR_REPORTS) {
        ShowReportStatus();
        logWindow = new RunLog(this, wxPoint(10, 100), wxSize(480, 100));
        closeButton = button("Close", 420);
        abortButton = button("Abort", 320);
        runButton = button("Generate", 230);
        configButton = button("Options", 10);
        runButton->Enable(shellSession() && shellSession()->databaseTime() >= 0);
    } else {
        runLabel(this, "Save As:", wxPoint(10, 78));
        fileText = new wxTextCtrl(this, wxID_ANY, "", wxPoint(80, 75), wxSize(310, -1));
        browseButton = button("Browse", 400);
        browseButton->SetSize(wxSize(80, -1));
        browseButton->Move(400, 75);
        titlesCheckBox = new wxCheckBox(this, wxID_ANY, "Write Column Titles", wxPoint(10, 110));
        logWindow = new RunLog(this, wxPoint(10, 140), wxSize(480, 80));
        closeButton = button("Close", 420);
        abortButton = button("Abort", 320);
        runButton = button("Generate", 230);
        const Session *session = shellSession();
        bool open = session && session->projectOpen();
        char *file = nullptr;
        unsigned titles = 1;
        if (open) {
            cparsMetricsFilenameGet(&file);
            cparsMetricsTitlesGet(&titles);
        }
        std::string cwd;
        std::error_code ec;
        cwd = fs::current_path(ec).string();
        fileText->SetValue(runU8(metricsDefaultFile(
            file, open ? session->project()->projectFile : "", open, cwd)));
        titlesCheckBox->SetValue(titles != 0);
    }
    logWindow->SetFont(labelFont);
    abortButton->Disable();
    // What the toolkit puts around a label (padding and border): the best size of a button
    // that fits its label exactly, less the label, so every label keeps its margins.
    wxButton *probe = new wxButton(this, wxID_ANY, "Configuration", wxDefaultPosition, wxDefaultSize,
                                   wxBU_EXACTFIT);
    probe->SetFont(buttonFont);
    buttonMargin = probe->GetBestSize().x - probe->GetTextExtent("Configuration").x;
    probe->Destroy();
    Bind(wxEVT_PAINT, &ButtonBarPanel::OnPaint, this);
}

void ButtonBarPanel::LayoutBar(int width, int height)
{
    // The buttons' labels are drawn in the button font: measured in the panel's font they
    // would be cut off.
    wxClientDC dc(this);
    dc.SetFont(buttonFont);
    BarMeasures m;
    wxSize s = dc.GetTextExtent("Configuration");
    m.hConfiguration = s.y;
    m.wConfiguration = s.x;
    m.wFilesStatus = dc.GetTextExtent("Files Status").x;
    m.wAnalyze = dc.GetTextExtent("Analyze").x;
    m.wClose = dc.GetTextExtent("Close").x;
    m.wRun = dc.GetTextExtent(runButton->GetLabel()).x;
    m.margin = std::max(m.margin, buttonMargin);
    minWidth = runBarMinWidth(m);
    BarLayout l = runBarLayout(kind, width, height, m, closeButton->GetPosition().x);
    auto place = [](wxWindow *w, const BarRect &r) {
        if (w)
            w->SetSize(r.x, r.y, r.w, -1);
    };
    place(configButton, l.config);
    place(filesStatusButton, l.filesStatus);
    place(runButton, l.run);
    place(abortButton, l.abort);
    place(closeButton, l.close);
    logWindow->SetSize(l.log.x, l.log.y, l.log.w, l.log.h);
    logWindow->Show(l.log.h > 0 && l.log.w > 0);
}

void ButtonBarPanel::ShowLines(const StatusLines &lines)
{
    int c = GetCharHeight();
    for (int i = 0; i < 3; i++) {
        delete statusLines[i];
        statusLines[i] = runLabel(this, runLine(lines.line[i]),
                                  wxPoint(progressRect.x - 5, progressRect.y + i * (c + 2)));
    }
}

void ButtonBarPanel::ShowDatabaseStatus()
{
    const Session *session = shellSession();
    if (!session || !session->project())
        return;
    const Project &p = *session->project();
    // Between a run and its window's Close no database is open: the lines describe the file
    // the run left (written, or kept after a failure or an abort), not the one closed for it.
    time_t t = session->databaseTime();
    if (!session->databaseOpen() && !fileModTime(p.DatabasePath(), t))
        t = -1;
    ShowLines(databaseStatusLines(p.DatabaseName(), t, p.projectFileTime));
}

void ButtonBarPanel::ShowReportStatus()
{
    const Session *session = shellSession();
    if (!session || !session->project())
        return;
    const Project &p = *session->project();
    ReportStatusInput in;
    in.report = p.report != 0;
    in.html = p.html != 0;
    in.text = p.text != 0;
    in.sep = p.sep != 0;
    in.htmlIndex = p.Resolve(p.htmlIndex);
    in.sepPrefix = p.Resolve(p.sepPrefix);
    in.textReportFile = p.Resolve(p.textReportFile);
    in.databaseTime = session->databaseTime();
    ShowLines(reportStatusLines(in, [](const std::string &path, time_t &t) {
        return fileModTime(path, t) != 0;
    }));
}

void ButtonBarPanel::ClearStatus()
{
    for (wxStaticText *&line : statusLines) {
        if (line) {
            line->SetLabel("");
            line->Destroy();
            line = nullptr;
        }
    }
    Refresh(true);
}

void ButtonBarPanel::RepaintProgress()
{
    const BarRect &r = progressRect;
    RefreshRect(wxRect(r.x - 1, r.y - 1, r.w + 2, r.h + 2), false);
}

void ButtonBarPanel::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!progressShown)
        return;
    const ColourScheme &cs = *theColourScheme;
    ProgressParts parts = runProgressParts(progressRect, fraction);
    dc.SetPen(wxPen(*wxBLACK, 2));
    dc.SetBrush(*cs.progressBackgroundBrush);
    dc.DrawRectangle(parts.rest.x, parts.rest.y, parts.rest.w, parts.rest.h);
    dc.SetBrush(*cs.navyBrush);
    if (parts.done.w > 0)
        dc.DrawRectangle(parts.done.x, parts.done.y, parts.done.w, parts.done.h);
    wxString text = runProgressText(fraction);
    dc.SetFont(labelFont);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    wxSize ts = dc.GetTextExtent(text);
    dc.DrawText(text, progressRect.x + progressRect.w / 2 - ts.x / 2,
                progressRect.y + (progressRect.h - ts.y) / 2);
}

// ---- RunFrame ----

RunFrame::RunFrame(const wxString &title, RunBarKind kind, ToolWindow tool)
    : wxFrame(nullptr, wxID_ANY, title, wxPoint(300, 300), wxSize(500, 320), FRAME_STYLE),
      place(tool)
{
    bar = new ButtonBarPanel(this, kind);
    Bind(wxEVT_SIZE, &RunFrame::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &RunFrame::OnClose, this);
    place.enter(this);
}

void RunFrame::FitBar()
{
    wxSize c = GetClientSize();
    bar->SetSize(c);
    bar->LayoutBar(c.x, c.y);
    if (c.x < bar->minWidth) {
        SetClientSize(bar->minWidth, c.y);
        SetMinClientSize(wxSize(bar->minWidth, 200));
        c = GetClientSize();
        bar->SetSize(c);
        bar->LayoutBar(c.x, c.y);
    }
}

void RunFrame::OnSize(wxSizeEvent &)
{
    wxSize c = GetClientSize();
    bar->SetSize(0, 0, c.x, c.y);
    bar->LayoutBar(c.x, c.y);
}

void RunFrame::OnClose(wxCloseEvent &event)
{
    if (destroying)
        return;
    if (Running() && event.CanVeto()) {
        event.Veto();
        return;
    }
    destroying = true;
    place.leave();
    Closing();
    Destroy();
}

int RunFrame::RunCore(const std::function<int()> &core)
{
    BeginRun();
    int result;
    {
        // The core rewrites or reads the whole database: nothing may open, close or run
        // meanwhile.
        RunGuard run;
        wxWindowDisabler modal(this);
        // The window shows the run as begun (the cleared result, the bar at its start,
        // Abort) before the core's first step, which on a large database reads for a while
        // before it reports anything.
        Refresh();
        Update();
        result = core();
    }
    EndRun();
    return result;
}

int RunFrame::Progress(const char *log, float fraction, ProgressTicker &ticker)
{
    bar->fraction = runProgressFraction(fraction);
    if (log)
        bar->logWindow->AppendText(runU8(std::string(log) + "\n"));
    if (ticker.Update(fraction))
        bar->RepaintProgress();
    wxYieldIfNeeded();
    if (fraction >= 1.0f && !abortFlag() && bar->abortButton->IsEnabled()) {
        // The core's last call: what follows (closing the files, putting them in place) is
        // not stopped any more, and the window answers no click until it is done. Abort is
        // greyed and the log says so, rather than a click waiting unseen until the end.
        // Nothing is drawn during that step: the window is drawn now, Abort greyed by the
        // time the log's line shows (Update alone draws the log but leaves the button as it
        // was drawn until the toolkit's next frame).
        bar->abortButton->Disable();
        bar->logWindow->AppendText(RUN_NO_ABORT_NOW "\n");
        bar->logWindow->AwaitDrawn();
        Update();
    }
    return abortFlag();
}

void RunFrame::LogLeftovers()
{
    for (const std::string &left : cparsGenerateLeftovers())
        bar->logWindow->AppendText(runU8("Warning: " + strShown(left) + "\n"));
}

bool RunFrame::AskAbort(const wxString &question, const wxString &caption)
{
    if (wxMessageBox(question, caption, wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return false;
    SetAbort(1);
    bar->abortButton->Disable();
    bar->closeButton->Enable();
    return true;
}

bool RunFrame::HideWhileRunning()
{
    if (!Running())
        return false;
    Hide();  // it closes once the run has returned; the menu shows it again
    return true;
}

// ---- AnalyzeFrame ----

enum { ID_SAVE_LOG = 1001 };

AnalyzeFrame::AnalyzeFrame(wxFrame *main, const std::string &projectName)
    : RunFrame(runU8("Analyze Project: " + projectName), RUNBAR_ANALYZE, ToolWindow::Analyze),
      mainFrame(main)
{
    // The file being analysed: a long path keeps its start and its file name, the whole
    // path is the line's tip, as on the main frame's status line.
    titleLine = new wxStaticText(bar, wxID_ANY, "", wxPoint(15, 70), wxSize(470, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    statusLine = new wxStaticText(bar, wxID_ANY, RUN_READY_TO_BUILD, wxPoint(15, 2),
                                  wxSize(470, -1), wxST_NO_AUTORESIZE);
    titleLine->SetFont(bar->labelFont);
    statusLine->SetFont(bar->labelFont);
    wxMenu *log = new wxMenu;
    log->Append(ID_SAVE_LOG, "Save as");
    wxMenuBar *menus = new wxMenuBar;
    menus->Append(log, "&Log");
    SetMenuBar(menus);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &) { SaveLog(); }, ID_SAVE_LOG);
    bar->runButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Build(); });
    bar->abortButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { AbortBuild(); });
    bar->closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { CloseRun(); });
    bar->configButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        bar->runButton->Enable();
        openView(ViewRequest::tool(ToolWindow::ProjectConfig));
    });
    bar->filesStatusButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (!RunGuard::active())
            openView(ViewRequest::tool(ToolWindow::UpdatedFiles));
    });
    // The project's configuration was saved: the status lines describe it again.
    onProjectChanged = theHub().projectChanged.subscribe([this] {
        bar->ClearStatus();
        bar->ShowDatabaseStatus();
    });
    FitBar();
}

void AnalyzeFrame::Closing()
{
    if (mainFrame)
        mainFrame->Show();
}

void AnalyzeFrame::Source::Read(int *state, const char **title, const char **log, float *fraction)
{
    cparsAnalyzeStatus(state, title, log, fraction);
}

void AnalyzeFrame::View::AppendLog(const std::string &line)
{
    frame->bar->logWindow->AppendText(runU8(line));
}

void AnalyzeFrame::View::ShowTitle(const std::string &title)
{
    SetShortenedLabel(frame->titleLine, runLine(title));
}

void AnalyzeFrame::View::ShowStatus(const std::string &status) { frame->statusLine->SetLabel(runU8(status)); }

void AnalyzeFrame::View::RepaintProgress(float fraction)
{
    frame->bar->fraction = fraction;
    frame->bar->RepaintProgress();
}

void AnalyzeFrame::View::Yield() { wxYieldIfNeeded(); }

int AnalyzeFrame::PollProgress()
{
    int r = monitor.Poll();
    bar->fraction = runProgressFraction(monitor.fraction);
    return r;
}

namespace {
bool runAnalyzing = false;
}

bool analysisInProgress() { return runAnalyzing; }

namespace {
// Whether the open project's database is on disk: before a run, the one an abort keeps.
bool run_databaseExists()
{
    std::string path = cparsDatabasePath();
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}
}  // namespace

int analyzeProgressCallback(void)
{
    AnalyzeFrame *frame = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    return frame ? frame->PollProgress() : 1;
}

void AnalyzeFrame::Build(const std::function<void(const std::string &refusal)> &told)
{
    auto refuse = [&told](const std::string &why) {
        if (told)
            told(why);
    };
    if (Running()) {
        refuse(RUNGUARD_REFUSED);
        return;
    }
    Session *session = shellSession();
    if (RunGuard::active() || !session || !session->project()) {
        statusLine->SetLabel(RUNGUARD_REFUSED);
        refuse(RunGuard::active() ? RUNGUARD_REFUSED : "No project is open in the browser.");
        return;
    }
    // The run closes the configuration frame: its edits are saved or dropped by the user's
    // word, never lost unasked.
    wxWeakRef<AnalyzeFrame> self(this);
    if (!SettleProjectConfigEdits(this) || !self || !(session = shellSession()) || !session->project()) {
        refuse("The analysis was not started: the project configuration's changes were not settled.");
        return;
    }
    BeginRun();
    bar->closeButton->Disable();
    shellCloseAllViews();  // this window refuses: it is running already
    if (session->databaseOpen()) {
        shellStatus("");
        session->closeDatabase();
        theHub().stateChanged.publish();
    }
    bar->ClearStatus();
    bar->progressShown = true;
    bar->logWindow->Clear();
    bar->configButton->Disable();
    bar->filesStatusButton->Disable();
    bar->abortButton->Enable();
    bar->runButton->Disable();
    runAnalyzing = true;
    theHub().stateChanged.publish();
    RunBuild(told);
    // A run that failed analysed nothing into the database: it may be started again, and
    // the changed files stay changed.
    bool failed = !cparsAnalyzeFailure().empty();
    EndRun();
    bar->progressShown = false;
    bar->ShowDatabaseStatus();
    bar->configButton->Enable();
    bar->abortButton->Disable();
    // However the run ended, another may be started from this window.
    bar->runButton->Enable();
    runAnalyzing = false;
    theHub().stateChanged.publish();
    if ((session = shellSession()) && session->project() && !failed)
        session->project()->modifiedFiles.clear();
    bar->runDone = true;
    bar->closeButton->Enable();
    bar->filesStatusButton->Enable();
    bar->Refresh(true);
    wxYieldIfNeeded();
}

void AnalyzeFrame::RunBuild(const std::function<void(const std::string &refusal)> &told)
{
    bar->ClearStatus();
    Session *session = shellSession();
    std::string folder = session && session->project() ? session->project()->directory : std::string();
    monitor.lastState = RunCore([&folder, &told] {
        if (told)
            told(std::string());
        run_InFolder here(folder);
        return cparsAnalyze(analyzeProgressCallback);
    });
    SetShortenedLabel(titleLine, "");
    monitor.lastTitle.clear();
    // A run that read no source or could not write kept the previous database, and so did
    // an aborted one: the status line says so, the end of the log why.
    std::string failure = cparsAnalyzeFailure();
    if (monitor.lastState == 0 && !failure.empty()) {
        statusLine->SetLabel(RUN_BUILD_FAILED);
        bar->logWindow->AppendText(runU8(failure + "\n"));
        bar->closeButton->Enable();
    } else if (monitor.lastState == 0) {
        statusLine->SetLabel(RUN_BUILD_DONE);
        bar->closeButton->Enable();
    } else {
        statusLine->SetLabel(run_databaseExists() ? RUN_BUILD_ABORTED : RUN_BUILD_ABORTED_NONE);
        if (!failure.empty())
            bar->logWindow->AppendText(runU8(failure + "\n"));
    }
    monitor.abortRequested = 0;
}

void AnalyzeFrame::AbortBuild()
{
    AskAbort(run_databaseExists() ? RUN_ABORT_BUILD_QUESTION : RUN_ABORT_FIRST_BUILD_QUESTION, "Abort Build");
}

void AnalyzeFrame::SaveLog()
{
    const std::string path = AskFileToSave(this, "Save Log as...", "", "*.*");
    if (!path.empty())
        SaveLogAs(path);
}

int AnalyzeFrame::SaveLogAs(const std::string &path)
{
    std::string failure;
    if (fileSaveText(path, bar->logWindow->GetValue().utf8_string(), &failure))
        return 1;
    wxMessageBox("The log was not saved:\n" + wxString::FromUTF8(failure) +
                     "\nAn earlier file of that name was left as it was.",
                 "Save Log", wxOK | wxICON_EXCLAMATION, this);
    return 0;
}

void AnalyzeFrame::CloseRun()
{
    bar->closeButton->Disable();
    if (Running()) {
        // The build is still winding down: the database must not reopen before cparsAnalyze
        // has returned. The window comes back from the menu.
        Hide();
        bar->closeButton->Enable();
        return;
    }
    wxWeakRef<AnalyzeFrame> self(this);
    Session *session = shellSession();
    // Whatever the run's end, the project's database is whole: the new one, or after a
    // failure or an abort the previous one (none when there was none).
    bool load = bar->runDone && session && session->project();
    Hide();
    wxYieldIfNeeded();
    if (!self)
        return;
    session = shellSession();
    if (bar->runDone && session && session->project()) {
        if (load && !LoadDatabase())
            return;
    }
    Close(false);
}

bool AnalyzeFrame::LoadDatabase()
{
    wxWeakRef<AnalyzeFrame> self(this);
    Session *session = shellSession();
    ShellHost *host = shellHost();
    if (!bar->runDone || Running() || !session || !session->project() || !host)
        return true;
    // Once: a Close after this opens nothing again.
    bar->runDone = false;
    BeginRun();  // the database opening closes the views: this one stays
    host->OpenProjectDatabase();
    if (!self)
        return false;
    EndRun();
    if ((session = shellSession()) && session->project()) {
        Project &p = *session->project();
        time_t t = -1;
        if (!fileModTime(p.DatabasePath(), t))
            t = -1;
        session->setDatabaseTime(t);
        p.CheckModifiedFiles(0);
        p.CheckReports();
    }
    theHub().windowsChanged.publish();
    theHub().stateChanged.publish();
    return true;
}

// ---- ReportsFrame ----

ReportsFrame::ReportsFrame(wxFrame *)
    : RunFrame("Generate Report Files", RUNBAR_REPORTS, ToolWindow::Reports)
{
    bar->runButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        bar->closeButton->Disable();
        bar->configButton->Disable();
        wxWeakRef<ReportsFrame> self(this);
        Generate();
        if (!self)
            return;
        bar->closeButton->Enable();
        bar->configButton->Enable();
    });
    bar->abortButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { AbortGenerate(); });
    bar->closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { CloseWindow(); });
    bar->configButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (!Running())
            ShowReportConfigDialog(this);
    });
    FitBar();
    ::CenterOnScreen(this);
    Show();
}

const char *RunFrame::DatabaseRunRefused()
{
    if (RunGuard::active())
        return RUNGUARD_REFUSED;
    if (!shellSession() || !shellSession()->databaseOpen())
        return RUN_NEEDS_DATABASE;
    return nullptr;
}

void RunFrame::StartBarRun()
{
    bar->abortButton->Enable();
    bar->runButton->Disable();
    bar->progressShown = true;
    bar->fraction = 0;
    bar->logWindow->Clear();
}

int reportProgressCallback(const char *title, const char *log, unsigned long line, float fraction)
{
    ReportsFrame *frame = toolWindowOf<ReportsFrame>(ToolWindow::Reports);
    return frame ? frame->OnProgress(title, log, line, fraction) : 1;
}

void ReportsFrame::Generate()
{
    if (Running())
        return;
    if (const char *refused = DatabaseRunRefused()) {
        // The refusal takes the status lines' place, as a run's result does.
        bar->ClearStatus();
        if (!resultLabel)
            resultLabel = new wxStaticText(bar, wxID_ANY, "", wxPoint(15, 10 + 35 + 5));
        runRelabel(resultLabel, refused);
        return;
    }
    StartBarRun();
    bar->ClearStatus();
    if (resultLabel)
        resultLabel->Destroy();
    int y0 = 10, c = bar->GetCharHeight();
    int w = bar->GetTextExtent("Report: ").x;
    resultLabel = runLabel(bar, "Report:", wxPoint(15, y0 + 35 + 5));
    lineLabel = runLabel(bar, "Line:", wxPoint(15, y0 + 35 + c + 5));
    nameLine = new wxStaticText(bar, wxID_ANY, "", wxPoint(15 + w, y0 + 35 + 5), wxSize(400, -1),
                                wxST_NO_AUTORESIZE);
    lineLine = new wxStaticText(bar, wxID_ANY, "", wxPoint(15 + w, y0 + 35 + c + 5),
                                wxSize(200, -1), wxST_NO_AUTORESIZE);
    lastName = "none";
    RunCore([] { return cparsGenerateReport(reportProgressCallback); });
    bar->progressShown = false;
    LogLeftovers();
    if (AbortRequested()) {
        runRelabel(resultLabel, RUN_REPORTS_ABORTED);
        bar->logWindow->AppendText(RUN_ABORTED_NOTHING_REPLACED "\n");
        SetAbort(0);
    } else if (const char *failure = cparsGenerateFailure()) {
        // An output was refused (it names the database, or another output) or could not
        // be written whole: the previous one stays, and the window says which file and
        // why; never success.
        runRelabel(resultLabel, RUN_REPORTS_FAILED);
        bar->logWindow->AppendText(runU8(std::string(RUN_REPORTS_FAILED) + ": " + failure + "\n"));
    } else {
        runRelabel(resultLabel, RUN_REPORTS_DONE);
    }
    lineLabel->Destroy();
    nameLine->Destroy();
    lineLine->Destroy();
    lineLabel = nameLine = lineLine = nullptr;
    bar->abortButton->Disable();
    bar->runButton->Enable();
    bar->closeButton->Enable();
    bar->Refresh(true);
}

int ReportsFrame::OnProgress(const char *title, const char *log, unsigned long line, float fraction)
{
    if (title && lastName != title) {
        lastName = title;
        if (nameLine)
            nameLine->SetLabel(runU8(lastName));
    }
    if (lineLine)
        lineLine->SetLabel(wxString::Format("%lu", line));
    return Progress(log, fraction, reportProgressTicker);
}

void ReportsFrame::AbortGenerate()
{
    AskAbort(RUN_ABORT_REPORTS_QUESTION, "Abort Build");
}

void ReportsFrame::CloseWindow()
{
    if (HideWhileRunning())
        return;
    bar->closeButton->Disable();
    Session *session = shellSession();
    if (session && session->project()) {
        session->project()->CheckReports();
        theHub().stateChanged.publish();  // View Text and View Html follow the files
    }
    Close(false);
}

void ReportsFrame::ShowOptions()
{
    // The last run's result sits where the third status line goes: the new status
    // replaces it rather than printing over it.
    if (resultLabel) {
        resultLabel->Destroy();
        resultLabel = nullptr;
    }
    bar->ClearStatus();
    bar->ShowReportStatus();
}

// ---- MetricsFrame ----

MetricsFrame::MetricsFrame(wxFrame *)
    : RunFrame("Generate Metric Files", RUNBAR_METRICS, ToolWindow::Metrics)
{
    resultLabel = new wxStaticText(bar, wxID_ANY, "", wxPoint(15, 50), wxSize(60, -1));
    lineLine = new wxStaticText(bar, wxID_ANY, "",
                                wxPoint(15 + bar->GetTextExtent("Report: ").x, 50),
                                wxSize(200, -1), wxST_NO_AUTORESIZE);
    bar->runButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        bar->closeButton->Disable();
        wxWeakRef<MetricsFrame> self(this);
        Generate();
        if (self)
            bar->closeButton->Enable();
    });
    bar->abortButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { AbortGenerate(); });
    bar->closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { CloseWindow(); });
    bar->browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Browse(); });
    FitBar();
    ::CenterOnScreen(this);
    Show();
}

int metricsProgressCallback(const char *title, const char *log, unsigned long line, float fraction)
{
    MetricsFrame *frame = toolWindowOf<MetricsFrame>(ToolWindow::Metrics);
    return frame ? frame->OnProgress(title, log, line, fraction) : 1;
}

void MetricsFrame::Generate()
{
    if (Running())
        return;
    if (const char *refused = DatabaseRunRefused()) {
        resultLabel->SetSize(wxSize(470, -1));
        resultLabel->SetLabel(refused);
        return;
    }
    StartBarRun();
    std::string file = runStd(bar->fileText->GetValue());
    cparsMetricsFilenameSet(file.c_str());
    cparsMetricsTitlesSet(bar->titlesCheckBox->GetValue() ? 1 : 0);
    resultLabel->SetSize(wxSize(60, -1));
    resultLabel->SetLabel("Line:");
    int result = RunCore([] { return cparsGenerateMetrics(metricsProgressCallback); });
    bar->progressShown = false;
    LogLeftovers();
    resultLabel->SetSize(wxSize(470, -1));
    if (AbortRequested()) {
        lineLine->SetLabel("");  // it would print over the result
        resultLabel->SetLabel(RUN_METRICS_ABORTED);
        bar->logWindow->AppendText(RUN_ABORTED_NOTHING_REPLACED "\n");
        SetAbort(0);
    } else if (result != 0) {
        // The file could not be created or written: say so, never announce success.
        lineLine->SetLabel("");
        resultLabel->SetLabel(RUN_METRICS_FAILED);
        const char *failure = cparsGenerateFailure();
        bar->logWindow->AppendText(runU8(std::string(RUN_METRICS_FAILED) + ": " +
                                         (failure ? failure : file) + "\n"));
    } else {
        lineLine->SetLabel("");
        resultLabel->SetLabel(RUN_METRICS_DONE);
    }
    bar->abortButton->Disable();
    bar->runButton->Enable();
    bar->closeButton->Enable();
    bar->Refresh(true);
}

int MetricsFrame::OnProgress(const char *, const char *log, unsigned long line, float fraction)
{
    lineLine->SetLabel(wxString::Format("%lu", line));
    return Progress(log, fraction, metricsProgressTicker);
}

void MetricsFrame::AbortGenerate()
{
    AskAbort(RUN_ABORT_METRICS_QUESTION, "Abort");
}

void MetricsFrame::Browse()
{
    std::string current = runStd(bar->fileText->GetValue());
    wxFileDialog dialog(this, "Select a Text Report Output File",
                        runU8(reportDirectoryPart(current)), "", "*.txt",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        bar->fileText->SetValue(dialog.GetPath());
}

void MetricsFrame::CloseWindow()
{
    if (HideWhileRunning())
        return;
    bar->closeButton->Disable();
    Close(false);
}

// ---- Report options ----

ReportConfigDialog::ReportConfigDialog(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Report Configuration", wxPoint(300, 300), wxSize(600, 300),
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU)
{
    wxPanel *panel = new wxPanel(this);
    wxFont font(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    panel->SetFont(font);
    Project &p = *shellSession()->project();
    // Made in the order of the keyboard's way through them, then placed once the width is
    // known: wide enough that each path field shows a typical path whole.
    // The labels are the report options' boxes (project/reportopts.def); the choices of
    // each radio box stand in the order of the values the project stores.
    htmlCheck = new wxCheckBox(panel, wxID_ANY, repoptRows[REPOPT_HTML].box, wxPoint(10, 10));
    wxSize cb = htmlCheck->GetSize();
    wxButton *htmlBrowse = new wxButton(panel, wxID_ANY, "Browse");
    wxSize b = htmlBrowse->GetSize();
    htmlDirText = new wxTextCtrl(panel, wxID_ANY, runU8(p.htmlDir), wxPoint(cb.x + 20, 10));
    static_assert(REPORT_HTML_PER_REPORT == 0 && REPORT_HTML_ALPHABETIC == 1 && REPORT_HTML_SPLIT == 2);
    wxString splits[] = {repoptRows[REPOPT_HTMLALL].box, repoptRows[REPOPT_HTMLALPHA].box,
                         repoptRows[REPOPT_HTMLSPLIT].box};
    htmlSplitRadio = new wxRadioBox(panel, wxID_ANY, "", wxPoint(50, cb.y + 15), wxDefaultSize,
                                    3, splits, 1, wxRA_SPECIFY_ROWS);
    wxSize r = htmlSplitRadio->GetSize();
    runLabel(panel, "n=", wxPoint(r.x + 55, cb.y + 33));
    splitText = new wxTextCtrl(panel, wxID_ANY, wxString::Format("%d", p.htmlOptionSplitsize),
                               wxPoint(r.x + 80, cb.y + 30));
    textCheck = new wxCheckBox(panel, wxID_ANY, "Generate Text:", wxPoint(10, cb.y + 80));
    wxSize t = textCheck->GetSize();
    wxString modes[] = {repoptRows[REPOPT_TEXT].box, repoptRows[REPOPT_PREFIX].box};
    textModeRadio = new wxRadioBox(panel, wxID_ANY, "", wxPoint(t.x + 10, cb.y + 65),
                                   wxDefaultSize, 2, modes, 1, wxRA_SPECIFY_COLS);
    wxSize tr = textModeRadio->GetSize();
    textFileText = new wxTextCtrl(panel, wxID_ANY, runU8(p.textReportFile),
                                  wxPoint(t.x + tr.x + 20, cb.y + 80));
    prefixText = new wxTextCtrl(panel, wxID_ANY, runU8(p.sepPrefix),
                                wxPoint(t.x + tr.x + 20, cb.y + t.y + 90));
    wxButton *textBrowse = new wxButton(panel, wxID_ANY, "Browse");
    wxButton *prefixBrowse = new wxButton(panel, wxID_ANY, "Browse");
    int rowY = std::max(cb.y + t.y + 150, cb.y + 65 + tr.y + 10);
    CparsReportOption *items = nullptr;
    int count = 0;
    cparsReportListGet(&items, &count);
    if (count > 0)
        chooseReports = new wxButton(panel, wxID_ANY, "Choose Reports", wxPoint(130, rowY),
                                     wxSize(150, -1));
    int wc = panel->GetTextExtent("Cancel").x;
    okayButton = new wxButton(panel, wxID_OK, "Okay");
    cancelButton = new wxButton(panel, wxID_CANCEL, "Cancel");
    // The field's width that shows the path inside the entry's own padding and border.
    const int pathWidth = htmlDirText->GetSizeFromTextSize(htmlDirText->GetTextExtent(REPORT_TYPICAL_PATH).x).x;
    const int W = reportConfigWidth(cb.x + b.x + 50, t.x + tr.x + b.x + 50, pathWidth);
    htmlBrowse->Move(W - b.x - 15, 10);
    htmlDirText->SetSize(wxSize(W - cb.x - b.x - 50, -1));
    splitText->SetSize(wxSize(std::max(40, REPORT_CONFIG_MIN_WIDTH - r.x - 95), -1));
    int textW = std::max(60, W - t.x - tr.x - b.x - 50);
    textFileText->SetSize(wxSize(textW, -1));
    prefixText->SetSize(wxSize(textW, -1));
    textBrowse->Move(W - b.x - 15, cb.y + 80);
    prefixBrowse->Move(W - b.x - 15, cb.y + t.y + 90);
    okayButton->SetSize(W - 2 * (wc + 20) - 30, rowY, wc + 30, -1);
    cancelButton->SetSize(W - (wc + 20) - 10, rowY, wc + 10, -1);
    htmlCheck->SetValue(p.html != 0);
    htmlSplitRadio->SetSelection(p.htmlOption >= 0 && p.htmlOption <= 2 ? p.htmlOption : 0);
    textCheck->SetValue(p.report != 0);
    textModeRadio->SetSelection(p.text ? 0 : 1);
    SetClientSize(W, rowY + okayButton->GetSize().y + 15);
    htmlBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { BrowseHtml(); });
    textBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { BrowseText(); });
    prefixBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { BrowsePrefix(); });
    if (chooseReports)
        chooseReports->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
            OptionListDialog list(this, "Report Generation Options");
            if (list.ShowModal() == wxID_OK)
                list.Apply();
        });
    okayButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (Save()) {
            if (Session *session = shellSession(); session && session->project())
                session->project()->CheckReports();
            EndModal(wxID_OK);
        }
    });
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { EndModal(wxID_CANCEL); });
    Bind(wxEVT_CLOSE_WINDOW, &ReportConfigDialog::OnClose, this);
    Centre();
}

void ReportConfigDialog::OnClose(wxCloseEvent &) { EndModal(wxID_CANCEL); }

int ReportConfigDialog::Save()
{
    Session *session = shellSession();
    if (!session || !session->project())
        return 0;
    ReportOptionsForm form;
    form.html = htmlCheck->GetValue();
    form.htmlDir = runStd(htmlDirText->GetValue());
    form.splitMode = htmlSplitRadio->GetSelection();
    form.splitText = runStd(splitText->GetValue());
    form.report = textCheck->GetValue();
    form.separate = textModeRadio->GetSelection() == 1;
    form.textFile = runStd(textFileText->GetValue());
    form.prefix = runStd(prefixText->GetValue());
    ReportOptionsValues v;
    std::string message;
    if (!reportOptionsMap(form, v, message)) {
        wxMessageBox(runU8(message), "Warning", wxOK | wxICON_INFORMATION, this);
        return 0;
    }
    // Only the folders of the outputs switched on are asked about, each once; relative ones
    // are the project's, as the report run takes them.
    std::vector<std::string> folders = reportOptionFolders(form, session->project()->directory);
    DirAskFn ask = [this](DirQuestion q, const std::string &text) {
        if (q == DIRQ_READ_ONLY)
            return wxMessageBox(runU8(text), "Warning", wxYES_NO | wxICON_INFORMATION, this) == wxYES;
        if (q == DIRQ_CREATE)
            return wxMessageBox(runU8(text), "Create Directory", wxYES_NO | wxICON_QUESTION, this) ==
                   wxYES;
        wxMessageBox(runU8(text), "Warning, could not create directory", wxOK | wxICON_INFORMATION,
                     this);
        return false;
    };
    DirProbe &probe = dirProbe ? *dirProbe : realDirProbe();
    if (!reportCheckDirectories(folders, probe, ask))
        return 0;
    Project &p = *session->project();
    p.textReportFile = v.textReportFile;
    p.htmlDir = v.htmlDir;
    p.sepPrefix = v.sepPrefix;
    char *index = mainiGetHtmlIndex(p.htmlDir.c_str());
    p.htmlIndex = index ? index : "";
    if (index)
        memFree(index, "ReportConfigDialog");
    p.htmlOption = v.htmlOption;
    p.htmlOptionSplitsize = v.splitSize;
    p.report = v.report;
    p.text = v.text;
    p.sep = v.sep;
    p.html = v.html;
    p.Save();
    return 1;
}

void ReportConfigDialog::BrowseHtml()
{
    wxDirDialog dialog(this, "Select Directory to Output Html Files", htmlDirText->GetValue());
    if (dialog.ShowModal() == wxID_OK)
        htmlDirText->SetValue(dialog.GetPath());
}

void ReportConfigDialog::BrowseText()
{
    wxFileDialog dialog(this, "Select a Text Report Output File",
                        runU8(reportDirectoryPart(runStd(textFileText->GetValue()))), "", "*.txt",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        textFileText->SetValue(dialog.GetPath());
}

void ReportConfigDialog::BrowsePrefix()
{
    wxFileDialog dialog(this, "Select a Directory with Prefix",
                        runU8(reportDirectoryPart(runStd(prefixText->GetValue()))), "", "*.*",
                        wxFD_SAVE);
    if (dialog.ShowModal() == wxID_OK)
        prefixText->SetValue(dialog.GetPath());
}

OptionListDialog::OptionListDialog(wxWindow *parent, const wxString &title)
    : wxDialog(parent, wxID_ANY, title, wxPoint(300, 300), wxSize(500, 400),
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU)
{
    wxPanel *panel = new wxPanel(this);
    panel->SetFont(wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    CparsReportOption *items = nullptr;
    int count = 0;
    cparsReportListGet(&items, &count);
    int y = 30;
    for (int i = 0; i < count; i++) {
        wxCheckBox *box = new wxCheckBox(panel, wxID_ANY, runU8(items[i].title), wxPoint(10, y));
        box->SetValue(items[i].value != 0);
        checks.push_back(box);
        y += box->GetSize().y;
    }
    wxButton *okay = new wxButton(panel, wxID_OK, "Okay", wxPoint(300, y), wxSize(80, -1));
    new wxButton(panel, wxID_CANCEL, "Cancel", wxPoint(400, y), wxSize(80, -1));
    SetClientSize(500, y + okay->GetSize().y + 20);
    Centre();
}

void OptionListDialog::Apply()
{
    CparsReportOption *items = nullptr;
    int count = 0;
    cparsReportListGet(&items, &count);
    for (int i = 0; i < count && i < (int)checks.size(); i++)
        items[i].value = checks[i]->GetValue() ? 1 : 0;
    cparsReportListSet(items);
}

void ShowReportConfigDialog(wxWindow *parent)
{
    Session *session = shellSession();
    if (!session || !session->project() || RunGuard::active())
        return;
    ReportConfigDialog dialog(parent);
    dialog.ShowModal();
    if (ReportsFrame *reports = toolWindowOf<ReportsFrame>(ToolWindow::Reports))
        reports->ShowOptions();
}
