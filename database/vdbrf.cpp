// vdbrf.cpp - the database file's header, lock and blocks on top of file descriptors.
#include "database/vdbrf.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/whole.h"

struct VdbrfFile {
  int fd;
  int readOnly;
  uint64_t end;       // where the next block goes: the end of the last whole block
  VdbrfBlock *first;  // descriptors in file order
  VdbrfBlock *last;
  long count;
};

struct VdbrfBlocklist {
  long count;
  VdbrfBlock **items;
};

static const unsigned char vdbrf_magic[8] = {'v', 'd', 'b', 0, 0, 0, 2, 0};

bool vdbrfIsDatabaseStart(const char *bytes, size_t size) {
  return size >= 6 && memcmp(bytes, vdbrf_magic, 6) == 0;
}

int vdbrfIntWidth(uint64_t value) {
  if (value < 0x100) return 1;
  if (value < 0x10000) return 2;
  if (value < 0x1000000) return 3;
  return 4;
}

uint32_t vdbrfIntGet(const unsigned char *p, int width) {
  if (width < 1 || width > 4) return 0;
  uint32_t value = 0;
  for (int i = 0; i < width; i++) value = (value << 8) | p[i];
  return value;
}

// The whole-transfer calls, as this file's -1 on failure (errno says why).
static int vdbrf_writeAt(int fd, const void *data, size_t n, uint64_t offset) {
  return wholeWriteAt(fd, data, n, offset) == 0 ? 0 : -1;
}

static int vdbrf_readAt(int fd, void *buffer, size_t n, uint64_t offset) {
  return wholeReadAt(fd, buffer, n, offset) == 0 ? 0 : -1;
}

static int vdbrf_sync(int fd) { return wholeSync(fd) == 0 ? 0 : -1; }

// Takes the writer's advisory lock without waiting: 0 taken, 1 a live process holds it.
// A file system without advisory locks leaves only the lock byte to guard the file.
static int vdbrf_flock(int fd) {
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? 1 : 0;
  }
  return 0;
}

bool vdbrfFileHeld(const char *path) {
  if (!path || !*path) return false;
  struct stat existing;
  if (stat(path, &existing) != 0 || !S_ISREG(existing.st_mode)) return false;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // unreadable, but a rename may still replace it
  int held = vdbrf_flock(fd);
  close(fd);  // also lets go of the lock just taken
  return held != 0;
}

int vdbrfFileCreate(const char *path) {
  if (!path || !*path) return VDBRF_WRITE_FAILED;
  // Only a regular file is ever replaced: a FIFO, device or folder of that name is not a
  // database and stays as it is.
  struct stat existing;
  if (stat(path, &existing) == 0 && !S_ISREG(existing.st_mode)) return VDBRF_WRITE_FAILED;
  // An existing file may be a database that a live analysis is writing: its advisory
  // lock says so, and then the file is left alone. Otherwise (also when its lock byte
  // was left at 1 by a killed run) it is removed while the lock is held, so that no
  // writer can start on the old file in between.
  int fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    if (vdbrf_flock(fd)) {
      close(fd);
      return VDBRF_LOCKED;
    }
    int removed = unlink(path) == 0 || errno == ENOENT;
    close(fd);
    if (!removed) return VDBRF_WRITE_FAILED;
  } else if (errno != ENOENT) {
    if (unlink(path) != 0 && errno != ENOENT) return VDBRF_WRITE_FAILED;
  }
  // Exclusive creation: a file that appeared meanwhile belongs to another analysis.
  fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? VDBRF_LOCKED : VDBRF_WRITE_FAILED;
  unsigned char header[VDBRF_HEADER_SIZE];
  memcpy(header, vdbrf_magic, sizeof vdbrf_magic);
  header[VDBRF_LOCK_OFFSET] = 0;
  int failed = vdbrf_writeAt(fd, header, sizeof header, 0) != 0;
  if (close(fd) != 0) failed = 1;
  if (failed) {
    unlink(path);
    return VDBRF_WRITE_FAILED;
  }
  return VDBRF_OK;
}

