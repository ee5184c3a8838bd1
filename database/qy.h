// qy.h - query layer: the one interface through which browsing, reports and the GUI read
// the open database: kinds, entities, references, relations, attributes and metrics.
//
// Entity handles are the reader's records (VdbfEntity, vdbr.h), always the canonical
// member of their same-entity ring; they stay valid until the database is closed, are
// compared by identity and are never freed by callers.
//
// Kinds are named through a fixed table of 255 slots indexed by kind number, built by the
// first qyInit: reference kinds 1..42, entity kinds 50..55, 57..124, 126..142, 144..148
// (127 has a record without a name) and attribute kinds 250..253. Kind handles (QyKind)
// are compared by address and owned by the table; any other number yields no kind.
//
// Ownership: lists (LsList) made here have no release callback and belong to the caller,
// who also frees the QyReference and QyRelation records in them (qyReferenceListDestroy,
// qyRelationListDestroy). Operations named ...Info, qyEntityFilename, qyAttribLookup and
// qyReferenceInfo hand out new strings (free with memFree); the plain accessors return
// the reader's own strings. Null outputs are skipped. A kind list given as filter may be
// null (every kind passes); an empty list lets none pass.
//
// Statuses of qyDbOpen: QY_OK 0, QY_DAMAGED 1 (a database cut short or damaged: its
// blocks do not reach the closing project block), QY_BAD_FORMAT 6 (not a database of the
// supported version), QY_CANNOT_OPEN 8 (missing or unreadable), QY_LOCKED 9 (a writer
// holds it: an analysis is running, or one ended without closing it).
// qyDbCheck after an open decodes every block and answers QY_DAMAGED or QY_OK.
// The other codes of the enum belong to the interface's database and library creation,
// which this layer does not offer; they are never returned, but callers that word every
// status (the browser's open message) name them.
// On a closed database entity operations answer null, 0 or empty lists.
#ifndef VLK_DATABASE_QY_H
#define VLK_DATABASE_QY_H

#include <cstdint>

#include "database/qyclass.h"
#include "database/qyloc.h"
#include "database/vdbr.h"

struct LsList;

enum {
  QY_OK = 0,
  QY_DAMAGED = 1,
  QY_LIBRARY_EXISTS = 2,
  QY_DB_EXISTS = 3,
  QY_NEWER_FORMAT = 4,
  QY_BAD_FORMAT = 6,
  QY_CANNOT_CREATE = 7,
  QY_CANNOT_OPEN = 8,
  QY_LOCKED = 9
};

// Language codes; qyDbOpen always reports C.
enum {
  QY_LANGUAGE_ADA83 = 1,
  QY_LANGUAGE_ADA95 = 2,
  QY_LANGUAGE_ASIS = 3,
  QY_LANGUAGE_C = 4,
  QY_LANGUAGE_CPP = 5,
  QY_LANGUAGE_FORTRAN = 6
};

// Attribute kinds.
enum { QY_ATTRIB_FULLNAME = 250,
       QY_ATTRIB_KIND = 251,
       QY_ATTRIB_NAME = 252,
       QY_ATTRIB_TYPE = 253 };

struct QyKind {
  uint32_t kind;
};

struct QyReference {
  QyKind *kind;            // reference kind 1..42
  VdbfEntity *entity;      // the entity asked about
  VdbfEntity *referenced;  // canonical entity at the other end
  VdbfEntity *file;        // canonical File entity of the file where it stands
  int line;
  int column;
};

struct QyRelation {
  QyKind *kind;         // kind of the first reference that produced it
  VdbfEntity *entity;   // the entity asked about
  VdbfEntity *related;  // canonical entity at the other end
};

typedef void (*QyProgressHook)(void);

// Module and database.
void qyInit(void);
void qyFinish(void);
int qyDbOpen(const char *name, int *language, char **path, void *reserved, QyProgressHook progress);
// The file qyDbOpen opens for a name: the name with its extension (after the last
// separator) replaced by ".vdb". A new text (memFree).
char *qyDbPath(const char *name);
int qyDbCheck(void);
// The open every program uses: qyDbOpen, then qyDbCheck; a database that fails the check
// is closed again and QY_DAMAGED answered (path then null). After QY_DAMAGED,
// qyDbDamage says why (vdbrDamage's text) until the next qyDbOpenChecked.
int qyDbOpenChecked(const char *name, int *language, char **path);
const char *qyDbDamage(void);
void qyDbClose(void);
void qyProjectMetrics(int *classes, int *files, int *functions, int *lines);
void qyLibraryList(LsList **list);
void qyLibraryInfo(void *library, char **name, int *enabled);

// Kinds.
QyKind *qyKindLookup(long number);
const char *qyKindName(const QyKind *kind);
const char *qyKindGroupName(const QyKind *kind);
void qyEntitykindList(LsList **list);
void qyRelationkindList(LsList **list);
void qyAttribkindList(LsList **list);
char *qyEntitykindInfo(const QyKind *kind, char **name);

// Entities.
void qyEntityList(LsList *kinds, void *ignored, LsList **list);
void qyEntityLookup(const char *name, const char *file, long line, long column, int exact,
                    VdbfEntity **entity, long *foundLine);
const char *qyEntityName(VdbfEntity *entity, const char **name);
const char *qyEntityShortname(VdbfEntity *entity);
const char *qyEntityLongname(VdbfEntity *entity);
const char *qyEntityTypetext(VdbfEntity *entity);
QyKind *qyEntityKind(VdbfEntity *entity);
int qyEntityKindIn(LsList *kinds, VdbfEntity *entity);
long qyEntityId(VdbfEntity *entity);
VdbfEntity *qyEntityParent(VdbfEntity *entity);  // canonical
VdbfEntity *qyEntityFile(VdbfEntity *entity);    // canonical File entity holding it
void qyEntityFilename(VdbfEntity *entity, char **name, long *line);
int qyFileLineActive(VdbfEntity *file, long line);
// The name under which a recorded file path is shown (vdbrFileShownName): its base name,
// or the path that tells it from other files of that base name. The reader's own text.
const char *qyFileShownName(const char *path);
char *qyAttribLookup(VdbfEntity *entity, const QyKind *attribute, char **value);
int qyEntityIsUsed(VdbfEntity *entity);
int qyEntityHasRelation(VdbfEntity *entity, LsList *referenceKinds, int reverse);
void qyEntityDeclarationLocation(VdbfEntity *entity, VdbfEntity **file, long *line);
void qyEntityDefinitionLocation(VdbfEntity *entity, VdbfEntity **file, long *line);

// References and relations.
void qyReferenceList(VdbfEntity *entity, LsList *referenceKinds, LsList *entityKinds, LsList **list);
void qyReferenceInfo(QyReference *reference, QyKind **kind, char **fileName, long *line,
                     VdbfEntity **entity, VdbfEntity **referenced);
void qyReferenceDestroy(QyReference *reference);
void qyReferenceListDestroy(LsList *list);
void qyRelationList(VdbfEntity *entity, LsList *referenceKinds, LsList *entityKinds, LsList **list);
void qyRelationInfo(QyRelation *relation, QyKind **kind, VdbfEntity **entity, VdbfEntity **related);
void qyRelationDestroy(QyRelation *relation);
void qyRelationListDestroy(LsList *list);

#endif
