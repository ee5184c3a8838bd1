// The report registry and generation, seen through recording writers: selection, order,
// progress fractions, cancel and the reset after a generation.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reports/report.h"
#include "reports/reportkinds.h"
#include "reports/reportw.h"
#include "reports_util.h"

namespace {

// Records the writer calls as short texts ("begin 0", "entry 0", "end 0").
class Recorder : public ReportWriter {
public:
    // Each recorded call, as its kind and the report number current when it was made, in call
    // order.
    std::vector<std::string> calls;
    // The report number passed to the latest begin; it is -1 until the first begin, so a call
    // outside any report would read as "entry -1".
    int current = -1;
    // Appends the text with the current report number, so after begin(3) an end is kept as "end
    // 3". It always answers 1, so each recorded writer call answers 1.
    int note(const std::string &what)
    {
        calls.push_back(what + " " + std::to_string(current));
        return 1;
    }
    // Stores the report first, so this begin and every later call until the next begin carry its
    // number.
    int begin(int report, int) override
    {
        current = report;
        return note("begin");
    }
    int end(int) override { return note("end"); }
    // Dictionary entries, cross-reference entities, top-level invocations, metric rows, project
    // metrics and file group entries all count alike as "entry", so a test can check that a report
    // wrote something without knowing which kind.
    int dictionary(VdbfEntity *, const char *, const char *, const char *, const char *, VdbfEntity *) override
    {
        return note("entry");
    }
    int xrefEntity(int, VdbfEntity *, const char *, const char *, const char *) override { return note("entry"); }
    // References inside a cross-reference entity are answered but not recorded; only the entity
    // itself counts as an entry.
    int xrefRef(int, const char *, VdbfEntity *, const char *, const char *, VdbfEntity *, const char *, int) override
    {
        return 1;
    }
    int xrefEntityEnd(int) override { return 0; }
    // Only level-0 invocations are recorded; deeper levels answer 1 without a record.
    int invocation(int level, VdbfEntity *, const char *) override { return level == 0 ? note("entry") : 1; }
    int invocationEnd() override { return 0; }
    int metricRow(int, VdbfEntity *, const char *, const unsigned long *, int) override { return note("entry"); }
    int projectMetrics(unsigned long, unsigned long, unsigned long, unsigned long) override { return note("entry"); }
    int fileGroup(int, VdbfEntity *, const char *) override { return 1; }
    int fileGroupEntry(int, VdbfEntity *, const char *, const char *, int) override { return note("entry"); }
    int fileGroupEnd(int) override { return 0; }

