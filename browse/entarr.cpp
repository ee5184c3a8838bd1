// entarr.cpp - the selected-entity array of the entity locator: built through the location
// index, read by row index.
#include "browse/entarr.h"

#include <vector>

#include "browse/diag.h"
#include "browse/lookup.h"
#include "browse/maini.h"
#include "browse/view.h"
#include "database/qy.h"
#include "database/vdbr.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {

// The shared state of the row functions: the rows of the last build, the database generation they
// were built in, and the selected libraries passed to every build.
struct EntityArray {
  std::vector<VdbfEntity *> rows;
  unsigned long generation = 0;   // the database the rows belong to (vdbrGeneration)
  std::vector<void *> libraries;  // the selected libraries
};

// Created on the first call and never deleted, so every function shares one instance, and it stays
// usable during static destruction.
EntityArray &state() {
  static EntityArray *s = new EntityArray();
  return *s;
}

}  // namespace

// The generation check comes before the range check: after the database changes, the rows are
// cleared for good, so this and every later call give null until the next build. A negative index
// or one at or past the size also gives null.
static VdbfEntity *entarr_row(int i) {
  EntityArray &s = state();
  if (s.generation != vdbrGeneration()) s.rows.clear();  // its database was closed
  if (i < 0 || static_cast<size_t>(i) >= s.rows.size()) return nullptr;
  return s.rows[static_cast<size_t>(i)];
}

// Null for an invalid row and for an entity without a parent.
static VdbfEntity *entarr_parent(int i) {
  VdbfEntity *entity = entarr_row(i);
  return entity ? qyEntityParent(entity) : nullptr;
}

// Null for an invalid row and for an entity without a file.
static VdbfEntity *entarr_file(int i) {
  VdbfEntity *entity = entarr_row(i);
  return entity ? qyEntityFile(entity) : nullptr;
}

// Takes over the location index's array as the new rows.
static int entarr_take(long count, VdbfEntity **array) {
  // Copies the count pointers, then frees the index's array. With count 0 and a null array, the
  // rows become empty but are still stamped with the current generation.
  EntityArray &s = state();
  s.rows.assign(array, array + count);
  s.generation = vdbrGeneration();
  qyLocIndexFree(&array);
  return static_cast<int>(s.rows.size());
}

// Null when no library is selected; otherwise a pointer into the vector, which the next
// mainiLibrariesSelect can move.
static void *entarr_libraries(void) {
  EntityArray &s = state();
  return s.libraries.empty() ? nullptr : s.libraries.data();
}

// When the group has no kind set, count stays 0 and array stays null, so the previous rows are
// still replaced by an empty array.
int mainiEntityArrayBuild(int sortKey, int entityLong, int parentLong, int fileLong, int caseSensitive,
                          int group) {
  LsList *kinds = mainiLocatorKindSet(group);
  long count = 0;
  VdbfEntity **array = nullptr;
  if (kinds)
    qyLocIndexBuildByKind(sortKey, entityLong, parentLong, fileLong, caseSensitive, kinds, entarr_libraries(),
                          &count, &array);
  return entarr_take(count, array);
}

// Views count from 1. An out-of-range m leaves view null; the list is destroyed after the element
// is read.
static ViewLog *entarr_mainView(int m) {
  LsList *views = nullptr;
  viewListMain(&views);
  void *view = nullptr;
  if (m >= 1 && m <= lsCount(views)) lsGet(views, m, &view);
  lsDestroy(views);
  return static_cast<ViewLog *>(view);
}

int mainiEntityArrayBuildForView(int sortKey, int entityLong, int parentLong, int fileLong,
                                 int caseSensitive, int mainView, int roots) {
  ViewLog *view = entarr_mainView(mainView);
  long count = 0;
  VdbfEntity **array = nullptr;
  if (view)
    viewEntityQuery(sortKey, entityLong, parentLong, fileLong, caseSensitive, view, roots, entarr_libraries(),
                    &count, &array);
  return entarr_take(count, array);
}

// Without numbers, libraries 1 to mainiLibraryCount are all added. With numbers, only those that
// mainiLibraryGet finds are kept: numbers {2, 99} with three libraries keep only library 2.
void mainiLibrariesSelect(const int *numbers, int count) {
  EntityArray &s = state();
  s.libraries.clear();
  if (count <= 0 || !numbers) {
    for (int n = 1; n <= mainiLibraryCount(); n++) {
      void *library = nullptr;
      mainiLibraryGet(n, &library);
      s.libraries.push_back(library);
    }
    return;
  }
  for (int k = 0; k < count; k++) {
    void *library = nullptr;
    if (mainiLibraryGet(numbers[k], &library) == LS_OK) s.libraries.push_back(library);
  }
}

// ---- column texts ------------------------------------------------------------------------

