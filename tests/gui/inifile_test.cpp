// Settings file: the ini form's reading rules, typed values, safe writing.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "gui/inifile.h"
#include "guitest.h"

namespace {

using guitest::readFile;
using guitest::TempDir;
using guitest::writeFile;

TEST(IniFile, PathFromNameAndFolder)
{
    struct Case {
        const char *name, *dir;
        int ini;
        const char *path;
    };
    const Case cases[] = {{"varnlok_c", "/x/y", 1, "/x/y/varnlok_c.ini"},
                          {"settings.cfg", "/x", 1, "/x/settings.cfg"},
                          {"varnlok_c", "", 1, "varnlok_c.ini"},
                          {"varnlok_c.ini", "/x", 0, "/x/.varnlok_c"},
                          {"kvr", "", 0, ".kvr"}};
    for (const Case &c : cases) {
        IniFile ini(c.name, c.dir, c.ini);
        EXPECT_EQ(ini.Path(), c.path) << c.name;
        EXPECT_FALSE(ini.IsLoaded());
    }
}

TEST(IniFile, ReadingRules)
{
    TempDir dir;
    writeFile(dir.path / "t.ini",
              "before = lost\n"
              "[A]\n"
              "key=value\n"
              "spaced   =   value\n"
              "trail =   value  \n"
              "empty =\n"
              "blanks =    \n"
              "oops\n"
              "; a comment\n"
              "\n"
              "twice = 1\n"
              "twice = 2\n"
              "[B] junk\n"
              "x = 1\n"
              "[broken\n"
              "y = 2\n"
              "[A]\n"
              "more = yes\n"
              "last = abc");
    IniFile ini("t", dir.path.string(), 1);
    ASSERT_TRUE(ini.IsLoaded());
    EXPECT_FALSE(ini.IsDirty());
    struct Case {
        const char *section, *key;
        int found;
        const char *value;
    };
    const Case cases[] = {{"A", "key", 1, "value"}, {"A", "spaced", 1, "value"}, {"A", "trail", 1, "value  "}, {"A", "empty", 0, ""}, {"A", "blanks", 0, ""}, {"A", "oops", 0, ""}, {"A", "twice", 1, "2"}, {"A", "more", 1, "yes"}, {"A", "last", 1, "abc"}, {"A", "before", 0, ""}, {"[B] junk", "x", 1, "1"}, {"B", "x", 0, ""}, {"broken", "y", 0, ""}, {"a", "key", 0, ""}};
    for (const Case &c : cases) {
        std::string v = "untouched";
        EXPECT_EQ(ini.ReadString(c.section, c.key, v), c.found) << c.section << " " << c.key;
        EXPECT_EQ(v, c.found ? c.value : "untouched") << c.key;
    }
    EXPECT_EQ(ini.CountEntries("A"), 6);
    EXPECT_EQ(ini.CountEntries("nothing"), -1);
}

TEST(IniFile, CommentsSurviveAndLeadingLinesAreLost)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "top = 1\n[S]\na = 1\n; note\n\n b = indented\nc = 3\n; last");
    {
        IniFile ini("t", dir.path.string(), 1);
        ini.WriteString("S", "a", "2");
        ini.WriteString("T", "z", "9");
    }
    EXPECT_EQ(readFile(dir.path / "t.ini"),
              "[S]\na = 2\n; note\n\n b = indented\nc = 3\n; last\n[T]\nz = 9\n");
}

TEST(IniFile, LongLinesAreReadWhole)
{
    TempDir dir;
    std::string longValue(100000, 'x');
    longValue += "end";
    writeFile(dir.path / "t.ini", "[S]\nk = " + longValue + "\nnext = 1\n");
    IniFile ini("t", dir.path.string(), 1);
    std::string v;
    ASSERT_TRUE(ini.ReadString("S", "k", v));
    EXPECT_EQ(v, longValue);
    EXPECT_EQ(ini.CountEntries("S"), 2);
}

