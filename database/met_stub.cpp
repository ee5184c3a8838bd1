// met_stub.cpp - placeholder definitions until the module's own code arrives.
#include "database/met.h"

void metInit(void) {}
void metBegin(void) {}
void metEnd(void) {}
void metReset(void) {}
void metLine(unsigned long, int, int) {}
void metControl(unsigned long, int) {}
unsigned long metFileBegin(void) { return 0; }
void metClass(const char *) {}
unsigned long metFunction(unsigned long, unsigned long, const char *) { return 0; }
void metFileEnd(const char *) {}
