// entarr.h - the selected-entity array: the entity locator's sorted rows (the entities of
// one locator kind group or of one main view), and each row's texts, history entries,
// popups of views and views, asked for by row index.
//
// Rows count from 0 to count - 1 and stay valid until the next build; each build replaces
// the array. The array holds entities of the database open when it was built: once that
// database is closed it counts as empty. Every row index is checked: one out of range (or
// any index when no array was built) gives false, none, 0 or an empty popup and appends
// nothing to the history. Operations marked "appends" add exactly one history entry
// (maini.h) when they succeed and none otherwise.
//
// Sort keys (database/qyloc.h): 0 Declared In first, 1 Entity first, 2 File first, 3 Kind
// first; the entity id ends every comparison, so equal-looking rows keep their order from
// one build to the next.
//
// Texts: the column texts are read-only (query layer); the file names of
// getEntityFilenameFromIndex and its two siblings are new copies, and the text passed in
// is freed first (memFree).
#ifndef VLK_BROWSE_ENTARR_H
#define VLK_BROWSE_ENTARR_H

struct OptionList;
struct ViewPopup;

// Builds the array of the entities whose kind is in locator kind group n (from 1,
// maini.h mainiLocatorKindsLoad); a group out of range gives an empty array. Returns the
// count.
int mainiEntityArrayBuild(int sortKey, int entityLong, int parentLong, int fileLong, int caseSensitive,
                          int group);
// Builds the array of the entities main view m (from 1) lists, its roots only when roots
// is set; a main view out of range gives an empty array. Returns the count.
int mainiEntityArrayBuildForView(int sortKey, int entityLong, int parentLong, int fileLong,
                                 int caseSensitive, int mainView, int roots);
// The selected libraries become libraries numbers[0 .. count-1] of the library list, or
// all of them when count is 0. They travel with every build and narrow nothing with this
// database layer.
void mainiLibrariesSelect(const int *numbers, int count);

// Column texts of row i (long or short names); false and null for an invalid row, true
// and null for a row without a parent or file.
bool mainiEntityArrayName(int i, const char **text, int longName);
bool mainiEntityArrayParentName(int i, const char **text, int longName);
bool mainiEntityArrayFileName(int i, const char **text, int longName);
bool mainiEntityArrayKindName(int i, const char **text);  // the kind's group name

// The file name (new copy) of row i's entity, its parent and its file entity, with the
// line (the file entity's is always 0); null and 0 when there is no such entity.
long getEntityFilenameFromIndex(int i, char **text);
long mainiEntityArrayParentFilename(int i, char **text);
long mainiEntityArrayFileFilename(int i, char **text);

bool mainiEntityArrayToHistory(int i);  // appends
// Append row i's entity (its parent, its file entity) to the history, then fill the popup
// of views that apply to it; false with an empty popup when there is no such entity.
bool mainiEntityArrayViewPopup(int i, ViewPopup *popup);
bool mainiEntityArrayParentViewPopup(int i, ViewPopup *popup);
bool mainiEntityArrayFileViewPopup(int i, ViewPopup *popup);
// Opens view number view (among all views) for row i's entity with the options as given;
// the view kind, 0 when the row is invalid or the view does not start at the entity.
int mainiEntityArrayOpenView(int view, int i, OptionList *options);
// Looks the entity up by name (mainiEntityLookup) and returns the position, in
// rows[0 .. count-1], of the first row index whose entity it is; 0 when the lookup finds
// nothing or no listed row holds it (so 0 also means not found).
int mainiEntityArrayFind(const int *rows, int count, const char *name, const char *file, long line,
                         long column, int exact);
// The same, -1 when the lookup finds nothing or no listed row holds it.
int mainiEntityArrayLocate(const int *rows, int count, const char *name, const char *file, long line,
                           long column, int exact);

#endif
