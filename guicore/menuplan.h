// menuplan.h - the main frame's command ids (a client names commands by them), the shape of
// a menu, and the state a command's enabling follows; without the toolkit. The commands
// themselves, one row each, are the main frame's table in gui/maincmds.cpp (declared in
// gui/maincmds.h): every id of the command enum below is a row's own id or the last id of a
// row's range (a test reads that enum and finds any id without its row); the bases the
// Windows menu's entries count from are not commands and stand in an enum of their own.
#ifndef VLK_GUICORE_MENUPLAN_H
#define VLK_GUICORE_MENUPLAN_H

#include <string>
#include <vector>

enum MenuItemType { MENU_ITEM,
                    MENU_SEPARATOR,
                    MENU_SUBMENU };

struct MenuEntry {
    int id;  // -1 for a separator without id
    std::string label;
    MenuItemType type;
    std::string help;
};

struct MenuPlan {
    std::string title;
    std::vector<MenuEntry> items;
};

// Command ids of the main frame.
enum {
    CMD_EXIT = 0,
    CMD_PRINT_ENTITIES = 1,
    CMD_PRINT_TEXT = 2,
    CMD_BANNER_PREFS = 3,
    CMD_CLOSE_ALL = 11,
    CMD_OPEN_PROJECT = 101,
    CMD_NEW_PROJECT = 102,
    CMD_CLOSE_PROJECT = 103,
    CMD_ANALYZE = 104,
    CMD_OPEN_DATABASE = 105,
    CMD_CONFIGURE = 106,
    CMD_METRICS_SUMMARY = 107,
    CMD_CHECK_UPDATED = 110,
    CMD_VIEW_HTML = 111,
    CMD_VIEW_TEXT = 112,
    CMD_GENERATE = 113,
    CMD_REPORT_CONFIGURE = 114,
    CMD_EXPORT_METRICS = 115,
    CMD_SOFTWARE_PREFS = 202,
    CMD_CONFIGURATIONS = 205,
    CMD_SOURCE_PREFS = 206,
    CMD_VIEW_SUBMENU = 210,
    CMD_TOGGLE_KIND = 211,
    CMD_TOGGLE_DECLARED_IN = 212,
    CMD_TOGGLE_FILE = 213,
    CMD_GREP = 221,
    CMD_GREP_CLIENT = 222,
    CMD_FIND_CLASS = 223,
    CMD_MANUAL = 301,
    CMD_ABOUT = 302,
    CMD_EXAMPLE_DATABASE = 303,
    CMD_EXAMPLE_TEXT = 304,
    CMD_EXAMPLE_HTML = 305,
    CMD_WEB_SITE = 307,
    CMD_REMOVE_FILTER = 402,
    CMD_RECENT_FIRST = 801,
    CMD_RECENT_LAST = 808,
    CMD_EXIT_SEPARATOR = 999,
    CMD_WINDOW_LAST = 1999
};

// The bases of the Windows menu's entries, one per family of windows: the n-th window of a
// family is base + n, below the next family's base (the last family's below CMD_WINDOW_LAST
// + 1); each family's range is a row of its own.
enum {
    CMD_WINDOW_DRAWING = 1000,
    CMD_WINDOW_FILE = 1100,
    CMD_WINDOW_GREP = 1200,
    CMD_WINDOW_CLASS = 1300
};

// Which locator columns are shown, for the View submenu's labels.
struct MenuColumns {
    bool kind = false, declaredIn = false, file = false;
};

// The state the enabling follows.
struct MenuState {
    bool projectOpen = false;
    bool databaseOpen = false;
    int classCount = 0;
    bool textReportExists = false;
    bool htmlReportExists = false;
    bool filterActive = false;
    bool analyzing = false;  // an analysis runs (from its start to the end of its window's run)
};

// When a command may be chosen; its item is disabled otherwise.
enum class MenuNeed {
    Nothing,
    Project,      // an open project
    ProjectIdle,  // an open project that is not being analysed
    Database,     // an open database
    Classes,      // an open database with classes
    TextReport,   // the text report's file
    HtmlReport,   // the HTML report's index
    Filter        // the locator's filter by selection
};
bool menuNeedMet(MenuNeed need, const MenuState &state);

// A recent-file entry's label: the path with "&" doubled.
std::string menuRecentLabel(const std::string &path);

#endif
