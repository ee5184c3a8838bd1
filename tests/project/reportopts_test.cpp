// The report options' rows as project control holds them: each row's keys are lines of a
// saved project, and a word finds its row by flag or alias in any case.
#include "project/reportopts.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "project/cpars.h"

#include "tests/common/testcommon.h"

// A key a row names that the project file does not hold would be an option the browser
// and vlkdoc -vdc never see: every key is one project control reads, and a new project
// saves a line for it.
TEST(ReportOptions, EveryKeyIsALineOfASavedProject)
{
    cparsInit("1.2.7");
    cparsProjectClose();
    cparsProjectNew("db/p");
    const vlktest::TempDir dir("reportopts_");
    const std::string path = dir.path("p.vdc");
    ASSERT_EQ(0, cparsProjectSave(path.c_str()));
    std::set<std::string> saved;
    std::istringstream lines(vlktest::readFile(path));
    for (std::string line; std::getline(lines, line);)
        saved.insert(line.substr(0, line.find(':')));
    cparsProjectClose();
    int withKeys = 0;
    for (const Repopt &row : repoptRows) {
        for (const std::string &key : vlktest::wordsOf(row.keys)) {
            EXPECT_TRUE(cparsKnownKey(key)) << row.flag << ": " << key;
            EXPECT_EQ(1u, saved.count(key)) << row.flag << ": " << key;
        }
        withKeys += !vlktest::wordsOf(row.keys).empty();
    }
    EXPECT_GT(withKeys, 0);
}

TEST(ReportOptions, RowsAreFoundByFlagOrAliasInAnyCase)
{
    std::set<std::string> words;
    for (const Repopt &row : repoptRows) {
        EXPECT_EQ(&row, &repoptRows[row.id]) << row.flag;
        ASSERT_TRUE(row.flag && row.flag[0] == '-') << row.id;
        EXPECT_TRUE(row.doc && *row.doc) << row.flag;
        for (const char *word : {row.flag, row.alias}) {
            if (!word)
                continue;
            EXPECT_TRUE(words.insert(word).second) << word << " names two rows";
            EXPECT_EQ(&row, repoptFind(word)) << word;
            std::string upper = word;
            for (char &c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(&row, repoptFind(upper.c_str())) << upper;
            EXPECT_EQ(nullptr, repoptFind((std::string(word) + "x").c_str())) << word;
        }
    }
    EXPECT_EQ(nullptr, repoptFind("-vdc"));
    EXPECT_EQ(nullptr, repoptFind(nullptr));
}

// The usage's lines: the option and its value in a column, the row's text after it.
TEST(ReportOptions, UsageLinesFollowTheRows)
{
    const std::string usage = repoptUsage();
    EXPECT_NE(std::string::npos, usage.find("    -html dir            directory to create Html reports in\n"));
    EXPECT_NE(std::string::npos, usage.find("    -quiet               generate reports quietly\n"));
    std::istringstream lines(usage);
    for (const Repopt &row : repoptRows) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << row.flag;
        std::string option = std::string(row.flag) + (row.value ? std::string(" ") + row.value : "");
        EXPECT_EQ(0u, line.find("    " + option + " ")) << line;
        EXPECT_EQ(25u, line.find(row.doc)) << line;
    }
    std::string rest;
    EXPECT_FALSE(std::getline(lines, rest)) << rest;
}
