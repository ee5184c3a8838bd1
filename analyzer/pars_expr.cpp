// pars_expr.cpp - the parser's statement and expression half: function bodies are read
// only as far as needed to find local declarations and the names that expressions use,
// set, modify and call.
#include <cstdio>
#include <cstring>
#include <string>

#include "analyzer/decl.h"
#include "analyzer/id.h"
#include "analyzer/pars.h"
#include "analyzer/pars_local.h"
#include "analyzer/s.h"
#include "analyzer/tok.h"
#include "runtime/debug.h"
#include "runtime/mem.h"

static int pars_trExpr;

void pars_exprInit(void)
{
    debugFlag("pars", "expr", 1, &pars_trExpr);
}

// ---------------------------------------------------------------- expressions

static bool pars_isBinary(int t)
{
    if (t < TOK_ANDAND || t > TOK_STAREQ)
        return false;
    switch (t) {
    case TOK_ARROW:
    case TOK_COLONCOLON:
    case TOK_DOT:
    case TOK_ELLIPSIS:
    case TOK_NOT:
    case TOK_LBRACE:
    case TOK_UNUSED34:
    case TOK_LPAREN:
    case TOK_LBRACKET:
    case TOK_MINUS:
    case TOK_MINUSMINUS:
    case TOK_PLUS:
    case TOK_PLUSPLUS:
    case TOK_STAR:
        return false;
    default:
        return true;
    }
}

static bool pars_isModify(int t)
{
    switch (t) {
    case TOK_AMPEQ:
    case TOK_BAREQ:
    case TOK_CARETEQ:
    case TOK_SHREQ:
    case TOK_SHLEQ:
    case TOK_MINUSEQ:
    case TOK_PERCENTEQ:
    case TOK_PLUSEQ:
    case TOK_SLASHEQ:
    case TOK_STAREQ:
        return true;
    default:
        return false;
    }
}

static bool pars_endsExpression(int t)
{
    return t == TOK_EOF || t == TOK_SEMI || t == TOK_COLON || t == TOK_COMMA ||
           t == TOK_RPAREN || t == TOK_RBRACKET || t == TOK_RBRACE;
}

static void pars_addOp(ParsExprList &list, int token)
{
    ParsExpr n;
    n.kind = PARS_E_OPERATOR;
    n.token = token;
    list.push_back(std::move(n));
}

// Passes the operator just added; a `*` with `)` right after it has no operand (the
// pointer of a type name, `(PT *)`).
static void pars_passOp(ParsExprList &list)
{
    sNext();
    if (list.back().token == TOK_STAR && sToken() == TOK_RPAREN)
        list.back().closes = true;
}

static void pars_addKind(ParsExprList &list, int kind)
{
    ParsExpr n;
    n.kind = kind;
    list.push_back(std::move(n));
}

// Past a limit inside an expression: to the `;` that ends its statement, or the closer of
// the group it stands in (neither consumed).
static void pars_skipExpressionRest(void)
{
    pars_skipTo(PARS_S_SEMI);
}

// Skips the closer of a group the caller opened, balanced.
static void pars_closeGroup(int closer, int stops)
{
    pars_skipTo(stops);
    if (sToken() == closer)
        sNext();
}

// A brace group met inside an expression (a compound literal's initializer, or a GNU
// statement expression's body when `braceIsBlock`): consumed whole, its references
// reported on their own. The block or the initializer counts the level.
// Within an initializer, a brace group (`{ .a = { .p = &x } }`, a compound literal) is
// one more of its elements: reported with them, after the declarator it initializes
// exists, which its elements may name.
static std::vector<ParsExprList> *pars_initInto;

static void pars_braceInExpression(bool braceIsBlock)
{
    if (braceIsBlock) {
        std::vector<ParsExprList> *outer = pars_initInto;
        pars_initInto = nullptr;  // a statement's names are reported as it is read
        pars_compound();
        pars_initInto = outer;
        return;
    }
    if (pars_initInto) {
        pars_initializer(*pars_initInto);
        return;
    }
    std::vector<ParsExprList> elements;
    pars_initializer(elements);
    for (ParsExprList &l : elements)
        pars_exprRef(l);
}

static void pars_addType(ParsExprList &list, IdPart *name, int kind)
{
    ParsExpr n;
    n.kind = PARS_E_TYPE;
    n.name.p = name;
    n.token = kind;
    list.push_back(std::move(n));
}

// Whether word is a name of the type of the declaration whose initializer is being
// reported and no object, parameter or local of the name is in scope, the declared one
// among them (`static struct slot slot = SLOT_INIT(slot);`): `static struct field
// field[4];` then `struct field *a = (field);` is the object (`sizeof(struct field)` names
// the tag by its keyword).
static bool pars_inInitType(const char *word)
{
    if (!pars_initType || !word)
        return false;
    const IdPart *p = pars_initType->next;
    do {
        if (p->kind == TOK_IDENT && p->text && std::strcmp(p->text, word) == 0)
            return !declWordObject(word);
        p = p->next;
    } while (p != pars_initType->next);
    return false;
}

