// locmodel.h - the entity locator's decisions, without the toolkit: which entities are
// listed (mode, group, search mode and text, filter by selection), in which order (sort
// and reverse by column), which columns are shown where, what each cell shows, and what
// the entity popup and the column menu offer. The panel and the grid only show its state
// and pass the user's commands to it.
//
// Rows: the model keeps the entity array's count and the shown rows, the array positions
// that pass the name search, in display order. Row indexes given to the model are indexes
// into the shown rows; out of range they give empty texts and empty menus.
//
// Columns: the Entity column is always at grid position 0; Kind, Declared In and File are
// at positions 1 to 3 when shown and -1 when hidden. A stored position of 0 or less reads as
// hidden; the shown ones are renumbered 1, 2, ... in their stored order, so the grid never
// gets two columns at one place or a gap. The sort column and the filter's column are kept
// by what they show, so hiding another column never moves them to the wrong one.
//
// Order: the entity array comes sorted ascending by the sort column's key from the browsing
// services; a descending order is the array reversed, and every search keeps it (a search
// after a reversal shows the reversed order, as the sort mark says).
//
// Patterns: every search compiles its own (pattern.h). A typed pattern that cannot be
// compiled is refused: the status text gives the reason and the list stays as it was. A
// filter by selection compares the selected cell's text whole and as it is (ASCII letters
// folded in No Case mode), never as a pattern.
//
// Status codes: LOC_OK, LOC_NO_TEXT (empty search text), LOC_BAD_PATTERN, LOC_NO_DATABASE.
#ifndef VLK_GUI_LOCMODEL_H
#define VLK_GUI_LOCMODEL_H

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "guicore/entsource.h"

enum { LOC_OK = 0,
       LOC_NO_TEXT = 1,
       LOC_BAD_PATTERN = 2,
       LOC_NO_DATABASE = 4 };

enum LocSearchMode { LOC_SEARCH_CASE = 0,
                     LOC_SEARCH_NO_CASE = 1,
                     LOC_SEARCH_REGEX = 2 };

// Sort key of the browsing services for a column: Entity 1, Kind 3, File 2, Declared In 0.
int locSortKey(LocColumn column);
// "Entity", "Kind", "Declared In", "File".
const char *locColumnLabel(LocColumn column);

// Menu and popup command ids.
enum {
    LOC_CMD_FILTER = 401,
    LOC_CMD_REMOVE_FILTER = 402,
    LOC_CMD_HIDE_KIND = 211,
    LOC_CMD_HIDE_DECLARED_IN = 212,
    LOC_CMD_HIDE_FILE = 213,
    LOC_CMD_SORT_ASCENDING = 910,
    LOC_CMD_SORT_DESCENDING = 920,
    LOC_CMD_FULL_PATHS = 930,
    LOC_CMD_SHORT_PATHS = 940,
    LOC_CMD_VIEW_BASE = 1000,  // + view number, 1001 to 1999
    LOC_CMD_TOOL_BASE = 3000,  // + tool number
    LOC_CMD_SOURCE_FILE = 8000,
    LOC_CMD_GREP = 8003,
    LOC_CMD_BROWSE_CLASS = 8020,
    LOC_CMD_BROWSE_PARENT = 8021,
};

// One entry of a popup or menu; id 0 is a separator.
struct MenuItem {
    int id = 0;
    std::string label;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

// Settings are reached through a lookup (section, key -> value text), so the model needs no
// settings file; the window passes one over IniFile::ReadString.
using SettingsLookup = std::function<bool(const std::string &section, const std::string &key, std::string &value)>;

// Integer value by the C library's rules (leading digits, else 0), as the settings file reads it.
int locSettingInt(const std::string &text);

class IniFile;
// A lookup over the browser's settings file.
SettingsLookup locIniLookup(const IniFile &ini);

// Section LOCATOR: the locator's own keys.
struct LocatorSettings {
    int viewtype = 1;  // grid positions as stored; 0 or less is hidden
    int viewdeclaredin = 2;
    int viewfile = 3;
    int fullnames = 0;
    int fulldeclarednames = 0;
    int fullpaths = 0;
    int searchoption = 0;  // 0 Case, 1 No Case, 2 Regex
};
extern const char *const LOC_SETTINGS_SECTION;  // "LOCATOR"
// Missing keys keep the defaults; a searchoption outside 0 to 2 reads as 0.
LocatorSettings locatorSettingsRead(const SettingsLookup &lookup);
// Key and value pairs to write back, in the order above.
std::vector<std::pair<std::string, int>> locatorSettingsPairs(const LocatorSettings &settings);
// Writes them into section LOCATOR of the settings file.
void locatorSettingsWrite(IniFile &ini, const LocatorSettings &settings);

// The user tools of the popups: TOOL_MENU "1", "2", ... give tool N's label (read until a
// key is missing), POPUP_TOOL_MENU "1", "2", ... the tool numbers listed in popups,
// TOOL_COMMAND and TOOL_PARAMETER "N" the command and its parameter template. Any length.
struct UserTools {
    std::map<int, std::string> labels;
    std::vector<int> popup;
    std::map<int, std::string> commands;
    std::map<int, std::string> parameters;
};
UserTools userToolsRead(const SettingsLookup &lookup);

// Grid positions of the optional columns (Entity is always 0).
struct LocatorColumns {
    int kind = 1, declaredIn = 2, file = 3;  // -1 hidden

