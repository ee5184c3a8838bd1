// pars.cpp - the parser's declaration half: external declarations, declarators, class,
// struct, union and enum specifiers, typedefs, and the token skipping both halves share.
#include "analyzer/pars.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "analyzer/decl.h"
#include "analyzer/id.h"
#include "analyzer/msg.h"
#include "analyzer/pars_local.h"
#include "analyzer/pp.h"
#include "analyzer/s.h"
#include "analyzer/tok.h"
#include "runtime/mem.h"

int pars_depth;
static bool pars_depthSaid;  // the nesting limit was said in this declaration at file level
// The last limit said and the token it was said at: a look-ahead that reads a construct
// before the reading proper meets a limit at the same token, which is said once.
static std::string pars_saidText;
static unsigned long pars_saidSerial;

// ---------------------------------------------------------------- parse nodes

struct ParsDecl;

struct ParsSpec {
    int externFlag = 0;
    int friendFlag = 0;
    ParsId type;
    DeclEntity *entity = nullptr;
};

struct ParsParam {
    ParsSpec spec;
    std::vector<ParsDecl> decls;
};

struct ParsDeclarator {
    ParsId ptr;
    ParsId id;
    bool hasParams = false;
    bool paramsCut = false;  // the list had more than PARS_MAX_PARAMS parameters
    std::vector<ParsParam> params;
    // The array bounds of the parameter list that name one of its parameters
    // (`int f(int n, int a[n])`): reported where the parameters are known.
    std::vector<ParsExprList> bounds;
    ParsId array;
    std::unique_ptr<ParsDeclarator> nested;
};

struct ParsDecl {
    ParsId name;
    ParsId type;
    // A parameter's type in the one form long names show (pars_canonType); empty for other
    // declarators.
    std::string canon;
    bool hasParams = false;
    bool paramsCut = false;
    std::vector<ParsParam> params;
    std::vector<ParsExprList> bounds;  // as ParsDeclarator's, of params
    bool hasInit = false;
    std::vector<ParsExprList> init;
    bool pure = false;  // the initializer is `= 0`, the pure-specifier of a function
};

void parsInit(void)
{
    pars_exprInit();
}

void parsReset(void)
{
    pars_depth = 0;
    pars_depthSaid = false;
    pars_saidText.clear();
    pars_saidSerial = 0;
}

// ---------------------------------------------------------------- limits

void pars_limitSaid(const char *text)
{
    unsigned long serial = sSerial();
    if (serial == pars_saidSerial && pars_saidText == text)
        return;
    pars_saidSerial = serial;
    pars_saidText = text;
    const char *file = nullptr;
    unsigned long line = 0;
    sPosition(&file, &line, nullptr);
    msgWarningAt(text, file, line);
}

void pars_limitMet(long limit, const char *what)
{
    std::string text = "more than " + std::to_string(limit) + " " + what + ": the rest is skipped";
    pars_limitSaid(text.c_str());
}

bool pars_tooDeep(void)
{
    if (pars_depth < PARS_MAX_NESTING)
        return false;
    if (!pars_depthSaid) {
        pars_depthSaid = true;
        std::string text = "nested deeper than " + std::to_string(PARS_MAX_NESTING) +
                           " levels: the rest of the construct is skipped";
        pars_limitSaid(text.c_str());
    }
    return true;
}

void pars_depthReset(void)
{
    pars_depthSaid = false;
}

// ---------------------------------------------------------------- skipping

static int pars_closerOf(int opener)
{
    return opener == TOK_LPAREN ? TOK_RPAREN : opener == TOK_LBRACKET ? TOK_RBRACKET
                                                                      : TOK_RBRACE;
}

static bool pars_isOpener(int t)
{
    return t == TOK_LPAREN || t == TOK_LBRACKET || t == TOK_LBRACE;
}

static bool pars_isCloser(int t)
{
    return t == TOK_RPAREN || t == TOK_RBRACKET || t == TOK_RBRACE;
}

static int pars_stopBit(int t)
{
    switch (t) {
    case TOK_SEMI: return PARS_S_SEMI;
    case TOK_LBRACE: return PARS_S_LBRACE;
    case TOK_RBRACE: return PARS_S_RBRACE;
    case TOK_RPAREN: return PARS_S_RPAREN;
    case TOK_RBRACKET: return PARS_S_RBRACKET;
    case TOK_COLON: return PARS_S_COLON;
    case TOK_COMMA: return PARS_S_COMMA;
    case TOK_LPAREN: return PARS_S_LPAREN;
    case TOK_ELLIPSIS: return PARS_S_ELLIPSIS;
    case TOK_WHILE: return PARS_S_WHILE;
    case TOK_CATCH: return PARS_S_CATCH;
    case TOK_ASSIGN: return PARS_S_ASSIGN;
    case TOK_CONST: return PARS_S_CONST;
    default: return 0;
    }
}

int pars_skipTo(int stops)
{
    std::vector<int> open;  // expected closers of the groups being skipped
    for (;;) {
        int t = sToken();
        if (t == TOK_EOF)
            return t;
        if (open.empty()) {
            if (pars_stopBit(t) & stops)
                return t;
            if (pars_isCloser(t))
                return t;  // closes an enclosing group: never eaten here
        }
        if (pars_isOpener(t)) {
            open.push_back(pars_closerOf(t));
        } else if (pars_isCloser(t) && !open.empty()) {
            // Pop to the matching opener; a closer that matches none is dropped.
            for (size_t i = open.size(); i-- > 0;) {
                if (open[i] == t) {
                    open.resize(i);
                    break;
                }
            }
        }
        sNext();
    }
}

void pars_skipGroup(void)
{
    int t = sToken();
    if (!pars_isOpener(t)) {
        if (t != TOK_EOF)
            sNext();
        return;
    }
    int closer = pars_closerOf(t);
    sNext();
    pars_skipTo(0);
    if (sToken() == closer)
        sNext();
}

void pars_skipRun(void)
{
    pars_skipTo(0);
}

// Past a limit in the head of a declaration: to its `;` or the `{` of its body, or a closer
// that ends an enclosing group (none consumed).
static void pars_skipDeclarationRest(void)
{
    pars_skipTo(PARS_S_SEMI | PARS_S_LBRACE);
}

// Skips one attribute sequence at `[[` to its `]]`. One that is never closed (`[[nodiscard
// int f();`, also made by a macro) ends where its declaration or statement ends: at the
// first `;` outside its parentheses and braces, or at a `}` or `)` that closes an enclosing
// group; neither is consumed, so the caller ends its construct there. Said when warn is
// set (not in a look-ahead). Whether the sequence was closed.
static bool pars_skipAttribute(bool warn)
{
    const char *file = nullptr;
    unsigned long line = 0;
    if (warn)
        sPosition(&file, &line, nullptr);
    std::string place = file ? file : "";
    std::vector<int> open;  // expected closers, the two `]` of `[[` at the bottom
    int groups = 0;         // parentheses and braces among them
    for (;;) {
        int t = sToken();
        if (t == TOK_EOF || (t == TOK_SEMI && groups == 0))
            break;
        if (pars_isOpener(t)) {
            open.push_back(pars_closerOf(t));
            groups += t != TOK_LBRACKET;
        } else if (pars_isCloser(t)) {
            size_t i = open.size();
            while (i > 0 && open[i - 1] != t)
                --i;
            if (i == 0)
                break;  // closes a group the sequence is inside
            for (size_t j = i - 1; j < open.size(); ++j)
                groups -= open[j] != TOK_RBRACKET;
            open.resize(i - 1);
            if (open.empty()) {
                sNext();
                return true;
            }
        }
        sNext();
    }
    if (warn)
        msgWarningAt("\"[[\" is never closed: skipped to the end of its declaration or statement",
                     place.c_str(), line);
    return false;
}

void pars_skipAttributes(void)
{
    while (sToken() == TOK_LBRACKET && sToken2() == TOK_LBRACKET)
        if (!pars_skipAttribute(true))
            return;
}

void pars_progress(unsigned long serialBefore)
{
    if (sToken() != TOK_EOF && sSerial() == serialBefore)
        sNext();
}

bool pars_isTypeWord(int t)
{
    switch (t) {
    case TOK_AUTO:
    case TOK_BOOL:
    case TOK_KCHAR:
    case TOK_CLASS:
    case TOK_CONST:
    case TOK_DOUBLE:
    case TOK_ENUM:
    case TOK_EXPLICIT:
    case TOK_EXTERN:
    case TOK_KFLOAT:
    case TOK_FRIEND:
    case TOK_INLINE:
    case TOK_KINT:
    case TOK_LONG:
    case TOK_MUTABLE:
    case TOK_REGISTER:
    case TOK_SHORT:
    case TOK_SIGNED:
    case TOK_STATIC:
    case TOK_STRUCT:
    case TOK_TYPENAME:
    case TOK_UNION:
    case TOK_UNSIGNED:
    case TOK_VIRTUAL:
    case TOK_VOID:
    case TOK_VOLATILE:
    case TOK_WCHAR_T:
    case TOK_EXTTYPE:
        return true;
    default:
        return false;
    }
}

// Words that the specifiers append to the type text as they are.
static bool pars_isSpecWord(int t)
{
    switch (t) {
    case TOK_AUTO:
    case TOK_BOOL:
    case TOK_KCHAR:
    case TOK_CONST:
    case TOK_DOUBLE:
    case TOK_EXPLICIT:
    case TOK_KFLOAT:
    case TOK_INLINE:
    case TOK_KINT:
    case TOK_LONG:
    case TOK_MUTABLE:
    case TOK_REGISTER:
    case TOK_SHORT:
    case TOK_SIGNED:
    case TOK_STATIC:
    case TOK_UNSIGNED:
    case TOK_VIRTUAL:
    case TOK_VOID:
    case TOK_VOLATILE:
    case TOK_WCHAR_T:
    case TOK_EXTTYPE:
        return true;
    default:
        return false;
    }
}

// Template argument list at `<`: kept when a matching `>` comes before `{`, `}` or `;`
// (`>>` closes two levels), otherwise it was a comparison and the position is restored.
bool pars_skipTemplateArgs(void)
{
    if (sToken() != TOK_LT)
        return false;
    sPush();
    int count = 0;
    for (;;) {
        int t = sToken();
        if (t == TOK_EOF || t == TOK_LBRACE || t == TOK_RBRACE || t == TOK_SEMI) {
            sPop();
            return false;
        }
        if (t == TOK_LT)
            ++count;
        else if (t == TOK_GT)
            --count;
        else if (t == TOK_SHR)
            count -= 2;
        sNext();
        if (count <= 0) {
            sPopIgnore();
            return true;
        }
    }
}

