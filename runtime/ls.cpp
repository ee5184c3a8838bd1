// ls.cpp - lists: doubly linked cells of untyped elements with a cursor, optionally
// indexed by a symbol table from element to cell.
#include "runtime/ls.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "runtime/exit.h"
#include "runtime/mem.h"
#include "runtime/str.h"

struct LsCell {
    void *element;
    LsCell *next;
    LsCell *prev;
};

// A list keeps cursor and cursorIndex together: cursorIndex is 0 exactly when cursor is null, and
// otherwise cursor is the cell at that 1-based position, so ls_link and ls_unlink shift
// cursorIndex whenever a cell is linked or unlinked at or before it.
struct LsList {
    int count;
    LsCell *first;
    LsCell *last;
    int cursorIndex;  // 1-based; 0 when there is no cursor
    LsCell *cursor;
    LsReleaseFn release;
    LsCompareFn compare;
    // True only when a compare function was given (ls_make), so a sorted list always has an index
    // to refuse duplicates.
    bool sorted;
    // Made for every list with a compare function; maps each element to its cell, so equality is
    // judged by compare rather than by pointer, and an element the compare function finds equal to
    // one held is refused.
    SymTable *index;
};

namespace {

// The last status a public call stored through ls_set; lsStatus reads it, and internal helpers
// such as ls_add leave it alone.
int ls_status = LS_OK;
// Starts at 1 so the module is usable without lsInit; ls_check aborts once lsFinish has brought it
// to 0.
unsigned ls_useCount = 1;
bool ls_startedSym = false;  // whether lsInit started the symbol-table module

// Stores and returns the status, so a public call can end with return ls_set(st).
int ls_set(int status)
{
    ls_status = status;
    return status;
}

// The message goes to stdout and is flushed before exitAbort. Codes used here: 1 for a call after
// the last lsFinish, 2 for a use count that wrapped, 10 for a symbol-table lookup that failed.
[[noreturn]] void ls_abort(int code)
{
    printf("Aborting in module LS on internal error '%d'\n", code);
    fflush(stdout);
    exitAbort();
}

void ls_check()
{
    if (ls_useCount == 0)
        ls_abort(1);
}

// The tag is handed to memAlloc with the list. sorted is dropped when there is no compare
// function, and the index is made only with one.
LsList *ls_make(LsReleaseFn release, LsCompareFn compare, bool sorted, const char *tag)
{
    ls_check();
    LsList *list = static_cast<LsList *>(memAlloc(sizeof(LsList), tag));
    list->count = 0;
    list->first = list->last = list->cursor = nullptr;
    list->cursorIndex = 0;
    list->release = release;
    list->compare = compare;
    list->sorted = compare && sorted;
    list->index = compare ? symCMPNew(compare, nullptr) : nullptr;
    ls_set(LS_OK);
    return list;
}

// The cell at index (1 .. count), walked from the nearest of the cursor, first and last.
LsCell *ls_nodeAt(LsList *list, int index)
{
    // Steps needed from each end. With count 10 and the cursor at 4, index 6 gives fromFirst 5,
    // fromLast 4 and a cursor distance of 2, so it walks two cells forward from the cursor; index
    // 9 gives distance 5 against fromLast 1, so it walks back from the last.
    int fromFirst = index - 1;
    int fromLast = list->count - index;
    if (list->cursorIndex) {
        int d = index - list->cursorIndex;
        int dist = d < 0 ? -d : d;
        // The cursor is used only when strictly nearer than both ends; on a tie the ends win.
        if (dist < fromFirst && dist < fromLast) {
            LsCell *n = list->cursor;
            for (; d > 0; --d)
                n = n->next;
            for (; d < 0; ++d)
                n = n->prev;
            return n;
        }
    }
    // When both ends are equally far the walk starts from the last cell.
    if (fromFirst < fromLast) {
        LsCell *n = list->first;
        while (fromFirst--)
            n = n->next;
        return n;
    }
    LsCell *n = list->last;
    while (fromLast--)
        n = n->prev;
    return n;
}

// Finds the cell at a position for reading or cursor moves; changes nothing.
int ls_locate(LsList *list, int position, LsCell **node, int *index)
{
    // A null list answers LS_EMPTY, as an empty one does, before any position is checked.
    if (!list || list->count == 0)
        return LS_EMPTY;
    switch (position) {
    case LS_CURRENT:
    case LS_PREV:
    case LS_NEXT:
        if (!list->cursorIndex)
            return LS_NO_CURSOR;
        if (position == LS_CURRENT) {
            *node = list->cursor;
            *index = list->cursorIndex;
        } else if (position == LS_PREV) {
            // LS_PREV at the first element and LS_NEXT at the last are refused rather than
            // wrapping round.
            if (list->cursorIndex == 1)
                return LS_BAD_POSITION;
            *node = list->cursor->prev;
            *index = list->cursorIndex - 1;
        } else {
            if (list->cursorIndex == list->count)
                return LS_BAD_POSITION;
            *node = list->cursor->next;
            *index = list->cursorIndex + 1;
        }
        return LS_OK;
    case LS_FIRST:
        *node = list->first;
        *index = 1;
        return LS_OK;
    case LS_LAST:
        *node = list->last;
        *index = list->count;
        return LS_OK;
    // Every other value is taken as an index; only 1 .. count is accepted, so an unknown code is
    // LS_BAD_POSITION too.
    default:
        if (position < 1 || position > list->count)
            return LS_BAD_POSITION;
        *node = ls_nodeAt(list, position);
        *index = position;
        return LS_OK;
    }
}

// Finds where an addition at position goes: before *before (null: at the end), so that
// the new element gets index *index. Changes nothing.
int ls_placeAdd(LsList *list, int position, const void *element, LsCell **before, int *index)
{
    // Only a null list is LS_EMPTY here: an empty list takes an addition at index 1.
    if (!list)
        return LS_EMPTY;
    // LS_SORTED is the lowest code accepted; an index may go up to count + 1, which appends. With
    // three elements, indices 1 to 4 are valid.
    if (position < LS_SORTED || position == 0 || position > list->count + 1)
        return LS_BAD_POSITION;
    // A positive index is turned into a named code where it can, so the cell is reached through
    // the cursor, first or last pointer instead of by walking.
    int code = position;
    if (position > 0) {
        // An index next to the cursor is served from the cursor; index cursor - 1 stays
        // an index, since inserting before the cursor would not land there.
        if (list->cursorIndex && position == list->cursorIndex)
            code = LS_CURRENT;
        else if (position == 1)
            code = LS_FIRST;
        else if (list->cursorIndex && position == list->cursorIndex + 1)
            code = LS_NEXT;
        else if (position == list->count + 1)
            code = LS_LAST;
    }
    // A sorted list takes only LS_SORTED and an unsorted one never; an index on a sorted list is
    // refused even when it was turned into a named code.
    if (list->sorted ? code != LS_SORTED : code == LS_SORTED)
        return LS_BAD_POSITION;
    switch (code) {
    // Both insert before the cursor: the new element takes the cursor's index and ls_link then
    // moves cursorIndex up by one, so the cursor stays on the element it held.
    case LS_CURRENT:
    case LS_PREV:
        if (!list->cursorIndex)
            return LS_NO_CURSOR;
        *before = list->cursor;
        *index = list->cursorIndex;
        return LS_OK;
    // before may be null when the cursor is on the last element, which appends.
    case LS_NEXT:
        if (!list->cursorIndex)
            return LS_NO_CURSOR;
        *before = list->cursor->next;
        *index = list->cursorIndex + 1;
        return LS_OK;
    case LS_FIRST:
        *before = list->first;
        *index = 1;
        return LS_OK;
    case LS_LAST:
        *before = nullptr;
        *index = list->count + 1;
        return LS_OK;
    case LS_SORTED: {
        // Before the first element that sorts after the new one; equal ones never reach
        // here, the index refuses them.
        int i = 1;
        LsCell *n = list->first;
        // Skips every element the new one is not less than. In 2, 5, 8, adding 6 skips 2 and 5 and
        // stops before 8 with index 3.
        while (n && list->compare(element, n->element) != SYM_CMP_LESS) {
            n = n->next;
            ++i;
        }
        *before = n;
        *index = i;
        return LS_OK;
    }
    // An index from 2 to count that no named code serves: the new element goes before the one now
    // holding it.
    default:
        *before = ls_nodeAt(list, position);
        *index = position;
        return LS_OK;
    }
}

// Links cell before `before` (null: at the end) as element number index.
void ls_link(LsList *list, LsCell *cell, LsCell *before, int index)
{
    // Appending (before null) links after the current last cell.
    cell->next = before;
    cell->prev = before ? before->prev : list->last;
    if (cell->prev)
        cell->prev->next = cell;
    else
        list->first = cell;
    if (before)
        before->prev = cell;
    else
        list->last = cell;
    ++list->count;
    // An element linked at or before the cursor's position pushes it up: cursor at 3 and a new
    // element at 3 leave the cursor on the same cell, now number 4.
    if (list->cursorIndex && list->cursorIndex >= index)
        ++list->cursorIndex;
}

// Takes the cell out of the chain without freeing it; ls_takeOut and ls_move decide what becomes
// of it.
void ls_unlink(LsList *list, LsCell *node, int index)
{
    if (node->prev)
        node->prev->next = node->next;
    else
        list->first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list->last = node->prev;
    --list->count;
    // Removing the cursor's element leaves no cursor rather than moving it to a neighbour; a
    // cursor after the removed cell moves down by one.
    if (list->cursorIndex == index) {
        list->cursorIndex = 0;
        list->cursor = nullptr;
    } else if (list->cursorIndex > index) {
        --list->cursorIndex;
    }
}

// Adds element; a duplicate refused by the index goes to the list's release callback
// when releaseRefused is set.
int ls_add(LsList *list, int position, void *element, bool releaseRefused)
{
    LsCell *before = nullptr;
    int index = 0;
    // The place is found before anything is allocated, so a refused position leaves the list and
    // the element untouched.
    int st = ls_placeAdd(list, position, element, &before, &index);
    if (st != LS_OK)
        return st;
    LsCell *cell = static_cast<LsCell *>(memAlloc(sizeof(LsCell), "lsAdd"));
    cell->element = element;
    // The index is asked before the cell is linked, so a duplicate never enters the chain; its
    // cell is freed and the element released only when releaseRefused is set.
    if (list->index && symInsert(list->index, element, cell) == SYM_DUPLICATE) {
        memFree(cell, "lsAdd");
        if (releaseRefused && list->release)
            list->release(element);
        return LS_DUPLICATE;
    }
    ls_link(list, cell, before, index);
    return LS_OK;
}

// Appending position of a list: the end, or the sort order of a sorted list.
int ls_endOf(const LsList *list)
{
    return list->sorted ? LS_SORTED : LS_LAST;
}

// Finds the cell a removal at position takes; changes nothing.
int ls_placeRemove(LsList *list, int position, LsCell **node, int *index)
{
    // These positions are refused before the list is looked at, so a bad position is reported even
    // for a null or empty list.
    if (position < LS_NEXT || position == 0)
        return LS_BAD_POSITION;
    if (!list || list->count == 0)
        return LS_EMPTY;
    if (position > list->count)
        return LS_BAD_POSITION;
    return ls_locate(list, position, node, index);
}

// Takes the cell out of the list and its index and releases the cell; gives the element.
void *ls_takeOut(LsList *list, LsCell *node, int index)
{
    // The index entry is removed by element, before the cell is unlinked and freed; the caller
    // decides whether to release or re-add the element.
    void *element = node->element;
    if (list->index)
        symCBDelete(list->index, element, nullptr);
    ls_unlink(list, node, index);
    memFree(node, "lsDelete");
    return element;
}

// release is passed apart from the list's own, so lsCBDelete can delete with another callback, or
// with none to hand the element back to nobody.
int ls_delete(LsList *list, int position, LsReleaseFn release)
{
    ls_check();
    LsCell *node = nullptr;
    int index = 0;
    int st = ls_placeRemove(list, position, &node, &index);
    if (st != LS_OK)
        return ls_set(st);
    void *element = ls_takeOut(list, node, index);
    if (release)
        release(element);
    return ls_set(LS_OK);
}

// Moves the element at position of list to other at otherPosition. When other refuses
// the position, the element goes back where it was and the cursor as it stood.
int ls_move(LsList *list, int position, LsList *other, int otherPosition)
{
    LsCell *node = nullptr;
    int index = 0;
    int st = ls_placeRemove(list, position, &node, &index);
    if (st != LS_OK)
        return st;
    // A null destination is found only after the source position was checked, so an empty source
    // answers LS_EMPTY first.
    if (!other)
        return LS_EMPTY;
    // ls_unlink may drop or shift the cursor; these are put back if the destination refuses.
    int savedCursorIndex = list->cursorIndex;
    LsCell *savedCursor = list->cursor;
    void *element = node->element;
    if (list->index)
        symCBDelete(list->index, element, nullptr);
    ls_unlink(list, node, index);

    LsCell *before = nullptr;
    int otherIndex = 0;
    st = ls_placeAdd(other, otherPosition, element, &before, &otherIndex);
    if (st != LS_OK) {
        // The cell goes back before the one now at its old index, or at the end when it was the
        // last.
        LsCell *back = index <= list->count ? ls_nodeAt(list, index) : nullptr;
        ls_link(list, node, back, index);
        if (list->index)
            symInsert(list->index, element, node);
        list->cursorIndex = savedCursorIndex;
        list->cursor = savedCursor;
        return st;
    }
    // A duplicate in the destination: the cell is freed and the element goes to the destination's
    // release callback, so neither list holds it afterwards.
    if (other->index && symInsert(other->index, element, node) == SYM_DUPLICATE) {
        memFree(node, "lsMove");
        if (other->release)
            other->release(element);
        return LS_DUPLICATE;
    }
    ls_link(other, node, before, otherIndex);
    return LS_OK;
}

// keep spares the elements a set operation's result took over; every cell is freed whether or not
// its element is released. The index is destroyed before the cells.
void ls_destroy(LsList *list, LsReleaseFn release, const std::unordered_set<void *> *keep)
{
    if (!list)
        return;
    ls_check();
    symCBDestroy(list->index, nullptr);
    LsCell *n = list->first;
    while (n) {
        LsCell *next = n->next;
        if (release && !(keep && keep->count(n->element)))
            release(n->element);
        memFree(n, "lsDestroy");
        n = next;
    }
    memFree(list, "lsDestroy");
    ls_set(LS_OK);
}

// Appends without index or cursor work to a plain list being built.
void ls_append(LsList *list, void *element)
{
    // Adds no index entry, so it serves only lists made without a compare function (lsDup,
    // lsCommon, lsDifference, lsUnion); the cursor is never at or after count + 1, so it never
    // moves.
    LsCell *cell = static_cast<LsCell *>(memAlloc(sizeof(LsCell), "lsAdd"));
    cell->element = element;
    ls_link(list, cell, nullptr, list->count + 1);
}

// Needs list->index, which callers make sure of by checking compare; any symFind answer other than
// found or absent aborts with code 10.
bool ls_found(LsList *list, const void *element)
{
    int st = symFind(list->index, element, nullptr);
    if (st != SYM_OK && st != SYM_ABSENT)
        ls_abort(10);
    return st == SYM_OK;
}

// The result has the same release, compare and sortedness as list, so it also refuses duplicates.
LsList *ls_resultLike(LsList *list)
{
    return ls_make(list->release, list->compare, list->sorted, "lsCMPCreate");
}

// Without convert the input element itself goes into the result and is recorded in taken, so
// destroying the inputs spares it; with convert the result holds the converted element and the
// input keeps its own.
void *ls_convert(LsConvertFn convert, void *element, std::unordered_set<void *> *taken)
{
    if (!convert) {
        taken->insert(element);
        return element;
    }
    void *converted = nullptr;
    convert(element, &converted);
    return converted;
}

// Destroys the inputs of a set operation, sparing the elements the result took over.
void ls_destroyInputs(LsList *list, LsList *other, const std::unordered_set<void *> &taken)
{
    // The guard keeps a list given as both inputs from being destroyed twice.
    ls_destroy(list, list->release, &taken);
    if (other != list)
        ls_destroy(other, other->release, &taken);
}

enum LsSetOp { LS_SET_INTERSECT, LS_SET_DIFFERENCE, LS_SET_UNION };

// The body of the indexed set operations. Intersection walks the shorter list and keeps
// what the other's index holds; difference walks list and keeps what other's index
// lacks; union keeps all of list, then walks other and keeps what list's index lacks.
int ls_cmpSet(LsSetOp op, LsList *list, LsList *other, int destroy, LsConvertFn convert, LsList **out)
{
    ls_check();
    *out = nullptr;
    // Both lists need a compare function, since ls_found asks their index.
    if (!list || !other || !list->compare || !other->compare)
        return ls_set(LS_NO_COMPARE);
    LsList *result = ls_resultLike(list);
    std::unordered_set<void *> taken;
    // Each kept element is added at the result's end or sort position; a duplicate the result's
    // index refuses goes to its release callback.
    auto keep = [&](void *element) {
        ls_add(result, ls_endOf(result), ls_convert(convert, element, &taken), true);
    };
    LsList *walked = list;
    LsList *tested = other;
    // Intersection walks the shorter list, list on a tie; with five elements in list and three in
    // other it walks other. An unsorted result keeps the walked list's order.
    if (op == LS_SET_INTERSECT && other->count < list->count) {
        walked = other;
        tested = list;
    }
    // For intersection an element is kept when found in the tested list, for difference when not
    // found: the comparison with op == LS_SET_INTERSECT picks which.
    for (LsCell *n = walked->first; n; n = n->next)
        if (op == LS_SET_UNION || ls_found(tested, n->element) == (op == LS_SET_INTERSECT))
            keep(n->element);
    if (op == LS_SET_UNION)
        for (LsCell *n = other->first; n; n = n->next)
            if (!ls_found(list, n->element))
                keep(n->element);
    // Nonzero destroy releases both inputs with their own callbacks, except the elements recorded
    // in taken.
    if (destroy)
        ls_destroyInputs(list, other, taken);
    *out = result;
    return ls_set(LS_OK);
}

}  // namespace

