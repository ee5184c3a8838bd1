// qyclass.cpp - class queries for the class browser: the cached class list, members,
// friends, bases, parameters and the member codes.

#include "database/qyclass.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/qy.h"
#include "database/vdbkind.h"

namespace {

// Storage behind every array the queries hand out. Each query clears and refills its own vectors,
// so a pointer from an earlier call stays good only until that same query runs again. The fields
// classes, listBuilt and listGeneration together form the cached class list.
struct ClassState {
  bool listBuilt = false;
  // The reader's generation number when classes was last built. If vdbrGeneration() now differs,
  // the list is rebuilt even while listBuilt is set.
  unsigned long listGeneration = 0;
  std::vector<VdbfEntity *> classes;
  std::vector<VdbfEntity *> members, friends, supers, parameters;
  // These run parallel to supers: index i of each of the three vectors describes the same base.
  std::vector<int> superAccess, superVirtual;
};

ClassState &cls() {
  // Allocated on the first call and never deleted, so every query shares this one instance.
  static ClassState *state = new ClassState();
  return *state;
}

}  // namespace

// Gives the caller the vector's own buffer without copying it, so the pointer dies with the next
// clear or push_back on v. An empty vector yields null rather than data(). Either output may be
// null and is then skipped.
template <typename T>
static void qyclass_handOut(std::vector<T> &v, long *count, T **array) {
  if (count) *count = static_cast<long>(v.size());
  if (array) *array = v.empty() ? nullptr : v.data();
}

// Only A to Z are lowered; every other byte passes unchanged. A null text becomes the empty key.
static std::string qyclass_lower(const char *text) {
  std::string out(text ? text : "");
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void qyclassReset(void) {
  ClassState &s = cls();
  s.listBuilt = false;
  // Swapping with an empty vector releases the capacity, which clear() would keep. The next
  // qyclassList rebuilds the list.
  std::vector<VdbfEntity *>().swap(s.classes);
}

void qyclassList(long *count, VdbfEntity ***array) {
  ClassState &s = cls();
  // The list is rebuilt when it was never built or when the reader's generation has changed since
  // it was.
  if (!s.listBuilt || s.listGeneration != vdbrGeneration()) {
    struct Item {
      std::string key;
      bool hasName;
      VdbfEntity *entity;
    };
    std::vector<Item> items;
    // Entity numbers run from 1 to the count inclusive.
    long n = vdbrEntityCount(nullptr);
    for (long i = 1; i <= n; i++) {
      VdbfEntity *e = vdbrEntity(i);
      if (!vdbrKindIsClass(e) || !vdbrKindIsNamed(e)) continue;
      const char *name = vdbrEntityName(e);
      // hasName keeps a null name apart from a real one, because both null and "" lower to the
      // empty key.
      items.push_back({qyclass_lower(name), name != nullptr, e});
    }
    // Stable: among names equal without regard to case the first in entity order leads.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
      // Nameless entities sort before all named ones. Named ones sort by lowered name, so "Alpha"
      // and "alpha" compare equal. For example, entity order beta, Alpha, alpha sorts to Alpha,
      // alpha, beta.
      if (a.hasName != b.hasName) return !a.hasName;
      return a.key < b.key;
    });
    s.classes.clear();
    for (size_t i = 0; i < items.size(); i++) {
      // Only the first of each run with equal hasName and key is kept. In that example "alpha" is
      // dropped, so names differing only in case appear once, and all nameless classes collapse
      // into one entry.
      if (i > 0 && items[i].hasName == items[i - 1].hasName && items[i].key == items[i - 1].key)
        continue;
      s.classes.push_back(items[i].entity);
    }
    s.listBuilt = true;
    s.listGeneration = vdbrGeneration();
  }
  qyclass_handOut(s.classes, count, array);
}

// Calls fn(kind, canonical target) for every reference of the entity's ring.
template <typename Fn>
static void qyclass_refsEach(VdbfEntity *entity, Fn fn) {
  VdbrRefList *refs = nullptr;
  long count = 0;
  // Items are numbered from 1 to count. The list is freed after the loop, so fn gets only the kind
  // and the target, never the reference record.
  vdbrListReference(entity, &refs, &count);
  for (long i = 1; i <= count; i++) {
    const VdbfReference *r = vdbrListItem(refs, i);
    fn(vdbrRefKind(r), vdbrRefEntity(r));
  }
  vdbrFreeReference(refs);
}

