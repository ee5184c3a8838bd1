// A project's compiler definition decides which conditional branch its sources take.
#include <gtest/gtest.h>

#include "tests/common/testcommon.h"

#include <fstream>

namespace fs = std::filesystem;

TEST(CompilerDefinition, ChangesTheActiveBranch)
{
    vlktest::TempDir tmp("vlkc_comp_");
    fs::path dir = tmp.dir;
    // Each branch of the #ifdef/#elif chain defines its own function, so the trace shows which
    // branch the preprocessor kept.
    std::ofstream(dir / "t.c") << "#ifdef __GNUC__\nint on_gcc(void) { return 1; }\n"
                                  "#elif defined(_MSC_VER)\nint on_msvc(void) { return 2; }\n#endif\n";
    vlktest::RunOptions o;
    o.program = std::string(VLK_BIN_DIR) + "/vlkc";
    o.cwd = dir.string();
    struct Case {
        const char *compiler;
        const char *active;
        const char *inactive;
    };
    const Case cases[] = {
        {"GCC Linux x86-64", "on_gcc", "on_msvc"},
        {"Microsoft Visual C++", "on_msvc", "on_gcc"},
    };
    for (const Case &c : cases) {
        fs::path project = dir / "p.vdc";
        // The same project path is rewritten on each pass, so each run reads only that case's
        // Compiler line; the source is named by its path under the temporary folder.
        std::ofstream(project) << "Sources:" << (dir / "t.c").string() << "\nDbFilename:p\nCompiler:"
                               << c.compiler << "\n";
        // The declaration trace names every entity the parser declares.
        vlktest::Outcome r = vlktest::run({"-q", "-DEBUG", "decl:entity", "-vdc", project.string()}, o);
        // ASSERT ends the whole test at the first failed run, so later cases are not tried.
        ASSERT_EQ(0, r.code) << r.out;
        // The kept branch's function must appear and the other must not; the compiler name in the
        // message tells which case failed.
        EXPECT_NE(std::string::npos, r.out.find(c.active)) << c.compiler << "\n"
                                                           << r.out;
        EXPECT_EQ(std::string::npos, r.out.find(c.inactive)) << c.compiler << "\n"
                                                             << r.out;
    }
}