// A plain list: no release callback, no compare function, no index.
LsList *lsNew(void)
{
    return ls_make(nullptr, nullptr, false, "lsCreate");
}

LsList *lsCBNew(LsReleaseFn release)
{
    return ls_make(release, nullptr, false, "lsCBCreate");
}

// Indexed by compare; sorted only when sorted is nonzero.
LsList *lsCMPNew(LsCompareFn compare, LsReleaseFn release, int sorted)
{
    return ls_make(release, compare, sorted != 0, "lsCMPCreate");
}

void lsDestroy(LsList *list)
{
    if (list)
        ls_destroy(list, list->release, nullptr);
}

// Releases the elements with the given callback instead of the list's own; null releases none.
void lsCBDestroy(LsList *list, LsReleaseFn release)
{
    ls_destroy(list, release, nullptr);
}

// list must not be null.
void lsSetCBFree(LsList *list, LsReleaseFn release)
{
    ls_check();
    list->release = release;
    ls_set(LS_OK);
}

void lsCBFree(void *element)
{
    memFree(element, "lsCBFree");
}

// Maps the sign of strCmp onto the symbol-table answers, so lists of strings can be indexed and
// sorted.
int lsCBCompareStr(const void *a, const void *b)
{
    int c = strCmp(static_cast<const char *>(a), static_cast<const char *>(b));
    return c == 0 ? SYM_CMP_EQUAL : c < 0 ? SYM_CMP_LESS
                                          : SYM_CMP_GREATER;
}

