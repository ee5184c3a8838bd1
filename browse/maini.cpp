// maini.cpp - the browser interface layer: entity history, popups of views, view opening,
// locator lists, libraries, paths and the older current-entity-list interface.
#include "browse/maini.h"

#include <string>
#include <vector>

#include "browse/attrib.h"
#include "browse/classbr.h"
#include "browse/decl.h"
#include "browse/diag.h"
#include "browse/kind.h"
#include "browse/lookup.h"
#include "browse/main.h"
#include "browse/prop.h"
#include "browse/textdiag.h"
#include "browse/tree.h"
#include "browse/view.h"
#include "database/place.h"
#include "database/qy.h"
#include "runtime/fil.h"
#include "runtime/kvrhome.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"

// Module state lives to the end of the process and is never destroyed: what it owns stays
// reachable, and nothing is torn down while exit handlers may still run.
template <typename T>
static T &maini_forever() {
  // Allocates a T that is never deleted. The statics below are references bound to these objects
  // during static initialisation.
  return *new T;
}

// Library handles from qyLibraryList; library n is index n - 1.
static std::vector<void *> &maini_libraries = maini_forever<std::vector<void *>>();
// Locator titles and kind groups are loaded together by mainiLocatorKindsLoad and indexed alike
// from 1, but their counts come from two separate properties.
static std::vector<std::string> &maini_kindTitles = maini_forever<std::vector<std::string>>();
static std::vector<LsList *> &maini_kindGroups = maini_forever<std::vector<LsList *>>();  // kind sets, owned
// Replaced, and the old set destroyed, by each mainiLocatorFilesLoad.
static LsList *maini_fileKinds = nullptr;                                                 // kind set, owned
static std::vector<VdbfEntity *> &maini_allFiles = maini_forever<std::vector<VdbfEntity *>>();
// Tells "not loaded" apart from "loaded and empty". The file queries answer as unknown until this
// is set.
static bool maini_allFilesMade = false;
static std::vector<VdbfEntity *> &maini_allEntities = maini_forever<std::vector<VdbfEntity *>>();
// Makes mainiAllEntitiesLoad fill the list only once until a reset or close clears it.
static bool maini_allEntitiesMade = false;
// Built by mainiEntityListBuild; entity n of the list is index n - 1.
static std::vector<VdbfEntity *> &maini_entityList = maini_forever<std::vector<VdbfEntity *>>();  // current list
// Holds the text whose c_str mainiGetLibrarySrcDir returns, so that pointer stays valid until the
// next call.
static std::string &maini_librarySrcDir = maini_forever<std::string>();

// The copy belongs to the caller, who frees it with memFree.
static char *maini_copy(const std::string &text, const char *tag) { return memStr(text.c_str(), tag); }

// ---- start and reset -------------------------------------------------------------------

void mainiInit(void) {
  text_diagListCreate();
  decl_diagListCreate();
  tree_diagListCreate();
  mainiClassListsCreate();
}

void mainiReset(void) {
  // When a database is open, the close broadcast also clears the file and entity lists through
  // mainiSignalDbClose. The entity lists are then cleared again here, so they are empty even when
  // nothing was open.
  mainDbClose();
  maini_allEntities.clear();
  maini_allEntitiesMade = false;
  maini_entityList.clear();
}

static std::string &maini_language = *new std::string;

// Unknown codes give "", so the stored name is never taken from a null pointer.
void mainiSignalDbOpen(int language) { maini_language = mainLanguageName(language); }

const char *mainiGetLanguageName(void) { return maini_language.c_str(); }

// The made flags go back to false, so the next ensure or load queries the newly opened database.
void mainiSignalDbClose(void) {
  // These lists hold entities of the database being closed; nothing may read them later.
  maini_allFiles.clear();
  maini_allFilesMade = false;
  maini_allEntities.clear();
  maini_allEntitiesMade = false;
  maini_entityList.clear();
}

// ---- history ---------------------------------------------------------------------------

