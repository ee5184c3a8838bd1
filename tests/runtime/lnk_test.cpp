// Tests of where a file a program replaces is: the links its name leads through, and the
// rule that refuses a link another user planted in a shared sticky folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "runtime/lnk.h"
#include "tests/common/testcommon.h"

namespace {

namespace fs = std::filesystem;

// Links are followed to the file they end at, relative ones from the folder they really
// stand in (reached through a link, "L/out.txt" with L leading to real/sub, the link's
// "../x.txt" is real/x.txt, not the x.txt beside L); a name that is no link is answered as
// it is. A chain the system cannot follow is refused with the system's reason.
TEST(Lnk, FollowsChainsToTheirEnd)
{
    vlktest::TempDir tmp("lnk_test_");
    const std::string d = fs::canonical(tmp.dir).string();
    fs::create_directories(tmp.dir / "sub");
    fs::create_directories(tmp.dir / "real/sub");
    tmp.write("real.txt", "x");
    fs::create_symlink("real.txt", tmp.dir / "link.txt");
    fs::create_symlink("../link.txt", tmp.dir / "sub/chain.txt");
    fs::create_symlink(d + "/sub/new.txt", tmp.dir / "dangling.txt");
    fs::create_symlink("real/sub", tmp.dir / "L");
    fs::create_symlink("../x.txt", tmp.dir / "real/sub/out.txt");
    fs::create_symlink("L/out.txt", tmp.dir / "through.txt");
    fs::create_directories(tmp.dir / "real/beside");
    fs::create_symlink("../beside/w.txt", tmp.dir / "real/sub/beside.txt");
    fs::create_symlink(d + "/L/../y.txt", tmp.dir / "absolute.txt");
    fs::create_symlink("../L/../z.txt", tmp.dir / "sub/up.txt");
    fs::create_symlink("loop2", tmp.dir / "loop1");
    fs::create_symlink("loop1", tmp.dir / "loop2");
    fs::create_symlink("real.txt/x", tmp.dir / "notdir.txt");
    struct Case {
        std::string path;
        int status;
        std::string target;  // or the reason
    };
    const Case cases[] = {
        {d + "/real.txt", LNK_OK, d + "/real.txt"},
        {d + "/none.txt", LNK_OK, d + "/none.txt"},
        {d + "/link.txt", LNK_OK, d + "/real.txt"},
        {d + "/sub/chain.txt", LNK_OK, d + "/real.txt"},
        {d + "/dangling.txt", LNK_OK, d + "/sub/new.txt"},
        {d + "/L/out.txt", LNK_OK, d + "/real/x.txt"},
        {d + "/through.txt", LNK_OK, d + "/real/x.txt"},
        {d + "/L/beside.txt", LNK_OK, d + "/real/beside/w.txt"},
        {d + "/absolute.txt", LNK_OK, d + "/real/y.txt"},
        {d + "/sub/up.txt", LNK_OK, d + "/real/z.txt"},
        {d + "/loop1", LNK_UNREACHABLE, "Too many levels of symbolic links"},
        {d + "/notdir.txt", LNK_UNREACHABLE, "Not a directory"},
    };
    for (const Case &c : cases) {
        std::string target = "stale", reason = "stale";
        EXPECT_EQ(lnkTarget(c.path, &target, &reason), c.status) << c.path;
        EXPECT_EQ(c.status == LNK_OK ? target : reason, c.target) << c.path;
    }
    // A relative name is followed from the current folder as the system follows it.
    const fs::path before = fs::current_path();
    fs::current_path(d);
    std::string target, reason;
    EXPECT_EQ(lnkTarget("L/out.txt", &target, &reason), LNK_OK);
    EXPECT_EQ(target, d + "/real/x.txt");
    fs::current_path(before);
}

// What an output may replace: a regular file or nothing yet, wherever its links lead; a
// folder, device or FIFO there is named, with the target still answered.
TEST(Lnk, AnOutputReplacesOnlyARegularFile)
{
    vlktest::TempDir tmp("lnk_test_");
    const std::string d = fs::canonical(tmp.dir).string();
    fs::create_directories(tmp.dir / "folder");
    tmp.write("file.txt", "x");
    ASSERT_EQ(0, mkfifo((tmp.dir / "fifo").c_str(), 0600));
    fs::create_symlink("folder", tmp.dir / "tofolder");
    fs::create_symlink("/dev/null", tmp.dir / "tonull");
    fs::create_symlink("loop", tmp.dir / "loop");
    struct Case {
        std::string path;
        int status;
        std::string target, reason;
    };
    const Case cases[] = {
        {d + "/file.txt", LNK_OK, d + "/file.txt", ""},
        {d + "/new.txt", LNK_OK, d + "/new.txt", ""},
        {d + "/folder", LNK_FOLDER, d + "/folder", "Is a directory"},
        {d + "/tofolder", LNK_FOLDER, d + "/folder", "Is a directory"},
        {d + "/fifo", LNK_NOT_FILE, d + "/fifo", "is not a regular file"},
        {d + "/tonull", LNK_NOT_FILE, "/dev/null", "is not a regular file"},
        {d + "/loop", LNK_UNREACHABLE, "", "Too many levels of symbolic links"},
    };
    for (const Case &c : cases) {
        std::string target, reason;
        EXPECT_EQ(lnkOutput(c.path, &target, &reason), c.status) << c.path;
        EXPECT_EQ(target, c.target) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}

// Where a name stands on disk, whether or not it exists yet: each ".." from the folder the
// system really reaches (through a link too), a ".." after a missing folder back out of it,
// relative names from the current folder.
TEST(Lnk, ANameStandsWhereTheSystemReachesIt)
{
    vlktest::TempDir tmp("lnk_test_");
    const std::string d = fs::canonical(tmp.dir).string();
    fs::create_directories(tmp.dir / "real/sub");
    fs::create_symlink("real/sub", tmp.dir / "L");
    tmp.write("r.txt", "x");
    struct Case {
        std::string path, place;
    };
    const Case cases[] = {
        {d + "/L/../r.txt", d + "/real/r.txt"},
        {d + "/L/../h/index.html", d + "/real/h/index.html"},
        {d + "/L/x.txt", d + "/real/sub/x.txt"},
        {d + "/gone/../r.txt", d + "/r.txt"},
        {d + "/gone/../L/../x", d + "/real/x"},
        {d + "/gone/deeper/../../L/./x", d + "/real/sub/x"},
        {d + "/r.txt/m.csv", d + "/r.txt/m.csv"},
        {d + "//real///sub/", d + "/real/sub"},
        {"/..", "/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lnkResolved(c.path), c.place) << c.path;
    const std::string cwd = fs::current_path().string();
    fs::current_path(tmp.dir / "real");
    EXPECT_EQ(lnkResolved("../L/../n.txt"), d + "/real/n.txt");
    EXPECT_EQ(lnkResolved("n.txt"), d + "/real/n.txt");
    fs::current_path(cwd);
}

// Every writer without words of its own says a refusal alike.
TEST(Lnk, ARefusalHasOneWording)
{
    vlktest::TempDir tmp("lnk_test_");
    const std::string d = fs::canonical(tmp.dir).string();
    fs::create_directories(tmp.dir / "folder");
    fs::create_symlink("loop", tmp.dir / "loop");
    std::string target = "kept";
    EXPECT_EQ(lnkOutputRefused(d + "/folder", &target), "unable to replace '" + d + "/folder': Is a directory");
    EXPECT_EQ(lnkOutputRefused("/dev/null", &target), "unable to replace '/dev/null': is not a regular file");
    EXPECT_EQ(lnkOutputRefused(d + "/loop", &target),
              "unable to replace '" + d + "/loop': Too many levels of symbolic links");
    EXPECT_EQ(target, "kept");
    EXPECT_EQ(lnkOutputRefused(d + "/new\x1b.txt", &target), "");
    EXPECT_EQ(target, d + "/new\x1b.txt");
    EXPECT_EQ(lnkOutputRefused(d + "/folder/\x1b", nullptr), "");
}

// A link that leads into a folder that does not exist is refused: no folder is ever made
// along a link.
TEST(Lnk, NoFolderIsMadeAlongALink)
{
    vlktest::TempDir tmp("lnk_test_");
    const std::string d = fs::canonical(tmp.dir).string();
    fs::create_symlink(d + "/nonexistent/dir/x.vdb", tmp.dir / "x.vdb");
    std::string target = "stale", reason;
    EXPECT_EQ(lnkTarget(d + "/x.vdb", &target, &reason), LNK_NO_FOLDER);
    EXPECT_EQ(reason, "the symbolic link '" + d + "/x.vdb' leads to '" + d +
                          "/nonexistent/dir/x.vdb', whose folder does not exist");
    EXPECT_FALSE(fs::exists(tmp.dir / "nonexistent"));
}

// In a folder that is sticky and writable by others, a link is followed only when it
// belongs to the user running or to the folder's owner, as the kernel's own rule for such
// folders has it; a link elsewhere is followed whoever owns it. The rule holds for a link
// on the way to the file's folder and for each link of a chain. Links of another owner are
// made by root (lchown): as another user the test is skipped.
TEST(Lnk, ALinkPlantedInASharedStickyFolderIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a link of another owner needs root";
    vlktest::TempDir tmp("lnk_test_");
    const fs::path root = fs::canonical(tmp.dir);
    const std::string d = root.string();
    const uid_t other = 54321, folderOwner = 54322;
    for (const char *f : {"sticky", "owned", "open", "closed", "real"})
        fs::create_directory(root / f);
    chmod((root / "sticky").c_str(), 01777);
    chmod((root / "owned").c_str(), 01777);
    ASSERT_EQ(0, chown((root / "owned").c_str(), folderOwner, folderOwner));
    chmod((root / "open").c_str(), 0777);     // others write, not sticky
    chmod((root / "closed").c_str(), 01755);  // sticky, others do not write
    tmp.write("real/file", "root's own");
    auto plant = [&](const std::string &text, const std::string &at, uid_t owner) {
        fs::create_symlink(text, root / at);
        ASSERT_EQ(0, lchown((root / at).c_str(), owner, owner)) << at;
    };
    plant(d + "/real/file", "sticky/theirs", other);
    plant(d + "/real/file", "sticky/mine", 0);
    plant(d + "/real/file", "owned/folders", folderOwner);
    plant(d + "/real/file", "owned/theirs", other);
    plant(d + "/real/file", "open/theirs", other);
    plant(d + "/real/file", "closed/theirs", other);
    plant(d + "/real", "sticky/dir", other);
    plant(d + "/sticky/theirs", "real/chain", 0);
    plant("/nonexistent/dir/x.vdb", "sticky/dangling", other);
    const std::string because = "' is not followed: it stands in a sticky folder that others may write "
                                "and belongs to neither this user nor the folder's owner";
    struct Case {
        std::string path;
        int status;
        std::string target, reason;
    };
    const Case cases[] = {
        {d + "/sticky/theirs", LNK_REFUSED, "", "the symbolic link '" + d + "/sticky/theirs" + because},
        {d + "/sticky/mine", LNK_OK, d + "/real/file", ""},
        {d + "/owned/folders", LNK_OK, d + "/real/file", ""},
        {d + "/owned/theirs", LNK_REFUSED, "", "the symbolic link '" + d + "/owned/theirs" + because},
        {d + "/open/theirs", LNK_OK, d + "/real/file", ""},
        {d + "/closed/theirs", LNK_OK, d + "/real/file", ""},
        {d + "/sticky/dir/file", LNK_REFUSED, "", "the symbolic link '" + d + "/sticky/dir" + because},
        {d + "/real/chain", LNK_REFUSED, "", "the symbolic link '" + d + "/sticky/theirs" + because},
        {d + "/sticky/dangling", LNK_REFUSED, "", "the symbolic link '" + d + "/sticky/dangling" + because},
        {d + "/sticky/plain", LNK_OK, d + "/sticky/plain", ""},
    };
    for (const Case &c : cases) {
        std::string target, reason;
        EXPECT_EQ(lnkTarget(c.path, &target, &reason), c.status) << c.path;
        if (c.status == LNK_OK)
            EXPECT_EQ(target, c.target) << c.path;
        else
            EXPECT_EQ(reason, c.reason) << c.path;
    }
    // A relative name is named as it was given.
    const fs::path before = fs::current_path();
    fs::current_path(root);
    std::string target, reason;
    EXPECT_EQ(lnkTarget("sticky/theirs", &target, &reason), LNK_REFUSED);
    EXPECT_EQ(reason, "the symbolic link 'sticky/theirs" + because);
    fs::current_path(before);
    EXPECT_EQ(vlktest::readFile(root / "real/file"), "root's own");
}

}  // namespace
