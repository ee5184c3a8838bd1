// eval.cpp - the value of a conditional line, by operator precedence over a value stack.
#include "analyzer/eval.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "runtime/debug.h"
#include "runtime/mem.h"

namespace {

enum {
    EV_END = 1,
    EV_NUMBER = 2,
    EV_NEG = 4,
    EV_POS = 5,
    EV_BAND = 6,
    EV_LAND = 7,
    EV_BOR = 8,
    EV_LOR = 9,
    EV_XOR = 10,
    EV_EQ = 11,
    EV_NOT = 12,
    EV_GT = 13,
    EV_GE = 14,
    EV_SHR = 15,
    EV_LPAREN = 16,
    EV_LT = 17,
    EV_LE = 18,
    EV_SHL = 19,
    EV_MINUS = 20,
    EV_NE = 21,
    EV_MOD = 22,
    EV_PLUS = 23,
    EV_RPAREN = 24,
    EV_DIV = 25,
    EV_MUL = 26,
    EV_COMPL = 27,
    EV_QUEST = 28,
    EV_COLON = 29,
    EV_CODES = 30
};

// A value of the widest integer type, with its signedness.
struct EvalValue {
    uintmax_t bits;
    bool isUnsigned;
};

// An operator carries its precedence (> 0); an operand the negated precedence of the
// operator it is bound to (0 for none) and its value.
struct EvalNode {
    int code;
    int precedence;
    EvalValue value;
};

int eval_precedence[EV_CODES];
int eval_initialised;
int eval_trace;

struct EvalReader {
    const char *p;
    EvalValue number;
};

bool eval_isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool eval_isDigit(char c) { return c >= '0' && c <= '9'; }

int eval_hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character constant from just after its opening quote.
EvalValue eval_charConstant(EvalReader &r)
{
    const char *p = r.p;
    long value = 0;
    if (*p == '\\') {
        p++;
        switch (*p) {
        case '"':
            value = 34;
            p++;
            break;
        case '\'':
            value = 39;
            p++;
            break;
        case '?':
            value = 63;
            p++;
            break;
        case '\\':
            value = 92;
            p++;
            break;
        case 'a':
            value = 7;
            p++;
            break;
        case 'b':
            value = 8;
            p++;
            break;
        case 'f':
            value = 12;
            p++;
            break;
        case 'n':
            value = 10;
            p++;
            break;
        case 'r':
            value = 13;
            p++;
            break;
        case 't':
            value = 9;
            p++;
            break;
        case 'v':
            value = 11;
            p++;
            break;
        case 'x':
            p++;
            while (eval_hexDigit(*p) >= 0) value = value * 16 + eval_hexDigit(*p++);
            break;
        default:
            if (*p >= '0' && *p <= '7') {
                for (int i = 0; i < 3 && *p >= '0' && *p <= '7'; i++) value = value * 8 + (*p++ - '0');
            } else if (*p) {
                p++;
            }
            break;
        }
        value = (signed char)(value & 0xff);
    } else if (*p && *p != '\'' && *p != '\n') {
        value = (signed char)*p++;
    }
    // The rest up to the closing quote; an unclosed constant ends at the line's end.
    while (*p && *p != '\'' && *p != '\n') {
        if (*p == '\\' && p[1]) p++;
        p++;
    }
    if (*p == '\'') p++;
    r.p = p;
    return EvalValue{(uintmax_t)(intmax_t)value, false};
}

EvalValue eval_number(EvalReader &r)
{
    const char *p = r.p;
    uintmax_t v = 0;
    bool decimal = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        while (eval_hexDigit(*p) >= 0) v = v * 16 + (uintmax_t)eval_hexDigit(*p++);
    } else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) {
        p += 2;
        while (*p == '0' || *p == '1') v = v * 2 + (uintmax_t)(*p++ - '0');
    } else if (p[0] == '0') {
        while (*p >= '0' && *p <= '7') v = v * 8 + (uintmax_t)(*p++ - '0');
    } else {
        decimal = true;
        while (eval_isDigit(*p)) v = v * 10 + (uintmax_t)(*p++ - '0');
    }
    bool isUnsigned = false;
    const char *suffix = p;
    while (*p == 'l' || *p == 'L' || *p == 'u' || *p == 'U') {
        if (*p == 'u' || *p == 'U') isUnsigned = true;
        p++;
    }
    if (decimal && p == suffix) {
        if (*p == '.') {
            p++;
            while (eval_isDigit(*p)) p++;
        }
        if (*p == 'e' || *p == 'E') {
            p++;
            if (*p == '+' || *p == '-') p++;
            while (eval_isDigit(*p)) p++;
            if (*p == 'f' || *p == 'F' || *p == 'l' || *p == 'L') p++;
        }
    }
    // A constant that does not fit the signed type is unsigned.
    if (v > (uintmax_t)INTMAX_MAX) isUnsigned = true;
    r.p = p;
    return EvalValue{v, isUnsigned};
}

