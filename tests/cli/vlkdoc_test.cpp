// vlkdoc end to end: a database of the example project, written by the real vlkc, turned
// into reports as a user does it; outputs, messages and exit codes are compared.
#include <gtest/gtest.h>

#include "tests/common/testcommon.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using Result = vlktest::Outcome;

namespace {

const std::string vlkc = std::string(VLK_BIN_DIR) + "/vlkc";
const std::string vlkdoc = std::string(VLK_BIN_DIR) + "/vlkdoc";
const std::string examples = std::string(VLK_SOURCE_DIR) + "/examples";

const std::string banner = "vlkdoc v1.2.7\n\n";
const std::string usage = "usage: vlkdoc -vdb vdbfile | -vdc vdcfile\n"
                          "    -html dir            directory to create Html reports in\n"
                          "    -htmlall             indicate one Html report per file\n"
                          "    -htmlalpha           indicate Html reports are split alphabetically\n"
                          "    -htmlsplit num       indicate Html reports are split by number of entities\n"
                          "    -metric file         file to create Metrics in\n"
                          "    -prefix pref         filename prefix for separate Text reports\n"
                          "    -quiet               generate reports quietly\n"
                          "    -text file           file to create Text reports in\n"
                          "\n";

class Vlkdoc : public ::testing::Test {
protected:
    static vlktest::TempDir *tmp;
    static fs::path dir;
    static void SetUpTestSuite()
    {
        tmp = new vlktest::TempDir("vlkdoc_test_");
        dir = tmp->dir;
        vlktest::RunOptions o;
        o.program = vlkc;
        o.cwd = examples;
        Result r = vlktest::run({"-q", "-db", (dir / "ex.vdb").string(), "-f", "example.lst"}, o);
        ASSERT_EQ(0, r.code) << r.out;
    }
    static void TearDownTestSuite()
    {
        delete tmp;
        tmp = nullptr;
    }

    // vlkdoc run in cwd (the suite's folder when empty), its standard error captured.
    Result doc(const std::vector<std::string> &args, const fs::path &cwd = {}) const
    {
        vlktest::RunOptions o;
        o.program = vlkdoc;
        o.cwd = (cwd.empty() ? dir : cwd).string();
        o.captureErr = true;
        return vlktest::run(args, o);
    }
};

vlktest::TempDir *Vlkdoc::tmp = nullptr;
fs::path Vlkdoc::dir;

}  // namespace

TEST_F(Vlkdoc, ArgumentErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-q"}, "missing database specification (use -vdb or -vdc)"},
        {{"-db", "x", "-vdc", "p.vdc"}, "cannot specify -vdb and -vdc options together"},
        {{"-vdb", "-html", "out"}, "missing database file specification after -vdb"},
        {{"-vdb", "x", "-htmlsplit", "0"}, "the Html split value '0' after -htmlsplit is not a whole number from 1 to 2147483647"},
        {{"-vdb", "x", "-htmlsplit"}, "missing Html split value specification after -htmlsplit"},
        {{"-vdb", "x", "-htmlall"}, "must specify -html with -htmlall"},
        {{"-vdb", "x", "-html", "h", "-htmlall", "-htmlalpha"}, "cannot specify -htmlall and -htmlalpha"},
        {{"-vdb", "x", "-html", "h", "-htmlalpha", "-htmlsplit", "5"}, "cannot specify -htmlalpha and -htmlsplit"},
        {{"-vdb", "x", "-text", "t", "-prefix", "p"}, "cannot specify -text and -prefix"},
        {{"-vdc"}, "missing project file specification after -vdc"},
        // An empty name would write into the current folder as if it had been given (an
        // empty prefix: hidden files there, ".dic" and the others).
        {{"-vdb", "ex.vdb", "-html", ""}, "the Html directory given with -html is empty"},
        {{"-vdb", "ex.vdb", "-text", ""}, "the Text filename given with -text is empty"},
        {{"-vdb", "ex.vdb", "-metric", ""}, "the Metric file given with -metric is empty"},
        {{"-vdb", "ex.vdb", "-prefix", ""}, "the prefix given with -prefix is empty"},
    };
    // The error and the usage go to standard error; the banner comes first, on standard
    // output when it was printed before the error was found.
    for (const Case &c : cases) {
        Result r = doc(c.args);
        EXPECT_EQ(1, r.code) << c.message;
        EXPECT_NE(std::string::npos, r.err.find("Error: " + c.message + "\n" + usage)) << r.err;
        EXPECT_EQ(0u, (r.out.empty() ? r.err : r.out).rfind(banner, 0)) << "the banner comes first: " << r.out;
        EXPECT_EQ(std::string::npos, r.out.find("rror")) << r.out;
    }

    Result bad = doc({"-vdb", "x", "-bogus"});
    EXPECT_EQ(1, bad.code);
    EXPECT_EQ(banner + "error: unrecognized option '-bogus'\n\n" + usage, bad.err);
    EXPECT_EQ("", bad.out);
    Result extra = doc({"-vdb", "x", "stray"});
    EXPECT_EQ(banner + "error: unexpected argument 'stray'\n\n" + usage, extra.err);
    for (const char *ask : {"-h", "--help", "-HELP"}) {
        Result help = doc({ask, "-bogus"});
        EXPECT_EQ(0, help.code) << ask;
        EXPECT_EQ(banner + usage, help.out) << ask;
        EXPECT_EQ("", help.err) << ask;
    }
    Result version = doc({"--version"});
    EXPECT_EQ(0, version.code);
    EXPECT_EQ("vlkdoc 1.2.7\n", version.out);

    EXPECT_FALSE(fs::exists(dir / ".dic"));
}

