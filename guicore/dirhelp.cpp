// dirhelp.cpp - directory and file helpers over std::filesystem.
#include "guicore/dirhelp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <locale.h>
#include <time.h>

#include <algorithm>
#include <filesystem>

#include "runtime/lnk.h"
#include "runtime/whole.h"

namespace fs = std::filesystem;

namespace {

// Removes one trailing "/" but keeps a lone "/". For example, "a/b/" becomes "a/b".
void dir_trimSlash(std::string &directory)
{
    if (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
}

// Avoids a doubled slash under the root: "/" and "x" give "/x".
std::string dir_join(const std::string &directory, const std::string &name)
{
    if (directory == "/")
        return "/" + name;
    return directory + "/" + name;
}

// Names of the folder's entries, not beginning with ".", sorted; kind tells which to keep:
// 0 files (anything that is not a folder), 1 folders and links to folders.
std::vector<std::string> dir_names(const std::string &directory, int kind)
{
    std::vector<std::string> names;
    // An empty folder name lists nothing instead of being passed to the file system.
    if (directory.empty())
        return names;
    std::error_code ec;
    fs::directory_iterator it(directory, ec), end;
    // An error while opening or advancing ends the listing, and the names gathered so far are
    // kept.
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // If is_directory fails, the entry counts as not a folder, so kind 0 keeps it.
        std::error_code sec;
        bool folder = fs::is_directory(it->path(), sec);  // follows links
        if ((kind == 1) == folder)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool dirMaskMatch(const std::string &mask, const std::string &name)
{
    // Iterative match with one back-tracking point: the last "*" seen.
    size_t m = 0, n = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            m++;
            n++;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (star != std::string::npos) {
            // After a mismatch, the last "*" swallows one more character of the name, and the mask
            // is retried from just after it. Tracing "*.c" against "ab.c": the star takes "a",
            // then "ab", after which ".c" matches the rest.
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty remainder, so "ab*" matches "ab".
    while (m < mask.size() && mask[m] == '*')
        m++;
    return m == mask.size();
}

// Results are grouped by mask, in mask order, and are sorted within each group.
void dirListFiles(std::string &directory, std::vector<std::string> &out,
                  const std::vector<std::string> &masks)
{
    dir_trimSlash(directory);
    std::vector<std::string> names = dir_names(directory, 0);
    for (const std::string &mask : masks)
        for (const std::string &name : names)
            if (dirMaskMatch(mask, name))
                out.push_back(dir_join(directory, name));
}

void dirListSubdirs(std::string &directory, std::vector<std::string> &out)
{
    dir_trimSlash(directory);
    for (const std::string &name : dir_names(directory, 1))
        out.push_back(dir_join(directory, name));
}

void dirWalkTree(std::string &directory, std::vector<std::string> &out)
{
    std::vector<std::string> subdirs;
    dirListSubdirs(directory, subdirs);
    for (std::string &sub : subdirs) {
        out.push_back(sub);
        std::error_code ec;
        // symlink_status does not follow the link, so only a real folder is descended into.
        if (fs::is_symlink(fs::symlink_status(sub, ec)))
            continue;
        dirWalkTree(sub, out);
    }
}

int dirExists(const char *path)
{
    if (!path || !*path)
        return 0;
    std::error_code ec;
    // Opening an iterator tests both that the path is a folder and that it can be read; a plain
    // file gives 0.
    fs::directory_iterator it(path, ec);
    return ec ? 0 : 1;
}

int dirCreatePath(std::string &path)
{
    dir_trimSlash(path);
    if (path.empty())
        return 0;
    // Returns at once if the whole path already exists.
    if (dirExists(path.c_str()))
        return 1;
    fs::path p(path);
    fs::path built;
    // Builds the path one component at a time. The root and empty components, such as the one left
    // by a doubled slash, are only appended and never created.
    for (const fs::path &part : p) {
        built /= part;
        if (part.empty() || part == "/")
            continue;
        std::error_code ec;
        if (fs::is_directory(built, ec))
            continue;
        // A failed mkdir is accepted if the level exists afterwards.
        if (mkdir(built.c_str(), 0777) != 0 && !fs::is_directory(built, ec))
            return 0;
    }
    return dirExists(path.c_str());
}

// The path argument is ignored.
int pathNormalizeCase(const std::string &, std::string &out)
{
    out.clear();
    return 0;
}

int fileStat(const std::string &path)
{
    // access() checks write permission using the real user and group ids. A missing path gives 0.
    return !path.empty() && access(path.c_str(), W_OK) == 0 ? 1 : 0;
}

int fileModTime(const std::string &path, time_t &out)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return 0;
    out = st.st_mtime;
    return 1;
}

std::string timeText(time_t t, std::string *out)
{
    // The C library's English names, whatever locale the toolkit set; the zone is read
    // again, since localtime_r alone need not notice a changed TZ.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    tzset();
    struct tm local;
    char buffer[64];
    std::string text = "?\n";
    // strftime_l returns 0 when the text does not fit, and then "?\n" stays.
    if (cLocale && localtime_r(&t, &local) &&
        strftime_l(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y\n", &local, cLocale) > 0)
        text = buffer;
    if (out)
        *out = text;
    return text;
}

std::string fileSaveTarget(const std::string &path, std::string *refusal)
{
    // Cleared first, so on success the caller always sees an empty refusal.
    if (refusal)
        refusal->clear();
    std::string at;
    // A non-empty result from lnkOutputRefused means refused; otherwise at holds the file to
    // replace.
    std::string refused = lnkOutputRefused(path, &at);
    if (!refused.empty()) {
        if (refusal)
            *refusal = refused;
        return "";
    }
    return at;
}

int fileSaveText(const std::string &path, const std::string &text, std::string *failure)
{
    // Beside the chosen file first, then in its place: a file already there stays whole
    // until the text is.
    std::string refusal;
    const std::string target = fileSaveTarget(path, &refusal);
    if (target.empty()) {
        if (failure)
            *failure = refusal;
        return 0;
    }
    WholeSet set;
    const int status = wholeReplace(&set, target, text.data(), text.size());
    // The failure text is copied whether or not the write succeeded. Only status 0 counts as
    // written.
    if (failure)
        *failure = set.failure;
    return status == 0 ? 1 : 0;
}
