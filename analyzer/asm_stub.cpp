// asm_stub.cpp - placeholder definitions until the module's own code arrives.
#include "analyzer/asm.h"

void asmInit(void) {}
void asmBlock(const char *, size_t) {}
