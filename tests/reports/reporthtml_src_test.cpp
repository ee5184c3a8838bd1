// The annotated source highlighter: line anchors, comments, literals, directives, braces,
// keywords and escaping.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "reports/reporthtml.h"

namespace {

// Passes the text's bytes and their count, not a C string, and returns what the highlighter
// appended.
std::string annotate(const std::string &text)
{
    std::string out;
    reporthtmlAnnotateText(text.data(), text.size(), &out);
    return out;
}

// The markup expected at the start of every line: a named anchor, then the line number followed by
// five spaces in a smaller font.
std::string anchor(int n)
{
    return "<a name=\"" + std::to_string(n) + "\"><font size=-1>" + std::to_string(n) + "     </font></a>";
}

// The same anchor for a line that begins inside a block comment, with an explicit black color, as
// the two-line comment case shows.
std::string commentAnchor(int n)
{
    return "<a name=\"" + std::to_string(n) + "\"><font color= #000000 size=-1>" + std::to_string(n) +
           "     </font></a>";
}

// Literals open with a capital-F Font and close with </Font>, unlike comments and directives. A
// string cut off by its line end closes with lower-case </font> instead, as its case shows.
const std::string lit = "<Font color=#dc0dc0>";

TEST(ReportHtmlSource, Highlighter)
{
    struct Case {
        const char *name;
        std::string text;
        std::string expected;
    };
    // Each expected text opens with anchor(1), and every line break is followed by the next line's
    // anchor. A line comment, directive or string open at the break closes after the newline and
    // before that anchor. A block comment stays open, and its next line gets commentAnchor.
    const Case cases[] = {
        {"stringizing hash stays plain", "#define STR(x) #x",
         anchor(1) + "<font color=green>#define</font> STR(x) #x"},
        {"include brackets escaped", "#include <stdio.h>",
         anchor(1) + "<font color=green>#include</font> &lt;stdio.h&gt;"},
        {"line comment closed on the next line", "a // \"q\" <b>\nb",
         anchor(1) + "a <font color=red>// \"q\" &lt;b&gt;\n</font>" + anchor(2) + "b"},
        {"tilde after comment opener", "/*~ x */",
         anchor(1) + "<font color=red>/*<font color=purple size=+1><b>~</b></font> x */</font>"},
        {"block comment over two lines", "/* a\nb */ int",
         anchor(1) + "<font color=red>/* a\n" + commentAnchor(2) + "b */</font> <b>int</b>"},
        {"string ends with its line", "s = \"abc\nint x;",
         anchor(1) + "s = " + lit + "\"abc\n</font>" + anchor(2) + "<b>int</b> x;"},
        {"escaped quote in a character literal", "c = '\\'';",
         anchor(1) + "c = " + lit + "'\\''</Font>;"},
        {"two backslashes escape nothing", "'\\\\' x", anchor(1) + lit + "'\\\\'</Font> x"},
        {"double quote inside a character literal", "'\"' int", anchor(1) + lit + "'\"'</Font> <b>int</b>"},
        {"keyword in a string is plain", "\"int\" int", anchor(1) + lit + "\"int\"</Font> <b>int</b>"},
        {"keywords match their case exactly", "Int INT int", anchor(1) + "Int INT <b>int</b>"},
        {"parenthesis and comma belong to words", "(int)x, f(char, int)", anchor(1) + "(int)x, f(char, int)"},
        {"braces", "{}", anchor(1) + "<Font size=+2 ><b>{</b></font><Font size=+2 ><b>}</b></font>"},
        {"ampersands and brackets escaped", "a && b < c > d & e", anchor(1) + "a &amp;&amp; b &lt; c &gt; d &amp; e"},
        {"ampersand escaped in a comment", "// a&b", anchor(1) + "<font color=red>// a&amp;b</font>"},
        {"markup in a string is escaped", "\"<script>&\"",
         anchor(1) + lit + "\"&lt;script&gt;&amp;\"</Font>"},
        {"comment close outside a comment is plain", "int*/**/x",
         anchor(1) + "<b>int</b>*<font color=red>/**/</font>x"},
        {"lone hash closes its font", "#\nx", anchor(1) + "<font color=green>#\n</font>" + anchor(2) + "x"},
        {"comment open at the end of the file is closed", "/* x", anchor(1) + "<font color=red>/* x</font>"},
        {"empty text", "", ""},
    };
    // The case name is printed with any mismatch.
    for (const Case &c : cases)
        EXPECT_EQ(annotate(c.text), c.expected) << c.name;
}

TEST(ReportHtmlSource, LongLinesKeepTheirNumbers)
{
    // Lines of 1500 and 3000 characters still get one anchor each, and the final newline starts no
    // fourth numbered line.
    std::string text = std::string(1500, 'x') + "\n" + std::string(3000, 'y') + "\nz\n";
    std::string out = annotate(text);
    size_t anchors = 0;
    // Counts anchors by searching again one past each hit.
    for (size_t at = out.find("<a name="); at != std::string::npos; at = out.find("<a name=", at + 1))
        anchors++;
    EXPECT_EQ(anchors, 3u);
    EXPECT_NE(out.find(anchor(3) + "z\n"), std::string::npos);
    EXPECT_EQ(out.find("<a name=\"4\""), std::string::npos);
}

}  // namespace

