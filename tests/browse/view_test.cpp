// Views: numbering in case-blind name order, main views, configurations and subviews.
#include "browse/view.h"

#include <gtest/gtest.h>

#include <string>

#include "browse/alias.h"
#include "fixture.h"
#include "runtime/ls.h"

namespace {

using browsetest::load;

// Joins the views' names, each followed by a space, reading the list from position 1 to lsCount;
// it destroys the list, so the caller must not use it afterwards.
std::string names(LsList *list) {
  std::string s;
  for (int i = 1; i <= lsCount(list); ++i) {
    void *e;
    lsGet(list, i, &e);
    s += viewName(static_cast<ViewLog *>(e));
    s += " ";
  }
  lsDestroy(list);
  return s;
}

// The five declarations give four views because "c" and "C" name the same view without regard to
// case; the tests below expect the spelling "c" to be the one kept.
TEST(View, NumberingAndMainViews) {
  const char *file =
      "Text VIEW \"b\" { }\n"
      "Tree VIEW \"A\" { Main: False; }\n"
      "Decl VIEW \"c\" { Main: False; }\n"
      "Decl VIEW \"C\" { Main: True; }\n"
      "Text VIEW \"d\" { Main: False; }\n";
  ASSERT_EQ(load(file), "");
  LsList *all = nullptr;
  viewList(&all);
  // Views are numbered in case-blind name order, so "A" sorts before "b".
  EXPECT_EQ(names(all), "A b c d ");
  LsList *main = nullptr;
  viewListMain(&main);
  // "b" is main without saying so and "A" and "d" are not; "c" counts as main because one of its
  // declarations says True.
  EXPECT_EQ(names(main), "b c ");

  ViewLog *c = nullptr;
  viewFind("C", &c);
  ASSERT_NE(c, nullptr);
  // Numbers count from 1 in sorted order (A=1, b=2, c=3), so 0 and 5, one past the four views,
  // find nothing.
  EXPECT_EQ(viewNumber(c), 3);
  EXPECT_EQ(viewByNumber(3), c);
  EXPECT_EQ(viewByNumber(5), nullptr);
  EXPECT_EQ(viewByNumber(0), nullptr);
  // Each declaration of the same view adds its own configuration.
  EXPECT_EQ(lsCount(c->configurations), 2);
  ViewConfig *start = nullptr;
  viewStartConfig(c, nullptr, &start);
  ASSERT_NE(start, nullptr);
  int kind = 0;
  OptionList *options = nullptr;
  viewConfigInfo(start, &kind, &options);
  EXPECT_EQ(kind, VIEW_DECL);
  EXPECT_NE(options, nullptr);
  ViewLog *none = nullptr;
  viewFind("e", &none);
  EXPECT_EQ(none, nullptr);
}

TEST(View, SubviewsAndDuplicates) {
  const char *file =
      "Decl VIEW \"D\" {\n"
      "  OPTION \"Detail\" = \"Low\";\n"
      "  SUBVIEW MiddleLeft { Title: first; }\n"
      "  SUBVIEW middleleft { Title: duplicate; }\n"
      "  OPTION \"Detail\" = \"High\" { SUBVIEW UpperLeft { Title: high; } }\n"
      "}\n";
  ASSERT_EQ(load(file), "");
  ViewLog *d = nullptr;
  viewFind("d", &d);
  ViewConfig *c = nullptr;
  viewStartConfig(d, nullptr, &c);
  ASSERT_NE(c, nullptr);
  // The same-named "middleleft" is still kept, and the subview under the High option counts too.
  EXPECT_EQ(lsCount(c->subviews), 3);
  ViewConfig *s = nullptr;
  // Subview names match without regard to case, and the first of the duplicates wins.
  viewFindSubview(c, "MIDDLELEFT", c->options, &s);
  ASSERT_NE(s, nullptr);
  PropValue title;
  propGet(s, nullptr, "Title", nullptr, &title);
  EXPECT_STREQ(title.text(), "first");
  ViewConfig *parent = nullptr;
  viewConfigParent(s, &parent);
  EXPECT_EQ(parent, c);
  viewFindSubview(c, "UpperLeft", c->options, &s);
  EXPECT_EQ(s, nullptr);  // Detail is Low
  OptionList *high = nullptr;
  optionListDuplicate(c->options, &high);
  OptionValue v{const_cast<char *>("Detail"), const_cast<char *>("High")};
  ASSERT_TRUE(optionListSet(high, &v));
  viewFindSubview(c, "UpperLeft", high, &s);
  EXPECT_NE(s, nullptr);
  viewFindSubview(c, nullptr, high, &s);
  EXPECT_EQ(s, nullptr);  // no unnamed subview

  // Hidden flags of the configuration's options are copied onto a diagram's list.
  OptionEntry *detail = nullptr;
  optionListFind(high, "Detail", &detail);
  // The flag is set to 1 first so the assertion shows viewApplyOptions overwrote it with the
  // configuration's 0.
  optionSetHidden(detail, 1);
  viewApplyOptions(c, high, nullptr);
  EXPECT_EQ(detail->hidden, 0);
  optionListDestroy(high);
}

TEST(View, AliasWithoutTargetAppliesToNothing) {
  ASSERT_EQ(load("Alias VIEW \"Forward\" { AliasView: \"Nowhere\"; }\n"), "");
  ViewLog *forward = nullptr;
  viewFind("Forward", &forward);
  ViewConfig *c = nullptr;
  viewStartConfig(forward, nullptr, &c);
  ASSERT_NE(c, nullptr);
  // Dummy non-null values, here and in applies and checked, show the calls write their outputs
  // even when nothing applies.
  VdbfEntity *related = reinterpret_cast<VdbfEntity *>(1);
  EXPECT_EQ(viewAliasResolve(c, nullptr, nullptr, &related), nullptr);
  EXPECT_EQ(related, nullptr);
  bool applies = true, checked = true;
  viewStartTest(c, nullptr, &applies, &checked);
  EXPECT_FALSE(applies);
  EXPECT_FALSE(checked);
}

}  // namespace