// These kind numbers are the ones qyclassMembers expands into the entities they define and
// qyclassInfoKind reports as QYCLASS_KIND_ENUM.
static bool qyclass_isEnum(VdbKind k) {
  switch (k) {
    case 54:
    case 67:
    case 78:
    case 88:
    case 100:
    case 110:
    case 112:
    case 116:
    case 120:
    case 127:
      return true;
    default:
      return false;
  }
}

// Uses std::sort, which is not stable. Both callers remove repeated entities first, so each id
// appears once here.
static void qyclass_byId(std::vector<VdbfEntity *> &v) {
  std::sort(v.begin(), v.end(),
            [](VdbfEntity *a, VdbfEntity *b) { return vdbrEntityId(a) < vdbrEntityId(b); });
}

// Collects named entities the class declares or defines. For every referenced entity whose kind
// passes qyclass_isEnum, whatever the reference kind, it also adds the entities that entity
// defines. The seen set keeps each entity once, even when several references lead to it.
void qyclassMembers(VdbfEntity *c, long *count, VdbfEntity ***array) {
  ClassState &s = cls();
  s.members.clear();
  if (c) {
    std::unordered_set<VdbfEntity *> seen;
    auto add = [&](VdbfEntity *m) {
      if (m && seen.insert(m).second) s.members.push_back(m);
    };
    qyclass_refsEach(c, [&](VdbKind kind, VdbfEntity *target) {
      if (!target) return;
      if ((kind == VDB_REF_CLASS_DECLARE || kind == VDB_REF_CLASS_DEFINE) &&
          vdbrKindIsNamed(target))
        add(target);
      // The enum is expanded even when it is not named. For example, a nameless enum with two
      // entries contributes its two entries but not itself.
      if (qyclass_isEnum(vdbrEntityKind(target))) {
        qyclass_refsEach(target, [&](VdbKind k, VdbfEntity *enumerator) {
          // Entities an enum defines are added without the named check that class members get.
          if (k == VDB_REF_DEFINE) add(enumerator);
        });
      }
    });
    qyclass_byId(s.members);
  }
  qyclass_handOut(s.members, count, array);
}

// Works on any entity, not only classes. Each distinct target of a friend reference is kept, then
// sorted by id.
void qyclassFriends(VdbfEntity *entity, long *count, VdbfEntity ***array) {
  ClassState &s = cls();
  s.friends.clear();
  if (entity) {
    std::unordered_set<VdbfEntity *> seen;
    qyclass_refsEach(entity, [&](VdbKind kind, VdbfEntity *target) {
      if (kind == VDB_REF_FRIEND && target && seen.insert(target).second)
        s.friends.push_back(target);
    });
    qyclass_byId(s.friends);
  }
  qyclass_handOut(s.friends, count, array);
}

// Each of the six base reference kinds maps to an access code and a virtual flag, and any other
// kind is skipped. Bases keep reference order and are neither sorted nor de-duplicated, unlike
// members and friends.
void qyclassSupers(VdbfEntity *c, long *count, VdbfEntity ***bases, int **access, int **virtuals) {
  ClassState &s = cls();
  s.supers.clear();
  s.superAccess.clear();
  s.superVirtual.clear();
  if (c) {
    qyclass_refsEach(c, [&](VdbKind kind, VdbfEntity *target) {
      int a, v;
      switch (kind) {
        case VDB_REF_PRIVATE_BASE:
          a = QYCLASS_PRIVATE;
          v = QYCLASS_NOT_VIRTUAL;
          break;
        case VDB_REF_PROTECTED_BASE:
          a = QYCLASS_PROTECTED;
          v = QYCLASS_NOT_VIRTUAL;
          break;
        case VDB_REF_PUBLIC_BASE:
          a = QYCLASS_PUBLIC;
          v = QYCLASS_NOT_VIRTUAL;
          break;
        case VDB_REF_VIRTUAL_PRIVATE_BASE:
          a = QYCLASS_PRIVATE;
          v = QYCLASS_VIRTUAL;
          break;
        case VDB_REF_VIRTUAL_PROTECTED_BASE:
          a = QYCLASS_PROTECTED;
          v = QYCLASS_VIRTUAL;
          break;
        case VDB_REF_VIRTUAL_PUBLIC_BASE:
          a = QYCLASS_PUBLIC;
          v = QYCLASS_VIRTUAL;
          break;
        default: return;
      }
      s.supers.push_back(target);
      s.superAccess.push_back(a);
      s.superVirtual.push_back(v);
    });
  }
  qyclass_handOut(s.supers, count, bases);
  // The access and virtual arrays share the count of bases, so the count output is filled only
  // once.
  qyclass_handOut(s.superAccess, nullptr, access);
  qyclass_handOut(s.superVirtual, nullptr, virtuals);
}

