// Runs beside runs, through vlkc and vlkdoc: two runs writing into one folder (also from
// different process number spaces, as containers sharing a folder), two runs writing the
// same outputs at once, output names as long as the file system takes, and the folders a
// failed or interrupted run made. One run is held inside its commit (a test build's hook)
// while the other runs, and every output's bytes, each exit status and message are
// compared.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

namespace {

// The hidden files of a folder whose names end so.
std::vector<std::string> hidden(const fs::path &dir, const std::string &ending)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &entry : fs::recursive_directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.' && name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(fs::relative(entry.path(), dir).string());
    }
    return found;
}

#ifdef VLK_TEST_HOOKS
// What runs a program held inside its commit (a test build's hook) while another runs.

// A program started in the background; finish() waits for it.
struct Started {
    pid_t pid = -1;
    fs::path out, err;
};

// How a started program runs: as another user (0: as the test's), with a umask (-1: the
// test's).
struct As {
    uid_t user = 0;
    int mask = -1;
};

Started start(const std::vector<std::string> &argv, const fs::path &cwd,
              const std::map<std::string, std::string> &env = {}, As as = {})
{
    static int serial = 0;
    Started s;
    s.out = cwd / (".run" + std::to_string(++serial) + ".out");
    s.err = cwd / (".run" + std::to_string(serial) + ".err");
    s.pid = fork();
    if (s.pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int o = open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        // The signal a test sends it (Ctrl-C's) at its default, whatever this test was
        // started ignoring (nohup, a shell's background job).
        signal(SIGINT, SIG_DFL);
        for (const auto &[name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        if (as.mask >= 0)
            umask(static_cast<mode_t>(as.mask));
        if (as.user != 0 && (setgroups(0, nullptr) != 0 || setgid(as.user) != 0 || setuid(as.user) != 0))
            _exit(125);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return s;
}

vlktest::Outcome finish(const Started &s)
{
    int status = 0;
    vlktest::Outcome r{-1, "", ""};
    if (waitpid(s.pid, &status, 0) != s.pid)
        return r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = vlktest::readFile(s.out);
    r.err = vlktest::readFile(s.err);
    fs::remove(s.out);
    fs::remove(s.err);
    return r;
}

// Waits (two minutes at most) until the file exists: a held run says so this way.
bool waitFor(const fs::path &file)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(file);
}

// Waits (two minutes at most) until the program has ended or the file exists: true when
// it ended, its outcome then in *r.
bool endsBefore(const Started &s, const fs::path &file, vlktest::Outcome *r)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(s.pid, &status, WNOHANG) == s.pid) {
            r->code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            r->out = vlktest::readFile(s.out);
            r->err = vlktest::readFile(s.err);
            fs::remove(s.out);
            fs::remove(s.err);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

const std::string unshareProgram = fs::exists("/usr/bin/unshare") ? "/usr/bin/unshare" : "/bin/unshare";

// Whether a program can run as process 1 of a process number space of its own here.
bool haveProcessSpaces()
{
    vlktest::RunOptions o;
    o.program = unshareProgram;
    o.captureErr = true;
    return fs::exists(unshareProgram) && vlktest::run({"--pid", "--fork", "/bin/true"}, o).code == 0;
}
#endif

class Runs : public ::testing::Test {
protected:
    vlktest::TempDir scratch{"vlk_runs_"};
    fs::path dir = scratch.dir;
    // The databases of a.c and b.c, and what solo runs of vlkdoc write from them (the text
    // report and the metrics), by the names "a.vdb", "a.txt", "a.csv" and those of b.
    std::map<std::string, std::string> solo;

    void SetUp() override
    {
        scratch.write("a.c", "int a1(void) { return 1; }\nint a2(void) { return a1() + 2; }\n");
        scratch.write("b.c", "int b1;\nint b2(void) { return b1; }\nint b3(void) { return b2(); }\n");
        for (const std::string which : {"a", "b"}) {
            ASSERT_EQ(0, vlktest::runVlkc({"-q", "-db", which, which + ".c"}, dir.string()).code);
            ASSERT_EQ(0, vlktest::runVlkdoc({"-vdb", which + ".vdb", "-q", "-text", "solo/t", "-metric", "solo/m"},
                                            dir.string())
                             .code);
            solo[which + ".vdb"] = vlktest::readFile(dir / (which + ".vdb"));
            solo[which + ".txt"] = vlktest::readFile(dir / "solo/t");
            solo[which + ".csv"] = vlktest::readFile(dir / "solo/m");
            ASSERT_NE("", solo[which + ".txt"]);
        }
        fs::remove_all(dir / "solo");
        ASSERT_NE(solo["a.txt"], solo["b.txt"]);
        ASSERT_NE(solo["a.csv"], solo["b.csv"]);
    }

    vlktest::Outcome runIn(const char *program, const std::vector<std::string> &args, long fileLimit = 0) const
    {
        vlktest::RunOptions o;
        o.program = vlktest::program(program);
        o.cwd = dir.string();
        o.captureErr = true;
        o.fileLimit = fileLimit;
        return vlktest::run(args, o);
    }
};

}  // namespace

// Two runs into one folder that are both process 1 (each in a process number space of its
// own, as in two containers sharing the folder): the second runs while the first is held
// in its commit, with its temporary made. The second must leave the first's temporary
// alone, and each run's output is its own.
TEST_F(Runs, RunsOfOneProcessNumberKeepEachOthersTemporaries)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held inside its commit";
#else
    if (!haveProcessSpaces())
        GTEST_SKIP() << "no process number spaces here (unshare --pid needs root)";
    struct Case {
        const char *program;
        std::vector<std::string> first, second;
        std::map<std::string, std::string> written;  // output -> the solo run's file
    };
    const Case cases[] = {
        {"vlkdoc",
         {"-vdb", "a.vdb", "-q", "-text", "o/t.txt"},
         {"-vdb", "b.vdb", "-q", "-metric", "o/m.csv"},
         {{"o/t.txt", "a.txt"}, {"o/m.csv", "b.csv"}}},
        {"vlkdoc",
         {"-vdb", "a.vdb", "-q", "-text", "o/t.txt"},
         {"-vdb", "b.vdb", "-q", "-text", "o/u.txt"},
         {{"o/t.txt", "a.txt"}, {"o/u.txt", "b.txt"}}},
        {"vlkc", {"-q", "-db", "o/g", "a.c"}, {"-q", "-db", "o/h", "b.c"}, {{"o/g.vdb", "a.vdb"}, {"o/h.vdb", "b.vdb"}}},
    };
    for (const Case &c : cases) {
        fs::remove_all(dir / "o");
        fs::create_directory(dir / "o");
        const fs::path hold = dir / "hold";
        vlktest::writeFile(hold, "");
        std::vector<std::string> first = {unshareProgram, "--pid", "--fork", vlktest::program(c.program)};
        first.insert(first.end(), c.first.begin(), c.first.end());
        Started held = start(first, dir, {{"VLK_TEST_COMMIT_HOLD", "0:" + hold.string()}});
        ASSERT_TRUE(waitFor(hold.string() + ".held")) << c.program;
        std::vector<std::string> second = {"--pid", "--fork", vlktest::program(c.program)};
        second.insert(second.end(), c.second.begin(), c.second.end());
        vlktest::RunOptions o;
        o.program = unshareProgram;
        o.cwd = dir.string();
        o.captureErr = true;
        vlktest::Outcome other = vlktest::run(second, o);
        fs::remove(hold);
        fs::remove(hold.string() + ".held");
        vlktest::Outcome r = finish(held);
        EXPECT_EQ(0, other.code) << c.program << ": " << other.err;
        EXPECT_EQ(0, r.code) << c.program << ": " << r.err;
        EXPECT_EQ("", r.err) << c.program;
        for (const auto &[output, from] : c.written)
            EXPECT_TRUE(vlktest::readFile(dir / output) == solo[from]) << c.program << ": " << output;
        EXPECT_TRUE(hidden(dir / "o", ".tmp").empty()) << c.program;
        EXPECT_TRUE(hidden(dir / "o", ".vdb").empty()) << c.program;
    }
#endif
}

