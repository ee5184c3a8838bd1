// fil.h - files behind status codes, and path names in the Unix, DOS and VMS styles.
//
// File operations wrap the C library's descriptor calls and keep the last status
// (filStatus); each sets it, 0 on success. Status codes:
//   FIL_PERM 99 changing a permission or renaming failed    FIL_SEEK 103 seek failed
//   FIL_READ 104 short read (or a read error)                FIL_CLOSE 105 close failed
//   FIL_CREATE 106 create failed       FIL_REMOVE 108 remove failed
//   FIL_OPEN 109 open failed
//   FIL_STAT 110 file status not available                   FIL_WRITE 111 short write
//   FIL_UNSUPPORTED 112 operation not supported
// Nothing is left half-done on failure, except filCopy, which leaves a partial
// destination after a short write or a read error.
//
// Use count: the module starts initialised (count 1). filInit counts up, starting the
// temporary-name module and the lists when the count was 0; filFinish counts down and,
// when it reaches 0, finishes what that filInit started (nothing when the count falls
// from its initial 1, which started nothing). While the count is 0, filOpen, filRead, filWrite,
// filSeek, filSeekBy, filTell, filClose, filCreate, filCopy, filRemove and filMaxOpen
// stop the process, as do filFinish at 0 and a filInit that wraps the count: they print
// "Aborting in module FIL on internal error '%d'\n" and "<FIL not initialized>\n" (1) or
// "<FIL initialized too many times>\n" (2) on standard output and call abort().
//
// Path names follow the naming style (process-wide): FIL_STYLE_UNIX (1, the default),
// FIL_STYLE_DOS (2) or FIL_STYLE_VMS (3).
//   Unix: '/' is the only separator; ':' and '[' are ordinary characters; a name is
//     absolute only when it begins with '/'.
//   DOS: '\\' and '/' separate, "\\\\host" names a host, the text before the first ':' a
//     device; composed with '\\'.
//   VMS: "dev:[a.b]file", '-' for the parent; DOS and Unix forms are read as well.
// A decomposed path: absolute flag, host, device, directory components (".." for a
// parent) and file. "." components are dropped, a parent removes the component before it
// unless that is itself a parent.
//
// Texts returned by path operations follow the char ** convention: when out is null or
// *out is null, the result is a new text from memAlloc (runtime/mem.h), stored in *out
// when out is not null, and returned; the caller releases it with memFree. When *out is
// set, it is the caller's buffer, which receives a copy and is returned; the caller must
// make it large enough (each operation says how large).
#ifndef VLK_RUNTIME_FIL_H
#define VLK_RUNTIME_FIL_H

#include <cstddef>
#include <cstdio>
#include <string>

#include "runtime/filpart.h"

struct stat;

enum {
    FIL_OK = 0,
    FIL_PERM = 99,
    FIL_SEEK = 103,
    FIL_READ = 104,
    FIL_CLOSE = 105,
    FIL_CREATE = 106,
    FIL_REMOVE = 108,
    FIL_OPEN = 109,
    FIL_STAT = 110,
    FIL_WRITE = 111,
    FIL_UNSUPPORTED = 112
};

enum { FIL_STYLE_UNIX = 1,
       FIL_STYLE_DOS = 2,
       FIL_STYLE_VMS = 3 };

// filOpen modes; every mode is binary. Another mode value opens for reading.
enum { FIL_MODE_READ = 0,
       FIL_MODE_READWRITE = 1,
       FIL_MODE_WRITE = 2 };

// The owner-write bit of filChmod's mode: set, the file becomes writable.
enum { FIL_CHMOD_WRITE = 0x80 };

// ---- Files (descriptors are the C library's int descriptors) ----

// Opens path; *fd receives the descriptor. Modes that write create a missing file
// (permission 0666 less the umask) and never truncate. 0 or FIL_OPEN.
int filOpen(const char *path, int mode, int *fd);
// Reads up to n bytes; *count (when count is not null) receives the number read.
// FIL_READ when fewer than n were read (end of file or a read error).
int filRead(int fd, void *buffer, size_t n, size_t *count);
// Writes n bytes of data, or n zero bytes when data is null; FIL_WRITE when fewer were
// written.
int filWrite(int fd, const void *data, size_t n);
// Offset 0 goes to the start, -1 to the end, any other offset to that absolute
// position; FIL_SEEK for another negative offset or a failed seek.
int filSeek(int fd, long offset);
// Moves by delta from the current position; FIL_SEEK when the new position is not the
// old one plus delta.
int filSeekBy(int fd, long delta);
// The current position; -1 when it cannot be told.
long filTell(int fd);
int filClose(int fd);
// Creates or truncates the file (permission 0666 less the umask) and closes it; 0,
// FIL_CREATE or FIL_CLOSE.
int filCreate(const char *path);
// Copies source to destination (created or truncated) in chunks of 10000 bytes; 0, the
// codes of filOpen and filCreate, FIL_READ for a read error, FIL_WRITE for a short write.
int filCopy(const char *source, const char *destination);
// Deletes a file; FIL_REMOVE.
int filRemove(const char *path);
// Removes an empty directory; FIL_REMOVE (also for a null path).
int filRemoveDir(const char *path);
// Renames; FIL_PERM on failure.
int filRename(const char *oldPath, const char *newPath);
// The C library's rename result (0 or -1); the status is not touched.
int filRenameRaw(const char *oldPath, const char *newPath);
// Maps mode to the read-only attribute: with FIL_CHMOD_WRITE the file becomes writable
// (owner write, and group and other write as the umask allows), without it every write
// bit is cleared. Other bits of mode are ignored. 0 or FIL_PERM.
int filChmod(const char *path, int mode);
// The same; the status is 0 whatever happened.
int filChmodQuiet(const char *path, int mode);

