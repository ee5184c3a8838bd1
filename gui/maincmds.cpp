// maincmds.cpp - the main frame's commands, one row each (see maincmds.h), and the code of
// the preference, document and report commands: user tools and document browsers start
// here, and preferences reach every open source view.
#include "gui/maincmds.h"

#include <sys/stat.h>

#include <cstdlib>

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "gui/about.h"
#include "gui/classbrowser.h"
#include "gui/configdlg.h"
#include "guicore/inifile.h"
#include "guicore/locmodel.h"
#include "gui/mainframe.h"
#include "guicore/prefs.h"
#include "gui/prefsdlg.h"
#include "gui/printouts.h"
#include "gui/projcfg.h"
#include "guicore/project.h"
#include "gui/runframes.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "guicore/srctool.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"
#include "runtime/mem.h"

namespace {

// A row with only a menu and the separator flag: no label, no need and no run function. Separators
// keep the default id -1, which mainCommand turns away before any search. CMD_EXIT_SEPARATOR gives
// one separator an id of its own.
MenuCommand cmd_separator(const char *menu, int id = -1)
{
    return {id, menu, "", MenuNeed::Nothing, CMDROW_SEPARATOR, nullptr};
}

// The Windows menu's entries of one family: the n-th window is base + n.
template <ViewFamily family, int base>
void cmd_raise(MainFrame &, int id)
{
    // The Windows rows start one past their base, so the n-th window of a family has id base + n.
    // For example, id CMD_WINDOW_DRAWING + 3 raises drawing window 3.
    viewWindows(family).raiseAt(id - base);
}

// A row joins a menu only when its menu text equals one of these titles exactly, ampersand
// included, because cmd_menu and menuBarPlan compare whole strings.
const char *const FILE_MENU = "&File";
const char *const PROJECT_MENU = "&Project";
const char *const REPORT_MENU = "&Report";
const char *const OPTIONS_MENU = "&Options";
const char *const VIEW_MENU = "&View";
const char *const HELP_MENU = "&Help";

// The order of the rows is the order of the items in each menu. Menus take their bar order from
// the first row naming them. Rows with an empty menu get no item, but mainCommand still dispatches
// them. A trailing id after the help text makes a row answer a range of ids.
std::vector<MenuCommand> cmd_rows()
{
    using F = MainFrame;
    return {
        {CMD_NEW_PROJECT, FILE_MENU, "&New Project", MenuNeed::Nothing, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.NewProjectCommand(); }},
        {CMD_OPEN_PROJECT, FILE_MENU, "&Open Project", MenuNeed::Nothing, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.OpenProjectCommand(); }},
        {CMD_CLOSE_PROJECT, FILE_MENU, "&Close Project", MenuNeed::Project, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.CloseProjectCommand(); }},
        cmd_separator(FILE_MENU),
        {CMD_OPEN_DATABASE, FILE_MENU, "O&pen Database", MenuNeed::Nothing, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.OpenDatabaseCommand(); }},
        cmd_separator(FILE_MENU),
        {CMD_PRINT_ENTITIES, FILE_MENU, "&Print Entities", MenuNeed::Database, 0,
         [](F &f, int) { mainFramePrintEntities(&f, f.Locator()); }},
        {CMD_PRINT_TEXT, FILE_MENU, "Print To Text &File", MenuNeed::Database, 0,
         [](F &f, int) { f.PrintEntityListToFile(); }},
        cmd_separator(FILE_MENU),
        cmd_separator(FILE_MENU, CMD_EXIT_SEPARATOR),
        {CMD_EXIT, FILE_MENU, "E&xit", MenuNeed::Nothing, CMDROW_NOT_IN_RUN, [](F &f, int) { f.Close(false); }},

        {CMD_GREP, "&Search", "Doroz &Evur", MenuNeed::Database, 0, [](F &f, int) { f.OpenGrep(""); }},
        {CMD_FIND_CLASS, "&Search", "&Find Class", MenuNeed::Classes, 0,
         [](F &, int) { openView(ViewRequest::findClass(CLSBR_TAB_MEMBERS, -1)); }},

        {CMD_CONFIGURE, PROJECT_MENU, "&Configure", MenuNeed::ProjectIdle, 0,
         [](F &, int) { ShowProjectConfigFrame(); }},
        cmd_separator(PROJECT_MENU),
        {CMD_ANALYZE, PROJECT_MENU, "&Analyze", MenuNeed::Project, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.ShowAnalyzeFrame(); }},
        cmd_separator(PROJECT_MENU),
        {CMD_CHECK_UPDATED, PROJECT_MENU, "&Check for Updated Files", MenuNeed::Project, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.ShowUpdatedFiles(); }},
        cmd_separator(PROJECT_MENU),
        {CMD_EXPORT_METRICS, PROJECT_MENU, "&Export Metrics", MenuNeed::Database, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.ShowMetricsFrame(); }},
        {CMD_METRICS_SUMMARY, PROJECT_MENU, "Metrics &Summary", MenuNeed::Database, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.ShowProjectSummary(); }},

        {CMD_REPORT_CONFIGURE, REPORT_MENU, "&Configure", MenuNeed::Project, CMDROW_NOT_IN_RUN,
         [](F &f, int) { ShowReportConfigDialog(&f); }},
        cmd_separator(REPORT_MENU),
        {CMD_GENERATE, REPORT_MENU, "&Generate", MenuNeed::Project, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.ShowReportsFrame(); }},
        cmd_separator(REPORT_MENU),
        {CMD_VIEW_HTML, REPORT_MENU, "View &Html", MenuNeed::HtmlReport, CMDROW_SAYS_MISSING,
         [](F &f, int) { f.ViewReport(true); }},
        {CMD_VIEW_TEXT, REPORT_MENU, "View &Text", MenuNeed::TextReport, CMDROW_SAYS_MISSING,
         [](F &f, int) { f.ViewReport(false); }},

        {CMD_CONFIGURATIONS, OPTIONS_MENU, "&Configurations", MenuNeed::Nothing, 0,
         [](F &f, int) { f.ShowConfigurations(); }},
        {CMD_SOFTWARE_PREFS, OPTIONS_MENU, "Software &Preferences", MenuNeed::Nothing, 0,
         [](F &f, int) { f.ShowSoftwarePrefs(); }},
        {CMD_SOURCE_PREFS, OPTIONS_MENU, "Source File P&references", MenuNeed::Nothing, 0,
         [](F &f, int) { f.ShowSourcePrefs(); }},
        {CMD_BANNER_PREFS, OPTIONS_MENU, "Print &Header/Footer Options", MenuNeed::Nothing, 0,
         [](F &f, int) { f.ShowBannerPrefs(); }},
        cmd_separator(OPTIONS_MENU),
        {CMD_VIEW_SUBMENU, OPTIONS_MENU, VIEW_MENU, MenuNeed::Nothing, CMDROW_SUBMENU, nullptr,
         "Show/Hide a Column on the Locator"},
        // The column items' labels say "Hide" for a shown column (menuViewPlan).
        {CMD_TOGGLE_KIND, VIEW_MENU, "Show Kinds", MenuNeed::Nothing, 0,
         [](F &f, int) { f.ToggleLocatorColumn(LOC_KIND); }},
        {CMD_TOGGLE_DECLARED_IN, VIEW_MENU, "Show Declared In", MenuNeed::Nothing, 0,
         [](F &f, int) { f.ToggleLocatorColumn(LOC_DECLARED_IN); }},
        {CMD_TOGGLE_FILE, VIEW_MENU, "Show File", MenuNeed::Nothing, 0,
         [](F &f, int) { f.ToggleLocatorColumn(LOC_FILE); }},
        cmd_separator(VIEW_MENU),
        {CMD_REMOVE_FILTER, VIEW_MENU, "Remove Filter", MenuNeed::Filter, 0,
         [](F &f, int) { f.RemoveLocatorFilter(); }},

        {CMD_CLOSE_ALL, "&Windows", "Close All Windows", MenuNeed::Nothing, CMDROW_NOT_IN_RUN,
         [](F &f, int) {
             // The menu is rebuilt after the views close, so it no longer offers entries for the
             // windows just closed.
             f.CloseAllViews();
             f.RebuildWindowsMenu();
         }},
        cmd_separator("&Windows"),

        {CMD_MANUAL, HELP_MENU, "Browse &Manual", MenuNeed::Nothing, 0,
         [](F &f, int id) { f.OpenHelpDocument(id); }},
        cmd_separator(HELP_MENU),
        {CMD_EXAMPLE_DATABASE, HELP_MENU, "Open Example &Database", MenuNeed::Nothing, CMDROW_NOT_IN_RUN,
         [](F &f, int) { f.OpenExampleDatabase(); }},
        {CMD_EXAMPLE_TEXT, HELP_MENU, "Open Example &Text Report", MenuNeed::Nothing, 0,
         [](F &f, int id) { f.OpenHelpDocument(id); }},
        {CMD_EXAMPLE_HTML, HELP_MENU, "Open Example &Html Report", MenuNeed::Nothing, 0,
         [](F &f, int id) { f.OpenHelpDocument(id); }},
        cmd_separator(HELP_MENU),
        {CMD_WEB_SITE, HELP_MENU, "&KVR Web Site", MenuNeed::Nothing, 0,
         [](F &f, int id) { f.OpenHelpDocument(id); }},
        cmd_separator(HELP_MENU),
        {CMD_ABOUT, HELP_MENU, "&About", MenuNeed::Nothing, 0,
         [](F &f, int) {
             // The dialog lives on the stack: ShowModal returns when the user closes it, and it is
             // destroyed at the end of the lambda.
             AboutDialog about(&f);
             about.ShowModal();
         }},

        // Without an item of their own.
        {CMD_GREP_CLIENT, "", "", MenuNeed::Nothing, 0, [](F &f, int) { f.OpenGrep(""); }},
        {CMD_RECENT_FIRST, "", "", MenuNeed::Nothing, CMDROW_NOT_IN_RUN,
         [](F &f, int id) { f.OpenRecent(id - CMD_RECENT_FIRST); }, "", CMD_RECENT_LAST},
        {CMD_WINDOW_DRAWING + 1, "", "", MenuNeed::Nothing, 0,
         cmd_raise<ViewFamily::Drawing, CMD_WINDOW_DRAWING>, "", CMD_WINDOW_FILE - 1},
        {CMD_WINDOW_FILE + 1, "", "", MenuNeed::Nothing, 0,
         cmd_raise<ViewFamily::FileBrowser, CMD_WINDOW_FILE>, "", CMD_WINDOW_GREP - 1},
        {CMD_WINDOW_GREP + 1, "", "", MenuNeed::Nothing, 0, cmd_raise<ViewFamily::Grep, CMD_WINDOW_GREP>,
         "", CMD_WINDOW_CLASS - 1},
        {CMD_WINDOW_CLASS + 1, "", "", MenuNeed::Nothing, 0,
         cmd_raise<ViewFamily::ClassBrowser, CMD_WINDOW_CLASS>, "", CMD_WINDOW_LAST},
    };
}

