// The class browser's decisions: column settings and moves, the member list's sort keys and
// filter over the small hierarchy of data/classbrowser (clsfixture.h), the name list, Find,
// friends, the history buttons and truncation, and the entity popup.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../browse/browsefixture.h"
#include "clsfixture.h"
#include "browse/classbr.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "guicore/clsbrcore.h"
#include "guicore/clshier.h"
#include "guicore/inifile.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

using Names = std::vector<std::string>;

// Collects the label of each shown position, from 0 up to numberShown, so hidden columns never
// appear; sortPosition goes to label unchanged, and the default -1 matches no position.
std::vector<std::string> labels(const ClassColumns &c, int sortPosition = -1)
{
    std::vector<std::string> out;
    for (int p = 0; p < c.numberShown; p++)
        out.push_back(c.label(p, sortPosition));
    return out;
}

// Walks all CLSCOL_COUNT positions, hidden ones included, so the order of the hidden tail after
// numberShown is checked as well.
Names columnOrder(const ClassColumns &c)
{
    Names out;
    for (int p = 0; p < CLSCOL_COUNT; p++)
        out.push_back(classColumnKey(c.columnAt(p)));
    return out;
}

TEST(ClassColumnsTest, DefaultsReadAccessVirtualStaticConstFirst)
{
    ClassColumns c;
    EXPECT_EQ(columnOrder(c), (Names{"Access", "Virtual", "Static", "Const", "Name", "Class", "Kind",
                                     "Type", "Parameter"}));
    // The icon columns have empty labels; as the sort column an icon column reads "--".
    EXPECT_EQ(labels(c, 4), (Names{"", "", "", "", "Name", "Class", "Kind", "Type", "Parameter"}));
    // Position 0 holds the Access icon column; because it is also the sort position here, its
    // empty label reads "--".
    EXPECT_EQ(c.label(0, 0), "--");
    // The third argument turns the Parameter label at position 8 into its plural form.
    EXPECT_EQ(c.label(8, 4, true), "Parameters");
}

TEST(ClassColumnsTest, MovesHidesAndShows)
{
    struct Case {
        int from, to;
        Names order;
    };
    // A move takes the column out at `from` and inserts it at `to`, shifting the columns between;
    // e.g. 2->5 lifts Static, slides Const, Name and Class left by one, and lands Static at 5;
    // 3->3 changes nothing.
    const Case cases[] = {
        {4, 0, {"Name", "Access", "Virtual", "Static", "Const", "Class", "Kind", "Type", "Parameter"}},
        {0, 8, {"Virtual", "Static", "Const", "Name", "Class", "Kind", "Type", "Parameter", "Access"}},
        {2, 5, {"Access", "Virtual", "Const", "Name", "Class", "Static", "Kind", "Type", "Parameter"}},
        {3, 3, {"Access", "Virtual", "Static", "Const", "Name", "Class", "Kind", "Type", "Parameter"}},
    };
    for (const Case &k : cases) {
        ClassColumns c;
        c.move(k.from, k.to);
        EXPECT_TRUE(c.valid()) << k.from << "->" << k.to;
        EXPECT_EQ(columnOrder(c), k.order) << k.from << "->" << k.to;
    }
    ClassColumns c;
    // Name's position is refused, so the member list always keeps a Name column.
    EXPECT_FALSE(c.hide(c.position[CLSCOL_NAME]));  // never offered
    // Hiding position 5 drops numberShown from 9 to 8 and parks Class at position 8, the first
    // hidden slot.
    EXPECT_TRUE(c.hide(5));                         // Class
    EXPECT_EQ(c.numberShown, 8);
    EXPECT_EQ(c.columnAt(8), CLSCOL_CLASS);  // the first hidden position
    // After Class left, position 6 holds Type; the newly hidden column goes to the new first
    // hidden slot (7), pushing Class to 8.
    EXPECT_TRUE(c.hide(6));                  // Type
    EXPECT_EQ(c.numberShown, 7);
    EXPECT_EQ(columnOrder(c),
              (Names{"Access", "Virtual", "Static", "Const", "Name", "Kind", "Parameter", "Type", "Class"}));
    EXPECT_FALSE(c.show(3));  // shown already
    // Showing position 8 places Class at position numberShown (7), ahead of the still-hidden Type.
    EXPECT_TRUE(c.show(8));   // Class comes back after the shown ones
    EXPECT_EQ(c.numberShown, 8);
    EXPECT_EQ(columnOrder(c),
              (Names{"Access", "Virtual", "Static", "Const", "Name", "Kind", "Parameter", "Class", "Type"}));
    EXPECT_TRUE(c.valid());
}

