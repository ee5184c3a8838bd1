// Hostile inputs through vlkc and vlkdoc: FIFOs and endless files named as database, list
// file and project file, missing sources, and source bytes that could lose text (NUL,
// lone CR, UTF-8 names). Each program runs with a time limit and a memory limit, and its
// exit code and messages are compared.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

namespace {

const std::string vlkc = std::string(VLK_BIN_DIR) + "/vlkc";
const std::string vlkdoc = std::string(VLK_BIN_DIR) + "/vlkdoc";

using vlktest::sanitized;

// Address space and peak resident memory allowed to one run. The sanitizer reserves a huge
// address space for its shadow, so a sanitized run is held to the resident limit after
// the fact instead of an address-space limit.
constexpr rlim_t addressLimit = 1024ul << 20;
constexpr long residentLimitKiB = 400l << 10;

struct Outcome {
    int code;
    std::string out, err;
    long peakKiB;
};

using vlktest::readFile;

// Runs the program without a shell in cwd, stdin from /dev/null, within 60 s (SIGALRM).
Outcome runCapped(const std::string &program, const std::vector<std::string> &args, const fs::path &cwd)
{
    fs::path out = cwd / ".out", err = cwd / ".err";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (!sanitized) {
            struct rlimit limit = {addressLimit, addressLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        alarm(60);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(out), readFile(err),
              usage.ru_maxrss};
    fs::remove(out);
    fs::remove(err);
    return r;
}

class HostileInputs : public ::testing::Test {
protected:
    vlktest::TempDir tmp{"vlk_hostile_"};
    fs::path dir = tmp.dir;
    void SetUp() override
    {
        std::ofstream(dir / "a.c") << "int a;\n";
        ASSERT_EQ(0, mkfifo((dir / "fifo.lst").c_str(), 0600));
        ASSERT_EQ(0, mkfifo((dir / "fifo.vdc").c_str(), 0600));
        ASSERT_EQ(0, mkfifo((dir / "fifo.vdb").c_str(), 0600));
        fs::create_symlink("/dev/zero", dir / "zero.vdb");
        fs::create_symlink("/dev/zero", dir / "zero.vdc");
        fs::create_directory(dir / "folder.c");
        // A regular file of one endless line (sparse: no disk is used).
        {
            std::ofstream(dir / "long.lst");
            fs::resize_file(dir / "long.lst", 200u << 20);
        }
        // A regular file of lines past the size limit.
        {
            std::ofstream big(dir / "big.lst");
            std::string line(4000, 'd');
            for (int i = 0; i < 4400; i++)
                big << line << "/x" << i << ".c\n";
        }
        std::ofstream(dir / "fifolist.vdc") << "DbFilename:p\nSourceListfile:fifo.lst\n";
        std::ofstream(dir / "zerolist.vdc") << "DbFilename:p\nSourceListfile:/dev/zero\n";
        std::ofstream(dir / "longlist.vdc") << "DbFilename:p\nSourceListfile:long.lst\n";
        std::ofstream(dir / "missinglist.vdc") << "DbFilename:p\nSourceListfile:missing.lst\n";
        std::ofstream(dir / "missingsrc.vdc") << "DbFilename:p\nSources:missing.c\nSources:a.c\n";
        // Projects that name no database: empty, random bytes, only a source.
        std::ofstream(dir / "empty.vdc");
        {
            std::ofstream random(dir / "random.vdc", std::ios::binary);
            unsigned x = 12345;
            for (int i = 0; i < 4096; i++) {
                x = x * 1103515245u + 12345u;
                random.put(static_cast<char>(x >> 16));
            }
        }
        std::ofstream(dir / "sources.vdc") << "Sources:\n";
        std::ofstream(dir / "folderdb.vdc") << "DbFilename:sub/\nSources:a.c\n";
        std::ofstream(dir / "fifodb.vdc") << "DbFilename:fifo\nSources:a.c\n";
        // A project of one 100 MB line (sparse: no disk is used).
        {
            std::ofstream(dir / "huge.vdc") << "DbFilename:";
            fs::resize_file(dir / "huge.vdc", 100u << 20);
        }
        // A list file whose names hold a terminal sequence and a NUL byte.
        std::ofstream(dir / "control.lst", std::ios::binary) << std::string("e\x1b[2Jx.c\nnul\0x.c\na.c\n", 20);
    }
};

}  // namespace

TEST_F(HostileInputs, RefusedWithAMessage)
{
    const std::string abs = dir.string() + "/";
    const std::string none = "Error: not one source could be read\n";
    const std::string notRegular = "is not a regular file";
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int code;
        std::string out, err;  // texts that must appear (empty: anything)
    };
    const Case cases[] = {
        // Databases that are not regular files.
        {vlkdoc, {"-q", "-vdb", "fifo.vdb"}, 1, "", "Error: unable to open database 'fifo.vdb': " + notRegular + "\n"},
        {vlkdoc, {"-q", "-vdb", "zero.vdb"}, 1, "", "Error: unable to open database 'zero.vdb': " + notRegular + "\n"},
        // An output database name that is a FIFO is not replaced.
        {vlkc, {"-q", "-db", "fifo", "a.c"}, 1, "", "Error: unable to replace 'fifo.vdb': is not a regular file\n"},
        {vlkc, {"-q", "-vdc", "fifodb.vdc"}, 1, "", "Error: unable to replace 'fifo.vdb': is not a regular file\n"},
        // List files: a FIFO, a device, an endless line, past the size limit, missing.
        {vlkc, {"-q", "-db", "o", "-f", "fifo.lst", "a.c"}, 0, "", "Warning: cannot read list file 'fifo.lst': is not a regular file\n"},
        {vlkc, {"-q", "-db", "o", "-f", "fifo.lst"}, 1, "", "Warning: cannot read list file 'fifo.lst': is not a regular file\n" + none},
        {vlkc, {"-q", "-db", "o", "-f", "/dev/zero"}, 1, "", "Warning: cannot read list file '/dev/zero': is not a regular file\n" + none},
        {vlkc, {"-q", "-db", "o", "-f", "long.lst", "a.c"}, 1, "", "Error: line 1 of list file 'long.lst' is longer than 4096 characters\n"},
        {vlkc, {"-q", "-db", "o", "-f", "big.lst", "a.c"}, 1, "", "Error: list file 'big.lst' is larger than 16 MiB\n"},
        {vlkc, {"-db", "o", "-f", "missing.lst"}, 1, "", "Warning: cannot read list file 'missing.lst': does not exist\n" + none},
        // Project files that are not regular files, and projects whose list file is one.
        {vlkc, {"-q", "-vdc", "fifo.vdc"}, 1, "", "Error: unable to open vdc file 'fifo.vdc': " + notRegular},
        {vlkc, {"-q", "-vdc", "zero.vdc", "-vdb", "z"}, 1, "", "Error: unable to open vdc file 'zero.vdc': " + notRegular},
        {vlkdoc, {"-q", "-vdc", "fifo.vdc"}, 1, "", "Error: unable to open specified project file 'fifo.vdc': " + notRegular + "\n"},
        {vlkdoc, {"-q", "-vdc", "zero.vdc"}, 1, "", "Error: unable to open specified project file 'zero.vdc': " + notRegular + "\n"},
        // A project's paths start at its folder, and its messages name them so.
        {vlkc, {"-q", "-vdc", "fifolist.vdc"}, 1, "", "Warning: cannot read list file '" + abs + "fifo.lst': is not a regular file\n" + none},
        {vlkc, {"-q", "-vdc", "zerolist.vdc"}, 1, "", "Warning: cannot read list file '/dev/zero': is not a regular file\n" + none},
        {vlkc, {"-q", "-vdc", "longlist.vdc"}, 1, "", "Error: line 1 of list file '" + abs + "long.lst' is longer than 4096 characters\n"},
        {vlkc, {"-q", "-vdc", "missinglist.vdc"}, 1, "", "Warning: cannot read list file '" + abs + "missing.lst': does not exist\n" + none},
        // Sources that cannot be read: skipped and named; exit 1 only when none was read.
        {vlkc, {"-db", "o", "missing.c"}, 1, "Analyze missing.c\n", "Warning: cannot read source '" + abs + "missing.c': does not exist\n" + none},
        {vlkc, {"-q", "-db", "o", "folder.c"}, 1, "", "Warning: cannot read source '" + abs + "folder.c': is a directory\n" + none},
        {vlkc, {"-q", "-db", "o", "missing.c", "a.c"}, 0, "", "Warning: cannot read source '" + abs + "missing.c': does not exist\n"},
        {vlkc, {"-q", "-vdc", "missingsrc.vdc"}, 0, "", "Warning: cannot read source '" + abs + "missing.c': does not exist\n"},
        // Projects that cannot be read or name no database.
        {vlkc, {"-q", "-vdc", "empty.vdc"}, 1, "", "Error: vdc file 'empty.vdc' names no database (no DbFilename line)\n"},
        {vlkc, {"-q", "-vdc", "random.vdc"}, 1, "", "Error: vdc file 'random.vdc' names no database (no DbFilename line)\n"},
        {vlkc, {"-q", "-vdc", "sources.vdc"}, 1, "", "Error: vdc file 'sources.vdc' names no database (no DbFilename line)\n"},
        {vlkc, {"-q", "-vdc", "huge.vdc"}, 1, "", "Error: unable to open vdc file 'huge.vdc': larger than 16 MiB\n"},
        // Database names that name a folder, or nothing.
        {vlkc, {"-q", "-db", "", "a.c"}, 1, "", "error: the value of option '-db' is empty\n"},
        {vlkc, {"-q", "-db", ".", "a.c"}, 1, "", "Error: the database name '.' names a folder, not a file\n"},
        {vlkc, {"-q", "-db", "..", "a.c"}, 1, "", "Error: the database name '..' names a folder, not a file\n"},
        {vlkc, {"-q", "-db", "/", "a.c"}, 1, "", "Error: the database name '/' names a folder, not a file\n"},
        {vlkc, {"-q", "-db", "out/", "a.c"}, 1, "", "Error: the database name 'out/' names a folder, not a file\n"},
        {vlkc, {"-q", "-vdc", "folderdb.vdc"}, 1, "", "Error: the database name 'sub/' names a folder, not a file\n"},
        {vlkc, {"-q", "-vdc", "new.vdc", "-vdb", "sub/"}, 1, "", "Error: the database name 'sub/' names a folder, not a file\n"},
        // Names echoed with their control characters escaped; a name with a NUL refused.
        {vlkc, {"-db", "o", "-f", "control.lst"}, 0, "Analyze e\\x1B[2Jx.c\nAnalyze a.c\n", "Warning: line 2 of list file 'control.lst': a name holding a NUL byte is refused: 'nul\\x00x.c'\n"
                                                                                            "Warning: cannot read source '" +
                                                                                                abs + "e\\x1B[2Jx.c': does not exist\n"},
    };
    for (const Case &c : cases) {
        std::string what = fs::path(c.program).filename().string();
        for (const std::string &a : c.args)
            what += " " + a;
        Outcome r = runCapped(c.program, c.args, dir);
        EXPECT_EQ(c.code, r.code) << what << "\nout: " << r.out << "\nerr: " << r.err;
        EXPECT_NE(std::string::npos, r.out.find(c.out)) << what << "\nout: " << r.out;
        EXPECT_NE(std::string::npos, r.err.find(c.err)) << what << "\nerr: " << r.err;
        EXPECT_EQ(std::string::npos, (r.out + r.err).find('\x1b')) << what;
        EXPECT_LT(r.peakKiB, residentLimitKiB) << what;
    }
    // Nothing was written for a refused database name, nor through a control sequence.
    for (const fs::path &p : {fs::path("/.vdb"), dir.parent_path() / (dir.filename().string() + ".vdb"), dir / ".vdb", dir / "out",
                              dir / "sub", dir / "sub.vdb", dir / "new.vdc"})
        EXPECT_FALSE(fs::exists(p)) << p;
    // The project file that could not be read and the database named as output are still
    // FIFOs: neither was replaced.
    for (const char *leaf : {"fifo.vdc", "fifo.vdb"}) {
        struct stat st;
        ASSERT_EQ(0, lstat((dir / leaf).c_str(), &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << leaf;
    }
}

// Source bytes that could cut the text short or split names: every declaration after a
// NUL byte and after lone-CR line ends is recorded, and UTF-8 names are whole.
// A source whose read fails part way (an I/O error, which the test build's hook raises 4 KiB
// into the file) is never analysed cut short: it is named with the system's reason, as a
// source that cannot be opened is, and a run that read no other source fails and replaces
// no database. vlkdoc leaves out the page of a source it cannot read whole, saying why.
TEST_F(HostileInputs, AReadThatFailsPartWayIsNamed)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no read can be made to fail";
#endif
    const std::string abs = dir.string() + "/";
    {
        std::ofstream bad(dir / "bad.c");
        for (int i = 0; i < 400; i++)
            bad << "int fail" << i << "(void) { return " << i << "; }\n";
    }
    std::ofstream(dir / "bad.vdc") << "DbFilename:bad\nSources:bad.c\n";
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "whole", "bad.c"}, dir).code);  // vlkdoc's database
    const std::string warning = "Warning: cannot read source '" + abs + "bad.c': Input/output error";
    const std::string none = "Error: not one source could be read\n";
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int code;
        std::string err;
        const char *database;  // the run's database, and whether it is written
        bool written;
    };
    const Case cases[] = {
        {vlkc, {"-q", "-db", "one", "bad.c"}, 1, warning + "\n" + none, "one.vdb", false},
        {vlkc, {"-q", "-vdc", "bad.vdc"}, 1, warning + "\n" + none, "bad.vdb", false},
        {vlkc, {"-q", "-db", "two", "bad.c", "a.c"}, 0, warning + "\n", "two.vdb", true},
        {vlkdoc, {"-q", "-vdb", "whole.vdb", "-html", "html", "-text", "whole.txt"}, 0,
         warning + "; its page is left out\n", nullptr, false},
    };
    for (const Case &c : cases) {
        std::string what = fs::path(c.program).filename().string();
        for (const std::string &a : c.args)
            what += " " + a;
        setenv("VLK_TEST_READ_FAIL", ("4096:" + abs + "bad.c").c_str(), 1);
        Outcome r = runCapped(c.program, c.args, dir);
        unsetenv("VLK_TEST_READ_FAIL");
        EXPECT_EQ(c.code, r.code) << what << "\nerr: " << r.err;
        EXPECT_EQ(c.err, r.err) << what;
        if (c.database) {
            EXPECT_EQ(c.written, fs::exists(dir / c.database)) << what;
        }
    }
    // The run that read a.c holds nothing of bad.c; vlkdoc's reports list bad.c's
    // functions from the database, only its source page is left out.
    ASSERT_EQ(0, runCapped(vlkdoc, {"-q", "-vdb", "two.vdb", "-text", "two.txt"}, dir).code);
    EXPECT_EQ(std::string::npos, readFile(dir / "two.txt").find("fail0")) << readFile(dir / "two.txt");
    EXPECT_NE(std::string::npos, readFile(dir / "whole.txt").find("fail399"));
    EXPECT_TRUE(fs::exists(dir / "html/index.html"));
}

