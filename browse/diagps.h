// diagps.h - diagram PostScript output: a diagram built in mode 2 is printed and then
// destroyed (diagDestroy). The printing module itself fills this header out.
#ifndef VLK_BROWSE_DIAGPS_H
#define VLK_BROWSE_DIAGPS_H

struct TextDiag;

// Prints the text diagram, then destroys its diagram.
void text_diagPrint(TextDiag *text);

#endif
