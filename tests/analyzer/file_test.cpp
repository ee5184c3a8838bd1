// Tests of source file loading: normalisation, the C++ check, and what is not loaded.
#include "analyzer/file.h"
#include "runtime/mem.h"
#include "tests/common/testcommon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string tempDir()
{
    static const vlktest::TempDir dir("vlk_file_");
    return dir.dir.string();
}

std::string writeFile(const std::string &leaf, const std::string &bytes)
{
    std::string path = tempDir() + "/" + leaf;
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

TEST(FileRead, NormalisesLineEndsTrigraphsAndNul)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", ""},
        {"a\r\nb", "a\nb\n"},
        {"a\rb", "a\nb\n"},
        {"#define A 1\r// c\rint x;\r", "#define A 1\n// c\nint x;\n"},
        {"a\r\r\nb\n", "a\n\nb\n"},
        {"x\r", "x\n"},
        {"?\?=define X ?\?/\n1\n", "#define X \\\n1\n"},
        {"?\?\?-\n", "?~\n"},
        {"?\?x\n", "?\?x\n"},
        {"?\?\?=\n", "?#\n"},
        {"?\?(?\?)?\?<?\?>?\?!?\?'?\?-\n", "[]{}|^~\n"},
        {"int a;\r\nx ?\?= y ?\? z ?\?)\r\nw?\r\n", "int a;\nx # y ?\? z ]\nw?\n"},
        {"a??", "a??\n"},
        {std::string("ab\0cd\n", 6), "ab cd\n"},
        {std::string("\0\0int x;\r\0", 10), "  int x;\n \n"},
    };
    int i = 0;
    for (const Case &c : cases) {
        std::string path = writeFile("n" + std::to_string(i++) + ".c", c.in);
        size_t length = 99;
        char *text = fileRead(path.c_str(), &length);
        ASSERT_NE(text, nullptr) << path;
        EXPECT_EQ(std::string(text), c.out) << "case " << i;
        EXPECT_EQ(length, c.out.size());
        memFree(text, "test");
    }
}

TEST(FileRead, LoadsOnlyRegularFiles)
{
    std::string fifo = tempDir() + "/pipe.c";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would block an open for reading: it must be refused at once.
    EXPECT_EQ(fileRead(fifo.c_str()), nullptr);
    EXPECT_EQ(fileRead(tempDir().c_str()), nullptr);
    EXPECT_EQ(fileRead((tempDir() + "/missing.c").c_str()), nullptr);
    EXPECT_EQ(fileRead("/dev/zero"), nullptr);
    EXPECT_EQ(fileRead(nullptr), nullptr);
    unlink(fifo.c_str());
}

TEST(FileRead, CheckCppLooksEverywhere)
{
    struct Case {
        const char *text;
        int looksCpp;
    };
    const Case cases[] = {
        {"/* a class here */ int x;\n", 1},
        {"int a::b;\n", 1},
        {"static inline int f(void);\n", 1},
        {"int classic;\n", 0},
        {"int x;\n", 0},
    };
    for (const Case &c : cases) {
        std::string path = writeFile("cpp.c", c.text);
        int looks = -1;
        char *text = fileReadCheckCpp(path.c_str(), &looks);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(looks, c.looksCpp) << c.text;
        memFree(text, "test");
    }
    int looks = -1;
    EXPECT_EQ(fileReadCheckCpp((tempDir() + "/none.c").c_str(), &looks), nullptr);
    EXPECT_EQ(looks, 0);
}

// Each file loaded is recorded as the file it was read from: a header reached through a
// link is the file the link leads to (the link itself was not read), and a file whose name
// leads to another by the time its load is recorded is still the one read.
TEST(FileRead, RecordsTheFileReadNotWhatItsNameLeadsToLater)
{
    auto status = [](const std::string &path, bool follow) {
        struct stat st {};
        EXPECT_EQ(0, follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) << path;
        return st;
    };
    auto load = [](const std::string &path) {
        char *text = fileRead(path.c_str());
        ASSERT_NE(text, nullptr) << path;
        memFree(text, "test");
    };
    fileReadForget();
    std::string target = writeFile("target.h", "int target;\n");
    std::string viaLink = tempDir() + "/link.h";
    ASSERT_EQ(0, symlink("target.h", viaLink.c_str()));
    load(viaLink);
    const char *known = fileReadOf(status(target, true));
    EXPECT_STREQ(known, viaLink.c_str());
    EXPECT_EQ(fileReadOf(status(viaLink, false)), nullptr);

#ifdef VLK_TEST_HOOKS
    // Between the read and its record another file is renamed over the name; a second
    // name keeps the file read in being, so that it can be asked about afterwards.
    std::string read = writeFile("read.h", "int read;\n"), kept = tempDir() + "/kept.h";
    std::string other = writeFile("other.h", "int other;\n");
    ASSERT_EQ(0, link(read.c_str(), kept.c_str()));
    static std::string from, to;
    from = other;
    to = read;
    fileTestRead = [](const char *) { rename(from.c_str(), to.c_str()); };
    load(read);
    fileTestRead = nullptr;
    EXPECT_STREQ(fileReadOf(status(kept, true)), read.c_str());
    EXPECT_EQ(fileReadOf(status(read, true)), nullptr);  // the file standing there now
#endif
    fileReadForget();
    EXPECT_EQ(fileReadOf(status(target, true)), nullptr);
}

}  // namespace