TEST_F(HostileInputs, SourceBytesKeepTheirText)
{
    std::ofstream(dir / "nul.c", std::ios::binary) << std::string("int before_nul;\n\0int after_nul;\n", 32);
    std::ofstream(dir / "cr.c", std::ios::binary) << "#define M 1\r// a comment\rint after_cr = M;\r";
    std::ofstream(dir / "utf.c", std::ios::binary)
        << "int caf\xc3\xa9;\nint \xc3\xa9t\xc3\xa9(void) { return caf\xc3\xa9; }\n";
    Outcome a = runCapped(vlkc, {"-q", "-db", "t", "nul.c", "cr.c", "utf.c"}, dir);
    ASSERT_EQ(0, a.code) << a.err;
    Outcome d = runCapped(vlkdoc, {"-q", "-vdb", "t.vdb", "-text", "t.txt"}, dir);
    ASSERT_EQ(0, d.code) << d.out;
    std::string text = readFile(dir / "t.txt");
    const char *names[] = {"before_nul   (Global Object)", "after_nul   (Global Object)",
                           "after_cr   (Global Object)", "M   (Macro)", "caf\xc3\xa9   (Global Object)",
                           "\xc3\xa9t\xc3\xa9   (Function)"};
    for (const char *name : names)
        EXPECT_NE(std::string::npos, text.find(name)) << name;
    // The use of M is on line 3 of cr.c: lone CRs count as line ends.
    EXPECT_NE(std::string::npos, text.find("[cr.c, 3]")) << text;
    EXPECT_EQ(std::string::npos, text.find("caf   ")) << "a name cut at its first byte above 127";
}

