// vlkc.cpp - the command-line analyzer: C and C++ sources into a database file, either
// named on the command line and in a list file (direct mode) or taken from a project
// file (project mode, -vdc).
#include "analyzer/pgm.h"
#include "analyzer/proj.h"
#include "database/place.h"
#include "project/cpars.h"
#include "runtime/debug.h"
#include "runtime/exit.h"
#include "runtime/fil.h"
#include "runtime/kvrhome.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/shown.h"
#include "runtime/str.h"
#include "runtime/version.h"
#include "runtime/whole.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static const char *const main_version = VLK_VERSION;

// The parsed command line. Lists hold owned texts and are created on first use.
static LsList *main_defines = nullptr;
static LsList *main_includes = nullptr;
static LsList *main_sources = nullptr;  // absolute paths, in the order given
static char *main_listFile = nullptr;
static char *main_outputDb = nullptr;
static char *main_projectDb = nullptr;
static char *main_projectFile = nullptr;
static int main_quiet = 0;
static int main_noLocalObjs = 0;
static int main_includeCache = 1;
static int main_percent = 0;  // accepted for compatibility; changes nothing

// The usage: on standard output when asked for, on standard error after an error.
static void main_Usage(FILE *out)
{
    std::fprintf(out, "vlkc v%s\n", main_version);
    std::fprintf(out, "\n");
    std::fprintf(out, "usage:\n");
    std::fprintf(out, "  vlkc [-db name] [-d macro] [-f listfile] [-i incdir] [-q] sources...\n");
    std::fprintf(out, "  vlkc -vdc vdcfile [-q]\n");
    std::fprintf(out, "\n");
    std::fflush(out);
}

static void main_Append(LsList **list, const char *text)
{
    if (!*list)
        *list = lsCBNew(lsCBFree);
    lsAdd(*list, LS_LAST, memStr(text, "main_ParseArgs"));
}

// A later value replaces an earlier one.
static void main_SetText(char **slot, const char *value)
{
    memFree(*slot, "main_ParseArgs");
    *slot = memStr(value, "main_ParseArgs");
}

// Paths of the command line and of its list file start at the current folder; the
// analysis records them absolute (database/place.h).
static void main_AddSource(const char *path)
{
    main_Append(&main_sources, placeResolve("", path).c_str());
}

static void main_AddIncludePath(const char *directory)
{
    pgmIncludePath(placeResolve("", directory).c_str());
}

static bool main_Is(const char *arg, const char *option)
{
    return strICmp(arg, option) == 0;
}

// A usage error: the message, then the usage, on standard error; exit code 1.
[[noreturn]] static void main_UsageError(const std::string &message)
{
    std::fprintf(stderr, "error: %s\n\n", message.c_str());
    main_Usage(stderr);
    exitFailure();
}

// The value of the value option at argv[*i]: the next argument whatever it is, even one
// that begins with '-'. An option that is the last argument, or whose value is empty, is
// a usage error: it would otherwise do nothing without a word.
static const char *main_Value(int argc, char **argv, int *i)
{
    const char *option = argv[*i];
    if (*i + 1 >= argc)
        main_UsageError("option '" + strShown(option) + "' needs a value");
    const char *value = argv[++*i];
    if (!*value)
        main_UsageError("the value of option '" + strShown(option) + "' is empty");
    return value;
}

// Options that only one mode reads, so that the other mode never drops them unsaid.
static std::string main_directOption;  // -db, -d, -i or -nolocalobjs, as given first
static std::string main_firstSource;   // the first source word, as given
static bool main_projectDbGiven = false;

