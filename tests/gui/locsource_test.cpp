// The locator over the real entity array: a small C++ project of data/locator analysed by
// vlkc, opened through the browsing services, listed, searched, sorted and popped up.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../browse/browsefixture.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "guicore/locmodel.h"

namespace {

using Names = std::vector<std::string>;

// The database, written on first use; empty when vlkc failed.
const std::string &database()
{
    static bfx::TempDir *tmp = new bfx::TempDir();  // lives to the end of the program
    static std::string path;
    // The flag is set before vlkc runs, so it runs at most once per process, and a failure is not
    // retried by later tests.
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string db = tmp->path("locator.vdb");
        // The database path is kept only when vlkc exits with 0, so a failed run leaves it empty
        // and SetUp reports the failure.
        if (bfx::runVlkc({"-q", "-db", db, "-f", "files.lst"}, bfx::dataFile("locator")) == 0)
            path = db;
    }
    return path;
}

class LocatorDatabase : public ::testing::Test {
protected:
    BrowseEntitySource source;
    LocatorModel model{source};

    void SetUp() override
    {
        bfx::start();
        // This check comes before database(), so no vlkc run is attempted when the binary is
        // absent.
        if (!std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc"))
            GTEST_SKIP() << "vlkc is not built";
        ASSERT_FALSE(database().empty()) << "vlkc failed on data/locator";
        mainSetConfigOverride(nullptr);
        const char *error = nullptr;
        // A return of 1 means the database opened; the error text may stay null, so the message
        // falls back to an empty string.
        ASSERT_EQ(OpentheDatabase(database().c_str(), &error), 1) << (error ? error : "");
        // Settings are applied and the model is told the database is open before loadKinds fills
        // the Kind groups that every test starts from.
        model.applySettings(LocatorSettings{});
        model.setDatabaseOpen(true);
        ASSERT_EQ(model.loadKinds({}), LOC_OK);
    }
    // Resetting after each test keeps search text, filters, sort order and mode from carrying into
    // the next test.
    void TearDown() override { model.reset(); }

    void group(const std::string &title)
    {
        const Names &groups = model.groups();
        auto found = std::find(groups.begin(), groups.end(), title);
        ASSERT_NE(found, groups.end()) << title;
        // The group index is the iterator distance; for example, a title at position 2 of groups()
        // selects group 2.
        model.setGroup((int)(found - groups.begin()));
    }
    Names shown(int column = 0) const
    {
        Names out;
        for (int row = 0; row < model.shownCount(); row++)
            out.push_back(model.cellText(row, column));
        return out;
    }
    // Returns the first row whose name cell matches, or -1, which callers reject with ASSERT_GE.
    int rowOf(const std::string &name) const
    {
        for (int row = 0; row < model.shownCount(); row++)
            if (model.cellText(row, 0) == name)
                return row;
        return -1;
    }
    // The first item with the id decides, and the result is true only when its enabled flag equals
    // the one asked for; an absent id gives false.
    static bool has(const std::vector<MenuItem> &items, int id, bool enabled = true)
    {
        for (const MenuItem &i : items)
            if (i.id == id)
                return i.enabled == enabled;
        return false;
    }
};

TEST_F(LocatorDatabase, FillsAndSearches)
{
    EXPECT_EQ(model.groups().front(), "Files");
    EXPECT_EQ(shown(), (Names{"main.cpp", "shapes.cpp", "shapes.h"}));
    group("Functions");
    EXPECT_EQ(shown(), (Names{"countShapes", "main"}));
    EXPECT_EQ(model.entityCount(), 2);
    // The shown list is countShapes, main, so "main" is found at row 1.
    EXPECT_EQ(model.findRow("main", nullptr, 0, 0), 1);
    const std::string file = "main.cpp";
    EXPECT_EQ(model.findRow("main", &file, 3, 5), 1);
    // Under the default search mode, "c*" keeps only names starting with c.
    model.setSearchText("c*");
    EXPECT_EQ(model.runSearch(), LOC_OK);
    EXPECT_EQ(shown(), (Names{"countShapes"}));
    model.setSearchMode(LOC_SEARCH_REGEX);
    model.setSearchText("m[a-z]*");
    EXPECT_EQ(model.runSearch(), LOC_OK);
    EXPECT_EQ(shown(), (Names{"main"}));
    // The unclosed bracket is rejected with LOC_BAD_PATTERN, and the list from the last good
    // search stays shown.
    model.setSearchText("m[a-z");
    EXPECT_EQ(model.runSearch(), LOC_BAD_PATTERN);
    EXPECT_EQ(shown(), (Names{"main"}));
    group("Classes");
    EXPECT_EQ(shown(), (Names{"Shape"}));
    EXPECT_EQ(shown(model.columns().kind), (Names{"Class"}));
    EXPECT_EQ(shown(model.columns().file), (Names{"shapes.h"}));
}

TEST_F(LocatorDatabase, MainViewsAndTheirTopEntities)
{
    ASSERT_EQ(model.setMode(LOC_MODE_VIEW), LOC_OK);
    ASSERT_FALSE(model.groups().empty());
    int listed = 0;
    for (int g = 0; g < (int)model.groups().size(); g++) {
        model.setMode(LOC_MODE_VIEW);
        model.setGroup(g);
        int all = model.entityCount();
        listed += all;
        model.setMode(LOC_MODE_TOP);
        // Top mode keeps the group set on the previous pass: at g = 2 the last Top group set was
        // 1, while at g = 0 it is still 0.
        EXPECT_EQ(model.groupSelection(), g > 0 ? g - 1 : 0);  // Top keeps its own selection
        model.setGroup(g);
        // A group in Top mode lists no more entities than the same group in View mode.
        EXPECT_LE(model.entityCount(), all) << model.groups()[(size_t)g];
    }
    EXPECT_GT(listed, 0);
    model.setMode(LOC_MODE_KIND);
    EXPECT_EQ(model.groups().front(), "Files");
}

TEST_F(LocatorDatabase, SortsByFileAndFiltersByKind)
{
    group("Objects");
    const Names byName = shown();
    ASSERT_GE(byName.size(), 3u);
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end()));
    int file = model.columns().file;
    model.sort(file, true);
    Names files = shown(file);
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
    // Clicking the label of the column already sorted ascending flips it to descending.
    model.labelClick(file);
    Names reversed = shown(file);
    EXPECT_TRUE(std::is_sorted(reversed.rbegin(), reversed.rend()));
    EXPECT_FALSE(model.sortAscending());
    // Filter on one file, then narrow the names.
    model.sort(file, true);
    int row = rowOf("scale");
    ASSERT_GE(row, 0);
    // The filter takes the text of the chosen cell, here the file of "scale".
    model.filterBySelection(row, file);
    EXPECT_EQ(model.filterText(), "shapes.cpp");
    for (const std::string &f : shown(file))
        EXPECT_EQ(f, "shapes.cpp");
    model.setSearchText("s*");
    model.runSearch();
    EXPECT_EQ(shown(), (Names{"scale"}));
}

