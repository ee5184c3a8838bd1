// cmdserver.cpp - the command server in the browser's event loop (the channel itself is
// client/chanserve.h), and the main frame's side of the client's items.
#include "gui/cmdserver.h"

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
#include "client/chanactions.h"
#include "client/chanconn.h"
#include "client/chanpath.h"
#include "client/chanserve.h"
#include "gui/classbrowser.h"
#include "gui/locpanel.h"
#include "gui/mainframe.h"
#include "gui/maincmds.h"
#include "guicore/openplan.h"
#include "gui/projcfg.h"
#include "guicore/project.h"
#include "gui/runframes.h"
#include "guicore/runguard.h"
#include "gui/sourceview.h"
#include "gui/shell.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"
#include "runtime/mem.h"
#include "runtime/shown.h"

namespace {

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
// ends. The file named at start-up, and any project or database, opens under the run guard,
// but that is the browser loading: its commands are asked to wait (cmd_busy), not refused. An action that closes or
// replaces the project is refused while the project's configuration has edits not saved.
std::string cmd_refusal(const std::string &action = std::string())
{
    if (cmd_dialogShown())
        return "The browser shows a dialog: close it first.";
    if (RunGuard::active() && !shellBusy(ShellBusy::StartupOpening) && !shellBusy(ShellBusy::Opening))
        return RUNGUARD_REFUSED;
    const ChanAction *row = chanActionFind(action);
    if (row && (row->flags & CHANACT_REPLACES_PROJECT) && ProjectConfigEditsUnsettled())
        return PROJCFG_EDITS_REFUSED;
    return std::string();
}

// The status line repeats a refusal: the user at the browser sees why the editor's command
// did nothing. A box's text may name what it was given as it was given: the line shows
// control characters as names are shown.
void cmd_sayRefusal(const CommandAnswer &a)
{
    if (a.kind != CHAN_REFUSED || a.text.empty() || !theReadyMainFrame)
        return;
    std::string line = a.text;
    for (char &c : line)
        if (c == '\n')
            c = ' ';
    theReadyMainFrame->SetStatusText(wxString::FromUTF8(strShown(line)));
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
    if (shellBusy(ShellBusy::Opening))
        return "Please wait: the browser is opening a database";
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
    std::string pendingNotice;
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
            Defer(
                reply, [values](MainFrame &frame, std::vector<CommandReport> &reports, const CommandReply &early) {
                    return cmdDoClientAction(frame, values, &reports, early);
                },
                cmdRefusalWord(values));
        }

