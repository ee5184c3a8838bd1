// cmdserver.cpp - the command server and connection over the toolkit's socket IPC, and
// the main frame's side of the client's items.
#include "gui/cmdserver.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <wx/ipc.h>
#include <wx/msgdlg.h>
#include <wx/socket.h>
#include <wx/weakref.h>

#include "client/chanpath.h"
#include "browse/classbr.h"
#include "browse/maini.h"
#include "gui/classbrowser.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "gui/menuplan.h"
#include "gui/project.h"
#include "gui/runframes.h"
#include "gui/runguard.h"
#include "gui/shell.h"
#include "gui/updframe.h"
#include "runtime/mem.h"

namespace {

std::string cmd_lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Deferred items not yet carried out: new pokes are refused until they are, so an action
// that yields (opening a project, loading a drawing) never runs under the next one.
int cmd_pending = 0;

class FrameCommandHost : public CommandHost {
public:
    std::string busyReason() override
    {
        if (!theReadyMainFrame || startupFileOpening)
            return "Please wait: the browser is loading";
        if (RunGuard::active())
            return RUNGUARD_REFUSED;
        if (cmd_pending)
            return "Please wait: the last client command is being carried out";
        return std::string();
    }
    // Both are carried out after the poke has returned: they open and close windows and
    // let events through, which must not happen inside the socket's handler.
    void syncToEditorSelection(const EditorSelection &selection) override
    {
        EditorSelection copy = selection;
        defer([copy](MainFrame &frame) { cmdSyncToEditorSelection(frame, copy); });
    }
    void clientAction(const CommandValues &values) override
    {
        CommandValues copy = values;
        defer([copy](MainFrame &frame) { cmdDoClientAction(frame, copy); });
    }

private:
    static void defer(std::function<void(MainFrame &)> work)
    {
        cmd_pending++;
        theReadyMainFrame->CallAfter([work]() {
            if (theReadyMainFrame)
                work(*theReadyMainFrame);
            cmd_pending--;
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
        // A command still being carried out is a moment's wait the client rides out; the
        // status text keeps what that command shows.
        if (!lastAccepted_ && !reason.empty() && !cmd_pending && theReadyMainFrame)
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
        if (!peerAllowed())
            return nullptr;
#ifdef VLK_TEST_HOOKS
        if (item == "teststate") {
            state_ = cmdStateReport();
            *size = state_.size() + 1;
            return state_.c_str();
        }
        // "testmenu N": the main frame carries out menu command N as a menu choice does,
        // once the request has returned.
        long command = 0;
        if (item.StartsWith("testmenu ") && item.Mid(9).ToLong(&command) && theReadyMainFrame) {
            theReadyMainFrame->CallAfter([command]() {
                if (!theReadyMainFrame)
                    return;
                wxCommandEvent event(wxEVT_MENU, static_cast<int>(command));
                theReadyMainFrame->GetEventHandler()->ProcessEvent(event);
            });
            *size = 2;
            return "1";
        }
#endif
        if (item.CmpNoCase("status") != 0)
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
    std::string state_;  // the last "teststate" answer, alive until the next request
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
    if (!frame.locator || !frame.databaseOpen) {
        frame.SetStatusText("No database is open: the editor selection is not shown");
        return;
    }
    int row = frame.locator->SelectByName(selection.name, selection.hasFile ? &selection.file : nullptr,
                                          selection.hasLine ? selection.line : 0,
                                          selection.hasColumn ? selection.column : 0);
    frame.locator->Refresh();
    if (row < 0)
        frame.SetStatusText(wxString::FromUTF8("No entity \"" + selection.name + "\" is listed"));
}

std::string cmdStateReport()
{
    std::string r;
    MainFrame *f = theReadyMainFrame;
    if (!f)
        return "frame none\n";
    r += "pid " + std::to_string(getpid()) + "\n";
    r += "status " + f->StatusText().utf8_string() + "\n";
    r += "database " + f->locatorTitle + "\n";
    r += "project " + (f->project ? f->project->projectFile : std::string()) + "\n";
    r += std::string("iconized ") + (f->IsIconized() ? "1" : "0") + "\n";
    if (f->locator) {
        LocatorModel &m = f->locator->Model();
        int row = m.selectedRow;
        r += "locator rows " + std::to_string(m.shownCount()) + " selected " + std::to_string(row);
        if (row >= 0)
            for (int col = 0; col < m.columns().count(); col++)
                r += " | " + m.cellText(row, col);
        r += "\n";
    }
    struct Entry {
        const char *name;
        WindowList *list;
    } lists[] = {{"drawing", &f->drawingWindows}, {"filebrowser", &f->fileBrowsers}};
    for (const Entry &e : lists) {
        std::string title;
        for (int n = 1; e.list->titleAt(n, title); n++)
            r += std::string(e.name) + " " + title + "\n";
    }
    r += std::string("analyze ") + (theAnalyzeFrame ? "open" : "none") + "\n";
    r += "report " + cmdLastReport + "\n";
    return r;
}

std::function<void(const std::string &text, const std::string &caption)> cmdReportHook;
std::string cmdLastReport;

static void cmd_report(MainFrame &frame, const std::string &text, const std::string &caption)
{
    cmdLastReport = text;
    if (frame.IsIconized())
        frame.Iconize(false);
    frame.Show();
    frame.Raise();
    if (cmdReportHook)
        cmdReportHook(text, caption);
    else
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxICON_INFORMATION,
                     &frame);
}

static void cmd_notAvailable(MainFrame &frame, const std::string &action)
{
    frame.SetStatusText(wxString::FromUTF8("Client command \"" + action + "\" is not available"));
}

static void cmd_runBuilt(MainFrame &frame, int id, const std::string &action)
{
    if (menuCommandBuilt(id))
        frame.RunCommand(id);
    else
        cmd_notAvailable(frame, action);
}

namespace {

const char *const cmdNotAvailableCaption = "Drawing Not Available";
const char *const cmdNotProcessedCaption = "Client Command Not fully processed";

// Shows view for history entry entry in a new drawing window when it applies, else the report.
void cmd_showView(MainFrame &frame, int view, int entry, const std::string &report)
{
    if (view > 0 && mainiViewApplies(entry, view)) {
        thePopupEntry = entry;
        if (ShowDrawingWindow(true, view, entry))
            return;
    }
    cmd_report(frame, report, cmdNotAvailableCaption);
}

// A File Browser on the file of history entry entry, at its line, with name selected there.
void cmd_showSource(MainFrame &frame, int entry, const std::string &name)
{
    char *file = nullptr;
    long line = mainiHistoryFileLine(entry, &file);
    std::string path = file ? file : "";
    memFree(file, "cmdDoClientAction");
    std::string found;
    if (path.empty() || !frame.LocateSourceFile(path, found)) {
        frame.SetStatusText("Source file not found");
        return;
    }
    FileBrowserFrame *browser = openFileBrowserAt(found, line, name);
    if (browser) {
        browser->Raise();
        frame.RebuildWindowsMenu();
    }
}

}  // namespace

void cmdDoClientAction(MainFrame &frame, const CommandValues &values)
{
    const std::string action = cmd_lower(values.action);
    if (RunGuard::active()) {
        frame.SetStatusText(RUNGUARD_REFUSED);
        return;
    }
    wxWeakRef<MainFrame> self(&frame);
    // Project paths keep their "/" and compare exactly.
    if (values.hasProject && !values.project.empty() &&
        (!frame.ProjectOpen() || frame.project->projectFile != values.project || action == "open")) {
        frame.OpenFile(values.project);
        if (!self)
            return;
    }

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
    if (!frame.ProjectOpen())
        return;
    if (action == "findclass") {
        if (frame.databaseOpen)
            cmd_runBuilt(frame, CMD_FIND_CLASS, action);
    } else if (action == "configure") {
        cmd_runBuilt(frame, CMD_CONFIGURE, action);
        frame.Show();
        frame.Raise();
    } else if (action == "analyze") {
        // The analysis starts at once, as the updated-files window's Analyze button starts
        // it: an editor that asks for an analysis wants the database rebuilt.
        if (menuItemEnabled(CMD_ANALYZE, frame.CurrentMenuState())) {
            // The check of changed files that opening showed gives way, as its own Analyze
            // button does: the new database opens after the run, not before it.
            if (frame.updatedFrame) {
                frame.openDatabaseAfterCheck = 0;
                frame.updatedFrame->Close(false);
            }
            frame.ShowAnalyzeFrame();
            if (AnalyzeFrame *run = dynamic_cast<AnalyzeFrame *>(theAnalyzeFrame))
                run->CallAfter([run]() {
                    if (theAnalyzeFrame == run)
                        run->Build();
                });
        }
        return;
    }
    if (!self || !frame.ProjectOpen())
        return;

    int classIndex = -1, fileIndex = -1;
    if (frame.databaseOpen) {
        if (values.hasClass)
            classIndex = mainiClassFind(values.cls.c_str());
        if (values.hasFile) {
            mainiAllFilesEnsure();
            fileIndex = get_FileEntityIndex(values.file.c_str());
        }
    }
    if (classIndex >= 0 && mainiClassToHistory(classIndex)) {
        int entry = nextHistoryEntry();
        if (action == "viewsource" || action == "viewsourcedecl") {
            cmd_showSource(frame, entry, values.cls);
        } else if (action == "viewderived") {
            cmd_showView(frame, derivedClassesView, entry, "There are no Derived Classes for the given class");
        } else if (action == "viewbase") {
            cmd_showView(frame, baseClassesView, entry, "There are no Base Classes for the given class");
        } else if (action == "xref") {
            cmd_showView(frame, mainiViewFind("XRef"), entry, "There is no XRef for the given class");
        } else if (action == "hypergrepfor") {
            frame.OpenHyperGrep(values.cls);
        } else if (action == "browseclass") {
            OpenClassBrowser(CLSBR_TAB_MEMBERS, entry);
        }
        if (!self)
            return;
    }
    if (fileIndex >= 0 && mainiFileToHistory(fileIndex)) {
        int entry = nextHistoryEntry();
        if (action == "viewsource") {
            cmd_showSource(frame, entry, values.hasClass ? values.cls : std::string());
        } else if (action == "viewdeclaration") {
            cmd_showView(frame, mainiViewFind("Declaration"), entry,
                         "There is no Declaration for the given file");
        } else if (action == "viewinclude") {
            cmd_showView(frame, mainiViewFind("Include"), entry,
                         "File does not include anything, no drawing to show");
        } else if (action == "viewincludeby") {
            cmd_showView(frame, mainiViewFind("Includeby"), entry,
                         "File is not included by any files in the project, no drawing to show");
        } else if (action == "xref") {
            cmd_showView(frame, mainiViewFind("XRef"), entry, "There is no XRef for the given file");
        }
        if (!self)
            return;
    }
    if (values.hasClass && !values.cls.empty() && classIndex < 0)
        cmd_report(frame, "Class \"" + values.cls + "\" was not found in the current project",
                   cmdNotProcessedCaption);
    else if (values.hasFile && !values.file.empty() && fileIndex < 0)
        cmd_report(frame, "File \"" + values.file + "\" was not found in the current project",
                   cmdNotProcessedCaption);
}
