// view.cpp - the view table, view configurations and subviews, main entities, start
// configurations and the view entity query.
#include "browse/view.h"

#include <iterator>
#include <map>
#include <string>

#include "browse/alias.h"
#include "browse/kind.h"
#include "browse/option.h"
#include "browse/prop.h"
#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "runtime/tbl.h"

namespace {

// Keeps a process-wide map from view name to ViewLog that ignores case, fills it through
// viewConfigAdd as the configuration is read, and answers the browser's queries over it. A
// configuration reads its MainEntity, MainRelation and MainInvRelation properties lazily, once,
// through viewLoadMain. A view builds its per-library cache of main entities and roots on the
// first viewLibraryEntities call for that library and keeps it until the table is destroyed.
// viewEntityQuery hands the location index a filter that takes no data, so the view and the roots
// flag are passed through file-static state, which is saved and restored around the build. The
// kind words and drawings come from tables expanded from viewkinds.def, whose numbering is checked
// at compile time.
struct CaseLess {
  bool operator()(const std::string &a, const std::string &b) const {
    return strICmp(a.c_str(), b.c_str()) < 0;
  }
};

// A library is matched by pointer identity only. mainEntities holds the entities of each
// configuration's MainEntity kinds that pass MainRelation, and roots holds those among them that
// are not children. Both lists are destroyed with lsDestroy and no element callback.
struct ViewLibrary {
  void *library;
  LsList *mainEntities;
  LsList *roots;
};

// Stays null until viewInit, viewReset or the first top-level viewConfigAdd creates it. Because
// CaseLess ignores case, "Calls" and "calls" are one key, and that same order gives the view
// numbers.
std::map<std::string, ViewLog *, CaseLess> *view_table = nullptr;

// The view whose entities viewEntityQuery is filtering (the location index's filter
// takes no data).
ViewLog *view_queryEntry = nullptr;
// The roots flag of the query being built: 0 admits every main entity, and nonzero admits only
// roots.
int view_queryRoots = 0;

}  // namespace

static void view_configDestroy(void *element);

static void view_libraryDestroy(void *element) {
  ViewLibrary *library = static_cast<ViewLibrary *>(element);
  lsDestroy(library->mainEntities);
  lsDestroy(library->roots);
  memFree(library, "view_libraryDestroy");
}

// Destroys the subviews recursively before the configuration's own lists, options, condition and
// name. A null element is ignored.
static void view_configDestroy(void *element) {
  ViewConfig *configuration = static_cast<ViewConfig *>(element);
  if (!configuration) return;
  lsCBDestroy(configuration->subviews, view_configDestroy);
  optionListDestroy(configuration->options);
  optionValueDestroy(configuration->condition);
  lsDestroy(configuration->mainEntity);
  lsDestroy(configuration->mainRelation);
  lsDestroy(configuration->mainInvRelation);
  memFree(configuration->subviewName, "view_configDestroy");
  memFree(configuration, "view_configDestroy");
}

static void view_logDestroy(ViewLog *entry) {
  lsCBDestroy(entry->configurations, view_configDestroy);
  lsCBDestroy(entry->libraries, view_libraryDestroy);
  memFree(entry->name, "view_logDestroy");
  memFree(entry, "view_logDestroy");
}

// Can be called repeatedly: it does nothing once the table is gone, and it leaves the pointer null
// so that viewInit or viewConfigAdd can create a fresh table.
static void view_tableDestroy(void) {
  if (!view_table) return;
  for (auto &pair : *view_table) view_logDestroy(pair.second);
  delete view_table;
  view_table = nullptr;
}

// The words of the view kinds, by kind. The rows must be numbered 1, 2, ... in order for
// the words to land under their numbers, which the check below holds.
static const char *const view_kindWords[VIEW_KIND_END] = {
    nullptr,
#define VIEW_KIND(suffix, number, word, diagram, drawing) word,
#include "browse/viewkinds.def"
#undef VIEW_KIND
};

