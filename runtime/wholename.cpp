// wholename.cpp - the held names: the list the signal hooks walk and its index by path.
#include "runtime/wholename.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "runtime/whole.h"
#include "runtime/wholefolder.h"
#include "runtime/wholenaming.h"

// The held names: a list a signal handler walks without allocating, newest first (what a
// folder holds was named after it), changed only with the signals blocked.
struct WholeHeldName {
    char *path;   // the leaf in dir; the whole path where dir is -1
    int dir;      // the handle of the folder it stands in (whole_folderKeep's), or -1
    int kind;
    pid_t owner;  // the process that named it: a forked child leaves its parent's alone
    WholeHeldName *prev, *next;
};

namespace {

// The held names by path, each with its node in the list.
std::map<std::string, WholeHeldNameEntry> whole_heldNameIndex;

// The list's newest name.
WholeHeldName *volatile whole_heldNames = nullptr;

}  // namespace

bool whole_nameHold(const std::string &path, int kind, int dir, const WholeFolderKey *counted, const std::string &token,
                    const std::string &inDir)
{
    if (path.empty() || whole_heldNameIndex.count(path))
        return false;
    WholeHeldName *node = new WholeHeldName;
    node->dir = dir >= 0 ? whole_folderKeep(dir) : -1;
    const std::string name = node->dir < 0 ? path : !inDir.empty() ? inDir : whole_leaf(path);
    node->path = new char[name.size() + 1];
    std::memcpy(node->path, name.c_str(), name.size() + 1);
    node->kind = kind;
    node->owner = getpid();
    node->prev = nullptr;
    {
        WholeSignalsBlocked blocked;
        node->next = whole_heldNames;
        if (node->next)
            node->next->prev = node;
        whole_heldNames = node;
    }
    WholeHeldNameEntry &entry = whole_heldNameIndex[path];
    entry.node = node;
    entry.token = token;
    if (counted) {
        entry.counted = true;
        entry.folder = *counted;
    }
    return true;
}

bool whole_nameForget(const std::string &path, WholeFolderKey *counted)
{
    auto found = whole_heldNameIndex.find(path);
    if (found == whole_heldNameIndex.end())
        return false;
    WholeHeldName *node = found->second.node;
    {
        WholeSignalsBlocked blocked;
        if (node->prev)
            node->prev->next = node->next;
        else
            whole_heldNames = node->next;
        if (node->next)
            node->next->prev = node->prev;
    }
    const bool isCounted = found->second.counted;
    const WholeFolderKey folder = found->second.folder;
    whole_heldNameIndex.erase(found);
    if (node->dir >= 0)
        whole_folderLetGo(node->dir);
    delete[] node->path;
    delete node;
    if (isCounted && counted)
        *counted = folder;
    return isCounted;
}

const WholeHeldNameEntry *whole_nameFound(const std::string &path)
{
    auto found = whole_heldNameIndex.find(path);
    return found == whole_heldNameIndex.end() ? nullptr : &found->second;
}

int whole_removeHeldName(const std::string &path)
{
    auto found = whole_heldNameIndex.find(path);
    if (found == whole_heldNameIndex.end()) {
        errno = ENOENT;
        return -1;
    }
    const WholeHeldName *node = found->second.node;
    const int flags = node->kind == WHOLE_HELD_FOLDER ? AT_REMOVEDIR : 0;
    return unlinkat(node->dir >= 0 ? node->dir : AT_FDCWD, node->path, flags);
}

void wholeTempDiscard(void)
{
    const pid_t self = getpid();
    for (WholeHeldName *node = whole_heldNames; node; node = node->next) {
        if (node->owner != self)
            continue;
        unlinkat(node->dir >= 0 ? node->dir : AT_FDCWD, node->path, node->kind == WHOLE_HELD_FOLDER ? AT_REMOVEDIR : 0);
    }
}
