// runframes.h - the run windows: the analysis window, the report and metrics generation
// windows, the base they share (RunFrame) with its button bar, and the report options
// dialogs.
//
// RunFrame is the one run window: a frame filled by its ButtonBarPanel (laid out on every
// size event), which refuses to close while it runs, shows the progress of the run, asks
// before an abort and marks it, and holds the RunGuard and a wxWindowDisabler for exactly
// as long as project control runs (runCore), so nothing clicked during its yields can start
// a second run or close the database under it. Each window is its kind's tool window
// (views.h) from its construction; it leaves that place and calls Destroy() once, from its
// close handler.
#ifndef VLK_GUI_RUNFRAMES_H
#define VLK_GUI_RUNFRAMES_H

#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/runlog.h"
#include "guicore/hub.h"
#include "guicore/runplan.h"
#include "guicore/views.h"

class ButtonBarPanel : public wxPanel {
public:
    ButtonBarPanel(wxFrame *frame, RunBarKind kind);

    RunBarKind kind;
    wxFont labelFont, buttonFont;
    RunLog *logWindow = nullptr;
    wxButton *closeButton = nullptr, *abortButton = nullptr, *runButton = nullptr;
    wxButton *configButton = nullptr, *filesStatusButton = nullptr, *browseButton = nullptr;
    wxTextCtrl *fileText = nullptr;
    wxCheckBox *titlesCheckBox = nullptr;
    float fraction = 0;
    BarRect progressRect;
    wxStaticText *statusLines[3] = {nullptr, nullptr, nullptr};
    bool progressShown = false;
    bool runDone = false;
    int minWidth = 0;       // the narrowest client width for the row of buttons
    int buttonMargin = 10;  // the toolkit's room around a button's label

    // Places buttons and log for a client size (the frames call it on every size event).
    void LayoutBar(int width, int height);
    void ShowDatabaseStatus();
    void ShowReportStatus();
    void ClearStatus();
    // Repaints the progress rectangle alone, without erasing.
    void RepaintProgress();

private:
    void ShowLines(const StatusLines &lines);
    void OnPaint(wxPaintEvent &event);
};

// The base of the three run windows (see the top of this header).
class RunFrame : public wxFrame {
public:
    ButtonBarPanel *bar;
    // True while a run (or a step that must keep this window) is in progress: the window
    // refuses a close that may be refused, and its Close button only hides it.
    bool Running() const { return runDepth > 0; }
    int AbortRequested() const { return abortFlag(); }

protected:
    // A frame of title at the shell's usual place, its bar of kind, the tool window tool.
    RunFrame(const wxString &title, RunBarKind kind, ToolWindow tool);
    // Lays the bar out once and widens the frame where its row of buttons needs more room.
    void FitBar();
    // Marks the window running from BeginRun to its EndRun (nested spans count once). A
    // span that yields checks the window still exists before it ends.
    void BeginRun() { runDepth++; }
    void EndRun() { runDepth--; }
    // Runs project control's core: running, with the guard held and every other window
    // disabled; its result.
    int RunCore(const std::function<int()> &core);
    // A progress report of the core: the bar's fraction, a log line (null none), a repaint
    // when ticker says the value changed, then pending events; the abort request. The
    // core's last call (fraction 1) greys Abort and says so in the log, and lets the window
    // be drawn so before the rest of the run, which cannot be stopped and draws nothing.
    int Progress(const char *log, float fraction, ProgressTicker &ticker);
    // After a report or metrics run: a warning in the log for each file the run could not
    // remove (cparsGenerateLeftovers).
    void LogLeftovers();
    // Asks question (Yes/No, titled caption); yes marks the abort (SetAbort), disables
    // Abort and enables Close. True when the user said yes.
    bool AskAbort(const wxString &question, const wxString &caption);
    virtual void SetAbort(int on) { abortRequested = on; }
    virtual int abortFlag() const { return abortRequested; }
    // The Close button while running: hides the window (the menu shows it again); true
    // when it did.
    bool HideWhileRunning();
    // Called once, when the window accepts its close, before it is destroyed.
    virtual void Closing() { Hide(); }
    // Why a run that reads the database (reports, metrics) cannot start now: another run
    // holds the guard, or no database is open (between an analysis and its reload they
    // would be written from empty queries). Null when it can start.
    static const char *DatabaseRunRefused();
    // The bar as such a run starts: Abort on, Run off, the progress shown from 0, the log
    // emptied.
    void StartBarRun();

private:
    int runDepth = 0;
    int abortRequested = 0;
    bool destroying = false;
    ToolWindowPlace place;
    void OnSize(wxSizeEvent &event);
    void OnClose(wxCloseEvent &event);
};

class AnalyzeFrame : public RunFrame {
public:
    AnalyzeFrame(wxFrame *mainFrame, const std::string &projectName);
    wxFrame *mainFrame;
    wxStaticText *titleLine, *statusLine;

