// place.h - where files are: the one rule for where a relative path starts, how a source
// path recorded in a database is found again, and how files are named to a user.
//
// The rule, used by every program and every run:
// - a path written in a project file (sources, list file, include folders, database,
//   reports, metrics, search folders) starts at the project file's folder;
// - a path written in a project's list file starts at the list file's folder;
// - a path given on a command line, or in the list file of vlkc's direct mode, starts at
//   the current folder.
// An analysis records every source it reads and every file an include names as an
// absolute, lexically normal path (no "." or ".." components, no doubled '/'), so a
// database names its files the same wherever it is opened from. Symbolic links are not
// resolved: the names stay the ones the user gave.
// Databases written before that hold paths relative to the folder the analysis ran in,
// which they do not record; placeSourceFind tries the folders where such a path most
// likely starts (the database's, the project's, the current one) before the search
// folders.
//
// Paths use '/' only. Functions here allocate nothing the caller must free and never
// fail: a path that cannot be made absolute (the current folder unreadable) stays as it
// is.
#ifndef VLK_DATABASE_PLACE_H
#define VLK_DATABASE_PLACE_H

#include <string>
#include <vector>

// The absolute, lexically normal form of path. A relative path starts at base; an empty
// or relative base itself starts at the current folder. An empty path stays empty.
std::string placeResolve(const std::string &base, const std::string &path);
// The lexically normal form of path, relative when it is relative ("./a//b/../c" gives
// "a/c", "" stays ""); the current folder is not consulted.
std::string placeNormal(const std::string &path);
// The absolute folder that holds a file (its path resolved from the current folder).
std::string placeFolderOf(const std::string &file);
// The path as a project file stores it: relative to base when it lies inside base (the
// folder itself gives "."), otherwise absolute. Both are resolved first.
std::string placeRelative(const std::string &base, const std::string &path);
// Whether the path is absolute (begins with '/').
bool placeIsAbsolute(const std::string &path);
// Whether a name can only name a folder, never a file: empty, ending with '/', or whose
// last component as written is "." or ".." ("/", "out/", "a/..", ".", "x/."; its normal
// form would hide that: "x/." is "x").
bool placeNamesFolder(const std::string &path);

// Whether asked, a path with at least one folder, names the recorded path by its trailing
// folders and name ("builtin/commit.c" names "/g/builtin/commit.c", not "/g/commit.c");
// asked is taken lexically normal, without leading "./" or "/", and a leading ".." never
// matches.
bool placeTailMatches(const std::string &recorded, const std::string &asked);


// Where a source path recorded in a database is on disk, or "" when nowhere. An absolute
// path is taken as it is; a relative one (older databases) from the database's folder,
// then from `projectFolder` (when not empty), then from the current folder. Then each
// search folder is tried with the recorded path's trailing components, longest first, so
// that of two files with one base name the one whose folders match is found; the base
// name alone comes last.
std::string placeSourceFind(const std::string &recorded, const std::string &databaseFile,
                            const std::string &projectFolder,
                            const std::vector<std::string> &searchFolders);

// Names that tell files apart. For each path: its base name when no other path of the
// set has that base name; otherwise its path from the common folder of the set's own
// files (own[i] true: the analysed sources, not headers found elsewhere), or the whole
// path when it lies outside that folder. Paths equal byte for byte are one file.
// `own` may be shorter than `paths` (missing entries count as own).
std::vector<std::string> placeShownNames(const std::vector<std::string> &paths,
                                         const std::vector<bool> &own);

#endif
