// The C/C++ view configuration shipped in conf/varnlok/configs: it loads cleanly, names
// only known kind words, defines the views and locator keys the browser looks up, and
// each view applies to the kinds it is meant for, on a written database and on the
// example project analysed by vlkc.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "browse/alias.h"
#include "browse/diag.h"
#include "browse/textdiag.h"
#include "browse/lookup.h"
#include "browsefixture.h"
#include "dbfix.h"
#include "fixture.h"
#include "runtime/ls.h"

namespace {

using browsetest::entity;

// The parameter values of ShippedConfig: each TEST_P below runs once with c.cfg and once with
// cpp.cfg.
const char *const shippedFiles[] = {"c.cfg", "cpp.cfg"};

// Shipped configurations are read from the build tree's home, VLK_HOME_DIR, under
// conf/varnlok/configs.
std::string shipped(const char *leaf) {
  return std::string(VLK_HOME_DIR) + "/conf/varnlok/configs/" + leaf;
}

// Parses one configuration file through configAnalyze and turns its error into a string, empty
// when no error text was set, so tests check a clean load with == "".
std::string loadFile(const std::string &path) {
  const char *error = nullptr;
  configAnalyze(path.c_str(), &error);
  return error ? error : "";
}

// entry starts null, so the result is null unless viewFind sets it; callers compare with nullptr
// for a view the configuration lacks.
ViewLog *view(const char *name) {
  ViewLog *entry = nullptr;
  viewFind(name, &entry);
  return entry;
}

// Each test gets a new sample database, opened before the kind and attribute modules are
// signalled, with the language set to C, and the parameter's file loaded last.
class ShippedConfig : public testing::TestWithParam<const char *> {
 protected:
  void SetUp() override {
    browsetest::startModules();
    ASSERT_TRUE(browsetest::openDatabase(browsetest::tempPath("cfg.vdb"), browsetest::sampleProject()));
    kindSignalDbOpen();
    attribSignalDbOpen();
    mainiSetLanguage(QY_LANGUAGE_C);
    ASSERT_EQ(loadFile(shipped(GetParam())), "");
  }
  // Closes in the reverse order of SetUp and deletes the database file, so the next parameter
  // starts again from a freshly written cfg.vdb.
  void TearDown() override {
    attribSignalDbClose();
    kindSignalDbClose();
    qyDbClose();
    std::filesystem::remove(browsetest::tempPath("cfg.vdb"));
  }
};

// Gives two instances of every ShippedConfig test, named after the two entries of shippedFiles.
INSTANTIATE_TEST_SUITE_P(Files, ShippedConfig, testing::ValuesIn(shippedFiles));

// The build writes cpp.cfg from c.cfg: the same views under a first line of its own.
TEST(ShippedConfigFiles, CppViewsAreTheCViews) {
  // Reads a whole file into one string; an unreadable file gives an empty string, which the
  // assertion on c catches.
  auto read = [](const char *leaf) {
    std::ifstream in(shipped(leaf));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  std::string c = read("c.cfg"), cpp = read("cpp.cfg");
  ASSERT_FALSE(c.empty());
  // Only the first line of cpp.cfg is its own.
  EXPECT_EQ(cpp.substr(0, cpp.find('\n')), "# cpp.cfg - views of C++ databases (the same views as c.cfg).");
  // Both sides start at their first newline, so the newline itself is compared too: for "X\nbody"
  // and "Y\nbody" both give "\nbody".
  EXPECT_EQ(cpp.substr(cpp.find('\n')), c.substr(c.find('\n')));
}

// A view kind is opened only through a view of its kind in the shipped configuration
// ("<Word> VIEW"): every kind of browse/viewkinds.def has one, except those the shipped
// configuration draws none of (the language reads them; the browse tests' own
// configurations have them). A new kind without its view here fails, and so does a kind
// on the list below that gets one.
TEST(ShippedConfigFiles, EveryViewKindHasAView) {
  // Only c.cfg is scanned; the test above holds cpp.cfg to the same views.
  const std::string text = vlktest::readFile(shipped("c.cfg"));
  // Kinds that may have no view in the shipped file; each must also still have none.
  const std::vector<std::string> withoutView = {"Class", "List", "System"};
  // viewkinds.def calls VIEW_KIND once per kind, and the macro keeps only the word column, so
  // words holds one word per view kind.
  const char *const words[] = {
#define VIEW_KIND(suffix, number, word, diagram, drawing) word,
#include "browse/viewkinds.def"
#undef VIEW_KIND
  };
  for (const char *word : words) {
    // Matches the word at the start of a line followed by " VIEW \"", ignoring case: the line Tree
    // VIEW "T" counts for the word Tree.
    bool shipped = std::regex_search(text, std::regex(std::string("(^|\n)") + word + " VIEW \"", std::regex::icase));
    bool exempt = std::find(withoutView.begin(), withoutView.end(), word) != withoutView.end();
    // Passes only when exactly one is true: a view without exemption, or an exemption without a
    // view; the message tells which of the two failed.
    EXPECT_NE(shipped, exempt) << word << (exempt ? " has a view now" : " has no view in c.cfg");
  }
}

// Every word of a kind list (after a kind key, or before "=" as a selector) names kinds: a
// misspelt word would silently empty its element.
TEST_P(ShippedConfig, KindWordsAreKnown) {
  // Comments are removed first, then every quoted string becomes "", so view names and quoted
  // values are never read as kind words.
  std::string text = std::regex_replace(vlktest::readFile(shipped(GetParam())), std::regex("#[^\n]*"), "");
  text = std::regex_replace(text, std::regex("\"[^\"]*\""), "\"\"");
  // The list after each kind key up to its ';' is capture group 2; the key itself is group 1.
  const std::regex kindKey(
      "\\b(Entity|ExcludeEntity|StartEntity|MainEntity|Relation|StartRelation|MainRelation|"
      "MainInvRelation|ExcludeRelation|LocatorAllFiles|LocatorDeclaredinRelation|LocatorKinds|"
      "IntrinsicExcludeEntity|UnresolvedExcludeEntity):([^;]*);");
  // A selector is a word, a colon, then words up to '='; quotes, braces and ';' stop it, so the
  // capture holds only the selector's kind words.
  const std::regex selector("\\b[A-Za-z]+:([^;=\"{}]*)=");
  int lists = 0;
  for (const std::regex &re : {kindKey, selector}) {
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
      // Takes the last capture of either pattern: group 2 of kindKey, group 1 of selector.
      std::string list = (*it)[it->size() - 1].str();
      ++lists;
      // Parentheses, commas, '~' and whitespace become spaces, so "(Function, ~Static)" is split
      // into the words Function and Static.
      std::stringstream words(std::regex_replace(list, std::regex("[(),~\n\t]"), " "));
      std::string word;
      while (words >> word) {
        LsList *set = nullptr;
        // A word that kindParse resolves to no kind leaves an empty set, which fails the
        // expectation with the word and its list.
        kindParse(word.c_str(), &set);
        EXPECT_GT(lsCount(set), 0) << "unknown kind word '" << word << "' in: " << list;
        lsDestroy(set);
      }
    }
  }
  // Guards the scan itself: if the patterns stopped matching the file, no word would be checked
  // and the test would otherwise pass.
  EXPECT_GT(lists, 50);
}

// These names are the views looked up by name elsewhere in these tests; each must exist in both
// shipped files.
TEST_P(ShippedConfig, NamedViewsAndLocatorKeys) {
  for (const char *name : {"Base Classes", "Derived Classes", "XRef", "Declaration", "Include",
                           "Includeby", "Invocation", "Function Declaration", "Callby"})
    EXPECT_NE(view(name), nullptr) << name;

  // With no configuration given, propGet reads the file's top-level locator keys.
  PropValue titles, groups, files, declaredIn;
  propGet(nullptr, nullptr, "LocatorKindsTitles", nullptr, &titles);
  propGet(nullptr, nullptr, "LocatorKinds", nullptr, &groups);
  propGet(nullptr, nullptr, "LocatorAllFiles", nullptr, &files);
  propGet(nullptr, nullptr, "LocatorDeclaredinRelation", nullptr, &declaredIn);
  ASSERT_GT(lsCount(titles.list()), 0);
  // Each kind group needs a title, so the two lists have equal counts.
  ASSERT_EQ(lsCount(groups.list()), lsCount(titles.list()));
  // The ls lists are read 1-based here, from 1 to lsCount.
  for (int i = 1; i <= lsCount(groups.list()); ++i) {
    void *set;
    lsGet(groups.list(), i, &set);
    EXPECT_GT(lsCount(static_cast<LsList *>(set)), 0) << "kind group " << i;
  }
  EXPECT_TRUE(kindListContains(qyKindLookup(VDB_KIND_CODE_FILE), files.list()));
  EXPECT_TRUE(kindListContains(qyKindLookup(VDB_KIND_HEADER_FILE), files.list()));
  EXPECT_TRUE(kindListContains(qyKindLookup(VDB_REF_DEFINEIN), declaredIn.list()));

  // Main views say which entities they list.
  LsList *main = nullptr;
  // Every main view's configurations must each set MainEntity and MainRelation, read from the
  // configuration itself with propGetLocal.
  viewListMain(&main);
  EXPECT_GE(lsCount(main), 5);
  for (int i = 1; i <= lsCount(main); ++i) {
    void *e;
    lsGet(main, i, &e);
    ViewLog *v = static_cast<ViewLog *>(e);
    for (int n = 1; n <= lsCount(v->configurations); ++n) {
      void *c;
      lsGet(v->configurations, n, &c);
      PropValue mainEntity, mainRelation;
      propGetLocal(static_cast<ViewConfig *>(c), nullptr, "MainEntity", nullptr, &mainEntity);
      propGetLocal(static_cast<ViewConfig *>(c), nullptr, "MainRelation", nullptr, &mainRelation);
      EXPECT_GT(lsCount(mainEntity.list()), 0) << viewName(v);
      EXPECT_GT(lsCount(mainRelation.list()), 0) << viewName(v);
    }
  }
  lsDestroy(main);
}

TEST_P(ShippedConfig, ViewsApplyWhereMeant) {
  // applies and checked are the results viewStartTest must give for the view's start configuration
  // on that entity.
  struct Case {
    const char *view;
    const char *entity;
    bool applies, checked;
  };
  const Case cases[] = {
      {"Invocation", "main", true, true},
      {"Invocation", "leaf", true, false},
      {"Invocation", "Shape", false, false},
      {"Callby", "helper", true, true},
      {"Callby", "main", true, false},
      {"Function Declaration", "main", true, true},
      {"Function Declaration", "counter", false, false},
      {"Include", "c.c", true, true},
      {"Include", "h.h", true, false},
      {"Includeby", "h.h", true, true},
      {"Includeby", "main", false, false},
      {"Base Classes", "Circle", true, true},
      {"Base Classes", "Shape", true, false},
      {"Derived Classes", "Shape", true, true},
      {"Derived Classes", "main", false, false},
      {"XRef", "counter", true, true},
      {"XRef", "MAX", true, true},
      {"Calls", "main", true, true},
      {"Declaring File", "main", true, true},
      {"Declaring File", "argc", false, false},
      {"Type Declaration", "counter", true, true},
      {"Type Declaration", "main", false, false},
  };
  // entity finds the named entity of the sample project; viewStartConfig picks the view's
  // configuration for it, which viewStartTest then tests.
  for (const Case &c : cases) {
    VdbfEntity *e = entity(c.entity);
    ASSERT_NE(e, nullptr) << c.entity;
    ViewConfig *start = nullptr;
    viewStartConfig(view(c.view), e, &start);
    bool applies = false, checked = false;
    viewStartTest(start, e, &applies, &checked);
    EXPECT_EQ(applies, c.applies) << c.view << " for " << c.entity;
    EXPECT_EQ(checked, c.checked) << c.view << " for " << c.entity;
  }
}

TEST_P(ShippedConfig, DeclarationHasAConfigurationPerKindGroup) {
  struct Case {
    const char *entity;
    int configuration;    // position among the view's configurations
    const char *regions;  // subviews that find related entities
  };
  const Case cases[] = {
      {"main", 1, "OuterUpperLeft OuterRight OuterLeft MiddleLeft LowerLeft "},
      {"Circle", 2, "OuterUpperLeft OuterLeft UpperRight LowerLeft "},
      {"c.c", 3, "OuterUpperRight UpperLeft UpperRight MiddleLeft MiddleRight "},
      {"Color", 4, "OuterUpperLeft MiddleLeft "},
      {"counter", 5, "OuterUpperLeft OuterUpperRight OuterLeft OuterRight "},
      {"MAX", 6, "OuterUpperLeft OuterRight "},
  };
  // Declaration has one configuration per kind group; each case names the position its entity must
  // select.
  ViewLog *declaration = view("Declaration");
  ASSERT_NE(declaration, nullptr);
  for (const Case &c : cases) {
    VdbfEntity *e = entity(c.entity);
    ViewConfig *start = nullptr;
    viewStartConfig(declaration, e, &start);
    void *expected = nullptr;
    // Configurations are counted from 1, as the cases' configuration field is.
    lsGet(declaration->configurations, c.configuration, &expected);
    EXPECT_EQ(start, expected) << c.entity;
    // A null start has no subviews to walk; the expectation above has already compared it.
    if (!start) continue;
    std::string regions;
    // A subview counts when the relations and entity kinds it selects, under the start
    // configuration's options, find at least one related entity; names are appended with a
    // trailing space, which is why every expected string ends in one.
    for (int i = 1; i <= lsCount(start->subviews); ++i) {
      void *s;
      lsGet(start->subviews, i, &s);
      ViewConfig *sub = static_cast<ViewConfig *>(s);
      LsList *entities = nullptr, *relations = nullptr, *found = nullptr;
      viewEntityKinds(sub, start->options, &entities);
      viewRelationKinds(sub, start->options, &relations);
      qyRelationList(e, relations, entities, &found);
      if (lsCount(found) > 0) regions += std::string(sub->subviewName) + " ";
      qyRelationListDestroy(found);
      lsDestroy(entities);
      lsDestroy(relations);
    }
    EXPECT_EQ(regions, c.regions) << c.entity;
  }
}

TEST_P(ShippedConfig, MainEntitiesAndRoots) {
  LsList *mainList = nullptr, *roots = nullptr;
  // The flag picks the list: 1 gives the entities that call something, 0 the roots that nothing
  // calls.
  viewLibraryEntities(view("Invocation"), nullptr, 1, &mainList);
  viewLibraryEntities(view("Invocation"), nullptr, 0, &roots);
  ASSERT_EQ(lsCount(mainList), 2);  // main and helper call something
  ASSERT_EQ(lsCount(roots), 1);     // only main is called by none
  void *first;
  lsGet(roots, 1, &first);
  EXPECT_EQ(first, entity("main"));

  long count = 0;
  VdbfEntity **array = nullptr;
  // The located array is freed with qyLocIndexFree; only Circle has a base class to show.
  viewEntityQuery(QYLOC_ENTITY, 0, 0, 0, 1, view("Base Classes"), 0, nullptr, &count, &array);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(array[0], entity("Circle"));
  qyLocIndexFree(&array);
}

TEST_P(ShippedConfig, AliasesResolveToTheirTargets) {
  VdbfEntity *related = nullptr;
  ViewConfig *alias = nullptr;
  // For main the alias reaches main's declaring file, c.c, and the Declaration configuration that
  // c.c itself selects, position 3 in the test above.
  viewStartConfig(view("Declaring File"), entity("main"), &alias);
  ViewConfig *target = viewAliasResolve(alias, entity("main"), nullptr, &related);
  EXPECT_EQ(related, entity("c.c"));
  void *fileConfig = nullptr;
  lsGet(view("Declaration")->configurations, 3, &fileConfig);
  EXPECT_EQ(target, fileConfig);

  // For counter the related entity is its type size_type, shown by some configuration of
  // Declaration.
  viewStartConfig(view("Type Declaration"), entity("counter"), &alias);
  target = viewAliasResolve(alias, entity("counter"), nullptr, &related);
  EXPECT_EQ(related, entity("size_type"));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->view, view("Declaration"));
}