TEST(ClassColumnsTest, SettingsRoundTripAndReset)
{
    // Each IniFile below is written under this temporary directory, so the settings start empty
    // for every run.
    bfx::TempDir tmp;
    {
        IniFile ini("cols", tmp.path(""), 1);
        ClassColumns c;
        c.move(4, 0);
        c.hide(8);
        c.icons[CLSCOL_STATIC] = false;
        classColumnsSave(ini, c);
        ClassColumns back;
        classColumnsLoad(ini, back);
        EXPECT_EQ(columnOrder(back), columnOrder(c));
        EXPECT_EQ(back.numberShown, 8);
        EXPECT_FALSE(back.icons[CLSCOL_STATIC]);
        EXPECT_TRUE(back.icons[CLSCOL_VIRTUAL]);
    }
    // Settings that would index out of bounds: every key back to its default.
    struct Bad {
        const char *key;
        int value;
    };
    // Each entry breaks one key: Name=0 collides with Access's default position 0, 9 and -1 fall
    // outside positions 0..8, and Number_Shown 0 and 10 are out of range; any one of them must
    // reset the whole set.
    const Bad bad[] = {{"Name", 0}, {"Access", 9}, {"Class", -1}, {"Number_Shown", 0}, {"Number_Shown", 10}};
    for (const Bad &b : bad) {
        IniFile ini("cols", tmp.path(""), 1);
        ClassColumns c;
        // A saved non-default icon flag shows that the reset also restores icons, not only the
        // order.
        c.icons[CLSCOL_ACCESS] = false;
        classColumnsSave(ini, c);
        ini.WriteInt("CLASS_COL", b.key, b.value);
        ClassColumns back;
        // The starting numberShown of 3 proves that load overwrites it with the default of 9
        // instead of keeping it.
        back.numberShown = 3;
        classColumnsLoad(ini, back);
        EXPECT_EQ(columnOrder(back), columnOrder(ClassColumns())) << b.key << "=" << b.value;
        EXPECT_EQ(back.numberShown, 9) << b.key;
        EXPECT_TRUE(back.icons[CLSCOL_ACCESS]) << b.key;
    }
}

TEST(ClassColumnsTest, SortKeysFollowRanksUpToNumberShown)
{
    ClassMemberRow r;
    r.name = "one";
    r.className = "B1";
    r.kind = "Function";
    r.type = "void";
    r.access = "Public";
    r.hasParams = true;
    r.params = "(int n)";
    // The ranks are indexed by key field and give each field's place; for the Access sort, field 5
    // (access) gets rank 0, name 1, class 2.
    EXPECT_EQ(classSortRanks(CLSCOL_NAME), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(classSortRanks(CLSCOL_ACCESS), (std::vector<int>{1, 2, 3, 4, 5, 0, 6, 7, 8}));
    // Every field is followed by "_", and empty fields leave a bare "_", so the fields keep fixed
    // places in the key.
    EXPECT_EQ(classSortKey(r, classSortRanks(CLSCOL_NAME), 9), "one_B1_Function_void__Public___(int n)_");
    // With only three fields kept, the Access ranks give "Public", "one", "B1" in that order.
    EXPECT_EQ(classSortKey(r, classSortRanks(CLSCOL_ACCESS), 3), "Public_one_B1_");
    EXPECT_EQ(classSortKey(r, classSortRanks(CLSCOL_NAME), 1), "one_");
    r.hasParams = false;
    // With hasParams false the parameter field is empty even though params is set, so the
    // Parameter sort key starts with a bare "_".
    EXPECT_EQ(classSortKey(r, classSortRanks(CLSCOL_PARAMETER), 2), "_one_");
}

TEST(ClassColumnsTest, SortIsStableAndLinearOnSortedInput)
{
    std::vector<std::string> keys;
    // Keys run from k100000 to k299999, all with six digits, so string order equals insertion
    // order and the sort must leave it unchanged.
    for (int i = 0; i < 200000; i++)
        keys.push_back("k" + std::to_string(100000 + i));
    std::vector<int> order = classSortOrder(keys);
    ASSERT_EQ(order.size(), keys.size());
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.back(), 199999);
    // The comparison ignores case and the sort is stable: "A"(1) stays before "a"(2), and "b"(0)
    // stays before "B"(3).
    EXPECT_EQ(classSortOrder({"b", "A", "a", "B"}), (std::vector<int>{1, 2, 0, 3}));
}