// A bare `<` ... `>` group after `template`, counted by `<` and `>`.
static void pars_skipAngles(void)
{
    if (sToken() != TOK_LT)
        return;
    int count = 0;
    for (;;) {
        int t = sToken();
        if (t == TOK_EOF || t == TOK_LBRACE || t == TOK_RBRACE || t == TOK_SEMI)
            return;
        if (t == TOK_LT)
            ++count;
        else if (t == TOK_GT)
            --count;
        else if (t == TOK_SHR)
            count -= 2;
        sNext();
        if (count <= 0)
            return;
    }
}

// ---------------------------------------------------------------- qualified names

static void pars_specifiers(ParsSpec &spec, unsigned long bound);
static void pars_ptrOperators(ParsId &ptr);

static bool pars_isOperatorToken(int t)
{
    switch (t) {
    case TOK_AMP:
    case TOK_ANDAND:
    case TOK_AMPEQ:
    case TOK_ARROW:
    case TOK_ARROWSTAR:
    case TOK_BAR:
    case TOK_OROR:
    case TOK_BAREQ:
    case TOK_CARET:
    case TOK_CARETEQ:
    case TOK_COMMA:
    case TOK_ASSIGN:
    case TOK_EQEQ:
    case TOK_NOT:
    case TOK_GT:
    case TOK_GE:
    case TOK_SHR:
    case TOK_SHREQ:
    case TOK_LT:
    case TOK_LE:
    case TOK_SHL:
    case TOK_SHLEQ:
    case TOK_MINUS:
    case TOK_MINUSEQ:
    case TOK_MINUSMINUS:
    case TOK_NE:
    case TOK_PERCENT:
    case TOK_PERCENTEQ:
    case TOK_PLUS:
    case TOK_PLUSEQ:
    case TOK_PLUSPLUS:
    case TOK_SLASH:
    case TOK_SLASHEQ:
    case TOK_STAR:
    case TOK_STAREQ:
    case TOK_TILDE:
        return true;
    default:
        return false;
    }
}

// The operator written as two tokens at the current one (`( )`, `[ ]`, `new [ ]`): one
// part of that kind whose text is the tokens without blanks, so that a name is spelt the
// same however the declaration and the definition space it.
static IdPart *pars_operatorPart(IdPart *list, const char *text)
{
    unsigned long line = 0, column = 0;
    sPosition(nullptr, &line, &column);
    int kind = sToken();
    list = idAlloc(text, kind, static_cast<int>(line), static_cast<int>(column), list);
    sNext();
    sNext();
    return list;
}

// After `operator`: the operator token, new/delete [], (), [] or a conversion type.
static IdPart *pars_operatorId(IdPart *list)
{
    int t = sToken();
    if (pars_isOperatorToken(t)) {
        list = idAppendToken(list);
        sNext();
    } else if (t == TOK_NEW || t == TOK_DELETE) {
        if (sToken2() == TOK_LBRACKET && sToken3() == TOK_RBRACKET) {
            list = pars_operatorPart(list, t == TOK_NEW ? "new[]" : "delete[]");
            sNext();
        } else {
            list = idAppendToken(list);
            sNext();
        }
    } else if (t == TOK_LPAREN && sToken2() == TOK_RPAREN) {
        list = pars_operatorPart(list, "()");
    } else if (t == TOK_LBRACKET && sToken2() == TOK_RBRACKET) {
        list = pars_operatorPart(list, "[]");
    } else if (!pars_tooDeep()) {
        ParsDepth depth;
        ParsSpec conv;
        pars_specifiers(conv, 0);
        ParsId ptr;
        pars_ptrOperators(ptr);
        list = idJoin(list, conv.type.take());
        list = idJoin(list, ptr.take());
    }
    return list;
}

static bool pars_boundReached(unsigned long bound)
{
    return bound && sToken() != TOK_EOF && sSerial() >= bound;
}

IdPart *pars_qualifiedId(unsigned long bound, bool skipTemplates)
{
    IdPart *list = nullptr;
    if (sToken() == TOK_COLONCOLON && !pars_boundReached(bound)) {
        list = idAppendToken(list);
        sNext();
    }
    for (int parts = 0;; ++parts) {
        if (pars_boundReached(bound))
            break;
        if (parts == PARS_MAX_NAME_PARTS) {
            // The rest of the name is passed over, so that it is read as nothing else.
            pars_limitMet(PARS_MAX_NAME_PARTS, "parts in one name");
            while ((sToken() == TOK_IDENT || sToken() == TOK_TEMPLATE) && !pars_boundReached(bound)) {
                sNext();
                if (sToken() != TOK_COLONCOLON || pars_boundReached(bound))
                    break;
                sNext();
            }
            break;
        }
        int t = sToken();
        if (t == TOK_IDENT) {
            list = idAppendToken(list);
            sNext();
            if (skipTemplates && sToken() == TOK_LT)
                pars_skipTemplateArgs();
            if (sToken() == TOK_COLONCOLON) {
                int t2 = sToken2();
                if (t2 == TOK_IDENT || t2 == TOK_OPERATOR || t2 == TOK_TILDE || t2 == TOK_TEMPLATE) {
                    list = idAppendToken(list);
                    sNext();
                    continue;
                }
            }
            break;
        }
        if (t == TOK_TEMPLATE) {
            sNext();
            continue;
        }
        if (t == TOK_OPERATOR) {
            list = idAppendToken(list);
            sNext();
            list = pars_operatorId(list);
            break;
        }
        if (t == TOK_TILDE) {
            // A destructor name is one part "~Name", so that it renders without a blank.
            unsigned long line = 0, column = 0;
            sPosition(nullptr, &line, &column);
            sNext();
            std::string text = "~";
            if (sToken() == TOK_IDENT) {
                const char *lit = sLiteral();
                text += lit ? lit : "";
                sNext();
            }
            list = idAlloc(text.c_str(), TOK_TILDE, static_cast<int>(line),
                           static_cast<int>(column), list);
            break;
        }
        break;
    }
    return list;
}

// ---------------------------------------------------------------- prescan

// At `(`: whether a parenthesised pointer declarator starts here, `(*name)(`,
// `(*name[4])(`, `(T::*name)(` or one without a name - the `(` of
// `size_t (*fallback)(const char *)` after a type name that is not a keyword. Moves on;
// the caller returns to its mark.
static bool pars_isPointerDeclarator(void)
{
    sNext();
    // A pointer to member: `R (T::*fn)(int)`, `(::A::B::*fn)`.
    if (sToken() == TOK_COLONCOLON && sToken2() == TOK_IDENT)
        sNext();
    for (int parts = 0; parts < PARS_MAX_NAME_PARTS && sToken() == TOK_IDENT && sToken2() == TOK_COLONCOLON;
         ++parts) {
        sNext2();
        if (sToken() == TOK_STAR)
            break;
    }
    if (sToken() != TOK_STAR && sToken() != TOK_AMP)
        return false;
    while (sToken() == TOK_STAR || sToken() == TOK_AMP || sToken() == TOK_CONST ||
           sToken() == TOK_VOLATILE)
        sNext();
    // Without a name, as a parameter of a prototype has it: `R (*)(int)`, `R (T::*)(int)`.
    if (sToken() == TOK_RPAREN || sToken() == TOK_LBRACKET) {
        while (sToken() == TOK_LBRACKET)
            pars_skipGroup();
        if (sToken() != TOK_RPAREN)
            return false;
        sNext();
        return sToken() == TOK_LPAREN || sToken() == TOK_LBRACKET;
    }
    if (sToken() != TOK_IDENT)
        return false;
    sNext();
    while (sToken() == TOK_COLONCOLON && sToken2() == TOK_IDENT)
        sNext2();
    // The name may have array dimensions, or be a function returning the pointer.
    while (sToken() == TOK_LBRACKET || sToken() == TOK_LPAREN)
        pars_skipGroup();
    if (sToken() != TOK_RPAREN)
        return false;
    sNext();
    return sToken() == TOK_LPAREN || sToken() == TOK_LBRACKET;
}

// The serial of the word of a macro not known here that the last pars_declaratorStart
// found right after the declared name (`int cnt MAYBE_UNUSED = 0;`), or 0: pars_declarator
// passes over it.
static unsigned long pars_wordAfterName;

// Whether the last pars_declaratorStart stopped at the body of a class, whose declarators
// follow it.
static bool pars_classBodyAhead;

// Whether of the last three names before a declarator's end, `level_t val ATTR_UNUSED`,
// the last is a word of a macro not known here after the declared name: it is spelt in
// capitals, digits and `_`; the name before it is plain and no type known here; and the
// one before that may be the type, not a specifier C and C++ read as a name (`constexpr
// size_t N = 4;`, `static inline size_t N`).
static bool pars_annotationAfterName(const char *type, const char *name, const char *word)
{
    if (!type || !name || !word || declMacroSpelling(name))
        return false;
    for (const char *c = word; *c; ++c)
        if (*c >= 'a' && *c <= 'z')
            return false;
    return !declSpecifierWord(type) && declWordMeaning(name) != DECL_TYPEDEF;
}

