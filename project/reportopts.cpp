// reportopts.cpp - the report options' rows (reportopts.def).
#include "project/reportopts.h"

#include "reports/report.h"
#include "runtime/str.h"

// Each REPORT_OPTION row of reportopts.def becomes one Repopt in the def's order, with its id
// first, so a row's index equals its RepoptId.
const Repopt repoptRows[REPOPT_COUNT] = {
#define REPORT_OPTION(name, flag, alias, value, keys, box, doc) {REPOPT_##name, flag, alias, value, keys, box, doc},
#include "project/reportopts.def"
#undef REPORT_OPTION
};

// Each REPORT_KEY row becomes one Repkey: #key gives the key's text, and the kind is pasted onto
// REPKEY_, so a row names FLAG, NUMBER or TEXT.
const Repkey repkeyRows[REPKEY_COUNT] = {
#define REPORT_KEY(key, kind, value) {REPKEY_##key, #key, REPKEY_##kind, value},
#include "project/reportopts.def"
};

const Repopt *repoptFind(const char *word)
{
    if (!word)
        return nullptr;
    // The first row in def order that matches wins; a null alias is never compared.
    for (const Repopt &row : repoptRows)
        if (strICmp(word, row.flag) == 0 || (row.alias && strICmp(word, row.alias) == 0))
            return &row;
    return nullptr;
}

std::string repoptUsage(void)
{
    std::string usage;
    for (const Repopt &row : repoptRows) {
        std::string option = row.flag;
        if (row.value)
            option = option + " " + row.value;
        // A longer option keeps one blank before its text.
        option.append(option.size() < 21 ? 21 - option.size() : 1, ' ');
        // For example, "-html dir" is 9 characters, so it gets 12 blanks to reach column 21 before
        // its doc.
        usage += "    " + option + row.doc + "\n";
    }
    return usage;
}