// The next token's code; a number's value goes to r.number.
int eval_token(EvalReader &r)
{
    for (;;) {
        const char *p = r.p;
        char c = *p;
        if (c == ' ') {  // the commonest character of an expanded line, skipped below anyway
            r.p = p + 1;
            continue;
        }
        if (c == '\0') return EV_END;
        if (c == '\'' || (c == 'L' && p[1] == '\'')) {
            r.p = p + (c == 'L' ? 2 : 1);
            r.number = eval_charConstant(r);
            return EV_NUMBER;
        }
        if (eval_isDigit(c)) {
            r.number = eval_number(r);
            return EV_NUMBER;
        }
        if (eval_isIdentStart(c)) {
            while (eval_isIdentStart(*p) || eval_isDigit(*p)) p++;
            r.p = p;
            r.number = EvalValue{0, false};
            return EV_NUMBER;
        }
        struct Two {
            char a, b;
            int code;
        };
        static const Two twos[] = {{'&', '&', EV_LAND}, {'|', '|', EV_LOR}, {'=', '=', EV_EQ}, {'>', '=', EV_GE}, {'>', '>', EV_SHR}, {'<', '=', EV_LE}, {'<', '<', EV_SHL}, {'!', '=', EV_NE}};
        if (c == '&' || c == '|' || c == '=' || c == '>' || c == '<' || c == '!') {
            for (const Two &t : twos) {
                if (c == t.a && p[1] == t.b) {
                    r.p = p + 2;
                    return t.code;
                }
            }
        }
        r.p = p + 1;
        switch (c) {
        case '&': return EV_BAND;
        case '|': return EV_BOR;
        case '^': return EV_XOR;
        case '!': return EV_NOT;
        case '>': return EV_GT;
        case '(': return EV_LPAREN;
        case '<': return EV_LT;
        case '-': return EV_MINUS;
        case '%': return EV_MOD;
        case '+': return EV_PLUS;
        case ')': return EV_RPAREN;
        case '/': return EV_DIV;
        case '*': return EV_MUL;
        case '~': return EV_COMPL;
        case '?': return EV_QUEST;
        case ':': return EV_COLON;
        default: break;  // blanks and anything else are skipped
        }
    }
}

EvalValue eval_signed(intmax_t v) { return EvalValue{(uintmax_t)v, false}; }

