// tree_stub.cpp - placeholder tree diagrams until the diagram module arrives: a tree view
// opens an empty diagram.
#include "browse/tree.h"

#include "browse/diag.h"

void tree_diagInit(void) {}
void tree_diagListCreate(void) {}
void tree_diagOpen(Diag *diagram) { tree_diagBuild(diagram); }
void tree_diagBuild(Diag *diagram) {
  if (diagram) diagram->kindDiagram = nullptr;
}
void tree_diagFree(Diag *diagram) {
  if (diagram) diagram->kindDiagram = nullptr;
}
Diag *tree_diagCurrentDiag(void) { return nullptr; }
