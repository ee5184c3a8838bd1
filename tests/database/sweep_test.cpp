// Damaged databases: every truncation and byte flips across every block either fail the
// open with a status or leave a database whose every query stays inside its buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/qy.h"
#include "database/vdbrf.h"
#include "dbfixture.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

std::vector<fx::File> sample() {
  fx::File a{"/w/a.c", {}, {}, {{5, 6}, {300, 301}}, 12};
  a.entities = {{"b.h", "/w/b.h", nullptr, VDB_KIND_UNRESOLVED_HEADER_FILE, 0},               // 2
                {"S", "S", nullptr, VDB_KIND_CLASS_TYPE, 0},                                  // 3
                {"m", "S::m(int)", "virtual int", VDB_KIND_PUBLIC_MEMBER_FUNCTION, 3, 2, 4},  // 4
                {"f", "f(void)", "int", VDB_KIND_FUNCTION, 0, 7, 11},                         // 5
                {"g", "g", nullptr, VDB_KIND_UNRESOLVED_FUNCTION, 0},                         // 6
                {"E", "E", nullptr, VDB_KIND_ENUM_TYPE, 0},                                   // 7
                {"E1", "E1", nullptr, VDB_KIND_ENUMERATOR_OBJECT, 7},                         // 8
                {"p", "p", "int", VDB_KIND_PARAMETER, 5},                                     // 9
                {"M", "M", "1", VDB_KIND_MACRO, 0}};                                          // 10
  a.refs = {{1, VDB_REF_INCLUDE, 2, 1, 1}, {1, VDB_REF_CLASS_DEFINE, 3, 2, 1}, {3, VDB_REF_CLASS_DECLARE, 4, 3, 5}, {1, VDB_REF_DEFINE, 5, 7, 1}, {5, VDB_REF_CALL, 6, 8, 300}, {5, VDB_REF_USE, 10, 9, 70000}, {7, VDB_REF_DEFINE, 8, 10, 2}, {5, VDB_REF_DEFINE, 9, 7, 9}, {3, VDB_REF_FRIEND, 5, 4, 1}, {3, VDB_REF_PUBLIC_BASE, 7, 2, 3}};
  fx::File b{"/w/b.h"};
  b.entities = {{"g", "g", "void", VDB_KIND_FUNCTION, 0},
                {"M", "M", "2", VDB_KIND_MACRO, 0},
                {"T", "T", "int", VDB_KIND_TYPEDEF_TYPE, 0}};
  b.refs = {{1, VDB_REF_DEFINE, 2, 3, 1}, {1, VDB_REF_DEFINE, 3, 1, 9}, {1, VDB_REF_DEFINE, 4, 2, 1}};
  return {a, b};
}

// Asks everything a browser or a report would ask about every entity.
void exercise() {
  LsList *calls = lsNew(), *sets = lsNew();
  lsAdd(calls, LS_LAST, qyKindLookup(VDB_REF_CALL));
  lsAdd(sets, LS_LAST, qyKindLookup(VDB_REF_SET));
  long n = vdbrEntityCount(nullptr);
  for (long i = 0; i <= n + 1; i++) {
    VdbfEntity *e = vdbrEntity(i);
    (void)qyEntityShortname(e);
    (void)qyEntityLongname(e);
    (void)qyEntityTypetext(e);
    (void)qyEntityParent(e);
    (void)qyEntityFile(e);
    char *name = nullptr;
    long line = 0;
    qyEntityFilename(e, &name, &line);
    memFree(name, "exercise");
    LsList *list = nullptr;
    qyReferenceList(e, nullptr, nullptr, &list);
    qyReferenceListDestroy(list);
    qyRelationList(e, nullptr, nullptr, &list);
    qyRelationListDestroy(list);
    (void)qyEntityHasRelation(e, calls, 1);
    (void)qyEntityHasRelation(e, sets, 0);
    for (int k = 0; k < METRIC_KIND_COUNT; k++) (void)vdbrMetric(e, k);
    for (long l = 0; l < 8; l++) (void)vdbrLineActive(e, l * 50);
    long count = 0;
    VdbfEntity **array = nullptr;
    qyclassMembers(e, &count, &array);
    int *access = nullptr, *virtuals = nullptr;
    qyclassSupers(e, &count, &array, &access, &virtuals);
    qyclassFriends(e, &count, &array);
    qyclassInfoParameters(e, &count, &array);
    const char *text = nullptr;
    qyclassInfoType(nullptr, e, &text, nullptr);
    (void)qyclassInfoKind(nullptr, e);
    (void)qyclassInfoAccess(nullptr, e);
    VdbfEntity *found = nullptr;
    qyEntityLookup(qyEntityShortname(e), "a.c", 8, 3, 0, &found, &line);
    (void)vdbrEntityAt(vdbrFileLookup("b.h"), qyEntityShortname(e), 2, 1, &line);
  }
  long count = 0;
  VdbfEntity **array = nullptr;
  qyclassList(&count, &array);
  qyLocIndexBuild(2, 1, 1, 1, 0, nullptr, nullptr, &count, &array);
  qyLocIndexFree(&array);
  int values[4];
  qyProjectMetrics(&values[0], &values[1], &values[2], &values[3]);
  lsDestroy(calls);
  lsDestroy(sets);
}