void qyclassInfoParameters(VdbfEntity *function, long *count, VdbfEntity ***array) {
  ClassState &s = cls();
  s.parameters.clear();
  if (function) {
    qyclass_refsEach(function, [&](VdbKind kind, VdbfEntity *target) {
      // Keeps only entities defined by the function whose kind number is 63. Order follows the
      // references, with no sorting or repeat check.
      if (kind == VDB_REF_DEFINE && vdbrEntityKind(target) == 63) s.parameters.push_back(target);
    });
  }
  qyclass_handOut(s.parameters, count, array);
}

int qyclassIsClass(VdbfEntity *entity) { return vdbrKindIsClass(entity); }

int qyclassIsComplete(VdbfEntity *entity) {
  // An entity counts as complete when its kind is a class kind that is also resolved.
  return vdbrKindIsClass(entity) && vdbrKindIsResolved(entity);
}

int qyclassIsMember(VdbfEntity *entity) {
  return vdbrKindIsMember(entity) && vdbrKindIsNamed(entity);
}

void qyclassParent(VdbfEntity *member, VdbfEntity **c) {
  if (!c) return;
  *c = vdbrKindIsMember(member) ? qyEntityParent(member) : nullptr;
}

// The class argument goes unused here and in the other Info queries; only the member decides the
// answer.
int qyclassInfoAbstract(VdbfEntity *, VdbfEntity *member) {
  if (vdbrKindIsAbstract(member)) return QYCLASS_ABSTRACT;
  // Abstract takes precedence. A non-abstract class answers NOT_ABSTRACT, and any other entity
  // answers 0.
  return vdbrKindIsClass(member) ? QYCLASS_NOT_ABSTRACT : 0;
}

static int qyclass_access(VdbKind k) {
  // Private is tested first, then protected, then public. A kind that matches none of them gives
  // 0.
  if (vdbKindIsPrivate(k)) return QYCLASS_PRIVATE;
  if (vdbKindIsProtected(k)) return QYCLASS_PROTECTED;
  if (vdbKindIsPublic(k)) return QYCLASS_PUBLIC;
  return 0;
}

int qyclassInfoAccess(VdbfEntity *, VdbfEntity *member) {
  if (!member) return 0;
  VdbKind k = vdbrEntityKind(member);
  // Kind 55 is the kind qyclassInfoKind reports as an enumerator. Its access is taken from its
  // parent's kind instead of its own.
  if (k == 55) return qyclass_access(vdbrEntityKind(qyEntityParent(member)));
  return qyclass_access(k);
}

int qyclassInfoConst(VdbfEntity *, VdbfEntity *member) {
  if (vdbrKindIsConst(member)) return QYCLASS_CONST;
  // A const member answers CONST, a non-const member function answers NOT_CONST, and anything else
  // answers 0.
  return vdbrKindIsMemberFunction(member) ? QYCLASS_NOT_CONST : 0;
}

