// vdbfw.cpp - serialising writer files into entity, reference, metric, inactive and
// project metric blocks.
#include "database/vdbfw.h"

#include <cstring>
#include <vector>

#include "database/met.h"
#include "database/vdbrf.h"
#include "runtime/mem.h"
#include "runtime/whole.h"

static VdbrfFile *vdbf_output = nullptr;

// Metric kinds stored per file, per function and per project, indexed by metric kind.
static int vdbf_perFile[METRIC_KIND_COUNT];
static int vdbf_perFunction[METRIC_KIND_COUNT];
static int vdbf_perProject[METRIC_KIND_COUNT];
static int vdbf_ready = 0;

void vdbfInit(void) {
  static const int fileKinds[] = {0, 1, 2, 3, 4, 5, 6, 9, 13, 14, 15, 16};
  static const int functionKinds[] = {10, 11, 12, 13, 14, 15, 16};
  static const int projectKinds[] = {7, 8, 9, 13};
  memset(vdbf_perFile, 0, sizeof vdbf_perFile);
  memset(vdbf_perFunction, 0, sizeof vdbf_perFunction);
  memset(vdbf_perProject, 0, sizeof vdbf_perProject);
  for (int k : fileKinds) vdbf_perFile[k] = 1;
  for (int k : functionKinds) vdbf_perFunction[k] = 1;
  for (int k : projectKinds) vdbf_perProject[k] = 1;
  vdbf_ready = 1;
}

// The kind sets are constant; a writer used before vdbfInit still gets them.
static void vdbf_ensureInit(void) {
  if (!vdbf_ready) vdbfInit();
}

// a * b + c in 64 bits, saturating instead of wrapping.
static uint64_t vdbf_mulAdd(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t product, sum;
  if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum))
    return UINT64_MAX;
  return sum;
}

VdbfSizes vdbfSizesCompute(uint64_t n, uint64_t r, uint64_t s, uint32_t maxLine,
                           uint32_t maxColumn) {
  VdbfSizes z;
  z.wKind = 1;
  z.wFlags = 1;
  z.wEnt = vdbrfIntWidth(n);
  z.wStr = vdbrfIntWidth(s);
  z.wLine = vdbrfIntWidth(maxLine);
  z.wCol = vdbrfIntWidth(maxColumn);
  z.wMk = vdbrfIntWidth(METRIC_KIND_COUNT);
  z.referenceRecord = (uint64_t)(z.wKind + z.wEnt + z.wLine + z.wCol);
  z.referenceLength = vdbf_mulAdd(r, z.referenceRecord, n);
  z.wRef = vdbrfIntWidth(z.referenceLength);
  z.entityRecord = (uint64_t)(z.wKind + z.wFlags + 3 * z.wStr + z.wEnt + z.wRef);
  z.entityLength = vdbf_mulAdd(n, z.entityRecord, 13);
  z.entityLength = vdbf_mulAdd(1, z.entityLength, s);
  return z;
}

// Appends one block; 0, or 5 when it does not fit its length field or cannot be written.
static int vdbf_append(uint64_t length, uint32_t kind, const char *name,
                       const unsigned char *data) {
  if (length > UINT32_MAX) return VDBF_FAILED;
  return vdbrfBlockCreate(vdbf_output, length, kind, 1, name, data, nullptr) == 0
             ? VDBF_OK
             : VDBF_FAILED;
}

static const char *vdbf_blockName(const VdbwFile *file) {
  const char *name = file->fileEntity ? file->fileEntity->longName : nullptr;
  return name ? name : "";
}

// Copies a present string of length bytes with its NUL into the string area; returns its
// offset + 1, or 0 for an absent string.
static uint32_t vdbf_putString(unsigned char *area, uint64_t size, uint64_t *used,
                               const char *text, uint32_t length) {
  if (!text) return 0;
  uint64_t n = (uint64_t)length + 1;
  if (n > size - *used) return 0;  // cannot happen while the model counts its strings
  memcpy(area + *used, text, (size_t)n);
  uint32_t offset = (uint32_t)(*used + 1);
  *used += n;
  return offset;
}

