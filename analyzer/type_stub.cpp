// type_stub.cpp - placeholder definitions until the module's own code arrives.
#include "analyzer/type.h"

void typeInit(void) {}