int lsAdd(LsList *list, int position, void *element)
{
    ls_check();
    // releaseRefused is set: a duplicate handed to lsAdd is released with the list's callback.
    return ls_set(ls_add(list, position, element, true));
}

// On success the cursor moves to the element read; on failure it stays and *element is null.
int lsGet(LsList *list, int position, void **element)
{
    ls_check();
    LsCell *node = nullptr;
    int index = 0;
    int st = ls_locate(list, position, &node, &index);
    if (st == LS_OK) {
        list->cursor = node;
        list->cursorIndex = index;
    }
    if (element)
        *element = st == LS_OK ? node->element : nullptr;
    return ls_set(st);
}

int lsSetPos(LsList *list, int position)
{
    ls_check();
    if (list) {
        // Stepping off an end, or to an end of an empty list, ends a walk: no cursor.
        bool offEnd = (list->count == 0 && (position == LS_FIRST || position == LS_LAST)) ||
                      (list->cursorIndex && position == LS_NEXT && list->cursorIndex == list->count) ||
                      (list->cursorIndex && position == LS_PREV && list->cursorIndex == 1);
        // Here lsSetPos answers LS_OK with no cursor where lsGet would answer LS_BAD_POSITION or
        // LS_EMPTY, so a loop of lsSetPos(LS_NEXT) ends cleanly.
        if (offEnd) {
            list->cursorIndex = 0;
            list->cursor = nullptr;
            return ls_set(LS_OK);
        }
    }
    LsCell *node = nullptr;
    int index = 0;
    int st = ls_locate(list, position, &node, &index);
    if (st == LS_OK) {
        list->cursor = node;
        list->cursorIndex = index;
    }
    return ls_set(st);
}

