// Reader and cross-file resolution on databases written through the writer.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/qy.h"
#include "database/res.h"
#include "database/vdbr.h"
#include "database/vdbrf.h"
#include "dbfixture.h"
#include "runtime/mem.h"

namespace {

// A small project: main.c includes config.h (analysed) and MISSING.H (not analysed);
// other.c includes missing.h; unused.h is analysed but included by nobody.
std::vector<fx::File> project() {
  fx::File main{"/p/src/main.c", {}, {}, {{12, 14}}, 20};
  main.entities = {
      {"config.h", "/p/include/config.h", nullptr, VDB_KIND_UNRESOLVED_HEADER_FILE, 0},  // 2
      {"MISSING.H", "MISSING.H", nullptr, VDB_KIND_UNRESOLVED_HEADER_FILE, 0},           // 3
      {"MAX_ITEMS", "MAX_ITEMS", nullptr, VDB_KIND_UNKNOWN_MACRO, 0},                    // 4
      {"main", "main", "int", VDB_KIND_FUNCTION, 0, 3, 10},                              // 5
      {"helper", "helper", nullptr, VDB_KIND_UNRESOLVED_FUNCTION, 0},                    // 6
      {"Node", "Node", nullptr, VDB_KIND_UNRESOLVED_CLASS_TYPE, 0},                      // 7
      {"RED", "RED", nullptr, VDB_KIND_UNKNOWN_OBJECT, 0},                               // 8
      {"Shape", "Shape", nullptr, VDB_KIND_UNRESOLVED_CLASS_TYPE, 0},                    // 9
      {"area", "Shape::area", nullptr, VDB_KIND_UNRESOLVED_PUBLIC_MEMBER_FUNCTION, 9},   // 10
  };
  main.refs = {{1, VDB_REF_INCLUDE, 2, 1, 1}, {1, VDB_REF_INCLUDE, 3, 2, 1}, {1, VDB_REF_DEFINE, 5, 3, 5}, {5, VDB_REF_USE, 4, 4, 5}, {5, VDB_REF_CALL, 6, 5, 3}, {5, VDB_REF_USE, 7, 6, 3}, {5, VDB_REF_USE, 8, 7, 3}, {5, VDB_REF_CALL, 10, 8, 3}, {5, VDB_REF_USE, 4, 9, 2}, {5, VDB_REF_USE, 4, 9, 10}};

  fx::File config{"/p/include/config.h", {}, {}, {}, 30};
  config.entities = {
      {"Node", "Node", nullptr, VDB_KIND_CLASS_TYPE, 0},                               // 2
      {"Color", "Color", nullptr, VDB_KIND_ENUM_TYPE, 0},                              // 3
      {"RED", "RED", nullptr, VDB_KIND_ENUMERATOR_OBJECT, 3},                          // 4
      {"helper", "helper", "int", VDB_KIND_FUNCTION, 0, 5, 9},                         // 5
      {"Shape", "Shape", nullptr, VDB_KIND_CLASS_TYPE, 0},                             // 6
      {"area", "Shape::area", "double", VDB_KIND_PRIVATE_MEMBER_FUNCTION, 6, 12, 20},  // 7
  };
  config.refs = {{1, VDB_REF_CLASS_DEFINE, 2, 2, 1}, {1, VDB_REF_DEFINE, 3, 4, 1}, {3, VDB_REF_DEFINE, 4, 4, 8}, {1, VDB_REF_DEFINE, 5, 5, 1}, {1, VDB_REF_CLASS_DEFINE, 6, 11, 1}, {6, VDB_REF_CLASS_DECLARE, 7, 12, 3}};

  fx::File other{"/p/src/other.c", {}, {}, {}, 0};
  other.entities = {
      {"MAX_ITEMS", "MAX_ITEMS", nullptr, VDB_KIND_MACRO, 0},                   // 2
      {"Node", "Node", nullptr, VDB_KIND_CLASS_TYPE, 0},                        // 3 (a second class Node)
      {"missing.h", "missing.h", nullptr, VDB_KIND_UNRESOLVED_HEADER_FILE, 0},  // 4
      {"Node", "Node", nullptr, VDB_KIND_TYPEDEF_TYPE, 0},                      // 5 typedef after a class Node
      {"Widget", "Widget", nullptr, VDB_KIND_CLASS_TYPE, 0},                    // 6
  };
  other.refs = {{1, VDB_REF_INCLUDE, 4, 1, 1}, {1, VDB_REF_DEFINE, 2, 3, 9}};

  fx::File unused{"/p/include/unused.h", {}, {}, {}, 0};
  unused.entities = {
      {"MAX_ITEMS", "MAX_ITEMS", nullptr, VDB_KIND_MACRO, 0},   // 2
      {"Widget", "Widget", nullptr, VDB_KIND_TYPEDEF_TYPE, 0},  // 3 typedef met before class Widget
  };
  unused.refs = {{1, VDB_REF_DEFINE, 2, 1, 9}};
  return {main, config, other, unused};
}

class ReaderTest : public ::testing::Test {
 protected:
  fx::TempDir tmp;
  std::string db;
  void SetUp() override {
    qyInit();
    db = tmp.path("p.vdb");
    ASSERT_TRUE(fx::writeDb(db, project()));
  }
  void TearDown() override { vdbrReset(); }

