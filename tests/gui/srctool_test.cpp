// User tool argument vectors built from parameter templates.
#include <gtest/gtest.h>

#include "gui/srctool.h"

namespace {

using Args = std::vector<std::string>;

TEST(ToolArguments, TemplatesBecomeArgumentVectors)
{
    ToolPlace p;
    p.hasClick = true;
    p.curFile = "/src/my file's.c";
    p.curLine = 12;
    p.curColumn = 7;
    p.hasDecl = true;
    p.declFile = "/inc/a b.h";
    p.declLine = 40;
    struct Case {
        const char *templ;
        Args args;
    };
    const Case cases[] = {
        {"-f $CurFile +$CurLine", {"-f", "/src/my file's.c", "+12"}},
        {"$curfile:$CURLINE:$CurCol", {"/src/my file's.c:12:7"}},
        {"--decl=$DeclFile -l $DeclLine,$DeclCol", {"--decl=/inc/a b.h", "-l", "40,1"}},
        {"\"two words\" 'x $y' a\\ b", {"two words", "x y", "a b"}},
        {"; rm -rf $CurFile", {";", "rm", "-rf", "/src/my file's.c"}},
        {"$(echo) `id` $", {"(echo)", "`id`", ""}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toolArguments(c.templ, p), c.args) << c.templ;
    ToolPlace none;
    EXPECT_EQ(toolArguments("-f $CurFile +$CurLine", none), (Args{"-f", "", "+"}));
}

TEST(ToolArguments, NeedsOfATemplate)
{
    EXPECT_TRUE(toolNeedsClick("+$CurLine"));
    EXPECT_TRUE(toolNeedsClick("$curfile"));
    EXPECT_FALSE(toolNeedsClick("$DeclFile"));
    EXPECT_TRUE(toolNeedsDecl("$declline"));
    EXPECT_FALSE(toolNeedsDecl("-x"));
}

}  // namespace
