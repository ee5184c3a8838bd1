// wholemarker.h - this process's holds on folders in module whole (callers use
// runtime/whole.h). A hold is the marker ".vlk-<token>.lock" in the folder, open and
// locked (an OFD lock: the kernel lets go when the process ends, killed or not), so that
// another run, whatever its process number space, can tell a live run's temporaries from a
// dead one's. A hold lasts while it counts a held temporary named with its token
// (whole_holdName with counted) or a caller that has it in hand (whole_pinFolderHold), and
// goes, its marker removed while still locked, when it counts neither. Where the file
// system keeps no locks a hold has no marker and names its temporaries with
// whole_unheldMark. A folder whose every marker was answered as held elsewhere is judged
// once a run (whole_markerJudgeAnew forgets it). The holds are wholemarker.cpp's own. Not
// for other modules.
#ifndef VLK_RUNTIME_WHOLEMARKER_H
#define VLK_RUNTIME_WHOLEMARKER_H

#include <sys/types.h>

#include <cstddef>
#include <set>
#include <string>

#include "runtime/wholefolder.h"
#include "runtime/wholename.h"

// This process's hold on a folder.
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

// Takes a lock of type (F_RDLCK, F_WRLCK) on the whole file open as fd, owned by that
// opening: 0, or the system's reason.
int whole_lock(int fd, short type);
// Whether a lock's reason says that another opening holds a conflicting one.
bool whole_isHeld(int error);

// Holds path (a file or folder of kind WHOLE_HELD_*, standing in the folder open as dir,
// which the held name keeps open) from now on: counted, a temporary named with token that
// the hold of that folder counts.
// inDir, when given, is its name from dir (a folder made below others made), else its leaf.
void whole_holdName(const std::string &path, int kind, int dir, const WholeFolderKey *counted = nullptr,
                    const std::string &token = "", const std::string &inDir = "");
// Forgets a held name (it stays on disk); a hold that no longer counts any goes.
void whole_releaseName(const std::string &path);
// A caller of a hold in hand keeps it from going until it is done.
void whole_pinFolderHold(const WholeFolderKey &key);
void whole_unpinFolderHold(const WholeFolderKey &key);

// How the held temporary temp is named: *token gets its token ("" when temp is no held
// temporary), *nameMax and *mark those of the folder hold that counts it (255 and
// whole_tempMark when none does), so that names made beside it are made alike.
void whole_tempNaming(const std::string &temp, std::string *token, size_t *nameMax, const char **mark);

// This process's hold on folder, made on first use; *key gets the folder's. Null when the
// folder cannot be reached or the marker cannot be made (errno says why; *why, when set,
// says it whole, naming the folder). Where the file system keeps no locks the hold has no
// marker, judges nothing in that folder and marks its temporaries so that no sweep takes
// them. A marker given up is removed.
// The folder is the one open as dir, spelt folder in messages.
WholeFolderHold *whole_folderHoldFor(int dir, const std::string &folder, WholeFolderKey *key, std::string *why);
// The hold that counts the held temporary temp (*key its folder's), or null.
const WholeFolderHold *whole_holdCounting(const std::string &temp, WholeFolderKey *key);
// The tokens of this process's holds.
std::set<std::string> whole_ownTokens(void);
// Forgets the folders judged to keep no lockable marker (wholeJudgeAnew's part here).
void whole_markerJudgeAnew(void);

#endif
