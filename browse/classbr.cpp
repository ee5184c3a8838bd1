// classbr.cpp - class browser services: the class list, displayed classes with their member
// lists, base-class and parameter arrays, over the class queries.
#include "browse/classbr.h"

#include <unordered_map>
#include <vector>

#include "browse/diag.h"
#include "browse/history.h"
#include "browse/view.h"
#include "database/qy.h"
#include "database/vdbr.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// One class shown in a browser window. Its position is its vector index plus one. Entries are
// never erased, only emptied by classbr_sync, so a position handed out never comes to name another
// class.
struct Displayed {
  VdbfEntity *cls;                    // null once its database is closed
  std::vector<VdbfEntity *> members;  // own members first, then those appended
};

// All module state in one object. The entity-holding members are valid only while generation
// equals vdbrGeneration(). Every public entry point reaches them through classbr_sync, which
// clears them first when the database has changed.
struct ClassBrowser {
  // Which database the entity-holding state below belongs to (vdbrGeneration).
  unsigned long generation = 0;
  // The copy of qyclassList made by mainiClassListLoad, indexed by class-list number N from 0.
  std::vector<VdbfEntity *> classes;
  std::vector<Displayed> displayed;                 // position P is displayed[P - 1]
  // Keeps each class to one position: mainiClassDisplayAdd looks here before pushing a new
  // Displayed. It is cleared on a database change, so a class met again in a new database gets a
  // fresh position.
  std::unordered_map<VdbfEntity *, int> positions;  // live class -> position
  // Bases from the last mainiClassSupersLoad. superAccess and superVirtual are assigned with the
  // same count, so index k names the same base in all three.
  std::vector<VdbfEntity *> supers;
  std::vector<int> superAccess, superVirtual;
  // Parameters of the member named in the last mainiClassParametersLoad, read by
  // mainiClassParameterNames and mainiClassParameterToHistory.
  std::vector<VdbfEntity *> parameters;
};

// Module state lives to the end of the process (the lists grow for its whole life).
ClassBrowser &state() {
  // Allocated on the first call and never deleted, so the reference returned stays valid to the
  // end of the process.
  static ClassBrowser *s = new ClassBrowser();
  return *s;
}

}  // namespace

// Drops every entity of a database that is no longer the open one. Displayed positions
// stay taken, empty, so a position never names another class.
static ClassBrowser &classbr_sync(void) {
  ClassBrowser &s = state();
  unsigned long now = vdbrGeneration();
  // Unchanged generation: the cached entities still belong to the open database, and nothing is
  // touched.
  if (s.generation == now) return s;
  s.generation = now;
  s.classes.clear();
  for (Displayed &d : s.displayed) {
    // The entry itself stays in displayed, so displayed.size(), and with it the next position,
    // keeps growing past dead positions.
    d.cls = nullptr;
    // Swapping with an empty vector releases the storage; clear() alone would keep the capacity.
    std::vector<VdbfEntity *>().swap(d.members);
  }
  s.positions.clear();
  s.supers.clear();
  s.superAccess.clear();
  s.superVirtual.clear();
  s.parameters.clear();
  return s;
}

// Bounds-checked element pointer: null for a negative or too-large k, so callers can pass user
// numbers unchecked. With three bases, k = 3 or k = -1 gives null.
template <typename T>
static T *classbr_at(std::vector<T> &v, long k) {
  if (k < 0 || static_cast<size_t>(k) >= v.size()) return nullptr;
  return &v[static_cast<size_t>(k)];
}

// History entry h's entity, or null unless mainiHistoryGet sets it.
static VdbfEntity *classbr_entry(int h) {
  VdbfEntity *entity = nullptr;
  mainiHistoryGet(h, &entity);
  return entity;
}

// Holds the rule of one history entry or none: false for a null entity or for any result other
// than LS_OK.
static bool classbr_append(VdbfEntity *entity) { return entity && mainiHistoryAdd(entity) == LS_OK; }

// Copies the query's array into a vector the caller owns; a count of 0 gives an empty vector.
static std::vector<VdbfEntity *> classbr_members(VdbfEntity *cls) {
  long count = 0;
  VdbfEntity **array = nullptr;
  qyclassMembers(cls, &count, &array);
  return std::vector<VdbfEntity *>(array, array + count);
}