// The page as a reader sees it: markup dropped, entities read back.
static std::string rendered(const std::string &html)
{
    // Skips tags by jumping to their '>' and reads back the three entities the highlighter writes.
    // Any other entity shows as ?, so a stray one is visible in the comparison.
    std::string text;
    for (size_t i = 0; i < html.size(); i++) {
        if (html[i] == '<') {
            i = html.find('>', i);
            continue;
        }
        if (html[i] == '&') {
            size_t end = html.find(';', i);
            std::string entity = html.substr(i, end - i + 1);
            text += entity == "&lt;" ? "<" : entity == "&gt;" ? ">"
                                         : entity == "&amp;"  ? "&"
                                                              : "?";
            i = end;
            continue;
        }
        text += html[i];
    }
    return text;
}

// Tab-indented code after 9, 10 and 100 lines: every line number takes the width of the
// largest, and tabs reach the 8-column stops of the source line, so each character of the
// code is in the same column of the page on every line.
TEST(ReportHtmlSource, CodeKeepsItsColumns)
{
    // Four line shapes repeat: a leading tab, a tab after two characters, two leading tabs, and a
    // tab after a multi-byte character.
    std::vector<std::string> lines;
    for (int n = 1; n <= 120; n++) {
        switch (n % 4) {
        case 0: lines.push_back("\tint a;\t/* x */"); break;
        case 1: lines.push_back("ab\tc {\t}"); break;
        case 2: lines.push_back("\t\tif (x < 1)\treturn;"); break;
        default: lines.push_back("caf\xc3\xa9\t\"s\";"); break;  // a two-byte character is one column
        }
    }
    // Expected columns of the source line, tabs expanded by hand.
    auto expand = [](int n) -> std::string {
        // Tabs go to the next multiple of 8. "ab\tc" pads ab with six spaces, so c lands in column
        // 8; after "c {" fills columns 8 to 10, five spaces reach column 16.
        switch (n % 4) {
        case 0: return "        int a;  /* x */";
        case 1: return "ab      c {     }";
        case 2: return "                if (x < 1)      return;";
        default: return "caf\xc3\xa9    \"s\";";
        }
    };
    std::string source;
    for (const std::string &l : lines)
        source += l + "\n";
    // Each source line must render as exactly one page line, so splitting on newlines gives 120
    // lines.
    std::string page = rendered(annotate(source));
    std::vector<std::string> shown;
    size_t start = 0;
    for (size_t nl; (nl = page.find('\n', start)) != std::string::npos; start = nl + 1)
        shown.push_back(page.substr(start, nl - start));
    ASSERT_EQ(shown.size(), 120u);
    // %3d pads the number to the width of 120 and five spaces follow, so each number part takes 8
    // columns, as in "  9     ". The samples sit around the 1-, 2- and 3-digit boundaries.
    for (int n : {1, 8, 9, 10, 11, 99, 100, 101, 120}) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d     ", n);
        EXPECT_EQ(shown[n - 1], number + expand(n)) << "line " << n;
    }
    // Column by column: the code of every line begins in column 8 of the page.
    for (int n = 1; n <= 120; n++)
        EXPECT_EQ(shown[n - 1].substr(8), expand(n)) << "line " << n;
}
