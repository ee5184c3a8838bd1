// pars_stub.cpp - placeholder definitions until the module's own code arrives.
#include "analyzer/pars.h"

void parsInit(void) {}
void parsFile(void) {}
void parsReset(void) {}
