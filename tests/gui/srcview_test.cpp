// The source view's model: open and close through the cache, scrolling and centring,
// hit tests, selection text, find, and the comment state after random scrolls.
#include <random>

#include <gtest/gtest.h>

#include "guicore/srcview.h"
#include "guitest.h"

namespace {

using guitest::TempDir;

// Each test gets a fresh temporary folder and line cache. file() writes the text there and returns
// the full path.
struct ViewTest : testing::Test {
    TempDir dir;
    SourceLineCache cache;
    std::string file(const std::string &name, const std::string &text)
    {
        std::string p = (dir.path / name).string();
        guitest::writeFile(p, text);
        return p;
    }
};

TEST_F(ViewTest, AFailedOpenKeepsTheFileShown)
{
    SourceViewModel view;
    std::string msg, a = file("a.c", "int a;\n");
    ASSERT_TRUE(view.openFile(cache, a, msg));
    // The failed open reports the path appended straight after the colon. It leaves the view on
    // a.c, with a.c's use count unchanged at 1.
    EXPECT_FALSE(view.openFile(cache, (dir.path / "gone.c").string(), msg));
    EXPECT_EQ(msg, "Could not Open File:" + (dir.path / "gone.c").string());
    EXPECT_EQ(view.fileName(), a);
    EXPECT_EQ(cache.useCount(a), 1);
    view.scrollToLine(1);
    ASSERT_TRUE(view.rowLine(0));
    EXPECT_EQ(view.rowLine(0)->tokens[0].text, "int");
    // The same file again is not acquired twice; another file releases the first.
    ASSERT_TRUE(view.openFile(cache, a, msg));
    EXPECT_EQ(cache.useCount(a), 1);
    ASSERT_TRUE(view.openFile(cache, file("b.c", "b\n"), msg));
    EXPECT_EQ(cache.useCount(a), 0);
    // Closing releases the last file, so b.c's use count drops to zero as well.
    view.close();
    EXPECT_EQ(cache.useCount((dir.path / "b.c").string()), 0);
}

TEST_F(ViewTest, ScrollingAndCentringArithmetic)
{
    std::string text;
    for (int i = 1; i <= 100; i++)
        text += "line " + std::to_string(i) + "\n";
    SourceViewModel view;
    std::string msg;
    ASSERT_TRUE(view.openFile(cache, file("l.c", text), msg));
    view.setRows(20);
    EXPECT_EQ(view.maxTop(), 81);
    // Height 400, line height 16: 11 rows above the centre line.
    EXPECT_EQ(srcCentredTop(50, 400, 16), 50 - 11);
    EXPECT_EQ(srcCentredTop(3, 400, 16), 1);
    view.scrollToLine(srcCentredTop(100, 400, 16));
    EXPECT_EQ(view.topLine(), 81);  // the last page
    EXPECT_EQ(view.visible().size(), 20u);
    // Lines are numbered from 1, so 0 leaves the top where it was.
    view.scrollToLine(0);  // ignored
    EXPECT_EQ(view.topLine(), 81);
    view.scrollToLine(5);
    EXPECT_EQ(view.visible().size(), 21u);
    EXPECT_EQ(view.rowLine(0)->tokens[2].text, "5");
    SourceMetrics m;
    m.labelHeight = 20;
    m.lineHeight = 16;
    // A = 400 - 20 - 15 - 1 - 8 = 356 = 22 * 16 + 4: 22 rows.
    EXPECT_EQ(srcRowsForHeight(m, 400, 15), 22);
    struct Row {
        int y;
        long row;
    };
    // From y = 21 each row is 16 pixels high: 21 to 36 is row 0, 37 starts row 1, and 100 gives
    // (100 - 21) / 16 = 4. The case y = 20 gives -1.
    for (Row r : {Row{5, 0}, Row{20, -1}, Row{21, 0}, Row{36, 0}, Row{37, 1}, Row{100, 4}})
        EXPECT_EQ(srcRowAt(m, r.y), r.row) << r.y;
}

TEST(ViewHitTest, TokensUnderThePointerWithLineNumbersAndScroll)
{
    TokenOptions o;
    o.tabSpace = 4;
    // Display columns with tab width 4: "ab" 0 to 2, the tab 2 to 4, "cd" 4 to 6, the blank 6 to
    // 7, "x" 7 to 8.
    TokenLine line("ab\tcd x\n", false, o);  // ab | tab 2..4 | cd 4..6 | blank | x | end
    struct Case {
        bool numbers;
        long hScroll;
        int x;
        bool onToken;
        size_t token, column, under;
    };
    // charWidth 8: text starts at 10, or 66 with line numbers.
    const Case cases[] = {
        {false, 0, 0, true, 0, 2, 0},  // left of the text: first token
        {false, 0, 10, true, 0, 2, 0},
        {false, 0, 19, true, 0, 2, 1},
        {false, 0, 30, true, 1, 4, 2},  // inside the tab
        {false, 0, 45, true, 2, 6, 4},
        {false, 0, 200, false, 0, 8, 23},  // beyond the last token
        {true, 0, 75, true, 0, 2, 1},
        {true, 16, 59, true, 0, 2, 1},  // scrolled two characters
        {true, 16, 75, true, 1, 4, 3},  // inside the tab
    };
    for (const Case &c : cases) {
        SourceMetrics m;
        m.charWidth = 8;
        m.lineHeight = 16;
        m.lineNumbers = c.numbers;
        m.hScroll = c.hScroll;
        TokenHit h = srcHitToken(m, line, c.x);
        EXPECT_EQ(h.onToken, c.onToken) << c.x;
        // The token index is checked only on a hit. Off the text, only the columns count.
        if (h.onToken) {
            EXPECT_EQ(h.token, c.token) << c.x;
        }
        EXPECT_EQ(h.column, c.column) << c.x;
        EXPECT_EQ(h.under, c.under) << c.x;
    }
}

TEST_F(ViewTest, SelectionText)
{
    SourceLineCache tabs(25, 4);
    auto f = tabs.acquire(file("s.c", "abcdefgh\n\tx\ny\r\nlast"));
    struct Case {
        long a, e;
        size_t ca, ce;
        const char *text;
    };
    const Case cases[] = {
        {1, 1, 2, 6, "cdef"},  // forward: third to sixth character
        {1, 1, 5, 3, "de"},    // backward ends ordered
        {-1, 1, 0, 3, ""},     // no anchor
        {2, 2, 0, 1, "\t"},    // an end inside the tab takes it in
        {2, 2, 1, 5, "x"},     // a start inside the tab leaves it out
        {1, 3, 6, 1, "gh\n\tx\ny"},
        {3, 1, 1, 6, "gh\n\tx\ny"},  // backward over lines
        {3, 4, 1, 9, "\r\nlast"},
        {0, -3, 0, 3, "abc"},  // lines below 1 count as line 1
        {4, 9, 1, 99, "ast"},  // lines past the end as the last
        {1, 1, 7, 20, "h\n"},
    };
    for (const Case &c : cases) {
        SourceSelection s{c.a, c.e, c.ca, c.ce};
        EXPECT_EQ(srcSelectionText(f.get(), s, 4), c.text) << c.a << " " << c.e;
    }
    // With no file there is nothing to copy, so the text is empty.
    EXPECT_EQ(srcSelectionText(nullptr, SourceSelection{1, 1, 0, 3}, 4), "");
    size_t from = 0, to = 0;
    EXPECT_TRUE(srcSelectionSpan(SourceSelection{3, 1, 2, 5}, 2, 9, from, to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 9u);
    EXPECT_TRUE(srcSelectionSpan(SourceSelection{3, 1, 2, 5}, 3, 9, from, to));
    EXPECT_EQ(to, 2u);
    // Equal columns on one line select nothing.
    EXPECT_FALSE(srcSelectionSpan(SourceSelection{2, 2, 4, 4}, 2, 9, from, to));
}

TEST_F(ViewTest, FindVisitsMatchesInOrderAndWrapsBothWays)
{
    SourceViewModel view;
    std::string msg;
    ASSERT_TRUE(view.openFile(cache, file("f.c", "int count = 0;\n"  // 1
                                                 "no match here\n"   // 2
                                                 "Count(count);\n"   // 3
                                                 "cou\nnt\n"         // 4, 5
                                                 "x.count->y\n"),    // 6
                              msg));
    // compileCount counts pattern builds, so the difference shows one build for all six lines.
    long before = FindPattern::compileCount();
    // A new search returns 1, lists the line numbers with a match and selects the first match.
    EXPECT_EQ(view.findAll("count"), 1);
    EXPECT_EQ(FindPattern::compileCount() - before, 1);  // once per search
    EXPECT_EQ(view.hitLines, (std::vector<size_t>{1, 3, 6}));
    struct Stop {
        long line;
        size_t from, to;
    };
    auto at = [&](Stop s) {
        EXPECT_EQ(view.selection.anchorLine, s.line);
        EXPECT_EQ(view.selection.startColumn, s.from);
        EXPECT_EQ(view.selection.endColumn, s.to);
    };
    at({1, 4, 9});
    EXPECT_EQ(view.findAll("count"), 0);  // same text, same file
    view.findNext(true);
    at({3, 0, 5});  // case folded
    view.findNext(true);
    at({3, 6, 11});  // second match on the same line
    view.findNext(true);
    at({6, 2, 7});
    view.findNext(true);
    at({1, 4, 9});  // wrapped to the first
    view.findNext(false);
    at({6, 2, 7});  // and back to the last
    view.findNext(false);
    at({3, 6, 11});
    // Case sensitive: a new search.
    view.ignoreCase = false;
    EXPECT_EQ(view.findAll("count"), 1);
    EXPECT_EQ(view.hitLines, (std::vector<size_t>{1, 3, 6}));
    EXPECT_EQ(view.findAll("Count"), 1);
    EXPECT_EQ(view.hitLines, (std::vector<size_t>{3}));
    // Several units in one line; never across lines.
    view.ignoreCase = true;
    EXPECT_EQ(view.findAll("x.count"), 1);
    EXPECT_EQ(view.hitLines, (std::vector<size_t>{6}));
    at({6, 0, 7});
    EXPECT_EQ(view.findAll("cou nt"), 1);
    EXPECT_TRUE(view.hitLines.empty());
    EXPECT_EQ(view.hitIndex, -1);
    EXPECT_EQ(view.findNext(true), 0);
    SourceViewModel none;
    // A model with no file open finds nothing either.
    EXPECT_EQ(none.findNext(true), 0);
}

TEST_F(ViewTest, CommentStateAfterRandomScrollsEqualsAFreshTokenization)
{
    const char *pieces[] = {"/*", "*/", "\"", "'", "//", "x", " ", "\\", "#include <a/*b>",
                            "int", ";"};
    // A fixed seed makes the same 400 lines and scroll positions on every run.
    std::mt19937 rng(7);
    std::string text;
    for (int l = 0; l < 400; l++) {
        int n = int(rng() % 6);
        for (int i = 0; i < n; i++)
            text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
        text += "\n";
    }
    SourceViewModel view;
    std::string msg;
    ASSERT_TRUE(view.openFile(cache, file("r.c", text), msg));
    const SourceFile *f = view.file();
    // The whole file tokenized from its first line.
    std::vector<TokenLine> fresh;
    bool state = false;
    for (size_t l = 1; l <= f->lineCount(); l++) {
        fresh.emplace_back(f->line(l), state, view.tokens);
        state = fresh.back().endInComment;
    }
    view.setRows(30);
    for (int k = 0; k < 200; k++) {
        // The top may exceed maxTop and be held back, so the reference row is found from
        // topLine(), not from top.
        long top = long(rng() % f->lineCount()) + 1;
        view.scrollToLine(top);
        for (size_t r = 0; r < view.visible().size(); r++) {
            const TokenLine &got = view.visible()[r];
            const TokenLine &want = fresh[size_t(view.topLine()) - 1 + r];
            ASSERT_EQ(got.startInComment, want.startInComment) << top << " " << r;
            ASSERT_EQ(got.endInComment, want.endInComment);
            ASSERT_EQ(got.tokens.size(), want.tokens.size());
            for (size_t t = 0; t < got.tokens.size(); t++) {
                ASSERT_EQ(got.tokens[t].text, want.tokens[t].text);
                ASSERT_EQ(got.tokens[t].inComment, want.tokens[t].inComment);
                ASSERT_EQ(got.tokens[t].inString, want.tokens[t].inString);
            }
        }
    }
}

TEST_F(ViewTest, HighlightNameNamesTheFirstEqualToken)
{
    SourceViewModel view;
    std::string msg;
    // The tokens are "int", " ", "main", "(", "int", " ", "argc", so "argc" starts after 13
    // characters and ends at 17.
    ASSERT_TRUE(view.openFile(cache, file("h.c", "int main(int argc) { main2(); }\n"), msg));
    EXPECT_TRUE(view.highlightName(1, "argc"));
    EXPECT_EQ(view.namedToken, 7);
    EXPECT_EQ(view.selection.startColumn, 13u);
    EXPECT_EQ(view.selection.endColumn, 17u);
    EXPECT_EQ(view.selectionText(), "argc");
    // Only whole tokens match: "mai" equals neither "main" nor "main2". The failure clears
    // namedToken and the selection.
    EXPECT_FALSE(view.highlightName(1, "mai"));
    EXPECT_EQ(view.namedToken, 0);
    EXPECT_EQ(view.selection.anchorLine, -1);
    EXPECT_FALSE(view.highlightName(9, "main"));
}

}  // namespace
