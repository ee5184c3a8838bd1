// declps.cpp - declaration diagrams printed with the PostScript driver, in shrink or
// connected mode.
#include "browse/declps.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "browse/decl.h"
#include "browse/diag.h"
#include "browse/diagps.h"
#include "browse/drvps.h"
#include "browse/print.h"
#include "browse/target.h"

namespace {
// The PostScript distances of a configuration.
struct PsDistances {
  // Each field is the distance of the TARGET_ number with the same name, read for the PostScript
  // target and truncated to int by declps_distances.
  int arrowLength, arrowLine, arrowWidth, border, jagged, nodeX, nodeY, nonsib, offset, titleY, sib;
};
}  // namespace

// The caller chooses the configuration: the diagram's own for the main box and the corners, or a
// region's subview for that region's nodes. The options are the Diag's, or null when the diagram
// has no Diag.
static PsDistances declps_distances(DeclDiag *decl, ViewConfig *configuration) {
  OptionList *options = decl->diagram ? decl->diagram->options : nullptr;
  auto d = [&](int number) {
    return static_cast<int>(targetDistance(TARGET_POSTSCRIPT, configuration, nullptr, options, number));
  };
  return PsDistances{d(TARGET_ARROW_LENGTH), d(TARGET_ARROW_LINE), d(TARGET_ARROW_WIDTH), d(TARGET_BORDER),
                     d(TARGET_JAGGED), d(TARGET_NODE_X), d(TARGET_NODE_Y), d(TARGET_NONSIB),
                     d(TARGET_OFFSET), d(TARGET_REGION_TITLE_Y), d(TARGET_SIB)};
}

// Null when the diagram has no Diag; targetDistance is then asked with a null configuration.
static ViewConfig *declps_configuration(DeclDiag *decl) {
  return decl->diagram ? decl->diagram->configuration : nullptr;
}

static void declps_measure(const std::string &text, int *width, int *height) {
  *width = *height = 0;
  // Both sizes are set to 0 before drvpsTextSize fills them.
  drvpsTextSize(text.c_str(), width, height);
}

// Shifts a rectangle by (x, y), for example {2, 3, 10, 8} at (100, 50) becomes {102, 53, 110, 58}.
// A null out does nothing.
void rectOffset(int x, int y, const DeclRect &in, DeclRect *out) {
  if (out) *out = DeclRect{in.x1 + x, in.y1 + y, in.x2 + x, in.y2 + y};
}

// erase goes unchanged to drvpsDrawShape. Shrink mode passes 1 for the nodes of inner regions, and
// connected mode passes 1 for nodes inside the main box.
static void declps_shape(int shape, int size, int slash, const DeclRect &box, int erase) {
  drvpsDrawShape(shape, size, slash, box.x1, box.y1, box.x2, box.y2, erase);
}

static void declps_text(const std::string &text, int horizontal, int vertical, const DeclRect &box) {
  drvpsDrawText(text.c_str(), horizontal, vertical, box.x1, box.y1, box.x2, box.y2);
}

// ---- shrink mode -----------------------------------------------------------------------

static void declps_regionDisplayShrink(DeclDiag *decl, int r) {
  DeclRegion &region = decl->regions[r];
  int x = region.x, y = region.y;
  int erase = 0;
  if (!region.titled) {  // inner regions lie inside the main box and cover it
    x += decl->main->box.x1;
    y += decl->main->box.y1;
    erase = 1;
  }
  // The title box is relative to the region's origin, so it gets the same offset as the nodes.
  if (region.hasTitle) {
    DeclRect title;
    rectOffset(x, y, region.titleBox, &title);
    declps_text(region.title, DRVPS_CENTER, DRVPS_MIDDLE, title);
  }
  for (DeclNode *node : region.nodes) {
    DeclRect box, text;
    rectOffset(x, y, node->box, &box);
    // A node's text box is relative to its own box, so it is offset by the box's corner after that
    // corner has been made absolute.
    rectOffset(box.x1, box.y1, node->text, &text);
    drvpsSetLineStyle(node->style);
    declps_shape(node->shape, node->size, node->slash, box, erase);
    declps_text(node->name, DRVPS_CENTER, DRVPS_MIDDLE, text);
  }
}

