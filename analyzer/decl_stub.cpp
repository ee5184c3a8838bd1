// decl_stub.cpp - placeholder definitions until the module's own code arrives.
#include "analyzer/decl.h"

void declInit(void) {}
void declReset(void) {}
DeclEntity *declFile(const char *) { return nullptr; }
void declContextEnter(DeclEntity *) {}
void declContextExit(int) {}
void declSetOption(int, int) {}
void decl_cache(int, int, const char *, const char *, int, int, int) {}
void declInactive(int, int) {}
