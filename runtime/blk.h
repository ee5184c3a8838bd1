// blk.h - the block pool: small pieces carved from large blocks and released all at once.
//
// There is one pool per process. blkCreate starts it with one block of BLK_BLOCK_SIZE
// bytes; blkDestroy releases every block and ends it. A block begins with a header of
// BLK_HEADER_SIZE bytes (free bytes left, next block) and holds BLK_BLOCK_SIZE bytes, or
// the smallest multiple of it whose size minus the header fits the request. Pieces are
// carved from the top of a block's free area downward, aligned for any pointer or
// double, and never released one by one.
//
// Misuse prints its message on standard output and ends the process (exitAbort):
// "Internal Error: Duplicate Block creation\n" for a second blkCreate,
// "Internal Error: No current allocated Block\n" for blkAlloc, blkStr or blkDestroy
// without a pool. A block the C library cannot supply prints
// "Fatal Error: out of memory\n" and ends the process with exitFailure.
#ifndef VLK_RUNTIME_BLK_H
#define VLK_RUNTIME_BLK_H

#include <cstddef>

enum { BLK_BLOCK_SIZE = 65536,
       BLK_HEADER_SIZE = 16,
       BLK_ALIGN = 8 };

void blkCreate(void);
// A piece of size bytes rounded up to a multiple of BLK_ALIGN, from the first block in
// chain order with enough free bytes, else from a new block appended to the chain.
void *blkAlloc(size_t size);
// A copy of the text in the pool; null for a null text.
char *blkStr(const char *text);
void blkDestroy(void);

#endif
