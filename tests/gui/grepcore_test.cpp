// The Doroz Evur search without a window: phrases, wildcards, whole words, regular
// expressions, the comment carry, the Search In filter, Stop and re-entry through the yield,
// long lines, folder walks with a link loop, binary files and the refusals.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "guicore/grepcore.h"
#include "guitest.h"

namespace {

using guitest::TempDir;
namespace fs = std::filesystem;

// Each test gets a fresh temporary folder, a fresh search object and the list of every status
// message the search has posted.
struct GrepTest : testing::Test {
    TempDir dir;
    GrepSearch grep;
    std::vector<std::string> statuses;

    void SetUp() override
    {
        // Status messages are only collected here, so a test can check the last one with
        // statuses.back() or look for one anywhere in the list.
        grep.hooks.status = [this](const std::string &s) { statuses.push_back(s); };
    }
    // Writes the text under the temporary folder and returns the full path; parent folders are
    // made first, so names such as "builtin/commit.c" or "top/sub/deep/d.c" work.
    std::string file(const std::string &name, const std::string &text)
    {
        fs::path p = dir.path / name;
        fs::create_directories(p.parent_path());
        guitest::writeFile(p, text);
        return p.string();
    }
    // Searches the one file for text; the line numbers recorded.
    std::vector<unsigned long> lines(const std::string &text, const std::string &source,
                                     GrepOptions o = GrepOptions())
    {
        // Searches only the analysed-file list. Every call rewrites one.c, so nothing from an
        // earlier call's source is left to match.
        grep.hasAnalyzedFiles = true;
        grep.analyzedFiles = {file("one.c", source)};
        o.text = text;
        o.analyzedFiles = true;
        // EXPECT rather than ASSERT, so a refused search still returns a list (an empty one) and
        // the caller's own check reports the case.
        EXPECT_EQ(grep.search(o), GREP_OK);
        std::vector<unsigned long> out;
        // result() reads the list kept by the Search In filter, not every match; matched() reads
        // every match (see the refilter below).
        for (size_t i = 0; i < grep.resultCount(); i++)
            out.push_back(grep.result(i).line);
        return out;
    }
};

using Lines = std::vector<unsigned long>;

TEST_F(GrepTest, TokenPhrasesWildcardsAndWholeWords)
{
    struct Case {
        const char *text;
        bool matchCase, whole;
        const char *source;
        Lines expected;
    };
    const Case cases[] = {
        // A phrase: the first word ends the token, the last begins it, separators one for one.
        {"a b", true, false, "x = a b;\nx = a  b;\na a b\nxa bc\n", {1, 4}},
        // "*" is any one token: a token ending in get followed by anything.
        {"get*", true, false, "x = get(1);\nx = getter;\nforget x\nget\n", {1, 3}},
        {"count", true, true, "count = 1;\ncounter++;\nrecount();\n", {1}},
        {"count", true, false, "count = 1;\ncounter++;\nrecount();\n", {1, 2, 3}},
        {"Count", false, false, "COUNT\ncount\ncOuNt\ncoun t\n", {1, 2, 3}},
        {"Count", true, false, "COUNT\ncount\nCount\n", {3}},
        // "?" is one character; case folding touches ASCII letters only.
        {"c?t", true, true, "cat\ncut\ncoat\n", {1, 2}},
        {"x->y", true, false, "p = x->y;\np = x - > y;\n", {1}},
        {"\xe9t\xe9", false, false, "\xc9T\xc9\n\xe9T\xe9\n", {2}},
    };
    for (const Case &c : cases) {
        GrepOptions o;
        o.matchCase = c.matchCase;
        o.wholeWords = c.whole;
        // The search text is streamed after a failure, so a failing case names itself.
        EXPECT_EQ(lines(c.text, c.source, o), c.expected) << c.text;
    }
}

TEST_F(GrepTest, RegularExpressionsOneRecordPerLineAnchoredAtTheLineStart)
{
    GrepOptions o;
    o.regex = true;
    struct Case {
        const char *text;
        const char *source;
        Lines expected;
    };
    const Case cases[] = {
        {"ab", "ab ab ab\nxx\nzab\n", {1, 3}},
        {"^foo", "foo x\nx foo\n  foo\n", {1}},
        {"bar$", "x bar\nbar x\nbar\r\n", {1, 3}},
        // An empty match at the start is no match; the search goes on along the line.
        {"b*", "aab\naaa\n\n", {1}},
        {"\\(one\\|two\\)", "two\nthree\n", {1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lines(c.text, c.source, o), c.expected) << c.text;
        // "ab ab ab" has three hits but is one record, so the match count equals the number of
        // expected lines.
        EXPECT_EQ(grep.matchedCount(), c.expected.size()) << c.text;
    }
}

TEST_F(GrepTest, ARefusedPatternReadsNoFileAndSaysWhy)
{
    grep.hasAnalyzedFiles = true;
    // The file holds "(", which a working "\(" would match. A read count of zero therefore shows
    // that each pattern was refused before any file was opened.
    grep.analyzedFiles = {file("one.c", "(\n")};
    GrepOptions o;
    o.analyzedFiles = true;
    struct Case {
        std::string text;
        bool regex;
        const char *why;
    };
    const Case cases[] = {
        {"\\(", true, "Search text refused: Unmatched ( or \\("},
        {"\\(a\\)\\1", true, "Search text refused: Back-references (\\1 to \\9) are not supported"},
        // 300 letters folded are 1,200 bytes of pattern.
        {std::string(300, 'a'), false, "Search text refused: Pattern longer than 1000 bytes"},
    };
    for (const Case &c : cases) {
        o.text = c.text;
        o.regex = c.regex;
        // Each refusal must also leave the search idle and without results; the status gives the
        // reason word for word.
        EXPECT_EQ(grep.search(o), GREP_BAD_PATTERN) << c.text;
        EXPECT_EQ(statuses.back(), c.why);
        EXPECT_EQ(grep.filesRead(), 0u);
        EXPECT_FALSE(grep.running());
        EXPECT_EQ(grep.resultCount(), 0u);
    }
}

TEST_F(GrepTest, CommentStateCarriesPastAHitAndThroughLongLines)
{
    lines("x", "int x; /* start\nx inside\n*/ int x;\nint y = x;\n");
    ASSERT_EQ(grep.matchedCount(), 4u);
    EXPECT_FALSE(grep.matched(0).inComment);
    EXPECT_TRUE(grep.matched(1).inComment);
    EXPECT_TRUE(grep.matched(2).inComment);
    EXPECT_FALSE(grep.matched(3).inComment);
    // "/*/" opens a comment: the tokenizer decides, not a scan for "*/" after "/*".
    lines("x", "/*/ x\nx\n*/\nx\n");
    ASSERT_EQ(grep.matchedCount(), 3u);
    EXPECT_TRUE(grep.matched(1).inComment);
    EXPECT_FALSE(grep.matched(2).inComment);
    // A 3,000-character line is one line: the next one is line 2.
    std::string longLine(2990, 'q');
    EXPECT_EQ(lines("needle", longLine + " needle\nneedle\n"), (Lines{1, 2}));
    // 2,990 q's, a space and "needle" make 2,997 characters; the stored text has no newline.
    EXPECT_EQ(grep.result(0).text.size(), 2997u);
}

TEST_F(GrepTest, SearchInKeepsLinesByWhereTheTextOccurs)
{
    const std::string source = "x = 1; /* x */\n"   // 1: code and comment
                               "x = 1;\n"           // 2: code
                               "s = \"x\";\n"       // 3: string (and code: s)
                               "/* start\n"         // 4
                               "   x in comment\n"  // 5: inside the block
                               "*/\n"               // 6
                               "y = 2; // x\n";     // 7: line comment
    struct Case {
        GrepSearchIn in;
        Lines expected;
    };
    // The fields are read in the order comments, strings, code, inactive code, as these expected
    // lines and the inactive test below show.
    const Case cases[] = {
        {{true, false, false, false}, {1, 5, 7}},
        {{false, true, false, false}, {3}},
        {{false, false, true, false}, {1, 2}},
        {{true, true, true, true}, {1, 2, 3, 5, 7}},
    };
    for (const Case &c : cases) {
        GrepOptions o;
        o.searchIn = c.in;
        o.matchCase = true;
        EXPECT_EQ(lines("x", source, o), c.expected);
    }
    // Re-filtering the same matches: unchecking and checking again gives the same list.
    GrepSearchIn allIn;
    lines("x", source);
    std::vector<std::string> before;
    for (size_t i = 0; i < grep.resultCount(); i++)
        before.push_back(grep.result(i).display);
    grep.refilter({true, false, false, false});
    EXPECT_EQ(grep.resultCount(), 3u);
    // Restoring the default filter gives back the same display lines in the same order, so
    // refiltering loses nothing.
    grep.refilter(allIn);
    std::vector<std::string> after;
    for (size_t i = 0; i < grep.resultCount(); i++)
        after.push_back(grep.result(i).display);
    EXPECT_EQ(after, before);
}

TEST_F(GrepTest, InactiveAndStatementsAskWhetherTheLineIsActive)
{
    grep.hooks.lineActive = [](const std::string &, unsigned long line) { return line == 2 ? 0 : 1; };
    GrepOptions o;
    o.searchIn = {false, false, false, true};
    EXPECT_EQ(lines("v", "int v;\nint v;\n", o), (Lines{2}));
    o.searchIn = {false, false, true, false};
    EXPECT_EQ(lines("v", "int v;\nint v;\n", o), (Lines{1}));
}

TEST_F(GrepTest, DisplayLinesAndTheFileNameForm)
{
    // Without the full-path flag only the base name is shown, and the tab becomes one space.
    EXPECT_EQ(grepDisplayLine("/src/main.c", 12, "int\tx;", false), "main.c (12): int x;");
    EXPECT_EQ(grepDisplayLine("/src/main.c", 12, "int x;", true), "/src/main.c (12): int x;");
    EXPECT_EQ(grepDisplayLine("main.c", 3, "", false), "main.c (3): ");
    lines("x", "int x;\n");
    std::string name = grep.result(0).display;
    // With one result the call returns 1; the display lines are rebuilt from the stored file, line
    // and text.
    EXPECT_EQ(grep.rebuildDisplayLines(true), 1);
    EXPECT_EQ(grep.result(0).display, grep.result(0).file + " (1): int x;");
    // longestResult tracks the rebuilt display line, here the longer full-path form.
    EXPECT_EQ(grep.longestResult(), grep.result(0).display.size());
    grep.rebuildDisplayLines(false);
    EXPECT_EQ(grep.result(0).display, name);
}

// Two files of one base name are named apart: the analysed files as the database names
// them, a folder's by their paths from the common folder once the walk has ended.
TEST_F(GrepTest, FilesOfOneBaseNameAreNamedApart)
{
    std::string top = file("commit.c", "int x;\n"), inner = file("builtin/commit.c", "int x;\n");
    std::string other = file("diff.c", "int x;\n");
    std::vector<std::string> shown;
    // The lines are sorted before comparing, so the order in which files are walked or listed does
    // not matter.
    auto displays = [&] {
        shown.clear();
        for (size_t i = 0; i < grep.resultCount(); i++)
            shown.push_back(grep.result(i).display);
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    GrepOptions o;
    o.text = "x";
    o.directory = dir.path.string();
    o.subdirs = true;
    ASSERT_EQ(grep.search(o), GREP_OK);
    // In a folder walk the two commit.c files are named by their paths from the searched folder;
    // diff.c has no namesake and keeps its base name.
    EXPECT_EQ(displays(), (std::vector<std::string>{"builtin/commit.c (1): int x;",
                                                    "commit.c (1): int x;", "diff.c (1): int x;"}));
    grep.hasAnalyzedFiles = true;
    grep.analyzedFiles = {top, inner, other};
    // The hook gives the database name for the inner file only. The empty answer for the others
    // leaves them with their base names.
    grep.hooks.shownName = [&](const std::string &f) { return f == inner ? "src/builtin/commit.c" : ""; };
    o.analyzedFiles = true;
    ASSERT_EQ(grep.search(o), GREP_OK);
    EXPECT_EQ(displays(), (std::vector<std::string>{"commit.c (1): int x;", "diff.c (1): int x;",
                                                    "src/builtin/commit.c (1): int x;"}));
}

TEST_F(GrepTest, StopDuringTheThirdOfFiveFilesEndsAfterIt)
{
    std::vector<std::string> files;
    for (int i = 1; i <= 5; i++)
        files.push_back(file("f" + std::to_string(i) + ".c", "int hit;\n"));
    grep.hasAnalyzedFiles = true;
    grep.analyzedFiles = files;
    int busy = -1;
    // The hook runs while the search yields. It acts once the status says the third file is being
    // searched, and while the search is still running.
    grep.hooks.yield = [&] {
        if (!statuses.empty() && statuses.back() == grepSearchingText(files[2]) && grep.searching()) {
            // Enter in the search text during the search: refused, nothing freed.
            GrepOptions again;
            again.text = "other";
            // The nested search is refused with GREP_BUSY. The stop that follows lets the third
            // file finish, so three files are read and three hits kept.
            busy = grep.search(again);
            grep.stop();
        }
    };
    GrepOptions o;
    o.text = "hit";
    o.analyzedFiles = true;
    EXPECT_EQ(grep.search(o), GREP_STOPPED);
    EXPECT_EQ(busy, GREP_BUSY);
    EXPECT_EQ(grep.filesRead(), 3u);
    EXPECT_EQ(grep.resultCount(), 3u);
    // The refused nested search with "other" did not replace the running search's text.
    EXPECT_EQ(grep.searchText(), "hit");
    EXPECT_EQ(statuses.back(), "Doroz Evur Canceled after 3 occurrences were found");
    EXPECT_FALSE(grep.running());
    EXPECT_FALSE(grep.searching());
    // stop() returns false when no search is running.
    EXPECT_FALSE(grep.stop());
}

TEST_F(GrepTest, RefusalsLeaveTheLastResults)
{
    lines("x", "x\n");
    GrepOptions o;
    o.analyzedFiles = true;
    // With every Search In box unchecked there is nothing to search, so the search is refused
    // before any file is read.
    o.searchIn = {false, false, false, false};
    o.text = "x";
    EXPECT_EQ(grep.search(o), GREP_NOTHING_TO_SEARCH);
    o.searchIn = GrepSearchIn();
    o.text = "";
    EXPECT_EQ(grep.search(o), GREP_EMPTY_TEXT);
    std::string many;
    // Each "a " is two tokens, a word and a separator: 129 × 2 = 258, over the limit of 256.
    for (int i = 0; i < 129; i++)
        many += "a ";  // 258 tokens
    o.text = many;
    EXPECT_EQ(grep.search(o), GREP_TOO_MANY_TOKENS);
    // None of the three refusals touched the single result from the first search.
    EXPECT_EQ(grep.resultCount(), 1u);
    EXPECT_EQ(grep.result(0).line, 1u);
    // An index past the end (held from before a refilter or a new search) reads an empty
    // match, never past the lists.
    for (size_t past : {size_t(1), size_t(7), size_t(-1)}) {
        // size_t(-1) is the largest index, so the guard must not compute anything that wraps past
        // it.
        EXPECT_TRUE(grep.result(past).file.empty()) << past;
        EXPECT_EQ(grep.result(past).line, 0u) << past;
        EXPECT_TRUE(grep.matched(past).display.empty()) << past;
    }
    o.text = std::string(128, 'a') + std::string(128, ' ');  // 129 tokens
    // The 128 letters are one token, and each space is a separator token of its own: 1 + 128 =
    // 129.
    EXPECT_EQ(grepSplitTokens(o.text).size(), 129u);
    EXPECT_EQ(grepTooManyTokensText(258),
              "The search text has 258 words and separators; at most 256 are searched for.");
}

TEST_F(GrepTest, FoldersByMasksWithSubfoldersLinksAndBinaryFiles)
{
    file("top/a.c", "int key;\n");
    file("top/b.h", "int key;\n");
    // skip.txt fails both masks. The hidden .hidden.c does not appear in either result list.
    file("top/skip.txt", "key\n");
    file("top/.hidden.c", "key\n");
    file("top/sub/c.c", "key\n");
    file("top/sub/deep/d.c", "key\n");
    std::string bin = "key\n";
    // The NUL byte after the text makes bin.c binary, so it is listed but gives no hit.
    bin += '\0';
    file("top/sub/bin.c", bin);
    // "up" leads back to top, so its two files are reached a second time under the link's path.
    fs::create_directory_symlink("..", dir.path / "top" / "sub" / "up");
    GrepOptions o;
    o.text = "key";
    o.directory = (dir.path / "top").string();
    o.masks = "  *.c ,*.h  ,, ";
    // The masks are split at commas, blanks are trimmed, and empty pieces are dropped.
    EXPECT_EQ(grepSplitMasks(o.masks), (std::vector<std::string>{"*.c", "*.h"}));
    EXPECT_EQ(grep.search(o), GREP_OK);
    std::vector<std::string> names;
    for (size_t i = 0; i < grep.resultCount(); i++)
        names.push_back(grep.result(i).file.substr(dir.path.string().size()));
    // Without subdirs only top's own files are searched.
    EXPECT_EQ(names, (std::vector<std::string>{"/top/a.c", "/top/b.h"}));
    o.subdirs = true;
    EXPECT_EQ(grep.search(o), GREP_OK);
    names.clear();
    for (size_t i = 0; i < grep.resultCount(); i++)
        names.push_back(grep.result(i).file.substr(dir.path.string().size()));
    // The link to the parent is searched once and never entered; bin.c is binary.
    EXPECT_EQ(names, (std::vector<std::string>{"/top/a.c", "/top/b.h", "/top/sub/c.c",
                                               "/top/sub/deep/d.c", "/top/sub/up/a.c",
                                               "/top/sub/up/b.h"}));
    // Seven files are listed: a.c, b.h, c.c, d.c, bin.c and the two reached through up. Only six
    // give hits, since bin.c is binary.
    EXPECT_EQ(grep.directoryFiles().size(), 7u);
    EXPECT_EQ(statuses.back(), "6 occurrences found");
}

TEST_F(GrepTest, StopEndsTheFolderWalkAtOnce)
{
    for (int i = 0; i < 20; i++)
        file("top/d" + std::to_string(100 + i) + "/x.c", "int key;\n");
    GrepOptions o;
    o.text = "key";
    o.directory = (dir.path / "top").string();
    o.subdirs = true;
    // The hook stops the search as soon as two files are listed. The counts below show that the
    // walk lists no third file and that only those two are read.
    grep.hooks.yield = [&] {
        if (grep.directoryFiles().size() == 2)
            grep.stop();
    };
    EXPECT_EQ(grep.search(o), GREP_STOPPED);
    EXPECT_EQ(grep.directoryFiles().size(), 2u);
    EXPECT_EQ(grep.filesRead(), 2u);
}

TEST_F(GrepTest, AnUnreadableFileIsReportedAndSkipped)
{
    // A missing file, a folder and a FIFO (which must not wait for a writer).
    std::string fifo = (dir.path / "pipe.c").string();
    // Opening a FIFO for reading would block until a writer appears; the search must report it and
    // go on.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    grep.hasAnalyzedFiles = true;
    grep.analyzedFiles = {(dir.path / "gone.c").string(), dir.path.string(), fifo,
                          file("here.c", "word\n")};
    GrepOptions o;
    o.text = "word";
    o.analyzedFiles = true;
    // The three unreadable entries do not fail the search: the fourth file is still searched and
    // gives its one hit.
    EXPECT_EQ(grep.search(o), GREP_OK);
    EXPECT_EQ(grep.resultCount(), 1u);
    for (const std::string &bad : {(dir.path / "gone.c").string(), dir.path.string(), fifo})
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Could not Open File: " + bad),
                  statuses.end())
            << bad;
}

TEST(GrepListTest, LayoutAndRowsUnderTheMouse)
{
    // With no rows the totals are kept at 1, not 0.
    GrepListLayout empty = grepListLayout(400, 300, 15, 8, 0, 1);
    EXPECT_EQ(empty.vTotal, 1);
    EXPECT_EQ(empty.hTotal, 1);
    EXPECT_EQ(empty.vPage, 1);
    GrepListLayout l = grepListLayout(400, 300, 15, 8, 100, 60);
    // The rows are (300 − 7 − 23 + 14) / 15 = 284 / 15 = 18 whole rows.
    EXPECT_EQ(l.rows, (300 - 7 - 23 + 14) / 15);
    // The columns are (400 − 20) / 8 = 47 characters.
    EXPECT_EQ(l.columns, (400 - 20) / 8);
    EXPECT_EQ(l.vTotal, 100);
    EXPECT_EQ(l.vVisible, l.rows);
    EXPECT_EQ(l.hTotal, 60);
    GrepListLayout few = grepListLayout(400, 300, 15, 8, 3, 60);
    // With fewer items than rows, the visible count is the item count, 3.
    EXPECT_EQ(few.vVisible, 3);
    struct Case {
        int y;
        long first;
        size_t count;
        long row;
    };
    // The row under y is first + (y − 1) / 15. For example, y 16 with first 3 gives 3 + 1 = 4. y
    // 31 with first 3 gives 3 + 2 = 5, which is not below the count of 5, so −1. y 0, or a count
    // of 0, also gives −1.
    const Case cases[] = {{0, 0, 5, -1}, {1, 0, 5, 0}, {15, 0, 5, 0}, {16, 0, 5, 1}, {16, 3, 5, 4}, {31, 3, 5, -1}, {5, 0, 0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(grepRowAt(c.y, 15, c.first, c.count), c.row) << c.y;
}

}  // namespace

namespace {

// The first position whose longest match is not empty, trying every position in turn.
long bruteFirstNonEmpty(const SearchPattern &p, const std::string &line)
{
    // An empty line never calls find and gives −1.
    for (size_t from = 0; from < line.size();) {
        size_t at = 0, n = 0;
        // When no match is left at or after from, the answer is −1.
        if (!p.find(line.data(), line.size(), from, &at, &n))
            return -1;
        if (n > 0)
            return (long)at;
        // An empty match moves the start to one past its position, so each later position still
        // gets its own try.
        from = at + 1;
    }
    return -1;
}

TEST(GrepRegexTest, SkippingAfterEmptyMatchesFindsWhatEveryPositionFinds)
{
    // These patterns include anchors, word boundaries, groups that can match nothing, and
    // alternations with an empty side. They are the cases where skipping past empty matches could
    // jump over a non-empty one.
    const char *patterns[] = {"x*", "\\(ab\\)*", "[a-z]*", "^x*", "\\bfoo", "a\\|b*", "$", "^",
                              "[^a]*", "\\<", "q*r", "\\(\\)", "[0-9]*\\.", ".*", "b$", "^a*b", "*x", "a\\|x*$"};
    const char *lines[] = {"", "x", "aaaa", "ab ab", "yyyx", "  foo", "xfoo foo", "ZZZ", "a.b",
                           "12.5", "rrq", "\xe9\xe9x"};
    for (const char *text : patterns) {
        SearchPattern p;
        ASSERT_EQ(p.compile(text), PATTERN_OK) << text;
        for (const char *line : lines) {
            size_t at = 0, n = 0;
            // The result of findNonEmpty must agree with the brute-force answer, both on the
            // position and on whether anything was found.
            bool found = p.findNonEmpty(line, std::strlen(line), &at, &n);
            long expected = bruteFirstNonEmpty(p, line);
            EXPECT_EQ(found ? (long)at : -1, expected) << text << " on '" << line << "'";
            if (found) {
                EXPECT_GT(n, 0u);
            }
        }
    }
}

}  // namespace
