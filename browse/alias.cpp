// alias.cpp - resolution of alias views to the target view's configuration for a related
// entity, and the targets an alias diagram opens.
#include "browse/alias.h"

#include "browse/prop.h"
#include "browse/view.h"
#include "database/qy.h"
#include "runtime/ls.h"

void aliasInit(void) { lsInit(); }

// The alias's target view (null when AliasView names none) and the entity's relations of
// the alias's Relation kinds to entities of its Entity kinds (null without Relation; the
// caller frees them with qyRelationListDestroy).
static void alias_relationsOf(ViewConfig *alias, VdbfEntity *entity, OptionList *options, ViewLog **target,
                              LsList **relations) {
  *relations = nullptr;
  *target = nullptr;
  PropValue name;
  propGet(alias, nullptr, "AliasView", options, &name);
  ViewLog *view = nullptr;
  viewFind(name.text(), &view);
  *target = view;
  if (!view || !entity) return;
  LsList *entityKinds = nullptr;
  LsList *relationKinds = nullptr;
  viewEntityKinds(alias, options, &entityKinds);
  viewRelationKinds(alias, options, &relationKinds);
  // Without Relation an alias follows nothing.
  if (relationKinds) qyRelationList(entity, relationKinds, entityKinds, relations);
  lsDestroy(entityKinds);
  lsDestroy(relationKinds);
}

// viewAliasResolve at a nesting depth; ALIAS_DEPTH_MAX or more gives none.
static ViewConfig *alias_resolve(ViewConfig *alias, VdbfEntity *entity, OptionList *options,
                                 VdbfEntity **related, int depth) {
  *related = nullptr;
  // Aliases of aliases are followed a bounded number of times, so cycles end.
  if (!alias || depth >= ALIAS_DEPTH_MAX) return nullptr;
  LsList *relations = nullptr;
  ViewLog *view = nullptr;
  alias_relationsOf(alias, entity, options, &view, &relations);
  ViewConfig *result = nullptr;
  int count = lsCount(relations);
  for (int n = 1; n <= count && !result; ++n) {
    void *element;
    lsGet(relations, n, &element);
    VdbfEntity *candidate = static_cast<QyRelation *>(element)->related;
    ViewConfig *start = nullptr;
    viewStartConfig(view, candidate, &start);
    if (!start) continue;
    // The first related entity with a start configuration decides.
    if (start->kind == VIEW_ALIAS) {
      result = alias_resolve(start, candidate, options, related, depth + 1);
      break;
    }
    result = start;
    *related = candidate;
  }
  qyRelationListDestroy(relations);
  return result;
}

ViewConfig *viewAliasResolve(ViewConfig *alias, VdbfEntity *entity, OptionList *options,
                             VdbfEntity **related) {
  VdbfEntity *found = nullptr;
  ViewConfig *result = alias_resolve(alias, entity, options, &found, 0);
  if (related) *related = found;
  return result;
}

void aliasForEachTarget(ViewConfig *alias, VdbfEntity *entity, OptionList *options, AliasOpenFn open,
                        void *context) {
  ViewLog *view = nullptr;
  LsList *relations = nullptr;
  alias_relationsOf(alias, entity, options, &view, &relations);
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
    open(context, start, related);
  }
  qyRelationListDestroy(relations);
}
