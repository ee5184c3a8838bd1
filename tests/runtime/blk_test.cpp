// Tests of the block pool: piece sizes, block sizes and misuse.
#include <cstdint>
#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

#include "runtime/blk.h"

namespace {

TEST(Blk, PiecesAreCarvedDownwardAndRounded)
{
    blkCreate();
    char *first = static_cast<char *>(blkAlloc(5));
    char *second = static_cast<char *>(blkAlloc(3));
    // 5 bytes take 8: the next piece sits 8 bytes below.
    EXPECT_EQ(first - second, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % BLK_ALIGN, 0u);
    char *copy = blkStr("hello");
    EXPECT_STREQ(copy, "hello");
    EXPECT_EQ(second - copy, 8);
    EXPECT_EQ(blkStr(nullptr), nullptr);
    blkDestroy();
}

TEST(Blk, LargeRequestsGetLargerBlocks)
{
    blkCreate();
    const size_t firstFree = BLK_BLOCK_SIZE - BLK_HEADER_SIZE;
    // 70000 bytes need a block of 131072: its free area then holds 131072 - header - 70000.
    char *big = static_cast<char *>(blkAlloc(70000));
    std::memset(big, 1, 70000);
    const size_t bigLeft = 2 * BLK_BLOCK_SIZE - BLK_HEADER_SIZE - 70000;
    // Fill the first block exactly; the chain order sends this to the first block.
    char *fill = static_cast<char *>(blkAlloc(firstFree));
    std::memset(fill, 2, firstFree);
    // What is left of the large block comes next, ending right below the large piece.
    char *rest = static_cast<char *>(blkAlloc(bigLeft));
    EXPECT_EQ(rest + bigLeft, big);
    std::memset(rest, 3, bigLeft);
    // Every block is full now: a new one serves this.
    char *more = static_cast<char *>(blkAlloc(8));
    std::memset(more, 4, 8);
    EXPECT_EQ(big[0], 1);
    blkDestroy();
}

TEST(BlkDeath, MisuseEndsTheProcess)
{
    // The messages go to standard output; the child sends it to standard error to be seen.
    EXPECT_DEATH({
        dup2(2, 1);
        blkCreate();
        blkCreate();
    },
                 "Internal Error: Duplicate Block creation");
    EXPECT_DEATH({
        dup2(2, 1);
        blkAlloc(4);
    },
                 "Internal Error: No current allocated Block");
    EXPECT_DEATH({
        dup2(2, 1);
        blkDestroy();
    },
                 "Internal Error: No current allocated Block");
}

}  // namespace
