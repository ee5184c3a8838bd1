// allocstr.h - texts that grow as they are built: growable-string records and plain heap
// texts.
//
// AllocstrBuf: text is not NUL-terminated while it grows; length characters are in use
// in a block of capacity bytes, and capacity > length always holds. allocstrDecode
// terminates the text, releases the record and hands the text to the caller.
// Growth rule of every append and prepend: the bytes needed are length + added + 1; when
// the capacity is smaller, the new capacity is that need plus the larger of 10 and need
// / 10. So 10 bytes that need 11 grow to 21, and a need of 200 grows to 220. Appends grow
// with memRealloc (tagged with the operation's name); prepends take a new block.
//
// Plain heap texts: the caller holds a char * from memAlloc (runtime/mem.h), null
// counting as empty; each allocstrText... call replaces *text by the grown text (the old
// pointer is no longer valid), which stays the caller's to memFree.
//
// allocstrDoubleText and allocstrULongText return a text the module holds, valid until
// the next call of either. Numbers are printed in the "C" locale.
#ifndef VLK_RUNTIME_ALLOCSTR_H
#define VLK_RUNTIME_ALLOCSTR_H

#include <cstddef>

struct AllocstrBuf {
    char *text;
    int capacity;  // bytes of the text block
    int length;    // characters in use
};

// New record with a 10-byte text block (tag "allocstrNew").
AllocstrBuf *allocstrNew(void);
// Append functions return the new length. A null text appends nothing.
int allocstrAppend(AllocstrBuf *buf, const char *text);
// Appends the first n characters of text, or the whole text when it is shorter.
int allocstrAppendN(AllocstrBuf *buf, const char *text, size_t n);
int allocstrAppendChar(AllocstrBuf *buf, int c);
// Appends the value printed as "%ld".
int allocstrAppendLong(AllocstrBuf *buf, long value);
// Appends other's text and releases other (a null other appends nothing).
int allocstrAppendBuf(AllocstrBuf *buf, AllocstrBuf *other);
// Prepend functions insert at the start and return the new length.
int allocstrPrepend(AllocstrBuf *buf, const char *text);
int allocstrPrependChar(AllocstrBuf *buf, int c);
// Terminates the text at its length, releases the record and returns the text, which the
// caller then owns (memFree).
char *allocstrDecode(AllocstrBuf *buf);

// Each stores the new text in *text and returns it.
// *text followed by more (tag "allocstrTextAppend").
char *allocstrTextAppend(char **text, const char *more);
// *text followed by the first n characters of more (or all of a shorter more).
char *allocstrTextAppendN(char **text, const char *more, size_t n);
// *text followed by one character (tag "allocstrTextAppend").
char *allocstrTextAppendChar(char **text, int c);
// more followed by *text, in a new block; the old one is released.
char *allocstrTextPrepend(char **text, const char *more);

// The value printed as "%g" / "%lu", in a module-held text (see above).
const char *allocstrDoubleText(double value);
const char *allocstrULongText(unsigned long value);

#endif