// These row numbers are used only by the compile-time check below.
static constexpr int view_kindNumbers[] = {
#define VIEW_KIND(suffix, number, word, diagram, drawing) number,
#include "browse/viewkinds.def"
#undef VIEW_KIND
};

// Holds only when row n carries number n+1 and there is exactly one more enum value than there are
// rows. Kind k then indexes slot k of the word and drawing tables, with slot 0 left as the null
// entry. For example, three rows numbered 1, 2, 3 require VIEW_KIND_END to be 4.
static constexpr bool view_kindsNumberedInOrder() {
  for (size_t row = 0; row < std::size(view_kindNumbers); ++row)
    if (view_kindNumbers[row] != static_cast<int>(row) + 1) return false;
  return std::size(view_kindNumbers) + 1 == VIEW_KIND_END;
}
static_assert(view_kindsNumberedInOrder(), "browse/viewkinds.def numbers its rows 1, 2, ... in order");

// Slot 0 is VIEW_DRAWS_NONE, which matches kind 0, the kind given to subviews.
static const ViewDrawing view_kindDrawings[VIEW_KIND_END] = {
    VIEW_DRAWS_NONE,
#define VIEW_KIND(suffix, number, word, diagram, drawing) drawing,
#include "browse/viewkinds.def"
#undef VIEW_KIND
};

// The range check gives VIEW_DRAWS_NONE for 0, for negative numbers and for anything at or past
// VIEW_KIND_END.
ViewDrawing viewKindDrawing(int kind) {
  return kind > 0 && kind < VIEW_KIND_END ? view_kindDrawings[kind] : VIEW_DRAWS_NONE;
}

// The loop starts at 1 to skip the null slot. The first row whose word matches wins.
int viewKindOfWord(const char *word) {
  for (int kind = 1; kind < VIEW_KIND_END; ++kind)
    if (strICmp(word, view_kindWords[kind]) == 0) return kind;
  return 0;
}

// Starts the list and table modules before creating the view table; viewFinish tears them down in
// the reverse order.
void viewInit(void) {
  lsInit();
  tblInit();
  if (!view_table) view_table = new std::map<std::string, ViewLog *, CaseLess>();
}

void viewFinish(void) {
  view_tableDestroy();
  tblFinish();
  lsFinish();
}

void viewReset(void) {
  view_tableDestroy();
  view_table = new std::map<std::string, ViewLog *, CaseLess>();
}

// Each level keeps only what it uses. A subview keeps its condition and destroys its options at
// once, while a top-level configuration keeps its options and destroys its condition. A null
// top-level name becomes the key "". The map's operator[] inserts a null slot, which is then
// filled, so defining a view a second time appends another configuration to the existing ViewLog.
// The property context is created only after the configuration has been linked to its parent or
// view.
int viewConfigAdd(ViewConfig *parent, int kind, const char *name, OptionList *options,
                  OptionValue *condition, ViewConfig **configuration) {
  ViewConfig *config = static_cast<ViewConfig *>(memCalloc(sizeof(ViewConfig), "viewConfigAdd"));
  config->subviews = lsNew();
  if (parent) {
    config->subviewName = memStr(name, "viewConfigAdd");
    config->parent = parent;
    config->condition = condition;
    optionListDestroy(options);
    lsAdd(parent->subviews, LS_LAST, config);
  } else {
    if (!view_table) view_table = new std::map<std::string, ViewLog *, CaseLess>();
    std::string key = name ? name : "";
    ViewLog *&entry = (*view_table)[key];
    if (!entry) {
      entry = static_cast<ViewLog *>(memCalloc(sizeof(ViewLog), "viewConfigAdd"));
      entry->name = memStr(key.c_str(), "viewConfigAdd");
      entry->configurations = lsNew();
      entry->libraries = lsNew();
    }
    config->view = entry;
    config->kind = kind;
    config->options = options;
    optionValueDestroy(condition);
    lsAdd(entry->configurations, LS_LAST, config);
  }
  prop_contextNew(config, parent);
  if (configuration) *configuration = config;
  return 0;
}

void viewFind(const char *name, ViewLog **entry) {
  *entry = nullptr;
  if (!view_table || !name) return;
  auto it = view_table->find(name);
  if (it != view_table->end()) *entry = it->second;
}

