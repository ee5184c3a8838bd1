// The class browser printout's layout: pages of member lines, the member table's columns
// across the page and cells cut into lines, each as a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guicore/clsprint.h"

namespace {

// What every plan keeps: the hierarchy rows in order, every line of every member printed
// once and in order, no page drawing more lines than it holds, members with lines only
// under the title and header, and a member split only when it is longer than a page holds.
void checkPlan(const ClassPrintPlan &plan, int hierarchyRows, const std::vector<int> &lines, const std::string &what)
{
    int rows = 0, headers = 0;
    size_t member = 0;
    int done = 0;  // lines of member printed so far
    for (const ClassPrintPage &p : plan.pages) {
        if (p.hierarchyRows) {
            EXPECT_EQ(p.firstHierarchyRow, rows) << what;
        }
        rows += p.hierarchyRows;
        if (p.members) {
            EXPECT_TRUE(p.membersHeader) << what;
            EXPECT_EQ(p.firstMember, (int)member) << what;
            EXPECT_EQ(p.firstLine, done) << what;
        }
        headers += p.membersHeader;
        int used = p.membersHeader ? p.headerLine + 2 + p.lines : p.hierarchyRows;
        EXPECT_LE(used, plan.linesPerPage) << what;
        if (p.membersHeader) {
            EXPECT_GE(p.headerLine, p.hierarchyRows) << what;
        }
        int left = p.lines;
        for (int k = 0; k < p.members; k++) {
            ASSERT_LT(member, lines.size()) << what;
            int whole = std::max(1, lines[member]);
            int here = std::min(left, whole - done);
            EXPECT_GT(here, 0) << what;
            if (here < whole) {
                EXPECT_GT(whole, plan.linesPerPage - 2) << what << ": member " << member << " split";
            }
            left -= here;
            done += here;
            if (done == whole) {
                member++;
                done = 0;
            }
        }
        EXPECT_EQ(left, 0) << what;
    }
    EXPECT_EQ(member, lines.size()) << what;  // every member printed, once
    EXPECT_EQ(done, 0) << what;
    EXPECT_EQ(rows, hierarchyRows) << what;
    EXPECT_GE(headers, 1) << what;
    if (hierarchyRows <= 14 && plan.pages[0].membersHeader) {
        EXPECT_EQ(plan.pages[0].headerLine, 14) << what;
    }
}

// Members of one line each: every line a page draws is counted.
TEST(ClassPrintPlanTest, PagesHoldTitleHeaderAndEveryMember)
{
    struct Case {
        int rows, members;
        bool header, footer;
        int linesPerPage, pages;
    };
    const Case cases[] = {
        {3, 10, false, false, 80, 1},  // hierarchy padded to 14, title, header, 10 members
        {3, 10, true, true, 74, 1},
        {3, 64, false, false, 80, 1},  // 14 + 2 + 64 = 80
        {3, 65, false, false, 80, 2},
        {3, 64, true, false, 77, 2},
        {20, 0, false, false, 80, 1},
        {0, 0, false, false, 80, 1},
        {3, 200, true, true, 74, 3},     // 58 + 72 + 70 after page 1 starts at line 14
        {100, 10, false, false, 80, 2},  // a hierarchy longer than a page
        {79, 1, false, false, 80, 2},    // no title left alone at the foot of a page
    };
    for (const Case &c : cases) {
        ClassPrintPlan plan = classPrintPlan(c.rows, c.members, c.header, c.footer);
        std::string what = std::to_string(c.rows) + " rows, " + std::to_string(c.members) + " members";
        EXPECT_EQ(plan.linesPerPage, c.linesPerPage) << what;
        EXPECT_EQ(plan.pageCount(), c.pages) << what;
        for (const ClassPrintPage &p : plan.pages) {
            EXPECT_EQ(p.lines, p.members) << what;
            EXPECT_EQ(p.firstLine, 0) << what;
        }
        checkPlan(plan, c.rows, std::vector<int>((size_t)c.members, 1), what);
    }
}

// Members whose cells wrap: a member's lines stay together on one page, and only a member
// longer than a page goes on over the next pages.
TEST(ClassPrintPlanTest, WrappedMembersKeepTheirLinesTogether)
{
    struct Case {
        const char *what;
        int rows;
        std::vector<int> lines;
        int pages;
        std::vector<int> membersOnPage;  // members with lines on each page
    };
    std::vector<int> many(40, 2);  // 80 lines: 64 on page 1 (32 members), 16 on page 2
    const Case cases[] = {
        {"two-line members", 3, many, 2, {32, 8}},
        {"a member that does not fit below the others moves whole", 3, {60, 5}, 2, {1, 1}},
        {"a member taller than the room below the hierarchy starts on page 2", 3, {70}, 2, {0, 1}},
        {"a member longer than a page goes on over the pages", 3, {200, 1}, 3, {1, 1, 2}},
        {"a count below 1 counts as one line", 0, {0, -4, 1}, 1, {3}},
    };
    for (const Case &c : cases) {
        ClassPrintPlan plan = classPrintPlan(c.rows, c.lines, false, false);
        EXPECT_EQ(plan.pageCount(), c.pages) << c.what;
        std::vector<int> members;
        for (const ClassPrintPage &p : plan.pages)
            members.push_back(p.members);
        EXPECT_EQ(members, c.membersOnPage) << c.what;
        checkPlan(plan, c.rows, c.lines, c.what);
    }
    // The long member: 64 lines under the hierarchy, 78 on the next page, the rest after.
    ClassPrintPlan plan = classPrintPlan(3, std::vector<int>{200, 1}, false, false);
    ASSERT_EQ(plan.pageCount(), 3);
    EXPECT_EQ(plan.pages[0].lines, 64);
    EXPECT_EQ(plan.pages[1].firstLine, 64);
    EXPECT_EQ(plan.pages[1].lines, 78);
    EXPECT_EQ(plan.pages[2].firstLine, 142);
    EXPECT_EQ(plan.pages[2].lines, 59);
}

// The columns: natural widths while they fit, the widest narrowed to a common cap when they
// do not (never below the label), the whole table scaled when the labels alone are too wide.
TEST(ClassPrintColumnsTest, EveryColumnEndsInsideTheTable)
{
    struct Case {
        const char *what;
        std::vector<int> natural, minimum;
        int gap, available;
        std::vector<int> widths;
        double scale;
    };
    const Case cases[] = {
        {"fits as measured", {50, 20, 100}, {30, 20, 40}, 10, 500, {50, 20, 100}, 1},
        {"exactly the width", {50, 20, 100}, {30, 20, 40}, 10, 200, {50, 20, 100}, 1},
        {"the widest is narrowed", {50, 20, 400}, {30, 20, 40}, 10, 300, {50, 20, 200}, 1},
        {"two wide ones share the cap", {300, 20, 400}, {30, 20, 40}, 10, 300, {125, 20, 125}, 1},
        {"never below the label", {300, 20, 400}, {200, 20, 40}, 10, 300, {200, 20, 50}, 1},
        {"a minimum above the natural width", {10, 20}, {40, 20}, 0, 100, {40, 20}, 1},
        {"labels too wide: scaled", {300, 300}, {100, 100}, 0, 100, {100, 100}, 0.5},
        {"no columns", {}, {}, 10, 100, {}, 1},
    };
    for (const Case &c : cases) {
        ClassPrintColumns cols = classPrintColumns(c.natural, c.minimum, c.gap, c.available);
        EXPECT_EQ(cols.widths, c.widths) << c.what;
        EXPECT_DOUBLE_EQ(cols.scale, c.scale) << c.what;
        ASSERT_EQ(cols.lefts.size(), c.widths.size()) << c.what;
        int x = 0;
        for (size_t k = 0; k < cols.widths.size(); k++) {
            EXPECT_EQ(cols.lefts[k], x) << c.what;
            x += cols.widths[k] + c.gap;
        }
        EXPECT_LE(x * cols.scale, c.available + 1e-9) << c.what;
    }
}

// One unit per character (a UTF-8 sequence is one character), counting what was measured.
struct Measure {
    long measured = 0;
    int operator()(const std::string &s)
    {
        measured += (long)s.size();
        int n = 0;
        for (unsigned char ch : s)
            n += (ch & 0xC0) != 0x80;
        return n;
    }
};

TEST(ClassPrintWrapTest, LinesFitAndBreakAtBlanksAndCommas)
{
    struct Case {
        const char *text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"(int)", 10, {"(int)"}},
        {"", 10, {""}},
        {"(Widget *,Callback_Data *,int,const char *)", 16, {"(Widget *,", "Callback_Data *,", "int,const char", "*)"}},
        {"const char *name, int size", 12, {"const char", "*name, int", "size"}},
        {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        {"ab, cd", 3, {"ab,", "cd"}},
        {"\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", 4, {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}},  // never a split sequence
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"abc", 0, {"a", "b", "c"}},  // one character at least, however narrow
        {"   x", 2, {" ", "x"}},
    };
    for (const Case &c : cases) {
        Measure m;
        std::vector<std::string> lines =
            classPrintWrap(c.text, c.width, [&m](const std::string &s) { return m(s); });
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

// A parameter list of hundreds of kilobytes is measured a few prefixes per line, never the
// whole rest of it for every line.
TEST(ClassPrintWrapTest, LongTextsAreMeasuredLineByLine)
{
    std::string text = "(";
    for (int k = 0; k < 20000; k++)
        text += "int p" + std::to_string(k) + ",";
    text += ")";
    Measure m;
    std::vector<std::string> lines = classPrintWrap(text, 60, [&m](const std::string &s) { return m(s); });
    const long measured = m.measured;
    std::string joined;
    for (const std::string &line : lines) {
        EXPECT_LE(m(line), 60);
        joined += line;
    }
    // Only the blanks at the cuts are dropped.
    std::string compact;
    for (char ch : text)
        if (ch != ' ')
            compact += ch;
    std::string joinedCompact;
    for (char ch : joined)
        if (ch != ' ')
            joinedCompact += ch;
    EXPECT_EQ(joinedCompact, compact);
    EXPECT_LT(measured, (long)text.size() * 40);
}

}  // namespace
