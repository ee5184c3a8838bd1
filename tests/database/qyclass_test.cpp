// Class queries and the location index.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database/qy.h"
#include "dbfixture.h"
#include "runtime/ls.h"

namespace {

// Fixture that writes a two-file database into a temporary directory and opens it through the
// query layer before each test, so every test starts from the same data.
class ClassTest : public ::testing::Test {
 protected:
  fx::TempDir tmp;
  void SetUp() override {
    qyInit();
    fx::File k{"k.cpp"};
    // Each record is short name, long name, type text, kind and parent; the trailing numbers are
    // the entities' places in the file, with 1 standing for the file itself, and parents and
    // references name entities by these numbers (0 for no parent).
    k.entities = {
        {"Shape", "Shape", nullptr, VDB_KIND_ABSTRACT_CLASS_TYPE, 0},              // 2
        {"Color", "Shape::Color", nullptr, VDB_KIND_PRIVATE_MEMBER_ENUM_TYPE, 2},  // 3
        {"RED", "RED", nullptr, VDB_KIND_ENUMERATOR_OBJECT, 3},                    // 4
        {"GREEN", "GREEN", nullptr, VDB_KIND_ENUMERATOR_OBJECT, 3},                // 5
        {"area", "Shape::area(int,char *)", "virtual double",
         VDB_KIND_PUBLIC_MEMBER_FUNCTION_PURE, 2},                                            // 6
        {"count", "Shape::count", "static inline int", VDB_KIND_PUBLIC_MEMBER_OBJECT, 2},     // 7
        {"B", "B", nullptr, VDB_KIND_CLASS_TYPE, 0},                                          // 8
        {"C", "C", nullptr, VDB_KIND_CLASS_TYPE, 0},                                          // 9
        {"D", "D", nullptr, VDB_KIND_CLASS_TYPE, 0},                                          // 10
        {"fnp", "fnp(int,int)", "int", VDB_KIND_FUNCTION, 0},                                 // 11
        {"p1", "p1", "int", VDB_KIND_PARAMETER, 11},                                          // 12
        {"p2", "p2", "int", VDB_KIND_PARAMETER, 11},                                          // 13
        {"loc", "loc", "int", VDB_KIND_LOCAL_OBJECT, 11},                                     // 14
        {"Node", "Node", nullptr, VDB_KIND_CLASS_TYPE, 0},                                    // 15
        {"Pal", "Pal", nullptr, VDB_KIND_CLASS_TYPE, 0},                                      // 16
        {nullptr, nullptr, nullptr, VDB_KIND_UNNAMED_CLASS_TYPE, 0},                          // 17
        {"draw", "Shape::draw()", "virtual void", VDB_KIND_PUBLIC_MEMBER_CONST_FUNCTION, 2},  // 18
    };
    k.refs = {{2, VDB_REF_CLASS_DEFINE, 3, 3, 3}, {3, VDB_REF_DEFINE, 4, 3, 10}, {3, VDB_REF_DEFINE, 5, 3, 15}, {2, VDB_REF_CLASS_DECLARE, 6, 5, 3}, {2, VDB_REF_CLASS_DEFINE, 7, 6, 3}, {2, VDB_REF_FRIEND, 16, 7, 3}, {2, VDB_REF_FRIEND, 16, 8, 3}, {2, VDB_REF_CLASS_DECLARE, 18, 9, 3}, {10, VDB_REF_PUBLIC_BASE, 8, 20, 1}, {10, VDB_REF_VIRTUAL_PRIVATE_BASE, 9, 20, 5}, {11, VDB_REF_DEFINE, 12, 30, 9}, {11, VDB_REF_DEFINE, 13, 30, 16}, {11, VDB_REF_DEFINE, 14, 31, 5}, {1, VDB_REF_CLASS_DEFINE, 2, 2, 1}, {1, VDB_REF_DEFINE, 11, 30, 1}};
    fx::File l{"l.cpp"};
    // A second file holding a class "node" gives the class list two names that are equal without
    // case.
    l.entities = {{"node", "node", nullptr, VDB_KIND_CLASS_TYPE, 0}};
    ASSERT_TRUE(fx::writeDb(tmp.path("c.vdb"), {k, l}));
    // The four null out-parameters are optional and left unasked.
    ASSERT_EQ(qyDbOpen(tmp.path("c.vdb").c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
  }
  // Closing here lets the next test's SetUp open the database afresh.
  void TearDown() override { qyDbClose(); }

  // Finds an entity by the name given, with every other filter left open; tests pass long names
  // such as "Shape::count" or "fnp(int,int)". Returns null when nothing matches, since found
  // starts null.
  static VdbfEntity *e(const char *name) {
    VdbfEntity *found = nullptr;
    qyEntityLookup(name, nullptr, 0, 0, 0, &found, nullptr);
    return found;
  }
  // Turns a query's count and array into short names; with a count of 0 the array is never read.
  static std::vector<std::string> names(long count, VdbfEntity **array) {
    std::vector<std::string> out;
    for (long i = 0; i < count; i++) out.push_back(qyEntityShortname(array[i]));
    return out;
  }
  using Names = std::vector<std::string>;
};

TEST_F(ClassTest, Lists) {
  long count = 0;
  VdbfEntity **array = nullptr;
  qyclassList(&count, &array);
  // Named classes by name without case; of Node and node only one stays.
  Names list = names(count, array);
  // Six classes: B, C, D, one of Node or node, Pal and Shape; the unnamed class and the enum Color
  // are not listed.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], "B");
  // Sorted without case, the survivor of Node and node sits at index 3, so only its length is
  // checked, not which spelling stays.
  EXPECT_EQ(list[3].size(), 4u);
  EXPECT_EQ(list[5], "Shape");
  VdbfEntity **again = nullptr;
  qyclassList(&count, &again);
  // The second call hands back the same array pointer, so the list is kept between calls rather
  // than rebuilt.
  EXPECT_EQ(again, array);  // cached

  // RED and GREEN have Color as parent, not Shape, yet count as Shape's members; the order follows
  // entity order.
  qyclassMembers(e("Shape"), &count, &array);
  EXPECT_EQ(names(count, array), (Names{"Color", "RED", "GREEN", "area", "count", "draw"}));
  qyclassFriends(e("Shape"), &count, &array);
  // Two friend references to Pal still yield a single entry.
  EXPECT_EQ(names(count, array), (Names{"Pal"}));
  int *access = nullptr, *virtuals = nullptr;
  // access and virtuals are filled in parallel with array: index 0 describes B, index 1 describes
  // C.
  qyclassSupers(e("D"), &count, &array, &access, &virtuals);
  ASSERT_EQ(names(count, array), (Names{"B", "C"}));
  EXPECT_EQ(access[0], QYCLASS_PUBLIC);
  EXPECT_EQ(virtuals[0], QYCLASS_NOT_VIRTUAL);
  EXPECT_EQ(access[1], QYCLASS_PRIVATE);
  EXPECT_EQ(virtuals[1], QYCLASS_VIRTUAL);
  qyclassInfoParameters(e("fnp(int,int)"), &count, &array);
  // loc is also a child of fnp but is a local object, so only the two parameters are listed.
  EXPECT_EQ(names(count, array), (Names{"p1", "p2"}));
  qyclassMembers(e("fnp(int,int)"), &count, &array);
  EXPECT_EQ(count, 0);
  // A null class gives an empty list, not a failure.
  qyclassMembers(nullptr, &count, &array);
  EXPECT_EQ(count, 0);
}

TEST_F(ClassTest, MemberCodes) {
  struct Case {
    const char *name;
    // Expected codes exactly as the info calls return them; the class argument is passed as null
    // throughout.
    int abstract, access, isConst, kind, isStatic, isVirtual;
  };
  const Case cases[] = {
      {"Shape", 1, 0, 0, QYCLASS_KIND_CLASS, 9, 11},
      {"B", 2, 0, 0, QYCLASS_KIND_CLASS, 9, 11},
      {"Shape::Color", 0, 5, 0, QYCLASS_KIND_ENUM, 9, 11},
      {"RED", 0, 5, 0, QYCLASS_KIND_ENUMERATOR, 9, 11},  // the access of its enum
      {"Shape::area(int,char *)", 0, 7, 4, QYCLASS_KIND_FUNCTION, 9, 12},
      {"Shape::count", 0, 7, 0, QYCLASS_KIND_OBJECT, 8, 11},
      {"Shape::draw()", 0, 7, 3, QYCLASS_KIND_FUNCTION, 9, 10},
      {"p1", 0, 0, 0, 0, 9, 11},
      {"loc", 0, 0, 0, QYCLASS_KIND_OBJECT, 9, 11},
  };
  for (const Case &c : cases) {
    VdbfEntity *m = e(c.name);
    // ASSERT ends the whole test at the first name that fails to resolve.
    ASSERT_NE(m, nullptr) << c.name;
    EXPECT_EQ(qyclassInfoAbstract(nullptr, m), c.abstract) << c.name;
    EXPECT_EQ(qyclassInfoAccess(nullptr, m), c.access) << c.name;
    EXPECT_EQ(qyclassInfoConst(nullptr, m), c.isConst) << c.name;
    EXPECT_EQ(qyclassInfoKind(nullptr, m), c.kind) << c.name;
    EXPECT_EQ(qyclassInfoStatic(nullptr, m), c.isStatic) << c.name;
    EXPECT_EQ(qyclassInfoVirtual(nullptr, m), c.isVirtual) << c.name;
  }
  const char *text = nullptr;
  // typeEntity is preset to B so the check below proves the call overwrites it: "int" names no
  // class entity, so it becomes null.
  VdbfEntity *typeEntity = e("B");
  qyclassInfoType(nullptr, e("Shape::count"), &text, &typeEntity);
  // The stored type "static inline int" comes back as "int" alone; likewise "virtual void" below
  // gives "void".
  EXPECT_STREQ(text, "int");
  EXPECT_EQ(typeEntity, nullptr);
  // A null type-entity pointer is accepted.
  qyclassInfoType(nullptr, e("Shape::draw()"), &text, nullptr);
  EXPECT_STREQ(text, "void");
  qyclassInfoParams(nullptr, e("Shape::area(int,char *)"), &text);
  // The parenthesised tail of the long name "Shape::area(int,char *)"; a data member like count
  // has none and yields null.
  EXPECT_STREQ(text, "(int,char *)");
  qyclassInfoParams(nullptr, e("Shape::count"), &text);
  EXPECT_EQ(text, nullptr);
  VdbfEntity *parent = nullptr;
  qyclassParent(e("Shape::count"), &parent);
  EXPECT_EQ(parent, e("Shape"));
  qyclassParent(e("p1"), &parent);
  // p1's parent is the function fnp, yet qyclassParent gives null, so only class parents are
  // reported.
  EXPECT_EQ(parent, nullptr);
  EXPECT_EQ(qyclassIsMember(e("Shape::count")), 1);
  EXPECT_EQ(qyclassIsMember(e("Shape")), 0);
  EXPECT_EQ(qyclassIsComplete(e("B")), 1);
  VdbfEntity *file = nullptr;
  long line = 0;
  qyclassInfoDeclaration(nullptr, e("Shape::area(int,char *)"), &file, &line);
  EXPECT_EQ(line, 5);
  EXPECT_STREQ(qyEntityShortname(file), "k.cpp");
  qyclassInfoDefinition(nullptr, e("Shape::area(int,char *)"), &file, &line);
  // area has no defining reference, so the definition's file is null.
  EXPECT_EQ(file, nullptr);
}

// Members analysed by vlkc from data/members: "static" and "virtual" stand only on the
// declaration in the class, while a definition outside it often gives the canonical record.
class AnalysedMembers : public ::testing::Test {
 protected:
  fx::TempDir tmp;
  void SetUp() override {
    qyInit();
    // GTEST_SKIP in SetUp skips the test body when the analyser binary has not been built.
    if (!std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc")) GTEST_SKIP() << "vlkc is not built";
    std::string db = tmp.path("members.vdb");
    // Runs vlkc quietly on files.lst, pointed at the data/members directory, writing the database
    // the test then opens.
    ASSERT_EQ(fx::runVlkc({"-q", "-db", db, "-f", "files.lst"},
                          std::string(VLK_SOURCE_DIR) + "/tests/database/data/members"),
              0);
    ASSERT_EQ(qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
  }
  void TearDown() override { qyDbClose(); }

  // Linear search of the class list for the first class with this short name; null when none has
  // it.
  static VdbfEntity *classNamed(const char *name) {
    long count = 0;
    VdbfEntity **classes = nullptr;
    qyclassList(&count, &classes);
    for (long i = 0; i < count; i++)
      if (std::strcmp(qyEntityShortname(classes[i]), name) == 0) return classes[i];
    return nullptr;
  }
  // Same search over one class's members.
  static VdbfEntity *memberNamed(VdbfEntity *cls, const char *name) {
    long count = 0;
    VdbfEntity **members = nullptr;
    qyclassMembers(cls, &count, &members);
    for (long i = 0; i < count; i++)
      if (std::strcmp(qyEntityShortname(members[i]), name) == 0) return members[i];
    return nullptr;
  }
};

TEST_F(AnalysedMembers, StaticAndVirtualFromTheDeclarationInTheClass) {
  struct Case {
    const char *cls, *member;
    int isStatic, isVirtual;
    const char *type;
  };
  const Case cases[] = {
      {"Gauge", "made", QYCLASS_STATIC, QYCLASS_NOT_VIRTUAL, "int"},     // defined in another file
      {"Gauge", "counted", QYCLASS_STATIC, QYCLASS_NOT_VIRTUAL, "int"},  // declared only
      {"Gauge", "reset", QYCLASS_STATIC, QYCLASS_NOT_VIRTUAL, "void"},   // a static function defined outside
      {"Gauge", "show", QYCLASS_NOT_STATIC, QYCLASS_VIRTUAL, "void"},    // defined in another file
      {"Gauge", "hide", QYCLASS_NOT_STATIC, QYCLASS_VIRTUAL, "void"},    // defined in the class
      {"Gauge", "size", QYCLASS_NOT_STATIC, QYCLASS_PURE, "int"},        // declared only
      {"Gauge", "area", QYCLASS_NOT_STATIC, QYCLASS_PURE, "int"},        // defined in another file
      {"Gauge", "plain", QYCLASS_NOT_STATIC, QYCLASS_NOT_VIRTUAL, "void"},
      {"Gauge", "level", QYCLASS_NOT_STATIC, QYCLASS_NOT_VIRTUAL, "int"},
      {"Dial", "size", QYCLASS_NOT_STATIC, QYCLASS_NOT_VIRTUAL, "int"},  // overrides without the word
      {"Knob", "turns", QYCLASS_STATIC, QYCLASS_NOT_VIRTUAL, "int"},     // defined in the class's own file
      {"Knob", "spin", QYCLASS_NOT_STATIC, QYCLASS_VIRTUAL, "void"},
  };
  for (const Case &c : cases) {
    VdbfEntity *cls = classNamed(c.cls);
    ASSERT_NE(cls, nullptr) << c.cls;
    VdbfEntity *m = memberNamed(cls, c.member);
    ASSERT_NE(m, nullptr) << c.cls << "::" << c.member;
    // Unlike MemberCodes, the owning class is passed, and results are compared against the named
    // QYCLASS_ constants.
    EXPECT_EQ(qyclassInfoStatic(cls, m), c.isStatic) << c.cls << "::" << c.member;
    EXPECT_EQ(qyclassInfoVirtual(cls, m), c.isVirtual) << c.cls << "::" << c.member;
    const char *type = nullptr;
    // The type text carries neither "static" nor "virtual", whichever record the member's data
    // came from.
    qyclassInfoType(cls, m, &type, nullptr);
    EXPECT_STREQ(type, c.type) << c.cls << "::" << c.member;
  }
}

// One build's settings (primary key code and case flag) and the order of short names it must
// produce.
struct LocCase {
  int primary, caseSensitive;
  std::vector<std::string> order;  // names, or "name@parent" where a parent matters
};

TEST(LocationIndex, Orders) {
  qyInit();
  fx::TempDir tmp;
  fx::File z{"z.c"};
  // m has S (entity 7) as parent; S and the file are of kinds not asked for below, so six entities
  // take part.
  z.entities = {{"beta", "beta", nullptr, VDB_KIND_FUNCTION, 0},
                {"Alpha", "Alpha", nullptr, VDB_KIND_FUNCTION, 0},
                {"alpha", "alpha", nullptr, VDB_KIND_FUNCTION, 0},
                {"Zed", "Zed", nullptr, VDB_KIND_GLOBAL_OBJECT, 0},
                {"apple", "apple", nullptr, VDB_KIND_GLOBAL_OBJECT, 0},
                {"S", "S", nullptr, VDB_KIND_CLASS_TYPE, 0},
                {"m", "S::m", nullptr, VDB_KIND_PRIVATE_MEMBER_OBJECT, 7}};
  ASSERT_TRUE(fx::writeDb(tmp.path("z.vdb"), {z}));
  ASSERT_EQ(qyDbOpen(tmp.path("z.vdb").c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
  // The kind filter: functions, global objects and private member objects.
  LsList *kinds = lsNew();
  for (long k : {VDB_KIND_FUNCTION, VDB_KIND_GLOBAL_OBJECT, VDB_KIND_PRIVATE_MEMBER_OBJECT})
    lsAdd(kinds, LS_LAST, qyKindLookup(k));
  const LocCase cases[] = {
      {1, 0, {"Alpha", "alpha", "apple", "beta", "m", "Zed"}},
      {1, 1, {"Alpha", "Zed", "alpha", "apple", "beta", "m"}},
      {0, 0, {"Alpha", "alpha", "apple", "beta", "Zed", "m"}},  // no parent first
      {3, 0, {"Alpha", "alpha", "beta", "apple", "Zed", "m"}},  // by kind group
      {7, 0, {"Alpha", "alpha", "beta", "apple", "Zed", "m"}},
  };
  for (const LocCase &c : cases) {
    long count = -1;
    VdbfEntity **array = nullptr;
    qyLocIndexBuildByKind(c.primary, 0, 0, 0, c.caseSensitive, kinds, nullptr, &count, &array);
    std::vector<std::string> got;
    for (long i = 0; i < count; i++) got.push_back(qyEntityShortname(array[i]));
    EXPECT_EQ(got, c.order) << c.primary << " " << c.caseSensitive;
    // Freeing also clears the caller's pointer.
    qyLocIndexFree(&array);
    EXPECT_EQ(array, nullptr);
  }
  long count = -1;
  // array is preset to a non-null value so the test sees the build reset it to null.
  VdbfEntity **array = reinterpret_cast<VdbfEntity **>(1);
  qyLocIndexBuild(
      1, 0, 0, 0, 0, nullptr, [](VdbfEntity *) { return 0; }, &count, &array);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(array, nullptr);
  qyLocIndexBuild(1, 0, 0, 0, 0, nullptr, nullptr, &count, &array);
  // With no kind list and no filter nothing is excluded: the seven entities plus the file make 8.
  EXPECT_EQ(count, 8);  // every canonical entity, the file included
  qyLocIndexFree(&array);
  lsDestroy(kinds);
  qyDbClose();
}

}  // namespace

// The name ranks kept between builds belong to one open database: a database opened later
// (whose names may even sit where the old ones were) is ranked afresh.
TEST(LocationIndex, RanksFollowTheOpenDatabase) {
  qyInit();
  fx::TempDir tmp;
  // Each database is written with the same kind for every name, so the order depends only on
  // names: e.g. eta, Theta, zeta compared without case.
  const std::vector<std::vector<const char *>> databases = {{"beta", "alpha", "gamma"}, {"zeta", "eta", "Theta"}};
  const std::vector<std::vector<std::string>> orders = {{"alpha", "beta", "gamma"}, {"eta", "Theta", "zeta"}};
  for (size_t d = 0; d < databases.size(); d++) {
    fx::File f{"f" + std::to_string(d) + ".c"};
    for (const char *name : databases[d]) f.entities.push_back({name, name, nullptr, 57, 0});
    std::string path = tmp.path("r" + std::to_string(d) + ".vdb");
    ASSERT_TRUE(fx::writeDb(path, {f}));
    ASSERT_EQ(qyDbOpen(path.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
    LsList *kinds = lsNew();
    lsAdd(kinds, LS_LAST, qyKindLookup(57));
    // Two builds per database: the second reuses the ranks kept from the first and must still give
    // the same order.
    for (int round = 0; round < 2; round++) {
      long count = -1;
      VdbfEntity **array = nullptr;
      qyLocIndexBuildByKind(1, 0, 0, 0, 0, kinds, nullptr, &count, &array);
      std::vector<std::string> got;
      for (long i = 0; i < count; i++) got.push_back(qyEntityShortname(array[i]));
      EXPECT_EQ(got, orders[d]) << "database " << d << " round " << round;
      qyLocIndexFree(&array);
    }
    lsDestroy(kinds);
    // Closing before the next database opens, which must then be ranked afresh rather than with
    // the first one's ranks.
    qyDbClose();
  }
}
