// The entity locator's decisions over a table of entities: name search in the three
// modes, filter then name, sort and reverse by each column, the column convention, the
// entity popup per column with the user tools, the column menu and the settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "guicore/dirhelp.h"
#include "guicore/inifile.h"
#include "guicore/loclist.h"
#include "guicore/locmodel.h"
#include "guitest.h"
#include "tests/common/testcommon.h"

namespace {

using Names = std::vector<std::string>;

// One row of the fake entity table, addressed by its index as the id. name and longName are the
// short and full Entity texts. parent is the Declared In text, null when there is none. file is
// the short file name, null when there is none. views is what the Entity popup offers. The three
// flags fill the history entry recorded for this entity.
struct FakeEntity {
    const char *name;
    const char *longName;
    const char *kind;
    const char *parent;
    const char *file;
    std::vector<ViewItem> views;
    bool isClass = false;
    bool member = false;
    bool parentClass = false;
};

// Turns a short file name into "/src/" plus the name, for example "b.h" into "/src/b.h". The
// joined string lives in a static map, so the returned pointer keeps pointing at the same text on
// later calls with the same name. A null name gives null.
const char *longFile(const char *file)
{
    static std::map<std::string, std::string> paths;
    if (!file)
        return nullptr;
    // operator[] inserts an empty string the first time a name is seen, so the join runs only once
    // per name.
    auto &p = paths[file];
    if (p.empty())
        p = std::string("/src/") + file;
    return p.c_str();
}

// The entity array as the browsing services keep it: groups 1 "Everything" and
// 2 "Functions", one main view "Calls" (its top entities: the functions without a caller).
class FakeSource : public EntitySource {
public:
    // all is the entity table indexed by id. rows is the last built array, as ids in listed order.
    // last keeps the latest request, so tests can check its sort key, group, mode, case flag and
    // long-name flags. builds counts build calls, and history numbers the recorded entries.
    std::vector<FakeEntity> all;
    std::vector<int> rows;
    EntityArrayRequest last;
    int builds = 0;
    int history = 0;
    // What one recorded history entry answers to the model's class and file queries.
    struct Entry {
        bool hasFile, isClass, browsable, member, parentClass;
    };
    // Keyed by history number. The query overrides read it with operator[], so a number never
    // recorded answers false to every query.
    std::map<int, Entry> entries;

    int kindGroupsLoad() override { return 2; }
    bool kindGroupTitle(int n, std::string &title) override
    {
        // Only groups 1 and 2 have titles. Any other number returns false and leaves title
        // untouched.
        if (n < 1 || n > 2)
            return false;
        title = n == 1 ? "Everything" : "Functions";
        return true;
    }
    int mainViewCount() override { return 1; }
    std::string mainViewName(int m) override { return m == 1 ? "Calls" : ""; }
    // Counts calls to allEntitiesLoad. LoadsTheEntitiesOnce checks that rebuilds do not raise it.
    int loads = 0;
    int allEntitiesLoad(const std::vector<int> &) override
    {
        loads++;
        return (int)all.size();
    }
    void allFilesLoad() override { }
    void reset() override { rows.clear(); }

    // Text of column which for entity id. Entity and File have a long form, while Kind and
    // Declared In do not. Any column number other than Entity, Kind and Declared In falls to the
    // File text.
    const char *field(int id, int which, bool longName) const
    {
        const FakeEntity &e = all[(size_t)id];
        switch (which) {
        case LOC_ENTITY: return longName ? e.longName : e.name;
        case LOC_KIND: return e.kind;
        case LOC_DECLARED_IN: return e.parent;
        default: return longName ? longFile(e.file) : e.file;
        }
    }

    // Selects the rows, then sorts them. In Kind mode, group 1 takes every entity and group 2 only
    // those of kind "Function". In any other mode only functions are taken, and id 0 ("alpha") is
    // left out unless the mode is View. This is how Top lists beta, main, operator& and operator+
    // while View also lists alpha.
    int build(const EntityArrayRequest &r) override
    {
        last = r;
        builds++;
        rows.clear();
        for (int id = 0; id < (int)all.size(); id++) {
            bool function = std::strcmp(all[(size_t)id].kind, "Function") == 0;
            bool take = r.mode == LOC_MODE_KIND ? (r.group == 1 || (r.group == 2 && function))
                                                : function && (r.mode == LOC_MODE_VIEW || id != 0);
            if (take)
                rows.push_back(id);
        }
        // One row per sort key. Key 0 orders by Declared In, 1 by Entity, 2 by File and 3 by Kind,
        // and the remaining columns break ties in the order given.
        static const int orders[4][4] = {{LOC_DECLARED_IN, LOC_ENTITY, LOC_KIND, LOC_FILE},
                                         {LOC_ENTITY, LOC_KIND, LOC_DECLARED_IN, LOC_FILE},
                                         {LOC_FILE, LOC_ENTITY, LOC_KIND, LOC_DECLARED_IN},
                                         {LOC_KIND, LOC_ENTITY, LOC_DECLARED_IN, LOC_FILE}};
        const int *order = orders[r.sortKey];
        // Chooses short or long text per column from the request: Entity follows fullNames,
        // Declared In follows fullDeclaredNames, File follows fullPaths, and Kind is always short.
        auto isLong = [&](int which) {
            return which == LOC_ENTITY ? r.fullNames : which == LOC_DECLARED_IN ? r.fullDeclaredNames
                                                                                : which == LOC_FILE && r.fullPaths;
        };
        // A null text sorts before any text, and two nulls move on to the next key. Otherwise
        // texts compare with strcmp or strcasecmp, following caseSensitive. For example, by
        // Declared In the entities without a parent (Alpha, alpha, beta, main) come first, and the
        // case-sensitive compare puts "Alpha" before "alpha" because 'A' is below 'a'.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (int k = 0; k < 4; k++) {
                const char *x = field(a, order[k], isLong(order[k]));
                const char *y = field(b, order[k], isLong(order[k]));
                if (!x || !y) {
                    if (x != y)
                        return x == nullptr;
                    continue;
                }
                int c = r.caseSensitive ? std::strcmp(x, y) : strcasecmp(x, y);
                if (c)
                    return c < 0;
            }
            // Full ties fall back to the id, so the order does not depend on the sort's handling
            // of equal rows.
            return a < b;
        });
        return (int)rows.size();
    }

    // Null for a position outside the built rows. Otherwise the field of the entity at that
    // position.
    const char *text(int pos, LocColumn column, bool longName) override
    {
        if (pos < 0 || pos >= (int)rows.size())
            return nullptr;
        return field(rows[(size_t)pos], column, longName);
    }

    // First entity whose short name equals name. A null name finds nothing.
    const FakeEntity *byName(const char *name) const
    {
        for (const FakeEntity &e : all)
            if (name && std::strcmp(e.name, name) == 0)
                return &e;
        return nullptr;
    }

    // Fills views for a cell and records a history entry. It gives nothing for the Kind column or
    // a position outside the rows. The Entity column gives the entity's own views and flags, with
    // browsable equal to isClass. Declared In looks up the parent by name and offers View
    // Declaration (view 2). File offers View Includes (3, enabled) and View Included By (5,
    // disabled).
    bool viewPopup(int pos, LocColumn column, std::vector<ViewItem> &views, int *entry) override
    {
        views.clear();
        if (pos < 0 || pos >= (int)rows.size() || column == LOC_KIND)
            return false;
        const FakeEntity &e = all[(size_t)rows[(size_t)pos]];
        Entry made{};
        if (column == LOC_ENTITY) {
            views = e.views;
            made = {e.file != nullptr, e.isClass, e.isClass, e.member, e.parentClass};
        } else if (column == LOC_DECLARED_IN) {
            const FakeEntity *p = byName(e.parent);
            if (!p)
                return false;
            views = {{"View Declaration", true, 2}};
            made = {p->file != nullptr, p->isClass, p->isClass, p->member, p->parentClass};
        } else {
            if (!e.file)
                return false;
            views = {{"View Includes", true, 3}, {"View Included By", false, 5}};
            made = {true, false, false, false, false};
        }
        // history is raised before use, so the first entry is 1 and the tests can read an entry of
        // 0 as "nothing recorded".
        entries[++history] = made;
        *entry = history;
        return true;
    }
    // Index into listed of the first row whose short Entity text equals name, or -1 when none
    // does. The trailing arguments are not used.
    int find(const std::vector<int> &listed, const char *name, const char *, long, long) override
    {
        for (size_t k = 0; k < listed.size(); k++)
            if (std::strcmp(text(listed[k], LOC_ENTITY, false), name) == 0)
                return (int)k;
        return -1;
    }
    // Each class query reads the entry recorded under that history number.
    bool isClass(int n) override { return entries[n].isClass; }
    bool isBrowsableClass(int n) override { return entries[n].browsable; }
    bool isClassMember(int n) override { return entries[n].member; }
    bool hasParentClass(int n) override { return entries[n].parentClass; }
    bool historyHasFile(int n) override { return entries[n].hasFile; }
};

