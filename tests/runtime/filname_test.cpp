// Tests of path names in the three naming styles: decomposing and composing, replacing
// directories and extensions, leaves, bases and joins.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Turns a returned text into a std::string and then frees it through memFree under the tag "test",
// so each table row can compare results without leaking them. A null result becomes "<null>", so a
// missing answer shows up in the failure message instead of being handed to the string
// constructor.
std::string take(char *text)
{
    std::string s = text ? text : "<null>";
    memFree(text, "test");
    return s;
}

// Every test sets the style it needs; the default (Unix) is restored afterwards.
class FilName : public ::testing::Test {
protected:
    // The naming style is shared state set by filNameStyleSet. Putting Unix back after each test
    // keeps a test that ends in DOS or VMS style from changing the tests that run after it,
    // including the default check in StyleDefaultsToUnixAndRefusesUnknown.
    void TearDown() override { filNameStyleSet(FIL_STYLE_UNIX); }
};

// fileFlag 1 reads the path as naming a file. With 0 it names a directory, and the result ends in
// the style's separator, as in "C:\\work/inc" giving "C:\\work\\inc\\".
struct StdCase {
    int style;
    const char *path;
    int fileFlag;
    const char *result;
};

TEST_F(FilName, StdDecomposesAndComposes)
{
    // Each style handles the same kinds of input differently. In DOS style "C:\\a\\..\\b/c.txt"
    // loses "a" to the "..", and its '/' becomes '\\', giving "C:\\b\\c.txt". In Unix style a
    // backslash is an ordinary character. In VMS style a leading ".." becomes "[-." (for example
    // "../x/y.c" gives "[-.x]y.c"), and "[a.-.b]" collapses to "[b]".
    const StdCase cases[] = {
        {FIL_STYLE_DOS, "C:\\work/inc", 0, "C:\\work\\inc\\"},
        {FIL_STYLE_DOS, "C:\\work/x.c", 1, "C:\\work\\x.c"},
        {FIL_STYLE_DOS, "..\\a\\b", 1, "..\\a\\b"},
        {FIL_STYLE_DOS, "C:\\a\\..\\b/c.txt", 1, "C:\\b\\c.txt"},
        {FIL_STYLE_DOS, "C:\\a\\..\\b/c.txt", 0, "C:\\b\\c.txt\\"},
        {FIL_STYLE_DOS, "\\\\host\\share\\x.c", 1, "\\\\host\\share\\x.c"},
        {FIL_STYLE_DOS, "a\\.\\b\\\\c", 0, "a\\b\\c\\"},
        {FIL_STYLE_DOS, "..\\..\\a\\..", 0, "..\\..\\"},
        {FIL_STYLE_DOS, "a/b\\c.c", 1, "a\\b\\c.c"},
        {FIL_STYLE_DOS, "a\\b/c.c", 1, "a\\b\\c.c"},
        {FIL_STYLE_DOS, "C:", 0, "C:"},
        {FIL_STYLE_DOS, "C:\\", 0, "C:\\"},
        {FIL_STYLE_DOS, "C:x.c", 1, "C:x.c"},
        {FIL_STYLE_DOS, "dev:[a.b]c.txt", 1, "dev:\\a\\b\\c.txt"},
        {FIL_STYLE_DOS, "[-.x]y.c", 1, "..\\x\\y.c"},
        {FIL_STYLE_DOS, "x.c", 1, "x.c"},

        {FIL_STYLE_UNIX, "/work//inc", 0, "/work/inc/"},
        {FIL_STYLE_UNIX, "/work/x.c", 1, "/work/x.c"},
        {FIL_STYLE_UNIX, "../a/b", 1, "../a/b"},
        {FIL_STYLE_UNIX, "/a/../b/c.txt", 1, "/b/c.txt"},
        {FIL_STYLE_UNIX, "/a/../b/c.txt", 0, "/b/c.txt/"},
        {FIL_STYLE_UNIX, "a/./b//c", 0, "a/b/c/"},
        {FIL_STYLE_UNIX, "../../a/..", 0, "../../"},
        {FIL_STYLE_UNIX, "a\\b/c.c", 1, "a\\b/c.c"},
        {FIL_STYLE_UNIX, "C:/x", 1, "C:/x"},
        {FIL_STYLE_UNIX, "/", 0, "/"},
        {FIL_STYLE_UNIX, "x.c", 1, "x.c"},
        {FIL_STYLE_UNIX, "[a]x", 1, "[a]x"},
        {FIL_STYLE_UNIX, "./x.c", 1, "x.c"},
        {FIL_STYLE_UNIX, "", 0, ""},

        {FIL_STYLE_VMS, "dev:[a.b]c.txt", 1, "dev:[a.b]c.txt"},
        {FIL_STYLE_VMS, "/a/b/c.txt", 1, "[a.b]c.txt"},
        {FIL_STYLE_VMS, "a/b", 0, "[.a.b]"},
        {FIL_STYLE_VMS, "../x/y.c", 1, "[-.x]y.c"},
        {FIL_STYLE_VMS, "[a.-.b]f", 1, "[b]f"},
        {FIL_STYLE_VMS, "C:\\x\\y", 1, "C:[x]y"},
        {FIL_STYLE_VMS, "x.c", 1, "x.c"},
    };
    for (const StdCase &c : cases) {
        // The style is set before each call because filNameStd reads the current style. A null out
        // makes it return a new text, which take frees.
        filNameStyleSet(c.style);
        EXPECT_EQ(take(filNameStd(c.path, c.fileFlag, nullptr)), c.result)
            << "style " << c.style << " path " << c.path << " file " << c.fileFlag;
    }
}