// A row carrying both flags becomes a separator, because the separator flag is tested first.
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
    // The items keep the rows' order, and every row whose menu equals title is taken, separators
    // included.
    MenuPlan plan{title, {}};
    for (const MenuCommand &c : mainCommands())
        if (plan.title == c.menu)
            plan.items.push_back(cmd_entry(c));
    return plan;
}

}  // namespace

// A function-local static, so the rows are built once, on the first call. The pointers mainCommand
// returns stay valid for the rest of the run.
const std::vector<MenuCommand> &mainCommands()
{
    static const std::vector<MenuCommand> rows = cmd_rows();
    return rows;
}

// The first pass takes runnable rows matching id exactly, or with a last, any id in (c.id,
// c.last]. For example, CMD_RECENT_FIRST + 2 finds the recent-files row, whose run opens recent
// entry 2. Only when no runnable row matches does the submenu row come back. Its run is null, so a
// caller that runs the result must test run first.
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

// Titles are kept in the order of first appearance, skipping rows with an empty menu and the
// submenu labels. With the shown rows that gives seven menus: File, Search, Project, Report,
// Options, Windows, Help. The View rows stay off the bar and reach the user through menuViewPlan.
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

// Each shown column's "Show X" becomes "Hide X". For example, with c.kind set, "Show Kinds" reads
// "Hide Kinds". The separator and Remove Filter keep their labels, since their ids match no
// column.
MenuPlan menuViewPlan(const MenuColumns &c)
{
    MenuPlan plan = cmd_menu(VIEW_MENU);
    for (MenuEntry &item : plan.items) {
        bool shown = (item.id == CMD_TOGGLE_KIND && c.kind) ||
                     (item.id == CMD_TOGGLE_DECLARED_IN && c.declaredIn) ||
                     (item.id == CMD_TOGGLE_FILE && c.file);
        // compare with position 0 accepts labels shorter than five characters and simply reports
        // them unequal.
        if (shown && item.label.compare(0, 5, "Show ") == 0)
            item.label = "Hide " + item.label.substr(5);
    }
    return plan;
}

