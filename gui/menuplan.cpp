// menuplan.cpp - the main frame's menus, the commands they name and their enabling.
#include "gui/menuplan.h"

#include "gui/winhelp.h"

namespace {

// A plain item; help text defaults to empty.
MenuEntry menu_item(int id, const char *label, const char *help = "")
{
    return {id, label, MENU_ITEM, help};
}

// Separators default to id -1. The File menu gives one separator CMD_EXIT_SEPARATOR instead, so
// that one has an id of its own.
MenuEntry menu_separator(int id = -1) { return {id, "", MENU_SEPARATOR, ""}; }

}  // namespace

// Describes the menu bar as data. Each MenuPlan is a title and its entries in display order, with
// '&' before the mnemonic letter. The Options menu ends in a CMD_VIEW_SUBMENU entry, whose
// contents menuViewPlan builds from the column state. Which entries are enabled is decided
// separately by menuItemEnabled.
std::vector<MenuPlan> menuBarPlan()
{
    return {
        {"&File",
         {menu_item(CMD_NEW_PROJECT, "&New Project"), menu_item(CMD_OPEN_PROJECT, "&Open Project"),
          menu_item(CMD_CLOSE_PROJECT, "&Close Project"), menu_separator(),
          menu_item(CMD_OPEN_DATABASE, "O&pen Database"), menu_separator(),
          menu_item(CMD_PRINT_ENTITIES, "&Print Entities"),
          menu_item(CMD_PRINT_TEXT, "Print To Text &File"), menu_separator(),
          menu_separator(CMD_EXIT_SEPARATOR), menu_item(CMD_EXIT, "E&xit")}},
        {"&Search", {menu_item(CMD_GREP, "Doroz &Evur"), menu_item(CMD_FIND_CLASS, "&Find Class")}},
        {"&Project",
         {menu_item(CMD_CONFIGURE, "&Configure"), menu_separator(),
          menu_item(CMD_ANALYZE, "&Analyze"), menu_separator(),
          menu_item(CMD_CHECK_UPDATED, "&Check for Updated Files"), menu_separator(),
          menu_item(CMD_EXPORT_METRICS, "&Export Metrics"),
          menu_item(CMD_METRICS_SUMMARY, "Metrics &Summary")}},
        {"&Report",
         {menu_item(CMD_REPORT_CONFIGURE, "&Configure"), menu_separator(),
          menu_item(CMD_GENERATE, "&Generate"), menu_separator(),
          menu_item(CMD_VIEW_HTML, "View &Html"), menu_item(CMD_VIEW_TEXT, "View &Text")}},
        {"&Options",
         {menu_item(CMD_CONFIGURATIONS, "&Configurations"),
          menu_item(CMD_SOFTWARE_PREFS, "Software &Preferences"),
          menu_item(CMD_SOURCE_PREFS, "Source File P&references"),
          menu_item(CMD_BANNER_PREFS, "Print &Header/Footer Options"),
          menu_separator(),
          {CMD_VIEW_SUBMENU, "&View", MENU_SUBMENU, "Show/Hide a Column on the Locator"}}},
        {"&Windows", {menu_item(CMD_CLOSE_ALL, "Close All Windows"), menu_separator()}},
        {"&Help",
         {menu_item(CMD_MANUAL, "Browse &Manual"), menu_separator(),
          menu_item(CMD_EXAMPLE_DATABASE, "Open Example &Database"),
          menu_item(CMD_EXAMPLE_TEXT, "Open Example &Text Report"),
          menu_item(CMD_EXAMPLE_HTML, "Open Example &Html Report"), menu_separator(),
          menu_item(CMD_WEB_SITE, "&KVR Web Site"), menu_separator(),
          menu_item(CMD_ABOUT, "&About")}},
    };
}

// Each label flips with its column's state: a shown column offers Hide and a hidden one Show, e.g.
// c.kind true gives "Hide Kinds". Remove Filter is always listed; menuItemEnabled greys it out
// when no filter is active.
MenuPlan menuViewPlan(const MenuColumns &c)
{
    return {"&View",
            {menu_item(CMD_TOGGLE_KIND, c.kind ? "Hide Kinds" : "Show Kinds"),
             menu_item(CMD_TOGGLE_DECLARED_IN, c.declaredIn ? "Hide Declared In" : "Show Declared In"),
             menu_item(CMD_TOGGLE_FILE, c.file ? "Hide File" : "Show File"), menu_separator(),
             menu_item(CMD_REMOVE_FILTER, "Remove Filter")}};
}

