// lnk.cpp - where a file a program replaces is: following its name's symbolic links under
// the rule for shared sticky folders.
#include "runtime/lnk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "runtime/shown.h"

namespace fs = std::filesystem;

namespace {

// The absolute, lexically normal form of path (from the current folder when relative);
// path as it is when the current folder cannot be read.
std::string lnk_absolute(const std::string &path)
{
    std::error_code ec;
    fs::path full = fs::path(path).is_absolute() ? fs::path(path) : fs::current_path(ec) / path;
    if (ec)
        return path;
    std::string normal = full.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// The folder part of path: "" for a bare name, "/" for a name at the root.
std::string lnk_folder(const std::string &path)
{
    return fs::path(path).parent_path().string();
}

// Whether the link at `link` (its own status in `own`) may be followed: the kernel's rule
// for links in sticky folders that others may write. A folder whose status cannot be read
// is the system's to judge when the name is used.
bool lnk_followed(const std::string &link, const struct stat &own)
{
    std::string folder = lnk_folder(link);
    struct stat st;
    if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return true;
    if ((st.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return own.st_uid == geteuid() || own.st_uid == st.st_uid;
}

// Walks the components of path as the system resolves them, the folders on the way and
// the last one: 0, or LNK_REFUSED with *reason for the first link the rule refuses. The
// walk stops at the first component that does not exist.
int lnk_walk(const std::string &path, std::string *reason)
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

}  // namespace

int lnkTarget(const std::string &path, std::string *target, std::string *reason)
{
    std::string at = path, why;
    bool followed = false;
    for (int hops = 0;; hops++) {
        if (lnk_walk(at, &why) != LNK_OK) {
            if (reason)
                *reason = why;
            return LNK_REFUSED;
        }
        std::error_code ec;
        if (hops == 40 || !fs::is_symlink(fs::symlink_status(at, ec)))
            break;
        std::string text = fs::read_symlink(at, ec).string();
        if (ec || text.empty())
            break;
        if (text[0] != '/') {
            std::string folder = lnk_folder(at);
            text = (folder.empty() ? std::string(".") : folder) + "/" + text;
        }
        at = lnk_absolute(text);
        followed = true;
    }
    // A link that leads nowhere yet is written through only into a folder that exists.
    struct stat st;
    if (followed && lstat(at.c_str(), &st) != 0 && errno == ENOENT &&
        stat(lnk_folder(at).c_str(), &st) != 0 && errno == ENOENT) {
        if (reason)
            *reason = "the symbolic link '" + strShown(path) + "' leads to '" + strShown(at) +
                      "', whose folder does not exist";
        return LNK_NO_FOLDER;
    }
    if (target)
        *target = at;
    return LNK_OK;
}
