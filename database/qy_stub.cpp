// qy_stub.cpp - placeholder definitions until the module's own code arrives.
#include "database/qy.h"

void qyInit(void) {}
