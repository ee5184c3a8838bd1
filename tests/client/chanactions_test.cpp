// Tests of the client's action rows and what they refuse, read by the client and the browser.
#include "client/chanactions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(ChanActions, EveryRowIsFoundByItsWordInAnyCase)
{
    std::set<std::string> seen;
    for (const ChanAction *a = chanActions; a->word; ++a) {
        EXPECT_TRUE(seen.insert(a->word).second) << a->word << " has two rows";
        EXPECT_EQ(chanActionFind(a->word), a);
        EXPECT_EQ(chanActionFind(upper(a->word)), a);
        EXPECT_EQ(chanActionFind(std::string(a->word) + "x"), nullptr);
    }
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(chanActionFind(""), nullptr);
    EXPECT_EQ(chanActionFind("veiwsource"), nullptr);
}

// Given nothing, only a class, only a file, or both: each row fits by what it acts on.
TEST(ChanActions, EveryRowFitsWhatItActsOn)
{
    for (const ChanAction *a = chanActions; a->word; ++a) {
        const bool onClass = a->target == CHANACT_ON_CLASS || a->target == CHANACT_ON_CLASS_OR_FILE;
        const bool onFile = a->target == CHANACT_ON_FILE || a->target == CHANACT_ON_CLASS_OR_FILE;
        const bool onNothing = a->target == CHANACT_ON_NOTHING;
        EXPECT_EQ(chanActionMisfit(*a, a->word, false, "", false, "").empty(), onNothing) << a->word;
        // Given empty is not given.
        EXPECT_EQ(chanActionMisfit(*a, a->word, true, "", true, "").empty(), onNothing) << a->word;
        EXPECT_EQ(chanActionMisfit(*a, a->word, true, "Shape", false, "").empty(), onNothing || onClass) << a->word;
        EXPECT_EQ(chanActionMisfit(*a, a->word, false, "", true, "s.c").empty(), onNothing || onFile) << a->word;
        EXPECT_EQ(chanActionMisfit(*a, a->word, true, "Shape", true, "s.c"), "") << a->word;
    }
}

TEST(ChanActions, RefusalsSayWhatIsMissing)
{
    struct Case {
        const char *word;
        bool hasClass;
        const char *cls;
        bool hasFile;
        const char *file;
        const char *refusal;
    } cases[] = {
        {"viewbase", false, "", false, "", "The action \"viewbase\" needs a class: none was given."},
        {"viewderived", true, "", false, "", "The action \"viewderived\" needs a class: none was given."},
        {"ViewBase", false, "", true, "s.c", "The action \"ViewBase\" takes a class, not a file."},
        {"viewinclude", true, "Shape", false, "", "The action \"viewinclude\" takes a file, not a class."},
        {"viewinclude", false, "", true, "", "The action \"viewinclude\" needs a file: none was given."},
        {"xref", true, "", true, "", "The action \"xref\" needs a class or a file: neither was given."},
        {"viewinclude", true, "Shape", true, "s.c", ""},
        {"analyze", true, "Shape", true, "s.c", ""},
        {"open", false, "", false, "", ""},
    };
    for (const Case &c : cases) {
        const ChanAction *a = chanActionFind(c.word);
        ASSERT_NE(a, nullptr) << c.word;
        EXPECT_EQ(chanActionMisfit(*a, c.word, c.hasClass, c.cls, c.hasFile, c.file), c.refusal) << c.word;
    }
    // An unknown word is named as names are shown: no byte of it acts on a terminal.
    EXPECT_EQ(chanActionUnknown("bogus"), "Unknown action \"bogus\".");
    EXPECT_EQ(chanActionUnknown("a\x1b[2Jb\nc"), "Unknown action \"a\\x1B[2Jb\\x0Ac\".");
}

// The lists of actions a user reads name every row and nothing else: a row added without
// its documentation, or documentation of an action that has no row, fails here. The
// README's client section names each action quoted ("viewbase") or in an example
// (`v_client_c -p project.vdc -a open`, `-a analyze`); the man page's -a entry lists them by what they act
// on: first those on nothing, then after "with -f:" the file actions, after "with -c:" the
// class actions.
std::string sourceText(const std::string &path)
{
    std::ifstream in(std::string(VLK_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> rowsWhere(bool (*take)(ChanActionTarget target))
{
    std::set<std::string> words;
    for (const ChanAction *a = chanActions; a->word; ++a)
        if (take(a->target))
            words.insert(a->word);
    return words;
}

TEST(ChanActions, ReadmeListsEveryAction)
{
    const std::string readme = sourceText("README.md");
    const size_t from = readme.find("`v_client_c name file line col` selects");
    const size_t to = readme.find("The channel is the socket");
    ASSERT_NE(from, std::string::npos);
    ASSERT_LT(from, to);
    const std::string section = readme.substr(from, to - from);
    std::set<std::string> named;
    const std::regex quoted("\"([a-z]+)\""), example("`[^`]*-a ([a-z]+)[^`]*`");
    for (const std::regex &pattern : {quoted, example})
        for (std::sregex_iterator m(section.begin(), section.end(), pattern), end; m != end; ++m)
            named.insert((*m)[1]);
    EXPECT_EQ(named, rowsWhere([](ChanActionTarget) { return true; }));
}

TEST(ChanActions, ManPageListsEveryActionByWhatItActsOn)
{
    const std::string page = sourceText("doc/man/v_client_c.1.in");
    const size_t from = page.find(".BI \\-a \" action\"\n");
    ASSERT_NE(from, std::string::npos);
    const size_t to = page.find("\n.TP", from);
    ASSERT_NE(to, std::string::npos);
    std::istringstream lines(page.substr(from, to - from));
    std::set<std::string> listed[3];  // on nothing, with -f, with -c
    int group = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\\-f") != std::string::npos)
            group = 1;
        else if (line.find("\\-c") != std::string::npos)
            group = 2;
        if (line.rfind(".BR ", 0) != 0)
            continue;
        // ".BR word ", " word ;": the words stand outside the quotes; ".BR \\-f :" names
        // the option of the group.
        std::istringstream words(line.substr(4));
        bool inQuotes = false;
        for (std::string w; words >> w;) {
            bool quote = w.find('"') != std::string::npos;
            if (!inQuotes && !quote && w[0] != '\\') {
                while (!w.empty() && std::string(";.,:").find(w.back()) != std::string::npos)
                    w.pop_back();
                if (!w.empty())
                    listed[group].insert(w);
            }
            if (std::count(w.begin(), w.end(), '"') % 2)
                inQuotes = !inQuotes;
        }
    }
    EXPECT_EQ(listed[0], rowsWhere([](ChanActionTarget t) { return t == CHANACT_ON_NOTHING; }));
    EXPECT_EQ(listed[1], rowsWhere([](ChanActionTarget t) {
                  return t == CHANACT_ON_FILE || t == CHANACT_ON_CLASS_OR_FILE;
              }));
    EXPECT_EQ(listed[2], rowsWhere([](ChanActionTarget t) {
                  return t == CHANACT_ON_CLASS || t == CHANACT_ON_CLASS_OR_FILE;
              }));
}

}  // namespace
