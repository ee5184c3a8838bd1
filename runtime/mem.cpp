// mem.cpp - tagged memory: the C library's allocator by default; a verifier, a trace and
// a size-class allocator with statistics behind the debug options of module mem.
#include "runtime/mem.h"

#include "runtime/debug.h"
#include "runtime/exit.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// ---- settings, read once on the first call ------------------------------------------

int mem_verify = 0;
int mem_trace = 0;
int mem_stats = 0;
int mem_sysAlloc = 1;  // bound to both mem:allocsys and mem:sysalloc
int mem_freecheck = 0;
int sysmem_trace = 0;
bool mem_initDone = false;

// The allocator is chosen once: switching it while blocks are live would hand blocks of
// one allocator to the other.
enum MemAllocator { MEM_SYSTEM,
                    MEM_VERIFY,
                    MEM_SIZECLASS };
MemAllocator mem_allocator = MEM_SYSTEM;

FILE *mem_outFile = nullptr;  // the memory output; standard output when none was opened

FILE *mem_out()
{
    return mem_outFile ? mem_outFile : stdout;
}

const char *mem_tag(const char *tag)
{
    return tag ? tag : "??";
}

unsigned long mem_addr(const void *p)
{
    return (unsigned long)(uintptr_t)p;
}

// ---- size-class allocator -------------------------------------------------------------
//
// Block layout (each block a multiple of 16 bytes, 16-byte aligned):
//   +0  uint32 state (live or freed)
//   +4  uint32 user size
//   +8  user data; while the block is on a free list, its first 8 bytes hold the link
// The link lives in the user area, never in the header, so a freed block keeps its whole
// header (a second free is still recognised) and the 64-bit link is 8-byte aligned. User
// blocks are 8-byte aligned: enough for pointers, 64-bit integers and doubles.

constexpr uint32_t SYSMEM_LIVE = 0x41424344;
constexpr uint32_t SYSMEM_FREED = 0x45464748;
constexpr size_t SYSMEM_HEADER = 8;
constexpr size_t SYSMEM_GRAIN = 16;
constexpr size_t SYSMEM_CLASSES = 256;
constexpr size_t SYSMEM_ARENA = 65536;

static_assert(alignof(void *) <= SYSMEM_HEADER && alignof(double) <= SYSMEM_HEADER &&
                  alignof(long long) <= SYSMEM_HEADER,
              "user blocks must suit the core's data");

struct SysmemHeader {
    uint32_t state;
    uint32_t size;
};

char *sysmem_freeList[SYSMEM_CLASSES + 1];  // by class; holds block addresses
char *sysmem_arena = nullptr;
size_t sysmem_arenaLeft = 0;

long long sysmem_A, sysmem_F, sysmem_R, sysmem_MA, sysmem_CA, sysmem_RA, sysmem_RF;

// Every region this allocator took from the C library (arenas and large blocks), so that a
// release can tell its own blocks from foreign ones without reading foreign memory. Never
// destroyed: arenas live until the process ends.
struct SysmemRegion {
    size_t length;
    bool arena;
};
std::map<uintptr_t, SysmemRegion> &sysmem_regions()
{
    static auto *regions = new std::map<uintptr_t, SysmemRegion>;
    return *regions;
}

SysmemHeader *sysmem_header(char *block)
{
    return reinterpret_cast<SysmemHeader *>(block);
}

char *&sysmem_link(char *block)
{
    return *reinterpret_cast<char **>(block + SYSMEM_HEADER);
}

// Class of a request: header and data rounded up to 16 bytes; 0 when too large to count.
size_t sysmem_class(size_t n)
{
    if (n > SIZE_MAX - (SYSMEM_HEADER + SYSMEM_GRAIN))
        return 0;
    return (n + SYSMEM_HEADER + SYSMEM_GRAIN - 1) / SYSMEM_GRAIN;
}

