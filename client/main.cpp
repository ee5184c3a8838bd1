// main.cpp - v_client_c: drives the running browser over its per-user command socket.
//
// A console program on wxBase and wxNet: it never needs a display and never enters the
// event loop. What it decides lives in clientcore; this file gives it the socket.
#include "client/chanpath.h"
#include "client/clientcore.h"
#include "runtime/version.h"

#include <wx/app.h>
#include <wx/ipc.h>
#include <wx/socket.h>
#include <wx/utils.h>

#include <chrono>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <sys/socket.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The item whose request answers whether the browser accepted the last poke: the socket
// transport's poke does not carry the receiver's answer back.
const char *const clientStatusItem = "status";

class ClientConnection : public wxConnection {
public:
    bool lost = false;
    // The browser closed the conversation; the object stays alive until the run ends so no
    // call ever uses a deleted connection.
    bool OnDisconnect() override
    {
        lost = true;
        return true;
    }
    // The event loop never runs here, so OnDisconnect may not come: a peer that has closed
    // its end is seen directly on the socket.
    bool peerClosed()
    {
        if (!m_sock)
            return true;
        char c;
        ssize_t n = recv(m_sock->GetSocket(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
};

class CommandClient : public wxClient {
public:
    wxConnectionBase *OnMakeConnection() override { return new ClientConnection; }
};

std::string client_programDir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class SocketTransport : public ClientTransport {
public:
    SocketTransport() : dir_(chanDefaultDir()), path_(chanDefaultPath()) { }
    ~SocketTransport() override { drop(); }

    bool connect() override
    {
        drop();
        std::string message;
        // Checked before every attempt: a folder swapped meanwhile is never trusted.
        if (chanCheckDir(dir_, getuid(), false, &message) != CHAN_OK)
            return false;
        wxConnectionBase *c = client_.MakeConnection("localhost", wxString::FromUTF8(path_),
                                                     chanTopic);
        conn_ = dynamic_cast<ClientConnection *>(c);
        if (!conn_)
            delete c;
        return conn_ != nullptr;
    }
    bool connected() override { return conn_ && !conn_->lost; }
    bool poke(const std::string &item, const std::string &data) override
    {
        if (!connected())
            return false;
        // Every text goes with its terminating NUL, "clear" too: the toolkit's socket IPC
        // cannot carry zero-length data (its reader fails an assertion on it).
        bool sent = conn_->Poke(item, data.c_str(), data.size() + 1, wxIPC_TEXT);
        if (!sent || !connected())
            return false;
        size_t size = 0;
        const void *answer = conn_->Request(clientStatusItem, &size, wxIPC_TEXT);
        if (!answer && conn_->peerClosed())
            conn_->lost = true;
        return answer && size >= 1 && static_cast<const char *>(answer)[0] == '1';
    }
    bool startBrowser() override
    {
        std::string dir = client_programDir();
        std::string program = dir.empty() ? std::string("varnlok_c") : dir + "/varnlok_c";
        const char *argv[] = {program.c_str(), nullptr};
        pid_ = wxExecute(argv, wxEXEC_ASYNC);
        if (pid_ <= 0) {
            error("Cannot start " + program + ".");
            return false;
        }
        return true;
    }
    bool browserExited() override
    {
        if (pid_ <= 0)
            return true;
        int status;
        return waitpid(static_cast<pid_t>(pid_), &status, WNOHANG) == pid_;
    }
    void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    long long nowMs() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void error(const std::string &text) override
    {
        // The message box of a windowed client becomes one line on standard error.
        std::string line = text;
        for (char &c : line)
            if (c == '\n')
                c = ' ';
        std::fprintf(stderr, "v_client_c: %s\n", line.c_str());
    }

private:
    void drop()
    {
        if (conn_) {
            if (!conn_->lost)
                conn_->Disconnect();
            delete conn_;
            conn_ = nullptr;
        }
    }
    std::string dir_, path_;
    CommandClient client_;
    ClientConnection *conn_ = nullptr;
    long pid_ = 0;
};

}  // namespace

class ClientApp : public wxAppConsole {
public:
    int exitCode = 0;
    bool OnInit() override
    {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(std::string(argv[i].utf8_str()));
        ClientArgs parsed = clientParseArgs(args);
        if (parsed.help || parsed.version) {
            std::fputs(parsed.help ? clientUsageText : "v_client_c " VLK_VERSION "\n", stdout);
            exitCode = 0;
            return true;
        }

        // An unsafe folder is refused outright; a missing one only means no browser runs.
        std::string message;
        int rc = chanCheckDir(chanDefaultDir(), getuid(), false, &message);
        if (rc != CHAN_OK && rc != CHAN_MISSING && !(parsed.selectionForm && parsed.tooManyWords)) {
            std::fprintf(stderr, "v_client_c: %s\n", message.c_str());
            exitCode = 1;
            return true;
        }
        SocketTransport transport;
        exitCode = clientRun(parsed, transport);
        return true;
    }
    // The conversation is over once OnInit returns: the event loop is never entered.
    int OnRun() override { return exitCode; }
};

wxIMPLEMENT_APP_CONSOLE(ClientApp);
