// decl.cpp - declaration diagrams: loading the eleven regions from the database, their
// layout in the display target's units, the list of open diagrams and the accessors the
// drawing window reads.
#include "browse/decl.h"

#include <iterator>

#include <algorithm>
#include <new>

#include "browse/attrib.h"
#include "browse/declps.h"
#include "browse/diag.h"
#include "browse/fmt.h"
#include "browse/history.h"
#include "browse/option.h"
#include "browse/prop.h"
#include "browse/target.h"
#include "browse/view.h"
#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace {
// One row per region, indexed by region number: the name is the subview looked up in the view
// configuration, titled means a visible region reads its own Title property, and extendsRight
// means the region's layout grows rightward from its anchor at 0 instead of leftward to end at 0.
struct RegionInfo {
  const char *name;
  bool titled;
  bool extendsRight;
};
// The row order is the region numbering that decl_layout relies on: 0 to 2 are the upper outer
// regions, 3 and 4 the outer left and right, 5, 7 and 9 the left inner column, and 6, 8 and 10 the
// right inner column.
const RegionInfo decl_regionTable[] = {
    {"OuterUpperLeft", true, false},
    {"OuterUpperCenter", true, true},
    {"OuterUpperRight", true, true},
    {"OuterLeft", true, false},
    {"OuterRight", true, true},
    {"UpperLeft", false, true},
    {"UpperRight", false, false},
    {"MiddleLeft", false, true},
    {"MiddleRight", false, false},
    {"LowerLeft", false, true},
    {"LowerRight", false, false},
};
static_assert(std::size(decl_regionTable) == DECL_REGION_COUNT, "a row for each value before DECL_REGION_COUNT");
}  // namespace

// List number n lives at index n - 1. A destroyed diagram leaves a null slot instead of being
// erased, so the numbers of the other entries never shift and the count still includes closed
// slots.
static std::vector<DeclDiag *> decl_open;  // by number - 1; null for a closed slot
// The diagram that every get_Decl accessor reads. It is set by decl_diagListAdd and
// decl_diagSelect, and cleared when that diagram is destroyed or closed.
static DeclDiag *decl_current = nullptr;

// Any r outside 0 to DECL_REGION_COUNT - 1 yields null.
const char *decl_regionName(int r) {
  return r >= 0 && r < DECL_REGION_COUNT ? decl_regionTable[r].name : nullptr;
}

// Registers the declaration callbacks for VIEW_DECL. The option-list callback answers with the
// current diagram's options, or null when there is no current diagram or it has no Diag.
void decl_diagInit(void) {
  const DiagKind functions{decl_diagOpen,
                           decl_diagBuild,
                           decl_diagFree,
                           decl_diagListCount,
                           decl_diagSelect,
                           decl_diagClose,
                           [] { return decl_current && decl_current->diagram ? decl_current->diagram->options : nullptr; },
                           decl_diagSetOption,
                           declDiagCurrentDiag};
  diagKindSet(VIEW_DECL, &functions);
}

// Only forgets the pointers: the diagrams that were listed are not destroyed here.
void decl_diagListCreate(void) {
  decl_open.clear();
  decl_current = nullptr;
}

// ---- properties ------------------------------------------------------------------------

static long decl_number(DeclDiag *decl, ViewConfig *configuration, const QyKind *kind, const char *key) {
  // Reads the property through the diagram's own option list and returns its numeric form.
  PropValue value;
  propGet(configuration, kind, key, decl->diagram->options, &value);
  return value.number();
}

// Converts one of the target's distance numbers into units of the diagram's display mode.
static int decl_distance(DeclDiag *decl, int number) {
  Diag *diagram = decl->diagram;
  return static_cast<int>(targetDistance(diagram->mode, diagram->configuration, nullptr, diagram->options, number));
}

// Both outputs start at zero, so a measure that writes nothing yields an empty size.
static void decl_measure(DeclDiag *decl, const std::string &text, int *width, int *height) {
  *width = *height = 0;
  targetTextSize(decl->diagram->mode, text.c_str(), width, height);
}

// ---- records ---------------------------------------------------------------------------

DeclNode *decl_nodeNew(ViewConfig *configuration, QyRelation *relation, VdbfEntity *entity) {
  // Placement new on memory from memCalloc. Such a node must be released with decl_nodeDestroy,
  // which runs the destructor before memFree.
  void *memory = memCalloc(sizeof(DeclNode), "decl_nodeNew");
  DeclNode *node = new (memory) DeclNode();
  node->configuration = configuration;
  node->relation = relation;
  // With no entity given, the entity is taken from the relation's own info.
  if (!entity && relation) qyRelationInfo(relation, nullptr, nullptr, &entity);
  node->entity = entity;
  return node;
}

