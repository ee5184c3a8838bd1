// res.cpp - cross-file resolution: two passes over every entity record, known kinds first,
// matching records through name indexes and joining them into same-entity rings.
//
// The name tables keep the first value stored under a key. The function and variable
// tables are rings of nodes per name: the first node is the head and later nodes follow
// it newest first, so a search meets the head, then the others from newest to oldest.
// Instead of walking a ring, each search is answered from indexes that give the same
// node: the head when it matches, else the newest matching node.

#include "database/res.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/place.h"
#include "database/vdbkind.h"

namespace {

struct NameRing {
  VdbfEntity *head = nullptr;
  bool headMember = false;
  std::string headMemberKey;  // key of the head's member match, when it is a member
  VdbfEntity *newestNonMember = nullptr;
};

struct ResState {
  bool resolved = false;
  VdbfFile *files = nullptr;
  std::vector<VdbfEntity *> canonical;
  std::unordered_map<std::string, VdbfEntity *> type, macro, typedefs, file, enumerator;
  std::unordered_map<std::string, NameRing> function, variable;
  // Newest member node per (name, parent name, long name) for functions and per
  // (name, parent name) for variables.
  std::unordered_map<std::string, VdbfEntity *> functionMember, variableMember;
  // Known files by their recorded path, lexically normal, compared exactly.
  std::unordered_map<std::string, VdbfEntity *> filePath;
  // What some analysed file includes, so those files are headers: the paths of the files
  // the analysis read for an include, and the base-name keys of every include and of
  // those recorded without a folder the analysis found.
  std::unordered_set<std::string> includedPath, includedBase, includedLoose;
  // For members whose declaration and definition spell a parameter's type differently
  // (a typedef name on one side, what it names on the other): made at the first such
  // search. The known member functions per (name, parent name, const), and the type text
  // of each typedef name that has one (member typedefs under their class's name too); a
  // name typedef'd to different texts has none.
  bool spellingReady = false;
  std::unordered_map<std::string, std::vector<VdbfEntity *>> knownMembers;
  std::unordered_map<std::string, std::string> typedefText;
  std::unordered_set<std::string> typedefMixed;
};

ResState &res() {
  static ResState *state = new ResState();
  return *state;
}

}  // namespace

// Keys keep a missing text apart from every present one, the empty text included.
static void res_keyAppend(std::string &key, const char *text) {
  key.push_back('\0');
  if (!text) {
    key.push_back('0');
    return;
  }
  key.push_back('1');
  key.append(text);
}

static std::string res_key(const char *text) {
  std::string key;
  res_keyAppend(key, text);
  return key;
}

