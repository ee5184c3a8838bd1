// drvps_stub.cpp - placeholder PostScript driver until the module arrives: no fonts, every
// text measures 0 by 0.
#include "browse/drvps.h"

void drvpsInit(void) {}
void drvpsFinish(void) {}
void drvpsSetFont(ViewConfig *, OptionList *) {}
void drvpsTextSize(const char *, int *width, int *height) {
  if (width) *width = 0;
  if (height) *height = 0;
}