// View items with view ids 1 and 4, both enabled. The popup shows them as 1001 and 1004.
const ViewItem CALLS{"View Calls", true, 1};
const ViewItem MEMBERS{"View Members", true, 4};

// The entity table in id order. Its order differs from the sorted listing, so the tests show that
// the model lists the built order. operator+ is a member with a known parent class, while
// operator& is a member without one.
std::vector<FakeEntity> entities()
{
    return {
        {"alpha", "alpha(int)", "Function", nullptr, "a.c", {CALLS}},
        {"Alpha", "Alpha", "Class", nullptr, "b.h", {MEMBERS}, true},
        {"alphabet", "alphabet", "Object", "main", "a.c", {}},
        {"beta", "beta(void)", "Function", nullptr, "a.c", {CALLS}},
        {"main", "main(void)", "Function", nullptr, "a.c", {CALLS}},
        {"x", "x", "Parameter", "beta", "a.c", {}},
        {"\xe9t\xe9", "\xe9t\xe9", "Object", "main", nullptr, {}},
        {"operator+", "Alpha::operator+", "Function", "Alpha", "b.h", {CALLS}, false, true, true},
        {"operator&", "Alpha::operator&", "Function", "Alpha", "b.h", {}, false, true, false},
    };
}

// Each test starts with a fresh source holding the table, default settings, an open database and
// the kinds loaded. As the first test shows, loading the kinds already builds the Entity-sorted
// listing.
class Locator : public ::testing::Test {
protected:
    FakeSource source;
    // source is declared before model, so it is constructed first and model is built with an
    // existing source.
    LocatorModel model{source};

    void SetUp() override
    {
        source.all = entities();
        // The settings are applied before the database opens and the kinds load, so the first
        // build uses the default columns and search mode.
        model.applySettings(LocatorSettings{});
        model.setDatabaseOpen(true);
        ASSERT_EQ(model.loadKinds({}), LOC_OK);
    }

    // The text of one grid column for every shown row. Column 0 is Entity.
    Names shown(int gridColumn = 0) const
    {
        Names out;
        for (int row = 0; row < model.shownCount(); row++)
            out.push_back(model.cellText(row, gridColumn));
        return out;
    }
    // Ids and labels of a popup, separators as "-".
    static std::vector<std::string> describe(const std::vector<MenuItem> &items)
    {
        std::vector<std::string> out;
        for (const MenuItem &i : items)
            out.push_back(i.id ? std::to_string(i.id) + (i.enabled ? " " : " (off) ") + i.label : "-");
        return out;
    }
    // First shown row whose Entity text is name, or -1 when none is. The tests find rows by name
    // so that they do not depend on row positions.
    int rowOf(const std::string &name) const
    {
        for (int row = 0; row < model.shownCount(); row++)
            if (model.cellText(row, 0) == name)
                return row;
        return -1;
    }
};

// The default listing: Entity ascending and case-sensitive by bytes. Upper case comes before lower
// case, '&' comes before '+', and the name with bytes above 127 comes last.
const Names ALL = {"Alpha", "alpha", "alphabet", "beta", "main", "operator&", "operator+", "x", "\xe9t\xe9"};

TEST_F(Locator, LoadsGroupsAndShowsEverythingInArrayOrder)
{
    EXPECT_EQ(model.groups(), (Names{"Everything", "Functions"}));
    EXPECT_EQ(model.entityCount(), 9);
    EXPECT_EQ(shown(), ALL);
    // Sort key 1 is Entity, and the default search mode asks for a case-sensitive build.
    EXPECT_EQ(source.last.sortKey, 1);
    EXPECT_EQ(source.last.caseSensitive, 1);
    EXPECT_EQ(model.status(), "Right Click Over an Entity for More Options");
}

// Every case runs on the same model in turn. The mode is set before the text because a switch to
// or from Regex replaces the text.
TEST_F(Locator, NameSearchTable)
{
    struct Case {
        LocSearchMode mode;
        const char *text;
        Names expected;
    };
    // Examples: "*a*" leaves out only x and the name without an 'a'. Regex "alph" lists nothing,
    // because a regex must match the whole name. "x\\|main" is the alternation of the basic
    // syntax.
    const Case cases[] = {
        {LOC_SEARCH_CASE, "*", ALL},
        {LOC_SEARCH_CASE, "alpha", {"alpha"}},
        {LOC_SEARCH_CASE, "Alpha", {"Alpha"}},
        {LOC_SEARCH_NO_CASE, "alpha", {"Alpha", "alpha"}},
        {LOC_SEARCH_CASE, "alpha*", {"alpha", "alphabet"}},
        {LOC_SEARCH_NO_CASE, "ALPHA*", {"Alpha", "alpha", "alphabet"}},
        {LOC_SEARCH_CASE, "?eta", {"beta"}},
        {LOC_SEARCH_CASE, "operator+", {"operator+"}},
        {LOC_SEARCH_CASE, "operator?", {"operator&", "operator+"}},
        {LOC_SEARCH_CASE, "*a*", {"Alpha", "alpha", "alphabet", "beta", "main", "operator&", "operator+"}},
        {LOC_SEARCH_REGEX, "al.*", {"alpha", "alphabet"}},
        {LOC_SEARCH_REGEX, "alph", {}},
        {LOC_SEARCH_REGEX, "[ab].*", {"alpha", "alphabet", "beta"}},
        {LOC_SEARCH_REGEX, "x\\|main", {"main", "x"}},
        {LOC_SEARCH_REGEX, "^main$", {"main"}},
        {LOC_SEARCH_CASE, "\xe9t\xe9", {"\xe9t\xe9"}},
        {LOC_SEARCH_NO_CASE, "\xe9T\xe9", {"\xe9t\xe9"}},
        {LOC_SEARCH_NO_CASE, "\xc9t\xc9", {}},  // bytes above 127 are not folded
    };
    for (const Case &c : cases) {
        model.setSearchMode(c.mode);
        model.setSearchText(c.text);
        EXPECT_EQ(model.runSearch(), LOC_OK) << c.text;
        EXPECT_EQ(shown(), c.expected) << "mode " << c.mode << " text " << c.text;
    }
}

