// pp.cpp - the preprocessor: raw tokens, directives, conditional groups, line kinds.
#include "analyzer/pp.h"

#include "analyzer/asm.h"
#include "analyzer/eval.h"
#include "analyzer/file.h"
#include "analyzer/incl.h"
#include "analyzer/macro.h"
#include "analyzer/tok.h"
#include "database/met.h"
#include "runtime/debug.h"
#include "runtime/mem.h"
#include "runtime/shown.h"
#include "runtime/str.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

struct PpSourceFile {
    char *name;
    char *text;
    const char *cursor;       // next character, in text or in expansion
    char *expansion;          // text of the expansion being read, or null
    const char *saved;        // where reading resumes in text after the expansion
    unsigned long expLine;    // where the invocation being read starts: every token of its
    unsigned long expColumn;  // expansion stands there
    int mode;                 // 1 ANSI C, 2 C++
    unsigned long line;
    unsigned long column;
    unsigned long regionStart;
    int state;
    int atLineStart;         // only blanks and comments so far on this line
    std::vector<int> stack;  // saved states, newest last
};

struct PpPushed {
    int full;
    int cls, kind;
    unsigned long line, column;
    const char *text;
    size_t length;
};

static PpSourceFile *pp_file;
static PpPushed pp_pushed;

// Every entry of the side-output table is callable: ppSetOutputs puts these in place of
// the missing ones, so the scanner never tests for them.
static void pp_noName(const char *, unsigned long, unsigned long) { }
static void pp_noDefine(const char *, const char *, unsigned long, unsigned long) { }
static void pp_noInclude(const char *, int, int, unsigned long, unsigned long) { }
static void pp_noRegion(unsigned long, unsigned long) { }
static void pp_noInactiveName(const char *, int, unsigned long, unsigned long) { }
static PpOutputs pp_outputs = {pp_noDefine, pp_noName, pp_noName, pp_noInclude,
                               pp_noName, pp_noInactiveName, pp_noRegion, pp_noName};
static int pp_hasCode, pp_hasComment;
static int pp_interval;
static PpProgressFn pp_callback;
static unsigned long pp_due;
// The line from which the progress callback is due: pp_due + pp_interval, or never.
static unsigned long pp_dueLine = (unsigned long)-1;

static void pp_setDue(void)
{
    pp_dueLine = pp_interval > 0 && pp_callback ? pp_due + (unsigned long)pp_interval
                                                : (unsigned long)-1;
}

static char *pp_cList, *pp_cppList;
static int pp_unclosed, pp_unmatched;
static int pp_unmatchedNow;

// Position given to the recorders: the "#" of a directive, or the identifier expanded.
static unsigned long pp_recLine, pp_recColumn;
// The normalised directive being carried out, and a scratch name (reused buffers).
static std::string pp_norm;
static std::string pp_name;

static int pp_optDefine, pp_optInclude, pp_optMode, pp_optState, pp_optTrace;

static const char *const pp_stateNames[] = {"Active", "False", "Inactive", "Nofile"};

// Bytes above 127 are identifier characters, so that UTF-8 names (int café;) stay whole
// as the compilers read them.
// The classes come from a table: the identifier loops run over every name of the input.
enum { PP_ID_START = 1,
       PP_ID_CHAR = 2 };
struct PpIdClasses {
    unsigned char of[256] = {};
    PpIdClasses()
    {
        for (int c = 0; c < 256; c++) {
            bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                         c == '$' || c >= 0x80;
            if (start)
                of[c] = PP_ID_START | PP_ID_CHAR;
            else if (c >= '0' && c <= '9')
                of[c] = PP_ID_CHAR;
        }
    }
};
static const PpIdClasses pp_idClasses;

static inline int pp_isIdStart(unsigned char c)
{
    return pp_idClasses.of[c] & PP_ID_START;
}

static inline int pp_isIdChar(unsigned char c)
{
    return pp_idClasses.of[c] & PP_ID_CHAR;
}

static inline int pp_isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

void ppInit(void)
{
    debugFlag("pp", "define", 1, &pp_optDefine);
    debugFlag("pp", "include", 1, &pp_optInclude);
    debugFlag("pp", "mode", 1, &pp_optMode);
    debugFlag("pp", "state", 1, &pp_optState);
    debugFlag("pp", "trace", 1, &pp_optTrace);
}

// ---------------------------------------------------------------------------------------
// Line and column accounting, and the line kinds for the metrics.

static void pp_lineEnd(unsigned long line)
{
    metLine(line, pp_hasComment, pp_hasCode);
    pp_hasComment = 0;
    pp_hasCode = 0;
}

// The characters of code outside comments and literals that need a look of their own;
// runs of the others are passed over in one loop.
struct PpCodeMarks {
    bool set[256] = {};
    PpCodeMarks()
    {
        for (unsigned char c : {'\n', ' ', '\t', '\f', '\v', '/', '"', '\'', '\\'})
            set[c] = true;
    }
};
static const PpCodeMarks pp_codeMarks;