static VdbfEntity *maini_entry(int n) {
  VdbfEntity *entity = nullptr;
  mainiHistoryGet(n, &entity);
  return entity;
}

// Appends entry n's entity again; a history [A, B] becomes [A, B, A] after mainiHistoryRevisit(1).
int mainiHistoryRevisit(int n) {
  VdbfEntity *entity = maini_entry(n);
  if (!entity) return LS_BAD_POSITION;
  return mainiHistoryAdd(entity);
}

bool mainiHistoryName(int n, char **text) {
  VdbfEntity *entity = maini_entry(n);
  if (!entity) return false;
  // With text null this only reports whether entry n exists. Otherwise *text gets a new copy of
  // the expanded "[name]".
  if (text) *text = maini_copy(attribExpand("[name]", nullptr, entity), "mainiHistoryName");
  return true;
}

// The pointer comes from the query layer and is not a copy.
const char *mainiHistoryShortName(int n) {
  VdbfEntity *entity = maini_entry(n);
  return entity ? qyEntityShortname(entity) : nullptr;
}

bool mainiHistorySameEntity(int a, int b) {
  // The history holds canonical handles: one entity, one handle.
  VdbfEntity *x = maini_entry(a);
  // An out-of-range a gives false, even when b is out of range too.
  return x && x == maini_entry(b);
}

// *text is always written, as null or a file name from qyEntityFilename, unless text itself is
// null.
void mainiHistoryFilename(int n, char **text) {
  if (!text) return;
  *text = nullptr;
  if (VdbfEntity *entity = maini_entry(n)) qyEntityFilename(entity, text, nullptr);
}

// The line is forced to 0 when no file name comes back. The name goes to the caller when text is
// given; otherwise it is freed here.
static long maini_fileLine(VdbfEntity *entity, char **text) {
  char *name = nullptr;
  long line = 0;
  if (entity) qyEntityFilename(entity, &name, &line);
  if (!name) line = 0;
  if (text) *text = name;
  else memFree(name, "maini_fileLine");
  return line;
}

long getEntityFilenameFromHistoryEntity(int n, char **text) {
  if (text) {
    // The old *text is freed first, so the caller must pass null or a text it got from an earlier
    // call.
    memFree(*text, "getEntityFilenameFromHistoryEntity");
    *text = nullptr;
  }
  return maini_fileLine(maini_entry(n), text);
}

long mainiHistoryFileLine(int n, char **text) { return maini_fileLine(maini_entry(n), text); }

// Returns -1 for an entry outside the history, while an entry with no file gives 0 through
// maini_fileLine.
long mainiHistoryFileAndLine(int n, char **text) {
  if (!maini_entry(n)) {
    if (text) *text = nullptr;
    return -1;
  }
  return maini_fileLine(maini_entry(n), text);
}

bool mainiHistoryHasFile(int n) {
  VdbfEntity *entity = maini_entry(n);
  if (!entity) return false;
  char *name = nullptr;
  qyEntityFilename(entity, &name, nullptr);
  bool has = name != nullptr;
  memFree(name, "mainiHistoryHasFile");
  return has;
}

// An unknown entry answers 1, the same as an active line.
unsigned char mainiHistoryQuery(int n, long line) {
  VdbfEntity *entity = maini_entry(n);
  if (!entity) return 1;
  return qyFileLineActive(entity, line) ? 1 : 0;
}

// An empty name is refused before any lookup. Otherwise the entity found by mainiEntityLookup is
// appended.
bool mainiHistoryAddByName(const char *name, const char *file, long line, long column, int exact) {
  if (!name || !*name) return false;
  VdbfEntity *entity = nullptr;
  long foundLine = 0;
  mainiEntityLookup(name, file, line, column, exact, &entity, &foundLine);
  if (!entity) return false;
  return mainiHistoryAdd(entity) == LS_OK;
}

// ---- popups and views ------------------------------------------------------------------