namespace {

// Temporary databases vlkc left beside "o.vdb" in dir.
std::vector<std::string> temporaries(const fs::path &dir)
{
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(".o.vdb.", 0) == 0)
            found.push_back(name);
    }
    return found;
}

}  // namespace

// vlkc ended by SIGTERM, SIGHUP or SIGPIPE during a run removes its temporary database as
// it does on SIGINT, keeps the previous one and then ends by that signal itself; a later
// run removes the temporaries that runs killed outright left (their marker gone) and only
// those: files named by process number, as earlier programs named theirs, stay.
TEST_F(HostileInputs, SignalsLeaveNoTemporaryDatabase)
{
    // Each source said on standard output: a pipe nobody reads fills and holds the run
    // in the middle, with its temporary database open.
    const std::string longName = std::string(200, 'n') + ".c";
    std::ofstream(dir / longName) << "int n;\n";
    {
        std::ofstream list(dir / "many.lst");
        for (int i = 0; i < 2000; i++)
            list << longName << "\n";
    }
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "o", "a.c"}, dir).code);
    const std::string previous = readFile(dir / "o.vdb");
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        int out[2];
        ASSERT_EQ(0, pipe(out));
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 2);
            // Each signal sent at its default, as a terminal's user finds them, whatever
            // this test was started ignoring (nohup): otherwise the run rightly keeps it.
            for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
                signal(s, SIG_DFL);
            execl(vlkc.c_str(), vlkc.c_str(), "-db", "o", "-f", "many.lst", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        for (int i = 0; i < 60000 && temporaries(dir).empty(); i++)
            usleep(10000);
        EXPECT_EQ(1u, temporaries(dir).size()) << strsignal(sig);
        // SIGPIPE as a user meets it: the reader of the output goes away. Any other is
        // sent, and the output read to its end: a run that outlived its signal ends on
        // its own then, instead of holding on a full pipe.
        if (sig == SIGPIPE) {
            close(out[0]);
        } else {
            kill(pid, sig);
            char buffer[4096];
            while (read(out[0], buffer, sizeof buffer) > 0) {
            }
            close(out[0]);
        }
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << ": exit status " << WEXITSTATUS(status);
        EXPECT_EQ(sig, WTERMSIG(status)) << strsignal(sig);
        EXPECT_TRUE(temporaries(dir).empty()) << strsignal(sig) << ": " << temporaries(dir).front();
        EXPECT_EQ(previous, readFile(dir / "o.vdb")) << strsignal(sig);
    }

    // A killed run's temporary (no marker of its token), and files named by the number of
    // a process that no longer exists and of one that still runs (this test).
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string killed = ".o.vdb.vlktmp-00000000deadbeef-1.tmp.vdb";
    const std::vector<std::string> numbered = {".o.vdb." + std::to_string(gone) + "-1.tmp.vdb",
                                               ".o.vdb." + std::to_string(getpid()) + "-1.tmp.vdb"};
    std::ofstream(dir / killed) << "left by a killed run";
    for (const std::string &f : numbered)
        std::ofstream(dir / f) << "not this program's";
    fs::create_directory(dir / ".o.vdb.vlktmp-00000000deadbeef-2.tmp.vdb");  // not a file
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "o", "a.c"}, dir).code);
    EXPECT_FALSE(fs::exists(dir / killed));
    for (const std::string &f : numbered)
        EXPECT_EQ("not this program's", readFile(dir / f)) << f;
    EXPECT_TRUE(fs::is_directory(dir / ".o.vdb.vlktmp-00000000deadbeef-2.tmp.vdb"));
}

