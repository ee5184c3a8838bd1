// runplan.cpp - the run windows' decisions (see runplan.h).
#include "guicore/runplan.h"

#include <algorithm>
#include <chrono>

#include "guicore/dirhelp.h"
#include "runtime/fil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Each kind of run has its own global ticker, so the last repaint value survives from one run to
// the next; a ticker starts at -1, which no clamped value equals, so its first Update repaints.
ProgressTicker analyzeProgressTicker;
ProgressTicker reportProgressTicker;
ProgressTicker metricsProgressTicker;

// Clamps a reported fraction into [0, 1]: 1.4 gives 1, 0.25 passes unchanged, and negatives, zero
// and NaN all give 0.
float runProgressFraction(float fraction)
{
    // NaN compares false with everything; it must not reach the int conversion below.
    if (!(fraction > 0))
        return 0;
    if (fraction > 1)
        return 1;
    return fraction;
}

int runProgressValue(float fraction)
{
    // 300.0 * 100.0 makes 30000 steps: 0.5 gives 15000 and 0.33333 truncates to 9999, so a repaint
    // needs a move of at least 1/30000.
    return (int)(300.0 * runProgressFraction(fraction) * 100.0);
}

std::string runProgressText(float fraction)
{
    char text[16];
    // Width 3 with no decimals: 0.5 gives " 50%", 1 gives "100%"; 16 bytes hold any clamped value.
    snprintf(text, sizeof text, "%3.0f%%", runProgressFraction(fraction) * 100.0);
    return text;
}

// Compares the truncated repaint value, not the fraction, so two fractions inside one step, such
// as 0.5 and 0.50001 (both 15000), do not repaint.
bool ProgressTicker::Update(float fraction)
{
    int value = runProgressValue(fraction);
    if (value == last)
        return false;
    last = value;
    return true;
}

// The first title shows at once; later ones wait until RUN_TITLE_PACE_MS have passed since the
// last one shown, so a title read 300 ms after that stays pending until a poll 750 ms or more
// after it.
void RunMonitor::showTitleWhenDue()
{
    if (!titlePending || lastTitle.empty())
        return;
    // The injected clock, when set, lets tests drive the pace; otherwise steady_clock, which
    // wall-clock changes do not move.
    const long long now = nowMs ? nowMs() : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (titleEverShown && now - titleShownAt < RUN_TITLE_PACE_MS)
        return;
    titlePending = false;
    titleEverShown = true;
    titleShownAt = now;
    // Yield after setting the title lets the window paint it before the poll goes on reading.
    view.ShowTitle(lastTitle);
    view.Yield();
}

// Each read brings at most one log line, so the poll keeps reading; the pass that brings none
// still has its title, fraction and state handled before the loop ends.
int RunMonitor::Poll()
{
    const char *log;
    do {
        // State and title start fresh on each pass, while fraction is the member, so a read that
        // leaves it untouched keeps the previous value.
        int state = 0;
        const char *title = nullptr;
        log = nullptr;
        source.Read(&state, &title, &log, &fraction);
        std::string logLine = log ? log : "";  // the source's text may go at the next read
        if (log)
            view.AppendLog(logLine + "\n");
        // The title is handed over once per file and reads null in between; keeping the
        // last one read means each title is set once.
        if (title && lastTitle != title) {
            lastTitle = title;
            titlePending = true;
        }
        showTitleWhenDue();
        if (ticker.Update(fraction))
            view.RepaintProgress(runProgressFraction(fraction));
        // Every state change is recorded, but only the change into state 2 writes RUN_ANALYZING;
        // with lastState at -1 before a run, the first report of state 2 always shows it.
        if (state != lastState) {
            if (state == 2)
                view.ShowStatus(RUN_ANALYZING);
            lastState = state;
        }
        // Yields on every pass so pending events run even during a long burst of log lines.
        view.Yield();
    } while (log);
    return abortRequested;
}

// ---- Status lines ----