TEST(IniFile, TypedValues)
{
    TempDir dir;
    {
        IniFile ini("t", dir.path.string(), 1);
        ini.WriteInt("N", "int", -42);
        ini.WriteLong("N", "long", 1234567890123L);
        ini.WriteFloat("N", "float", 1.1f);
        ini.WriteString("N", "junk", "12abc");
        ini.WriteString("N", "word", "abc");
        ini.WriteFixed("N", "margin", 0.5, 2);
    }
    EXPECT_NE(readFile(dir.path / "t.ini").find("float = 1.100\n"), std::string::npos);
    EXPECT_NE(readFile(dir.path / "t.ini").find("margin = 0.50\n"), std::string::npos);
    IniFile ini("t", dir.path.string(), 1);
    int i = 7;
    EXPECT_TRUE(ini.ReadInt("N", "int", i));
    EXPECT_EQ(i, -42);
    long l = 0;
    EXPECT_TRUE(ini.ReadLong("N", "long", l));
    EXPECT_EQ(l, 1234567890123L);
    float f = 0;
    EXPECT_TRUE(ini.ReadFloat("N", "float", f));
    EXPECT_FLOAT_EQ(f, 1.1f);
    EXPECT_TRUE(ini.ReadInt("N", "junk", i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(ini.ReadInt("N", "word", i));
    EXPECT_EQ(i, 0);
    i = 99;
    EXPECT_FALSE(ini.ReadInt("N", "missing", i));
    EXPECT_EQ(i, 99);
    f = 0.12345f;
    EXPECT_FALSE(ini.ReadFloat("N", "missing", f));
    EXPECT_FLOAT_EQ(f, 0.123f);
}

TEST(IniFile, DeleteAndIterate)
{
    TempDir dir;
    IniFile ini("t", dir.path.string(), 1);
    ini.WriteString("S", "a", "1");
    ini.WriteString("S", "; note\n", "");
    ini.WriteString("S", "b", "2");
    ASSERT_EQ(ini.Commit(), 0);
    ini.DeleteEntry("S", "nothing");
    ini.DeleteEntry("X", "a");
    EXPECT_FALSE(ini.IsDirty());
    std::vector<std::string> keys;
    for (const IniEntry *e = ini.FirstEntry("S"); e; e = ini.NextEntry())
        keys.push_back(e->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
    ini.DeleteEntry("S", "a");
    EXPECT_TRUE(ini.IsDirty());
    ini.DeleteEntry("S", "b");
    EXPECT_EQ(ini.CountEntries("S"), 0);
    EXPECT_EQ(ini.FirstEntry("S"), nullptr);
    EXPECT_EQ(ini.FirstEntry("none"), nullptr);
}

TEST(IniFile, ResourceForm)
{
    TempDir dir;
    writeFile(dir.path / ".res", "A.key: value\nnodot\nB.nocolon\nB.k:   v w\n");
    IniFile ini("res", dir.path.string(), 0);
    std::string v;
    EXPECT_TRUE(ini.ReadString("A", "key", v));
    EXPECT_EQ(v, "value");
    EXPECT_TRUE(ini.ReadString("B", "k", v));
    EXPECT_EQ(v, "v w");
    EXPECT_EQ(ini.CountEntries("B"), 1);
    EXPECT_EQ(ini.Text(), "A.key: value\nB.k: v w\n");
}

TEST(IniFile, WrittenPrivatelyThroughRename)
{
    TempDir dir;
    {
        IniFile ini("t", dir.path.string(), 1);
        ini.WriteString("S", "k", "v");
    }
    struct stat st;
    ASSERT_EQ(stat((dir.path / "t.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path))
        entries += e.path().filename() == "t.ini" ? 0 : 1;
    EXPECT_EQ(entries, 0);
}

TEST(IniFile, ReadOnlyFolderIsReportedAndKeepsTheChanges)
{
    // /proc/self takes no new files, whoever runs the test.
    IniFile ini("t", "/proc/self", 1);
    EXPECT_FALSE(ini.IsLoaded());
    ini.WriteString("S", "k", "v");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ini.Commit(), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("settings not saved"), std::string::npos) << err;
    EXPECT_NE(err.find("/proc/self/t.ini"), std::string::npos) << err;
    EXPECT_TRUE(ini.IsDirty());
    std::string v;
    EXPECT_TRUE(ini.ReadString("S", "k", v));
    if (geteuid() != 0) {
        TempDir dir;
        guitest::writeFile(dir.path / "t.ini", "[S]\nk = old\n");
        IniFile mine("t", dir.path.string(), 1);
        mine.WriteString("S", "k", "new");
        chmod(dir.path.c_str(), 0500);
        testing::internal::CaptureStderr();
        EXPECT_EQ(mine.Commit(), -1);
        testing::internal::GetCapturedStderr();
        chmod(dir.path.c_str(), 0700);
        EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = old\n");
    }
    testing::internal::CaptureStderr();  // the destructor tries once more
}

TEST(IniFile, FailedWriteKeepsTheOldFileWhole)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[S]\nk = old\n");
    IniFile ini("t", dir.path.string(), 1);
    ini.WriteString("S", "k", std::string(256 * 1024, 'n'));
    // A file-size limit makes the write fail part way, as a full disk does.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    int status = ini.Commit();
    std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(status, -1);
    EXPECT_NE(err.find("settings not saved"), std::string::npos) << err;
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = old\n");
    int entries = 0;
    for (auto &e : std::filesystem::directory_iterator(dir.path))
        entries += e.path().filename() == "t.ini" ? 0 : 1;
    EXPECT_EQ(entries, 0);  // no temporary file left behind
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(ini.Commit(), 0);  // a later commit tries again
    EXPECT_EQ(readFile(dir.path / "t.ini").size(), 256 * 1024 + 9u);
}

TEST(IniFile, ReadOnlyFileIsReplacedWholeNeverTruncated)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[S]\nk = old\n");
    chmod((dir.path / "t.ini").c_str(), 0400);
    {
        IniFile ini("t", dir.path.string(), 1);
        ini.WriteString("S", "k", "new");
    }
    // The write goes through a new file renamed over the old one.
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = new\n");
    struct stat st;
    ASSERT_EQ(stat((dir.path / "t.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(IniFile, SettingsFolderIsPrivateAndFollowsXdg)
{
    TempDir dir;
    guitest::EnvGuard xdg("XDG_CONFIG_HOME", (dir.path / "cfg").string());
    std::string folder = iniSettingsDirectory();
    EXPECT_EQ(folder, (dir.path / "cfg" / "varnlok_c").string());
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    guitest::EnvGuard relative("XDG_CONFIG_HOME", "relative/path");
    guitest::EnvGuard home("HOME", dir.path.string());
    EXPECT_EQ(iniSettingsDirectory(), (dir.path / ".config" / "varnlok_c").string());
}

TEST(IniFile, TwoWritersKeepEachOthersChanges)
{
    TempDir dir;
    writeFile(dir.path / "t.ini", "[SOURCEFILE]\ntabspace = 8\n; kept\n[SOURCE_FONT]\nsource_font = 12\n");
    // Two browsers read the file at their start.
    IniFile a("t", dir.path.string(), 1), b("t", dir.path.string(), 1);
    a.WriteInt("SOURCEFILE", "tabspace", 6);
    ASSERT_EQ(a.Commit(), 0);
    // b writes back everything it holds, as the main frame does when it closes: only what
    // it changed reaches the file.
    b.WriteInt("SOURCEFILE", "tabspace", 8);
    b.WriteInt("SOURCE_FONT", "source_font", 14);
    b.WriteString("LOCATOR", "posx", "10");
    EXPECT_TRUE(b.IsDirty());
    ASSERT_EQ(b.Commit(), 0);
    // a deletes a key b added meanwhile; its view of the rest stays its own.
    a.WriteString("LOCATOR", "posx", "10");
    a.DeleteEntry("LOCATOR", "posx");
    ASSERT_EQ(a.Commit(), 0);
    EXPECT_EQ(readFile(dir.path / "t.ini"),
              "[SOURCEFILE]\ntabspace = 6\n; kept\n[SOURCE_FONT]\nsource_font = 14\n[LOCATOR]\n");
    int font = 0;
    a.ReadInt("SOURCE_FONT", "source_font", font);
    EXPECT_EQ(font, 12);
    // A write of the value held is no change at all.
    IniFile c("t", dir.path.string(), 1);
    c.WriteInt("SOURCEFILE", "tabspace", 6);
    EXPECT_FALSE(c.IsDirty());
}

TEST(IniFile, UnreadableFileIsNeverReplaced)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    writeFile(dir.path / "t.ini", "[S]\nk = old\nother = 1\n");
    IniFile ini("t", dir.path.string(), 1);
    ini.WriteString("S", "k", "new");
    chmod((dir.path / "t.ini").c_str(), 0200);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ini.Commit(), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(ini.LastError().find("cannot read"), std::string::npos);
    chmod((dir.path / "t.ini").c_str(), 0600);
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = old\nother = 1\n");
    EXPECT_EQ(ini.Commit(), 0);
    EXPECT_EQ(ini.LastError(), "");
    EXPECT_EQ(readFile(dir.path / "t.ini"), "[S]\nk = new\nother = 1\n");
}

TEST(IniFile, FolderInPlaceOfTheFileFailsWithItsReason)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path / "t.ini");
    IniFile ini("t", dir.path.string(), 1);
    ini.WriteString("S", "k", "v");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ini.Commit(), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(ini.LastError().find("t.ini"), std::string::npos) << ini.LastError();
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "t.ini"));
    testing::internal::CaptureStderr();  // the destructor tries once more
}

}  // namespace