// The cell calls walk a list without touching its cursor; a null list or cell gives null.
LsCell *lsCellFirst(LsList *list)
{
    ls_check();
    return list ? list->first : nullptr;
}

LsCell *lsCellNext(LsCell *cell)
{
    return cell ? cell->next : nullptr;
}

void *lsCellElement(LsCell *cell)
{
    return cell ? cell->element : nullptr;
}

bool lsHasCurrent(LsList *list)
{
    ls_check();
    return list && list->cursorIndex != 0;
}

int lsCurrentIndex(LsList *list)
{
    ls_check();
    return list ? list->cursorIndex : 0;
}

// Always LS_OK; an index of 0 means there is no cursor.
int lsGetCurrentIndex(LsList *list, int *index)
{
    *index = lsCurrentIndex(list);
    return ls_set(LS_OK);
}

int lsCount(LsList *list)
{
    ls_check();
    return list ? list->count : 0;
}

int lsGetCount(LsList *list, int *count)
{
    *count = lsCount(list);
    return ls_set(LS_OK);
}

bool lsIsEmpty(LsList *list)
{
    return lsCount(list) == 0;
}

int lsDelete(LsList *list, int position)
{
    return ls_delete(list, position, list ? list->release : nullptr);
}

int lsCBDelete(LsList *list, int position, LsReleaseFn release)
{
    return ls_delete(list, position, release);
}

