// view.h - views: the table of named views that the view configuration defines, their
// configurations and subviews, and the questions the browser asks of them.
//
// The view table is keyed by view name without regard to case; walking it gives the view
// order, and view numbers are 1-based positions in it. A ViewLog owns its top-level
// configurations (file order; a view defined twice has two) and its per-library cache of
// main entities. A ViewConfig owns its subviews (file order), its option list (top-level
// configurations) and its option condition (subviews). Each configuration has a property
// context (prop.h), made with it.
//
// The table is emptied and recreated by viewReset at the start of every configuration
// load; every ViewLog and ViewConfig handle is invalid after that. Lists handed out here
// are new lists whose elements stay the table's, except the per-library lists of
// viewLibraryEntities, which belong to the view.
//
// Alias configurations are resolved through alias.h. Lookups that find nothing give null,
// 0 or empty lists; nothing reports an error.
#ifndef VLK_BROWSE_VIEW_H
#define VLK_BROWSE_VIEW_H

struct LsList;
struct QyKind;
struct VdbfEntity;
struct OptionList;
struct OptionValue;

// View kinds (the words of the configuration file, browse/viewkinds.def); VIEW_KIND_END is
// one past the last, the bound of every table by kind.
enum {
#define VIEW_KIND(suffix, number, word, diagram, drawing) VIEW_##suffix = number,
#include "browse/viewkinds.def"
#undef VIEW_KIND
  VIEW_KIND_END
};
// The view kind a configuration file's word names ("Alias", ...), compared without regard
// to case (0 for none).
int viewKindOfWord(const char *word);

// What a view kind draws (its row's drawing column): nothing, boxes around a main node
// (scaled and fitted), or lines of text beside a source pane. A kind that draws has its
// functions registered (diagKindSet) once the modules are started and its row in the
// drawing window's table; one that draws nothing has neither.
enum ViewDrawing { VIEW_DRAWS_NONE, VIEW_DRAWS_BOXES, VIEW_DRAWS_LINES };
// The drawing of a kind; VIEW_DRAWS_NONE for any number that is no kind.
ViewDrawing viewKindDrawing(int kind);

struct ViewLog;

struct ViewConfig {
  char *subviewName;     // subviews only; null for an unnamed one and at top level
  unsigned char loaded;  // main properties read
  LsList *mainEntity;    // kind sets, or null when unset
  LsList *mainRelation;
  LsList *mainInvRelation;
  ViewLog *view;           // top-level configurations only
  ViewConfig *parent;      // subviews only
  int kind;                // VIEW_*; 0 for a subview
  LsList *subviews;        // ViewConfig, owned
  OptionList *options;     // top-level configurations, owned
  OptionValue *condition;  // subviews, owned
};

struct ViewLog {
  char *name;
  LsList *configurations;  // ViewConfig, owned
  LsList *libraries;       // per-library main-entity cache, owned
};

void viewInit(void);
void viewFinish(void);
// Empties and recreates the view table.
void viewReset(void);

// parent null: appends a top-level configuration of that kind to the view of that name
// (creating the view); else appends a subview named name (null: unnamed) to parent.
// Takes options and condition (either may be null). Returns 0.
int viewConfigAdd(ViewConfig *parent, int kind, const char *name, OptionList *options,
                  OptionValue *condition, ViewConfig **configuration);
void viewFind(const char *name, ViewLog **entry);
// The first subview of configuration whose name equals name (case-blind; null names the
// unnamed subview) and whose condition holds for options.
void viewFindSubview(ViewConfig *configuration, const char *name, OptionList *options,
                     ViewConfig **subview);
// All views in view order.
void viewList(LsList **list);
// The views with at least one top-level configuration whose Main is True.
void viewListMain(LsList **list);
// View number of an entry (1-based), 0 for none; and the entry of a number.
int viewNumber(ViewLog *entry);
ViewLog *viewByNumber(int number);
void viewConfigInfo(ViewConfig *configuration, int *kind, OptionList **options);
void viewConfigParent(ViewConfig *configuration, ViewConfig **parent);
const char *viewName(ViewLog *entry);
// Reads MainEntity, MainRelation and MainInvRelation once.
void viewLoadMain(ViewConfig *configuration);
// The main list (mainFlag set) or the roots list of the view in library.
void viewLibraryEntities(ViewLog *entry, void *library, int mainFlag, LsList **list);
// entity null: the first configuration; else the first top-level configuration whose
// StartEntity (falling back to Entity) holds the entity's kind; null when none.
void viewStartConfig(ViewLog *entry, VdbfEntity *entity, ViewConfig **configuration);
void viewStartTest(ViewConfig *configuration, VdbfEntity *entity, bool *applies, bool *checked);
// The entities the view lists, sorted by the location index (qyloc.h); *array is freed
// with qyLocIndexFree.
void viewEntityQuery(int sortKey, int entityLong, int parentLong, int fileLong, int caseSensitive,
                     ViewLog *entry, int roots, void *libraries, long *count, VdbfEntity ***array);
// Copies the hidden flags of the configuration's options (an alias first resolved for
// entity) onto the options of the same name in list.
void viewApplyOptions(ViewConfig *configuration, OptionList *list, VdbfEntity *entity);

// The related-entity kinds of a configuration: Entity less the kinds of the keys named by
// ExcludeEntityList when that is set, else less ExcludeEntity; null when Entity is unset.
void viewEntityKinds(ViewConfig *configuration, OptionList *options, LsList **set);
// The relation kinds: Relation less ExcludeRelationList's keys' kinds when set, else less
// ExcludeRelation; null when Relation is unset.
void viewRelationKinds(ViewConfig *configuration, OptionList *options, LsList **set);

#endif
