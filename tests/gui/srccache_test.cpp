// The source line cache: sharing, eviction, files in use, size limit, lines and widths.
#include <gtest/gtest.h>

#include "guicore/srccache.h"
#include "guitest.h"

namespace {

using guitest::TempDir;

// Tests SourceLineCache alone, with no windows. Each test builds its own cache: the first
// constructor argument sets how many files it keeps, the second the tab stop and the third a byte
// limit, and it writes small files into a temporary directory with file(). acquire loads or shares
// a file and counts a use, release drops one use, and eviction takes the earliest loaded file
// whose use count is zero. Files still in use are never dropped, so a cache of users can grow past
// its limit and only shrinks on a later load. Holders keep their own copies, whether the cache
// drops them or re-measures them after a tab stop change.
struct CacheTest : testing::Test {
    TempDir dir;
    std::string file(const std::string &name, const std::string &text)
    {
        std::string p = (dir.path / name).string();
        guitest::writeFile(p, text);
        return p;
    }
};

TEST_F(CacheTest, TwoAcquirersShareOneLoadAndEvictionWaitsForBothReleases)
{
    SourceLineCache cache(2);
    std::string a = file("a.c", "int a;\n"), b = file("b.c", "b\n"), c = file("c.c", "c\n");
    // A second acquire of the same path shares the first load: the pointers are equal, loads stays
    // 1 and a has two uses.
    auto first = cache.acquire(a), second = cache.acquire(a);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(cache.loads(), 1);
    EXPECT_EQ(cache.useCount(a), 2);
    cache.acquire(b);
    cache.release(b);
    cache.release(a);
    // Two files are held and a still has one user, so b, the only unused file, is evicted to make
    // room for c.
    cache.acquire(c);  // full: b is the only unused file
    EXPECT_TRUE(cache.holds(a));
    EXPECT_FALSE(cache.holds(b));
    cache.release(c);
    cache.release(a);
    // Both a and c are now unused; a was loaded first, so it goes.
    cache.acquire(b);  // now a, loaded first, goes
    EXPECT_FALSE(cache.holds(a));
    EXPECT_TRUE(cache.holds(c));
    // The holders' files stay whole after the cache dropped them.
    EXPECT_EQ(first->lineText(1), "int a;");
    // Releasing a file the cache no longer holds has no effect; b keeps its single use.
    cache.release(a);  // not in use any more: changes nothing
    EXPECT_EQ(cache.useCount(b), 1);
}

TEST_F(CacheTest, EvictsTheEarliestLoadedUnusedFile)
{
    SourceLineCache cache(3);
    std::vector<std::string> p;
    for (const char *n : {"1.c", "2.c", "3.c", "4.c"})
        p.push_back(file(n, n));
    cache.acquire(p[0]);
    cache.acquire(p[1]);
    cache.acquire(p[2]);
    // Files 2 and 3 are unused and file 1 is in use. Loading file 4 evicts 2, the earlier loaded
    // of the two unused files.
    cache.release(p[1]);
    cache.release(p[2]);
    cache.acquire(p[3]);
    EXPECT_TRUE(cache.holds(p[0]));   // in use
    EXPECT_FALSE(cache.holds(p[1]));  // earliest unused
    EXPECT_TRUE(cache.holds(p[2]));
    EXPECT_EQ(cache.fileCount(), 3);
}

TEST_F(CacheTest, AFullCacheOfFilesInUseStillLoadsAndShrinksLater)
{
    SourceLineCache cache(2);
    // c has two lines, to show that a load over the limit is still complete.
    std::string a = file("a.c", "a\n"), b = file("b.c", "b\n"), c = file("c.c", "c1\nc2\n"),
                d = file("d.c", "d\n");
    cache.acquire(a);
    cache.acquire(b);
    // Both held files are in use, so c loads anyway and the cache holds 3 files against a limit of
    // 2.
    auto third = cache.acquire(c);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->lineCount(), 2u);
    EXPECT_EQ(cache.fileCount(), 3);
    EXPECT_EQ(cache.useCount(c), 1);
    cache.release(a);
    cache.release(b);
    // With a and b released, loading d brings the cache down to 2 files, keeping c, which is in
    // use, and d.
    cache.acquire(d);
    EXPECT_EQ(cache.fileCount(), 2);
    EXPECT_TRUE(cache.holds(c));
    EXPECT_TRUE(cache.holds(d));
}