// The four connector points form a polyline. The first segment is always drawn, and the Arrows
// value decides the rest; an unknown value draws only the first segment.
static void declps_regionConnectors(DeclDiag *decl, int r) {
  DeclRegion &region = decl->regions[r];
  const int *px = region.connectorX, *py = region.connectorY;
  drvpsDrawLine(px[0], py[0], px[1], py[1]);
  switch (region.arrows) {
    case DECL_ARROWS_NONE: drvpsDrawLine(px[1], py[1], px[2], py[2]); break;
    case DECL_ARROWS_ONE:
      drvpsDrawLine(px[1], py[1], px[2], py[2]);
      drvpsDrawLine(px[2], py[2], px[3], py[3]);
      break;
    case DECL_ARROWS_MANY: {
      // One branch per node; the trunk reaches the farthest branch.
      int end = py[2];
      // way is the direction the trunk runs from point 1 to point 2: 1 downward, -1 upward. When
      // the two points are level it is 0, and the first branch decides it.
      int way = py[2] > py[1] ? 1 : py[2] < py[1] ? -1
                                                  : 0;
      for (DeclNode *node : region.nodes) {
        // The branch sits at the middle of the node box in drawing coordinates: region.y 200 with
        // a box from 10 to 30 gives 220.
        int y = region.y + (node->box.y1 + node->box.y2) / 2;
        drvpsDrawLine(px[2], y, px[3], y);
        if (region.direction == DECL_DIRECTION_OUT && region.headDirection)
          drvpsDrawArrow(region.arrow, px[3], y, region.headDirection);
        if (way == 0) way = y > end ? 1 : -1;
        // end only moves further along way, so the trunk reaches the farthest branch. For example,
        // py[1] 100, py[2] 150 and branches at 140, 220 and 180 give end 220.
        if ((y - end) * way > 0) end = y;
      }
      drvpsDrawLine(px[1], py[1], px[2], end);
      break;
    }
    default: break;
  }
  // A single head at (headX, headY) goes on one-arrow connectors and on every inward connector.
  // Outward many-arrow connectors already got one head per branch.
  if ((region.arrows == DECL_ARROWS_ONE || region.direction == DECL_DIRECTION_IN) && region.headDirection)
    drvpsDrawArrow(region.arrow, region.headX, region.headY, region.headDirection);
}

// Everything fits on one page of decl->width by decl->height, without sheet labels. The main box
// and its name are drawn first, then every visible region, then the connectors of the visible
// titled regions among the five outer ones.
void declps_displayShrink(DeclDiag *decl) {
  drvpsSetSheetLabels(0);
  drvpsPageBegin();
  drvpsSetLineStyle(DRVPS_SOLID);
  const DeclNode *main = decl->main;
  declps_shape(DRVPS_RECT, 1, 0, main->box, 0);
  DeclRect name;
  rectOffset(main->box.x1, main->box.y1, main->text, &name);
  declps_text(main->name, DRVPS_LEFT, DRVPS_TOP, name);
  for (int r = 0; r < DECL_REGION_COUNT; r++)
    if (decl->regions[r].visible) declps_regionDisplayShrink(decl, r);
  for (int r = 0; r < DECL_OUTER_COUNT; r++)
    if (decl->regions[r].visible && decl->regions[r].titled) declps_regionConnectors(decl, r);
  drvpsPageEnd(decl->width, decl->height);
  drvpsFinishDocument();
}

// ---- connected mode --------------------------------------------------------------------

void declps_nodeNew(DeclNode *node, DeclpsNode *record) {
  // A null record is ignored; the coordinates start at 0.
  if (record) *record = DeclpsNode{node, 0, 0, 0, 0};
}

