// prop.cpp - the property key table and the store of definitions per view configuration.
#include "browse/prop.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "browse/kind.h"
#include "browse/option.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "runtime/sym.h"

namespace {

// Orders by strICmp, so the definitions map treats names that differ only in case as one entry.
// The key table uses plain std::map ordering and so matches names exactly.
struct CaseLess {
  bool operator()(const std::string &a, const std::string &b) const {
    return strICmp(a.c_str(), b.c_str()) < 0;
  }
};

struct PropEnum {
  std::string name;
  long value;
};

// alternate names the key to fall back on, both when this key has no definition in a context and
// when it has no default. hasDefault covers both defaultNumber and defaultText; prop_get picks one
// by the type of the key asked about.
struct PropKey {
  std::string name;
  std::string alternate;  // empty: none
  int type = 0;
  bool hasDefault = false;
  long defaultNumber = 0;
  std::string defaultText;
  std::vector<PropEnum> enumerators;
};

// One propDefine call. condition is a copy of the caller's, kinds is resolved from the selector,
// and values is taken over from the caller.
struct PropElement {
  OptionValue *condition;  // owned, or null
  LsList *kinds;           // kind set of the selector, or null without selector
  LsList *values;          // element list, owned
};

// Elements stay in definition order, and prop_choose takes the first element that fits in each of
// its passes.
struct PropDefn {
  std::string name;  // as written in the file
  std::vector<PropElement> elements;
};

// Each context's parent chain ends at prop_global, whose configuration is null.
struct PropContext {
  ViewConfig *configuration;
  PropContext *parent;
  std::map<std::string, PropDefn, CaseLess> definitions;
};

// Held through pointers, so that what a load leaves stays reachable until propFinish.
std::map<std::string, PropKey> *prop_keyTable = nullptr;  // exact names
// The context used for a null configuration, and the parent given to any context whose parent is
// null or unknown.
PropContext *prop_global = nullptr;
// Keyed by configuration pointer. The contexts are owned here and freed by propContextsClear.
std::unordered_map<ViewConfig *, PropContext *> *prop_contextTable = nullptr;

// Created on first use, so the key loaders work even before propInit has run.
std::map<std::string, PropKey> &prop_keysOf() {
  if (!prop_keyTable) prop_keyTable = new std::map<std::string, PropKey>();
  return *prop_keyTable;
}

std::unordered_map<ViewConfig *, PropContext *> &prop_contextsOf() {
  if (!prop_contextTable) prop_contextTable = new std::unordered_map<ViewConfig *, PropContext *>();
  return *prop_contextTable;
}
// Saves the map lookup when propDefine runs repeatedly for one configuration. propContextsClear
// resets it, because the context it points to is freed there.
PropContext *prop_lastContext = nullptr;  // propDefine's last context
// Nesting count: only the first propInit and the last propFinish do any work.
int prop_useCount = 0;

// A longer chain than this can only be a cycle in the key table.
const int PROP_CHAIN_MAX = 8;

}  // namespace

// ---- Key table ----

static void prop_loadKey(const char *name, int type) {
  // operator[] creates the key when absent. Loading again overwrites the name and type but keeps
  // the enumerators and defaults.
  PropKey &key = prop_keysOf()[name];
  key.name = name;
  key.type = type;
}

static void prop_loadAlt(const char *name, const char *alternate) { prop_keysOf()[name].alternate = alternate; }

// Enumerators are appended in table order. A row marked as default sets defaultNumber, and a later
// such row for the same key would override it.
static void prop_loadEnum(const char *name, const char *enumerator, long value, bool isDefault) {
  PropKey &key = prop_keysOf()[name];
  key.enumerators.push_back({enumerator, value});
  if (isDefault) {
    key.hasDefault = true;
    key.defaultNumber = value;
  }
}

static void prop_loadString(const char *name, const char *text) {
  PropKey &key = prop_keysOf()[name];
  key.hasDefault = true;
  key.defaultText = text;
}

