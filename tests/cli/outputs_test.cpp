// What the programs' outputs never replace, through vlkc and vlkdoc: a file a link planted
// by another user leads to, a folder along a dangling link, the run's own inputs, and the
// files a name that can only name a folder would reach. Each refused run is checked by the
// bytes of the files it must leave, its exit code and its message.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

namespace {

using vlktest::Outcome;
using vlktest::readFile;

Outcome runIn(const char *name, const fs::path &cwd, const std::vector<std::string> &args)
{
    vlktest::RunOptions o;
    o.program = vlktest::program(name);
    o.cwd = cwd.string();
    o.captureErr = true;
    return vlktest::run(args, o);
}

// Runs the shell script in a mount space of its own (root's, or one of a user space that
// maps this user to root), with vlkc, vlkdoc and dir as "$1", "$2" and "$3".
Outcome runInMountSpace(const std::string &script, const fs::path &dir)
{
    vlktest::RunOptions o;
    o.program = "/usr/bin/unshare";
    o.captureErr = true;
    return vlktest::run({geteuid() == 0 ? "-m" : "-Urm", "sh", "-c", script, "sh", vlktest::program("vlkc"),
                         vlktest::program("vlkdoc"), dir.string()},
                        o);
}

// A run that must be refused: the program, its words and (part of) its message.
struct Refusal {
    const char *program;
    std::vector<std::string> args;
    std::string error;
};

// Runs each in dir (quiet): each ends with exit code 1 and its message on standard error,
// and leaves every entry under dir as it was: no file written, replaced or made, no
// folder made, every link as it stood.
void expectRefused(const fs::path &dir, const std::vector<Refusal> &runs)
{
    const vlktest::FileBytes before = vlktest::entriesUnder(dir);
    for (const Refusal &c : runs) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-q");
        Outcome r = runIn(c.program, dir, args);
        EXPECT_EQ(1, r.code) << c.error;
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        EXPECT_EQ("", vlktest::filesChanged(before, vlktest::entriesUnder(dir))) << c.error;
    }
}

struct Outputs : ::testing::Test {
    vlktest::TempDir tmp{"outputs_"};
    const fs::path dir = fs::canonical(tmp.dir);
    void SetUp() override
    {
        std::ofstream(dir / "a.c") << "int a(void) { return 1; }\n";
        std::ofstream(dir / "b.c") << "int b(void) { return 2; }\n";
    }
};

// Links a program follows: its own, in its own folders. vlkc and vlkdoc alike write where
// the link leads and keep the link; a link into a folder that does not exist is refused,
// that folder never made.
TEST_F(Outputs, EveryProgramFollowsLinksAlike)
{
    fs::create_directory(dir / "real");
    fs::create_symlink("real/t.txt", dir / "t.txt");
    fs::create_symlink("real/m.csv", dir / "m.csv");
    fs::create_symlink("real/d.vdb", dir / "d.vdb");
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "d", "a.c"}).code);
    Outcome r = runIn("vlkdoc", dir, {"-q", "-vdb", "d", "-text", "t.txt", "-metric", "m.csv"});
    EXPECT_EQ(0, r.code) << r.err;
    for (const char *link : {"t.txt", "m.csv", "d.vdb"}) {
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
        EXPECT_NE("", readFile(dir / "real" / link)) << link;
    }

    fs::create_symlink(dir / "nonexistent/dir/x.vdb", dir / "x.vdb");
    fs::create_symlink(dir / "nonexistent/dir/x.txt", dir / "x.txt");
    const std::string leads = "leads to '" + dir.string() + "/nonexistent/dir/x.";
    expectRefused(dir, {
        {"vlkc", {"-db", "x", "a.c"},
         "Error: unable to replace 'x.vdb': the symbolic link 'x.vdb' " + leads +
             "vdb', whose folder does not exist\n"},
        {"vlkdoc", {"-vdb", "d", "-text", "x.txt"},
         "Error: unable to replace 'x.txt': the symbolic link 'x.txt' " + leads + "txt', whose folder does not exist\n"},
    });
}