  // The canonical entity of that name and kind, or null.
  static VdbfEntity *find(const char *name, int kind) {
    long n = vdbrEntityCount(nullptr);
    for (long i = 1; i <= n; i++) {
      VdbfEntity *e = vdbrEntity(i);
      if (strcmp(vdbrEntityName(e), name) == 0 && vdbrEntityKind(e) == kind) return e;
    }
    return nullptr;
  }
  static int countNamed(const char *name) {
    int c = 0;
    long n = vdbrEntityCount(nullptr);
    for (long i = 1; i <= n; i++) c += strcmp(vdbrEntityName(vdbrEntity(i)), name) == 0;
    return c;
  }
  static VdbfFile *fileAt(int n) {
    VdbfFile *f = vdbrFiles();
    while (f && --n > 0) f = f->next;
    return f;
  }
};

TEST_F(ReaderTest, ResolutionJoinsRecordsAcrossFiles) {
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  // Files: an included header becomes a Header File, an unincluded one stays a Code File.
  EXPECT_NE(find("config.h", VDB_KIND_HEADER_FILE), nullptr);
  EXPECT_NE(find("unused.h", VDB_KIND_CODE_FILE), nullptr);
  EXPECT_NE(find("main.c", VDB_KIND_CODE_FILE), nullptr);
  EXPECT_EQ(countNamed("config.h"), 1);
  // Two includes of a file that was not analysed, names equal without case: one entity.
  VdbfEntity *missing = find("MISSING.H", VDB_KIND_UNRESOLVED_HEADER_FILE);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(countNamed("missing.h"), 0);

  // The duplicated macro is one canonical entity, the record of the last-loaded file.
  EXPECT_EQ(countNamed("MAX_ITEMS"), 1);
  VdbfEntity *macro = find("MAX_ITEMS", VDB_KIND_MACRO);
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->file, fileAt(4));

  // Two classes Node stay two; the unresolved use joins the one met first in the walk
  // (config.h), and the typedef Node of other.c joins that class too.
  int nodes = 0;
  for (long i = 1; i <= vdbrEntityCount(nullptr); i++) {
    VdbfEntity *e = vdbrEntity(i);
    if (strcmp(vdbrEntityName(e), "Node") == 0) {
      nodes++;
      EXPECT_EQ(vdbrEntityKind(e), VDB_KIND_CLASS_TYPE);
    }
  }
  EXPECT_EQ(nodes, 2);
  VdbfEntity *configNode = vdbrEntityCanonical(&fileAt(2)->entities[1]);
  EXPECT_EQ(vdbrEntityCanonical(&fileAt(1)->entities[6]), configNode);
  EXPECT_EQ(vdbrEntityCanonical(&fileAt(3)->entities[4]), configNode);
  // A typedef met before the class of its name stays separate.
  EXPECT_EQ(countNamed("Widget"), 2);

  // Unresolved public member function joins the known one, which takes kind 89.
  VdbfEntity *area = vdbrEntityCanonical(&fileAt(1)->entities[9]);
  EXPECT_EQ(area, &fileAt(2)->entities[6]);
  EXPECT_EQ(vdbrEntityKind(area), VDB_KIND_PUBLIC_MEMBER_FUNCTION);
  // Unknown object joins the enumerator; unresolved function joins the function.
  EXPECT_EQ(vdbrEntityCanonical(&fileAt(1)->entities[7]), &fileAt(2)->entities[3]);
  EXPECT_EQ(vdbrEntityCanonical(&fileAt(1)->entities[5]), &fileAt(2)->entities[4]);

  // Ids are serials over all files in load order.
  EXPECT_EQ(vdbrEntityId(&fileAt(2)->entities[0]), 11);
}

TEST_F(ReaderTest, AnswersDoNotDependOnCallOrder) {
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  // The first question is a file lookup: resolution must already have run.
  VdbfEntity *config = vdbrFileLookup("config.h");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(vdbrEntityKind(config), VDB_KIND_HEADER_FILE);
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  VdbfEntity *mainFile = vdbrFileLookup("main.c");
  long line = -1;
  VdbfEntity *macro = vdbrEntityAt(mainFile, "MAX_ITEMS", 4, 5, &line);
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(vdbrEntityKind(macro), VDB_KIND_MACRO);
  EXPECT_EQ(macro, vdbrEntityCanonical(macro));
}

