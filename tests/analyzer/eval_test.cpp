// Conditional expression values: precedence, tolerant rules, widest-type arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "analyzer/eval.h"
#include "runtime/mem.h"

namespace {

intmax_t evalText(const char *text)
{
    evalInit();
    return evalExpression(memStr(text, "evalText"));
}

TEST(Eval, TableOfCases)
{
    struct Case {
        const char *text;
        intmax_t value;
    };
    const Case cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"2 * -3", -6},
        {"-(1)", -1},
        {"!0 && 1 || 0", 1},
        {"1 << 33", INTMAX_C(8589934592)},
        {"FOO == 0", 1},
        {"10 / 0", 10},
        {"10 % 0", 10},
        {"'\\n' == 10", 1},
        {"0x1F", 31},
        {"017", 15},
        {"0b101", 5},
        {"1 2", 1},
        {"1 + 2 3", 4},
        {"1 +", 0},
        {"(1", 0},
        {"0 ? 1 : 2", 2},
        {"", 0},
        {"~0", -1},
        {"7 - 2 - 1", 4},
        {"2.5", 2},
        {"1e3 == 1", 1},
        {"L'a'", 97},
        {"'\\377'", -1},
        {"'\\x41'", 65},
        {"1 ) + 2", 3},
        {"!defined_later", 1},
        {"5 > 3 == 1", 1},
        {"1 | 2 ^ 3 & 1", 3},
        {"-8 >> 1", -4},
        {"100 / 7 % 3", 2},
        {"1 < 2 && 3 >= 3 && 4 <= 4 && 5 != 6", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(evalText(c.text), c.value) << c.text;
}

// The preprocessor computes in the widest integer type, with unsigned where C says so.
TEST(Eval, WidestTypeArithmetic)
{
    struct Case {
        const char *text;
        intmax_t value;
    };
    const Case cases[] = {
        {"(9223372036854775807L * 2UL + 1UL) == 0xffffffffUL", 0},
        {"(9223372036854775807L * 2UL + 1UL) == 0xffffffffffffffffUL", 1},
        {"0xffffffff + 1 == 4294967296", 1},
        {"-1 < 0u", 0},  // -1 converted to unsigned is the largest value
        {"-1 < 0", 1},
        {"0xffffffffffffffff > 0", 1},  // too large for the signed type: unsigned
        {"99999999999999999999999999 == 99999999999999999999999999", 1},
        {"(-9223372036854775807 - 1) / -1 == (-9223372036854775807 - 1)", 1},
        {"(-9223372036854775807 - 1) % -1", 0},
        {"1 << 64", 1},  // shift counts are taken modulo the width
    };
    for (const Case &c : cases) EXPECT_EQ(evalText(c.text), c.value) << c.text;
}

// The conditional operator as in C, and what the tolerant rules make of its broken forms.
TEST(Eval, ConditionalOperator)
{
    struct Case {
        const char *text;
        intmax_t value;
    };
    const Case cases[] = {
        {"0 ? 0 : 1", 1},
        {"1 ? 2 : 3", 2},
        {"0 ? 2 : 3", 3},
        // lowest precedence: the whole left side is the condition, each side whole
        {"1 - 1 ? 5 : 6 + 1", 7},
        {"2 > 1 || 0 ? 1 + 1 : 9", 2},
        {"1 ? 0 : 1 && 0", 0},
        // right-associative, nested in either operand
        {"0 ? 1 : 0 ? 2 : 3", 3},
        {"0 ? 1 : 1 ? 2 : 3", 2},
        {"1 ? 1 : 0 ? 2 : 3", 1},
        {"1 ? 0 ? 4 : 5 : 6", 5},
        {"1 ? 1 ? 4 : 5 : 6", 4},
        {"0 ? 1 ? 4 : 5 : 6", 6},
        {"(1 ? 2 : 3) * 10", 20},
        {"10 * (0 ? 2 : 3) + 1", 31},
        {"-(0 ? 1 : 2)", -2},
        {"!1 ? 7 : 8", 8},
        {"1 ? -1 : 2", -1},
        {"!(0 ? 1 : 0)", 1},
        {"(0 ? 1 : 0) || 1 ? 7 : 8", 7},
        // the chosen operand counts; its signedness is that of both operands together
        {"0 ? 10 / 0 : 4", 4},
        {"(1 ? -1 : 0u) > 0", 1},
        {"(1 ? -1 : 0) > 0", 0},
        // real header conditions, after "defined" was replaced
        {"0 ? 0 >= 201402L : 1", 1},
        {"1 ? 1 == 4321 : 0", 0},
        // GNU "c ?: b"
        {"5 ?: 7", 5},
        {"0 ?: 7", 7},
        // tolerant rules: a lone ":" is skipped, a lone "?" misses its last operand
        {"1 : 2", 1},
        {"0 ? 1", 0},
        {"1 ? 3", 3},
        {"? 1 : 2", 1},
        {"1 ? : ", 0},
        {"(0 ? 1 : 2", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(evalText(c.text), c.value) << c.text;
}

TEST(Eval, LongNumberNeedsNoBuffer)
{
    std::string digits(5000, '1');
    EXPECT_NE(evalText(digits.c_str()), 0);
    EXPECT_EQ(evalText(nullptr), 0);
}

}  // namespace