// Displayed class p (from 1) while its database is open; null otherwise.
static Displayed *classbr_displayed(int p) {
  // Positions start at 1, so p = 1 reads displayed[0] and p = 0 asks for index -1, which
  // classbr_at turns into null.
  Displayed *d = classbr_at(classbr_sync().displayed, static_cast<long>(p) - 1);
  // A position emptied by a database change counts as absent.
  return d && d->cls ? d : nullptr;
}

static VdbfEntity *classbr_member(int p, int m) {
  Displayed *d = classbr_displayed(p);
  if (!d) return nullptr;
  VdbfEntity **member = classbr_at(d->members, m);
  return member ? *member : nullptr;
}

void mainiClassListsCreate(void) { state(); }

// ---- the class list ----------------------------------------------------------------------

void mainiClassListLoad(void) {
  // Syncing first makes a load after a database change start from cleared state under the new
  // generation.
  ClassBrowser &s = classbr_sync();
  long count = 0;
  VdbfEntity **array = nullptr;
  qyclassList(&count, &array);
  // assign replaces the whole list; a count of 0 empties it.
  s.classes.assign(array, array + count);
}

int mainiClassListCount(void) { return static_cast<int>(classbr_sync().classes.size()); }

static VdbfEntity *classbr_class(int n) {
  VdbfEntity **cls = classbr_at(classbr_sync().classes, n);
  return cls ? *cls : nullptr;
}

bool mainiClassName(int n, const char **name) {
  VdbfEntity *cls = classbr_class(n);
  if (name) *name = cls ? qyEntityShortname(cls) : nullptr;
  return cls != nullptr;
}