void declps_regionNodes(DeclDiag *decl, std::vector<DeclpsNode> &list, int r, int firstGap) {
  if (r < 0 || r >= DECL_REGION_COUNT) return;
  DeclRegion &region = decl->regions[r];
  if (!region.visible) return;
  // Sizes come from the region's subview: the measured name plus NodeX on each side and NodeY
  // above and below.
  PsDistances d = declps_distances(decl, region.subview);
  bool first = true;
  for (DeclNode *node : region.nodes) {
    int w = 0, h = 0;
    declps_measure(node->name, &w, &h);
    int width = w + 2 * d.nodeX, height = h + 2 * d.nodeY;
    DeclpsNode record;
    declps_nodeNew(node, &record);
    // Position moves the node off its region's line. Inside: Offset away from the line. Over:
    // Offset across it. On: touching it. With width 60 and Offset 8, a right-extending inside node
    // spans 8..68, a left-extending one -68..-8, and an over-line right one -8..52.
    int shift = node->position == DECL_INSIDE_LINE ? d.offset : node->position == DECL_OVER_LINE ? -d.offset
                                                                                                 : 0;
    if (region.extendsRight) {
      record.x1 = shift;
      record.x2 = record.x1 + width;
    } else {
      record.x2 = -shift;
      record.x1 = record.x2 - width;
    }
    // y1 holds only the gap, firstGap for the first node and Sib after it. y2 is the gap plus the
    // height: gap 12 and height 20 give 12..32.
    record.y1 = first ? firstGap : d.sib;
    record.y2 = record.y1 + height;
    first = false;
    list.push_back(record);
  }
}

// Least x1 and greatest x2 of a list (0 and 0 when empty).
static void declps_extent(const std::vector<DeclpsNode> &list, int *least, int *greatest) {
  *least = *greatest = 0;
  // Index 0 seeds both results, so an empty list leaves them at 0.
  for (size_t i = 0; i < list.size(); i++) {
    if (i == 0 || list[i].x1 < *least) *least = list[i].x1;
    if (i == 0 || list[i].x2 > *greatest) *greatest = list[i].x2;
  }
}

// The record is already in drawing coordinates. The name is centred in the whole box.
static void declps_drawNode(const DeclpsNode &placed, int erase) {
  const DeclNode *node = placed.node;
  DeclRect box{placed.x1, placed.y1, placed.x2, placed.y2};
  drvpsSetLineStyle(node->style);
  declps_shape(node->shape, node->size, node->slash, box, erase);
  declps_text(node->name, DRVPS_CENTER, DRVPS_MIDDLE, box);
}

static void declps_stopped(void) {
  std::fprintf(stderr, "Printing stopped: a node does not fit on an empty sheet.\n");
}