namespace {

// Hidden report temporaries (".<leaf>.vlktmp-<token>-<n>.tmp", or any other hidden name
// ending so) anywhere under root.
std::vector<std::string> reportTemporaries(const fs::path &root)
{
    std::vector<std::string> found;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.' && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            found.push_back(fs::relative(entry.path(), root).string());
    }
    return found;
}

}  // namespace

// vlkdoc ended by SIGTERM, SIGINT or SIGHUP while it writes removes every temporary output
// it made, keeps the previous reports and then ends by that signal itself; a later run
// removes the temporaries that runs killed outright left (a SIGKILL: their markers gone)
// and only those: files named by process number stay.
TEST_F(HostileInputs, ReportSignalsLeaveNoTemporaries)
{
    // A source of many functions, each calling the one before: reports long enough that
    // the run is caught while it writes.
    {
        std::ofstream big(dir / "big.c");
        big << "int f0(void) { return 0; }\n";
        for (int i = 1; i < 3000; i++)
            big << "int f" << i << "(void) { return f" << i - 1 << "() + " << i << "; }\n";
    }
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "r", "big.c"}, dir).code);
    const std::vector<std::string> outputs = {"-vdb", "r.vdb", "-q", "-text", "out/r.txt", "-metric", "out/m.csv",
                                              "-html", "html"};
    std::vector<std::string> args = outputs;
    ASSERT_EQ(0, runCapped(vlkdoc, args, dir).code);
    const std::string previous = readFile(dir / "out/r.txt");
    ASSERT_FALSE(previous.empty());
    ASSERT_TRUE(reportTemporaries(dir).empty());
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            for (int s : {SIGINT, SIGTERM, SIGHUP})
                signal(s, SIG_DFL);
            std::vector<char *> argv{const_cast<char *>(vlkdoc.c_str())};
            for (const std::string &a : outputs)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(vlkdoc.c_str(), argv.data());
            _exit(127);
        }
        // Held still as soon as its first temporary is there, then sent the signal.
        bool seen = false;
        for (int i = 0; i < 600000 && !seen; i++) {
            seen = !reportTemporaries(dir).empty();
            if (!seen)
                usleep(100);
        }
        kill(pid, SIGSTOP);
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, WUNTRACED));
        if (!WIFSTOPPED(status)) {
            ADD_FAILURE() << strsignal(sig) << ": the run ended before it was caught";
            continue;
        }
        EXPECT_TRUE(seen) << strsignal(sig);
        EXPECT_FALSE(reportTemporaries(dir).empty()) << strsignal(sig);
        kill(pid, sig);
        kill(pid, SIGCONT);
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig) << ": exit status " << WEXITSTATUS(status);
        EXPECT_EQ(sig, WTERMSIG(status)) << strsignal(sig);
        std::vector<std::string> left = reportTemporaries(dir);
        EXPECT_TRUE(left.empty()) << strsignal(sig) << ": " << left.size() << " left, " << left.front();
        EXPECT_EQ(previous, readFile(dir / "out/r.txt")) << strsignal(sig);
    }

    // Temporaries of a killed run (no marker of its token) in every output folder, and
    // files named by the number of a process that no longer exists and of one that still
    // runs (this test).
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string token = "00000000deadbeef";
    const std::vector<std::string> dead = {"out/.r.txt.vlktmp-" + token + "-1.tmp",
                                           "out/.m.csv.vlktmp-" + token + "-2.tmp",
                                           "html/.index.html.vlktmp-" + token + "-3.tmp",
                                           "html/.gone.html.vlktmp-" + token + "-4.tmp"};
    const std::vector<std::string> numbered = {"out/.r.txt." + std::to_string(gone) + "-1.tmp",
                                               "html/.index.html." + std::to_string(getpid()) + "-1.tmp"};
    for (const std::string &f : dead)
        std::ofstream(dir / f) << "left by a killed run";
    for (const std::string &f : numbered)
        std::ofstream(dir / f) << "not this program's";
    ASSERT_EQ(0, runCapped(vlkdoc, args, dir).code);
    for (const std::string &f : dead)
        EXPECT_FALSE(fs::exists(dir / f)) << f;
    for (const std::string &f : numbered)
        EXPECT_EQ("not this program's", readFile(dir / f)) << f;
}

