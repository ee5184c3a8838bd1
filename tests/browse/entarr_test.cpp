// The selected-entity array on a small C++ project analysed by vlkc: the sort orders with
// their id tie-break, the column texts, history entries and popups of a row, lookups by
// name, and row indexes out of range.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browse/entarr.h"
#include "browse/maini.h"
#include "browse/view.h"
#include "database/qy.h"
#include "runtime/mem.h"
#include "zoofixture.h"

namespace {

using Names = std::vector<std::string>;

std::string leaf(const char *path) { return path ? std::filesystem::path(path).filename().string() : "(none)"; }

class EntityArray : public zoo::Project {
 protected:
  void SetUp() override {
    zoo::Project::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_GT(mainiLocatorKindsLoad(), 0);
  }

  // Locator kind group number of a title ("Functions", ...).
  static int group(const char *title) {
    for (int n = 1;; n++) {
      const char *text = nullptr;
      if (!mainiLocatorKindTitle(n, &text)) return 0;
      if (std::string(text) == title) return n;
    }
  }

  // Row i as its short name, with "@a" or "@b" for the two files named util.cpp.
  static std::string label(int i) {
    const char *name = nullptr, *file = nullptr;
    EXPECT_TRUE(mainiEntityArrayName(i, &name, 0));
    mainiEntityArrayFileName(i, &file, 1);
    std::string dir = file ? std::filesystem::path(file).parent_path().filename().string() : "";
    return std::string(name ? name : "(none)") + (dir == "a" || dir == "b" ? "@" + dir : "");
  }

  static Names rows(int count) {
    Names out;
    for (int i = 0; i < count; i++) out.push_back(label(i));
    return out;
  }