TEST_F(ReaderTest, ReferencesOfTheWholeRing) {
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  VdbfEntity *macro = find("MAX_ITEMS", VDB_KIND_MACRO);
  VdbrRefList *list = nullptr;
  long count = 0;
  vdbrListReference(macro, &list, &count);
  // Definein in unused.h, Definein in other.c, three Useby in main.c.
  ASSERT_EQ(count, 5);
  int useby = 0, definein = 0;
  for (long i = 1; i <= count; i++) {
    const VdbfReference *r = vdbrListItem(list, i);
    if (vdbrRefKind(r) == VDB_REF_USEBY) {
      useby++;
      EXPECT_EQ(vdbrEntityName(vdbrRefEntity(r)), std::string("main"));
      EXPECT_EQ(vdbrEntityName(vdbrRefFile(r)), std::string("main.c"));
    }
    definein += vdbrRefKind(r) == VDB_REF_DEFINEIN;
  }
  EXPECT_EQ(useby, 3);
  EXPECT_EQ(definein, 2);
  EXPECT_EQ(vdbrListItem(list, 0), nullptr);
  EXPECT_EQ(vdbrListItem(list, count + 1), nullptr);
  vdbrFreeReference(list);
  // Flags over the ring: referenced (from main.c's record), not calling.
  EXPECT_EQ(vdbrEntityHas(macro, VDBR_HAS_REFERENCED), 1);
  EXPECT_EQ(vdbrEntityHas(macro, VDBR_HAS_CALLS), 0);
  EXPECT_EQ(vdbrEntityHas(find("main", VDB_KIND_FUNCTION), VDBR_HAS_CALLS), 1);
}

TEST_F(ReaderTest, EntityAtNearestReference) {
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  VdbfEntity *mainFile = vdbrFileLookup("/p/src/main.c");
  struct Case {
    long line, column, found;
  };
  const Case cases[] = {{0, 0, 0}, {4, 0, 4}, {8, 0, 9}, {9, 9, 9}, {100, 1, 9}};
  for (const Case &c : cases) {
    long found = -1;
    VdbfEntity *e = vdbrEntityAt(mainFile, "MAX_ITEMS", c.line, c.column, &found);
    EXPECT_EQ(e, find("MAX_ITEMS", VDB_KIND_MACRO)) << c.line;
    EXPECT_EQ(found, c.found) << c.line;
  }
  long found = -1;
  EXPECT_EQ(vdbrEntityAt(mainFile, "nothing", 3, 0, &found), nullptr);
  EXPECT_EQ(found, 0);
}

TEST_F(ReaderTest, MetricsAndInactiveLines) {
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  VdbfEntity *mainFile = vdbrFileLookup("main.c");
  VdbfEntity *configFile = vdbrFileLookup("config.h");
  EXPECT_EQ(vdbrMetric(mainFile, METRIC_LINES), 20u);
  EXPECT_EQ(vdbrMetric(mainFile, METRIC_COUNT_FUNCTIONS), 1u);
  EXPECT_EQ(vdbrMetric(find("main", VDB_KIND_FUNCTION), METRIC_LINES), 8u);
  EXPECT_EQ(vdbrMetric(find("helper", VDB_KIND_FUNCTION), METRIC_LINES), 5u);
  // A metric the entity's kind does not have, and a member function's lines.
  EXPECT_EQ(vdbrMetric(find("main", VDB_KIND_FUNCTION), METRIC_COUNT_FILES), 0u);
  EXPECT_EQ(vdbrMetric(find("area", VDB_KIND_PUBLIC_MEMBER_FUNCTION), METRIC_LINES), 0u);
  EXPECT_EQ(vdbrMetric(vdbrFileLookup("other.c"), METRIC_LINES), 0u);  // no metric block
  EXPECT_EQ(vdbrMetric(mainFile, 99), 0u);
  EXPECT_EQ(vdbrProjectMetric(METRIC_COUNT_FILES), 2u);
  EXPECT_EQ(vdbrProjectMetric(METRIC_LINES), 50u);
  EXPECT_EQ(vdbrProjectMetric(METRIC_AVG_LINES), 0u);

  const struct {
    long line;
    int active;
  } lines[] = {{11, 1}, {12, 0}, {13, 0}, {14, 0}, {15, 1}};
  for (const auto &c : lines) EXPECT_EQ(vdbrLineActive(mainFile, c.line), c.active) << c.line;
  EXPECT_EQ(vdbrLineActive(configFile, 13), 1);
}

