// vdbw.h - the writer's file model: how the analyzer hands one source file to the
// database.
//
// One writer file is current at a time. vdbwFileBegin makes it with its File entity;
// entities, references and inactive regions then accumulate in the order added;
// vdbwWriteFile serialises it into the output database (vdbfw.h) and frees it. The
// module owns the current file, every entity, reference and region in it (with copies of
// their strings, all released at once with the file) and the output database name;
// callers keep VdbwEntity pointers only until vdbwWriteFile or vdbwReset.
//
// Every reference is stored twice: forward on its source and reverse on its target, and
// each holder's flags (VdbEntityFlags, vdbkind.h) are raised from the kind it holds. The
// model keeps each reference once, in the order added; each holder's records are written
// in that order (for a reference to itself, the forward record first).
//
// Calls without a current file are ignored (vdbwEntityAdd returns null); a second
// vdbwFileBegin before vdbwWriteFile is refused with null. Allocation failures end the
// process (mem.h).
//
// Write failures: vdbwWriteFile and vdbwClose return nothing, but the first failure to
// write a block or to finish the database is latched: vdbwStatus answers it until the
// next vdbwSetOutput. Statuses: 0 fine; 1, 4, 5 from vdbwSetOutput (below); VDBW_WRITE_FAILED
// (5) when a block could not be written or the database could not be closed cleanly.
#ifndef VLK_DATABASE_VDBW_H
#define VLK_DATABASE_VDBW_H

#include <cstdint>

#include "database/vdbkind.h"

enum { VDBW_OK = 0,
       VDBW_WRITE_FAILED = 5 };

struct VdbwEntity;

// One reference as added, owned by the file: stored as a record of kind on its source
// (pointing at the target) and as one of reverseKind on its target (pointing back). Its
// ends are held by entity number: a file holds many more references than entities.
struct VdbwReference {
  uint8_t kind;         // 1 to 42
  uint8_t reverseKind;  // 1 to 42
  uint32_t source;      // entity numbers
  uint32_t target;
  uint32_t line;
  uint32_t column;
};

// The references of a file, in blocks taken as needed.
enum { VDBW_BLOCK_REFS = 4096 };
struct VdbwRefBlock {
  VdbwRefBlock *next;  // the next block, in the order added
  uint32_t used;
  VdbwReference refs[VDBW_BLOCK_REFS];
};

// One entity of the current file, owned by the file.
struct VdbwEntity {
  char *name;  // owned copies, each may be null
  char *longName;
  char *type;
  uint32_t lengths[3];  // of name, longName and type (0 when null)
  VdbKind kind;
  unsigned flags;        // VdbEntityFlags
  uint32_t number;       // 1-based position in the file, in the order added
  VdbwEntity *parent;    // same file, or null
  VdbwEntity *next;      // next entity of the file, in the order added
  uint64_t refCount;     // reference records it holds (as source or as target)
  unsigned long metric;  // metric record number (met.h), 0 for none
};

// One inactive region (lines first to last).
struct VdbwRegion {
  uint32_t first;
  uint32_t last;
  VdbwRegion *next;
};

// The current writer file and what its blocks will need.
struct VdbwFile {
  uint64_t entityCount;
  uint64_t refCount;        // reference records; each reference adds 2
  VdbwRefBlock *refBlocks;  // each reference once, in the order added
  VdbwRefBlock *refBlocksLast;
  uint64_t refsAdded;
  uint64_t stringBytes;  // sum of (length + 1) over present strings
  uint32_t maxLine;      // largest line and column among its references
  uint32_t maxColumn;
  VdbwEntity *fileEntity;  // first of the entities
  VdbwEntity *entities;    // in the order added, starting with the File entity
  VdbwEntity *entitiesLast;
  uint64_t regionCount;
  VdbwRegion *regions;  // in the order added
  VdbwRegion *regionsLast;
};

// Registers the debug option vdbw:trace.
void vdbwInit(void);

// Resets the writer, keeps a copy of name and, when it is not null, creates the database
// afresh and opens it for writing. Returns 0 (also for null), 1 when the file is locked
// (a live analysis holds it) or cannot be checked, 4 when it cannot be opened, 5 when it
// cannot be created.
int vdbwSetOutput(const char *name);
// The same for the empty file its maker created and holds open as fd, written through that
// descriptor alone (vdbfOutputOpenOn); fd stays the caller's. 0, 1 or 5.
int vdbwSetOutputOn(int fd);

// Starts a writer file for the source path with its File entity (name = the path's last
// component, long name = the path, given kind). Null when a file is already current.
VdbwEntity *vdbwFileBegin(const char *path, int kind);
// Appends an entity with copies of the strings (each may be null); null without a file.
VdbwEntity *vdbwEntityAdd(const char *name, const char *longName, const char *type,
                          int kind, VdbwEntity *parent, unsigned long metric);
// Adds (kind, target, line, column) to source and (reverseKind, source, line, column)
// to target. Ignored without a current file or with a null source or target.
void vdbwReferenceAdd(VdbwEntity *source, int kind, int reverseKind, VdbwEntity *target,
                      unsigned long line, unsigned long column);
// Appends an inactive region to the current file.
void vdbwInactive(unsigned long first, unsigned long last);
// Stores the file's metric record in its File entity, writes the file's blocks and frees
// it. A write failure is latched for vdbwStatus.
void vdbwWriteFile(unsigned long metric);

// End of an analysis: appends the project metric block and closes the database when an
// output name is set.
void vdbwClose(void);
// Frees a current file (nothing of it is written) and the output name, and closes an open
// output database (appending the project metric block first).
void vdbwReset(void);

// The first failure of this output (see above), 0 when none.
int vdbwStatus(void);
// The system's error number of that failure (errno when it happened), 0 when none.
int vdbwError(void);
// The current writer file, or null (for inspection).
const VdbwFile *vdbwCurrentFile(void);

// Hooks around the project's command-line macro definitions; they store nothing.
void vdbwMacroListBegin(void);
void vdbwMacroDefine(const char *name, const char *parameters, const char *value);
void vdbwMacroListEnd(void);

#endif
