// vdbr.cpp - database reader: block indexing, checked decoding of every block kind, the
// per-file caches and the guarded front.

#include "database/vdbr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/place.h"
#include "database/res.h"
#include "database/vdbrf.h"
#include "database/vdbw.h"
#include "runtime/fil.h"
#include "runtime/shown.h"
#include "runtime/debug.h"
#include "runtime/mem.h"
#include "runtime/whole.h"

namespace {

enum CacheState { CACHE_UNREAD = 0,
                  CACHE_READY = 1,
                  CACHE_ABSENT = 2 };

struct MetricCache {
  int state = CACHE_UNREAD;
  std::string why;  // why it reads as absent, when damaged
  uint32_t fileValue[METRIC_KIND_COUNT] = {};
  uint32_t fileHas = 0;                                 // bit k: kind k stored per file
  std::vector<uint32_t> functionKinds;                  // the per-function kinds in stored order
  std::unordered_map<uint32_t, size_t> functionRecord;  // entity number -> first record
  std::vector<uint32_t> functionValues;                 // record r, kind j at r * kinds + j
};

struct InactiveCache {
  int state = CACHE_UNREAD;
  std::string why;
  std::vector<std::pair<uint32_t, uint32_t>> regions;
};

}  // namespace

struct VdbfFileDetail {
  VdbrfBlock *entityBlock = nullptr;
  VdbrfBlock *referenceBlock = nullptr;
  VdbrfBlock *metricBlock = nullptr;
  VdbrfBlock *inactiveBlock = nullptr;
  int wKind = 1, wFlags = 1, wEnt = 1, wStr = 1, wRef = 1, wLine = 1, wCol = 1;
  uint32_t entitySize = 0, referenceSize = 0;
  uint32_t stringSize = 0;
  char *strings = nullptr;
  uint32_t referenceCount = 0;  // records in the reference block

  // Reference block, checked and kept until close; why it is damaged when it is.
  int referenceState = CACHE_UNREAD;
  std::string referenceWhy;
  unsigned char *referenceData = nullptr;
  std::vector<uint32_t> referenceStart;    // per entity: offset of its first record
  std::vector<uint32_t> referenceCountOf;  // per entity: number of its records

  MetricCache metrics;
  InactiveCache inactive;

  // Entities of this file by name and by long name, built on first use.
  bool namesBuilt = false;
  std::unordered_map<std::string, std::vector<uint32_t>> byName;
};

struct VdbrRefList {
  long count;
  VdbfReference *items;
};

namespace {

struct ProjectCache {
  int state = CACHE_UNREAD;
  std::string why;
  uint32_t value[METRIC_KIND_COUNT] = {};
  uint32_t has = 0;
};

struct FileIndex {
  bool built = false;
  std::unordered_map<std::string, size_t> byLong, byName, byLongLower, byNameLower;
};

// The names under which files are shown (place.h placeShownNames), by recorded path.
struct ShownNames {
  bool built = false;
  std::unordered_map<std::string, std::string> byPath;
  std::unordered_map<const VdbfEntity *, const char *> byEntity;  // into byPath's texts
};

struct ReaderState {
  char *inputName = nullptr;
  VdbrfFile *blockFile = nullptr;
  uint64_t fileSize = 0;
  VdbfFile *files = nullptr;
  std::vector<VdbfFile *> fileOrder;
  VdbrfBlock *projectBlock = nullptr;
  ProjectCache project;
  FileIndex fileIndex;
  ShownNames shown;
  uint32_t serial = 0;
  unsigned long generation = 0;
  int readEntityTrace = 0;
  std::string damage;  // why the last open or check found the database damaged
};

ReaderState &reader() {
  static ReaderState *state = new ReaderState();
  return *state;
}

}  // namespace

// ---- decoding helpers ------------------------------------------------------------------

// A bounded cursor over one block's data: every read checks that it stays inside.
namespace {
struct Cursor {
  const unsigned char *data;
  uint64_t length;
  uint64_t pos;
  bool ok;

  bool need(uint64_t n) {
    if (!ok || n > length || pos > length - n) ok = false;
    return ok;
  }
  uint32_t get(int width) {
    if (width < 1 || width > 4 || !need(static_cast<uint64_t>(width))) {
      ok = false;
      return 0;
    }
    uint32_t v = vdbrfIntGet(data + pos, width);
    pos += static_cast<uint64_t>(width);
    return v;
  }
};
}  // namespace

static bool vdbf_widthOk(int w) { return w >= 1 && w <= 4; }

static bool vdbf_entityKindOk(uint32_t kind) {
  if (kind < 50 || kind > 148) return false;
  return kind == 127 || vdbrKindName(static_cast<VdbKind>(kind))[0] != '\0';
}

// Reads a block's data when its length can be trusted to fit the file; null otherwise.
static unsigned char *vdbf_blockData(VdbrfBlock *block) {
  ReaderState &r = reader();
  if (!block || !r.blockFile) return nullptr;
  uint32_t length = 0;
  vdbrfBlockInfo(block, &length, nullptr, nullptr, nullptr);
  if (length == 0 || length > r.fileSize) return nullptr;
  unsigned char *data = nullptr;
  if (vdbrfBlockRead(r.blockFile, block, &data) != 0) return nullptr;
  return data;
}

static uint32_t vdbf_blockLength(VdbrfBlock *block) {
  uint32_t length = 0;
  vdbrfBlockInfo(block, &length, nullptr, nullptr, nullptr);
  return length;
}

static void vdbf_fileFree(VdbfFile *file) {
  if (!file) return;
  if (file->detail) {
    VdbfFileDetail *d = file->detail;
    if (d->referenceData) vdbrfBlockReadRelease(reader().blockFile, d->referenceData);
    memFree(d->strings, "vdbf_fileFree");
    d->~VdbfFileDetail();
    memFree(d, "vdbf_fileFree");
  }
  memFree(file->entities, "vdbf_fileFree");
  memFree(file->path, "vdbf_fileFree");
  memFree(file, "vdbf_fileFree");
}

static VdbfFile *vdbf_fileNew(const char *path) {
  VdbfFile *file = static_cast<VdbfFile *>(memCalloc(sizeof(VdbfFile), "vdbf_fileNew"));
  file->path = memStr(path ? path : "", "vdbf_fileNew");
  void *raw = memAlloc(sizeof(VdbfFileDetail), "vdbf_fileNew");
  file->detail = new (raw) VdbfFileDetail();
  return file;
}

// "entity 12: " before what is wrong with the record of entity number 12.
static std::string vdbf_entityAt(uint32_t number) {
  return "entity " + std::to_string(number) + ": ";
}

