// cparsrun.cpp - analysis runs over the open project's files.
#include "project/cpars.h"

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "analyzer/file.h"
#include "analyzer/pgm.h"
#include "database/place.h"
#include "database/vdbr.h"
#include "database/vdbrf.h"
#include "runtime/fil.h"
#include "runtime/lnk.h"
#include "runtime/mem.h"
#include "runtime/shown.h"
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
std::string cpars_database;  // the last run's database, absolute; "" without one
std::string cpars_reason;    // the system's reason of the last run's database failure
bool cpars_kept = false;     // a run that failed or was cancelled left a previous database
bool cpars_refused = false;  // the database's place holds what no output may replace

// Said on standard error and in the run's log.
void cpars_problem(const std::string &text)
{
    std::string shown = strShown(text);
    fprintf(stderr, "Warning: %s\n", shown.c_str());
    cpars_logCall(shown.c_str());
}

// What the database's replacement could not remove (runtime/whole.h), each named on
// standard error and in the run's log alike, in vlkc's words ("Warning: unable to remove
// '...': <reason>").
void cpars_leftovers()
{
    for (const std::string &left : wholeLeftovers()) {
        const std::string said = "Warning: " + strShown(left);
        fprintf(stderr, "%s\n", said.c_str());
        cpars_logCall(said.c_str());
    }
}

}  // namespace

int cparsListfileRead(const char *name, void (*add)(const char *entry, void *data), void *data)
{
    if (!name || !*name)
        return 0;
    const char *problem = nullptr;
    FILE *f = filOpenText(name, &problem);
    if (!f) {
        fprintf(stderr, "Warning: cannot read list file '%s': %s\n", strShown(name).c_str(), problem);
        return CPARS_LIST_UNREADABLE;
    }
    int status = cparsListfileReadStream(f, name, add, data);
    fclose(f);
    return status;
}

int cparsListfileReadStream(FILE *f, const char *name,
                            void (*add)(const char *entry, void *data), void *data)
{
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
                    lineNumber, strShown(name).c_str(), CPARS_LIST_LINE_MAX);
            status = CPARS_LIST_TOO_LARGE;
            break;
        }
        if (total > CPARS_LIST_SIZE_MAX) {
            fprintf(stderr, "Error: list file '%s' is larger than %d MiB\n", strShown(name).c_str(),
                    CPARS_LIST_SIZE_MAX >> 20);
            status = CPARS_LIST_TOO_LARGE;
            break;
        }
        const char *word = line.c_str();
        const char *end = word + line.size();
        while (word < end && (*word == ' ' || *word == '\t'))
            word++;
        size_t n = 0;
        while (word + n < end && word[n] != ' ' && word[n] != '\t' && word[n] != '\r')
            n++;
        if (n == 0 || word[0] == '!' || word[0] == '#')
            continue;
        // No file name holds a NUL byte: the name is refused rather than cut short there.
        if (std::memchr(word, '\0', n)) {
            fprintf(stderr, "Warning: line %ld of list file '%s': a name holding a NUL byte is refused: '%s'\n",
                    lineNumber, strShown(name).c_str(), strShown(std::string(word, n)).c_str());
            continue;
        }
        // A list written with CR-LF line ends gives the same words.
        std::string entry(word, n);
        add(entry.c_str(), data);
    }
    return status;
}

namespace {

std::string cpars_errorText(int error)
{
    return error ? std::strerror(error) : "";
}

// Whether a run that did not replace its database found one, left as it was: a file of its
// name (a folder or a device there is no database).
bool cpars_previousKept()
{
    std::error_code ec;
    return !cpars_database.empty() && std::filesystem::is_regular_file(cpars_database, ec);
}

// ": <the system's reason>" of the last run's database failure, or "".
std::string cpars_because()
{
    return cpars_reason.empty() ? "" : ": " + cpars_reason;
}

}  // namespace

