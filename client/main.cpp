// main.cpp - v_client_c: drives the running browser over its per-user command socket.
//
// A console program without the toolkit: it never needs a display. What it decides lives in
// clientcore; this file gives it the socket (chanconn) and starts the browser when asked.
#include "client/chanconn.h"
#include "client/chanpath.h"
#include "client/clientcore.h"
#include "runtime/fil.h"
#include "runtime/shown.h"
#include "runtime/version.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

std::string client_programDir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    return filFolderPart(std::string(buf, static_cast<size_t>(n)));
}

// The log of a browser this client starts: "varnlok_c.log" in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache) under "varnlok_c", made 0700; each start replaces the
// last start's log. /dev/null when it cannot be made (path is then empty).
int client_openLog(std::string &path)
{
    path.clear();
    const char *cache = std::getenv("XDG_CACHE_HOME");
    const char *home = std::getenv("HOME");
    std::string base = cache && *cache == '/' ? std::string(cache)
                       : home && *home        ? std::string(home) + "/.cache"
                                              : std::string();
    int fd = -1;
    if (!base.empty()) {
        mkdir(base.c_str(), 0700);
        std::string dir = base + "/varnlok_c";
        mkdir(dir.c_str(), 0700);
        struct stat st;
        // A folder of this user's own: the log is never written through a planted link.
        if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
            fd = open((dir + "/varnlok_c.log").c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            path = dir + "/varnlok_c.log";
    }
    if (fd < 0)
        fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
}

void client_say(const std::string &text)
{
    // The message box of a windowed client becomes one line on standard error. The
    // browser's text is a peer's: no control character of it reaches the terminal.
    std::string line = text;
    for (char &c : line)
        if (c == '\n')
            c = ' ';
    std::fprintf(stderr, "v_client_c: %s\n", strShown(line).c_str());
}

void client_output(const std::string &text)
{
    // The browser's answer is a peer's text: each of its lines is printed with its control
    // characters shown as escapes, so none reaches the terminal.
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at || end < text.size())
            std::printf("%s\n", strShown(text.substr(at, end - at)).c_str());
        at = end + 1;
    }
    std::fflush(stdout);
}

