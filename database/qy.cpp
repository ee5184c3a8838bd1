// qy.cpp - query layer: the kind table, database open and close, entity questions and the
// reference and relation lists, all answered from the reader.

#include "database/qy.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "database/qyclass.h"
#include "database/vdbkind.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Kind numbers index the table directly, so it holds slots 0 to 254; qyKindLookup turns away any
// number outside that range.
enum { QY_SLOTS = 255 };

// Shared by every query: the kind table built by qyInit, and the name maps of qy_lookupByName,
// which are rebuilt when lookupGeneration no longer equals the reader's generation.
struct QyState {
  QyKind **table = nullptr;
  int initCount = 0;
  // Fallback name lookup: the first canonical index under each name, built on first use.
  unsigned long lookupGeneration = 0;
  bool lookupBuilt = false;
  // exact maps every short and long name to an entity index; fileLower does the same for the
  // lowercased names of file entities only. emplace keeps the first index stored under a key, and
  // indexes are added in rising order, so each key holds its smallest index.
  std::unordered_map<std::string, long> exact, fileLower;
};

// Allocated on the first call and never deleted, so the state is never destroyed at program exit.
QyState &qy() {
  static QyState *state = new QyState();
  return *state;
}

}  // namespace

// Each number gets one heap handle, and qyKindLookup always returns that same pointer for it.
static void qy_kindInit(long number) {
  QyKind *k = static_cast<QyKind *>(memAlloc(sizeof(QyKind), "qy_kindInit"));
  k->kind = static_cast<uint32_t>(number);
  qy().table[number] = k;
}

// A reverse relation kind gets a handle of its own under its own number; the forward number is not
// used here.
static void qy_kindRevInit(long forward, long reverse) {
  (void)forward;
  QyKind *k = static_cast<QyKind *>(memAlloc(sizeof(QyKind), "qy_kindRevInit"));
  k->kind = static_cast<uint32_t>(reverse);
  qy().table[reverse] = k;
}

static bool qy_isEntityKind(long k) {
  return k >= 50 && k <= 148 && k != 56 && k != 125 && k != 143;
}

// Only the first call builds the table; later calls just count. Relation kinds 1 to 42 all get a
// handle: odd numbers and 16 as themselves, the other even numbers through qy_kindRevInit. The
// attribute kinds 250 to 253 and each number qy_isEntityKind accepts also get one.
void qyInit(void) {
  QyState &s = qy();
  if (s.initCount++ > 0) return;
  s.table = static_cast<QyKind **>(memCalloc(sizeof(QyKind *) * QY_SLOTS, "qyInit"));
  for (long k = 250; k <= 253; k++) qy_kindInit(k);
  for (long k = 50; k <= 148; k++)
    if (qy_isEntityKind(k)) qy_kindInit(k);
  for (long k = 1; k <= 15; k += 2) qy_kindInit(k);
  qy_kindInit(16);
  for (long k = 17; k <= 41; k += 2) qy_kindInit(k);
  for (long k = 2; k <= 14; k += 2) qy_kindRevInit(k - 1, k);
  for (long k = 18; k <= 42; k += 2) qy_kindRevInit(k - 1, k);
}

void qyFinish(void) {
  QyState &s = qy();
  if (!s.table) return;
  // Each slot from 1 to 253 is freed, then the table itself.
  for (int k = 1; k <= 253; k++) memFree(s.table[k], "qyFinish");
  memFree(s.table, "qyFinish");
  s.table = nullptr;  // later lookups find no kind instead of a freed table
}

// The extension of the last component is replaced by ".vdb", or ".vdb" is appended when there is
// none; '/', '\\' and ':' all end a component, so a dot in a folder name is never taken.
// "p/a.b/x.vpj" and "p/a.b/x" both give "p/a.b/x.vdb", and a null name gives ".vdb". The result is
// a memStr copy that the caller frees.
char *qyDbPath(const char *name) {
  if (!name) name = "";
  const char *leaf = name;
  for (const char *p = name; *p; p++)
    if (*p == '/' || *p == '\\' || *p == ':') leaf = p + 1;
  const char *dot = strrchr(leaf, '.');
  size_t stem = dot ? static_cast<size_t>(dot - name) : strlen(name);
  std::string path(name, stem);
  path += ".vdb";
  return memStr(path.c_str(), "qyDbPath");
}

