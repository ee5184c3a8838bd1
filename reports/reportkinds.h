// reportkinds.h - the reports, one row each: what the registry, the text and HTML writers
// and the project file know a report by. The row of report REP_X (reportw.h) is
// reportKinds[REP_X]. A new report is, as the README's list of where one more of a kind
// goes says: its REP_* index (reportw.h), its row (reportkinds.cpp), its collector
// (reportdb.cpp) when it lists entities no report lists yet, the writer code of a new
// shape (reporttext.cpp, reporthtml.cpp) when no shape below walks its entities, and its
// title, project key and file ending in the man page's list of reports
// (doc/man/vlkdoc.1.in), which a test compares with the rows.
#ifndef VLK_REPORTS_REPORTKINDS_H
#define VLK_REPORTS_REPORTKINDS_H

#include "reports/reportw.h"
#include "runtime/ls.h"

// How generation walks a report's entities, and so which writer operations it calls.
enum ReportShape {
    REPORT_SHAPE_NONE,        // nothing is written
    REPORT_SHAPE_DICTIONARY,  // dictionary per entity
    REPORT_SHAPE_XREF,        // xrefEntity, its references (xrefRef), xrefEntityEnd
    REPORT_SHAPE_INVOCATION,  // invocation of the entity and of each function it calls
    REPORT_SHAPE_METRICS,     // metricRow with the values of the row's columns
    REPORT_SHAPE_PROJECT,     // projectMetrics once
    REPORT_SHAPE_BY_FILE,     // entries grouped by their file: fileGroup, its fileGroupEntry
                              // lines, fileGroupEnd
};

// The rows of a metric table: functions or files.
enum ReportTable {
    REPORT_TABLE_NONE,
    REPORT_TABLE_FUNCTION,
    REPORT_TABLE_FILE,
};

enum { REPORT_MAX_COLUMNS = 7 };

// A column of a metric table; the columns end at the first without a label.
struct ReportColumn {
    int metric;              // its METRIC_* kind (database/vdbkind.h)
    const char *label;       // the HTML table's heading
    bool glossary;           // the heading links to the glossary's entry of that label
    const char *textFormat;  // the value in the text table, with the blanks before it
};

struct ReportKind {
    const char *title;         // the registry's title: selections and progress name it
    const char *projectKey;    // its flag in a project file; null: not chosen there
    LsList *(*collect)(void);  // its entities, from the report data (reportdb.h)
    ReportShape shape;
    LsList *(*refs)(VdbfEntity *);  // cross references: the references of one entity
    bool withKind;                  // cross references: the entity's kind is printed
    ReportTable table;
    ReportColumn columns[REPORT_MAX_COLUMNS];
    struct {
        const char *title;      // null: no text report
        const char *subtitle;   // the column heading, after the name column
        const char *extension;  // separate-file mode: "<prefix>.<extension>"
        int nameWidth;          // metric tables: the widest name column
    } text;
    struct {
        const char *base;   // the page's file name; null: no page
        const char *title;  // table of contents and page heading
        bool splittable;    // alphabetic or split pages take it
        bool byFile;        // split by the file base name instead of the name
    } html;
};

extern const ReportKind (&reportKinds)[REP_COUNT];

#endif
