// Macro definitions, tables and expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analyze_util.h"
#include "analyzer/macro.h"
#include "analyzer/pgm.h"
#include "database/vdbkind.h"
#include "runtime/mem.h"

namespace {

std::vector<std::string> recorded;
void record(const char *name) { recorded.push_back(name); }

// A file with the given project (global form) and #define (in-file form) definitions.
class MacroFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        macroReset();
        macroGlobalBegin();
        recorded.clear();
    }
    void TearDown() override { macroReset(); }
    void begin(std::initializer_list<const char *> global, std::initializer_list<const char *> file)
    {
        for (const char *g : global) macroGlobalDefine(g);
        macroFileBegin();
        for (const char *f : file) macroFileDefine(f);
    }
    // The expansion of text from its start, or "<none>"; rest receives what is left.
    static std::string expand(const char *text, std::string *rest = nullptr)
    {
        const char *cursor = text;
        char *r = macroExpand(&cursor, record);
        if (rest) *rest = cursor;
        if (!r) {
            EXPECT_EQ(cursor, text);
            return "<none>";
        }
        std::string s = r;
        memFree(r, "test");
        return s;
    }
    static std::string line(const char *text, int definedFlag = 1)
    {
        char *r = macroExpandLine(text, record, definedFlag);
        std::string s = r;
        memFree(r, "test");
        return s;
    }
};

TEST_F(MacroFile, DefinitionParts)
{
    struct Case {
        const char *text;
        bool global;
        const char *name, *params, *value;
    };
    const Case cases[] = {
        {"DEBUG", true, "DEBUG", nullptr, ""},
        {"VERSION=3", true, "VERSION", nullptr, "3"},
        {"VERSION=3", false, "VERSION", nullptr, "=3"},
        {"VERSION =3", false, "VERSION", nullptr, "=3"},
        {"MAX(a, b) ((a)>(b)?(a):(b))", false, "MAX", "a,b", "((a)>(b)?(a):(b))"},
        {"F(a)=a+1", true, "F", "a", "a+1"},
        {"F() x", false, "F", "", "x"},
        {"G(a, b", false, "G", "a,b", nullptr},
        {"  X\t\t1 \\\n 2", false, "X", nullptr, "1 2"},
    };
    for (const Case &c : cases) {
        MacroTable *t = macroTableCreate();
        const MacroDefine *d = c.global ? macroGlobalDefine(c.text) : macroTableDefine(t, c.text);
        const char *name, *params, *value;
        macroDefineParts(d, &name, &params, &value);
        ASSERT_NE(d, nullptr) << c.text;
        EXPECT_STREQ(name, c.name) << c.text;
        if (c.params) EXPECT_STREQ(params, c.params) << c.text;
        else EXPECT_EQ(params, nullptr) << c.text;
        if (c.value) EXPECT_STREQ(value, c.value) << c.text;
        else EXPECT_EQ(value, nullptr) << c.text;
        macroTableDestroy(t);
    }
    // An empty definition defines nothing.
    EXPECT_EQ(macroGlobalDefine(""), nullptr);
    EXPECT_EQ(macroGlobalDefine(" "), nullptr);
    const char *name = "x";
    macroDefineParts(nullptr, &name, nullptr, nullptr);
    EXPECT_EQ(name, nullptr);
}

