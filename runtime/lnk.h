// lnk.h - where a file a program replaces is: the symbolic links its name leads through.
//
// Every output the programs replace (a database, a project file, a report, a file the
// browser saves) is written beside its target and renamed over it (runtime/whole.h). A
// rename replaces a link rather than writing through it, so a writer first asks here where
// the name leads and replaces that file, the link staying as it is.
//
// Paths use '/' only. Nothing here allocates what the caller must free.
#ifndef VLK_RUNTIME_LNK_H
#define VLK_RUNTIME_LNK_H

#include <string>

// The file a chain of symbolic links ends at: path itself when it is no link; else the
// absolute, lexically normal path the last link leads to, a relative link text starting
// at the link's folder. A loop stops after 40 links, where opening the result then fails
// with the system's own reason.
std::string lnkTarget(const std::string &path);

#endif
