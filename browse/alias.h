// alias.h - alias views: a view of kind Alias forwards to another view (AliasView) for
// the entities related to the given one (Relation, Entity less its exclusions).
//
// Resolution never loops: a target that is itself an alias is followed through at most
// ALIAS_DEPTH_MAX aliases, after which (or at a cycle) the result is none.
// The configurations returned belong to the view table (view.h).
#ifndef VLK_BROWSE_ALIAS_H
#define VLK_BROWSE_ALIAS_H

struct Diag;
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
// The builder of alias diagrams: opens the target view's diagram (diagNew, mode 1, no
// options) for every related entity that has a start configuration, then destroys the
// alias diagram record. Returns the kind of the last diagram opened, 0 when none.
int diagAliasOpen(Diag *diagram);

#endif
