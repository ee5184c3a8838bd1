// testcommon.h - what every test suite shares: scratch folders removed with their object,
// reading a file whole, and running the programs of the system (vlkc, vlkdoc, the test
// drivers) as a user does, without a shell.
//
// The programs are the ones of this build tree (VLK_BIN_DIR): a suite that runs one lists
// it as a build dependency (tests/CMakeLists.txt), so building the suite alone never runs
// a stale program.
#ifndef VLK_TESTS_COMMON_TESTCOMMON_H
#define VLK_TESTS_COMMON_TESTCOMMON_H

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vlktest {

// A fresh folder, removed with everything in it when the object goes. In memory (/dev/shm)
// when asked and offered: tests that rewrite a file thousands of times need no disk. Only
// the process that made it removes it: a forked child (a death test) that exits normally
// leaves the folder to its parent.
class TempDir {
public:
    enum Where { DISK,
                 MEMORY };
    explicit TempDir(const char *prefix = "vlktest", Where where = DISK);
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    std::filesystem::path dir;
    int owner;  // the process id that made it
    // The path of a file in the folder.
    std::string path(const std::string &leaf) const;
    // Writes text (bytes as given) to a file in the folder; its path.
    std::string write(const std::string &leaf, const std::string &text) const;
};

// A path nothing can stand at: leaf below a regular file made in folder, so that every
// call on it fails ("Not a directory"). A test's impossible path lies under its own
// temporary folder: a fixed path such as "/nonexistent/dir" may exist where it runs.
std::string impossiblePath(const std::filesystem::path &folder, const std::string &leaf);

// Points XDG_RUNTIME_DIR at a fresh 0700 folder of this program's own for the rest of its
// life (removed at its exit by the process that made it), before any test runs: the
// browser's command channel that a test starts, and every program a test runs, keep to it,
// so a suite passes beside a browser the user is running and never speaks to it. A program
// that inherits such a folder from a test program (a death test's child) keeps it. The
// folder's path.
std::string keepToOwnRuntimeDir();

// The whole file as bytes; "" when it cannot be read.
std::string readFile(const std::filesystem::path &path);
// Writes the bytes to the file, replacing it; false when it could not be written.
bool writeFile(const std::filesystem::path &path, const std::string &text);
// The words of a text separated by white space; none for null.
std::set<std::string> wordsOf(const char *text);
// A group other than the process's own that it may give its files (root: any; another
// user: one of its other groups), to see a group kept; -1 when there is none.
long otherGroup();

// Every file under a folder (its sub-folders too), by path relative to it, with its bytes;
// empty when the folder is missing. Two snapshots show what a run changed.
using FileBytes = std::map<std::string, std::string>;
FileBytes filesUnder(const std::filesystem::path &folder);
// Every entry under a folder, folders and links too, without following a link: a regular
// file as "file <bytes>", a link as "link <its text>", anything else as "type <n>" (a FIFO
// is never opened). Two snapshots show whatever a run made, replaced or removed.
FileBytes entriesUnder(const std::filesystem::path &folder);
// The files that differ between two snapshots, each with its sizes ("" when none).
std::string filesChanged(const FileBytes &before, const FileBytes &after);

struct Outcome {
    int code;          // the exit code; 128 + the signal when killed; -1 when not started
    std::string out;   // standard output
    std::string err;   // standard error, when RunOptions::captureErr
    long peakKiB = 0;  // the program's peak resident memory
};

// Whether this build runs under the address sanitizer, which reserves a huge address space
// for its shadow: an address-space limit would stop every program at its start.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

struct RunOptions {
    std::string cwd;                                        // empty: the test's own
    std::map<std::string, std::optional<std::string>> env;  // nullopt removes the variable
    std::string input;                                      // standard input
    std::string program;                                    // the program's path
    bool captureErr = false;                                // otherwise standard error passes
    bool mergeErr = false;                                  // standard error into out, in order
    long fileLimit = 0;                                     // > 0: bytes a written file may reach
    // > 0: bytes of address space the program may take; not set under the sanitizer (see
    // sanitized), where a test holds Outcome::peakKiB to its limit after the run instead.
    long memoryLimit = 0;
    // Signals the program starts with at their default action: those the test sends it or
    // has it raise, which it would otherwise keep ignored when this test program was
    // started ignoring them (nohup, a shell's background job).
    std::vector<int> defaultSignals;
};

// Runs the program without a shell; its standard output (and error) captured.
Outcome run(const std::vector<std::string> &args, const RunOptions &options = {});

// The path of a program of this build tree (vlkc, vlkdoc), and whether it is built.
std::string program(const char *name);
bool haveProgram(const char *name);

// vlkc and vlkdoc of this build tree run in the folder (empty: the test's own).
Outcome runVlkc(const std::vector<std::string> &args, const std::string &cwd = "");
Outcome runVlkdoc(const std::vector<std::string> &args, const std::string &cwd = "");

// Analyses the example project (examples/example.lst) into the database path; vlkc's result.
Outcome analyzeExample(const std::string &database);

}  // namespace vlktest

#endif
