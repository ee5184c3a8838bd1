// time.h - the local date and time as a plain record; two written date forms read, five
// fixed forms printed.
//
// Month names come from fixed English tables, never from the locale. The printed texts
// are new texts from memAlloc (runtime/mem.h), tagged with the operation's name
// ("timeStrFixed1" ... "timeStrFixed5"); the caller releases them with memFree.
// A month outside 1 to 12 prints as the empty name.
#ifndef VLK_RUNTIME_TIME_H
#define VLK_RUNTIME_TIME_H

struct TimeDate {
    int year;   // full, e.g. 1999
    int month;  // 1 to 12
    int day;
    int hour;
    int minute;
    int second;
};

// Index 0 is the empty text, 1 to 12 "January" ... "December" and "Jan" ... "Dec".
extern const char *const timeMonthNames[13];
extern const char *const timeMonthShortNames[13];

// The local date and time now.
void timeNow(TimeDate *out);

// 0 when text is a date written "5 March 1999" or "March 5, 1999" (month names compared
// without regard to case); then out holds year, month and day and 0 in the other fields.
// Non-zero otherwise, and out is left alone.
int timeParse(const char *text, TimeDate *out);

// "05 March 1999"
char *timeStrFixed1(const TimeDate *date);
// "March 05, 1999"
char *timeStrFixed2(const TimeDate *date);
// "Mar  5 1999" (day padded with a blank to two places)
char *timeStrFixed3(const TimeDate *date);
// "09:05:07"
char *timeStrFixed4(const TimeDate *date);
// "03/05/1999:09:05" (month, day, year, hour, minute)
char *timeStrFixed5(const TimeDate *date);

#endif