// An error about a file names the file and the system's reason, and prints no usage: the
// command line was right. The database is named as it is opened, with ".vdb".
TEST_F(Vlkdoc, FileErrorsNameTheFileAndWhy)
{
    fs::create_directories(dir / "folder.vdb");
    fs::create_directories(dir / "folder.vdc");
    std::ofstream(dir / "junk.vdb") << "this is no database";
    std::ofstream(dir / "nodb.vdc") << "Html:True\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"-vdb", "missing.vdb"}, "unable to open database 'missing.vdb': does not exist"},
        {{"-vdb", "missing"}, "unable to open database 'missing.vdb': does not exist"},
        {{"-vdb", "nowhere/missing.txt"}, "unable to open database 'nowhere/missing.vdb': does not exist"},
        {{"-vdb", "folder"}, "unable to open database 'folder.vdb': is a directory"},
        {{"-vdb", "junk.vdb"}, "database 'junk.vdb' has a bad version or format"},
        {{"-vdc", "missing.vdc"}, "unable to open specified project file 'missing.vdc': does not exist"},
        {{"-vdc", "folder.vdc"}, "unable to open specified project file 'folder.vdc': is a directory"},
        {{"-vdc", "nodb.vdc"}, "no database specified in project file 'nodb.vdc' (no DbFilename line)"},
        {{"-vdb", "ex.vdb", "-text", "ex.vdb"}, "the Text file 'ex.vdb' is the database being read"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = doc(args);
        EXPECT_EQ(1, r.code) << c.message;
        EXPECT_EQ("", r.out) << c.message;
        EXPECT_EQ(banner + "Error: " + c.message + "\n", r.err) << c.message;
    }
}

TEST_F(Vlkdoc, DefaultsToAlphabeticHtml)
{
    Result r = doc({"-vdb", "ex.vdb"});
    ASSERT_EQ(0, r.code) << r.out;
    EXPECT_EQ(0u, r.out.find(banner + "Generating Alphabetic Html to directory:\n  html\n\n")) << r.out;
    EXPECT_TRUE(fs::exists(dir / "html/index.html"));
    EXPECT_TRUE(fs::exists(dir / "html/table_of_contents.html"));

    Result quiet = doc({"-vdb", "ex.vdb", "-q", "-html", "quiet_html"});
    EXPECT_EQ(0, quiet.code);
    EXPECT_EQ("", quiet.out);
}

TEST_F(Vlkdoc, TextAndMetrics)
{
    Result r = doc({"-vdb", "ex.vdb", "-text", "out/rep.txt", "-metric", "m.csv"});
    ASSERT_EQ(0, r.code) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("Generating Text to file:\n  out/rep.txt\nGenerating Metric file:\n  m.csv\n\n"));
    std::string text = vlktest::readFile(dir / "out/rep.txt");
    EXPECT_NE(std::string::npos, text.find("Data Dictionary Summary Report"));
    EXPECT_NE(std::string::npos, text.find("inv_add   (Function)"));
    EXPECT_NE(std::string::npos, text.find("Unused Objects Report"));
    std::string csv = vlktest::readFile(dir / "m.csv");
    EXPECT_EQ(0u, csv.find("Kind,Name,AvgCyclomatic,"));
    EXPECT_NE(std::string::npos, csv.find("\nFunction,inv_add,"));
    EXPECT_NE(std::string::npos, csv.find("\nCodeFile,inventory.c,"));

    // Separate files: one per report, named from the prefix.
    Result sep = doc({"-vdb", "ex.vdb", "-q", "-prefix", "sep/ex"});
    ASSERT_EQ(0, sep.code) << sep.out;
    EXPECT_TRUE(fs::exists(dir / "sep/ex.dic"));
    EXPECT_TRUE(fs::exists(dir / "sep/ex.uob"));
    EXPECT_EQ(std::string::npos, vlktest::readFile(dir / "sep/ex.dic").find("Page"));
}

// Every file in a folder and below, by relative path: what a run left behind.
static std::map<std::string, std::string> tree(const fs::path &root)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = vlktest::readFile(entry.path());
    return files;
}