static int vdbf_blockEntity(const VdbwFile *file, const VdbfSizes &z) {
  if (z.entityLength > UINT32_MAX) return VDBF_FAILED;
  // Every byte is written below: the head, one record per entity and the strings, whose
  // bytes the model counted as they were added.
  unsigned char *data = (unsigned char *)memAlloc((size_t)z.entityLength, "vdbf_blockEntity");
  vdbrfIntPut(data, (uint32_t)file->entityCount, 4);
  data[4] = (unsigned char)z.wKind;
  data[5] = (unsigned char)z.wFlags;
  data[6] = (unsigned char)z.wRef;
  data[7] = (unsigned char)z.wLine;
  data[8] = (unsigned char)z.wCol;
  vdbrfIntPut(data + 9, (uint32_t)file->stringBytes, 4);
  unsigned char *p = data + 13;
  unsigned char *area = data + 13 + file->entityCount * z.entityRecord;
  uint64_t used = 0;
  uint64_t refOffset = 0;
  for (const VdbwEntity *e = file->entities; e; e = e->next) {
    vdbrfIntPut(p, (uint32_t)e->kind, z.wKind);
    p += z.wKind;
    vdbrfIntPut(p, e->flags, z.wFlags);
    p += z.wFlags;
    const char *strings[3] = {e->name, e->longName, e->type};
    for (int i = 0; i < 3; i++) {
      vdbrfIntPut(p, vdbf_putString(area, file->stringBytes, &used, strings[i], e->lengths[i]), z.wStr);
      p += z.wStr;
    }
    vdbrfIntPut(p, e->parent ? e->parent->number : 0, z.wEnt);
    p += z.wEnt;
    vdbrfIntPut(p, (uint32_t)refOffset, z.wRef);
    p += z.wRef;
    refOffset += e->refCount * z.referenceRecord + 1;
  }
  int status = vdbf_append(z.entityLength, VDB_BLOCK_ENTITY, vdbf_blockName(file), data);
  memFree(data, "vdbf_blockEntity");
  return status;
}

// Places every reference's two records, each at its holder's next free place (at[holder],
// an offset into data). The field widths are fixed per file: the loop is compiled once for
// each combination (entity, line and column widths 1 to 4; the kind takes 1 byte), so
// every store has a constant width. The holders' places are scattered over the block, so
// the places of a reference a few ahead are fetched while the current one is stored.
enum { VDBF_AHEAD = 8 };
typedef void (*VdbfScatter)(const VdbwFile *file, unsigned char *data, uint32_t *at);

template <int E, int L, int C>
static void vdbf_scatter(const VdbwFile *file, unsigned char *data, uint32_t *at) {
  constexpr uint32_t record = 1 + E + L + C;
  for (const VdbwRefBlock *b = file->refBlocks; b; b = b->next)
    for (uint32_t i = 0; i < b->used; i++) {
      const VdbwReference *r = &b->refs[i];
      if (i + VDBF_AHEAD < b->used) {
        __builtin_prefetch(data + at[r[VDBF_AHEAD].source], 1);
        __builtin_prefetch(data + at[r[VDBF_AHEAD].target], 1);
      }
      const uint32_t ends[2][2] = {{r->source, r->target}, {r->target, r->source}};
      const uint32_t kinds[2] = {r->kind, r->reverseKind};
      for (int side = 0; side < 2; side++) {
        unsigned char *p = data + at[ends[side][0]];
        at[ends[side][0]] += record;
        p[0] = (unsigned char)kinds[side];
        vdbrfIntPut(p + 1, ends[side][1], E);
        vdbrfIntPut(p + 1 + E, r->line, L);
        vdbrfIntPut(p + 1 + E + L, r->column, C);
      }
    }
}

