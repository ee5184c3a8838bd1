// pars_test.cpp - the parser through the whole analyzer: source text in, entities and
// references (as database kinds) out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyze_util.h"

using vlktest::analyze;
using vlktest::Result;

namespace {

TEST(Parser, DeclaratorsGiveNamesAndTypeTexts)
{
    Result r = analyze("int x, *y = &x, z[10];\n");
    ASSERT_TRUE(r.ent("x", VDB_KIND_GLOBAL_OBJECT) && r.ent("y", VDB_KIND_GLOBAL_OBJECT) &&
                r.ent("z", VDB_KIND_GLOBAL_OBJECT));
    EXPECT_EQ(r.ent("x")->type, "int");
    EXPECT_EQ(r.ent("y")->type, "int *");
    // Type texts join their tokens with spaces and drop array bounds, so z[10] reads "int [ ]".
    EXPECT_EQ(r.ent("z")->type, "int [ ]");
    // The initializer &x of y yields a use of x, and initializing y counts as a set of y.
    EXPECT_TRUE(r.has(VDB_REF_USE, "<file>", "x"));
    EXPECT_TRUE(r.has(VDB_REF_SET, "<file>", "y"));

    r = analyze("int (*fp)(int);\nint *f(int);\nunsigned long n = 5;\n");
    ASSERT_TRUE(r.ent("fp", VDB_KIND_GLOBAL_OBJECT));
    // A pointer to function keeps its parentheses in the type text but not its parameter types.
    EXPECT_EQ(r.ent("fp")->type, "int ( * ) ( )");
    // A function declared without a body is unresolved, and its type text is its return type
    // alone, here "int *".
    ASSERT_TRUE(r.ent("f", VDB_KIND_UNRESOLVED_FUNCTION));
    EXPECT_EQ(r.ent("f")->type, "int *");
    ASSERT_TRUE(r.ent("n", VDB_KIND_GLOBAL_OBJECT));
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
    // Long names list only the parameter types, separated by commas without spaces; for the
    // old-style definition the identifier list gives two empty slots before the declared types,
    // hence "f(,,int,char *)".
    const Case cases[] = {
        {"int f(int a, char *b);", "f", 128, "f(int,char *)"},
        {"int f(void) { }", "f", 57, "f(void)"},
        {"int f() { }", "f", 57, "f()"},
        {"int printf(const char *, ...);", "printf", 128, "printf(const char *,...)"},
        {"static int f(void) { return 0; }", "f", 95, "f(void)"},
        {"f(a, b) int a; char *b; { }", "f", 57, "f(,,int,char *)"},
        // A word spelt as a macro's after a parameter's name is no part of its type.
        {"static void drop(lock_ref lk ATTR_UNUSED) { }", "drop", 95, "drop(lock_ref)"},
        {"static int show(level_t val ATTR_UNUSED, enc_t e ATTR_UNUSED) { return 0; }", "show", 95, "show(level_t,enc_t)"},
    };
    for (const Case &c : cases) {
        // A trailing newline is appended so each one-line source ends its last line.
        Result r = analyze(std::string(c.source) + "\n");
        const vlktest::Ent *e = r.ent(c.name);
        ASSERT_TRUE(e) << c.source;
        EXPECT_EQ(e->kind, c.kind) << c.source;
        EXPECT_EQ(e->longName, c.longName) << c.source;
    }

    // Something after a prototype whose parameter is a bare type name is not an
    // old-style parameter declaration: it must not swallow what follows.
    Result r = analyze("int g(size_t) attr((x));\nint h(void) { return 1; }\nint after;\n");
    // If the attribute after g were read as old-style declarations, h and after would be consumed
    // with it; both must survive with their own kinds.
    EXPECT_TRUE(r.ent("g", VDB_KIND_UNRESOLVED_FUNCTION));
    EXPECT_TRUE(r.ent("h", VDB_KIND_FUNCTION));
    EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT));

    r = analyze("f(a, b) int a; char *b; { }\n");
    ASSERT_TRUE(r.ent("a", VDB_KIND_PARAMETER) && r.ent("b", VDB_KIND_PARAMETER));
    EXPECT_EQ(r.ent("a")->type, "int");
    EXPECT_EQ(r.ent("b")->type, "char *");
    // The old-style declaration gives a its type without adding a second entity of that name.
    EXPECT_EQ(r.count("a"), 1);

    // A long list is read whole (bench/knr.sh measures that it stays linear): every name
    // gets its declared type once, and a declaration of a name not in the list ends it.
    const int n = 3000;
    // Builds int many(q0, ..., q2999) followed by declarations in reverse order, odd indices long
    // and even ones char *, so types cannot be matched by position.
    std::string src = "int many(";
    for (int i = 0; i < n; i++)
        src += (i ? ", q" : "q") + std::to_string(i);
    src += ")\n";
    for (int i = n - 1; i >= 0; i--)
        src += (i % 2 ? "long q" : "char *q") + std::to_string(i) + ";\n";
    src += "{ return 0; }\nint after;\n";
    r = analyze(src);
    EXPECT_TRUE(r.ent("many", VDB_KIND_FUNCTION));
    // Samples both ends and the middle: q0 is char *, q1 long, q1500 char *, q2998 char * and
    // q2999 long.
    for (int i : {0, 1, n / 2, n - 2, n - 1}) {
        std::string q = "q" + std::to_string(i);
        ASSERT_TRUE(r.ent(q.c_str(), VDB_KIND_PARAMETER)) << q;
        EXPECT_EQ(r.ent(q.c_str())->type, i % 2 ? "long" : "char *") << q;
        EXPECT_EQ(r.count(q.c_str()), 1) << q;
    }
    // after is a global only if the parameter declarations ended at the body.
    EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT));
}

