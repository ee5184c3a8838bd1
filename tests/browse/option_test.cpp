// Options: declarations with their modifiers, copies, setting a value and conditions.
#include "browse/option.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

// Builds an LsList holding a memStr copy of each string in the given order; an empty initializer
// gives an empty list, which is what declare passes when a step has no modifiers.
LsList *words(std::initializer_list<const char *> list) {
  LsList *result = lsNew();
  for (const char *w : list) lsAdd(result, LS_LAST, memStr(w, "test"));
  return result;
}

// Declares and drops the returned option value.
std::string declare(OptionList *list, const char *name, const char *value,
                    std::initializer_list<const char *> modifiers = {}) {
  // A null value stays null rather than being copied, which is how the steps declare an option
  // without a value.
  OptionValue *v = optionListAdd(list, memStr(name, "test"), value ? memStr(value, "test") : nullptr,
                                 words(modifiers));
  std::string result = std::string(v->name) + "=" + v->value;
  // The value is destroyed right after use, so the result string must be built from it first.
  optionValueDestroy(v);
  return result;
}

// "name:v1,v2*" with * marking the current value, then flags h (hidden) g (global) and
// the update kind.
std::string describe(OptionList *list, const char *name) {
  OptionEntry *option = nullptr;
  // optionListFind leaves the entry null when no option has that name, and describe then returns
  // "none".
  optionListFind(list, name, &option);
  if (!option) return "none";
  const char *n, *current;
  int global, hidden, update;
  LsList *values;
  optionInfo(option, &n, &global, &hidden, &update, &values, &current);
  std::string s = std::string(n) + ":";
  for (int i = 1; i <= lsCount(values); ++i) {
    void *v;
    lsGet(values, i, &v);
    if (i > 1) s += ",";
    s += static_cast<char *>(v);
    // The current value is compared by pointer, so the star marks the list element that is the
    // current string itself; for values 1 and 2 with 2 current this gives "Level:1,2*".
    if (v == current) s += "*";
  }
  // For example, not hidden, global and update kind 1 give " -g1".
  s += std::string(" ") + (hidden ? "h" : "-") + (global ? "g" : "-") + std::to_string(update);
  return s;
}

std::string order(OptionList *list) {
  std::string s;
  LsList *items = optionListItems(list);
  // LsList positions run from 1 to lsCount, and each name is followed by a space, so three entries
  // give "A B C " with a trailing space.
  for (int i = 1; i <= lsCount(items); ++i) {
    void *e;
    lsGet(items, i, &e);
    s += static_cast<OptionEntry *>(e)->name;
    s += " ";
  }
  return s;
}

TEST(Option, DeclarationsAndModifiers) {
  struct Step {
    const char *name;
    const char *value;
    std::initializer_list<const char *> modifiers;
    const char *result;  // the declaration's option value
    const char *after;   // describe() of the option afterwards
  };
  // The steps share one list and run in order, each starting from the state the last one left.
  // "level" with Default, Global and Redraw matches "Level" ignoring case and keeps its first
  // spelling. Default makes 2 current, Global sets g and Redraw gives update kind 1; Noglobal and
  // Relayout later give "--2".
  const Step steps[] = {
      {"Params", nullptr, {}, "Params=On", "Params:Off*,On --3"},
      {"Hide", nullptr, {"Hidden"}, "Hide=On", "Hide:Off*,On h-3"},
      {"Level", "1", {}, "Level=1", "Level:1* --3"},
      {"Level", "2", {}, "Level=2", "Level:1*,2 --3"},
      {"level", "2", {"Default", "Global", "Redraw"}, "Level=2", "Level:1,2* -g1"},
      // Without a value, a declaration of an option with values gives its current value
      // and makes a hidden option visible again; flags and update kind stay.
      {"Level", nullptr, {"Hidden"}, "Level=2", "Level:1,2* hg1"},
      {"LEVEL", nullptr, {}, "Level=2", "Level:1,2* -g1"},
      {"Level", "3", {"Noglobal", "Relayout"}, "Level=3", "Level:1,2*,3 --2"},
      {"Level", "3", {"Reload", "Bogus"}, "Level=3", "Level:1,2*,3 --3"},
  };
  OptionList *list = optionListNew();
  for (const Step &step : steps) {
    SCOPED_TRACE(step.after);
    EXPECT_EQ(declare(list, step.name, step.value, step.modifiers), step.result);
    EXPECT_EQ(describe(list, step.name), step.after);
  }
  optionListDestroy(list);
}

