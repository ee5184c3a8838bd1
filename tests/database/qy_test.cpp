// Query layer: kinds, entity questions, reference and relation lists.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/qy.h"
#include "dbfixture.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

// Reads the list's elements as QyKind records and collects their kind numbers in list order,
// starting from the first element; afterwards the list's position is past the last element.
std::vector<long> kindNumbers(LsList *list) {
  std::vector<long> out;
  lsSetPos(list, LS_FIRST);
  while (lsHasCurrent(list)) {
    void *e = nullptr;
    lsGet(list, LS_CURRENT, &e);
    lsSetPos(list, LS_NEXT);
    out.push_back(static_cast<long>(static_cast<QyKind *>(e)->kind));
  }
  return out;
}

// Builds a filter list from kind numbers through qyKindLookup; the caller frees it with lsDestroy.
LsList *kinds(std::initializer_list<long> numbers) {
  LsList *l = lsNew();
  for (long n : numbers) lsAdd(l, LS_LAST, qyKindLookup(n));
  return l;
}

TEST(Qy, KindTable) {
  qyInit();
  qyInit();  // counted: the table is built once
  LsList *list = nullptr;
  qyEntitykindList(&list);
  std::vector<long> entityKinds = kindNumbers(list);
  // 95 entity kinds are listed, in kind-number order as the front and back checks show; the
  // Unresolved Enum Type kind is missing from the list and its name is empty.
  EXPECT_EQ(entityKinds.size(), 95u);
  for (long k : entityKinds) EXPECT_NE(k, VDB_KIND_UNRESOLVED_ENUM_TYPE);
  EXPECT_EQ(entityKinds.front(), VDB_KIND_ABSTRACT_CLASS_TYPE);
  EXPECT_EQ(entityKinds.back(), VDB_KIND_UNRESOLVED_UNION_TYPE);
  lsDestroy(list);
  qyRelationkindList(&list);
  EXPECT_EQ(kindNumbers(list).size(), 42u);
  lsDestroy(list);
  qyAttribkindList(&list);
  EXPECT_EQ(kindNumbers(list), (std::vector<long>{QY_ATTRIB_FULLNAME, QY_ATTRIB_KIND,
                                                  QY_ATTRIB_NAME, QY_ATTRIB_TYPE}));
  lsDestroy(list);

  // Kind numbers form separate ranges, so the numbers on both sides of each range boundary are
  // probed: present ones map to a record with that very kind, absent ones to nullptr.
  const long present[] = {1, 42, 50, 55, 57, 124, 126, 127, 142, 144, 148, 250, 253};
  const long absent[] = {-1, 0, 43, 49, 56, 125, 143, 149, 249, 254, 255, 100000};
  for (long k : present) {
    ASSERT_NE(qyKindLookup(k), nullptr) << k;
    EXPECT_EQ(qyKindLookup(k)->kind, static_cast<uint32_t>(k));
  }
  for (long k : absent) EXPECT_EQ(qyKindLookup(k), nullptr) << k;
  EXPECT_EQ(qyKindLookup(VDB_KIND_FUNCTION), qyKindLookup(VDB_KIND_FUNCTION));
  EXPECT_STREQ(qyKindName(qyKindLookup(VDB_REF_TYPED)), "Typed");
  EXPECT_STREQ(qyKindGroupName(qyKindLookup(VDB_REF_TYPEDBY)), "Type");
  EXPECT_STREQ(qyKindName(qyKindLookup(VDB_KIND_UNRESOLVED_ENUM_TYPE)), "");
  char *name = nullptr;
  // The returned pointer and the one stored in name are the same allocation, so it is freed once.
  char *copy = qyEntitykindInfo(qyKindLookup(VDB_KIND_HEADER_FILE), &name);
  EXPECT_EQ(copy, name);
  EXPECT_STREQ(name, "Header File");
  memFree(name, "test");
}

