// sym.cpp - symbol tables: an ordered map of untyped keys to untyped data.
//
// The map is a balanced tree from the standard library, ordered through the table's
// compare callback. Its cells are taken through the tagged allocator, or from the block
// pool for pooled tables, whose memory is then never given back one cell at a time.
#include "runtime/sym.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <new>

#include "runtime/blk.h"
#include "runtime/exit.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Takes a pooled piece aligned for T (the pool aligns for pointers already).
void *sym_poolAlloc(size_t size, size_t align)
{
    // Pool pieces already meet BLK_ALIGN, so a type needing no more is served as is; a stricter
    // one gets align extra bytes, so the start can move up and still leave size bytes inside the
    // piece.
    if (align <= BLK_ALIGN)
        return blkAlloc(size);
    char *p = static_cast<char *>(blkAlloc(size + align));
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    // Rounds up to the next multiple of align: with align 16 and an address ending in 8 the step
    // is (16 - 8) % 16 = 8; an aligned address gives (16 - 0) % 16 = 0 and is kept as is.
    return p + (align - a % align) % align;
}

// The map rebinds this allocator to its node type through the converting constructor, which is why
// that constructor carries the pooled flag along; the cells then come from the same source as the
// table header.
template <class T>
struct SymAlloc {
    using value_type = T;
    bool pooled = false;

    SymAlloc() = default;
    explicit SymAlloc(bool isPooled) : pooled(isPooled) { }
    template <class U>
    SymAlloc(const SymAlloc<U> &other) : pooled(other.pooled) { }

    T *allocate(size_t n)
    {
        if (pooled)
            return static_cast<T *>(sym_poolAlloc(n * sizeof(T), alignof(T)));
        return static_cast<T *>(memAlloc(n * sizeof(T), "sym_NewElement"));
    }
    void deallocate(T *p, size_t)
    {
        if (!pooled)
            memFree(p, "sym_FreeElement");
    }
    // Allocators of the same mode compare equal, so the map may free a cell through any copy of
    // the same mode; a pooled and an unpooled allocator never compare equal.
    template <class U>
    bool operator==(const SymAlloc<U> &other) const { return pooled == other.pooled; }
};

// Turns the three-way callback into the strict less-than the map needs: only SYM_CMP_LESS counts,
// so two keys for which neither call answers less are one key.
struct SymLess {
    SymCompareFn compare;
    bool operator()(const void *a, const void *b) const { return compare(a, b) == SYM_CMP_LESS; }
};

using SymMap = std::map<void *, void *, SymLess, SymAlloc<std::pair<void *const, void *>>>;

// Last status of any table operation, shared by all tables; written through sym_set and read by
// symStatus.
int sym_status = SYM_OK;
// Unsigned, so the call to symInit after the UINT_MAX-th wraps the count to 0, which symInit
// catches.
unsigned sym_useCount = 0;

int sym_set(int status)
{
    sym_status = status;
    return status;
}

[[noreturn]] void sym_abort(int code)
{
    printf("Aborting in module SYM on internal error '%d'\n", code);
    if (code == 1)
        printf("<SYM not initialized>\n");
    else if (code == 2)
        printf("<SYM initialized too many times>\n");
    fflush(stdout);
    exitAbort();
}

SymTable *sym_make(SymCompareFn compare, SymReleaseFn release, bool pooled);

}  // namespace

struct SymTable {
    bool pooled;
    SymReleaseFn release;
    SymMap map;

    SymTable(SymCompareFn compare, SymReleaseFn rel, bool isPooled)
        : pooled(isPooled), release(rel), map(SymLess{compare}, SymAlloc<std::pair<void *const, void *>>(isPooled))
    {
    }
};

namespace {

// The header is built with placement new, so a non-pooled table must be taken down by an explicit
// destructor call before memFree, as symCBDestroy does.
SymTable *sym_make(SymCompareFn compare, SymReleaseFn release, bool pooled)
{
    if (!compare)
        compare = symCBCompareStr;
    void *place = pooled ? sym_poolAlloc(sizeof(SymTable), alignof(SymTable)) : memAlloc(sizeof(SymTable), "sym_New");
    sym_set(SYM_OK);
    return new (place) SymTable(compare, release, pooled);
}

}  // namespace

SymTable *symNew(void)
{
    return sym_make(nullptr, nullptr, false);
}

SymTable *symCBNew(SymReleaseFn release)
{
    return sym_make(nullptr, release, false);
}

SymTable *symCMPNew(SymCompareFn compare, SymReleaseFn release)
{
    return sym_make(compare, release, false);
}

SymTable *symPoolNew(SymCompareFn compare)
{
    return sym_make(compare, nullptr, true);
}

