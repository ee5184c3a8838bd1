// system.cpp - System views: their diagrams have no content, so nothing is built.
#include "browse/system.h"

void systemInit(void) {}