// EXPECT_EXIT runs the body in a child process, so qyFinish there leaves this process's table
// intact for later tests; exit code 0 means the lookup found nothing after finishing and
// initialising again.
TEST(QyDeathTest, FinishLeavesNoTable) {
  qyInit();
  EXPECT_EXIT(
      {
        qyFinish();
        qyInit();  // counted: does not rebuild
        exit(qyKindLookup(VDB_KIND_FUNCTION) == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// c.c: f calls g and uses g, sets x; fn is declared at line 2 and defined at line 10.
class QyTest : public ::testing::Test {
 protected:
  fx::TempDir tmp;
  VdbfEntity *f = nullptr, *g = nullptr, *x = nullptr, *fn = nullptr, *cfile = nullptr,
             *header = nullptr;
  void SetUp() override {
    qyInit();
    // The File entity of c.c is number 1, so f is 2, g 3, x 4, fn 5 and h.h 6. The references
    // read: f calls g at 3:4, uses g at 4:2, sets x at 5:1; the file declares fn at 2:5, defines
    // it at 10:5 and includes h.h at 1:1.
    fx::File c{"/s/c.c"};
    c.entities = {{"f", "f", "void", VDB_KIND_FUNCTION, 0},
                  {"g", "g", "int", VDB_KIND_FUNCTION, 0},
                  {"x", "x", "int", VDB_KIND_GLOBAL_OBJECT, 0},
                  {"fn", "fn(int)", "int", VDB_KIND_FUNCTION, 0},
                  {"h.h", "/s/h.h", nullptr, VDB_KIND_UNRESOLVED_HEADER_FILE, 0}};
    c.refs = {{2, VDB_REF_CALL, 3, 3, 4}, {2, VDB_REF_USE, 3, 4, 2}, {2, VDB_REF_SET, 4, 5, 1}, {1, VDB_REF_DECLARE, 5, 2, 5}, {1, VDB_REF_DEFINE, 5, 10, 5}, {1, VDB_REF_INCLUDE, 6, 1, 1}};
    fx::File h{"/s/h.h"};
    std::string db = tmp.path("q.db");  // any extension becomes .vdb
    // The database is written as q.vdb but opened as q.db; qyDbOpen reports the path it actually
    // opened.
    ASSERT_TRUE(fx::writeDb(tmp.path("q.vdb"), {c, h}));
    char *path = nullptr;
    int language = 0;
    ASSERT_EQ(qyDbOpen(db.c_str(), &language, &path, nullptr, nullptr), QY_OK);
    EXPECT_EQ(std::string(path), tmp.path("q.vdb"));
    memFree(path, "test");
    qyEntityLookup("f", nullptr, 0, 0, 0, &f, nullptr);
    qyEntityLookup("g", nullptr, 0, 0, 0, &g, nullptr);
    qyEntityLookup("x", nullptr, 0, 0, 0, &x, nullptr);
    qyEntityLookup("fn", nullptr, 0, 0, 0, &fn, nullptr);
    qyEntityLookup("c.c", nullptr, 0, 0, 0, &cfile, nullptr);
    // The upper-case name still finds the header's File entity, because file lookups ignore case.
    qyEntityLookup("H.H", nullptr, 0, 0, 0, &header, nullptr);  // files also without case
    ASSERT_TRUE(f && g && x && fn && cfile && header);
  }
  void TearDown() override { qyDbClose(); }
};

TEST_F(QyTest, ReferenceAndRelationLists) {
  LsList *list = nullptr;
  qyReferenceList(f, nullptr, nullptr, &list);
  ASSERT_EQ(lsCount(list), 3);  // Call g, Use g, Set x
  void *e = nullptr;
  lsGet(list, 1, &e);
  QyReference *r = static_cast<QyReference *>(e);
  EXPECT_EQ(r->kind, qyKindLookup(VDB_REF_CALL));
  EXPECT_EQ(r->entity, f);
  EXPECT_EQ(r->referenced, g);
  EXPECT_EQ(r->file, cfile);
  EXPECT_EQ(r->line, 3);
  EXPECT_EQ(r->column, 4);
  char *fileName = nullptr;
  long line = 0;
  // The file name comes back as a new allocation, freed here with memFree.
  qyReferenceInfo(r, nullptr, &fileName, &line, nullptr, nullptr);
  EXPECT_STREQ(fileName, "/s/c.c");
  EXPECT_EQ(line, 3);
  memFree(fileName, "test");
  qyReferenceListDestroy(list);

  struct Case {
    // {-1} stands for passing nullptr, which filters nothing, while an empty vector gives an empty
    // list, which matches nothing. Relations count distinct related entities: f's three references
    // reach g twice and x once, giving 2; Call and Use both reach g, giving 1; only the Set of x
    // reaches a Global Object.
    std::vector<long> refKinds;  // {-1}: no filter
    std::vector<long> entityKinds;
    int references, relations;
  };
  const Case cases[] = {
      {{-1}, {-1}, 3, 2},
      {{}, {-1}, 0, 0},
      {{VDB_REF_CALL, VDB_REF_USE}, {-1}, 2, 1},
      {{-1}, {VDB_KIND_GLOBAL_OBJECT}, 1, 1},
      {{VDB_REF_CALL}, {VDB_KIND_GLOBAL_OBJECT}, 0, 0},
  };
  auto make = [](const std::vector<long> &v) -> LsList * {
    if (v.size() == 1 && v[0] == -1) return nullptr;
    LsList *l = lsNew();
    for (long k : v) lsAdd(l, LS_LAST, qyKindLookup(k));
    return l;
  };
  for (const Case &c : cases) {
    LsList *rk = make(c.refKinds), *ek = make(c.entityKinds);
    LsList *refs = nullptr, *rels = nullptr;
    qyReferenceList(f, rk, ek, &refs);
    qyRelationList(f, rk, ek, &rels);
    EXPECT_EQ(lsCount(refs), c.references);
    EXPECT_EQ(lsCount(rels), c.relations);
    qyReferenceListDestroy(refs);
    qyRelationListDestroy(rels);
    lsDestroy(rk);
    lsDestroy(ek);
  }
  // The first reference to an entity decides the relation's kind.
  qyRelationList(f, nullptr, nullptr, &list);
  lsGet(list, 1, &e);
  QyRelation *rel = static_cast<QyRelation *>(e);
  EXPECT_EQ(rel->kind, qyKindLookup(VDB_REF_CALL));
  EXPECT_EQ(rel->related, g);
  qyRelationListDestroy(list);
}

TEST_F(QyTest, HasRelation) {
  struct Case {
    VdbfEntity **entity;
    std::vector<long> list;
    // With reverse 1 the question is asked of references made to the entity (g is called by f, x
    // is set by f); with 0 of references it makes. An empty kind list never matches.
    int reverse, expected;
  };
  const Case cases[] = {
      {&g, {VDB_REF_CALL}, 1, 1},  // is-called flag
      {&f, {VDB_REF_CALL}, 1, 0},
      {&f, {VDB_REF_CALL}, 0, 1},
      {&f, {VDB_REF_SET}, 0, 1},  // walks the references
      {&x, {VDB_REF_SET}, 1, 1},
      {&x, {VDB_REF_SET}, 0, 0},
      {&f, {}, 0, 0},
      {&f, {VDB_REF_DEFINEIN}, 0, 1},  // resolved kind
      {&header, {VDB_REF_INCLUDEBY}, 0, 1},
      {&cfile, {VDB_REF_INCLUDE}, 0, 1},
      {&g, {VDB_REF_PUBLIC_BASE, VDB_REF_PUBLIC_DERIVE}, 0, 0},
  };
  for (const Case &c : cases) {
    LsList *l = lsNew();
    for (long k : c.list) lsAdd(l, LS_LAST, qyKindLookup(k));
    EXPECT_EQ(qyEntityHasRelation(*c.entity, l, c.reverse), c.expected)
        << vdbrEntityName(*c.entity) << " " << (c.list.empty() ? 0 : c.list[0]);
    lsDestroy(l);
  }
  // g is used by f, while nothing uses f.
  EXPECT_EQ(qyEntityIsUsed(g), 1);
  EXPECT_EQ(qyEntityIsUsed(f), 0);
}

TEST_F(QyTest, EntityQuestions) {
  // A Header File gives its own path and line 1.
  EXPECT_EQ(vdbrEntityKind(header), VDB_KIND_HEADER_FILE);
  char *name = nullptr;
  long line = -1;
  qyEntityFilename(header, &name, &line);
  EXPECT_STREQ(name, "/s/h.h");
  EXPECT_EQ(line, 1);
  memFree(name, "test");
  // Declaration and definition: the definition wins.
  qyEntityFilename(fn, &name, &line);
  EXPECT_STREQ(name, "/s/c.c");
  EXPECT_EQ(line, 10);
  memFree(name, "test");
  // A null line pointer is accepted when only the file name is wanted.
  qyEntityFilename(g, &name, nullptr);  // only the holding file's name
  EXPECT_STREQ(name, "/s/c.c");
  memFree(name, "test");
  VdbfEntity *file = nullptr;
  qyEntityDeclarationLocation(fn, &file, &line);
  EXPECT_EQ(file, cfile);
  EXPECT_EQ(line, 2);
  qyEntityDefinitionLocation(fn, &file, &line);
  EXPECT_EQ(line, 10);
  qyEntityDefinitionLocation(x, &file, &line);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(line, 0);

  EXPECT_EQ(qyEntityFile(g), cfile);
  EXPECT_EQ(qyEntityParent(g), nullptr);
  // Each attribute kind yields a freshly allocated string; a kind that is no attribute, here
  // Function, yields nullptr.
  const struct {
    long attribute;
    const char *value;
  } attributes[] = {{QY_ATTRIB_FULLNAME, "fn(int)"},
                    {QY_ATTRIB_KIND, "Function"},
                    {QY_ATTRIB_NAME, "fn"},
                    {QY_ATTRIB_TYPE, "int"},
                    {VDB_KIND_FUNCTION, nullptr}};
  for (const auto &a : attributes) {
    char *v = qyAttribLookup(fn, qyKindLookup(a.attribute), nullptr);
    if (a.value) EXPECT_STREQ(v, a.value);
    else EXPECT_EQ(v, nullptr);
    memFree(v, "test");
  }
  LsList *functions = kinds({VDB_KIND_FUNCTION});
  LsList *list = nullptr;
  // With the Function filter the list holds f, g and fn; with no filter it holds c.c, f, g, x, fn
  // and the header.
  qyEntityList(functions, nullptr, &list);
  EXPECT_EQ(lsCount(list), 3);
  lsDestroy(list);
  qyEntityList(nullptr, nullptr, &list);
  EXPECT_EQ(lsCount(list), 6);  // the include of h.h joined the header's File entity
  lsDestroy(list);
  EXPECT_EQ(qyEntityKindIn(functions, f), 1);
  EXPECT_EQ(qyEntityKindIn(functions, x), 0);
  // A null kind list accepts every entity.
  EXPECT_EQ(qyEntityKindIn(nullptr, x), 1);
  lsDestroy(functions);
}

TEST_F(QyTest, LookupByPosition) {
  struct Case {
    const char *name, *file;
    long line;
    int exact;
    VdbfEntity **expected;
    long foundLine;
  };
  const Case cases[] = {
      {"g", "c.c", 4, 0, &g, 4},  // nearest Callby/Useby
      {"g", "c.c", 3, 1, &g, 3},  // exact and found there
      {"g", "c.c", 7, 1, &g, 0},  // exact, elsewhere: name scan, line 0
      {"g", nullptr, 3, 1, nullptr, 0},
      {"g", "nofile.c", 3, 0, &g, 0},
      {"fn(int)", nullptr, 0, 0, &fn, 0},
      {"C.C", nullptr, 0, 0, &cfile, 0},
      {"F", nullptr, 0, 0, nullptr, 0},
      {nullptr, "c.c", 3, 0, nullptr, 0},
  };
  for (const Case &c : cases) {
    // Both outputs start as sentinels, so the checks also prove each lookup writes them, nullptr
    // and 0 included.
    VdbfEntity *e = reinterpret_cast<VdbfEntity *>(1);
    long line = -1;
    qyEntityLookup(c.name, c.file, c.line, 0, c.exact, &e, &line);
    EXPECT_EQ(e, c.expected ? *c.expected : nullptr) << (c.name ? c.name : "null") << c.line;
    EXPECT_EQ(line, c.foundLine) << (c.name ? c.name : "null") << c.line;
  }
}

TEST(Qy, ClosedDatabaseAnswersNothing) {
  qyInit();
  int language = 0;
  char *path = reinterpret_cast<char *>(1);
  // Opening a null path still succeeds and reports language C with no path; every later question
  // then answers with empty lists, nullptr or zeros.
  EXPECT_EQ(qyDbOpen(nullptr, &language, &path, nullptr, nullptr), QY_OK);
  EXPECT_EQ(language, QY_LANGUAGE_C);
  EXPECT_EQ(path, nullptr);
  LsList *list = nullptr;
  qyEntityList(nullptr, nullptr, &list);
  EXPECT_EQ(lsCount(list), 0);
  lsDestroy(list);
  VdbfEntity *e = nullptr;
  qyEntityLookup("main", "main.c", 3, 0, 0, &e, nullptr);
  EXPECT_EQ(e, nullptr);
  // The counts start at 1, so the zero checks show qyProjectMetrics wrote each one.
  int counts[4] = {1, 1, 1, 1};
  qyProjectMetrics(&counts[0], &counts[1], &counts[2], &counts[3]);
  for (int c : counts) EXPECT_EQ(c, 0);
  qyReferenceList(nullptr, nullptr, nullptr, &list);
  EXPECT_EQ(lsCount(list), 0);
  qyReferenceListDestroy(list);
  EXPECT_EQ(qyEntityHasRelation(nullptr, nullptr, 0), 0);
  qyDbClose();
}

}  // namespace
