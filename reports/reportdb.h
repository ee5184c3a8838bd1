// reportdb.h - report data: the report entity set of the open database and what the
// reports derive from it (entity lists, reference lists, callees, texts).
//
// The set holds every canonical entity, ordered by short name (case-blind), then kind
// number, then entity id: a total order. It exists between reportdbBegin and
// reportdbEnd; collectors walk it in order and return new lists (no release callback)
// of entity handles that the caller destroys with lsDestroy. Reference lists own their
// records (destroying the list frees them). Texts are the query layer's, except
// reportdbEntityId, reportdbEntityLine and reportdbRefLine (module buffers, valid until
// the same operation is called again).
#ifndef VLK_REPORTS_REPORTDB_H
#define VLK_REPORTS_REPORTDB_H

#include "database/qy.h"
#include "runtime/ls.h"

void reportdbInit(void);
void reportdbBegin(void);
void reportdbEnd(void);

LsList *reportdbDictionaryList(void);
LsList *reportdbObjectList(void);
LsList *reportdbTypeList(void);
LsList *reportdbFunctionXrefList(void);
LsList *reportdbMacroList(void);
LsList *reportdbHeaderList(void);
LsList *reportdbFunctionList(void);
LsList *reportdbFileList(void);
LsList *reportdbEmptyList(void);
LsList *reportdbUnusedFunctionList(void);
// Objects nothing uses (global, local, parameter, unresolved); local objects and
// parameters only where the database recorded their uses (an analysis may leave them
// out), so that every object listed is known to be unused.
LsList *reportdbUnusedObjectList(void);
void reportdbMetricLists(LsList **functions, LsList **codeFiles, LsList **headerFiles);

LsList *reportdbFunctionRefs(VdbfEntity *entity);
LsList *reportdbObjectRefs(VdbfEntity *entity);
LsList *reportdbTypeRefs(VdbfEntity *entity);
LsList *reportdbMacroRefs(VdbfEntity *entity);
LsList *reportdbIncludeRefs(VdbfEntity *entity);
// The distinct functions the entity calls or uses, in reference order.
void reportdbCalledList(VdbfEntity *function, LsList **list);

// Long name for code and header files, short name otherwise.
const char *reportdbEntityName(VdbfEntity *entity);
const char *reportdbEntityKindName(VdbfEntity *entity);
const char *reportdbEntityType(VdbfEntity *entity);
VdbfEntity *reportdbEntityFile(VdbfEntity *entity);
// How a file path of the database is named in a report: its base name, or the path that
// tells it from the other files of that base name (qyFileShownName); "" for null.
const char *reportdbFileShown(const char *path);
const char *reportdbEntityId(VdbfEntity *entity);
const char *reportdbEntityLine(VdbfEntity *entity);
unsigned long reportdbMetric(VdbfEntity *entity, int metricKind);
unsigned long reportdbProjectMetric(int metricKind);
// 1 Function, 2 Macro, 3 Object, 4 Type Cross Reference; 0 none.
int reportdbKindXref(VdbfEntity *entity);

const char *reportdbRefLabel(QyReference *reference);
const char *reportdbRefFile(QyReference *reference);
const char *reportdbRefLine(QyReference *reference);
const char *reportdbRefEntityName(QyReference *reference, VdbfEntity **entity);

#endif
