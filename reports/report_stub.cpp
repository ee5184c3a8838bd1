// report_stub.cpp - placeholder definitions until the report module's code arrives.
#include "reports/metrics.h"
#include "reports/report.h"

void reportInit(void) {}
// Reports an empty catalogue: a count of zero and a null title array, so a caller looping over
// count entries reads no title.
void reportList(int *count, const char ***titles)
{
    *count = 0;
    *titles = nullptr;
}
void reportSelect(const char *) {}
void reportSelectList(int, const char *const *) {}
void reportSetHtml(const char *, int, int) {}
void reportSetText(const char *) {}
void reportSetSeparate(const char *, const char *) {}
// Every report is given a null entity list.
void reportEntityList(int, LsList **list) { *list = nullptr; }
void reportGenerate(int, ReportProgressFn) {}
const char *reportFailedPath(void) { return nullptr; }
// Writes nothing and returns 0.
int metricsExport(const char *, int, int, ReportProgressFn) { return 0; }
