// report.cpp - the registry of the reports (their rows in reportkinds.h) and report generation.
#include "reports/report.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "database/place.h"
#include "database/qy.h"
#include "database/vdbkind.h"
#include "reports/reportdb.h"
#include "reports/reporthtml.h"
#include "reports/reportkinds.h"
#include "reports/reportout.h"
#include "reports/reporttext.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Text layout. A metric table's name column is as wide as its widest name up to
// report_nameColumnMax (a longer name is cut, marked '!'); a cross-reference line pads
// "file(line)" to report_xrefColumnMax and an entry of a by-file report to report_byFileColumnMax,
// so the names after them line up while no line is pushed far right by one long path.
const size_t report_nameColumnMax = 25;
// For example, a widest file name of 10 gives a cross-reference column of min(10 + 6, 25) = 16,
// while a widest of 30 stops at 25.
const size_t report_xrefColumnMax = 25;
const size_t report_byFileColumnMax = 70;

// What a generation keeps per report (reportKinds gives the rest).
struct ReportEntry {
    // Given to the callback as the log text when the report starts (report_generateOne).
    std::string log;  // progress text at its start
    // Set by reportInit and the selection calls, and cleared by report_reset after each
    // generation.
    int selected;
    // Owned here: filled by the kind's collect during a generation (an empty list when
    // unselected), and destroyed by report_reset.
    LsList *entities;
};

// One entry per reportKinds row, in the same order, so report_registry[i] and reportKinds[i] are
// the same report.
std::vector<ReportEntry> report_registry = [] {
    std::vector<ReportEntry> r;
    for (const ReportKind &k : reportKinds)
        r.push_back({std::string("Generate ") + k.title + " Report", 1, nullptr});
    return r;
}();
// Filled by reportInit from reportKinds; reportList hands out this array itself.
const char *report_titles[REP_COUNT];
// Counts every reportInit call; only the call that finds it at 0 does the setup.
int report_initCount = 0;

// Outputs.
bool report_html = false;
// Heap copies made by memStr; report_setText frees the old one before each change.
char *report_htmlDir = nullptr;
// Mode and split size are restored to these defaults by report_reset.
int report_htmlMode = REPORT_HTML_PER_REPORT;
int report_splitSize = REPORT_SPLIT_DEFAULT;
bool report_text = false;
char *report_textFile = nullptr;
// Separate-file text output; reportSetText clears both, and reportSetSeparate in turn clears the
// single file.
char *report_sepDir = nullptr;
char *report_sepPrefix = nullptr;
std::string report_sourceDatabase, report_sourceProject;  // reportSetSourceSearch
// Handed to reporthtmlBegin for every page.
std::function<std::string(const std::string &)> report_pageCheck;  // reportSetPageCheck

// The current generation.
int report_lines = 0;
// The caller's callback for one generation; report_reset clears it.
ReportProgressFn report_callback = nullptr;
// Once set, it stays set until the next reportGenerate: report_call stops calling the callback,
// and every loop ends at its next report_stopped check.
bool report_cancel = false;
// Widest shown file name and widest function name, measured at the start of each generation.
size_t report_widthFile = 0, report_widthFunction = 0;
// Only the entries of by-file reports are set; the rest stay 0.
size_t report_widthByFile[REP_COUNT];  // by-file reports: their widest name
// The writers in use; a null writer is skipped by report_both, and that output is off.
ReportWriter *report_textWriter = nullptr;
ReportWriter *report_htmlWriter = nullptr;
// Set by reportSetWriters; when set, they replace the real writers, and reportGenerate neither
// begins nor ends them.
ReportWriter *report_fakeText = nullptr;
ReportWriter *report_fakeHtml = nullptr;
// Only the first failed path of a generation is kept, with its sentence in report_failure.
std::string report_failed;
std::string report_failure;
std::vector<std::string> report_leftOut;  // sources without a page, each with the reason

