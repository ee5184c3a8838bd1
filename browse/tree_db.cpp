// tree_db.cpp - tree diagrams over the open database: the walk through the query layer,
// the view's properties, the display target's distances and text sizes, building and
// opening (the diagram functions of view kind 7), and the operations of the current
// diagram that reload, lay out again or reach the history and the view popups.
#include <string>

#include "browse/attrib.h"
#include "browse/diag.h"
#include "browse/fmt.h"
#include "browse/history.h"
#include "browse/option.h"
#include "browse/prop.h"
#include "browse/target.h"
#include "browse/tree.h"
#include "browse/treeps.h"
#include "browse/view.h"
#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {
// Context handed to tree_qyRelate through TreeSource: the view's relation and entity kind filters,
// built by the caller and destroyed by it once the walk is over.
struct TreeQuery {
  LsList *relationKinds;
  LsList *entityKinds;
};
}  // namespace

// Asks the query layer for the entity's relations that pass both kind filters, then moves every
// record into out and destroys only the list that held them.
static void tree_qyRelate(void *context, VdbfEntity *entity, std::vector<QyRelation *> &out) {
  TreeQuery *query = static_cast<TreeQuery *>(context);
  LsList *list = nullptr;
  qyRelationList(entity, query->relationKinds, query->entityKinds, &list);
  for (QyRelation *relation : lsItems<QyRelation>(list)) out.push_back(relation);
  lsDestroy(list);  // the records now belong to the diagram's edges
}

// Relate function used when the view yields no relation kinds: it appends nothing, so the walk
// ends at the root.
static void tree_qyNone(void *, VdbfEntity *, std::vector<QyRelation *> &) {}

// Release ignores its context, so it stays valid after tree_diagLoad clears tree->source.context.
static void tree_qyRelease(void *, QyRelation *relation) { qyRelationDestroy(relation); }
static VdbfEntity *tree_qyRelated(QyRelation *relation) { return relation->related; }

// Reads property key of the view for kind (null for the view-wide value), with the diagram's
// options applied, as a number; tree->diagram must be set.
static long tree_number(TreeDiag *tree, ViewConfig *configuration, const QyKind *kind, const char *key) {
  PropValue value;
  propGet(configuration, kind, key, tree->diagram->options, &value);
  return value.number();
}

// Reads the view-wide layout properties, walks from the diagram's entity through the query layer,
// then fills each node's parameter entities from the parameter subview, if there is one.
void tree_diagLoad(TreeDiag *tree) {
  Diag *diagram = tree->diagram;
  ViewConfig *configuration = diagram->configuration;
  OptionList *options = diagram->options;
  tree->layout = static_cast<int>(tree_number(tree, configuration, nullptr, "Layout"));
  // Any layout other than TREE_NONCROSSING falls back to crossing, so 0 or 3 become TREE_CROSSING.
  if (tree->layout != TREE_NONCROSSING) tree->layout = TREE_CROSSING;
  tree->orientation = static_cast<int>(tree_number(tree, configuration, nullptr, "Orientation"));
  tree->arrowDir = static_cast<int>(tree_number(tree, configuration, nullptr, "ArrowDir"));
  TreeQuery query{nullptr, nullptr};
  viewEntityKinds(configuration, options, &query.entityKinds);
  viewRelationKinds(configuration, options, &query.relationKinds);
  // Without relation kinds the diagram is the root alone.
  TreeSource source{query.relationKinds ? tree_qyRelate : tree_qyNone, tree_qyRelease, &query};
  treeDiagLoadFrom(tree, diagram->entity, source, tree_qyRelated);
  // The query lives on this stack frame, so the source kept in the tree must not point at it after
  // return.
  tree->source.context = nullptr;
  lsDestroy(query.entityKinds);
  lsDestroy(query.relationKinds);

  // Parameters shown inside each node.
  tree->parameterView = nullptr;
  // Without a parameter subview the nodes are left as treeDiagLoadFrom made them.
  viewFindSubview(configuration, nullptr, options, &tree->parameterView);
  if (!tree->parameterView) return;
  TreeQuery sub{nullptr, nullptr};
  viewEntityKinds(tree->parameterView, options, &sub.entityKinds);
  viewRelationKinds(tree->parameterView, options, &sub.relationKinds);
  std::vector<QyRelation *> relations;
  for (TreeNode &node : tree->nodes) {
    // Every node is marked as having parameters, even with none related; only the related entity
    // is kept, so each record is destroyed at once, and text and box are filled later by
    // tree_diagMeasure.
    node.hasParameters = true;
    node.parameters.clear();
    relations.clear();
    if (sub.relationKinds) tree_qyRelate(&sub, node.entity, relations);
    for (QyRelation *relation : relations) {
      node.parameters.push_back(TreeSub{relation->related, std::string(), TreeRect{0, 0, 0, 0}});
      qyRelationDestroy(relation);
    }
  }
  lsDestroy(sub.entityKinds);
  lsDestroy(sub.relationKinds);
}