// Switching into Regex replaces the text with ".*" and lists everything. Switching from Regex to
// No Case replaces it with "*". A switch between the two wildcard modes keeps the text. The
// build's case flag follows the mode: 0 for Regex, 1 for Case.
TEST_F(Locator, SearchModeSwitchReplacesTheText)
{
    model.setSearchText("alpha");
    model.setSearchMode(LOC_SEARCH_REGEX);
    EXPECT_EQ(model.searchText(), ".*");
    EXPECT_EQ(shown(), ALL);
    EXPECT_EQ(source.last.caseSensitive, 0);
    model.setSearchText("alpha");
    model.setSearchMode(LOC_SEARCH_NO_CASE);
    EXPECT_EQ(model.searchText(), "*");
    model.setSearchText("beta");
    model.setSearchMode(LOC_SEARCH_CASE);
    EXPECT_EQ(model.searchText(), "beta");  // neither side is Regex: kept
    EXPECT_EQ(shown(), (Names{"beta"}));
    EXPECT_EQ(source.last.caseSensitive, 1);
}

// Each refused search must return its status, put its message in the status line and leave the
// rows of the last accepted search.
TEST_F(Locator, RefusedSearchesKeepTheList)
{
    model.setSearchText("alpha*");
    model.runSearch();
    const Names before = shown();
    struct Case {
        LocSearchMode mode;
        const char *text;
        int status;
        const char *message;
    };
    const Case cases[] = {
        {LOC_SEARCH_CASE, "", LOC_NO_TEXT, "Nothing to Search for, Enter a New Search"},
        {LOC_SEARCH_REGEX, "[a", LOC_BAD_PATTERN, "Unmatched [, [^, [:, [., or [="},
        {LOC_SEARCH_REGEX, "\\(a\\)\\1", LOC_BAD_PATTERN, "Back-references"},
    };
    for (const Case &c : cases) {
        // The mode is switched only when needed. After the switch a valid search is run: "alpha*"
        // in the wildcard modes, or "alpha.*" in Regex, both listing alpha and alphabet. This
        // keeps before as the expected list.
        if (model.searchMode() != c.mode) {
            model.setSearchMode(c.mode);
            model.setSearchText("alpha*");
            if (c.mode == LOC_SEARCH_REGEX)
                model.setSearchText("alpha.*");
            model.runSearch();
        }
        model.setSearchText(c.text);
        EXPECT_EQ(model.runSearch(), c.status) << c.text;
        EXPECT_NE(model.status().find(c.message), std::string::npos) << model.status();
        EXPECT_EQ(shown(), before) << c.text;
    }
}

// Filtering on main's Kind cell keeps the five functions. "*a" then keeps the names ending in 'a',
// which are alpha and beta.
TEST_F(Locator, FilterThenName)
{
    int kind = model.columns().kind;
    model.filterBySelection(rowOf("main"), kind);
    EXPECT_TRUE(model.filterActive());
    EXPECT_EQ(model.filterText(), "Function");
    EXPECT_EQ(shown(), (Names{"alpha", "beta", "main", "operator&", "operator+"}));
    model.setSearchText("*a");
    model.runSearch();
    EXPECT_EQ(shown(), (Names{"alpha", "beta"}));
    // Sorting keeps the filter: rebuilt by File, filtered again, searched again.
    model.sort(model.columns().file, true);
    EXPECT_EQ(shown(), (Names{"alpha", "beta"}));
    model.removeFilter();
    EXPECT_FALSE(model.filterActive());
    // alpha and beta are in a.c and Alpha is in b.h, so the File order puts Alpha last once the
    // filter is gone and "*a" still applies.
    EXPECT_EQ(shown(), (Names{"alpha", "beta", "Alpha"}));  // still in File order
}

// A rebuild that is not followed by a search (an empty search text refuses it) leaves the
// filter's base stale; the next search takes the filter again instead of reading it.
TEST_F(Locator, FilterAfterARebuildIsTakenAgain)
{
    // The filter is taken on Alpha's File cell, b.h. The empty text makes the mode switch return
    // LOC_NO_TEXT, so no search follows the rebuild.
    model.filterBySelection(rowOf("Alpha"), model.columns().file);
    model.setSearchText("");
    EXPECT_EQ(model.setSearchMode(LOC_SEARCH_NO_CASE), LOC_NO_TEXT);
    // The two popped entities are operator& and operator+, both in b.h. The next build lists 7
    // entities instead of 9.
    source.all.pop_back();  // the next build has fewer entities
    source.all.pop_back();
    model.fill();
    const std::string star = "*";
    // search() with its own text and column. It must take the filter again on the rebuilt rows, so
    // only Alpha remains and every shown position lies below the new entity count.
    EXPECT_EQ(model.search(&star, 0), LOC_OK);
    EXPECT_EQ(shown(), (Names{"Alpha"}));
    for (int p : model.shownRows())
        EXPECT_LT(p, model.entityCount());
}

// alpha has no parent, so its Declared In filter text is empty and keeps exactly the four entities
// without one.
TEST_F(Locator, MissingDeclaredInMatchesOnlyTheEmptyText)
{
    int declaredIn = model.columns().declaredIn;
    // Filter on a Declared In cell of an entity without one: those without one remain.
    model.filterBySelection(rowOf("alpha"), declaredIn);
    EXPECT_EQ(model.filterText(), "");
    EXPECT_EQ(shown(), (Names{"Alpha", "alpha", "beta", "main"}));
    model.removeFilter();
    // A cell's text is matched whole, never as a pattern, in every mode.
    model.setSearchMode(LOC_SEARCH_REGEX);
    // The cell text "Alpha" is matched whole, even in Regex mode, so only the two members of Alpha
    // remain.
    model.filterBySelection(rowOf("operator+"), declaredIn);
    EXPECT_EQ(shown(), (Names{"operator&", "operator+"}));
    model.removeFilter();
    const std::string star = "*";
    // "*" is taken literally against the Declared In texts. No entity has that text, so the list
    // is empty.
    model.search(&star, declaredIn);
    EXPECT_EQ(shown(), Names{});
}

// Filtering on Alpha's File cell takes "b.h". Turning full paths on changes the filter text to
// "/src/b.h" and asks the build for long paths (fullPaths 1), and the same three rows stay.
// Turning them off gives back "b.h".
TEST_F(Locator, FilterOnFileFollowsLongNames)
{
    int file = model.columns().file;
    model.filterBySelection(rowOf("Alpha"), file);
    EXPECT_EQ(model.filterText(), "b.h");
    EXPECT_EQ(shown(), (Names{"Alpha", "operator&", "operator+"}));
    EXPECT_EQ(model.setLongNames(file, true), LOC_OK);
    EXPECT_EQ(model.filterText(), "/src/b.h");
    EXPECT_EQ(shown(file), (Names{"/src/b.h", "/src/b.h", "/src/b.h"}));
    EXPECT_EQ(source.last.fullPaths, 1);
    model.setLongNames(file, false);
    EXPECT_EQ(model.filterText(), "b.h");
    EXPECT_EQ(model.shownCount(), 3);
}

