// The class browser's hierarchy over the real browsing services: the fixture of
// data/classbrowser analysed by vlkc (D : public B1, protected B2; B1 : private A), its
// tree, member partition, display flags, cell matrix and clicks, and the Find page's
// position arithmetic.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "../browse/browsefixture.h"
#include "browse/classbr.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "clsfixture.h"
#include "guicore/clshier.h"

namespace {

// Each test opens the database that vlkc wrote from data/classbrowser and loads its class list,
// and mainiReset runs after each test, so tests do not share class list or history state.
class ClassHierarchyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bfx::start();
        // The vlkc check comes before database() so that a build without vlkc skips each test
        // instead of failing the assertion below.
        if (!std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc")) GTEST_SKIP() << "vlkc is not built";
        // database() runs vlkc only on its first call and returns an empty path when vlkc was
        // missing or failed, so every later test reuses the same file or the same failure.
        ASSERT_FALSE(clsfix::database().empty()) << "vlkc failed on data/classbrowser";
        mainSetConfigOverride(nullptr);
        const char *error = nullptr;
        // error is printed only when it is non-null, so a failed open that gives no message still
        // prints an empty string.
        ASSERT_EQ(OpentheDatabase(clsfix::database().c_str(), &error), 1) << (error ? error : "");
        // The open alone does not load the class list, and entry() below relies on mainiClassFind,
        // so this call must come after OpentheDatabase.
        mainiClassListLoad();  // the class list is loaded by its users, not by the open
    }
    void TearDown() override { mainiReset(); }

    // The class of that name from the class list (a constructor has the class's name too).
    static int entry(const char *name)
    {
        // A class is found by name in the class list and pushed onto the history. The helper
        // returns the history count after that push, not the class index n, and each
        // ClassHierarchy below is built from that value.
        int n = mainiClassFind(name);
        EXPECT_GE(n, 0) << name;
        EXPECT_TRUE(mainiClassToHistory(n)) << name;
        return mainiHistoryCount();
    }
    static ClassNode *find(const ClassHierarchy &h, const std::string &name)
    {
        // This is a linear search of the preorder that returns the first node with that name, or
        // nullptr when none has it.
        for (ClassNode *n : h.preorder())
            if (n->name == name) return n;
        return nullptr;
    }
    // The names of the listed members, in member-list order.
    static std::vector<std::string> listed(const ClassHierarchy &h)
    {
        // The array has one slot more than the member count and every slot starts as nullptr, so a
        // slot that mainiClassMemberNames leaves unset becomes "" below.
        std::vector<const char *> names((size_t)h.memberTotal() + 1, nullptr);
        EXPECT_TRUE(mainiClassMemberNames(h.displayPosition(), names.data()));
        std::vector<std::string> out;
        // Only members whose display flag is on are kept, so listed() follows every setDisplay
        // call made on h.
        for (int m = 0; m < h.memberTotal(); m++)
            if (h.isDisplayed(m)) out.push_back(names[(size_t)m] ? names[(size_t)m] : "");
        return out;
    }
    static std::vector<std::string> rowNames(const ClassCellMatrix &m)
    {
        std::vector<std::string> out;
        // Name cells are collected row by row, so the names come out in drawn order from top to
        // bottom, and a collapsed base that is not drawn is missing.
        for (int r = 0; r < m.rows(); r++)
            for (int c = 0; c < m.columns(); c++)
                if (m.at(r, c).role == CELL_ROLE_NAME) out.push_back(m.at(r, c).text);
        return out;
    }
};

