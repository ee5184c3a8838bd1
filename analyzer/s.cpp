// s.cpp - the token stream: look-ahead, backtracking marks and node recycling.
#include "analyzer/s.h"

#include "analyzer/lex.h"
#include "analyzer/tok.h"
#include "runtime/debug.h"
#include "runtime/mem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

enum { S_SPARES = 5 };

// The queue runs from s_head (the oldest marked node, or the current one when no mark is
// open) through s_current to s_last; nodes after the furthest read one are spares.
static ScanToken *s_head, *s_current, *s_last;
static std::vector<ScanToken *> s_marks;
// The name of the file the tokens come from, as the driver gave it: a copy, since the
// preprocessor frees its own when the end of input has been read (also by look-ahead), and
// a construct that ends there is still said in its file.
static std::string s_fileName;
static int s_optBalance, s_optFree, s_optReject, s_optToken, s_optTrace;

// The kinds' names, looked up once: every token read takes one.
struct SNames {
    const char *of[TOK_COUNT];
    SNames()
    {
        for (int k = 0; k < TOK_COUNT; k++)
            of[k] = tokName(k);
    }
};
static const SNames s_names;

static ScanToken *s_newNode(void)
{
    ScanToken *n = (ScanToken *)memCalloc(sizeof(ScanToken), "s_newNode");
    n->name = tokName(0);
    return n;
}

static void s_append(ScanToken *n)
{
    n->next = nullptr;
    if (s_last)
        s_last->next = n;
    else
        s_head = s_current = n;
    s_last = n;
}

static void s_spares(void)
{
    for (int i = 0; i < S_SPARES; i++)
        s_append(s_newNode());
}

// The text buffer stays with the node: a recycled node reads its next text into it
// instead of allocating one per token.
static void s_clear(ScanToken *n)
{
    n->serial = 0;
    n->kind = 0;
    n->line = 0;
    n->column = 0;
    n->text = nullptr;
    n->length = 0;
    n->name = s_names.of[0];
    n->visits = 0;
    n->read = 0;
}

static char *s_keepText(ScanToken *n, const char *text, size_t length)
{
    length = strnlen(text, length);  // a text ends at its first NUL, as memStrN does
    if (length >= n->capacity) {
        size_t want = length + 1 < 64 ? 64 : length + 1;
        memFree(n->buffer, "s_keepText");
        n->buffer = static_cast<char *>(memAlloc(want, "s_keepText"));
        n->capacity = want;
    }
    std::memcpy(n->buffer, text, length);
    n->buffer[length] = '\0';
    n->length = length;
    return n->buffer;
}

// Moves the head node to the end of the queue as a spare.
static int s_recycleHead(void)
{
    ScanToken *n = s_head;
    if (!n || n == s_current || n == s_last)
        return 0;
    s_head = n->next;
    s_clear(n);
    s_append(n);
    return 1;
}

static int s_hasText(int kind)
{
    return kind == TOK_CHAR || kind == TOK_FLOAT || kind == TOK_IDENT || kind == TOK_INT ||
           kind == TOK_STRING || kind == TOK_EXTTYPE;
}

static void s_read(ScanToken *n)
{
    LexToken t;
    n->kind = lexNext(&t);
    n->line = t.line;
    n->column = t.column;
    n->serial = t.serial;
    n->name = s_names.of[n->kind];
    if (s_hasText(n->kind) && t.text) {
        n->text = s_keepText(n, t.text, t.length);
    } else {
        n->text = nullptr;
        n->length = 0;
    }
    n->read = 1;
}

static void s_ensureInit(void)
{
    if (!s_current)
        s_spares();
}

// The node after n, appended as a spare when missing, and read.
static ScanToken *s_after(ScanToken *n)
{
    if (!n->next)
        s_append(s_newNode());
    ScanToken *next = n->next;
    if (!next->read)
        s_read(next);
    return next;
}

[[gnu::noinline]] static ScanToken *s_curSlow(void)
{
    s_ensureInit();
    if (!s_current->read)
        s_read(s_current);
    return s_current;
}

// The current node, read; the parser's many questions about one token find it read.
static inline ScanToken *s_cur(void)
{
    ScanToken *n = s_current;
    return n && n->read ? n : s_curSlow();
}

void sInit(void)
{
    debugFlag("scan", "balance", 1, &s_optBalance);
    debugFlag("scan", "free", 1, &s_optFree);
    debugFlag("scan", "reject", 1, &s_optReject);
    debugFlag("scan", "token", 1, &s_optToken);
    debugFlag("scan", "trace", 1, &s_optTrace);
    s_ensureInit();
}

