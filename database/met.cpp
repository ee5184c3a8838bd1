// met.cpp - per-line marks, control keywords and the metric records of files and
// functions, with the project totals.
#include "database/met.h"

#include <cstdio>
#include <map>
#include <vector>

#include "runtime/debug.h"

namespace {

struct MetLine {
  unsigned flags;        // 0x1 code, 0x2 comment; 0 blank
  uint32_t lastControl;  // last control occurrence of the line, 0 for none
};

struct MetControl {
  int code;
  uint32_t next;  // the line's occurrences form a ring in the order reported
};

enum { MET_LINE_CODE = 0x1,
       MET_LINE_COMMENT = 0x2 };

// Lines up to this number live in a growable array indexed by line; a higher line (a
// #line directive can give any number) goes into a map, so a hostile number costs one
// entry instead of an array that large.
const unsigned long metDenseLines = 1ul << 22;

int met_enabled = 1;
unsigned long met_fileRecord = 0;
int met_fileEnded = 0;
std::vector<MetLine> met_lines;  // index = line number; entry 0 unused
std::map<unsigned long, MetLine> met_farLines;
unsigned long met_highest = 0;
std::vector<MetControl> met_controls;  // index = occurrence number; entry 0 unused
std::vector<MetValues> met_records;    // index = record number; entry 0 unused

uint32_t met_classes = 0, met_files = 0, met_functions = 0, met_lineTotal = 0;

int met_traceClass = 0, met_traceFunction = 0, met_traceFile = 0;

uint32_t met_add(uint32_t a, uint64_t b) {
  uint64_t sum = (uint64_t)a + b;
  return sum > UINT32_MAX ? UINT32_MAX : (uint32_t)sum;
}

[[gnu::noinline]] MetLine *met_lineSlow(unsigned long line) {
  if (line == 0) return nullptr;
  if (line < metDenseLines) {
    if (line >= met_lines.size()) {
      size_t size = met_lines.size();
      while (size <= line) size += 1000;
      met_lines.resize(size, MetLine{0, 0});
    }
    return &met_lines[line];
  }
  return &met_farLines[line];
}

// Every line of a file is marked as it is read: the common case, a line the array already
// holds, stays out of the growing code.
inline MetLine *met_line(unsigned long line) {
  if (line != 0 && line < met_lines.size()) return &met_lines[line];
  return met_lineSlow(line);
}

unsigned long met_newRecord(void) {
  if (met_records.empty()) met_records.push_back(MetValues{});
  met_records.push_back(MetValues{});
  return met_records.size() - 1;
}

MetValues *met_record(unsigned long record) {
  if (!met_enabled || record == 0 || record >= met_records.size()) return nullptr;
  return &met_records[record];
}

// Calls visit(line number, entry) for every recorded line from first to last.
template <typename Visit>
void met_walk(unsigned long first, unsigned long last, Visit visit) {
  if (first == 0) first = 1;
  if (first > last) return;
  unsigned long denseEnd = met_lines.empty() ? 0 : met_lines.size() - 1;
  for (unsigned long l = first; l <= last && l <= denseEnd; l++) visit(met_lines[l]);
  for (auto it = met_farLines.lower_bound(first); it != met_farLines.end() && it->first <= last;
       ++it)
    visit(it->second);
}

// Blank, code and comment lines from first to last; a line nobody reported is blank.
void met_countLines(unsigned long first, unsigned long last, uint64_t *blank, uint64_t *code,
                    uint64_t *comment) {
  uint64_t marked = 0;
  *code = *comment = 0;
  met_walk(first, last, [&](const MetLine &l) {
    if (l.flags) marked++;
    if (l.flags & MET_LINE_CODE) (*code)++;
    if (l.flags & MET_LINE_COMMENT) (*comment)++;
  });
  uint64_t total = first <= last ? (uint64_t)(last - first) + 1 : 0;
  *blank = total - marked;
}

}  // namespace

void metInit(void) {
  debugFlag("met", "class", DEBUG_TYPE_BOOL, &met_traceClass);
  debugFlag("met", "function", DEBUG_TYPE_BOOL, &met_traceFunction);
  debugFlag("met", "file", DEBUG_TYPE_BOOL, &met_traceFile);
}

