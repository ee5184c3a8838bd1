// Tests of the kind tables: names, groups, classes, reverses and set tests.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "database/vdbkind.h"

// Each kind number maps to a display name and a group name. Kinds 0, 43, 56, 125, 127, 143, 249
// and 254 give an empty string for both, so this test also pins down the gaps in the table.
TEST(VdbKind, NamesAndGroups) {
  struct Case {
    int kind;
    const char *name;
    const char *group;
  };
  const Case cases[] = {
      {0, "", ""},
      {56, "", ""},
      {125, "", ""},
      {127, "", ""},
      {143, "", ""},
      {249, "", ""},
      {254, "", ""},
      {43, "", ""},
      {1, "Asm Call", "Asm Call"},
      {8, "Class Declarein", "Declare"},
      {33, "Typed", "Type"},
      {34, "Typedby", "Type"},
      {42, "Virtual Public Derive", "Virtual Public"},
      {53, "Code File", "File"},
      {108, "UnknownUnionType", "Union"},
      {104, "Unknown Member", "Member"},
      {148, "Unresolved Union Type", "Union"},
      {144, "Unresolved Public Member Function", "Member Function"},
      {250, "Fullname", "Fullname"},
      {253, "Type", "Type"},
  };
  // The kind is streamed after each check so that a failure names the kind that broke.
  for (const Case &c : cases) {
    EXPECT_EQ(std::string(vdbrKindName(c.kind)), c.name) << c.kind;
    EXPECT_EQ(std::string(vdbrKindGroupName(c.kind)), c.group) << c.kind;
  }
}

// vdbrKindClass puts a kind in a class from 0 to 7, and vdbrKindResolve maps an unresolved kind to
// its resolved one. Resolved kinds, and kind 0, map to themselves. For example, 128 has class 3
// and resolves to 57, which has class 3 too.
TEST(VdbKind, ClassAndResolve) {
  struct Case {
    int kind;
    int cls;
    int resolved;
  };
  const Case cases[] = {
      {50, 0, 50},
      {53, 1, 53},
      {55, 2, 55},
      {57, 3, 57},
      {62, 4, 62},
      {97, 5, 97},
      {58, 6, 58},
      {104, 7, 104},
      {56, 7, 56},
      {0, 7, 0},
      {99, 0, 99},
      {106, 0, 106},
      {108, 5, 108},
      {127, 7, 127},
      {126, 0, 52},
      {128, 3, 57},
      {129, 1, 59},
      {130, 6, 58},
      {142, 3, 87},
      {146, 6, 91},
      {147, 0, 96},
      {148, 0, 98},
      {5, 7, 5},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(vdbrKindClass(c.kind), c.cls) << c.kind;
    EXPECT_EQ(vdbrKindResolve(c.kind), c.resolved) << c.kind;
  }
}

TEST(VdbKind, ReferencePairs) {
  // Reversing twice must return the starting kind for every number from -1 to 260, out-of-range
  // ones included. So the reverse table is a pairing with no one-way entries.
  for (int k = -1; k <= 260; k++) EXPECT_EQ(vdbrRefKindReverse(vdbrRefKindReverse(k)), k);
  // Pairs are adjacent numbers, such as 5 with 6 and 41 with 42. A kind without a partner, such as
  // 53 or 0, reverses to itself.
  EXPECT_EQ(vdbrRefKindReverse(5), 6);
  EXPECT_EQ(vdbrRefKindReverse(42), 41);
  EXPECT_EQ(vdbrRefKindReverse(53), 53);
  EXPECT_EQ(vdbrRefKindReverse(0), 0);
  // The second kind of each pair counts as the reverse. So 42 gives 1 and its partner 41 gives 0.
  EXPECT_EQ(vdbrRefKindIsReverse(2), 1);
  EXPECT_EQ(vdbrRefKindIsReverse(41), 0);
  EXPECT_EQ(vdbrRefKindIsReverse(42), 1);
}