void decl_nodeDestroy(DeclNode *node) {
  if (!node) return;
  // The node owns its relation record and destroys it with itself.
  if (node->relation) qyRelationDestroy(node->relation);
  node->~DeclNode();
  memFree(node, "decl_nodeDestroy");
}

// Frees the nodes and the title but leaves size, position and flags alone; decl_regionInit resets
// those.
static void decl_regionDestroy(DeclRegion &region) {
  for (DeclNode *node : region.nodes) decl_nodeDestroy(node);
  region.nodes.clear();
  region.title.clear();
  region.hasTitle = false;
}

// An empty invisible region with the flags of the region table.
static void decl_regionInit(DeclRegion &region, int r) {
  // Resets every field first, so visible, the sizes and the connectors all start cleared.
  region = DeclRegion{};
  region.titled = decl_regionTable[r].titled;
  region.extendsRight = decl_regionTable[r].extendsRight;
}

// The regions start empty and invisible. The Diag, when given, gets the new object as its
// kindDiagram, and decl_diagOpen reads it back from there.
DeclDiag *decl_diagNew(Diag *diagram) {
  void *memory = memCalloc(sizeof(DeclDiag), "decl_diagNew");
  DeclDiag *decl = new (memory) DeclDiag();
  decl->diagram = diagram;
  for (int r = 0; r < DECL_REGION_COUNT; r++) decl_regionInit(decl->regions[r], r);
  if (diagram) diagram->kindDiagram = decl;
  return decl;
}

void decl_diagDestroy(DeclDiag *decl) {
  if (!decl) return;
  // Slots are nulled, not removed, so the list numbers of the other diagrams stay valid.
  for (DeclDiag *&slot : decl_open)
    if (slot == decl) slot = nullptr;
  if (decl_current == decl) decl_current = nullptr;
  for (DeclRegion &region : decl->regions) decl_regionDestroy(region);
  decl_nodeDestroy(decl->main);
  decl->~DeclDiag();
  memFree(decl, "decl_diagDestroy");
}

// Detaches the object so the Diag no longer points at freed memory.
void decl_diagFree(Diag *diagram) {
  if (!diagram) return;
  decl_diagDestroy(static_cast<DeclDiag *>(diagram->kindDiagram));
  diagram->kindDiagram = nullptr;
}

// ---- loading ---------------------------------------------------------------------------

static void decl_regionLoad(DeclDiag *decl, int r) {
  Diag *diagram = decl->diagram;
  DeclRegion &region = decl->regions[r];
  // A reload throws away the region's old nodes and flags before reading again.
  decl_regionDestroy(region);
  decl_regionInit(region, r);
  viewFindSubview(diagram->configuration, decl_regionTable[r].name, diagram->options, &region.subview);
  // With no subview of this name in the configuration, the region stays empty and invisible.
  if (!region.subview) return;
  LsList *entityKinds = nullptr, *relationKinds = nullptr;
  viewEntityKinds(region.subview, diagram->options, &entityKinds);
  viewRelationKinds(region.subview, diagram->options, &relationKinds);
  // Without relation kinds nothing is related (an unset filter would let every kind pass).
  LsList *relations = nullptr;
  if (relationKinds) qyRelationList(diagram->entity, relationKinds, entityKinds, &relations);
  if (lsCount(relations) > 0) {
    // A region becomes visible only when it holds at least one relation.
    region.visible = true;
    if (region.titled) {
      PropValue title;
      // propGetLocal reads the title from the subview itself only.
      propGetLocal(region.subview, nullptr, "Title", diagram->options, &title);
      if (title.text()) {
        region.hasTitle = true;
        region.title = attribExpand(title.text(), nullptr, nullptr);
      }
    }
    // Each relation becomes a node that owns it, with the subview as its configuration.
    for (QyRelation *relation : lsItems<QyRelation>(relations))
      region.nodes.push_back(decl_nodeNew(region.subview, relation, nullptr));
  }
  lsDestroy(relations);  // the records now belong to the nodes
  lsDestroy(entityKinds);
  lsDestroy(relationKinds);
}

