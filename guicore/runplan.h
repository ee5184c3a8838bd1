// runplan.h - what the run windows (analysis, reports, metrics) decide, free of the
// toolkit: the progress ticker, the analysis progress poll, the status line texts, the
// button bar's layout arithmetic, the progress text and the report options as stored.
//
// Status codes: functions that can refuse return 1 for accepted and 0 for refused, with the
// reason in a text the window shows.
#ifndef VLK_GUI_RUNPLAN_H
#define VLK_GUI_RUNPLAN_H

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// ---- Progress ----

// The repaint value of a fraction: 30000 times the fraction clamped to [0, 1], truncated.
// NaN (a run of no files divides zero by zero) reads as 0.
int runProgressValue(float fraction);
// The fraction as the bar paints it: clamped to [0, 1], NaN read as 0.
float runProgressFraction(float fraction);
// The centred text of the bar, "%3.0f%%" of the clamped fraction times 100.
std::string runProgressText(float fraction);

// Decides when a progress bar repaints: only when the repaint value changes. One ticker
// lives per kind of run for the whole program, so the first report of a run that equals
// the last of an earlier run does not repaint.
class ProgressTicker {
public:
    // True when the value of fraction differs from the last one stored (then stored).
    bool Update(float fraction);
    int Last() const { return last; }

private:
    int last = -1;
};
extern ProgressTicker analyzeProgressTicker;
extern ProgressTicker reportProgressTicker;
extern ProgressTicker metricsProgressTicker;

// ---- The analysis progress poll ----

// Where the poll reads the analysis status from: project control in the program, a fake
// in tests. Read has cparsAnalyzeStatus's contract (title and log handed over once).
class RunStatusSource {
public:
    virtual ~RunStatusSource() = default;
    virtual void Read(int *state, const char **title, const char **log, float *fraction) = 0;
};

// What the poll does to the window.
class RunMonitorView {
public:
    virtual ~RunMonitorView() = default;
    virtual void AppendLog(const std::string &line) = 0;  // line ends with "\n"
    virtual void ShowTitle(const std::string &title) = 0;
    virtual void ShowStatus(const std::string &status) = 0;
    virtual void RepaintProgress(float fraction) = 0;
    virtual void Yield() = 0;  // lets pending events run
};

#define RUN_READY_TO_BUILD "Project Ready to Build"
#define RUN_ANALYZING "Analyzing..."
#define RUN_BUILD_DONE "Build Completed Successfully"
// An aborted run undoes itself: the database is the one from before the run, or none.
#define RUN_BUILD_ABORTED "Build has been Aborted: Previous Database Kept"
#define RUN_BUILD_ABORTED_NONE "Build has been Aborted: No Database Written"
#define RUN_ABORT_BUILD_QUESTION "Abort Current Build?\nThe Previous Database Will Be Kept Unchanged."
#define RUN_ABORT_FIRST_BUILD_QUESTION "Abort Current Build?\nNo Database Will Be Written."
// A run that read no source or could not write: the log says why.
#define RUN_BUILD_FAILED "Build Failed: Database Not Replaced"

// The analysis window's progress poll. lastState is -1 before the first run and holds the
// last run's result afterwards (set by the window), so a second run shows "Analyzing..."
// again at its first report.
//
// The title line changes at most once every RUN_TITLE_PACE_MS: the toolkit shows a line's
// tip (the whole path of a shortened title) only once the pointer has rested on it for half
// a second with the tip unchanged, and an analysis reads hundreds of files a second. A
// title read meanwhile is shown at the first poll once its time has come.
enum { RUN_TITLE_PACE_MS = 750 };
class RunMonitor {
public:
    RunMonitor(RunStatusSource &source, RunMonitorView &view, ProgressTicker &ticker)
        : source(source), view(view), ticker(ticker) { }
    // One progress report: reads until a pass brings no log line; returns abortRequested.
    // A title is shown when it differs from the one read last and its time has come; the
    // window empties lastTitle when it empties its title line (a title not yet shown then
    // never is).
    int Poll();
    int abortRequested = 0;
    int lastState = -1;
    std::string lastTitle = "Preparing to Build\n";
    float fraction = 0;
    // Milliseconds of a monotonic clock (a steady clock unless a test sets its own).
    std::function<long long()> nowMs;

private:
    RunStatusSource &source;
    RunMonitorView &view;
    ProgressTicker &ticker;
    bool titlePending = false;
    long long titleShownAt = 0;
    bool titleEverShown = false;
    void showTitleWhenDue();
};

// ---- Status lines ----

struct StatusLines {
    std::string line[3];
};

// The analysis bar's lines about the database and the project file. A time below 0 (or,
// for the project file, not above 0) means none.
StatusLines databaseStatusLines(const std::string &databaseFile, time_t databaseTime,
                                time_t projectFileTime);

// The project's report settings the reports bar describes.
struct ReportStatusInput {
    bool report = false, html = false, text = false, sep = false;
    std::string htmlIndex, sepPrefix, textReportFile;
    time_t databaseTime = -1;
};
// Reads a file's modification time: true and the time, or false.
typedef std::function<bool(const std::string &path, time_t &out)> ModTimeFn;
StatusLines reportStatusLines(const ReportStatusInput &in, const ModTimeFn &modTime);
// The ending of the third line after its stale pieces (the text so far).
std::string reportStatusEnding(const std::string &stale, time_t databaseTime);

