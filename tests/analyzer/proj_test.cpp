// Key:value file store: line parsing, typed reads and written line forms.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "analyzer/proj.h"
#include "runtime/mem.h"

#include "tests/common/testcommon.h"

namespace {

std::string tempPath(const std::string &name)
{
    // The directory is static, so every test in this file shares one directory made on first use.
    static const vlktest::TempDir dir("proj_");
    return dir.path(name);
}

std::string writeTemp(const std::string &name, const std::string &text)
{
    std::string path = tempPath(name);
    // Written in binary mode so that the "\r\n" endings reach the parser unchanged.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

using vlktest::readFile;

}  // namespace

TEST(Proj, LineParsingAndTypedReads)
{
    // The key is the text before the first separator, blanks included. ";" separates as well as
    // ":", so "Language;1" gives Language the value 1. A line without a separator is dropped, and
    // the "\r\n" endings are stripped from the values.
    std::string path = writeTemp("kv1.vdc",
                                 "Text:False\r\nText:True\r\n"
                                 "Html: True\n"
                                 "Html :True\n"
                                 "Language;1\n"
                                 "#Comment:True\n!Bang:True\n #Hash:True\n"
                                 "\n"
                                 "no separator here\n"
                                 "HtmlOption:2abc\n"
                                 "Neg:-5\n"
                                 "Sources:a.c\nSources:b.c\nSources:c.c\n"
                                 "Url:http://x:80/y\n");
    ASSERT_EQ(0, projOpen(path.c_str()));

    struct BoolCase {
        const char *key;
        int present;
        int value;
    };
    // For single reads a repeated key keeps its last value. A value with a leading blank, " True",
    // is not read as true. Lines starting with "#" or "!" are comments, but one starting with a
    // blank is not.
    const BoolCase bools[] = {
        {"Text", 1, 1},   // the last value wins, line ends stripped
        {"Html", 1, 0},   // the blank belongs to the value
        {"Html ", 1, 1},  // and to the key
        {"#Comment", 0, 0},
        {"!Bang", 0, 0},
        {" #Hash", 1, 1},  // not a comment: the line starts with a blank
        {"no separator here", 0, 0},
    };
    for (const BoolCase &c : bools) {
        int v = -1;
        EXPECT_EQ(c.present, projValueBoolRead(c.key, &v)) << c.key;
        if (c.present)
            EXPECT_EQ(c.value, v) << c.key;
        else
            EXPECT_EQ(-1, v) << c.key;
    }

    struct IntCase {
        const char *key;
        int value;
    };
    // "2abc" is read as 2: the leading digits give the number.
    const IntCase ints[] = {{"Language", 1}, {"HtmlOption", 2}, {"Neg", 0}};
    for (const IntCase &c : ints) {
        int v = -1;
        EXPECT_EQ(1, projValueIntRead(c.key, &v)) << c.key;
        EXPECT_EQ(c.value, v) << c.key;
    }

    char *url = nullptr;
    // The returned string is allocated for the caller, who frees it with memFree.
    ASSERT_EQ(1, projValueStringRead("Url", &url));
    EXPECT_STREQ("http://x:80/y", url);  // split at the first separator only
    memFree(url, "test");

    LsList *sources = nullptr;
    // A list read collects every line of the key in file order, unlike single reads; lsGet counts
    // positions from 1.
    ASSERT_EQ(1, projValueListStringRead("Sources", &sources));
    ASSERT_EQ(3, lsCount(sources));
    const char *expected[] = {"a.c", "b.c", "c.c"};
    for (int i = 0; i < 3; i++) {
        void *e = nullptr;
        lsGet(sources, i + 1, &e);
        EXPECT_STREQ(expected[i], static_cast<const char *>(e));
    }
    lsDestroy(sources);
    EXPECT_EQ(0, projValueListStringRead("Absent", &sources));
    projClose();

    int v = -1;
    // projClose drops the whole table, so a key read before now reports absent.
    EXPECT_EQ(0, projValueBoolRead("Text", &v)) << "closing empties the table";
}

TEST(Proj, LongLinesAreReadWhole)
{
    std::string value(5000, 'x');
    value += "=tail";
    // A value of over 5000 bytes comes back whole, and the next line is still parsed as its own
    // key.
    std::string path = writeTemp("kv2.vdc", "Defines:" + value + "\nAfter:1\n");
    ASSERT_EQ(0, projOpen(path.c_str()));
    char *got = nullptr;
    ASSERT_EQ(1, projValueStringRead("Defines", &got));
    EXPECT_EQ(value, got);
    memFree(got, "test");
    int after = 0;
    EXPECT_EQ(1, projValueIntRead("After", &after));
    EXPECT_EQ(1, after);
    projClose();
}

TEST(Proj, WrittenLineForms)
{
    std::string path = tempPath("kv3.vdc");
    ASSERT_EQ(0, projCreate(path.c_str()));
    // Any nonzero bool, here 7, is written as "True".
    projValueBoolWrite("A", 7);
    projValueBoolWrite("B", 0);
    projValueIntWrite("C", -12);
    projValueStringWrite("D", "x y");
    LsList *l = lsCBNew(lsCBFree);
    lsAdd(l, LS_LAST, memStr("1", "test"));
    lsAdd(l, LS_LAST, memStr("2", "test"));
    projValueListStringWrite("E", l);
    // A null list writes no line at all.
    projValueListStringWrite("F", nullptr);
    lsDestroy(l);
    EXPECT_EQ(0, projClose());
    // The text is checked only after projClose returns 0. A list is written as one line per
    // element, all under the same key.
    EXPECT_EQ("A:True\nB:False\nC:-12\nD:x y\nE:1\nE:2\n", readFile(path));
}

TEST(Proj, OpenAndCreateFailures)
{
    const std::string impossible = vlktest::impossiblePath(tempPath(""), "dir/p.vdc");
    // The path cannot be made because a part of its parent is not a directory. Both calls fail
    // with 1, and projFailure reports the create.
    EXPECT_EQ(1, projOpen(impossible.c_str()));
    EXPECT_EQ(1, projCreate(impossible.c_str()));
    EXPECT_EQ(std::string(projFailure()), "unable to create '" + impossible + "': Not a directory");
    // With nothing open, projClose still returns 0.
    EXPECT_EQ(0, projClose());
}

// A file written again takes the old one's place whole: a project kept as a symbolic link
// is replaced where the link leads (the link stays), with the old file's permissions.
TEST(Proj, RewrittenThroughALinkWithItsPermissions)
{
    std::string real = writeTemp("real.vdc", "Old:True\n");
    ASSERT_EQ(0, chmod(real.c_str(), 0640));
    std::string link = tempPath("link.vdc");
    // The relative target "real.vdc" resolves inside the shared temp directory.
    ASSERT_EQ(0, symlink("real.vdc", link.c_str()));
    ASSERT_EQ(0, projCreate(link.c_str()));
    projValueBoolWrite("New", 1);
    EXPECT_EQ(0, projClose());
    EXPECT_STREQ(projFailure(), "");
    struct stat st;
    // lstat looks at the link itself, so S_ISLNK shows the link was not replaced by a regular
    // file.
    ASSERT_EQ(0, lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, stat(real.c_str(), &st));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ("New:True\n", readFile(real));
}

// A project written again takes the old file's permissions, never its set-user-ID,
// set-group-ID or sticky bit.
TEST(Proj, ARewrittenProjectTakesNoSpecialBits)
{
    // Each mode loses its special bit: 04750 and 02750 become 0750, and 01640 becomes 0640. chmod
    // sets the mode afresh each round, whatever the last rewrite left.
    for (mode_t mode : {04750, 02750, 01640}) {
        std::string path = writeTemp("special.vdc", "Old:True\n");
        ASSERT_EQ(0, chmod(path.c_str(), mode));
        ASSERT_EQ(0, projCreate(path.c_str()));
        projValueBoolWrite("New", 1);
        EXPECT_EQ(0, projClose());
        struct stat st;
        ASSERT_EQ(0, stat(path.c_str(), &st));
        EXPECT_EQ(st.st_mode & 07777, mode & 0777) << std::oct << mode;
        EXPECT_EQ("New:True\n", readFile(path));
    }
}
