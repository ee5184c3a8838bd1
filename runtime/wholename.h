// wholename.h - the names module whole holds (callers use runtime/whole.h): every
// temporary, marker and folder a set made is in the list from the moment it is named until
// it is renamed, removed or kept, by its leaf and the module's handle of the folder it
// stands in (runtime/wholefolder.h), which the held name keeps open. wholeTempDiscard
// walks the list from the signal hooks with async-signal-safe calls only (unlinkat on that
// handle): the list is changed only with those signals blocked, and a name is never
// removed by a process that did not name it (a forked child leaves its parent's alone).
// The list and its index by path are wholename.cpp's own; the counting of temporaries by
// the folder holds is runtime/wholemarker.h's (whole_holdName, whole_releaseName). Not
// for other modules.
#ifndef VLK_RUNTIME_WHOLENAME_H
#define VLK_RUNTIME_WHOLENAME_H

#include <pthread.h>
#include <signal.h>

#include <string>

#include "runtime/exit.h"
#include "runtime/wholefolder.h"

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

// A node of the list the signal hooks walk (wholename.cpp's).
struct WholeHeldName;

// A held name as the index keeps it.
struct WholeHeldNameEntry {
    WholeHeldName *node;
    bool counted = false;   // a temporary its folder's hold counts
    WholeFolderKey folder;  // that hold (when counted)
    std::string token;      // the token the name holds ("" for folders and markers)
};

// Holds path (a file or folder of kind WHOLE_HELD_*, standing in the folder open as dir;
// -1: path is reached from the working folder) from now on, with the token it holds and
// counted, the folder whose hold counts it. inDir, when given, is its name from dir (a
// folder made below others made), else its leaf. False when path is "" or held already
// (nothing changes).
bool whole_nameHold(const std::string &path, int kind, int dir, const WholeFolderKey *counted,
                    const std::string &token, const std::string &inDir);
// Forgets a held name (it stays on disk): true when it was counted, *counted then naming
// the folder whose hold counted it; false when it was not, or not held.
bool whole_nameForget(const std::string &path, WholeFolderKey *counted);
// The index's entry of a held name, valid until it is forgotten; null when not held.
const WholeHeldNameEntry *whole_nameFound(const std::string &path);
// Removes a held name from disk through its folder's handle (a folder while empty): 0, or
// -1 with errno. It stays held.
int whole_removeHeldName(const std::string &path);

#endif