    // From stored positions: 0 or less hidden, the shown ones renumbered from 1 in their
    // stored order (ties Kind, Declared In, File).
    static LocatorColumns fromStored(int kind, int declaredIn, int file);
    int position(LocColumn column) const;
    bool shown(LocColumn column) const { return position(column) > 0; }
    // The column at a grid position; false when none is there.
    bool at(int position, LocColumn *column) const;
    int count() const;  // grid columns: 1 + the shown optional columns
    // Hides a shown column: the shown ones after it move down by one.
    void hide(LocColumn column);
    // Shows a hidden column at the right end.
    void show(LocColumn column);
};

class LocatorModel {
public:
    explicit LocatorModel(EntitySource &source);

    // Settings of section LOCATOR: column positions, long-name flags, search option.
    void applySettings(const LocatorSettings &settings);
    LocatorSettings settings() const;

    // Database.
    void setDatabaseOpen(bool open) { databaseOpen = open; }
    bool isDatabaseOpen() const { return databaseOpen; }
    // Empties the locator and resets the browsing services (database closed).
    void reset();
    // Loads the kind groups and the entities of the selected libraries (all when empty),
    // builds the array and runs the search. LOC_NO_DATABASE without an open database.
    int loadKinds(const std::vector<int> &libraries);
    // What the last load found: the entities of the selected libraries (before any group).
    long loadedCount() const { return loaded; }

    // Choices. Groups are the kind group titles (mode Kind) or the main view names.
    LocMode mode() const { return currentMode; }
    const std::vector<std::string> &groups() const { return groupNames; }
    int groupSelection() const;
    int kindGroupCount() const { return kindGroups; }
    // Each ends a filter, rebuilds the array and runs the search.
    int setMode(LocMode mode);
    int setGroup(int selection);
    // Replaces the search text ("*" leaving Regex, ".*" entering it), rebuilds, searches.
    int setSearchMode(LocSearchMode mode);
    LocSearchMode searchMode() const { return currentSearchMode; }
    void setSearchText(const std::string &text) { searchTextValue = text; }
    const std::string &searchText() const { return searchTextValue; }

    // The Search button: refuses an empty text, else searches (with the filter when one is
    // active).
    int runSearch();
    // Recomputes the shown rows by matching text (the search text when null) against the
    // column at grid position column (0 or less: Entity). With a filter active and column
    // above 0, the matches become the filter base and the search text is then applied to
    // their names.
    int search(const std::string *text, int column);
    // Rebuilds the array from the current choices; every entity shown, in array order.
    void fill();

    // What the list shows (mode, group, search text, filter, rows, selection, status), kept
    // while a lookup goes through the groups and put back when it found nothing: the array
    // is rebuilt only when the lookup left another group, and the same choices build the
    // same array, so the kept rows stay valid. Columns, sort and search mode are not kept:
    // the lookup does not change them.
    struct View {
        LocMode mode = LOC_MODE_KIND;
        int selections[3] = {0, 0, 0};
        std::string searchText;
        int entities = 0;
        std::vector<int> shown, filterBase;
        bool filterBaseStale = false, filtering = false, refused = false;
        std::string filterValue, filterShort, filterLong, statusText;
        LocColumn filterBy = LOC_ENTITY;
        int selectedRow = -1, selectedColumn = -1, highlightRow = -1;
    };
    View view() const;
    void restoreView(const View &kept);

    // Rows.
    int entityCount() const { return entities; }
    int shownCount() const { return (int)shown.size(); }
    const std::vector<int> &shownRows() const { return shown; }
    // Entity array position of a shown row, -1 out of range.
    int position(int row) const;
    // The shown row of the entity the browsing services find by name (with its file, line
    // and column when file is given), for the editor client's selection; 0 when none.
    int findRow(const std::string &name, const std::string *file, long line, long column) const;
    // The same, -1 when the entity found there is not among the shown rows.
    int listedRow(const std::string &name, const std::string *file, long line, long column) const;
    // An entity was selected somewhere (its name, file and line): when the list shows it,
    // its row becomes the selected and highlighted one (Entity column) and is returned;
    // -1, with the selection left as it was, when the list does not show it.
    int markListed(const std::string &name, const std::string &file, long line);
    // The text a cell shows (long or short form by the column's flag); "" when none.
    std::string cellText(int row, int gridColumn) const;

