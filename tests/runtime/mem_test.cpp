// Tagged memory and exit hooks: the operations' contracts, the size-class allocator's
// classes and counters, and the fatal paths (in child processes).
#include "runtime/debug.h"
#include "runtime/exit.h"
#include "runtime/mem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Death tests start a fresh process, so the mem settings recorded in the child are the
// ones its first allocation reads.
class MemDeath : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// In a child: records debug settings as a command line would, sends standard output to
// standard error (where death tests look) and makes the console answer end-of-input.
void childSetup(std::initializer_list<const char *> settings)
{
    std::vector<char *> argv{const_cast<char *>("prog")};
    for (const char *s : settings) {
        argv.push_back(const_cast<char *>("-DEBUG"));
        argv.push_back(const_cast<char *>(s));
    }
    argv.push_back(nullptr);
    int argc = (int)argv.size() - 1;
    debugArgs(&argc, argv.data());
    std::freopen("/dev/null", "r", stdin);
    std::fflush(stdout);
    dup2(2, 1);
}

// Leaves a child at once: no leak report for blocks the test kept on purpose.
[[noreturn]] void childExit()
{
    std::fflush(nullptr);
    _exit(0);
}

struct Counters {
    long long A, F, R, MA, CA, RA, RF;
};

Counters readCounters()
{
    ::testing::internal::CaptureStdout();
    sysmemStats();
    std::string line = ::testing::internal::GetCapturedStdout();
    Counters c{};
    EXPECT_EQ(std::sscanf(line.c_str(), "MEM: A=%lld F=%lld R=%lld  MA=%lld CA=%lld  RA=%lld RF=%lld\n",
                          &c.A, &c.F, &c.R, &c.MA, &c.CA, &c.RA, &c.RF),
              7)
        << line;
    return c;
}

TEST(Mem, NullAndZeroCases)
{
    EXPECT_EQ(memAlloc(0, "t"), nullptr);
    EXPECT_EQ(memCalloc(0, "t"), nullptr);
    EXPECT_EQ(memDup("abc", 0, "t"), nullptr);
    EXPECT_EQ(memStr(nullptr, "t"), nullptr);
    EXPECT_EQ(memStrN(nullptr, 3, "t"), nullptr);
    memFree(nullptr, "t");
    memFreeAny(nullptr, nullptr);

    char *p = static_cast<char *>(memRealloc(nullptr, 10, "t"));
    ASSERT_NE(p, nullptr);
    std::memset(p, 'x', 10);
    EXPECT_EQ(memRealloc(p, 0, "t"), nullptr);
}

TEST(Mem, TextForms)
{
    struct Case {
        char *made;
        const char *text;
    };
    const Case cases[] = {
        {memStr("hello", "t"), "hello"},
        {memStr("", "t"), ""},
        {memStrN("hello", 3, "t"), "hel"},
        {memStrN("hi", 5, "t"), "hi"},
        {memStrN("hi", 0, "t"), ""},
        {memLong(-12345, "t"), "-12345"},
        {memLong(0, "t"), "0"},
        {memULong(0, "t"), "0"},
        {memULong(4294967296ul, "t"), "4294967296"},
        {memFloat(3.14159, 2, "t"), "3.14"},
        {memFloat(-0.5, 0, "t"), "-0"},
        {memFloat(2.0, 3, nullptr), "2.000"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.made, nullptr) << c.text;
        EXPECT_STREQ(c.made, c.text);
        memFree(c.made, "t");
    }
}

TEST(Mem, BlockOperations)
{
    char *zero = static_cast<char *>(memCalloc(64, "t"));
    for (int i = 0; i < 64; i++)
        ASSERT_EQ(zero[i], 0);
    char *dup = static_cast<char *>(memDup("abcdef", 6, "t"));
    EXPECT_EQ(memCmp(dup, "abcdef", 6), 0);
    EXPECT_LT(memCmp(dup, "abcdeg", 6), 0);
    EXPECT_EQ(memCmp(dup, "zzz", 0), 0);

    char text[] = "0123456789";
    memMove(text + 2, text, 6);  // overlapping, forward
    EXPECT_STREQ(text, "0101234589");
    memMove(text, text + 4, 6);  // overlapping, backward
    EXPECT_STREQ(text, "2345894589");
    memSet(zero, 'q', 3);
    EXPECT_EQ(std::string(zero, 4), std::string("qqq\0", 4));
    memZero(zero, 64);
    EXPECT_EQ(zero[0], 0);
    memMove(nullptr, nullptr, 0);

    char *grown = static_cast<char *>(memRealloc(dup, 10000, "t"));
    EXPECT_EQ(memCmp(grown, "abcdef", 6), 0);
    memFree(grown, "t");
    memFreeAny(zero, "t");
}

