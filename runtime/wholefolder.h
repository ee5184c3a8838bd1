// wholefolder.h - the folder handles of module whole (callers use runtime/whole.h): one
// handle per folder, as the system knows it however it is spelt, shared by every part of
// the module that uses the folder and kept open until its last use lets it go. A handle
// this module gives is its own: callers never close it, only let it go. Not for other
// modules.
#ifndef VLK_RUNTIME_WHOLEFOLDER_H
#define VLK_RUNTIME_WHOLEFOLDER_H

#include <sys/types.h>

#include <utility>

// A folder as the system knows it, however it is spelt.
using WholeFolderKey = std::pair<dev_t, ino_t>;

// The module's handle of the folder open as fd, one per folder, kept open until as many
// whole_folderLetGo: a handle to use in its stead (fd stays the caller's), or -1 (errno).
int whole_folderKeep(int fd);
void whole_folderLetGo(int dir);

#endif
