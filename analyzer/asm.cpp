// asm.cpp - inline assembly regions: consumed token by token, names taken from C recorded.
#include "analyzer/asm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "analyzer/pp.h"
#include "runtime/debug.h"

namespace {

// Nonzero makes every consumed token print; it is set through the asm:trace option that asmInit
// registers.
int asm_trace;

// Inside a string literal, names are split on every byte that is not a letter, digit, '_' or '$'.
bool asm_isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Copies the name into a std::string because the token text is not NUL-terminated at length. A
// zero length, such as a lone "_" word, is dropped, so the source never gets an empty name.
void asm_queue(const AsmSource *source, const char *name, size_t length, unsigned long line,
               unsigned long column)
{
    if (length == 0) return;
    std::string n(name, length);
    source->name(n.c_str(), line, column);
}

bool asm_startsWith(const char *text, size_t length, const char *prefix)
{
    size_t n = strlen(prefix);
    // The length check comes first so memcmp never reads past the token: "#as" fails against
    // "#asm" on length alone.
    return length >= n && memcmp(text, prefix, n) == 0;
}

bool asm_isChar(const char *text, size_t length, char c) { return length == 1 && text && text[0] == c; }

// The name of an identifier that starts with "_" (without that underscore).
void asm_refId(const AsmSource *source, const char *text, size_t length, unsigned long line,
               unsigned long column)
{
    // Requiring length > 1 skips a lone "_", while "_main" queues "main".
    if (text && length > 1 && text[0] == '_') asm_queue(source, text + 1, length - 1, line, column);
}

// Each word of a string literal that starts with "_" (without that underscore).
void asm_refString(const AsmSource *source, const char *text, size_t length, unsigned long line,
                   unsigned long column)
{
    if (!text) return;
    size_t i = 0;
    while (i < length) {
        if (!asm_isWordChar(text[i])) {
            i++;
            continue;
        }
        size_t start = i;
        while (i < length && asm_isWordChar(text[i])) i++;
        // For the literal "call _init, _x" the words are call, _init and _x. Only "init" and "x"
        // are queued, and a word that begins with a digit or '$' never is.
        if (text[start] == '_') asm_queue(source, text + start + 1, i - start - 1, line, column);
    }
}

void asm_record(const AsmSource *source, int cls, const char *text, size_t length,
                unsigned long line, unsigned long column)
{
    if (cls == PP_IDENT) asm_refId(source, text, length, line, column);
    else if (cls == PP_STRING) asm_refString(source, text, length, line, column);
}

// #asm ... #endasm and #pragma asm ... #pragma endasm.
void asm_directiveForm(const AsmSource *source, const char *end)
{
    for (;;) {
        int kind = 0;
        unsigned long line = 0, column = 0;
        const char *text = nullptr;
        size_t length = 0;
        int cls = source->token(&kind, &line, &column, &text, &length);
        if (cls == PP_END) return;
        // The closing directive is consumed, not handed back. Because only the start is compared,
        // a longer directive beginning with the end text also ends the region.
        if (cls == PP_DIRECTIVE && asm_startsWith(text, length, end)) return;
        if (asm_trace && text && length) printf("Asm: '%.*s <%lu, %lu>'\n", (int)length, text, line, column);
        asm_record(source, cls, text, length, line, column);
    }
}

void asm_keywordForm(const AsmSource *source)
{
    int parens = 0, braces = 0;
    for (;;) {
        int kind = 0;
        unsigned long line = 0, column = 0;
        const char *text = nullptr;
        size_t length = 0;
        int cls = source->token(&kind, &line, &column, &text, &length);
        if (cls == PP_END) return;
        // open is taken before this token counts. The "(" or "{" that opens the region therefore
        // cannot end it at once.
        bool open = parens > 0 || braces > 0;
        // In "f(__asm nop)" the ")" closes the call, so it goes back to the lexer through
        // pushBack.
        if (!open && cls == PP_OPERATOR && (asm_isChar(text, length, ')') || asm_isChar(text, length, '}'))) {
            // The close of the enclosing C construct: left for the lexer.
            source->pushBack(cls, kind, line, column, text, length);
            return;
        }
        if (asm_trace && text && length) printf("Asm: '%.*s' <%lu,%lu>\n", (int)length, text, line, column);
        asm_record(source, cls, text, length, line, column);
        if (cls != PP_OPERATOR) continue;
        if (asm_isChar(text, length, '(')) {
            parens++;
        } else if (asm_isChar(text, length, '{')) {
            braces++;
        } else if (!open) {
            // At depth zero a ";" ends the region and is consumed. Other operators there, such as
            // ",", are recorded and reading goes on.
            if (asm_isChar(text, length, ';')) return;
        } else if (asm_isChar(text, length, ')') && parens > 0) {
            // A close lowers only its own count, and only above zero. Trace of "__asm { mov eax, 1
            // }": "{" makes braces 1, the inner tokens are recorded, and "}" brings it back to 0
            // so the check below returns.
            parens--;
        } else if (asm_isChar(text, length, '}') && braces > 0) {
            braces--;
        }
        // After "(" or "{" the region runs through the balancing close.
        if (open && parens == 0 && braces == 0) return;
    }
}

}  // namespace

void asmInit(void) { debugFlag("asm", "trace", 1, &asm_trace); }

void asmBlock(const char *text, size_t length, const AsmSource *source)
{
    if (text && asm_startsWith(text, length, "#asm")) asm_directiveForm(source, "#endasm");
    else if (text && asm_startsWith(text, length, "#pragma asm")) asm_directiveForm(source, "#pragma endasm");
    else asm_keywordForm(source);
}