TEST_F(FilName, OutTextConvention)
{
    filNameStyleSet(FIL_STYLE_DOS);
    // A caller buffer of the size the header names receives the result, also returned.
    const char *path = "[-.-.-.-]x";
    // The path has 10 characters, so the buffer holds 2*10+8 = 28 bytes, enough for the
    // 13-character "..\\..\\..\\..\\x". It is filled with '#' rather than zeros, so EXPECT_STREQ
    // passes only if filNameStd wrote its own terminator.
    std::vector<char> buffer(2 * strLen(path) + 8, '#');
    char *into = buffer.data();
    EXPECT_EQ(filNameStd(path, 1, &into), buffer.data());
    EXPECT_STREQ(buffer.data(), "..\\..\\..\\..\\x");
    // A null *out receives a new text.
    char *made = nullptr;
    // When *out is null, a new text is made, stored in made and also returned. That is why result
    // and made must be the same pointer.
    char *result = filNameStd("a\\b", 0, &made);
    EXPECT_EQ(result, made);
    EXPECT_EQ(take(made), "a\\b\\");
}

TEST_F(FilName, SplitGivesDirectoryAndFile)
{
    struct Case {
        int style;
        const char *path, *directory, *file;
    };
    // The directory part keeps its trailing separator. A path that ends in a separator gives an
    // empty file part. In DOS style a '/' in the directory is written as '\\', so "out/pre" gives
    // "out\\".
    const Case cases[] = {
        {FIL_STYLE_UNIX, "/a/b/x.c", "/a/b/", "x.c"},
        {FIL_STYLE_UNIX, "x.c", "", "x.c"},
        {FIL_STYLE_UNIX, "/x", "/", "x"},
        {FIL_STYLE_UNIX, "a/b/", "a/b/", ""},
        {FIL_STYLE_DOS, "C:\\src\\a.c", "C:\\src\\", "a.c"},
        {FIL_STYLE_DOS, "out/pre", "out\\", "pre"},
        {FIL_STYLE_VMS, "dev:[a]b.c", "dev:[a]", "b.c"},
    };
    for (const Case &c : cases) {
        filNameStyleSet(c.style);
        char *directory = nullptr, *file = nullptr;
        EXPECT_EQ(filNameSplit(c.path, &directory, &file), 0);
        EXPECT_EQ(take(directory), c.directory) << c.path;
        EXPECT_EQ(take(file), c.file) << c.path;
    }
    char *file = nullptr;
    // A null directory pointer is accepted, and only the file part is returned.
    filNameSplit("/a/b", nullptr, &file);
    EXPECT_EQ(take(file), "b");
}

