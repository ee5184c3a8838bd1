// report.h - the registry of the reports (one row each in reportkinds.h) and report
// generation.
//
// The registry holds the reports in a fixed order ("Data Dictionary" .. "Unused
// Objects"); after reportInit every report is selected and no output is set. A caller
// sets the outputs (reportSetHtml, reportSetText or reportSetSeparate) and the selection,
// then calls reportGenerate on an open database (query layer). A generation writes the
// selected reports in registry order and then resets everything: every report
// deselected, no output set, so a second generation without new settings writes nothing.
//
// Progress: the callback hears (title or null, log text or null, lines written, fraction
// 0..1) at each report's start, every `lines` written lines and once at the end with 1.0;
// a non-zero answer cancels (the report in hand is ended, no later one starts).
//
// Failures: every output is written beside its target and takes its place only when the
// text output (or the HTML pages) were written whole (reportout.h); otherwise the previous
// files stay as they were. A failure does not stop the generation, save one that gives way
// to another run writing the output (reportGaveWay); the first path that failed is kept and
// reportFailedPath gives it until the next generation, reportFailure the same said whole
// with the system's reason.
#ifndef VLK_REPORTS_REPORT_H
#define VLK_REPORTS_REPORT_H

#include "reports/reportw.h"
#include "runtime/ls.h"

#include <functional>
#include <string>
#include <vector>

typedef int (*ReportProgressFn)(const char *title, const char *log, unsigned long lines,
                                float fraction);

// Counted; only the first call works (starts the list module, the report data module
// and fills the registry).
void reportInit(void);
// REP_COUNT and the module's title array, in registry order (not to be freed).
void reportList(int *count, const char ***titles);
// Selects every report whose title equals the text; other flags are not touched.
void reportSelect(const char *title);
// Deselects all reports, then selects those whose titles are given.
void reportSelectList(int count, const char *const *titles);
// HTML modes (also the project's HtmlOption values).
enum { REPORT_HTML_PER_REPORT = 0,
       REPORT_HTML_ALPHABETIC = 1,
       REPORT_HTML_SPLIT = 2 };
// Entities per page of REPORT_HTML_SPLIT when a caller gives no size (or one below 1). A new
// project stores its own, smaller default (CPARS_SPLIT_NEW_PROJECT in project/cpars.cpp):
// the project's value is what the user sees and edits; this one only stands in for a
// missing or unusable value, and keeps what runs without a project have always written.
enum { REPORT_SPLIT_DEFAULT = 1000 };
// HTML output into directory (its missing folders made as the pages are written, and
// removed again when they are not put in place) with mode REPORT_HTML_PER_REPORT one
// page per report, REPORT_HTML_ALPHABETIC alphabetic pages, REPORT_HTML_SPLIT pages of
// splitSize entities; null switches HTML off.
void reportSetHtml(const char *directory, int mode, int splitSize);
// Where the annotated source pages look for a source that is not where the database
// names it (moved with its database, or a relative name of an older database): the rule
// of database/place.h (placeSourceFind) with the database file and the project's folder
// (either null or empty for none), the database's folder searched with the source's
// trailing folders, as the browser finds a source of the database it opened.
void reportSetSourceSearch(const char *database, const char *projectFolder);
// A check each page of the HTML output is given before anything is written for it (the
// page's path): a non-empty answer, the sentence that says why, refuses the page, which
// fails the generation as a page that cannot be written does (reportFailure gives the
// sentence). Null for none; a generation resets it with the other settings.
void reportSetPageCheck(std::function<std::string(const std::string &page)> check);
// One text file (its missing folders made as for HTML); drops separate files. Null clears
// the name.
void reportSetText(const char *file);
// One text file per report in directory, named from prefix; drops the single file.
void reportSetSeparate(const char *directory, const char *prefix);
// The files that separate-file text output into directory with prefix writes for the
// reports selected now (those that have a text form), in registry order.
std::vector<std::string> reportSeparateFiles(const char *directory, const char *prefix);
// The entity list of the report with the 0-based index during a generation.
void reportEntityList(int index, LsList **list);
// Runs a generation; the callback may be null, otherwise lines must be at least 1.
void reportGenerate(int lines, ReportProgressFn callback);
// The first page or file path the last generation could not write, or null.
const char *reportFailedPath(void);
// "unable to create 'x': <reason>" or "unable to write 'x': <reason>" for that path, or null.
const char *reportFailure(void);
// Whether an output of the open batch gave way to another run writing it: the generation
// stopped there, and the batch puts nothing in place. A run goes on with no other output.
bool reportGaveWay(void);
// The sources of the last generation's HTML output that got no page, one text each with
// the reason (reporthtmlSourceAnnotate): the reports are written without them, and no
// link leads to them. Not a failure: the outputs are put in place.
const std::vector<std::string> &reportSourcesLeftOut(void);

// The outputs of several generations (reportGenerate, metricsExport) put in place
// together: after reportBatchBegin every output written whole waits; reportBatchEnd puts
// them all in place when no output failed, else removes them all, and answers every
// failure said whole, one per output that failed (empty after a success). Without keep
// (a run stopped part way) every output is removed and none takes its target's place.
void reportBatchBegin(void);
std::vector<std::string> reportBatchEnd(bool keep = true);

#endif
