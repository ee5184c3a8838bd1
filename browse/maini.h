// maini.h - the browser interface layer: the GUI's door to the browsing core. The GUI
// never holds a database entity; it names entities by their number in the entity history
// (from 1) and asks here for names, file positions, popups of views, locator lists and
// diagrams.
//
// The few other browse headers the GUI includes each serve one need and follow the same
// rule (entities by history number): main.h and mainwx.h start the core and open and close
// the database; draw.h takes the screen's text measure; classbr.h serves the class
// browser; entarr.h the locator's rows; history.h the popups of views; diag.h each diagram
// kind's functions (its list of open diagrams, the current one, its option menu, with
// option.h for the menu's entries); decl.h, tree.h and textdiag.h are read only where a
// diagram of that kind is copied for drawing or printing (gui/drawmodel.cpp,
// gui/printouts.cpp).
//
// The history: appending never removes or reorders entries; the same entity may stand in
// it many times; entry N names the same entity for the rest of the process. Operations
// marked "appends" add exactly one entry when they succeed and none when they fail;
// no other operation adds any. mainiHistoryCount gives the number of entries, so the GUI
// learns the number of a new entry from the core. Entries appended while a database was
// open are not used after it is closed.
//
// Texts: "new copy" results are the caller's (memFree); "read-only" ones belong to the
// core (query layer, view table, module buffers). An in/out text parameter is freed first
// (memFree) and then replaced.
//
// Numbers: view numbers are 1-based positions in the view table (view order); main-view
// numbers 1-based positions among the views whose Main is true; locator kind groups,
// files of the all-files list, libraries and entities of the current entity list count
// from 1. Numbers out of range give false, 0, -1 or no text as each operation says, and
// change nothing. Lists that were never loaded behave as empty ones.
#ifndef VLK_BROWSE_MAINI_H
#define VLK_BROWSE_MAINI_H

// The history itself and the popups of views (ViewPopup, mainiPopupFree,
// mainiHistoryCount, mainiHistoryAdd, mainiHistoryGet, mainiEntityViewPopup) are in the
// module below the diagrams, which reach them from there.
#include "browse/history.h"

struct LsList;
struct OptionList;
struct VdbfEntity;

// Start and reset.
void mainiInit(void);
// mainDbClose, then drops the all-entities and current entity lists.
void mainiReset(void);
// Part of the close broadcast (main.h): drops the lists that hold entities of the closing
// database (all files, all entities, the current entity list).
void mainiSignalDbClose(void);
// Part of the open broadcast: keeps the name of the opened database's language, which
// mainiGetLanguageName gives ("C", "C++", ...; "" before the first open) until the next
// open replaces it.
void mainiSignalDbOpen(int language);
const char *mainiGetLanguageName(void);  // read-only

// History.
int mainiHistoryRevisit(int n);                               // appends entry n's entity
bool mainiHistoryName(int n, char **text);                    // "[name]", new copy
const char *mainiHistoryShortName(int n);                     // read-only or null
bool mainiHistorySameEntity(int a, int b);                    // both name one entity
void mainiHistoryFilename(int n, char **text);                // new copy or null
long getEntityFilenameFromHistoryEntity(int n, char **text);  // in/out text; line
long mainiHistoryFileLine(int n, char **text);                // new copy and line
long mainiHistoryFileAndLine(int n, char **text);             // as above, -1 when invalid
bool mainiHistoryHasFile(int n);
unsigned char mainiHistoryQuery(int n, long line);  // 0 inactive line of a file
bool mainiHistoryAddByName(const char *name, const char *file, long line, long column,
                           int exact);  // appends when found
bool mainiHistoryViewPopup(int n, ViewPopup *popup);
void mainiGetViewPopup(int n, ViewPopup *popup);

// Views.
int mainwx_getViewCount(void);                  // main views
void mainwx_getViewString(int m, char **text);  // in/out; main view m's name
int mainiViewFind(const char *name);            // case-blind; 0 when absent
bool mainiViewApplies(int n, int view);
// Opens view number view for entry n; returns the view kind, 0 when no configuration of
// the view starts at the entity.
int mainiOpenView(int view, int n, int reserved, OptionList *options);
void mainiPrintView(int view, int n, OptionList *options);

// Locator lists.
int mainiLocatorKindsLoad(void);                       // number of titles
bool mainiLocatorKindTitle(int n, const char **text);  // read-only
int mainiLocatorKindCount(int n);
// The kind set of group n (read-only, the layer's own); null when n is out of range.
LsList *mainiLocatorKindSet(int n);
// Fills names[0 .. count-1] with the kind names of group n (read-only texts).
bool mainiLocatorKindNames(int n, const char **names);
int mainiLocatorFilesLoad(void);
void mainiLocatorFileKindNames(const char **names);
void mainiAllFilesLoad(void);
void mainiAllFilesEnsure(void);
int mainiAllFilesCount(void);
// Long name of file n (read-only); n + 1, or -1 when n is the last file, beyond it or no
// list exists (the name is still given for the last file).
int mainiAllFilesNext(const char **longName, int n);
// Position (1-based) of the file whose full name is path, else whose full name ends with
// path's folders and name, else whose base name is path's; -1 when absent.
int get_FileEntityIndex(const char *path);
bool mainiFileToHistory(int n);                    // appends
bool mainiFileViewPopup(int n, ViewPopup *popup);  // appends
unsigned char mainiFileQuery(const char *longName, long line);
// The name under which the open database shows the file of that path (its base name, or
// the path that tells it from other files of that base name); the database's own text,
// null with no database.
const char *mainiFileShownName(const char *longName);
int mainiAllEntitiesLoad(const int *libraries, int count);

// Libraries (always empty with this database layer).
void mainiLibrariesLoad(void);
int mainiLibraryCount(void);
int mainiLibraryGet(int n, void **library);
void mainwx_getLibraryNameString(int n, char **text);
int mainiLibraryFind(const char *name);
// For languages 1 and 2 the Ada library directory under the installation home (module
// text); null otherwise.
const char *mainiGetLibrarySrcDir(void);

// Paths: new texts the caller frees, or null.
char *mainiGetHtmlDir(const char *directory, const char *name);
char *mainiGetHtmlIndex(const char *directory);
char *mainiGetManualIndex(const char *name);
char *mainiGetManualPdf(const char *name);
char *mainiGetQuickstartIndex(const char *name);
char *mainiGetSamplePath(const char *project, const char *file, const char *program);
char *mainiGetSampleHtmlIndex(const char *project, const char *program);

// Older locator interface: the current entity list.
int mainiEntityListBuild(const int *libraries, int count, int group);
int mainiEntityListCount(void);
// 0-based index into positions of the first position whose entity is the one found by
// name; 0 when absent.
int mainiEntityListFind(const int *positions, int count, const char *name, const char *file,
                        long line, long column, int exact);
bool get_anEntityname(int n, char **text, int longName);  // in/out
bool get_anEntitysKind(int n, char **text);               // in/out
long maini_get_Entity_Filename(int n, char **text);       // new copy and line
bool mainiEntityListViewPopup(int n, ViewPopup *popup);   // appends when n is valid
int mainiEntityListOpenView(int view, int n, OptionList *options);
void mainiEntityListDeclaredIn(int n, char **text);  // new copy

// The open database's totals of classes, files, functions and source lines (all 0 without
// one).
void mainiProjectMetrics(int *classes, int *files, int *functions, int *lines);

#endif
