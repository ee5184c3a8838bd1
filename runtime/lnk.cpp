// lnk.cpp - where a file a program replaces is: following its name's symbolic links from
// the folders they really stand in, under the rule for shared sticky folders.
#include "runtime/lnk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/filpart.h"
#include "runtime/shown.h"

namespace {

// Whether the link at `link` (its own status in `own`) may be followed: the kernel's rule
// for links in sticky folders that others may write. A folder whose status cannot be read
// is the system's to judge when the name is used.
bool lnk_followed(const std::string &link, const struct stat &own)
{
    std::string folder = filFolderPart(link);
    struct stat st;
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return true;
    return lnkFollowedIn(st, own);
}

// The folder that holds path as the system reaches it (absolute, no link in it); 0 or the
// system's reason (ENOTDIR where a file stands in the folder's place).
int lnk_realFolder(const std::string &path, std::string *real)
{
    const std::string folder = filFolderPart(path);
    char *resolved = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (!resolved)
        return errno;
    *real = resolved;
    std::free(resolved);
    struct stat st;
    if (stat(real->c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// The text of the link at path; false when it cannot be read.
bool lnk_read(const std::string &path, const struct stat &own, std::string *text)
{
    std::vector<char> buffer(static_cast<size_t>(own.st_size > 0 ? own.st_size : PATH_MAX) + 1);
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size())
        return false;
    text->assign(buffer.data(), static_cast<size_t>(n));
    return true;
}

}  // namespace

int lnkWayFollowed(const std::string &path, std::string *reason)
{
    size_t from = 0;
    while (from < path.size()) {
        size_t slash = path.find('/', from);
        size_t end = slash == std::string::npos ? path.size() : slash;
        std::string part = path.substr(from, end - from);
        if (!part.empty() && part != "." && part != "..") {
            std::string prefix = path.substr(0, end);
            struct stat own;
            if (lstat(prefix.c_str(), &own) != 0)
                return LNK_OK;
            if (S_ISLNK(own.st_mode) && !lnk_followed(prefix, own)) {
                if (reason)
                    *reason = "the symbolic link '" + strShown(prefix) +
                              "' is not followed: it stands in a sticky folder that others may write "
                              "and belongs to neither this user nor the folder's owner";
                return LNK_REFUSED;
            }
        }
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    return LNK_OK;
}

int lnkTarget(const std::string &path, std::string *target, std::string *reason)
{
    std::string at = path, why;
    bool followed = false;
    for (int hops = 0;; hops++) {
        if (lnkWayFollowed(at, &why) != LNK_OK) {
            if (reason)
                *reason = why;
            return LNK_REFUSED;
        }
        struct stat own;
        std::string text;
        if (lstat(at.c_str(), &own) != 0 || !S_ISLNK(own.st_mode))
            break;
        if (hops == lnkHopsMax) {
            if (reason)
                *reason = std::strerror(ELOOP);
            return LNK_UNREACHABLE;
        }
        if (!lnk_read(at, own, &text))
            break;
        // A relative text starts at the folder the link stands in on disk: the spelling of
        // the name that reached it ("L/..", L itself a link) says nothing of where that is.
        if (text[0] != '/') {
            std::string folder;
            if (int error = lnk_realFolder(at, &folder)) {
                if (reason)
                    *reason = std::strerror(error);
                return LNK_UNREACHABLE;
            }
            text = (folder == "/" ? "" : folder) + "/" + text;
        }
        at = text;
        followed = true;
    }
    if (!followed) {
        if (target)
            *target = path;
        return LNK_OK;
    }
    // Where the chain ends: its folder as the system reaches it, which must exist (no
    // folder is made along a link), and the name in it.
    std::string folder;
    if (int error = lnk_realFolder(at, &folder)) {
        if (reason)
            *reason = error == ENOENT ? "the symbolic link '" + strShown(path) + "' leads to '" + strShown(at) +
                                            "', whose folder does not exist"
                                      : std::string(std::strerror(error));
        return error == ENOENT ? LNK_NO_FOLDER : LNK_UNREACHABLE;
    }
    std::string leaf = at.substr(at.rfind('/') + 1);
    std::string end = (folder == "/" ? "" : folder) + "/" + leaf;
    if (leaf.empty() || leaf == "." || leaf == "..") {
        // A text that names a folder ("..", "sub/"): that folder, for the writer to refuse.
        char *resolved = realpath(at.c_str(), nullptr);
        end = resolved ? resolved : at;
        std::free(resolved);
    }
    if (target)
        *target = end;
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
    std::string real;
    if (!path.empty() && path[0] == '/') {
        real = "/";
    } else {
        char *cwd = getcwd(nullptr, 0);
        if (!cwd)
            return "";
        real = cwd;
        std::free(cwd);
    }
    std::vector<std::string> missing;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string part = path.substr(from, end - from);
        from = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // Out of a missing folder, or out of the real one: its parent on disk.
            if (!missing.empty())
                missing.pop_back();
            else if (real != "/")
                real = filFolderPart(real);
            continue;
        }
        if (missing.empty()) {
            const std::string next = (real == "/" ? "" : real) + "/" + part;
            char *resolved = realpath(next.c_str(), nullptr);
            if (resolved) {
                real = resolved;
                std::free(resolved);
                continue;
            }
        }
        missing.push_back(part);
    }
    for (const std::string &m : missing)
        real += (real == "/" ? "" : "/") + m;
    return real;
}

LnkPlace lnkPlace(const std::string &path)
{
    LnkPlace place;
    place.real = lnkResolved(path);
    if (place.real.empty())
        return place;
    // Each folder opened from the one before, without following a link (the answer has
    // none, but for one planted meanwhile, which is then known as itself).
    int at = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (at < 0 || fstat(at, &st) != 0) {
        if (at >= 0)
            close(at);
        return place;
    }
    place.folders.push_back({st.st_dev, st.st_ino});
    size_t from = 1;
    while (from < place.real.size()) {
        size_t slash = place.real.find('/', from);
        if (slash == std::string::npos)
            slash = place.real.size();
        const std::string part = place.real.substr(from, slash - from);
        from = slash + 1;
        if (part.empty())
            continue;
        int next = place.rest.empty() ? openat(at, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
        if (next >= 0 && fstat(next, &st) == 0) {
            place.folders.push_back({st.st_dev, st.st_ino});
            close(at);
            at = next;
            continue;
        }
        if (next >= 0)
            close(next);
        place.rest.push_back(part);
    }
    close(at);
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

bool lnkFollowedAt(int folder, const struct stat &own)
{
    struct stat st;
    if (fstat(folder, &st) != 0)
        return false;
    return lnkFollowedIn(st, own);
}

bool lnkFollowedIn(const struct stat &folder, const struct stat &own)
{
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return own.st_uid == geteuid() || own.st_uid == folder.st_uid;
}

std::string lnkRefusedReason(const std::string &link)
{
    return "the symbolic link '" + strShown(link) +
           "' is not followed: it stands in a sticky folder that others may write and belongs to neither "
           "this user nor the folder's owner";
}