// What a plain name means where the parser stands: DECL_TYPEDEF for a type (of the
// declaration whose initializer holds it, or known to the model), DECL_FUNCTION for a
// function, else 0.
static int pars_wordMeaning(const char *word)
{
    return pars_inInitType(word) ? DECL_TYPEDEF : declWordMeaning(word);
}

// Whether the current token is a plain name that is a type where it stands. In C such a
// name after `(` makes the group a type name whatever follows (`(ul)-1`, `(PT){1, 2}`,
// `(PT (*)(int))f`, `sizeof(PT[4])`); a name that an object declared nearer hides is no
// type (`int T1` in a block: `(T1) * 2` is a product).
static bool pars_typedefHere(void)
{
    return sToken() == TOK_IDENT && sToken2() != TOK_COLONCOLON &&
           pars_wordMeaning(sLiteral()) == DECL_TYPEDEF;
}

// The words of a type name in a cast or `sizeof` that starts with a type word or a type's
// name, up to the `)` that closes it (not consumed), into list: a name after a class key is
// a use of that class, a struct or an enum (`sizeof(struct pt)`, `(struct pt *)v`), the
// first name of a type (`(const PT *)v`, also before a declarator's group:
// `(PT (*)(int))f`) a use of the type; a declarator's name after it (a parameter of
// `(int (*)(size_t n))`) names nothing. The bound of an array (`sizeof(int[n])`) is an
// expression, which goes into list with the rest (a parameter list may hold it back until
// its parameters exist), and so is the operand of a word that is no type here followed by
// a group (`__typeof__(x)`).
static void pars_typeName(ParsExprList &list)
{
    bool typeSeen = false;
    int depth = 0;
    for (int parts = 0;; ++parts) {
        if (parts == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "words in one declaration");
            pars_skipTo(PARS_S_RPAREN);
            return;
        }
        int t = sToken();
        if (t == TOK_EOF || t == TOK_SEMI || t == TOK_LBRACE || t == TOK_RBRACE ||
            t == TOK_RBRACKET || (t == TOK_RPAREN && depth == 0))
            return;
        unsigned long before = sSerial();
        if (t == TOK_STRUCT || t == TOK_UNION || t == TOK_ENUM || t == TOK_CLASS) {
            sNext();
            if (sToken() == TOK_IDENT || sToken() == TOK_COLONCOLON) {
                int kind = t == TOK_STRUCT  ? DECL_STRUCT
                           : t == TOK_UNION ? DECL_UNION
                           : t == TOK_ENUM  ? DECL_ENUM
                                            : DECL_CLASS;
                pars_addType(list, pars_qualifiedId(0, true), kind);
            }
            typeSeen = true;
        } else if (t == TOK_IDENT && sToken2() == TOK_LPAREN && (typeSeen || !pars_typedefHere())) {
            sNext();  // a word with an operand: its group is read as expressions
            sNext();
            pars_expressionList(nullptr);
            pars_closeGroup(TOK_RPAREN, PARS_S_RPAREN);
            typeSeen = true;
        } else if (t == TOK_IDENT || t == TOK_COLONCOLON) {
            IdPart *name = pars_qualifiedId(0, true);
            if (typeSeen)
                idFree(name);
            else
                pars_addType(list, name, DECL_TYPEDEF);
            typeSeen = true;
        } else if (t == TOK_LBRACKET) {
            sNext();
            ParsExpr bound;
            bound.kind = PARS_E_INDEX;
            pars_expressionList(&bound.sub);
            list.push_back(std::move(bound));
            pars_closeGroup(TOK_RBRACKET, PARS_S_RBRACKET);
        } else if (t == TOK_COMMA && depth == 0) {
            // No type name holds a comma of its own: these are a macro's arguments
            // (`alloc_n(char, TBL_MAX)`), the ones after the type read as expressions.
            pars_addKind(list, PARS_E_COMMA);
            sNext();
            pars_expressionList(&list);
            return;
        } else if (t == TOK_LPAREN || t == TOK_COMMA) {
            if (t == TOK_LPAREN)
                ++depth;
            typeSeen = false;  // a parameter list's types, or a nested declarator
            sNext();
        } else if (t == TOK_RPAREN) {
            --depth;
            sNext();
        } else {
            if (pars_isTypeWord(t) && t != TOK_CONST && t != TOK_VOLATILE)
                typeSeen = true;
            sNext();
        }
        pars_progress(before);
    }
}

static void pars_nameChain(ParsExprList &list)
{
    for (int parts = 0;; ++parts) {
        if (parts == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "parts in one operand");
            pars_skipExpressionRest();
            return;
        }
        unsigned long before = sSerial();
        IdPart *name = pars_qualifiedId(0, false);
        if (!name) {
            pars_progress(before);
            return;
        }
        ParsExpr n;
        n.kind = PARS_E_NAME;
        n.name.p = name;
        list.push_back(std::move(n));
        int t = sToken();
        if (t == TOK_DOT || t == TOK_ARROW) {
            int t2 = sToken2();
            if (t2 == TOK_IDENT || t2 == TOK_COLONCOLON || t2 == TOK_OPERATOR || t2 == TOK_TILDE) {
                pars_addKind(list, PARS_E_MEMBER);
                sNext();
                continue;
            }
        }
        break;
    }
    if (sToken() == TOK_TEMPLATE)
        sNext();
}

