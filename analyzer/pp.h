// pp.h - the preprocessor: the text of the one file being analysed as a stream of tokens.
//
// One file is open at a time (ppFile); opening another closes the open one. The
// preprocessor splits the normalised text (file.h) into raw tokens, keeps the line and
// column of each, carries out the directives (conditional groups, #define, #undef,
// #include) and expands macros through the macro module. It queues for the declaration
// model every macro definition, macro use, include and identifier of inactive code, and
// hands the line ranges of inactive code to it; it tells the metrics which lines hold code
// and which comments, and calls the progress callback every N lines.
//
// Token texts handed out lie in the file text or in the current expansion text: they are
// never copies and stay valid until the next call of ppToken or pp_Token.
// Every scan stops at the end of its text; literals and comments that are not closed end
// there, character and string literals also at the next unescaped newline. Conditional
// groups still open at the end of the file are closed there and their regions recorded.
// Lines and columns: lines from 1, columns from 0 with tab stops every 8. Tokens read from
// a macro expansion carry the position just after the invocation.
#ifndef VLK_ANALYZER_PP_H
#define VLK_ANALYZER_PP_H

#include <cstddef>

// Raw token classes of pp_Token.
enum PpClass {
  PP_END = 0,        // end of the file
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
enum PpState { PP_ACTIVE = 0, PP_FALSE = 1, PP_INACTIVE = 2, PP_NOFILE = 3 };

// The progress callback: the name of the file being read; non-zero stops reading it.
typedef int (*PpProgressFn)(const char *fileName);

// Registers the debug options pp:define, pp:include, pp:mode, pp:state and pp:trace.
void ppInit(void);

// Keeps copies of the C and C++ extension lists (words separated by blanks, commas or
// dots; "*" for every file); a null list is the empty string. ppReset frees both and
// closes any open file.
void ppSetLanguageExt(const char *cList, const char *cppList);
void ppReset(void);

// Line interval and callback; an interval of 0 or no callback disables the line calls.
void ppSetProgress(int interval, PpProgressFn callback);

// Opens path for reading: 0 when open, 1 when it cannot be loaded or the progress
// callback asked to skip it.
int ppFile(const char *path);

// The kind (tok.h) of the next token for the lexer: 1 to 57; 0 at the end of the file
// and ever after. Outputs are optional.
int ppToken(unsigned long *line, unsigned long *column, const char **text, size_t *length);

// The next raw token: its class (PpClass); kind, position, text and length as outputs
// (each optional). Used by ppToken and the inline assembly reader.
int pp_Token(int *kind, unsigned long *line, unsigned long *column, const char **text,
             size_t *length);

// Stores one raw token that the next pp_Token returns first (one slot; a second push
// replaces the first). The text must stay valid until then.
void ppPushBack(int cls, int kind, unsigned long line, unsigned long column,
                const char *text, size_t length);

// Current file name, line and column (each optional); null and 0, 0 when no file is open.
void ppPosition(const char **name, unsigned long *line, unsigned long *column);

// The conditional state of the open file (PP_NOFILE when none).
int ppState(void);

// Balance of the last file closed: groups still open at its end, and #endif, #else or
// #elif lines met with no group open. Both 0 for a balanced file.
void ppBalance(int *unclosed, int *unmatched);

#endif
