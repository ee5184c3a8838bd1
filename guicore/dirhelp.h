// dirhelp.h - directory and file helpers of the browser's windows: listing the files of a
// folder by masks, listing and walking sub-folders, testing and creating folders, file
// modification times and their text.
//
// Paths use "/" only. Listings are sorted by name (byte order), since the file system's
// order is arbitrary; entries whose name begins with "." are never listed. A folder that
// cannot be read adds nothing. The listing functions remove one trailing "/" from the
// folder they are given, in the caller's string (never the "/" of the root itself).
//
// A mask knows "*" (any run of characters, also none) and "?" (one character) only and is
// matched case-sensitively against the whole name; "[" and every other character stand
// for themselves.
#ifndef VLK_GUI_DIRHELP_H
#define VLK_GUI_DIRHELP_H

#include <ctime>
#include <string>
#include <vector>

// Whether name matches mask.
bool dirMaskMatch(const std::string &mask, const std::string &name);

// For each mask in order, appends "directory/name" of every entry that matches and is not a
// folder, sorted; a file that two masks match is appended twice.
void dirListFiles(std::string &directory, std::vector<std::string> &out,
                  const std::vector<std::string> &masks);
// Appends "directory/name" of every sub-folder (a symbolic link to a folder included),
// sorted.
void dirListSubdirs(std::string &directory, std::vector<std::string> &out);
// Appends every folder below directory, depth first: each sub-folder, then everything below
// it, then the next. A symbolic link to a folder is listed but never entered, so a link to
// a parent cannot make the walk endless.
void dirWalkTree(std::string &directory, std::vector<std::string> &out);
// 1 when path names a folder that can be read, else 0 (also for null or empty).
int dirExists(const char *path);
// Creates every missing folder of path; 1 when the folder exists at the end, 0 when a level
// cannot be made (the levels made before stay).
int dirCreatePath(std::string &path);
// Paths compare exactly on this system: always 0 with out emptied.
int pathNormalizeCase(const std::string &path, std::string &out);
// 1 when the folder named may be written by this user, else 0.
int fileStat(const std::string &path);
// 1 and the modification time in out when the file's status can be read; else 0 and out
// unchanged.
int fileModTime(const std::string &path, time_t &out);
// The local-time text of t as the C library writes it ("Sun Dec 13 22:58:24 2026\n"),
// also stored in out when given; an unrepresentable time gives "?\n".
std::string timeText(time_t t, std::string *out = nullptr);

// The file a save to path replaces whole (runtime/whole.h): path itself, or where its
// symbolic links lead, so that a link stays a link (runtime/lnk.h). "" when nothing may
// take that place, with *refusal (when not null) the sentence that says why: a folder, a
// device or a FIFO is never replaced by a regular file ("unable to replace 'path': not a
// regular file"), and a link the rule for shared folders refuses, or one that leads into
// a folder that does not exist, is not followed ("unable to replace 'path': <lnk's
// reason>").
std::string fileSaveTarget(const std::string &path, std::string *refusal = nullptr);
// Writes text to the file a save to path replaces (fileSaveTarget), whole: 1 written, 0
// when it could not be: a file already there is then left as it was and *failure (when
// not null) gets the sentence that names the file and the system's reason.
int fileSaveText(const std::string &path, const std::string &text, std::string *failure = nullptr);

#endif
