// cparsrun.cpp - analysis runs over the open project's files.
#include "project/cpars.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "analyzer/pgm.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "reports/metrics.h"

namespace {

AnalysisStatus cpars_status = {0, nullptr, nullptr, 0.0f};
CparsAnalyzeFn cpars_callback = nullptr;
bool cpars_cancel = false;
int cpars_result = 0;
std::string cpars_logText;

int cpars_call()
{
    if (cpars_callback && cpars_callback() != 0) {
        cpars_cancel = true;
        return 1;
    }
    return 0;
}

// Handed to the preprocessor: the file it reads is the current one.
int cpars_progress(const char *fileName)
{
    cpars_status.current = fileName;
    cpars_status.log = nullptr;
    return cpars_call();
}

int cpars_currentCall(const char *path)
{
    cpars_status.current = path;
    int r = cpars_call();
    cpars_status.current = nullptr;
    return r;
}

int cpars_logCall(const char *text)
{
    cpars_logText = text;
    cpars_status.log = cpars_logText.c_str();
    int r = cpars_call();
    cpars_status.log = nullptr;
    return r;
}

int cpars_sourcesRead = 0;
int cpars_unreadable = 0;

}  // namespace

int cparsListfileRead(const char *name, void (*add)(const char *entry, void *data), void *data)
{
    if (!name || !*name)
        return 0;
    const char *problem = nullptr;
    FILE *f = filOpenText(name, &problem);
    if (!f) {
        fprintf(stderr, "Warning: cannot read list file '%s': %s\n", name, problem);
        return CPARS_LIST_UNREADABLE;
    }
    // Lines are read by the character up to the limits, so that an endless line or file
    // (a runaway generator, a huge file of zeros) stops at a limit instead of filling
    // memory; NUL bytes count like any other.
    int status = 0;
    std::string line;
    long lineNumber = 0;
    size_t total = 0;
    int c = 0;
    while (c != EOF) {
        line.clear();
        while ((c = getc_unlocked(f)) != EOF && c != '\n' && line.size() <= CPARS_LIST_LINE_MAX)
            line.push_back(static_cast<char>(c));
        total += line.size() + (c == '\n');
        lineNumber++;
        if (line.size() > CPARS_LIST_LINE_MAX) {
            fprintf(stderr, "Error: line %ld of list file '%s' is longer than %d characters\n",
                    lineNumber, name, CPARS_LIST_LINE_MAX);
            status = CPARS_LIST_TOO_LARGE;
            break;
        }
        if (total > CPARS_LIST_SIZE_MAX) {
            fprintf(stderr, "Error: list file '%s' is larger than %d MiB\n", name,
                    CPARS_LIST_SIZE_MAX >> 20);
            status = CPARS_LIST_TOO_LARGE;
            break;
        }
        const char *word = line.c_str();
        while (*word == ' ' || *word == '\t')
            word++;
        size_t n = 0;
        while (word[n] && word[n] != ' ' && word[n] != '\t' && word[n] != '\r')
            n++;
        if (n == 0 || word[0] == '!' || word[0] == '#')
            continue;
        // A list written with CR-LF line ends gives the same words.
        std::string entry(word, n);
        add(entry.c_str(), data);
    }
    fclose(f);
    return status;
}

void cparsAnalyzeInputs(int *read, int *unreadable)
{
    if (read)
        *read = cpars_sourcesRead;
    if (unreadable)
        *unreadable = cpars_unreadable;
}