TEST_F(MacroFile, Expansions)
{
    begin({"VERSION=3", "CAT(a,b)=a##b"},
          {"F(x) #x", "G(x) x", "FG G", "SELF SELF+1", "OBJ 42", "ID(x) x", "TWICE(x) x x",
           "CONCAT(x, y) x ## y", "E(fmt, ...) f(fmt, ## __VA_ARGS__)", "P(...) g(__VA_ARGS__)",
           "N(args...) h(args)", "NIL() nil", "EMPTY", "H(x) [x]", "x should_not_appear",
           "STR(x) # x", "XSTR(x) STR(x)", "IND ID", "REC(x) REC(x)+x", "A B", "B A",
           "PASTE3(a,b,c) a ## b ## c", "VA(a, ...) a __VA_ARGS__", "PL +", "OPS(x) x PL="});
    struct Case {
        const char *text;
        const char *result;
        const char *rest;
    };
    const Case cases[] = {
        {"F(a \"b\")", "\"a \\\"b\\\"\"", ""},
        {"F(\"a\\n\" '\\\\')", "\"\\\"a\\\\n\\\" \\'\\\\\\\\\\'\"", ""},  // a backslash in a literal is doubled
        {"CAT(x,1)", "x1", ""},
        {"FG(1) tail", "1", " tail"},  // the arguments come from the text after FG
        {"SELF", "SELF+1", ""},
        {"VERSION", "3", ""},
        {"ID(OBJ)", "42", ""},
        {"ID((a,b),c)", "(a,b)", ""},
        {"ID(',' \")\")", "',' \")\"", ""},
        {"ID(/* ) */ 1)", "1", ""},
        {"ID\n  (7)", "7", ""},  // the "(" on the next line
        {"ID", "<none>", "ID"},  // a function-like name without "("
        {"ID + 1", "<none>", "ID + 1"},
        {"ID(1", "<none>", "ID(1"},  // unmatched: nothing consumed
        {"NIL()", "nil", ""},
        {"EMPTY;", "", ";"},
        {"TWICE(OBJ)", "42 42", ""},
        {"CONCAT(a, b)", "ab", ""},
        {"E(\"x\")", "f(\"x\")", ""},
        {"E(\"x\", 1, 2)", "f(\"x\",1, 2)", ""},
        {"P(1, 2)", "g(1, 2)", ""},
        {"P()", "g()", ""},
        {"N(a, b)", "h(a, b)", ""},
        {"H()", "[]", ""},
        {"STR(a + b)", "\"a + b\"", ""},
        {"XSTR(OBJ)", "\"42\"", ""},
        {"IND(5)", "5", ""},
        {"REC(1)", "REC(1)+1", ""},
        {"A", "A", ""},  // mutual recursion ends
        {"PASTE3(x, y, z)", "xyz", ""},
        {"VA(1)", "1 ", ""},
        // Operators from different definitions joined, pasted and stringized.
        {"OPS(1)", "1 +=", ""},
        {"CONCAT(PL, =)", "+=", ""},
        {"XSTR(OPS(1))", "\"1 +=\"", ""},
        {"__LINE__", "0", ""},  // no file open
        {"__FILE__", "\"\"", ""},
        {"__cplusplus", "1", ""},
        {"__STDC__", "<none>", "__STDC__"},
        {"notamacro(1)", "<none>", "notamacro(1)"},
    };
    for (const Case &c : cases) {
        std::string rest;
        EXPECT_EQ(expand(c.text, &rest), c.result) << c.text;
        if (std::string(c.result) != "<none>") {
            EXPECT_EQ(rest, c.rest) << c.text;
        }
    }
    macroSetMode(0);
    EXPECT_EQ(expand("__STDC__"), "1");
    EXPECT_EQ(expand("__cplusplus"), "<none>");
}

TEST_F(MacroFile, InvocationReportsItsMacroNames)
{
    begin({}, {"F(x) x", "A 1", "G(y) y"});
    EXPECT_EQ(expand("F(A G + zz)"), "1 G + zz");
    EXPECT_EQ(recorded, (std::vector<std::string>{"F", "A"}));
}

TEST_F(MacroFile, TablesAndLookupOrder)
{
    macroCompilerDefine("COMP=1");
    macroCompilerDefine("BOTH=compiler");
    begin({"BOTH=project", "GONE"}, {"LOCAL 5"});
    EXPECT_EQ(expand("BOTH"), "project");
    EXPECT_EQ(expand("COMP"), "1");
    EXPECT_EQ(macroCheckDefined("LOCAL"), 1);
    EXPECT_EQ(macroCheckDefined("GONE"), 1);
    macroFileUndefine("  GONE trailing");
    EXPECT_EQ(macroCheckUndefined("GONE"), 1);
    macroFileUndefine("COMP");  // a compiler macro cannot be removed
    EXPECT_EQ(macroCheckDefined("COMP"), 1);
    EXPECT_EQ(macroCheckDefined("__FILE__"), 1);
    macroFileEnd();
    // A new file starts from the global list again.
    macroFileBegin();
    EXPECT_EQ(macroCheckDefined("GONE"), 1);
    EXPECT_EQ(macroCheckDefined("LOCAL"), 0);
    // Without a global list there is no file table.
    macroReset();
    macroFileBegin();
    macroFileDefine("KEPT 1");
    EXPECT_EQ(macroCheckDefined("KEPT"), 0);
    EXPECT_EQ(macroCheckDefined("COMP"), 1);
}

