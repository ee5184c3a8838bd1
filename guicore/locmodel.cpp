// locmodel.cpp - the entity locator's decisions over an entity source.
#include "guicore/locmodel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "guicore/inifile.h"
#include "guicore/pattern.h"

// The section that locatorSettingsRead and locatorSettingsWrite use for the seven locator keys.
const char *const LOC_SETTINGS_SECTION = "LOCATOR";

namespace {

// fill and each successful search set STATUS_READY; runSearch sets STATUS_NO_TEXT for an empty
// search text; STATUS_SORTING is set before a rebuild caused by sorting or by hiding the sorted
// column.
const char *const STATUS_READY = "Right Click Over an Entity for More Options";
const char *const STATUS_NO_TEXT = "Nothing to Search for, Enter a New Search";
const char *const STATUS_SORTING = "Sorting List...";

// Tool numbers above this would give popup ids of other commands (3000 + 5000 is 8000).
const int LOC_TOOL_MAX = 999;

// Folds only ASCII A to Z, so other bytes must match exactly; lengths are compared first, so "Abc"
// equals "aBC" but never "abc ".
bool loc_equalNoCase(const char *a, const std::string &b)
{
    size_t n = std::strlen(a);
    if (n != b.size())
        return false;
    for (size_t i = 0; i < n; i++) {
        unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Each "&" is doubled: "a&b" becomes "a&&b"; used for the cell text shown in the popup's search
// label.
std::string loc_escapeAmpersands(const std::string &text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

MenuItem loc_item(int id, const std::string &label, bool enabled = true)
{
    MenuItem item;
    item.id = id;
    item.label = label;
    item.enabled = enabled;
    return item;
}

// A value-initialized MenuItem is what the popups push as a separator.
MenuItem loc_separator() { return MenuItem{}; }

}  // namespace

// The number passed as EntityArrayRequest::sortKey; a value outside the enumeration gets the
// Entity key 1.
int locSortKey(LocColumn column)
{
    switch (column) {
    case LOC_ENTITY: return 1;
    case LOC_KIND: return 3;
    case LOC_FILE: return 2;
    case LOC_DECLARED_IN: return 0;
    }
    return 1;
}

const char *locColumnLabel(LocColumn column)
{
    switch (column) {
    case LOC_ENTITY: return "Entity";
    case LOC_KIND: return "Kind";
    case LOC_DECLARED_IN: return "Declared In";
    case LOC_FILE: return "File";
    }
    return "";
}

// strtol in base 10 takes the leading digits after blanks and a sign: "12abc" gives 12, a text
// that is no number gives 0.
int locSettingInt(const std::string &text) { return (int)std::strtol(text.c_str(), nullptr, 10); }

// ---- settings ------------------------------------------------------------------------

LocatorSettings locatorSettingsRead(const SettingsLookup &lookup)
{
    // Keys the lookup does not find, or a null lookup, leave LocatorSettings' own values; only
    // searchoption is checked, an out-of-range value falling back to case-sensitive search.
    LocatorSettings s;
    auto read = [&](const char *key, int &value) {
        std::string text;
        if (lookup && lookup(LOC_SETTINGS_SECTION, key, text))
            value = locSettingInt(text);
    };
    read("viewtype", s.viewtype);
    read("viewdeclaredin", s.viewdeclaredin);
    read("viewfile", s.viewfile);
    read("fullnames", s.fullnames);
    read("fulldeclarednames", s.fulldeclarednames);
    read("fullpaths", s.fullpaths);
    read("searchoption", s.searchoption);
    if (s.searchoption < LOC_SEARCH_CASE || s.searchoption > LOC_SEARCH_REGEX)
        s.searchoption = LOC_SEARCH_CASE;
    return s;
}

std::vector<std::pair<std::string, int>> locatorSettingsPairs(const LocatorSettings &s)
{
    // The same keys as locatorSettingsRead, so a write followed by a read gives the values back
    // (searchoption only when in range).
    return {{"viewtype", s.viewtype}, {"viewdeclaredin", s.viewdeclaredin}, {"viewfile", s.viewfile}, {"fullnames", s.fullnames}, {"fulldeclarednames", s.fulldeclarednames}, {"fullpaths", s.fullpaths}, {"searchoption", s.searchoption}};
}

SettingsLookup locIniLookup(const IniFile &ini)
{
    // The lambda holds a reference to ini, so the IniFile must outlive the returned lookup.
    return [&ini](const std::string &section, const std::string &key, std::string &value) {
        return ini.ReadString(section, key, value) != 0;
    };
}

void locatorSettingsWrite(IniFile &ini, const LocatorSettings &settings)
{
    // Each value goes through WriteInt; a value the file already holds is no change to the
    // IniFile.
    for (const auto &[key, value] : locatorSettingsPairs(settings))
        ini.WriteInt(LOC_SETTINGS_SECTION, key, value);
}

UserTools userToolsRead(const SettingsLookup &lookup)
{
    UserTools tools;
    if (!lookup)
        return tools;
    std::string text;
    // Tool numbers are read from 1 upward and stop at the first missing key, so keys 1, 2 and 4
    // give tools 1 and 2 only; popup numbers are collected the same way, in order, even ones
    // naming no tool.
    for (int n = 1; lookup("TOOL_MENU", std::to_string(n), text); n++)
        tools.labels[n] = text;
    for (int k = 1; lookup("POPUP_TOOL_MENU", std::to_string(k), text); k++)
        tools.popup.push_back(locSettingInt(text));
    // Commands and parameters are looked up only for tools that have a label.
    for (const auto &[n, label] : tools.labels) {
        if (lookup("TOOL_COMMAND", std::to_string(n), text))
            tools.commands[n] = text;
        if (lookup("TOOL_PARAMETER", std::to_string(n), text))
            tools.parameters[n] = text;
    }
    return tools;
}

// ---- columns -------------------------------------------------------------------------

LocatorColumns LocatorColumns::fromStored(int kind, int declaredIn, int file)
{
    // Each slot pairs a stored value with the position field it decides.
    struct Slot {
        int stored;
        int *position;
    };
    LocatorColumns c;
    Slot slots[3] = {{kind, &c.kind}, {declaredIn, &c.declaredIn}, {file, &c.file}};
    // Stable sort by stored value: shown columns (stored > 0) get positions 1, 2, ... in the order
    // of their stored values, ties keeping Kind, Declared In, File order; 0 or less gives -1 and
    // takes no number. Example: kind 3, declaredIn 0, file 1 give file 1, kind 2, declaredIn -1.
    std::stable_sort(slots, slots + 3, [](const Slot &a, const Slot &b) { return a.stored < b.stored; });
    int next = 1;
    for (Slot &s : slots)
        *s.position = s.stored > 0 ? next++ : -1;
    return c;
}

int LocatorColumns::position(LocColumn column) const
{
    switch (column) {
    case LOC_ENTITY: return 0;
    case LOC_KIND: return kind;
    case LOC_DECLARED_IN: return declaredIn;
    case LOC_FILE: return file;
    }
    return -1;
}

bool LocatorColumns::at(int pos, LocColumn *column) const
{
    // The pos > 0 tests keep a hidden column's -1 from matching a negative pos.
    LocColumn found;
    if (pos == 0)
        found = LOC_ENTITY;
    else if (pos > 0 && pos == kind)
        found = LOC_KIND;
    else if (pos > 0 && pos == declaredIn)
        found = LOC_DECLARED_IN;
    else if (pos > 0 && pos == file)
        found = LOC_FILE;
    else
        return false;
    // column may be null when only the test is wanted.
    if (column)
        *column = found;
    return true;
}

// Entity plus each shown optional column.
int LocatorColumns::count() const { return 1 + (kind > 0) + (declaredIn > 0) + (file > 0); }

void LocatorColumns::hide(LocColumn column)
{
    // Entity (0) and hidden columns (-1) are left as they are.
    int p = position(column);
    if (p <= 0)
        return;
    // Columns after the hidden one move one place left so positions stay 1 .. count-1 without
    // gaps: kind 1, declaredIn 2, file 3 with Kind hidden give declaredIn 1, file 2, kind -1.
    for (int *q : {&kind, &declaredIn, &file})
        if (*q > p)
            (*q)--;
    switch (column) {
    case LOC_KIND: kind = -1; break;
    case LOC_DECLARED_IN: declaredIn = -1; break;
    case LOC_FILE: file = -1; break;
    case LOC_ENTITY: break;
    }
}

void LocatorColumns::show(LocColumn column)
{
    if (column == LOC_ENTITY || shown(column))
        return;
    // A shown column is appended after the last: declaredIn 1, file 2 with Kind shown give kind 3.
    int p = count();
    switch (column) {
    case LOC_KIND: kind = p; break;
    case LOC_DECLARED_IN: declaredIn = p; break;
    case LOC_FILE: file = p; break;
    case LOC_ENTITY: break;
    }
}

// ---- the model -----------------------------------------------------------------------

LocatorModel::LocatorModel(EntitySource &entitySource) : source(entitySource) { }

void LocatorModel::applySettings(const LocatorSettings &s)
{
    // Positions are rebuilt from the stored values, so any stored numbers become contiguous
    // positions.
    cols = LocatorColumns::fromStored(s.viewtype, s.viewdeclaredin, s.viewfile);
    fullNames = s.fullnames != 0;
    fullDeclaredNames = s.fulldeclarednames != 0;
    fullPaths = s.fullpaths != 0;
    currentSearchMode = (s.searchoption >= LOC_SEARCH_CASE && s.searchoption <= LOC_SEARCH_REGEX)
                            ? (LocSearchMode)s.searchoption
                            : LOC_SEARCH_CASE;
    // "*" as a regular expression matches only a name "*": a locator that starts in Regex
    // mode starts with the pattern that lists everything.
    searchTextValue = currentSearchMode == LOC_SEARCH_REGEX ? ".*" : "*";
    // A sort column that the settings hide falls back to Entity.
    if (!cols.shown(sortBy))
        sortBy = LOC_ENTITY;
}

// Stores the current positions, which fromStored turns back into the same layout.
LocatorSettings LocatorModel::settings() const
{
    LocatorSettings s;
    s.viewtype = cols.kind;
    s.viewdeclaredin = cols.declaredIn;
    s.viewfile = cols.file;
    s.fullnames = fullNames;
    s.fulldeclarednames = fullDeclaredNames;
    s.fullpaths = fullPaths;
    s.searchoption = currentSearchMode;
    return s;
}

bool LocatorModel::columnAt(int gridColumn, LocColumn *column) const
{
    // Any grid column of 0 or below counts as the Entity column.
    if (gridColumn <= 0) {
        *column = LOC_ENTITY;
        return true;
    }
    return cols.at(gridColumn, column);
}

// Which text form, long or short, a column's cells use; Kind has only one form.
bool LocatorModel::longFlag(LocColumn column) const
{
    switch (column) {
    case LOC_ENTITY: return fullNames;
    case LOC_DECLARED_IN: return fullDeclaredNames;
    case LOC_FILE: return fullPaths;
    case LOC_KIND: return false;
    }
    return false;
}

void LocatorModel::reset()
{
    // Clears the database state; the group selection of each mode, the search mode, the column
    // layout and the long-name flags are kept for the next database.
    selectedRow = selectedColumn = highlightRow = -1;
    endFilter();
    groupNames.clear();
    kindGroups = 0;
    currentMode = LOC_MODE_KIND;
    entities = 0;
    loaded = 0;
    shown.clear();
    refused = false;
    source.reset();
    databaseOpen = false;
    sortBy = LOC_ENTITY;
    ascending = true;
    statusText.clear();
    // The next database starts with every entity listed: a search typed for this one could
    // hide all of the next one's without a word.
    searchTextValue = currentSearchMode == LOC_SEARCH_REGEX ? ".*" : "*";
}

void LocatorModel::loadGroups()
{
    groupNames.clear();
    // Kind groups are titles numbered from 1 until kindGroupTitle fails; the other modes take
    // mainViewCount names numbered from 1.
    if (currentMode == LOC_MODE_KIND) {
        kindGroups = source.kindGroupsLoad();
        std::string title;
        for (int n = 1; source.kindGroupTitle(n, title); n++)
            groupNames.push_back(title);
    } else {
        int count = source.mainViewCount();
        for (int m = 1; m <= count; m++)
            groupNames.push_back(source.mainViewName(m));
    }
}

int LocatorModel::groupSelection() const
{
    // A stored selection outside the current group list, as after the list got shorter, counts as
    // the first group.
    int selection = selections[currentMode];
    if (selection < 0 || selection >= (int)groupNames.size())
        return 0;
    return selection;
}

void LocatorModel::endFilter()
{
    filtering = false;
    filterBase.clear();
    filterBaseStale = false;
    filterValue.clear();
    filterShort.clear();
    filterLong.clear();
    filterBy = LOC_ENTITY;
}

int LocatorModel::loadKinds(const std::vector<int> &libraries)
{
    // Without an open database nothing changes and LOC_NO_DATABASE is returned.
    if (!databaseOpen)
        return LOC_NO_DATABASE;
    currentMode = LOC_MODE_KIND;
    // A new load always starts in Kind mode on the first group.
    selections[LOC_MODE_KIND] = 0;
    loadGroups();
    loaded = source.allEntitiesLoad(libraries);
    fill();
    return runSearch();
}

int LocatorModel::setMode(LocMode mode)
{
    if (mode < LOC_MODE_KIND || mode > LOC_MODE_TOP)
        return LOC_OK;  // no such mode: nothing changes
    // A filter chosen in one mode is dropped before the mode changes, since the new array's
    // positions differ.
    endFilter();
    currentMode = mode;
    loadGroups();
    fill();
    return runSearch();
}

int LocatorModel::setGroup(int selection)
{
    endFilter();
    // The raw selection is stored; groupSelection bounds it when it is used.
    selections[currentMode] = selection;
    fill();
    return runSearch();
}

int LocatorModel::setSearchMode(LocSearchMode mode)
{
    if (mode < LOC_SEARCH_CASE || mode > LOC_SEARCH_REGEX)
        return LOC_OK;  // no such mode: nothing changes
    // Assigned as whole strings: GCC 12 warns falsely (-Wrestrict) on assigning these literals.
    if (currentSearchMode == LOC_SEARCH_REGEX && mode != LOC_SEARCH_REGEX)
        searchTextValue = std::string(1, '*');
    else if (currentSearchMode != LOC_SEARCH_REGEX && mode == LOC_SEARCH_REGEX)
        searchTextValue = std::string(".*");
    // Switching between Case and NoCase keeps the search text; entering or leaving Regex has just
    // replaced it by the new mode's list-all pattern, "*" or ".*".
    currentSearchMode = mode;
    fill();  // the sort's case rule follows the search mode
    return runSearch();
}

void LocatorModel::fill()
{
    // The array is rebuilt in the current sort order; without an open database it is empty.
    entities = 0;
    if (databaseOpen) {
        EntityArrayRequest r;
        r.sortKey = locSortKey(sortBy);
        r.fullNames = fullNames;
        r.fullDeclaredNames = fullDeclaredNames;
        r.fullPaths = fullPaths;
        r.caseSensitive = currentSearchMode == LOC_SEARCH_CASE;
        r.mode = currentMode;
        // Groups are one-based in the request, so selection 0 asks for group 1.
        r.group = groupSelection() + 1;
        // A negative count from build counts as an empty array.
        entities = std::max(0, source.build(r));
        source.allFilesLoad();
    }
    // The filter base holds positions of the old array, so while filtering it is marked stale for
    // the next search to rebuild.
    filterBaseStale = filtering;
    shown.resize((size_t)entities);
    for (int i = 0; i < entities; i++)
        shown[(size_t)i] = i;
    // shown starts as every position in array order, reversed for a descending sort: 3 entities
    // descending give {2, 1, 0}.
    if (!ascending)
        std::reverse(shown.begin(), shown.end());
    statusText = STATUS_READY;
    refused = false;
}

LocatorModel::View LocatorModel::view() const
{
    // A copy of everything the rows, filter and selection depend on, for restoreView.
    View v;
    v.mode = currentMode;
    for (int m = 0; m < 3; m++)
        v.selections[m] = selections[m];
    v.searchText = searchTextValue;
    v.entities = entities;
    v.shown = shown;
    v.filterBase = filterBase;
    v.filterBaseStale = filterBaseStale;
    v.filtering = filtering;
    v.refused = refused;
    v.filterValue = filterValue;
    v.filterShort = filterShort;
    v.filterLong = filterLong;
    v.statusText = statusText;
    v.filterBy = filterBy;
    v.selectedRow = selectedRow;
    v.selectedColumn = selectedColumn;
    v.highlightRow = highlightRow;
    return v;
}

void LocatorModel::restoreView(const View &kept)
{
    // Computed before the mode is changed: only the same mode and the same group in it mean the
    // array held now is the one the view was taken from.
    const bool sameArray = kept.mode == currentMode && kept.selections[kept.mode] == selections[currentMode];
    if (kept.mode != currentMode) {
        currentMode = kept.mode;
        loadGroups();
    }
    for (int m = 0; m < 3; m++)
        selections[m] = kept.selections[m];
    searchTextValue = kept.searchText;
    // Otherwise the array is rebuilt for the kept mode and group before the rows are compared.
    if (!sameArray)
        fill();
    filtering = kept.filtering;
    filterValue = kept.filterValue;
    filterShort = kept.filterShort;
    filterLong = kept.filterLong;
    filterBy = kept.filterBy;
    if (entities != kept.entities) {
        // Not the array the rows were taken from (the database changed meanwhile): the
        // search runs again on the kept choices instead.
        filterBaseStale = filtering;
        searchAgain();
        return;
    }
    // Same entity count: the kept rows, filter base, status and selection are taken back as they
    // were.
    shown = kept.shown;
    filterBase = kept.filterBase;
    filterBaseStale = kept.filterBaseStale;
    refused = kept.refused;
    statusText = kept.statusText;
    selectedRow = kept.selectedRow;
    selectedColumn = kept.selectedColumn;
    highlightRow = kept.highlightRow;
}

int LocatorModel::runSearch()
{
    // An empty search text changes no rows.
    if (searchTextValue.empty()) {
        statusText = STATUS_NO_TEXT;
        return LOC_NO_TEXT;
    }
    return searchAgain();
}

int LocatorModel::searchAgain()
{
    // With a filter, the filter is matched again and then narrowed by name; without one the name
    // search runs over the whole array.
    return filtering ? searchIn(&filterValue, filterBy) : searchIn(nullptr, LOC_ENTITY);
}

int LocatorModel::search(const std::string *text, int column)
{
    LocColumn c = LOC_ENTITY;
    // An unknown grid column searches the Entity column.
    if (!columnAt(column, &c))
        c = LOC_ENTITY;
    return searchIn(text, c);
}

// The array positions whose column text equals text (a missing text equals only ""):
// the filter's cell text taken whole, never a pattern, so "operator+" or a path holding
// "c++" selects exactly the rows that show it, in every mode.
std::vector<int> LocatorModel::literalMatches(const std::string &text, LocColumn column) const
{
    // Only NoCase folds case; in Case and Regex modes the filter value must match exactly.
    bool fold = currentSearchMode == LOC_SEARCH_NO_CASE;
    std::vector<int> out;
    for (int p = 0; p < entities; p++) {
        const char *t = source.text(p, column, longFlag(column));
        if (!t ? text.empty() : (fold ? loc_equalNoCase(t, text) : text == t))
            out.push_back(p);
    }
    return out;
}

int LocatorModel::searchIn(const std::string *text, LocColumn column)
{
    // Every search clears the selection and highlight, since the rows change.
    selectedRow = selectedColumn = highlightRow = -1;
    const std::string pattern = text ? *text : searchTextValue;
    // For any column but Entity the pattern is taken as literal text.
    if (column != LOC_ENTITY) {
        std::vector<int> matches = literalMatches(pattern, column);
        if (filtering) {
            // The matches become the filter base; the search text then narrows their names.
            filterBase = std::move(matches);
            filterBaseStale = false;
            return searchIn(nullptr, LOC_ENTITY);
        }
        // The array is in ascending order, so the matches are reversed for a descending sort.
        if (!ascending)
            std::reverse(matches.begin(), matches.end());
        shown = std::move(matches);
        statusText = STATUS_READY;
        refused = false;
        return LOC_OK;
    }
    NameFilter filter;
    // Regex mode compiles the text as a pattern; the other modes build the filter from the text,
    // folding case in NoCase mode.
    int status = currentSearchMode == LOC_SEARCH_REGEX
                     ? filter.compile(pattern.c_str())
                     : filter.fromText(pattern.c_str(), currentSearchMode == LOC_SEARCH_NO_CASE);
    // On a refused pattern the previous rows stay listed and refused is set, so summary reports
    // the refusal over them.
    if (status != PATTERN_OK) {
        statusText = "Search refused: " + filter.message();
        refused = true;
        return LOC_BAD_PATTERN;
    }
    if (filtering && filterBaseStale) {  // positions of an older array: take the filter again
        filterBase = literalMatches(filterValue, filterBy);
        filterBaseStale = false;
    }
    std::vector<int> out;
    auto consider = [&](int p) {
        if (filter.match(source.text(p, LOC_ENTITY, fullNames)))
            out.push_back(p);
    };
    // A filter limits the name search to the base positions, kept in their array order.
    if (filtering) {
        for (int p : filterBase)
            consider(p);
    } else {
        out.reserve((size_t)entities);
        for (int p = 0; p < entities; p++)
            consider(p);
    }
    if (!ascending)
        std::reverse(out.begin(), out.end());
    shown = std::move(out);
    statusText = STATUS_READY;
    refused = false;
    return LOC_OK;
}

std::string LocatorModel::summary() const
{
    if (!databaseOpen)
        return "";
    // The "of" count is the filter base's size while filtering, else every entity. Example: "3 of
    // 40 entities match \"get*\""; with no row, "No entity of 40 matches \"get*\"".
    const std::string of = std::to_string(filtering ? (int)filterBase.size() : entities);
    // The singular noun only for a count of exactly 1.
    const std::string noun = (filtering ? filterBase.size() : (size_t)entities) == 1 ? " entity" : " entities";
    std::string s;
    if (refused)
        // The rows are those of the search before: what they match is not this text's.
        s = "Search \"" + searchTextValue + "\" refused, " + std::to_string(shown.size()) + " of " + of +
            noun + " listed";
    else
        s = (shown.empty() ? "No entity of " + of + " matches"
                           : std::to_string(shown.size()) + " of " + of + noun +
                                 (shown.size() == 1 ? " matches" : " match")) +
            " \"" + searchTextValue + "\"";
    if (filtering)
        s += ", filter " + std::string(locColumnLabel(filterBy)) + " = \"" + filterValue + "\"";
    s += ", sorted by " + std::string(locColumnLabel(sortBy)) + (ascending ? " (ascending)" : " (descending)");
    return s;
}

std::string LocatorModel::patternHint() const
{
    // The patterns take the basic syntax, where "(", ")" and "|" are plain characters: a
    // pattern written in the extended syntax compiles and quietly matches nothing.
    if (!databaseOpen || refused || !shown.empty() || currentSearchMode != LOC_SEARCH_REGEX)
        return "";
    // An escaped character is skipped, so "\(" passes while "a(b" or "a|b" gives the hint; ")"
    // alone is not checked.
    for (size_t i = 0; i < searchTextValue.size(); i++) {
        if (searchTextValue[i] == '\\')
            i++;
        else if (searchTextValue[i] == '(' || searchTextValue[i] == '|')
            return "Groups and alternatives are written \\( \\| \\) here";
    }
    return "";
}

int LocatorModel::position(int row) const
{
    // A row outside the list gives -1, which callers take as no entity.
    if (row < 0 || row >= (int)shown.size())
        return -1;
    return shown[(size_t)row];
}

int LocatorModel::findRow(const std::string &name, const std::string *file, long line, long column) const
{
    // An entity that is not listed gives the first row.
    int row = listedRow(name, file, line, column);
    return row < 0 ? 0 : row;
}

int LocatorModel::listedRow(const std::string &name, const std::string *file, long line, long column) const
{
    if (shown.empty() || name.empty())
        return -1;
    // source.find searches the listed positions; a result outside the list counts as not found.
    int row = source.find(shown, name.c_str(), file ? file->c_str() : nullptr, line, column);
    return row >= 0 && row < (int)shown.size() ? row : -1;
}

int LocatorModel::markListed(const std::string &name, const std::string &file, long line)
{
    // An empty file means no file constraint; the column is passed as 0.
    const int row = listedRow(name, file.empty() ? nullptr : &file, line, 0);
    if (row < 0)
        return -1;
    // The found row is both selected and highlighted, in the Entity column.
    selectedRow = highlightRow = row;
    selectedColumn = 0;
    return row;
}

std::string LocatorModel::cellText(int row, int gridColumn) const
{
    LocColumn c;
    int p = position(row);
    // An empty string stands for an invalid row or column as well as for a missing text.
    if (p < 0 || !columnAt(gridColumn, &c))
        return "";
    const char *t = source.text(p, c, longFlag(c));
    return t ? t : "";
}

std::string LocatorModel::columnLabel(int gridColumn) const
{
    LocColumn c;
    if (!columnAt(gridColumn, &c))
        return "";
    return locColumnLabel(c);
}

int LocatorModel::toggleColumn(LocColumn column)
{
    // Entity can never be hidden; 0 is its position.
    if (column == LOC_ENTITY)
        return 0;
    if (cols.shown(column)) {
        cols.hide(column);
        // Hiding the sorted column sorts by Entity, which needs a rebuilt array and a new search;
        // showing a column leaves the array and rows as they are.
        if (sortBy == column) {
            sortBy = LOC_ENTITY;
            statusText = STATUS_SORTING;
            fill();
            searchAgain();
        }
    } else {
        cols.show(column);
    }
    // The column's new position, -1 when it was just hidden.
    return cols.position(column);
}

void LocatorModel::sort(int gridColumn, bool wantAscending)
{
    LocColumn c;
    if (!columnAt(gridColumn, &c))
        return;
    // Another column needs the array rebuilt in its order; the same column in the other direction
    // only reverses the listed rows.
    if (c != sortBy) {
        statusText = STATUS_SORTING;
        sortBy = c;
        ascending = wantAscending;
        fill();
        searchAgain();
    } else if (wantAscending != ascending) {
        std::reverse(shown.begin(), shown.end());
        ascending = wantAscending;
    }
}

void LocatorModel::labelClick(int gridColumn)
{
    LocColumn c;
    if (!columnAt(gridColumn, &c))
        return;
    // The sorted column's label flips its direction; another column sorts ascending.
    sort(gridColumn, c == sortBy ? !ascending : true);
}

int LocatorModel::filterBySelection(int row, int gridColumn)
{
    LocColumn c;
    int p = position(row);
    // The Entity column cannot be filtered by; an invalid cell changes nothing.
    if (p < 0 || gridColumn <= 0 || !columnAt(gridColumn, &c))
        return LOC_OK;
    // Both text forms are kept so setLongNames can switch the filter value without the cell.
    const char *shortText = source.text(p, c, false);
    const char *longText = source.text(p, c, true);
    filterShort = shortText ? shortText : "";
    filterLong = longText ? longText : "";
    filterValue = longFlag(c) ? filterLong : filterShort;
    filterBy = c;
    filtering = true;
    // With the base cleared, searchIn fills it with the literal matches and then applies the
    // search text.
    filterBase.clear();
    return searchIn(&filterValue, c);
}

int LocatorModel::removeFilter()
{
    endFilter();
    return searchIn(nullptr, LOC_ENTITY);
}

int LocatorModel::setLongNames(int gridColumn, bool on)
{
    LocColumn c;
    if (!columnAt(gridColumn, &c))
        return LOC_OK;
    switch (c) {
    case LOC_ENTITY: fullNames = on; break;
    case LOC_FILE: fullPaths = on; break;
    case LOC_DECLARED_IN: fullDeclaredNames = on; break;
    case LOC_KIND: return LOC_OK;
    }
    // Long or short names change the texts and their order, so the array is rebuilt.
    fill();
    if (filtering) {
        // When the switched column is the filter's, the filter value follows the new form.
        if (c == filterBy)
            filterValue = on ? filterLong : filterShort;
        return searchIn(&filterValue, filterBy);
    }
    return searchIn(nullptr, LOC_ENTITY);
}

std::vector<MenuItem> LocatorModel::entityPopup(int row, int gridColumn, const UserTools &tools, int *entry)
{
    std::vector<MenuItem> items;
    // *entry stays 0 unless the source offers views for the cell.
    if (entry)
        *entry = 0;
    LocColumn c;
    int p = position(row);
    if (p < 0 || !columnAt(gridColumn, &c))
        return items;
    selectedRow = row;
    // Negative grid columns select column 0.
    selectedColumn = gridColumn < 0 ? 0 : gridColumn;
    int e = 0;
    std::vector<ViewItem> views;
    // The Kind column offers no views; view ids are LOC_CMD_VIEW_BASE plus the view number.
    if (c != LOC_KIND && source.viewPopup(p, c, views, &e)) {
        for (const ViewItem &v : views)
            items.push_back(loc_item(LOC_CMD_VIEW_BASE + v.view, v.text, v.enabled));
        if (!views.empty())
            items.push_back(loc_separator());
        if (source.isClass(e)) {
            items.push_back(loc_item(LOC_CMD_BROWSE_CLASS, "Browse Class",
                                     source.isBrowsableClass(e)));
            items.push_back(loc_separator());
        }
        if (source.isClassMember(e)) {
            items.push_back(loc_item(LOC_CMD_BROWSE_PARENT, "Browse Parent Class",
                                     source.hasParentClass(e)));
            items.push_back(loc_separator());
        }
        bool hasFile = source.historyHasFile(e);
        items.push_back(loc_item(LOC_CMD_SOURCE_FILE, "View Source File", hasFile));
        items.push_back(loc_item(LOC_CMD_GREP,
                                 "Doroz Evur for \"" + loc_escapeAmpersands(cellText(row, gridColumn)) + "\""));
        for (int n : tools.popup) {
            auto label = tools.labels.find(n);
            // Popup numbers outside 1 .. LOC_TOOL_MAX, or naming no labelled tool, are skipped.
            if (n < 1 || n > LOC_TOOL_MAX || label == tools.labels.end())
                continue;  // a popup number that names no tool
            // Both letter cases count, and $C disables a tool even when $D also appears.
            bool enabled = true;
            auto parameter = tools.parameters.find(n);
            if (parameter != tools.parameters.end()) {
                const std::string &t = parameter->second;
                // The locator has no clicked place in a source; "$D" needs the entity's file.
                if (t.find("$C") != std::string::npos || t.find("$c") != std::string::npos)
                    enabled = false;
                else if (t.find("$D") != std::string::npos || t.find("$d") != std::string::npos)
                    enabled = enabled && hasFile;
            }
            items.push_back(loc_item(LOC_CMD_TOOL_BASE + n, label->second, enabled));
        }
        items.push_back(loc_separator());
        if (entry)
            *entry = e;
    }
    // Filter By Selection only for the optional columns; Remove Filter is enabled only while
    // filtering.
    if (c != LOC_ENTITY)
        items.push_back(loc_item(LOC_CMD_FILTER, "Filter By Selection"));
    items.push_back(loc_item(LOC_CMD_REMOVE_FILTER, "Remove Filter", filtering));
    return items;
}

int LocatorModel::cellClick(int row, int gridColumn, bool anySynced)
{
    LocColumn c;
    // Any click clears the highlight; the row is highlighted again only when a synced view takes
    // the entity.
    highlightRow = -1;
    if (position(row) < 0 || !columnAt(gridColumn, &c))
        return 0;
    selectedRow = row;
    selectedColumn = gridColumn < 0 ? 0 : gridColumn;
    // Without a synced view, or on the Kind column, only the selection changes and 0 is returned.
    if (!anySynced || c == LOC_KIND)
        return 0;
    highlightRow = row;
    std::vector<ViewItem> views;
    int entry = 0;
    // When the source offers no views the selection is dropped too.
    if (!source.viewPopup(position(row), c, views, &entry)) {
        selectedRow = highlightRow = -1;
        return 0;
    }
    return entry;
}

int LocatorModel::recordEntity(int row, LocColumn column, std::vector<int> *views)
{
    std::vector<ViewItem> items;
    int entry = recordEntityViews(row, column, items);
    // Only enabled views are returned, and only when an entity was found.
    if (entry > 0 && views) {
        views->clear();
        for (const ViewItem &v : items)
            if (v.enabled)
                views->push_back(v.view);
    }
    return entry;
}

int LocatorModel::recordEntityViews(int row, LocColumn column, std::vector<ViewItem> &views)
{
    views.clear();
    // Kind cells and rows outside the list give 0 with no views.
    if (position(row) < 0 || column == LOC_KIND)
        return 0;
    int entry = 0;
    if (!source.viewPopup(position(row), column, views, &entry))
        return 0;
    return entry;
}

std::vector<MenuItem> LocatorModel::columnMenu(int gridColumn) const
{
    std::vector<MenuItem> items;
    LocColumn c;
    if (!columnAt(gridColumn, &c))
        return items;
    // Only the File column offers the full or short path choice, checked by fullPaths.
    if (c == LOC_FILE) {
        MenuItem full = loc_item(LOC_CMD_FULL_PATHS, "Full Path Filename");
        full.checkable = true;
        full.checked = fullPaths;
        MenuItem leaf = loc_item(LOC_CMD_SHORT_PATHS, "Filename");
        leaf.checkable = true;
        leaf.checked = !fullPaths;
        items.push_back(full);
        items.push_back(leaf);
        items.push_back(loc_separator());
    }
    items.push_back(loc_item(LOC_CMD_SORT_ASCENDING, "Sort Ascending"));
    items.push_back(loc_item(LOC_CMD_SORT_DESCENDING, "Sort Descending"));
    // Entity gets no hide item, so no separator follows its sort items.
    if (c != LOC_ENTITY)
        items.push_back(loc_separator());
    if (c == LOC_KIND)
        items.push_back(loc_item(LOC_CMD_HIDE_KIND, "Hide Kinds"));
    else if (c == LOC_DECLARED_IN)
        items.push_back(loc_item(LOC_CMD_HIDE_DECLARED_IN, "Hide Declared In"));
    else if (c == LOC_FILE)
        items.push_back(loc_item(LOC_CMD_HIDE_FILE, "Hide File"));
    return items;
}

int LocatorModel::fitWidth(int gridColumn, const std::function<int(const std::string &)> &measure) const
{
    LocColumn c;
    // -1 for no listed rows, an invalid column or no measure function.
    if (shown.empty() || !columnAt(gridColumn, &c) || !measure)
        return -1;
    int widest = 0;
    for (int row = 0; row < (int)shown.size(); row++)
        widest = std::max(widest, measure(cellText(row, gridColumn)));
    // The widest text, at least 10, plus 20: widest 150 gives 170, all texts empty give 30.
    return std::max(widest, 10) + 20;
}
