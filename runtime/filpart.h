// filpart.h - the two parts of a '/' path and the identity of a file: the bottom of the
// file modules, which module fil (fil.h, which includes this header) and module whole both
// build on, so that neither reaches up into the other for them.
//
// Pure functions of their arguments: no state, no status, no allocation but the strings
// they return.
#ifndef VLK_RUNTIME_FILPART_H
#define VLK_RUNTIME_FILPART_H

#include <sys/stat.h>

#include <string>

// Whether two statuses (stat, lstat, fstat) are of one file: its number on its device.
// Two file systems number their files apart, so one number on two devices is two files.
bool filSameFile(const struct stat &a, const struct stat &b);

// The folder part of a '/' path, whatever the naming style: the text before its last '/'
// ("/a/b/x.c" gives "/a/b", "a/" gives "a"), "/" for a name in the root, "" for a bare name.
std::string filFolderPart(const std::string &path);
// The last name of a '/' path, whatever the naming style: the text after its last '/'
// ("/a/b/x.c" gives "x.c", "a/" gives "", a bare name itself). With filFolderPart, the one
// way the programs take a path apart.
std::string filLeafPart(const std::string &path);

#endif
