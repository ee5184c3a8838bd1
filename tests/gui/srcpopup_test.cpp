// The source views' popups as data, the tool list from the settings, the Go To Line text.
#include <gtest/gtest.h>

#include "guicore/inifile.h"
#include "guicore/srcpopup.h"
#include "guicore/srcview.h"
#include "guitest.h"

namespace {

// Tests the popup plans and the Go To Line helpers as plain data, with no windows. render flattens
// a plan into one string: a separator, an item with a negative id, is written as "|" and every
// other item as "id:label;", with "(off)" after the label of a disabled one. srcPopupTools reads
// the tool list from an IniFile, and srcPopupPlan turns a filled PopupInput into the items for a
// plain, entity or file popup. srcGoToLineTarget and srcParseLineNumber are checked through case
// tables of input and expected result.
std::string render(const std::vector<PopupItem> &items)
{
    std::string out;
    for (const PopupItem &i : items)
        out += i.id < 0 ? std::string("|") : std::to_string(i.id) + ":" + i.label + (i.enabled ? "" : "(off)") + ";";
    return out;
}

TEST(SourcePopups, PlainPopupWordsAndSelections)
{
    PopupInput in;
    in.kind = SOURCE_POPUP_PLAIN;
    in.hasWord = true;
    // A word of only a blank gives the search item without "for" and no Copy, and keeps is
    // cleared.
    in.word = " ";
    bool keeps = true;
    EXPECT_EQ(render(srcPopupPlan(in, &keeps)), "8003:Doroz Evur search;");
    EXPECT_FALSE(keeps);
    in.word = "a&b";
    // The "&" is doubled in the label so the menu shows it as written.
    EXPECT_EQ(render(srcPopupPlan(in, &keeps)), "8003:Doroz Evur for \"a&&b\";|3000:Copy;");
    in.tokenSelected = true;
    in.selectionText = std::string(40, 'x');
    // A 40-character selection is cut to 27 characters followed by "...".
    EXPECT_EQ(render(srcPopupPlan(in)),
              "8003:Doroz Evur for \"" + std::string(27, 'x') + "...\";|3000:Copy;");
    in.selectionText = "two\nlines";
    // A selection across two lines gives no search item, leaving only Copy.
    EXPECT_EQ(render(srcPopupPlan(in)), "|3000:Copy;");
}

TEST(SourcePopups, EntityAndFilePopupsWithTools)
{
    guitest::TempDir dir;
    IniFile ini("t.ini", dir.path.string(), 1);
    ini.WriteString("TOOL_MENU", "1", "Edit");
    ini.WriteString("TOOL_MENU", "2", "Decl");
    ini.WriteString("TOOL_MENU", "3", "Plain");
    ini.WriteInt("POPUP_TOOL_MENU", "1", 1);
    ini.WriteInt("POPUP_TOOL_MENU", "2", 2);
    // Popup entry 3 points at tool 9, which has no label, so it adds nothing. Entry 4 adds tool 3,
    // so three tools result: Edit, Decl and Plain.
    ini.WriteInt("POPUP_TOOL_MENU", "3", 9);  // no label: no item
    ini.WriteInt("POPUP_TOOL_MENU", "4", 3);
    ini.WriteString("TOOL_PARAMETER", "1", "+$CurLine $CurFile");
    ini.WriteString("TOOL_PARAMETER", "2", "$DeclFile");
    ini.WriteString("TOOL_COMMAND", "1", "vi");
    std::vector<PopupTool> tools = srcPopupTools(ini);
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].command, "vi");
    EXPECT_FALSE(tools[2].hasParameter);
    PopupInput in;
    in.kind = SOURCE_POPUP_ENTITY;
    // Every view the database can answer is enabled, the others are listed off.
    in.views = {{"View Calls", 2}, {"View Members", 4}};
    in.viewEnabled = {true, false};
    in.isClass = true;
    in.browsableClass = true;
    in.hasFile = true;
    in.hasWord = true;
    in.word = "S";
    in.tools = tools;
    EXPECT_EQ(render(srcPopupPlan(in)),
              "1002:View Calls;1004:View Members(off);|8020:Browse Class;|8000:View Source File;"
              "8003:Doroz Evur for \"S\";3001:Edit;3002:Decl;3003:Plain;|3000:Copy;");
    in.browsableClass = false;
    in.isMember = true;
    in.hasParentClass = true;
    // A class that cannot be browsed lists Browse Class as off, and a member with a parent class
    // adds Browse Parent Class.
    EXPECT_EQ(render(srcPopupPlan(in)),
              "1002:View Calls;1004:View Members(off);|8020:Browse Class(off);|8021:Browse Parent Class;|"
              "8000:View Source File;8003:Doroz Evur for \"S\";3001:Edit;3002:Decl;3003:Plain;|3000:Copy;");
    in.isMember = false;
    in.kind = SOURCE_POPUP_FILE;
    in.isClass = false;
    in.hasFile = false;
    // Without a file, View Source File and the tools whose parameters use $CurFile or $DeclFile
    // are off; Plain, with no parameter, stays on. The file popup has no search item and no Copy.
    EXPECT_EQ(render(srcPopupPlan(in)),
              "1002:View Calls;1004:View Members(off);|8000:View Source File(off);3001:Edit(off);3002:Decl(off);"
              "3003:Plain;");
    in.kind = SOURCE_POPUP_PLAIN;
    in.word = "w";
    // In the plain popup only Decl, which needs $DeclFile, is off.
    EXPECT_EQ(render(srcPopupPlan(in)),
              "8003:Doroz Evur for \"w\";3001:Edit;3002:Decl(off);3003:Plain;|3000:Copy;");
}

TEST(GoToLine, PastTheEndGoesToTheLastLineAndSaysTheLength)
{
    struct Case {
        long asked;
        size_t lines;
        long line;
        const char *status;
    };
    const Case cases[] = {
        {150, 1994, 150, ""},
        {1994, 1994, 1994, ""},
        {0, 1994, 1, ""},
        {99999, 1994, 1994, "Line 99,999 is past the end: the file has 1,994 lines"},
        {2, 1, 1, "Line 2 is past the end: the file has 1 line"},
        {5, 0, 0, "The file has no lines"},
    };
    for (const Case &c : cases) {
        GoToLineTarget t = srcGoToLineTarget(c.asked, c.lines);
        EXPECT_EQ(t.line, c.line) << c.asked << " of " << c.lines;
        EXPECT_EQ(t.status, c.status) << c.asked << " of " << c.lines;
    }
}

TEST(GoToLine, DigitsOnly)
{
    struct Case {
        const char *text;
        bool ok;
        long line;
    };
    // Blanks around the digits are allowed and "0" parses. A sign, an exponent and a number of
    // eleven digits are refused.
    const Case cases[] = {{"12", true, 12}, {" 7 ", true, 7}, {"0", true, 0}, {"", false, 0}, {"x", false, 0}, {"-3", false, 0}, {"1e3", false, 0}, {"12345678901", false, 0}};
    for (const Case &c : cases) {
        long line = -1;
        EXPECT_EQ(srcParseLineNumber(c.text, &line), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(line, c.line);
        }
    }
}

}  // namespace
