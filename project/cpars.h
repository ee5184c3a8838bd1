// cpars.h - the settings of the one open project and its project file (".vdc").
//
// The settings are process-wide and always complete: cparsInit and cparsProjectClose
// set every default, cparsProjectOpen reads a file over them (a key that is absent keeps
// its default; unknown keys are ignored), cparsProjectSave writes every setting in a fixed
// order. Line format: proj.h.
//
// Ownership: text getters hand out the module's own text (valid until the setting
// changes); text setters store a copy. List getters hand out an array made anew on each
// call, owned by the module and released by the next call of the same getter; its texts
// are the list's own. List setters copy the array's texts.
//
// Flags are stored as bytes 0 or 1 (a setter stores the low byte). cparsSepSet with a
// non-zero value also clears Text, and cparsTextSet with a non-zero value clears Sep.
//
// Places: the settings keep paths as the project file writes them; a relative one starts
// at the project file's folder (cparsProjectFolder), in every run and every program. The
// runs here resolve them so; callers that use a path themselves go through cparsPath.
// The rule itself, with finding a recorded source again and the names that tell files of
// one base name apart, is database/place.h, which project control offers to the windows
// through this header.
#ifndef VLK_PROJECT_CPARS_H
#define VLK_PROJECT_CPARS_H

#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analyzer/proj.h"
#include "database/place.h"
#include "reports/report.h"
#include "runtime/whole.h"

enum RepkeyId : int;  // project/reportopts.h

// One report option of the project: key, title, kind (0 flag, 1 integer), value, default.
struct CparsReportOption {
    const char *key;
    const char *title;
    int kind;
    int value;
    int defaultValue;
};

// Once per process (later calls do nothing): keeps a copy of the program version and
// initialises the analysis and report modules.
void cparsInit(const char *version);
// 0 when the project was read; 1 when the file cannot be opened (settings at defaults).
int cparsProjectOpen(const char *file);
// 0 when the project was written; 1 when the file cannot be created or written. The file
// is written whole (analyzer/proj.h): a failed save leaves the old file as it was.
int cparsProjectSave(const char *file);
// Why the last cparsProjectSave failed, naming the file and the system's reason
// ("unable to write 'p.vdc': No space left on device"); "" after a success.
const char *cparsProjectSaveFailure(void);
// Releases every text and list and restores the defaults; report options keep values.
void cparsProjectClose(void);
// Whether key is one that a project file holds (a setting read by cparsProjectOpen).
bool cparsKnownKey(const std::string &key);

// Every setting a project file holds, as one value: taken before a change that may have to
// be taken back, and put back then (a project file that could not be written leaves the
// settings as they were read). The project's folder and file are not settings: they stay.
struct CparsSettings {
    std::vector<unsigned char> flags;
    std::vector<int> numbers;
    std::vector<std::vector<std::string>> lists;
    std::vector<std::optional<std::string>> texts;  // nullopt: the setting has no text
    std::vector<int> reports;                       // the report options' values
};
CparsSettings cparsSettingsGet(void);
// Puts back settings taken by cparsSettingsGet in this process.
void cparsSettingsSet(const CparsSettings &settings);

// The folder where the project's relative paths start: the absolute folder of the file
// last opened or saved (a save under another name moves it); "" after cparsProjectClose
// and before any open, when paths start at the current folder.
const char *cparsProjectFolder(void);
// The project file last opened or saved, absolute; "" when there is none (as above).
const char *cparsProjectFile(void);
// A path of the project (as a setting holds it) made absolute from the project's folder,
// lexically normal; "" for null or "".
std::string cparsPath(const char *path);
// The project's database as its runs name it: DbFilename from the project's folder with
// the extension ".vdb" forced; "" without a database name.
std::string cparsDatabasePath(void);
// A project's database name as its runs write it: the extension ".vdb" forced ("x" and
// "x.db" are "x.vdb"), relative still when name is; "" for an empty name.
std::string cparsDatabaseName(const std::string &name);
// That file for a project in folder (one not saved yet, a name being edited): the name from
// folder with ".vdb" forced, as cparsDatabasePath gives the open project's; "" for "".
std::string cparsDatabaseFile(const std::string &folder, const std::string &name);

