// Tests of the preprocessor: raw tokens, conditional groups and their inactive regions,
// directives, language choice, progress calls and line kinds.
#include "front_fixture.h"

#include "analyzer/file.h"
#include "analyzer/tok.h"
#include "database/vdbkind.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace front;

namespace {

struct Region {
    unsigned long first, last;
};

// Turns the named debug option on only for one ppTokens call and captures what it prints to
// stdout. The option is switched off again by appending "=off", so later tests see no trace. When
// tokens is given, it also receives the tokens of that run.
std::string stdoutOf(const std::string &text, const char *option, std::vector<Tok> *tokens = nullptr)
{
    std::string on = std::string(option), off = on + "=off";
    debugSet(on.c_str());
    testing::internal::CaptureStdout();
    std::vector<Tok> t = ppTokens(text);
    std::string out = testing::internal::GetCapturedStdout();
    debugSet(off.c_str());
    if (tokens)
        *tokens = t;
    return out;
}

TEST(PpTokens, KindsAndPositions)
{
    // Columns count from 0, and a tab moves the column to 8: "float" stands at 2:8 and "y" at 2:14
    // (8 plus five letters plus a blank). The wide literal L"a\"b" fills columns 4 to 11 as one
    // token, so "+" lands at 12. The block comment is kept as a TOK_COMMENT token.
    std::vector<Tok> t = ppTokens("int x = 10;\n\tfloat y = 1.5f; /* c */\ns = L\"a\\\"b\" + 'q';\n");
    struct Want {
        int kind;
        const char *text;
        unsigned long line, column;
    };
    const Want want[] = {
        {TOK_IDENT, "int", 1, 0},
        {TOK_IDENT, "x", 1, 4},
        {TOK_ASSIGN, "=", 1, 6},
        {TOK_INT, "10", 1, 8},
        {TOK_SEMI, ";", 1, 10},
        {TOK_IDENT, "float", 2, 8},
        {TOK_IDENT, "y", 2, 14},
        {TOK_ASSIGN, "=", 2, 16},
        {TOK_FLOAT, "1.5f", 2, 18},
        {TOK_SEMI, ";", 2, 22},
        {TOK_COMMENT, "/* c */", 2, 24},
        {TOK_IDENT, "s", 3, 0},
        {TOK_ASSIGN, "=", 3, 2},
        {TOK_STRING, "L\"a\\\"b\"", 3, 4},
        {TOK_PLUS, "+", 3, 12},
        {TOK_CHAR, "'q'", 3, 14},
        {TOK_SEMI, ";", 3, 17},
    };
    // The size check stops the test before the loop, so want[i] is never read past its end. On
    // failure it prints every token text.
    ASSERT_EQ(t.size(), sizeof want / sizeof want[0]) << texts(t);
    for (size_t i = 0; i < t.size(); i++) {
        EXPECT_EQ(t[i].kind, want[i].kind) << i;
        EXPECT_EQ(t[i].text, want[i].text) << i;
        EXPECT_EQ(t[i].line, want[i].line) << i;
        EXPECT_EQ(t[i].column, want[i].column) << i;
    }
}

TEST(PpTokens, NumbersAndOperatorsAreOneToken)
{
    struct Case {
        const char *text;
        int kind;
    };
    // Each text must come out as exactly one token. A digit separator ("1'000"), an exponent sign
    // ("1e-5") and a hex float ("0x1p3") stay inside the number. Operators take their longest
    // form: "->*" is not split into "->" and "*". A character with no kind of its own, such as
    // "@", becomes TOK_OTHER.
    const Case cases[] = {
        {"10", TOK_INT},
        {"1.5f", TOK_FLOAT},
        {"0x1F", TOK_INT},
        {"0b101", TOK_INT},
        {"10UL", TOK_INT},
        {"1e5", TOK_FLOAT},
        {".5", TOK_FLOAT},
        {"1e-5", TOK_FLOAT},
        {"1'000", TOK_INT},
        {"0x1p3", TOK_FLOAT},
        {"->*", TOK_ARROWSTAR},
        {"...", TOK_ELLIPSIS},
        {">>=", TOK_SHREQ},
        {"<<=", TOK_SHLEQ},
        {"::", TOK_COLONCOLON},
        {".*", TOK_DOTSTAR},
        {"->", TOK_ARROW},
        {"&&", TOK_ANDAND},
        {"@", TOK_OTHER},
        {"~", TOK_TILDE},
    };
    for (const Case &c : cases) {
        // The newline makes each case end the way a line of a file ends.
        std::vector<Tok> t = ppTokens(std::string(c.text) + "\n");
        ASSERT_EQ(t.size(), 1u) << c.text << " -> " << texts(t);
        EXPECT_EQ(t[0].kind, c.kind) << c.text;
        EXPECT_EQ(t[0].text, c.text);
    }
}

// Every token of an expansion stands where the invocation starts, also when the
// invocation spans lines; the text after it keeps its own position.
TEST(PpTokens, ExpansionTokensCarryThePositionOfTheInvocation)
{
    std::vector<Tok> t = ppTokens("#define V 42\nint a = V;\n");
    ASSERT_EQ(texts(t), "int a = 42 ;");
    // "int a = " is 8 characters, so the expansion 42 carries the column of V, which is 8.
    EXPECT_EQ(t[3].line, 2u);
    EXPECT_EQ(t[3].column, 8u);
    t = ppTokens("#define F(a, b) g(a, b)\n  x = F(1,\n        2); y\n");
    ASSERT_EQ(texts(t), "x = g ( 1 , 2 ) ; y");
    for (size_t i = 2; i <= 7; i++) {
        EXPECT_EQ(t[i].line, 2u) << i;
        EXPECT_EQ(t[i].column, 6u) << i;
    }
    EXPECT_EQ(t[8].line, 3u);
    EXPECT_EQ(t[8].column, 10u);
    EXPECT_EQ(t[9].line, 3u);
    EXPECT_EQ(t[9].column, 12u);
}

// regions holds the inactive line ranges as first and last line. visible is the expected token
// text. unclosed and unmatched are the counts the Session reports. A null text means the loop
// builds the input from pad.
struct CondCase {
    const char *name;
    const char *text;
    std::vector<std::pair<unsigned long, unsigned long>> regions;
    const char *visible;
    int unclosed, unmatched;
};

TEST(PpConditionals, RegionsStateAndBalance)
{
    const std::string pad = "\n\n\n\n\n\n\n\n\n";  // lines 1 to 9
    const CondCase cases[] = {
        {"if 0 else", "#if 0\na\n#else\nb\n#endif\n", {{1, 2}}, "b", 0, 0},
        {"if 0 at line 10", nullptr, {{10, 11}}, "b", 0, 0},
        {"if 1 at line 10", nullptr, {{12, 14}}, "a", 0, 0},
        {"nested in false", "#if 0\n#if 1\na\n#else\nb\n#endif\n#endif\nc\n", {{1, 7}}, "c", 0, 0},
        {"elif chain", "#if 0\na\n#elif 1\nb\n#else\nc\n#endif\n", {{1, 2}, {5, 7}}, "b", 0, 0},
        {"elif after taken", "#if 1\na\n#elif 1\nb\n#endif\n", {{3, 5}}, "a", 0, 0},
        {"ifdef ifndef", "#define D\n#ifdef D\na\n#endif\n#ifndef D\nb\n#endif\n", {{5, 7}}, "a", 0, 0},
        {"elifdef", "#define D\n#if 0\na\n#elifdef D\nb\n#endif\n", {{2, 3}}, "b", 0, 0},
        {"open at end", "#if 0\na\n", {{1, 3}}, "", 1, 0},
        {"stray endif", "#endif\na\n", {}, "a", 0, 1},
        {"stray else", "a\n#else\nb\n", {}, "a", 0, 1},
        {"if( without blank", "#if(0)\na\n#endif\nb\n", {{1, 3}}, "b", 0, 0},
        {"if! without blank", "#define X\n#if!defined(X)\na\n#endif\nb\n", {{2, 4}}, "b", 0, 0},
        {"directive after blanks", "  #  if 0\na\n  # endif\nb\n", {{1, 3}}, "b", 0, 0},
        {"continued directive", "#if \\\n 0\na\n#endif\n", {{1, 4}}, "", 0, 0},
        {"comment spanning lines", "#if 0 /* one\ntwo */\na\n#endif\nb\n", {{1, 4}}, "b", 0, 0},
        {"hash inside a line is no directive", "a # if 0\nb\n", {}, "a # if 0 b", 0, 0},
    };
    for (const CondCase &c : cases) {
        std::string text;
        // Only the two padded cases have a null text, and their names decide which group follows
        // the padding.
        if (c.text)
            text = c.text;
        else if (std::string(c.name) == "if 0 at line 10")
            text = pad + "#if 0\na\n#else\nb\n#endif\n";
        else
            text = pad + "#if 1\na\n#else\nb\n#endif\n";
        Session *s;
        // ppTokens hands back the Session it used through s. The test owns that Session and
        // deletes it after reading its counters.
        std::vector<Tok> t = ppTokens(text, &s);
        EXPECT_EQ(texts(t), c.visible) << c.name;
        EXPECT_EQ(captured().regions, c.regions) << c.name;
        EXPECT_EQ(s->unclosed, c.unclosed) << c.name;
        EXPECT_EQ(s->unmatched, c.unmatched) << c.name;
        delete s;
    }
}

// Faults that real code shows: each fixture would swallow lines, directives included,
// or cut a definition if literals ran on or directive words needed a blank.
TEST(PpFaults, LiteralsEndAtTheLineEnd)
{
    Session *s;
    std::vector<Tok> t = ppTokens(
        "#if 0\nIt doesn't matter.\n#else\nint a = 1'000;\n#endif\nchar c = 'x\nint b;\n", &s);
    EXPECT_EQ(texts(t), "int a = 1'000 ; char c = 'x int b ;");
    EXPECT_EQ(captured().regions, (std::vector<std::pair<unsigned long, unsigned long>>{{1, 2}}));
    EXPECT_EQ(s->unclosed, 0);
    EXPECT_EQ(s->unmatched, 0);
    delete s;
}

TEST(PpFaults, CommentMarkersInsideDirectiveLiterals)
{
    std::vector<Tok> t;
    std::string out = stdoutOf("#define START \"/*\"\nint a;\n#define URL \"https://x.org\" // a site\n"
                               "const char *u = URL;\n#define Q '/*'\nint b;\n",
                               "pp:define", &t);
    EXPECT_EQ(texts(t), "int a ; const char * u = \"https://x.org\" ; int b ;");
    EXPECT_NE(out.find("PP: Define 'START' '\"/*\"' [1,0]"), std::string::npos) << out;
    EXPECT_NE(out.find("PP: Define 'URL' '\"https://x.org\"' [3,0]"), std::string::npos) << out;
}

TEST(PpFaults, DirectiveWordEndsAtANonIdentifierCharacter)
{
    std::string out = stdoutOf("#include<no_such_header_xyz.h>\n#include\"no_such_xyz.h\"\n",
                               "pp:include");
    // Exact equality also proves that nothing else was traced. #include directly followed by "<"
    // or '"' is still recognised, and the missing headers are reported as Unknown.
    EXPECT_EQ(out, "PP: Unknown SysInclude 'no_such_header_xyz.h' [1,0]\n"
                   "PP: Unknown Include 'no_such_xyz.h' [2,0]\n");
}

TEST(PpFaults, HashInAnExpansionIsAnOrdinaryCharacter)
{
    // A "#" read from an expansion must not run as a directive to the next newline, and a
    // literal left open in an expansion ends with the expansion.
    std::vector<Tok> t = ppTokens("#define H # x\nH int after;\n#define Q '\nQ\nint z;\n");
    // The "#" from H becomes a plain TOK_OTHER token. The lone quote from Q ends with the
    // expansion, so "int z;" is still read.
    EXPECT_EQ(texts(t), "# x int after ; ' int z ;");
    EXPECT_EQ(t[0].kind, TOK_OTHER);
}

TEST(PpFaults, OnlyRegularFilesAreOpened)
{
    setup();
    std::string fifo = tempDir() + "/fifo.c";
    // Any fifo left over is removed first, since mkfifo fails on an existing path.
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Both the fifo and the directory are refused with 1, and the preprocessor ends with no open
    // file.
    EXPECT_EQ(ppFile(fifo.c_str()), 1);
    EXPECT_EQ(ppFile(tempDir().c_str()), 1);
    EXPECT_EQ(ppState(), PP_NOFILE);
    unlink(fifo.c_str());
}

TEST(PpDirectives, UndefInFalseGroupLeavesTheMacro)
{
    // The #undef in the false group is not carried out, so M stays defined and the #ifdef group is
    // kept.
    std::vector<Tok> t =
        ppTokens("#define M 1\n#if 0\n#undef M\n#endif\n#ifdef M\nint yes;\n#endif\n");
    EXPECT_EQ(texts(t), "int yes ;");
}

TEST(PpDirectives, UnknownDirectivesAreIgnored)
{
    // Each of these directives, and a lone "#", yields no tokens. The apostrophe in "it's" opens
    // no literal that could hide "int a;".
    std::vector<Tok> t = ppTokens("#pragma once\n#line 10\n#error no\n#warning it's\n#ident \"x\"\n"
                                  "#include_next <x.h>\n#\nint a;\n");
    EXPECT_EQ(texts(t), "int a ;");
}

TEST(PpDirectives, StateTrace)
{
    std::string out = stdoutOf("#if 0\n#else\n#endif\n", "pp:state");
    // Each of #if, #else and #endif writes one line naming the file and its line; ppTokens names
    // the text t.c.
    EXPECT_EQ(out, "PP: Push State -> Active  [t.c, 1]\n"
                   "PP: Set State -> Active  [t.c, 2]\n"
                   "PP: Pop State -> Active  [t.c, 3]\n");
}

TEST(PpDirectives, InactiveIdentifiersAreReferenced)
{
    // The parser is not run here: the macro stands for an entity the file defines.
    ppTokens("#define foo 1\n#if 0\nint x = foo;\n#endif\n");
    bool found = false;
    for (const Ref &r : captured().refs)
        if (r.target == "foo" && r.line == 3 && r.kind == VDB_REF_INACTIVE_USE)
            found = true;
    EXPECT_TRUE(found);
}

// Filled by every out* callback below and cleared before each run, so a run's outputs can be
// compared in their order.
std::vector<std::string> g_outputs;

// Writes one entry as "what name line:column", for example "use M 8:8".
void outName(const char *what, const char *name, unsigned long line, unsigned long column)
{
    g_outputs.push_back(std::string(what) + " " + name + " " + std::to_string(line) + ":" +
                        std::to_string(column));
}
void outDefine(const char *name, const char *value, unsigned long line, unsigned long column)
{
    // A null value is shown as "(none)". The define of M(x) x appears as "define M=x 1:0".
    outName("define", (std::string(name) + "=" + (value ? value : "(none)")).c_str(), line, column);
}
void outUse(const char *name, unsigned long line, unsigned long column)
{
    outName("use", name, line, column);
}
void outMacroInactive(const char *name, unsigned long line, unsigned long column)
{
    outName("inactive-macro", name, line, column);
}
void outInclude(const char *name, int system, int found, unsigned long line, unsigned long column)
{
    // The system flag and the found flag together pick one of four labels.
    outName(system ? (found ? "sysinclude" : "unknown-sysinclude")
                   : (found ? "include" : "unknown-include"),
            name, line, column);
}
void outIncludeInactive(const char *name, unsigned long line, unsigned long column)
{
    outName("inactive-include", name, line, column);
}
void outNameInactive(const char *name, int how, unsigned long line, unsigned long column)
{
    // The two PP_NAME flags are independent bits. Member is appended before called, so both
    // together give "inactive-name-member-called".
    std::string what = "inactive-name";
    if (how & PP_NAME_MEMBER)
        what += "-member";
    if (how & PP_NAME_CALLED)
        what += "-called";
    outName(what.c_str(), name, line, column);
}
void outRegion(unsigned long first, unsigned long last)
{
    g_outputs.push_back("region " + std::to_string(first) + "-" + std::to_string(last));
}
void outAsm(const char *name, unsigned long line, unsigned long column)
{
    outName("asm", name, line, column);
}

TEST(PpOutputs, EverySideOutputGoesThroughTheTable)
{
    setup();
    const std::string text = "#define M(x) x\n"
                             "#include \"nothere.h\"\n"
                             "#if 0\n"
                             "#define D\n"
                             "#include <gone.h>\n"
                             "int q;\n"
                             "#endif\n"
                             "int a = M(1);\n"
                             "#asm\n"
                             " call _sym\n"
                             "#endasm\n";
    // The initializer fills the PpOutputs entries by position, so the order here decides which
    // callback gets which output.
    const PpOutputs all = {outDefine, outUse, outMacroInactive, outInclude,
                           outIncludeInactive, outNameInactive, outRegion, outAsm};
    ppSetOutputs(&all);
    g_outputs.clear();
    ppTokens(text);
    // The region 3-7, which includes the #if and #endif lines, is reported after the inactive
    // names inside it. The asm name "_sym" comes out as "sym" at the column of its underscore,
    // which is 6.
    EXPECT_EQ(g_outputs, (std::vector<std::string>{
                             "define M=x 1:0", "unknown-include nothere.h 2:0",
                             "inactive-macro D 4:0", "inactive-include gone.h 5:0",
                             "inactive-name int 6:0", "inactive-name q 6:4", "region 3-7",
                             "use M 8:8", "asm sym 10:6"}));

    // Missing entries, or no table, drop their outputs and nothing else.
    const PpOutputs regionsOnly = {nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, outRegion, nullptr};
    // With only the region entry, or with no table at all, the tokens stay the same and only the
    // missing outputs are lost.
    for (const PpOutputs *outputs : {&regionsOnly, (const PpOutputs *)nullptr}) {
        ppSetOutputs(outputs);
        g_outputs.clear();
        std::vector<Tok> t = ppTokens(text);
        EXPECT_EQ(texts(t), "int a = 1 ;");
        EXPECT_EQ(g_outputs, outputs ? std::vector<std::string>{"region 3-7"}
                                     : std::vector<std::string>{});
    }
    pgmConnect();
}

// A name of inactive code tells whether it follows `.` or `->` and whether `(` follows it,
// also on the next line; a directive between two tokens parts them.
TEST(PpOutputs, InactiveNamesKnowMembersAndCalls)
{
    setup();
    const std::string text = "#if 0\n"
                             "a.b(c)->d + e\n"
                             "  (f) + g\n"
                             "#define X\n"
                             "(h) . \n"
                             "i (\n"
                             "#endif\n"
                             "int a;\n";
    const PpOutputs names = {nullptr, nullptr, outMacroInactive, nullptr, nullptr, outNameInactive, nullptr, nullptr};
    ppSetOutputs(&names);
    g_outputs.clear();
    ppTokens(text);
    EXPECT_EQ(g_outputs, (std::vector<std::string>{
                             "inactive-name a 2:0", "inactive-name-member-called b 2:2", "inactive-name c 2:4",
                             "inactive-name-member d 2:8", "inactive-name-called e 2:12", "inactive-name f 3:3",
                             "inactive-name g 3:8", "inactive-macro X 4:0", "inactive-name h 5:1",
                             "inactive-name-member-called i 6:0"}));
    pgmConnect();
}

TEST(PpLanguage, ExtensionLists)
{
    struct Case {
        const char *cList, *cppList, *leaf, *shown;
    };
    // The default table gives C++ for ".C" and ".cc", AnsiC for ".c" and Default for ".h". Once
    // lists are set, a named extension wins over "*": with "*" for C and "cpp" for C++, a.cpp is
    // C++ and a.h falls to AnsiC. An empty C++ list leaves everything to "*".
    const Case cases[] = {
        {nullptr, nullptr, "a.C", "C++"},
        {nullptr, nullptr, "a.c", "AnsiC"},
        {nullptr, nullptr, "a.h", "Default"},
        {nullptr, nullptr, "a.cc", "C++"},
        {"*", "", "a.cpp", "AnsiC"},
        {"*", "cpp", "a.cpp", "C++"},
        {"*", "cpp", "a.h", "AnsiC"},
        {"c,h", "cpp", "a.h", "AnsiC"},
        {"c", "*", "a.x", "C++"},
    };
    setup();
    debugSet("pp:mode");
    for (const Case &c : cases) {
        // ppReset clears the lists a previous case set, so each case starts from the default
        // table.
        ppReset();
        if (c.cList)
            ppSetLanguageExt(c.cList, c.cppList);
        std::string path = writeFile(c.leaf, "int a;\n");
        testing::internal::CaptureStdout();
        ASSERT_EQ(ppFile(path.c_str()), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "PP Mode: '" + path + "' " + c.shown + "\n") << c.leaf;
        // ppLanguage is 0 only for AnsiC; both C++ and Default give 1.
        EXPECT_EQ(ppLanguage(), std::string(c.shown) == "AnsiC" ? 0 : 1) << c.leaf;
    }
    debugSet("pp:mode=off");
    ppReset();
    // After a reset the language is back to 0.
    EXPECT_EQ(ppLanguage(), 0);
}

std::vector<std::string> g_progress;
int g_stopAt = -1;

// Records the leaf of the file name with the line ppPosition reports at the moment of the call. It
// asks to stop once the number of calls reaches g_stopAt, and with -1 it never does.
int progress(const char *name)
{
    unsigned long line = 0;
    ppPosition(nullptr, &line, nullptr);
    g_progress.push_back(std::string(strrchr(name, '/') + 1) + ":" + std::to_string(line));
    return (int)g_progress.size() == g_stopAt;
}

TEST(PpProgress, CalledAtStartAndEveryInterval)
{
    std::string text;
    for (int i = 0; i < 2500; i++)
        text += "int a;\n";
    setup();
    ppSetProgress(1000, progress);
    g_progress.clear();
    g_stopAt = -1;
    std::vector<Tok> t = ppTokens(text, nullptr, "p.c");
    EXPECT_EQ(g_progress, (std::vector<std::string>{"p.c:1", "p.c:1000", "p.c:2000"}));
    EXPECT_EQ(t.size(), 2500u * 3);

    // A stop at the second call ends the file there; a stop at the start skips it.
    g_progress.clear();
    g_stopAt = 2;
    t = ppTokens(text, nullptr, "p.c");
    EXPECT_LT(t.size(), 1000u * 3);
    g_progress.clear();
    g_stopAt = 1;
    Session s(text, "p.c");
    // With a stop at the first call, the file still counts as opened once.
    EXPECT_EQ(s.opened, 1);
    // Progress calls are switched off so that later tests run without the callback.
    ppSetProgress(0, nullptr);
}

TEST(PpLineKinds, CodeCommentAndBlankLines)
{
    // 1 code, 2 blank, 3 comment, 4 and 5 comment, 5 also code, 6 code only: a "//" inside
    // a literal is no comment; 7 directive code with a comment.
    ppTokens("int a;\n\n// c\n/* x\n y */ int b;\nchar *s = \"//\";\n#define X 1 /* c */\n");
    EXPECT_EQ(metValue(1, METRIC_LINES_CODE), 4u);
    EXPECT_EQ(metValue(1, METRIC_LINES_COMMENT), 4u);
    EXPECT_EQ(metValue(1, METRIC_LINES_BLANK), 1u);
}

TEST(PpLineKinds, JoinedLinesCommentsAtTheEndAndTabs)
{
    struct Case {
        const char *text;
        unsigned code, comment, blank;
    };
    const Case cases[] = {
        {"// a \\\n b\nint c;\n", 1, 2, 0},          // a backslash joins the comment's next line
        {"//\\\\\n//\\\\\\\nx\nint v;\n", 1, 3, 0},  // the last backslash counts
        {"int a; // tail", 1, 1, 0},                 // no newline at the end
        {"/* a\n\n b */ x;\n", 1, 3, 0},             // a blank line inside a comment
        {"int q; /* open\n", 1, 2, 0},               // a comment the text never closes
        {"s = \"a\\\n b\";\n", 2, 0, 0},             // a literal joined to its next line
        {"\tx = '\t'; // c\n\t/* t */\tint z;\n#define Q(a) a /* c\n */\nint w = Q(\n 2);\n", 5, 4, 0},
    };
    for (const Case &c : cases) {
        ppTokens(c.text);
        EXPECT_EQ(metValue(1, METRIC_LINES_CODE), c.code) << c.text;
        EXPECT_EQ(metValue(1, METRIC_LINES_COMMENT), c.comment) << c.text;
        EXPECT_EQ(metValue(1, METRIC_LINES_BLANK), c.blank) << c.text;
    }
}

}  // namespace
