// reporthtml.h - the HTML writer: a framed set of linked pages in one directory (frameset,
// title, glossary, table of contents, entity index, one page or a series of split pages
// per report) and the annotated source pages the reports link to.
//
// Every text taken from the analysed code or the database is HTML-escaped. A page that
// cannot be created loses its output; its path is recorded (reporthtmlFailedPath).
#ifndef VLK_REPORTS_REPORTHTML_H
#define VLK_REPORTS_REPORTHTML_H

#include "reports/reportw.h"

// mode 0 one page per report, 1 alphabetic pages, 2 pages of splitSize entities.
// Returns the writer (null when there is no HTML writer), valid until reporthtmlEnd.
ReportWriter *reporthtmlBegin(const char *directory, int mode, int splitSize);
void reporthtmlEnd(void);
// Writes the annotated source page of a file entity; the number of lines written.
unsigned long reporthtmlSourceAnnotate(VdbfEntity *file);
// The first path the writer could not create or write since reporthtmlBegin, or null.
const char *reporthtmlFailedPath(void);

#endif
