// chanactions.h - the actions a client asks the browser for, one row each
// (chanactions.def): the word, what it acts on and what it needs.
//
// Shared by the editor client and the browser's command server, free of the toolkit: the
// client refuses an unknown word, or an action not given what it acts on, before anything
// starts, and the browser refuses the same from the same rows whatever peer sent them. The
// browser's code for each row is gui/cmdserver.cpp's, listed from the same file.
//
// A class or a file that is given empty counts as not given. An action on a class or a
// file is given what it acts on when at least one of them it takes is given; whatever else
// is given is left to the action (an action on nothing ignores a class or a file).
#ifndef VLK_CHANACTIONS_H
#define VLK_CHANACTIONS_H

#include <string>

enum ChanActionTarget {
    CHANACT_ON_NOTHING,
    CHANACT_ON_CLASS,
    CHANACT_ON_FILE,
    CHANACT_ON_CLASS_OR_FILE
};

enum ChanActionFlags : unsigned {
    // The client starts no browser to carry it out: with none running there is nothing to do.
    CHANACT_STARTS_NO_BROWSER = 1,
    // It ends the browser, which may hang up before it answers: that is no failure.
    CHANACT_ENDS_BROWSER = 2,
    // It closes or replaces the open project: refused while the project's configuration
    // holds edits not saved.
    CHANACT_REPLACES_PROJECT = 4,
    // It opens the project named even when that one is open already.
    CHANACT_OPENS_PROJECT = 8,
    // It needs an open project; with CHANACT_NEEDS_DATABASE, its database open as well.
    CHANACT_NEEDS_PROJECT = 16,
    CHANACT_NEEDS_DATABASE = 32 | CHANACT_NEEDS_PROJECT,
};

struct ChanAction {
    const char *word;
    ChanActionTarget target;
    unsigned flags;
};

// The rows, in the order of chanactions.def, ended by a row whose word is null.
extern const ChanAction chanActions[];

// The row of word (without regard to case); null for a word no row has.
const ChanAction *chanActionFind(const std::string &word);

// Why the browser does not know word: "Unknown action \"word\"." with the word as
// messages show names (runtime/shown.h).
std::string chanActionUnknown(const std::string &word);

// Why action, as word asks for it, does not fit what it is given (empty: it fits): no
// class or file given, or only the one it does not take.
std::string chanActionMisfit(const ChanAction &action, const std::string &word, bool hasClass,
                             const std::string &cls, bool hasFile, const std::string &file);

#endif
