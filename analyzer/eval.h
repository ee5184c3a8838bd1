// eval.h - the value of a conditional line (#if, #elif, include-cache conditions) after
// macro expansion.
//
// Arithmetic follows the preprocessor's rules of C: every value is of the widest integer
// type, signed (intmax_t) unless a "u"/"U" suffix, a constant too large for intmax_t or
// an unsigned operand makes it unsigned (uintmax_t). Identifiers still standing count as
// 0. "c ? a : b" is C's conditional: lowest precedence, right-associative, the value of
// the chosen operand (unsigned when either operand is); "c ?: b" is c when c is non-zero.
// Nothing is ever reported: malformed text yields a value by tolerant rules (an operator
// with no operand before it is ignored, an unclosed "(" or a trailing operator gives 0, a
// ":" without its "?" is skipped, a "?" without its ":" takes 0 for the missing operand).
// Division and remainder by zero leave the left operand; the most negative value divided
// by -1 stays itself (remainder 0).
#ifndef VLK_ANALYZER_EVAL_H
#define VLK_ANALYZER_EVAL_H

#include <cstdint>

// First call registers eval:trace and builds the operator table; later calls do nothing.
void evalInit(void);

// Takes ownership of text (a heap string from macro.h, may be null) and frees it.
intmax_t evalExpression(char *text);

// 1 while eval:trace is on (each evaluation prints its text and value).
int evalTracing(void);

#endif
