// Tests of the null-safe text functions and the text operations of module str.
#include <climits>
#include <clocale>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Takes a new text from the module, compares it and releases it.
std::string take(char *text)
{
    // A null result is shown as "<null>" so it never compares equal to an empty text.
    std::string s = text ? text : "<null>";
    memFree(text, "test");
    return s;
}

TEST(Str, ComparesTreatNullAsLowest)
{
    struct Case {
        const char *a, *b;
        int cmp, icmp;
    };
    // Results are exactly -1, 0 or 1. For "\xe9" against "a", 0xE9 is above 0x61. For "_x" against
    // "Ax", the exact compare sees '_' 0x5F above 'A' 0x41 and gives 1; folded, 'a' 0x61 is above
    // 0x5F, giving -1.
    const Case cases[] = {
        {nullptr, nullptr, 0, 0}, {nullptr, "", -1, -1}, {"", nullptr, 1, 1}, {"abc", "abd", -1, -1}, {"abc", "ABC", 1, 0}, {"b", "a", 1, 1}, {"ab", "abc", -1, -1}, {"\xe9", "a", 1, 1},  // bytes compare unsigned
        {"_x", "ax", -1, -1},
        {"_x", "Ax", 1, -1},  // '_' sorts before letters when folded
    };
    for (const Case &c : cases) {
        EXPECT_EQ(strCmp(c.a, c.b), c.cmp) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
        EXPECT_EQ(strICmp(c.a, c.b), c.icmp) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
    }
    EXPECT_EQ(strNCmp("abcX", "abcY", 3), 0);
    // With n 4 the fourth bytes differ, 'X' 0x58 below 'Y' 0x59.
    EXPECT_EQ(strNCmp("abcX", "abcY", 4), -1);
    EXPECT_EQ(strNICmp("ABCx", "abcY", 3), 0);
    EXPECT_EQ(strNICmp(nullptr, "a", 3), -1);
    EXPECT_EQ(strLen(nullptr), 0u);
    EXPECT_EQ(strLen("abc"), 3u);
}

TEST(Str, CaseFoldingIgnoresTheLocale)
{
    // A locale must not change how names compare; only ASCII letters fold.
    const char *old = std::setlocale(LC_ALL, nullptr);
    // The name is copied because the text setlocale returns may be overwritten by the next
    // setlocale call.
    std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "C.UTF-8");
    // Bytes above 0x7F are not folded, so 0xC9 stays below 0xE9.
    EXPECT_EQ(strICmp("\xc9", "\xe9"), -1);
    char text[] = "MiXeD_\xc9";
    // Both work in place on the same buffer and return it, so strUpper sees strLower's result.
    EXPECT_STREQ(strLower(text), "mixed_\xc9");
    EXPECT_STREQ(strUpper(text), "MIXED_\xc9");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(strLower(nullptr), nullptr);
}

TEST(Str, CopiesAndAppendsRefuseNull)
{
    char buffer[16] = "xy";
    EXPECT_EQ(strCpy(nullptr, "a"), nullptr);
    // A refused copy returns null and leaves the buffer as it was.
    EXPECT_EQ(strCpy(buffer, nullptr), nullptr);
    EXPECT_STREQ(buffer, "xy");
    EXPECT_EQ(strCat(buffer, "z"), buffer);
    EXPECT_STREQ(buffer, "xyz");
    // A count of 0 is refused with null; with 2 only "ab" is appended to "xyz".
    EXPECT_EQ(strNCat(buffer, "abc", 0), nullptr);
    EXPECT_STREQ(strNCat(buffer, "abc", 2), "xyzab");
    EXPECT_EQ(strNCpy(buffer, "abc", 0), nullptr);
    // Filling with 'q' makes the padding visible: "ab", then NULs through byte 4, with byte 5
    // still 'q'.
    std::memset(buffer, 'q', sizeof buffer);
    EXPECT_EQ(strNCpy(buffer, "ab", 5), buffer);
    EXPECT_EQ(std::memcmp(buffer, "ab\0\0\0q", 6), 0);  // padded with NULs up to n
    EXPECT_EQ(strCpy(buffer, "hello"), buffer);
    EXPECT_STREQ(buffer, "hello");
}

TEST(Str, SearchesAcceptNull)
{
    const char *t = "a.b.c";
    EXPECT_EQ(strChr(t, '.'), t + 1);
    EXPECT_EQ(strRChr(t, '.'), t + 3);
    // The terminator counts as found, at t + 5.
    EXPECT_EQ(strChr(t, '\0'), t + 5);
    EXPECT_EQ(strChr(nullptr, 'a'), nullptr);
    EXPECT_EQ(strRChr(nullptr, 'a'), nullptr);
    EXPECT_EQ(strPbrk(t, "cb"), t + 2);
    EXPECT_EQ(strPbrk(t, nullptr), nullptr);
    EXPECT_EQ(strPbrk(nullptr, "a"), nullptr);
    EXPECT_EQ(strStr(t, "b.c"), t + 2);
    // An empty needle finds nothing, for strStr and strIStr alike.
    EXPECT_EQ(strStr(t, ""), nullptr);
    EXPECT_EQ(strStr(t, "x"), nullptr);
    EXPECT_EQ(strStr(nullptr, "a"), nullptr);
    // strIStr points into the text it searched, at the same place the exact search finds "World".
    EXPECT_EQ(strIStr("Hello World", "WORLD"), strStr("Hello World", "World"));
    EXPECT_EQ(strIStr("Hello", ""), nullptr);
    EXPECT_EQ(strIStr("Hello", "low"), nullptr);
    EXPECT_EQ(strEnd(t), t + 5);
    EXPECT_EQ(strEnd(nullptr), nullptr);
}

