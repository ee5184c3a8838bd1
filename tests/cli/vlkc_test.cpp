// vlkc end to end: the program is run as a user runs it and its output, exit code and
// files are compared.
#include <gtest/gtest.h>

#include "tests/common/testcommon.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string vlkc = std::string(VLK_BIN_DIR) + "/vlkc";

const std::string usage = "vlkc v1.2.7\n"
                          "\n"
                          "usage:\n"
                          "  vlkc [-db name] [-d macro] [-f listfile] [-i incdir] [-q] sources...\n"
                          "  vlkc -vdc vdcfile [-q]\n"
                          "\n";

using Result = vlktest::Outcome;

struct RunOptions : vlktest::RunOptions {
    RunOptions()
    {
        program = vlkc;
        captureErr = true;
    }
};

Result run(const std::vector<std::string> &args, const RunOptions &options = {})
{
    return vlktest::run(args, options);
}

// A scratch folder with a few sources, removed afterwards.
class Vlkc : public ::testing::Test {
protected:
    vlktest::TempDir tmp{"vlkc_test_"};
    fs::path dir = tmp.dir;
    void SetUp() override
    {
        fs::create_directories(dir / "src");
        std::ofstream(dir / "a.c") << "int a(void) { return 1; }\n";
        std::ofstream(dir / "src/b.c") << "int b(void) { return 2; }\n";
    }
    RunOptions here() const
    {
        RunOptions o;
        o.cwd = dir.string();
        return o;
    }
    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream(dir / name) << text;
    }
};

// The usage and the version on standard output when asked for; an error, with the usage,
// on standard error.
TEST_F(Vlkc, UsageAndUnknownOptions)
{
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out, err;
    };
    const Case cases[] = {
        {{"-h"}, 0, usage, ""},
        {{"-HELP"}, 0, usage, ""},
        {{"--help"}, 0, usage, ""},
        {{"a.c", "-h", "-bogus"}, 0, usage, ""},
        {{"-q", "-Help"}, 0, usage, ""},
        {{"--version", "-bogus"}, 0, "vlkc 1.2.7\n", ""},
        {{"-bogus", "a.c"}, 1, "", "error: unrecognized option '-bogus'\n\n" + usage},
        {{"a.c", "-"}, 1, "", "error: unrecognized option '-'\n\n" + usage},
        {{"-dbx", "out"}, 1, "", "error: unrecognized option '-dbx'\n\n" + usage},
        // A value option takes the next argument, even one that looks like an option.
        {{"-d", "-h", "-bogus"}, 1, "", "error: unrecognized option '-bogus'\n\n" + usage},
        {{"-i", "-bogus", "-h"}, 0, usage, ""},
        // The debug switches and their operands are gone before the options are read; one
        // that names no module of the system is said, and the run goes on.
        {{"-DEBUG", "-bogus", "-h"}, 0, usage, "Warning: debug option '-bogus' is not module:option; ignored\n"},
        {{"-DEBUG", "bogus:opt", "-KVRDEBUG", "Mem:Stats=off", "-h"}, 0, usage, "Warning: unknown debug module 'bogus' in 'bogus:opt'\n"},
    };
    for (const Case &c : cases) {
        Result r = run(c.args, here());
        std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(r.code, c.code) << what;
        EXPECT_EQ(r.out, c.out) << what;
        EXPECT_EQ(r.err, c.err) << what;
    }
}

TEST_F(Vlkc, AnalyzeLines)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"a.c", "src/b.c", "a.c"}, "Analyze a.c\nAnalyze b.c\nAnalyze a.c\n"},
        {{"-q", "a.c", "src/b.c", "a.c"}, ""},
        {{"a.c", "-Q"}, ""},
        {{"-percent", "src/b.c"}, "Analyze b.c\n"},
        {{(fs::path(".") / "src" / ".." / "a.c").string()}, "Analyze a.c\n"},
        // A source that cannot be read is named and skipped; the run goes on.
        {{"missing.c", "a.c"}, "Analyze missing.c\nAnalyze a.c\n"},
        // Options that take no part here are accepted.
        {{"-d", "X=1", "-D", "Y", "-i", "inc", "-INCLUDE", "/usr/include", "-nolocalobjs",
          "-noincludecache", "-includecache", "a.c"},
         "Analyze a.c\n"},
    };
    for (const Case &c : cases) {
        Result r = run(c.args, here());
        EXPECT_EQ(r.code, 0) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    }
}