// With an index, an element the compare function finds equal counts as contained; without one,
// only the same pointer does.
bool lsContains(LsList *list, const void *element)
{
    ls_check();
    if (!list)
        return false;
    if (list->index)
        return ls_found(list, element);
    for (LsCell *n = list->first; n; n = n->next)
        if (n->element == element)
            return true;
    return false;
}

// The cursor is left as it was.
void lsForEach(LsList *list, LsVisitFn visit)
{
    ls_check();
    if (!list)
        return;
    for (LsCell *n = list->first; n;) {
        LsCell *next = n->next;  // the callback may release the element
        visit(n->element);
        n = next;
    }
}

void lsForEachData(LsList *list, LsVisitDataFn visit, void *data)
{
    ls_check();
    if (!list)
        return;
    for (LsCell *n = list->first; n;) {
        LsCell *next = n->next;
        visit(n->element, data);
        n = next;
    }
}

int lsStatus(void)
{
    return ls_status;
}

void lsStatusClear(void)
{
    ls_status = LS_OK;
}

void lsInit(void)
{
    // The count is 0 only after lsFinish took it down from 1, so only then is the symbol-table
    // module started again and marked as started here.
    if (ls_useCount == 0) {
        symInit();
        ls_startedSym = true;
    }
    // An unsigned count that wraps to 0 aborts with code 2.
    if (++ls_useCount == 0)
        ls_abort(2);
}