TEST(Mem, ArenaPiecesResetAndRelease)
{
    MemArena arena{};
    char *first = static_cast<char *>(memArenaAlloc(&arena, 3));
    // Pieces are aligned for pointers and 64-bit numbers, whatever came before.
    for (size_t size : {1, 7, 9, 24}) {
        void *piece = memArenaAlloc(&arena, size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % 8, 0u) << size;
        std::memset(piece, 0x5a, size);
    }
    char *zero = static_cast<char *>(memArenaCalloc(&arena, 100));
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(zero[i], 0);
    EXPECT_STREQ(memArenaStr(&arena, "name"), "name");
    EXPECT_EQ(memArenaStr(&arena, nullptr), nullptr);
    EXPECT_EQ(std::string(memArenaStrN(&arena, "a\0b", 3), 3), std::string("a\0b", 3));
    // Requests beyond the first chunk, one larger than any chunk so far: all stay usable.
    char *big = static_cast<char *>(memArenaAlloc(&arena, 3 * MEM_ARENA_CHUNK));
    std::memset(big, 1, 3 * MEM_ARENA_CHUNK);
    for (int i = 0; i < 100; i++)
        std::memset(memArenaAlloc(&arena, 4000), 2, 4000);
    EXPECT_EQ(big[3 * MEM_ARENA_CHUNK - 1], 1);
    EXPECT_STREQ(memArenaStr(&arena, "kept"), "kept");

    // A reset keeps the chunks and hands them out again in their first order, from their
    // beginning: the next unit starts where the last one did.
    memArenaReset(&arena);
    EXPECT_EQ(arena.chunks, nullptr);
    ASSERT_NE(arena.spare, nullptr);
    EXPECT_EQ(static_cast<char *>(memArenaAlloc(&arena, 3)), first);
    // A request larger than the next kept chunk gets one of its own; the kept ones wait.
    MemArenaChunk *waiting = arena.spare;
    std::memset(memArenaAlloc(&arena, 4 * MEM_ARENA_CHUNK), 3, 4 * MEM_ARENA_CHUNK);
    EXPECT_EQ(arena.spare, waiting);
    for (int i = 0; i < 200; i++)
        std::memset(memArenaAlloc(&arena, 4000), 4, 4000);
    // A second reset releases the kept chunks this unit did not take.
    memArenaReset(&arena);
    EXPECT_EQ(static_cast<char *>(memArenaAlloc(&arena, 3)), first);
    memArenaRelease(&arena);
    EXPECT_EQ(arena.spare, nullptr);
    EXPECT_EQ(arena.chunks, nullptr);
    EXPECT_EQ(arena.left, 0u);
    memArenaReset(&arena);  // an empty arena stays empty
    EXPECT_STREQ(memArenaStr(&arena, "again"), "again");
    memArenaRelease(&arena);
}

