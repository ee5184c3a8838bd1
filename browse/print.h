// print.h - print settings: the page parameters of PostScript printing, one set per
// process, with built-in defaults (portrait letter paper, 0.25 inch margins, shrink mode,
// scale 12.0, no page numbers, title at the top).
//
// Text setters keep a copy and free the old text; text getters hand out the settings' own
// text, read-only. No value is checked; a margin number outside 1..4 is ignored.
#ifndef VLK_BROWSE_PRINT_H
#define VLK_BROWSE_PRINT_H

void printInit(void);
void printGetClass(const char **text);
void printSetClass(const char *text);
void printGetMargin(int n, double *inches);
void printSetMargin(int n, double inches);
void printGetOrientation(int *value);
void printSetOrientation(int value);
void printGetOutfile(const char **text);
void printSetOutfile(const char *text);
void printGetPage(int *number);
void printSetPage(int number);
void printGetTitlePosition(int *value);
void printSetTitlePosition(int value);
void printGetScale(double *value);
void printSetScale(double value);
void printGetPaper(double *width, double *height);
void printGetMode(int *value);
void printSetMode(int value);
void printGetTitle(const char **text);
void printSetTitle(const char *text);

#endif
