// vdbfw.h - the database writer: serialises writer files (vdbw.h) into the blocks of the
// output database (vdbrf.h) and closes it with the project totals.
//
// The module holds at most one output database, open read-write and locked from
// vdbfOutputOpen to vdbfOutputClose / vdbfClose. Each vdbfWrite appends one file's entity,
// reference, metric (when the File entity has a metric record) and inactive (when it has
// regions) blocks, its entities numbered as the model numbered them (in the order added).
// Widths of every variable field are chosen per file from that file's counts. Lengths are
// computed in 64 bits: a block whose data length does not fit its 4-byte field is not
// written (status 5).
//
// Statuses: vdbfOutputOpen 0, 1 (locked, bad header, lock not writable), 4 (cannot
// open), 5 (cannot create); vdbfWrite and the closing calls 0 or 5 (a block or the close
// failed; with no database open every append fails).
#ifndef VLK_DATABASE_VDBFW_H
#define VLK_DATABASE_VDBFW_H

#include <cstdint>

#include "database/vdbw.h"

enum { VDBF_OK = 0,
       VDBF_LOCKED = 1,
       VDBF_CANNOT_OPEN = 4,
       VDBF_FAILED = 5 };

// Sizes of one file's blocks, from its counts.
struct VdbfSizes {
  int wKind, wFlags, wEnt, wStr, wLine, wCol, wRef, wMk;
  uint64_t entityRecord;     // bytes of one entity record
  uint64_t referenceRecord;  // bytes of one reference record
  uint64_t entityLength;     // data length of the entity block
  uint64_t referenceLength;  // data length of the reference block
};

// Sets the metric kinds stored per file, per function and per project.
void vdbfInit(void);

// Closes an open output, creates path afresh and opens it locked for writing.
int vdbfOutputOpen(const char *path);
// The same for the empty file its maker created and holds open as fd: written through that
// descriptor alone (vdbrfFileCreateOn), never reached by a name; fd stays the caller's.
// 0, 1 (locked) or 5 (cannot write).
int vdbfOutputOpenOn(int fd);
// Appends the blocks of one writer file; 5 at the first block that cannot be appended
// (the remaining blocks of the file are skipped).
int vdbfWrite(VdbwFile *file);
// Appends the project metric block and closes the output (clearing its lock byte). With
// no output open nothing is written and 0 is returned.
int vdbfOutputClose(void);
int vdbfClose(void);
// Whether an output database is open.
int vdbfOutputIsOpen(void);

// Widths and lengths for n entities, r reference records, S string bytes and the largest
// reference line and column.
VdbfSizes vdbfSizesCompute(uint64_t n, uint64_t r, uint64_t s, uint32_t maxLine,
                           uint32_t maxColumn);

#endif