// Returns non-zero once cancelled, without calling the callback again; a null callback never
// cancels.
int report_call(const char *title, const char *log, unsigned long lines, float fraction)
{
    if (report_cancel || !report_callback)
        return report_cancel;
    if (report_callback(title, log, lines, fraction) != 0)
        report_cancel = true;
    return report_cancel;
}

// Whether the generation stops: the callback asked so, or an output gave way to another
// run writing it (whatever more the run wrote would only be removed).
bool report_stopped()
{
    // An output that gave way cancels just as the callback can, so the loops stop at once.
    if (!report_cancel && ReportOutput::gaveWay())
        report_cancel = true;
    return report_cancel;
}

// Calls f for the text writer with true and for the HTML writer with false, and adds up the lines
// they report; the flag lets a caller give the text output other content, such as the cut name.
template <typename F>
int report_both(F f)
{
    int n = 0;
    if (report_textWriter)
        n += f(report_textWriter, true);
    if (report_htmlWriter)
        n += f(report_htmlWriter, false);
    return n;
}

// Takes ownership of list and destroys it; an empty list gives 0. With fileBase, the shown file
// name is measured, not the recorded one.
size_t report_widest(LsList *list, bool fileBase)
{
    size_t w = 0;
    for (VdbfEntity *e : lsVector<VdbfEntity>(list)) {
        const char *name = reportdbEntityName(e);
        w = std::max(w, strlen(fileBase ? reportdbFileShown(name) : name));
    }
    lsDestroy(list);
    return w;
}

const char *report_fileBase(VdbfEntity *e)
{
    return reportdbFileShown(reportdbEntityName(e));
}

// Progress within one report: every N lines, with the fraction of its entities done.
struct Progress {
    // Fraction of the whole run at this report's start.
    float f0;
    float steps;  // the run's steps (report_steps), each report one
    int total;
    unsigned long lines = 0;
    unsigned long reported = 0;
    // Reports only when lines pass the last reported count by more than report_lines, rounded down
    // to a multiple of it. For example, with report_lines 100 and lines at 250 after 0 were
    // reported, 200 is reported.
    void step(int done)
    {
        if (report_lines > 0 && lines > reported + static_cast<unsigned long>(report_lines)) {
            reported = lines - lines % report_lines;
            report_call(nullptr, nullptr, reported, f0 + (total ? static_cast<float>(done) / total : 0.0f) / steps);
        }
    }
};

// The run's steps: every report of the registry, and the annotated sources before them when
// HTML is written.
int report_steps()
{
    // The annotation step counts only when HTML is written.
    return REP_COUNT + (report_html ? 1 : 0);
}

// Walks the report's entities in order until the run is cancelled: body writes one
// entity's lines (adding them to p.lines), and the progress steps after each.
template <class Body>
void report_eachEntity(int index, const Progress &base, Body body)
{
    // A copy, so lines start from the count that begin wrote.
    Progress p = base;
    std::vector<VdbfEntity *> list = lsVector<VdbfEntity>(report_registry[index].entities);
    p.total = static_cast<int>(list.size());
    int done = 0;
    for (VdbfEntity *e : list) {
        // Checked before each entity, so a cancel ends the report between entities, never within
        // one.
        if (report_stopped())
            break;
        body(e, p);
        p.step(++done);
    }
}

