// wholeleft.cpp - the files the module could not remove, until wholeLeftovers hands them over.
#include "runtime/wholeleft.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/whole.h"
#include "runtime/wholetest.h"

namespace {

// The files that could not be removed, said whole, until wholeLeftovers hands them over.
std::vector<std::string> whole_leftovers;

}  // namespace

void whole_noteLeftover(const std::string &shown, int error)
{
    whole_leftovers.push_back("unable to remove '" + shown + "': " + std::strerror(error));
}

void whole_noteSaid(const std::string &said)
{
    whole_leftovers.push_back(said);
}

namespace {

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_REMOVE_FAIL="<errno>:<n>" makes the first n removals of files
// through whole_removeFile fail with that errno, as a failing disk (EIO) or a folder the
// user may no longer change (EACCES) does. 0, or the errno to fail with.
int whole_testRemoveFails(void)
{
    static unsigned long removed = 0;
    return whole_testFails("VLK_TEST_REMOVE_FAIL", &removed);
}
#endif

}  // namespace

int whole_removeFile(int dir, const std::string &leaf, const std::string &shown)
{
    struct stat st;
    // Only a file gone already is no leftover: one that cannot be looked at is named.
    int error = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ? errno : 0;
    if (error == ENOENT || (error == 0 && !S_ISREG(st.st_mode)))
        return 0;
#ifdef VLK_TEST_HOOKS
    if (error == 0)
        error = whole_testRemoveFails();
#endif
    if (error == 0 && unlinkat(dir, leaf.c_str(), 0) != 0)
        error = errno;
    if (error == 0 || error == ENOENT)
        return 0;
    whole_leftovers.push_back("unable to remove '" + shown + "': " + std::strerror(error));
    errno = error;
    return -1;
}

std::vector<std::string> wholeLeftovers(void)
{
    std::vector<std::string> taken;
    taken.swap(whole_leftovers);
    return taken;
}