// Full paths turned on before the filter: the filter takes the cell's text as shown, and
// keeps it when they are turned off again.
TEST_F(Locator, FilterTakesTheLongNameShown)
{
    int file = model.columns().file;
    EXPECT_EQ(model.setLongNames(file, true), LOC_OK);
    model.filterBySelection(rowOf("Alpha"), file);
    EXPECT_EQ(model.filterText(), "/src/b.h");
    EXPECT_EQ(shown(), (Names{"Alpha", "operator&", "operator+"}));
    EXPECT_EQ(shown(file), (Names{"/src/b.h", "/src/b.h", "/src/b.h"}));
    model.setLongNames(file, false);
    EXPECT_EQ(model.filterText(), "b.h");
    EXPECT_EQ(shown(), (Names{"Alpha", "operator&", "operator+"}));
}

// Each case gives a column, the sort key its build must receive and the ascending listing. By
// Kind: Class (Alpha), then the five Functions, then the Objects alphabet and the high-byte name,
// then the Parameter x. By File, the entity without a file comes first and the a.c rows come
// before the b.h rows.
TEST_F(Locator, SortAndReverseByEachColumn)
{
    struct Case {
        LocColumn column;
        int key;
        Names ascending;
    };
    const Case cases[] = {
        {LOC_KIND, 3, {"Alpha", "alpha", "beta", "main", "operator&", "operator+", "alphabet", "\xe9t\xe9", "x"}},
        {LOC_FILE, 2, {"\xe9t\xe9", "alpha", "alphabet", "beta", "main", "x", "Alpha", "operator&", "operator+"}},
        {LOC_DECLARED_IN, 0, {"Alpha", "alpha", "beta", "main", "operator&", "operator+", "x", "alphabet", "\xe9t\xe9"}},
        {LOC_ENTITY, 1, ALL},
    };
    for (const Case &c : cases) {
        // Converts the column's identity into its current grid position.
        int column = model.columns().position(c.column);
        model.sort(column, true);
        EXPECT_EQ(source.last.sortKey, c.key) << column;
        EXPECT_EQ(model.sortColumn(), column);
        EXPECT_TRUE(model.sortAscending());
        EXPECT_EQ(shown(), c.ascending) << "column " << column;
        Names reversed(c.ascending.rbegin(), c.ascending.rend());
        int builds = source.builds;
        // A click on the label of the sort column reverses the shown rows without a rebuild, so
        // builds must not change.
        model.labelClick(column);  // the sort column: reversed in place, no rebuild
        EXPECT_FALSE(model.sortAscending());
        EXPECT_EQ(shown(), reversed);
        EXPECT_EQ(source.builds, builds);
        model.sort(column, false);  // already descending: nothing changes
        EXPECT_EQ(shown(), reversed);
        // A search keeps the reversed order the sort mark shows.
        model.runSearch();
        EXPECT_EQ(shown(), reversed);
        model.sort(column, true);
        EXPECT_EQ(shown(), c.ascending);
    }
    // A descending request for a new column gives the rebuilt list reversed.
    model.sort(model.columns().kind, false);
    EXPECT_EQ(shown().front(), "x");
    EXPECT_FALSE(model.sortAscending());
    // A click on another label sorts it ascending.
    model.labelClick(0);
    EXPECT_EQ(shown(), ALL);
}

// Sorting by File puts the sort column at position 3. Hiding Kind moves Declared In to 1 and File
// to 2, and the sort column follows File without a rebuild. toggleColumn returns the new position,
// or -1 once the column is hidden.
TEST_F(Locator, ColumnsHideAndShowKeepTheSortColumn)
{
    model.sort(model.columns().file, true);
    EXPECT_EQ(model.sortColumn(), 3);
    int builds = source.builds;
    EXPECT_EQ(model.toggleColumn(LOC_KIND), -1);
    EXPECT_EQ(model.columns().declaredIn, 1);
    EXPECT_EQ(model.columns().file, 2);
    EXPECT_EQ(model.sortColumn(), 2);  // still the File column
    EXPECT_EQ(model.columnLabel(2), "File");
    EXPECT_EQ(source.builds, builds);
    // Hiding the sort column sorts by Entity.
    EXPECT_EQ(model.toggleColumn(LOC_FILE), -1);
    EXPECT_EQ(model.sortColumn(), 0);
    EXPECT_EQ(source.last.sortKey, 1);
    EXPECT_EQ(shown(), ALL);
    EXPECT_EQ(model.columns().count(), 2);
    // Shown again at the right end.
    EXPECT_EQ(model.toggleColumn(LOC_KIND), 2);
    EXPECT_EQ(model.toggleColumn(LOC_FILE), 3);
    EXPECT_EQ(model.columnLabel(1), "Declared In");
    EXPECT_EQ(model.columnLabel(3), "File");
    // A position past the last column has an empty label.
    EXPECT_EQ(model.columnLabel(4), "");
}

// Stored values of 0 or below read as hidden. The shown ones are renumbered from 1 without gaps in
// the order of their stored values, and equal values keep the order Kind, Declared In, File. For
// example {2,2,1}: File is smallest and gets 1, then Kind gets 2 and Declared In gets 3. In
// {-7,9,0} only Declared In is shown, so it gets 1.
TEST(LocatorColumns, StoredPositionsTable)
{
    struct Case {
        int kind, declaredIn, file;
        int wantKind, wantDeclaredIn, wantFile, count;
    };
    const Case cases[] = {
        {1, 2, 3, 1, 2, 3, 4},
        {0, 2, 3, -1, 1, 2, 3},     // 0 reads hidden (it would collide with Entity)
        {-1, -1, 5, -1, -1, 1, 2},  // renumbered without gaps
        {3, 1, 2, 3, 1, 2, 4},
        {2, 2, 1, 2, 3, 1, 4},  // a collision keeps Kind, Declared In, File order
        {0, 0, 0, -1, -1, -1, 1},
        {-7, 9, 0, -1, 1, -1, 2},
    };
    for (const Case &c : cases) {
        LocatorColumns cols = LocatorColumns::fromStored(c.kind, c.declaredIn, c.file);
        EXPECT_EQ(cols.kind, c.wantKind) << c.kind << c.declaredIn << c.file;
        EXPECT_EQ(cols.declaredIn, c.wantDeclaredIn) << c.kind << c.declaredIn << c.file;
        EXPECT_EQ(cols.file, c.wantFile) << c.kind << c.declaredIn << c.file;
        EXPECT_EQ(cols.count(), c.count);
        LocColumn at;
        // at() accepts positions 0 to count-1, and position 0 is always Entity.
        EXPECT_FALSE(cols.at(-1, &at));
        EXPECT_FALSE(cols.at(c.count, &at));
        EXPECT_TRUE(cols.at(0, &at));
        EXPECT_EQ(at, LOC_ENTITY);
    }
}