// Left nodes come from the three left inner regions and right nodes from the three right ones.
// Each region's first node gets NonSib above it. Left records are placed relative to the box's
// left edge x, and right records relative to its right edge r.
void declps_mainDisplayConnected(DeclDiag *decl) {
  PsDistances d = declps_distances(decl, declps_configuration(decl));
  std::vector<DeclpsNode> left, right;
  for (int r : {DECL_UPPER_LEFT, DECL_MIDDLE_LEFT, DECL_LOWER_LEFT}) declps_regionNodes(decl, left, r, d.nonsib);
  for (int r : {DECL_UPPER_RIGHT, DECL_MIDDLE_RIGHT, DECL_LOWER_RIGHT})
    declps_regionNodes(decl, right, r, d.nonsib);
  int leftLeast, leftGreatest, rightLeast, rightGreatest;
  declps_extent(left, &leftLeast, &leftGreatest);
  declps_extent(right, &rightLeast, &rightGreatest);
  int nw = 0, nh = 0;
  declps_measure(decl->main->name, &nw, &nh);

  // The box moves right by the left column's overhang past x: Border 20 and leftLeast -30 give x
  // 50.
  int x = d.border + (leftLeast < 0 ? -leftLeast : 0);
  // The box is wide enough to keep NonSib between the two columns, and never narrower than the
  // padded main name. leftGreatest 70, NonSib 10 and rightLeast -60 give 140; a name of 80 with
  // NodeX 6 needs only 92.
  int boxWidth = std::max(leftGreatest + d.nonsib - rightLeast, nw + 2 * d.nodeX);
  int r = x + boxWidth;
  int sheetWidth = r + d.border + (rightGreatest > 0 ? rightGreatest : 0);
  double scale = 0;
  int pageWidth = 0, sheetHeight = 0;
  // Only the width is fixed; the height drvpsScale returns becomes the sheet height in drawing
  // units.
  drvpsScale(sheetWidth, 0, &scale, &pageWidth, &sheetHeight);

  size_t nextLeft = 0, nextRight = 0;
  for (int sheet = 1;; sheet++) {
    bool firstSheet = sheet == 1;
    drvpsPageBegin();
    // Later sheets start one Jagged lower at the top, and their nodes begin another Jagged below
    // that.
    int top = firstSheet ? d.border : d.border + d.jagged;
    int start = firstSheet ? d.border : top + d.jagged;
    if (firstSheet) {
      DeclRect name{x + d.nodeX, top + d.nodeY, x + d.nodeX + nw, top + d.nodeY + nh};
      declps_text(decl->main->name, DRVPS_LEFT, DRVPS_TOP, name);
      start = name.y2;
    }
    bool placed = false;
    // Places nodes from next while they fit, shifted to the column's edge and stacked from start.
    // The lambda returns the bottom of the last placed node, or start if none fit.
    auto column = [&](std::vector<DeclpsNode> &list, size_t &next, int shift) {
      int y = start;
      while (next < list.size()) {
        DeclpsNode node = list[next];
        // 2 * Jagged stays free under the node while more nodes follow. For example, y 100, y2 32,
        // Border 20 and Jagged 5 need 162.
        int need = y + node.y2 + d.border + (next + 1 < list.size() ? 2 * d.jagged : 0);
        if (need > sheetHeight) break;
        node.x1 += shift;
        node.x2 += shift;
        node.y1 += y;
        node.y2 += y;
        y = node.y2;
        declps_drawNode(node, 1);
        placed = true;
        next++;
      }
      return y;
    };
    int leftY = column(left, nextLeft, x);
    int rightY = column(right, nextRight, r);
    bool done = nextLeft == left.size() && nextRight == right.size();
    // If nothing was placed while nodes remain, the next sheet would be the same. Printing then
    // ends with a message instead of running on.
    bool stalled = !done && !placed;
    bool last = done || stalled;
    int bottom = std::max(leftY, rightY) + d.nodeY;
    // One sheet gets the whole rectangle. Several sheets get the top piece first, middle pieces
    // after it, and the bottom piece last.
    int piece = last ? (firstSheet ? DRVPS_RECT : DRVPS_RECTBOTTOM) : (firstSheet ? DRVPS_RECTTOP : DRVPS_RECTMIDDLE);
    if (!last) bottom += d.jagged;
    drvpsSetLineStyle(DRVPS_SOLID);
    drvpsNextAtFront();
    drvpsDrawShape(piece, 1, 0, x, top, r, bottom, 0);
    drvpsPageEnd(sheetWidth, bottom + d.border);
    if (stalled) declps_stopped();
    if (last) break;
  }
}

