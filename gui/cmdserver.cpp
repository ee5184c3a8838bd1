// cmdserver.cpp - the command server in the browser's event loop (the channel itself is
// client/chanserve.h), and the main frame's side of the client's items.
#include "gui/cmdserver.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "browse/classbr.h"
#include "browse/maini.h"
#include "client/chanconn.h"
#include "client/chanpath.h"
#include "client/chanserve.h"
#include "gui/classbrowser.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "gui/maincmds.h"
#include "gui/openplan.h"
#include "gui/projcfg.h"
#include "gui/project.h"
#include "gui/runframes.h"
#include "gui/runguard.h"
#include "gui/sourceview.h"
#include "gui/shell.h"
#include "gui/views.h"
#include "gui/wxhelp.h"
#include "runtime/mem.h"

namespace {

std::string cmd_lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Client commands handed to the main frame and not yet answered: new pokes are asked to
// wait until they are, so an action that yields (opening a project, loading a drawing)
// never runs under the next one.
int cmd_pending = 0;

// The toolkit's side of the channel's event loop: a descriptor watch per socket. A watch
// goes at once (the toolkit removes its source even from inside that source's callback);
// its handler, which the toolkit may still call in the same dispatch, is kept, disarmed,
// until the next tick.
class WxChanLoop : public ChanLoop {
public:
    std::function<void(int fd, bool read)> ready;

    ~WxChanLoop() override
    {
        for (auto &[fd, w] : watches_)
            delete w.source;
    }
    void watch(int fd, bool read, bool write) override
    {
        unwatch(fd);
        auto handler = std::make_shared<Handler>(this, fd);
        int flags = (read ? wxEVENT_SOURCE_INPUT : 0) | (write ? wxEVENT_SOURCE_OUTPUT : 0) |
                    wxEVENT_SOURCE_EXCEPTION;
        wxEventLoopSource *source = wxEventLoopBase::AddSourceForFD(fd, handler.get(), flags);
        watches_[fd] = Watch{handler, source};
    }
    void unwatch(int fd) override
    {
        auto at = watches_.find(fd);
        if (at == watches_.end())
            return;
        at->second.handler->fd = -1;
        delete at->second.source;
        retired_.push_back(at->second.handler);
        watches_.erase(at);
    }
    // Frees the handlers retired since the last call: no toolkit callback is running now.
    void sweep() { retired_.clear(); }

private:
    struct Handler : wxEventLoopSourceHandler {
        WxChanLoop *loop;
        int fd;
        Handler(WxChanLoop *l, int f) : loop(l), fd(f) { }
        void OnReadWaiting() override { fire(true); }
        void OnWriteWaiting() override { fire(false); }
        void OnExceptionWaiting() override { fire(true); }
        void fire(bool read)
        {
            if (fd >= 0 && loop->ready)
                loop->ready(fd, read);
        }
    };
    struct Watch {
        std::shared_ptr<Handler> handler;
        wxEventLoopSource *source = nullptr;
    };
    std::map<int, Watch> watches_;
    std::vector<std::shared_ptr<Handler>> retired_;
};

long long cmd_now() { return chanNowMs(); }

// Every modal dialog the browser shows passes here: the ones on the screen are known (a
// message box runs the toolkit's own loop, which no event loop of ours tells), and while a
// client's command is carried out none is shown at all: a box would hold the editor's link
// until someone closes it. Such a box is answered Cancel (the safe answer to a question;
// an OK box minds no answer) and its text kept for the client.
class ModalWatch : public wxModalDialogHook {
public:
    std::set<wxDialog *> shown;
    int quiet = 0;
    std::vector<std::string> kept;

protected:
    int Enter(wxDialog *dialog) override
    {
        if (!quiet) {
            shown.insert(dialog);
            return wxID_NONE;
        }
        std::string text = dialog->GetTitle().utf8_string();
        if (auto *box = dynamic_cast<wxMessageDialogBase *>(dialog))
            text = (box->GetMessage() + " " + box->GetExtendedMessage()).Strip(wxString::both).utf8_string();
        for (char &c : text)
            if (c == '\n')
                c = ' ';
        kept.push_back(text);
        return wxID_CANCEL;
    }
    void Exit(wxDialog *dialog) override { shown.erase(dialog); }
};

ModalWatch &cmd_modal()
{
    static ModalWatch *watch = nullptr;
    if (!watch) {
        watch = new ModalWatch;  // lives as long as the process
        watch->Register();
    }
    return *watch;
}

// No modal dialog shows for the life of this scope (but while release()d); the texts of
// those that would have are what the client is told.
class QuietBoxes {
public:
    QuietBoxes() : from(cmd_modal().kept.size()) { cmd_modal().quiet++; }
    ~QuietBoxes() { release(); }
    void release()
    {
        if (held)
            cmd_modal().quiet--;
        held = false;
    }
    // The first box kept since this scope began (empty: none).
    std::string first() const
    {
        const std::vector<std::string> &kept = cmd_modal().kept;
        return kept.size() > from ? kept[from] : std::string();
    }

private:
    size_t from;
    bool held = true;
};

// A dialog that runs its own event loop, or a message box on the screen: a command carried
// out now would run inside it.
bool cmd_dialogShown()
{
    wxEventLoopBase *active = wxEventLoopBase::GetActive();
    return (active && !active->IsMain()) || !cmd_modal().shown.empty();
}

int cmd_dialogsOpen()
{
    std::set<wxWindow *> open;
    for (wxWindow *w : wxTopLevelWindows)
        if (dynamic_cast<wxDialog *>(w) && w->IsShown())
            open.insert(w);
    open.insert(cmd_modal().shown.begin(), cmd_modal().shown.end());
    return static_cast<int>(open.size());
}

// What refuses a client command for good now (empty: nothing). A dialog comes first: one
// that a run or an opening shows holds the browser until it is closed, not until the run
// ends. The file named at start-up opens under the run guard, but that is the browser
// loading: its commands are asked to wait (cmd_busy), not refused. An action that closes or
// replaces the project is refused while the project's configuration has edits not saved.
std::string cmd_refusal(const std::string &action = std::string())
{
    if (cmd_dialogShown())
        return "The browser shows a dialog: close it first.";
    if (RunGuard::active() && !shellBusy(ShellBusy::StartupOpening))
        return RUNGUARD_REFUSED;
    for (const char *closing : {"close", "open", "exit"})
        if (cmd_lower(action) == closing && ProjectConfigEditsUnsettled())
            return PROJCFG_EDITS_REFUSED;
    return std::string();
}

// The status line repeats a refusal: the user at the browser sees why the editor's command
// did nothing.
void cmd_sayRefusal(const CommandAnswer &a)
{
    if (a.kind != CHAN_REFUSED || a.text.empty() || !theReadyMainFrame)
        return;
    std::string line = a.text;
    for (char &c : line)
        if (c == '\n')
            c = ' ';
    theReadyMainFrame->SetStatusText(wxString::FromUTF8(line));
}

}  // namespace