// Finds where the declared name starts: returns its serial, or 0 when there is none. With
// typed set the words start after the type (after a class's body, read by then).
static unsigned long pars_declaratorStart(int skip, bool typed = false)
{
    sPush();
    for (int i = 0; i < skip; ++i)
        sNext();
    pars_wordAfterName = 0;
    unsigned long remembered = 0;
    unsigned long result = 0;
    bool afterBody = false;   // a word before a class key and its body was passed over
    bool body = false;        // a class key and its name stand before a `{`
    bool keyword = typed;     // a type keyword was passed (`int`, `unsigned`)
    unsigned long named = 0;  // the first name after it
    int namesAfter = 0;       // names after it
    bool macroSpelt[2] = {};  // the first two of them spelt as a macro's name
    int names = 0;            // names, with a type keyword or without
    unsigned long previous = 0;  // the name before the last one
    // The texts of the last three names (null for one after `::`).
    const char *lastText = nullptr, *previousText = nullptr, *typeText = nullptr;
    bool done = false;
    int t = TOK_EOF;
    while (!done) {
        t = sToken();
        if (t == TOK_LBRACKET && sToken2() == TOK_LBRACKET) {
            // An attribute sequence after the type (`int [[gnu::unused]] pos;`) names nothing.
            if (!pars_skipAttribute(false))
                break;
            continue;
        }
        switch (t) {
        case TOK_EOF:
        case TOK_AMP:
        case TOK_COLON:
        case TOK_COMMA:
        case TOK_ASSIGN:
        case TOK_LBRACE:
        case TOK_LPAREN:
        case TOK_LBRACKET:
        case TOK_RPAREN:
        case TOK_SEMI:
        case TOK_STAR:
        case TOK_TILDE:
        case TOK_OPERATOR:
        case TOK_TRY:
        case TOK_RBRACE:
        case TOK_RBRACKET:
            done = true;
            break;
        case TOK_IDENT:
            previous = remembered;
            remembered = sSerial();
            ++names;
            typeText = previousText;
            previousText = lastText;
            lastText = sLiteral();
            if (keyword) {
                if (!namesAfter)
                    named = remembered;
                if (namesAfter < 2)
                    macroSpelt[namesAfter] = declMacroSpelling(sLiteral());
                ++namesAfter;
            }
            for (int parts = 0; parts < PARS_MAX_NAME_PARTS; ++parts) {
                sNext();
                if (sToken() == TOK_LT)
                    pars_skipTemplateArgs();
                if (sToken() == TOK_COLONCOLON && sToken2() == TOK_IDENT) {
                    sNext();
                    continue;
                }
                break;
            }
            break;
        case TOK_COLONCOLON:
            if (sToken2() == TOK_IDENT) {
                previous = remembered;
                remembered = sSerial();
                ++names;
                typeText = previousText;
                previousText = lastText;
                lastText = nullptr;
                sNext();
                for (int parts = 0; parts < PARS_MAX_NAME_PARTS; ++parts) {
                    sNext();
                    if (sToken() == TOK_LT)
                        pars_skipTemplateArgs();
                    if (sToken() == TOK_COLONCOLON && sToken2() == TOK_IDENT) {
                        sNext();
                        continue;
                    }
                    break;
                }
            } else {
                sNext();
                if (sToken() == TOK_TEMPLATE)
                    sNext();
                int n = sToken();
                if (n == TOK_OPERATOR || n == TOK_TILDE) {
                    result = remembered;
                    done = true;
                }
            }
            break;
        case TOK_CLASS:
        case TOK_STRUCT:
        case TOK_UNION:
            sNext();
            if (sToken() == TOK_IDENT)
                sNext();
            // `extern UNK struct S2 {...} *p2;`: a name before a class key and its body
            // is a macro not known here, not the declared name, which follows the body.
            if (remembered && sToken() == TOK_LBRACE) {
                remembered = 0;
                afterBody = true;
                pars_skipGroup();
            }
            body = sToken() == TOK_LBRACE;
            // The class is the type, as a keyword is: of the names after it one is declared
            // (`typedef struct S S_t ATTR;` declares no ATTR).
            keyword = true;
            break;
        default:
            keyword = keyword || (t != TOK_ENUM && declIsTypeKeyword(t));
            sNext();
            break;
        }
    }
    pars_classBodyAhead = body && t == TOK_LBRACE;
    if (!result) {
        unsigned long stop = sSerial();
        // `int cnt MAYBE_UNUSED = 0;`, a parameter `int no UNUSED_ARG`: after a type keyword
        // or a class no name is a type, so of two names one is a word of a macro not known
        // here, the one spelt so; after the declared one, pars_declarator passes over it
        // (`int EXPORTED v;` declares v, as the last name). Without a keyword a type has
        // one name, so of three or more the last, in capitals after a plain name that is
        // no type, is such a word too (`lock_ref lk ATTR_UNUSED`, `level_t depth ATTR = 0;`).
        bool ends = t == TOK_ASSIGN || t == TOK_SEMI || t == TOK_COMMA || t == TOK_RPAREN || t == TOK_COLON;
        unsigned long declared = 0;
        if (ends && namesAfter == 2 && macroSpelt[1] && !macroSpelt[0])
            declared = named;
        else if (ends && !keyword && names >= 3 && pars_annotationAfterName(typeText, previousText, lastText))
            declared = previous;
        if (declared)
            pars_wordAfterName = remembered;
        if (t == TOK_AMP || t == TOK_STAR || t == TOK_TILDE || t == TOK_OPERATOR)
            result = stop;
        else if (declared)
            result = declared;
        else if (remembered && !(t == TOK_LPAREN && pars_isPointerDeclarator()))
            result = remembered;
        else if (t == TOK_LPAREN || afterBody)
            result = stop;  // with no declarator after the body, the words and the class
                            // (`__BEGIN_DECLS struct S {...};`) are all specifiers
    }
    sPop();
    return result;
}

// ---------------------------------------------------------------- specifiers

// `static struct pool POOL_ATTR pool_obj;`: a class or an enum is the whole type, so names
// between it and the declared name that pars_declaratorStart found (bound) are words of
// macros not known here; they are passed over, declaring nothing and typing nothing. A
// name before a group (`struct rec v UNKNOWN(0);`, `struct S ATTR f(int a)`) is left to
// pars_declarator, which tells a macro's group from a parameter list.
static void pars_skipWordsBefore(unsigned long bound)
{
    if (!bound || sToken() != TOK_IDENT || sSerial() >= bound)
        return;
    sPush();
    while (sToken() != TOK_EOF && sSerial() < bound)
        sNext();
    bool group = sToken() == TOK_IDENT && sToken2() == TOK_LPAREN;
    sPop();
    while (!group && sToken() == TOK_IDENT && sSerial() < bound)
        sNext();
}

static void pars_classSpecifier(ParsSpec &spec);
static void pars_enumSpecifier(ParsSpec &spec);

static void pars_specifiers(ParsSpec &spec, unsigned long bound)
{
    for (int words = 0;; ++words) {
        if (pars_boundReached(bound))
            return;
        if (words == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "words in one declaration");
            pars_skipDeclarationRest();
            return;
        }
        int t = sToken();
        if (t == TOK_IDENT || t == TOK_COLONCOLON) {
            unsigned long before = sSerial();
            spec.type.p = idJoin(spec.type.p, pars_qualifiedId(bound, true));
            pars_progress(before);
            if (!bound)
                return;
        } else if (pars_isSpecWord(t)) {
            spec.type.p = idAppendToken(spec.type.p);
            sNext();
        } else if (t == TOK_EXTERN) {
            spec.type.p = idAppendToken(spec.type.p);
            spec.externFlag = 1;
            sNext();
        } else if (t == TOK_FRIEND) {
            spec.friendFlag = 1;
            sNext();
        } else if (t == TOK_LBRACKET && sToken2() == TOK_LBRACKET) {
            pars_skipAttributes();
        } else if (t == TOK_TYPENAME) {
            sNext();
            if (sToken() == TOK_IDENT || sToken() == TOK_COLONCOLON)
                spec.type.p = idJoin(spec.type.p, pars_qualifiedId(0, true));
        } else if (t == TOK_CLASS || t == TOK_STRUCT || t == TOK_UNION || t == TOK_ENUM) {
            if (t == TOK_ENUM)
                pars_enumSpecifier(spec);
            else
                pars_classSpecifier(spec);
            // Words such as `const` may follow the type (`class Fl_Window const *w()`);
            // a name after it is the declarator's.
            while (pars_isSpecWord(sToken()) && !pars_boundReached(bound)) {
                spec.type.p = idAppendToken(spec.type.p);
                sNext();
            }
            pars_skipWordsBefore(bound);
            return;
        } else {
            return;
        }
    }
}

// Members of a class body, or skipped whole when no entity was made for it.
static void pars_classBody(bool entered)
{
    // At `{`.
    sNext();
    if (!entered || pars_tooDeep()) {
        pars_skipTo(0);
        if (sToken() == TOK_RBRACE)
            sNext();
        return;
    }
    ParsDepth depth;
    for (;;) {
        int t = sToken();
        if (t == TOK_EOF || t == TOK_RBRACE)
            break;
        unsigned long before = sSerial();
        if ((t == TOK_PRIVATE || t == TOK_PROTECTED || t == TOK_PUBLIC)) {
            declAccessSet(t == TOK_PRIVATE ? 1 : t == TOK_PROTECTED ? 2
                                                                    : 3);
            sNext();
            if (sToken() == TOK_COLON)
                sNext();
        } else {
            pars_externalDecl(nullptr);
        }
        pars_progress(before);
    }
}

static int pars_baseKind(int access, bool isVirtual)
{
    if (isVirtual)
        return access == 1   ? DECL_REF_VIRTUALPRIVATEBASE
               : access == 2 ? DECL_REF_VIRTUALPROTECTEDBASE
                             : DECL_REF_VIRTUALPUBLICBASE;
    return access == 1   ? DECL_REF_PRIVATEBASE
           : access == 2 ? DECL_REF_PROTECTEDBASE
                         : DECL_REF_PUBLICBASE;
}

static bool pars_isWord(const char *word)
{
    const char *text = sToken() == TOK_IDENT ? sLiteral() : nullptr;
    return text && std::strcmp(text, word) == 0;
}

// A macro's argument list after its name: `(` to its `)`, within a few hundred tokens and
// without `;` or braces (a class head's macro takes a number or a word), so that a look-ahead
// over broken input stays short. Whether it was passed over.
static bool pars_skipMacroArguments(void)
{
    if (sToken() != TOK_LPAREN)
        return false;
    int depth = 0;
    for (int n = 0; n < 256; ++n) {
        int t = sToken();
        if (t == TOK_EOF || t == TOK_SEMI || t == TOK_LBRACE || t == TOK_RBRACE)
            return false;
        sNext();
        if (t == TOK_LPAREN)
            ++depth;
        else if (t == TOK_RPAREN && --depth == 0)
            return true;
    }
    return false;
}

// After the class key: `struct EXPORT Name {`, `class WXDLLIMPEXP_CORE X : public Y`,
// `struct ALIGNED(8) Name {`: names before the last one that opens a body (or a base list,
// with bodyOnly false), each with its argument list when it has one, are macros not known
// here. Passes over them; `final` after the name is no name.
static void pars_skipKeyMacros(bool bodyOnly)
{
    if (sToken() != TOK_IDENT || (sToken2() != TOK_IDENT && sToken2() != TOK_LPAREN))
        return;
    sPush();
    int names = 0;
    bool final = false;
    bool invoked = false;  // the last name had an argument list
    while (sToken() == TOK_IDENT) {
        final = pars_isWord("final");
        ++names;
        sNext();
        invoked = sToken() == TOK_LPAREN;
        if (invoked && !pars_skipMacroArguments())
            break;
    }
    int t = sToken();
    sPop();
    if (invoked || (t != TOK_LBRACE && (bodyOnly || t != TOK_COLON)))
        return;
    for (int skip = names - (final && names > 1 ? 2 : 1); skip > 0; --skip) {
        sNext();
        pars_skipMacroArguments();
    }
}