// A project made anew (vlkc -vdc on a missing file, New Project in the browser): on top of
// the defaults, the database (as given) and the outputs in one folder beside it, never
// among the sources: for the database "dir/my" or "dir/my.vdb" the HTML folder
// "dir/my_reports/html", the text report "dir/my_reports/my.txt", the metrics file
// "dir/my_reports/my.csv" and the prefix of separate text reports "dir/my_reports/my".
// On Linux the compiler becomes "GCC Linux x86-64" when that definition is installed.
void cparsProjectNew(const char *database);
// The outputs a project without them gets, beside its database as above (relative when
// the database name is); "reports/..." without a database name. Texts of the caller.
struct CparsOutputNames {
    std::string htmlDir, textFile, metricsFile, sepPrefix;
};
CparsOutputNames cparsOutputDefaults(const char *database);
// The compiler a new project gets here: "GCC Linux x86-64" on Linux when installed, else
// the analyzer's default (compDefault).
std::string cparsNewProjectCompiler(void);

void cparsAnalyzeIncludecacheGet(unsigned int *out);
void cparsAnalyzeIncludecacheSet(int value);
void cparsAnalyzeLocalobjGet(unsigned int *out);
void cparsAnalyzeLocalobjSet(int value);
void cparsAnalyzeParameterGet(unsigned int *out);
void cparsAnalyzeParameterSet(int value);
void cparsHtmlGet(unsigned int *out);
void cparsHtmlSet(int value);
void cparsMemoryGet(unsigned int *out);
void cparsMemorySet(int value);
void cparsMetricsTitlesGet(unsigned int *out);
void cparsMetricsTitlesSet(int value);
void cparsReportGet(unsigned int *out);
void cparsReportSet(int value);
void cparsSepGet(unsigned int *out);
void cparsSepSet(int value);
void cparsTextGet(unsigned int *out);
void cparsTextSet(int value);

// The value of a report option's key (project/reportopts.def's REPORT_KEY rows): a flag's
// (0 or 1; a setter stores the low byte) or a number's. Setting Sep or Text couples them
// as cparsSepSet and cparsTextSet do, which are this for those keys, as the named getters
// and setters of the other keys are.
int cparsOption(RepkeyId key);
void cparsOptionSet(RepkeyId key, int value);
// The text of a report option's TEXT key, or null when the project has none.
const char *cparsOptionText(RepkeyId key);
void cparsOptionTextSet(RepkeyId key, const char *value);

void cparsHtmlOptionGet(int *out);
void cparsHtmlOptionSet(int value);
void cparsHtmlOptionSplitsizeGet(int *out);
void cparsHtmlOptionSplitsizeSet(int value);
// Language: every source file C++, every one C, or by the extension lists.
enum { CPARS_LANGUAGE_ALL_CPP = 0,
       CPARS_LANGUAGE_ALL_C = 1,
       CPARS_LANGUAGE_BY_EXTENSION = 2 };
void cparsLanguageGet(int *out);
void cparsLanguageSet(int value);

void cparsDefinelistGet(char ***items, int *count);
void cparsDefinelistSet(char **items, int count);
void cparsDirectoriesDisabledlistGet(char ***items, int *count);
void cparsDirectoriesDisabledlistSet(char **items, int count);
void cparsDirectoriesEnabledlistGet(char ***items, int *count);
void cparsDirectoriesEnabledlistSet(char **items, int count);
void cparsIncludelistGet(char ***items, int *count);
void cparsIncludelistSet(char **items, int count);
void cparsSearchlistGet(char ***items, int *count);
void cparsSearchlistSet(char **items, int count);
void cparsSourcelistGet(char ***items, int *count);
void cparsSourcelistSet(char **items, int count);
// Appends a copy of path to Sources; the list's status.
int cparsSourcelistAdd(const char *path);
void cparsSourcelistDisabledGet(char ***items, int *count);
void cparsSourcelistDisabledSet(char **items, int count);

void cparsCompilerGet(char **out);
void cparsCompilerSet(const char *value);
void cparsDbFilenameGet(char **out);
void cparsDbFilenameSet(const char *value);
void cparsHtmlDirnameGet(char **out);
void cparsHtmlDirnameSet(const char *value);
void cparsLanguageExtensionsCGet(char **out);
void cparsLanguageExtensionsCSet(const char *value);
void cparsLanguageExtensionsCppGet(char **out);
void cparsLanguageExtensionsCppSet(const char *value);
void cparsMetricsFilenameGet(char **out);
void cparsMetricsFilenameSet(const char *value);
void cparsSepPrefixGet(char **out);
void cparsSepPrefixSet(const char *value);
void cparsSourceListfileGet(char **out);
void cparsSourceListfileSet(const char *value);
void cparsTextFilenameGet(char **out);
void cparsTextFilenameSet(const char *value);
// Sets Version to "1.2.4" first when it is none.
void cparsVersionGet(char **out);
void cparsVersionSet(const char *value);
void cparsWildCardsGet(char **out);
void cparsWildCardsSet(const char *value);

