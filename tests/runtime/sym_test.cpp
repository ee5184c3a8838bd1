// Symbol tables: key order, duplicates and absent keys, release callbacks, pooled
// tables.
#include "runtime/sym.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/blk.h"
#include "runtime/mem.h"

namespace {

// Callback for symForEachData: receives each key and data and the caller's pointer, here a text
// gathering keys separated by commas.
void appendKey(void *key, void *data, void *out)
{
    std::string *s = static_cast<std::string *>(out);
    if (!s->empty())
        *s += ',';
    *s += static_cast<char *>(key);
}

// The walk goes in key order, so the keys come out sorted.
std::string keys(SymTable *table)
{
    std::string s;
    symForEachData(table, appendKey, &s);
    return s;
}

std::vector<std::string> released;
// Shows "-" for a null key or data; symReplace releases old data with a null key.
void recordRelease(void *key, void *data)
{
    released.push_back(std::string(key ? static_cast<char *>(key) : "-") + "=" +
                       (data ? static_cast<char *>(data) : "-"));
}

// Keys are integers carried in the pointers themselves; the result must be one of the SYM_CMP_
// values.
int compareInt(const void *a, const void *b)
{
    long x = reinterpret_cast<long>(a);
    long y = reinterpret_cast<long>(b);
    return x == y ? SYM_CMP_EQUAL : x < y ? SYM_CMP_LESS
                                          : SYM_CMP_GREATER;
}

void *num(long n)
{
    return reinterpret_cast<void *>(n);
}

TEST(Sym, OrderDuplicatesAndAbsentKeys)
{
    SymTable *table = symNew();
    char data[] = "d";
    EXPECT_EQ(symInsert(table, "b", data), SYM_OK);
    EXPECT_EQ(symInsert(table, "a", data), SYM_OK);
    EXPECT_EQ(symInsert(table, "c", data), SYM_OK);
    // A refused duplicate leaves the count at 3 and also sets the module status until
    // symStatusClear.
    EXPECT_EQ(symInsert(table, "a", nullptr), SYM_DUPLICATE);
    EXPECT_EQ(symStatus(), SYM_DUPLICATE);
    EXPECT_EQ(symCount(table), 3);
    EXPECT_EQ(keys(table), "a,b,c");

    void *out = num(7);
    // An absent key leaves out untouched, still 7.
    EXPECT_EQ(symFind(table, "x", &out), SYM_ABSENT);
    EXPECT_EQ(out, num(7));
    EXPECT_EQ(symFind(table, "a", &out), SYM_OK);
    EXPECT_EQ(out, data);
    EXPECT_EQ(symFind(table, "a", nullptr), SYM_OK);
    symStatusClear();
    EXPECT_EQ(symStatus(), SYM_OK);
    EXPECT_EQ(symDelete(table, "x"), SYM_ABSENT);
    EXPECT_EQ(symDelete(table, "b"), SYM_OK);
    EXPECT_EQ(keys(table), "a,c");
    EXPECT_EQ(symCount(table), 2);

    // A null text is a key too, and sorts first.
    EXPECT_EQ(symInsert(table, nullptr, data), SYM_OK);
    EXPECT_EQ(symFind(table, nullptr, &out), SYM_OK);
    EXPECT_EQ(symDelete(table, nullptr), SYM_OK);
    symDestroy(table);
    EXPECT_EQ(symCount(nullptr), 0);
    symDestroy(nullptr);

    // With the no-case compare, "MAIN" collides with "Main", and "_x" sorts first because '_' 0x5F
    // is below folded 'm' 0x6D.
    SymTable *nocase = symCMPNew(symCBCompareStrNoCase, nullptr);
    EXPECT_EQ(symInsert(nocase, "Main", nullptr), SYM_OK);
    EXPECT_EQ(symInsert(nocase, "MAIN", nullptr), SYM_DUPLICATE);
    EXPECT_EQ(symFind(nocase, "main", nullptr), SYM_OK);
    EXPECT_EQ(symInsert(nocase, "_x", nullptr), SYM_OK);  // folded to lower case, '_' sorts before letters
    EXPECT_EQ(keys(nocase), "_x,Main");
    symDestroy(nocase);
}

TEST(Sym, ManyKeysStayFindableThroughDeletions)
{
    // Deleting 2, 5, up to 998 removes 333 keys and leaves 667, those with i % 3 other than 2.
    SymTable *table = symCMPNew(compareInt, nullptr);
    for (long i = 1; i <= 1000; ++i)
        ASSERT_EQ(symInsert(table, num(i), num(-i)), SYM_OK);
    // Deleting in an order that hits cells with two children, one child and none.
    for (long i = 2; i <= 1000; i += 3)
        ASSERT_EQ(symDelete(table, num(i)), SYM_OK);
    for (long i = 1; i <= 1000; ++i) {
        void *data = nullptr;
        int st = symFind(table, num(i), &data);
        if (i % 3 == 2) {
            EXPECT_EQ(st, SYM_ABSENT) << i;
        } else {
            ASSERT_EQ(st, SYM_OK) << i;
            EXPECT_EQ(data, num(-i));
        }
    }
    std::vector<long> seen;
    symForEachData(
        table, [](void *key, void *, void *out) { static_cast<std::vector<long> *>(out)->push_back(reinterpret_cast<long>(key)); },
        &seen);
    ASSERT_EQ(seen.size(), 667u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(symCount(table), 667);

    // symDup keeps the compare: 4 (4 % 3 is 1) is still present, so inserting it is refused.
    SymTable *copy = symDup(table);
    EXPECT_EQ(symCount(copy), 667);
    EXPECT_EQ(symFind(copy, num(1000), nullptr), SYM_OK);
    EXPECT_EQ(symInsert(copy, num(4), nullptr), SYM_DUPLICATE);  // same compare
    symDestroy(copy);
    symDestroy(table);
}

TEST(Sym, ReleaseCallbacks)
{
    // The table's callback gets each released pair. symReplace of a present key releases only the
    // old data, with a null key, giving "-=v1"; an absent key releases nothing.
    SymTable *table = symCBNew(recordRelease);
    char k1[] = "k1", k2[] = "k2", v1[] = "v1", v2[] = "v2", v3[] = "v3";
    symInsert(table, k2, v2);
    symInsert(table, k1, v1);
    released.clear();
    EXPECT_EQ(symReplace(table, "zz", v3), SYM_ABSENT);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(symReplace(table, "k1", v3), SYM_OK);
    EXPECT_EQ(released, std::vector<std::string>{"-=v1"});
    // The stored key is handed over, not the one asked with.
    char probe[] = "k2";
    released.clear();
    EXPECT_EQ(symDelete(table, probe), SYM_OK);
    EXPECT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], "k2=v2");
    symInsert(table, k2, v2);
    released.clear();
    // The null callback given to this call overrides the table's, so nothing is released.
    EXPECT_EQ(symCBDelete(table, "k2", nullptr), SYM_OK);
    EXPECT_TRUE(released.empty());
    symInsert(table, k2, v2);
    released.clear();
    // symForEach calls the function for each pair in key order without removing it, so destroy
    // then releases the same two pairs again.
    symForEach(table, recordRelease);
    EXPECT_EQ(released, (std::vector<std::string>{"k1=v3", "k2=v2"}));
    released.clear();
    symDestroy(table);
    EXPECT_EQ(released, (std::vector<std::string>{"k1=v3", "k2=v2"}));

