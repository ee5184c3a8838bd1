// mem.h - tagged memory: every heap block of the core is taken and released here.
//
// Each call names its caller in the last argument (by convention the calling function's
// own name); the tag appears in the trace and in the out-of-memory message, a null tag
// prints as "??". Running out of memory is never reported to the caller: the process
// ends (exitAbort). Callers see a null block only for size 0, a null text, or a resize
// to size 0.
//
// By default every block comes from the C library's allocator. The debug options of
// module mem (verify, trace, stats, allocsys/sysalloc, freecheck) and sysmem:trace switch
// on the verifier, the trace and the size-class allocator; they are read once, on the
// first call of any operation, so they must be recorded (debugArgs) before it.
#ifndef VLK_RUNTIME_MEM_H
#define VLK_RUNTIME_MEM_H

#include <cstddef>

void *memAlloc(size_t size, const char *tag);
void *memCalloc(size_t size, const char *tag);
void *memDup(const void *source, size_t size, const char *tag);
char *memStr(const char *text, const char *tag);
char *memStrN(const char *text, size_t n, const char *tag);
char *memLong(long value, const char *tag);
char *memULong(unsigned long value, const char *tag);
char *memFloat(double value, int precision, const char *tag);
void *memRealloc(void *block, size_t size, const char *tag);
void memFree(void *block, const char *tag);
void memFreeAny(void *block, const char *tag);

void memZero(void *block, size_t size);
void memSet(void *block, int byte, size_t size);
int memCmp(const void *a, const void *b, size_t size);
void memMove(void *destination, const void *source, size_t size);

// Arenas: pieces carved in order from large chunks (memAlloc'd) and released all at once,
// for data that lives exactly as long as one unit of work (one source file's model).
// Pieces are aligned for pointers, 64-bit integers and doubles and never released one by
// one. memArenaReset empties the arena but keeps its chunks, up to MEM_ARENA_KEEP bytes,
// for the next unit (the first chunk first): a run of units of similar size reuses memory
// already touched instead of handing it back and faulting it in again. memArenaRelease
// releases every chunk. A zero-initialised MemArena is an empty arena; chunks start at
// MEM_ARENA_CHUNK bytes and grow with the arena (a larger request gets a chunk of its own
// size). As with memAlloc, running out of memory ends the process; a piece is never null.
enum { MEM_ARENA_CHUNK = 65536,
       MEM_ARENA_KEEP = 8 << 20 };
struct MemArenaChunk;
struct MemArena {
    MemArenaChunk *chunks;  // in use, newest first; the last one is the first chunk
    char *next;             // free space of the newest chunk
    size_t left;
    size_t grow;           // size of the next new chunk
    MemArenaChunk *spare;  // kept by the last reset, taken again in order
};
void *memArenaAlloc(MemArena *arena, size_t size);
// The same, zero-filled.
void *memArenaCalloc(MemArena *arena, size_t size);
// A copy of a text (null for null); a copy of exactly n bytes of text (all readable, NULs
// included) followed by a NUL.
char *memArenaStr(MemArena *arena, const char *text);
char *memArenaStrN(MemArena *arena, const char *text, size_t n);
void memArenaReset(MemArena *arena);
void memArenaRelease(MemArena *arena);

// Prints the statistics line when mem:stats is on.
void memStats(void);

// The size-class allocator itself (no tags). sysmemFree's maybeForeign flag lets a block
// it does not know go to the C library's free instead of aborting.
void *sysmemAlloc(size_t size);
void *sysmemRealloc(void *block, size_t size);
void sysmemFree(void *block, int maybeForeign);
void sysmemStats(void);

#endif