SymTable *symDup(SymTable *table)
{
    if (!table)
        return nullptr;
    // The copy is never pooled and has no release callback, whatever the source; it holds the
    // source's own key and data pointers.
    SymTable *copy = sym_make(table->map.key_comp().compare, nullptr, false);
    // The source is already sorted under the same compare, so each pair belongs at the copy's end,
    // and the end hint makes each insert amortized constant time.
    for (const auto &pair : table->map)
        copy->map.emplace_hint(copy->map.end(), pair.first, pair.second);
    return copy;
}

void symCBDestroy(SymTable *table, SymReleaseFn release)
{
    if (!table)
        return;
    // Release runs while every pair is still in the map, in key order; the tree is not searched
    // after that, only taken down, so a callback that frees keys does not disturb it.
    if (release)
        for (const auto &pair : table->map)
            release(pair.first, pair.second);
    sym_set(SYM_OK);
    // A pooled table's cells and header stay in the pool until it is released whole.
    if (table->pooled)
        return;
    table->~SymTable();
    memFree(table, "sym_Free");
}

void symDestroy(SymTable *table)
{
    if (table)
        symCBDestroy(table, table->release);
}

int symInsert(SymTable *table, const void *key, void *data)
{
    // The caller's key pointer itself is stored, not a copy, so it must stay valid while the pair
    // is in the table; on an equal key emplace stores nothing.
    bool added = table->map.emplace(const_cast<void *>(key), data).second;
    return sym_set(added ? SYM_OK : SYM_DUPLICATE);
}

int symFind(SymTable *table, const void *key, void **data)
{
    auto it = table->map.find(const_cast<void *>(key));
    if (it == table->map.end())
        return sym_set(SYM_ABSENT);
    if (data)
        *data = it->second;
    return sym_set(SYM_OK);
}

int symReplace(SymTable *table, const void *key, void *data)
{
    auto it = table->map.find(const_cast<void *>(key));
    if (it == table->map.end())
        return sym_set(SYM_ABSENT);
    // The new data is stored before the old is released, and the callback gets a null key, so a
    // release callback used here must accept one.
    void *old = it->second;
    it->second = data;
    if (table->release)
        table->release(nullptr, old);
    return sym_set(SYM_OK);
}

int symCBDelete(SymTable *table, const void *key, SymReleaseFn release)
{
    auto it = table->map.find(const_cast<void *>(key));
    if (it == table->map.end())
        return sym_set(SYM_ABSENT);
    // The stored key may be a different pointer from the lookup key, and it is the one handed to
    // the callback; both values are read before erase invalidates the iterator.
    void *storedKey = it->first;
    void *data = it->second;
    // Out of the tree first: the callback may free the key the tree compares with.
    table->map.erase(it);
    if (release)
        release(storedKey, data);
    return sym_set(SYM_OK);
}

int symDelete(SymTable *table, const void *key)
{
    return symCBDelete(table, key, table->release);
}

void symForEach(SymTable *table, SymVisitFn visit)
{
    if (!table)
        return;
    for (const auto &pair : table->map)
        visit(pair.first, pair.second);
}

void symForEachData(SymTable *table, SymVisitDataFn visit, void *value)
{
    if (!table)
        return;
    for (const auto &pair : table->map)
        visit(pair.first, pair.second, value);
}

int symCount(SymTable *table)
{
    return table ? static_cast<int>(table->map.size()) : 0;
}

int symStatus(void)
{
    return sym_status;
}

void symStatusClear(void)
{
    sym_status = SYM_OK;
}

void symInit(void)
{
    if (++sym_useCount == 0)
        sym_abort(2);
}

void symFinish(void)
{
    if (sym_useCount == 0)
        sym_abort(1);
    --sym_useCount;
}

// Folds any strCmp result to the module's codes: a negative result such as -5 gives SYM_CMP_LESS
// (1), 0 gives SYM_CMP_EQUAL (0), 3 gives SYM_CMP_GREATER (2).
static int sym_fold(int c)
{
    return c == 0 ? SYM_CMP_EQUAL : c < 0 ? SYM_CMP_LESS
                                          : SYM_CMP_GREATER;
}

int symCBCompareStr(const void *a, const void *b)
{
    return sym_fold(strCmp(static_cast<const char *>(a), static_cast<const char *>(b)));
}

int symCBCompareStrNoCase(const void *a, const void *b)
{
    return sym_fold(strICmp(static_cast<const char *>(a), static_cast<const char *>(b)));
}

void symCBFree(void *key, void *data)
{
    memFree(key, "symCBFree");
    memFree(data, "symCBFree");
}

void symCBFreeData(void *key, void *data)
{
    memFree(data, "symCBFreeData");
}

void symCBFreeKey(void *key, void *data)
{
    memFree(key, "symCBFreeKey");
}