bool mainiHistoryViewPopup(int n, ViewPopup *popup) {
  VdbfEntity *entity = maini_entry(n);
  // The popup is emptied before the entry check, so it is valid to free even when false is
  // returned.
  if (popup) *popup = ViewPopup{};
  if (!entity) return false;
  mainiEntityViewPopup(entity, popup);
  return true;
}

void mainiGetViewPopup(int n, ViewPopup *popup) { mainiHistoryViewPopup(n, popup); }

// The main views, in viewListMain's order. The list is rebuilt at every call, so view numbers from
// m follow the current views.
static std::vector<ViewLog *> maini_mainViews(void) {
  LsList *views = nullptr;
  viewListMain(&views);
  std::vector<ViewLog *> out = lsVector<ViewLog>(views);
  lsDestroy(views);
  return out;
}

int mainwx_getViewCount(void) { return static_cast<int>(maini_mainViews().size()); }

// The old *text is freed first. m counts from 1 within the main views, not within all views.
void mainwx_getViewString(int m, char **text) {
  if (!text) return;
  memFree(*text, "mainwx_getViewString");
  *text = nullptr;
  std::vector<ViewLog *> views = maini_mainViews();
  if (m < 1 || static_cast<size_t>(m) > views.size()) return;
  const char *name = viewName(views[m - 1]);
  *text = name ? memStr(name, "mainwx_getViewString") : nullptr;
}

int mainiViewFind(const char *name) {
  if (!name) return 0;
  ViewLog *view = nullptr;
  viewFind(name, &view);
  // Returns 0 for a missing view and otherwise viewNumber's value, the number viewByNumber
  // accepts.
  return view ? viewNumber(view) : 0;
}

// True only when the view both applies and is checked for entry n's entity; view is a view number,
// not a popup position.
bool mainiViewApplies(int n, int view) {
  VdbfEntity *entity = maini_entry(n);
  ViewLog *log = viewByNumber(view);
  if (!entity || !log || !viewName(log)) return false;
  bool applies = false, checked = false;
  historyViewTest(log, entity, &applies, &checked);
  return applies && checked;
}

// Opens the view for the entity on the screen and applies the configuration's saved
// option settings to the diagram that was opened.
static int maini_open(ViewLog *view, VdbfEntity *entity, OptionList *options) {
  if (!view || !entity) return 0;
  ViewConfig *configuration = nullptr;
  viewStartConfig(view, entity, &configuration);
  if (!configuration) return 0;
  // The diagram kind is returned whether or not options were applied. The saved options reach the
  // diagram only when its kind has a current function that returns one.
  int kind = diagNew(configuration, entity, DIAG_SCREEN, options);
  const DiagKind *functions = diagKindFunctions(kind);
  Diag *opened = functions && functions->current ? functions->current() : nullptr;
  if (opened) viewApplyOptions(configuration, opened->options, entity);
  return kind;
}

// The third argument is ignored.
int mainiOpenView(int view, int n, int, OptionList *options) {
  return maini_open(viewByNumber(view), maini_entry(n), options);
}

void mainiPrintView(int view, int n, OptionList *options) {
  ViewLog *log = viewByNumber(view);
  VdbfEntity *entity = maini_entry(n);
  if (!log || !entity) return;
  ViewConfig *configuration = nullptr;
  viewStartConfig(log, entity, &configuration);
  // Prints through stDiagram instead of opening a screen diagram; nothing happens without a start
  // configuration.
  if (configuration) stDiagram(configuration, entity, options);
}

// ---- locator lists ---------------------------------------------------------------------

static void maini_dropGroups(void) {
  // The groups are owned kind sets, so each is destroyed before the vector is emptied.
  for (LsList *set : maini_kindGroups) lsDestroy(set);
  maini_kindGroups.clear();
}

