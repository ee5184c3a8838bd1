// maincmds.cpp - the main frame's commands, one row each (see maincmds.h).
#include "gui/maincmds.h"

#include "gui/about.h"
#include "gui/classbrowser.h"
#include "gui/locmodel.h"
#include "gui/mainframe.h"
#include "gui/printouts.h"
#include "gui/projcfg.h"
#include "gui/runframes.h"
#include "gui/views.h"

namespace {

using MenuNeed::Nothing;
using MenuNeed::Project;
using MenuNeed::ProjectIdle;
using MenuNeed::Database;

constexpr unsigned IN_RUN_NOT = CMDROW_NOT_IN_RUN;

MenuCommand cmd_separator(const char *menu, int id = -1)
{
    return {id, menu, "", Nothing, CMDROW_SEPARATOR, nullptr};
}

// The Windows menu's entries of one family: the n-th window is base + n.
template <ViewFamily family, int base>
void cmd_raise(MainFrame &, int id)
{
    viewWindows(family).raiseAt(id - base);
}

const char *const FILE_MENU = "&File";
const char *const PROJECT_MENU = "&Project";
const char *const REPORT_MENU = "&Report";
const char *const OPTIONS_MENU = "&Options";
const char *const VIEW_MENU = "&View";
const char *const HELP_MENU = "&Help";

std::vector<MenuCommand> cmd_rows()
{
    using F = MainFrame;
    return {
        {CMD_NEW_PROJECT, FILE_MENU, "&New Project", Nothing, IN_RUN_NOT,
         [](F &f, int) { f.NewProjectCommand(); }},
        {CMD_OPEN_PROJECT, FILE_MENU, "&Open Project", Nothing, IN_RUN_NOT,
         [](F &f, int) { f.OpenProjectCommand(); }},
        {CMD_CLOSE_PROJECT, FILE_MENU, "&Close Project", Project, IN_RUN_NOT,
         [](F &f, int) { f.CloseProjectCommand(); }},
        cmd_separator(FILE_MENU),
        {CMD_OPEN_DATABASE, FILE_MENU, "O&pen Database", Nothing, IN_RUN_NOT,
         [](F &f, int) { f.OpenDatabaseCommand(); }},
        cmd_separator(FILE_MENU),
        {CMD_PRINT_ENTITIES, FILE_MENU, "&Print Entities", Database, 0,
         [](F &f, int) { mainFramePrintEntities(&f, f.Locator()); }},
        {CMD_PRINT_TEXT, FILE_MENU, "Print To Text &File", Database, 0,
         [](F &f, int) { f.PrintEntityListToFile(); }},
        cmd_separator(FILE_MENU),
        cmd_separator(FILE_MENU, CMD_EXIT_SEPARATOR),
        {CMD_EXIT, FILE_MENU, "E&xit", Nothing, IN_RUN_NOT, [](F &f, int) { f.Close(false); }},

        {CMD_GREP, "&Search", "Doroz &Evur", Database, 0, [](F &f, int) { f.OpenGrep(""); }},
        {CMD_FIND_CLASS, "&Search", "&Find Class", MenuNeed::Classes, 0,
         [](F &, int) { openView(ViewRequest::findClass(CLSBR_TAB_MEMBERS, -1)); }},

        {CMD_CONFIGURE, PROJECT_MENU, "&Configure", ProjectIdle, 0,
         [](F &, int) { ShowProjectConfigFrame(); }},
        cmd_separator(PROJECT_MENU),
        {CMD_ANALYZE, PROJECT_MENU, "&Analyze", Project, IN_RUN_NOT,
         [](F &f, int) { f.ShowAnalyzeFrame(); }},
        cmd_separator(PROJECT_MENU),
        {CMD_CHECK_UPDATED, PROJECT_MENU, "&Check for Updated Files", Project, IN_RUN_NOT,
         [](F &f, int) { f.ShowUpdatedFiles(); }},
        cmd_separator(PROJECT_MENU),
        {CMD_EXPORT_METRICS, PROJECT_MENU, "&Export Metrics", Database, IN_RUN_NOT,
         [](F &f, int) { f.ShowMetricsFrame(); }},
        {CMD_METRICS_SUMMARY, PROJECT_MENU, "Metrics &Summary", Database, IN_RUN_NOT,
         [](F &f, int) { f.ShowProjectSummary(); }},

        {CMD_REPORT_CONFIGURE, REPORT_MENU, "&Configure", Project, IN_RUN_NOT,
         [](F &f, int) { ShowReportConfigDialog(&f); }},
        cmd_separator(REPORT_MENU),
        {CMD_GENERATE, REPORT_MENU, "&Generate", Project, IN_RUN_NOT,
         [](F &f, int) { f.ShowReportsFrame(); }},
        cmd_separator(REPORT_MENU),
        {CMD_VIEW_HTML, REPORT_MENU, "View &Html", MenuNeed::HtmlReport, CMDROW_SAYS_MISSING,
         [](F &f, int) { f.ViewReport(true); }},
        {CMD_VIEW_TEXT, REPORT_MENU, "View &Text", MenuNeed::TextReport, CMDROW_SAYS_MISSING,
         [](F &f, int) { f.ViewReport(false); }},

        {CMD_CONFIGURATIONS, OPTIONS_MENU, "&Configurations", Nothing, 0,
         [](F &f, int) { f.ShowConfigurations(); }},
        {CMD_SOFTWARE_PREFS, OPTIONS_MENU, "Software &Preferences", Nothing, 0,
         [](F &f, int) { f.ShowSoftwarePrefs(); }},
        {CMD_SOURCE_PREFS, OPTIONS_MENU, "Source File P&references", Nothing, 0,
         [](F &f, int) { f.ShowSourcePrefs(); }},
        {CMD_BANNER_PREFS, OPTIONS_MENU, "Print &Header/Footer Options", Nothing, 0,
         [](F &f, int) { f.ShowBannerPrefs(); }},
        cmd_separator(OPTIONS_MENU),
        {CMD_VIEW_SUBMENU, OPTIONS_MENU, VIEW_MENU, Nothing, CMDROW_SUBMENU, nullptr,
         "Show/Hide a Column on the Locator"},
        // The column items' labels say "Hide" for a shown column (menuViewPlan).
        {CMD_TOGGLE_KIND, VIEW_MENU, "Show Kinds", Nothing, 0,
         [](F &f, int) { f.ToggleLocatorColumn(LOC_KIND); }},
        {CMD_TOGGLE_DECLARED_IN, VIEW_MENU, "Show Declared In", Nothing, 0,
         [](F &f, int) { f.ToggleLocatorColumn(LOC_DECLARED_IN); }},
        {CMD_TOGGLE_FILE, VIEW_MENU, "Show File", Nothing, 0,
         [](F &f, int) { f.ToggleLocatorColumn(LOC_FILE); }},
        cmd_separator(VIEW_MENU),
        {CMD_REMOVE_FILTER, VIEW_MENU, "Remove Filter", MenuNeed::Filter, 0,
         [](F &f, int) { f.RemoveLocatorFilter(); }},

        {CMD_CLOSE_ALL, "&Windows", "Close All Windows", Nothing, IN_RUN_NOT,
         [](F &f, int) {
             f.CloseAllViews();
             f.RebuildWindowsMenu();
         }},
        cmd_separator("&Windows"),

        {CMD_MANUAL, HELP_MENU, "Browse &Manual", Nothing, 0,
         [](F &f, int id) { f.OpenHelpDocument(id); }},
        cmd_separator(HELP_MENU),
        {CMD_EXAMPLE_DATABASE, HELP_MENU, "Open Example &Database", Nothing, IN_RUN_NOT,
         [](F &f, int) { f.OpenExampleDatabase(); }},
        {CMD_EXAMPLE_TEXT, HELP_MENU, "Open Example &Text Report", Nothing, 0,
         [](F &f, int id) { f.OpenHelpDocument(id); }},
        {CMD_EXAMPLE_HTML, HELP_MENU, "Open Example &Html Report", Nothing, 0,
         [](F &f, int id) { f.OpenHelpDocument(id); }},
        cmd_separator(HELP_MENU),
        {CMD_WEB_SITE, HELP_MENU, "&KVR Web Site", Nothing, 0,
         [](F &f, int id) { f.OpenHelpDocument(id); }},
        cmd_separator(HELP_MENU),
        {CMD_ABOUT, HELP_MENU, "&About", Nothing, 0,
         [](F &f, int) {
             AboutDialog about(&f);
             about.ShowModal();
         }},

        // Without an item of their own.
        {CMD_GREP_CLIENT, "", "", Nothing, 0, [](F &f, int) { f.OpenGrep(""); }},
        {CMD_RECENT_FIRST, "", "", Nothing, IN_RUN_NOT,
         [](F &f, int id) { f.OpenRecent(id - CMD_RECENT_FIRST); }, "", CMD_RECENT_LAST},
        {CMD_WINDOW_DRAWING + 1, "", "", Nothing, 0,
         cmd_raise<ViewFamily::Drawing, CMD_WINDOW_DRAWING>, "", CMD_WINDOW_FILE},
        {CMD_WINDOW_FILE + 1, "", "", Nothing, 0,
         cmd_raise<ViewFamily::FileBrowser, CMD_WINDOW_FILE>, "", CMD_WINDOW_GREP},
        {CMD_WINDOW_GREP + 1, "", "", Nothing, 0, cmd_raise<ViewFamily::Grep, CMD_WINDOW_GREP>,
         "", CMD_WINDOW_CLASS},
        {CMD_WINDOW_CLASS + 1, "", "", Nothing, 0,
         cmd_raise<ViewFamily::ClassBrowser, CMD_WINDOW_CLASS>, "", CMD_WINDOW_LAST},
    };
}

MenuEntry cmd_entry(const MenuCommand &c)
{
    MenuItemType type = (c.flags & CMDROW_SEPARATOR) ? MENU_SEPARATOR
                        : (c.flags & CMDROW_SUBMENU) ? MENU_SUBMENU
                                                     : MENU_ITEM;
    return {c.id, c.label, type, c.help};
}

// The rows of one menu, in their order.
MenuPlan cmd_menu(const char *title)
{
    MenuPlan plan{title, {}};
    for (const MenuCommand &c : mainCommands())
        if (plan.title == c.menu)
            plan.items.push_back(cmd_entry(c));
    return plan;
}

}  // namespace