static void main_ParseArgs(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (main_Is(arg, "-d")) {
            if (main_directOption.empty())
                main_directOption = arg;
            main_Append(&main_defines, main_Value(argc, argv, &i));
        } else if (main_Is(arg, "-db")) {
            if (main_directOption.empty())
                main_directOption = arg;
            main_SetText(&main_outputDb, main_Value(argc, argv, &i));
        } else if (main_Is(arg, "-i") || main_Is(arg, "-include")) {
            if (main_directOption.empty())
                main_directOption = arg;
            main_Append(&main_includes, main_Value(argc, argv, &i));
        } else if (main_Is(arg, "-f")) {
            main_SetText(&main_listFile, main_Value(argc, argv, &i));
        } else if (main_Is(arg, "-vdb")) {
            main_projectDbGiven = true;
            main_SetText(&main_projectDb, main_Value(argc, argv, &i));
        } else if (main_Is(arg, "-vdc")) {
            main_SetText(&main_projectFile, main_Value(argc, argv, &i));
        } else if (main_Is(arg, "-h") || main_Is(arg, "-help") || main_Is(arg, "--help")) {
            main_Usage(stdout);
            exitSuccess();
        } else if (main_Is(arg, "--version")) {
            std::printf("vlkc %s\n", main_version);
            std::fflush(stdout);
            exitSuccess();
        } else if (main_Is(arg, "-includecache")) {
            main_includeCache = 1;
        } else if (main_Is(arg, "-noincludecache")) {
            main_includeCache = 0;
        } else if (main_Is(arg, "-q")) {
            main_quiet = 1;
        } else if (main_Is(arg, "-nolocalobjs")) {
            if (main_directOption.empty())
                main_directOption = arg;
            main_noLocalObjs = 1;
        } else if (main_Is(arg, "-percent")) {
            main_percent = 1;
        } else if (arg[0] == '-') {
            std::fprintf(stderr, "error: unrecognized option '%s'\n\n", strShown(arg).c_str());
            main_Usage(stderr);
            exitFailure();
        } else {
            if (main_firstSource.empty())
                main_firstSource = arg;
            main_AddSource(arg);
        }
    }
    // A project takes its sources, macros, include folders and database from its file;
    // -vdb names the database of a project being created.
    if (main_projectFile && !main_firstSource.empty())
        main_UsageError("unexpected argument '" + strShown(main_firstSource) +
                        "': a project (-vdc) takes its sources from its file");
    if (main_projectFile && !main_directOption.empty())
        main_UsageError("option '" + strShown(main_directOption) + "' does not apply to a project (-vdc)");
    if (!main_projectFile && main_projectDbGiven)
        main_UsageError("option '-vdb' applies only to a project being created (-vdc)");
}

// Inputs that could not be read: each is said on standard error as it is met; a run that
// could read none of its sources ends with exit code 1.
static int main_unreadable = 0;
static int main_sourcesRead = 0;

// Appends the list file's entries to the sources, in file order with duplicates kept (the
// reader is the project's, cparsListfileRead); "-" reads the list from standard input.
// A list past its limits ends the run before anything is written.
static bool main_IsStdin(const char *name)
{
    return name && (std::strcmp(name, "-") == 0 || std::strcmp(name, "/dev/stdin") == 0);
}

static void main_ReadListfile(const char *name)
{
    auto add = [](const char *entry, void *) { main_AddSource(entry); };
    int status = main_IsStdin(name) ? cparsListfileReadStream(stdin, "-", add, nullptr)
                                    : cparsListfileRead(name, add, nullptr);
    if (status == CPARS_LIST_TOO_LARGE)
        exitFailure();
    if (status == CPARS_LIST_UNREADABLE)
        main_unreadable++;
}

static void main_Each(LsList *list, void (*use)(const char *))
{
    for (int i = 1; i <= lsCount(list); i++) {
        void *element = nullptr;
        lsGet(list, i, &element);
        use(static_cast<const char *>(element));
    }
}

// ": <reason>" after a message, or nothing without a reason.
static std::string main_Reason(const std::string &reason)
{
    return reason.empty() ? "" : ": " + reason;
}

// The database is none of the files the run reads (cparsOutputOverInput, as vlkdoc refuses
// an output that is its database or project file): the run ends before it reads them.
// `database` is the name as given, which the extension ".vdb" is forced on.
static void main_ExitIfDatabaseIsInput(const char *database, const std::vector<CparsRunInput> &inputs)
{
    if (!database)
        return;
    std::string refused = cparsOutputOverInput({"the database", cparsDatabaseName(database)}, inputs);
    if (!refused.empty()) {
        std::fprintf(stderr, "Error: %s\n", refused.c_str());
        exitFailure();
    }
}

// The list file as an input of the run, unless it is standard input.
static std::vector<CparsRunInput> main_ListInput(void)
{
    if (!main_listFile || main_IsStdin(main_listFile))
        return {};
    return {{"the list file '" + strShown(main_listFile) + "'", main_listFile}};
}

