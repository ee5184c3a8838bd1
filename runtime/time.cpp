// time.cpp - the local date and time, two written date forms read, five fixed forms
// printed.
#include "runtime/time.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "runtime/mem.h"
#include "runtime/str.h"

const char *const timeMonthNames[13] = {"", "January", "February", "March", "April",
                                        "May", "June", "July", "August", "September",
                                        "October", "November", "December"};
const char *const timeMonthShortNames[13] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void timeNow(TimeDate *out)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
}

static const char *time_skip(const char *p, const char *set)
{
    while (*p && strHasChar(static_cast<unsigned char>(*p), set))
        p++;
    return p;
}

// The full month name equal to the n characters at p (any case); 0 when none is.
static int time_month(const char *p, size_t n)
{
    for (int m = 1; m <= 12; m++)
        if (strLen(timeMonthNames[m]) == n && strNICmp(p, timeMonthNames[m], n) == 0)
            return m;
    return 0;
}

// The decimal number in the n characters at p; 0 unless they are all digits. Values
// beyond any date saturate rather than overflow.
static int time_number(const char *p, size_t n)
{
    if (n == 0)
        return 0;
    int value = 0;
    for (size_t i = 0; i < n; i++) {
        if (p[i] < '0' || p[i] > '9')
            return 0;
        if (value < 100000000)
            value = value * 10 + (p[i] - '0');
    }
    return value;
}

// The leading digits at p as a number.
static int time_leading(const char *p)
{
    size_t n = 0;
    while (p[n] >= '0' && p[n] <= '9')
        n++;
    return time_number(p, n);
}

// "5 March 1999" (day first) or "March 5, 1999" (month first): the first two words, then
// the year's leading digits. A tab ends a word as a blank does; a month written first also
// ends at a digit, and a day after it at a comma.
static bool time_parse_words(const char *text, bool monthFirst, TimeDate *date)
{
    const char *firstEnds = monthFirst ? " \t0123456789" : " \t";
    const char *secondEnds = monthFirst ? ", \t" : " \t";
    const char *p = time_skip(text, " \t");
    const char *end = strPbrk(p, firstEnds);
    if (!end)
        return false;
    int first = monthFirst ? time_month(p, end - p) : time_number(p, end - p);
    if (first == 0)
        return false;
    p = time_skip(end, " \t");
    end = strPbrk(p, secondEnds);
    if (!end)
        return false;
    int second = monthFirst ? time_number(p, end - p) : time_month(p, end - p);
    if (second == 0)
        return false;
    p = time_skip(end, secondEnds);
    int year = time_leading(p);
    if (year == 0)
        return false;
    *date = monthFirst ? TimeDate{year, first, second, 0, 0, 0} : TimeDate{year, second, first, 0, 0, 0};
    return true;
}

int timeParse(const char *text, TimeDate *out)
{
    if (!text)
        return 1;
    TimeDate date{};
    if (time_parse_words(text, false, &date) || time_parse_words(text, true, &date)) {
        *out = date;
        return 0;
    }
    return 1;
}

static const char *time_month_name(int month, bool shortName)
{
    if (month < 1 || month > 12)
        month = 0;
    return shortName ? timeMonthShortNames[month] : timeMonthNames[month];
}

static std::string time_format(const char *format, unsigned long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

static unsigned long time_u(int value)
{
    return static_cast<unsigned long>(static_cast<long>(value));
}

char *timeStrFixed1(const TimeDate *date)
{
    std::string s = time_format("%02lu", time_u(date->day)) + " " +
                    time_month_name(date->month, false) + " " + time_format("%0lu", time_u(date->year));
    return memStr(s.c_str(), "timeStrFixed1");
}

char *timeStrFixed2(const TimeDate *date)
{
    std::string s = std::string(time_month_name(date->month, false)) + " " +
                    time_format("%02lu", time_u(date->day)) + ", " +
                    time_format("%04lu", time_u(date->year));
    return memStr(s.c_str(), "timeStrFixed2");
}

char *timeStrFixed3(const TimeDate *date)
{
    std::string s = std::string(time_month_name(date->month, true)) + " " +
                    time_format("%2lu", time_u(date->day)) + " " +
                    time_format("%04lu", time_u(date->year));
    return memStr(s.c_str(), "timeStrFixed3");
}

char *timeStrFixed4(const TimeDate *date)
{
    std::string s = time_format("%02lu", time_u(date->hour)) + ":" +
                    time_format("%02lu", time_u(date->minute)) + ":" +
                    time_format("%02lu", time_u(date->second));
    return memStr(s.c_str(), "timeStrFixed4");
}

char *timeStrFixed5(const TimeDate *date)
{
    std::string s = time_format("%02lu", time_u(date->month)) + "/" +
                    time_format("%02lu", time_u(date->day)) + "/" +
                    time_format("%04lu", time_u(date->year)) + ":" +
                    time_format("%02lu", time_u(date->hour)) + ":" +
                    time_format("%02lu", time_u(date->minute));
    return memStr(s.c_str(), "timeStrFixed5");
}
