// vlkdoc.cpp - the command-line report generator: the HTML and text reports and the
// metrics file of an analysed database, named directly (-db, -vdb) or through a project
// file (-vdc).
#include "database/place.h"
#include "database/qy.h"
#include "project/cpars.h"
#include "project/reportopts.h"
#include "reports/metrics.h"
#include "reports/report.h"
#include "runtime/debug.h"
#include "runtime/exit.h"
#include "runtime/fil.h"
#include "runtime/kvrhome.h"
#include "runtime/mem.h"
#include "runtime/shown.h"
#include "runtime/str.h"
#include "runtime/version.h"
#include "runtime/whole.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The program's own names (main_*), kept in a namespace of their own.
namespace vlkdoc {

static const char *const main_version = VLK_VERSION;

// The parsed command line; texts are owned copies.
static char *main_database = nullptr;
static char *main_projectFile = nullptr;
static char *main_htmlDir = nullptr;
static int main_htmlAll = 0;
static int main_htmlAlpha = 0;
static int main_htmlSplit = 0;
static char *main_metricFile = nullptr;
static char *main_textFile = nullptr;
static char *main_prefix = nullptr;
static int main_quiet = 0;
static int main_verbose = 0;
static int main_bannerPrinted = 0;
static bool main_given[REPOPT_COUNT];  // the report options the command line gave
static std::string main_projectFolder;  // with -vdc: where the project's paths start
static std::string main_projectPath;    // with -vdc: the project file, which no output replaces

// The banner and the usage go to standard output when asked for or as the run's plan,
// to standard error with an error.
static void main_Banner(FILE *out)
{
    if (main_bannerPrinted)
        return;
    main_bannerPrinted = 1;
    std::fprintf(out, "vlkdoc v%s\n", main_version);
    std::fprintf(out, "\n");
}

static void main_Usage(FILE *out)
{
    main_Banner(out);
    std::fprintf(out, "usage: vlkdoc -vdb vdbfile | -vdc vdcfile\n");
    std::fputs(repoptUsage().c_str(), out);
    std::fprintf(out, "\n");
    std::fflush(out);
}

// An error of the command line itself: the message, then the usage.
[[noreturn]] static void main_Error(const char *text)
{
    std::fflush(stdout);
    main_Banner(stderr);
    std::fprintf(stderr, "Error: %s\n", text);
    main_Usage(stderr);
    exitFailure();
}

// Any other error (a file that cannot be used, outputs that are refused): the message
// alone, which names the file and why.
[[noreturn]] static void main_Fail(const std::string &text)
{
    std::fflush(stdout);
    main_Banner(stderr);
    std::fprintf(stderr, "Error: %s\n", text.c_str());
    exitFailure();
}

static void main_SetText(char **slot, const char *value, const char *tag)
{
    memFree(*slot, tag);
    *slot = value ? memStr(value, tag) : nullptr;
}

static bool main_Is(const char *arg, const char *option)
{
    return strICmp(arg, option) == 0;
}

// The value after a value option: present and not itself an option, else the error.
static const char *main_Value(int argc, char **argv, int *i, const char *missing)
{
    if (*i + 1 >= argc || argv[*i + 1][0] == '-')
        main_Error(missing);
    return argv[++*i];
}

// The database or project named after option: an empty name would be looked up as a
// file of its own (".vdb" alone), so it is refused as the option's error.
static const char *main_FileValue(int argc, char **argv, int *i, const char *missing)
{
    const char *option = argv[*i];
    const char *value = main_Value(argc, argv, i, missing);
    if (!*value)
        main_Error(("the value of " + strShown(option) + " is empty").c_str());
    return value;
}

// A count: decimal digits alone, from 1 to INT_MAX; 0 when the word is anything else,
// so that "5x" or a number past the range is never read as some other count.
static int main_Count(const char *word)
{
    long long value = 0;
    if (!*word)
        return 0;
    for (const char *c = word; *c; c++) {
        if (*c < '0' || *c > '9' || value > INT_MAX)
            return 0;
        value = value * 10 + (*c - '0');
    }
    return value <= INT_MAX ? static_cast<int>(value) : 0;
}

// Takes the report option of row id (the word at argv[*i], its value after it). Every row
// has its case, so a row added without the code that uses it does not build.
static void main_Take(RepoptId id, int argc, char **argv, int *i)
{
    switch (id) {
    case REPOPT_HTML:
        main_SetText(&main_htmlDir, main_Value(argc, argv, i, "missing Html directory specification after -html"), "main_ParseArgs");
        break;
    case REPOPT_HTMLALL:
        main_htmlAll = 1;
        break;
    case REPOPT_HTMLALPHA:
        main_htmlAlpha = 1;
        break;
    case REPOPT_HTMLSPLIT: {
        const char *v = main_Value(argc, argv, i, "missing Html split value specification after -htmlsplit");
        main_htmlSplit = main_Count(v);
        if (main_htmlSplit == 0)
            main_Error(("the Html split value '" + strShown(v) +
                        "' after -htmlsplit is not a whole number from 1 to " + std::to_string(INT_MAX))
                           .c_str());
        break;
    }
    case REPOPT_METRIC:
        main_SetText(&main_metricFile, main_Value(argc, argv, i, "missing Metric file specification after -metric"), "main_ParseArgs");
        break;
    case REPOPT_PREFIX:
        main_SetText(&main_prefix, main_Value(argc, argv, i, "missing prefix specification after -prefix"), "main_ParseArgs");
        break;
    case REPOPT_QUIET:
        main_quiet = 1;
        break;
    case REPOPT_TEXT:
        main_SetText(&main_textFile, main_Value(argc, argv, i, "missing Text filename specification after -text"), "main_ParseArgs");
        break;
    case REPOPT_COUNT:
        break;
    }
}

static void main_ParseArgs(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (main_Is(arg, "-db")) {
            main_SetText(&main_database, main_FileValue(argc, argv, &i, "missing database file specification after -db"), "main_ParseArgs");
        } else if (main_Is(arg, "-vdb")) {
            main_SetText(&main_database, main_FileValue(argc, argv, &i, "missing database file specification after -vdb"), "main_ParseArgs");
        } else if (main_Is(arg, "-vdc")) {
            main_SetText(&main_projectFile, main_FileValue(argc, argv, &i, "missing project file specification after -vdc"), "main_ParseArgs");
        } else if (main_Is(arg, "-h") || main_Is(arg, "-help") || main_Is(arg, "--help")) {
            main_Usage(stdout);
            exitSuccess();
        } else if (main_Is(arg, "--version")) {
            std::printf("vlkdoc %s\n", main_version);
            std::fflush(stdout);
            exitSuccess();
        } else if (const Repopt *option = repoptFind(arg)) {
            main_Take(option->id, argc, argv, &i);
            main_given[option->id] = true;
        } else {
            main_Banner(stderr);
            if (arg[0] == '-')
                std::fprintf(stderr, "error: unrecognized option '%s'\n\n", strShown(arg).c_str());
            else
                std::fprintf(stderr, "error: unexpected argument '%s'\n\n", strShown(arg).c_str());
            main_Usage(stderr);
            exitFailure();
        }
    }

