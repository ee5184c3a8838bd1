// Tests of the session (what is open) and of following a selection, without windows: the
// one close of the database tells the hub, source files are found along the search list,
// and a selection reaches only the synchronised windows of its families.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guicore/hub.h"
#include "guicore/session.h"
#include "guicore/views.h"
#include "guitest.h"
#include "tests/common/testcommon.h"

namespace {

namespace fs = std::filesystem;

TEST(Session, CloseDatabaseForgetsItAndTellsTheHub)
{
    Session s;
    int closed = 0;
    // Counts each databaseClosed notice. The handle is kept for the whole test.
    HubLink link = theHub().databaseClosed.subscribe([&] { closed++; });
    s.databaseOpened("C Database: one");
    s.setLoadedEntities(12);
    EXPECT_TRUE(s.databaseOpen());
    EXPECT_EQ(s.title(), "C Database: one");
    // Closing clears the title and the loaded entity count, and sends exactly one notice.
    s.closeDatabase();
    EXPECT_FALSE(s.databaseOpen());
    EXPECT_EQ(s.title(), "");
    EXPECT_EQ(s.loadedEntities(), 0);
    EXPECT_EQ(closed, 1);
    // Also after a failed opening: the locator lets go of what it loaded meanwhile.
    s.closeDatabase();
    EXPECT_EQ(closed, 2);
}

TEST(Session, AnalysedFilesComeInTheSourcesOrderEachWithTheSourceThatNamesIt)
{
    using Files = std::vector<std::string>;
    struct Case {
        const char *what;
        Files sources, resolved, database, expected;
    };
    // In the second case "/old/sub/x.c" ends with both "x.c" and "sub/x.c". The longer one wins,
    // so the file comes second in source order. In the last case "/p/subx.c" ends with "x.c" only
    // as text, not after a folder separator.
    const Case cases[] = {
        {"the project's folder: a base name never takes a file of another folder",
         {"x.c", "x.h", "sub/b.c", "sub/x.c"},
         {"/p/x.c", "/p/x.h", "/p/sub/b.c", "/p/sub/x.c"},
         {"/p/sub/b.c", "/p/sub/x.c", "/p/x.c", "/p/x.h", "/usr/include/stdio.h"},
         {"/p/x.c", "/p/x.h", "/p/sub/b.c", "/p/sub/x.c"}},
        {"analysed elsewhere: the longest source that ends the path",
         {"x.c", "sub/x.c", "sub/b.c"},
         {"/q/x.c", "/q/sub/x.c", "/q/sub/b.c"},
         {"/old/sub/x.c", "/old/x.c", "/old/sub/b.c"},
         {"/old/x.c", "/old/sub/x.c", "/old/sub/b.c"}},
        {"one source recorded twice keeps the database's order; an unnamed file is left out",
         {"a.c"},
         {"/p/a.c"},
         {"/one/a.c", "/two/a.c", "/p/b.c"},
         {"/one/a.c", "/two/a.c"}},
        {"a path that only ends like a source is no match",
         {"x.c"},
         {"/p/x.c"},
         {"/p/subx.c"},
         {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sessionFilesInSourceOrder(c.sources, c.resolved, c.database), c.expected) << c.what;
}

TEST(Session, SourcesAreFoundAlongTheDatabaseFolders)
{
    guitest::TempDir dir;
    fs::create_directories(dir.path / "src");
    fs::create_directories(dir.path / "inc");
    guitest::writeFile(dir.path / "src" / "a.c", "int a;\n");
    guitest::writeFile(dir.path / "inc" / "a.h", "int b;\n");
    Session s;
    // Before any database folders are used there is no list, and every lookup fails.
    EXPECT_EQ(s.searchPaths(), nullptr);
    EXPECT_EQ(s.findSource(vlktest::impossiblePath(dir.path, "a.c")), "");  // nothing open: no list to search
    s.useDatabaseFolders();
    s.addDatabaseFolder((dir.path / "inc").string());
    s.addFoundFolder((dir.path / "src").string());
    // Adding the same folder twice keeps one entry, so the list holds inc and src.
    s.addFoundFolder((dir.path / "src").string());  // once only
    ASSERT_NE(s.searchPaths(), nullptr);
    EXPECT_EQ(s.searchPaths()->size(), 2u);
    struct Case {
        std::string asked, found;
    } cases[] = {
        {(dir.path / "src" / "a.c").string(), (dir.path / "src" / "a.c").string()},  // where named
        {"/moved/away/a.c", (dir.path / "src" / "a.c").string()},                    // by its name
        {"a.h", (dir.path / "inc" / "a.h").string()},
        {"/moved/away/b.c", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s.findSource(c.asked), c.found) << c.asked;
    // Forgetting the database drops the search list and the opened file name.
    s.forgetDatabase();
    EXPECT_EQ(s.searchPaths(), nullptr);
    EXPECT_EQ(s.openedFile(), "");
}

// A window of a family that records the selections it hears.
struct Follower : ListedWindow {
    ViewFamily family;
    bool synced = false;
    std::vector<EntitySelection> heard;
    HubLink link;
    Follower(ViewFamily f, SyncReach own) : family(f)
    {
        viewWindows(family).add(this);
        link = theHub().entitySelected.subscribe([this, own](const EntitySelection &s) {
            // Returning false lets the selection pass this window without counting as followed.
            if (!synced || !syncReaches(s.reach, own))
                return false;
            heard.push_back(s);
            return true;
        });
    }
    ~Follower() override { viewWindows(family).remove(this); }
    std::string listTitle() const override { return "follower"; }
    void listRaise() override { }
    void listClose() override { }
    bool listSynced() const override { return synced; }
};

TEST(ViewsFollow, ASelectionReachesTheSynchronisedWindowsOfItsFamilies)
{
    Follower drawing(ViewFamily::Drawing, SyncReach::Drawings);
    Follower browser(ViewFamily::FileBrowser, SyncReach::FileBrowsers);
    EntitySelection place;
    place.reach = SyncReach::FileBrowsers;
    place.file = "/src/a.c";
    place.name = "main";
    place.line = 12;
    // Nothing synchronised: nothing follows and nothing could.
    EXPECT_FALSE(viewsFollow(place));
    browser.synced = true;
    EXPECT_TRUE(viewsFollow(place));
    ASSERT_EQ(browser.heard.size(), 1u);
    EXPECT_EQ(browser.heard[0].file, "/src/a.c");
    EXPECT_EQ(browser.heard[0].line, 12);
    // The reach names file browsers only, so the drawing hears nothing even while it stays listed.
    EXPECT_TRUE(drawing.heard.empty());
    // Views given for drawings: a synchronised drawing follows them.
    drawing.synced = true;
    EntitySelection entity;
    entity.reach = SyncReach::Drawings;
    entity.viewsGiven = true;
    entity.views = {3, 7};
    viewsFollow(entity);
    ASSERT_EQ(drawing.heard.size(), 1u);
    // The selection sent had only viewsGiven set, yet the drawing hears viewsKnown true with the
    // views unchanged.
    EXPECT_TRUE(drawing.heard[0].viewsKnown);
    EXPECT_EQ(drawing.heard[0].views, (std::vector<int>{3, 7}));
    EXPECT_EQ(browser.heard.size(), 1u);  // not its family
}

TEST(ViewsFollow, ClearingTellsWhetherTheLocatorClearsToo)
{
    std::vector<bool> heard;
    // viewsClear passes its flag through to every selectionCleared handler, in call order.
    HubLink link = theHub().selectionCleared.subscribe([&](bool withLocator) { heard.push_back(withLocator); });
    viewsClear(true);
    viewsClear(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(OpenView, GoesToTheOpenerOfItsKind)
{
    std::vector<std::string> asked;
    // Opener for one kind only. It records each request and opens nothing.
    viewsInstallOpener(ViewRequest::Kind::GrepFile, [&](const ViewRequest &r) -> wxFrame * {
        asked.push_back(r.file + "|" + r.text);
        return nullptr;
    });
    EXPECT_EQ(openView(ViewRequest::grepFile("/src/a.c", "counter")), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"/src/a.c|counter"});
    // Installing null removes the opener. openView then returns null and calls nothing, as the
    // unchanged count shows.
    viewsInstallOpener(ViewRequest::Kind::GrepFile, nullptr);
    EXPECT_EQ(openView(ViewRequest::grepFile("/src/a.c", "")), nullptr);  // none installed
    EXPECT_EQ(asked.size(), 1u);
    // The arguments fill view, entry and newWindow in that order.
    ViewRequest d = ViewRequest::drawing(5, 9, false);
    EXPECT_EQ(d.kind, ViewRequest::Kind::Drawing);
    EXPECT_EQ(d.view, 5);
    EXPECT_EQ(d.entry, 9);
    EXPECT_FALSE(d.newWindow);
    ViewRequest t = ViewRequest::tool(ToolWindow::SourcePrefs);
    EXPECT_EQ(t.kind, ViewRequest::Kind::Tool);
    EXPECT_EQ(t.toolKind, ToolWindow::SourcePrefs);
}

// The registry only compares the windows' addresses: stand-ins do without the toolkit.
TEST(ToolWindows, APlaceIsHeldByTheWindowThatEnteredLastUntilItLeaves)
{
    int first = 0, second = 0;
    // Two separate ints give two distinct addresses to compare. Nothing is ever called through
    // them.
    wxFrame *a = reinterpret_cast<wxFrame *>(&first), *b = reinterpret_cast<wxFrame *>(&second);
    {
        ToolWindowPlace older(ToolWindow::Reports);
        // A place only made, not entered, names no window yet.
        EXPECT_EQ(toolWindow(ToolWindow::Reports), nullptr);  // not before it enters
        older.enter(a);
        EXPECT_EQ(toolWindow(ToolWindow::Reports), a);
        {
            ToolWindowPlace newer(ToolWindow::Reports);
            newer.enter(b);
            EXPECT_EQ(toolWindow(ToolWindow::Reports), b);
            older.leave();  // the replaced window's close keeps the newer one
            EXPECT_EQ(toolWindow(ToolWindow::Reports), b);
            EXPECT_EQ(toolWindow(ToolWindow::Metrics), nullptr);
        }
        // Destroying the newer place empties the slot, although the older place entered earlier
        // and already left.
        EXPECT_EQ(toolWindow(ToolWindow::Reports), nullptr);  // destroyed: gone
        // The older place enters again, and its own destruction at the block end empties the slot
        // again.
        older.enter(a);
    }
    EXPECT_EQ(toolWindow(ToolWindow::Reports), nullptr);
    // The project's tools close with the views; the preferences and the check do not.
    std::vector<bool> closes;
    // One flag per tool window kind. The expected list marks the last two kinds as staying open
    // when the views close.
    for (int k = 0; k < TOOL_WINDOWS; k++)
        closes.push_back(toolClosesWithViews(static_cast<ToolWindow>(k)));
    EXPECT_EQ(closes, (std::vector<bool>{true, true, true, true, false, false}));
}

}  // namespace