TEST(Reader, FileLookupTests) {
  fx::TempDir tmp;
  std::string db = tmp.path("f.vdb");
  ASSERT_TRUE(fx::writeDb(db, {{"src/main.c"}, {"a/util.c"}, {"b/UTIL.C"}, {"c/util.c"}}));
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  struct Case {
    const char *asked;
    const char *found;  // long name of the file found, null for none
  };
  const Case cases[] = {
      {"src/main.c", "src/main.c"},
      {"SRC/MAIN.C", "src/main.c"},
      {"main.c", "src/main.c"},
      {"MAIN.C", "src/main.c"},
      {"x\\y\\main.c", "src/main.c"},
      {"util.c", "a/util.c"},
      {"UTIL.C", "b/UTIL.C"},
      {"d/Util.c", "a/util.c"},
      // An exact path wins over an earlier file with the same last component.
      {"b/UTIL.C", "b/UTIL.C"},
      {"c/util.c", "c/util.c"},
      {"nothing.c", nullptr},
  };
  for (const Case &c : cases) {
    VdbfEntity *f = vdbrFileLookup(c.asked);
    if (!c.found) {
      EXPECT_EQ(f, nullptr) << c.asked;
    } else {
      ASSERT_NE(f, nullptr) << c.asked;
      EXPECT_STREQ(vdbrEntityLongname(f), c.found) << c.asked;
    }
  }
  vdbrReset();
}

TEST(Reader, NamesSerialsAndDuplicateBlocks) {
  fx::TempDir tmp;
  fx::File big{"big.c"};
  for (int i = 0; i < 39; i++)
    big.entities.push_back({"v", "v", nullptr, VDB_KIND_LOCAL_OBJECT, 0});
  fx::File named{"n.c"};
  named.entities = {{nullptr, "only::longname", nullptr, VDB_KIND_FUNCTION, 0},
                    {"onlyname", nullptr, nullptr, VDB_KIND_FUNCTION, 0}};
  std::string db = tmp.path("s.vdb");
  ASSERT_TRUE(fx::writeDb(db, {big, named}));
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  VdbfFile *second = vdbrFiles()->next;
  EXPECT_EQ(vdbrEntityId(&second->entities[0]), 41);
  EXPECT_STREQ(vdbrEntityName(&second->entities[1]), "only::longname");
  EXPECT_STREQ(vdbrEntityLongname(&second->entities[2]), "onlyname");

  // A database with two entity blocks for one path keeps the later one, listed once at
  // the place of the first (the first database's blocks up to its project metric block,
  // then the second one's).
  fx::File a1{"a.c"}, a2{"a.c"}, b{"b.c"};
  a1.entities = {{"one", "one", nullptr, VDB_KIND_FUNCTION, 0}};
  a2.entities = {{"two", "two", nullptr, VDB_KIND_FUNCTION, 0}};
  std::string first = tmp.path("1.vdb"), later = tmp.path("2.vdb"), both = tmp.path("3.vdb");
  ASSERT_TRUE(fx::writeDb(first, {a1, b}));
  ASSERT_TRUE(fx::writeDb(later, {a2}));
  std::vector<unsigned char> x = fx::readBytes(first), y = fx::readBytes(later);
  // Splice: the first database but its project metric block, then the second one's blocks.
  x.resize(fx::block(x, VDB_BLOCK_PROJECT).head);
  x.insert(x.end(), y.begin() + VDBRF_HEADER_SIZE, y.end());
  fx::writeBytes(both, x);
  ASSERT_EQ(vdbrSetInput(both.c_str()), VDBR_OK);
  VdbfFile *f = vdbrFiles();
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->path, "a.c");
  EXPECT_STREQ(vdbrEntityName(&f->entities[1]), "two");
  ASSERT_NE(f->next, nullptr);
  EXPECT_STREQ(f->next->path, "b.c");
  EXPECT_EQ(f->next->next, nullptr);
  vdbrReset();
}