TEST_F(MacroFile, ConditionalLines)
{
    begin({"VERSION=3", "A"}, {"TWO 2", "FN(x) (x+1)"});
    struct Case {
        const char *text;
        int definedFlag;
        const char *result;
    };
    const Case cases[] = {
        {"VERSION > 2", 1, "3 > 2"},
        {"defined(A) && !defined B", 1, "1 && !0"},
        {"defined ( A )", 1, "1"},
        {"defined(B) || TWO", 0, "defined(B) || 2"},
        {"sizeof(int) == 4", 1, "1 == 4"},
        {"FN(TWO)", 1, "(2+1)"},
        {"FN", 1, "FN"},
        {"plain", 1, "plain"},
        {"", 1, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(line(c.text, c.definedFlag), c.result) << c.text;
    recorded.clear();
    line("defined(A) && X > sizeof(y)");
    EXPECT_EQ(recorded, (std::vector<std::string>{"A", "X", "y"}));
    recorded.clear();
    macroRefLine("VERSION + Q", record);
    EXPECT_EQ(recorded, (std::vector<std::string>{"VERSION", "Q"}));
}

TEST_F(MacroFile, IncludeCacheTable)
{
    begin({"OUT=9", "GONE=1"}, {});
    MacroTable *t = macroTableCreate();
    macroTableDefine(t, "IN 4");
    macroTableUndefine(t, "GONE");
    EXPECT_EQ(macroTableHas(t, "IN"), 1);
    EXPECT_EQ(macroTableHas(t, "OUT"), 0);
    auto tline = [&](const char *text, int flag) {
        char *r = macroTableExpandLine(t, text, nullptr, flag);
        std::string s = r;
        memFree(r, "test");
        return s;
    };
    // Outside macros stay for the second expansion; a removed name is settled here.
    EXPECT_EQ(tline("IN + OUT", 0), "4 + OUT");
    EXPECT_EQ(tline("defined(OUT) && defined IN", 0), "defined(OUT) && 1");
    EXPECT_EQ(tline("GONE || defined(GONE)", 0), "0 || 0");
    macroTableApply(t);
    EXPECT_EQ(expand("IN"), "4");
    macroTableDestroy(t);
    EXPECT_EQ(expand("IN"), "4");  // the file table holds its own reference
}

unsigned long fakeLine;
void fakePosition(const char **file, unsigned long *line, unsigned long *column)
{
    if (file) *file = "f.c";
    if (line) *line = fakeLine;
    if (column) *column = 0;
}

// An expansion is kept and reused only while every definition it used still stands: a
// name removed, redefined or newly defined, other arguments, the text after the
// invocation, __LINE__ and the language mode each give the expansion afresh.
TEST_F(MacroFile, ExpansionsKeptWhileTheirDefinitionsStand)
{
    begin({}, {"N NULLISH", "NULLISH ((void*)0)", "F(x) G(x)+x", "G(y) [y]", "TAIL FN", "FN(z) <z>",
               "L __LINE__", "S __STDC__", "U LATER"});
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(expand("N"), "((void*)0)");
        EXPECT_EQ(expand("F(1)"), "[1]+1");
        EXPECT_EQ(expand("F(2)"), "[2]+2");
        EXPECT_EQ(expand("U"), "LATER");
    }
    macroFileUndefine("NULLISH");
    EXPECT_EQ(expand("N"), "NULLISH");
    macroFileDefine("NULLISH 0");
    EXPECT_EQ(expand("N"), "0");
    macroFileDefine("G(y) {y}");
    EXPECT_EQ(expand("F(1)"), "{1}+1");
    macroFileDefine("LATER 7");  // a name the kept expansion found undefined
    EXPECT_EQ(expand("U"), "7");
    // An expansion that ends in a function-like name takes what follows from the text.
    std::string rest;
    EXPECT_EQ(expand("TAIL(3) x", &rest), "<3>");
    EXPECT_EQ(rest, " x");
    EXPECT_EQ(expand("TAIL + 1", &rest), "FN");
    EXPECT_EQ(rest, " + 1");
    EXPECT_EQ(expand("TAIL(4)", &rest), "<4>");
    EXPECT_EQ(rest, "");
    // The names an invocation reports are the same when its expansion is reused.
    recorded.clear();
    expand("F(N)");
    std::vector<std::string> first = recorded;
    recorded.clear();
    expand("F(N)");
    EXPECT_EQ(recorded, first);
    EXPECT_FALSE(first.empty());
    macroSetPositionSource(fakePosition);
    fakeLine = 5;
    EXPECT_EQ(expand("L"), "5");
    fakeLine = 6;
    EXPECT_EQ(expand("L"), "6");
    macroSetPositionSource(nullptr);
    EXPECT_EQ(expand("S"), "__STDC__");
    macroSetMode(0);
    EXPECT_EQ(expand("S"), "1");
    macroSetMode(1);
    EXPECT_EQ(expand("S"), "__STDC__");
}

// A function-like expansion is kept only where it read its own arguments and nothing
// after them, and one that asks for __LINE__ (as assert does) never is: repeated with the
// same arguments, each gives what a fresh expansion gives.
TEST_F(MacroFile, FunctionLikeExpansionsKeptForTheirArgumentsOnly)
{
    begin({}, {"H(a) FN", "FN(z) <z>", "A(x) (x:__LINE__)", "P(x) #x", "Q(x)"});
    macroSetPositionSource(fakePosition);
    struct Case {
        const char *text;
        unsigned long line;
        const char *expected;
        const char *rest;
    } cases[] = {
        {"H(1)(2) x", 1, "<2>", " x"},
        {"H(1) + 1", 1, "FN", " + 1"},
        {"H(1)(3)", 1, "<3>", ""},
        {"H(1) + 1", 1, "FN", " + 1"},
        {"A(y > 0)", 5, "(y > 0:5)", ""},
        {"A(y > 0)", 6, "(y > 0:6)", ""},
        {"P(a \"b\")", 1, "\"a \\\"b\\\"\"", ""},
        {"P(a \"b\")", 1, "\"a \\\"b\\\"\"", ""},
        {"Q + 1", 1, "<none>", "Q + 1"},
        {"Q(1) + 1", 1, "", " + 1"},
        {"Q(1) + 1", 1, "", " + 1"},
    };
    for (const Case &c : cases) {
        fakeLine = c.line;
        std::string rest;
        EXPECT_EQ(expand(c.text, &rest), c.expected) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
    macroSetPositionSource(nullptr);
}

// A tracked stretch of work gives the names it asked for and what it changed; the effect
// holds in the next file while those names are as they were, and applying it makes the
// same changes.
TEST_F(MacroFile, TrackedEffects)
{
    begin({"A=1", "B=2", "KEEP=3"}, {});
    MacroTable *t = macroTableCreate();
    MacroDefine *x = macroTableDefine(t, "X 9");
    macroTrackBegin();
    EXPECT_EQ(macroCheckDefined("C"), 0);  // asked for and not defined
    EXPECT_EQ(expand("A"), "1");           // an expansion reads through the tables too
    macroDefineRetain(x);
    macroDefineRelease(macroFilePut(x));
    macroDefineRelease(macroFileRemove("B"));
    MacroEffect *e = macroTrackEnd(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(macroEffectHolds(e), 0);  // X and B changed since
    macroFileEnd();
    macroFileBegin();
    EXPECT_EQ(macroEffectHolds(e), 1);
    macroEffectApply(e);
    EXPECT_EQ(expand("X"), "9");
    EXPECT_EQ(macroCheckDefined("B"), 0);
    EXPECT_EQ(expand("KEEP"), "3");
    macroFileEnd();
    macroFileBegin();
    macroFileDefine("C 1");
    EXPECT_EQ(macroEffectHolds(e), 0);
    macroFileEnd();
    macroFileBegin();
    macroSetMode(0);
    EXPECT_EQ(macroEffectHolds(e), 0);
    macroSetMode(1);
    EXPECT_EQ(macroEffectHolds(e), 1);
    macroEffectFree(e);
    // What depends on the line is never kept.
    macroTrackBegin();
    EXPECT_EQ(expand("__LINE__"), "0");
    EXPECT_EQ(macroTrackEnd(1), nullptr);
    macroTrackBegin();
    EXPECT_EQ(macroTrackEnd(0), nullptr);
    macroTableDestroy(t);
}

// Hostile input ends with a cut result instead of exhausting memory; ordinary nesting
// is expanded in full.
// The effects of one guarded header met in several contexts: each holds only where every
// name it found undefined still is (whether the file table holds few names or many, and
// whether those names were made close together or far apart), and each applies the
// definitions its own work left, also where an earlier effect left another one.
TEST_F(MacroFile, EffectsOfOneHeaderInManyContexts)
{
    begin({"A=1"}, {});
    MacroTable *t = macroTableCreate();
    MacroDefine *guard = macroTableDefine(t, "EFF_G");
    MacroDefine *v1 = macroTableDefine(t, "EFF_V 1");
    MacroTable *t2 = macroTableCreate();
    MacroDefine *v2 = macroTableDefine(t2, "EFF_V 2");
    macroNameId("EFF_Q", 5);
    std::vector<std::string> block, far;
    for (int i = 0; i < 40; i++) block.push_back("EFF_B" + std::to_string(i));
    for (int i = 0; i < 300; i++) far.push_back("EFF_FAR" + std::to_string(i));
    for (const std::string &n : block) macroNameId(n.c_str(), n.size());
    for (const std::string &n : far) macroNameId(n.c_str(), n.size());
    // The header: "#ifndef EFF_G / #define EFF_G / #define EFF_V value / #endif", then
    // "#ifdef EFF_Q" (a name made next to EFF_G's), "#ifdef EFF_LATE" (made far from
    // it) and, in the dense variant, forty more names made one after the other.
    auto work = [&](MacroDefine *value, bool dense) {
        macroTrackBegin();
        if (!macroCheckDefined("EFF_G")) {
            macroDefineRetain(guard);
            macroDefineRelease(macroFilePut(guard));
            macroDefineRetain(value);
            macroDefineRelease(macroFilePut(value));
        }
        macroCheckDefined("EFF_Q");
        macroCheckDefined("EFF_LATE");
        if (dense)
            for (const std::string &n : block) macroCheckDefined(n.c_str());
        return macroTrackEnd(1);
    };
    auto fresh = [](int extra, const char *also) {
        macroFileEnd();
        macroFileBegin();
        for (int i = 0; i < extra; i++) macroFileDefine(("EFF_N" + std::to_string(i) + " 0").c_str());
        if (also) macroFileDefine(also);
    };
    fresh(0, nullptr);
    MacroEffect *first = work(v1, true);
    fresh(0, "EFF_OTHER 1");
    MacroEffect *second = work(v2, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    struct Case {
        int extra;         // names defined in the file before
        const char *also;  // one more definition, or null
        int holds;
    };
    const Case cases[] = {
        {0, nullptr, 1},
        {0, "EFF_Q 1", 0},
        {0, "EFF_LATE 1", 0},
        {0, "EFF_G", 0},
        {50, nullptr, 1},
        {50, "EFF_Q 1", 0},
        {50, "EFF_LATE", 0},
        {50, "EFF_V 3", 0},
        {0, "EFF_UNASKED 1", 1},
        {50, "EFF_Q 1", 0},
        {0, nullptr, 1},
        {50, "EFF_B39", -1},
    };
    for (const Case &c : cases) {
        fresh(c.extra, c.also);
        // -1: only the dense variant asked for the name.
        EXPECT_EQ(macroEffectHolds(first), c.holds < 0 ? 0 : c.holds) << c.extra << " " << (c.also ? c.also : "");
        EXPECT_EQ(macroEffectHolds(second), c.holds < 0 ? 1 : c.holds) << c.extra << " " << (c.also ? c.also : "");
    }
    for (MacroEffect *e : {first, second}) {
        fresh(0, nullptr);
        macroEffectApply(e);
        EXPECT_EQ(expand("EFF_V"), e == first ? "1" : "2");
        EXPECT_EQ(macroCheckDefined("EFF_G"), 1);
    }
    // A name the compiler table gains later is no longer undefined.
    fresh(0, nullptr);
    macroCompilerDefine("EFF_LATE=1");
    EXPECT_EQ(macroEffectHolds(first), 0);
    // What an effect put stays in the file table when the last effect and the tables
    // that made the definitions are gone.
    macroEffectApply(first);
    macroEffectFree(first);
    macroEffectFree(second);
    macroTableDestroy(t);
    macroTableDestroy(t2);
    EXPECT_EQ(expand("EFF_V"), "1");
    macroFileEnd();
}

TEST_F(MacroFile, ExpansionIsBounded)
{
    begin({}, {"D(x) x x", "E E E", "LOOP(x) LOOP(x) LOOP(x)"});
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; i++) text += "D(";
        text += "1";
        for (int i = 0; i < depth; i++) text += ")";
        return text;
    };
    std::string r = expand(nested(30).c_str());
    EXPECT_NE(r, "<none>");
    EXPECT_LE(r.size(), 1u << 20);
    r = expand(nested(10).c_str());
    EXPECT_EQ(std::count(r.begin(), r.end(), '1'), 1024);
    EXPECT_EQ(expand("E"), "E E");
    EXPECT_EQ(expand("LOOP(1)"), "LOOP(1) LOOP(1)");
}

// Invocations as the preprocessor meets them in a file: the arguments may follow on later
// lines, and what follows an expansion keeps its line.
TEST(MacroInFile, InvocationsAcrossLines)
{
    struct Case {
        const char *text;
        std::vector<const char *> variables;  // file-level variables found
        const char *last;                     // a variable and the line it is defined on
        unsigned long line;
    };
    const Case cases[] = {
        {"#define F(x) int x;\nF\n(a)\nint b;\n", {"a", "b"}, "b", 4},
        {"#define F(x, y) int x, y;\nF(p,\n  q)\nint r;\n", {"p", "q", "r"}, "r", 4},
        {"#define G(x) x\nint G;\nint h;\n", {"G", "h"}, "h", 3},  // no "(": no invocation
        {"#define V(fmt, ...) int fmt __VA_ARGS__;\nV(a, , b)\nV(c)\n", {"a", "b", "c"}, "c", 3},
        {"#define E(a, ...) int a , ## __VA_ARGS__;\nE(x)\nE(y, z)\n", {"x", "y", "z"}, "z", 3},
        {"#define C(a, b) a ## b\nint C(va, r1);\nint C(var, 2);\n", {"var1", "var2"}, "var2", 3},
        {"#define H(x) x\nint c;\nint d = H(1;\n", {"c"}, "c", 2},  // unmatched "(" to the end
    };
    for (const Case &c : cases) {
        vlktest::Result r = vlktest::analyze(c.text);
        for (const char *v : c.variables) EXPECT_NE(r.ent(v), nullptr) << c.text << " / " << v;
        EXPECT_EQ(r.ent("__VA_ARGS__"), nullptr) << c.text;
        bool found = false;
        for (const vlktest::Ref &ref : r.refs)
            if (ref.to == c.last && ref.kind == VDB_REF_DEFINE) found = ref.line == c.line;
        EXPECT_TRUE(found) << c.text;
    }
}

// A name of any length, read from a buffer that holds it and nothing more, finds its own
// id again and no other name's (one differing in its first, middle or last byte).
TEST(MacroNames, IdsOfNamesOfEveryLength)
{
    for (size_t length = 1; length <= 24; length++) {
        std::string base;
        for (size_t i = 0; i < length; i++) base += (char)('a' + (i * 7 + length) % 26);
        std::vector<std::string> names = {base};
        for (size_t at : {size_t(0), length / 2, length - 1}) {
            std::string other = base;
            other[at] = 'Z';
            names.push_back(other);
        }
        std::vector<unsigned> ids;
        for (const std::string &name : names) {
            std::vector<char> exact(name.begin(), name.end());  // no room past the name
            unsigned id = macroNameId(exact.data(), exact.size());
            EXPECT_EQ(macroNameId(exact.data(), exact.size()), id) << name;
            EXPECT_EQ(std::string(macroNameText(id)), name);
            ids.push_back(id);
        }
        for (size_t i = 1; i < names.size(); i++) EXPECT_TRUE(names[i] == base || ids[i] != ids[0]) << names[i];
    }
}

}  // namespace
