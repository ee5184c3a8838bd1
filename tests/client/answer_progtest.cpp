// The client program against a browser's channel of the test's own: what the browser
// answers a request it carried out with reaches the client's standard output, and an
// answer of "done" alone, as every browser gave before answers carried text, prints
// nothing. The server runs in the test's thread while the client runs as a process.
#include "client/chanconn.h"
#include "client/chanpath.h"
#include "client/chanserve.h"
#include "client/chanwire.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct PollLoop : ChanLoop {
    std::map<int, std::pair<bool, bool>> fds;
    void watch(int fd, bool read, bool write) override { fds[fd] = {read, write}; }
    void unwatch(int fd) override { fds.erase(fd); }
};

// Carries out every poke; the item named answers with its text, every other with none.
struct Browser : ChanHandler {
    ChanServer *server = nullptr;
    std::string item, text;
    std::vector<std::string> pokes;
    void request(uint64_t peer, const ChanMessage &m) override
    {
        pokes.push_back(m.item + "=" + m.data);
        server->answer(peer, CHAN_DONE, m.item == item ? text : std::string(), chanNowMs());
    }
    void log(const std::string &) override { }
    void notice(int, const std::string &) override { }
};

struct ClientRun {
    int code = -1;
    std::string out, err;
};

// Runs v_client_c with args, the server answering meanwhile, within 60 s.
ClientRun runClient(const std::vector<std::string> &args, const std::string &runtimeDir, PollLoop &loop, ChanServer &server)
{
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    const std::string program = std::string(VLK_BIN_DIR) + "/v_client_c";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    ClientRun run;
    long long deadline = chanNowMs() + 60000;
    bool done = false;
    while (!done && chanNowMs() < deadline) {
        std::vector<pollfd> p = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        for (auto &[fd, rw] : loop.fds)
            p.push_back({fd, static_cast<short>((rw.first ? POLLIN : 0) | (rw.second ? POLLOUT : 0)), 0});
        poll(p.data(), p.size(), 20);
        for (size_t i = 2; i < p.size(); i++) {
            if (p[i].revents & (POLLIN | POLLHUP | POLLERR))
                server.readable(p[i].fd, chanNowMs());
            else if (p[i].revents & POLLOUT)
                server.writable(p[i].fd);
        }
        server.tick(chanNowMs());
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0)
            run.out.append(buf, static_cast<size_t>(n));
        while ((n = read(err[0], buf, sizeof buf)) > 0)
            run.err.append(buf, static_cast<size_t>(n));
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            done = true;
        }
    }
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        run.out.append(buf, static_cast<size_t>(n));
    while ((n = read(err[0], buf, sizeof buf)) > 0)
        run.err.append(buf, static_cast<size_t>(n));
    close(out[0]);
    close(err[0]);
    return run;
}

TEST(ClientProgram, SuccessAnswersTextIsPrinted)
{
    char tmpl[] = "/tmp/vlkanswerXXXXXX";
    const std::string top = mkdtemp(tmpl);
    PollLoop loop;
    Browser browser;
    ChanServer server(loop, browser, chanTopic);
    browser.server = &server;
    ASSERT_EQ(server.start(chanSocketDir(top.c_str(), getuid()), "4242", chanNowMs()), CHANSRV_SERVING);

    struct Case {
        std::vector<std::string> args;
        const char *item, *text;
        std::string out;
    };
    const std::string big = std::string(CHAN_MAX_DATA, 'x') + "beyond the limit";
    const Case cases[] = {
        // A browser whose action answers a question: its text is the output, each line
        // with its control characters shown as escapes.
        {{"-c", "Shape", "-a", "browseclass"}, "action", "Shape: 3 members\nin \x1b[2Jshape.h", "Shape: 3 members\nin \\x1B[2Jshape.h\n"},
        {{"area", "shape.cpp", "5", "12"}, "FileSelection", "selected area", "selected area\n"},
        // A blank line inside is printed as one: the answer comes whole.
        {{"-c", "Shape", "-a", "browseclass"}, "action", "one\n\nthree", "one\n\nthree\n"},
        // An answer past the channel's limit is cut to it, and what fits is delivered.
        {{"area"}, "FileSelection", big.c_str(), std::string(CHAN_MAX_DATA, 'x') + "\n"},
        // A browser that answers "done" alone, as every one did before: nothing printed.
        {{"-c", "Shape", "-a", "browseclass"}, "", "", ""},
        {{"area"}, "", "", ""},
    };
    for (const Case &c : cases) {
        browser.item = c.item;
        browser.text = c.text;
        browser.pokes.clear();
        ClientRun r = runClient(c.args, top, loop, server);
        EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, "") << c.args[0];
        EXPECT_FALSE(browser.pokes.empty()) << c.args[0];
    }
    server.shutdown();
    std::filesystem::remove_all(top);
}

}  // namespace
