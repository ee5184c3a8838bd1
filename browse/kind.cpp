// kind.cpp - the kind-word table and kind sets resolved from kind words.
#include "browse/kind.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "browse/prop.h"
#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "runtime/sym.h"
#include "runtime/tbl.h"

namespace {

struct CaseLess {
  bool operator()(const std::string &a, const std::string &b) const {
    return strICmp(a.c_str(), b.c_str()) < 0;
  }
};

typedef std::vector<QyKind *> KindVector;

// Word -> the kinds whose full name holds that word; exists while a database is open.
std::map<std::string, KindVector, CaseLess> *kind_words = nullptr;

bool kind_before(const QyKind *a, const QyKind *b) { return a->kind < b->kind; }

}  // namespace

static void kind_addName(QyKind *kind) {
  const char *name = qyKindName(kind);
  std::string word;
  for (const char *p = name;; ++p) {
    if (!p || *p == '\0' || *p == ' ' || *p == '\t') {
      if (!word.empty()) {
        KindVector &kinds = (*kind_words)[word];
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
        word.clear();
      }
      if (!p || *p == '\0') break;
    } else {
      word += *p;
    }
  }
}

static void kind_addList(LsList *list) {
  lsSetPos(list, LS_FIRST);
  while (lsHasCurrent(list)) {
    void *element;
    lsGet(list, LS_CURRENT, &element);
    lsSetPos(list, LS_NEXT);
    if (element) kind_addName(static_cast<QyKind *>(element));
  }
}

void kindInit(void) {
  lsInit();
  symInit();
  tblInit();
}

void kindFinish(void) {
  kindSignalDbClose();
  tblFinish();
  symFinish();
  lsFinish();
}

void kindSignalDbOpen(void) {
  kindSignalDbClose();
  kind_words = new std::map<std::string, KindVector, CaseLess>();
  LsList *entityKinds = nullptr;
  LsList *relationKinds = nullptr;
  qyEntitykindList(&entityKinds);
  qyRelationkindList(&relationKinds);
  kind_addList(entityKinds);
  kind_addList(relationKinds);
  lsDestroy(entityKinds);
  lsDestroy(relationKinds);
  for (auto &pair : *kind_words) std::sort(pair.second.begin(), pair.second.end(), kind_before);
}

void kindSignalDbClose(void) {
  delete kind_words;
  kind_words = nullptr;
}

static const KindVector *kind_lookup(const char *word) {
  if (!kind_words || !word) return nullptr;
  auto it = kind_words->find(word);
  return it == kind_words->end() ? nullptr : &it->second;
}

static LsList *kind_toSet(const KindVector &kinds) {
  LsList *set = lsNew();
  for (QyKind *kind : kinds) lsAdd(set, LS_LAST, kind);
  return set;
}

static KindVector kind_fromSet(LsList *set) {
  KindVector kinds;
  lsSetPos(set, LS_FIRST);
  while (lsHasCurrent(set)) {
    void *element;
    lsGet(set, LS_CURRENT, &element);
    lsSetPos(set, LS_NEXT);
    kinds.push_back(static_cast<QyKind *>(element));
  }
  return kinds;
}

void kindListResolve(LsList *elements, LsList **set) {
  KindVector result;
  lsSetPos(elements, LS_FIRST);
  while (lsHasCurrent(elements)) {
    void *e;
    lsGet(elements, LS_CURRENT, &e);
    lsSetPos(elements, LS_NEXT);
    LsList *element = static_cast<LsList *>(e);
    KindVector running;
    bool hasRunning = false;
    int count = lsCount(element);
    for (int n = 1; n <= count; ++n) {
      const char *word = propElementWord(element, n);
      if (!word) continue;  // nested lists name no kinds
      if (word[0] == '~') {
        const KindVector *removed = kind_lookup(word + 1);
        if (removed && hasRunning) {
          KindVector kept;
          for (QyKind *kind : running)
            if (std::find(removed->begin(), removed->end(), kind) == removed->end()) kept.push_back(kind);
          running.swap(kept);
        }
        continue;
      }
      const KindVector *kinds = kind_lookup(word);
      if (!kinds) {
        // An unknown word makes the whole element contribute nothing.
        hasRunning = false;
        running.clear();
        break;
      }
      if (!hasRunning) {
        running = *kinds;
        hasRunning = true;
      } else {
        KindVector both;
        for (QyKind *kind : running)
          if (std::find(kinds->begin(), kinds->end(), kind) != kinds->end()) both.push_back(kind);
        running.swap(both);
      }
    }
    if (hasRunning)
      for (QyKind *kind : running)
        if (std::find(result.begin(), result.end(), kind) == result.end()) result.push_back(kind);
  }
  std::sort(result.begin(), result.end(), kind_before);
  *set = kind_toSet(result);
}

void kindListExclude(LsList *set, LsList *exclusion, LsList **out) {
  if (!set) {
    *out = nullptr;
    return;
  }
  KindVector kept;
  KindVector removed = kind_fromSet(exclusion);
  for (QyKind *kind : kind_fromSet(set))
    if (std::find(removed.begin(), removed.end(), kind) == removed.end()) kept.push_back(kind);
  lsDestroy(set);
  *out = kind_toSet(kept);
}

void kindListExcludeList(LsList *set, LsList *keyNames, ViewConfig *configuration,
                         OptionList *options, LsList **out) {
  if (!set) {
    *out = nullptr;
    return;
  }
  KindVector removed;
  lsSetPos(keyNames, LS_FIRST);
  while (lsHasCurrent(keyNames)) {
    void *e;
    lsGet(keyNames, LS_CURRENT, &e);
    lsSetPos(keyNames, LS_NEXT);
    const char *key = propElementWord(static_cast<LsList *>(e), 1);
    PropValue value;
    propGet(configuration, nullptr, key, options, &value);
    int type = value.type();
    if (value.list() && (type == PROP_ENTITY_KINDS || type == PROP_REFERENCE_KINDS))
      for (QyKind *kind : kind_fromSet(value.list())) removed.push_back(kind);
  }
  KindVector kept;
  for (QyKind *kind : kind_fromSet(set))
    if (std::find(removed.begin(), removed.end(), kind) == removed.end()) kept.push_back(kind);
  lsDestroy(set);
  *out = kind_toSet(kept);
}

bool kindListContains(const QyKind *kind, LsList *set) {
  if (!kind || !set) return false;
  return lsContains(set, kind);
}

void kindParse(const char *text, LsList **set) {
  LsList *elements = lsNew();
  LsList *element = nullptr;
  std::string word;
  auto endWord = [&]() {
    if (word.empty()) return;
    if (!element) element = lsNew();
    PropItem *item = static_cast<PropItem *>(memCalloc(sizeof(PropItem), "kindParse"));
    item->word = memStr(word.c_str(), "kindParse");
    lsAdd(element, LS_LAST, item);
    word.clear();
  };
  auto endElement = [&]() {
    endWord();
    if (element) lsAdd(elements, LS_LAST, element);
    element = nullptr;
  };
  for (const char *p = text; p && *p; ++p) {
    if (*p == ',') endElement();
    else if (*p == ' ' || *p == '\t') endWord();
    else word += *p;
  }
  endElement();
  kindListResolve(elements, set);
  propElementListDestroy(elements);
}

void kindSetListDestroy(LsList *list) { lsCBDestroy(list, [](void *set) { lsDestroy(static_cast<LsList *>(set)); }); }