TEST_F(FilName, NameReplacesDirectoryAndExtension)
{
    struct Case {
        int style;
        const char *directory, *path, *extension, *result;
    };
    // A null directory keeps the path's own directory, while "" drops it. A null extension keeps
    // the old one, while "" removes it. Only the last extension is replaced: "x.y.z" with "w"
    // gives "x.y.w". A directory without a separator gets one, so "out" with "a.c" gives "out\\a".
    const Case cases[] = {
        {FIL_STYLE_DOS, nullptr, "proj.db", "vdb", "proj.vdb"},
        {FIL_STYLE_DOS, "out", "C:\\src\\a.c", "", "out\\a"},
        {FIL_STYLE_DOS, nullptr, "proj", "vdb", "proj.vdb"},
        {FIL_STYLE_DOS, "C:", "a.c", nullptr, "C:a.c"},
        {FIL_STYLE_DOS, "out\\", "x.y.z", "w", "out\\x.y.w"},
        {FIL_STYLE_DOS, "", "C:\\src\\a.c", nullptr, "a.c"},
        // The extension is looked for in the file name only.
        {FIL_STYLE_DOS, nullptr, "a.b\\c", "vdb", "a.b\\c.vdb"},

        {FIL_STYLE_UNIX, nullptr, "proj.db", "vdb", "proj.vdb"},
        {FIL_STYLE_UNIX, "out", "/src/a.c", "", "out/a"},
        {FIL_STYLE_UNIX, "out/", "a.c", "o", "out/a.o"},
        {FIL_STYLE_UNIX, nullptr, "../out/p", "vdb", "../out/p.vdb"},
        {FIL_STYLE_UNIX, "", "/a/b/x.c", nullptr, "x.c"},
        {FIL_STYLE_UNIX, nullptr, "dir.d/file", "", "dir.d/file"},
        {FIL_STYLE_UNIX, nullptr, "/a/b.c", nullptr, "/a/b.c"},

        {FIL_STYLE_VMS, "[out]", "dev:[src]a.c", "obj", "[out]a.obj"},
        {FIL_STYLE_VMS, "out", "a.c", "", "[.out]a"},
    };
    for (const Case &c : cases) {
        filNameStyleSet(c.style);
        EXPECT_EQ(take(filName(c.directory, c.path, c.extension, nullptr)), c.result)
            << "style " << c.style << " path " << c.path;
    }
}

