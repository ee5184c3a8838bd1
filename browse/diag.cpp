// diag.cpp - diagram dispatch: open diagrams (Diag) handed to the builder of their kind.
#include "browse/diag.h"

#include "browse/alias.h"
#include "browse/option.h"
#include "browse/view.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

static LsList *diag_open = nullptr;  // Diag records of the open database

// Functions by view kind (VIEW_*); all null for a kind without drawing.
static DiagKind diag_kinds[VIEW_KIND_END];

void diagKindSet(int kind, const DiagKind *functions) {
  if (kind < 0 || kind >= VIEW_KIND_END) return;
  diag_kinds[kind] = functions ? *functions : DiagKind{};
}

const DiagKind *diagKindFunctions(int kind) {
  if (kind < 0 || kind >= VIEW_KIND_END || !diag_kinds[kind].open) return nullptr;
  return &diag_kinds[kind];
}

void diagInit(void) { lsInit(); }

// Frees the kind diagram of a record through its module, which empties its slot.
static void diag_freeKind(Diag *diagram) {
  const DiagKind *functions = diagKindFunctions(diagram->kind);
  if (functions && functions->release) functions->release(diagram);
  diagram->kindDiagram = nullptr;
}

static void diag_free(Diag *diagram) {
  diag_freeKind(diagram);
  optionListDestroy(diagram->options);
  memFree(diagram, "diag_free");
}

// 1-based index of the record in the open-diagram list, 0 when absent.
static int diag_index(const Diag *diagram) {
  if (!diag_open || !diagram) return 0;
  int index = 0;
  for (Diag *element : lsItems<Diag>(diag_open)) {
    index++;
    if (element == diagram) return index;
  }
  return 0;
}

void diagSignalDbOpen(int flag) {
  (void)flag;
  diagSignalDbClose();
  diag_open = lsNew();
}

void diagSignalDbClose(void) {
  if (!diag_open) return;
  LsList *list = diag_open;
  // Kind modules may look for their record while it is freed; the list is gone by then.
  diag_open = nullptr;
  lsCBDestroy(list, [](void *element) { diag_free(static_cast<Diag *>(element)); });
}

// A record for the configuration and entity with its own copy of the options.
static Diag *diag_make(ViewConfig *configuration, VdbfEntity *entity, int mode, OptionList *options) {
  Diag *diagram = static_cast<Diag *>(memCalloc(sizeof(Diag), "diag_make"));
  diagram->configuration = configuration;
  diagram->entity = entity;
  diagram->mode = mode;
  OptionList *configOptions = nullptr;
  viewConfigInfo(configuration, &diagram->kind, &configOptions);
  diagram->given = options ? options : configOptions;
  optionListDuplicate(diagram->given, &diagram->options);
  return diagram;
}

int diagNew(ViewConfig *configuration, VdbfEntity *entity, int mode, OptionList *options) {
  if (!diag_open || !configuration || !entity) return 0;
  Diag *diagram = diag_make(configuration, entity, mode, options);
  lsAdd(diag_open, LS_LAST, diagram);
  int kind = diagram->kind;
  if (kind == VIEW_ALIAS) return diagAliasOpen(diagram);
  // Class, List and System views have no drawing to build; their records stay listed.
  const DiagKind *functions = diagKindFunctions(kind);
  if (!functions) return kind;
  functions->open(diagram);
  // A printed diagram is done once its document is written.
  if (mode == DIAG_POSTSCRIPT) diagDestroy(diagram);
  return kind;
}

int diagAliasOpen(Diag *diagram) {
  if (!diagram) return 0;
  int opened = 0;
  aliasForEachTarget(
      diagram->configuration, diagram->entity, diagram->options,
      [](void *context, ViewConfig *start, VdbfEntity *related) {
        *static_cast<int *>(context) = diagNew(start, related, DIAG_SCREEN, nullptr);
      },
      &opened);
  diagDestroy(diagram);
  return opened;
}

void diagDestroy(Diag *diagram) {
  int index = diag_index(diagram);
  if (!index) return;
  lsDelete(diag_open, index);
  diag_free(diagram);
}

bool diagIsListed(const Diag *diagram) { return diag_index(diagram) != 0; }

void stDiagram(ViewConfig *configuration, VdbfEntity *entity, OptionList *options) {
  if (!configuration || !entity) return;
  int kind = 0;
  OptionList *unused = nullptr;
  viewConfigInfo(configuration, &kind, &unused);
  for (int depth = 0; configuration && kind == VIEW_ALIAS; depth++) {
    if (depth > ALIAS_DEPTH_MAX) return;
    VdbfEntity *related = nullptr;
    configuration = viewAliasResolve(configuration, entity, options, &related);
    entity = related;
    kind = 0;
    if (configuration) viewConfigInfo(configuration, &kind, &unused);
  }
  if (!configuration || !entity) return;
  const DiagKind *functions = diagKindFunctions(kind);
  if (!functions || !functions->build) return;
  Diag *diagram = diag_make(configuration, entity, DIAG_STANDALONE, options);
  functions->build(diagram);
  diag_free(diagram);
}

int diagOpenCount(void) { return diag_open ? lsCount(diag_open) : 0; }
