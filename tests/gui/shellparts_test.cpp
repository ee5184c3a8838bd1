// Status panel texts, window arithmetic over made-up screens, window lists, the menu plan
// and the command-line decisions.
#include <cstdlib>
#include <ctime>
#include <set>

#include <gtest/gtest.h>

#include "guicore/menuplan.h"
#include "guicore/runguard.h"
#include "guicore/startup.h"
#include "guicore/statustext.h"
#include "guicore/winhelp.h"
#include "guicore/views.h"
#include "guicore/winlist.h"
#include "guitest.h"

namespace {

// The database text is chosen in order: up to date shows the time, with ctime's trailing newline.
// A time of -1 means never built. Otherwise the modified-file count picks between "changed" and
// "newer" (0 gives "newer"). An up-to-date report wins even without a database time. The menu text
// is empty when its flag is false, whatever the count.
TEST(StatusTexts, DatabaseAndReportLights)
{
    // EnvGuard sets TZ for this scope, and tzset makes the C library reread it, so the formatted
    // times match these fixed strings on any machine.
    guitest::EnvGuard tz("TZ", "UTC");
    tzset();
    time_t t = 86400 * 365;  // 1971-01-01 00:00:00 UTC, a Friday
    struct Case {
        int upToDate;
        time_t time;
        size_t modified;
        const char *text;
    };
    const Case db[] = {{1, t, 3, "Database Last Updated: Fri Jan  1 00:00:00 1971\n"},
                       {0, -1, 3, "Project Database has not been built"},
                       {0, t, 3, "Project Not up to Date, 3 Source Files have been changed"},
                       {0, t, 0, "Project is newer than database"}};
    for (const Case &c : db)
        EXPECT_EQ(statusDatabaseText(c.upToDate, c.time, c.modified), c.text);
    EXPECT_EQ(statusReportText(1, -1), "Selected Reports are up to date");
    EXPECT_EQ(statusReportText(0, -1), "Project Database has not been built");
    EXPECT_EQ(statusReportText(0, t), "Not all Selected Reports are up to date");
    EXPECT_EQ(statusMenuText(false, 10), "");
    EXPECT_EQ(statusMenuText(true, 0), "Database does not yet contain any parsed information");
    EXPECT_EQ(statusMenuText(true, 5), "Right Click Over an Entity for More Options");
}

// On a 600-wide panel, x 533 to 564 is the database light and 567 to 598 the report light. The gap
// at 565 and 566 and both edges belong to neither.
TEST(StatusTexts, HitZonesAndLayout)
{
    const int w = 600;
    struct Case {
        int x;
        StatusRegion region;
    };
    // Each boundary is tested on both sides, so a one-pixel shift in either zone fails.
    const Case cases[] = {{0, STATUS_ELSEWHERE}, {532, STATUS_ELSEWHERE}, {533, STATUS_DATABASE_LIGHT}, {564, STATUS_DATABASE_LIGHT}, {565, STATUS_ELSEWHERE}, {566, STATUS_ELSEWHERE}, {567, STATUS_REPORT_LIGHT}, {598, STATUS_REPORT_LIGHT}, {599, STATUS_ELSEWHERE}};
    for (const Case &c : cases)
        EXPECT_EQ(statusPanelRegion(c.x, w), c.region) << c.x;
    // The panel takes the bottom 34 pixels of a 354-high area (354 - 34 = 320) and spans the full
    // width. The message keeps the given height of 18.
    StatusLayout l = statusLayout(600, 354, 18);
    EXPECT_EQ(l.panel.y, 320);
    EXPECT_EQ(l.panel.height, 34);
    EXPECT_EQ(l.panel.width, 600);
    EXPECT_EQ(l.message.x, 5);
    EXPECT_EQ(l.message.width, 515);
    EXPECT_EQ(l.message.height, 18);
    EXPECT_EQ(l.databaseLight.x, 534);
    EXPECT_EQ(l.reportLight.x, 566);
    EXPECT_EQ(l.reportLight.width, 32);
}

// Serves fixed full and client rectangles so the placement arithmetic runs without a display.
struct FakeScreen : ScreenInfo {
    ScreenRect full, client;
    FakeScreen(ScreenRect f, ScreenRect c) : full(f), client(c) { }
    ScreenRect fullArea() const override { return full; }
    ScreenRect clientArea() const override { return client; }
};

// The usable size is the client area, or the full screen when the client area is empty. Centring
// counts from the usable area's origin. With a left panel: x = 60 + (964 - 500) / 2 = 292. With a
// top panel: y = 24 + (1000 - 371) / 2 = 338, the half pixel dropped.
TEST(WindowHelpers, UsableSizeAndCentring)
{
    struct Case {
        ScreenRect full, client;
        int w, h;           // window
        int uw, uh;         // usable size
        ScreenRect placed;  // centred window
    };
    const Case cases[] = {
        // a 28-pixel panel along the bottom
        {{0, 0, 1024, 768}, {0, 0, 1024, 740}, 500, 450, 1024, 740, {262, 145, 500, 450}},
        // a 60-pixel panel along the left edge: the work area starts after it
        {{0, 0, 1024, 768}, {60, 0, 964, 768}, 500, 450, 964, 768, {292, 159, 500, 450}},
        // larger than the usable area: shrunk to it
        {{0, 0, 1024, 768}, {0, 0, 1024, 740}, 2000, 900, 1024, 740, {0, 0, 1024, 740}},
        // no work area from the desktop: the whole screen
        {{0, 0, 1280, 1024}, {0, 0, 0, 0}, 300, 370, 1280, 1024, {490, 327, 300, 370}},
        // a top panel
        {{0, 0, 1280, 1024}, {0, 24, 1280, 1000}, 301, 371, 1280, 1000, {489, 338, 301, 371}},
    };
    for (const Case &c : cases) {
        FakeScreen screen(c.full, c.client);
        int uw, uh;
        usableScreenSize(screen, &uw, &uh);
        EXPECT_EQ(uw, c.uw);
        EXPECT_EQ(uh, c.uh);
        ScreenRect r = centreOnScreen(screen, c.w, c.h);
        EXPECT_EQ(r.x, c.placed.x) << c.w;
        EXPECT_EQ(r.y, c.placed.y) << c.w;
        EXPECT_EQ(r.width, c.placed.width);
        EXPECT_EQ(r.height, c.placed.height);
    }
    // (300 - 164) / 2 = 68, while (300 - 101) / 2 = 99.5 rounds down to 99.
    EXPECT_EQ(centredX(300, 164), 68);
    EXPECT_EQ(centredX(300, 101), 99);
}

// A placed rectangle against the one expected; tag names the case.
void expectRect(const ScreenRect &r, const ScreenRect &want, int tag)
{
    EXPECT_EQ(r.x, want.x) << tag;
    EXPECT_EQ(r.y, want.y) << tag;
    EXPECT_EQ(r.width, want.width) << tag;
    EXPECT_EQ(r.height, want.height) << tag;
}

// The first frame takes three fifths of the width and three quarters of the height, centred in the
// client area. Its width is raised to at least 800, but never beyond the area. Example: 1280 * 3 /
// 5 = 768 becomes 800, so x = (1280 - 800) / 2 = 240 and y = 24 + (1000 - 750) / 2 = 149.
TEST(WindowHelpers, FirstMainFrameFillsPartOfTheScreen)
{
    struct Case {
        ScreenRect client;
        ScreenRect placed;
    };
    const Case cases[] = {
        {{0, 0, 1600, 1000}, {320, 125, 960, 750}},   // three fifths by three quarters, centred
        {{0, 24, 1280, 1000}, {240, 149, 800, 750}},  // at least 800 wide, below a top panel
        {{0, 0, 640, 480}, {0, 60, 640, 360}},        // a small screen: its whole width
    };
    for (const Case &c : cases) {
        // The full screen is built to end where the client area ends, so only the client rectangle
        // varies.
        FakeScreen screen({0, 0, c.client.width, c.client.height + c.client.y}, c.client);
        expectRect(firstMainFrameRect(screen), c.placed, c.client.width);
    }
}

// A saved rectangle inside the area is kept. A taller one is clipped to the area and moved to its
// top at y 24. One that stands out is moved back so its far edges meet the area's: 1280 - 700 =
// 580 and 1024 - 500 = 524.
TEST(WindowHelpers, SavedPlaceFitsTheScreen)
{
    FakeScreen screen({0, 0, 1280, 1024}, {0, 24, 1280, 1000});
    struct Case {
        ScreenRect saved, placed;
    };
    const Case cases[] = {
        {{100, 50, 700, 500}, {100, 50, 700, 500}},    // on the screen: as saved
        {{0, 0, 1280, 1050}, {0, 24, 1280, 1000}},     // saved maximised: no taller than the area
        {{900, 800, 700, 500}, {580, 524, 700, 500}},  // standing out: moved inside
    };
    for (const Case &c : cases) {
        expectRect(fitOnScreen(screen, c.saved), c.placed, c.saved.x);
    }
}

// The second frame goes 32 right and down from the first. On each axis where that would leave the
// area, it goes 32 the other way instead: 480 + 32 + 800 passes 1280, so x = 448. A first frame
// outside the area is fitted first (1280 - 400 = 880), then moved to 848.
TEST(WindowHelpers, ASecondMainWindowIsOffsetFromTheFirst)
{
    FakeScreen screen({0, 0, 1280, 1024}, {0, 24, 1280, 1000});
    struct Case {
        ScreenRect first, placed;
    };
    const Case cases[] = {
        {{240, 142, 800, 750}, {272, 174, 800, 750}},  // right and down
        {{480, 274, 800, 750}, {448, 242, 800, 750}},  // at the area's far corner: left and up
        {{480, 100, 800, 750}, {448, 132, 800, 750}},  // left, and down
        {{0, 0, 1280, 1050}, {0, 24, 1280, 1000}},     // as large as the area: it stays
        {{900, 900, 400, 300}, {848, 692, 400, 300}},  // outside: brought in, then moved
    };
    for (const Case &c : cases) {
        expectRect(secondMainFrameRect(screen, c.first), c.placed, c.first.x);
    }
}

// The first window is centred, and each earlier window moves the next 24 pixels on, in a cycle of
// eight: n = 9 gives one step, so 440 + 24 = 464. A window pushed past the screen's far edge is
// brought back to it: 1280 - 1200 = 80 and 1024 - 1000 = 24.
TEST(WindowHelpers, ViewWindowsCascade)
{
    FakeScreen screen({0, 0, 1280, 1024}, {0, 0, 1280, 1024});
    struct Case {
        int w, h, n;
        ScreenRect placed;
    };
    const Case cases[] = {
        {400, 300, 0, {440, 362, 400, 300}},    // the first: centred
        {400, 300, 2, {488, 410, 400, 300}},    // two before it: 48 pixels on
        {400, 300, 9, {464, 386, 400, 300}},    // the cycle of eight starts again
        {1200, 1000, 7, {80, 24, 1200, 1000}},  // kept inside the screen
    };
    for (const Case &c : cases) {
        expectRect(cascadeOnScreen(screen, c.w, c.h, c.n), c.placed, c.n);
    }
}

// Every ampersand is doubled, so the menu label shows the character itself instead of marking a
// shortcut key.
TEST(WindowHelpers, MenuAmpersands)
{
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {{"operator&", "operator&&"}, {"operator&&", "operator&&&&"}, {"plain", "plain"}, {"", ""}, {"a&b&c", "a&&b&&c"}};
    for (const Case &c : cases)
        EXPECT_EQ(EscapeMenuAmpersands(c.in), c.out);
}

// A window that records what its registry asks of it; a vetoing one refuses to close.
struct FakeWindow : ListedWindow {
    WindowList *list;
    std::string title;
    bool veto = false, synced = false;
    int raised = 0, closeRequests = 0;
    FakeWindow(WindowList *l, std::string t, bool v = false) : list(l), title(std::move(t)), veto(v)
    {
        // Each window registers itself while being constructed, so every FakeWindow counts as one
        // change.
        list->add(this);
    }
    std::string listTitle() const override { return title; }
    void listRaise() override { raised++; }
    void listClose() override
    {
        closeRequests++;
        // A vetoing window stays listed, which is how closeAll finds out that it refused.
        if (!veto)
            list->remove(this);
    }
    bool listSynced() const override { return synced; }
};

// titleAt and raiseAt count from 1. Index 0 or past the count returns 0 or does nothing. Adding a
// listed window or removing an absent one fires no change. closeAll returns 1 once both removals
// (changes 3 and 4) have emptied the list.
TEST(WindowLists, TitlesRaiseAndClose)
{
    WindowList list;
    int changes = 0;
    list.onChange = [&] { changes++; };
    FakeWindow a(&list, "a.c"), b(&list, "b.c");
    list.add(&a);  // already there: no change
    EXPECT_EQ(changes, 2);
    std::string t = "untouched";
    EXPECT_EQ(list.titleAt(2, t), 1);
    EXPECT_EQ(t, "b.c");
    EXPECT_EQ(list.titleAt(3, t), 0);
    EXPECT_EQ(list.titleAt(0, t), 0);
    list.raiseAt(2);
    list.raiseAt(5);
    EXPECT_EQ(b.raised, 1);
    EXPECT_EQ(a.raised, 0);
    EXPECT_TRUE(list.contains(&b));
    EXPECT_EQ(list.closeAll(), 1);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(changes, 4);
    list.remove(&a);  // not there: no change
    EXPECT_EQ(changes, 4);
}

// closeAll asks the refusing window once, then returns 0 without closing "other" either, so both
// windows stay listed. Once the veto is lifted, a second call empties the list.
TEST(WindowLists, CloseAllStopsAtAWindowThatRefuses)
{
    WindowList list;
    FakeWindow stubborn(&list, "stubborn", true), other(&list, "other");
    EXPECT_EQ(list.closeAll(), 0);  // returns instead of asking forever
    EXPECT_EQ(stubborn.closeRequests, 1);
    EXPECT_EQ(list.count(), 2);
    stubborn.veto = false;
    EXPECT_EQ(list.closeAll(), 1);
    EXPECT_EQ(list.count(), 0);
}

// Each family has one registry; its changes reach the hub's windowsChanged, and its
// synchronised windows are counted from the windows themselves.
TEST(WindowLists, FamilyRegistriesTellTheHub)
{
    int changes = 0;
    // The link is held for the whole test, so the subscription counts every hub change made here.
    HubLink link = theHub().windowsChanged.subscribe([&] { changes++; });
    WindowList &drawings = viewWindows(ViewFamily::Drawing);
    FakeWindow a(&drawings, "Invocation: main"), b(&drawings, "Calls: main");
    EXPECT_EQ(changes, 2);
    // Each family has its own registry: adding drawings leaves the file browsers' list empty.
    EXPECT_EQ(viewWindows(ViewFamily::FileBrowser).count(), 0);
    // Synchronised windows are counted from listSynced on each call, so setting b.synced shows at
    // once.
    EXPECT_EQ(viewsSynced(ViewFamily::Drawing), 0);
    b.synced = true;
    EXPECT_EQ(viewsSynced(ViewFamily::Drawing), 1);
    // Retitling sends one change without adding or removing a window.
    viewsRetitled();
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(viewsCloseAll());
    EXPECT_EQ(drawings.count(), 0);
    // The two removals from closing all raise the count from 3 to 5.
    EXPECT_EQ(changes, 5);
}

// Project is met while analysing too, but ProjectIdle only without an analysis. Database needs no
// project, and Classes needs a database with a class count above zero. None of these states meets
// HtmlReport or Filter.
TEST(MenuPlan, NeedsFollowTheState)
{
    MenuState nothing, project, database, classes, analysing, reports;
    project.projectOpen = true;
    database.databaseOpen = true;
    classes.databaseOpen = true;
    classes.classCount = 2;
    analysing.projectOpen = analysing.analyzing = true;
    reports.textReportExists = true;
    struct Case {
        MenuNeed need;
        std::set<const MenuState *> met;
    };
    const Case cases[] = {
        {MenuNeed::Nothing, {&nothing, &project, &database, &classes, &analysing, &reports}},
        {MenuNeed::Project, {&project, &analysing}},
        {MenuNeed::ProjectIdle, {&project}},
        {MenuNeed::Database, {&database, &classes}},
        {MenuNeed::Classes, {&classes}},
        {MenuNeed::TextReport, {&reports}},
        {MenuNeed::HtmlReport, {}},
        {MenuNeed::Filter, {}},
    };
    // Every need is tried against every state. A need counts as met exactly for the states in its
    // set.
    for (const Case &c : cases)
        for (const MenuState *s : {&nothing, &project, &database, &classes, &analysing, &reports})
            EXPECT_EQ(menuNeedMet(c.need, *s), c.met.count(s) == 1) << (int)c.need;
    EXPECT_EQ(menuRecentLabel("/a&b/x.vdb"), "/a&&b/x.vdb");
}

// Only the first guard acquires the mark. A second guard made while it is held is not acquired,
// and its end does not clear the mark. Only the end of the acquiring guard clears it.
TEST(RunGuard, OneRunAtATime)
{
    EXPECT_FALSE(RunGuard::active());
    {
        RunGuard run;
        EXPECT_TRUE(run.acquired());
        EXPECT_TRUE(RunGuard::active());
        {
            RunGuard second;  // a second run is refused and leaves the first one's mark
            EXPECT_FALSE(second.acquired());
        }
        EXPECT_TRUE(RunGuard::active());
    }
    EXPECT_FALSE(RunGuard::active());
}

// "-build" is matched exactly, so "-BUILD" is ignored. The project is the word after the first
// "-build", and later ones are ignored. A trailing "-build" still counts as a request, with an
// empty project.
TEST(Startup, BuildOptionAndFileArgument)
{
    struct Case {
        std::vector<const char *> args;
        bool build;
        const char *project;
    };
    // "-build" as the last argument is asked for without its project: refused by main.
    const Case cases[] = {{{"varnlok_c", "-build", "x"}, true, "x"},
                          {{"varnlok_c", "a.vdb", "-build", "p.vdc", "-build", "q"}, true, "p.vdc"},
                          {{"varnlok_c", "-build"}, true, ""},
                          {{"varnlok_c", "a.vdb", "-build"}, true, ""},
                          {{"varnlok_c", "-BUILD", "x"}, false, ""},
                          {{"varnlok_c"}, false, ""}};
    for (const Case &c : cases) {
        std::string project;
        std::vector<char *> argv;
        for (const char *a : c.args)
            argv.push_back(const_cast<char *>(a));
        EXPECT_EQ(startupBuildRequested((int)argv.size(), argv.data(), &project), c.build);
        EXPECT_EQ(project, c.project);
    }
    // A control character in the name is written as a \x escape with upper-case hex digits.
    EXPECT_EQ(startupBuildRefusal("p\x1b.vdc"),
              "error: '-build p\\x1B.vdc' builds nothing: the browser does not analyse a project from its "
              "command line; 'vlkc -vdc p\\x1B.vdc' does\n");
    // Absolute paths are kept, and relative ones are joined to the base with one slash, even when
    // the base is "/". A drive-letter name is not absolute here, so it is joined too.
    EXPECT_EQ(startupFilePath("/abs/x.vdb", "/home/u"), "/abs/x.vdb");
    EXPECT_EQ(startupFilePath("out/x.vdb", "/home/u"), "/home/u/out/x.vdb");
    EXPECT_EQ(startupFilePath("x.vdb", "/"), "/x.vdb");
    EXPECT_EQ(startupFilePath("C:\\x.vdb", "/w"), "/w/C:\\x.vdb");
    EXPECT_EQ(startupSplashPeriod(false), 3000);
    // The true case only needs to be shorter than the 3000 of the false case.
    EXPECT_LT(startupSplashPeriod(true), 3000);
}

// One file at most: a second would be dropped unsaid. The toolkit's options, with their
// values in the same word or the next, are the toolkit's.
TEST(Startup, CommandLineOneFileAndTheToolkitsOptions)
{
    struct Case {
        std::vector<const char *> args;
        int answer;
        const char *bad;
    };
    // The first word that decides wins. A second file word, even an empty one, gives
    // STARTUP_EXTRA_WORD and names it. "--display" takes the next word as its value, but
    // "--display=:1" does not, so a later ":1" is extra. "-h" before the second file wins, and
    // after it does not. An unknown option is reported before any extra word after it.
    const Case cases[] = {
        {{"varnlok_c"}, STARTUP_RUN, ""},
        {{"varnlok_c", "a.vdb"}, STARTUP_RUN, ""},
        {{"varnlok_c", "a.vdb", "b.vdc"}, STARTUP_EXTRA_WORD, "b.vdc"},
        {{"varnlok_c", "a b.vdb", "", "c"}, STARTUP_EXTRA_WORD, ""},
        {{"varnlok_c", "--display", ":1", "a.vdb"}, STARTUP_RUN, ""},
        {{"varnlok_c", "--display=:1", "a.vdb", ":1"}, STARTUP_EXTRA_WORD, ":1"},
        {{"varnlok_c", "--sync", "a.vdb", "b.vdb"}, STARTUP_EXTRA_WORD, "b.vdb"},
        {{"varnlok_c", "a.vdb", "b.vdb", "-h"}, STARTUP_EXTRA_WORD, "b.vdb"},
        {{"varnlok_c", "a.vdb", "-h", "b.vdb"}, STARTUP_HELP, ""},
        {{"varnlok_c", "-bogus", "a.vdb", "b.vdb"}, STARTUP_BAD_OPTION, "-bogus"},
        {{"varnlok_c", "--version"}, STARTUP_VERSION, ""},
    };
    for (const Case &c : cases) {
        std::vector<char *> argv;
        for (const char *a : c.args)
            argv.push_back(const_cast<char *>(a));
        std::string bad;
        // The last argument tags the case.
        EXPECT_EQ(startupCommandLine((int)argv.size(), argv.data(), &bad), c.answer) << c.args.back();
        EXPECT_EQ(bad, c.bad) << c.args.back();
    }
}

}  // namespace
