// fil_internal.h - what the parts of module fil (files, path names, temporary names,
// directory listing) share, and the misuse abort that sysfile uses too; not for other
// modules.
#ifndef VLK_RUNTIME_FIL_INTERNAL_H
#define VLK_RUNTIME_FIL_INTERNAL_H

#include <string>

// Prints the use-count misuse message of module (code 1 not initialized, 2 initialized
// too many times) on standard output and ends the process with abort(), without the
// abort hook.
[[noreturn]] void filAbort(const char *module, int code);

// The char ** convention of fil.h: copies text into *out when it is set, else makes a
// new text (tag), stores it in *out when out is not null and returns it.
char *filOut(const std::string &text, char **out, const char *tag);

#endif