int cparsOutputBegin(const std::string &name, CparsOutput *out)
{
    out->temp.clear();
    out->reason.clear();
    out->input = false;
    out->refused = false;
    char *forced = filName(nullptr, name.c_str(), "vdb", nullptr);
    out->final = forced ? forced : name;
    out->named = out->final;
    memFree(forced, "cparsOutputBegin");
    // The files this run reads are counted from here.
    fileReadForget();
    // A database reached through a link is replaced where the link leads, when the rule
    // for shared folders follows that link, and only a regular file (runtime/lnk.h): that
    // answer is the one every writer asks; a database adds only the live analysis's lock.
    std::string target;
    if (lnkOutput(out->final, &target, &out->reason) != LNK_OK) {
        out->refused = true;
        return 1;
    }
    out->final = target;
    if (vdbrfFileHeld(out->final.c_str())) {
        out->reason = "a running analysis holds it";
        return 1;
    }
    // The folders made for the database belong to its replacement: they go again with its
    // temporary when the run fails or is ended by a signal.
    out->replacement = WholeSet();
    out->replacement.ending = ".tmp.vdb";
    out->replacement.makeFolders = true;
    int error = 0;
    if (wholeMakeFolder(&out->replacement, out->final, &error) != 0) {
        out->reason = out->replacement.status != 0 ? out->replacement.reason : cpars_errorText(error);
        return 1;
    }
    // The set makes the temporary and hands the analysis its descriptor, through which
    // alone the database is written: no name is looked up between its making and its
    // rename, where another user who may write the folder could put a link. What runs
    // killed outright left beside the database goes first.
    int fd = -1;
    int status = wholeOpen(&out->replacement, out->final, &fd);
    cpars_leftovers();
    if (status == 0)
        status = pgmSetOutputOn(fd);
    if (status != 0) {
        out->reason = fd < 0 ? out->replacement.reason : cpars_errorText(pgmError());
        wholeDiscard(&out->replacement);
        return status;
    }
    out->temp = out->replacement.files.back().temp;
    return 0;
}