static void pars_primary(ParsExprList &list);

// `FOREACH(h) { int k = 5; }`: a brace right after a call group (an unknown macro heading a
// statement) opens the statement's block, which no expression goes on into.
static bool pars_opensBlock(const ParsExprList &list)
{
    size_t n = list.size();
    return n >= 2 && list[n - 1].kind == PARS_E_PARENS && list[n - 2].kind == PARS_E_NAME;
}

// A token that no operand in parentheses can be followed by: after `(a)` a literal, `~`
// or `!` can only be the operand of a cast (`(u32)3`, `(u8)~mask`).
static bool pars_onlyCastOperand(int t)
{
    return t == TOK_INT || t == TOK_FLOAT || t == TOK_STRING || t == TOK_CHAR || t == TOK_TILDE ||
           t == TOK_NOT;
}

static void pars_newExpression(ParsExprList &list)
{
    pars_addOp(list, TOK_NEW);
    if (sToken() == TOK_COLONCOLON)
        sNext();
    if (sToken() == TOK_NEW)
        sNext();
    // `new T`, `new T[n]`, `new ns::T *`: the name is a type's, used. With a group after it
    // (`new T(x)`) it stays the constructor called.
    if (sToken() == TOK_IDENT || sToken() == TOK_COLONCOLON) {
        sPush();
        IdPart *type = pars_qualifiedId(0, true);
        if (type && sToken() != TOK_LPAREN) {
            sPopIgnore();
            pars_addType(list, type, DECL_TYPEDEF);
        } else {
            idFree(type);
            sPop();
        }
    }
    int parens = 0;
    for (int parts = 0;; ++parts) {
        if (parts == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "parts in one operand");
            pars_skipExpressionRest();
            break;
        }
        int t = sToken();
        if (t == TOK_EOF)
            break;
        if (t == TOK_LPAREN) {
            ++parens;
            sNext();
            continue;
        }
        if (t == TOK_RPAREN) {
            if (parens == 0)
                break;
            --parens;
            sNext();
            continue;
        }
        if (parens == 0 && pars_isBinary(t))
            break;
        if (t == TOK_RBRACE || t == TOK_SEMI)
            break;
        unsigned long before = sSerial();
        pars_expressionList(&list);
        pars_progress(before);
    }
}

// One operand with what stands around it. Its groups are read by pars_expressionList, whose
// expressions count the levels of nesting.
static void pars_primary(ParsExprList &list)
{
    for (int parts = 0;; ++parts) {
        if (parts == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "parts in one operand");
            pars_skipExpressionRest();
            return;
        }
        int t = sToken();
        if (t == TOK_EOF || pars_isBinary(t))
            return;
        unsigned long before = sSerial();
        switch (t) {
        case TOK_NEW:
            pars_newExpression(list);
            return;
        case TOK_DELETE: {
            pars_addOp(list, TOK_DELETE);
            sNext();
            if (sToken() == TOK_LBRACKET) {
                sNext();
                pars_closeGroup(TOK_RBRACKET, PARS_S_RBRACKET);
            }
            if (pars_tooDeep()) {
                pars_skipRun();
                return;
            }
            ParsDepth depth;  // `delete delete p` nests
            ParsExprList operand;
            pars_primary(operand);
            pars_exprRef(operand);
            return;
        }
        case TOK_COLONCOLON:
            if (sToken2() == TOK_NEW) {
                sNext();
                pars_newExpression(list);
                return;
            }
            if (sToken2() == TOK_DELETE) {
                sNext();
                continue;  // `delete` next round
            }
            pars_nameChain(list);
            break;
        case TOK_IDENT:
        case TOK_OPERATOR:
            pars_nameChain(list);
            break;
        case TOK_AMP:
        case TOK_NOT:
        case TOK_MINUS:
        case TOK_MINUSMINUS:
        case TOK_PLUS:
        case TOK_PLUSPLUS:
        case TOK_STAR:
        case TOK_TILDE:
            pars_addOp(list, t);
            pars_passOp(list);
            break;
        case TOK_DOT:
        case TOK_ARROW:
            pars_addKind(list, PARS_E_MEMBER);
            sNext();
            break;
        case TOK_LPAREN: {
            // A group right after a name or an index holds a call's arguments; any other
            // starts an operand, which may be a cast.
            bool operand = list.empty() ||
                           (list.back().kind != PARS_E_NAME && list.back().kind != PARS_E_INDEX);
            sNext();
            int n = sToken();
            if (n == TOK_LBRACE) {
                pars_braceInExpression(true);
                pars_closeGroup(TOK_RPAREN, PARS_S_RPAREN);
            } else if (pars_isTypeWord(n) || (operand && n == TOK_IDENT && pars_typedefHere())) {
                pars_typeName(list);  // a cast
                pars_closeGroup(TOK_RPAREN, PARS_S_RPAREN);
            } else {
                ParsExpr node;
                node.kind = PARS_E_PARENS;
                if (n == TOK_RPAREN)
                    node.token = TOK_RPAREN;  // written `()`: a literal alone leaves no node either
                pars_expressionList(&node.sub);
                list.push_back(std::move(node));
                pars_closeGroup(TOK_RPAREN, PARS_S_RPAREN);
                list.back().castOperand = pars_onlyCastOperand(sToken());
            }
            break;
        }
        case TOK_LBRACKET: {
            sNext();
            ParsExpr node;
            node.kind = PARS_E_INDEX;
            pars_expressionList(&node.sub);
            list.push_back(std::move(node));
            pars_closeGroup(TOK_RBRACKET, PARS_S_RBRACKET);
            break;
        }
        case TOK_LBRACE:
            if (pars_opensBlock(list))
                return;
            pars_braceInExpression(false);
            break;
        case TOK_CONST_CAST:
        case TOK_DYNAMIC_CAST:
        case TOK_REINTERPRET_CAST:
        case TOK_STATIC_CAST:
            pars_addOp(list, t);
            sNext();
            if (sToken() == TOK_LT)
                pars_skipTemplateArgs();
            if (sToken() == TOK_LPAREN)
                pars_skipGroup();
            break;
        case TOK_SIZEOF:
            pars_addOp(list, t);
            sNext();
            if (sToken() == TOK_LPAREN) {
                sNext();
                if (pars_isTypeWord(sToken()) || pars_typedefHere()) {
                    pars_typeName(list);
                    pars_closeGroup(TOK_RPAREN, PARS_S_RPAREN);
                    return;
                }
                ParsExpr node;
                node.kind = PARS_E_PARENS;
                pars_expressionList(&node.sub);
                list.push_back(std::move(node));
                pars_closeGroup(TOK_RPAREN, PARS_S_RPAREN);
                return;
            }
            break;
        case TOK_TYPEID:
            pars_addOp(list, t);
            sNext();
            if (sToken() == TOK_LPAREN)
                pars_skipGroup();
            break;
        default:
            if (t == TOK_RPAREN || t == TOK_RBRACKET || t == TOK_RBRACE)
                return;  // never step over a closer that is not ours
            sNext();
            break;
        }
        pars_progress(before);
    }
}