template <int E, int L>
static VdbfScatter vdbf_scatterC(int c) {
  switch (c) {
    case 1: return vdbf_scatter<E, L, 1>;
    case 2: return vdbf_scatter<E, L, 2>;
    case 3: return vdbf_scatter<E, L, 3>;
    default: return vdbf_scatter<E, L, 4>;
  }
}

template <int E>
static VdbfScatter vdbf_scatterL(int l, int c) {
  switch (l) {
    case 1: return vdbf_scatterC<E, 1>(c);
    case 2: return vdbf_scatterC<E, 2>(c);
    case 3: return vdbf_scatterC<E, 3>(c);
    default: return vdbf_scatterC<E, 4>(c);
  }
}

static VdbfScatter vdbf_scatterFor(const VdbfSizes &z) {
  switch (z.wEnt) {
    case 1: return vdbf_scatterL<1>(z.wLine, z.wCol);
    case 2: return vdbf_scatterL<2>(z.wLine, z.wCol);
    case 3: return vdbf_scatterL<3>(z.wLine, z.wCol);
    default: return vdbf_scatterL<4>(z.wLine, z.wCol);
  }
}

static int vdbf_blockReference(const VdbwFile *file, const VdbfSizes &z) {
  if (z.referenceLength > UINT32_MAX) return VDBF_FAILED;
  unsigned char *data =
      (unsigned char *)memCalloc((size_t)z.referenceLength, "vdbf_blockReference");
  // Where the next record of each holder goes, by entity number: each holder's records
  // follow those of the entities before it, and a 0 byte (left by the calloc) closes them.
  // Offsets fit 4 bytes, as the block's length does.
  uint32_t *at = (uint32_t *)memAlloc((size_t)(file->entityCount + 1) * sizeof(uint32_t),
                                      "vdbf_blockReference");
  uint64_t offset = 0;
  for (const VdbwEntity *e = file->entities; e; e = e->next) {
    at[e->number] = (uint32_t)offset;
    offset += e->refCount * z.referenceRecord + 1;
  }
  vdbf_scatterFor(z)(file, data, at);
  memFree(at, "vdbf_blockReference");
  int status = vdbf_append(z.referenceLength, VDB_BLOCK_REFERENCE, vdbf_blockName(file), data);
  memFree(data, "vdbf_blockReference");
  return status;
}

// Function entities of the metric block: only these two kinds; member functions have no
// function record there.
static int vdbf_isFunction(const VdbwEntity *e) {
  return e->kind == VDB_KIND_FUNCTION || e->kind == VDB_KIND_STATIC_FUNCTION;
}