TEST_F(LocatorDatabase, PopupsOfferTheViewsThatApply)
{
    UserTools tools;
    group("Classes");
    int before = mainiHistoryCount();
    int entry = 0;
    // A popup on the name cell adds one history entry, and entry receives its number, the new
    // count.
    auto items = model.entityPopup(0, 0, tools, &entry);
    EXPECT_EQ(mainiHistoryCount(), before + 1);
    EXPECT_EQ(entry, before + 1);
    EXPECT_TRUE(has(items, LOC_CMD_BROWSE_CLASS));
    EXPECT_TRUE(has(items, LOC_CMD_SOURCE_FILE));
    EXPECT_FALSE(has(items, LOC_CMD_FILTER));
    // Exactly the views that apply to the class, as the browsing services list them.
    ViewPopup expected{};
    mainiGetViewPopup(entry, &expected);
    std::vector<int> views, wanted;
    for (const MenuItem &i : items)
        if (i.id > LOC_CMD_VIEW_BASE && i.id < LOC_CMD_VIEW_BASE + 1000)
            views.push_back(i.id - LOC_CMD_VIEW_BASE);
    for (int k = 0; k < expected.count; k++)
        wanted.push_back(expected.views[k]);
    // The view list is copied into wanted before the popup is freed.
    mainiPopupFree(&expected);
    EXPECT_FALSE(views.empty());
    EXPECT_EQ(views, wanted);

    group("Member Functions");
    ASSERT_EQ(shown(), (Names{"area"}));
    items = model.entityPopup(0, 0, tools, &entry);
    EXPECT_TRUE(has(items, LOC_CMD_BROWSE_PARENT));
    // The Declared In cell names the class: its popup records the class.
    items = model.entityPopup(0, model.columns().declaredIn, tools, &entry);
    EXPECT_TRUE(has(items, LOC_CMD_BROWSE_CLASS));
    EXPECT_TRUE(has(items, LOC_CMD_FILTER));
    // The Kind cell: the filter entries only, nothing recorded.
    before = mainiHistoryCount();
    items = model.entityPopup(0, model.columns().kind, tools, &entry);
    // The Kind cell gives just the two filter items, sets entry to 0 and leaves the history count
    // unchanged.
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(mainiHistoryCount(), before);
}

}  // namespace
