// wholenaming.h - how module whole names what it makes beside a target (callers use
// runtime/whole.h): temporaries ".<leaf part>.<mark>-<token>-<serial><ending>", the copies
// kept aside, and the run markers ".vlk-<token>.lock"; and how a name found in a folder is
// read back as one of them. Every run spells a target's leaf part alike, whatever its mark
// and serial, so that runs can find each other's temporaries for the same target. Holds no
// state but the serial. Not for other modules.
#ifndef VLK_RUNTIME_WHOLENAMING_H
#define VLK_RUNTIME_WHOLENAMING_H

#include <cstddef>
#include <string>

// The last name of a path (its folder part is filFolderPart's, runtime/fil.h).
std::string whole_leaf(const std::string &path);
// A token no other run is likely to draw: 16 lower-case hexadecimal digits.
std::string whole_newToken(void);

// The words that mark a temporary's name as these programs' own, before its token: only a
// name with the first is ever swept (when its run is dead). A run whose folder keeps no
// lock for its marker names its temporaries with the second, which no sweep takes, since
// no other run can tell whether it is alive. A user's or another program's file never
// carries either, so nothing else in a folder is removed.
const char *const whole_tempMark = "vlktmp";
const char *const whole_unheldMark = "vlknolock";

// The ending of the second links that keep targets aside during a commit. A sweep takes
// those of dead runs (a run killed outright in its commit); one that a failed commit could
// not put back, named to the user as kept, is marked with the third word, which no sweep
// takes.
const char *const whole_asideEnding = ".old";
const char *const whole_keptMark = "vlkkept";

// How many names a temporary tries before the one in use is taken as the reason to fail:
// each name taken is one that no sweep could clear (a folder, say).
const int whole_namesTried = 1000;

// The leaf as temporaries spell it: whole where the name it gives fits the folder's limit;
// otherwise as many of its first bytes as fit, '~' and a hash of the whole leaf.
std::string whole_leafPart(const std::string &leaf, const std::string &ending, size_t nameMax);
// A temporary's name: ".<leaf part>.<mark>-<token>-<serial><ending>" beside target; the
// serial counts within the process, so a name is never made twice.
std::string whole_tempName(const std::string &target, const std::string &ending, const char *mark,
                           const std::string &token, size_t nameMax);
// The path of a name in folder, spelt as temporaries are spelt.
std::string whole_inFolder(const std::string &folder, const std::string &name);

// The leaf of the run marker of token.
std::string whole_markerName(const std::string &token);
// Whether name is a marker; *token gets its token.
bool whole_isMarker(const std::string &name, std::string *token);

// A swept temporary's name taken apart: ".<leaf part>.vlktmp-<token>-<serial><ending>".
// Names without the mark (a user's ".notes.2024-1.tmp", another program's temporaries, and
// those of programs before the mark) are never taken for one.
struct WholeTempName {
    std::string leafPart, token;
};
// Whether name is a temporary with ending whose name carries markWord; *out gets its parts.
bool whole_parse(const std::string &name, const std::string &ending, const char *markWord, WholeTempName *out);

#endif
