// incl.h - include search and the include cache.
//
// An #include is never parsed as part of the including file: inclDo finds the file and
// applies to the file macro table (macro.h) the definitions and removals it would make.
// To learn them it pre-scans the file's directives once and keeps the result in the
// include cache: one entry per resolved path and per set of outside conditions (the #if
// lines and #ifdef names that depended on macros from outside the file), at every
// nesting level. An entry holds the file's steps in order - conditions with the answers
// they had, definitions (shared, never copied), removals and nested includes - and is
// reused by replaying it: each condition is asked again where the file asked it, and a
// nested include goes through the cache in its own context. A replay whose condition no
// longer holds is taken back and the next entry tried; only when none holds is the file
// scanned again. The cache lives from inclBegin to inclEnd (one run), as do the answers
// of the include search. With the cache switched off every #include scans its file, and
// the files it includes, afresh.
//
// Paths compare case-sensitively; a '\' in an include name is a separator; a candidate
// exists when it is a regular file. The pre-scan ends on every input: nesting stops at 200
// levels (the file analysed counting one, as GCC counts) with a warning said once per
// directive; a file included while it is being pre-scanned is read again, as the compiler
// reads it, until its guard ends the nesting, and one that reaches the limit inside itself
// (no guard) is said and not entered again while it is being read; and a file with
// "#pragma once" is scanned at most once into an entry.
//
// A header that exists but cannot be read (no permission, a disk error part way), or
// that the search cannot tell of because a folder on its way cannot be searched or
// listed, is named with the reason on standard error, once per header in a run:
// "Warning: cannot read header '<path>': <reason>"; its include is then not found, as
// one of a header that is truly absent is, and only that one is not said. This holds
// for an #include of the file analysed and one met in the pre-scan; __has_include only
// answers.
//
// Lists and the cache own copies of every string given to them.
#ifndef VLK_ANALYZER_INCL_H
#define VLK_ANALYZER_INCL_H

// Registers the debug options incl:cache, cond, file and line.
void inclInit(void);

// Creates the empty project-file, project-directory and system-directory lists.
void inclBegin(void);
// Frees the per-file list, empties the include cache and frees the three lists. At the
// end of the process's last run (exitLastRun) the cache and the search's answers are left
// as they are, still reachable, instead of being handed back one block at a time.
void inclEnd(void);
void inclReset(void);

// The per-file directory list around one analysed file.
void inclFileBegin(void);
void inclFileEnd(void);

// Each appends a copy; ignored when its list does not exist.
void inclProjectAddPath(const char *dir);
void inclSystemAddPath(const char *dir);
void inclProjectAddFile(const char *path);

// The cache switch (on at start-up).
void inclSetCache(int on);

// Resolves name as included from the file including (systemFlag 1 for <name>) and
// applies its macro effects. 0 when applied; 1 when not found or not readable.
// *resolved (optional) receives a new string with the path of the file read, or null
// when none was (the include is unknown); the caller frees it with memFree.
int inclDo(const char *including, const char *name, int systemFlag, char **resolved);
// The same for an #include_next: the search goes on in the folders after the one the file
// including was found in. The file being analysed counts as found in the first include
// folder in which name finds it (a wrapper header of that name); where none does, the
// search is that of inclDo. An #include_next in an included file is followed by the
// pre-scan the same way, except that a header found otherwise than through a folder
// (next to the file including it) that is no wrapper of the name searches every folder,
// never its own, as GCC does; and it may enter once more a header being pre-scanned,
// as any include may (GCC's limits.h, entered again from its syslimits.h, goes on to the
// system's).
int inclDoNext(const char *including, const char *name, int systemFlag, char **resolved);
// 1 when name finds a file, searched as inclDo (next 0) or inclDoNext (next 1) would
// search it from the file including, else 0 (what __has_include and __has_include_next
// answer). While an #include is being pre-scanned, the header being scanned or replayed
// asks in place of including. Nothing is applied.
int inclHas(const char *including, const char *name, int systemFlag, int next);
// Where the pre-scan is: 0 when no header is being scanned or replayed; 1 and the header
// being scanned with the line of its directive at hand; 2 and the header being replayed
// (line 0), whose directives were seen when it was scanned.
int inclScanPosition(const char **file, unsigned long *line);

#endif