void metEnable(int on) { met_enabled = on != 0; }

void metBegin(void) {
  if (!met_enabled) return;
  met_classes = met_files = met_functions = met_lineTotal = 0;
}

void metEnd(void) {}

unsigned long metFileBegin(void) {
  if (!met_enabled) return 0;
  met_controls.clear();
  met_lines.clear();
  met_farLines.clear();
  met_highest = 0;
  met_records.clear();
  met_fileRecord = met_newRecord();
  met_records[met_fileRecord].maxRecord = met_newRecord();
  met_fileEnded = 0;
  met_files = met_add(met_files, 1);
  return met_fileRecord;
}

void metLine(unsigned long line, int comment, int code) {
  if (!met_enabled) return;
  MetLine *l = met_line(line);
  if (!l) return;
  if (line > met_highest) met_highest = line;
  if (comment) l->flags |= MET_LINE_COMMENT;
  if (code) l->flags |= MET_LINE_CODE;
}

void metReserveLines(unsigned long lines) {
  if (!met_enabled) return;
  if (lines >= metDenseLines) lines = metDenseLines - 1;
  met_lines.reserve(lines + 1);
}

void metControl(unsigned long line, int code) {
  if (!met_enabled || code < MET_ANDAND || code > MET_WHILE) return;
  MetLine *l = met_line(line);
  if (!l) return;
  if (line > met_highest) met_highest = line;
  if (met_controls.empty()) met_controls.push_back(MetControl{0, 0});
  uint32_t n = (uint32_t)met_controls.size();
  // The line's ring is held by its last occurrence, whose next is the first.
  if (l->lastControl) {
    met_controls.push_back(MetControl{code, met_controls[l->lastControl].next});
    met_controls[l->lastControl].next = n;
  } else {
    met_controls.push_back(MetControl{code, n});
  }
  l->lastControl = n;
}

void metClass(const char *name) {
  met_classes = met_add(met_classes, 1);
  if (met_traceClass) {
    printf("Met: Class '%s'\n", name ? name : "");
    fflush(stdout);
  }
}

unsigned long metFunction(unsigned long first, unsigned long last, const char *name) {
  if (!met_enabled || met_fileRecord == 0) return 0;
  if (last > met_highest) met_highest = last;
  unsigned long record = met_newRecord();
  uint64_t blank, code, comment;
  met_countLines(first, last, &blank, &code, &comment);
  uint64_t cyclomatic = 1, modified = 1, strict = 1;
  met_walk(first, last, [&](const MetLine &l) {
    if (!l.lastControl) return;
    uint32_t n = l.lastControl;
    do {
      n = met_controls[n].next;
      switch (met_controls[n].code) {
        case MET_ANDAND:
        case MET_OROR: strict++; break;
        case MET_CASE:
          cyclomatic++;
          strict++;
          break;
        case MET_SWITCH: modified++; break;
        case MET_FOR:
        case MET_IF:
        case MET_WHILE:
          cyclomatic++;
          modified++;
          strict++;
          break;
        default: break;
      }
    } while (n != l.lastControl);
  });
  MetValues &v = met_records[record];
  v.value[METRIC_CYCLOMATIC] = met_add(0, cyclomatic);
  v.value[METRIC_CYCLOMATIC_MODIFIED] = met_add(0, modified);
  v.value[METRIC_CYCLOMATIC_STRICT] = met_add(0, strict);
  // An inverted range (line directives inside the body) has no lines.
  v.value[METRIC_LINES] = first <= last ? met_add(0, (uint64_t)(last - first) + 1) : 0;
  v.value[METRIC_LINES_BLANK] = met_add(0, blank);
  v.value[METRIC_LINES_CODE] = met_add(0, code);
  v.value[METRIC_LINES_COMMENT] = met_add(0, comment);

  met_functions = met_add(met_functions, 1);
  MetValues &file = met_records[met_fileRecord];
  MetValues &max = met_records[file.maxRecord];
  file.value[METRIC_COUNT_FUNCTIONS] = met_add(file.value[METRIC_COUNT_FUNCTIONS], 1);
  for (int k = METRIC_CYCLOMATIC; k <= METRIC_LINES_COMMENT; k++) {
    int sumKind = k - METRIC_CYCLOMATIC;  // 10..16 sum into 0..6
    file.value[sumKind] = met_add(file.value[sumKind], v.value[k]);
    if (v.value[k] > max.value[k]) max.value[k] = v.value[k];
  }
  if (met_traceFunction) {
    printf("Met: Function '%s' (%lu-%lu)\n", name ? name : "", first, last);
    printf("Met:   Lines=%lu,%lu,%lu\n", (unsigned long)v.value[METRIC_LINES],
           (unsigned long)v.value[METRIC_LINES_CODE], (unsigned long)v.value[METRIC_LINES_COMMENT]);
    printf("Met:   Cyclo=%lu,%lu,%lu\n", (unsigned long)v.value[METRIC_CYCLOMATIC],
           (unsigned long)v.value[METRIC_CYCLOMATIC_MODIFIED],
           (unsigned long)v.value[METRIC_CYCLOMATIC_STRICT]);
    fflush(stdout);
  }
  return record;
}