void sysmem_traceNext(char *next)
{
    if (next)
        std::fprintf(mem_out(), " -- next free is %lX\n", mem_addr(next));
    else
        std::fprintf(mem_out(), " -- next free is NULL\n");
    std::fflush(mem_out());
}

void sysmem_push(size_t cls, char *block)
{
    sysmem_link(block) = sysmem_freeList[cls];
    sysmem_freeList[cls] = block;
}

// Whether block (a header address) starts a block that this allocator handed out.
bool sysmem_owns(uintptr_t block)
{
    auto &regions = sysmem_regions();
    auto it = regions.upper_bound(block);
    if (it == regions.begin())
        return false;
    --it;
    uintptr_t start = it->first;
    if (!it->second.arena)
        return block == start;
    return block >= start && block - start + SYSMEM_GRAIN <= it->second.length &&
           (block - start) % SYSMEM_GRAIN == 0;
}

// ---- memory output --------------------------------------------------------------------

// Asks for the name of the memory output on the console. At the end of input the output
// stays standard output.
void mem_openOutput(const char *prompt, const char *what)
{
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    char *line = nullptr;
    size_t cap = 0;
    ssize_t got = getline(&line, &cap, stdin);
    if (got < 0) {
        std::free(line);
        return;
    }
    if (got > 0 && line[got - 1] == '\n')
        line[got - 1] = '\0';
    mem_outFile = std::fopen(line, "w");
    if (!mem_outFile) {
        std::printf("Unable to open file '%s' for %s output\n", line, what);
        std::free(line);
        exitAbort();
    }
    std::free(line);
}

void mem_init()
{
    if (mem_initDone)
        return;
    mem_initDone = true;
    debugFlag("mem", "verify", DEBUG_TYPE_BOOL, &mem_verify);
    debugFlag("mem", "trace", DEBUG_TYPE_BOOL, &mem_trace);
    debugFlag("mem", "stats", DEBUG_TYPE_BOOL, &mem_stats);
    debugFlag("mem", "allocsys", DEBUG_TYPE_BOOL, &mem_sysAlloc);
    debugFlag("mem", "sysalloc", DEBUG_TYPE_BOOL, &mem_sysAlloc);
    debugFlag("sysmem", "trace", DEBUG_TYPE_BOOL, &sysmem_trace);
    debugFlag("mem", "freecheck", DEBUG_TYPE_BOOL, &mem_freecheck);
    if (mem_stats)
        mem_sysAlloc = 0;
    if (mem_sysAlloc)
        mem_allocator = MEM_SYSTEM;
    else if (mem_verify)
        mem_allocator = MEM_VERIFY;
    else
        mem_allocator = MEM_SIZECLASS;
    if (mem_verify || mem_trace)
        mem_openOutput("Output File for MEM? ", "MEM");
    else if (sysmem_trace)
        mem_openOutput("Output File for SYSMEM? ", "SYSMEM");
}

// ---- verifier -------------------------------------------------------------------------

constexpr size_t VERIFY_MAX = 100000;
constexpr char VERIFY_HEAD[] = "abcdefgh";
constexpr char VERIFY_TAIL[] = "ijklmnop";
constexpr size_t VERIFY_GUARD = 8;

struct VerifyEntry {
    char *user;
    size_t size;
};
VerifyEntry *mem_verifyTable = nullptr;
size_t mem_verifyCount = 0;

bool mem_verifying()
{
    return mem_allocator == MEM_VERIFY;
}

VerifyEntry *verify_table()
{
    if (!mem_verifyTable) {
        mem_verifyTable = static_cast<VerifyEntry *>(std::calloc(VERIFY_MAX, sizeof(VerifyEntry)));
        if (!mem_verifyTable) {
            std::printf("Fatal Error: Out of memory\n");
            exitAbort();
        }
    }
    return mem_verifyTable;
}