static std::string res_fileKey(const char *text) {
  std::string key = res_key(text);
  for (char &c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// An include recorded as an absolute path names the file the analysis read for it; it is
// that file and no other, even when another file has the same base name. Older databases
// record paths relative to where the analysis ran: those meet by base name.
static bool res_absolute(const VdbfEntity *e) { return e->longname && e->longname[0] == '/'; }

static std::string res_pathKey(const VdbfEntity *e) {
  return e->longname ? placeNormal(e->longname) : std::string();
}

static const char *res_parentName(const VdbfEntity *e) {
  return e->parent ? e->parent->name : nullptr;
}

// Overloads that differ only in `const` have the same long name: the mark keeps them
// apart, so each declaration meets its own definition.
static std::string res_functionMemberKey(const VdbfEntity *e) {
  std::string key = res_key(e->name);
  res_keyAppend(key, res_parentName(e));
  res_keyAppend(key, e->longname);
  key.push_back(vdbKindIsConst(e->kind) ? 'c' : '-');
  return key;
}

static std::string res_variableMemberKey(const VdbfEntity *e) {
  std::string key = res_key(e->name);
  res_keyAppend(key, res_parentName(e));
  return key;
}

static void res_makeCanonical(VdbfEntity *e) {
  e->ring = e;
  e->canonical = e;
  res().canonical.push_back(e);
}

static void res_join(VdbfEntity *e, VdbfEntity *p) {
  e->canonical = p;
  e->ring = p->ring;
  p->ring = e;
}

// Adds a node for e to a function or variable ring. The node carries the entity's parent
// only for members; a member without parent can never match a parent comparison.
static void res_nodeAdd(std::unordered_map<std::string, NameRing> &rings,
                        std::unordered_map<std::string, VdbfEntity *> &memberIndex, VdbfEntity *e,
                        bool member, const std::string &memberKey) {
  NameRing &ring = rings[res_key(e->name)];
  bool hasParent = member && e->parent;
  if (!ring.head) {
    ring.head = e;
    ring.headMember = member;
    if (hasParent) ring.headMemberKey = memberKey;
  } else {
    if (!member) ring.newestNonMember = e;
    if (hasParent) memberIndex[memberKey] = e;
  }
}

static VdbfEntity *res_findNonMember(std::unordered_map<std::string, NameRing> &rings,
                                     const VdbfEntity *e) {
  auto it = rings.find(res_key(e->name));
  if (it == rings.end()) return nullptr;
  if (it->second.head && !it->second.headMember) return it->second.head;
  return it->second.newestNonMember;
}

static VdbfEntity *res_findMember(std::unordered_map<std::string, NameRing> &rings,
                                  std::unordered_map<std::string, VdbfEntity *> &memberIndex,
                                  const VdbfEntity *e, const std::string &memberKey) {
  if (!e->parent) return nullptr;
  auto it = rings.find(res_key(e->name));
  if (it == rings.end()) return nullptr;
  const NameRing &ring = it->second;
  if (ring.head && ring.headMember && !ring.headMemberKey.empty() && ring.headMemberKey == memberKey)
    return ring.head;
  auto m = memberIndex.find(memberKey);
  return m == memberIndex.end() ? nullptr : m->second;
}

static VdbfEntity *res_lookup(std::unordered_map<std::string, VdbfEntity *> &table,
                              const std::string &key) {
  auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

enum { CAT_TYPE,
       CAT_FILE,
       CAT_ENUMERATOR,
       CAT_FUNCTION,
       CAT_MACRO,
       CAT_TYPEDEF,
       CAT_OBJECT,
       CAT_OTHER };

static int res_category(VdbKind kind) {
  switch (vdbrKindClass(kind)) {
    case VDB_CLASS_AGGREGATE: return CAT_TYPE;
    case VDB_CLASS_FILE: return CAT_FILE;
    case VDB_CLASS_ENUMERATOR: return CAT_ENUMERATOR;
    case VDB_CLASS_FUNCTION: return CAT_FUNCTION;
    case VDB_CLASS_MACRO: return CAT_MACRO;
    case VDB_CLASS_TYPE: return CAT_TYPEDEF;
    case VDB_CLASS_OBJECT: return CAT_OBJECT;
    default: return CAT_OTHER;
  }
}

static void res_macro(VdbfEntity *e) {
  ResState &s = res();
  std::string key = res_key(e->name);
  if (VdbfEntity *p = res_lookup(s.macro, key)) {
    res_join(e, p);
    return;
  }
  s.macro.emplace(key, e);
  res_makeCanonical(e);
}

static VdbfEntity *res_typedefMatch(const std::string &key) {
  ResState &s = res();
  if (VdbfEntity *p = res_lookup(s.typedefs, key)) return p;
  if (VdbfEntity *p = res_lookup(s.type, key)) return p;
  return res_lookup(s.macro, key);
}

static void res_typedef(VdbfEntity *e) {
  ResState &s = res();
  std::string key = res_key(e->name);
  if (VdbfEntity *p = res_typedefMatch(key)) {
    res_join(e, p);
    return;
  }
  s.typedefs.emplace(key, e);
  res_makeCanonical(e);
}

// A static function defined in a header belongs to every file that includes the header,
// so the calls made there must find it; a static function of a code file stays local.
static bool res_inHeader(const VdbfEntity *e) {
  if (e->kind != VDB_KIND_STATIC_FUNCTION || !e->file || !e->file->count) return false;
  const VdbfEntity &file = e->file->entities[0];
  const ResState &s = res();
  if (res_absolute(&file))
    return s.includedPath.count(res_pathKey(&file)) || s.includedLoose.count(res_fileKey(file.name));
  return s.includedBase.count(res_fileKey(file.name)) ||
         s.includedBase.count(res_fileKey(file.longname));
}

static void res_known(VdbfEntity *e) {
  ResState &s = res();
  switch (res_category(e->kind)) {
    case CAT_TYPE:
      s.type.emplace(res_key(e->name), e);
      res_makeCanonical(e);
      break;
    case CAT_ENUMERATOR:
      s.enumerator.emplace(res_key(e->name), e);
      res_makeCanonical(e);
      break;
    case CAT_FILE:
      e->kind = VDB_KIND_CODE_FILE;
      s.file.emplace(res_fileKey(e->name), e);
      s.file.emplace(res_fileKey(e->longname), e);
      if (e->longname) s.filePath.emplace(res_pathKey(e), e);
      res_makeCanonical(e);
      break;
    case CAT_FUNCTION: {
      bool member = vdbKindIsMemberFunction(e->kind);
      if (member || e->kind == VDB_KIND_FUNCTION || res_inHeader(e))
        res_nodeAdd(s.function, s.functionMember, e, member, res_functionMemberKey(e));
      res_makeCanonical(e);
      break;
    }
    case CAT_MACRO:
      res_macro(e);
      break;
    case CAT_TYPEDEF:
      if (vdbKindIsNamed(e->kind)) res_typedef(e);
      else res_makeCanonical(e);
      break;
    case CAT_OBJECT: {
      bool member = vdbKindIsMember(e->kind);
      if (member || e->kind == VDB_KIND_GLOBAL_OBJECT)
        res_nodeAdd(s.variable, s.variableMember, e, member, res_variableMemberKey(e));
      res_makeCanonical(e);
      break;
    }
    default:
      res_makeCanonical(e);
      break;
  }
}

static VdbfEntity *res_functionMatch(const VdbfEntity *e, bool member) {
  ResState &s = res();
  if (member) return res_findMember(s.function, s.functionMember, e, res_functionMemberKey(e));
  return res_findNonMember(s.function, e);
}

// ---------------------------------------------------------------- typedef spellings
//
// `void col(uchar);` in a class and `void A::col(unsigned char) {}` outside it are one
// function, as the compiler sees them; so are `add_fd(int, Handler)` and `add_fd(int,
// void (*)(int, void *))` where Handler is that pointer's typedef. Where a member's long
// name meets no other, its parameter list is compared once more in a form with every
// typedef name written out (the typedefs of the whole database), the words of a type in
// one order and class keys dropped (res_spellingSame says what else is not compared).

static bool res_wordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

static bool res_isWord(const std::string &token) { return !token.empty() && res_wordChar(token[0]); }

static void res_tokens(const char *text, std::vector<std::string> &out) {
  for (const char *p = text; *p;) {
    if (*p == ' ' || *p == '\t') {
      ++p;
    } else if (res_wordChar(*p)) {
      const char *start = p;
      while (res_wordChar(*p)) ++p;
      out.emplace_back(start, p);
    } else {
      out.emplace_back(1, *p++);
    }
  }
}

static std::string res_typedefKey(const char *parent, const std::string &name) {
  std::string key = res_key(parent);
  res_keyAppend(key, name.c_str());
  return key;
}

// Writes out the typedef names of tokens into out, those of a typedef's text too (a chain
// of typedefs ends within a few steps; a cycle is cut off).
static void res_expand(const std::vector<std::string> &tokens, const char *parent, int depth,
                       std::vector<std::string> &out) {
  const ResState &s = res();
  for (size_t i = 0; i < tokens.size(); i++) {
    const std::string &t = tokens[i];
    // A qualified name is left as written.
    bool qualified = (i > 0 && tokens[i - 1] == ":") || (i + 1 < tokens.size() && tokens[i + 1] == ":");
    const std::string *text = nullptr;
    if (res_isWord(t) && !qualified && depth < 16) {
      auto it = parent ? s.typedefText.find(res_typedefKey(parent, t)) : s.typedefText.end();
      if (it == s.typedefText.end()) it = s.typedefText.find(res_typedefKey(nullptr, t));
      if (it != s.typedefText.end()) text = &it->second;
    }
    if (!text) {
      out.push_back(t);
      continue;
    }
    std::vector<std::string> inner, written;
    res_tokens(text->c_str(), inner);
    res_expand(inner, nullptr, depth + 1, written);
    // A qualifier written before a pointer's typedef name qualifies the pointer: `const
    // str` where str is `char *` reads `char * const`, as `str const` does.
    size_t qualifiers = 0;
    while (qualifiers < out.size() && (out[out.size() - 1 - qualifiers] == "const" ||
                                       out[out.size() - 1 - qualifiers] == "volatile"))
      qualifiers++;
    if (qualifiers && !written.empty() && written.back() == "*") {
      std::vector<std::string> moved(out.end() - static_cast<std::ptrdiff_t>(qualifiers), out.end());
      out.resize(out.size() - qualifiers);
      out.insert(out.end(), written.begin(), written.end());
      out.insert(out.end(), moved.begin(), moved.end());
    } else {
      out.insert(out.end(), written.begin(), written.end());
    }
  }
}

// The words of one type in one order: `const`, `volatile`, then the sign, size and base
// words of an arithmetic type as `unsigned long int`, then the others as written.
static void res_wordsCanonical(std::vector<std::string> &words, std::vector<std::string> &out) {
  bool isConst = false, isVolatile = false, isSigned = false, isUnsigned = false;
  int longs = 0, shorts = 0;
  std::string base;
  std::vector<std::string> others;
  for (const std::string &w : words) {
    if (w == "const") isConst = true;
    else if (w == "volatile") isVolatile = true;
    else if (w == "signed") isSigned = true;
    else if (w == "unsigned") isUnsigned = true;
    else if (w == "long") ++longs;
    else if (w == "short") ++shorts;
    else if (w == "int" || w == "char" || w == "double") base = w;
    else others.push_back(w);
  }
  if (isConst) out.push_back("const");
  if (isVolatile) out.push_back("volatile");
  bool group = isSigned || isUnsigned || longs || shorts || !base.empty();
  if (group && (!base.empty() || others.empty())) {
    if (isUnsigned) out.push_back("unsigned");
    else if (isSigned && base == "char") out.push_back("signed");
    if (base == "double") {
      if (longs) out.push_back("long");
      out.push_back("double");
    } else if (base == "char") {
      out.push_back("char");
    } else {
      if (shorts) out.push_back("short");
      for (int i = 0; i < longs && i < 2; i++) out.push_back("long");
      out.push_back("int");
    }
  } else {
    for (const std::string &w : words)
      if (w != "const" && w != "volatile") out.push_back(w);
    others.clear();
  }
  for (const std::string &w : others) out.push_back(w);
  words.clear();
}

// The comparison form of a member function's parameter list, as tokens; false when its
// long name has none.
static bool res_spelling(const VdbfEntity *e, std::vector<std::string> &out) {
  out.clear();
  if (!e->name || !e->longname) return false;
  size_t n = std::strlen(e->name);
  if (std::strncmp(e->longname, e->name, n) != 0 || e->longname[n] != '(') return false;
  std::vector<std::string> tokens, expanded, words;
  res_tokens(e->longname + n, tokens);
  res_expand(tokens, res_parentName(e), 0, expanded);
  for (const std::string &t : expanded) {
    if (t == "struct" || t == "class" || t == "union" || t == "enum" || t == "typename") continue;
    if (res_isWord(t)) {
      words.push_back(t);
      continue;
    }
    if (!words.empty()) res_wordsCanonical(words, out);
    out.push_back(t);
  }
  if (!words.empty()) res_wordsCanonical(words, out);
  return true;
}

// The position of the closer of the group that opens at `at`.
static size_t res_groupEnd(const std::vector<std::string> &t, size_t at) {
  int depth = 0;
  for (size_t i = at; i < t.size(); i++) {
    if (t[i] == "(" || t[i] == "[") ++depth;
    else if ((t[i] == ")" || t[i] == "]") && --depth == 0) return i;
  }
  return t.size() - 1;
}

// Whether two comparison forms name the same types. A typedef's type text keeps no
// dimensions and no parameter types of a function pointer: dimensions are not compared,
// and an empty parameter list after `(*)` on one side matches any on the other.
static bool res_spellingSame(const std::vector<std::string> &a, const std::vector<std::string> &b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] == "[" && b[j] == "[") {
      i = res_groupEnd(a, i);
      j = res_groupEnd(b, j);
    } else if (a[i] == "(" && b[j] == "(" && i > 0 && j > 0 && a[i - 1] == ")" && b[j - 1] == ")" &&
               i + 1 < a.size() && j + 1 < b.size() && (a[i + 1] == ")") != (b[j + 1] == ")")) {
      i = res_groupEnd(a, i);
      j = res_groupEnd(b, j);
    }
    if (a[i] != b[j]) return false;
    i++;
    j++;
  }
  return i == a.size() && j == b.size();
}