// A link is followed from the folder it really stands in, as the system follows it: from
// w/, "L/out.txt" (L a link to ../real/sub, out.txt there a link to ../x.txt) is
// real/x.txt, and "L/g.vdb" real/x.vdb, for vlkc and vlkdoc alike. The x.txt and x.vdb
// beside L, where the name's spelling would lead, stay as they were, and so do the links.
TEST_F(Outputs, ALinkIsFollowedFromTheFolderItStandsIn)
{
    fs::create_directories(dir / "real/sub");
    fs::create_directories(dir / "w");
    fs::create_symlink("../real/sub", dir / "w/L");
    fs::create_symlink("../x.txt", dir / "real/sub/out.txt");
    fs::create_symlink("../x.vdb", dir / "real/sub/g.vdb");
    std::ofstream(dir / "w/x.txt") << "mine\n";
    std::ofstream(dir / "w/x.vdb") << "mine\n";
    Outcome c = runIn("vlkc", dir / "w", {"-q", "-db", "L/g", "../a.c"});
    EXPECT_EQ(0, c.code) << c.err;
    Outcome d = runIn("vlkdoc", dir / "w", {"-q", "-vdb", "L/g", "-text", "L/out.txt"});
    EXPECT_EQ(0, d.code) << d.err;
    EXPECT_EQ("", c.err + d.err);
    EXPECT_EQ("mine\n", readFile(dir / "w/x.txt"));
    EXPECT_EQ("mine\n", readFile(dir / "w/x.vdb"));
    EXPECT_NE(std::string::npos, readFile(dir / "real/x.txt").find("Page 1"));
    EXPECT_NE(std::string::npos, readFile(dir / "real/x.vdb").find(dir.string() + "/a.c"));
    for (const char *link : {"w/L", "real/sub/out.txt", "real/sub/g.vdb"})
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
}

// A name the system cannot follow (links that lead to each other) is refused with the
// system's own reason by every writer, and the links stay.
TEST_F(Outputs, ALoopOfLinksIsRefusedWithTheSystemsReason)
{
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "good", "a.c"}).code);
    for (const std::string ending : {"", ".vdb", ".vdc"}) {
        fs::create_symlink("loop2" + ending, dir / ("loop1" + ending));
        fs::create_symlink("loop1" + ending, dir / ("loop2" + ending));
    }
    // The names in the folder, read without following any (a loop cannot be followed).
    auto names = [&] {
        std::set<std::string> out;
        for (const auto &e : fs::directory_iterator(dir))
            out.insert(e.path().filename().string());
        return out;
    };
    const std::set<std::string> before = names();
    const std::string loop = "Too many levels of symbolic links\n";
    const Refusal runs[] = {
        {"vlkdoc", {"-vdb", "good", "-text", "loop1"}, "Error: unable to replace 'loop1': " + loop},
        {"vlkdoc", {"-vdb", "good", "-metric", "loop1"}, "Error: unable to replace 'loop1': " + loop},
        {"vlkc", {"-db", "loop1", "a.c"}, "Error: unable to replace 'loop1.vdb': " + loop},
        {"vlkc", {"-vdc", "loop1.vdc", "-vdb", "p"}, "Error: unable to open vdc file 'loop1.vdc': " + loop},
    };
    for (const Refusal &c : runs) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-q");
        Outcome r = runIn(c.program, dir, args);
        EXPECT_EQ(1, r.code) << c.error;
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        EXPECT_EQ(before, names()) << c.error;
        for (const std::string ending : {"", ".vdb", ".vdc"}) {
            EXPECT_EQ("loop2" + ending, fs::read_symlink(dir / ("loop1" + ending)).string()) << c.error;
            EXPECT_EQ("loop1" + ending, fs::read_symlink(dir / ("loop2" + ending)).string()) << c.error;
        }
    }
}

