// reporttext.cpp - the text writer.
#include "reports/reporttext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "reports/reportdb.h"
#include "reports/reportkinds.h"
#include "reports/reportout.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/shown.h"

namespace {

// Page width: pageHeader centers the title in it and draws a rule of 79 '=' signs, and declaredAs
// cuts long types to stay within it.
const int reporttext_width = 80;

// A name column cut to a metric table's width; a cut name is marked with '!' in its last
// column, as generation marks its cut of a long name column.
std::string reporttext_cutName(const char *nameColumn, int width)
{
    std::string name = nameColumn ? nameColumn : "";
    if (name.size() <= static_cast<size_t>(width))
        return name;
    // Only non-blank text past the width counts as cut. With width 20, a 24-letter name keeps 19
    // letters and gets '!' in column 20. A name whose column 20 is blank, or whose overflow is
    // only blanks, gets no mark.
    bool cut = name.find_first_not_of(' ', width) != std::string::npos;
    name.resize(width);
    if (cut && name.back() != ' ')
        name.back() = '!';
    return name;
}
// Lines per page in single-file mode; pageCheck starts a new page before an entry that would pass
// it.
const int reporttext_height = 60;

// Every name the report writes (entities, files, types) shows its control characters
// escaped (strShown): a report shown in a terminal cannot drive it.
class TextWriter : public ReportWriter {
public:
    // Null when no file could be opened, between reports in separate-file mode, or when
    // reporttextBegin got neither a file nor a directory; the entry methods then print nothing and
    // answer 0.
    FILE *out = nullptr;
    bool separate = false;
    std::string directory, prefix, singleFile;
    int page = 0;
    int lines = 0;
    const char *title = nullptr;
    std::string subtitle;
    // Every file of the run is written beside its target and replaces it only when the
    // whole run could write every file (reporttextEnd).
    ReportOutput files;

    // Separate-file mode gives each report its own file, '<directory>/<prefix>.<extension>';
    // single-file mode keeps the stream reporttextBegin opened.
    void fileOpen(int report)
    {
        if (!separate)
            return;
        out = files.open(reporttextSeparatePath(directory.c_str(), prefix.c_str(), report));
    }

    void fileClose()
    {
        if (!separate || !out)
            return;
        files.close(out);
    }

    void pageHeader()
    {
        if (!out)
            return;
        // Counts the header lines: three (page number, title, rule) in single-file mode, two in
        // separate-file mode, and one more for a subtitle.
        int written = 0;
        if (!separate) {
            page++;
            if (page > 1)
                fputc('\f', out);
            fprintf(out, "%*s %d\n", reporttext_width - 7, "Page", page);
            written++;
        }
        int len = static_cast<int>(strlen(title));
        // Centers the title: 'File Metrics Report' (19 characters) gets a field of (80 - 19) / 2 +
        // 19 = 49, so 30 leading blanks.
        fprintf(out, "%*s\n", (reporttext_width - len) / 2 + len, title);
        fprintf(out, "%s\n", std::string(reporttext_width - 1, '=').c_str());
        written += 2;
        if (!subtitle.empty()) {
            fprintf(out, "%s\n", subtitle.c_str());
            written++;
        }
        // Set one past the header lines printed; begin answers lines - 1, the printed count.
        lines = written + 1;
    }

    void pageCheck(int n)
    {
        if (!separate && lines + n > reporttext_height)
            pageHeader();
    }

    int add(int n)
    {
        lines += n;
        return n;
    }

    // Reports without a text title, such as Function High Complexity, open no file and print
    // nothing. The subtitle is indented by the smaller of the two name widths: a generation width
    // of 30 and a row width of 25 give 25 blanks and one more.
    int begin(int report, int nameWidth) override
    {
        const ReportKind &kind = reportKinds[report];
        if (!kind.text.title)
            return 0;
        fileOpen(report);
        title = kind.text.title;
        subtitle.clear();
        if (kind.text.subtitle) {
            char buf[256];
            int width = std::min(nameWidth, kind.text.nameWidth);
            snprintf(buf, sizeof buf, "%*s %s", width, "", kind.text.subtitle);
            subtitle = buf;
        }
        pageHeader();
        return lines - 1;
    }

