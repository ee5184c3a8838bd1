// How vlkc and vlkdoc meet the signals that end a run: one the run was started ignoring
// (nohup, a shell's background job) stays ignored, and one that comes once vlkc's new
// database is in place leaves that database.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

namespace {

using vlktest::readFile;

// Whether the process has a handler of the signal (its status's caught set).
bool catches(pid_t pid, int sig)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1u;
    return false;
}

// How a process ended, from its wait status: "exit 0", "ended by Hangup".
std::string ended(int status)
{
    if (WIFSIGNALED(status))
        return std::string("ended by ") + strsignal(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

// Polls until done, for a generous deadline.
bool waitUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 6000; i++) {
        if (done())
            return true;
        usleep(10000);
    }
    return done();
}

// Starts the program in dir with SIGHUP and SIGINT ignored, as nohup and a shell's
// background job start a run (a program starts with its parent's ignored signals), and
// SIGTERM at its default whatever this test was started with; its standard output onto
// fd. Its process number, or -1.
pid_t startIgnoring(const std::string &program, const std::vector<std::string> &args, const fs::path &dir, int fd)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addchdir_np(&files, dir.c_str());
    posix_spawn_file_actions_adddup2(&files, fd, 1);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    struct sigaction ignore { }, hup { }, intr { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGHUP, &ignore, &hup);
    sigaction(SIGINT, &ignore, &intr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &files, &attr, argv.data(), environ) != 0)
        pid = -1;
    sigaction(SIGHUP, &hup, nullptr);
    sigaction(SIGINT, &intr, nullptr);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

struct Signals : ::testing::Test {
    vlktest::TempDir tmp{"signals_"};
    const fs::path dir = fs::canonical(tmp.dir);
};

// Started with SIGHUP and SIGINT ignored, as nohup and a shell's background job start a
// run, neither program dies by them: both are sent while the run is held on a full output
// pipe, and the run then ends as a whole one (exit 0, its outputs written). SIGTERM, which
// was not ignored, still ends it by SIGTERM.
TEST_F(Signals, ASignalIgnoredAtTheStartStaysIgnored)
{
    std::ofstream(dir / "old.c") << "int old;\n";
    std::ofstream(dir / "a.c") << "int a(void) { return 1; }\n";
    ASSERT_EQ(0, vlktest::runVlkc({"-q", "-db", "old", "old.c"}, dir.string()).code);
    ASSERT_EQ(0, vlktest::runVlkc({"-q", "-db", "r", "a.c"}, dir.string()).code);
    const std::string previous = readFile(dir / "old.vdb");
    struct Case {
        const char *program;
        std::vector<std::string> args;
        const char *output;
        bool terminate;  // sent SIGTERM after the ignored ones
    };
    const Case cases[] = {
        {"vlkc", {"-db", "o", "a.c"}, "o.vdb", false},
        {"vlkdoc", {"-vdb", "r", "-text", "t.txt"}, "t.txt", false},
        {"vlkc", {"-db", "o", "a.c"}, "o.vdb", true},
        {"vlkdoc", {"-vdb", "r", "-text", "t.txt"}, "t.txt", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.terminate ? " then SIGTERM" : ""));
        fs::copy_file(dir / "old.vdb", dir / "o.vdb", fs::copy_options::overwrite_existing);
        fs::remove(dir / "t.txt");
        // A pipe filled before the run starts: its first line of output holds it.
        int out[2];
        ASSERT_EQ(0, pipe2(out, O_CLOEXEC));
        fcntl(out[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        while (write(out[1], block.data(), block.size()) > 0) {
        }
        fcntl(out[1], F_SETFL, 0);
        const pid_t pid = startIgnoring(vlktest::program(c.program), c.args, dir, out[1]);
        ASSERT_GT(pid, 0);
        close(out[1]);
        // Its handlers are set (it catches SIGTERM) before the signals are sent.
        EXPECT_TRUE(waitUntil([&] { return catches(pid, SIGTERM); }));
        kill(pid, SIGHUP);
        kill(pid, SIGINT);
        if (c.terminate)
            kill(pid, SIGTERM);
        char buffer[4096];
        while (read(out[0], buffer, sizeof buffer) > 0) {
        }
        close(out[0]);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_EQ(c.terminate ? "ended by Terminated" : "exit 0", ended(status));
        if (c.terminate) {
            EXPECT_EQ(previous, readFile(dir / "o.vdb"));
            EXPECT_FALSE(fs::exists(dir / "t.txt"));
        } else {
            const std::string written = readFile(dir / c.output);
            EXPECT_NE("", written);
            EXPECT_NE(previous, written);
        }
    }
}

// A signal that comes while vlkc's new database takes the previous one's place waits
// until it has: the run leaves the new database whole and still ends by that signal. The
// manual says so, where it says what a run ended by a signal before that leaves. The test
// build raises the signal right after the rename.
TEST_F(Signals, ASignalDuringTheFinalRenameLeavesTheNewDatabase)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no signal can be raised inside a commit";
#endif
    std::ofstream(dir / "old.c") << "int old;\n";
    std::ofstream(dir / "a.c") << "int a(void) { return 1; }\n";
    ASSERT_EQ(0, vlktest::runVlkc({"-q", "-db", "old", "old.c"}, dir.string()).code);
    ASSERT_EQ(0, vlktest::runVlkc({"-q", "-db", "new", "a.c"}, dir.string()).code);
    const std::string fresh = readFile(dir / "new.vdb");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        fs::copy_file(dir / "old.vdb", dir / "o.vdb", fs::copy_options::overwrite_existing);
        vlktest::RunOptions o;
        o.program = vlktest::program("vlkc");
        o.cwd = dir.string();
        o.captureErr = true;
        o.env["VLK_TEST_COMMIT_SIGNAL"] = std::to_string(sig) + ":1";
        o.defaultSignals = {sig};
        vlktest::Outcome r = vlktest::run({"-q", "-db", "o", "a.c"}, o);
        EXPECT_EQ(128 + sig, r.code) << strsignal(sig) << ": " << r.err;
        EXPECT_EQ(fresh, readFile(dir / "o.vdb")) << strsignal(sig);
    }
    std::string manual = readFile(std::string(VLK_SOURCE_DIR) + "/doc/man/vlkc.1.in");
    std::replace(manual.begin(), manual.end(), '\n', ' ');
    EXPECT_NE(std::string::npos, manual.find("comes once the new database is in place")) << manual;
}

}  // namespace