// ---- Button bar layout ----

enum RunBarKind { RUNBAR_ANALYZE,
                  RUNBAR_REPORTS,
                  RUNBAR_METRICS };

struct BarRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Measured label sizes of the panel's font. wRun is the run button's own label ("Analyze"
// or "Generate"; 0 stands for wAnalyze); margin what a button needs beside its label (the
// toolkit's padding and border), so no label touches its button's edges.
struct BarMeasures {
    int hConfiguration = 0;
    int wConfiguration = 0, wFilesStatus = 0, wAnalyze = 0, wClose = 0;
    int wRun = 0;
    int margin = 10;
};

struct BarLayout {
    BarRect config, filesStatus, run, abort, close, log;
    bool hasConfig = false, hasFilesStatus = false;
};

// Places the bar's buttons and log for a client size; closeX is the Close button's current
// x, kept when the row leaves no room to move it to the right edge. A log that would be
// negative is 0 high.
BarLayout runBarLayout(RunBarKind kind, int width, int height, const BarMeasures &m, int closeX);

// The narrowest client width whose row of buttons leaves Close room at the right edge, so
// no button covers another (the monospaced button font is wider than the panel's).
int runBarMinWidth(const BarMeasures &m);

// The progress bar's painted parts for a fraction: the navy part from x, the grey rest.
struct ProgressParts {
    BarRect done, rest;
};
ProgressParts runProgressParts(const BarRect &bar, float fraction);

// The Report Configuration dialog: at least REPORT_CONFIG_MIN_WIDTH wide, and wide enough
// that each path field (the dialog's width less what its row holds beside the field) shows
// a path of pathWidth pixels; a typical path of a project's reports to measure.
constexpr int REPORT_CONFIG_MIN_WIDTH = 600;
#define REPORT_TYPICAL_PATH "/home/someone/projects/libgit2/build/reports/html-pages/index"
int reportConfigWidth(int htmlRowRest, int textRowRest, int pathWidth);

// The metrics bar's "Save As:" default: the metrics file of the project, else the folder
// of the project file (or, with no project, the working directory) with "/metrics.txt".
std::string metricsDefaultFile(const char *metricsFilename, const std::string &projectFile,
                               bool projectOpen, const std::string &workingDirectory);

// ---- Report options ----

enum { REPORT_SPLIT_SINGLE = 0,
       REPORT_SPLIT_ALPHABETIC = 1,
       REPORT_SPLIT_EVERY_N = 2 };

// The report options dialog's items as typed.
struct ReportOptionsForm {
    bool html = false;
    std::string htmlDir;
    int splitMode = REPORT_SPLIT_SINGLE;
    std::string splitText;
    bool report = false;
    bool separate = false;  // "Separate: " chosen, else "File: "
    std::string textFile, prefix;
};

// What the options store into the project.
struct ReportOptionsValues {
    bool html = false, report = false, text = false, sep = false;
    std::string htmlDir, textReportFile, sepPrefix;
    int htmlOption = 0, splitSize = 0;
};

// Maps the form to the values: ".txt" appended to a text file name that does not contain
// it anywhere; the split size read as atoi reads it. Returns 0 with a message when the
// split size is below 1 while "Every n Entities" is chosen.
int reportOptionsMap(const ReportOptionsForm &form, ReportOptionsValues &out,
                     std::string &message);

// The directory part of a path ("" for a bare name, "/" for a name in the root).
std::string reportDirectoryPart(const std::string &path);

// The folders the outputs that are switched on write into, in the order text file's,
// prefix's, HTML folder, each once: the text file's with text reports in one file, the
// prefix's with text reports in separate files, the HTML folder with HTML reports. An empty
// folder (a bare file name, an empty item) stands for ".". A relative folder is taken from
// base, the project's folder, when base is not empty, as the runs take it.
std::vector<std::string> reportOptionFolders(const ReportOptionsForm &form, const std::string &base);

// The file system as the folder check sees it; tests inject their own (they run as root,
// where every folder can be written).
class DirProbe {
public:
    virtual ~DirProbe() = default;
    virtual bool Exists(const std::string &dir) = 0;
    virtual bool Writable(const std::string &dir) = 0;
    virtual bool Create(const std::string &dir) = 0;
};
// The real file system (dirExists, fileStat, dirCreatePath).
DirProbe &realDirProbe();

enum DirQuestion { DIRQ_READ_ONLY,
                   DIRQ_CREATE,
                   DIRQ_CREATE_FAILED };
// Asks the user (DIRQ_CREATE_FAILED only informs): true for Yes.
typedef std::function<bool(DirQuestion kind, const std::string &text)> DirAskFn;

// 1 when the folder exists and is writable, or the user accepts it read-only, or it was
// created on the user's Yes; else 0. An empty folder stands for the working directory and
// is never created.
int reportCheckDirectory(const std::string &dir, DirProbe &probe, const DirAskFn &ask);
// Each folder checked as above, in order, the user asked at most once about each: a missing
// folder that holds another folder of the list is not asked about, since creating that
// one creates it. 1 when every check passed; 0 at the first that did not (none after it
// is asked about).
int reportCheckDirectories(const std::vector<std::string> &dirs, DirProbe &probe, const DirAskFn &ask);

#endif