TEST_F(Vlkc, ListFile)
{
    write("files.lst", "   # old.c\n"
                       "!skip.c\n"
                       "  src/b.c  and more words\n"
                       "\n"
                       " \t \n"
                       "a.c\r\n"
                       "\tsrc/b.c\n"
                       "   ");
    Result r = run({"a.c", "-f", "files.lst"}, here());
    EXPECT_EQ(r.code, 0);
    // Command-line sources come first, then the list's entries in order.
    EXPECT_EQ(r.out, "Analyze a.c\nAnalyze b.c\nAnalyze a.c\nAnalyze b.c\n");

    // A later -f replaces an earlier one; a list that cannot be read adds nothing.
    EXPECT_EQ(run({"-f", "files.lst", "-F", "none.lst", "a.c"}, here()).out, "Analyze a.c\n");
    // -f as the last argument has no value and counts as not given.
    EXPECT_EQ(run({"-f", "files.lst", "-f"}, here()).out, "");
}

TEST_F(Vlkc, PathsOfAnyLength)
{
    // A working directory far longer than any fixed buffer, and a source below it.
    fs::path deep = dir;
    for (int i = 0; i < 12; i++)
        deep /= std::string(100, (char)('a' + i));
    fs::create_directories(deep / "sub");
    std::ofstream(deep / "sub/long.c") << "int x;\n";
    std::ofstream(deep / "files.lst") << "sub/long.c\n"
                                      << std::string(3000, 'z') << ".c\n";
    RunOptions o;
    o.cwd = deep.string();
    Result r = run({"-DEBUG", "mem:trace", "-f", "files.lst"}, o);
    EXPECT_EQ(r.code, 0);
    char real[PATH_MAX];
    ASSERT_NE(realpath(deep.c_str(), real), nullptr);
    EXPECT_NE(r.out.find("[" + std::string(real) + "/sub/long.c] -- main_ParseArgs\n"),
              std::string::npos);
    size_t first = r.out.find("Analyze long.c\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(r.out.find("Analyze " + std::string(3000, 'z') + ".c\n", first), std::string::npos);
}

TEST_F(Vlkc, DatabaseFile)
{
    // The extension is always vdb; options match without regard to case.
    struct Case {
        std::vector<std::string> args;
        const char *written;
    };
    const Case cases[] = {
        {{"-DB", "out", "a.c"}, "out.vdb"},
        {{"-db", "proj.db", "-q", "a.c"}, "proj.vdb"},
        {{"-db", "src/x.vdb", "a.c", "src/b.c"}, "src/x.vdb"},
        {{"-db", "first", "-db", "second", "a.c"}, "second.vdb"},
    };
    for (const Case &c : cases) {
        Result r = run(c.args, here());
        EXPECT_EQ(r.code, 0) << c.written << r.out;
        EXPECT_TRUE(fs::is_regular_file(dir / c.written)) << c.written;
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "first.vdb"));

    // Without -db nothing is written; -db as the last argument is an error before anything
    // is analysed.
    fs::remove_all(dir / "written");
    fs::create_directories(dir / "written");
    RunOptions o = here();
    o.cwd = (dir / "written").string();
    EXPECT_EQ(run({"../a.c"}, o).out, "Analyze a.c\n");
    Result last = run({"../a.c", "-db"}, o);
    EXPECT_EQ(last.code, 1);
    EXPECT_EQ(last.out, "");
    EXPECT_EQ(last.err, "error: option '-db' needs a value\n\n" + usage);
    EXPECT_TRUE(fs::is_empty(dir / "written"));

    // The database's folder is made when missing.
    EXPECT_EQ(run({"-q", "-db", "no/such/dir/x.db", "a.c"}, here()).code, 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "no/such/dir/x.vdb"));

    // A database that cannot be created: the name as given, nothing analysed.
    std::ofstream(dir / "plain") << "x";
    Result r = run({"-db", "plain/x.db", "a.c"}, here());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error: unable to create 'plain/x.vdb': Not a directory\n");
}