TEST_F(ClassHierarchyTest, TreeOfBasesWithAccessAndStruct)
{
    // Preorder lists the root, then each base followed by that base's own bases before the next
    // sibling. That gives D, then B1, then A (B1's base), then B2.
    ClassHierarchy h(entry("D"));
    ASSERT_NE(h.root(), nullptr);
    EXPECT_EQ(h.root()->name, "D");
    std::vector<std::string> order;
    for (ClassNode *n : h.preorder()) order.push_back(n->name);
    EXPECT_EQ(order, (std::vector<std::string>{"D", "B1", "A", "B2"}));
    ClassNode *b1 = find(h, "B1"), *a = find(h, "A"), *b2 = find(h, "B2");
    ASSERT_TRUE(b1 && a && b2);
    EXPECT_EQ(b1->access, CLASS_ACCESS_PUBLIC);
    EXPECT_EQ(a->access, CLASS_ACCESS_PRIVATE);
    EXPECT_EQ(b2->access, CLASS_ACCESS_PROTECTED);
    // The non-virtual base B1 carries CLASS_INHERIT_PLAIN in isVirtual.
    EXPECT_EQ(b1->isVirtual, CLASS_INHERIT_PLAIN);
    EXPECT_EQ(b2->isStruct, 1);
    EXPECT_EQ(b1->isStruct, 0);
    EXPECT_EQ(h.root()->isStruct, 0);
    EXPECT_EQ(a->parent, b1);
    EXPECT_EQ(b1->nextSibling, b2);
    // A is reached through a private base, yet its class entry still counts as browsable.
    EXPECT_TRUE(mainiIsBrowsableClass(a->classEntry));
}

TEST_F(ClassHierarchyTest, CellMatrixRowsColumnsConnectorsAndIcons)
{
    ClassHierarchy h(entry("D"));
    ClassCellMatrix m;
    m.draw(h);
    ASSERT_EQ(m.rows(), 4);
    EXPECT_EQ(rowNames(m), (std::vector<std::string>{"D", "B1", "A", "B2"}));
    struct Case {
        const char *name;
        int row, column, marker, access;
    };
    // Each node takes four adjacent cells starting at its column: the marker, the display toggle,
    // the access icon and the name. Each level is indented by two columns. For example, B1 sits at
    // column 2, so its toggle is at 3, its access icon at 4 and its name at 5, and A one level
    // deeper sits at 4 with its name at 7.
    const Case cases[] = {
        {"D", 0, 0, CELL_EXPANDED, CELL_PICTURE_NONE},
        {"B1", 1, 2, CELL_EXPANDED, CELL_PUBLIC},
        {"A", 2, 4, CELL_LEAF, CELL_PRIVATE},
        {"B2", 3, 2, CELL_LEAF, CELL_PROTECTED},
    };
    for (const Case &c : cases) {
        ClassNode *n = find(h, c.name);
        ASSERT_NE(n, nullptr) << c.name;
        EXPECT_EQ(n->row, c.row) << c.name;
        EXPECT_EQ(n->column, c.column) << c.name;
        EXPECT_EQ(m.at(c.row, c.column).picture, c.marker) << c.name;
        EXPECT_EQ(m.at(c.row, c.column + 1).picture, CELL_IN_DISPLAY) << c.name;
        EXPECT_EQ(m.at(c.row, c.column + 2).picture, c.access) << c.name;
        EXPECT_EQ(m.at(c.row, c.column + 3).text, c.name) << c.name;
        EXPECT_EQ(m.nodeAt(c.row, c.column), n) << c.name;
    }
    // The root's access cell at column 2 holds a single blank where a base would show an icon.
    EXPECT_EQ(m.at(0, 2).text, " ");               // the root has no access icon
    EXPECT_EQ(m.at(1, 1).picture, CELL_TEE);       // B1, followed by its sibling B2
    EXPECT_EQ(m.at(2, 1).picture, CELL_VERTICAL);  // down past A's row
    EXPECT_EQ(m.at(3, 1).picture, CELL_CORNER);    // B2, the last base
    EXPECT_EQ(m.at(2, 3).picture, CELL_CORNER);    // A under B1
    // B2 sits at column 2, so its name cell is at column 2 + 3 = 5.
    EXPECT_TRUE(m.at(3, 5).italic);                // B2 is a struct
    EXPECT_FALSE(m.at(1, 5).italic);
    // A's name cell is at column 4 + 3 = 7, so the grid spans at least columns 0 to 7.
    EXPECT_GE(m.columns(), 8);
}

