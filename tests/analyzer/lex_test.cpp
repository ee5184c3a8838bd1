// Tests of the token kinds and the lexer: keywords by mode, compiler words, serial numbers
// and the control keywords counted for the metrics.
#include "front_fixture.h"

#include "analyzer/tok.h"
#include "database/vdbkind.h"

#include <cstring>

using namespace front;

namespace {

TEST(TokKinds, Names)
{
    struct Case {
        int kind;
        const char *name;
    };
    const Case cases[] = {
        {0, "EOF"},
        {1, "character-literal"},
        {2, ""},
        {4, "identifier-literal"},
        {6, "string-literal"},
        {7, "&"},
        {33, "<<"},
        {34, ""},
        {35, "<<="},
        {56, "~"},
        {57, ""},
        {58, "asm"},
        {96, "reinterpret_cast"},
        {120, "while"},
        {121, ""},
        {122, "extension-type"},
        {123, ""},
        {124, ""},
        {-1, ""},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(tokName(c.kind), c.name) << c.kind;
        EXPECT_STREQ(sTokenName(c.kind), c.name) << c.kind;
    }
}

// Passing the length separately lets lexKeyword compare exactly the word's bytes, with no
// terminator needed inside the lexer.
int classify(const char *word)
{
    return lexKeyword(word, strlen(word));
}

// Words that only C++ has ("class", "new", "bool", "wchar_t") come back as plain identifiers in
// mode 0, and "restrict" is dropped in mode 0 but is an identifier in mode 1. Every spelling of
// alignof maps to TOK_SIZEOF. Matching is exact and case-sensitive, so "Int", "unsignedx" and
// "restricted" stay identifiers.
TEST(LexKeyword, ByMode)
{
    struct Case {
        const char *word;
        int inC, inCpp;
    };
    const Case cases[] = {
        {"class", TOK_IDENT, TOK_CLASS},
        {"new", TOK_IDENT, TOK_NEW},
        {"bool", TOK_IDENT, TOK_BOOL},
        {"export", TOK_EXPORT, TOK_EXPORT},
        {"asm", TOK_ASM, TOK_ASM},
        {"_asm", TOK_ASM, TOK_ASM},
        {"__asm", TOK_ASM, TOK_ASM},
        {"__asm__", TOK_ASM, TOK_ASM},
        {"int", TOK_KINT, TOK_KINT},
        {"while", TOK_WHILE, TOK_WHILE},
        {"reinterpret_cast", TOK_IDENT, TOK_REINTERPRET_CAST},
        {"wchar_t", TOK_IDENT, TOK_WCHAR_T},
        {"Int", TOK_IDENT, TOK_IDENT},
        {"i", TOK_IDENT, TOK_IDENT},
        {"unsignedx", TOK_IDENT, TOK_IDENT},
        {"restrict", TOK_IGNORE, TOK_IDENT},
        {"__restrict", TOK_IGNORE, TOK_IGNORE},
        {"__restrict__", TOK_IGNORE, TOK_IGNORE},
        {"restricted", TOK_IDENT, TOK_IDENT},
        {"alignof", TOK_SIZEOF, TOK_SIZEOF},
        {"_Alignof", TOK_SIZEOF, TOK_SIZEOF},
        {"__alignof", TOK_SIZEOF, TOK_SIZEOF},
        {"__alignof__", TOK_SIZEOF, TOK_SIZEOF},
        {"alignas", TOK_IDENT, TOK_IDENT},
    };
    for (const Case &c : cases) {
        // The mode is set before each lookup, so no case inherits the mode that the previous case
        // left.
        lexSetMode(0);
        EXPECT_EQ(classify(c.word), c.inC) << c.word;
        lexSetMode(1);
        EXPECT_EQ(classify(c.word), c.inCpp) << c.word;
    }
}

TEST(LexKeyword, CompilerWords)
{
    // Clearing the compiler words first keeps registrations from other tests out of this one.
    lexReset();
    // The surrounding blanks are trimmed, so the word is stored as "__int64". The later ignore
    // call for the same word leaves it classified as TOK_EXTTYPE.
    lexExtType("  __int64  ");
    lexExtIgnore("__int64");
    lexExtIgnore("__cdecl");
    lexExtIgnore("   ");
    lexExtIgnore("int");
    lexExtIgnore("class");
    lexSetMode(0);
    EXPECT_EQ(classify("__int64"), TOK_EXTTYPE);
    EXPECT_EQ(classify("__cdecl"), TOK_IGNORE);
    EXPECT_EQ(classify("int"), TOK_KINT);
    // A registered ignore overrides "class" only in mode 0. The built-in "int" keeps TOK_KINT in
    // both modes.
    EXPECT_EQ(classify("class"), TOK_IGNORE);
    lexSetMode(1);
    EXPECT_EQ(classify("class"), TOK_CLASS);
    lexReset();
    // After a reset, __cdecl is an ordinary identifier again.
    EXPECT_EQ(classify("__cdecl"), TOK_IDENT);
}

TEST(LexToken, DropsAndNumbers)
{
    setup();
    // The comment, the stray '@' and the registered __cdecl produce no tokens and take no serial
    // numbers. This gives the serials int=1, a=2, ;=3 and EOF=4. The ignore word is registered
    // after the session opens and still applies to the text lexed afterwards.
    Session s("int /* c */ a @ __cdecl;\n", "t.c");
    lexExtIgnore("__cdecl");
    struct Want {
        int kind;
        unsigned long serial;
    };
    const Want want[] = {{TOK_KINT, 1}, {TOK_IDENT, 2}, {TOK_SEMI, 3}, {TOK_EOF, 4}};
    for (const Want &w : want) {
        unsigned long serial = 0;
        EXPECT_EQ(lexToken(nullptr, nullptr, nullptr, &serial, nullptr, nullptr), w.kind);
        EXPECT_EQ(serial, w.serial);
    }
}

TEST(LexToken, AssemblyKeywordUsesASerial)
{
    setup();
    Session s("__asm nop;\nint x;\n", "t.c");
    unsigned long serial = 0;
    EXPECT_EQ(lexToken(nullptr, nullptr, nullptr, &serial, nullptr, nullptr), TOK_KINT);
    // The whole "__asm nop;" region is skipped, and int arrives with serial 2, so the skipped
    // region consumed one serial.
    EXPECT_EQ(serial, 2u);
}

TEST(LexToken, AssemblyRegionSeesEveryRawTokenAfterItsKeyword)
{
    // The assembly reader traces each raw token it reads, blanks included.
    setup();
    Session s("__asm__  volatile (\"nop\");\nint x;\n", "t.c");
    debugSet("asm:trace");
    testing::internal::CaptureStdout();
    // The assembly reader stops before the ';', which is returned as the first token.
    EXPECT_EQ(lexToken(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), TOK_SEMI);
    std::string out = testing::internal::GetCapturedStdout();
    // Tracing is switched off again so that later tests print nothing.
    debugSet("asm:trace=off");
    // Columns count from 0: "__asm__" fills columns 0 to 6, so the two blanks start at column 7
    // and "volatile" starts at column 9.
    EXPECT_EQ(out, "Asm: '  ' <1,7>\nAsm: 'volatile' <1,9>\nAsm: ' ' <1,17>\nAsm: '(' <1,18>\n"
                   "Asm: '\"nop\"' <1,19>\nAsm: ')' <1,24>\n");
}

TEST(LexToken, ControlKeywordsOfActiveCodeOnly)
{
    setup();
    Session s("void f(void) { if (a && b || c) while (d) ; }\n#if 0\nif (x && y) for (;;) ;\n"
              "#endif\n",
              "t.c");
    // The lexer reads to EOF (kind 0) so that every active control keyword is recorded before the
    // metrics are queried.
    while (lexToken(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0) {
    }
    unsigned long record = metFunction(1, 4, "f");
    // Only the active line counts: 1 + if + while gives 3. The strict value also adds && and ||
    // for 5. The if, && and for inside #if 0 add nothing.
    EXPECT_EQ(metValue(record, METRIC_CYCLOMATIC), 3u);
    EXPECT_EQ(metValue(record, METRIC_CYCLOMATIC_STRICT), 5u);
}

}  // namespace
