// lex.h - the lexer: the preprocessor's tokens classified for the token stream.
//
// Identifiers are classified by length: C keywords always, C++ keywords in C++ mode
// (lexSetMode(1), which the driver sets for each file), "_asm", "__asm" and "__asm__" as
// TOK_ASM in every mode, the qualifier "restrict" in C mode and "__restrict" and
// "__restrict__" in every mode as TOK_IGNORE (dropped, as with a compiler definition that
// lists them), then the compiler's type words (TOK_EXTTYPE) and ignore words (TOK_IGNORE,
// dropped). Comments and characters that start no token are dropped too; an
// assembly keyword hands its region back to the preprocessor (ppAsmRegion). Every
// delivered token gets the next serial number (from 1, counting on across the files of a
// run until lexReset). Control keywords ("&&", case, do, for, if, "||", switch, while) are
// counted per line in the metrics.
// The module owns copies of the extension words; lexReset frees them.
#ifndef VLK_ANALYZER_LEX_H
#define VLK_ANALYZER_LEX_H

#include <cstddef>

// Registers the debug option lex:trace.
void lexInit(void);

// 1 switches the C++ keywords on, any other value off.
void lexSetMode(int mode);

// Adds a compiler word to ignore, or one that names a type. Leading blanks and tabs and
// trailing blanks are dropped; an empty word is not added.
void lexExtIgnore(const char *word);
void lexExtType(const char *word);

// The kind of the next delivered token (never 2, 57, 58 or 121); 0 at the end of input.
// Outputs (each optional): the file name, position, serial number, text and length, as
// the preprocessor hands them out (ppToken).
int lexToken(const char **file, unsigned long *line, unsigned long *column,
             unsigned long *serial, const char **text, size_t *length);

// lexToken with its outputs in one record.
struct LexToken {
    const char *file;
    unsigned long line;
    unsigned long column;
    unsigned long serial;
    const char *text;
    size_t length;
};
int lexNext(LexToken *token);

// The kind of an identifier: a keyword kind, TOK_ASM, TOK_EXTTYPE, TOK_IGNORE or TOK_IDENT.
int lexKeyword(const char *text, size_t length);

// Frees both word lists and sets the serial number back to 0.
void lexReset(void);

#endif