TEST(Option, UnknownModifierIsReportedAndSkipped) {
  OptionList *list = optionListNew();
  testing::internal::CaptureStdout();
  // The unknown modifier is printed as an error and skipped, while the Hidden after it still
  // applies and gives h.
  declare(list, "Scale", "1", {"Sideways", "Hidden"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: unknown option modifier 'Sideways'\n");
  EXPECT_EQ(describe(list, "Scale"), "Scale:1* h-3");
  optionListDestroy(list);
}

TEST(Option, RedeclaringMovesToTheEnd) {
  OptionList *list = optionListNew();
  declare(list, "A", nullptr);
  declare(list, "B", nullptr);
  declare(list, "C", nullptr);
  EXPECT_EQ(order(list), "A B C ");
  // "a" matches A ignoring case; redeclaring it moves A behind B and C.
  declare(list, "a", "On");
  EXPECT_EQ(order(list), "B C A ");
  optionListDestroy(list);
}

TEST(Option, DuplicateIsDeepAndIndependent) {
  OptionList *list = optionListNew();
  declare(list, "Level", "1");
  declare(list, "Level", "2", {"Hidden", "Redraw"});
  OptionList *copy = nullptr;
  optionListDuplicate(list, &copy);
  EXPECT_EQ(describe(copy, "Level"), "Level:1*,2 h-1");
  // The value's name is swapped for "LEVEL" to show that optionListSet on the copy matches names
  // ignoring case; the original list keeps 1 as its current value.
  OptionValue *two = optionValueNew(nullptr, "2");
  memFree(two->name, "test");
  two->name = memStr("LEVEL", "test");
  EXPECT_TRUE(optionListSet(copy, two));
  EXPECT_EQ(describe(copy, "Level"), "Level:1,2* h-1");
  EXPECT_EQ(describe(list, "Level"), "Level:1*,2 h-1");
  optionValueDestroy(two);
  optionListDestroy(copy);
  optionListDestroy(list);

  OptionList *empty = nullptr;
  // Duplicating a null list still gives a new, empty list.
  optionListDuplicate(nullptr, &empty);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(lsCount(optionListItems(empty)), 0);
  optionListDestroy(empty);
  optionListDestroy(nullptr);
}

TEST(Option, SetAndMatch) {
  OptionList *list = optionListNew();
  declare(list, "Level", "1");
  declare(list, "Level", "2");
  OptionEntry *level = nullptr;
  optionListFind(list, "level", &level);
  ASSERT_NE(level, nullptr);

  struct Case {
    const char *name;
    const char *value;
    bool set;
    const char *after;
  };
  // Each case works on the state the previous one left. A set that is refused returns false and
  // leaves the list unchanged.
  const Case cases[] = {
      {"Level", "1", false, "Level:1*,2 --3"},    // already current
      {"Level", "9", false, "Level:1*,2 --3"},    // not one of its values
      {"Nothing", "1", false, "Level:1*,2 --3"},  // no such option
      {"level", "2", true, "Level:1,2* --3"},
      {"Level", "1", true, "Level:1*,2 --3"},
  };
  for (const Case &c : cases) {
    // The value lives on the stack and borrows the case's strings, so it is never destroyed.
    OptionValue v{const_cast<char *>(c.name), const_cast<char *>(c.value)};
    EXPECT_EQ(optionListSet(list, &v), c.set) << c.name << "=" << c.value;
    EXPECT_EQ(describe(list, "Level"), c.after);
  }

  // Given an entry, optionValueNew takes its name from that entry.
  OptionValue *two = optionValueNew(level, "2");
  EXPECT_STREQ(two->name, "Level");
  OptionValue *copy = nullptr;
  optionValueDuplicate(two, &copy);
  // A null value matches any list, even a null one. copy holds Level=2 while 1 is current, so it
  // does not match. "LEVEL=1" matches because names compare ignoring case.
  EXPECT_TRUE(optionValueMatches(nullptr, list));
  EXPECT_TRUE(optionValueMatches(nullptr, nullptr));
  EXPECT_FALSE(optionValueMatches(copy, nullptr));
  EXPECT_FALSE(optionValueMatches(copy, list));
  OptionValue upper{const_cast<char *>("LEVEL"), const_cast<char *>("1")};
  EXPECT_TRUE(optionValueMatches(&upper, list));
  OptionValue other{const_cast<char *>("Depth"), const_cast<char *>("1")};
  EXPECT_FALSE(optionValueMatches(&other, list));
  OptionValue *none = nullptr;
  optionValueDuplicate(nullptr, &none);
  EXPECT_EQ(none, nullptr);
  optionValueDestroy(copy);
  optionValueDestroy(two);
  optionValueDestroy(nullptr);
  optionListDestroy(list);
}

}  // namespace