void pars_expression(ParsExprList &list)
{
    if (pars_tooDeep()) {
        pars_skipRun();
        return;
    }
    ParsDepth depth;
    while (sToken() == TOK_THROW)
        sNext();
    for (int operands = 0;; ++operands) {
        if (operands == PARS_MAX_OPERANDS) {
            pars_limitMet(PARS_MAX_OPERANDS, "operands in one expression");
            pars_skipExpressionRest();
            return;
        }
        int t = sToken();
        if (pars_endsExpression(t) || (t == TOK_LBRACE && pars_opensBlock(list)))
            return;
        unsigned long before = sSerial();
        pars_primary(list);
        t = sToken();
        if (pars_isModify(t)) {
            pars_addKind(list, PARS_E_MODIFY);
            sNext();
        } else if (t == TOK_ASSIGN) {
            pars_addKind(list, PARS_E_SET);
            sNext();
        } else if (t == TOK_QUESTION) {
            pars_addOp(list, TOK_QUESTION);
            sNext();
            ParsDepth inner;  // `a ? b ? c : d : e` nests
            pars_expressionList(&list);
            pars_addOp(list, TOK_COLON);
            if (pars_skipTo(PARS_S_COLON | PARS_S_SEMI) == TOK_COLON)
                sNext();
        } else if (pars_endsExpression(t)) {
            return;
        } else if (t >= TOK_AMP && t <= TOK_STAREQ) {
            switch (t) {
            case TOK_ARROW:
            case TOK_COLONCOLON:
            case TOK_DOT:
            case TOK_ELLIPSIS:
            case TOK_NOT:
            case TOK_LBRACE:
            case TOK_LPAREN:
            case TOK_LBRACKET:
            case TOK_MINUSMINUS:
            case TOK_PLUSPLUS:
            case TOK_UNUSED34:
                break;
            default:
                pars_addOp(list, t);
                pars_passOp(list);
                break;
            }
        }
        pars_progress(before);
    }
}

void pars_expressionList(ParsExprList *holder)
{
    ParsExprList local;
    ParsExprList &list = holder ? *holder : local;
    list.reserve(8);  // most lists hold a few parts: one allocation instead of growing
    for (int expressions = 0;; ++expressions) {
        if (expressions == PARS_MAX_OPERANDS) {
            pars_limitMet(PARS_MAX_OPERANDS, "expressions in one list");
            pars_skipExpressionRest();
            break;
        }
        pars_expression(list);
        if (sToken() != TOK_COMMA)
            break;
        pars_addKind(list, PARS_E_COMMA);
        sNext();
    }
    if (!holder)
        pars_exprRef(local);
}