    if (!main_quiet)
        main_Banner(stdout);
    // An empty name would write into the current folder, or nowhere, as if it were given.
    if (main_htmlDir && !*main_htmlDir)
        main_Error("the Html directory given with -html is empty");
    if (main_textFile && !*main_textFile)
        main_Error("the Text filename given with -text is empty");
    if (main_metricFile && !*main_metricFile)
        main_Error("the Metric file given with -metric is empty");
    if (main_prefix && !*main_prefix)
        main_Error("the prefix given with -prefix is empty");
    if (!main_database && !main_projectFile)
        main_Error("missing database specification (use -vdb or -vdc)");
    if (main_database && main_projectFile)
        main_Error("cannot specify -vdb and -vdc options together");
    if (!main_htmlDir && main_htmlAll)
        main_Error("must specify -html with -htmlall");
    if (!main_htmlDir && main_htmlAlpha)
        main_Error("must specify -html with -htmlalpha");
    if (!main_htmlDir && main_htmlSplit)
        main_Error("must specify -html with -htmlsplit");
    if (main_htmlAll && main_htmlAlpha)
        main_Error("cannot specify -htmlall and -htmlalpha");
    if (main_htmlAll && main_htmlSplit)
        main_Error("cannot specify -htmlall and -htmlsplit");
    if (main_htmlAlpha && main_htmlSplit)
        main_Error("cannot specify -htmlalpha and -htmlsplit");
    if (main_textFile && main_prefix)
        main_Error("cannot specify -text and -prefix");
}