TEST(LocatorSettings, ReadAndWrite)
{
    std::map<std::string, std::string> stored = {
        {"viewtype", "0"}, {"viewfile", "1"}, {"fullpaths", "1"}, {"searchoption", "7"}};
    // Answers only keys present in the map under the LOCATOR section. Any other lookup reports the
    // key as missing.
    SettingsLookup lookup = [&](const std::string &section, const std::string &key, std::string &value) {
        if (section != "LOCATOR" || !stored.count(key))
            return false;
        value = stored[key];
        return true;
    };
    // viewtype 0 reads as hidden. A missing viewdeclaredin takes the default 2, and searchoption 7
    // is out of range and becomes 0. The columns then come out as File 1 and Declared In 2.
    LocatorSettings s = locatorSettingsRead(lookup);
    EXPECT_EQ(s.viewtype, 0);
    EXPECT_EQ(s.viewdeclaredin, 2);  // missing: default
    EXPECT_EQ(s.viewfile, 1);
    EXPECT_EQ(s.fullpaths, 1);
    EXPECT_EQ(s.searchoption, 0);  // out of range
    FakeSource source;
    LocatorModel model(source);
    model.applySettings(s);
    EXPECT_EQ(model.columns().kind, -1);
    EXPECT_EQ(model.columns().file, 1);
    EXPECT_EQ(model.columns().declaredIn, 2);
    // The written pairs hold the hidden Kind as -1. Index 0 is viewtype, 2 is viewfile and 5 is
    // fullpaths.
    auto pairs = locatorSettingsPairs(model.settings());
    ASSERT_EQ(pairs.size(), 7u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, int>{"viewtype", -1}));
    EXPECT_EQ(pairs[2], (std::pair<std::string, int>{"viewfile", 1}));
    EXPECT_EQ(pairs[5], (std::pair<std::string, int>{"fullpaths", 1}));
    // A locator that starts in Regex mode starts with the pattern that lists everything.
    stored["searchoption"] = "2";
    model.applySettings(locatorSettingsRead(lookup));
    EXPECT_EQ(model.searchMode(), LOC_SEARCH_REGEX);
    EXPECT_EQ(model.searchText(), ".*");
}

// The settings through the browser's settings file: read, changed, written and read again.
TEST(LocatorSettings, ThroughTheSettingsFile)
{
    guitest::TempDir dir;
    // Kind is hidden, File is stored as 2 and Declared In takes its default 2. The tie keeps
    // Declared In ahead of File, and toggling Kind later shows it at position 3.
    guitest::writeFile(dir.path / "varnlok_c.ini",
                       "[LOCATOR]\nviewtype = 0\nviewfile = 2\nsearchoption = 1\n"
                       "[TOOL_MENU]\n1 = Edit\n[POPUP_TOOL_MENU]\n1 = 1\n");
    {
        IniFile ini("varnlok_c", dir.path.string(), 1);
        LocatorSettings s = locatorSettingsRead(locIniLookup(ini));
        EXPECT_EQ(s.viewtype, 0);
        EXPECT_EQ(s.viewfile, 2);
        EXPECT_EQ(s.searchoption, 1);
        UserTools tools = userToolsRead(locIniLookup(ini));
        EXPECT_EQ(tools.labels[1], "Edit");
        EXPECT_EQ(tools.popup, (std::vector<int>{1}));
        FakeSource source;
        LocatorModel model(source);
        model.applySettings(s);
        model.toggleColumn(LOC_KIND);  // shown again, at the right end
        locatorSettingsWrite(ini, model.settings());
    }
    IniFile again("varnlok_c", dir.path.string(), 1);
    LocatorSettings s = locatorSettingsRead(locIniLookup(again));
    EXPECT_EQ(s.viewdeclaredin, 1);
    EXPECT_EQ(s.viewfile, 2);
    EXPECT_EQ(s.viewtype, 3);
    EXPECT_EQ(s.searchoption, 1);
}

// User tools read from a flat map. Labels are read from key 1 upward and stop at the first missing
// key, so "Unreached" under key 5 is never read. The popup list keeps every number it reads,
// including 7, which has no label.
UserTools tools()
{
    std::map<std::string, std::string> ini = {
        {"TOOL_MENU/1", "Edit"},
        {"TOOL_MENU/2", "Blame"},
        {"TOOL_MENU/3", "Lint"},
        {"TOOL_MENU/5", "Unreached"},  // after the missing key 4: not read
        {"POPUP_TOOL_MENU/1", "1"},
        {"POPUP_TOOL_MENU/2", "7"},  // 7 has no label
        {"POPUP_TOOL_MENU/3", "2"},
        {"POPUP_TOOL_MENU/4", "3"},
        {"POPUP_TOOL_MENU/5", "5"},
        {"TOOL_PARAMETER/1", "+DeclLine $d"},
        {"TOOL_PARAMETER/2", "$C CurLine"},
        {"TOOL_PARAMETER/3", "-x"},
        {"TOOL_COMMAND/1", std::string(400, 'e')},
    };
    // The lookup joins the section and key with "/" to address the map.
    return userToolsRead([&](const std::string &section, const std::string &key, std::string &value) {
        auto found = ini.find(section + "/" + key);
        if (found == ini.end())
            return false;
        value = found->second;
        return true;
    });
}

TEST(UserTools, ReadUntilAKeyIsMissing)
{
    UserTools t = tools();
    EXPECT_EQ(t.labels.size(), 3u);
    // The popup list is kept as read, labels or not. The 400-character command survives whole.
    EXPECT_EQ(t.popup, (std::vector<int>{1, 7, 2, 3, 5}));
    EXPECT_EQ(t.commands[1].size(), 400u);  // no 255-character limit
    EXPECT_EQ(t.parameters[2], "$C CurLine");
}