static void propLoadInt(const char *name, long value) {
  PropKey &key = prop_keysOf()[name];
  key.hasDefault = true;
  key.defaultNumber = value;
}

static void propLoadKeys(void) {
  struct Enum {
    const char *key;
    const char *name;
    long value;
    bool isDefault;
  };
  // Each row holds a key, an enumerator word, its number and whether it is the default. For
  // example, Arrows has None 0, One 1 and Many 2; Many is the default, so propGet of Arrows with
  // no definition anywhere gives 2.
  static const Enum enums[] = {
      {"Arrow", "Single", 1, false},
      {"Arrow", "SolidSingle", 2, true},
      {"ArrowDir", "Up", 1, false},
      {"ArrowDir", "Right", 2, false},
      {"ArrowDir", "Down", 3, true},
      {"ArrowDir", "Left", 4, false},
      {"Arrows", "None", 0, false},
      {"Arrows", "One", 1, false},
      {"Arrows", "Many", 2, true},
      {"Direction", "In", 1, false},
      {"Direction", "Out", 2, true},
      {"GlobalDesign", "True", 1, false},
      {"GlobalDesign", "False", 0, true},
      {"Layout", "Crossing", 1, true},
      {"Layout", "NonCrossing", 2, false},
      {"Main", "True", 1, true},
      {"Main", "False", 0, false},
      {"NameLongpolicy", "Wrap", 1, true},
      {"NameLongpolicy", "Truncate", 2, false},
      {"Orientation", "BottomToTop", 1, false},
      {"Orientation", "LeftToRight", 2, false},
      {"Orientation", "RightToLeft", 3, false},
      {"Orientation", "TopToBottom", 4, false},
      {"Position", "InsideLine", 1, false},
      {"Position", "OnLine", 2, true},
      {"Position", "OverLine", 3, false},
      {"Shape", "None", 0, false},
      {"Shape", "Hexagon", 1, false},
      {"Shape", "HexaRectangle", 2, false},
      {"Shape", "Octagon", 3, false},
      {"Shape", "OctaRectangle", 4, false},
      {"Shape", "Oval", 5, false},
      {"Shape", "Parallelogram", 6, false},
      {"Shape", "Rectangle", 7, true},
      {"Size", "Single", 1, true},
      {"Size", "Double", 2, false},
      {"Slash", "False", 0, true},
      {"Slash", "True", 1, false},
      {"Style", "Dashed", 1, false},
      {"Style", "Dotted", 2, false},
      {"Style", "Solid", 3, true},
  };
  struct Key {
    const char *name;
    int type;
    const char *alternate;
    const char *defaultText;  // type 5 only
  };
  // Three rows chain alternates. DeclName falls back to Name; MainEntity falls back to StartEntity
  // and then Entity; MainRelation falls back to StartRelation and then Relation.
  static const Key keys[] = {
      {"AliasView", PROP_TEXT, nullptr, nullptr},
      {"Arrow", PROP_ENUM, nullptr, nullptr},
      {"ArrowDir", PROP_ENUM, nullptr, nullptr},
      {"Arrows", PROP_ENUM, nullptr, nullptr},
      {"Command", PROP_TEXT, nullptr, nullptr},
      {"DeclName", PROP_TEXT, "Name", nullptr},
      {"DesignCopy", PROP_TEXT, nullptr, nullptr},
      {"DesignDelete", PROP_TEXT, nullptr, nullptr},
      {"DesignEdit", PROP_TEXT, nullptr, nullptr},
      {"DesignPaste", PROP_TEXT, nullptr, nullptr},
      {"Designview", PROP_TEXT, nullptr, nullptr},
      {"DesignList", PROP_TEXT_LIST, nullptr, nullptr},
      {"DesignNew", PROP_TEXT_LIST, nullptr, nullptr},
      {"Direction", PROP_ENUM, nullptr, nullptr},
      {"DrawBackgroundColor", PROP_TEXT, nullptr, "white"},
      {"DrawFont", PROP_TEXT, nullptr, nullptr},
      {"DrawFontColor", PROP_TEXT, nullptr, "black"},
      {"DrawLineColor", PROP_TEXT, nullptr, "red"},
      {"EditCommand", PROP_TEXT, nullptr, nullptr},
      {"Entity", PROP_ENTITY_KINDS, nullptr, nullptr},
      {"ExcludeEntity", PROP_ENTITY_KINDS, nullptr, nullptr},
      {"ExcludeEntityList", PROP_TEXT_LIST, nullptr, nullptr},
      {"ExcludeRelation", PROP_REFERENCE_KINDS, nullptr, nullptr},
      {"ExcludeRelationList", PROP_TEXT_LIST, nullptr, nullptr},
      {"GlobalDesign", PROP_ENUM, nullptr, nullptr},
      {"IntrinsicExcludeEntity", PROP_ENTITY_KINDS, nullptr, nullptr},
      {"Intro", PROP_TEXT, nullptr, nullptr},
      {"Layout", PROP_ENUM, nullptr, nullptr},
      {"Level", PROP_NUMBER, nullptr, nullptr},
      {"LocatorAllFiles", PROP_ENTITY_KINDS, nullptr, nullptr},
      {"LocatorDeclaredinRelation", PROP_REFERENCE_KINDS, nullptr, nullptr},
      {"LocatorKinds", PROP_KINDSET_LIST, nullptr, nullptr},
      {"LocatorKindsTitles", PROP_TEXT_LIST, nullptr, nullptr},
      {"LookupBySource", PROP_REFERENCE_KINDS, nullptr, nullptr},
      {"Main", PROP_ENUM, nullptr, nullptr},
      {"MainEntity", PROP_ENTITY_KINDS, "StartEntity", nullptr},
      {"MainInvRelation", PROP_REFERENCE_KINDS, nullptr, nullptr},
      {"MainName", PROP_TEXT, nullptr, "[name]"},
      {"MainRelation", PROP_REFERENCE_KINDS, "StartRelation", nullptr},
      {"MenuTitle", PROP_TEXT, nullptr, nullptr},
      {"Name", PROP_TEXT, nullptr, "[name]"},
      {"NameLength", PROP_NUMBER, nullptr, nullptr},
      {"NameLongpolicy", PROP_ENUM, nullptr, nullptr},
      {"NameWrapchars", PROP_TEXT, nullptr, " ._-:"},
      {"NameWraptolerance", PROP_NUMBER, nullptr, nullptr},
      {"Orientation", PROP_ENUM, nullptr, nullptr},
      {"Position", PROP_ENUM, nullptr, nullptr},
      {"PsFont", PROP_TEXT, nullptr, "helvetica"},
      {"PsFontSize", PROP_TEXT, nullptr, "14.0"},
      {"Relation", PROP_REFERENCE_KINDS, nullptr, nullptr},
      {"Shape", PROP_ENUM, nullptr, nullptr},
      {"Size", PROP_ENUM, nullptr, nullptr},
      {"Slash", PROP_ENUM, nullptr, nullptr},
      {"StartEntity", PROP_ENTITY_KINDS, "Entity", nullptr},
      {"StartRelation", PROP_REFERENCE_KINDS, "Relation", nullptr},
      {"Style", PROP_ENUM, nullptr, nullptr},
      {"Title", PROP_TEXT, nullptr, "[name]"},
      {"UnresolvedExcludeEntity", PROP_ENTITY_KINDS, nullptr, nullptr},
      {"VerifyText", PROP_TEXT, nullptr, nullptr},
  };
  // The drawing numbers: screen keys (Draw...) and their PostScript twins (Ps...).
  struct Distance {
    const char *suffix;
    long value;
  };
  // Each suffix yields two number keys with the same default. For example, Row gives DrawRow and
  // PsRow, both 80.
  static const Distance distances[] = {
      {"ArrowLength", 8},
      {"ArrowLine", 5},
      {"ArrowWidth", 4},
      {"Border", 10},
      {"Double", 3},
      {"Hex", 5},
      {"Jagged", 30},
      {"NodeX", 15},
      {"NodeY", 15},
      {"Nonsib", 30},
      {"Oct", 8},
      {"Offset", 15},
      {"Para", 5},
      {"RegionTitleY", 20},
      {"Row", 80},
      {"Seg1", 5},
      {"Seg2", 60},
      {"Seg3", 15},
      {"Sib", 12},
  };

  for (const Key &key : keys) {
    prop_loadKey(key.name, key.type);
    if (key.alternate) prop_loadAlt(key.name, key.alternate);
    if (key.defaultText) prop_loadString(key.name, key.defaultText);
  }
  for (const Enum &e : enums) prop_loadEnum(e.key, e.name, e.value, e.isDefault);
  // Only these three plain number keys get defaults; the other number keys here get theirs from
  // the distances loop.
  propLoadInt("Level", 0);
  propLoadInt("NameLength", 25);
  propLoadInt("NameWraptolerance", 10);
  for (const Distance &d : distances) {
    for (const char *prefix : {"Draw", "Ps"}) {
      std::string name = std::string(prefix) + d.suffix;
      prop_loadKey(name.c_str(), PROP_NUMBER);
      propLoadInt(name.c_str(), d.value);
    }
  }
}