TEST(Parser, StorageClassesAndLinkage)
{
    // The "cpp" argument accompanies every source here that uses C++ syntax, such as the extern
    // "C" block.
    Result r = analyze("extern int v;\nstatic int w;\nextern \"C\" { int a; } int b;\n"
                       "extern int v2; int v2 = 1;\n",
                       "cpp");
    // An extern declaration with no definition gives an unresolved object plus a declare reference
    // from file scope.
    ASSERT_TRUE(r.ent("v", VDB_KIND_UNRESOLVED_OBJECT));
    EXPECT_TRUE(r.has(VDB_REF_DECLARE, "<file>", "v"));
    ASSERT_TRUE(r.ent("w", VDB_KIND_GLOBAL_OBJECT));
    // The storage class static is kept in the type text of w.
    EXPECT_NE(r.ent("w")->type.find("static"), std::string::npos);
    EXPECT_TRUE(r.ent("a") && r.ent("b", VDB_KIND_GLOBAL_OBJECT));
    // The extern declaration and the later definition of v2 merge into one entity that carries
    // both a declare and a define reference.
    EXPECT_EQ(r.count("v2"), 1);
    EXPECT_TRUE(r.has(VDB_REF_DECLARE, "<file>", "v2") && r.has(VDB_REF_DEFINE, "<file>", "v2"));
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
    ASSERT_TRUE(r.ent("A", VDB_KIND_ABSTRACT_CLASS_TYPE));  // abstract through the pure h
    // Base references run from the derived class to the base, and their kind encodes both the
    // access and whether the base is virtual.
    EXPECT_TRUE(r.has(VDB_REF_PUBLIC_BASE, "A", "B"));
    EXPECT_TRUE(r.has(VDB_REF_VIRTUAL_PRIVATE_BASE, "A", "C"));
    ASSERT_TRUE(r.ent("m", VDB_KIND_PRIVATE_MEMBER_OBJECT));  // private member
    // Each member gets a class-define reference from the class it is declared in.
    EXPECT_TRUE(r.has(VDB_REF_CLASS_DEFINE, "A", "m"));
    // A public const member function and a public pure virtual, both declared only.
    ASSERT_TRUE(r.ent("g", VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION));
    ASSERT_TRUE(r.ent("h", VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION_PURE));
    // The friend class F becomes an entity, linked from A by a friend reference.
    ASSERT_TRUE(r.ent("F"));
    EXPECT_TRUE(r.has(VDB_REF_FRIEND, "A", "F"));
    // The forward declaration struct S; alone yields an unresolved struct type.
    ASSERT_TRUE(r.ent("S", VDB_KIND_UNRESOLVED_STRUCT_TYPE));
    EXPECT_TRUE(r.has(VDB_REF_DECLARE, "<file>", "S"));
}

