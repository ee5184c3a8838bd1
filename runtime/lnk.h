// lnk.h - where a file a program replaces is: the symbolic links its name leads through,
// and the one rule that refuses a link another user planted in a shared folder.
//
// Every output the programs replace (vlkc's database, a project file, vlkdoc's reports and
// metrics, a file the browser saves or generates) is written beside its target and
// renamed over it (runtime/whole.h). A rename replaces a link rather than writing through
// it, so each writer first asks here where its name leads, and replaces that file: the
// link stays as it is and leads to the new file.
//
// The rule for shared folders: in a folder that is sticky and that others may write (as
// /tmp is), a symbolic link is followed only when it belongs to the user running (the
// effective user) or to the folder's owner; the kernel's own rule for such folders
// (fs.protected_symlinks), held here whatever the system's setting, since a link another
// user planted there would lead a write to any file the user running may write. It holds
// for every link the name passes through: the folders on its way, and each link of the
// chain at its end. A chain that ends at a name that does not exist is written there (the
// link then leads to the new file) only when that name's folder exists: no folder is made
// along a link.
//
// Status codes (lnkTarget answers 0 or one of these, with the reason):
//   LNK_REFUSED    a link the rule does not follow: "the symbolic link 'x' is not
//                  followed: it stands in a sticky folder that others may write and
//                  belongs to neither this user nor the folder's owner"
//   LNK_NO_FOLDER  the chain ends in a folder that does not exist: "the symbolic link 'x'
//                  leads to 'y', whose folder does not exist"
// Links are named as the chain reached them: the name given, or the path a link before
// led to; control characters shown escaped (runtime/shown.h).
//
// Paths use '/' only. Nothing here allocates what the caller must free.
#ifndef VLK_RUNTIME_LNK_H
#define VLK_RUNTIME_LNK_H

#include <string>

enum {
    LNK_OK = 0,
    LNK_REFUSED = 1,
    LNK_NO_FOLDER = 2
};

// The file a replacement of path writes: path itself when its last component is no link;
// else the absolute, lexically normal path the chain of links ends at, a relative link
// text starting at the link's folder. A loop stops after 40 links, where opening the
// result then fails with the system's own reason. On a refusal *target is left as it was
// and *reason says why.
int lnkTarget(const std::string &path, std::string *target, std::string *reason);

#endif
