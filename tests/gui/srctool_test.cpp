// User tool argument vectors built from parameter templates.
#include <gtest/gtest.h>

#include "guicore/srctool.h"
#include "guitest.h"
#include "tests/common/testcommon.h"

#include <sys/stat.h>

namespace {

using Args = std::vector<std::string>;

TEST(ToolArguments, TemplatesBecomeArgumentVectors)
{
    // declColumn is left unset, and the third case expects $DeclCol to give 1.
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
    // Variable names match in any case, as "$curfile:$CURLINE" shows. Quotes and backslashes group
    // words but substitute nothing inside them, and shell syntax such as ";" becomes plain words.
    const Case cases[] = {
        {"-f $CurFile +$CurLine", {"-f", "/src/my file's.c", "+12"}},
        {"$curfile:$CURLINE:$CurCol", {"/src/my file's.c:12:7"}},
        {"--decl=$DeclFile -l $DeclLine,$DeclCol", {"--decl=/inc/a b.h", "-l", "40,1"}},
        {"\"two words\" 'x $y' a\\ b", {"two words", "x $y", "a b"}},
        {"; rm -rf $CurFile", {";", "rm", "-rf", "/src/my file's.c"}},
        // A "$" that names no place stays as written; "$$" is one "$" and keeps its name.
        {"$(echo) `id` $", {"$(echo)", "`id`", "$"}},
        {"$HOME/x $$ a$$b $$CurFile $$$CurLine", {"$HOME/x", "$", "a$b", "$CurFile", "$12"}},
        {"DeclLine:$unknown$", {"40:$unknown$"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toolArguments(c.templ, p), c.args) << c.templ;
    // With no click the variables expand to empty text, but the words around them stay:
    // "+$CurLine" becomes "+".
    ToolPlace none;
    EXPECT_EQ(toolArguments("-f $CurFile +$CurLine", none), (Args{"-f", "", "+"}));
}

TEST(ToolArguments, NeedsOfATemplate)
{
    // Only the declaration variables count, matched in any case.
    EXPECT_FALSE(toolNeedsDecl("$CurFile"));
    EXPECT_TRUE(toolNeedsDecl("$declline"));
    EXPECT_FALSE(toolNeedsDecl("-x"));
}

TEST(ToolArguments, ArgvAndProgramLookup)
{
    // A blank command gives no argument vector at all, even when arguments are given.
    EXPECT_EQ(toolArgv("", {"x"}), Args{});
    EXPECT_EQ(toolArgv("  ", {"x"}), Args{});
    // A quoted program path stays one word. The arguments follow it unchanged, one element each.
    EXPECT_EQ(toolArgv("\"/opt/my editor/ed\" -n", {"/a b/c'd.c", "+3"}),
              (Args{"/opt/my editor/ed", "-n", "/a b/c'd.c", "+3"}));
    // A file name with shell syntax stays one argument and is never read by a shell.
    ToolPlace p;
    p.hasClick = true;
    p.curFile = "/tmp/x; rm -rf ~ $(id) `id` \"q\".c";
    p.curLine = 5;
    // Arguments go in as vector elements after the program, so the blanks and quotes in the file
    // name never split it.
    EXPECT_EQ(toolArgv("ed", toolArguments("+$CurLine $CurFile", p)),
              (Args{"ed", "+5", "/tmp/x; rm -rf ~ $(id) `id` \"q\".c"}));

    guitest::TempDir dir;
    std::string prog = (dir.path / "tool").string(), plain = (dir.path / "data").string();
    guitest::writeFile(prog, "#!/bin/sh\n");
    guitest::writeFile(plain, "x");
    // Only the tool file is made executable, so the lookup can be seen to reject a plain file.
    chmod(prog.c_str(), 0755);
    chmod(plain.c_str(), 0644);
    std::string d = dir.path.string();
    // The search list is colon separated. Its first folder cannot exist, so the lookup must go on
    // to the second.
    EXPECT_EQ(toolFindProgram("tool", vlktest::impossiblePath(dir.path, "bin") + ":" + d), d + "/tool");
    // A name that is already a path is checked as it stands, and the search list is not used.
    EXPECT_EQ(toolFindProgram(prog, ""), prog);
    EXPECT_EQ(toolFindProgram("data", d), "");  // not executable
    EXPECT_EQ(toolFindProgram(plain, ""), "");
    EXPECT_EQ(toolFindProgram("missing", d), "");
    EXPECT_EQ(toolFindProgram("", d), "");
    EXPECT_EQ(toolFindProgram(d, ""), "");  // a folder
    // A program path with a blank, as Browse puts it in, is one word.
    std::string spaced = (dir.path / "my tool").string();
    guitest::writeFile(spaced, "#!/bin/sh\n");
    chmod(spaced.c_str(), 0755);
    // Leading blanks are dropped. The whole remaining text names an executable file, so it stays
    // one word.
    EXPECT_EQ(toolArgv("  " + spaced, {"f"}), (Args{spaced, "f"}));
    // With " -x" after it, the whole text is no longer one file, so it splits at every blank, the
    // one inside the path too.
    EXPECT_EQ(toolArgv(spaced + " -x", {}), (Args{dir.path.string() + "/my", "tool", "-x"}));
}

}  // namespace