// Each case gives the row, the grid column, the expected items and whether a history entry is
// recorded. When nothing is recorded the returned entry is 0. View items appear as 1000 plus their
// view id and tools as 3000 plus their number. Of the popup list 1, 7, 2, 3, 5, only the labelled
// tools 1, 2 and 3 appear. Filter By Selection (401) appears only for the Kind, Declared In and
// File columns.
TEST_F(Locator, EntityPopupPerColumn)
{
    const UserTools t = tools();
    int kind = model.columns().kind, declaredIn = model.columns().declaredIn, file = model.columns().file;
    struct Case {
        const char *row;
        int column;
        std::vector<std::string> items;
        bool recorded;
    };
    const Case cases[] = {
        // Kind: only the filter entries, nothing recorded.
        {"main", kind, {"401 Filter By Selection", "402 (off) Remove Filter"}, false},
        // A class: views, Browse Class, source, Doroz Evur, tools ("$C" off, "$D" needs a file).
        {"Alpha", 0, {"1004 View Members", "-", "8020 Browse Class", "-", "8000 View Source File", "8003 Doroz Evur for \"Alpha\"", "3001 Edit", "3002 (off) Blame", "3003 Lint", "-", "402 (off) Remove Filter"}, true},
        // A member whose class is known; the "&" of its name doubled for the menu label.
        {"operator&", 0, {"8021 (off) Browse Parent Class", "-", "8000 View Source File", "8003 Doroz Evur for \"operator&&\"", "3001 Edit", "3002 (off) Blame", "3003 Lint", "-", "402 (off) Remove Filter"}, true},
        // No file: View Source File and the "$D" tool are off.
        {"\xe9t\xe9", 0, {"8000 (off) View Source File", "8003 Doroz Evur for \"\xe9t\xe9\"", "3001 (off) Edit", "3002 (off) Blame", "3003 Lint", "-", "402 (off) Remove Filter"}, true},
        // Declared In: the views of the entity it names, then both filter entries.
        {"x", declaredIn, {"1002 View Declaration", "-", "8000 View Source File", "8003 Doroz Evur for \"beta\"", "3001 Edit", "3002 (off) Blame", "3003 Lint", "-", "401 Filter By Selection", "402 (off) Remove Filter"}, true},
        // No declared-in entity, no file: only the filter entries.
        {"main", declaredIn, {"401 Filter By Selection", "402 (off) Remove Filter"}, false},
        {"\xe9t\xe9", file, {"401 Filter By Selection", "402 (off) Remove Filter"}, false},
        {"main", file, {"1003 View Includes", "1005 (off) View Included By", "-", "8000 View Source File", "8003 Doroz Evur for \"a.c\"", "3001 Edit", "3002 (off) Blame", "3003 Lint", "-", "401 Filter By Selection", "402 (off) Remove Filter"}, true},
    };
    for (const Case &c : cases) {
        int before = source.history;
        int entry = -1;
        auto items = describe(model.entityPopup(rowOf(c.row), c.column, t, &entry));
        EXPECT_EQ(items, c.items) << c.row << " column " << c.column;
        EXPECT_EQ(source.history, before + (c.recorded ? 1 : 0)) << c.row;
        EXPECT_EQ(entry, c.recorded ? source.history : 0) << c.row;
    }
    // A member whose class is known gets Browse Parent Class enabled.
    auto member = model.entityPopup(rowOf("operator+"), 0, t, nullptr);
    ASSERT_GE(member.size(), 3u);
    EXPECT_EQ(member[2].id, LOC_CMD_BROWSE_PARENT);
    EXPECT_TRUE(member[2].enabled);
    // With a filter active Remove Filter is on.
    model.filterBySelection(rowOf("main"), kind);
    auto filtered = model.entityPopup(0, kind, t, nullptr);
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_TRUE(filtered[1].enabled);
}

// One match reads "matches", several read "match", and none reads "No entity of N matches". A
// regex that compiles but holds "(" or "|" and finds nothing adds a hint. A refused regex reports
// how many rows the previous search still lists: 0 after "zz" and 1 after "bet.".
TEST_F(Locator, SummarySaysWhatTheListShows)
{
    struct Case {
        LocSearchMode mode;
        const char *text;
        const char *summary;
        const char *hint = "";
    };
    const Case cases[] = {
        {LOC_SEARCH_CASE, "*", "9 of 9 entities match \"*\", sorted by Entity (ascending)"},
        {LOC_SEARCH_CASE, "beta", "1 of 9 entities matches \"beta\", sorted by Entity (ascending)"},
        {LOC_SEARCH_CASE, "zz*", "No entity of 9 matches \"zz*\", sorted by Entity (ascending)"},
        // The extended syntax compiles and finds nothing: a line of its own says how it is
        // written here.
        {LOC_SEARCH_REGEX, "^(alpha|beta)$", "No entity of 9 matches \"^(alpha|beta)$\", sorted by Entity (ascending)",
         "Groups and alternatives are written \\( \\| \\) here"},
        {LOC_SEARCH_REGEX, "^\\(alpha\\|beta\\)$", "2 of 9 entities match \"^\\(alpha\\|beta\\)$\", sorted by Entity (ascending)"},
        {LOC_SEARCH_CASE, "(zz", "No entity of 9 matches \"(zz\", sorted by Entity (ascending)"},
        // A refused pattern is said so, not taken for one that matches nothing: the rows
        // listed are still those of the search before (none, then one).
        {LOC_SEARCH_REGEX, "zz", "No entity of 9 matches \"zz\", sorted by Entity (ascending)"},
        {LOC_SEARCH_REGEX, "zz_[(add", "Search \"zz_[(add\" refused, 0 of 9 entities listed, sorted by Entity (ascending)"},
        {LOC_SEARCH_REGEX, "bet.", "1 of 9 entities matches \"bet.\", sorted by Entity (ascending)"},
        {LOC_SEARCH_REGEX, "bet[", "Search \"bet[\" refused, 1 of 9 entities listed, sorted by Entity (ascending)"},
        {LOC_SEARCH_REGEX, "zz", "No entity of 9 matches \"zz\", sorted by Entity (ascending)"},
    };
    for (const Case &c : cases) {
        model.setSearchMode(c.mode);
        model.setSearchText(c.text);
        model.runSearch();
        EXPECT_EQ(model.summary(), c.summary) << c.text;
        EXPECT_EQ(model.patternHint(), c.hint) << c.text;
    }
    // A filter by selection and a reversed sort are named.
    model.setSearchMode(LOC_SEARCH_CASE);
    model.setSearchText("*");
    model.runSearch();
    // The filter keeps the five functions, so the counts become 5 of 5. labelClick(0) on the
    // Entity sort column reverses it to descending.
    model.filterBySelection(rowOf("beta"), model.columns().kind);
    model.labelClick(0);
    EXPECT_EQ(model.summary(), "5 of 5 entities match \"*\", filter Kind = \"Function\", sorted by Entity (descending)");
    // Closed: nothing to say, and the next database starts listing everything.
    model.setSearchText("beta");
    // reset empties the summary and puts the text back to "*".
    model.reset();
    EXPECT_EQ(model.summary(), "");
    EXPECT_EQ(model.searchText(), "*");
}

TEST_F(Locator, PopupOutsideTheRowsIsEmpty)
{
    // Positions -1 and shownCount() are both outside the rows, so the popup has no items.
    EXPECT_TRUE(model.entityPopup(-1, 0, tools(), nullptr).empty());
    EXPECT_TRUE(model.entityPopup(model.shownCount(), 0, tools(), nullptr).empty());
}

TEST_F(Locator, ColumnMenus)
{
    auto labels = [&](int column) {
        std::vector<std::string> out;
        for (const MenuItem &i : model.columnMenu(column))
            out.push_back(i.id ? std::to_string(i.id) + (i.checkable ? (i.checked ? " [x]" : " [ ]") : "") : "-");
        return out;
    };
    EXPECT_EQ(labels(0), (std::vector<std::string>{"910", "920"}));
    EXPECT_EQ(labels(model.columns().kind), (std::vector<std::string>{"910", "920", "-", "211"}));
    EXPECT_EQ(labels(model.columns().declaredIn), (std::vector<std::string>{"910", "920", "-", "212"}));
    // Every column offers 910 and 920. Kind, Declared In and File add 211, 212 and 213 after a
    // separator. File also starts with the checkable pair 930 and 940, which mirror full paths:
    // 940 is checked while short names are shown.
    EXPECT_EQ(labels(model.columns().file),
              (std::vector<std::string>{"930 [ ]", "940 [x]", "-", "910", "920", "-", "213"}));
    model.setLongNames(model.columns().file, true);
    EXPECT_EQ(labels(model.columns().file)[0], "930 [x]");
    EXPECT_EQ(labels(model.columns().file)[1], "940 [ ]");
    // A position past the last column gives an empty menu.
    EXPECT_EQ(model.columnMenu(model.columns().count()).size(), 0u);
}

