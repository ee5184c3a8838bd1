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
// Links are resolved as the system resolves them: a relative link text starts at the folder
// the link really stands in (its folder part resolved on disk, every link and ".." of it
// taken by the system), never at the folder its spelling names: "L/out.txt", L a link to
// "../real/sub" and out.txt there a link to "../x.txt", leads to real/x.txt.
//
// Status codes (each call answers 0 or one of these, with the reason):
//   LNK_REFUSED      a link the rule does not follow: "the symbolic link 'x' is not
//                    followed: it stands in a sticky folder that others may write and
//                    belongs to neither this user nor the folder's owner"
//   LNK_NO_FOLDER    the chain ends in a folder that does not exist: "the symbolic link 'x'
//                    leads to 'y', whose folder does not exist"
//   LNK_UNREACHABLE  the system cannot follow the chain: its own reason alone ("Too many
//                    levels of symbolic links" for a loop or a chain of more than 40 links,
//                    "Not a directory", "Permission denied")
//   LNK_FOLDER       (lnkOutput) a folder stands where the file would go: "Is a directory"
//   LNK_NOT_FILE     (lnkOutput) a device, FIFO or socket stands there: "is not a regular
//                    file"
// Links are named as the chain reached them: the name given, or the path a link before
// led to; control characters shown escaped (runtime/shown.h).
//
// Paths use '/' only. Nothing here allocates what the caller must free.
#ifndef VLK_RUNTIME_LNK_H
#define VLK_RUNTIME_LNK_H

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

enum {
    LNK_OK = 0,
    LNK_REFUSED = 1,
    LNK_NO_FOLDER = 2,
    LNK_UNREACHABLE = 3,
    LNK_FOLDER = 4,
    LNK_NOT_FILE = 5
};

// The file a replacement of path writes: path itself when its last component is no link;
// else the file the chain of links ends at, as the real folder it stands in (absolute, no
// link or "." or ".." in it) and its name. LNK_OK, LNK_REFUSED, LNK_NO_FOLDER or
// LNK_UNREACHABLE: then *target is left as it was and *reason (when not null) says why.
int lnkTarget(const std::string &path, std::string *target, std::string *reason);
// Where an output of path goes and whether it may be replaced there, the one answer for
// every writer: lnkTarget's, then LNK_FOLDER or LNK_NOT_FILE when something other than a
// regular file stands at the target (*target is set then too: a writer that finds a
// folder in a file's place when it commits may go on). 0 when the target is a regular
// file or nothing yet. Writers say a refusal as lnkOutputRefused words it, or by their
// own words for the output and "<reason>" ("the Text file 't.txt': <reason>").
int lnkOutput(const std::string &path, std::string *target, std::string *reason);
// Where path stands as the system reaches it, whether or not it exists yet: absolute, its
// existing components resolved by the system (each link followed, each ".." taken from
// the folder really reached), the missing rest as the folders a run makes would take it
// (a ".." after a missing name goes back out of it). Two outputs of one answer are one
// file; one inside the other's answer followed by '/' lies in its folder. "" when the
// current folder cannot be told.
std::string lnkResolved(const std::string &path);
// Where path stands as the folders on disk show it, whatever its spelling: lnkResolved's
// answer (real), its folders that exist, from the root down, each known by the device and
// number of the folder as opened (a folder bind-mounted under a second name is one
// folder here, as it is one on disk), and the rest of the name that does not exist yet.
// An existing file at the end is the last of `folders`. folders is empty when the current
// folder cannot be told.
struct LnkPlace {
    std::string real;
    std::vector<std::pair<dev_t, ino_t>> folders;
    std::vector<std::string> rest;
};
LnkPlace lnkPlace(const std::string &path);
// Whether two places are one: the same last folder on disk and the same rest of the name.
bool lnkSamePlace(const LnkPlace &a, const LnkPlace &b);
// Whether inner lies inside outer: below the file or folder outer is on disk, or below
// outer's rest of the name in the same last folder.
bool lnkPlaceInside(const LnkPlace &inner, const LnkPlace &outer);
// lnkOutput for a writer with no words of its own for the output: "" when it may be
// replaced (*target then set), else the one sentence every such writer says, "unable to
// replace '<path>': <reason>" (control characters shown escaped).
std::string lnkOutputRefused(const std::string &path, std::string *target);
// One walk of a path, by handle: every question of where a name leads is answered by it
// (where an output goes, lnkTarget; where a name stands, lnkPlace; the folder a set enters
// and makes, runtime/wholewalk.h). Each folder of the way is opened from the one before it
// without following a link, from the root or the working folder; a link met is judged by
// the rule for shared folders as it stands at that moment in the folder it stands in, then
// read there and followed from there: a relative text from that folder, an absolute one
// from the root. At most 40 links in all, the system's own limit.
enum LnkWalkMode {
    LNK_WALK_FOLDER,  // path names a folder: every part entered
    LNK_WALK_FILE,    // path names a file: its folders entered, its last part followed while
                      // it is a link (a link met so is the "leaf link") and never entered
    LNK_WALK_PLACE    // as the system reaches it, no link judged: every part entered as far
                      // as it stands on disk, the missing rest kept as names (".." after a
                      // missing name goes back out of it); an existing file ends the folders
};
// What makes a missing folder of a walk (runtime/wholewalk.h): without one, a missing folder
// ends the walk with ENOENT.
struct LnkMaker {
    virtual ~LnkMaker() = default;
    // A part given in the name (not read from a link) is missing in the folder open as at;
    // given is the way as given, ending with it. 0 when it may be entered now (made, or made
    // meanwhile by another run), else the system's reason. Asked at most 100 times for one
    // part that another run keeps removing.
    virtual int make(int at, const std::string &given, const std::string &part) = 0;
    // The walk entered part (".." too) of the folder it was in, or followed a link.
    virtual void entered(const std::string &part) = 0;
    virtual void followed() = 0;
};
struct LnkWalk {
    // What to walk: the mode; a maker (LNK_WALK_FOLDER only); whether the folder reached is
    // handed to the caller (dir) and whether it is told by name (real).
    LnkWalkMode mode = LNK_WALK_FOLDER;
    LnkMaker *maker = nullptr;
    bool keepDir = false;
    bool wantReal = false;
    // What the walk found, whether or not it reached its end.
    // With keepDir and 0: the folder reached, open (O_PATH); the caller closes it.
    int dir = -1;
    // The way as reached, the texts of the links followed in it: names a link refused.
    std::string shown;
    // With wantReal, and always for a place: the folder reached, absolute, no link or "." or
    // ".." in it (for a place, the whole name, its missing rest too). "" when the working
    // folder cannot be told: realError says why.
    std::string real;
    int realError = 0;
    // LNK_WALK_FILE: the file's name in the folder reached ("" when the path ends at a
    // folder: "..", a link to one); whether a leaf link was followed, and the text of the
    // last one, absolute from the folder it stood in.
    std::string leaf;
    bool linkedLeaf = false;
    std::string linkText;
    // The rule refused a link: why says which, and the walk's answer is EACCES.
    bool refused = false;
    std::string why;
    // A place: each folder from the root down, as opened, and the missing rest of the name.
    std::vector<std::pair<dev_t, ino_t>> folders;
    std::vector<std::string> rest;
};
// Walks path as walk->mode says: 0 when it reached its end, else the system's reason
// (ENOENT, ENOTDIR, EACCES, ELOOP for more than 40 links...), walk holding what it
// found up to there. Only with keepDir and 0 is a handle left open.
int lnkWalk(const std::string &path, LnkWalk *walk);

#endif
