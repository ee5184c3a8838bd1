// lex.cpp - the lexer: keywords by length, compiler extension words, serial numbers.
#include "analyzer/lex.h"

#include "analyzer/pp.h"
#include "analyzer/tok.h"
#include "database/met.h"
#include "runtime/debug.h"
#include "runtime/mem.h"

#include <cstdio>
#include <cstring>

struct LexWord {
    size_t length;
    char *text;
    LexWord *next;
};

struct LexKeyword {
    const char *text;
    int kind;
};

static int lex_cpp;
static unsigned long lex_serial;
static LexWord *lex_ignore, *lex_types;
// A filter over both word lists by length and first and last character: a name it does
// not hold is in neither list, so most names never walk them. Set as words are added,
// cleared with the lists.
enum { LEX_FILTER_BITS = 1024 };
static unsigned char lex_filter[LEX_FILTER_BITS / 8];

static size_t lex_filterBit(const char *text, size_t length)
{
    return (length * 31 + (unsigned char)text[0] * 7 + (unsigned char)text[length - 1]) &
           (LEX_FILTER_BITS - 1);
}
static int lex_optTrace;

// Keywords of every mode and of C++ only, by length (index = length).
static const LexKeyword lex_c2[] = {{"do", TOK_DO}, {"if", TOK_IF}, {nullptr, 0}};
static const LexKeyword lex_c3[] = {{"asm", TOK_ASM}, {"for", TOK_FOR}, {"int", TOK_KINT}, {nullptr, 0}};
static const LexKeyword lex_c4[] = {{"auto", TOK_AUTO}, {"case", TOK_CASE}, {"char", TOK_KCHAR}, {"else", TOK_ELSE}, {"enum", TOK_ENUM}, {"goto", TOK_GOTO}, {"long", TOK_LONG}, {"void", TOK_VOID}, {nullptr, 0}};
static const LexKeyword lex_c5[] = {{"break", TOK_BREAK}, {"const", TOK_CONST}, {"float", TOK_KFLOAT}, {"short", TOK_SHORT}, {"union", TOK_UNION}, {"while", TOK_WHILE}, {nullptr, 0}};
static const LexKeyword lex_c6[] = {{"double", TOK_DOUBLE}, {"export", TOK_EXPORT}, {"extern", TOK_EXTERN}, {"return", TOK_RETURN}, {"signed", TOK_SIGNED}, {"sizeof", TOK_SIZEOF}, {"static", TOK_STATIC}, {"struct", TOK_STRUCT}, {"switch", TOK_SWITCH}, {nullptr, 0}};
static const LexKeyword lex_c7[] = {{"alignof", TOK_SIZEOF}, {"default", TOK_DEFAULT}, {"typedef", TOK_TYPEDEF}, {nullptr, 0}};
static const LexKeyword lex_c8[] = {{"_Alignof", TOK_SIZEOF}, {"continue", TOK_CONTINUE}, {"register", TOK_REGISTER}, {"unsigned", TOK_UNSIGNED}, {"volatile", TOK_VOLATILE}, {nullptr, 0}};
// The alignment operators read as `sizeof` reads its operand: a type named in them is
// used, and nothing is called (`alignof` is C23's and C++'s spelling, `_Alignof` C11's,
// `__alignof` and `__alignof__` GCC's).
static const LexKeyword lex_c9[] = {{"__alignof", TOK_SIZEOF}, {nullptr, 0}};
static const LexKeyword lex_c11[] = {{"__alignof__", TOK_SIZEOF}, {nullptr, 0}};
static const LexKeyword lex_x3[] = {{"new", TOK_NEW}, {"try", TOK_TRY}, {nullptr, 0}};
static const LexKeyword lex_x4[] = {{"bool", TOK_BOOL}, {"this", TOK_THIS}, {"true", TOK_TRUE}, {nullptr, 0}};
static const LexKeyword lex_x5[] = {{"catch", TOK_CATCH}, {"class", TOK_CLASS}, {"false", TOK_FALSE}, {"throw", TOK_THROW}, {"using", TOK_USING}, {nullptr, 0}};
static const LexKeyword lex_x6[] = {{"delete", TOK_DELETE}, {"friend", TOK_FRIEND}, {"inline", TOK_INLINE}, {"public", TOK_PUBLIC}, {"typeid", TOK_TYPEID}, {nullptr, 0}};
static const LexKeyword lex_x7[] = {{"mutable", TOK_MUTABLE}, {"private", TOK_PRIVATE}, {"wchar_t", TOK_WCHAR_T}, {"virtual", TOK_VIRTUAL}, {nullptr, 0}};
static const LexKeyword lex_x8[] = {{"explicit", TOK_EXPLICIT}, {"operator", TOK_OPERATOR}, {"template", TOK_TEMPLATE}, {"typename", TOK_TYPENAME}, {nullptr, 0}};
static const LexKeyword lex_x9[] = {{"namespace", TOK_NAMESPACE}, {"protected", TOK_PROTECTED}, {nullptr, 0}};
static const LexKeyword lex_x10[] = {{"const_cast", TOK_CONST_CAST}, {nullptr, 0}};
static const LexKeyword lex_x11[] = {{"static_cast", TOK_STATIC_CAST}, {nullptr, 0}};
static const LexKeyword lex_x12[] = {{"dynamic_cast", TOK_DYNAMIC_CAST}, {nullptr, 0}};
static const LexKeyword lex_x16[] = {{"reinterpret_cast", TOK_REINTERPRET_CAST}, {nullptr, 0}};