// Outputs and selection from the project, unless the command line names any output. The
// project's paths start at its folder (cparsPath), those of the command line at the
// current one.
static void main_ReadProject(void)
{
    cparsInit(main_version);
    // Only a readable regular file within the size limit is read (never a FIFO or a
    // device), as vlkc reads it.
    const std::string project = "'" + strShown(main_projectFile) + "'";
    const char *problem = filReadProblem(main_projectFile);
    long size = 0;
    if (!problem && filSize(main_projectFile, &size) == 0 && size > CPARS_PROJECT_SIZE_MAX)
        main_Fail("unable to open specified project file " + project + ": larger than " +
                  std::to_string(CPARS_PROJECT_SIZE_MAX >> 20) + " MiB");
    if (problem || cparsProjectOpen(main_projectFile) != 0)
        main_Fail("unable to open specified project file " + project + ": " + (problem ? problem : "cannot be read"));
    char *db = nullptr;
    cparsDbFilenameGet(&db);
    if (!db || !*db)
        main_Fail("no database specified in project file " + project + " (no DbFilename line)");
    main_SetText(&main_database, cparsPath(db).c_str(), "main");

    // An option a project holds, given on the command line, takes the place of the
    // project's outputs.
    bool outputGiven = false;
    for (const Repopt &option : repoptRows)
        if (option.keys && main_given[option.id])
            outputGiven = true;
    if (!outputGiven) {
        cparsReportListApply();
        CparsReportOutputs outputs;
        cparsReportOutputsGet(&outputs);
        // The project's Report flag is not consulted here, and an unknown HtmlOption
        // leaves the mode to the alphabetic default below.
        if (outputs.html) {
            main_SetText(&main_htmlDir, cparsPath(outputs.htmlDir).c_str(), "main");
            if (outputs.htmlMode == REPORT_HTML_PER_REPORT)
                main_htmlAll = 1;
            else if (outputs.htmlMode == REPORT_HTML_ALPHABETIC)
                main_htmlAlpha = 1;
            else if (outputs.htmlMode == REPORT_HTML_SPLIT)
                main_htmlSplit = outputs.htmlSplit > 0 ? outputs.htmlSplit : REPORT_SPLIT_DEFAULT;
        }
        // A project asking for separate text files has Sep set and Text clear (each
        // setter clears the other), so Sep alone selects them.
        if (outputs.sep) {
            // A prefix that can only name a folder (left empty, "out/", "out/.") stays as
            // written, for the run to refuse before anything is made; a project without
            // one has the prefix beside its database.
            const char *stored = outputs.sepPrefix;
            main_SetText(&main_prefix, placeNamesFolder(stored) ? stored : cparsPath(stored).c_str(), "main");
        } else if (outputs.text) {
            // A name that can only name a folder (left empty, "out/") stays as written, for
            // the run to refuse before anything is made; a project without one has the
            // text file beside its database.
            const char *stored = outputs.textFile;
            main_SetText(&main_textFile, placeNamesFolder(stored) ? stored : cparsPath(stored).c_str(), "main");
        }
    }
    main_projectFolder = cparsProjectFolder();
    main_projectPath = cparsProjectFile();
    memFree(main_projectFile, "main");
    main_projectFile = nullptr;
    cparsProjectClose();
}

static int main_ProgressLog(const char *title, const char *log, unsigned long lines, float fraction)
{
    if (log)
        std::printf("%s\n", strShown(log).c_str());
    return 0;
}

static int main_ProgressVerbose(const char *title, const char *log, unsigned long lines, float fraction)
{
    if (title)
        std::printf("Title: %s\n", title);
    if (log)
        std::printf("Log: %s\n", strShown(log).c_str());
    std::printf("Line: %lu   Percent: %g\n", lines, static_cast<double>(fraction));
    return 0;
}

