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
std::string runVlkc(const fs::path &dir, const std::vector<std::string> &args, int *code)
{
    vlktest::Outcome r = vlktest::runVlkc(args, dir.string());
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

}  // namespace