// Two runs writing the same outputs at once: the second starts while the first is held in
// its commit (before its first rename, or after it), and gives way with a message that
// names the first output it found written by the other, before it analyses anything (a
// project's run as a direct one) and writing nothing more; the first puts all of its
// outputs in place, none mixed with the second's.
TEST_F(Runs, RunsWritingTheSameOutputsAreNeverMixed)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held inside its commit";
#else
    struct Case {
        const char *program;
        int heldAfter;  // the renames the first run has done when held
        std::vector<std::string> first, second;
        std::string refusal;                         // the second run's standard error
        std::map<std::string, std::string> written;  // output -> the solo run's file
    };
    const Case cases[] = {
        {"vlkdoc", 0,
         {"-vdb", "a.vdb", "-q", "-text", "t.txt", "-metric", "m.csv"},
         {"-vdb", "b.vdb", "-q", "-text", "t.txt", "-metric", "m.csv"},
         "Error: unable to create 't.txt': another run writes it\n",
         {{"t.txt", "a.txt"}, {"m.csv", "a.csv"}}},
        {"vlkdoc", 1,
         {"-vdb", "a.vdb", "-q", "-text", "t.txt", "-metric", "m.csv"},
         {"-vdb", "b.vdb", "-q", "-text", "t.txt", "-metric", "m.csv"},
         "Error: unable to create 'm.csv': another run writes it\n",
         {{"t.txt", "a.txt"}, {"m.csv", "a.csv"}}},
        {"vlkc", 0, {"-q", "-db", "g", "a.c"}, {"-q", "-db", "g", "b.c"},
         "Error: unable to create 'g.vdb': another run writes it\n", {{"g.vdb", "a.vdb"}}},
        {"vlkc", 0, {"-q", "-db", "out/ex", "a.c"}, {"-vdc", "p.vdc"},
         "Error: unable to create 'out/ex.vdb': another run writes it\n", {{"out/ex.vdb", "a.vdb"}}},
    };
    // The project of the last case: b.c into out/ex.vdb.
    scratch.write("b.lst", "b.c\n");
    ASSERT_EQ(0, runIn("vlkc", {"-q", "-vdc", "p.vdc", "-vdb", "out/ex.vdb", "-f", "b.lst"}).code);
    for (const Case &c : cases) {
        for (const char *f : {"t.txt", "m.csv", "g.vdb"})
            fs::remove(dir / f);
        const fs::path hold = dir / "hold";
        vlktest::writeFile(hold, "");
        std::vector<std::string> first = {vlktest::program(c.program)};
        first.insert(first.end(), c.first.begin(), c.first.end());
        Started held =
            start(first, dir, {{"VLK_TEST_COMMIT_HOLD", std::to_string(c.heldAfter) + ":" + hold.string()}});
        ASSERT_TRUE(waitFor(hold.string() + ".held")) << c.program << " " << c.heldAfter;
        vlktest::Outcome other = runIn(c.program, c.second);
        fs::remove(hold);
        fs::remove(hold.string() + ".held");
        vlktest::Outcome r = finish(held);
        EXPECT_EQ(1, other.code) << c.program << " " << c.heldAfter << ": " << other.err;
        EXPECT_EQ(c.refusal, other.err) << c.program << " " << c.heldAfter;
        EXPECT_EQ("", other.out) << c.program << " " << c.heldAfter << ": what it did before it gave way";
        EXPECT_EQ(0, r.code) << c.program << " " << c.heldAfter << ": " << r.err;
        for (const auto &[output, from] : c.written)
            EXPECT_TRUE(vlktest::readFile(dir / output) == solo[from]) << c.program << " " << c.heldAfter << ": " << output;
        EXPECT_TRUE(hidden(dir, ".tmp").empty()) << c.program;
        EXPECT_TRUE(hidden(dir, ".lock").empty()) << c.program;
    }
