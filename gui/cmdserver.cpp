// cmdserver.cpp - the command server and connection over the toolkit's socket IPC, and
// the main frame's side of the client's items.
#include "gui/cmdserver.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/ipc.h>
#include <wx/socket.h>

#include "client/chanpath.h"
#include "gui/mainframe.h"
#include "gui/menuplan.h"
#include "gui/project.h"
#include "gui/runguard.h"
#include "gui/shell.h"

namespace {

std::string cmd_lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class FrameCommandHost : public CommandHost {
public:
    std::string busyReason() override
    {
        if (!theReadyMainFrame)
            return "Please wait: the browser is loading";
        if (RunGuard::active())
            return RUNGUARD_REFUSED;
        return std::string();
    }
    void syncToEditorSelection(const EditorSelection &selection) override
    {
        cmdSyncToEditorSelection(*theReadyMainFrame, selection);
    }
    void clientAction(const CommandValues &values) override
    {
        // Carried out after the poke has returned: actions close and open windows, which
        // must not happen inside the socket's handler.
        CommandValues copy = values;
        theReadyMainFrame->CallAfter([copy]() {
            if (theReadyMainFrame)
                cmdDoClientAction(*theReadyMainFrame, copy);
        });
    }
};

// True when the peer of the connected socket fd runs as this user.
bool cmd_peerIsUser(int fd)
{
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == getuid();
}

class CommandConnection : public wxConnection {
public:
    bool OnPoke(const wxString &, const wxString &item, const void *data, size_t size,
                wxIPCFormat) override
    {
        lastAccepted_ = false;
        if (!peerAllowed())
            return false;
        FrameCommandHost host;
        std::string reason = host.busyReason();
        lastAccepted_ = cmdPoke(values_, host, ddePokeBusy, std::string(item.utf8_str()), data, size);
        if (!lastAccepted_ && !reason.empty() && theReadyMainFrame)
            theReadyMainFrame->SetStatusText(wxString::FromUTF8(reason));
        return lastAccepted_;
    }
    bool OnExecute(const wxString &, const void *data, size_t size, wxIPCFormat) override
    {
        if (!peerAllowed() || size > CHAN_MAX_DATA || !theReadyMainFrame)
            return false;
        std::string text = data ? std::string(static_cast<const char *>(data), size) : std::string();
        text.resize(std::strlen(text.c_str()));
        if (text.size() > 280)
            text.resize(280);
        theReadyMainFrame->SetStatusText(wxString::FromUTF8("Execute command: " + text));
        return true;
    }
    const void *OnRequest(const wxString &, const wxString &item, size_t *size,
                          wxIPCFormat) override
    {
        if (!peerAllowed() || item.CmpNoCase("status") != 0)
            return nullptr;
        *size = 2;
        return lastAccepted_ ? "1" : "0";
    }
    bool OnStartAdvise(const wxString &, const wxString &) override { return false; }

private:
    // The socket is known only once the conversation has started, so the peer is checked
    // at its first message and the answer kept.
    bool peerAllowed()
    {
        if (peerState_ == 0)
            peerState_ = m_sock && cmd_peerIsUser(m_sock->GetSocket()) ? 1 : -1;
        return peerState_ > 0;
    }
    CommandValues values_;
    bool lastAccepted_ = false;
    int peerState_ = 0;
};

}  // namespace

class CommandServer : public wxServer {
public:
    wxConnectionBase *OnAcceptConnection(const wxString &topic) override
    {
        if (topic != chanTopic)
            return nullptr;
        return new CommandConnection;
    }
};

namespace {

// True when something accepts connections on path: a live browser owns it.
bool cmd_socketAnswers(const std::string &path)
{
    struct sockaddr_un addr;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    bool live = connect(fd, reinterpret_cast<struct sockaddr *>(&addr), sizeof addr) == 0;
    close(fd);
    return live;
}

CommandServer *cmd_createServer(const std::string &service)
{
    std::string dir = chanDefaultDir(), message;
    if (chanCheckDir(dir, getuid(), true, &message) != CHAN_OK) {
        std::fprintf(stderr, "varnlok_c: %s The command server is not started.\n", message.c_str());
        return nullptr;
    }
    std::string path = dir + "/" + service;
    if (cmd_socketAnswers(path)) {
        std::fprintf(stderr, "varnlok_c: another browser answers commands on %s; "
                             "this one does not.\n",
                     path.c_str());
        return nullptr;
    }
    CommandServer *server = new CommandServer;
    if (!server->Create(wxString::FromUTF8(path))) {
        std::fprintf(stderr, "varnlok_c: cannot serve commands on %s.\n", path.c_str());
        delete server;
        return nullptr;
    }
    return server;
}

}  // namespace

void cmdserverInstall() { setCommandServerFactory(cmd_createServer); }

void cmdSyncToEditorSelection(MainFrame &frame, const EditorSelection &selection)
{
    // The locator takes the name once it is part of the build; until then the selection
    // is shown where the user sees what the editor asked for.
    std::string text = "Editor selection: " + selection.name;
    if (selection.hasFile)
        text += " in " + selection.file;
    if (selection.hasLine)
        text += " line " + std::to_string(selection.line);
    frame.SetStatusText(wxString::FromUTF8(text));
}

static void cmd_runBuilt(MainFrame &frame, int id, const std::string &action)
{
    if (menuCommandBuilt(id))
        frame.RunCommand(id);
    else
        frame.SetStatusText(wxString::FromUTF8("Client command \"" + action + "\" is not available"));
}

void cmdDoClientAction(MainFrame &frame, const CommandValues &values)
{
    const std::string action = cmd_lower(values.action);
    if (RunGuard::active()) {
        frame.SetStatusText(RUNGUARD_REFUSED);
        return;
    }
    // Project paths keep their "/" and compare exactly.
    if (values.hasProject && !values.project.empty() &&
        (!frame.ProjectOpen() || frame.project->projectFile != values.project || action == "open"))
        frame.OpenFile(values.project);

    if (action == "exit") {
        frame.Close(false);
        return;
    }
    if (action == "iconize") {
        frame.Iconize(true);
        return;
    }
    if (action == "close") {
        if (frame.ProjectOpen())
            frame.CloseProject();
        frame.CloseAllViews();
        frame.RebuildWindowsMenu();
        frame.UpdateMenusAndStatus();
        return;
    }
    if (action == "hypergrep") {
        cmd_runBuilt(frame, CMD_GREP_CLIENT, action);
        return;
    }
    if (action == "open" || !frame.ProjectOpen())
        return;
    if (action == "findclass") {
        if (frame.databaseOpen)
            cmd_runBuilt(frame, CMD_FIND_CLASS, action);
    } else if (action == "configure") {
        cmd_runBuilt(frame, CMD_CONFIGURE, action);
        frame.Show();
        frame.Raise();
    } else if (action == "analyze") {
        cmd_runBuilt(frame, CMD_ANALYZE, action);
    } else if (!action.empty()) {
        // Class and file views open once their windows are part of the build.
        frame.SetStatusText(wxString::FromUTF8("Client command \"" + action + "\" is not available"));
    }
}