// In a folder that is sticky and writable by all, another user's link is never followed:
// not to a file of root's (which would be replaced by a database, a report or a project),
// not along a dangling link (whose folders would be made). The run is refused naming the
// link, before anything is written. Links of another owner are made by root (lchown).
TEST_F(Outputs, ALinkPlantedInASharedFolderLeadsNoWrite)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a link of another owner needs root";
    fs::create_directories(dir / "etc");
    fs::create_directories(dir / "sticky");
    chmod((dir / "sticky").c_str(), 01777);
    std::ofstream(dir / "etc/somefile") << "root's own file\n";
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "good", "a.c"}).code);
    const uid_t other = 54321;
    auto plant = [&](const fs::path &text, const std::string &at) {
        fs::create_symlink(text, dir / at);
        ASSERT_EQ(0, lchown((dir / at).c_str(), other, other)) << at;
    };
    plant(dir / "etc/somefile", "sticky/proj.vdb");
    plant(dir / "nonexistent/dir/x.vdb", "sticky/x.vdb");
    plant(dir / "etc/somefile", "sticky/t.txt");
    plant(dir / "etc", "sticky/h");
    plant(dir / "etc/new.vdc", "sticky/new.vdc");
    const std::string because = "' is not followed: it stands in a sticky folder that others may write and "
                                "belongs to neither this user nor the folder's owner\n";
    const std::string s = dir.string() + "/sticky/";
    expectRefused(dir, {
        {"vlkc", {"-db", "sticky/proj", "a.c"},
         "Error: unable to replace 'sticky/proj.vdb': the symbolic link 'sticky/proj.vdb" + because},
        {"vlkc", {"-db", "sticky/x", "a.c"}, "Error: unable to replace 'sticky/x.vdb': the symbolic link 'sticky/x.vdb" + because},
        {"vlkc", {"-vdc", "sticky/new.vdc", "-vdb", "p"},
         "Error: unable to replace 'sticky/new.vdc': the symbolic link 'sticky/new.vdc" + because},
        {"vlkdoc", {"-vdb", "good", "-text", "sticky/t.txt"},
         "Error: unable to replace 'sticky/t.txt': the symbolic link 'sticky/t.txt" + because},
        {"vlkdoc", {"-vdb", "good", "-html", "sticky/h"},
         "Error: unable to replace 'sticky/h': the symbolic link 'sticky/h" + because},
    });
    // The same link of the user running, or of the folder's owner, is followed.
    ASSERT_EQ(0, lchown((dir / "sticky/t.txt").c_str(), 0, 0));
    Outcome own = runIn("vlkdoc", dir, {"-q", "-vdb", "good", "-text", "sticky/t.txt"});
    EXPECT_EQ(0, own.code) << own.err;
    EXPECT_NE("root's own file\n", readFile(dir / "etc/somefile"));
    EXPECT_TRUE(fs::is_symlink(dir / "sticky/t.txt"));
}

// A link reached through another link is judged by the same rule as one the name spells:
// the user's own link D/L leads to S/evil, another user's link in a shared sticky folder,
// which is followed by no run, whichever way it is reached; nothing is written where it
// leads. The same outputs spelt through S/evil are refused as well.
TEST_F(Outputs, ALinkReachedThroughAnotherLinkIsJudgedToo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a link of another owner needs root";
    fs::create_directories(dir / "D");
    fs::create_directories(dir / "S");
    fs::create_directories(dir / "victim");
    chmod((dir / "S").c_str(), 01777);
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "good", "a.c"}).code);
    fs::create_directory_symlink(dir / "victim", dir / "S/evil");
    ASSERT_EQ(0, lchown((dir / "S/evil").c_str(), 54321, 54321));
    fs::create_directory_symlink("../S/evil", dir / "D/L");
    const std::string because = "' is not followed: it stands in a sticky folder that others may write and "
                                "belongs to neither this user nor the folder's owner";
    expectRefused(dir, {
        {"vlkdoc", {"-vdb", "good", "-text", "D/L/out.txt"}, "S/evil" + because},
        {"vlkdoc", {"-vdb", "good", "-text", "S/evil/out.txt"}, "S/evil" + because},
        {"vlkc", {"-db", "D/L/g", "a.c"}, "S/evil" + because},
    });
}