// Whether path names a regular file or a directory.
bool filExists(const char *path);
// Whether path names a directory.
bool filDirExists(const char *path);
// Whether path, or path with ".exe" appended, is a readable regular file.
bool filProgramExists(const char *path);

// Inputs named by a user (list files, project files): only regular files are read, and a
// FIFO or device is refused before anything waits on it, by the one rule of every reader
// (runtime/whole.h, wholeOpenRegular). filOpenText opens one for reading as a stdio
// stream, or answers null with *problem (optional) set to the reason as a short text:
// "does not exist" (nothing has that name, or no name was given), "is a directory", "is
// not a regular file", "cannot be read" (no stream could be made), or the system's own
// reason of the call that failed ("Permission denied", "Not a directory", "Too many levels
// of symbolic links"). filReadProblem gives the same reason for a path without opening
// it, null when it is a readable regular file. The texts are static.
std::FILE *filOpenText(const char *path, const char **problem);
const char *filReadProblem(const char *path);
// The largest source file the programs show, in the browser's source views and as a page
// of the HTML reports (256 MiB): a larger one is left out, its size limit named.
inline constexpr unsigned long long FIL_SHOWN_SOURCE_MAX = 256ull << 20;
// The file's size in bytes into *size; FIL_STAT.
int filSize(const char *path, long *size);
// The file's mode bits (low 16 bits of st_mode) into *mode; FIL_STAT.
int filMode(const char *path, int *mode);
// Modification time in seconds since 1970; 0 when unavailable.
long filTime(const char *path);
// The current directory, copied into buffer (size bytes) or, with a null buffer, as a
// new text (tag "filCwd"). Null (and FIL_STAT) when it cannot be read or does not fit.
char *filCwd(char *buffer, size_t size);

// A fresh temporary file, created empty with permission 0600 in the temporary directory
// ($TMPDIR, else /tmp); the name follows the char ** convention (a caller buffer holds
// SYSFILE_NAME_MAX bytes). Null when no file could be made. The caller removes the file.
char *filTempName(char **out);
// The same name, rebuilt as its directory and file joined by filNameDir.
char *filTempDirname(char **out);

// Sets the status FIL_UNSUPPORTED and returns it.
int filUnsupported(void);
// The constant 20.
int filMaxOpen(void);
// Calls callback(value); 0.
int filCallback(void *value, void (*callback)(void *value));

int filStatus(void);
void filStatusClear(void);
void filInit(void);
void filFinish(void);

// filSameFile: runtime/filpart.h.

// ---- Path names (the current style) ----

void filNameStyleSet(int style);
int filNameStyle(void);

// Whether the path is absolute: Unix, it begins with '/'; DOS, it begins with '/' or
// '\\' or holds a ':'; VMS, the same or it holds a '[' not followed by '.' or '-'.
bool filNameIsAbs(const char *path);
// The path decomposed and composed again; with fileFlag the last component is a file,
// else every component is a directory and the result ends with a separator.
// "C:\\a\\..\\b/c.txt" gives "C:\\b\\c.txt" as a DOS file, "a/./b/../c" gives "a/c/" as
// a Unix directory. A caller buffer holds 2 * strLen(path) + 8 bytes.
char *filNameStd(const char *path, int fileFlag, char **out);
// The directory part (composed as filNameStd does, ending with the separator; "" for a
// bare file name) and the file part, each into its own out (or not at all when that out
// is null). Caller buffers: 2 * strLen(path) + 8 and strLen(path) + 1 bytes. Returns 0.
int filNameSplit(const char *path, char **directory, char **file);
// The path with its directory and extension replaced. The file name starts after the
// last separator; the extension at the file name's last '.' (none for "." and "..").
// directory null keeps the path's directory, "" drops it, another replaces it (joined
// with a separator unless it already ends with one); extension null keeps the old one,
// "" drops it, another is appended after a '.'. A caller buffer holds
// strLen(directory) + strLen(path) + strLen(extension) + 4 bytes.
char *filName(const char *directory, const char *path, const char *extension, char **out);
// The file name with its extension and without directory in the current naming style, in
// a module buffer valid until the next call; "" for null. (A '/' path: filLeafPart.)
const char *filNameLeaf(const char *path);
// The text before the last separator: "/a/b/x.c" gives "/a/b", "/x.c" gives "/" (Unix);
// DOS: "C:\\src\\a.c" gives "C:\\src", "C:a.c" gives "C:", "a.c" gives "". A caller
// buffer holds strLen(path) + 2 bytes.
char *filNameBase(const char *path, char **out);
// filFolderPart and filLeafPart, the parts of a '/' path whatever the style:
// runtime/filpart.h.
// directory, a separator unless it already ends with one, and name; only name when
// directory is null or empty. A caller buffer holds strLen(directory) + strLen(name) + 4
// bytes.
char *filNameDir(const char *directory, const char *name, char **out);

#endif