TEST(ClassNamesTest, FindFriendsHistoryAndPopup)
{
    const Names classes = {"Alpha", "beta", "Delta", "gamma"};
    // Supplies the i-th name on demand, as classFindIndex takes a count and an accessor instead of
    // a container.
    auto at = [&](int i) { return classes[(size_t)i]; };
    struct Case {
        const char *text;
        int index;
    };
    // Find returns the first name not less than the text, ignoring case: "c" lands on Delta (2),
    // "BE" on beta (1); text past every name clamps to the last index (3).
    const Case finds[] = {{"", 0}, {"beta", 1}, {"BE", 1}, {"c", 2}, {"delta", 2}, {"Gam", 3}, {"zzz", 3}};
    for (const Case &k : finds)
        EXPECT_EQ(classFindIndex(4, at, k.text), k.index) << k.text;
    // With no names there is nothing to select, so the result is -1.
    EXPECT_EQ(classFindIndex(0, at, "a"), -1);

    // Case-insensitive order: apply (2), Helper (1), inspect (0).
    EXPECT_EQ(classFriendOrder({"inspect", "Helper", "apply"}), (std::vector<int>{2, 1, 0}));

    struct Buttons {
        int total, position;
        bool back, forward;
    };
    // Back is offered when position > 0 and Forward when position < total - 1; an empty history
    // (total 0) offers neither.
    const Buttons table[] = {{1, 0, false, false}, {2, 1, true, false}, {2, 0, false, true}, {3, 1, true, true}, {3, 2, true, false}, {0, 0, false, false}};
    for (const Buttons &b : table) {
        ClassHistoryButtons s = classHistoryButtons(b.total, b.position);
        EXPECT_EQ(s.back, b.back) << b.total << "/" << b.position;
        EXPECT_EQ(s.forward, b.forward) << b.total << "/" << b.position;
    }

    // Three entries recorded in order; go(0) then steps back to the first, leaving two entries
    // ahead of it.
    ClassHistory<std::string> h;
    h.record(10, std::make_unique<std::string>("D"));
    h.record(11, std::make_unique<std::string>("B1"));
    h.record(12, std::make_unique<std::string>("A"));
    EXPECT_EQ(h.go(0), 0);
    EXPECT_TRUE(h.buttons().forward);
    std::vector<int> dropped;
    // Recording away from the end drops every entry after the current one, reported last first as
    // {2, 1}; the new entry lands at index 1 and becomes the last.
    EXPECT_EQ(h.record(13, std::make_unique<std::string>("B2"), &dropped), 1);
    EXPECT_EQ(dropped, (std::vector<int>{2, 1}));
    EXPECT_EQ(h.total(), 2);
    EXPECT_EQ(*h.at(1)->hierarchy, "B2");
    EXPECT_FALSE(h.buttons().forward);
    EXPECT_TRUE(h.buttons().back);
    // A target past the end clamps to the last index, 1.
    EXPECT_EQ(h.go(7), 1);

    ClassPopupInput in;
    in.itemText = "a&b";
    in.tools = {{1, "Edit", true, "$DeclFile $DeclLine", "ed"}, {2, "Click", true, "$CurFile", "x"}, {3, "Plain", false, "", "y"}};
    // With no file, no member and no parent class, the plan has five items, and the file-dependent
    // ones come out disabled.
    std::vector<PopupItem> items = classPopupPlan(in);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].id, POPUP_VIEW_SOURCE);
    EXPECT_FALSE(items[0].enabled);
    // The "&" in the item text is doubled so the menu shows it literally instead of taking it as a
    // mnemonic.
    EXPECT_EQ(items[1].label, "Doroz Evur for \"a&&b\"");
    EXPECT_FALSE(items[2].enabled);  // $D without a file
    EXPECT_FALSE(items[3].enabled);  // $C: no clicked place in a class browser
    EXPECT_TRUE(items[4].enabled);
    in.hasFile = true;
    in.isMember = true;
    in.hasParentClass = true;
    in.views = {{"View Base Classes", 7}};
    // One view, a file, a member and a parent class make the plan longer: the view comes first
    // with id 1000 + 7, then a separator (id -1), then the parent-browse item.
    items = classPopupPlan(in);
    EXPECT_EQ(items[0].id, 1007);
    EXPECT_EQ(items[1].id, -1);
    EXPECT_EQ(items[2].id, POPUP_BROWSE_PARENT);
    EXPECT_TRUE(items[2].enabled);
    EXPECT_TRUE(items[4].enabled);  // View Source File
    EXPECT_TRUE(items[6].enabled);  // $D with a file
}