int mainiLocatorKindsLoad(void) {
  // Old titles and groups are dropped first, so a reload never mixes two configurations.
  maini_kindTitles.clear();
  maini_dropGroups();
  PropValue titles;
  propGet(nullptr, nullptr, "LocatorKindsTitles", nullptr, &titles);
  // Each element of a text list is a list of words; a title is its first word.
  for (LsList *element : lsVector<LsList>(titles.list())) {
    const char *title = propElementWord(element, 1);
    maini_kindTitles.push_back(title ? title : "");
  }
  PropValue groups;
  propGet(nullptr, nullptr, "LocatorKinds", nullptr, &groups);
  // The handles of the inner sets move into maini_kindGroups. Only the outer list is destroyed,
  // and without a callback, so the sets themselves survive.
  LsList *sets = groups.takeList();
  maini_kindGroups = lsVector<LsList>(sets);
  lsCBDestroy(sets, nullptr);  // the sets themselves are kept
  // The count returned is that of the titles; a group without a title, or a title without a group,
  // is still reachable by number.
  return static_cast<int>(maini_kindTitles.size());
}

bool mainiLocatorKindTitle(int n, const char **text) {
  if (n < 1 || static_cast<size_t>(n) > maini_kindTitles.size()) return false;
  // The pointer stays valid until the next mainiLocatorKindsLoad.
  if (text) *text = maini_kindTitles[n - 1].c_str();
  return true;
}

static LsList *maini_group(int n) {
  if (n < 1 || static_cast<size_t>(n) > maini_kindGroups.size()) return nullptr;
  return maini_kindGroups[n - 1];
}

int mainiLocatorKindCount(int n) { return lsCount(maini_group(n)); }

// The set stays owned here; callers must not destroy it.
LsList *mainiLocatorKindSet(int n) { return maini_group(n); }

// names, when given, must have room for every kind in the set. With names null this only counts.
static int maini_kindNames(LsList *set, const char **names) {
  int i = 0;
  for (QyKind *kind : lsVector<QyKind>(set)) {
    if (names) names[i] = qyKindName(kind);
    i++;
  }
  return i;
}

// False both for an unknown group and for an empty one.
bool mainiLocatorKindNames(int n, const char **names) { return maini_kindNames(maini_group(n), names) > 0; }

int mainiLocatorFilesLoad(void) {
  lsDestroy(maini_fileKinds);
  PropValue files;
  propGet(nullptr, nullptr, "LocatorAllFiles", nullptr, &files);
  maini_fileKinds = files.takeList();
  return lsCount(maini_fileKinds);
}

void mainiLocatorFileKindNames(const char **names) { maini_kindNames(maini_fileKinds, names); }

void mainiAllFilesLoad(void) {
  maini_allFiles.clear();
  // Marked as made even when there are no file kinds, so ensure does not query again.
  maini_allFilesMade = true;
  if (!maini_fileKinds || lsIsEmpty(maini_fileKinds)) return;  // no file kinds: no files
  LsList *files = nullptr;
  qyEntityList(maini_fileKinds, nullptr, &files);
  maini_allFiles = lsVector<VdbfEntity>(files);
  lsDestroy(files);
}

void mainiAllFilesEnsure(void) {
  if (!maini_allFilesMade) mainiAllFilesLoad();
}

int mainiAllFilesCount(void) { return static_cast<int>(maini_allFiles.size()); }

// Iterates by returning the next number. With 3 files, n 1 gives 2, n 2 gives 3, and n 3 sets
// *longName and gives -1.
int mainiAllFilesNext(const char **longName, int n) {
  if (!maini_allFilesMade || n < 1 || static_cast<size_t>(n) > maini_allFiles.size()) return -1;
  if (longName) *longName = qyEntityLongname(maini_allFiles[n - 1]);
  return static_cast<size_t>(n) == maini_allFiles.size() ? -1 : n + 1;
}

