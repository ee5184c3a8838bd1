// qyclass_stub.cpp - placeholder definitions until the module's own code arrives.
#include "database/qyclass.h"

void qyclassReset(void) {}
