// blk.cpp - the block pool: small pieces carved from large blocks, released all at once.
#include "runtime/blk.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/exit.h"

// Sits at the start of every block; the free area follows it.
struct blk_Header {
    size_t freeBytes;
    blk_Header *next;
};
static_assert(sizeof(blk_Header) == BLK_HEADER_SIZE, "block header size");

static blk_Header *blk_first = nullptr;

static void blk_misuse(const char *message)
{
    std::fputs(message, stdout);
    std::fflush(stdout);
    exitAbort();
}

// A new block of size bytes; blocks come straight from the C library, not from the
// tagged allocator, because the pool is released as a whole.
static blk_Header *blk_block(size_t size)
{
    blk_Header *block = static_cast<blk_Header *>(std::malloc(size));
    if (!block) {
        std::fputs("Fatal Error: out of memory\n", stdout);
        std::fflush(stdout);
        exitFailure();
    }
    block->freeBytes = size - BLK_HEADER_SIZE;
    block->next = nullptr;
    return block;
}

void blkCreate(void)
{
    if (blk_first)
        blk_misuse("Internal Error: Duplicate Block creation\n");
    blk_first = blk_block(BLK_BLOCK_SIZE);
}

void *blkAlloc(size_t size)
{
    if (!blk_first)
        blk_misuse("Internal Error: No current allocated Block\n");
    if (size > SIZE_MAX - 2 * BLK_BLOCK_SIZE) {
        std::fputs("Fatal Error: out of memory\n", stdout);
        std::fflush(stdout);
        exitFailure();
    }
    size_t rounded = size == 0 ? size_t{BLK_ALIGN} : (size + BLK_ALIGN - 1) / BLK_ALIGN * BLK_ALIGN;
    blk_Header *block = blk_first;
    blk_Header *last = nullptr;
    for (; block && block->freeBytes < rounded; block = block->next)
        last = block;
    if (!block) {
        size_t blocks = (rounded + BLK_HEADER_SIZE + BLK_BLOCK_SIZE - 1) / BLK_BLOCK_SIZE;
        block = blk_block(blocks * BLK_BLOCK_SIZE);
        last->next = block;
    }
    block->freeBytes -= rounded;
    return reinterpret_cast<char *>(block + 1) + block->freeBytes;
}

char *blkStr(const char *text)
{
    if (!blk_first)
        blk_misuse("Internal Error: No current allocated Block\n");
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    return static_cast<char *>(std::memcpy(blkAlloc(n), text, n));
}

void blkDestroy(void)
{
    if (!blk_first)
        blk_misuse("Internal Error: No current allocated Block\n");
    while (blk_first) {
        blk_Header *next = blk_first->next;
        std::free(blk_first);
        blk_first = next;
    }
}
