// file.h - source file loading: a whole source text read into memory and normalised once.
//
// fileRead loads the regular file at path into one NUL-terminated buffer that the caller
// owns and releases with memFree (tag "fileRead" is the allocating tag). Loading
// normalises in place: a non-empty text always ends in LF, CR-LF and a lone CR become LF,
// a NUL byte becomes a blank (nothing of the file is dropped), and the nine trigraphs are
// replaced once, left to right (so "???=" becomes "?#").
// Only regular files are loaded (runtime/whole.h, wholeReadFileInto), each read once,
// straight into the buffer the caller gets: a directory, FIFO, device or socket yields
// null without being opened, so naming one never blocks a run. A
// file that cannot be found, opened or read whole yields null; nothing is reported here,
// but fileReadFailure says why until the next load. A file that ends before the size it
// had when it was opened (it shrank meanwhile) is loaded as far as it goes.
#ifndef VLK_ANALYZER_FILE_H
#define VLK_ANALYZER_FILE_H

#include <cstddef>

struct stat;

// The loaded text, or null. When length is given it receives the text's length.
char *fileRead(const char *path, size_t *length = nullptr);

// Why the last load failed, as a message ends ("does not exist", "is a directory", "is
// not a regular file" or the system's reason: "Permission denied", "Input/output
// error"), or null when it loaded its file.
const char *fileReadFailure(void);

// As fileRead; looksCpp (optional) becomes 1 when the normalised text holds "::",
// "class " or "inline " anywhere (comments and literals included), else 0.
char *fileReadCheckCpp(const char *path, int *looksCpp);

// Every file loaded since the last fileReadForget, known by its device and number as it
// was loaded: a program that writes a file after its analysis asks here whether that file
// is one the analysis read (a source or any header). fileReadOf answers the path the first
// load of that file was given, or null when none was that file.
void fileReadForget(void);
const char *fileReadOf(const struct stat &st);

#ifdef VLK_TEST_HOOKS
// Test builds only: when set, called with the path of each file loaded once its text is
// in, before the load is recorded (a test replaces the file there).
extern void (*fileTestRead)(const char *path);
#endif

// The normalisation alone, in place over a NUL-terminated buffer of text length n whose
// capacity is at least n + 2; returns the new length. Exposed for the loader's tests and
// for callers that hold a text in memory.
size_t fileNormalise(char *text, size_t n);

#endif
