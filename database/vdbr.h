// vdbr.h - database reader: opens a database file read-only, decodes its entities and
// answers questions about entities, references, metrics and inactive lines.
//
// The reader owns everything it hands out except reference lists: entity records, their
// strings and the files stay valid until the database is closed (vdbrReset, or a new
// vdbrSetInput). A reference list from vdbrListReference belongs to the caller and is
// released with vdbrFreeReference.
//
// One database is open at a time. Entity blocks are decoded at open; every count, width,
// offset, kind and entity number read from the file is checked against its block before
// use. The open also checks that the file is complete: every block lies inside the file,
// every file has a reference block of a length that fits its entity block, no file has
// more metric blocks than entity blocks (one analysis of a file writes one of each), the
// metric blocks are as many as the project metric block counts, and a
// readable project metric block closes the file (an analysis writes it last). A damaged
// entity block or an incomplete file fails the open with VDBR_DAMAGED. Reference blocks,
// metric records and inactive regions are decoded on first use and cached until close;
// one found damaged then reads as absent. vdbrCheck decodes them all at once, for callers
// (the report generator) that must refuse a damaged database before writing anything.
//
// Front (vdbr...): every operation answers 0 or null when no database is open, and those
// that take an entity or reference also when it is null. Operations that look at
// same-entity rings or canonical entities run cross-file resolution (res.h) first, so
// answers never depend on the order of calls.
//
// Statuses of vdbrSetInput:
//   VDBR_OK 0, VDBR_LOCKED 1 (a writer holds the file: an analysis still running, or one
//   that ended without closing it), VDBR_BAD_FORMAT 2 (not a database header of the
//   supported version), VDBR_MISSING 3, VDBR_CANNOT_OPEN 4, VDBR_DAMAGED 5 (a database
//   header, but the blocks are cut short, damaged or lack the closing project block).
#ifndef VLK_DATABASE_VDBR_H
#define VLK_DATABASE_VDBR_H

#include <cstdint>

#include "database/vdbkind.h"

enum {
  VDBR_OK = 0,
  VDBR_LOCKED = 1,
  VDBR_BAD_FORMAT = 2,
  VDBR_MISSING = 3,
  VDBR_CANNOT_OPEN = 4,
  VDBR_DAMAGED = 5
};

struct VdbfFile;
struct VdbfEntity;
struct VdbfFileDetail;

// One source file of the database (one entity block). Files are chained in the order of
// their first entity block; the reader owns them.
struct VdbfFile {
  char *path;              // the entity block's name
  uint32_t count;          // entity count n, at least 1
  VdbfEntity *entities;    // n records; entities[0] is the File entity
  VdbfFile *next;          // next file in load order, null after the last
  VdbfFileDetail *detail;  // blocks, widths and caches (private to the reader)
};

// One entity record of one file; also the entity handle every query returns. Handles
// handed out by the query layer are always canonical (canonical == itself).
struct VdbfEntity {
  VdbKind kind;      // entity kind
  uint32_t flags;    // VdbEntityFlags
  const char *name;  // into the file's string copy, or null
  const char *longname;
  const char *type;
  VdbfEntity *parent;  // an entity of the same file, or null
  uint32_t refOffset;  // start of its references in the file's reference block
  uint32_t serial;     // 1-based over all files in load order
  VdbfFile *file;
  VdbfEntity *ring;       // next member of the same-entity ring (itself when alone)
  VdbfEntity *canonical;  // chosen member of the ring; null until resolution
};

// One reference as stored: target is an entity of `file` as stored (not canonical).
struct VdbfReference {
  VdbfFile *file;
  VdbKind kind;
  VdbfEntity *target;
  uint32_t line;
  uint32_t column;
};

// A reference list from vdbrListReference.
struct VdbrRefList;

// Module start: registers the debug options of the reader and the writer's model.
void vdbrInit(void);

// Opens the database `name` (closing any open one); null closes and returns 0.
int vdbrSetInput(const char *name);
// Closes the database and forgets the input name.
void vdbrReset(void);
// Decodes every reference, metric and inactive block of the open database (they stay
// cached): VDBR_DAMAGED when one of them is damaged, else 0 (also with no database).
int vdbrCheck(void);
// Why the last vdbrSetInput or vdbrCheck answered VDBR_DAMAGED ("the reference block of
// 'a.c' is damaged", "a metric block belongs to no file ('x.c')"), or null. Names are
// shown with control characters escaped.
const char *vdbrDamage(void);

// Canonical entities, numbered 1..count in resolution order.
long vdbrEntityCount(long *count);
VdbfEntity *vdbrEntity(long index);