// Checks the guards of every live block; reports the first broken one.
bool verify_check()
{
    for (size_t i = 0; i < mem_verifyCount; i++) {
        const VerifyEntry &e = mem_verifyTable[i];
        if (std::memcmp(e.user - VERIFY_GUARD, VERIFY_HEAD, VERIFY_GUARD) != 0) {
            std::fprintf(mem_out(), "MEM_VERIFY: corrupt head for user allocation at x%lX\n",
                         mem_addr(e.user));
            std::fflush(mem_out());
            return false;
        }
        if (std::memcmp(e.user + e.size, VERIFY_TAIL, VERIFY_GUARD) != 0) {
            std::fprintf(mem_out(), "MEM_VERIFY: corrupt tail for user allocation at x%lX\n",
                         mem_addr(e.user));
            std::fflush(mem_out());
            return false;
        }
    }
    return true;
}

void verify_guard(char *user, size_t size)
{
    std::memcpy(user - VERIFY_GUARD, VERIFY_HEAD, VERIFY_GUARD);
    std::memcpy(user + size, VERIFY_TAIL, VERIFY_GUARD);
}

size_t verify_find(const void *user)
{
    for (size_t i = 0; i < mem_verifyCount; i++)
        if (mem_verifyTable[i].user == user)
            return i;
    return SIZE_MAX;
}

void *verify_alloc(size_t size)
{
    VerifyEntry *table = verify_table();
    if (mem_verifyCount >= VERIFY_MAX) {
        std::fprintf(mem_out(),
                     "MEM_VERIFY: out of internal allocation verification space (%d allocations)\n",
                     (int)VERIFY_MAX);
        std::fflush(mem_out());
        exitAbort();
    }
    if (size > SIZE_MAX - 2 * VERIFY_GUARD)
        return nullptr;
    char *block = static_cast<char *>(sysmemAlloc(size + 2 * VERIFY_GUARD));
    if (!block)
        return nullptr;
    char *user = block + VERIFY_GUARD;
    verify_guard(user, size);
    table[mem_verifyCount++] = VerifyEntry{user, size};
    return user;
}

// Releases a verified block; returns false when the table does not know it.
bool verify_free(void *user)
{
    size_t i = verify_find(user);
    if (i == SIZE_MAX)
        return false;
    sysmemFree(static_cast<char *>(user) - VERIFY_GUARD, 0);
    mem_verifyTable[i] = mem_verifyTable[--mem_verifyCount];
    return true;
}

void verify_unexpectedFree(void *user)
{
    std::fprintf(mem_out(), "MEM_VERIFY: unexpected (duplicate?) free of x%lX\n", mem_addr(user));
    std::fflush(mem_out());
    exitAbort();
}

void *verify_realloc(void *user, size_t size)
{
    // The block is looked up before it is touched, so an unknown address is never resized.
    size_t i = verify_find(user);
    if (i == SIZE_MAX) {
        std::fprintf(mem_out(), "MEM_VERIFY: unexpected realloc of x%lX\n", mem_addr(user));
        std::fflush(mem_out());
        exitAbort();
    }
    if (size > SIZE_MAX - 2 * VERIFY_GUARD)
        return nullptr;
    char *block = static_cast<char *>(
        sysmemRealloc(static_cast<char *>(user) - VERIFY_GUARD, size + 2 * VERIFY_GUARD));
    if (!block)
        return nullptr;
    char *moved = block + VERIFY_GUARD;
    verify_guard(moved, size);
    mem_verifyTable[i] = VerifyEntry{moved, size};
    return moved;
}

// ---- the tagged operations ------------------------------------------------------------

// zero: the block must come zero-filled. The C library's calloc leaves fresh pages from
// the system untouched instead of clearing them.
void *mem_raw(size_t size, bool zero)
{
    void *block;
    switch (mem_allocator) {
    case MEM_SYSTEM:
        return zero ? std::calloc(1, size) : std::malloc(size);
    case MEM_VERIFY:
        block = verify_alloc(size);
        break;
    default:
        block = sysmemAlloc(size);
        break;
    }
    if (block && zero)
        std::memset(block, 0, size);
    return block;
}

