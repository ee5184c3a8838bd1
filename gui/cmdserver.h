// cmdserver.h - the browser's command server on the per-user socket of chanpath.h.
//
// cmdserverInstall registers the server's factory with the shell (before start-up). The
// factory checks the socket folder (created 0700 when missing), refuses an unsafe one with
// a message on standard error, and never takes over a live browser's socket: it first
// tries to connect and creates no server when something answers. A conversation is served
// only for the topic "VARNLOK_C ENTITY" and only while its peer (SO_PEERCRED) is this user.
// After each poke the item "status" answers "1" (accepted) or "0" (refused), since the
// socket transport does not carry a poke's result back to the client.
#ifndef VLK_GUI_CMDSERVER_H
#define VLK_GUI_CMDSERVER_H

#include <functional>
#include <string>

#include "gui/cmdcore.h"

class MainFrame;

void cmdserverInstall();

// What the items "FileSelection" and "action" do in the main frame.
void cmdSyncToEditorSelection(MainFrame &frame, const EditorSelection &selection);
void cmdDoClientAction(MainFrame &frame, const CommandValues &values);

// The reports of cmdDoClientAction (a class or file not found, a drawing that does not
// apply) go to an information box; with the hook set they go to it instead. The last
// report's text is kept.
extern std::function<void(const std::string &text, const std::string &caption)> cmdReportHook;
extern std::string cmdLastReport;

// What the end-to-end tests read back through the request "teststate", which the server
// answers only when built with VLK_TEST_HOOKS: one "key value" line each for the status
// text, the database, the project file, the locator's selected row and its cells, the
// open view windows' titles and the last report.
std::string cmdStateReport();

#endif