static std::string res_memberGroupKey(const VdbfEntity *e) {
  std::string key = res_key(e->name);
  res_keyAppend(key, res_parentName(e));
  key.push_back(vdbKindIsConst(e->kind) ? 'c' : '-');
  return key;
}

static void res_spellingPrepare(void) {
  ResState &s = res();
  s.spellingReady = true;
  for (VdbfFile *f = s.files; f; f = f->next)
    for (uint32_t i = 0; i < f->count; i++) {
      VdbfEntity *e = &f->entities[i];
      if (!vdbKindIsResolved(e->kind)) continue;
      if (res_category(e->kind) == CAT_TYPEDEF && e->name && e->type) {
        std::string key = res_typedefKey(vdbKindIsMember(e->kind) ? res_parentName(e) : nullptr, e->name);
        if (s.typedefMixed.count(key)) continue;
        auto it = s.typedefText.find(key);
        if (it == s.typedefText.end()) {
          s.typedefText.emplace(key, e->type);
        } else if (it->second != e->type) {
          s.typedefText.erase(it);
          s.typedefMixed.insert(key);
        }
      } else if (vdbKindIsMemberFunction(e->kind) && e->parent && e->canonical == e) {
        s.knownMembers[res_memberGroupKey(e)].push_back(e);
      }
    }
}