// The database of direct mode: written to a temporary file beside it (its folder made
// when missing, cparsOutputBegin), which replaces it only after a run that wrote every
// block and read a source; a failed run leaves no new file behind.
static CparsOutput main_output;

static void main_AnalyzeDirect(void)
{
    main_ExitIfDatabaseIsInput(main_outputDb, main_ListInput());
    // The list file is read first, so that a list past its limits leaves no database.
    main_ReadListfile(main_listFile);
    std::vector<CparsRunInput> sources;
    for (int i = 1; i <= lsCount(main_sources); i++) {
        void *element = nullptr;
        lsGet(main_sources, i, &element);
        const char *path = static_cast<const char *>(element);
        sources.push_back({"the source '" + strShown(path) + "'", path});
    }
    main_ExitIfDatabaseIsInput(main_outputDb, sources);
    pgmInit();
    if (main_outputDb) {
        // The name as given, which the system resolves from the current folder as it stands:
        // the messages of the run then spell the file and its folder as the user did.
        if (cparsOutputBegin(main_outputDb, &main_output) != 0) {
            std::fprintf(stderr, "Error: unable to %s '%s'%s\n", main_output.refused ? "replace" : "create",
                         strShown(main_output.named).c_str(), main_Reason(main_output.reason).c_str());
            exitFailure();
        }
        for (const CparsRunInput &source : sources)
            main_output.sources.insert(source.path);
    } else {
        pgmSetOutput(nullptr);
    }
    pgmBegin(0, nullptr);
    if (main_noLocalObjs) {
        pgmLocalobjSet(0);
        pgmLocalobjAltSet(0);
        pgmParameterSet(0);
    }
    pgmDefineBegin();
    main_Each(main_defines, pgmDefine);
    pgmDefineEnd();
    lsDestroy(main_defines);
    main_defines = nullptr;
    main_Each(main_includes, main_AddIncludePath);
    main_Each(main_sources, pgmProjectAddFile);
    // Command-line order and duplicates are kept.
    while (lsCount(main_sources) > 0) {
        void *element = nullptr;
        lsGet(main_sources, LS_FIRST, &element);
        const char *path = static_cast<const char *>(element);
        if (!main_quiet) {
            std::printf("Analyze %s\n", strShown(filLeafPart(path)).c_str());
            std::fflush(stdout);
        }
        if (pgmAnalyzeFile(path) == 0) {
            main_sourcesRead++;
        } else {
            std::fprintf(stderr, "Warning: cannot read source '%s': %s\n", strShown(path).c_str(),
                         pgmReadProblem(path));
            main_unreadable++;
        }
        lsDelete(main_sources, LS_FIRST);
    }
    pgmEnd();
    if (main_outputDb && pgmStatus() != 0) {
        int error = pgmError();
        cparsOutputEnd(&main_output, false);
        std::fprintf(stderr, "Error: unable to write '%s'%s\n", strShown(main_output.named).c_str(),
                     main_Reason(error ? std::strerror(error) : "").c_str());
        exitFailure();
    }
    // A run that read no source keeps the previous database, as a project run does: an
    // empty list or a forgotten name would otherwise replace it with an empty one.
    bool keep = main_sourcesRead > 0;
    if (main_outputDb && cparsOutputEnd(&main_output, keep) != 0) {
        if (main_output.input)
            std::fprintf(stderr, "Error: %s\n", main_output.reason.c_str());
        else
            std::fprintf(stderr, "Error: unable to write '%s'%s\n", strShown(main_output.named).c_str(),
                         main_Reason(main_output.reason).c_str());
        exitFailure();
    }
    // A run given no source did nothing: said, with or without a database to keep.
    if (main_sourcesRead == 0 && main_unreadable == 0) {
        std::fprintf(stderr, "Error: no source file was given%s\n",
                     main_outputDb ? ": the database was not replaced" : "");
        exitFailure();
    }
}

// Progress of a project run: each file the run starts reading, printed once per change.
static char *main_lastPrinted = nullptr;

static int main_Progress(void)
{
    int state = 0;
    const char *current = nullptr, *log = nullptr;
    float fraction = 0;
    cparsAnalyzeStatus(&state, &current, &log, &fraction);
    if (!main_quiet && current && strCmp(current, main_lastPrinted ? main_lastPrinted : "") != 0) {
        memFree(main_lastPrinted, "main_Progress");
        main_lastPrinted = memStr(current, "main_Progress");
        std::printf("%s\n", strShown(current).c_str());
        std::fflush(stdout);
    }
    return 0;
}

