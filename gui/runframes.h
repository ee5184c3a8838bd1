// runframes.h - the run windows: the analysis window, the report and metrics generation
// windows, their shared button bar, and the report options dialogs.
//
// A run (analysis, reports, metrics) holds the RunGuard and a wxWindowDisabler for exactly
// as long as project control runs, so nothing clicked during its yields can start a second
// run or close the database under it; the window refuses to close meanwhile. Each window
// clears its global (shell.h) and calls Destroy() once, from its close handler.
#ifndef VLK_GUI_RUNFRAMES_H
#define VLK_GUI_RUNFRAMES_H

#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui/runplan.h"

class MainFrame;

class ButtonBarPanel : public wxPanel {
public:
    ButtonBarPanel(wxFrame *frame, RunBarKind kind);

    RunBarKind kind;
    wxFont labelFont, buttonFont;
    wxTextCtrl *logWindow = nullptr;
    wxButton *closeButton = nullptr, *abortButton = nullptr, *runButton = nullptr;
    wxButton *configButton = nullptr, *filesStatusButton = nullptr, *browseButton = nullptr;
    wxTextCtrl *fileText = nullptr;
    wxCheckBox *titlesCheckBox = nullptr;
    float fraction = 0;
    BarRect progressRect;
    wxStaticText *statusLines[3] = {nullptr, nullptr, nullptr};
    int progressShown = 0;
    int runDone = 0;
    int minWidth = 0;  // the narrowest client width for the row of buttons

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

class AnalyzeFrame : public wxFrame {
public:
    AnalyzeFrame(MainFrame *mainFrame, const std::string &projectName);
    ButtonBarPanel *bar;
    MainFrame *mainFrame;
    int notBuilding = 1;
    wxStaticText *titleLine, *statusLine;

    void Build();
    // The body of the progress callback; returns abortRequested.
    int PollProgress();
    void AbortBuild();
    void SaveLog();
    void CloseRun();
    int AbortRequested() const { return monitor.abortRequested; }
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
    bool destroying = false;
    void RunBuild();
    void OnSize(wxSizeEvent &event);
    void OnClose(wxCloseEvent &event);
};

// The plain callback handed to cparsAnalyze: polls theAnalyzeFrame (cancels without one).
int analyzeProgressCallback(void);

class ReportsFrame : public wxFrame {
public:
    explicit ReportsFrame(MainFrame *mainFrame);
    ButtonBarPanel *bar;
    MainFrame *mainFrame;
    int abortRequested = 0;
    int running = 0;
    std::string lastName = "none";
    wxStaticText *resultLabel = nullptr, *lineLabel = nullptr, *nameLine = nullptr,
                 *lineLine = nullptr;

    void Generate();
    int OnProgress(const char *title, const char *log, unsigned long line, float fraction);
    void AbortGenerate();
    void CloseWindow();

private:
    bool destroying = false;
    void OnSize(wxSizeEvent &event);
    void OnClose(wxCloseEvent &event);
};

class MetricsFrame : public wxFrame {
public:
    explicit MetricsFrame(MainFrame *mainFrame);
    ButtonBarPanel *bar;
    MainFrame *mainFrame;
    int abortRequested = 0;
    int running = 0;
    wxStaticText *resultLabel = nullptr, *lineLine = nullptr;

    void Generate();
    int OnProgress(const char *title, const char *log, unsigned long line, float fraction);
    void AbortGenerate();
    void CloseWindow();
    void Browse();

private:
    bool destroying = false;
    void OnSize(wxSizeEvent &event);
    void OnClose(wxCloseEvent &event);
};

int reportProgressCallback(const char *title, const char *log, unsigned long line, float fraction);
int metricsProgressCallback(const char *title, const char *log, unsigned long line, float fraction);

// Texts of the run windows.
#define RUN_REPORTS_DONE "Selected Reports Have Been Generated"
#define RUN_REPORTS_ABORTED "Generating Reports Aborted"
#define RUN_METRICS_DONE "Metrics File Has Been Successfully Generated"
#define RUN_METRICS_ABORTED "Generating Metrics Aborted"
#define RUN_METRICS_FAILED "Metrics File Could Not Be Written"
#define RUN_NEEDS_DATABASE "No Project Database is open"

// "Report Configuration": the caller shows it with ShowModal(); Okay stores the options into
// the open project and saves it (wxID_OK), a refused folder check keeps it open.
class ReportConfigDialog : public wxDialog {
public:
    ReportConfigDialog(wxWindow *parent, MainFrame *mainFrame);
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
    MainFrame *mainFrame;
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
void ShowReportConfigDialog(wxWindow *parent, MainFrame *mainFrame);

#endif
