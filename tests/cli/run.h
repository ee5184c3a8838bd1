// run.h - runs a program of the system as a user does (no shell) and captures its
// standard output and exit code, for the end-to-end tests.
#ifndef VLK_TESTS_CLI_RUN_H
#define VLK_TESTS_CLI_RUN_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vlktest {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out;
};

struct RunOptions {
    std::string cwd;                                           // empty: the test's own
    std::map<std::string, std::optional<std::string>> env;     // nullopt removes the variable
    std::string input;                                         // standard input
    std::string program;
};

// Runs the program without a shell; standard output is captured, standard error passes.
inline Result run(const std::vector<std::string> &args, const RunOptions &options = {})
{
    int out[2];
    if (pipe(out) != 0)
        return {-1, ""};
    fs::path inputFile = fs::temp_directory_path() / ("vlkc_in_" + std::to_string(getpid()));
    std::ofstream(inputFile) << options.input;
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(inputFile.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        close(out[0]);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
            _exit(126);
        for (const auto &[name, value] : options.env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::vector<char *> argv{const_cast<char *>(options.program.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(options.program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, (size_t)n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove(inputFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

} // namespace vlktest

#endif
