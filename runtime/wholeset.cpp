// wholeset.cpp - replacement sets: temporaries renamed over their targets when complete,
// and put back when a commit fails part way.
#include "runtime/whole.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/filpart.h"
#include "runtime/shown.h"
#include "runtime/wholefolder.h"
#include "runtime/wholeleft.h"
#include "runtime/wholemarker.h"
#include "runtime/wholename.h"
#include "runtime/wholenaming.h"
#include "runtime/wholesweep.h"
#include "runtime/wholetest.h"
#include "runtime/wholewalk.h"

namespace {

const char *const whole_contestedReason = "another run writes it";

// The set gives way to another live run that writes target; unheld, when not empty, is
// the temporary of a run that keeps no lock, named so that the user can remove one that a
// dead run left.
void whole_giveWay(WholeSet *set, const std::string &target, int status, const std::string &unheld = "")
{
    set->gaveWay = true;
    if (unheld.empty()) {
        wholeFailSaying(set, target, status, whole_contestedReason);
        return;
    }
    const std::string folder = filFolderPart(target);
    const std::string temp = folder.empty() ? unheld : (folder == "/" ? "/" : folder + "/") + unheld;
    wholeFailSaying(set, target, status,
                    std::string(whole_contestedReason) + ", or ended leaving its temporary '" +
                        strShown(temp) + "' (remove that file if no run writes it)");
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
    unsigned long at = 0;
    std::string path;
    if (whole_testHook("VLK_TEST_CREATE_HOLD", &at, &path) && at == begun)
        whole_testHoldWhile(path.c_str());
}
#endif

// How many times a set makes again the folders of a target that another run removed
// before this run's marker stood in them.
const int whole_foldersRemade = 100;

// Enters target's folder as it stands (whole_enter; missing folders made when the set is
// to make them) and takes this process's hold on it: null after a failure, which is noted.
WholeFolderHold *whole_targetFolderHold(WholeSet *set, const std::string &target, WholeFolderKey *key)
{
    const std::string folder = filFolderPart(target);
    std::string why;
    WholeFolderHold *hold = nullptr;
    int error = 0;
    // Folders another run made and removed again (it failed) after this one entered them:
    // made again, as long as the set is to make them.
    for (int remade = 0; !hold && remade < whole_foldersRemade; remade++) {
        int dir = -1;
        error = whole_enter(folder, set->makeFolders ? &set->made : nullptr, &dir, &why);
        if (error != 0)
            break;
        hold = whole_folderHoldFor(dir, folder, key, &why);
        error = hold ? 0 : errno;
        close(dir);
        if (!hold && (error != ENOENT || !set->makeFolders))
            break;
    }
    if (!hold) {
        if (why.empty())
            wholeFail(set, target, WHOLE_CREATE, error);
        else
            wholeFailSaying(set, target, WHOLE_CREATE, why);
    }
    return hold;
}

// Names and holds a free temporary of the set for target, sweeping its folder first when
// the set has not yet; with fd, also creates it exclusively and opens it for writing (*fd).
// *folder gets the handle of the folder it is named in, kept for the file. "" after a
// failure, which is noted: the folder cannot be reached, a live run of another process
// holds a temporary for the same target, or no name could be made.
std::string whole_begin(WholeSet *set, const std::string &target, int *fd, int *folder)
{
#ifdef VLK_TEST_HOOKS
    whole_testCreateHold();
#endif
    *folder = -1;
    WholeFolderKey key;
    WholeFolderHold *hold = whole_targetFolderHold(set, target, &key);
    if (!hold)
        return "";
    const std::string folderName = filFolderPart(target);
    whole_pinFolderHold(key);
    const int dir = hold->dir;
    const std::string part = whole_leafPart(whole_leaf(target), set->ending, hold->nameMax);
    bool seen = false;
    for (const std::string &f : set->swept)
        seen = seen || f == folderName;
    if (!seen) {
        set->swept.push_back(folderName);
        std::string unheld;
        if (whole_sweep(dir, folderName, set->ending, part, hold->fd >= 0, &unheld)) {
            whole_giveWay(set, target, WHOLE_CREATE, unheld);
            whole_unpinFolderHold(key);
            return "";
        }
    }
    const int exact = set->mode >= 0 ? set->mode : set->newMode;
    const mode_t mode = exact < 0 ? 0666 : static_cast<mode_t>(exact & 07777);
    std::string temp;
    int error = EEXIST;
    // A name something already stands at (a folder, a file another run made) is passed over.
    for (int tried = 0; tried < whole_namesTried && error == EEXIST; tried++) {
        temp = whole_tempName(target, set->ending, hold->mark, hold->token, hold->nameMax);
        const std::string leaf = whole_leaf(temp);
        // A temporary whose whole name is longer than the system takes is refused as the
        // system refuses it, although it is made through its folder's handle: the writers
        // and the user name it whole.
        if (temp.size() >= PATH_MAX) {
            error = ENAMETOOLONG;
            break;
        }
        struct stat st;
        if (!fd) {
            // Only a name nothing stands at (ENOENT) is free.
            error = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST : errno == ENOENT ? 0 : errno;
            continue;
        }
        // Held before it exists: a signal meanwhile removes what the open made.
        whole_holdName(temp, WHOLE_HELD_FILE, dir, &key, hold->token);
        int d;
        do
            d = openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        while (d < 0 && errno == EINTR);
        error = d < 0 ? errno : 0;
        // An exact mode is set whatever the umask would leave of it.
        if (d >= 0 && exact >= 0 && fchmod(d, mode) != 0) {
            error = errno;
            close(d);
            whole_removeFile(dir, leaf, temp);
            d = -1;
        }
        if (d >= 0)
            *fd = d;
        else
            whole_releaseName(temp);
    }
    if (error == 0 && !fd)
        whole_holdName(temp, WHOLE_HELD_FILE, dir, &key, hold->token);
    if (error == 0) {
        *folder = whole_folderKeep(dir);
        // Without a handle of its own for the file no use of it could be made: what was made
        // goes again, and the run ends with the reason.
        if (*folder < 0) {
            error = errno;
            if (fd) {
                close(*fd);
                *fd = -1;
                whole_removeFile(dir, whole_leaf(temp), temp);
            }
            whole_releaseName(temp);
        }
    }
    whole_unpinFolderHold(key);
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
    std::string token;
    size_t nameMax;
    const char *mark;
    whole_tempNaming(f.temp, &token, &nameMax, &mark);
    if (token.empty())
        token = whole_newToken();
    const std::string leaf = whole_leaf(f.target);
    for (int tried = 0; tried < whole_namesTried; tried++) {
        std::string aside = whole_tempName(f.target, whole_asideEnding, mark, token, nameMax);
        whole_holdName(aside, WHOLE_HELD_FILE, f.folder);
        if (linkat(f.folder, leaf.c_str(), f.folder, whole_leaf(aside).c_str(), 0) == 0)
            return aside;
        int error = errno;
        whole_releaseName(aside);
        if (error == ENOENT)
            *absent = 1;
        if (error != EEXIST)
            break;
    }
    return "";
}

// A previous file a failed commit could not put back, kept for the user: its copy aside is
// renamed with the mark no sweep takes (the rest of its name as it was, so that it fits the
// folder as it did), and answered by its new path; by its old one where that fails.
std::string whole_keepForGood(int dir, const std::string &aside)
{
    const std::string from = std::string(".") + whole_tempMark + "-";
    const size_t at = aside.rfind(from);
    if (at == std::string::npos)
        return aside;
    const std::string kept = aside.substr(0, at) + "." + whole_keptMark + "-" + aside.substr(at + from.size());
    if (linkat(dir, whole_leaf(aside).c_str(), dir, whole_leaf(kept).c_str(), 0) != 0)
        return aside;
    whole_removeFile(dir, whole_leaf(aside), aside);
    return kept;
}

// A file that replaces another takes its mode, and its group where the user may set it, as
// the file the user kept there had them; a new one keeps the mode it was made with (the
// umask's, or the set's own). Both are set through fd, an opening of the file itself,
// never by its name: another user who may write the folder could have put a link to any
// file there meanwhile. The file replaced is read as it stands at the target: a link
// there is no file of the user's kept by the set (what a link at a target leads to is
// the output rules' to say, before the set). 0, or the system's reason.
int whole_keepMode(const WholeSet *set, const WholeFile &f, int fd)
{
    struct stat st;
    if (set->mode >= 0)
        return 0;
    if (fstatat(f.folder, whole_leaf(f.target).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(st.st_mode))
        return 0;
    (void)fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    return fchmod(fd, st.st_mode & 0777) == 0 ? 0 : errno;
}

int whole_closeFile(WholeSet *set, WholeFile &f)
{
    if (f.fd < 0)
        return 0;
    int status = 0;
    if (int error = whole_keepMode(set, f, f.fd)) {
        wholeFail(set, f.target, WHOLE_REPLACE, error);
        status = WHOLE_REPLACE;
    }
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
        if (whole_removeHeldName(*it) == 0 || (errno != ENOTEMPTY && errno != EEXIST))
            whole_releaseName(*it);
    }
    set->made.clear();
}

// Renames within the folder open as dir: from and to are spelt whole, for the test hook.
int whole_rename(int dir, const std::string &from, const std::string &to)
{
#ifdef VLK_TEST_HOOKS
    if (wholeTestRename)
        return wholeTestRename(from.c_str(), to.c_str());
#endif
    return renameat(dir, whole_leaf(from).c_str(), dir, whole_leaf(to).c_str());
}

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_COMMIT_SIGNAL="<signal>:<n>" raises the signal right after a
// commit's n-th rename, which is how the tests end a program inside its commit.
void whole_testSignal(size_t renamed)
{
    unsigned long sig = 0, after = 0;
    if (whole_testHook("VLK_TEST_COMMIT_SIGNAL", &sig, nullptr, &after) && sig > 0 && sig < NSIG && after == renamed)
        raise(static_cast<int>(sig));
}

// Test builds only: VLK_TEST_COMMIT_HOLD="<n>:<path>" holds a commit after its n-th rename
// (0: before the first, once its files are all made and the other runs' checked) for as
// long as the file path names exists (two minutes at most), having made "<path>.held" to
// say so: how the tests keep one run inside its commit while another runs.
void whole_testHold(size_t renamed)
{
    unsigned long at = 0;
    std::string path;
    if (whole_testHook("VLK_TEST_COMMIT_HOLD", &at, &path) && at == renamed)
        whole_testHoldWhile(path.c_str());
}
#endif

}  // namespace

