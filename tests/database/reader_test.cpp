// Reader and cross-file resolution on databases written through the writer.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // the place of the first.
  fx::File a1{"a.c"}, a2{"a.c"}, b{"b.c"};
  a1.entities = {{"one", "one", nullptr, VDB_KIND_FUNCTION, 0}};
  a2.entities = {{"two", "two", nullptr, VDB_KIND_FUNCTION, 0}};
  std::string first = tmp.path("1.vdb"), later = tmp.path("2.vdb"), both = tmp.path("3.vdb");
  ASSERT_TRUE(fx::writeDb(first, {a1, b}));
  ASSERT_TRUE(fx::writeDb(later, {a2}));
  std::vector<unsigned char> x = fx::readBytes(first), y = fx::readBytes(later);
  // Splice: all of the first database, then the second one's blocks.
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