// Accounts a stretch of the file text that may span lines: literals and comments are
// followed across it, so comment markers inside a literal do not count as a comment. The
// column is worked out once at the end, from the last line start.
static void pp_account(const char *s, const char *e)
{
    PpSourceFile *f = pp_file;
    unsigned long line = f->line, column = f->column;
    const char *lineStart = nullptr;  // just after the last newline, once there is one
    int inBlock = 0, inLineComment = 0, escaped = 0;
    char quote = 0;
    for (const char *p = s; p < e; p++) {
        unsigned char c = (unsigned char)*p;
        if (c == '\n') {
            pp_lineEnd(line);
            if (inBlock)
                pp_hasComment = 1;
            if (quote && !escaped)
                quote = 0;
            if (inLineComment && !escaped)
                inLineComment = 0;
            if (inLineComment)
                pp_hasComment = 1;
            escaped = 0;
            line++;
            lineStart = p + 1;
            continue;
        }
        if (inBlock) {
            if (c == '*' && p + 1 < e && p[1] == '/') {
                inBlock = 0;
                p++;
            } else {
                // On to the next `*` or newline of the line, with the library's search.
                const char *q = p + 1;
                const char *nl = static_cast<const char *>(std::memchr(q, '\n', (size_t)(e - q)));
                const char *lineEnd = nl ? nl : e;
                const char *star =
                    static_cast<const char *>(std::memchr(q, '*', (size_t)(lineEnd - q)));
                p = (star ? star : lineEnd) - 1;
            }
            continue;
        }
        if (inLineComment) {
            while (p + 1 < e && p[1] != '\n')
                p++;
            escaped = *p == '\\';
            continue;
        }
        if (quote) {
            if (escaped)
                escaped = 0;
            else if (c == '\\')
                escaped = 1;
            else if (c == (unsigned char)quote)
                quote = 0;
            continue;
        }
        if (!pp_codeMarks.set[c]) {
            while (p + 1 < e && !pp_codeMarks.set[(unsigned char)p[1]])
                p++;
            pp_hasCode = 1;
            escaped = 0;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v')
            continue;
        if (c == '/' && p + 1 < e && (p[1] == '*' || p[1] == '/')) {
            pp_hasComment = 1;
            if (p[1] == '*')
                inBlock = 1;
            else
                inLineComment = 1;
            escaped = 0;
            p++;
            continue;
        }
        pp_hasCode = 1;
        if (c == '"' || c == '\'') {
            quote = (char)c;
            escaped = 0;
        } else if (c == '\\') {
            escaped = 1;  // a backslash-newline outside literals joins lines
            continue;
        }
        escaped = 0;
    }
    if (lineStart)
        column = 0;
    for (const char *p = lineStart ? lineStart : s; p < e; p++)
        column = *p == '\t' ? column / 8 * 8 + 8 : column + 1;
    f->line = line;
    f->column = column;
}

// The column after a stretch without newlines from column.
static unsigned long pp_columnAfter(unsigned long column, const char *s, const char *e)
{
    if (e <= s)
        return column;
    if (!std::memchr(s, '\t', (size_t)(e - s)))
        return column + (unsigned long)(e - s);
    for (const char *p = s; p < e; p++)
        column = *p == '\t' ? column / 8 * 8 + 8 : column + 1;
    return column;
}

// pp_account for a block comment from its "/*" to e, just after its close (or the end of
// the text): every line it touches holds a comment, and nothing in it is code.
static void pp_accountBlockComment(const char *s, const char *e)
{
    PpSourceFile *f = pp_file;
    pp_hasComment = 1;
    const char *lineStart = s;
    unsigned long column = f->column;
    for (const char *q = s + 2; q < e;) {
        const char *nl = static_cast<const char *>(std::memchr(q, '\n', (size_t)(e - q)));
        if (!nl)
            break;
        pp_lineEnd(f->line);
        pp_hasComment = 1;
        f->line++;
        column = 0;
        q = lineStart = nl + 1;
    }
    f->column = pp_columnAfter(column, lineStart, e);
}

// pp_account for a character or string literal: one that spans no line only marks its
// line as code.
static void pp_accountLiteral(const char *s, const char *e)
{
    if (std::memchr(s, '\n', (size_t)(e - s))) {
        pp_account(s, e);
        return;
    }
    pp_hasCode = 1;
    pp_file->column = pp_columnAfter(pp_file->column, s, e);
}

// ---------------------------------------------------------------------------------------
// Conditional states and inactive regions.

static const char *pp_leafName(void)
{
    if (!pp_file || !pp_file->name)
        return nullptr;
    const char *slash = strrchr(pp_file->name, '/');
    return slash ? slash + 1 : pp_file->name;
}

// Every change of state passes here: leaving Active starts a region at the current
// directive's line, returning to Active ends it at endLine.
static void pp_change(int state, unsigned long endLine)
{
    PpSourceFile *f = pp_file;
    if (f->state == PP_ACTIVE && state != PP_ACTIVE && state != PP_NOFILE) {
        f->regionStart = pp_recLine;
    } else if ((f->state == PP_FALSE || f->state == PP_INACTIVE) && state == PP_ACTIVE) {
        if (endLine >= f->regionStart)
            pp_outputs.inactiveRegion(f->regionStart, endLine);
    }
    f->state = state;
}

static void pp_push(int state)
{
    PpSourceFile *f = pp_file;
    if (pp_optState)
        printf("PP: Push State -> %s  [%s, %lu]\n", pp_stateNames[f->state], pp_leafName(),
               pp_recLine);
    f->stack.push_back(f->state);
    pp_change(state, pp_recLine);
}

static void pp_pop(unsigned long endLine)
{
    PpSourceFile *f = pp_file;
    if (f->stack.empty()) {
        pp_unmatchedNow++;
        return;
    }
    if (pp_optState)
        printf("PP: Pop State -> %s  [%s, %lu]\n", pp_stateNames[f->state], pp_leafName(),
               pp_recLine);
    int saved = f->stack.back();
    f->stack.pop_back();
    pp_change(saved, endLine);
}

static void pp_set(int state, unsigned long endLine)
{
    if (pp_optState) {
        const char *leaf = pp_leafName();
        if (leaf)
            printf("PP: Set State -> %s  [%s, %lu]\n", pp_stateNames[state], leaf, pp_recLine);
        else
            printf("PP: Set State -> %s\n", pp_stateNames[state]);
    }
    pp_change(state, endLine);
}

// ---------------------------------------------------------------------------------------
// Side outputs.

void ppSetOutputs(const PpOutputs *outputs)
{
    PpOutputs o = outputs ? *outputs : PpOutputs();
    pp_outputs.macroDefine = o.macroDefine ? o.macroDefine : pp_noDefine;
    pp_outputs.macroUse = o.macroUse ? o.macroUse : pp_noName;
    pp_outputs.macroInactive = o.macroInactive ? o.macroInactive : pp_noName;
    pp_outputs.include = o.include ? o.include : pp_noInclude;
    pp_outputs.includeInactive = o.includeInactive ? o.includeInactive : pp_noName;
    pp_outputs.nameInactive = o.nameInactive ? o.nameInactive : pp_noInactiveName;
    pp_outputs.inactiveRegion = o.inactiveRegion ? o.inactiveRegion : pp_noRegion;
    pp_outputs.asmName = o.asmName ? o.asmName : pp_noName;
}

static void pp_recUse(const char *name)
{
    pp_outputs.macroUse(name, pp_recLine, pp_recColumn);
}

static void pp_recInactive(const char *name)
{
    pp_outputs.macroInactive(name, pp_recLine, pp_recColumn);
}

// Every identifier of text except "defined" and "sizeof", outside literals.
static void pp_recNames(const char *text, int inactive)
{
    const char *p = text;
    while (*p) {
        unsigned char c = (unsigned char)*p;
        if (c == '"' || c == '\'') {
            p++;
            while (*p && *p != (char)c) {
                if (*p == '\\' && p[1])
                    p++;
                p++;
            }
            if (*p)
                p++;
        } else if (pp_isDigit(c)) {
            while (pp_isIdChar((unsigned char)*p) || *p == '.')
                p++;
        } else if (pp_isIdStart(c)) {
            const char *s = p;
            while (pp_isIdChar((unsigned char)*p))
                p++;
            size_t n = (size_t)(p - s);
            if ((n == 7 && memcmp(s, "defined", 7) == 0) || (n == 6 && memcmp(s, "sizeof", 6) == 0))
                continue;
            pp_name.assign(s, n);
            if (inactive)
                pp_recInactive(pp_name.c_str());
            else
                pp_recUse(pp_name.c_str());
        } else {
            p++;
        }
    }
}

// Names of inactive code. Each waits for the token after it, which tells whether it is
// called; the token before it tells whether it is a member's name. A directive, and the
// end of the file, part two tokens. The waiting name is held as its place in the file's
// text: inactive code is never expanded, and the text stays until the file is closed.
struct PpWaiting {
    const char *text;  // null: no name waits
    size_t length;
    unsigned long line, column;
    int how;
};
static PpWaiting pp_waiting;
static bool pp_afterMember;  // the last token was `.` or `->`

[[gnu::noinline]] static void pp_inactiveReport(bool called)
{
    pp_name.assign(pp_waiting.text, pp_waiting.length);
    pp_waiting.text = nullptr;
    pp_outputs.nameInactive(pp_name.c_str(), pp_waiting.how | (called ? PP_NAME_CALLED : 0), pp_waiting.line,
                            pp_waiting.column);
}

static void pp_inactiveFlush(void)
{
    pp_afterMember = false;
    if (pp_waiting.text)
        pp_inactiveReport(false);
}

// A token of inactive code outside directives (no blank, newline or comment).
[[gnu::always_inline]] static inline void pp_inactiveToken(int cls, int kind, const char *text, size_t length,
                                                           unsigned long line, unsigned long column)
{
    if (pp_waiting.text)
        pp_inactiveReport(kind == TOK_LPAREN);
    if (cls == PP_IDENT) {
        pp_waiting = PpWaiting{text, length, line, column, pp_afterMember ? PP_NAME_MEMBER : 0};
        pp_afterMember = false;
    } else {
        pp_afterMember = kind == TOK_DOT || kind == TOK_ARROW;
    }
}

// ---------------------------------------------------------------------------------------
// Directives.

// The end of a directive that starts after its "#": the first newline not preceded by a
// backslash, passing over comments (which may span lines) and literals (which end at an
// unescaped newline). Returns the position after that newline, or the end of the text.
static const char *pp_directiveEnd(const char *p)
{
    for (;;) {
        char c = *p;
        if (c == '\0')
            return p;
        if (c == '\n')
            return p + 1;
        if (c == '\\' && p[1] == '\n') {
            p += 2;
        } else if (c == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(*p == '*' && p[1] == '/'))
                p++;
            if (*p)
                p += 2;
        } else if (c == '/' && p[1] == '/') {
            p += 2;
            while (*p && *p != '\n') {
                if (*p == '\\' && p[1] == '\n')
                    p++;
                p++;
            }
        } else if (c == '"' || c == '\'') {
            p++;
            while (*p && *p != c && *p != '\n') {
                if (*p == '\\' && p[1])
                    p++;
                p++;
            }
            if (*p == c)
                p++;
        } else {
            p++;
            while (*p && !pp_codeMarks.set[(unsigned char)*p])
                p++;
        }
    }
}