void lsFinish(void)
{
    if (ls_useCount == 0)
        ls_abort(1);
    // Only the symbol-table start made by lsInit is undone here: the module starts
    // usable without it, and finishing a module nobody started would abort.
    if (ls_useCount == 1 && ls_startedSym) {
        symFinish();
        ls_startedSym = false;
    }
    --ls_useCount;
}

// The copy is plain (no release, compare, index or order) and shares the element pointers, so
// destroying it releases none of them.
LsList *lsDup(LsList *list)
{
    ls_check();
    if (!list)
        return nullptr;
    LsList *copy = ls_make(nullptr, nullptr, false, "lsDup");
    for (LsCell *n = list->first; n; n = n->next)
        ls_append(copy, n->element);
    return copy;
}

// A null list gives LS_OK with *out null. The copy keeps list's callbacks and order; convert, when
// given, writes the element the copy holds.
int lsCopy(LsList *list, LsConvertFn convert, LsList **out)
{
    ls_check();
    *out = nullptr;
    if (!list)
        return ls_set(LS_OK);
    LsList *copy = ls_make(list->release, list->compare, list->sorted, "lsCopy");
    for (LsCell *n = list->first; n; n = n->next) {
        void *element = n->element;
        if (convert)
            convert(n->element, &element);
        ls_add(copy, ls_endOf(copy), element, true);
    }
    *out = copy;
    return ls_set(LS_OK);
}