int cparsOutputEnd(CparsOutput *out, bool keep)
{
    if (out->temp.empty())
        return 0;
    int status = 0;
    // What stands at the database's place now must be no file the analysis read: a header
    // is found only as the run goes, and a name may have come to lead to one meanwhile.
    // It is looked at through the handle of the folder the commit renames in.
    struct stat st;
    const int folder = out->replacement.files.empty() ? -1 : out->replacement.files.back().folder;
    const char *read = keep && folder >= 0 &&
                               fstatat(folder, filLeafPart(out->final).c_str(), &st, 0) == 0
                           ? fileReadOf(st)
                           : nullptr;
    if (read) {
        out->reason = "the database '" + strShown(out->named) + "' is the " +
                      (out->sources.count(read) ? "source" : "header") + " '" + strShown(read) +
                      "' read by the analysis";
        out->input = true;
        wholeDiscard(&out->replacement);
        status = 1;
    } else if (!keep) {
        wholeDiscard(&out->replacement);
    } else if (wholeCommit(&out->replacement) != 0) {
        out->reason = out->replacement.reason;
        status = 1;
    }
    cpars_leftovers();
    out->temp.clear();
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
    // However the run ends, a folder judged once in it is judged anew by the next run.
    struct JudgedOnce {
        ~JudgedOnce() { wholeJudgeAnew(); }
    } judgedOnce;
    pgmReset();
    cpars_cancel = false;
    cpars_callback = callback;
    cpars_result = 0;
    cpars_sourcesRead = 0;
    cpars_unreadable = 0;
    cpars_database.clear();
    cpars_reason.clear();
    cpars_kept = false;
    cpars_refused = false;
    const std::string folder = cparsProjectFolder();

    // The list file is read before the database is touched: a list past its limits stops
    // the run with the previous database left as it was.
    std::set<std::string> files;
    char *listFile = nullptr;
    cparsSourceListfileGet(&listFile);
    // The list file's own entries start at its folder, as a tag file's do: the list and the
    // sources it names move together.
    std::string list = cparsPath(listFile);
    // The database is none of the files the run reads: the project file and the list file
    // are compared before the list is read, the sources before any is.
    const CparsRunOutput database = {"the database", cparsDatabasePath()};
    auto refuse = [&](const std::vector<CparsRunInput> &inputs) {
        cpars_reason = cparsOutputOverInput(database, inputs);
        if (cpars_reason.empty())
            return false;
        cpars_database = database.path;
        cpars_result = CPARS_DB_INPUT;
        cpars_callback = nullptr;
        return true;
    };
    const std::string project = cparsProjectFile();
    if (refuse({{"the project file '" + strShown(project) + "'", project},
                {"the list file '" + strShown(list) + "'", list}}))
        return 0;
    const std::string listFolder = list.empty() ? folder : placeFolderOf(list);
    struct Entries {
        std::set<std::string> *files;
        const std::string *folder;
    } entries = {&files, &listFolder};
    int listStatus = cparsListfileRead(
        list.c_str(),
        [](const char *entry, void *data) {
            Entries *e = static_cast<Entries *>(data);
            e->files->insert(placeResolve(*e->folder, entry));
        },
        &entries);
    if (listStatus == CPARS_LIST_TOO_LARGE) {
        cpars_result = CPARS_LIST_FILE;
        cpars_callback = nullptr;
        return 0;
    }
    cpars_status.state = 2;
    cpars_status.fraction = 0.0f;
    if (listStatus == CPARS_LIST_UNREADABLE) {
        cpars_unreadable++;
        const char *problem = filReadProblem(list.c_str());
        cpars_logCall(("Cannot read list file '" + list + "': " +
                       (problem ? problem : "cannot be read"))
                          .c_str());
    }
    char **items = nullptr;
    int count = 0;
    cparsSourcelistGet(&items, &count);
    for (int i = 0; i < count; i++) {
        if (items[i] && *items[i])
            files.insert(placeResolve(folder, items[i]));
    }
    std::vector<CparsRunInput> sources;
    for (const std::string &f : files)
        sources.push_back({"the source '" + strShown(f) + "'", f});
    if (refuse(sources))
        return 0;

    // The database is written beside the old one and replaces it only when complete.
    char *db = nullptr;
    cparsDbFilenameGet(&db);
    CparsOutput output;
    if (db && *db) {
        // A database that cannot be begun (another run writes it, say) stops the run before
        // any source is read, as vlkc's direct mode stops.
        if (cparsOutputBegin(cparsPath(db), &output) != 0) {
            cpars_database = output.final;
            cpars_result = CPARS_DB_CREATE;
            cpars_reason = output.reason;
            cpars_refused = output.refused;
            cpars_kept = cpars_previousKept();
            cpars_callback = nullptr;
            return 0;
        }
        cpars_database = output.final;
    } else {
        pgmSetOutput(nullptr);
    }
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

    pgmDefineBegin();
    cparsDefinelistGet(&items, &count);
    for (int i = 0; i < count; i++)
        pgmDefine(items[i]);
    pgmDefineEnd();
    cparsIncludelistGet(&items, &count);
    for (int i = 0; i < count; i++)
        if (items[i] && *items[i])
            pgmIncludePath(placeResolve(folder, items[i]).c_str());

    // The run's files in byte order, each once.
    for (const std::string &f : files)
        pgmProjectAddFile(f.c_str());

    // The fraction counts the files the run analyses, whichever list they came from.
    const size_t total = files.size();
    size_t done = 0;
    bool cancelledBetweenFiles = false;
    for (const std::string &f : files) {
        if (cpars_cancel)
            break;
        if (cpars_currentCall(f.c_str())) {
            cancelledBetweenFiles = true;
            break;
        }
        std::string log = "Analyze ";
        log += filLeafPart(f);
        if (cpars_logCall(log.c_str())) {
            cancelledBetweenFiles = true;
            break;
        }
        if (pgmAnalyzeFile(f.c_str()) == 0) {
            cpars_sourcesRead++;
        } else if (!cpars_cancel) {
            cpars_problem("cannot read source '" + f + "': " + pgmReadProblem(f.c_str()));
            cpars_unreadable++;
        }
        done++;
        cpars_status.fraction = static_cast<float>(done) / static_cast<float>(total);
    }
    // Every file was read: one more report shows the whole before the database is written,
    // which a run of one file would otherwise never show. An abort answered here ends the
    // run as one during a file does.
    if (!cpars_cancel && !cancelledBetweenFiles && total > 0)
        cpars_call();
    if (!cancelledBetweenFiles) {
        pgmEnd();
        if (cpars_result == 0 && pgmStatus() != 0) {
            cpars_result = CPARS_DB_WRITE;
            cpars_reason = cpars_errorText(pgmError());
        }
    }
    cpars_status.current = nullptr;
    bool cancelled = cpars_cancel;
    if (cancelled)
        pgmAbort();  // closes the temporary database with what was written

    // A run that read nothing, could not write or was cancelled leaves the old database in
    // place: a partial one would silently lack the sources the run did not reach.
    if (!output.temp.empty()) {
        if (cpars_result == 0 && cpars_sourcesRead == 0 && !cancelled)
            cpars_result = CPARS_NO_SOURCE;
        bool keep = cpars_result == 0 && cpars_sourcesRead > 0 && !cancelled;
        output.sources = files;
        if (cparsOutputEnd(&output, keep) != 0) {
            cpars_result = output.input ? CPARS_DB_INPUT : CPARS_DB_WRITE;
            cpars_reason = output.reason;
        }
    }
    // The log is the run's until here: what the commit could not remove is named in it.
    cpars_callback = nullptr;
    if (cancelled && cpars_result == 0)
        cpars_result = CPARS_CANCELLED;
    if (cpars_result == CPARS_CANCELLED || cpars_result == CPARS_DB_WRITE)
        cpars_kept = cpars_previousKept();
    return cancelled ? -1 : 0;
}