void mem_outOfMemory(size_t size, const char *tag)
{
    std::printf("Fatal Error: Out of memory\n");
    std::printf("  on memory request of %zu from %s\n", size, mem_tag(tag));
    sysmemStats();
}

// A taking call before its trace line: the block (null only for size 0) and whether the
// process must end once the trace line is written.
struct MemTake {
    void *block;
    bool fail;
};

MemTake mem_take(size_t size, const char *tag, bool zero = false)
{
    mem_init();
    bool ok = !mem_verifying() || verify_check();
    if (size == 0) {
        if (!ok)
            exitAbort();
        return MemTake{nullptr, false};
    }
    void *block = mem_raw(size, zero);
    if (mem_verifying() && !verify_check())
        ok = false;
    if (!block) {
        mem_outOfMemory(size, tag);
        ok = false;
    }
    return MemTake{block, !ok};
}

void mem_traceLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
void mem_traceLine(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(mem_out(), format, args);
    va_end(args);
    std::fflush(mem_out());
}

void mem_finish(const MemTake &t)
{
    if (t.fail)
        exitAbort();
}

char *mem_text(const char *text, size_t bytes, const char *tag, MemTake &t)
{
    t = mem_take(bytes, tag);
    char *copy = static_cast<char *>(t.block);
    if (copy)
        std::memcpy(copy, text, bytes);
    return copy;
}

void mem_release(void *block, const char *tag, bool maybeForeign)
{
    mem_init();
    if (!block)
        return;
    bool ok = !mem_verifying() || verify_check();
    if (mem_trace)
        mem_traceLine("FREE:    x%lX -- %s\n", mem_addr(block), mem_tag(tag));
    switch (mem_allocator) {
    case MEM_SYSTEM:
        std::free(block);
        break;
    case MEM_VERIFY:
        if (!verify_free(block)) {
            uintptr_t header = (uintptr_t)block - VERIFY_GUARD - SYSMEM_HEADER;
            if (maybeForeign && !sysmem_owns(header))
                std::free(block);
            else
                verify_unexpectedFree(block);
        }
        break;
    case MEM_SIZECLASS:
        sysmemFree(block, maybeForeign ? 1 : 0);
        break;
    }
    if (mem_verifying() && !verify_check())
        ok = false;
    if (!ok)
        exitAbort();
}

}  // namespace

void *memAlloc(size_t size, const char *tag)
{
    MemTake t = mem_take(size, tag);
    if (t.block && mem_trace)
        mem_traceLine("ALLOC:   x%lX (%zu) -- %s\n", mem_addr(t.block), size, mem_tag(tag));
    mem_finish(t);
    return t.block;
}

void *memCalloc(size_t size, const char *tag)
{
    MemTake t = mem_take(size, tag, true);
    if (t.block && mem_trace)
        mem_traceLine("ALLOC:   x%lX (%zu) -- %s\n", mem_addr(t.block), size, mem_tag(tag));
    mem_finish(t);
    return t.block;
}

void *memDup(const void *source, size_t size, const char *tag)
{
    void *block = memAlloc(size, tag);
    if (block)
        std::memcpy(block, source, size);
    return block;
}

char *memStr(const char *text, const char *tag)
{
    mem_init();
    if (!text)
        return nullptr;
    size_t bytes = std::strlen(text) + 1;
    MemTake t;
    char *copy = mem_text(text, bytes, tag, t);
    if (copy && mem_trace)
        mem_traceLine("ALLOC_STR: x%lX (%zu) [%s] -- %s\n", mem_addr(copy), bytes, copy,
                      mem_tag(tag));
    mem_finish(t);
    return copy;
}