// For example, with padBase 16, a file shown as "a.c" (3) and line "12" (2) get a pad of 11; a pad
// below 0 becomes 0, so a long path pushes its line right instead.
void report_xref(int index, const Progress &base, LsList *(*refs)(VdbfEntity *), bool withKind)
{
    int padBase = static_cast<int>(std::min<size_t>(report_widthFile + 6, report_xrefColumnMax));
    report_eachEntity(index, base, [&](VdbfEntity *e, Progress &p) {
        const char *name = index == REP_INCLUDE_XREF ? report_fileBase(e) : reportdbEntityName(e);
        std::string nameCopy = name;
        const char *kind = withKind ? reportdbEntityKindName(e) : nullptr;
        const char *type = index == REP_INCLUDE_XREF ? nullptr : reportdbEntityType(e);
        p.lines += report_both([&](ReportWriter *w, bool) {
            return w->xrefEntity(index, e, nameCopy.c_str(), kind, type);
        });
        // The references list belongs to this loop and is destroyed once they are written.
        LsList *r = refs(e);
        for (QyReference *ref : lsVector<QyReference>(r)) {
            std::string label = reportdbRefLabel(ref);
            std::string fileBase = reportdbFileShown(reportdbRefFile(ref));
            std::string line = reportdbRefLine(ref);
            VdbfEntity *target = nullptr;
            const char *targetName = reportdbRefEntityName(ref, &target);
            int pad = padBase - static_cast<int>(fileBase.size() + line.size());
            if (pad < 0)
                pad = 0;
            p.lines += report_both([&](ReportWriter *w, bool) {
                return w->xrefRef(index, label.c_str(), ref->file, fileBase.c_str(), line.c_str(),
                                  target, targetName, pad);
            });
        }
        lsDestroy(r);
        p.lines += report_both([&](ReportWriter *w, bool) { return w->xrefEntityEnd(index); });
    });
}

void report_metricTable(int index, const Progress &base)
{
    const ReportKind &kind = reportKinds[index];
    // A file table measures and shows file names; any other table shows entity names.
    bool files = kind.table == REPORT_TABLE_FILE;
    size_t widest = files ? report_widthFile : report_widthFunction;
    report_eachEntity(index, base, [&](VdbfEntity *e, Progress &p) {
        std::string name = files ? report_fileBase(e) : reportdbEntityName(e);
        std::string padded = name;
        if (padded.size() < widest)
            padded.append(widest - padded.size(), ' ');
        // The text column is at most report_nameColumnMax wide; a longer name column marks
        // the cut with '!'.
        std::string cut = padded.substr(0, std::min(padded.size(), report_nameColumnMax));
        // For example, with widest 30, a 28-character name is cut to 25 and its last character
        // turned to '!'; a 20-character name padded to 30 ends in blanks at 25 and stays unmarked.
        // HTML always gets the whole padded name.
        if (widest > report_nameColumnMax && cut.size() == report_nameColumnMax &&
            cut.back() != ' ')
            cut.back() = '!';
        // Only the columns that have a label give a value, in the order of kind.columns.
        std::vector<unsigned long> values;
        for (const ReportColumn &c : kind.columns)
            if (c.label)
                values.push_back(reportdbMetric(e, c.metric));
        p.lines += report_both([&](ReportWriter *w, bool text) {
            return w->metricRow(index, e, text ? cut.c_str() : padded.c_str(), values.data(),
                                static_cast<int>(values.size()));
        });
    });
}

void report_invocation(int index, const Progress &base)
{
    report_eachEntity(index, base, [&](VdbfEntity *e, Progress &p) {
        std::string name = reportdbEntityName(e);
        // Level 0 for the entity, level 1 for each one it calls.
        p.lines += report_both([&](ReportWriter *w, bool) { return w->invocation(0, e, name.c_str()); });
        LsList *called = nullptr;
        // The called list belongs to this loop and is destroyed after it.
        reportdbCalledList(e, &called);
        for (VdbfEntity *c : lsVector<VdbfEntity>(called)) {
            std::string cname = reportdbEntityName(c);
            p.lines += report_both([&](ReportWriter *w, bool) { return w->invocation(1, c, cname.c_str()); });
        }
        lsDestroy(called);
        p.lines += report_both([&](ReportWriter *w, bool) { return w->invocationEnd(); });
    });
}