TEST_F(ClassHierarchyTest, MembersPartitionedInPreorder)
{
    ClassHierarchy h(entry("D"));
    h.loadMembers();
    ASSERT_GT(h.displayPosition(), 0);
    EXPECT_EQ(h.memberTotal(), mainiClassDisplayMemberCount(h.displayPosition()));
    int sum = 0;
    // The per-node counts add up to the total only if each member of the display list is assigned
    // to exactly one node.
    for (ClassNode *n : h.preorder()) sum += n->memberCount;
    EXPECT_EQ(sum, h.memberTotal());
    // Private members of the bases are not inherited: B1 gives draw, draw, size; A gives
    // alpha, touch, guard; B2 count, total.
    EXPECT_EQ(find(h, "B1")->memberCount, 3);
    EXPECT_EQ(find(h, "A")->memberCount, 3);
    EXPECT_EQ(find(h, "B2")->memberCount, 2);
    EXPECT_EQ(h.displayedCount(), h.memberTotal());

    std::vector<std::string> names = listed(h);
    int own = h.root()->memberCount;
    // The expected length is D's own members plus 3 from B1, 3 from A and 2 from B2, which is own
    // + 8.
    ASSERT_EQ((int)names.size(), own + 8);
    EXPECT_EQ(std::vector<std::string>(names.begin() + own, names.begin() + own + 3), (std::vector<std::string>{"draw", "draw", "size"}));
    for (int m = 0; m < h.memberTotal(); m++) {
        ClassNode *n = h.nodeOfMember(m);
        ASSERT_NE(n, nullptr);
        // The members are split into consecutive ranges in preorder: [0, own) belongs to D, [own,
        // own+3) to B1, [own+3, own+6) to A, and the rest to B2.
        const char *expected = m < own ? "D" : m < own + 3 ? "B1"
                                           : m < own + 6   ? "A"
                                                           : "B2";
        EXPECT_EQ(n->name, expected) << m;
        EXPECT_EQ(h.classOfMember(m), n->classEntry);
    }
    // An index equal to memberTotal() lies past the last range and gives nullptr; an index of -1
    // gives class 0.
    EXPECT_EQ(h.nodeOfMember(h.memberTotal()), nullptr);
    EXPECT_EQ(h.classOfMember(-1), 0);

    // A second hierarchy of the same class splits the same list the same way.
    ClassHierarchy again(entry("D"));
    again.loadMembers();
    EXPECT_EQ(again.displayPosition(), h.displayPosition());
    EXPECT_EQ(again.memberTotal(), h.memberTotal());
    EXPECT_EQ(find(again, "A")->memberCount, 3);
}