static void pars_classSpecifier(ParsSpec &spec)
{
    int key = sToken();
    IdPart *keyPart = idAppendToken(nullptr);
    sNext();
    pars_skipAttributes();
    pars_skipKeyMacros(false);
    ParsId pos(idAppendMarker(nullptr));
    ParsId name;
    int t = sToken();
    if (t != TOK_COLON && t != TOK_LBRACE)
        name.p = pars_qualifiedId(0, true);
    if (pars_isWord("final") && (sToken2() == TOK_LBRACE || sToken2() == TOK_COLON))
        sNext();
    t = sToken();
    int refKind = spec.friendFlag ? DECL_REF_FRIEND : DECL_REF_DECLARATION;
    DeclEntity *(*make)(IdPart *, int, int) =
        key == TOK_CLASS ? declEntityClass : key == TOK_STRUCT ? declEntityStruct
                                                               : declEntityUnion;
    if (t == TOK_SEMI && name.p) {
        idFree(keyPart);
        spec.entity = make(idJoin(pos.take(), name.take()), refKind, 0);
        return;
    }
    if (t == TOK_COLON || t == TOK_LBRACE) {
        idFree(keyPart);
        spec.type.p = idJoin(spec.type.p, pos.copy());
        spec.type.p = idJoin(spec.type.p, name.copy());
        DeclEntity *e = make(idJoin(pos.take(), name.take()), refKind, 1);
        spec.entity = e;
        if (e) {
            declContextEnter(e);
            declAccessSet(key == TOK_CLASS ? 1 : 3);
        }
        if (sToken() == TOK_COLON) {
            sNext();
            for (int bases = 0;; ++bases) {
                if (bases == PARS_MAX_WORDS) {
                    pars_limitMet(PARS_MAX_WORDS, "base classes of one class");
                    break;  // the rest of the list is skipped below
                }
                int access = 3;
                bool isVirtual = false;
                for (;;) {
                    int w = sToken();
                    if (w == TOK_PRIVATE) access = 1;
                    else if (w == TOK_PROTECTED) access = 2;
                    else if (w == TOK_PUBLIC) access = 3;
                    else if (w == TOK_VIRTUAL) isVirtual = true;
                    else break;
                    sNext();
                }
                unsigned long before = sSerial();
                if (sToken() == TOK_IDENT || sToken() == TOK_COLONCOLON) {
                    IdPart *base = pars_qualifiedId(0, true);
                    if (e)
                        declRefKind(pars_baseKind(access, isVirtual), base, DECL_CLASS, nullptr);
                    else
                        idFree(base);
                }
                if (sToken() == TOK_COMMA) {
                    sNext();
                    continue;
                }
                if (sToken() == TOK_LBRACE || sToken() == TOK_EOF || sToken() == TOK_SEMI)
                    break;
                pars_progress(before);
                if (sToken() == TOK_LBRACE)
                    break;
            }
            pars_skipTo(PARS_S_LBRACE | PARS_S_SEMI);
        }
        if (sToken() == TOK_LBRACE) {
            pars_classBody(e != nullptr);
            if (sToken() == TOK_RBRACE)
                sNext();
        }
        if (e)
            declContextExit(static_cast<int>(sLine()));
        return;
    }
    // An elaborated type: `struct X` as part of the type text.
    spec.type.p = idJoin(spec.type.p, keyPart);
    spec.type.p = idJoin(spec.type.p, pos.take());
    spec.type.p = idJoin(spec.type.p, name.take());
}

static void pars_enumSpecifier(ParsSpec &spec)
{
    IdPart *keyPart = idAppendToken(nullptr);
    sNext();
    pars_skipAttributes();
    pars_skipKeyMacros(true);
    ParsId pos(idAppendMarker(nullptr));
    ParsId name;
    if (sToken() == TOK_IDENT || sToken() == TOK_COLONCOLON)
        name.p = pars_qualifiedId(0, true);
    spec.type.p = idJoin(spec.type.p, keyPart);
    spec.type.p = idJoin(spec.type.p, pos.copy());
    spec.type.p = idJoin(spec.type.p, name.copy());
    if (sToken() != TOK_LBRACE)
        return;
    DeclEntity *e = declEntityEnum(idJoin(pos.take(), name.take()), 0, DECL_REF_DEFINITION);
    spec.entity = e;
    sNext();
    if (!e || pars_tooDeep()) {
        // No entity to hold the enumerators: skip the body whole.
        pars_skipTo(0);
        if (sToken() == TOK_RBRACE)
            sNext();
        return;
    }
    ParsDepth depth;
    declContextEnter(e);
    for (;;) {
        int t = sToken();
        if (t == TOK_EOF || t == TOK_RBRACE)
            break;
        unsigned long before = sSerial();
        if (t == TOK_IDENT) {
            ParsId enumerator(idAppendToken(nullptr));
            sNext();
            if (sToken() == TOK_ASSIGN) {
                sNext();
                ParsExprList value;
                pars_expression(value);
                pars_exprRef(value);
            }
            declEntityEnumerator(enumerator.take(), 0, DECL_REF_DEFINITION);
        }
        pars_skipTo(PARS_S_COMMA | PARS_S_RBRACE);
        if (sToken() == TOK_COMMA)
            sNext();
        pars_progress(before);
    }
    if (sToken() == TOK_RBRACE)
        sNext();
    declContextExit(static_cast<int>(sLine()));
}

// ---------------------------------------------------------------- declarators

static void pars_declarator(ParsDeclarator &d);

static void pars_ptrOperators(ParsId &ptr)
{
    for (int marks = 0;; ++marks) {
        if (marks == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "words in one declaration");
            pars_skipDeclarationRest();
            return;
        }
        int t = sToken();
        if (t == TOK_AMP) {
            ptr.p = idAppendToken(ptr.p);
            sNext();
        } else if (t == TOK_STAR) {
            ptr.p = idAppendToken(ptr.p);
            sNext();
            while (sToken() == TOK_CONST || sToken() == TOK_VOLATILE) {
                ptr.p = idAppendToken(ptr.p);
                sNext();
            }
        } else if (t == TOK_IDENT || t == TOK_COLONCOLON) {
            // A pointer to member `C::*`?
            sPush();
            IdPart *q = pars_qualifiedId(0, true);
            if (q && sToken() == TOK_COLONCOLON && sToken2() == TOK_STAR) {
                sPopIgnore();
                ptr.p = idJoin(ptr.p, q);
                ptr.p = idAppendToken(ptr.p);
                sNext();
                ptr.p = idAppendToken(ptr.p);
                sNext();
            } else {
                idFree(q);
                sPop();
                return;
            }
        } else {
            return;
        }
    }
}

static bool pars_parameterList(std::vector<ParsParam> &params,
                               std::vector<ParsExprList> &bounds);

// The parameter lists being read, innermost first: each one's parameters so far, and where
// the bounds of arrays that name one of them go, also from a list inside it
// (`int g(int m, int (*fp)(int a[m]))`); null outside a parameter list.
struct ParsList {
    const std::vector<ParsParam> *params;
    std::vector<ParsExprList> *bounds;
    const ParsList *outer;
};
static const ParsList *pars_list;

// Whether id is the plain name of one of params.
static bool pars_isParameterName(const IdPart *id, const std::vector<ParsParam> &params)
{
    if (!id || id->next != id || !id->text)
        return false;
    for (const ParsParam &p : params)
        for (const ParsDecl &d : p.decls) {
            const IdPart *q = d.name.p;
            if (q && q->next == q && q->text && std::strcmp(q->text, id->text) == 0)
                return true;
        }
    return false;
}

// Whether a name of list, not a member's, names one of params.
static bool pars_namesParameter(const ParsExprList &list, const std::vector<ParsParam> &params)
{
    for (size_t i = 0; i < list.size(); ++i) {
        const ParsExpr &n = list[i];
        if ((n.kind == PARS_E_PARENS || n.kind == PARS_E_INDEX) && pars_namesParameter(n.sub, params))
            return true;
        if (n.kind == PARS_E_NAME && !(i > 0 && list[i - 1].kind == PARS_E_MEMBER) &&
            pars_isParameterName(n.name.p, params))
            return true;
    }
    return false;
}

// The names of params in a list become empty nodes, passed over: a prototype's parameters
// have no entity, and no object outside is meant.
static void pars_dropParameters(ParsExprList &list, const std::vector<ParsParam> &params)
{
    for (size_t i = 0; i < list.size(); ++i) {
        ParsExpr &n = list[i];
        if (n.kind == PARS_E_PARENS || n.kind == PARS_E_INDEX)
            pars_dropParameters(n.sub, params);
        else if (n.kind == PARS_E_NAME && !(i > 0 && list[i - 1].kind == PARS_E_MEMBER) &&
                 pars_isParameterName(n.name.p, params))
            n = ParsExpr();
    }
}

// Reports the bounds of a parameter list: after the parameters are declared (a function
// body's), or with their names dropped.
static void pars_reportBounds(std::vector<ParsExprList> &bounds, const std::vector<ParsParam> &params,
                              bool declared)
{
    for (ParsExprList &l : bounds) {
        if (!declared)
            pars_dropParameters(l, params);
        pars_exprRef(l);
    }
    bounds.clear();
}

static void pars_arrayDims(ParsId &array)
{
    while (sToken() == TOK_LBRACKET) {
        array.p = idAppendToken(array.p);
        sNext();
        if (pars_list) {
            ParsExprList bound;
            pars_expressionList(&bound);
            const ParsList *l = pars_list;
            while (l && !pars_namesParameter(bound, *l->params))
                l = l->outer;
            if (l)
                l->bounds->push_back(std::move(bound));
            else
                pars_exprRef(bound);
        } else {
            pars_expressionList(nullptr);
        }
        pars_skipTo(PARS_S_RBRACKET);
        if (sToken() == TOK_RBRACKET) {
            array.p = idAppendToken(array.p);
            sNext();
        } else {
            array.p = idAppendKind(TOK_RBRACKET, array.p);
            return;
        }
    }
}

