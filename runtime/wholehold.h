// wholehold.h - a run's hold on a folder, shared by the parts of module whole (callers use
// runtime/whole.h, which states what the module does): the names this process holds, in
// the list its signal hooks walk; the folder holds, each a marker that shows other runs
// this one is alive; how temporaries are named; the sweep of what dead runs left, and the
// check of whether a live run of another process writes the target of a temporary.
//
// Every held name (a temporary, a marker, a folder a set made) is in the list from the
// moment it is named until it is renamed, removed or kept (whole_holdName,
// whole_releaseName), by its leaf and the open handle of the folder it stands in;
// wholeTempDiscard walks the list with async-signal-safe calls only (unlinkat on that
// handle). Folders are entered as they stand (whole_enter) and then used only through
// their handles, which the module shares by folder and closes when nothing uses them
// (whole_folderKeep, whole_folderLetGo). A folder hold (its marker, open and locked) lasts
// while it counts a held temporary named with its token or a caller that has it in hand
// (whole_pinFolderHold), and goes, its marker removed, when it counts neither. The list,
// the index of held names and the folder holds are wholehold.cpp's own. Not for
// other modules.
#ifndef VLK_RUNTIME_WHOLEHOLD_H
#define VLK_RUNTIME_WHOLEHOLD_H

#include <pthread.h>
#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "runtime/exit.h"
#include "runtime/whole.h"

// The signals whose hooks remove the held names (exitSetInterrupt's: every signal that
// ends the process by default, runtime/exit.h), blocked in this thread until the end of
// the scope, when the mask is as it was.
struct WholeSignalsBlocked {
    sigset_t old;
    WholeSignalsBlocked()
    {
        sigset_t set;
        exitEndingSignals(&set);
        pthread_sigmask(SIG_BLOCK, &set, &old);
    }
    ~WholeSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    WholeSignalsBlocked(const WholeSignalsBlocked &) = delete;
    WholeSignalsBlocked &operator=(const WholeSignalsBlocked &) = delete;
};

// What the signal hooks do with a held name: a file is removed, a folder removed while empty.
enum { WHOLE_HELD_FILE,
       WHOLE_HELD_FOLDER };

// A folder as the system knows it, however it is spelt.
using WholeFolderKey = std::pair<dev_t, ino_t>;

// This process's hold on a folder: the marker ".vlk-<token>.lock" there, open and locked
// while any temporary named with the token is held, so that another run, whatever its
// process number space, can tell a live run's temporaries from a dead one's.
struct WholeFolderHold {
    std::string token;
    std::string marker;   // its path as the folder was spelt; "" where no lock can be taken
    int dir = -1;         // the folder's handle (whole_folderKeep's), which every use goes through
    int fd = -1;          // the locked marker; -1 where the file system keeps no locks
    pid_t owner = 0;      // a forked child makes holds of its own
    size_t temps = 0;     // the held temporaries named with the token
    size_t callers = 0;   // the callers that have the hold in hand (whole_pinFolderHold)
    size_t nameMax = 255; // the longest name the folder takes
    const char *mark = nullptr;  // the word its temporaries' names carry (whole_tempMark or whole_unheldMark)
};

// How the held temporary temp is named: *token gets its token ("" when temp is no held
// temporary), *nameMax and *mark those of the folder hold that counts it (255 and
// whole_tempMark when none does), so that names made beside it are made alike.
void whole_tempNaming(const std::string &temp, std::string *token, size_t *nameMax, const char **mark);

// Holds path (a file or folder of kind WHOLE_HELD_*, standing in the folder open as dir,
// which the held name keeps open) from now on: counted, a temporary named with token that
// the hold of that folder counts.
// inDir, when given, is its name from dir (a folder made below others made), else its leaf.
void whole_holdName(const std::string &path, int kind, int dir, const WholeFolderKey *counted = nullptr,
                    const std::string &token = "", const std::string &inDir = "");
// Removes a held name from disk through its folder's handle (a folder while empty): 0, or
// -1 with errno. It stays held.
int whole_removeHeldName(const std::string &path);

// The module's handle of the folder open as fd, one per folder, kept open until as many
// whole_folderLetGo: a handle to use in its stead (fd stays the caller's), or -1 (errno).
int whole_folderKeep(int fd);
void whole_folderLetGo(int dir);

// Enters folder (as spelt; "" the working folder) from the root or the working folder, each
// folder of the way opened from the one before it without following a link; a link met
// there is judged by the rule for links in shared folders (runtime/lnk.h) as it stands at
// that moment, then read and followed from the folder it stands in. With madeFolders (a
// set's list), a missing folder of the name as given is made (0777 less the umask, its
// path added to the list, held until its set lets it go) and entered as it then stands.
// 0 with *dir an open handle the caller closes, or the system's reason: EACCES with *why
// (when set) naming a link the rule refuses, ELOOP, ENOTDIR, ENOENT...
int whole_enter(const std::string &folder, std::vector<std::string> *madeFolders, int *dir, std::string *why);
// Forgets a held name (it stays on disk); a hold that no longer counts any goes.
void whole_releaseName(const std::string &path);
// A caller of a hold in hand keeps it from going until it is done.
void whole_pinFolderHold(const WholeFolderKey &key);
void whole_unpinFolderHold(const WholeFolderKey &key);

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

// This process's hold on folder, made on first use; *key gets the folder's. Null when the
// folder cannot be reached or the marker cannot be made (errno says why; *why, when set,
// says it whole, naming the folder). Where the file system keeps no locks the hold has no
// marker, judges nothing in that folder and marks its temporaries so that no sweep takes
// them. A marker given up is removed.
// The folder is the one open as dir, spelt folder in messages.
WholeFolderHold *whole_folderHoldFor(int dir, const std::string &folder, WholeFolderKey *key, std::string *why);
// Removes from the folder open as dir what runs no longer alive left there (temporaries
// with ending and copies kept aside whose names carry the mark, and their markers; with
// remove false nothing); answers whether a live run holds a temporary whose leaf part is
// `contested`, or a run that keeps no lock holds one (*unheld gets its name).
// folder is the folder as its targets spell it, for the leftovers named.
bool whole_sweep(int dir, const std::string &folder, const std::string &ending, const std::string &contested,
                 bool remove, std::string *unheld);
// Removes the regular file leaf from the folder open as dir (never a folder, link or device
// that took such a name); shown is its path as its target's folder was spelt. 0, or -1
// with errno: a removal that fails for another reason than the file being gone already
// is noted for wholeLeftovers.
int whole_removeFile(int dir, const std::string &leaf, const std::string &shown);
// The path of a name in folder, spelt as temporaries are spelt.
std::string whole_inFolder(const std::string &folder, const std::string &name);

// A held temporary and the target it is to replace.
struct WholeTempFor {
    std::string temp;
    std::string target;
};
// The first of temps (its index) whose target another live run is writing too: it holds a
// temporary with ending for the same target in the same folder (*unheld naming the
// temporary of a run that keeps no lock, when that is what was found); npos when none.
size_t whole_contested(const std::vector<WholeTempFor> &temps, const std::string &ending, std::string *unheld);

#ifdef VLK_TEST_HOOKS
// Test builds only: the value of a test hook's variable, "<n>:<x>" with n a decimal number.
// True with *n and *x (x as it stands) when the variable is set and of that form; with
// xNumber, x must be a decimal number too, which *xNumber gets. The hooks: whole.h; the
// parser: whole.cpp.
bool whole_testHook(const char *variable, unsigned long *n, std::string *x, unsigned long *xNumber = nullptr);
#endif

#endif