// The known member function that declares e under another spelling of its parameter
// types, or null.
static VdbfEntity *res_spellingMatch(const VdbfEntity *e) {
  ResState &s = res();
  if (!e->parent) return nullptr;
  if (!s.spellingReady) res_spellingPrepare();
  auto it = s.knownMembers.find(res_memberGroupKey(e));
  if (it == s.knownMembers.end()) return nullptr;
  std::vector<std::string> mine, theirs;
  if (!res_spelling(e, mine)) return nullptr;
  for (VdbfEntity *p : it->second)
    if (res_spelling(p, theirs) && res_spellingSame(mine, theirs)) return p;
  return nullptr;
}

// Joins an entity to the first of its name in the table, or makes it that first one.
static void res_joinByName(std::unordered_map<std::string, VdbfEntity *> &table, VdbfEntity *e) {
  std::string key = res_key(e->name);
  if (VdbfEntity *p = res_lookup(table, key)) {
    res_join(e, p);
  } else {
    table.emplace(key, e);
    res_makeCanonical(e);
  }
}

static void res_unknown(VdbfEntity *e) {
  ResState &s = res();
  switch (res_category(e->kind)) {
    case CAT_TYPE: res_joinByName(s.type, e); break;
    case CAT_ENUMERATOR: res_joinByName(s.enumerator, e); break;
    case CAT_FILE: {
      std::string key = res_fileKey(e->name);
      VdbfEntity *p = e->longname ? res_lookup(s.filePath, res_pathKey(e)) : nullptr;
      if (!p) {
        p = res_lookup(s.file, key);
        if (p && res_absolute(e) && res_absolute(p)) p = nullptr;  // another file of that name
      }
      if (p) {
        if (p->kind == VDB_KIND_CODE_FILE) p->kind = VDB_KIND_HEADER_FILE;
        res_join(e, p);
      } else {
        s.file.emplace(key, e);
        if (res_absolute(e)) s.filePath.emplace(res_pathKey(e), e);
        res_makeCanonical(e);
      }
      break;
    }
    case CAT_FUNCTION: {
      bool member = vdbKindIsMember(e->kind);
      VdbfEntity *p = res_functionMatch(e, member);
      if (!p && member) p = res_spellingMatch(e);
      if (p) {
        if (member) p->kind = vdbrKindResolve(e->kind);
        res_join(e, p);
      } else {
        res_nodeAdd(s.function, s.functionMember, e, member, res_functionMemberKey(e));
        res_makeCanonical(e);
      }
      break;
    }
    case CAT_MACRO:
      res_macro(e);
      break;
    case CAT_TYPEDEF:
      res_typedef(e);
      break;
    case CAT_OBJECT: {
      bool member = vdbKindIsMember(e->kind);
      std::string key = res_key(e->name);
      VdbfEntity *p = nullptr;
      if (member) {
        p = res_findMember(s.variable, s.variableMember, e, res_variableMemberKey(e));
        if (p) p->kind = vdbrKindResolve(e->kind);
      } else {
        p = res_findNonMember(s.variable, e);
      }
      if (!p) p = res_lookup(s.enumerator, key);
      if (!p) p = res_lookup(s.typedefs, key);
      if (!p) p = res_functionMatch(e, member);
      if (p) {
        res_join(e, p);
      } else {
        res_nodeAdd(s.variable, s.variableMember, e, member, res_variableMemberKey(e));
        res_makeCanonical(e);
      }
      break;
    }
    default:
      res_makeCanonical(e);
      break;
  }
}