// What a parenthesised group holds, as far as a look at its tokens tells.
enum { PARS_G_EITHER,  // names alone: `(size_t)`, `(mu)`, `(a, b)`
       PARS_G_PARAMS,  // a parameter list: `()`, a type word, `...`, `T name`, `T *`
       PARS_G_ARGS,    // a macro's arguments: a literal, and nothing of a parameter list
       PARS_G_OPEN };  // not closed within the look

// At `(`: the kind of the group, read within a few hundred tokens and without `;` or
// braces. Moves on; the caller returns to its mark.
static int pars_groupKind(void)
{
    if (sToken() != TOK_LPAREN)
        return PARS_G_EITHER;
    sNext();
    if (sToken() == TOK_RPAREN)
        return PARS_G_PARAMS;
    int depth = 1, previous = TOK_LPAREN;
    bool literal = false;
    for (int n = 0; n < 250; ++n) {  // within the reach of pars_skipMacroArguments
        int t = sToken();
        if (t == TOK_EOF || t == TOK_SEMI || t == TOK_LBRACE || t == TOK_RBRACE)
            return PARS_G_OPEN;
        sNext();
        if (t == TOK_LPAREN) {
            ++depth;
        } else if (t == TOK_RPAREN) {
            if (--depth == 0)
                return literal ? PARS_G_ARGS : PARS_G_EITHER;
        } else if (pars_isTypeWord(t) || t == TOK_ELLIPSIS) {
            return PARS_G_PARAMS;
        } else if (previous == TOK_IDENT && (t == TOK_IDENT || t == TOK_STAR || t == TOK_AMP ||
                                             t == TOK_ANDAND)) {
            return PARS_G_PARAMS;
        } else if (t == TOK_INT || t == TOK_FLOAT || t == TOK_STRING || t == TOK_CHAR) {
            literal = true;
        }
        previous = t;
    }
    return PARS_G_OPEN;
}

static bool pars_isAttributeWord(void)
{
    static const char *const attributes[] = {"__attribute__", "__attribute", "__declspec", "__asm__",
                                             "__asm", "asm"};
    for (const char *a : attributes)
        if (pars_isWord(a))
            return true;
    return false;
}

static bool pars_isPlainName(const IdPart *id)
{
    return id && id->next == id && id->kind == TOK_IDENT && id->text;
}

// Whether id is a name qualified by others (`ns::Q`, `::ns::Q`, `std::shared_ptr` whose
// template arguments were passed over): names and `::` only, a name last.
static bool pars_isQualifiedName(const IdPart *id)
{
    if (!id || id->next == id || id->kind != TOK_IDENT)
        return false;
    bool qualified = false;
    for (const IdPart *p = id->next;; p = p->next) {
        if (p->kind == TOK_COLONCOLON)
            qualified = true;
        else if (p->kind != 0 && !(p->kind == TOK_IDENT && p->text))
            return false;
        if (p == id)
            break;
    }
    return qualified;
}

// Whether a type text holds no words but `const` and `volatile`.
static bool pars_isQualifiersOnly(const IdPart *type)
{
    bool any = false;
    for (const IdPart *p = type->next;; p = p->next) {
        if (p->kind == TOK_CONST || p->kind == TOK_VOLATILE)
            any = true;
        else if (p->kind != 0)
            return false;
        if (p == type)
            break;
    }
    return any;
}

// Whether id, just read, is a word of a macro not known here standing before the declared
// name: the current token is another name with a parameter list after it, and id is in
// capitals or that list plainly holds parameters (`static S * internal_function g(int a)`;
// not `int v GUARDED_BY(mu)`, where the name comes first). A GNU or Microsoft attribute
// word is never declared (`__THROWNL __attribute__ ((__noreturn__))` after a declarator).
static bool pars_isMacroBeforeName(const IdPart *id)
{
    if (!pars_isPlainName(id) || sToken() != TOK_IDENT || sToken2() != TOK_LPAREN ||
        pars_isAttributeWord())
        return false;
    bool capitals = true;
    for (const char *c = id->text; *c && capitals; ++c)
        capitals = !(*c >= 'a' && *c <= 'z');
    if (capitals)
        return true;
    sPush();
    sNext();
    bool params = pars_groupKind() == PARS_G_PARAMS;
    sPop();
    return params;
}

// Whether id, just read, with the group at the current `(` is the invocation of a macro
// not known here before the declared name (`static void ATTR(3, 0) f(int a)`): another
// name and its list follow the group, and the group holds a macro's arguments, or names
// alone while the other list plainly holds parameters. The name directly before the
// parameter list is the declared one; `void f(size_t) attr((x))` keeps f.
static bool pars_isMacroGroupBeforeName(const IdPart *id)
{
    if (!pars_isPlainName(id) || sToken() != TOK_LPAREN)
        return false;
    sPush();
    int first = pars_groupKind();
    bool before = false;
    if ((first == PARS_G_EITHER || first == PARS_G_ARGS) && sToken() == TOK_IDENT && sToken2() == TOK_LPAREN &&
        !pars_isAttributeWord()) {
        sNext();
        before = first == PARS_G_ARGS || pars_groupKind() == PARS_G_PARAMS;
    }
    sPop();
    return before;
}

static void pars_declarator(ParsDeclarator &d)
{
    if (pars_tooDeep()) {
        pars_skipRun();
        return;
    }
    ParsDepth depth;
    pars_skipAttributes();
    pars_ptrOperators(d.ptr);
    pars_skipAttributes();
    int t = sToken();
    if (t == TOK_IDENT || t == TOK_COLONCOLON || t == TOK_TILDE || t == TOK_OPERATOR) {
        d.id.p = pars_qualifiedId(0, true);
        // `static T * MACRO f(void)`, `static void ATTR(3, 0) f(int a)`: a word, or a word
        // and its argument list, before another name and its parameter list is a macro that
        // is not known here (a linkage or attribute word), and the other name is declared.
        // After the name (`int x UNUSED;`, `int x __attribute__((unused))`,
        // `int v GUARDED_BY(mu)`) such words stay unread.
        for (int words = 0;; ++words) {
            if (words == PARS_MAX_WORDS) {
                pars_limitMet(PARS_MAX_WORDS, "words in one declaration");
                pars_skipDeclarationRest();
                return;
            }
            if (pars_isMacroGroupBeforeName(d.id.p))
                pars_skipMacroArguments();
            else if (!pars_isMacroBeforeName(d.id.p))
                break;
            d.id = ParsId(pars_qualifiedId(0, true));
        }
    } else if (t == TOK_LPAREN) {
        sNext();
        d.nested.reset(new ParsDeclarator());
        pars_declarator(*d.nested);
        pars_skipTo(PARS_S_RPAREN);
        if (sToken() == TOK_RPAREN)
            sNext();
    }
    for (int suffixes = 0;; ++suffixes) {
        if (suffixes == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "words in one declaration");
            pars_skipDeclarationRest();
            return;
        }
        t = sToken();
        if (t == TOK_LPAREN && !d.hasParams) {
            d.hasParams = true;
            d.paramsCut = pars_parameterList(d.params, d.bounds);
        } else if (t == TOK_LPAREN) {
            // A second parameter list (a function returning a function): skip it.
            pars_skipGroup();
        } else if (t == TOK_LBRACKET && sToken2() == TOK_LBRACKET) {
            pars_skipAttributes();  // after the name: `int x [[maybe_unused]];`
        } else if (t == TOK_LBRACKET) {
            pars_arrayDims(d.array);
        } else if (t == TOK_IDENT && pars_wordAfterName && sSerial() == pars_wordAfterName) {
            sNext();  // `int cnt MAYBE_UNUSED = 0;`: the word of a macro not known here
        } else {
            break;
        }
    }
}

// The declaration node of a declarator: name, parameter list and type text.
static IdPart *pars_suffix(ParsDeclarator &d, const ParsDeclarator *funcLevel)
{
    IdPart *s = d.ptr.copy();
    if (d.nested) {
        IdPart *inner = pars_suffix(*d.nested, funcLevel);
        if (inner && (d.hasParams || d.array.p)) {
            inner = idPrependKind(TOK_LPAREN, inner);
            inner = idAppendKind(TOK_RPAREN, inner);
        }
        s = idJoin(s, inner);
    }
    if (d.hasParams && &d != funcLevel) {
        s = idAppendKind(TOK_LPAREN, s);
        s = idAppendKind(TOK_RPAREN, s);
    }
    s = idJoin(s, d.array.copy());
    return s;
}

// ---------------------------------------------------------------- canonical types
//
// Long names carry their parameters' types in one form, however a declaration and its
// definition spell them: the words of a type sorted (`const`, `volatile` first; the sign,
// size and base words of an arithmetic type as `unsigned long int`, `long int`, `short
// int`, `signed char`, `long double`), storage words dropped, a class key dropped in C++,
// a blank between words and pointer marks but none inside parentheses and brackets, and
// the parameter types of function pointers written out: `R (T::*)(int)`,
// `const char * const`, `int [][]`.

static void pars_canonWord(std::string &out, const char *word, bool glue)
{
    if (!out.empty() && !glue)
        out += ' ';
    out += word;
}

