// place.cpp - where files are: resolving relative paths, finding recorded sources again
// and the names that tell files of one base name apart.
#include "database/place.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "runtime/fil.h"

namespace fs = std::filesystem;

namespace {

// The current folder, or an empty string when it cannot be read, which placeResolve takes as
// having no place to start from.
std::string place_cwd() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string() : cwd.string();
}

// The components of a path without "." and empty ones; ".." removes the component before
// it, except at the top of an absolute path (where it stays nothing) or after another "..".
std::vector<std::string> place_components(const std::string &path, bool absolute) {
  std::vector<std::string> out;
  size_t i = 0;
  // Runs while i <= size so the text after the last '/' is taken as a part too; a trailing '/'
  // makes that part empty and it is skipped. Trace of "a/./b/../c": the parts a, ., b, .., c leave
  // [a], then [a, b], then [a] after "..", then [a, c].
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos)
      j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!out.empty() && out.back() != "..")
        out.pop_back();
      else if (!absolute)
        out.push_back(part);
    } else if (!part.empty() && part != ".") {
      out.push_back(part);
    }
    i = j + 1;
  }
  return out;
}

// Joins parts[from..] with '/'; an absolute result starts with "/", so no parts give "/", while a
// relative result with no parts gives "." and never an empty string. [a, c] gives "/a/c" or "a/c".
std::string place_join(const std::vector<std::string> &parts, bool absolute, size_t from = 0) {
  std::string out = absolute ? "/" : "";
  for (size_t i = from; i < parts.size(); i++) {
    if (i > from)
      out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

// True only when stat succeeds and reports a regular file; stat follows symbolic links, so a link
// to a file counts, while a folder or a missing path does not.
bool place_isFile(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool placeIsAbsolute(const std::string &path) {
  return !path.empty() && path[0] == '/';
}

bool placeNamesFolder(const std::string &path) {
  // The last component as written: "x/." names the folder x, though its normal form "x"
  // could name a file.
  std::string leaf = filLeafPart(path);
  return leaf.empty() || leaf == "." || leaf == "..";
}

// Trace with base "src", path "a/../b.c" and current folder "/w": from becomes "/w/src", full
// becomes "/w/src/a/../b.c", and the result is "/w/src/b.c". An absolute path ignores base
// entirely.
std::string placeResolve(const std::string &base, const std::string &path) {
  if (path.empty())
    return path;
  std::string full = path;
  if (!placeIsAbsolute(path)) {
    std::string from = base;
    if (!placeIsAbsolute(from)) {
      std::string cwd = place_cwd();
      if (cwd.empty())
        return path;  // nowhere to start from: kept as given
      from = from.empty() ? cwd : cwd + "/" + from;
    }
    full = from + "/" + path;
  }
  return place_join(place_components(full, true), true);
}

std::string placeNormal(const std::string &path) {
  if (path.empty())
    return path;
  bool absolute = placeIsAbsolute(path);
  return place_join(place_components(path, absolute), absolute);
}

std::string placeFolderOf(const std::string &file) {
  std::string resolved = placeResolve("", file);
  std::string folder = filFolderPart(resolved);
  return folder.empty() ? resolved : folder;
}

// path is resolved from the resolved base, so a relative path is taken inside base. Trace with
// base "/w": "src/a.c" becomes "/w/src/a.c" and comes back as "src/a.c", while "/x/a.c" stays
// absolute.
std::string placeRelative(const std::string &base, const std::string &path) {
  std::string b = placeResolve("", base), p = placeResolve(b, path);
  if (p == b)
    return ".";
  // The prefix ends with '/', so "/wx/a.c" is not taken as lying inside "/w".
  std::string prefix = b == "/" ? b : b + "/";
  if (p.compare(0, prefix.size(), prefix) == 0)
    return p.substr(prefix.size());
  return p;
}

bool placeTailMatches(const std::string &recorded, const std::string &asked) {
  std::string tail = placeNormal(asked);
  while (!tail.empty() && tail[0] == '/')
    tail.erase(0, 1);
  if (tail.find('/') == std::string::npos || tail.rfind("../", 0) == 0)
    return false;
  if (recorded == tail)
    return true;
  // A '/' must come just before the tail inside recorded: "x/commit.c" matches "/g/x/commit.c" but
  // not "/g/ax/commit.c". The size test also keeps that index in range.
  return recorded.size() > tail.size() && recorded[recorded.size() - tail.size() - 1] == '/' &&
         recorded.compare(recorded.size() - tail.size(), tail.size(), tail) == 0;
}

std::string placeSourceFind(const std::string &recorded, const std::string &databaseFile,
                            const std::string &projectFolder,
                            const std::vector<std::string> &searchFolders) {
  if (recorded.empty())
    return "";
  if (placeIsAbsolute(recorded)) {
    if (place_isFile(recorded))
      return recorded;
  } else {
    std::vector<std::string> starts;
    if (!databaseFile.empty())
      starts.push_back(placeFolderOf(databaseFile));
    if (!projectFolder.empty())
      starts.push_back(placeResolve("", projectFolder));
    starts.push_back("");
    for (const std::string &start : starts) {
      std::string candidate = placeResolve(start, recorded);
      if (place_isFile(candidate))
        return candidate;
    }
  }
  // The trailing components, longest first: a tree that moved keeps its inner folders.
  std::vector<std::string> parts = place_components(recorded, placeIsAbsolute(recorded));
  // Trace of "../src/sub/a.c": components [.., src, sub, a.c]; the start at ".." is skipped, and
  // the tails "src/sub/a.c", "sub/a.c" and "a.c" follow, each tried in every search folder before
  // the next, shorter one.
  for (size_t from = 0; from < parts.size(); from++) {
    if (parts[from] == "..")
      continue;
    std::string tail = place_join(parts, false, from);
    for (const std::string &folder : searchFolders) {
      if (folder.empty())
        continue;
      std::string candidate = placeResolve(folder, tail);
      if (place_isFile(candidate))
        return candidate;
    }
  }
  return "";
}

std::vector<std::string> placeShownNames(const std::vector<std::string> &paths,
                                         const std::vector<bool> &own) {
  std::vector<std::string> shown(paths.size());
  // Which base names belong to more than one path.
  std::map<std::string, std::string> firstPath;
  std::map<std::string, bool> repeated;
  // A base name is repeated only when a different path string carries it; the same string listed
  // twice counts once.
  for (const std::string &p : paths) {
    std::string leaf = filLeafPart(p);
    auto it = firstPath.find(leaf);
    if (it == firstPath.end())
      firstPath.emplace(leaf, p);
    else if (it->second != p)
      repeated[leaf] = true;
  }
  // The common folder of the own files (all files when none is own), as components.
  bool haveCommon = false, commonAbsolute = false;
  std::vector<std::string> common;
  // Pass 0 takes only own paths, and an index past the end of own counts as own; pass 1 runs only
  // when pass 0 found none, and then it takes every path.
  for (int pass = 0; pass < 2 && !haveCommon; pass++) {
    for (size_t i = 0; i < paths.size(); i++) {
      if (pass == 0 && i < own.size() && !own[i])
        continue;
      bool absolute = placeIsAbsolute(paths[i]);
      std::vector<std::string> parts = place_components(filFolderPart(paths[i]), absolute);
      if (!haveCommon) {
        common = parts;
        commonAbsolute = absolute;
        haveCommon = true;
        continue;
      }
      if (absolute != commonAbsolute) {
        common.clear();
        continue;
      }
      // Cut to the longest shared leading run: folders [p, src] and [p, lib] leave [p].
      size_t n = 0;
      while (n < common.size() && n < parts.size() && common[n] == parts[n])
        n++;
      common.resize(n);
    }
  }
  for (size_t i = 0; i < paths.size(); i++) {
    const std::string &p = paths[i];
    std::string leaf = filLeafPart(p);
    if (!repeated.count(leaf)) {
      shown[i] = leaf;
      continue;
    }
    bool absolute = placeIsAbsolute(p);
    std::vector<std::string> parts = place_components(p, absolute);
    // Inside needs the same absoluteness, at least one component beyond the common folder, and a
    // non-empty common folder for absolute paths, so paths that share only "/" are shown whole.
    // With common [p], "/p/src/x.h" is shown as "src/x.h" and "/q/x.h" as given.
    bool inside = absolute == commonAbsolute && parts.size() > common.size() &&
                  (!common.empty() || !absolute);
    for (size_t n = 0; inside && n < common.size(); n++)
      inside = parts[n] == common[n];
    shown[i] = inside ? place_join(parts, false, common.size()) : p;
  }
  return shown;
}
