// Tests of the client's action rows and what they refuse, read by the client and the browser.
#include "client/chanactions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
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

}  // namespace