// The kind's Name property, "[name]" when it has none, expanded with the entity's attributes, then
// shortened or wrapped by fmtName under the given policy, length, tolerance and wrap characters.
static std::string tree_name(ViewConfig *configuration, OptionList *options, VdbfEntity *entity, int policy,
                             int length, int tolerance, const char *wrap) {
  PropValue name;
  propGet(configuration, qyEntityKind(entity), "Name", options, &name);
  std::string text = attribExpand(name.text() ? name.text() : "[name]", nullptr, entity);
  return fmtName(text, policy, length, tolerance, wrap);
}

// Must run after treeDiagRows, since it skips nodes without a row, and before treeDiagPlace, which
// sizes nodes from the text box set here.
static void tree_diagMeasure(TreeDiag *tree, const TreeDistances &d) {
  Diag *diagram = tree->diagram;
  ViewConfig *configuration = diagram->configuration;
  OptionList *options = diagram->options;
  int target = diagram->mode;
  targetSetFont(target, configuration, options);
  auto nameKeys = [&](ViewConfig *view, int *policy, int *length, int *tolerance, std::string *wrap) {
    *length = static_cast<int>(tree_number(tree, view, nullptr, "NameLength"));
    *policy = static_cast<int>(tree_number(tree, view, nullptr, "NameLongpolicy"));
    *tolerance = static_cast<int>(tree_number(tree, view, nullptr, "NameWraptolerance"));
    PropValue chars;
    propGet(view, nullptr, "NameWrapchars", options, &chars);
    *wrap = chars.text() ? chars.text() : "";
  };
  int policy, length, tolerance;
  std::string wrap;
  nameKeys(configuration, &policy, &length, &tolerance, &wrap);
  for (TreeNode &node : tree->nodes) {
    if (node.row == 0 || node.hidden) continue;
    const QyKind *kind = qyEntityKind(node.entity);
    node.shape = static_cast<int>(tree_number(tree, configuration, kind, "Shape"));
    node.size = static_cast<int>(tree_number(tree, configuration, kind, "Size"));
    node.name = tree_name(configuration, options, node.entity, policy, length, tolerance, wrap.c_str());
    int w = 0, h = 0;
    targetTextSize(target, node.name.c_str(), &w, &h);
    // Ovals get a margin of an eighth of the text height: text 80 by 16 gives q = 2 and a box from
    // (nodeX+2, nodeY+2) to (nodeX+84, nodeY+20).
    int q = h / 8;
    if (node.shape == TREE_SHAPE_OVAL) node.text = {d.nodeX + q, d.nodeY + q, d.nodeX + q + w + q, d.nodeY + q + h + q};
    else node.text = {d.nodeX, d.nodeY, d.nodeX + w, d.nodeY + h};
    // Size 2 shifts both edges right by dbl, so the text width is unchanged.
    if (node.size == 2) {
      node.text.x1 += d.dbl;
      node.text.x2 += d.dbl;
    }
  }
  ViewConfig *sub = tree->parameterView;
  if (!sub) return;
  // Parameter names follow the subview's name keys, not the main view's.
  nameKeys(sub, &policy, &length, &tolerance, &wrap);
  for (TreeNode &node : tree->nodes) {
    if (node.row == 0 || node.hidden || node.parameters.empty()) continue;
    // A gap of nodeY under the name, then each parameter stacked below the last at its own height;
    // the box widens to the widest parameter. With y2 = 20, nodeY = 4 and a 14-high parameter, it
    // takes y 24 to 38.
    node.text.y2 += d.nodeY;
    for (TreeSub &parameter : node.parameters) {
      parameter.text = tree_name(sub, options, parameter.entity, policy, length, tolerance, wrap.c_str());
      int w = 0, h = 0;
      targetTextSize(target, parameter.text.c_str(), &w, &h);
      parameter.box = {node.text.x1, node.text.y2, node.text.x1 + w, node.text.y2 + h};
      if (parameter.box.x2 > node.text.x2) node.text.x2 = parameter.box.x2;
      node.text.y2 += h;
    }
  }
}

