// The report options' rows as project control holds them: each row's keys are lines of a
// saved project, read and acted on by vlkdoc -vdc and the browser's run, and a word finds
// its row by flag or alias in any case.
#include "project/reportopts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/qy.h"
#include "project/cpars.h"

#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

// A key a row names that the project file does not hold would be an option the browser
// and vlkdoc -vdc never see: every key is one project control reads, and a new project
// saves a line for it.
TEST(ReportOptions, EveryKeyIsALineOfASavedProject)
{
    cparsInit("1.2.7");
    cparsProjectClose();
    cparsProjectNew("db/p");
    const vlktest::TempDir dir("reportopts_");
    const std::string path = dir.path("p.vdc");
    ASSERT_EQ(0, cparsProjectSave(path.c_str()));
    std::set<std::string> saved;
    std::istringstream lines(vlktest::readFile(path));
    for (std::string line; std::getline(lines, line);)
        saved.insert(line.substr(0, line.find(':')));
    cparsProjectClose();
    int withKeys = 0;
    std::set<std::string> named, held;
    for (const Repopt &row : repoptRows) {
        for (const std::string &key : vlktest::wordsOf(row.keys)) {
            EXPECT_TRUE(cparsKnownKey(key)) << row.flag << ": " << key;
            EXPECT_EQ(1u, saved.count(key)) << row.flag << ": " << key;
            named.insert(key);
        }
        withKeys += !vlktest::wordsOf(row.keys).empty();
    }
    EXPECT_GT(withKeys, 0);
    // The keys the rows name are those project control holds for them, each once.
    for (const Repkey &key : repkeyRows) {
        EXPECT_EQ(&key, &repkeyRows[key.id]) << key.key;
        EXPECT_TRUE(held.insert(key.key).second) << key.key << " twice";
    }
    EXPECT_EQ(named, held);
}

TEST(ReportOptions, RowsAreFoundByFlagOrAliasInAnyCase)
{
    std::set<std::string> words;
    for (const Repopt &row : repoptRows) {
        EXPECT_EQ(&row, &repoptRows[row.id]) << row.flag;
        ASSERT_TRUE(row.flag && row.flag[0] == '-') << row.id;
        EXPECT_TRUE(row.doc && *row.doc) << row.flag;
        for (const char *word : {row.flag, row.alias}) {
            if (!word)
                continue;
            EXPECT_TRUE(words.insert(word).second) << word << " names two rows";
            EXPECT_EQ(&row, repoptFind(word)) << word;
            std::string upper = word;
            for (char &c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(&row, repoptFind(upper.c_str())) << upper;
            EXPECT_EQ(nullptr, repoptFind((std::string(word) + "x").c_str())) << word;
        }
    }
    EXPECT_EQ(nullptr, repoptFind("-vdc"));
    EXPECT_EQ(nullptr, repoptFind(nullptr));
}

// The usage's lines: the option and its value in a column, the row's text after it.
TEST(ReportOptions, UsageLinesFollowTheRows)
{
    const std::string usage = repoptUsage();
    EXPECT_NE(std::string::npos, usage.find("    -html dir            directory to create Html reports in\n"));
    EXPECT_NE(std::string::npos, usage.find("    -quiet               generate reports quietly\n"));
    std::istringstream lines(usage);
    for (const Repopt &row : repoptRows) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << row.flag;
        std::string option = std::string(row.flag) + (row.value ? std::string(" ") + row.value : "");
        EXPECT_EQ(0u, line.find("    " + option + " ")) << line;
        EXPECT_EQ(25u, line.find(row.doc)) << line;
    }
    std::string rest;
    EXPECT_FALSE(std::getline(lines, rest)) << rest;
}

namespace {

// What a run left in its folder: each file's path and size (the project file left out).
std::string runListing(const fs::path &folder)
{
    std::vector<std::string> entries;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        if (name != "p.vdc")
            entries.push_back(name + (e.is_regular_file() ? " " + std::to_string(e.file_size()) : "/"));
    }
    std::sort(entries.begin(), entries.end());
    std::string listing;
    for (const std::string &entry : entries)
        listing += entry + "\n";
    return listing;
}

}  // namespace