// Decodes one file's entity block; false when it is missing, unreadable or damaged, with
// *why naming the field at fault. Every field is checked against what the writer can
// store: a width of 1 to 4, the length that the count, widths and string area give, an
// entity kind, flags the writer knows, a parent recorded before the entity, and string
// offsets. The writer lays the strings out back to back, entity by entity (name, long
// name, type), each ended by its NUL and none shared: each offset must be where the
// previous string ended and the last string must end the area, so a NUL overwritten or
// added, an offset changed or a string area overwritten shows here. The bytes of a name
// are not checked otherwise: the analyzer stores any byte but NUL (bytes above 127 belong
// to names, a path may hold any). Entity 1 is the file itself: a file kind whose long name
// is the block's name.
static bool vdbf_entityDecode(VdbfFile *file, std::string *why) {
  ReaderState &r = reader();
  VdbfFileDetail *d = file->detail;
  uint32_t length = vdbf_blockLength(d->entityBlock);
  unsigned char *data = vdbf_blockData(d->entityBlock);
  if (!data) {
    *why = "it cannot be read";
    return false;
  }
  bool ok = false;
  do {
    Cursor c{data, length, 0, true};
    uint32_t n = c.get(4);
    d->wKind = static_cast<int>(c.get(1));
    d->wFlags = static_cast<int>(c.get(1));
    d->wRef = static_cast<int>(c.get(1));
    d->wLine = static_cast<int>(c.get(1));
    d->wCol = static_cast<int>(c.get(1));
    uint32_t S = c.get(4);
    if (!c.ok) {
      *why = "its head is cut short";
      break;
    }
    if (n == 0) {
      *why = "an entity count of 0";
      break;
    }
    // Kinds and flags take one byte: a 0 byte ends a reference list only because no
    // record's kind begins with one.
    if (d->wKind != 1 || d->wFlags != 1) {
      *why = "a kind or flags width other than 1";
      break;
    }
    if (!vdbf_widthOk(d->wRef) || !vdbf_widthOk(d->wLine) || !vdbf_widthOk(d->wCol)) {
      *why = "a field width outside 1 to 4";
      break;
    }
    d->wEnt = vdbrfIntWidth(n);
    d->wStr = vdbrfIntWidth(S);
    d->entitySize = static_cast<uint32_t>(d->wKind + d->wFlags + 3 * d->wStr + d->wEnt + d->wRef);
    d->referenceSize = static_cast<uint32_t>(d->wKind + d->wEnt + d->wLine + d->wCol);
    uint64_t expected = 13 + static_cast<uint64_t>(n) * d->entitySize + S;
    if (expected != length) {
      *why = "its length does not match its entity count " + std::to_string(n) +
             " and string area of " + std::to_string(S) + " bytes";
      break;
    }
    const unsigned char *area = data + 13 + static_cast<uint64_t>(n) * d->entitySize;
    if (S > 0 && area[S - 1] != '\0') {  // every string must end inside the area
      *why = "its string area does not end with a string's end";
      break;
    }
    d->stringSize = S;
    d->strings = S ? static_cast<char *>(memDup(area, S, "vdbf_entityDecode")) : nullptr;
    file->count = n;
    file->entities =
        static_cast<VdbfEntity *>(memCalloc(sizeof(VdbfEntity) * n, "vdbf_entityDecode"));
    bool good = true;
    uint64_t next = 0;  // where the next string stored must begin in the area
    for (uint32_t i = 0; i < n && good; i++) {
      VdbfEntity *e = &file->entities[i];
      uint32_t kind = c.get(d->wKind);
      uint32_t flags = c.get(d->wFlags);
      uint32_t off[3];
      for (uint32_t &o : off) o = c.get(d->wStr);
      uint32_t parent = c.get(d->wEnt);
      uint32_t refOffset = c.get(d->wRef);
      good = false;
      if (!c.ok) *why = vdbf_entityAt(i + 1) + "its record is cut short";
      else if (!vdbf_entityKindOk(kind)) *why = vdbf_entityAt(i + 1) + "kind " + std::to_string(kind) + " is no entity kind";
      else if (flags & ~static_cast<uint32_t>(VDB_FLAGS_ALL)) *why = vdbf_entityAt(i + 1) + "flags " + std::to_string(flags) + " hold a flag no writer sets";
      else if (parent > i) *why = vdbf_entityAt(i + 1) + "its parent " + std::to_string(parent) + " is not an entity before it";
      else good = true;
      if (!good) break;
      const char *text[3];
      for (int k = 0; k < 3 && good; k++) {
        text[k] = nullptr;
        if (off[k] == 0) continue;
        if (off[k] - 1 != next) {
          good = false;
          *why = vdbf_entityAt(i + 1) + "a string offset of " + std::to_string(off[k]) +
                 " where the next string begins at " + std::to_string(next + 1);
          break;
        }
        text[k] = d->strings + next;
        next += strlen(text[k]) + 1;  // the area ends with a NUL
      }
      if (!good) break;
      if (i == 0 && (vdbrKindClass(static_cast<VdbKind>(kind)) != VDB_CLASS_FILE ||
                     strcmp(text[1] ? text[1] : "", file->path) != 0)) {
        good = false;
        *why = "entity 1 is not the file the block names";
        break;
      }
      e->kind = static_cast<VdbKind>(kind);
      e->flags = flags;
      e->name = text[0] ? text[0] : text[1];
      e->longname = text[1] ? text[1] : text[0];
      e->type = text[2];
      e->parent = parent ? &file->entities[parent - 1] : nullptr;
      e->refOffset = refOffset;
      e->serial = ++r.serial;
      e->file = file;
      e->ring = e;
      e->canonical = nullptr;
      if (r.readEntityTrace)
        printf("Vdbf: entity %lu kind=%u name=%s\n", static_cast<unsigned long>(e->serial),
               kind, e->name ? e->name : "");
    }
    if (!good) break;
    if (next != S) {
      *why = "its string area holds " + std::to_string(S - next) + " bytes that no entity names";
      break;
    }
    if (d->referenceBlock) {
      uint32_t refLength = vdbf_blockLength(d->referenceBlock);
      d->referenceCount = refLength >= n ? (refLength - n) / d->referenceSize : 0;
    }
    ok = true;
  } while (false);
  vdbrfBlockReadRelease(r.blockFile, data);
  return ok;
}

