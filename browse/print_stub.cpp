// print_stub.cpp - placeholder print settings until the module arrives: the setters are
// accepted and the getters give the defaults.
#include "browse/print.h"

// Keeps no state. Every setter discards its arguments, and every getter writes the same constant
// that print.cpp starts with.
void printInit(void) {}
// The text getters always give null, so callers see no class, outfile or title.
void printGetClass(const char **text) { if (text) *text = nullptr; }
void printSetClass(const char *) {}
// As in print.cpp, a null output or a margin number outside 1..4 leaves *inches untouched.
void printGetMargin(int n, double *inches) { if (inches && n >= 1 && n <= 4) *inches = 0.25; }
void printSetMargin(int, double) {}
void printGetOrientation(int *value) { if (value) *value = 2; }
void printSetOrientation(int) {}
void printGetOutfile(const char **text) { if (text) *text = nullptr; }
void printSetOutfile(const char *) {}
void printGetPage(int *number) { if (number) *number = 0; }
void printSetPage(int) {}
void printGetTitlePosition(int *value) { if (value) *value = 2; }
void printSetTitlePosition(int) {}
void printGetScale(double *value) { if (value) *value = 12.0; }
void printSetScale(double) {}
void printGetPaper(double *width, double *height) {
  if (width) *width = 8.5;
  if (height) *height = 11.0;
}
void printGetMode(int *value) { if (value) *value = 2; }
void printSetMode(int) {}
void printGetTitle(const char **text) { if (text) *text = nullptr; }
void printSetTitle(const char *) {}
