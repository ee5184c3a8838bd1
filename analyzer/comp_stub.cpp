// comp_stub.cpp - placeholder definitions until the module's own code arrives.
#include "analyzer/comp.h"

void compInit(void) {}
void compApply(const char *) {}
