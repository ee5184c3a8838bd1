// vlkc and its database file: a database a live analysis holds is not replaced, a file
// left locked by a killed run is, and a database that cannot be written is reported.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/testcommon.h"

namespace fs = std::filesystem;

namespace {

using vlktest::Outcome;

// Runs vlkc in dir without a shell; fileLimit > 0 caps the size of files it writes.
Outcome runVlkc(const fs::path &dir, const std::vector<std::string> &args, long fileLimit = 0)
{
    vlktest::RunOptions options;
    options.program = vlktest::program("vlkc");
    options.cwd = dir.string();
    options.fileLimit = fileLimit;
    options.captureErr = true;
    return vlktest::run(args, options);
}

struct VlkcDatabase : ::testing::Test {
    vlktest::TempDir tmp{"vlkc_db_"};
    fs::path dir = tmp.dir;
    void SetUp() override
    {
        std::ofstream(dir / "x.c") << "int g;\nint f(void) { return g; }\n#if 0\nx\n#endif\n";
    }
};

}  // namespace

TEST_F(VlkcDatabase, LiveWriterKeepsItsDatabase)
{
    // Another analysis is writing out.vdb: the lock byte is set and its advisory lock held.
    const std::string held = std::string("vdb\0\0\0\2\0\1", 9) + "partial";
    std::ofstream(dir / "out.vdb", std::ios::binary) << held;
    int fd = open((dir / "out.vdb").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    Outcome r = runVlkc(dir, {"-q", "-db", "out", "x.c"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error: unable to create 'out.vdb': a running analysis holds it\n");
    EXPECT_EQ(vlktest::readFile(dir / "out.vdb"), held);

    // The same file left behind by a killed run (no live lock) is replaced.
    close(fd);
    r = runVlkc(dir, {"-q", "-db", "out", "x.c"});
    EXPECT_EQ(r.code, 0);
    std::string db = vlktest::readFile(dir / "out.vdb");
    ASSERT_GT(db.size(), 9u);
    EXPECT_EQ(db.substr(0, 9), std::string("vdb\0\0\0\2\0\0", 9));
}

TEST_F(VlkcDatabase, WriteFailureIsReported)
{
    Outcome r = runVlkc(dir, {"-q", "-db", "out", "x.c"}, 40);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error: unable to write 'out.vdb': File too large\n");
}
