// id_test.cpp - rendering and joining identifier lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyzer/id.h"
#include "analyzer/tok.h"
#include "analyzer/type.h"
#include "runtime/mem.h"

namespace {

// One element handed to idAlloc: its text, null where the token kind alone gives the rendering,
// and that kind.
struct Part {
    const char *text;
    int kind;
};

std::string render(const std::vector<Part> &parts)
{
    IdPart *l = nullptr;
    for (const Part &p : parts)
        l = idAlloc(p.text, p.kind, 0, 0, l);
    char *t = idText(l);
    std::string s = t ? t : "<none>";
    memFree(t, "render");
    idFree(l);
    return s;
}

TEST(IdList, Rendering)
{
    struct Case {
        std::vector<Part> parts;
        const char *text;
    };
    const Case cases[] = {
        {{{"std", TOK_IDENT}, {nullptr, TOK_COLONCOLON}, {"string", TOK_IDENT}}, "std::string"},
        {{{nullptr, TOK_UNSIGNED}, {nullptr, TOK_KINT}}, "unsigned int"},
        {{{nullptr, TOK_OPERATOR}, {nullptr, TOK_LPAREN}, {nullptr, TOK_RPAREN}}, "operator( )"},
        {{{nullptr, TOK_OPERATOR}, {nullptr, TOK_PLUS}}, "operator+"},
        {{{nullptr, TOK_OPERATOR}, {"Foo", TOK_IDENT}}, "operator Foo"},
        {{{nullptr, TOK_OPERATOR}, {nullptr, TOK_NEW}}, "operator new"},
        {{{nullptr, TOK_OPERATOR}, {"delete[]", TOK_DELETE}}, "operator delete[]"},
        {{{nullptr, TOK_OPERATOR}, {"()", TOK_LPAREN}}, "operator()"},
        {{{nullptr, TOK_OPERATOR}, {nullptr, TOK_PLUSEQ}}, "operator+="},
        {{{nullptr, TOK_OPERATOR}, {nullptr, TOK_BOOL}}, "operator bool"},
        {{{nullptr, TOK_OPERATOR}, {nullptr, TOK_CONST}, {nullptr, TOK_KCHAR}, {nullptr, TOK_STAR}},
         "operator const char *"},
        {{{nullptr, TOK_KCHAR}, {nullptr, TOK_STAR}, {nullptr, TOK_STAR}}, "char * *"},
        {{{nullptr, TOK_KINT}, {nullptr, TOK_LBRACKET}, {nullptr, TOK_RBRACKET}}, "int [ ]"},
        {{{nullptr, TOK_STRUCT}, {nullptr, 0}, {"X", TOK_IDENT}}, "struct X"},  // a marker adds no blank
        {{{nullptr, 0}, {"X", TOK_IDENT}}, "X"},
        {{{nullptr, 0}}, "<none>"},
        {{}, "<none>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(c.parts), c.text);
}

// Parts are reused after release; texts just under, at and over the reused block size
// must come back whole, and renderings into a caller's string agree with idText.
TEST(IdList, ReusedPartsKeepTheirTexts)
{
    // Each round after the first allocates after the previous round's idFree, so its parts come
    // from released ones.
    for (int round = 0; round < 3; round++) {
        std::vector<std::string> names;
        // Lengths 30 to 33 straddle the reused block size and 200 lies far over it; each name
        // takes the next letter, 'a' to 'g', so a text swapped between parts shows.
        for (size_t n : {1u, 30u, 31u, 32u, 33u, 200u, 5u})
            names.push_back(std::string(n, static_cast<char>('a' + names.size())));
        IdPart *l = nullptr;
        std::string want;
        for (const std::string &n : names) {
            l = idAlloc(n.c_str(), TOK_IDENT, 1, 0, l);
            want += (want.empty() ? "" : " ") + n;
        }
        // Starting from "stale" shows that idTextInto replaces the string rather than appending to
        // it.
        std::string into = "stale";
        ASSERT_TRUE(idTextInto(l, into));
        EXPECT_EQ(into, want);
        char *t = idText(l);
        EXPECT_STREQ(t, want.c_str());
        memFree(t, "test");
        idFree(l);
    }
    std::string none = "stale";
    // With no list idTextInto returns false and still empties the string.
    EXPECT_FALSE(idTextInto(nullptr, none));
    EXPECT_EQ(none, "");
    idReset();
}

TEST(IdList, JoinCopyAndPositions)
{
    IdPart *a = idAlloc("a", TOK_IDENT, 3, 7, nullptr);
    // Joining with a null list on either side returns the other list itself.
    EXPECT_EQ(idJoin(nullptr, a), a);
    EXPECT_EQ(idJoin(a, nullptr), a);

    IdPart *k = idAppendKind(TOK_LPAREN, nullptr);
    k = idAppendKind(TOK_RPAREN, k);
    EXPECT_EQ(idLine(k), 0);
    k = idPrependKind(TOK_KINT, k);
    IdPart *j = idJoin(a, k);
    // The joined list takes its position from its first part, a.
    EXPECT_EQ(idLine(j), 3);
    EXPECT_EQ(idColumn(j), 7);
    IdPart *c = idCopy(j);
    char *t1 = idText(j);
    char *t2 = idText(c);
    // The order is a, then the prepended int, then the appended parentheses, each separated by a
    // blank.
    EXPECT_STREQ(t1, "a int ( )");
    EXPECT_STREQ(t2, t1);
    memFree(t1, "test");
    memFree(t2, "test");
    // The copy is a separate list, so each one is freed on its own.
    idFree(j);
    idFree(c);

    // A list of static then int; typeIsStatic finds the static part, and a null list gives false.
    IdPart *s = idAlloc(nullptr, TOK_STATIC, 0, 0, nullptr);
    s = idAlloc(nullptr, TOK_KINT, 0, 0, s);
    EXPECT_TRUE(typeIsStatic(s));
    EXPECT_FALSE(typeIsStatic(nullptr));
    idFree(s);
}

}  // namespace