// Distances come from the diagram's display target (its mode); rows, measuring and placement must
// run in this order, each using the previous step's result.
void tree_diagLayout(TreeDiag *tree) {
  Diag *diagram = tree->diagram;
  ViewConfig *configuration = diagram->configuration;
  OptionList *options = diagram->options;
  int target = diagram->mode;
  auto distance = [&](int number) {
    return static_cast<int>(targetDistance(target, configuration, nullptr, options, number));
  };
  TreeDistances d{distance(TARGET_BORDER), distance(TARGET_DOUBLE), distance(TARGET_NODE_X),
                  distance(TARGET_NODE_Y), distance(TARGET_NONSIB), distance(TARGET_ROW),
                  distance(TARGET_SIB), distance(TARGET_SEG1), distance(TARGET_SEG2), distance(TARGET_SEG3)};
  int level = static_cast<int>(tree_number(tree, configuration, nullptr, "Level"));
  PropValue title;
  propGet(configuration, nullptr, "Title", options, &title);
  // The title defaults to "[name]" expanded for the diagram's root entity, then normalised.
  tree->title = attribExpand(title.text() ? title.text() : "[name]", nullptr, diagram->entity);
  fmtNormalise(tree->title);
  treeDiagRows(tree, level);
  tree_diagMeasure(tree, d);
  treeDiagPlace(tree, d);
}

// Sets only drawing attributes, for every node and edge whether placed or not; an edge without a
// relation record reads the view-wide Arrow.
void tree_diagRedraw(TreeDiag *tree) {
  ViewConfig *configuration = tree->diagram->configuration;
  for (TreeNode &node : tree->nodes) {
    const QyKind *kind = qyEntityKind(node.entity);
    node.slash = static_cast<int>(tree_number(tree, configuration, kind, "Slash"));
    node.style = static_cast<int>(tree_number(tree, configuration, kind, "Style"));
  }
  for (TreeRelation &edge : tree->edges)
    edge.arrow = static_cast<int>(tree_number(tree, configuration, edge.relation ? edge.relation->kind : nullptr, "Arrow"));
}

// The options function given to the view kind returns the current diagram's options, or null when
// none is current.
void tree_diagInit(void) {
  const DiagKind functions{tree_diagOpen,
                           tree_diagBuild,
                           tree_diagFree,
                           tree_diagListCount,
                           tree_diagSelect,
                           tree_diagClose,
                           [] {
                             Diag *diagram = treeDiagCurrentDiag();
                             return diagram ? diagram->options : nullptr;
                           },
                           tree_diagSetOption,
                           treeDiagCurrentDiag};
  diagKindSet(VIEW_TREE, &functions);
}

// Load, layout and redraw run in the order each needs: layout works on the loaded nodes, and
// redraw reads their entities.
void tree_diagBuild(Diag *diagram) {
  if (!diagram) return;
  TreeDiag *tree = tree_diagNew(diagram);
  tree_diagLoad(tree);
  tree_diagLayout(tree);
  tree_diagRedraw(tree);
  if (diagram->mode == DIAG_POSTSCRIPT) treeps_display(tree);  // the caller destroys it
}