TEST(Sweep, DamagedDatabasesStayInsideTheirBuffers) {
  qyInit();
  fx::TempDir tmp;
  std::string good = tmp.path("good.vdb"), bad = tmp.path("bad.vdb");
  ASSERT_TRUE(fx::writeDb(good, sample()));
  const std::vector<unsigned char> bytes = fx::readBytes(good);

  ASSERT_EQ(qyDbOpen(good.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
  ASSERT_EQ(vdbrEntityCount(nullptr), 11);
  exercise();

  auto attempt = [&](const std::vector<unsigned char> &data) {
    fx::writeBytes(bad, data);
    int st = qyDbOpen(bad.c_str(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(st == QY_OK || st == QY_BAD_FORMAT || st == QY_DAMAGED || st == QY_LOCKED);
    if (st == QY_OK) exercise();
    else EXPECT_EQ(vdbrEntityCount(nullptr), 0);
  };
  int opened = 0;
  for (size_t cut = 0; cut < bytes.size(); cut++) {
    attempt(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    opened += vdbrEntityCount(nullptr) > 0;
  }
  EXPECT_EQ(opened, 0);  // no cut reaches the closing project block
  for (size_t at = 0; at < bytes.size(); at++) {
    for (unsigned char flip : {0xFF, 0x01}) {
      std::vector<unsigned char> data = bytes;
      data[at] ^= flip;
      attempt(data);
    }
  }
  qyDbClose();
}

// The same on a database the analyzer wrote for the example project, every few bytes.
TEST(Sweep, DamagedExampleDatabase) {
  if (!std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc")) GTEST_SKIP() << "no vlkc";
  qyInit();
  fx::TempDir tmp;
  std::string good = tmp.path("ex.vdb"), bad = tmp.path("bad.vdb");
  ASSERT_EQ(fx::runVlkc({"-q", "-db", good, "-i", "include", "-f", "example.lst"},
                        std::string(VLK_SOURCE_DIR) + "/examples"),
            0);
  const std::vector<unsigned char> bytes = fx::readBytes(good);
  auto attempt = [&](const std::vector<unsigned char> &data) {
    fx::writeBytes(bad, data);
    int st = qyDbOpen(bad.c_str(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(st == QY_OK || st == QY_BAD_FORMAT || st == QY_DAMAGED || st == QY_LOCKED);
    if (st == QY_OK) exercise();
  };
  for (size_t cut = 0; cut < bytes.size(); cut += 61) {
    attempt(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    EXPECT_EQ(vdbrEntityCount(nullptr), 0) << "cut at " << cut;
  }
  for (size_t at = 0; at < bytes.size(); at += 53) {
    std::vector<unsigned char> data = bytes;
    data[at] ^= 0xFF;
    attempt(data);
  }
  qyDbClose();
}

// The bytes of a database file whose every value the writer can store, so that no reader
// can tell a changed one: the blocks' versions (never checked), the metric and project
// values (but the project's count of measured files, one for each metric block), the
// inactive regions' lines, the text of strings (any byte but NUL, except entity 1's long
// name, which is its block's name), and an entity kind whose byte turned into another
// entity kind. Every other byte is a field with a range: a count, a width, a
// length, an offset, a kind, flags, a parent, a reference's target, line or column (each
// reference is stored twice), a string's end, a block's head or name.
std::vector<bool> valueBytes(const std::vector<unsigned char> &b, unsigned char flip) {
  std::vector<bool> value(b.size(), false);
  auto mark = [&](size_t from, size_t n) {
    for (size_t i = 0; i < n; i++) value[from + i] = true;
  };
  for (const fx::Block &k : fx::blocks(b)) {
    mark(k.head + 8, 4);
    size_t at = k.data;
    if (k.kind == VDB_BLOCK_ENTITY) {
      uint32_t n = fx::be(b, at), S = fx::be(b, at + 9);
      int wKind = b[at + 4], wFlags = b[at + 5], wRef = b[at + 6];
      int wEnt = vdbrfIntWidth(n), wStr = vdbrfIntWidth(S);
      size_t size = static_cast<size_t>(wKind + wFlags + 3 * wStr + wEnt + wRef);
      size_t area = at + 13 + n * size;
      for (uint32_t i = 0; i < n; i++) {
        int other = b[at + 13 + i * size] ^ flip;
        if (other == 127 || vdbrKindName(other)[0]) mark(at + 13 + i * size, 1);
      }
      size_t longAt = area + fx::be(b, at + 13 + static_cast<size_t>(wKind + wFlags + wStr), wStr) - 1;
      size_t longEnd = longAt + strlen(reinterpret_cast<const char *>(&b[longAt]));
      for (size_t i = area; i < area + S; i++)
        if (b[i] && (b[i] ^ flip) && (i < longAt || i >= longEnd)) value[i] = true;
    } else if (k.kind == VDB_BLOCK_METRIC) {
      int wmk = b[at], went = b[at + 1];
      uint32_t nfunc = fx::be(b, at + 2, went);
      at += 2 + static_cast<size_t>(went);
      uint32_t F = fx::be(b, at, wmk), G = fx::be(b, at + static_cast<size_t>(wmk), wmk);
      at += 2 * static_cast<size_t>(wmk);
      for (uint32_t i = 0; i < F; i++, at += static_cast<size_t>(wmk) + 4) mark(at + static_cast<size_t>(wmk), 4);
      std::vector<int> widths;
      for (uint32_t i = 0; i < G; i++, at += static_cast<size_t>(wmk) + 1) widths.push_back(b[at + static_cast<size_t>(wmk)]);
      for (uint32_t r = 0; r < nfunc; r++) {
        at += static_cast<size_t>(went);
        for (int w : widths) {
          mark(at, static_cast<size_t>(w));
          at += static_cast<size_t>(w);
        }
      }
    } else if (k.kind == VDB_BLOCK_INACTIVE) {
      mark(at + 5, 2 * fx::be(b, at + 1) * b[at]);
    } else if (k.kind == VDB_BLOCK_PROJECT) {
      int wmk = b[at];
      uint32_t count = fx::be(b, at + 1, wmk);
      at += 1 + static_cast<size_t>(wmk);
      // The count of measured files is checked: the metric blocks give it.
      for (uint32_t i = 0; i < count; i++, at += static_cast<size_t>(wmk) + 4)
        if (fx::be(b, at, wmk) != METRIC_COUNT_FILES) mark(at + static_cast<size_t>(wmk), 4);
    }
  }
  return value;
}

// Every byte after the file header turned into its complement (a run of 0xFF bytes does
// that to whatever it covers): a field with a range is refused as damaged, naming its
// block; a value no reader can check is opened, and every question stays inside the
// buffers. A check too strict would refuse the second kind.
void everyFieldChecked(const std::string &good, const std::string &bad) {
  const std::vector<unsigned char> bytes = fx::readBytes(good);
  const std::vector<bool> value = valueBytes(bytes, 0xFF);
  int refused = 0, opened = 0;
  for (size_t at = VDBRF_HEADER_SIZE; at < bytes.size(); at++) {
    std::vector<unsigned char> data = bytes;
    data[at] ^= 0xFF;
    fx::writeBytes(bad, data);
    int st = qyDbOpenChecked(bad.c_str(), nullptr, nullptr);
    if (value[at]) {
      EXPECT_EQ(st, QY_OK) << "byte " << at << ": " << (qyDbDamage() ? qyDbDamage() : "");
      if (st == QY_OK) exercise();
      opened++;
    } else {
      EXPECT_EQ(st, QY_DAMAGED) << "byte " << at << " read as good";
      if (st == QY_DAMAGED) {
        ASSERT_NE(qyDbDamage(), nullptr);
        EXPECT_NE(std::string(qyDbDamage()).find("block"), std::string::npos) << qyDbDamage();
      }
      refused++;
    }
    qyDbClose();
  }
  EXPECT_GT(refused, opened);
}

TEST(Sweep, EveryFieldWithARangeIsChecked) {
  qyInit();
  fx::TempDir tmp;
  std::string good = tmp.path("good.vdb"), bad = tmp.path("bad.vdb");
  ASSERT_TRUE(fx::writeDb(good, sample()));
  everyFieldChecked(good, bad);
}

// The same over the database the analyzer writes for the example project.
TEST(Sweep, EveryFieldWithARangeIsCheckedInTheExample) {
  if (!std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc")) GTEST_SKIP() << "no vlkc";
  qyInit();
  fx::TempDir tmp;
  std::string good = tmp.path("ex.vdb"), bad = tmp.path("bad.vdb");
  ASSERT_EQ(fx::runVlkc({"-q", "-db", good, "-i", "include", "-f", "example.lst"},
                        std::string(VLK_SOURCE_DIR) + "/examples"),
            0);
  everyFieldChecked(good, bad);
}

}  // namespace