TEST(Reader, OpenStatuses) {
  fx::TempDir tmp;
  std::string good = tmp.path("g.vdb");
  ASSERT_TRUE(fx::writeDb(good, {{"a.c"}}));
  std::vector<unsigned char> bytes = fx::readBytes(good);

  std::string badMagic = tmp.path("m.vdb"), badVersion = tmp.path("v.vdb"),
              locked = tmp.path("l.vdb"), noPerm = tmp.path("n.vdb");
  std::vector<unsigned char> b = bytes;
  b[0] = 'x';
  fx::writeBytes(badMagic, b);
  b = bytes;
  b[6] = 1;
  fx::writeBytes(badVersion, b);
  b = bytes;
  b[8] = 1;
  fx::writeBytes(locked, b);
  fx::writeBytes(noPerm, bytes);
  chmod(noPerm.c_str(), 0);
  // Cut one byte short, and cut down to the header: neither reaches the project block.
  std::string cut = tmp.path("c.vdb"), headerOnly = tmp.path("h.vdb");
  fx::writeBytes(cut, std::vector<unsigned char>(bytes.begin(), bytes.end() - 1));
  fx::writeBytes(headerOnly, std::vector<unsigned char>(bytes.begin(), bytes.begin() + 9));
  bool root = geteuid() == 0;

  struct Case {
    std::string path;
    int reader, query;
  };
  const Case cases[] = {
      {good, VDBR_OK, QY_OK},
      {tmp.path("absent.vdb"), VDBR_MISSING, QY_CANNOT_OPEN},
      {badMagic, VDBR_BAD_FORMAT, QY_BAD_FORMAT},
      {badVersion, VDBR_BAD_FORMAT, QY_BAD_FORMAT},
      {locked, VDBR_LOCKED, QY_LOCKED},
      {cut, VDBR_DAMAGED, QY_DAMAGED},
      {headerOnly, VDBR_DAMAGED, QY_DAMAGED},
      {noPerm, root ? VDBR_OK : VDBR_CANNOT_OPEN, root ? QY_OK : QY_CANNOT_OPEN},
  };
  qyInit();
  for (const Case &c : cases) {
    EXPECT_EQ(vdbrSetInput(c.path.c_str()), c.reader) << c.path;
    EXPECT_EQ(vdbrEntityCount(nullptr) > 0, c.reader == VDBR_OK) << c.path;
    char *path = nullptr;
    int language = 0;
    EXPECT_EQ(qyDbOpen(c.path.c_str(), &language, &path, nullptr, nullptr), c.query) << c.path;
    if (c.query == QY_OK) {
      EXPECT_EQ(language, QY_LANGUAGE_C);
      EXPECT_EQ(path, c.path);
    }
    memFree(path, "test");
  }
  qyDbClose();
}

// The file the damage tests spoil: /w/a.c with a function, a call to an unresolved one, a
// typedef, two inactive regions and a metric record of 12 lines.
fx::File damageSource() {
  fx::File a{"/w/a.c", {}, {}, {{5, 6}, {8, 9}}, 12};
  a.entities = {{"f", "f(void)", "int", VDB_KIND_FUNCTION, 0, 2, 4},   // 2
                {"g", "g", nullptr, VDB_KIND_UNRESOLVED_FUNCTION, 0},  // 3
                {"T", "T", "int", VDB_KIND_TYPEDEF_TYPE, 0}};          // 4
  a.refs = {{1, VDB_REF_DEFINE, 2, 2, 5}, {2, VDB_REF_CALL, 3, 3, 3}, {1, VDB_REF_DEFINE, 4, 1, 13}};
  return a;
}