// Aliases whose targets are aliases again, over a cycle of calls, end.
TEST(AliasLoops, End) {
  // Entities 2 and 3 are ping and pong, entity 1 being the file; each calls the other, so
  // following Call never runs out.
  browsetest::startModules();
  std::string db = browsetest::tempPath("alias.vdb");
  browsetest::DbFile f{"/s/loop.c", VDB_KIND_CODE_FILE, {{"ping", "ping", VDB_KIND_FUNCTION, 0}, {"pong", "pong", VDB_KIND_FUNCTION, 0}}, {{2, VDB_REF_CALL, 3, 1}, {3, VDB_REF_CALL, 2, 2}}};
  ASSERT_TRUE(browsetest::openDatabase(db, {f}));
  kindSignalDbOpen();
  ASSERT_EQ(browsetest::load("Alias VIEW \"Self\" { StartEntity: Function; AliasView: \"Self\"; "
                             "Relation: Call; Entity: Function; }\n"
                             "Alias VIEW \"A\" { StartEntity: Function; AliasView: \"B\"; "
                             "Relation: Call; Entity: Function; }\n"
                             "Alias VIEW \"B\" { StartEntity: Function; AliasView: \"A\"; "
                             "Relation: Callby; Entity: Function; }\n"
                             "Tree VIEW \"T\" { StartEntity: Function; Relation: Call; }\n"
                             "Alias VIEW \"ToT\" { StartEntity: Function; AliasView: \"Via\"; "
                             "Relation: Call; Entity: Function; }\n"
                             "Alias VIEW \"Via\" { StartEntity: Function; AliasView: \"T\"; "
                             "Relation: Call; Entity: Function; }\n"),
            "");
  // Self names itself and A and B name each other, so none resolves to a view.
  for (const char *name : {"Self", "A", "B"}) {
    ViewLog *v = nullptr;
    viewFind(name, &v);
    ViewConfig *c = nullptr;
    viewStartConfig(v, entity("ping"), &c);
    // related starts non-null so the expectation below sees it cleared.
    VdbfEntity *related = entity("ping");
    EXPECT_EQ(viewAliasResolve(c, entity("ping"), nullptr, &related), nullptr) << name;
    EXPECT_EQ(related, nullptr);
    // Both start true so a false result is seen as written.
    bool applies = true, checked = true;
    viewStartTest(c, entity("ping"), &applies, &checked);
    EXPECT_FALSE(applies) << name;
  }
  // An alias of an alias of a tree reaches the tree: ping calls pong, pong calls ping.
  ViewLog *toT = nullptr;
  // From ping, ToT follows Call to pong, Via follows Call from pong back to ping, and the tree T
  // is reached with ping as the related entity.
  viewFind("ToT", &toT);
  ViewConfig *c = nullptr;
  viewStartConfig(toT, entity("ping"), &c);
  VdbfEntity *related = nullptr;
  ViewConfig *target = viewAliasResolve(c, entity("ping"), nullptr, &related);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->kind, VIEW_TREE);
  EXPECT_EQ(related, entity("ping"));
  kindSignalDbClose();
  qyDbClose();
  std::filesystem::remove(db);
}