// The names of the installed compiler definitions (compList).
void cparsCompilerList(char ***names, int *count);

// The report options (the reports with a project key, reportkinds.h) in registry order
// (key none, title, kind, current value); the array belongs to the module until the next
// call.
void cparsReportListGet(CparsReportOption **items, int *count);
// Copies each record's value back into the table, by position.
void cparsReportListSet(const CparsReportOption *items);

// ---- Analysis runs ----

// The status of the analysis run, polled by the caller's callback.
struct AnalysisStatus {
    int state;            // 0 until the first run; 2 once a run's file loop started
    const char *current;  // file being analysed, or none; cleared by each read
    const char *log;      // "Analyze <leaf>", or none; cleared by each read
    float fraction;       // files done / files in the run
};

// Called at each file start, every 1000 source lines and for each log line; non-zero
// cancels the run.
typedef int (*CparsAnalyzeFn)(void);

// Analyses every source file of the project (Sources and the lines of SourceListfile,
// sorted byte-wise, duplicates and blank or comment lines dropped) into DbFilename. Every
// path (list file, Sources, Includes, DbFilename) starts at the project's folder, the list
// file's entries at the list file's folder; the analysis records the sources as absolute
// paths.
// The database is written to a temporary file beside it (its folder made when missing)
// and replaces the old one only when at least one source was read and every block was
// written; otherwise the old database stays as it was (cparsAnalyzeResult says why). A
// database that cannot be begun (cparsOutputBegin: another run writes it, a folder in its
// place) ends the run before any source is read: CPARS_DB_CREATE.
// A list file or source that cannot be read is also reported as a log line.
// 0 after a complete run, -1 after a cancel: every analysis module is then reset and the
// partial run undone, its temporary database removed, so the previous database stays as
// it was (and a project that had none is left without one).
int cparsAnalyze(CparsAnalyzeFn callback);
// Copies the status, then clears current and log. Texts belong to the run.
void cparsAnalyzeStatus(int *state, const char **current, const char **log, float *fraction);
// Whether the last run's database was written: 0, CPARS_DB_CREATE when it could not be
// created, CPARS_DB_WRITE when writing it failed, CPARS_DB_INPUT when it is a file the run
// reads (the project file, the list file or a source: refused by cparsOutputOverInput before
// the list, or before any source, was read; nothing written), CPARS_LIST_FILE when the list file
// passed a limit of cparsListfileRead (nothing was analysed, no database written),
// CPARS_NO_SOURCE when not one source could be read (the old database kept),
// CPARS_CANCELLED after a cancel that met none of these (the old database kept).
int cparsAnalyzeResult(void);
// The last run's failure as a sentence for the user, naming the database, with the
// system's reason when the database could not be created or written (cparsAnalyzeReason,
// as vlkc says it), and whether a previous database was kept: only when there was one
// (after a cancel: that it was not replaced, or that none was written); "" after a run
// that replaced the database.
std::string cparsAnalyzeFailure(void);
// The system's reason of the last run's CPARS_DB_CREATE or CPARS_DB_WRITE, or "".
std::string cparsAnalyzeReason(void);
// Whether the last run's CPARS_DB_CREATE is the refusal of what stands at the database's
// place (runtime/lnk.h, lnkOutput: a folder, a device, a link not followed), which is said
// "unable to replace '<path>': <reason>" as every writer says it.
bool cparsAnalyzeRefused(void);
// Inputs of the last run: sources analysed, and sources or list file that could not be
// read (each said on standard error and skipped).
void cparsAnalyzeInputs(int *read, int *unreadable);

// Reads a list file of source names: one word a line (leading blanks and tabs skipped, the
// word ending at a blank, tab or line end); empty and blank lines and lines starting with
// '!' or '#' give nothing. Calls add with each word in file order, duplicates included;
// the word is valid during the call only. No name gives nothing and 0.
// Only a regular file is read: CPARS_LIST_UNREADABLE when the file is missing, a folder,
// a FIFO or a device, or cannot be read. A line longer than CPARS_LIST_LINE_MAX or a file
// larger than CPARS_LIST_SIZE_MAX stops the reading: CPARS_LIST_TOO_LARGE. Both are said
// on standard error. A word holding a NUL byte is refused with a warning and skipped.
// Names in messages show control characters escaped (runtime/shown.h).
int cparsListfileRead(const char *name, void (*add)(const char *entry, void *data), void *data);
// The same rules and limits on an open stream (standard input for "vlkc -f -"); name is
// the one said in messages. The stream stays open. 0 or CPARS_LIST_TOO_LARGE.
int cparsListfileReadStream(std::FILE *stream, const char *name,
                            void (*add)(const char *entry, void *data), void *data);
