// incl_stub.cpp - placeholder definitions until the module's own code arrives.
#include "analyzer/incl.h"

void inclInit(void) {}
void inclBegin(void) {}
void inclEnd(void) {}
void inclReset(void) {}
void inclFileBegin(void) {}
void inclFileEnd(void) {}
void inclProjectAddPath(const char *) {}
void inclProjectAddFile(const char *) {}
void inclSetCache(int) {}
int inclDo(const char *, const char *, int, char **resolved)
{
    if (resolved)
        *resolved = nullptr;
    return 1;
}
