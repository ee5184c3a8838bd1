// Lists: positions, cursor movement through insertion and removal, indexes and the
// whole-list operations.
#include "runtime/ls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "runtime/mem.h"

namespace {

// Elements are pointers to single letters of one pool, shown as that letter.
char letters[] = "abcdefghijklmnopqrstuvwxyzX";

// Each letter maps to its first place in the pool, so the same letter always gives the same
// pointer and elements can be compared by pointer; a letter not in the pool gives a null pointer.
void *el(char c)
{
    return strchr(letters, c);
}

// Callback for lsForEachData: the element points into the letter pool, and the letter it points at
// is added to the string passed as out.
void appendLetter(void *element, void *out)
{
    *static_cast<std::string *>(out) += *static_cast<char *>(element);
}

// Renders a list of pool letters in list order, so a list holding a, b, c reads "abc" and an empty
// list reads "".
std::string contents(LsList *list)
{
    std::string s;
    lsForEachData(list, appendLetter, &s);
    return s;
}

// A plain list of the letters of text with the cursor on element `cursor` (0: none).
LsList *make(const char *text, int cursor = 0)
{
    // Positions are 1-based: make("abcde", 3) appends a to e in text order and puts the cursor on
    // 'c'.
    LsList *list = lsNew();
    for (const char *p = text; *p; ++p) {
        EXPECT_EQ(lsAdd(list, LS_LAST, el(*p)), LS_OK);
    }
    // With cursor 0 the list keeps the cursor lsNew gave it, which the tests expect to be none
    // (lsCurrentIndex 0).
    if (cursor) {
        EXPECT_EQ(lsSetPos(list, cursor), LS_OK);
    }
    return list;
}

// Letters handed to recordRelease, in release order; each case clears it first so it holds only
// what that case released.
std::string released;
void recordRelease(void *element)
{
    released += *static_cast<char *>(element);
}

// Texts on the heap, so that the sanitizers see every release.
LsList *makeTexts(std::initializer_list<const char *> texts, int sorted = 0)
{
    // The list compares texts with lsCBCompareStr and releases them with lsCBFree, so lsDestroy
    // frees every element it still holds.
    LsList *list = lsCMPNew(lsCBCompareStr, lsCBFree, sorted);
    for (const char *t : texts) {
        // A sorted list is filled with LS_SORTED, since plain positions are refused there; an
        // unsorted one appends.
        EXPECT_EQ(lsAdd(list, sorted ? LS_SORTED : LS_LAST, memStr(t, "test")), LS_OK);
    }
    return list;
}

void appendText(void *element, void *out)
{
    std::string *s = static_cast<std::string *>(out);
    // The comma goes only between items: "a" then "b" gives "a,b", and an empty list gives "".
    if (!s->empty())
        *s += ',';
    *s += static_cast<char *>(element);
}

std::string texts(LsList *list)
{
    std::string s;
    lsForEachData(list, appendText, &s);
    return s;
}

TEST(Ls, EmptyList)
{
    LsList *list = lsNew();
    void *e = el('a');
    // Moving to the first element of an empty list succeeds but leaves no current element.
    EXPECT_EQ(lsSetPos(list, LS_FIRST), LS_OK);
    EXPECT_FALSE(lsHasCurrent(list));
    EXPECT_EQ(lsSetPos(list, LS_LAST), LS_OK);
    // e starts non-null to show that a failed get clears the output pointer.
    EXPECT_EQ(lsGet(list, LS_FIRST, &e), LS_EMPTY);
    EXPECT_EQ(e, nullptr);
    // The status of the last call stays readable until lsStatusClear resets it.
    EXPECT_EQ(lsStatus(), LS_EMPTY);
    lsStatusClear();
    EXPECT_EQ(lsStatus(), LS_OK);
    EXPECT_EQ(lsDelete(list, LS_FIRST), LS_EMPTY);
    EXPECT_EQ(lsSetPos(list, LS_NEXT), LS_EMPTY);
    EXPECT_TRUE(lsIsEmpty(list));
    // On an empty list only index 1 (count plus one) is a valid place to add.
    EXPECT_EQ(lsAdd(list, 2, el('a')), LS_BAD_POSITION);
    EXPECT_EQ(lsAdd(list, 1, el('a')), LS_OK);
    EXPECT_EQ(contents(list), "a");
    int n = 0;
    EXPECT_EQ(lsGetCount(list, &n), LS_OK);
    EXPECT_EQ(n, 1);
    lsDestroy(list);
    // A null list is tolerated: it counts as empty, has no cursor, and destroying it does nothing.
    EXPECT_EQ(lsCount(nullptr), 0);
    EXPECT_EQ(lsCurrentIndex(nullptr), 0);
    lsDestroy(nullptr);
}

TEST(Ls, AddKeepsCursorOnItsElement)
{
    struct Case {
        int cursor;
        int position;
        int status;
        const char *after;
        int cursorAfter;
    };
    // Example: cursor 3 is on 'c'; adding at LS_CURRENT puts X before it, giving "abXcde", and the
    // cursor follows 'c' to index 4. Adding after the cursor (LS_NEXT, LS_LAST, or indexes 4 to 6)
    // leaves it at 3. Valid indexes run from 1 to count plus one, here 6.
    const Case cases[] = {
        {3, LS_CURRENT, LS_OK, "abXcde", 4},
        {3, LS_PREV, LS_OK, "abXcde", 4},
        {3, LS_NEXT, LS_OK, "abcXde", 3},
        {3, LS_FIRST, LS_OK, "Xabcde", 4},
        {3, LS_LAST, LS_OK, "abcdeX", 3},
        {1, LS_PREV, LS_OK, "Xabcde", 2},
        {5, LS_NEXT, LS_OK, "abcdeX", 5},
        {0, LS_FIRST, LS_OK, "Xabcde", 0},
        // Each index puts the element at that index, whatever the cursor.
        {3, 1, LS_OK, "Xabcde", 4},
        {3, 2, LS_OK, "aXbcde", 4},
        {3, 3, LS_OK, "abXcde", 4},
        {3, 4, LS_OK, "abcXde", 3},
        {3, 5, LS_OK, "abcdXe", 3},
        {3, 6, LS_OK, "abcdeX", 3},
        {2, 1, LS_OK, "Xabcde", 3},
        {5, 4, LS_OK, "abcXde", 6},
        {0, 3, LS_OK, "abXcde", 0},
        {0, 6, LS_OK, "abcdeX", 0},
        // Refusals leave list and cursor alone.
        {3, 7, LS_BAD_POSITION, "abcde", 3},
        {3, 0, LS_BAD_POSITION, "abcde", 3},
        {0, 0, LS_BAD_POSITION, "abcde", 0},
        {3, -7, LS_BAD_POSITION, "abcde", 3},
        {3, LS_SORTED, LS_BAD_POSITION, "abcde", 3},
        {0, LS_CURRENT, LS_NO_CURSOR, "abcde", 0},
        {0, LS_PREV, LS_NO_CURSOR, "abcde", 0},
        {0, LS_NEXT, LS_NO_CURSOR, "abcde", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " position " << c.position);
        LsList *list = make("abcde", c.cursor);
        EXPECT_EQ(lsAdd(list, c.position, el('X')), c.status);
        // lsStatus reports the same value that lsAdd returned, for success and refusal alike.
        EXPECT_EQ(lsStatus(), c.status);
        EXPECT_EQ(contents(list), c.after);
        EXPECT_EQ(lsCurrentIndex(list), c.cursorAfter);
        EXPECT_EQ(lsCount(list), static_cast<int>(strlen(c.after)));
        if (c.cursorAfter) {
            void *e = nullptr;
            ASSERT_EQ(lsGet(list, LS_CURRENT, &e), LS_OK);
            // The cursor is checked by element as well as by index: it must still be on the letter
            // it was on before.
            EXPECT_EQ(e, el("abcde"[c.cursor - 1]));
        }
        // The links both ways agree with the order seen.
        std::string backward;
        // Walking back from LS_LAST with LS_PREV until no element is current exercises the
        // backward links, which contents does not.
        for (lsSetPos(list, LS_LAST); lsHasCurrent(list); lsSetPos(list, LS_PREV)) {
            void *e;
            lsGet(list, LS_CURRENT, &e);
            backward.insert(backward.begin(), *static_cast<char *>(e));
        }
        EXPECT_EQ(backward, c.after);
        lsDestroy(list);
    }
}

TEST(Ls, DeleteMovesCursorWithItsElement)
{
    struct Case {
        int cursor;
        int position;
        int status;
        const char *after;
        int cursorAfter;
        char released;
    };
    // Example: with the cursor on 'c' (3), deleting index 1 shifts 'c' to index 2; deleting the
    // current element leaves no cursor; deleting after the cursor keeps it at 3. LS_PREV at the
    // first element and LS_NEXT at the last are refused.
    const Case cases[] = {
        {3, LS_CURRENT, LS_OK, "abde", 0, 'c'},
        {3, 1, LS_OK, "bcde", 2, 'a'},
        {3, 2, LS_OK, "acde", 2, 'b'},
        {3, LS_PREV, LS_OK, "acde", 2, 'b'},
        {3, LS_NEXT, LS_OK, "abce", 3, 'd'},
        {3, 4, LS_OK, "abce", 3, 'd'},
        {3, 5, LS_OK, "abcd", 3, 'e'},
        {3, LS_LAST, LS_OK, "abcd", 3, 'e'},
        {3, LS_FIRST, LS_OK, "bcde", 2, 'a'},
        {5, LS_LAST, LS_OK, "abcd", 0, 'e'},
        {1, LS_FIRST, LS_OK, "bcde", 0, 'a'},
        {0, LS_FIRST, LS_OK, "bcde", 0, 'a'},
        {0, 3, LS_OK, "abde", 0, 'c'},
        {0, LS_CURRENT, LS_NO_CURSOR, "abcde", 0, 0},
        {0, LS_NEXT, LS_NO_CURSOR, "abcde", 0, 0},
        {1, LS_PREV, LS_BAD_POSITION, "abcde", 1, 0},
        {5, LS_NEXT, LS_BAD_POSITION, "abcde", 5, 0},
        {3, 6, LS_BAD_POSITION, "abcde", 3, 0},
        {3, 0, LS_BAD_POSITION, "abcde", 3, 0},
        {3, LS_SORTED, LS_BAD_POSITION, "abcde", 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " position " << c.position);
        LsList *list = make("abcde", c.cursor);
        // With recordRelease as the list's release callback, each successful delete reports
        // exactly the one letter it removed.
        lsSetCBFree(list, recordRelease);
        released.clear();
        EXPECT_EQ(lsDelete(list, c.position), c.status);
        EXPECT_EQ(contents(list), c.after);
        EXPECT_EQ(lsCurrentIndex(list), c.cursorAfter);
        EXPECT_EQ(released, c.released ? std::string(1, c.released) : std::string());
        // A null callback destroys the list without passing the remaining letters to
        // recordRelease.
        lsCBDestroy(list, nullptr);
    }
    LsList *list = make("ab");
    released.clear();
    // lsCBDelete uses the callback it is given in place of the list's own; with nullptr nothing is
    // released, so only "a" is recorded.
    EXPECT_EQ(lsCBDelete(list, 1, recordRelease), LS_OK);
    EXPECT_EQ(lsCBDelete(list, 1, nullptr), LS_OK);
    EXPECT_EQ(released, "a");
    EXPECT_EQ(lsDelete(list, 1), LS_EMPTY);
    lsDestroy(list);
}

TEST(Ls, CursorMovesAndWalks)
{
    LsList *list = make("abcde");
    std::string seen;
    void *e;
    // The element is read before stepping; stepping past the last element leaves no current
    // element and still reports LS_OK.
    for (lsSetPos(list, LS_FIRST); lsHasCurrent(list);) {
        lsGet(list, LS_CURRENT, &e);
        lsSetPos(list, LS_NEXT);
        seen += *static_cast<char *>(e);
    }
    EXPECT_EQ(seen, "abcde");
    EXPECT_EQ(lsStatus(), LS_OK);
    EXPECT_EQ(lsSetPos(list, LS_PREV), LS_NO_CURSOR);
    EXPECT_EQ(lsGet(list, LS_CURRENT, &e), LS_NO_CURSOR);

    // LS_PREV from the first element drops the cursor instead of failing.
    EXPECT_EQ(lsSetPos(list, LS_FIRST), LS_OK);
    EXPECT_EQ(lsSetPos(list, LS_PREV), LS_OK);
    EXPECT_FALSE(lsHasCurrent(list));

    // From every cursor, every index is reached and becomes the cursor.
    for (int from = 0; from <= 5; ++from)
        for (int to = 1; to <= 5; ++to) {
            // from 0 stands for no cursor, made by stepping past the last element.
            lsSetPos(list, from ? from : LS_LAST);
            if (!from)
                lsSetPos(list, LS_NEXT);
            // A get by index also moves the cursor to that index, whatever the cursor was before.
            ASSERT_EQ(lsGet(list, to, &e), LS_OK);
            EXPECT_EQ(e, el("abcde"[to - 1])) << from << "->" << to;
            EXPECT_EQ(lsCurrentIndex(list), to);
        }
    EXPECT_EQ(lsGet(list, 2, &e), LS_OK);
    EXPECT_EQ(lsGet(list, LS_PREV, &e), LS_OK);
    EXPECT_EQ(e, el('a'));
    // A refused get clears e and leaves the cursor where it was, here at index 1.
    EXPECT_EQ(lsGet(list, LS_PREV, &e), LS_BAD_POSITION);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(lsCurrentIndex(list), 1);
    EXPECT_EQ(lsGet(list, LS_LAST, &e), LS_OK);
    EXPECT_EQ(lsGet(list, LS_NEXT, &e), LS_BAD_POSITION);
    // Index 6 is past the five elements, and LS_SORTED needs an indexed list; both refusals keep
    // the cursor at 5.
    EXPECT_EQ(lsSetPos(list, 6), LS_BAD_POSITION);
    EXPECT_EQ(lsSetPos(list, LS_SORTED), LS_BAD_POSITION);
    EXPECT_EQ(lsCurrentIndex(list), 5);
    int at = 0;
    EXPECT_EQ(lsGetCurrentIndex(list, &at), LS_OK);
    EXPECT_EQ(at, 5);
    EXPECT_TRUE(lsContains(list, el('c')));
    EXPECT_FALSE(lsContains(list, el('z')));
    lsDestroy(list);
}

TEST(Ls, LongListsByIndex)
{
    // Stepping by index reuses the cursor, so these walks stay linear on a long list.
    const int n = 100000;
    LsList *list = lsNew();
    // Adding at index count plus one appends. The elements are the numbers themselves cast to
    // pointers and are never dereferenced.
    for (long i = 1; i <= n; ++i)
        lsAdd(list, i, reinterpret_cast<void *>(i));
    void *e;
    for (long i = 1; i <= n; ++i) {
        ASSERT_EQ(lsGet(list, static_cast<int>(i), &e), LS_OK);
        ASSERT_EQ(e, reinterpret_cast<void *>(i));
    }
    for (long i = n; i >= 1; --i) {
        ASSERT_EQ(lsGet(list, static_cast<int>(i), &e), LS_OK);
        ASSERT_EQ(e, reinterpret_cast<void *>(i));
    }
    // Keep the odd numbers: each removal after the cursor keeps the cursor.
    for (int i = 1; i <= n / 2; ++i) {
        // After i rounds the first i elements are 1, 3, ..., 2i-1, because each delete removes the
        // even number after the cursor. So index n/4 = 25000 holds 49999, that is n/2-1, and the
        // last element is 99999.
        ASSERT_EQ(lsGet(list, i, &e), LS_OK);
        ASSERT_EQ(lsDelete(list, LS_NEXT), LS_OK);
    }
    EXPECT_EQ(lsCount(list), n / 2);
    EXPECT_EQ(lsGet(list, n / 4, &e), LS_OK);
    EXPECT_EQ(e, reinterpret_cast<void *>(n / 2 - 1));
    EXPECT_EQ(lsGet(list, LS_LAST, &e), LS_OK);
    EXPECT_EQ(e, reinterpret_cast<void *>(n - 1));
    lsDestroy(list);
}

TEST(Ls, ForEachLeavesTheCursor)
{
    LsList *list = lsNew();
    // Heap texts in a list made by lsNew: the test releases them itself.
    for (const char *t : {"x", "y", "z"})
        lsAdd(list, LS_LAST, memStr(t, "test"));
    lsSetPos(list, 2);
    std::string seen;
    lsForEachData(list, appendText, &seen);
    EXPECT_EQ(seen, "x,y,z");
    EXPECT_EQ(lsCurrentIndex(list), 2);
    // The callback may release its element.
    lsForEach(list, lsCBFree);
    lsCBDestroy(list, nullptr);
}

TEST(Ls, ItemsWalkInOrderAndLeaveTheCursor)
{
    const struct {
        const char *text;
        int cursor;
    } cases[] = {{"", 0}, {"a", 1}, {"abc", 2}, {"abcde", 0}};
    for (const auto &c : cases) {
        LsList *list = make(c.text, c.cursor);
        std::string seen;
        // lsItems yields the elements as typed pointers in list order; lsVector gives the same
        // order as a vector.
        for (char *letter : lsItems<char>(list))
            seen += *letter;
        EXPECT_EQ(seen, c.text);
        EXPECT_EQ(lsCurrentIndex(list), c.cursor) << c.text;
        std::string asVector;
        for (char *letter : lsVector<char>(list))
            asVector += *letter;
        EXPECT_EQ(asVector, c.text);
        lsDestroy(list);
    }
    // A null list gives an empty vector and a range with no elements, so the loop body must never
    // run.
    EXPECT_TRUE(lsVector<char>(nullptr).empty());
    for (void *element : lsItems(nullptr))
        ADD_FAILURE() << element;
}

TEST(Ls, ItemsLetTheBodyRemoveItsElement)
{
    // Every other element taken out while walking; each is still visited once.
    LsList *list = make("abcdef");
    std::string seen;
    // index follows the 1-based place of the visited letter in the shrinking list. Trace: 'a' at 1
    // is deleted, 'b' moves to 1 and is kept (index 2), 'c' at 2 is deleted, 'd' is kept (index
    // 3), 'e' is deleted and 'f' is kept, leaving "bdf".
    int index = 1;
    for (char *letter : lsItems<char>(list)) {
        seen += *letter;
        if ((*letter - 'a') % 2 == 0)
            EXPECT_EQ(lsCBDelete(list, index, nullptr), LS_OK);
        else
            ++index;
    }
    EXPECT_EQ(seen, "abcdef");
    EXPECT_EQ(contents(list), "bdf");
    // An element added behind the one being visited is walked too.
    std::string grown;
    for (char *letter : lsItems<char>(list)) {
        grown += *letter;
        if (*letter == 'd')
            lsAdd(list, LS_LAST, el('X'));
    }
    EXPECT_EQ(grown, "bdfX");
    lsDestroy(list);
}

TEST(Ls, IndexedListsRefuseDuplicates)
{
    // An unsorted indexed list keeps insertion order ("b,a") but refuses any text the compare
    // function finds equal to one it holds.
    LsList *list = makeTexts({"b", "a"});
    char *again = memStr("a", "test");
    // The refused copy has been released: the sanitizers would report a leak otherwise.
    EXPECT_EQ(lsAdd(list, LS_LAST, again), LS_DUPLICATE);
    EXPECT_EQ(lsStatus(), LS_DUPLICATE);
    EXPECT_EQ(texts(list), "b,a");
    EXPECT_TRUE(lsContains(list, "a"));
    EXPECT_FALSE(lsContains(list, "c"));
    char *refused = memStr("c", "test");
    // LS_SORTED is refused on an unsorted indexed list. The element stays with the caller, which
    // frees it, unlike the released duplicate above.
    EXPECT_EQ(lsAdd(list, LS_SORTED, refused), LS_BAD_POSITION);
    memFree(refused, "test");
    // Deleting "a" also takes it out of the index, so "a" can be added again afterwards.
    EXPECT_EQ(lsDelete(list, LS_LAST), LS_OK);
    EXPECT_FALSE(lsContains(list, "a"));
    EXPECT_EQ(lsAdd(list, 1, memStr("a", "test")), LS_OK);
    EXPECT_EQ(texts(list), "a,b");
    lsDestroy(list);

    LsList *sorted = makeTexts({"m", "c", "x", "a"}, 1);
    EXPECT_EQ(texts(sorted), "a,c,m,x");
    char *other = memStr("b", "test");
    // A sorted list accepts only LS_SORTED. Refused positions leave "b" with the caller, so the
    // same pointer can be added sorted afterwards.
    EXPECT_EQ(lsAdd(sorted, LS_LAST, other), LS_BAD_POSITION);
    EXPECT_EQ(lsAdd(sorted, 1, other), LS_BAD_POSITION);
    EXPECT_EQ(lsAdd(sorted, LS_SORTED, other), LS_OK);
    // The duplicate "m" is not freed here, so the list must release it when it refuses it.
    EXPECT_EQ(lsAdd(sorted, LS_SORTED, memStr("m", "test")), LS_DUPLICATE);
    EXPECT_EQ(texts(sorted), "a,b,c,m,x");
    void *e;
    EXPECT_EQ(lsGet(sorted, 4, &e), LS_OK);
    EXPECT_STREQ(static_cast<char *>(e), "m");
    lsDestroy(sorted);
}

TEST(Ls, WholeListOperationsByPointer)
{
    struct Case {
        const char *list;
        const char *other;
        const char *common;
        const char *difference;
        const char *both;
    };
    // The cases fix the duplicate behaviour. Common has one entry for each element of other found
    // in list ("aa" for abca/aa, "a" for aab/a). Difference drops every copy of a matched element.
    // Union holds each element once.
    const Case cases[] = {
        {"abc", "b", "b", "ac", "abc"},
        {"aab", "a", "a", "b", "ab"},
        {"ab", "bc", "b", "a", "abc"},
        {"abca", "aa", "aa", "bc", "abc"},
        {"", "ab", "", "", "ab"},
        {"ab", "", "", "ab", "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.list << " / " << c.other);
        LsList *list = make(c.list);
        LsList *other = make(c.other);
        LsList *common = lsCommon(list, other);
        LsList *difference = lsDifference(list, other);
        LsList *both = lsUnion(list, other);
        EXPECT_EQ(contents(common), c.common);
        EXPECT_EQ(contents(difference), c.difference);
        EXPECT_EQ(contents(both), c.both);
        for (LsList *l : {list, other, common, difference, both})
            lsDestroy(l);
    }
    LsList *list = make("ab");
    // A null other gives an empty common part and a difference that copies the whole list.
    LsList *none = lsCommon(list, nullptr);
    LsList *all = lsDifference(list, nullptr);
    EXPECT_EQ(contents(none), "");
    EXPECT_EQ(contents(all), "ab");
    EXPECT_EQ(lsDup(nullptr), nullptr);
    LsList *dup = lsDup(list);
    EXPECT_EQ(contents(dup), "ab");
    // Appending a list to itself doubles it once ("ab" becomes "abab") and does not loop.
    EXPECT_EQ(lsAppendList(list, list), LS_OK);
    EXPECT_EQ(contents(list), "abab");
    for (LsList *l : {list, none, all, dup})
        lsDestroy(l);
}

// Converter for copies: it makes a fresh heap copy with the first letter raised to upper case ("b"
// becomes "B"), which holds only when that letter is lower case. The list that receives the copy
// must release it.
void upperCopy(void *element, void **converted)
{
    char *copy = memStr(static_cast<char *>(element), "test");
    copy[0] = static_cast<char>(copy[0] - 'a' + 'A');
    *converted = copy;
}

TEST(Ls, CopyAppendAndMove)
{
    LsList *texts1 = makeTexts({"b", "a"});
    LsList *copy = nullptr;
    // Each element is converted in order, and the copy keeps the source's compare function, so it
    // can be searched and refuses duplicates.
    EXPECT_EQ(lsCopy(texts1, upperCopy, &copy), LS_OK);
    EXPECT_EQ(texts(copy), "B,A");
    EXPECT_TRUE(lsContains(copy, "A"));  // indexed like its source
    EXPECT_EQ(lsAdd(copy, LS_LAST, memStr("B", "test")), LS_DUPLICATE);
    lsDestroy(copy);
    // Copying a null list succeeds and yields a null list.
    EXPECT_EQ(lsCopy(nullptr, nullptr, &copy), LS_OK);
    EXPECT_EQ(copy, nullptr);

    // Appending shares pointers: a duplicate the index refuses stays with its owner.
    LsList *texts2 = makeTexts({"a", "c"});
    EXPECT_EQ(lsAppendList(texts1, texts2), LS_OK);
    EXPECT_EQ(texts(texts1), "b,a,c");
    // Removing "c" without releasing it means lsDestroy(texts2) frees it exactly once.
    EXPECT_EQ(lsCBDelete(texts1, LS_LAST, nullptr), LS_OK);  // "c" belongs to texts2
    lsDestroy(texts1);
    lsDestroy(texts2);

    LsList *list = make("abc", 2);
    LsList *other = make("xy", 1);
    // Every element of list moves after other's own. other's cursor stays on 'x', and list is left
    // empty with no cursor.
    EXPECT_EQ(lsAppendMove(other, list), LS_OK);
    EXPECT_EQ(contents(other), "xyabc");
    EXPECT_EQ(lsCurrentIndex(other), 1);
    EXPECT_TRUE(lsIsEmpty(list));
    EXPECT_FALSE(lsHasCurrent(list));

    // lsMove: out of one list (cursor follows), into the other at a position.
    EXPECT_EQ(lsSetPos(other, 4), LS_OK);
    EXPECT_EQ(lsMove(other, 2, list, LS_FIRST), LS_OK);
    EXPECT_EQ(contents(other), "xabc");
    EXPECT_EQ(lsCurrentIndex(other), 3);
    EXPECT_EQ(contents(list), "y");
    // A position the target refuses keeps the element and the cursor where they were.
    EXPECT_EQ(lsMove(other, LS_CURRENT, list, 5), LS_BAD_POSITION);
    EXPECT_EQ(contents(other), "xabc");
    EXPECT_EQ(lsCurrentIndex(other), 3);
    EXPECT_EQ(lsMove(other, LS_CURRENT, list, LS_NEXT), LS_NO_CURSOR);
    EXPECT_EQ(contents(other), "xabc");
    EXPECT_EQ(lsCurrentIndex(other), 3);
    // Index 9 is past the four elements of the source.
    EXPECT_EQ(lsMove(other, 9, list, LS_FIRST), LS_BAD_POSITION);
    // Within one list.
    EXPECT_EQ(lsMove(other, 1, other, LS_LAST), LS_OK);
    EXPECT_EQ(contents(other), "abcx");
    EXPECT_EQ(lsCurrentIndex(other), 2);

    // Each element is placed at LS_FIRST in turn, which reverses their order: a gives "ay", b
    // gives "bay", c gives "cbay", x gives "xcbay".
    EXPECT_EQ(lsMoveAll(other, list, LS_FIRST), LS_OK);
    EXPECT_EQ(contents(list), "xcbay");
    EXPECT_TRUE(lsIsEmpty(other));
    EXPECT_EQ(lsMoveAll(list, list, LS_LAST), LS_OK);
    EXPECT_EQ(contents(list), "xcbay");
    // The source gets a cursor, so the refusal comes only from other, which is empty and has no
    // cursor.
    EXPECT_EQ(lsSetPos(list, LS_FIRST), LS_OK);
    EXPECT_EQ(lsMoveAll(list, other, LS_CURRENT), LS_NO_CURSOR);
    EXPECT_EQ(contents(list), "xcbay");
    lsDestroy(list);
    lsDestroy(other);
}

TEST(Ls, IndexedSetOperations)
{
    struct Case {
        // Each operation takes two indexed lists, a flag that consumes the inputs, an optional
        // converter, and the place where the result list is stored.
        int (*op)(LsList *, LsList *, int, LsConvertFn, LsList **);
        const char *result;
    };
    const Case cases[] = {
        {lsCMPIntersect, "b,d"},
        {lsCMPDifference, "a,c"},
        {lsCMPUnion, "a,b,c,d,e"},
    };
    for (const Case &c : cases) {
        for (int destroy = 0; destroy <= 1; ++destroy) {
            for (LsConvertFn convert : {static_cast<LsConvertFn>(nullptr), upperCopy}) {
                LsList *list = makeTexts({"a", "b", "c", "d"});
                LsList *other = makeTexts({"b", "d", "e"});
                LsList *out = nullptr;
                ASSERT_EQ(c.op(list, other, destroy, convert, &out), LS_OK);
                std::string want = c.result;
                if (convert)
                    for (char &ch : want)
                        ch = static_cast<char>(toupper(ch));
                EXPECT_EQ(texts(out), want) << c.result << destroy;
                // The result is indexed too: it finds "b" (or "B" when converted) just when the
                // expected result contains it.
                EXPECT_TRUE(lsContains(out, convert ? "B" : "b") == (want.find_first_of("bB") != std::string::npos));
                // Who owns what decides the cleanup. With destroy set the inputs are gone and out
                // owns everything. With a converter out owns its copies and the inputs own the
                // originals. With neither, out shares the inputs' pointers and is destroyed
                // without releasing them.
                if (destroy) {
                    // Inputs are gone; elements taken over unconverted belong to out.
                    lsDestroy(out);
                } else if (convert) {
                    lsDestroy(out);
                    lsDestroy(list);
                    lsDestroy(other);
                } else {
                    lsCBDestroy(out, nullptr);
                    lsDestroy(list);
                    lsDestroy(other);
                }
            }
        }
    }
    LsList *plain = make("ab");
    LsList *indexed = makeTexts({"a"});
    // out starts non-null to show that a refused operation stores nullptr in it.
    LsList *out = plain;
    // A list from lsNew has no compare function, so the set operations refuse it.
    EXPECT_EQ(lsCMPUnion(indexed, plain, 0, nullptr, &out), LS_NO_COMPARE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(lsCMPRetain(plain, indexed), LS_NO_COMPARE);
    lsDestroy(plain);

    LsList *list = makeTexts({"a", "b", "c", "d"});
    EXPECT_EQ(lsSetPos(list, 3), LS_OK);
    // Retain keeps the elements of list that other holds: "a,b,c,d" with "d,c,x" gives "c,d", and
    // the cursor on 'c' moves from index 3 to 1.
    EXPECT_EQ(lsCMPRetain(list, makeTexts({"d", "c", "x"})), LS_OK);
    EXPECT_EQ(texts(list), "c,d");
    EXPECT_EQ(lsCurrentIndex(list), 1);
    lsDestroy(list);
    lsDestroy(indexed);
}

// Misuse messages go to standard output; the death tests read them there.
TEST(LsDeathTest, FinishWithoutInitAborts)
{
    // Calling lsFinish repeatedly drives the start count below zero whatever it was in the child,
    // so one of the calls must abort. dup2 sends the message, printed on standard output, to
    // standard error, where the death test looks.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            for (;;)
                lsFinish();
        },
        "Aborting in module LS on internal error '1'");
    // Either the first lsFinish or the lsNew after it must abort with the same message, depending
    // on the count the child starts with.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            lsFinish();
            lsNew();
        },
        "Aborting in module LS on internal error '1'");
}

TEST(Ls, InitAndFinishBalance)
{
    lsInit();
    lsFinish();
    lsFinish();  // back to 0: the implicit start is undone, the module is finished
    lsInit();    // and can start again
    // After starting again the module works normally.
    LsList *list = make("ab");
    EXPECT_EQ(contents(list), "ab");
    lsDestroy(list);
}

}  // namespace
