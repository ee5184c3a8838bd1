// vdbr_stub.cpp - placeholder definitions until the module's own code arrives.
#include "database/vdbr.h"

void vdbrInit(void) {}
