// HTML page sets written from databases of the real analyzer: pages of the three modes,
// navigation, escaping, failures, and every link resolving.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reports/report.h"
#include "reports/reporthtml.h"
#include "reports/reportkinds.h"
#include "reports_util.h"

namespace {

namespace fs = rtest::fs;

// Pages that reportPages never counts as report pages, whatever was selected.
const std::set<std::string> fixedPages = {"index.html", "title.html", "glossary.html", "table_of_contents.html",
                                          "entity_index.html"};

// Pages of the set that are neither fixed nor annotated sources ("<id>.html").
std::set<std::string> reportPages(const fs::path &dir)
{
    std::set<std::string> pages;
    for (const std::string &name : rtest::pageNames(dir)) {
        // A source page's name is all digits before its .html ending; the last five characters are
        // taken as that ending.
        bool source = std::all_of(name.begin(), name.end() - 5, [](char c) { return c >= '0' && c <= '9'; });
        if (!fixedPages.count(name) && !source)
            pages.insert(name);
    }
    return pages;
}

// Opens the database and selects the given titles, or every report in the registry when none are
// given. It then writes an HTML set into a new scratch directory with no progress callback. EXPECT
// is used rather than ASSERT because gtest's ASSERT macros need a void function.
fs::path generate(const fs::path &db, const std::vector<const char *> &titles, int mode, int split)
{
    EXPECT_TRUE(rtest::openDb(db));
    fs::path dir = rtest::scratch("html");
    if (titles.empty()) {
        int count = 0;
        const char **all = nullptr;
        reportList(&count, &all);
        reportSelectList(count, all);
    } else {
        reportSelectList(static_cast<int>(titles.size()), titles.data());
    }
    reportSetHtml(dir.c_str(), mode, split);
    reportGenerate(0, nullptr);
    return dir;
}

void expectLinksResolve(const fs::path &dir)
{
    size_t links = 0;
    std::vector<std::string> problems = rtest::checkLinks(dir, &links);
    // gtest builds the streamed message only when the expectation fails, so problems.front() is
    // reached only when problems has an element. The count check keeps a set with almost no links
    // from passing.
    EXPECT_TRUE(problems.empty()) << problems.size() << " broken, first: " << problems.front();
    EXPECT_GT(links, 10u);
}

// Returns the text from the first from through the end of the first to after it, so "x<a>y</a>z"
// with "<a>" and "</a>" gives "<a>y</a>". It is empty when from is absent, and the rest of the
// text when to is absent.
std::string between(const std::string &text, const std::string &from, const std::string &to)
{
    size_t a = text.find(from);
    if (a == std::string::npos)
        return std::string();
    size_t b = text.find(to, a);
    return text.substr(a, b == std::string::npos ? std::string::npos : b - a + to.size());
}

TEST(ReportHtml, AlphabeticPagesAndNavigation)
{
    // Mode 1 gives one dictionary page per initial. a and B go to the pages of their letters
    // whatever their case, and _ goes to Non-Alpha.
    fs::path dir = generate(rtest::fixtureDb("alpha", {"names.c"}), {"Data Dictionary"}, 1, 0);
    EXPECT_EQ(reportPages(dir),
              (std::set<std::string>{"dictionary_Non-Alpha.html", "dictionary_A.html", "dictionary_B.html"}));
    std::string a = rtest::readFile(dir / "dictionary_A.html");
    EXPECT_EQ(a.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", 0), 0u);
    EXPECT_NE(a.find("<title>Data Dictionary Summary Report [A]</title></head>"), std::string::npos);
    EXPECT_NE(a.find("<b>a</b></a>   (Function)"), std::string::npos);
    EXPECT_NE(rtest::readFile(dir / "dictionary_B.html").find("<b>B</b></a>"), std::string::npos);
    EXPECT_NE(rtest::readFile(dir / "dictionary_Non-Alpha.html").find("<b>_</b></a>"), std::string::npos);
    // All 27 buckets in the bar, only the three used ones linked.
    std::string bar = between(a, "<table BORDER CELLPADDING=4 summary=\"\"><tr>", "</tr></table>");
    // 27 cells, Non-Alpha plus one per letter, of which only the three buckets holding names are
    // links; C stays a plain cell.
    size_t cells = 0, linked = 0;
    for (size_t at = bar.find("<td>"); at != std::string::npos; at = bar.find("<td>", at + 1))
        cells++;
    for (size_t at = bar.find("<a href="); at != std::string::npos; at = bar.find("<a href=", at + 1))
        linked++;
    EXPECT_EQ(cells, 27u);
    EXPECT_EQ(linked, 3u);
    EXPECT_NE(bar.find("<td><a href=\"dictionary_Non-Alpha.html\">Non-Alpha</a></td><td><a "
                       "href=\"dictionary_A.html\">A</a></td><td><a href=\"dictionary_B.html\">B</a></td><td>C</td>"),
              std::string::npos);
    // The table of contents points the report at its first page, the Non-Alpha one.
    EXPECT_NE(rtest::readFile(dir / "table_of_contents.html")
                  .find("<a TARGET=\"kvr\" href=\"dictionary_Non-Alpha.html\">Data Dictionary Summary Report</a>"),
              std::string::npos);
    expectLinksResolve(dir);
}

TEST(ReportHtml, PagesOfAFixedNumberOfEntities)
{
    // Mode 2 with split 2 pages the two reports by entities. a and the b of each file fill page 0,
    // and c fills page 1.
    fs::path dir = generate(rtest::fixtureDb("split", {"one.c", "two.c"}),
                            {"Data Dictionary", "Function Cross Reference"}, 2, 2);
    EXPECT_EQ(reportPages(dir), (std::set<std::string>{"dictionary_0.html", "dictionary_1.html",
                                                       "function_xref_0.html", "function_xref_1.html"}));
    std::string p0 = rtest::readFile(dir / "dictionary_0.html");
    std::string p1 = rtest::readFile(dir / "dictionary_1.html");
    // Each entry carries its kind in parentheses, so counting ( counts entries.
    EXPECT_EQ(std::count(p0.begin(), p0.end(), '('), 3) << p0;  // a, b, b
    EXPECT_NE(p1.find("<b>c</b>"), std::string::npos);
    EXPECT_NE(p1.find("<title>Data Dictionary Summary Report [c]</title>"), std::string::npos);
    // One-character start names label their cells with one character.
    EXPECT_NE(p0.find("<td><a href=\"dictionary_0.html\">a</a></td><td><a href=\"dictionary_1.html\">c</a></td>"),
              std::string::npos);
    // No NUL byte from a one-character cell label may leak into the page.
    EXPECT_EQ(p0.find('\0'), std::string::npos);
    // Every dictionary entry of a function links to its cross-reference entry.
    EXPECT_NE(p1.find("<a href=\"function_xref_1.html#"), std::string::npos);
    expectLinksResolve(dir);
}

TEST(ReportHtml, OnePagePerReport)
{
    // With every report in mode 0, there is exactly one page per registry row with an HTML base,
    // named after that base, and no failure.
    fs::path dir = generate(rtest::exampleDb(), {}, 0, 0);
    std::set<std::string> pages;  // every report that has a page, under its row's name
    for (const ReportKind &kind : reportKinds)
        if (kind.html.base)
            pages.insert(std::string(kind.html.base) + ".html");
    EXPECT_EQ(reportPages(dir), pages);
    EXPECT_EQ(reportFailedPath(), nullptr);
    std::string dictionary = rtest::readFile(dir / "dictionary.html");
    // With the cross reference written too, dictionary entries link to it, and the complexity page
    // links its metric title to the glossary.
    EXPECT_NE(dictionary.find("\">[xref]</a>"), std::string::npos);
    EXPECT_NE(rtest::readFile(dir / "funccpx.html").find("<a href=\"glossary.html#Cyclomatic\">"), std::string::npos);
    expectLinksResolve(dir);
}

TEST(ReportHtml, EveryModeOfTheExampleLinksCompletely)
{
    // Mode 2 with several split sizes, then mode 1, must all leave no broken link.
    for (int split : {1, 3, 1000}) {
        fs::path dir = generate(rtest::exampleDb(), {}, 2, split);
        SCOPED_TRACE("split " + std::to_string(split));
        expectLinksResolve(dir);
    }
    fs::path dir = generate(rtest::exampleDb(), {}, 1, 0);
    expectLinksResolve(dir);
}

TEST(ReportHtml, LinksOnlyToReportsWritten)
{
    // Without the cross reference, the dictionary carries no [xref] link.
    fs::path dir = generate(rtest::exampleDb(), {"Data Dictionary", "Unused Objects"}, 0, 0);
    EXPECT_EQ(rtest::readFile(dir / "dictionary.html").find("[xref]"), std::string::npos);
    expectLinksResolve(dir);

    // Names outside the Data Dictionary are not linked to it.
    dir = generate(rtest::exampleDb(), {"Function Cross Reference", "Invocation Tree"}, 0, 0);
    // Without the dictionary, the other reports' names are not linked to it.
    EXPECT_EQ(rtest::readFile(dir / "invocation.html").find("dictionary.html"), std::string::npos);
    EXPECT_EQ(rtest::readFile(dir / "function_xref.html").find("dictionary.html"), std::string::npos);
    expectLinksResolve(dir);
}

TEST(ReportHtml, SourcePagesNumberTheRealLines)
{
    // In mode 1, Function High Complexity gives no report page of its own. The table of contents
    // has no <br><p>, and the entity index has no link.
    fs::path dir = generate(rtest::exampleDb(), {"Function High Complexity"}, 1, 0);
    EXPECT_TRUE(reportPages(dir).empty());
    std::string toc = rtest::readFile(dir / "table_of_contents.html");
    EXPECT_EQ(toc.find("<br><p>"), std::string::npos);
    EXPECT_EQ(rtest::readFile(dir / "entity_index.html").find("<a href"), std::string::npos);

    // main.c has 21 lines: anchors 1 to 21, in the page titled with its name.
    bool found = false;
    // Source pages are found by their title, since their file names are numbers.
    for (const std::string &name : rtest::pageNames(dir)) {
        std::string page = rtest::readFile(dir / name);
        if (page.find("<title>main.c</title>") == std::string::npos)
            continue;
        // The page holds its text in a pre block and embeds reporthtmlSourceStyle verbatim in a
        // style element.
        EXPECT_NE(page.find("</head><body><pre>"), std::string::npos);
        // How the page renders is checked in a browser engine (srcpage-layout).
        EXPECT_NE(page.find(std::string("<style type=\"text/css\">") + reporthtmlSourceStyle + "</style>"),
                  std::string::npos);
        found = true;
        // Anchors run to 21 and no further, matching main.c's line count.
        EXPECT_NE(page.find("<a name=\"21\">"), std::string::npos);
        EXPECT_EQ(page.find("<a name=\"22\">"), std::string::npos);
        EXPECT_NE(page.find("<font color=green>#include</font> &lt;stdio.h&gt;"), std::string::npos);
    }
    EXPECT_TRUE(found);
}

TEST(ReportHtml, TextsFromTheCodeAreEscaped)
{
    // The escape fixture's names, macros and file name all hold <, > or &.
    fs::path db = rtest::fixtureDb("escape", {"esc.cpp", "x&y.h"});
    // Modes 0 and 2, with one entity per page.
    for (int mode : {0, 2}) {
        fs::path dir = generate(db, {}, mode, 1);
        SCOPED_TRACE("mode " + std::to_string(mode));
        bool sawScript = false, sawFile = false;
        for (const std::string &name : rtest::pageNames(dir)) {
            std::string page = rtest::readFile(dir / name);
            std::string lower = page;
            // Lower-casing catches a script tag written in any case.
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            EXPECT_EQ(lower.find("<script"), std::string::npos) << name;
            // Raw x&y, operator<( and operator&= may appear nowhere; each must be escaped.
            EXPECT_EQ(page.find("x&y"), std::string::npos) << name;
            EXPECT_EQ(page.find("operator<("), std::string::npos) << name;
            EXPECT_EQ(page.find("operator&="), std::string::npos) << name;
            EXPECT_EQ(page.find("<b>not bold</b>"), std::string::npos) << name;
            // At least one page must hold the escaped script and the escaped file name, so the
            // checks above cannot pass on pages that leave these texts out.
            sawScript = sawScript || page.find("&lt;script&gt;alert") != std::string::npos;
            sawFile = sawFile || page.find("x&amp;y.h") != std::string::npos;
        }
        EXPECT_TRUE(sawScript);
        EXPECT_TRUE(sawFile);
        expectLinksResolve(dir);
    }
}

TEST(ReportHtml, APageThatCannotBeCreatedIsReported)
{
    ASSERT_TRUE(rtest::openDb(rtest::exampleDb()));
    fs::path dir = rtest::scratch("html");
    // A directory stands where dictionary.html would go, so that page cannot be put in place.
    fs::create_directories(dir / "dictionary.html");
    const char *titles[] = {"Data Dictionary", "Macro Cross Reference"};
    reportSelectList(2, titles);
    reportSetHtml(dir.c_str(), 0, 0);
    reportGenerate(0, nullptr);
    // The failure names the page and gives the system's reason for a directory.
    ASSERT_NE(reportFailedPath(), nullptr);
    EXPECT_EQ(fs::path(reportFailedPath()).filename(), "dictionary.html");
    ASSERT_NE(reportFailure(), nullptr);
    EXPECT_EQ(std::string(reportFailure()), "unable to replace '" + (dir / "dictionary.html").string() +
                                                "': Is a directory");
    // The pages are put in place together or not at all: nothing of the run stays.
    std::vector<std::string> left;
    // Only the blocking directory remains; no page of the run was left beside it.
    for (const auto &entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"dictionary.html"});
}

// Whatever stands in a page's place that no page may replace refuses the run as the page
// is begun, in the one wording of every output, naming the page as the run spelt it (not
// where a link there leads), and stays as it was.
TEST(ReportHtml, APageNoFileMayReplaceIsRefusedInTheOneWording)
{
    ASSERT_TRUE(rtest::openDb(rtest::exampleDb()));
    struct Case {
        const char *what;
        const char *reason;
    };
    // A directory, a FIFO and a symbolic link to a directory. The FIFO's reason is the run's own
    // wording, the others are the system's.
    const Case cases[] = {
        {"folder", "Is a directory"},
        {"fifo", "is not a regular file"},
        {"link to a folder", "Is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = rtest::scratch("html-refused");
        fs::path page = dir / "dictionary.html";
        const std::string what = c.what;
        if (what == "folder") {
            fs::create_directories(page);
        } else if (what == "fifo") {
            // mkfifo makes a named pipe that only the owner can read and write.
            ASSERT_EQ(mkfifo(page.c_str(), 0600), 0);
        } else {
            fs::create_directories(dir / "elsewhere");
            // The link target is relative, so it resolves to dir/elsewhere.
            fs::create_symlink("elsewhere", page);
        }
        const char *titles[] = {"Data Dictionary", "Macro Cross Reference"};
        reportSelectList(2, titles);
        reportSetHtml(dir.c_str(), 0, 0);
        reportGenerate(0, nullptr);
        ASSERT_NE(reportFailure(), nullptr);
        // For the link too, the message names the page path as the run built it, not elsewhere.
        EXPECT_EQ(std::string(reportFailure()), "unable to replace '" + page.string() + "': " + c.reason);
        std::vector<std::string> left;
        for (const auto &entry : fs::directory_iterator(dir))
            left.push_back(entry.path().filename().string());
        // Sorted because directory order is unspecified; in the link case the target directory
        // also remains.
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected = {"dictionary.html"};
        if (what == "link to a folder")
            expected = {"dictionary.html", "elsewhere"};
        EXPECT_EQ(left, expected);
        // symlink_status does not follow links, so these checks confirm that the FIFO and the link
        // are still there as themselves.
        EXPECT_EQ(what == "fifo", fs::is_fifo(fs::symlink_status(page)));
        EXPECT_EQ(what == "link to a folder", fs::is_symlink(fs::symlink_status(page)));
    }
}

TEST(ReportHtml, AnEmptyDirectoryIsTheCurrentOne)
{
    ASSERT_TRUE(rtest::openDb(rtest::exampleDb()));
    fs::path dir = rtest::scratch("cwd");
    fs::path before = fs::current_path();
    // An empty directory string writes into the current directory, so the test moves into the
    // scratch directory for the run.
    fs::current_path(dir);
    const char *titles[] = {"Project Metrics"};
    reportSelectList(1, titles);
    reportSetHtml("", 0, 0);
    reportGenerate(0, nullptr);
    // The working directory is restored before checking, so later tests run where they started.
    fs::current_path(before);
    // index.html and the Project Metrics page, projmr.html, landed in dir.
    EXPECT_TRUE(fs::exists(dir / "index.html"));
    EXPECT_TRUE(fs::exists(dir / "projmr.html"));
}

}  // namespace
