// qyloc.h - location index: the canonical entities that pass a filter, sorted for the
// entity locator's grid by one of its four columns with a full tie-break.
//
// Columns: Entity (names), Declared In (names of the parents, qyEntityParent), File (names
// of the holding file entities, qyEntityFile), Kind (kind group names). Each column
// compares long or short names as asked, with or without regard to case; a missing text
// sorts before any text. The entity id, ascending, ends every comparison, so the order is
// total and no entity is dropped. The arrays belong to the caller (qyLocIndexFree).
#ifndef VLK_DATABASE_QYLOC_H
#define VLK_DATABASE_QYLOC_H

#include "database/vdbr.h"

struct LsList;

// Primary sort keys; any other value behaves as QYLOC_KIND.
enum { QYLOC_DECLARED_IN = 0,
       QYLOC_ENTITY = 1,
       QYLOC_FILE = 2,
       QYLOC_KIND = 3 };

typedef int (*QyLocFilter)(VdbfEntity *entity);

void qyLocIndexBuild(int primary, int entityLong, int parentLong, int fileLong, int caseSensitive,
                     void *libraries, QyLocFilter filter, long *count, VdbfEntity ***array);
// A filter that accepts an entity whose kind handle is in the kind set (a list of QyKind).
void qyLocIndexBuildByKind(int primary, int entityLong, int parentLong, int fileLong,
                           int caseSensitive, LsList *kindSet, void *libraries, long *count,
                           VdbfEntity ***array);
void qyLocIndexFree(VdbfEntity ***array);

#endif
