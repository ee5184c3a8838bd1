// tbl.h - ordered tables: a sorted set or map from untyped keys (to untyped data),
// walked in key order with one cursor.
//
// Ownership: a table owns its cells, never its keys or data. A pair is released only
// through the destroy callback given to tblCreate, called as
// destroy(key, data) when the pair leaves the table: tblDelete, tblDestroy,
// tblInsertFree and tblSetCompare for a refused duplicate, tblMerge and tblIntersect as
// stated below. tblReplaceData and tblSetCurrentData hand the old data to it with a null
// key. A table without data passes null data.
//
// Ordering: the compare callback answers -1 less, 0 equal, 1 greater; keys that compare
// equal are the same key. No compare means tblCBCompareStr.
//
// Cursor: one cell of the key-order walk, or none. tblInsert puts it on the new pair,
// tblDelete and tblRenameKey take it off (the latter then puts it on the renamed pair);
// tblFind leaves it alone. Walk idiom:
//     tblSetPos(t, TBL_FIRST);
//     while (tblCurrent(t, &key, &data) == TBL_OK) { use(key, data); tblNext(t); }
//
// Status: operations return it directly: TBL_OK; TBL_NO_CURSOR (no cursor, or an
// unknown cursor code); TBL_DUPLICATE (an equal key is present); TBL_ABSENT (the key is
// not present); TBL_END (the walk stepped past an end, or the table is empty). A failed
// operation leaves the table unchanged (tblInsertFree releases the refused pair).
//
// Use count: tblInit counts up, tblFinish counts down; no table operation consults it.
// An overflowing tblInit prints "TBL Error: Excessive inits", a tblFinish at 0 or less
// "TBL Error: Excessive finishes", on standard output, and ends the process (exitAbort).
#ifndef VLK_RUNTIME_TBL_H
#define VLK_RUNTIME_TBL_H

struct TblTable;

// Cursor codes.
enum {
    TBL_FIRST = -1,
    TBL_LAST = -2,
    TBL_NEXT = -3,
    TBL_PREV = -4,
};

// Status codes.
enum {
    TBL_OK = 0,
    TBL_NO_CURSOR = 100,
    TBL_DUPLICATE = 101,
    TBL_ABSENT = 102,
    TBL_END = 103,
};

typedef int (*TblCompareFn)(const void *a, const void *b);
typedef void (*TblDestroyFn)(void *key, void *data);
typedef void (*TblVisitFn)(void *key, void *data);
typedef void (*TblVisitDataFn)(void *key, void *data, void *value);

// hasData != 0: pairs carry data. compare none: tblCBCompareStr. destroy may be none.
TblTable *tblCreate(int hasData, TblCompareFn compare, TblDestroyFn destroy);
// Table with data, tblCBCompareStr, no destroy.
TblTable *tblCreateStr(void);
// Destroys every pair in key order, then the table. A null table is allowed.
void tblDestroy(TblTable *table);
// New table with the same data flag and compare, no destroy, the same pairs. Walks the
// source with its cursor, so the source has no cursor afterwards. Null gives null.
TblTable *tblDup(TblTable *table);

// TBL_OK (the cursor moves to the new pair), or TBL_DUPLICATE: nothing changes and
// nothing is released.
int tblInsert(TblTable *table, const void *key, void *data);
// As tblInsert, but a refused pair is handed to destroy.
int tblInsertFree(TblTable *table, const void *key, void *data);
// TBL_OK and *data (null without data); TBL_ABSENT with *data null. data may be null.
int tblFind(TblTable *table, const void *key, void **data);
// Hands the stored pair to destroy, removes it and clears the cursor; TBL_ABSENT.
int tblDelete(TblTable *table, const void *key);
// Replaces the data of a present key without calling destroy; TBL_ABSENT. On a table
// without data nothing happens (TBL_OK).
int tblSetData(TblTable *table, const void *key, void *data);
// The same, but first hands the old data to destroy with a null key.
int tblReplaceData(TblTable *table, const void *key, void *data);
// Replaces the data of the cursor's pair, handing the old data to destroy with a null
// key; TBL_NO_CURSOR without cursor; nothing on a table without data (TBL_OK).
int tblSetCurrentData(TblTable *table, void *data);
// Moves the pair of oldKey under newKey (the table then holds newKey; oldKey is not
// released). TBL_ABSENT when oldKey is absent; TBL_DUPLICATE, with the table unchanged,
// when a key equal to newKey is present.
int tblRenameKey(TblTable *table, const void *oldKey, const void *newKey);
// Replaces the compare (none: tblCBCompareStr). A non-empty table whose compare changes
// is rebuilt by inserting its pairs again in their old key order; a pair that the new
// compare finds equal to one already reinserted is handed to destroy, as tblInsertFree.
int tblSetCompare(TblTable *table, TblCompareFn compare);

// TBL_FIRST/TBL_LAST: cursor to the smallest/largest key (TBL_END when empty);
// TBL_NEXT/TBL_PREV: TBL_NO_CURSOR without cursor, else one step (TBL_END and no cursor
// past the end); any other code: TBL_NO_CURSOR.
int tblSetPos(TblTable *table, int code);
// One step; TBL_END and no cursor past the end or without cursor.
int tblNext(TblTable *table);
int tblPrev(TblTable *table);
// The cursor's key and data (null without data); TBL_NO_CURSOR. key, data may be null.
int tblCurrent(TblTable *table, void **key, void **data);
int tblCount(TblTable *table);  // 0 for a null table
// Calls visit on every pair in key order, walking with the table's cursor (no cursor
// afterwards). A callback that deletes a pair ends the walk.
void tblForEach(TblTable *table, TblVisitFn visit);
void tblForEachData(TblTable *table, TblVisitDataFn visit, void *value);

// Moves every pair of the table with fewer keys into the other (tblInsert); a refused
// duplicate goes to the smaller table's destroy. The smaller table is then released
// without destroying pairs; *out is the larger table (with equal counts, b). A null
// table counts as an empty one.
int tblMerge(TblTable *a, TblTable *b, TblTable **out);
// Deletes from the table with fewer keys (with its destroy) every key the larger does
// not hold, destroys the larger table (with its destroy); *out is the smaller (with
// equal counts, a). With a null table the other is destroyed and *out is null.
int tblIntersect(TblTable *a, TblTable *b, TblTable **out);

void tblInit(void);
void tblFinish(void);

// Ready-made callbacks. Compares: strCmp (null first), strICmp, pointer value; each
// folded to -1, 0, 1. Destroys (memFree): key and data, data only, key only.
int tblCBCompareStr(const void *a, const void *b);
int tblCBCompareStrNoCase(const void *a, const void *b);
int tblCBComparePtr(const void *a, const void *b);
void tblCBFree(void *key, void *data);
void tblCBFreeData(void *key, void *data);
void tblCBFreeKey(void *key, void *data);

#endif
