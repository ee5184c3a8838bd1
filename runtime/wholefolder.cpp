// wholefolder.cpp - the module's folder handles, one per folder.
#include "runtime/wholefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace {

// The folder handles in use: one per folder, with how many uses keep it open.
struct WholeFolderHandle {
    int fd;
    size_t uses;
};
std::map<WholeFolderKey, WholeFolderHandle> whole_folderHandles;

}  // namespace

int whole_folderKeep(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    const WholeFolderKey key{st.st_dev, st.st_ino};
    auto found = whole_folderHandles.find(key);
    if (found != whole_folderHandles.end()) {
        found->second.uses++;
        return found->second.fd;
    }
    int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return -1;
    whole_folderHandles[key] = {own, 1};
    return own;
}

void whole_folderLetGo(int dir)
{
    for (auto it = whole_folderHandles.begin(); it != whole_folderHandles.end(); ++it) {
        if (it->second.fd != dir)
            continue;
        if (--it->second.uses == 0) {
            close(it->second.fd);
            whole_folderHandles.erase(it);
        }
        return;
    }
}