// Three passes from strictest to loosest: equal long name, then a matching folder tail, then equal
// base name. The result is a number from 1, or -1 when nothing matches or the file list is not
// loaded.
int get_FileEntityIndex(const char *path) {
  if (!maini_allFilesMade || !path || !*path) return -1;
  for (size_t i = 0; i < maini_allFiles.size(); i++) {
    const char *name = qyEntityLongname(maini_allFiles[i]);
    if (name && strCmp(name, path) == 0) return static_cast<int>(i + 1);
  }
  // A path with folders matches a file whose path ends with them (of two files with one
  // base name, the one asked for); then the base name alone.
  for (size_t i = 0; i < maini_allFiles.size(); i++) {
    const char *name = qyEntityLongname(maini_allFiles[i]);
    if (name && placeTailMatches(name, path)) return static_cast<int>(i + 1);
  }
  // The base-name pass returns the first file in list order when several share a base name.
  std::string leaf = filLeafPart(path);
  for (size_t i = 0; i < maini_allFiles.size(); i++) {
    const char *name = qyEntityLongname(maini_allFiles[i]);
    if (name && leaf == filLeafPart(name)) return static_cast<int>(i + 1);
  }
  return -1;
}

static VdbfEntity *maini_file(int n) {
  if (n < 1 || static_cast<size_t>(n) > maini_allFiles.size()) return nullptr;
  return maini_allFiles[n - 1];
}

bool mainiFileToHistory(int n) {
  VdbfEntity *file = maini_file(n);
  return file && mainiHistoryAdd(file) == LS_OK;
}

// The file is appended to the history before its popup is built, so it is in the history even when
// no view applies.
bool mainiFileViewPopup(int n, ViewPopup *popup) {
  if (popup) *popup = ViewPopup{};
  VdbfEntity *file = maini_file(n);
  if (!file) return false;
  mainiHistoryAdd(file);
  mainiEntityViewPopup(file, popup);
  return true;
}

const char *mainiFileShownName(const char *longName) { return longName ? qyFileShownName(longName) : nullptr; }

unsigned char mainiFileQuery(const char *longName, long line) {
  if (!longName || !*longName || !maini_allFilesMade) return 1;
  for (VdbfEntity *file : maini_allFiles)
    if (attribExpand("[fullname]", nullptr, file) == longName) return qyFileLineActive(file, line) ? 1 : 0;
  return 1;
}

static std::vector<VdbfEntity *> maini_entities(LsList *kinds) {
  LsList *list = nullptr;
  qyEntityList(kinds, nullptr, &list);
  std::vector<VdbfEntity *> out = lsVector<VdbfEntity>(list);
  lsDestroy(list);
  return out;
}

// Fills the list only once. Each of count rounds appends every entity, so a database of 100
// entities with count 3 gives 300 entries; count 0 or less runs one round.
int mainiAllEntitiesLoad(const int *libraries, int count) {
  if (maini_allEntitiesMade) return static_cast<int>(maini_allEntities.size());
  maini_allEntitiesMade = true;
  // The database layer does not narrow by library: each listed library adds every entity.
  int rounds = count > 0 ? count : 1;
  for (int i = 0; i < rounds; i++) {
    std::vector<VdbfEntity *> all = maini_entities(nullptr);
    maini_allEntities.insert(maini_allEntities.end(), all.begin(), all.end());
  }
  (void)libraries;
  return static_cast<int>(maini_allEntities.size());
}

// ---- libraries -------------------------------------------------------------------------

void mainiLibrariesLoad(void) {
  LsList *list = nullptr;
  qyLibraryList(&list);
  // Replaces the handle list on every load; library numbers follow this order.
  maini_libraries = lsVector<void>(list);
  lsDestroy(list);
}

int mainiLibraryCount(void) { return static_cast<int>(maini_libraries.size()); }

int mainiLibraryGet(int n, void **library) {
  bool valid = n >= 1 && static_cast<size_t>(n) <= maini_libraries.size();
  // *library is set to null for a number outside the list.
  if (library) *library = valid ? maini_libraries[n - 1] : nullptr;
  return valid ? LS_OK : LS_BAD_POSITION;
}

