// cmdserver.h - the browser's command server on the per-user socket of chanpath.h, and what
// the client's items do in the main frame.
//
// cmdserverInstall registers the server's factory with the shell (before start-up). The
// channel itself (ownership of the socket, conversations, framing and limits) is
// client/chanserve.h; this module runs it in the toolkit's event loop and answers its
// requests. Pokes that do something ("FileSelection", "action") are carried out after the
// socket's handler has returned, one at a time; the client's answer says whether they were
// carried out, with the report's text (a class not found, a drawing that does not apply),
// which the status line shows too: no box holds the editor's link. While a run holds the
// browser (RunGuard) or a dialog runs its own loop, every poke is refused with the reason.
// What the server notices about the socket (another browser serves it, this one took it
// over, the folder is refused) goes to standard error and to the main frame's status line.
#ifndef VLK_GUI_CMDSERVER_H
#define VLK_GUI_CMDSERVER_H

#include <functional>
#include <string>
#include <vector>

#include "guicore/cmdcore.h"

class MainFrame;

void cmdserverInstall();
// Another browser serves the socket (this one waits to take it over).
bool cmdserverOtherServes();

// What the items "FileSelection" and "action" do in the main frame; CHAN_DONE (with the
// action's answer, when it gives one: ActionOutcome::say), or CHAN_REFUSED with the reason. cmdDoClientAction shows its reports itself, or with
// reports given leaves them there for cmdShowReports. An action that goes on after its
// outcome is known tells early that outcome first when given: "analyze" once its run holds
// the browser (or why it did not start), then returns when the run has ended.
CommandAnswer cmdSyncToEditorSelection(MainFrame &frame, const EditorSelection &selection);
CommandAnswer cmdDoClientAction(MainFrame &frame, const CommandValues &values,
                                std::vector<CommandReport> *reports = nullptr,
                                const CommandReply &early = {});
void cmdShowReports(MainFrame &frame, const std::vector<CommandReport> &reports);

// The reports go to an information box; with the hook set they go to it instead. The last
// report's text is kept.
extern std::function<void(const std::string &text, const std::string &caption)> cmdReportHook;
extern std::string cmdLastReport;

// Why a client's request is refused now (empty: it is not): a run, a dialog, or, for a
// request that would close or replace the project ("close", "open", "exit", or any that
// names another project), edits of the project's configuration not saved. The request
// counts as the word cmdRefusalWord gives.
std::string cmdRefusalWord(const CommandValues &values);
std::string cmdRefusal(const std::string &word);

// Starts watching modal boxes (once; later calls do nothing). Hooks are asked newest first,
// and a box that another hook answers is never shown and never reported closed: the watch
// is registered before any other hook, so that such a box never counts as shown. The
// command server starts it as it starts; a program that answers boxes with hooks of its own
// (the window tests) starts it first.
void cmdWatchModalBoxes();

// What the end-to-end tests read back through the request "teststate", which the server
// answers only when built with VLK_TEST_HOOKS: one "key value" line each for the status
// text, the database, the project file, the open dialogs, the server's state, the
// locator's selected row and its cells, the open view windows' titles and the last report.
std::string cmdStateReport();

#endif
