// asm.h - inline assembly regions: consumed so that neither the lexer nor the parser sees
// their tokens, and each name the assembly takes from C (an identifier with a leading
// underscore) queued for the declaration model as an Asm reference.
//
// Forms by the opening text: "#asm" up to a directive "#endasm"; "#pragma asm" up to
// "#pragma endasm"; an assembly keyword (asm, _asm, __asm, __asm__) up to a ";", "(" or
// "{" - after "(" or "{" through the balancing close - or before a ")" or "}", which is
// handed back to the preprocessor. Every region ends at the end of the file.
// Stateless between regions.
#ifndef VLK_ANALYZER_ASM_H
#define VLK_ANALYZER_ASM_H

#include <cstddef>

// Registers the debug option asm:trace.
void asmInit(void);

// Consumes one region; text is the token that opened it (a directive or a keyword).
void asmBlock(const char *text, size_t length);

// Records the name of an identifier that starts with "_" (without that underscore).
void asm_refId(const char *text, size_t length, unsigned long line, unsigned long column);
// Records each word of a string literal that starts with "_" (without that underscore).
void asm_refString(const char *text, size_t length, unsigned long line, unsigned long column);

#endif
