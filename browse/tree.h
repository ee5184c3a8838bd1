// tree.h - tree diagrams: the entry points that the diagram dispatch and module start-up
// call. The diagram module itself fills this header out.
//
// tree_diagFree frees the Diag's tree diagram, sets diagram->kindDiagram to null and
// empties its slot in the list of open tree diagrams (the number is kept and never
// reused); a current diagram freed leaves none current.
#ifndef VLK_BROWSE_TREE_H
#define VLK_BROWSE_TREE_H

struct Diag;

void tree_diagInit(void);
void tree_diagListCreate(void);
// Builder for view kind 7: builds it and, unless it was printed (mode 2), lists it and
// makes it current.
void tree_diagOpen(Diag *diagram);
// Builds without listing (stand-alone and printed diagrams).
void tree_diagBuild(Diag *diagram);
void tree_diagFree(Diag *diagram);
// The Diag of the current tree diagram, or null.
Diag *tree_diagCurrentDiag(void);

#endif
