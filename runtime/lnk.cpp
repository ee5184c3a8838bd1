// lnk.cpp - where a file a program replaces is: following its name's symbolic links.
#include "runtime/lnk.h"

#include <unistd.h>

#include <filesystem>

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
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string lnkTarget(const std::string &path)
{
    std::string at = path;
    for (int hops = 0; hops < 40; hops++) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)))
            break;
        std::string text = fs::read_symlink(at, ec).string();
        if (ec || text.empty())
            break;
        if (text[0] != '/') {
            std::string folder = lnk_folder(at);
            text = (folder.empty() ? std::string(".") : folder) + "/" + text;
        }
        at = lnk_absolute(text);
    }
    return at;
}