void mainwx_getLibraryNameString(int n, char **text) {
  if (!text) return;
  *text = nullptr;
  void *library = nullptr;
  // *text stays null for an unknown number; otherwise qyLibraryInfo writes the name.
  if (mainiLibraryGet(n, &library) == LS_OK) qyLibraryInfo(library, text, nullptr);
}

int mainiLibraryFind(const char *name) {
  if (!name) return 0;
  for (size_t i = 0; i < maini_libraries.size(); i++) {
    char *libraryName = nullptr;
    qyLibraryInfo(maini_libraries[i], &libraryName, nullptr);
    // An exact, case-sensitive match; the result counts from 1, and 0 means not found.
    bool same = libraryName && strCmp(libraryName, name) == 0;
    memFree(libraryName, "mainiLibraryFind");
    if (same) return static_cast<int>(i + 1);
  }
  return 0;
}

const char *mainiGetLibrarySrcDir(void) {
  int language = mainGetLanguage();
  // Only Ada 83 and Ada 95 databases have a library source folder; every other language gives
  // null.
  if (language != MAIN_LANG_ADA83 && language != MAIN_LANG_ADA95) return nullptr;
  char *dir = kvrhomeDir(language == MAIN_LANG_ADA83 ? "conf/varnlok/ada/ada83" : "conf/varnlok/ada/ada95", nullptr);
  maini_librarySrcDir = dir ? dir : "";
  memFree(dir, "mainiGetLibrarySrcDir");
  return maini_librarySrcDir.c_str();
}

// ---- paths -----------------------------------------------------------------------------

static char *maini_homeFile(const std::string &relative) { return kvrhomeFile(relative.c_str(), nullptr); }

char *mainiGetHtmlDir(const char *directory, const char *name) {
  if (!directory || !name) return nullptr;
  std::string path = std::string(directory) + "/" + name + "_html";
  // directory "/p" and name "x" give "/p/x_html" standardised by filNameStd; the result comes
  // straight from filNameStd.
  return filNameStd(path.c_str(), 1, nullptr);
}

char *mainiGetHtmlIndex(const char *directory) {
  if (!directory) return nullptr;
  std::string path = std::string(directory) + "/index.html";
  return filNameStd(path.c_str(), 1, nullptr);
}

char *mainiGetManualIndex(const char *name) {
  if (!name) return nullptr;
  return maini_homeFile(std::string("doc/manuals/html/") + name + "/manual/index.html");
}

char *mainiGetManualPdf(const char *name) {
  if (!name) return nullptr;
  return maini_homeFile(std::string("doc/manuals/pdf/") + name + ".pdf");
}

char *mainiGetQuickstartIndex(const char *name) {
  if (!name) return nullptr;
  return maini_homeFile(std::string("/doc/manuals/html/") + name + "/quickstart/index.html");
}

char *mainiGetSamplePath(const char *project, const char *file, const char *program) {
  if (!project || !file || !program) return nullptr;
  return maini_homeFile(std::string("sample/") + program + "/" + project + "/" + file);
}

char *mainiGetSampleHtmlIndex(const char *project, const char *program) {
  if (!project || !program) return nullptr;
  return maini_homeFile(std::string("sample/") + program + "/" + project + "/html/index.html");
}

// ---- the current entity list -----------------------------------------------------------

static VdbfEntity *maini_listed(int n) {
  if (n < 1 || static_cast<size_t>(n) > maini_entityList.size()) return nullptr;
  return maini_entityList[n - 1];
}

int mainiEntityListBuild(const int *libraries, int count, int group) {
  // Group 0 returns 0 and keeps the current list as it was.
  if (group == 0) return 0;
  maini_entityList.clear();
  LsList *kinds = nullptr;
  // A negative group lists entities of every kind, since null kinds are handed to the query.
  if (group > 0) {
    kinds = maini_group(group);
    if (!kinds) return 0;  // an unknown group lists nothing
  }
  // As in mainiAllEntitiesLoad, each round appends the full result again, and the libraries are
  // not used.
  int rounds = count > 0 ? count : 1;
  for (int i = 0; i < rounds; i++) {
    std::vector<VdbfEntity *> found = maini_entities(kinds);
    maini_entityList.insert(maini_entityList.end(), found.begin(), found.end());
  }
  (void)libraries;
  return static_cast<int>(maini_entityList.size());
}