void report_byFile(int index, const Progress &base)
{
    // Measured by reportGenerate from a separate collect of the same kind.
    size_t widest = report_widthByFile[index];
    Progress p = base;
    std::vector<VdbfEntity *> list = lsVector<VdbfEntity>(report_registry[index].entities);
    // Grouped by holding file, files ordered by display name (exact compare).
    std::map<std::string, std::pair<VdbfEntity *, std::vector<VdbfEntity *>>> groups;
    for (VdbfEntity *e : list) {
        VdbfEntity *file = reportdbEntityFile(e);
        // An entity without a holding file is left out of the report and of the progress total.
        if (!file)
            continue;
        auto &g = groups[std::string(reportdbEntityName(file)) + '\0' + reportdbEntityId(file)];
        g.first = file;
        g.second.push_back(e);
    }
    p.total = 0;
    for (auto &g : groups)
        p.total += static_cast<int>(g.second.second.size());
    // For example, a widest name of 40 gives a pad base of 46; it is capped at 70.
    int padBase = static_cast<int>(std::min<size_t>(widest + 6, report_byFileColumnMax));
    int done = 0;
    for (auto &g : groups) {
        VdbfEntity *file = g.second.first;
        std::string base = report_fileBase(file);
        p.lines += report_both([&](ReportWriter *w, bool) { return w->fileGroup(index, file, base.c_str()); });
        for (VdbfEntity *e : g.second.second) {
            if (report_stopped())
                break;
            std::string name = reportdbEntityName(e);
            std::string line = reportdbEntityLine(e);
            int pad = padBase - static_cast<int>(name.size() + line.size());
            if (pad < 0)
                pad = 0;
            p.lines += report_both([&](ReportWriter *w, bool) {
                return w->fileGroupEntry(index, e, name.c_str(), line.c_str(), pad);
            });
            p.step(++done);
        }
        p.lines += report_both([&](ReportWriter *w, bool) { return w->fileGroupEnd(index); });
    }
}

void report_dictionary(int index, const Progress &base)
{
    report_eachEntity(index, base, [&](VdbfEntity *e, Progress &p) {
        std::string name = reportdbEntityName(e), kind = reportdbEntityKindName(e);
        VdbfEntity *file = reportdbEntityFile(e);
        // Null when the entity has no holding file; the writer then gets null for both the name
        // and the file.
        const char *fileName = file ? reportdbEntityName(file) : nullptr;
        std::string fileCopy = fileName ? fileName : "";
        std::string line = reportdbEntityLine(e);
        p.lines += report_both([&](ReportWriter *w, bool) {
            return w->dictionary(e, name.c_str(), kind.c_str(), fileName ? fileCopy.c_str() : nullptr,
                                 line.c_str(), file);
        });
    });
}

void report_project(const Progress &base)
{
    Progress p = base;
    // Project-wide counts of classes, files and functions, and the line total, for the single
    // project table.
    unsigned long c = reportdbProjectMetric(METRIC_COUNT_CLASSES), f = reportdbProjectMetric(METRIC_COUNT_FILES),
                  fn = reportdbProjectMetric(METRIC_COUNT_FUNCTIONS), l = reportdbProjectMetric(METRIC_LINES);
    report_both([&](ReportWriter *w, bool) { return w->projectMetrics(c, f, fn, l); });
    if (report_lines > 0 && p.lines > static_cast<unsigned long>(report_lines))
        report_call(nullptr, nullptr, p.lines, p.f0);
}

