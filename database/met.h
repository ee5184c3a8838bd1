// met.h - metrics collection: lines of code, comment and blank lines and three cyclomatic
// complexities of every analysed file and function body, plus the project totals.
//
// The preprocessor reports what each line holds (metLine), the lexer reports control
// keywords with their line (metControl), the declaration model opens the file's record
// (metFileBegin), asks for one record per function body (metFunction) and finishes the
// file (metFileEnd); the database writer reads the records (metValue, metMaxValue) and
// the project totals (metProjectValue).
//
// Records are numbered from 1 (0 means none) and are valid only until the next
// metFileBegin, which empties the line table, the control occurrences and the records.
// The module owns all its storage; metReset frees it. Collection is on from the start;
// while it is off (metEnable(0)) every operation except metClass and metProjectValue
// does nothing or answers 0. Values are 32-bit and saturate instead of wrapping.
//
// Averages (kinds 0 to 6 of a file record) are the sums over the file's functions divided
// by their count, rounded half up; a file without functions keeps them at 0.
#ifndef VLK_DATABASE_MET_H
#define VLK_DATABASE_MET_H

#include <cstdint>

#include "database/vdbkind.h"

// Control codes of metControl.
enum {
  MET_ANDAND = 0,
  MET_CASE = 1,
  MET_DO = 2,
  MET_FOR = 3,
  MET_IF = 4,
  MET_OROR = 5,
  MET_SWITCH = 6,
  MET_WHILE = 7
};

// One metric record: a value per metric kind, and for a file record the number of its
// maximum record (the largest value of kinds 10 to 16 over the file's functions).
struct MetValues {
  uint32_t value[METRIC_KIND_COUNT];
  unsigned long maxRecord;
};

// Registers the debug options met:class, met:function and met:file.
void metInit(void);
void metEnable(int on);
// Start of an analysis: zeroes the project counters. metEnd does nothing.
void metBegin(void);
void metEnd(void);

// Empties the per-file state, makes the file record and its maximum record, counts a
// file; returns the file record number.
unsigned long metFileBegin(void);
// Marks the line as holding a comment and/or code.
void metLine(unsigned long line, int comment, int code);
// A hint before a file is read: its lines number about lines, so the line marks get room
// for that many at once rather than growing (and moving) as the lines come. Changes no
// result.
void metReserveLines(unsigned long lines);
// Adds a control occurrence (MET_*) to the line.
void metControl(unsigned long line, int code);
// Counts a class (also while collection is off).
void metClass(const char *name);
// Computes the record of a function body from first to last line (inclusive) and adds it
// to the file record; returns its number, 0 without a file record.
unsigned long metFunction(unsigned long first, unsigned long last, const char *name);
// Finishes the file record: whole-file line counts and the averages.
void metFileEnd(const char *name);

// Value of a kind in a record; 0 for record 0, an unknown record or kind, or while off.
uint32_t metValue(unsigned long record, int kind);
// Value of a kind in the record's maximum record, with the same guards.
uint32_t metMaxValue(unsigned long record, int kind);
// Project totals: 7 classes, 8 files, 9 functions, 13 lines; 0 for any other kind.
uint32_t metProjectValue(int kind);

// Forgets the file record and frees the line table, occurrences and records.
void metReset(void);

#endif
