// qyloc.cpp - location index: sorts the accepted canonical entities by the ranks of their
// column texts, ending every comparison with the entity id so that the order is total.

#include "database/qyloc.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

enum { COL_DECLARED_IN,
       COL_ENTITY,
       COL_FILE,
       COL_KIND,
       COL_COUNT };

// A row's column texts point into the database (they live as long as it is open): sorting
// moves no strings, and a comparison reads the bytes in place. A null text is a missing one.
struct Row {
  VdbfEntity *entity;
  long id;
  const char *key[COL_COUNT];
  int rank[COL_COUNT];
};

// Ranks of texts in one comparison order: equal texts share a rank; a missing text (no
// parent, say) gets QYLOC_MISSING, before every text.
// The names of one form (long or short, with or without case) are ranked once per open
// database and kept, so that every later build sorts integers instead of strings. The
// texts live as long as the database is open; its generation tells when they are gone.
struct NameRanks {
  unsigned long generation = 0;
  bool made = false;
  std::unordered_map<const char *, int> rank;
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

// The rank of a missing text: before every text, the empty one included.
constexpr int QYLOC_MISSING = -1;

}  // namespace

// Two present texts: without case sensitivity the ASCII letters compare as lower case;
// bytes compare unsigned, a prefix first. Missing texts never come here: they are ranked
// QYLOC_MISSING without a comparison.
static int qyloc_compare(const char *a, const char *b, bool caseSensitive) {
  if (a == b) return 0;
  if (caseSensitive) {
    int c = std::strcmp(a, b);  // compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
  const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
  for (;; x++, y++) {
    unsigned c = *x, d = *y;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (d >= 'A' && d <= 'Z') d += 'a' - 'A';
    if (c != d) return c < d ? -1 : 1;
    if (!c) return 0;
  }
}

static const char *qyloc_name(VdbfEntity *e, int longName) {
  if (!e) return nullptr;
  return longName ? qyEntityLongname(e) : qyEntityShortname(e);
}

// Ranks the distinct texts (by pointer) into rank.
static void qyloc_rank(std::vector<const char *> &texts, bool caseSensitive,
                       std::unordered_map<const char *, int> &rank) {
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  std::sort(texts.begin(), texts.end(), [caseSensitive](const char *a, const char *b) {
    return qyloc_compare(a, b, caseSensitive) < 0;
  });
  rank.clear();
  rank.reserve(texts.size());
  int r = 0;
  for (size_t i = 0; i < texts.size(); i++) {
    if (i > 0 && qyloc_compare(texts[i - 1], texts[i], caseSensitive) != 0) r++;
    rank[texts[i]] = r;
  }
}

// The name ranks of one form, made from every entity's name (and the extra texts, names the
// walk over the entities did not reach) when the database changed or an extra is given.
static NameRanks &qyloc_nameRanks(int longName, bool caseSensitive, const std::vector<const char *> &extra) {
  static NameRanks forms[2][2];
  NameRanks &ranks = forms[longName ? 1 : 0][caseSensitive ? 1 : 0];
  unsigned long generation = vdbrGeneration();
  if (ranks.made && ranks.generation == generation && extra.empty()) return ranks;
  std::vector<const char *> texts(extra);
  if (ranks.made && ranks.generation == generation)
    for (const auto &known : ranks.rank) texts.push_back(known.first);
  else
    for (long i = 1, n = vdbrEntityCount(nullptr); i <= n; i++)
      if (const char *name = qyloc_name(vdbrEntity(i), longName)) texts.push_back(name);
  qyloc_rank(texts, caseSensitive, ranks.rank);
  ranks.generation = generation;
  ranks.made = true;
  return ranks;
}

// Fills the ranks of one column of the rows from the name ranks of its form.
static void qyloc_rankColumn(std::vector<Row> &rows, int column, int longName, bool caseSensitive) {
  std::vector<const char *> missing;
  for (int round = 0; round < 2; round++) {
    NameRanks &ranks = qyloc_nameRanks(longName, caseSensitive, missing);
    missing.clear();
    for (Row &r : rows) {
      if (!r.key[column]) {
        r.rank[column] = QYLOC_MISSING;
        continue;
      }
      auto found = ranks.rank.find(r.key[column]);
      if (found != ranks.rank.end()) r.rank[column] = found->second;
      else missing.push_back(r.key[column]);
    }
    if (missing.empty()) return;
  }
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
    r.key[COL_ENTITY] = qyloc_name(e, entityLong);
    r.key[COL_DECLARED_IN] = qyloc_name(qyEntityParent(e), parentLong);
    r.key[COL_FILE] = qyloc_name(qyEntityFile(e), fileLong);
    r.key[COL_KIND] = qyKindGroupName(qyEntityKind(e));
    rows.push_back(r);
  }

  static const int orders[4][4] = {
      {COL_DECLARED_IN, COL_ENTITY, COL_KIND, COL_FILE},
      {COL_ENTITY, COL_KIND, COL_DECLARED_IN, COL_FILE},
      {COL_FILE, COL_ENTITY, COL_KIND, COL_DECLARED_IN},
      {COL_KIND, COL_ENTITY, COL_DECLARED_IN, COL_FILE},
  };
  const int *order = orders[(primary >= 0 && primary <= 2) ? primary : 3];
  qyloc_rankColumn(rows, COL_ENTITY, entityLong, cs);
  qyloc_rankColumn(rows, COL_DECLARED_IN, parentLong, cs);
  qyloc_rankColumn(rows, COL_FILE, fileLong, cs);
  std::vector<const char *> kinds;
  for (const Row &r : rows)
    if (r.key[COL_KIND]) kinds.push_back(r.key[COL_KIND]);
  std::unordered_map<const char *, int> kindRanks;
  qyloc_rank(kinds, cs, kindRanks);
  for (Row &r : rows) r.rank[COL_KIND] = r.key[COL_KIND] ? kindRanks[r.key[COL_KIND]] : QYLOC_MISSING;
  std::sort(rows.begin(), rows.end(), [order](const Row &a, const Row &b) {
    for (int i = 0; i < 4; i++) {
      int c = a.rank[order[i]] - b.rank[order[i]];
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