TEST_F(ClassHierarchyTest, DisplayCommandsDropOnlyTheirShare)
{
    ClassHierarchy h(entry("D"));
    h.loadMembers();
    int own = h.root()->memberCount;
    int total = h.memberTotal();

    // Turning off B1 drops only B1's three members; A, which lies below B1 in the tree, keeps its
    // own share on.
    h.setDisplay(find(h, "B1"), 0);  // "Remove member from display" on B1
    EXPECT_EQ(h.displayedCount(), total - 3);
    std::vector<std::string> names = listed(h);
    EXPECT_EQ(std::count(names.begin(), names.end(), "alpha"), 1);  // A's members stay
    EXPECT_EQ(std::count(names.begin(), names.end(), "count"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "draw"), 1);  // D's own draw only
    h.setDisplay(find(h, "B1"), 1);
    EXPECT_EQ(h.displayedCount(), total);

    // setDisplayBelow with 0 turns off every node under the root but leaves the root's own flag
    // on. Because D's members come first, only indexes below own stay displayed.
    h.setDisplayBelow(h.root(), 0);  // "Remove All inherited members from display" on D
    EXPECT_EQ(h.displayedCount(), own);
    EXPECT_EQ(h.root()->inDisplay, 1);
    for (int m = 0; m < total; m++) EXPECT_EQ(h.isDisplayed(m), m < own) << m;
    h.setDisplayBelow(h.root(), 1);
    EXPECT_EQ(h.displayedCount(), total);

    // setDisplayByName finds the node by class name, here A, and clears its three members.
    h.setDisplayByName("A", 0);
    EXPECT_EQ(h.displayedCount(), total - 3);
    EXPECT_EQ(find(h, "A")->inDisplay, 0);

    // A grid drawing the same hierarchy picks the changed toggles up.
    ClassCellMatrix m;
    m.draw(h);
    h.setDisplay(find(h, "B2"), 0);
    // The matrix keeps the toggle picture from its last draw until refreshToggles runs. Row 3,
    // column 3 is B2's toggle (its column 2 + 1).
    EXPECT_EQ(m.at(3, 3).picture, CELL_IN_DISPLAY);
    m.refreshToggles();
    EXPECT_EQ(m.at(3, 3).picture, CELL_NOT_IN_DISPLAY);
    // Cell (2, 5) is A's toggle (column 4 + 1), which is still off from the setDisplayByName call
    // above.
    EXPECT_EQ(m.at(2, 5).picture, CELL_NOT_IN_DISPLAY);
}

TEST_F(ClassHierarchyTest, CollapseHidesBasesAndExpandAllShowsThem)
{
    ClassHierarchy h(entry("D"));
    ClassCellMatrix m;
    // The expanded flag has to be set before draw, because draw lays out only the bases of
    // expanded nodes.
    find(h, "B1")->expanded = 0;
    m.draw(h);
    EXPECT_EQ(rowNames(m), (std::vector<std::string>{"D", "B1", "B2"}));
    EXPECT_EQ(m.at(1, 2).picture, CELL_COLLAPSED);
    EXPECT_EQ(m.at(2, 1).picture, CELL_CORNER);  // B2 right under its sibling
    EXPECT_EQ(m.at(1, 1).picture, CELL_TEE);
    // A node that is not drawn gets row -1, which tells callers it has no cell.
    EXPECT_EQ(find(h, "A")->row, -1);

    ClassCellMatrix print;
    // The second argument draws every base as if expanded, without changing any node's expanded
    // flag, as the check on B1 below confirms.
    print.draw(h, true);
    EXPECT_EQ(rowNames(print), (std::vector<std::string>{"D", "B1", "A", "B2"}));
    EXPECT_EQ(print.at(1, 2).picture, CELL_EXPANDED);
    EXPECT_EQ(find(h, "B1")->expanded, 0);  // printing leaves the user's choice alone

    find(h, "B1")->expanded = 1;
    m.draw(h);
    // Redrawing into the same matrix replaces the earlier layout, so all four rows come back.
    EXPECT_EQ(m.rows(), 4);
}

