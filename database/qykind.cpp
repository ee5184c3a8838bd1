// qykind.cpp - the kind-word table and kind sets resolved from kind words.
#include "database/qykind.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "database/qy.h"
#include "database/vdbkind.h"
#include "runtime/ls.h"
#include "runtime/str.h"

namespace {

// Words compare without regard to case through strICmp, so a lookup of "CLASS" finds the entry
// filed as "class".
struct CaseLess {
  bool operator()(const std::string &a, const std::string &b) const {
    return strICmp(a.c_str(), b.c_str()) < 0;
  }
};

typedef std::vector<VdbKind> KindVector;
typedef std::map<std::string, KindVector, CaseLess> WordTable;

// Splits a kind name at blanks and tabs and files the kind under each word. Runs of separators
// make no empty words.
void qykind_addName(WordTable &table, VdbKind kind) {
  const char *name = vdbrKindName(kind);
  std::string word;
  for (const char *p = name;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t') {
      if (!word.empty()) {
        KindVector &kinds = table[word];
        // A word repeated within one name adds the kind only once.
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
        word.clear();
      }
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
}

// Word -> the kinds whose name holds it, ascending: entity kinds, then reference kinds 1
// to 42, each vector sorted once built.
const WordTable &qykind_table() {
  // Built once on first use through a function-local static initializer, then only read.
  static const WordTable table = [] {
    WordTable t;
    for (VdbKind k = VDB_KIND_ABSTRACT_CLASS_TYPE; k <= VDB_KIND_UNRESOLVED_UNION_TYPE; ++k)
      qykind_addName(t, k);
    for (VdbKind k = VDB_REF_ASM_CALL; k <= VDB_REF_VIRTUAL_PUBLIC_DERIVE; ++k)
      qykind_addName(t, k);
    for (auto &pair : t) std::sort(pair.second.begin(), pair.second.end());
    return t;
  }();
  return table;
}

// A null or unknown word gives null. A hit points into the table, which lives until the program
// ends.
const KindVector *qykind_lookup(const char *word) {
  if (!word) return nullptr;
  const WordTable &table = qykind_table();
  auto it = table.find(word);
  return it == table.end() ? nullptr : &it->second;
}

bool qykind_holds(const KindVector &kinds, VdbKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Adds the kinds of one element to result (unsorted, without duplicates).
void qykind_element(const char *const *words, int count, KindVector *result) {
  KindVector running;
  bool hasRunning = false;
  for (int n = 0; n < count; ++n) {
    const char *word = words[n];
    if (!word) continue;
    if (word[0] == '~') {
      const KindVector *removed = qykind_lookup(word + 1);
      if (removed && hasRunning) {
        KindVector kept;
        for (VdbKind kind : running)
          if (!qykind_holds(*removed, kind)) kept.push_back(kind);
        running.swap(kept);
      }
      continue;
    }
    const KindVector *kinds = qykind_lookup(word);
    if (!kinds) return;  // an unknown word makes the whole element contribute nothing
    if (!hasRunning) {
      running = *kinds;
      hasRunning = true;
    } else {
      KindVector both;
      for (VdbKind kind : running)
        if (qykind_holds(*kinds, kind)) both.push_back(kind);
      running.swap(both);
    }
  }
  // The elements are combined as a union.
  for (VdbKind kind : running)
    if (!qykind_holds(*result, kind)) result->push_back(kind);
}

}  // namespace

// words is one flat array, and wordCounts[e] says how many of its entries belong to element e. For
// example, count 2, counts {2,1} and words {A,B,C} make A∩B, then C. The union is sorted
// ascending, and kinds that qyKindLookup rejects are dropped.
void qykindResolve(int count, const int *wordCounts, const char *const *words, LsList **set) {
  KindVector result;
  for (int e = 0; e < count; ++e) {
    qykind_element(words, wordCounts[e], &result);
    words += wordCounts[e];
  }
  std::sort(result.begin(), result.end());
  LsList *list = lsNew();
  for (VdbKind kind : result)
    if (QyKind *handle = qyKindLookup(kind)) lsAdd(list, LS_LAST, handle);
  *set = list;
}

// Commas separate elements; blanks and tabs separate words. Empty elements, as in ",," or a
// trailing comma, are dropped, so counts always matches words. A null or empty text gives an empty
// list.
void qykindParse(const char *text, LsList **set) {
  std::vector<std::string> words;
  std::vector<int> counts;
  std::string word;
  int inElement = 0;
  auto endWord = [&]() {
    if (word.empty()) return;
    words.push_back(word);
    ++inElement;
    word.clear();
  };
  auto endElement = [&]() {
    endWord();
    if (inElement) counts.push_back(inElement);
    inElement = 0;
  };
  for (const char *p = text; p && *p; ++p) {
    if (*p == ',') endElement();
    else if (*p == ' ' || *p == '\t') endWord();
    else word += *p;
  }
  endElement();
  std::vector<const char *> texts;
  // These pointers into words stay valid because words outlives the qykindResolve call.
  for (const std::string &w : words) texts.push_back(w.c_str());
  qykindResolve(static_cast<int>(counts.size()), counts.data(), texts.data(), set);
}