// A damaged database is refused with the block at fault and what is wrong in it: every
// field that has a range is checked as it is read, and a file cut short names the block
// it was cut in, or the last whole one.
TEST(Reader, DamageNamesTheBlockAndTheField) {
  qyInit();
  fx::TempDir tmp;
  fx::File a = damageSource();
  fx::File b{"/w/b.h"};
  b.entities = {{"M", "M", "1", VDB_KIND_MACRO, 0}};
  b.refs = {{1, VDB_REF_DEFINE, 2, 1, 9}};
  std::string good = tmp.path("good.vdb"), bad = tmp.path("bad.vdb");
  ASSERT_TRUE(fx::writeDb(good, {a, b}));
  const std::vector<unsigned char> bytes = fx::readBytes(good);
  const std::vector<fx::Block> all = fx::blocks(bytes);
  ASSERT_EQ(all.size(), 7u);  // a.c: entity, reference, metric, inactive; b.h: entity, reference; project
  const fx::Block ent = fx::block(bytes, VDB_BLOCK_ENTITY, "/w/a.c"), ref = fx::block(bytes, VDB_BLOCK_REFERENCE, "/w/a.c");
  const fx::Block met = fx::block(bytes, VDB_BLOCK_METRIC), inact = fx::block(bytes, VDB_BLOCK_INACTIVE);
  const fx::Block proj = fx::block(bytes, VDB_BLOCK_PROJECT);
  // The entity block of a.c: 4 entities, each record kind, flags, three string offsets,
  // parent and reference offset, then the strings ("a.c", "/w/a.c", "f", "f(void)", ...).
  ASSERT_EQ(fx::be(bytes, ent.data), 4u);
  const size_t wStr = 1, wRef = bytes[ent.data + 6], size = 2 + 3 * wStr + 1 + wRef;
  auto record = [&](int entity) { return ent.data + 13 + static_cast<size_t>(entity - 1) * size; };
  const size_t area = record(5);
  // The metric block: widths, function count, 12 file kinds, 7 function kinds, records.
  const size_t went = bytes[met.data + 1], fileKinds = met.data + 2 + went + 2;
  const size_t functionKinds = fileKinds + 12 * 5, functionRecords = functionKinds + 7 * 2;

  auto with = [&](std::initializer_list<std::pair<size_t, unsigned char>> changes) {
    std::vector<unsigned char> d = bytes;
    for (auto [at, v] : changes) d[at] = v;
    return d;
  };
  auto cut = [&](size_t n) { return std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)); };
  auto filled = [&](size_t from, size_t n, unsigned char v) {
    std::vector<unsigned char> d = bytes;
    std::fill(d.begin() + static_cast<long>(from), d.begin() + static_cast<long>(from + n), v);
    return d;
  };
  const unsigned flags2 = bytes[record(2) + 1];
  const std::string entA = "the entity block of '/w/a.c' is damaged (";
  struct Case {
    const char *what;
    std::vector<unsigned char> data;
    std::string damage;
    bool prefix;  // damage is the start of the message
  };
  const Case cases[] = {
      // The faults a sweep found read as good: a metric kind past the last, a string area
      // overwritten with 0xFF or with zeros, a name offset cleared.
      {"file metric kind 99", with({{fileKinds, 99}}), "the metric block of '/w/a.c' is damaged (file metric kind 99)", false},
      {"file metric kind twice", with({{fileKinds + 5, bytes[fileKinds]}}),
       "the metric block of '/w/a.c' is damaged (file metric kind " + std::to_string(bytes[fileKinds]) + ")", false},
      {"function metric kind 99", with({{functionKinds, 99}}), "the metric block of '/w/a.c' is damaged (function metric kind 99)", false},
      {"function record of no function", with({{functionRecords, 3}}),
       "the metric block of '/w/a.c' is damaged (a function record of entity 3, which is no function)", false},
      {"strings of 0xFF", filled(area + 11, ent.data + ent.length - area - 12, 0xFF), entA + "entity 2: a string offset of", true},
      {"strings zeroed", filled(area + 11, 8, 0), entA + "entity 2: a string offset of", true},
      {"a name offset cleared", with({{record(2) + 2, 0}}), entA + "entity 2: a string offset of 14 where the next string begins at 12)", false},
      {"a string's end overwritten", with({{area + 3, 'x'}}), entA + "entity 1: a string offset of 5 where the next string begins at 12)", false},
      {"entity 1 another file", with({{area + 5, 'v'}}), entA + "entity 1 is not the file the block names)", false},
      {"an entity kind", with({{record(3), 200}}), entA + "entity 3: kind 200 is no entity kind)", false},
      {"a flag no writer sets", with({{record(2) + 1, static_cast<unsigned char>(flags2 | 0x80)}}),
       entA + "entity 2: flags " + std::to_string(flags2 | 0x80) + " hold a flag no writer sets)", false},
      {"a parent after its child", with({{record(2) + 5, 3}}), entA + "entity 2: its parent 3 is not an entity before it)", false},
      {"flags its references do not give", with({{record(2) + 1, static_cast<unsigned char>(flags2 ^ VDB_FLAG_HAS_DERIVED)}}),
       "the reference block of '/w/a.c' is damaged (entity 2: flags " + std::to_string(flags2 ^ VDB_FLAG_HAS_DERIVED) +
           " where its references give " + std::to_string(flags2) + ")",
       false},
      {"a reference's line", with({{ref.data + 2, static_cast<unsigned char>(bytes[ref.data + 2] + 1)}}),
       "the reference block of '/w/a.c' is damaged (a reference's record does not match its other record)", false},
      {"a reference's target", with({{ref.data + 1, 200}}), "the reference block of '/w/a.c' is damaged (entity 1: a reference to entity 200 of 4)", false},
      {"an inactive width", with({{inact.data, 2}}), "the inactive-lines block of '/w/a.c' is damaged (its length does not match its 2 regions)", false},
      {"a project metric kind", with({{proj.data + 2, 99}}), "the project metric block is damaged (metric kind 99)", false},
      // Block heads.
      {"a block kind unknown", with({{inact.head + 7, 7}}), "a block of unknown kind 7 ('/w/a.c')", false},
      {"an inactive block turned project", with({{inact.head + 7, VDB_BLOCK_PROJECT}}),
       "the project metric block is damaged (it has a name, '/w/a.c')", false},
      {"a name ended early", with({{ref.data - 2, 0}}), "the name of the reference block of '/w/a.' is damaged (bytes past its end)", false},
      {"a name without its NUL", with({{ref.data - 1, 'x'}}), "the name of the reference block of '/w/a.cx' is damaged (it does not end with a NUL)", false},
      // Files cut short name the block they were cut in.
      {"cut in the header", cut(5), "the file is cut short in its header", false},
      {"only the header", cut(9), "the file is cut short after its header: it holds no block", false},
      {"cut in a head", cut(met.head + 5), "the file is cut short in the head of the block after the reference block of '/w/a.c'", false},
      {"cut in a name", cut(met.head + 18),
       "the file is cut short in the name of the block after the reference block of '/w/a.c', or its name length is damaged", false},
      {"cut in a block", cut(met.data + 3), "the file is cut short in the metric block of '/w/a.c', or that block's length is damaged", false},
      {"cut before the project block", cut(proj.head), "the file is cut short after the reference block of '/w/b.h': the project metric block is missing", false},
      {"a block length past the end", with({{inact.head, 1}}), "the file is cut short in the inactive-lines block of '/w/a.c', or that block's length is damaged", false},
  };
  ASSERT_EQ(qyDbOpenChecked(good.c_str(), nullptr, nullptr), QY_OK);
  for (const Case &c : cases) {
    fx::writeBytes(bad, c.data);
    EXPECT_EQ(qyDbOpenChecked(bad.c_str(), nullptr, nullptr), QY_DAMAGED) << c.what;
    std::string damage = qyDbDamage() ? qyDbDamage() : "";
    if (c.prefix)
      EXPECT_EQ(damage.rfind(c.damage, 0), 0u) << c.what << ": " << damage;
    else
      EXPECT_EQ(damage, c.damage) << c.what;
  }
  qyDbClose();
}