int qyclassInfoKind(VdbfEntity *, VdbfEntity *member) {
  VdbKind k = vdbrEntityKind(member);
  // Numbers outside 50 to 148, such as reference kinds 1 to 42 or attribute kinds 250 to 253, give
  // 0.
  if (k < 50 || k > 148) return 0;
  if (qyclass_isEnum(k)) return QYCLASS_KIND_ENUM;
  switch (k) {
    case 50:
    case 52:
    case 64:
    case 75:
    case 85:
    case 99:
    case 109:
    case 111:
    case 115:
    case 119:
    case 126:
      return QYCLASS_KIND_CLASS;
    case 55:
      return QYCLASS_KIND_ENUMERATOR;
    case 58:
    case 61:
    case 70:
    case 81:
    case 91:
    case 105:
    case 130:
    case 135:
    case 140:
    case 146:
      return QYCLASS_KIND_OBJECT;
    case 51:
    case 71:
    case 82:
    case 92:
    case 96:
    case 106:
    case 113:
    case 117:
    case 121:
    case 123:
    case 147:
      return QYCLASS_KIND_STRUCT;
    case 72:
    case 83:
    case 93:
    case 97:
      return QYCLASS_KIND_TYPE;
    case 73:
    case 84:
    case 94:
    case 98:
    case 108:
    case 114:
    case 118:
    case 122:
    case 124:
    case 148:
      return QYCLASS_KIND_UNION;
    // These kinds report 0. Any kind from 50 to 148 not listed anywhere in this switch, such as
    // 57, falls to the default and counts as a function.
    case 53:
    case 56:
    case 59:
    case 60:
    case 62:
    case 63:
    case 74:
    case 101:
    case 103:
    case 104:
    case 107:
    case 125:
    case 129:
    case 143:
      return 0;
    default:
      return QYCLASS_KIND_FUNCTION;
  }
}

// The type text read over every record of the member: `int D::made = 0;` stores "int" on
// the canonical record, while the class's `static int made;` stores "static int".
int qyclassInfoStatic(VdbfEntity *, VdbfEntity *member) {
  // Always answers STATIC or NOT_STATIC, never 0, even for entities that are not members.
  return vdbrEntityTypeHas(member, "static") ? QYCLASS_STATIC : QYCLASS_NOT_STATIC;
}

// As for static: `void C::f() {}` outside the class stores "void" on the canonical record.
int qyclassInfoVirtual(VdbfEntity *, VdbfEntity *member) {
  // Pure is checked first, so a pure virtual function answers PURE rather than VIRTUAL.
  if (vdbrKindIsPure(member)) return QYCLASS_PURE;
  return vdbrEntityTypeHas(member, "virtual") ? QYCLASS_VIRTUAL : QYCLASS_NOT_VIRTUAL;
}

void qyclassInfoName(VdbfEntity *, VdbfEntity *member, const char **name) {
  if (name) *name = vdbrEntityName(member);
}

void qyclassInfoDeclaration(VdbfEntity *, VdbfEntity *member, VdbfEntity **file, long *line) {
  qyEntityDeclarationLocation(member, file, line);
}

void qyclassInfoDefinition(VdbfEntity *, VdbfEntity *member, VdbfEntity **file, long *line) {
  qyEntityDefinitionLocation(member, file, line);
}

void qyclassInfoParams(VdbfEntity *, VdbfEntity *member, const char **text) {
  if (!text) return;
  const char *longname = vdbrEntityLongname(member);
  *text = longname ? strchr(longname, '(') : nullptr;
}

// Skips a leading word when a blank or the end follows it, together with one blank.
static const char *qyclass_skipWord(const char *text, const char *word) {
  // For example, "static int" with "static" gives "int", and "static" alone gives "". "statics x"
  // comes back unchanged because the word is followed by neither a blank nor the end.
  size_t n = strlen(word);
  if (strncmp(text, word, n) != 0) return text;
  if (text[n] == '\0') return text + n;
  if (text[n] == ' ') return text + n + 1;
  return text;
}

void qyclassInfoType(VdbfEntity *, VdbfEntity *member, const char **text, VdbfEntity **typeEntity) {
  // typeEntity is always null.
  if (typeEntity) *typeEntity = nullptr;
  if (!text) return;
  const char *type = vdbrEntityType(member);
  if (type) {
    // Each word is skipped at most once and in this order. So "static virtual int" gives "virtual
    // int": the virtual test fails, then static is removed. A null type stays null.
    type = qyclass_skipWord(type, "virtual");
    type = qyclass_skipWord(type, "static");
    type = qyclass_skipWord(type, "inline");
  }
  *text = type;
}
