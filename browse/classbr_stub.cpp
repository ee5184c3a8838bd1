// classbr_stub.cpp - placeholder class browser services until the module arrives.
#include "browse/classbr.h"

void mainiClassListsCreate(void) {}
