// reporttext.h - the text writer: reports as plain text, either all in one file cut into
// numbered pages of 80 columns and 60 lines (every report starts a new page, a page
// break repeats the report's title and column header), or one file per report
// ("<directory>/<prefix>.<extension>") without page breaks.
//
// Each file is written beside its target (reportout.h); reporttextEnd puts them all in
// place when every one was written whole, else removes them and the previous files stay.
// The first failure is recorded (reporttextFailedPath, reporttextFailure) so the caller
// can report it.
#ifndef VLK_REPORTS_REPORTTEXT_H
#define VLK_REPORTS_REPORTTEXT_H

#include "reports/reportw.h"

#include <string>

// The file of one report (0-based registry index) in separate-file mode:
// "<directory>/<prefix>.<extension>", the current folder for an empty directory.
std::string reporttextSeparatePath(const char *directory, const char *prefix, int report);
// Single-file mode with a file name, else separate-file mode with directory and prefix.
// Returns the writer, valid until reporttextEnd.
ReportWriter *reporttextBegin(const char *file, const char *directory, const char *prefix);
void reporttextEnd(void);
// The first path the writer could not create or write since reporttextBegin, or null.
const char *reporttextFailedPath(void);
// The same failure said whole with the system's reason ("unable to write 'x': ..."), or
// null.
const char *reporttextFailure(void);

#endif