// A run whose process number repeats that of a killed earlier program (every run is
// process 1 in a container) finds files and folders under the names that program gave its
// temporaries: they carry no mark of this one, so they never stop the run and stay as they
// are. The shell plants them under its own number, which the program keeps.
TEST_F(HostileInputs, TemporariesOfThisProcessNumberNeverStopARun)
{
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "r", "a.c"}, dir).code);
    fs::create_directory(dir / "out");
    vlktest::RunOptions options;
    options.program = "/bin/sh";
    options.cwd = dir.string();
    options.captureErr = true;
    const std::string script =
        "for n in 1 2 3; do mkdir out/.r.txt.$$-$n.tmp out/.m.csv.$$-$n.tmp; done; "
        "echo left >out/.r.txt.$$-9.tmp; echo left >out/.m.csv.$$-8.tmp; echo $$ >pid; "
        "exec \"$0\" -vdb r.vdb -q -text out/r.txt -metric out/m.csv";
    vlktest::Outcome r = vlktest::run({"-c", script, vlkdoc}, options);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_NE("", readFile(dir / "out/r.txt"));
    EXPECT_NE("", readFile(dir / "out/m.csv"));
    std::string pid = readFile(dir / "pid");
    pid.pop_back();
    for (const char *leaf : {".r.txt.", ".m.csv."})
        for (const char *n : {"1", "2", "3"})
            EXPECT_TRUE(fs::is_directory(dir / "out" / (leaf + pid + "-" + n + ".tmp"))) << leaf << n;
    EXPECT_EQ("left\n", readFile(dir / "out" / (".r.txt." + pid + "-9.tmp")));
    EXPECT_EQ("left\n", readFile(dir / "out" / (".m.csv." + pid + "-8.tmp")));
}