// vlkc never writes its database over a file it reads: the project file, the list file
// or a source (also through a link). Each run is refused before that file is read, naming
// both, as vlkdoc refuses an output that is its database or project file.
TEST_F(Outputs, TheDatabaseIsNoneOfTheRunsInputs)
{
    const std::string d = dir.string() + "/";
    std::ofstream(dir / "x.vdb") << "DbFilename:x\nSources:a.c\n";
    std::ofstream(dir / "l.vdb") << "a.c\n";
    fs::copy_file(dir / "a.c", dir / "a.vdb");
    fs::create_symlink("a.c", dir / "out.vdb");
    std::ofstream(dir / "s.vdc") << "DbFilename:s\nSources:s.vdb\nSources:b.c\n";
    fs::copy_file(dir / "a.c", dir / "s.vdb");
    std::ofstream(dir / "lst.vdc") << "DbFilename:lst\nSourceListfile:lst.vdb\n";
    std::ofstream(dir / "lst.vdb") << "a.c\n";
    const std::string being = "' being read\n";
    expectRefused(dir, {
        {"vlkc", {"-vdc", "x.vdb"}, "Error: the database '" + d + "x.vdb' is the project file '" + d + "x.vdb" + being},
        {"vlkc", {"-vdc", "y.vdb", "-vdb", "y"}, "Error: the database 'y.vdb' is the project file 'y.vdb" + being},
        {"vlkc", {"-vdc", "s.vdc"}, "Error: the database '" + d + "s.vdb' is the source '" + d + "s.vdb" + being},
        {"vlkc", {"-vdc", "lst.vdc"}, "Error: the database '" + d + "lst.vdb' is the list file '" + d + "lst.vdb" + being},
        {"vlkc", {"-db", "l", "-f", "l.vdb"}, "Error: the database 'l.vdb' is the list file 'l.vdb" + being},
        {"vlkc", {"-db", "a", "a.vdb", "b.c"}, "Error: the database 'a.vdb' is the source '" + d + "a.vdb" + being},
        {"vlkc", {"-db", "out", "a.c", "b.c"}, "Error: the database 'out.vdb' is the source '" + d + "a.c" + being},
    });
}

// Nor over a header the run read: each file the analysis read is compared with what stands
// at the database's place when it is put there, so a database that leads to a header (a
// link, in direct and project runs alike, a header included from another header or found on
// the include path, a header the run reached through a link of its own) is refused naming
// that header as the run named it, which stays as it was.
TEST_F(Outputs, TheDatabaseIsNoneOfTheHeadersTheRunRead)
{
    fs::create_directory(dir / "inc");
    fs::create_directory(dir / "real");
    std::ofstream(dir / "foo.h") << "#include \"deep.h\"\nint foo(void);\n";
    std::ofstream(dir / "inc/deep.h") << "int deep(void);\n";
    std::ofstream(dir / "c.c") << "#include \"foo.h\"\nint c(void) { return foo(); }\n";
    std::ofstream(dir / "real/r.h") << "int r(void);\n";
    std::ofstream(dir / "r.c") << "#include \"via.h\"\nint rc(void) { return r(); }\n";
    fs::create_symlink("real/r.h", dir / "via.h");
    fs::create_symlink("foo.h", dir / "out.vdb");
    fs::create_symlink("inc/deep.h", dir / "deep.vdb");
    fs::create_symlink("real/r.h", dir / "r.vdb");
    std::ofstream(dir / "p.vdc") << "DbFilename:deep\nSources:c.c\nIncludes:inc\n";
    const std::string read = "' read by the analysis\n";
    expectRefused(dir, {
        {"vlkc", {"-db", "out", "c.c"}, "Error: the database 'out.vdb' is the header '" + dir.string() + "/foo.h" + read},
        {"vlkc", {"-db", "deep", "-i", "inc", "c.c"},
         "Error: the database 'deep.vdb' is the header '" + dir.string() + "/inc/deep.h" + read},
        {"vlkc", {"-vdc", "p.vdc"}, "Error: the database '" + dir.string() + "/deep.vdb' is the header '" +
                                        dir.string() + "/inc/deep.h" + read},
        {"vlkc", {"-db", "r", "r.c"}, "Error: the database 'r.vdb' is the header '" + dir.string() + "/via.h" + read},
    });
}