const std::vector<MenuCommand> &mainCommands()
{
    static const std::vector<MenuCommand> rows = cmd_rows();
    return rows;
}

const MenuCommand *mainCommand(int id)
{
    if (id < 0)
        return nullptr;
    for (const MenuCommand &c : mainCommands())
        if (!(c.flags & (CMDROW_SEPARATOR | CMDROW_SUBMENU)) && c.run &&
            (id == c.id || (c.last && id > c.id && id <= c.last)))
            return &c;
    // The submenu's item is a command that does nothing of its own.
    for (const MenuCommand &c : mainCommands())
        if ((c.flags & CMDROW_SUBMENU) && c.id == id)
            return &c;
    return nullptr;
}

std::vector<MenuPlan> menuBarPlan()
{
    // The menus in the order the rows first name them; a submenu's menu is not on the bar.
    std::vector<std::string> titles, submenus;
    for (const MenuCommand &c : mainCommands())
        if (c.flags & CMDROW_SUBMENU)
            submenus.push_back(c.label);
    for (const MenuCommand &c : mainCommands()) {
        std::string title = c.menu;
        if (title.empty())
            continue;
        bool known = false;
        for (const std::string &t : titles)
            known = known || t == title;
        for (const std::string &t : submenus)
            known = known || t == title;
        if (!known)
            titles.push_back(title);
    }
    std::vector<MenuPlan> plan;
    for (const std::string &t : titles)
        plan.push_back(cmd_menu(t.c_str()));
    return plan;
}

MenuPlan menuViewPlan(const MenuColumns &c)
{
    MenuPlan plan = cmd_menu(VIEW_MENU);
    for (MenuEntry &item : plan.items) {
        bool shown = (item.id == CMD_TOGGLE_KIND && c.kind) ||
                     (item.id == CMD_TOGGLE_DECLARED_IN && c.declaredIn) ||
                     (item.id == CMD_TOGGLE_FILE && c.file);
        if (shown && item.label.compare(0, 5, "Show ") == 0)
            item.label = "Hide " + item.label.substr(5);
    }
    return plan;
}

bool menuCommandKnown(int id) { return mainCommand(id) != nullptr; }

bool menuItemEnabled(int id, const MenuState &state)
{
    const MenuCommand *c = mainCommand(id);
    return c && menuNeedMet(c->need, state);
}