int mainiClassFind(const char *name) {
  if (!name) return -1;
  ClassBrowser &s = classbr_sync();
  // A linear, case-blind scan where the first match wins. Of two classes whose names differ only
  // in case, the lower index is returned.
  for (size_t i = 0; i < s.classes.size(); i++) {
    const char *shortName = qyEntityShortname(s.classes[i]);
    if (shortName && strICmp(shortName, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// An out-of-range n gives a null class, which classbr_append turns into false with no history
// entry.
bool mainiClassToHistory(int n) { return classbr_append(classbr_class(n)); }

bool mainiClassListIsBrowsable(int n) {
  VdbfEntity *cls = classbr_class(n);
  return cls && qyclassIsComplete(cls);
}

// ---- tests on a history entry ------------------------------------------------------------

bool mainiIsClass(int h) {
  VdbfEntity *entity = classbr_entry(h);
  return entity && qyclassIsClass(entity);
}

bool mainiIsBrowsableClass(int h) {
  VdbfEntity *entity = classbr_entry(h);
  return entity && qyclassIsComplete(entity);
}

bool mainiIsClassMember(int h) {
  VdbfEntity *entity = classbr_entry(h);
  return entity && qyclassIsMember(entity);
}

// The enclosing class of a member entry; null when h is not a member or qyclassParent finds no
// class.
static VdbfEntity *classbr_parent(int h) {
  VdbfEntity *entity = classbr_entry(h);
  VdbfEntity *cls = nullptr;
  if (entity && qyclassIsMember(entity)) qyclassParent(entity, &cls);
  return cls;
}

bool mainiHasParentClass(int h) { return classbr_parent(h) != nullptr; }

bool mainiClassIsAbstract(int h) {
  VdbfEntity *entity = classbr_entry(h);
  // The entity is passed as both class and member, so the query is about the class itself.
  return entity && qyclassInfoAbstract(entity, entity) == QYCLASS_ABSTRACT;
}

bool mainiClassIsStruct(int h) {
  VdbfEntity *entity = classbr_entry(h);
  return entity && qyclassInfoKind(entity, entity) == QYCLASS_KIND_STRUCT;
}

bool mainiClassParentToHistory(int h) { return classbr_append(classbr_parent(h)); }

int mainiClassOpenView(int view, int h) {
  ViewLog *log = viewByNumber(view);
  VdbfEntity *entity = classbr_entry(h);
  // Returns 0 when the view number, the entry or a start configuration is missing; otherwise it
  // returns diagNew's result.
  if (!log || !entity) return 0;
  ViewConfig *configuration = nullptr;
  viewStartConfig(log, entity, &configuration);
  if (!configuration) return 0;
  return diagNew(configuration, entity, DIAG_SCREEN, nullptr);
}

// ---- displayed classes and members -------------------------------------------------------

bool mainiClassDisplayAdd(int h, int *position, int *memberCount) {
  // Outputs are zeroed first, so the early return for a missing entity leaves both at 0.
  if (position) *position = 0;
  if (memberCount) *memberCount = 0;
  VdbfEntity *cls = classbr_entry(h);
  if (!cls) return false;
  ClassBrowser &s = classbr_sync();
  // Members are fetched before the duplicate check, so memberCount reports the class's own member
  // count in both outcomes.
  std::vector<VdbfEntity *> members = classbr_members(cls);
  if (memberCount) *memberCount = static_cast<int>(members.size());
  auto found = s.positions.find(cls);
  if (found != s.positions.end()) {
    if (position) *position = found->second;
    // Already displayed: its existing position is reported and its member list is left untouched.
    return false;
  }
  s.displayed.push_back(Displayed{cls, std::move(members)});
  // The new position is the new size, so the first class displayed gets position 1 and the next
  // gets 2.
  int p = static_cast<int>(s.displayed.size());
  s.positions.emplace(cls, p);
  if (position) *position = p;
  return true;
}

// Entry h's class need not be the class displayed at p. Its members are filtered by access as seen
// from h's class.
int mainiClassMembersLoad(int h, int p, int append) {
  Displayed *d = classbr_displayed(p);
  VdbfEntity *cls = classbr_entry(h);
  if (!d || !cls) return 0;
  // Private members of a base are never listed; counting the same members with and
  // without the append flag lets a second browse of a class split its list as the first.
  int count = 0;
  // If h's class has five members and two are private, the result is 3 whether append is 0 or 1;
  // with append set, list p grows by 3.
  for (VdbfEntity *member : classbr_members(cls)) {
    if (qyclassInfoAccess(cls, member) == QYCLASS_PRIVATE) continue;
    if (append) d->members.push_back(member);
    count++;
  }
  return count;
}

int mainiClassDisplayMemberCount(int p) {
  Displayed *d = classbr_displayed(p);
  // Counts what list p holds now, own members plus any appended ones; 0 for a dead position.
  return d ? static_cast<int>(d->members.size()) : 0;
}

// Callers size names for mainiClassDisplayMemberCount(p) entries. A null names only tests whether
// p is live.
bool mainiClassMemberNames(int p, const char **names) {
  Displayed *d = classbr_displayed(p);
  if (!d) return false;
  if (names)
    for (size_t i = 0; i < d->members.size(); i++) names[i] = qyEntityShortname(d->members[i]);
  return true;
}

// Codes are read relative to entry h's class, while the member comes from list p, so the same
// member can give different codes under a different h.
bool mainiClassMemberInfo(int h, int p, int m, int *access, int *kind, int *isStatic, int *isVirtual,
                          int *isConst, const char **typeText) {
  VdbfEntity *cls = classbr_entry(h);
  VdbfEntity *member = classbr_member(p, m);
  // On failure every output is cleared, so callers can read them without checking the result.
  if (!cls || !member) {
    for (int *out : {access, kind, isStatic, isVirtual, isConst})
      if (out) *out = 0;
    if (typeText) *typeText = nullptr;
    return false;
  }
  if (access) *access = qyclassInfoAccess(cls, member);
  if (kind) *kind = qyclassInfoKind(cls, member);
  if (isStatic) *isStatic = qyclassInfoStatic(cls, member);
  if (isVirtual) *isVirtual = qyclassInfoVirtual(cls, member);
  if (isConst) *isConst = qyclassInfoConst(cls, member);
  if (typeText) qyclassInfoType(cls, member, typeText, nullptr);
  return true;
}

bool mainiClassMemberToHistory(int p, int m) { return classbr_append(classbr_member(p, m)); }

// The shared signature of qyclassInfoDefinition and qyclassInfoDeclaration, so that one
// classbr_location serves both.
typedef void (*ClassbrLocation)(VdbfEntity *cls, VdbfEntity *member, VdbfEntity **file, long *line);

// The file and line of a member's declaration or definition; the file is appended to the
// history when the line is known.
static long classbr_location(int p, int m, const char **fileName, ClassbrLocation where, bool append) {
  if (fileName) *fileName = nullptr;
  // Once classbr_member succeeds, p is a live position, so classbr_displayed(p) below cannot be
  // null.
  VdbfEntity *member = classbr_member(p, m);
  if (!member) return 0;
  VdbfEntity *file = nullptr;
  long line = 0;
  where(classbr_displayed(p)->cls, member, &file, &line);
  if (!file || line == 0) return 0;
  if (fileName) *fileName = qyEntityLongname(file);
  // The append result is not checked, so the line is returned even when the history refuses the
  // file.
  if (append) classbr_append(file);
  return line;
}

long mainiClassMemberDefinition(int p, int m, const char **fileName) {
  return classbr_location(p, m, fileName, qyclassInfoDefinition, true);
}

bool mainiClassMemberHasDefinition(int p, int m) {
  // Passing append as false keeps this test from adding anything to the history.
  return classbr_location(p, m, nullptr, qyclassInfoDefinition, false) != 0;
}

long mainiClassMemberDeclaration(int p, int m, const char **fileName) {
  return classbr_location(p, m, fileName, qyclassInfoDeclaration, true);
}

bool mainiClassMemberArgs(int h, int p, int m, const char **text) {
  if (text) *text = nullptr;
  VdbfEntity *cls = classbr_entry(h);
  VdbfEntity *member = classbr_member(p, m);
  if (!cls || !member) return false;
  qyclassInfoParams(cls, member, text);
  return true;
}

// No type entity is known to the class queries.
bool mainiClassMemberTypeToHistory(int, int) { return false; }

long mainiClassMemberFilename(int p, int m, char **name) {
  if (name) *name = nullptr;
  VdbfEntity *member = classbr_member(p, m);
  if (!member) return 0;
  char *text = nullptr;
  long line = 0;
  // The caller owns the copy when name is given. With a null name the copy is freed here and only
  // the line is returned.
  qyEntityFilename(member, &text, &line);
  // With no file name the line is reported as 0.
  if (!text) line = 0;
  if (name) *name = text;
  else memFree(text, "mainiClassMemberFilename");
  return line;
}

int mainiClassMemberCount(int h) {
  VdbfEntity *cls = classbr_entry(h);
  if (!cls) return 0;
  long count = 0;
  // Counts all own members, private ones included, unlike mainiClassMembersLoad. The null array
  // asks only for the count.
  qyclassMembers(cls, &count, nullptr);
  return static_cast<int>(count);
}

// ---- parameters --------------------------------------------------------------------------

int mainiClassParametersLoad(int h, int p, int m) {
  ClassBrowser &s = classbr_sync();
  // The array is cleared before any check, so a failed load leaves no parameters from an earlier
  // member.
  s.parameters.clear();
  VdbfEntity *member = classbr_member(p, m);
  // Entry h is only checked to exist; the parameters come from member m of list p.
  if (!classbr_entry(h) || !member) return 0;
  long count = 0;
  VdbfEntity **array = nullptr;
  qyclassInfoParameters(member, &count, &array);
  s.parameters.assign(array, array + count);
  return static_cast<int>(count);
}

// There is no count argument: callers size both arrays from the last mainiClassParametersLoad
// result.
void mainiClassParameterNames(const char **names, const char **types) {
  ClassBrowser &s = classbr_sync();
  for (size_t i = 0; i < s.parameters.size(); i++) {
    if (names) names[i] = qyEntityShortname(s.parameters[i]);
    // The class argument is null here, unlike member type texts, which are read relative to a
    // class.
    if (types) qyclassInfoType(nullptr, s.parameters[i], &types[i], nullptr);
  }
}

bool mainiClassParameterToHistory(int k) {
  VdbfEntity **parameter = classbr_at(classbr_sync().parameters, k);
  return parameter && classbr_append(*parameter);
}

bool mainiClassParameterTypeToHistory(int) { return false; }

// ---- base classes and friends ------------------------------------------------------------

int mainiClassSupersLoad(int h) {
  ClassBrowser &s = classbr_sync();
  // All three arrays are cleared first, so a failed load leaves them empty and still of equal
  // length.
  s.supers.clear();
  s.superAccess.clear();
  s.superVirtual.clear();
  VdbfEntity *cls = classbr_entry(h);
  if (!cls) return 0;
  long count = 0;
  VdbfEntity **bases = nullptr;
  int *access = nullptr, *virtuals = nullptr;
  qyclassSupers(cls, &count, &bases, &access, &virtuals);
  s.supers.assign(bases, bases + count);
  s.superAccess.assign(access, access + count);
  s.superVirtual.assign(virtuals, virtuals + count);
  return static_cast<int>(count);
}

bool mainiClassSuperGet(int k, int *access, int *isVirtual) {
  ClassBrowser &s = classbr_sync();
  VdbfEntity **base = classbr_at(s.supers, k);
  // k is checked once against supers; the parallel arrays have the same length, so the same k is
  // in range there.
  if (access) *access = base ? s.superAccess[static_cast<size_t>(k)] : 0;
  if (isVirtual) *isVirtual = base ? s.superVirtual[static_cast<size_t>(k)] : 0;
  // access and isVirtual are filled even when the history append fails.
  return base && classbr_append(*base);
}

bool mainiClassSuperIsAbstract(int k) {
  VdbfEntity **base = classbr_at(classbr_sync().supers, k);
  return base && qyclassInfoAbstract(*base, *base) == QYCLASS_ABSTRACT;
}

bool mainiClassSuperIsStruct(int k) {
  VdbfEntity **base = classbr_at(classbr_sync().supers, k);
  return base && qyclassInfoKind(*base, *base) == QYCLASS_KIND_STRUCT;
}

// Friends are not cached: each call queries afresh for entry h.
static std::vector<VdbfEntity *> classbr_friends(int h) {
  VdbfEntity *cls = classbr_entry(h);
  if (!cls) return {};
  long count = 0;
  VdbfEntity **array = nullptr;
  qyclassFriends(cls, &count, &array);
  return std::vector<VdbfEntity *>(array, array + count);
}

int mainiClassFriendCount(int h) { return static_cast<int>(classbr_friends(h).size()); }

void mainiClassFriendNames(int h, const char **names, int *kinds) {
  // For an out-of-range h the friend list is empty, so the loop below never uses the null class.
  VdbfEntity *cls = classbr_entry(h);
  std::vector<VdbfEntity *> friends = classbr_friends(h);
  for (size_t i = 0; i < friends.size(); i++) {
    if (names) names[i] = qyEntityShortname(friends[i]);
    if (kinds) kinds[i] = qyclassInfoKind(cls, friends[i]);
  }
}

bool mainiClassFriendToHistory(int h, int k) {
  std::vector<VdbfEntity *> friends = classbr_friends(h);
  VdbfEntity **found = classbr_at(friends, k);
  return found && classbr_append(*found);
}

const char *mainiClassFlagName(int code) {
  // Unknown codes give "" rather than null, so the result can always be printed.
  switch (code) {
    case QYCLASS_ABSTRACT: return "Abstract";
    case QYCLASS_CONST: return "Const";
    case QYCLASS_PRIVATE: return "Private";
    case QYCLASS_PROTECTED: return "Protected";
    case QYCLASS_PUBLIC: return "Public";
    case QYCLASS_STATIC: return "Static";
    case QYCLASS_VIRTUAL: return "Virtual";
    case QYCLASS_PURE: return "Pure";
    case QYCLASS_KIND_CLASS: return "Class";
    case QYCLASS_KIND_ENUM: return "Enum";
    case QYCLASS_KIND_ENUMERATOR: return "Enumerator";
    case QYCLASS_KIND_FUNCTION: return "Function";
    case QYCLASS_KIND_OBJECT: return "Object";
    case QYCLASS_KIND_STRUCT: return "Struct";
    case QYCLASS_KIND_TYPE: return "Type";
    case QYCLASS_KIND_UNION: return "Union";
    default: return "";
  }
}