// The last line of the file at path that holds more than blanks (empty: none); only its
// end is read.
std::string client_lastLine(const std::string &path)
{
    int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string tail;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t keep = 4096;
        off_t from = st.st_size > keep ? st.st_size - keep : 0;
        char buf[4096];
        ssize_t n = pread(fd, buf, sizeof buf, from);
        if (n > 0)
            tail.assign(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    size_t end = tail.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return std::string();
    tail.erase(end + 1);
    size_t start = tail.rfind('\n');
    return start == std::string::npos ? tail : tail.substr(start + 1);
}

const char *const client_silentText = "The browser is busy: it does not answer.";

class SocketTransport : public ClientTransport {
public:
    SocketTransport() : dir_(chanDefaultDir()), path_(chanDefaultPath()) { }

    int connect(std::string &said, long long deadline) override
    {
        conn_.close();
        std::string message;
        // Checked before every attempt: a folder swapped meanwhile is never trusted.
        if (chanCheckDir(dir_, getuid(), false, &message) != CHAN_OK)
            return CLIENT_LOST;
        // A browser answers the topic as soon as its windows run: one that took the
        // connection and stays silent is busy (the core holds it), not missing.
        const long long full = chanNowMs() + 5000;
        int rc = conn_.open(path_, chanTopic, std::min(full, deadline), &said);
        if (rc == CHANCONN_TIMEOUT)
            said = deadline < full ? std::string() : client_silentText;
        return rc == CHANCONN_OK                               ? CLIENT_DONE
               : rc == CHANCONN_BUSY || rc == CHANCONN_TIMEOUT ? CLIENT_BUSY
               : rc == CHANCONN_REFUSED                        ? CLIENT_REFUSED
                                                               : CLIENT_LOST;
    }
    bool connected() override { return conn_.isOpen(); }
    int poke(const std::string &item, const std::string &data, std::string &message,
             long long deadline) override
    {
        ChanMessage answer;
        int rc = conn_.exchange(CHAN_POKE, item, data, answer, deadline);
        if (rc == CHANCONN_TOOLONG) {
            message = "The text for \"" + item + "\" is too long for the browser (at most " +
                      std::to_string(CHAN_MAX_DATA) + " bytes).";
            return CLIENT_REFUSED;
        }
        if (rc == CHANCONN_TIMEOUT)
            return CLIENT_LATE;
        if (rc != CHANCONN_OK)
            return CLIENT_LOST;
        message = answer.data;
        return answer.kind == CHAN_DONE ? CLIENT_DONE : answer.kind == CHAN_BUSY ? CLIENT_BUSY
                                                                                 : CLIENT_REFUSED;
    }
    bool startBrowser() override
    {
        std::string dir = client_programDir();
        std::string program = dir.empty() ? std::string("varnlok_c") : dir + "/varnlok_c";
        char *argv[] = {program.data(), nullptr};
        // The browser outlives the client: it gets a session of its own (no terminal's
        // signals), standard input from /dev/null and its output in the log file, so an
        // editor that reads the client's output through a pipe sees it end with the client.
        // Nothing else of the client's descriptors goes with it.
        int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        int out = client_openLog(log_);
        posix_spawn_file_actions_t files;
        posix_spawnattr_t attr;
        posix_spawn_file_actions_init(&files);
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        if (in >= 0)
            posix_spawn_file_actions_adddup2(&files, in, 0);
        else
            posix_spawn_file_actions_addclose(&files, 0);
        posix_spawn_file_actions_adddup2(&files, out, 1);
        posix_spawn_file_actions_adddup2(&files, out, 2);
        posix_spawn_file_actions_addclosefrom_np(&files, 3);
        pid_t pid = 0;
        // No shell: the program path is one word whatever it holds.
        int rc = dir.empty() ? posix_spawnp(&pid, program.c_str(), &files, &attr, argv, environ)
                             : posix_spawn(&pid, program.c_str(), &files, &attr, argv, environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attr);
        if (in >= 0)
            ::close(in);
        ::close(out);
        if (rc != 0) {
            error("Cannot start " + program + ": " + std::strerror(rc) + ".");
            return false;
        }
        pid_ = pid;
        return true;
    }
    bool browserExited() override
    {
        if (pid_ <= 0)
            return true;
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = 0;  // reaped: its id may be another process's from now on
        return pid_ <= 0;
    }
    std::string browserLastLine() override { return client_lastLine(log_); }
    void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    long long nowMs() override { return chanNowMs(); }
    void error(const std::string &text) override { client_say(text); }
    void output(const std::string &text) override { client_output(text); }

private:
    std::string dir_, path_, log_;
    ChanConnection conn_;
    pid_t pid_ = 0;
};

}  // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    if (args.empty()) {
        std::fputs(clientUsageText(), stderr);
        return 2;
    }
    ClientArgs parsed = clientParseArgs(args);
    char cwd[PATH_MAX];
    clientPlacePaths(parsed, getcwd(cwd, sizeof cwd) ? cwd : "",
                     [](const std::string &p) { return access(p.c_str(), F_OK) == 0; });
    if (parsed.help) {
        std::fputs(clientUsageText(), stdout);
        return 0;
    }
    if (parsed.version) {
        std::fputs("v_client_c " VLK_VERSION "\n", stdout);
        return 0;
    }
    if (parsed.error.empty())
        parsed.error = clientOverLimit(parsed);
    if (!parsed.error.empty()) {
        client_say(parsed.error + "; \"v_client_c -h\" shows the usage.");
        return 1;
    }
    // An unsafe folder is refused outright; a missing one only means no browser runs.
    std::string message;
    int rc = chanCheckDir(chanDefaultDir(), getuid(), false, &message);
    if (rc != CHAN_OK && rc != CHAN_MISSING) {
        client_say(message);
        return 1;
    }
    // Something else in the socket's place keeps every browser from serving: it is named.
    struct stat st;
    std::string path = chanDefaultPath();
    if (rc == CHAN_OK && lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
        client_say(path + " is in the way of the browser's command socket (it is " +
                   (S_ISDIR(st.st_mode) ? "a folder" : S_ISREG(st.st_mode) ? "a regular file"
                                                                           : "not a socket") +
                   "); move it away.");
        return 1;
    }
    SocketTransport transport;
    return clientRun(parsed, transport);
}
