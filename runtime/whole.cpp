// whole.cpp - whole transfers, and temporaries renamed over their targets when complete.
#include "runtime/whole.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <map>

namespace fs = std::filesystem;

// ---- Transfers ----

int wholeRead(int fd, void *buffer, size_t n, size_t *count)
{
    size_t done = 0;
    int status = 0;
    while (done < n) {
        ssize_t got = read(fd, static_cast<char *>(buffer) + done, n - done);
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

// ---- Held temporaries ----

namespace {

// The signals whose hooks remove the held temporaries (exitSetInterrupt's).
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

// The held temporaries: a list a signal handler walks without allocating, changed only
// with the signals blocked; the index finds a node again.
struct WholeHeld {
    char *path;
    WholeHeld *prev, *next;
};
WholeHeld *volatile whole_held = nullptr;
std::map<std::string, WholeHeld *> whole_heldIndex;

void whole_hold(const std::string &path)
{
    if (path.empty() || whole_heldIndex.count(path))
        return;
    WholeHeld *node = new WholeHeld;
    node->path = new char[path.size() + 1];
    std::memcpy(node->path, path.c_str(), path.size() + 1);
    node->prev = nullptr;
    WholeSignalsBlocked blocked;
    node->next = whole_held;
    if (node->next)
        node->next->prev = node;
    whole_held = node;
    whole_heldIndex[path] = node;
}

void whole_release(const std::string &path)
{
    auto found = whole_heldIndex.find(path);
    if (found == whole_heldIndex.end())
        return;
    WholeHeld *node = found->second;
    {
        WholeSignalsBlocked blocked;
        if (node->prev)
            node->prev->next = node->next;
        else
            whole_held = node->next;
        if (node->next)
            node->next->prev = node->prev;
    }
    whole_heldIndex.erase(found);
    delete[] node->path;
    delete node;
}

std::string whole_folderPart(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path of a name in folder, spelt as temporaries are spelt.
std::string whole_inFolder(const std::string &folder, const std::string &name)
{
    return folder.empty() ? name : (folder == "/" ? "/" : folder + "/") + name;
}

std::string whole_tempName(const std::string &target, const std::string &ending)
{
    static unsigned long serial = 0;
    std::string folder = whole_folderPart(target);
    size_t slash = target.rfind('/');
    std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = "." + leaf + "." + std::to_string(getpid()) + "-" + std::to_string(++serial) + ending;
    return whole_inFolder(folder, name);
}

// Whether this process holds a temporary of that name, in whatever folder and however the
// folder is spelt: the serial makes a name unique within the process.
bool whole_holds(const std::string &name)
{
    for (const auto &held : whole_heldIndex) {
        const std::string &path = held.first;
        if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
            (path.size() == name.size() || path[path.size() - name.size() - 1] == '/'))
            return true;
    }
    return false;
}

// How many names a temporary tries before the one in use is taken as the reason to fail:
// each name taken is one that no sweep could clear (a folder, say).
const int whole_namesTried = 1000;

// Removes from folder the temporaries ".<leaf>.<pid>-<serial><ending>" of processes that
// no longer exist: only regular files, never a live process's. Those of this process's
// own number that it does not hold were left by an earlier process of that number (every
// run is process 1 in a container), and go too.
void whole_sweep(const std::string &folder, const std::string &ending)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), last; !ec && it != last; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() <= ending.size() + 2 || name[0] != '.' ||
            name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        std::string stem = name.substr(0, name.size() - ending.size());
        size_t dot = stem.rfind('.');
        if (dot == 0 || dot == std::string::npos)
            continue;
        std::string middle = stem.substr(dot + 1);
        size_t dash = middle.find('-');
        if (dash == 0 || dash == std::string::npos || dash > 9 || dash + 1 == middle.size() ||
            middle.find_first_not_of("0123456789-") != std::string::npos ||
            middle.find('-', dash + 1) != std::string::npos)
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(middle.substr(0, dash)));
        if (pid <= 0)
            continue;
        if (pid == getpid() ? whole_holds(name) : kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        if (lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        unlink(it->path().c_str());
    }
}

// Names and holds the next free temporary of the set for target, sweeping its folder
// first when the set has not yet.
std::string whole_begin(WholeSet *set, const std::string &target)
{
    std::string folder = whole_folderPart(target);
    bool seen = false;
    for (const std::string &f : set->swept)
        seen = seen || f == folder;
    if (!seen) {
        set->swept.push_back(folder);
        whole_sweep(folder, set->ending);
    }
    // A name something already stands at is passed over.
    std::string temp = whole_tempName(target, set->ending);
    struct stat st;
    for (int tried = 1; tried < whole_namesTried && lstat(temp.c_str(), &st) == 0; tried++)
        temp = whole_tempName(target, set->ending);
    whole_hold(temp);
    return temp;
}

// Keeps the file at target aside until its set's commit ends: a second link to it under a
// held temporary name, so that the target never goes missing meanwhile. "" when there is
// none to keep: nothing stands at target (*absent is then 1), or the file system makes no
// links (that target cannot be put back).
std::string whole_keepAside(const std::string &target, const std::string &ending, char *absent)
{
    for (int tried = 0; tried < whole_namesTried; tried++) {
        std::string aside = whole_tempName(target, ending);
        whole_hold(aside);
        if (link(target.c_str(), aside.c_str()) == 0)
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
// (0: before the first, once its files are all made) for as long as the file path names
// exists (two minutes at most), having made "<path>.held" to say so: how the tests keep one
// run inside its commit while another runs.
void whole_testHold(size_t renamed)
{
    const char *spec = std::getenv("VLK_TEST_COMMIT_HOLD");
    if (!spec)
        return;
    char *end = nullptr;
    unsigned long at = std::strtoul(spec, &end, 10);
    if (*end != ':' || at != renamed || access(end + 1, F_OK) != 0)
        return;
    const std::string held = std::string(end + 1) + ".held";
    int fd = open(held.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
    for (int i = 0; i < 6000 && access(end + 1, F_OK) == 0; i++)
        usleep(20000);
}
#endif

int whole_rename(const char *from, const char *to)
{
#ifdef VLK_TEST_HOOKS
    if (wholeTestRename)
        return wholeTestRename(from, to);
#endif
    return rename(from, to);
}

}  // namespace

#ifdef VLK_TEST_HOOKS
void (*wholeTestRenamed)(size_t renamed) = nullptr;
int (*wholeTestRename)(const char *from, const char *to) = nullptr;
#endif

void wholeTempDiscard(void)
{
    for (WholeHeld *node = whole_held; node; node = node->next)
        unlink(node->path);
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

int wholeOpen(WholeSet *set, const std::string &target, int *fd)
{
    *fd = -1;
    WholeFile f;
    f.target = target;
    f.temp = whole_begin(set, target);
    mode_t mode = set->mode < 0 ? 0666 : static_cast<mode_t>(set->mode & 07777);
    int d;
    for (int tried = 1;; tried++) {
        do
            d = open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        while (d < 0 && errno == EINTR);
        // A name taken since it was chosen: the next one.
        if (d >= 0 || errno != EEXIST || tried >= whole_namesTried)
            break;
        whole_release(f.temp);
        f.temp = whole_tempName(target, set->ending);
        whole_hold(f.temp);
    }
    // An exact mode is set whatever the umask would leave of it.
    if (d >= 0 && set->mode >= 0 && fchmod(d, mode) != 0) {
        int error = errno;
        close(d);
        unlink(f.temp.c_str());
        errno = error;
        d = -1;
    }
    if (d < 0) {
        int error = errno;
        whole_release(f.temp);
        wholeFail(set, target, WHOLE_CREATE, error);
        return WHOLE_CREATE;
    }
    f.fd = d;
    set->files.push_back(f);
    *fd = d;
    return 0;
}

int wholeAdd(WholeSet *set, const std::string &target, std::string *temp)
{
    WholeFile f;
    f.target = target;
    f.temp = whole_begin(set, target);
    *temp = f.temp;
    set->files.push_back(f);
    return 0;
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
#ifdef VLK_TEST_HOOKS
    whole_testHold(0);
#endif
    {
        // The renames are one step for the signals: a signal that comes meanwhile is
        // handled once every file is in place, or every target is back as it was.
        WholeSignalsBlocked blocked;
        const size_t n = set->files.size();
        std::vector<std::string> aside(n);
        std::vector<char> absent(n, 0), done(n, 0);
        for (size_t i = 0; i < n; i++) {
            if (!set->files[i].temp.empty())
                aside[i] = whole_keepAside(set->files[i].target, set->ending, &absent[i]);
        }
        size_t renamed = 0;
        bool failed = false;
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
        // with the file that stood there before the set).
        for (size_t i = n; failed && i-- > 0;) {
            if (!done[i])
                continue;
            if (!aside[i].empty()) {
                if (whole_rename(aside[i].c_str(), set->files[i].target.c_str()) == 0) {
                    whole_release(aside[i]);
                    aside[i].clear();
                }
            } else if (absent[i]) {
                unlink(set->files[i].target.c_str());
            }
        }
        for (const std::string &a : aside) {
            if (!a.empty()) {
                unlink(a.c_str());
                whole_release(a);
            }
        }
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
}

int wholeReplace(WholeSet *set, const std::string &target, const void *data, size_t n)
{
    int fd;
    if (wholeOpen(set, target, &fd) == 0 && wholeWrite(fd, data, n) != 0)
        wholeFail(set, target, WHOLE_WRITE, errno);
    return wholeCommit(set);
}
