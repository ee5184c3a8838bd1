// Ordered tables: key-order walks, cursor codes, data replacement, renaming, changing
// the compare, merging and intersecting.
#include "runtime/tbl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/mem.h"

namespace {

// Starts at the first pair and advances until tblCurrent stops reporting TBL_OK, so afterwards the
// table has no cursor. Data is shown only when not null.
std::string walk(TblTable *table)
{
    std::string s;
    void *key;
    void *data;
    tblSetPos(table, TBL_FIRST);
    while (tblCurrent(table, &key, &data) == TBL_OK) {
        if (!s.empty())
            s += ',';
        s += static_cast<char *>(key);
        if (data)
            s += std::string("=") + static_cast<char *>(data);
        tblNext(table);
    }
    return s;
}

// Any status but TBL_OK shows as "(none)"; a null data out is accepted.
std::string currentKey(TblTable *table)
{
    void *key = nullptr;
    if (tblCurrent(table, &key, nullptr) != TBL_OK)
        return "(none)";
    return static_cast<char *>(key);
}

std::vector<std::string> released;
// Shows "-" for a null key or data; tblReplaceData releases old data with a null key.
void recordDestroy(void *key, void *data)
{
    released.push_back(std::string(key ? static_cast<char *>(key) : "-") + "=" +
                       (data ? static_cast<char *>(data) : "-"));
}

TblTable *keysTable(std::initializer_list<const char *> keys, TblDestroyFn destroy = nullptr)
{
    // A first argument of 0 makes a table without data; a null compare orders keys by bytes, so
    // "B" (0x42) comes before "a" (0x61).
    TblTable *table = tblCreate(0, nullptr, destroy);
    for (const char *k : keys) {
        // Each insertion moves the cursor to the new key.
        EXPECT_EQ(tblInsert(table, k, nullptr), TBL_OK);
    }
    return table;
}

TEST(Tbl, WalkAndCursorCodes)
{
    TblTable *table = keysTable({"b", "c", "a"});
    EXPECT_EQ(currentKey(table), "a");  // the last inserted
    EXPECT_EQ(walk(table), "a,b,c");
    EXPECT_EQ(currentKey(table), "(none)");
    EXPECT_EQ(tblCount(table), 3);

    // The code given to tblSetPos, the status it must return and the key under the cursor
    // afterwards.
    struct Step {
        int code;
        int status;
        const char *after;
    };
    // One cursor, driven through a sequence of codes.
    const Step steps[] = {
        {TBL_NEXT, TBL_NO_CURSOR, "(none)"},
        {TBL_PREV, TBL_NO_CURSOR, "(none)"},
        {TBL_LAST, TBL_OK, "c"},
        {TBL_PREV, TBL_OK, "b"},
        {TBL_PREV, TBL_OK, "a"},
        {TBL_PREV, TBL_END, "(none)"},
        {TBL_FIRST, TBL_OK, "a"},
        {TBL_NEXT, TBL_OK, "b"},
        {7, TBL_NO_CURSOR, "b"},
        {TBL_NEXT, TBL_OK, "c"},
        {TBL_NEXT, TBL_END, "(none)"},
    };
    // Past the end, TBL_NEXT and TBL_PREV give TBL_NO_CURSOR; TBL_PREV off the first key gives
    // TBL_END and drops the cursor; an unknown code such as 7 gives TBL_NO_CURSOR but keeps the
    // cursor on "b".
    for (const Step &s : steps) {
        EXPECT_EQ(tblSetPos(table, s.code), s.status) << s.code;
        EXPECT_EQ(currentKey(table), s.after) << s.code;
    }
    // In the same state tblNext and tblPrev report TBL_END, while tblCurrent reports
    // TBL_NO_CURSOR.
    EXPECT_EQ(tblNext(table), TBL_END);
    EXPECT_EQ(tblPrev(table), TBL_END);
    EXPECT_EQ(tblCurrent(table, nullptr, nullptr), TBL_NO_CURSOR);

    std::string visited;
    // Visits in key order and leaves no cursor.
    tblForEachData(
        table, [](void *key, void *, void *out) { *static_cast<std::string *>(out) += static_cast<char *>(key); },
        &visited);
    EXPECT_EQ(visited, "abc");
    EXPECT_EQ(currentKey(table), "(none)");
    released.clear();
    tblForEach(table, recordDestroy);
    EXPECT_EQ(released, (std::vector<std::string>{"a=-", "b=-", "c=-"}));
    tblDestroy(table);

    TblTable *empty = tblCreateStr();
    // On an empty table TBL_FIRST and TBL_LAST report TBL_END rather than TBL_NO_CURSOR.
    EXPECT_EQ(tblSetPos(empty, TBL_FIRST), TBL_END);
    EXPECT_EQ(tblSetPos(empty, TBL_LAST), TBL_END);
    EXPECT_EQ(tblNext(empty), TBL_END);
    EXPECT_EQ(tblCount(empty), 0);
    tblDestroy(empty);
    tblDestroy(nullptr);
    EXPECT_EQ(tblCount(nullptr), 0);
}

TEST(Tbl, InsertFindDeleteAndData)
{
    // A first argument of 1 makes a table that stores data.
    TblTable *table = tblCreate(1, tblCBCompareStr, recordDestroy);
    char v1[] = "1", v2[] = "2", v3[] = "3";
    EXPECT_EQ(tblInsert(table, "a", v1), TBL_OK);
    EXPECT_EQ(tblInsert(table, "b", v2), TBL_OK);
    released.clear();
    // tblInsert refuses a duplicate without releasing anything; tblInsertFree below hands the
    // offered pair to destroy as "a=3" and keeps the stored "a=1".
    EXPECT_EQ(tblInsert(table, "a", v3), TBL_DUPLICATE);
    EXPECT_EQ(currentKey(table), "b");  // a refused insertion leaves the cursor
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(tblInsertFree(table, "a", v3), TBL_DUPLICATE);
    EXPECT_EQ(released, std::vector<std::string>{"a=3"});
    EXPECT_EQ(walk(table), "a=1,b=2");

    void *data = v3;
    // Unlike symFind, an absent key sets data to null.
    EXPECT_EQ(tblFind(table, "z", &data), TBL_ABSENT);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(tblFind(table, "b", &data), TBL_OK);
    EXPECT_EQ(data, v2);

    released.clear();
    // tblSetData overwrites without releasing; tblReplaceData releases the old data, giving "-=3".
    EXPECT_EQ(tblSetData(table, "a", v3), TBL_OK);
    EXPECT_EQ(tblSetData(table, "z", v3), TBL_ABSENT);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(tblReplaceData(table, "a", v1), TBL_OK);
    EXPECT_EQ(tblReplaceData(table, "z", v1), TBL_ABSENT);
    EXPECT_EQ(released, std::vector<std::string>{"-=3"});
    // The walk above left no cursor.
    EXPECT_EQ(tblSetCurrentData(table, v1), TBL_NO_CURSOR);
    tblSetPos(table, TBL_LAST);
    EXPECT_EQ(tblSetCurrentData(table, v3), TBL_OK);
    EXPECT_EQ(walk(table), "a=1,b=3");

    // Deleting any key, under the cursor or not, leaves no cursor.
    for (const char *key : {"a", "b"}) {
        tblSetPos(table, TBL_FIRST);
        released.clear();
        EXPECT_EQ(tblDelete(table, key), TBL_OK);
        // Each deletion releases its pair exactly once.
        EXPECT_EQ(released.size(), 1u);
        EXPECT_EQ(currentKey(table), "(none)");
    }
    EXPECT_EQ(tblDelete(table, "a"), TBL_ABSENT);
    tblDestroy(table);

    // Tables without data give null data and ignore data changes.
    TblTable *set = keysTable({"k"}, recordDestroy);
    // v1 is not stored, so find gives null, and data changes still report TBL_OK. Destroy releases
    // both pairs in key order.
    EXPECT_EQ(tblInsert(set, "j", v1), TBL_OK);
    EXPECT_EQ(tblFind(set, "j", &data), TBL_OK);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(tblSetData(set, "j", v2), TBL_OK);
    EXPECT_EQ(tblSetCurrentData(set, v2), TBL_OK);
    released.clear();
    tblDestroy(set);
    EXPECT_EQ(released, (std::vector<std::string>{"j=-", "k=-"}));
}

TEST(Tbl, ReadyMadeCallbacksReleaseHeapPairs)
{
    // tblCBFree frees key and data: the refused pair of tblInsertFree and the deleted "b" pair
    // now, the "a" pair at destroy.
    TblTable *table = tblCreate(1, nullptr, tblCBFree);
    EXPECT_EQ(tblInsert(table, memStr("a", "test"), memStr("1", "test")), TBL_OK);
    EXPECT_EQ(tblInsertFree(table, memStr("a", "test"), memStr("2", "test")), TBL_DUPLICATE);
    EXPECT_EQ(tblInsert(table, memStr("b", "test"), memStr("3", "test")), TBL_OK);
    EXPECT_EQ(tblDelete(table, "b"), TBL_OK);
    EXPECT_EQ(walk(table), "a=1");
    tblDestroy(table);

    TblTable *keys = tblCreate(0, tblCBCompareStr, tblCBFreeKey);
    tblInsert(keys, memStr("a", "test"), nullptr);
    char *again = memStr("a", "test");
    // again is freed by the call, so the test does not free it.
    EXPECT_EQ(tblInsertFree(keys, again, nullptr), TBL_DUPLICATE);  // released, stored one kept
    EXPECT_EQ(walk(keys), "a");
    tblDestroy(keys);

    TblTable *data = tblCreate(1, nullptr, tblCBFreeData);
    // The key is a literal; tblReplaceData frees "1" and destroy frees "2".
    tblInsert(data, "x", memStr("1", "test"));
    tblReplaceData(data, "x", memStr("2", "test"));
    tblDestroy(data);
}

TEST(Tbl, RenameKey)
{
    TblTable *table = tblCreateStr();
    char v1[] = "1", v2[] = "2";
    tblInsert(table, "a", v1);
    tblInsert(table, "c", v2);
    // The data moves with the key, the pair takes its new place in order, and the cursor lands on
    // it.
    EXPECT_EQ(tblRenameKey(table, "a", "d"), TBL_OK);
    EXPECT_EQ(currentKey(table), "d");
    EXPECT_EQ(walk(table), "c=2,d=1");
    EXPECT_EQ(tblRenameKey(table, "x", "y"), TBL_ABSENT);
    // Renaming onto a present key refuses and keeps both pairs.
    EXPECT_EQ(tblRenameKey(table, "d", "c"), TBL_DUPLICATE);
    EXPECT_EQ(walk(table), "c=2,d=1");
    tblDestroy(table);
}

TEST(Tbl, SetCompareReordersAndReleasesCollisions)
{
    TblTable *table = keysTable({"B", "a"});
    EXPECT_EQ(walk(table), "B,a");
    // Reorders the pairs at once; a null compare returns to byte order.
    EXPECT_EQ(tblSetCompare(table, tblCBCompareStrNoCase), TBL_OK);
    EXPECT_EQ(walk(table), "a,B");
    EXPECT_EQ(tblSetCompare(table, nullptr), TBL_OK);
    EXPECT_EQ(walk(table), "B,a");
    tblDestroy(table);

    // Keys that become equal: the later ones in the old order go to destroy.
    TblTable *owned = tblCreate(1, nullptr, tblCBFree);
    for (const char *k : {"A", "B", "a", "b", "c"})
        tblInsert(owned, memStr(k, "test"), memStr(k, "test"));
    // The old byte order is A, B, a, b, c; under no-case "a" meets "A" and "b" meets "B", so the
    // "a" and "b" pairs are freed, and a find for "b" then hits the kept "B".
    EXPECT_EQ(tblSetCompare(owned, tblCBCompareStrNoCase), TBL_OK);
    EXPECT_EQ(walk(owned), "A=A,B=B,c=c");
    EXPECT_EQ(tblFind(owned, "b", nullptr), TBL_OK);
    tblDestroy(owned);

    // Keys are ordered by address, text before text + 1 before text + 2, whatever the insert
    // order; walk prints the text starting at each address.
    TblTable *ptrs = tblCreate(0, tblCBComparePtr, nullptr);
    char text[] = "xyz";
    tblInsert(ptrs, text + 2, nullptr);
    tblInsert(ptrs, text, nullptr);
    tblInsert(ptrs, text + 1, nullptr);
    EXPECT_EQ(walk(ptrs), "xyz,yz,z");
    tblDestroy(ptrs);
}

TEST(Tbl, DupMergeAndIntersect)
{
    TblTable *source = keysTable({"b", "a"});
    tblSetPos(source, TBL_FIRST);
    // tblDup drops the source's cursor and gives an independent copy: inserting into it leaves the
    // source at 2.
    TblTable *copy = tblDup(source);
    EXPECT_EQ(currentKey(source), "(none)");
    EXPECT_EQ(walk(copy), "a,b");
    EXPECT_EQ(tblInsert(copy, "c", nullptr), TBL_OK);
    EXPECT_EQ(tblCount(source), 2);
    tblDestroy(copy);
    tblDestroy(source);
    EXPECT_EQ(tblDup(nullptr), nullptr);

    TblTable *small = keysTable({"a", "b"}, recordDestroy);
    TblTable *large = keysTable({"b", "c", "d"});
    TblTable *out = nullptr;
    released.clear();
    // The larger table is the result; the keys of small are added to it, and only small's
    // duplicate "b" goes to small's destroy.
    EXPECT_EQ(tblMerge(small, large, &out), TBL_OK);
    EXPECT_EQ(out, large);
    EXPECT_EQ(walk(out), "a,b,c,d");
    EXPECT_EQ(released, std::vector<std::string>{"b=-"});
    tblDestroy(out);

    // Either order of arguments: the smaller table is the one kept by an intersection.
    for (int swap = 0; swap <= 1; ++swap) {
        TblTable *a = keysTable({"a", "b"}, recordDestroy);
        TblTable *b = keysTable({"b", "c", "d"}, recordDestroy);
        released.clear();
        EXPECT_EQ(swap ? tblIntersect(b, a, &out) : tblIntersect(a, b, &out), TBL_OK);
        EXPECT_EQ(out, a);
        EXPECT_EQ(walk(out), "b");
        // Of the five pairs, only the kept "b" of the smaller table escapes destroy.
        EXPECT_EQ(released, (std::vector<std::string>{"a=-", "b=-", "c=-", "d=-"}));
        tblDestroy(out);
    }
}

TEST(TblDeathTest, ExcessiveFinishesAbort)
{
    // One init is matched by one finish; the extra finish in the child aborts, its message sent to
    // standard error by dup2.
    tblInit();
    tblFinish();
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            tblFinish();
        },
        "TBL Error: Excessive finishes\n");
}

}  // namespace