// Every key a row names is read from a project and acted on: by vlkdoc -vdc and by the
// browser's run (project control's report and metrics runs, as the browser's Generate and
// Metrics windows start them). Each row has a case: keys set to one value and to another,
// beside settings that let the row's output show; changing any one of the row's keys
// changes what each run says or writes. vlkdoc -vdc does not consult Report, and writes no
// metrics (the README says so); the browser does both.
TEST(ReportOptions, EveryKeyAProjectHoldsChangesItsRuns)
{
    struct Key {
        std::string key, with, without;
    };
    struct Case {
        RepoptId id;
        std::map<std::string, std::string> setup;  // in both runs
        std::vector<Key> keys;                     // the row's keys
        std::set<std::string> vlkdocIgnores;       // keys vlkdoc -vdc does not consult
    };
    const std::map<std::string, std::string> html = {{"Html", "True"}, {"HtmlDirname", "h"}, {"Text", "False"}};
    const std::map<std::string, std::string> text = {{"Html", "False"}, {"Report", "True"}, {"TextFilename", "s.txt"}};
    const Case cases[] = {
        {REPOPT_HTML, text, {{"Html", "True", "False"}, {"HtmlDirname", "ph", "qh"}}, {}},
        {REPOPT_HTMLALL, html, {{"HtmlOption", "0", "1"}}, {}},
        {REPOPT_HTMLALPHA, html, {{"HtmlOption", "1", "0"}}, {}},
        {REPOPT_HTMLSPLIT, html, {{"HtmlOption", "2", "1"}, {"HtmlOptionSplitsize", "3", "250"}}, {}},
        {REPOPT_METRIC, text, {{"MetricsFilename", "m.csv", "n.csv"}}, {"MetricsFilename"}},
        {REPOPT_PREFIX, {{"Html", "False"}}, {{"Report", "True", "False"}, {"Sep", "True", "False"}, {"SepPrefix", "sep/p", "sep/q"}}, {"Report"}},
        {REPOPT_QUIET, {}, {}, {}},
        {REPOPT_TEXT, {{"Html", "False"}}, {{"Report", "True", "False"}, {"Text", "True", "False"}, {"TextFilename", "t.txt", "u.txt"}}, {"Report"}},
    };
    const vlktest::TempDir tmp("reportopts_runs_");
    const std::string database = tmp.path("ex.vdb");
    vlktest::RunOptions analyse;
    analyse.program = std::string(VLK_BIN_DIR) + "/vlkc";
    analyse.cwd = std::string(VLK_SOURCE_DIR) + "/examples";
    ASSERT_EQ(0, vlktest::run({"-q", "-db", database, "-f", "example.lst"}, analyse).code);
    cparsInit("1.2.7");
    ASSERT_EQ(QY_OK, qyDbOpen(database.c_str(), nullptr, nullptr, nullptr, nullptr));
    // Every run in one folder, emptied before it, so that what differs is the project alone.
    const fs::path folder = tmp.dir / "run";
    struct Runs {
        std::string vlkdoc, browser;
    };
    auto runWith = [&](const std::map<std::string, std::string> &keys) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream project(folder / "p.vdc");
        project << "DbFilename:" << database << "\n";
        for (const auto &[key, value] : keys)
            project << key << ":" << value << "\n";
        project.close();
        Runs runs;
        vlktest::RunOptions o;
        o.program = std::string(VLK_BIN_DIR) + "/vlkdoc";
        o.cwd = folder.string();
        o.captureErr = true;
        const vlktest::Outcome r = vlktest::run({"-vdc", "p.vdc"}, o);
        runs.vlkdoc = "exit " + std::to_string(r.code) + "\n" + r.out + r.err + runListing(folder);
        for (const fs::directory_entry &e : fs::directory_iterator(folder))
            if (e.path().filename() != "p.vdc")
                fs::remove_all(e.path());
        EXPECT_EQ(0, cparsProjectOpen((folder / "p.vdc").c_str()));
        const int report = cparsGenerateReport(nullptr), metrics = cparsGenerateMetrics(nullptr);
        runs.browser = "report " + std::to_string(report) + ", metrics " + std::to_string(metrics) + "\n" +
                       runListing(folder);
        cparsProjectClose();
        return runs;
    };
    std::set<int> covered;
    for (const Case &c : cases) {
        const Repopt &row = repoptRows[c.id];
        covered.insert(c.id);
        std::set<std::string> named;
        std::map<std::string, std::string> with = c.setup;
        for (const Key &k : c.keys) {
            named.insert(k.key);
            with[k.key] = k.with;
        }
        EXPECT_EQ(vlktest::wordsOf(row.keys), named) << row.flag << ": its case sets other keys than its row's";
        if (c.keys.empty())
            continue;
        const Runs on = runWith(with);
        for (const Key &k : c.keys) {
            SCOPED_TRACE(std::string(row.flag) + ", " + k.key + ":" + k.with + " against " + k.without);
            std::map<std::string, std::string> without = with;
            without[k.key] = k.without;
            const Runs off = runWith(without);
            EXPECT_EQ(!c.vlkdocIgnores.count(k.key), on.vlkdoc != off.vlkdoc) << "vlkdoc -vdc:\n" << on.vlkdoc;
            EXPECT_NE(on.browser, off.browser) << "the browser's run:\n" << on.browser;
        }
    }
    qyDbClose();
    for (const Repopt &row : repoptRows)
        EXPECT_EQ(1u, covered.count(row.id)) << row.flag << " has no case";
}