// The project's compiler definition must be installed: without it the analysis would run
// without the compiler's macros and words (GNU C's __attribute__ read as a function name)
// and still end as a success. A home without any definition is named as the likely cause.
static void main_CheckCompiler(void)
{
    char *name = nullptr;
    cparsCompilerGet(&name);
    if (!name || !*name)
        return;
    char **names = nullptr;
    int count = 0;
    cparsCompilerList(&names, &count);
    std::string installed;
    for (int i = 0; i < count; i++) {
        if (strCmp(names[i], name) == 0)
            return;
        installed += std::string(i ? ", " : "") + "'" + names[i] + "'";
    }
    char *dir = kvrhomeDir("conf/varnlok/compilers", nullptr);
    if (count == 0) {
        const char *env = std::getenv("KVRHOME");
        std::fprintf(stderr, "Error: compiler definition '%s' not found: no definitions in '%s' (installation home '%s'%s)\n",
                     strShown(name).c_str(), strShown(dir).c_str(), strShown(kvrhomeGet(nullptr)).c_str(),
                     env && *env ? ", from KVRHOME" : "");
    } else {
        std::fprintf(stderr, "Error: compiler definition '%s' not found in '%s'; installed: %s\n",
                     strShown(name).c_str(), strShown(dir).c_str(), strShown(installed).c_str());
    }
    memFree(dir, "main_CheckCompiler");
    exitFailure();
}

// A database name must name a file: one that can only name a folder (".", "..", "/",
// "out/", "a/..") is refused before anything is read or written (an empty one is a usage
// error already).
static void main_CheckDatabaseName(const char *name)
{
    if (name && placeNamesFolder(name)) {
        std::fprintf(stderr, "Error: the database name '%s' names a folder, not a file\n",
                     strShown(name).c_str());
        exitFailure();
    }
}

