// vdbw.cpp - the current writer file: entities, doubled references, inactive regions,
// and the hand-over to the database writer.
#include "database/vdbw.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "database/vdbfw.h"
#include "runtime/debug.h"
#include "runtime/fil.h"
#include "runtime/mem.h"

static VdbwFile *vdbw_file = nullptr;
// Entities, their strings, reference blocks and regions of the current file.
static MemArena vdbw_arena;
static char *vdbw_output = nullptr;
static int vdbw_trace = 0;
static int vdbw_status = VDBW_OK;

void vdbwInit(void) { debugFlag("vdbw", "trace", DEBUG_TYPE_BOOL, &vdbw_trace); }

// Line and column numbers are stored in at most 4 bytes; larger ones are held at the
// largest storable value rather than wrapped.
static uint32_t vdbw_clamp(unsigned long value) {
  return value > UINT32_MAX ? UINT32_MAX : (uint32_t)value;
}

// Copies text into the arena; its length goes to *length and its bytes (with the NUL)
// to the file's string count.
static char *vdbw_string(const char *text, uint32_t *length) {
  if (!text) {
    *length = 0;
    return nullptr;
  }
  size_t n = strlen(text);
  *length = (uint32_t)n;
  vdbw_file->stringBytes += (uint64_t)n + 1;
  return memArenaStrN(&vdbw_arena, text, n);
}

static VdbwEntity *vdbw_entityNew(const char *name, const char *longName, const char *type,
                                  int kind, VdbwEntity *parent, unsigned long metric) {
  VdbwEntity *e = (VdbwEntity *)memArenaCalloc(&vdbw_arena, sizeof(VdbwEntity));
  e->name = vdbw_string(name, &e->lengths[0]);
  e->longName = vdbw_string(longName, &e->lengths[1]);
  e->type = vdbw_string(type, &e->lengths[2]);
  e->kind = kind;
  e->parent = parent;
  e->metric = metric;
  VdbwFile *f = vdbw_file;
  if (f->entitiesLast)
    f->entitiesLast->next = e;
  else
    f->entities = e;
  f->entitiesLast = e;
  e->number = (uint32_t)++f->entityCount;
  return e;
}

static void vdbw_fileFree(VdbwFile *f) {
  if (!f) return;
  memArenaReset(&vdbw_arena);
  memFree(f, "vdbw_fileFree");
}

static int vdbw_error = 0;

static void vdbw_latch(int status) {
  if (status != 0 && vdbw_status == VDBW_OK) {
    vdbw_error = errno;
    vdbw_status = VDBW_WRITE_FAILED;
  }
}

int vdbwSetOutput(const char *name) {
  vdbwReset();
  vdbw_status = VDBW_OK;
  vdbw_error = 0;
  if (!name) return 0;
  vdbw_output = memStr(name, "vdbwSetOutput");
  int status = vdbfOutputOpen(name);
  if (status != 0) vdbw_error = errno;
  return status;
}

int vdbwSetOutputOn(int fd) {
  vdbwReset();
  vdbw_status = VDBW_OK;
  vdbw_error = 0;
  vdbw_output = memStr("", "vdbwSetOutputOn");
  int status = vdbfOutputOpenOn(fd);
  if (status != 0) vdbw_error = errno;
  return status;
}

// The flags each reference kind raises, worked out when the first file begins: every
// reference raises two.
static std::array<unsigned, 43> vdbw_kindFlags;
static bool vdbw_kindFlagsReady = false;

static void vdbw_kindFlagsInit(void) {
  if (vdbw_kindFlagsReady) return;
  for (int k = 1; k <= 42; k++) vdbw_kindFlags[k] = vdbRefKindFlags(k);
  vdbw_kindFlagsReady = true;
}

VdbwEntity *vdbwFileBegin(const char *path, int kind) {
  if (vdbw_file) return nullptr;
  vdbw_kindFlagsInit();
  vdbw_file = (VdbwFile *)memCalloc(sizeof(VdbwFile), "vdbwFileBegin");
  const std::string leaf = path ? filLeafPart(path) : std::string();
  VdbwEntity *e = vdbw_entityNew(path ? leaf.c_str() : nullptr, path, nullptr, kind, nullptr, 0);
  vdbw_file->fileEntity = e;
  return e;
}

