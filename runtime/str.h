// str.h - null-safe text functions and a few text operations of our own.
//
// Every function accepts a null text: the wrappers of the C library treat it as the empty
// text or answer null, as each line says; a null never reaches the C library.
// Case-blind compares fold ASCII letters to lower case and ignore the locale, so '_'
// sorts before every letter. Numbers are read in the "C" locale.
//
// Returned pointers into an argument (strChr, strStr, strSkip, ...) point into that
// argument; they drop its const as the C library does.
// New texts (strRemove, strReplace, strReplaceFree) come from memAlloc (runtime/mem.h)
// and belong to the caller, who releases them with memFree. strReplaceTemp's result
// belongs to the module and stays valid until the next strReplaceTemp call.
#ifndef VLK_RUNTIME_STR_H
#define VLK_RUNTIME_STR_H

#include <cstddef>

// Length of the text; 0 for null.
size_t strLen(const char *text);

// Compares return -1, 0 or 1 (bytes compared as unsigned char). A null text sorts
// before every text, the empty one included; two nulls are equal.
int strCmp(const char *a, const char *b);
int strICmp(const char *a, const char *b);
int strNCmp(const char *a, const char *b, size_t n);
int strNICmp(const char *a, const char *b, size_t n);

// Copies and appends; each returns the destination, or null (and does nothing) when
// either argument is null. The N forms also return null for n 0. strNCpy pads with NULs
// up to n and does not terminate a source of n or more characters, as strncpy does;
// strNCat appends at most n characters and always terminates. The destination must be
// large enough: these are the caller's buffers.
char *strCpy(char *destination, const char *source);
char *strNCpy(char *destination, const char *source, size_t n);
char *strCat(char *destination, const char *source);
char *strNCat(char *destination, const char *source, size_t n);

// First or last occurrence of the character (the NUL finds the terminator); null for a
// null text or when absent.
char *strChr(const char *text, int c);
char *strRChr(const char *text, int c);
// First character of the text that is in the set; null when either is null or none is.
char *strPbrk(const char *text, const char *set);
// First occurrence of part; null when either is null, when absent, and for an empty part.
char *strStr(const char *text, const char *part);
// The same, comparing ASCII letters without regard to case.
char *strIStr(const char *text, const char *part);
// The first "*/" of the text (a block comment's end); null when either is null or none is.
// It reads no further than what it finds: the sanitizers' strstr measures the whole rest
// of the text at every call, which made each comment of a large file cost its length.
char *strCommentEnd(const char *text);
// The terminating NUL of the text; null for null.
char *strEnd(const char *text);

// The leading decimal number after optional blanks and a sign; 0 for null or no digits.
// A value out of range gives the nearest representable one (INT_MAX, LONG_MIN, ...).
int strAtoi(const char *text);
long strAtol(const char *text);
// The leading floating-point number, read in the "C" locale; 0 for null.
double strAtof(const char *text);

// Whether c occurs in the set; false for a null set and for the NUL character.
bool strHasChar(int c, const char *set);
// First character of the text not in the set; null when the text is null or every
// character is in the set (the end of the text is reached).
char *strSkip(const char *text, const char *set);
// Collapses every run of c into one c, in place; returns the text (null for null).
char *strSqueeze(char *text, int c);
// Turn ASCII letters to lower or upper case, in place; return the text (null for null).
char *strLower(char *text);
char *strUpper(char *text);

// New text without the characters of the set (tag "strRemove"); a plain copy for a null
// or empty set; null for a null text.
char *strRemove(const char *text, const char *set);
// New text with every occurrence of oldPart replaced by newPart, scanning left to right
// without overlap (tag "strReplace"): "aaa", "aa", "b" gives "ba". A null newPart counts
// as empty; a null or empty oldPart gives a plain copy; null for a null text.
char *strReplace(const char *text, const char *oldPart, const char *newPart);
// strReplace, then releases text (tag "strReplaceFree"); returns the new text.
char *strReplaceFree(char *text, const char *oldPart, const char *newPart);
// strReplace into a text the module holds, valid until the next call, which releases it
// (tag "strReplaceTemp"); null for a null text.
const char *strReplaceTemp(const char *text, const char *oldPart, const char *newPart);

#endif
