// sysfile.h - fresh temporary file names.
//
// A temporary name is never guessed and then opened: the file is created at once,
// empty, with permission 0600 (mkstemp), in $TMPDIR when it is set and not empty, else
// in /tmp; its name begins with "kvr". The caller removes the file when done.
//
// Use count, starting at 0: sysfileInit counts up, sysfileFinish counts down. A wrapping
// sysfileInit or a sysfileFinish at 0 prints "Aborting in module SYSFILE on internal
// error '%d'\n" and "<SYSFILE initialized too many times>\n" (2) or
// "<SYSFILE not initialized>\n" (1) on standard output and calls abort().
// sysfileTempName works whatever the count.
#ifndef VLK_RUNTIME_SYSFILE_H
#define VLK_RUNTIME_SYSFILE_H

#include <cstddef>

// Size of a caller buffer for a temporary name; a longer name is not made.
enum { SYSFILE_NAME_MAX = 4096 };

// Creates a fresh temporary file and gives its full name: copied into buffer (which
// holds SYSFILE_NAME_MAX bytes) when buffer is not null, else as a new text (tag
// "sysfileTempName"). Null when no file could be made.
char *sysfileTempName(char *buffer);

void sysfileInit(void);
void sysfileFinish(void);

#endif
