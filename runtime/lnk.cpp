// lnk.cpp - where a name leads: the one walk of a path by handle, following its symbolic
// links from the folders they stand in under the rule for shared sticky folders.
#include "runtime/lnk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "runtime/filpart.h"
#include "runtime/shown.h"

namespace {

// The links a walk may pass through before it is taken as a loop: the kernel's own limit.
const int lnk_hopsMax = 40;

// How many times a folder found missing and then made by another run meanwhile is looked
// at again.
const int lnk_madeAgain = 100;

// The rule for shared folders, on the status of the folder a link stands in and the link's
// own: a link in a sticky folder that others may write is followed only when it belongs to
// this user or to the folder's owner. Every judgement of a link goes through it.
bool lnk_followedIn(const struct stat &folder, const struct stat &own)
{
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return own.st_uid == geteuid() || own.st_uid == folder.st_uid;
}

std::string lnk_refusedReason(const std::string &link)
{
    return "the symbolic link '" + strShown(link) +
           "' is not followed: it stands in a sticky folder that others may write and belongs to neither "
           "this user nor the folder's owner";
}

// One part of a walk's way, and whether it was given in the name (rather than read from a
// link).
struct LnkPart {
    std::string name;
    bool given;
};

// Puts the parts of path ("" and "." left out) in front of the parts still to walk.
void lnk_parts(const std::string &path, bool given, std::deque<LnkPart> *parts)
{
    std::vector<LnkPart> found;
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

std::string lnk_joined(const std::string &a, const std::string &b)
{
    return a.empty() ? b : a.back() == '/' ? a + b
                                           : a + "/" + b;
}

// An absolute name one part further: "..", the folder above (the root's is itself).
std::string lnk_down(const std::string &real, const std::string &part)
{
    if (part != "..")
        return lnk_joined(real, part);
    return real == "/" ? real : filFolderPart(real);
}

// The identity of an open folder.
bool lnk_identity(int at, std::pair<dev_t, ino_t> *id)
{
    struct stat st;
    if (fstat(at, &st) != 0)
        return false;
    *id = {st.st_dev, st.st_ino};
    return true;
}

}  // namespace

int lnkWalk(const std::string &path, LnkWalk *w)
{
    const bool place = w->mode == LNK_WALK_PLACE, file = w->mode == LNK_WALK_FILE;
    LnkMaker *maker = w->mode == LNK_WALK_FOLDER ? w->maker : nullptr;
    const bool absolute = !path.empty() && path[0] == '/';
    w->dir = -1;
    w->shown = w->real = w->leaf = w->linkText = w->why = "";
    w->realError = 0;
    w->linkedLeaf = w->refused = false;
    w->folders.clear();
    w->rest.clear();
    // Handles that only locate (O_PATH): passing through a folder takes the right to search
    // it, as the system's own resolution of the name does, not to read it.
    int at = open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0)
        return errno;
    // The folder reached by name, kept as the walk goes: the working folder's as the system
    // tells it, then a part more for each folder entered, one less for each "..".
    bool real = w->wantReal || place;
    if (real && absolute) {
        w->real = "/";
    } else if (real) {
        char *cwd = getcwd(nullptr, 0);
        if (cwd) {
            w->real = cwd;
            std::free(cwd);
        } else {
            w->realError = errno;
            real = false;
        }
    }
    std::pair<dev_t, ino_t> id;
    if (place) {
        // A place's folders go from the root down: a relative name is walked from the
        // working folder, whose folders the root's name for it gives.
        if (!real || !lnk_identity(at, &id)) {
            close(at);
            return w->realError ? w->realError : errno;
        }
        if (!absolute) {
            LnkWalk up;
            up.mode = LNK_WALK_PLACE;
            if (lnkWalk(w->real, &up) == 0 && up.rest.empty() && !up.folders.empty() && up.folders.back() == id)
                w->folders = up.folders;
        }
        if (w->folders.empty())
            w->folders.push_back(id);
    }
    std::deque<LnkPart> parts;
    lnk_parts(path, true, &parts);
    // The way as reached (named so in messages) and as given (the names of folders made).
    w->shown = absolute ? "/" : "";
    std::string given = w->shown;
    bool inFile = false;  // place: the walk stands at a file, its folder still open
    int hops = 0, again = 0, error = 0;
    while (!parts.empty()) {
        const LnkPart part = parts.front();
        if (place && (inFile || !w->rest.empty())) {
            // Past a missing name or a file: the rest is a name alone, each ".." going back
            // out of the part before it.
            parts.pop_front();
            if (part.name != "..") {
                w->rest.push_back(part.name);
            } else if (!w->rest.empty()) {
                w->rest.pop_back();
            } else {
                inFile = false;
                w->folders.pop_back();
                w->real = filFolderPart(w->real);
            }
            continue;
        }
        // A file's last part is looked at, never entered.
        const bool last = file && parts.size() == 1 && part.name != "..";
        if (!last) {
            int next = openat(at, part.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next >= 0) {
                parts.pop_front();
                close(at);
                at = next;
                again = 0;
                w->shown = lnk_joined(w->shown, part.name);
                if (part.given)
                    given = lnk_joined(given, part.name);
                if (real)
                    w->real = lnk_down(w->real, part.name);
                if (place) {
                    if (part.name != "..")
                        w->folders.push_back(lnk_identity(at, &id) ? id : std::pair<dev_t, ino_t>{});
                    else if (w->folders.size() > 1)
                        w->folders.pop_back();
                }
                if (maker)
                    maker->entered(part.name);
                continue;
            }
            error = errno;
            if (error == ENOENT && maker && part.given && part.name != ".." && again++ < lnk_madeAgain) {
                error = maker->make(at, lnk_joined(given, part.name), part.name);
                if (error != 0)
                    break;
                continue;
            }
        }
        struct stat own;
        const bool there = fstatat(at, part.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there || !S_ISLNK(own.st_mode)) {
            if (last) {
                // The file itself: whatever stands there, or nothing yet.
                parts.pop_front();
                w->leaf = part.name;
                error = 0;
            } else if (place) {
                parts.pop_front();
                error = 0;
                if (there) {
                    // A file: the end of the folders, the name going on past it.
                    inFile = true;
                    w->folders.push_back({own.st_dev, own.st_ino});
                    w->real = lnk_down(w->real, part.name);
                } else {
                    w->rest.push_back(part.name);
                }
            }
            if (error != 0 || parts.empty())
                break;
            continue;
        }
        // A link: judged in the folder it stands in, then read there and followed from it.
        const std::string link = lnk_joined(w->shown, part.name);
        struct stat folder;
        if (!place && (fstat(at, &folder) != 0 || !lnk_followedIn(folder, own))) {
            w->refused = true;
            w->why = lnk_refusedReason(link);
            error = EACCES;
            break;
        }
        std::vector<char> text(static_cast<size_t>(own.st_size > 0 ? own.st_size : PATH_MAX) + 1);
        ssize_t n = ++hops > lnk_hopsMax ? -1 : readlinkat(at, part.name.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<size_t>(n) >= text.size()) {
            error = hops > lnk_hopsMax ? ELOOP : n < 0 ? errno
                                                       : ENOENT;  // emptied or changed meanwhile
            if (place) {
                // A link the system would not follow either: a name of the rest.
                parts.pop_front();
                w->rest.push_back(part.name);
                error = 0;
                continue;
            }
            if (last && error != ELOOP) {
                // A link that cannot be read is the file's own name.
                parts.pop_front();
                w->leaf = part.name;
                error = 0;
            }
            break;
        }
        error = 0;
        parts.pop_front();
        if (maker)
            maker->followed();
        if (part.given)
            given = lnk_joined(given, part.name);
        const std::string target(text.data(), static_cast<size_t>(n));
        if (last) {
            w->linkedLeaf = true;
            w->linkText = target[0] == '/' || !real ? target : lnk_joined(w->real, target);
        }
        if (target[0] == '/') {
            close(at);
            at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (at < 0)
                return errno;
            w->shown = "/";
            if (real)
                w->real = "/";
            if (place)
                w->folders.resize(1);
        }
        lnk_parts(target, false, &parts);
    }
    if (place && !w->rest.empty()) {
        for (const std::string &r : w->rest)
            w->real = lnk_joined(w->real, r);
    }
    if (error != 0 || !w->keepDir) {
        close(at);
        return error;
    }
    w->dir = at;
    return 0;
}

