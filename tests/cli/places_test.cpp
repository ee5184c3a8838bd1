// Where the command-line programs find and write things: a project's paths start at its
// folder wherever vlkc and vlkdoc run, a new project keeps its outputs beside its
// database, a run that read nothing keeps the previous database, "-f -" reads standard
// input, and reports name files of one base name apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

namespace {

using vlktest::Outcome;

Outcome runIn(const char *name, const fs::path &cwd, const std::vector<std::string> &args,
              const std::string &input = "")
{
    vlktest::RunOptions o;
    o.program = vlktest::program(name);
    o.cwd = cwd.string();
    o.input = input;
    o.captureErr = true;
    return vlktest::run(args, o);
}

// Every file under dir, relative, sorted.
std::vector<std::string> tree(const fs::path &dir)
{
    std::vector<std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        out.push_back(fs::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A project of several folders with two files of one base name (commit.c and
// builtin/commit.c, fetch.c and builtin/fetch.c) and a header compat/unistd.h, while
// <unistd.h> is found in a folder outside the project.
struct Places : ::testing::Test {
    vlktest::TempDir tmp{"places_"};
    fs::path root = fs::canonical(tmp.dir), proj = root / "proj", elsewhere = root / "elsewhere";
    void SetUp() override
    {
        for (const char *d : {"proj/builtin", "proj/compat", "sys", "elsewhere"})
            fs::create_directories(root / d);
        const std::pair<const char *, const char *> files[] = {
            {"sys/unistd.h", "int sys_unistd(void);\n"},
            {"proj/git.c", "#include <unistd.h>\n#include \"compat/unistd.h\"\n"
                           "int cmd_main(void) { return cmd_fetch() + cmd_commit(); }\n"},
            {"proj/commit.c", "int commit_top(void) { return 1; }\n"},
            {"proj/builtin/commit.c", "int cmd_commit(void) { return 2; }\n"},
            {"proj/fetch.c", "int fetch_top(void) { return 4; }\n"},
            {"proj/builtin/fetch.c", "\n\nint cmd_fetch(void) { return 3; }\n"},
            {"proj/compat/unistd.h", "int compat_unistd(void);\n"},
            {"proj/files.lst", "git.c\ncommit.c\nbuiltin/commit.c\nfetch.c\nbuiltin/fetch.c\n"
                               "compat/unistd.h\n"},
            {"proj/p.vdc", "SourceListfile:files.lst\nIncludes:../sys\nDbFilename:out/p.vdb\n"
                           "HtmlDirname:out/html\nTextFilename:out/p.txt\nReport:True\nText:True\n"
                           "Version:1.2.7\n"},
        };
        for (const auto &f : files)
            vlktest::writeFile(root / f.first, f.second);
    }
};

}  // namespace

// The project opened from another folder: its list file, sources, include folder,
// database and reports are all taken from the project's folder, and the reports tell the
// files of one base name apart, the system header from the project's.
TEST_F(Places, ProjectPathsStartAtItsFolderAndReportsNameFilesApart)
{
    Outcome a = runIn("vlkc", elsewhere, {"-q", "-vdc", "../proj/p.vdc"});
    ASSERT_EQ(0, a.code) << a.out << a.err;
    EXPECT_TRUE(fs::is_regular_file(proj / "out/p.vdb"));
    Outcome d = runIn("vlkdoc", elsewhere, {"-q", "-vdc", "../proj/p.vdc"});
    ASSERT_EQ(0, d.code) << d.out;
    EXPECT_TRUE(fs::is_regular_file(proj / "out/html/index.html"));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    std::string text = vlktest::readFile(proj / "out/p.txt");
    for (const std::string &shown :
         {std::string("[builtin/fetch.c, 3]"), std::string("builtin/commit.c"),
          std::string("[commit.c, 1]"), std::string("compat/unistd.h"),
          (root / "sys/unistd.h").string()})
        EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n"
                                                       << text;
    // The HTML pages too: in the cross-references (cmd_fetch stands on line 3 of
    // builtin/fetch.c only) and in the include cross-reference's headings.
    std::string html;
    for (const auto &e : fs::directory_iterator(proj / "out/html"))
        html += vlktest::readFile(e.path());
    EXPECT_NE(std::string::npos, html.find(">builtin/fetch.c, 3</a>]"));
    EXPECT_EQ(std::string::npos, html.find(">fetch.c, 3</a>]"));
    EXPECT_NE(std::string::npos, html.find("<b>compat/unistd.h</b>"));
}

// A run that reads no source, or fails before it analyses, leaves the previous database as
// it was and no new file beside it; the message says why.
TEST_F(Places, FailedRunsKeepThePreviousDatabase)
{
    ASSERT_EQ(0, runIn("vlkc", proj, {"-q", "-vdc", "p.vdc"}).code);
    const std::string good = vlktest::readFile(proj / "out/p.vdb");
    vlktest::writeFile(proj / "gone.vdc", "Sources:gone.c\nDbFilename:out/p.vdb\n");
    vlktest::writeFile(proj / "empty.vdc", "DbFilename:out/p.vdb\n");
    struct Case {
        fs::path cwd;
        std::vector<std::string> args;
        std::string out, err;
    };
    const Case cases[] = {
        {elsewhere, {"-q", "-vdc", "../proj/gone.vdc"}, "", "Error: not one source could be read\n"},
        {elsewhere, {"-q", "-vdc", "../proj/empty.vdc"}, "", "Error: No source file could be read: the database was not replaced\n"},
        {proj, {"-q", "-db", "out/p.vdb", "gone.c"}, "", "Error: not one source could be read\n"},
        {proj, {"-q", "-db", "out/p.vdb", "-f", "missing.lst"}, "", "cannot read list file"},
    };
    for (const Case &c : cases) {
        Outcome r = runIn("vlkc", c.cwd, c.args);
        EXPECT_EQ(1, r.code) << c.args.back();
        EXPECT_NE(std::string::npos, r.out.find(c.out)) << r.out;
        EXPECT_NE(std::string::npos, r.err.find(c.err)) << r.err;
        EXPECT_EQ(good, vlktest::readFile(proj / "out/p.vdb")) << c.args.back();
        EXPECT_EQ((std::vector<std::string>{"p.vdb"}), tree(proj / "out")) << c.args.back();
    }
    // A direct run that fails leaves no database where there was none.
    Outcome r = runIn("vlkc", proj, {"-q", "-db", "new/n.vdb", "gone.c"});
    EXPECT_EQ(1, r.code);
    EXPECT_FALSE(fs::exists(proj / "new/n.vdb"));
}

// "-f -" reads the list from standard input (as ctags -L - does); the database's folder is
// made when missing.
TEST_F(Places, ListFromStandardInput)
{
    for (const char *name : {"-", "/dev/stdin"}) {
        fs::remove_all(proj / "made");
        Outcome r = runIn("vlkc", proj, {"-db", "made/d.vdb", "-f", name}, "git.c\n# not this\nbuiltin/fetch.c\n");
        EXPECT_EQ(0, r.code) << name << r.err;
        EXPECT_EQ("Analyze git.c\nAnalyze fetch.c\n", r.out) << name;
        EXPECT_TRUE(fs::is_regular_file(proj / "made/d.vdb")) << name;
    }
    // A project cannot keep standard input as its list file.
    Outcome p = runIn("vlkc", proj, {"-q", "-vdc", "new.vdc", "-vdb", "n", "-f", "-"});
    EXPECT_EQ(1, p.code);
    EXPECT_FALSE(fs::exists(proj / "new.vdc"));
}

// A project that vlkc makes gets the GNU C definition on Linux, and its reports and
// metrics go into one folder beside its database, never among the sources.
TEST_F(Places, NewProjectKeepsItsOutputsBesideTheDatabase)
{
    Outcome a = runIn("vlkc", proj, {"-q", "-vdc", "my.vdc", "-vdb", "my", "-f", "files.lst"});
    ASSERT_EQ(0, a.code) << a.out << a.err;
    std::string project = vlktest::readFile(proj / "my.vdc");
    for (const char *line : {"Compiler:GCC Linux x86-64\n", "DbFilename:my\n",
                             "HtmlDirname:my_reports/html\n", "TextFilename:my_reports/my.txt\n",
                             "MetricsFilename:my_reports/my.csv\n", "SepPrefix:my_reports/my\n",
                             "SourceListfile:files.lst\n"})
        EXPECT_NE(std::string::npos, project.find(line)) << line << project;
    std::vector<std::string> before = tree(proj);
    Outcome d = runIn("vlkdoc", elsewhere, {"-q", "-vdc", "../proj/my.vdc"});
    ASSERT_EQ(0, d.code) << d.out;
    EXPECT_TRUE(fs::is_regular_file(proj / "my_reports/html/index.html"));
    for (const std::string &f : tree(proj)) {
        if (std::find(before.begin(), before.end(), f) == before.end()) {
            EXPECT_EQ(0u, f.rfind("my_reports", 0)) << f << " written among the sources";
        }
    }
}