// Each reference kind yields the flag bits that a reference of that kind gives. A forward kind and
// its partner can differ: 1 gives 0x01, while 2 gives 0x42. The kinds 0 and 43 give no bits.
TEST(VdbKind, FlagsFromReferenceKinds) {
  struct Case {
    int kind;
    unsigned flags;
  };
  const Case cases[] = {
      {1, 0x01},
      {2, 0x42},
      {3, 0},
      {4, 0x40},
      {5, 0x01},
      {6, 0x42},
      {7, 0},
      {10, 0},
      {14, 0},
      {15, 0},
      {16, 0x40},
      {17, 0x01},
      {18, 0x02},
      {19, 0},
      {20, 0},
      {21, 0x04},
      {22, 0x48},
      {23, 0},
      {24, 0x40},
      {25, 0x10},
      {26, 0x60},
      {29, 0x10},
      {30, 0x60},
      {31, 0},
      {32, 0x40},
      {33, 0},
      {34, 0x40},
      {35, 0},
      {36, 0x40},
      {37, 0x10},
      {38, 0x60},
      {41, 0x10},
      {42, 0x60},
      {0, 0},
      {43, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(vdbRefKindFlags(c.kind), c.flags) << c.kind;
}

// Each set test against its own list, checked over every number 0 to 255.
TEST(VdbKind, SetTests) {
  // Each entry pairs a predicate with the inclusive ranges of kinds where it answers 1. When
  // invert is set, the ranges list the kinds that answer 0 instead.
  struct Listed {
    const char *what;
    int (*test)(VdbKind);
    std::vector<std::pair<int, int>> ranges;
    bool invert;
  };
  // Both inverted sets answer 1 almost everywhere. Named is 0 only for 109 to 124. Resolved is 0
  // only in its listed ranges, such as 99 to 108, where unknown is 1.
  const Listed sets[] = {
      {"class", vdbKindIsClass, {{50, 52}, {64, 64}, {71, 71}, {73, 73}, {75, 75}, {82, 82}, {84, 85}, {92, 92}, {94, 94}, {96, 96}, {98, 98}, {109, 109}, {111, 111}, {113, 115}, {117, 119}, {121, 124}, {126, 126}, {147, 148}}, false},
      {"abstract", vdbKindIsAbstract, {{50, 51}}, false},
      {"file", vdbKindIsFile, {{53, 53}, {59, 59}, {129, 129}}, false},
      {"function", vdbKindIsFunction, {{57, 57}, {65, 66}, {68, 69}, {76, 77}, {79, 80}, {86, 87}, {89, 90}, {95, 95}, {128, 128}, {131, 134}, {136, 139}, {141, 142}, {144, 145}}, false},
      {"global function", vdbKindIsGlobalFunction, {{57, 57}}, false},
      {"member", vdbKindIsMember, {{64, 73}, {75, 94}, {111, 122}, {131, 142}, {144, 146}}, false},
      {"member function", vdbKindIsMemberFunction, {{65, 66}, {68, 69}, {76, 77}, {79, 80}, {86, 87}, {89, 90}, {131, 134}, {136, 139}, {141, 142}, {144, 145}}, false},
      {"const", vdbKindIsConst, {{65, 66}, {76, 77}, {86, 87}, {131, 132}, {136, 137}, {141, 142}}, false},
      {"pure", vdbKindIsPure, {{66, 66}, {69, 69}, {77, 77}, {80, 80}, {87, 87}, {90, 90}, {132, 132}, {134, 134}, {137, 137}, {139, 139}, {142, 142}, {145, 145}}, false},
      {"private", vdbKindIsPrivate, {{64, 73}, {131, 135}}, false},
      {"protected", vdbKindIsProtected, {{75, 84}, {136, 140}}, false},
      {"public", vdbKindIsPublic, {{85, 94}, {141, 142}, {144, 146}}, false},
      {"named", vdbKindIsNamed, {{109, 124}}, true},
      {"object", vdbKindIsObject, {{55, 55}, {58, 58}, {61, 61}, {70, 70}, {81, 81}, {91, 91}, {130, 130}, {135, 135}, {140, 140}, {146, 146}}, false},
      {"resolved", vdbKindIsResolved, {{60, 60}, {99, 108}, {126, 126}, {128, 142}, {144, 148}}, true},
      {"type", vdbKindIsType, {{50, 52}, {54, 54}, {64, 64}, {67, 67}, {71, 73}, {75, 75}, {78, 78}, {82, 85}, {88, 88}, {92, 94}, {96, 98}, {107, 107}, {109, 124}, {126, 126}, {147, 148}}, false},
      {"unknown", vdbKindIsUnknown, {{99, 108}}, false},
      {"global object", vdbKindIsGlobalObject, {{58, 58}}, false},
  };
  for (const Listed &s : sets) {
    for (int k = 0; k < 256; k++) {
      bool listed = false;
      // A kind is listed if any range holds it. Ranges include both ends, so {84, 85} covers both
      // 84 and 85.
      for (auto [lo, hi] : s.ranges) listed = listed || (k >= lo && k <= hi);
      // The check listed != invert works as an exclusive or. For resolved, kind 99 is listed and
      // invert is set, so the expected answer is 0.
      EXPECT_EQ(s.test(k), (listed != s.invert) ? 1 : 0) << s.what << " " << k;
    }
  }
  // Kind 0 (a null entity) is only named and resolved.
  for (const Listed &s : sets) EXPECT_EQ(s.test(0), s.invert ? 1 : 0) << s.what;
  // The tests and the classes disagree on purpose for these unknown kinds.
  EXPECT_EQ(vdbKindIsClass(99), 0);
  // In ClassAndResolve, 99 and 106 have class 0, the same class as 50, yet the class test answers
  // 0 for them. So neither table can be derived from the other.
  EXPECT_EQ(vdbKindIsClass(106), 0);
  // Kind 127 is unlisted for resolved, so it answers 1 even though it has an empty name and class
  // 7.
  EXPECT_EQ(vdbKindIsResolved(127), 1);
}
