// chanpath.h - where the browser's command socket lives and whether its folder is safe.
//
// Shared by the browser (server side) and the editor client, and free of the toolkit, so
// the client links it without the window libraries.
//
// The socket is "<runtime>/varnlok_c/4242" where <runtime> is $XDG_RUNTIME_DIR, or
// "/tmp/varnlok_c-<uid>/4242" when that variable is unset or empty. The folder must be
// a real directory (not a symlink), owned by the calling user, with no group or other
// permission bits; anything else is refused, because any process that can reach the
// socket can drive the browser.
//
// chanCheckDir returns 0 or one of CHAN_* below and fills *message with a text for the
// user on failure.
#ifndef VLK_CHANPATH_H
#define VLK_CHANPATH_H

#include <string>
#include <sys/types.h>

enum {
    CHAN_OK = 0,
    CHAN_MISSING = 1,  // the folder does not exist (only when not asked to create it)
    CHAN_NOTDIR = 2,   // a symlink or something other than a directory
    CHAN_OWNER = 3,    // owned by another user
    CHAN_MODE = 4,     // group or other permission bits set
    CHAN_SYSERR = 5    // lstat or mkdir failed otherwise
};

extern const char *const chanService;  // "4242", the socket's name inside the folder
extern const char *const chanTopic;    // "VARNLOK_C ENTITY"

// The folder for a runtime directory (null or empty: the /tmp fallback) and user id.
std::string chanSocketDir(const char *runtimeDir, uid_t uid);
// The socket path inside chanSocketDir.
std::string chanSocketPath(const char *runtimeDir, uid_t uid);
// The folder and path from this process's environment and real user.
std::string chanDefaultDir();
std::string chanDefaultPath();

// Checks the folder with lstat against uid. With create set a missing folder is made
// 0700 (its parent must exist) and then checked like any other.
int chanCheckDir(const std::string &dir, uid_t uid, bool create, std::string *message);

#endif
