// alias_internal.h - what the alias resolution shares with the alias diagram builder.
#ifndef VLK_BROWSE_ALIAS_INTERNAL_H
#define VLK_BROWSE_ALIAS_INTERNAL_H

struct LsList;
struct OptionList;
struct VdbfEntity;
struct ViewConfig;
struct ViewLog;

// The alias's target view (null when AliasView names none) and the entity's relations of
// the alias's Relation kinds to entities of its Entity kinds (null without Relation; the
// caller frees them with qyRelationListDestroy).
void alias_relationsOf(ViewConfig *alias, VdbfEntity *entity, OptionList *options, ViewLog **target,
                       LsList **relations);
// viewAliasResolve at a nesting depth; ALIAS_DEPTH_MAX or more gives none.
ViewConfig *alias_resolve(ViewConfig *alias, VdbfEntity *entity, OptionList *options,
                          VdbfEntity **related, int depth);

#endif