// A null name gives null. The lookup is exact, unlike definition names, which are matched without
// regard to case.
static const PropKey *prop_key(const char *name) {
  if (!name) return nullptr;
  auto it = prop_keysOf().find(name);
  return it == prop_keysOf().end() ? nullptr : &it->second;
}

// ---- Element lists ----

static void prop_itemDestroy(void *element) {
  // The destroy is recursive: an item's nested element list is freed through
  // propElementListDestroy before the item itself.
  PropItem *item = static_cast<PropItem *>(element);
  if (!item) return;
  memFree(item->word, "prop_itemDestroy");
  propElementListDestroy(item->nested);
  memFree(item, "prop_itemDestroy");
}

// An element is a list of PropItem, and an element list is a list of elements. Each level is freed
// with its own callback.
static void prop_elementDestroy(void *element) {
  lsCBDestroy(static_cast<LsList *>(element), prop_itemDestroy);
}

void propElementListDestroy(LsList *elements) { lsCBDestroy(elements, prop_elementDestroy); }

// Positions are 1-based. A null list or a position out of range gives null.
static PropItem *prop_item(LsList *element, int n) {
  if (!element || n < 1 || n > lsCount(element)) return nullptr;
  void *item = nullptr;
  lsGet(element, n, &item);
  return static_cast<PropItem *>(item);
}

