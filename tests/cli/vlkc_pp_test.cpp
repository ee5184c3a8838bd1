// vlkc end to end through the preprocessor's traces: includes found and not found, the
// conditional states, and definitions, on a fixture with the faults real code shows.
#include <gtest/gtest.h>

#include "tests/common/testcommon.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs vlkc in dir; returns its standard output.
// Standard output and error in the order written: warnings go to standard error.
std::string runVlkc(const fs::path &dir, const std::vector<std::string> &args, int *code)
{
    vlktest::RunOptions options;
    options.program = vlktest::program("vlkc");
    options.cwd = dir.string();
    options.mergeErr = true;
    vlktest::Outcome r = vlktest::run(args, options);
    *code = r.code;
    return r.out;
}

TEST(VlkcPreprocessor, TracesOfIncludesStatesAndDefinitions)
{
    vlktest::TempDir tmp("vlkc_pp_");
    fs::path dir = tmp.dir;
    std::ofstream(dir / "inc.h") << "#define INC 1\n";
    std::ofstream(dir / "main.c") << "#include \"inc.h\"\n"
                                     "#include<nosuch_vlk.h>\n"
                                     "#if 0\n"
                                     "int dead; // doesn't\n"
                                     "#else\n"
                                     "int live = 1'000;\n"
                                     "#endif\n"
                                     "#define URL \"http://x\" // a site\n"
                                     "#if(INC)\n"
                                     "int on;\n"
                                     "#endif\n";
    int code = -1;
    std::string out = runVlkc(dir, {"-DEBUG", "pp:include", "-DEBUG", "pp:state", "-DEBUG", "pp:define", "-db", (dir / "x.vdb").string(), "main.c"},
                              &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "Analyze main.c\n"
                   "PP: Include '" +
                       (dir / "inc.h").string() + "' [1,0]\n"
                                                  "PP: Unknown SysInclude 'nosuch_vlk.h' [2,0]\n"
                                                  "PP: Push State -> Active  [main.c, 3]\n"
                                                  "PP: Set State -> Active  [main.c, 5]\n"
                                                  "PP: Pop State -> Active  [main.c, 7]\n"
                                                  "PP: Define 'URL' '\"http://x\"' [8,0]\n"
                                                  "PP: Push State -> Active  [main.c, 9]\n"
                                                  "PP: Pop State -> Active  [main.c, 11]\n");
}

// With the GCC definition, a malformed __has_ operator is said once at its directive (in
// the file or in a header, however often the header is included). As GCC 12 reads it, an
// invocation without its "(" or its ")" counts 0 and the line goes on; an operand GCC
// cannot read makes the condition false. A header that does not exist is no error.
TEST(VlkcPreprocessor, MalformedHasOperatorsAreSaidAndFalse)
{
    vlktest::TempDir tmp("vlkc_has_");
    fs::path dir = tmp.dir;
    std::ofstream(dir / "bad.h") << "#if __has_cpp_attribute(a b)\n#define BAD 1\n#endif\n";
    std::ofstream(dir / "main.c") << "#include \"bad.h\"\n"
                                     "#include \"bad.h\"\n"
                                     "#if __has_include(nosuch.h)\nint a1;\n#endif\n"
                                     "#if !__has_builtin\nint a2;\n#endif\n"
                                     "#if !__has_attribute(1)\nint a3;\n#endif\n"
                                     "#if !__has_include(<nosuch_vlk.h>\nint a4;\n#endif\n"
                                     "#if __has_include(<nosuch_vlk.h>) || defined BAD\nint a5;\n#else\nint fine;\n#endif\n";
    std::ofstream(dir / "p.vdc") << "Compiler:GCC Linux x86-64\nLanguage:2\nLanguageExtC:c h\nSources:main.c\n"
                                    "DbFilename:p.vdb\n";
    int code = -1;
    // The trace names the state a group leaves behind when pushed and its own when popped:
    // each malformed group ends False; the last #if is false and its #else active.
    std::string out = runVlkc(dir, {"-DEBUG", "pp:state", "-vdc", "p.vdc"}, &code);
    EXPECT_EQ(code, 0);
    auto said = [&](const char *op, const char *need, const std::string &file, int line,
                    const char *outcome = "the condition is false") {
        return std::string("### Warning: operator \"") + op + "\" needs " + need + ": " + outcome +
               "\n    in file '" + file + "', line " + std::to_string(line) + "\n\n";
    };
    std::string main = (dir / "main.c").string();
    EXPECT_EQ(out, main + "\n" + said("__has_cpp_attribute", "a name or scope::name", (dir / "bad.h").string(), 1) +
                       said("__has_include", "a header name (\"x.h\" or <x.h>)", main, 3) +
                       "PP: Push State -> Active  [main.c, 3]\nPP: Pop State -> False  [main.c, 5]\n" +
                       said("__has_builtin", "\"(\" after its name", main, 6, "it counts 0") +
                       "PP: Push State -> Active  [main.c, 6]\nPP: Pop State -> Active  [main.c, 8]\n" +
                       said("__has_attribute", "a name or scope::name", main, 9) +
                       "PP: Push State -> Active  [main.c, 9]\nPP: Pop State -> False  [main.c, 11]\n" +
                       said("__has_include", "a closing \")\"", main, 12, "it counts 0") +
                       "PP: Push State -> Active  [main.c, 12]\nPP: Pop State -> Active  [main.c, 14]\n"
                       "PP: Push State -> Active  [main.c, 15]\nPP: Set State -> Active  [main.c, 17]\n"
                       "PP: Pop State -> Active  [main.c, 19]\n");
}