// Direct mode that reads no source (an empty list, one of comments only, no list or source
// at all, -f without its name) keeps the previous database, says why and ends with 1, as a
// project run does.
TEST_F(Vlkc, NoSourceKeepsTheDatabase)
{
    ASSERT_EQ(run({"-q", "-db", "my", "a.c"}, here()).code, 0);
    const std::string previous = vlktest::readFile(dir / "my.vdb");
    ASSERT_FALSE(previous.empty());
    write("empty.lst", "");
    write("comments.lst", "# none here\n! nor here\n\n   \n");
    const std::string noSource = "Error: no source file was given: the database was not replaced\n";
    struct Case {
        std::vector<std::string> args;
        std::string input, err;
    };
    const Case cases[] = {
        {{"-db", "my", "-f", "empty.lst"}, "", noSource},
        {{"-db", "my", "-f", "comments.lst"}, "", noSource},
        {{"-db", "my", "-f", "-"}, "", noSource},
        {{"-db", "my", "-f", "-"}, "# only a comment\n", noSource},
        {{"-db", "my"}, "", noSource},
        {{"-db", "my", "-f"}, "", "error: option '-f' needs a value\n\n" + usage},
    };
    for (const Case &c : cases) {
        RunOptions o = here();
        o.input = c.input;
        Result r = run(c.args, o);
        std::string what = c.args.back() + " '" + c.input + "'";
        EXPECT_EQ(r.code, 1) << what;
        EXPECT_EQ(r.err, c.err) << what;
        EXPECT_EQ(previous, vlktest::readFile(dir / "my.vdb")) << what;
    }
    EXPECT_FALSE(fs::exists(dir / "none"));
    Result none = run({"-db", "none/x"}, here());
    EXPECT_EQ(none.code, 1);
    EXPECT_FALSE(fs::exists(dir / "none")) << "a folder made for no database stays";
}

// A write that fails names the system's reason and removes the folders the run made; a
// database reached through a symbolic link is replaced where the link leads, the link
// staying a link.
TEST_F(Vlkc, FailedWritesSayWhyAndLinksAreFollowed)
{
    {
        std::ofstream big(dir / "big.c");
        for (int i = 0; i < 400; i++)
            big << "int function_number_" << i << "(int x) { return x + " << i << "; }\n";
    }
    RunOptions full = here();
    full.fileLimit = 4096;
    Result r = run({"-q", "-db", "made/deeper/db", "big.c"}, full);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error: unable to write 'made/deeper/db.vdb': File too large\n");
    EXPECT_FALSE(fs::exists(dir / "made")) << "the folders the failed run made stay";

    // A folder that was there before stays, and so does the previous database.
    ASSERT_EQ(run({"-q", "-db", "kept/db", "a.c"}, here()).code, 0);
    const std::string previous = vlktest::readFile(dir / "kept/db.vdb");
    r = run({"-q", "-db", "kept/db", "big.c"}, full);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error: unable to write 'kept/db.vdb': File too large\n");
    EXPECT_EQ(previous, vlktest::readFile(dir / "kept/db.vdb"));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir / "kept"), fs::directory_iterator()));

    fs::create_directories(dir / "real");
    ASSERT_EQ(run({"-q", "-db", "real/target", "a.c"}, here()).code, 0);
    const std::string old = vlktest::readFile(dir / "real/target.vdb");
    fs::create_symlink("real/target.vdb", dir / "link.vdb");
    ASSERT_EQ(run({"-q", "-db", "link", "src/b.c"}, here()).code, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.vdb"));
    EXPECT_NE(old, vlktest::readFile(dir / "real/target.vdb")) << "the link's target was left stale";
    EXPECT_NE(std::string::npos, vlktest::readFile(dir / "real/target.vdb").find("b.c"));
}

