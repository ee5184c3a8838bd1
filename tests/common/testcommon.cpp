// testcommon.cpp - scratch folders, whole-file reading and the program runner of the tests.
#include "testcommon.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vlktest {

namespace fs = std::filesystem;

TempDir::TempDir(const char *prefix, Where where)
{
    // The in-memory base is used only when MEMORY is asked for and /dev/shm exists as a folder;
    // otherwise the folder goes under /tmp.
    std::string base = where == MEMORY && fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/" + prefix + "XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in the writable buffer of pattern and returns that same
    // buffer, so made is valid only while pattern lives.
    const char *made = mkdtemp(pattern.data());
    // Without a folder every path would land in the current one: make that loud at once.
    if (!made) std::abort();
    dir = made;
    // The destructor compares against this, so a forked copy of the object never deletes its
    // parent's folder.
    owner = getpid();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    if (getpid() == owner) fs::remove_all(dir, ec);
}

std::string TempDir::path(const std::string &leaf) const { return (dir / leaf).string(); }

std::string TempDir::write(const std::string &leaf, const std::string &text) const
{
    writeFile(path(leaf), text);
    return path(leaf);
}

std::string keepToOwnRuntimeDir()
{
    // The variable below says which folder a test program made: a child that inherits it
    // with XDG_RUNTIME_DIR still naming it is a test program's own (a death test's).
    static const char *const made = "VLKTEST_OWN_RUNTIME_DIR";
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    const char *inherited = getenv(made);
    // An inherited folder is kept only when both variables name the same path and that path still
    // exists; any mismatch makes a fresh folder.
    if (runtime && inherited && std::string(runtime) == inherited && fs::is_directory(runtime))
        return runtime;
    // Being static, the folder is made on the first call only and removed at program exit by its
    // owning process.
    static TempDir own("vlkrun");  // mkdtemp makes it 0700, as the channel wants
    setenv("XDG_RUNTIME_DIR", own.dir.c_str(), 1);
    // Children inherit this marker, so their own call sees it equal to XDG_RUNTIME_DIR and keeps
    // the folder.
    setenv(made, own.dir.c_str(), 1);
    return own.dir.string();
}

std::string impossiblePath(const fs::path &folder, const std::string &leaf)
{
    const fs::path plain = folder / "not-a-folder";
    // Creates the blocking regular file empty on first use and reuses it on later calls with the
    // same folder.
    if (!fs::is_regular_file(plain)) writeFile(plain, "");
    return (plain / leaf).string();
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, so a missing file reads as "".
    return std::string(std::istreambuf_iterator<char>(in), {});
}

long otherGroup()
{
    // Root may give a file any group, so any id other than its own serves, for example 54321
    // unless that is already the effective group.
    if (geteuid() == 0)
        return getegid() == 54321 ? 54322 : 54321;
    gid_t groups[256];
    // On failure getgroups returns -1, the loop runs zero times and -1 is returned.
    const int n = getgroups(256, groups);
    for (int i = 0; i < n; i++) {
        if (groups[i] != getegid())
            return static_cast<long>(groups[i]);
    }
    return -1;
}

std::set<std::string> wordsOf(const char *text)
{
    std::set<std::string> words;
    std::istringstream in(text ? text : "");
    // Extraction skips any run of white space, and the set drops repeats: "a b  a" gives {"a",
    // "b"}.
    for (std::string word; in >> word;)
        words.insert(word);
    return words;
}

bool writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(out);
}

FileBytes filesUnder(const fs::path &folder)
{
    FileBytes out;
    std::error_code ec;
    // With the error_code overloads a missing folder sets ec and the loop never runs, giving an
    // empty map; an error mid-walk ends the walk with what was read so far.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            out[fs::relative(it->path(), folder).string()] = readFile(it->path());
    return out;
}

FileBytes entriesUnder(const fs::path &folder)
{
    FileBytes out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = fs::relative(it->path(), folder).string();
        // Checked first because is_regular_file follows the link, while is_symlink does not.
        if (it->is_symlink())
            out[name] = "link " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            out[name] = "file " + readFile(it->path());
        else
            out[name] = "type " + std::to_string(static_cast<int>(it->symlink_status().type()));
    }
    return out;
}