void pars_initializer(std::vector<ParsExprList> &elements)
{
    struct Into {
        std::vector<ParsExprList> *outer = pars_initInto;
        explicit Into(std::vector<ParsExprList> &e) { pars_initInto = &e; }
        ~Into() { pars_initInto = outer; }
    } into(elements);
    if (sToken() != TOK_LBRACE) {
        ParsExprList one;
        pars_expression(one);
        if (one.empty())
            pars_addKind(one, PARS_E_EMPTY);
        elements.push_back(std::move(one));
        return;
    }
    if (pars_tooDeep()) {
        pars_skipGroup();
        return;
    }
    ParsDepth depth;
    sNext();
    for (int read = 0;; ++read) {
        if (read == PARS_MAX_OPERANDS) {
            pars_limitMet(PARS_MAX_OPERANDS, "elements in one initializer");
            pars_skipTo(0);  // to the `}` of the group, taken below
            break;
        }
        int t = sToken();
        if (t == TOK_EOF || t == TOK_RBRACE)
            break;
        unsigned long before = sSerial();
        if (t == TOK_LBRACE) {
            pars_initializer(elements);  // a nested group: `{ {1, 2}, {3, 4} }`
        } else if (t != TOK_COMMA) {
            ParsExprList one;
            pars_expression(one);
            elements.push_back(std::move(one));
        }
        t = pars_skipTo(PARS_S_COMMA | PARS_S_RBRACE);
        if (t == TOK_COMMA)
            sNext();
        else if (t != TOK_RBRACE)
            break;  // an unmatched `)` or `]`: leave it to the caller
        pars_progress(before);
    }
    if (sToken() == TOK_RBRACE)
        sNext();
}

// ---------------------------------------------------------------- references

static void pars_traceList(const ParsExprList &list)
{
    for (const ParsExpr &n : list) {
        switch (n.kind) {
        case PARS_E_INDEX: std::printf("[] "); break;
        case PARS_E_COMMA: std::printf(", "); break;
        case PARS_E_MEMBER: std::printf(". "); break;
        case PARS_E_NAME: {
            char *t = idText(n.name.p);
            std::printf("'%s' ", t ? t : "");
            memFree(t, "pars_traceList");
            break;
        }
        case PARS_E_MODIFY: std::printf("Modify "); break;
        case PARS_E_OPERATOR: std::printf("%s ", sTokenName(n.token)); break;
        case PARS_E_PARENS: std::printf("() "); break;
        case PARS_E_SET: std::printf("Set "); break;
        case PARS_E_TYPE: {
            char *t = idText(n.name.p);
            std::printf("type '%s' ", t ? t : "");
            memFree(t, "pars_traceList");
            break;
        }
        default: break;
        }
    }
    std::printf("\n");
}

static void pars_report(ParsExprList &list, size_t begin, size_t end);

static DeclEntity *pars_ref(int kind, IdPart *name, bool member, DeclEntity *scope)
{
    return declRefKind(kind, name, member ? DECL_MEMBER : 0, scope);
}

// What a bare name in parentheses means (pars_wordMeaning).
static int pars_nameMeaning(const IdPart *name)
{
    if (!name || name->next != name || name->kind != TOK_IDENT)
        return 0;
    return pars_wordMeaning(name->text);
}

// `(*f)(x)`, `(*s->f)(x)`, `(s.f)(x)`, `(*(s)->c.f)(x)`, `(*(s->f))(x)`: a parenthesised
// group that is called and holds only a name, reached by `*`, `.` or `->` (the object
// before a `.` or `->` may be a group of its own or indexed, `(s[0].f)(x)`, and a group
// after `*` is looked into), calls that name. A bare `(f)(x)` reads as well as the cast
// `(T)(x)`: a name known as a type is never called, one known as a function is. Otherwise
// the bare name is left alone, but where no cast can be meant it is called too: with no
// argument (`(f)()`), with more than one (`(f)(L, ud)`: a cast of a comma expression is
// seldom written, though one of a conditional with a comma in it is,
// `(u8)(c ? (b = x), 1 : y)`), and in doubled parentheses (`((f))(x)`, a type in two pairs
// is no cast).
static bool pars_isCallee(const ParsExprList &sub, const ParsExpr &args, bool reached = false)
{
    // The types of a cast in the group (`((int (*)(struct stat *))p->f)(x)`) leave it as
    // it would be without them.
    size_t first = 0, types = 0;
    for (; first < sub.size(); ++first) {
        if (sub[first].kind == PARS_E_TYPE)
            ++types;
        else if (sub[first].kind == PARS_E_OPERATOR && sub[first].token == TOK_STAR)
            reached = true;
        else
            break;
    }
    for (size_t i = first; i < sub.size(); ++i)
        types += sub[i].kind == PARS_E_TYPE;
    if (first + 1 == sub.size() && sub[first].kind == PARS_E_PARENS) {
        const ParsExprList &inner = sub[first].sub;
        if (!reached && inner.size() == 1 && inner[0].kind == PARS_E_NAME)
            return pars_nameMeaning(inner[0].name.p) != DECL_TYPEDEF;
        return pars_isCallee(inner, args, reached);
    }
    if (sub.empty() || sub.back().kind != PARS_E_NAME)
        return false;
    for (size_t i = first; i < sub.size(); ++i) {
        const ParsExpr &n = sub[i];
        bool object = (n.kind == PARS_E_PARENS || n.kind == PARS_E_INDEX) && i + 1 < sub.size() &&
                      sub[i + 1].kind == PARS_E_MEMBER;
        bool star = n.kind == PARS_E_OPERATOR && n.token == TOK_STAR;
        if (n.kind == PARS_E_TYPE)
            continue;
        if (n.kind != PARS_E_NAME && n.kind != PARS_E_MEMBER && !star && !object)
            return false;
        reached = reached || star || n.kind == PARS_E_MEMBER;
    }
    if (reached)
        return true;
    if (sub.size() - types == 1) {
        int meaning = pars_nameMeaning(sub.back().name.p);
        if (meaning == DECL_TYPEDEF || meaning == DECL_FUNCTION)
            return meaning == DECL_FUNCTION;
    }
    if (args.token == TOK_RPAREN)
        return true;
    bool comma = false;
    for (const ParsExpr &a : args.sub) {
        if (a.kind == PARS_E_OPERATOR && a.token == TOK_QUESTION)
            return false;
        comma = comma || a.kind == PARS_E_COMMA;
    }
    return comma;
}

