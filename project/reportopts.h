// reportopts.h - the report options, one row each (reportopts.def): vlkdoc's option, the
// project file's keys that hold it, the browser's control that sets it and its usage line;
// and each of those keys with its kind and default.
//
// What the rows hold is read by vlkdoc (its usage, which option a word is), by project
// control (the keys it reads and writes), by the browser (the labels of its controls) and
// by the tests that hold the man page, the README and the project file to the rows. The rows are constant; nothing here is released.
#ifndef VLK_PROJECT_REPORTOPTS_H
#define VLK_PROJECT_REPORTOPTS_H

#include <string>

enum RepoptId {
#define REPORT_OPTION(name, flag, alias, value, keys, box, doc) REPOPT_##name,
#include "project/reportopts.def"
#undef REPORT_OPTION
    REPOPT_COUNT
};

struct Repopt {
    RepoptId id;
    const char *flag;
    const char *alias;  // nullptr: none
    const char *value;  // nullptr: takes no value
    const char *keys;   // nullptr: not held by a project
    const char *box;    // nullptr: no control in the browser
    const char *doc;
};

// The rows, in the order of reportopts.def; repoptRows[REPOPT_X] is the row of REPOPT_X.
extern const Repopt repoptRows[REPOPT_COUNT];

// The project file's keys that hold the options (REPORT_KEY rows): REPKEY_Html is the key
// "Html". Its type is fixed so that project/cpars.h names it without this header.
enum RepkeyId : int {
#define REPORT_KEY(key, kind, value) REPKEY_##key,
#include "project/reportopts.def"
    REPKEY_COUNT
};
enum RepkeyKind { REPKEY_FLAG,
                  REPKEY_NUMBER,
                  REPKEY_TEXT };
struct Repkey {
    RepkeyId id;
    const char *key;
    RepkeyKind kind;
    int defaultValue;  // of a flag or number; a text has none
};
// The keys, in the order of reportopts.def; repkeyRows[REPKEY_X] is the key X.
extern const Repkey repkeyRows[REPKEY_COUNT];

// The row whose flag or alias is word (without regard to case); nullptr when none is.
const Repopt *repoptFind(const char *word);

// vlkdoc's usage lines of the rows, in row order: "    -html dir            directory to
// create Html reports in\n" (the option and its value in a column of 21 characters).
std::string repoptUsage(void);

#endif