// A copy of the reader's damage text, kept here so qyDbDamage can still report it after qyDbClose
// has reset the reader.
static std::string qy_damage;

// Class state is reset first, on success and on failure alike. A null name detaches the reader and
// succeeds with no path. Reader failures map to QY_ codes, and any status not listed maps to
// QY_CANNOT_OPEN. On success the path copy passes to the caller when path is given; otherwise it
// is freed.
int qyDbOpen(const char *name, int *language, char **path, void *reserved,
             QyProgressHook progress) {
  (void)reserved;
  (void)progress;
  qyclassReset();
  if (!name) {
    vdbrSetInput(nullptr);
    if (language) *language = QY_LANGUAGE_C;
    if (path) *path = nullptr;
    return QY_OK;
  }
  char *full = qyDbPath(name);
  int st = vdbrSetInput(full);
  if (st != VDBR_OK) {
    memFree(full, "qyDbOpen");
    if (st == VDBR_BAD_FORMAT) return QY_BAD_FORMAT;
    if (st == VDBR_DAMAGED) return QY_DAMAGED;
    return st == VDBR_LOCKED ? QY_LOCKED : QY_CANNOT_OPEN;
  }
  if (language) *language = QY_LANGUAGE_C;
  if (path) *path = full;
  else memFree(full, "qyDbOpen");
  return QY_OK;
}

int qyDbCheck(void) { return vdbrCheck() == VDBR_OK ? QY_OK : QY_DAMAGED; }

// A null name is never checked. For a real name, a damaged database is closed again and its path
// is freed, so the caller gets QY_DAMAGED and no path.
int qyDbOpenChecked(const char *name, int *language, char **path) {
  int status = qyDbOpen(name, language, path, nullptr, nullptr);
  if (status == QY_OK && name && qyDbCheck() != QY_OK) {
    status = QY_DAMAGED;
    // The reason outlives the close.
    std::string damage = vdbrDamage() ? vdbrDamage() : "";
    qyDbClose();
    qy_damage = damage;
    if (path) {
      memFree(*path, "qyDbOpen");
      *path = nullptr;
    }
    return status;
  }
  // Every other outcome refreshes the saved reason: it is emptied, unless the open itself reported
  // damage and the reader has a text for it.
  qy_damage = status == QY_DAMAGED && vdbrDamage() ? vdbrDamage() : "";
  return status;
}

const char *qyDbDamage(void) { return qy_damage.empty() ? nullptr : qy_damage.c_str(); }

void qyDbClose(void) {
  vdbrReset();
  qyclassReset();
}

// Null pointers are skipped; the reader's totals are cast to int.
void qyProjectMetrics(int *classes, int *files, int *functions, int *lines) {
  if (classes) *classes = static_cast<int>(vdbrProjectMetric(METRIC_COUNT_CLASSES));
  if (files) *files = static_cast<int>(vdbrProjectMetric(METRIC_COUNT_FILES));
  if (functions) *functions = static_cast<int>(vdbrProjectMetric(METRIC_COUNT_FUNCTIONS));
  if (lines) *lines = static_cast<int>(vdbrProjectMetric(METRIC_LINES));
}

// No libraries are kept: the list is always new and empty, and qyLibraryInfo answers no name and
// enabled for any library.
void qyLibraryList(LsList **list) {
  if (list) *list = lsNew();
}

void qyLibraryInfo(void *library, char **name, int *enabled) {
  (void)library;
  if (name) *name = nullptr;
  if (enabled) *enabled = 1;
}

// ---- kinds -------------------------------------------------------------------------------

QyKind *qyKindLookup(long number) {
  QyState &s = qy();
  // Null before qyInit, after qyFinish, or for a number outside the table.
  if (!s.table || number < 0 || number >= QY_SLOTS) return nullptr;
  return s.table[number];
}

const char *qyKindName(const QyKind *kind) {
  return kind ? vdbrKindName(static_cast<VdbKind>(kind->kind)) : nullptr;
}

