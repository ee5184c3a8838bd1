// whole.cpp - whole transfers: reads and writes that go on until every byte has moved.
// (The module's other parts: runtime/whole.h.)
#include "runtime/whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "runtime/filpart.h"
#include "runtime/wholetest.h"

// ---- Transfers ----

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_READ_FAIL="<n>:<path>" makes the reads of the file at path
// fail with EIO once n bytes of it are in (a read that would pass n stops there first),
// which is how the tests meet a disk that fails part way through a file. True when this
// read is to fail; *want is cut to what may be read before the failure.
static bool whole_testReadFails(int fd, size_t *want)
{
    unsigned long long after = 0;
    std::string path;
    {
        unsigned long n = 0;
        if (!whole_testHook("VLK_TEST_READ_FAIL", &n, &path))
            return false;
        after = n;
    }
    struct stat named, opened;
    if (stat(path.c_str(), &named) != 0 || fstat(fd, &opened) != 0 || !filSameFile(named, opened))
        return false;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return false;
    if (static_cast<unsigned long long>(at) >= after)
        return true;
    *want = std::min<unsigned long long>(*want, after - static_cast<unsigned long long>(at));
    return false;
}
#endif

int wholeRead(int fd, void *buffer, size_t n, size_t *count)
{
    size_t done = 0;
    int status = 0;
    while (done < n) {
        size_t want = n - done;
#ifdef VLK_TEST_HOOKS
        if (whole_testReadFails(fd, &want)) {
            errno = EIO;
            status = WHOLE_READ;
            break;
        }
#endif
        ssize_t got = read(fd, static_cast<char *>(buffer) + done, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            status = got < 0 ? WHOLE_READ : WHOLE_END;
            break;
        }
        done += static_cast<size_t>(got);
    }
    if (count)
        *count = done;
    return status;
}

int wholeReadAt(int fd, void *buffer, size_t n, uint64_t offset)
{
    char *p = static_cast<char *>(buffer);
    while (n > 0) {
        ssize_t got = pread(fd, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? WHOLE_READ : WHOLE_END;
        p += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return 0;
}

// A write the system took nothing of says no more than that; a full disk is its likely
// cause, and the caller's message wants a reason.
static int whole_wroteNothing(void)
{
    errno = ENOSPC;
    return WHOLE_WRITE;
}

int wholeWrite(int fd, const void *data, size_t n)
{
    const char *p = static_cast<const char *>(data);
    while (n > 0) {
        ssize_t put = write(fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return WHOLE_WRITE;
        if (put == 0)
            return whole_wroteNothing();
        p += put;
        n -= static_cast<size_t>(put);
    }
    return 0;
}

int wholeWriteAt(int fd, const void *data, size_t n, uint64_t offset)
{
    const char *p = static_cast<const char *>(data);
    while (n > 0) {
        ssize_t put = pwrite(fd, p, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return WHOLE_WRITE;
        if (put == 0)
            return whole_wroteNothing();
        p += put;
        n -= static_cast<size_t>(put);
        offset += static_cast<uint64_t>(put);
    }
    return 0;
}

int wholeWritevAt(int fd, struct iovec *pieces, int n, uint64_t offset)
{
    while (n > 0 && pieces->iov_len == 0) {
        pieces++;
        n--;
    }
    while (n > 0) {
        ssize_t put = pwritev(fd, pieces, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return WHOLE_WRITE;
        if (put == 0)
            return whole_wroteNothing();
        offset += static_cast<uint64_t>(put);
        while (n > 0 && static_cast<size_t>(put) >= pieces->iov_len) {
            put -= static_cast<ssize_t>(pieces->iov_len);
            pieces++;
            n--;
        }
        if (n > 0) {
            pieces->iov_base = static_cast<char *>(pieces->iov_base) + put;
            pieces->iov_len -= static_cast<size_t>(put);
        }
    }
    return 0;
}

int wholeSync(int fd)
{
    while (fsync(fd) != 0) {
        if (errno != EINTR)
            return WHOLE_WRITE;
    }
    return 0;
}

// ---- Reading a file a user names ----

const char *wholeNotRegular(const struct stat &st)
{
    if (S_ISREG(st.st_mode))
        return nullptr;
    return S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
}

// Sets *reason and errno for a failure of the system's and answers status.
static int whole_failed(int status, int error, const char **reason)
{
    *reason = error == ENOENT ? "does not exist" : std::strerror(error);
    errno = error;
    return status;
}

int wholeOpenRegular(const char *path, int *fd, struct stat *st, const char **reason)
{
    const char *unused = nullptr;
    const char *&why = reason ? *reason : unused;
    struct stat own;
    struct stat &s = st ? *st : own;
    why = nullptr;
    *fd = -1;
    // Named as a FIFO or a device, a file is refused by its name first: opening one may
    // wait for a writer or set a device going. O_NONBLOCK keeps the open from waiting
    // should the name become a FIFO meanwhile; the open file is the one judged.
    if (!path || !*path)
        return whole_failed(WHOLE_OPEN, ENOENT, &why);
    if (stat(path, &s) != 0)
        return whole_failed(WHOLE_OPEN, errno, &why);
    if ((why = wholeNotRegular(s))) {
        errno = 0;
        return WHOLE_KIND;
    }
    int opened = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0)
        return whole_failed(WHOLE_OPEN, errno, &why);
    if (fstat(opened, &s) != 0) {
        int error = errno;
        close(opened);
        return whole_failed(WHOLE_OPEN, error, &why);
    }
    if ((why = wholeNotRegular(s))) {
        close(opened);
        errno = 0;
        return WHOLE_KIND;
    }
    // Reads of a regular file never wait; the flag goes so that a stream over the
    // descriptor reads as any other.
    int flags = fcntl(opened, F_GETFL);
    if (flags >= 0)
        fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    *fd = opened;
    return 0;
}

int wholeReadFileInto(const char *path, uint64_t limit, char *(*room)(size_t size, void *context), void *context,
                      size_t *length, const char **reason, struct stat *opened)
{
    const char *unused = nullptr;
    const char *&why = reason ? *reason : unused;
    *length = 0;
    int fd;
    struct stat own;
    struct stat &st = opened ? *opened : own;
    if (int status = wholeOpenRegular(path, &fd, &st, &why))
        return status;
    int status = 0, error = 0;
    if (static_cast<uint64_t>(st.st_size) > limit) {
        status = WHOLE_LARGE;
        why = "is too large";
    } else {
        size_t size = static_cast<size_t>(st.st_size);
        char *buffer = room(size, context);
        if (!buffer) {
            status = WHOLE_READ;
            error = ENOMEM;
        } else if (wholeRead(fd, buffer, size, length) == WHOLE_READ) {
            status = WHOLE_READ;
            error = errno;
        }
    }
    close(fd);
    if (status)
        *length = 0;
    if (error)
        return whole_failed(status, error, &why);
    errno = 0;
    return status;
}

namespace {
// A string's room for wholeReadFile; null when it cannot grow so far.
char *whole_stringRoom(size_t size, void *context)
{
    std::string &text = *static_cast<std::string *>(context);
    try {
        if (size > text.max_size())
            return nullptr;
        text.resize(size);
        return text.data();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
}  // namespace

int wholeReadFile(const char *path, std::string *text, uint64_t limit, const char **reason)
{
    text->clear();
    size_t got = 0;
    int status = wholeReadFileInto(path, limit, whole_stringRoom, text, &got, reason);
    text->resize(got);
    return status;
}