#endif
}

// Output names as long as the file system takes (255 bytes on most): the temporary beside
// each takes a shorter name, and the output is written.
TEST_F(Runs, OutputNamesAsLongAsTheFileSystemTakes)
{
    struct Case {
        const char *program;
        std::vector<std::string> args;
        std::string output, from;
    };
    const std::string y244(244, 'y'), y255(255, 'y'), m250 = std::string(246, 'm') + ".csv", g251(251, 'g');
    const Case cases[] = {
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", y244}, y244, "a.txt"},
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", y255}, y255, "a.txt"},
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", "sub/" + y255}, "sub/" + y255, "a.txt"},
        {"vlkdoc", {"-vdb", "b.vdb", "-q", "-metric", m250}, m250, "b.csv"},
        {"vlkc", {"-q", "-db", g251, "a.c"}, g251 + ".vdb", "a.vdb"},
    };
    for (const Case &c : cases) {
        vlktest::Outcome r = runIn(c.program, c.args);
        EXPECT_EQ(0, r.code) << c.program << " " << c.output.size() << ": " << r.err;
        EXPECT_EQ("", r.err) << c.program << " " << c.output.size();
        EXPECT_TRUE(vlktest::readFile(dir / c.output) == solo[c.from]) << c.program << " " << c.output.size();
        fs::remove(dir / c.output);
    }
    EXPECT_TRUE(hidden(dir, ".tmp").empty());
    EXPECT_TRUE(hidden(dir, ".tmp.vdb").empty());
}

// A run that fails, or is ended by Ctrl-C, removes the folders it made for its outputs,
// and only those: the folders that were there before stay.
TEST_F(Runs, AFailedOrInterruptedRunRemovesTheFoldersItMade)
{
    // Folders that can be made, each within the system's limit on a path, for a file whose
    // temporary would pass it.
    std::string deep;
    for (int i = 0; i < 2040; i++)
        deep += "d/";
    const std::vector<std::string> report = {"-vdb", "a.vdb", "-q"};
    auto with = [](std::vector<std::string> first, const std::vector<std::string> &more) {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    };
    struct Case {
        const char *how;
        const char *program;
        std::vector<std::string> args;
        long fileLimit;
        int signal;         // sent while the run is held in its commit; 0 for none
        std::string error;  // standard error, or "" when any
    };
    const Case cases[] = {
        {"an output that cannot be made", "vlkdoc", with(report, {"-text", "newdir/t.txt", "-metric", "/proc/x.csv"}),
         0, 0, ""},
        {"an HTML folder on a full disk", "vlkdoc", with(report, {"-html", "newh/a/b", "-text", "old/new/t.txt"}), 300,
         0, ""},
        {"a folder path past the system's limit", "vlkdoc", with(report, {"-metric", deep + "m.csv"}), 0, 0,
         "Error: unable to create '" + deep + "m.csv': File name too long\n"},
        {"Ctrl-C", "vlkdoc", with(report, {"-html", "newh/a/b", "-text", "newdir/t.txt", "-metric", "old/new/m.csv"}),
         0, SIGINT, ""},
        {"a database on a full disk", "vlkc", {"-q", "-db", "old/new/g", "a.c"}, 300, 0, ""},
        {"Ctrl-C during an analysis", "vlkc", {"-q", "-db", "newdir/deeper/g", "a.c"}, 0, SIGINT, ""},
    };
    for (const Case &c : cases) {
        for (const char *made : {"newdir", "newh", "d", "old/new"})
            fs::remove_all(dir / made);
        fs::create_directory(dir / "old");
        vlktest::writeFile(dir / "old" / "keep", "kept");
        std::vector<std::string> args = c.args;
        vlktest::Outcome r;
        if (c.signal) {
#ifndef VLK_TEST_HOOKS
            continue;
#else
            const fs::path hold = dir / "hold";
            vlktest::writeFile(hold, "");
            args.insert(args.begin(), vlktest::program(c.program));
            Started held = start(args, dir, {{"VLK_TEST_COMMIT_HOLD", "0:" + hold.string()}});
            ASSERT_TRUE(waitFor(hold.string() + ".held")) << c.how;
            EXPECT_TRUE(fs::is_directory(dir / "newdir")) << c.how;
            kill(held.pid, c.signal);
            r = finish(held);
            fs::remove(hold);
            fs::remove(hold.string() + ".held");
            EXPECT_EQ(128 + c.signal, r.code) << c.how << ": " << r.err;
#endif
        } else {
            r = runIn(c.program, args, c.fileLimit);
            EXPECT_EQ(1, r.code) << c.how << ": " << r.err;
            if (!c.error.empty()) {
                EXPECT_EQ(c.error, r.err) << c.how;
            }
        }
        for (const char *made : {"newdir", "newh", "d", "old/new"})
            EXPECT_FALSE(fs::exists(dir / made)) << c.how << ": " << made;
        EXPECT_EQ("kept", vlktest::readFile(dir / "old" / "keep")) << c.how;
        EXPECT_TRUE(hidden(dir, ".tmp").empty()) << c.how;
        EXPECT_TRUE(hidden(dir, ".vdb").empty()) << c.how;
        EXPECT_TRUE(hidden(dir, ".lock").empty()) << c.how;
    }
}