// What one analysis never writes: another database's blocks after the project metric
// block, a file's metric block removed, turned into another kind, doubled or given another
// file's name (which leaves the count of metric blocks as it was); and fields at the
// edge of their range: a metric kind equal to the number of kinds, an entity that is its
// own parent, a string area whose last byte ends no string. Each is refused, its block
// named.
TEST(Reader, DamageOfWholeBlocksAndRangeEdges) {
  qyInit();
  fx::TempDir tmp;
  fx::File a = damageSource();
  fx::File b{"/w/b.c", {}, {}, {}, 3}, c{"/w/c.c", {}, {}, {}, 4};
  std::string good = tmp.path("good.vdb"), other = tmp.path("other.vdb"), bad = tmp.path("bad.vdb");
  ASSERT_TRUE(fx::writeDb(good, {a, b}));
  ASSERT_TRUE(fx::writeDb(other, {c}));
  const std::vector<unsigned char> bytes = fx::readBytes(good), more = fx::readBytes(other);
  const fx::Block ent = fx::block(bytes, VDB_BLOCK_ENTITY, "/w/a.c"), met = fx::block(bytes, VDB_BLOCK_METRIC);
  const fx::Block proj = fx::block(bytes, VDB_BLOCK_PROJECT);
  const size_t wStr = 1, wRef = bytes[ent.data + 6], size = 2 + 3 * wStr + 1 + wRef;
  auto record = [&](int entity) { return ent.data + 13 + static_cast<size_t>(entity - 1) * size; };
  const size_t went = bytes[met.data + 1], fileKinds = met.data + 2 + went + 2, functionKinds = fileKinds + 12 * 5;
  auto with = [&](std::initializer_list<std::pair<size_t, unsigned char>> changes) {
    std::vector<unsigned char> d = bytes;
    for (auto [at, v] : changes) d[at] = v;
    return d;
  };
  std::vector<unsigned char> appended = bytes, removed = bytes, doubled = bytes;
  appended.insert(appended.end(), more.begin() + VDBRF_HEADER_SIZE, more.end());
  removed.erase(removed.begin() + static_cast<long>(met.head), removed.begin() + static_cast<long>(met.data + met.length));
  doubled.insert(doubled.begin() + static_cast<long>(proj.head), bytes.begin() + static_cast<long>(met.head),
                 bytes.begin() + static_cast<long>(met.data + met.length));
  // b.c's metric block given a.c's name, of the same length: a.c has two, b.c none, and
  // the count of metric blocks is still the project's.
  const fx::Block metB = fx::block(bytes, VDB_BLOCK_METRIC, "/w/b.c");
  ASSERT_EQ(bytes[metB.head + VDBRF_HEAD_SIZE + 3], 'b');
  const std::string twice = "the file '/w/a.c' has 2 metric blocks but 1 entity block";
  // The last byte of the project's count of measured files (kind and value pairs after
  // the width and their number).
  size_t filesCount = 0;
  const size_t wProj = bytes[proj.data];
  for (size_t at = proj.data + 1 + wProj; at + wProj + 4 <= proj.data + proj.length; at += wProj + 4)
    if (bytes[at + wProj - 1] == METRIC_COUNT_FILES) filesCount = at + wProj + 3;
  ASSERT_EQ(bytes[filesCount], 2);
  const unsigned char kinds = METRIC_KIND_COUNT;
  const std::string entA = "the entity block of '/w/a.c' is damaged (";
  const std::string lost = "the metric block of '/w/a.c' is missing (the project metric block counts 2 measured files "
                           "where the database holds 1 metric blocks)";
  struct Case {
    const char *what;
    std::vector<unsigned char> data;
    std::string damage;  // "" when only the file's name is sure to be in it
  };
  const Case cases[] = {
      {"another database appended", appended,
       "the project metric block is followed by the entity block of '/w/c.c': nothing may come after it"},
      {"a metric block removed", removed, lost},
      {"a metric block given another file's name", with({{metB.head + VDBRF_HEAD_SIZE + 3, 'a'}}), twice},
      {"a metric block doubled before the project block", doubled, twice},
      {"more metric blocks than the project counts", with({{filesCount, 1}}),
       "the project metric block counts 1 measured files where the database holds 2 metric blocks"},
      {"a metric block turned inactive-lines", with({{met.head + 7, VDB_BLOCK_INACTIVE}}), lost},
      {"a metric block turned reference", with({{met.head + 7, VDB_BLOCK_REFERENCE}}), ""},
      {"a metric block turned entity", with({{met.head + 7, VDB_BLOCK_ENTITY}}), ""},
      {"a file metric kind of the count", with({{fileKinds, kinds}}),
       "the metric block of '/w/a.c' is damaged (file metric kind " + std::to_string(kinds) + ")"},
      {"a function metric kind of the count", with({{functionKinds, kinds}}),
       "the metric block of '/w/a.c' is damaged (function metric kind " + std::to_string(kinds) + ")"},
      {"a project metric kind of the count", with({{proj.data + 2, kinds}}),
       "the project metric block is damaged (metric kind " + std::to_string(kinds) + ")"},
      {"an entity its own parent", with({{record(2) + 5, 2}}), entA + "entity 2: its parent 2 is not an entity before it)"},
      {"a string area's last byte no string's end", with({{ent.data + ent.length - 1, 'x'}}), ""},
  };
  ASSERT_EQ(qyDbOpenChecked(good.c_str(), nullptr, nullptr), QY_OK);
  qyDbClose();
  for (const Case &k : cases) {
    fx::writeBytes(bad, k.data);
    EXPECT_EQ(qyDbOpenChecked(bad.c_str(), nullptr, nullptr), QY_DAMAGED) << k.what;
    std::string damage = qyDbDamage() ? qyDbDamage() : "";
    if (k.damage.empty())
      EXPECT_NE(damage.find("block of '/w/a.c'"), std::string::npos) << k.what << ": " << damage;
    else
      EXPECT_EQ(damage, k.damage) << k.what;
    qyDbClose();
  }
}