// The main node has no relation and stands for the diagram's entity. Its name comes from the
// DeclName property of that entity's kind, or "[name]" when the property is unset.
void decl_diagLoad(DeclDiag *decl) {
  Diag *diagram = decl->diagram;
  decl_nodeDestroy(decl->main);
  decl->main = decl_nodeNew(diagram->configuration, nullptr, diagram->entity);
  PropValue name;
  propGet(diagram->configuration, qyEntityKind(diagram->entity), "DeclName", diagram->options, &name);
  decl->main->name = attribExpand(name.text() ? name.text() : "[name]", nullptr, diagram->entity);
  for (int r = 0; r < DECL_REGION_COUNT; r++) decl_regionLoad(decl, r);
}

// Refreshes only the per-node drawing properties (Slash, Style, Arrow) and leaves every size and
// position alone. This is why OPTION_REDRAW needs no new layout.
void decl_diagRedraw(DeclDiag *decl) {
  for (DeclRegion &region : decl->regions) {
    for (DeclNode *node : region.nodes) {
      const QyKind *kind = qyEntityKind(node->entity);
      node->slash = static_cast<int>(decl_number(decl, region.subview, kind, "Slash"));
      node->style = static_cast<int>(decl_number(decl, region.subview, kind, "Style"));
      node->arrow = static_cast<int>(
          decl_number(decl, region.subview, node->relation ? node->relation->kind : nullptr, "Arrow"));
    }
  }
}

// ---- layout ----------------------------------------------------------------------------

void decl_regionLayout(DeclDiag *decl, int r) {
  DeclRegion &region = decl->regions[r];
  // Everything is zeroed first, so an invisible region reports a zero size. Its connector x values
  // stay zero, which get_DeclRegionArrow reads as no connector.
  region.width = region.height = region.x = region.y = region.widest = 0;
  region.titleBox = DeclRect{0, 0, 0, 0};
  for (int i = 0; i < 4; i++) region.connectorX[i] = region.connectorY[i] = 0;
  if (!region.visible) return;

  Diag *diagram = decl->diagram;
  ViewConfig *view = region.subview;
  OptionList *options = diagram->options;
  int target = diagram->mode;
  int length = static_cast<int>(decl_number(decl, view, nullptr, "NameLength"));
  int policy = static_cast<int>(decl_number(decl, view, nullptr, "NameLongpolicy"));
  int tolerance = static_cast<int>(decl_number(decl, view, nullptr, "NameWraptolerance"));
  PropValue wrapValue;
  propGet(view, nullptr, "NameWrapchars", options, &wrapValue);
  std::string wrap = wrapValue.text() ? wrapValue.text() : "";
  region.arrow = static_cast<int>(decl_number(decl, view, nullptr, "Arrow"));
  region.arrows = static_cast<int>(decl_number(decl, view, nullptr, "Arrows"));
  auto distance = [&](int number) {
    return static_cast<int>(targetDistance(target, view, nullptr, options, number));
  };
  int nodeX = distance(TARGET_NODE_X), nodeY = distance(TARGET_NODE_Y);
  int offset = distance(TARGET_OFFSET), titleY = distance(TARGET_REGION_TITLE_Y);
  int sib = distance(TARGET_SIB), dbl = distance(TARGET_DOUBLE);
  // The font must be set before any text is measured below.
  targetSetFont(target, view, options);

  int minX = 0, maxX = 0;
  bool first = true;
  // A right-growing title spans 0 to w; a left-growing one spans -w to 0. The height is h + titleY
  // - sib because sib is added again before the first node. Example: h=12, titleY=6, sib=4 gives
  // 14, so the first node starts at y=18.
  if (region.hasTitle) {
    int w = 0, h = 0;
    decl_measure(decl, region.title, &w, &h);
    if (region.extendsRight) {
      region.titleBox = DeclRect{0, 0, w, h};
      maxX = w;
    } else {
      region.titleBox = DeclRect{-w, 0, 0, h};
      minX = -w;
    }
    region.height = h + titleY - sib;
    region.widest = w;
    first = false;
  }
  for (DeclNode *node : region.nodes) {
    const QyKind *kind = qyEntityKind(node->entity);
    PropValue name;
    propGet(view, kind, "Name", options, &name);
    node->shape = static_cast<int>(decl_number(decl, view, kind, "Shape"));
    node->size = static_cast<int>(decl_number(decl, view, kind, "Size"));
    node->name = fmtName(attribExpand(name.text() ? name.text() : "[name]", nullptr, node->entity), policy,
                         length, tolerance, wrap.c_str());
    node->position = static_cast<int>(decl_number(decl, view, kind, "Position"));

    int w = 0, h = 0;
    decl_measure(decl, node->name, &w, &h);
    // For an oval, q pads the text on each side. Example: h=16 gives q=2, so the text starts at
    // nodeX+2.
    int q = h / 8;
    if (node->shape == 5)  // Oval: the text keeps clear of the curve
      node->text = DeclRect{nodeX + q, nodeY + q, nodeX + q + w + q, nodeY + q + h + q};
    else
      node->text = DeclRect{nodeX, nodeY, nodeX + w, nodeY + h};
    // The node box adds the text's left and top inset on both sides. Example: w=40, nodeX=5, not
    // oval, gives width 50.
    int width = w + 2 * node->text.x1;
    int height = h + 2 * node->text.y1;
    // A size-2 (double) node shifts its text right by dbl and widens the box by 2*dbl.
    if (node->size == 2) {
      node->text.x1 += dbl;
      node->text.x2 += dbl;
      width += 2 * dbl;
    }
    int x1, x2, extent;
    // extent is how far the node reaches from the region anchor: INSIDE_LINE adds offset,
    // OVER_LINE subtracts it. It feeds widest, not the box itself.
    switch (node->position) {
      case DECL_INSIDE_LINE: extent = width + offset; break;
      case DECL_OVER_LINE: extent = width - offset; break;
      default: extent = width; break;
    }
    // A right-growing box starts at x1 = offset, -offset or 0 by position. A left-growing one
    // mirrors this, ending at x2 = -offset, offset or 0.
    if (region.extendsRight) {
      x1 = node->position == DECL_INSIDE_LINE ? offset : node->position == DECL_OVER_LINE ? -offset
                                                                                          : 0;
      x2 = x1 + width;
    } else {
      x2 = node->position == DECL_INSIDE_LINE ? -offset : node->position == DECL_OVER_LINE ? offset
                                                                                           : 0;
      x1 = x2 - width;
    }
    region.widest = std::max(region.widest, extent);
    // With no title, the first node alone sets the bounds. Otherwise the title's bounds are
    // widened.
    if (first) {
      minX = x1;
      maxX = x2;
    } else {
      minX = std::min(minX, x1);
      maxX = std::max(maxX, x2);
    }
    // sib separates consecutive items, the title counting as one.
    if (!first) region.height += sib;
    first = false;
    node->box.x1 = x1;
    node->box.x2 = x2;
    node->box.y1 = region.height;
    region.height += height;
    node->box.y2 = region.height;
  }
  region.width = maxX - minX;
  // A left-growing region starts with its x at widest; decl_layout then sets x itself for each
  // region it places.
  if (!region.extendsRight) region.x = region.widest;
}

