// toolconf.h - the user tools and the popup menu's choice of them in the settings file,
// without the toolkit: what the Configurations dialog reads, writes and deletes.
//
// Tools are numbered 1, 2, ... without gaps: "TOOL_MENU", "TOOL_COMMAND" and
// "TOOL_PARAMETER" under the key N; reading stops at the first N without a "TOOL_MENU"
// entry. The popup menu lists, for positions P = 1, 2, ... up to the first missing one,
// the tool number stored under "POPUP_TOOL_MENU" P.
//
// Deleting tool N moves the tools after it down one number and renumbers the popup
// positions with them: positions naming N go, positions naming a later tool name it by its
// new number, and the positions are closed up so no reader stops early at a gap.
// Nothing here commits the settings file: the caller does.
#ifndef VLK_GUI_TOOLCONF_H
#define VLK_GUI_TOOLCONF_H

#include <string>
#include <vector>

class IniFile;

struct ToolEntry {
    std::string menu, command, parameter;
};

extern const char *const toolNewMenuText;  // "New Tool Menu Item"

// Tools 1, 2, ... (index 0 is tool 1).
std::vector<ToolEntry> toolsRead(const IniFile &ini);
// Every field, or with shown (the tool as a window showed it) only those that differ.
void toolWrite(IniFile &ini, int number, const ToolEntry &tool, const ToolEntry *shown = nullptr);
void toolDelete(IniFile &ini, int number);

// The tool numbers of popup positions 1, 2, ...
std::vector<int> toolPopupRead(const IniFile &ini);
// Replaces every "POPUP_TOOL_MENU" entry (any key, comments kept) by positions 1, 2, ...
void toolPopupWrite(IniFile &ini, const std::vector<int> &numbers);

// The popup page's two lists: the menu texts of all tools, and those of the popup positions
// (a position naming no tool is skipped).
void toolPopupLists(const IniFile &ini, std::vector<std::string> &available,
                    std::vector<std::string> &popup);
// Saves the popup page's list: each text names the first tool of that menu text; a text
// that names none is dropped.
void toolPopupSave(IniFile &ini, const std::vector<std::string> &popup,
                   const std::vector<std::string> &available);
// Whether tool number is on the popup menu.
bool toolOnPopup(const IniFile &ini, int number);

// The help frame's lines, one per parameter variable.
const std::vector<std::string> &toolParameterHelp();

#endif
