// vdbw_stub.cpp - placeholder definitions until the module's own code arrives.
#include "database/vdbw.h"

int vdbwSetOutput(const char *) { return 0; }
void vdbwClose(void) {}
void vdbwReset(void) {}
int vdbwStatus(void) { return 0; }
void vdbwMacroListBegin(void) {}
void vdbwMacroDefine(const char *, const char *, const char *) {}
void vdbwMacroListEnd(void) {}