// Why outputs could not be written, each with its file and the system's reason; empty
// when every output was written.
static std::string main_failures;

static void main_Generate(void)
{
    int language = 0;
    char *path = nullptr;
    // Every block is decoded before any output is opened (the same open as the
    // browser's): a damaged database writes nothing rather than reports that silently
    // miss part of it.
    int status = qyDbOpenChecked(main_database, &language, &path);
    std::string database = path ? path : "";
    memFree(path, "main_Generate");
    // The file opened is the name with the extension ".vdb"; messages name it so.
    char *opened = qyDbPath(main_database);
    const std::string file = opened ? opened : main_database;
    memFree(opened, "main_Generate");
    const std::string named = "'" + strShown(file) + "'";
    if (status == QY_DAMAGED) {
        std::string text = "damaged or incomplete database";
        if (qyDbDamage())
            text = text + ": " + qyDbDamage();
        qyDbClose();
        main_Fail(text);
    }
    if (status == QY_LOCKED)
        main_Fail("database " + named + " is locked by a running analysis");
    if (status == QY_NEWER_FORMAT || status == QY_BAD_FORMAT)
        main_Fail("database " + named + " has a bad version or format");
    if (status != QY_OK) {
        const char *problem = filReadProblem(file.c_str());
        main_Fail("unable to open database " + named + ": " + (problem ? problem : "cannot be read"));
    }

    // An output in the database's place, two outputs in one file or one output inside
    // another would destroy what the run reads or writes: refused before anything is made.
    std::string sepDir, sepPart;
    if (main_prefix && !main_textFile) {
        std::string refused = cparsPrefixRefused("the Text prefix", main_prefix);
        if (!refused.empty()) {
            qyDbClose();
            main_Fail(refused);
        }
        char *dir = nullptr, *part = nullptr;
        filNameSplit(main_prefix, &dir, &part);
        // An empty directory part is the current directory.
        sepDir = dir && *dir ? dir : ".";
        sepPart = part ? part : "";
        memFree(dir, "main_Generate");
        memFree(part, "main_Generate");
    }
    std::vector<CparsRunOutput> outputs;
    if (main_htmlDir)
        outputs.push_back({"the Html directory", main_htmlDir, true});
    if (main_textFile)
        outputs.push_back({"the Text file", main_textFile});
    else if (main_prefix)
        for (const std::string &separate : reportSeparateFiles(sepDir.c_str(), sepPart.c_str()))
            outputs.push_back({"the Text file", separate});
    if (main_metricFile)
        outputs.push_back({"the Metric file", main_metricFile});
    std::string refused = cparsReportOutputsRefused(database.empty() ? main_database : database, main_projectFolder,
                                                    main_projectPath, outputs);
    if (!refused.empty()) {
        qyDbClose();
        main_Fail(refused);
    }

    // The run's outputs take the places of the previous ones together, or none does.
    reportBatchBegin();
    if (main_htmlDir) {
        if (main_htmlAll)
            reportSetHtml(main_htmlDir, REPORT_HTML_PER_REPORT, 0);
        else if (main_htmlAlpha)
            reportSetHtml(main_htmlDir, REPORT_HTML_ALPHABETIC, 0);
        else
            reportSetHtml(main_htmlDir, REPORT_HTML_SPLIT, main_htmlSplit);
    }
    if (main_textFile)
        reportSetText(main_textFile);
    else if (main_prefix)
        reportSetSeparate(sepDir.c_str(), sepPart.c_str());
    // A source moved with its database is found beside it, as the browser finds it.
    reportSetSourceSearch(database.c_str(), main_projectFolder.c_str());
    // Each page of the HTML folder is checked as the text output was, when it is opened.
    reportSetPageCheck(cparsPageCheck("the Html page", database.empty() ? main_database : database,
                                      main_projectFolder, main_projectPath));
    if (main_htmlDir || main_textFile || main_prefix) {
        if (main_quiet)
            reportGenerate(0, nullptr);
        else
            reportGenerate(100, main_verbose ? main_ProgressVerbose : main_ProgressLog);
        // A source that moved or grew past what is shown: the reports go on without its
        // page, and the run says which and why.
        std::fflush(stdout);
        for (const std::string &leftOut : reportSourcesLeftOut())
            std::fprintf(stderr, "Warning: %s; its page is left out\n", leftOut.c_str());
    }
    // A run that gave way to another writing its outputs writes nothing more.
    if (main_metricFile && !reportGaveWay()) {
        if (metricsExport(main_metricFile, 1, 0, nullptr) != 0 && !metricsFailure())
            main_failures += "Error: unable to write metrics\n";
    }
    // Every output that failed is named, with the system's reason.
    for (const std::string &failure : reportBatchEnd())
        main_failures += "Error: " + strShown(failure) + "\n";
    qyDbClose();
}

}  // namespace vlkdoc

