// ls.h - lists: doubly linked sequences of untyped elements with one built-in cursor,
// addressed by 1-based index or by position codes relative to the ends and the cursor.
//
// Ownership: a list owns its cells, never its elements. An element is released only
// through a release callback: the list's own (lsCBNew, lsCMPNew, lsSetCBFree),
// used by lsDestroy and lsDelete and for a duplicate refused by an index, or one given
// to a call (lsCBDestroy, lsCBDelete; none leaves the element alone). Operations that
// take elements out to put them elsewhere (lsMove, lsMoveAll, lsAppendMove) call nothing.
//
// Indexed lists (lsCMPNew) keep a symbol table from element to cell, built with the
// compare callback (0 equal, 1 less, 2 greater, as SymCompareFn): they refuse an element
// equal to one already present (LS_DUPLICATE; the refused element has been handed to
// the release callback) and serve lsContains and the lsCMP* set operations. A list
// created as sorted accepts additions only at LS_SORTED and keeps its elements in
// compare order.
//
// Positions: an index from 1 to count, or a code LS_CURRENT .. LS_SORTED. The cursor
// stands on one element (lsCurrentIndex gives its index) or on none (index 0). lsGet and
// lsSetPos move it; additions and removals keep it on the same element (its index
// shifts), except that removing the cursor's own element leaves no cursor.
// Walking every element, first to last, without moving the cursor:
//     for (Thing *t : lsItems<Thing>(l)) use(t);
// The walk steps past an element before the body sees it, so the body may remove that
// element from the list but no other one; an element added behind the next one is seen.
// With the cursor (which a body that deletes through LS_CURRENT needs):
//     lsSetPos(l, LS_FIRST);
//     while (lsHasCurrent(l)) { lsGet(l, LS_CURRENT, &e); lsSetPos(l, LS_NEXT); use(e); }
// lsSetPos to LS_FIRST/LS_LAST of an empty list, LS_NEXT at the last and LS_PREV at the
// first element leave no cursor and succeed; that ends the walk.
// Positional access walks from the nearest of the cursor, the first and the last cell,
// so stepping through indexes in order is linear over the list.
//
// Status: every operation that returns an int status also keeps it as the module's
// last status (lsStatus); plain queries (lsCount, lsIsEmpty, lsHasCurrent,
// lsCurrentIndex, lsContains) leave it alone. A failed operation leaves the list
// unchanged (but see LS_DUPLICATE above). A null list counts as an empty one.
//
// Use count: starts at 1, so the module works without lsInit. lsInit/lsFinish count up
// and down (the first lsInit from 0 starts the symbol-table module, the matching last
// lsFinish finishes it). While the count is 0 every list operation, and lsFinish,
// prints "Aborting in module LS on internal error '1'" on standard output and ends the
// process (exitAbort); a wrapping count does the same with code 2, and an unexpected
// symbol-table status inside an indexed set operation with code 10.
#ifndef VLK_RUNTIME_LS_H
#define VLK_RUNTIME_LS_H

#include <vector>

#include "runtime/sym.h"

struct LsList;
struct LsCell;

// Position codes.
enum {
    LS_CURRENT = -1,  // the cursor's element
    LS_FIRST = -2,
    LS_LAST = -3,
    LS_PREV = -4,    // before the cursor
    LS_NEXT = -5,    // after the cursor
    LS_SORTED = -6,  // by compare order (sorted lists only)
};

// Status codes.
enum {
    LS_OK = 0,
    LS_BAD_POSITION = 100,  // out of range, past an end, unknown code, wrong kind for a sorted list
    LS_DUPLICATE = 101,     // an equal element is already in the index
    LS_EMPTY = 102,         // the list is empty
    LS_NO_COMPARE = 103,    // an lsCMP* operation was given a list without compare
    LS_NO_CURSOR = 105,     // the position needs a cursor and there is none
};

typedef SymCompareFn LsCompareFn;
typedef void (*LsReleaseFn)(void *element);
typedef void (*LsVisitFn)(void *element);
typedef void (*LsVisitDataFn)(void *element, void *data);
// Gives in *converted the element to store in the new list in place of element.
typedef void (*LsConvertFn)(void *element, void **converted);

// Creation and destruction.
LsList *lsNew(void);
LsList *lsCBNew(LsReleaseFn release);
// Indexed list; sorted != 0 makes it a sorted list.
LsList *lsCMPNew(LsCompareFn compare, LsReleaseFn release, int sorted);
// Releases every element, first to last, through the list's release callback (or the
// given one; none leaves them alone), then the cells, the index and the list. Null is
// allowed.
void lsDestroy(LsList *list);
void lsCBDestroy(LsList *list, LsReleaseFn release);
void lsSetCBFree(LsList *list, LsReleaseFn release);

// Ready-made callbacks: lsCBFree frees the element with memFree; lsCBCompareStr orders
// texts by strCmp (null first).
void lsCBFree(void *element);
int lsCBCompareStr(const void *a, const void *b);