std::string cmdRefusalWord(const CommandValues &values)
{
    MainFrame *frame = theReadyMainFrame;
    if (values.hasProject && !values.project.empty() && frame &&
        (!frame->ProjectOpen() || frame->OpenSession().project()->projectFile != values.project))
        return "open";
    return values.hasAction ? values.action : std::string();
}

std::string cmdRefusal(const std::string &word) { return cmd_refusal(word); }

void cmdWatchModalBoxes() { cmd_modal(); }

namespace {

std::string cmd_busy()
{
    if (!theReadyMainFrame || shellBusy(ShellBusy::StartupOpening))
        return "Please wait: the browser is loading";
    if (cmd_pending)
        return "Please wait: the last client command is being carried out";
    return std::string();
}

}  // namespace

class CommandServer : public ChanHandler {
public:
    CommandServer() : chan(loop, *this, chanTopic)
    {
        live = this;
        cmd_modal();
        loop.ready = [this](int fd, bool read) {
            if (read)
                chan.readable(fd, cmd_now());
            else
                chan.writable(fd);
        };
        ticker.Bind(wxEVT_TIMER, [this](wxTimerEvent &) { Tick(); });
        ticker.Start(CHANSRV_TICK_MS);
    }
    ~CommandServer() override
    {
        ticker.Stop();
        if (live == this)
            live = nullptr;
    }

