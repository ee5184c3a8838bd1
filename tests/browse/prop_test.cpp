// Properties: the lookup order (own context along the alternates, parent contexts,
// defaults), option-conditioned elements, value conversion by key type.
#include "browse/prop.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

using browsetest::load;

// Looks up the view log entry by name and returns the element at index 1 of its configurations
// list, or nullptr when no view has that name.
ViewConfig *top(const char *view) {
  ViewLog *entry = nullptr;
  viewFind(view, &entry);
  if (!entry) return nullptr;
  void *element = nullptr;
  lsGet(entry->configurations, 1, &element);
  return static_cast<ViewConfig *>(element);
}

// Finds the named subview of c without an option list; if the lookup never sets result, nullptr
// comes back.
ViewConfig *sub(ViewConfig *c, const char *name) {
  ViewConfig *result = nullptr;
  viewFindSubview(c, name, nullptr, &result);
  return result;
}

// Turns one lookup into a string the tables can compare: "<unset>" when nothing set the value, the
// text for PROP_TEXT, and otherwise the number in decimal. With local set, propGetLocal is used in
// place of propGet.
std::string get(ViewConfig *c, const char *key, OptionList *options = nullptr, bool local = false) {
  PropValue v;
  if (local) propGetLocal(c, nullptr, key, options, &v);
  else propGet(c, nullptr, key, options, &v);
  if (!v.isSet()) return "<unset>";
  if (v.type() == PROP_TEXT) return v.text();
  return std::to_string(v.number());
}

// Builds an option list offering Level values "1" and "2", then sets Level to current. The caller
// frees it with optionListDestroy.
OptionList *levelOptions(const char *current) {
  OptionList *list = optionListNew();
  for (const char *value : {"1", "2"}) {
    OptionValue *v = optionListAdd(list, memStr("Level", "test"), memStr(value, "test"), nullptr);
    optionValueDestroy(v);
  }
  OptionValue set{const_cast<char *>("Level"), const_cast<char *>(current)};
  optionListSet(list, &set);
  return list;
}

TEST(Prop, LookupOrder) {
  const char *file =
      "DeclName: \"global decl\";\n"
      "Shape: Oval;\n"
      "Arrows: Sometimes;\n"
      "Text VIEW \"Own\" {\n"
      "  Name: \"own name\";\n"
      "  Arrows: Never;\n  Arrows: One;\n"
      "  SUBVIEW Inner { Level: abc; Style: Wavy; DrawNodeX: 7x; }\n"
      "}\n"
      "Text VIEW \"Bare\" { }\n";
  ASSERT_EQ(load(file), "");
  ViewConfig *own = top("Own");
  ViewConfig *bare = top("Bare");
  ViewConfig *inner = sub(own, "Inner");
  ASSERT_TRUE(own && bare && inner);
  struct Case {
    ViewConfig *c;
    const char *key;
    bool local;
    const char *value;
  };
  // Some rows trace the fallbacks. Inner has no Arrows of its own, so Own's value gives the same
  // "1". Bare has no Arrows either, so it gets the global Sometimes, which gives "2". A null
  // configuration still gets the default for Name. A local lookup still walks the alternates:
  // own's DeclName finds Name's "own name". Title on bare and Shape on inner have no value in
  // their own context, so a local lookup leaves them unset.
  const Case cases[] = {
      {bare, "Title", false, "[name]"},          // default
      {bare, "DeclName", false, "global decl"},  // global definition
      {nullptr, "Name", false, "[name]"},
      // The view's own context along the whole chain comes before the global context.
      {own, "DeclName", false, "own name"},
      {inner, "DeclName", false, "own name"},
      {own, "Shape", false, "5"},
      // An enumeration word that is no enumerator falls to the next element, then to the
      // parent contexts, then to the default.
      {own, "Arrows", false, "1"},
      {inner, "Arrows", false, "1"},
      {bare, "Arrows", false, "2"},
      {inner, "Style", false, "3"},
      {inner, "Level", false, "0"},  // no leading digits
      {inner, "DrawNodeX", false, "7"},
      {inner, "PsNodeX", false, "15"},
      {inner, "PsRow", false, "80"},
      {inner, "NameWrapchars", false, " ._-:"},
      {own, "Orientation", false, "<unset>"},
      {own, "Name", true, "own name"},
      {own, "DeclName", true, "own name"},
      {bare, "Title", true, "<unset>"},
      {inner, "Shape", true, "<unset>"},
  };
  // The key is streamed with each failure to show which row failed.
  for (const Case &c : cases) EXPECT_EQ(get(c.c, c.key, nullptr, c.local), c.value) << c.key;

  // An unknown key leaves the value as it was.
  PropValue v;
  // Gives v a value first, so the unknown-key lookup below has something to leave alone.
  propGet(own, nullptr, "Title", nullptr, &v);
  propGet(own, nullptr, "NoSuchKey", nullptr, &v);
  EXPECT_STREQ(v.text(), "[name]");
  // An unknown key has key type 0.
  EXPECT_EQ(propKeyType("NoSuchKey"), 0);
  EXPECT_EQ(propKeyType("title"), 0);  // key names are exact
  EXPECT_EQ(propKeyType("LocatorKinds"), PROP_KINDSET_LIST);
}

// Title is set only inside the Level "2" block. Under list one, Title falls to the global
// "parent". Under list one, the Level "1" block's value is returned ahead of the plain Level: 9
// later in the view. With no list, only the plain 9 applies.
TEST(Prop, OptionConditions) {
  const char *file =
      "Title: parent;\n"
      "Text VIEW \"V\" {\n"
      "  OPTION \"Level\" = \"1\";\n"
      "  OPTION \"Level\" = \"2\" { Title: two; Level: 2; }\n"
      "  OPTION \"Level\" = \"1\" { Level: 1; }\n"
      "  Level: 9;\n"
      "}\n";
  ASSERT_EQ(load(file), "");
  ViewConfig *v = top("V");
  OptionList *one = levelOptions("1");
  OptionList *two = levelOptions("2");
  EXPECT_EQ(get(v, "Title", one), "parent");
  EXPECT_EQ(get(v, "Title", two), "two");
  EXPECT_EQ(get(v, "Title", nullptr), "parent");  // no list: a condition never holds
  EXPECT_EQ(get(v, "Level", one), "1");
  EXPECT_EQ(get(v, "Level", two), "2");
  EXPECT_EQ(get(v, "Level", nullptr), "9");
  // Both option lists are freed with optionListDestroy after use.
  optionListDestroy(one);
  optionListDestroy(two);
}

TEST(Prop, ValuesMoveAndClear) {
  ASSERT_EQ(load("ExcludeEntityList: IntrinsicExcludeEntity, UnresolvedExcludeEntity;\n"), "");
  PropValue a;
  // A null configuration reads the global definitions.
  propGet(nullptr, nullptr, "ExcludeEntityList", nullptr, &a);
  ASSERT_EQ(lsCount(a.list()), 2);
  // The move leaves a unset, and b holds the two-element list.
  PropValue b = std::move(a);
  EXPECT_FALSE(a.isSet());
  EXPECT_EQ(lsCount(b.list()), 2);
  // takeList hands the list to the caller, which frees it with lsDestroy. It leaves b.list() null,
  // and clear then leaves b unset.
  LsList *taken = b.takeList();
  EXPECT_EQ(b.list(), nullptr);
  lsDestroy(taken);
  b.clear();
  EXPECT_FALSE(b.isSet());
}

}  // namespace