    int end(int report) override
    {
        if (reportKinds[report].text.title)
            fileClose();
        return 0;
    }

    // A blank line and the name with its kind, then the file and line when a file is known: three
    // lines, or two.
    int dictionary(VdbfEntity *, const char *name, const char *kind, const char *file,
                   const char *line, VdbfEntity *) override
    {
        if (!out)
            return 0;
        int n = file ? 3 : 2;
        pageCheck(n);
        fprintf(out, "\n%s   (%s)\n", strShown(name).c_str(), kind);
        if (file)
            fprintf(out, "   [%s, %s]\n", strShown(reportdbFileShown(file)).c_str(), line);
        return add(n);
    }

    // The prefix '  Declared as: ' is 15 columns. A shown type under 64 characters is printed
    // whole; a longer one is cut to 61 and given '...', which ends it at column 79.
    int declaredAs(const char *type)
    {
        if (!type || !*type)
            return 0;
        std::string shown = strShown(type);
        if (static_cast<int>(shown.size()) < reporttext_width - 16)
            fprintf(out, "  Declared as: %s\n", shown.c_str());
        else
            fprintf(out, "  Declared as: %.*s...\n", reporttext_width - 19, shown.c_str());
        return 1;
    }

    int xrefEntity(int report, VdbfEntity *, const char *name, const char *kind,
                   const char *type) override
    {
        if (!out)
            return 0;
        // Room for three lines is kept before it is known whether a declared type follows. The
        // include report prints only the name, with no kind or type.
        pageCheck(3);
        int n = 2;
        if (report == REP_INCLUDE_XREF) {
            fprintf(out, "\n%s\n", strShown(name).c_str());
            return add(n);
        }
        if (kind)
            fprintf(out, "\n%s   (%s)\n", strShown(name).c_str(), kind);
        else
            fprintf(out, "\n%s\n", strShown(name).c_str());
        n += declaredAs(type);
        return add(n);
    }

    int xrefRef(int, const char *label, VdbfEntity *, const char *fileBase, const char *line,
                VdbfEntity *, const char *name, int pad) override
    {
        if (!out)
            return 0;
        pageCheck(1);
        fprintf(out, "    %s [%s, %s]   %*s%s\n", label, strShown(fileBase).c_str(), line, pad, "",
                strShown(name).c_str());
        return add(1);
    }

    int xrefEntityEnd(int) override { return 0; }

    // Level 0 starts a tree after a blank line; any deeper level gets a single '| ' before its
    // name, whatever its depth.
    int invocation(int level, VdbfEntity *, const char *name) override
    {
        if (!out)
            return 0;
        int n = level == 0 ? 2 : 1;
        pageCheck(n);
        if (level == 0)
            fputs("\n", out);
        else
            fputs("| ", out);
        fprintf(out, "%s\n", strShown(name).c_str());
        return add(n);
    }

    int invocationEnd() override { return 0; }

    int metricRow(int report, VdbfEntity *, const char *nameColumn, const unsigned long *v,
                  int count) override
    {
        if (!out)
            return 0;
        pageCheck(1);
        const ReportKind &kind = reportKinds[report];
        if (kind.shape != REPORT_SHAPE_METRICS)
            return 0;
        // Each value ends under the end of its heading.
        std::string name = reporttext_cutName(strShown(nameColumn).c_str(), kind.text.nameWidth);
        fputs(name.c_str(), out);
        // The values stop at count, at REPORT_MAX_COLUMNS or at the first column without a label;
        // v must hold that many values.
        for (int i = 0; i < count && i < REPORT_MAX_COLUMNS && kind.columns[i].label; i++)
            fprintf(out, kind.columns[i].textFormat, v[i]);
        fputc('\n', out);
        return add(1);
    }

