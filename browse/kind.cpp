// kind.cpp - kind sets from kind words (qykind.h) while a database is open, and set
// exclusion by property.
#include "browse/kind.h"

#include <algorithm>
#include <vector>

#include "browse/prop.h"
#include "database/qy.h"
#include "database/qykind.h"
#include "runtime/ls.h"
#include "runtime/sym.h"
#include "runtime/tbl.h"

namespace {

typedef std::vector<QyKind *> KindVector;

// Kind words name kinds only while a database is open; closed, every word is unknown.
bool kind_open = false;

}  // namespace

// Starts the list, symbol and table modules; kindFinish stops them in reverse order.
void kindInit(void) {
  lsInit();
  symInit();
  tblInit();
}

void kindFinish(void) {
  // Marks the database closed before the modules stop, so any word resolved afterwards gives an
  // empty set.
  kindSignalDbClose();
  tblFinish();
  symFinish();
  lsFinish();
}

void kindSignalDbOpen(void) { kind_open = true; }

void kindSignalDbClose(void) { kind_open = false; }

static LsList *kind_toSet(const KindVector &kinds) {
  LsList *set = lsNew();
  for (QyKind *kind : kinds) lsAdd(set, LS_LAST, kind);
  return set;
}

// With no database open the result is a new empty set. Otherwise the words of all elements are
// laid end to end, and counts records how many belong to each element. For the elements {"Public
// Function"} and {"Call"}, words is [Public, Function, Call] and counts is [2, 1].
void kindListResolve(LsList *elements, LsList **set) {
  if (!kind_open) {
    *set = lsNew();
    return;
  }
  std::vector<const char *> words;
  std::vector<int> counts;
  for (LsList *element : lsItems<LsList>(elements)) {
    int count = lsCount(element);
    // Nested lists give null words, which name no kinds.
    for (int n = 1; n <= count; ++n) words.push_back(propElementWord(element, n));
    counts.push_back(count);
  }
  qykindResolve(static_cast<int>(counts.size()), counts.data(), words.data(), set);
}

// Removal compares handles with a linear search in exclusion. The input set is destroyed, and the
// result is a new list in set's order.
void kindListExclude(LsList *set, LsList *exclusion, LsList **out) {
  if (!set) {
    *out = nullptr;
    return;
  }
  KindVector kept;
  KindVector removed = lsVector<QyKind>(exclusion);
  for (QyKind *kind : lsVector<QyKind>(set))
    if (std::find(removed.begin(), removed.end(), kind) == removed.end()) kept.push_back(kind);
  lsDestroy(set);
  *out = kind_toSet(kept);
}

// Only property values typed as entity kinds or reference kinds add to the removed handles; any
// other value type, or a value with no list, removes nothing.
void kindListExcludeList(LsList *set, LsList *keyNames, ViewConfig *configuration,
                         OptionList *options, LsList **out) {
  if (!set) {
    *out = nullptr;
    return;
  }
  KindVector removed;
  for (LsList *keyName : lsItems<LsList>(keyNames)) {
    const char *key = propElementWord(keyName, 1);
    PropValue value;
    propGet(configuration, nullptr, key, options, &value);
    int type = value.type();
    if (value.list() && (type == PROP_ENTITY_KINDS || type == PROP_REFERENCE_KINDS))
      for (QyKind *kind : lsVector<QyKind>(value.list())) removed.push_back(kind);
  }
  KindVector kept;
  for (QyKind *kind : lsVector<QyKind>(set))
    if (std::find(removed.begin(), removed.end(), kind) == removed.end()) kept.push_back(kind);
  lsDestroy(set);
  *out = kind_toSet(kept);
}

bool kindListContains(const QyKind *kind, LsList *set) {
  if (!kind || !set) return false;
  return lsContains(set, kind);
}

// Closed, this returns a new empty set without parsing, just as kindListResolve does.
void kindParse(const char *text, LsList **set) {
  if (!kind_open) {
    *set = lsNew();
    return;
  }
  qykindParse(text, set);
}

// The callback destroys each inner kind set before the outer list goes.
void kindSetListDestroy(LsList *list) {
  lsCBDestroy(list, [](void *set) { lsDestroy(static_cast<LsList *>(set)); });
}