TEST_F(ClassHierarchyTest, ClicksFindTheirCell)
{
    ClassHierarchy h(entry("D"));
    ClassCellMatrix m;
    m.draw(h);
    ClassNode *d = h.root(), *b1 = find(h, "B1"), *a = find(h, "A");
    struct Case {
        int row, column, action;
        ClassNode *node;
        int cellColumn;
    };
    // A row's toggle and access cells both give the toggle action. A connector or a leaf marker
    // gives no action but still reports its own column, while rows outside the grid and an empty
    // cell report column -1.
    const Case cases[] = {
        {1, 3, CELL_ACTION_TOGGLE, b1, 3},      // B1's toggle
        {1, 4, CELL_ACTION_TOGGLE, b1, 4},      // its access icon
        {0, 2, CELL_ACTION_TOGGLE, d, 2},       // the root's blank access cell
        {1, 2, CELL_ACTION_EXPANDER, b1, 2},    // B1's marker
        {1, 5, CELL_ACTION_NAME, b1, 5},        // B1's name
        {1, 500, CELL_ACTION_NAME, b1, 5},      // right of the name: the last column, then left
        {2, 7, CELL_ACTION_NAME, a, 7},         // A's name
        {2, 4, CELL_ACTION_NONE, nullptr, 4},   // a leaf marker
        {2, 1, CELL_ACTION_NONE, nullptr, 1},   // a connector
        {4, 0, CELL_ACTION_NONE, nullptr, -1},  // below the last row
        {-1, 0, CELL_ACTION_NONE, nullptr, -1},
        {3, 0, CELL_ACTION_NONE, nullptr, -1},  // nothing left of it
    };
    for (const Case &c : cases) {
        ClassCellHit hit = m.hit(c.row, c.column);
        EXPECT_EQ(hit.action, c.action) << c.row << "," << c.column;
        EXPECT_EQ(hit.node, c.node) << c.row << "," << c.column;
        EXPECT_EQ(hit.column, c.cellColumn) << c.row << "," << c.column;
    }
    // nameNodeAt accepts both the name cell and the cell right after it, but not the toggle.
    EXPECT_EQ(m.nameNodeAt(1, 5), b1);
    EXPECT_EQ(m.nameNodeAt(1, 6), b1);  // the cell after a name
    EXPECT_EQ(m.nameNodeAt(1, 3), nullptr);
}

TEST_F(ClassHierarchyTest, NoClassGivesALeafRoot)
{
    // When the position matches no class, the hierarchy is a single leaf root with no members, and
    // loadMembers leaves memberTotal() at 0.
    ClassHierarchy h(999999);
    ClassCellMatrix m;
    m.draw(h);
    EXPECT_EQ(m.rows(), 1);
    EXPECT_EQ(m.at(0, 0).picture, CELL_LEAF);
    h.loadMembers();
    EXPECT_EQ(h.memberTotal(), 0);
    EXPECT_EQ(h.nodeOfMember(0), nullptr);
}

TEST(ClassFindTest, FirstNameNotLessAndScrollTop)
{
    const std::vector<std::string> names = {"A", "B1", "b2", "D", "Helper"};
    struct Case {
        const char *text;
        int index;
    };
    // The lookup ignores case and returns the first name not less than the text. For example, "C"
    // lands on "D" at index 3 and "B2" matches "b2" at index 2, while a text beyond the last name,
    // such as "Zebra", gives the last index, 4.
    const Case cases[] = {{"D", 3}, {"d", 3}, {"B", 1}, {"B2", 2}, {"He", 4}, {"", 0}, {"Zebra", 4}, {"C", 3}};
    for (const Case &c : cases) EXPECT_EQ(classFindIndex(names, c.text), c.index) << c.text;
    EXPECT_EQ(classFindIndex({}, "A"), -1);
    EXPECT_EQ(classFindScrollTop(0), 0);  // the first class: the list stays at its top
    EXPECT_EQ(classFindScrollTop(1), 0);
    // The scroll top is the index minus one, clamped at 0: index 4 gives 3, and both 1 and 0 give
    // 0.
    EXPECT_EQ(classFindScrollTop(4), 3);
}

}  // namespace