TEST_F(CacheTest, RefusesMissingAndTooLargeFilesWithAMessage)
{
    // A byte limit of 10: the 11-byte file is refused with a message and ok.c, of exactly 10
    // bytes, loads.
    SourceLineCache cache(25, 2, 10);
    std::string msg;
    EXPECT_FALSE(cache.acquire((dir.path / "none.c").string(), &msg));
    EXPECT_EQ(msg, "Could not Open File:" + (dir.path / "none.c").string());
    std::string big = file("big.c", "0123456789A");
    EXPECT_FALSE(cache.acquire(big, &msg));
    EXPECT_NE(msg.find("too large"), std::string::npos) << msg;
    EXPECT_EQ(cache.fileCount(), 0);
    EXPECT_TRUE(cache.acquire(file("ok.c", "0123456789")));
    // The default byte limit is 256 MiB.
    EXPECT_EQ(SourceLineCache::defaultMaxBytes, 256u << 20);
}

TEST_F(CacheTest, PhysicalLinesAndWidths)
{
    // widest counts columns of the widest line with tabs expanded, plus one for its line end when
    // it has one.
    struct Case {
        const char *text;
        int tabStop;
        std::vector<std::string> lines;  // without line ends
        size_t widest;
    };
    const std::string longLine(5000, 'x');
    // Traces: "\tx" at tab 8 puts x in column 8, so 9 columns plus the end make 10. "ab\tc" at tab
    // 4 puts c in column 4, so 5 plus 1 make 6. "a\rb" counts the "\r" as a column, so 3 plus 1
    // make 4.
    const Case cases[] = {
        {"a\nabcd", 2, {"a", "abcd"}, 4},  // no final newline: no line end counted
        {"\tx\n", 8, {"\tx"}, 10},
        {"ab\tc\n", 4, {"ab\tc"}, 6},
        {"a\r\nbc\r\n", 2, {"a", "bc"}, 3},  // "\r\n" is one line end
        {"a\rb\n", 2, {"a\rb"}, 4},          // a lone "\r" ends nothing
        {"", 2, {}, 0},
        {"\n\n", 2, {"", ""}, 1},
    };
    int k = 0;
    for (const Case &c : cases) {
        SourceLineCache cache(25, c.tabStop);
        auto f = cache.acquire(file("f" + std::to_string(k++), c.text));
        ASSERT_TRUE(f);
        ASSERT_EQ(f->lineCount(), c.lines.size()) << c.text;
        for (size_t i = 0; i < c.lines.size(); i++)
            EXPECT_EQ(f->lineText(i + 1), c.lines[i]) << c.text;
        EXPECT_EQ(f->widest(), c.widest) << c.text;
    }
    SourceLineCache cache;
    auto f = cache.acquire(file("long.c", longLine + "\nend\n"));
    ASSERT_EQ(f->lineCount(), 2u);
    EXPECT_EQ(f->line(1).size(), 5001u);
    EXPECT_EQ(f->lineText(2), "end");
    EXPECT_EQ(f->line(0), "");
    EXPECT_EQ(f->line(3), "");
}

TEST_F(CacheTest, CommentIndexFollowsTheWholeFile)
{
    SourceLineCache cache;
    auto f = cache.acquire(file("c.c", "a /* b\n"
                                       "c\n"
                                       "d */ e \"/*\"\n"
                                       "// /*\n"
                                       "f /* g */ /*\n"
                                       "h\n"));
    const bool expected[] = {false, false, true, true, false, false, true, false};
    for (size_t l = 0; l < 8; l++)
        EXPECT_EQ(f->startsInComment(l), expected[l]) << l;
}

TEST_F(CacheTest, ANewTabStopMeasuresHeldFilesAgainWithoutReadingThem)
{
    SourceLineCache cache(4, 2);
    std::string a = file("a.c", "\tx\n\t\ty\n");
    auto held = cache.acquire(a);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->widest(), 6u);  // two tabs of 2, "y" and the line end
    // The file on disk changes before the tab stop does, to show the re-measure uses the bytes
    // already held.
    guitest::writeFile(a, "changed on disk\n");
    cache.setTabStop(8);
    EXPECT_EQ(cache.tabStop(), 8);
    auto now = cache.current(a);
    ASSERT_TRUE(now);
    // At tab stop 8 the same line puts y in column 16: 17 columns plus the end make 18, with no
    // new load.
    EXPECT_EQ(now->widest(), 18u);
    EXPECT_EQ(now->bytes(), held->bytes());  // the bytes held, not the file on disk
    EXPECT_EQ(held->widest(), 6u);           // the holder's copy is unchanged
    EXPECT_EQ(cache.useCount(a), 1);
    EXPECT_EQ(cache.loads(), 1);
    EXPECT_EQ(cache.current(dir.path.string() + "/none.c"), nullptr);
    // A tab stop of 0 is raised to 1.
    cache.setTabStop(0);
    EXPECT_EQ(cache.tabStop(), 1);
}

}  // namespace
