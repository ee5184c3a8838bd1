// Tests of the browser's project model, the updated-files check, the open commands'
// questions and names, and the directory and file helpers, on real files in temporary
// folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "guicore/dirhelp.h"
#include "guicore/menuplan.h"
#include "guicore/openplan.h"
#include "guicore/project.h"
#include "guicore/updcheck.h"
#include "guitest.h"
#include "project/cpars.h"

namespace {

namespace fs = std::filesystem;
using guitest::readFile;
using guitest::TempDir;
using guitest::writeFile;

// Sets both the access and the modification time of p to t whole seconds; a failed utimensat marks
// the test failed but returns only from this helper, so the caller goes on.
void setTime(const fs::path &p, time_t t)
{
    // Index 0 is the access time and index 1 the modification time, both with zero nanoseconds, so
    // fileModTime and the age checks below see exactly t.
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

// ---- directory and file helpers -----------------------------------------------------------

TEST(DirHelp, MaskKnowsStarAndQuestionOnlyAndMindsCase)
{
    // The cases show that only '*' and '?' are special: brackets match themselves, case counts,
    // '*' may match nothing, a mask must cover the whole name ("*a*b" fails on "xaaxbc"), and
    // "*.*" needs a dot, so "Makefile" fails.
    struct {
        const char *mask, *name;
        bool match;
    } cases[] = {
        {"*.c", "a.c", true},
        {"*.c", "a.C", false},
        {"*.c", "a.cpp", false},
        {"*", "", true},
        {"?", "", false},
        {"a?c", "abc", true},
        {"*.*", "Makefile", false},
        {"*.*", "a.b.c", true},
        {"[ab].c", "a.c", false},
        {"[ab].c", "[ab].c", true},
        {"**x", "abx", true},
        {"*a*b", "xaaxb", true},
        {"*a*b", "xaaxbc", false},
        {"", "", true},
        {"", "a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dirMaskMatch(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

// dirListFiles goes through the masks in the order given and sorts the matches of each mask, so a
// name matching two masks is listed twice.
TEST(DirHelp, ListFilesByMaskOrderSortedSkippingDotsAndFolders)
{
    TempDir t;
    // The hidden name matches "*.c" but must never be listed; the files are written out of order
    // so that the sorted output proves the sorting.
    for (const char *name : {"b.c", "a.h", "a.c", ".hidden.c", "z.txt"})
        writeFile(t.path / name, "x");
    // A folder whose name matches "*.c" shows that only files are listed.
    fs::create_directory(t.path / "d.c");
    std::string dir = t.path.string() + "/";
    std::vector<std::string> out;
    // Traced: "*.c" gives a.c, b.c; "*.h" gives a.h; "*.*" gives a.c, a.h, b.c, z.txt; ".hidden.c"
    // and the folder "d.c" appear under no mask.
    dirListFiles(dir, out, {"*.c", "*.h", "*.*"});
    // dir is taken by reference and the call strips its trailing "/", so later paths are built
    // from the stripped text.
    EXPECT_EQ(dir, t.path.string());  // the caller's trailing "/" is gone
    std::string p = dir + "/";
    std::vector<std::string> want = {p + "a.c", p + "b.c", p + "a.h", p + "a.c",
                                     p + "a.h", p + "b.c", p + "z.txt"};
    EXPECT_EQ(out, want);
    std::vector<std::string> none;
    // A missing folder and an empty path add nothing and raise no error, for files and for
    // subfolders alike.
    std::string missing = (t.path / "nope").string(), empty;
    dirListFiles(missing, none, {"*"});
    dirListFiles(empty, none, {"*"});
    dirListSubdirs(empty, none);
    EXPECT_TRUE(none.empty());
}

// dirWalkTree lists folders depth first, each before its children, with siblings sorted and hidden
// folders left out.
TEST(DirHelp, WalkIsDepthFirstSortedAndEndsAtASymlinkLoop)
{
    TempDir t;
    // Made out of order so that sorting shows in the result; "a/.git" is hidden and must not
    // appear.
    for (const char *d : {"b", "a", "a/y", "a/x", "a/.git", "b/c"})
        fs::create_directory(t.path / d);
    // The link under a/x leads back to the top; it is listed once as "a/x/up" but not entered, or
    // the walk would never end.
    fs::create_directory_symlink(t.path, t.path / "a" / "x" / "up");  // a loop to the top
    std::string dir = t.path.string();
    std::vector<std::string> out;
    dirWalkTree(dir, out);
    std::string p = dir + "/";
    std::vector<std::string> want = {p + "a", p + "a/x", p + "a/x/up", p + "a/y", p + "b",
                                     p + "b/c"};
    EXPECT_EQ(out, want);
}

TEST(DirHelp, ExistsCreateStatAndTimes)
{
    TempDir t;
    // dirExists gives 0 for null and for an empty string, 1 for a folder, and 0 for a regular
    // file.
    EXPECT_EQ(dirExists(nullptr), 0);
    EXPECT_EQ(dirExists(""), 0);
    EXPECT_EQ(dirExists(t.path.c_str()), 1);
    writeFile(t.path / "f", "x");
    EXPECT_EQ(dirExists((t.path / "f").c_str()), 0);

    // With a trailing "/", dirCreatePath makes each missing level; a second call on the existing
    // path still gives 1.
    std::string nested = (t.path / "a" / "b" / "c").string() + "/";
    EXPECT_EQ(dirCreatePath(nested), 1);
    EXPECT_TRUE(fs::is_directory(t.path / "a" / "b" / "c"));
    EXPECT_EQ(dirCreatePath(nested), 1);
    // A path under a regular file cannot be made, so the result is 0.
    std::string underFile = (t.path / "f" / "g" / "h").string();
    EXPECT_EQ(dirCreatePath(underFile), 0);

    // Mode 0500 gives the owner read and search but no write; the 0 expected for that folder shows
    // fileStat checks more than existence, and root skips the check because mode bits do not limit
    // root.
    EXPECT_EQ(fileStat(t.path.string()), 1);
    fs::create_directory(t.path / "ro");
    chmod((t.path / "ro").c_str(), 0500);
    if (geteuid() != 0) {
        EXPECT_EQ(fileStat((t.path / "ro").string()), 0);
    }

    // On success fileModTime stores the time in its out argument; on a missing file it gives 0 and
    // leaves the argument as it was (42 stays 42).
    setTime(t.path / "f", 1000000000);
    time_t when = -1;
    EXPECT_EQ(fileModTime((t.path / "f").string(), when), 1);
    EXPECT_EQ(when, 1000000000);
    time_t kept = 42;
    EXPECT_EQ(fileModTime((t.path / "missing").string(), kept), 0);
    EXPECT_EQ(kept, 42);

    // For this name pathNormalizeCase gives 0 and empties out even though it held "junk", so
    // callers cannot count on its old content.
    std::string out = "junk";
    EXPECT_EQ(pathNormalizeCase("/SRC/Main.C", out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(DirHelp, TimeTextIsTheCLibraryText)
{
    // TZ is set to UTC and tzset is called so the expected texts do not depend on the machine's
    // zone.
    guitest::EnvGuard tz("TZ", "UTC");
    tzset();
    std::string out;
    // The text has the C library's ctime form with its trailing newline; the optional out pointer
    // receives the same text, and the last call leaves it out.
    EXPECT_EQ(timeText(1000000000, &out), "Sun Sep  9 01:46:40 2001\n");
    EXPECT_EQ(out, "Sun Sep  9 01:46:40 2001\n");
    EXPECT_EQ(timeText(0), "Thu Jan  1 00:00:00 1970\n");
}

// What a save replaces: the file named, or where its links lead (the link stays); a folder,
// a device or a FIFO is refused.
TEST(DirHelp, SaveTargetFollowsLinksAndRefusesWhatIsNoRegularFile)
{
    TempDir t;
    const std::string d = t.path.string();
    writeFile(t.path / "real.txt", "x");
    // link.txt is a relative link to real.txt and chain.txt a link to link.txt, so chain.txt takes
    // two hops to reach real.txt.
    fs::create_symlink("real.txt", t.path / "link.txt");
    fs::create_symlink("link.txt", t.path / "chain.txt");
    fs::create_directory(t.path / "folder");
    ASSERT_EQ(0, mkfifo((d + "/fifo").c_str(), 0600));
    struct Case {
        std::string path, target, refusal;
    };
    // A name not yet made is its own target; a refused path gives an empty target and a message: a
    // folder gets the system's "Is a directory" text, a FIFO and a device "is not a regular file".
    const Case cases[] = {
        {d + "/real.txt", d + "/real.txt", ""},
        {d + "/new.txt", d + "/new.txt", ""},
        {d + "/link.txt", d + "/real.txt", ""},
        {d + "/chain.txt", d + "/real.txt", ""},
        {d + "/folder", "", "unable to replace '" + d + "/folder': Is a directory"},
        {d + "/fifo", "", "unable to replace '" + d + "/fifo': is not a regular file"},
        {"/dev/null", "", "unable to replace '/dev/null': is not a regular file"},
    };
    for (const Case &c : cases) {
        // The refusal starts as "stale" so each case shows fileSaveTarget overwrites it, emptying
        // it when the save is allowed.
        std::string refusal = "stale";
        EXPECT_EQ(fileSaveTarget(c.path, &refusal), c.target) << c.path;
        EXPECT_EQ(refusal, c.refusal) << c.path;
    }
    // Another user's link in a folder that is sticky and that all may write is not followed
    // by a save, as by every output of the programs (made by root: lchown).
    if (geteuid() == 0) {
        fs::create_directory(t.path / "sticky");
        // 01777 is the sticky bit plus read, write and search for everyone.
        chmod((t.path / "sticky").c_str(), 01777);
        fs::create_symlink(t.path / "real.txt", t.path / "sticky/planted.txt");
        // The link now belongs to a uid that is neither the running user nor the folder's owner,
        // which is the case the rule refuses.
        ASSERT_EQ(0, lchown((t.path / "sticky/planted.txt").c_str(), 54321, 54321));
        std::string refusal;
        // fileSaveText gives 0 with the reason; the lines after it check that real.txt still holds
        // "x" and the link is still a link.
        EXPECT_EQ(fileSaveText(d + "/sticky/planted.txt", "saved", &refusal), 0);
        EXPECT_EQ(refusal, "unable to replace '" + d + "/sticky/planted.txt': the symbolic link '" + d +
                               "/sticky/planted.txt' is not followed: it stands in a sticky folder that others "
                               "may write and belongs to neither this user nor the folder's owner");
        EXPECT_EQ(guitest::readFile(t.path / "real.txt"), "x");
        EXPECT_TRUE(fs::is_symlink(t.path / "sticky/planted.txt"));
    }
}

// ---- the project model ---------------------------------------------------------------------

struct ProjectTest : testing::Test {
    TempDir t;
    // Set through hooks.databaseTime; -1 means no database time was read.
    time_t databaseTime = -1;
    std::vector<std::string> messages;
    // -1 means the light callback has not been called yet.
    int dbLight = -1, reportLight = -1;
    ProjectHooks hooks;
    // Kept as long as the fixture, so TZ stays UTC through every test body.
    std::unique_ptr<guitest::EnvGuard> tz;

    void SetUp() override
    {
        tz = std::make_unique<guitest::EnvGuard>("TZ", "UTC");
        tzset();
        // The version given here matches the "Version:1.2.7" lines the tests write; older and
        // newer versions are read too.
        cparsInit("1.2.7");
        hooks.databaseTime = &databaseTime;
        // Each message is stored as "text / caption" so a test compares one string per message.
        hooks.message = [this](const std::string &text, const std::string &caption) {
            messages.push_back(text + " / " + caption);
        };
        hooks.databaseLight = [this](int v) { dbLight = v; };
        hooks.reportsLight = [this](int v) { reportLight = v; };
    }
    // Tests that load a second project call cparsProjectClose themselves before the next Load.
    void TearDown() override { cparsProjectClose(); }
    fs::path file(const char *name) const { return t.path / name; }
};

// Opening reads: defaults fill what the file lacks (relative to the project's folder, the
// outputs beside the database), and only Save writes, leaving out the folders every
// project searches.
TEST_F(ProjectTest, MissingDefaultsAreFilledButOpeningNeverWrites)
{
    // The file has no output names, and Text and Sep are off, so every default is filled on
    // opening.
    const std::string text = "Version:1.2.7\nText:False\nSep:False\nSources:a.c\n";
    writeFile(file("demo.vdc"), text);
    auto p = Project::Load(file("demo.vdc").string(), hooks);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "demo");
    EXPECT_EQ(p->directory, t.path.string());
    // databaseFile stays relative as written; Resolve joins it with the project's folder.
    EXPECT_EQ(p->databaseFile, "demo.vdb");
    EXPECT_EQ(p->Resolve(p->databaseFile), file("demo.vdb").string());
    EXPECT_EQ(p->textReportFile, "demo_reports/demo.txt");
    EXPECT_EQ(p->sepPrefix, "demo_reports/demo");
    EXPECT_EQ(p->htmlDir, "demo_reports/html");
    EXPECT_EQ(p->htmlIndex, "demo_reports/html/index.html");
    EXPECT_EQ(p->text, 1);
    EXPECT_EQ(p->report, 1);  // both were off and a default was filled
    EXPECT_EQ(p->wildCards, "*.c, *.cpp, *.h");
    EXPECT_EQ(p->savedWrites, 0);
    EXPECT_TRUE(messages.empty());
    // Byte for byte as written: opening never writes back the filled defaults.
    EXPECT_EQ(readFile(file("demo.vdc")), text);
    // The project's own folder is always the first search folder.
    EXPECT_EQ(p->searchDirs, std::vector<std::string>{t.path.string()});
    // No database exists, so no time is reported and the database light is off.
    EXPECT_EQ(databaseTime, -1);
    EXPECT_EQ(dbLight, 0);

    // Save writes the defaults as they are, relative, and a search folder the user added,
    // but not the project's own folder.
    p->AddSearchPath("../elsewhere");
    ASSERT_TRUE(p->Save());
    EXPECT_EQ(p->savedWrites, 1);
    std::string written = readFile(file("demo.vdc"));
    for (const char *line : {"DbFilename:demo.vdb\n", "HtmlDirname:demo_reports/html\n",
                             "Search:../elsewhere\n", "Version:1.2.7\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << written;
    // The project's own folder is not written as a Search line; it is added again on each load.
    EXPECT_EQ(written.find("Search:" + t.path.string()), std::string::npos) << written;

    // Loaded again the project directory is not added twice.
    cparsProjectClose();
    auto again = Project::Load(file("demo.vdc").string(), hooks);
    ASSERT_TRUE(again);
    // Reloaded, the own folder comes first and the saved "../elsewhere" second, with no duplicate.
    EXPECT_EQ(again->searchDirs, (std::vector<std::string>{t.path.string(), "../elsewhere"}));
    EXPECT_EQ(again->savedWrites, 0);
    EXPECT_EQ(again->report, 1);
    // The second load writes nothing either.
    EXPECT_EQ(readFile(file("demo.vdc")), written);
}

TEST_F(ProjectTest, OldVersionsAreReadAsTheyAreAndNumbersCompareAsNumbers)
{
    const char *full = "DbFilename:x.vdb\nTextFilename:x.txt\nHtmlDirname:h\nSepPrefix:x\n";
    // Older, missing, equal and newer versions are each loaded without a write: savedWrites stays
    // 0 and the text is unchanged.
    const char *versions[] = {"Version:1.2.4\n", "Version:1.2.3\n", "", "Version:1.2.10\n",
                              "Version:1.2.7\n", "Version:1.3\n"};
    for (const char *version : versions) {
        writeFile(file("v.vdc"), std::string(full) + version);
        auto p = Project::Load(file("v.vdc").string(), hooks);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->savedWrites, 0) << version;
        EXPECT_EQ(readFile(file("v.vdc")), std::string(full) + version);
        cparsProjectClose();
    }
    // An old file says what it does in the status text.
    std::vector<std::string> status;
    // The status hook collects the progress texts shown while opening.
    hooks.status = [&](const std::string &text) { status.push_back(text); };
    writeFile(file("old.vdr.vdc"), std::string(full) + "Version:1.2.4\n");
    auto old = Project::Load(file("old.vdr.vdc").string(), hooks);
    ASSERT_TRUE(old);
    // "old.vdr.vdc" loses ".vdc" and then ".vdr"; the file name itself is unchanged.
    EXPECT_EQ(old->name, "old");  // a further ".vdr" is cut from the name only
    EXPECT_EQ(status, (std::vector<std::string>{"Verifying Project Files....", "Loading Database...."}));
    EXPECT_NE(readFile(file("old.vdr.vdc")).find("Version:1.2.4"), std::string::npos);
    cparsProjectClose();
    // Parts compare as numbers, so "1.2.10" is above "1.2.4"; a shorter prefix is lower, leading
    // zeros are ignored, and letters after a number are compared too.
    EXPECT_GT(projectVersionCompare("1.2.10", "1.2.4"), 0);
    EXPECT_LT(projectVersionCompare("1.2", "1.2.4"), 0);
    EXPECT_EQ(projectVersionCompare("1.02.4", "1.2.4"), 0);
    EXPECT_LT(projectVersionCompare("1.2.4a", "1.2.4b"), 0);
}

TEST_F(ProjectTest, NamesKeepAnExtensionInCapitalsAndShortNamesWhole)
{
    struct {
        const char *file, *name, *base;
    } cases[] = {{"/p/x.vdc", "x", "/p/x"}, {"/p/X.VDC", "X.VDC", "/p/X.VDC"}, {"/p/vdc", "vdc", "/p/vdc"}, {"abc", "abc", "abc"}, {".vdc", "", ""}, {"/p/a.b.vdc", "a.b", "/p/a.b"}};
    for (const auto &c : cases) {
        std::string name, base;
        projectBaseName(c.file, name, base);
        EXPECT_EQ(name, c.name) << c.file;
        EXPECT_EQ(base, c.base) << c.file;
    }
}

TEST_F(ProjectTest, AFailedLoadGivesNullAfterOneMessage)
{
    auto p = Project::Load(file("absent.vdc").string(), hooks);
    EXPECT_FALSE(p);
    // A missing project file gives null after exactly one message.
    EXPECT_EQ(messages, std::vector<std::string>{"Unable of open Project / Error"});
}

// A project whose list file is there but no regular file is refused with the reason, as
// the analyzer refuses it, before anything reads the list; a list file not yet made is no
// reason to refuse.
TEST_F(ProjectTest, AListFileThatIsNoRegularFileRefusesTheProject)
{
    ASSERT_EQ(mkfifo(file("fifo.lst").c_str(), 0600), 0);
    fs::create_directories(file("folder.lst"));
    const struct {
        const char *list;
        std::string message;
    } cases[] = {
        {"/dev/zero", "Cannot read list file '/dev/zero': is not a regular file / Unable to Open Project"},
        {"fifo.lst", "Cannot read list file '" + file("fifo.lst").string() +
                         "': is not a regular file / Unable to Open Project"},
        {"folder.lst", "Cannot read list file '" + file("folder.lst").string() +
                           "': is a directory / Unable to Open Project"},
        {"absent.lst", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        messages.clear();
        writeFile(file("l.vdc"), std::string("Version:1.2.7\nSourceListfile:") + c.list + "\nDbFilename:l.vdb\n");
        auto p = Project::Load(file("l.vdc").string(), hooks);
        // Load gives a project exactly when no message is expected.
        EXPECT_EQ(bool(p), c.message.empty());
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        cparsProjectClose();
    }
}

TEST_F(ProjectTest, AFailedSaveIsReportedOnce)
{
    writeFile(file("s.vdc"), "Version:1.2.7\nDbFilename:s.vdb\nTextFilename:s.txt\n"
                             "HtmlDirname:h\nSepPrefix:s\n");
    auto p = Project::Load(file("s.vdc").string(), hooks);
    ASSERT_TRUE(p);
    // The folders on this path do not exist, so writing the project file must fail.
    p->projectFile = (t.path / "no" / "such" / "s.vdc").string();
    EXPECT_FALSE(p->Save());
    // savedWrites counts the attempt even though it failed.
    EXPECT_EQ(p->savedWrites, 1);
    // The message names the path and the system's reason and says the project file was left as it
    // was.
    EXPECT_EQ(messages, std::vector<std::string>{"Saving project failed:\nunable to create '" + p->projectFile +
                                                 "': No such file or directory\nThe project file was left as it "
                                                 "was. / Warning"});
    EXPECT_EQ(p->projectFileTime, -1);
}

TEST_F(ProjectTest, ModifiedFilesScanAndTheDatabaseLight)
{
    // Relative names are taken from the project's folder.
    writeFile(file("m.vdc"), "Version:1.2.7\nDbFilename:m.vdb\nTextFilename:m.txt\n"
                             "HtmlDirname:h\nSepPrefix:m\nSources:a.c\nSources:b.c\n"
                             "Sources:gone.c\n");
    writeFile(file("m.vdb"), "db");
    writeFile(file("a.c"), "a");
    writeFile(file("b.c"), "b");
    // Times: project 1000, database 2000, a.c 1500 (older), b.c 2500 (newer); gone.c is never
    // made.
    setTime(file("m.vdc"), 1000);
    setTime(file("m.vdb"), 2000);
    setTime(file("a.c"), 1500);
    setTime(file("b.c"), 2500);
    auto p = Project::Load(file("m.vdc").string(), hooks);
    ASSERT_TRUE(p);
    // Load reports the database's time through the hook.
    EXPECT_EQ(databaseTime, 2000);
    EXPECT_TRUE(p->modifiedFiles.empty());
    // Loading alone does not look at the sources, so the database counts as up to date.
    EXPECT_EQ(p->databaseUpToDate, 1);  // without rescan the sources are not looked at
    EXPECT_EQ(dbLight, 1);
    p->CheckModifiedFiles(1);
    // The rescan lists only b.c, by the name written in the project file; the missing gone.c is
    // not listed.
    EXPECT_EQ(p->modifiedFiles, std::vector<std::string>{"b.c"});
    EXPECT_EQ(p->databaseUpToDate, 0);
    EXPECT_EQ(dbLight, 0);
    // A project file newer than the database: out of date, the sources not examined.
    setTime(file("b.c"), 1500);
    // The project file is now newer than the database: out of date, and the sources are not
    // examined, so the list is empty.
    setTime(file("m.vdc"), 3000);
    p->CheckModifiedFiles(1);
    EXPECT_TRUE(p->modifiedFiles.empty());
    EXPECT_EQ(p->databaseUpToDate, 0);
    // With the project file older again and every source at 1500, the database is up to date.
    setTime(file("m.vdc"), 1000);
    p->CheckModifiedFiles(1);
    EXPECT_EQ(p->databaseUpToDate, 1);
}

TEST_F(ProjectTest, ReportCheckRules)
{
    writeFile(file("r.vdc"), "Version:1.2.7\nDbFilename:r.vdb\nTextFilename:r.txt\n"
                             "HtmlDirname:h\nSepPrefix:r\n");
    writeFile(file("r.vdb"), "db");
    setTime(file("r.vdb"), 2000);
    setTime(file("r.vdc"), 1000);
    auto p = Project::Load(file("r.vdc").string(), hooks);
    ASSERT_TRUE(p);
    // The flags choose which outputs are wanted; index, txt and dic tell which files exist, each
    // dated 3000, after the database's 2000.
    struct {
        int html, report, text, sep;
        bool index, txt, dic;
        int want;
    } cases[] = {
        {1, 0, 1, 0, false, true, true, 0},   // html wanted, no index page
        {1, 0, 1, 0, true, false, false, 1},  // text not wanted without report
        {1, 1, 1, 0, true, false, true, 0},
        {1, 1, 1, 0, true, true, false, 1},
        {1, 1, 0, 1, true, true, false, 0},
        {1, 1, 0, 1, true, false, true, 1},
        {1, 1, 0, 0, true, false, false, 1},  // report but neither text nor sep
        {0, 0, 1, 0, false, false, false, 1},
    };
    // The html folder is made once; each case removes the three files first so that it starts from
    // none.
    fs::create_directories(file("h"));
    for (const auto &c : cases) {
        fs::remove(file("h") / "index.html");
        fs::remove(file("r.txt"));
        fs::remove(file("r.dic"));
        if (c.index) {
            writeFile(file("h") / "index.html", "i");
            setTime(file("h") / "index.html", 3000);
        }
        if (c.txt) {
            writeFile(file("r.txt"), "t");
            setTime(file("r.txt"), 3000);
        }
        if (c.dic) {
            writeFile(file("r.dic"), "d");
            setTime(file("r.dic"), 3000);
        }
        p->html = c.html;
        p->report = c.report;
        p->text = c.text;
        p->sep = c.sep;
        p->CheckReports();
        EXPECT_EQ(p->reportsUpToDate, c.want) << c.html << c.report << c.text << c.sep;
        EXPECT_EQ(reportLight, c.want);
    }
    // Not newer means strictly later than the database.
    writeFile(file("h") / "index.html", "i");
    setTime(file("h") / "index.html", 2000);
    p->html = 1;
    p->report = 0;
    p->CheckReports();
    EXPECT_EQ(p->reportsUpToDate, 0);
}

TEST_F(ProjectTest, NewProjectTakesItsDefaults)
{
    // The compiler last chosen in the browser, else the GNU C definition on Linux.
    hooks.lastCompiler = "Microsoft Visual C++";
    EXPECT_EQ(Project::Create(t.path.string(), file("m.vdc").string(), hooks)->compiler,
              "Microsoft Visual C++");
    cparsProjectClose();
    hooks.lastCompiler.clear();
    auto p = Project::Create(t.path.string(), file("n.vdc").string(), hooks);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "n");
    // Create fills absolute paths, unlike Load, which keeps relative names as written.
    EXPECT_EQ(p->databaseFile, file("n.vdb").string());
    EXPECT_EQ(p->compiler, "GCC Linux x86-64");
    // The outputs go into one folder beside the database.
    EXPECT_EQ(p->htmlDir, file("n_reports/html").string());
    EXPECT_EQ(p->textReportFile, file("n_reports/n.txt").string());
    EXPECT_EQ(p->sepPrefix, file("n_reports/n").string());
    // The wildcard default here has no spaces after the commas, unlike the ", " form filled on
    // Load.
    EXPECT_EQ(p->wildCards, "*.c,*.cpp,*.h");
    // Create reads no database time.
    EXPECT_EQ(databaseTime, -1);
    EXPECT_TRUE(p->Save());
    EXPECT_TRUE(fs::exists(file("n.vdc")));
    // A successful Save records the project file's time.
    EXPECT_NE(p->projectFileTime, -1);
    std::string written = readFile(file("n.vdc"));
    // The compiler is written, and a metrics name ending in ".csv" in the reports folder.
    for (const std::string &line : {std::string("Compiler:GCC Linux x86-64\n"),
                                    "MetricsFilename:" + file("n_reports/n.csv").string() + "\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << written;
}

// ---- the updated-files check ---------------------------------------------------------------

struct UpdatedCheckTest : ProjectTest {
    std::vector<std::string> labels, added;
    UpdatedCheckHooks checkHooks;
    void SetUp() override
    {
        ProjectTest::SetUp();
        checkHooks.label = [this](const std::string &s) { labels.push_back(s); };
        checkHooks.added = [this](const std::string &s) { added.push_back(s); };
    }
    // files sources named in the project file, each modifiedEvery-th modified; with
    // listFile, listed more sources in the list file "lst/files.lst".
    std::unique_ptr<Project> project(int files, int modifiedEvery, const std::vector<std::pair<std::string, bool>> &listed = {})
    {
        std::string text = "Version:1.2.7\nDbFilename:u.vdb\nTextFilename:u.txt\n"
                           "HtmlDirname:h\nSepPrefix:u\n";
        if (!listed.empty()) {
            // Entries of a list file start at its own folder.
            fs::create_directories(file("lst/sub"));
            std::string list;
            for (const auto &[name, modified] : listed) {
                list += name + "\n";
                writeFile(t.path / "lst" / name, "x");
                setTime(t.path / "lst" / name, modified ? 3000 : 1000);
            }
            writeFile(file("lst/files.lst"), list);
            text += "SourceListfile:lst/files.lst\n";
        }
        for (int i = 0; i < files; i++) {
            std::string name = "f" + std::to_string(i) + ".c";
            text += "Sources:" + name + "\n";
            writeFile(file(name.c_str()), "x");
            setTime(file(name.c_str()), modifiedEvery && i % modifiedEvery == 0 ? 3000 : 1000);
        }
        writeFile(file("u.vdc"), text);
        setTime(file("u.vdc"), 1000);
        writeFile(file("u.vdb"), "db");
        setTime(file("u.vdb"), 2000);
        // Gives Load's result, null if the project cannot be opened.
        return Project::Load(file("u.vdc").string(), hooks);
    }
};

TEST_F(UpdatedCheckTest, TwentyFiveFilesShowFortyAndEightyPercent)
{
    auto p = project(25, 0);
    ASSERT_TRUE(p);
    // Nothing modified, so the run gives false; 25 files show progress lines at 40% and 80%.
    EXPECT_FALSE(updatedFilesRun(*p, checkHooks));
    std::vector<std::string> want = {"Checking 25 Files......",
                                     "Checking 25 Files:  40% completed,  0 modified",
                                     "Checking 25 Files:  80% completed,  0 modified",
                                     "0 0f 25 Files have been modified since last build"};
    EXPECT_EQ(labels, want);
    EXPECT_EQ(dbLight, 1);
}

TEST_F(UpdatedCheckTest, FiveFilesShowNoProgressLineAndListTheModified)
{
    auto p = project(5, 2);
    ASSERT_TRUE(p);
    // Three of five are modified: the run gives true and the added hook gets each name in order.
    EXPECT_TRUE(updatedFilesRun(*p, checkHooks));
    std::vector<std::string> want = {"Checking 5 Files......",
                                     "3 0f 5 Files have been modified since last build"};
    EXPECT_EQ(labels, want);
    EXPECT_EQ(added, (std::vector<std::string>{"f0.c", "f2.c", "f4.c"}));
    // The project's modifiedFiles holds the same list, and the light is off.
    EXPECT_EQ(p->modifiedFiles, added);
    EXPECT_EQ(dbLight, 0);
}

// The sources of the project's list file are the project's sources: checked, counted, and
// the database light follows them, as when the project is reopened (a rescan).
TEST_F(UpdatedCheckTest, ListFileSourcesAreCheckedAndCounted)
{
    struct Case {
        int own, modifiedEvery;
        std::vector<std::pair<std::string, bool>> listed;
        const char *end;
        std::vector<std::string> added;
        int light;
    };
    const std::string lst = (t.path / "lst").string();
    // Own sources keep their written names; listed ones come out as full paths from the list's
    // folder. In the third case "a.c" and "./a.c" are one file, so 1 own plus 2 listed count as 2.
    const Case cases[] = {
        {0, 0, {{"a.c", false}, {"sub/b.c", true}}, "1 0f 2 Files have been modified since last build", {lst + "/sub/b.c"}, 0},
        {2, 2, {{"a.c", true}, {"sub/b.c", false}}, "2 0f 4 Files have been modified since last build", {"f0.c", lst + "/a.c"}, 0},
        {1, 0, {{"a.c", false}, {"./a.c", false}}, "0 0f 2 Files have been modified since last build", {}, 1},
    };
    for (const Case &c : cases) {
        labels.clear();
        added.clear();
        auto p = project(c.own, c.modifiedEvery, c.listed);
        ASSERT_TRUE(p);
        EXPECT_EQ(updatedFilesRun(*p, checkHooks), !c.added.empty());
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.back(), c.end);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(dbLight, c.light);
        p->modifiedFiles.clear();
        // A rescan from an empty list must give the same files and light as the run.
        p->CheckModifiedFiles(1);
        EXPECT_EQ(p->modifiedFiles, c.added);
        EXPECT_EQ(dbLight, c.light);
        cparsProjectClose();
    }
}

// A database named without its ending ("vlkc -vdc u.vdc -vdb u" writes "DbFilename:u") is
// the "u.vdb" the runs write: opening the project reads its time, and the check of changed
// files compares the sources with it.
TEST_F(UpdatedCheckTest, ADatabaseNamedWithoutItsEndingIsTheOneTheRunsWrite)
{
    ASSERT_TRUE(project(2, 0));
    cparsProjectClose();
    std::string text = readFile(file("u.vdc"));
    // 16 is the length of "DbFilename:u.vdb", so the ending ".vdb" is dropped.
    text.replace(text.find("DbFilename:u.vdb"), 16, "DbFilename:u");
    writeFile(file("u.vdc"), text);
    setTime(file("u.vdc"), 1000);
    auto p = Project::Load(file("u.vdc").string(), hooks);
    ASSERT_TRUE(p);
    // databaseFile stays as written; DatabaseName adds ".vdb" and DatabasePath resolves it in the
    // project's folder.
    EXPECT_EQ(p->databaseFile, "u");
    EXPECT_EQ(p->DatabaseName(), "u.vdb");
    EXPECT_EQ(p->DatabasePath(), file("u.vdb").string());
    EXPECT_EQ(databaseTime, 2000);
    EXPECT_FALSE(updatedFilesRun(*p, checkHooks));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), "0 0f 2 Files have been modified since last build");
    EXPECT_EQ(dbLight, 1);
}

TEST_F(UpdatedCheckTest, NoDatabaseOffersAnalyze)
{
    auto p = project(3, 0);
    ASSERT_TRUE(p);
    // Removed after Load, so only the run sees the database gone.
    fs::remove(file("u.vdb"));
    EXPECT_TRUE(updatedFilesRun(*p, checkHooks));
    EXPECT_EQ(labels, std::vector<std::string>{"No Files in Database, has not been built"});
    // The run reads the database time again and reports -1 through the hook.
    EXPECT_EQ(databaseTime, -1);
    EXPECT_EQ(updatedDatabaseLine(-1), "Project Database has not been built");
    // A real time is shown with timeText, ending in its newline.
    EXPECT_EQ(updatedDatabaseLine(0), "Database Last Updated: Thu Jan  1 00:00:00 1970\n");
}

TEST(UpdatedCheck, PercentIsFloatingAndClamped)
{
    // The result is a double clamped to 0..100; 0 of 0 counts as complete, and the large case is
    // compared with the value computed in double.
    EXPECT_DOUBLE_EQ(updatedPercent(10, 25), 40.0);
    EXPECT_DOUBLE_EQ(updatedPercent(1, 3), 100.0 / 3.0);
    EXPECT_DOUBLE_EQ(updatedPercent(5, 3), 100.0);
    EXPECT_DOUBLE_EQ(updatedPercent(-1, 3), 0.0);
    EXPECT_DOUBLE_EQ(updatedPercent(0, 0), 100.0);
    EXPECT_DOUBLE_EQ(updatedPercent(2000000000L, 2100000000L), 2000000000.0 * 100 / 2100000000.0);
}

// ---- the open commands ---------------------------------------------------------------------

TEST(OpenPlan, QuestionsFollowWhatIsOpen)
{
    struct {
        int command;
        bool project, database, ask;
        const char *message, *caption;
    } cases[] = {
        {CMD_OPEN_PROJECT, false, false, false, "", ""},
        {CMD_OPEN_PROJECT, true, true, true,
         "Close the current project and all associated windows?", "Open Project"},
        {CMD_OPEN_PROJECT, false, true, true, "Close the database and all associated windows?",
         "Open Project"},
        {CMD_NEW_PROJECT, false, true, true, "Close the database and all associated windows?",
         "Create New Project"},
        {CMD_CLOSE_PROJECT, false, true, false, "", ""},
        {CMD_CLOSE_PROJECT, true, false, true,
         "Close the current project and all associated windows?", "Close Project"},
        {CMD_OPEN_DATABASE, true, false, false, "", ""},
        {CMD_OPEN_DATABASE, false, true, true, "Close the database and all Associated Windows?",
         "Open New Database"},
        {CMD_EXAMPLE_DATABASE, true, false, true,
         "Close the current project and all associated windows?", "Open Example Project"},
        {CMD_RECENT_FIRST + 3, false, true, true,
         "Close the current database and all associated windows?", "Open"},
        {CMD_RECENT_LAST, true, true, true,
         "Close the current project and all associated windows?", "Open File"},
        {OPEN_BY_DROP, true, false, true,
         "Close the current Project and all associated windows?", "Open Project"},
        {OPEN_BY_DROP, false, true, true, "Close the database and all associated windows?",
         "Open new Project or Database"},
        {CMD_ABOUT, true, true, false, "", ""},
    };
    for (const auto &c : cases) {
        OpenQuestion q = openQuestion(c.command, c.project, c.database);
        EXPECT_EQ(q.ask, c.ask) << c.command;
        // Message and caption are C strings and are checked only when a question is asked.
        if (c.ask) {
            EXPECT_STREQ(q.message, c.message) << c.command;
            EXPECT_STREQ(q.caption, c.caption) << c.command;
        }
    }
}

TEST(OpenPlan, NamesAndRecentSpelling)
{
    // A name without ".vdc" gets it appended, "a.vdc.bak" is kept, and openDatabaseName appends
    // ".vdb" even after ".vdc".
    EXPECT_EQ(openProjectName("a"), "a.vdc");
    EXPECT_EQ(openProjectName("a.vdc.bak"), "a.vdc.bak");
    EXPECT_EQ(openDatabaseName("a.vdc"), "a.vdc.vdb");
    EXPECT_EQ(openDatabaseName("/x/a.vdb"), "/x/a.vdb");
    TempDir t;
    fs::create_directory(t.path / "sub");
    writeFile(t.path / "d.vdb", "x");
    fs::create_symlink(t.path / "d.vdb", t.path / "link.vdb");
    std::string canon = fs::canonical(t.path / "d.vdb").string();
    // openRecentPath gives the canonical path: ".." is removed, links are followed, and an empty
    // name stays empty.
    EXPECT_EQ(openRecentPath((t.path / "sub" / ".." / "d.vdb").string()), canon);
    EXPECT_EQ(openRecentPath((t.path / "link.vdb").string()), canon);
    EXPECT_EQ(openRecentPath(""), "");
    std::string cwd = fs::current_path().string();
    // A relative name is taken from the working folder, which is put back at the end.
    fs::current_path(t.path);
    EXPECT_EQ(openRecentPath("d.vdb"), canon);
    // For a path whose parts do not exist, the existing part is made canonical and the missing
    // rest is appended.
    EXPECT_EQ(openRecentPath("gone/x.vdb"), fs::canonical(t.path).string() + "/gone/x.vdb");
    fs::current_path(cwd);
}

TEST(OpenPlan, MainViewsLayout)
{
    MainViewsLayout wide = openMainViewsLayout(1280, 1000, true);
    EXPECT_TRUE(wide.declarationRoom);
    // At 1280 by 1000 the invocation view takes the lower half at full width, and the top row
    // splits 350 + 465 + 465 = 1280.
    EXPECT_EQ(wide.invocation.y, 500);
    EXPECT_EQ(wide.invocation.width, 1280);
    EXPECT_EQ(wide.declaration.x, 350 + 465);
    EXPECT_EQ(wide.declaration.width, 465);
    EXPECT_EQ(wide.fileBrowser.width, 465);
    EXPECT_EQ(wide.mainFrame.width, 350);
    EXPECT_EQ(wide.mainFrame.height, 500);
    // Narrower than 1200: no declaration drawing, the File Browser takes the rest.
    MainViewsLayout narrow = openMainViewsLayout(1199, 801, true);
    EXPECT_FALSE(narrow.declarationRoom);
    EXPECT_EQ(narrow.fileBrowser.width, 849);
    EXPECT_EQ(narrow.fileBrowser.height, 400);
    // Without the third argument there is no declaration view even at 1280 wide, so the File
    // Browser takes 1280 - 350 = 930.
    EXPECT_EQ(openMainViewsLayout(1280, 1000, false).fileBrowser.width, 930);
}

}  // namespace