int mainiEntityListCount(void) { return static_cast<int>(maini_entityList.size()); }

// Looks the name up once, then checks the entity at each list position in positions[0..count). The
// result is the index i into positions, and 0 when nothing is found.
int mainiEntityListFind(const int *positions, int count, const char *name, const char *file, long line,
                        long column, int exact) {
  if (!positions || !name || !*name) return 0;
  VdbfEntity *entity = nullptr;
  long foundLine = 0;
  mainiEntityLookup(name, file, line, column, exact, &entity, &foundLine);
  if (!entity) return 0;
  for (int i = 0; i < count; i++)
    if (maini_listed(positions[i]) == entity) return i;
  return 0;
}

// The attribute text expanded for entity n of the current list into *text (freed first).
static bool maini_listExpand(int n, char **text, const char *attribute) {
  if (!text) return false;
  memFree(*text, "maini_listExpand");
  *text = nullptr;
  VdbfEntity *entity = maini_listed(n);
  if (!entity) return false;
  *text = maini_copy(attribExpand(attribute, nullptr, entity), "maini_listExpand");
  return true;
}

bool get_anEntityname(int n, char **text, int longName) {
  // longName non-zero selects "[fullname]", zero selects "[name]".
  return maini_listExpand(n, text, longName ? "[fullname]" : "[name]");
}

bool get_anEntitysKind(int n, char **text) { return maini_listExpand(n, text, "[kind]"); }

long maini_get_Entity_Filename(int n, char **text) { return maini_fileLine(maini_listed(n), text); }

bool mainiEntityListViewPopup(int n, ViewPopup *popup) {
  if (popup) *popup = ViewPopup{};
  VdbfEntity *entity = maini_listed(n);
  if (!entity) return false;
  // The listed entity is appended to the history even when no view applies.
  mainiHistoryAdd(entity);
  mainiEntityViewPopup(entity, popup);
  return true;
}

int mainiEntityListOpenView(int view, int n, OptionList *options) {
  VdbfEntity *entity = maini_listed(n);
  ViewLog *log = viewByNumber(view);
  if (!entity || !log) return 0;
  ViewConfig *configuration = nullptr;
  viewStartConfig(log, entity, &configuration);
  if (!configuration) return 0;
  // Returns the diagram kind without applying saved view options, unlike mainiOpenView.
  return diagNew(configuration, entity, DIAG_SCREEN, options);
}

void mainiEntityListDeclaredIn(int n, char **text) {
  if (!text) return;
  *text = nullptr;
  VdbfEntity *entity = maini_listed(n);
  std::string name;
  if (entity) {
    PropValue relation;
    propGet(nullptr, nullptr, "LocatorDeclaredinRelation", nullptr, &relation);
    if (relation.list() && !lsIsEmpty(relation.list())) {
      LsList *references = nullptr;
      // The reference kinds come from the LocatorDeclaredinRelation property. Only the first
      // reference found is used, and its referenced entity's "[name]" becomes the answer.
      qyReferenceList(entity, relation.list(), nullptr, &references);
      std::vector<QyReference *> found = lsVector<QyReference>(references);
      if (!found.empty()) name = attribExpand("[name]", nullptr, found.front()->referenced);
      qyReferenceListDestroy(references);
    }
  }
  // Always a new copy, so the caller frees every result alike.
  *text = maini_copy(name, "mainiEntityListDeclaredIn");
}

void mainiProjectMetrics(int *classes, int *files, int *functions, int *lines) {
  *classes = *files = *functions = *lines = 0;
  if (mainIsOpen()) qyProjectMetrics(classes, files, functions, lines);
}