namespace {

// Every file under the report folders, by path, with its bytes.
std::map<std::string, std::string> reportFiles(const fs::path &root)
{
    std::map<std::string, std::string> files;
    for (const char *folder : {"out", "html"}) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), root).string()] = readFile(entry.path());
    }
    return files;
}

}  // namespace

// vlkdoc ended by SIGINT, SIGTERM or SIGHUP while its outputs take their places, between
// two renames, ends only once the last is in place: every output is the new run's, none
// the old run's beside it. The test build raises the signal inside the commit.
TEST_F(HostileInputs, ReportSignalsWaitForTheCommit)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no signal can be raised inside a commit";
#endif
    // The new source has one function more and every line moved: each output differs.
    {
        std::ofstream before(dir / "before.c"), after(dir / "after.c");
        after << "int g(void) { return 1; }\n";
        for (int i = 0; i < 60; i++) {
            before << "int f" << i << "(void) { return " << i << "; }\n";
            after << "int f" << i << "(void) { return " << i << "; }\n";
        }
    }
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "before", "before.c"}, dir).code);
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "after", "after.c"}, dir).code);
    const std::vector<std::string> args = {"-vdb", "r.vdb", "-q", "-text", "out/r.txt", "-metric", "out/m.csv",
                                           "-html", "html"};
    struct Case {
        int sig;
        const char *when;  // after the first rename, half of them, all but one
    };
    const Case cases[] = {{SIGTERM, "first"}, {SIGINT, "half"}, {SIGHUP, "last"}, {SIGTERM, "last"}};
    for (const Case &c : cases) {
        fs::remove_all(dir / "out");
        fs::remove_all(dir / "html");
        fs::copy_file(dir / "before.vdb", dir / "r.vdb", fs::copy_options::overwrite_existing);
        ASSERT_EQ(0, runCapped(vlkdoc, args, dir).code);
        const std::map<std::string, std::string> old = reportFiles(dir);
        ASSERT_GT(old.size(), 4u);
        const std::string when = c.when;
        size_t renames = when == "first" ? 1 : when == "half" ? old.size() / 2
                                                              : old.size() - 1;

        fs::copy_file(dir / "after.vdb", dir / "r.vdb", fs::copy_options::overwrite_existing);
        vlktest::RunOptions options;
        options.cwd = dir.string();
        options.program = vlkdoc;
        options.captureErr = true;
        options.env["VLK_TEST_COMMIT_SIGNAL"] = std::to_string(c.sig) + ":" + std::to_string(renames);
        options.defaultSignals = {c.sig};
        vlktest::Outcome ended = vlktest::run(args, options);
        EXPECT_EQ(128 + c.sig, ended.code) << strsignal(c.sig) << " after rename " << renames << ": " << ended.err;
        const std::map<std::string, std::string> caught = reportFiles(dir);
        std::vector<std::string> left = reportTemporaries(dir);
        EXPECT_TRUE(left.empty()) << strsignal(c.sig) << ": " << left.size() << " left, " << left.front();

        ASSERT_EQ(0, runCapped(vlkdoc, args, dir).code);
        const std::map<std::string, std::string> now = reportFiles(dir);
        ASSERT_NE(old, now);
        size_t asOld = 0, asNew = 0;
        for (const auto &[path, bytes] : caught) {
            auto o = old.find(path), n = now.find(path);
            asOld += o != old.end() && o->second == bytes && (n == now.end() || n->second != bytes);
            asNew += n != now.end() && n->second == bytes && (o == old.end() || o->second != bytes);
        }
        EXPECT_TRUE(caught == now || caught == old)
            << strsignal(c.sig) << " after rename " << renames << " of " << old.size() << ": " << asNew
            << " outputs of the new run beside " << asOld << " of the old one";
    }
}

