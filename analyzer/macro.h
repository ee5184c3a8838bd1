// macro.h - macro tables and macro expansion for the preprocessor, conditional lines and
// the include pre-scan.
//
// Tables, keyed by name with case-sensitive byte comparison, each owning its definitions:
//   compiler table  - macroCompilerDefine, and macroCompilerDefineMode for the definitions
//                     of one language; never emptied before the process ends
//   global list     - macroGlobalDefine, in order, repeats kept; macroGlobalBegin..End
//   file table      - one analysed file: macroFileBegin seeds it with every global
//                     definition (a later one of a name replaces an earlier one);
//                     macroFileDefine / macroFileUndefine / macroTableApply change it;
//                     macroFileEnd discards it. Without a global list there is none.
//   MacroTable      - one per include-cache entry, owned by whoever created it.
// A name is looked up in the file table (or the MacroTable standing in for it), then the
// compiler table, then among the predefined names (__LINE__, __FILE__, __DATE__,
// __TIME__, and __STDC__ in mode 0 or __cplusplus in mode 1).
//
// Definition texts: NAME, NAME value, NAME(a,b) value. The global form (compiler,
// project) also takes NAME=value and NAME(a,b)=value; the in-file form (#define lines
// and the include pre-scan) takes the "=" as part of the value. An empty text defines
// nothing and yields null.
//
// Expansion never runs without bound: a macro is not expanded again inside its own
// expansion, nested argument pre-expansion has a depth cap, and one invocation's work
// and result have a size cap past which the rest is left unexpanded (the result is then
// truncated, never an error). Variadic macros take "..." with __VA_ARGS__ or the named
// form "args..."; ", ## __VA_ARGS__" drops the comma when the variable part is empty.
//
// Returned texts are new heap strings (runtime/mem.h) that the caller frees with
// memFree; definitions returned are owned by their table and valid until it changes.
#ifndef VLK_ANALYZER_MACRO_H
#define VLK_ANALYZER_MACRO_H

#include <cstddef>

struct MacroDefine;
struct MacroTable;

// The bytes of names as the expander reads them: 1 may start one, 2 may only follow
// (digits). Bytes above 127 belong to names, as in the preprocessor (UTF-8 identifiers).
// Inline, for the expander and the include pre-scan test each byte of a name.
struct MacroNameBytes {
    unsigned char kind[256] = {};
    constexpr MacroNameBytes()
    {
        for (int c = 0; c < 256; c++) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c >= 0x80) kind[c] = 1;
            else if (c >= '0' && c <= '9') kind[c] = 2;
        }
    }
};
inline constexpr MacroNameBytes macroNameBytes;

// Whether c may start a name, and whether it may be part of one.
inline bool macroNameStart(char c) { return macroNameBytes.kind[(unsigned char)c] == 1; }
inline bool macroNameChar(char c) { return macroNameBytes.kind[(unsigned char)c] != 0; }

// Called with each name an invocation or a conditional line uses; may be null.
typedef void (*MacroRecorder)(const char *name);

// Registers the debug options macro:check, define, expandline, expand, expand2, expand3
// and ref.
void macroInit(void);

// Mode of the predefined macros: 0 ANSI C (__STDC__), 1 C++ (__cplusplus).
void macroSetMode(int mode);
int macroGetMode(void);

// Where the text being expanded stands, for __FILE__ and __LINE__: the file name (or
// null) and the line; each output optional. Without a source they are "" and 0. The
// preprocessor sets its own (ppPosition) for every file it opens.
typedef void (*MacroPositionFn)(const char **file, unsigned long *line, unsigned long *column);
void macroSetPositionSource(MacroPositionFn source);

void macroCompilerDefine(const char *text);
// A compiler definition that holds in one language mode only (0 C, 1 C++): where both
// define a name, the one of the language in force counts (`__STDC_VERSION__` in C,
// `__cplusplus` with the compiler's value in C++).
void macroCompilerDefineMode(const char *text, int mode);