// Each visible outer region gets a four-point path between a side of the main box and the region.
// s is two and a half arrow lengths: for example, al=8 gives s=20.
static void decl_layoutConnectors(DeclDiag *decl) {
  int al = decl_distance(decl, TARGET_ARROW_LENGTH);
  int aw = decl_distance(decl, TARGET_ARROW_WIDTH);
  int s = 2 * al + al / 2;
  const DeclRect &box = decl->main->box;
  auto direction = [&](DeclRegion &region) {
    region.direction = static_cast<int>(decl_number(decl, region.subview, nullptr, "Direction"));
  };
  auto set = [](DeclRegion &region, int i, int x, int y) {
    region.connectorX[i] = x;
    region.connectorY[i] = y;
  };
  auto head = [](DeclRegion &region, int point, int dir) {
    region.headX = region.connectorX[point];
    region.headY = region.connectorY[point];
    region.headDirection = dir;
  };

  // Left-side paths leave the box's left edge at box.y1 + aw and step 2*aw down for each visible
  // region, in the order upper center, upper left, left. decl_layout reserves that height in the
  // box head.
  int y = box.y1 + aw;
  for (int r : {DECL_OUTER_UPPER_CENTER, DECL_OUTER_UPPER_LEFT, DECL_OUTER_LEFT}) {
    DeclRegion &region = decl->regions[r];
    if (!region.visible) continue;
    direction(region);
    set(region, 0, box.x1, y);
    // The upper-center path runs out left of the region's x by s, then along the region's top to
    // the box's left edge.
    if (r == DECL_OUTER_UPPER_CENTER) {
      set(region, 1, region.x - s, y);
      set(region, 2, region.x - s, region.y + aw);
      set(region, 3, box.x1, region.y + aw);
    } else {
      // The outer-left path ends near the region's bottom; the upper-left one ends near its top.
      int y3 = r == DECL_OUTER_LEFT ? region.y + region.height - aw : region.y + aw;
      set(region, 1, region.x + s, y);
      set(region, 2, region.x + s, y3);
      set(region, 3, region.x, y3);
    }
    // An inward path puts its head at the box end (point 0); an outward one puts it at the region
    // end (point 3).
    if (region.direction == DECL_DIRECTION_IN) head(region, 0, DECL_HEAD_RIGHT);
    else if (region.direction == DECL_DIRECTION_OUT)
      head(region, 3, r == DECL_OUTER_UPPER_CENTER ? DECL_HEAD_RIGHT : DECL_HEAD_LEFT);
    y += 2 * aw;
  }

  // Right-side paths restart at the top, from the box's right edge.
  y = box.y1 + aw;
  for (int r : {DECL_OUTER_UPPER_RIGHT, DECL_OUTER_RIGHT}) {
    DeclRegion &region = decl->regions[r];
    if (!region.visible) continue;
    direction(region);
    int y3 = r == DECL_OUTER_RIGHT ? region.y + region.height - aw : region.y + aw;
    set(region, 0, box.x2, y);
    set(region, 1, region.x - s, y);
    set(region, 2, region.x - s, y3);
    set(region, 3, region.x, y3);
    if (region.direction == DECL_DIRECTION_IN) head(region, 0, DECL_HEAD_LEFT);
    else if (region.direction == DECL_DIRECTION_OUT) head(region, 3, DECL_HEAD_RIGHT);
    y += 2 * aw;
  }
}

