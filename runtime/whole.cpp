// whole.cpp - whole transfers, and temporaries renamed over their targets when complete.
#include "runtime/whole.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

#include "runtime/fil.h"
#include "runtime/lnk.h"

namespace fs = std::filesystem;

// ---- Transfers ----

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_READ_FAIL="<n>:<path>" makes the reads of the file at path
// fail with EIO once n bytes of it are in (a read that would pass n stops there first),
// which is how the tests meet a disk that fails part way through a file. True when this
// read is to fail; *want is cut to what may be read before the failure.
static bool whole_testReadFails(int fd, size_t *want)
{
    const char *spec = std::getenv("VLK_TEST_READ_FAIL");
    if (!spec)
        return false;
    char *end = nullptr;
    unsigned long long after = std::strtoull(spec, &end, 10);
    struct stat named, opened;
    if (*end != ':' || stat(end + 1, &named) != 0 || fstat(fd, &opened) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino)
        return false;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return false;
    if (static_cast<unsigned long long>(at) >= after)
        return true;
    *want = std::min<unsigned long long>(*want, after - static_cast<unsigned long long>(at));
    return false;
}
#endif

int wholeRead(int fd, void *buffer, size_t n, size_t *count)
{
    size_t done = 0;
    int status = 0;
    while (done < n) {
        size_t want = n - done;
#ifdef VLK_TEST_HOOKS
        if (whole_testReadFails(fd, &want)) {
            errno = EIO;
            status = WHOLE_READ;
            break;
        }
#endif
        ssize_t got = read(fd, static_cast<char *>(buffer) + done, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            status = got < 0 ? WHOLE_READ : WHOLE_END;
            break;
        }
        done += static_cast<size_t>(got);
    }
    if (count)
        *count = done;
    return status;
}

