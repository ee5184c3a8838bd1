// metrics.h - the metrics of the open database as a file of comma-separated values.
//
// One row per function, per code file and per header file (in that order), with the
// kind, the name and fifteen metric columns; an optional title row first. A name shows its
// control characters escaped ("\x1B", strShown); a field that holds a comma or a double
// quote is quoted the standard CSV way.
#ifndef VLK_REPORTS_METRICS_H
#define VLK_REPORTS_METRICS_H

#include "reports/report.h"

// The file is written beside its target and takes its place only when written whole
// (reportout.h): a failure leaves the previous file as it was. 0 when the file was
// written completely; 1 when it cannot be created or written (metricsFailure says why), or
// when the callback asked to stop (the rows written so far are put in place).
// Progress: the callback hears (null, null, rows written, fraction 0..1) before the
// database is read and again once it is read (both 0), every rowsPerStep rows and once at
// the end with 1.0 before the file is put in place; a non-zero answer stops the export. rowsPerStep 0 means no calls every
// so many rows; the callback may be null.
int metricsExport(const char *file, int titles, int rowsPerStep, ReportProgressFn callback);
// Why the last export failed, with the file and the system's reason ("unable to write
// 'm.csv': No space left on device"), or null after a success or a stop.
const char *metricsFailure(void);

#endif
