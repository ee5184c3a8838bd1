// classbr.h - class browser services: the entry point that the interface layer's start
// calls. The class browser module itself fills this header out.
#ifndef VLK_BROWSE_CLASSBR_H
#define VLK_BROWSE_CLASSBR_H

// Creates the displayed-class and member lists (from mainiInit).
void mainiClassListsCreate(void);

#endif