char *memStrN(const char *text, size_t n, const char *tag)
{
    mem_init();
    if (!text)
        return nullptr;
    size_t length = strnlen(text, n);
    MemTake t;
    if (n == SIZE_MAX) {
        mem_outOfMemory(n, tag);
        exitAbort();
    }
    t = mem_take(n + 1, tag);
    char *copy = static_cast<char *>(t.block);
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    if (copy && mem_trace)
        mem_traceLine("ALLOC_STR: x%lX (%zu) [%s] -- %s\n", mem_addr(copy), n + 1, copy,
                      mem_tag(tag));
    mem_finish(t);
    return copy;
}

// ---- arenas ---------------------------------------------------------------------------

struct MemArenaChunk {
    MemArenaChunk *next;
    size_t size;  // bytes after the header
};

namespace {
constexpr size_t MEM_ARENA_ALIGN = 8;
constexpr size_t MEM_ARENA_HEADER = (sizeof(MemArenaChunk) + 15) & ~size_t(15);
constexpr size_t MEM_ARENA_MAX_GROW = 1 << 20;

char *mem_arenaSpace(MemArenaChunk *c)
{
    return reinterpret_cast<char *>(c) + MEM_ARENA_HEADER;
}
}  // namespace

void *memArenaAlloc(MemArena *arena, size_t size)
{
    // A request that cannot be rounded and given a chunk header is out of memory.
    if (size > SIZE_MAX / 2)
        return memAlloc(SIZE_MAX, "memArenaAlloc");
    size = (size + MEM_ARENA_ALIGN - 1) & ~(MEM_ARENA_ALIGN - 1);
    if (size > arena->left) {
        // The next kept chunk comes first when it holds the request (a larger request
        // gets a chunk of its own and leaves the kept ones waiting). New chunks double up
        // to a limit, so a large unit takes few of them and a small one stays in the first.
        MemArenaChunk *c = nullptr;
        if (arena->spare && arena->spare->size >= size) {
            c = arena->spare;
            arena->spare = c->next;
        } else {
            size_t chunk = arena->grow < MEM_ARENA_CHUNK ? size_t(MEM_ARENA_CHUNK) : arena->grow;
            if (chunk < size)
                chunk = size;
            c = static_cast<MemArenaChunk *>(memAlloc(MEM_ARENA_HEADER + chunk, "memArenaAlloc"));
            c->size = chunk;
        }
        size_t chunk = c->size;
        c->next = arena->chunks;
        arena->chunks = c;
        arena->next = mem_arenaSpace(c);
        arena->left = chunk;
        arena->grow = chunk * 2 > MEM_ARENA_MAX_GROW ? MEM_ARENA_MAX_GROW : chunk * 2;
    }
    void *piece = arena->next;
    arena->next += size;
    arena->left -= size;
    return piece;
}

void *memArenaCalloc(MemArena *arena, size_t size)
{
    void *piece = memArenaAlloc(arena, size);
    std::memset(piece, 0, size);
    return piece;
}

