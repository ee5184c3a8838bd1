// reporthtml_stub.cpp - placeholder until the HTML writer's code arrives: no pages.
#include "reports/reporthtml.h"

ReportWriter *reporthtmlBegin(const char *, int, int) { return nullptr; }
void reporthtmlEnd(void) {}
unsigned long reporthtmlSourceAnnotate(VdbfEntity *) { return 0; }
const char *reporthtmlFailedPath(void) { return nullptr; }