namespace {

TEST_F(ClassHierarchyTest, DisplayPopupAndItsCommands)
{
    ClassHierarchy h(entry("D"));
    h.loadMembers();
    ClassNode *b1 = find(h, "B1"), *a = find(h, "A");
    std::vector<ClassPopupItem> items = classDisplayPopup(*b1);
    std::vector<int> ids;
    for (const ClassPopupItem &i : items) ids.push_back(i.id);
    // B1 has a base, so its menu ends with the inherited-member entries 204 and 203, which the
    // base-less A lacks below. The first id also differs, 201 for B1, which is displayed, and 202
    // for A after its removal.
    EXPECT_EQ(ids, (std::vector<int>{201, 0, 206, 205, 0, 204, 203}));
    EXPECT_EQ(items[2].label, "Add all Occurences of class \"B1\" to display");
    EXPECT_EQ(items[3].label, "Remove all Occurences of class \"B1\" from display");
    EXPECT_EQ(items[6].label, "Remove All inherited members from display");

    ASSERT_TRUE(classDisplayCommand(h, a, CLASS_POPUP_REMOVE));
    ids.clear();
    for (const ClassPopupItem &i : classDisplayPopup(*a)) ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<int>{202, 0, 206, 205}));  // a class without bases
    EXPECT_EQ(h.displayedCount(), h.memberTotal() - 3);
    // Adding inherited members on B1 turns A's three members back on, since A is B1's base.
    EXPECT_TRUE(classDisplayCommand(h, b1, CLASS_POPUP_ADD_INHERITED));
    EXPECT_EQ(h.displayedCount(), h.memberTotal());
    EXPECT_TRUE(classDisplayCommand(h, h.root(), CLASS_POPUP_REMOVE_INHERITED));
    EXPECT_EQ(h.displayedCount(), h.root()->memberCount);
    // Both an id outside the popup's commands and a null node return false.
    EXPECT_FALSE(classDisplayCommand(h, b1, 207));
    EXPECT_FALSE(classDisplayCommand(h, nullptr, CLASS_POPUP_ADD));

    ClassNode odd;
    odd.name = "Q&A";
    // An ampersand in the class name appears doubled in the label.
    EXPECT_EQ(classDisplayPopup(odd)[2].label, "Add all Occurences of class \"Q&&A\" to display");
}

TEST_F(ClassHierarchyTest, MemberRowsInColumnOrderWithIconsOrWords)
{
    ClassHierarchy h(entry("D"));
    h.loadMembers();
    std::vector<int> all(h.memberTotal());
    // Every member index from 0 to memberTotal() - 1 becomes one row.
    std::iota(all.begin(), all.end(), 0);
    const std::vector<int> columns = {CLASS_COLUMN_ACCESS, CLASS_COLUMN_VIRTUAL, CLASS_COLUMN_STATIC, CLASS_COLUMN_CONST,
                                      CLASS_COLUMN_NAME, CLASS_COLUMN_CLASS, CLASS_COLUMN_KIND, CLASS_COLUMN_TYPE, CLASS_COLUMN_PARAMETER};
    std::vector<bool> icons(9, false);
    // The icons vector is indexed by the CLASS_COLUMN_ constants, not by position in columns, and
    // it marks which columns draw icons instead of words.
    icons[CLASS_COLUMN_ACCESS] = icons[CLASS_COLUMN_VIRTUAL] = true;
    ClassMemberRows rows(h, all, columns, icons);
    ASSERT_EQ(rows.rowCount(), h.memberTotal());
    EXPECT_EQ(rows.columnCount(), 9);
    EXPECT_EQ(rows.columnLabel(0), "");  // icons: no label
    EXPECT_EQ(rows.columnLabel(2), "Static");
    EXPECT_EQ(rows.columnLabel(4), "Name");
    EXPECT_EQ(rows.columnLabel(8), "Parameter");
    EXPECT_TRUE(rows.iconColumn(0));
    EXPECT_FALSE(rows.iconColumn(2));
    bool sawPrivate = false, sawVirtual = false, sawOverload = false;
    for (int r = 0; r < rows.rowCount(); r++) {
        std::string name = rows.cellText(r, 4);
        if (name == "own") {
            EXPECT_EQ(rows.cellIcon(r, 0), CELL_PRIVATE);
            EXPECT_EQ(rows.cellText(r, 0), "");
            EXPECT_EQ(rows.cellText(r, 5), "D");
            EXPECT_EQ(rows.cellText(r, 6), "Object");
            sawPrivate = true;
        }
        if (name == "size" && rows.cellText(r, 5) == "B1") {
            EXPECT_EQ(rows.cellIcon(r, 1), CLASS_ICON_PURE);
            EXPECT_EQ(rows.cellText(r, 3), "Const");
            // The Const column is not flagged in icons, so it shows the word "Const" and its
            // cellIcon is 0.
            EXPECT_EQ(rows.cellIcon(r, 3), 0);  // the Const column shows words
            sawVirtual = true;
        }
        if (name == "draw" && rows.cellText(r, 8).find("int") != std::string::npos) sawOverload = true;
    }
    EXPECT_TRUE(sawPrivate && sawVirtual && sawOverload);
    // Rows outside the range give empty text and icon 0 rather than failing.
    EXPECT_EQ(rows.cellText(rows.rowCount(), 0), "");
    EXPECT_EQ(rows.cellIcon(-1, 0), 0);
}

}  // namespace

