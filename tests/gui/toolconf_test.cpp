// The user tools and the popup menu's tools in the settings file: reading, deleting with
// renumbering, the popup page's lists and saving them.
#include <gtest/gtest.h>

#include "guicore/inifile.h"
#include "guicore/toolconf.h"
#include "guitest.h"

namespace {

using guitest::TempDir;
using Ints = std::vector<int>;
using Texts = std::vector<std::string>;

// Writes tools 1 to count, each with a menu text, a command and a parameter carrying its number,
// so later checks can tell which tool moved where.
void addTools(IniFile &ini, int count)
{
    for (int n = 1; n <= count; n++)
        toolWrite(ini, n, {"Tool " + std::to_string(n), "cmd" + std::to_string(n), "$DeclFile " + std::to_string(n)});
}

TEST(ToolConf, ReadingStopsAtTheFirstMissingNumber)
{
    TempDir dir;
    IniFile ini("varnlok_c", dir.path.string(), 1);
    addTools(ini, 2);
    // Tool 3 is missing, so tool 4 is never read.
    ini.WriteString("TOOL_MENU", "4", "Unreached");
    ini.WriteInt("POPUP_TOOL_MENU", "1", 2);
    ini.WriteInt("POPUP_TOOL_MENU", "3", 1);  // after the gap: not read
    std::vector<ToolEntry> tools = toolsRead(ini);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[1].menu, "Tool 2");
    EXPECT_EQ(tools[1].command, "cmd2");
    EXPECT_EQ(tools[1].parameter, "$DeclFile 2");
    // A popup entry holds a tool number: entry 1 names tool 2, and entry 3 lies past the gap at 2.
    EXPECT_EQ(toolPopupRead(ini), (Ints{2}));
    EXPECT_TRUE(toolOnPopup(ini, 2));
    EXPECT_FALSE(toolOnPopup(ini, 1));
}

TEST(ToolConf, DeletingAToolMovesTheLaterOnesAndRenumbersThePopup)
{
    struct Case {
        int remove;
        Ints popupBefore, popupAfter;
        Texts menus;
    } cases[] = {
        {2, {1, 2, 3}, {1, 2}, {"Tool 1", "Tool 3"}},
        {1, {3, 1}, {2}, {"Tool 2", "Tool 3"}},
        {3, {3}, {}, {"Tool 1", "Tool 2"}},
        {2, {2, 2, 3}, {2}, {"Tool 1", "Tool 3"}},
        {9, {1}, {1}, {"Tool 1", "Tool 2", "Tool 3"}},  // no such tool: nothing changes
    };
    for (const Case &c : cases) {
        TempDir dir;
        IniFile ini("varnlok_c", dir.path.string(), 1);
        addTools(ini, 3);
        toolPopupWrite(ini, c.popupBefore);
        toolDelete(ini, c.remove);
        Texts menus;
        for (const ToolEntry &t : toolsRead(ini)) menus.push_back(t.menu);
        EXPECT_EQ(menus, c.menus) << c.remove;
        EXPECT_EQ(toolPopupRead(ini), c.popupAfter) << c.remove;
        // Tool 3's command and parameter move to number 2, and number 3 is then empty.
        if (c.remove == 2) {
            std::string command, parameter;
            ini.ReadString("TOOL_COMMAND", "2", command);
            ini.ReadString("TOOL_PARAMETER", "2", parameter);
            EXPECT_EQ(command, "cmd3");
            EXPECT_EQ(parameter, "$DeclFile 3");
            EXPECT_FALSE(ini.ReadString("TOOL_COMMAND", "3", command));
        }
    }
}

TEST(ToolConf, PopupListsAndSave)
{
    TempDir dir;
    IniFile ini("varnlok_c", dir.path.string(), 1);
    addTools(ini, 3);
    // Tool 3 now shows tool 1's menu text, so the save below maps "Tool 1" to 1.
    toolWrite(ini, 3, {"Tool 1", "dup", ""});  // a menu text used twice names the first tool
    ini.WriteInt("POPUP_TOOL_MENU", "1", 2);
    ini.WriteInt("POPUP_TOOL_MENU", "2", 7);  // names no tool: skipped
    ini.WriteInt("POPUP_TOOL_MENU", "3", 3);
    ini.WriteString("POPUP_TOOL_MENU", "odd", "1");  // no position: still emptied by a save
    Texts available, popup;
    // available lists every tool's menu in number order. popup turns each number read into its
    // menu text and skips 7.
    toolPopupLists(ini, available, popup);
    EXPECT_EQ(available, (Texts{"Tool 1", "Tool 2", "Tool 1"}));
    EXPECT_EQ(popup, (Texts{"Tool 2", "Tool 1"}));
    // Each text becomes the position of its first equal entry in available, counted from 1. "Gone"
    // is in no entry and is dropped. The section is written anew, so the stray "odd" key goes too.
    toolPopupSave(ini, {"Tool 1", "Gone", "Tool 2"}, available);
    EXPECT_EQ(toolPopupRead(ini), (Ints{1, 2}));
    std::string odd;
    EXPECT_FALSE(ini.ReadString("POPUP_TOOL_MENU", "odd", odd));
    EXPECT_EQ(ini.CountEntries("POPUP_TOOL_MENU"), 2);
}

TEST(ToolConf, HelpListsTheSixVariablesAndTheEscape)
{
    const Texts &help = toolParameterHelp();
    // Seven lines: the variables start at 0 with $CurCol, the declaration ones at 4, and the "$$"
    // escape is last.
    ASSERT_EQ(help.size(), 7u);
    EXPECT_EQ(help[0].rfind("$CurCol", 0), 0u);
    EXPECT_EQ(help[4].rfind("$DeclFile", 0), 0u);
    EXPECT_EQ(help[6].rfind("$$", 0), 0u);
}

}  // namespace