const char *qyKindGroupName(const QyKind *kind) {
  return kind ? vdbrKindGroupName(static_cast<VdbKind>(kind->kind)) : nullptr;
}

// Numbers are walked in rising order and those without a handle are left out, so the list follows
// kind numbers. A null list pointer returns before anything is allocated.
static void qy_listKinds(LsList **list, long from, long to, bool (*keep)(long)) {
  if (!list) return;
  LsList *l = lsNew();
  for (long k = from; k <= to; k++) {
    if (keep && !keep(k)) continue;
    if (QyKind *kind = qyKindLookup(k)) lsAdd(l, LS_LAST, kind);
  }
  *list = l;
}

// 127 has a handle, so qyKindLookup finds it, but it is kept out of this list.
void qyEntitykindList(LsList **list) {
  qy_listKinds(list, 50, 148, [](long k) { return qy_isEntityKind(k) && k != 127; });
}

void qyRelationkindList(LsList **list) { qy_listKinds(list, 1, 42, nullptr); }

void qyAttribkindList(LsList **list) { qy_listKinds(list, 250, 253, nullptr); }

// The copy returned and the one stored in *name are the same allocation and must be freed once; a
// null kind gives a copy of an empty string.
static char *qy_kindInfo(const QyKind *kind, char **name, const char *tag) {
  char *copy = memStr(kind ? vdbrKindName(static_cast<VdbKind>(kind->kind)) : "", tag);
  if (name) *name = copy;
  return copy;
}

char *qyEntitykindInfo(const QyKind *kind, char **name) {
  return qy_kindInfo(kind, name, "qyEntitykindInfo");
}

// A kind passes an absent filter, or one that holds its handle.
static bool qy_kindPasses(LsList *kinds, const QyKind *kind) {
  // With no filter even a null kind passes. With a filter a null kind never passes, and any other
  // kind passes when lsContains finds its handle in the list.
  if (!kinds) return true;
  if (!kind) return false;
  return lsContains(kinds, kind);
}

// ---- entities ----------------------------------------------------------------------------

void qyEntityList(LsList *kinds, void *ignored, LsList **list) {
  (void)ignored;
  if (!list) return;
  LsList *l = lsNew();
  long count = vdbrEntityCount(nullptr);
  // Entities are numbered from 1 to the reader's count and are listed in that order.
  for (long i = 1; i <= count; i++) {
    VdbfEntity *e = vdbrEntity(i);
    if (qy_kindPasses(kinds, qyEntityKind(e))) lsAdd(l, LS_LAST, e);
  }
  *list = l;
}