enum { CPARS_LIST_UNREADABLE = 1,
       CPARS_LIST_TOO_LARGE = 2 };
enum { CPARS_LIST_LINE_MAX = 4096,
       CPARS_LIST_SIZE_MAX = 16 << 20 };
// The largest project file that is read: the project reader's limit (analyzer/proj.h), for
// callers that read a project file's text themselves.
enum { CPARS_PROJECT_SIZE_MAX = PROJ_SIZE_MAX };

// The database of a run, written beside the one it replaces (cparsAnalyze, and vlkc's
// direct mode, whose names start at the current folder): cparsOutputBegin forces the
// extension ".vdb" on name (giving `final`; a symbolic link there gives its target, which
// the run replaces, the link staying as it is, when runtime/lnk.h's rule for links in
// shared folders follows it; else the link is refused), refuses a database a live analysis holds
// (or that another run is writing now: runtime/whole.h) and a folder, FIFO or device of
// that name, makes the folder when missing and sets the
// analysis's output to a temporary file beside it, which its replacement set makes and
// the analysis writes through the descriptor the set made it with (pgmSetOutputOn), no
// name looked up between its making and its rename (runtime/whole.h); 0,
// else non-zero with nothing made and `reason` saying why. After the run's pgmEnd or
// pgmAbort, cparsOutputEnd with keep renames it over `final` (0, or non-zero when the
// rename failed, `reason` then set), without keep removes it; a run that did not put its
// database in place also removes the folders cparsOutputBegin made, and so do a program's
// signal and exit hooks (runtime/whole.h's wholeTempDiscard, which removes whatever any
// replacement set still holds).
// The files the analysis read (analyzer/file.h: the sources and every header) are compared
// with what stands at `final` as it is put in place, looked at through the handle of the
// folder the commit renames in: the database is never written over one
// of them, whatever name led there ("the database '<name>' is the header '<path>' read by
// the analysis", or "the source" for one of `sources`, the paths the caller analysed);
// cparsOutputEnd then answers non-zero with `input` set, the temporary removed.
struct CparsOutput {
    std::string final, temp;
    std::string named;                  // the name given, with its extension forced; a caller may spell it
    std::set<std::string> sources;      // set by the caller before cparsOutputEnd
    bool input = false;                 // refused as a file the run read
    bool refused = false;               // refused by what stands at its place (lnkOutput's answer)
    std::string reason;    // the system's reason of the last failure, or ""
    WholeSet replacement;  // the temporary and the folders made for it, until it is renamed or removed
};
int cparsOutputBegin(const std::string &name, CparsOutput *out);
int cparsOutputEnd(CparsOutput *out, bool keep);
// The browser's "-build" start option: does nothing.
void cparsBuild(const char *projectFile);

enum { CPARS_DB_CREATE = 1,
       CPARS_DB_WRITE = 2,
       CPARS_LIST_FILE = 3,
       CPARS_NO_SOURCE = 4,
       CPARS_CANCELLED = 5,
       CPARS_DB_INPUT = 6 };

// ---- Report runs (on an open database) ----

// The report selection follows the project's report options.
void cparsReportListApply(void);