// Header names and malformed lines as GCC 12 answers them (each answer checked against
// `gcc -E`): a name ending in "/" names no file, a line splice inside a header name joins
// it, a ")" that closes nothing makes the line false, and an invocation left open counts 0
// while the rest of the line still counts. Each warning names the directive's line.
TEST(VlkcPreprocessor, HasIncludeCornersAnswerAsGcc)
{
    struct Case {
        const char *name, *condition;
        bool taken;
        const char *warning;  // null: none
    } cases[] = {
        {"slash", "__has_include(<stdio.h/>)", false, nullptr},
        {"quoted_slash", "__has_include(\"stdio.h/\")", false, nullptr},
        {"dot_slash", "__has_include(<./stdio.h>)", true, nullptr},
        {"splice", "__has_include(<std\\\nio.h>)", true, nullptr},
        {"splice_quoted", "__has_include(\"std\\\nio.h\")", true, nullptr},
        {"extra_paren", "__has_include(<stdio.h>))", false,
         "the condition has a \")\" that closes no \"(\": the condition is false"},
        {"stray_paren", "1)", false, "the condition has a \")\" that closes no \"(\": the condition is false"},
        {"open_or", "1 || __has_include(", true, "operator \"__has_include\" needs a closing \")\": it counts 0"},
        {"open_and", "0 && __has_include(", false, "operator \"__has_include\" needs a closing \")\": it counts 0"},
        {"one_word", "1 || __has_include(nosuch)", true,
         "operator \"__has_include\" needs a header name (\"x.h\" or <x.h>): it counts 0"},
        {"two_words", "1 || __has_include(a b)", false,
         "operator \"__has_include\" needs a header name (\"x.h\" or <x.h>): the condition is false"},
        {"attribute_number", "1 || __has_attribute(1)", false,
         "operator \"__has_attribute\" needs a name or scope::name: the condition is false"},
    };
    vlktest::TempDir tmp("vlkc_hascorner_");
    fs::path dir = tmp.dir;
    std::string text;
    std::vector<int> lines;
    int line = 1;
    for (const Case &c : cases) {
        lines.push_back(line);
        std::string directive = std::string("#if ") + c.condition + "\n";
        text += directive + "int " + c.name + "_taken;\n#endif\n";
        for (char ch : directive)
            line += ch == '\n';
        line += 2;
    }
    std::ofstream(dir / "main.c") << text;
    std::ofstream(dir / "p.vdc") << "Compiler:GCC Linux x86-64\nLanguage:2\nLanguageExtC:c h\nSources:main.c\n"
                                    "Includes:/usr/include\nDbFilename:p.vdb\n";
    int code = -1;
    std::string out = runVlkc(dir, {"-q", "-DEBUG", "decl:entity", "-vdc", "p.vdc"}, &code);
    EXPECT_EQ(code, 0);
    std::string main = (dir / "main.c").string();
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case &c = cases[i];
        bool taken = out.find(std::string("Variable '") + c.name + "_taken'") != std::string::npos;
        EXPECT_EQ(taken, c.taken) << c.name;
        std::string where = "\n    in file '" + main + "', line " + std::to_string(lines[i]) + "\n";
        if (c.warning)
            EXPECT_NE(out.find(std::string("### Warning: ") + c.warning + where), std::string::npos) << c.name << out;
        else
            EXPECT_EQ(out.find(where), std::string::npos) << c.name << out;
    }
}

}  // namespace
