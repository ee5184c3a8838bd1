// wholeset.cpp - replacement sets: temporaries renamed over their targets when complete,
// and put back when a commit fails part way.
#include "runtime/whole.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/fil.h"
#include "runtime/lnk.h"
#include "runtime/wholehold.h"

namespace {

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
    const std::string folder = filFolderPart(target);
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
    const std::string folder = filFolderPart(target);
    if (folder.empty())
        return 0;
    // The missing folders, from the one that would hold the file up: made top down.
    std::vector<std::string> missing;
    struct stat st;
    for (std::string f = folder; !f.empty() && f != "/" && lstat(f.c_str(), &st) != 0 && errno == ENOENT;
         f = filFolderPart(f))
        missing.push_back(f);
    const size_t before = set->made.size();
    // What stands on the way is looked at on disk, not taken from the name: the folders
    // there already before the first is made in them, and each one made, or found made
    // meanwhile (EEXIST), before the next is made in it, so that a link planted in the
    // moment between (another user's, in a shared sticky folder) is never followed.
    if (lnkWayFollowed(missing.empty() ? folder : filFolderPart(missing.back()), nullptr) != LNK_OK)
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