// Every other signal that ends a program by default (Ctrl-\'s SIGQUIT, a user's SIGUSR1, an
// alarm, a limit reached, a watchdog's SIGABRT, a real-time signal) waits for the commit as
// SIGINT does: raised after the first rename, it ends the run only once every output is the
// new run's, with nothing of the run beside them (no temporary, no copy kept aside, no
// marker), and the run ends by that signal. Both programs, each with the outputs it commits.
TEST_F(HostileInputs, EveryEndingSignalWaitsForTheCommit)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no signal can be raised inside a commit";
#else
    // Signals that dump core by default end the runs here without leaving one.
    struct rlimit core;
    ASSERT_EQ(0, getrlimit(RLIMIT_CORE, &core));
    struct rlimit none = {0, core.rlim_max};
    ASSERT_EQ(0, setrlimit(RLIMIT_CORE, &none));
    {
        std::ofstream before(dir / "before.c"), after(dir / "after.c");
        before << "int f(void) { return 0; }\n";
        after << "int g(void) { return 1; }\nint f(void) { return g(); }\n";
    }
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "before", "before.c"}, dir).code);
    ASSERT_EQ(0, runCapped(vlkc, {"-q", "-db", "after", "after.c"}, dir).code);
    struct Case {
        const char *program;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"vlkdoc", {"-q", "-vdb", "d.vdb", "-text", "o/t.txt", "-metric", "o/m.csv"}},
        {"vlkc", {"-q", "-db", "o/d", "SRC"}},
    };
    auto outputs = [&]() {
        std::map<std::string, std::string> files;
        for (const auto &entry : fs::directory_iterator(dir / "o"))
            files[entry.path().filename().string()] = vlktest::readFile(entry.path());
        return files;
    };
    for (const Case &c : cases) {
        const std::string program = std::string(VLK_BIN_DIR) + "/" + c.program;
        auto args = [&](const char *source) {
            std::vector<std::string> a = c.args;
            for (std::string &word : a)
                if (word == "SRC")
                    word = source;
            return a;
        };
        for (int sig : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGABRT, SIGIO,
                        SIGPWR, SIGRTMIN + 1}) {
            const std::string what = std::string(c.program) + ", " + strsignal(sig);
            fs::remove_all(dir / "o");
            fs::copy_file(dir / "before.vdb", dir / "d.vdb", fs::copy_options::overwrite_existing);
            ASSERT_EQ(0, runCapped(program, args("before.c"), dir).code) << what;
            const std::map<std::string, std::string> old = outputs();
            fs::copy_file(dir / "after.vdb", dir / "d.vdb", fs::copy_options::overwrite_existing);
            vlktest::RunOptions options;
            options.cwd = dir.string();
            options.program = program;
            options.captureErr = true;
            options.env["VLK_TEST_COMMIT_SIGNAL"] = std::to_string(sig) + ":1";
            options.defaultSignals = {sig};
            vlktest::Outcome ended = vlktest::run(args("after.c"), options);
            EXPECT_EQ(128 + sig, ended.code) << what << ": " << ended.err;
            const std::map<std::string, std::string> caught = outputs();
            ASSERT_EQ(0, runCapped(program, args("after.c"), dir).code) << what;
            const std::map<std::string, std::string> now = outputs();
            ASSERT_NE(old, now) << what;
            EXPECT_TRUE(caught == now) << what << ": " << caught.size() << " files in o, " << now.size()
                                       << " of a whole run; first " << caught.begin()->first;
        }
    }
    setrlimit(RLIMIT_CORE, &core);