TEST_F(Locator, ModesGroupsAndReset)
{
    model.filterBySelection(rowOf("main"), model.columns().kind);
    // setGroup takes a zero-based index: 1 asks the build for group 2 (Functions) and drops the
    // active filter.
    model.setGroup(1);
    EXPECT_FALSE(model.filterActive());
    EXPECT_EQ(source.last.group, 2);
    EXPECT_EQ(shown(), (Names{"alpha", "beta", "main", "operator&", "operator+"}));
    model.setMode(LOC_MODE_VIEW);
    EXPECT_EQ(model.groups(), (Names{"Calls"}));
    EXPECT_EQ(source.last.mode, LOC_MODE_VIEW);
    EXPECT_EQ(source.last.group, 1);
    // Top lists functions except alpha, as the fake build decides.
    model.setMode(LOC_MODE_TOP);
    EXPECT_EQ(shown(), (Names{"beta", "main", "operator&", "operator+"}));
    model.setMode(LOC_MODE_KIND);
    // Returning to Kind mode restores the selection last used there, index 1.
    EXPECT_EQ(model.groupSelection(), 1);  // the selection last used in mode Kind
    model.setMode((LocMode)3);             // no such mode, no such search mode: ignored
    model.setSearchMode((LocSearchMode)3);
    EXPECT_EQ(model.mode(), LOC_MODE_KIND);
    EXPECT_EQ(model.searchMode(), LOC_SEARCH_CASE);
    model.sort(model.columns().kind, false);
    // reset empties the rows, the entity count and the groups. It sorts by Entity ascending again
    // and closes the database, but keeps the mode. Loading kinds afterwards reports
    // LOC_NO_DATABASE.
    model.reset();
    EXPECT_EQ(model.shownCount(), 0);
    EXPECT_EQ(model.entityCount(), 0);
    EXPECT_EQ(model.mode(), LOC_MODE_KIND);
    EXPECT_TRUE(model.groups().empty());
    EXPECT_EQ(model.sortColumn(), 0);
    EXPECT_TRUE(model.sortAscending());
    EXPECT_FALSE(model.isDatabaseOpen());
    EXPECT_EQ(model.loadKinds({}), LOC_NO_DATABASE);
}

TEST_F(Locator, CellClicksSelectAndSyncOnlyWithASyncedView)
{
    struct Case {
        const char *row;
        int column;
        bool synced;
        bool recorded;
        int selected;  // -1: the selection dropped; 1: the row stays selected
        int highlighted;
    };
    // These are the default grid positions of Kind, Declared In and File.
    const int kind = 1, declaredIn = 2, file = 3;
    // A click always selects unless the synced click's cell names no entity, which drops the
    // selection. Only a synced click on an Entity or Declared In cell records an entry and
    // highlights the row.
    const Case cases[] = {
        {"main", 0, false, false, 1, -1},  // no Sync box: only selects
        {"main", file, false, false, 1, -1},
        {"main", kind, true, false, 1, -1},  // a Kind cell never syncs
        {"main", 0, true, true, 1, 1},
        {"x", declaredIn, true, true, 1, 1},
        {"main", declaredIn, true, false, -1, -1},  // names no entity
        {"\xe9t\xe9", file, true, false, -1, -1},
    };
    for (const Case &c : cases) {
        int row = rowOf(c.row);
        int before = source.history;
        int entry = model.cellClick(row, c.column, c.synced);
        EXPECT_EQ(entry, c.recorded ? source.history : 0) << c.row << " " << c.column;
        EXPECT_EQ(source.history, before + (c.recorded ? 1 : 0)) << c.row << " " << c.column;
        EXPECT_EQ(model.selectedRow, c.selected < 0 ? -1 : row) << c.row << " " << c.column;
        EXPECT_EQ(model.highlightRow, c.highlighted < 0 ? -1 : row) << c.row << " " << c.column;
    }
    // After the search the selection is cleared. A click on the position one past the rows returns
    // 0.
    model.runSearch();  // every search clears the selection
    EXPECT_EQ(model.selectedRow, -1);
    EXPECT_EQ(model.cellClick(model.shownCount(), 0, true), 0);
}

TEST_F(Locator, LoadsTheEntitiesOnce)
{
    // Loading the kinds loaded the table once. Mode and group changes only rebuild it.
    EXPECT_EQ(source.loads, 1);
    EXPECT_EQ(model.loadedCount(), 9);
    model.setMode(LOC_MODE_VIEW);  // a rebuild, not a load
    model.setGroup(0);
    EXPECT_EQ(source.loads, 1);
}

TEST_F(Locator, RecordEntityGivesTheEntryAndItsEnabledViews)
{
    struct Case {
        const char *row;
        LocColumn column;
        bool recorded;
        std::vector<int> views;
    };
    // Each case records the cell's entry and returns the ids of its enabled views. From the File
    // cell, view 3 stays and the disabled view 5 is dropped. Cells without a parent or file, and
    // Kind cells, record nothing and return 0.
    const Case cases[] = {
        {"alpha", LOC_ENTITY, true, {1}},
        {"x", LOC_DECLARED_IN, true, {2}},  // beta, the declaring entity
        {"alpha", LOC_FILE, true, {3}},     // the disabled view is left out
        {"alpha", LOC_DECLARED_IN, false, {}},
        {"\xe9t\xe9", LOC_FILE, false, {}},
        {"alpha", LOC_KIND, false, {}},
    };
    for (const Case &c : cases) {
        int before = source.history;
        std::vector<int> views = {99};
        int entry = model.recordEntity(rowOf(c.row), c.column, &views);
        EXPECT_EQ(entry, c.recorded ? source.history : 0) << c.row << " " << c.column;
        EXPECT_EQ(source.history, before + (c.recorded ? 1 : 0)) << c.row;
        if (c.recorded) {
            EXPECT_EQ(views, c.views) << c.row << " " << c.column;
        }
    }
    // Positions outside the rows return 0 without touching views.
    EXPECT_EQ(model.recordEntity(model.shownCount(), LOC_ENTITY, nullptr), 0);
    EXPECT_EQ(model.recordEntity(-1, LOC_ENTITY, nullptr), 0);
}

TEST_F(Locator, FindRowByName)
{
    // beta is at row 3 in the default listing. A name not listed gives 0, not -1.
    EXPECT_EQ(model.findRow("beta", nullptr, 0, 0), 3);
    EXPECT_EQ(model.findRow("nothing", nullptr, 0, 0), 0);
    model.labelClick(0);  // reversed: the same entity, another row
    // With 9 rows reversed, row 3 becomes 8 - 3 = 5.
    EXPECT_EQ(model.findRow("beta", nullptr, 0, 0), 5);
}