    // The begin calls in the order they were made, used to compare which reports ran and in what
    // order.
    std::vector<std::string> begins() const
    {
        std::vector<std::string> b;
        for (const std::string &c : calls)
            if (c.rfind("begin", 0) == 0)
                b.push_back(c);
        return b;
    }
    // Counts calls whose text matches exactly, so "entry 0" counts only the entries made while
    // report 0 was current.
    size_t count(const std::string &call) const { return std::count(calls.begin(), calls.end(), call); }
};

// One progress call, as the callback saw it.
struct Call {
    std::string title;  // "-" for null
    unsigned long lines;
    float fraction;
};
// record is handed over as a plain function with no context argument, so its log and its cancel
// title live in these globals, which each SetUp clears.
std::vector<Call> progress;
std::string cancelAt;  // a title whose first call answers 1

int record(const char *title, const char *, unsigned long lines, float fraction)
{
    progress.push_back({title ? title : "-", lines, fraction});
    // Answers 1 only for a titled call whose title equals cancelAt; untitled calls never cancel,
    // and neither does an empty cancelAt.
    return !cancelAt.empty() && title && cancelAt == title;
}

class Generation : public ::testing::Test {
protected:
    Recorder text, html;
    rtest::fs::path dir;
    // Each test starts on the example database, with a fresh scratch directory, empty progress
    // state, and the two recorders installed as the text and HTML writers.
    void SetUp() override
    {
        ASSERT_TRUE(rtest::openDb(rtest::exampleDb()));
        dir = rtest::scratch("out");
        progress.clear();
        cancelAt.clear();
        reportSetWriters(&text, &html);
    }
    void TearDown() override
    {
        // Uninstalls the recorders, which are members of this fixture and go with it.
        reportSetWriters(nullptr, nullptr);
        // Removes the directory above dir, so whatever scratch created around "out" goes too.
        rtest::fs::remove_all(dir.parent_path());
    }
    // Passes the titles' count and array to reportSelectList.
    static void select(std::vector<const char *> titles)
    {
        reportSelectList(static_cast<int>(titles.size()), titles.data());
    }
};

TEST_F(Generation, SelectedReportsInRegistryOrderWithProgress)
{
    // The titles are selected out of registry order and include one that no report has; the
    // expected begins below show only the two real reports, in registry order.
    select({"Unused Objects", "Data Dictionary", "No Such Report"});
    reportSetHtml((dir / "html").c_str(), 0, 0);
    reportSetText((dir / "all.txt").c_str());
    reportGenerate(1, record);

    // Data Dictionary begins before Unused Objects, although it was selected second.
    const std::vector<std::string> order = {"begin " + std::to_string(REP_DICTIONARY),
                                            "begin " + std::to_string(REP_UNUSED_OBJECTS)};
    EXPECT_EQ(text.begins(), order);
    EXPECT_EQ(html.begins(), order);
    // The HTML writer saw entries, and exactly one end, while report 0 was current.
    EXPECT_GT(html.count("entry 0"), 0u);
    EXPECT_EQ(html.count("end 0"), 1u);

    // Report starts: annotation 0, Data Dictionary 1, Unused Objects 2 steps of every report
    // plus the annotation; then 1.0.
    const float steps = REP_COUNT + 1;
    // Titled calls mark the start of a step; untitled ("-") calls report progress within it.
    std::vector<std::pair<std::string, float>> starts;
    for (const Call &c : progress)
        if (c.title != "-")
            starts.push_back({c.title, c.fraction});
    // Three starts: the source annotation as step 0, then the two selected reports at steps 1 and
    // 2 of REP_COUNT + 1. With a REP_COUNT of 9, for instance, steps is 10 and the starts are 0,
    // 0.1 and 0.2.
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], (std::pair<std::string, float>{"Annotate Source Files", 0.0f}));
    EXPECT_EQ(starts[1].first, "Data Dictionary");
    EXPECT_FLOAT_EQ(starts[1].second, 1.0f / steps);
    EXPECT_EQ(starts[2].first, "Unused Objects");
    EXPECT_FLOAT_EQ(starts[2].second, 2.0f / steps);
    // The very last call is untitled and reports 1.0.
    EXPECT_EQ(progress.back().title, "-");
    EXPECT_FLOAT_EQ(progress.back().fraction, 1.0f);

    // Within a report the fraction grows from its start to at most its end.
    float lastFraction = 0;
    std::string in;
    // Walks the calls, keeping the latest start. Untitled calls inside Data Dictionary must not
    // fall, and must stay at or below the next step's start, 2/steps, with 1e-6 allowed for float
    // rounding. The closing 1.0 call is skipped by the < 1.0f test.
    for (const Call &c : progress) {
        if (c.title != "-") {
            in = c.title;
            lastFraction = c.fraction;
            continue;
        }
        if (in == "Data Dictionary" && c.fraction < 1.0f) {
            EXPECT_GE(c.fraction, lastFraction);
            EXPECT_LE(c.fraction, 2.0f / steps + 1e-6f);
            lastFraction = c.fraction;
        }
    }
    // At least one call within Data Dictionary moved past its start.
    EXPECT_GT(lastFraction, 1.0f / steps);
}