// A user's own hidden files in an output folder, whatever their names look like (a date,
// a process number, a hexadecimal token, a database ending): no run writing there removes
// them. Only temporaries that carry the programs' own mark are ever swept.
TEST_F(Runs, AUsersHiddenFilesSurviveEveryRun)
{
    const std::vector<std::string> own = {".notes.2024-1.tmp", ".data.0123456789abcdef-7.tmp",
                                          ".backup.20231231-2.tmp.vdb"};
    struct Case {
        const char *program;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", "o/t.txt", "-metric", "o/m.csv"}},
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-html", "o"}},
        {"vlkc", {"-q", "-db", "o/g", "a.c"}},
    };
    for (const Case &c : cases) {
        fs::remove_all(dir / "o");
        fs::create_directory(dir / "o");
        for (const std::string &name : own)
            vlktest::writeFile(dir / "o" / name, "mine: " + name);
        vlktest::Outcome r = runIn(c.program, c.args);
        EXPECT_EQ(0, r.code) << c.program << ": " << r.err;
        for (const std::string &name : own)
            EXPECT_EQ("mine: " + name, vlktest::readFile(dir / "o" / name)) << c.program << " " << c.args.back();
    }
}

// Two report runs on the same outputs, the second started while the first is still
// writing: the second gives way at its first output the first writes too, stops there and
// removes what it made, so that the first (held meanwhile, then let go) puts all of its
// outputs in place. Before, the second went on making temporaries to its end, and the
// first gave way to them at its commit: both failed.
TEST_F(Runs, ARunThatGivesWayStopsAndTheOtherEndsWell)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held";
#else
    const std::vector<std::string> args = {vlktest::program("vlkdoc"), "-vdb", "a.vdb", "-q", "-html", "h",
                                           "-text", "t.txt"};
    // What the first run writes alone.
    ASSERT_EQ(0, runIn("vlkdoc", {args.begin() + 1, args.end()}).code);
    const vlktest::FileBytes pages = vlktest::filesUnder(dir / "h");
    const std::string text = vlktest::readFile(dir / "t.txt");
    ASSERT_GT(pages.size(), 4u);
    fs::remove_all(dir / "h");
    fs::remove(dir / "t.txt");

    // The first is held as it begins its fifth temporary (the text and pages before it
    // made), the second as it begins its third: which it reaches only if it goes on after
    // giving way.
    const fs::path holdFirst = dir / "hold1", holdSecond = dir / "hold2";
    vlktest::writeFile(holdFirst, "");
    vlktest::writeFile(holdSecond, "");
    Started first = start(args, dir, {{"VLK_TEST_CREATE_HOLD", "5:" + holdFirst.string()}});
    ASSERT_TRUE(waitFor(holdFirst.string() + ".held"));
    const std::vector<std::string> before = hidden(dir, ".tmp");
    ASSERT_FALSE(before.empty());
    Started second = start(args, dir, {{"VLK_TEST_CREATE_HOLD", "3:" + holdSecond.string()}});
    vlktest::Outcome other;
    const bool stopped = endsBefore(second, holdSecond.string() + ".held", &other);
    EXPECT_TRUE(stopped) << "the run that gave way went on writing";
    EXPECT_EQ(before, hidden(dir, ".tmp"));
    fs::remove(holdFirst);
    fs::remove(holdSecond);
    if (!stopped)
        other = finish(second);
    vlktest::Outcome r = finish(first);
    EXPECT_EQ(1, other.code) << other.err;
    EXPECT_NE(std::string::npos, other.err.find("': another run writes it\n")) << other.err;
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_TRUE(vlktest::filesUnder(dir / "h") == pages);
    EXPECT_TRUE(vlktest::readFile(dir / "t.txt") == text);
    EXPECT_TRUE(hidden(dir, ".tmp").empty());
    EXPECT_TRUE(hidden(dir, ".lock").empty());
#endif
}

// A live run is seen by every user's run, whatever the umasks: user A (umask 077) is held
// in its commit while user B (umask 077) writes the same outputs in a folder open to all;
// B gives way, and A's outputs are all its own.
TEST_F(Runs, AnotherUsersLiveRunIsSeenWhateverTheUmask)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held inside its commit";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "two users take root to start";
    const uid_t other = 65534;  // nobody
    fs::permissions(dir, fs::perms::all, fs::perm_options::add);
    fs::permissions(dir / "b.vdb", fs::perms::others_read, fs::perm_options::add);
    fs::create_directory(dir / "shared");
    fs::permissions(dir / "shared", fs::perms::all);
    const fs::path hold = dir / "hold";
    vlktest::writeFile(hold, "");
    Started first = start({vlktest::program("vlkdoc"), "-vdb", "a.vdb", "-q", "-text", "shared/t.txt", "-metric",
                           "shared/m.csv"},
                          dir, {{"VLK_TEST_COMMIT_HOLD", "0:" + hold.string()}}, {0, 077});
    ASSERT_TRUE(waitFor(hold.string() + ".held"));
    Started second = start({vlktest::program("vlkdoc"), "-vdb", "b.vdb", "-q", "-text", "shared/t.txt", "-metric",
                            "shared/m.csv"},
                           dir, {}, {other, 077});
    vlktest::Outcome b = finish(second);
    fs::remove(hold);
    vlktest::Outcome a = finish(first);
    EXPECT_EQ(1, b.code) << b.err;
    EXPECT_EQ("Error: unable to create 'shared/t.txt': another run writes it\n", b.err);
    EXPECT_EQ(0, a.code) << a.err;
    EXPECT_TRUE(vlktest::readFile(dir / "shared/t.txt") == solo["a.txt"]);
    EXPECT_TRUE(vlktest::readFile(dir / "shared/m.csv") == solo["a.csv"]);
    EXPECT_TRUE(hidden(dir / "shared", ".tmp").empty());
    EXPECT_TRUE(hidden(dir / "shared", ".lock").empty());