TEST(Parser, MemberFunctionDefinedOutsideItsClass)
{
    // The member f is declared in class C, where members default to private, and defined outside
    // as C::f; the definition brings the count of f to 2 and a define reference from C.
    Result r = analyze("class C { void f(); };\nvoid C::f() { }\n"
                       "struct D { void g(); };\nvoid D::g() { }\n"
                       "C::~C() { }\n",
                       "cpp");
    ASSERT_TRUE(r.ent("f", VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_FUNCTION));
    EXPECT_EQ(r.count("f"), 2);
    EXPECT_TRUE(r.has(VDB_REF_DEFINE, "C", "f"));
    EXPECT_TRUE(r.ent("g", VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION));
    EXPECT_TRUE(r.has(VDB_REF_DEFINE, "D", "g"));  // a struct is found as the qualifier
    // D is counted once: the qualifier D:: finds the existing struct rather than making a new
    // entity.
    EXPECT_EQ(r.count("D"), 1);
    // A destructor defined outside its class is entered under its tilde name "~C".
    EXPECT_TRUE(r.ent("~C"));
}

TEST(Parser, TypedefsAndTemplates)
{
    // An unnamed struct is entered as "[unnamed]", and the typedef T has a typed reference to it;
    // the object u is typed to its typedef U.
    Result r = analyze("typedef struct { int a; } T;\ntypedef unsigned int U;\nU u;\n");
    ASSERT_TRUE(r.ent("[unnamed]", VDB_KIND_UNNAMED_STRUCT_TYPE) &&
                r.ent("T", VDB_KIND_TYPEDEF_TYPE));
    EXPECT_TRUE(r.has(VDB_REF_TYPED, "T", "[unnamed]"));
    EXPECT_TRUE(r.has(VDB_REF_TYPED, "u", "U"));

    // The struct and the typedef of the same name are two entities.
    r = analyze("typedef struct Item { int n; struct Item *next; } Item;\nItem *head;\n");
    ASSERT_TRUE(r.ent("Item", VDB_KIND_STRUCT_TYPE) && r.ent("Item", VDB_KIND_TYPEDEF_TYPE));
    EXPECT_TRUE(r.has(VDB_REF_TYPED, "head", "Item"));

    // Template arguments are dropped from type texts, so List<int> reads "List"; a namespace body
    // makes no entity for hidden, and after shows that parsing resumes past the template.
    r = analyze("List<int> items;\nnamespace N { int hidden; }\nusing namespace std;\n"
                "template <class T> class Box { T v; };\nint after;\n",
                "cpp");
    ASSERT_TRUE(r.ent("items"));
    EXPECT_EQ(r.ent("items")->type, "List");
    EXPECT_FALSE(r.ent("hidden"));
    EXPECT_TRUE(r.ent("Box", VDB_KIND_CLASS_TYPE));
    EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT));
}

TEST(Parser, EnumsAndElaboratedTypes)
{
    // The initializer RED + 1 of GREEN yields a use reference from the enum Color to RED.
    Result r = analyze("enum Color { RED, GREEN = RED + 1 };\nenum E e;\nstruct P *pp;\n");
    ASSERT_TRUE(r.ent("Color", VDB_KIND_ENUM_TYPE) && r.ent("RED", VDB_KIND_ENUMERATOR_OBJECT) &&
                r.ent("GREEN", VDB_KIND_ENUMERATOR_OBJECT));
    EXPECT_TRUE(r.has(VDB_REF_USE, "Color", "RED"));
    // An unknown enum, reached through the type of e.
    ASSERT_TRUE(r.ent("E", VDB_KIND_UNKNOWN_ENUM_TYPE));
    ASSERT_TRUE(r.ent("pp"));
    // An elaborated struct type keeps its keyword and tag in the type text.
    EXPECT_EQ(r.ent("pp")->type, "struct P *");
}