// Project mode: the sources and every setting come from the project file, which is
// created first when it does not exist yet.
static void main_AnalyzeProject(void)
{
    cparsInit(main_version);
    // Only a project file that does not exist yet is created: one that exists but cannot
    // be read (a folder, a FIFO, no permission, past the size limit) is never replaced.
    const char *problem = filReadProblem(main_projectFile);
    if (problem && std::strcmp(problem, "does not exist") != 0) {
        std::fprintf(stderr, "Error: unable to open vdc file '%s': %s\n", strShown(main_projectFile).c_str(), problem);
        exitFailure();
    }
    long size = 0;
    if (!problem && filSize(main_projectFile, &size) == 0 && size > PROJ_SIZE_MAX) {
        std::fprintf(stderr, "Error: unable to open vdc file '%s': larger than %d MiB\n",
                     strShown(main_projectFile).c_str(), PROJ_SIZE_MAX >> 20);
        exitFailure();
    }
    if (cparsProjectOpen(main_projectFile) != 0 && !problem) {
        std::fprintf(stderr, "Error: unable to open vdc file '%s'\n", strShown(main_projectFile).c_str());
        exitFailure();
    }
    // A project that names no database (an empty file, one of random bytes, one of only
    // sources) would analyse into nothing and end as a success.
    if (!problem) {
        char *named = nullptr;
        cparsDbFilenameGet(&named);
        if (!named || !*named) {
            std::fprintf(stderr, "Error: vdc file '%s' names no database (no DbFilename line)\n",
                         strShown(main_projectFile).c_str());
            exitFailure();
        }
        main_CheckDatabaseName(named);
    }
    if (problem) {
        if (!main_projectDb) {
            std::fprintf(stderr, "Error: '-vdb' must be specified when vdc file '%s' is being created\n",
                         strShown(main_projectFile).c_str());
            exitFailure();
        }
        // The names given here start at the current folder; the project file keeps them
        // from its own folder.
        if (main_IsStdin(main_listFile)) {
            std::fprintf(stderr, "Error: a project's list file cannot be standard input\n");
            exitFailure();
        }
        main_CheckDatabaseName(main_projectDb);
        std::vector<CparsRunInput> inputs = main_ListInput();
        inputs.push_back({"the project file '" + strShown(main_projectFile) + "'", main_projectFile});
        main_ExitIfDatabaseIsInput(main_projectDb, inputs);
        std::string folder = placeFolderOf(main_projectFile);
        cparsProjectNew(placeRelative(folder, placeResolve("", main_projectDb)).c_str());
        if (main_listFile)
            cparsSourceListfileSet(placeRelative(folder, placeResolve("", main_listFile)).c_str());
        if (cparsProjectSave(main_projectFile) != 0) {
            std::fprintf(stderr, "Error: %s\n", strShown(cparsProjectSaveFailure()).c_str());
            exitFailure();
        }
        if (cparsProjectOpen(main_projectFile) != 0) {
            std::fprintf(stderr, "Error: unable to open vdc file '%s'\n", strShown(main_projectFile).c_str());
            exitFailure();
        }
    }
    main_CheckCompiler();
    cparsAnalyze(main_Progress);
    int result = cparsAnalyzeResult();
    cparsAnalyzeInputs(&main_sourcesRead, &main_unreadable);
    if (result == CPARS_LIST_FILE)
        exitFailure();  // the list reader has said why
    if (result == CPARS_DB_INPUT) {
        std::fprintf(stderr, "Error: %s\n", cparsAnalyzeFailure().c_str());
        exitFailure();
    }
    // Sources that could not be read are said by main, when not one could be.
    if (result == CPARS_NO_SOURCE && main_unreadable == 0) {
        std::fprintf(stderr, "Error: %s\n", cparsAnalyzeFailure().c_str());
        exitFailure();
    }
    if (result != 0 && result != CPARS_NO_SOURCE) {
        // The run's database could not be created, or a block could not be written.
        char *db = nullptr;
        cparsDbFilenameGet(&db);
        const std::string named = cparsDatabaseName(db ? db : "");
        // Project control names the database's folder resolved from the project's folder:
        // said here as the project file spells it (a folder a link led to stays as reached).
        std::string reason = cparsAnalyzeReason();
        const std::string resolved = "'" + filFolderPart(cparsDatabasePath()) + "'";
        const std::string folder = filFolderPart(named);
        const size_t at = reason.find(resolved);
        if (resolved != "''" && at != std::string::npos)
            reason.replace(at, resolved.size(), "'" + (folder.empty() ? std::string(".") : folder) + "'");
        std::fprintf(stderr, "Error: unable to %s '%s'%s\n", cparsAnalyzeRefused() ? "replace" : "create",
                     strShown(named).c_str(), main_Reason(reason).c_str());
        exitFailure();
    }
    cparsProjectClose();
    memFree(main_lastPrinted, "main_Progress");
    main_lastPrinted = nullptr;
}

int main(int argc, char **argv)
{
    if (const char *lacking = debugArgsLacking(argc, argv))
        main_UsageError("option '" + strShown(lacking) + "' needs a value");
    if (const char *empty = debugArgsEmpty(argc, argv))
        main_UsageError("the value of option '" + strShown(empty) + "' is empty");
    debugArgs(&argc, argv);
    debugWarnUnknown();
    exitSetLastRun();  // one run per process
    // A run ended early, by an error or by a signal that ends a program (SIGINT, SIGTERM,
    // SIGQUIT...: runtime/exit.h), leaves no temporary database behind.
    exitSetAtExit(wholeTempDiscard);
    exitSetInterrupt(wholeTempDiscard);
    kvrhomeInit(argv[0]);
    main_ParseArgs(argc, argv);
    pgmIncludeCacheSet(main_includeCache);
    if (!main_projectFile)
        main_CheckDatabaseName(main_outputDb);
    if (main_projectFile)
        main_AnalyzeProject();
    else
        main_AnalyzeDirect();

    lsDestroy(main_sources);
    main_sources = nullptr;
    pgmReset();
    memStats();
    lsDestroy(main_includes);
    main_includes = nullptr;
    const char *texts[] = {main_listFile, main_outputDb, main_projectDb, main_projectFile};
    for (const char *text : texts)
        memFree(const_cast<char *>(text), "main");
    if (main_sourcesRead == 0 && main_unreadable > 0) {
        std::fprintf(stderr, "Error: not one source could be read\n");
        return 1;
    }
    return 0;
}