char *memArenaStrN(MemArena *arena, const char *text, size_t n)
{
    if (!text)
        return nullptr;
    char *copy = static_cast<char *>(memArenaAlloc(arena, n + 1));
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

char *memArenaStr(MemArena *arena, const char *text)
{
    return text ? memArenaStrN(arena, text, std::strlen(text)) : nullptr;
}

void memArenaReset(MemArena *arena)
{
    // The chunks in use go onto the spare list oldest first (the list in use is newest
    // first), each while the kept total stays within MEM_ARENA_KEEP (the first always);
    // spares the last unit did not take are released.
    MemArenaChunk *oldest = nullptr;
    for (MemArenaChunk *c = arena->chunks; c;) {
        MemArenaChunk *next = c->next;
        c->next = oldest;
        oldest = c;
        c = next;
    }
    MemArenaChunk *spare = nullptr, **tail = &spare;
    size_t total = 0;
    for (MemArenaChunk *c = oldest; c;) {
        MemArenaChunk *next = c->next;
        if (!spare || total + c->size <= MEM_ARENA_KEEP) {
            total += c->size;
            c->next = nullptr;
            *tail = c;
            tail = &c->next;
        } else {
            memFree(c, "memArenaReset");
        }
        c = next;
    }
    for (MemArenaChunk *c = arena->spare; c;) {
        MemArenaChunk *next = c->next;
        memFree(c, "memArenaReset");
        c = next;
    }
    arena->chunks = nullptr;
    arena->next = nullptr;
    arena->left = 0;
    arena->grow = MEM_ARENA_CHUNK;
    arena->spare = spare;
}

void memArenaRelease(MemArena *arena)
{
    for (MemArenaChunk *list : {arena->chunks, arena->spare}) {
        for (MemArenaChunk *c = list; c;) {
            MemArenaChunk *next = c->next;
            memFree(c, "memArenaRelease");
            c = next;
        }
    }
    *arena = MemArena{};
}

char *memLong(long value, const char *tag)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    MemTake t;
    char *copy = mem_text(text, std::strlen(text) + 1, tag, t);
    if (copy && mem_trace)
        mem_traceLine("ALLOC_LONG: x%lX [%ld] -- %s\n", mem_addr(copy), value, mem_tag(tag));
    mem_finish(t);
    return copy;
}

char *memULong(unsigned long value, const char *tag)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lu", value);
    MemTake t;
    char *copy = mem_text(text, std::strlen(text) + 1, tag, t);
    if (copy && mem_trace)
        mem_traceLine("ALLOC_ULONG: x%lX [%lu] -- %s\n", mem_addr(copy), value, mem_tag(tag));
    mem_finish(t);
    return copy;
}

char *memFloat(double value, int precision, const char *tag)
{
    int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
    MemTake t = mem_take(length < 0 ? 1 : (size_t)length + 1, tag);
    char *copy = static_cast<char *>(t.block);
    if (copy) {
        if (length < 0)
            copy[0] = '\0';
        else
            std::snprintf(copy, (size_t)length + 1, "%.*f", precision, value);
    }
    if (copy && mem_trace)
        mem_traceLine("ALLOC_FLOAT: x%lX [%.*f] -- %s\n", mem_addr(copy), precision, value,
                      mem_tag(tag));
    mem_finish(t);
    return copy;
}

void *memRealloc(void *block, size_t size, const char *tag)
{
    mem_init();
    if (!block)
        return memAlloc(size, tag);
    if (size == 0) {
        memFree(block, tag);
        return nullptr;
    }
    bool ok = !mem_verifying() || verify_check();
    void *moved = nullptr;
    switch (mem_allocator) {
    case MEM_SYSTEM:
        moved = std::realloc(block, size);
        break;
    case MEM_VERIFY:
        moved = verify_realloc(block, size);
        break;
    case MEM_SIZECLASS:
        moved = sysmemRealloc(block, size);
        break;
    }
    if (mem_verifying() && !verify_check())
        ok = false;
    if (!moved) {
        mem_outOfMemory(size, tag);
        ok = false;
    }
    if (mem_trace)
        mem_traceLine("REALLOC: x%lX --> x%lX (%zu) -- %s\n", mem_addr(block), mem_addr(moved),
                      size, mem_tag(tag));
    if (!ok)
        exitAbort();
    return moved;
}

void memFree(void *block, const char *tag)
{
    mem_release(block, tag, false);
}

void memFreeAny(void *block, const char *tag)
{
    mem_release(block, tag, true);
}

void memZero(void *block, size_t size)
{
    if (size)
        std::memset(block, 0, size);
}

void memSet(void *block, int byte, size_t size)
{
    if (size)
        std::memset(block, byte, size);
}

int memCmp(const void *a, const void *b, size_t size)
{
    return size ? std::memcmp(a, b, size) : 0;
}

