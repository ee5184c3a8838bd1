// decl_stub.cpp - placeholder declaration diagrams until the diagram module arrives: a
// declaration view opens an empty diagram.
#include "browse/decl.h"

#include "browse/diag.h"

void decl_diagInit(void) {}
void decl_diagListCreate(void) {}
void decl_diagOpen(Diag *diagram) { decl_diagBuild(diagram); }
void decl_diagBuild(Diag *diagram) {
  if (diagram) diagram->kindDiagram = nullptr;
}
void decl_diagFree(Diag *diagram) {
  if (diagram) diagram->kindDiagram = nullptr;
}
Diag *decl_diagCurrentDiag(void) { return nullptr; }
