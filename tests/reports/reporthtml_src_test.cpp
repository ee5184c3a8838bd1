// The annotated source highlighter: line anchors, comments, literals, directives, braces,
// keywords and escaping.
#include <gtest/gtest.h>

#include <string>

#include "reports/reporthtml.h"

namespace {

std::string annotate(const std::string &text)
{
    std::string out;
    reporthtmlAnnotateText(text.data(), text.size(), &out);
    return out;
}

std::string anchor(int n)
{
    return "<a name=\"" + std::to_string(n) + "\"><font size=-1>" + std::to_string(n) + "     </font></a>";
}

std::string commentAnchor(int n)
{
    return "<a name=\"" + std::to_string(n) + "\"><font color= #000000 size=-1>" + std::to_string(n) +
           "     </font></a>";
}

const std::string lit = "<Font color=#dc0dc0>";

TEST(ReportHtmlSource, Highlighter)
{
    struct Case {
        const char *name;
        std::string text;
        std::string expected;
    };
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
    for (const Case &c : cases)
        EXPECT_EQ(annotate(c.text), c.expected) << c.name;
}

TEST(ReportHtmlSource, LongLinesKeepTheirNumbers)
{
    std::string text = std::string(1500, 'x') + "\n" + std::string(3000, 'y') + "\nz\n";
    std::string out = annotate(text);
    size_t anchors = 0;
    for (size_t at = out.find("<a name="); at != std::string::npos; at = out.find("<a name=", at + 1))
        anchors++;
    EXPECT_EQ(anchors, 3u);
    EXPECT_NE(out.find(anchor(3) + "z\n"), std::string::npos);
    EXPECT_EQ(out.find("<a name=\"4\""), std::string::npos);
}

} // namespace