// Places the sizes from decl_regionLayout in this order: the upper outer row, the box head, the
// inner columns, the horizontal positions, the totals, and last the connectors. The connectors
// read the final box and region positions, so they must come after everything else.
void decl_layout(DeclDiag *decl) {
  Diag *diagram = decl->diagram;
  DeclRegion *regions = decl->regions;
  DeclRect &box = decl->main->box;
  decl->width = decl->height = 0;
  box = DeclRect{0, 0, 0, 0};
  PropValue title;
  propGet(diagram->configuration, nullptr, "Title", diagram->options, &title);
  decl->title = attribExpand(title.text() ? title.text() : "[name]", nullptr, diagram->entity);
  fmtNormalise(decl->title);

  for (int r = 0; r < DECL_REGION_COUNT; r++) decl_regionLayout(decl, r);

  int al = decl_distance(decl, TARGET_ARROW_LENGTH);
  int arrowLine = decl_distance(decl, TARGET_ARROW_LINE);
  int aw = decl_distance(decl, TARGET_ARROW_WIDTH);
  int border = decl_distance(decl, TARGET_BORDER);
  int nodeX = decl_distance(decl, TARGET_NODE_X);
  int nodeY = decl_distance(decl, TARGET_NODE_Y);
  int nonsib = decl_distance(decl, TARGET_NONSIB);
  targetSetFont(diagram->mode, diagram->configuration, diagram->options);

  // The greatest value over the listed regions. Invisible regions count as 0 because
  // decl_regionLayout zeroes them.
  auto greatest = [&](std::initializer_list<int> list, auto value) {
    int best = value(regions[*list.begin()]);
    for (int r : list) best = std::max(best, value(regions[r]));
    return best;
  };
  auto height = [](const DeclRegion &region) { return region.height; };
  auto width = [](const DeclRegion &region) { return region.width; };
  auto widest = [](const DeclRegion &region) { return region.widest; };
  auto overhang = [](const DeclRegion &region) { return region.width - region.widest; };

  // Upper outer regions stand on a common line above the box.
  int u = greatest({0, 1, 2}, height);
  // Bottoms are aligned on one line. Example: border=10, u=30 and a region of height 20 give y=20
  // and a bottom at 50.
  for (int r : {0, 1, 2}) regions[r].y = border + u - regions[r].height;
  // The nonsib gap is added only when some upper region has height.
  box.y1 = border + u + (u != 0 ? nonsib : 0);
  regions[3].y = regions[4].y = box.y1;

  // The head of the box holds the name and leaves room for every connector.
  int w = 0, h = 0;
  decl_measure(decl, decl->main->name, &w, &h);
  decl->main->text.y1 = nodeY;
  decl->main->text.y2 = nodeY + h;
  // The head is at least the name height plus nodeY, and at least 2*aw per left-side or right-side
  // connector. Example: aw=4 with three left regions shown needs 24. The outer left and right
  // regions start below it.
  int e = h + nodeY;
  int left = 0, right = 0;
  for (int r : {0, 1, 3}) left += regions[r].width != 0;
  for (int r : {2, 4}) right += regions[r].width != 0;
  e = std::max(e, 2 * aw * left);
  e = std::max(e, 2 * aw * right);
  regions[3].y += e;
  regions[4].y += e;

  // Inner columns, relative to the box's top.
  int g = h > 0 ? nonsib : nodeY;
  // Stacks the non-empty regions from e + g with nonsib between them. When h > 0 the trailing
  // nonsib is taken back. A bottom margin of nodeY is added, and the result is the column's height
  // from the box's top.
  auto column = [&](std::initializer_list<int> list) {
    int t = e + g;
    for (int r : list) {
      if (regions[r].height == 0) continue;
      regions[r].y = t;
      t += regions[r].height + nonsib;
    }
    if (h > 0) t -= nonsib;
    return t + nodeY;
  };
  int leftColumn = column({5, 7, 9});
  int rightColumn = column({6, 8, 10});
  box.y2 = box.y1 + std::max(leftColumn, rightColumn);
  decl->height = box.y2;

  // Left outer regions end at X; their connectors need room before the box.
  int l = greatest({0, 3}, width);
  int x = border + l;
  for (int r : {0, 3}) regions[r].x = x - overhang(regions[r]);
  // Connector room before the box: nonsib + arrowLine + 2*al when a left outer region is present,
  // and arrowLine + 2*al more when the upper-center region is present.
  if (l != 0) x += nonsib + arrowLine + 2 * al;
  if (regions[1].width != 0) x += arrowLine + 2 * al;
  // The box's left edge also clears the overhang of the left inner column.
  box.x1 = x + greatest({5, 7, 9}, overhang);
  regions[1].x = box.x1;

  decl->main->text.x1 = nodeX;
  decl->main->text.x2 = nodeX + w;
  // The box width d is the largest of three: the name plus its margins, the upper-center region's
  // width, and the two inner columns' widest plus nonsib.
  int d = w + 2 * nodeX;
  d = std::max(d, regions[1].width);
  d = std::max(d, greatest({5, 7, 9}, widest) + nonsib + greatest({6, 8, 10}, widest));
  box.x2 = box.x1 + d;
  // Inner region x values are relative to the box: the right column anchors at its right edge d
  // and grows leftward, and the left column anchors at 0.
  for (int r : {6, 8, 10}) regions[r].x = d;
  for (int r : {5, 7, 9}) regions[r].x = 0;

  // The right outer regions follow the box's right edge plus the right inner column's overhang and
  // the connector room. Both take the same x.
  int z = box.x2 + greatest({6, 8, 10}, overhang);
  int q = greatest({2, 4}, width);
  if (q != 0) {
    z += nonsib + arrowLine + 2 * al;
    regions[2].x = regions[4].x = z;
    z += q;
  }
  decl->width = z + border;
  int bottom = box.y2;
  // The height covers the box and regions 0, 2, 3 and 4, plus the border.
  for (int r : {0, 2, 3, 4}) bottom = std::max(bottom, regions[r].y + regions[r].height);
  decl->height = bottom + border;

  decl_layoutConnectors(decl);
}