static bool entarr_name(VdbfEntity *entity, bool valid, const char **text, int longName) {
  // The text is set to null when there is no entity, while the result follows the caller's
  // validity, so a valid row without a parent gives true and null.
  if (text) *text = entity ? (longName ? qyEntityLongname(entity) : qyEntityShortname(entity)) : nullptr;
  return valid;
}

bool mainiEntityArrayName(int i, const char **text, int longName) {
  VdbfEntity *entity = entarr_row(i);
  return entarr_name(entity, entity != nullptr, text, longName);
}

bool mainiEntityArrayParentName(int i, const char **text, int longName) {
  return entarr_name(entarr_parent(i), entarr_row(i) != nullptr, text, longName);
}

bool mainiEntityArrayFileName(int i, const char **text, int longName) {
  return entarr_name(entarr_file(i), entarr_row(i) != nullptr, text, longName);
}

bool mainiEntityArrayKindName(int i, const char **text) {
  VdbfEntity *entity = entarr_row(i);
  if (text) *text = entity ? qyKindGroupName(qyEntityKind(entity)) : nullptr;
  return entity != nullptr;
}

// Frees *text, then gives a new copy of the entity's file name and its line.
static long entarr_filename(VdbfEntity *entity, char **text) {
  // The caller's old text is freed even when there is no entity, so *text always ends either null
  // or a new copy.
  if (text) {
    memFree(*text, "entarr_filename");
    *text = nullptr;
  }
  if (!entity) return 0;
  char *name = nullptr;
  long line = 0;
  qyEntityFilename(entity, &name, &line);
  // A missing name forces the line to 0.
  if (!name) line = 0;
  if (text) *text = name;
  else memFree(name, "entarr_filename");
  return line;
}

long getEntityFilenameFromIndex(int i, char **text) { return entarr_filename(entarr_row(i), text); }

long mainiEntityArrayParentFilename(int i, char **text) { return entarr_filename(entarr_parent(i), text); }

// The file entity's line is dropped, and 0 is always returned.
long mainiEntityArrayFileFilename(int i, char **text) {
  entarr_filename(entarr_file(i), text);
  return 0;
}

// ---- history, popups and views -----------------------------------------------------------

bool mainiEntityArrayToHistory(int i) {
  // Nothing is appended for an invalid row.
  VdbfEntity *entity = entarr_row(i);
  return entity && mainiHistoryAdd(entity) == LS_OK;
}

// The common step of the popups: appends the entity to the history, then builds its popup.
static bool entarr_popup(VdbfEntity *entity, ViewPopup *popup) {
  // Clearing the popup first leaves it empty on every failure path; the popup is filled only after
  // the history entry succeeds.
  if (popup) *popup = ViewPopup{};
  if (!entity || mainiHistoryAdd(entity) != LS_OK) return false;
  if (popup) mainiEntityViewPopup(entity, popup);
  return true;
}

bool mainiEntityArrayViewPopup(int i, ViewPopup *popup) { return entarr_popup(entarr_row(i), popup); }

bool mainiEntityArrayParentViewPopup(int i, ViewPopup *popup) { return entarr_popup(entarr_parent(i), popup); }

bool mainiEntityArrayFileViewPopup(int i, ViewPopup *popup) { return entarr_popup(entarr_file(i), popup); }

// Returns 0 when the view number, the row or the starting configuration fails; otherwise the
// result of diagNew.
int mainiEntityArrayOpenView(int view, int i, OptionList *options) {
  ViewLog *log = viewByNumber(view);
  VdbfEntity *entity = entarr_row(i);
  if (!log || !entity) return 0;
  ViewConfig *configuration = nullptr;
  viewStartConfig(log, entity, &configuration);
  if (!configuration) return 0;
  return diagNew(configuration, entity, DIAG_SCREEN, options);
}

int mainiEntityArrayLocate(const int *rows, int count, const char *name, const char *file, long line,
                           long column, int exact) {
  // A null rows list or an empty name returns -1 before any lookup.
  if (!rows || !name || !*name) return -1;
  VdbfEntity *entity = nullptr;
  long foundLine = 0;
  mainiEntityLookup(name, file, line, column, exact, &entity, &foundLine);
  if (!entity) return -1;
  // Matches by entity pointer and returns the position in rows, not the row index: with rows {5,
  // 2, 7} and the entity at row 2, the result is 1.
  for (int k = 0; k < count; k++)
    if (entarr_row(rows[k]) == entity) return k;
  return -1;
}

int mainiEntityArrayFind(const int *rows, int count, const char *name, const char *file, long line,
                         long column, int exact) {
  // A miss, -1, becomes 0, so it looks the same as a match at the first position.
  int k = mainiEntityArrayLocate(rows, count, name, file, line, column, exact);
  return k < 0 ? 0 : k;
}