// `fns[i](x)`: a name indexed and then called is called through.
static bool pars_isIndexedCall(const ParsExprList &list, size_t i, size_t end)
{
    size_t j = i + 1;
    while (j < end && list[j].kind == PARS_E_INDEX)
        ++j;
    return j > i + 1 && j < end && list[j].kind == PARS_E_PARENS;
}

// `(PT *)v`, `(PT **)`, `sizeof(PT *)`, `(fp_t)f`, `(u32)3`: a group of one name and stars
// only, or of one name with an operand right after it that only a cast can have (a name,
// a literal), is a type name, whatever this file knows of the name: a use of the type,
// never of an object. It may follow another cast (`(size_t)(PT *)v`), but a group right
// after a name holds arguments (`FOREACH(h) n++`). Followed by `(`, `-`, `*`, `&` or `+`,
// a name the file does not know as a type stays what it is (`(fn)(a)`, `(a)-b`); one that
// the declaration being initialized is typed with is a type whatever follows
// (`CC_LONG c = (CC_LONG)-1;`, `T *p = malloc(sizeof(T));`: the file learns it there).
static bool pars_isTypeGroup(const ParsExprList &list, size_t begin, size_t i, size_t end)
{
    if (i > begin && list[i - 1].kind != PARS_E_OPERATOR && list[i - 1].kind != PARS_E_COMMA &&
        list[i - 1].kind != PARS_E_PARENS && list[i - 1].kind != PARS_E_TYPE)
        return false;
    const ParsExprList &sub = list[i].sub;
    if (sub.empty() || sub[0].kind != PARS_E_NAME)
        return false;
    for (size_t k = 1; k < sub.size(); ++k)
        if (sub[k].kind != PARS_E_OPERATOR || sub[k].token != TOK_STAR)
            return false;
    // A literal leaves no node: `(p * 3)` reads as `p *`, but its `*` has an operand.
    if (sub.size() > 1)
        return sub.back().closes;
    return list[i].castOperand || (i + 1 < end && list[i + 1].kind == PARS_E_NAME) ||
           (pars_initType && sub[0].name.p && sub[0].name.p->next == sub[0].name.p &&
            pars_inInitType(sub[0].name.p->text));
}

// With callee set, the last name is called through: a Call of the object it names, found
// as a use of the name would find it.
static void pars_walk(ParsExprList &list, size_t begin, size_t end, int kind,
                      bool callee = false)
{
    bool member = false, incr = false;
    DeclEntity *scope = nullptr;
    for (size_t i = begin; i < end; ++i) {
        ParsExpr &n = list[i];
        bool last = i + 1 == end;
        switch (n.kind) {
        case PARS_E_INDEX:
        case PARS_E_PARENS:
            if (n.kind == PARS_E_PARENS && !(callee && last) && pars_isTypeGroup(list, begin, i, end))
                declRefKind(DECL_REF_USE, n.sub[0].name.take(), DECL_TYPEDEF, nullptr);
            else if (n.kind == PARS_E_PARENS && ((callee && last) ||
                                            (!last && list[i + 1].kind == PARS_E_PARENS &&
                                             pars_isCallee(n.sub, list[i + 1]))))
                pars_walk(n.sub, 0, n.sub.size(), DECL_REF_USE, true);
            else
                pars_report(n.sub, 0, n.sub.size());
            incr = false;
            break;
        case PARS_E_COMMA:
            scope = nullptr;
            incr = false;
            break;
        case PARS_E_TYPE:
            declRefKind(DECL_REF_USE, n.name.take(), n.token, nullptr);
            scope = nullptr;
            incr = false;
            break;
        case PARS_E_MEMBER:
            member = true;
            incr = false;
            break;
        case PARS_E_OPERATOR:
            incr = n.token == TOK_PLUSPLUS || n.token == TOK_MINUSMINUS;
            scope = nullptr;
            break;
        case PARS_E_NAME: {
            // Only a name after `.` or `->` is looked up in what came before it; one that
            // follows a call group directly (`FOREACH(h) n++`, an unknown macro heading a
            // statement) starts over from where the parser stands.
            if (!member)
                scope = nullptr;
            if ((callee && last) || pars_isIndexedCall(list, i, end)) {
                declRefKind(DECL_REF_INVOCATION, n.name.take(),
                            member ? DECL_MEMBER : DECL_VARIABLE, scope);
                scope = nullptr;
                member = false;
                break;
            }
            if (!last && list[i + 1].kind == PARS_E_PARENS) {
                scope = pars_ref(DECL_REF_INVOCATION, n.name.take(), member, scope);
                member = false;
                break;
            }
            bool nextIsMember = !last && list[i + 1].kind == PARS_E_MEMBER;
            bool remembered = false;
            if (incr && (last || !nextIsMember))
                pars_ref(DECL_REF_MODIFY, n.name.copy(), false, scope);
            else if (!last && list[i + 1].kind == PARS_E_OPERATOR &&
                     (list[i + 1].token == TOK_PLUSPLUS || list[i + 1].token == TOK_MINUSMINUS))
                remembered = true;
            IdPart *again = remembered ? n.name.copy() : nullptr;
            DeclEntity *lookupScope = scope;
            bool lookupMember = member;
            scope = pars_ref(kind, n.name.take(), member, scope);
            if (remembered) {
                pars_ref(DECL_REF_MODIFY, again, lookupMember, lookupScope);
                ++i;  // the `++` or `--` is passed over
            }
            member = false;
            break;
        }
        default:
            break;
        }
    }
}