// ---- building and the open list ----------------------------------------------------------

void decl_diagBuild(Diag *diagram) {
  if (!diagram) return;
  // Loading, layout and property refresh run in this order on a new object attached to the Diag.
  DeclDiag *decl = decl_diagNew(diagram);
  decl_diagLoad(decl);
  decl_layout(decl);
  decl_diagRedraw(decl);
  if (diagram->mode == DIAG_POSTSCRIPT) declps_display(decl);  // the caller destroys it
}

void decl_diagOpen(Diag *diagram) {
  if (!diagram) return;
  // Read before building, from the Diag's mode.
  bool printed = diagram->mode == DIAG_POSTSCRIPT;
  decl_diagBuild(diagram);
  if (printed) return;  // printed diagrams are never listed
  decl_diagListAdd(static_cast<DeclDiag *>(diagram->kindDiagram));
}

// The appended diagram becomes current, with list number equal to the new count.
void decl_diagListAdd(DeclDiag *decl) {
  if (!decl) return;
  decl_open.push_back(decl);
  decl_current = decl;
}

DeclDiag *decl_diagCurrent(void) { return decl_current; }

Diag *declDiagCurrentDiag(void) { return decl_current ? decl_current->diagram : nullptr; }

int decl_diagListCount(void) { return static_cast<int>(decl_open.size()); }

void decl_diagSelect(int n) {
  // n counts from 1. An out-of-range n, or a closed slot, leaves no current diagram.
  decl_current = n >= 1 && static_cast<size_t>(n) <= decl_open.size() ? decl_open[n - 1] : nullptr;
}