VdbwEntity *vdbwEntityAdd(const char *name, const char *longName, const char *type,
                          int kind, VdbwEntity *parent, unsigned long metric) {
  if (!vdbw_file) return nullptr;
  return vdbw_entityNew(name, longName, type, kind, parent, metric);
}

static VdbwRefBlock *vdbw_refBlockNew(VdbwFile *f) {
  VdbwRefBlock *b = (VdbwRefBlock *)memArenaAlloc(&vdbw_arena, sizeof(VdbwRefBlock));
  b->next = nullptr;
  b->used = 0;
  if (f->refBlocksLast)
    f->refBlocksLast->next = b;
  else
    f->refBlocks = b;
  f->refBlocksLast = b;
  return b;
}

void vdbwReferenceAdd(VdbwEntity *source, int kind, int reverseKind, VdbwEntity *target,
                      unsigned long line, unsigned long column) {
  VdbwFile *f = vdbw_file;
  if (!f || !source || !target) return;
  // A stored kind of 0 would end the holder's reference list early for every reader,
  // so a kind outside 1 to 42 is not stored.
  if ((unsigned)(kind - 1) >= 42u || (unsigned)(reverseKind - 1) >= 42u) return;
  uint32_t l = vdbw_clamp(line), c = vdbw_clamp(column);
  VdbwRefBlock *b = f->refBlocksLast;
  if (!b || b->used == VDBW_BLOCK_REFS) b = vdbw_refBlockNew(f);
  VdbwReference &r = b->refs[b->used++];
  r.kind = (uint8_t)kind;
  r.reverseKind = (uint8_t)reverseKind;
  r.source = source->number;
  r.target = target->number;
  r.line = l;
  r.column = c;
  f->refsAdded++;
  source->refCount++;
  source->flags |= vdbw_kindFlags[kind];
  target->refCount++;
  target->flags |= vdbw_kindFlags[reverseKind];
  f->refCount += 2;
  if (l > f->maxLine) f->maxLine = l;
  if (c > f->maxColumn) f->maxColumn = c;
}

void vdbwInactive(unsigned long first, unsigned long last) {
  if (!vdbw_file) return;
  VdbwRegion *g = (VdbwRegion *)memArenaCalloc(&vdbw_arena, sizeof(VdbwRegion));
  g->first = vdbw_clamp(first);
  g->last = vdbw_clamp(last);
  if (vdbw_file->regionsLast)
    vdbw_file->regionsLast->next = g;
  else
    vdbw_file->regions = g;
  vdbw_file->regionsLast = g;
  vdbw_file->regionCount++;
}

void vdbwWriteFile(unsigned long metric) {
  if (!vdbw_file) return;
  if (vdbw_trace) {
    printf("Vdbw: ents=%lu  refs=%lu  aux=%lu\n", (unsigned long)vdbw_file->entityCount,
           (unsigned long)vdbw_file->refCount, (unsigned long)vdbw_file->stringBytes);
    fflush(stdout);
  }
  vdbw_file->fileEntity->metric = metric;
  // Without an output database (none asked for, or its creation failed) the file is
  // dropped; that is not a write failure.
  if (vdbfOutputIsOpen()) vdbw_latch(vdbfWrite(vdbw_file));
  vdbw_fileFree(vdbw_file);
  vdbw_file = nullptr;
}

void vdbwClose(void) {
  if (vdbw_output) vdbw_latch(vdbfOutputClose());
}

void vdbwReset(void) {
  vdbw_fileFree(vdbw_file);
  vdbw_file = nullptr;
  memArenaRelease(&vdbw_arena);
  memFree(vdbw_output, "vdbwReset");
  vdbw_output = nullptr;
  vdbw_latch(vdbfClose());
}

int vdbwStatus(void) { return vdbw_status; }

int vdbwError(void) { return vdbw_error; }

const VdbwFile *vdbwCurrentFile(void) { return vdbw_file; }

void vdbwMacroListBegin(void) {}

void vdbwMacroDefine(const char *name, const char *parameters, const char *value) {}

void vdbwMacroListEnd(void) {}