std::string filesChanged(const FileBytes &before, const FileBytes &after)
{
    std::string out;
    // Entries of before decide removed and changed; the second loop adds the names only after has.
    // before {a:"xy"}, after {a:"xyz", b:""} gives "changed a (2 -> 3 bytes); added b; ".
    for (const auto &[name, bytes] : before) {
        auto at = after.find(name);
        if (at == after.end())
            out += "removed " + name + "; ";
        else if (at->second != bytes)
            out += "changed " + name + " (" + std::to_string(bytes.size()) + " -> " +
                   std::to_string(at->second.size()) + " bytes); ";
    }
    for (const auto &[name, bytes] : after)
        if (!before.count(name))
            out += "added " + name + "; ";
    return out;
}

// Reads both pipes as the child writes them, so that neither fills up and stops it.
static void testcommon_drain(int out, int err, std::string *outText, std::string *errText)
{
    struct pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string *texts[2] = {outText, errText};
    // With err negative only the first pollfd is watched, so only one end needs to close.
    int open = err >= 0 ? 2 : 1;
    char buffer[4096];
    while (open > 0) {
        if (poll(fds, err >= 0 ? 2 : 1, -1) < 0) break;
        for (int i = 0; i < 2; i++) {
            // A closed end has fd -1 and is skipped; poll itself ignores negative descriptors.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<size_t>(n));
            } else {
                // Zero means end of file (the child and every holder of the write end closed it);
                // an error is treated the same way.
                close(fds[i].fd);
                fds[i].fd = -1;
                open--;
            }
        }
    }
}

Outcome run(const std::vector<std::string> &args, const RunOptions &options)
{
    // err starts at -1 so an uncaptured standard error leaves nothing to close.
    int out[2], err[2] = {-1, -1};
    if (pipe(out) != 0) return {-1, "", ""};
    if (options.captureErr && pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return {-1, "", ""};
    }
    // Standard input comes from a file, so a program that does not read it never blocks us.
    TempDir scratch("vlkrun");
    // The folder is made before the fork and removed by the parent when run returns, after the
    // child has been waited for.
    std::string inputFile = scratch.write("input", options.input);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(inputFile.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        close(out[0]);
        if (options.captureErr) {
            dup2(err[1], 2);
            close(err[0]);
        } else if (options.mergeErr) {
            // Ignored when captureErr is set, since that branch already took standard error.
            dup2(out[1], 2);
        }
        // Exit code 126 reports a failed chdir, 127 a failed execv, both before the program ever
        // starts.
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        for (const auto &[name, value] : options.env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        for (int sig : options.defaultSignals)
            signal(sig, SIG_DFL);
        // Only the soft limit changes; getrlimit keeps the hard limit as it was.
        if (options.fileLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
            struct rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(options.fileLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.memoryLimit > 0 && !sanitized) {
            // Soft and hard limits are both set, so the program cannot raise its own limit.
            struct rlimit limit = {static_cast<rlim_t>(options.memoryLimit),
                                   static_cast<rlim_t>(options.memoryLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        // execv wants mutable char pointers, so copies supply writable buffers; argv[0] is the
        // program's path.
        std::vector<std::string> copy = args;
        std::string programPath = options.program;
        std::vector<char *> argv{programPath.data()};
        for (std::string &a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(programPath.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop its write ends, or the drain would never see end of file.
    close(out[1]);
    if (options.captureErr) close(err[1]);
    Outcome result{-1, "", ""};
    // Draining before the wait lets a child that writes more than a pipe holds finish instead of
    // blocking forever.
    testcommon_drain(out[0], options.captureErr ? err[0] : -1, &result.out, &result.err);
    int status = 0;
    struct rusage usage = {};
    // A failed fork or wait leaves code at -1 with whatever output was read.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return result;
    // A death by signal 9 gives 128 + 9 = 137.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // On Linux ru_maxrss is in kilobytes, matching peakKiB.
    result.peakKiB = usage.ru_maxrss;
    return result;
}

std::string program(const char *name) { return std::string(VLK_BIN_DIR) + "/" + name; }

bool haveProgram(const char *name) { return fs::exists(program(name)); }

Outcome runVlkc(const std::vector<std::string> &args, const std::string &cwd)
{
    RunOptions options;
    options.program = program("vlkc");
    options.cwd = cwd;
    return run(args, options);
}

Outcome runVlkdoc(const std::vector<std::string> &args, const std::string &cwd)
{
    RunOptions options;
    options.program = program("vlkdoc");
    options.cwd = cwd;
    return run(args, options);
}

Outcome analyzeExample(const std::string &database)
{
    // The example's include folder and list file are relative, so vlkc runs inside examples.
    return runVlkc({"-q", "-db", database, "-i", "include", "-f", "example.lst"},
                   std::string(VLK_SOURCE_DIR) + "/examples");
}

}  // namespace vlktest
