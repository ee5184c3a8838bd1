// Tests of files behind status codes, directory listing, temporary names and the use
// counts of modules fil and sysfile.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/dir.h"
#include "runtime/fil.h"
#include "runtime/sysfile.h"
#include "tests/common/testcommon.h"
#include "runtime/mem.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class Fil : public ::testing::Test {
protected:
    void SetUp() override { filStatusClear(); }
    void TearDown() override { filNameStyleSet(FIL_STYLE_UNIX); }
    std::string path(const std::string &name) const { return dir + "/" + name; }
    void write(const std::string &name, const std::string &data) const
    {
        std::ofstream(path(name), std::ios::binary) << data;
    }
    std::string read(const std::string &name) const { return vlktest::readFile(path(name)); }
    vlktest::TempDir tmp{"filtest"};
    std::string dir = tmp.dir.string();
};

TEST_F(Fil, OpenReadWriteSeek)
{
    int fd = -1;
    EXPECT_EQ(filOpen(path("missing").c_str(), FIL_MODE_READ, &fd), FIL_OPEN);
    EXPECT_EQ(filStatus(), FIL_OPEN);

    // Opening for writing creates a missing file.
    ASSERT_EQ(filOpen(path("f").c_str(), FIL_MODE_WRITE, &fd), 0);
    EXPECT_EQ(filWrite(fd, "abcdef", 6), 0);
    EXPECT_EQ(filWrite(fd, nullptr, 4), 0);  // four zero bytes
    EXPECT_EQ(filTell(fd), 10);
    EXPECT_EQ(filClose(fd), 0);
    EXPECT_EQ(read("f"), std::string("abcdef\0\0\0\0", 10));

    // ... and never truncates an existing one.
    ASSERT_EQ(filOpen(path("f").c_str(), FIL_MODE_READWRITE, &fd), 0);
    EXPECT_EQ(filWrite(fd, "XY", 2), 0);
    EXPECT_EQ(filSeek(fd, -1), 0);
    EXPECT_EQ(filTell(fd), 10);
    EXPECT_EQ(filSeek(fd, -5), FIL_SEEK);
    EXPECT_EQ(filTell(fd), 10) << "a refused seek does not move";
    EXPECT_EQ(filSeek(fd, 0), 0);
    char buffer[16] = {};
    size_t count = 0;
    EXPECT_EQ(filRead(fd, buffer, 4, &count), 0);
    EXPECT_EQ(std::string(buffer, count), "XYcd");
    EXPECT_EQ(filSeekBy(fd, 1), 0);
    EXPECT_EQ(filRead(fd, buffer, 16, &count), FIL_READ);  // short read at the end
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(filSeekBy(fd, -100), FIL_SEEK);
    EXPECT_EQ(filSeek(fd, 3), 0);
    EXPECT_EQ(filTell(fd), 3);
    EXPECT_EQ(filRead(fd, buffer, 1, nullptr), 0);
    EXPECT_EQ(buffer[0], 'd');
    EXPECT_EQ(filClose(fd), 0);
    EXPECT_EQ(filClose(fd), FIL_CLOSE);
    EXPECT_EQ(read("f").size(), 10u);

    // Writing to a descriptor open for reading is a short write.
    ASSERT_EQ(filOpen(path("f").c_str(), FIL_MODE_READ, &fd), 0);
    EXPECT_EQ(filWrite(fd, "x", 1), FIL_WRITE);
    filClose(fd);
}

TEST_F(Fil, CreateCopyRemoveRename)
{
    write("a", "old contents");
    EXPECT_EQ(filCreate(path("a").c_str()), 0);
    EXPECT_EQ(read("a"), "") << "create truncates";
    EXPECT_EQ(filCreate(path("no/such/dir").c_str()), FIL_CREATE);

    std::string big(25000, 'z');
    for (size_t i = 0; i < big.size(); i += 97)
        big[i] = static_cast<char>('a' + i % 26);
    write("src", big);
    write("dst", std::string(30000, 'q'));
    EXPECT_EQ(filCopy(path("src").c_str(), path("dst").c_str()), 0);
    EXPECT_EQ(read("dst"), big);
    EXPECT_EQ(filCopy(path("none").c_str(), path("dst2").c_str()), FIL_OPEN);
    EXPECT_FALSE(fs::exists(path("dst2")));
    // A source that cannot be read (a directory) is an error, not an empty file.
    fs::create_directory(path("sub"));
    EXPECT_EQ(filCopy(path("sub").c_str(), path("dst3").c_str()), FIL_READ);

    EXPECT_EQ(filRename(path("dst").c_str(), path("moved").c_str()), 0);
    EXPECT_EQ(read("moved"), big);
    EXPECT_EQ(filRename(path("dst").c_str(), path("again").c_str()), FIL_PERM);
    EXPECT_NE(filRenameRaw(path("dst").c_str(), path("again").c_str()), 0);

    EXPECT_EQ(filRemove(path("moved").c_str()), 0);
    EXPECT_EQ(filRemove(path("moved").c_str()), FIL_REMOVE);
    EXPECT_EQ(filRemove(path("sub").c_str()), FIL_REMOVE) << "directories are not files";
    EXPECT_EQ(filRemoveDir(path("sub").c_str()), 0);
    EXPECT_EQ(filRemoveDir(nullptr), FIL_REMOVE);
}

