// res.h - cross-file resolution: joins the records of one program entity, one per file
// that sees it, into a same-entity ring with one canonical record, and numbers the
// canonical records.
//
// Resolution works on the reader's files (vdbr.h): it sets each record's ring and
// canonical links and may change kinds (files become Code File or Header File, matched
// members take their resolved kind). It owns only its canonical array and its name
// indexes, which resReset frees; the records keep their links until the reader frees them.
// A resolution is computed for one file chain and recomputed when asked about another.
// Files meet by path: an include recorded as an absolute path (the file the analysis read
// for it) joins the analysed file of that path and no other file of the same base name;
// includes recorded without a folder, and the relative paths of older databases, meet by
// base name without regard to case.
// There are no error results.
#ifndef VLK_DATABASE_RES_H
#define VLK_DATABASE_RES_H

#include "database/vdbr.h"

// Resolves all files of the chain that starts at `files` (load order); a resolution that
// exists is reset first. Null leaves an empty resolution.
void resResolve(VdbfFile *files);
// Canonical entity with the 1-based index, resolving first when `files` is not the chain
// last resolved; null for 0 or an index above the count.
VdbfEntity *resEntity(VdbfFile *files, long index);
// Number of canonical entities, resolving first in the same way.
long resCount(VdbfFile *files);
// Whether a resolution exists for this chain.
int resIsResolved(VdbfFile *files);
// Frees the canonical array and the name indexes.
void resReset(void);

#endif