TEST(Statements, ExpressionReferencesInOrder)
{
    struct Case {
        const char *body;
        std::vector<std::string> refs;
    };
    // Right-hand sides are recorded before assignment targets, so x = y + f(z) lists y, f and z
    // before Set:x; compound assignment gives Modify; postfix ++ records the use before the modify
    // and prefix ++ after it; a label and goto record nothing.
    const Case cases[] = {
        {"x = y + f(z);", {"Use:y", "Call:f", "Use:z", "Set:x"}},
        {"a[i] += b;", {"Use:b", "Modify:a", "Use:i"}},
        {"i++;", {"Use:i", "Modify:i"}},
        {"++i;", {"Modify:i", "Use:i"}},
        {"a = b = c;", {"Use:c", "Set:b", "Set:a"}},
        {"for (i = 0; i < n; i++) s += i;",
         {"Set:i", "Use:i", "Use:n", "Use:i", "Modify:i", "Use:i", "Modify:s"}},
        {"again: goto again;", {}},
        {"return x ? y : z;", {"Use:x", "Use:y", "Use:z"}},
    };
    for (const Case &c : cases) {
        // Every name used in the bodies is declared beforehand, so no case relies on how
        // undeclared names are handled.
        Result r = analyze(std::string("int x, y, z, a[4], b, c, i, n, s;\nint f(int);\n"
                                       "void t(void) {\n") +
                           c.body + "\n}\n");
        // seq yields the references from t as "Kind:name" strings, in the order they were
        // recorded.
        EXPECT_EQ(r.seq("t"), c.refs) << c.body;
    }
}

TEST(Statements, MembersCastsAndAllocation)
{
    Result r = analyze("struct N { struct N *next; };\n"
                       "void t(struct N *p, struct N *q) { p->next = q; }\n");
    EXPECT_TRUE(r.has(VDB_REF_USE, "t", "q"));
    // Assigning through p->next counts as setting both the pointer p and the member next, while q
    // is only used.
    EXPECT_TRUE(r.has(VDB_REF_SET, "t", "p"));
    EXPECT_TRUE(r.has(VDB_REF_SET, "t", "next"));

    r = analyze("int v;\nvoid t() { int a = sizeof(T); a = (int)v; a = static_cast<int>(w); }\n",
                "cpp");
    // sizeof(T) with T undeclared still records a use of T, whereas the undeclared argument w of
    // static_cast makes no entity at all.
    EXPECT_TRUE(r.has(VDB_REF_USE, "t", "T"));
    EXPECT_TRUE(r.has(VDB_REF_USE, "t", "v"));
    EXPECT_FALSE(r.ent("w"));

    r = analyze("void t(int a, int *p) { Foo *f = new Foo(a); delete p; ::delete p; }\n", "cpp");
    // new Foo(a) is recorded as a call of Foo with a use of a; delete and ::delete each record a
    // use of p, so exactly two uses are expected.
    EXPECT_TRUE(r.has(VDB_REF_CALL, "t", "Foo"));
    EXPECT_TRUE(r.has(VDB_REF_USE, "t", "a"));
    int uses = 0;
    for (const vlktest::Ref &ref : r.refs)
        uses += ref.kind == VDB_REF_USE && ref.to == "p";
    EXPECT_EQ(uses, 2);
}

TEST(Statements, ConditionDeclaresALocal)
{
    // A declaration in an if condition makes a local; its initializer calls f and sets n, and n++
    // in the controlled statement modifies it.
    Result r = analyze("int f(void);\nvoid t(void) { if (int n = f()) n++; }\n", "cpp");
    ASSERT_TRUE(r.ent("n", VDB_KIND_LOCAL_OBJECT));
    EXPECT_TRUE(r.has(VDB_REF_CALL, "t", "f"));
    EXPECT_TRUE(r.has(VDB_REF_SET, "t", "n"));
    EXPECT_TRUE(r.has(VDB_REF_MODIFY, "t", "n"));
}

TEST(Statements, UndeclaredCallMakesAnUnknownFunction)
{
    Result r = analyze("void t(void) { g(); }\n");
    // Calling an undeclared g creates an unknown function and a call reference to it.
    ASSERT_TRUE(r.ent("g", VDB_KIND_UNKNOWN_FUNCTION));
    EXPECT_TRUE(r.has(VDB_REF_CALL, "t", "g"));
}

