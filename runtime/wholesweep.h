// wholesweep.h - what module whole makes of other runs' files in a folder (callers use
// runtime/whole.h): the sweep that removes what dead runs left (a run is dead when no run
// holds its marker locked, runtime/wholemarker.h), and the check of whether a live run of
// another process writes the same target. Only regular files whose names carry
// whole_tempMark are ever removed; another user's leftovers in a sticky folder are counted
// and named in one line, once a run for each folder (wholeJudgeAnew forgets which). Not
// for other modules.
#ifndef VLK_RUNTIME_WHOLESWEEP_H
#define VLK_RUNTIME_WHOLESWEEP_H

#include <cstddef>
#include <string>
#include <vector>

// Removes from the folder open as dir what runs no longer alive left there (temporaries
// with ending and copies kept aside whose names carry the mark, and their markers; with
// remove false nothing); answers whether a live run holds a temporary whose leaf part is
// `contested`, or a run that keeps no lock holds one (*unheld gets its name).
// folder is the folder as its targets spell it, for the leftovers named.
bool whole_sweep(int dir, const std::string &folder, const std::string &ending, const std::string &contested,
                 bool remove, std::string *unheld);

// A held temporary and the target it is to replace.
struct WholeTempFor {
    std::string temp;
    std::string target;
};
// The first of temps (its index) whose target another live run is writing too: it holds a
// temporary with ending for the same target in the same folder (*unheld naming the
// temporary of a run that keeps no lock, when that is what was found); npos when none.
size_t whole_contested(const std::vector<WholeTempFor> &temps, const std::string &ending, std::string *unheld);

#endif