// A relative link in a folder leads from that folder: "-db sub/link" with sub/link.vdb a
// link to "target.vdb" replaces sub/target.vdb, the link stays, and nothing is written in
// the current folder (neither a target.vdb nor a temporary).
TEST_F(Vlkc, ARelativeLinkLeadsFromItsOwnFolder)
{
    fs::create_directories(dir / "sub");
    ASSERT_EQ(run({"-q", "-db", "sub/target", "a.c"}, here()).code, 0);
    const std::string old = vlktest::readFile(dir / "sub/target.vdb");
    fs::create_symlink("target.vdb", dir / "sub/link.vdb");
    std::set<std::string> before;
    for (const auto &entry : fs::directory_iterator(dir))
        before.insert(entry.path().filename().string());
    Result r = run({"-q", "-db", "sub/link", "src/b.c"}, here());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir / "sub/link.vdb"));
    EXPECT_EQ(fs::read_symlink(dir / "sub/link.vdb"), "target.vdb");
    const std::string now = vlktest::readFile(dir / "sub/target.vdb");
    EXPECT_NE(old, now);
    EXPECT_NE(std::string::npos, now.find("b.c"));
    std::set<std::string> after;
    for (const auto &entry : fs::directory_iterator(dir))
        after.insert(entry.path().filename().string());
    EXPECT_EQ(before, after);
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()));
}

TEST_F(Vlkc, ExampleProject)
{
    RunOptions o;
    o.cwd = std::string(VLK_SOURCE_DIR) + "/examples";
    Result r = run({"-f", "example.lst"}, o);
    EXPECT_EQ(r.code, 0);
    std::string expected;
    std::ifstream list(o.cwd + "/example.lst");
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#' && line[0] != '!')
            expected += "Analyze " + fs::path(line).filename().string() + "\n";
    EXPECT_EQ(r.out, expected);
}

// Whether text, from pos on, is exactly one statistics line of seven counters.
bool isStatsLine(const std::string &text, size_t pos = 0)
{
    long long v[7];
    int used = 0;
    if (std::sscanf(text.c_str() + pos, "MEM: A=%lld F=%lld R=%lld  MA=%lld CA=%lld  RA=%lld RF=%lld%n",
                    &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &used) != 7)
        return false;
    char line[256];
    std::snprintf(line, sizeof line, "MEM: A=%lld F=%lld R=%lld  MA=%lld CA=%lld  RA=%lld RF=%lld\n",
                  v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return text.substr(pos) == line;
}

TEST_F(Vlkc, MemoryStatisticsLine)
{
    Result r = run({"-DEBUG", "mem:stats", "-q", "a.c", "src/b.c"}, here());
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(isStatsLine(r.out)) << r.out;

    r = run({"a.c", "-kvrdebug", "MEM:STATS=yes"}, here());
    EXPECT_EQ(r.code, 0);
    const std::string analyze = "Analyze a.c\n";
    EXPECT_EQ(r.out.substr(0, analyze.size()), analyze);
    EXPECT_TRUE(isStatsLine(r.out, analyze.size())) << r.out;

    EXPECT_EQ(run({"-DEBUG", "mem:stats=off", "-q", "a.c"}, here()).out, "");
}

TEST_F(Vlkc, MemoryTrace)
{
    // At the end of input the trace goes to standard output.
    Result r = run({"-DEBUG", "mem:trace", "-q", "a.c"}, here());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("Output File for MEM? ", 0), 0u) << r.out;
    // The absolute path of the source, copied by the command-line parser.
    EXPECT_NE(r.out.find("/a.c] -- main_ParseArgs\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ALLOC_STR: x"), std::string::npos);
    EXPECT_NE(r.out.find("FREE:    x"), std::string::npos);

    // A name answered on the console: only the newline is dropped.
    RunOptions o = here();
    o.input = "mem trace.txt \n";
    r = run({"-DEBUG", "mem:trace", "-q", "a.c"}, o);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Output File for MEM? ");
    std::ifstream trace(dir / "mem trace.txt ");
    ASSERT_TRUE(trace.good());
    std::string first;
    std::getline(trace, first);
    EXPECT_EQ(first.rfind("ALLOC", 0), 0u) << first;

    // A name that cannot be created ends the run abnormally.
    o.input = "no/such/dir/trace.txt\n";
    r = run({"-DEBUG", "mem:trace", "a.c"}, o);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("Unable to open file 'no/such/dir/trace.txt' for MEM output\n"),
              std::string::npos)
        << r.out;
}

// The installation home as the program finds it, from its kvrhome trace line.
std::string homeOf(const RunOptions &options)
{
    Result r = run({"-DEBUG", "kvrhome:trace", "-h"}, options);
    size_t home = r.out.find("  KVRHOME=");
    size_t arch = r.out.find("  ARCH=");
    if (r.out.rfind("ARGV0=", 0) != 0 || home == std::string::npos || arch == std::string::npos)
        return "no trace line in: " + r.out;
    home += 10;
    return r.out.substr(home, arch - home);
}

