// asm.h - inline assembly regions: consumed so that neither the lexer nor the parser sees
// their tokens, and each name the assembly takes from C (an identifier with a leading
// underscore) reported to the region's source as a name.
//
// Forms by the opening text: "#asm" up to a directive "#endasm"; "#pragma asm" up to
// "#pragma endasm"; an assembly keyword (asm, _asm, __asm, __asm__) up to a ";", "(" or
// "{" - after "(" or "{" through the balancing close - or before a ")" or "}", which is
// handed back to the source. Every region ends at the end of the file.
// Stateless between regions: everything it reads and reports goes through the source.
#ifndef VLK_ANALYZER_ASM_H
#define VLK_ANALYZER_ASM_H

#include <cstddef>

// Registers the debug option asm:trace.
void asmInit(void);

// Where a region's tokens come from and where its names go (the preprocessor's own).
struct AsmSource {
    // The next raw token: its class (PpClass, pp.h); kind, position, text and length as
    // outputs. The class PP_END ends the region.
    int (*token)(int *kind, unsigned long *line, unsigned long *column, const char **text,
                 size_t *length);
    // Hands back the one token that ends a keyword region without belonging to it.
    void (*pushBack)(int cls, int kind, unsigned long line, unsigned long column,
                     const char *text, size_t length);
    // A name taken from C, without its leading underscore (valid during the call only).
    void (*name)(const char *name, unsigned long line, unsigned long column);
};

// Consumes one region from source; text is the token that opened it (a directive or a
// keyword).
void asmBlock(const char *text, size_t length, const AsmSource *source);

#endif
