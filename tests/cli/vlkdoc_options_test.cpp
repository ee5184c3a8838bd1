// vlkdoc's report options against their rows (project/reportopts.def): every option
// changes what a run does, every value option says when its value is missing, and the
// usage, the man page and the README say what the rows hold.
#include <gtest/gtest.h>

#include "project/reportopts.h"
#include "tests/common/testcommon.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using Result = vlktest::Outcome;

namespace {

const std::string vlkc = std::string(VLK_BIN_DIR) + "/vlkc";
const std::string vlkdoc = std::string(VLK_BIN_DIR) + "/vlkdoc";

class VlkdocOptions : public ::testing::Test {
protected:
    static vlktest::TempDir *tmp;
    static std::string database;
    static void SetUpTestSuite()
    {
        tmp = new vlktest::TempDir("vlkdoc_options_");
        database = tmp->path("ex.vdb");
        vlktest::RunOptions o;
        o.program = vlkc;
        o.cwd = std::string(VLK_SOURCE_DIR) + "/examples";
        Result r = vlktest::run({"-q", "-db", database, "-f", "example.lst"}, o);
        ASSERT_EQ(0, r.code) << r.out;
    }
    static void TearDownTestSuite()
    {
        delete tmp;
        tmp = nullptr;
    }

    // vlkdoc run in cwd, standard error captured.
    static Result doc(const std::vector<std::string> &args, const std::string &cwd)
    {
        vlktest::RunOptions o;
        o.program = vlkdoc;
        o.cwd = cwd;
        o.captureErr = true;
        return vlktest::run(args, o);
    }
};

vlktest::TempDir *VlkdocOptions::tmp = nullptr;
std::string VlkdocOptions::database;

std::string sourceText(const std::string &path)
{
    std::ifstream in(std::string(VLK_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool namesWord(const std::string &text, const std::string &word)
{
    return std::regex_search(text, std::regex("(^|[^A-Za-z])" + word + "([^A-Za-z]|$)"));
}

}  // namespace

// An option parsed but never used would leave the run as it is without it. Each row has a
// case here: a run with the option ("@" stands for its flag, then its alias) and the same
// run without it (the option and its value left out) differ in what they say (text shown
// or not) and in the file they write. Other outputs stand beside it where a run would
// otherwise write the HTML pages, which take long.
TEST_F(VlkdocOptions, EveryOptionChangesTheRun)
{
    struct Case {
        RepoptId id;
        std::vector<std::string> args;
        std::string text;  // said with the option, not without
        bool shown;        // false: said without the option, not with it
        std::string file;  // written with the option, not without ("": none to look for)
    };
    const Case cases[] = {
        {REPOPT_HTML, {"-text", "b.txt", "@", "out_html"}, "Generating Alphabetic Html to directory:\n  out_html\n", true, "out_html/index.html"},
        {REPOPT_HTMLALL, {"-html", "h", "@"}, "Generating Html to directory:\n  h\n", true, ""},
        {REPOPT_HTMLALPHA, {"-html", "h", "@", "-htmlsplit", "3"}, "cannot specify -htmlalpha and -htmlsplit", true, ""},
        {REPOPT_HTMLSPLIT, {"-html", "h", "@", "3"}, "Generating Split (3) Html to directory:\n  h\n", true, ""},
        {REPOPT_METRIC, {"-text", "b.txt", "@", "m.csv"}, "Generating Metric file:\n  m.csv\n", true, "m.csv"},
        {REPOPT_PREFIX, {"-metric", "b.csv", "@", "sep/p"}, "Generating Separate Text with prefix:\n  sep/p\n", true, "sep/p.dic"},
        {REPOPT_QUIET, {"-text", "q.txt", "@"}, "Generating Text to file:\n  q.txt\n", false, ""},
        {REPOPT_TEXT, {"-metric", "b.csv", "@", "t.txt"}, "Generating Text to file:\n  t.txt\n", true, "t.txt"},
    };
    std::set<int> covered;
    int run = 0;
    for (const Case &c : cases) {
        const Repopt &row = repoptRows[c.id];
        covered.insert(c.id);
        std::vector<std::string> without = {"-vdb", database};
        std::vector<std::vector<std::string>> with;
        for (const char *word : {row.flag, row.alias}) {
            if (!word)
                continue;
            std::vector<std::string> args = {"-vdb", database};
            for (const std::string &arg : c.args)
                args.push_back(arg == "@" ? word : arg);
            with.push_back(args);
        }
        for (size_t i = 0; i < c.args.size(); i++) {
            if (c.args[i] == "@") {
                i += row.value ? 1 : 0;
                continue;
            }
            without.push_back(c.args[i]);
        }
        for (const std::vector<std::string> &args : with) {
            std::string command = "vlkdoc";
            for (const std::string &arg : args)
                command += " " + arg;
            SCOPED_TRACE(command);
            const fs::path in = tmp->dir / ("with" + std::to_string(run)), out = tmp->dir / ("without" + std::to_string(run));
            run++;
            fs::create_directories(in);
            fs::create_directories(out);
            Result on = doc(args, in.string()), off = doc(without, out.string());
            const std::string said = on.out + on.err, unsaid = off.out + off.err;
            EXPECT_EQ(c.shown, said.find(c.text) != std::string::npos) << said;
            EXPECT_EQ(c.shown, unsaid.find(c.text) == std::string::npos) << unsaid;
            if (!c.file.empty()) {
                EXPECT_TRUE(fs::exists(in / c.file)) << said;
                EXPECT_FALSE(fs::exists(out / c.file)) << unsaid;
            }
        }
    }
    for (const Repopt &row : repoptRows)
        EXPECT_EQ(1u, covered.count(row.id)) << row.flag << " has no case";
}

// Every option that takes a value says so when the value is missing, then the usage.
TEST_F(VlkdocOptions, EveryValueOptionSaysWhenItsValueIsMissing)
{
    Result help = doc({"-h"}, tmp->dir.string());
    ASSERT_EQ(0, help.code);
    const std::string usage = help.out.substr(help.out.find("usage:"));
    for (const Repopt &row : repoptRows) {
        if (!row.value)
            continue;
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"-vdb", "x", row.flag}, {"-vdb", "x", row.flag, "-quiet"}}) {
            Result r = doc(args, tmp->dir.string());
            EXPECT_EQ(1, r.code) << row.flag;
            std::smatch m;
            EXPECT_TRUE(std::regex_search(r.err, m, std::regex("Error: missing [^\n]* specification after " +
                                                               std::string(row.flag) + "\n")))
                << r.err;
            EXPECT_NE(std::string::npos, r.err.find(usage)) << r.err;
        }
    }
}