// Whether a name must match in case depends on the language set with mainiSetLanguage.
TEST(NameLookup, CaseRuleFollowsTheLanguage) {
  browsetest::startModules();
  std::string db = browsetest::tempPath("names.vdb");
  browsetest::DbFile f{"/s/n.c", VDB_KIND_CODE_FILE, {{"Foo", "Foo", VDB_KIND_FUNCTION, 0}, {"bar", "ns::bar", VDB_KIND_FUNCTION, 0}}, {}};
  ASSERT_TRUE(browsetest::openDatabase(db, {f}));
  attribSignalDbOpen();
  struct Case {
    int language;
    const char *name;
    int found;
  };
  // Language 4 finds Foo and ns::bar only as written, 5 misses FOO, while 1, 6 and 3 find names
  // written in another case; ns::bar is found by its long name.
  const Case cases[] = {{4, "Foo", 1}, {4, "foo", 0}, {5, "FOO", 0}, {1, "foo", 1}, {6, "FOO", 1}, {4, "ns::bar", 1}, {4, "NS::BAR", 0}, {3, "NS::BAR", 1}};
  for (const Case &c : cases) {
    mainiSetLanguage(c.language);
    LsList *list = nullptr;
    mainiEntitiesByName(c.name, &list);
    EXPECT_EQ(lsCount(list), c.found) << c.language << " " << c.name;
    lsDestroy(list);
  }
  VdbfEntity *e = nullptr;
  long line = 0;
  mainiEntityLookup("Foo", nullptr, 0, 0, 0, &e, &line);
  EXPECT_NE(e, nullptr);
  // Bracketed attributes are replaced by the entity's values: "[name] ([kind])" gives "Foo
  // (Function)".
  EXPECT_STREQ(attribExpand("[name] ([kind])", nullptr, e).c_str(), "Foo (Function)");
  attribSignalDbClose();
  qyDbClose();
  std::filesystem::remove(db);
}

}  // namespace