// Inserts element so that it takes the position: LS_FIRST, LS_LAST, LS_CURRENT and
// LS_PREV (before the cursor), LS_NEXT (after the cursor), an index 1 .. count + 1 (the
// element becomes element number index), LS_SORTED (sorted lists). Index 0 and other
// values give LS_BAD_POSITION. The cursor stays on its element.
int lsAdd(LsList *list, int position, void *element);
// Moves the cursor to the position and gives its element in *element (null on failure;
// element may be null).
int lsGet(LsList *list, int position, void **element);
// Moves the cursor (see the walk idiom above).
int lsSetPos(LsList *list, int position);
bool lsHasCurrent(LsList *list);
// Index of the cursor's element, 0 without cursor or for a null list.
int lsCurrentIndex(LsList *list);
int lsGetCurrentIndex(LsList *list, int *index);
int lsCount(LsList *list);  // 0 for a null list
int lsGetCount(LsList *list, int *count);
bool lsIsEmpty(LsList *list);
// Removes the element at the position (LS_CURRENT, LS_FIRST, LS_LAST, LS_PREV, LS_NEXT
// or an index) and hands it to the list's release callback (or the given one).
int lsDelete(LsList *list, int position);
int lsCBDelete(LsList *list, int position, LsReleaseFn release);
// Indexed list: whether an equal element is in the index; otherwise whether the same
// pointer is in the list.
bool lsContains(LsList *list, const void *element);
// Calls visit on every element, first to last; the cursor is not moved. The callback
// may release its element but must not otherwise change the list.
void lsForEach(LsList *list, LsVisitFn visit);
void lsForEachData(LsList *list, LsVisitDataFn visit, void *data);

// The cells behind lsItems: the first cell (null for an empty or null list), the cell
// after a cell (null after the last), a cell's element. Cells stay valid until their
// element is removed from the list.
LsCell *lsCellFirst(LsList *list);
LsCell *lsCellNext(LsCell *cell);
void *lsCellElement(LsCell *cell);

// A range over the elements of a list, first to last, as T * (see the walk above).
template <typename T>
class LsItems {
public:
    class Iterator {
    public:
        explicit Iterator(LsCell *cell) : cell_(cell), next_(lsCellNext(cell)) {}
        T *operator*() const { return static_cast<T *>(lsCellElement(cell_)); }
        Iterator &operator++()
        {
            cell_ = next_;
            next_ = lsCellNext(cell_);
            return *this;
        }
        bool operator!=(const Iterator &other) const { return cell_ != other.cell_; }

    private:
        LsCell *cell_;
        LsCell *next_;  // taken before the body runs, so it may remove the current element
    };
    explicit LsItems(LsList *list) : list_(list) {}
    Iterator begin() const { return Iterator(lsCellFirst(list_)); }
    Iterator end() const { return Iterator(nullptr); }

private:
    LsList *list_;
};

template <typename T = void>
LsItems<T> lsItems(LsList *list)
{
    return LsItems<T>(list);
}

// The elements of a list, first to last, as a vector of T * (empty for a null list).
template <typename T = void>
std::vector<T *> lsVector(LsList *list)
{
    std::vector<T *> out;
    for (T *element : lsItems<T>(list))
        out.push_back(element);
    return out;
}

int lsStatus(void);
void lsStatusClear(void);
void lsInit(void);
void lsFinish(void);

// Whole-list operations. Results are new lists owned by the caller.
// Same element pointers in order, no callbacks, not indexed; null for a null list.
LsList *lsDup(LsList *list);
// New list with the same release, compare and sorted settings, each element converted
// (convert none: the same pointer); *out is null for a null list.
int lsCopy(LsList *list, LsConvertFn convert, LsList **out);
// Adds the elements of other (same pointers, other unchanged) at the end of list. An
// element an index refuses as duplicate is skipped and not released, since other still
// holds it. Nothing happens when either list is null.
int lsAppendList(LsList *list, LsList *other);
// Moves every element of other, first to last, to the end of list; other ends empty.
int lsAppendMove(LsList *list, LsList *other);
// Takes the element at position out of list (nothing is called) and adds it to other at
// otherPosition. When other refuses the position the element stays in list.
int lsMove(LsList *list, int position, LsList *other, int otherPosition);
// Moves the elements of list, first to last, each to other at otherPosition. Stops at
// the first element other refuses; the rest stay in list.
int lsMoveAll(LsList *list, LsList *other, int otherPosition);
// By pointer value, into new lists without callbacks:
// elements of list also in other (each element of other matches once);
LsList *lsCommon(LsList *list, LsList *other);
// elements of list not in other (either may be null);
LsList *lsDifference(LsList *list, LsList *other);
// elements of list, then of other, each pointer value once.
LsList *lsUnion(LsList *list, LsList *other);

// Set operations of indexed lists, comparing through the indexes. Results are indexed
// lists with list's compare, release and sorted settings, elements converted by
// convert (none: the same pointer). A list without compare gives LS_NO_COMPARE and no
// result. With destroy != 0 both inputs are destroyed afterwards with their release
// callbacks, except for the elements the result took over unconverted.
// Elements of the shorter list found in the other's index:
int lsCMPIntersect(LsList *list, LsList *other, int destroy, LsConvertFn convert, LsList **out);
// Elements of list not found in other's index:
int lsCMPDifference(LsList *list, LsList *other, int destroy, LsConvertFn convert, LsList **out);
// Elements of list, then those of other not found in list's index:
int lsCMPUnion(LsList *list, LsList *other, int destroy, LsConvertFn convert, LsList **out);
// Deletes from list (with its release callback) every element not found in other's
// index, then destroys other.
int lsCMPRetain(LsList *list, LsList *other);

#endif
