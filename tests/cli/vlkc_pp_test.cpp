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
// the file or in a header, however often the header is included) and its condition is
// false, as GCC skips the group after its error; a header that does not exist is no error.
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
    auto said = [&](const char *op, const char *need, const std::string &file, int line) {
        return std::string("### Warning: operator \"") + op + "\" needs " + need +
               ": the condition is false\n    in file '" + file + "', line " + std::to_string(line) + "\n\n";
    };
    std::string main = (dir / "main.c").string();
    EXPECT_EQ(out, main + "\n" + said("__has_cpp_attribute", "a name or scope::name", (dir / "bad.h").string(), 1) +
                       said("__has_include", "a header name (\"x.h\" or <x.h>)", main, 3) +
                       "PP: Push State -> Active  [main.c, 3]\nPP: Pop State -> False  [main.c, 5]\n" +
                       said("__has_builtin", "\"(\" after its name", main, 6) +
                       "PP: Push State -> Active  [main.c, 6]\nPP: Pop State -> False  [main.c, 8]\n" +
                       said("__has_attribute", "a name or scope::name", main, 9) +
                       "PP: Push State -> Active  [main.c, 9]\nPP: Pop State -> False  [main.c, 11]\n" +
                       said("__has_include", "a closing \")\"", main, 12) +
                       "PP: Push State -> Active  [main.c, 12]\nPP: Pop State -> False  [main.c, 14]\n"
                       "PP: Push State -> Active  [main.c, 15]\nPP: Set State -> Active  [main.c, 17]\n"
                       "PP: Pop State -> Active  [main.c, 19]\n");
}

}  // namespace
