// kvrhome.h - the installation home: the folder that holds conf/varnlok/, the example and
// the manual (share/varnlok/ of the prefix), found once at start-up, and paths of
// installed files built from it.
//
// The home is, in this order: the environment variable KVRHOME (when set and not
// empty, taken as it is); share/varnlok beside the folder of the running program's real
// path (<prefix>/bin/vlkc -> <prefix>/share/varnlok; the build fixes the relative way),
// so the build tree and an installation work without KVRHOME; the default fixed when the
// system was built (<prefix>/share/varnlok). The current directory
// never decides it: a program file planted in a source tree must not choose which
// configuration is read.
//
// kvrhomeGet's text belongs to the module and lives until the process ends (or the next
// kvrhomeSet). kvrhomeDir, kvrhomeFile and kvrhomeBuildBin make new texts that the caller
// releases with memFree. Every operation initialises the module on first use.
// With the debug option kvrhome:trace, kvrhomeInit prints
// "ARGV0=%s  KVRHOME=%s  ARCH=%s\n" on standard output.
#ifndef VLK_RUNTIME_KVRHOME_H
#define VLK_RUNTIME_KVRHOME_H

// Finds the home, unless kvrhomeSet already gave one. argv0 (or null) only shows in the
// trace.
void kvrhomeInit(const char *argv0);
// Replaces the home with a copy of path; a null path is ignored. A home set before
// kvrhomeInit is kept by it.
void kvrhomeSet(const char *path);
// The home (a standardised directory ending with '/' unless KVRHOME gave it otherwise);
// also stored in *home when home is not null.
const char *kvrhomeGet(const char **home);
// The architecture name of this build.
const char *kvrhomeArch(void);
// home/relative standardised as a directory (ending with '/'), a new text; also stored
// in *out when out is not null.
char *kvrhomeDir(const char *relative, char **out);
// home/relative standardised as a file, a new text; also stored in *out.
char *kvrhomeFile(const char *relative, char **out);
// home/bin/<architecture>/ followed directly by name, a new text; also stored in *out.
char *kvrhomeBuildBin(const char *name, char **out);

#endif