// ---------------------------------------------------------------- mended faults

TEST(ParserFaults, NestedBraceInitializersStayATable)
{
    // Inner braces of an initializer stay inside the table: k is still a use from file scope, and
    // the declarations after it, including last after the braced list of ps, are still read.
    Result r = analyze("int t[2][2] = { {1, 2}, {3, k} };\nint after;\n"
                       "struct P { int x, y; } ps[] = { { 1, 2 }, { 3, 4 } }, last;\n");
    ASSERT_TRUE(r.ent("t", VDB_KIND_GLOBAL_OBJECT));
    EXPECT_TRUE(r.has(VDB_REF_USE, "<file>", "k"));
    EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT));
    EXPECT_TRUE(r.ent("ps", VDB_KIND_GLOBAL_OBJECT));
    EXPECT_TRUE(r.ent("last", VDB_KIND_GLOBAL_OBJECT));
}

TEST(ParserFaults, DoubleCloserEndsNestedTemplateArguments)
{
    // The >> closes both template argument lists, so v gets the type text "vector" and after still
    // parses.
    Result r = analyze("vector<vector<int>> v;\nint after;\n", "cpp");
    ASSERT_TRUE(r.ent("v", VDB_KIND_GLOBAL_OBJECT));
    EXPECT_EQ(r.ent("v")->type, "vector");
    EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT));
}

TEST(ParserFaults, BracesInsideExpressionsDoNotEndTheBody)
{
    // Compound literals and a statement expression put braces inside initializers and a condition;
    // none of them may close the body of t, and w declared inside the statement expression is
    // still a local.
    Result r = analyze("struct p { int a, b; };\nint g(struct p);\n"
                       "void t(void) {\n"
                       "  int y = g((struct p){1, 2});\n"
                       "  int z = ({ int w = 3; w + 1; });\n"
                       "  if (g((struct p){ (1), 2 }) ) { y = z; }\n"
                       "  y = 4;\n"
                       "}\n"
                       "int after;\n");
    ASSERT_TRUE(r.ent("t", VDB_KIND_FUNCTION));
    EXPECT_TRUE(r.ent("y", VDB_KIND_LOCAL_OBJECT) && r.ent("z", VDB_KIND_LOCAL_OBJECT) &&
                r.ent("w", VDB_KIND_LOCAL_OBJECT));
    EXPECT_TRUE(r.has(VDB_REF_SET, "t", "y"));
    EXPECT_TRUE(r.has(VDB_REF_USE, "t", "z"));
    EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT));
    int sets = 0;
    for (const vlktest::Ref &ref : r.refs)
        sets += ref.kind == VDB_REF_SET && ref.from == "t" && ref.to == "y";
    EXPECT_EQ(sets, 3);  // the initialisation, `y = z` and `y = 4`
}

TEST(ParserFaults, BodiesWithoutEntityAreSkippedWhole)
{
    // An enum class body and a bare block at file scope are skipped without making entities, so
    // neither A nor inner appears.
    Result r = analyze("enum class E { A, B };\n{ int inner; }\nint after;\n", "cpp");
    EXPECT_FALSE(r.ent("A"));
    EXPECT_FALSE(r.ent("inner"));
    EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT));
}

TEST(ParserFaults, DeepNestingIsSkippedWithoutRecursion)
{
    // Each of the five sources nests one construct n deep; the only check is that the global after
    // is still reached.
    const int n = 20000;
    std::string src;
    const char *open[] = {"struct S { ", "extern \"C\" { ", "int f() { ", "int x = ", "int ("};
    const char *close[] = {"}; ", "} ", "} ", "", ");"};
    // Nested classes, linkage blocks, blocks, parentheses in expressions and declarators.
    for (int k = 0; k < 5; ++k) {
        src = open[k];
        // Blocks and parenthesised expressions nest inside one function body or one initializer;
        // the other three repeat their opener, then a declaration or the name x, then their
        // closer.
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
        // This closer matches the opener placed at the start of the source.
        src += close[k];
        src += "\nint after;\n";
        Result r = analyze(src, "cpp");
        EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT)) << open[k];
    }
}