// `a = b = c`: the right-hand side first, then each target from the right. A chain of
// assignments may be as long as the input (one logical line of a million `x = 1`), so
// the parts are walked in a loop, never by recursion.
static void pars_report(ParsExprList &list, size_t begin, size_t end)
{
    // From the right: the part after the last assignment is used; the part before each
    // one is set or modified by it.
    int kind = DECL_REF_USE;
    size_t to = end;
    for (size_t i = end; i-- > begin;) {
        int k = list[i].kind;
        if (k != PARS_E_SET && k != PARS_E_MODIFY)
            continue;
        pars_walk(list, i + 1, to, kind);
        kind = k == PARS_E_SET ? DECL_REF_SET : DECL_REF_MODIFY;
        to = i;
    }
    pars_walk(list, begin, to, kind);
}

void pars_exprRef(ParsExprList &list)
{
    if (pars_trExpr && !list.empty())
        pars_traceList(list);
    pars_report(list, 0, list.size());
    list.clear();
}

// ---------------------------------------------------------------- statements

static bool pars_startsStatement(int t)
{
    switch (t) {
    case TOK_LBRACE:
    case TOK_BREAK:
    case TOK_CASE:
    case TOK_CONTINUE:
    case TOK_DEFAULT:
    case TOK_DO:
    case TOK_FOR:
    case TOK_GOTO:
    case TOK_IF:
    case TOK_RETURN:
    case TOK_SWITCH:
    case TOK_TRY:
    case TOK_WHILE:
        return true;
    default:
        return false;
    }
}

static bool pars_startsDeclaration(void)
{
    int t = sToken();
    if (t == TOK_IDENT) {
        // `u8 const *ip`, and `PT (*g2)(int)` where PT is a type here (else a call).
        int t2 = sToken2();
        return t2 == TOK_IDENT || t2 == TOK_STAR || t2 == TOK_CONST || t2 == TOK_VOLATILE ||
               (t2 == TOK_LPAREN && sToken3() == TOK_STAR && pars_typedefHere());
    }
    switch (t) {
    case TOK_EXPORT:
    case TOK_EXTERN:
    case TOK_NAMESPACE:
    case TOK_TEMPLATE:
    case TOK_TYPEDEF:
    case TOK_USING:
        return true;
    default:
        return pars_isTypeWord(t);
    }
}

static void pars_skipPastSemi(void)
{
    if (pars_skipTo(PARS_S_SEMI) == TOK_SEMI)
        sNext();
}

// `(` condition `)`: a declaration when it starts with a type word, else expressions.
static void pars_condition(void)
{
    if (pars_isTypeWord(sToken()))
        pars_externalDecl(nullptr);
    else
        pars_expressionList(nullptr);
}

static void pars_parenthesisedCondition(void)
{
    if (pars_skipTo(PARS_S_LPAREN | PARS_S_SEMI) != TOK_LPAREN)
        return;
    sNext();
    pars_condition();
    pars_skipTo(PARS_S_RPAREN);
    if (sToken() == TOK_RPAREN) {
        sNext();
        pars_statement();
    }
}

int pars_compound(void)
{
    int line = 0;
    if (sToken() != TOK_LBRACE)
        return static_cast<int>(sLine());
    if (pars_tooDeep()) {
        sNext();
        pars_skipTo(0);
        line = static_cast<int>(sLine());
        if (sToken() == TOK_RBRACE)
            sNext();
        return line;
    }
    ParsDepth depth;
    sNext();
    declBlockEnter();
    for (;;) {
        int t = sToken();
        if (t == TOK_EOF || t == TOK_RBRACE)
            break;
        unsigned long before = sSerial();
        if (t == TOK_RPAREN || t == TOK_RBRACKET)
            sNext();  // a stray closer inside a block
        else
            pars_statement();
        pars_progress(before);
    }
    line = static_cast<int>(sLine());
    declBlockExit(line);
    if (sToken() == TOK_RBRACE)
        sNext();
    return line;
}

