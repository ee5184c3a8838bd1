// The display tokenizer: one table of lines with their tokens and colours, the backward
// recolouring across a chain, and the keyword lists by language.
#include <gtest/gtest.h>

#include "guicore/srctoken.h"

namespace {

// Joins each token's text in brackets followed by one letter taken from cls by the token's colour
// index, so a whole line's tokens and colours compare as one string.
std::string render(const TokenLine &line)
{
    // The letters stand for colour indices 0 to 4 in order. The cases below show K on the keywords
    // "class" and "int", C on comment text, S on quoted text, and P on "#" and directive names.
    static const char cls[] = {'T', 'K', 'C', 'S', 'P'};
    std::string out;
    for (const SourceToken &t : line.tokens)
        out += "[" + t.text + "]" + cls[t.colour];
    return out;
}

TEST(Tokenizer, TableOfLines)
{
    // One row per line: the text, whether the line starts inside a comment, the tab width, whether
    // C++ keywords count, the expected rendering, and whether the line should end inside a
    // comment.
    struct Case {
        const char *text;
        bool start;
        int tabSpace;
        bool cpp;
        const char *tokens;
        bool end;
    };
    const Case cases[] = {
        {"x = 1; /* start\n", false, 2, true, "[x]T[ ]T[=]T[ ]T[1]T[;]T[ ]T[/*]C[ ]C[start]C[]C", true},
        {"end */ code\n", true, 2, true, "[end]C[ ]C[*/]C[ ]T[code]T[]T", false},
        {"end */ code\n", false, 2, true, "[end]C[ ]C[*/]C[ ]T[code]T[]T", false},
        {"c = '\\'';\n", false, 2, true, "[c]T[ ]T[=]T[ ]T[']S[\\]S[']S[']S[;]T[]T", false},
        {"s = \"a\\\"b\";\n", false, 2, true,
         "[s]T[ ]T[=]T[ ]T[\"]S[a]S[\\]S[\"]S[b]S[\"]S[;]T[]T", false},
        {"\"a\\\\\";\n", false, 2, true, "[\"]S[a]S[\\]S[\\]S[\"]S[;]T[]T", false},
        {"#include <sys/types.h>\n", false, 2, true,
         "[#]P[include]P[ ]T[<]T[sys/types.h]T[>]T[]T", false},
        {"#include \"a/b.h\" x/y\n", false, 2, true,
         "[#]P[include]P[ ]T[\"]S[a/b.h]S[\"]S[ ]T[x]T[/]T[y]T[]T", false},
        {"#define S(x) #x\n", false, 2, true,
         "[#]P[define]P[ ]T[S]T[(]T[x]T[)]T[ ]T[#]P[x]T[]T", false},
        {"#\tdefine X\n", false, 4, true, "[#    ]P[define]P[ ]T[X]T[]T", false},
        {"#if 1 #endif\n", false, 2, true, "[#]P[if]P[ ]T[1]T[ ]T[#]P[endif]T[]T", false},
        {"class int Int\n", false, 2, true, "[class]K[ ]T[int]K[ ]T[Int]T[]T", false},
        {"class int Int\n", false, 2, false, "[class]T[ ]T[int]K[ ]T[Int]T[]T", false},
        {"a; // x /* y\n", false, 2, true, "[a]T[;]T[ ]T[//]C[ ]C[x]C[ ]C[/]C[*]C[ ]C[y]C[]T", false},
        {"/* a *b **/\n", false, 2, true, "[/*]C[ ]C[a]C[ ]C[*b]C[ ]C[*]C[*/]C[]T", false},
        {"0x1F a%b\r\n", false, 2, true, "[0x1F]T[ ]T[a%b]T[]T", false},
        {"'\"' \"/*\" x\n", false, 2, true, "[']S[\"]S[']S[ ]T[\"]S[/]S[*]S[\"]S[ ]T[x]T[]T", false},
        {"", false, 2, true, "", false},
        {"", true, 2, true, "", true},
    };
    // Each row is checked three ways: the rendering, the line's own end flag, and the standalone
    // tokEndsInComment.
    for (const Case &c : cases) {
        TokenOptions o;
        o.cplusplus = c.cpp;
        o.tabSpace = c.tabSpace;
        TokenLine line(c.text, c.start, o);
        EXPECT_EQ(render(line), c.tokens) << c.text;
        EXPECT_EQ(line.endInComment, c.end) << c.text;
        // tokEndsInComment gets only the text and the start state, without the options, and must
        // still agree with the full tokenization.
        EXPECT_EQ(tokEndsInComment(c.text, c.start), c.end) << c.text;
    }
}

TEST(Tokenizer, CloseInCodeRecoloursBackIntoEarlierLinesOfTheChain)
{
    TokenOptions o;
    TokenChain chain;
    chain.append(TokenLine("/* c */\n", false, o));
    chain.append(TokenLine("int a;\n", false, o));
    chain.append(TokenLine("end */ x\n", false, o));
    EXPECT_EQ(render(chain[0]), "[/*]C[ ]C[c]C[ ]C[*/]C[]C");
    EXPECT_EQ(render(chain[1]), "[int]C[ ]C[a]C[;]C[]C");
    EXPECT_EQ(render(chain[2]), "[end]C[ ]C[*/]C[ ]T[x]T[]T");
    // Only the colour changes.
    EXPECT_FALSE(chain[1].tokens[0].inComment);
}

TEST(Tokenizer, KeywordsByLanguageAndDisplayColumns)
{
    // The languages "C", "C++" and "Ada95" take the C-style tokenizing. An unknown name, an empty
    // name and null do not.
    EXPECT_TRUE(tokLanguageHasCpp("C"));
    EXPECT_TRUE(tokLanguageHasCpp("C++"));
    EXPECT_TRUE(tokLanguageHasCpp("Ada95"));
    EXPECT_FALSE(tokLanguageHasCpp("Fortran"));
    EXPECT_FALSE(tokLanguageHasCpp(""));
    EXPECT_FALSE(tokLanguageHasCpp(nullptr));
    // The second argument picks the C++ list, which alone holds "wchar_t". Matching is case
    // sensitive, so "While" is no keyword.
    EXPECT_TRUE(tokIsKeyword("while", false));
    EXPECT_FALSE(tokIsKeyword("While", true));
    EXPECT_TRUE(tokIsKeyword("wchar_t", true));
    EXPECT_FALSE(tokIsKeyword("wchar_t", false));
    TokenOptions o;
    o.tabSpace = 4;
    TokenLine line("a\tb\t\tc\n", false, o);
    // a | tab to 4 | b | tab to 8 | tab to 12 | c | line end
    EXPECT_EQ(line.columns, (std::vector<size_t>{0, 1, 4, 5, 8, 12, 13, 13}));
    // Token 1 is the first tab. It starts at column 1 and reaches column 4, so it is shown as
    // three blanks.
    EXPECT_EQ(line.displayText(1), "   ");
}

}  // namespace
