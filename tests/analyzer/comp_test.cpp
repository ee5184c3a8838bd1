// Compiler definitions: listing the installed files and applying one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "analyzer/comp.h"
#include "analyzer/lex.h"
#include "analyzer/macro.h"
#include "analyzer/tok.h"
#include "runtime/kvrhome.h"
#include "runtime/mem.h"
#include "tests/common/testcommon.h"

namespace {

// A home of our own with three definition files, one of them without a name.
std::string makeHome()
{
    static const vlktest::TempDir base("comphome_");
    std::string home = base.path("home");
    std::string dir = home + "/conf/varnlok/compilers";
    mkdir(home.c_str(), 0755);
    mkdir((home + "/conf").c_str(), 0755);
    mkdir((home + "/conf/varnlok").c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/b.CFG") << "Compiler: \tBeta CC \t\nMacro:BETA_ONLY=1\nMacro:BETA_F(x)=x\n"
                                     "Ignore:__beta_ignored\nType:__beta_type\n"
                                     "MacroC:BETA_C_VERSION=17\nMacroCpp:BETA_LANGUAGE=2\n"
                                     "Macro:BETA_LANGUAGE=0\n";
    std::ofstream(dir + "/a.cfg") << "Compiler:Alpha CC\nMacro:ALPHA_ONLY\n";
    std::ofstream(dir + "/again.cfg") << "Compiler:Alpha CC\n";
    std::ofstream(dir + "/noname.cfg") << "Macro:NONAME\n";
    std::ofstream(dir + "/readme.txt") << "Compiler:Not A Definition\n";
    return home;
}

}  // namespace

TEST(Comp, ListsNamesSortedOnceAndAppliesOne)
{
    kvrhomeSet(makeHome().c_str());
    compInit();
    EXPECT_STREQ("Microsoft Visual C++", compDefault());

    char **names = nullptr;
    int count = 0;
    compList(&names, &count);
    std::vector<std::string> got(names, names + count);
    EXPECT_EQ((std::vector<std::string>{"Alpha CC", "Beta CC"}), got);

    lexReset();
    macroReset();
    EXPECT_EQ(TOK_IDENT, lexKeyword("__beta_type", 11));
    compApply("No Such Compiler");
    EXPECT_EQ(0, macroCheckDefined("BETA_ONLY"));

    compApply("Beta CC");  // the name matches without its surrounding blanks
    EXPECT_NE(0, macroCheckDefined("BETA_ONLY"));
    EXPECT_NE(0, macroCheckDefined("BETA_F"));
    EXPECT_EQ(0, macroCheckDefined("ALPHA_ONLY"));
    EXPECT_EQ(TOK_EXTTYPE, lexKeyword("__beta_type", 11));
    EXPECT_EQ(TOK_IGNORE, lexKeyword("__beta_ignored", 14));
    lexReset();
}

// MacroC and MacroCpp lines hold in their language only; where a name is defined for every
// language too, the language's own definition counts in its files.
TEST(Comp, LanguageMacrosHoldInTheirLanguage)
{
    kvrhomeSet(makeHome().c_str());
    macroReset();
    compApply("Beta CC");
    struct Case {
        int mode;
        int cVersion;
        const char *language;
    };
    const Case cases[] = {{0, 1, "(0)"}, {1, 0, "(2)"}, {0, 1, "(0)"}};
    macroGlobalBegin();
    for (const Case &c : cases) {
        macroSetMode(c.mode);
        macroFileBegin();
        EXPECT_EQ(c.cVersion, macroCheckDefined("BETA_C_VERSION")) << c.mode;
        char *line = macroExpandLine("(BETA_LANGUAGE)", nullptr, 1);
        EXPECT_STREQ(c.language, line) << c.mode;
        memFree(line, "test");
        macroFileEnd();
    }
    macroGlobalEnd();
}