    int projectMetrics(unsigned long classes, unsigned long files, unsigned long functions,
                       unsigned long lineCount) override
    {
        if (!out)
            return 0;
        pageCheck(4);
        fprintf(out, "Classes:   %lu\n", classes);
        fprintf(out, "Files:     %lu\n", files);
        fprintf(out, "Functions: %lu\n", functions);
        fprintf(out, "Lines:     %lu\n", lineCount);
        return add(4);
    }

    int fileGroup(int, VdbfEntity *, const char *base) override
    {
        if (!out)
            return 0;
        pageCheck(3);
        fprintf(out, "\n%s\n", strShown(base).c_str());
        return add(2);
    }

    int fileGroupEntry(int, VdbfEntity *, const char *name, const char *line, int pad) override
    {
        if (!out)
            return 0;
        pageCheck(1);
        fprintf(out, "    %s%*s %s\n", strShown(name).c_str(), pad, "", line);
        return add(1);
    }

    int fileGroupEnd(int) override { return 0; }
};

// The run's writer, and its first failure kept after reporttextEnd deletes it, so the two query
// functions still answer; reporttextBegin clears them.
TextWriter *reporttext_writer = nullptr;
std::string reporttext_failed;
std::string reporttext_failure;

}  // namespace

// With an empty directory, prefix 'r' and File Metrics, the path is './r.fme' before filNameStd;
// when filNameStd yields no path, the raw one is kept.
std::string reporttextSeparatePath(const char *directory, const char *prefix, int report)
{
    // An empty directory is the current one, never the file system root.
    std::string raw = (directory && *directory ? std::string(directory) : std::string(".")) + "/" +
                      (prefix ? prefix : "") + "." + reportKinds[report].text.extension;
    char *path = nullptr;
    filNameStd(raw.c_str(), 1, &path);
    std::string standard = path ? path : raw;
    memFree(path, "reporttextSeparatePath");
    return standard;
}

ReportWriter *reporttextBegin(const char *file, const char *directory, const char *prefix)
{
    // A writer still open is ended first, and its files are put in place or removed. A file name
    // wins over a directory; with neither, nothing is opened or written.
    reporttextEnd();
    reporttext_failed.clear();
    reporttext_failure.clear();
    reporttext_writer = new TextWriter();
    if (file) {
        reporttext_writer->singleFile = file;
        reporttext_writer->out = reporttext_writer->files.open(file);
        reporttext_writer->page = 0;
    } else if (directory) {
        reporttext_writer->separate = true;
        reporttext_writer->directory = directory;
        reporttext_writer->prefix = prefix ? prefix : "";
    }
    return reporttext_writer;
}

void reporttextEnd(void)
{
    if (!reporttext_writer)
        return;
    // close answers false for a null stream, as in separate-file mode. commit puts the files in
    // place only when nothing failed, and otherwise removes them all. While a batch is open,
    // commit hands the files to the batch instead.
    reporttext_writer->files.close(reporttext_writer->out);
    reporttext_writer->files.commit();
    if (reporttext_failed.empty()) {
        reporttext_failed = reporttext_writer->files.failedTarget();
        reporttext_failure = reporttext_writer->files.failure();
    }
    delete reporttext_writer;
    reporttext_writer = nullptr;
}

const char *reporttextFailedPath(void)
{
    // A live writer answers with its own failure; after reporttextEnd the kept copy answers, and
    // null means there was none.
    if (reporttext_writer && reporttext_writer->files.failed())
        return reporttext_writer->files.failedTarget().c_str();
    return reporttext_failed.empty() ? nullptr : reporttext_failed.c_str();
}

const char *reporttextFailure(void)
{
    if (reporttext_writer && reporttext_writer->files.failed())
        return reporttext_writer->files.failure().c_str();
    return reporttext_failure.empty() ? nullptr : reporttext_failure.c_str();
}