TEST_F(Fil, StatusQueriesAndChmod)
{
    write("f", "12345");
    long size = 0;
    EXPECT_EQ(filSize(path("f").c_str(), &size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(filSize(path("none").c_str(), &size), FIL_STAT);
    EXPECT_GT(filTime(path("f").c_str()), 0);
    EXPECT_EQ(filTime(path("none").c_str()), 0);

    int mode = 0;
    EXPECT_EQ(filChmod(path("f").c_str(), 0), 0);  // read-only: every write bit off
    ASSERT_EQ(filMode(path("f").c_str(), &mode), 0);
    EXPECT_EQ(mode & 0222, 0);
    EXPECT_TRUE(S_ISREG(mode));
    EXPECT_EQ(filChmod(path("f").c_str(), FIL_CHMOD_WRITE), 0);
    filMode(path("f").c_str(), &mode);
    EXPECT_NE(mode & S_IWUSR, 0);
    // A Windows-style mode is mapped, never passed through: 0x100 (read) alone means
    // read-only, and no execute or set-id bit appears.
    EXPECT_EQ(filChmod(path("f").c_str(), 0x100 | 04000 | 0111), 0);
    filMode(path("f").c_str(), &mode);
    EXPECT_EQ(mode & (0222 | 04000 | 0111), 0);
    EXPECT_EQ(filChmod(path("none").c_str(), 0), FIL_PERM);
    EXPECT_EQ(filChmodQuiet(path("none").c_str(), 0), 0);
    EXPECT_EQ(filStatus(), 0);
    EXPECT_EQ(filMode(path("none").c_str(), &mode), FIL_STAT);

    EXPECT_EQ(filUnsupported(), FIL_UNSUPPORTED);
    EXPECT_EQ(filStatus(), FIL_UNSUPPORTED);
    EXPECT_EQ(filMaxOpen(), 20);
    static int called = 0;
    EXPECT_EQ(filCallback(&called, [](void *value) { ++*static_cast<int *>(value); }), 0);
    EXPECT_EQ(called, 1);
}

TEST_F(Fil, ExistenceCountsRegularFilesAndDirectories)
{
    write("f", "x");
    write("tool.exe", "x");
    fs::create_directory(path("d"));
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    struct Case {
        std::string name;
        bool exists, dirExists, program;
    };
    const Case cases[] = {
        {"f", true, false, true},
        {"d", true, true, false},
        {"pipe", false, false, false},
        {"none", false, false, false},
        {"tool", false, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(filExists(path(c.name).c_str()), c.exists) << c.name;
        EXPECT_EQ(filDirExists(path(c.name).c_str()), c.dirExists) << c.name;
        EXPECT_EQ(filProgramExists(path(c.name).c_str()), c.program) << c.name;
    }
    EXPECT_FALSE(filExists(nullptr));
}

// One file is one number on one device: a file of another file system that happens to
// have the same number (as /dev/shm's and /tmp's files may) is another file.
TEST(FilSameFile, TheDeviceAndTheNumberTellFilesApart)
{
    struct Case {
        dev_t devA;
        ino_t inoA;
        dev_t devB;
        ino_t inoB;
        bool same;
    };
    const Case cases[] = {
        {7, 42, 7, 42, true},
        {7, 42, 8, 42, false},
        {7, 42, 7, 43, false},
        {7, 42, 8, 43, false},
    };
    for (const Case &c : cases) {
        struct stat a {};
        struct stat b {};
        a.st_dev = c.devA;
        a.st_ino = c.inoA;
        b.st_dev = c.devB;
        b.st_ino = c.inoB;
        EXPECT_EQ(filSameFile(a, b), c.same) << c.devA << ":" << c.inoA << " " << c.devB << ":" << c.inoB;
    }
}

TEST_F(Fil, CurrentDirectory)
{
    std::string cwd = fs::current_path().string();
    char *made = filCwd(nullptr, 0);
    EXPECT_EQ(std::string(made), cwd);
    memFree(made, "test");
    std::vector<char> buffer(cwd.size() + 1);
    EXPECT_EQ(filCwd(buffer.data(), buffer.size()), buffer.data());
    EXPECT_EQ(std::string(buffer.data()), cwd);
    EXPECT_EQ(filCwd(buffer.data(), cwd.size()), nullptr) << "a buffer too small is refused";
    EXPECT_EQ(filStatus(), FIL_STAT);
}

TEST_F(Fil, DirectoryListing)
{
    write("x.c", "x");
    fs::create_directory(path("sub"));
    DirList *list = dirOpen(dir.c_str());
    ASSERT_NE(list, nullptr);
    std::set<std::string> names;
    while (const char *name = dirRead(list, 0))
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "x.c", "sub"}));
    EXPECT_EQ(dirRead(list, 0), nullptr);
    dirClose(list);

    list = dirOpen(dir.c_str());
    std::set<std::string> full;
    while (const char *name = dirRead(list, 1))
        full.insert(name);
    EXPECT_TRUE(full.count(dir + "/x.c"));
    EXPECT_TRUE(full.count(dir + "/.."));
    dirClose(list);

    // With the DOS style the full names join with a backslash.
    filNameStyleSet(FIL_STYLE_DOS);
    list = dirOpen(dir.c_str());
    bool found = false;
    while (const char *name = dirRead(list, 1))
        found = found || std::string(name) == dir + "\\x.c";
    EXPECT_TRUE(found);
    dirClose(list);

    EXPECT_EQ(dirOpen(path("none").c_str()), nullptr);
    EXPECT_EQ(dirOpen(path("x.c").c_str()), nullptr);
    EXPECT_EQ(dirOpen(nullptr), nullptr);
    EXPECT_EQ(dirRead(nullptr, 0), nullptr);
    dirClose(nullptr);
}

