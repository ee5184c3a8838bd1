// decl_test.cpp - the declaration model's mapping of its entities and references to
// database kinds, and its resolution of names within one file.
#include <gtest/gtest.h>

#include <cstring>

#include "analyze_util.h"
#include "analyzer/decl.h"

namespace {

enum { U = DECL_F_UNRESOLVED, K = DECL_F_UNKNOWN | DECL_F_UNRESOLVED, M = DECL_F_MEMBER,
       P = DECL_F_PRIVATE, Q = DECL_F_PROTECTED, B = DECL_F_PUBLIC, C = DECL_F_CONST,
       PURE = DECL_F_PURE, ABS = DECL_F_ABSTRACT };

struct EntityCase {
    int kind;
    int flags;
    const char *name;  // null: no name
    const char *type;
    int vdb;
};

// Every branch of the entity mapping.
const EntityCase entityCases[] = {
    {DECL_CLASS, U, nullptr, nullptr, 109}, {DECL_CLASS, K, "c", nullptr, 99},
    {DECL_CLASS, U, "c", nullptr, 126},     {DECL_CLASS, M | P, nullptr, nullptr, 111},
    {DECL_CLASS, M | Q, nullptr, nullptr, 115}, {DECL_CLASS, M | B, nullptr, nullptr, 119},
    {DECL_CLASS, M, nullptr, nullptr, 52},  {DECL_CLASS, 0, nullptr, nullptr, 109},
    {DECL_CLASS, ABS, "c", nullptr, 50},    {DECL_CLASS, 0, "c", nullptr, 52},
    {DECL_CLASS, M | P, "c", nullptr, 64},  {DECL_CLASS, M | Q, "c", nullptr, 75},
    {DECL_CLASS, M | B, "c", nullptr, 85},  {DECL_CLASS, M, "c", nullptr, 52},
    {DECL_ENUM, M | P, nullptr, nullptr, 112}, {DECL_ENUM, M | Q, nullptr, nullptr, 116},
    {DECL_ENUM, M | B, nullptr, nullptr, 120}, {DECL_ENUM, M, nullptr, nullptr, 54},
    {DECL_ENUM, 0, nullptr, nullptr, 110},  {DECL_ENUM, K, "e", nullptr, 100},
    {DECL_ENUM, U, "e", nullptr, 127},      {DECL_ENUM, 0, "e", nullptr, 54},
    {DECL_ENUM, M | P, "e", nullptr, 67},   {DECL_ENUM, M | Q, "e", nullptr, 78},
    {DECL_ENUM, M | B, "e", nullptr, 88},   {DECL_ENUM, M, "e", nullptr, 54},
    {DECL_ENUMERATOR, 0, "r", nullptr, 55},
    {DECL_FILE, K, "a.h", nullptr, 101},    {DECL_FILE, U, "a.h", nullptr, 129},
    {DECL_FILE, 0, "a.c", nullptr, 0},
    {DECL_FUNCTION, K, "f", nullptr, 102},  {DECL_FUNCTION, U, "f", nullptr, 128},
    {DECL_FUNCTION, 0, "f", "static int", 95}, {DECL_FUNCTION, 0, "f", "int", 57},
    {DECL_FUNCTION, M | K, "f", nullptr, 104}, {DECL_FUNCTION, M | C | U, "f", nullptr, 89},
    {DECL_FUNCTION, M | P, "f", nullptr, 68}, {DECL_FUNCTION, M | Q, "f", nullptr, 79},
    {DECL_FUNCTION, M | B, "f", nullptr, 89}, {DECL_FUNCTION, M | P | U, "f", nullptr, 133},
    {DECL_FUNCTION, M | Q | U, "f", nullptr, 138}, {DECL_FUNCTION, M | B | U, "f", nullptr, 144},
    {DECL_FUNCTION, M | P | C, "f", nullptr, 65}, {DECL_FUNCTION, M | Q | C, "f", nullptr, 76},
    {DECL_FUNCTION, M | B | C, "f", nullptr, 86}, {DECL_FUNCTION, M | P | C | U, "f", nullptr, 131},
    {DECL_FUNCTION, M | Q | C | U, "f", nullptr, 136},
    {DECL_FUNCTION, M | B | C | U, "f", nullptr, 141},
    {DECL_FUNCTION, M | P | PURE, "f", nullptr, 69}, {DECL_FUNCTION, M | Q | PURE, "f", nullptr, 80},
    {DECL_FUNCTION, M | B | PURE, "f", nullptr, 90},
    {DECL_FUNCTION, M | P | PURE | U, "f", nullptr, 134},
    {DECL_FUNCTION, M | Q | PURE | U, "f", nullptr, 139},
    {DECL_FUNCTION, M | B | PURE | U, "f", nullptr, 145},
    {DECL_FUNCTION, M | P | C | PURE, "f", nullptr, 66},
    {DECL_FUNCTION, M | Q | C | PURE, "f", nullptr, 77},
    {DECL_FUNCTION, M | B | C | PURE, "f", nullptr, 87},
    {DECL_FUNCTION, M | P | C | PURE | U, "f", nullptr, 132},
    {DECL_FUNCTION, M | Q | C | PURE | U, "f", nullptr, 137},
    {DECL_FUNCTION, M | B | C | PURE | U, "f", nullptr, 142},
    {DECL_LOCALVARIABLE, 0, "l", nullptr, 61},
    {DECL_MACRO, DECL_F_INACTIVEMACRO, "m", nullptr, 60}, {DECL_MACRO, K, "m", nullptr, 103},
    {DECL_MACRO, U, "m", nullptr, 103},     {DECL_MACRO, 0, "m", nullptr, 62},
    {DECL_MEMBER, P, "v", nullptr, 70},     {DECL_MEMBER, Q, "v", nullptr, 81},
    {DECL_MEMBER, B, "v", nullptr, 91},     {DECL_MEMBER, 0, "v", nullptr, 91},
    {DECL_MEMBER, K | P, "v", nullptr, 104}, {DECL_MEMBER, U | P, "v", nullptr, 135},
    {DECL_MEMBER, U | Q, "v", nullptr, 140}, {DECL_MEMBER, U | B, "v", nullptr, 146},
    {DECL_MEMBER, U, "v", nullptr, 146},
    {DECL_PARAMETER, 0, "p", nullptr, 63},
    {DECL_STRUCT, K, "s", nullptr, 106},    {DECL_STRUCT, U, "s", nullptr, 147},
    {DECL_STRUCT, M | P, nullptr, nullptr, 113}, {DECL_STRUCT, M | Q, nullptr, nullptr, 117},
    {DECL_STRUCT, M | B, nullptr, nullptr, 121}, {DECL_STRUCT, M, nullptr, nullptr, 96},
    {DECL_STRUCT, 0, nullptr, nullptr, 123}, {DECL_STRUCT, ABS, "s", nullptr, 51},
    {DECL_STRUCT, 0, "s", nullptr, 96},     {DECL_STRUCT, M | P, "s", nullptr, 71},
    {DECL_STRUCT, M | Q, "s", nullptr, 82}, {DECL_STRUCT, M | B, "s", nullptr, 92},
    {DECL_STRUCT, M, "s", nullptr, 96},
    {DECL_TYPEDEF, U, "t", nullptr, 107},   {DECL_TYPEDEF, 0, "t", nullptr, 97},
    {DECL_TYPEDEF, M | P, "t", nullptr, 72}, {DECL_TYPEDEF, M | Q, "t", nullptr, 83},
    {DECL_TYPEDEF, M | B, "t", nullptr, 93}, {DECL_TYPEDEF, M, "t", nullptr, 97},
    {DECL_UNION, K, "u", nullptr, 108},     {DECL_UNION, U, "u", nullptr, 148},
    {DECL_UNION, M | P, nullptr, nullptr, 114}, {DECL_UNION, M | Q, nullptr, nullptr, 118},
    {DECL_UNION, M | B, nullptr, nullptr, 122}, {DECL_UNION, M, nullptr, nullptr, 98},
    {DECL_UNION, 0, nullptr, nullptr, 124}, {DECL_UNION, 0, "u", nullptr, 98},
    {DECL_UNION, M | P, "u", nullptr, 73},  {DECL_UNION, M | Q, "u", nullptr, 84},
    {DECL_UNION, M | B, "u", nullptr, 94},  {DECL_UNION, M, "u", nullptr, 98},
    {DECL_VARIABLE, K, "x", nullptr, 105},  {DECL_VARIABLE, U, "x", nullptr, 130},
    {DECL_VARIABLE, 0, "x", nullptr, 58},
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
    {DECL_REF_ASM, DECL_FUNCTION, 0, 1},      {DECL_REF_ASM, DECL_VARIABLE, 0, 3},
    {DECL_REF_DECLARATION, DECL_VARIABLE, 0, 11},
    {DECL_REF_DECLARATION, DECL_MEMBER, DECL_F_INCLASS, 7},
    {DECL_REF_DEFINITION, DECL_VARIABLE, 0, 13},
    {DECL_REF_DEFINITION, DECL_MEMBER, DECL_F_INCLASS, 9},
    {DECL_REF_FRIEND, DECL_CLASS, 0, 15},
    {DECL_REF_INACTIVE, DECL_FUNCTION, 0, 17}, {DECL_REF_INACTIVE, DECL_MACRO, 0, 19},
    {DECL_REF_INCLUDE, DECL_FILE, 0, 21},     {DECL_REF_UNKNOWNINCLUDE, DECL_FILE, 0, 21},
    {DECL_REF_SYSINCLUDE, DECL_FILE, 0, 21},  {DECL_REF_UNKNOWNSYSINCLUDE, DECL_FILE, 0, 21},
    {DECL_REF_INVOCATION, DECL_FUNCTION, 0, 5}, {DECL_REF_MODIFY, DECL_VARIABLE, 0, 23},
    {DECL_REF_OFTYPE, DECL_TYPEDEF, 0, 33},   {DECL_REF_SET, DECL_VARIABLE, 0, 31},
    {DECL_REF_USE, DECL_VARIABLE, 0, 35},     {DECL_REF_PRIVATEBASE, DECL_CLASS, 0, 25},
    {DECL_REF_PROTECTEDBASE, DECL_CLASS, 0, 27}, {DECL_REF_PUBLICBASE, DECL_CLASS, 0, 29},
    {DECL_REF_VIRTUALPRIVATEBASE, DECL_CLASS, 0, 37},
    {DECL_REF_VIRTUALPROTECTEDBASE, DECL_CLASS, 0, 39},
    {DECL_REF_VIRTUALPUBLICBASE, DECL_CLASS, 0, 41},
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
        {0, DECL_LOCALVARIABLE, DECL_REF_DEFINITION}, {1, DECL_LOCALVARIABLE, DECL_REF_USE},
        {2, DECL_PARAMETER, DECL_REF_DEFINITION},     {3, DECL_PARAMETER, DECL_REF_SET},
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
    EXPECT_TRUE(r.ent("v", 58));

    // A macro defined inside a function belongs to the file; its use to the function.
    r = analyze("int f(void)\n{\n#define N 10\n    return N;\n}\n");
    EXPECT_TRUE(r.has(13, "<file>", "N"));
    EXPECT_TRUE(r.has(35, "f", "N"));

    // Includes: an unresolved header or an unknown file.
    r = analyze("#include \"no_such_header_here.h\"\nint x;\n");
    ASSERT_TRUE(r.ent("no_such_header_here.h", 101));
    EXPECT_TRUE(r.has(21, "<file>", "no_such_header_here.h"));

    // Overlapping inactive regions are merged.
    r = analyze("#if 0\nint a;\n#if 1\nint b;\n#endif\nint c;\n#endif\nint d;\n");
    ASSERT_FALSE(r.inactive.empty());
    EXPECT_FALSE(r.ent("a"));
    EXPECT_TRUE(r.ent("d", 58));
}

TEST(DeclModel, ParameterOptionDropsSetKeepsDefine)
{
    vlktest::Result r = vlktest::analyze("void f(int p) { p = 1; }\n", "c",
                                         [] { pgmParameterSet(0); });
    EXPECT_TRUE(r.has(13, "f", "p"));
    EXPECT_FALSE(r.has(31, "f", "p"));
    r = vlktest::analyze("void f(int p) { p = 1; }\n");
    EXPECT_TRUE(r.has(31, "f", "p"));
}

}  // namespace