// The elements are shared with other; releaseRefused is off, so a duplicate refused by list's
// index stays with other unreleased.
int lsAppendList(LsList *list, LsList *other)
{
    ls_check();
    if (!list || !other)
        return ls_set(LS_OK);
    // Counted first: appending a list to itself must stop at its old end.
    int n = other->count;
    LsCell *node = other->first;
    for (int i = 0; i < n; ++i, node = node->next)
        ls_add(list, ls_endOf(list), node->element, false);
    return ls_set(LS_OK);
}

// Elements are taken from other's front in turn; one list's duplicate is released by list's
// callback and the call answers LS_DUPLICATE once the rest are moved.
int lsAppendMove(LsList *list, LsList *other)
{
    ls_check();
    if (!list || !other || list == other)
        return ls_set(LS_OK);
    int st = LS_OK;
    while (other->first) {
        void *element = ls_takeOut(other, other->first, 1);
        if (ls_add(list, ls_endOf(list), element, true) == LS_DUPLICATE)
            st = LS_DUPLICATE;
    }
    return ls_set(st);
}

int lsMove(LsList *list, int position, LsList *other, int otherPosition)
{
    ls_check();
    return ls_set(ls_move(list, position, other, otherPosition));
}

// Each pass moves the first element; a duplicate is noted and the moves go on, any other refusal
// stops at once. Onto itself at LS_LAST, n passes rotate the list back to its own order.
int lsMoveAll(LsList *list, LsList *other, int otherPosition)
{
    ls_check();
    if (!list)
        return ls_set(LS_OK);
    int st = LS_OK;
    // Counted first: moving a list onto itself must not go round for ever.
    for (int n = list->count; n > 0; --n) {
        int moved = ls_move(list, LS_FIRST, other, otherPosition);
        if (moved == LS_DUPLICATE)
            st = LS_DUPLICATE;
        else if (moved != LS_OK)
            return ls_set(moved);
    }
    return ls_set(st);
}