TEST_F(Fil, TemporaryNamesAreCreatedPrivately)
{
    std::string saved = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", dir.c_str(), 1);
    char *one = filTempName(nullptr);
    std::vector<char> buffer(SYSFILE_NAME_MAX);
    char *into = buffer.data();
    char *two = filTempName(&into);
    char *three = filTempDirname(nullptr);
    char *four = sysfileTempName(nullptr);
    ASSERT_TRUE(one && two && three && four);
    EXPECT_EQ(two, buffer.data());
    std::set<std::string> names{one, two, three, four};
    EXPECT_EQ(names.size(), 4u);
    for (const std::string &name : names) {
        EXPECT_EQ(fs::path(name).parent_path(), fs::path(dir)) << name;
        EXPECT_EQ(fs::path(name).filename().string().rfind("kvr", 0), 0u) << name;
        struct stat st;
        ASSERT_EQ(stat(name.c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        EXPECT_EQ(st.st_size, 0);
    }
    // A temporary directory that cannot be used falls back to /tmp.
    setenv("TMPDIR", path("none").c_str(), 1);
    char *fallback = sysfileTempName(nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fs::path(fallback).parent_path(), fs::path("/tmp"));
    fs::remove(fallback);
    if (saved.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", saved.c_str(), 1);
    for (char *name : {one, three, four, fallback})
        memFree(name, "test");
}

TEST(FilCount, BalancedInitAndFinishKeepTheModuleUsable)
{
    filInit();
    filInit();
    filFinish();
    filFinish();
    EXPECT_EQ(filMaxOpen(), 20);
    sysfileInit();
    sysfileFinish();
}

TEST(FilCountDeath, MisuseEndsTheProcess)
{
    // Each case needs the counts a process starts with, which the tests before it in the
    // same program change (a finish to 0 and a new start leaves the temporary-name module
    // started): the child is a new run of this program, not a fork of this one.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The messages go to standard output; the child sends it to standard error to be seen.
    EXPECT_DEATH({
        dup2(2, 1);
        filFinish();
        int fd;
        filOpen("/dev/null", 0, &fd);
    },
                 "Aborting in module FIL on internal error '1'\n<FIL not initialized>");
    EXPECT_DEATH({
        dup2(2, 1);
        filFinish();
        filFinish();
    },
                 "Aborting in module FIL on internal error '1'\n<FIL not initialized>");
    EXPECT_DEATH({
        dup2(2, 1);
        for (;;)
            filInit();
    },
                 "Aborting in module FIL on internal error '2'\n<FIL initialized too many times>");
    EXPECT_DEATH({
        dup2(2, 1);
        sysfileFinish();
    },
                 "Aborting in module SYSFILE on internal error '1'\n<SYSFILE not initialized>");
    EXPECT_DEATH({
        dup2(2, 1);
        for (;;)
            sysfileInit();
    },
                 "Aborting in module SYSFILE on internal error '2'\n<SYSFILE initialized too many times>");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(FilCount, FinishToZeroAndInitAgainRestartsTheModule)
{
    // Brought to 0 and started again, the module works and finishes what it started.
    filFinish();
    filInit();
    EXPECT_EQ(filMaxOpen(), 20);
    filInit();
    filFinish();
    EXPECT_EQ(filMaxOpen(), 20);
}

}  // namespace