// The hierarchy of data/classbrowser: D : public B1, protected B2; B1 : private A.
class ClassMembers : public ::testing::Test {
protected:
    int entry = 0, position = 0;
    std::unique_ptr<ClassHierarchy> hierarchy;
    std::vector<ClassShare> shares;
    ClassMemberList list;

    void SetUp() override
    {
        // The database under test is produced by vlkc, so the fixture skips instead of failing
        // when that binary is missing.
        bfx::start();
        if (!std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc"))
            GTEST_SKIP() << "vlkc is not built";
        ASSERT_FALSE(clsfix::database().empty()) << "vlkc failed on data/classbrowser";
        mainSetConfigOverride(nullptr);
        const char *error = nullptr;
        ASSERT_EQ(OpentheDatabase(clsfix::database().c_str(), &error), 1) << (error ? error : "");
        mainiClassListLoad();
        // classColumns is shared state; resetting it here keeps a test that changes icons or the
        // order from affecting the next one.
        classColumns = ClassColumns();
        int n = mainiClassFind("D");
        ASSERT_GE(n, 0);
        ASSERT_TRUE(mainiClassToHistory(n));
        // The history count after adding D is the entry the hierarchy is built from and the one
        // the friend queries use.
        entry = mainiHistoryCount();
        hierarchy = std::make_unique<ClassHierarchy>(entry);
        hierarchy->loadMembers();
        shares = classSharesOf(*hierarchy);
        position = hierarchy->displayPosition();
        ASSERT_GT(position, 0);
        // The member list is loaded once per test from D's display position and the shares of
        // every class in the hierarchy.
        list.load(position, shares);
    }
    // Returns the text of the column at display position pos for every listed row, in listed
    // order.
    Names listed(int pos) const
    {
        Names out;
        for (int r = 0; r < list.listedCount(); r++)
            out.push_back(list.cell(r, pos, classColumns).text);
        return out;
    }
    // Maps a column to its current display position, since cell() and sortByPosition take
    // positions.
    int positionOf(int column) const { return classColumns.position[column]; }
};

TEST_F(ClassMembers, SharesInPreorder)
{
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_EQ(shares[0].name, "D");
    EXPECT_EQ(shares[1].name, "B1");
    EXPECT_EQ(shares[2].name, "A");
    EXPECT_EQ(shares[3].name, "B2");
    int sum = 0;
    for (const ClassShare &s : shares)
        sum += s.memberCount;
    // The per-class counts add up to the list's total, so each member belongs to exactly one
    // share.
    EXPECT_EQ(sum, list.memberCount());
}

TEST_F(ClassMembers, SortedByNameThenByAccessAndReversed)
{
    Names names = listed(positionOf(CLSCOL_NAME));
    ASSERT_FALSE(names.empty());
    for (size_t i = 1; i < names.size(); i++)
        EXPECT_LE(strICmp(names[i - 1].c_str(), names[i].c_str()), 0) << names[i - 1] << " " << names[i];
    // The overloads of "draw" come from D and B1, all listed.
    int draws = 0;
    for (const std::string &n : names)
        draws += n == "draw";
    EXPECT_EQ(draws, 3);

    // With the Access icon turned off, its cells carry the access word, which the checks below
    // compare.
    classColumns.icons[CLSCOL_ACCESS] = false;
    list.sortByPosition(positionOf(CLSCOL_ACCESS), classColumns);
    EXPECT_EQ(list.sortColumn(), CLSCOL_ACCESS);
    Names access = listed(positionOf(CLSCOL_ACCESS));
    // Groups in word order (no access first), each group in name order.
    for (size_t i = 1; i < access.size(); i++) {
        EXPECT_LE(strICmp(access[i - 1].c_str(), access[i].c_str()), 0);
        if (access[i - 1] == access[i]) {
            const ClassMemberRow *a = list.row(list.listedMember((int)i - 1));
            const ClassMemberRow *b = list.row(list.listedMember((int)i));
            EXPECT_LE(strICmp(a->name.c_str(), b->name.c_str()), 0);
        }
    }
    // Among the access words Public sorts last, so ascending order ends with it.
    EXPECT_EQ(access.back(), "Public");
    // Sorting again on the same column flips the direction to descending.
    list.sortByPosition(positionOf(CLSCOL_ACCESS), classColumns);
    EXPECT_FALSE(list.ascending());
    Names reversed = listed(positionOf(CLSCOL_ACCESS));
    EXPECT_EQ(reversed.front(), "Public");
    // Restores the shared defaults changed above.
    classColumns = ClassColumns();
}

TEST_F(ClassMembers, IconsClassesAndFilter)
{
    // D's own members first in the member list; A's private members are not inherited.
    bool sawTouch = false, sawSecret = false;
    // Scans every loaded member in load order, listed or not.
    for (int m = 0; m < list.memberCount(); m++) {
        const ClassMemberRow *r = list.row(m);
        if (r->name == "touch") {
            sawTouch = true;
            EXPECT_EQ(r->className, "A");
        }
        sawSecret = sawSecret || r->name == "secret";
        if (r->name == "size" && r->className == "B1") {
            EXPECT_EQ(r->virtualCode, 12);
        }
        if (r->name == "size") {
            // Every member named size, whichever class declares it, carries const code 3.
            EXPECT_EQ(r->constCode, 3);
        }
    }
    EXPECT_TRUE(sawTouch);
    EXPECT_FALSE(sawSecret);
    // Icon mode: empty text and the flag's code.
    for (int r = 0; r < list.listedCount(); r++) {
        ClassMemberCell c = list.cell(r, positionOf(CLSCOL_STATIC), classColumns);
        EXPECT_TRUE(c.text.empty());
        const ClassMemberRow *row = list.row(list.listedMember(r));
        EXPECT_EQ(c.icon, row->staticCode == 8 ? 8 : 0) << row->name;
        ClassMemberCell v = list.cell(r, positionOf(CLSCOL_VIRTUAL), classColumns);
        EXPECT_EQ(v.icon, row->virtualCode == 9 || row->virtualCode == 11 ? 0 : row->virtualCode) << row->name;
    }
    // Removing B1 drops its share only; A's members stay.
    int all = list.listedCount();
    std::vector<ClassShare> less = shares;
    less[1].inDisplay = false;
    list.refilter(less);
    EXPECT_EQ(list.listedCount(), all - shares[1].memberCount);
    Names classes = listed(positionOf(CLSCOL_CLASS));
    EXPECT_EQ(std::count(classes.begin(), classes.end(), "B1"), 0);
    EXPECT_GT(std::count(classes.begin(), classes.end(), "A"), 0);
    // Only D's own members: the hierarchy's "Remove All inherited" gives the same flags.
    for (size_t s = 1; s < less.size(); s++)
        less[s].inDisplay = false;
    list.refilter(less);
    EXPECT_EQ(list.listedCount(), shares[0].memberCount);
    list.refilter(shares);
    // Turning off every class below the root must yield the same flags as clearing all inherited
    // shares by hand, leaving D's own members.
    hierarchy->setDisplayBelow(hierarchy->root(), 0);
    list.refilter(hierarchy->displayFlags());
    EXPECT_EQ(list.listedCount(), shares[0].memberCount);
}

// The Static and Virtual cells come from the declaration in the class also for members
// whose definition in shapes.cpp cannot repeat the word.
TEST_F(ClassMembers, StaticAndVirtualIconsOfMembersDefinedOutside)
{
    struct Case {
        const char *name, *className;
        int staticIcon, virtualIcon;
    };
    const Case cases[] = {
        {"made", "D", 8, 0},    // static, defined in shapes.cpp
        {"total", "B2", 8, 0},  // static, defined in shapes.cpp
        {"touch", "A", 0, 10},  // virtual, defined in shapes.cpp
        {"size", "B1", 0, 12},  // pure, defined in shapes.cpp
        {"size", "D", 0, 0},    // overrides without "virtual"
        {"own", "D", 0, 0},
        {"count", "B2", 0, 0},
    };
    for (const Case &c : cases) {
        int found = -1;
        // The last matching row wins, and it is enough because each name and class pair is
        // expected once.
        for (int r = 0; r < list.listedCount(); r++) {
            const ClassMemberRow *row = list.row(list.listedMember(r));
            if (row->name == c.name && row->className == c.className)
                found = r;
        }
        ASSERT_GE(found, 0) << c.className << "::" << c.name;
        EXPECT_EQ(list.cell(found, positionOf(CLSCOL_STATIC), classColumns).icon, c.staticIcon) << c.className << "::" << c.name;
        EXPECT_EQ(list.cell(found, positionOf(CLSCOL_VIRTUAL), classColumns).icon, c.virtualIcon) << c.className << "::" << c.name;
    }
}

TEST_F(ClassMembers, NameListGreysMembersWithoutDefinition)
{
    std::vector<std::string> names;
    std::vector<bool> defined;
    // The defined flags are gathered by member index so they stay parallel to the names handed to
    // the name list.
    for (int m = 0; m < list.memberCount(); m++) {
        names.push_back(list.row(m)->name);
        defined.push_back(mainiClassMemberHasDefinition(position, m));
    }
    ClassNameList n;
    n.load(names, defined);
    ASSERT_EQ(n.listedCount(), list.memberCount());
    int greyDraw = 0, defDraw = 0;
    for (int r = 0; r < n.listedCount(); r++) {
        // With the second argument false no row is greyed; with true, members without a definition
        // are.
        EXPECT_FALSE(n.greyed(r, false));
        const std::string &name = n.name(n.listedMember(r));
        if (r > 0) {
            EXPECT_LE(strICmp(n.name(n.listedMember(r - 1)).c_str(), name.c_str()), 0);
        }
        if (name == "draw")
            (n.greyed(r, true) ? greyDraw : defDraw)++;
    }
    EXPECT_EQ(greyDraw, 1);  // D::draw(const char *) has no definition
    EXPECT_EQ(defDraw, 2);
    // The row one past the end cannot be selected.
    EXPECT_FALSE(n.selectable(n.listedCount(), false));
}

TEST_F(ClassMembers, FitWidthAndFriends)
{
    // A fixed 7 pixels per character makes the widths predictable.
    auto measure = [](const std::string &s) { return (int)s.size() * 7; };
    // The Access column is in icon mode, so its fit width is a fixed 18 whatever the text.
    EXPECT_EQ(classColumnFitWidth(CLSCOL_ACCESS, classColumns, list, measure), 18);
    // The widest Kind text is "Function": 8 characters of 7 pixels plus 20 of padding.
    EXPECT_EQ(classColumnFitWidth(CLSCOL_KIND, classColumns, list, measure), 8 * 7 + 20);
    int nameWidth = classColumnFitWidth(CLSCOL_NAME, classColumns, list, measure);
    EXPECT_GE(nameWidth, 5 * 7 + 20);  // "alpha", "touch", "guard"...

    // The name and kind arrays are sized by this count before they are filled.
    int friends = mainiClassFriendCount(entry);
    ASSERT_EQ(friends, 2);
    std::vector<const char *> names(2);
    std::vector<int> kinds(2);
    mainiClassFriendNames(entry, names.data(), kinds.data());
    Names copies(names.begin(), names.end());
    // Helper sorts before inspect when case is ignored, and the kinds follow through the same
    // index order.
    std::vector<int> order = classFriendOrder(copies);
    EXPECT_EQ(copies[(size_t)order[0]], "Helper");
    EXPECT_EQ(copies[(size_t)order[1]], "inspect");
    EXPECT_STREQ(mainiClassFlagName(kinds[(size_t)order[0]]), "Class");
    EXPECT_STREQ(mainiClassFlagName(kinds[(size_t)order[1]]), "Function");
}

}  // namespace

