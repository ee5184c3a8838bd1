// met_stub.cpp - placeholder definitions until the module's own code arrives.
#include "database/met.h"

void metInit(void) {}
void metBegin(void) {}
void metEnd(void) {}
void metReset(void) {}
void metLine(unsigned long, int, int) {}
void metControl(unsigned long, int) {}
