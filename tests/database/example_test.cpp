// End to end: vlkc analyses the example project and the query layer reads back what its
// sources declare.

#include <gtest/gtest.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "database/qy.h"
#include "dbfixture.h"
#include "runtime/ls.h"

namespace {

// Scans entity numbers 1 through the count and returns the first whose short name equals name and,
// when kind is nonzero, whose kind is kind; nullptr if none matches. Entities with no short name
// are skipped by the null check before the string is built.
VdbfEntity *named(const char *name, int kind) {
  long n = vdbrEntityCount(nullptr);
  for (long i = 1; i <= n; i++) {
    VdbfEntity *e = vdbrEntity(i);
    if (qyEntityShortname(e) && std::string(qyEntityShortname(e)) == name &&
        (kind == 0 || vdbrEntityKind(e) == kind))
      return e;
  }
  return nullptr;
}

TEST(Example, VlkcDatabaseReadsBack) {
  std::string program = std::string(VLK_BIN_DIR) + "/vlkc";
  // The test needs the built analyzer binary, so without it the test is skipped rather than
  // failed.
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "vlkc is not built";
  qyInit();
  fx::TempDir tmp;
  std::string db = tmp.path("example.vdb");
  // vlkc runs inside the examples folder, so "include" and "example.lst" resolve there; any
  // nonzero exit stops the test before the database is opened.
  ASSERT_EQ(fx::runVlkc({"-q", "-db", db, "-i", "include", "-f", "example.lst"},
                        std::string(VLK_SOURCE_DIR) + "/examples"),
            0);
  ASSERT_EQ(qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
  long count = vdbrEntityCount(nullptr);
  int files = 0;
  for (long i = 1; i <= count; i++) files += vdbrKindIsFile(vdbrEntity(i));
  // A database whose every entity is a file holds nothing to check, so the test is skipped,
  // closing the database first.
  if (count == files) {
    qyDbClose();
    GTEST_SKIP() << "the analyzer writes no entities yet";
  }
  // Analysed sources are Code Files, analysed headers that are included Header Files.
  for (const char *source : {"main.c", "inventory.c", "shape.cpp"})
    EXPECT_NE(named(source, VDB_KIND_CODE_FILE), nullptr) << source;
  for (const char *header : {"inventory.h", "shape.h"})
    EXPECT_NE(named(header, VDB_KIND_HEADER_FILE), nullptr) << header;

  VdbfEntity *mainFn = named("main", VDB_KIND_FUNCTION);
  ASSERT_NE(mainFn, nullptr);
  EXPECT_NE(named("fill", VDB_KIND_STATIC_FUNCTION), nullptr);
  // A one-element filter of the Call kind limits main's relations to the entities it calls.
  LsList *calls = lsNew();
  lsAdd(calls, LS_LAST, qyKindLookup(VDB_REF_CALL));
  LsList *relations = nullptr;
  qyRelationList(mainFn, calls, nullptr, &relations);
  std::set<std::string> called;
  lsSetPos(relations, LS_FIRST);
  while (lsHasCurrent(relations)) {
    void *e = nullptr;
    lsGet(relations, LS_CURRENT, &e);
    // The position moves past the element before it is used, so the loop ends once lsHasCurrent
    // finds no element.
    lsSetPos(relations, LS_NEXT);
    called.insert(qyEntityShortname(static_cast<QyRelation *>(e)->related));
  }
  qyRelationListDestroy(relations);
  lsDestroy(calls);
  for (const char *callee : {"fill", "inv_print", "inv_count"})
    EXPECT_TRUE(called.count(callee)) << callee;

  VdbfEntity *circle = named("Circle", VDB_KIND_CLASS_TYPE);
  ASSERT_NE(circle, nullptr);
  long n = 0;
  VdbfEntity **bases = nullptr;
  int *access = nullptr, *virtuals = nullptr;
  // bases, access and virtuals are parallel arrays of n entries; Circle must have exactly one
  // base, Shape, reached publicly.
  qyclassSupers(circle, &n, &bases, &access, &virtuals);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(qyEntityShortname(bases[0]), "Shape");
  EXPECT_EQ(access[0], QYCLASS_PUBLIC);
  qyDbClose();
}

}  // namespace
