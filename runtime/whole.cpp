// whole.cpp - whole transfers: reads and writes that go on until every byte has moved.
// (A run's hold on a folder is wholehold.cpp, replacement sets wholeset.cpp.)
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

#include "runtime/fil.h"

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
    if (*end != ':' || stat(end + 1, &named) != 0 || fstat(fd, &opened) != 0 || !filSameFile(named, opened))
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

int wholeReadFile(const char *path, std::string *text, uint64_t limit, const char **reason)
{
    const char *unused = nullptr;
    const char *&why = reason ? *reason : unused;
    text->clear();
    auto kind = [](const struct stat &st) -> const char * {
        if (S_ISREG(st.st_mode))
            return nullptr;
        return S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
    };
    auto failed = [&why](int status, int error) {
        why = error == ENOENT ? "does not exist" : std::strerror(error);
        errno = error;
        return status;
    };
    // Named as a FIFO or a device, a file is refused by its name first: opening one may
    // wait for a writer or set a device going. O_NONBLOCK keeps the open from waiting
    // should the name become a FIFO meanwhile; the open file is the one judged.
    struct stat st;
    if (!path || !*path)
        return failed(WHOLE_OPEN, ENOENT);
    if (stat(path, &st) != 0)
        return failed(WHOLE_OPEN, errno);
    if ((why = kind(st))) {
        errno = 0;
        return WHOLE_KIND;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failed(WHOLE_OPEN, errno);
    int status = 0, error = 0;
    if (fstat(fd, &st) != 0) {
        status = WHOLE_OPEN;
        error = errno;
    } else if ((why = kind(st))) {
        status = WHOLE_KIND;
    } else if (static_cast<uint64_t>(st.st_size) > limit) {
        status = WHOLE_LARGE;
        why = "is too large";
    } else if (static_cast<uint64_t>(st.st_size) > text->max_size()) {
        status = WHOLE_READ;
        error = EFBIG;
    } else {
        // As large as it was when opened: a file that shrank meanwhile is read as far as
        // it goes, one that grows is not followed.
        size_t got = 0;
        try {
            text->resize(static_cast<size_t>(st.st_size));
            if (wholeRead(fd, text->data(), text->size(), &got) == WHOLE_READ) {
                status = WHOLE_READ;
                error = errno;
            }
        } catch (const std::bad_alloc &) {
            status = WHOLE_READ;
            error = ENOMEM;
        }
        text->resize(status ? 0 : got);
    }
    close(fd);
    if (error)
        return failed(status, error);
    errno = 0;
    if (!status)
        why = nullptr;
    return status;
}
