// wholeleft.h - the leftovers of module whole (callers use runtime/whole.h, whose
// wholeLeftovers hands them over): each file the module could not remove, said whole with
// the system's reason, kept in wholeleft.cpp's own list until handed over. Not for other
// modules.
#ifndef VLK_RUNTIME_WHOLELEFT_H
#define VLK_RUNTIME_WHOLELEFT_H

#include <string>

// Notes a file the module could not remove, shown as its target's folder was spelt, with
// the system's reason, for wholeLeftovers.
void whole_noteLeftover(const std::string &shown, int error);
// Notes a line said whole (the leftovers of other users, counted), for wholeLeftovers.
void whole_noteSaid(const std::string &said);
// Removes the regular file leaf from the folder open as dir (never a folder, link or device
// that took such a name); shown is its path as its target's folder was spelt. 0, or -1
// with errno: a removal that fails for another reason than the file being gone already
// is noted for wholeLeftovers.
int whole_removeFile(int dir, const std::string &leaf, const std::string &shown);

#endif
