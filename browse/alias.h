// alias.h - alias views: a view of kind Alias forwards to another view (AliasView) for
// the entities related to the given one (Relation, Entity less its exclusions).
//
// Resolution never loops: a target that is itself an alias is followed through at most
// ALIAS_DEPTH_MAX aliases, after which (or at a cycle) the result is none.
// The configurations returned belong to the view table (view.h).
#ifndef VLK_BROWSE_ALIAS_H
#define VLK_BROWSE_ALIAS_H

struct VdbfEntity;
struct ViewConfig;
struct OptionList;

enum { ALIAS_DEPTH_MAX = 16 };

void aliasInit(void);
// The target view's start configuration for the first related entity that has one, with
// that entity in *related; null (and *related null) when none. A target that is again an
// alias is resolved in turn for the related entity.
ViewConfig *viewAliasResolve(ViewConfig *alias, VdbfEntity *entity, OptionList *options,
                             VdbfEntity **related);
// What an alias diagram opens: calls open(context, start, related) for every entity
// related to the given one (Relation, Entity) that has a start configuration of the
// target view, in relation order. A start configuration that is again an alias is
// resolved for that entity first and the entity is skipped when that gives none, so
// cyclic aliases never reach open.
typedef void (*AliasOpenFn)(void *context, ViewConfig *start, VdbfEntity *related);
void aliasForEachTarget(ViewConfig *alias, VdbfEntity *entity, OptionList *options, AliasOpenFn open,
                        void *context);

#endif