TEST(Reader, EmptyReaderAnswersNothing) {
  fx::TempDir tmp;
  std::string db = tmp.path("e.vdb");
  ASSERT_TRUE(fx::writeDb(db, {{"a.c"}}));
  ASSERT_EQ(vdbrSetInput(db.c_str()), VDBR_OK);
  VdbfEntity *stale = vdbrEntity(1);
  ASSERT_NE(stale, nullptr);
  EXPECT_EQ(vdbrSetInput(nullptr), VDBR_OK);  // closes
  // Entity handles must not be used after close; only null and fresh questions here.
  long count = 7;
  EXPECT_EQ(vdbrEntityCount(&count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(vdbrEntity(1), nullptr);
  EXPECT_EQ(vdbrFileLookup("a.c"), nullptr);
  EXPECT_EQ(vdbrEntityAt(nullptr, "a", 1, 1, &count), nullptr);
  EXPECT_EQ(vdbrProjectMetric(METRIC_COUNT_FILES), 0u);
  EXPECT_EQ(vdbrMetric(nullptr, METRIC_LINES), 0u);
  EXPECT_EQ(vdbrLineActive(nullptr, 3), 0);
  EXPECT_EQ(vdbrEntityKind(nullptr), 0);
  EXPECT_EQ(vdbrEntityName(nullptr), nullptr);
  EXPECT_EQ(vdbrEntityHas(nullptr, VDBR_HAS_REFERENCED), 0);
  EXPECT_EQ(vdbrEntityTypeHas(nullptr, "static"), 0);
  EXPECT_EQ(vdbrFileEntity(nullptr), nullptr);
  VdbrRefList *list = nullptr;
  EXPECT_EQ(vdbrListReference(nullptr, &list, &count), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(vdbrListItem(nullptr, 1), nullptr);
  EXPECT_EQ(vdbrRefEntity(nullptr), nullptr);
  // A null entity tests kind 0: only named and resolved hold.
  EXPECT_EQ(vdbrKindIsNamed(nullptr), 1);
  EXPECT_EQ(vdbrKindIsResolved(nullptr), 1);
  EXPECT_EQ(vdbrKindIsClass(nullptr), 0);
  // An empty database resolves to nothing.
  resResolve(nullptr);
  EXPECT_EQ(resCount(nullptr), 0);
  EXPECT_EQ(resEntity(nullptr, 1), nullptr);
  resReset();
}

}  // namespace