namespace {

// The wheel: three rows a notch either way, fine steps added up, nothing without a delta.
TEST(ClassWheel, ANotchScrollsThreeRows)
{
    struct Case {
        const char *what;
        std::vector<int> rotations;
        int delta, linesPerAction;
        int rows, rest;
    };
    const Case cases[] = {
        {"one notch down", {-120}, 120, 3, 3, 0},
        {"one notch up", {120}, 120, 3, -3, 0},
        {"two notches in one event", {-240}, 120, 3, 6, 0},
        {"fine steps add up to a notch", {-40, -40, -40}, 120, 3, 3, 0},
        {"a step short of a notch waits", {-100}, 120, 3, 0, -100},
        {"back and forth", {-60, 60}, 120, 3, 0, 0},
        {"lines per action not given", {-120}, 120, 0, 3, 0},
        {"no delta", {-120}, 0, 3, 0, 0},
    };
    // Each call adds the rotation to rest and turns every whole delta into linesPerAction rows,
    // negative rotation giving positive rows; -100 of 120 stays in rest, a linesPerAction of 0
    // still scrolls 3 rows, and a delta of 0 gives no rows and leaves rest 0.
    for (const Case &c : cases) {
        int rest = 0, rows = 0;
        for (int r : c.rotations)
            rows += classWheelRows(rest, r, c.delta, c.linesPerAction);
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(rest, c.rest) << c.what;
    }
}

}  // namespace