void decl_diagClose(int n) {
  decl_diagSelect(n);
  DeclDiag *decl = decl_current;
  if (!decl) return;
  // A diagram the Diag module lists goes through diagDestroy; otherwise only the declaration
  // object is destroyed here.
  if (decl->diagram && diagIsListed(decl->diagram)) diagDestroy(decl->diagram);
  else decl_diagDestroy(decl);
  decl_current = nullptr;
}

// ---- accessors -------------------------------------------------------------------------

static DeclRegion *decl_region(int r) {
  // Every region accessor reads the current diagram and gets null when there is none or r is out
  // of range.
  if (!decl_current || r < 0 || r >= DECL_REGION_COUNT) return nullptr;
  return &decl_current->regions[r];
}

void get_DeclDrawingSize(int *width, int *height) {
  if (width) *width = decl_current ? decl_current->width : 0;
  if (height) *height = decl_current ? decl_current->height : 0;
}

void get_DeclDrawingTitle(char **text) {
  // Hands out a fresh memStr copy; *text is left untouched when there is no current diagram.
  if (text && decl_current) *text = memStr(decl_current->title.c_str(), "get_DeclDrawingTitle");
}

void get_DeclDrawingShapeParams(int *arrowLength, int *arrowWidth, int *dbl, int *hex, int *oct, int *para) {
  // These are always measured for the screen target, whatever the diagram's own mode.
  int *outs[6] = {arrowLength, arrowWidth, dbl, hex, oct, para};
  const int numbers[6] = {TARGET_ARROW_LENGTH, TARGET_ARROW_WIDTH, TARGET_DOUBLE, TARGET_HEX, TARGET_OCT, TARGET_PARA};
  for (int i = 0; i < 6; i++) {
    if (!outs[i]) continue;
    *outs[i] = decl_current && decl_current->diagram
                   ? static_cast<int>(targetDistance(TARGET_SCREEN, decl_current->diagram->configuration, nullptr,
                                                     decl_current->diagram->options, numbers[i]))
                   : 0;
  }
}

bool RegionIsVisible(int r, char **title, int *x, int *y) {
  DeclRegion *region = decl_region(r);
  if (!region || !region->visible) return false;
  if (title) *title = region->hasTitle ? memStr(region->title.c_str(), "RegionIsVisible") : nullptr;
  // Region origin plus the title box corner; for a left-growing title this lies w to the left of
  // the region's x.
  if (x) *x = region->x + region->titleBox.x1;
  if (y) *y = region->y + region->titleBox.y1;
  return true;
}

int get_DeclRegionNodeCount(int r) {
  DeclRegion *region = decl_region(r);
  return region ? static_cast<int>(region->nodes.size()) : 0;
}

void get_DeclRegionPos(int r, int *x, int *y) {
  DeclRegion *region = decl_region(r);
  if (x) *x = region ? region->x : 0;
  if (y) *y = region ? region->y : 0;
}

bool get_DeclRegionNode(int r, int m, int *x1, int *y1, int *x2, int *y2, int *textX, int *textY, int *shape,
                        const char **name, int *isDouble, int *slash, int *style) {
  DeclRegion *region = decl_region(r);
  // m counts from 1 here, unlike the popup accessor, which counts from 0.
  if (!region || m < 1 || static_cast<size_t>(m) > region->nodes.size()) return false;
  const DeclNode *node = region->nodes[m - 1];
  diagNodeOut(*node, x1, y1, x2, y2, textX, textY, shape, name, isDouble, slash, style);
  return true;
}

void get_DeclMainNodeX(int *left, int *right) {
  const DeclNode *main = decl_current ? decl_current->main : nullptr;
  if (left) *left = main ? main->box.x1 : 0;
  if (right) *right = main ? main->box.x2 : 0;
}

void get_DeclMainNodeY(int *top, int *bottom) {
  const DeclNode *main = decl_current ? decl_current->main : nullptr;
  if (top) *top = main ? main->box.y1 : 0;
  if (bottom) *bottom = main ? main->box.y2 : 0;
}

void GetDeclname(int *x, int *y, char **name) {
  const DeclNode *main = decl_current ? decl_current->main : nullptr;
  if (x) *x = main ? main->text.x1 : 0;
  if (y) *y = main ? main->text.y1 : 0;
  if (name) *name = main ? memStr(main->name.c_str(), "GetDeclname") : nullptr;
}

int get_DeclRegionArrow(int r, int xs[4], int ys[4]) {
  DeclRegion *region = decl_region(r);
  // A zero x counts as unset. The first two points are required; points 2 and 3 are skipped when
  // unset, so the count is 0, 2, 3 or 4.
  if (!region || region->connectorX[0] == 0 || region->connectorX[1] == 0) return 0;
  int count = 0;
  for (int i = 0; i < 4; i++) {
    if (i >= 2 && region->connectorX[i] == 0) continue;
    if (xs) xs[count] = region->connectorX[i];
    if (ys) ys[count] = region->connectorY[i];
    count++;
  }
  return count;
}

