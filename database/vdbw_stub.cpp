// vdbw_stub.cpp - placeholder definitions until the module's own code arrives.
#include "database/vdbw.h"

// Reports success (0) for any name, null included, and opens nothing.
int vdbwSetOutput(const char *) { return 0; }
void vdbwClose(void) {}
void vdbwReset(void) {}
// Always 0, the value of VDBW_OK.
int vdbwStatus(void) { return 0; }
void vdbwMacroListBegin(void) {}
void vdbwMacroDefine(const char *, const char *, const char *) {}
void vdbwMacroListEnd(void) {}
// Always null, so a caller never gets a File entity to parent entities on or to pass to
// vdbwReferenceAdd.
VdbwEntity *vdbwFileBegin(const char *, int) { return nullptr; }
VdbwEntity *vdbwEntityAdd(const char *, const char *, const char *, int, VdbwEntity *,
                          unsigned long)
{
    return nullptr;
}
void vdbwReferenceAdd(VdbwEntity *, int, int, VdbwEntity *, unsigned long, unsigned long) {}
void vdbwInactive(unsigned long, unsigned long) {}
void vdbwWriteFile(unsigned long) {}