static std::string pars_canonSpec(const IdPart *type)
{
    std::string out;
    if (!type)
        return out;
    bool cpp = ppLanguage() == 1;
    bool isConst = false, isVolatile = false, isSigned = false, isUnsigned = false;
    int longs = 0, shorts = 0, base = 0;  // base: TOK_KINT, TOK_KCHAR, TOK_DOUBLE or 0
    bool other = false;                   // a type word outside the arithmetic group
    for (const IdPart *p = type->next;; p = p->next) {
        switch (p->kind) {
        case TOK_CONST: isConst = true; break;
        case TOK_VOLATILE: isVolatile = true; break;
        case TOK_SIGNED: isSigned = true; break;
        case TOK_UNSIGNED: isUnsigned = true; break;
        case TOK_LONG: ++longs; break;
        case TOK_SHORT: ++shorts; break;
        case TOK_KINT:
        case TOK_KCHAR:
        case TOK_DOUBLE: base = p->kind; break;
        case 0: break;
        default: other = true; break;
        }
        if (p == type)
            break;
    }
    if (isConst)
        out = "const";
    if (isVolatile)
        pars_canonWord(out, "volatile", false);
    bool group = isSigned || isUnsigned || longs || shorts || base;
    // `unsigned __int128`, `long TYPE`: an arithmetic group without its base word before
    // another type word keeps its words as written.
    bool canonical = group && (base || !other);
    bool groupDone = false;
    int previous = 0;
    for (const IdPart *p = type->next;; p = p->next) {
        int k = p->kind;
        switch (k) {
        case 0:
        case TOK_CONST:
        case TOK_VOLATILE:
        case TOK_REGISTER:
        case TOK_STATIC:
        case TOK_INLINE:
        case TOK_VIRTUAL:
        case TOK_EXPLICIT:
        case TOK_MUTABLE:
        case TOK_EXTERN:
            break;
        case TOK_CLASS:
        case TOK_STRUCT:
        case TOK_UNION:
        case TOK_ENUM:
            if (!cpp)
                pars_canonWord(out, tokName(k), false);
            break;
        case TOK_SIGNED:
        case TOK_UNSIGNED:
        case TOK_LONG:
        case TOK_SHORT:
        case TOK_KINT:
        case TOK_KCHAR:
        case TOK_DOUBLE:
            if (!canonical) {
                pars_canonWord(out, p->text ? p->text : tokName(k), false);
            } else if (!groupDone) {
                groupDone = true;
                const char *sign = isUnsigned ? "unsigned" : isSigned && base == TOK_KCHAR ? "signed"
                                                                                           : nullptr;
                if (sign)
                    pars_canonWord(out, sign, false);
                if (base == TOK_DOUBLE) {
                    if (longs)
                        pars_canonWord(out, "long", false);
                    pars_canonWord(out, "double", false);
                } else if (base == TOK_KCHAR) {
                    pars_canonWord(out, "char", false);
                } else {
                    if (shorts)
                        pars_canonWord(out, "short", false);
                    for (int i = 0; i < longs && i < 2; ++i)
                        pars_canonWord(out, "long", false);
                    pars_canonWord(out, "int", false);
                }
            }
            break;
        default:
            pars_canonWord(out, p->text ? p->text : tokName(k),
                           k == TOK_COLONCOLON || previous == TOK_COLONCOLON);
            break;
        }
        if (k != 0)
            previous = k;
        if (p == type)
            break;
    }
    return out;
}

static std::string pars_canonParams(const std::vector<ParsParam> &params, bool namesAreTypes);

// The declarator part: pointers as `* const *`, a pointer to member as `T::*`, a group in
// parentheses where a list or dimensions follow it.
static void pars_canonSuffix(std::string &out, const ParsDeclarator &d, const ParsDeclarator *funcLevel)
{
    if (d.ptr.p) {
        int previous = 0;
        for (const IdPart *p = d.ptr.p->next;; p = p->next) {
            if (p->kind != 0) {
                pars_canonWord(out, p->text ? p->text : tokName(p->kind),
                               p->kind == TOK_COLONCOLON || previous == TOK_COLONCOLON);
                previous = p->kind;
            }
            if (p == d.ptr.p)
                break;
        }
    }
    if (d.nested) {
        std::string inner;
        pars_canonSuffix(inner, *d.nested, funcLevel);
        if (!inner.empty() && (d.hasParams || d.array.p))
            inner = "(" + inner + ")";
        if (!inner.empty() && !out.empty() && inner[0] != '(')
            out += ' ';
        out += inner;
    }
    if (d.hasParams && &d != funcLevel)
        out += pars_canonParams(d.params, true);
    if (d.array.p) {
        for (const IdPart *p = d.array.p->next;; p = p->next) {
            if (p->kind == TOK_LBRACKET)
                out += "[]";
            if (p == d.array.p)
                break;
        }
    }
}

static std::string pars_canonType(const ParsSpec &spec, const ParsDeclarator &d,
                                  const ParsDeclarator *funcLevel)
{
    std::string out = pars_canonSpec(spec.type.p);
    std::string suffix;
    pars_canonSuffix(suffix, d, funcLevel);
    if (!suffix.empty()) {
        if (!out.empty())
            out += ' ';
        out += suffix;
    }
    return out;
}

// A parameter's type in the canonical form. A name without a type is the type of an
// unnamed parameter when namesAreTypes (`void a(Col);`); otherwise (an old-style list's
// name) it has none. Declarations of an old-style list have no canonical text of their
// own and render as their type text.
static std::string pars_canonParam(const ParsDecl &d, bool namesAreTypes)
{
    if (!d.type.p && d.name.p && d.name.p->kind == TOK_ELLIPSIS)
        return "...";
    if (!d.canon.empty())
        return d.canon;
    if (d.type.p) {
        std::string text;
        idTextInto(d.type.p, text);
        return text;
    }
    if (namesAreTypes && d.name.p && d.name.p->next == d.name.p && d.name.p->kind == TOK_IDENT &&
        d.name.p->text)
        return d.name.p->text;
    return std::string();
}

// "(" type "," type ... ")" over the parameters that have a declaration; `(void)` is `()`
// in C++, where the two are the same list (in C an empty list declares no parameters).
static std::string pars_canonParams(const std::vector<ParsParam> &params, bool namesAreTypes)
{
    std::string text = "(";
    bool any = false;
    for (const ParsParam &p : params) {
        if (p.decls.empty())
            continue;
        if (any)
            text += ',';
        any = true;
        text += pars_canonParam(p.decls.front(), namesAreTypes);
    }
    if (text == "(void" && ppLanguage() == 1)
        text = "(";
    text += ')';
    return text;
}

static void pars_fillDecl(ParsDecl &decl, ParsDeclarator &d, const ParsSpec &spec,
                          bool canonical = false)
{
    ParsDeclarator *remembered = nullptr;
    ParsDeclarator *named = nullptr;
    for (ParsDeclarator *l = &d; l; l = l->nested.get()) {
        if (l->ptr.p)
            remembered = nullptr;
        if (l->hasParams)
            remembered = l;
        if (l->id.p) {
            named = l;
            break;
        }
    }
    if (canonical)
        decl.canon = pars_canonType(spec, d, named ? remembered : nullptr);
    if (named)
        decl.name.p = named->id.take();
    if (named && remembered) {
        decl.hasParams = true;
        decl.paramsCut = remembered->paramsCut;
        decl.params = std::move(remembered->params);
        decl.bounds = std::move(remembered->bounds);
    }
    for (ParsDeclarator *l = &d; l; l = l->nested.get())
        pars_reportBounds(l->bounds, l->params, false);  // lists that declare nothing
    IdPart *type = spec.type.copy();
    decl.type.p = idJoin(type, pars_suffix(d, named ? remembered : nullptr));
}

static void pars_parameter(ParsParam &param)
{
    pars_skipAttributes();
    unsigned long bound = pars_declaratorStart(0);
    pars_specifiers(param.spec, bound);
    ParsDeclarator d;
    pars_declarator(d);
    // `void g(str const);`: qualifiers after a lone name belong to its type, which that
    // name is (pars_typeNames).
    if (d.id.p && !d.ptr.p && !d.nested && !d.hasParams && !d.array.p) {
        while (sToken() == TOK_CONST || sToken() == TOK_VOLATILE) {
            param.spec.type.p = idAppendToken(param.spec.type.p);
            sNext();
        }
    }
    ParsDecl decl;
    pars_fillDecl(decl, d, param.spec, true);
    pars_reportBounds(decl.bounds, decl.params, false);
    if (sToken() == TOK_ASSIGN) {
        // Default arguments are parsed and dropped without references.
        sNext();
        ParsExprList dropped;
        pars_expression(dropped);
    }
    param.decls.push_back(std::move(decl));
}

// Whether the list had more than PARS_MAX_PARAMS parameters (the rest skipped).
static bool pars_parameterList(std::vector<ParsParam> &params,
                               std::vector<ParsExprList> &bounds)
{
    const ParsList list{&params, &bounds, pars_list};
    struct Restore {
        const ParsList *outer;
        ~Restore() { pars_list = outer; }
    } restore{pars_list};
    pars_list = &list;
    // At `(`.
    sNext();
    if (sToken() == TOK_RPAREN) {
        sNext();
        return false;
    }
    if (pars_tooDeep()) {
        pars_skipTo(0);
        if (sToken() == TOK_RPAREN)
            sNext();
        return false;
    }
    ParsDepth depth;
    bool cut = false;
    for (;;) {  // every pass moves on
        int t = sToken();
        if (t == TOK_EOF || t == TOK_RPAREN)
            break;
        if (t != TOK_COMMA && params.size() >= PARS_MAX_PARAMS) {
            std::string text = "more than " + std::to_string(PARS_MAX_PARAMS) +
                               " parameters: the rest of the list is skipped";
            pars_limitSaid(text.c_str());
            cut = true;
            break;
        }
        unsigned long before = sSerial();
        if (t == TOK_ELLIPSIS) {
            ParsParam p;
            ParsDecl decl;
            decl.name.p = idAppendToken(nullptr);
            sNext();
            p.decls.push_back(std::move(decl));
            params.push_back(std::move(p));
            continue;
        }
        if (t == TOK_COMMA) {
            sNext();
            continue;
        }
        if (pars_isCloser(t) || t == TOK_SEMI || t == TOK_LBRACE)
            break;
        ParsParam p;
        pars_parameter(p);
        params.push_back(std::move(p));
        pars_skipTo(PARS_S_COMMA | PARS_S_RPAREN | PARS_S_ELLIPSIS | PARS_S_SEMI | PARS_S_LBRACE);
        pars_progress(before);
    }
    pars_skipTo(PARS_S_RPAREN | PARS_S_SEMI | PARS_S_LBRACE);
    if (sToken() == TOK_RPAREN)
        sNext();
    return cut;
}

static bool pars_identChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// The classes a member function belongs to, outermost first: those of the class bodies
// around the declaration, then the qualifiers of its name (`A::W::f`).
static std::vector<std::string> pars_ownClasses(const IdPart *name)
{
    std::vector<std::string> chain;
    // Class bodies nest no deeper than the parser does.
    int classes = 0;
    for (DeclEntity *e = declContextEntity(); e; e = e->parent, ++classes) {
        if (e->kind != DECL_CLASS && e->kind != DECL_STRUCT && e->kind != DECL_UNION)
            break;
        if (classes == PARS_MAX_NESTING) {
            pars_limitMet(PARS_MAX_NESTING, "classes around one member");
            break;
        }
        chain.insert(chain.begin(), e->name ? e->name : "");
    }
    if (name && name->next != name) {
        const IdPart *previous = nullptr;
        for (const IdPart *p = name->next;; p = p->next) {
            if (p->kind == TOK_OPERATOR)
                break;
            if (p->kind == TOK_COLONCOLON && previous && previous->kind == TOK_IDENT && previous->text)
                chain.push_back(previous->text);
            if (p->kind != 0)
                previous = p;
            if (p == name)
                break;
        }
    }
    return chain;
}

