// treeps.cpp - tree diagram PostScript output: every placed node and every edge between
// two placed nodes drawn with the PostScript driver on one page.
#include "browse/treeps.h"

#include "browse/diag.h"
#include "browse/diagps.h"
#include "browse/drvps.h"
#include "browse/print.h"
#include "browse/tree.h"

// Writes a tree diagram to PostScript as a single page. treeps_display reads the print mode, and
// only in mode 1 or 2 does it open the document on the diagram, draw the page with
// treeps_displayShrink and close the stream. treeps_displayShrink draws edges first, then nodes,
// so the node shapes are drawn after the lines that meet them. It then ends the page at the tree's
// width and height and finishes the document. A node counts as placed only when its row is
// positive and it is not hidden, and an edge is drawn only when both of its ends are placed.
static bool treeps_placed(const TreeNode &node) { return node.row > 0 && !node.hidden; }

void treeps_displayShrink(TreeDiag *tree) {
  drvpsSetSheetLabels(0);
  drvpsPageBegin();
  drvpsSetLineStyle(DRVPS_SOLID);
  bool nonCrossing = tree->layout == TREE_NONCROSSING;
  for (const TreeRelation &edge : tree->edges) {
    // A negative end marks an unattached edge, and skipping it here also keeps the node lookups
    // below from indexing with a negative number; an edge from a node to itself is skipped as
    // well.
    if (edge.from < 0 || edge.to < 0 || edge.from == edge.to) continue;
    if (!treeps_placed(tree->nodes[edge.from]) || !treeps_placed(tree->nodes[edge.to])) continue;
    drvpsDrawLine(edge.xs[0], edge.ys[0], edge.xs[1], edge.ys[1]);
    // Other layouts draw only the first segment and no arrow; a noncrossing edge carries four
    // points, drawn as three segments with a downward arrow at the last point.
    if (!nonCrossing) continue;
    drvpsDrawLine(edge.xs[1], edge.ys[1], edge.xs[2], edge.ys[2]);
    drvpsDrawLine(edge.xs[2], edge.ys[2], edge.xs[3], edge.ys[3]);
    drvpsDrawArrow(edge.arrow, edge.xs[3], edge.ys[3], DRVPS_DOWN);
  }
  for (const TreeNode &node : tree->nodes) {
    if (!treeps_placed(node)) continue;
    const TreeRect &box = node.box;
    drvpsSetLineStyle(node.style);
    drvpsDrawShape(node.shape, node.size, node.slash, box.x1, box.y1, box.x2, box.y2, nonCrossing ? 0 : 1);
    // The text rectangle is stored relative to the node box's corner, so box.x1 100 and text.x1 4
    // give tx1 104.
    int tx1 = box.x1 + node.text.x1, ty1 = box.y1 + node.text.y1;
    int tx2 = box.x1 + node.text.x2, ty2 = box.y1 + node.text.y2;
    // Without parameters or with the parameter view off, the name is centred in the text
    // rectangle; otherwise it sits at the top left, and each parameter is centred in its own box,
    // offset by the node's corner.
    if (!node.hasParameters || !tree->parameterView) {
      drvpsDrawText(node.name.c_str(), DRVPS_CENTER, DRVPS_MIDDLE, tx1, ty1, tx2, ty2);
      continue;
    }
    drvpsDrawText(node.name.c_str(), DRVPS_LEFT, DRVPS_TOP, tx1, ty1, tx2, ty2);
    for (const TreeSub &parameter : node.parameters)
      drvpsDrawText(parameter.text.c_str(), DRVPS_CENTER, DRVPS_MIDDLE, box.x1 + parameter.box.x1,
                    box.y1 + parameter.box.y1, box.x1 + parameter.box.x2, box.y1 + parameter.box.y2);
  }
  drvpsPageEnd(tree->width, tree->height);
  drvpsFinishDocument();
}

void treeps_display(TreeDiag *tree) {
  if (!tree) return;
  Diag *diagram = tree->diagram;
  int mode = 0;
  printGetMode(&mode);
  if (mode == 1 || mode == 2) {
    FILE *stream = diagpsOpen(diagram, tree->title.c_str());
    // If the document cannot be opened, nothing is drawn and there is nothing to close.
    if (stream) {
      treeps_displayShrink(tree);
      diagpsClose(stream);
    }
  }
}