// The normalised copy of a directive from after its "#" to end: blanks and comments
// become one blank (none at the start or end), newlines and backslash-newlines go, as the
// include pre-scan reads a directive; literals are copied as they stand, with their line
// splices removed.
static void pp_normalise(const char *p, const char *end)
{
    std::string &out = pp_norm;
    out.clear();
    // pp_norm is static: the lambda uses it without a capture (clang warns of one).
    auto blank = []() {
        if (!pp_norm.empty() && pp_norm.back() != ' ')
            pp_norm.push_back(' ');
    };
    while (p < end) {
        char c = *p;
        if (c == '\n') {
            p++;
        } else if (c == '\\' && p + 1 < end && p[1] == '\n') {
            p += 2;  // a line splice joins the lines: `<std\<newline>io.h>` is <stdio.h>
        } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            blank();
            p++;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            while (p < end && !(*p == '*' && p + 1 < end && p[1] == '/'))
                p++;
            p = p < end ? p + 2 : end;
            blank();
        } else if (c == '/' && p + 1 < end && p[1] == '/') {
            while (p < end && *p != '\n') {
                if (*p == '\\' && p + 1 < end && p[1] == '\n')
                    p++;
                p++;
            }
            blank();
        } else if (c == '"' || c == '\'') {
            out.push_back(c);
            p++;
            while (p < end && *p != c && *p != '\n') {
                if (*p == '\\' && p + 1 < end && p[1] == '\n') {
                    p += 2;
                    continue;
                }
                if (*p == '\\' && p + 1 < end) {
                    out.push_back(*p++);
                }
                out.push_back(*p++);
            }
            if (p < end && *p == c)
                out.push_back(*p++);
        } else {
            // A run of characters that need no look of their own is copied at once.
            const char *q = p + 1;
            while (q < end && !pp_codeMarks.set[(unsigned char)*q])
                q++;
            out.append(p, (size_t)(q - p));
            p = q;
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
}

enum PpDirective {
    PPD_NONE,
    PPD_IFDEF,
    PPD_IFNDEF,
    PPD_IF,
    PPD_ELIF,
    PPD_ELIFDEF,
    PPD_ELIFNDEF,
    PPD_ELSE,
    PPD_ENDIF,
    PPD_INCLUDE,
    PPD_INCLUDE_NEXT,
    PPD_DEFINE,
    PPD_UNDEF,
    PPD_LINE,
    PPD_ERROR,
    PPD_PRAGMA
};

// Directive names: the word runs to the first character that cannot be in an identifier
// ("#if(X)" is #if). "else", "endif", "error" and "pragma" match as prefixes.
static int pp_dispatch(const char *text, const char **rest)
{
    static const struct {
        const char *name;
        size_t length;
        int id;
        int prefix;
    } names[] = {
        {"ifdef", 5, PPD_IFDEF, 0},
        {"ifndef", 6, PPD_IFNDEF, 0},
        {"if", 2, PPD_IF, 0},
        {"elifdef", 7, PPD_ELIFDEF, 0},
        {"elifndef", 8, PPD_ELIFNDEF, 0},
        {"elif", 4, PPD_ELIF, 0},
        {"else", 4, PPD_ELSE, 1},
        {"endif", 5, PPD_ENDIF, 1},
        {"include", 7, PPD_INCLUDE, 0},
        {"include_next", 12, PPD_INCLUDE_NEXT, 0},
        {"define", 6, PPD_DEFINE, 0},
        {"undef", 5, PPD_UNDEF, 0},
        {"line", 4, PPD_LINE, 0},
        {"error", 5, PPD_ERROR, 1},
        {"pragma", 6, PPD_PRAGMA, 1},
    };
    for (const auto &d : names) {
        if (strncmp(text, d.name, d.length) != 0)
            continue;
        const char *p = text + d.length;
        if (!d.prefix && pp_isIdChar((unsigned char)*p))
            continue;
        while (*p == ' ')
            p++;
        *rest = p;
        return d.id;
    }
    *rest = text;
    return PPD_NONE;
}

// __has_include and __has_include_next, asked from the file being read (or from the
// header the include pre-scan is in).
static int pp_hasInclude(const char *name, int system, int next)
{
    return inclHas(pp_file ? pp_file->name : nullptr, name, system, next);
}

// The places of the malformed operator invocations already complained of in this run: a
// header's are seen again wherever it is scanned anew.
static std::set<std::string> pp_complained;

// A malformed operator invocation in a conditional line (or, with no name, a malformed
// line), said once per place: at the directive of the file being read or of the header
// being pre-scanned (a header being replayed said it when it was scanned).
static void pp_operatorComplaint(const char *name, const char *need, int lineFalse)
{
    const char *file = nullptr;
    unsigned long line = 0;
    int where = inclScanPosition(&file, &line);
    if (where == 2)
        return;
    if (where == 0)
        ppPosition(&file, &line, nullptr);
    std::string place = std::string(file ? file : "") + '\n' + std::to_string(line) + '\n' + (name ? name : "");
    if (!pp_complained.insert(place).second)
        return;
    // Written here, in the form of the analyzer's warnings, so the preprocessor needs no
    // printer that asks the parser for its place.
    const char *outcome = lineFalse ? "the condition is false" : "it counts 0";
    fflush(stdout);  // what came before the warning is shown before it
    if (name)
        fprintf(stderr, "### Warning: operator \"%s\" needs %s: %s\n    in file '%s', line %lu\n\n", name, need,
                outcome, strShown(file).c_str(), line);
    else
        fprintf(stderr, "### Warning: the condition has %s: %s\n    in file '%s', line %lu\n\n", need, outcome,
                strShown(file).c_str(), line);
    fflush(stderr);
}

static int pp_evaluate(const char *expr)
{
    return evalExpression(macroExpandLine(expr, pp_recUse, 1)) != 0;
}

static const char *pp_firstName(const char *rest)
{
    const char *p = rest;
    while (pp_isIdChar((unsigned char)*p))
        p++;
    pp_name.assign(rest, (size_t)(p - rest));
    return pp_name.c_str();
}

static void pp_define(const char *rest)
{
    PpSourceFile *f = pp_file;
    if (f->state == PP_ACTIVE)
        macroFileDefine(rest);
    const char *p = rest;
    const char *name = p;
    while (pp_isIdChar((unsigned char)*p))
        p++;
    std::string nameText(name, (size_t)(p - name));
    const char *value = nullptr;
    std::string valueText;
    if (*p == '(') {
        const char *close = strchr(p, ')');
        if (close) {
            value = close + 1;
            if (*value == ' ')
                value++;
        }
    } else {
        value = p;
        if (*value == ' ')
            value++;
    }
    if (value)
        valueText = value;
    if (nameText.empty())
        return;
    if (f->state != PP_ACTIVE) {
        pp_outputs.macroInactive(nameText.c_str(), pp_recLine, pp_recColumn);
    } else {
        pp_outputs.macroDefine(nameText.c_str(), value ? valueText.c_str() : nullptr, pp_recLine,
                               pp_recColumn);
    }
    if (pp_optDefine)
        printf("PP: Define '%s' '%s' [%lu,%lu]\n", nameText.c_str(), valueText.c_str(), pp_recLine,
               pp_recColumn);
}

// #include, and #include_next when next is set.
static void pp_include(const char *rest, bool next)
{
    PpSourceFile *f = pp_file;
    std::string name;
    int system = 0;
    if (*rest == '"' || *rest == '<') {
        char close = *rest == '"' ? '"' : '>';
        system = *rest == '<';
        const char *s = rest + 1, *e = s;
        while (*e && *e != close && *e != '\n')
            e++;
        name.assign(s, (size_t)(e - s));
    } else {
        const char *cursor = rest;
        char *expansion = pp_isIdStart((unsigned char)*rest) ? macroExpand(&cursor, pp_recUse)
                                                             : nullptr;
        if (!expansion && pp_isIdStart((unsigned char)*rest)) {
            // A name written with a macro that is not defined here (`#include LUA_USER_H`
            // in a skipped group, `#include ARENA.c`): the macro is referenced, and no file
            // is named after its text.
            const char *e = rest;
            while (pp_isIdChar((unsigned char)*e))
                e++;
            pp_name.assign(rest, (size_t)(e - rest));
            if (f->state != PP_ACTIVE)
                pp_recInactive(pp_name.c_str());
            else
                pp_recUse(pp_name.c_str());
            return;
        } else if (!expansion) {
            const char *e = rest;
            while (*e && *e != ' ')
                e++;
            name.assign(rest, (size_t)(e - rest));
        } else {
            const char *x = expansion;
            while (*x == ' ' || *x == '\t' || *x == '\n')
                x++;
            if (*x == '"' || *x == '<') {
                char close = *x == '"' ? '"' : '>';
                system = *x == '<';
                const char *s = x + 1, *e = s;
                while (*e && *e != close && *e != '\n')
                    e++;
                name.assign(s, (size_t)(e - s));
            } else {
                name = expansion;
            }
            memFree(expansion, "pp_include");
        }
    }
    if (name.empty())
        return;
    if (f->state != PP_ACTIVE) {
        pp_outputs.includeInactive(name.c_str(), pp_recLine, pp_recColumn);
        return;
    }
    char *resolved = nullptr;
    if (next)
        inclDoNext(f->name, name.c_str(), system, &resolved);
    else
        inclDo(f->name, name.c_str(), system, &resolved);
    int found = resolved != nullptr;
    const char *shown = found ? resolved : name.c_str();
    pp_outputs.include(shown, system, found, pp_recLine, pp_recColumn);
    if (pp_optInclude) {
        const char *form = system ? (found ? "PP: SysInclude '%s' [%lu,%lu]\n"
                                           : "PP: Unknown SysInclude '%s' [%lu,%lu]\n")
                                  : (found ? "PP: Include '%s' [%lu,%lu]\n"
                                           : "PP: Unknown Include '%s' [%lu,%lu]\n");
        printf(form, shown, pp_recLine, pp_recColumn);
    }
    memFree(resolved, "pp_include");
}

// Carries out the directive whose "#" is at start; returns the position after it.
static const char *pp_handleDirective(const char *start)
{
    PpSourceFile *f = pp_file;
    pp_inactiveFlush();
    const char *end = pp_directiveEnd(start + 1);
    pp_recLine = f->line;
    pp_recColumn = f->column;
    pp_normalise(start + 1, end);
    if (pp_optTrace)
        printf("PP: '%s' [%lu,%lu]\n", pp_norm.c_str(), pp_recLine, pp_recColumn);

    const char *rest;
    int directive = pp_dispatch(pp_norm.c_str(), &rest);
    int state = f->state;
    unsigned long before = pp_recLine > 0 ? pp_recLine - 1 : 0;
    switch (directive) {
    case PPD_IF:
        if (state == PP_ACTIVE) {
            pp_push(pp_evaluate(rest) ? PP_ACTIVE : PP_FALSE);
        } else {
            macroRefLine(rest, pp_recInactive);
            pp_push(PP_INACTIVE);
        }
        break;
    case PPD_IFDEF:
    case PPD_IFNDEF:
        pp_recNames(rest, state != PP_ACTIVE);
        if (state == PP_ACTIVE) {
            const char *name = pp_firstName(rest);
            int holds = directive == PPD_IFDEF ? macroCheckDefined(name) : macroCheckUndefined(name);
            pp_push(holds ? PP_ACTIVE : PP_FALSE);
        } else {
            pp_push(PP_INACTIVE);
        }
        break;
    case PPD_ELIF:
    case PPD_ELIFDEF:
    case PPD_ELIFNDEF: {
        std::string expr;
        if (directive == PPD_ELIF)
            expr = rest;
        else
            expr = std::string(directive == PPD_ELIFDEF ? "defined " : "!defined ") + rest;
        if (f->stack.empty())
            pp_unmatchedNow++;
        if (state == PP_ACTIVE) {
            macroRefLine(expr.c_str(), pp_recInactive);
            pp_set(PP_INACTIVE, before);
        } else if (state == PP_FALSE) {
            if (pp_evaluate(expr.c_str()))
                pp_set(PP_ACTIVE, before);
            else
                macroRefLine(expr.c_str(), pp_recInactive);
        } else {
            macroRefLine(expr.c_str(), pp_recInactive);
        }
        break;
    }
    case PPD_ELSE:
        if (f->stack.empty())
            pp_unmatchedNow++;
        if (state == PP_ACTIVE)
            pp_set(PP_INACTIVE, before);
        else if (state == PP_FALSE)
            pp_set(PP_ACTIVE, before);
        break;
    case PPD_ENDIF:
        pp_pop(pp_recLine);
        break;
    case PPD_INCLUDE:
    case PPD_INCLUDE_NEXT:
        pp_include(rest, directive == PPD_INCLUDE_NEXT);
        break;
    case PPD_DEFINE:
        pp_define(rest);
        break;
    case PPD_UNDEF:
        if (state == PP_ACTIVE)
            macroFileUndefine(rest);
        pp_recNames(rest, state != PP_ACTIVE);
        break;
    default:
        break;
    }
    // The directive's lines are accounted after it was carried out, so that __LINE__ in it
    // still names the line of its "#".
    pp_account(start, end);
    f->cursor = end;
    return end;
}

// ---------------------------------------------------------------------------------------
// Files.

static int pp_listHas(const char *list, const char *ext, size_t extLength)
{
    const char *p = list;
    while (*p) {
        while (*p == ' ' || *p == ',' || *p == '.' || *p == '\t')
            p++;
        const char *s = p;
        while (*p && *p != ' ' && *p != ',' && *p != '.' && *p != '\t')
            p++;
        if ((size_t)(p - s) == extLength && p > s && memcmp(s, ext, extLength) == 0)
            return 1;
    }
    return 0;
}

// Closes the open file: open groups are popped (their regions reach the current line),
// the state becomes Nofile and everything the record holds is released. A reset passes
// record 0: the declaration model has already been emptied and must not hear of the file.
static void pp_fileDestroy(int record = 1)
{
    PpSourceFile *f = pp_file;
    if (!f)
        return;
    if (record)
        pp_inactiveFlush();
    pp_waiting.text = nullptr;
    pp_afterMember = false;
    pp_unclosed = (int)f->stack.size();
    pp_unmatched = pp_unmatchedNow;
    pp_recLine = f->line;
    if (record) {
        while (!f->stack.empty())
            pp_pop(f->line);
        if (pp_hasCode || pp_hasComment)
            pp_lineEnd(f->line);
    }
    f->state = PP_NOFILE;
    memFree(f->name, "pp_fileDestroy");
    memFree(f->text, "pp_fileDestroy");
    memFree(f->expansion, "pp_fileDestroy");
    delete f;
    pp_file = nullptr;
    pp_pushed.full = 0;
    pp_hasCode = pp_hasComment = 0;
}

static int pp_open(const char *path, int mode)
{
    size_t size = 0;
    char *text = fileRead(path, &size);
    if (!text)
        return 1;
    // Source lines run to some dozens of bytes: room for a line per 16 is rarely outgrown.
    metReserveLines((unsigned long)(size / 16));
    pp_fileDestroy();
    PpSourceFile *f = new PpSourceFile();
    f->name = memStr(path, "pp_open");
    f->text = text;
    f->cursor = text;
    f->expansion = nullptr;
    f->saved = nullptr;
    f->mode = mode;
    f->line = 1;
    f->column = 0;
    f->regionStart = 0;
    f->state = PP_NOFILE;
    f->atLineStart = 1;
    pp_file = f;
    pp_unmatchedNow = 0;
    pp_hasCode = pp_hasComment = 0;
    if (pp_callback) {
        if (pp_callback(f->name)) {
            pp_fileDestroy();
            return 1;
        }
    }
    pp_due = 0;
    pp_setDue();
    macroSetMode(mode == 2 ? 1 : 0);
    macroSetPositionSource(ppPosition);
    macroSetOperatorHooks(pp_hasInclude, pp_operatorComplaint);
    f->state = PP_ACTIVE;
    return 0;
}

int ppFile(const char *path)
{
    if (!path)
        return 1;
    if (!pp_cList)
        pp_cList = memStr("c", "ppFile");
    if (!pp_cppList)
        pp_cppList = memStr("cpp cxx cc C", "ppFile");
    const char *leaf = strrchr(path, '/');
    leaf = leaf ? leaf + 1 : path;
    const char *dot = strrchr(leaf, '.');
    const char *ext = dot ? dot + 1 : "";
    size_t extLength = strlen(ext);
    int mode;
    const char *shown;
    if (pp_listHas(pp_cList, ext, extLength)) {
        mode = 1;
        shown = "AnsiC";
    } else if (pp_listHas(pp_cppList, ext, extLength)) {
        mode = 2;
        shown = "C++";
    } else if (strcmp(pp_cList, "*") == 0) {
        mode = 1;
        shown = "AnsiC";
    } else {
        mode = 2;
        shown = strcmp(pp_cppList, "*") == 0 ? "C++" : "Default";
    }
    if (pp_optMode)
        printf("PP Mode: '%s' %s\n", path, shown);
    return pp_open(path, mode);
}

int ppLanguage(void)
{
    return pp_file && pp_file->mode == 2 ? 1 : 0;
}

void ppSetLanguageExt(const char *cList, const char *cppList)
{
    memFree(pp_cList, "ppSetLanguageExt");
    memFree(pp_cppList, "ppSetLanguageExt");
    pp_cList = memStr(cList ? cList : "", "ppSetLanguageExt");
    pp_cppList = memStr(cppList ? cppList : "", "ppSetLanguageExt");
}

void ppReset(void)
{
    pp_fileDestroy(0);
    memFree(pp_cList, "ppReset");
    memFree(pp_cppList, "ppReset");
    pp_cList = pp_cppList = nullptr;
    pp_pushed.full = 0;
    std::string().swap(pp_norm);
    std::string().swap(pp_name);
    pp_complained.clear();
}

void ppSetProgress(int interval, PpProgressFn callback)
{
    pp_interval = interval;
    pp_callback = callback;
    pp_due = 0;
    pp_setDue();
}

// ---------------------------------------------------------------------------------------
// Raw tokens.

// The punctuators that are one character whatever follows, by that character (0 for the
// others): the commonest operators, told without the longest-match switch.
struct PpSingles {
    unsigned char of[256] = {};
    PpSingles()
    {
        of[(unsigned char)'{'] = TOK_LBRACE;
        of[(unsigned char)'}'] = TOK_RBRACE;
        of[(unsigned char)'('] = TOK_LPAREN;
        of[(unsigned char)')'] = TOK_RPAREN;
        of[(unsigned char)'['] = TOK_LBRACKET;
        of[(unsigned char)']'] = TOK_RBRACKET;
        of[(unsigned char)','] = TOK_COMMA;
        of[(unsigned char)';'] = TOK_SEMI;
        of[(unsigned char)'?'] = TOK_QUESTION;
        of[(unsigned char)'~'] = TOK_TILDE;
    }
};
static const PpSingles pp_singles;

// Longest-match operators; kind 57 for a character that starts none.
static int pp_operator(const char *p, size_t *length)
{
    char c = p[0], d = p[1];
    if (int single = pp_singles.of[(unsigned char)c]) {
        *length = 1;
        return single;
    }
    *length = 2;
    switch (c) {
    case '&':
        if (d == '&') return TOK_ANDAND;
        if (d == '=') return TOK_AMPEQ;
        *length = 1;
        return TOK_AMP;
    case '-':
        if (d == '>') {
            if (p[2] == '*') {
                *length = 3;
                return TOK_ARROWSTAR;
            }
            return TOK_ARROW;
        }
        if (d == '=') return TOK_MINUSEQ;
        if (d == '-') return TOK_MINUSMINUS;
        *length = 1;
        return TOK_MINUS;
    case '|':
        if (d == '|') return TOK_OROR;
        if (d == '=') return TOK_BAREQ;
        *length = 1;
        return TOK_BAR;
    case '^':
        if (d == '=') return TOK_CARETEQ;
        *length = 1;
        return TOK_CARET;
    case ':':
        if (d == ':') return TOK_COLONCOLON;
        *length = 1;
        return TOK_COLON;
    case '.':
        if (d == '.' && p[2] == '.') {
            *length = 3;
            return TOK_ELLIPSIS;
        }
        if (d == '*') return TOK_DOTSTAR;
        *length = 1;
        return TOK_DOT;
    case '=':
        if (d == '=') return TOK_EQEQ;
        *length = 1;
        return TOK_ASSIGN;
    case '!':
        if (d == '=') return TOK_NE;
        *length = 1;
        return TOK_NOT;
    case '>':
        if (d == '>') {
            if (p[2] == '=') {
                *length = 3;
                return TOK_SHREQ;
            }
            return TOK_SHR;
        }
        if (d == '=') return TOK_GE;
        *length = 1;
        return TOK_GT;
    case '<':
        if (d == '<') {
            if (p[2] == '=') {
                *length = 3;
                return TOK_SHLEQ;
            }
            return TOK_SHL;
        }
        if (d == '=') return TOK_LE;
        *length = 1;
        return TOK_LT;
    case '%':
        if (d == '=') return TOK_PERCENTEQ;
        *length = 1;
        return TOK_PERCENT;
    case '+':
        if (d == '=') return TOK_PLUSEQ;
        if (d == '+') return TOK_PLUSPLUS;
        *length = 1;
        return TOK_PLUS;
    case '/':
        if (d == '=') return TOK_SLASHEQ;
        *length = 1;
        return TOK_SLASH;
    case '*':
        if (d == '=') return TOK_STAREQ;
        *length = 1;
        return TOK_STAR;
    default:
        break;
    }
    *length = 1;
    return TOK_OTHER;
}

// A number from p (a digit, or "." and a digit): digits, letters, "_", ".", a sign after
// an exponent letter, and "'" between digits (C++14 separators). Kind 3 with a "." or an
// exponent, else 5.
static const char *pp_number(const char *p, int *kind)
{
    const char *s = p;
    int hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    int isFloat = 0;
    if (hex)
        p += 2;
    for (;;) {
        char c = *p;
        if (c == '.') {
            isFloat = 1;
            p++;
        } else if ((hex && (c == 'p' || c == 'P')) || (!hex && (c == 'e' || c == 'E'))) {
            isFloat = 1;
            p++;
            if (*p == '+' || *p == '-')
                p++;
        } else if (pp_isIdChar((unsigned char)c)) {
            p++;
        } else if (c == '\'' && p > s && pp_isIdChar((unsigned char)p[-1]) &&
                   pp_isIdChar((unsigned char)p[1])) {
            p++;
        } else {
            break;
        }
    }
    *kind = isFloat ? TOK_FLOAT : TOK_INT;
    return p;
}

// A character or string literal from its opening quote q: up to the next unescaped q,
// or up to (not including) an unescaped newline, or the end of the text.
static const char *pp_literal(const char *p, char q)
{
    p++;
    while (*p && *p != q && *p != '\n') {
        if (*p == '\\' && p[1])
            p++;
        p++;
    }
    if (*p == q)
        p++;
    return p;
}

// The end of a `_Pragma ( "text" )` operator whose name ends at p, or null when what
// follows is not that form. The operator is a pragma, as a #pragma line is: it leaves no
// token (GCC's headers and wx write `_Pragma("GCC diagnostic push")` before
// declarations). Its operand is one string literal, so the look-ahead is short.
static const char *pp_pragmaOperatorEnd(const char *p)
{
    auto blanks = [](const char *q) {
        for (;;) {
            if (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r' || *q == '\f' || *q == '\v')
                q++;
            else if (q[0] == '\\' && q[1] == '\n')
                q += 2;
            else
                return q;
        }
    };
    p = blanks(p);
    if (*p != '(')
        return nullptr;
    p = blanks(p + 1);
    if (*p == 'L' || *p == 'u' || *p == 'U')
        p += p[0] == 'u' && p[1] == '8' ? 2 : 1;
    if (*p != '"')
        return nullptr;
    for (p++; *p != '"'; p++) {
        if (*p == '\0' || *p == '\n')
            return nullptr;
        if (*p == '\\' && p[1] && p[1] != '\n')
            p++;
    }
    p = blanks(p + 1);
    return *p == ')' ? p + 1 : nullptr;
}

// A raw token as the scanner hands it on.
struct PpRaw {
    int cls;  // PpClass
    int kind;
    unsigned long line, column;
    const char *text;
    size_t length;
};

// What the first character of a raw token decides; the rest is worked out per class.
enum PpLead : unsigned char {
    PPL_OPERATOR = 0,  // an operator, or a character that starts no token
    PPL_END,           // NUL: the end of the text
    PPL_BLANK,         // blank or tab
    PPL_NEWLINE,
    PPL_FORMFEED,   // form feed or vertical tab, passed over before a token
    PPL_BACKSLASH,  // passed over with a following newline, else an operator
    PPL_HASH,       // a directive at the start of a line, else an operator
    PPL_SLASH,      // a comment, else an operator
    PPL_QUOTE,
    PPL_PREFIX,  // L, u, U: a literal's prefix when a quote follows, else an identifier
    PPL_DIGIT,
    PPL_DOT,  // a number when a digit follows, else an operator
    PPL_IDENT
};
struct PpLeads {
    unsigned char of[256] = {};
    PpLeads()
    {
        for (int c = 0; c < 256; c++) {
            if (pp_idClasses.of[c] & PP_ID_START)
                of[c] = PPL_IDENT;
            else if (c >= '0' && c <= '9')
                of[c] = PPL_DIGIT;
        }
        of[0] = PPL_END;
        of[(unsigned char)' '] = of[(unsigned char)'\t'] = PPL_BLANK;
        of[(unsigned char)'\n'] = PPL_NEWLINE;
        of[(unsigned char)'\f'] = of[(unsigned char)'\v'] = PPL_FORMFEED;
        of[(unsigned char)'\\'] = PPL_BACKSLASH;
        of[(unsigned char)'#'] = PPL_HASH;
        of[(unsigned char)'/'] = PPL_SLASH;
        of[(unsigned char)'\''] = of[(unsigned char)'"'] = PPL_QUOTE;
        of[(unsigned char)'L'] = of[(unsigned char)'u'] = of[(unsigned char)'U'] = PPL_PREFIX;
        of[(unsigned char)'.'] = PPL_DOT;
    }
};
static const PpLeads pp_leads;

// Whether ppToken calls the progress callback after the token just read.
static inline bool pp_progressDue(const PpSourceFile *f)
{
    return f->line >= pp_dueLine;
}

// Passes over the blanks at p as a blank token would (the column moves, nothing else), for
// a caller that has found the progress check would not fire after them.
static inline void pp_blanks(PpSourceFile *f, const char *p, int inExpansion)
{
    const char *b = p;
    while (*p == ' ' || *p == '\t')
        p++;
    if (!inExpansion) {
        unsigned long col = f->column;
        for (const char *q = b; q < p; q++)
            col = *q == '\t' ? col / 8 * 8 + 8 : col + 1;
        f->column = col;
    }
    f->cursor = p;
}

// The words the lexer takes for an assembly keyword in every mode (lex.h).
static inline bool pp_isAsmKeyword(const char *s, size_t n)
{
    return (n == 3 && memcmp(s, "asm", 3) == 0) || (n == 4 && memcmp(s, "_asm", 4) == 0) ||
           (n == 5 && memcmp(s, "__asm", 5) == 0) || (n == 7 && memcmp(s, "__asm__", 7) == 0);
}

// How much pp_scan passes over itself rather than hands on: nothing (the assembly reader
// sees every raw token); what ppToken drops - blanks, newlines and the tokens of inactive
// code, whose names are reported; that and comments, which the lexer drops.
enum PpQuiet { PPQ_RAW = 0,
               PPQ_DROPPED = 1,
               PPQ_COMMENTS = 2 };

// The next raw token into *t; returns its class. What quiet names is passed over only as
// long as the progress check that ppToken makes after each raw token would not fire.
[[gnu::always_inline]] static inline int pp_scan(PpRaw *t, int quiet)
{
    if (pp_pushed.full) {
        pp_pushed.full = 0;
        t->cls = pp_pushed.cls;
        t->kind = pp_pushed.kind;
        t->line = pp_pushed.line;
        t->column = pp_pushed.column;
        t->text = pp_pushed.text;
        t->length = pp_pushed.length;
        return t->cls;
    }
    for (;;) {
        PpSourceFile *f = pp_file;
        if (!f) {
            *t = PpRaw{PP_END, 0, 0, 0, nullptr, 0};
            return PP_END;
        }
        int inExpansion = f->expansion != nullptr;
        const char *p = f->cursor;
        const char *start = p;
        unsigned char c = (unsigned char)*p;
        int lead = pp_leads.of[c];
        unsigned long line = inExpansion ? f->expLine : f->line;
        unsigned long column = inExpansion ? f->expColumn : f->column;
        int atLineStart = f->atLineStart;
        int cls, k = 0;

        switch (lead) {
        case PPL_BACKSLASH:
            if (p[1] != '\n')
                goto op;
            [[fallthrough]];
        case PPL_FORMFEED:
            // Passed over before a token, as a line splice is.
            while (*p == '\f' || *p == '\v' || (*p == '\\' && p[1] == '\n'))
                p += *p == '\\' ? 2 : 1;
            if (!inExpansion)
                pp_account(start, p);
            f->cursor = p;
            continue;
        case PPL_END:
            if (inExpansion) {
                memFree(f->expansion, "pp_Token");
                f->expansion = nullptr;
                f->cursor = f->saved;
                continue;
            }
            pp_fileDestroy();
            *t = PpRaw{PP_END, 0, 0, 0, nullptr, 0};
            return PP_END;
        case PPL_BLANK:
            do
                p++;
            while (*p == ' ' || *p == '\t');
            if (!inExpansion) {
                // Blanks mark nothing on the line; only the column moves.
                unsigned long col = f->column;
                for (const char *q = start; q < p; q++)
                    col = *q == '\t' ? col / 8 * 8 + 8 : col + 1;
                f->column = col;
            }
            f->cursor = p;
            if (quiet && !pp_progressDue(f))
                continue;
            *t = PpRaw{PP_BLANKS, 0, line, column, start, (size_t)(p - start)};
            return PP_BLANKS;
        case PPL_NEWLINE:
            p++;
            f->atLineStart = 1;
            if (!inExpansion) {
                // What pp_account does for one newline, without its scan.
                pp_lineEnd(f->line);
                f->line++;
                f->column = 0;
            }
            f->cursor = p;
            if (quiet && !pp_progressDue(f)) {
                pp_blanks(f, p, inExpansion);  // a line's indentation
                continue;
            }
            *t = PpRaw{PP_NEWLINE, 0, line, column, start, 1};
            return PP_NEWLINE;
        case PPL_HASH:
            if (!inExpansion && atLineStart) {
                f->atLineStart = 0;
                p = pp_handleDirective(p);
                f->atLineStart = 1;
                size_t n = (size_t)(p - start);
                if (n > 0 && start[n - 1] == '\n')
                    n--;
                *t = PpRaw{PP_DIRECTIVE, 0, line, column, start, n};
                return PP_DIRECTIVE;
            }
            goto op;
        case PPL_SLASH:
            if (p[1] == '*') {
                p += 2;
                const char *close = strCommentEnd(p);
                p = close ? close + 2 : p + std::strlen(p);
                if (!inExpansion)
                    pp_accountBlockComment(start, p);
                f->cursor = p;
                if ((quiet == PPQ_COMMENTS || (quiet && f->state != PP_ACTIVE)) &&
                    !pp_progressDue(f))
                    continue;
                *t = PpRaw{PP_COMMENT, TOK_COMMENT, line, column, start, (size_t)(p - start)};
                return PP_COMMENT;
            } else if (p[1] == '/') {
                // To the first newline that no backslash joins to the next line.
                bool joined = false;
                p += 2;
                for (;;) {
                    const char *nl = strchrnul(p, '\n');
                    if (*nl == '\n' && nl[-1] == '\\') {
                        joined = true;
                        p = nl + 1;
                        continue;
                    }
                    p = nl;
                    break;
                }
                if (*p == '\n')
                    p++;
                atLineStart = 1;
                if (!inExpansion) {
                    if (joined) {
                        pp_account(start, p);
                    } else if (p[-1] == '\n') {
                        // What pp_account does for a comment that ends its line.
                        pp_hasComment = 1;
                        pp_lineEnd(f->line);
                        f->line++;
                        f->column = 0;
                    } else {
                        pp_hasComment = 1;
                        f->column = pp_columnAfter(f->column, start, p);
                    }
                }
            } else {
                goto op;
            }
            f->atLineStart = atLineStart;
            f->cursor = p;
            if ((quiet == PPQ_COMMENTS || (quiet && f->state != PP_ACTIVE)) && !pp_progressDue(f))
                continue;
            *t = PpRaw{PP_COMMENT, TOK_COMMENT, line, column, start, (size_t)(p - start)};
            return PP_COMMENT;
        case PPL_PREFIX:
            if (!(p[1] == '\'' || p[1] == '"' ||
                  (c == 'u' && p[1] == '8' && (p[2] == '\'' || p[2] == '"'))))
                goto ident;
            [[fallthrough]];
        case PPL_QUOTE: {
            const char *q = p;
            while (*q != '\'' && *q != '"')
                q++;
            char quote = *q;
            p = pp_literal(q, quote);
            cls = quote == '"' ? PP_STRING : PP_CHAR;
            k = quote == '"' ? TOK_STRING : TOK_CHAR;
            f->atLineStart = 0;
            if (!inExpansion)
                pp_accountLiteral(start, p);
            f->cursor = p;
            if (quiet && f->state != PP_ACTIVE && !pp_progressDue(f)) {
                pp_inactiveToken(cls, k, start, (size_t)(p - start), line, column);
                continue;
            }
            *t = PpRaw{cls, k, line, column, start, (size_t)(p - start)};
            return cls;
        }
        case PPL_DOT:
            if (!pp_isDigit((unsigned char)p[1]))
                goto op;
            [[fallthrough]];
        case PPL_DIGIT:
            p = pp_number(p, &k);
            cls = PP_NUMBER;
            break;
        case PPL_IDENT:
        ident:
            f->atLineStart = 0;
            while (pp_isIdChar((unsigned char)*p))
                p++;
            if (p - start == 7 && memcmp(start, "_Pragma", 7) == 0 && f->state == PP_ACTIVE) {
                if (const char *end = pp_pragmaOperatorEnd(p)) {
                    if (!inExpansion)
                        pp_account(start, end);
                    f->cursor = end;
                    continue;
                }
            }
            if (!inExpansion && f->state == PP_ACTIVE) {
                const char *after = start;
                pp_recLine = line;
                pp_recColumn = column;
                char *expansion = macroExpand(&after, pp_recUse);
                if (expansion) {
                    if (after > start) {
                        pp_account(start, after);
                        f->saved = after;
                        f->expLine = line;
                        f->expColumn = column;
                        f->expansion = expansion;
                        f->cursor = expansion;
                        continue;
                    }
                    memFree(expansion, "pp_Token");
                }
            }
            cls = PP_IDENT;
            k = TOK_IDENT;
            break;
        default:
        op : {
            size_t n;
            k = pp_operator(p, &n);
            p += n;
            cls = PP_OPERATOR;
            break;
        }
        }

        // Numbers, identifiers and operators: on one line, without tabs.
        size_t n = (size_t)(p - start);
        f->atLineStart = 0;
        if (!inExpansion) {
            pp_hasCode = 1;
            f->column += n;
        }
        f->cursor = p;
        if (quiet && f->state != PP_ACTIVE && !pp_progressDue(f)) {
            // Inactive code: only its names are reported.
            pp_inactiveToken(cls, k, start, n, line, column);
            continue;
        }
        // The blanks after a token go with it when the progress check would not fire after
        // them, which it then would not after the token either - except after an assembly
        // keyword, whose region the assembly reader reads from the raw tokens after it.
        if (quiet && (*p == ' ' || *p == '\t') && !pp_progressDue(f) &&
            !(cls == PP_IDENT && pp_isAsmKeyword(start, n)))
            pp_blanks(f, p, inExpansion);
        *t = PpRaw{cls, k, line, column, start, n};
        return cls;
    }
}

// The raw token reader of the inline assembly reader (AsmSource).
static int pp_Token(int *kind, unsigned long *lineOut, unsigned long *columnOut,
                    const char **text, size_t *length)
{
    PpRaw t;
    int cls = pp_scan(&t, PPQ_RAW);
    if (kind) *kind = t.kind;
    if (lineOut) *lineOut = t.line;
    if (columnOut) *columnOut = t.column;
    if (text) *text = t.text;
    if (length) *length = t.length;
    return cls;
}

// Stores one raw token that the next pp_Token returns first (one slot; a second push
// replaces the first). The text must stay valid until then.
static void pp_pushBack(int cls, int kind, unsigned long line, unsigned long column,
                        const char *text, size_t length)
{
    pp_pushed.full = 1;
    pp_pushed.cls = cls;
    pp_pushed.kind = kind;
    pp_pushed.line = line;
    pp_pushed.column = column;
    pp_pushed.text = text;
    pp_pushed.length = length;
}

static void pp_asmName(const char *name, unsigned long line, unsigned long column)
{
    pp_outputs.asmName(name, line, column);
}

// The inline assembly reader reads the raw tokens and reports through the side outputs.
static const AsmSource pp_asmSource = {pp_Token, pp_pushBack, pp_asmName};

void ppAsmRegion(const char *text, size_t length)
{
    asmBlock(text, length, &pp_asmSource);
}

// ---------------------------------------------------------------------------------------
// Tokens for the lexer.

// ppToken, and ppNext with comments passed over.
[[gnu::always_inline]] static inline int pp_next(PpToken *token, int quiet)
{
    for (;;) {
        PpRaw t;
        int cls = pp_scan(&t, quiet);
        if (cls == PP_DIRECTIVE &&
            ((t.length >= 4 && memcmp(t.text, "#asm", 4) == 0) ||
             (t.length >= 11 && memcmp(t.text, "#pragma asm", 11) == 0)))
            asmBlock(t.text, t.length, &pp_asmSource);
        if (pp_file && pp_progressDue(pp_file)) {
            pp_due += (unsigned long)pp_interval;
            pp_setDue();
            if (pp_callback(pp_file->name)) {
                pp_fileDestroy();
                cls = PP_END;
            }
        }
        if (cls == PP_END || !pp_file) {
            *token = PpToken{nullptr, 0, 0, nullptr, 0};
            return 0;
        }
        if (cls == PP_NEWLINE || cls == PP_BLANKS || cls == PP_DIRECTIVE)
            continue;
        if (pp_file->state != PP_ACTIVE) {
            if (cls != PP_COMMENT)
                pp_inactiveToken(cls, t.kind, t.text, t.length, t.line, t.column);
            continue;
        }
        *token = PpToken{pp_file->name, t.line, t.column, t.text, t.length};
        return t.kind;
    }
}

int ppNext(PpToken *token)
{
    return pp_next(token, PPQ_COMMENTS);
}

int ppToken(const char **file, unsigned long *line, unsigned long *column, const char **text,
            size_t *length)
{
    PpToken t;
    int kind = pp_next(&t, PPQ_DROPPED);
    if (file) *file = t.file;
    if (line) *line = t.line;
    if (column) *column = t.column;
    if (text) *text = t.text;
    if (length) *length = t.length;
    return kind;
}

void ppPosition(const char **name, unsigned long *line, unsigned long *column)
{
    if (name) *name = pp_file ? pp_file->name : nullptr;
    if (line) *line = pp_file ? pp_file->line : 0;
    if (column) *column = pp_file ? pp_file->column : 0;
}

int ppState(void)
{
    return pp_file ? pp_file->state : PP_NOFILE;
}

void ppBalance(int *unclosed, int *unmatched)
{
    if (unclosed) *unclosed = pp_unclosed;
    if (unmatched) *unmatched = pp_unmatched;
}