#endif
}

// What a dead run left (a temporary and a copy its commit kept aside, no marker) that the
// next run's sweep cannot remove (a failing disk, a folder the user may no longer change):
// each is named in a warning, spelt as the output's folder was, and the run still puts its
// output in place and ends well.
TEST_F(Runs, LeftoversThatCannotBeRemovedAreNamed)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no removal can be made to fail";
#else
    const std::string token = "0123456789abcdef";
    struct Case {
        const char *program;
        std::vector<std::string> args;
        int error;                       // VLK_TEST_REMOVE_FAIL's errno
        std::vector<std::string> left;   // what the dead run left in o
        std::string output, from;        // the output and the solo run's file it must hold
    };
    const Case cases[] = {
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", "o/t.txt"}, EIO,
         {".t.txt.vlktmp-" + token + "-1.tmp", ".t.txt.vlktmp-" + token + "-2.old"}, "o/t.txt", "a.txt"},
        {"vlkc", {"-q", "-db", "o/ex", "a.c"}, EACCES,
         {".ex.vdb.vlktmp-" + token + "-1.tmp.vdb", ".ex.vdb.vlktmp-" + token + "-2.old"}, "o/ex.vdb", "a.vdb"},
    };
    for (const Case &c : cases) {
        fs::remove_all(dir / "o");
        fs::create_directory(dir / "o");
        for (const std::string &name : c.left)
            scratch.write("o/" + name, "left\n");
        vlktest::RunOptions o;
        o.program = vlktest::program(c.program);
        o.cwd = dir.string();
        o.captureErr = true;
        o.env = {{"VLK_TEST_REMOVE_FAIL", std::to_string(c.error) + ":1000"}};
        vlktest::Outcome r = vlktest::run(c.args, o);
        EXPECT_EQ(0, r.code) << c.program << ": " << r.err;
        for (const std::string &name : c.left) {
            EXPECT_NE(std::string::npos, r.err.find("Warning: unable to remove 'o/" + name + "': " +
                                                    std::string(strerror(c.error)) + "\n"))
                << c.program << ": " << r.err;
            EXPECT_TRUE(fs::exists(dir / "o" / name)) << c.program << ": " << name;
        }
        EXPECT_TRUE(vlktest::readFile(dir / c.output) == solo[c.from]) << c.program;
    }
#endif
}

// A folder all users write (sticky, as the shared temporary folder) where another user's
// runs died: their markers, temporaries and copies kept aside are theirs to remove, and a
// run of a third user, which the system refuses to let remove them, names them in one line
// rather than one each. What that run should have removed and could not (a dead run of its
// own user's, on a failing disk) is still named alone; its output is written.
TEST_F(Runs, AnotherUsersLeftoversInASharedFolderGetOneLine)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no removal can be made to fail";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "files of two other users take root to make";
    const uid_t other = 54321, runner = 54322;
    fs::permissions(dir, fs::perms::all, fs::perm_options::add);
    fs::permissions(dir / "a.vdb", fs::perms::others_read, fs::perm_options::add);
    fs::create_directory(dir / "S");
    fs::permissions(dir / "S", fs::perms::all | fs::perms::sticky_bit);
    const int dead = 100;
    std::vector<std::string> foreign;
    for (int i = 1; i <= dead; i++) {
        char token[17];
        std::snprintf(token, sizeof token, "%016x", i);
        for (const std::string &name : {".vlk-" + std::string(token) + ".lock",
                                        ".t.txt.vlktmp-" + std::string(token) + "-1.tmp",
                                        ".t.txt.vlktmp-" + std::string(token) + "-2.old"})
            foreign.push_back(name);
    }
    for (const std::string &name : foreign) {
        scratch.write("S/" + name, "left\n");
        ASSERT_EQ(0, lchown((dir / "S" / name).c_str(), other, other));
    }
    const std::string own = ".t.txt.vlktmp-ffffffffffffffff-1.tmp";
    scratch.write("S/" + own, "left\n");
    ASSERT_EQ(0, lchown((dir / "S" / own).c_str(), runner, runner));
    vlktest::Outcome r = finish(start({vlktest::program("vlkdoc"), "-vdb", "a.vdb", "-q", "-text", "S/t.txt"}, dir,
                                      {{"VLK_TEST_REMOVE_FAIL", std::to_string(EIO) + ":1"}}, {runner, 022}));
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_TRUE(vlktest::readFile(dir / "S/t.txt") == solo["a.txt"]);
    const std::string expected = "Warning: unable to remove 'S/" + own + "': " + strerror(EIO) + "\n" +
                                 "Warning: unable to remove " + std::to_string(foreign.size()) +
                                 " files that other users' ended runs left in 'S': " + strerror(EPERM) + "\n";
    EXPECT_EQ(expected, r.err.substr(0, 2000));
    for (const std::string &name : foreign)
        EXPECT_TRUE(fs::exists(dir / "S" / name)) << name;
#endif
}

// vlkc's messages name the database file it writes (the extension forced), and its
// folder as the user spelt it, on the command line or in the project file.
TEST_F(Runs, VlkcNamesTheDatabaseAsSpelt)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no lock can be made to fail";
#else
    scratch.write("a.lst", "a.c\n");
    ASSERT_EQ(0, runIn("vlkc", {"-q", "-vdc", "p.vdc", "-vdb", "o/ex", "-f", "a.lst"}).code);
    const std::string refused = "Error: unable to create 'o/ex.vdb': no run marker in 'o' could be locked: " +
                                std::string(strerror(EAGAIN)) + "\n";
    struct Case {
        std::vector<std::string> args;
    };
    const Case cases[] = {{{"-q", "-db", "o/ex", "a.c"}}, {{"-q", "-vdc", "p.vdc"}}};
    for (const Case &c : cases) {
        vlktest::RunOptions o;
        o.program = vlktest::program("vlkc");
        o.cwd = dir.string();
        o.captureErr = true;
        o.env = {{"VLK_TEST_LOCK_FAIL", std::to_string(EAGAIN) + ":1000000"}};
        vlktest::Outcome r = vlktest::run(c.args, o);
        EXPECT_EQ(1, r.code) << c.args[1] << ": " << r.err;
        EXPECT_EQ(refused, r.err) << c.args[1];
    }
