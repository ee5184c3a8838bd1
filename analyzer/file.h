// file.h - source file loading: a whole source text read into memory and normalised once.
//
// fileRead loads the regular file at path into one NUL-terminated buffer that the caller
// owns and releases with memFree (tag "fileRead" is the allocating tag). Loading
// normalises in place: a non-empty text always ends in LF, CR-LF and a lone CR become LF,
// a NUL byte becomes a blank (nothing of the file is dropped), and the nine trigraphs are
// replaced once, left to right (so "???=" becomes "?#").
// Only regular files are loaded: a directory, FIFO, device or socket yields null at once,
// without being opened, so naming one never blocks a run. A file that cannot be sized,
// opened or read whole yields null; nothing is reported here, but when a read of the
// opened file failed (an I/O error part way) fileReadFailure says why until the next load.
// A file that ends before the size it had when it was opened (it shrank meanwhile) is
// loaded as far as it goes.
#ifndef VLK_ANALYZER_FILE_H
#define VLK_ANALYZER_FILE_H

#include <cstddef>

// The loaded text, or null. When length is given it receives the text's length.
char *fileRead(const char *path, size_t *length = nullptr);

// As fileRead, for a path the caller has just found to be a regular file (the include
// search has): the check before opening is left out; the open descriptor is still
// checked, so anything but a regular file yields null.
char *fileReadRegular(const char *path, size_t *length = nullptr);

// The system's reason ("Input/output error") the last load's read failed, or null when
// it did not fail there (it loaded its file, or it failed before reading: the caller then
// finds the reason at the path, filReadProblem).
const char *fileReadFailure(void);

// As fileRead; looksCpp (optional) becomes 1 when the normalised text holds "::",
// "class " or "inline " anywhere (comments and literals included), else 0.
char *fileReadCheckCpp(const char *path, int *looksCpp);

// The normalisation alone, in place over a NUL-terminated buffer of text length n whose
// capacity is at least n + 2; returns the new length. Exposed for the loader's tests and
// for callers that hold a text in memory.
size_t fileNormalise(char *text, size_t n);

#endif