void resReset(void) {
  ResState &s = res();
  s.resolved = false;
  s.files = nullptr;
  std::vector<VdbfEntity *>().swap(s.canonical);
  s.type.clear();
  s.macro.clear();
  s.typedefs.clear();
  s.file.clear();
  s.filePath.clear();
  s.enumerator.clear();
  s.function.clear();
  s.variable.clear();
  s.functionMember.clear();
  s.variableMember.clear();
  s.includedPath.clear();
  s.includedBase.clear();
  s.includedLoose.clear();
  s.spellingReady = false;
  s.knownMembers.clear();
  s.typedefText.clear();
  s.typedefMixed.clear();
}

void resResolve(VdbfFile *files) {
  resReset();
  ResState &s = res();
  s.resolved = true;
  s.files = files;
  if (!files) return;
  // Walk order: the file loaded last, then the others from the first in load order.
  std::vector<VdbfFile *> order;
  size_t total = 0;
  for (VdbfFile *f = files; f; f = f->next) {
    order.push_back(f);
    total += f->count;
  }
  if (order.size() > 1) {
    VdbfFile *last = order.back();
    order.pop_back();
    order.insert(order.begin(), last);
  }
  s.canonical.reserve(total);
  // Which files are headers is settled in pass 2, but pass 1 must already know it for the
  // static functions they define: the includes are the unresolved file records.
  for (VdbfFile *f : order)
    for (uint32_t i = 0; i < f->count; i++) {
      const VdbfEntity *e = &f->entities[i];
      if (vdbKindIsResolved(e->kind) || res_category(e->kind) != CAT_FILE) continue;
      s.includedBase.insert(res_fileKey(e->name));
      if (res_absolute(e)) s.includedPath.insert(res_pathKey(e));
      else s.includedLoose.insert(res_fileKey(e->name));
    }
  for (VdbfFile *f : order)
    for (uint32_t i = 0; i < f->count; i++)
      if (vdbKindIsResolved(f->entities[i].kind)) res_known(&f->entities[i]);
  for (VdbfFile *f : order)
    for (uint32_t i = 0; i < f->count; i++)
      if (!vdbKindIsResolved(f->entities[i].kind)) res_unknown(&f->entities[i]);
  s.canonical.shrink_to_fit();
}

int resIsResolved(VdbfFile *files) {
  const ResState &s = res();
  return s.resolved && s.files == files;
}

long resCount(VdbfFile *files) {
  if (!resIsResolved(files)) resResolve(files);
  return static_cast<long>(res().canonical.size());
}

VdbfEntity *resEntity(VdbfFile *files, long index) {
  long count = resCount(files);
  if (index < 1 || index > count) return nullptr;
  return res().canonical[static_cast<size_t>(index - 1)];
}