// With no text file or HTML directory set, the writers stay silent, but each report's start is
// still heard.
TEST_F(Generation, WithoutOutputsEveryReportStillReportsProgress)
{
    int count = 0;
    const char **titles = nullptr;
    reportList(&count, &titles);
    ASSERT_EQ(count, REP_COUNT);
    reportSelectList(count, titles);
    reportGenerate(100, record);
    EXPECT_TRUE(text.calls.empty());
    EXPECT_TRUE(html.calls.empty());
    std::vector<Call> starts;
    for (const Call &c : progress)
        if (c.title != "-")
            starts.push_back(c);
    ASSERT_EQ(starts.size(), static_cast<size_t>(REP_COUNT));
    for (int i = 0; i < REP_COUNT; i++) {
        EXPECT_EQ(starts[i].title, titles[i]);
        // Here report i starts at i/REP_COUNT, with no annotation step ahead of the reports as
        // there is when an HTML directory is set.
        EXPECT_FLOAT_EQ(starts[i].fraction, static_cast<float>(i) / static_cast<float>(REP_COUNT));
    }
    EXPECT_FLOAT_EQ(progress.back().fraction, 1.0f);
}

TEST_F(Generation, CancelEndsTheReportInHandAndStartsNoOther)
{
    int count = 0;
    const char **titles = nullptr;
    reportList(&count, &titles);
    reportSelectList(count, titles);
    reportSetText((dir / "all.txt").c_str());
    // The expected begins assume that Function Cross Reference is report 3 of the registry.
    // Reports 0 to 3 begin, and report 3 writes no entry but is still ended once. Its title is the
    // last progress heard.
    cancelAt = "Function Cross Reference";
    reportGenerate(1, record);

    EXPECT_EQ(text.begins(), (std::vector<std::string>{"begin 0", "begin 1", "begin 2", "begin 3"}));
    EXPECT_EQ(text.count("entry 3"), 0u);
    EXPECT_EQ(text.count("end 3"), 1u);
    EXPECT_EQ(progress.back().title, "Function Cross Reference");
}

TEST_F(Generation, ASecondGenerationWritesNothing)
{
    select({"Data Dictionary"});
    reportSetText((dir / "all.txt").c_str());
    // A null callback is accepted; this first run only has to write something.
    reportGenerate(0, nullptr);
    ASSERT_FALSE(text.calls.empty());
    text.calls.clear();
    // The selection does not carry over: the second run writes nothing and hears only its final
    // call.
    reportGenerate(1, record);
    EXPECT_TRUE(text.calls.empty());
    EXPECT_TRUE(html.calls.empty());
    // Only the final call: nothing is selected.
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_FLOAT_EQ(progress[0].fraction, 1.0f);
}


// The man page lists every report that writes something, by title, with its project key
// and the ending of its file under -prefix, in registry order: ".TP", ".B <title>",
// ".BR <key> \", \" .<ending>".
TEST(ReportKinds, ManPageListsEveryReportInRegistryOrder)
{
    // The man page template is read from the source tree, and only its REPORTS section, up to the
    // next .SH heading, is checked.
    std::ifstream in(std::string(VLK_SOURCE_DIR) + "/doc/man/vlkdoc.1.in");
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const size_t from = page.find("\n.SH REPORTS\n");
    ASSERT_NE(from, std::string::npos);
    // If REPORTS is the last section, to is npos and substr takes the rest of the page.
    const size_t to = page.find("\n.SH ", from + 1);
    std::istringstream lines(page.substr(from, to - from));
    std::vector<std::string> listed;
    std::string title;
    // A .B line sets the title, and the next .BR line pairs it with the key and ending. The title
    // is never cleared, and a .BR before any .B is ignored.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".B ", 0) == 0)
            title = line.substr(3);
        else if (line.rfind(".BR ", 0) == 0 && !title.empty())
            listed.push_back(title + " | " + line.substr(4));
    }
    std::vector<std::string> rows;
    // Reports with neither a text title nor an HTML base write nothing and are left out. A missing
    // key shows as \- and a missing extension as nothing, so a report titled T with key k and
    // ending e gives T | k ", " .e
    for (const ReportKind &k : reportKinds)
        if (k.text.title || k.html.base)
            rows.push_back(std::string(k.title) + " | " + (k.projectKey ? k.projectKey : "\\-") + " \", \" ." +
                           (k.text.extension ? k.text.extension : ""));
    EXPECT_EQ(listed, rows);
}

}  // namespace