  // The row whose label is that text (-1 when none).
  static int row(int count, const std::string &text) {
    for (int i = 0; i < count; i++)
      if (label(i) == text) return i;
    return -1;
  }
};

TEST_F(EntityArray, SortOrders) {
  struct Case {
    const char *group;
    int key, parentLong, fileLong, caseSensitive;
    Names expected;
  };
  // The two static functions tidy differ only in their directory: the files' short names
  // tell them apart too (a/util.cpp, b/util.cpp), so they sort by folder, although
  // b/util.cpp was analysed first.
  const Case cases[] = {
      {"Functions", 1, 0, 0, 0, {"apple", "feed", "groom", "main", "tidy@a", "tidy@b", "Zebra"}},
      {"Functions", 1, 0, 0, 1, {"Zebra", "apple", "feed", "groom", "main", "tidy@a", "tidy@b"}},
      {"Functions", 1, 0, 1, 0, {"apple", "feed", "groom", "main", "tidy@a", "tidy@b", "Zebra"}},
      {"Functions", 1, 1, 0, 0, {"apple", "feed", "groom", "main", "tidy@a", "tidy@b", "Zebra"}},
      {"Functions", 2, 0, 0, 0, {"tidy@a", "tidy@b", "main", "apple", "feed", "groom", "Zebra"}},
      {"Functions", 2, 0, 1, 0, {"tidy@a", "tidy@b", "main", "apple", "feed", "groom", "Zebra"}},
      {"Functions", 3, 0, 0, 0, {"apple", "feed", "groom", "main", "tidy@a", "tidy@b", "Zebra"}},
      {"Parameters", 0, 0, 0, 0, {"grams", "times", "what", "d"}},
      {"Parameters", 1, 0, 0, 0, {"d", "grams", "times", "what"}},
      // Kind first: grouped by kind group name, then by name without regard to case.
      {"Objects", 3, 0, 0, 0, {"visitors", "rex", "count", "tricks", "weight"}},
      {"Objects", 1, 0, 0, 0, {"count", "rex", "tricks", "visitors", "weight"}},
      {"Objects", 0, 0, 0, 0, {"weight", "count", "tricks", "rex", "visitors"}},
  };
  for (const Case &c : cases) {
    int g = group(c.group);
    ASSERT_GT(g, 0) << c.group;
    int count = mainiEntityArrayBuild(c.key, 0, c.parentLong, c.fileLong, c.caseSensitive, g);
    EXPECT_EQ(rows(count), c.expected) << c.group << " key " << c.key << " parent long " << c.parentLong
                                       << " file long " << c.fileLong << " case " << c.caseSensitive;
  }
  // Entity ids follow the analysis order, which the file names overrule above.
  int count = mainiEntityArrayBuild(1, 0, 0, 0, 0, group("Functions"));
  VdbfEntity *b = nullptr, *a = nullptr;
  ASSERT_TRUE(mainiHistoryAddByName("tidy", nullptr, 0, 0, 0));
  mainiEntityArrayToHistory(row(count, "tidy@b"));
  mainiHistoryGet(mainiHistoryCount(), &b);
  mainiEntityArrayToHistory(row(count, "tidy@a"));
  mainiHistoryGet(mainiHistoryCount(), &a);
  ASSERT_TRUE(a && b);
  EXPECT_LT(qyEntityId(b), qyEntityId(a));
  EXPECT_EQ(mainiEntityArrayBuild(1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(mainiEntityArrayBuild(1, 0, 0, 0, 0, mainiLocatorKindsLoad() + 1), 0);
}

TEST_F(EntityArray, RowTextsHistoryAndPopups) {
  int count = mainiEntityArrayBuild(1, 0, 0, 0, 0, group("Objects"));
  int rex = row(count, "rex");
  ASSERT_GE(rex, 0);
  const char *text = nullptr;
  EXPECT_TRUE(mainiEntityArrayKindName(rex, &text));
  EXPECT_STREQ(text, "Local Object");
  EXPECT_TRUE(mainiEntityArrayParentName(rex, &text, 0));
  EXPECT_STREQ(text, "main");
  EXPECT_TRUE(mainiEntityArrayFileName(rex, &text, 0));
  EXPECT_STREQ(text, "park.cpp");
  EXPECT_TRUE(mainiEntityArrayFileName(rex, &text, 1));
  EXPECT_EQ(leaf(text), "park.cpp");
  EXPECT_NE(std::string(text), "park.cpp");

  char *name = memStr("replaced", "test");  // freed by each call
  EXPECT_EQ(getEntityFilenameFromIndex(rex, &name), 6);
  EXPECT_EQ(leaf(name), "park.cpp");
  EXPECT_EQ(mainiEntityArrayParentFilename(rex, &name), 4);
  EXPECT_EQ(leaf(name), "park.cpp");
  EXPECT_EQ(mainiEntityArrayFileFilename(rex, &name), 0);
  EXPECT_EQ(leaf(name), "park.cpp");
  memFree(name, "test");

  int history = mainiHistoryCount();
  EXPECT_TRUE(mainiEntityArrayToHistory(rex));
  EXPECT_STREQ(mainiHistoryShortName(history + 1), "rex");
  ViewPopup popup;
  ASSERT_TRUE(mainiEntityArrayParentViewPopup(rex, &popup));
  EXPECT_STREQ(mainiHistoryShortName(history + 2), "main");
  Names texts;
  for (int k = 0; k < popup.count; k++) texts.push_back(popup.texts[k]);
  mainiPopupFree(&popup);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "View Invocation"), texts.end());
  ASSERT_TRUE(mainiEntityArrayFileViewPopup(rex, &popup));
  EXPECT_STREQ(mainiHistoryShortName(history + 3), "park.cpp");
  EXPECT_GT(popup.count, 0);
  mainiPopupFree(&popup);
  ASSERT_TRUE(mainiEntityArrayViewPopup(rex, &popup));
  EXPECT_STREQ(mainiHistoryShortName(history + 4), "rex");
  mainiPopupFree(&popup);
  EXPECT_EQ(mainiHistoryCount(), history + 4);

  // A file has no parent: no Declared In text and no parent popup.
  count = mainiEntityArrayBuild(1, 0, 0, 0, 0, group("Files"));
  int park = row(count, "park.cpp");
  ASSERT_GE(park, 0);
  text = "untouched";
  EXPECT_TRUE(mainiEntityArrayParentName(park, &text, 1));
  EXPECT_EQ(text, nullptr);
  history = mainiHistoryCount();
  EXPECT_FALSE(mainiEntityArrayParentViewPopup(park, &popup));
  EXPECT_EQ(popup.count, 0);
  name = nullptr;
  EXPECT_EQ(mainiEntityArrayParentFilename(park, &name), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(mainiHistoryCount(), history);

  // Views open for a row's entity where they start at it.
  count = mainiEntityArrayBuild(1, 0, 0, 0, 0, group("Functions"));
  EXPECT_EQ(mainiEntityArrayOpenView(mainiViewFind("Invocation"), row(count, "main"), nullptr), VIEW_TREE);
  EXPECT_EQ(mainiEntityArrayOpenView(mainiViewFind("Base Classes"), row(count, "main"), nullptr), 0);
}

TEST_F(EntityArray, FindAmongListedRows) {
  int count = mainiEntityArrayBuild(1, 0, 0, 0, 0, group("Functions"));
  int groom = row(count, "groom");
  ASSERT_GE(groom, 0);
  struct Case {
    std::vector<int> rows;
    const char *name;
    int position;  // Find; Locate says -1 where Find falls back to 0
    int located;
  };
  const Case cases[] = {
      {{groom + 1, -5, count, groom}, "groom", 3, 3},  // rows out of range are passed over
      {{groom, 0}, "groom", 0, 0},
      {{0, 1}, "groom", 0, -1},  // in the database, not among the rows
      {{groom}, "nobody", 0, -1},
  };
  for (const Case &c : cases) {
    const int n = static_cast<int>(c.rows.size());
    EXPECT_EQ(mainiEntityArrayFind(c.rows.data(), n, c.name, nullptr, 0, 0, 0), c.position) << c.name;
    EXPECT_EQ(mainiEntityArrayLocate(c.rows.data(), n, c.name, nullptr, 0, 0, 0), c.located) << c.name;
  }
}

TEST_F(EntityArray, ForView) {
  int invocation = 0;
  for (int m = 1; m <= mainwx_getViewCount() && !invocation; m++) {
    char *name = nullptr;
    mainwx_getViewString(m, &name);
    if (name && std::string(name) == "Invocation") invocation = m;
    memFree(name, "test");
  }
  ASSERT_GT(invocation, 0);
  int count = mainiEntityArrayBuildForView(1, 0, 0, 0, 0, invocation, 0);
  Names all = rows(count);
  // The functions that call: main calls groom, which calls Zebra; only main is a root.
  EXPECT_EQ(all, (Names{"groom", "main"}));
  EXPECT_EQ(rows(mainiEntityArrayBuildForView(1, 0, 0, 0, 0, invocation, 1)), (Names{"main"}));
  EXPECT_EQ(mainiEntityArrayBuildForView(1, 0, 0, 0, 0, mainwx_getViewCount() + 1, 0), 0);
  mainiLibrariesSelect(nullptr, 0);  // no libraries with this database layer: nothing narrows
  EXPECT_EQ(mainiEntityArrayBuildForView(1, 0, 0, 0, 0, invocation, 0), count);
}

// Row count (one past the last) and -1 are invalid everywhere; so is every row once the
// database is closed.
TEST_F(EntityArray, RowsOutOfRange) {
  int count = mainiEntityArrayBuild(1, 0, 0, 0, 0, group("Objects"));
  ASSERT_GT(count, 0);
  int history = mainiHistoryCount();
  auto check = [&](int i, const char *when) {
    const char *text = "untouched";
    EXPECT_FALSE(mainiEntityArrayName(i, &text, 0)) << when << i;
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(mainiEntityArrayParentName(i, &text, 0)) << when << i;
    EXPECT_FALSE(mainiEntityArrayFileName(i, &text, 1)) << when << i;
    EXPECT_FALSE(mainiEntityArrayKindName(i, &text)) << when << i;
    EXPECT_EQ(text, nullptr);
    char *name = memStr("freed", "test");
    EXPECT_EQ(getEntityFilenameFromIndex(i, &name), 0) << when << i;
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(mainiEntityArrayParentFilename(i, &name), 0) << when << i;
    EXPECT_EQ(mainiEntityArrayFileFilename(i, &name), 0) << when << i;
    EXPECT_EQ(name, nullptr);
    EXPECT_FALSE(mainiEntityArrayToHistory(i)) << when << i;
    using Popup = bool (*)(int, ViewPopup *);
    for (Popup popupOf : {mainiEntityArrayViewPopup, mainiEntityArrayParentViewPopup, mainiEntityArrayFileViewPopup}) {
      ViewPopup popup{7, nullptr, nullptr, nullptr};
      EXPECT_FALSE(popupOf(i, &popup)) << when << i;
      EXPECT_EQ(popup.count, 0);
    }
    EXPECT_EQ(mainiEntityArrayOpenView(mainiViewFind("Invocation"), i, nullptr), 0) << when << i;
    EXPECT_EQ(mainiHistoryCount(), history) << when << i;
  };
  check(count, "open, row ");
  check(-1, "open, row ");
  mainiReset();
  check(0, "closed, row ");
}

}  // namespace