static int vdbf_blockMetric(const VdbwFile *file, const VdbfSizes &z) {
  unsigned long record = file->fileEntity->metric;
  // The functions, gathered once: every metric kind looks at each of them.
  std::vector<const VdbwEntity *> functions;
  for (const VdbwEntity *e = file->entities; e; e = e->next)
    if (vdbf_isFunction(e)) functions.push_back(e);
  uint64_t nfunc = functions.size();
  // Each function kind's width comes from the file's maximum record; a function whose
  // value is larger still (a record the maximum did not see) widens it rather than
  // being cut.
  int width[METRIC_KIND_COUNT];
  int f = 0, g = 0, widthSum = 0;
  for (int k = 0; k < METRIC_KIND_COUNT; k++) {
    uint32_t largest = metMaxValue(record, k);
    if (vdbf_perFunction[k])
      for (const VdbwEntity *e : functions)
        if (metValue(e->metric, k) > largest) largest = metValue(e->metric, k);
    width[k] = vdbrfIntWidth(largest);
    if (vdbf_perFile[k]) f++;
    if (vdbf_perFunction[k]) {
      g++;
      widthSum += width[k];
    }
  }
  uint64_t length = (uint64_t)(z.wEnt + 2 * z.wMk + (z.wMk + 4) * f + (z.wMk + 1) * g + 2);
  length = vdbf_mulAdd(nfunc, (uint64_t)(z.wEnt + widthSum), length);
  if (length > UINT32_MAX) return VDBF_FAILED;
  unsigned char *data = (unsigned char *)memCalloc((size_t)length, "vdbf_blockMetric");
  unsigned char *p = data;
  *p++ = (unsigned char)z.wMk;
  *p++ = (unsigned char)z.wEnt;
  vdbrfIntPut(p, (uint32_t)nfunc, z.wEnt);
  p += z.wEnt;
  vdbrfIntPut(p, (uint32_t)f, z.wMk);
  p += z.wMk;
  vdbrfIntPut(p, (uint32_t)g, z.wMk);
  p += z.wMk;
  for (int k = 0; k < METRIC_KIND_COUNT; k++) {
    if (!vdbf_perFile[k]) continue;
    vdbrfIntPut(p, (uint32_t)k, z.wMk);
    p += z.wMk;
    vdbrfIntPut(p, metValue(record, k), 4);
    p += 4;
  }
  for (int k = 0; k < METRIC_KIND_COUNT; k++) {
    if (!vdbf_perFunction[k]) continue;
    vdbrfIntPut(p, (uint32_t)k, z.wMk);
    p += z.wMk;
    *p++ = (unsigned char)width[k];
  }
  for (const VdbwEntity *e : functions) {
    vdbrfIntPut(p, e->number, z.wEnt);
    p += z.wEnt;
    for (int k = 0; k < METRIC_KIND_COUNT; k++) {
      if (!vdbf_perFunction[k]) continue;
      vdbrfIntPut(p, metValue(e->metric, k), width[k]);
      p += width[k];
    }
  }
  int status = vdbf_append(length, VDB_BLOCK_METRIC, vdbf_blockName(file), data);
  memFree(data, "vdbf_blockMetric");
  return status;
}

static int vdbf_blockInactive(const VdbwFile *file) {
  // The width covers the largest line of any region, so regions handed over out of
  // order are still stored whole.
  uint32_t largest = 0;
  for (const VdbwRegion *r = file->regions; r; r = r->next) {
    if (r->first > largest) largest = r->first;
    if (r->last > largest) largest = r->last;
  }
  int w = vdbrfIntWidth(largest);
  if (file->regionCount > UINT32_MAX) return VDBF_FAILED;
  uint64_t length = vdbf_mulAdd(file->regionCount, 2 * (uint64_t)w, 5);
  if (length > UINT32_MAX) return VDBF_FAILED;
  unsigned char *data = (unsigned char *)memAlloc((size_t)length, "vdbf_blockInactive");
  unsigned char *p = data;
  *p++ = (unsigned char)w;
  vdbrfIntPut(p, (uint32_t)file->regionCount, 4);
  p += 4;
  for (const VdbwRegion *r = file->regions; r; r = r->next) {
    vdbrfIntPut(p, r->first, w);
    p += w;
    vdbrfIntPut(p, r->last, w);
    p += w;
  }
  int status = vdbf_append(length, VDB_BLOCK_INACTIVE, vdbf_blockName(file), data);
  memFree(data, "vdbf_blockInactive");
  return status;
}

static int vdbf_blockMetricProject(void) {
  int wMk = vdbrfIntWidth(METRIC_KIND_COUNT);
  int count = 0;
  for (int k = 0; k < METRIC_KIND_COUNT; k++)
    if (vdbf_perProject[k]) count++;
  uint64_t length = (uint64_t)(1 + wMk + count * (wMk + 4));
  unsigned char *data = (unsigned char *)memAlloc((size_t)length, "vdbf_blockMetricProject");
  unsigned char *p = data;
  *p++ = (unsigned char)wMk;
  vdbrfIntPut(p, (uint32_t)count, wMk);
  p += wMk;
  for (int k = 0; k < METRIC_KIND_COUNT; k++) {
    if (!vdbf_perProject[k]) continue;
    vdbrfIntPut(p, (uint32_t)k, wMk);
    p += wMk;
    vdbrfIntPut(p, metProjectValue(k), 4);
    p += 4;
  }
  int status = vdbf_output ? vdbf_append(length, VDB_BLOCK_PROJECT, "", data) : VDBF_OK;
  memFree(data, "vdbf_blockMetricProject");
  return status;
}