// The qualifier `restrict` of C99 and its spellings of every mode: dropped as a compiler
// definition's ignored words are (GCC's lists them), so that direct mode reads `int
// *restrict p` as `int *p`. `restrict` is no keyword of C++, where it may be a name.
static const LexKeyword lex_k8[] = {{"restrict", TOK_IGNORE}, {nullptr, 0}};
static const LexKeyword lex_r10[] = {{"__restrict", TOK_IGNORE}, {nullptr, 0}};
static const LexKeyword lex_r12[] = {{"__restrict__", TOK_IGNORE}, {nullptr, 0}};

static const LexKeyword *const lex_every[17] = {nullptr, nullptr, lex_c2, lex_c3, lex_c4, lex_c5,
                                                lex_c6, lex_c7, lex_c8, lex_c9, lex_r10, lex_c11,
                                                lex_r12};
static const LexKeyword *const lex_conly[17] = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr, nullptr, lex_k8};
static const LexKeyword *const lex_cplus[17] = {
    nullptr, nullptr, nullptr, lex_x3, lex_x4, lex_x5, lex_x6, lex_x7, lex_x8, lex_x9, lex_x10,
    lex_x11, lex_x12, nullptr, nullptr, nullptr, lex_x16};

void lexInit(void)
{
    debugFlag("lex", "trace", 1, &lex_optTrace);
}

void lexSetMode(int mode)
{
    lex_cpp = mode == 1;
}

// Every keyword in one open-addressed table, hashed by length and first and last
// character, so that a name costs one probe and at most one compare of its text.
struct LexSlot {
    const char *text;  // null for an empty slot
    size_t length;
    int kind;
    int only;  // the one mode it is a keyword of (0 C, 1 C++), or -1 for every mode
};
enum { LEX_SLOTS = 512 };

static size_t lex_hash(const char *text, size_t length)
{
    return (length * 61 + (unsigned char)text[0] * 17 + (unsigned char)text[length - 1]) &
           (LEX_SLOTS - 1);
}

struct LexTable {
    LexSlot slot[LEX_SLOTS] = {};
    LexTable()
    {
        for (size_t length = 0; length < 17; length++) {
            for (const LexKeyword *k = lex_every[length]; k && k->text; k++)
                add(k, length, -1);
            for (const LexKeyword *k = lex_conly[length]; k && k->text; k++)
                add(k, length, 0);
            for (const LexKeyword *k = lex_cplus[length]; k && k->text; k++)
                add(k, length, 1);
        }
    }
    void add(const LexKeyword *k, size_t length, int only)
    {
        size_t i = lex_hash(k->text, length);
        while (slot[i].text)
            i = (i + 1) & (LEX_SLOTS - 1);
        slot[i] = LexSlot{k->text, length, k->kind, only};
    }
};
static const LexTable lex_table;

static int lex_inList(const LexWord *w, const char *text, size_t length)
{
    for (; w; w = w->next)
        if (w->length == length && memcmp(w->text, text, length) == 0)
            return 1;
    return 0;
}