static const char *s_shown(const ScanToken *n)
{
    return n->text ? n->text : n->name;
}

static int s_move(void)
{
    ScanToken *old = s_current;
    if (!old->read || old->kind == TOK_EOF)
        return TOK_EOF;
    ScanToken *next = s_after(old);
    s_current = next;
    if (s_marks.empty())
        s_recycleHead();
    if (s_optTrace)
        printf("Scan: Next -> '%s'\n", next->name);
    return next->kind;
}

// The parser asks for the current token several times per token: the common case, a
// token already read with no trace on, is answered without the traces' work.
[[gnu::noinline]] static int s_tokenSlow(void)
{
    ScanToken *n = s_cur();
    n->visits++;
    if (n->visits <= S_MAX_VISITS) {
        if (s_optToken)
            printf("Scan: #%-5lu L%-5lu C%-2lu  '%s'\n", n->serial, n->line, n->column, s_shown(n));
        else if (s_optTrace)
            printf("Scan: Token -> '%s'\n", n->name);
        return n->kind;
    }
    if (s_optToken || s_optTrace || s_optReject)
        printf("Scan: #%-5lu L%-5lu C%-2lu  '%s'  F='%s'  REJECT\n", n->serial, n->line, n->column,
               s_shown(n), s_fileName.c_str());
    return s_move();
}

int sToken(void)
{
    ScanToken *n = s_current;
    if (n && n->read && n->visits < S_MAX_VISITS && !(s_optToken | s_optTrace)) {
        n->visits++;
        return n->kind;
    }
    return s_tokenSlow();
}

int sToken2(void)
{
    ScanToken *n = s_after(s_cur());
    if (s_optTrace)
        printf("Scan: Token2 -> '%s'\n", n->name);
    return n->kind;
}

int sToken3(void)
{
    ScanToken *n = s_after(s_after(s_cur()));
    if (s_optTrace)
        printf("Scan: Token3 -> '%s'\n", n->name);
    return n->kind;
}

int sNext(void)
{
    s_ensureInit();
    return s_move();
}

void sNext2(void)
{
    sNext();
    sNext();
}

void sPush(void)
{
    s_ensureInit();
    s_marks.push_back(s_current);
    if (s_optTrace)
        printf("Scan: Push\n");
}

void sPop(void)
{
    if (s_marks.empty())
        return;
    s_current = s_marks.back();
    s_marks.pop_back();
    if (s_optTrace)
        printf("Scan: Pop\n");
}

void sPopIgnore(void)
{
    if (s_marks.empty())
        return;
    s_marks.pop_back();
    if (s_optTrace)
        printf("Scan: PopIgnore\n");
    if (s_marks.empty())
        while (s_head != s_current && s_recycleHead()) {
        }
}

unsigned long sSerial(void)
{
    ScanToken *n = s_cur();
    if (s_optTrace)
        printf("Scan: Serial -> '%lu'\n", n->serial);
    return n->serial;
}

const char *sLiteral(void)
{
    ScanToken *n = s_cur();
    if (s_optTrace) {
        if (n->text)
            printf("Scan: Literal -> '%s'\n", n->text);
        else
            printf("Scan: Literal -> NULL\n");
    }
    return n->text;
}

unsigned long sLine(void)
{
    return s_cur()->line;
}

void sCurrent(unsigned long *line, unsigned long *column, const char **text, size_t *length)
{
    ScanToken *n = s_cur();
    if (line)
        *line = n->line;
    if (column)
        *column = n->column;
    if (text)
        *text = n->text;
    if (length)
        *length = n->length;
}

void sPosition(const char **name, unsigned long *line, unsigned long *column)
{
    ScanToken *n = s_cur();
    if (name)
        *name = s_fileName.empty() ? nullptr : s_fileName.c_str();
    if (line)
        *line = n->line;
    if (column)
        *column = n->column;
}

void sSetFile(const char *name)
{
    s_fileName = name ? name : "";
}

const char *sTokenName(int kind)
{
    return tokName(kind);
}

void sReset(void)
{
    if (s_optBalance && !s_marks.empty())
        printf("Scan: Unbalanced\n");
    s_marks.clear();
    std::vector<ScanToken *>().swap(s_marks);
    int count = 0;
    ScanToken *n = s_head;
    while (n) {
        ScanToken *next = n->next;
        memFree(n->buffer, "sReset");
        memFree(n, "sReset");
        count++;
        n = next;
    }
    s_head = s_current = s_last = nullptr;
    s_fileName.clear();
    s_spares();
    if (s_optFree)
        printf("Scan: free nodes = %d\n", count);
}