const char *propElementWord(LsList *element, int n) {
  PropItem *item = prop_item(element, n);
  return item ? item->word : nullptr;
}

static LsList *prop_firstElement(LsList *elements) {
  if (lsIsEmpty(elements)) return nullptr;
  void *element = nullptr;
  lsGet(elements, 1, &element);
  return static_cast<LsList *>(element);
}

// ---- PropValue ----

PropValue::~PropValue() { clear(); }

PropValue::PropValue(PropValue &&other) noexcept { *this = std::move(other); }

// other.list_ is nulled before other.clear(), so the list now owned by this is not destroyed.
// text_ is not owned, so it is only copied.
PropValue &PropValue::operator=(PropValue &&other) noexcept {
  if (this != &other) {
    clear();
    set_ = other.set_;
    type_ = other.type_;
    number_ = other.number_;
    text_ = other.text_;
    list_ = other.list_;
    other.list_ = nullptr;
    other.clear();
  }
  return *this;
}

// Kind-set lists are freed with kindSetListDestroy and all other lists with lsDestroy. text_ is
// never freed, because it points into the store or the key table.
void PropValue::clear() {
  if (list_) {
    if (type_ == PROP_KINDSET_LIST) kindSetListDestroy(list_);
    else lsDestroy(list_);
  }
  set_ = false;
  type_ = 0;
  number_ = 0;
  text_ = nullptr;
  list_ = nullptr;
}

