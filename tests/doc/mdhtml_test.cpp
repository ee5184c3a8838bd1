// The manual's maker: the README's forms into HTML, the sections asked for and no other, every
// text escaped; and the manual the build made from the README, valid HTML.
#include <gtest/gtest.h>

#include "tests/common/testcommon.h"

#include <string>
#include <vector>

namespace {

// The sample holds each form the maker must handle: inline code with angle brackets, a bare
// ampersand, a table cell with an escaped bar, a list item continued on an indented line, a fenced
// block whose line looks like a heading, and a second section the -s option leaves out.
const char *const sample = "# Tool\n"
                           "\n"
                           "Intro with `a<b>` and a & b.\n"
                           "\n"
                           "## Use\n"
                           "\n"
                           "| option | what |\n"
                           "|---|---|\n"
                           "| `-x` | one \\| two |\n"
                           "\n"
                           "- first item\n"
                           "  continued\n"
                           "- second\n"
                           "\n"
                           "```sh\n"
                           "## not a heading <here>\n"
                           "```\n"
                           "\n"
                           "## Internals\n"
                           "\n"
                           "Left out.\n";

TEST(Mdhtml, SectionsFormsAndEscapes)
{
    vlktest::TempDir tmp("mdhtml_test_");
    std::string in = tmp.write("in.md", sample);
    vlktest::RunOptions o;
    o.program = VLK_MDHTML;
    // Leak detection is off so that leaks at exit in a sanitizer build do not change the exit code
    // being checked.
    o.env["ASAN_OPTIONS"] = "detect_leaks=0";
    // Asks for version 9.9 and the section Use alone; the title and intro still appear, with a
    // contents list linking to that one section by a lowercase id.
    vlktest::Outcome r = vlktest::run({"-v", "9.9", "-s", "Use", in, tmp.path("out.html")}, o);
    ASSERT_EQ(r.code, 0) << r.out;
    std::string page = vlktest::readFile(tmp.path("out.html"));
    const char *const present[] = {
        "<title>Tool</title>",
        "<h1>Tool</h1>\n<p class=\"version\">Version 9.9</p>\n<p>Intro with <code>a&lt;b&gt;</code> and a &amp; b.</p>\n"
        "<h2>Contents</h2>\n<ul>\n<li><a href=\"#use\">Use</a></li>\n</ul>\n<h2 id=\"use\">Use</h2>",
        "<tr><th>option</th><th>what</th></tr>\n<tr><td><code>-x</code></td><td>one | two</td></tr>",
        "<ul>\n<li>first item\ncontinued</li>\n<li>second</li>\n</ul>",
        "<pre><code>## not a heading &lt;here&gt;\n</code></pre>",
    };
    // Each fragment must appear verbatim, newlines included; a failure prints the fragment and the
    // whole page.
    for (const char *p : present)
        EXPECT_NE(page.find(p), std::string::npos) << p << "\n"
                                                   << page;
    // Neither the heading nor the body of the section not asked for may reach the page.
    EXPECT_EQ(page.find("Internals"), std::string::npos);
    EXPECT_EQ(page.find("Left out"), std::string::npos);

    // A missing input file must end with exit code 1.
    EXPECT_EQ(vlktest::run({"-s", "Use", tmp.path("missing.md"), tmp.path("x.html")}, o).code, 1);
}

// The manual in the build's home: the README's user sections, and HTML that tidy passes.
TEST(Mdhtml, TheManual)
{
    std::string manual = std::string(VLK_HOME_DIR) + "/doc/manuals/html/varnlok_c/manual/index.html";
    std::string page = vlktest::readFile(manual);
    // Each heading is matched by its tail, a closing quote then the text, so the id given to it
    // need not be known.
    for (const char *section : {"Installing", "Analyzing your own sources", "Projects and reports", "The browser"})
        EXPECT_NE(page.find(std::string("\">") + section + "</h2>"), std::string::npos) << section;
    EXPECT_EQ(page.find("Benchmark, fuzzing"), std::string::npos);
    vlktest::RunOptions o;
    o.program = "/usr/bin/tidy";
    o.captureErr = true;
    // With -q -e tidy reports only errors and warnings; its captured stderr is shown if it fails.
    vlktest::Outcome r = vlktest::run({"-q", "-e", manual}, o);
    EXPECT_EQ(r.code, 0) << r.err;
}

}  // namespace
