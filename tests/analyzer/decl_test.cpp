// decl_test.cpp - the declaration model's mapping of its entities and references to
// database kinds, and its resolution of names within one file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyze_util.h"
#include "analyzer/decl.h"
#include "analyzer/tok.h"
#include "front_fixture.h"

namespace {

enum { U = DECL_F_UNRESOLVED,
       K = DECL_F_UNKNOWN | DECL_F_UNRESOLVED,
       M = DECL_F_MEMBER,
       P = DECL_F_PRIVATE,
       Q = DECL_F_PROTECTED,
       B = DECL_F_PUBLIC,
       C = DECL_F_CONST,
       PURE = DECL_F_PURE,
       ABS = DECL_F_ABSTRACT };

struct EntityCase {
    int kind;
    int flags;
    const char *name;  // null: no name
    const char *type;
    int vdb;
};

// Every branch of the entity mapping.
const EntityCase entityCases[] = {
    {DECL_CLASS, U, nullptr, nullptr, VDB_KIND_UNNAMED_CLASS_TYPE},
    {DECL_CLASS, K, "c", nullptr, VDB_KIND_UNKNOWN_CLASS_TYPE},
    {DECL_CLASS, U, "c", nullptr, VDB_KIND_UNRESOLVED_CLASS_TYPE},
    {DECL_CLASS, M | P, nullptr, nullptr, VDB_KIND_UNNAMED_PRIVATE_MEMBER_CLASS_TYPE},
    {DECL_CLASS, M | Q, nullptr, nullptr, VDB_KIND_UNNAMED_PROTECTED_MEMBER_CLASS_TYPE},
    {DECL_CLASS, M | B, nullptr, nullptr, VDB_KIND_UNNAMED_PUBLIC_MEMBER_CLASS_TYPE},
    {DECL_CLASS, M, nullptr, nullptr, VDB_KIND_CLASS_TYPE},
    {DECL_CLASS, 0, nullptr, nullptr, VDB_KIND_UNNAMED_CLASS_TYPE},
    {DECL_CLASS, ABS, "c", nullptr, VDB_KIND_ABSTRACT_CLASS_TYPE},
    {DECL_CLASS, 0, "c", nullptr, VDB_KIND_CLASS_TYPE},
    {DECL_CLASS, M | P, "c", nullptr, VDB_KIND_PRIVATE_MEMBER_CLASS_TYPE},
    {DECL_CLASS, M | Q, "c", nullptr, VDB_KIND_PROTECTED_MEMBER_CLASS_TYPE},
    {DECL_CLASS, M | B, "c", nullptr, VDB_KIND_PUBLIC_MEMBER_CLASS_TYPE},
    {DECL_CLASS, M, "c", nullptr, VDB_KIND_CLASS_TYPE},
    {DECL_ENUM, M | P, nullptr, nullptr, VDB_KIND_UNNAMED_PRIVATE_MEMBER_ENUM_TYPE},
    {DECL_ENUM, M | Q, nullptr, nullptr, VDB_KIND_UNNAMED_PROTECTED_MEMBER_ENUM_TYPE},
    {DECL_ENUM, M | B, nullptr, nullptr, VDB_KIND_UNNAMED_PUBLIC_MEMBER_ENUM_TYPE},
    {DECL_ENUM, M, nullptr, nullptr, VDB_KIND_ENUM_TYPE},
    {DECL_ENUM, 0, nullptr, nullptr, VDB_KIND_UNNAMED_ENUM_TYPE},
    {DECL_ENUM, K, "e", nullptr, VDB_KIND_UNKNOWN_ENUM_TYPE},
    {DECL_ENUM, U, "e", nullptr, VDB_KIND_UNRESOLVED_ENUM_TYPE},
    {DECL_ENUM, 0, "e", nullptr, VDB_KIND_ENUM_TYPE},
    {DECL_ENUM, M | P, "e", nullptr, VDB_KIND_PRIVATE_MEMBER_ENUM_TYPE},
    {DECL_ENUM, M | Q, "e", nullptr, VDB_KIND_PROTECTED_MEMBER_ENUM_TYPE},
    {DECL_ENUM, M | B, "e", nullptr, VDB_KIND_PUBLIC_MEMBER_ENUM_TYPE},
    {DECL_ENUM, M, "e", nullptr, VDB_KIND_ENUM_TYPE},
    {DECL_ENUMERATOR, 0, "r", nullptr, VDB_KIND_ENUMERATOR_OBJECT},
    {DECL_FILE, K, "a.h", nullptr, VDB_KIND_UNKNOWN_FILE},
    {DECL_FILE, U, "a.h", nullptr, VDB_KIND_UNRESOLVED_HEADER_FILE},
    {DECL_FILE, 0, "a.c", nullptr, 0},
    {DECL_FUNCTION, K, "f", nullptr, VDB_KIND_UNKNOWN_FUNCTION},
    {DECL_FUNCTION, U, "f", nullptr, VDB_KIND_UNRESOLVED_FUNCTION},
    {DECL_FUNCTION, 0, "f", "static int", VDB_KIND_STATIC_FUNCTION},
    {DECL_FUNCTION, 0, "f", "int", VDB_KIND_FUNCTION},
    {DECL_FUNCTION, M | K, "f", nullptr, VDB_KIND_UNKNOWN_MEMBER},
    // Without access (a definition outside its class) only const is told apart.
    {DECL_FUNCTION, M | U, "f", nullptr, VDB_KIND_PUBLIC_MEMBER_FUNCTION},
    {DECL_FUNCTION, M | C | U, "f", nullptr, VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION},
    {DECL_FUNCTION, M | P, "f", nullptr, VDB_KIND_PRIVATE_MEMBER_FUNCTION},
    {DECL_FUNCTION, M | Q, "f", nullptr, VDB_KIND_PROTECTED_MEMBER_FUNCTION},
    {DECL_FUNCTION, M | B, "f", nullptr, VDB_KIND_PUBLIC_MEMBER_FUNCTION},
    {DECL_FUNCTION, M | P | U, "f", nullptr, VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_FUNCTION},
    {DECL_FUNCTION, M | Q | U, "f", nullptr, VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_FUNCTION},
    {DECL_FUNCTION, M | B | U, "f", nullptr, VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION},
    {DECL_FUNCTION, M | P | C, "f", nullptr, VDB_KIND_PRIVATE_MEMBER_CONST_FUNCTION},
    {DECL_FUNCTION, M | Q | C, "f", nullptr, VDB_KIND_PROTECTED_MEMBER_CONST_FUNCTION},
    {DECL_FUNCTION, M | B | C, "f", nullptr, VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION},
    {DECL_FUNCTION, M | P | C | U, "f", nullptr, VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_CONST_FUNCTION},
    {DECL_FUNCTION, M | Q | C | U, "f", nullptr,
     VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_CONST_FUNCTION},
    {DECL_FUNCTION, M | B | C | U, "f", nullptr, VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION},
    {DECL_FUNCTION, M | P | PURE, "f", nullptr, VDB_KIND_PRIVATE_MEMBER_FUNCTION_PURE},
    {DECL_FUNCTION, M | Q | PURE, "f", nullptr, VDB_KIND_PROTECTED_MEMBER_FUNCTION_PURE},
    {DECL_FUNCTION, M | B | PURE, "f", nullptr, VDB_KIND_PUBLIC_MEMBER_FUNCTION_PURE},
    {DECL_FUNCTION, M | P | PURE | U, "f", nullptr,
     VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_FUNCTION_PURE},
    {DECL_FUNCTION, M | Q | PURE | U, "f", nullptr,
     VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_FUNCTION_PURE},
    {DECL_FUNCTION, M | B | PURE | U, "f", nullptr,
     VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION_PURE},
    {DECL_FUNCTION, M | P | C | PURE, "f", nullptr, VDB_KIND_PRIVATE_MEMBER_CONST_FUNCTION_PURE},
    {DECL_FUNCTION, M | Q | C | PURE, "f", nullptr, VDB_KIND_PROTECTED_MEMBER_CONST_FUNCTION_PURE},
    {DECL_FUNCTION, M | B | C | PURE, "f", nullptr, VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION_PURE},
    {DECL_FUNCTION, M | P | C | PURE | U, "f", nullptr,
     VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_CONST_FUNCTION_PURE},
    {DECL_FUNCTION, M | Q | C | PURE | U, "f", nullptr,
     VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_CONST_FUNCTION_PURE},
    {DECL_FUNCTION, M | B | C | PURE | U, "f", nullptr,
     VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_CONST_FUNCTION_PURE},
    {DECL_LOCALVARIABLE, 0, "l", nullptr, VDB_KIND_LOCAL_OBJECT},
    {DECL_MACRO, DECL_F_INACTIVEMACRO, "m", nullptr, VDB_KIND_INACTIVE_MACRO},
    {DECL_MACRO, K, "m", nullptr, VDB_KIND_UNKNOWN_MACRO},
    {DECL_MACRO, U, "m", nullptr, VDB_KIND_UNKNOWN_MACRO},
    {DECL_MACRO, 0, "m", nullptr, VDB_KIND_MACRO},
    {DECL_MEMBER, P, "v", nullptr, VDB_KIND_PRIVATE_MEMBER_OBJECT},
    {DECL_MEMBER, Q, "v", nullptr, VDB_KIND_PROTECTED_MEMBER_OBJECT},
    {DECL_MEMBER, B, "v", nullptr, VDB_KIND_PUBLIC_MEMBER_OBJECT},
    {DECL_MEMBER, 0, "v", nullptr, VDB_KIND_PUBLIC_MEMBER_OBJECT},
    {DECL_MEMBER, K | P, "v", nullptr, VDB_KIND_UNKNOWN_MEMBER},
    {DECL_MEMBER, U | P, "v", nullptr, VDB_KIND_UNRESOLVED_PRIVATE_MEMBER_OBJECT},
    {DECL_MEMBER, U | Q, "v", nullptr, VDB_KIND_UNRESOLVED_PROTECTED_MEMBER_OBJECT},
    {DECL_MEMBER, U | B, "v", nullptr, VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_OBJECT},
    {DECL_MEMBER, U, "v", nullptr, VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_OBJECT},
    {DECL_PARAMETER, 0, "p", nullptr, VDB_KIND_PARAMETER},
    {DECL_STRUCT, K, "s", nullptr, VDB_KIND_UNKNOWN_STRUCT_TYPE},
    {DECL_STRUCT, U, "s", nullptr, VDB_KIND_UNRESOLVED_STRUCT_TYPE},
    {DECL_STRUCT, M | P, nullptr, nullptr, VDB_KIND_UNNAMED_PRIVATE_MEMBER_STRUCT_TYPE},
    {DECL_STRUCT, M | Q, nullptr, nullptr, VDB_KIND_UNNAMED_PROTECTED_MEMBER_STRUCT_TYPE},
    {DECL_STRUCT, M | B, nullptr, nullptr, VDB_KIND_UNNAMED_PUBLIC_MEMBER_STRUCT_TYPE},
    {DECL_STRUCT, M, nullptr, nullptr, VDB_KIND_STRUCT_TYPE},
    {DECL_STRUCT, 0, nullptr, nullptr, VDB_KIND_UNNAMED_STRUCT_TYPE},
    {DECL_STRUCT, ABS, "s", nullptr, VDB_KIND_ABSTRACT_STRUCT_TYPE},
    {DECL_STRUCT, 0, "s", nullptr, VDB_KIND_STRUCT_TYPE},
    {DECL_STRUCT, M | P, "s", nullptr, VDB_KIND_PRIVATE_MEMBER_STRUCT_TYPE},
    {DECL_STRUCT, M | Q, "s", nullptr, VDB_KIND_PROTECTED_MEMBER_STRUCT_TYPE},
    {DECL_STRUCT, M | B, "s", nullptr, VDB_KIND_PUBLIC_MEMBER_STRUCT_TYPE},
    {DECL_STRUCT, M, "s", nullptr, VDB_KIND_STRUCT_TYPE},
    {DECL_TYPEDEF, U, "t", nullptr, VDB_KIND_UNKNOWN_TYPE},
    {DECL_TYPEDEF, 0, "t", nullptr, VDB_KIND_TYPEDEF_TYPE},
    {DECL_TYPEDEF, M | P, "t", nullptr, VDB_KIND_PRIVATE_MEMBER_TYPEDEF_TYPE},
    {DECL_TYPEDEF, M | Q, "t", nullptr, VDB_KIND_PROTECTED_MEMBER_TYPEDEF_TYPE},
    {DECL_TYPEDEF, M | B, "t", nullptr, VDB_KIND_PUBLIC_MEMBER_TYPEDEF_TYPE},
    {DECL_TYPEDEF, M, "t", nullptr, VDB_KIND_TYPEDEF_TYPE},
    {DECL_UNION, K, "u", nullptr, VDB_KIND_UNKNOWN_UNION_TYPE},
    {DECL_UNION, U, "u", nullptr, VDB_KIND_UNRESOLVED_UNION_TYPE},
    {DECL_UNION, M | P, nullptr, nullptr, VDB_KIND_UNNAMED_PRIVATE_MEMBER_UNION_TYPE},
    {DECL_UNION, M | Q, nullptr, nullptr, VDB_KIND_UNNAMED_PROTECTED_MEMBER_UNION_TYPE},
    {DECL_UNION, M | B, nullptr, nullptr, VDB_KIND_UNNAMED_PUBLIC_MEMBER_UNION_TYPE},
    {DECL_UNION, M, nullptr, nullptr, VDB_KIND_UNION_TYPE},
    {DECL_UNION, 0, nullptr, nullptr, VDB_KIND_UNNAMED_UNION_TYPE},
    {DECL_UNION, 0, "u", nullptr, VDB_KIND_UNION_TYPE},
    {DECL_UNION, M | P, "u", nullptr, VDB_KIND_PRIVATE_MEMBER_UNION_TYPE},
    {DECL_UNION, M | Q, "u", nullptr, VDB_KIND_PROTECTED_MEMBER_UNION_TYPE},
    {DECL_UNION, M | B, "u", nullptr, VDB_KIND_PUBLIC_MEMBER_UNION_TYPE},
    {DECL_UNION, M, "u", nullptr, VDB_KIND_UNION_TYPE},
    {DECL_VARIABLE, K, "x", nullptr, VDB_KIND_UNKNOWN_OBJECT},
    {DECL_VARIABLE, U, "x", nullptr, VDB_KIND_UNRESOLVED_OBJECT},
    {DECL_VARIABLE, 0, "x", nullptr, VDB_KIND_GLOBAL_OBJECT},
};

TEST(DeclMapping, EntityKinds)
{
    for (const EntityCase &c : entityCases) {
        DeclEntity e;
        std::memset(&e, 0, sizeof e);
        e.kind = c.kind;
        e.flags = c.flags;
        e.name = const_cast<char *>(c.name);
        e.type = const_cast<char *>(c.type);
        EXPECT_EQ(decl_vdbEntity(&e), c.vdb)
            << "kind " << c.kind << " flags 0x" << std::hex << c.flags << " name "
            << (c.name ? c.name : "-");
    }
}

struct RefCase {
    int refKind;
    int targetKind;
    int targetFlags;
    int vdb;
};

const RefCase refCases[] = {
    {DECL_REF_ASM, DECL_FUNCTION, 0, VDB_REF_ASM_CALL},
    {DECL_REF_ASM, DECL_VARIABLE, 0, VDB_REF_ASM_USE},
    {DECL_REF_DECLARATION, DECL_VARIABLE, 0, VDB_REF_DECLARE},
    {DECL_REF_DECLARATION, DECL_MEMBER, DECL_F_INCLASS, VDB_REF_CLASS_DECLARE},
    {DECL_REF_DEFINITION, DECL_VARIABLE, 0, VDB_REF_DEFINE},
    {DECL_REF_DEFINITION, DECL_MEMBER, DECL_F_INCLASS, VDB_REF_CLASS_DEFINE},
    {DECL_REF_FRIEND, DECL_CLASS, 0, VDB_REF_FRIEND},
    {DECL_REF_INACTIVE, DECL_FUNCTION, 0, VDB_REF_INACTIVE_CALL},
    {DECL_REF_INACTIVE, DECL_MACRO, 0, VDB_REF_INACTIVE_USE},
    {DECL_REF_INACTIVEUSE, DECL_FUNCTION, 0, VDB_REF_INACTIVE_USE},
    {DECL_REF_INACTIVEUSE, DECL_VARIABLE, 0, VDB_REF_INACTIVE_USE},
    {DECL_REF_INCLUDE, DECL_FILE, 0, VDB_REF_INCLUDE},
    {DECL_REF_UNKNOWNINCLUDE, DECL_FILE, 0, VDB_REF_INCLUDE},
    {DECL_REF_SYSINCLUDE, DECL_FILE, 0, VDB_REF_INCLUDE},
    {DECL_REF_UNKNOWNSYSINCLUDE, DECL_FILE, 0, VDB_REF_INCLUDE},
    {DECL_REF_INVOCATION, DECL_FUNCTION, 0, VDB_REF_CALL},
    {DECL_REF_MODIFY, DECL_VARIABLE, 0, VDB_REF_MODIFY},
    {DECL_REF_OFTYPE, DECL_TYPEDEF, 0, VDB_REF_TYPED},
    {DECL_REF_SET, DECL_VARIABLE, 0, VDB_REF_SET},
    {DECL_REF_USE, DECL_VARIABLE, 0, VDB_REF_USE},
    {DECL_REF_PRIVATEBASE, DECL_CLASS, 0, VDB_REF_PRIVATE_BASE},
    {DECL_REF_PROTECTEDBASE, DECL_CLASS, 0, VDB_REF_PROTECTED_BASE},
    {DECL_REF_PUBLICBASE, DECL_CLASS, 0, VDB_REF_PUBLIC_BASE},
    {DECL_REF_VIRTUALPRIVATEBASE, DECL_CLASS, 0, VDB_REF_VIRTUAL_PRIVATE_BASE},
    {DECL_REF_VIRTUALPROTECTEDBASE, DECL_CLASS, 0, VDB_REF_VIRTUAL_PROTECTED_BASE},
    {DECL_REF_VIRTUALPUBLICBASE, DECL_CLASS, 0, VDB_REF_VIRTUAL_PUBLIC_BASE},
};

TEST(DeclMapping, ReferenceKindsAndLocalOptions)
{
    DeclEntity target;
    std::memset(&target, 0, sizeof target);
    DeclReference r;
    std::memset(&r, 0, sizeof r);
    r.target = &target;
    for (const RefCase &c : refCases) {
        r.kind = c.refKind;
        target.kind = c.targetKind;
        target.flags = c.targetFlags;
        EXPECT_EQ(decl_vdbReference(&r), c.vdb) << "ref kind " << c.refKind;
    }

    // Options 0 to 3 drop Define and other references to locals and parameters.
    struct OptionCase {
        int option, targetKind, refKind;
    };
    const OptionCase options[] = {
        {0, DECL_LOCALVARIABLE, DECL_REF_DEFINITION},
        {1, DECL_LOCALVARIABLE, DECL_REF_USE},
        {2, DECL_PARAMETER, DECL_REF_DEFINITION},
        {3, DECL_PARAMETER, DECL_REF_SET},
    };
    for (const OptionCase &o : options) {
        target.kind = o.targetKind;
        target.flags = 0;
        r.kind = o.refKind;
        EXPECT_NE(decl_vdbReference(&r), 0);
        declSetOption(o.option, 0);
        EXPECT_EQ(decl_vdbReference(&r), 0) << "option " << o.option;
        // The sibling option keeps the other reference kind.
        r.kind = o.refKind == DECL_REF_DEFINITION ? DECL_REF_USE : DECL_REF_DEFINITION;
        EXPECT_NE(decl_vdbReference(&r), 0) << "option " << o.option;
        declSetOption(o.option, 1);
    }
}

TEST(DeclModel, OneFileResolution)
{
    using vlktest::analyze;
    // Declaration then definition: one entity.
    vlktest::Result r = analyze("extern int v;\nint v = 1;\n");
    EXPECT_EQ(r.count("v"), 1);
    EXPECT_TRUE(r.ent("v", VDB_KIND_GLOBAL_OBJECT));

    // A macro defined inside a function belongs to the file; its use to the function.
    r = analyze("int f(void)\n{\n#define N 10\n    return N;\n}\n");
    EXPECT_TRUE(r.has(VDB_REF_DEFINE, "<file>", "N"));
    EXPECT_TRUE(r.has(VDB_REF_USE, "f", "N"));

    // Includes: an unresolved header or an unknown file.
    r = analyze("#include \"no_such_header_here.h\"\nint x;\n");
    ASSERT_TRUE(r.ent("no_such_header_here.h", VDB_KIND_UNKNOWN_FILE));
    EXPECT_TRUE(r.has(VDB_REF_INCLUDE, "<file>", "no_such_header_here.h"));

    // Overlapping inactive regions are merged.
    r = analyze("#if 0\nint a;\n#if 1\nint b;\n#endif\nint c;\n#endif\nint d;\n");
    ASSERT_FALSE(r.inactive.empty());
    EXPECT_FALSE(r.ent("a"));
    EXPECT_TRUE(r.ent("d", VDB_KIND_GLOBAL_OBJECT));
}

// Skipped names queued before the parser reaches them are resolved together, and a name
// asked again in the same batch is answered from the first answer; a macro defined in
// between must still be found by the later ones (here Y, plain again after #undef).
TEST(DeclModel, SkippedNamesSeeMacrosDefinedInTheSameBatch)
{
    vlktest::Result r = vlktest::analyze(
        "#if 0\nY\n#endif\n#define Y 2\n#undef Y\n#if 0\nY\n#endif\nint a;\n");
    std::vector<unsigned long> lines;
    for (const vlktest::Ref &ref : r.refs)
        if (ref.from == "<file>" && ref.to == "Y" && ref.kind == VDB_REF_INACTIVE_USE)
            lines.push_back(ref.line);
    EXPECT_EQ(lines, std::vector<unsigned long>{7});
}

// Queued references outnumbering one chunk of the queue, and a macro value longer than a
// chunk's text area, come out whole and in order.
TEST(DeclModel, LongQueuesAndLongMacroValues)
{
    std::string value(20000, 'v');
    std::string text = "int used;\n#define LONG " + value + "\n#if 0\n";
    for (int i = 0; i < 3000; i++)
        text += "used\n";
    text += "#endif\n#define AFTER 1\nint last;\n";
    vlktest::Result r = vlktest::analyze(text);
    const vlktest::Ent *longMacro = r.ent("LONG", VDB_KIND_MACRO);
    ASSERT_TRUE(longMacro);
    EXPECT_EQ(longMacro->type, value);
    EXPECT_TRUE(r.ent("AFTER", VDB_KIND_MACRO));
    unsigned long expected = 4, inOrder = 0, count = 0;
    for (const vlktest::Ref &ref : r.refs)
        if (ref.to == "used" && ref.kind == VDB_REF_INACTIVE_USE) {
            inOrder += ref.line == expected++;
            count++;
        }
    EXPECT_EQ(count, 3000u);
    EXPECT_EQ(inOrder, 3000u);
}

// Names past the length a name slot records exactly stay apart when one is the other
// with one more character.
TEST(DeclModel, VeryLongNamesStayApart)
{
    std::string a(70000, 'a'), b = a + "b";
    vlktest::Result r = vlktest::analyze("int " + a + ";\nint " + b + ";\nint f(void) { return " +
                                         b + " + " + a + "; }\n");
    EXPECT_EQ(r.count(a), 1);
    EXPECT_EQ(r.count(b), 1);
    EXPECT_TRUE(r.has(VDB_REF_USE, "f", a));
    EXPECT_TRUE(r.has(VDB_REF_USE, "f", b));
}

// The names of a block leave the function's table when it ends, whatever else the table
// holds: the outer names stay found, a name used after its block is none of the block's,
// and a later block that declares it again takes the same entity back, in any order.
TEST(DeclModel, BlockNamesLeaveTheTableWhole)
{
    std::string outer, inner, reversed, after;
    for (int i = 0; i < 300; i++) {
        std::string n = std::to_string(i);
        outer += "int a" + n + ";\n";
        inner += "int b" + n + " = a" + n + ";\n";
        reversed = "int b" + n + ";\n" + reversed;
        after += "a" + n + " = b" + n + ";\n";
    }
    vlktest::Result r = vlktest::analyze("void f(void)\n{\n" + outer + "{\n" + inner + "}\n" +
                                         after + "{\n{\n" + reversed + "}\n" + inner + "}\n}\n");
    int outerFound = 0, innerOnce = 0, afterUnknown = 0;
    for (int i = 0; i < 300; i++) {
        std::string n = std::to_string(i);
        outerFound += r.count("a" + n) == 1;
        int locals = 0, unknown = 0;
        for (const vlktest::Ent &e : r.ents) {
            if (e.name != "b" + n)
                continue;
            locals += e.kind == VDB_KIND_LOCAL_OBJECT;
            unknown += e.kind != VDB_KIND_LOCAL_OBJECT;
        }
        innerOnce += locals == 1;
        afterUnknown += unknown == 1;
    }
    EXPECT_EQ(outerFound, 300);
    EXPECT_EQ(innerOnce, 300);
    EXPECT_EQ(afterUnknown, 300);
}

// A lookup walks out through at most DECL_MAX_SCOPES scopes. The parser nests no deeper
// than its own limit, so only a model built past that directly meets this one: the walk
// stops, and the limit is said once, with the file and line.
TEST(DeclModel, ScopeWalkLimitIsSaid)
{
    front::Session s("int x;\n");
    const int classes = DECL_MAX_SCOPES + 5;
    for (int i = 0; i < classes; i++)
        declContextEnter(declEntityClass(idAlloc("C", TOK_IDENT, 1, 4, nullptr), DECL_REF_DEFINITION, 1));
    testing::internal::CaptureStderr();
    declRefKind(DECL_REF_USE, idAlloc("x", TOK_IDENT, 1, 8, nullptr), 0, nullptr);
    declRefKind(DECL_REF_USE, idAlloc("y", TOK_IDENT, 1, 10, nullptr), 0, nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    for (int i = 0; i < classes; i++)
        declContextExit(1);
    std::string said = "### Warning: more than " + std::to_string(DECL_MAX_SCOPES) +
                       " scopes around one name: the lookup stops there\n    in file '" + s.path +
                       "', line 1\n";
    size_t at = err.find(said);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(said, at + 1), std::string::npos) << err;
}

// A plain name of an object declared with the tag of its own name (a struct, an array of
// one, a union; a parameter) is the object where an expression stands, with its members;
// `struct X` names the tag X, never a typedef X.
TEST(DeclModel, ObjectNamedLikeItsTag)
{
    enum { GLOBAL = VDB_KIND_GLOBAL_OBJECT,
           PARAM = VDB_KIND_PARAMETER };
    const struct {
        const char *source;
        const char *from;
        const char *name;
        int ref;
        std::vector<int> kinds;  // of the references from `from` to name
    } cases[] = {
        {"static struct settings { int n; int m; } settings;\nint check(int k);\n"
         "int f(int k) { if ((settings.n && check(k))) return (settings.m); return 0; }\n",
         "f",
         "settings",
         VDB_REF_USE,
         {GLOBAL, GLOBAL}},
        {"static struct settings { int n; int m; } settings;\nint check(int k);\n"
         "int f(int k) { if ((settings.n && check(k))) return (settings.m); return 0; }\n",
         "f",
         "check",
         VDB_REF_CALL,
         {VDB_KIND_UNRESOLVED_FUNCTION}},
        {"static struct cell { int x; } cell[4];\nint f(int k) { return (cell[k].x) + (int)sizeof(cell); }\n",
         "f",
         "cell",
         VDB_REF_USE,
         {GLOBAL, GLOBAL}},
        {"union word { int i; long l; } word;\nint f(void) { return (word.i); }\n", "f", "word", VDB_REF_USE, {GLOBAL}},
        {"struct node { int v; };\nint f(struct node *node) { return (node)->v; }\n", "f", "node", VDB_REF_USE, {PARAM}},
        {"typedef int X;\nstruct X *p;\n", "p", "X", VDB_REF_TYPED, {VDB_KIND_UNKNOWN_STRUCT_TYPE}},
    };
    for (const auto &c : cases) {
        vlktest::Result r = vlktest::analyze(c.source);
        EXPECT_EQ(r.kinds(c.ref, c.from, c.name), c.kinds) << c.source << c.name;
    }
}

// A word is spelt as a macro's name when it has no small letter or starts with two
// underscores.
TEST(DeclModel, MacroSpelling)
{
    const struct {
        const char *word;
        bool macro;
    } cases[] = {{"MAYBE_UNUSED", true}, {"X1", true}, {"_In_", false}, {"__initdata", true}, {"cnt", false}, {"u8", false}, {"PkgExport", false}, {"api_export", false}, {"_x", false}, {"_NODISCARD", true}, {nullptr, false}};
    for (const auto &c : cases)
        EXPECT_EQ(declMacroSpelling(c.word), c.macro) << (c.word ? c.word : "null");
}

// What the references of one kind from `from` to the entities named `name` reach, for a
// rule of the declaration model: the kinds of those entities, in order (empty: none).
struct ReachCase {
    const char *rule;
    const char *source;
    const char *from;
    int ref;
    const char *name;
    std::vector<int> kinds;
};

void expectReaches(const ReachCase &c)
{
    vlktest::Result r = vlktest::analyze(c.source);
    EXPECT_EQ(r.kinds(c.ref, c.from, c.name), c.kinds) << c.rule << ": " << c.source << c.from << " " << c.name;
}

// After a type keyword or a class, of two names beside each other the one spelt as a
// macro's name is a word of a macro not known here and the other is declared, on either
// side of it; a typedef declares its name only. Without a keyword, a name spelt as a
// macro's after a plain one that a name stands before, and before `,` `)` `;` `=` or `:`,
// is such a word too. A class is the whole type: a name between it and the declared one
// is such a word, before or after the class's body.
TEST(DeclModel, WordOfAMacroBesideTheDeclaredName)
{
    const struct {
        const char *source;
        const char *declared;
        int kind;
        const char *word;  // no entity of this name
    } cases[] = {
        {"int f(void) { int cnt MAYBE_UNUSED = 0; return cnt; }\n", "cnt", VDB_KIND_LOCAL_OBJECT, "MAYBE_UNUSED"},
        {"static int f(int no UNUSED_ARG) { return no; }\n", "no", VDB_KIND_PARAMETER, "UNUSED_ARG"},
        {"static int spelt_first UNK_ATTR = 1;\n", "spelt_first", VDB_KIND_GLOBAL_OBJECT, "UNK_ATTR"},
        {"static int UNK_ATTR spelt_last = 1;\n", "spelt_last", VDB_KIND_GLOBAL_OBJECT, "UNK_ATTR"},
        {"static struct cfg { int n; } cfg MAYBE_UNUSED;\n", "cfg", VDB_KIND_GLOBAL_OBJECT, "MAYBE_UNUSED"},
        {"typedef int i_t ATTR;\n", "i_t", VDB_KIND_TYPEDEF_TYPE, "ATTR"},
        {"typedef struct snode { int v; } node_t SHARED_ATTR;\n", "node_t", VDB_KIND_TYPEDEF_TYPE, "SHARED_ATTR"},
        {"struct snode { int v; };\ntypedef struct snode snode_t ATTR;\n", "snode_t", VDB_KIND_TYPEDEF_TYPE, "ATTR"},
        {"static void drop(lock_ref lk ATTR_UNUSED) { if (lk) return; }\n", "lk", VDB_KIND_PARAMETER, "ATTR_UNUSED"},
        {"static int show(level_t val ATTR_UNUSED, enc_t e ATTR_UNUSED) { return val + e; }\n", "val", VDB_KIND_PARAMETER, "ATTR_UNUSED"},
        {"static int show(level_t val ATTR_UNUSED, enc_t e ATTR_UNUSED) { return val + e; }\n", "e", VDB_KIND_PARAMETER, "ATTR_UNUSED"},
        {"static level_t depth ATTR_UNUSED = 0;\n", "depth", VDB_KIND_GLOBAL_OBJECT, "ATTR_UNUSED"},
        {"int f(void) { level_t loc ATTR_UNUSED = 2; return loc; }\n", "loc", VDB_KIND_LOCAL_OBJECT, "ATTR_UNUSED"},
        {"struct bits { flag_t on BIT_ATTR : 1; };\n", "on", VDB_KIND_PUBLIC_MEMBER_OBJECT, "BIT_ATTR"},
        {"static struct pool POOL_ATTR pool_obj;\n", "pool_obj", VDB_KIND_GLOBAL_OBJECT, "POOL_ATTR"},
        {"static struct tbl { int n; } INIT_DATA tbl_obj = { 1 };\n", "tbl_obj", VDB_KIND_GLOBAL_OBJECT, "INIT_DATA"},
    };
    for (const auto &c : cases) {
        vlktest::Result r = vlktest::analyze(std::string(c.source) + "int after;\n");
        EXPECT_TRUE(r.ent(c.declared, c.kind)) << c.source;
        EXPECT_EQ(r.count(c.word), 0) << c.source;
        EXPECT_TRUE(r.ent("after", VDB_KIND_GLOBAL_OBJECT)) << c.source;
    }
    // The declared name keeps its type, and its uses are its own.
    const ReachCase refs[] = {
        {"word after the name", "static void drop(lock_ref lk ATTR_UNUSED) { if (lk) return; }\n", "lk", VDB_REF_TYPED, "lock_ref", {VDB_KIND_UNKNOWN_TYPE}},
        {"word after the name", "static void drop(lock_ref lk ATTR_UNUSED) { if (lk) return; }\n", "drop", VDB_REF_USE, "lk", {VDB_KIND_PARAMETER}},
        {"word after the name", "typedef int enc_t;\nstatic int show(level_t val ATTR_UNUSED, enc_t e ATTR_UNUSED) { return val + e; }\n", "val", VDB_REF_TYPED, "level_t", {VDB_KIND_UNKNOWN_TYPE}},
        {"word after the name", "typedef int enc_t;\nstatic int show(level_t val ATTR_UNUSED, enc_t e ATTR_UNUSED) { return val + e; }\n", "e", VDB_REF_TYPED, "enc_t", {VDB_KIND_TYPEDEF_TYPE}},
        {"word after the name", "typedef int enc_t;\nstatic int show(level_t val ATTR_UNUSED, enc_t e ATTR_UNUSED) { return val + e; }\n", "show", VDB_REF_USE, "e", {VDB_KIND_PARAMETER}},
        {"word after the name", "static level_t depth ATTR_UNUSED = 0;\nint f(void) { return depth; }\n", "f", VDB_REF_USE, "depth", {VDB_KIND_GLOBAL_OBJECT}},
        {"word after the name", "int f(void) { level_t loc ATTR_UNUSED = 2; return loc; }\n", "loc", VDB_REF_TYPED, "level_t", {VDB_KIND_UNKNOWN_TYPE}},
        {"word after a class", "static struct pool POOL_ATTR pool_obj;\nint f(void) { return pool_obj.size; }\n", "pool_obj", VDB_REF_TYPED, "pool", {VDB_KIND_UNKNOWN_STRUCT_TYPE}},
        {"word after a class", "static struct pool POOL_ATTR pool_obj;\nint f(void) { return pool_obj.size; }\n", "f", VDB_REF_USE, "pool_obj", {VDB_KIND_GLOBAL_OBJECT}},
        {"word after a class", "static struct tbl { int n; } INIT_DATA tbl_obj = { 1 };\n", "tbl_obj", VDB_REF_TYPED, "tbl", {VDB_KIND_STRUCT_TYPE}},
        // A name before a macro's group stays declared: `v`, not the macro's word. So does
        // a name in capitals after a type known here or after a specifier read as a name,
        // and a reserved name in small letters.
        {"a macro's group after the name", "struct rec { int a; };\nint f(void) { struct rec v UNKNOWN_MACRO(0); return v.a; }\n", "f", VDB_REF_USE, "v", {VDB_KIND_LOCAL_OBJECT}},
        {"a name after a type", "typedef unsigned long size_t;\nstatic constexpr size_t N = 4;\nint f(void) { return N; }\n", "f", VDB_REF_USE, "N", {VDB_KIND_GLOBAL_OBJECT}},
        {"a name after a type", "static constexpr my_size M = 4;\nint f(void) { return M; }\n", "f", VDB_REF_USE, "M", {VDB_KIND_GLOBAL_OBJECT}},
        {"a name after a type", "int f(void) { CONST word_t __count = 1; return __count; }\n", "f", VDB_REF_USE, "__count", {VDB_KIND_LOCAL_OBJECT}},
    };
    for (const ReachCase &c : refs)
        expectReaches(c);
}

// Of several names before a declared one with no type keyword, the type is the one a type
// is declared by; else the one next to the declarator, the words before it macros not
// known here whatever their spelling; before a function's name, names all spelt as
// macros' leave it open, and each is a type; of two plain names the one spelt as a type's,
// else both. `inline`, `__inline`, `__inline__` and the other specifiers C reads as names
// are never a type. A word only guessed
// a type (an Unknown Type) is none beside a keyword's or a declared type. Inactive code
// finds the type made.
TEST(DeclModel, TypeOfSeveralNamesBeforeTheDeclarator)
{
    enum { UTYPE = VDB_KIND_UNKNOWN_TYPE,
           TYPEDEF = VDB_KIND_TYPEDEF_TYPE };
    const ReachCase cases[] = {
        {"next to the declarator", "PkgExport PkgStatus pkg_open(const char *name);\n", "pkg_open", VDB_REF_TYPED, "PkgStatus", {UTYPE}},
        // Two plain names: nothing tells which is the type, so both are.
        {"two plain names", "PkgExport PkgStatus pkg_open(const char *name);\n", "pkg_open", VDB_REF_TYPED, "PkgExport", {UTYPE}},
        {"two plain names", "static xmlDocPtr\nprivate_fn\ndoc_new(void);\n", "doc_new", VDB_REF_TYPED, "xmlDocPtr", {UTYPE}},
        {"two plain names", "static xmlDocPtr\nprivate_fn\ndoc_new(void);\n", "doc_new", VDB_REF_TYPED, "private_fn", {UTYPE}},
        {"spelt as a type's", "static reg_status_t\nprivate_fn\nreg_alloc(int n);\n", "reg_alloc", VDB_REF_TYPED, "reg_status_t", {UTYPE}},
        {"spelt as a type's", "static reg_status_t\nprivate_fn\nreg_alloc(int n);\n", "reg_alloc", VDB_REF_TYPED, "private_fn", {}},
        {"next to the declarator", "api_export HANDLE open_handle(void);\n", "open_handle", VDB_REF_TYPED, "HANDLE", {UTYPE}},
        {"a plain word before a macro's", "api_export HANDLE open_handle(void);\n", "open_handle", VDB_REF_TYPED, "api_export", {UTYPE}},
        {"a plain word before a macro's", "Z3_sort Z3_API mk_sort(void);\n", "mk_sort", VDB_REF_TYPED, "Z3_sort", {UTYPE}},
        {"a plain word before a macro's", "Z3_sort Z3_API mk_sort(void);\n", "mk_sort", VDB_REF_TYPED, "Z3_API", {UTYPE}},
        {"a plain word before a macro's", "XMLPUBFUN xmlBufPtr XMLCALL buf_new(void);\n", "buf_new", VDB_REF_TYPED, "xmlBufPtr", {UTYPE}},
        {"a plain word before a macro's", "XMLPUBFUN xmlBufPtr XMLCALL buf_new(void);\n", "buf_new", VDB_REF_TYPED, "XMLPUBFUN", {}},
        {"next to the declarator", "int use(_In_ HMODULE hmod) { return hmod != 0; }\n", "hmod", VDB_REF_TYPED, "HMODULE", {UTYPE}},
        {"next to the declarator", "int use(_In_ HMODULE hmod) { return hmod != 0; }\n", "hmod", VDB_REF_TYPED, "_In_", {}},
        {"next to the declarator", "int use(CONST RECT *rc) { return rc != 0; }\n", "rc", VDB_REF_TYPED, "RECT", {UTYPE}},
        {"next to the declarator", "int use(CONST RECT *rc) { return rc != 0; }\n", "rc", VDB_REF_TYPED, "CONST", {}},
        {"next to the declarator", "static my_inline foo_t f(void) { return 0; }\n", "f", VDB_REF_TYPED, "foo_t", {UTYPE}},
        {"next to the declarator", "static my_inline foo_t f(void) { return 0; }\n", "f", VDB_REF_TYPED, "my_inline", {}},
        {"inline passed over", "static unk_t inline f(void) { return 0; }\n", "f", VDB_REF_TYPED, "unk_t", {UTYPE}},
        {"inline passed over", "static unk_t inline f(void) { return 0; }\n", "f", VDB_REF_TYPED, "inline", {}},
        {"inline no type", "static inline STREAM *open_stream(const char *p) { return 0; }\n", "open_stream", VDB_REF_TYPED, "STREAM", {UTYPE}},
        {"inline no type", "static inline STREAM *open_stream(const char *p) { return 0; }\n", "open_stream", VDB_REF_TYPED, "inline", {}},
        {"inline no type",
         "static inline STREAM *open_stream(const char *p) { return 0; }\nstatic inline int twice(int v) { return v * 2; }\n",
         "twice",
         VDB_REF_TYPED,
         "inline",
         {}},
        {"inline no type", "static inline f(void) { return 0; }\n", "f", VDB_REF_TYPED, "inline", {}},
        {"inline no type", "static __inline WINDOW_REF get_window(void);\n", "get_window", VDB_REF_TYPED, "WINDOW_REF", {UTYPE}},
        {"inline no type", "static __inline WINDOW_REF get_window(void);\n", "get_window", VDB_REF_TYPED, "__inline", {}},
        {"inline no type", "static __inline__ WIN_REF win(void);\n", "win", VDB_REF_TYPED, "__inline__", {}},
        {"inline no type", "static constexpr my_size M = 4;\n", "M", VDB_REF_TYPED, "constexpr", {}},
        {"inline no type", "static constexpr my_size M = 4;\n", "M", VDB_REF_TYPED, "my_size", {UTYPE}},
        {"a known type", "typedef int HANDLE;\nHANDLE WINAPI f(void);\n", "f", VDB_REF_TYPED, "HANDLE", {TYPEDEF}},
        {"a known type", "typedef int HANDLE;\nHANDLE WINAPI f(void);\n", "f", VDB_REF_TYPED, "WINAPI", {}},
        {"a known type", "typedef int my_t;\nmy_t my_cc f(void);\n", "f", VDB_REF_TYPED, "my_t", {TYPEDEF}},
        {"a known type", "typedef int my_t;\nmy_t my_cc f(void);\n", "f", VDB_REF_TYPED, "my_cc", {}},
        {"open before a function", "BOOL WINAPI entry(void);\n", "entry", VDB_REF_TYPED, "BOOL", {UTYPE}},
        {"open before a function", "BOOL WINAPI entry(void);\n", "entry", VDB_REF_TYPED, "WINAPI", {UTYPE}},
        // A word an earlier guess typed is no known type: the next declaration it stands
        // before keeps its own type.
        {"a guessed word is not known", "DLLEXPORT GC border(void);\nDLLEXPORT Font font_id(void);\n", "font_id", VDB_REF_TYPED, "Font", {UTYPE}},
        // A guess may name one where no keyword's or declared type stands beside it, and
        // a qualifier may be one (`W::*`).
        {"a guessed word is not known", "CK_PARAMS *make_p(void);\ntypedef CK_PARAMS CK_PTR CK_PARAMS_PTR;\n", "CK_PARAMS_PTR", VDB_REF_TYPED, "CK_PARAMS", {UTYPE}},
        {"a guessed word is not known", "W *make(void);\ntypedef void (W::*handler_t)(int);\n", "handler_t", VDB_REF_TYPED, "W", {UTYPE}},
        {"a guessed word is not known", "T *make_t(void);\nstruct Arr { int n; };\ntypedef T *(Arr::*getter_t)(void);\n", "getter_t", VDB_REF_TYPED, "T", {UTYPE}},
        // Nor is it typed beside a keyword's type or a declared one.
        {"a guessed word is not known", "EXPORTED HANDLE_T make_handle(void);\nEXPORTED int counter(void);\n", "counter", VDB_REF_TYPED, "EXPORTED", {}},
        {"a guessed word is not known", "EXPORTED HANDLE_T make_handle(void);\nEXPORTED void *context_of(void);\n", "context_of", VDB_REF_TYPED, "EXPORTED", {}},
        {"a guessed word is not known",
         "EXPORTED HANDLE_T make_handle(void);\ntypedef int my_t;\nEXPORTED my_t f(void);\n",
         "f",
         VDB_REF_TYPED,
         "EXPORTED",
         {}},
        {"a guessed word is not known",
         "EXPORTED HANDLE_T make_handle(void);\ntypedef int my_t;\nEXPORTED my_t f(void);\n",
         "f",
         VDB_REF_TYPED,
         "my_t",
         {TYPEDEF}},
        {"inactive code",
         "PkgExport PkgStatus pkg_open(void);\nint g(void)\n{\n#if 0\n    PkgStatus proceed;\n#endif\n    return 0;\n}\n",
         "g",
         VDB_REF_INACTIVE_USE,
         "PkgStatus",
         {UTYPE}},
    };
    for (const ReachCase &c : cases)
        expectReaches(c);
    // A word beside a known type is no type made: `w` here is not one.
    vlktest::Result r = vlktest::analyze(
        "typedef struct rec { int a; } rec_t;\nint g(void) { rec_t w UNKNOWN_MACRO(0); return w.a; }\n");
    EXPECT_FALSE(r.ent("w", VDB_KIND_UNKNOWN_TYPE));
}

TEST(DeclModel, ParameterOptionDropsSetKeepsDefine)
{
    vlktest::Result r = vlktest::analyze("void f(int p) { p = 1; }\n", "c",
                                         [] { pgmParameterSet(0); });
    EXPECT_TRUE(r.has(VDB_REF_DEFINE, "f", "p"));
    EXPECT_FALSE(r.has(VDB_REF_SET, "f", "p"));
    r = vlktest::analyze("void f(int p) { p = 1; }\n");
    EXPECT_TRUE(r.has(VDB_REF_SET, "f", "p"));
}

}  // namespace