// The caller takes over the list. set_ and type_ stay as they were.
LsList *PropValue::takeList() {
  LsList *list = list_;
  list_ = nullptr;
  return list;
}

void PropValue::setNumber(int type, long number) {
  clear();
  set_ = true;
  type_ = type;
  number_ = number;
}

// The text is not copied. It points at an element word or a key default, which stays valid until
// propContextsClear or propFinish.
void PropValue::setText(const char *text) {
  clear();
  set_ = true;
  type_ = PROP_TEXT;
  text_ = text;
}

// The value takes ownership of list and frees it on the next clear or set.
void PropValue::setList(int type, LsList *list) {
  clear();
  set_ = true;
  type_ = type;
  list_ = list;
}

// ---- Store ----

static void prop_elementClear(PropElement &element) {
  optionValueDestroy(element.condition);
  lsDestroy(element.kinds);
  propElementListDestroy(element.values);
}

// Frees every element's condition, kinds and values, then the context. Its parent is left alone.
static void prop_contextDestroy(PropContext *context) {
  if (!context) return;
  for (auto &pair : context->definitions)
    for (PropElement &element : pair.second.elements) prop_elementClear(element);
  delete context;
}

// Only the first call initializes ls and sym, loads the key table and creates the global context.
void propInit(void) {
  if (prop_useCount++ > 0) return;
  lsInit();
  symInit();
  propLoadKeys();
  prop_global = new PropContext{nullptr, nullptr, {}};
}

void propFinish(void) {
  // An extra propFinish beyond the count is ignored. The last one frees the contexts, then the
  // tables, then shuts sym and ls down.
  if (prop_useCount <= 0 || --prop_useCount > 0) return;
  propContextsClear();
  prop_contextDestroy(prop_global);
  prop_global = nullptr;
  delete prop_contextTable;
  prop_contextTable = nullptr;
  delete prop_keyTable;
  prop_keyTable = nullptr;
  symFinish();
  lsFinish();
}

// Created on demand, because propDefine and prop_contextNew may run before propInit.
static PropContext *prop_global_context(void) {
  if (!prop_global) prop_global = new PropContext{nullptr, nullptr, {}};
  return prop_global;
}

// A null configuration maps to the global context. An unregistered configuration gives null and is
// not created here.
static PropContext *prop_contextOf(ViewConfig *configuration) {
  if (!configuration) return prop_global_context();
  auto it = prop_contextsOf().find(configuration);
  return it == prop_contextsOf().end() ? nullptr : it->second;
}

// A null or unregistered parent makes the global context the parent. A context that already exists
// keeps its definitions, and only its parent changes.
void prop_contextNew(ViewConfig *configuration, ViewConfig *parent) {
  if (!configuration) return;
  PropContext *parentContext = parent ? prop_contextOf(parent) : prop_global_context();
  if (!parentContext) parentContext = prop_global_context();
  auto it = prop_contextsOf().find(configuration);
  if (it != prop_contextsOf().end()) {
    it->second->parent = parentContext;
    return;
  }
  prop_contextsOf()[configuration] = new PropContext{configuration, parentContext, {}};
}

// Every per-configuration context is destroyed. The global context's definitions are emptied, but
// the context itself stays, so propDefine with a null configuration keeps working afterwards.
void propContextsClear(void) {
  for (auto &pair : prop_contextsOf()) prop_contextDestroy(pair.second);
  prop_contextsOf().clear();
  prop_lastContext = nullptr;
  if (prop_global) {
    for (auto &pair : prop_global->definitions)
      for (PropElement &element : pair.second.elements) prop_elementClear(element);
    prop_global->definitions.clear();
  }
}

