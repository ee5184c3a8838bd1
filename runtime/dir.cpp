// dir.cpp - the entries of one directory, listed once and read with a cursor.
#include "runtime/dir.h"

#include <dirent.h>
#include <cstring>

#include "runtime/fil.h"
#include "runtime/mem.h"

static DirEntry *dir_entry(const char *directory, const char *name, DirEntry *next)
{
    DirEntry *entry = static_cast<DirEntry *>(memAlloc(sizeof(DirEntry), "dirOpen"));
    entry->name = memStr(name, "dirOpen");
    entry->path = filNameDir(directory, name, nullptr);
    entry->next = next;
    return entry;
}

DirList *dirOpen(const char *directory)
{
    if (!directory || !*directory)
        return nullptr;
    DIR *stream = opendir(directory);
    if (!stream)
        return nullptr;
    DirList *list = static_cast<DirList *>(memAlloc(sizeof(DirList), "dirOpen"));
    list->directory = memStr(directory, "dirOpen");
    list->first = nullptr;
    DirEntry **tail = &list->first;
    bool dot = false, dotdot = false;
    while (struct dirent *found = readdir(stream)) {
        dot = dot || std::strcmp(found->d_name, ".") == 0;
        dotdot = dotdot || std::strcmp(found->d_name, "..") == 0;
        *tail = dir_entry(directory, found->d_name, nullptr);
        tail = &(*tail)->next;
    }
    closedir(stream);
    // Callers count on "." and ".." being listed; a file system that leaves them out
    // gets them in front.
    if (!dotdot)
        list->first = dir_entry(directory, "..", list->first);
    if (!dot)
        list->first = dir_entry(directory, ".", list->first);
    list->cursor = list->first;
    return list;
}

const char *dirRead(DirList *list, int full)
{
    if (!list || !list->cursor)
        return nullptr;
    DirEntry *entry = list->cursor;
    list->cursor = entry->next;
    return full ? entry->path : entry->name;
}

void dirClose(DirList *list)
{
    if (!list)
        return;
    while (DirEntry *entry = list->first) {
        list->first = entry->next;
        memFree(entry->name, "dirClose");
        memFree(entry->path, "dirClose");
        memFree(entry, "dirClose");
    }
    memFree(list->directory, "dirClose");
    memFree(list, "dirClose");
}