TEST(Str, NumbersSaturateAndIgnoreTheLocale)
{
    struct Case {
        const char *text;
        long asLong;
        int asInt;
    };
    // The cases take long as 64 bits. Out-of-range values clamp: "2147483648" reads whole as a
    // long but gives INT_MAX as an int, and beyond long they give LONG_MAX or LONG_MIN. Leading
    // blanks and one sign are skipped, reading stops at the first non-digit, and text not starting
    // with a number gives 0.
    const Case cases[] = {
        {nullptr, 0, 0},
        {"", 0, 0},
        {"  -42abc", -42, -42},
        {"+7", 7, 7},
        {"x12", 0, 0},
        {"2147483647", 2147483647L, INT_MAX},
        {"2147483648", 2147483648L, INT_MAX},
        {"-2147483648", -2147483648L, INT_MIN},
        {"-2147483649", -2147483649L, INT_MIN},
        {"9223372036854775807", LONG_MAX, INT_MAX},
        {"99999999999999999999999", LONG_MAX, INT_MAX},
        {"-9223372036854775808", LONG_MIN, INT_MIN},
        {"-99999999999999999999999", LONG_MIN, INT_MIN},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(strAtol(c.text), c.asLong) << (c.text ? c.text : "null");
        EXPECT_EQ(strAtoi(c.text), c.asInt) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(strAtof(nullptr), 0.0);
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the system has one, must not change the reading.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The leading blank is skipped and reading stops at 'x': 2.5e1 is 25.
    EXPECT_DOUBLE_EQ(strAtof(" 2.5e1x"), 25.0);
    EXPECT_DOUBLE_EQ(strAtof("-0.125"), -0.125);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Str, SkipSqueezeAndHasChar)
{
    const char *t = "  \tx";
    // Returns the first character not in the set; null when only set characters or nothing remain;
    // a null or empty set returns the text itself.
    EXPECT_EQ(strSkip(t, " \t"), t + 3);
    EXPECT_EQ(strSkip("   ", " "), nullptr);
    const char *nl = "\n";
    EXPECT_EQ(strSkip(nl, " \t"), nl);
    EXPECT_EQ(strSkip(nullptr, " "), nullptr);
    const char *ab = "ab";
    EXPECT_EQ(strSkip(ab, nullptr), ab);
    EXPECT_EQ(strSkip(ab, ""), ab);
    EXPECT_EQ(strSkip("", " "), nullptr);

    EXPECT_TRUE(strHasChar('b', "abc"));
    EXPECT_FALSE(strHasChar('x', "abc"));
    // The terminator is never a member of the set.
    EXPECT_FALSE(strHasChar('\0', "abc"));
    EXPECT_FALSE(strHasChar('a', nullptr));

    char path[] = "a//b///c/";
    // Runs of the character shrink to one, in place; a single trailing one stays.
    EXPECT_STREQ(strSqueeze(path, '/'), "a/b/c/");
    char lead[] = "//x";
    EXPECT_STREQ(strSqueeze(lead, '/'), "/x");
    EXPECT_EQ(strSqueeze(nullptr, '/'), nullptr);
}

TEST(Str, RemoveAndReplaceMakeNewTexts)
{
    EXPECT_EQ(take(strRemove("a-b_c", "-_")), "abc");
    EXPECT_EQ(take(strRemove("a-b", nullptr)), "a-b");
    EXPECT_EQ(take(strRemove("a-b", "")), "a-b");
    EXPECT_EQ(strRemove(nullptr, "-"), nullptr);

    struct Case {
        const char *text, *oldPart, *newPart, *result;
    };
    // Scanning goes left to right without overlap and does not rescan inserted text: "aaa"
    // replaces its first "aa" and keeps the last "a", and "abab" with new part "abab" just
    // doubles. A null new part deletes; a null or empty old part gives a plain copy.
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"x.c", ".c", nullptr, "x"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"abc", "", "x", "abc"},
        {"abc", nullptr, "x", "abc"},
        {"abab", "ab", "abab", "abababab"},
        {"", "a", "b", ""},
        {nullptr, "a", "b", "<null>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(take(strReplace(c.text, c.oldPart, c.newPart)), c.result) << (c.text ? c.text : "null");

    // strReplaceFree takes the text it is given; its result is a new text, released by take.
    EXPECT_EQ(take(strReplaceFree(memStr("one two", "test"), "two", "three")), "one three");

    // Not passed to take: the caller does not release the results of strReplaceTemp.
    const char *first = strReplaceTemp("a-b", "-", "+");
    EXPECT_STREQ(first, "a+b");
    // The next call may take the previous result as its text.
    EXPECT_STREQ(strReplaceTemp(first, "+", "=="), "a==b");
    EXPECT_EQ(strReplaceTemp(nullptr, "a", "b"), nullptr);
}

}  // namespace
