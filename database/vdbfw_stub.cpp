// vdbfw_stub.cpp - placeholder definitions until the module's own code arrives.
#include "database/vdbfw.h"

void vdbfInit(void) {}