// The project's report outputs, read in one place for cparsGenerateReport and the
// command-line report generator, which apply them by their own rules. Texts belong to the
// module and stay valid until the setting changes.
struct CparsReportOutputs {
    bool html;              // Html
    const char *htmlDir;    // HtmlDirname; when none or empty, cparsOutputDefaults' folder
    int htmlMode;           // HtmlOption when it is a REPORT_HTML_* mode (report.h), else -1
    int htmlSplit;          // HtmlOptionSplitsize as stored
    bool report;            // Report
    bool sep;               // Sep (never together with Text)
    const char *sepPrefix;  // SepPrefix; when none, cparsOutputDefaults' prefix ("" stays "")
    bool text;              // Text
    const char *textFile;   // TextFilename; when none, cparsOutputDefaults' file ("" stays "")
};
void cparsReportOutputsGet(CparsReportOutputs *out);
// An output of a report run: the words that name it to a user ("the text report"), its
// path, and whether it is a folder (the HTML folder) rather than a file.
struct CparsRunOutput {
    std::string what, path;
    bool folder = false;
};
// A file a run reads, which none of its outputs may replace: the words that name it to a
// user ("the database", "the list file 'l.vdb'") and its path.
struct CparsRunInput {
    std::string what, path;
};
// Why one output must not be written over the files a run reads, or "" when it may:
// "<output.what> '<output.path>' is <input.what> being read" for the first input that is
// the same file: one file on disk (links followed; its device and number alike) when both
// exist, the same place on disk (runtime/lnk.h, lnkPlace: the same folder on disk by its
// device and number, however it is reached, a bind mount too, and the same missing rest of
// the name in it) when neither does. Inputs without a path are passed over.
std::string cparsOutputOverInput(const CparsRunOutput &output, const std::vector<CparsRunInput> &inputs);
// Why a report run's outputs, all together, must not be written, or "" when they may. An
// output's name must lead where runtime/lnk.h's lnkOutput lets it (no link its rule
// refuses, none the system cannot follow), and a file output's must not lead to anything
// but a regular file or a folder (a device, a FIFO: never replaced): both refused as
// lnkOutputRefused words it, "unable to replace '<path>': <reason>". A file output must
// have a name that can name a file (not empty, not ending in '/', not "." or ".."). An output
// that names the database being read, the project file the run was read from
// (projectFile, "" none), the same file (or folder) as another output of the
// run, a path inside another output (a file in the HTML folder, or under a text file's
// name), or an existing file that the open database records as one of the project (a
// source, or a header a source included and the analysis found; "the source '<path>'" in
// the text), found as the reports find it (placeSourceFind from the database and
// projectFolder), would destroy what the
// run reads or writes. Two paths name the same thing when both exist as one file on disk
// (links followed), else when they stand at one place on disk (lnkPlace: "L/../x" is
// beside the folder the link L leads to, whether or not x exists yet; a folder is known by
// its device and number, so a bind mount of it is the same folder); one lies inside
// another when its place goes through the other's file or folder, or continues its missing
// rest. Names in the text show
// control characters escaped.
std::string cparsReportOutputsRefused(const std::string &database, const std::string &projectFolder,
                                      const std::string &projectFile, const std::vector<CparsRunOutput> &outputs);
// Why a prefix of separate text files cannot be used, or "" when it can. The files are
// named by the prefix's last component ("out/my" writes out/my.dic ...), so a prefix that
// can only name a folder (placeNamesFolder: none, "out/", "out/.", "..") would write
// hidden files (".dic") into that folder. `what` names the prefix to the user: "<what> is
// empty", "<what> 'out/' names a folder, not the start of file names".
std::string cparsPrefixRefused(const std::string &what, const std::string &prefix);
// The check each page of a report run's HTML folder passes as it is opened (reports/
// report.h, reportSetPageCheck), as cparsReportOutputsRefused checks a text file before the
// run: a page that is the database, the project file (projectFile, "" none) or an
// existing file the open database records (a source or a header) is refused with the sentence that names both
// ("<what> 'h/index.html' is the source 'h/index.html' of the database 'x.vdb'"). The
// sources are looked for once, when a page first exists.
std::function<std::string(const std::string &page)> cparsPageCheck(const std::string &what,
                                                                    const std::string &database,
                                                                    const std::string &projectFolder,
                                                                    const std::string &projectFile);
// Selects the project's reports and outputs (HTML when Html is set; with Report set, the
// separate text files of SepPrefix when Sep is set, else the TextFilename when Text is
// set), each from the project's folder, and generates them. Outputs (the HTML folder and
// each text file) refused by cparsReportOutputsRefused against the project's database, and a
// prefix cparsPrefixRefused refuses, leave everything as it was. The outputs of a run take their places together
// (reportBatchBegin), only when every one was written whole and the callback never asked
// to stop: a failed or stopped run replaces nothing and leaves none of its files. 0, or 1
// when the run was refused or an output failed (cparsGenerateFailure says why); a stopped
// run that failed in nothing answers 0.
int cparsGenerateReport(ReportProgressFn callback);
// Writes MetricsFilename (from the project's folder, its folder made when missing), in
// place only when written whole and not stopped, as above; 0, or 1 when the file is
// refused, failed or the run was stopped (the previous file then stays as it was).
int cparsGenerateMetrics(ReportProgressFn callback);
// Why the last cparsGenerateReport or cparsGenerateMetrics failed, or null.
const char *cparsGenerateFailure(void);
// What the last cparsGenerateReport or cparsGenerateMetrics could not remove, of its own
// temporaries and copies or of dead runs' (runtime/whole.h, wholeLeftovers), each said
// whole: "unable to remove '<path>': <reason>". Empty after a run that left nothing.
std::vector<std::string> cparsGenerateLeftovers(void);

#endif