// Only ASCII A to Z are lowered; every other byte stays as it is.
static std::string qy_lower(const char *text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

static bool qy_isFileKind(VdbKind k) {
  return k == VDB_KIND_CODE_FILE || k == VDB_KIND_HEADER_FILE ||
         k == VDB_KIND_UNRESOLVED_HEADER_FILE;
}

// The first canonical entity whose short or long name equals the name, files also
// without regard to case: the smallest index found under any of those keys.
static VdbfEntity *qy_lookupByName(const char *name) {
  QyState &s = qy();
  long count = vdbrEntityCount(nullptr);
  // Both maps are rebuilt when they were never built, or when the reader's generation has changed
  // since they were.
  if (!s.lookupBuilt || s.lookupGeneration != vdbrGeneration()) {
    s.exact.clear();
    s.fileLower.clear();
    for (long i = 1; i <= count; i++) {
      VdbfEntity *e = vdbrEntity(i);
      const char *shortName = vdbrEntityName(e), *longName = vdbrEntityLongname(e);
      if (shortName) s.exact.emplace(shortName, i);
      if (longName) s.exact.emplace(longName, i);
      if (qy_isFileKind(vdbrEntityKind(e))) {
        if (shortName) s.fileLower.emplace(qy_lower(shortName), i);
        if (longName) s.fileLower.emplace(qy_lower(longName), i);
      }
    }
    s.lookupBuilt = true;
    s.lookupGeneration = vdbrGeneration();
  }
  // The exact map is searched with the name as given and the file map with its lowercase form, and
  // the smaller index wins: an exact hit at 40 and a file hit at 12 give entity 12. Zero means
  // neither map holds the name.
  long best = 0;
  auto it = s.exact.find(name);
  if (it != s.exact.end()) best = it->second;
  auto jt = s.fileLower.find(qy_lower(name));
  if (jt != s.fileLower.end() && (best == 0 || jt->second < best)) best = jt->second;
  return best ? vdbrEntity(best) : nullptr;
}

void qyEntityLookup(const char *name, const char *file, long line, long column, int exact,
                    VdbfEntity **entity, long *foundLine) {
  // The outputs are cleared first, so each early return leaves them null and 0.
  if (entity) *entity = nullptr;
  if (foundLine) *foundLine = 0;
  if (!name) return;
  // An exact search needs both a file and a non-zero line.
  if (exact && (!file || line == 0)) return;
  VdbfEntity *found = nullptr;
  long at = 0;
  if (file) {
    if (VdbfEntity *fileEntity = vdbrFileLookup(file)) {
      // In exact mode a match found on a line other than the one asked is dropped.
      found = vdbrEntityAt(fileEntity, name, line, column, &at);
      if (found && exact && at != line) {
        found = nullptr;
        at = 0;
      }
    }
  }
  // Without a match in the file, in exact mode too, the entity is searched by name alone and its
  // line is reported as 0.
  if (!found) {
    found = qy_lookupByName(name);
    at = 0;
  }
  if (entity) *entity = found;
  if (foundLine) *foundLine = at;
}

const char *qyEntityName(VdbfEntity *entity, const char **name) {
  const char *n = vdbrEntityName(entity);
  if (name) *name = n;
  return n;
}

const char *qyEntityShortname(VdbfEntity *entity) { return vdbrEntityName(entity); }
const char *qyEntityLongname(VdbfEntity *entity) { return vdbrEntityLongname(entity); }
const char *qyEntityTypetext(VdbfEntity *entity) { return vdbrEntityType(entity); }

QyKind *qyEntityKind(VdbfEntity *entity) {
  return entity ? qyKindLookup(vdbrEntityKind(entity)) : nullptr;
}

int qyEntityKindIn(LsList *kinds, VdbfEntity *entity) {
  return qy_kindPasses(kinds, qyEntityKind(entity)) ? 1 : 0;
}

long qyEntityId(VdbfEntity *entity) { return vdbrEntityId(entity); }

// The parent is given as its canonical entity.
VdbfEntity *qyEntityParent(VdbfEntity *entity) {
  return vdbrEntityCanonical(vdbrEntityParent(entity));
}

VdbfEntity *qyEntityFile(VdbfEntity *entity) { return vdbrFileEntity(entity); }

void qyEntityFilename(VdbfEntity *entity, char **name, long *line) {
  // A null entity returns before the outputs are cleared, so they keep whatever the caller had in
  // them.
  if (!entity) return;
  if (name) *name = nullptr;
  if (line) *line = 0;
  VdbKind kind = vdbrEntityKind(entity);
  if (kind == VDB_KIND_CODE_FILE || kind == VDB_KIND_HEADER_FILE) {
    if (name) *name = memStr(vdbrEntityLongname(vdbrFileEntity(entity)), "qyEntityFilename");
    if (line) *line = 1;
    return;
  }
  // When only the name is asked for, the holding file's long name is given without walking the
  // references.
  if (name && !line) {
    const char *holder = vdbrEntityLongname(vdbrFileEntity(entity));
    *name = holder ? memStr(holder, "qyEntityFilename") : nullptr;
    return;
  }
  VdbrRefList *refs = nullptr;
  long count = 0;
  vdbrListReference(entity, &refs, &count);
  const VdbfReference *chosen = nullptr, *firstMember = nullptr;
  bool defined = false;
  // chosen ends as the first definition, which stops the walk, or else as the last declaration in
  // the reader's order; firstMember is the first class-declare or class-define reference.
  for (long i = 1; i <= count; i++) {
    const VdbfReference *r = vdbrListItem(refs, i);
    VdbKind k = vdbrRefKind(r);
    if (k == VDB_REF_DECLAREIN || k == VDB_REF_CLASS_DECLAREIN) chosen = r;
    if ((k == VDB_REF_CLASS_DECLARE || k == VDB_REF_CLASS_DEFINE) && !firstMember) firstMember = r;
    if (k == VDB_REF_DEFINEIN || k == VDB_REF_CLASS_DEFINEIN) {
      chosen = r;
      defined = true;
      break;
    }
  }
  // A class is recorded as declared wherever its name is, "class C;" ahead as well as its
  // body: the body is the declaration that its members follow in the same file.
  if (!defined && firstMember && vdbrKindIsClass(entity)) {
    const VdbfReference *body = nullptr;
    for (long i = 1; i <= count; i++) {
      const VdbfReference *r = vdbrListItem(refs, i);
      VdbKind k = vdbrRefKind(r);
      if ((k == VDB_REF_DECLAREIN || k == VDB_REF_CLASS_DECLAREIN) &&
          vdbrRefFile(r) == vdbrRefFile(firstMember) && vdbrRefLine(r) <= vdbrRefLine(firstMember) &&
          (!body || vdbrRefLine(r) >= vdbrRefLine(body)))
        body = r;
    }
    if (body) chosen = body;
  }
  // Without any declaration or definition the outputs stay null and 0; a name that is found is a
  // copy the caller frees.
  if (chosen) {
    const char *fileName = vdbrEntityLongname(vdbrRefFile(chosen));
    if (name) *name = fileName ? memStr(fileName, "qyEntityFilename") : nullptr;
    if (line) *line = vdbrRefLine(chosen);
  }
  vdbrFreeReference(refs);
}

int qyFileLineActive(VdbfEntity *file, long line) { return vdbrLineActive(file, line); }

const char *qyFileShownName(const char *path) { return vdbrFileShownName(path); }

// The text is copied, and the return value and *value are the same allocation. A null entity or
// attribute, or an attribute kind outside the four handled, gives null.
char *qyAttribLookup(VdbfEntity *entity, const QyKind *attribute, char **value) {
  const char *text = nullptr;
  if (entity && attribute) {
    switch (attribute->kind) {
      case QY_ATTRIB_FULLNAME: text = vdbrEntityLongname(entity); break;
      case QY_ATTRIB_KIND: text = qyKindGroupName(qyEntityKind(entity)); break;
      case QY_ATTRIB_NAME: text = vdbrEntityName(entity); break;
      case QY_ATTRIB_TYPE: text = vdbrEntityType(entity); break;
      default: break;
    }
  }
  char *copy = text ? memStr(text, "qyAttribLookup") : nullptr;
  if (value) *value = copy;
  return copy;
}

int qyEntityIsUsed(VdbfEntity *entity) { return vdbrEntityHas(entity, VDBR_HAS_REFERENCED); }

int qyEntityHasRelation(VdbfEntity *entity, LsList *referenceKinds, int reverse) {
  // A null entity and a null or empty kind list both answer 0.
  if (!entity || !referenceKinds || lsIsEmpty(referenceKinds)) return 0;
  bool calls = false, called = false, definein = false, include = false, includeby = false,
       base = false, derive = false, other = false;
  // Each asked kind, or its reverse when reverse is set, is sorted into a group that the reader
  // answers from the entity's summary flags, without listing references.
  for (const QyKind *k : lsItems<const QyKind>(referenceKinds)) {
    if (!k) continue;
    VdbKind n = static_cast<VdbKind>(k->kind);
    if (reverse) n = vdbrRefKindReverse(n);
    switch (n) {
      case VDB_REF_ASM_CALL:
      case VDB_REF_CALL:
      case VDB_REF_INACTIVE_CALL: calls = true; break;
      case VDB_REF_ASM_CALLBY:
      case VDB_REF_CALLBY:
      case VDB_REF_INACTIVE_CALLBY: called = true; break;
      case VDB_REF_DEFINEIN: definein = true; break;
      case VDB_REF_INCLUDE: include = true; break;
      case VDB_REF_INCLUDEBY: includeby = true; break;
      case VDB_REF_PRIVATE_BASE:
      case VDB_REF_PROTECTED_BASE:
      case VDB_REF_PUBLIC_BASE:
      case VDB_REF_VIRTUAL_PRIVATE_BASE:
      case VDB_REF_VIRTUAL_PROTECTED_BASE:
      case VDB_REF_VIRTUAL_PUBLIC_BASE: base = true; break;
      case VDB_REF_PRIVATE_DERIVE:
      case VDB_REF_PROTECTED_DERIVE:
      case VDB_REF_PUBLIC_DERIVE:
      case VDB_REF_VIRTUAL_PRIVATE_DERIVE:
      case VDB_REF_VIRTUAL_PROTECTED_DERIVE:
      case VDB_REF_VIRTUAL_PUBLIC_DERIVE: derive = true; break;
      default: other = true; break;
    }
  }
  // A single kind outside the groups makes the whole answer come from walking the references,
  // where every asked kind is tested; when reverse is set, each reference kind is reversed before
  // it meets the filter.
  if (other) {
    VdbrRefList *refs = nullptr;
    long count = 0;
    vdbrListReference(entity, &refs, &count);
    int found = 0;
    for (long i = 1; i <= count && !found; i++) {
      VdbKind k = vdbrRefKind(vdbrListItem(refs, i));
      if (reverse) k = vdbrRefKindReverse(k);
      if (qy_kindPasses(referenceKinds, qyKindLookup(k))) found = 1;
    }
    vdbrFreeReference(refs);
    return found;
  }
  if (base && vdbrEntityHas(entity, VDBR_HAS_BASE)) return 1;
  if (derive && vdbrEntityHas(entity, VDBR_HAS_DERIVED)) return 1;
  if (definein && vdbrEntityHas(entity, VDBR_HAS_RESOLVED_KIND)) return 1;
  if (calls && vdbrEntityHas(entity, VDBR_HAS_CALLS)) return 1;
  if (called && vdbrEntityHas(entity, VDBR_HAS_CALLED)) return 1;
  if (include && vdbrEntityHas(entity, VDBR_HAS_INCLUDES)) return 1;
  if (includeby && vdbrEntityHas(entity, VDBR_HAS_INCLUDED)) return 1;
  return 0;
}

// The place of an entity's first reference of the wanted kind: its declaration (falling back
// to its definition when it has none) or its definition only.
static void qy_entityLocation(VdbfEntity *entity, bool declaration, VdbfEntity **file, long *line) {
  // The outputs start null and 0 and stay so when no reference of the wanted kind exists.
  if (file) *file = nullptr;
  if (line) *line = 0;
  if (!entity) return;
  VdbrRefList *refs = nullptr;
  long count = 0;
  vdbrListReference(entity, &refs, &count);
  // When declarations are wanted, a definition met first is kept but the walk goes on, and a later
  // declaration replaces it.
  for (long i = 1; i <= count; i++) {
    const VdbfReference *r = vdbrListItem(refs, i);
    VdbKind k = vdbrRefKind(r);
    bool declare = declaration && (k == VDB_REF_DECLAREIN || k == VDB_REF_CLASS_DECLAREIN);
    bool define = k == VDB_REF_DEFINEIN || k == VDB_REF_CLASS_DEFINEIN;
    if (declare || define) {
      if (file) *file = vdbrRefFile(r);
      if (line) *line = vdbrRefLine(r);
      // A declaration ends the search; a definition ends it only when it is what is wanted.
      if (declare || !declaration) break;
    }
  }
  vdbrFreeReference(refs);
}

void qyEntityDeclarationLocation(VdbfEntity *entity, VdbfEntity **file, long *line) {
  qy_entityLocation(entity, true, file, line);
}

void qyEntityDefinitionLocation(VdbfEntity *entity, VdbfEntity **file, long *line) {
  qy_entityLocation(entity, false, file, line);
}

// ---- references and relations ------------------------------------------------------------

// Calls fn(kind handle, referenced entity, reference) for every reference of the entity's
// ring that passes both filters, in the reader's order.
template <typename Fn>
static void qy_referencesEach(VdbfEntity *entity, LsList *referenceKinds, LsList *entityKinds,
                              Fn fn) {
  VdbrRefList *refs = nullptr;
  long count = 0;
  vdbrListReference(entity, &refs, &count);
  for (long i = 1; i <= count; i++) {
    const VdbfReference *r = vdbrListItem(refs, i);
    // A reference whose kind has no handle is skipped even when no kind filter is given; the
    // entity filter applies to the referenced entity, not to entity.
    QyKind *kind = qyKindLookup(vdbrRefKind(r));
    if (!kind || !qy_kindPasses(referenceKinds, kind)) continue;
    VdbfEntity *other = vdbrRefEntity(r);
    if (!qy_kindPasses(entityKinds, qyEntityKind(other))) continue;
    fn(kind, other, r);
  }
  // The reference list is freed on return, so fn must copy whatever it needs from r.
  vdbrFreeReference(refs);
}

// Each element is a QyReference allocated here; the caller owns the list and releases it with
// qyReferenceListDestroy. A null entity gives an empty list.
void qyReferenceList(VdbfEntity *entity, LsList *referenceKinds, LsList *entityKinds,
                     LsList **list) {
  if (!list) return;
  LsList *l = lsNew();
  if (entity) {
    qy_referencesEach(entity, referenceKinds, entityKinds,
                      [&](QyKind *kind, VdbfEntity *other, const VdbfReference *r) {
                        QyReference *q = static_cast<QyReference *>(
                            memAlloc(sizeof(QyReference), "qyReferenceList"));
                        q->kind = kind;
                        q->entity = entity;
                        q->referenced = other;
                        q->file = vdbrRefFile(r);
                        // Line and column are narrowed to int.
                        q->line = static_cast<int>(vdbrRefLine(r));
                        q->column = static_cast<int>(vdbrRefColumn(r));
                        lsAdd(l, LS_LAST, q);
                      });
  }
  *list = l;
}

// A null reference leaves the outputs untouched. The file name is a fresh copy the caller frees,
// and the column is not reported.
void qyReferenceInfo(QyReference *reference, QyKind **kind, char **fileName, long *line,
                     VdbfEntity **entity, VdbfEntity **referenced) {
  if (!reference) return;
  if (kind) *kind = reference->kind;
  if (fileName) {
    const char *n = vdbrEntityLongname(reference->file);
    *fileName = n ? memStr(n, "qyReferenceInfo") : nullptr;
  }
  if (line) *line = reference->line;
  if (entity) *entity = reference->entity;
  if (referenced) *referenced = reference->referenced;
}

void qyReferenceDestroy(QyReference *reference) { memFree(reference, "qyReferenceDestroy"); }

static void qy_referenceRelease(void *element) {
  memFree(element, "qyReferenceListDestroy");
}

void qyReferenceListDestroy(LsList *list) {
  if (list) lsCBDestroy(list, qy_referenceRelease);
}

// There is one relation per distinct referenced entity: the first reference to it, in the reader's
// order, sets the kind, and later references to it, of any kind, are dropped.
void qyRelationList(VdbfEntity *entity, LsList *referenceKinds, LsList *entityKinds,
                    LsList **list) {
  if (!list) return;
  LsList *l = lsNew();
  if (entity) {
    std::unordered_set<const VdbfEntity *> taken;
    qy_referencesEach(entity, referenceKinds, entityKinds,
                      [&](QyKind *kind, VdbfEntity *other, const VdbfReference *) {
                        if (!taken.insert(other).second) return;
                        QyRelation *q = static_cast<QyRelation *>(
                            memAlloc(sizeof(QyRelation), "qyRelationList"));
                        q->kind = kind;
                        q->entity = entity;
                        q->related = other;
                        lsAdd(l, LS_LAST, q);
                      });
  }
  *list = l;
}

// A null relation leaves the outputs untouched.
void qyRelationInfo(QyRelation *relation, QyKind **kind, VdbfEntity **entity,
                    VdbfEntity **related) {
  if (!relation) return;
  if (kind) *kind = relation->kind;
  if (entity) *entity = relation->entity;
  if (related) *related = relation->related;
}

void qyRelationDestroy(QyRelation *relation) { memFree(relation, "qyRelationDestroy"); }

static void qy_relationRelease(void *element) { memFree(element, "qyRelationListDestroy"); }

void qyRelationListDestroy(LsList *list) {
  if (list) lsCBDestroy(list, qy_relationRelease);
}