EvalValue eval_combine(int code, EvalValue l, EvalValue r)
{
    bool u = l.isUnsigned || r.isUnsigned;
    intmax_t sl = (intmax_t)l.bits, sr = (intmax_t)r.bits;
    switch (code) {
    case EV_MUL: return EvalValue{l.bits * r.bits, u};
    case EV_DIV:
    case EV_MOD:
        if (r.bits == 0) return EvalValue{l.bits, u};
        if (u) return EvalValue{code == EV_DIV ? l.bits / r.bits : l.bits % r.bits, true};
        if (sl == INTMAX_MIN && sr == -1) return code == EV_DIV ? l : eval_signed(0);
        return eval_signed(code == EV_DIV ? sl / sr : sl % sr);
    case EV_PLUS: return EvalValue{l.bits + r.bits, u};
    case EV_MINUS: return EvalValue{l.bits - r.bits, u};
    case EV_SHL: return EvalValue{l.bits << (r.bits & 63), l.isUnsigned};
    case EV_SHR:
        if (l.isUnsigned) return EvalValue{l.bits >> (r.bits & 63), true};
        return eval_signed(sl >> (r.bits & 63));
    case EV_LT: return eval_signed(u ? l.bits < r.bits : sl < sr);
    case EV_LE: return eval_signed(u ? l.bits <= r.bits : sl <= sr);
    case EV_GT: return eval_signed(u ? l.bits > r.bits : sl > sr);
    case EV_GE: return eval_signed(u ? l.bits >= r.bits : sl >= sr);
    case EV_EQ: return eval_signed(l.bits == r.bits);
    case EV_NE: return eval_signed(l.bits != r.bits);
    case EV_BAND: return EvalValue{l.bits & r.bits, u};
    case EV_XOR: return EvalValue{l.bits ^ r.bits, u};
    case EV_BOR: return EvalValue{l.bits | r.bits, u};
    case EV_LAND: return eval_signed(l.bits != 0 && r.bits != 0);
    case EV_LOR: return eval_signed(l.bits != 0 || r.bits != 0);
    default: return l;
    }
}

bool eval_isUnary(int code) { return code == EV_NEG || code == EV_POS || code == EV_NOT || code == EV_COMPL; }

EvalValue eval_unary(int code, EvalValue v)
{
    switch (code) {
    case EV_NEG: return EvalValue{0 - v.bits, v.isUnsigned};
    case EV_NOT: return eval_signed(v.bits == 0);
    case EV_COMPL: return EvalValue{~v.bits, v.isUnsigned};
    default: return v;
    }
}

// The value of "cond ? a : b": the chosen operand's value, unsigned when either operand
// is (the usual arithmetic conversions of the two result operands).
EvalValue eval_choose(EvalValue cond, EvalValue a, EvalValue b)
{
    EvalValue chosen = cond.bits != 0 ? a : b;
    return EvalValue{chosen.bits, a.isUnsigned || b.isUnsigned};
}