// step is 1-based. For example, with 4 steps, step 2 starts at a fraction of 0.25 and covers up to
// 0.5.
void report_generateOne(int index, int step, int steps)
{
    const ReportKind &kind = reportKinds[index];
    Progress p;
    p.steps = static_cast<float>(steps);
    p.f0 = static_cast<float>(step - 1) / p.steps;
    report_call(kind.title, report_registry[index].log.c_str(), 0, p.f0);
    // Such a report only announces its start: no begin, no body and no end is written.
    if (kind.shape == REPORT_SHAPE_NONE)
        return;
    // Only the metric tables get a name width, capped at report_nameColumnMax; other reports get
    // 0.
    int nameWidth = 0;
    if (kind.table == REPORT_TABLE_FUNCTION)
        nameWidth = static_cast<int>(std::min<size_t>(report_widthFunction, report_nameColumnMax));
    else if (kind.table == REPORT_TABLE_FILE)
        nameWidth = static_cast<int>(std::min<size_t>(report_widthFile, report_nameColumnMax));
    // The lines that begin writes start this report's count.
    p.lines = report_both([&](ReportWriter *w, bool) { return w->begin(index, nameWidth); });

    switch (kind.shape) {
    case REPORT_SHAPE_DICTIONARY: report_dictionary(index, p); break;
    case REPORT_SHAPE_XREF: report_xref(index, p, kind.refs, kind.withKind); break;
    case REPORT_SHAPE_INVOCATION: report_invocation(index, p); break;
    case REPORT_SHAPE_METRICS: report_metricTable(index, p); break;
    case REPORT_SHAPE_PROJECT: report_project(p); break;
    case REPORT_SHAPE_BY_FILE: report_byFile(index, p); break;
    case REPORT_SHAPE_NONE: break;
    }
    // The lines that end writes are not counted.
    report_both([&](ReportWriter *w, bool) { return w->end(index); });
}

// The first step of the run: its fraction runs from 0 to 1 / report_steps().
void report_annotate()
{
    report_call("Annotate Source Files", "Annotate Source Files", 0, 0.0f);
    LsList *files = reportdbFileList();
    std::vector<VdbfEntity *> list = lsVector<VdbfEntity>(files);
    // The files are copied into the vector, so the list is destroyed at once.
    lsDestroy(files);
    unsigned long total = 0;
    size_t done = 0;
    std::vector<std::string> folders;
    // The database's folder is searched only when a database was named.
    if (!report_sourceDatabase.empty())
        folders.push_back(placeFolderOf(report_sourceDatabase));
    for (VdbfEntity *f : list) {
        if (report_stopped())
            break;
        std::string leftOut;
        const char *recorded = qyEntityLongname(f);
        // A file with no long name, or one placeSourceFind cannot find, is passed as null, and the
        // annotator decides whether it gets a page.
        std::string found = recorded ? placeSourceFind(recorded, report_sourceDatabase, report_sourceProject, folders)
                                     : std::string();
        total += reporthtmlSourceAnnotate(f, found.empty() ? nullptr : found.c_str(), &leftOut);
        if (!leftOut.empty())
            report_leftOut.push_back(leftOut);
        done++;
        // For example, with report_lines 100 and 345 lines written so far, 300 is shown.
        unsigned long shown = report_lines > 0 ? total - total % report_lines : total;
        report_call(nullptr, nullptr, shown,
                    (static_cast<float>(done) / static_cast<float>(list.size())) / static_cast<float>(report_steps()));
    }
}

// Frees the old text and stores a copy of value, or null when value is null; the tag goes to
// memFree and memStr.
void report_setText(char **slot, const char *value, const char *tag)
{
    memFree(*slot, tag);
    *slot = value ? memStr(value, tag) : nullptr;
}

// Run at the end of every generation: it destroys the entity lists and clears the selection,
// outputs and search settings. It leaves the fake writers and the failure record in place.
void report_reset()
{
    report_lines = 0;
    report_callback = nullptr;
    report_widthFile = report_widthFunction = 0;
    for (size_t &w : report_widthByFile)
        w = 0;
    for (ReportEntry &r : report_registry) {
        lsDestroy(r.entities);
        r.entities = nullptr;
        r.selected = 0;
    }
    report_setText(&report_htmlDir, nullptr, "reportGenerate");
    report_setText(&report_textFile, nullptr, "reportGenerate");
    report_setText(&report_sepDir, nullptr, "reportGenerate");
    report_setText(&report_sepPrefix, nullptr, "reportGenerate");
    report_sourceDatabase.clear();
    report_sourceProject.clear();
    report_pageCheck = nullptr;
    report_htmlMode = REPORT_HTML_PER_REPORT;
    report_splitSize = REPORT_SPLIT_DEFAULT;
    report_html = false;
    report_text = false;
}