// A selection made elsewhere marks the entity's row when the list shows it, and leaves the
// selection alone when it does not.
TEST_F(Locator, ASelectionElsewhereMarksTheListedRow)
{
    // A listed name sets the selected and highlighted row to its row and the selected column to
    // Entity. An unlisted name returns -1 and leaves both as they were.
    EXPECT_EQ(model.markListed("beta", "b.c", 4), 3);
    EXPECT_EQ(model.selectedRow, 3);
    EXPECT_EQ(model.highlightRow, 3);
    EXPECT_EQ(model.selectedColumn, 0);
    EXPECT_EQ(model.markListed("nothing", "b.c", 4), -1);
    EXPECT_EQ(model.selectedRow, 3);
    EXPECT_EQ(model.highlightRow, 3);
    model.setSearchText("a*");
    model.runSearch();
    // After "a*", beta is not listed, so the result is -1 and the highlight is dropped.
    EXPECT_EQ(model.markListed("beta", "", 0), -1);  // no longer listed
    EXPECT_EQ(model.highlightRow, -1);
}

TEST_F(Locator, FitWidth)
{
    // Every character measures 7 pixels.
    auto measure = [](const std::string &text) { return (int)text.size() * 7; };
    // The widest texts are 9 characters (alphabet, operator+ ...), so the result is 9 * 7 = 63
    // plus 20.
    EXPECT_EQ(model.fitWidth(0, measure), 9 * 7 + 20);  // "alphabet", "operator+" ...
    model.setSearchText("x");
    model.runSearch();
    // "x" measures 7, below the minimum of 10, so the result is 10 + 20.
    EXPECT_EQ(model.fitWidth(0, measure), 10 + 20);  // at least 10 before the 20
    model.setSearchText("nothing");
    model.runSearch();
    // An empty list has nothing to measure and returns -1.
    EXPECT_EQ(model.fitWidth(0, measure), -1);
}

TEST_F(Locator, EntityListText)
{
    // With Kind hidden, the filter on x's Declared In cell keeps "beta". The one-character search
    // "?" then lists x alone.
    model.toggleColumn(LOC_KIND);  // Declared In 1, File 2
    model.filterBySelection(rowOf("x"), model.columns().declaredIn);
    model.setSearchText("?");
    model.runSearch();
    // The header names the database and the group, followed by the search text and the filter as
    // Column:text. Cells are padded to the widest text of their column. The dash line is two
    // characters longer than the header line: 25 gives 27 here, and 19 gives 21 below.
    EXPECT_EQ(locEntityListText(model, "/db/p.vdb", "Kind", "Everything"),
              "Database: /db/p.vdb \n"
              "Entity List [ Kind: Everything   Filtered by: ?,Declared In:beta ]\n\n"
              "Entity  Declared In  File\n"
              "---------------------------\n"
              "x       beta         a.c\n"
              "\n");
    // An empty list: the Entity label alone and an empty dash line.
    model.removeFilter();
    model.setSearchText("none");
    model.runSearch();
    EXPECT_EQ(locEntityListText(model, "d", "View", "Calls"),
              "Database: d \nEntity List [ View: Calls   Filtered by: none ]\n\nEntity\n\n\n");
    // Rows without a file leave the column's width to the others; a column of empty texts
    // is left out.
    model.setSearchText("\xe9*");
    model.runSearch();
    EXPECT_EQ(locEntityListText(model, "d", "Kind", "Everything"),
              "Database: d \nEntity List [ Kind: Everything   Filtered by: \xe9* ]\n\n"
              "Entity  Declared In\n---------------------\n\xe9t\xe9     main\n\n");
    guitest::TempDir dir;
    // A path that cannot be written makes fileSaveText return 0.
    EXPECT_EQ(fileSaveText(vlktest::impossiblePath(dir.path, "x.txt"), "x"), 0);
}

TEST(LocatorRows, ColumnWidthsByPosition)
{
    LocatorWidths saved;
    saved.entity = 200;
    saved.kind = 60;
    saved.declaredIn = 120;
    saved.file = 150;
    // Kind stored as 3 and File as 1, with Declared In hidden, renumber to File 1 and Kind 2.
    LocatorColumns cols = LocatorColumns::fromStored(3, -1, 1);  // File 1, Kind 2
    EXPECT_EQ(locColumnWidths(cols, saved), (std::vector<int>{200, 150, 60}));
    // Widths come back by grid position: position 1 is File and position 2 is Kind.
    LocatorWidths back = locSavedWidths(cols, {210, 155, 0}, saved);
    EXPECT_EQ(back.entity, 210);
    EXPECT_EQ(back.file, 155);
    EXPECT_EQ(back.kind, 60);         // a width of 0 keeps the saved one
    EXPECT_EQ(back.declaredIn, 120);  // hidden: kept
    // An empty width list keeps every saved width.
    back = locSavedWidths(cols, {}, saved);
    EXPECT_EQ(back.entity, 200);
}

TEST(LocatorRows, DefaultWidthsShareTheGrid)
{
    // All shown: 12 parts of 1200 pixels.
    LocatorWidths w = locDefaultWidths(LocatorColumns::fromStored(1, 2, 3), 1200);
    EXPECT_EQ(w.entity, 300);
    EXPECT_EQ(w.kind, 200);
    EXPECT_EQ(w.declaredIn, 300);
    EXPECT_EQ(w.file, 400);
    // Kind hidden: the others share its room; the hidden one keeps its all-shown share.
    w = locDefaultWidths(LocatorColumns::fromStored(-1, 1, 2), 1000);
    EXPECT_EQ(w.entity, 300);
    EXPECT_EQ(w.declaredIn, 300);
    EXPECT_EQ(w.file, 400);
    EXPECT_EQ(w.kind, 166);
    // A narrow or unknown grid never gives columns below 80.
    w = locDefaultWidths(LocatorColumns::fromStored(1, 2, 3), 100);
    EXPECT_EQ(w.kind, 80);
    EXPECT_EQ(w.file, 80);
    // A negative grid width with only Entity shown still gives 80.
    w = locDefaultWidths(LocatorColumns::fromStored(0, 0, 0), -5);
    EXPECT_EQ(w.entity, 80);
}

TEST(LocatorRows, VisibleAndGridRows)
{
    struct Case {
        int gridHeight, label, scrollBar, row;
        bool open;
        int total, visible;
    };
    // Visible rows are the grid height minus the label and the scroll bar, divided by the row
    // height. (300 - 20) / 20 gives 14, and (300 - 20 - 16) / 20 = 13.2 gives 13. The result is
    // capped at the total and never drops below 1, even for a closed grid, an empty list or a row
    // height of 0.
    const Case cases[] = {
        {300, 20, 0, 20, true, 1000, 14},
        {300, 20, 16, 20, true, 1000, 13},
        {300, 20, 0, 20, true, 5, 5},
        {10, 20, 0, 20, true, 1000, 1},  // too small: one row still counts
        {300, 20, 0, 20, true, 0, 1},
        {300, 20, 0, 20, false, 1000, 1},
        {300, 20, 0, 0, true, 1000, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(locVisibleRows(c.gridHeight, c.label, c.scrollBar, c.row, c.open, c.total), c.visible)
            << c.gridHeight << " " << c.total;
    // The grid holds the smaller of the row count and the visible rows: 3 of 14, 14 of 100, and 0
    // for an empty list.
    EXPECT_EQ(locGridRows(3, 14), 3);
    EXPECT_EQ(locGridRows(100, 14), 14);
    EXPECT_EQ(locGridRows(0, 14), 0);
}

}  // namespace
