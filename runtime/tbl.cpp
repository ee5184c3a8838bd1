// tbl.cpp - ordered tables: a sorted map of untyped keys (and data) with a key-order
// cursor.
//
// The map is a balanced tree from the standard library ordered through the table's
// compare callback; the cursor is an iterator into it, valid while its pair stays.
#include "runtime/tbl.h"

#include <climits>
#include <cstdio>
#include <map>
#include <new>

#include "runtime/exit.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Stateless: every cell comes from memAlloc and goes back through memFree, and any two instances
// compare equal.
template <class T>
struct TblAlloc {
    using value_type = T;
    TblAlloc() = default;
    template <class U>
    TblAlloc(const TblAlloc<U> &) { }
    T *allocate(size_t n) { return static_cast<T *>(memAlloc(n * sizeof(T), "tbl_Insert")); }
    void deallocate(T *p, size_t) { memFree(p, "tbl_Delete"); }
    template <class U>
    bool operator==(const TblAlloc<U> &) const { return true; }
};

// Strict less-than for the map: only a negative answer counts, so two keys for which neither call
// is negative are one key.
struct TblLess {
    TblCompareFn compare;
    bool operator()(const void *a, const void *b) const { return compare(a, b) < 0; }
};

using TblMap = std::map<void *, void *, TblLess, TblAlloc<std::pair<void *const, void *>>>;

// Signed and checked against INT_MAX before each increment, so it never overflows.
int tbl_useCount = 0;

[[noreturn]] void tbl_abort(const char *message)
{
    printf("%s", message);
    fflush(stdout);
    exitAbort();
}

}  // namespace

// cursor means something only while hasCursor is set; std::map iterators survive inserts and
// erases of other pairs, but every erase through tbl_erase clears the flag anyway.
struct TblTable {
    bool hasData;
    TblDestroyFn destroy;
    TblMap map;
    bool hasCursor = false;
    TblMap::iterator cursor;

    TblTable(bool data, TblCompareFn compare, TblDestroyFn destroyFn)
        : hasData(data), destroy(destroyFn), map(TblLess{compare})
    {
    }
};

namespace {

// Every hand-off to destroy goes through here, so a table without data always passes null data,
// even when a caller gave some.
void tbl_release(TblTable *table, void *key, void *data)
{
    if (table->destroy)
        table->destroy(key, table->hasData ? data : nullptr);
}

void *tbl_data(const TblTable *table, TblMap::const_iterator it)
{
    return table->hasData ? it->second : nullptr;
}

void tbl_free(TblTable *table)
{
    table->~TblTable();
    memFree(table, "tblDestroy");
}

// Clears the cursor on any erase, even when it stood on another pair.
void tbl_erase(TblTable *table, TblMap::iterator it)
{
    table->map.erase(it);
    table->hasCursor = false;
}

}  // namespace

TblTable *tblCreate(int hasData, TblCompareFn compare, TblDestroyFn destroy)
{
    void *place = memAlloc(sizeof(TblTable), "tbl_CreateTable");
    return new (place) TblTable(hasData != 0, compare ? compare : tblCBCompareStr, destroy);
}

TblTable *tblCreateStr(void)
{
    return tblCreate(1, tblCBCompareStr, nullptr);
}

void tblDestroy(TblTable *table)
{
    if (!table)
        return;
    if (table->destroy)
        for (const auto &pair : table->map)
            tbl_release(table, pair.first, pair.second);
    tbl_free(table);
}

// Each tblInsert moves the copy's cursor, so the copy ends on its largest key; e.g. source keys a,
// b: a is inserted, tblNext reaches b, b is inserted, then tblNext returns TBL_END and clears the
// source cursor.
TblTable *tblDup(TblTable *table)
{
    if (!table)
        return nullptr;
    TblTable *copy = tblCreate(table->hasData, table->map.key_comp().compare, nullptr);
    void *key;
    void *data;
    for (int st = tblSetPos(table, TBL_FIRST); st == TBL_OK; st = tblNext(table)) {
        tblCurrent(table, &key, &data);
        tblInsert(copy, key, data);
    }
    return copy;
}

int tblInsert(TblTable *table, const void *key, void *data)
{
    // Without data a null is stored whatever the caller passed; a refused insert leaves the cursor
    // where it was.
    auto [it, added] = table->map.emplace(const_cast<void *>(key), table->hasData ? data : nullptr);
    if (!added)
        return TBL_DUPLICATE;
    table->cursor = it;
    table->hasCursor = true;
    return TBL_OK;
}

int tblInsertFree(TblTable *table, const void *key, void *data)
{
    int st = tblInsert(table, key, data);
    // The refused pair is released with the caller's key and data, not the equal pair already
    // stored.
    if (st == TBL_DUPLICATE)
        tbl_release(table, const_cast<void *>(key), data);
    return st;
}