bool cparsAnalyzeRefused(void)
{
    return cpars_result == CPARS_DB_CREATE && cpars_refused;
}

std::string cparsAnalyzeReason(void)
{
    return cpars_result == CPARS_DB_CREATE || cpars_result == CPARS_DB_WRITE ? cpars_reason : "";
}

std::string cparsAnalyzeFailure(void)
{
    switch (cpars_result) {
    case CPARS_DB_INPUT:
        return cpars_reason;
    // The system's reason, as vlkc says it; a previous database is named only when the run
    // found one, which it left as it was.
    case CPARS_DB_CREATE:
        return std::string(cpars_refused ? "Unable to replace" : "Unable to create") + " the database '" +
               cpars_database + "'" + cpars_because() +
               (cpars_kept ? "; the previous one was kept" : "");
    case CPARS_DB_WRITE:
        return "Unable to write the database '" + cpars_database + "'" + cpars_because() +
               (cpars_kept ? "; the previous one was kept" : "");
    case CPARS_LIST_FILE:
        return "The list file is too large: nothing was analysed";
    case CPARS_NO_SOURCE:
        return "No source file could be read: the database was not replaced";
    case CPARS_CANCELLED:
        return cpars_kept ? "The analysis was aborted: the database '" + cpars_database + "' was not replaced"
                          : "The analysis was aborted: no database was written";
    default:
        return "";
    }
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
    // A project without a name for an output writes it beside its database, never among
    // the sources, as the browser shows it. A text name or prefix left empty stays empty,
    // for the run to refuse.
    static CparsOutputNames defaults;
    char *db = nullptr;
    cparsDbFilenameGet(&db);
    defaults = cparsOutputDefaults(db);
    out->htmlDir = dir && *dir ? dir : defaults.htmlDir.c_str();
    out->htmlMode = option >= REPORT_HTML_PER_REPORT && option <= REPORT_HTML_SPLIT ? option : -1;
    out->report = report != 0;
    out->sep = sep != 0;
    out->sepPrefix = prefix ? prefix : defaults.sepPrefix.c_str();
    out->text = text != 0;
    out->textFile = file ? file : defaults.textFile.c_str();
}