int vdbrfFileCreateOn(int fd, VdbrfFile **file) {
  *file = nullptr;
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return VDBRF_WRITE_FAILED;
  int d = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (d < 0) return VDBRF_WRITE_FAILED;
  if (vdbrf_flock(d)) {
    close(d);
    return VDBRF_LOCKED;
  }
  // The header goes out with its lock byte at 1, on disk before any block is, as a
  // writer opening a file by its path sets it.
  unsigned char header[VDBRF_HEADER_SIZE];
  memcpy(header, vdbrf_magic, sizeof vdbrf_magic);
  header[VDBRF_LOCK_OFFSET] = 1;
  if (ftruncate(d, 0) != 0 || vdbrf_writeAt(d, header, sizeof header, 0) != 0 || vdbrf_sync(d) != 0) {
    const int error = errno;
    close(d);
    errno = error;
    return VDBRF_WRITE_FAILED;
  }
  VdbrfFile *f = (VdbrfFile *)memCalloc(sizeof(VdbrfFile), "vdbrfFileCreateOn");
  f->fd = d;
  f->readOnly = 0;
  f->end = VDBRF_HEADER_SIZE;
  *file = f;
  return VDBRF_OK;
}

// Opens and checks the file; see the statuses in the header. On 0 and 6 *fd is open;
// on 0 the advisory lock is held and the lock byte is 1 on disk.
static int vdbrf_fileLock(const char *path, int *fd, int readOnly) {
  struct stat byPath;
  *fd = -1;
  if (!path || stat(path, &byPath) != 0) return VDBRF_MISSING;
  // Only a regular file is a database: a FIFO would block the open and a device would
  // never end. O_NONBLOCK keeps the open from waiting should the name change meanwhile;
  // the descriptor is checked again below.
  if (!S_ISREG(byPath.st_mode)) return VDBRF_CANNOT_OPEN;
  int status = VDBRF_OK;
  int d = -1;
  if (!readOnly) d = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (d < 0) {
    d = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (d < 0) return VDBRF_CANNOT_OPEN;
    status = VDBRF_READ_ONLY;
  }
  struct stat opened;
  if (fstat(d, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(d);
    return VDBRF_CANNOT_OPEN;
  }
  if (status == VDBRF_OK) {
    struct stat byFd;
    if (vdbrf_flock(d)) {
      close(d);
      return VDBRF_LOCKED;
    }
    // The path may have been replaced by another analysis between the open and the
    // lock; a lock on the old file would guard nothing.
    if (fstat(d, &byFd) != 0 || stat(path, &byPath) != 0 || !filSameFile(byFd, byPath)) {
      close(d);
      return VDBRF_LOCKED;
    }
  }
  unsigned char header[VDBRF_HEADER_SIZE];
  if (vdbrf_readAt(d, header, sizeof header, 0) != 0 ||
      memcmp(header, vdbrf_magic, sizeof vdbrf_magic) != 0) {
    close(d);
    return VDBRF_BAD_FORMAT;
  }
  // A writer sets the byte to 1 and nothing else: any other value is damage (a bad
  // header), which no analysis is behind.
  if (header[VDBRF_LOCK_OFFSET] > 1) {
    close(d);
    return VDBRF_BAD_FORMAT;
  }
  if (header[VDBRF_LOCK_OFFSET] != 0) {
    close(d);
    return VDBRF_LOCKED;
  }
  if (status == VDBRF_OK) {
    // The lock byte must be on disk before any block is: a crash then leaves a file
    // that is marked incomplete rather than one that looks whole.
    unsigned char one = 1;
    if (vdbrf_writeAt(d, &one, 1, VDBRF_LOCK_OFFSET) != 0 || vdbrf_sync(d) != 0) {
      close(d);
      return VDBRF_LOCK_FAILED;
    }
  }
  *fd = d;
  return status;
}

static void vdbrf_freeBlocks(VdbrfFile *file) {
  VdbrfBlock *b = file->first;
  while (b) {
    VdbrfBlock *next = b->next;
    memFree(b->name, "vdbrfFileClose");
    memFree(b, "vdbrfFileClose");
    b = next;
  }
  file->first = file->last = nullptr;
  file->count = 0;
}

static void vdbrf_append(VdbrfFile *file, VdbrfBlock *block) {
  block->next = nullptr;
  if (file->last)
    file->last->next = block;
  else
    file->first = block;
  file->last = block;
  file->count++;
}

// Reads every block's head and name from offset 9 to the end of the file.
static int vdbrf_readBlocks(VdbrfFile *file, uint64_t length) {
  uint64_t offset = VDBRF_HEADER_SIZE;
  while (offset < length) {
    unsigned char head[VDBRF_HEAD_SIZE];
    if (length - offset < VDBRF_HEAD_SIZE || vdbrf_readAt(file->fd, head, sizeof head, offset))
      return VDBRF_BAD_FORMAT;
    uint32_t nameLength = vdbrfIntGet(head + 12, 4);
    // A name must fit the file; checked before anything is allocated for it.
    if (nameLength == 0 || nameLength > length - offset - VDBRF_HEAD_SIZE)
      return VDBRF_BAD_FORMAT;
    char *name = (char *)memAlloc((size_t)nameLength + 1, "vdbrfFileOpen");
    if (vdbrf_readAt(file->fd, name, nameLength, offset + VDBRF_HEAD_SIZE)) {
      memFree(name, "vdbrfFileOpen");
      return VDBRF_BAD_FORMAT;
    }
    name[nameLength] = 0;
    VdbrfBlock *block = (VdbrfBlock *)memCalloc(sizeof(VdbrfBlock), "vdbrfFileOpen");
    block->name = memStr(name, "vdbrfFileOpen");
    memFree(name, "vdbrfFileOpen");
    block->offset = offset + VDBRF_HEAD_SIZE + nameLength;
    block->length = vdbrfIntGet(head, 4);
    block->kind = vdbrfIntGet(head + 4, 4);
    block->version = vdbrfIntGet(head + 8, 4);
    vdbrf_append(file, block);
    offset = block->offset + block->length;
  }
  file->end = offset;
  return VDBRF_OK;
}

int vdbrfFileOpen(const char *path, VdbrfFile **file, int readOnly) {
  int fd;
  *file = nullptr;
  int status = vdbrf_fileLock(path, &fd, readOnly);
  if (status != VDBRF_OK && status != VDBRF_READ_ONLY) return status;
  VdbrfFile *f = (VdbrfFile *)memCalloc(sizeof(VdbrfFile), "vdbrfFileOpen");
  f->fd = fd;
  f->readOnly = status == VDBRF_READ_ONLY;
  struct stat st;
  int bad = fstat(fd, &st) != 0;
  if (!bad) {
    // Until the block list is read, the whole file counts as written: a failed open
    // must not cut anything off when it closes.
    f->end = (uint64_t)st.st_size;
    bad = vdbrf_readBlocks(f, (uint64_t)st.st_size) != VDBRF_OK;
  }
  if (bad) {
    vdbrfFileClose(f);
    return VDBRF_BAD_FORMAT;
  }
  *file = f;
  return status;
}

int vdbrfFileClose(VdbrfFile *file) {
  if (!file) return VDBRF_OK;
  int failed = 0;
  if (!file->readOnly) {
    // Cut off anything past the last whole block (a torn append whose truncation
    // failed), then clear the lock byte only once every block is on disk.
    struct stat st;
    if (fstat(file->fd, &st) != 0 ||
        ((uint64_t)st.st_size > file->end && ftruncate(file->fd, (off_t)file->end) != 0))
      failed = 1;
    if (!failed && vdbrf_sync(file->fd) != 0) failed = 1;
    unsigned char zero = 0;
    if (!failed && (vdbrf_writeAt(file->fd, &zero, 1, VDBRF_LOCK_OFFSET) != 0 ||
                    vdbrf_sync(file->fd) != 0))
      failed = 1;
  }
  if (close(file->fd) != 0 && !file->readOnly) failed = 1;
  vdbrf_freeBlocks(file);
  memFree(file, "vdbrfFileClose");
  return failed ? VDBRF_WRITE_FAILED : VDBRF_OK;
}

int vdbrfFileReadOnly(const VdbrfFile *file) { return file ? file->readOnly : 0; }

int vdbrfBlockCreate(VdbrfFile *file, uint64_t length, uint32_t kind, uint32_t version,
                     const char *name, const void *data, VdbrfBlock **block) {
  if (block) *block = nullptr;
  if (!file) return VDBRF_NULL_FILE;
  if (file->readOnly) return VDBRF_WRITE_FAILED;
  if (!name) name = "";
  uint64_t nameLength = (uint64_t)strlen(name) + 1;
  if (length > UINT32_MAX || nameLength > UINT32_MAX || (length > 0 && !data))
    return VDBRF_WRITE_FAILED;
  // Head, name and data go out in one gathering write (the data is not copied), so a
  // block is either whole or cut off.
  unsigned char *buffer =
      (unsigned char *)memAlloc((size_t)(VDBRF_HEAD_SIZE + nameLength), "vdbrfBlockCreate");
  vdbrfIntPut(buffer, (uint32_t)length, 4);
  vdbrfIntPut(buffer + 4, kind, 4);
  vdbrfIntPut(buffer + 8, version, 4);
  vdbrfIntPut(buffer + 12, (uint32_t)nameLength, 4);
  memcpy(buffer + VDBRF_HEAD_SIZE, name, (size_t)nameLength);
  struct iovec pieces[2] = {{buffer, (size_t)(VDBRF_HEAD_SIZE + nameLength)},
                            {const_cast<void *>(data), (size_t)length}};
  uint64_t offset = file->end;
  int failed = wholeWritevAt(file->fd, pieces, length > 0 ? 2 : 1, offset) != 0;
  memFree(buffer, "vdbrfBlockCreate");
  if (failed) {
    // Nothing of a failed block may stay for later blocks to follow. Should the cut
    // fail as well, the next block still starts here and close cuts again.
    int saved = errno;
    if (ftruncate(file->fd, (off_t)offset) != 0) errno = saved;
    return VDBRF_WRITE_FAILED;
  }
  VdbrfBlock *b = (VdbrfBlock *)memCalloc(sizeof(VdbrfBlock), "vdbrfBlockCreate");
  b->offset = offset + VDBRF_HEAD_SIZE + nameLength;
  b->length = (uint32_t)length;
  b->kind = kind;
  b->version = version;
  b->name = memStr(name, "vdbrfBlockCreate");
  vdbrf_append(file, b);
  file->end = b->offset + length;
  if (block) *block = b;
  return VDBRF_OK;
}

void vdbrfBlocklist(VdbrfFile *file, VdbrfBlocklist **list, long *count) {
  VdbrfBlocklist *l = (VdbrfBlocklist *)memCalloc(sizeof(VdbrfBlocklist), "vdbrfBlocklist");
  if (file && file->count > 0) {
    l->items = (VdbrfBlock **)memAlloc(sizeof(VdbrfBlock *) * (size_t)file->count,
                                       "vdbrfBlocklist");
    for (VdbrfBlock *b = file->first; b; b = b->next) l->items[l->count++] = b;
  }
  if (count) *count = l->count;
  if (list)
    *list = l;
  else
    vdbrfBlocklistRelease(l);
}

VdbrfBlock *vdbrfBlocklistItem(const VdbrfBlocklist *list, long n) {
  if (!list || n < 1 || n > list->count) return nullptr;
  return list->items[n - 1];
}

void vdbrfBlocklistRelease(VdbrfBlocklist *list) {
  if (!list) return;
  memFree(list->items, "vdbrfBlocklistRelease");
  memFree(list, "vdbrfBlocklistRelease");
}

void vdbrfBlockInfo(const VdbrfBlock *block, uint32_t *length, uint32_t *kind,
                    uint32_t *version, const char **name) {
  if (!block) return;
  if (length) *length = block->length;
  if (kind) *kind = block->kind;
  if (version) *version = block->version;
  if (name) *name = block->name;
}

int vdbrfBlockRead(VdbrfFile *file, const VdbrfBlock *block, unsigned char **data) {
  if (!block) return VDBRF_OK;
  *data = nullptr;
  if (!file) return VDBRF_BAD_FORMAT;
  // A length that runs past the end of the file is refused before anything is
  // allocated for it.
  struct stat st;
  if (fstat(file->fd, &st) != 0 || block->offset > (uint64_t)st.st_size ||
      block->length > (uint64_t)st.st_size - block->offset)
    return VDBRF_BAD_FORMAT;
  unsigned char *buffer = (unsigned char *)memAlloc(block->length ? block->length : 1,
                                                    "vdbrfBlockRead");
  if (vdbrf_readAt(file->fd, buffer, block->length, block->offset) != 0) {
    memFree(buffer, "vdbrfBlockRead");
    return VDBRF_BAD_FORMAT;
  }
  *data = buffer;
  return VDBRF_OK;
}

void vdbrfBlockReadRelease(VdbrfFile *file, unsigned char *data) {
  memFree(data, "vdbrfBlockReadRelease");
}
