// fil.cpp - files behind status codes.
//
// Path names live in filname.cpp; both share the module's state through fil_internal.h.
#include "runtime/fil.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/dir.h"
#include "runtime/fil_internal.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/sysfile.h"
#include "runtime/whole.h"

static int fil_status = 0;
// Starts at 1 so that the module works without filInit. Sixteen bits, so that a runaway
// filInit is caught by the wrap to 0 in reasonable time.
static unsigned short fil_count = 1;
// Whether filInit started the temporary-name module and the lists: the initial count did
// not, so the last filFinish must only finish what filInit started.
static bool fil_started = false;

static int fil_set(int status)
{
    fil_status = status;
    return status;
}

void filAbort(const char *module, int code)
{
    std::printf("Aborting in module %s on internal error '%d'\n", module, code);
    if (code == 1)
        std::printf("<%s not initialized>\n", module);
    else if (code == 2)
        std::printf("<%s initialized too many times>\n", module);
    std::fflush(stdout);
    std::abort();
}

static void fil_require(void)
{
    if (fil_count == 0)
        filAbort("FIL", 1);
}

void filInit(void)
{
    if (fil_count == 0) {
        sysfileInit();
        lsInit();
        fil_started = true;
    }
    fil_count++;
    if (fil_count == 0)
        filAbort("FIL", 2);
}

void filFinish(void)
{
    if (fil_count == 0)
        filAbort("FIL", 1);
    fil_count--;
    if (fil_count == 0 && fil_started) {
        fil_started = false;
        sysfileFinish();
        lsFinish();
    }
}

int filStatus(void)
{
    return fil_status;
}

void filStatusClear(void)
{
    fil_status = 0;
}

int filUnsupported(void)
{
    return fil_set(FIL_UNSUPPORTED);
}

int filMaxOpen(void)
{
    fil_require();
    return 20;
}

int filCallback(void *value, void (*callback)(void *value))
{
    if (callback)
        callback(value);
    return 0;
}