void viewFindSubview(ViewConfig *configuration, const char *name, OptionList *options,
                     ViewConfig **subview) {
  *subview = nullptr;
  if (!configuration) return;
  LsList *subviews = configuration->subviews;
  int count = lsCount(subviews);
  // List positions are 1-based, running from 1 to count.
  for (int n = 1; n <= count; ++n) {
    void *element;
    lsGet(subviews, n, &element);
    ViewConfig *candidate = static_cast<ViewConfig *>(element);
    // The first match in file order wins, so an earlier subview with an overlapping condition
    // shadows any later one.
    if (strICmp(candidate->subviewName, name) == 0 && optionValueMatches(candidate->condition, options)) {
      *subview = candidate;
      return;
    }
  }
}

void viewList(LsList **list) {
  LsList *result = lsNew();
  if (view_table)
    for (auto &pair : *view_table) lsAdd(result, LS_LAST, pair.second);
  *list = result;
}

// A view counts as main when any one of its top-level configurations has a Main property whose
// number is 1.
static bool view_isMain(ViewLog *entry) {
  int count = lsCount(entry->configurations);
  for (int n = 1; n <= count; ++n) {
    void *element;
    lsGet(entry->configurations, n, &element);
    PropValue main;
    propGet(static_cast<ViewConfig *>(element), nullptr, "Main", nullptr, &main);
    if (main.number() == 1) return true;
  }
  return false;
}

void viewListMain(LsList **list) {
  LsList *result = lsNew();
  if (view_table)
    for (auto &pair : *view_table)
      if (view_isMain(pair.second)) lsAdd(result, LS_LAST, pair.second);
  *list = result;
}

// Walks the table in key order, counting as it goes. Because the comparator ignores case, views
// "C", "a" and "B" number a=1, B=2 and C=3. An entry not in the table gives 0.
int viewNumber(ViewLog *entry) {
  if (!view_table || !entry) return 0;
  int number = 0;
  for (auto &pair : *view_table) {
    ++number;
    if (pair.second == entry) return number;
  }
  return 0;
}

// Counts down one per view in table order, so number 1 returns the first view and any number past
// the end returns null.
ViewLog *viewByNumber(int number) {
  if (!view_table || number < 1) return nullptr;
  for (auto &pair : *view_table)
    if (--number == 0) return pair.second;
  return nullptr;
}

void viewConfigInfo(ViewConfig *configuration, int *kind, OptionList **options) {
  if (kind) *kind = configuration ? configuration->kind : 0;
  if (options) *options = configuration ? configuration->options : nullptr;
}

void viewConfigParent(ViewConfig *configuration, ViewConfig **parent) {
  *parent = configuration ? configuration->parent : nullptr;
}

const char *viewName(ViewLog *entry) { return entry ? entry->name : nullptr; }

// The property value gives up its list, so the caller owns the list, which is null when the key is
// unset.
static LsList *view_kinds(ViewConfig *configuration, const char *key) {
  PropValue value;
  propGet(configuration, nullptr, key, nullptr, &value);
  return value.takeList();
}

void viewLoadMain(ViewConfig *configuration) {
  // loaded is set before the properties are read, so every later call returns at once, even when
  // all three lists come back null.
  if (!configuration || configuration->loaded) return;
  configuration->loaded = 1;
  configuration->mainEntity = view_kinds(configuration, "MainEntity");
  configuration->mainRelation = view_kinds(configuration, "MainRelation");
  configuration->mainInvRelation = view_kinds(configuration, "MainInvRelation");
}

