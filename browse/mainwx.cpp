// mainwx.cpp - the list module held for a browsing program's whole run.
#include "browse/mainwx.h"

#include "runtime/ls.h"

void mainwxInit(void) { lsInit(); }