namespace {

// The example project analysed by vlkc: every view the browser names applies to an
// entity of the kinds it is meant for.
TEST(ShippedConfigOnExample, NamedViewsApply) {
  // The test needs the analyzer binary; without it the test is skipped, not failed.
  std::string program = std::string(VLK_BIN_DIR) + "/vlkc";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "vlkc is not built";
  browsetest::startModules();
  qyInit();
  std::string db = browsetest::tempPath("example.vdb");
  // Analyses the examples directory with its include path and list file; a nonzero exit stops the
  // test.
  ASSERT_EQ(bfx::runVlkc({"-q", "-db", db, "-i", "include", "-f", "example.lst"},
                         std::string(VLK_SOURCE_DIR) + "/examples"),
            0);
  ASSERT_EQ(qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK);
  kindSignalDbOpen();
  attribSignalDbOpen();
  ASSERT_EQ(loadFile(shipped("c.cfg")), "");

  struct Case {
    const char *view;
    const char *entity;
    bool checked;
  };
  const Case cases[] = {
      {"Invocation", "main", true},
      {"Function Declaration", "main", true},
      {"Declaration", "main", true},
      {"XRef", "main", true},
      {"Include", "main.c", true},
      {"Includeby", "inventory.h", true},
      {"Declaration", "inventory.h", true},
      {"Base Classes", "Circle", true},
      {"Derived Classes", "Shape", true},
      {"Declaration", "Shape", true},
      {"Callby", "main", false},
  };
  // onlyFiles stays true only when every entity in the database is a file; the loop stops at the
  // first that is not.
  LsList *all = nullptr;
  qyEntityList(nullptr, nullptr, &all);
  bool onlyFiles = true;
  for (int i = 1; i <= lsCount(all) && onlyFiles; ++i) {
    void *e;
    lsGet(all, i, &e);
    onlyFiles = vdbKindIsFile(static_cast<VdbfEntity *>(e)->kind);
  }
  lsDestroy(all);
  // Of all entities with the name the last class is kept, else the first found, so a class sharing
  // its name with its constructor is chosen over it.
  for (const Case &c : cases) {
    // Prefer the class of a name that its constructor shares.
    VdbfEntity *e = nullptr;
    LsList *named = nullptr;
    mainiSetLanguage(QY_LANGUAGE_C);
    mainiEntitiesByName(c.entity, &named);
    for (int i = 1; i <= lsCount(named); ++i) {
      void *candidate;
      lsGet(named, i, &candidate);
      VdbfEntity *n = static_cast<VdbfEntity *>(candidate);
      if (!e || vdbKindIsClass(n->kind)) e = n;
    }
    lsDestroy(named);
    // When only files were written, names of non-file entities find nothing and their cases are
    // skipped.
    if (!e && onlyFiles) continue;  // the analyzer wrote files only
    ASSERT_NE(e, nullptr) << c.entity;
    ViewConfig *start = nullptr;
    viewStartConfig(view(c.view), e, &start);
    bool applies = false, checked = false;
    viewStartTest(start, e, &applies, &checked);
    EXPECT_TRUE(applies) << c.view << " for " << c.entity;
    // checked is compared only when the analyzer wrote more than files.
    if (!onlyFiles) {
      EXPECT_EQ(checked, c.checked) << c.view << " for " << c.entity;
    }
  }
  attribSignalDbClose();
  kindSignalDbClose();
  qyDbClose();
  std::filesystem::remove(db);
}

}  // namespace

