// whole.cpp - whole transfers: reads and writes that go on until every byte has moved.
// (A run's hold on a folder is wholehold.cpp, replacement sets wholeset.cpp.)
#include "runtime/whole.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

// ---- Transfers ----

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_READ_FAIL="<n>:<path>" makes the reads of the file at path
// fail with EIO once n bytes of it are in (a read that would pass n stops there first),
// which is how the tests meet a disk that fails part way through a file. True when this
// read is to fail; *want is cut to what may be read before the failure.
static bool whole_testReadFails(int fd, size_t *want)
{
    const char *spec = std::getenv("VLK_TEST_READ_FAIL");
    if (!spec)
        return false;
    char *end = nullptr;
    unsigned long long after = std::strtoull(spec, &end, 10);
    struct stat named, opened;
    if (*end != ':' || stat(end + 1, &named) != 0 || fstat(fd, &opened) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino)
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
