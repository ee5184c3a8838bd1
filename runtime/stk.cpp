// stk.cpp - stacks of untyped elements with an element release callback.
#include "runtime/stk.h"

#include "runtime/mem.h"

// Keeps stacks as singly linked cells: each push allocates a cell pointing to the cell below, so
// top is the newest element and count follows the number of cells. Create, push, pop, top, next
// and destroy record their result in the module-wide stk_status through stk_set, so stkStatus
// reports the last outcome of any stack. A pop unlinks and frees the cell before the release
// callback sees the element. The destroy functions pop until top is null, then free the stack
// block itself.
static int stk_status = 0;

static int stk_set(int status)
{
    stk_status = status;
    return status;
}

static StkStack *stk_make(StkReleaseFn release)
{
    StkStack *stack = static_cast<StkStack *>(memAlloc(sizeof(StkStack), "stk_New"));
    stack->count = 0;
    stack->top = nullptr;
    stack->release = release;
    stk_set(0);
    return stack;
}

int stkCreate(StkStack **out)
{
    *out = stk_make(nullptr);
    return 0;
}

StkStack *stkNew(void)
{
    return stk_make(nullptr);
}

int stkCBCreate(StkStack **out, StkReleaseFn release)
{
    *out = stk_make(release);
    return 0;
}

StkStack *stkCBNew(StkReleaseFn release)
{
    return stk_make(release);
}

int stkPush(StkStack *stack, void *element)
{
    // A null stack gives STK_EMPTY before anything is allocated.
    if (!stack)
        return stk_set(STK_EMPTY);
    StkCell *cell = static_cast<StkCell *>(memAlloc(sizeof(StkCell), "stk_NewElement()"));
    cell->element = element;
    cell->next = stack->top;
    stack->top = cell;
    stack->count++;
    return stk_set(0);
}

int stkCBPop(StkStack *stack, StkReleaseFn release)
{
    if (!stack || !stack->top)
        return stk_set(STK_EMPTY);
    StkCell *cell = stack->top;
    stack->top = cell->next;
    stack->count--;
    void *element = cell->element;
    memFree(cell, "stk_FreeElement()");
    // The cell is unlinked first, so a callback that looks at the stack sees it popped.
    if (release)
        release(element);
    return stk_set(0);
}

int stkPop(StkStack *stack)
{
    // The release callback is read only from an existing stack; a null stack still reaches
    // stkCBPop, which reports STK_EMPTY.
    return stkCBPop(stack, stack ? stack->release : nullptr);
}

int stkTop(StkStack *stack, void **out)
{
    if (!stack || !stack->top)
        return stk_set(STK_EMPTY);
    *out = stack->top->element;
    return stk_set(0);
}

void *stkPeek(StkStack *stack)
{
    return (stack && stack->top) ? stack->top->element : nullptr;
}

bool stkIsEmpty(StkStack *stack)
{
    return !stack || stack->count == 0;
}

int stkCount(StkStack *stack)
{
    return stack ? stack->count : 0;
}

int stkGetCount(StkStack *stack, int *out)
{
    *out = stkCount(stack);
    return *out;
}

int stkNext(StkStack *stack, StkCell **cursor, void **out)
{
    // With a null cursor the walk begins one cell below the top, so stkNext never returns the top
    // element itself; otherwise it follows the cursor cell's next link.
    StkCell *next = nullptr;
    if (stack)
        next = *cursor ? (*cursor)->next : (stack->top ? stack->top->next : nullptr);
    *cursor = next;
    if (!next) {
        *out = nullptr;
        return stk_set(STK_EMPTY);
    }
    *out = next->element;
    return stk_set(0);
}

void stkCBDestroy(StkStack *stack, StkReleaseFn release)
{
    if (!stack)
        return;
    // Each pop frees one cell and hands its element to release, so after the loop only the stack
    // block remains.
    while (stack->top)
        stkCBPop(stack, release);
    memFree(stack, "stk_Free");
    stk_set(0);
}

void stkDestroy(StkStack *stack)
{
    stkCBDestroy(stack, stack ? stack->release : nullptr);
}

void stkCBFree(void *element)
{
    memFree(element, "stkCBFree");
}

int stkStatus(void)
{
    return stk_status;
}

void stkStatusClear(void)
{
    stk_status = 0;
}

void stkInit(void)
{
}

void stkFinish(void)
{
}