void declps_regionDisplayConnected(DeclDiag *decl, int regionNumber, int corner) {
  if (regionNumber < 0 || regionNumber >= DECL_OUTER_COUNT) return;
  DeclRegion &region = decl->regions[regionNumber];
  if (!region.visible) return;
  PsDistances d = declps_distances(decl, declps_configuration(decl));
  // The region's own NonSib, from its subview; n is the diagram's.
  int nr = static_cast<int>(targetDistance(TARGET_POSTSCRIPT, region.subview, nullptr,
                                           decl->diagram ? decl->diagram->options : nullptr, TARGET_NONSIB));
  const int al = d.arrowLength, aw = d.arrowWidth, an = d.arrowLine, b = d.border, n = d.nonsib;

  std::vector<DeclpsNode> list;
  declps_regionNodes(decl, list, regionNumber, d.sib);
  int least, greatest;
  declps_extent(list, &least, &greatest);
  int titleWidth = 0, titleHeight = 0;
  if (region.hasTitle) declps_measure(region.title, &titleWidth, &titleHeight);
  int regionWidth = std::max(greatest - least, titleWidth);
  int nw = 0, nh = 0;
  declps_measure(decl->main->name, &nw, &nh);
  int cw = nw + 2 * d.nodeX, ch = nh + 2 * d.nodeY;
  bool center = regionNumber == DECL_OUTER_UPPER_CENTER;
  // upper: the corner (LL or LR) lies below the nodes. cornerLeft: the corner (UL or LL) lies left
  // of them.
  bool upper = corner == DRVPS_RECTLL || corner == DRVPS_RECTLR;
  bool cornerLeft = corner == DRVPS_RECTUL || corner == DRVPS_RECTLL;  // the corner left of the nodes

  // The region's line and the corner's left edge.
  int line, cornerX;
  if (center) {
    line = b + an + 2 * al;
    cornerX = line;
  } else if (cornerLeft) {
    cornerX = b;
    // The line is right of the corner, past its width, two arrow lengths, the region's NonSib and
    // ArrowLine. Border 20, cw 100, al 10, nr 15 and an 2 give 157.
    line = cornerX + cw + 2 * al + nr + an;
  } else {
    // Nodes inside the line would otherwise start left of the border.
    line = b + std::max(regionWidth, -least);
    cornerX = line + 2 * al + nr + an;
  }
  int sheetWidth = center ? std::max({titleWidth, regionWidth + 2 * al + an, cw + 2 * al + an})
                          : n + regionWidth + 2 * b + 2 * al + an + cw;
  // Everything drawn stays inside the sheet.
  int rightmost = std::max(cornerX + cw, line + (region.extendsRight ? std::max(greatest, titleWidth) : greatest));
  if (region.arrows == DECL_ARROWS_MANY && !region.extendsRight) rightmost = std::max(rightmost, line + greatest + 2 * al);
  if (cornerLeft) rightmost = std::max(rightmost, cornerX + cw + n + an);
  sheetWidth = std::max(sheetWidth, rightmost + b);
  double scale = 0;
  int pageWidth = 0, sheetHeight = 0;
  drvpsScale(sheetWidth, 0, &scale, &pageWidth, &sheetHeight);
  // Upper sheets keep room at the bottom for the corner and the larger NonSib gap above it.
  if (upper) sheetHeight -= ch + std::max(n, nr);  // room for the corner below the nodes

  size_t next = 0;
  for (int sheet = 1;; sheet++) {
    drvpsPageBegin();
    int cornerY = b;
    // Below-corner regions start their nodes NonSib under the corner; upper ones start at the
    // border.
    int y = upper ? b : cornerY + ch + nr;
    int used = upper ? y : cornerY + ch;
    if (region.hasTitle) {
      DeclRect title = region.extendsRight ? DeclRect{line, y, line + titleWidth, y + titleHeight}
                                           : DeclRect{line - titleWidth, y, line, y + titleHeight};
      declps_text(region.title, DRVPS_LEFT, DRVPS_TOP, title);
      // The first node's gap is Sib: it starts RegionTitleY below the title.
      y = title.y2 + d.titleY - d.sib;
      used = std::max(used, title.y2);
    }
    size_t firstOnSheet = next;
    int firstMiddle = 0, lastMiddle = 0;
    while (next < list.size() && y + list[next].y2 + b <= sheetHeight) {
      DeclpsNode node = list[next];
      node.x1 += line;
      node.x2 += line;
      node.y1 += y;
      node.y2 += y;
      y = node.y2;
      declps_drawNode(node, 0);
      int middle = (node.y1 + node.y2) / 2;
      if (next == firstOnSheet) firstMiddle = middle;
      lastMiddle = middle;
      // Each node of a many-arrow region gets a branch two arrow lengths long on the line side.
      // Outward regions also get a head at the node.
      if (region.arrows == DECL_ARROWS_MANY) {
        if (region.extendsRight) {
          drvpsDrawLine(node.x1 - 2 * al, middle, node.x1, middle);
          if (region.direction == DECL_DIRECTION_OUT) drvpsDrawArrow(region.arrow, node.x1, middle, DRVPS_RIGHTWARD);
        } else {
          drvpsDrawLine(node.x2, middle, node.x2 + 2 * al, middle);
          if (region.direction == DECL_DIRECTION_OUT) drvpsDrawArrow(region.arrow, node.x2, middle, DRVPS_LEFTWARD);
        }
      }
      used = std::max(used, node.y2);
      next++;
    }
    bool placed = next > firstOnSheet;
    bool remain = next < list.size();
    if (upper) {
      // On upper sheets the corner sits NonSib under the last node placed.
      cornerY = y + n;
      used = std::max(used, cornerY + ch);
    }

    // The piece of the main box, under everything else, with the main name.
    drvpsNextAtFront();
    drvpsDrawShape(corner, 1, 0, cornerX, cornerY, cornerX + cw, cornerY + ch, 0);
    DeclRect name{cornerX + d.nodeX, cornerY + d.nodeY, cornerX + d.nodeX + nw, cornerY + d.nodeY + nh};
    declps_text(decl->main->name, DRVPS_LEFT, DRVPS_TOP, name);

    // The connector: out of the corner's side, then a trunk along the nodes.
    int hy = upper ? cornerY + aw : cornerY + ch - aw;
    int trunkX = cornerX;
    if (!center) {
      int side = cornerLeft ? cornerX + cw : cornerX;
      // The trunk stands NonSib plus ArrowLine beyond the corner's side, toward the nodes.
      trunkX = cornerLeft ? side + n + an : side - n - an;
      drvpsDrawLine(side, hy, trunkX, hy);
      if (region.direction == DECL_DIRECTION_IN)
        drvpsDrawArrow(region.arrow, side, hy, cornerLeft ? DRVPS_LEFTWARD : DRVPS_RIGHTWARD);
    } else if (region.direction == DECL_DIRECTION_IN) {
      drvpsDrawArrow(region.arrow, trunkX, cornerY, DRVPS_DOWN);
    }
    if (placed) {
      // The trunk reaches the node nearest the corner: the first node when the nodes are above it,
      // otherwise the last.
      int end = upper ? firstMiddle : lastMiddle;
      drvpsDrawLine(trunkX, hy, trunkX, end);
      int lower = std::max(hy, end), higher = std::min(hy, end);
      // Extra trunk of one arrow length, ending in an arrow of kind 2, marks nodes continued on
      // the next sheet (down) or the previous one (up).
      if (remain) {
        drvpsDrawLine(trunkX, lower, trunkX, lower + al);
        drvpsDrawArrow(2, trunkX, lower + al, DRVPS_DOWN);
        used = std::max(used, lower + al);
      }
      if (sheet > 1) {
        drvpsDrawLine(trunkX, higher, trunkX, higher - al);
        drvpsDrawArrow(2, trunkX, higher - al, DRVPS_UP);
      }
      if (region.direction == DECL_DIRECTION_OUT && region.arrows == DECL_ARROWS_ONE && region.headDirection)
        drvpsDrawArrow(region.arrow, trunkX, end, region.headDirection);
    }
    drvpsPageEnd(sheetWidth, used + b);
    // A sheet that placed nothing while nodes remain would repeat, so it ends with a message.
    if (!remain) break;
    if (!placed) {
      declps_stopped();
      break;
    }
  }
}