// The usage vlkdoc prints, the man page's options and the rows say the same: each option
// with its value word, its other spelling, and the project keys that hold it. The man
// page names no report option that has no row.
TEST_F(VlkdocOptions, TheManPageAndTheUsageMatchTheRows)
{
    Result help = doc({"-h"}, tmp->dir.string());
    ASSERT_EQ(0, help.code);
    std::map<std::string, std::string> usage;  // flag -> value word ("" none)
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex("    (-[a-z]+)( [a-z]+)? +[^ ].*")))
            usage[m[1]] = m[2].length() ? m[2].str().substr(1) : "";
    }
    ASSERT_FALSE(usage.empty()) << help.out;
    std::map<std::string, std::string> rows;
    for (const Repopt &row : repoptRows)
        rows[row.flag] = row.value ? row.value : "";
    EXPECT_EQ(rows, usage);

    const std::string page = sourceText("doc/man/vlkdoc.1.in");
    const size_t from = page.find(".SH OPTIONS\n");
    ASSERT_NE(std::string::npos, from);
    const size_t to = page.find("\n.SH ", from + 1);
    std::map<std::string, std::pair<std::string, std::string>> entries;  // flag -> value, entry
    std::string section = page.substr(from, to - from) + "\n.TP\n";
    for (size_t at = section.find(".TP\n"); at != std::string::npos;) {
        const size_t next = section.find(".TP\n", at + 4);
        if (next == std::string::npos)
            break;
        const std::string entry = section.substr(at + 4, next - at - 4);
        const std::string tag = entry.substr(0, entry.find('\n'));
        std::string value;
        std::smatch m;
        if (std::regex_search(tag, m, std::regex("^\\.BI \\\\-[^ ]+ \" ([a-z.]+)")))
            value = m[1];
        const std::regex flag("\\\\-(\\\\-)?[A-Za-z]+");
        for (std::sregex_iterator f(tag.begin(), tag.end(), flag), end; f != end; ++f)
            entries[std::regex_replace(f->str(), std::regex("\\\\-"), "-")] = {value, entry};
        at = next;
    }
    const std::set<std::string> programs = {"-vdb", "-db", "-vdc", "-DEBUG", "-h", "-help", "--help", "--version"};
    for (const auto &[flag, entry] : entries)
        EXPECT_TRUE(programs.count(flag) || repoptFind(flag.c_str())) << flag << " in the man page has no row";
    for (const Repopt &row : repoptRows) {
        auto e = entries.find(row.flag);
        ASSERT_NE(entries.end(), e) << row.flag << " is not in the man page";
        EXPECT_EQ(row.value ? row.value : "", e->second.first) << row.flag;
        if (row.alias) {
            ASSERT_TRUE(entries.count(row.alias)) << row.alias;
            EXPECT_EQ(e->second.second, entries[row.alias].second) << row.alias << " has an entry of its own";
        }
        for (const std::string &key : vlktest::wordsOf(row.keys))
            EXPECT_TRUE(namesWord(e->second.second, key)) << row.flag << " does not name " << key << ":\n"
                                                          << e->second.second;
    }
}

// The README's list of report options names each row's option with its value word, its
// other spelling and its keys, and no option that has no row.
TEST_F(VlkdocOptions, TheReadmeListsEveryOptionWithItsKeys)
{
    const std::string readme = sourceText("README.md");
    const size_t from = readme.find("The report options of `vlkdoc`");
    ASSERT_NE(std::string::npos, from);
    const size_t to = readme.find("\n\n", from);
    const std::string list = readme.substr(from, to - from);
    std::set<std::string> spans;
    const std::regex code("`([^`]+)`");
    for (std::sregex_iterator m(list.begin(), list.end(), code), end; m != end; ++m)
        spans.insert((*m)[1]);
    std::set<std::string> named;
    for (const Repopt &row : repoptRows) {
        const std::string option = std::string(row.flag) + (row.value ? std::string(" ") + row.value : "");
        EXPECT_TRUE(spans.count(option)) << option << " is not in the README's list";
        named.insert(option);
        if (row.alias) {
            EXPECT_TRUE(spans.count(row.alias)) << row.alias;
            named.insert(row.alias);
        }
        for (const std::string &key : vlktest::wordsOf(row.keys))
            EXPECT_TRUE(spans.count(key)) << row.flag << " does not name " << key;
    }
    for (const std::string &span : spans) {
        if (span[0] == '-' && span != "-vdc") {
            EXPECT_TRUE(named.count(span)) << span << " in the README's list has no row";
        }
    }
}
