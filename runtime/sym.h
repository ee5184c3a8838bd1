// sym.h - symbol tables: a map from untyped keys to untyped data, ordered by a compare
// callback, with logarithmic lookup, insertion and deletion.
//
// Ownership: a table owns its cells (and header), never its keys or data. A pair is
// released only through a release callback: the table's own (symCBNew, symCMPNew),
// called when the pair leaves the table (symDelete, symDestroy), or one given to a call
// (symCBDelete, symCBDestroy). symReplace hands the old data to the release callback with
// a null key. A callback that frees keys must not run while the key is still needed by
// the table: the table removes the pair first, then calls it.
//
// Ordering: the compare callback answers 0 equal, 1 less, 2 greater (SYM_CMP_*); keys
// that compare equal are the same key. Traversals (symForEach, symDestroy, symDup) visit
// the pairs in key order.
//
// Pooled tables (symPoolNew) take header and cells from the block pool (blk.h); their
// memory is never released one by one, only with the pool (blkDestroy). Deleting from or
// destroying a pooled table still runs the release callback.
//
// Status: every table operation sets the module's last status (symStatus): SYM_OK,
// SYM_ABSENT (key not in the table), SYM_DUPLICATE (an equal key is present). A failed
// operation leaves the table unchanged.
//
// Use count: starts at 0; symInit counts up, symFinish counts down. Table operations do
// not consult it. symFinish at 0 prints "Aborting in module SYM on internal error '1'"
// and "<SYM not initialized>" on standard output and ends the process (exitAbort); a
// count that wraps does the same with code 2 and "<SYM initialized too many times>".
#ifndef VLK_RUNTIME_SYM_H
#define VLK_RUNTIME_SYM_H

struct SymTable;

enum {
    SYM_OK = 0,
    SYM_ABSENT = 100,
    SYM_DUPLICATE = 101,
};

// Results of a compare callback.
enum {
    SYM_CMP_EQUAL = 0,
    SYM_CMP_LESS = 1,
    SYM_CMP_GREATER = 2,
};

typedef int (*SymCompareFn)(const void *a, const void *b);
typedef void (*SymReleaseFn)(void *key, void *data);
typedef void (*SymVisitFn)(void *key, void *data);
typedef void (*SymVisitDataFn)(void *key, void *data, void *value);

// Creation. Tables without a compare use symCBCompareStr.
SymTable *symNew(void);
SymTable *symCBNew(SymReleaseFn release);
SymTable *symCMPNew(SymCompareFn compare, SymReleaseFn release);
// Pooled table without release callback; the block pool must exist (blkCreate).
SymTable *symPoolNew(SymCompareFn compare);
// New table with the same compare and no release callback, holding the same pairs
// (same key and data pointers). A null table gives null.
SymTable *symDup(SymTable *table);

// Releases every pair through the table's release callback (or the given one; none
// leaves them alone) in key order, then the table. A null table is allowed.
void symDestroy(SymTable *table);
void symCBDestroy(SymTable *table, SymReleaseFn release);

// SYM_OK, or SYM_DUPLICATE when an equal key is present (nothing is stored or released).
int symInsert(SymTable *table, const void *key, void *data);
// SYM_OK and *data (when data is not null); SYM_ABSENT leaves *data untouched.
int symFind(SymTable *table, const void *key, void **data);
// Present key: release(null, old data), stores data, SYM_OK. Absent: SYM_ABSENT, no call.
int symReplace(SymTable *table, const void *key, void *data);
// Removes the pair and hands its stored key and data to the table's release callback
// (or the given one; none calls nothing). SYM_ABSENT when the key is not present.
int symDelete(SymTable *table, const void *key);
int symCBDelete(SymTable *table, const void *key, SymReleaseFn release);

// Visits every pair in key order. The callback must not change the table.
void symForEach(SymTable *table, SymVisitFn visit);
void symForEachData(SymTable *table, SymVisitDataFn visit, void *value);

// Number of pairs; 0 for a null table.
int symCount(SymTable *table);

int symStatus(void);
void symStatusClear(void);

void symInit(void);
void symFinish(void);

// Ready-made callbacks. The compares order texts by strCmp / strICmp (a null text sorts
// first). The release callbacks free with memFree.
int symCBCompareStr(const void *a, const void *b);
int symCBCompareStrNoCase(const void *a, const void *b);
void symCBFree(void *key, void *data);      // key and data
void symCBFreeData(void *key, void *data);  // data only
void symCBFreeKey(void *key, void *data);   // key only

#endif