// A name of the type an initialized declaration is declared with is a type in its
// initializer (`T *p = malloc(sizeof(T));`), but where an object, a parameter or a local
// of the name is in scope, the declared object itself among them, the name is that object
// (`struct field *a = (field);` with an array `field`).
TEST(Parser, InitializerNamesOfItsTypeUnlessAnObjectHasTheName)
{
    // Short aliases of the database kinds, to keep the expected lists readable.
    enum { TYPEDEF = VDB_KIND_TYPEDEF_TYPE,
           STRUCT = VDB_KIND_STRUCT_TYPE,
           GLOBAL = VDB_KIND_GLOBAL_OBJECT,
           PARAM = VDB_KIND_PARAMETER,
           LOCAL = VDB_KIND_LOCAL_OBJECT };
    struct Case {
        const char *rule;
        const char *source;
        const char *from;
        const char *name;
        std::vector<int> uses;  // the kinds the uses of name from `from` reach, in order
    };
    const Case cases[] = {
        {"a typedef of the type", "typedef long TMS;\nint g(int x) { TMS tm = (TMS)(x); return (int)tm; }\n", "g", "TMS", {TYPEDEF}},
        {"a struct of the type with no object of its name",
         "struct tag { int n; };\nvoid *malloc(unsigned long);\n"
         "int h(void) { struct tag *t = malloc(sizeof(tag)); return t->n; }\n",
         "h",
         "tag",
         {STRUCT}},
        {"the declared object", "struct slot { int x; int y; };\n#define SELF(s) { 1, (int)sizeof(s) }\n"
                                "static struct slot slot = SELF(slot);\n",
         "<file>",
         "slot",
         {GLOBAL}},
        {"an object", "static struct field { int k; } field[4];\n"
                      "int f(void) { struct field *a = (field); return a->k; }\n",
         "f",
         "field",
         {GLOBAL}},
        {"an object in a macro's argument", "static struct field { int k; } field[4];\n"
                                            "#define COUNT(a) (sizeof(a) / sizeof((a)[0]))\n"
                                            "int f(void) { struct field d = { (int)COUNT(field) }; return d.k; }\n",
         "f",
         "field",
         {GLOBAL, GLOBAL}},
        {"a parameter", "struct node { int v; struct node *next; };\n"
                        "int walk(struct node *node) { struct node *m = (node)->next; return m->v; }\n",
         "walk",
         "node",
         {PARAM}},
        {"a local", "struct cfg { int n; };\n"
                    "int g(void) { struct cfg cfg = {1}; struct cfg *p = sizeof(cfg) > 4 ? &cfg : 0; return p->n; }\n",
         "g",
         "cfg",
         {LOCAL, LOCAL}},
    };
    for (const Case &c : cases) {
        Result r = analyze(c.source);
        // kinds lists the kinds of the entities reached by use references from `from` to name; the
        // macro-argument case expects two because COUNT names its argument twice, and the local
        // case two for sizeof(cfg) and &cfg.
        EXPECT_EQ(r.kinds(VDB_REF_USE, c.from, c.name), c.uses) << c.rule << ": " << c.source;
        // No case may treat the name followed by parentheses or in parentheses as a called
        // function.
        EXPECT_FALSE(r.has(VDB_REF_CALL, c.from, c.name)) << c.rule << ": " << c.source;
    }
}

TEST(ParserFaults, MacroUseIsAtTheIdentifier)
{
    Result r = analyze("#define N 10\nint f(void)\n{\n    return   N;\n}\n");
    ASSERT_TRUE(r.ent("N", VDB_KIND_MACRO));
    EXPECT_EQ(r.count("N"), 1);  // the use reaches the macro itself
    EXPECT_TRUE(r.has(VDB_REF_DEFINE, "<file>", "N"));
    bool found = false;
    for (const vlktest::Ref &ref : r.refs) {
        if (ref.kind == VDB_REF_USE && ref.to == "N") {
            found = true;
            EXPECT_EQ(ref.from, "f");
            EXPECT_EQ(ref.line, 4u);
            EXPECT_EQ(ref.column, 13u);
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
