// pp.h - the preprocessor: the text of the one file being analysed as a stream of tokens.
//
// One file is open at a time (ppFile); opening another closes the open one. The
// preprocessor splits the normalised text (file.h) into raw tokens, keeps the line and
// column of each, carries out the directives (conditional groups, #define, #undef,
// #include, #include_next) and expands macros through the macro module. A `_Pragma("...")`
// operator, written in the text or made by a macro, is a pragma: it yields no token. An
// #include whose name is a macro not defined there names no file: the macro is referenced.
// Its side outputs - every macro definition, macro use, include, name of inactive code and
// assembler name, and the line ranges of inactive code - go through the table of functions
// the driver sets (ppSetOutputs); it knows no reader of them. It tells the metrics which
// lines hold code and which comments, and calls the progress callback every N lines.
//
// Token texts handed out lie in the file text or in the current expansion text: they are
// never copies and stay valid until the next call of ppToken. A file name handed out stays
// valid until its file is closed (at its end, or by ppFile or ppReset).
// Every scan stops at the end of its text; literals and comments that are not closed end
// there, character and string literals also at the next unescaped newline. Conditional
// groups still open at the end of the file are closed there and their regions recorded.
// Lines and columns: lines from 1, columns from 0 with tab stops every 8. Tokens read from
// a macro expansion carry the position just after the invocation.
#ifndef VLK_ANALYZER_PP_H
#define VLK_ANALYZER_PP_H

#include <cstddef>

// Raw token classes, as the inline assembly reader sees them (asm.h).
enum PpClass {
    PP_END = 0,  // end of the file
    PP_NEWLINE = 1,
    PP_BLANKS = 2,     // run of blanks and tabs
    PP_DIRECTIVE = 3,  // the whole logical line, already carried out
    PP_COMMENT = 4,    // kind 2
    PP_CHAR = 5,       // kind 1
    PP_STRING = 6,     // kind 6
    PP_NUMBER = 7,     // kind 3 or 5
    PP_IDENT = 8,      // kind 4
    PP_OPERATOR = 9    // kind 7 to 57
};

// Conditional states; their names appear in the pp:state trace.
enum PpState { PP_ACTIVE = 0,
               PP_FALSE = 1,
               PP_INACTIVE = 2,
               PP_NOFILE = 3 };

// The progress callback: the name of the file being read; non-zero stops reading it.
typedef int (*PpProgressFn)(const char *fileName);

// Where an identifier of inactive code stands: after `.` or `->` (the name of a member),
// and before `(` (called). A directive between two tokens parts them.
enum { PP_NAME_MEMBER = 1,
       PP_NAME_CALLED = 2 };

// The side outputs. Positions are those of the directive's "#", of the identifier whose
// expansion names the macro, or of the token itself; texts are valid during the call only.
struct PpOutputs {
    // A #define in active code: the macro's name and value text (null when the parameter
    // list has no ")").
    void (*macroDefine)(const char *name, const char *value, unsigned long line,
                        unsigned long column);
    // A macro named in active code: by an expansion, a conditional line or #undef.
    void (*macroUse)(const char *name, unsigned long line, unsigned long column);
    // A macro named in inactive code, #define lines included.
    void (*macroInactive)(const char *name, unsigned long line, unsigned long column);
    // An #include in active code (system for <name>): the path found, or the name as written
    // when found is 0.
    void (*include)(const char *name, int system, int found, unsigned long line,
                    unsigned long column);
    // An #include in inactive code, with the name as written.
    void (*includeInactive)(const char *name, unsigned long line, unsigned long column);
    // An identifier of inactive code outside directives; how tells where it stands
    // (PP_NAME_MEMBER, PP_NAME_CALLED).
    void (*nameInactive)(const char *name, int how, unsigned long line, unsigned long column);
    // The lines first to last were inactive code.
    void (*inactiveRegion)(unsigned long first, unsigned long last);
    // A name inline assembly takes from C, without its leading underscore.
    void (*asmName)(const char *name, unsigned long line, unsigned long column);
};

// Registers the debug options pp:define, pp:include, pp:mode, pp:state and pp:trace.
void ppInit(void);

// Keeps copies of the C and C++ extension lists (words separated by blanks, commas or
// dots; "*" for every file); a null list is the empty string. ppReset frees both and
// closes any open file.
void ppSetLanguageExt(const char *cList, const char *cppList);
void ppReset(void);

// Line interval and callback; an interval of 0 or no callback disables the line calls.
void ppSetProgress(int interval, PpProgressFn callback);

// Keeps a copy of the table; a null table or entry drops those outputs (the state at
// start-up). ppReset leaves the table in place.
void ppSetOutputs(const PpOutputs *outputs);

// Opens path for reading: 0 when open, 1 when it cannot be loaded or the progress
// callback asked to skip it.
int ppFile(const char *path);
// The language of the open file by its extension, in the form lexSetMode and
// macroSetMode take: 0 C, 1 C++; 0 when no file is open.
int ppLanguage(void);

// The kind (tok.h) of the next token for the lexer: 1 to 57; 0 at the end of the file
// and ever after. Outputs are optional: the name of the file the token comes from (null
// with kind 0, the file being closed then), its position, text and length.
int ppToken(const char **file, unsigned long *line, unsigned long *column, const char **text,
            size_t *length);

// ppToken with its outputs in one record, and without comments (kind 2), which the
// lexer drops: they are passed over as ppToken passes over blanks.
struct PpToken {
    const char *file;
    unsigned long line;
    unsigned long column;
    const char *text;
    size_t length;
};
int ppNext(PpToken *token);

// Consumes the inline assembly region that the keyword text (asm, _asm, __asm, __asm__)
// opens, from the raw tokens after it (asm.h); a close that ends it is read again by the
// next ppToken.
void ppAsmRegion(const char *text, size_t length);

// Current file name, line and column (each optional); null and 0, 0 when no file is open.
void ppPosition(const char **name, unsigned long *line, unsigned long *column);

// The conditional state of the open file (PP_NOFILE when none).
int ppState(void);

// Balance of the last file closed: groups still open at its end, and #endif, #else or
// #elif lines met with no group open. Both 0 for a balanced file.
void ppBalance(int *unclosed, int *unmatched);

#endif