bool menuCommandKnown(int id) { return mainCommand(id) != nullptr; }

// An unknown id is disabled. The submenu row needs Nothing, so its item is always enabled.
bool menuItemEnabled(int id, const MenuState &state)
{
    const MenuCommand *c = mainCommand(id);
    return c && menuNeedMet(c->need, state);
}

// ---- The preference, document and report commands ----

namespace {

// The first max characters are kept and "..." is added. For example, a 250-character program cut
// at 200 becomes 203 characters long.
std::string cmd_cut(const std::string &text, size_t max)
{
    return text.size() > max ? text.substr(0, max) + "..." : text;
}

}  // namespace

bool MainFrame::RunExternalTool(const std::string &command, const std::vector<std::string> &arguments)
{
    return runExternalTool(command, arguments);
}

// browser is a preference field naming the program to run. An empty field, or one holding only
// spaces and tabs, counts as unset. A set program that fails to start offers the Software
// Preferences dialog. An unset one falls back to xdg-open. When that fails too, the user is told
// and the dialog opens without asking.
void MainFrame::OpenInBrowser(const std::string &browser, const std::string &document, const char *kind)
{
    std::string program = prefsProgramField(browser);
    bool blank = program.find_first_not_of(" \t") == std::string::npos;
    if (!blank) {
        // The document is one argument, whatever blanks or quotes its path holds.
        if (shellStartProgram(toolArgv(program, {document})))
            return;
        if (wxMessageBox(wxString::FromUTF8("Could not execute " + cmd_cut(program, 200) + "\nChange Browser?"),
                         "Warning", wxYES_NO | wxICON_QUESTION, this) == wxYES)
            ShowSoftwarePrefs();
        return;
    }
    if (shellStartProgram({"xdg-open", document}))
        return;
    // A null kind gives the generic message, without naming an HTML or Text browser.
    std::string text = kind ? std::string("Need to set what ") + kind + " Browser to use"
                            : std::string("Need to set what Browser to use");
    wxMessageBox(wxString::FromUTF8(text), "Browser not set or is not valid", wxOK | wxICON_QUESTION, this);
    ShowSoftwarePrefs();
}

