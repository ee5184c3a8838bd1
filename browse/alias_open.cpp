// alias_open.cpp - the builder of alias diagrams: one diagram of the target view per
// related entity. Kept apart from the resolution so that the view module links without
// the diagram dispatch.
#include "browse/alias.h"
#include "browse/alias_internal.h"

#include "browse/diag.h"
#include "browse/view.h"
#include "database/qy.h"
#include "runtime/ls.h"


int diagAliasOpen(Diag *diagram) {
  if (!diagram) return 0;
  ViewConfig *alias = diagram->configuration;
  VdbfEntity *entity = diagram->entity;
  OptionList *options = diagram->options;
  ViewLog *view = nullptr;
  LsList *relations = nullptr;
  alias_relationsOf(alias, entity, options, &view, &relations);
  int result = 0;
  int count = lsCount(relations);
  for (int n = 1; n <= count; ++n) {
    void *element;
    lsGet(relations, n, &element);
    VdbfEntity *related = static_cast<QyRelation *>(element)->related;
    ViewConfig *start = nullptr;
    viewStartConfig(view, related, &start);
    if (!start) continue;
    // A target that is again an alias opens what it resolves to, never another alias
    // diagram, so cyclic aliases cannot recurse.
    if (start->kind == VIEW_ALIAS) {
      VdbfEntity *target = nullptr;
      start = alias_resolve(start, related, options, &target, 1);
      related = target;
      if (!start || !related) continue;
    }
    result = diagNew(start, related, DIAG_SCREEN, nullptr);
  }
  qyRelationListDestroy(relations);
  diagDestroy(diagram);
  return result;
}