#endif
}

// A run whose marker cannot be locked (the file system answers ENOLCK once, or every
// time): its temporaries are named so that no other run's sweep takes them, another run
// writing into the same folder meanwhile leaves them, and it ends well. One whose every
// marker is answered as held elsewhere stops at once naming the folder and the reason.
// No marker given up is left.
TEST_F(Runs, ARunWhoseMarkerCannotBeLockedKeepsItsTemporaries)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no lock can be made to fail";
#else
    struct Case {
        const char *how;
        std::string fail;   // VLK_TEST_LOCK_FAIL
        std::string error;  // the first run's standard error; "" when it ends well
    };
    const Case cases[] = {
        {"ENOLCK once", std::to_string(ENOLCK) + ":1", ""},
        {"ENOLCK every time", std::to_string(ENOLCK) + ":1000000", ""},
        {"held every time", std::to_string(EAGAIN) + ":1000000",
         "Error: unable to create 'o/t.txt': no run marker in 'o' could be locked: " + std::string(strerror(EAGAIN)) +
             "\n"},
    };
    for (const Case &c : cases) {
        fs::remove_all(dir / "o");
        fs::create_directory(dir / "o");
        const fs::path hold = dir / "hold";
        vlktest::writeFile(hold, "");
        Started first = start({vlktest::program("vlkdoc"), "-vdb", "a.vdb", "-q", "-text", "o/t.txt"}, dir,
                              {{"VLK_TEST_COMMIT_HOLD", "0:" + hold.string()}, {"VLK_TEST_LOCK_FAIL", c.fail}});
        if (c.error.empty()) {
            ASSERT_TRUE(waitFor(hold.string() + ".held")) << c.how;
            EXPECT_TRUE(hidden(dir / "o", ".lock").empty()) << c.how;
            vlktest::Outcome second = runIn("vlkdoc", {"-vdb", "b.vdb", "-q", "-metric", "o/m.csv"});
            EXPECT_EQ(0, second.code) << c.how << ": " << second.err;
            EXPECT_TRUE(vlktest::readFile(dir / "o/m.csv") == solo["b.csv"]) << c.how;
        }
        fs::remove(hold);
        vlktest::Outcome r = finish(first);
        fs::remove(hold.string() + ".held");
        EXPECT_EQ(c.error.empty() ? 0 : 1, r.code) << c.how << ": " << r.err;
        EXPECT_EQ(c.error, r.err) << c.how;
        if (c.error.empty()) {
            EXPECT_TRUE(vlktest::readFile(dir / "o/t.txt") == solo["a.txt"]) << c.how;
        }
        EXPECT_TRUE(hidden(dir / "o", ".tmp").empty()) << c.how;
        EXPECT_TRUE(hidden(dir / "o", ".lock").empty()) << c.how;
    }
#endif
}

// Run A makes new/ for its output and then fails; run B, writing new/b.txt, found new/
// there before A removed it: B makes it again and writes its output. Each run is held
// where the race falls (a test build's hook): A once it made new/, B once it found it.
TEST_F(Runs, AFolderAnotherRunRemovedIsMadeAgain)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held";
#else
    struct Case {
        const char *program;
        std::vector<std::string> args;
        std::string output, from;
    };
    const Case cases[] = {
        {"vlkdoc", {"-vdb", "b.vdb", "-q", "-text", "new/b.txt"}, "new/b.txt", "b.txt"},
        {"vlkc", {"-q", "-db", "new/g", "b.c"}, "new/g.vdb", "b.vdb"},
    };
    for (const Case &c : cases) {
        fs::remove_all(dir / "new");
        const fs::path holdA = dir / "holdA", holdB = dir / "holdB";
        vlktest::writeFile(holdA, "");
        vlktest::writeFile(holdB, "");
        Started a = start({vlktest::program("vlkdoc"), "-vdb", "a.vdb", "-q", "-text", "new/a.txt", "-metric",
                           "/proc/x.csv"},
                          dir, {{"VLK_TEST_CREATE_HOLD", "1:" + holdA.string()}});
        ASSERT_TRUE(waitFor(holdA.string() + ".held")) << c.program;
        ASSERT_TRUE(fs::is_directory(dir / "new")) << c.program;
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), vlktest::program(c.program));
        Started b = start(args, dir, {{"VLK_TEST_CREATE_HOLD", "1:" + holdB.string()}});
        ASSERT_TRUE(waitFor(holdB.string() + ".held")) << c.program;
        fs::remove(holdA);
        vlktest::Outcome ra = finish(a);
        EXPECT_EQ(1, ra.code) << c.program << ": " << ra.err;
        EXPECT_FALSE(fs::exists(dir / "new")) << c.program;
        fs::remove(holdB);
        vlktest::Outcome rb = finish(b);
        EXPECT_EQ(0, rb.code) << c.program << ": " << rb.err;
        EXPECT_TRUE(vlktest::readFile(dir / c.output) == solo[c.from]) << c.program;
        for (const fs::path &f : {holdA, holdB})
            fs::remove(f.string() + ".held");
    }
#endif
}

