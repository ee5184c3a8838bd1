// treeps.h - tree diagram PostScript output: a tree diagram built in mode 2 is printed as
// one page scaled to fit; the printer leaves it as it was (diagNew destroys a printed
// diagram once it is written).
//
// The document is opened on the print settings' output file (diagps.h). Print mode 2
// (shrink) and mode 1 (connected) both print the one page: a tree has no pieces to carry
// over sheets, and a connected print of it would otherwise leave an empty file. Any other
// mode prints nothing and leaves the output file alone.
#ifndef VLK_BROWSE_TREEPS_H
#define VLK_BROWSE_TREEPS_H

struct TreeDiag;

// Prints the tree diagram by the print mode.
void treeps_display(TreeDiag *tree);
// The page of a tree diagram on the open document (drvpsBegin already called): edges,
// then nodes, then the document is finished.
void treeps_displayShrink(TreeDiag *tree);

#endif
