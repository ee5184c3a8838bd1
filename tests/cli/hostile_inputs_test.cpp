// Hostile inputs through vlkc and vlkdoc: FIFOs and endless files named as database, list
// file and project file, missing sources, and source bytes that used to lose text (NUL,
// lone CR, UTF-8 names). Each program runs with a time limit and a memory limit, and its
// exit code and messages are compared.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
        {vlkdoc, {"-q", "-vdb", "fifo.vdb"}, 1, "", "Error: unable to open database\n"},
        {vlkdoc, {"-q", "-vdb", "zero.vdb"}, 1, "", "Error: unable to open database\n"},
        // An output database name that is a FIFO is not replaced.
        {vlkc, {"-q", "-db", "fifo", "a.c"}, 1, "", "Error: unable to create 'fifo'\n"},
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
        {vlkdoc, {"-q", "-vdc", "fifo.vdc"}, 1, "", "Error: unable to open specified project file\n"},
        {vlkdoc, {"-q", "-vdc", "zero.vdc"}, 1, "", "Error: unable to open specified project file\n"},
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
    };
    for (const Case &c : cases) {
        std::string what = fs::path(c.program).filename().string();
        for (const std::string &a : c.args)
            what += " " + a;
        Outcome r = runCapped(c.program, c.args, dir);
        EXPECT_EQ(c.code, r.code) << what << "\nout: " << r.out << "\nerr: " << r.err;
        EXPECT_NE(std::string::npos, r.out.find(c.out)) << what << "\nout: " << r.out;
        EXPECT_NE(std::string::npos, r.err.find(c.err)) << what << "\nerr: " << r.err;
        EXPECT_LT(r.peakKiB, residentLimitKiB) << what;
    }
    // The project file that could not be read and the database named as output are still
    // FIFOs: neither was replaced.
    for (const char *leaf : {"fifo.vdc", "fifo.vdb"}) {
        struct stat st;
        ASSERT_EQ(0, lstat((dir / leaf).c_str(), &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << leaf;
    }
}

// Source bytes that used to cut the text short or split names: every declaration after a
// NUL byte and after lone-CR line ends is recorded, and UTF-8 names are whole.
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