namespace {

std::string cpars_generateFailure;
std::vector<std::string> cpars_generateLeftovers;  // what the last report or metrics run could not remove

// The caller's progress callback of the report or metrics run in hand, and whether it
// asked to stop: a stopped run puts none of its outputs in place.
ReportProgressFn cpars_generateCallback = nullptr;
bool cpars_generateStopped = false;

int cpars_generateProgress(const char *title, const char *log, unsigned long lines, float fraction)
{
    if (cpars_generateCallback && cpars_generateCallback(title, log, lines, fraction) != 0)
        cpars_generateStopped = true;
    return cpars_generateStopped ? 1 : 0;
}

// Starts a run's batch of outputs (reportBatchBegin): they wait beside their targets.
void cpars_generateBegin(ReportProgressFn callback)
{
    cpars_generateCallback = callback;
    cpars_generateStopped = false;
    reportBatchBegin();
}

// Puts the batch's outputs in place when the run was neither stopped nor failed, else
// removes them all, so the previous outputs stay as they were. A failure of the batch's
// own renames becomes the run's failure when it has none yet.
void cpars_generateEnd()
{
    std::vector<std::string> failures = reportBatchEnd(!cpars_generateStopped);
    if (cpars_generateFailure.empty() && !failures.empty() && !cpars_generateStopped)
        cpars_generateFailure = failures.front();
    cpars_generateCallback = nullptr;
    cpars_generateLeftovers = wholeLeftovers();
    // A folder judged once this run is judged anew by the next (a failure since cured).
    wholeJudgeAnew();
}

// Where a path stands on disk, by the folders it goes through as opened and the missing
// parts as the run would make them (runtime/lnk.h, lnkPlace), after the links at its end
// that lead an output elsewhere; no folders when it has none.
LnkPlace cpars_canonical(const std::string &path)
{
    std::string target;
    if (lnkTarget(path, &target, nullptr) != LNK_OK)
        target = path;
    return lnkPlace(target);
}

// A path as the rule for "the same file" sees it: the file or folder the system reaches by
// it (links followed), or where it would stand once the folders a run makes exist
// ("gone/../x", gone missing, is x; "L/../x" is x beside the folder the link L leads to);
// else that place alone.
struct CparsPlace {
    bool there = false;
    struct stat st {};
    LnkPlace canonical;
};

CparsPlace cpars_place(const std::string &path)
{
    CparsPlace p;
    p.there = stat(path.c_str(), &p.st) == 0;
    if (!p.there) {
        p.canonical = cpars_canonical(path);
        p.there = !p.canonical.real.empty() && stat(p.canonical.real.c_str(), &p.st) == 0;
    }
    return p;
}

// Whether two places are one file or folder: one on disk when both exist, else neither
// exists and they stand in one folder on disk under the same missing rest.
bool cpars_same(const CparsPlace &a, const CparsPlace &b)
{
    if (a.there || b.there)
        return a.there && b.there && filSameFile(a.st, b.st);
    return lnkSamePlace(a.canonical, b.canonical);
}

bool cpars_sameFile(const std::string &a, const std::string &b)
{
    return cpars_same(cpars_place(a), cpars_place(b));
}

// The files of the open database: every file it records as one of the project, the
// sources analysed and the headers they included alike (not an include that was never
// found), found as the reports find them (placeSourceFind from the database and the
// project's folder, the database's folder searched), by their file ids: looked for once,
// when an output first exists, since a run may open thousands of pages and the database
// hold thousands of files.
class CparsSources {
public:
    CparsSources(const std::string &database, const std::string &projectFolder)
        : database_(database), projectFolder_(projectFolder)
    {
    }
    // Why output, an existing regular file that is a source, must not be written; "" else.
    std::string refused(const CparsRunOutput &output)
    {
        struct stat st;
        if (output.path.empty() || stat(output.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return "";
        if (!looked_)
            look();
        auto at = found_.find({st.st_dev, st.st_ino});
        if (at == found_.end())
            return "";
        return output.what + " '" + strShown(output.path) + "' is the source '" + strShown(at->second) +
               "' of the database '" + strShown(database_) + "'";
    }

private:
    void look()
    {
        looked_ = true;
        std::vector<std::string> folders;
        if (!database_.empty())
            folders.push_back(placeFolderOf(database_));
        std::set<std::string> recorded;
        for (VdbfFile *f = vdbrFiles(); f; f = f->next) {
            if (f->path)
                recorded.insert(f->path);
            for (uint32_t i = 0; i < f->count; i++) {
                VdbfEntity *e = &f->entities[i];
                const VdbKind kind = vdbrEntityKind(e);
                const char *path = vdbrEntityLongname(e);
                // A header included and found is recorded by its path, with a block of
                // its own (a header file) or without (an unresolved one); an include never
                // found is an unknown file.
                if ((kind == VDB_KIND_CODE_FILE || kind == VDB_KIND_HEADER_FILE ||
                     kind == VDB_KIND_UNRESOLVED_HEADER_FILE) &&
                    path && *path)
                    recorded.insert(path);
            }
        }
        for (const std::string &r : recorded) {
            std::string found = placeSourceFind(r, database_, projectFolder_, folders);
            struct stat st;
            // A file is known by its device and number together: two file systems number
            // their files apart.
            if (!found.empty() && stat(found.c_str(), &st) == 0)
                found_.emplace(std::make_pair(st.st_dev, st.st_ino), found);
        }
    }
    std::string database_, projectFolder_;
    bool looked_ = false;
    std::map<std::pair<dev_t, ino_t>, std::string> found_;
};

// Whether inner lies inside outer (a folder, or a name the run makes a folder of).
bool cpars_inside(const std::string &inner, const std::string &outer)
{
    return lnkPlaceInside(cpars_canonical(inner), cpars_canonical(outer));
}

// A file output's path from the project's folder; a stored name that can only name a
// folder ("", "out/") stays as written, for cparsReportOutputsRefused to refuse.
std::string cpars_filePath(const char *stored)
{
    std::string name = stored ? stored : "";
    return placeNamesFolder(name) ? name : cparsPath(stored);
}

// The database of the open project, from its folder.
std::string cpars_projectDatabase()
{
    char *db = nullptr;
    cparsDbFilenameGet(&db);
    return cparsDatabaseFile(cparsProjectFolder(), db ? db : "");
}

}  // namespace

std::string cparsOutputOverInput(const CparsRunOutput &output, const std::vector<CparsRunInput> &inputs)
{
    if (output.path.empty())
        return "";
    // The output is looked at once: a run may read many thousands of sources.
    const CparsPlace at = cpars_place(output.path);
    for (const CparsRunInput &i : inputs) {
        if (!i.path.empty() && cpars_same(at, cpars_place(i.path)))
            return output.what + " '" + strShown(output.path) + "' is " + i.what + " being read";
    }
    return "";
}

std::string cparsReportOutputsRefused(const std::string &database, const std::string &projectFolder,
                                      const std::string &projectFile, const std::vector<CparsRunOutput> &outputs)
{
    // Names that cannot be a file's, and what no output may replace: a device, a FIFO or
    // a socket, and a link that is not followed, refused in the one sentence of every
    // writer (runtime/lnk.h; a folder in a file's place is refused so as the report opens
    // it, reports/reportout.cpp).
    for (const CparsRunOutput &o : outputs) {
        std::string target, why;
        const int status = o.path.empty() ? LNK_OK : lnkOutput(o.path, &target, &why);
        if (status != LNK_OK && status != LNK_FOLDER && (status != LNK_NOT_FILE || !o.folder))
            return lnkOutputRefused(o.path, nullptr);
        if (o.folder)
            continue;
        if (o.path.empty())
            return o.what + " has no name";
        if (placeNamesFolder(o.path))
            return o.what + " '" + strShown(o.path) + "' names a folder, not a file";
    }
    const std::vector<CparsRunInput> read = {{"the database", database}, {"the project file", projectFile}};
    for (size_t i = 0; i < outputs.size(); i++) {
        const CparsRunOutput &o = outputs[i];
        if (o.path.empty())
            continue;
        std::string input = cparsOutputOverInput(o, read);
        if (!input.empty())
            return input;
        for (size_t j = 0; j < i; j++) {
            const CparsRunOutput &p = outputs[j];
            if (p.path.empty())
                continue;
            if (cpars_sameFile(o.path, p.path))
                return o.what + " '" + strShown(o.path) + "' is the same file as " + p.what + " '" +
                       strShown(p.path) + "'";
            // One output inside another: the outer one's files would replace it, or it
            // theirs (a text file where an HTML page goes, a folder where a file goes).
            if (cpars_inside(o.path, p.path))
                return o.what + " '" + strShown(o.path) + "' is inside " + p.what + " '" + strShown(p.path) + "'";
            if (cpars_inside(p.path, o.path))
                return p.what + " '" + strShown(p.path) + "' is inside " + o.what + " '" + strShown(o.path) + "'";
        }
    }
    // A source of the open database (where the reports find it) in an output's place: only
    // outputs that exist already can be one, so the sources are looked for only then.
    CparsSources sources(database, projectFolder);
    for (const CparsRunOutput &o : outputs) {
        std::string refused = o.folder ? "" : sources.refused(o);
        if (!refused.empty())
            return refused;
    }
    return "";
}

std::function<std::string(const std::string &page)> cparsPageCheck(const std::string &what,
                                                                    const std::string &database,
                                                                    const std::string &projectFolder,
                                                                    const std::string &projectFile)
{
    auto sources = std::make_shared<CparsSources>(database, projectFolder);
    const std::vector<CparsRunInput> read = {{"the database", database}, {"the project file", projectFile}};
    return [=](const std::string &page) {
        const CparsRunOutput o = {what, page};
        std::string refused = cparsOutputOverInput(o, read);
        return refused.empty() ? sources->refused(o) : refused;
    };
}

std::string cparsPrefixRefused(const std::string &what, const std::string &prefix)
{
    if (prefix.empty())
        return what + " is empty";
    if (placeNamesFolder(prefix))
        return what + " '" + strShown(prefix) + "' names a folder, not the start of file names";
    return "";
}

int cparsGenerateReport(ReportProgressFn callback)
{
    cpars_generateFailure.clear();
    cpars_generateLeftovers.clear();
    cparsReportListApply();
    CparsReportOutputs outputs;
    cparsReportOutputsGet(&outputs);
    // Separate text files: a prefix is a folder and the start of file names ("out/my" names
    // out/my.dic ...).
    std::string sepDir, sepPart;
    if (outputs.report && outputs.sep) {
        std::string stored = outputs.sepPrefix ? outputs.sepPrefix : "";
        cpars_generateFailure = cparsPrefixRefused("the text report prefix", stored);
        if (!cpars_generateFailure.empty())
            return 1;
        std::string prefix = cparsPath(stored.c_str());
        char *dir = nullptr, *part = nullptr;
        filNameSplit(prefix.c_str(), &dir, &part);
        sepDir = dir && *dir ? dir : ".";
        sepPart = part ? part : "";
        memFree(dir, "cparsGenerateReport");
        memFree(part, "cparsGenerateReport");
    }
    std::vector<CparsRunOutput> named;
    if (outputs.html)
        named.push_back({"the HTML folder", cparsPath(outputs.htmlDir), true});
    if (outputs.report && !outputs.sep && outputs.text)
        named.push_back({"the text report", cpars_filePath(outputs.textFile)});
    if (outputs.report && outputs.sep)
        for (const std::string &file : reportSeparateFiles(sepDir.c_str(), sepPart.c_str()))
            named.push_back({"the text report", file});
    std::string refused = cparsReportOutputsRefused(cpars_projectDatabase(), cparsProjectFolder(), cparsProjectFile(), named);
    if (!refused.empty()) {
        cpars_generateFailure = refused;
        return 1;
    }
    if (outputs.html)
        reportSetHtml(cparsPath(outputs.htmlDir).c_str(),
                      outputs.htmlMode >= 0 ? outputs.htmlMode : REPORT_HTML_PER_REPORT,
                      outputs.htmlSplit);
    if (outputs.report && outputs.sep)
        reportSetSeparate(sepDir.c_str(), sepPart.c_str());
    if (outputs.report && outputs.text) {
        std::string file = cparsPath(outputs.textFile);
        reportSetText(file.empty() ? nullptr : file.c_str());
    }
    reportSetSourceSearch(cpars_projectDatabase().c_str(), cparsProjectFolder());
    reportSetPageCheck(cparsPageCheck("the HTML page", cpars_projectDatabase(), cparsProjectFolder(), cparsProjectFile()));
    cpars_generateBegin(callback);
    reportGenerate(100, callback ? cpars_generateProgress : nullptr);
    if (reportFailure())
        cpars_generateFailure = reportFailure();
    cpars_generateEnd();
    return cpars_generateFailure.empty() ? 0 : 1;
}

int cparsGenerateMetrics(ReportProgressFn callback)
{
    cpars_generateFailure.clear();
    cpars_generateLeftovers.clear();
    char *file = nullptr;
    unsigned titles = 1;
    cparsMetricsFilenameGet(&file);
    cparsMetricsTitlesGet(&titles);
    std::string path = cpars_filePath(file);
    std::string refused = cparsReportOutputsRefused(cpars_projectDatabase(), cparsProjectFolder(), cparsProjectFile(),
                                                     {{"the metrics file", path}});
    if (!refused.empty()) {
        cpars_generateFailure = refused;
        return 1;
    }
    cpars_generateBegin(callback);
    int result = metricsExport(path.empty() ? nullptr : path.c_str(), static_cast<int>(titles), 100,
                               callback ? cpars_generateProgress : nullptr);
    if (metricsFailure())
        cpars_generateFailure = metricsFailure();
    cpars_generateEnd();
    return result != 0 || !cpars_generateFailure.empty() ? 1 : 0;
}

std::string cparsDatabasePath(void)
{
    return cpars_projectDatabase();
}

const char *cparsGenerateFailure(void)
{
    return cpars_generateFailure.empty() ? nullptr : cpars_generateFailure.c_str();
}

std::vector<std::string> cparsGenerateLeftovers(void)
{
    return cpars_generateLeftovers;
}

void cparsBuild(const char *)
{
}
