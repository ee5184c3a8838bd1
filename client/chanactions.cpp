// chanactions.cpp - the rows of the client's actions and what they refuse.
#include "client/chanactions.h"

#include <cctype>

#include "runtime/shown.h"

// Each row of chanactions.def becomes its word, target and flags; the run column is not used here.
// The closing row's null word is where chanActionFind's scan stops.
const ChanAction chanActions[] = {
#define CHAN_ACTION(word, target, flags, run) {word, target, flags},
#include "client/chanactions.def"
#undef CHAN_ACTION
    {nullptr, CHANACT_ON_NOTHING, 0},
};

// Compares without regard to case, through tolower; the casts to unsigned char keep bytes above
// 127 from reaching tolower as negative values.
static bool chan_sameWord(const std::string &a, const char *b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both must end together: "op" against "open" stops with b[2] still 'e', so they do not match.
    return i == a.size() && !b[i];
}

const ChanAction *chanActionFind(const std::string &word)
{
    for (const ChanAction *a = chanActions; a->word; ++a)
        if (chan_sameWord(word, a->word))
            return a;
    return nullptr;
}

std::string chanActionUnknown(const std::string &word)
{
    return "Unknown action \"" + strShown(word) + "\".";
}

std::string chanActionMisfit(const ChanAction &action, const std::string &word, bool hasClass,
                             const std::string &cls, bool hasFile, const std::string &file)
{
    // A class or file given empty counts as not given, whatever its flag says.
    const bool aClass = hasClass && !cls.empty(), aFile = hasFile && !file.empty();
    const std::string named = "The action \"" + strShown(word) + "\"";
    switch (action.target) {
    case CHANACT_ON_NOTHING:
        return std::string();
    case CHANACT_ON_CLASS:
        if (aClass)
            return std::string();
        // An action on a class that is given only a file is told it took the wrong kind; given
        // neither, it is told none was given.
        return named + (aFile ? " takes a class, not a file." : " needs a class: none was given.");
    case CHANACT_ON_FILE:
        if (aFile)
            return std::string();
        return named + (aClass ? " takes a file, not a class." : " needs a file: none was given.");
    case CHANACT_ON_CLASS_OR_FILE:
        if (aClass || aFile)
            return std::string();
        return named + " needs a class or a file: neither was given.";
    }
    return std::string();
}
