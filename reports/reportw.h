// reportw.h - the seam between report generation and its writers (text, HTML, or a
// test's recording writer).
//
// Generation calls, per selected report (its REP_* index, in registry order): begin, the
// entries of that report in order, end. Every operation returns the number of lines it
// wrote, which generation adds up for progress. Texts are only valid during the call.
#ifndef VLK_REPORTS_REPORTW_H
#define VLK_REPORTS_REPORTW_H

struct VdbfEntity;

// Registry indexes: the rows of reportKinds (reportkinds.h).
enum {
    REP_DICTIONARY,
    REP_OBJECT_XREF,
    REP_TYPE_XREF,
    REP_FUNCTION_XREF,
    REP_MACRO_XREF,
    REP_INCLUDE_XREF,
    REP_INVOCATION,
    REP_FUNC_COMPLEXITY,
    REP_FUNC_HIGH_COMPLEXITY,
    REP_FUNC_METRICS,
    REP_FILE_METRICS,
    REP_FILE_AVG_METRICS,
    REP_PROJECT_METRICS,
    REP_UNUSED_FUNCTIONS,
    REP_UNUSED_OBJECTS,
    REP_COUNT
};

class ReportWriter {
public:
    virtual ~ReportWriter() = default;
    // nameWidth: the name column of the four metric tables (0 elsewhere).
    virtual int begin(int report, int nameWidth) = 0;
    virtual int end(int report) = 0;
    // Data Dictionary; file and line are null when the entity has no holding file.
    virtual int dictionary(VdbfEntity *e, const char *name, const char *kind, const char *file,
                           const char *line, VdbfEntity *fileEntity) = 0;
    // Object, Type, Function (kind and type given) and Macro (kind null) cross
    // references; Include File cross reference with only the file's base name.
    virtual int xrefEntity(int report, VdbfEntity *e, const char *name, const char *kind,
                           const char *type) = 0;
    virtual int xrefRef(int report, const char *label, VdbfEntity *file, const char *fileBase,
                        const char *line, VdbfEntity *referenced, const char *name, int pad) = 0;
    virtual int xrefEntityEnd(int report) = 0;
    virtual int invocation(int level, VdbfEntity *e, const char *name) = 0;
    virtual int invocationEnd() = 0;
    // Metric tables: the row's values in the order the report prints them.
    virtual int metricRow(int report, VdbfEntity *e, const char *nameColumn,
                          const unsigned long *values, int count) = 0;
    virtual int projectMetrics(unsigned long classes, unsigned long files,
                               unsigned long functions, unsigned long lines) = 0;
    // Reports of entries grouped by file: the group's file (base: its name as shown),
    // each entry of the group (line: where it is; pad: blanks after the name that line
    // up the lines), the end of the group.
    virtual int fileGroup(int report, VdbfEntity *file, const char *base) = 0;
    virtual int fileGroupEntry(int report, VdbfEntity *e, const char *name, const char *line, int pad) = 0;
    virtual int fileGroupEnd(int report) = 0;
};

// Replaces the writers a generation opens (null: the built-in text or HTML writer).
// Tests install recording writers here.
void reportSetWriters(ReportWriter *text, ReportWriter *html);

#endif