void memMove(void *destination, const void *source, size_t size)
{
    if (size)
        std::memmove(destination, source, size);
}

void memStats(void)
{
    mem_init();
    if (mem_stats)
        sysmemStats();
}

// ---- the size-class allocator's own operations ------------------------------------------

void *sysmemAlloc(size_t size)
{
    mem_init();
    size_t cls = sysmem_class(size);
    // The header records the size in 32 bits; a larger request cannot be served here.
    if (cls == 0 || size > UINT32_MAX)
        return nullptr;
    size_t bytes = cls * SYSMEM_GRAIN;
    char *block = nullptr;
    if (cls <= SYSMEM_CLASSES && sysmem_freeList[cls]) {
        block = sysmem_freeList[cls];
        sysmem_freeList[cls] = sysmem_link(block);
        sysmem_RF -= (long long)bytes;
        if (sysmem_trace) {
            std::fprintf(mem_out(), "SYSMEM:  Alloc from Freelist [%zu] %lX", cls, mem_addr(block));
            sysmem_traceNext(sysmem_freeList[cls]);
        }
    } else if (cls <= SYSMEM_CLASSES) {
        if (sysmem_arenaLeft < bytes) {
            char *arena = static_cast<char *>(std::malloc(SYSMEM_ARENA));
            if (!arena)
                return nullptr;
            if (sysmem_arenaLeft > 0) {
                size_t restCls = sysmem_arenaLeft / SYSMEM_GRAIN;
                sysmem_header(sysmem_arena)->state = SYSMEM_FREED;
                sysmem_header(sysmem_arena)->size = 0;
                sysmem_push(restCls, sysmem_arena);
                sysmem_RF += (long long)sysmem_arenaLeft;
                if (sysmem_trace) {
                    std::fprintf(mem_out(), "SYSMEM:  Move SystemAlloc to Freelist [%zu] %lX",
                                 restCls, mem_addr(sysmem_arena));
                    sysmem_traceNext(sysmem_link(sysmem_arena));
                }
            }
            sysmem_regions()[(uintptr_t)arena] = SysmemRegion{SYSMEM_ARENA, true};
            sysmem_arena = arena;
            sysmem_arenaLeft = SYSMEM_ARENA;
            if (sysmem_trace)
                mem_traceLine("SYSMEM:  Alloc (%zu) to SystemAlloc %lX\n", SYSMEM_ARENA,
                              mem_addr(arena));
        }
        block = sysmem_arena;
        sysmem_arena += bytes;
        sysmem_arenaLeft -= bytes;
        if (sysmem_trace)
            mem_traceLine("SYSMEM:  Alloc (%zu) from SystemAlloc %lX\n", bytes, mem_addr(block));
    } else {
        block = static_cast<char *>(std::malloc(bytes));
        if (!block)
            return nullptr;
        sysmem_regions()[(uintptr_t)block] = SysmemRegion{bytes, false};
        if (sysmem_trace) {
            mem_traceLine("SYSMEM:  Alloc (%zu) to SystemAlloc %lX\n", bytes, mem_addr(block));
            mem_traceLine("SYSMEM:  Alloc (%zu) from SystemAlloc %lX\n", bytes, mem_addr(block));
        }
    }
    sysmem_header(block)->state = SYSMEM_LIVE;
    sysmem_header(block)->size = (uint32_t)size;
    sysmem_A++;
    sysmem_CA += (long long)size;
    sysmem_RA += (long long)bytes;
    if (sysmem_CA > sysmem_MA)
        sysmem_MA = sysmem_CA;
    return block + SYSMEM_HEADER;
}