// For each configuration, lists the library's entities of its MainEntity kinds; when MainRelation
// is set, only entities holding it in direction 0 become main. A main entity is left out of roots
// only when MainRelation is set, it also holds MainRelation in direction 1, and MainInvRelation is
// either unset or held in direction 0. Without a MainRelation, every main entity is a root.
static void view_libraryLoad(ViewLog *entry, ViewLibrary *library) {
  int count = lsCount(entry->configurations);
  for (int n = 1; n <= count; ++n) {
    void *element;
    lsGet(entry->configurations, n, &element);
    ViewConfig *config = static_cast<ViewConfig *>(element);
    viewLoadMain(config);
    LsList *entities = nullptr;
    qyEntityList(config->mainEntity, library->library, &entities);
    for (VdbfEntity *entity : lsItems<VdbfEntity>(entities)) {
      if (config->mainRelation && !qyEntityHasRelation(entity, config->mainRelation, 0)) continue;
      lsAdd(library->mainEntities, LS_LAST, entity);
      bool notRoot = config->mainRelation &&
                     (!config->mainInvRelation || qyEntityHasRelation(entity, config->mainInvRelation, 0)) &&
                     qyEntityHasRelation(entity, config->mainRelation, 1);
      if (!notRoot) lsAdd(library->roots, LS_LAST, entity);
    }
    lsDestroy(entities);
  }
}

// The cache is looked up by library pointer and built once on the first request. It is not rebuilt
// later, even if configurations are added to the view afterwards.
void viewLibraryEntities(ViewLog *entry, void *library, int mainFlag, LsList **list) {
  *list = nullptr;
  if (!entry) return;
  ViewLibrary *found = nullptr;
  int count = lsCount(entry->libraries);
  for (int n = 1; n <= count && !found; ++n) {
    void *element;
    lsGet(entry->libraries, n, &element);
    if (static_cast<ViewLibrary *>(element)->library == library) found = static_cast<ViewLibrary *>(element);
  }
  if (!found) {
    found = static_cast<ViewLibrary *>(memCalloc(sizeof(ViewLibrary), "viewLibraryEntities"));
    found->library = library;
    found->mainEntities = lsNew();
    found->roots = lsNew();
    lsAdd(entry->libraries, LS_LAST, found);
    view_libraryLoad(entry, found);
  }
  *list = mainFlag ? found->mainEntities : found->roots;
}

// With no entity given, the first configuration is chosen. Otherwise the configurations are tried
// in file order against the entity's kind, and the first whose StartEntity list contains that kind
// is chosen.
void viewStartConfig(ViewLog *entry, VdbfEntity *entity, ViewConfig **configuration) {
  *configuration = nullptr;
  if (!entry) return;
  int count = lsCount(entry->configurations);
  if (!entity) {
    if (count > 0) {
      void *element;
      lsGet(entry->configurations, 1, &element);
      *configuration = static_cast<ViewConfig *>(element);
    }
    return;
  }
  QyKind *kind = qyEntityKind(entity);
  for (int n = 1; n <= count; ++n) {
    void *element;
    lsGet(entry->configurations, n, &element);
    ViewConfig *config = static_cast<ViewConfig *>(element);
    PropValue start;
    propGet(config, nullptr, "StartEntity", nullptr, &start);
    if (kindListContains(kind, start.list())) {
      *configuration = config;
      return;
    }
  }
}

// An alias configuration is first replaced by the configuration and related entity it resolves to.
// If either is missing, both outputs stay false. checked additionally requires that StartRelation
// be unset or held by the entity in direction 0.
void viewStartTest(ViewConfig *configuration, VdbfEntity *entity, bool *applies, bool *checked) {
  *applies = false;
  *checked = false;
  if (!configuration) return;
  if (configuration->kind == VIEW_ALIAS) {
    VdbfEntity *related = nullptr;
    configuration = viewAliasResolve(configuration, entity, nullptr, &related);
    entity = related;
    if (!configuration || !entity) return;
  }
  PropValue start, relation;
  propGet(configuration, nullptr, "StartEntity", nullptr, &start);
  propGet(configuration, nullptr, "StartRelation", nullptr, &relation);
  *applies = kindListContains(qyEntityKind(entity), start.list());
  *checked = *applies && (!relation.list() || qyEntityHasRelation(entity, relation.list(), 0));
}