#ifdef VLK_TEST_HOOKS
// Test builds only: VLK_TEST_DATABASE_HOLD="<n>:<path>" holds the process once the file of
// its n-th output database is made, before its blocks are written, while the file at path
// exists (runtime/whole.h's hold): the moment another user could put a link in its place.
static void vdbf_testMade(void) {
  static unsigned long made = 0;
  wholeTestHold("VLK_TEST_DATABASE_HOLD", ++made);
}
#endif

// Closes an output left open.
static void vdbf_closeOutput(void) {
  if (vdbf_output) {
    vdbrfFileClose(vdbf_output);
    vdbf_output = nullptr;
  }
}

int vdbfOutputOpenOn(int fd) {
  vdbf_ensureInit();
  vdbf_closeOutput();
#ifdef VLK_TEST_HOOKS
  vdbf_testMade();
#endif
  VdbrfFile *file = nullptr;
  int status = vdbrfFileCreateOn(fd, &file);
  if (status == VDBRF_LOCKED) return VDBF_LOCKED;
  if (status != VDBRF_OK) return VDBF_FAILED;
  vdbf_output = file;
  return VDBF_OK;
}

int vdbfOutputOpen(const char *path) {
  vdbf_ensureInit();
  vdbf_closeOutput();
  int status = vdbrfFileCreate(path);
  if (status == VDBRF_LOCKED) return VDBF_LOCKED;
  if (status != VDBRF_OK) return VDBF_FAILED;
#ifdef VLK_TEST_HOOKS
  vdbf_testMade();
#endif
  VdbrfFile *file = nullptr;
  status = vdbrfFileOpen(path, &file, 0);
  if (status == VDBRF_OK) {
    vdbf_output = file;
    return VDBF_OK;
  }
  // A read-only open still made a file record; a writer cannot use it.
  vdbrfFileClose(file);
  return status == VDBRF_CANNOT_OPEN ? VDBF_CANNOT_OPEN : VDBF_LOCKED;
}

int vdbfWrite(VdbwFile *file) {
  vdbf_ensureInit();
  if (!file || !file->fileEntity) return VDBF_FAILED;
  VdbfSizes z = vdbfSizesCompute(file->entityCount, file->refCount, file->stringBytes,
                                 file->maxLine, file->maxColumn);
  // Fields of 4 bytes hold every count and length: a file too large for them is not
  // written at all rather than written with wrapped values.
  if (z.entityLength > UINT32_MAX || z.referenceLength > UINT32_MAX) return VDBF_FAILED;
  int status = vdbf_blockEntity(file, z);
  if (status == VDBF_OK) status = vdbf_blockReference(file, z);
  if (status == VDBF_OK && file->fileEntity->metric != 0) status = vdbf_blockMetric(file, z);
  if (status == VDBF_OK && file->regionCount > 0) status = vdbf_blockInactive(file);
  return status;
}

int vdbfOutputClose(void) {
  vdbf_ensureInit();
  int status = vdbf_blockMetricProject();
  if (vdbf_output) {
    if (vdbrfFileClose(vdbf_output) != VDBRF_OK) status = VDBF_FAILED;
    vdbf_output = nullptr;
  }
  return status;
}

int vdbfClose(void) { return vdbfOutputClose(); }

int vdbfOutputIsOpen(void) { return vdbf_output != nullptr; }