// Two outputs are one file, or one inside the other's folder, by what stands on disk: a
// name's ".." is taken from the folder the system reaches, through a link as well, whether
// or not the files exist yet. Refused as the plain spelling is; names that only look alike
// once ".." is cut from their spelling are two files, both written.
TEST_F(Outputs, OutputsAreComparedWhereTheyStandOnDisk)
{
    fs::create_directories(dir / "real/sub");
    fs::create_symlink("real/sub", dir / "L");
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "d", "a.c"}).code);
    expectRefused(dir, {
        {"vlkdoc", {"-vdb", "d.vdb", "-text", "L/../r.txt", "-metric", "real/r.txt"},
         "Error: the Metric file 'real/r.txt' is the same file as the Text file 'L/../r.txt'\n"},
        {"vlkdoc", {"-vdb", "d.vdb", "-html", "real/h", "-text", "L/../h/index.html"},
         "Error: the Text file 'L/../h/index.html' is inside the Html directory 'real/h'\n"},
        {"vlkdoc", {"-vdb", "d.vdb", "-html", "L/../h", "-metric", "real/h/m.csv"},
         "Error: the Metric file 'real/h/m.csv' is inside the Html directory 'L/../h'\n"},
        {"vlkdoc", {"-vdb", "d.vdb", "-metric", "L/../d.vdb/m.csv", "-text", "real/d.vdb"},
         "Error: the Metric file 'L/../d.vdb/m.csv' is inside the Text file 'real/d.vdb'\n"},
    });
    Outcome apart = runIn("vlkdoc", dir, {"-q", "-vdb", "d.vdb", "-text", "L/../r.txt", "-metric", "r.txt"});
    EXPECT_EQ(0, apart.code) << apart.err;
    EXPECT_NE(std::string::npos, readFile(dir / "real/r.txt").find("Page 1"));
    EXPECT_TRUE(fs::is_regular_file(dir / "r.txt"));
    EXPECT_EQ(std::string::npos, readFile(dir / "r.txt").find("Page 1"));
}

// A folder bind-mounted under a second name is one folder: outputs spelt through the two
// names are compared by the folder each goes into as it stands on disk, and refused as the
// plain spelling is, whether the files and folders exist yet or not. Nothing is written
// into the folder. Root, or a user namespace, makes the mount in a mount namespace.
TEST_F(Outputs, OutputsThroughABindMountAreComparedAsOneFolder)
{
    fs::create_directories(dir / "real/h");
    fs::create_directories(dir / "real/b");
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "d", "a.c"}).code);
    const std::string script =
        "cd \"$3\" && mount --bind real/h real/b || exit 99\n"
        "for args in '-html real/h -text real/b/index.html' '-html real/h -text real/h/index.html' \\\n"
        "    '-html real/b/new -metric real/h/new/m.csv' '-text real/b/t.txt -metric real/h/t.txt'; do\n"
        "  \"$2\" -q -vdb d.vdb $args 2>said; ended=$?\n"
        "  grep -v -e '^vlkdoc v' -e '^$' said; echo \"exit $ended\"\n"
        "done\n"
        "ls -A real/h\n";
    Outcome r = runInMountSpace(script, dir);
    if (r.code == 99 || r.code == 1 || r.code == 127)
        GTEST_SKIP() << "no mount namespace where a folder can be bind-mounted: " << r.err;
    ASSERT_EQ(0, r.code) << r.out << r.err;
    EXPECT_EQ("Error: the Text file 'real/b/index.html' is inside the Html directory 'real/h'\nexit 1\n"
              "Error: the Text file 'real/h/index.html' is inside the Html directory 'real/h'\nexit 1\n"
              "Error: the Metric file 'real/h/new/m.csv' is inside the Html directory 'real/b/new'\nexit 1\n"
              "Error: the Metric file 'real/h/t.txt' is the same file as the Text file 'real/b/t.txt'\nexit 1\n",
              r.out);
    EXPECT_TRUE(fs::is_empty(dir / "real/h"));
    EXPECT_TRUE(fs::is_empty(dir / "real/b"));
}

