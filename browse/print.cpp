// print.cpp - the print settings as module state with built-in defaults.
#include "browse/print.h"

#include "runtime/mem.h"

namespace {
// Holds the process's settings, with the header's defaults as initializers. The three texts are
// memStr copies owned here, and null means no text. margins[0..3] hold margin numbers 1..4.
struct PrintSettings {
  char *classText = nullptr;
  double margins[4] = {0.25, 0.25, 0.25, 0.25};
  int orientation = 2;
  char *outfile = nullptr;
  int page = 0;
  int titlePosition = 2;
  double scale = 12.0;
  double paperWidth = 8.5;
  double paperHeight = 11.0;
  int mode = 2;
  char *title = nullptr;
};
}  // namespace

// Statically initialized, so a getter called before printInit (or without it) already sees the
// defaults.
static PrintSettings print_settings;

// Replaces an owned text by a copy of text (null clears it).
static void print_replace(char **slot, const char *text, const char *tag) {
  // The copy is taken before the old text is freed, so passing the slot's own current text back in
  // still copies valid memory.
  char *copy = text ? memStr(text, tag) : nullptr;
  if (*slot) memFree(*slot, tag);
  *slot = copy;
}

// Nothing to do, because the defaults come from the member initializers.
void printInit(void) {}

void printGetClass(const char **text) {
  if (text) *text = print_settings.classText;
}
void printSetClass(const char *text) { print_replace(&print_settings.classText, text, "printSetClass"); }

void printGetMargin(int n, double *inches) {
  // Margin numbers are 1-based. A null output or a number outside 1..4 leaves *inches as it was.
  if (inches && n >= 1 && n <= 4) *inches = print_settings.margins[n - 1];
}
void printSetMargin(int n, double inches) {
  if (n >= 1 && n <= 4) print_settings.margins[n - 1] = inches;
}

void printGetOrientation(int *value) {
  if (value) *value = print_settings.orientation;
}
void printSetOrientation(int value) { print_settings.orientation = value; }

void printGetOutfile(const char **text) {
  if (text) *text = print_settings.outfile;
}
void printSetOutfile(const char *text) { print_replace(&print_settings.outfile, text, "printSetOutfile"); }

void printGetPage(int *number) {
  if (number) *number = print_settings.page;
}
void printSetPage(int number) { print_settings.page = number; }

void printGetTitlePosition(int *value) {
  if (value) *value = print_settings.titlePosition;
}
void printSetTitlePosition(int value) { print_settings.titlePosition = value; }

void printGetScale(double *value) {
  if (value) *value = print_settings.scale;
}
void printSetScale(double value) { print_settings.scale = value; }

// There is no paper setter, so these are always 8.5 by 11.
void printGetPaper(double *width, double *height) {
  if (width) *width = print_settings.paperWidth;
  if (height) *height = print_settings.paperHeight;
}

void printGetMode(int *value) {
  if (value) *value = print_settings.mode;
}
void printSetMode(int value) { print_settings.mode = value; }

// The handed-out pointer is freed by the next printSetTitle, so callers must not keep it across a
// set.
void printGetTitle(const char **text) {
  if (text) *text = print_settings.title;
}
void printSetTitle(const char *text) { print_replace(&print_settings.title, text, "printSetTitle"); }
