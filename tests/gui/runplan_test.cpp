// The run windows' decisions: progress ticker and text, the analysis progress poll over a
// fake status source, the status lines, the button bar layout, the report options and the
// folder checks over a made-up file system.
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "guicore/runplan.h"
#include "guitest.h"

namespace {

TEST(RunProgress, ValueIsClampedAndNanReadsZero)
{
    struct Case {
        float fraction;
        int value;
        const char *text;
    };
    const Case cases[] = {{0.5f, 15000, " 50%"},
                          {1.0f, 30000, "100%"},
                          {0.0f, 0, "  0%"},
                          {0.333f, 9990, " 33%"},
                          {-0.25f, 0, "  0%"},
                          {7.0f, 30000, "100%"},
                          {std::numeric_limits<float>::quiet_NaN(), 0, "  0%"},
                          {std::numeric_limits<float>::infinity(), 30000, "100%"},
                          {-std::numeric_limits<float>::infinity(), 0, "  0%"}};
    for (const Case &c : cases) {
        EXPECT_EQ(runProgressValue(c.fraction), c.value) << c.fraction;
        EXPECT_EQ(runProgressText(c.fraction), c.text) << c.fraction;
    }
}

TEST(RunProgress, TickerSuppressesRepeatsAcrossRuns)
{
    ProgressTicker ticker;
    EXPECT_TRUE(ticker.Update(0.0f));  // the first report always paints
    EXPECT_FALSE(ticker.Update(0.0f));
    EXPECT_TRUE(ticker.Update(0.5f));
    EXPECT_FALSE(ticker.Update(0.50000001f));
    EXPECT_TRUE(ticker.Update(1.0f));
    EXPECT_EQ(ticker.Last(), 30000);
    // A later run that starts where the last one ended does not repaint at once.
    EXPECT_FALSE(ticker.Update(1.0f));
    EXPECT_FALSE(ticker.Update(2.0f));
    EXPECT_TRUE(ticker.Update(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(ticker.Last(), 0);
}

TEST(RunProgress, BarParts)
{
    BarRect bar{15, 30, 465, 35};
    ProgressParts p = runProgressParts(bar, 0.5f);
    EXPECT_EQ(p.done.x, 15);
    EXPECT_EQ(p.done.w, 232);
    EXPECT_EQ(p.rest.x, 15 + 232);
    EXPECT_EQ(p.rest.w, 465 - 232);
    p = runProgressParts(bar, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.done.w, 0);
    EXPECT_EQ(p.rest.w, 465);
    p = runProgressParts(bar, 3.0f);
    EXPECT_EQ(p.done.w, 465);
    EXPECT_EQ(p.rest.w, 0);
}

// A scripted analysis: each read hands over the next record, like cparsAnalyzeStatus.
struct Record {
    int state;
    const char *title;
    const char *log;
    float fraction;
};

class FakeSource : public RunStatusSource {
public:
    std::vector<Record> records;
    size_t next = 0;
    void Read(int *state, const char **title, const char **log, float *fraction) override
    {
        Record r = next < records.size() ? records[next] : Record{2, nullptr, nullptr, last};
        next++;
        *state = r.state;
        *title = r.title;
        *log = r.log;
        *fraction = r.fraction;
        last = r.fraction;
    }
    float last = 0;
};

class FakeView : public RunMonitorView {
public:
    std::vector<std::string> events;
    void AppendLog(const std::string &line) override { events.push_back("log " + line); }
    void ShowTitle(const std::string &title) override { events.push_back("title " + title); }
    void ShowStatus(const std::string &status) override { events.push_back("status " + status); }
    void RepaintProgress(float fraction) override
    {
        events.push_back("paint " + std::to_string(runProgressValue(fraction)));
    }
    void Yield() override { yields++; }
    int yields = 0;
};

TEST(RunMonitor, LogLinesTitleOnceAndAbort)
{
    FakeSource source;
    FakeView view;
    ProgressTicker ticker;
    RunMonitor monitor(source, view, ticker);
    long long clock = 0;
    monitor.nowMs = [&clock] { return clock += RUN_TITLE_PACE_MS; };  // every title is due
    source.records = {{2, "a.c", "Analyze a.c", 0.0f},                // report 1: two passes
                      {2, nullptr, nullptr, 0.0f},
                      {2, "a.c", nullptr, 0.25f},       // report 2: same title again
                      {2, "b.c", "Analyze b.c", 0.5f},  // report 3
                      {2, nullptr, nullptr, 0.5f}};
    EXPECT_EQ(monitor.Poll(), 0);
    EXPECT_EQ(source.next, 2u);
    EXPECT_EQ(monitor.Poll(), 0);
    EXPECT_EQ(source.next, 3u);
    monitor.abortRequested = 1;
    EXPECT_EQ(monitor.Poll(), 1);
    EXPECT_EQ(source.next, 5u);
    const std::vector<std::string> want = {
        "log Analyze a.c\n", "title a.c", "paint 0", "status Analyzing...",
        // the second pass of report 1 finds nothing new; report 2's same title is not set again
        "paint 7500",
        "log Analyze b.c\n", "title b.c", "paint 15000"};
    EXPECT_EQ(view.events, want);
    EXPECT_EQ(monitor.lastState, 2);
}

// Titles read faster than the pace are shown one per RUN_TITLE_PACE_MS, the latest one read,
// at the first poll once its time has come; a title not shown before the window empties the
// line never is.
TEST(RunMonitor, TitlesAtMostOncePerPace)
{
    FakeSource source;
    FakeView view;
    ProgressTicker ticker;
    RunMonitor monitor(source, view, ticker);
    long long clock = 1000;
    monitor.nowMs = [&clock] { return clock; };
    auto titles = [&view] {
        std::vector<std::string> shown;
        for (const std::string &e : view.events)
            if (e.rfind("title ", 0) == 0)
                shown.push_back(e.substr(6));
        return shown;
    };
    struct Step {
        long long at;       // the clock at the poll
        const char *title;  // what the source reads (null: no title)
        const char *shown;  // the title shown by this poll (null: none)
    } const steps[] = {
        {1000, "a.c", "a.c"},    // the first title at once
        {1010, "b.c", nullptr},  // too soon: kept
        {1020, "c.c", nullptr},  // the later one replaces it
        {1000 + RUN_TITLE_PACE_MS - 1, nullptr, nullptr},
        {1000 + RUN_TITLE_PACE_MS, nullptr, "c.c"},      // due, with no new title read
        {1000 + RUN_TITLE_PACE_MS + 5, "c.c", nullptr},  // the same title is not set again
        {1000 + 3 * RUN_TITLE_PACE_MS, "d.c", "d.c"},    // long after: at once
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.at);
        clock = s.at;
        source.records = {{2, s.title, nullptr, 0.5f}};
        source.next = 0;
        const size_t before = titles().size();
        monitor.Poll();
        const std::vector<std::string> now = titles();
        if (s.shown) {
            ASSERT_EQ(now.size(), before + 1);
            EXPECT_EQ(now.back(), s.shown);
        } else {
            EXPECT_EQ(now.size(), before);
        }
    }
    // A title read just before the window empties its line is dropped with it.
    clock += 10;
    source.records = {{2, "e.c", nullptr, 0.5f}};
    source.next = 0;
    monitor.Poll();
    monitor.lastTitle.clear();
    clock += 10 * RUN_TITLE_PACE_MS;
    source.records = {{2, nullptr, nullptr, 0.5f}};
    source.next = 0;
    monitor.Poll();
    EXPECT_EQ(titles().back(), "d.c");
}

TEST(RunMonitor, SecondRunShowsAnalyzingAgain)
{
    FakeSource source;
    FakeView view;
    RunMonitor monitor(source, view, analyzeProgressTicker);
    monitor.lastState = -1;  // the previous run was aborted
    source.records = {{2, nullptr, nullptr, std::numeric_limits<float>::quiet_NaN()}};
    monitor.Poll();
    ASSERT_FALSE(view.events.empty());
    EXPECT_EQ(view.events.back(), "status Analyzing...");
    EXPECT_EQ(monitor.lastTitle, "Preparing to Build\n");
}

TEST(StatusLines, DatabaseLines)
{
    guitest::EnvGuard tz("TZ", "UTC");
    tzset();
    time_t t = 86400 * 365;
    StatusLines s = databaseStatusLines("/p/x.vdb", -1, 0);
    EXPECT_EQ(s.line[0], "Database: /p/x.vdb");
    EXPECT_EQ(s.line[1], "Database Does Not Yet Exist");
    EXPECT_EQ(s.line[2], "Project has not been saved");
    s = databaseStatusLines("x.vdb", t, t + 60);
    EXPECT_EQ(s.line[1], "Database Updated: Fri Jan  1 00:00:00 1971\n");
    EXPECT_EQ(s.line[2], "Project  Updated: Fri Jan  1 00:01:00 1971  (Modified)");
    s = databaseStatusLines("x.vdb", t, t);
    EXPECT_EQ(s.line[2], "Project  Updated: Fri Jan  1 00:00:00 1971");
}

TEST(StatusLines, ReportLinesAndEndings)
{
    guitest::EnvGuard tz("TZ", "UTC");
    tzset();
    time_t db = 86400 * 365;
    std::map<std::string, time_t> files = {{"/h/index.html", db - 10},
                                           {"/t/r.txt", db + 10},
                                           {"/t/p.dic", db + 20}};
    ModTimeFn mod = [&](const std::string &path, time_t &out) {
        auto it = files.find(path);
        if (it == files.end())
            return false;
        out = it->second;
        return true;
    };
    ReportStatusInput in;
    in.htmlIndex = "/h/index.html";
    in.sepPrefix = "/t/p";
    in.textReportFile = "/t/r.txt";
    in.databaseTime = db;

    StatusLines s = reportStatusLines(in, mod);
    EXPECT_EQ(s.line[0], "No Reports are Selected");
    EXPECT_EQ(s.line[1], "No Reports to be Generated");
    EXPECT_EQ(s.line[2], "");

    // HTML alone and stale: 12 characters so far.
    in.html = true;
    s = reportStatusLines(in, mod);
    EXPECT_EQ(s.line[0], "Generate: HTML    Generated: Thu Dec 31 23:59:50 1970\n");
    EXPECT_EQ(s.line[1], "");
    EXPECT_EQ(s.line[2], "Html Files, is currently out of date. ");

    // Prefix files alone, never generated: 14 characters.
    in.html = false;
    in.report = true;
    in.sep = true;
    in.sepPrefix = "/t/q";
    s = reportStatusLines(in, mod);
    EXPECT_EQ(s.line[0], "Generate: Prefix Files    Generated: Has Not Been Generated");
    EXPECT_EQ(s.line[2], "Prefix Files, are currently out of date. ");

    // Text file up to date, HTML clear: "Updated:".
    in.sep = false;
    in.text = true;
    s = reportStatusLines(in, mod);
    EXPECT_EQ(s.line[0], "Generate: Report File    Updated: Fri Jan  1 00:00:10 1971\n");
    EXPECT_EQ(s.line[2], "All Selected Reports are up to date.");

    // HTML with text: the report piece on the second line, "Generated:".
    in.html = true;
    s = reportStatusLines(in, mod);
    EXPECT_EQ(s.line[1], "Generate: Report File    Generated: Fri Jan  1 00:00:10 1971\n");
    EXPECT_EQ(s.line[2], "Html Files, is currently out of date. ");

    // No database: the ending says so, whatever is stale.
    in.databaseTime = -1;
    s = reportStatusLines(in, mod);
    EXPECT_EQ(s.line[2], "Can NOT generate Reports, No Project Database Found");

    EXPECT_EQ(reportStatusEnding("Report File, ", 5), "is currently out of date. ");
    EXPECT_EQ(reportStatusEnding("Html Files, Report File, ", 5), "are currently out of date. ");
}

TEST(RunBarLayout, ButtonsLogAndCloseRule)
{
    BarMeasures m{15, 90, 80, 60, 40};
    BarLayout a = runBarLayout(RUNBAR_ANALYZE, 500, 300, m, 999);
    EXPECT_EQ(a.config.x, 10);
    EXPECT_EQ(a.config.y, 300 - 15 - 20);
    EXPECT_EQ(a.config.w, 100);
    EXPECT_EQ(a.filesStatus.x, 120);
    EXPECT_EQ(a.filesStatus.w, 90);
    int x1 = 10 + 90 + 20 + 80 + 10 + 40;
    EXPECT_EQ(a.run.x, x1);
    EXPECT_EQ(a.abort.x, x1 + 80);
    EXPECT_EQ(a.abort.w, 70);
    // x2 + wA + 30 = 420 is below 500 - 40 - 20 = 440: Close moves to the right edge.
    EXPECT_EQ(a.close.x, 500 - 40 - 30);
    EXPECT_EQ(a.close.w, 50);
    EXPECT_EQ(a.log.x, 10);
    EXPECT_EQ(a.log.y, 100);
    EXPECT_EQ(a.log.w, 480);
    EXPECT_EQ(a.log.h, 300 - 15 - 130);

    // At 460 wide, 420 is not below 400: Close keeps its x, only y follows.
    BarLayout n = runBarLayout(RUNBAR_ANALYZE, 460, 300, m, 333);
    EXPECT_EQ(n.close.x, 333);
    EXPECT_EQ(n.close.y, 265);

    // The narrowest width that moves Close to the edge.
    int least = runBarMinWidth(m);
    EXPECT_EQ(least, 481);
    EXPECT_EQ(runBarLayout(RUNBAR_ANALYZE, least, 300, m, 7).close.x, least - 40 - 30);
    EXPECT_EQ(runBarLayout(RUNBAR_ANALYZE, least - 1, 300, m, 7).close.x, 7);

    // Metrics: no configuration buttons; the log is 40 shorter and starts at 140, and a
    // negative log height is 0 before the 40 are taken (so it stays 0).
    BarLayout me = runBarLayout(RUNBAR_METRICS, 500, 300, m, 0);
    EXPECT_FALSE(me.hasConfig);
    EXPECT_EQ(me.run.x, x1);
    EXPECT_EQ(me.log.y, 140);
    EXPECT_EQ(me.log.h, 300 - 15 - 130 - 40);
    me = runBarLayout(RUNBAR_METRICS, 10, 100, m, 0);
    EXPECT_EQ(me.log.h, 0);
    EXPECT_EQ(me.log.w, 0);
    BarLayout r = runBarLayout(RUNBAR_REPORTS, 500, 100, m, 0);
    EXPECT_TRUE(r.hasConfig);
    EXPECT_FALSE(r.hasFilesStatus);
    EXPECT_EQ(r.log.h, 0);

    // A run label wider than "Analyze" ("Generate") and the toolkit's margin of 24: every
    // button is its label and the margin wide, and the next starts 10 after it.
    BarMeasures g = m;
    g.wRun = 80;
    g.margin = 24;
    BarLayout w = runBarLayout(RUNBAR_REPORTS, 700, 300, g, 0);
    EXPECT_EQ(w.config.w, 90 + 24);
    const int gx1 = 10 + 90 + 24 + 10 + 80 + 24 + 40;
    EXPECT_EQ(w.run.x, gx1);
    EXPECT_EQ(w.run.w, 80 + 24);
    EXPECT_EQ(w.abort.x, gx1 + 80 + 24 + 10);
    EXPECT_EQ(w.abort.w, 60 + 24);
    EXPECT_EQ(w.close.w, 40 + 24);
    EXPECT_EQ(w.close.x, 700 - 40 - 24 - 20);
    const int gleast = runBarMinWidth(g);
    EXPECT_EQ(runBarLayout(RUNBAR_REPORTS, gleast, 300, g, 7).close.x, gleast - 40 - 24 - 20);
    EXPECT_EQ(runBarLayout(RUNBAR_REPORTS, gleast - 1, 300, g, 7).close.x, 7);
    EXPECT_GE(runBarLayout(RUNBAR_REPORTS, gleast, 300, g, 7).close.x,
              w.abort.x + w.abort.w + 10);
}

TEST(ReportOptions, DialogWidthFitsATypicalPathInBothRows)
{
    struct Case {
        int htmlRest, textRest, path, width;
    };
    const Case cases[] = {
        {300, 350, 400, 750},  // the fuller row decides
        {380, 250, 400, 780},
        {200, 200, 300, 600},  // never narrower than before
        {200, 200, -5, 600},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reportConfigWidth(c.htmlRest, c.textRest, c.path), c.width) << c.htmlRest << " " << c.textRest;
}

TEST(RunBar, MetricsDefaultFile)
{
    EXPECT_EQ(metricsDefaultFile("/o/m.txt", "/p/a.vdc", true, "/w"), "/o/m.txt");
    EXPECT_EQ(metricsDefaultFile(nullptr, "/p/a.vdc", true, "/w"), "/p/metrics.txt");
    EXPECT_EQ(metricsDefaultFile("", "a.vdc", true, "/w"), "/w/metrics.txt");
    EXPECT_EQ(metricsDefaultFile("/o/m.txt", "", false, "/w"), "/w/metrics.txt");
    EXPECT_EQ(metricsDefaultFile(nullptr, "", false, "/"), "/metrics.txt");
}

TEST(ReportOptions, Mapping)
{
    struct Case {
        const char *typed;
        const char *stored;
    };
    const Case names[] = {{"r", "r.txt"},
                          {"r.txt", "r.txt"},
                          {"r.txt.bak", "r.txt.bak"},
                          {"/d/report.text", "/d/report.text.txt"},
                          {"", ".txt"}};
    for (const Case &c : names) {
        ReportOptionsForm f;
        f.textFile = c.typed;
        ReportOptionsValues v;
        std::string msg;
        ASSERT_EQ(reportOptionsMap(f, v, msg), 1);
        EXPECT_EQ(v.textReportFile, c.stored) << c.typed;
    }

    ReportOptionsForm f;
    f.html = true;
    f.htmlDir = "/h";
    f.splitMode = REPORT_SPLIT_EVERY_N;
    f.splitText = "25x";
    f.report = true;
    f.separate = true;
    f.prefix = "/t/p";
    f.textFile = "r";
    ReportOptionsValues v;
    std::string msg;
    ASSERT_EQ(reportOptionsMap(f, v, msg), 1);
    EXPECT_TRUE(v.html);
    EXPECT_TRUE(v.report);
    EXPECT_TRUE(v.sep);
    EXPECT_FALSE(v.text);
    EXPECT_EQ(v.htmlOption, 2);
    EXPECT_EQ(v.splitSize, 25);
    EXPECT_EQ(v.sepPrefix, "/t/p");
    EXPECT_EQ(v.htmlDir, "/h");
    f.separate = false;
    f.report = false;
    ASSERT_EQ(reportOptionsMap(f, v, msg), 1);
    EXPECT_TRUE(v.text);
    EXPECT_FALSE(v.sep);
    EXPECT_FALSE(v.report);

    // Split size below 1 refused only in split mode; stored as atoi reads it otherwise.
    for (const char *bad : {"0", "-3", "abc", ""}) {
        f.splitMode = REPORT_SPLIT_EVERY_N;
        f.splitText = bad;
        ReportOptionsValues keep;
        keep.htmlDir = "unchanged";
        EXPECT_EQ(reportOptionsMap(f, keep, msg), 0) << bad;
        EXPECT_FALSE(msg.empty());
        EXPECT_EQ(keep.htmlDir, "unchanged");
        f.splitMode = REPORT_SPLIT_ALPHABETIC;
        EXPECT_EQ(reportOptionsMap(f, keep, msg), 1) << bad;
        EXPECT_EQ(keep.splitSize, atoi(bad));
    }
}

TEST(ReportOptions, FoldersChecked)
{
    EXPECT_EQ(reportDirectoryPart("r.txt"), "");
    EXPECT_EQ(reportDirectoryPart("/r.txt"), "/");
    EXPECT_EQ(reportDirectoryPart("/a/b/r.txt"), "/a/b");
    EXPECT_EQ(reportDirectoryPart("a/r"), "a");
    // Only the outputs switched on name folders, each once, relative ones from the base.
    struct Case {
        const char *what;
        bool report, separate, html;
        const char *textFile, *prefix, *htmlDir, *base;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"a bare text file name", true, false, false, "r.txt", "/t/p", "", "", {"."}},
        {"text in one file", true, false, true, "/a/r.txt", "/t/p", "/h", "", {"/a", "/h"}},
        {"text in separate files", true, true, false, "/a/r.txt", "/t/p", "/h", "", {"/t"}},
        {"text off: its folder is not asked about", false, false, true, "/a/r.txt", "/t/p", "/a/html", "", {"/a/html"}},
        {"nothing on", false, false, false, "/a/r.txt", "/t/p", "/h", "", {}},
        {"one folder for both", true, false, true, "/a/r.txt", "", "/a/", "", {"/a"}},
        {"relative names from the project's folder", true, false, true, "out/r.txt", "", "out/html", "/p", {"/p/out", "/p/out/html"}},
        {"a bare name is the project's folder", true, false, false, "r.txt", "", "", "/p/", {"/p"}},
        {"an empty HTML folder", false, false, true, "", "", "", "", {"."}},
    };
    for (const Case &c : cases) {
        ReportOptionsForm f;
        f.report = c.report;
        f.separate = c.separate;
        f.html = c.html;
        f.textFile = c.textFile;
        f.prefix = c.prefix;
        f.htmlDir = c.htmlDir;
        EXPECT_EQ(reportOptionFolders(f, c.base), c.folders) << c.what;
    }
}

// A made-up file system: folders that exist, those that can be written, those creatable.
class FakeProbe : public DirProbe {
public:
    std::set<std::string> existing, writable, creatable;
    std::vector<std::string> created;
    bool Exists(const std::string &d) override { return existing.count(d) != 0; }
    bool Writable(const std::string &d) override { return writable.count(d) != 0; }
    bool Create(const std::string &d) override
    {
        created.push_back(d);
        if (!creatable.count(d))
            return false;
        existing.insert(d);
        return true;
    }
};

TEST(ReportOptions, DirectoryChecks)
{
    struct Case {
        const char *dir;
        bool answer;  // what the user answers to every question
        int result;
        std::vector<DirQuestion> asked;
        bool created;
    };
    const Case cases[] = {
        {"/w", true, 1, {}, false},                                  // writable
        {"/ro", true, 1, {DIRQ_READ_ONLY}, false},                   // read-only accepted
        {"/ro", false, 0, {DIRQ_READ_ONLY}, false},                  // read-only refused
        {"/new", true, 1, {DIRQ_CREATE}, true},                      // created on Yes
        {"/new", false, 0, {DIRQ_CREATE}, false},                    // not created on No
        {"/bad", true, 0, {DIRQ_CREATE, DIRQ_CREATE_FAILED}, true},  // creation fails
        {"", true, 1, {}, false},                                    // working directory
    };
    for (const Case &c : cases) {
        FakeProbe probe;
        probe.existing = {"/w", "/ro", "."};
        probe.writable = {"/w", "."};
        probe.creatable = {"/new"};
        std::vector<DirQuestion> asked;
        std::vector<std::string> texts;
        DirAskFn ask = [&](DirQuestion q, const std::string &text) {
            asked.push_back(q);
            texts.push_back(text);
            return c.answer;
        };
        EXPECT_EQ(reportCheckDirectory(c.dir, probe, ask), c.result) << c.dir;
        EXPECT_EQ(asked, c.asked) << c.dir;
        EXPECT_EQ(!probe.created.empty(), c.created) << c.dir;
        if (!asked.empty() && asked[0] == DIRQ_CREATE) {
            EXPECT_EQ(texts[0], std::string("Directory \"") + c.dir +
                                    "\" does not exist\nCreate Directory?");
        }
        if (!asked.empty() && asked[0] == DIRQ_READ_ONLY) {
            EXPECT_EQ(texts[0], std::string("Directory \"") + c.dir +
                                    "\" is read only.\nSave as directory anyways?");
        }
    }
    // An empty folder is never created, even when the working directory is gone.
    FakeProbe gone;
    DirAskFn yes = [](DirQuestion, const std::string &) { return true; };
    EXPECT_EQ(reportCheckDirectory("", gone, yes), 0);
    EXPECT_TRUE(gone.created.empty());
}

// The folders of the outputs: each asked about once, a folder and the folder inside it
// (made together) in one question, and nothing asked after a refusal.
TEST(ReportOptions, EachFolderAskedOnce)
{
    struct Case {
        const char *what;
        std::vector<std::string> dirs;
        bool answer;
        int result;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"a folder and its child", {"/p/r", "/p/r/html"}, true, 1, {"/p/r/html"}},
        {"the child named first", {"/p/r/html", "/p/r"}, true, 1, {"/p/r/html"}},
        {"the same folder twice", {"/p/r", "/p/r"}, true, 1, {"/p/r"}},
        {"a name that only begins alike", {"/p/r", "/p/rx"}, true, 1, {"/p/r", "/p/rx"}},
        {"refused: nothing after it", {"/p/a", "/p/b"}, false, 0, {"/p/a"}},
        {"an existing folder asks nothing", {"/w", "/p/r/html"}, true, 1, {"/p/r/html"}},
    };
    for (const Case &c : cases) {
        FakeProbe probe;
        probe.existing = {"/w", "."};
        probe.writable = {"/w", "."};
        probe.creatable = {"/p/r", "/p/r/html", "/p/rx", "/p/a", "/p/b"};
        std::vector<std::string> asked;
        DirAskFn ask = [&](DirQuestion q, const std::string &text) {
            EXPECT_EQ(q, DIRQ_CREATE) << c.what;
            asked.push_back(text.substr(text.find('"') + 1, text.rfind('"') - text.find('"') - 1));
            return c.answer;
        };
        EXPECT_EQ(reportCheckDirectories(c.dirs, probe, ask), c.result) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(probe.created, c.answer ? c.asked : std::vector<std::string>{}) << c.what;
    }
}

}  // namespace