// The folder a run checks is the folder it writes into: another user who swaps a folder of
// theirs in a shared sticky folder for their link to a folder of the user running, once
// the run has checked the way and made its folders (a test build's hook holds it there),
// leads no write through that link. The run is refused naming the link, and nothing is
// written, made or left where the link leads. Root makes the other user's folder and link.
TEST_F(Runs, AFolderSwappedForALinkAfterTheCheckLeadsNoWrite)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held after its check";
#else
    if (geteuid() != 0)
        GTEST_SKIP() << "making a folder and a link of another owner needs root";
    const uid_t other = 54321;
    fs::create_directory(dir / "sticky");
    fs::permissions(dir / "sticky", fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(dir / "victim");
    vlktest::writeFile(dir / "victim/t.txt", "victim's\n");
    vlktest::writeFile(dir / "victim/g.vdb", "victim's\n");
    const vlktest::FileBytes before = vlktest::entriesUnder(dir / "victim");
    struct Case {
        const char *program;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", "sticky/nd/t.txt"}},
        {"vlkc", {"-q", "-db", "sticky/nd/g", "a.c"}},
    };
    for (const Case &c : cases) {
        fs::remove_all(dir / "sticky/nd");
        fs::remove_all(dir / "sticky/nd.real");
        fs::create_directory(dir / "sticky/nd");
        ASSERT_EQ(0, chown((dir / "sticky/nd").c_str(), other, other));
        const fs::path hold = dir / "hold";
        vlktest::writeFile(hold, "");
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), vlktest::program(c.program));
        Started run = start(args, dir, {{"VLK_TEST_CREATE_HOLD", "1:" + hold.string()}});
        ASSERT_TRUE(waitFor(hold.string() + ".held")) << c.program;
        fs::rename(dir / "sticky/nd", dir / "sticky/nd.real");
        fs::create_directory_symlink("../victim", dir / "sticky/nd");
        ASSERT_EQ(0, lchown((dir / "sticky/nd").c_str(), other, other));
        fs::remove(hold);
        vlktest::Outcome r = finish(run);
        fs::remove(hold.string() + ".held");
        EXPECT_EQ(1, r.code) << c.program << ": " << r.err;
        EXPECT_NE(std::string::npos, r.err.find("the symbolic link '")) << c.program << ": " << r.err;
        EXPECT_NE(std::string::npos, r.err.find("sticky/nd' is not followed")) << c.program << ": " << r.err;
        EXPECT_EQ("", vlktest::filesChanged(before, vlktest::entriesUnder(dir / "victim"))) << c.program;
        EXPECT_TRUE(fs::is_empty(dir / "sticky/nd.real")) << c.program;
    }
#endif
}

// What a run made it reaches by its descriptor, never by its name again: another user who
// may write the folder and renames a link to a private file of the user running (root
// here) over the run's temporary, once it is made (a test build's hook holds the run
// there: vlkdoc as it begins its second output, vlkc once its database's file is made),
// leads no write and no change of mode there. The file the link leads to keeps its bytes
// and its mode 0600, though the file the run replaces is the other user's, of mode 0666.
TEST_F(Runs, ATemporarySwappedForALinkLeadsNoWriteNorMode)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be held once its temporary is made";
#else
    const uid_t other = 54321;
    fs::create_directory(dir / "victim");
    struct Case {
        const char *program;
        std::vector<std::string> args;
        const char *hook, *output, *ending;
    };
    const Case cases[] = {
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", "nd/t.txt", "-metric", "nd/m.csv"}, "VLK_TEST_CREATE_HOLD", "t.txt",
         ".tmp"},
        {"vlkc", {"-q", "-db", "nd/g", "a.c"}, "VLK_TEST_DATABASE_HOLD", "g.vdb", ".tmp.vdb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        fs::remove_all(dir / "nd");
        fs::create_directory(dir / "nd");
        // The victim of vlkc is a database of root's: a writer that opened it would go on.
        const fs::path victim = dir / "victim" / c.output;
        vlktest::writeFile(victim, std::string(c.program) == "vlkc" ? solo["b.vdb"] : "root's own\n");
        ASSERT_EQ(0, chmod(victim.c_str(), 0600));
        vlktest::writeFile(dir / "nd" / c.output, "theirs\n");
        ASSERT_EQ(0, chmod((dir / "nd" / c.output).c_str(), 0666));
        if (geteuid() == 0) {
            ASSERT_EQ(0, chown((dir / "nd").c_str(), other, other));
            ASSERT_EQ(0, chown((dir / "nd" / c.output).c_str(), other, other));
        }
        const vlktest::FileBytes before = vlktest::entriesUnder(dir / "victim");
        const fs::path hold = dir / "hold";
        vlktest::writeFile(hold, "");
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), vlktest::program(c.program));
        const std::string at = std::string(c.program) == "vlkdoc" ? "2:" : "1:";
        Started run = start(args, dir, {{c.hook, at + hold.string()}});
        ASSERT_TRUE(waitFor(hold.string() + ".held"));
        const std::string prefix = std::string(".") + c.output + ".vlktmp-";
        std::string temp;
        for (const std::string &name : hidden(dir / "nd", c.ending))
            if (name.rfind(prefix, 0) == 0)
                temp = name;
        EXPECT_NE("", temp);
        if (!temp.empty()) {
            fs::create_symlink(victim, dir / "nd/.swap");
            fs::rename(dir / "nd/.swap", dir / "nd" / temp);
        }
        fs::remove(hold);
        vlktest::Outcome r = finish(run);
        fs::remove(hold.string() + ".held");
        EXPECT_EQ("", vlktest::filesChanged(before, vlktest::entriesUnder(dir / "victim"))) << r.err;
        struct stat st {};
        ASSERT_EQ(0, stat(victim.c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777) << r.err;
    }
#endif
}