int lnkTarget(const std::string &path, std::string *target, std::string *reason)
{
    LnkWalk w;
    w.mode = LNK_WALK_FILE;
    w.wantReal = true;
    const int error = lnkWalk(path, &w);
    if (w.refused) {
        if (reason)
            *reason = w.why;
        return LNK_REFUSED;
    }
    // A name whose last part is no link is answered as given: the writer's own walk to its
    // folder says what stands on the way.
    if (!w.linkedLeaf) {
        if (target)
            *target = path;
        return LNK_OK;
    }
    // Where the chain ends: its folder, which must exist (no folder is made along a link),
    // and the name in it.
    if (error != 0 || w.real.empty()) {
        const int why = error != 0 ? error : w.realError;
        if (reason)
            *reason = why == ENOENT ? "the symbolic link '" + strShown(path) + "' leads to '" + strShown(w.linkText) +
                                          "', whose folder does not exist"
                                    : std::string(std::strerror(why));
        return why == ENOENT ? LNK_NO_FOLDER : LNK_UNREACHABLE;
    }
    if (target)
        *target = w.leaf.empty() ? w.real : lnk_joined(w.real, w.leaf);
    return LNK_OK;
}

int lnkOutput(const std::string &path, std::string *target, std::string *reason)
{
    std::string at;
    int status = lnkTarget(path, &at, reason);
    if (status != LNK_OK)
        return status;
    if (target)
        *target = at;
    struct stat st;
    if (stat(at.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return LNK_OK;
    if (reason)
        *reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "is not a regular file";
    return S_ISDIR(st.st_mode) ? LNK_FOLDER : LNK_NOT_FILE;
}

std::string lnkOutputRefused(const std::string &path, std::string *target)
{
    std::string at, reason;
    if (lnkOutput(path, &at, &reason) != LNK_OK)
        return "unable to replace '" + strShown(path) + "': " + reason;
    if (target)
        *target = at;
    return "";
}

std::string lnkResolved(const std::string &path)
{
    return lnkPlace(path).real;
}

LnkPlace lnkPlace(const std::string &path)
{
    LnkPlace place;
    LnkWalk w;
    w.mode = LNK_WALK_PLACE;
    if (lnkWalk(path, &w) != 0)
        return place;
    place.real = w.real;
    place.folders = w.folders;
    place.rest = w.rest;
    return place;
}

bool lnkSamePlace(const LnkPlace &a, const LnkPlace &b)
{
    return !a.folders.empty() && !b.folders.empty() && a.folders.back() == b.folders.back() && a.rest == b.rest;
}

bool lnkPlaceInside(const LnkPlace &inner, const LnkPlace &outer)
{
    if (inner.folders.empty() || outer.folders.empty())
        return false;
    if (outer.rest.empty()) {
        // Outer stands on disk: inner goes through it, and further.
        for (size_t i = 0; i < inner.folders.size(); i++) {
            if (inner.folders[i] == outer.folders.back() && (i + 1 < inner.folders.size() || !inner.rest.empty()))
                return true;
        }
        return false;
    }
    return inner.folders.back() == outer.folders.back() && inner.rest.size() > outer.rest.size() &&
           std::equal(outer.rest.begin(), outer.rest.end(), inner.rest.begin());
}