    // The ready-made callbacks release heap keys and data (checked by the sanitizers).
    SymTable *owned = symCBNew(symCBFree);
    symInsert(owned, memStr("b", "test"), memStr("1", "test"));
    symInsert(owned, memStr("a", "test"), memStr("2", "test"));
    char *dup = memStr("a", "test");
    EXPECT_EQ(symInsert(owned, dup, nullptr), SYM_DUPLICATE);
    memFree(dup, "test");
    EXPECT_EQ(symDelete(owned, "a"), SYM_OK);
    symDestroy(owned);

    // The table has no callback of its own: the key-only callback frees the heap keys and leaves
    // v1, which lives on the stack.
    SymTable *keysOnly = symNew();
    symInsert(keysOnly, memStr("x", "test"), nullptr);
    symInsert(keysOnly, memStr("y", "test"), v1);
    symCBDelete(keysOnly, "y", symCBFreeKey);
    symCBDestroy(keysOnly, symCBFreeKey);

    // Keys are literals; symReplace frees "1" and destroy frees "2".
    SymTable *dataOnly = symCBNew(symCBFreeData);
    symInsert(dataOnly, "x", memStr("1", "test"));
    symReplace(dataOnly, "x", memStr("2", "test"));
    symDestroy(dataOnly);
}

TEST(Sym, PooledTables)
{
    // The pool must exist before symPoolNew and outlive the table.
    blkCreate();
    SymTable *table = symPoolNew(compareInt);
    // Since 7 and 5000 share no factor, i * 7 % 5000 gives each of 0 to 4999 once, so no insertion
    // is a duplicate; for example i = 715 gives 5005 % 5000 = 5.
    for (long i = 0; i < 5000; ++i)
        ASSERT_EQ(symInsert(table, num(i * 7 % 5000), nullptr), SYM_OK);
    EXPECT_EQ(symCount(table), 5000);
    EXPECT_EQ(symDelete(table, num(42)), SYM_OK);
    EXPECT_EQ(symFind(table, num(42), nullptr), SYM_ABSENT);
    EXPECT_EQ(symFind(table, num(4999), nullptr), SYM_OK);
    released.clear();
    // The callback runs once for each of the 4999 remaining pairs.
    symCBDestroy(table, [](void *, void *) { released.push_back("x"); });
    EXPECT_EQ(released.size(), 4999u);
    // Nothing of the table's own was released one by one; the pool takes it all back.
    blkDestroy();
}

TEST(SymDeathTest, FinishWithoutInitAborts)
{
    // dup2 sends standard output to standard error, where the death check looks. Finishes after a
    // single init repeat until the module aborts.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            symInit();
            for (;;)
                symFinish();
        },
        "Aborting in module SYM on internal error '1'\n<SYM not initialized>\n");
}

}  // namespace
