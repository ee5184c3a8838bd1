// dir.h - the entries of one directory, listed once and read with a cursor.
//
// dirOpen reads every entry the system reports, "." and ".." included, in the order it
// reports them. The list owns its directory text, its entries and their texts; texts
// returned by dirRead belong to the list and stay valid until dirClose.
// Full paths join the directory and the name in the current naming style (filNameDir,
// runtime/fil.h).
#ifndef VLK_RUNTIME_DIR_H
#define VLK_RUNTIME_DIR_H

struct DirEntry {
    char *name;
    char *path;  // full path
    DirEntry *next;
};

struct DirList {
    char *directory;
    DirEntry *first;
    DirEntry *cursor;  // next entry dirRead gives; null at the end
};

// The listing of directory; null when it cannot be listed.
DirList *dirOpen(const char *directory);
// The name (or, with full set, the full path) of the entry under the cursor, and
// advances; null at the end or for a null list.
const char *dirRead(DirList *list, int full);
// Releases the list and every entry; null is allowed.
void dirClose(DirList *list);

#endif
