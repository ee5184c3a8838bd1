// stk.h - stacks of untyped elements with an element release callback.
//
// A stack owns its cells, never its elements: an element is released only through a
// release callback, the stack's own (given at creation; used by stkPop and stkDestroy)
// or one given to a stkCB... call. A null callback leaves the element alone.
// Stacks and cells come from memAlloc (runtime/mem.h).
//
// Status (the module keeps the last one, stkStatus): 0 success, STK_EMPTY (100) the stack
// is empty, or a walk with stkNext reached the bottom. Operations on an empty stack
// change nothing. A null stack counts as empty.
//
// stkInit and stkFinish exist for symmetry with the other modules and do nothing.
#ifndef VLK_RUNTIME_STK_H
#define VLK_RUNTIME_STK_H

enum { STK_EMPTY = 100 };

typedef void (*StkReleaseFn)(void *element);

struct StkCell {
    void *element;
    StkCell *next;  // the cell below
};

struct StkStack {
    int count;
    StkCell *top;
    StkReleaseFn release;  // or null
};

// Empty stacks, without or with a release callback. The Create forms store the stack in
// *out and return 0.
int stkCreate(StkStack **out);
StkStack *stkNew(void);
int stkCBCreate(StkStack **out, StkReleaseFn release);
StkStack *stkCBNew(StkReleaseFn release);

// Pushes the element; 0.
int stkPush(StkStack *stack, void *element);
// Removes the top element, calling the stack's release callback on it; 0, or STK_EMPTY.
int stkPop(StkStack *stack);
// The same with the given callback instead (null: the element is left alone).
int stkCBPop(StkStack *stack, StkReleaseFn release);
// The top element into *out, 0; STK_EMPTY when empty (*out untouched).
int stkTop(StkStack *stack, void **out);
// The top element; null when empty.
void *stkPeek(StkStack *stack);
bool stkIsEmpty(StkStack *stack);
// The count; stkGetCount also stores it in *out.
int stkCount(StkStack *stack);
int stkGetCount(StkStack *stack, int *out);

// Walks the elements below the top. *cursor is null to start; the first call gives the
// element under the top, each further call the next one down; past the bottom *out is
// null and the result STK_EMPTY. The stack must not change during a walk.
int stkNext(StkStack *stack, StkCell **cursor, void **out);

// Pops every element through the stack's release callback (or the given one) and
// releases the stack; a null stack is allowed.
void stkDestroy(StkStack *stack);
void stkCBDestroy(StkStack *stack, StkReleaseFn release);

// Ready-made release callback: memFree with the tag "stkCBFree".
void stkCBFree(void *element);

int stkStatus(void);
void stkStatusClear(void);
void stkInit(void);
void stkFinish(void);

#endif