void declps_displayConnected(DeclDiag *decl) {
  double fitted = 0, setting = 0;
  int pageWidth = 0, pageHeight = 0;
  drvpsScale(decl->width, decl->height, &fitted, &pageWidth, &pageHeight);
  printGetScale(&setting);
  // If the page-fitting scale is at least the print scale setting, everything fits on one page in
  // shrink mode.
  if (fitted >= setting) {
    declps_displayShrink(decl);
    return;
  }
  drvpsSetSheetLabels(1);
  declps_mainDisplayConnected(decl);
  // The piece of the main box drawn on each outer region's sheets, indexed by region number.
  const int corners[DECL_OUTER_COUNT] = {DRVPS_RECTLR, DRVPS_RECTLR, DRVPS_RECTLL, DRVPS_RECTUR, DRVPS_RECTUL};
  for (int r = 0; r < DECL_OUTER_COUNT; r++)
    if (decl->regions[r].visible) declps_regionDisplayConnected(decl, r, corners[r]);
  drvpsFinishDocument();
}

// ---- the print entry point -------------------------------------------------------------

void declps_display(DeclDiag *decl) {
  // A null diagram prints nothing.
  if (!decl) return;
  Diag *diagram = decl->diagram;
  int mode = 0;
  printGetMode(&mode);
  // Mode 1 prints connected and mode 2 prints shrink; any other mode prints nothing. A stream that
  // cannot be opened skips the printing.
  if (mode == 1 || mode == 2) {
    FILE *stream = diagpsOpen(diagram, decl->title.c_str());
    if (stream) {
      if (mode == 1) declps_displayConnected(decl);
      else declps_displayShrink(decl);
      diagpsClose(stream);
    }
  }
}
