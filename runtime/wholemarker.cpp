// wholemarker.cpp - this process's folder holds: each a locked marker that shows other
// runs this one is alive, counting the held temporaries named with its token.
#include "runtime/wholemarker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <map>

#include "runtime/filpart.h"
#include "runtime/wholefolder.h"
#include "runtime/wholeleft.h"
#include "runtime/wholenaming.h"
#include "runtime/wholetest.h"

namespace {

// This process's holds, by folder.
std::map<WholeFolderKey, WholeFolderHold> whole_folderHolds;

}  // namespace

// Advisory locks owned by the open file description (OFD locks): the kernel judges them
// on the file, the same for every process on the machine whatever its process number
// space, and lets go when the last descriptor of that opening closes, that is when the
// process ends, killed or not. A process's own (POSIX) locks would be dropped by closing
// any other descriptor of the file and cannot be seen by their holder; flock locks are
// byte-range locks of the process on some network file systems. 0, or the system's reason.
int whole_lock(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The reasons a lock gives when another opening holds a conflicting one.
bool whole_isHeld(int error)
{
    return error == EAGAIN || error == EACCES;
}

namespace {

#ifdef VLK_TEST_HOOKS
// VLK_TEST_LOCK_FAIL: the first n locks this process takes on its markers fail, as a file
// system that keeps no locks (ENOLCK) or one that answers every lock as held elsewhere
// (EAGAIN) does.
int whole_testLockFails(void)
{
    static unsigned long taken = 0;
    return whole_testFails("VLK_TEST_LOCK_FAIL", &taken);
}

// VLK_TEST_MARKER_LOOK_FAIL: the first n looks at a marker this process has just locked
// fail, as a system short of memory (ENOMEM) answers.
int whole_testMarkerLookFails(void)
{
    static unsigned long looked = 0;
    return whole_testFails("VLK_TEST_MARKER_LOOK_FAIL", &looked);
}
#endif

// Locks a marker this process made: 0, or the system's reason.
int whole_lockMarker(int fd)
{
#ifdef VLK_TEST_HOOKS
    if (int error = whole_testLockFails())
        return error;
#endif
    return whole_lock(fd, F_WRLCK);
}

// Removes a marker this process made and gives up, while the name still leads to it (a
// sweep may have removed it and nothing else may take its place). A marker that cannot be
// looked at or removed (for another reason than its being gone) is noted as a leftover.
void whole_removeMarker(int dir, const std::string &marker, int fd)
{
    struct stat byName, byFd;
    const std::string leaf = whole_leaf(marker);
    int error = 0;
    if (fstatat(dir, leaf.c_str(), &byName, AT_SYMLINK_NOFOLLOW) != 0 || fstat(fd, &byFd) != 0)
        error = errno;
    else if (filSameFile(byName, byFd) && unlinkat(dir, leaf.c_str(), 0) != 0)
        error = errno;
    if (error != 0 && error != ENOENT)
        whole_noteLeftover(marker, error);
}

// The folders where no run marker could be locked in this run, each with the reason, the
// words said and the module's handle of the folder, held while it is judged so: a folder
// made later never takes its number meanwhile and inherits the judgement.
struct WholeUnlockable {
    int error;
    std::string said;
    int dir;
};
std::map<WholeFolderKey, WholeUnlockable> whole_unlockable;

}  // namespace

static void whole_dropFolderHold(std::map<WholeFolderKey, WholeFolderHold>::iterator hold);

void whole_holdName(const std::string &path, int kind, int dir, const WholeFolderKey *counted, const std::string &token,
                    const std::string &inDir)
{
    if (whole_nameHold(path, kind, dir, counted, token, inDir) && counted)
        whole_folderHolds[*counted].temps++;
}

// Forgets a held name (it stays on disk); a hold that no longer counts any goes.
void whole_releaseName(const std::string &path)
{
    WholeFolderKey folder;
    if (!whole_nameForget(path, &folder))
        return;
    auto hold = whole_folderHolds.find(folder);
    if (hold != whole_folderHolds.end() && hold->second.temps > 0 && --hold->second.temps == 0 && hold->second.callers == 0)
        whole_dropFolderHold(hold);
}

// A hold that counts nothing: the marker is removed while still locked, then let go.
void whole_dropFolderHold(std::map<WholeFolderKey, WholeFolderHold>::iterator hold)
{
    if (hold->second.fd >= 0) {
        if (unlinkat(hold->second.dir, whole_leaf(hold->second.marker).c_str(), 0) != 0 && errno != ENOENT)
            whole_noteLeftover(hold->second.marker, errno);
        close(hold->second.fd);
    }
    const std::string marker = hold->second.marker;
    const int dir = hold->second.dir;
    whole_folderHolds.erase(hold);
    whole_releaseName(marker);
    if (dir >= 0)
        whole_folderLetGo(dir);
}

void whole_tempNaming(const std::string &temp, std::string *token, size_t *nameMax, const char **mark)
{
    const WholeHeldNameEntry *entry = whole_nameFound(temp);
    *token = entry ? entry->token : "";
    auto hold = entry && entry->counted ? whole_folderHolds.find(entry->folder) : whole_folderHolds.end();
    *nameMax = hold != whole_folderHolds.end() ? hold->second.nameMax : 255;
    *mark = hold != whole_folderHolds.end() ? hold->second.mark : whole_tempMark;
}

// A caller of a hold in hand keeps it from going until it is done.
void whole_pinFolderHold(const WholeFolderKey &key)
{
    whole_folderHolds[key].callers++;
}

void whole_unpinFolderHold(const WholeFolderKey &key)
{
    auto hold = whole_folderHolds.find(key);
    if (hold != whole_folderHolds.end() && hold->second.callers > 0 && --hold->second.callers == 0 && hold->second.temps == 0)
        whole_dropFolderHold(hold);
}

// This process's hold on folder, made on first use; *key gets the folder's. Null when the
// marker cannot be made (errno says why; *why, when set, says it whole, naming the
// folder). Where the file system keeps no locks the hold has no marker, judges nothing in
// that folder and marks its temporaries so that no sweep takes them. A marker given up is
// removed.
WholeFolderHold *whole_folderHoldFor(int dir, const std::string &folder, WholeFolderKey *key, std::string *why)
{
    const std::string at = folder.empty() ? "." : folder;
    struct stat st;
    if (fstat(dir, &st) != 0)
        return nullptr;
    *key = {st.st_dev, st.st_ino};
    auto found = whole_folderHolds.find(*key);
    if (found != whole_folderHolds.end() && found->second.owner == getpid())
        return &found->second;
    if (found != whole_folderHolds.end()) {
        // A parent's hold, inherited by a fork: closing this descriptor leaves its lock.
        if (found->second.fd >= 0)
            close(found->second.fd);
        whole_folderHolds.erase(found);
    }
    // A folder whose every marker was answered as held elsewhere is judged once a run: the
    // next output there fails at once, as the first did.
    auto refused = whole_unlockable.find(*key);
    if (refused != whole_unlockable.end()) {
        if (why)
            *why = refused->second.said;
        errno = refused->second.error;
        return nullptr;
    }
    WholeFolderHold hold;
    hold.owner = getpid();
    hold.mark = whole_tempMark;
    long max = fpathconf(dir, _PC_NAME_MAX);
    hold.nameMax = max > 0 ? static_cast<size_t>(max) : 255;
    int error = EEXIST;
    for (int tried = 0; tried < whole_namesTried && error != 0; tried++) {
        hold.token = whole_newToken();
        hold.marker = whole_inFolder(folder, whole_markerName(hold.token));
        const std::string leaf = whole_markerName(hold.token);
        whole_holdName(hold.marker, WHOLE_HELD_FILE, dir);
        int fd = openat(dir, leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Every user's run judges the marker by a read lock, whatever the umask left of
        // its mode: it holds nothing.
        if (fd >= 0)
            (void)fchmod(fd, 0644);
        error = fd < 0 ? errno : whole_lockMarker(fd);
        struct stat byName, byFd;
        // Only a marker gone (ENOENT) or another file at its name was taken by a sweep for a
        // dead run's before the lock: another name is tried. A marker that cannot be looked
        // at cannot be judged: the run ends with the system's reason.
        int unseen = 0;
        if (fd >= 0 && error == 0) {
            int looked = fstatat(dir, leaf.c_str(), &byName, AT_SYMLINK_NOFOLLOW);
#ifdef VLK_TEST_HOOKS
            if (int failed = whole_testMarkerLookFails()) {
                looked = -1;
                errno = failed;
            }
#endif
            if (looked != 0 || fstat(fd, &byFd) != 0)
                error = errno;
            else if (!filSameFile(byName, byFd))
                error = ENOENT;
            unseen = error != ENOENT ? error : 0;
        }
        if (error == 0) {
            hold.dir = whole_folderKeep(dir);
            if (hold.dir >= 0) {
                hold.fd = fd;
                break;
            }
            error = unseen = errno;
        }
        if (fd >= 0) {
            whole_removeMarker(dir, hold.marker, fd);
            close(fd);
        }
        whole_releaseName(hold.marker);
        if (unseen != 0) {
            errno = unseen;
            return nullptr;
        }
        if (fd >= 0 && !whole_isHeld(error) && error != ENOENT) {
            // No lock here: the hold names temporaries that no run judges, or sweeps.
            hold.marker.clear();
            hold.mark = whole_unheldMark;
            hold.dir = whole_folderKeep(dir);
            if (hold.dir < 0)
                return nullptr;
            error = 0;
            break;
        }
        // A sweep holds or removed this one: the next name is tried.
        if (fd < 0 && error != EEXIST && error != EINTR) {
            errno = error;
            return nullptr;
        }
    }
    if (error != 0) {
        const std::string said = "no run marker in '" + at + "' could be locked: " + std::strerror(error);
        if (why)
            *why = said;
        whole_unlockable[*key] = {error, said, whole_folderKeep(dir)};
        errno = error;
        return nullptr;
    }
    return &(whole_folderHolds[*key] = hold);
}

void whole_markerJudgeAnew(void)
{
    for (const auto &judged : whole_unlockable)
        if (judged.second.dir >= 0)
            whole_folderLetGo(judged.second.dir);
    whole_unlockable.clear();
}

// The tokens of this process's holds.
std::set<std::string> whole_ownTokens(void)
{
    std::set<std::string> own;
    for (const auto &hold : whole_folderHolds)
        if (hold.second.owner == getpid())
            own.insert(hold.second.token);
    return own;
}

const WholeFolderHold *whole_holdCounting(const std::string &temp, WholeFolderKey *key)
{
    const WholeHeldNameEntry *entry = whole_nameFound(temp);
    if (temp.empty() || !entry || !entry->counted)
        return nullptr;
    *key = entry->folder;
    auto hold = whole_folderHolds.find(*key);
    return hold == whole_folderHolds.end() ? nullptr : &hold->second;
}
