// pars_test.cpp - the parser through the whole analyzer: source text in, entities and
// references (as database kinds) out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyze_util.h"

using vlktest::analyze;
using vlktest::Result;

namespace {

// Database reference kinds used below.
enum { CALL = 5, CLASSDEFINE = 9, DECLARE = 11, DEFINE = 13, FRIEND = 15, INCLUDE = 21,
       MODIFY = 23, PUBLICBASE = 29, SET = 31, TYPED = 33, USE = 35, VIRTUALPRIVATEBASE = 37 };

TEST(Parser, DeclaratorsGiveNamesAndTypeTexts)
{
    Result r = analyze("int x, *y = &x, z[10];\n");
    ASSERT_TRUE(r.ent("x", 58) && r.ent("y", 58) && r.ent("z", 58));
    EXPECT_EQ(r.ent("x")->type, "int");
    EXPECT_EQ(r.ent("y")->type, "int *");
    EXPECT_EQ(r.ent("z")->type, "int [ ]");
    EXPECT_TRUE(r.has(USE, "<file>", "x"));
    EXPECT_TRUE(r.has(SET, "<file>", "y"));

    r = analyze("int (*fp)(int);\nint *f(int);\nunsigned long n = 5;\n");
    ASSERT_TRUE(r.ent("fp", 58));
    EXPECT_EQ(r.ent("fp")->type, "int ( * ) ( )");
    ASSERT_TRUE(r.ent("f", 128));
    EXPECT_EQ(r.ent("f")->type, "int *");
    ASSERT_TRUE(r.ent("n", 58));
    EXPECT_EQ(r.ent("n")->type, "unsigned long");
}

TEST(Parser, FunctionsAndParameterTexts)
{
    struct Case {
        const char *source;
        const char *name;
        int kind;
        const char *longName;
    };
    const Case cases[] = {
        {"int f(int a, char *b);", "f", 128, "f(int,char *)"},
        {"int f(void) { }", "f", 57, "f(void)"},
        {"int f() { }", "f", 57, "f"},
        {"int printf(const char *, ...);", "printf", 128, "printf(const char *,)"},
        {"static int f(void) { return 0; }", "f", 95, "f(void)"},
        {"f(a, b) int a; char *b; { }", "f", 57, "f(,,int,char *)"},
    };
    for (const Case &c : cases) {
        Result r = analyze(std::string(c.source) + "\n");
        const vlktest::Ent *e = r.ent(c.name);
        ASSERT_TRUE(e) << c.source;
        EXPECT_EQ(e->kind, c.kind) << c.source;
        EXPECT_EQ(e->longName, c.longName) << c.source;
    }

    // Something after a prototype whose parameter is a bare type name is not an
    // old-style parameter declaration: it must not swallow what follows.
    Result r = analyze("int g(size_t) attr((x));\nint h(void) { return 1; }\nint after;\n");
    EXPECT_TRUE(r.ent("g", 128));
    EXPECT_TRUE(r.ent("h", 57));
    EXPECT_TRUE(r.ent("after", 58));

    r = analyze("f(a, b) int a; char *b; { }\n");
    ASSERT_TRUE(r.ent("a", 63) && r.ent("b", 63));
    EXPECT_EQ(r.ent("a")->type, "int");
    EXPECT_EQ(r.ent("b")->type, "char *");
    EXPECT_EQ(r.count("a"), 1);
}

TEST(Parser, StorageClassesAndLinkage)
{
    Result r = analyze("extern int v;\nstatic int w;\nextern \"C\" { int a; } int b;\n"
                       "extern int v2; int v2 = 1;\n", "cpp");
    ASSERT_TRUE(r.ent("v", 130));
    EXPECT_TRUE(r.has(DECLARE, "<file>", "v"));
    ASSERT_TRUE(r.ent("w", 58));
    EXPECT_NE(r.ent("w")->type.find("static"), std::string::npos);
    EXPECT_TRUE(r.ent("a") && r.ent("b", 58));
    EXPECT_EQ(r.count("v2"), 1);
    EXPECT_TRUE(r.has(DECLARE, "<file>", "v2") && r.has(DEFINE, "<file>", "v2"));
}

TEST(Parser, ClassesBasesMembersAndFriends)
{
    Result r = analyze("class A : public B, virtual private C {\n"
                       "  int m;\n"
                       "public:\n"
                       "  void g() const;\n"
                       "  friend class F;\n"
                       "  virtual int h() = 0;\n"
                       "};\n"
                       "struct S;\n",
                       "cpp");
    ASSERT_TRUE(r.ent("A", 50));  // abstract through the pure h
    EXPECT_TRUE(r.has(PUBLICBASE, "A", "B"));
    EXPECT_TRUE(r.has(VIRTUALPRIVATEBASE, "A", "C"));
    ASSERT_TRUE(r.ent("m", 70));   // private member
    EXPECT_TRUE(r.has(CLASSDEFINE, "A", "m"));
    ASSERT_TRUE(r.ent("g", 141));  // public const member function, declared only
    ASSERT_TRUE(r.ent("h", 145));  // public pure virtual, declared only
    ASSERT_TRUE(r.ent("F"));
    EXPECT_TRUE(r.has(FRIEND, "A", "F"));
    ASSERT_TRUE(r.ent("S", 147));
    EXPECT_TRUE(r.has(DECLARE, "<file>", "S"));
}

TEST(Parser, MemberFunctionDefinedOutsideItsClass)
{
    Result r = analyze("class C { void f(); };\nvoid C::f() { }\n"
                       "struct D { void g(); };\nvoid D::g() { }\n"
                       "C::~C() { }\n",
                       "cpp");
    ASSERT_TRUE(r.ent("f", 133));
    EXPECT_EQ(r.count("f"), 2);
    EXPECT_TRUE(r.has(DEFINE, "C", "f"));
    EXPECT_TRUE(r.ent("g", 144));
    EXPECT_TRUE(r.has(DEFINE, "D", "g"));  // a struct is found as the qualifier
    EXPECT_EQ(r.count("D"), 1);
    EXPECT_TRUE(r.ent("~C"));
}

TEST(Parser, TypedefsAndTemplates)
{
    Result r = analyze("typedef struct { int a; } T;\ntypedef unsigned int U;\nU u;\n");
    ASSERT_TRUE(r.ent("[unnamed]", 123) && r.ent("T", 97));
    EXPECT_TRUE(r.has(TYPED, "T", "[unnamed]"));
    EXPECT_TRUE(r.has(TYPED, "u", "U"));

    // The struct and the typedef of the same name are two entities.
    r = analyze("typedef struct Item { int n; struct Item *next; } Item;\nItem *head;\n");
    ASSERT_TRUE(r.ent("Item", 96) && r.ent("Item", 97));
    EXPECT_TRUE(r.has(TYPED, "head", "Item"));

    r = analyze("List<int> items;\nnamespace N { int hidden; }\nusing namespace std;\n"
                "template <class T> class Box { T v; };\nint after;\n",
                "cpp");
    ASSERT_TRUE(r.ent("items"));
    EXPECT_EQ(r.ent("items")->type, "List");
    EXPECT_FALSE(r.ent("hidden"));
    EXPECT_TRUE(r.ent("Box", 52));
    EXPECT_TRUE(r.ent("after", 58));
}

TEST(Parser, EnumsAndElaboratedTypes)
{
    Result r = analyze("enum Color { RED, GREEN = RED + 1 };\nenum E e;\nstruct P *pp;\n");
    ASSERT_TRUE(r.ent("Color", 54) && r.ent("RED", 55) && r.ent("GREEN", 55));
    EXPECT_TRUE(r.has(USE, "Color", "RED"));
    ASSERT_TRUE(r.ent("E", 100));  // unknown enum reached through the type of e
    ASSERT_TRUE(r.ent("pp"));
    EXPECT_EQ(r.ent("pp")->type, "struct  P *");
}

TEST(Statements, ExpressionReferencesInOrder)
{
    struct Case {
        const char *body;
        std::vector<std::string> refs;
    };
    const Case cases[] = {
        {"x = y + f(z);", {"35:y", "5:f", "35:z", "31:x"}},
        {"a[i] += b;", {"35:b", "23:a", "35:i"}},
        {"i++;", {"35:i", "23:i"}},
        {"++i;", {"23:i", "35:i"}},
        {"a = b = c;", {"35:c", "31:b", "31:a"}},
        {"for (i = 0; i < n; i++) s += i;",
         {"31:i", "35:i", "35:n", "35:i", "23:i", "35:i", "23:s"}},
        {"again: goto again;", {}},
        {"return x ? y : z;", {"35:x", "35:y", "35:z"}},
    };
    for (const Case &c : cases) {
        Result r = analyze(std::string("int x, y, z, a[4], b, c, i, n, s;\nint f(int);\n"
                                       "void t(void) {\n") + c.body + "\n}\n");
        EXPECT_EQ(r.seq("t"), c.refs) << c.body;
    }
}

TEST(Statements, MembersCastsAndAllocation)
{
    Result r = analyze("struct N { struct N *next; };\n"
                       "void t(struct N *p, struct N *q) { p->next = q; }\n");
    EXPECT_TRUE(r.has(USE, "t", "q"));
    EXPECT_TRUE(r.has(SET, "t", "p"));
    EXPECT_TRUE(r.has(SET, "t", "next"));

    r = analyze("int v;\nvoid t() { int a = sizeof(T); a = (int)v; a = static_cast<int>(w); }\n",
                "cpp");
    EXPECT_TRUE(r.has(USE, "t", "T"));
    EXPECT_TRUE(r.has(USE, "t", "v"));
    EXPECT_FALSE(r.ent("w"));

    r = analyze("void t(int a, int *p) { Foo *f = new Foo(a); delete p; ::delete p; }\n", "cpp");
    EXPECT_TRUE(r.has(CALL, "t", "Foo"));
    EXPECT_TRUE(r.has(USE, "t", "a"));
    int uses = 0;
    for (const vlktest::Ref &ref : r.refs)
        uses += ref.kind == USE && ref.to == "p";
    EXPECT_EQ(uses, 2);
}

TEST(Statements, ConditionDeclaresALocal)
{
    Result r = analyze("int f(void);\nvoid t(void) { if (int n = f()) n++; }\n", "cpp");
    ASSERT_TRUE(r.ent("n", 61));
    EXPECT_TRUE(r.has(CALL, "t", "f"));
    EXPECT_TRUE(r.has(SET, "t", "n"));
    EXPECT_TRUE(r.has(MODIFY, "t", "n"));
}

TEST(Statements, UndeclaredCallMakesAnUnknownFunction)
{
    Result r = analyze("void t(void) { g(); }\n");
    ASSERT_TRUE(r.ent("g", 102));
    EXPECT_TRUE(r.has(CALL, "t", "g"));
}

// ---------------------------------------------------------------- mended faults

TEST(ParserFaults, NestedBraceInitializersStayATable)
{
    Result r = analyze("int t[2][2] = { {1, 2}, {3, k} };\nint after;\n"
                       "struct P { int x, y; } ps[] = { { 1, 2 }, { 3, 4 } }, last;\n");
    ASSERT_TRUE(r.ent("t", 58));
    EXPECT_TRUE(r.has(USE, "<file>", "k"));
    EXPECT_TRUE(r.ent("after", 58));
    EXPECT_TRUE(r.ent("ps", 58));
    EXPECT_TRUE(r.ent("last", 58));
}

TEST(ParserFaults, DoubleCloserEndsNestedTemplateArguments)
{
    Result r = analyze("vector<vector<int>> v;\nint after;\n", "cpp");
    ASSERT_TRUE(r.ent("v", 58));
    EXPECT_EQ(r.ent("v")->type, "vector");
    EXPECT_TRUE(r.ent("after", 58));
}

TEST(ParserFaults, BracesInsideExpressionsDoNotEndTheBody)
{
    Result r = analyze("struct p { int a, b; };\nint g(struct p);\n"
                       "void t(void) {\n"
                       "  int y = g((struct p){1, 2});\n"
                       "  int z = ({ int w = 3; w + 1; });\n"
                       "  if (g((struct p){ (1), 2 }) ) { y = z; }\n"
                       "  y = 4;\n"
                       "}\n"
                       "int after;\n");
    ASSERT_TRUE(r.ent("t", 57));
    EXPECT_TRUE(r.ent("y", 61) && r.ent("z", 61) && r.ent("w", 61));
    EXPECT_TRUE(r.has(SET, "t", "y"));
    EXPECT_TRUE(r.has(USE, "t", "z"));
    EXPECT_TRUE(r.ent("after", 58));
    int sets = 0;
    for (const vlktest::Ref &ref : r.refs)
        sets += ref.kind == SET && ref.from == "t" && ref.to == "y";
    EXPECT_EQ(sets, 3);  // the initialisation, `y = z` and `y = 4`
}

TEST(ParserFaults, BodiesWithoutEntityAreSkippedWhole)
{
    Result r = analyze("enum class E { A, B };\n{ int inner; }\nint after;\n", "cpp");
    EXPECT_FALSE(r.ent("A"));
    EXPECT_FALSE(r.ent("inner"));
    EXPECT_TRUE(r.ent("after", 58));
}

TEST(ParserFaults, DeepNestingIsSkippedWithoutRecursion)
{
    const int n = 20000;
    std::string src;
    const char *open[] = {"struct S { ", "extern \"C\" { ", "int f() { ", "int x = ", "int ("};
    const char *close[] = {"}; ", "} ", "} ", "", ");"};
    // Nested classes, linkage blocks, blocks, parentheses in expressions and declarators.
    for (int k = 0; k < 5; ++k) {
        src = open[k];
        if (k == 2) {
            for (int i = 0; i < n; ++i) src += "{ ";
            for (int i = 0; i < n; ++i) src += "} ";
        } else if (k == 3) {
            for (int i = 0; i < n; ++i) src += "(";
            src += "1";
            for (int i = 0; i < n; ++i) src += ")";
            src += ";";
        } else {
            for (int i = 0; i < n; ++i) src += open[k];
            src += k == 4 ? "x" : "int y;";
            for (int i = 0; i < n; ++i) src += close[k];
        }
        src += close[k];
        src += "\nint after;\n";
        Result r = analyze(src, "cpp");
        EXPECT_TRUE(r.ent("after", 58)) << open[k];
    }
}

TEST(ParserFaults, MacroUseIsAtTheIdentifier)
{
    Result r = analyze("#define N 10\nint f(void)\n{\n    return   N;\n}\n");
    ASSERT_TRUE(r.ent("N", 62));
    EXPECT_EQ(r.count("N"), 1);  // the use reaches the macro itself
    EXPECT_TRUE(r.has(DEFINE, "<file>", "N"));
    bool found = false;
    for (const vlktest::Ref &ref : r.refs) {
        if (ref.kind == USE && ref.to == "N") {
            found = true;
            EXPECT_EQ(ref.from, "f");
            EXPECT_EQ(ref.line, 4u);
            EXPECT_EQ(ref.column, 13u);
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