VdbKind vdbrEntityKind(const VdbfEntity *entity);  // 0 for null or no database
// The short name. A file's is its base name, unless another file of the database (an
// analysed one, or one only included) has the same base name: then it is the name that
// tells them apart (vdbrFileShownName).
const char *vdbrEntityName(const VdbfEntity *entity);
const char *vdbrEntityLongname(const VdbfEntity *entity);
const char *vdbrEntityType(const VdbfEntity *entity);
VdbfEntity *vdbrEntityParent(const VdbfEntity *entity);  // as stored
long vdbrEntityId(const VdbfEntity *entity);             // serial
// The canonical entity of the entity's same-entity ring.
VdbfEntity *vdbrEntityCanonical(const VdbfEntity *entity);

// Codes of vdbrEntityHas.
enum {
  VDBR_HAS_BASE = 1,
  VDBR_HAS_CALLS = 2,
  VDBR_HAS_CALLED = 3,
  VDBR_HAS_RESOLVED_KIND = 4,
  VDBR_HAS_DERIVED = 5,
  VDBR_HAS_INCLUDES = 6,
  VDBR_HAS_INCLUDED = 7,
  VDBR_HAS_REFERENCED = 8
};
// 1 when some member of the entity's ring carries the flag named by code (a base, calls,
// is called, a derived class, includes, is included, is referenced); VDBR_HAS_RESOLVED_KIND
// asks whether the entity's own kind is resolved.
int vdbrEntityHas(const VdbfEntity *entity, int code);
// 1 when the type text of some member of the entity's ring contains `word`. A class
// member's "static" or "virtual" stands only on its declaration inside the class: a
// definition outside it cannot repeat the word, and its record is often the canonical one.
int vdbrEntityTypeHas(const VdbfEntity *entity, const char *word);

// The File entity (first entity) of the entity's file, when the entity's kind is resolved.
VdbfEntity *vdbrFileEntity(const VdbfEntity *entity);
// The File entity of the entity's file, whatever the entity's kind.
VdbfEntity *vdbrEntityFileEntity(const VdbfEntity *entity);

// File metric of a file entity (53, 59) or function metric of a function entity (57, 95);
// 0 otherwise or when not stored.
unsigned long vdbrMetric(const VdbfEntity *entity, int metricKind);
unsigned long vdbrProjectMetric(int metricKind);

// 0 when the line lies in an inactive region of the entity's file, else 1.
int vdbrLineActive(const VdbfEntity *entity, long line);

// All references stored on the entity's same-entity ring, ring member by member, each
// member's in stored order. Returns 0; the list may be empty. Free with vdbrFreeReference.
int vdbrListReference(const VdbfEntity *entity, VdbrRefList **list, long *count);
// Record n (1-based), null past the count.
const VdbfReference *vdbrListItem(const VdbrRefList *list, long n);
void vdbrFreeReference(VdbrRefList *list);

VdbKind vdbrRefKind(const VdbfReference *ref);
long vdbrRefLine(const VdbfReference *ref);
long vdbrRefColumn(const VdbfReference *ref);
VdbfEntity *vdbrRefEntity(const VdbfReference *ref);  // canonical target
VdbfEntity *vdbrRefFile(const VdbfReference *ref);    // canonical File entity where it stands

// A File entity by path or name: exact long name or name; for a name with a '/', another
// spelling of a recorded path, then a recorded path ending with the name's folders and
// file; then the last path component equal to the name; then the same without regard to
// case. Null when none.
VdbfEntity *vdbrFileLookup(const char *name);
// The name under which a recorded file path of the open database is shown: its base name,
// or, where files of one base name are several, its path from the common folder of the
// analysed files (the whole path for a file outside it; place.h placeShownNames). A path
// the database does not hold gives its base name. The reader's own text, valid until the
// database closes; null with no database.
const char *vdbrFileShownName(const char *path);

// The canonical entity named `name` referenced in the entity's file nearest to the
// position; *foundLine receives the chosen reference's line (0 when none or line 0).
VdbfEntity *vdbrEntityAt(const VdbfEntity *entity, const char *name, long line, long column,
                         long *foundLine);

// Kind tests on an entity handle (vdbkind.h lists the kinds); each reads the kind through
// vdbrEntityKind, so a null entity or a closed database tests kind 0.
int vdbrKindIsClass(const VdbfEntity *entity);
int vdbrKindIsAbstract(const VdbfEntity *entity);
int vdbrKindIsFile(const VdbfEntity *entity);
int vdbrKindIsFunction(const VdbfEntity *entity);
int vdbrKindIsMember(const VdbfEntity *entity);
int vdbrKindIsMemberFunction(const VdbfEntity *entity);
int vdbrKindIsConst(const VdbfEntity *entity);
int vdbrKindIsPure(const VdbfEntity *entity);
int vdbrKindIsNamed(const VdbfEntity *entity);
int vdbrKindIsResolved(const VdbfEntity *entity);

// A number that changes whenever a database is opened or closed, for callers that cache
// answers per database.
unsigned long vdbrGeneration(void);

// The first file of the open database in load order (null when none is open).
VdbfFile *vdbrFiles(void);

// Decoding layer, named as the front forwards to it.
void vdbfReadInit(void);
int vdbfReadInput(const char *name);
void vdbfReadReset(void);

#endif