void tree_diagOpen(Diag *diagram) {
  if (!diagram) return;
  // The mode is read before building.
  bool printed = diagram->mode == DIAG_POSTSCRIPT;
  tree_diagBuild(diagram);
  if (printed) return;  // printed diagrams are never listed
  // tree_diagNew stored the new tree in diagram->kindDiagram.
  treeDiagListAdd(static_cast<TreeDiag *>(diagram->kindDiagram));
}

// Whatever is current after selecting n is closed: through its Diag when that is listed, otherwise
// the tree diagram alone.
void tree_diagClose(int n) {
  tree_diagSelect(n);
  TreeDiag *tree = treeDiagCurrent();  // destroying it leaves none current
  if (!tree) return;
  if (tree->diagram && diagIsListed(tree->diagram)) diagDestroy(tree->diagram);
  else tree_diagDestroy(tree);
}

// Nodes counted from 0; null without a current diagram or with n outside the node vector.
static TreeNode *tree_nodeFromZero(int n) {
  TreeDiag *tree = treeDiagCurrent();
  if (!tree || n < 0 || static_cast<size_t>(n) >= tree->nodes.size()) return nullptr;
  return &tree->nodes[n];
}

bool tree_diagNodeToHistory(int n) {
  TreeNode *node = tree_nodeFromZero(n);
  if (!node) return false;
  mainiHistoryAdd(node->entity);
  return true;
}

bool get_TreeNodePopup(int, int n, ViewPopup *popup) {
  // The popup is emptied first so a failed call still leaves it defined; a valid node is also
  // added to the history.
  if (popup) *popup = ViewPopup{};
  TreeNode *node = tree_nodeFromZero(n);
  if (!node) return false;
  mainiHistoryAdd(node->entity);
  if (popup) mainiEntityViewPopup(node->entity, popup);
  return true;
}

bool tree_diagNodeExpand(int n, bool show) {
  TreeNode *node = tree_nodeFromZero(n);
  if (!node) return false;
  // A diagram without a Diag is only flagged, as laying it out needs the Diag's configuration.
  node->hidden = !show;
  TreeDiag *tree = treeDiagCurrent();
  if (tree->diagram) tree_diagLayout(tree);
  return true;
}

// Each non-null output gets its screen distance, or 0 without a current diagram attached to a
// Diag.
void get_TreeDrawingShapeParams(int *arrowLength, int *arrowWidth, int *dbl, int *hex, int *oct, int *para) {
  TreeDiag *tree = treeDiagCurrent();
  int *outs[6] = {arrowLength, arrowWidth, dbl, hex, oct, para};
  const int numbers[6] = {TARGET_ARROW_LENGTH, TARGET_ARROW_WIDTH, TARGET_DOUBLE, TARGET_HEX, TARGET_OCT, TARGET_PARA};
  for (int i = 0; i < 6; i++) {
    if (!outs[i]) continue;
    *outs[i] = tree && tree->diagram ? static_cast<int>(targetDistance(TARGET_SCREEN, tree->diagram->configuration, nullptr,
                                                                       tree->diagram->options, numbers[i]))
                                     : 0;
  }
}

void tree_diagSetOption(int n, OptionList **options) {
  TreeDiag *tree = treeDiagCurrent();
  if (!tree || !tree->diagram) return;
  Diag *diagram = tree->diagram;
  // Only a non-null chosen entry causes an update; the reload case repeats the full build sequence
  // of tree_diagBuild.
  if (OptionEntry *chosen = optionMenuChoose(diagram->options, n)) {
    switch (chosen->update) {
      case OPTION_REDRAW: tree_diagRedraw(tree); break;
      case OPTION_RELAYOUT: tree_diagLayout(tree); break;
      case OPTION_RELOAD:
        tree_diagLoad(tree);
        tree_diagLayout(tree);
        tree_diagRedraw(tree);
        break;
      default: break;
    }
  }
  // The copy is made even when no entry was chosen.
  if (options) optionListDuplicate(diagram->options, options);
}