TEST_F(Vlkc, InstallationHome)
{
    char real[PATH_MAX];
    ASSERT_NE(realpath(VLK_HOME_DIR, real), nullptr);
    const std::string buildHome = std::string(real) + "/";

    // A copy of the program installed elsewhere, and a link to the build's program.
    fs::create_directories(dir / "inst/bin");
    fs::copy_file(vlkc, dir / "inst/bin/vlkc");
    fs::permissions(dir / "inst/bin/vlkc", fs::perms::owner_all);
    fs::create_directories(dir / "links");
    fs::create_symlink(vlkc, dir / "links/vlkc");
    char instReal[PATH_MAX];
    ASSERT_NE(realpath((dir / "inst").c_str(), instReal), nullptr);
    const std::string instHome = std::string(instReal) + "/share/varnlok/";

    struct Case {
        const char *what;
        std::string program;
        std::string cwd;
        std::optional<std::string> kvrhome;
        std::string home;
    };
    const Case cases[] = {
        {"KVRHOME wins", vlkc, "", "/opt/kvr-test", "/opt/kvr-test"},
        {"KVRHOME wins over the program", (dir / "inst/bin/vlkc").string(), "", "/x/y/", "/x/y/"},
        {"share/varnlok beside the program's folder", vlkc, "", std::nullopt, buildHome},
        {"empty KVRHOME counts as unset", vlkc, "", "", buildHome},
        {"an installed copy", (dir / "inst/bin/vlkc").string(), "/", std::nullopt, instHome},
        {"a link reaches the real program", (dir / "links/vlkc").string(), "", std::nullopt, buildHome},
        // A program file in the current directory's bin/ never decides the home.
        {"never the current directory", vlkc, (dir / "inst").string(), std::nullopt, buildHome},
    };
    for (const Case &c : cases) {
        RunOptions o;
        o.program = c.program;
        o.cwd = c.cwd;
        o.env["KVRHOME"] = c.kvrhome;
        EXPECT_EQ(homeOf(o), c.home) << c.what;
    }
}

// A project whose compiler definition is not installed, misspelt or under a wrong home, is
// an error naming what was not found: analysed without it, GNU C would be read wrongly.
TEST_F(Vlkc, ProjectCompilerMustBeInstalled)
{
    write("p.vdc", "Compiler:GCC Linux x86_64\nDbFilename:p\nSources:a.c\n");
    Result r = run({"-q", "-vdc", "p.vdc"}, here());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Error: compiler definition 'GCC Linux x86_64' not found in '"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("/conf/varnlok/compilers/'; installed: 'GCC Linux x86-64', "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "p.vdb"));

    write("p.vdc", "Compiler:GCC Linux x86-64\nDbFilename:p\nSources:a.c\n");
    RunOptions o = here();
    o.env["KVRHOME"] = (dir / "src").string();
    r = run({"-q", "-vdc", "p.vdc"}, o);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error: compiler definition 'GCC Linux x86-64' not found: no definitions in '" +
                         (dir / "src/conf/varnlok/compilers/").string() + "' (installation home '" +
                         (dir / "src").string() + "', from KVRHOME)\n");
    EXPECT_FALSE(fs::exists(dir / "p.vdb"));

    // Installed, it is applied: the run succeeds.
    r = run({"-q", "-vdc", "p.vdc"}, here());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "p.vdb"));
}

// A new project file that cannot be written whole (a disk that fills) is not left cut
// short: nothing of it stays, and the error names the file and the system's reason.
TEST_F(Vlkc, NewProjectFileWrittenWholeOrNotAtAll)
{
    RunOptions full = here();
    full.fileLimit = 16;
    Result r = run({"-q", "-vdc", "p.vdc", "-vdb", "p"}, full);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error: unable to write 'p.vdc': File too large\n");
    EXPECT_FALSE(fs::exists(dir / "p.vdc"));
    for (const auto &entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(Vlkc, NewProjectNeedsItsDatabaseName)
{
    Result r = run({"-VDC", "p.vdc"}, here());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error: '-vdb' must be specified when vdc file 'p.vdc' is being created\n");
    EXPECT_FALSE(fs::exists(dir / "p.vdc"));
}

}  // namespace
