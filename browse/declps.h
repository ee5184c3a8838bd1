// declps.h - PostScript output of declaration diagrams: one page scaled to fit (shrink
// mode), or a series of sheets at full scale split at the regions (connected mode): the
// main box over as many sheets as its inner columns need, then each outer region on its
// own sheets with a corner of the main box.
//
// declps_display opens the document on the print settings' output file (standard output
// when none is set) and prints by the print mode; the diagram stays as it was (its Diag's
// owner destroys it: diagNew for a printed diagram). The other entry
// points draw on a document already begun with drvpsBegin; the display functions finish
// it. An output file that cannot be opened gets a message on standard error and nothing
// is printed.
//
// Connected printing places nodes while they fit on a sheet. A sheet on which nothing
// more can be placed (a node taller than an empty sheet, or margins and furniture that
// leave no room) ends the printing of that part with a message on standard error, so no
// setting makes sheets without end.
#ifndef VLK_BROWSE_DECLPS_H
#define VLK_BROWSE_DECLPS_H

#include <vector>

struct DeclDiag;
struct DeclNode;
struct DeclRect;

// A node re-measured for connected printing. While a list is built, y1 and y2 hold the
// gap above the node and the gap plus its height; they become drawing coordinates when
// the node is placed on a sheet. The node is not owned.
struct DeclpsNode {
  DeclNode *node;
  int x1, y1, x2, y2;
};

void declps_display(DeclDiag *decl);
void declps_displayShrink(DeclDiag *decl);
void declps_displayConnected(DeclDiag *decl);
// Appends a record for every node of a visible region; the first gets firstGap above it.
void declps_regionNodes(DeclDiag *decl, std::vector<DeclpsNode> &list, int region, int firstGap);
void declps_nodeNew(DeclNode *node, DeclpsNode *record);
void declps_mainDisplayConnected(DeclDiag *decl);
// corner: the shape of the main box's piece on the region's sheets (8 to 11).
void declps_regionDisplayConnected(DeclDiag *decl, int region, int corner);
void rectOffset(int x, int y, const DeclRect &in, DeclRect *out);

#endif