    // Analyses the open project and returns when the run has ended. told, when given, hears
    // once whether the run began: an empty text as soon as the run holds the browser, else
    // the reason it did not start (a run under way, no project, the configuration's unsaved
    // edits not settled).
    void Build(const std::function<void(const std::string &refusal)> &told = {});
    // The body of the progress callback; returns the abort request.
    int PollProgress();
    void AbortBuild();
    void SaveLog();
    // Writes the log's text to path whole (Save Log once its file is chosen): 1 written; 0
    // after a message that names the file and the system's reason, any earlier file of that
    // name left as it was.
    int SaveLogAs(const std::string &path);
    void CloseRun();
    // Opens the project's database after the run that ended, as Close does: the one it
    // wrote, or the previous one that a failed or aborted run kept; nothing when no run has
    // ended since the last opening. False when this window went meanwhile.
    bool LoadDatabase();
    int LastState() const { return monitor.lastState; }

private:
    class Source : public RunStatusSource {
    public:
        void Read(int *state, const char **title, const char **log, float *fraction) override;
    };
    class View : public RunMonitorView {
    public:
        explicit View(AnalyzeFrame *f) : frame(f) { }
        void AppendLog(const std::string &line) override;
        void ShowTitle(const std::string &title) override;
        void ShowStatus(const std::string &status) override;
        void RepaintProgress(float fraction) override;
        void Yield() override;

    private:
        AnalyzeFrame *frame;
    };
    Source source;
    View view{this};
    RunMonitor monitor{source, view, analyzeProgressTicker};
    HubLink onProjectChanged;
    void RunBuild(const std::function<void(const std::string &refusal)> &told);
    void SetAbort(int on) override { monitor.abortRequested = on; }
    int abortFlag() const override { return monitor.abortRequested; }
    void Closing() override;
};

// The plain callback handed to cparsAnalyze: polls the analysis window (cancels without one).
int analyzeProgressCallback(void);
// True from the start of an analysis to the end of its window's run: the main menus keep
// the project's configuration closed meanwhile (MenuState::analyzing).
bool analysisInProgress();

class ReportsFrame : public RunFrame {
public:
    explicit ReportsFrame(wxFrame *mainFrame);
    std::string lastName = "none";
    wxStaticText *resultLabel = nullptr, *lineLabel = nullptr, *nameLine = nullptr,
                 *lineLine = nullptr;

    void Generate();
    int OnProgress(const char *title, const char *log, unsigned long line, float fraction);
    void AbortGenerate();
    void CloseWindow();
    // The report options changed: the status lines describe them again.
    void ShowOptions();
};

class MetricsFrame : public RunFrame {
public:
    explicit MetricsFrame(wxFrame *mainFrame);
    wxStaticText *resultLabel = nullptr, *lineLine = nullptr;

    void Generate();
    int OnProgress(const char *title, const char *log, unsigned long line, float fraction);
    void AbortGenerate();
    void CloseWindow();
    void Browse();
};

int reportProgressCallback(const char *title, const char *log, unsigned long line, float fraction);
int metricsProgressCallback(const char *title, const char *log, unsigned long line, float fraction);

// Texts of the run windows.
#define RUN_REPORTS_DONE "Selected Reports Have Been Generated"
#define RUN_REPORTS_ABORTED "Generating Reports Aborted"
#define RUN_REPORTS_FAILED "Reports Could Not Be Written"
#define RUN_METRICS_DONE "Metrics File Has Been Successfully Generated"
#define RUN_METRICS_ABORTED "Generating Metrics Aborted"
#define RUN_METRICS_FAILED "Metrics File Could Not Be Written"
#define RUN_NEEDS_DATABASE "No Project Database is open"
// An aborted report or metrics run puts none of its files in place.
#define RUN_ABORT_REPORTS_QUESTION "Abort Current Report Build?\nThe Reports Will Be Left as They Were Before This Run."
#define RUN_ABORT_METRICS_QUESTION "Abort Metrics File Generation?\nThe Metrics File Will Be Left as It Was Before This Run."
#define RUN_ABORTED_NOTHING_REPLACED "Aborted: no file was replaced; the previous ones stay as they were."
// Said as a report or metrics run enters its last step, which cannot be stopped.
#define RUN_NO_ABORT_NOW "Writing the files and putting them in place: this can no longer be aborted."

// "Report Configuration": the caller shows it with ShowModal(); Okay stores the options into
// the open project and saves it (wxID_OK), a refused folder check keeps it open.
class ReportConfigDialog : public wxDialog {
public:
    explicit ReportConfigDialog(wxWindow *parent);
    wxCheckBox *htmlCheck, *textCheck;
    wxTextCtrl *htmlDirText, *splitText, *textFileText, *prefixText;
    wxRadioBox *htmlSplitRadio, *textModeRadio;
    wxButton *okayButton, *cancelButton, *chooseReports = nullptr;
    // The file system the folder checks see: the real one unless a test sets its own
    // (tests run as root, where every folder can be written).
    DirProbe *dirProbe = nullptr;
    // Okay: 1 when stored and saved.
    int Save();

private:
    void OnClose(wxCloseEvent &event);
    void BrowseHtml();
    void BrowseText();
    void BrowsePrefix();
};

// "Report Generation Options": one check box per report of project control.
class OptionListDialog : public wxDialog {
public:
    OptionListDialog(wxWindow *parent, const wxString &title);
    std::vector<wxCheckBox *> checks;
    void Apply();
};

// Opens the report configuration for the open project, refreshing the reports window's
// status lines afterwards.
void ShowReportConfigDialog(wxWindow *parent);

#endif