// Matches by pointer, each occurrence in other used once: list a, a, b against other a, c gives a.
// The result keeps list's order and shares its elements.
LsList *lsCommon(LsList *list, LsList *other)
{
    ls_check();
    LsList *result = ls_make(nullptr, nullptr, false, "lsCommon");
    if (!list || !other)
        return result;
    std::unordered_map<void *, int> available;
    for (LsCell *n = other->first; n; n = n->next)
        ++available[n->element];
    for (LsCell *n = list->first; n; n = n->next) {
        auto it = available.find(n->element);
        if (it != available.end() && it->second > 0) {
            --it->second;
            ls_append(result, n->element);
        }
    }
    return result;
}

// Drops every occurrence of any pointer in other; a null other gives a copy of list.
LsList *lsDifference(LsList *list, LsList *other)
{
    ls_check();
    LsList *result = ls_make(nullptr, nullptr, false, "lsDifference");
    if (!list)
        return result;
    std::unordered_set<void *> excluded;
    if (other)
        for (LsCell *n = other->first; n; n = n->next)
            excluded.insert(n->element);
    for (LsCell *n = list->first; n; n = n->next)
        if (!excluded.count(n->element))
            ls_append(result, n->element);
    return result;
}

// Keeps the first occurrence of each pointer, list's elements first, then other's new ones;
// duplicates within one list collapse too.
LsList *lsUnion(LsList *list, LsList *other)
{
    ls_check();
    LsList *result = ls_make(nullptr, nullptr, false, "lsUnion");
    std::unordered_set<void *> seen;
    for (LsList *source : {list, other}) {
        if (!source)
            continue;
        for (LsCell *n = source->first; n; n = n->next)
            if (seen.insert(n->element).second)
                ls_append(result, n->element);
    }
    return result;
}

int lsCMPIntersect(LsList *list, LsList *other, int destroy, LsConvertFn convert, LsList **out)
{
    return ls_cmpSet(LS_SET_INTERSECT, list, other, destroy, convert, out);
}

int lsCMPDifference(LsList *list, LsList *other, int destroy, LsConvertFn convert, LsList **out)
{
    return ls_cmpSet(LS_SET_DIFFERENCE, list, other, destroy, convert, out);
}

int lsCMPUnion(LsList *list, LsList *other, int destroy, LsConvertFn convert, LsList **out)
{
    return ls_cmpSet(LS_SET_UNION, list, other, destroy, convert, out);
}

// Removes from list what other's index lacks, releasing it with list's callback, then destroys
// other with its own callback. When both are the same list it returns at once and destroys
// nothing.
int lsCMPRetain(LsList *list, LsList *other)
{
    ls_check();
    if (!list || !other || !list->compare || !other->compare)
        return ls_set(LS_NO_COMPARE);
    if (list == other)
        return ls_set(LS_OK);
    // index follows n's position among the cells kept so far, as ls_takeOut needs: for a, b, c
    // against b, a goes at 1, b stays at 1 and index becomes 2, c goes at 2.
    int index = 1;
    for (LsCell *n = list->first; n;) {
        LsCell *next = n->next;
        if (ls_found(other, n->element)) {
            ++index;
        } else {
            void *element = ls_takeOut(list, n, index);
            if (list->release)
                list->release(element);
        }
        n = next;
    }
    lsDestroy(other);
    return ls_set(LS_OK);
}