// Drops the qualifiers that name the member's own class or a class around it (`W::ID`,
// `::A::W::ID` in a member of A::W read `ID`): inside the member they are the plain name.
static void pars_stripOwnQualifiers(std::string &text, const std::vector<std::string> &chain)
{
    if (chain.empty() || text.find("::") == std::string::npos)
        return;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool start = i == 0 || (!pars_identChar(text[i - 1]) && text[i - 1] != ':');
        size_t at = i;
        bool global = false;
        if (start && text.compare(i, 2, "::") == 0) {
            at = i + 2;
            global = true;
        }
        size_t best = 0;  // characters to drop from i
        if (start) {
            for (size_t s = 0; s < chain.size() && !(global && s > 0); ++s) {
                size_t pos = at;
                for (size_t c = s; c < chain.size(); ++c) {
                    const std::string &q = chain[c];
                    if (q.empty() || text.compare(pos, q.size(), q) != 0 ||
                        text.compare(pos + q.size(), 2, "::") != 0 ||
                        pos + q.size() + 2 >= text.size() || !pars_identChar(text[pos + q.size() + 2]))
                        break;
                    pos += q.size() + 2;
                    best = std::max(best, pos - i);
                }
            }
        }
        if (best) {
            i += best;
            continue;
        }
        out += text[i++];
    }
    text = std::move(out);
}

// The parameter list of a function's long name. namesAreTypes: a lone name is the type of
// an unnamed parameter (not a name of an old-style list).
static char *pars_argsText(const ParsDecl &decl)
{
    std::string text = pars_canonParams(decl.params, false);
    if (text.find("::") != std::string::npos)
        pars_stripOwnQualifiers(text, pars_ownClasses(decl.name.p));
    return memStr(text.c_str(), "pars_argsText");
}

// A parameter written as a name alone is an unnamed parameter of that type (`void a(Col);`,
// `void W::a(Col) {}`): in a prototype and in C++ always (onlyKnown false), in a C
// definition without old-style declarations when the name is known as a type here. Such a
// name declares no parameter; it becomes the parameter's type, referenced when it is known
// as one (a word of an unknown macro's invocation is not made a type).
static void pars_typeNames(ParsDecl &decl, bool onlyKnown)
{
    for (ParsParam &p : decl.params) {
        if (p.decls.empty())
            continue;
        ParsDecl &d = p.decls.front();
        // A qualified name is never a parameter's: `void f(ns::Q);` names a type (its
        // template arguments are passed over, as the definition's type drops them).
        bool plain = pars_isPlainName(d.name.p);
        if (!plain && !pars_isQualifiedName(d.name.p))
            continue;
        // `void f(const str);`: the qualifiers alone are no type, the name is.
        if (d.type.p && !pars_isQualifiersOnly(d.type.p))
            continue;
        bool known = declNameMeaning(d.name.p) == DECL_TYPEDEF;
        if (onlyKnown && !known)
            continue;
        std::string name;
        idTextInto(d.name.p, name);
        d.canon = d.canon.empty() ? name : d.canon + " " + name;
        if (known)
            d.type.p = idJoin(d.type.take(), d.name.take());
        else
            d.name = ParsId();
    }
}

// At the first token after `=`: only `= 0` makes a function pure; `= default` and
// `= delete` do not.
static bool pars_isPureSpecifier(void)
{
    const char *text = sToken() == TOK_INT ? sLiteral() : nullptr;
    return text && std::strcmp(text, "0") == 0;
}

// A class key and a name without a body before a declarator and `{` (`struct S f {`):
// the `{` is left to the declaration as before, not read as a brace initializer.
static bool pars_elaboratedOnly(const ParsSpec &spec)
{
    if (spec.entity || !spec.type.p)
        return false;
    const IdPart *p = spec.type.p->next;
    do {
        if (p->kind == TOK_CLASS || p->kind == TOK_STRUCT || p->kind == TOK_UNION ||
            p->kind == TOK_ENUM)
            return true;
        p = p->next;
    } while (p != spec.type.p->next);
    return false;
}

static void pars_initDeclarators(const ParsSpec &spec, std::vector<ParsDecl> &decls)
{
    for (;;) {  // every pass moves on or ends
        if (decls.size() >= PARS_MAX_DECLARATORS) {
            pars_limitMet(PARS_MAX_DECLARATORS, "declarators in one declaration");
            pars_skipTo(PARS_S_SEMI);
            return;
        }
        unsigned long before = sSerial();
        ParsDeclarator d;
        pars_declarator(d);
        ParsDecl decl;
        pars_fillDecl(decl, d, spec);
        if (sToken() == TOK_ASSIGN) {
            sNext();
            decl.hasInit = true;
            decl.pure = pars_isPureSpecifier();
            pars_initializer(decl.init);
        } else if (sToken() == TOK_LBRACE && !decl.hasParams && decl.name.p &&
                   !pars_elaboratedOnly(spec)) {
            // `int a[4]{};`: a brace initializer. Only a declarator with a parameter list
            // can start a function body.
            decl.hasInit = true;
            pars_initializer(decl.init);
        }
        bool moved = sSerial() != before;
        decls.push_back(std::move(decl));
        if (sToken() == TOK_COMMA && moved) {
            sNext();
            continue;
        }
        break;
    }
}

// ---------------------------------------------------------------- declarations

static void pars_reportInit(std::vector<ParsExprList> &init)
{
    for (ParsExprList &l : init)
        pars_exprRef(l);
    init.clear();
}

static bool pars_oldStyle(const ParsDecl &decl)
{
    if (!decl.hasParams)
        return false;
    for (const ParsParam &p : decl.params)
        for (const ParsDecl &d : p.decls)
            if (d.name.p && d.name.p->kind == TOK_IDENT && !d.type.p)
                return true;
    return false;
}

// The untyped names of an old-style parameter list, gathered once: each declaration that
// follows is checked against them in constant time, so a list of any length is linear.
static std::unordered_set<std::string> pars_listedNames(const ParsDecl &decl)
{
    std::unordered_set<std::string> names;
    for (const ParsParam &p : decl.params) {
        for (const ParsDecl &d : p.decls) {
            if (!d.name.p || d.type.p)
                continue;
            char *listed = idText(d.name.p);
            if (listed)
                names.insert(listed);
            memFree(listed, "pars_listedNames");
        }
    }
    return names;
}

// Is name one of the untyped names of an old-style parameter list?
static bool pars_isListedName(const std::unordered_set<std::string> &listed, const IdPart *name)
{
    if (!name)
        return false;
    char *text = idText(name);
    bool found = text && listed.count(text) > 0;
    memFree(text, "pars_isListedName");
    return found;
}

// After `MACRO(a, b)` written alone before a declaration (`MACRO(a,b)` on the line before
// `void f(void)`) or before a declarator (`EXPORT(int) f(void);`): whether the current
// token starts another declaration or declarator, which no declarator can be followed by. Then the name and its list were an invocation of a
// macro that is not known here, and the declaration after it is the one that counts.
static bool pars_invocationBefore(const ParsSpec &spec, const std::vector<ParsDecl> &decls)
{
    if (spec.type.p || spec.entity || spec.externFlag || spec.friendFlag || decls.size() != 1)
        return false;
    const ParsDecl &d = decls.front();
    if (!d.hasParams || d.hasInit || !d.name.p || d.name.p->next != d.name.p ||
        d.name.p->kind != TOK_IDENT)
        return false;
    int t = sToken();
    switch (t) {
    case TOK_CONST:  // `f(x) const`
    case TOK_VOLATILE:
        return false;
    case TOK_IDENT: {
        // A type name and a declarator, or a function's name and parameter list
        // (`PyAPI_FUNC(void) Py_Initialize(void);`) - but not the words that may follow a
        // declarator's parameter list (`Foo(Foo &&) noexcept(true);`).
        int t2 = sToken2();
        if (t2 == TOK_LPAREN)
            return !pars_isWord("noexcept") && !pars_isWord("override") && !pars_isWord("final");
        return t2 == TOK_IDENT || t2 == TOK_STAR || t2 == TOK_AMP || t2 == TOK_COLONCOLON;
    }
    case TOK_TYPEDEF:
    case TOK_TEMPLATE:
    case TOK_NAMESPACE:
    case TOK_USING:
    case TOK_PUBLIC:
    case TOK_PRIVATE:
    case TOK_PROTECTED:
        return true;
    default:
        return pars_isTypeWord(t);
    }
}

// isFriend: the body is that of a friend defined in its class, a function of the file.
static void pars_functionBody(ParsDecl &decl, int flags, bool isFriend, bool oldStyle)
{
    if (ppLanguage() == 1)
        pars_typeNames(decl, false);
    else if (!oldStyle)
        pars_typeNames(decl, true);
    char *args = pars_argsText(decl);
    std::vector<std::string> own;  // asked for only where a parameter's type is qualified
    for (const ParsParam &p : decl.params)
        if (!p.decls.empty() && p.decls.front().canon.find("::") != std::string::npos) {
            own = pars_ownClasses(decl.name.p);
            break;
        }
    int nameLine = idLine(decl.name.p);
    DeclEntity *f = isFriend ? declEntityFriendFunction(decl.name.take(), decl.type.take(), flags, args)
                             : declEntityFunction(decl.name.take(), decl.type.take(), flags,
                                                  DECL_REF_DEFINITION, args);
    memFree(args, "pars_functionBody");
    if (!f || pars_tooDeep()) {
        pars_skipGroup();
        return;
    }
    ParsDepth depth;
    declContextEnter(f);
    for (ParsParam &p : decl.params)
        for (ParsDecl &d : p.decls)
            if (d.name.p) {
                pars_stripOwnQualifiers(d.canon, own);
                declEntityParameter(d.name.take(), d.type.take(), flags, DECL_REF_DEFINITION,
                                    d.canon.empty() ? nullptr : d.canon.c_str());
            } else if (d.type.p)
                declParameterTypes(f, d.type.take());
    pars_reportBounds(decl.bounds, decl.params, true);
    int last = pars_compound();
    // Handlers of a function try block.
    while (sToken() == TOK_CATCH) {
        sNext();
        pars_skipTo(PARS_S_LBRACE | PARS_S_SEMI);
        if (sToken() != TOK_LBRACE)
            break;
        last = pars_compound();
    }
    declFunctionMetrics(f, nameLine, last);
    declContextExit(last);
}