    void request(uint64_t peer, const ChanMessage &m) override
    {
        if (m.kind == CHAN_POKE) {
            Host host;
            cmdPoke(values[peer], host, m.item, m.data, Answerer(peer));
        } else if (m.kind == CHAN_EXECUTE) {
            Execute(peer, m.data);
        } else {
            Request(peer, m.item);
        }
    }
    void closed(uint64_t peer) override { values.erase(peer); }
    void log(const std::string &line) override
    {
        std::fprintf(stderr, "varnlok_c: command channel: %s\n", line.c_str());
    }
    void notice(int, const std::string &text) override
    {
        if (text.empty())
            return;
        std::fprintf(stderr, "varnlok_c: %s\n", text.c_str());
        pendingNotice = text;
        lastNotice = text;
        ShowNotice();
    }

    static CommandReply Answerer(uint64_t peer)
    {
        return [peer](const CommandAnswer &a) {
            cmd_sayRefusal(a);
            if (live)
                live->chan.answer(peer, a.kind, a.text, cmd_now());
        };
    }

    static CommandServer *live;  // the one server, null once deleted
    // Declared before the channel, which tells closed() and unwatches as it goes.
    std::map<uint64_t, CommandValues> values;
    std::string pendingNotice, lastNotice;
    WxChanLoop loop;
    ChanServer chan;
    wxTimer ticker;

private:
    class Host : public CommandHost {
    public:
        std::string busyReason() override { return cmd_busy(); }
        std::string refusalReason() override { return cmd_refusal(); }
        void syncToEditorSelection(const EditorSelection &selection, CommandReply reply) override
        {
            Defer(reply, [selection](MainFrame &frame, std::vector<CommandReport> &, const CommandReply &) {
                return cmdSyncToEditorSelection(frame, selection);
            });
        }
        void clientAction(const CommandValues &values, CommandReply reply) override
        {
            Defer(reply, [values](MainFrame &frame, std::vector<CommandReport> &reports, const CommandReply &early) {
                return cmdDoClientAction(frame, values, &reports, early);
            }, cmdRefusalWord(values));
        }

    private:
        // Carried out once the socket's handler has returned, from the event loop itself:
        // the work opens and closes windows and yields, and an analysis runs in it, which
        // nested in another handler's yield would hold the browser still until it ended.
        // New pokes wait until it is done. The work may answer before it returns (an
        // analysis once its run has begun); the client hears the first answer only.
        static void Defer(CommandReply reply,
                          std::function<CommandAnswer(MainFrame &, std::vector<CommandReport> &,
                                                      const CommandReply &early)> work,
                          const std::string &action = std::string())
        {
            cmd_pending++;
            CallWhenSettled([reply, work, action]() {
                auto answered = std::make_shared<bool>(false);
                CommandReply once = [reply, answered](const CommandAnswer &a) {
                    if (*answered)
                        return;
                    *answered = true;
                    reply(a);
                };
                std::vector<CommandReport> reports;
                CommandAnswer answer;
                std::string refusal = cmd_refusal(action);
                if (!theReadyMainFrame)
                    answer = {CHAN_REFUSED, "The browser is closing."};
                else if (!refusal.empty())
                    answer = {CHAN_REFUSED, refusal};
                else
                    answer = work(*theReadyMainFrame, reports, once);
                once(answer);
                // The client prints the report: a box here would hold the editor's link
                // until someone closes it. The status line says it in the browser.
                if (theReadyMainFrame && !reports.empty()) {
                    cmdLastReport = reports.back().text;
                    theReadyMainFrame->SetStatusText(wxString::FromUTF8(cmdLastReport));
                }
                cmd_pending--;
            });
        }
    };

