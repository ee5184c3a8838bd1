// Kind words: kind lists resolved with intersections, "~" exclusions and unknown words;
// exclusion by set and by property keys; attributes without a database entity.
#include "browse/kind.h"

#include <gtest/gtest.h>

#include <string>

#include "browse/attrib.h"
#include "database/qy.h"
#include "database/vdbkind.h"
#include "fixture.h"
#include "runtime/ls.h"

namespace {

// Called at the top of every test in this file. startModules runs only on its first call, but
// qyInit and the two open signals run again in each test, after the modules, so kind lookups and
// attribute expansion work whatever order the tests run in.
void startKinds() {
  browsetest::startModules();
  qyInit();
  kindSignalDbOpen();
  attribSignalDbOpen();
}

// Writes the kind numbers of a list's elements, positions 1 to lsCount, separated by single
// spaces. It gives "none" for a null list and "" for an empty one. The list is destroyed unless
// destroy is false, which callers pass when they still use the list afterwards or when a property
// value owns it.
std::string numbers(LsList *set, bool destroy = true) {
  if (!set) return "none";
  std::string s;
  for (int i = 1; i <= lsCount(set); ++i) {
    void *e;
    lsGet(set, i, &e);
    if (!s.empty()) s += " ";
    s += std::to_string(static_cast<QyKind *>(e)->kind);
  }
  if (destroy) lsDestroy(set);
  return s;
}

// The numbers of the given kinds, as numbers() writes them.
std::string kinds(std::initializer_list<int> list) {
  std::string s;
  for (int k : list) s += (s.empty() ? "" : " ") + std::to_string(k);
  return s;
}

// The expected result of "Function ~Member". The numbers are compared as text, so this order must
// match the order the kind module produces.
const std::string nonMemberFunctions =
    kinds({VDB_KIND_FUNCTION, VDB_KIND_STATIC_FUNCTION, VDB_KIND_UNKNOWN_FUNCTION,
           VDB_KIND_UNRESOLVED_FUNCTION});

// The cases below that expect "" rely on kindParse giving an empty list there rather than none,
// since a null set would print "none".
std::string parse(const char *text) {
  LsList *set = nullptr;
  kindParse(text, &set);
  return numbers(set);
}

// Every kind whose full name has all the words and none of the excluded ones.
std::string byName(std::initializer_list<const char *> words, std::initializer_list<const char *> not_ = {}) {
  std::string s;
  for (int k = 1; k <= VDB_KIND_UNRESOLVED_UNION_TYPE; ++k) {
    // Padding both the name and each word with spaces makes find match whole words only. For
    // example, " Callby " does not contain " Call ".
    std::string name = std::string(" ") + vdbrKindName(k) + " ";
    // A padded empty name is two spaces; such kinds and the unresolved enum type are never
    // counted.
    if (name == "  " || k == VDB_KIND_UNRESOLVED_ENUM_TYPE) continue;
    bool all = true;
    for (const char *w : words) all = all && name.find(std::string(" ") + w + " ") != std::string::npos;
    for (const char *w : not_) all = all && name.find(std::string(" ") + w + " ") == std::string::npos;
    if (all) s += (s.empty() ? "" : " ") + std::to_string(k);
  }
  return s;
}

// Kinds named by either word, ascending.
std::string either(const char *a, const char *b) {
  std::string s;
  for (int k = 1; k <= VDB_KIND_UNRESOLVED_UNION_TYPE; ++k) {
    std::string name = std::string(" ") + vdbrKindName(k) + " ";
    // Needs no empty-name check: a padded empty name contains neither word and is skipped anyway.
    if (k == VDB_KIND_UNRESOLVED_ENUM_TYPE ||
        (name.find(std::string(" ") + a + " ") == std::string::npos &&
         name.find(std::string(" ") + b + " ") == std::string::npos))
      continue;
    s += (s.empty() ? "" : " ") + std::to_string(k);
  }
  return s;
}

// Word matching ignores case. Words in one comma group narrow each other, and groups are joined.
// An unknown word empties only its own group ("Flunction, Class" still gives every Class kind). An
// exclusion before any word has no effect: "~Member Function" gives every function kind, and
// "~Member" alone gives nothing.
TEST(Kind, ResolveWords) {
  startKinds();
  struct Case {
    const char *text;
    std::string kinds;
  };
  const Case cases[] = {
      {"Function", byName({"Function"})},
      {"Function ~Member", nonMemberFunctions},
      {"function ~MEMBER", nonMemberFunctions},
      {"Member Function ~Const ~Pure ~Unresolved",
       kinds({VDB_KIND_PRIVATE_MEMBER_FUNCTION, VDB_KIND_PROTECTED_MEMBER_FUNCTION,
              VDB_KIND_PUBLIC_MEMBER_FUNCTION})},
      // Whole words only: Call is not Callby.
      {"Call", kinds({VDB_REF_ASM_CALL, VDB_REF_CALL, VDB_REF_INACTIVE_CALL})},
      {"Callby", kinds({VDB_REF_ASM_CALLBY, VDB_REF_CALLBY, VDB_REF_INACTIVE_CALLBY})},
      {"Flunction, Class", byName({"Class"})},
      {"Class Flunction", ""},
      {"~Member Function", byName({"Function"})},
      {"Class, Struct", either("Class", "Struct")},
      {"Header File, Code File",
       kinds({VDB_KIND_CODE_FILE, VDB_KIND_HEADER_FILE, VDB_KIND_UNRESOLVED_HEADER_FILE})},
      {"~Member", ""},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(parse(c.text), c.kinds) << c.text;
}

TEST(Kind, ExcludeAndContain) {
  startKinds();
  LsList *functions = nullptr, *members = nullptr, *out = nullptr;
  kindParse("Function", &functions);
  kindParse("Member", &members);
  // out receives the kinds of the first list that are not in the second.
  kindListExclude(functions, members, &out);
  EXPECT_EQ(numbers(out, false), nonMemberFunctions);
  EXPECT_TRUE(kindListContains(qyKindLookup(VDB_KIND_STATIC_FUNCTION), out));
  EXPECT_FALSE(kindListContains(qyKindLookup(VDB_KIND_PUBLIC_MEMBER_FUNCTION), out));
  EXPECT_FALSE(kindListContains(qyKindLookup(VDB_KIND_STATIC_FUNCTION), nullptr));
  EXPECT_FALSE(kindListContains(nullptr, out));
  kindListExclude(out, nullptr, &out);
  EXPECT_EQ(numbers(out), nonMemberFunctions);
  kindListExclude(nullptr, members, &out);
  EXPECT_EQ(out, nullptr);
  lsDestroy(members);

  // NoSuchKey names no property; the load still succeeds, and the expected result shows it adds no
  // exclusion.
  ASSERT_EQ(browsetest::load("IntrinsicExcludeEntity: Unknown;\n"
                             "UnresolvedExcludeEntity: Unresolved;\n"
                             "ExcludeEntityList: IntrinsicExcludeEntity, UnresolvedExcludeEntity, NoSuchKey;\n"),
            "");
  PropValue names;
  propGet(nullptr, nullptr, "ExcludeEntityList", nullptr, &names);
  kindParse("Function", &functions);
  // Every kind in the lists named by ExcludeEntityList is removed: here, every Unknown and every
  // Unresolved function kind.
  kindListExcludeList(functions, names.list(), nullptr, nullptr, &out);
  EXPECT_EQ(numbers(out), byName({"Function"}, {"Unknown", "Unresolved"}));
}

TEST(Kind, SelectorsChooseElements) {
  startKinds();
  ASSERT_EQ(browsetest::load("Decl VIEW \"D\" {\n"
                             "  Shape: Class = Rectangle;\n"
                             "  Shape: Oval;\n"
                             "  Shape: Function = Hexagon;\n"
                             "  Name: Macro = \"#[name]\";\n"
                             "}\n"),
            "");
  ViewLog *d = nullptr;
  viewFind("D", &d);
  ViewConfig *c = nullptr;
  // Started without an entity; the property lookups below choose elements only by the kind they
  // pass.
  viewStartConfig(d, nullptr, &c);
  struct Case {
    int kind;
    long shape;
  };
  // Macro has no Shape element of its own, so it falls to the unselected "Shape: Oval", the same
  // as no kind. Both cases expect the same number.
  const Case cases[] = {
      {VDB_KIND_CLASS_TYPE, 7}, {VDB_KIND_FUNCTION, 1}, {VDB_KIND_MACRO, 5}, {0, 5}};
  for (const Case &k : cases) {
    PropValue shape;
    propGet(c, k.kind ? qyKindLookup(k.kind) : nullptr, "Shape", nullptr, &shape);
    EXPECT_EQ(shape.number(), k.shape) << k.kind;
  }
  PropValue name;
  propGet(c, nullptr, "Name", nullptr, &name);
  // The view has only a Macro-selected Name, so without a kind the lookup falls back to "[name]",
  // which this configuration does not write.
  EXPECT_STREQ(name.text(), "[name]");  // a selected element never matches without kind
  propGet(c, qyKindLookup(VDB_KIND_MACRO), "Name", nullptr, &name);
  EXPECT_STREQ(name.text(), "#[name]");
}

// Each parenthesised group and each bare word becomes one kind list. The word after the second
// group does not narrow it: that list still holds every Class and Struct kind. The lists belong to
// the property value, so numbers() is told not to destroy them.
TEST(Kind, KindSetLists) {
  startKinds();
  ASSERT_EQ(browsetest::load("LocatorKinds: (Function ~Member), (Class, Struct) tail, Macro;\n"), "");
  PropValue groups;
  propGet(nullptr, nullptr, "LocatorKinds", nullptr, &groups);
  ASSERT_EQ(lsCount(groups.list()), 3);
  void *e;
  lsGet(groups.list(), 1, &e);
  EXPECT_EQ(numbers(static_cast<LsList *>(e), false), nonMemberFunctions);
  lsGet(groups.list(), 2, &e);
  EXPECT_EQ(numbers(static_cast<LsList *>(e), false), either("Class", "Struct"));
  lsGet(groups.list(), 3, &e);
  EXPECT_EQ(numbers(static_cast<LsList *>(e), false), byName({"Macro"}));
}

TEST(Attrib, ExpandWithoutEntity) {
  startKinds();
  struct Case {
    const char *text;
    const char *out;
  };
  // Attribute names match regardless of case. Blanks inside the brackets are kept after the value,
  // as the second and seventh cases show. "\\n" becomes a newline, and an unknown attribute
  // expands to nothing.
  const Case cases[] = {
      {"[library]", "** all **"},
      {"[LIBRARY ] x", "** all **  x"},
      {"a\\nb", "a\nb"},
      {"[name]", ""},  // no entity: no value
      {"[nosuch]tail", "tail"},
      {"x[library", "x** all **"},  // an unterminated bracket ends at the end
      {"[library  ", "** all **  "},
      {"", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(attribExpand(c.text, nullptr, nullptr), c.out) << c.text;
  EXPECT_EQ(attribExpand(nullptr, nullptr, nullptr), "");
  // attribKind gives the kind's full name, and "" for no kind.
  EXPECT_EQ(attribKind(qyKindLookup(VDB_KIND_STATIC_FUNCTION)), "Static Function");
  EXPECT_EQ(attribKind(nullptr), "");
}

}  // namespace