int main(int argc, char **argv)
{
    using namespace vlkdoc;
    // A trailing debug switch would be dropped unsaid: an option without its value.
    if (const char *lacking = debugArgsLacking(argc, argv))
        main_Error((std::string("missing debug option specification after ") + lacking).c_str());
    if (const char *empty = debugArgsEmpty(argc, argv))
        main_Error(("the value of " + strShown(empty) + " is empty").c_str());
    debugArgs(&argc, argv);
    debugWarnUnknown();
    // A run ended early, by an error or by a signal that ends a program (SIGINT, SIGTERM,
    // SIGQUIT...: runtime/exit.h), leaves none of its temporary outputs behind.
    exitSetAtExit(wholeTempDiscard);
    exitSetInterrupt(wholeTempDiscard);
    kvrhomeInit(argv[0]);
    reportInit();
    qyInit();
    vlkdoc::main_ParseArgs(argc, argv);
    debugFlag("rep", "update", 1, &main_verbose);

    int count = 0;
    const char **titles = nullptr;
    reportList(&count, &titles);
    reportSelectList(count, titles);

    if (main_projectFile)
        main_ReadProject();
    if (!main_textFile && !main_prefix && !main_htmlDir && !main_metricFile)
        main_SetText(&main_htmlDir, "html", "main");
    if (main_htmlDir && !main_htmlAll && !main_htmlAlpha && !main_htmlSplit)
        main_htmlAlpha = 1;
    // A project's text file or prefix left empty is refused before the plan, which never
    // shows an output without its name (the command line's are refused as they are read).
    if (main_textFile && !*main_textFile)
        main_Fail(cparsReportOutputsRefused("", "", "", {{"the Text file", main_textFile}}));
    if (main_prefix && !main_textFile && !*main_prefix)
        main_Fail(cparsPrefixRefused("the Text prefix", main_prefix));

    if (!main_quiet) {
        if (main_htmlDir) {
            if (main_htmlAlpha)
                std::printf("Generating Alphabetic Html to directory:\n  %s\n", strShown(main_htmlDir).c_str());
            else if (main_htmlSplit)
                std::printf("Generating Split (%d) Html to directory:\n  %s\n", main_htmlSplit,
                            strShown(main_htmlDir).c_str());
            else
                std::printf("Generating Html to directory:\n  %s\n", strShown(main_htmlDir).c_str());
        }
        if (main_textFile)
            std::printf("Generating Text to file:\n  %s\n", strShown(main_textFile).c_str());
        else if (main_prefix)
            std::printf("Generating Separate Text with prefix:\n  %s\n", strShown(main_prefix).c_str());
        if (main_metricFile)
            std::printf("Generating Metric file:\n  %s\n", strShown(main_metricFile).c_str());
        std::printf("\n");
    }
    std::fflush(stdout);

    main_Generate();
    for (const std::string &left : wholeLeftovers())
        std::fprintf(stderr, "Warning: %s\n", strShown(left).c_str());

    char *texts[] = {main_database, main_projectFile, main_htmlDir, main_metricFile,
                     main_textFile, main_prefix};
    for (char *text : texts)
        memFree(text, "main");
    if (!main_failures.empty()) {
        std::fflush(stdout);
        std::fputs(main_failures.c_str(), stderr);
        exitFailure();
    }
    return 0;
}
