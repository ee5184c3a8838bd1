// mainwx.cpp - hooks of the interface layer for the GUI; they only start the list module.
#include "browse/mainwx.h"

#include "runtime/ls.h"

void mainwxInit(void) { lsInit(); }
void mainwxDbOpenError(int, const char *) {}