int lexKeyword(const char *text, size_t length)
{
    if (length >= 2 && length < 17) {
        const LexSlot *slot = lex_table.slot;
        for (size_t i = lex_hash(text, length); slot[i].text; i = (i + 1) & (LEX_SLOTS - 1)) {
            const LexSlot &k = slot[i];
            if (k.length == length && k.text[0] == text[0] && (k.only < 0 || k.only == lex_cpp) &&
                memcmp(k.text + 1, text + 1, length - 1) == 0)
                return k.kind;
        }
    }
    if ((length == 4 && memcmp(text, "_asm", 4) == 0) ||
        (length == 5 && memcmp(text, "__asm", 5) == 0) ||
        (length == 7 && memcmp(text, "__asm__", 7) == 0))
        return TOK_ASM;
    if (length == 0 || (!lex_types && !lex_ignore))
        return TOK_IDENT;
    size_t bit = lex_filterBit(text, length);
    if (!(lex_filter[bit / 8] & (1u << (bit % 8))))
        return TOK_IDENT;
    if (lex_inList(lex_types, text, length))
        return TOK_EXTTYPE;
    if (lex_inList(lex_ignore, text, length))
        return TOK_IGNORE;
    return TOK_IDENT;
}

static void lex_add(LexWord **list, const char *word)
{
    if (!word)
        return;
    while (*word == ' ' || *word == '\t')
        word++;
    size_t n = strlen(word);
    while (n > 0 && (word[n - 1] == ' ' || word[n - 1] == '\t'))
        n--;
    if (n == 0)
        return;
    LexWord *w = (LexWord *)memAlloc(sizeof(LexWord), "lex_add");
    w->length = n;
    w->text = memStrN(word, n, "lex_add");
    w->next = *list;
    *list = w;
    size_t bit = lex_filterBit(w->text, n);
    lex_filter[bit / 8] |= (unsigned char)(1u << (bit % 8));
}

void lexExtIgnore(const char *word)
{
    lex_add(&lex_ignore, word);
}

void lexExtType(const char *word)
{
    lex_add(&lex_types, word);
}

static void lex_free(LexWord **list)
{
    while (*list) {
        LexWord *w = *list;
        *list = w->next;
        memFree(w->text, "lex_free");
        memFree(w, "lex_free");
    }
}

void lexReset(void)
{
    lex_free(&lex_ignore);
    lex_free(&lex_types);
    memset(lex_filter, 0, sizeof lex_filter);
    lex_serial = 0;
}

// The control keywords' metric codes by token kind; -1 for every other kind.
struct LexControls {
    signed char of[TOK_COUNT];
    LexControls()
    {
        for (signed char &c : of)
            c = -1;
        of[TOK_ANDAND] = 0;
        of[TOK_CASE] = 1;
        of[TOK_DO] = 2;
        of[TOK_FOR] = 3;
        of[TOK_IF] = 4;
        of[TOK_OROR] = 5;
        of[TOK_SWITCH] = 6;
        of[TOK_WHILE] = 7;
    }
};
static const LexControls lex_controls;

int lexNext(LexToken *token)
{
    for (;;) {
        PpToken t;
        int kind = ppNext(&t);
        if (kind == TOK_IDENT)
            kind = lexKeyword(t.text, t.length);
        if (kind == TOK_COMMENT || kind == TOK_OTHER || kind == TOK_IGNORE)
            continue;
        unsigned long serial = ++lex_serial;
        int control = lex_controls.of[kind];
        if (control >= 0)
            metControl(t.line, control);
        if (lex_optTrace) {
            if (kind == TOK_EOF)
                printf("lex: [EOF]\n");
            else
                printf("lex: '%.*s' [%lu,%lu] #%lu\n", (int)t.length, t.text, t.line, t.column,
                       serial);
        }
        if (kind == TOK_ASM) {
            ppAsmRegion(t.text, t.length);
            continue;
        }
        *token = LexToken{t.file, t.line, t.column, serial, t.text, t.length};
        return kind;
    }
}

int lexToken(const char **fileOut, unsigned long *lineOut, unsigned long *columnOut,
             unsigned long *serialOut, const char **textOut, size_t *lengthOut)
{
    LexToken t;
    int kind = lexNext(&t);
    if (fileOut) *fileOut = t.file;
    if (lineOut) *lineOut = t.line;
    if (columnOut) *columnOut = t.column;
    if (serialOut) *serialOut = t.serial;
    if (textOut) *textOut = t.text;
    if (lengthOut) *lengthOut = t.length;
    return kind;
}
