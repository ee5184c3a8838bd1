// proj.h - the key:value file store: configuration texts of one key and one value a line.
//
// Line format: a line starting with '!' or '#' is a comment, an empty line is skipped,
// trailing newlines and carriage returns are removed; the key is the text before the
// first ':' or ';', the value everything after it (nothing is trimmed). A line without
// either separator is ignored. Lines of any length are read whole. A key may appear on
// any number of lines; its values are kept in file order and scalar reads take the last.
// Only a regular file of at most PROJ_SIZE_MAX bytes is read: projOpen refuses a FIFO or
// device (which could block or never end) and a larger file with 1.
//
// One file is handled at a time: projOpen reads a file whole into the key table (reads
// work until projClose); projCreate opens a new file for the Write operations. The
// caller always ends with projClose. Texts and lists handed out are new copies that the
// caller releases (memFree, lsDestroy).
#ifndef VLK_ANALYZER_PROJ_H
#define VLK_ANALYZER_PROJ_H

#include "runtime/ls.h"

enum { PROJ_SIZE_MAX = 16 << 20 };

// A key with its values (owned texts, file order).
struct ProjSymbol {
    char *key;
    LsList *values;
};

// 0 when the file was opened and read, 1 when it cannot be opened (the key table is
// then left as it was).
int projOpen(const char *file);
// 0 when the file was opened for writing, 1 otherwise. The file is written whole
// (runtime/whole.h): the Writes go to a temporary beside it (created here, so a folder
// that cannot take it refuses now), which takes the file's place at projClose only when
// every byte is written; until then, and after any failure, the old file stays as it
// was. A file reached through symbolic links is replaced where they lead and keeps its
// permissions, when the rule for links in shared folders follows them (runtime/lnk.h; a
// link it refuses is named in the failure, 1); a folder, a device or a FIFO in its place
// is refused (1), never replaced.
int projCreate(const char *file);
// Closes the open file, if any, and empties the key table. 0, or 1 when a file opened by
// projCreate could not be written completely (the old file is then untouched).
int projClose(void);
// Why the last projCreate, or the projClose of the file it opened, failed: the whole
// sentence naming the file and the system's reason ("unable to write 'p.vdc': No space
// left on device"); "" after a success.
const char *projFailure(void);

// Reads: 1 when the key is present (out set), 0 when absent (out untouched).
// Bool: 1 when the last value equals "True" without regard to case, else 0.
int projValueBoolRead(const char *key, int *out);
// Int: the leading decimal number of the last value, 0 when there is none.
int projValueIntRead(const char *key, int *out);
// String: a new copy of the last value.
int projValueStringRead(const char *key, char **out);
// List: a new list (release lsCBFree) of copies of every value in file order.
int projValueListStringRead(const char *key, LsList **out);

// Writes to the file opened by projCreate ("%s:True", "%s:False", "%s:%d", "%s:%s").
void projValueBoolWrite(const char *key, int flag);
void projValueIntWrite(const char *key, int value);
void projValueStringWrite(const char *key, const char *value);
// One line per item in list order; a null list writes nothing.
void projValueListStringWrite(const char *key, LsList *values);

#endif