    void Execute(uint64_t peer, const std::string &data)
    {
        if (!theReadyMainFrame) {
            chan.answer(peer, CHAN_BUSY, "Please wait: the browser is loading", cmd_now());
            return;
        }
        std::string text = data.substr(0, data.find('\0'));
        if (text.size() > 280)
            text.resize(280);
        theReadyMainFrame->SetStatusText(wxString::FromUTF8("Execute command: " + text));
        chan.answer(peer, CHAN_DONE, std::string(), cmd_now());
    }
    void Request(uint64_t peer, const std::string &item)
    {
#ifdef VLK_TEST_HOOKS
        if (item == "teststate") {
            chan.answer(peer, CHAN_DONE, cmdStateReport(), cmd_now());
            return;
        }
        // "testmenu N": the main frame carries out menu command N as a menu choice does,
        // once the request has returned.
        long command = 0;
        if (item.rfind("testmenu ", 0) == 0 && wxString::FromUTF8(item.substr(9)).ToLong(&command) &&
            theReadyMainFrame) {
            theReadyMainFrame->CallAfter([command]() {
                if (!theReadyMainFrame)
                    return;
                wxCommandEvent event(wxEVT_MENU, static_cast<int>(command));
                theReadyMainFrame->GetEventHandler()->ProcessEvent(event);
            });
            chan.answer(peer, CHAN_DONE, "1", cmd_now());
            return;
        }
#endif
        chan.answer(peer, CHAN_REFUSED, "Unknown request \"" + item + "\".", cmd_now());
    }
    void Tick()
    {
        loop.sweep();
        chan.tick(cmd_now());
        ShowNotice();
    }
    // The status line says what the server last noticed, once the main frame shows and
    // the start-up has settled.
    void ShowNotice()
    {
        MainFrame *f = theReadyMainFrame;
        if (pendingNotice.empty() || !f || !f->IsShown() || shellBusy(ShellBusy::StartupOpening) || RunGuard::active())
            return;
        f->SetStatusText(wxString::FromUTF8(pendingNotice));
        pendingNotice.clear();
    }
};

CommandServer *CommandServer::live = nullptr;

namespace {

CommandServer *cmd_createServer(const std::string &service)
{
    // Kept even when the folder is refused: its notice waits for the status line.
    auto *server = new CommandServer;
    server->chan.start(chanDefaultDir(), service, cmd_now());
    return server;
}

void cmd_endServer(CommandServer *server, bool release)
{
    if (!server)
        return;
    server->chan.shutdown();
    if (release)
        delete server;
}

}  // namespace

void cmdserverInstall() { setCommandServerFactory(cmd_createServer, cmd_endServer); }

std::string cmdserverNotice() { return CommandServer::live ? CommandServer::live->lastNotice : std::string(); }

bool cmdserverOtherServes() { return CommandServer::live && CommandServer::live->chan.state() == CHANSRV_WAITING; }

CommandAnswer cmdSyncToEditorSelection(MainFrame &frame, const EditorSelection &selection)
{
    if (!selection.error.empty()) {
        frame.SetStatusText(wxString::FromUTF8(selection.error));
        return {CHAN_REFUSED, selection.error};
    }
    if (!frame.Locator() || !frame.OpenSession().databaseOpen()) {
        const char *text = "No database is open: the editor selection is not shown";
        frame.SetStatusText(text);
        return {CHAN_REFUSED, text};
    }
    // A file the database does not hold is said, never passed over for the name alone.
    if (selection.hasFile && !selection.file.empty()) {
        mainiAllFilesEnsure();
        if (get_FileEntityIndex(selection.file.c_str()) < 0) {
            std::string text = "File \"" + selection.file + "\" is not in the database";
            frame.SetStatusText(wxString::FromUTF8(text));
            return {CHAN_REFUSED, text};
        }
    }
    int row = frame.Locator()->SelectByName(selection.name, selection.hasFile ? &selection.file : nullptr,
                                            selection.hasLine ? selection.line : 0,
                                            selection.hasColumn ? selection.column : 0);
    frame.Locator()->Refresh();
    if (row >= 0)
        return {CHAN_DONE, std::string()};
    std::string text = "No entity \"" + selection.name + "\" is listed";
    frame.SetStatusText(wxString::FromUTF8(text));
    return {CHAN_REFUSED, text};
}