static std::string firstLine(const std::string &text)
{
    // Keeps the text up to the first newline, so a time text of several lines fills one status
    // line.
    size_t nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

StatusLines databaseStatusLines(const std::string &databaseFile, time_t databaseTime,
                                time_t projectFileTime)
{
    StatusLines out;
    out.line[0] = "Database: " + databaseFile;
    out.line[1] = databaseTime < 0 ? std::string("Database Does Not Yet Exist")
                                   : "Database Updated: " + timeText(databaseTime);
    // A project time of 0 or below reads as never saved; a project file newer than the database,
    // including any saved project when the database time is -1, is marked "(Modified)".
    if (projectFileTime > 0) {
        out.line[2] = "Project  Updated: " + firstLine(timeText(projectFileTime));
        if (projectFileTime > databaseTime)
            out.line[2] += "  (Modified)";
    } else {
        out.line[2] = "Project has not been saved";
    }
    return out;
}

std::string reportStatusEnding(const std::string &stale, time_t databaseTime)
{
    // A missing database decides the ending before any stale piece is looked at.
    if (databaseTime < 0)
        return "Can NOT generate Reports, No Project Database Found";
    if (stale.empty())
        return "All Selected Reports are up to date.";
    // Each stale name ends in ", "; "Html Files, " (12 characters) or "Report File, " (13) alone
    // takes "is", while any two pieces together are longer and take "are".
    if (stale.size() < 14)
        return "is currently out of date. ";
    return "are currently out of date. ";
}

StatusLines reportStatusLines(const ReportStatusInput &in, const ModTimeFn &modTime)
{
    StatusLines out;
    if (!in.report && !in.html) {
        out.line[0] = "No Reports are Selected";
        out.line[1] = "No Reports to be Generated";
        return out;
    }
    std::string stale;
    auto piece = [&](const std::string &head, const std::string &file, const char *staleName) {
        time_t t = 0;
        bool known = modTime(file, t);
        // An output is stale when its time cannot be read or when it is older than the database.
        if (!known || t < in.databaseTime)
            stale += staleName;
        return head + (known ? timeText(t) : std::string("Has Not Been Generated"));
    };
    // With HTML on, the text report's line reads "Generated"; without HTML it reads "Updated".
    std::string reportHead = in.html ? "Generate: Report File    Generated: "
                                     : "Generate: Report File    Updated: ";
    if (in.html) {
        out.line[0] = piece("Generate: HTML    Generated: ", in.htmlIndex, "Html Files, ");
        if (in.sep && in.report)
            out.line[1] += piece("Generate: Prefix Files    Generated: ", in.sepPrefix + ".dic",
                                 "Prefix Files, ");
        if (in.text && in.report)
            out.line[1] += piece(reportHead, in.textReportFile, "Report File, ");
    } else {
        if (in.sep)
            out.line[0] += piece("Generate: Prefix Files    Generated: ", in.sepPrefix + ".dic",
                                 "Prefix Files, ");
        if (in.text)
            out.line[0] += piece(reportHead, in.textReportFile, "Report File, ");
    }
    out.line[2] = stale + reportStatusEnding(stale, in.databaseTime);
    return out;
}

// ---- Layout ----

BarLayout runBarLayout(RunBarKind kind, int width, int height, const BarMeasures &m, int closeX)
{
    BarLayout out;
    out.hasConfig = kind != RUNBAR_METRICS;
    out.hasFilesStatus = kind == RUNBAR_ANALYZE;
    const int M = m.margin, wRun = m.wRun > 0 ? m.wRun : m.wAnalyze;
    int h = m.hConfiguration;
    int y = height - h - 20;
    int logHeight = height - h - 130;
    if (logHeight < 0)
        logHeight = 0;
    int buttonH = h + 10;
    if (out.hasConfig)
        out.config = {10, y, m.wConfiguration + M, buttonH};
    if (out.hasFilesStatus)
        out.filesStatus = {10 + m.wConfiguration + M + 10, y, m.wFilesStatus + M, buttonH};
    // x1 counts the files-status button's width and gaps even in bars without it, so each bar
    // places Run at the x those measures give.
    int x1 = 10 + m.wConfiguration + M + 10 + m.wFilesStatus + M + 40;
    out.run = {x1, y, wRun + M, buttonH};
    int x2 = x1 + wRun + M + 10;
    out.abort = {x2, y, m.wAnalyze + M, buttonH};
    // Close goes to the right edge only when Abort's right end plus 20 lies left of width - wClose
    // - M - 10; e.g. width 600, wClose 40, M 10: the end must be below 540, and Close is then
    // placed at 530, else it keeps closeX.
    int cx = x2 + m.wAnalyze + M + 20 < width - m.wClose - M - 10 ? width - m.wClose - M - 20 : closeX;
    out.close = {cx, y, m.wClose + M, buttonH};
    if (out.hasConfig) {
        out.log = {10, 100, width - 20, logHeight};
    } else {
        // The metrics log starts lower; in a very small frame it keeps no height at all.
        int mh = logHeight - 40;
        out.log = {10, 140, width - 20, mh < 0 ? 0 : mh};
    }
    if (out.log.w < 0)
        out.log.w = 0;
    return out;
}

// The wider of the two rows plus the path width, at least 600: rests 300 and 250 with a path of
// 350 give 650; a negative path width counts as 0.
int reportConfigWidth(int htmlRowRest, int textRowRest, int pathWidth)
{
    return std::max(REPORT_CONFIG_MIN_WIDTH, std::max(htmlRowRest, textRowRest) + std::max(0, pathWidth));
}

int runBarMinWidth(const BarMeasures &m)
{
    const int M = m.margin, wRun = m.wRun > 0 ? m.wRun : m.wAnalyze;
    int x2 = 10 + m.wConfiguration + M + 10 + m.wFilesStatus + M + 40 + wRun + M + 10;
    // Repeats runBarLayout's x positions; the +1 makes the strict comparison of the Close test
    // hold at exactly this width.
    return x2 + m.wAnalyze + M + 20 + m.wClose + M + 10 + 1;
}

ProgressParts runProgressParts(const BarRect &bar, float fraction)
{
    float f = runProgressFraction(fraction);
    // done is truncated, and rest starts where done ends, so the two parts cover the bar exactly:
    // w 200 at 0.333 gives done 66 and a rest of 134 starting at x + 66.
    int done = (int)(bar.w * f);
    ProgressParts out;
    out.rest = {bar.x + done, bar.y, bar.w - done, bar.h};
    out.done = {bar.x, bar.y, done, bar.h};
    return out;
}

std::string metricsDefaultFile(const char *metricsFilename, const std::string &projectFile,
                               bool projectOpen, const std::string &workingDirectory)
{
    if (projectOpen) {
        if (metricsFilename && *metricsFilename)
            return metricsFilename;
        std::string dir = reportDirectoryPart(projectFile);
        if (dir.empty())
            dir = workingDirectory;
        // A folder of "/" gives "/metrics.txt" rather than a doubled slash.
        return dir == "/" ? "/metrics.txt" : dir + "/metrics.txt";
    }
    return workingDirectory == "/" ? "/metrics.txt" : workingDirectory + "/metrics.txt";
}

// ---- Report options ----

std::string reportDirectoryPart(const std::string &path)
{
    return filFolderPart(path);
}

int reportOptionsMap(const ReportOptionsForm &form, ReportOptionsValues &out,
                     std::string &message)
{
    // atoi reads text that is not a number as 0, so "abc" is refused in every-n mode and stored as
    // 0 in the other modes.
    int split = atoi(form.splitText.c_str());
    if (form.splitMode == REPORT_SPLIT_EVERY_N && split < 1) {
        message = "The number of entities per file must be at least 1";
        return 0;
    }
    ReportOptionsValues v;
    v.textReportFile = form.textFile;
    // Any ".txt" anywhere in the name counts, so "a.txt.bak" is kept as typed.
    if (v.textReportFile.find(".txt") == std::string::npos)
        v.textReportFile += ".txt";
    v.htmlDir = form.htmlDir;
    v.sepPrefix = form.prefix;
    v.htmlOption = form.splitMode;
    v.splitSize = split;
    v.report = form.report;
    v.sep = form.separate;
    // text and sep are set opposite to each other, so one form gives exactly one of the two.
    v.text = !form.separate;
    v.html = form.html;
    out = v;
    return 1;
}

std::vector<std::string> reportOptionFolders(const ReportOptionsForm &form, const std::string &base)
{
    std::vector<std::string> out;
    // Folders are normalised before being compared: empty becomes ".", a relative one is joined to
    // base ("." becomes base itself), and trailing slashes are cut down to a bare "/"; with base
    // "/p", "reports/" and "reports" both give "/p/reports" and are listed once.
    auto add = [&](std::string dir) {
        if (dir.empty())
            dir = ".";
        if (!base.empty() && dir[0] != '/')
            dir = dir == "." ? base : base + (base.back() == '/' ? "" : "/") + dir;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (std::find(out.begin(), out.end(), dir) == out.end())
            out.push_back(dir);
    };
    if (form.report)
        add(reportDirectoryPart(form.separate ? form.prefix : form.textFile));
    if (form.html)
        add(form.htmlDir);
    return out;
}

namespace {
class RealDirProbe : public DirProbe {
public:
    bool Exists(const std::string &dir) override { return dirExists(dir.c_str()) != 0; }
    bool Writable(const std::string &dir) override { return fileStat(dir) != 0; }
    bool Create(const std::string &dir) override
    {
        std::string path = dir;
        return dirCreatePath(path) != 0;
    }
};
}

DirProbe &realDirProbe()
{
    // A function-local static, built at the first call and shared by every caller after it.
    static RealDirProbe probe;
    return probe;
}

int reportCheckDirectory(const std::string &given, DirProbe &probe, const DirAskFn &ask)
{
    // A bare file name lives in the working directory; an empty name must never reach
    // the creation below.
    std::string dir = given.empty() ? "." : given;
    if (probe.Exists(dir)) {
        if (probe.Writable(dir))
            return 1;
        return ask(DIRQ_READ_ONLY,
                   "Directory \"" + dir + "\" is read only.\nSave as directory anyways?")
                   ? 1
                   : 0;
    }
    // A missing working directory is refused without asking, so "." is never created.
    if (dir == ".")
        return 0;
    if (!ask(DIRQ_CREATE, "Directory \"" + dir + "\" does not exist\nCreate Directory?"))
        return 0;
    if (!probe.Create(dir)) {
        // The answer is not used; DIRQ_CREATE_FAILED only informs, and the check fails either way.
        ask(DIRQ_CREATE_FAILED, "Could not create Directory \"" + dir + "\"");
        return 0;
    }
    return 1;
}

int reportCheckDirectories(const std::vector<std::string> &dirs, DirProbe &probe, const DirAskFn &ask)
{
    // inner lies strictly below outer at a path boundary: "/a" holds "/a/b" but not "/ab", and "/"
    // holds every longer absolute path.
    auto holds = [](const std::string &outer, const std::string &inner) {
        return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
               (outer.back() == '/' || inner[outer.size()] == '/');
    };
    for (size_t k = 0; k < dirs.size(); k++) {
        const std::string &dir = dirs[k];
        // A folder already met earlier in the list is skipped, so the user is asked about each
        // distinct folder at most once.
        bool asked = std::find(dirs.begin(), dirs.begin() + (long)k, dir) != dirs.begin() + (long)k;
        if (asked)
            continue;
        // With "/p/out" and "/p/out/html" both missing, only the deeper one is checked, since
        // creating it creates its parent.
        if (!probe.Exists(dir.empty() ? "." : dir) &&
            std::any_of(dirs.begin(), dirs.end(), [&](const std::string &other) { return holds(dir, other); }))
            continue;  // made with the folder inside it
        // The first refused folder ends the check, so the folders after it are not asked about.
        if (!reportCheckDirectory(dir, probe, ask))
            return 0;
    }
    return 1;
}
