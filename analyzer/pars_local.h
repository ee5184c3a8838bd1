// pars_local.h - what the parser's two halves (declarations in pars.cpp, statements and
// expressions in pars_expr.cpp) share. Private to the parser.
#ifndef VLK_ANALYZER_PARS_LOCAL_H
#define VLK_ANALYZER_PARS_LOCAL_H

#include <utility>
#include <vector>

#include "analyzer/decl.h"
#include "analyzer/id.h"

// An owned identifier list that frees itself.
struct ParsId {
    IdPart *p = nullptr;
    ParsId() = default;
    explicit ParsId(IdPart *list) : p(list) { }
    ParsId(ParsId &&o) noexcept : p(o.p) { o.p = nullptr; }
    ParsId &operator=(ParsId &&o) noexcept
    {
        if (this != &o) {
            idFree(p);
            p = o.p;
            o.p = nullptr;
        }
        return *this;
    }
    ParsId(const ParsId &) = delete;
    ParsId &operator=(const ParsId &) = delete;
    ~ParsId() { idFree(p); }
    IdPart *take()
    {
        IdPart *t = p;
        p = nullptr;
        return t;
    }
    IdPart *copy() const { return idCopy(p); }
};

// Expression node kinds.
enum {
    PARS_E_EMPTY = 0,
    PARS_E_INDEX = 1,
    PARS_E_COMMA = 2,
    PARS_E_MEMBER = 3,
    PARS_E_NAME = 4,
    PARS_E_MODIFY = 5,
    PARS_E_OPERATOR = 6,
    PARS_E_PARENS = 7,
    PARS_E_SET = 8,
    PARS_E_TYPE = 9  // a type named in a cast or `sizeof`; token is the DECL_* kind it is
};

struct ParsExpr {
    int kind = PARS_E_EMPTY;
    ParsId name;                // PARS_E_NAME, PARS_E_TYPE
    int token = 0;              // PARS_E_OPERATOR, PARS_E_TYPE
    bool closes = false;        // PARS_E_OPERATOR: a `*` right before `)`, with no operand
    bool castOperand = false;   // PARS_E_PARENS: what follows can only be a cast's operand
    std::vector<ParsExpr> sub;  // PARS_E_INDEX, PARS_E_PARENS
};
typedef std::vector<ParsExpr> ParsExprList;

// Nesting depth of the recursive parts of the parser, in the levels PARS_MAX_NESTING
// counts: every recursion passes through at least one ParsDepth for each level of the
// source it goes down, so the stack stays bounded. At the limit the construct is skipped
// by pars_skipRun instead.
extern int pars_depth;
struct ParsDepth {
    ParsDepth() { ++pars_depth; }
    ~ParsDepth() { --pars_depth; }
    ParsDepth(const ParsDepth &) = delete;
    ParsDepth &operator=(const ParsDepth &) = delete;
};
// Whether one more level would pass PARS_MAX_NESTING; the first time in a declaration at
// file level that it would, says so at the current token.
bool pars_tooDeep(void);
// Starts a declaration at file level: the nesting limit may be said again.
void pars_depthReset(void);
// Says that a limit of pars.h was reached at the current token: "more than <limit>
// <what>: the rest is skipped".
void pars_limitMet(long limit, const char *what);
// The same with the whole text given.
void pars_limitSaid(const char *text);
// Skips, without recursion, to the closer (`)`, `]`, `}`) that ends the enclosing group,
// which is not consumed; inner groups are skipped whole.
void pars_skipRun(void);

// Stop sets for pars_skipTo.
enum {
    PARS_S_SEMI = 1,
    PARS_S_LBRACE = 2,
    PARS_S_RBRACE = 4,
    PARS_S_RPAREN = 8,
    PARS_S_RBRACKET = 16,
    PARS_S_COLON = 32,
    PARS_S_COMMA = 64,
    PARS_S_LPAREN = 128,
    PARS_S_ELLIPSIS = 256,
    PARS_S_WHILE = 512,
    PARS_S_CATCH = 1024,
    PARS_S_ASSIGN = 2048,
    PARS_S_CONST = 4096
};
// Skips C++11 attribute sequences (`[[deprecated("x")]] [[nodiscard]]`) at the current
// token; an unclosed one up to the end of its declaration or statement, with a warning.
void pars_skipAttributes(void);
// Skips balanced groups until a token of the stop set at the outer level, an unmatched
// closer or the end of input; nothing of that is consumed. Returns the token kind there.
int pars_skipTo(int stops);
// Skips the balanced group that starts at the current opener (consumed whole).
void pars_skipGroup(void);
// Moves on when nothing moved since the serial was taken, so every loop advances.
void pars_progress(unsigned long serialBefore);

// Tokens that start a declaration in a statement or a condition.
bool pars_isTypeWord(int kind);

// Declarations (pars.cpp).
struct ParsSpec;
// Set by a `for` statement around its init part: the declaration there stops at the `:`
// of a range-based for and declares its variables. Cleared by the first declaration.
extern bool pars_rangeForInit;
// The type text of the object whose initializer is being reported, or null: the names
// in it are types there (`TMS tm = (TMS)((void)0, x);` casts to TMS, it calls nothing),
// all but those an object in scope has, the declared one among them (`static struct slot
// slot = SLOT_INIT(slot);`, `struct node *n = (node);` in a function of a parameter node).
extern const IdPart *pars_initType;
void pars_externalDecl(const ParsSpec *inherited);
IdPart *pars_qualifiedId(unsigned long bound, bool skipTemplates);
bool pars_skipTemplateArgs(void);

// Statements and expressions (pars_expr.cpp).
void pars_statement(void);
// Parses a compound statement at `{`; returns the line of its closing `}`.
int pars_compound(void);
// Parses one expression into list.
void pars_expression(ParsExprList &list);
// Parses expressions separated by `,` into list, or reports them when list is null.
void pars_expressionList(ParsExprList *list);
// Reports the references of a node list and empties it.
void pars_exprRef(ParsExprList &list);
// An initializer after `=`: a brace group (nested groups allowed) or one expression.
// Each element goes into its own list.
void pars_initializer(std::vector<ParsExprList> &elements);
void pars_exprInit(void);

#endif
