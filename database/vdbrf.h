// vdbrf.h - the database file's bytes and the block file through which the writer and
// the reader reach it.
//
// File layout: a 9-byte header ('v' 'd' 'b' 0 0 0, format version 2, 0, lock byte), then
// blocks back to back to the end of the file. A block is a 16-byte head (data length,
// kind, version, name length including its NUL; four big-endian 4-byte integers), the
// NUL-terminated name, then the data. Every integer in the file is unsigned big-endian;
// variable fields take 1 to 4 bytes by vdbrfIntWidth.
//
// Ownership: a VdbrfFile owns its descriptor, its block descriptors and their names. A
// block list owns only its array (release with vdbrfBlocklistRelease). Data buffers from
// vdbrfBlockRead belong to the caller (release with vdbrfBlockReadRelease).
//
// Locking: a writer (read-write open) holds an advisory lock (flock) on the open file for
// as long as it is open and sets the lock byte to 1; closing clears the byte only after
// every block is on disk. A lock byte of 1 makes the file unopenable for reading and
// writing alike; a file left with lock byte 1 by a killed writer is replaced by the next
// vdbrfFileCreate. vdbrfFileCreate refuses while a live writer holds the advisory lock.
//
// Failed appends: a block that cannot be written completely is cut off again (the file
// is truncated back to where the block began), so later blocks never follow a torn one.
//
// Statuses of vdbrfFileOpen (VDBRF_*):
//   0 opened read-write, lock taken     1 the lock byte is set, or a live writer holds it
//   3 short, unreadable or wrong header or block list   4 the file does not exist
//   5 the file cannot be opened, or is not a regular file (a FIFO or device)
//   6 opened read-only   7 the lock byte could not be written
// vdbrfFileCreate and vdbrfFileCreateOn: 0, 1 (a live writer holds the file) or 6 (cannot
// create or write).
// vdbrfBlockCreate: 0, 2 (null file) or 6 (write failed or block too large).
// vdbrfBlockRead: 0 or 3.
#ifndef VLK_DATABASE_VDBRF_H
#define VLK_DATABASE_VDBRF_H

#include <cstddef>
#include <cstdint>

// Fixed-size integers of the file format.
typedef uint8_t VdbInt1;
typedef uint16_t VdbInt2;
typedef uint32_t VdbInt4;

enum {
  VDBRF_OK = 0,
  VDBRF_LOCKED = 1,
  VDBRF_NULL_FILE = 2,
  VDBRF_BAD_FORMAT = 3,
  VDBRF_MISSING = 4,
  VDBRF_CANNOT_OPEN = 5,
  VDBRF_READ_ONLY = 6,
  VDBRF_WRITE_FAILED = 6,
  VDBRF_LOCK_FAILED = 7
};

// Block kinds.
enum {
  VDB_BLOCK_ENTITY = 1,
  VDB_BLOCK_REFERENCE = 2,
  VDB_BLOCK_METRIC = 3,
  VDB_BLOCK_PROJECT = 4,
  VDB_BLOCK_INACTIVE = 6
};

enum { VDBRF_HEADER_SIZE = 9,
       VDBRF_HEAD_SIZE = 16,
       VDBRF_LOCK_OFFSET = 8 };

struct VdbrfFile;

// Block descriptor, owned by its file record.
struct VdbrfBlock {
  uint64_t offset;  // position of the data in the file
  uint32_t length;  // data length
  uint32_t kind;
  uint32_t version;
  char *name;        // owned copy
  VdbrfBlock *next;  // next descriptor in file order, null after the last
};

struct VdbrfBlocklist;

// Width rule: 1 below 256, 2 below 65,536, 3 below 16,777,216, else 4.
int vdbrfIntWidth(uint64_t value);
// Writes the w low-order bytes of value at p, most significant first; nothing for a
// width outside 1 to 4.
inline void vdbrfIntPut(unsigned char *p, uint32_t value, int width) {
  // Inline and unrolled: the writer stores several numbers for every record.
  switch (width) {
    case 4: *p++ = (unsigned char)(value >> 24); [[fallthrough]];
    case 3: *p++ = (unsigned char)(value >> 16); [[fallthrough]];
    case 2: *p++ = (unsigned char)(value >> 8); [[fallthrough]];
    case 1: *p = (unsigned char)value; break;
    default: break;
  }
}
// Reads a w-byte big-endian value; 0 for a width outside 1 to 4.
uint32_t vdbrfIntGet(const unsigned char *p, int width);

// Whether size bytes at bytes begin as a database file of any format version does
// ('v' 'd' 'b' 0 0 0): to tell a database from other files by their first bytes.
bool vdbrfIsDatabaseStart(const char *bytes, size_t size);
// Replaces the file at path by a fresh one holding only the header with lock byte 0.
int vdbrfFileCreate(const char *path);
// Makes the empty regular file open as fd (for writing, as its maker created it) a
// database holding only its header and opens it for the writer (*file), as vdbrfFileOpen
// opens one read-write: the advisory lock taken, the lock byte 1 on disk. The file is
// reached through fd alone, never by a name: the record keeps a descriptor of its own,
// and fd stays the caller's. 0, 1 (a live writer holds it) or 6 (cannot write; errno
// says why).
int vdbrfFileCreateOn(int fd, VdbrfFile **file);
// Whether a live writer holds the database at path (its advisory lock), so that a run
// writing beside it must not take its place: true only for a regular file so held.
// Whether anything else may be replaced is runtime/lnk.h's answer (lnkOutput).
bool vdbrfFileHeld(const char *path);
// Opens and checks the file, reading every block's head and name; on 0 or 6 *file is
// the new record (read-only exactly on 6), otherwise null.
int vdbrfFileOpen(const char *path, VdbrfFile **file, int readOnly);
// Closes the file and frees its record; null allowed. A writer's file is flushed to disk,
// its lock byte cleared and flushed again before the descriptor is closed. Returns 0, or
// 6 when a flush, the lock byte or the close failed (the record is freed all the same).
int vdbrfFileClose(VdbrfFile *file);
// Whether the file was opened read-only (1), read-write (0); 0 for null.
int vdbrfFileReadOnly(const VdbrfFile *file);

// Appends a block (head, name, data in one write) at the end of the file and a new
// descriptor to the file's list; *block (optional) receives it. On failure nothing is
// left of the block in the file and no descriptor is added.
int vdbrfBlockCreate(VdbrfFile *file, uint64_t length, uint32_t kind, uint32_t version,
                     const char *name, const void *data, VdbrfBlock **block);

// New list of the file's descriptors in file order; empty for a null file.
void vdbrfBlocklist(VdbrfFile *file, VdbrfBlocklist **list, long *count);
// Descriptor n (1-based); null past the count or for a null list.
VdbrfBlock *vdbrfBlocklistItem(const VdbrfBlocklist *list, long n);
void vdbrfBlocklistRelease(VdbrfBlocklist *list);

// Copies the descriptor's fields; each output optional; a null block leaves them.
void vdbrfBlockInfo(const VdbrfBlock *block, uint32_t *length, uint32_t *kind,
                    uint32_t *version, const char **name);
// Reads the block's data into a new buffer (*data); 3 when it cannot be read whole
// (*data then null). A null block returns 0 and leaves *data untouched.
int vdbrfBlockRead(VdbrfFile *file, const VdbrfBlock *block, unsigned char **data);
void vdbrfBlockReadRelease(VdbrfFile *file, unsigned char *data);

#endif
