// Kind words at the database layer: sets named by words without any browsing module, the
// same answers with no database open, and lists given as words.
#include "database/qykind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "database/qy.h"
#include "database/vdbkind.h"
#include "runtime/ls.h"

namespace {

// Reads the kind number of each QyKind in a 1-based list, then destroys the list, so callers hand
// over ownership.
std::vector<int> numbers(LsList *set) {
  std::vector<int> out;
  for (int i = 1; i <= lsCount(set); ++i) {
    void *e = nullptr;
    lsGet(set, i, &e);
    out.push_back(static_cast<int>(static_cast<QyKind *>(e)->kind));
  }
  lsDestroy(set);
  return out;
}

std::vector<int> parse(const char *text) {
  LsList *set = nullptr;
  qykindParse(text, &set);
  return numbers(set);
}

// Commas split groups whose results are joined; the words in a group must all hold, "~" excludes,
// and case and extra whitespace are ignored. "Macro Flunction" matches nothing, and a repeated
// group adds nothing.
TEST(QyKind, ParseNamesKindsByWholeWords) {
  qyInit();
  struct Case {
    const char *text;
    std::vector<int> kinds;
  };
  const Case cases[] = {
      {"callby,useby",
       {VDB_REF_ASM_CALLBY, VDB_REF_ASM_USEBY, VDB_REF_CALLBY, VDB_REF_INACTIVE_CALLBY,
        VDB_REF_INACTIVE_USEBY, VDB_REF_USEBY}},
      {"Function ~Member",
       {VDB_KIND_FUNCTION, VDB_KIND_STATIC_FUNCTION, VDB_KIND_UNKNOWN_FUNCTION,
        VDB_KIND_UNRESOLVED_FUNCTION}},
      {"  code\tFILE  ", {VDB_KIND_CODE_FILE}},
      {"Include, Header File",
       {VDB_REF_INCLUDE, VDB_KIND_HEADER_FILE, VDB_KIND_UNRESOLVED_HEADER_FILE}},
      {"~Member Macro", {VDB_KIND_INACTIVE_MACRO, VDB_KIND_MACRO, VDB_KIND_PROJECT_MACRO, VDB_KIND_UNKNOWN_MACRO}},
      {"Macro Flunction, Callby", {VDB_REF_ASM_CALLBY, VDB_REF_CALLBY, VDB_REF_INACTIVE_CALLBY}},
      {"Typed, Typed", {VDB_REF_TYPED}},
      {",,", {}},
      {"", {}},
  };
  for (const Case &c : cases) {
    std::vector<int> expected = c.kinds;
    // Expected kinds are sorted because parse returns them in ascending kind order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(parse(c.text), expected) << c.text;
  }
}

TEST(QyKind, ResolveTakesCountedElementsAndSkipsNullWords) {
  qyInit();
  const char *words[] = {"Public", nullptr, "Object", "~Unresolved", "Enum", "~Member"};
  const int counts[] = {4, 2};
  LsList *set = nullptr;
  // counts splits words into groups of four and two; the null word in the first group is skipped,
  // leaving Public Object ~Unresolved, and the second group is Enum ~Member.
  qykindResolve(2, counts, words, &set);
  EXPECT_EQ(numbers(set),
            (std::vector<int>{VDB_KIND_ENUM_TYPE, VDB_KIND_PUBLIC_MEMBER_OBJECT,
                              VDB_KIND_UNKNOWN_ENUM_TYPE, VDB_KIND_UNNAMED_ENUM_TYPE}));
  // Zero groups with null arrays still yield a list, and it is empty.
  qykindResolve(0, nullptr, nullptr, &set);
  EXPECT_EQ(numbers(set), std::vector<int>{});
}

}  // namespace
