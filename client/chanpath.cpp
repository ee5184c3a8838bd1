// chanpath.cpp - the command socket's path and the safety check of its folder.
#include "client/chanpath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

const char *const chanService = "4242";
const char *const chanTopic = "VARNLOK_C ENTITY";

std::string chanSocketDir(const char *runtimeDir, uid_t uid)
{
    // A null or empty runtime dir falls back to a per-user folder in /tmp: uid 1000 gives
    // "/tmp/varnlok_c-1000".
    if (runtimeDir && *runtimeDir)
        return std::string(runtimeDir) + "/varnlok_c";
    return "/tmp/varnlok_c-" + std::to_string(static_cast<unsigned long>(uid));
}

// With no runtime dir and uid 1000, this is "/tmp/varnlok_c-1000/4242".
std::string chanSocketPath(const char *runtimeDir, uid_t uid)
{
    return chanSocketDir(runtimeDir, uid) + "/" + chanService;
}

std::string chanDefaultDir() { return chanSocketDir(std::getenv("XDG_RUNTIME_DIR"), getuid()); }

std::string chanDefaultPath() { return chanSocketPath(std::getenv("XDG_RUNTIME_DIR"), getuid()); }

int chanCheckDir(const std::string &dir, uid_t uid, bool create, std::string *message)
{
    struct stat st;
    // lstat looks at a symbolic link itself, so a link to a directory fails S_ISDIR below. message
    // must not be null, because every failure writes through it.
    if (lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            *message = "Cannot check the command folder " + dir + ": " + std::strerror(errno);
            return CHAN_SYSERR;
        }
        if (!create) {
            *message = "The command folder " + dir + " does not exist.";
            return CHAN_MISSING;
        }
        // mkdir honours the umask, which can only take bits away from 0700.
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            *message = "Cannot create the command folder " + dir + ": " + std::strerror(errno);
            return CHAN_SYSERR;
        }
        if (lstat(dir.c_str(), &st) != 0) {
            *message = "Cannot check the command folder " + dir + ": " + std::strerror(errno);
            return CHAN_SYSERR;
        }
    }
    if (!S_ISDIR(st.st_mode)) {
        *message = "The command folder " + dir + " is not a directory (or is a symbolic link).";
        return CHAN_NOTDIR;
    }
    if (st.st_uid != uid) {
        *message = "The command folder " + dir + " belongs to another user.";
        return CHAN_OWNER;
    }
    // Any group or other bit refuses the folder: mode 0755 leaves 055 after the mask.
    if (st.st_mode & 077) {
        *message = "The command folder " + dir + " can be reached by other users (mode must be 0700).";
        return CHAN_MODE;
    }
    return CHAN_OK;
}