    private:
        // Carried out once the socket's handler has returned, from the event loop itself:
        // the work opens and closes windows and yields, and an analysis runs in it, which
        // nested in another handler's yield would hold the browser still until it ended.
        // New pokes wait until it is done. The work may answer before it returns (an
        // analysis once its run has begun); the client hears the first answer only.
        static void Defer(CommandReply reply,
                          std::function<CommandAnswer(MainFrame &, std::vector<CommandReport> &,
                                                      const CommandReply &early)>
                              work,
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
            std::string text = "File \"" + strShown(selection.file) + "\" is not in the database";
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
    std::string text = "No entity \"" + strShown(selection.name) + "\" is listed";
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
    r += std::string("opening ") + (shellBusy(ShellBusy::Opening) ? "1" : "0") + " busycursor " +
         (wxIsBusy() ? "1" : "0") + "\n";
    if (CommandServer *s = CommandServer::live) {
        int st = s->chan.state();
        r += std::string("server ") +
             (st == CHANSRV_SERVING ? "serving" : st == CHANSRV_WAITING ? "waiting"
                                                                        : "off") +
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

namespace {

// The main window shown and in front, as the editor's requests want it.
void cmd_bringForward(MainFrame &frame)
{
    if (frame.IsIconized())
        frame.Iconize(false);
    frame.Show();
    frame.Raise();
}

}  // namespace

void cmdShowReports(MainFrame &frame, const std::vector<CommandReport> &reports)
{
    wxWeakRef<MainFrame> self(&frame);
    for (const CommandReport &r : reports) {
        if (!self)
            return;
        cmdLastReport = r.text;
        cmd_bringForward(frame);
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

// What an action's code works with. An action on a class or a file runs once for each it
// acts on that the database holds, the class first: entry is then that one's history entry.
struct ActionRun {
    MainFrame &frame;
    const CommandValues &values;
    ActionOutcome &out;
    QuietBoxes &quiet;
    bool onClass = false;
    int entry = -1;
};

void cmd_runKnown(ActionRun &a, int id)
{
    if (menuCommandKnown(id) && menuItemEnabled(id, a.frame.CurrentMenuState())) {
        a.frame.RunCommand(id);
        return;
    }
    std::string text = "Client command \"" + strShown(a.values.action) + "\" is not available";
    a.frame.SetStatusText(wxString::FromUTF8(text));
    a.out.fail(text);
}

// Shows view for the run's entry in a new drawing window when it applies, else the report.
void cmd_showView(ActionRun &a, int view, const std::string &report)
{
    if (view > 0 && mainiViewApplies(a.entry, view)) {
        if (openView(ViewRequest::drawing(view, a.entry)))
            return;
    }
    a.out.report(report, cmdNotAvailableCaption);
}

// A File Browser on the file of the run's entry, at its line, with name selected there.
void cmd_showSource(ActionRun &a, const std::string &name)
{
    char *file = nullptr;
    long line = mainiHistoryFileLine(a.entry, &file);
    std::string path = file ? file : "";
    memFree(file, "cmdDoClientAction");
    std::string found;
    if (path.empty() || !a.frame.LocateSourceFile(path, found)) {
        a.frame.SetStatusText("Source file not found");
        a.out.fail("Source file not found" + (path.empty() ? std::string() : ": " + strShown(path)));
        return;
    }
    if (wxFrame *browser = openView(ViewRequest::fileBrowser(found, line, name))) {
        browser->Raise();
        a.frame.RebuildWindowsMenu();
    }
}

// The code of each action of client/chanactions.def.

void act_open(ActionRun &)
{
    // Opening the project named is what every action does first (cmd_action).
}

void act_exit(ActionRun &a)
{
    wxWeakRef<MainFrame> self(&a.frame);
    a.frame.Close(false);
    if (self && !a.frame.IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(&a.frame)) {
        std::string why = a.frame.StatusText().utf8_string();
        a.out.fail(why.empty() ? std::string("The browser did not close.") : why);
    }
}

void act_iconize(ActionRun &a) { a.frame.Iconize(true); }

void act_close(ActionRun &a)
{
    if (a.frame.ProjectOpen())
        a.frame.CloseProject();
    if (!a.frame.CloseAllViews())
        a.out.fail("A window of the browser refused to close.");
    a.frame.RebuildWindowsMenu();
    a.frame.UpdateMenusAndStatus();
}

void act_hypergrep(ActionRun &a) { cmd_runKnown(a, CMD_GREP_CLIENT); }

void act_findClass(ActionRun &a) { cmd_runKnown(a, CMD_FIND_CLASS); }

void act_configure(ActionRun &a)
{
    // The browser comes forward, then the configuration window in front of it: the window
    // the editor asked for is the one the user works in next, never left under the other.
    cmd_bringForward(a.frame);
    cmd_runKnown(a, CMD_CONFIGURE);
}

void act_analyze(ActionRun &a)
{
    // The analysis starts at once, as the updated-files window's Analyze button starts
    // it: an editor that asks for an analysis wants the database rebuilt.
    if (!menuItemEnabled(CMD_ANALYZE, a.frame.CurrentMenuState())) {
        a.out.fail("The project cannot be analysed now.");
        return;
    }
    // The check of changed files that opening showed gives way, as its own Analyze
    // button does: the new database opens after the run, not before it.
    wxWeakRef<MainFrame> self(&a.frame);
    a.frame.CancelUpdatedFilesCheck();
    const bool windowBefore = toolWindow(ToolWindow::Analyze) != nullptr;
    a.frame.ShowAnalyzeFrame();
    auto *run = toolWindowOf<AnalyzeFrame>(ToolWindow::Analyze);
    if (!run) {
        a.out.fail("The analysis window could not be opened.");
        return;
    }
    // The run is started here, not posted for later: the client hears that it began
    // (or why it did not) as soon as it holds the browser, and never "done" for a run
    // that does not come. The run goes on after the answer, until it ends.
    wxWeakRef<AnalyzeFrame> runRef(run);
    bool began = false;
    ActionOutcome &out = a.out;
    QuietBoxes &quiet = a.quiet;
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
    // opens it after a run the user started; an aborted run kept the previous one whole.
    if (began && self && runRef)
        runRef->LoadDatabase();
    // A refused run leaves no window of its own behind: the refusal is the client's answer,
    // and an empty run window would only stand in the user's way. One the user had open
    // stays.
    if (!began && !windowBefore && runRef)
        runRef->CloseRun();
}

void act_browseClass(ActionRun &a) { openView(ViewRequest::findClass(CLSBR_TAB_MEMBERS, a.entry)); }

void act_viewDerived(ActionRun &a)
{
    cmd_showView(a, derivedClassesView, "There are no Derived Classes for the given class");
}

void act_viewBase(ActionRun &a) { cmd_showView(a, baseClassesView, "There are no Base Classes for the given class"); }

void act_viewSourceDecl(ActionRun &a) { openView(ViewRequest::findClass(CLSBR_TAB_SOURCE, a.entry)); }

void act_hypergrepFor(ActionRun &a) { a.frame.OpenGrep(a.values.cls); }

// The class's definition, or the file with the class (when one is given) selected in it.
void act_viewSource(ActionRun &a) { cmd_showSource(a, a.values.hasClass ? a.values.cls : std::string()); }

void act_xref(ActionRun &a)
{
    cmd_showView(a, mainiViewFind("XRef"),
                 a.onClass ? "There is no XRef for the given class" : "There is no XRef for the given file");
}

void act_viewDeclaration(ActionRun &a)
{
    cmd_showView(a, mainiViewFind("Declaration"), "There is no Declaration for the given file");
}

void act_viewInclude(ActionRun &a)
{
    cmd_showView(a, mainiViewFind("Include"), "File does not include anything, no drawing to show");
}

void act_viewIncludeBy(ActionRun &a)
{
    cmd_showView(a, mainiViewFind("Includeby"), "File is not included by any files in the project, no drawing to show");
}

// The code of each row of chanActions, in the same order.
void (*const cmd_actionRuns[])(ActionRun &) = {
#define CHAN_ACTION(word, target, flags, run) run,
#include "client/chanactions.def"
#undef CHAN_ACTION
};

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
    // The poke was refused already when no row fits; this holds for a caller of its own.
    const ChanAction *row = chanActionFind(values.action);
    std::string misfit = row ? chanActionMisfit(*row, values.action, values.hasClass, values.cls,
                                                values.hasFile, values.file)
                             : chanActionUnknown(values.action);
    if (!misfit.empty()) {
        out.fail(misfit);
        return;
    }
    wxWeakRef<MainFrame> self(&frame);
    // Project paths keep their "/" and compare exactly.
    if (values.hasProject && !values.project.empty() &&
        (!frame.ProjectOpen() || frame.OpenSession().project()->projectFile != values.project ||
         (row->flags & CHANACT_OPENS_PROJECT))) {
        // Checked before anything open is closed: what cannot be opened leaves all as it is.
        bool missing = false;
        std::string problem = cmdOpenNameProblem(values.project, &missing);
        if (problem.empty()) {
            frame.OpenFile(values.project);
            if (!self)
                return;
            // The opening said something in a box: that is the client's answer.
            if (!quiet.first().empty()) {
                out.fail(quiet.first());
                return;
            }
        } else if (missing) {
            out.report(problem, "File Not found");
            return;
        } else {
            out.fail(problem);
            return;
        }
    }
    if ((row->flags & CHANACT_NEEDS_PROJECT) && !frame.ProjectOpen()) {
        out.fail("No project is open in the browser.");
        return;
    }
    if ((row->flags & CHANACT_NEEDS_DATABASE) == CHANACT_NEEDS_DATABASE && !frame.OpenSession().databaseOpen()) {
        out.fail("The project's database is not open.");
        return;
    }
    void (*run)(ActionRun &) = cmd_actionRuns[row - chanActions];
    ActionRun on{frame, values, out, quiet};
    if (row->target == CHANACT_ON_NOTHING) {
        run(on);
        return;
    }

    // A class or a file given is looked up whether the action takes it or not: one that is
    // not in the project is said.
    int classIndex = -1, fileIndex = -1;
    if (values.hasClass)
        classIndex = mainiClassFind(values.cls.c_str());
    if (values.hasFile) {
        mainiAllFilesEnsure();
        fileIndex = get_FileEntityIndex(values.file.c_str());
    }
    const bool onClass = row->target != CHANACT_ON_FILE, onFile = row->target != CHANACT_ON_CLASS;
    if (onClass && classIndex >= 0 && mainiClassToHistory(classIndex)) {
        on.onClass = true;
        on.entry = nextHistoryEntry();
        run(on);
        if (!self)
            return;
    }
    if (onFile && fileIndex >= 0 && mainiFileToHistory(fileIndex)) {
        on.onClass = false;
        on.entry = nextHistoryEntry();
        run(on);
        if (!self)
            return;
    }
    if (values.hasClass && !values.cls.empty() && classIndex < 0)
        out.report("Class \"" + strShown(values.cls) + "\" was not found in the current project",
                   cmdNotProcessedCaption);
    else if (values.hasFile && !values.file.empty() && fileIndex < 0)
        out.report("File \"" + strShown(values.file) + "\" was not found in the current project",
                   cmdNotProcessedCaption);
}

}  // namespace