void MainFrame::ViewReport(bool html)
{
    // The path the item was offered for: the file may have gone since.
    std::string path = html ? session.htmlReportPath() : session.textReportPath();
    if (path.empty() && session.project()) {
        const Project &p = *session.project();
        path = p.Resolve(html ? p.htmlIndex : p.textReportFile);
    }
    struct stat st;
    // Only a regular file counts: a missing path, a failing stat or a directory all lead to the
    // message.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // The report items are refreshed as soon as the file is found missing, before the message
        // is shown.
        RefreshReportItems();
        std::string text = std::string(html ? "The HTML report" : "The text report") + " file is missing:\n" +
                           (path.empty() ? std::string("(no report file is set)") : path) +
                           "\nGenerate the reports again (Report > Generate).";
        wxMessageBox(wxString::FromUTF8(text), html ? "View Html" : "View Text", wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    // The kind names the browser preference in the message OpenInBrowser shows when no browser can
    // be started.
    OpenInBrowser(html ? prefs.htmlBrowser() : prefs.textBrowser(), path, html ? "HTML" : "Text");
}

void MainFrame::ShowSoftwarePrefs()
{
    SoftwarePrefsDialog dialog(this);
    ::CenterOnScreen(&dialog);
    dialog.ShowModal();
}

void MainFrame::ShowBannerPrefs()
{
    BannerPrefsDialog dialog(this);
    ::CenterOnScreen(&dialog);
    dialog.ShowModal();
}

void MainFrame::ShowSourcePrefs()
{
    // The source preferences window is modeless and kept by toolWindow. A second command raises
    // the open one rather than making another.
    wxFrame *frame = toolWindow(ToolWindow::SourcePrefs);
    if (!frame) {
        frame = new SourcePrefsFrame(this);
        ::CenterOnScreen(frame);
    }
    // Show alone would leave an open but covered window behind the others, so Raise follows it.
    frame->Show();
    frame->Raise();
}

void MainFrame::ShowConfigurations()
{
    ConfigurationsDialog dialog(this);
    ::CenterOnScreen(&dialog);
    dialog.ShowModal();
}

void MainFrame::OpenHelpDocument(int command)
{
    HelpDocument document;
    // A command with no help document listed in the preferences does nothing and shows no message.
    if (!prefsHelpDocument(command, &document))
        return;
    // Only the kind "Text" picks the text browser; every other kind opens in the HTML browser.
    OpenInBrowser(std::string(document.kind) == "Text" ? prefs.textBrowser() : prefs.htmlBrowser(), document.path,
                  document.kind);
}