#ifdef VLK_TEST_HOOKS
void (*wholeTestRenamed)(size_t renamed) = nullptr;
int (*wholeTestRename)(const char *from, const char *to) = nullptr;

void wholeTestHold(const char *variable, unsigned long at)
{
    unsigned long n = 0;
    std::string path;
    if (whole_testHook(variable, &n, &path) && n == at)
        whole_testHoldWhile(path.c_str());
}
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
    f.temp = whole_begin(set, target, &f.fd, &f.folder);
    if (f.temp.empty())
        return WHOLE_CREATE;
    f.made = true;
    set->files.push_back(f);
    *fd = f.fd;
    return 0;
}

int wholeAdd(WholeSet *set, const std::string &target, std::string *temp)
{
    WholeFile f;
    f.target = target;
    f.temp = whole_begin(set, target, nullptr, &f.folder);
    *temp = f.temp;
    if (f.temp.empty())
        return WHOLE_CREATE;
    set->files.push_back(f);
    return 0;
}

int wholeMakeFolder(WholeSet *set, const std::string &target, int *error)
{
    *error = 0;
    const std::string folder = filFolderPart(target);
    if (folder.empty())
        return 0;
    // Each folder of the way is entered as it stands on disk, from the one before it, and
    // each one made, or found made meanwhile, is entered so before the next is made in it:
    // a link planted in the moment between (another user's, in a shared sticky folder) is
    // judged as it then stands, and never followed by name.
    const size_t before = set->made.size();
    int dir = -1;
    std::string why;
    *error = whole_enter(folder, &set->made, &dir, &why);
    if (*error == 0) {
        close(dir);
        return 0;
    }
    if (!why.empty())
        wholeFailSaying(set, target, WHOLE_CREATE, why);
    while (set->made.size() > before) {
        whole_removeHeldName(set->made.back());
        whole_releaseName(set->made.back());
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
        if (!f.temp.empty() && fstatat(f.folder, whole_leaf(f.target).c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) {
            wholeFail(set, f.target, WHOLE_REPLACE, EISDIR);
            wholeDiscard(set);
            return set->status;
        }
    }
    // The files the set made took their modes as they were closed, through their own
    // descriptors; a file a caller made itself (wholeAdd) is opened for it as it stands,
    // a regular file, never through a link put in its place.
    for (const WholeFile &f : set->files) {
        if (f.temp.empty() || f.made || set->mode >= 0)
            continue;
        int fd = openat(f.folder, whole_leaf(f.temp).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st;
        int error = fd < 0 ? errno : fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
        if (error == 0)
            error = whole_keepMode(set, f, fd);
        if (fd >= 0)
            close(fd);
        if (error != 0) {
            wholeFail(set, f.target, WHOLE_REPLACE, error);
            wholeDiscard(set);
            return set->status;
        }
    }
    // Another run writing one of the targets now would put its files in place among this
    // set's: the set gives way, and neither run's outputs are mixed with the other's. Every
    // file of the set is made by now, so of two runs whose renames could cross, at least
    // one finds the other's temporaries here.
    std::string unheld;
    std::vector<WholeTempFor> temps;
    for (const WholeFile &f : set->files)
        temps.push_back({f.temp, f.target});
    const size_t contested = whole_contested(temps, set->ending, &unheld);
    if (contested != std::string::npos) {
        whole_giveWay(set, set->files[contested].target, WHOLE_REPLACE, unheld);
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
            if (whole_rename(f.folder, f.temp, f.target) != 0) {
                // What is not in place yet is removed below.
                wholeFail(set, f.target, WHOLE_REPLACE, errno);
                failed = true;
                break;
            }
            whole_releaseName(f.temp);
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
            const int dir = set->files[i].folder;
            if (!aside[i].empty()) {
                if (whole_rename(dir, aside[i], target) == 0) {
                    whole_releaseName(aside[i]);
                    aside[i].clear();
                    done[i] = 0;
                } else {
                    kept[i] = 1;
                }
            } else if (absent[i] && (unlinkat(dir, whole_leaf(target).c_str(), 0) == 0 || errno == ENOENT)) {
                done[i] = 0;
            }
        }
        for (size_t i = 0; i < n; i++) {
            if (aside[i].empty())
                continue;
            const std::string held = aside[i];
            if (!kept[i])
                whole_removeFile(set->files[i].folder, whole_leaf(aside[i]), aside[i]);
            else
                aside[i] = whole_keepForGood(set->files[i].folder, aside[i]);
            whole_releaseName(held);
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
            whole_releaseName(folder);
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
            whole_removeFile(f.folder, whole_leaf(f.temp), f.temp);
            whole_releaseName(f.temp);
            f.temp.clear();
        }
        if (f.folder >= 0) {
            whole_folderLetGo(f.folder);
            f.folder = -1;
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
