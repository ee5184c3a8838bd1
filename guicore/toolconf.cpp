// toolconf.cpp - user tools and the popup menu's tools in the settings file.
#include "guicore/toolconf.h"

#include "guicore/inifile.h"

const char *const toolNewMenuText = "New Tool Menu Item";

// Only a missing "TOOL_MENU" entry ends the list; the results of the command and parameter reads
// are not checked.
std::vector<ToolEntry> toolsRead(const IniFile &ini)
{
    std::vector<ToolEntry> tools;
    for (int n = 1;; n++) {
        ToolEntry t;
        std::string key = std::to_string(n);
        if (!ini.ReadString("TOOL_MENU", key, t.menu))
            break;
        ini.ReadString("TOOL_COMMAND", key, t.command);
        ini.ReadString("TOOL_PARAMETER", key, t.parameter);
        tools.push_back(t);
    }
    return tools;
}

// A number below 1 writes nothing. With shown, a field equal to the shown one is not written, so
// its entry stays as the file has it.
void toolWrite(IniFile &ini, int number, const ToolEntry &tool, const ToolEntry *shown)
{
    if (number < 1)
        return;
    std::string key = std::to_string(number);
    if (!shown || tool.menu != shown->menu)
        ini.WriteString("TOOL_MENU", key, tool.menu);
    if (!shown || tool.command != shown->command)
        ini.WriteString("TOOL_COMMAND", key, tool.command);
    if (!shown || tool.parameter != shown->parameter)
        ini.WriteString("TOOL_PARAMETER", key, tool.parameter);
}

// Numbers are kept as stored, even those naming no tool; toolPopupLists filters them later.
std::vector<int> toolPopupRead(const IniFile &ini)
{
    std::vector<int> numbers;
    for (int p = 1;; p++) {
        int n = 0;
        if (!ini.ReadInt("POPUP_TOOL_MENU", std::to_string(p), n))
            break;
        numbers.push_back(n);
    }
    return numbers;
}

void toolPopupWrite(IniFile &ini, const std::vector<int> &numbers)
{
    // Keys are collected first and deleted afterwards, so the deletions do not disturb the
    // FirstEntry/NextEntry walk.
    std::vector<std::string> keys;
    for (const IniEntry *e = ini.FirstEntry("POPUP_TOOL_MENU"); e; e = ini.NextEntry())
        keys.push_back(e->key);
    for (const std::string &k : keys)
        ini.DeleteEntry("POPUP_TOOL_MENU", k);
    for (size_t i = 0; i < numbers.size(); i++)
        ini.WriteInt("POPUP_TOOL_MENU", std::to_string(i + 1), numbers[i]);
}

void toolDelete(IniFile &ini, int number)
{
    std::vector<ToolEntry> tools = toolsRead(ini);
    // A number outside 1..tool count changes nothing.
    if (number < 1 || number > (int)tools.size())
        return;
    std::vector<int> popup;
    // Popup [2, 3, 1] with tool 2 deleted becomes [2, 1]: the 2 goes, the 3 becomes 2, the 1
    // stays.
    for (int n : toolPopupRead(ini)) {
        if (n == number)
            continue;
        popup.push_back(n > number ? n - 1 : n);
    }
    // With 4 tools and tool 2 deleted, keys 2, 3 and 4 are removed, and tools 3 and 4 are then
    // written in full as 2 and 3. This leaves key 4 absent, so reading stops there.
    for (size_t k = (size_t)number; k <= tools.size(); k++) {
        std::string key = std::to_string(k);
        ini.DeleteEntry("TOOL_MENU", key);
        ini.DeleteEntry("TOOL_COMMAND", key);
        ini.DeleteEntry("TOOL_PARAMETER", key);
    }
    for (size_t k = (size_t)number + 1; k <= tools.size(); k++)
        toolWrite(ini, (int)k - 1, tools[k - 1]);
    // The popup is rewritten only after the tools, from positions 1 upward, with no gap.
    toolPopupWrite(ini, popup);
}

void toolPopupLists(const IniFile &ini, std::vector<std::string> &available,
                    std::vector<std::string> &popup)
{
    available.clear();
    popup.clear();
    for (const ToolEntry &t : toolsRead(ini))
        available.push_back(t.menu);
    for (int n : toolPopupRead(ini))
        if (n >= 1 && n <= (int)available.size())
            popup.push_back(available[(size_t)n - 1]);
}

void toolPopupSave(IniFile &ini, const std::vector<std::string> &popup,
                   const std::vector<std::string> &available)
{
    // The first matching index wins, so two tools sharing a menu text both map to the lower
    // number.
    std::vector<int> numbers;
    for (const std::string &text : popup)
        for (size_t j = 0; j < available.size(); j++)
            if (available[j] == text) {
                numbers.push_back((int)j + 1);
                break;
            }
    toolPopupWrite(ini, numbers);
}

// The stored numbers are compared as they are, without checking that the tool exists.
bool toolOnPopup(const IniFile &ini, int number)
{
    for (int n : toolPopupRead(ini))
        if (n == number)
            return true;
    return false;
}

// Built once on first call; the returned reference stays valid for the program's life.
const std::vector<std::string> &toolParameterHelp()
{
    static const std::vector<std::string> lines = {
        "$CurCol       Current file's column position",
        "$CurFile      Current file's Full path name",
        "$CurLine      Current file's line position",
        "$DeclCol      Column in which the selected entity was declared, defaults to 1",
        "$DeclFile     Full path name of the file in which the selected entity was declared",
        "$DeclLine     Line in which the selected entity was declared,defualts to 1",
        "$$            A \"$\" of its own ($$CurFile is the text $CurFile); any other $ stays as written"};
    return lines;
}