// A marker a run cannot look at once it has locked it (the system short of memory) cannot
// be judged: the run ends with the system's reason, having removed what it made, and
// tries no other name (before, every failure counted as a marker another run had swept,
// and a failing system left a thousand markers).
TEST_F(Runs, AMarkerThatCannotBeLookedAtEndsTheRunWithItsReason)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no look at a marker can be made to fail";
#else
    struct Case {
        const char *program;
        std::vector<std::string> args;
        const char *said;
    };
    const Case cases[] = {
        {"vlkc", {"-q", "-db", "sub/g", "a.c"}, "Error: unable to create 'sub/g.vdb': Cannot allocate memory"},
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", "sub/t.txt"}, "unable to create 'sub/t.txt': Cannot allocate memory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        fs::remove_all(dir / "sub");
        fs::create_directory(dir / "sub");
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), vlktest::program(c.program));
        vlktest::Outcome r = finish(start(args, dir, {{"VLK_TEST_MARKER_LOOK_FAIL", std::to_string(ENOMEM) + ":1"}}));
        EXPECT_EQ(1, r.code) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.said)) << r.err;
        EXPECT_TRUE(fs::is_empty(dir / "sub")) << r.err;
    }
#endif
}

// A file a run replaces keeps its mode, whatever the umask of the run: a private database
// and private reports stay private. A file that is new takes the mode the umask leaves.
TEST_F(Runs, AReplacedFileKeepsItsMode)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: runs are started with their own umask here";
#else
    struct Case {
        const char *program;
        std::vector<std::string> args;
        std::vector<std::string> outputs;
    };
    const Case cases[] = {
        {"vlkc", {"-q", "-db", "g", "a.c"}, {"g.vdb"}},
        {"vlkdoc", {"-vdb", "a.vdb", "-q", "-text", "t.txt", "-metric", "m.csv"}, {"t.txt", "m.csv"}},
    };
    auto modeOf = [&](const std::string &file) {
        struct stat st {};
        EXPECT_EQ(0, stat((dir / file).c_str(), &st)) << file;
        return st.st_mode & 07777;
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), vlktest::program(c.program));
        for (const std::string &f : c.outputs)
            fs::remove(dir / f);
        vlktest::Outcome made = finish(start(args, dir, {}, {0, 027}));
        ASSERT_EQ(0, made.code) << c.program << ": " << made.err;
        for (const std::string &f : c.outputs) {
            EXPECT_EQ(0640u, modeOf(f)) << c.program << " " << f << ": new";
            ASSERT_EQ(0, chmod((dir / f).c_str(), 0600));
        }
        vlktest::Outcome again = finish(start(args, dir, {}, {0, 022}));
        ASSERT_EQ(0, again.code) << c.program << ": " << again.err;
        for (const std::string &f : c.outputs)
            EXPECT_EQ(0600u, modeOf(f)) << c.program << " " << f << ": replaced";
    }
#endif
}

// Where a run's marker cannot be locked (ENOLCK), no run can tell whether it is alive: a
// run that finds its temporary for one of its own targets gives way naming that temporary,
// and a run that keeps no lock gives way to a live run's temporary as any run does. The
// run held in its commit ends well with its own outputs, never mixed with the other's.
TEST_F(Runs, ARunWithoutALockAndAnotherNeverMixTheirOutputs)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no lock can be made to fail";
#else
    const std::string noLock = std::to_string(ENOLCK) + ":1";
    struct Case {
        const char *how;
        std::string firstFails, secondFails;  // VLK_TEST_LOCK_FAIL of each
        std::string said;                     // in the second's message
    };
    const Case cases[] = {
        {"the held run keeps no lock", noLock, "", "or ended leaving its temporary 'o/.t.txt.vlknolock-"},
        {"the second run keeps no lock", "", noLock, "another run writes it"},
    };
    for (const Case &c : cases) {
        fs::remove_all(dir / "o");
        fs::create_directory(dir / "o");
        const fs::path hold = dir / "hold";
        vlktest::writeFile(hold, "");
        std::map<std::string, std::string> firstEnv = {{"VLK_TEST_COMMIT_HOLD", "0:" + hold.string()}};
        if (!c.firstFails.empty())
            firstEnv["VLK_TEST_LOCK_FAIL"] = c.firstFails;
        Started first = start({vlktest::program("vlkdoc"), "-vdb", "a.vdb", "-q", "-text", "o/t.txt", "-metric",
                               "o/m.csv"},
                              dir, firstEnv);
        ASSERT_TRUE(waitFor(hold.string() + ".held")) << c.how;
        std::map<std::string, std::string> secondEnv;
        if (!c.secondFails.empty())
            secondEnv["VLK_TEST_LOCK_FAIL"] = c.secondFails;
        vlktest::Outcome second = finish(start({vlktest::program("vlkdoc"), "-vdb", "b.vdb", "-q", "-text",
                                                "o/t.txt", "-metric", "o/m.csv"},
                                               dir, secondEnv));
        fs::remove(hold);
        vlktest::Outcome r = finish(first);
        fs::remove(hold.string() + ".held");
        EXPECT_EQ(1, second.code) << c.how << ": " << second.err;
        EXPECT_NE(std::string::npos, second.err.find("Error: unable to create 'o/t.txt': another run writes it"))
            << c.how << ": " << second.err;
        EXPECT_NE(std::string::npos, second.err.find(c.said)) << c.how << ": " << second.err;
        EXPECT_EQ(0, r.code) << c.how << ": " << r.err;
        EXPECT_TRUE(vlktest::readFile(dir / "o/t.txt") == solo["a.txt"]) << c.how;
        EXPECT_TRUE(vlktest::readFile(dir / "o/m.csv") == solo["a.csv"]) << c.how;
        EXPECT_TRUE(hidden(dir / "o", ".tmp").empty()) << c.how;
    }
#endif
}