static int fil_open(const char *path, int mode)
{
    if (!path)
        return -1;
    int flags;
    switch (mode) {
    case FIL_MODE_READWRITE:
        flags = O_RDWR | O_CREAT;
        break;
    case FIL_MODE_WRITE:
        flags = O_WRONLY | O_CREAT;
        break;
    default:
        flags = O_RDONLY;
        break;
    }
    int fd;
    do
        fd = open(path, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int filOpen(const char *path, int mode, int *fd)
{
    fil_require();
    *fd = fil_open(path, mode);
    return fil_set(*fd < 0 ? FIL_OPEN : 0);
}

// Reads until n bytes, the end of the file or an error; the count read.
static size_t fil_read(int fd, void *buffer, size_t n, bool *failed)
{
    size_t done = 0;
    *failed = wholeRead(fd, buffer, n, &done) == WHOLE_READ;
    return done;
}

int filRead(int fd, void *buffer, size_t n, size_t *count)
{
    fil_require();
    bool failed;
    size_t done = fil_read(fd, buffer, n, &failed);
    if (count)
        *count = done;
    return fil_set(done < n ? FIL_READ : 0);
}

// Writes n bytes of data, or n zero bytes when data is null; whether all went out.
static bool fil_write(int fd, const void *data, size_t n)
{
    if (data)
        return wholeWrite(fd, data, n) == 0;
    static const char zeros[4096] = {};
    for (size_t left = n; left > 0;) {
        size_t chunk = left < sizeof zeros ? left : sizeof zeros;
        if (wholeWrite(fd, zeros, chunk) != 0)
            return false;
        left -= chunk;
    }
    return true;
}

int filWrite(int fd, const void *data, size_t n)
{
    fil_require();
    return fil_set(fil_write(fd, data, n) ? 0 : FIL_WRITE);
}

int filSeek(int fd, long offset)
{
    fil_require();
    off_t at;
    if (offset == -1)
        at = lseek(fd, 0, SEEK_END);
    else if (offset < 0)
        return fil_set(FIL_SEEK);
    else
        at = lseek(fd, offset, SEEK_SET);
    return fil_set(at < 0 ? FIL_SEEK : 0);
}

int filSeekBy(int fd, long delta)
{
    fil_require();
    off_t old = lseek(fd, 0, SEEK_CUR);
    if (old < 0)
        return fil_set(FIL_SEEK);
    off_t now = lseek(fd, delta, SEEK_CUR);
    return fil_set(now < 0 || now != old + delta ? FIL_SEEK : 0);
}

long filTell(int fd)
{
    fil_require();
    off_t at = lseek(fd, 0, SEEK_CUR);
    fil_set(at < 0 ? FIL_SEEK : 0);
    return static_cast<long>(at);
}

int filClose(int fd)
{
    fil_require();
    return fil_set(close(fd) != 0 ? FIL_CLOSE : 0);
}

static int fil_create(const char *path)
{
    int fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    if (fd < 0)
        return FIL_CREATE;
    return close(fd) != 0 ? FIL_CLOSE : 0;
}

int filCreate(const char *path)
{
    fil_require();
    return fil_set(fil_create(path));
}

int filCopy(const char *source, const char *destination)
{
    fil_require();
    int in = fil_open(source, FIL_MODE_READ);
    if (in < 0)
        return fil_set(FIL_OPEN);
    int status = fil_create(destination);
    if (status != 0) {
        close(in);
        return fil_set(status);
    }
    int out = fil_open(destination, FIL_MODE_WRITE);
    if (out < 0) {
        close(in);
        return fil_set(FIL_OPEN);
    }
    std::vector<char> chunk(10000);
    for (;;) {
        bool failed;
        size_t got = fil_read(in, chunk.data(), chunk.size(), &failed);
        if (got > 0 && !fil_write(out, chunk.data(), got)) {
            status = FIL_WRITE;
            break;
        }
        // A read error is an error, not the end of the file.
        if (failed) {
            status = FIL_READ;
            break;
        }
        if (got < chunk.size())
            break;
    }
    close(in);
    if (close(out) != 0 && status == 0)
        status = FIL_CLOSE;
    return fil_set(status);
}

int filRemove(const char *path)
{
    fil_require();
    return fil_set(!path || unlink(path) != 0 ? FIL_REMOVE : 0);
}

int filRemoveDir(const char *path)
{
    return fil_set(!path || rmdir(path) != 0 ? FIL_REMOVE : 0);
}

int filRename(const char *oldPath, const char *newPath)
{
    return fil_set(filRenameRaw(oldPath, newPath) != 0 ? FIL_PERM : 0);
}

int filRenameRaw(const char *oldPath, const char *newPath)
{
    if (!oldPath || !newPath)
        return -1;
    return std::rename(oldPath, newPath);
}

int filChmod(const char *path, int mode)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return fil_set(FIL_PERM);
    mode_t bits = st.st_mode & 07777;
    if (mode & FIL_CHMOD_WRITE) {
        // The umask says which write bits a writable file of this user would carry.
        mode_t mask = umask(0);
        umask(mask);
        bits |= S_IWUSR | (0222 & ~mask);
    } else {
        bits &= ~static_cast<mode_t>(0222);
    }
    return fil_set(chmod(path, bits) != 0 ? FIL_PERM : 0);
}

int filChmodQuiet(const char *path, int mode)
{
    filChmod(path, mode);
    return fil_set(0);
}

static bool fil_stat(const char *path, struct stat *st)
{
    return path && stat(path, st) == 0;
}

bool filExists(const char *path)
{
    struct stat st;
    return fil_stat(path, &st) && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

bool filDirExists(const char *path)
{
    struct stat st;
    return fil_stat(path, &st) && S_ISDIR(st.st_mode);
}

static bool fil_readable_file(const std::string &path)
{
    struct stat st;
    return fil_stat(path.c_str(), &st) && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

bool filProgramExists(const char *path)
{
    if (!path)
        return false;
    return fil_readable_file(path) || fil_readable_file(std::string(path) + ".exe");
}

int filSize(const char *path, long *size)
{
    struct stat st;
    if (!fil_stat(path, &st))
        return fil_set(FIL_STAT);
    *size = static_cast<long>(st.st_size);
    return fil_set(0);
}

int filMode(const char *path, int *mode)
{
    struct stat st;
    if (!fil_stat(path, &st))
        return fil_set(FIL_STAT);
    *mode = static_cast<int>(st.st_mode & 0xFFFF);
    return fil_set(0);
}

long filTime(const char *path)
{
    struct stat st;
    return fil_stat(path, &st) ? static_cast<long>(st.st_mtime) : 0;
}

char *filCwd(char *buffer, size_t size)
{
    char *cwd = getcwd(nullptr, 0);
    if (!cwd) {
        fil_set(FIL_STAT);
        return nullptr;
    }
    char *result;
    if (!buffer) {
        result = memStr(cwd, "filCwd");
    } else if (std::strlen(cwd) < size) {
        result = std::strcpy(buffer, cwd);
    } else {
        fil_set(FIL_STAT);
        result = nullptr;
    }
    std::free(cwd);
    if (result)
        fil_set(0);
    return result;
}

char *filTempName(char **out)
{
    std::vector<char> name(SYSFILE_NAME_MAX);
    if (!sysfileTempName(name.data())) {
        fil_set(FIL_CREATE);
        return nullptr;
    }
    fil_set(0);
    return filOut(name.data(), out, "filTempName");
}

char *filTempDirname(char **out)
{
    std::vector<char> name(SYSFILE_NAME_MAX);
    if (!sysfileTempName(name.data())) {
        fil_set(FIL_CREATE);
        return nullptr;
    }
    fil_set(0);
    char *base = filNameBase(name.data(), nullptr);
    std::string leaf = filNameLeaf(name.data());
    char *joined = filNameDir(base, leaf.c_str(), nullptr);
    memFree(base, "filTempDirname");
    char *result = filOut(joined, out, "filTempDirname");
    if (result != joined)
        memFree(joined, "filTempDirname");
    return result;
}

// Why a stat of path failed: "does not exist" when nothing has that name, else the
// system's reason (a folder on the way that cannot be searched or is no folder, a loop of
// links).
static const char *fil_missing(const char *path)
{
    if (!path || !*path || errno == ENOENT)
        return "does not exist";
    return std::strerror(errno);
}

std::FILE *filOpenText(const char *path, const char **problem)
{
    const char *unused = nullptr;
    const char *&why = problem ? *problem : unused;
    int fd;
    if (wholeOpenRegular(path, &fd, nullptr, &why) != 0)
        return nullptr;
    std::FILE *f = fdopen(fd, "r");
    if (!f) {
        why = "cannot be read";
        close(fd);
    }
    return f;
}

const char *filReadProblem(const char *path)
{
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0)
        return fil_missing(path);
    if (const char *why = wholeNotRegular(st))
        return why;
    return access(path, R_OK) == 0 ? nullptr : std::strerror(errno);
}