void metFileEnd(const char *name) {
  if (!met_enabled || met_fileRecord == 0 || met_fileEnded) return;
  // Finishing twice would average the averages.
  met_fileEnded = 1;
  MetValues &file = met_records[met_fileRecord];
  uint64_t blank, code, comment;
  met_countLines(1, met_highest, &blank, &code, &comment);
  file.value[METRIC_LINES] = met_add(0, met_highest);
  file.value[METRIC_LINES_BLANK] = met_add(0, blank);
  file.value[METRIC_LINES_CODE] = met_add(0, code);
  file.value[METRIC_LINES_COMMENT] = met_add(0, comment);
  met_lineTotal = met_add(met_lineTotal, met_highest);
  uint64_t count = file.value[METRIC_COUNT_FUNCTIONS];
  if (count) {
    // Rounded half up: sum / count + 0.5, truncated.
    for (int k = METRIC_AVG_CYCLOMATIC; k <= METRIC_AVG_LINES_COMMENT; k++)
      file.value[k] = (uint32_t)((2 * (uint64_t)file.value[k] + count) / (2 * count));
  }
  if (met_traceFile) {
    printf("Met: File '%s'\n", name ? name : "");
    printf("Met:   Lines=%lu\n", (unsigned long)file.value[METRIC_LINES]);
    printf("Met:   Avg Lines=%lu,%lu,%lu\n", (unsigned long)file.value[METRIC_AVG_LINES],
           (unsigned long)file.value[METRIC_AVG_LINES_CODE],
           (unsigned long)file.value[METRIC_AVG_LINES_COMMENT]);
    printf("Met:   Avg Cyclo=%lu,%lu,%lu\n", (unsigned long)file.value[METRIC_AVG_CYCLOMATIC],
           (unsigned long)file.value[METRIC_AVG_CYCLOMATIC_MODIFIED],
           (unsigned long)file.value[METRIC_AVG_CYCLOMATIC_STRICT]);
    fflush(stdout);
  }
}

uint32_t metValue(unsigned long record, int kind) {
  MetValues *v = met_record(record);
  if (!v || kind < 0 || kind >= METRIC_KIND_COUNT) return 0;
  return v->value[kind];
}

uint32_t metMaxValue(unsigned long record, int kind) {
  MetValues *v = met_record(record);
  if (!v) return 0;
  return metValue(v->maxRecord, kind);
}

uint32_t metProjectValue(int kind) {
  switch (kind) {
    case METRIC_COUNT_CLASSES: return met_classes;
    case METRIC_COUNT_FILES: return met_files;
    case METRIC_COUNT_FUNCTIONS: return met_functions;
    case METRIC_LINES: return met_lineTotal;
    default: return 0;
  }
}

void metReset(void) {
  met_fileRecord = 0;
  met_fileEnded = 0;
  std::vector<MetLine>().swap(met_lines);
  std::map<unsigned long, MetLine>().swap(met_farLines);
  std::vector<MetControl>().swap(met_controls);
  std::vector<MetValues>().swap(met_records);
  met_highest = 0;
}