intmax_t eval_run(const char *text)
{
    EvalReader r{text ? text : "", EvalValue{0, false}};
    std::vector<EvalNode> stack;
    stack.reserve(16);  // room for most lines at once
    auto topIsOperand = [&] { return !stack.empty() && stack.back().code == EV_NUMBER; };
    // The operator directly beneath the operand on top (0 when there is none).
    auto beneath = [&] { return stack.size() >= 2 ? stack[stack.size() - 2].code : 0; };
    // Whether the operand on top is reduced before an operator of the given code and
    // precedence. "?" and ":" share the precedence 3 of ")", which is never kept on the
    // stack, so an operand bound with 3 is the middle operand of a "?" or the last one of a
    // ":". A new "?" leaves both standing (right-associative: it starts the last operand);
    // a ":" completes the inner conditionals but keeps the middle operand of its own "?".
    auto reduces = [&](int code, int p) {
        if (!topIsOperand()) return false;
        int bound = -stack.back().precedence;
        if (code == EV_QUEST) return bound > p;
        if (code == EV_COLON) return bound > p || (bound == p && beneath() == EV_COLON);
        return bound >= p;
    };
    for (;;) {
        int code = eval_token(r);
        int p = eval_precedence[code];
        EvalValue v = r.number;
        if (code == EV_END) {
            // Reduce whatever is pending, then the result is the operand on top.
            p = eval_precedence[EV_END];
        }
        if (p > 0 && !topIsOperand()) {
            if (code == EV_END) break;
            if (code == EV_MINUS) stack.push_back({EV_NEG, eval_precedence[EV_NEG], {}});
            else if (code == EV_PLUS) stack.push_back({EV_POS, eval_precedence[EV_POS], {}});
            else if (code == EV_NOT || code == EV_COMPL || code == EV_LPAREN)
                stack.push_back({code, p, {}});
            else if (code == EV_COLON && !stack.empty() && stack.back().code == EV_QUEST) {
                // "cond ?: b" leaves out the middle operand: it is the condition itself.
                stack.push_back({EV_NUMBER, -p, stack[stack.size() - 2].value});
                stack.push_back({EV_COLON, p, {}});
            }
            continue;
        }
        if (p > 0) {
            while (reduces(code, p)) {
                EvalValue right = stack.back().value;
                stack.pop_back();
                if (stack.empty()) break;
                int op = stack.back().code;
                stack.pop_back();
                if (op == EV_LPAREN) continue;  // unclosed "(": drops its operand
                if (op == EV_COLON) {
                    // Beneath the ":" lie the middle operand, its "?" and the condition.
                    EvalValue middle = topIsOperand() ? stack.back().value : EvalValue{0, false};
                    if (topIsOperand()) stack.pop_back();
                    if (!stack.empty() && stack.back().code == EV_QUEST) stack.pop_back();
                    if (topIsOperand())
                        stack.back().value = eval_choose(stack.back().value, middle, right);
                    continue;
                }
                if (op == EV_QUEST) {
                    // A "?" whose ":" never came: the missing operand counts as 0.
                    if (topIsOperand())
                        stack.back().value =
                            eval_choose(stack.back().value, right, EvalValue{0, false});
                    continue;
                }
                if (topIsOperand()) stack.back().value = eval_combine(op, stack.back().value, right);
            }
            if (code == EV_RPAREN) {
                if (!topIsOperand()) continue;
                v = stack.back().value;
                stack.pop_back();
                if (!stack.empty() && stack.back().code == EV_LPAREN) stack.pop_back();
                // falls through to the operand step with the value of the group
            } else if (code == EV_END) {
                break;
            } else if (code == EV_COLON && !(topIsOperand() && beneath() == EV_QUEST)) {
                continue;  // a ":" without its "?" is skipped
            } else {
                stack.push_back({code, p, {}});
                continue;
            }
        }
        // An operand: apply pending unary operators, then bind to the operator beneath.
        int bound = 0;
        while (!stack.empty() && stack.back().code != EV_NUMBER) {
            if (eval_isUnary(stack.back().code)) {
                v = eval_unary(stack.back().code, v);
                stack.pop_back();
            } else {
                bound = stack.back().precedence;
                break;
            }
        }
        if (topIsOperand()) {
            if (stack.back().precedence == 0) continue;  // two operands in a row: keep the first
            stack.pop_back();
            bound = (!stack.empty() && stack.back().code != EV_NUMBER) ? stack.back().precedence : 0;
        }
        stack.push_back({EV_NUMBER, -bound, v});
    }
    return topIsOperand() ? (intmax_t)stack.back().value.bits : 0;
}

}  // namespace

void evalInit(void)
{
    if (eval_initialised++) return;
    debugFlag("eval", "trace", 1, &eval_trace);
    static const int table[EV_CODES] = {0, 1, 0, 0, 14, 14, 8, 5, 6, 4, 7, 9, 14, 10, 10,
                                        11, 2, 10, 10, 11, 12, 9, 13, 12, 3, 13, 13, 14, 3, 3};
    for (int i = 0; i < EV_CODES; i++) eval_precedence[i] = table[i];
}

intmax_t evalExpression(char *text)
{
    if (!eval_initialised) evalInit();
    intmax_t value = eval_run(text);
    if (eval_trace) printf("Eval: '%s' -> %" PRIdMAX "\n", text ? text : "", value);
    memFree(text, "evalExpression");
    return value;
}

int evalTracing(void) { return eval_trace; }