// Takes the first configuration that decides. One without MainRelation admits every entity, and
// one whose MainEntity excludes the entity's kind rejects it outright without trying later
// configurations. Only an entity that lacks MainRelation, or that is not a root when roots are
// wanted, moves the loop on to the next configuration. The root test here mirrors the one in
// view_libraryLoad.
static int view_queryAccepts(VdbfEntity *entity) {
  ViewLog *entry = view_queryEntry;
  if (!entry) return 0;
  QyKind *kind = qyEntityKind(entity);
  int count = lsCount(entry->configurations);
  for (int n = 1; n <= count; ++n) {
    void *element;
    lsGet(entry->configurations, n, &element);
    ViewConfig *config = static_cast<ViewConfig *>(element);
    viewLoadMain(config);
    if (!config->mainRelation) return 1;
    // An unset MainEntity admits every kind, as in the main list.
    if (config->mainEntity && !kindListContains(kind, config->mainEntity)) return 0;
    if (qyEntityHasRelation(entity, config->mainRelation, 0)) {
      if (!view_queryRoots) return 1;
      if (config->mainInvRelation && !qyEntityHasRelation(entity, config->mainInvRelation, 0)) return 1;
      if (!qyEntityHasRelation(entity, config->mainRelation, 1)) return 1;
    }
  }
  return 0;
}

void viewEntityQuery(int sortKey, int entityLong, int parentLong, int fileLong, int caseSensitive,
                     ViewLog *entry, int roots, void *libraries, long *count, VdbfEntity ***array) {
  *count = 0;
  *array = nullptr;
  if (!entry) return;
  // Saving and restoring the state means that a query begun while another is being built leaves
  // the outer query's filter state as it was.
  ViewLog *savedEntry = view_queryEntry;
  int savedRoots = view_queryRoots;
  view_queryEntry = entry;
  view_queryRoots = roots;
  qyLocIndexBuild(sortKey, entityLong, parentLong, fileLong, caseSensitive, libraries, view_queryAccepts,
                  count, array);
  view_queryEntry = savedEntry;
  view_queryRoots = savedRoots;
}

// Only options that also appear by name in list receive a hidden flag; the other options in list
// keep theirs.
void viewApplyOptions(ViewConfig *configuration, OptionList *list, VdbfEntity *entity) {
  if (!configuration || !list) return;
  if (configuration->kind == VIEW_ALIAS) {
    VdbfEntity *related = nullptr;
    configuration = viewAliasResolve(configuration, entity, list, &related);
    if (!configuration) return;
  }
  LsList *own = optionListItems(configuration->options);
  int count = lsCount(own);
  for (int n = 1; n <= count; ++n) {
    void *element;
    lsGet(own, n, &element);
    OptionEntry *option = static_cast<OptionEntry *>(element);
    OptionEntry *target = nullptr;
    optionListFind(list, option->name, &target);
    if (target) optionSetHidden(target, option->hidden);
  }
}

// Kinds of key less the kinds of the keys named by listKey when that is set, else less
// those of excludeKey.
static void view_kindsLess(ViewConfig *configuration, OptionList *options, const char *key,
                           const char *listKey, const char *excludeKey, LsList **set) {
  PropValue kinds, names;
  propGet(configuration, nullptr, key, options, &kinds);
  propGet(configuration, nullptr, listKey, options, &names);
  // The caller owns the result. excludeKey is read only when listKey is unset, and the names under
  // listKey are resolved against this configuration and these options.
  LsList *result = kinds.takeList();
  if (names.list()) {
    kindListExcludeList(result, names.list(), configuration, options, &result);
  } else {
    PropValue excluded;
    propGet(configuration, nullptr, excludeKey, options, &excluded);
    if (excluded.list()) kindListExclude(result, excluded.list(), &result);
  }
  *set = result;
}

void viewEntityKinds(ViewConfig *configuration, OptionList *options, LsList **set) {
  view_kindsLess(configuration, options, "Entity", "ExcludeEntityList", "ExcludeEntity", set);
}

void viewRelationKinds(ViewConfig *configuration, OptionList *options, LsList **set) {
  view_kindsLess(configuration, options, "Relation", "ExcludeRelationList", "ExcludeRelation", set);
}
