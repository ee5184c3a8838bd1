// qyloc.cpp - location index: sorts the accepted canonical entities by precomputed column
// keys, ending every comparison with the entity id so that the order is total.

#include "database/qyloc.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

enum { COL_DECLARED_IN, COL_ENTITY, COL_FILE, COL_KIND, COL_COUNT };

// One column's text: missing sorts before any text, the empty one included.
struct Key {
  bool present = false;
  std::string text;
};

struct Row {
  VdbfEntity *entity;
  long id;
  Key key[COL_COUNT];
};

struct LocSettings {
  int primary = QYLOC_KIND;
  int entityLong = 0, parentLong = 0, fileLong = 0, caseSensitive = 0;
  LsList *kindSet = nullptr;
};

LocSettings &settings() {
  static LocSettings s;
  return s;
}

}  // namespace

static Key qyloc_key(const char *text, bool caseSensitive) {
  Key k;
  if (!text) return k;
  k.present = true;
  k.text = text;
  if (!caseSensitive)
    for (char &c : k.text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return k;
}

static int qyloc_compare(const Key &a, const Key &b) {
  if (a.present != b.present) return a.present ? 1 : -1;
  int c = a.text.compare(b.text);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

static const char *qyloc_name(VdbfEntity *e, int longName) {
  if (!e) return nullptr;
  return longName ? qyEntityLongname(e) : qyEntityShortname(e);
}

static int qyloc_kindSetFilter(VdbfEntity *entity) {
  return qyEntityKindIn(settings().kindSet, entity) ? 1 : 0;
}

void qyLocIndexBuild(int primary, int entityLong, int parentLong, int fileLong, int caseSensitive,
                     void *libraries, QyLocFilter filter, long *count, VdbfEntity ***array) {
  (void)libraries;
  LocSettings &s = settings();
  s.primary = primary;
  s.entityLong = entityLong;
  s.parentLong = parentLong;
  s.fileLong = fileLong;
  s.caseSensitive = caseSensitive;
  bool cs = caseSensitive != 0;

  std::vector<Row> rows;
  long n = vdbrEntityCount(nullptr);
  for (long i = 1; i <= n; i++) {
    VdbfEntity *e = vdbrEntity(i);
    if (filter && !filter(e)) continue;
    Row r;
    r.entity = e;
    r.id = qyEntityId(e);
    r.key[COL_ENTITY] = qyloc_key(qyloc_name(e, entityLong), cs);
    r.key[COL_DECLARED_IN] = qyloc_key(qyloc_name(qyEntityParent(e), parentLong), cs);
    r.key[COL_FILE] = qyloc_key(qyloc_name(qyEntityFile(e), fileLong), cs);
    r.key[COL_KIND] = qyloc_key(qyKindGroupName(qyEntityKind(e)), cs);
    rows.push_back(std::move(r));
  }

  static const int orders[4][4] = {
      {COL_DECLARED_IN, COL_ENTITY, COL_KIND, COL_FILE},
      {COL_ENTITY, COL_KIND, COL_DECLARED_IN, COL_FILE},
      {COL_FILE, COL_ENTITY, COL_KIND, COL_DECLARED_IN},
      {COL_KIND, COL_ENTITY, COL_DECLARED_IN, COL_FILE},
  };
  const int *order = orders[(primary >= 0 && primary <= 2) ? primary : 3];
  std::sort(rows.begin(), rows.end(), [order](const Row &a, const Row &b) {
    for (int i = 0; i < 4; i++) {
      int c = qyloc_compare(a.key[order[i]], b.key[order[i]]);
      if (c != 0) return c < 0;
    }
    return a.id < b.id;
  });

  VdbfEntity **out = nullptr;
  if (!rows.empty()) {
    out = static_cast<VdbfEntity **>(memAlloc(sizeof(VdbfEntity *) * rows.size(), "qyLocIndexBuild"));
    for (size_t i = 0; i < rows.size(); i++) out[i] = rows[i].entity;
  }
  if (count) *count = static_cast<long>(rows.size());
  if (array) *array = out;
  else memFree(out, "qyLocIndexBuild");
}

void qyLocIndexBuildByKind(int primary, int entityLong, int parentLong, int fileLong,
                           int caseSensitive, LsList *kindSet, void *libraries, long *count,
                           VdbfEntity ***array) {
  settings().kindSet = kindSet;
  // A missing kind set accepts nothing: the caller must name the kinds.
  if (!kindSet) {
    settings().primary = primary;
    if (count) *count = 0;
    if (array) *array = nullptr;
    return;
  }
  qyLocIndexBuild(primary, entityLong, parentLong, fileLong, caseSensitive, libraries,
                  qyloc_kindSetFilter, count, array);
  settings().kindSet = nullptr;
}

void qyLocIndexFree(VdbfEntity ***array) {
  if (!array) return;
  memFree(*array, "qyLocIndexFree");
  *array = nullptr;
}
