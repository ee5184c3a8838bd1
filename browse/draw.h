// draw.h - screen text metrics: texts of diagram nodes are measured for the screen with a
// measure function that the GUI supplies.
//
// Without a measure function every line measures 0 by 0. Nothing here fails.
#ifndef VLK_BROWSE_DRAW_H
#define VLK_BROWSE_DRAW_H

// Measures one line (no newline in it) in screen units.
typedef void (*DrawMeasureFn)(const char *line, int *width, int *height);

void drawInit(void);
void drawSetMeasure(DrawMeasureFn measure);
// Screen font selection: keeps nothing.
void drawSetFont(const char *name);
// Font size and line height of the screen's drawing font: draw_textEstimate uses both,
// drawScreenScale the font size.
void drawSetFontSize(float fontSize, float lineHeight);
// A screen distance of the view configuration scaled to the drawing font: the distances
// are given for 12-point text, so a drawing at another size keeps its proportions (boxes,
// gaps and arrows shrink and grow with the text). A positive distance stays at least 1;
// no font size set (or one of 0) leaves the distance as it is.
long drawScreenScale(long distance);

// Width of the widest line and the sum of the line heights. Lines end at newlines; each
// newline of a run after the first adds the height of the line measured just before it;
// a newline at the very end adds nothing; an empty text is one empty line. Null outputs
// are skipped; a null text measures as an empty one.
void draw_textMeasure(const char *text, int *width, int *height);
// An estimate from the font size and line height, without the measure function. Nothing
// happens when an output is missing.
void draw_textEstimate(const char *text, int *width, int *height);

#endif