// Keeps only the first failure; without a sentence from the output, it makes one from the path.
void report_noteFailure(const char *path, const char *failure)
{
    if (path && report_failed.empty()) {
        report_failed = path;
        report_failure = failure ? failure : "unable to write '" + report_failed + "'";
    }
}

}  // namespace

// The writers stay set until another call; null for both restores the real writers.
void reportSetWriters(ReportWriter *text, ReportWriter *html)
{
    report_fakeText = text;
    report_fakeHtml = html;
}

// The count rises on every call, so only the first call ever does the setup.
void reportInit(void)
{
    if (report_initCount++ > 0)
        return;
    lsInit();
    reportdbInit();
    for (int i = 0; i < REP_COUNT; i++) {
        report_registry[i].selected = 1;
        report_registry[i].entities = nullptr;
        report_titles[i] = reportKinds[i].title;
    }
}

void reportList(int *count, const char ***titles)
{
    *count = REP_COUNT;
    *titles = report_titles;
}

// A null title matches nothing; a report that is already selected stays selected.
void reportSelect(const char *title)
{
    for (int i = 0; i < REP_COUNT; i++) {
        if (title && strcmp(reportKinds[i].title, title) == 0)
            report_registry[i].selected = 1;
    }
}

void reportSelectList(int count, const char *const *titles)
{
    for (ReportEntry &r : report_registry)
        r.selected = 0;
    for (int i = 0; i < count; i++)
        reportSelect(titles[i]);
}

// The mode and the split size are stored even when the directory is null; only a directory
// switches HTML on.
void reportSetHtml(const char *directory, int mode, int splitSize)
{
    report_setText(&report_htmlDir, directory, "reportSetHtml");
    report_htmlMode = mode;
    report_splitSize = splitSize;
    report_html = directory != nullptr;
}

void reportSetSourceSearch(const char *database, const char *projectFolder)
{
    report_sourceDatabase = database ? database : "";
    report_sourceProject = projectFolder ? projectFolder : "";
}

void reportSetPageCheck(std::function<std::string(const std::string &page)> check)
{
    report_pageCheck = std::move(check);
}

// A null file only clears the name: text output stays as it was, and so do the separate-file
// settings.
void reportSetText(const char *file)
{
    report_setText(&report_textFile, file, "reportSetText");
    if (file) {
        report_text = true;
        report_setText(&report_sepDir, nullptr, "reportSetText");
        report_setText(&report_sepPrefix, nullptr, "reportSetText");
    }
}

// The prefix is kept only with a directory; a null directory clears both but leaves text output as
// it was.
void reportSetSeparate(const char *directory, const char *prefix)
{
    report_setText(&report_sepDir, directory, "reportSetSeparate");
    report_setText(&report_sepPrefix, directory ? prefix : nullptr, "reportSetSeparate");
    if (directory) {
        report_text = true;
        report_setText(&report_textFile, nullptr, "reportSetSeparate");
    }
}

// Reads the selection as it is now; a report with no text title is skipped.
std::vector<std::string> reportSeparateFiles(const char *directory, const char *prefix)
{
    std::vector<std::string> files;
    for (int i = 0; i < REP_COUNT; i++)
        if (report_registry[i].selected && reportKinds[i].text.title)
            files.push_back(reporttextSeparatePath(directory, prefix, i));
    return files;
}

// Any index out of range gives null; outside a generation, report_reset has left every list null.
void reportEntityList(int index, LsList **list)
{
    *list = index >= 0 && index < REP_COUNT ? report_registry[index].entities : nullptr;
}