// Operators of conditional lines that a compiler definition names (GCC's __has_include,
// __has_builtin, ...), with their answers; like the compiler table, kept until the process
// ends. An operator counts as defined (`defined`, #ifdef) yet is no macro: in a
// conditional line `NAME ( operand )` becomes its answer, written in the line or made by
// one of its macros (never after "defined"); elsewhere the name stays as written.
// macroCompilerOperator takes "NAME" or "NAME=OTHER" (answering as OTHER does). The
// operators named __has_include and __has_include_next answer 1 when their header name
// ("x.h" or <x.h>, written, or made by a macro) finds a file (macroSetOperatorHooks); any
// other answers from the answers given for it: its operand (a name or scope::name, macros
// expanded first) as written, else with each part spelt __x__ read as x (GCC's spelling of
// attribute names), else 0. macroCompilerAnswer takes "NAME(OPERAND)" or
// "NAME(OPERAND)=VALUE" (value 1 when not given), for one language mode (0 C, 1 C++) or
// for both (-1). A malformed invocation (no "(", no ")", an operand of the wrong form) is
// complained of and counts 0, as GCC reads it: where its operand has more than one word
// (or one that is no name, for an operator whose name says "attribute") the line's value
// is 0. So is a line with a ")" that closes no "(", also complained of.
void macroCompilerOperator(const char *text);
void macroCompilerAnswer(const char *text, int mode);
// Answers __has_include (next 0) and __has_include_next (next 1): non-zero when the header
// name (system 1 for <name>) finds a file from the file asking. Without it, 0.
typedef int (*MacroIncludeTest)(const char *name, int system, int next);
// Hears a malformed operator invocation: the operator and what it lacks, as words to
// follow "needs" ("a closing \")\"", "a header name (\"x.h\" or <x.h>)", ...), and
// whether that makes the line false (else the invocation counts 0). With no operator
// name, the line itself is malformed (need says how) and false.
typedef void (*MacroOperatorComplaint)(const char *name, const char *need, int lineFalse);
void macroSetOperatorHooks(MacroIncludeTest test, MacroOperatorComplaint complaint);

void macroGlobalBegin(void);
MacroDefine *macroGlobalDefine(const char *text);
void macroGlobalEnd(void);

// The parts of a definition (each output optional, read-only): name, the parameter
// text without blanks (null for an object-like macro) and the value (null only when the
// parameter list has no ")"). A null definition gives nulls.
void macroDefineParts(const MacroDefine *definition, const char **name,
                      const char **parameters, const char **value);

void macroFileBegin(void);
void macroFileDefine(const char *text);
// Takes the first word of text (leading blanks and tabs skipped) as the name.
void macroFileUndefine(const char *text);
void macroFileEnd(void);

// Discards the file table and the global list; the mode becomes 1.
void macroReset(void);

int macroCheckDefined(const char *name);
int macroCheckUndefined(const char *name);

// *cursor points at an identifier in a NUL-terminated text. When it names a macro that
// expands, the invocation is expanded (a function-like one takes its arguments from the
// text after the cursor, across newlines), *cursor moves past the invocation and the
// expansion is returned ("" when empty); the recorder hears every macro the invocation
// names. Otherwise null, with *cursor unchanged.
char *macroExpand(const char **cursor, MacroRecorder recorder);

// A conditional line with "defined X", "defined(X)" and "sizeof" replaced and its macros
// expanded; always a new text. With definedFlag 0 an operand that is not defined is left
// as written. The recorder hears every identifier of the line, except those of an
// operator's operand (macroCompilerOperator) that are no macros.
char *macroExpandLine(const char *text, MacroRecorder recorder, int definedFlag);
// The names macroExpandLine would record, without the expansion.
void macroRefLine(const char *text, MacroRecorder recorder);

// Tables of the include cache. macroTableDefine parses text in the in-file form, as the
// #define line it came from. A name removed by macroTableUndefine counts as undefined in
// macroTableExpandLine (also where an outside macro has it) until it is defined again.
MacroTable *macroTableCreate(void);
MacroDefine *macroTableDefine(MacroTable *table, const char *text);
void macroTableDestroy(MacroTable *table);
int macroTableHas(const MacroTable *table, const char *name);
void macroTableUndefine(MacroTable *table, const char *name);
// Puts a copy of each of the table's definitions into the file table.
void macroTableApply(const MacroTable *table);
// macroExpandLine with the table standing in for the file table.
char *macroTableExpandLine(const MacroTable *table, const char *text, MacroRecorder recorder,
                           int definedFlag);