// Every page of vlkdoc's HTML folder is checked as the text output is: a page whose name
// is taken by a source of the database or by the project file fails the run, naming both;
// that file and every other stay as they were.
TEST_F(Outputs, NoHtmlPageReplacesAnInput)
{
    fs::create_directory(dir / "src");
    std::ofstream(dir / "src/index.html") << "int page(void) { return 3; }\n";
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "d", "src/index.html", "a.c"}).code);
    std::ofstream(dir / "title.html") << "DbFilename:d\n";
    expectRefused(dir, {
        {"vlkdoc", {"-vdb", "d", "-html", "src"},
         "Error: the Html page 'src/index.html' is the source '" + dir.string() + "/src/index.html' of the database 'd.vdb'\n"},
        {"vlkdoc", {"-vdc", "title.html", "-html", "."}, "Error: the Html page 'title.html' is the project file being read\n"},
    });
}

// Every file the database records as one of the project is refused as an output, a header
// an analysed source included as a source is: a report or metrics over it would destroy
// it. An include that was never found names no file of the project: a file of its name
// made since is written.
TEST_F(Outputs, NoOutputReplacesAHeaderOfTheDatabase)
{
    std::ofstream(dir / "foo.h") << "int foo(void);\n";
    std::ofstream(dir / "c.c") << "#include \"foo.h\"\n#include \"later.h\"\nint c(void) { return foo(); }\n";
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "h", "c.c"}).code);
    const std::string source = "' is the source '" + dir.string() + "/foo.h' of the database '";
    expectRefused(dir, {
        {"vlkdoc", {"-vdb", "h", "-text", "foo.h"}, "Error: the Text file 'foo.h" + source + "h.vdb'\n"},
        {"vlkdoc", {"-vdb", "h", "-metric", "foo.h"}, "Error: the Metric file 'foo.h" + source + "h.vdb'\n"},
    });
    std::ofstream(dir / "later.h") << "made after the analysis\n";
    Outcome r = runIn("vlkdoc", dir, {"-q", "-vdb", "h", "-text", "later.h"});
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_NE(std::string::npos, readFile(dir / "later.h").find("Page 1"));
}

// A file is known by its device and number together: an output on one file system is not
// a source of the database on another that has the same number. Two fresh in-memory file
// systems number their files alike, so the first file made in each has one number; they
// live in a mount namespace of the run's own (unshare: as root, or as a user where the
// system lets users make namespaces), and the test is skipped where none can be made.
TEST_F(Outputs, AFileOfAnotherFileSystemWithTheSameNumberIsAnotherFile)
{
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    const std::string script =
        "cd \"$3\" && mount -t tmpfs tmpfs a && mount -t tmpfs tmpfs b || exit 99\n"
        "echo 'int a(void) { return 1; }' >a/src.c && echo 'old text' >b/out.txt || exit 98\n"
        "stat -c '%d %i' a/src.c b/out.txt\n"
        "\"$1\" -q -db d a/src.c || exit 97\n"
        "\"$2\" -q -vdb d -text b/out.txt\n"
        "echo \"exit $?\"\n"
        "head -c 100 b/out.txt\n";
    Outcome r = runInMountSpace(script, dir);
    if (r.code == 99 || r.code == 1 || r.code == 127)
        GTEST_SKIP() << "no mount namespace with file systems of its own: " << r.err;
    ASSERT_EQ(0, r.code) << r.out << r.err;
    std::istringstream out(r.out);
    std::string source, output, ended;
    std::getline(out, source);
    std::getline(out, output);
    std::getline(out, ended);
    const std::string written((std::istreambuf_iterator<char>(out)), {});
    // The same number on two devices.
    ASSERT_NE(source.substr(0, source.find(' ')), output.substr(0, output.find(' '))) << r.out;
    ASSERT_EQ(source.substr(source.find(' ')), output.substr(output.find(' '))) << r.out;
    EXPECT_EQ("exit 0", ended) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_NE(std::string::npos, written.find("Page 1")) << written;
}