void reportGenerate(int lines, ReportProgressFn callback)
{
    // With a callback, a lines value below 1 is raised to 1, so progress is reported at least
    // every line.
    report_lines = callback && lines < 1 ? 1 : lines;
    report_callback = callback;
    report_cancel = false;
    report_failed.clear();
    report_failure.clear();
    report_leftOut.clear();

    // Paired with reportdbEnd further down, which also runs after a cancel.
    reportdbBegin();
    // Widths are measured before any list is collected, so every report lines up the same.
    report_widthFile = report_widest(reportdbFileList(), true);
    report_widthFunction = report_widest(reportdbFunctionXrefList(), false);
    for (int i = 0; i < REP_COUNT; i++)
        if (reportKinds[i].shape == REPORT_SHAPE_BY_FILE)
            report_widthByFile[i] = report_widest(reportKinds[i].collect(), false);
    // After a stop, the remaining entries keep a null list.
    for (int i = 0; i < REP_COUNT; i++) {
        if (report_stopped())
            break;
        // An unselected report gets an empty list, so reportEntityList gives a list rather than
        // null.
        report_registry[i].entities = report_registry[i].selected ? reportKinds[i].collect() : lsNew();
    }

    report_textWriter = nullptr;
    report_htmlWriter = nullptr;
    bool textOpened = false, htmlOpened = false;
    if (report_text) {
        // A fake writer takes precedence; only a writer begun here is ended here.
        report_textWriter = report_fakeText ? report_fakeText
                                            : reporttextBegin(report_textFile, report_sepDir, report_sepPrefix);
        textOpened = !report_fakeText;
    }
    if (report_html) {
        // A split size below 1 would put no entity on a page.
        int split = report_splitSize < 1 ? REPORT_SPLIT_DEFAULT : report_splitSize;
        report_htmlWriter = report_fakeHtml ? report_fakeHtml
                                            : reporthtmlBegin(report_htmlDir, report_htmlMode, split, report_pageCheck);
        htmlOpened = !report_fakeHtml;
    }

    int steps = report_steps();
    int step = 1;
    // A fake HTML writer gets only the start announcement, but either way the reports number their
    // steps from 2, so their fractions leave room for annotation.
    if (report_html && !report_stopped()) {
        if (report_htmlWriter && !report_fakeHtml)
            report_annotate();
        else
            report_call("Annotate Source Files", "Annotate Source Files", 0, 0.0f);
        step = 2;
    }
    for (int i = 0; i < REP_COUNT && !report_stopped(); i++) {
        if (report_registry[i].selected)
            report_generateOne(i, step++, steps);
    }
    // This last call bypasses report_call, so its answer is ignored.
    if (!report_stopped() && report_callback)
        report_callback(nullptr, nullptr, 0, 1.0f);

    reportdbEnd();
    // Each output begun here is ended before its failure is read, text first, so a text failure is
    // the one kept when both fail.
    if (textOpened) {
        reporttextEnd();
        report_noteFailure(reporttextFailedPath(), reporttextFailure());
    }
    if (htmlOpened) {
        reporthtmlEnd();
        report_noteFailure(reporthtmlFailedPath(), reporthtmlFailure());
    }
    report_textWriter = nullptr;
    report_htmlWriter = nullptr;
    // Clears the settings and the selection, so the next generation needs new ones.
    report_reset();
}

const char *reportFailedPath(void)
{
    return report_failed.empty() ? nullptr : report_failed.c_str();
}

const std::vector<std::string> &reportSourcesLeftOut(void)
{
    return report_leftOut;
}

bool reportGaveWay(void)
{
    return ReportOutput::gaveWay();
}

const char *reportFailure(void)
{
    return report_failure.empty() ? nullptr : report_failure.c_str();
}

void reportBatchBegin(void)
{
    ReportOutput::batchBegin();
}

std::vector<std::string> reportBatchEnd(bool keep)
{
    return ReportOutput::batchEnd(keep);
}
