// Tests of module allocstr: the growth rule, appends and prepends, plain heap texts.
#include <string>

#include <gtest/gtest.h>

#include "runtime/allocstr.h"
#include "runtime/mem.h"

namespace {

std::string take(char *text)
{
    std::string s = text ? text : "<null>";
    memFree(text, "test");
    return s;
}

TEST(Allocstr, GrowthRule)
{
    AllocstrBuf *buf = allocstrNew();
    EXPECT_EQ(buf->capacity, 10);
    EXPECT_EQ(buf->length, 0);
    // Each step: (text appended, capacity afterwards).
    struct Step {
        const char *text;
        int capacity;
    };
    const Step steps[] = {
        {"012345678", 10},   // need 10: fits
        {"9", 21},           // need 11: 11 + max(10, 1)
        {"abcdefghij", 21},  // need 21: fits
        {"k", 32},           // need 22: 22 + 10
    };
    for (const Step &s : steps) {
        allocstrAppend(buf, s.text);
        EXPECT_EQ(buf->capacity, s.capacity) << s.text;
    }
    EXPECT_EQ(buf->length, 21);
    std::string big(178, 'x');  // need 22 + 178 = 200: 200 + 20
    EXPECT_EQ(allocstrAppend(buf, big.c_str()), 199);
    EXPECT_EQ(buf->capacity, 220);
    memFree(allocstrDecode(buf), "test");

    AllocstrBuf *ten = allocstrNew();
    EXPECT_EQ(allocstrAppend(ten, "0123456789"), 10);
    EXPECT_EQ(ten->capacity, 21);
    EXPECT_EQ(take(allocstrDecode(ten)), "0123456789");
}

TEST(Allocstr, AppendsAndPrepends)
{
    AllocstrBuf *buf = allocstrNew();
    allocstrAppend(buf, "cd");
    EXPECT_EQ(allocstrPrepend(buf, "ab"), 4);
    EXPECT_EQ(allocstrAppendChar(buf, 'e'), 5);
    EXPECT_EQ(allocstrPrependChar(buf, '>'), 6);
    EXPECT_EQ(allocstrAppendLong(buf, -42), 9);
    EXPECT_EQ(allocstrAppendN(buf, "xyz", 2), 11);
    // n beyond the text copies only the text: no NULs inside the string.
    EXPECT_EQ(allocstrAppendN(buf, "q", 5), 12);
    EXPECT_EQ(allocstrAppend(buf, nullptr), 12);
    // A prepend that grows the block keeps the old text behind the new part.
    std::string longText(30, 'L');
    EXPECT_EQ(allocstrPrepend(buf, longText.c_str()), 42);
    EXPECT_EQ(buf->capacity, 53);
    AllocstrBuf *other = allocstrNew();
    allocstrAppend(other, "-tail");
    EXPECT_EQ(allocstrAppendBuf(buf, other), 47);
    EXPECT_EQ(take(allocstrDecode(buf)), longText + ">abcde-42xyq-tail");

    // Parts of the record's own text may be appended and prepended while it grows.
    AllocstrBuf *self = allocstrNew();
    allocstrAppend(self, "0123456789");
    allocstrAppendN(self, self->text, 10);  // grows from 10 to 21 bytes
    allocstrAppendN(self, self->text, 3);   // grows again
    allocstrPrepend(self, "");
    EXPECT_EQ(self->length, 23);
    EXPECT_EQ(take(allocstrDecode(self)), "01234567890123456789012");
}

TEST(Allocstr, PlainTexts)
{
    char *text = nullptr;
    EXPECT_EQ(std::string(allocstrTextAppend(&text, "abc")), "abc");
    allocstrTextAppendChar(&text, '!');
    allocstrTextAppendN(&text, "defgh", 2);
    allocstrTextAppendN(&text, "z", 9);
    allocstrTextPrepend(&text, ">>");
    allocstrTextAppend(&text, nullptr);
    EXPECT_EQ(take(text), ">>abc!dez");

    // A text may be appended to itself: it is read before the block moves.
    char *twice = memStr("abcdefgh", "test");
    allocstrTextAppend(&twice, twice);
    allocstrTextAppendN(&twice, twice + 2, 3);
    EXPECT_EQ(take(twice), "abcdefghabcdefghcde");

    char *empty = nullptr;
    allocstrTextPrepend(&empty, "x");
    EXPECT_EQ(take(empty), "x");
}

TEST(Allocstr, NumberTexts)
{
    EXPECT_STREQ(allocstrDoubleText(0.5), "0.5");
    EXPECT_STREQ(allocstrDoubleText(1e20), "1e+20");
    EXPECT_STREQ(allocstrDoubleText(123456789.0), "1.23457e+08");
    EXPECT_STREQ(allocstrDoubleText(-3.0), "-3");
    EXPECT_STREQ(allocstrULongText(0), "0");
    EXPECT_STREQ(allocstrULongText(18446744073709551615UL), "18446744073709551615");
}

}  // namespace