int tblFind(TblTable *table, const void *key, void **data)
{
    auto it = table->map.find(const_cast<void *>(key));
    if (it == table->map.end()) {
        if (data)
            *data = nullptr;
        return TBL_ABSENT;
    }
    if (data)
        *data = tbl_data(table, it);
    return TBL_OK;
}

int tblDelete(TblTable *table, const void *key)
{
    auto it = table->map.find(const_cast<void *>(key));
    if (it == table->map.end())
        return TBL_ABSENT;
    void *storedKey = it->first;
    void *data = it->second;
    // Out of the tree first: destroy may free the key the tree compares with.
    tbl_erase(table, it);
    tbl_release(table, storedKey, data);
    return TBL_OK;
}

int tblSetData(TblTable *table, const void *key, void *data)
{
    // On a table without data this returns TBL_OK before looking up the key, even for an absent
    // key.
    if (!table->hasData)
        return TBL_OK;
    auto it = table->map.find(const_cast<void *>(key));
    if (it == table->map.end())
        return TBL_ABSENT;
    it->second = data;
    return TBL_OK;
}

int tblReplaceData(TblTable *table, const void *key, void *data)
{
    if (!table->hasData)
        return TBL_OK;
    auto it = table->map.find(const_cast<void *>(key));
    if (it == table->map.end())
        return TBL_ABSENT;
    void *old = it->second;
    it->second = data;
    tbl_release(table, nullptr, old);
    return TBL_OK;
}

int tblSetCurrentData(TblTable *table, void *data)
{
    // The data check comes first, so a table without data answers TBL_OK even with no cursor.
    if (!table->hasData)
        return TBL_OK;
    if (!table->hasCursor)
        return TBL_NO_CURSOR;
    void *old = table->cursor->second;
    table->cursor->second = data;
    tbl_release(table, nullptr, old);
    return TBL_OK;
}

// A newKey equal to oldKey is found by the count and refused; otherwise the erase frees the slot,
// tblInsert meets no equal key, returns TBL_OK and leaves the cursor on the renamed pair.
int tblRenameKey(TblTable *table, const void *oldKey, const void *newKey)
{
    auto it = table->map.find(const_cast<void *>(oldKey));
    if (it == table->map.end())
        return TBL_ABSENT;
    // Checked before the pair is taken out, so a refused rename loses nothing.
    if (table->map.count(const_cast<void *>(newKey)))
        return TBL_DUPLICATE;
    void *data = it->second;
    tbl_erase(table, it);
    return tblInsert(table, newKey, data);
}

int tblSetCompare(TblTable *table, TblCompareFn compare)
{
    if (!compare)
        compare = tblCBCompareStr;
    // Same callback pointer: nothing is rebuilt and the cursor stays where it was.
    if (compare == table->map.key_comp().compare)
        return TBL_OK;
    TblMap rebuilt{TblLess{compare}};
    bool moved = false;
    TblMap::iterator last;
    // Reinserts in the old key order, so when x comes before y in the old order and the new
    // compare finds them equal, x is kept and y goes to destroy.
    for (const auto &pair : table->map) {
        auto [it, added] = rebuilt.emplace(pair.first, pair.second);
        if (added) {
            last = it;
            moved = true;
        } else {
            tbl_release(table, pair.first, pair.second);
        }
    }
    // After the swap the saved iterator last stays valid and now points into the table's map; the
    // old cells are freed when rebuilt goes out of scope.
    table->map.swap(rebuilt);
    // As if the pairs had been inserted again: the cursor stands on the last one.
    table->hasCursor = moved;
    // last is the last pair added in old order, which need not be the largest key under the new
    // compare.
    if (moved)
        table->cursor = last;
    return TBL_OK;
}

int tblSetPos(TblTable *table, int code)
{
    switch (code) {
    case TBL_FIRST:
    case TBL_LAST:
        if (table->map.empty()) {
            table->hasCursor = false;
            return TBL_END;
        }
        table->cursor = code == TBL_FIRST ? table->map.begin() : std::prev(table->map.end());
        table->hasCursor = true;
        return TBL_OK;
    case TBL_NEXT:
    case TBL_PREV:
        if (!table->hasCursor)
            return TBL_NO_CURSOR;
        return code == TBL_NEXT ? tblNext(table) : tblPrev(table);
    default:
        return TBL_NO_CURSOR;
    }
}

int tblNext(TblTable *table)
{
    if (!table->hasCursor)
        return TBL_END;
    // Stepping onto end() drops the cursor, so it never rests on end().
    if (++table->cursor == table->map.end()) {
        table->hasCursor = false;
        return TBL_END;
    }
    return TBL_OK;
}