// Watches macroTableExpandLine: while set, fn hears every name the expansion asks the
// standing-in table for (a definition or a removal; repeats included) and every name
// left standing in its result. Apart from those names the result depends only on the
// compiler table and the language mode, and on the position where __LINE__, __FILE__,
// __DATE__ or __TIME__ is among them. Null stops watching.
typedef void (*MacroTableWatch)(const char *name, size_t length, void *data);
void macroTableWatch(MacroTableWatch fn, void *data);
// Shared definitions. A definition never changes once parsed, so the include cache keeps
// one reference and puts the same definition into every file table it applies to.
// macroDefineRetain adds a reference, macroDefineRelease drops one (freeing the last);
// both accept null. macroDefineSource is the normalised definition text.
void macroDefineRetain(MacroDefine *definition);
void macroDefineRelease(MacroDefine *definition);
const char *macroDefineSource(const MacroDefine *definition);
// Puts definition (a reference the file table takes over) into the file table under its
// own name, or removes name, and returns the definition the name had (a reference the
// caller now holds, null when none), so a change can be undone by putting the old one
// back. Without a file table nothing changes: the definition is released and null
// returned.
MacroDefine *macroFilePut(MacroDefine *definition);
MacroDefine *macroFileRemove(const char *name);
// 1 when the compiler table defines name; no watch, tracking or record hears the question.
int macroCompilerHas(const char *name, size_t length);
// Names have ids, each name one for the life of the process (macroNameId gives it,
// making one when needed); the Id forms below answer as their named forms do, without
// hashing the name again. macroFileRemoveId is macroFileRemove and macroCheckDefinedId
// macroCheckDefined; macroLookupId gives the definition in force for the name in the file
// table, then the compiler table (null when none). An id comes only from macroNameId or
// macroDefineId.
unsigned macroNameId(const char *name, size_t length);
unsigned macroDefineId(const MacroDefine *definition);
const char *macroNameText(unsigned id);
MacroDefine *macroFileRemoveId(unsigned id);
MacroDefine *macroLookupId(unsigned id);
int macroCheckDefinedId(unsigned id);
// A name (by id) and the definition a lookup found for it (null for none).
struct MacroDep {
    unsigned id;
    MacroDefine *def;
};
// 1 when each of the n names still finds the same definition (or one of the same text,
// both null counting as the same) through macroLookupId, asked in order up to the first
// that does not; each name asked counts as a lookup (macroLookupId).
int macroDepsHold(const MacroDep *deps, size_t n);
// Watches lookups: while set, fn hears the id of every name a lookup in the file and
// compiler tables asks for, with the definition found (null when none), and with
// predefined 1 where the answer came from a predefined name whose value may change
// (__LINE__ and the like), 2 where it came from one that depends only on the mode
// (__STDC__, __cplusplus). A conditional line's value depends on nothing else, so it can
// be kept for as long as each name it asked for still has the same definition. Null
// stops watching.
typedef void (*MacroWatch)(unsigned id, MacroDefine *found, int predefined, void *data);
void macroWatch(MacroWatch fn, void *data);
// Tracking what a stretch of work over the file table depended on and did, so the same
// work need not be done again: macroTrackBegin starts noting (ending any tracking under
// way; nothing is noted without a file table), macroTrackEnd stops it and, with keep 1,
// returns the effect (null when none was under way or what the work saw depended on
// __LINE__, __FILE__, __DATE__ or __TIME__). The effect holds the definition each name
// the work asked for or changed had before it (by identity, never by address), the
// language mode, and what each changed name was left with. macroEffectHolds is 1 when
// the mode and each of those names are as they were then (so the work would go the same
// way again), and macroEffectApply makes the same changes. Effects keep references to
// their definitions, one per name shared by every effect that leaves the name with the
// same definition: macroEffectFree drops the effect's own, and freeing the last effect
// drops the shared ones. An effect holds its names as bits where they were made close
// together, so one of a header with thousands of macros takes a few kilobytes.
struct MacroEffect;
void macroTrackBegin(void);
MacroEffect *macroTrackEnd(int keep);
int macroEffectHolds(const MacroEffect *effect);
void macroEffectApply(const MacroEffect *effect);
void macroEffectFree(MacroEffect *effect);
// 1 while any macro trace (debug option) is on.
int macroTracing(void);
// The names removed from table since their last definition in it.
int macroTableRemoved(const MacroTable *table, const char *name);

#endif
