// Tests of whole transfers and of files that take their targets' places only when complete.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/exit.h"
#include "runtime/fil.h"
#include "runtime/whole.h"
#include "tests/common/testcommon.h"

namespace {

namespace fs = std::filesystem;

std::atomic<int> whole_interruptions{0};

void whole_onUsr1(int)
{
    whole_interruptions++;
}

// SIGUSR1 with a handler that does not restart calls: a blocked read or write it meets
// returns early (EINTR, or the part already moved). Restored on destruction.
struct Interrupting {
    struct sigaction old;
    Interrupting()
    {
        struct sigaction action { };
        action.sa_handler = whole_onUsr1;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, &old);
    }
    ~Interrupting() { sigaction(SIGUSR1, &old, nullptr); }
};

std::string pattern(size_t n)
{
    std::string text(n, '\0');
    for (size_t i = 0; i < n; i++)
        text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

// The hidden temporaries ('.' + ... + ending) in a folder.
std::vector<std::string> temporaries(const fs::path &dir, const std::string &ending = ".tmp")
{
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.' && name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(name);
    }
    return found;
}

// A line another process reports through a pipe, without its end.
std::string whole_line(int fd)
{
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Another process, as another run: it does its work (which may answer one line for the
// test), then lives on, holding what it made, until the test lets it end or kills it. It
// ends without exit hooks, as a run killed outright does.
struct OtherRun {
    pid_t pid = -1;
    int release = -1;  // closing it lets the process end
    std::string said;
    template <class Work>
    explicit OtherRun(Work work)
    {
        int report[2], wait[2];
        if (pipe(report) != 0 || pipe(wait) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(report[0]);
            close(wait[1]);
            std::string text = work() + "\n";
            (void)!write(report[1], text.data(), text.size());
            close(report[1]);
            char c;
            (void)!read(wait[0], &c, 1);
            _exit(0);
        }
        close(report[1]);
        close(wait[0]);
        release = wait[1];
        said = whole_line(report[0]);
        close(report[0]);
    }
    // Ends it, by SIGKILL when asked.
    void end(bool killed = false)
    {
        if (pid <= 0)
            return;
        if (killed)
            kill(pid, SIGKILL);
        close(release);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~OtherRun() { end(); }
    OtherRun(const OtherRun &) = delete;
    OtherRun &operator=(const OtherRun &) = delete;
};

// A run of another process that writes target and stays before its commit: its temporary.
std::string whole_writeElsewhere(const std::string &target)
{
    WholeSet set;
    int fd;
    if (wholeOpen(&set, target, &fd) != 0 || wholeWrite(fd, "theirs", 6) != 0)
        return "";
    return set.files[0].temp;
}

// A write into a pipe whose reader takes small pieces and interrupts the writer after each
// one, and a read from a pipe whose writer does the same: every byte arrives, in order.
TEST(Whole, TransfersGoOnAfterInterruptionsAndShortTransfers)
{
    Interrupting interrupting;
    const std::string data = pattern(1 << 20);
    for (bool writing : {true, false}) {
        whole_interruptions = 0;
        int p[2];
        ASSERT_EQ(0, pipe(p));
        pthread_t self = pthread_self();
        std::string got;
        std::thread peer([&] {
            if (writing) {
                std::vector<char> piece(4096);
                for (;;) {
                    ssize_t n = read(p[0], piece.data(), piece.size());
                    if (n <= 0)
                        break;
                    got.append(piece.data(), static_cast<size_t>(n));
                    pthread_kill(self, SIGUSR1);
                }
            } else {
                for (size_t at = 0; at < data.size(); at += 3000) {
                    size_t n = std::min<size_t>(3000, data.size() - at);
                    ASSERT_EQ(static_cast<ssize_t>(n), write(p[1], data.data() + at, n));
                    pthread_kill(self, SIGUSR1);
                }
                close(p[1]);
            }
        });
        if (writing) {
            EXPECT_EQ(0, wholeWrite(p[1], data.data(), data.size()));
            close(p[1]);
        } else {
            got.assign(data.size() + 10, '\0');
            size_t count = 0;
            EXPECT_EQ(WHOLE_END, wholeRead(p[0], got.data(), got.size(), &count));
            got.resize(count);
        }
        peer.join();
        close(p[0]);
        EXPECT_EQ(data.size(), got.size()) << (writing ? "write" : "read");
        EXPECT_TRUE(data == got) << (writing ? "write" : "read");
        EXPECT_GT(whole_interruptions.load(), 0) << "the transfer was never interrupted";
    }
}

TEST(Whole, PositionedTransfersAndTheirFailures)
{
    vlktest::TempDir dir("whole");
    std::string file = dir.path("f");
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(0, wholeWriteAt(fd, "0123456789", 10, 0));
    EXPECT_EQ(0, wholeWriteAt(fd, "AB", 2, 4));
    // Empty pieces are passed over wherever they stand.
    char head[] = "xy", none[] = "", tail[] = "PQR";
    struct iovec pieces[] = {{none, 0}, {head, 2}, {none, 0}, {tail, 3}, {none, 0}};
    EXPECT_EQ(0, wholeWritevAt(fd, pieces, 5, 8));
    EXPECT_EQ("0123AB67xyPQR", vlktest::readFile(file));
    char buffer[8] = {};
    EXPECT_EQ(0, wholeReadAt(fd, buffer, 4, 9));
    EXPECT_EQ("yPQR", std::string(buffer, 4));
    EXPECT_EQ(WHOLE_END, wholeReadAt(fd, buffer, 4, 11));
    EXPECT_EQ(0, wholeSync(fd));
    size_t count = 99;
    EXPECT_EQ(0, wholeRead(fd, buffer, 0, &count));  // nothing asked, nothing read
    EXPECT_EQ(0u, count);
    close(fd);

    // A closed descriptor: every call fails with the system's reason in errno.
    struct Call {
        const char *name;
        int (*call)(int fd);
        int status;
    };
    const Call calls[] = {
        {"write", [](int d) { return wholeWrite(d, "x", 1); }, WHOLE_WRITE},
        {"writeAt", [](int d) { return wholeWriteAt(d, "x", 1, 0); }, WHOLE_WRITE},
        {"readAt", [](int d) { char c; return wholeReadAt(d, &c, 1, 0); }, WHOLE_READ},
        {"read", [](int d) { char c; return wholeRead(d, &c, 1, nullptr); }, WHOLE_READ},
        {"sync", [](int d) { return wholeSync(d); }, WHOLE_WRITE},
    };
    for (const Call &c : calls) {
        errno = 0;
        EXPECT_EQ(c.status, c.call(fd)) << c.name;
        EXPECT_EQ(EBADF, errno) << c.name;
    }
}

// A file read whole: only a regular file, every other kind refused by its name without
// waiting (a FIFO with no writer would hold an open or a read for good), each failure with
// its reason and nothing of the text.
TEST(Whole, AFileIsReadWholeOnlyWhenItIsARegularFile)
{
    vlktest::TempDir dir("whole");
    const std::string text = pattern(70000);
    dir.write("big", text);
    dir.write("empty", "");
    fs::create_directory(dir.path("folder"));
    ASSERT_EQ(0, mkfifo(dir.path("fifo").c_str(), 0600));
    fs::create_symlink("/dev/null", dir.path("device"));
    fs::create_symlink("loop", dir.path("loop"));
    struct Case {
        const char *leaf;
        uint64_t limit;
        int status, error;
        const char *reason;
    };
    const Case cases[] = {
        {"big", UINT64_MAX, 0, 0, nullptr},
        {"big", 70000, 0, 0, nullptr},
        {"empty", 0, 0, 0, nullptr},
        {"big", 69999, WHOLE_LARGE, 0, "is too large"},
        {"missing", UINT64_MAX, WHOLE_OPEN, ENOENT, "does not exist"},
        {"big/x", UINT64_MAX, WHOLE_OPEN, ENOTDIR, "Not a directory"},
        {"loop", UINT64_MAX, WHOLE_OPEN, ELOOP, "Too many levels of symbolic links"},
        {"folder", UINT64_MAX, WHOLE_KIND, 0, "is a directory"},
        {"fifo", UINT64_MAX, WHOLE_KIND, 0, "is not a regular file"},
        {"device", UINT64_MAX, WHOLE_KIND, 0, "is not a regular file"},
    };
    for (const Case &c : cases) {
        std::string got = "left over", path = dir.path(c.leaf);
        const char *reason = "unchanged";
        errno = EINVAL;
        EXPECT_EQ(c.status, wholeReadFile(path.c_str(), &got, c.limit, &reason)) << c.leaf;
        EXPECT_EQ(c.error, errno) << c.leaf;
        EXPECT_EQ(std::string(c.reason ? c.reason : "(none)"), reason ? reason : "(none)") << c.leaf;
        std::string leaf = c.leaf;
        EXPECT_TRUE(got == (c.status == 0 && leaf == "big" ? text : "")) << c.leaf;
    }
    std::string got;
    EXPECT_EQ(WHOLE_OPEN, wholeReadFile("", &got, UINT64_MAX, nullptr));
    EXPECT_EQ(WHOLE_OPEN, wholeReadFile(nullptr, &got, UINT64_MAX, nullptr));
}

// A file is read once, straight into the buffer its reader keeps: the room is asked for
// once, of the file's size, and never where nothing is to be read (too large, no regular
// file, missing); a reader with no room gets the system's word for it. A stream opened by
// filOpenText follows the same rule with the same reasons.
TEST(Whole, AFileIsReadOnceIntoItsReadersOwnBuffer)
{
    vlktest::TempDir dir("whole");
    const std::string text = pattern(70000);
    dir.write("big", text);
    dir.write("empty", "");
    fs::create_directory(dir.path("folder"));
    ASSERT_EQ(0, mkfifo(dir.path("fifo").c_str(), 0600));
    fs::create_symlink("/dev/zero", dir.path("device"));
    struct Room {
        std::vector<char> buffer;
        std::vector<size_t> asked;
        bool none = false;
    };
    auto room = [](size_t size, void *context) -> char * {
        Room &r = *static_cast<Room *>(context);
        r.asked.push_back(size);
        if (r.none)
            return nullptr;
        r.buffer.assign(size + 1, '#');
        return r.buffer.data();
    };
    struct Case {
        const char *leaf;
        uint64_t limit;
        bool none;
        int status;
        std::vector<size_t> asked;
        const char *reason;
    };
    const Case cases[] = {
        {"big", UINT64_MAX, false, 0, {70000}, nullptr},
        {"empty", 0, false, 0, {0}, nullptr},
        {"big", 69999, false, WHOLE_LARGE, {}, "is too large"},
        {"big", UINT64_MAX, true, WHOLE_READ, {70000}, "Cannot allocate memory"},
        {"missing", UINT64_MAX, false, WHOLE_OPEN, {}, "does not exist"},
        {"big/x", UINT64_MAX, false, WHOLE_OPEN, {}, "Not a directory"},
        {"folder", UINT64_MAX, false, WHOLE_KIND, {}, "is a directory"},
        {"fifo", UINT64_MAX, false, WHOLE_KIND, {}, "is not a regular file"},
        {"device", UINT64_MAX, false, WHOLE_KIND, {}, "is not a regular file"},
    };
    for (const Case &c : cases) {
        Room r;
        r.none = c.none;
        const std::string path = dir.path(c.leaf);
        size_t length = 12345;
        const char *reason = "unchanged";
        EXPECT_EQ(c.status, wholeReadFileInto(path.c_str(), c.limit, room, &r, &length, &reason)) << c.leaf;
        EXPECT_EQ(c.asked, r.asked) << c.leaf;
        EXPECT_EQ(std::string(c.reason ? c.reason : "(none)"), reason ? reason : "(none)") << c.leaf;
        if (c.status == 0) {
            EXPECT_EQ(c.asked[0], length) << c.leaf;
            EXPECT_EQ(std::string(c.leaf) == "big" ? text : "", std::string(r.buffer.data(), length)) << c.leaf;
            EXPECT_EQ('#', r.buffer[length]) << c.leaf << ": written past the file";
        } else {
            EXPECT_EQ(0u, length) << c.leaf;
        }
        if (c.status == WHOLE_LARGE || c.none)
            continue;
        const char *problem = "unchanged";
        std::FILE *f = filOpenText(path.c_str(), &problem);
        EXPECT_EQ(c.status == 0, f != nullptr) << c.leaf;
        EXPECT_EQ(std::string(c.reason ? c.reason : "(none)"), problem ? problem : "(none)") << c.leaf;
        if (f) {
            std::string got;
            for (int ch; (ch = std::fgetc(f)) != EOF;)
                got += static_cast<char>(ch);
            std::fclose(f);
            EXPECT_EQ(std::string(c.leaf) == "big" ? text : "", got) << c.leaf;
        }
    }
}

#ifdef VLK_TEST_HOOKS
// A read that fails part way (the test build's hook: EIO after 4 KiB) gives the system's
// reason and no text, never the part that was read.
TEST(Whole, AFileWhoseReadFailsGivesNoText)
{
    vlktest::TempDir dir("whole");
    dir.write("bad", pattern(10000));
    std::string path = dir.path("bad"), got;
    setenv("VLK_TEST_READ_FAIL", ("4096:" + path).c_str(), 1);
    const char *reason = nullptr;
    int status = wholeReadFile(path.c_str(), &got, UINT64_MAX, &reason);
    int error = errno;
    unsetenv("VLK_TEST_READ_FAIL");
    EXPECT_EQ(WHOLE_READ, status);
    EXPECT_EQ(EIO, error);
    EXPECT_EQ(std::string("Input/output error"), reason ? reason : "(none)");
    EXPECT_TRUE(got.empty());
}
#endif

// A set's files all take their places, in order, with no temporary left; a file that
// replaces another takes its mode, a new one the umask's, or exactly the one asked for.
TEST(Whole, CommitPutsEveryFileInPlace)
{
    vlktest::TempDir dir("whole");
    dir.write("a.txt", "old a");
    dir.write("b.txt", "old b");
    chmod(dir.path("a.txt").c_str(), 0604);
    chmod(dir.path("b.txt").c_str(), 0600);
    const mode_t modes[] = {0604, 0600, 0640};
    mode_t mask = umask(027);
    WholeSet set;
    int fds[3];
    const std::string targets[] = {dir.path("a.txt"), dir.path("b.txt"), dir.path("c.txt")};
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(0, wholeOpen(&set, targets[i], &fds[i]));
        ASSERT_EQ(0, wholeWrite(fds[i], "new", 3));
    }
    EXPECT_EQ(0, wholeClose(&set, fds[0]));
    EXPECT_EQ(3u, temporaries(dir.dir).size());
    EXPECT_EQ("old a", vlktest::readFile(targets[0]));  // nothing in place before the commit
    EXPECT_EQ(0, wholeCommit(&set));
    EXPECT_TRUE(set.files.empty());
    EXPECT_EQ(0, set.status);
    for (int i = 0; i < 3; i++) {
        const std::string &t = targets[i];
        EXPECT_EQ("new", vlktest::readFile(t)) << t;
        struct stat st;
        ASSERT_EQ(0, stat(t.c_str(), &st));
        EXPECT_EQ(modes[i], st.st_mode & 0777) << t;
    }
    EXPECT_TRUE(temporaries(dir.dir).empty());

    // An exact mode holds whatever the umask takes away.
    umask(0277);
    WholeSet exact;
    exact.mode = 0600;
    exact.sync = true;
    EXPECT_EQ(0, wholeReplace(&exact, targets[0], "settings", 8));
    umask(mask);
    struct stat st;
    ASSERT_EQ(0, stat(targets[0].c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    EXPECT_EQ("settings", vlktest::readFile(targets[0]));
}

// A replaced file's mode and group are set on the file the set made, through its own
// descriptor: another user who may write the folder and swaps the temporary for a link
// to a file of the user running (a private file, made 0600) before the commit changes no
// permission of that file, whether the temporary was closed, still open, or made by the
// caller itself (whose link is then refused).
TEST(Whole, ATemporarySwappedForALinkLendsItsModeToNothing)
{
    vlktest::TempDir dir("whole");
    const fs::path victim = fs::path(dir.dir) / "victim";
    struct Case {
        const char *how;
        bool closed, caller;
    };
    for (const Case c : {Case{"closed", true, false}, Case{"open", false, false}, Case{"caller's", false, true}}) {
        SCOPED_TRACE(c.how);
        vlktest::writeFile(victim, "private\n");
        ASSERT_EQ(0, chmod(victim.c_str(), 0600));
        const std::string target = dir.path("t.txt");
        vlktest::writeFile(target, "theirs\n");
        ASSERT_EQ(0, chmod(target.c_str(), 0666));
        WholeSet set;
        int fd = -1;
        std::string temp;
        if (c.caller) {
            ASSERT_EQ(0, wholeAdd(&set, target, &temp));
            ASSERT_TRUE(vlktest::writeFile(temp, "mine\n"));
        } else {
            ASSERT_EQ(0, wholeOpen(&set, target, &fd));
            ASSERT_EQ(0, wholeWrite(fd, "mine\n", 5));
            temp = set.files[0].temp;
            if (c.closed) {
                ASSERT_EQ(0, wholeClose(&set, fd));
            }
        }
        ASSERT_EQ(0, unlink(temp.c_str()));
        ASSERT_EQ(0, symlink(victim.c_str(), temp.c_str()));
        const int status = wholeCommit(&set);
        struct stat st;
        ASSERT_EQ(0, stat(victim.c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
        EXPECT_EQ("private\n", vlktest::readFile(victim));
        if (c.caller) {
            EXPECT_EQ(WHOLE_REPLACE, status);
            EXPECT_EQ("theirs\n", vlktest::readFile(target));
        }
        fs::remove(target);
    }
}

// Temporaries are named beside their targets, unique within the process; files handed to
// another set keep their order, and a caller may make a temporary itself.
TEST(Whole, TemporaryNamesAndMovedFiles)
{
    vlktest::TempDir dir("whole");
    WholeSet mine, batch;
    mine.ending = batch.ending = ".tmp.vdb";
    std::string first, second;
    wholeAdd(&mine, dir.path("my.vdb"), &first);
    wholeAdd(&mine, dir.path("my.vdb"), &second);
    // ".<leaf>.vlktmp-<token>-<serial><ending>": one token for the folder, the serial
    // counting on.
    const std::string prefix = dir.path(".my.vdb.vlktmp-");
    for (const std::string &temp : {first, second}) {
        ASSERT_EQ(0u, temp.rfind(prefix, 0)) << temp;
        const std::string rest = temp.substr(prefix.size());
        ASSERT_GE(rest.size(), 26u) << temp;
        EXPECT_EQ(std::string::npos, rest.substr(0, 16).find_first_not_of("0123456789abcdef")) << temp;
        EXPECT_EQ('-', rest[16]) << temp;
        EXPECT_EQ(".tmp.vdb", rest.substr(rest.size() - 8)) << temp;
    }
    EXPECT_EQ(first.substr(0, prefix.size() + 17), second.substr(0, prefix.size() + 17));
    EXPECT_NE(first, second);
    WholeSet here;
    std::string bare;
    wholeAdd(&here, "x.vdb", &bare);
    EXPECT_EQ(std::string::npos, bare.find('/')) << bare;
    wholeDiscard(&here);

    // The files are made by the caller; the first is written last.
    vlktest::writeFile(second, "second");
    vlktest::writeFile(first, "first");
    std::string other;
    wholeAdd(&batch, dir.path("other.vdb"), &other);
    vlktest::writeFile(other, "other");
    wholeMove(&mine, &batch);
    EXPECT_TRUE(mine.files.empty());
    ASSERT_EQ(3u, batch.files.size());
    EXPECT_EQ(other, batch.files[0].temp);
    EXPECT_EQ(first, batch.files[1].temp);
    EXPECT_EQ(0, wholeCommit(&batch));
    // Both went to my.vdb in order: the later one stands.
    EXPECT_EQ("second", vlktest::readFile(dir.path("my.vdb")));
    EXPECT_EQ("other", vlktest::readFile(dir.path("other.vdb")));
    EXPECT_TRUE(temporaries(dir.dir, ".tmp.vdb").empty());
}

// After any failure nothing takes a target's place and no temporary stays; the first
// failure is said with its target and the system's reason.
TEST(Whole, AFailedSetReplacesNothing)
{
    vlktest::TempDir dir("whole");
    dir.write("a.txt", "old a");
    fs::create_directory(dir.dir / "folder.txt");
    struct Case {
        const char *name;
        std::vector<std::string> targets;  // leaves in the folder
        int writeFails;                    // the index of the file whose write fails, or -1
        int status;
        std::string failure;  // after the folder's path and '/'
    };
    const Case cases[] = {
        {"a folder in a target's place", {"a.txt", "folder.txt"}, -1, WHOLE_REPLACE, "folder.txt': Is a directory"},
        {"a failed write", {"a.txt", "b.txt"}, 1, WHOLE_WRITE, "b.txt': File too large"},
        {"a folder that is missing", {"a.txt", "none/b.txt"}, -1, WHOLE_CREATE, "none/b.txt': No such file or directory"},
    };
    for (const Case &c : cases) {
        WholeSet set;
        for (size_t i = 0; i < c.targets.size(); i++) {
            int fd;
            if (wholeOpen(&set, dir.path(c.targets[i]), &fd) != 0)
                continue;
            EXPECT_EQ(0, wholeWrite(fd, "new", 3));
            if (static_cast<int>(i) == c.writeFails)
                wholeFail(&set, dir.path(c.targets[i]), WHOLE_WRITE, EFBIG);
        }
        EXPECT_EQ(c.status, wholeCommit(&set)) << c.name;
        EXPECT_EQ("unable to " + std::string(c.status == WHOLE_CREATE ? "create" : c.status == WHOLE_WRITE ? "write"
                                                                                                           : "replace") +
                      " '" + dir.dir.string() + "/" + c.failure,
                  set.failure)
            << c.name;
        EXPECT_EQ("old a", vlktest::readFile(dir.path("a.txt"))) << c.name;
        EXPECT_FALSE(fs::exists(dir.dir / "b.txt")) << c.name;
        EXPECT_TRUE(fs::is_directory(dir.dir / "folder.txt")) << c.name;
        EXPECT_TRUE(temporaries(dir.dir).empty()) << c.name;
        // Later failures do not hide the first.
        wholeFail(&set, "later", WHOLE_READ, EIO);
        EXPECT_EQ(c.status, set.status) << c.name;
    }
}

// A disk that fills part way: the write fails with the system's reason, the old file
// stays, and a later attempt on a fresh set succeeds.
TEST(Whole, AFullDiskKeepsTheOldFile)
{
    vlktest::TempDir dir("whole");
    dir.write("t.ini", "old");
    const std::string big(256 * 1024, 'n');
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    WholeSet set;
    int status = wholeReplace(&set, dir.path("t.ini"), big.data(), big.size());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(WHOLE_WRITE, status);
    EXPECT_EQ(dir.path("t.ini"), set.failedTarget);
    EXPECT_EQ("File too large", set.reason);
    EXPECT_EQ("old", vlktest::readFile(dir.path("t.ini")));
    EXPECT_TRUE(temporaries(dir.dir).empty());
    WholeSet again;
    EXPECT_EQ(0, wholeReplace(&again, dir.path("t.ini"), big.data(), big.size()));
    EXPECT_EQ(big, vlktest::readFile(dir.path("t.ini")));
}

// The first file of a set in a folder removes what runs no longer alive left there, and
// only that. A run is alive while it holds the marker of its token locked, whatever its
// process number (a run in another container may have this one's): a live run's
// temporaries and marker stay; a dead run's (its marker no longer locked, or gone) go.
// Only names that carry the programs' mark are ever taken: a user's hidden files, another
// program's temporaries and those named by process number stay, whatever process or
// marker their names seem to point at. A folder, another ending and other names stay.
TEST(Whole, TheFirstFileSweepsWhatDeadRunsLeft)
{
    vlktest::TempDir dir("whole");
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    const std::string live = "0123456789abcdef", ended = "fedcba9876543210", lost = "00000000deadbeef";
    // A live run of another process holds its marker locked; a killed one left its marker.
    OtherRun holder([&] {
        int fd = open(dir.path(".vlk-" + live + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return std::string(fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0 ? "held" : "not held");
    });
    ASSERT_EQ("held", holder.said);
    struct Case {
        std::string name;
        bool stays;
    };
    const Case cases[] = {
        {".l.txt.vlktmp-" + live + "-1.tmp", true},  // a live run's, of whatever process number
        {".other.html.vlktmp-" + live + "-12.tmp", true},
        {".vlk-" + live + ".lock", true},
        {".r.txt.vlktmp-" + ended + "-1.tmp", false},  // its run ended
        {".other.html.vlktmp-" + ended + "-12.tmp", false},
        {".vlk-" + ended + ".lock", false},
        {".r.txt.vlktmp-" + lost + "-2.tmp", false},  // no marker at all
        {".n.txt.vlknolock-" + ended + "-1.tmp", true},  // a run that could hold no marker
        {".r.txt.vlktmp-" + ended + "-1.tmp.vdb", true},  // another ending
        {".r.txt.vlktmp-" + ended + ".tmp", true},        // no serial
        {"r.txt.vlktmp-" + ended + "-1.tmp", true},       // not hidden
        {".r.txt.vlktmp-" + ended.substr(1) + "-1.tmp", true},
        {".vlk-" + ended + ".lock.tmp", true},
        // Without the mark: a user's files, another program's, earlier programs' temporaries.
        {".notes.2024-1.tmp", true},
        {".data." + lost + "-7.tmp", true},
        {".r.txt." + ended + "-1.tmp", true},
        {".r.txt." + dead + "-1.tmp", true},  // a process number no longer alive
        {".r.txt." + alive + "-1.tmp", true},
        {".r.txt.x" + dead + "-1.tmp", true},
    };
    for (const Case &c : cases)
        if (!fs::exists(dir.dir / c.name))
            dir.write(c.name, "left");
    fs::create_directory(dir.dir / (".d.txt.vlktmp-" + ended + "-3.tmp"));
    WholeSet set;
    int fd;
    ASSERT_EQ(0, wholeOpen(&set, dir.path("r.txt"), &fd));
    for (const Case &c : cases)
        EXPECT_EQ(c.stays, fs::exists(dir.dir / c.name)) << c.name;
    EXPECT_TRUE(fs::is_directory(dir.dir / (".d.txt.vlktmp-" + ended + "-3.tmp")));
    EXPECT_EQ(0, wholeCommit(&set));

    // Once that run has ended (killed outright), the next set sweeps what it left.
    holder.end(true);
    WholeSet next;
    ASSERT_EQ(0, wholeOpen(&next, dir.path("s.txt"), &fd));
    EXPECT_FALSE(fs::exists(dir.dir / (".l.txt.vlktmp-" + live + "-1.tmp")));
    EXPECT_FALSE(fs::exists(dir.dir / (".vlk-" + live + ".lock")));
    EXPECT_EQ(0, wholeCommit(&next));
}

// A name a temporary would take that is in use never stops a write: a name that stays taken
// (a folder) is passed over for the next. A file named by this process's number (as
// earlier programs named their temporaries) carries no mark and stays.
TEST(Whole, ANameInUseIsPassedOver)
{
    vlktest::TempDir dir("whole");
    struct Case {
        const char *how;
        bool add;  // wholeAdd (the caller makes the file) rather than wholeOpen
    };
    const Case cases[] = {{"opened", false}, {"added", true}};
    for (const Case &c : cases) {
        // A temporary this process holds in another set: its name gives the token and
        // serial the next temporary of the folder takes.
        WholeSet held;
        int heldFd;
        ASSERT_EQ(0, wholeOpen(&held, dir.path("held.txt"), &heldFd));
        const std::string heldName = fs::path(held.files[0].temp).filename().string();
        const size_t dash = heldName.rfind('-');
        const std::string token = heldName.substr(dash - 16, 16);
        const unsigned long next = std::stoul(heldName.substr(dash + 1)) + 1;
        auto name = [&](unsigned long serial) {
            return ".r.txt.vlktmp-" + token + "-" + std::to_string(serial) + ".tmp";
        };
        for (unsigned long s = next; s <= next + 2; s++)
            fs::create_directory(dir.dir / name(s));
        const std::string stale = ".r.txt." + std::to_string(getpid()) + "-9.tmp";
        dir.write(stale, "left by an earlier program");
        dir.write("r.txt", "old");
        WholeSet set;
        if (c.add) {
            std::string temp;
            ASSERT_EQ(0, wholeAdd(&set, dir.path("r.txt"), &temp)) << c.how << ": " << set.failure;
            EXPECT_FALSE(fs::exists(temp)) << c.how << ": " << temp;
            EXPECT_TRUE(vlktest::writeFile(temp, "new")) << c.how;
        } else {
            int fd;
            ASSERT_EQ(0, wholeOpen(&set, dir.path("r.txt"), &fd)) << c.how << ": " << set.failure;
            ASSERT_EQ(0, wholeWrite(fd, "new", 3));
        }
        EXPECT_EQ(0, wholeCommit(&set)) << c.how << ": " << set.failure;
        EXPECT_EQ("new", vlktest::readFile(dir.path("r.txt"))) << c.how;
        EXPECT_EQ("left by an earlier program", vlktest::readFile(dir.dir / stale)) << c.how;
        fs::remove(dir.dir / stale);
        for (unsigned long s = next; s <= next + 2; s++)
            EXPECT_TRUE(fs::is_directory(dir.dir / name(s))) << c.how;
        ASSERT_EQ(1u, held.files.size());
        EXPECT_TRUE(fs::is_regular_file(held.files[0].temp)) << c.how;
        EXPECT_EQ(0, wholeCommit(&held));
    }
}

// Two runs writing one target at once: the one that finds a live run of another process
// holding a temporary for one of its targets gives way, at its first file in the folder or
// when its commit is about to begin, and replaces nothing; the other run's temporary stays.
// Once that run has ended, the target is written again.
TEST(Whole, ARunGivesWayToAnotherWritingItsTargets)
{
    struct Case {
        const char *how;
        std::vector<std::string> mine;  // the leaves this run writes, in order
        std::string failure;            // after the folder's path and '/'
    };
    const Case cases[] = {
        {"its first file", {"y.txt", "x.txt"}, "unable to create '%y.txt': another run writes it"},
        {"a later file", {"x.txt", "y.txt"}, "unable to replace '%y.txt': another run writes it"},
    };
    for (const Case &c : cases) {
        vlktest::TempDir dir("whole");
        dir.write("x.txt", "old x");
        dir.write("y.txt", "old y");
        OtherRun other([&] { return whole_writeElsewhere(dir.path("y.txt")); });
        ASSERT_NE("", other.said) << c.how;
        WholeSet set;
        for (const std::string &leaf : c.mine) {
            int fd;
            if (wholeOpen(&set, dir.path(leaf), &fd) == 0) {
                EXPECT_EQ(0, wholeWrite(fd, "mine", 4));
            }
        }
        const int status = c.failure.find("create") != std::string::npos ? WHOLE_CREATE : WHOLE_REPLACE;
        EXPECT_EQ(status, wholeCommit(&set)) << c.how;
        std::string failure = c.failure;
        failure.replace(failure.find('%'), 1, dir.dir.string() + "/");
        EXPECT_EQ(failure, set.failure) << c.how;
        EXPECT_EQ("another run writes it", set.reason) << c.how;
        EXPECT_EQ("old x", vlktest::readFile(dir.path("x.txt"))) << c.how;
        EXPECT_EQ("old y", vlktest::readFile(dir.path("y.txt"))) << c.how;
        EXPECT_EQ(std::vector<std::string>{fs::path(other.said).filename().string()}, temporaries(dir.dir)) << c.how;

        other.end(true);
        WholeSet again;
        EXPECT_EQ(0, wholeReplace(&again, dir.path("y.txt"), "mine", 4)) << c.how << ": " << again.failure;
        EXPECT_EQ("mine", vlktest::readFile(dir.path("y.txt"))) << c.how;
        EXPECT_TRUE(temporaries(dir.dir).empty()) << c.how;
        EXPECT_TRUE(temporaries(dir.dir, ".lock").empty()) << c.how;
    }
}

// A target whose name is as long as the file system takes: its temporary takes a shorter
// name, and one that a killed run left under such a name is swept like any other.
TEST(Whole, LongTargetNamesTakeShorterTemporaries)
{
    vlktest::TempDir dir("whole");
    for (size_t length : {200u, 244u, 255u}) {
        const std::string leaf(length, 'L');
        OtherRun killed([&] { return whole_writeElsewhere(dir.path(leaf)); });
        EXPECT_NE("", killed.said) << length;
        killed.end(true);
        WholeSet set;
        int fd;
        ASSERT_EQ(0, wholeOpen(&set, dir.path(leaf), &fd)) << length << ": " << set.failure;
        ASSERT_EQ(0, wholeWrite(fd, "long", 4));
        for (const auto &entry : fs::directory_iterator(dir.dir))
            EXPECT_LE(entry.path().filename().string().size(), 255u) << length;
        EXPECT_EQ(0, wholeCommit(&set)) << length << ": " << set.failure;
        EXPECT_EQ("long", vlktest::readFile(dir.path(leaf))) << length;
        EXPECT_TRUE(temporaries(dir.dir).empty()) << length;
        EXPECT_TRUE(temporaries(dir.dir, ".lock").empty()) << length;
    }
}

// A rename that fails part way through a commit (a folder stood in a target's place only
// once the renames had begun, or a temporary went missing) puts back what the commit had
// already replaced: every target as it was, no temporary left, the failure named.
#ifdef VLK_TEST_HOOKS
std::string whole_spoiled;  // the path spoiled after the first rename
bool whole_spoilWithFolder = false;

void whole_spoilAfterFirst(size_t renamed)
{
    if (renamed != 1)
        return;
    if (whole_spoilWithFolder) {
        fs::create_directory(whole_spoiled);
        vlktest::writeFile(whole_spoiled + "/inside", "kept");
    } else {
        fs::remove(whole_spoiled);
    }
}
#endif

TEST(Whole, AFailedRenamePutsBackWhatWasReplaced)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no rename can be made to fail inside a commit";
#else
    struct Case {
        const char *how;
        bool folder;  // a folder at the last target, else its temporary removed
        std::string reason;
    };
    const Case cases[] = {{"a folder at a target", true, "Is a directory"},
                          {"a temporary gone", false, "No such file or directory"}};
    for (const Case &c : cases) {
        vlktest::TempDir dir("whole");
        dir.write("a.txt", "old a");
        dir.write("c.txt", "old c");
        fs::create_hard_link(dir.dir / "c.txt", dir.dir / "c-link.txt");
        // In order: three replaced (one of them new, one with a second link), then the
        // fourth fails.
        const std::string targets[] = {dir.path("a.txt"), dir.path("c.txt"), dir.path("n.txt"), dir.path("d.txt")};
        WholeSet set;
        for (const std::string &t : targets) {
            int fd;
            ASSERT_EQ(0, wholeOpen(&set, t, &fd));
            ASSERT_EQ(0, wholeWrite(fd, "new", 3));
        }
        whole_spoilWithFolder = c.folder;
        whole_spoiled = c.folder ? targets[3] : set.files[3].temp;
        wholeTestRenamed = whole_spoilAfterFirst;
        EXPECT_EQ(WHOLE_REPLACE, wholeCommit(&set)) << c.how;
        wholeTestRenamed = nullptr;
        EXPECT_EQ(targets[3], set.failedTarget) << c.how;
        EXPECT_EQ(c.reason, set.reason) << c.how;
        EXPECT_EQ("old a", vlktest::readFile(targets[0])) << c.how;
        EXPECT_EQ("old c", vlktest::readFile(targets[1])) << c.how;
        EXPECT_TRUE(fs::equivalent(targets[1], dir.dir / "c-link.txt")) << c.how;
        EXPECT_FALSE(fs::exists(targets[2])) << c.how;
        if (c.folder)
            EXPECT_EQ("kept", vlktest::readFile(targets[3] + "/inside")) << c.how;
        else
            EXPECT_FALSE(fs::exists(targets[3])) << c.how;
        EXPECT_TRUE(temporaries(dir.dir).empty()) << c.how << ": " << temporaries(dir.dir).front();
        EXPECT_TRUE(temporaries(dir.dir, ".old").empty()) << c.how;
        EXPECT_TRUE(temporaries(dir.dir, ".lock").empty()) << c.how;
    }
#endif
}

// A commit whose putting back fails too (every rename failing from the third on, as on a
// disk that fails): a previous file that could not be put back is never removed, and the
// failure names the outputs that are new and where each previous file is kept.
#ifdef VLK_TEST_HOOKS
int whole_renames = 0;

int whole_failFromTheThird(const char *from, const char *to)
{
    if (++whole_renames >= 3) {
        errno = EIO;
        return -1;
    }
    return rename(from, to);
}
#endif

TEST(Whole, APutBackThatFailsKeepsThePreviousFiles)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no rename can be made to fail";
#else
    struct Case {
        const char *how;
        std::vector<std::string> leaves;  // in order; the third's rename fails
        std::vector<std::string> isNew;   // those left new, each with a previous file kept
    };
    const Case cases[] = {
        {"two replaced", {"a.txt", "b.txt", "c.txt", "d.txt"}, {"a.txt", "b.txt"}},
        {"one of them new", {"a.txt", "n.txt", "c.txt"}, {"a.txt"}},
    };
    for (const Case &c : cases) {
        vlktest::TempDir dir("whole");
        for (const std::string &leaf : c.leaves)
            if (leaf != "n.txt")
                dir.write(leaf, "old " + leaf);
        WholeSet set;
        for (const std::string &leaf : c.leaves) {
            int fd;
            ASSERT_EQ(0, wholeOpen(&set, dir.path(leaf), &fd));
            ASSERT_EQ(0, wholeWrite(fd, "new", 3));
        }
        whole_renames = 0;
        wholeTestRename = whole_failFromTheThird;
        EXPECT_EQ(WHOLE_REPLACE, wholeCommit(&set)) << c.how;
        wholeTestRename = nullptr;
        // The previous files kept, by what they hold.
        std::map<std::string, std::string> kept;
        for (const std::string &name : temporaries(dir.dir, ".old"))
            kept[vlktest::readFile(dir.dir / name)] = dir.path(name);
        std::string failure = "unable to replace '" + dir.path("c.txt") + "': Input/output error";
        for (const std::string &leaf : c.isNew) {
            EXPECT_EQ("new", vlktest::readFile(dir.path(leaf))) << c.how << ": " << leaf;
            ASSERT_EQ(1u, kept.count("old " + leaf)) << c.how << ": " << leaf;
            failure += "; '" + dir.path(leaf) + "' is new, its previous file kept as '" + kept["old " + leaf] + "'";
        }
        EXPECT_EQ(c.isNew.size(), kept.size()) << c.how;
        EXPECT_EQ(failure, set.failure) << c.how;
        EXPECT_EQ("Input/output error", set.reason) << c.how;
        for (const std::string &leaf : c.leaves) {
            if (leaf == "n.txt") {
                EXPECT_FALSE(fs::exists(dir.path(leaf))) << c.how;
            } else if (std::find(c.isNew.begin(), c.isNew.end(), leaf) == c.isNew.end()) {
                EXPECT_EQ("old " + leaf, vlktest::readFile(dir.path(leaf))) << c.how << ": " << leaf;
            }
        }
        EXPECT_TRUE(temporaries(dir.dir).empty()) << c.how;
        // Nothing the program's exit hooks remove: the kept files are no longer held.
        wholeTempDiscard();
        EXPECT_EQ(c.isNew.size(), temporaries(dir.dir, ".old").size()) << c.how;
        // Nor does a later run's sweep take them.
        WholeSet later;
        EXPECT_EQ(0, wholeReplace(&later, dir.path("later.txt"), "l", 1));
        EXPECT_EQ(c.isNew.size(), temporaries(dir.dir, ".old").size()) << c.how;
    }
#endif
}

// The copies a run killed outright in its commit kept aside are a dead run's files: the
// next run's sweep removes them with its temporaries. A previous file a failed commit
// could not put back, named to the user as kept, is named so that no other run's sweep
// takes it.
TEST(Whole, ADeadRunsCopiesAreSweptAndAKeptFileStays)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no rename can be made to fail";
#else
    vlktest::TempDir dir("whole");
    dir.write("t.txt", "old t");
    OtherRun dead([&] {
        WholeSet set;
        int fd;
        if (wholeOpen(&set, dir.path("t.txt"), &fd) != 0)
            return std::string();
        const std::string temp = fs::path(set.files[0].temp).filename().string();
        const std::string token = temp.substr(temp.rfind('-') - 16, 16);
        const std::string aside = ".t.txt.vlktmp-" + token + "-99.old";
        return link(dir.path("t.txt").c_str(), dir.path(aside).c_str()) == 0 ? aside : std::string();
    });
    ASSERT_NE("", dead.said);
    dead.end(true);
    ASSERT_TRUE(fs::exists(dir.dir / dead.said));
    WholeSet next;
    EXPECT_EQ(0, wholeReplace(&next, dir.path("u.txt"), "u", 1)) << next.failure;
    EXPECT_FALSE(fs::exists(dir.dir / dead.said));
    EXPECT_EQ("old t", vlktest::readFile(dir.path("t.txt")));

    // A put back that fails keeps a.txt's previous file, named in the failure.
    for (const char *leaf : {"a.txt", "b.txt", "c.txt"})
        dir.write(leaf, std::string("old ") + leaf);
    WholeSet set;
    for (const char *leaf : {"a.txt", "b.txt", "c.txt"}) {
        int fd;
        ASSERT_EQ(0, wholeOpen(&set, dir.path(leaf), &fd));
        ASSERT_EQ(0, wholeWrite(fd, "new", 3));
    }
    whole_renames = 0;
    wholeTestRename = whole_failFromTheThird;
    EXPECT_EQ(WHOLE_REPLACE, wholeCommit(&set));
    wholeTestRename = nullptr;
    std::vector<std::string> kept = temporaries(dir.dir, ".old");
    std::sort(kept.begin(), kept.end());
    ASSERT_EQ(2u, kept.size());
    for (const std::string &name : kept)
        EXPECT_NE(std::string::npos, set.failure.find("kept as '" + dir.path(name) + "'")) << set.failure;
    OtherRun later([&] {
        WholeSet other;
        return std::to_string(wholeReplace(&other, dir.path("later.txt"), "l", 1));
    });
    EXPECT_EQ("0", later.said);
    std::vector<std::string> left = temporaries(dir.dir, ".old");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(kept, left);
#endif
}

// The folders a set made for its files stay once the files are in place, and go again,
// the latest first, when they are not: discarded, a failed commit, the signal hooks. A
// folder that was there before stays, and so does one that another set still writes into
// until that is done.
TEST(Whole, TheFoldersASetMadeGoWithIt)
{
    vlktest::TempDir dir("whole");
    dir.write("file.txt", "a file, not a folder");
    fs::create_directory(dir.dir / "old");
    enum { COMMIT, DISCARD, FAILED, SIGNALLED };
    struct Case {
        const char *how;
        int end;
        bool stays;
    };
    const Case cases[] = {{"put in place", COMMIT, true},
                          {"discarded", DISCARD, false},
                          {"a failed commit", FAILED, false},
                          {"the signal hooks", SIGNALLED, false}};
    for (const Case &c : cases) {
        WholeSet set;
        int error = -1;
        ASSERT_EQ(0, wholeMakeFolder(&set, dir.path("n1/n2/f.txt"), &error)) << c.how;
        EXPECT_EQ(0, error) << c.how;
        ASSERT_EQ(0, wholeMakeFolder(&set, dir.path("old/n3/g.txt"), &error)) << c.how;
        EXPECT_EQ((std::vector<std::string>{dir.path("n1"), dir.path("n1/n2"), dir.path("old/n3")}), set.made);
        for (const char *leaf : {"n1/n2/f.txt", "old/n3/g.txt"}) {
            int fd;
            ASSERT_EQ(0, wholeOpen(&set, dir.path(leaf), &fd)) << c.how;
            EXPECT_EQ(0, wholeWrite(fd, "new", 3));
        }
        if (c.end == FAILED)
            wholeFail(&set, dir.path("n1/n2/f.txt"), WHOLE_WRITE, EIO);
        if (c.end == SIGNALLED)
            wholeTempDiscard();
        if (c.end == COMMIT || c.end == FAILED)
            EXPECT_EQ(c.end == COMMIT ? 0 : WHOLE_WRITE, wholeCommit(&set)) << c.how;
        else
            wholeDiscard(&set);
        EXPECT_EQ(c.stays, fs::exists(dir.dir / "n1")) << c.how;
        EXPECT_EQ(c.stays, fs::exists(dir.dir / "old/n3")) << c.how;
        EXPECT_TRUE(fs::is_directory(dir.dir / "old")) << c.how;
        EXPECT_EQ(c.stays ? "new" : "", vlktest::readFile(dir.dir / "n1/n2/f.txt")) << c.how;
        fs::remove_all(dir.dir / "n1");
        fs::remove_all(dir.dir / "old/n3");
    }

    // A file in the way, or a path past the system's limit: nothing is made.
    struct Refused {
        std::string target;
        int error;
    };
    const Refused refused[] = {{dir.path("file.txt/sub/f.txt"), ENOTDIR},
                               {dir.path("long/" + std::string(5000, 'x') + "/f.txt"), ENAMETOOLONG}};
    for (const Refused &r : refused) {
        WholeSet set;
        int error = 0;
        EXPECT_EQ(WHOLE_CREATE, wholeMakeFolder(&set, r.target, &error));
        EXPECT_EQ(r.error, error) << std::strerror(error);
        EXPECT_TRUE(set.made.empty());
        EXPECT_EQ(0, set.status);
    }
    EXPECT_FALSE(fs::exists(dir.dir / "long"));

    // A folder another set still writes into stays until the hooks find it empty.
    WholeSet maker, writer;
    int error, fd;
    ASSERT_EQ(0, wholeMakeFolder(&maker, dir.path("shared/a.txt"), &error));
    ASSERT_EQ(0, wholeOpen(&writer, dir.path("shared/b.txt"), &fd));
    wholeDiscard(&maker);
    EXPECT_TRUE(fs::is_directory(dir.dir / "shared"));
    wholeDiscard(&writer);
    EXPECT_TRUE(fs::is_directory(dir.dir / "shared"));
    wholeTempDiscard();
    EXPECT_FALSE(fs::exists(dir.dir / "shared"));
}

#ifdef VLK_TEST_HOOKS
// What the folder-making hook plants, and where: just before that folder is made.
struct WholePlant {
    std::string at, text;  // a link (text set) or, with text empty, a regular file
    uid_t owner;
};
WholePlant whole_plant;

void whole_plantNow(const std::string &folder)
{
    if (folder != whole_plant.at)
        return;
    if (whole_plant.text.empty()) {
        close(open(folder.c_str(), O_CREAT | O_WRONLY, 0644));
        return;
    }
    if (symlink(whole_plant.text.c_str(), folder.c_str()) == 0)
        (void)lchown(folder.c_str(), whole_plant.owner, whole_plant.owner);
}

// A folder that another process puts in the way between the look and the making (the
// folder found made, EEXIST) is entered only as it stands: another user's link in a shared
// sticky folder is refused as the kernel refuses it, at any level of the way, and nothing
// is made where it leads; a link of the user running is followed, a file fails as one. The
// plant is made by a hook at the moment the folder is about to be made; links of another
// owner need root (lchown).
TEST(Whole, AFolderPutInTheWayMeanwhileIsEnteredOnlyAsItStands)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a link of another owner needs root";
    vlktest::TempDir dir("whole");
    const fs::path root = fs::canonical(dir.dir);
    fs::create_directory(root / "sticky");
    chmod((root / "sticky").c_str(), 01777);
    fs::create_directory(root / "victim");
    const std::string s = (root / "sticky").string(), victim = (root / "victim").string();
    const uid_t other = 54321;
    struct Case {
        const char *how;
        std::string target;
        WholePlant plant;
        int error;
    };
    const Case cases[] = {
        {"another user's link, the file's folder", s + "/a/t.txt", {s + "/a", victim, other}, EACCES},
        {"another user's link, a folder on the way", s + "/a/b/t.txt", {s + "/a", victim, other}, EACCES},
        {"a link of the user running", s + "/a/b/t.txt", {s + "/a", victim, 0}, 0},
        {"a file", s + "/a/b/t.txt", {s + "/a", "", 0}, ENOTDIR},
    };
    wholeTestMakingFolder = whole_plantNow;
    for (const Case &c : cases) {
        whole_plant = c.plant;
        WholeSet set;
        int error = -1;
        EXPECT_EQ(c.error ? WHOLE_CREATE : 0, wholeMakeFolder(&set, c.target, &error)) << c.how;
        EXPECT_EQ(c.error, error) << c.how << ": " << std::strerror(error);
        if (c.error) {
            EXPECT_TRUE(fs::is_empty(root / "victim")) << c.how;
            EXPECT_TRUE(set.made.empty()) << c.how;
        }
        wholeDiscard(&set);
        fs::remove_all(root / "sticky/a");
        for (const auto &e : fs::directory_iterator(root / "victim"))
            fs::remove_all(e.path());
    }
    wholeTestMakingFolder = nullptr;
}
#endif

// The signal hooks' call removes every temporary still held, and only those.
TEST(Whole, TempDiscardRemovesWhatIsHeld)
{
    vlktest::TempDir dir("whole");
    WholeSet set, done;
    int fd;
    ASSERT_EQ(0, wholeOpen(&set, dir.path("a.txt"), &fd));
    ASSERT_EQ(0, wholeOpen(&set, dir.path("b.txt"), &fd));
    ASSERT_EQ(0, wholeReplace(&done, dir.path("kept.txt"), "k", 1));
    EXPECT_EQ(2u, temporaries(dir.dir).size());
    EXPECT_EQ(1u, temporaries(dir.dir, ".lock").size());
    wholeTempDiscard();
    EXPECT_TRUE(temporaries(dir.dir).empty());
    EXPECT_TRUE(temporaries(dir.dir, ".lock").empty());
    EXPECT_EQ("k", vlktest::readFile(dir.path("kept.txt")));
    wholeDiscard(&set);
}

// A signal that comes during a commit's renames is handled only once every file of the set
// is in place.
std::atomic<int> whole_newAtSignal{-1};
std::vector<std::string> whole_signalTargets;

void whole_onHup(int)
{
    int n = 0;
    for (const std::string &t : whole_signalTargets) {
        char c = 0;
        int fd = open(t.c_str(), O_RDONLY);
        if (fd >= 0 && read(fd, &c, 1) == 1 && c == 'n')
            n++;
        if (fd >= 0)
            close(fd);
    }
    whole_newAtSignal = n;
}

TEST(Whole, ASignalDuringTheRenamesWaitsForTheLast)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no signal can be raised inside a commit";
#endif
    vlktest::TempDir dir("whole");
    whole_signalTargets.clear();
    for (const char *leaf : {"1.txt", "2.txt", "3.txt", "4.txt"}) {
        whole_signalTargets.push_back(dir.write(leaf, "old"));
    }
    struct sigaction action {
    }, old;
    action.sa_handler = whole_onHup;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, &old);
    for (int after : {1, 2, 3}) {
        whole_newAtSignal = -1;
        WholeSet set;
        for (const std::string &t : whole_signalTargets) {
            int fd;
            ASSERT_EQ(0, wholeOpen(&set, t, &fd));
            ASSERT_EQ(0, wholeWrite(fd, "new", 3));
        }
        setenv("VLK_TEST_COMMIT_SIGNAL", (std::to_string(SIGHUP) + ":" + std::to_string(after)).c_str(), 1);
        EXPECT_EQ(0, wholeCommit(&set));
        unsetenv("VLK_TEST_COMMIT_SIGNAL");
        EXPECT_EQ(4, whole_newAtSignal.load()) << "raised after rename " << after;
        for (const std::string &t : whole_signalTargets)
            vlktest::writeFile(t, "old");
    }
    sigaction(SIGHUP, &old, nullptr);
}

// A signal that another thread takes (a toolkit's worker in the browser) during a commit's
// renames waits for the last one too: the process then ends by that signal with every
// file new.
#ifdef VLK_TEST_HOOKS
pthread_t whole_otherThread;

void whole_signalTheOtherThread(size_t renamed)
{
    if (renamed != 1)
        return;
    pthread_kill(whole_otherThread, SIGTERM);
    // Until the signal has come back to this thread (which blocks it), or the process ended.
    for (int i = 0; i < 20000; i++) {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGTERM))
            return;
        usleep(1000);
    }
}
#endif

