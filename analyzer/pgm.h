// pgm.h - the analysis driver: the single entry into the source analyzer.
//
// pgm holds no state of its own; each operation forwards to the analysis modules and the
// database writer in a fixed order. Callers keep this order for a run:
//   pgmInit once per process;
//   pgmReset; pgmSetOutput (or pgmSetOutputOn); pgmBegin;
//   switches in any order (pgmCompilerSet, pgmIncludeCacheSet, the four reference
//     options, pgmLanguageExt);
//   pgmDefineBegin, pgmDefine for each definition, pgmDefineEnd;
//   pgmIncludePath for each directory;
//   pgmProjectAddFile for every source file of the run, before the first is analysed;
//   pgmAnalyzeFile for each source file;
//   pgmEnd; then pgmReset (or pgmAbort after a cancelled run).
// Include directories, project files and definitions are taken only between pgmBegin
// and pgmEnd. Switches stay until the next pgmReset, except the include cache flag, which
// pgmReset leaves alone. The four reference options are 1 until set and after pgmReset.
//
// Status: pgmSetOutput answers whether the database could be created; pgmStatus answers,
// after the run, whether everything reached the database. Every other operation returns
// nothing; a source that cannot be read is skipped without a message.
#ifndef VLK_ANALYZER_PGM_H
#define VLK_ANALYZER_PGM_H

// Progress callback: the name of the file being read; non-zero stops reading that file.
typedef int (*PgmProgressFn)(const char *fileName);

// Initialises every analysis and database module (once per process) and connects them
// (pgmConnect).
void pgmInit(void);
// Connects the stages of the analyzer: the preprocessor's side outputs become references
// of the declaration model. For a test that runs the stages without pgmInit.
void pgmConnect(void);
// Frees all per-run state of the analysis modules.
void pgmReset(void);
// The same calls as pgmReset, after a cancelled run.
void pgmAbort(void);

// Names the run's database: the name with its extension replaced by "vdb", created afresh.
// A null name writes no database. 0 when created (or no name), else the writer's
// non-zero status; after a failure the run writes nothing.
int pgmSetOutput(const char *name);
// The run's database is the empty file its caller created and holds open as fd: written
// through that descriptor alone, never reached by a name (the caller names, keeps and
// closes it). 0, or the writer's non-zero status as pgmSetOutput's.
int pgmSetOutputOn(int fd);
// Starts a run. The callback is called at each file start and every `lines` lines; 0
// lines or no callback means no line calls.
void pgmBegin(int lines, PgmProgressFn callback);

// Applies the named compiler definition (its macros, ignored words, extension types).
void pgmCompilerSet(const char *compiler);
void pgmIncludeCacheSet(int on);
// Reference options of the declaration model, 1 (keep) by default:
void pgmLocalobjSet(int keep);      // Define references to local objects
void pgmLocalobjAltSet(int keep);   // other references to local objects
void pgmParameterAltSet(int keep);  // Define references to parameters
void pgmParameterSet(int keep);     // other references to parameters
// Extension lists of C and C++ files: blank-separated extensions, "*" for every file.
void pgmLanguageExt(const char *cList, const char *cppList);

// The run's macro definitions: NAME, NAME=VALUE or NAME(parameters)=VALUE.
void pgmDefineBegin(void);
void pgmDefine(const char *definition);
void pgmDefineEnd(void);

// Adds a project include directory; a relative one is taken from the current directory.
void pgmIncludePath(const char *directory);
// Registers a source file of the run with the include search.
void pgmProjectAddFile(const char *path);
// Analyses one source file and hands its results to the writer.
// 0 when the file was read and analysed, 1 when it could not be read (or the progress
// callback refused it) and was skipped.
int pgmAnalyzeFile(const char *path);
// Why the last pgmAnalyzeFile could not read path, as a short text for the caller's
// message: the reason the load gave ("does not exist", "is a directory", "Permission
// denied", "Input/output error" for a read that failed part way through the file), else
// the reason the path gives, else "cannot be read". The text stays valid until the next
// pgmAnalyzeFile.
const char *pgmReadProblem(const char *path);
// Ends the run and closes the database.
void pgmEnd(void);

// 0 while everything reached the database; otherwise the writer's first failure, which
// stays until the next pgmSetOutput.
int pgmStatus(void);
// The system's error number of that failure, or of a failed pgmSetOutput; 0 when none.
int pgmError(void);

#endif
