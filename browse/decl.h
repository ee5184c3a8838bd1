// decl.h - declaration diagrams: the entry points that the diagram dispatch and module
// start-up call. The diagram module itself fills this header out.
//
// decl_diagFree frees the Diag's declaration diagram, sets diagram->kindDiagram to null
// and empties its slot in the list of open declaration diagrams (the number is kept and
// never reused); a current diagram freed leaves none current.
#ifndef VLK_BROWSE_DECL_H
#define VLK_BROWSE_DECL_H

struct Diag;

void decl_diagInit(void);
void decl_diagListCreate(void);
// Builder for view kind 3: builds it and, unless it was printed (mode 2), lists it and
// makes it current.
void decl_diagOpen(Diag *diagram);
// Builds without listing (stand-alone and printed diagrams).
void decl_diagBuild(Diag *diagram);
void decl_diagFree(Diag *diagram);
// The Diag of the current declaration diagram, or null.
Diag *decl_diagCurrentDiag(void);

#endif