// True for the seven listed project and database commands. It is also true for every id in the
// recent-file range, which includes both CMD_RECENT_FIRST and CMD_RECENT_LAST. False for
// everything else.
bool menuOpenCommand(int id)
{
    switch (id) {
    case CMD_OPEN_PROJECT:
    case CMD_NEW_PROJECT:
    case CMD_CLOSE_PROJECT:
    case CMD_OPEN_DATABASE:
    case CMD_EXAMPLE_DATABASE:
    case CMD_CHECK_UPDATED:
    case CMD_METRICS_SUMMARY:
        return true;
    default:
        return id >= CMD_RECENT_FIRST && id <= CMD_RECENT_LAST;
    }
}

// The set of command ids the menus act on. The switch lists the fixed commands; the two ranges
// below add recent files and window-list entries. Any other id, such as a plain separator's -1 if
// it falls outside both ranges, is unknown.
bool menuCommandKnown(int id)
{
    switch (id) {
    case CMD_EXIT:
    case CMD_CLOSE_ALL:
    case CMD_OPEN_DATABASE:
    case CMD_OPEN_PROJECT:
    case CMD_NEW_PROJECT:
    case CMD_CLOSE_PROJECT:
    case CMD_METRICS_SUMMARY:
    case CMD_CHECK_UPDATED:
    case CMD_ANALYZE:
    case CMD_GENERATE:
    case CMD_REPORT_CONFIGURE:
    case CMD_EXPORT_METRICS:
    case CMD_EXAMPLE_DATABASE:
    case CMD_ABOUT:
    case CMD_VIEW_SUBMENU:
    case CMD_FIND_CLASS:
    case CMD_BANNER_PREFS:
    case CMD_SOFTWARE_PREFS:
    case CMD_CONFIGURATIONS:
    case CMD_SOURCE_PREFS:
    case CMD_VIEW_HTML:
    case CMD_VIEW_TEXT:
    case CMD_MANUAL:
    case CMD_EXAMPLE_TEXT:
    case CMD_EXAMPLE_HTML:
    case CMD_WEB_SITE:
    case CMD_PRINT_ENTITIES:
    case CMD_TOGGLE_KIND:
    case CMD_TOGGLE_DECLARED_IN:
    case CMD_TOGGLE_FILE:
    case CMD_REMOVE_FILTER:
    case CMD_PRINT_TEXT:
    case CMD_GREP:
    case CMD_GREP_CLIENT:
    case CMD_CONFIGURE:
        return true;
    default:
        break;
    }
    // The recent-file range includes both of its ends.
    if (id >= CMD_RECENT_FIRST && id <= CMD_RECENT_LAST)
        return true;
    // The window-list range excludes CMD_WINDOW_DRAWING itself but includes CMD_WINDOW_LAST.
    return id > CMD_WINDOW_DRAWING && id <= CMD_WINDOW_LAST;
}

// An unknown id is never enabled. Among known ids, the groups below depend on the state and every
// other id is always enabled, recent files and window entries included.
bool menuItemEnabled(int id, const MenuState &s)
{
    if (!menuCommandKnown(id))
        return false;
    switch (id) {
    case CMD_CLOSE_PROJECT:
    case CMD_ANALYZE:
    case CMD_CHECK_UPDATED:
    case CMD_CONFIGURE:
    case CMD_REPORT_CONFIGURE:
    case CMD_GENERATE:
        // These six need an open project, whether or not a database is open.
        return s.projectOpen;
    case CMD_METRICS_SUMMARY:
    case CMD_EXPORT_METRICS:
    case CMD_GREP:
    case CMD_PRINT_ENTITIES:
    case CMD_PRINT_TEXT:
        return s.databaseOpen;
    case CMD_FIND_CLASS:
        // Find Class needs both an open database and at least one class; a database with
        // classCount 0 leaves it disabled.
        return s.databaseOpen && s.classCount > 0;
    case CMD_VIEW_TEXT:
        // The report items follow the flags in the state, not a check of the disk made here;
        // ViewReport still checks the file itself when chosen.
        return s.textReportExists;
    case CMD_VIEW_HTML:
        return s.htmlReportExists;
    case CMD_REMOVE_FILTER:
        return s.filterActive;
    default:
        return true;
    }
}

// A recent-file label is the path as EscapeMenuAmpersands returns it, so the menu's '&' mnemonic
// rule applies to that text rather than to the raw path.
std::string menuRecentLabel(const std::string &path) { return EscapeMenuAmpersands(path); }