// Each output is written beside its target and takes its place only when complete: an
// output that cannot be created, a disk that fills mid-write (a file-size limit with
// SIGXFSZ ignored) and a read-only folder leave the previous reports whole and nothing
// of the failed run, and the message names the file and the system's reason.
TEST_F(Vlkdoc, OutputsReplaceTheirTargetsOnlyWhenComplete)
{
    fs::path work = dir / "whole";
    fs::create_directories(work / "ro");
    fs::copy_file(dir / "ex.vdb", work / "ex.vdb");
    std::ofstream(work / "plainfile") << "x";
    auto docIn = [&](const fs::path &cwd, const std::vector<std::string> &args, long fileLimit,
                     bool unprivileged) {
        vlktest::RunOptions o;
        o.program = vlkdoc;
        o.cwd = cwd.string();
        o.captureErr = true;
        o.fileLimit = fileLimit;
        std::vector<std::string> all = args;
        // Root writes into read-only folders: the read-only case runs as nobody.
        if (unprivileged && geteuid() == 0) {
            o.program = "/usr/bin/setpriv";
            all.insert(all.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", vlkdoc});
        }
        return vlktest::run(all, o);
    };
    const std::vector<std::string> outputs = {"-text", "rep.txt", "-metric", "m.csv", "-html", "html"};
    std::vector<std::string> first = {"-vdb", "../ex.vdb", "-q"};
    first.insert(first.end(), outputs.begin(), outputs.end());
    Result made = docIn(work / "ro", first, 0, false);
    ASSERT_EQ(0, made.code) << made.err;
    ASSERT_EQ(0, docIn(work, {"-vdb", "ex.vdb", "-q", "-text", "rep.txt", "-metric", "m.csv", "-html", "html"}, 0, false).code);
    ASSERT_GT(fs::file_size(work / "rep.txt"), 4096u);
    ASSERT_GT(fs::file_size(work / "m.csv"), 512u);

    struct Case {
        const char *what;
        std::vector<std::string> args;
        long fileLimit;
        bool readOnly;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"a text file under a plain file", {"-text", "plainfile/rep.txt"}, 0, false, {"Error: unable to create 'plainfile/rep.txt': Not a directory\n"}},
        {"a metrics file under a plain file", {"-metric", "plainfile/m.csv"}, 0, false, {"Error: unable to create 'plainfile/m.csv': Not a directory\n"}},
        {"the disk fills in the text report", {"-text", "rep.txt"}, 4096, false, {"Error: unable to write 'rep.txt': File too large\n"}},
        {"the disk fills in the metrics", {"-metric", "m.csv"}, 512, false, {"Error: unable to write 'm.csv': File too large\n"}},
        {"the disk fills in the HTML pages", {"-html", "html"}, 4096, false, {"Error: unable to write 'html/", "': File too large\n"}},
        {"the disk fills in every output", outputs, 512, false, {"Error: unable to write 'rep.txt': File too large\n", "Error: unable to write 'm.csv': File too large\n", "Error: unable to write 'html/"}},
        // One run's outputs replace the previous ones together or not at all, and every
        // output that failed is named.
        {"an HTML folder that cannot be made beside a whole text and metrics",
         {"-text", "rep.txt", "-metric", "m.csv", "-html", "plainfile/html"},
         0,
         false,
         {"Error: unable to create 'plainfile/html/", "': Not a directory\n"}},
        {"text and HTML that cannot be made beside whole metrics",
         {"-text", "plainfile/rep.txt", "-metric", "m.csv", "-html", "plainfile/html"},
         0,
         false,
         {"Error: unable to create 'plainfile/rep.txt': Not a directory\n", "Error: unable to create 'plainfile/html/"}},
        {"the disk fills in the text report beside whole metrics", {"-text", "rep.txt", "-metric", "m.csv"}, 4096, false, {"Error: unable to write 'rep.txt': File too large\n"}},
    };
    // The previous outputs are told apart from what this build would write again, so that
    // a failed run that put any of its outputs in place shows.
    vlktest::writeFile(work / "rep.txt", "previous text report\n");
    vlktest::writeFile(work / "m.csv", "previous metrics\n");
    vlktest::writeFile(work / "html/index.html", "previous index\n");
    const std::map<std::string, std::string> before = tree(work);
    for (const Case &c : cases) {
        std::vector<std::string> args = {"-vdb", "ex.vdb", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = docIn(work, args, c.fileLimit, false);
        EXPECT_EQ(1, r.code) << c.what;
        for (const std::string &e : c.errors)
            EXPECT_NE(std::string::npos, r.err.find(e)) << c.what << "\n"
                                                        << r.err;
        EXPECT_TRUE(tree(work) == before) << c.what;
    }

    // A read-only folder: the message names the first file and why; nothing changes.
    const std::map<std::string, std::string> ro = tree(work / "ro");
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(work, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(work / "ex.vdb", fs::perms::owner_all | fs::perms::others_read);
    fs::permissions(work / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    for (const char *sub : {"ro/html"})
        fs::permissions(work / sub, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    Result r = docIn(work / "ro", first, 0, true);
    fs::permissions(work / "ro", fs::perms::owner_all);
    fs::permissions(work / "ro/html", fs::perms::owner_all);
    EXPECT_EQ(1, r.code) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("Error: unable to create 'rep.txt': Permission denied\n")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("Error: unable to create 'm.csv': Permission denied\n")) << r.err;
    EXPECT_TRUE(tree(work / "ro") == ro);
}

// An output that names the database being read, or the file of another output of the
// run, is refused before anything is written: the database and the other outputs stay as
// they were. Names are compared as files (links followed, "a/../x" is "x").
TEST_F(Vlkdoc, OutputsNeverReplaceTheDatabaseOrEachOther)
{
    fs::path work = dir / "clash";
    fs::create_directories(work / "a");
    fs::copy_file(dir / "ex.vdb", work / "ex.vdb");
    fs::create_symlink("ex.vdb", work / "link.vdb");
    const std::string database = vlktest::readFile(work / "ex.vdb");
    struct Case {
        std::vector<std::string> outputs;
        std::string reason;
    };
    const Case cases[] = {
        {{"-metric", "ex.vdb"}, "the Metric file 'ex.vdb' is the database being read"},
        {{"-text", "ex.vdb"}, "the Text file 'ex.vdb' is the database being read"},
        {{"-text", "a/../ex.vdb", "-metric", "m.csv"}, "the Text file 'a/../ex.vdb' is the database being read"},
        {{"-text", "gone/../ex.vdb"}, "the Text file 'gone/../ex.vdb' is the database being read"},
        {{"-metric", "link.vdb"}, "the Metric file 'link.vdb' is the database being read"},
        {{"-html", "ex.vdb"}, "the Html directory 'ex.vdb' is the database being read"},
        {{"-text", "r.txt", "-metric", "r.txt"}, "the Metric file 'r.txt' is the same file as the Text file 'r.txt'"},
        {{"-text", "a/../r.txt", "-metric", "./r.txt"},
         "the Metric file './r.txt' is the same file as the Text file 'a/../r.txt'"},
        {{"-html", "out", "-text", "out"}, "the Text file 'out' is the same file as the Html directory 'out'"},
        // One output inside another: a page of the HTML folder, a separate text file, a
        // file under a text file's name.
        {{"-html", "out", "-metric", "out/index.html"}, "the Metric file 'out/index.html' is inside the Html directory 'out'"},
        {{"-html", "out", "-text", "out/1.html"}, "the Text file 'out/1.html' is inside the Html directory 'out'"},
        {{"-html", "a/../out", "-text", "./out/sub/r.txt"},
         "the Text file './out/sub/r.txt' is inside the Html directory 'a/../out'"},
        {{"-html", "out", "-prefix", "out/r"}, "the Text file 'out/r.dic' is inside the Html directory 'out'"},
        {{"-prefix", "pp/r", "-metric", "pp/r.dic"}, "the Metric file 'pp/r.dic' is the same file as the Text file 'pp/r.dic'"},
        {{"-prefix", "pp/r", "-metric", "pp/r.uob/m.csv"}, "the Metric file 'pp/r.uob/m.csv' is inside the Text file 'pp/r.uob'"},
        {{"-text", "r.txt", "-metric", "r.txt/m.csv"}, "the Metric file 'r.txt/m.csv' is inside the Text file 'r.txt'"},
        {{"-html", "out/in", "-metric", "out"}, "the Html directory 'out/in' is inside the Metric file 'out'"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"-vdb", "ex.vdb", "-q"};
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        Result r = doc(args, work);
        EXPECT_EQ(1, r.code) << c.reason;
        EXPECT_NE(std::string::npos, r.err.find("Error: " + c.reason + "\n")) << r.err;
        EXPECT_EQ(database, vlktest::readFile(work / "ex.vdb")) << c.reason;
        EXPECT_TRUE(fs::is_symlink(work / "link.vdb")) << c.reason;
        EXPECT_EQ(std::string::npos, r.err.find("usage:")) << r.err;
        for (const char *made : {"r.txt", "m.csv", "out", "pp"})
            EXPECT_FALSE(fs::exists(work / made)) << c.reason << ": " << made;
    }
    // Names that only begin alike are apart: "out" and "out.txt", "outx/m.csv".
    Result side = doc({"-vdb", "ex.vdb", "-q", "-html", "out", "-text", "out.txt", "-metric", "outx/m.csv"}, work);
    EXPECT_EQ(0, side.code) << side.err;
    EXPECT_TRUE(fs::exists(work / "out/index.html"));
    EXPECT_TRUE(fs::exists(work / "out.txt"));
    EXPECT_TRUE(fs::exists(work / "outx/m.csv"));
    fs::remove_all(work / "out");
    fs::remove_all(work / "outx");
    fs::remove(work / "out.txt");
    // The database read through its link is refused by either name.
    Result r = doc({"-vdb", "link.vdb", "-q", "-metric", "ex.vdb"}, work);
    EXPECT_EQ(1, r.code);
    EXPECT_EQ(database, vlktest::readFile(work / "ex.vdb"));
}

// Outputs that must never be written are refused before anything is written or made: a
// device, a FIFO or a link to one (never replaced by a file nor written through), a
// source of the database, a name that can only name a folder, a project's text output
// without a name. A page of the HTML folder that is a FIFO fails the run, the FIFO kept.
TEST_F(Vlkdoc, OutputsNeverReplaceNodesOrSources)
{
    fs::path work = dir / "nodes";
    fs::create_directories(work / "src");
    std::ofstream(work / "src/a.c") << "int a(void) { return 1; }\n";
    vlktest::RunOptions o;
    o.program = vlkc;
    o.cwd = work.string();
    ASSERT_EQ(0, vlktest::run({"-q", "-db", "db/p", "src/a.c"}, o).code);
    ASSERT_EQ(0, mkfifo((work / "fifo").c_str(), 0600));
    ASSERT_EQ(0, mknod((work / "mynull").c_str(), S_IFCHR | 0666, makedev(1, 3)));
    fs::create_symlink("fifo", work / "fifolink");
    fs::create_symlink("mynull", work / "nulllink");
    fs::create_symlink("src/a.c", work / "alink.c");
    fs::create_directories(work / "h");
    ASSERT_EQ(0, mkfifo((work / "h/index.html").c_str(), 0600));
    std::ofstream(work / "notext.vdc") << "DbFilename:db/p\nText:True\nTextFilename:\n";
    std::ofstream(work / "foldertext.vdc") << "DbFilename:db/p\nText:True\nTextFilename:out/\n";
    const vlktest::FileBytes before = vlktest::entriesUnder(work);
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::string source = "' is the source '" + fs::canonical(work).string() + "/src/a.c' of the database '";
    const Case cases[] = {
        {{"-vdb", "db/p", "-text", "mynull"}, "unable to replace 'mynull': is not a regular file\n"},
        {{"-vdb", "db/p", "-text", "fifo"}, "unable to replace 'fifo': is not a regular file\n"},
        {{"-vdb", "db/p", "-metric", "fifolink"}, "unable to replace 'fifolink': is not a regular file\n"},
        {{"-vdb", "db/p", "-text", "r.txt", "-metric", "nulllink"}, "unable to replace 'nulllink': is not a regular file\n"},
        {{"-vdb", "db/p", "-text", "src/a.c"}, "the Text file 'src/a.c" + source},
        {{"-vdb", "db/p", "-metric", "alink.c"}, "the Metric file 'alink.c" + source},
        {{"-vdb", "db/p", "-text", "x/"}, "the Text file 'x/' names a folder, not a file\n"},
        {{"-vdb", "db/p", "-metric", "y/"}, "the Metric file 'y/' names a folder, not a file\n"},
        {{"-vdb", "db/p", "-metric", "src/.."}, "the Metric file 'src/..' names a folder, not a file\n"},
        {{"-vdc", "notext.vdc"}, "the Text file has no name\n"},
        {{"-vdc", "foldertext.vdc"}, "the Text file 'out/' names a folder, not a file\n"},
        {{"-vdc", "notext.vdc", "-text", "notext.vdc"}, "the Text file 'notext.vdc' is the project file being read\n"},
        {{"-vdb", "db/p", "-html", "h", "-text", "r.txt"}, "h/index.html': is not a regular file\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("-q");
        Result r = doc(args, work);
        EXPECT_EQ(1, r.code) << c.error;
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        EXPECT_TRUE(vlktest::entriesUnder(work) == before) << c.error;
    }
}

// A file that exists but cannot be used is named with the system's reason of the call that
// failed, never "does not exist" or no reason at all: a folder that cannot be searched and
// a source that cannot be read (as nobody: root reads everything), a loop of links, a
// plain file used as a folder, a read-only file system (a bind mount of its own, when the
// system lets root make one) for the HTML folder and for a new project.
TEST_F(Vlkdoc, ErrorsGiveTheSystemsReason)
{
    fs::path work = dir / "why";
    fs::create_directories(work / "secret");
    fs::create_directories(work / "rosrc");
    fs::create_directories(work / "ro");
    fs::create_directories(work / "out");
    std::ofstream(work / "a.c") << "int a;\n";
    std::ofstream(work / "secret/s.c") << "int s;\n";
    std::ofstream(work / "m0.c") << "int m;\n";
    std::ofstream(work / "fifo.c") << "int f;\n";
    fs::create_symlink("loop2", work / "loop1");
    fs::create_symlink("loop1", work / "loop2");
    fs::create_symlink("loop1.vdb", work / "loop1.vdb");
    ASSERT_EQ(0, vlktest::runVlkc({"-q", "-db", "secret/p", "secret/s.c"}, work.string()).code);
    const fs::perms reach = fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(dir, reach);
    fs::permissions(work, reach);
    fs::permissions(work / "out", fs::perms::all);
    fs::permissions(work / "secret", fs::perms::owner_all);
    fs::permissions(work / "m0.c", fs::perms::none);
    const bool root = geteuid() == 0;
    const bool mounts = root && vlktest::run({"-m", "true"}, [] {
                                    vlktest::RunOptions o;
                                    o.program = "/usr/bin/unshare";
                                    return o;
                                }()).code == 0;
    const std::string abs = fs::canonical(work).string() + "/";
    struct Case {
        std::string program;
        std::vector<std::string> args;
        bool nobody, readOnly;
        std::string error;
    };
    const Case cases[] = {
        {vlkc, {"-q", "-db", "out/o", "secret/s.c", "a.c"}, true, false, "cannot read source '" + abs + "secret/s.c': Permission denied\n"},
        {vlkc, {"-q", "-db", "out/o", "m0.c", "a.c"}, true, false, "cannot read source '" + abs + "m0.c': Permission denied\n"},
        {vlkc, {"-q", "-db", "out/o", "loop1", "a.c"}, false, false, "cannot read source '" + abs + "loop1': Too many levels of symbolic links\n"},
        {vlkc, {"-q", "-db", "out/o", "fifo.c/x.c", "a.c"}, false, false, "cannot read source '" + abs + "fifo.c/x.c': Not a directory\n"},
        {vlkdoc, {"-q", "-vdb", "secret/p", "-text", "out/t.txt"}, true, false, "unable to open database 'secret/p.vdb': Permission denied\n"},
        {vlkdoc, {"-q", "-vdb", "loop1.vdb", "-text", "out/t.txt"}, false, false, "unable to open database 'loop1.vdb': Too many levels of symbolic links\n"},
        {vlkdoc, {"-q", "-vdb", "secret/p", "-html", "ro/h"}, false, true, "unable to create 'ro/h/index.html': Read-only file system\n"},
        {vlkc, {"-q", "-vdc", "ro/new.vdc", "-vdb", "x"}, false, true, "unable to create 'ro/new.vdc': Read-only file system\n"},
        {vlkc, {"-q", "-vdc", "nodir/new.vdc", "-vdb", "x"}, false, false, "unable to create 'nodir/new.vdc': No such file or directory\n"},
    };
    for (const Case &c : cases) {
        if ((c.nobody && !root) || (c.readOnly && !mounts))
            continue;
        vlktest::RunOptions o;
        o.program = c.program;
        o.cwd = work.string();
        o.captureErr = true;
        std::vector<std::string> args = c.args;
        if (c.nobody) {
            o.program = "/usr/bin/setpriv";
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", c.program});
        } else if (c.readOnly) {
            o.program = "/usr/bin/unshare";
            args.insert(args.begin(), {"-m", "sh", "-c", "mount --bind -o ro rosrc ro && exec \"$0\" \"$@\"", c.program});
        }
        Result r = vlktest::run(args, o);
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        EXPECT_TRUE(fs::is_empty(work / "rosrc")) << c.error;
    }
    fs::permissions(work / "secret", fs::perms::owner_all);
    fs::permissions(work / "m0.c", fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Vlkdoc, ProjectMode)
{
    // vlkc creates the project and its database; vlkdoc takes the outputs from it.
    vlktest::RunOptions o;
    o.program = vlkc;
    o.cwd = examples;
    fs::path project = dir / "ex.vdc";
    Result made = vlktest::run({"-q", "-vdc", project.string(), "-vdb", (dir / "proj").string(), "-f",
                                "example.lst"},
                               o);
    ASSERT_EQ(0, made.code) << made.out;
    ASSERT_TRUE(fs::exists(dir / "proj.vdb"));
    // The names given on the command line start at the current folder; the project keeps
    // them from its own folder (relative inside it, absolute outside).
    std::string text = vlktest::readFile(project);
    EXPECT_NE(std::string::npos, text.find("DbFilename:proj\n")) << text;
    EXPECT_NE(std::string::npos,
              text.find("SourceListfile:" + fs::canonical(examples).string() + "/example.lst\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("Version:1.2.7\n"));

    // The project names the database without its extension; Html and Text are on.
    std::ofstream(project, std::ios::app) << "DbFilename:" << (dir / "proj.vdb").string()
                                          << "\nHtmlDirname:phtml\nTextFilename:p.txt\n";
    Result r = doc({"-vdc", project.string()});
    ASSERT_EQ(0, r.code) << r.out;
    // The project's outputs start at its folder, wherever vlkdoc runs.
    const std::string folder = fs::canonical(dir).string();
    EXPECT_NE(std::string::npos, r.out.find("Generating Alphabetic Html to directory:\n  " + folder +
                                            "/phtml\nGenerating Text to file:\n  " + folder +
                                            "/p.txt\n\n"))
        << r.out;
    EXPECT_TRUE(fs::exists(dir / "p.txt"));
    EXPECT_TRUE(fs::exists(dir / "phtml/index.html"));

    // An output option on the command line replaces the project's outputs.
    Result m = doc({"-vdc", project.string(), "-q", "-metric", "pm.csv"});
    EXPECT_EQ(0, m.code);
    EXPECT_TRUE(fs::exists(dir / "pm.csv"));

    Result missing = doc({"-vdc", "nope.vdc"});
    EXPECT_EQ(1, missing.code);
    EXPECT_NE(std::string::npos, missing.err.find("Error: unable to open specified project file 'nope.vdc': does not exist\n"));
}

// The README's own path: the project file it gives to paste (which names no output), the
// sources it lists, then its two commands as written. The outputs the project does not
// name go beside its database, as the browser shows them; the plan names each.
TEST_F(Vlkdoc, TheReadmesPastedProjectGivesItsReports)
{
    const std::string readme = vlktest::readFile(std::string(VLK_SOURCE_DIR) + "/README.md");
    std::string pasted;
    for (size_t at = readme.find("\n```\n"); at != std::string::npos && pasted.empty();) {
        const size_t end = readme.find("\n```\n", at + 5);
        ASSERT_NE(std::string::npos, end);
        const std::string block = readme.substr(at + 5, end - at - 4);
        if (block.find("Compiler:") != std::string::npos)
            pasted = block;
        at = readme.find("\n```\n", end + 5);
    }
    ASSERT_NE("", pasted) << "no project file to paste in the README";
    ASSERT_EQ(std::string::npos, pasted.find("TextFilename:")) << pasted;
    const fs::path work = dir / "readme" / "my-project";
    fs::create_directories(work);
    fs::copy(examples + "/src", work / "src");
    fs::copy(examples + "/include", work / "include");
    std::ofstream(work / "my.vdc") << pasted;
    std::ofstream list(work / "files.lst");
    for (const char *folder : {"src", "include"})
        for (const fs::directory_entry &e : fs::directory_iterator(work / folder))
            if (e.path().extension() == ".c" || e.path().extension() == ".h")
                list << folder << "/" << e.path().filename().string() << "\n";
    list.close();
    vlktest::RunOptions o;
    o.program = vlkc;
    o.cwd = work.string();
    o.captureErr = true;
    Result analysed = vlktest::run({"-vdc", "my.vdc"}, o);
    ASSERT_EQ(0, analysed.code) << analysed.out << analysed.err;
    Result r = doc({"-vdc", "my.vdc"}, work);
    EXPECT_EQ(0, r.code) << r.out << r.err;
    EXPECT_EQ("", r.err);
    const std::string reports = fs::canonical(work).string() + "/out/my_reports";
    EXPECT_NE(std::string::npos, r.out.find("Generating Alphabetic Html to directory:\n  " + reports +
                                            "/html\nGenerating Text to file:\n  " + reports + "/my.txt\n\n"))
        << r.out;
    EXPECT_TRUE(fs::exists(work / "out/my_reports/html/index.html"));
    EXPECT_TRUE(fs::exists(work / "out/my_reports/my.txt"));

    // Separate text files without a prefix: the prefix beside the database. A name left
    // empty is refused before the plan, which never shows an empty name.
    struct Case {
        std::string lines, said;
        int code;
    };
    const Case cases[] = {
        {"Sep:True\n", "Generating Separate Text with prefix:\n  " + reports + "/my\n\n", 0},
        {"Sep:True\nSepPrefix:\n", "Error: the Text prefix is empty\n", 1},
        {"TextFilename:\n", "Error: the Text file has no name\n", 1},
    };
    for (const Case &c : cases) {
        std::ofstream(work / "my.vdc") << pasted << c.lines;
        Result run = doc({"-vdc", "my.vdc"}, work);
        EXPECT_EQ(c.code, run.code) << c.lines << run.out << run.err;
        EXPECT_NE(std::string::npos, (run.out + run.err).find(c.said)) << c.lines << run.out << run.err;
        EXPECT_EQ(std::string::npos, run.out.find(":\n  \n")) << run.out;
    }
    EXPECT_TRUE(fs::exists(work / "out/my_reports/my.dic"));
}

// Blocks of a database file as laid out on disk: where each head starts, its data length
// and kind (big-endian 4-byte fields after the 9-byte header).
struct DbBlock {
    size_t head, data, length;
    unsigned kind;
};

static unsigned be32(const std::string &b, size_t at)
{
    return (unsigned)(unsigned char)b[at] << 24 | (unsigned)(unsigned char)b[at + 1] << 16 |
           (unsigned)(unsigned char)b[at + 2] << 8 | (unsigned)(unsigned char)b[at + 3];
}

static std::vector<DbBlock> dbBlocks(const std::string &bytes)
{
    std::vector<DbBlock> blocks;
    for (size_t at = 9; at + 16 <= bytes.size();) {
        DbBlock b{at, at + 16 + be32(bytes, at + 12), be32(bytes, at), be32(bytes, at + 4)};
        blocks.push_back(b);
        at = b.data + b.length;
    }
    return blocks;
}

TEST_F(Vlkdoc, DamagedDatabaseWritesNothing)
{
    const std::string good = vlktest::readFile(dir / "ex.vdb");
    const std::vector<DbBlock> blocks = dbBlocks(good);
    ASSERT_GT(blocks.size(), 6u);
    ASSERT_EQ(4u, blocks.back().kind);  // the project metric block closes the file
    ASSERT_EQ(good.size(), blocks.back().data + blocks.back().length);
    const DbBlock &refs = blocks[1];
    ASSERT_EQ(2u, refs.kind);

    auto cut = [&](size_t n) { return good.substr(0, n); };
    auto zero = [&](size_t from, size_t n) {
        std::string b = good;
        b.replace(from, n, n, '\0');
        return b;
    };
    auto lengthPastEnd = [&](const DbBlock &blk) {
        std::string b = good;
        unsigned length = (unsigned)(good.size() - blk.data + 1);
        for (int i = 0; i < 4; i++)
            b[blk.head + i] = (char)(length >> (24 - 8 * i));
        return b;
    };
    std::string locked = good;
    locked[8] = 1;
    std::string badLock = good;  // no writer sets anything but 0 or 1
    badLock[8] = 0x5a;
    // A block's name changed, so that it belongs to no file of the database.
    auto renamed = [&](const DbBlock &blk) {
        std::string b = good;
        b[blk.data - 2] = b[blk.data - 2] == 'Q' ? 'R' : 'Q';  // its last letter (a NUL ends it)
        return b;
    };
    const DbBlock *metric = nullptr;
    for (const DbBlock &blk : blocks)
        if (blk.kind == 3 && !metric)
            metric = &blk;
    ASSERT_TRUE(metric);
    // A metric block given the name of another file's, of the same length: that file has
    // two, this one none, and the number of metric blocks stays the project's count.
    std::string nameTaken;
    for (const DbBlock &from : blocks)
        for (const DbBlock &to : blocks)
            if (nameTaken.empty() && from.kind == 3 && to.kind == 3 && from.data - from.head == to.data - to.head &&
                good.compare(from.head + 16, from.data - from.head - 16, good, to.head + 16, to.data - to.head - 16)) {
                nameTaken = good;
                nameTaken.replace(to.head + 16, to.data - to.head - 16, good, from.head + 16, from.data - from.head - 16);
            }
    ASSERT_NE("", nameTaken) << "no two metric blocks of names of one length";

    const std::string damaged = "Error: damaged or incomplete database: ";
    struct Case {
        const char *what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"cut inside the header", cut(5), damaged},
        {"only the header", cut(9), damaged},
        {"cut inside the first block", cut(blocks[0].data + 3), damaged},
        {"cut at a third", cut(good.size() / 3), damaged},
        {"cut at two thirds", cut(good.size() * 2 / 3), damaged},
        {"cut one byte short", cut(good.size() - 1), damaged},
        {"cut before the project block", cut(blocks.back().head), damaged},
        {"a block length past the end", lengthPastEnd(blocks[2]), damaged},
        {"the last file's block length past the end", lengthPastEnd(blocks[blocks.size() - 2]), damaged},
        {"a zeroed reference block", zero(refs.data, refs.length), damaged},
        {"a zeroed run over block heads", zero(blocks[3].head - 100, 400), damaged},
        {"a zeroed entity block", zero(blocks[0].data, blocks[0].length), damaged + "the entity block of '"},
        {"a zeroed reference block's records", zero(refs.data, 16), damaged + "the reference block of '"},
        {"a reference block of no file", renamed(refs), damaged + "a reference block belongs to no file ('"},
        {"a metric block of no file", renamed(*metric), damaged + "a metric block belongs to no file ('"},
        {"a metric block given another file's name", nameTaken, damaged + "the file '"},
        {"a locked database", locked, "Error: database 'bad.vdb' is locked by a running analysis\n"},
        {"a damaged lock byte", badLock, damaged + "damaged lock byte\n"},
    };
    for (const Case &c : cases) {
        fs::path work = dir / "damaged";
        fs::remove_all(work);
        fs::create_directories(work);
        std::ofstream(work / "bad.vdb", std::ios::binary) << c.bytes;
        Result r = doc({"-vdb", "bad.vdb", "-html", "html", "-text", "rep.txt", "-metric", "m.csv"}, work);
        EXPECT_EQ(1, r.code) << c.what << "\n"
                             << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.what << "\n"
                                                            << r.err;
        std::vector<std::string> written;
        for (const auto &entry : fs::directory_iterator(work))
            if (entry.path().filename() != "bad.vdb")
                written.push_back(entry.path().filename().string());
        EXPECT_TRUE(written.empty()) << c.what << ": wrote " << written.front();
    }
}

// Every page of the example's reports, in each HTML mode, passes the HTML validator (tidy,
// installed by scripts/deps) without a warning, and so do the pages of sources whose bytes
// are not UTF-8: such bytes are written as character references.
TEST_F(Vlkdoc, EveryPageIsValidHtml)
{
    const std::string tidy = "/usr/bin/tidy";
    ASSERT_TRUE(fs::exists(tidy)) << "the HTML validator tidy is not installed: run scripts/deps";
    fs::path mixed = dir / "mixed";
    fs::create_directories(mixed);
    std::ofstream(mixed / "latin1.c", std::ios::binary)
        << "/* caf\xe9 \x01 */\nint caf\xe9;\nchar *s = \"\xe9t\xe9 <b>\";\n";
    std::ofstream(mixed / "utf8.c", std::ios::binary) << "/* caf\xc3\xa9 */\nint \xc3\xa9t\xc3\xa9;\n";
    vlktest::RunOptions o;
    o.program = vlkc;
    o.cwd = mixed.string();
    ASSERT_EQ(0, vlktest::run({"-q", "-db", "mixed", "latin1.c", "utf8.c"}, o).code);

    struct Run {
        std::string database;
        std::vector<std::string> mode;
    };
    const Run runs[] = {
        {"ex.vdb", {"-htmlall"}},
        {"ex.vdb", {"-htmlalpha"}},
        {"ex.vdb", {"-htmlsplit", "3"}},
        {"mixed/mixed.vdb", {"-htmlalpha"}},
    };
    int pages = 0;
    for (const Run &run : runs) {
        fs::path out = dir / "valid";
        fs::remove_all(out);
        std::vector<std::string> args{"-q", "-vdb", run.database, "-html", out.string()};
        args.insert(args.end(), run.mode.begin(), run.mode.end());
        ASSERT_EQ(0, doc(args).code);
        for (const auto &entry : fs::directory_iterator(out)) {
            if (entry.path().extension() != ".html")
                continue;
            pages++;
            std::string page = vlktest::readFile(entry.path());
            std::string name = run.database + " " + run.mode[0] + " " + entry.path().filename().string();
            EXPECT_EQ(0u, page.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 ", 0)) << name;
            EXPECT_NE(std::string::npos, page.find("charset=utf-8")) << name;
            fs::path report = dir / "tidy.txt";
            vlktest::RunOptions t;
            t.program = tidy;
            Result r = vlktest::run({"-q", "-e", "-utf8", "-f", report.string(), entry.path().string()}, t);
            EXPECT_EQ(0, r.code) << name << "\n"
                                 << vlktest::readFile(report);
            EXPECT_EQ("", vlktest::readFile(report)) << name;
        }
    }
    EXPECT_GT(pages, 100);
    // The last run was the mixed sources: UTF-8 stays as it is, in comments too, and a
    // Latin-1 byte becomes its character reference.
    std::string all;
    for (const auto &entry : fs::directory_iterator(dir / "valid"))
        all += vlktest::readFile(entry.path());
    EXPECT_NE(std::string::npos, all.find("/* caf\xc3\xa9 */"));
    EXPECT_NE(std::string::npos, all.find("\xc3\xa9t\xc3\xa9"));
    EXPECT_NE(std::string::npos, all.find("caf&#233;"));
    fs::remove_all(dir / "valid");
}

// The links of every page in an HTML folder that lead to no file of it.
static std::vector<std::string> brokenLinks(const fs::path &html)
{
    std::vector<std::string> broken;
    for (const auto &entry : fs::directory_iterator(html)) {
        const std::string page = vlktest::readFile(entry.path());
        for (size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 6)) {
            size_t end = page.find('"', at + 6);
            std::string target = page.substr(at + 6, end - at - 6);
            target = target.substr(0, target.find('#'));
            if (!target.empty() && target.find(':') == std::string::npos && !fs::exists(html / target))
                broken.push_back(entry.path().filename().string() + " -> " + target);
        }
    }
    return broken;
}

// The annotated source pages of an HTML folder ("<id>.html").
static int sourcePages(const fs::path &html)
{
    int pages = 0;
    for (const auto &entry : fs::directory_iterator(html)) {
        const std::string stem = entry.path().stem().string();
        pages += entry.path().extension() == ".html" && !stem.empty() &&
                 stem.find_first_not_of("0123456789") == std::string::npos;
    }
    return pages;
}

// A source of the database that cannot be read when the reports are written (deleted,
// made a folder) gets no page: the run names each one with the reason on standard error,
// writes every other report and page, links nothing to the missing page and ends with 0.
// A source moved with its database is found beside it, as the browser finds it.
TEST_F(Vlkdoc, SourcesThatCannotBeReadAreNamed)
{
    fs::path work = dir / "unread";
    fs::create_directories(work / "proj/src");
    for (const char *name : {"a.c", "b.c", "c.c"})
        vlktest::writeFile(work / "proj/src" / name, std::string("int ") + name[0] + "_f(void) { return 1; }\n");
    vlktest::RunOptions o;
    o.program = vlkc;
    o.cwd = (work / "proj").string();
    ASSERT_EQ(0, vlktest::run({"-q", "-db", "x", "src/a.c", "src/b.c", "src/c.c"}, o).code);
    const std::string recorded = fs::canonical(work / "proj/src").string();

    // Moved with its database: every source is found beside it.
    fs::rename(work / "proj", work / "moved");
    o.program = vlkdoc;
    o.cwd = work.string();
    o.captureErr = true;
    Result moved = vlktest::run({"-q", "-vdb", "moved/x.vdb", "-html", "html"}, o);
    EXPECT_EQ(0, moved.code) << moved.err;
    EXPECT_EQ("", moved.err);
    EXPECT_EQ(3, sourcePages(work / "html"));
    fs::remove_all(work / "html");

    // Back where it was analysed, one source deleted and one replaced by a folder.
    fs::rename(work / "moved", work / "proj");
    fs::remove(work / "proj/src/b.c");
    fs::remove(work / "proj/src/c.c");
    fs::create_directories(work / "proj/src/c.c");
    for (const std::vector<std::string> &mode : {std::vector<std::string>{"-htmlall"}, {"-htmlalpha"}}) {
        std::vector<std::string> args = {"-q", "-vdb", "proj/x.vdb", "-html", "html", "-text", "x.txt"};
        args.insert(args.end(), mode.begin(), mode.end());
        Result r = vlktest::run(args, o);
        EXPECT_EQ(0, r.code) << r.err;
        EXPECT_EQ("Warning: cannot read source '" + recorded + "/b.c': does not exist; its page is left out\n"
                                                               "Warning: cannot read source '" +
                      recorded + "/c.c': is a directory; its page is left out\n",
                  r.err);
        EXPECT_EQ(1, sourcePages(work / "html")) << mode[0];
        EXPECT_TRUE(fs::exists(work / "html/index.html"));
        EXPECT_NE(std::string::npos, vlktest::readFile(work / "x.txt").find("c_f   (Function)"));
        const std::vector<std::string> broken = brokenLinks(work / "html");
        EXPECT_TRUE(broken.empty()) << mode[0] << ": " << broken.front();
        fs::remove_all(work / "html");
    }
}

// A source that has grown past what the programs show (256 MiB, the browser's source view
// limit) since the analysis gets no page, without being read: the run says why and links
// nothing to it. The file is sparse: it takes no disk.
TEST_F(Vlkdoc, SourcesLargerThanShownGetNoPage)
{
    fs::path work = dir / "large";
    fs::create_directories(work);
    vlktest::writeFile(work / "big.c", "int big(void) { return 1; }\n");
    vlktest::writeFile(work / "small.c", "int small(void) { return big(); }\n");
    vlktest::RunOptions o;
    o.program = vlkc;
    o.cwd = work.string();
    ASSERT_EQ(0, vlktest::run({"-q", "-db", "x", "big.c", "small.c"}, o).code);
    fs::resize_file(work / "big.c", (256u << 20) + 1);

    o.program = vlkdoc;
    o.captureErr = true;
    Result r = vlktest::run({"-q", "-vdb", "x.vdb", "-html", "html"}, o);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("Warning: source '" + fs::canonical(work).string() + "/big.c' is larger than 256 MiB; its page is left out\n",
              r.err);
    EXPECT_EQ(1, sourcePages(work / "html"));
    const std::vector<std::string> broken = brokenLinks(work / "html");
    EXPECT_TRUE(broken.empty()) << broken.front();
    // Every page together stays small: nothing of the large source was written.
    uintmax_t bytes = 0;
    for (const auto &entry : fs::directory_iterator(work / "html"))
        bytes += fs::file_size(entry.path());
    EXPECT_LT(bytes, 1u << 20);
}

// The entries of a separate Unused Objects report ("name line", one per object).
static std::vector<std::string> unusedEntries(const std::string &report)
{
    std::vector<std::string> out;
    std::istringstream in(report);
    std::string line;
    std::getline(in, line);  // the title
    std::getline(in, line);  // its rule
    while (std::getline(in, line)) {
        if (line.rfind("    ", 0) != 0)
            continue;
        std::istringstream fields(line);
        std::string name, number;
        fields >> name >> number;
        out.push_back(name + " " + number);
    }
    return out;
}

// An analysis that leaves out the references of local objects or parameters (vlkc
// -nolocalobjs, a project's AnalyzeLocalobj or AnalyzeParameter off) cannot tell which of
// them are used: the Unused Objects report then lists only what is known to be unused.
TEST_F(Vlkdoc, UnusedObjectsOnlyWhereUsesWereRecorded)
{
    const fs::path data = fs::path(VLK_SOURCE_DIR) / "tests/reports/data/unused";
    fs::path work = dir / "unused";
    fs::create_directories(work);
    const std::vector<std::string> globals = {"exported_total 6", "hidden_count 4"};
    const std::vector<std::string> all = {"exported_total 6", "hidden_count 4", "ignored 11", "local_unused 26"};
    const std::vector<std::string> locals = {"exported_total 6", "hidden_count 4", "local_unused 26"};
    const std::vector<std::string> parameters = {"exported_total 6", "hidden_count 4", "ignored 11"};
    struct Case {
        const char *what;
        std::vector<std::string> vlkc;  // direct mode, or a project's settings
        std::string project;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"every reference", {"-f", "unused.lst"}, "", all},
        {"-nolocalobjs", {"-f", "unused.lst", "-nolocalobjs"}, "", globals},
        {"no locals, no parameters", {}, "AnalyzeLocalobj:False\nAnalyzeParameter:False\n", globals},
        {"no parameter references", {}, "AnalyzeLocalobj:True\nAnalyzeParameter:False\n", locals},
        {"no local objects", {}, "AnalyzeLocalobj:False\nAnalyzeParameter:True\n", parameters},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"-q"};
        if (c.project.empty()) {
            args.insert(args.end(), {"-db", (work / "u").string()});
            args.insert(args.end(), c.vlkc.begin(), c.vlkc.end());
        } else {
            std::ofstream(work / "u.vdc") << "SourceListfile:" << (data / "unused.lst").string() << "\nDbFilename:"
                                          << (work / "u").string() << "\n"
                                          << c.project;
            args.insert(args.end(), {"-vdc", (work / "u.vdc").string()});
        }
        vlktest::RunOptions o;
        o.program = vlkc;
        o.cwd = data.string();
        Result analysed = vlktest::run(args, o);
        ASSERT_EQ(0, analysed.code) << c.what;
        Result r = doc({"-q", "-vdb", (work / "u.vdb").string(), "-prefix", (work / "r").string()});
        ASSERT_EQ(0, r.code) << c.what << "\n"
                             << r.err;
        EXPECT_EQ(c.expected, unusedEntries(vlktest::readFile(work / "r.uob"))) << c.what;
    }
}