TEST_F(FilName, LeafBaseDirAndIsAbs)
{
    struct Case {
        int style;
        const char *path, *leaf, *base;
        bool absolute;
    };
    // In DOS style the leaf splits only at a backslash or a drive colon, so "src/a.c" is all leaf,
    // yet a leading '/' still counts as absolute. The base drops its trailing separator except at
    // a root: "/x.c" gives "/", while "/a/b/x.c" gives "/a/b". In VMS style "[a]" is absolute,
    // while "[.a]" and "[-]" are relative.
    const Case cases[] = {
        {FIL_STYLE_DOS, "C:\\src\\a.c", "a.c", "C:\\src", true},
        {FIL_STYLE_DOS, "src/a.c", "src/a.c", "", false},
        {FIL_STYLE_DOS, "C:a.c", "a.c", "C:", true},
        {FIL_STYLE_DOS, "a.c", "a.c", "", false},
        {FIL_STYLE_DOS, "C:\\a.c", "a.c", "C:\\", true},
        {FIL_STYLE_DOS, "\\a.c", "a.c", "\\", true},
        {FIL_STYLE_DOS, "/a.c", "/a.c", "", true},
        {FIL_STYLE_UNIX, "/a/b/x.c", "x.c", "/a/b", true},
        {FIL_STYLE_UNIX, "src/a.c", "a.c", "src", false},
        {FIL_STYLE_UNIX, "/x.c", "x.c", "/", true},
        {FIL_STYLE_UNIX, "x.c", "x.c", "", false},
        {FIL_STYLE_UNIX, "C:a.c", "C:a.c", "", false},
        {FIL_STYLE_UNIX, "\\a\\b", "\\a\\b", "", false},
        {FIL_STYLE_UNIX, "/a/", "", "/a", true},
        {FIL_STYLE_VMS, "dev:[a.b]c.c", "c.c", "dev:[a.b]", true},
        {FIL_STYLE_VMS, "[a]b", "b", "[a]", true},
        {FIL_STYLE_VMS, "[.a]b", "b", "[.a]", false},
        {FIL_STYLE_VMS, "[-]b", "b", "[-]", false},
    };
    for (const Case &c : cases) {
        filNameStyleSet(c.style);
        // The leaf is compared directly and not passed to take, so this test does not free it.
        EXPECT_STREQ(filNameLeaf(c.path), c.leaf) << c.path;
        EXPECT_EQ(take(filNameBase(c.path, nullptr)), c.base) << c.path;
        EXPECT_EQ(filNameIsAbs(c.path), c.absolute) << c.path;
    }
    // A null path gives an empty leaf and counts as not absolute.
    EXPECT_STREQ(filNameLeaf(nullptr), "");
    EXPECT_FALSE(filNameIsAbs(nullptr));

    // The folder part of a '/' path is the same in every naming style.
    struct Folder {
        const char *path, *folder;
    };
    // Both styles must give the same answer. A trailing '/' is dropped ("a/b/" gives "a/b"), a
    // lone root stays "/", and a name with no '/' gives "".
    const Folder folders[] = {{"/a.c", "/"}, {"a.c", ""}, {"/usr/a.c", "/usr"}, {"a/b/", "a/b"}, {"", ""}};
    for (int style : {FIL_STYLE_UNIX, FIL_STYLE_DOS}) {
        filNameStyleSet(style);
        for (const Folder &f : folders)
            EXPECT_EQ(filFolderPart(f.path), f.folder) << f.path;
    }

    struct Join {
        int style;
        const char *directory, *name, *result;
    };
    // A separator is added only when the directory lacks one. A null or empty directory gives the
    // name alone. An empty name still gets the separator ("a" gives "a/"). In VMS style a '/'
    // directory is first rewritten, so "/a" joined with "x" gives "[a]x".
    const Join joins[] = {
        {FIL_STYLE_DOS, "C:\\a", "x", "C:\\a\\x"},
        {FIL_STYLE_DOS, "C:\\a\\", "x", "C:\\a\\x"},
        {FIL_STYLE_DOS, "", "x", "x"},
        {FIL_STYLE_DOS, nullptr, "x", "x"},
        {FIL_STYLE_UNIX, "/a", "x", "/a/x"},
        {FIL_STYLE_UNIX, "/a/", "x", "/a/x"},
        {FIL_STYLE_UNIX, "/", "x", "/x"},
        {FIL_STYLE_UNIX, "a", "", "a/"},
        {FIL_STYLE_VMS, "[a]", "x", "[a]x"},
        {FIL_STYLE_VMS, "/a", "x", "[a]x"},
    };
    for (const Join &j : joins) {
        filNameStyleSet(j.style);
        EXPECT_EQ(take(filNameDir(j.directory, j.name, nullptr)), j.result) << j.name;
    }
}

TEST_F(FilName, StyleDefaultsToUnixAndRefusesUnknown)
{
    EXPECT_EQ(filNameStyle(), FIL_STYLE_UNIX);
    // 7 is no known style, so the call is ignored and the style stays Unix.
    filNameStyleSet(7);
    EXPECT_EQ(filNameStyle(), FIL_STYLE_UNIX);
    filNameStyleSet(FIL_STYLE_VMS);
    EXPECT_EQ(filNameStyle(), FIL_STYLE_VMS);
}

}  // namespace
