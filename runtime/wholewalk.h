// wholewalk.h - the walk of module whole to an output's folder (callers use
// runtime/whole.h): the one walk of a path (runtime/lnk.h, lnkWalk), each folder of the way
// opened by handle from the one before it, a link met judged by the rule for links in
// shared folders as it stands then and followed from the folder it stands in. Folders it
// makes are held (runtime/wholemarker.h) from before they are made. Holds no state. Not
// for other modules.
#ifndef VLK_RUNTIME_WHOLEWALK_H
#define VLK_RUNTIME_WHOLEWALK_H

#include <string>
#include <vector>

// Enters folder (as spelt; "" the working folder) from the root or the working folder, each
// folder of the way opened from the one before it without following a link; a link met
// there is judged by the rule for links in shared folders (runtime/lnk.h) as it stands at
// that moment, then read and followed from the folder it stands in. With madeFolders (a
// set's list), a missing folder of the name as given is made (0777 less the umask, its
// path added to the list, held until its set lets it go) and entered as it then stands.
// 0 with *dir an open handle the caller closes, or the system's reason: EACCES with *why
// (when set) naming a link the rule refuses, ELOOP, ENOTDIR, ENOENT...
int whole_enter(const std::string &folder, std::vector<std::string> *madeFolders, int *dir, std::string *why);

#endif