int get_DeclRegionArrows(int r) {
  DeclRegion *region = decl_region(r);
  return region ? region->arrows : 0;
}

int get_DeclRegionArrowMode(int r) {
  DeclRegion *region = decl_region(r);
  return region ? region->headDirection : 0;
}

void get_DeclRegionArrowPoint(int r, int *x, int *y) {
  DeclRegion *region = decl_region(r);
  // A head point is reported only for a single arrow or an inward path; otherwise both outputs are
  // 0.
  bool shown = region && (region->arrows == DECL_ARROWS_ONE || region->direction == DECL_DIRECTION_IN);
  if (x) *x = shown ? region->headX : 0;
  if (y) *y = shown ? region->headY : 0;
}

static bool decl_popup(VdbfEntity *entity, ViewPopup *popup) {
  if (!entity) return false;
  // Selecting a node for a popup also records its entity in the history.
  mainiHistoryAdd(entity);
  if (popup) mainiEntityViewPopup(entity, popup);
  return true;
}

bool get_DeclRegionNodePopup(int, int r, int m, ViewPopup *popup) {
  // The popup is cleared first, so any failure leaves it empty.
  if (popup) *popup = ViewPopup{};
  DeclRegion *region = decl_region(r);
  // m counts from 0 here.
  if (!region || m < 0 || static_cast<size_t>(m) >= region->nodes.size()) return false;
  return decl_popup(region->nodes[m]->entity, popup);
}

bool get_DeclMainNodePopup(int, ViewPopup *popup) {
  if (popup) *popup = ViewPopup{};
  if (!decl_current || !decl_current->main) return false;
  return decl_popup(decl_current->main->entity, popup);
}

int get_ViewCount(void) {
  // Counts the views by building a list and destroying it.
  LsList *views = nullptr;
  viewList(&views);
  int count = lsCount(views);
  lsDestroy(views);
  return count;
}

// ---- options ---------------------------------------------------------------------------

// The current diagram's own option list, or none.
static OptionList *decl_optionList(void) {
  return decl_current && decl_current->diagram ? decl_current->diagram->options : nullptr;
}

int get_DeclOptionMenuCount(void) { return optionMenuCount(decl_optionList()); }

void get_DeclOptionMenu(char **texts, int *hidden, int *global, int *isValue, int *isCurrent) {
  OptionList *list = decl_optionList();
  int count = optionMenuCount(list);
  std::vector<const char *> shown(static_cast<size_t>(count));
  std::vector<int> values(static_cast<size_t>(count));
  // Counts and entries come from the same list, so the caller's arrays must hold optionMenuCount
  // entries.
  optionMenuFill(list, shown.data(), hidden, global, values.data(), isCurrent);
  for (int i = 0; i < count; i++) {
    if (isValue) isValue[i] = values[i];
    // Header names are handed out as copies, values as the list's own texts.
    if (texts) texts[i] = values[i] ? const_cast<char *>(shown[i]) : memStr(shown[i], "get_DeclOptionMenu");
  }
}

bool get_DeclOptionHidden(int n) { return optionMenuHidden(decl_optionList(), n); }

// The chosen entry's update level decides how much work is redone: properties only, a new layout,
// or a full reload from the database. The option list is copied out afterwards.
void decl_diagSetOption(int n, OptionList **options) {
  DeclDiag *decl = decl_current;
  if (!decl || !decl->diagram) return;
  Diag *diagram = decl->diagram;
  if (OptionEntry *chosen = optionMenuChoose(diagram->options, n)) {
    switch (chosen->update) {
      case OPTION_REDRAW: decl_diagRedraw(decl); break;
      case OPTION_RELAYOUT: decl_layout(decl); break;
      case OPTION_RELOAD:
        for (int r = 0; r < DECL_REGION_COUNT; r++) {
          // Regions are emptied before the reload; decl_diagLoad then replaces the main node and
          // reloads each region.
          decl_regionDestroy(decl->regions[r]);
          decl_regionInit(decl->regions[r], r);
        }
        decl_diagLoad(decl);
        decl_layout(decl);
        decl_diagRedraw(decl);
        break;
      default: break;
    }
  }
  // Copied out even when no entry was chosen.
  if (options) optionListDuplicate(diagram->options, options);
}
