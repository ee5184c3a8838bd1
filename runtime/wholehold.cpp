// wholehold.cpp - a run's hold on a folder: held names, markers, temporaries' names, the
// sweep of dead runs' temporaries and the check of other live runs.
#include "runtime/wholehold.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <map>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "runtime/fil.h"
#include "runtime/lnk.h"

namespace {

// The held names: a list a signal handler walks without allocating, newest first (what a
// folder holds was named after it), changed only with the signals blocked.
struct WholeHeldName {
    char *path;   // the leaf in dir; the whole path where dir is -1
    int dir;      // the handle of the folder it stands in (whole_folderKeep's), or -1
    int kind;
    pid_t owner;  // the process that named it: a forked child leaves its parent's alone
    WholeHeldName *prev, *next;
};

// A held name as the index keeps it.
struct WholeHeldNameEntry {
    WholeHeldName *node;
    bool counted = false;   // a temporary its folder's hold counts
    WholeFolderKey folder;  // that hold (when counted)
    std::string token;      // the token the name holds ("" for folders and markers)
};

// This process's holds, by folder.
std::map<WholeFolderKey, WholeFolderHold> whole_folderHolds;
// The held names by path, each with its node in the list.
std::map<std::string, WholeHeldNameEntry> whole_heldNameIndex;

// The list's newest name.
WholeHeldName *volatile whole_heldNames = nullptr;

// Tokens and hashes in names: 16 lower-case hexadecimal digits.
const size_t whole_hexLength = 16;

std::string whole_hex(uint64_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(whole_hexLength, '0');
    for (size_t i = 0; i < whole_hexLength; i++)
        text[whole_hexLength - 1 - i] = digits[(value >> (4 * i)) & 15];
    return text;
}

bool whole_isHex(const std::string &text)
{
    return text.size() == whole_hexLength && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string whole_markerName(const std::string &token)
{
    return ".vlk-" + token + ".lock";
}

// Whether name is a marker; *token gets its token.
bool whole_isMarker(const std::string &name, std::string *token)
{
    const std::string sample = whole_markerName(std::string(whole_hexLength, '0'));
    if (name.size() != sample.size() || name.compare(0, 5, sample, 0, 5) != 0 ||
        name.compare(name.size() - 5, 5, sample, sample.size() - 5, 5) != 0)
        return false;
    *token = name.substr(5, whole_hexLength);
    return whole_isHex(*token);
}

// Room a temporary's name keeps for its mark and serial, so that every run spells a
// target's leaf alike whatever mark and serial it has.
const size_t whole_markMax = 9;
const size_t whole_serialDigits = 10;

// A swept temporary's name taken apart: ".<leaf part>.vlktmp-<token>-<serial><ending>".
// Names without the mark (a user's ".notes.2024-1.tmp", another program's temporaries, and
// those of programs before the mark) are never taken for one.
struct WholeTempName {
    std::string leafPart, token;
};

bool whole_parse(const std::string &name, const std::string &ending, const char *markWord, WholeTempName *out)
{
    if (name.size() <= ending.size() + 2 || name[0] != '.' ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    const std::string stem = name.substr(0, name.size() - ending.size());
    const size_t dot = stem.rfind('.');
    if (dot == 0 || dot == std::string::npos)
        return false;
    const std::string middle = stem.substr(dot + 1);
    const std::string mark = std::string(markWord) + "-";
    const size_t serial = mark.size() + whole_hexLength + 1;
    if (middle.size() <= serial || middle.compare(0, mark.size(), mark) != 0 || middle[serial - 1] != '-' ||
        middle.find_first_not_of("0123456789", serial) != std::string::npos)
        return false;
    out->token = middle.substr(mark.size(), whole_hexLength);
    if (!whole_isHex(out->token))
        return false;
    out->leafPart = stem.substr(1, dot - 1);
    return true;
}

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

#ifdef VLK_TEST_HOOKS
// Test builds only: a variable "<errno>:<n>" makes the first n calls that *count counts
// fail with that errno. 0, or the errno to fail with.
int whole_testFails(const char *variable, unsigned long *count)
{
    unsigned long error = 0, n = 0;
    if (!whole_testHook(variable, &error, nullptr, &n) || error == 0 || error > INT_MAX)
        return 0;
    return ++*count <= n ? static_cast<int>(error) : 0;
}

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

// Notes a file the module could not remove, shown as its target's folder was spelt, with
// the system's reason, for wholeLeftovers.
void whole_noteLeftover(const std::string &shown, int error);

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

// The folder handles in use: one per folder, with how many uses keep it open.
struct WholeFolderHandle {
    int fd;
    size_t uses;
};
std::map<WholeFolderKey, WholeFolderHandle> whole_folderHandles;

// The folders where no run marker could be locked in this run, each with the reason, the
// words said and the module's handle of the folder, held while it is judged so: a folder
// made later never takes its number meanwhile and inherits the judgement.
struct WholeUnlockable {
    int error;
    std::string said;
    int dir;
};
std::map<WholeFolderKey, WholeUnlockable> whole_unlockable;

// The folders whose other users' leftovers this run has named: once a run (wholeJudgeAnew).
std::set<WholeFolderKey> whole_foreignSaid;

}  // namespace

int whole_folderKeep(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    const WholeFolderKey key{st.st_dev, st.st_ino};
    auto found = whole_folderHandles.find(key);
    if (found != whole_folderHandles.end()) {
        found->second.uses++;
        return found->second.fd;
    }
    int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return -1;
    whole_folderHandles[key] = {own, 1};
    return own;
}

void whole_folderLetGo(int dir)
{
    for (auto it = whole_folderHandles.begin(); it != whole_folderHandles.end(); ++it) {
        if (it->second.fd != dir)
            continue;
        if (--it->second.uses == 0) {
            close(it->second.fd);
            whole_folderHandles.erase(it);
        }
        return;
    }
}

static void whole_dropFolderHold(std::map<WholeFolderKey, WholeFolderHold>::iterator hold);

void whole_holdName(const std::string &path, int kind, int dir, const WholeFolderKey *counted, const std::string &token,
                    const std::string &inDir)
{
    if (path.empty() || whole_heldNameIndex.count(path))
        return;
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
        whole_folderHolds[*counted].temps++;
    }
}

// Forgets a held name (it stays on disk); a hold that no longer counts any goes.
void whole_releaseName(const std::string &path)
{
    auto found = whole_heldNameIndex.find(path);
    if (found == whole_heldNameIndex.end())
        return;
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
    const bool counted = found->second.counted;
    const WholeFolderKey folder = found->second.folder;
    whole_heldNameIndex.erase(found);
    if (node->dir >= 0)
        whole_folderLetGo(node->dir);
    delete[] node->path;
    delete node;
    if (!counted)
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

void whole_tempNaming(const std::string &temp, std::string *token, size_t *nameMax, const char **mark)
{
    auto entry = whole_heldNameIndex.find(temp);
    *token = entry != whole_heldNameIndex.end() ? entry->second.token : "";
    auto hold = entry != whole_heldNameIndex.end() && entry->second.counted ? whole_folderHolds.find(entry->second.folder)
                                                                            : whole_folderHolds.end();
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

std::string whole_leaf(const std::string &path)
{
    return filLeafPart(path);
}

std::string whole_inFolder(const std::string &folder, const std::string &name)
{
    return folder.empty() ? name : (folder == "/" ? "/" : folder + "/") + name;
}

// A token no other run is likely to draw: random where the system gives randomness.
std::string whole_newToken(void)
{
    static uint64_t drawn = 0;
    uint64_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        value = (static_cast<uint64_t>(now.tv_sec) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
                (static_cast<uint64_t>(getpid()) << 20) ^ (++drawn * 0x9E3779B97F4A7C15ull);
    }
    return whole_hex(value);
}

// The leaf as temporaries spell it: whole where the name it gives fits the folder's limit;
// otherwise as many of its first bytes as fit, '~' and a hash of the whole leaf.
std::string whole_leafPart(const std::string &leaf, const std::string &ending, size_t nameMax)
{
    const size_t fixed = 2 + whole_markMax + 1 + whole_hexLength + 1 + whole_serialDigits + ending.size();
    if (leaf.size() + fixed <= nameMax)
        return leaf;
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a: the same in every run and build
    for (unsigned char c : leaf)
        hash = (hash ^ c) * 0x100000001b3ull;
    const size_t hashed = 1 + whole_hexLength;
    const size_t keep = nameMax > fixed + hashed ? nameMax - fixed - hashed : 0;
    return leaf.substr(0, std::min(keep, leaf.size())) + "~" + whole_hex(hash);
}

// A temporary's name: ".<leaf part>.<mark>-<token>-<serial><ending>" beside target; the
// serial counts within the process, so a name is never made twice.
std::string whole_tempName(const std::string &target, const std::string &ending, const char *mark,
                           const std::string &token, size_t nameMax)
{
    static unsigned long serial = 0;
    return whole_inFolder(filFolderPart(target), "." + whole_leafPart(whole_leaf(target), ending, nameMax) + "." +
                                                     mark + "-" + token + "-" + std::to_string(++serial) +
                                                     ending);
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

void wholeJudgeAnew(void)
{
    for (const auto &judged : whole_unlockable)
        if (judged.second.dir >= 0)
            whole_folderLetGo(judged.second.dir);
    whole_unlockable.clear();
    whole_foreignSaid.clear();
}

namespace {

// The parts of a path, in order ("" and "." left out); each says whether it was given
// (rather than read from a link).
void whole_parts(const std::string &path, bool given, std::deque<std::pair<std::string, bool>> *parts)
{
    std::vector<std::pair<std::string, bool>> found;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(from, slash - from);
        if (!part.empty() && part != ".")
            found.push_back({part, given});
        from = slash + 1;
    }
    parts->insert(parts->begin(), found.begin(), found.end());
}

// The links a walk may pass through before it is taken as a loop: the kernel's own limit.
const int whole_hopsMax = 40;
// How many times a folder found missing and then made by another run meanwhile is looked
// at again.
const int whole_madeAgain = 100;

}  // namespace

int whole_enter(const std::string &folder, std::vector<std::string> *madeFolders, int *dir, std::string *why)
{
    *dir = -1;
    // A name longer than the system takes is refused as the system refuses it, although
    // a walk could go further: every other use of the name would fail.
    if (folder.size() >= PATH_MAX)
        return ENAMETOOLONG;
    // Handles that only locate (O_PATH): passing through a folder takes the right to search
    // it, as the system's own resolution of the name does, not to read it.
    const bool absolute = !folder.empty() && folder[0] == '/';
    int at = open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return errno;
    std::deque<std::pair<std::string, bool>> parts;
    whole_parts(folder, true, &parts);
    // The way as reached (named so in messages) and as given (the names of folders made).
    std::string shown = absolute ? "/" : "", given = shown;
    auto joined = [](const std::string &a, const std::string &b) {
        return a.empty() ? b : a.back() == '/' ? a + b : a + "/" + b;
    };
    // The folders made are held by the handle of the folder the first was made in and
    // their names from there (base, made): one handle however deep they go, and names
    // looked up only inside folders this walk made.
    int base = -1;
    std::string made;
    auto leaveMade = [&]() {
        if (base >= 0)
            close(base);
        base = -1;
        made.clear();
    };
    int hops = 0, again = 0, error = 0;
    while (!parts.empty() && error == 0) {
        const auto [part, fromName] = parts.front();
        int next = openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            parts.pop_front();
            close(at);
            at = next;
            again = 0;
            shown = joined(shown, part);
            if (fromName)
                given = joined(given, part);
            if (part == "..")
                leaveMade();
            else if (base >= 0)
                made = joined(made, part);
            continue;
        }
        error = errno;
        struct stat own;
        if (error == ENOENT && madeFolders && fromName && part != ".." && again++ < whole_madeAgain) {
            // A folder to make: held before it is made, so that a signal meanwhile removes
            // it again; then entered as it stands (another run may have made it, or put
            // something else there, meanwhile).
            const std::string path = joined(given, part);
#ifdef VLK_TEST_HOOKS
            if (wholeTestMakingFolder)
                wholeTestMakingFolder(path);
#endif
            if (base < 0)
                base = fcntl(at, F_DUPFD_CLOEXEC, 0);
            if (base >= 0)
                whole_holdName(path, WHOLE_HELD_FOLDER, base, nullptr, "", joined(made, part));
            if (mkdirat(at, part.c_str(), 0777) == 0) {
                madeFolders->push_back(path);
                error = 0;
            } else {
                error = errno == EEXIST ? 0 : errno;
                whole_releaseName(path);
            }
            continue;
        }
        if (fstatat(at, part.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(own.st_mode))
            break;
        // A link: judged in the folder it stands in, then read there and followed from it.
        const std::string link = joined(shown, part);
        if (!lnkFollowedAt(at, own)) {
            if (why)
                *why = lnkRefusedReason(link);
            error = EACCES;
            break;
        }
        if (++hops > whole_hopsMax) {
            error = ELOOP;
            break;
        }
        std::vector<char> text(static_cast<size_t>(own.st_size > 0 ? own.st_size : PATH_MAX) + 1);
        ssize_t n = readlinkat(at, part.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<size_t>(n) >= text.size()) {
            error = n < 0 ? errno : ENOENT;  // emptied or changed meanwhile
            break;
        }
        error = 0;
        parts.pop_front();
        leaveMade();
        if (fromName)
            given = joined(given, part);
        const std::string target(text.data(), static_cast<size_t>(n));
        if (target[0] == '/') {
            close(at);
            at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (at < 0)
                return errno;
            shown = "/";
        }
        whole_parts(target, false, &parts);
    }
    leaveMade();
    if (error != 0) {
        close(at);
        return error;
    }
    *dir = at;
    return 0;
}

namespace {

// The tokens of this process's holds.
std::set<std::string> whole_ownTokens(void)
{
    std::set<std::string> own;
    for (const auto &hold : whole_folderHolds)
        if (hold.second.owner == getpid())
            own.insert(hold.second.token);
    return own;
}

// What a folder holds of other runs: their temporaries with an ending by token (each name
// with its leaf part), the copies their commits keep aside by token, the tokens of their
// markers, and the temporaries of runs that keep no lock by leaf part.
struct WholeOthers {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> temps;
    std::map<std::string, std::vector<std::string>> asides;
    std::set<std::string> markers;
    std::map<std::string, std::string> unheld;
};

WholeOthers whole_others(int dir, const std::string &ending)
{
    WholeOthers others;
    const std::set<std::string> own = whole_ownTokens();
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!listing) {
        if (fd >= 0)
            close(fd);
        return others;
    }
    while (const struct dirent *entry = readdir(listing)) {
        const std::string name = entry->d_name;
        std::string token;
        WholeTempName temp;
        if (whole_isMarker(name, &token)) {
            if (!own.count(token))
                others.markers.insert(token);
        } else if (whole_parse(name, ending, whole_tempMark, &temp)) {
            if (!own.count(temp.token))
                others.temps[temp.token].push_back({name, temp.leafPart});
        } else if (whole_parse(name, whole_asideEnding, whole_tempMark, &temp)) {
            if (!own.count(temp.token))
                others.asides[temp.token].push_back(name);
        } else if (whole_parse(name, ending, whole_unheldMark, &temp) && !own.count(temp.token)) {
            others.unheld.emplace(temp.leafPart, name);
        }
    }
    closedir(listing);
    return others;
}

// The files that could not be removed, said whole, until wholeLeftovers hands them over.
std::vector<std::string> whole_leftovers;

void whole_noteLeftover(const std::string &shown, int error)
{
    whole_leftovers.push_back("unable to remove '" + shown + "': " + std::strerror(error));
}

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_REMOVE_FAIL="<errno>:<n>" makes the first n removals of files
// through whole_removeFile fail with that errno, as a failing disk (EIO) or a folder the
// user may no longer change (EACCES) does. 0, or the errno to fail with.
int whole_testRemoveFails(void)
{
    static unsigned long removed = 0;
    return whole_testFails("VLK_TEST_REMOVE_FAIL", &removed);
}
#endif

}  // namespace

int whole_removeFile(int dir, const std::string &leaf, const std::string &shown)
{
    struct stat st;
    // Only a file gone already is no leftover: one that cannot be looked at is named.
    int error = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ? errno : 0;
    if (error == ENOENT || (error == 0 && !S_ISREG(st.st_mode)))
        return 0;
#ifdef VLK_TEST_HOOKS
    if (error == 0)
        error = whole_testRemoveFails();
#endif
    if (error == 0 && unlinkat(dir, leaf.c_str(), 0) != 0)
        error = errno;
    if (error == 0 || error == ENOENT)
        return 0;
    whole_leftovers.push_back("unable to remove '" + shown + "': " + std::strerror(error));
    errno = error;
    return -1;
}

std::vector<std::string> wholeLeftovers(void)
{
    std::vector<std::string> taken;
    taken.swap(whole_leftovers);
    return taken;
}

// Whether a live run holds the marker of token in folder: it is there and locked.
static bool whole_live(int dir, const std::string &token)
{
    int fd = openat(dir, whole_markerName(token).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool live = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return live;
}

namespace {

// Removes a dead run's file from the folder open as dir as whole_removeFile does; one that
// another user owns in a sticky folder, which the system refuses to let this user remove,
// is that user's to remove and no leftover of this run: counted in *foreign, never named
// alone (a shared folder may hold thousands of them).
void whole_sweepFile(int dir, const std::string &folder, const std::string &name, size_t *foreign)
{
    struct stat st, at;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && fstat(dir, &at) == 0 &&
        (at.st_mode & S_ISVTX) && st.st_uid != geteuid() && at.st_uid != geteuid()) {
        if (unlinkat(dir, name.c_str(), 0) == 0 || errno == ENOENT)
            return;
        if (errno == EPERM) {
            ++*foreign;
            return;
        }
    }
    whole_removeFile(dir, name, whole_inFolder(folder, name));
}

// Names the other users' leftovers a sweep found in one line, once a run for each folder.
void whole_sayForeign(int dir, const std::string &folder, size_t foreign)
{
    struct stat st;
    if (foreign == 0 || fstat(dir, &st) != 0 || !whole_foreignSaid.insert({st.st_dev, st.st_ino}).second)
        return;
    whole_leftovers.push_back("unable to remove " + std::to_string(foreign) + (foreign == 1 ? " file" : " files") +
                              " that other users' ended runs left in '" + (folder.empty() ? "." : folder) +
                              "': " + std::strerror(EPERM));
}

}  // namespace

// Removes from folder what runs no longer alive left there: the temporaries with ending
// and the copies kept aside named with a token whose marker no run holds locked, and those
// markers (each judged by taking its lock, so that no run can take it meanwhile); a
// missing marker is a dead run's. A marker that cannot be opened or locked for another
// reason is not judged: its files stay. Only regular files whose names carry the mark are
// removed; without remove (a run that keeps no lock itself) nothing is, and only the live
// runs' temporaries are looked at. Answers whether a live run holds a temporary whose leaf
// part is `contested`, or a run that keeps no lock holds one (*unheld then names it).
bool whole_sweep(int dir, const std::string &folder, const std::string &ending, const std::string &contested,
                 bool remove, std::string *unheld)
{
    WholeOthers others = whole_others(dir, ending);
    auto left = others.unheld.find(contested);
    if (left != others.unheld.end()) {
        *unheld = left->second;
        return true;
    }
    bool busy = false;
    if (!remove) {
        for (const auto &t : others.temps)
            for (const auto &name : t.second)
                busy = busy || (name.second == contested && whole_live(dir, t.first));
        return busy;
    }
    std::set<std::string> tokens = others.markers;
    for (const auto &t : others.temps)
        tokens.insert(t.first);
    for (const auto &t : others.asides)
        tokens.insert(t.first);
    size_t foreign = 0;
    for (const std::string &token : tokens) {
        const std::string marker = whole_markerName(token);
        auto temps = others.temps.find(token);
        int fd = openat(dir, marker.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat byFd {};
        int error = fd < 0 ? errno : fstat(fd, &byFd) != 0 || !S_ISREG(byFd.st_mode) ? EINVAL : whole_lock(fd, F_RDLCK);
        if (fd < 0 ? error == ENOENT : error == 0) {
            if (temps != others.temps.end())
                for (const auto &t : temps->second)
                    whole_sweepFile(dir, folder, t.first, &foreign);
            auto asides = others.asides.find(token);
            if (asides != others.asides.end())
                for (const std::string &name : asides->second)
                    whole_sweepFile(dir, folder, name, &foreign);
            struct stat byName;
            if (fd >= 0 && fstatat(dir, marker.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
                filSameFile(byName, byFd))
                whole_sweepFile(dir, folder, marker, &foreign);
        } else if (fd >= 0 && whole_isHeld(error) && temps != others.temps.end()) {
            for (const auto &t : temps->second)
                busy = busy || t.second == contested;
        }
        if (fd >= 0)
            close(fd);
    }
    whole_sayForeign(dir, folder, foreign);
    return busy;
}

// A temporary of a run that keeps no lock, which no run can judge, counts as a live run's.
size_t whole_contested(const std::vector<WholeTempFor> &temps, const std::string &ending, std::string *unheld)
{
    // By folder: the tokens of other runs' temporaries, by leaf part, and the temporaries
    // of runs that keep no lock.
    std::map<WholeFolderKey, std::map<std::string, std::set<std::string>>> seen;
    std::map<WholeFolderKey, std::map<std::string, std::string>> unlocked;
    std::map<std::pair<WholeFolderKey, std::string>, bool> live;
    for (size_t i = 0; i < temps.size(); i++) {
        const WholeTempFor &f = temps[i];
        auto entry = whole_heldNameIndex.find(f.temp);
        if (f.temp.empty() || entry == whole_heldNameIndex.end() || !entry->second.counted)
            continue;
        const WholeFolderKey key = entry->second.folder;
        auto hold = whole_folderHolds.find(key);
        if (hold == whole_folderHolds.end())
            continue;
        const int dir = hold->second.dir;
        auto parts = seen.find(key);
        if (parts == seen.end()) {
            parts = seen.emplace(key, std::map<std::string, std::set<std::string>>()).first;
            WholeOthers others = whole_others(dir, ending);
            for (const auto &t : others.temps)
                for (const auto &name : t.second)
                    parts->second[name.second].insert(t.first);
            unlocked[key] = others.unheld;
        }
        const std::string part = whole_leafPart(whole_leaf(f.target), ending, hold->second.nameMax);
        auto left = unlocked[key].find(part);
        if (left != unlocked[key].end()) {
            *unheld = left->second;
            return i;
        }
        auto tokens = parts->second.find(part);
        if (tokens == parts->second.end())
            continue;
        for (const std::string &token : tokens->second) {
            auto known = live.find({key, token});
            if (known == live.end())
                known = live.emplace(std::make_pair(key, token), whole_live(dir, token)).first;
            if (known->second)
                return i;
        }
    }
    return std::string::npos;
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