TEST(Whole, ASignalAnotherThreadTakesWaitsForTheLastRename)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no signal can be sent inside a commit";
#else
    vlktest::TempDir dir("whole");
    std::vector<std::string> targets;
    for (const char *leaf : {"1.txt", "2.txt", "3.txt"})
        targets.push_back(dir.write(leaf, "old"));
    EXPECT_EXIT(
        {
            // At its default first, whatever this test was started ignoring: the handler
            // is set only on a signal not ignored.
            signal(SIGTERM, SIG_DFL);
            exitSetInterrupt(wholeTempDiscard);
            std::thread other([] {
                for (;;)
                    pause();
            });
            whole_otherThread = other.native_handle();
            WholeSet set;
            for (const std::string &t : targets) {
                int fd;
                if (wholeOpen(&set, t, &fd) != 0 || wholeWrite(fd, "new", 3) != 0)
                    _exit(2);
            }
            wholeTestRenamed = whole_signalTheOtherThread;
            wholeCommit(&set);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    for (const std::string &t : targets)
        EXPECT_EQ("new", vlktest::readFile(t)) << t;
    EXPECT_TRUE(temporaries(dir.dir).empty());
#endif
}

// A run that keeps no lock (its folder's marker refused with ENOLCK) judges the other runs
// at its commit as every run does: a live run's temporary for its target that appeared
// after its first file (the two runs began together) makes it give way, and nothing of it
// is put in place. The run without a lock is a process of its own, so that its failing
// locks are its own.
TEST(Whole, ARunWithoutALockGivesWayAtItsCommit)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no lock can be made to fail";
#else
    vlktest::TempDir dir("whole");
    dir.write("y.txt", "old y");
    int report[2], go[2];
    ASSERT_EQ(0, pipe(report));
    ASSERT_EQ(0, pipe(go));
    const pid_t unlocked = fork();
    if (unlocked == 0) {
        close(report[0]);
        close(go[1]);
        setenv("VLK_TEST_LOCK_FAIL", (std::to_string(ENOLCK) + ":1000000").c_str(), 1);
        WholeSet set;
        int fd;
        std::string said = wholeOpen(&set, dir.path("y.txt"), &fd) == 0 && wholeWrite(fd, "mine", 4) == 0
                               ? set.files[0].temp
                               : set.failure;
        said += "\n";
        (void)!write(report[1], said.data(), said.size());
        char c;
        (void)!read(go[0], &c, 1);
        const int status = wholeCommit(&set);
        said = std::to_string(status) + (set.gaveWay ? " gave way: " : ": ") + set.failure + "\n";
        (void)!write(report[1], said.data(), said.size());
        _exit(0);
    }
    close(report[1]);
    close(go[0]);
    const std::string temp = whole_line(report[0]);
    EXPECT_NE(std::string::npos, temp.find("/.y.txt.vlknolock-")) << temp;
    // The other run, begun meanwhile: its marker held locked, its temporary for the same target.
    const std::string live = "0123456789abcdef", theirs = ".y.txt.vlktmp-" + live + "-1.tmp";
    int marker = open(dir.path(".vlk-" + live + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(0, fcntl(marker, F_OFD_SETLK, &lock));
    EXPECT_TRUE(vlktest::writeFile(dir.dir / theirs, "theirs"));
    EXPECT_EQ(1, write(go[1], "c", 1));
    const std::string committed = whole_line(report[0]);
    close(report[0]);
    close(go[1]);
    waitpid(unlocked, nullptr, 0);
    close(marker);
    EXPECT_EQ(std::to_string(WHOLE_REPLACE) + " gave way: unable to replace '" + dir.path("y.txt") +
                  "': another run writes it",
              committed);
    EXPECT_EQ("old y", vlktest::readFile(dir.path("y.txt")));
    EXPECT_EQ(std::vector<std::string>{theirs}, temporaries(dir.dir));
#endif
}

// A file that replaces another takes its permissions, never its set-user-ID, set-group-ID
// or sticky bit: a program's output made privileged by the file it replaced would run as
// another user.
TEST(Whole, AReplacedFileTakesItsPermissionsButNoSpecialBits)
{
    vlktest::TempDir dir("whole");
    for (mode_t mode : {04755, 02755, 01755, 07755}) {
        const std::string target = dir.write("t.txt", "old");
        ASSERT_EQ(0, chmod(target.c_str(), mode));
        struct stat st;
        ASSERT_EQ(0, stat(target.c_str(), &st));
        ASSERT_EQ(mode, st.st_mode & 07777) << std::oct << mode;
        WholeSet set;
        ASSERT_EQ(0, wholeReplace(&set, target, "new", 3)) << set.failure;
        ASSERT_EQ(0, stat(target.c_str(), &st));
        EXPECT_EQ(0755u, st.st_mode & 07777) << std::oct << mode;
        EXPECT_EQ("new", vlktest::readFile(target));
        fs::remove(target);
    }
}

// The folders a set makes are those of the name as given: a folder a link on the way leads
// to is entered only where it stands, and nothing is made where a link leads to nothing
// (a link into a missing folder, relative or whole): the output fails as its folder is
// missing. Below a link that leads to a folder, the missing folders of the name are made.
TEST(Whole, NoFolderIsMadeWhereALinkLeads)
{
    vlktest::TempDir dir("whole");
    fs::create_directory(dir.dir / "real");
    fs::create_directory_symlink("gone/sub", dir.dir / "relative");
    fs::create_directory_symlink(dir.path("lost/sub"), dir.dir / "whole");
    fs::create_directory_symlink("real", dir.dir / "there");
    struct Case {
        std::string target;
        int error;
    };
    const Case cases[] = {
        {dir.path("relative/t.txt"), ENOENT},
        {dir.path("relative/a/b/t.txt"), ENOENT},
        {dir.path("whole/a/t.txt"), ENOENT},
        {dir.path("there/a/b/t.txt"), 0},
    };
    for (const Case &c : cases) {
        WholeSet made;
        int error = -1;
        EXPECT_EQ(c.error ? WHOLE_CREATE : 0, wholeMakeFolder(&made, c.target, &error)) << c.target;
        EXPECT_EQ(c.error, error) << c.target << ": " << std::strerror(error);
        wholeDiscard(&made);
        WholeSet set;
        set.makeFolders = true;
        int fd;
        EXPECT_EQ(c.error ? WHOLE_CREATE : 0, wholeOpen(&set, c.target, &fd)) << c.target;
        if (c.error) {
            EXPECT_EQ("unable to create '" + c.target + "': " + std::strerror(c.error), set.failure);
        }
        EXPECT_EQ(c.error ? WHOLE_CREATE : 0, wholeCommit(&set)) << c.target << ": " << set.failure;
        EXPECT_FALSE(fs::exists(dir.dir / "gone")) << c.target;
        EXPECT_FALSE(fs::exists(dir.dir / "lost")) << c.target;
    }
    EXPECT_EQ("", vlktest::readFile(dir.path("real/a/b/t.txt")));
    EXPECT_TRUE(fs::is_regular_file(dir.dir / "real/a/b/t.txt"));
}

// Every folder handle a set takes is closed once it is done with, however it ends: runs
// that replace and make files, make folders, fail, give up and discard leave this process
// the descriptors it had (a program writes thousands of pages in one run, a browser runs
// reports all day).
size_t whole_openDescriptors()
{
    size_t n = 0;
    for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        n++;
    }
    return n;
}

TEST(Whole, EveryFolderHandleIsClosedWhenItsSetIsDone)
{
    if (!fs::is_directory("/proc/self/fd"))
        GTEST_SKIP() << "the system shows no process's descriptors";
    vlktest::TempDir dir("whole");
    fs::create_directory(dir.dir / "real");
    fs::create_directory_symlink("real", dir.dir / "link");
    dir.write("file", "a file, not a folder");
    auto runs = [&] {
        WholeSet replaced;
        EXPECT_EQ(0, wholeReplace(&replaced, dir.path("a.txt"), "a", 1));
        EXPECT_EQ(0, wholeReplace(&replaced, dir.path("a.txt"), "b", 1));
        WholeSet several;
        several.makeFolders = true;
        int fd, error;
        EXPECT_EQ(0, wholeMakeFolder(&several, dir.path("n1/n2/f.txt"), &error));
        for (const char *leaf : {"n1/n2/f.txt", "link/g.txt", "link/m/h.txt", "b.txt"})
            EXPECT_EQ(0, wholeOpen(&several, dir.path(leaf), &fd)) << leaf << ": " << several.failure;
        std::string temp;
        EXPECT_EQ(0, wholeAdd(&several, dir.path("c.txt"), &temp));
        EXPECT_TRUE(vlktest::writeFile(temp, "c"));
        EXPECT_EQ(0, wholeCommit(&several)) << several.failure;
        WholeSet failed;
        failed.makeFolders = true;
        EXPECT_EQ(0, wholeOpen(&failed, dir.path("n3/f.txt"), &fd));
        wholeFail(&failed, dir.path("n3/f.txt"), WHOLE_WRITE, EIO);
        EXPECT_EQ(WHOLE_WRITE, wholeCommit(&failed));
        WholeSet refused;
        EXPECT_EQ(WHOLE_CREATE, wholeOpen(&refused, dir.path("file/f.txt"), &fd));
        EXPECT_EQ(WHOLE_CREATE, wholeMakeFolder(&refused, dir.path("file/n/f.txt"), &error));
        EXPECT_EQ(WHOLE_CREATE, wholeCommit(&refused));
        WholeSet discarded;
        EXPECT_EQ(0, wholeMakeFolder(&discarded, dir.path("n4/f.txt"), &error));
        EXPECT_EQ(0, wholeOpen(&discarded, dir.path("n4/f.txt"), &fd));
        EXPECT_EQ(0, wholeOpen(&discarded, dir.path("d.txt"), &fd));
        wholeDiscard(&discarded);
        fs::remove_all(dir.dir / "n1");
        fs::remove_all(dir.dir / "real/m");
    };
    runs();  // whatever the first use of the system opens once
    const size_t before = whole_openDescriptors();
    for (int i = 0; i < 3; i++)
        runs();
    EXPECT_EQ(before, whole_openDescriptors());
}

// A run killed outright just after its commit's last rename leaves only the copy it kept
// aside of the file it replaced: its temporaries are in place and its marker gone with
// them. The next run's sweep finds that copy as a dead run's all the same.
TEST(Whole, ADeadRunsCopyIsSweptWithoutItsTemporaries)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no run can be killed inside its commit";
#else
    vlktest::TempDir dir("whole");
    dir.write("t.txt", "old t");
    pid_t killed = fork();
    if (killed == 0) {
        WholeSet set;
        int fd;
        if (wholeOpen(&set, dir.path("t.txt"), &fd) != 0 || wholeWrite(fd, "new", 3) != 0)
            _exit(2);
        wholeTestRenamed = [](size_t) { raise(SIGKILL); };
        wholeCommit(&set);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(killed, waitpid(killed, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ("new", vlktest::readFile(dir.path("t.txt")));
    const std::vector<std::string> kept = temporaries(dir.dir, ".old");
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ("old t", vlktest::readFile(dir.dir / kept[0]));
    EXPECT_TRUE(temporaries(dir.dir).empty());
    EXPECT_TRUE(temporaries(dir.dir, ".lock").empty());
    WholeSet next;
    EXPECT_EQ(0, wholeReplace(&next, dir.path("u.txt"), "u", 1)) << next.failure;
    EXPECT_TRUE(temporaries(dir.dir, ".old").empty());
    EXPECT_EQ("new", vlktest::readFile(dir.path("t.txt")));
#endif
}

// A folder whose every run marker is answered as held elsewhere is judged once: the next
// file there fails at once, with the same words, rather than trying every marker name
// again (here the second would find its locks taken, the failures spent).
TEST(Whole, AFolderWhoseMarkerCannotBeLockedIsJudgedOnce)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no lock can be made to fail";
#else
    vlktest::TempDir dir("whole");
    setenv("VLK_TEST_LOCK_FAIL", (std::to_string(EAGAIN) + ":1000").c_str(), 1);
    WholeSet first, second;
    int fd;
    EXPECT_EQ(WHOLE_CREATE, wholeOpen(&first, dir.path("a.txt"), &fd));
    unsetenv("VLK_TEST_LOCK_FAIL");
    const std::string said = "unable to create '" + dir.path("a.txt") + "': no run marker in '" +
                             dir.dir.string() + "' could be locked: " + std::strerror(EAGAIN);
    EXPECT_EQ(said, first.failure);
    EXPECT_EQ(WHOLE_CREATE, wholeOpen(&second, dir.path("a.txt"), &fd));
    EXPECT_EQ(said, second.failure);
    wholeDiscard(&first);
    wholeDiscard(&second);
    EXPECT_TRUE(fs::is_empty(dir.dir));
#endif
}

// A folder is judged once a run, not once a process (a browser runs many): the lock
// failure cured, the next run there (after wholeJudgeAnew) tries its markers again and
// writes. While a folder is judged so it stays held, so a folder made meanwhile never takes
// its number and its judgement: one removed and another made in its place is written.
TEST(Whole, AFolderJudgedUnlockableIsJudgedAnewByTheNextRun)
{
#ifndef VLK_TEST_HOOKS
    GTEST_SKIP() << "built without VLK_TEST_HOOKS: no lock can be made to fail";
#else
    vlktest::TempDir dir("whole");
    auto judged = [&](const std::string &folder) {
        fs::create_directory(dir.dir / folder);
        // Every lock fails while the variable is set, however many earlier tests took.
        setenv("VLK_TEST_LOCK_FAIL", (std::to_string(EAGAIN) + ":4000000000").c_str(), 1);
        WholeSet set;
        int fd;
        EXPECT_EQ(WHOLE_CREATE, wholeOpen(&set, dir.path(folder + "/a.txt"), &fd)) << folder;
        unsetenv("VLK_TEST_LOCK_FAIL");
        EXPECT_NE(std::string::npos, set.failure.find("could be locked")) << set.failure;
        wholeDiscard(&set);
    };
    // Two runs in one folder: the first judges it, the second writes.
    judged("d");
    WholeSet sameRun;
    EXPECT_EQ(WHOLE_CREATE, wholeReplace(&sameRun, dir.path("d/a.txt"), "new", 3));
    wholeJudgeAnew();
    WholeSet nextRun;
    EXPECT_EQ(0, wholeReplace(&nextRun, dir.path("d/a.txt"), "new", 3)) << nextRun.failure;
    EXPECT_EQ("new", vlktest::readFile(dir.dir / "d/a.txt"));
    // A folder made in the place of one judged, in the same run.
    judged("e");
    fs::remove_all(dir.dir / "e");
    fs::create_directory(dir.dir / "e");
    WholeSet madeLater;
    EXPECT_EQ(0, wholeReplace(&madeLater, dir.path("e/a.txt"), "new", 3)) << madeLater.failure;
    wholeJudgeAnew();
#endif
}

}  // namespace