namespace {

// Faulty sources can make a class its own base, directly or through another class: the
// tree stays finite.
TEST_F(ClassHierarchyTest, CyclicBasesEndTheTree)
{
    // The directory is allocated once and never freed, so it outlives the test, as the fixture's
    // own directory does.
    static vlktest::TempDir *dir = new vlktest::TempDir("vlkcls");
    dir->write("loop.h", "class Ring;\n"
                         "class Link : public Ring { public: int next; };\n"
                         "class Ring : public Link { public: int size; };\n"
                         "class Self : public Self { public: int me; };\n");
    std::string chain = "class C0 { public: int c0; };\n";
    // This builds a single line of classes, with each Ci deriving from C(i-1) from C0 up to
    // CLASS_HIERARCHY_MAX_DEPTH + 5, so the chain is five levels deeper than the limit.
    for (int i = 1; i <= CLASS_HIERARCHY_MAX_DEPTH + 5; i++)
        chain += "class C" + std::to_string(i) + " : public C" + std::to_string(i - 1) + " { public: int c" + std::to_string(i) + "; };\n";
    dir->write("chain.h", chain);
    std::string db = dir->path("loop.vdb");
    ASSERT_EQ(vlktest::runVlkc({"-q", "-db", db, "loop.h", "chain.h"}, dir->dir.string()).code, 0);
    // The fixture's database is replaced here, so the reset comes first and the class list is
    // loaded again after the open.
    mainiReset();
    const char *error = nullptr;
    ASSERT_EQ(OpentheDatabase(db.c_str(), &error), 1) << (error ? error : "");
    mainiClassListLoad();
    for (const char *name : {"Ring", "Link", "Self"}) {
        ClassHierarchy h(entry(name));
        // For each cyclic class, the cycle ends the tree within three nodes. For example, Ring
        // lists Ring, then Link, then Ring again without bases.
        EXPECT_LE((int)h.preorder().size(), 3) << name;
        if (std::string(name) == "Ring") {
            EXPECT_EQ(h.preorder().size(), 3u);  // Ring, Link, Ring again without bases
        }
        h.loadMembers();
        ClassCellMatrix m;
        m.draw(h, true);
        // Even with every base expanded for printing, each node gets exactly one drawn row.
        EXPECT_EQ(m.rows(), (int)h.preorder().size()) << name;
    }
    // A chain of bases deeper than the limit ends at the limit.
    std::string deepest = "C" + std::to_string(CLASS_HIERARCHY_MAX_DEPTH + 5);
    ClassHierarchy deep(entry(deepest.c_str()));
    // The tree holds the root plus CLASS_HIERARCHY_MAX_DEPTH levels of bases, so the nodes past
    // the limit are dropped.
    EXPECT_EQ((int)deep.preorder().size(), CLASS_HIERARCHY_MAX_DEPTH + 1);
    ClassCellMatrix m;
    m.draw(deep);
    EXPECT_EQ(m.rows(), CLASS_HIERARCHY_MAX_DEPTH + 1);
    // The deepest node's column is twice its depth and its name sits three cells further, which
    // keeps the width within 2 × CLASS_HIERARCHY_MAX_DEPTH + 8.
    EXPECT_LE(m.columns(), 2 * CLASS_HIERARCHY_MAX_DEPTH + 8);
}

}  // namespace