TEST(Sysmem, SizeClasses)
{
    // Request size -> block bytes: header (8) and data rounded up to 16; above class 256
    // the block comes from the C library, counted the same way.
    struct Case {
        size_t size;
        long long block;
    };
    const Case cases[] = {
        {1, 16},
        {8, 16},
        {9, 32},
        {24, 32},
        {25, 48},
        {4072, 4080},
        {4073, 4096},
        {4088, 4096},
        {4089, 4112},
        {100000, 100016},
    };
    for (const Case &c : cases) {
        Counters before = readCounters();
        void *p = sysmemAlloc(c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << c.size;
        std::memset(p, 0x5a, c.size);
        Counters after = readCounters();
        EXPECT_EQ(after.RA - before.RA, c.block) << c.size;
        EXPECT_EQ(after.CA - before.CA, (long long)c.size) << c.size;
        EXPECT_EQ(after.A - before.A, 1);
        sysmemFree(p, 0);
        Counters freed = readCounters();
        EXPECT_EQ(freed.RA, before.RA) << c.size;
        EXPECT_EQ(freed.F - before.F, 1);
        // Small blocks wait on their class's free list; large ones go back at once.
        EXPECT_EQ(freed.RF - after.RF, c.size <= 4088 ? c.block : 0) << c.size;
    }
}

TEST(Sysmem, FreeListsAreLastInFirstOut)
{
    void *a = sysmemAlloc(40);
    void *b = sysmemAlloc(40);
    sysmemFree(a, 0);
    sysmemFree(b, 0);
    void *c = sysmemAlloc(33);  // same class as 40 (48-byte blocks)
    void *d = sysmemAlloc(40);
    EXPECT_EQ(c, b);
    EXPECT_EQ(d, a);
    sysmemFree(c, 0);
    sysmemFree(d, 0);
}

TEST(Sysmem, ReallocWithinAClassKeepsTheBlock)
{
    char *p = static_cast<char *>(sysmemAlloc(20));  // class 2: 9 to 24 bytes
    std::memcpy(p, "abcdefghijklmnopqrs", 20);
    Counters before = readCounters();
    EXPECT_EQ(sysmemRealloc(p, 24), p);
    EXPECT_EQ(sysmemRealloc(p, 9), p);
    Counters after = readCounters();
    EXPECT_EQ(after.R - before.R, 2);
    EXPECT_EQ(after.A, before.A);
    EXPECT_EQ(after.CA - before.CA, 9 - 20);

    char *q = static_cast<char *>(sysmemRealloc(p, 25));  // next class: moves
    EXPECT_NE(q, p);
    EXPECT_EQ(std::memcmp(q, "abcdefghi", 9), 0);
    Counters moved = readCounters();
    EXPECT_EQ(moved.A, after.A);
    EXPECT_EQ(moved.F, after.F);
    EXPECT_EQ(moved.R - after.R, 1);
    EXPECT_EQ(moved.RA - after.RA, 48 - 32);
    sysmemFree(q, 0);
}

TEST(Sysmem, ForeignBlocks)
{
    // A block of the C library passed as possibly foreign goes to the C library's free.
    void *foreign = std::malloc(32);
    sysmemFree(foreign, 1);
}

TEST_F(MemDeath, DuplicateFreeIsFatal)
{
    EXPECT_DEATH(
        {
            childSetup({});
            void *p = sysmemAlloc(10);
            sysmemFree(p, 0);
            sysmemFree(p, 0);
        },
        "Fatal Error: detected duplicate free of x[0-9A-F]+");
    // A resize of a freed block, of a size class (its freed header stays in the arena) and
    // of a large block (handed back to the system). Nothing is allocated in between: the
    // system allocator may hand the same address out again, and a sanitizer may not.
    EXPECT_DEATH(
        {
            childSetup({"mem:stats"});
            void *p = memAlloc(64, "t");
            memFree(p, "t");
            memRealloc(p, 10, "t");
        },
        "Fatal Error: detected realloc of freed item x");
    EXPECT_DEATH(
        {
            childSetup({"mem:stats"});
            void *p = memAlloc(5000, "t");
            memFree(p, "t");
            memRealloc(p, 10, "t");
        },
        "Fatal Error: detected realloc of unallocated or corrupted item x");
    EXPECT_DEATH(
        {
            childSetup({"mem:stats"});
            char *p = static_cast<char *>(memAlloc(64, "t"));
            memFree(p + 16, "t");
        },
        "Fatal Error: detected unallocated or corrupted free of x");
    EXPECT_DEATH(
        {
            childSetup({"mem:stats"});
            void *p = std::malloc(16);
            memFree(p, "t");
        },
        "Fatal Error: detected unallocated or corrupted free of x");
}

TEST_F(MemDeath, FreecheckCatchesDuplicateFreeAfterReuse)
{
    EXPECT_DEATH(
        {
            childSetup({"mem:stats", "mem:freecheck"});
            void *p = memAlloc(100, "t");
            memFree(p, "t");
            // The freed block's memory serves the class below; its header stays.
            for (int i = 0; i < 4; i++)
                memAlloc(90, "t");
            memFree(p, "t");
        },
        "Fatal Error: detected duplicate free of x");
    EXPECT_DEATH(
        {
            childSetup({"mem:stats", "mem:freecheck"});
            void *p = memAlloc(8, "t");
            memFree(p, "t");
            for (int i = 0; i < 4; i++)
                memAlloc(8, "t");
            memFree(p, "t");
        },
        "Fatal Error: detected duplicate free of x");
}

TEST_F(MemDeath, StatsLine)
{
    EXPECT_EXIT(
        {
            childSetup({"mem:stats"});
            void *a = memAlloc(5, "t");    // 16-byte block
            void *b = memAlloc(100, "t");  // 112-byte block
            b = memRealloc(b, 104, "t");   // same class
            memFree(a, "t");
            memStats();
            childExit();
        },
        ::testing::ExitedWithCode(0), "^MEM: A=2 F=1 R=1  MA=109 CA=104  RA=112 RF=16\n$");
    // Without mem:stats memStats prints nothing.
    EXPECT_EXIT(
        {
            childSetup({});
            memFree(memAlloc(5, "t"), "t");
            memStats();
            childExit();
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(MemDeath, OutOfMemoryEndsTheProcess)
{
    EXPECT_DEATH(
        {
            childSetup({"mem:stats"});
            memAlloc((size_t)1 << 33, "bigRequest");
        },
        "Fatal Error: Out of memory\n  on memory request of 8589934592 from bigRequest\nMEM: A=");
}

TEST_F(MemDeath, TraceLines)
{
    EXPECT_EXIT(
        {
            childSetup({"mem:trace"});
            char *p = static_cast<char *>(memAlloc(12, "probe"));
            char *s = memStr("hi", nullptr);
            char *l = memLong(-7, "num");
            p = static_cast<char *>(memRealloc(p, 40, "grow"));
            memFree(p, "probe");
            memFree(s, "probe");
            memFree(l, "probe");
            childExit();
        },
        ::testing::ExitedWithCode(0),
        "^Output File for MEM\\? ALLOC:   x[0-9A-F]+ \\(12\\) -- probe\n"
        "ALLOC_STR: x[0-9A-F]+ \\(3\\) \\[hi\\] -- \\?\\?\n"
        "ALLOC_LONG: x[0-9A-F]+ \\[-7\\] -- num\n"
        "REALLOC: x[0-9A-F]+ --> x[0-9A-F]+ \\(40\\) -- grow\n"
        "FREE:    x[0-9A-F]+ -- probe\n");
}

TEST_F(MemDeath, VerifierCatchesOverruns)
{
    EXPECT_DEATH(
        {
            childSetup({"mem:verify", "mem:sysalloc=off"});
            char *p = static_cast<char *>(memAlloc(10, "t"));
            p[10] = 'x';
            memAlloc(4, "t");
        },
        "MEM_VERIFY: corrupt tail for user allocation at x");
    EXPECT_DEATH(
        {
            childSetup({"mem:verify", "mem:allocsys=off"});
            char *p = static_cast<char *>(memAlloc(10, "t"));
            p[-1] = 'x';
            memFree(memStr("ok", "t"), "t");
        },
        "MEM_VERIFY: corrupt head for user allocation at x");
    EXPECT_DEATH(
        {
            childSetup({"mem:verify", "mem:sysalloc=off"});
            char *p = static_cast<char *>(memAlloc(10, "t"));
            memFree(p, "t");
            memFree(p, "t");
        },
        "MEM_VERIFY: unexpected \\(duplicate\\?\\) free of x");
    // Blocks that are used within their bounds pass every check.
    EXPECT_EXIT(
        {
            childSetup({"mem:verify", "mem:sysalloc=off"});
            char *p = static_cast<char *>(memAlloc(10, "t"));
            std::memset(p, 1, 10);
            p = static_cast<char *>(memRealloc(p, 5000, "t"));
            std::memset(p, 2, 5000);
            memFree(p, "t");
            std::fputs("clean", stderr);
            childExit();
        },
        ::testing::ExitedWithCode(0), "clean");
}

void printFirst()
{
    std::fputs("first\n", stderr);
}
void printSecond()
{
    std::fputs("second\n", stderr);
}
void printHook()
{
    std::fputs("hooked\n", stderr);
}

TEST_F(MemDeath, ExitHooks)
{
    EXPECT_EXIT(exitSuccess(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(exitFailure(), ::testing::ExitedWithCode(1), "");
    // Only the last at-exit function runs, once.
    EXPECT_EXIT(
        {
            exitSetAtExit(printFirst);
            exitSetAtExit(printSecond);
            exitSuccess();
        },
        ::testing::ExitedWithCode(0), "^second\n$");
    EXPECT_EXIT(
        {
            exitSetAtExit(printFirst);
            exitSetAtExit(nullptr);
            exitFailure();
        },
        ::testing::ExitedWithCode(1), "^$");
    EXPECT_DEATH(
        {
            exitSetAbortHook(printHook);
            exitAbort();
        },
        "hooked");
    // An interrupt runs the handler's function and then ends the process by the signal.
    EXPECT_EXIT(
        {
            // At its default first, as when this test was not started ignoring it (a
            // shell's background job does): the handler is set only on a signal not ignored.
            std::signal(SIGINT, SIG_DFL);
            exitSetInterrupt(printSecond);
            std::raise(SIGINT);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "second");
}

}  // namespace