#endif
}

// A name that holds control characters is shown escaped ("\x1B") wherever the programs
// print it or write it into a text report or the metrics: the preprocessor's warnings
// (on standard error, as every warning), a debug option's warning, the text report and
// the CSV. C1 controls too, as UTF-8 (U+009B, which terminals read as CSI) or as a lone
// Latin-1 byte; other UTF-8 and Latin-1 letters stay as they are. A source's name and a
// macro it defines are both shown so. The HTML pages keep their own escaping.
TEST_F(HostileInputs, ControlCharactersInNamesAreEscaped)
{
    struct Case {
        std::string name, shown;
        std::vector<char> raw;          // bytes that must not appear anywhere
        std::string macro, macroShown;  // a macro the source defines and uses, or none
    };
    const Case cases[] = {
        {"e\x1b[2Jv\a.c", "e\\x1B[2Jv\\x07.c", {'\x1b', '\a'}, "", ""},
        {"e\xc2\x9b"
         "2Jv.c",
         "e\\xC2\\x9B2Jv.c",
         {'\x9b'},
         "D\xc2\x9b"
         "x",
         "D\\xC2\\x9Bx"},
        {"l\x9b"
         "2Jv.c",
         "l\\x9B2Jv.c",
         {'\x9b'},
         "D\x9b"
         "x",
         "D\\x9Bx"},
        {"caf\xc3\xa9-\xe2\x82\xac.c", "caf\xc3\xa9-\xe2\x82\xac.c", {}, "D\xc3\xa9\xe2\x82\xac", "D\xc3\xa9\xe2\x82\xac"},
        {"caf\xe9.c", "caf\xe9.c", {}, "D\xe9", "D\xe9"},
    };
    for (const Case &c : cases) {
        std::string source = "#if __has_include(x\n#endif\nint f(void) { return 0; }\nint g(void) { return f(); }\n";
        if (!c.macro.empty())
            source += "#define " + c.macro + " 2\nint h(void) { return " + c.macro + "; }\n";
        std::ofstream(dir / c.name) << source;
        // The compiler definition gives the preprocessor its __has_include.
        std::ofstream(dir / "c.vdc") << "Compiler:GCC Linux x86-64\nLanguage:2\nLanguageExtC:c h\nSources:" << c.name
                                     << "\nDbFilename:c.vdb\n";
        Outcome r = runCapped(vlkc, {"-q", "-DEBUG", "x" + c.name, "-vdc", "c.vdc"}, dir);
        EXPECT_EQ(0, r.code) << r.err;
        EXPECT_EQ("", r.out);
        EXPECT_NE(std::string::npos, r.err.find("Warning: debug option 'x" + c.shown + "' is not module:option; ignored\n"))
            << r.err;
        EXPECT_NE(std::string::npos, r.err.find("### Warning: operator \"__has_include\"")) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("    in file '" + dir.string() + "/" + c.shown + "', line 1\n")) << r.err;
        for (char raw : c.raw)
            EXPECT_EQ(std::string::npos, (r.out + r.err).find(raw)) << c.shown;

        Outcome doc = runCapped(vlkdoc, {"-q", "-vdb", "c.vdb", "-text", "r.txt", "-metric", "m.csv"}, dir);
        ASSERT_EQ(0, doc.code) << doc.err;
        for (const char *file : {"r.txt", "m.csv"}) {
            std::string text = readFile(dir / file);
            EXPECT_NE(std::string::npos, text.find(c.shown)) << file << " " << c.shown;
            for (char raw : c.raw)
                EXPECT_EQ(std::string::npos, text.find(raw)) << file << " " << c.shown;
        }
        // The macro, as its Data Dictionary entry and its cross reference name it.
        if (!c.macro.empty()) {
            EXPECT_NE(std::string::npos, readFile(dir / "r.txt").find("\n" + c.macroShown + "   (Macro)\n"))
                << c.macroShown;
        }
        fs::remove(dir / c.name);
    }
}