// The same for the files a run reads: an output on one file system is neither the project
// file nor the list file of a run on another that has the same number. The files are made
// in the same order on two fresh in-memory file systems, so each pair shares a number.
TEST_F(Outputs, AnInputOfAnotherFileSystemWithTheSameNumberIsAnotherFile)
{
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    const std::string script =
        "cd \"$3\" && mount -t tmpfs tmpfs a && mount -t tmpfs tmpfs b || exit 99\n"
        "echo 'int a(void) { return 1; }' >a/src.c && echo 'old' >b/d.vdb || exit 98\n"
        "printf 'DbFilename:../b/d\\nText:True\\nTextFilename:../b/t.txt\\n' >a/p.vdc && echo old >b/t.txt\n"
        "echo a/src.c >a/l.lst && echo old >b/l.vdb\n"
        "stat -c '%d %i' a/p.vdc b/t.txt a/l.lst b/l.vdb\n"
        "\"$1\" -q -db b/d a/src.c; echo \"exit $?\"\n"
        "\"$2\" -q -vdc a/p.vdc; echo \"exit $?\"\n"
        "\"$1\" -q -db b/l -f a/l.lst; echo \"exit $?\"\n"
        "grep -q 'Page 1' b/t.txt && echo report\n"
        "test \"$(cat b/l.vdb)\" != old && echo database\n"
        "exit 0\n";
    Outcome r = runInMountSpace(script, dir);
    if (r.code == 99 || r.code == 1 || r.code == 127)
        GTEST_SKIP() << "no mount namespace with file systems of its own: " << r.err;
    ASSERT_EQ(0, r.code) << r.out << r.err;
    std::istringstream out(r.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    ASSERT_EQ(9u, lines.size()) << r.out << r.err;
    // Each input and output pair: the same number on two devices.
    for (size_t pair = 0; pair < 4; pair += 2) {
        const std::string &in = lines[pair], &put = lines[pair + 1];
        ASSERT_NE(in.substr(0, in.find(' ')), put.substr(0, put.find(' '))) << r.out;
        ASSERT_EQ(in.substr(in.find(' ')), put.substr(put.find(' '))) << r.out;
    }
    EXPECT_EQ((std::vector<std::string>{"exit 0", "exit 0", "exit 0", "report", "database"}),
              std::vector<std::string>(lines.begin() + 4, lines.end()))
        << r.err;
    EXPECT_EQ("", r.err);
}

// A name whose last component is "." names a folder, never a file, on the command line
// and in a project alike: a database, a text file or a prefix of separate text files (an
// empty one too, or one ending in '/', which would write hidden files ".dic" into the
// folder). Each is refused before anything is written or made.
TEST_F(Outputs, NamesEndingInADotNameAFolder)
{
    ASSERT_EQ(0, runIn("vlkc", dir, {"-q", "-db", "good", "a.c"}).code);
    std::ofstream(dir / "textdot.vdc") << "DbFilename:good\nText:True\nTextFilename:x/.\n";
    std::ofstream(dir / "dbdot.vdc") << "DbFilename:sub/.\nSources:a.c\n";
    std::ofstream(dir / "sepempty.vdc") << "DbFilename:good\nSep:True\nSepPrefix:\n";
    std::ofstream(dir / "sepdot.vdc") << "DbFilename:good\nSep:True\nSepPrefix:out/.\n";
    const std::string prefix = "Error: the Text prefix '";
    const std::string notStart = "' names a folder, not the start of file names\n";
    expectRefused(dir, {
        {"vlkdoc", {"-vdb", "good", "-text", "x/."}, "Error: the Text file 'x/.' names a folder, not a file\n"},
        {"vlkdoc", {"-vdc", "textdot.vdc"}, "Error: the Text file 'x/.' names a folder, not a file\n"},
        {"vlkc", {"-db", "w/.", "a.c"}, "Error: the database name 'w/.' names a folder, not a file\n"},
        {"vlkc", {"-vdc", "dbdot.vdc"}, "Error: the database name 'sub/.' names a folder, not a file\n"},
        {"vlkc", {"-vdc", "new.vdc", "-vdb", "sub/."}, "Error: the database name 'sub/.' names a folder, not a file\n"},
        {"vlkdoc", {"-vdc", "sepempty.vdc"}, "Error: the Text prefix is empty\n"},
        {"vlkdoc", {"-vdc", "sepdot.vdc"}, prefix + "out/." + notStart},
        {"vlkdoc", {"-vdb", "good", "-prefix", "p/"}, prefix + "p/" + notStart},
        {"vlkdoc", {"-vdb", "good", "-prefix", "p/."}, prefix + "p/." + notStart},
    });
}

}  // namespace