namespace {

// Opening an alias opens the target view's diagram for every related entity that has a
// start configuration and reports the last one's kind; looping aliases open nothing.
TEST(AliasOpen, OneDiagramPerRelatedEntity) {
  // Entity 2 is top, calling a twice and b and c once and using the object v; a calls back to top.
  browsetest::startModules();
  diagInit();
  text_diagInit();
  text_diagListCreate();
  std::string db = browsetest::tempPath("aliasopen.vdb");
  browsetest::DbFile f{"/s/fan.c", VDB_KIND_CODE_FILE, {{"top", "top", VDB_KIND_FUNCTION, 0}, {"a", "a", VDB_KIND_FUNCTION, 0}, {"b", "b", VDB_KIND_FUNCTION, 0}, {"c", "c", VDB_KIND_FUNCTION, 0}, {"v", "v", VDB_KIND_GLOBAL_OBJECT, 0}}, {{2, VDB_REF_CALL, 3, 1}, {2, VDB_REF_CALL, 4, 2}, {2, VDB_REF_CALL, 5, 3}, {2, VDB_REF_CALL, 3, 4}, {2, VDB_REF_USE, 6, 5}, {3, VDB_REF_CALL, 2, 6}}};
  ASSERT_TRUE(browsetest::openDatabase(db, {f}));
  kindSignalDbOpen();
  attribSignalDbOpen();
  diagSignalDbOpen(1);
  ASSERT_EQ(browsetest::load("Text VIEW \"Refs\" { StartEntity: Function; Relation: Call; Entity: Function; }\n"
                             "Alias VIEW \"Each\" { StartEntity: Function; AliasView: \"Refs\"; "
                             "Relation: Call, Use; Entity: Function, Object; }\n"
                             "Alias VIEW \"Self\" { StartEntity: Function; AliasView: \"Self\"; "
                             "Relation: Call; Entity: Function; }\n"),
            "");
  struct Case {
    const char *view;
    const char *entity;
    int kind, opened;
  };
  // From top, Each relates a, b, c and v; v is an object and Refs starts only from functions, so
  // three diagrams open and a, reached twice, adds one. c calls nothing and Self loops, so both
  // open none and return 0.
  const Case cases[] = {{"Each", "top", VIEW_TEXT, 3}, {"Each", "c", 0, 0}, {"Self", "top", 0, 0}};
  for (const Case &c : cases) {
    ViewConfig *alias = nullptr;
    viewStartConfig(view(c.view), entity(c.entity), &alias);
    ASSERT_NE(alias, nullptr);
    // Counts diagrams opened by this call alone.
    int before = diagOpenCount();
    EXPECT_EQ(diagNew(alias, entity(c.entity), DIAG_SCREEN, nullptr), c.kind) << c.view << " " << c.entity;
    EXPECT_EQ(diagOpenCount() - before, c.opened) << c.view << " " << c.entity;
  }
  // Closed in the reverse order of opening.
  diagSignalDbClose();
  attribSignalDbClose();
  kindSignalDbClose();
  qyDbClose();
  std::filesystem::remove(db);
}

}  // namespace
