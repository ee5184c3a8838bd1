// Project settings and the project file: defaults, the saved line order, reading rules
// and round trips; the list-file reader, the report outputs and report runs.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/qy.h"
#include "project/cpars.h"
#include "reports/reportkinds.h"

#include "tests/common/testcommon.h"

namespace {

std::string tempPath(const std::string &name)
{
    static const vlktest::TempDir dir("cpars_");
    return dir.path(name);
}

using vlktest::readFile;

void writeFile(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> listOf(void (*get)(char ***, int *))
{
    char **items = nullptr;
    int count = -1;
    get(&items, &count);
    std::vector<std::string> out;
    for (int i = 0; i < count; i++)
        out.push_back(items[i]);
    return out;
}

unsigned flag(void (*get)(unsigned int *))
{
    unsigned v = 99;
    get(&v);
    return v;
}

std::string text(void (*get)(char **))
{
    char *v = nullptr;
    get(&v);
    return v ? v : "<none>";
}

class Cpars : public ::testing::Test {
protected:
    void SetUp() override
    {
        cparsInit("1.2.7");
        cparsProjectClose();
    }
};

}  // namespace

TEST_F(Cpars, ANewProjectSavesItsDefaultsThenEveryReportInRegistryOrder)
{
    EXPECT_EQ(1, cparsProjectOpen(vlktest::impossiblePath(tempPath(""), "p.vdc").c_str()));
    std::string path = tempPath("new.vdc");
    ASSERT_EQ(0, cparsProjectSave(path.c_str()));
    // The settings' defaults in the order the file holds them, then a line for each report
    // a project can choose, in the registry's order. Lines of settings not named here may
    // stand between them.
    std::vector<std::string> expected = {
        "AnalyzeIncludecache:True", "AnalyzeLocalobj:True", "AnalyzeParameter:True", "Html:True",
        "HtmlOption:1", "HtmlOptionSplitsize:250", "Language:2", "Memory:False", "MetricsTitles:True",
        "Report:False", "Sep:False", "Text:True", "Compiler:Microsoft Visual C++", "LanguageExtC:c",
        "LanguageExtCpp:cpp cxx cc C", "Version:1.2.7"};
    for (const ReportKind &kind : reportKinds)
        if (kind.projectKey)
            expected.push_back(std::string(kind.projectKey) + ":True");
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    auto next = lines.begin();
    for (const std::string &line : expected) {
        next = std::find(next, lines.end(), line);
        ASSERT_NE(next, lines.end()) << "missing or out of order: " << line << "\n"
                                     << readFile(path);
    }
    // Every report line is one the registry names: no report is written that it does not know.
    for (const std::string &line : lines) {
        if (line.rfind("Rep", 0) == 0) {
            EXPECT_NE(std::find(expected.begin(), expected.end(), line), expected.end()) << line;
        }
    }
}

TEST_F(Cpars, ReadingRules)
{
    std::string path = tempPath("rules.vdc");
    writeFile(path, "Html:yes\nHtmlOption:2abc\nReport:False\nReport:true\n"
                    "Sources:a.c\nSources:b.c\nSources:c.c\n"
                    "Sep:True\nText:True\nUnknownKey:1\n# Memory:True\n");
    ASSERT_EQ(0, cparsProjectOpen(path.c_str()));
    EXPECT_EQ(0u, flag(cparsHtmlGet));
    int option = 0;
    cparsHtmlOptionGet(&option);
    EXPECT_EQ(2, option);
    EXPECT_EQ(1u, flag(cparsReportGet));  // the second value counts
    EXPECT_EQ((std::vector<std::string>{"a.c", "b.c", "c.c"}), listOf(cparsSourcelistGet));
    EXPECT_EQ(1u, flag(cparsTextGet));  // Text is read after Sep
    EXPECT_EQ(0u, flag(cparsSepGet));
    EXPECT_EQ(0u, flag(cparsMemoryGet));

    writeFile(path, "Sep:True\nText:False\n");
    ASSERT_EQ(0, cparsProjectOpen(path.c_str()));
    EXPECT_EQ(1u, flag(cparsSepGet));
    EXPECT_EQ(0u, flag(cparsTextGet));
}

TEST_F(Cpars, SetterCouplingAndVersion)
{
    cparsTextSet(1);
    cparsSepSet(1);
    EXPECT_EQ(1u, flag(cparsSepGet));
    EXPECT_EQ(0u, flag(cparsTextGet));
    cparsTextSet(0);
    EXPECT_EQ(1u, flag(cparsSepGet));  // clearing Text leaves Sep
    cparsHtmlSet(0x102);
    EXPECT_EQ(2u, flag(cparsHtmlGet));  // the low byte is stored

    cparsVersionSet(nullptr);
    EXPECT_EQ("1.2.4", text(cparsVersionGet));
}

TEST_F(Cpars, RoundTripOfEverySetting)
{
    std::string longValue = "BIG=" + std::string(5000, 'v');
    char *defines[] = {const_cast<char *>("A"), const_cast<char *>("B=2"),
                       const_cast<char *>(longValue.c_str())};
    cparsDefinelistSet(defines, 3);
    char *dirs[] = {const_cast<char *>("inc"), const_cast<char *>("/usr/include")};
    cparsIncludelistSet(dirs, 2);
    cparsDirectoriesDisabledlistSet(dirs, 1);
    cparsDirectoriesEnabledlistSet(dirs + 1, 1);
    cparsSearchlistSet(dirs, 2);
    cparsSourcelistAdd("src/x.c");
    cparsSourcelistDisabledSet(dirs, 1);
    cparsAnalyzeIncludecacheSet(0);
    cparsAnalyzeLocalobjSet(0);
    cparsAnalyzeParameterSet(0);
    cparsMemorySet(1);
    cparsMetricsTitlesSet(0);
    cparsReportSet(1);
    cparsSepSet(1);
    cparsHtmlOptionSet(REPORT_HTML_SPLIT);
    cparsHtmlOptionSplitsizeSet(17);
    cparsLanguageSet(CPARS_LANGUAGE_ALL_C);
    cparsCompilerSet("GCC Linux x86-64");
    cparsDbFilenameSet("db/p.vdb");
    cparsHtmlDirnameSet("html");
    cparsLanguageExtensionsCSet("c h");
    cparsLanguageExtensionsCppSet("cpp hpp");
    cparsMetricsFilenameSet("m.csv");
    cparsSepPrefixSet("rep/p");
    cparsSourceListfileSet("files.lst");
    cparsTextFilenameSet("p.txt");
    cparsWildCardsSet("*.c *.h");
    CparsReportOption *reports = nullptr;
    int n = 0;
    cparsReportListGet(&reports, &n);
    // The project offers every report that has a project key, in registry order.
    ASSERT_EQ(std::count_if(std::begin(reportKinds), std::end(reportKinds),
                            [](const ReportKind &k) { return k.projectKey != nullptr; }),
              n);
    EXPECT_STREQ("Data Dictionary", reports[0].title);
    reports[3].value = 0;
    cparsReportListSet(reports);

    std::string path = tempPath("all.vdc");
    ASSERT_EQ(0, cparsProjectSave(path.c_str()));
    std::string first = readFile(path);
    cparsProjectClose();
    ASSERT_EQ(0, cparsProjectOpen(path.c_str()));

    EXPECT_EQ((std::vector<std::string>{"A", "B=2", longValue}), listOf(cparsDefinelistGet));
    EXPECT_EQ((std::vector<std::string>{"inc", "/usr/include"}), listOf(cparsIncludelistGet));
    EXPECT_EQ((std::vector<std::string>{"src/x.c"}), listOf(cparsSourcelistGet));
    EXPECT_EQ(0u, flag(cparsAnalyzeIncludecacheGet));
    EXPECT_EQ(1u, flag(cparsSepGet));
    EXPECT_EQ(0u, flag(cparsTextGet));
    int v = 0;
    cparsHtmlOptionSplitsizeGet(&v);
    EXPECT_EQ(17, v);
    EXPECT_EQ("GCC Linux x86-64", text(cparsCompilerGet));
    EXPECT_EQ("*.c *.h", text(cparsWildCardsGet));
    cparsReportListGet(&reports, &n);
    EXPECT_EQ(0, reports[3].value);
    EXPECT_EQ(1, reports[4].value);

    std::string again = tempPath("all2.vdc");
    ASSERT_EQ(0, cparsProjectSave(again.c_str()));
    EXPECT_EQ(first, readFile(again)) << "a saved project reads back to the same file";
    reports[3].value = 1;
    cparsReportListSet(reports);
}

// Saved projects are read by every release: a project saved with every setting given
// holds the keys, their order and the form of their values line for line as projects
// saved before (this text is such a file), whatever tables the settings come from.
TEST_F(Cpars, ASavedProjectKeepsTheFormStoredProjectsHave)
{
    char *defines[] = {const_cast<char *>("A"), const_cast<char *>("B=2")};
    cparsDefinelistSet(defines, 2);
    char *dirs[] = {const_cast<char *>("inc"), const_cast<char *>("/usr/include")};
    cparsIncludelistSet(dirs, 2);
    cparsDirectoriesDisabledlistSet(dirs, 1);
    cparsDirectoriesEnabledlistSet(dirs + 1, 1);
    cparsSearchlistSet(dirs + 1, 1);
    cparsSourcelistAdd("src/x.c");
    cparsSourcelistAdd("src/y.c");
    cparsSourcelistDisabledSet(dirs, 1);
    cparsAnalyzeIncludecacheSet(0);
    cparsAnalyzeLocalobjSet(0);
    cparsMemorySet(1);
    cparsMetricsTitlesSet(0);
    cparsReportSet(1);
    cparsSepSet(1);
    cparsHtmlSet(0);
    cparsHtmlOptionSet(REPORT_HTML_SPLIT);
    cparsHtmlOptionSplitsizeSet(17);
    cparsLanguageSet(CPARS_LANGUAGE_ALL_C);
    cparsCompilerSet("GCC Linux x86-64");
    cparsDbFilenameSet("db/p.vdb");
    cparsHtmlDirnameSet("out/html");
    cparsLanguageExtensionsCSet("c h");
    cparsLanguageExtensionsCppSet("cpp hpp");
    cparsMetricsFilenameSet("out/p.csv");
    cparsSepPrefixSet("out/p");
    cparsSourceListfileSet("files.lst");
    cparsTextFilenameSet("out/p.txt");
    cparsWildCardsSet("*.c *.h");
    CparsReportOption *reports = nullptr;
    int n = 0;
    cparsReportListGet(&reports, &n);
    ASSERT_GT(n, 4);
    reports[1].value = 0;
    reports[4].value = 0;
    cparsReportListSet(reports);
    const std::string path = tempPath("form.vdc");
    ASSERT_EQ(0, cparsProjectSave(path.c_str()));
    cparsReportListGet(&reports, &n);
    reports[1].value = 1;
    reports[4].value = 1;
    cparsReportListSet(reports);
    EXPECT_EQ(std::string("AnalyzeIncludecache:False\n"
                          "AnalyzeLocalobj:False\n"
                          "AnalyzeParameter:True\n"
                          "Html:False\n"
                          "HtmlOption:2\n"
                          "HtmlOptionSplitsize:17\n"
                          "Language:1\n"
                          "Memory:True\n"
                          "MetricsTitles:False\n"
                          "Report:True\n"
                          "Sep:True\n"
                          "Text:False\n"
                          "Defines:A\n"
                          "Defines:B=2\n"
                          "DirDisabled:inc\n"
                          "DirEnabled:/usr/include\n"
                          "Includes:inc\n"
                          "Includes:/usr/include\n"
                          "Search:/usr/include\n"
                          "Sources:src/x.c\n"
                          "Sources:src/y.c\n"
                          "SourcesDisabled:inc\n"
                          "Compiler:GCC Linux x86-64\n"
                          "DbFilename:db/p.vdb\n"
                          "HtmlDirname:out/html\n"
                          "LanguageExtC:c h\n"
                          "LanguageExtCpp:cpp hpp\n"
                          "MetricsFilename:out/p.csv\n"
                          "SepPrefix:out/p\n"
                          "SourceListfile:files.lst\n"
                          "TextFilename:out/p.txt\n"
                          "Version:1.2.7\n"
                          "WildCards:*.c *.h\n"
                          "RepLstDatad:True\n"
                          "RepLstObj:False\n"
                          "RepLstTyp:True\n"
                          "RepLstFunc:True\n"
                          "RepLstMacro:False\n"
                          "RepLstInc:True\n"
                          "RepLstInv:True\n"
                          "RepFuncCplx:True\n"
                          "RepFuncMet:True\n"
                          "RepFileMet:True\n"
                          "RepFileAvgMet:True\n"
                          "RepProjMet:True\n"
                          "RepUnusedFunc:True\n"
                          "RepUnusedObj:True\n"), readFile(path));
}

TEST_F(Cpars, OpeningAnotherProjectKeepsNothingOfTheFirst)
{
    std::string a = tempPath("a.vdc"), b = tempPath("b.vdc");
    writeFile(a, "SourceListfile:a.lst\nSources:a.c\nHtml:False\nDbFilename:a.vdb\n");
    writeFile(b, "Sources:b.c\n");
    ASSERT_EQ(0, cparsProjectOpen(a.c_str()));
    EXPECT_EQ("a.lst", text(cparsSourceListfileGet));
    ASSERT_EQ(0, cparsProjectOpen(b.c_str()));
    EXPECT_EQ("<none>", text(cparsSourceListfileGet));
    EXPECT_EQ("<none>", text(cparsDbFilenameGet));
    EXPECT_EQ(1u, flag(cparsHtmlGet));
    EXPECT_EQ((std::vector<std::string>{"b.c"}), listOf(cparsSourcelistGet));
}

TEST_F(Cpars, SaveFailures)
{
    const std::string impossible = vlktest::impossiblePath(tempPath(""), "dir/p.vdc");
    EXPECT_EQ(1, cparsProjectSave(impossible.c_str()));
    EXPECT_EQ(cparsProjectSaveFailure(), "unable to create '" + impossible + "': Not a directory");
    // A device: never replaced by a regular file, the project not written.
    EXPECT_EQ(1, cparsProjectSave("/dev/full"));
    EXPECT_STREQ(cparsProjectSaveFailure(), "unable to replace '/dev/full': is not a regular file");
    struct stat st;
    ASSERT_EQ(0, stat("/dev/full", &st));
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(Cpars, ShippedCompilerDefinitionsAreListed)
{
    // The test program runs from the build tree, whose home holds the shipped definitions.
    char **names = nullptr;
    int count = 0;
    cparsCompilerList(&names, &count);
    std::vector<std::string> got(names, names + count);
    EXPECT_EQ((std::vector<std::string>{"GCC Linux x86-64", "Microsoft Visual C++"}), got);
}

TEST_F(Cpars, ListfileReaderKeepsOrderAndDuplicates)
{
    std::string list = tempPath("cpars_list.lst");
    writeFile(list, "b.c\n  \ta.c trailing words\r\n\n   \n! bang\n# hash\nb.c\r\n\tc.c\nlast.c");
    auto add = [](const char *entry, void *data) {
        static_cast<std::vector<std::string> *>(data)->push_back(entry);
    };
    std::vector<std::string> got;
    cparsListfileRead(list.c_str(), add, &got);
    EXPECT_EQ((std::vector<std::string>{"b.c", "a.c", "b.c", "c.c", "last.c"}), got);
    got.clear();
    cparsListfileRead(vlktest::impossiblePath(tempPath(""), "x.lst").c_str(), add, &got);
    cparsListfileRead("", add, &got);
    cparsListfileRead(nullptr, add, &got);
    EXPECT_TRUE(got.empty());
}

TEST_F(Cpars, ReportOutputsAsStored)
{
    struct Case {
        int option;
        int expectedMode;
    };
    const Case cases[] = {{REPORT_HTML_PER_REPORT, REPORT_HTML_PER_REPORT},
                          {REPORT_HTML_ALPHABETIC, REPORT_HTML_ALPHABETIC},
                          {REPORT_HTML_SPLIT, REPORT_HTML_SPLIT},
                          {3, -1},
                          {-1, -1},
                          {7, -1}};
    for (const Case &c : cases) {
        cparsHtmlOptionSet(c.option);
        CparsReportOutputs o;
        cparsReportOutputsGet(&o);
        EXPECT_EQ(c.expectedMode, o.htmlMode) << c.option;
    }
    cparsHtmlDirnameSet("");
    cparsHtmlOptionSplitsizeSet(-5);
    cparsSepSet(1);
    cparsSepPrefixSet("out/p_");
    CparsReportOutputs o;
    cparsReportOutputsGet(&o);
    // Without a folder the HTML goes beside the database, never among the sources.
    EXPECT_STREQ("reports/html", o.htmlDir);
    cparsDbFilenameSet("out/p.vdb");
    cparsReportOutputsGet(&o);
    EXPECT_STREQ("out/p_reports/html", o.htmlDir);
    EXPECT_EQ(-5, o.htmlSplit);
    EXPECT_TRUE(o.sep);
    EXPECT_FALSE(o.text);
    EXPECT_STREQ("out/p_", o.sepPrefix);
    cparsTextSet(1);
    cparsTextFilenameSet("r.txt");
    cparsHtmlDirnameSet("h");
    cparsReportOutputsGet(&o);
    EXPECT_FALSE(o.sep);
    EXPECT_TRUE(o.text);
    EXPECT_STREQ("r.txt", o.textFile);
    EXPECT_STREQ("h", o.htmlDir);
}

// Report runs of the project: the outputs follow Html, Report, Sep and Text as the
// project's report window sets them, on a database analysed in process.
class CparsReports : public Cpars {
protected:
    std::string dir;
    void SetUp() override
    {
        Cpars::SetUp();
        char pattern[] = "/tmp/vlk_cpars_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        writeFile(dir + "/a.c", "int used(void) { return 1; }\nint main(void) { return used(); }\n");
        std::string source = dir + "/a.c";
        char *sources[] = {source.data()};
        cparsSourcelistSet(sources, 1);
        cparsDbFilenameSet((dir + "/a.vdb").c_str());
        ASSERT_EQ(0, cparsAnalyze(nullptr));
        ASSERT_EQ(QY_OK, qyDbOpen((dir + "/a.vdb").c_str(), nullptr, nullptr, nullptr, nullptr));
        cparsHtmlSet(0);
        cparsReportSet(0);
    }
    void TearDown() override
    {
        qyDbClose();
        std::filesystem::remove_all(dir);
    }
    std::vector<std::string> files(const std::string &sub)
    {
        std::vector<std::string> out;
        if (std::filesystem::exists(dir + "/" + sub))
            for (const auto &e : std::filesystem::directory_iterator(dir + "/" + sub))
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(CparsReports, HtmlOptionOutsideTheModesIsOnePagePerReport)
{
    cparsHtmlSet(1);
    const struct {
        int option;
        const char *sub;
    } runs[] = {{REPORT_HTML_PER_REPORT, "h0"}, {7, "h7"}, {REPORT_HTML_ALPHABETIC, "h1"}};
    for (const auto &r : runs) {
        cparsHtmlOptionSet(r.option);
        cparsHtmlDirnameSet((dir + "/" + r.sub).c_str());
        cparsGenerateReport(nullptr);
    }
    EXPECT_FALSE(files("h0").empty());
    EXPECT_EQ(files("h0"), files("h7"));
    EXPECT_NE(files("h0"), files("h1"));
}

// Each page of the browser's HTML folder is checked as a text report is: a page whose
// name is taken by a source of the database (here through a link) fails the run, naming
// both, and nothing is replaced.
TEST_F(CparsReports, AnHtmlPageThatIsASourceIsRefused)
{
    const std::string source = readFile(dir + "/a.c");
    std::filesystem::create_directory(dir + "/h");
    std::filesystem::create_symlink("../a.c", dir + "/h/title.html");
    cparsHtmlSet(1);
    cparsHtmlDirnameSet((dir + "/h").c_str());
    EXPECT_EQ(1, cparsGenerateReport(nullptr));
    EXPECT_EQ("the HTML page '" + dir + "/h/title.html' is the source '" + dir + "/a.c' of the database '" + dir +
                  "/a.vdb'",
              cparsGenerateFailure() ? cparsGenerateFailure() : "");
    EXPECT_EQ(source, readFile(dir + "/a.c"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/h/title.html"));
    EXPECT_EQ((std::vector<std::string>{"title.html"}), files("h"));
}

// The report and metrics runs of the browser refuse an output in the database's place
// (also through a link, or written another way), with the reason; the database stays.
TEST_F(CparsReports, OutputsNamingTheDatabaseAreRefused)
{
    const std::string database = readFile(dir + "/a.vdb");
    ASSERT_FALSE(database.empty());
    std::filesystem::create_symlink(dir + "/a.vdb", dir + "/link.csv");
    for (const std::string &name : {dir + "/a.vdb", dir + "/./x/../a.vdb", dir + "/link.csv"}) {
        cparsMetricsFilenameSet(name.c_str());
        EXPECT_EQ(1, cparsGenerateMetrics(nullptr)) << name;
        ASSERT_NE(nullptr, cparsGenerateFailure()) << name;
        EXPECT_NE(std::string::npos, std::string(cparsGenerateFailure()).find("is the database being read")) << name;
        EXPECT_EQ(database, readFile(dir + "/a.vdb")) << name;
    }
    cparsReportSet(1);
    cparsTextSet(1);
    cparsTextFilenameSet((dir + "/a.vdb").c_str());
    EXPECT_EQ(1, cparsGenerateReport(nullptr));
    ASSERT_NE(nullptr, cparsGenerateFailure());
    EXPECT_EQ("the text report '" + dir + "/a.vdb' is the database being read", cparsGenerateFailure());
    EXPECT_EQ(database, readFile(dir + "/a.vdb"));

    // Outputs elsewhere are written, and the failure is cleared.
    cparsMetricsFilenameSet((dir + "/m.csv").c_str());
    EXPECT_EQ(0, cparsGenerateMetrics(nullptr));
    EXPECT_EQ(nullptr, cparsGenerateFailure());
    cparsTextFilenameSet((dir + "/r.txt").c_str());
    EXPECT_EQ(0, cparsGenerateReport(nullptr));
    EXPECT_EQ(nullptr, cparsGenerateFailure());
    EXPECT_TRUE(std::filesystem::exists(dir + "/r.txt"));
}

// The browser's report and metrics runs refuse, before anything is made, a file output
// without a name (a project's TextFilename left empty), one that can only name a folder
// ("out/", "x/."), a source of the database, a FIFO, and a prefix of separate text files
// that can only name a folder; each stays as it was.
TEST_F(CparsReports, OutputsThatMustNotBeWrittenAreRefused)
{
    ASSERT_EQ(0, mkfifo((dir + "/fifo").c_str(), 0600));
    const std::string source = readFile(dir + "/a.c");
    struct Case {
        bool metrics;
        std::string name, failure;
    };
    const std::string what[] = {"the text report", "the metrics file"};
    std::vector<Case> cases;
    for (bool metrics : {false, true}) {
        const std::string &w = what[metrics ? 1 : 0];
        cases.push_back({metrics, "", w + " has no name"});
        cases.push_back({metrics, dir + "/out/", w + " '" + dir + "/out/' names a folder, not a file"});
        cases.push_back({metrics, dir + "/x/.", w + " '" + dir + "/x/.' names a folder, not a file"});
        cases.push_back({metrics, dir + "/a.c",
                         w + " '" + dir + "/a.c' is the source '" + dir + "/a.c' of the database '" + dir + "/a.vdb'"});
        cases.push_back({metrics, dir + "/fifo", "unable to replace '" + dir + "/fifo': is not a regular file"});
    }
    cparsReportSet(1);
    cparsTextSet(1);
    for (const Case &c : cases) {
        int status;
        if (c.metrics) {
            cparsMetricsFilenameSet(c.name.c_str());
            status = cparsGenerateMetrics(nullptr);
        } else {
            cparsTextFilenameSet(c.name.c_str());
            status = cparsGenerateReport(nullptr);
        }
        EXPECT_EQ(1, status) << c.failure;
        EXPECT_EQ(c.failure, cparsGenerateFailure() ? cparsGenerateFailure() : "");
        EXPECT_EQ(source, readFile(dir + "/a.c"));
        struct stat st;
        ASSERT_EQ(0, lstat((dir + "/fifo").c_str(), &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.failure;
        EXPECT_EQ((std::vector<std::string>{"a.c", "a.vdb", "fifo"}), files("."));
    }
    // A prefix of separate text files that can only name a folder would write hidden files
    // (".dic" ...) into it.
    cparsSepSet(1);
    for (const std::string &prefix : {std::string(), dir + "/p/", dir + "/p/."}) {
        cparsSepPrefixSet(prefix.c_str());
        EXPECT_EQ(1, cparsGenerateReport(nullptr)) << prefix;
        EXPECT_EQ(prefix.empty() ? "the text report prefix is empty"
                                 : "the text report prefix '" + prefix + "' names a folder, not the start of file names",
                  cparsGenerateFailure() ? cparsGenerateFailure() : "");
        EXPECT_EQ((std::vector<std::string>{"a.c", "a.vdb", "fifo"}), files(".")) << prefix;
    }
}

// The browser's report run refuses an output inside another one (a text report, or one
// of the separate text files, in the HTML folder) before anything is written.
TEST_F(CparsReports, OutputsInsideOtherOutputsAreRefused)
{
    cparsHtmlSet(1);
    cparsHtmlDirnameSet((dir + "/html").c_str());
    cparsReportSet(1);
    struct Case {
        bool sep;
        std::string name, failure;
    };
    const Case cases[] = {
        {false, dir + "/html/1.html",
         "the text report '" + dir + "/html/1.html' is inside the HTML folder '" + dir + "/html'"},
        {false, dir + "/html/../html/notes/r.txt",
         "the text report '" + dir + "/html/notes/r.txt' is inside the HTML folder '" + dir + "/html'"},
        {true, dir + "/html/p", "the text report '" + dir + "/html/p.dic' is inside the HTML folder '" + dir + "/html'"},
    };
    for (const Case &c : cases) {
        cparsSepSet(0);
        cparsTextSet(0);
        if (c.sep) {
            cparsSepSet(1);
            cparsSepPrefixSet(c.name.c_str());
        } else {
            cparsTextSet(1);
            cparsTextFilenameSet(c.name.c_str());
        }
        EXPECT_EQ(1, cparsGenerateReport(nullptr)) << c.name;
        ASSERT_NE(nullptr, cparsGenerateFailure()) << c.name;
        EXPECT_EQ(c.failure, cparsGenerateFailure());
        EXPECT_FALSE(std::filesystem::exists(dir + "/html")) << c.name;
    }
    // Beside the folder, both are written.
    cparsSepSet(0);
    cparsTextSet(1);
    cparsTextFilenameSet((dir + "/html.txt").c_str());
    EXPECT_EQ(0, cparsGenerateReport(nullptr));
    EXPECT_TRUE(std::filesystem::exists(dir + "/html/index.html"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/html.txt"));
}

// Two outputs are compared where their names lead: a link at the end of one, leading where
// nothing stands yet, is followed as the run's writer would follow it, so an output reached
// through it is the same as, or inside, another named plainly; the run refuses them before
// anything is written.
TEST_F(CparsReports, OutputsReachedThroughALinkAreComparedWhereItLeads)
{
    std::filesystem::create_directory(dir + "/html");
    std::filesystem::create_symlink("out", dir + "/hl");
    std::filesystem::create_symlink("html/r.txt", dir + "/tl");
    cparsHtmlSet(1);
    cparsReportSet(1);
    cparsSepSet(0);
    cparsTextSet(1);
    struct Case {
        std::string html, text, failure;
    };
    const Case cases[] = {
        {dir + "/hl", dir + "/out",
         "the text report '" + dir + "/out' is the same file as the HTML folder '" + dir + "/hl'"},
        {dir + "/html", dir + "/tl", "the text report '" + dir + "/tl' is inside the HTML folder '" + dir + "/html'"},
    };
    for (const Case &c : cases) {
        cparsHtmlDirnameSet(c.html.c_str());
        cparsTextFilenameSet(c.text.c_str());
        EXPECT_EQ(1, cparsGenerateReport(nullptr)) << c.text;
        EXPECT_EQ(c.failure, cparsGenerateFailure() ? cparsGenerateFailure() : "");
        EXPECT_EQ((std::vector<std::string>{"a.c", "a.vdb", "hl", "html", "tl"}), files(".")) << c.text;
        EXPECT_TRUE(files("html").empty()) << c.text;
    }
}

TEST_F(CparsReports, TextOutputsOnlyWithReport)
{
    struct Case {
        int report, sep, text;
        bool textFile, sepFiles;
    };
    const Case cases[] = {
        {1, 0, 1, true, false},
        {0, 0, 1, false, false},
        {1, 1, 0, false, true},
        {0, 1, 0, false, false},
        {1, 0, 0, false, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        std::string sub = "t" + std::to_string(n++);
        std::filesystem::create_directories(dir + "/" + sub);
        cparsReportSet(c.report);
        cparsSepSet(0);
        cparsTextSet(0);
        if (c.sep)
            cparsSepSet(1);
        if (c.text)
            cparsTextSet(1);
        cparsTextFilenameSet((dir + "/" + sub + "/r.txt").c_str());
        cparsSepPrefixSet((dir + "/" + sub + "/sep/p_").c_str());
        cparsGenerateReport(nullptr);
        EXPECT_EQ(c.textFile, std::filesystem::exists(dir + "/" + sub + "/r.txt")) << sub;
        EXPECT_EQ(c.sepFiles, !files(sub + "/sep").empty()) << sub;
    }
}

namespace {

// Where an analysis is cancelled: at the first call without a log line, else at the call
// that many calls after the one that hands over the log line (0: that call itself).
struct CancelPoint {
    const char *what;
    const char *log;
    int callsAfter;
};

const CancelPoint *cpars_cancelAt = nullptr;
int cpars_callsAfterLog = -1;

int cpars_cancelling()
{
    int state = 0;
    const char *current = nullptr, *log = nullptr;
    float fraction = 0;
    cparsAnalyzeStatus(&state, &current, &log, &fraction);
    if (!cpars_cancelAt->log)
        return 1;
    if (cpars_callsAfterLog < 0 && log && std::string(log) == cpars_cancelAt->log)
        cpars_callsAfterLog = 0;
    else if (cpars_callsAfterLog >= 0)
        cpars_callsAfterLog++;
    return cpars_callsAfterLog == cpars_cancelAt->callsAfter ? 1 : 0;
}

}  // namespace

// A cancelled analysis undoes itself, wherever it was cancelled: before any source was
// read, between two files, or inside a file (whose preprocessor reports every 1000 lines).
// The previous database stays byte for byte, or a project without one is left without
// one, and nothing of the run is left beside it.
TEST_F(Cpars, ACancelledAnalysisLeavesThePreviousDatabase)
{
    vlktest::TempDir dir("cpars_cancel");
    const std::string a = dir.write("a.c", "int a(void) { return 0; }\n");
    std::string big = "int b(void) { return a(); }\n";
    for (int i = 0; i < 2500; i++)
        big += "int b" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; }\n";
    const std::string b = dir.write("b.c", big);
    char *sources[] = {const_cast<char *>(a.c_str()), const_cast<char *>(b.c_str())};
    cparsSourcelistSet(sources, 2);
    const std::string db = dir.path("sub/p.vdb");
    cparsDbFilenameSet(db.c_str());
    ASSERT_EQ(0, cparsAnalyze(nullptr));
    const std::string complete = readFile(db);
    ASSERT_FALSE(complete.empty());

    const CancelPoint points[] = {
        {"at the first file's start", nullptr, 0},
        {"between the files", "Analyze b.c", 0},
        {"inside the second file", "Analyze b.c", 2},
    };
    for (bool previous : {true, false}) {
        for (const CancelPoint &p : points) {
            SCOPED_TRACE(std::string(p.what) + (previous ? ", with a database" : ", without one"));
            if (previous)
                ASSERT_TRUE(vlktest::writeFile(db, complete));
            else
                std::filesystem::remove_all(dir.path("sub"));
            const auto before = vlktest::filesUnder(dir.dir.string());
            cpars_cancelAt = &p;
            cpars_callsAfterLog = -1;
            EXPECT_EQ(-1, cparsAnalyze(cpars_cancelling));
            EXPECT_EQ(CPARS_CANCELLED, cparsAnalyzeResult());
            EXPECT_EQ("", vlktest::filesChanged(before, vlktest::filesUnder(dir.dir.string())));
            EXPECT_EQ(previous, std::filesystem::exists(db));
            EXPECT_EQ(previous ? "The analysis was aborted: the database '" + db + "' was not replaced"
                               : std::string("The analysis was aborted: no database was written"),
                      cparsAnalyzeFailure());
            // A folder the run made for its database goes with it.
            EXPECT_EQ(previous, std::filesystem::exists(dir.path("sub")));
        }
    }
    // The next run is complete again and replaces it.
    EXPECT_EQ(0, cparsAnalyze(nullptr));
    EXPECT_EQ(0, cparsAnalyzeResult());
    EXPECT_EQ("", cparsAnalyzeFailure());
    EXPECT_EQ(complete.size(), readFile(db).size());
}

// What stands at the database's place and may not be replaced (a folder, a FIFO) is said as
// every writer says it, as a refusal, not as a database that could not be created.
TEST_F(Cpars, ADatabasePlaceNoFileMayReplaceIsRefused)
{
    vlktest::TempDir dir("cpars_refused");
    const std::string a = dir.write("a.c", "int a(void) { return 0; }\n");
    char *sources[] = {const_cast<char *>(a.c_str())};
    cparsSourcelistSet(sources, 1);
    const std::string folder = dir.path("folder.vdb"), fifo = dir.path("fifo.vdb");
    std::filesystem::create_directory(folder);
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::pair<std::string, std::string> cases[] = {{folder, "Is a directory"}, {fifo, "is not a regular file"}};
    for (const auto &c : cases) {
        cparsDbFilenameSet(c.first.c_str());
        EXPECT_EQ(0, cparsAnalyze(nullptr));
        EXPECT_EQ(CPARS_DB_CREATE, cparsAnalyzeResult());
        EXPECT_TRUE(cparsAnalyzeRefused()) << c.first;
        EXPECT_EQ("Unable to replace the database '" + c.first + "': " + c.second, cparsAnalyzeFailure());
    }
    // A database that cannot be created for another reason is no refusal.
    const std::string under = dir.write("plain", "x") + "/p.vdb";
    cparsDbFilenameSet(under.c_str());
    EXPECT_EQ(0, cparsAnalyze(nullptr));
    EXPECT_FALSE(cparsAnalyzeRefused());
    EXPECT_EQ("Unable to create the database '" + under + "': Not a directory", cparsAnalyzeFailure());
}

namespace {

// Stops a report or metrics run at the stopAt-th progress call (counting from 1), or never.
int cpars_reportCalls = 0;
int cpars_reportStopAt = 0;

int cpars_reportProgress(const char *, const char *, unsigned long, float)
{
    return ++cpars_reportCalls == cpars_reportStopAt ? 1 : 0;
}

}  // namespace

// A report or metrics run stopped by its callback, at its first, a middle or its last
// progress call, replaces nothing: the text report, every HTML page and the metrics file
// stay byte for byte, and none of the run's files is left; a first run stopped leaves no
// output at all.
TEST_F(CparsReports, AStoppedRunReplacesNothing)
{
    // Enough functions that the metrics export reports progress (every 100 rows) a few
    // times.
    std::string many = "int used(void) { return 1; }\nint main(void) { return used(); }\n";
    for (int i = 0; i < 350; i++)
        many += "int f" + std::to_string(i) + "(void) { return used(); }\n";
    qyDbClose();
    writeFile(dir + "/a.c", many);
    ASSERT_EQ(0, cparsAnalyze(nullptr));
    ASSERT_EQ(QY_OK, qyDbOpen((dir + "/a.vdb").c_str(), nullptr, nullptr, nullptr, nullptr));
    cparsHtmlSet(1);
    cparsHtmlDirnameSet((dir + "/out/html").c_str());
    cparsReportSet(1);
    cparsTextSet(1);
    cparsTextFilenameSet((dir + "/out/r.txt").c_str());
    cparsMetricsFilenameSet((dir + "/out/m.csv").c_str());

    struct Run {
        const char *what;
        int (*generate)(ReportProgressFn);
    };
    const Run runs[] = {{"reports", cparsGenerateReport}, {"metrics", cparsGenerateMetrics}};
    for (const Run &run : runs) {
        SCOPED_TRACE(run.what);
        // A first run stopped leaves no output.
        std::filesystem::remove_all(dir + "/out");
        cpars_reportCalls = 0;
        cpars_reportStopAt = 1;
        run.generate(cpars_reportProgress);
        EXPECT_TRUE(vlktest::filesUnder(dir + "/out").empty());

        cpars_reportCalls = 0;
        cpars_reportStopAt = 0;
        ASSERT_EQ(0, run.generate(cpars_reportProgress));
        const int calls = cpars_reportCalls;
        ASSERT_GE(calls, 3);
        const auto complete = vlktest::filesUnder(dir + "/out");
        ASSERT_FALSE(complete.empty());
        for (int stopAt : {1, calls / 2, calls}) {
            SCOPED_TRACE("stopped at call " + std::to_string(stopAt) + " of " + std::to_string(calls));
            cpars_reportCalls = 0;
            cpars_reportStopAt = stopAt;
            run.generate(cpars_reportProgress);
            EXPECT_GE(cpars_reportCalls, stopAt);
            EXPECT_EQ(nullptr, cparsGenerateFailure());
            EXPECT_EQ("", vlktest::filesChanged(complete, vlktest::filesUnder(dir + "/out")));
        }
    }
}