int cparsAnalyze(CparsAnalyzeFn callback)
{
    pgmReset();
    cpars_cancel = false;
    cpars_callback = callback;
    cpars_result = 0;
    cpars_sourcesRead = 0;
    cpars_unreadable = 0;

    // The list file is read before the database is touched: a list past its limits stops
    // the run with the previous database left as it was.
    std::set<std::string> files;
    char *listFile = nullptr;
    cparsSourceListfileGet(&listFile);
    int listStatus = cparsListfileRead(
        listFile,
        [](const char *entry, void *set) { static_cast<std::set<std::string> *>(set)->insert(entry); },
        &files);
    if (listStatus == CPARS_LIST_TOO_LARGE) {
        cpars_result = CPARS_LIST_FILE;
        cpars_callback = nullptr;
        return 0;
    }
    if (listStatus == CPARS_LIST_UNREADABLE)
        cpars_unreadable++;

    cpars_status.state = 2;
    cpars_status.fraction = 0.0f;

    char *db = nullptr;
    cparsDbFilenameGet(&db);
    if (pgmSetOutput(db) != 0)
        cpars_result = CPARS_DB_CREATE;
    pgmBegin(1000, cpars_progress);

    char *compiler = nullptr;
    cparsCompilerGet(&compiler);
    pgmCompilerSet(compiler);
    unsigned includeCache = 1, localobj = 1, parameter = 1;
    cparsAnalyzeIncludecacheGet(&includeCache);
    cparsAnalyzeLocalobjGet(&localobj);
    cparsAnalyzeParameterGet(&parameter);
    pgmIncludeCacheSet(static_cast<int>(includeCache));
    pgmLocalobjSet(static_cast<int>(localobj));
    pgmLocalobjAltSet(static_cast<int>(localobj));
    pgmParameterSet(static_cast<int>(parameter));

    int language = CPARS_LANGUAGE_BY_EXTENSION;
    cparsLanguageGet(&language);
    if (language == CPARS_LANGUAGE_ALL_CPP) {
        pgmLanguageExt("", "*");
    } else if (language == CPARS_LANGUAGE_ALL_C) {
        pgmLanguageExt("*", "");
    } else if (language == CPARS_LANGUAGE_BY_EXTENSION) {
        char *extC = nullptr, *extCpp = nullptr;
        cparsLanguageExtensionsCGet(&extC);
        cparsLanguageExtensionsCppGet(&extCpp);
        pgmLanguageExt(extC ? extC : "", extCpp ? extCpp : "");
    }

    char **items = nullptr;
    int count = 0;
    pgmDefineBegin();
    cparsDefinelistGet(&items, &count);
    for (int i = 0; i < count; i++)
        pgmDefine(items[i]);
    pgmDefineEnd();
    cparsIncludelistGet(&items, &count);
    for (int i = 0; i < count; i++)
        pgmIncludePath(items[i]);

    // The run's files in byte order, each once.
    cparsSourcelistGet(&items, &count);
    for (int i = 0; i < count; i++) {
        if (items[i] && *items[i])
            files.insert(items[i]);
    }
    for (const std::string &f : files)
        pgmProjectAddFile(f.c_str());

    // The fraction counts the files the run analyses, whichever list they came from.
    const size_t total = files.size();
    size_t done = 0;
    bool cancelledBetweenFiles = false;
    for (const std::string &f : files) {
        if (cpars_cancel)
            break;
        cpars_status.fraction = total ? static_cast<float>(done) / static_cast<float>(total) : 0.0f;
        if (cpars_currentCall(f.c_str())) {
            cancelledBetweenFiles = true;
            break;
        }
        std::string log = "Analyze ";
        log += filNameLeaf(f.c_str());
        if (cpars_logCall(log.c_str())) {
            cancelledBetweenFiles = true;
            break;
        }
        if (pgmAnalyzeFile(f.c_str()) == 0) {
            cpars_sourcesRead++;
        } else if (!cpars_cancel) {
            const char *problem = filReadProblem(f.c_str());
            fprintf(stderr, "Warning: cannot read source '%s': %s\n", f.c_str(),
                    problem ? problem : "cannot be read");
            cpars_unreadable++;
        }
        done++;
    }
    if (!cancelledBetweenFiles) {
        pgmEnd();
        if (cpars_result == 0 && pgmStatus() != 0)
            cpars_result = CPARS_DB_WRITE;
    }
    cpars_status.current = nullptr;
    cpars_callback = nullptr;
    if (cpars_cancel) {
        pgmAbort();
        return -1;
    }
    return 0;
}

void cparsAnalyzeStatus(int *state, const char **current, const char **log, float *fraction)
{
    if (state)
        *state = cpars_status.state;
    if (current)
        *current = cpars_status.current;
    if (log)
        *log = cpars_status.log;
    if (fraction)
        *fraction = cpars_status.fraction;
    cpars_status.current = nullptr;
    cpars_status.log = nullptr;
}

int cparsAnalyzeResult(void)
{
    return cpars_result;
}

void cparsAnalyzeAbort(void)
{
    pgmAbort();
}

void cparsReportOutputsGet(CparsReportOutputs *out)
{
    unsigned html = 0, report = 0, sep = 0, text = 0;
    cparsHtmlGet(&html);
    cparsReportGet(&report);
    cparsSepGet(&sep);
    cparsTextGet(&text);
    char *dir = nullptr, *prefix = nullptr, *file = nullptr;
    int option = 0;
    cparsHtmlDirnameGet(&dir);
    cparsHtmlOptionGet(&option);
    cparsHtmlOptionSplitsizeGet(&out->htmlSplit);
    cparsSepPrefixGet(&prefix);
    cparsTextFilenameGet(&file);
    out->html = html != 0;
    // A project without a directory writes into the current one.
    out->htmlDir = dir && *dir ? dir : ".";
    out->htmlMode = option >= REPORT_HTML_PER_REPORT && option <= REPORT_HTML_SPLIT ? option : -1;
    out->report = report != 0;
    out->sep = sep != 0;
    out->sepPrefix = prefix;
    out->text = text != 0;
    out->textFile = file;
}

void cparsGenerateReport(ReportProgressFn callback)
{
    cparsReportListApply();
    CparsReportOutputs outputs;
    cparsReportOutputsGet(&outputs);
    if (outputs.html)
        reportSetHtml(outputs.htmlDir,
                      outputs.htmlMode >= 0 ? outputs.htmlMode : REPORT_HTML_PER_REPORT,
                      outputs.htmlSplit);
    if (outputs.report && outputs.sep) {
        char *dir = nullptr, *part = nullptr;
        filNameSplit(outputs.sepPrefix ? outputs.sepPrefix : "", &dir, &part);
        reportSetSeparate(dir && *dir ? dir : ".", part ? part : "");
        memFree(dir, "cparsGenerateReport");
        memFree(part, "cparsGenerateReport");
    }
    if (outputs.report && outputs.text)
        reportSetText(outputs.textFile);
    reportGenerate(100, callback);
}

int cparsGenerateMetrics(ReportProgressFn callback)
{
    char *file = nullptr;
    unsigned titles = 1;
    cparsMetricsFilenameGet(&file);
    cparsMetricsTitlesGet(&titles);
    return metricsExport(file, static_cast<int>(titles), 100, callback);
}

void cparsBuild(const char *)
{
}