std::string cmdStateReport()
{
    std::string r;
    MainFrame *f = theReadyMainFrame;
    if (!f)
        return "frame none\n";
    r += "pid " + std::to_string(getpid()) + "\n";
    r += "status " + f->StatusText().utf8_string() + "\n";
    const Session &session = f->OpenSession();
    r += "database " + session.title() + "\n";
    r += "project " + (session.project() ? session.project()->projectFile : std::string()) + "\n";
    r += std::string("iconized ") + (f->IsIconized() ? "1" : "0") + "\n";
    r += "dialogs " + std::to_string(cmd_dialogsOpen()) + "\n";
    r += std::string("run ") + (RunGuard::active() ? "1" : "0") + "\n";
    if (CommandServer *s = CommandServer::live) {
        int st = s->chan.state();
        r += std::string("server ") +
             (st == CHANSRV_SERVING ? "serving" : st == CHANSRV_WAITING ? "waiting" : "off") +
             " peers " + std::to_string(s->chan.peerCount()) + "\n";
    }
    if (f->Locator()) {
        LocatorModel &m = f->Locator()->Model();
        int row = m.selectedRow;
        r += "locator rows " + std::to_string(m.shownCount()) + " selected " + std::to_string(row);
        if (row >= 0)
            for (int col = 0; col < m.columns().count(); col++)
                r += " | " + m.cellText(row, col);
        r += "\n";
    }
    struct Entry {
        const char *name;
        ViewFamily family;
    } lists[] = {{"drawing", ViewFamily::Drawing}, {"filebrowser", ViewFamily::FileBrowser}};
    std::string title;
    for (const Entry &e : lists) {
        for (int n = 1; viewWindows(e.family).titleAt(n, title); n++)
            r += std::string(e.name) + " " + title + "\n";
    }
    for (int n = 1; viewWindows(ViewFamily::ClassBrowser).titleAt(n, title); n++)
        r += "classbrowser " + title + "\n";
    if (ClassBrowserFrame *c = currentClassBrowser) {
        r += "classbrowser current tab " + std::to_string(c->currentTab());
        if (SourceTextCanvas *view = c->sourceView())
            r += " source " + view->fileName() + " line " + std::to_string(view->highlightLine);
        r += "\n";
    }
    r += std::string("analyze ") + (toolWindow(ToolWindow::Analyze) ? "open" : "none") + "\n";
    r += "report " + cmdLastReport + "\n";
    return r;
}

std::function<void(const std::string &text, const std::string &caption)> cmdReportHook;
std::string cmdLastReport;

void cmdShowReports(MainFrame &frame, const std::vector<CommandReport> &reports)
{
    wxWeakRef<MainFrame> self(&frame);
    for (const CommandReport &r : reports) {
        if (!self)
            return;
        cmdLastReport = r.text;
        if (frame.IsIconized())
            frame.Iconize(false);
        frame.Show();
        frame.Raise();
        if (cmdReportHook)
            cmdReportHook(r.text, r.caption);
        else
            wxMessageBox(wxString::FromUTF8(r.text), wxString::FromUTF8(r.caption),
                         wxOK | wxICON_INFORMATION, &frame);
    }
}

namespace {

const char *const cmdNotAvailableCaption = "Drawing Not Available";
const char *const cmdNotProcessedCaption = "Client Command Not fully processed";

// The outcome of one client action: the first failure decides the client's answer, every
// report is shown.
struct ActionOutcome {
    std::vector<CommandReport> reports;
    std::string failure;
    CommandReply early;  // told the answer before the action returns, when it goes on after it
    CommandAnswer answer() const
    {
        return failure.empty() ? CommandAnswer{CHAN_DONE, std::string()} : CommandAnswer{CHAN_REFUSED, failure};
    }
    void fail(const std::string &text)
    {
        if (failure.empty())
            failure = text;
    }
    void report(const std::string &text, const std::string &caption)
    {
        reports.push_back({text, caption});
        fail(text);
    }
};

void cmd_runKnown(MainFrame &frame, int id, const std::string &action, ActionOutcome &out)
{
    if (menuCommandKnown(id) && menuItemEnabled(id, frame.CurrentMenuState())) {
        frame.RunCommand(id);
        return;
    }
    std::string text = "Client command \"" + action + "\" is not available";
    frame.SetStatusText(wxString::FromUTF8(text));
    out.fail(text);
}

// Shows view for history entry entry in a new drawing window when it applies, else the report.
void cmd_showView(int view, int entry, const std::string &report, ActionOutcome &out)
{
    if (view > 0 && mainiViewApplies(entry, view)) {
        if (openView(ViewRequest::drawing(view, entry)))
            return;
    }
    out.report(report, cmdNotAvailableCaption);
}

// A File Browser on the file of history entry entry, at its line, with name selected there.
void cmd_showSource(MainFrame &frame, int entry, const std::string &name, ActionOutcome &out)
{
    char *file = nullptr;
    long line = mainiHistoryFileLine(entry, &file);
    std::string path = file ? file : "";
    memFree(file, "cmdDoClientAction");
    std::string found;
    if (path.empty() || !frame.LocateSourceFile(path, found)) {
        frame.SetStatusText("Source file not found");
        out.fail("Source file not found" + (path.empty() ? std::string() : ": " + path));
        return;
    }
    if (wxFrame *browser = openView(ViewRequest::fileBrowser(found, line, name))) {
        browser->Raise();
        frame.RebuildWindowsMenu();
    }
}

// Why OpenFile cannot open what it would find for a name (the project, ".vdc" added, else
// the database, ".vdb" added); empty when it may try.
std::string cmd_openProblem(const std::string &name)
{
    std::string problem = cmdOpenFileProblem(openProjectName(name), true);
    if (problem != CMD_NOT_FOUND)
        return problem;
    return cmdOpenFileProblem(openDatabaseName(name), false);
}

void cmd_action(MainFrame &frame, const CommandValues &values, ActionOutcome &out, QuietBoxes &quiet);

}  // namespace