bool pars_rangeForInit;
const IdPart *pars_initType;

// The declarators of one declaration, whose type words name what they name where it
// starts.
struct ParsDeclarators {
    ParsDeclarators() { declDeclarationBegin(); }
    ~ParsDeclarators() { declDeclarationEnd(); }
    ParsDeclarators(const ParsDeclarators &) = delete;
    ParsDeclarators &operator=(const ParsDeclarators &) = delete;
};

static void pars_declaration(const ParsSpec *inherited, bool isTypedef)
{
    bool rangeFor = pars_rangeForInit;
    pars_rangeForInit = false;
    if (sToken() == TOK_SEMI)
        return;
    ParsSpec spec;
    if (inherited)
        spec.externFlag = inherited->externFlag;
    unsigned long bound = pars_declaratorStart(isTypedef ? 1 : 0);
    const unsigned long wordAfterName = pars_wordAfterName;
    if (isTypedef)
        sNext();
    const bool bodyAhead = pars_classBodyAhead;
    pars_specifiers(spec, bound);
    pars_wordAfterName = wordAfterName;  // the declarations of a class body found their own
    // `typedef struct S {...} S_t ATTR;`, `struct S {...} INIT_DATA s;`: the declared name
    // is looked for after the body.
    if (bodyAhead)
        pars_skipWordsBefore(pars_declaratorStart(0, true));
    std::vector<ParsDecl> decls;
    pars_initDeclarators(spec, decls);

    if (isTypedef) {
        ParsDeclarators shared;
        for (ParsDecl &d : decls) {
            pars_reportInit(d.init);
            pars_reportBounds(d.bounds, d.params, false);
            if (d.name.p)
                declEntityTypedef(d.name.take(), d.type.take(), 0, DECL_REF_DEFINITION,
                                  spec.entity);
        }
        return;
    }

    if (rangeFor && sToken() == TOK_COLON) {
        // The loop variable of a range-based for; the caller reads the range.
        for (ParsDecl &d : decls)
            if (d.name.p && !d.hasParams)
                declEntityVariable(d.name.take(), d.type.take(), 0, DECL_REF_DEFINITION, 0);
        return;
    }
    int flags = 0;
    ParsDecl *last = decls.empty() ? nullptr : &decls.back();
    size_t listed = last ? last->params.size() : 0;
    if (last && pars_oldStyle(*last) && sToken() != TOK_SEMI) {
        const std::unordered_set<std::string> listedNames = pars_listedNames(*last);
        for (;;) {  // every pass moves on or ends
            int t = sToken();
            if (t == TOK_EOF || t == TOK_LBRACE || pars_isCloser(t))
                break;
            unsigned long before = sSerial();
            // Each further declaration must declare names of the identifier list; anything
            // else (an attribute after a prototype such as `int f(size_t) attr(x);`) ends
            // the old-style part, so it cannot swallow the declarations that follow.
            sPush();
            ParsParam p;
            unsigned long b = pars_declaratorStart(0);
            pars_specifiers(p.spec, b);
            std::vector<ParsDecl> extra;
            pars_initDeclarators(p.spec, extra);
            // Past a cut identifier list the declarations of the names not read are
            // passed over.
            bool belongs = !extra.empty();
            for (const ParsDecl &d : extra)
                belongs = belongs && (last->paramsCut || pars_isListedName(listedNames, d.name.p));
            if (!belongs) {
                sPop();
                break;
            }
            sPopIgnore();
            // Each declarator of `int a, b;` is a parameter of its own.
            for (ParsDecl &d : extra) {
                if (last->paramsCut && !pars_isListedName(listedNames, d.name.p))
                    continue;
                ParsParam one;
                one.decls.push_back(std::move(d));
                last->params.push_back(std::move(one));
            }
            pars_skipTo(PARS_S_SEMI | PARS_S_LBRACE);
            if (sToken() == TOK_SEMI)
                sNext();
            pars_progress(before);
        }
    }
    // No old-style declaration followed: the invocation of an unknown macro before a
    // declaration leaves the declaration to the caller, which parses it next.
    if (last && last->params.size() == listed && pars_invocationBefore(spec, decls))
        return;
    for (int words = 0;; ++words) {
        if (words == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "words in one declaration");
            pars_skipDeclarationRest();
            break;
        }
        int t = pars_skipTo(PARS_S_SEMI | PARS_S_LBRACE | PARS_S_ASSIGN | PARS_S_CONST);
        if (t == TOK_ASSIGN) {
            sNext();
            if (last) {
                last->init.clear();
                last->hasInit = true;
                last->pure = pars_isPureSpecifier();
                pars_initializer(last->init);
            } else {
                std::vector<ParsExprList> dropped;
                pars_initializer(dropped);
            }
            continue;
        }
        if (t == TOK_CONST) {
            flags |= DECL_F_CONST;
            sNext();
            continue;
        }
        break;
    }

    size_t count = decls.size();
    if (sToken() == TOK_LBRACE) {
        const DeclEntity *context = declContextEntity();
        if (context && context->kind == DECL_FUNCTION) {
            // No function is defined inside a function body. What reads so is invalid
            // code (`T x MACRO({0});` where a generated header is missing) or a macro that
            // opens a loop (`list_each item (l) { ... }`): the declaration makes nothing,
            // and the group is read as a block of the function.
            pars_compound();
            return;
        }
        if (last && last->name.p) {
            int fflags = flags;
            if (last->hasInit) {
                if (last->pure)
                    fflags |= DECL_F_PURE;
                pars_reportInit(last->init);
            }
            pars_functionBody(*last, fflags, spec.friendFlag != 0, last->params.size() > listed);
        } else {
            // No entity is made for this body: skip it whole.
            pars_skipGroup();
        }
        --count;
    }
    int refKind = spec.friendFlag   ? DECL_REF_FRIEND
                  : spec.externFlag ? DECL_REF_DECLARATION
                                    : DECL_REF_DEFINITION;
    ParsDeclarators shared;
    for (size_t i = 0; i < count; ++i) {
        ParsDecl &d = decls[i];
        pars_reportBounds(d.bounds, d.params, false);
        if (!d.name.p) {
            pars_reportInit(d.init);
            continue;
        }
        if (d.hasParams) {
            int fflags = flags;
            if (d.hasInit) {
                if (d.pure)
                    fflags |= DECL_F_PURE;
                pars_reportInit(d.init);
            }
            pars_typeNames(d, false);
            char *args = pars_argsText(d);
            int kind = refKind == DECL_REF_DEFINITION ? DECL_REF_DECLARATION : refKind;
            DeclEntity *f = declEntityFunction(d.name.take(), d.type.take(), fflags, kind, args);
            memFree(args, "pars_declaration");
            for (ParsParam &p : d.params)
                for (ParsDecl &pd : p.decls)
                    if (pd.type.p)
                        declParameterTypes(f, pd.type.take());
        } else if (refKind == DECL_REF_FRIEND) {
            declEntityClass(d.name.take(), DECL_REF_FRIEND, 0);
        } else {
            // The name is declared at the end of its declarator: its own initializer sees
            // it (`struct s *p = malloc(sizeof *p);`).
            ParsId type;
            if (!d.init.empty())
                type = ParsId(d.type.copy());
            declEntityVariable(d.name.take(), d.type.take(), 0, refKind, d.hasInit ? 1 : 0);
            pars_initType = type.p;
            pars_reportInit(d.init);
            pars_initType = nullptr;
        }
    }
}

void pars_externalDecl(const ParsSpec *inherited)
{
    if (pars_tooDeep()) {
        pars_skipRun();
        return;
    }
    ParsDepth depth;
    for (int heads = 0;; ++heads) {
        if (heads == PARS_MAX_WORDS) {
            pars_limitMet(PARS_MAX_WORDS, "words in one declaration");
            pars_skipDeclarationRest();
            break;
        }
        pars_skipAttributes();
        int t = sToken();
        if (t == TOK_TEMPLATE || (t == TOK_EXPORT && sToken2() == TOK_TEMPLATE)) {
            if (t == TOK_EXPORT)
                sNext();
            sNext();
            pars_skipAngles();
            continue;
        }
        break;
    }
    // `_XFUNCPROTOBEGIN typedef struct ...`: a word before `typedef` is a macro not known
    // here.
    while (sToken() == TOK_IDENT && sToken2() == TOK_TYPEDEF)
        sNext();
    int t = sToken();
    if (t == TOK_EXTERN && sToken2() == TOK_STRING) {
        sNext2();
        // `extern "C" extern "C" int y;`: the linkage words of one declaration are read in
        // turn, not nested.
        while (sToken() == TOK_EXTERN && sToken2() == TOK_STRING && sToken3() != TOK_LBRACE)
            sNext2();
        ParsSpec spec;
        spec.externFlag = 1;
        if (sToken() != TOK_LBRACE) {
            pars_externalDecl(&spec);
            return;
        }
        sNext();
        for (;;) {
            int k = sToken();
            if (k == TOK_EOF || k == TOK_RBRACE)
                break;
            unsigned long before = sSerial();
            ParsSpec copy;
            copy.externFlag = spec.externFlag;
            pars_externalDecl(&copy);
            pars_progress(before);
        }
        if (sToken() == TOK_RBRACE)
            sNext();
        return;
    }
    if (t == TOK_NAMESPACE) {
        sNext();
        int k = pars_skipTo(PARS_S_SEMI | PARS_S_LBRACE);
        if (k == TOK_LBRACE)
            pars_skipGroup();
        else if (k == TOK_SEMI)
            sNext();
        return;
    }
    if (t == TOK_USING) {
        pars_skipTo(PARS_S_SEMI);
        if (sToken() == TOK_SEMI)
            sNext();
        return;
    }
    pars_declaration(inherited, t == TOK_TYPEDEF);
    if (sToken() == TOK_SEMI)
        sNext();
}

void parsFile(void)
{
    pars_depth = 0;
    pars_saidText.clear();
    pars_saidSerial = 0;
    for (;;) {
        int t = sToken();
        if (t == TOK_EOF)
            break;
        unsigned long before = sSerial();
        if (t == TOK_RBRACE || t == TOK_RPAREN || t == TOK_RBRACKET) {
            sNext();  // a stray closer at file level
            continue;
        }
        pars_depthReset();
        pars_externalDecl(nullptr);
        pars_progress(before);
    }
}