    // Columns.
    const LocatorColumns &columns() const { return cols; }
    std::string columnLabel(int gridColumn) const;
    // Menu commands 211 to 213: hides a shown column or shows a hidden one at the right
    // end; hiding the sort column sorts by Entity. The new position (-1 hidden).
    int toggleColumn(LocColumn column);

    // Sorting. The sort column as a grid position (0 Entity).
    int sortColumn() const { return cols.position(sortBy); }
    LocColumn sortKeyColumn() const { return sortBy; }
    bool sortAscending() const { return ascending; }
    // A new column rebuilds the array by its key in the requested direction; the same
    // column in the other direction reverses the list; else nothing changes.
    void sort(int gridColumn, bool ascending);
    // A click on a label: reverses the list on the sort column, else sorts ascending.
    void labelClick(int gridColumn);

    // Filter by selection.
    bool filterActive() const { return filtering; }
    const std::string &filterText() const { return filterValue; }
    int filterColumn() const { return cols.position(filterBy); }
    LocColumn filterKeyColumn() const { return filterBy; }
    // 401 on a cell of the Kind, Declared In or File column: keeps the entities whose text
    // in that column equals the cell's (a row without one keeps the rows without one).
    int filterBySelection(int row, int gridColumn);
    // 402.
    int removeFilter();

    // Popups. The entity popup of a cell: views and commands of the entity the column names
    // (recorded in the entity history, its entry in *entry, 0 when none), the user tools,
    // the filter entries. A view is enabled when the database can answer it.
    std::vector<MenuItem> entityPopup(int row, int gridColumn, const UserTools &tools, int *entry);
    // The column menu of a label.
    std::vector<MenuItem> columnMenu(int gridColumn) const;
    // Commands 930 and 940 on a column: long or short names; rebuilds and searches again.
    int setLongNames(int gridColumn, bool on);

    // The width that fits a column's shown texts: 20 more than the widest (at least 10).
    int fitWidth(int gridColumn, const std::function<int(const std::string &)> &measure) const;

    // A left click on a cell selects it. With a synchronised view open (anySynced), a click
    // on the Entity, Declared In or File column also highlights the cell and records the
    // entity the cell names in the entity history; the result is its entry, which the
    // synchronised views then follow. 0 when the click only selects (or the cell names no
    // entity: the selection is then dropped).
    int cellClick(int row, int gridColumn, bool anySynced);
    // The entity a column of a shown row names (Entity, Declared In, File) recorded in the
    // entity history: its entry, and the numbers of its enabled views in views. 0 when the
    // row or the entity does not exist (nothing recorded).
    int recordEntity(int row, LocColumn column, std::vector<int> *views);
    // The same with every view of the entity, its label and whether it is enabled.
    int recordEntityViews(int row, LocColumn column, std::vector<ViewItem> &views);

    // Selection and highlight (indexes into the shown rows, -1 none); every search clears them.
    int selectedRow = -1;
    int selectedColumn = -1;
    int highlightRow = -1;

    // The last status text.
    const std::string &status() const { return statusText; }
    // What the list shows, for the line under it: how many of the listed entities match the
    // search, the filter by selection, the sort column and direction; "" without a database.
    // "3 of 120 entities match \"a*\", filter File = \"a.c\", sorted by Entity (ascending)";
    // no match says so: "No entity of 120 matches \"zz\""; a refused pattern too, with the
    // rows still listed from before: "Search \"a[\" refused, 3 of 120 entities listed".
    std::string summary() const;
    // A line of help under the summary, "" when none applies: a Regex search that matched
    // nothing and holds "(" or "|" unescaped was likely written in the extended syntax.
    std::string patternHint() const;

private:
    EntitySource &source;
    bool databaseOpen = false;
    LocatorColumns cols;
    int fullNames = 0, fullDeclaredNames = 0, fullPaths = 0;
    LocMode currentMode = LOC_MODE_KIND;
    std::vector<std::string> groupNames;
    int kindGroups = 0;
    int selections[3] = {0, 0, 0};  // group choice per mode
    LocSearchMode currentSearchMode = LOC_SEARCH_CASE;
    std::string searchTextValue = "*";
    int entities = 0;
    long loaded = 0;
    std::vector<int> shown;
    std::vector<int> filterBase;
    bool filterBaseStale = false;  // the array was rebuilt since the base was taken
    bool filtering = false;
    std::string filterValue;
    std::string filterShort, filterLong;  // the selected cell's two forms
    LocColumn filterBy = LOC_ENTITY;
    LocColumn sortBy = LOC_ENTITY;
    bool ascending = true;
    std::string statusText;
    bool refused = false;  // the last search's pattern was refused: the rows are older

    bool columnAt(int gridColumn, LocColumn *column) const;
    bool longFlag(LocColumn column) const;
    void loadGroups();
    void endFilter();
    int searchIn(const std::string *text, LocColumn column);
    std::vector<int> literalMatches(const std::string &text, LocColumn column) const;
    int searchAgain();
};

#endif
