// Tests of module time: reading written dates and printing the fixed forms.
#include <clocale>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "runtime/mem.h"
#include "runtime/time.h"

namespace {

// Copies a string returned by a time function and frees it with memFree; a null result becomes
// "<null>" so the comparison fails visibly instead of crashing.
std::string take(char *text)
{
    std::string s = text ? text : "<null>";
    memFree(text, "test");
    return s;
}

TEST(Time, ParseTakesBothWrittenForms)
{
    struct Case {
        const char *text;
        int result, year, month, day;
    };
    const Case cases[] = {
        {"5 march 1999", 0, 1999, 3, 5},
        {"March 5, 1999", 0, 1999, 3, 5},
        {" \t05 MARCH\t1999", 0, 1999, 3, 5},
        {"December 31,2000", 0, 2000, 12, 31},
        {"January1, 1970", 0, 1970, 1, 1},
        {"1 September 2024 and more", 0, 2024, 9, 1},
        {"5 Marc 1999", 1, 0, 0, 0},
        {"March 1999", 1, 0, 0, 0},
        {"0 March 1999", 1, 0, 0, 0},
        {"5 March 0", 1, 0, 0, 0},
        {"March 0, 1999", 1, 0, 0, 0},
        {"5 March", 1, 0, 0, 0},
        {"", 1, 0, 0, 0},
        {nullptr, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Every field starts at 7, so a refused text can be told apart from one that wrote zeros
        // into the record.
        TimeDate date{7, 7, 7, 7, 7, 7};
        int result = timeParse(c.text, &date);
        // Only whether the result is zero is compared, so any nonzero code counts as a refusal.
        EXPECT_EQ(result != 0, c.result != 0) << (c.text ? c.text : "null");
        if (c.result == 0) {
            EXPECT_EQ(date.year, c.year) << c.text;
            EXPECT_EQ(date.month, c.month) << c.text;
            EXPECT_EQ(date.day, c.day) << c.text;
            // A text with only a date must leave the time at midnight, which is expected to sum to
            // zero here.
            EXPECT_EQ(date.hour + date.minute + date.second, 0) << c.text;
        } else {
            EXPECT_EQ(date.year, 7) << "a refused text leaves the record alone";
        }
    }
}

TEST(Time, FixedFormsUseEnglishMonthsWhateverTheLocale)
{
    const char *old = std::setlocale(LC_ALL, nullptr);
    // The locale name is copied because the pointer from setlocale may be overwritten by the next
    // setlocale call.
    std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "fr_FR.UTF-8");  // ignored when the system lacks it
    TimeDate date{1999, 3, 5, 9, 5, 7};
    EXPECT_EQ(take(timeStrFixed1(&date)), "05 March 1999");
    EXPECT_EQ(take(timeStrFixed2(&date)), "March 05, 1999");
    // The day is padded with a space to width two, so day 5 prints as " 5" after "Mar ".
    EXPECT_EQ(take(timeStrFixed3(&date)), "Mar  5 1999");
    EXPECT_EQ(take(timeStrFixed4(&date)), "09:05:07");
    EXPECT_EQ(take(timeStrFixed5(&date)), "03/05/1999:09:05");
    TimeDate late{2024, 12, 25, 23, 59, 58};
    EXPECT_EQ(take(timeStrFixed1(&late)), "25 December 2024");
    EXPECT_EQ(take(timeStrFixed3(&late)), "Dec 25 2024");
    TimeDate early{812, 1, 1, 0, 0, 0};
    // The year is padded to four digits, so 812 prints as "0812".
    EXPECT_EQ(take(timeStrFixed2(&early)), "January 01, 0812");
    // A month out of range prints no name rather than reading outside the table.
    TimeDate bad{2000, 13, 1, 0, 0, 0};
    EXPECT_EQ(take(timeStrFixed1(&bad)), "01  2000");
    std::setlocale(LC_ALL, saved.c_str());
    // Entry 0 is empty, so the tables are indexed by month number 1 to 12 directly.
    EXPECT_STREQ(timeMonthNames[0], "");
    EXPECT_STREQ(timeMonthShortNames[9], "Sep");
}

TEST(Time, NowIsTheLocalTime)
{
    std::time_t before = std::time(nullptr);
    TimeDate now{};
    timeNow(&now);
    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.hour, 23);
}

}  // namespace
