// The text writer's pages: headers, page breaks, separate files and cut texts, compared
// with the exact text a user gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "reports/reporttext.h"
#include "reports_util.h"

namespace {

using rtest::fs::path;

// The line under each title: 79 '=' signs, so it stays one column short of the 80-column page.
const std::string rule = std::string(79, '=') + "\n";

// Text of the page-number line: 69 spaces, then "Page n". It opens each page when all reports go
// to one file.
std::string pageLine(int n)
{
    return std::string(69, ' ') + "Page " + std::to_string(n) + "\n";
}

// Left padding is half the spare width of an 80-column line, rounded down. For example, "Function
// Metrics Report" has 23 characters, so it gets (80 - 23) / 2 = 28 spaces.
std::string centred(const std::string &title)
{
    return std::string((80 - title.size()) / 2, ' ') + title + "\n";
}

TEST(ReportText, SingleFileTwoReports)
{
    path file = rtest::scratch("text") / "all.txt";
    // With a file and no folder or prefix, every report is written into that one file.
    ReportWriter *w = reporttextBegin(file.c_str(), nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // begin returns the lines its header took: the page line, the title and the rule. Each
    // dictionary entry returns its own line count: a blank line, the name line, and a location
    // line that shows only the base name "a.c". An entry with no file has no location line, so it
    // returns 2.
    EXPECT_EQ(w->begin(REP_DICTIONARY, 0), 3);
    EXPECT_EQ(w->dictionary(nullptr, "alpha", "Function", "/src/a.c", "12", nullptr), 3);
    EXPECT_EQ(w->dictionary(nullptr, "beta", "Macro", nullptr, "0", nullptr), 2);
    w->end(REP_DICTIONARY);
    // The 6 is the width of the name column. "alpha " fills it, and each value is right-aligned in
    // a 6-wide field under " Lines".
    w->begin(REP_FUNC_METRICS, 6);
    const unsigned long v[] = {10, 7, 2, 1};
    EXPECT_EQ(w->metricRow(REP_FUNC_METRICS, nullptr, "alpha ", v, 4), 1);
    w->end(REP_FUNC_METRICS);
    reporttextEnd();
    EXPECT_EQ(reporttextFailedPath(), nullptr);

    std::string expected = pageLine(1) + centred("Data Dictionary Summary Report") + rule +
                           "\nalpha   (Function)\n   [a.c, 12]\n" + "\nbeta   (Macro)\n" + "\f" + pageLine(2) +
                           centred("Function Metrics Report") + rule + "       Lines   Code  Comment  Blank\n" +
                           "alpha     10      7      2      1\n";
    EXPECT_EQ(rtest::readFile(file), expected);
}

TEST(ReportText, PageBreakRepeatsTheTitle)
{
    // The header takes 3 lines and the count starts one past it; a page breaks before an
    // entry whose lines would take the count past 60. Entries without a file (2 lines) end
    // exactly on the count of 60 after 28 of them: the 28th stays, the 29th moves.
    struct Case {
        const char *file;
        int perPage, pages;
        std::string last, next;
    };
    // With a file, each entry takes 3 lines, so 18 fit on a page: 60 entries fill 4 pages (18, 18,
    // 18, 6), and e17 is the last on page 1. With no file, 28 fit: 3 pages (28, 28, 4), and e27 is
    // the last on page 1.
    const Case cases[] = {
        {"a.c", 18, 4, "\ne17   (Function)\n   [a.c, 1]\n", "\ne18   (Function)\n"},
        {nullptr, 28, 3, "\ne27   (Function)\n", "\ne28   (Function)\n"},
    };
    for (const Case &c : cases) {
        // Each scratch call makes a fresh folder, so the two cases never read each other's file.
        path file = rtest::scratch("text") / "dict.txt";
        ReportWriter *w = reporttextBegin(file.c_str(), nullptr, nullptr);
        w->begin(REP_DICTIONARY, 0);
        for (int i = 0; i < 60; i++) {
            std::string name = "e" + std::to_string(i);
            w->dictionary(nullptr, name.c_str(), "Function", c.file, "1", nullptr);
        }
        w->end(REP_DICTIONARY);
        reporttextEnd();

        std::string text = rtest::readFile(file);
        std::string header2 = "\f" + pageLine(2) + centred("Data Dictionary Summary Report") + rule;
        size_t at = text.find(header2);
        ASSERT_NE(at, std::string::npos) << c.perPage;
        ASSERT_GE(at, c.last.size());
        EXPECT_EQ(text.substr(at - c.last.size(), c.last.size()), c.last);
        EXPECT_EQ(text.substr(at + header2.size(), c.next.size()), c.next);
        // Every page holds at most 60 lines.
        size_t start = 0;
        int pages = 0;
        // Splits the text at form feeds, taking each piece as one page and counting its newlines
        // as its lines.
        while (start < text.size()) {
            size_t ff = text.find('\f', start);
            std::string page = text.substr(start, ff == std::string::npos ? std::string::npos : ff - start);
            EXPECT_LE(std::count(page.begin(), page.end(), '\n'), 60);
            pages++;
            start = ff == std::string::npos ? text.size() : ff + 1;
        }
        EXPECT_EQ(pages, c.pages) << c.perPage;
        // The last page must carry its own number.
        EXPECT_NE(text.find(pageLine(c.pages)), std::string::npos);
    }
}

TEST(ReportText, SeparateFilesAndCutTexts)
{
    path dir = rtest::scratch("sep");
    // With a folder and prefix, each report goes to its own file named prefix plus a
    // report-specific extension. These files have no page line and no form feeds.
    ReportWriter *w = reporttextBegin(nullptr, dir.c_str(), "rep");
    w->begin(REP_FUNCTION_XREF, 0);
    std::string type(70, 't');
    // The type is cut to 61 characters plus "...". After the 15-character "  Declared as: ", the
    // line ends at column 79.
    EXPECT_EQ(w->xrefEntity(REP_FUNCTION_XREF, nullptr, "f", "Function", type.c_str()), 3);
    EXPECT_EQ(w->xrefRef(REP_FUNCTION_XREF, "Define  ", nullptr, "a.c", "3", nullptr, "a.c", 2), 1);
    w->end(REP_FUNCTION_XREF);
    // A 25-character name exactly fills the 25-wide name column, and the value columns follow it
    // directly.
    w->begin(REP_FILE_METRICS, 25);
    const unsigned long v[] = {1, 2, 3, 4, 5};
    w->metricRow(REP_FILE_METRICS, nullptr, "a_very_long_file_name_th!", v, 5);
    w->end(REP_FILE_METRICS);
    reporttextEnd();

    EXPECT_EQ(rtest::readFile(dir / "rep.pux"),
              centred("Function Cross Reference Report") + rule + "\nf   (Function)\n" + "  Declared as: " +
                  std::string(61, 't') + "...\n" + "    Define   [a.c, 3]     a.c\n");
    EXPECT_EQ(rtest::readFile(dir / "rep.fme"),
              centred("File Metrics Report") + rule + std::string(25, ' ') +
                  " Lines   Code  Comment  Blank  Functions\n" + "a_very_long_file_name_th!     1      2      3      4      5\n");
    // Proves no other file was created in the folder.
    EXPECT_EQ(rtest::pageNames(dir), (std::set<std::string>{"rep.fme", "rep.pux"}));
}

// File Average Metrics: seven columns and the name column fit the 80-column page (no line
// past column 79), and each value ends under the end of its heading.
TEST(ReportText, FileAverageMetricsFitThePage)
{
    path dir = rtest::scratch("fam");
    ReportWriter *w = reporttextBegin(nullptr, dir.c_str(), "rep");
    w->begin(REP_FILE_AVG_METRICS, 25);
    const unsigned long v[] = {1234567890, 12345678, 123456, 12345, 1234, 1234567, 12345};
    w->metricRow(REP_FILE_AVG_METRICS, nullptr, "a_very_long_file_name_th!", v, 7);
    const unsigned long small[] = {1, 2, 3, 4, 5, 6, 7};
    // The expected lines below show a 20-wide name column, not the 25 asked for. The long name is
    // cut to "a_very_long_file_na!". The 20 columns plus the 59-wide heading make exactly 79.
    w->metricRow(REP_FILE_AVG_METRICS, nullptr, "short.c                  ", small, 7);
    w->end(REP_FILE_AVG_METRICS);
    reporttextEnd();
    std::string text = rtest::readFile(dir / "rep.fam");
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text ending in a newline becomes a line. The 5 expected lines are the title, the rule,
    // the heading and the two rows.
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    ASSERT_EQ(lines.size(), 5u);
    const std::string &head = lines[2];
    EXPECT_EQ(head, std::string(20, ' ') + " Cyclomatic  Modified  Strict  Lines   Code  Comment  Blank");
    EXPECT_EQ(lines[3], "a_very_long_file_na! 1234567890  12345678  123456  12345   1234  1234567  12345");
    EXPECT_EQ(lines[4], "short.c                       1         2       3      4      5        6      7");
    for (const std::string &l : lines)
        EXPECT_LE(l.size(), 79u) << l;
    // Each value's last digit stands under its heading's last letter.
    for (const char *heading : {"Cyclomatic", "Modified", "Strict", "Lines", "Code", "Comment", "Blank"}) {
        // last is the index of the heading's final letter. The row must have a digit there,
        // followed by a space or the end of the line.
        size_t last = head.find(heading) + std::strlen(heading) - 1;
        EXPECT_NE(lines[4][last], ' ') << heading;
        EXPECT_TRUE(last + 1 == lines[4].size() || lines[4][last + 1] == ' ') << heading;
    }
}

}  // namespace