void pars_statement(void)
{
    // The labels before a statement (`case 1: case 2: again:`, as many as a switch over a
    // generated table has) are read in turn, not nested.
    int t;
    for (;;) {
        pars_skipAttributes();
        t = sToken();
        if (t == TOK_IDENT && sToken2() == TOK_COLON) {
            sNext2();
        } else if (t == TOK_CASE || t == TOK_DEFAULT) {
            if (t == TOK_CASE) {
                sNext();
                pars_expressionList(nullptr);
            }
            if (pars_skipTo(PARS_S_COLON | PARS_S_SEMI) != TOK_COLON)
                return;
            sNext();
        } else {
            break;
        }
    }
    if (t == TOK_LBRACE) {
        pars_compound();  // a block counts its own level
        return;
    }
    if (pars_tooDeep()) {
        pars_skipRun();
        return;
    }
    ParsDepth depth;
    switch (t) {
    case TOK_EOF:
        return;
    case TOK_SEMI:
        sNext();
        return;
    case TOK_BREAK:
    case TOK_CONTINUE:
    case TOK_GOTO:
        pars_skipPastSemi();
        return;
    case TOK_DO:
        sNext();
        pars_statement();
        if (pars_skipTo(PARS_S_WHILE | PARS_S_SEMI) != TOK_WHILE)
            return;
        if (pars_skipTo(PARS_S_LPAREN | PARS_S_SEMI) == TOK_LPAREN) {
            sNext();
            pars_expressionList(nullptr);
            pars_skipTo(PARS_S_RPAREN);
            if (sToken() == TOK_RPAREN)
                sNext();
        }
        pars_skipPastSemi();
        return;
    case TOK_FOR:
        if (pars_skipTo(PARS_S_LPAREN | PARS_S_SEMI) != TOK_LPAREN)
            return;
        sNext();
        declBlockEnter();  // what the init part declares ends with the statement
        pars_rangeForInit = true;
        pars_statement();  // the init part consumes its `;`
        pars_rangeForInit = false;
        if (sToken() == TOK_COLON) {
            // `for (int x : range)`: the declaration stopped at `:`; the range may be a
            // brace list, which the skip passes whole.
            sNext();
            if (sToken() != TOK_LBRACE)
                pars_expressionList(nullptr);
            pars_skipTo(PARS_S_RPAREN);
        } else if (sToken() != TOK_SEMI && sToken() != TOK_RPAREN) {
            pars_condition();
        }
        for (int parts = 0;; ++parts) {
            if (parts == PARS_MAX_OPERANDS) {
                pars_limitMet(PARS_MAX_OPERANDS, "expressions in one list");
                pars_skipTo(PARS_S_RPAREN);
                break;
            }
            int k = pars_skipTo(PARS_S_SEMI | PARS_S_RPAREN);
            if (k != TOK_SEMI)
                break;
            sNext();
            pars_expressionList(nullptr);
        }
        if (sToken() == TOK_RPAREN) {
            sNext();
            pars_statement();
        }
        declBlockExit(static_cast<int>(sLine()));
        return;
    case TOK_IF: {
        // What a condition declares ends with the statement, its else branch included. A
        // chain of `else if` is read in turn, not nested: each `if` of it opens a block
        // that ends with the chain.
        int blocks = 0;
        for (;;) {
            declBlockEnter();
            ++blocks;
            pars_parenthesisedCondition();
            if (sToken() != TOK_ELSE)
                break;
            sNext();
            pars_skipAttributes();
            if (sToken() != TOK_IF) {
                pars_statement();
                break;
            }
        }
        while (blocks-- > 0)
            declBlockExit(static_cast<int>(sLine()));
        return;
    }
    case TOK_SWITCH:
    case TOK_WHILE:
        declBlockEnter();
        pars_parenthesisedCondition();
        declBlockExit(static_cast<int>(sLine()));
        return;
    case TOK_RETURN:
        sNext();
        pars_expressionList(nullptr);
        pars_skipPastSemi();
        return;
    case TOK_TRY:
        sNext();
        pars_compound();
        pars_skipTo(PARS_S_CATCH | PARS_S_SEMI);
        while (sToken() == TOK_CATCH) {
            sNext();
            if (pars_skipTo(PARS_S_LBRACE | PARS_S_SEMI) != TOK_LBRACE)
                break;
            pars_compound();
        }
        return;
    default:
        break;
    }
    if (pars_startsDeclaration()) {
        pars_externalDecl(nullptr);
        return;
    }
    pars_expressionList(nullptr);
    t = sToken();
    if (pars_startsStatement(t) && t != TOK_LBRACE) {
        pars_statement();
        return;
    }
    if (t == TOK_LBRACE) {
        pars_statement();
        return;
    }
    if (pars_skipTo(PARS_S_SEMI) == TOK_SEMI)
        sNext();
}