CommandAnswer cmdDoClientAction(MainFrame &frame, const CommandValues &values,
                                std::vector<CommandReport> *reports, const CommandReply &early)
{
    ActionOutcome out;
    out.early = early;
    if (RunGuard::active()) {
        frame.SetStatusText(RUNGUARD_REFUSED);
        return {CHAN_REFUSED, RUNGUARD_REFUSED};
    }
    {
        // A box the action would raise is not shown: the client is told its text instead.
        QuietBoxes quiet;
        cmd_action(frame, values, out, quiet);
        if (!quiet.first().empty())
            out.fail(quiet.first());
    }
    if (reports)
        *reports = out.reports;
    else
        cmdShowReports(frame, out.reports);
    return out.answer();
}

namespace {

void cmd_action(MainFrame &frame, const CommandValues &values, ActionOutcome &out, QuietBoxes &quiet)
{
    const std::string action = cmd_lower(values.action);
    wxWeakRef<MainFrame> self(&frame);
    // Project paths keep their "/" and compare exactly.
    if (values.hasProject && !values.project.empty() &&
        (!frame.ProjectOpen() || frame.OpenSession().project()->projectFile != values.project ||
         action == "open")) {
        // Checked before anything open is closed: what cannot be opened leaves all as it is.
        std::string problem = cmd_openProblem(values.project);
        if (problem.empty()) {
            frame.OpenFile(values.project);
            if (!self)
                return;
            // The opening said something in a box: that is the client's answer.
            if (!quiet.first().empty()) {
                out.fail(quiet.first());
                return;
            }
        } else if (problem == CMD_NOT_FOUND) {
            out.report(problem, "File Not found");
            return;
        } else {
            out.fail(problem);
            return;
        }
    }

    if (action == "exit") {
        frame.Close(false);
        if (self && !frame.IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(&frame)) {
            std::string why = frame.StatusText().utf8_string();
            out.fail(why.empty() ? std::string("The browser did not close.") : why);
        }
        return;
    }
    if (action == "iconize") {
        frame.Iconize(true);
        return;
    }
    if (action == "close") {
        if (frame.ProjectOpen())
            frame.CloseProject();
        if (!frame.CloseAllViews())
            out.fail("A window of the browser refused to close.");
        frame.RebuildWindowsMenu();
        frame.UpdateMenusAndStatus();
        return;
    }
    if (action == "hypergrep") {
        cmd_runKnown(frame, CMD_GREP_CLIENT, action, out);
        return;
    }
    if (action == "open")
        return;
    if (!frame.ProjectOpen()) {
        out.fail("No project is open in the browser.");
        return;
    }
    if (action == "findclass") {
        if (frame.OpenSession().databaseOpen())
            cmd_runKnown(frame, CMD_FIND_CLASS, action, out);
        else
            out.fail("The project's database is not open.");
        return;
    }
    if (action == "configure") {
        cmd_runKnown(frame, CMD_CONFIGURE, action, out);
        if (self) {
            frame.Show();
            frame.Raise();
        }
        return;
    }
    if (action == "analyze") {
        // The analysis starts at once, as the updated-files window's Analyze button starts
        // it: an editor that asks for an analysis wants the database rebuilt.
        if (!menuItemEnabled(CMD_ANALYZE, frame.CurrentMenuState())) {
            out.fail("The project cannot be analysed now.");
            return;
        }
        // The check of changed files that opening showed gives way, as its own Analyze
        // button does: the new database opens after the run, not before it.
        frame.CancelUpdatedFilesCheck();
        frame.ShowAnalyzeFrame();
        auto *run = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
        if (!run) {
            out.fail("The analysis window could not be opened.");
            return;
        }
        // The run is started here, not posted for later: the client hears that it began
        // (or why it did not) as soon as it holds the browser, and never "done" for a run
        // that does not come. The run goes on after the answer, until it ends.
        wxWeakRef<AnalyzeFrame> runRef(run);
        bool began = false;
        run->Build([&out, &quiet, &began](const std::string &refusal) {
            if (!refusal.empty())
                out.fail(refusal);
            began = refusal.empty();
            // The run's own questions (Abort) are the user's at its window.
            quiet.release();
            if (out.early)
                out.early(out.answer());
        });
        // Nobody is at the run window to press its Close: the database opens now, as Close
        // opens it after a run the user started. A run that was aborted leaves that
        // question to the user there.
        if (began && self && runRef && runRef->LastState() == 0)
            runRef->LoadDatabase();
        return;
    }

    int classIndex = -1, fileIndex = -1;
    if (frame.OpenSession().databaseOpen()) {
        if (values.hasClass)
            classIndex = mainiClassFind(values.cls.c_str());
        if (values.hasFile) {
            mainiAllFilesEnsure();
            fileIndex = get_FileEntityIndex(values.file.c_str());
        }
    }
    if (classIndex >= 0 && mainiClassToHistory(classIndex)) {
        int entry = nextHistoryEntry();
        if (action == "viewsource") {
            cmd_showSource(frame, entry, values.cls, out);
        } else if (action == "viewsourcedecl") {
            openView(ViewRequest::findClass(CLSBR_TAB_SOURCE, entry));
        } else if (action == "viewderived") {
            cmd_showView(derivedClassesView, entry, "There are no Derived Classes for the given class", out);
        } else if (action == "viewbase") {
            cmd_showView(baseClassesView, entry, "There are no Base Classes for the given class", out);
        } else if (action == "xref") {
            cmd_showView(mainiViewFind("XRef"), entry, "There is no XRef for the given class", out);
        } else if (action == "hypergrepfor") {
            frame.OpenGrep(values.cls);
        } else if (action == "browseclass") {
            openView(ViewRequest::findClass(CLSBR_TAB_MEMBERS, entry));
        }
        if (!self)
            return;
    }
    if (fileIndex >= 0 && mainiFileToHistory(fileIndex)) {
        int entry = nextHistoryEntry();
        if (action == "viewsource") {
            cmd_showSource(frame, entry, values.hasClass ? values.cls : std::string(), out);
        } else if (action == "viewdeclaration") {
            cmd_showView(mainiViewFind("Declaration"), entry, "There is no Declaration for the given file", out);
        } else if (action == "viewinclude") {
            cmd_showView(mainiViewFind("Include"), entry,
                         "File does not include anything, no drawing to show", out);
        } else if (action == "viewincludeby") {
            cmd_showView(mainiViewFind("Includeby"), entry,
                         "File is not included by any files in the project, no drawing to show", out);
        } else if (action == "xref") {
            cmd_showView(mainiViewFind("XRef"), entry, "There is no XRef for the given file", out);
        }
        if (!self)
            return;
    }
    if (values.hasClass && !values.cls.empty() && classIndex < 0)
        out.report("Class \"" + values.cls + "\" was not found in the current project", cmdNotProcessedCaption);
    else if (values.hasFile && !values.file.empty() && fileIndex < 0)
        out.report("File \"" + values.file + "\" was not found in the current project", cmdNotProcessedCaption);
    else if (!frame.OpenSession().databaseOpen() && (values.hasClass || values.hasFile))
        out.fail("The project's database is not open.");
}

}  // namespace