void propDefine(ViewConfig *configuration, const char *keyName, LsList *values, LsList *selector,
                const OptionValue *condition) {
  PropContext *context;
  // With a null configuration this also hits when the cache holds the global context, whose
  // configuration is null.
  if (prop_lastContext && prop_lastContext->configuration == configuration) {
    context = prop_lastContext;
  } else {
    // An unregistered configuration gets a new context whose parent is the global context.
    context = prop_contextOf(configuration);
    if (!context) {
      prop_contextNew(configuration, nullptr);
      context = prop_contextOf(configuration);
    }
    prop_lastContext = context;
  }
  // Without a key name, the context is still set up, both lists are freed and nothing is stored.
  if (!keyName) {
    propElementListDestroy(values);
    propElementListDestroy(selector);
    return;
  }
  // Case-blind lookup: defining "name" after "Name" adds to the same definition, which keeps the
  // spelling it was first given.
  PropDefn &definition = context->definitions[keyName];
  if (definition.name.empty()) definition.name = keyName;
  // The element takes over values. The condition is copied, so the caller's stays theirs. The
  // selector is resolved into kinds and then freed.
  PropElement element{nullptr, nullptr, values};
  optionValueDuplicate(condition, &element.condition);
  if (selector) {
    kindListResolve(selector, &element.kinds);
    propElementListDestroy(selector);
  }
  definition.elements.push_back(element);
}

// Converts the element's values by the key's type; false when the element does not give
// a value (an enumeration word that is not an enumerator).
static bool prop_convert(const PropKey &key, const PropElement &element, PropValue *value) {
  // Scalar types read only the first word of the first element. For example, the values ((Dashed))
  // give the word "Dashed".
  LsList *first = prop_firstElement(element.values);
  const char *word = propElementWord(first, 1);
  switch (key.type) {
    // The whole element list resolves into one kind set.
    case PROP_ENTITY_KINDS:
    case PROP_REFERENCE_KINDS: {
      LsList *set = nullptr;
      kindListResolve(element.values, &set);
      value->setList(key.type, set);
      return true;
    }
    // Each element becomes one kind set in the list. An element whose first item has a nested list
    // resolves that nested list; otherwise the element itself is resolved as if parenthesised.
    case PROP_KINDSET_LIST: {
      LsList *sets = lsNew();
      for (LsList *item : lsItems<LsList>(element.values)) {
        PropItem *head = prop_item(item, 1);
        LsList *set = nullptr;
        if (head && head->nested) {
          kindListResolve(head->nested, &set);
        } else {
          // A bare word list stands for one parenthesised element.
          LsList *single = lsNew();
          // The wrapper only borrows item, which stays in element.values; lsDestroy below frees
          // just the wrapper.
          lsAdd(single, LS_LAST, item);
          kindListResolve(single, &set);
          lsDestroy(single);
        }
        lsAdd(sets, LS_LAST, set);
      }
      value->setList(key.type, sets);
      return true;
    }
    // The word is compared case-blind with each enumerator in load order; for example, "solid" for
    // Style gives 3. With no match, false lets prop_choose try the next element.
    case PROP_ENUM:
      for (const PropEnum &e : key.enumerators) {
        if (word && strICmp(e.name.c_str(), word) == 0) {
          value->setNumber(key.type, e.value);
          return true;
        }
      }
      return false;
    // A missing word gives an empty text, not null.
    case PROP_TEXT:
      value->setText(word ? word : "");
      return true;
    case PROP_TEXT_LIST: {
      // This is a shallow copy of the element list, so its items stay owned by the store. A null
      // copy is replaced by an empty list, so the value always carries a list.
      LsList *copy = lsDup(element.values);
      value->setList(key.type, copy ? copy : lsNew());
    }
      return true;
    case PROP_NUMBER: {
      // Leading digits only; none gives 0.
      long number = 0;
      // For example, "12px" gives 12, and "-3" gives 0 because '-' ends the digits.
      for (const char *p = word; p && *p >= '0' && *p <= '9'; ++p) number = number * 10 + (*p - '0');
      value->setNumber(key.type, number);
      return true;
    }
    // Keys of type 0, created only through the alternate or enumerator loaders, never give a
    // value.
    default:
      return false;
  }
}

