// Tests of module stk: order of release, walking below the top, status codes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/mem.h"
#include "runtime/stk.h"

namespace {

// Texts handed to record, in release order; each test that checks it clears it first, since the
// tests of this file share it.
std::vector<std::string> released;

// Release callback that copies the element as a C text, so only NUL-terminated texts may be pushed
// on stacks that use it.
void record(void *element)
{
    released.push_back(static_cast<const char *>(element));
}

TEST(Stk, PopReleasesInReverseOrder)
{
    released.clear();
    StkStack *stack = stkCBNew(record);
    char a[] = "a", b[] = "b", c[] = "c";
    EXPECT_EQ(stkPush(stack, a), 0);
    EXPECT_EQ(stkPush(stack, b), 0);
    EXPECT_EQ(stkPush(stack, c), 0);
    EXPECT_EQ(stkCount(stack), 3);
    void *top = nullptr;
    EXPECT_EQ(stkTop(stack, &top), 0);
    EXPECT_EQ(top, c);
    EXPECT_EQ(stkPeek(stack), c);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(stkPop(stack), 0);
    EXPECT_EQ(released, (std::vector<std::string>{"c", "b", "a"}));
    // Popping an empty stack also sets the module status, which stays set until stkStatusClear.
    EXPECT_EQ(stkPop(stack), STK_EMPTY);
    EXPECT_EQ(stkStatus(), STK_EMPTY);
    stkStatusClear();
    EXPECT_EQ(stkStatus(), 0);
    // Set to a beforehand so the check below can see that stkTop writes nothing on an empty stack.
    top = a;
    EXPECT_EQ(stkTop(stack, &top), STK_EMPTY);
    EXPECT_EQ(top, a) << "out untouched on an empty stack";
    EXPECT_EQ(stkPeek(stack), nullptr);
    EXPECT_TRUE(stkIsEmpty(stack));
    stkDestroy(stack);
}

TEST(Stk, NextWalksBelowTheTop)
{
    StkStack *stack = nullptr;
    EXPECT_EQ(stkCreate(&stack), 0);
    char a[] = "a", b[] = "b", c[] = "c";
    stkPush(stack, a);
    stkPush(stack, b);
    stkPush(stack, c);
    StkCell *cursor = nullptr;
    void *element = nullptr;
    // A null cursor starts the walk one below the top: the first element given is b, not c.
    EXPECT_EQ(stkNext(stack, &cursor, &element), 0);
    EXPECT_EQ(element, b);
    EXPECT_EQ(stkNext(stack, &cursor, &element), 0);
    EXPECT_EQ(element, a);
    // Past the bottom the walk gives STK_EMPTY and sets element to null.
    EXPECT_EQ(stkNext(stack, &cursor, &element), STK_EMPTY);
    EXPECT_EQ(element, nullptr);
    int n = 0;
    EXPECT_EQ(stkGetCount(stack, &n), 3);
    EXPECT_EQ(n, 3);
    stkDestroy(stack);  // no callback: the elements are left alone

    // With one element there is nothing below the top, so the first stkNext already reports
    // STK_EMPTY.
    StkStack *single = stkNew();
    stkPush(single, a);
    cursor = nullptr;
    EXPECT_EQ(stkNext(single, &cursor, &element), STK_EMPTY);
    stkDestroy(single);
}

TEST(Stk, CallbacksGivenToACallWin)
{
    released.clear();
    StkStack *stack = nullptr;
    stkCBCreate(&stack, stkCBFree);
    stkPush(stack, memStr("owned1", "test"));
    stkPush(stack, memStr("owned2", "test"));
    char kept[] = "kept";
    stkPush(stack, kept);
    // The given callback replaces the stack's own for this pop: kept is not freed.
    EXPECT_EQ(stkCBPop(stack, record), 0);
    EXPECT_EQ(released, (std::vector<std::string>{"kept"}));
    // Popped without callback, the element is still ours to release.
    void *owned2 = stkPeek(stack);
    EXPECT_EQ(stkCBPop(stack, nullptr), 0);
    EXPECT_STREQ(static_cast<char *>(owned2), "owned2");
    memFree(owned2, "test");
    stkDestroy(stack);  // frees owned1 through stkCBFree
    stkDestroy(nullptr);
    stkCBDestroy(nullptr, record);
    EXPECT_TRUE(stkIsEmpty(nullptr));
    EXPECT_EQ(stkCount(nullptr), 0);
    stkInit();
    stkFinish();
}

}  // namespace