void sysmemFree(void *user, int maybeForeign)
{
    mem_init();
    if (!user)
        return;
    sysmem_F++;
    uintptr_t address = (uintptr_t)user - SYSMEM_HEADER;
    // Only blocks inside this allocator's own regions have a header to read.
    if (!sysmem_owns(address)) {
        if (maybeForeign) {
            std::free(user);
            return;
        }
        std::printf("Fatal Error: detected unallocated or corrupted free of x%lX\n", mem_addr(user));
        exitAbort();
    }
    char *block = reinterpret_cast<char *>(address);
    SysmemHeader *header = sysmem_header(block);
    if (header->state == SYSMEM_FREED) {
        std::printf("Fatal Error: detected duplicate free of x%lX\n", mem_addr(user));
        exitAbort();
    }
    if (header->state != SYSMEM_LIVE) {
        std::printf("Fatal Error: detected unallocated or corrupted free of x%lX\n", mem_addr(user));
        exitAbort();
    }
    size_t cls = sysmem_class(header->size);
    size_t bytes = cls * SYSMEM_GRAIN;
    header->state = SYSMEM_FREED;
    sysmem_CA -= header->size;
    sysmem_RA -= (long long)bytes;
    if (cls > SYSMEM_CLASSES) {
        // With freecheck the block stays, so its freed header still catches a second free.
        if (!mem_freecheck) {
            sysmem_regions().erase(address);
            unsigned long freed = mem_addr(block);  // the trace must not touch the freed pointer
            std::free(block);
            if (sysmem_trace)
                mem_traceLine("SYSMEM:  Free to system %lX\n", freed);
        }
        return;
    }
    if (mem_freecheck) {
        // The freed header and the 8 bytes after it are never reused; the rest of a larger
        // block serves the class below.
        if (cls == 1)
            return;
        char *rest = block + SYSMEM_GRAIN;
        sysmem_header(rest)->state = SYSMEM_FREED;
        sysmem_header(rest)->size = 0;
        block = rest;
        cls -= 1;
        bytes -= SYSMEM_GRAIN;
    }
    sysmem_push(cls, block);
    sysmem_RF += (long long)bytes;
    if (sysmem_trace) {
        std::fprintf(mem_out(), "SYSMEM:  Free to Freelist [%zu] %lX", cls, mem_addr(block));
        sysmem_traceNext(sysmem_link(block));
    }
}

void *sysmemRealloc(void *user, size_t size)
{
    mem_init();
    if (!user)
        return sysmemAlloc(size);
    sysmem_R++;
    uintptr_t address = (uintptr_t)user - SYSMEM_HEADER;
    SysmemHeader *header = sysmem_owns(address) ? sysmem_header(reinterpret_cast<char *>(address))
                                                : nullptr;
    if (!header || header->state != SYSMEM_LIVE) {
        if (header && header->state == SYSMEM_FREED)
            std::printf("Fatal Error: detected realloc of freed item x%lX\n", mem_addr(user));
        else
            std::printf("Fatal Error: detected realloc of unallocated or corrupted item x%lX\n",
                        mem_addr(user));
        exitAbort();
    }
    size_t oldSize = header->size;
    size_t oldCls = sysmem_class(oldSize);
    size_t newCls = sysmem_class(size);
    if (oldCls == newCls && newCls <= SYSMEM_CLASSES) {
        sysmem_CA += (long long)size - (long long)oldSize;
        if (sysmem_CA > sysmem_MA)
            sysmem_MA = sysmem_CA;
        header->size = (uint32_t)size;
        return user;
    }
    void *moved = sysmemAlloc(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, user, oldSize < size ? oldSize : size);
    sysmemFree(user, 0);
    // A resize counts as R only, not as an allocation and a free.
    sysmem_A--;
    sysmem_F--;
    return moved;
}

void sysmemStats(void)
{
    std::printf("MEM: A=%lld F=%lld R=%lld  MA=%lld CA=%lld  RA=%lld RF=%lld\n", sysmem_A,
                sysmem_F, sysmem_R, sysmem_MA, sysmem_CA, sysmem_RA, sysmem_RF);
    std::fflush(stdout);
}
