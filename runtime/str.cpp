// str.cpp - null-safe text functions and a few text operations of our own.
#include "runtime/str.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "runtime/mem.h"

// ASCII only: the locale must not decide how names compare or sort.
static int str_lower(int c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

static int str_upper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// Folds a byte difference to -1, 0 or 1, the only values the compares return.
static int str_sign(int d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

size_t strLen(const char *text)
{
    return text ? std::strlen(text) : 0;
}

// Shared by the four compares: a null text sorts before every text.
static int str_compare(const char *a, const char *b, size_t n, bool fold)
{
    if (!a || !b)
        return (a == b) ? 0 : (a ? 1 : -1);
    // The unbounded forms pass SIZE_MAX, so only a difference or a shared NUL ends them; a
    // difference is checked before the NUL, so "ab" against "abc" meets 0 against 'c' and gives
    // -1.
    for (size_t i = 0; i < n; i++) {
        int ca = static_cast<unsigned char>(a[i]);
        int cb = static_cast<unsigned char>(b[i]);
        if (fold) {
            ca = str_lower(ca);
            cb = str_lower(cb);
        }
        if (ca != cb)
            return str_sign(ca - cb);
        // The bytes were equal, so both texts end here together.
        if (ca == 0)
            return 0;
    }
    return 0;
}

int strCmp(const char *a, const char *b)
{
    return str_compare(a, b, SIZE_MAX, false);
}

int strICmp(const char *a, const char *b)
{
    return str_compare(a, b, SIZE_MAX, true);
}

int strNCmp(const char *a, const char *b, size_t n)
{
    return str_compare(a, b, n, false);
}

int strNICmp(const char *a, const char *b, size_t n)
{
    return str_compare(a, b, n, true);
}

char *strCpy(char *destination, const char *source)
{
    if (!destination || !source)
        return nullptr;
    return std::strcpy(destination, source);
}

char *strNCpy(char *destination, const char *source, size_t n)
{
    if (!destination || !source || n == 0)
        return nullptr;
    return std::strncpy(destination, source, n);
}

char *strCat(char *destination, const char *source)
{
    if (!destination || !source)
        return nullptr;
    return std::strcat(destination, source);
}

char *strNCat(char *destination, const char *source, size_t n)
{
    if (!destination || !source || n == 0)
        return nullptr;
    return std::strncat(destination, source, n);
}

char *strChr(const char *text, int c)
{
    return text ? const_cast<char *>(std::strchr(text, c)) : nullptr;
}

char *strRChr(const char *text, int c)
{
    return text ? const_cast<char *>(std::strrchr(text, c)) : nullptr;
}

char *strPbrk(const char *text, const char *set)
{
    if (!text || !set)
        return nullptr;
    return const_cast<char *>(std::strpbrk(text, set));
}

char *strStr(const char *text, const char *part)
{
    if (!text || !part || !*part)
        return nullptr;
    return const_cast<char *>(std::strstr(text, part));
}

char *strCommentEnd(const char *text)
{
    if (!text)
        return nullptr;
    // Each '*' is tested for a following '/'; a '*' just before the end reads the NUL as star[1],
    // and the next search starts at that NUL and finds nothing.
    for (const char *star = std::strchr(text, '*'); star; star = std::strchr(star + 1, '*'))
        if (star[1] == '/')
            return const_cast<char *>(star);
    return nullptr;
}

char *strIStr(const char *text, const char *part)
{
    if (!text || !part || !*part)
        return nullptr;
    size_t n = std::strlen(part);
    // At most strlen(part) bytes are compared at each position; where the rest of text is shorter,
    // its NUL meets a byte of part and the compare fails, so nothing past the end is read.
    for (const char *p = text; *p; p++)
        if (str_compare(p, part, n, true) == 0)
            return const_cast<char *>(p);
    return nullptr;
}

char *strEnd(const char *text)
{
    return text ? const_cast<char *>(text + std::strlen(text)) : nullptr;
}

// Reads like atol (blanks, sign, digits) but saturates instead of overflowing.
static long str_atol(const char *text, long low, long high)
{
    if (!text)
        return 0;
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    // Accumulate towards the sign's own limit so that LONG_MIN is reachable.
    long value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        int digit = *p - '0';
        if (negative) {
            // With int bounds, value -214748364 and digit 8 give (INT_MIN + 8) / 10 = -214748364,
            // not below it, so -2147483648 is reached; digit 9 gives -214748363 (division
            // truncates towards zero), so INT_MIN is returned and further digits are not read.
            if (value < (low + digit) / 10)
                return low;
            value = value * 10 - digit;
        } else {
            // Likewise 214748364 with digit 8 exceeds (INT_MAX - 8) / 10 = 214748363 and gives
            // INT_MAX.
            if (value > (high - digit) / 10)
                return high;
            value = value * 10 + digit;
        }
    }
    return value;
}

int strAtoi(const char *text)
{
    return static_cast<int>(str_atol(text, INT_MIN, INT_MAX));
}

long strAtol(const char *text)
{
    return str_atol(text, LONG_MIN, LONG_MAX);
}

double strAtof(const char *text)
{
    if (!text)
        return 0.0;
    // Created once, on the first call; if newlocale fails, strtod reads in the current locale
    // instead.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0))
        return std::strtod(text, nullptr);
    return strtod_l(text, nullptr, cLocale);
}

bool strHasChar(int c, const char *set)
{
    // Without the test for 0, strchr would find the set's terminator and make NUL a member of
    // every set.
    if (!set || c == 0)
        return false;
    return std::strchr(set, c) != nullptr;
}

char *strSkip(const char *text, const char *set)
{
    if (!text)
        return nullptr;
    const char *p = text;
    while (*p && strHasChar(static_cast<unsigned char>(*p), set))
        p++;
    // An empty text, or one made only of set characters, gives null rather than its NUL; a null
    // set skips nothing.
    return *p ? const_cast<char *>(p) : nullptr;
}

char *strSqueeze(char *text, int c)
{
    if (!text || c == 0)
        return text;
    char ch = static_cast<char>(c);
    char *to = text;
    for (const char *from = text; *from; from++) {
        // to[-1] is the last byte written, so runs are judged on the output: "a//b/" squeezed by
        // '/' becomes "a/b/".
        if (*from == ch && to > text && to[-1] == ch)
            continue;
        *to++ = *from;
    }
    *to = '\0';
    return text;
}

char *strLower(char *text)
{
    if (text)
        for (char *p = text; *p; p++)
            *p = static_cast<char>(str_lower(static_cast<unsigned char>(*p)));
    return text;
}

char *strUpper(char *text)
{
    if (text)
        for (char *p = text; *p; p++)
            *p = static_cast<char>(str_upper(static_cast<unsigned char>(*p)));
    return text;
}

char *strRemove(const char *text, const char *set)
{
    if (!text)
        return nullptr;
    std::string out;
    for (const char *p = text; *p; p++)
        if (!strHasChar(static_cast<unsigned char>(*p), set))
            out += *p;
    return memStr(out.c_str(), "strRemove");
}

static std::string str_replace(const char *text, const char *oldPart, const char *newPart)
{
    std::string out;
    size_t oldLen = strLen(oldPart);
    // strstr finds an empty oldPart at every position without advancing p, so the text is returned
    // whole instead.
    if (oldLen == 0)
        return text;
    const char *p = text;
    // Each search resumes after the replaced match, so inserted text is never searched again:
    // "a.b" with "." replaced by ".." gives "a..b".
    while (const char *hit = std::strstr(p, oldPart)) {
        out.append(p, hit - p);
        if (newPart)
            out += newPart;
        p = hit + oldLen;
    }
    out += p;
    return out;
}

char *strReplace(const char *text, const char *oldPart, const char *newPart)
{
    if (!text)
        return nullptr;
    return memStr(str_replace(text, oldPart, newPart).c_str(), "strReplace");
}

char *strReplaceFree(char *text, const char *oldPart, const char *newPart)
{
    char *result = strReplace(text, oldPart, newPart);
    // strReplace has already copied into a new block, so the result never points into the released
    // text.
    memFree(text, "strReplaceFree");
    return result;
}

const char *strReplaceTemp(const char *text, const char *oldPart, const char *newPart)
{
    static char *held = nullptr;
    // Build first: text may point into the previous result.
    char *result = text ? memStr(str_replace(text, oldPart, newPart).c_str(), "strReplaceTemp")
                        : nullptr;
    // The previous result is released only after the new one exists; a null text still releases it
    // and leaves held null.
    memFree(held, "strReplaceTemp");
    held = result;
    return held;
}
