// diagps_stub.cpp - placeholder diagram printing until the module arrives: a printed text
// diagram is destroyed without output.
#include "browse/diagps.h"

#include "browse/diag.h"
#include "browse/textdiag.h"

void text_diagPrint(TextDiag *text) {
  if (text) diagDestroy(text->diagram);
}
