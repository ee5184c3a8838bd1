// reporthtml.h - the HTML writer: a framed set of linked pages in one directory (frameset,
// title, glossary, table of contents, entity index, one page or a series of split pages
// per report) and the annotated source pages the reports link to.
//
// Pages: "index.html", "title.html", "glossary.html", "table_of_contents.html",
// "entity_index.html"; "<base>.html" for a report on one page, "<base>_<bucket>.html"
// (alphabetic mode) or "<base>_<n>.html" (pages of a fixed number of entities) for a split
// report; "<id>.html" for the annotated source of the file entity with that id. An empty
// directory means the current one.
//
// Links only point at what this run wrote: a name links to its Data Dictionary entry only
// when the Data Dictionary lists the entity, "[xref]" only when the cross-reference report
// lists it, a file name or line only into a source page written by reporthtmlSourceAnnotate
// (a line only when that page numbers it). Anchors are entity ids and line numbers.
//
// Every text taken from the analysed code or the database is HTML-escaped. Every page is
// written beside its target (reportout.h); reporthtmlEnd puts them all in place,
// "index.html" last, when every page was written whole, and otherwise removes them, so a
// failed run leaves the previous pages as they were. The first failure is recorded
// (reporthtmlFailedPath, reporthtmlFailure).
#ifndef VLK_REPORTS_REPORTHTML_H
#define VLK_REPORTS_REPORTHTML_H

#include <functional>
#include <string>

#include "reports/reportw.h"

// mode (report.h) REPORT_HTML_PER_REPORT, REPORT_HTML_ALPHABETIC or REPORT_HTML_SPLIT, pages
// of splitSize entities (below 1: REPORT_SPLIT_DEFAULT). Writes the fixed pages and opens the table of contents; needs the reports' entity
// lists of the generation (reportEntityList). Each page is given to check (when set) as
// ReportOutput::check. Returns the writer, valid until reporthtmlEnd.
ReportWriter *reporthtmlBegin(const char *directory, int mode, int splitSize,
                              std::function<std::string(const std::string &page)> check = nullptr);
// Writes the entity index, closes the table of contents and frees the writer.
void reporthtmlEnd(void);
// Between reporthtmlBegin and reporthtmlEnd: writes the annotated source page of a file
// entity, its source read from found (where it was found), else from the entity's long
// name. Returns the lines read plus one; 1 when the source cannot be read or the page
// cannot be created (no page then). A source that cannot be read (moved, deleted, no
// regular file) or is larger than the programs show (FIL_SHOWN_SOURCE_MAX) gets no page
// and nothing links to it; *leftOut (optional) then says why, naming the source as the
// database does: "cannot read source '<path>': <reason>" or "source '<path>' is larger
// than 256 MiB"; it is "" otherwise.
unsigned long reporthtmlSourceAnnotate(VdbfEntity *file, const char *found = nullptr,
                                       std::string *leftOut = nullptr);
// The first path the writer could not create or write since reporthtmlBegin, or null.
const char *reporthtmlFailedPath(void);
// The same failure said whole with the system's reason ("unable to write 'x': ..."), or
// null.
const char *reporthtmlFailure(void);

// The annotated body of a source text (what stands between "<pre>" and "</pre>"): every
// line numbered from 1 with its anchor, coloured and escaped. Lines end at '\n' only.
void reporthtmlAnnotateText(const char *text, size_t length, std::string *out);
// The style sheet of the source pages.
extern const char *const reporthtmlSourceStyle;

#endif