// Two passes, each in definition order and each skipping elements whose condition fails. The first
// pass runs only when a kind is given and uses elements whose selector contains that kind. The
// second uses elements without a selector. A selected element therefore wins even when it was
// written after an unselected one.
static bool prop_choose(const PropKey &key, const PropDefn &definition, const QyKind *kind,
                        OptionList *options, PropValue *value) {
  if (kind) {
    for (const PropElement &element : definition.elements) {
      if (!element.kinds || !optionValueMatches(element.condition, options)) continue;
      if (!kindListContains(kind, element.kinds)) continue;
      if (prop_convert(key, element, value)) return true;
    }
  }
  for (const PropElement &element : definition.elements) {
    if (element.kinds || !optionValueMatches(element.condition, options)) continue;
    if (prop_convert(key, element, value)) return true;
  }
  return false;
}

// Searches one context along the key's chain.
static bool prop_searchContext(PropContext *context, const PropKey *key, const QyKind *kind,
                               OptionList *options, PropValue *value) {
  // The key and then its alternates are tried in this context, up to PROP_CHAIN_MAX links, before
  // prop_get moves on to the parent.
  const PropKey *link = key;
  for (int depth = 0; link && depth < PROP_CHAIN_MAX; ++depth) {
    auto it = context->definitions.find(link->name);
    // The value is converted by the type of the key asked about, which its alternates
    // share.
    if (it != context->definitions.end() && prop_choose(*key, it->second, kind, options, value))
      return true;
    // An alternate name that is not in the key table ends the chain.
    link = link->alternate.empty() ? nullptr : prop_key(link->alternate.c_str());
  }
  return false;
}

static void prop_get(ViewConfig *configuration, const QyKind *kind, const char *keyName,
                     OptionList *options, PropValue *value, bool local) {
  // An unknown key or a null value returns without clearing the value.
  const PropKey *key = prop_key(keyName);
  if (!key || !value) return;
  value->clear();
  PropContext *context = prop_contextOf(configuration);
  // The local lookup searches only the configuration's own context: no parents and no defaults. An
  // unregistered configuration leaves the value cleared.
  if (local) {
    if (context) prop_searchContext(context, key, kind, options, value);
    return;
  }
  // The walk stops after 64 contexts.
  for (int depth = 0; context && depth < 64; context = context->parent, ++depth)
    if (prop_searchContext(context, key, kind, options, value)) return;
  // When no context defines the key, the first key on the chain with a default decides, read by
  // the type of the key asked about. For example, MainName gives "[name]". Keys of the list types
  // get no default, so their value stays unset.
  const PropKey *link = key;
  for (int depth = 0; link && depth < PROP_CHAIN_MAX; ++depth) {
    if (link->hasDefault) {
      // The text points into the key table and stays valid until propFinish.
      if (key->type == PROP_TEXT) value->setText(link->defaultText.c_str());
      else if (key->type == PROP_ENUM || key->type == PROP_NUMBER) value->setNumber(key->type, link->defaultNumber);
      return;
    }
    link = link->alternate.empty() ? nullptr : prop_key(link->alternate.c_str());
  }
}

void propGet(ViewConfig *configuration, const QyKind *kind, const char *keyName, OptionList *options,
             PropValue *value) {
  prop_get(configuration, kind, keyName, options, value, false);
}

void propGetLocal(ViewConfig *configuration, const QyKind *kind, const char *keyName,
                  OptionList *options, PropValue *value) {
  prop_get(configuration, kind, keyName, options, value, true);
}

// 0 for an unknown or null key name.
int propKeyType(const char *keyName) {
  const PropKey *key = prop_key(keyName);
  return key ? key->type : 0;
}