// A record's place in the sum that pairs every reference's two records: the forward
// record (odd kind) on its source and the reverse one (the even kind after it) on its
// target count the same tuple, once added and once taken away.
static uint64_t vdbf_pairHash(uint32_t source, uint32_t kind, uint32_t target, uint32_t line,
                              uint32_t column) {
  uint64_t h = (static_cast<uint64_t>(source) << 32 | target) * 0x9e3779b97f4a7c15ULL;
  h ^= (static_cast<uint64_t>(line) << 32 | column) + 0x632be59bd9b4e019ULL + (h << 6) + (h >> 2);
  h ^= static_cast<uint64_t>(kind) * 0xd6e8feb86659fd93ULL;
  // splitmix64's finaliser: every input bit reaches every output bit.
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

// Reads and checks a file's reference block once; a damaged block reads as absent, with
// d->referenceWhy naming the field at fault. Lists lie back to back in entity order, each
// at its entity's reference offset and ended by a 0 byte; a record holds a reference kind
// and an entity of the file. The writer stores every reference twice, forward on its
// source and reverse on its target with the same line and column, and raises each
// holder's flags from the kinds it holds: a record changed without its pair, or flags
// that its records do not give, are damage too.
static void vdbf_referenceLoad(VdbfFile *file) {
  VdbfFileDetail *d = file->detail;
  if (d->referenceState != CACHE_UNREAD) return;
  d->referenceState = CACHE_ABSENT;
  uint32_t length = vdbf_blockLength(d->referenceBlock);
  unsigned char *data = vdbf_blockData(d->referenceBlock);
  if (!data) {
    d->referenceWhy = "it cannot be read";
    return;
  }
  std::vector<uint32_t> start(file->count), count(file->count);
  uint64_t pos = 0;
  bool good = true;
  const uint64_t size = d->referenceSize;
  uint64_t pairs = 0;
  std::string &why = d->referenceWhy;
  for (uint32_t i = 0; i < file->count && good; i++) {
    const VdbfEntity &e = file->entities[i];
    if (e.refOffset != pos) {
      why = vdbf_entityAt(i + 1) + "its references are at " + std::to_string(pos) +
            ", not at its reference offset " + std::to_string(e.refOffset);
      good = false;
      break;
    }
    start[i] = static_cast<uint32_t>(pos);
    uint32_t records = 0;
    uint32_t flags = 0;
    for (;;) {
      if (pos >= length) {
        why = vdbf_entityAt(i + 1) + "its references run past the end of the block";
        good = false;
        break;
      }
      if (data[pos] == 0) {
        pos++;
        break;
      }
      if (pos + size > length) {
        why = vdbf_entityAt(i + 1) + "its references run past the end of the block";
        good = false;
        break;
      }
      const unsigned char *q = data + pos;
      uint32_t kind = vdbrfIntGet(q, d->wKind);
      uint32_t target = vdbrfIntGet(q + d->wKind, d->wEnt);
      uint32_t line = vdbrfIntGet(q + d->wKind + d->wEnt, d->wLine);
      uint32_t column = vdbrfIntGet(q + d->wKind + d->wEnt + d->wLine, d->wCol);
      if (kind < 1 || kind > 42) {
        why = vdbf_entityAt(i + 1) + "reference kind " + std::to_string(kind) + " is no reference kind";
        good = false;
        break;
      }
      if (target < 1 || target > file->count) {
        why = vdbf_entityAt(i + 1) + "a reference to entity " + std::to_string(target) +
              " of " + std::to_string(file->count);
        good = false;
        break;
      }
      if (kind % 2)
        pairs += vdbf_pairHash(i + 1, kind, target, line, column);
      else
        pairs -= vdbf_pairHash(target, kind - 1, i + 1, line, column);
      flags |= vdbRefKindFlags(static_cast<VdbKind>(kind));
      pos += size;
      records++;
    }
    if (good && flags != e.flags) {
      why = vdbf_entityAt(i + 1) + "flags " + std::to_string(e.flags) + " where its references give " +
            std::to_string(flags);
      good = false;
    }
    count[i] = records;
  }
  if (good && pos != length) {
    why = "it holds " + std::to_string(length - pos) + " bytes past the last entity's references";
    good = false;
  }
  if (good && pairs != 0) {
    why = "a reference's record does not match its other record";
    good = false;
  }
  if (!good) {
    vdbrfBlockReadRelease(reader().blockFile, data);
    return;
  }
  d->referenceData = data;
  d->referenceStart.swap(start);
  d->referenceCountOf.swap(count);
  d->referenceState = CACHE_READY;
}

static uint32_t vdbf_entityIndex(const VdbfEntity *e) {
  return static_cast<uint32_t>(e - e->file->entities);
}

static uint32_t vdbf_referenceCountOf(const VdbfEntity *e) {
  VdbfFile *file = e->file;
  vdbf_referenceLoad(file);
  if (file->detail->referenceState != CACHE_READY) return 0;
  return file->detail->referenceCountOf[vdbf_entityIndex(e)];
}

static void vdbf_referenceFill(const VdbfEntity *e, VdbfReference *out) {
  VdbfFile *file = e->file;
  VdbfFileDetail *d = file->detail;
  uint32_t idx = vdbf_entityIndex(e);
  const unsigned char *p = d->referenceData + d->referenceStart[idx];
  for (uint32_t k = 0; k < d->referenceCountOf[idx]; k++, p += d->referenceSize) {
    const unsigned char *q = p;
    out[k].file = file;
    out[k].kind = static_cast<VdbKind>(vdbrfIntGet(q, d->wKind));
    q += d->wKind;
    out[k].target = &file->entities[vdbrfIntGet(q, d->wEnt) - 1];
    q += d->wEnt;
    out[k].line = vdbrfIntGet(q, d->wLine);
    q += d->wLine;
    out[k].column = vdbrfIntGet(q, d->wCol);
  }
}

// A metric kind read from a block: one of the kinds, and not one already read in its list
// (bit k of *seen).
static bool vdbf_metricKindNew(uint32_t kind, uint32_t *seen) {
  if (kind >= METRIC_KIND_COUNT || (*seen & (1u << kind))) return false;
  *seen |= 1u << kind;
  return true;
}

// Reads and checks a file's metric block once; a damaged block reads as absent, with
// m.why naming the field at fault: widths of 1 to 4, kinds that are metric kinds and
// each listed once, no more function records than entities, each for a function of the
// file (Function or Static Function, as the writer picks them) and once, and a length
// that the records fill exactly.
static void vdbf_metricLoad(VdbfFile *file) {
  MetricCache &m = file->detail->metrics;
  if (m.state != CACHE_UNREAD) return;
  m.state = CACHE_ABSENT;
  uint32_t length = vdbf_blockLength(file->detail->metricBlock);
  unsigned char *data = vdbf_blockData(file->detail->metricBlock);
  if (!data) {
    m.why = "it cannot be read";
    return;
  }
  Cursor c{data, length, 0, true};
  int wmk = static_cast<int>(c.get(1));
  int went = static_cast<int>(c.get(1));
  std::string why;
  MetricCache fresh;
  std::vector<int> widths;
  do {
    if (!c.ok || !vdbf_widthOk(wmk) || !vdbf_widthOk(went)) {
      why = "a field width outside 1 to 4";
      break;
    }
    uint32_t nfunc = c.get(went);
    uint32_t F = c.get(wmk);
    uint32_t G = c.get(wmk);
    if (!c.ok) {
      why = "its head is cut short";
      break;
    }
    if (nfunc > file->count) {
      why = std::to_string(nfunc) + " function records for " + std::to_string(file->count) + " entities";
      break;
    }
    if (F > METRIC_KIND_COUNT || G > METRIC_KIND_COUNT ||
        !c.need(static_cast<uint64_t>(F) * (wmk + 4) + static_cast<uint64_t>(G) * (wmk + 1))) {
      why = "its kind counts do not fit its length";
      break;
    }
    for (uint32_t i = 0; why.empty() && i < F; i++) {
      uint32_t k = c.get(wmk);
      uint32_t v = c.get(4);
      if (!vdbf_metricKindNew(k, &fresh.fileHas)) why = "file metric kind " + std::to_string(k);
      else fresh.fileValue[k] = v;
    }
    uint64_t recordSize = static_cast<uint64_t>(went);
    uint32_t functionHas = 0;
    for (uint32_t i = 0; why.empty() && i < G; i++) {
      uint32_t k = c.get(wmk);
      int w = static_cast<int>(c.get(1));
      if (!vdbf_metricKindNew(k, &functionHas)) why = "function metric kind " + std::to_string(k);
      else if (!vdbf_widthOk(w)) why = "a value width outside 1 to 4";
      fresh.functionKinds.push_back(k);
      widths.push_back(w);
      recordSize += static_cast<uint64_t>(w);
    }
    if (!why.empty()) break;
    if (!c.need(recordSize * nfunc) || c.pos + recordSize * nfunc != length) {
      why = "its length does not match its " + std::to_string(nfunc) + " function records";
      break;
    }
    fresh.functionValues.reserve(static_cast<size_t>(nfunc) * G);
    for (uint32_t r = 0; why.empty() && r < nfunc; r++) {
      uint32_t entity = c.get(went);
      VdbKind kind = entity >= 1 && entity <= file->count ? file->entities[entity - 1].kind : 0;
      if (kind != VDB_KIND_FUNCTION && kind != VDB_KIND_STATIC_FUNCTION)
        why = "a function record of entity " + std::to_string(entity) + ", which is no function";
      else if (!fresh.functionRecord.emplace(entity, static_cast<size_t>(r)).second)
        why = "two function records of entity " + std::to_string(entity);
      for (uint32_t j = 0; j < G; j++) fresh.functionValues.push_back(c.get(widths[j]));
    }
  } while (false);
  vdbrfBlockReadRelease(reader().blockFile, data);
  if (!why.empty()) {
    m.why = why;
    return;
  }
  fresh.state = CACHE_READY;
  m = std::move(fresh);
}

// Reads and checks a file's inactive-lines block once; a damaged block reads as absent:
// a width of 1 to 4 and a length that the regions fill exactly.
static void vdbf_inactiveLoad(VdbfFile *file) {
  InactiveCache &ic = file->detail->inactive;
  if (ic.state != CACHE_UNREAD) return;
  ic.state = CACHE_ABSENT;
  uint32_t length = vdbf_blockLength(file->detail->inactiveBlock);
  unsigned char *data = vdbf_blockData(file->detail->inactiveBlock);
  if (!data) {
    ic.why = "it cannot be read";
    return;
  }
  Cursor c{data, length, 0, true};
  int w = static_cast<int>(c.get(1));
  uint32_t count = c.get(4);
  if (!c.ok || !vdbf_widthOk(w)) {
    ic.why = "a field width outside 1 to 4";
  } else if (static_cast<uint64_t>(count) * 2 * w != length - c.pos) {
    ic.why = "its length does not match its " + std::to_string(count) + " regions";
  } else {
    std::vector<std::pair<uint32_t, uint32_t>> regions;
    regions.reserve(count);
    for (uint32_t i = 0; i < count; i++) {
      uint32_t first = c.get(w);
      uint32_t last = c.get(w);
      regions.emplace_back(first, last);
    }
    ic.regions.swap(regions);
    ic.state = CACHE_READY;
  }
  vdbrfBlockReadRelease(reader().blockFile, data);
}

// Reads and checks the project metric block once: a width of 1 to 4, metric kinds each
// listed once, a length that the pairs fill exactly.
static void vdbf_projectLoad(void) {
  ReaderState &r = reader();
  if (r.project.state != CACHE_UNREAD) return;
  r.project.state = CACHE_ABSENT;
  uint32_t length = vdbf_blockLength(r.projectBlock);
  unsigned char *data = vdbf_blockData(r.projectBlock);
  if (!data) {
    r.project.why = "it cannot be read";
    return;
  }
  Cursor c{data, length, 0, true};
  int wmk = static_cast<int>(c.get(1));
  ProjectCache fresh;
  std::string why;
  if (!c.ok || !vdbf_widthOk(wmk)) {
    why = "a field width outside 1 to 4";
  } else {
    uint32_t count = c.get(wmk);
    if (!c.ok || count > METRIC_KIND_COUNT ||
        static_cast<uint64_t>(count) * (wmk + 4) != length - c.pos) {
      why = "its length does not match its " + std::to_string(count) + " metrics";
    } else {
      for (uint32_t i = 0; why.empty() && i < count; i++) {
        uint32_t k = c.get(wmk);
        uint32_t v = c.get(4);
        if (!vdbf_metricKindNew(k, &fresh.has)) why = "metric kind " + std::to_string(k);
        else fresh.value[k] = v;
      }
    }
  }
  vdbrfBlockReadRelease(r.blockFile, data);
  if (!why.empty()) {
    r.project.why = why;
    return;
  }
  fresh.state = CACHE_READY;
  r.project = fresh;
}

// ---- decoding layer ---------------------------------------------------------------------

// How a message names a block: by its kind and the file it belongs to.
static std::string vdbf_blockTitle(uint32_t kind, const char *name) {
  std::string file = "'" + strShown(name ? name : "") + "'";
  switch (kind) {
    case VDB_BLOCK_ENTITY: return "the entity block of " + file;
    case VDB_BLOCK_REFERENCE: return "the reference block of " + file;
    case VDB_BLOCK_METRIC: return "the metric block of " + file;
    case VDB_BLOCK_INACTIVE: return "the inactive-lines block of " + file;
    case VDB_BLOCK_PROJECT: return "the project metric block";
    default: return "a block of unknown kind " + std::to_string(kind) + " (" + file + ")";
  }
}

// Why the block file could not list the blocks of a file of this format: walks the block
// heads as it does and names the block where the walk stops, by the whole block before it.
static std::string vdbf_walkDamage(int fd, uint64_t size) {
  std::string block = "the first block";
  uint64_t at = VDBRF_HEADER_SIZE;
  while (at < size) {
    unsigned char head[VDBRF_HEAD_SIZE];
    if (size - at < VDBRF_HEAD_SIZE) return "the file is cut short in the head of " + block;
    if (wholeReadAt(fd, head, sizeof head, at) != 0) return block + " cannot be read";
    uint32_t length = vdbrfIntGet(head, 4), kind = vdbrfIntGet(head + 4, 4);
    uint32_t nameLength = vdbrfIntGet(head + 12, 4);
    if (nameLength == 0) return "the head of " + block + " is damaged (a name length of 0)";
    if (nameLength > size - at - VDBRF_HEAD_SIZE)
      return "the file is cut short in the name of " + block + ", or its name length is damaged";
    // Enough of the name to say which file the block belongs to.
    std::string name(nameLength < 4096 ? nameLength : 4096, '\0');
    if (wholeReadAt(fd, name.data(), name.size(), at + VDBRF_HEAD_SIZE) != 0) return block + " cannot be read";
    block = "the block after " + vdbf_blockTitle(kind, name.c_str());
    at += VDBRF_HEAD_SIZE + static_cast<uint64_t>(nameLength) + length;
  }
  return "its blocks do not read";
}

// The header of a file the block reader refused: the magic of this format (then the file is
// damaged, and *why says how) or another format. Byte 8 is the lock byte, which a writer sets
// only to 0 or 1: anything else is damage, not a running analysis. A database header (or the
// start of one, in a file cut inside it) over blocks that do not read is a damaged database.
static int vdbf_headerStatus(const char *name, std::string *why) {
  static const unsigned char magic[8] = {'v', 'd', 'b', 0, 0, 0, 2, 0};
  unsigned char head[9];
  // Without waiting: the name was a regular file a moment ago, but may not be now.
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return VDBR_CANNOT_OPEN;
  size_t got = 0;
  struct stat sb;
  if (wholeRead(fd, head, sizeof head, &got) == WHOLE_READ || fstat(fd, &sb) != 0) {
    close(fd);
    return VDBR_CANNOT_OPEN;
  }
  size_t magicGot = got < 8 ? got : 8;
  int status = VDBR_DAMAGED;
  if (memcmp(head, magic, magicGot) != 0) status = VDBR_BAD_FORMAT;
  else if (got < 9) *why = "the file is cut short in its header";
  else if (head[8] > 1) *why = "damaged lock byte";
  else *why = vdbf_walkDamage(fd, static_cast<uint64_t>(sb.st_size));
  close(fd);
  return status;
}

// An analysis appends blocks and writes the project metric block last, so a file that was
// cut short, or whose block lengths were damaged, shows itself here: a block whose data
// runs past the end of the file, or a last block that is not the project block. Empty
// when the blocks are complete, else why they are not, with the block at fault.
static std::string vdbf_blocksDamage(VdbrfBlocklist *list, long count) {
  const uint64_t size = reader().fileSize;
  if (count < 1) return "the file is cut short after its header: it holds no block";
  for (long i = 1; i <= count; i++) {
    VdbrfBlock *b = vdbrfBlocklistItem(list, i);
    if (b->offset > size || b->length > size - b->offset)
      return "the file is cut short in " + vdbf_blockTitle(b->kind, b->name) +
             ", or that block's length is damaged";
  }
  uint32_t kind = 0;
  const char *name = nullptr;
  vdbrfBlockInfo(vdbrfBlocklistItem(list, count), nullptr, &kind, nullptr, &name);
  if (kind != VDB_BLOCK_PROJECT)
    return "the file is cut short after " + vdbf_blockTitle(kind, name) +
           ": the project metric block is missing";
  return std::string();
}

// The project metric block ends an analysis: a block after it (the blocks of another
// database appended, say) belongs to no analysis of this file. Empty when none follows.
static std::string vdbf_afterProject(VdbrfBlocklist *list, long count) {
  for (long i = 1; i < count; i++) {
    if (vdbrfBlocklistItem(list, i)->kind != VDB_BLOCK_PROJECT) continue;
    const VdbrfBlock *next = vdbrfBlocklistItem(list, i + 1);
    return "the project metric block is followed by " + vdbf_blockTitle(next->kind, next->name) +
           ": nothing may come after it";
  }
  return std::string();
}

// What is wrong with one block's head (empty: nothing): a kind the writer writes, a name
// whose NUL is its last byte (headStart is where the block's head begins), and for the
// project metric block the empty name.
static std::string vdbf_blockHeadDamage(const VdbrfBlock *b, uint64_t headStart) {
  switch (b->kind) {
    case VDB_BLOCK_ENTITY:
    case VDB_BLOCK_REFERENCE:
    case VDB_BLOCK_METRIC:
    case VDB_BLOCK_INACTIVE:
    case VDB_BLOCK_PROJECT: break;
    default: return vdbf_blockTitle(b->kind, b->name);
  }
  // The block file keeps the name up to its first NUL.
  const uint64_t stored = b->offset - headStart - VDBRF_HEAD_SIZE, kept = strlen(b->name) + 1;
  if (kept > stored)
    return "the name of " + vdbf_blockTitle(b->kind, b->name) + " is damaged (it does not end with a NUL)";
  if (kept < stored)
    return "the name of " + vdbf_blockTitle(b->kind, b->name) + " is damaged (bytes past its end)";
  if (b->kind == VDB_BLOCK_PROJECT && b->name[0])
    return "the project metric block is damaged (it has a name, '" + strShown(b->name) + "')";
  return std::string();
}

// Every analysed file has a reference block: one 0 byte per entity after whole records.
static bool vdbf_referenceFits(const VdbfFile *file) {
  const VdbfFileDetail *d = file->detail;
  if (!d->referenceBlock) return false;
  uint32_t length = vdbf_blockLength(d->referenceBlock);
  return length >= file->count && (length - file->count) % d->referenceSize == 0;
}

void vdbfReadInit(void) {
  debugFlag("vdbf", "readentity", DEBUG_TYPE_BOOL, &reader().readEntityTrace);
}

void vdbfReadReset(void) {
  ReaderState &r = reader();
  resReset();
  for (VdbfFile *f = r.files; f;) {
    VdbfFile *next = f->next;
    vdbf_fileFree(f);
    f = next;
  }
  r.files = nullptr;
  r.fileOrder.clear();
  r.fileOrder.shrink_to_fit();
  r.fileIndex = FileIndex();
  r.shown = ShownNames();
  if (r.blockFile) vdbrfFileClose(r.blockFile);
  r.blockFile = nullptr;
  r.fileSize = 0;
  r.projectBlock = nullptr;
  r.project = ProjectCache();
  r.serial = 0;
}

int vdbfReadInput(const char *name) {
  ReaderState &r = reader();
  vdbfReadReset();
  if (!name) return VDBR_OK;
  VdbrfFile *bf = nullptr;
  int st = vdbrfFileOpen(name, &bf, 1);
  if (st != VDBRF_OK && st != VDBRF_READ_ONLY) {
    if (bf) vdbrfFileClose(bf);
    switch (st) {
      case VDBRF_BAD_FORMAT: {
        std::string why;
        int status = vdbf_headerStatus(name, &why);
        if (status == VDBR_DAMAGED) r.damage = why;
        return status;
      }
      case VDBRF_MISSING: return VDBR_MISSING;
      case VDBRF_CANNOT_OPEN: return VDBR_CANNOT_OPEN;
      default: return VDBR_LOCKED;
    }
  }
  r.blockFile = bf;
  struct stat sb;
  if (stat(name, &sb) != 0) {
    vdbfReadReset();
    return VDBR_CANNOT_OPEN;
  }
  r.fileSize = static_cast<uint64_t>(sb.st_size);

  VdbrfBlocklist *list = nullptr;
  long count = 0;
  vdbrfBlocklist(bf, &list, &count);
  std::unordered_map<std::string, VdbfFile *> byPath;
  VdbfFile *last = nullptr;
  std::string orphan;
  uint64_t metricBlocks = 0;
  // Each file's entity and metric blocks: one analysis of a file writes one of each.
  std::unordered_map<const VdbfFile *, std::pair<uint64_t, uint64_t>> blocksOf;
  for (int pass = 1; pass <= 2; pass++) {
    for (long i = 1; i <= count; i++) {
      VdbrfBlock *b = vdbrfBlocklistItem(list, i);
      uint32_t kind = 0;
      const char *bname = nullptr;
      vdbrfBlockInfo(b, nullptr, &kind, nullptr, &bname);
      std::string key(bname ? bname : "");
      if (pass == 1) {
        if (kind == VDB_BLOCK_ENTITY) {
          auto it = byPath.find(key);
          VdbfFile *f;
          if (it == byPath.end()) {
            f = vdbf_fileNew(key.c_str());
            byPath.emplace(key, f);
            if (last) last->next = f;
            else r.files = f;
            last = f;
            r.fileOrder.push_back(f);
          } else {
            f = it->second;
          }
          f->detail->entityBlock = b;
          blocksOf[f].first++;
        } else if (kind == VDB_BLOCK_PROJECT) {
          r.projectBlock = b;
        }
      } else if (kind == VDB_BLOCK_REFERENCE || kind == VDB_BLOCK_METRIC ||
                 kind == VDB_BLOCK_INACTIVE) {
        auto it = byPath.find(key);
        if (it == byPath.end()) {
          // A writer puts every such block after its file's entity block: one that belongs
          // to no file is damage (a name or a kind changed), never something to pass over.
          if (orphan.empty())
            orphan = std::string(kind == VDB_BLOCK_REFERENCE ? "a reference"
                                 : kind == VDB_BLOCK_METRIC  ? "a metric"
                                                             : "an inactive-lines") +
                     " block belongs to no file ('" + strShown(key) + "')";
          continue;
        }
        VdbfFileDetail *d = it->second->detail;
        if (kind == VDB_BLOCK_REFERENCE) d->referenceBlock = b;
        else if (kind == VDB_BLOCK_METRIC) d->metricBlock = b;
        else d->inactiveBlock = b;
        if (kind == VDB_BLOCK_METRIC) {
          metricBlocks++;
          blocksOf[it->second].second++;
        }
      }
    }
  }
  // A cut file first (its last block is the one at fault), then each block's head in file
  // order, then a block after the project metric block, then blocks that belong to no file, then each file's entity and reference
  // blocks, the project metric block, and the metric blocks against its count.
  std::string damage = vdbf_blocksDamage(list, count);
  uint64_t headStart = VDBRF_HEADER_SIZE;
  for (long i = 1; i <= count && damage.empty(); i++) {
    VdbrfBlock *b = vdbrfBlocklistItem(list, i);
    damage = vdbf_blockHeadDamage(b, headStart);
    headStart = b->offset + b->length;
  }
  if (damage.empty()) damage = vdbf_afterProject(list, count);
  vdbrfBlocklistRelease(list);
  if (damage.empty()) damage = orphan;
  for (VdbfFile *f = r.files; f && damage.empty(); f = f->next) {
    std::string why;
    if (!vdbf_entityDecode(f, &why))
      damage = "the entity block of '" + strShown(f->path) + "' is damaged (" + why + ")";
    else if (!vdbf_referenceFits(f))
      damage = "the reference block of '" + strShown(f->path) + "' is missing or damaged";
  }
  if (damage.empty()) {
    vdbf_projectLoad();
    if (r.project.state != CACHE_READY) damage = "the project metric block is damaged (" + r.project.why + ")";
  }
  // A file analysed n times (named twice, say) has n entity blocks and at most n metric
  // blocks: one more is a copy, or the block of another file given its name (which then
  // has none, so the count below holds).
  for (VdbfFile *f = r.files; f && damage.empty(); f = f->next) {
    const auto &[entities, metrics] = blocksOf[f];
    if (metrics > entities)
      damage = "the file '" + strShown(f->path) + "' has " + std::to_string(metrics) + " metric blocks but " +
               std::to_string(entities) + (entities == 1 ? " entity block" : " entity blocks");
  }
  // An analysis writes one metric block for each file it measured, and counts them in the
  // project metric block: fewer blocks means one was lost (removed, or its kind changed),
  // more that one was added. The first file without one is named.
  if (damage.empty() && (r.project.has >> METRIC_COUNT_FILES & 1u) &&
      r.project.value[METRIC_COUNT_FILES] != metricBlocks) {
    damage = "the project metric block counts " + std::to_string(r.project.value[METRIC_COUNT_FILES]) +
             " measured files where the database holds " + std::to_string(metricBlocks) + " metric blocks";
    for (VdbfFile *f = r.files; f; f = f->next)
      if (!f->detail->metricBlock) {
        damage = "the metric block of '" + strShown(f->path) + "' is missing (" + damage + ")";
        break;
      }
  }
  bool complete = damage.empty();
  if (!complete) {
    vdbfReadReset();
    r.damage = damage;
    return VDBR_DAMAGED;
  }
  return VDBR_OK;
}


// ---- guarded front -----------------------------------------------------------------------

static bool vdbr_open(void) { return reader().inputName != nullptr; }

// Resolution links rings and chooses canonical entities; every operation that reads them
// runs it first.
static void vdbr_resolve(void) {
  if (vdbr_open()) resCount(reader().files);
}

static VdbfEntity *vdbr_canonical(const VdbfEntity *e) {
  if (!e) return nullptr;
  vdbr_resolve();
  return e->canonical ? e->canonical : const_cast<VdbfEntity *>(e);
}

void vdbrInit(void) {
  if (sizeof(VdbInt1) != 1 || sizeof(VdbInt2) != 2 || sizeof(VdbInt4) != 4) {
    if (sizeof(VdbInt1) != 1) printf("sizeof VdbInt1 = %d\n", static_cast<int>(sizeof(VdbInt1)));
    if (sizeof(VdbInt2) != 2) printf("sizeof VdbInt2 = %d\n", static_cast<int>(sizeof(VdbInt2)));
    if (sizeof(VdbInt4) != 4) printf("sizeof VdbInt4 = %d\n", static_cast<int>(sizeof(VdbInt4)));
    exit(1);
  }
  vdbfReadInit();
  vdbwInit();
}

int vdbrSetInput(const char *name) {
  vdbrReset();
  reader().damage.clear();
  if (!name) return VDBR_OK;
  reader().inputName = memStr(name, "vdbrSetInput");
  reader().generation++;
  return vdbfReadInput(name);
}

unsigned long vdbrGeneration(void) { return reader().generation; }

void vdbrReset(void) {
  ReaderState &r = reader();
  r.generation++;
  memFree(r.inputName, "vdbrReset");
  r.inputName = nullptr;
  vdbfReadReset();
}

int vdbrCheck(void) {
  if (!vdbr_open()) return VDBR_OK;
  for (VdbfFile *f = reader().files; f; f = f->next) {
    VdbfFileDetail *d = f->detail;
    const char *damaged = nullptr;
    const std::string *why = nullptr;
    vdbf_referenceLoad(f);
    if (d->referenceState != CACHE_READY) {
      damaged = "reference";
      why = &d->referenceWhy;
    }
    if (!damaged && d->metricBlock) {
      vdbf_metricLoad(f);
      if (d->metrics.state != CACHE_READY) {
        damaged = "metric";
        why = &d->metrics.why;
      }
    }
    if (!damaged && d->inactiveBlock) {
      vdbf_inactiveLoad(f);
      if (d->inactive.state != CACHE_READY) {
        damaged = "inactive-lines";
        why = &d->inactive.why;
      }
    }
    if (damaged) {
      reader().damage = std::string("the ") + damaged + " block of '" + strShown(f->path) +
                        "' is damaged" + (why->empty() ? std::string() : " (" + *why + ")");
      return VDBR_DAMAGED;
    }
  }
  return VDBR_OK;
}

const char *vdbrDamage(void) {
  const std::string &damage = reader().damage;
  return damage.empty() ? nullptr : damage.c_str();
}

VdbfFile *vdbrFiles(void) { return vdbr_open() ? reader().files : nullptr; }

long vdbrEntityCount(long *count) {
  long n = vdbr_open() ? resCount(reader().files) : 0;
  if (count) *count = n;
  return n;
}

VdbfEntity *vdbrEntity(long index) {
  return vdbr_open() ? resEntity(reader().files, index) : nullptr;
}

VdbKind vdbrEntityKind(const VdbfEntity *e) {
  if (!e || !vdbr_open()) return 0;
  vdbr_resolve();  // resolution may change kinds
  return e->kind;
}
// Every file that some entity of the database stands for, canonical records only: the
// analysed files are its own, the headers only included are not. Where the shown name is
// not the base name, every file record of that path answers it.
static void vdbr_shownBuild(void) {
  ReaderState &r = reader();
  if (r.shown.built) return;
  r.shown.built = true;
  vdbr_resolve();
  std::vector<std::string> paths;
  std::vector<bool> own;
  for (VdbfFile *f : r.fileOrder)
    for (uint32_t i = 0; i < f->count; i++) {
      const VdbfEntity &e = f->entities[i];
      if (e.longname && e.canonical == &e && vdbrKindClass(e.kind) == VDB_CLASS_FILE) {
        paths.push_back(e.longname);
        own.push_back(i == 0);
      }
    }
  std::vector<std::string> shown = placeShownNames(paths, own);
  for (size_t i = 0; i < paths.size(); i++)
    if (shown[i] != filLeafPart(paths[i])) r.shown.byPath.emplace(paths[i], shown[i]);
  if (r.shown.byPath.empty()) return;
  for (VdbfFile *f : r.fileOrder)
    for (uint32_t i = 0; i < f->count; i++) {
      const VdbfEntity &e = f->entities[i];
      if (!e.longname || vdbrKindClass(e.kind) != VDB_CLASS_FILE) continue;
      auto it = r.shown.byPath.find(e.longname);
      if (it != r.shown.byPath.end()) r.shown.byEntity.emplace(&e, it->second.c_str());
    }
}

const char *vdbrFileShownName(const char *path) {
  if (!path || !vdbr_open()) return nullptr;
  vdbr_shownBuild();
  auto it = reader().shown.byPath.find(path);
  if (it != reader().shown.byPath.end()) return it->second.c_str();
  const char *slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

const char *vdbrEntityName(const VdbfEntity *e) {
  if (!e || !vdbr_open()) return nullptr;
  // A file's own name is its base name; where two files share it, the shown name says
  // which one it is.
  if (vdbrKindClass(e->kind) == VDB_CLASS_FILE) {
    vdbr_shownBuild();
    const ShownNames &sn = reader().shown;
    if (!sn.byEntity.empty()) {
      auto it = sn.byEntity.find(e);
      if (it != sn.byEntity.end()) return it->second;
    }
  }
  return e->name;
}
const char *vdbrEntityLongname(const VdbfEntity *e) {
  return e && vdbr_open() ? e->longname : nullptr;
}
const char *vdbrEntityType(const VdbfEntity *e) { return e && vdbr_open() ? e->type : nullptr; }
VdbfEntity *vdbrEntityParent(const VdbfEntity *e) {
  return e && vdbr_open() ? e->parent : nullptr;
}
long vdbrEntityId(const VdbfEntity *e) { return e && vdbr_open() ? static_cast<long>(e->serial) : 0; }
VdbfEntity *vdbrEntityCanonical(const VdbfEntity *e) {
  return e && vdbr_open() ? vdbr_canonical(e) : nullptr;
}

// Calls fn on every member of the entity's same-entity ring, starting with the entity.
template <typename Fn>
static void vdbr_ringEach(const VdbfEntity *e, Fn fn) {
  vdbr_resolve();
  const VdbfEntity *m = e;
  // Rings never hold more records than the database; the bound guards a broken link.
  for (uint64_t guard = reader().serial + 1; guard > 0; guard--) {
    fn(m);
    const VdbfEntity *next = m->ring;
    if (!next || next == e || next == m) break;
    m = next;
  }
}

int vdbrEntityHas(const VdbfEntity *e, int code) {
  if (!e || !vdbr_open()) return 0;
  uint32_t flag;
  switch (code) {
    case VDBR_HAS_BASE: flag = VDB_FLAG_HAS_BASE; break;
    case VDBR_HAS_CALLS: flag = VDB_FLAG_CALLS; break;
    case VDBR_HAS_CALLED: flag = VDB_FLAG_CALLED; break;
    case VDBR_HAS_RESOLVED_KIND: return vdbKindIsResolved(vdbrEntityKind(e));
    case VDBR_HAS_DERIVED: flag = VDB_FLAG_HAS_DERIVED; break;
    case VDBR_HAS_INCLUDES: flag = VDB_FLAG_INCLUDES; break;
    case VDBR_HAS_INCLUDED: flag = VDB_FLAG_INCLUDED; break;
    case VDBR_HAS_REFERENCED: flag = VDB_FLAG_REFERENCED; break;
    default: return 0;
  }
  int has = 0;
  vdbr_ringEach(e, [&](const VdbfEntity *m) { has |= (m->flags & flag) ? 1 : 0; });
  return has;
}

int vdbrEntityTypeHas(const VdbfEntity *e, const char *word) {
  if (!e || !word || !vdbr_open()) return 0;
  int has = 0;
  vdbr_ringEach(e, [&](const VdbfEntity *m) { has |= (m->type && strstr(m->type, word)) ? 1 : 0; });
  return has;
}

VdbfEntity *vdbrFileEntity(const VdbfEntity *e) {
  if (!e || !vdbr_open() || !vdbKindIsResolved(vdbrEntityKind(e))) return nullptr;
  return vdbr_canonical(&e->file->entities[0]);
}

VdbfEntity *vdbrEntityFileEntity(const VdbfEntity *e) {
  if (!e || !vdbr_open()) return nullptr;
  return vdbr_canonical(&e->file->entities[0]);
}

unsigned long vdbrMetric(const VdbfEntity *e, int metricKind) {
  if (!e || !vdbr_open() || metricKind < 0 || metricKind >= METRIC_KIND_COUNT) return 0;
  VdbKind kind = vdbrEntityKind(e);
  VdbfFile *file = e->file;
  vdbf_metricLoad(file);
  const MetricCache &m = file->detail->metrics;
  if (m.state != CACHE_READY) return 0;
  if (kind == VDB_KIND_CODE_FILE || kind == VDB_KIND_HEADER_FILE) {
    return (m.fileHas & (1u << metricKind)) ? m.fileValue[metricKind] : 0;
  }
  if (kind != VDB_KIND_FUNCTION && kind != VDB_KIND_STATIC_FUNCTION) return 0;
  size_t kinds = m.functionKinds.size();
  size_t j = 0;
  while (j < kinds && m.functionKinds[j] != static_cast<uint32_t>(metricKind)) j++;
  if (j == kinds) return 0;
  auto it = m.functionRecord.find(vdbf_entityIndex(e) + 1);
  if (it == m.functionRecord.end()) return 0;
  return m.functionValues[it->second * kinds + j];
}

unsigned long vdbrProjectMetric(int metricKind) {
  if (!vdbr_open() || metricKind < 0 || metricKind >= METRIC_KIND_COUNT) return 0;
  vdbf_projectLoad();
  const ProjectCache &p = reader().project;
  if (p.state != CACHE_READY || !(p.has & (1u << metricKind))) return 0;
  return p.value[metricKind];
}

int vdbrLineActive(const VdbfEntity *e, long line) {
  if (!e || !vdbr_open()) return 0;
  VdbfFile *file = e->file;
  vdbf_inactiveLoad(file);
  const InactiveCache &ic = file->detail->inactive;
  if (ic.state != CACHE_READY) return 1;
  for (const auto &region : ic.regions) {
    if (line >= static_cast<long>(region.first) && line <= static_cast<long>(region.second))
      return 0;
    if (static_cast<long>(region.second) >= line) break;
  }
  return 1;
}

int vdbrListReference(const VdbfEntity *e, VdbrRefList **list, long *count) {
  if (list) *list = nullptr;
  if (count) *count = 0;
  if (!e || !vdbr_open() || !list) return 0;
  uint64_t total = 0;
  vdbr_ringEach(e, [&](const VdbfEntity *m) { total += vdbf_referenceCountOf(m); });
  VdbrRefList *l = static_cast<VdbrRefList *>(memAlloc(sizeof(VdbrRefList), "vdbrListReference"));
  l->count = static_cast<long>(total);
  l->items = total ? static_cast<VdbfReference *>(
                         memAlloc(sizeof(VdbfReference) * total, "vdbrListReference"))
                   : nullptr;
  uint64_t at = 0;
  vdbr_ringEach(e, [&](const VdbfEntity *m) {
    uint32_t n = vdbf_referenceCountOf(m);
    if (n) vdbf_referenceFill(m, l->items + at);
    at += n;
  });
  *list = l;
  if (count) *count = l->count;
  return 0;
}

const VdbfReference *vdbrListItem(const VdbrRefList *list, long n) {
  if (!list || n < 1 || n > list->count) return nullptr;
  return &list->items[n - 1];
}

void vdbrFreeReference(VdbrRefList *list) {
  if (!list) return;
  memFree(list->items, "vdbrFreeReference");
  memFree(list, "vdbrFreeReference");
}

VdbKind vdbrRefKind(const VdbfReference *ref) { return ref && vdbr_open() ? ref->kind : 0; }
long vdbrRefLine(const VdbfReference *ref) { return ref && vdbr_open() ? ref->line : 0; }
long vdbrRefColumn(const VdbfReference *ref) { return ref && vdbr_open() ? ref->column : 0; }
VdbfEntity *vdbrRefEntity(const VdbfReference *ref) {
  return ref && vdbr_open() ? vdbr_canonical(ref->target) : nullptr;
}
VdbfEntity *vdbrRefFile(const VdbfReference *ref) {
  return ref && vdbr_open() ? vdbr_canonical(&ref->file->entities[0]) : nullptr;
}

static std::string vdbr_lower(const char *s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

static const char *vdbr_leaf(const char *path) {
  const char *leaf = path;
  for (const char *p = path; *p; p++)
    if (*p == '/' || *p == '\\' || *p == ':') leaf = p + 1;
  return leaf;
}

VdbfEntity *vdbrFileLookup(const char *name) {
  if (!name || !vdbr_open()) return nullptr;
  vdbr_resolve();
  ReaderState &r = reader();
  FileIndex &fi = r.fileIndex;
  if (!fi.built) {
    // Each map keeps the first file under a key, so the smallest position over all tests
    // is the first file in load order that passes any of them.
    for (size_t i = 0; i < r.fileOrder.size(); i++) {
      const VdbfEntity *fe = &r.fileOrder[i]->entities[0];
      if (fe->longname) {
        fi.byLong.emplace(fe->longname, i);
        fi.byLongLower.emplace(vdbr_lower(fe->longname), i);
      }
      if (fe->name) {
        fi.byName.emplace(fe->name, i);
        fi.byNameLower.emplace(vdbr_lower(fe->name), i);
      }
    }
    fi.built = true;
  }
  // The tests run in rounds, each over all files: a file whose path is asked for exactly
  // is found even when an earlier file has the same last component.
  size_t best = SIZE_MAX;
  auto take = [&best](const std::unordered_map<std::string, size_t> &m, const std::string &key) {
    auto it = m.find(key);
    if (it != m.end() && it->second < best) best = it->second;
  };
  std::string exact(name), leaf(vdbr_leaf(name));
  std::string lower = vdbr_lower(name), leafLower = vdbr_lower(leaf.c_str());
  take(fi.byLong, exact);
  take(fi.byName, exact);
  if (best == SIZE_MAX && strchr(name, '/')) {
    // Another spelling of a recorded path, or its trailing folders and name: of two files
    // with one base name, the one whose folders match.
    take(fi.byLong, placeResolve("", name));
    for (size_t i = 0; i < r.fileOrder.size() && best == SIZE_MAX; i++) {
      const char *l = r.fileOrder[i]->entities[0].longname;
      if (l && placeTailMatches(l, name)) best = i;
    }
  }
  if (best == SIZE_MAX) take(fi.byName, leaf);
  if (best == SIZE_MAX) {
    take(fi.byLongLower, lower);
    take(fi.byNameLower, lower);
  }
  if (best == SIZE_MAX) take(fi.byNameLower, leafLower);
  if (best == SIZE_MAX) return nullptr;
  return vdbr_canonical(&r.fileOrder[best]->entities[0]);
}

static const std::vector<uint32_t> *vdbr_fileNamed(VdbfFile *file, const char *name) {
  VdbfFileDetail *d = file->detail;
  if (!d->namesBuilt) {
    for (uint32_t i = 0; i < file->count; i++) {
      const VdbfEntity *e = &file->entities[i];
      if (e->longname) d->byName[e->longname].push_back(i);
      if (e->name && (!e->longname || strcmp(e->name, e->longname) != 0))
        d->byName[e->name].push_back(i);
    }
    d->namesBuilt = true;
  }
  auto it = d->byName.find(name);
  return it == d->byName.end() ? nullptr : &it->second;
}

VdbfEntity *vdbrEntityAt(const VdbfEntity *e, const char *name, long line, long column,
                         long *foundLine) {
  if (foundLine) *foundLine = 0;
  if (!e || !name || !vdbr_open()) return nullptr;
  vdbr_resolve();
  VdbfFile *file = e->file;
  const std::vector<uint32_t> *named = vdbr_fileNamed(file, name);
  if (!named || named->empty()) return nullptr;
  if (line == 0) return vdbr_canonical(&file->entities[(*named)[0]]);
  const VdbfEntity *best = nullptr;
  long bestLine = 0, bestDistance = 0, bestColumnDistance = 0;
  std::vector<VdbfReference> refs;
  for (uint32_t idx : *named) {
    const VdbfEntity *candidate = &file->entities[idx];
    vdbr_ringEach(candidate, [&](const VdbfEntity *m) {
      if (m->file != file) return;
      uint32_t n = vdbf_referenceCountOf(m);
      if (!n) return;
      refs.resize(n);
      vdbf_referenceFill(m, refs.data());
      for (const VdbfReference &ref : refs) {
        if (!vdbrRefKindIsReverse(ref.kind)) continue;
        long distance = labs(static_cast<long>(ref.line) - line);
        long columnDistance = labs(static_cast<long>(ref.column) - column);
        if (!best || distance < bestDistance ||
            (distance == 0 && bestDistance == 0 && columnDistance < bestColumnDistance)) {
          best = candidate;
          bestLine = static_cast<long>(ref.line);
          bestDistance = distance;
          bestColumnDistance = columnDistance;
        }
      }
    });
  }
  if (!best) return nullptr;
  if (foundLine) *foundLine = bestLine;
  return vdbr_canonical(best);
}

// Kind tests on entity handles.
#define VDBR_KIND_TEST(name)                        \
  int vdbrKindIs##name(const VdbfEntity *entity) {  \
    return vdbKindIs##name(vdbrEntityKind(entity)); \
  }
VDBR_KIND_TEST(Class)
VDBR_KIND_TEST(Abstract)
VDBR_KIND_TEST(File)
VDBR_KIND_TEST(Function)
VDBR_KIND_TEST(Member)
VDBR_KIND_TEST(MemberFunction)
VDBR_KIND_TEST(Const)
VDBR_KIND_TEST(Pure)
VDBR_KIND_TEST(Named)
VDBR_KIND_TEST(Resolved)
#undef VDBR_KIND_TEST
