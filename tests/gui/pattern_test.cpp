// Search and name-filter patterns: the translation of typed text, placements, whole-name
// and prefix matches, one search per line, the C locale, and the refusals.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "guicore/pattern.h"

namespace {

TEST(PatternTranslate, Table)
{
    struct Case {
        const char *text;
        bool fold;
        const char *pattern;
    };
    const Case cases[] = {
        {"", false, ""},
        {"", true, ""},
        {"abc", false, "abc"},
        {"aQ", true, "[Aa][Qq]"},
        {"a.b", true, "[Aa]\\.[Bb]"},
        {"a.b", false, "a\\.b"},
        {"x[i]", false, "x\\[i\\]"},
        {"x+1", true, "[Xx]\\+1"},
        {"^a$", false, "\\^a\\$"},
        {"get*", false, "get.*"},
        {"*Ptr?", true, ".*[Pp][Tt][Rr]."},
        // A typed backslash is doubled in both modes and matches one backslash.
        {"a\\b", false, "a\\\\b"},
        {"a\\b", true, "[Aa]\\\\[Bb]"},
        {"\\1", false, "\\\\1"},
        // Groups, intervals and alternatives are ordinary characters in this syntax.
        {"f(x)|{y}", false, "f(x)|{y}"},
        // Bytes above 127 and non-letters are never folded.
        {"\xe9t\xc9", true, "\xe9[Tt]\xc9"},
        {"9_-", true, "9_-"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(patternTranslate(c.text, c.fold), c.pattern) << c.text << " fold " << c.fold;
}

TEST(PatternPlace, Table)
{
    struct Case {
        const char *text;
        bool fold;
        int placement;
        bool exact;
        const char *pattern;
    };
    const Case cases[] = {
        {"a.b", true, PATTERN_CONTAINS, false, ".*[Aa]\\.[Bb].*"},
        {"a.b", false, PATTERN_CONTAINS, false, ".*a\\.b.*"},
        {"count", false, PATTERN_ENDS, false, ".*count$"},
        {"x[i]", false, PATTERN_BEGINS, false, "x\\[i\\].*"},
        {"x+1", true, PATTERN_IS, false, "[Xx]\\+1$"},
        {"x", false, 17, false, "x$"},
        {"get*", false, PATTERN_CONTAINS, true, "get.*$"},
        {"", false, PATTERN_CONTAINS, false, ".*.*"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(patternPlace(patternTranslate(c.text, c.fold), c.placement, c.exact), c.pattern) << c.text;
}

TEST(NameFilter, WholeNameMatches)
{
    struct Case {
        const char *typed;
        int mode;  // 0 Case, 1 No Case, 2 Regex
        const char *name;
        bool passes;
    };
    const Case cases[] = {
        {"Foo", 1, "foo", true},
        {"Foo", 1, "FOO", true},
        {"Foo", 1, "Foobar", false},
        {"Foo", 0, "foo", false},
        {"Foo*", 0, "Foobar", true},
        {"*bar", 0, "Foobar", true},
        {"F?o", 0, "Fxo", true},
        {"F?o", 0, "Fo", false},
        {"a.b", 0, "axb", false},
        {"a.b", 0, "a.b", true},
        {"a\\b", 0, "a\\b", true},
        {"\xe9T\xe9", 1, "\xe9t\xe9", true},
        {"\xc9T\xc9", 1, "\xe9t\xe9", false},
        {"f.*", 2, "foo", true},
        {"fo", 2, "foo", false},
        {"^foo$", 2, "foo", true},
        {"a\\|ab", 2, "ab", true},
        {"[ab]+", 2, "abba", true},
        {"*", 0, "anything", true},
        {"", 0, "x", false},
        {"", 0, "", true},
    };
    for (const Case &c : cases) {
        NameFilter f;
        int status = c.mode == 2 ? f.compile(c.typed) : f.fromText(c.typed, c.mode == 1);
        ASSERT_EQ(status, PATTERN_OK) << c.typed << ": " << f.message();
        EXPECT_EQ(f.match(c.name), c.passes) << c.typed << " mode " << c.mode << " on " << c.name;
    }
}

TEST(NameFilter, NullNameAndNullText)
{
    NameFilter f;
    EXPECT_EQ(f.fromText("x*", false), PATTERN_OK);
    EXPECT_FALSE(f.match(nullptr));  // a missing text never matches a non-empty pattern
    EXPECT_EQ(f.fromText("", false), PATTERN_OK);
    EXPECT_TRUE(f.match(nullptr));  // ... but matches the empty one
    EXPECT_EQ(f.compile(nullptr), PATTERN_NULL);
    EXPECT_FALSE(f.hasText());
    EXPECT_TRUE(f.match(nullptr));
}

TEST(Patterns, Refusals)
{
    struct Case {
        std::string typed;
        bool regex;
        int status;
        const char *message;  // part of the message
    };
    const Case cases[] = {
        {"[a", true, PATTERN_BAD, "Unmatched [, [^, [:, [., or [="},
        {"\\(a", true, PATTERN_BAD, "Unmatched ( or \\("},
        {"\\(a\\)\\1", true, PATTERN_BACKREF, "Back-references"},
        {"x\\9", true, PATTERN_BACKREF, "Back-references"},
        // Typed in plain text the backslash is doubled: a backslash and a digit, accepted.
        {"\\1", false, PATTERN_OK, ""},
        {"\\\\1", true, PATTERN_OK, ""},
        {std::string(PATTERN_MAX_BYTES, 'a'), true, PATTERN_OK, ""},
        {std::string(PATTERN_MAX_BYTES + 1, 'a'), true, PATTERN_TOO_LONG, "longer than 1000 bytes"},
        // "+" doubles its element when compiled: stacked or deeply nested ones are refused,
        // as is any repetition of a repetition; independent ones are fine.
        {"a++", true, PATTERN_TOO_COMPLEX, "too complex"},
        {"a**", true, PATTERN_TOO_COMPLEX, "too complex"},
        {"x?+", true, PATTERN_TOO_COMPLEX, "too complex"},
        {"za'\xb4\xb4\xb4\xba" + std::string(25, '+'), true, PATTERN_TOO_COMPLEX, "too complex"},
        {"W*`???+++++++^+++++?W", true, PATTERN_TOO_COMPLEX, "too complex"},  // over 10 s to compile
        {std::string(12, '(') + "a" + std::string(12, ')'), true, PATTERN_OK, ""},
        {[] {
             std::string p = "a";
             for (int i = 0; i < 12; i++)
                 p = "\\(" + p + "+\\)";
             return p;
         }(),
         true, PATTERN_TOO_COMPLEX, "too complex"},
        {"a+b+c+d+e+f+g+h+i+j+k+l+", true, PATTERN_OK, ""},
        {"+a\\(*b\\|?c\\)", true, PATTERN_OK, ""},  // operators with nothing before them are characters
        {"[+*?]+x", true, PATTERN_OK, ""},
        // Plain text never reaches the regex library: 300 letters (1,200 bytes translated
        // with folding) are accepted.
        {std::string(300, 'a'), false, PATTERN_OK, ""},
    };
    for (const Case &c : cases) {
        NameFilter f;
        int status = c.regex ? f.compile(c.typed.c_str()) : f.fromText(c.typed.c_str(), true);
        EXPECT_EQ(status, c.status) << c.typed.substr(0, 20);
        EXPECT_NE(f.message().find(c.message), std::string::npos) << f.message();
        if (status != PATTERN_OK) {
            // A refused pattern matches nothing, not even an empty name.
            EXPECT_FALSE(f.match(""));
            EXPECT_FALSE(f.match("a"));
        }
    }
}

// Plain text is matched without the library, with the answers its translation gives.
TEST(NameFilter, PlainTextAgreesWithItsTranslation)
{
    const char *texts[] = {"", "*", "**", "?", "a", "A*", "*a", "a*b", "*a*b*", "a?c", "?*?", "x[i]", "a.b", "a\\b",
                           "^a$", "a+", "f(x)", "*\xe9*", "a\nb", "*\n*", "\n", "ab*ab", "*ab*ab*"};
    const std::string names[] = {"", "a", "A", "ab", "aB", "abc", "acb", "ac", "axbyb", "x[i]", "xi", "a.b", "axb",
                                 "a\\b", "^a$", "a+", "aa", "f(x)", "\xe9t\xe9", "a\nb", "\n", "ab\nab",
                                 "abab", "abxab", std::string("a\0b", 3), "abcabcab"};
    for (const char *text : texts) {
        for (bool fold : {false, true}) {
            NameFilter plain;
            Regex translated;
            ASSERT_EQ(plain.fromText(text, fold), PATTERN_OK);
            ASSERT_EQ(translated.compile(patternTranslate(text, fold)), PATTERN_OK) << text;
            EXPECT_EQ(plain.pattern(), patternTranslate(text, fold));
            for (const std::string &name : names) {
                long m = translated.matchAtStart(name.data(), name.size());
                bool whole = m >= 0 && (size_t)m == name.size();
                EXPECT_EQ(plain.match(name.data(), name.size()), whole)
                    << "text '" << text << "' fold " << fold << " name '" << name << "'";
            }
        }
    }
}

TEST(SearchPattern, MatchWholeAndPrefix)
{
    SearchPattern p;
    ASSERT_EQ(p.fromText("count", false, PATTERN_BEGINS, false), PATTERN_OK);
    EXPECT_EQ(p.match("counter", false), 7);
    EXPECT_EQ(p.match("counter", true), 1);
    ASSERT_EQ(p.compile("coun"), PATTERN_OK);
    EXPECT_EQ(p.match("counter", true), 0);  // only a prefix matches
    EXPECT_EQ(p.match("counter", false), 4);
    EXPECT_EQ(p.match("recount", false), 0);  // matches at the first character only
    EXPECT_EQ(p.match(nullptr, false), 0);
    // An empty text placed "contains" matches every text, yet an empty match counts as none.
    ASSERT_EQ(p.fromText("", false, PATTERN_CONTAINS, false), PATTERN_OK);
    EXPECT_EQ(p.pattern(), ".*.*");
    EXPECT_EQ(p.match("abc", false), 3);
    EXPECT_EQ(p.match("", false), 0);
}

TEST(SearchPattern, OneSearchPerLine)
{
    struct Case {
        const char *typed;
        const char *line;
        bool found;
        size_t start, length;
    };
    const Case cases[] = {
        {"foo", "a foo b foo", true, 2, 3},
        {"^foo", "foo bar", true, 0, 3},
        {"^foo", "bar foo", false, 0, 0},  // "^" is the start of the line, not of each try
        {"o*", "foo", false, 0, 0},        // the leftmost match is the empty one at 0: no find
        {"x*", "abc", false, 0, 0},
        {"b\\|ab", "cab", true, 1, 2},
    };
    for (const Case &c : cases) {
        SearchPattern p;
        ASSERT_EQ(p.compile(c.typed), PATTERN_OK) << c.typed;
        size_t start = 99, length = 99;
        std::string line = c.line;
        EXPECT_EQ(p.find(line.data(), line.size(), &start, &length), c.found) << c.typed << " in " << c.line;
        if (c.found) {
            EXPECT_EQ(start, c.start) << c.typed;
            EXPECT_EQ(length, c.length) << c.typed;
        }
    }
}

// Whatever locale the toolkit set, a byte above 127 is one character.
TEST(Patterns, BytesInTheCLocale)
{
    const char *previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    bool utf8 = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    NameFilter one, two;
    ASSERT_EQ(one.compile("a.b"), PATTERN_OK);
    ASSERT_EQ(two.compile("a..b"), PATTERN_OK);
    EXPECT_FALSE(one.match("a\xc3\xa9"
                           "b"));  // two bytes of UTF-8 are two characters
    EXPECT_TRUE(two.match("a\xc3\xa9"
                          "b"));
    EXPECT_TRUE(one.match("a\xff"
                          "b"));  // and an invalid sequence is no error
    NameFilter bad;
    EXPECT_EQ(bad.compile("a\\(b"), PATTERN_BAD);
    EXPECT_EQ(bad.message(), "Unmatched ( or \\(");  // the library's untranslated message
    std::setlocale(LC_ALL, saved.c_str());
    if (!utf8)
        GTEST_SKIP() << "no C.UTF-8 locale here: checked in the C locale only";
}

// Each search owns its pattern: compiling another never changes one in use.
TEST(Patterns, OwnedPatterns)
{
    NameFilter first, second;
    ASSERT_EQ(first.fromText("a*", false), PATTERN_OK);
    ASSERT_EQ(second.fromText("b*", false), PATTERN_OK);
    EXPECT_TRUE(first.match("abc"));
    EXPECT_FALSE(first.match("bcd"));
    EXPECT_TRUE(second.match("bcd"));
    Regex moved;
    ASSERT_EQ(moved.compile("x\\|y"), PATTERN_OK);
    Regex taken(std::move(moved));
    EXPECT_FALSE(moved.compiled());
    EXPECT_EQ(moved.matchAtStart("x", 1), -1);
    EXPECT_EQ(taken.matchAtStart("y", 1), 1);
    Regex assigned;
    assigned = std::move(taken);
    EXPECT_EQ(assigned.matchAtStart("x", 1), 1);
}

}  // namespace