int tblPrev(TblTable *table)
{
    if (!table->hasCursor)
        return TBL_END;
    // Checked before stepping, since begin() cannot be decremented; the cursor is dropped instead.
    if (table->cursor == table->map.begin()) {
        table->hasCursor = false;
        return TBL_END;
    }
    --table->cursor;
    return TBL_OK;
}

int tblCurrent(TblTable *table, void **key, void **data)
{
    if (!table->hasCursor)
        return TBL_NO_CURSOR;
    if (key)
        *key = table->cursor->first;
    if (data)
        *data = tbl_data(table, table->cursor);
    return TBL_OK;
}

int tblCount(TblTable *table)
{
    return table ? static_cast<int>(table->map.size()) : 0;
}

void tblForEach(TblTable *table, TblVisitFn visit)
{
    if (!table)
        return;
    void *key;
    void *data;
    // Walks with the table's own cursor: a visit that deletes any pair clears it and ends the
    // loop; one that inserts moves the cursor to the new pair and the walk goes on from there.
    for (tblSetPos(table, TBL_FIRST); tblCurrent(table, &key, &data) == TBL_OK; tblNext(table))
        visit(key, data);
}

void tblForEachData(TblTable *table, TblVisitDataFn visit, void *value)
{
    if (!table)
        return;
    void *key;
    void *data;
    for (tblSetPos(table, TBL_FIRST); tblCurrent(table, &key, &data) == TBL_OK; tblNext(table))
        visit(key, data, value);
}

int tblMerge(TblTable *a, TblTable *b, TblTable **out)
{
    // Both null gives null in *out; the same table passed twice is returned unchanged.
    if (!a || !b || a == b) {
        *out = a ? a : b;
        return TBL_OK;
    }
    // With equal counts a is the smaller, so the pairs move into b.
    TblTable *smaller = tblCount(a) <= tblCount(b) ? a : b;
    TblTable *larger = smaller == a ? b : a;
    for (const auto &pair : smaller->map)
        if (tblInsert(larger, pair.first, pair.second) == TBL_DUPLICATE)
            tbl_release(smaller, pair.first, pair.second);
    tbl_free(smaller);
    *out = larger;
    return TBL_OK;
}

int tblIntersect(TblTable *a, TblTable *b, TblTable **out)
{
    if (a == b) {
        *out = a;
        return TBL_OK;
    }
    if (!a || !b) {
        // A missing table holds no key: the intersection is empty.
        tblDestroy(a ? a : b);
        *out = nullptr;
        return TBL_OK;
    }
    TblTable *smaller = tblCount(a) <= tblCount(b) ? a : b;
    TblTable *larger = smaller == a ? b : a;
    // Advanced by hand: next is saved before the erase invalidates it, and each dropped pair
    // leaves the tree before destroy is called.
    for (auto it = smaller->map.begin(); it != smaller->map.end();) {
        if (larger->map.count(it->first)) {
            ++it;
            continue;
        }
        void *key = it->first;
        void *data = it->second;
        auto next = std::next(it);
        tbl_erase(smaller, it);
        tbl_release(smaller, key, data);
        it = next;
    }
    // The larger table's destroy runs on all its pairs, including those whose keys the smaller one
    // keeps.
    tblDestroy(larger);
    *out = smaller;
    return TBL_OK;
}

void tblInit(void)
{
    if (tbl_useCount == INT_MAX)
        tbl_abort("TBL Error: Excessive inits\n");
    ++tbl_useCount;
}

void tblFinish(void)
{
    if (tbl_useCount <= 0)
        tbl_abort("TBL Error: Excessive finishes\n");
    --tbl_useCount;
}

// Folds a three-way result to -1, 0 or 1; e.g. 7 gives 1 and -3 gives -1.
static int tbl_fold(int c)
{
    return c < 0 ? -1 : c > 0 ? 1
                              : 0;
}

int tblCBCompareStr(const void *a, const void *b)
{
    return tbl_fold(strCmp(static_cast<const char *>(a), static_cast<const char *>(b)));
}

int tblCBCompareStrNoCase(const void *a, const void *b)
{
    return tbl_fold(strICmp(static_cast<const char *>(a), static_cast<const char *>(b)));
}

// Orders by address, so two keys are equal only when they are the same pointer.
int tblCBComparePtr(const void *a, const void *b)
{
    return a < b ? -1 : a > b ? 1
                              : 0;
}

void tblCBFree(void *key, void *data)
{
    memFree(key, "tblCBFree");
    memFree(data, "tblCBFre");
}

void tblCBFreeData(void *key, void *data)
{
    memFree(data, "tblCBFreeData");
}

void tblCBFreeKey(void *key, void *data)
{
    memFree(key, "tblCBFreeKey");
}