int wholeReadAt(int fd, void *buffer, size_t n, uint64_t offset)
{
    char *p = static_cast<char *>(buffer);
    while (n > 0) {
        ssize_t got = pread(fd, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? WHOLE_READ : WHOLE_END;
        p += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return 0;
}

// A write the system took nothing of says no more than that; a full disk is its likely
// cause, and the caller's message wants a reason.
static int whole_wroteNothing(void)
{
    errno = ENOSPC;
    return WHOLE_WRITE;
}

int wholeWrite(int fd, const void *data, size_t n)
{
    const char *p = static_cast<const char *>(data);
    while (n > 0) {
        ssize_t put = write(fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return WHOLE_WRITE;
        if (put == 0)
            return whole_wroteNothing();
        p += put;
        n -= static_cast<size_t>(put);
    }
    return 0;
}

int wholeWriteAt(int fd, const void *data, size_t n, uint64_t offset)
{
    const char *p = static_cast<const char *>(data);
    while (n > 0) {
        ssize_t put = pwrite(fd, p, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return WHOLE_WRITE;
        if (put == 0)
            return whole_wroteNothing();
        p += put;
        n -= static_cast<size_t>(put);
        offset += static_cast<uint64_t>(put);
    }
    return 0;
}

int wholeWritevAt(int fd, struct iovec *pieces, int n, uint64_t offset)
{
    while (n > 0 && pieces->iov_len == 0) {
        pieces++;
        n--;
    }
    while (n > 0) {
        ssize_t put = pwritev(fd, pieces, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return WHOLE_WRITE;
        if (put == 0)
            return whole_wroteNothing();
        offset += static_cast<uint64_t>(put);
        while (n > 0 && static_cast<size_t>(put) >= pieces->iov_len) {
            put -= static_cast<ssize_t>(pieces->iov_len);
            pieces++;
            n--;
        }
        if (n > 0) {
            pieces->iov_base = static_cast<char *>(pieces->iov_base) + put;
            pieces->iov_len -= static_cast<size_t>(put);
        }
    }
    return 0;
}

int wholeSync(int fd)
{
    while (fsync(fd) != 0) {
        if (errno != EINTR)
            return WHOLE_WRITE;
    }
    return 0;
}

// ---- Held names ----

namespace {

// The signals whose hooks remove the held names (exitSetInterrupt's).
struct WholeSignalsBlocked {
    sigset_t old;
    WholeSignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &old);
    }
    ~WholeSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    WholeSignalsBlocked(const WholeSignalsBlocked &) = delete;
    WholeSignalsBlocked &operator=(const WholeSignalsBlocked &) = delete;
};

// What the signal hooks do with a held name: a file is removed, a folder removed while empty.
enum { WHOLE_HELD_FILE,
       WHOLE_HELD_FOLDER };

// The held names: a list a signal handler walks without allocating, newest first (what a
// folder holds was named after it), changed only with the signals blocked.
struct WholeHeld {
    char *path;
    int kind;
    pid_t owner;  // the process that named it: a forked child leaves its parent's alone
    WholeHeld *prev, *next;
};
WholeHeld *volatile whole_held = nullptr;

// A folder as the system knows it, however it is spelt.
using WholeFolderKey = std::pair<dev_t, ino_t>;

// This process's hold on a folder: the marker ".vlk-<token>.lock" there, open and locked
// while any temporary named with the token is held, so that another run, whatever its
// process number space, can tell a live run's temporaries from a dead one's.
struct WholeHold {
    std::string token;
    std::string marker;   // its path as the folder was spelt; "" where no lock can be taken
    int fd = -1;          // the locked marker; -1 where the file system keeps no locks
    pid_t owner = 0;      // a forked child makes holds of its own
    size_t temps = 0;     // the held temporaries named with the token
    size_t callers = 0;   // the callers that have the hold in hand (whole_pin)
    size_t nameMax = 255; // the longest name the folder takes
    const char *mark = nullptr;  // the word its temporaries' names carry (whole_tempMark or whole_unheldMark)
};
std::map<WholeFolderKey, WholeHold> whole_holds;

// A held name as the index keeps it.
struct WholeHeldEntry {
    WholeHeld *node;
    bool counted = false;   // a temporary its folder's hold counts
    WholeFolderKey folder;  // that hold (when counted)
    std::string token;      // the token the name holds ("" for folders and markers)
};
std::map<std::string, WholeHeldEntry> whole_heldIndex;

void whole_dropHold(std::map<WholeFolderKey, WholeHold>::iterator hold);

void whole_hold(const std::string &path, int kind, const WholeFolderKey *counted = nullptr,
                const std::string &token = "")
{
    if (path.empty() || whole_heldIndex.count(path))
        return;
    WholeHeld *node = new WholeHeld;
    node->path = new char[path.size() + 1];
    std::memcpy(node->path, path.c_str(), path.size() + 1);
    node->kind = kind;
    node->owner = getpid();
    node->prev = nullptr;
    {
        WholeSignalsBlocked blocked;
        node->next = whole_held;
        if (node->next)
            node->next->prev = node;
        whole_held = node;
    }
    WholeHeldEntry &entry = whole_heldIndex[path];
    entry.node = node;
    entry.token = token;
    if (counted) {
        entry.counted = true;
        entry.folder = *counted;
        whole_holds[*counted].temps++;
    }
}

// Forgets a held name (it stays on disk); a hold that no longer counts any goes.
void whole_release(const std::string &path)
{
    auto found = whole_heldIndex.find(path);
    if (found == whole_heldIndex.end())
        return;
    WholeHeld *node = found->second.node;
    {
        WholeSignalsBlocked blocked;
        if (node->prev)
            node->prev->next = node->next;
        else
            whole_held = node->next;
        if (node->next)
            node->next->prev = node->prev;
    }
    const bool counted = found->second.counted;
    const WholeFolderKey folder = found->second.folder;
    whole_heldIndex.erase(found);
    delete[] node->path;
    delete node;
    if (!counted)
        return;
    auto hold = whole_holds.find(folder);
    if (hold != whole_holds.end() && hold->second.temps > 0 && --hold->second.temps == 0 && hold->second.callers == 0)
        whole_dropHold(hold);
}

// A hold that counts nothing: the marker is removed while still locked, then let go.
void whole_dropHold(std::map<WholeFolderKey, WholeHold>::iterator hold)
{
    if (hold->second.fd >= 0) {
        unlink(hold->second.marker.c_str());
        close(hold->second.fd);
    }
    const std::string marker = hold->second.marker;
    whole_holds.erase(hold);
    whole_release(marker);
}

// A caller of a hold in hand keeps it from going until it is done.
void whole_pin(const WholeFolderKey &key)
{
    whole_holds[key].callers++;
}

void whole_unpin(const WholeFolderKey &key)
{
    auto hold = whole_holds.find(key);
    if (hold != whole_holds.end() && hold->second.callers > 0 && --hold->second.callers == 0 && hold->second.temps == 0)
        whole_dropHold(hold);
}

// The folder part of a path, by the one rule of runtime/fil.
std::string whole_folderPart(const std::string &path)
{
    return filFolderPart(path);
}

std::string whole_leaf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path of a name in folder, spelt as temporaries are spelt.
std::string whole_inFolder(const std::string &folder, const std::string &name)
{
    return folder.empty() ? name : (folder == "/" ? "/" : folder + "/") + name;
}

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

// The words that mark a temporary's name as these programs' own, before its token: only a
// name with the first is ever swept (when its run is dead). A run whose folder keeps no
// lock for its marker names its temporaries with the second, which no sweep takes, since
// no other run can tell whether it is alive. A user's or another program's file never
// carries either, so nothing else in a folder is removed.
const char *const whole_tempMark = "vlktmp";
const char *const whole_unheldMark = "vlknolock";

// Room a temporary's name keeps for its mark and serial, so that every run spells a
// target's leaf alike whatever mark and serial it has.
const size_t whole_markMax = 9;
const size_t whole_serialDigits = 10;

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
    return whole_inFolder(whole_folderPart(target), "." + whole_leafPart(whole_leaf(target), ending, nameMax) + "." +
                                                        mark + "-" + token + "-" + std::to_string(++serial) +
                                                        ending);
}

// The ending of the second links that keep targets aside during a commit: no sweep takes
// them, since one that could not be put back is the previous file a failure leaves there.
const char *const whole_asideEnding = ".old";

// A swept temporary's name taken apart: ".<leaf part>.vlktmp-<token>-<serial><ending>".
// Names without the mark (a user's ".notes.2024-1.tmp", another program's temporaries, and
// those of programs before the mark) are never taken for one.
struct WholeTempName {
    std::string leafPart, token;
};

bool whole_parse(const std::string &name, const std::string &ending, WholeTempName *out)
{
    if (name.size() <= ending.size() + 2 || name[0] != '.' ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    const std::string stem = name.substr(0, name.size() - ending.size());
    const size_t dot = stem.rfind('.');
    if (dot == 0 || dot == std::string::npos)
        return false;
    const std::string middle = stem.substr(dot + 1);
    const std::string mark = std::string(whole_tempMark) + "-";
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

// Whether two statuses are of one file, by the one rule of runtime/fil.
bool whole_sameFile(const struct stat &a, const struct stat &b)
{
    return filSameFile(a, b);
}

// How many names a temporary tries before the one in use is taken as the reason to fail:
// each name taken is one that no sweep could clear (a folder, say).
const int whole_namesTried = 1000;

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_LOCK_FAIL="<errno>:<n>" makes the first n locks this process
// takes on its markers fail with that errno, as a file system that keeps no locks (ENOLCK)
// or one that answers every lock as held elsewhere (EAGAIN) does. 0, or the errno to fail with.
int whole_testLockFails(void)
{
    static unsigned long taken = 0;
    const char *spec = std::getenv("VLK_TEST_LOCK_FAIL");
    if (!spec)
        return 0;
    char *end = nullptr;
    long error = std::strtol(spec, &end, 10);
    if (*end != ':' || error <= 0)
        return 0;
    return ++taken <= std::strtoul(end + 1, nullptr, 10) ? static_cast<int>(error) : 0;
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
// sweep may have removed it and nothing else may take its place).
void whole_removeMarker(const std::string &marker, int fd)
{
    struct stat byName, byFd;
    if (lstat(marker.c_str(), &byName) == 0 && fstat(fd, &byFd) == 0 && whole_sameFile(byName, byFd))
        unlink(marker.c_str());
}

// This process's hold on folder, made on first use; *key gets the folder's. Null when the
// folder cannot be reached or the marker cannot be made (errno says why; *why, when set,
// says it whole, naming the folder). Where the file system keeps no locks the hold has no
// marker, judges nothing in that folder and marks its temporaries so that no sweep takes
// them. A marker given up is removed.
WholeHold *whole_holdFor(const std::string &folder, WholeFolderKey *key, std::string *why)
{
    const std::string at = folder.empty() ? "." : folder;
    struct stat st;
    if (stat(at.c_str(), &st) != 0)
        return nullptr;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return nullptr;
    }
    *key = {st.st_dev, st.st_ino};
    auto found = whole_holds.find(*key);
    if (found != whole_holds.end() && found->second.owner == getpid())
        return &found->second;
    if (found != whole_holds.end()) {
        // A parent's hold, inherited by a fork: closing this descriptor leaves its lock.
        if (found->second.fd >= 0)
            close(found->second.fd);
        whole_holds.erase(found);
    }
    WholeHold hold;
    hold.owner = getpid();
    hold.mark = whole_tempMark;
    long max = pathconf(at.c_str(), _PC_NAME_MAX);
    hold.nameMax = max > 0 ? static_cast<size_t>(max) : 255;
    int error = EEXIST;
    for (int tried = 0; tried < whole_namesTried && error != 0; tried++) {
        hold.token = whole_newToken();
        hold.marker = whole_inFolder(folder, whole_markerName(hold.token));
        whole_hold(hold.marker, WHOLE_HELD_FILE);
        int fd = open(hold.marker.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Every user's run judges the marker by a read lock, whatever the umask left of
        // its mode: it holds nothing.
        if (fd >= 0)
            (void)fchmod(fd, 0644);
        error = fd < 0 ? errno : whole_lockMarker(fd);
        struct stat byName, byFd;
        if (fd >= 0 && error == 0 &&
            (lstat(hold.marker.c_str(), &byName) != 0 || fstat(fd, &byFd) != 0 || !whole_sameFile(byName, byFd)))
            error = ENOENT;  // a sweep took it for a dead run's before the lock: another name
        if (error == 0) {
            hold.fd = fd;
            break;
        }
        if (fd >= 0) {
            whole_removeMarker(hold.marker, fd);
            close(fd);
        }
        whole_release(hold.marker);
        if (fd >= 0 && !whole_isHeld(error) && error != ENOENT) {
            // No lock here: the hold names temporaries that no run judges, or sweeps.
            hold.marker.clear();
            hold.mark = whole_unheldMark;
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
        if (why)
            *why = "no run marker in '" + at + "' could be locked: " + std::strerror(error);
        errno = error;
        return nullptr;
    }
    return &(whole_holds[*key] = hold);
}

// The tokens of this process's holds.
std::set<std::string> whole_ownTokens(void)
{
    std::set<std::string> own;
    for (const auto &hold : whole_holds)
        if (hold.second.owner == getpid())
            own.insert(hold.second.token);
    return own;
}

// What a folder holds of other runs: their temporaries with an ending by token (each name
// with its leaf part) and the tokens of their markers.
struct WholeOthers {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> temps;
    std::set<std::string> markers;
};

WholeOthers whole_others(const std::string &folder, const std::string &ending)
{
    WholeOthers others;
    const std::set<std::string> own = whole_ownTokens();
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), last; !ec && it != last; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string token;
        WholeTempName temp;
        if (whole_isMarker(name, &token)) {
            if (!own.count(token))
                others.markers.insert(token);
        } else if (whole_parse(name, ending, &temp) && !own.count(temp.token)) {
            others.temps[temp.token].push_back({name, temp.leafPart});
        }
    }
    return others;
}

// Removes a regular file (never a folder, link or device that took such a name).
void whole_removeFile(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        unlink(path.c_str());
}

// Removes from folder what runs no longer alive left there: the temporaries with ending
// named with a token whose marker no run holds locked, and those markers (each judged by
// taking its lock, so that no run can take it meanwhile); a missing marker is a dead run's.
// A marker that cannot be opened or locked for another reason is not judged: its files
// stay. Only regular files whose names carry the mark are removed. Answers whether a live
// run holds a temporary whose leaf part is `contested`.
bool whole_sweep(const std::string &folder, const std::string &ending, const std::string &contested)
{
    WholeOthers others = whole_others(folder, ending);
    std::set<std::string> tokens = others.markers;
    for (const auto &t : others.temps)
        tokens.insert(t.first);
    bool busy = false;
    for (const std::string &token : tokens) {
        const std::string marker = whole_inFolder(folder, whole_markerName(token));
        auto temps = others.temps.find(token);
        int fd = open(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat byFd {};
        int error = fd < 0 ? errno : fstat(fd, &byFd) != 0 || !S_ISREG(byFd.st_mode) ? EINVAL : whole_lock(fd, F_RDLCK);
        if (fd < 0 ? error == ENOENT : error == 0) {
            if (temps != others.temps.end())
                for (const auto &t : temps->second)
                    whole_removeFile(whole_inFolder(folder, t.first));
            struct stat byName;
            if (fd >= 0 && lstat(marker.c_str(), &byName) == 0 && whole_sameFile(byName, byFd))
                unlink(marker.c_str());
        } else if (fd >= 0 && whole_isHeld(error) && temps != others.temps.end()) {
            for (const auto &t : temps->second)
                busy = busy || t.second == contested;
        }
        if (fd >= 0)
            close(fd);
    }
    return busy;
}

// Whether a live run holds the marker of token in folder: it is there and locked.
bool whole_live(const std::string &folder, const std::string &token)
{
    int fd = open(whole_inFolder(folder, whole_markerName(token)).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool live = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return live;
}

// The first file of the set (its index) whose target another live run is writing too: it
// holds a temporary for the same target, with the same ending, in the same folder. npos
// when none; folders where no lock is kept are not judged.
size_t whole_contested(const WholeSet *set)
{
    // By folder: the tokens of other runs' temporaries, by leaf part.
    std::map<WholeFolderKey, std::map<std::string, std::set<std::string>>> seen;
    std::map<std::pair<WholeFolderKey, std::string>, bool> live;
    for (size_t i = 0; i < set->files.size(); i++) {
        const WholeFile &f = set->files[i];
        auto entry = whole_heldIndex.find(f.temp);
        if (f.temp.empty() || entry == whole_heldIndex.end() || !entry->second.counted)
            continue;
        const WholeFolderKey key = entry->second.folder;
        auto hold = whole_holds.find(key);
        if (hold == whole_holds.end() || hold->second.fd < 0)
            continue;
        const std::string folder = whole_folderPart(f.target);
        auto parts = seen.find(key);
        if (parts == seen.end()) {
            parts = seen.emplace(key, std::map<std::string, std::set<std::string>>()).first;
            for (const auto &t : whole_others(folder, set->ending).temps)
                for (const auto &name : t.second)
                    parts->second[name.second].insert(t.first);
        }
        auto tokens = parts->second.find(whole_leafPart(whole_leaf(f.target), set->ending, hold->second.nameMax));
        if (tokens == parts->second.end())
            continue;
        for (const std::string &token : tokens->second) {
            auto known = live.find({key, token});
            if (known == live.end())
                known = live.emplace(std::make_pair(key, token), whole_live(folder, token)).first;
            if (known->second)
                return i;
        }
    }
    return std::string::npos;
}

const char *const whole_contestedReason = "another run writes it";

// The set gives way to another live run that writes target.
void whole_giveWay(WholeSet *set, const std::string &target, int status)
{
    set->gaveWay = true;
    wholeFailSaying(set, target, status, whole_contestedReason);
}

#ifdef VLK_TEST_HOOKS
// Test builds only: holds the process while the file at path exists (two minutes at most),
// having made "<path>.held" to say so.
void whole_testHoldWhile(const char *path)
{
    if (access(path, F_OK) != 0)
        return;
    const std::string held = std::string(path) + ".held";
    int fd = open(held.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
    for (int i = 0; i < 6000 && access(path, F_OK) == 0; i++)
        usleep(20000);
}

// Test builds only: VLK_TEST_CREATE_HOLD="<n>:<path>" holds the process as it begins its
// n-th temporary (its folders made, before its folder's marker and sweep) while the file
// at path exists: how the tests keep a run between finding its folder and entering it, or
// before it judges other runs.
void whole_testCreateHold(void)
{
    static unsigned long begun = 0;
    begun++;
    const char *spec = std::getenv("VLK_TEST_CREATE_HOLD");
    if (!spec)
        return;
    char *end = nullptr;
    unsigned long at = std::strtoul(spec, &end, 10);
    if (*end == ':' && at == begun)
        whole_testHoldWhile(end + 1);
}
#endif

// How many times a set makes again the folders of a target that another run removed
// before this run's marker stood in them.
const int whole_foldersRemade = 100;

// Names and holds a free temporary of the set for target, sweeping its folder first when
// the set has not yet; with fd, also creates it exclusively and opens it for writing (*fd).
// "" after a failure, which is noted: the folder cannot be reached, a live run of another
// process holds a temporary for the same target, or no name could be made.
std::string whole_begin(WholeSet *set, const std::string &target, int *fd)
{
#ifdef VLK_TEST_HOOKS
    whole_testCreateHold();
#endif
    const std::string folder = whole_folderPart(target);
    WholeFolderKey key;
    std::string why;
    WholeHold *hold = whole_holdFor(folder, &key, &why);
    // Folders another run made and removed again (it failed) after this one found them:
    // made again, as long as the set is to make them.
    for (int remade = 0; !hold && errno == ENOENT && set->makeFolders && remade < whole_foldersRemade; remade++) {
        int error = 0;
        if (wholeMakeFolder(set, target, &error) != 0) {
            errno = error;
            break;
        }
        hold = whole_holdFor(folder, &key, &why);
    }
    if (!hold) {
        if (why.empty())
            wholeFail(set, target, WHOLE_CREATE, errno);
        else
            wholeFailSaying(set, target, WHOLE_CREATE, why);
        return "";
    }
    whole_pin(key);
    const std::string part = whole_leafPart(whole_leaf(target), set->ending, hold->nameMax);
    bool seen = false;
    for (const std::string &f : set->swept)
        seen = seen || f == folder;
    if (!seen) {
        set->swept.push_back(folder);
        if (hold->fd >= 0 && whole_sweep(folder, set->ending, part)) {
            whole_giveWay(set, target, WHOLE_CREATE);
            whole_unpin(key);
            return "";
        }
    }
    const mode_t mode = set->mode < 0 ? 0666 : static_cast<mode_t>(set->mode & 07777);
    std::string temp;
    int error = EEXIST;
    // A name something already stands at (a folder, a file another run made) is passed over.
    for (int tried = 0; tried < whole_namesTried && error == EEXIST; tried++) {
        temp = whole_tempName(target, set->ending, hold->mark, hold->token, hold->nameMax);
        struct stat st;
        if (!fd) {
            error = lstat(temp.c_str(), &st) == 0 ? EEXIST : 0;
            continue;
        }
        // Held before it exists: a signal meanwhile removes what the open made.
        whole_hold(temp, WHOLE_HELD_FILE, &key, hold->token);
        int d;
        do
            d = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        while (d < 0 && errno == EINTR);
        error = d < 0 ? errno : 0;
        // An exact mode is set whatever the umask would leave of it.
        if (d >= 0 && set->mode >= 0 && fchmod(d, mode) != 0) {
            error = errno;
            close(d);
            unlink(temp.c_str());
            d = -1;
        }
        if (d >= 0)
            *fd = d;
        else
            whole_release(temp);
    }
    if (error == 0 && !fd)
        whole_hold(temp, WHOLE_HELD_FILE, &key, hold->token);
    whole_unpin(key);
    if (error != 0) {
        wholeFail(set, target, WHOLE_CREATE, error);
        return "";
    }
    return temp;
}

// Keeps the file at f's target aside until its set's commit ends: a second link to it under
// a held name, so that the target never goes missing meanwhile. "" when there is none to
// keep: nothing stands at target (*absent is then 1), or the file system makes no links
// (that target cannot be put back).
std::string whole_keepAside(const WholeFile &f, char *absent)
{
    auto entry = whole_heldIndex.find(f.temp);
    std::string token = entry != whole_heldIndex.end() ? entry->second.token : "";
    auto hold = entry != whole_heldIndex.end() ? whole_holds.find(entry->second.folder) : whole_holds.end();
    const size_t nameMax = hold != whole_holds.end() ? hold->second.nameMax : 255;
    const char *mark = hold != whole_holds.end() ? hold->second.mark : whole_tempMark;
    if (token.empty())
        token = whole_newToken();
    for (int tried = 0; tried < whole_namesTried; tried++) {
        std::string aside = whole_tempName(f.target, whole_asideEnding, mark, token, nameMax);
        whole_hold(aside, WHOLE_HELD_FILE);
        if (link(f.target.c_str(), aside.c_str()) == 0)
            return aside;
        int error = errno;
        whole_release(aside);
        if (error == ENOENT)
            *absent = 1;
        if (error != EEXIST)
            break;
    }
    return "";
}

int whole_closeFile(WholeSet *set, WholeFile &f)
{
    if (f.fd < 0)
        return 0;
    int status = 0;
    if (set->sync && wholeSync(f.fd) != 0) {
        wholeFail(set, f.target, WHOLE_WRITE, errno);
        status = WHOLE_WRITE;
    }
    if (close(f.fd) != 0 && status == 0) {
        wholeFail(set, f.target, WHOLE_WRITE, errno);
        status = WHOLE_WRITE;
    }
    f.fd = -1;
    return status;
}

// Removes the folders the set made, the latest first, each while empty; one that is not
// empty yet (another set's files in it) stays held, for the exit hooks to try again.
void whole_removeFolders(WholeSet *set)
{
    for (auto it = set->made.rbegin(); it != set->made.rend(); ++it) {
        if (rmdir(it->c_str()) == 0 || (errno != ENOTEMPTY && errno != EEXIST))
            whole_release(*it);
    }
    set->made.clear();
}

int whole_rename(const char *from, const char *to)
{
#ifdef VLK_TEST_HOOKS
    if (wholeTestRename)
        return wholeTestRename(from, to);
#endif
    return rename(from, to);
}

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_COMMIT_SIGNAL="<signal>:<n>" raises the signal right after a
// commit's n-th rename, which is how the tests end a program inside its commit.
void whole_testSignal(size_t renamed)
{
    const char *spec = std::getenv("VLK_TEST_COMMIT_SIGNAL");
    if (!spec)
        return;
    char *end = nullptr;
    long sig = std::strtol(spec, &end, 10);
    if (*end != ':')
        return;
    unsigned long after = std::strtoul(end + 1, nullptr, 10);
    if (sig > 0 && after == renamed)
        raise(static_cast<int>(sig));
}

// Test builds only: VLK_TEST_COMMIT_HOLD="<n>:<path>" holds a commit after its n-th rename
// (0: before the first, once its files are all made and the other runs' checked) for as
// long as the file path names exists (two minutes at most), having made "<path>.held" to
// say so: how the tests keep one run inside its commit while another runs.
void whole_testHold(size_t renamed)
{
    const char *spec = std::getenv("VLK_TEST_COMMIT_HOLD");
    if (!spec)
        return;
    char *end = nullptr;
    unsigned long at = std::strtoul(spec, &end, 10);
    if (*end == ':' && at == renamed)
        whole_testHoldWhile(end + 1);
}
#endif

}  // namespace

#ifdef VLK_TEST_HOOKS
void (*wholeTestRenamed)(size_t renamed) = nullptr;
int (*wholeTestRename)(const char *from, const char *to) = nullptr;
#endif

void wholeTempDiscard(void)
{
    const pid_t self = getpid();
    for (WholeHeld *node = whole_held; node; node = node->next) {
        if (node->owner != self)
            continue;
        if (node->kind == WHOLE_HELD_FOLDER)
            rmdir(node->path);
        else
            unlink(node->path);
    }
}

// ---- Replacements ----

void wholeFail(WholeSet *set, const std::string &target, int status, int error)
{
    if (set->status != 0 || status == 0)
        return;
    static const char *const verbs[] = {"", "create", "write", "replace", "read", "read"};
    set->status = status;
    set->failedTarget = target.empty() ? std::string("?") : target;
    set->reason = error ? std::strerror(error) : "";
    const char *verb = status > 0 && status <= WHOLE_END ? verbs[status] : "write";
    set->failure = std::string("unable to ") + verb + " '" + target + "'" +
                   (set->reason.empty() ? "" : ": " + set->reason);
}

void wholeFailSaying(WholeSet *set, const std::string &target, int status, const std::string &reason)
{
    if (set->status != 0 || status == 0)
        return;
    wholeFail(set, target, status, 0);
    set->reason = reason;
    set->failure += ": " + reason;
}

int wholeOpen(WholeSet *set, const std::string &target, int *fd)
{
    *fd = -1;
    WholeFile f;
    f.target = target;
    f.temp = whole_begin(set, target, &f.fd);
    if (f.temp.empty())
        return WHOLE_CREATE;
    set->files.push_back(f);
    *fd = f.fd;
    return 0;
}

int wholeAdd(WholeSet *set, const std::string &target, std::string *temp)
{
    WholeFile f;
    f.target = target;
    f.temp = whole_begin(set, target, nullptr);
    *temp = f.temp;
    if (f.temp.empty())
        return WHOLE_CREATE;
    set->files.push_back(f);
    return 0;
}

#ifdef VLK_TEST_HOOKS
void (*wholeTestMakingFolder)(const std::string &folder) = nullptr;
#endif

namespace {

// Whether a folder on a target's way may be entered: a real folder, or a link the rule for
// links in shared folders follows (runtime/lnk.h) to one. 0, EACCES for a link the rule
// refuses (the system's own answer under that rule), ENOTDIR, or the system's reason.
int whole_folderEntered(const std::string &folder)
{
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0)
        return errno;
    if (S_ISLNK(st.st_mode) && lnkWayFollowed(folder, nullptr) != LNK_OK)
        return EACCES;
    if (S_ISLNK(st.st_mode) && stat(folder.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

int wholeMakeFolder(WholeSet *set, const std::string &target, int *error)
{
    *error = 0;
    const std::string folder = whole_folderPart(target);
    if (folder.empty())
        return 0;
    // The missing folders, from the one that would hold the file up: made top down.
    std::vector<std::string> missing;
    struct stat st;
    for (std::string f = folder; !f.empty() && f != "/" && lstat(f.c_str(), &st) != 0 && errno == ENOENT;
         f = whole_folderPart(f))
        missing.push_back(f);
    const size_t before = set->made.size();
    // What stands on the way is looked at on disk, not taken from the name: the folders
    // there already before the first is made in them, and each one made, or found made
    // meanwhile (EEXIST), before the next is made in it, so that a link planted in the
    // moment between (another user's, in a shared sticky folder) is never followed.
    if (lnkWayFollowed(missing.empty() ? folder : whole_folderPart(missing.back()), nullptr) != LNK_OK)
        *error = EACCES;
    for (auto it = missing.rbegin(); it != missing.rend() && *error == 0; ++it) {
#ifdef VLK_TEST_HOOKS
        if (wholeTestMakingFolder)
            wholeTestMakingFolder(*it);
#endif
        // Held before it is made: a signal meanwhile removes it again.
        whole_hold(*it, WHOLE_HELD_FOLDER);
        if (mkdir(it->c_str(), 0777) == 0) {
            set->made.push_back(*it);
        } else {
            *error = errno == EEXIST ? 0 : errno;  // made by another run meanwhile: not this set's
            whole_release(*it);
        }
        if (*error == 0)
            *error = whole_folderEntered(*it);
    }
    if (*error == 0 && stat(folder.c_str(), &st) != 0)
        *error = errno;
    else if (*error == 0 && !S_ISDIR(st.st_mode))
        *error = ENOTDIR;
    if (*error == 0)
        return 0;
    while (set->made.size() > before) {
        rmdir(set->made.back().c_str());
        whole_release(set->made.back());
        set->made.pop_back();
    }
    return WHOLE_CREATE;
}

int wholeClose(WholeSet *set, int fd)
{
    for (WholeFile &f : set->files) {
        if (f.fd >= 0 && f.fd == fd)
            return whole_closeFile(set, f);
    }
    return 0;
}

void wholeMove(WholeSet *from, WholeSet *to)
{
    for (WholeFile &f : from->files)
        to->files.push_back(f);
    from->files.clear();
    for (std::string &folder : from->made)
        to->made.push_back(folder);
    from->made.clear();
}

int wholeCommit(WholeSet *set)
{
    for (WholeFile &f : set->files)
        whole_closeFile(set, f);
    if (set->status != 0) {
        wholeDiscard(set);
        return set->status;
    }
    // A folder in a target's place would stop the renames part way: it is found first.
    for (const WholeFile &f : set->files) {
        struct stat st;
        if (!f.temp.empty() && stat(f.target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            wholeFail(set, f.target, WHOLE_REPLACE, EISDIR);
            wholeDiscard(set);
            return set->status;
        }
    }
    // Another run writing one of the targets now would put its files in place among this
    // set's: the set gives way, and neither run's outputs are mixed with the other's. Every
    // file of the set is made by now, so of two runs whose renames could cross, at least
    // one finds the other's temporaries here.
    const size_t contested = whole_contested(set);
    if (contested != std::string::npos) {
        whole_giveWay(set, set->files[contested].target, WHOLE_REPLACE);
        wholeDiscard(set);
        return set->status;
    }
#ifdef VLK_TEST_HOOKS
    whole_testHold(0);
#endif
    const size_t n = set->files.size();
    std::vector<std::string> aside(n);
    std::vector<char> absent(n, 0), done(n, 0), kept(n, 0);
    bool failed = false;
    {
        // The renames are one step for the signals: a signal that comes meanwhile is
        // handled once every file is in place, or every target is back as it was.
        WholeSignalsBlocked blocked;
        for (size_t i = 0; i < n; i++) {
            if (!set->files[i].temp.empty())
                aside[i] = whole_keepAside(set->files[i], &absent[i]);
        }
        size_t renamed = 0;
        for (size_t i = 0; i < n && !failed; i++) {
            WholeFile &f = set->files[i];
            if (f.temp.empty())
                continue;
            if (whole_rename(f.temp.c_str(), f.target.c_str()) != 0) {
                // What is not in place yet is removed below.
                wholeFail(set, f.target, WHOLE_REPLACE, errno);
                failed = true;
                break;
            }
            whole_release(f.temp);
            f.temp.clear();
            done[i] = 1;
            renamed++;
#ifdef VLK_TEST_HOOKS
            whole_testSignal(renamed);
            whole_testHold(renamed);
            if (wholeTestRenamed)
                wholeTestRenamed(renamed);
#endif
        }
        (void)renamed;
        // What the set had replaced is put back, latest first (a target named twice ends
        // with the file that stood there before the set). A previous file that cannot be
        // put back stays where it was kept aside, and is said below.
        for (size_t i = n; failed && i-- > 0;) {
            if (!done[i])
                continue;
            const std::string &target = set->files[i].target;
            if (!aside[i].empty()) {
                if (whole_rename(aside[i].c_str(), target.c_str()) == 0) {
                    whole_release(aside[i]);
                    aside[i].clear();
                    done[i] = 0;
                } else {
                    kept[i] = 1;
                }
            } else if (absent[i] && (unlink(target.c_str()) == 0 || errno == ENOENT)) {
                done[i] = 0;
            }
        }
        for (size_t i = 0; i < n; i++) {
            if (aside[i].empty())
                continue;
            if (!kept[i])
                unlink(aside[i].c_str());
            whole_release(aside[i]);
        }
    }
    // The outputs a failure leaves new, and where the previous ones are.
    for (size_t i = 0; failed && i < n; i++) {
        if (!done[i])
            continue;
        set->failure += "; '" + set->files[i].target + "' is new";
        if (kept[i])
            set->failure += ", its previous file kept as '" + aside[i] + "'";
    }
    // The folders of a set in place stay.
    if (!failed) {
        for (const std::string &folder : set->made)
            whole_release(folder);
        set->made.clear();
    }
    wholeDiscard(set);
    return set->status;
}

void wholeDiscard(WholeSet *set)
{
    for (WholeFile &f : set->files) {
        if (f.fd >= 0) {
            close(f.fd);
            f.fd = -1;
        }
        if (!f.temp.empty()) {
            unlink(f.temp.c_str());
            whole_release(f.temp);
            f.temp.clear();
        }
    }
    set->files.clear();
    whole_removeFolders(set);
}

int wholeReplace(WholeSet *set, const std::string &target, const void *data, size_t n)
{
    int fd;
    if (wholeOpen(set, target, &fd) == 0 && wholeWrite(fd, data, n) != 0)
        wholeFail(set, target, WHOLE_WRITE, errno);
    return wholeCommit(set);
}
