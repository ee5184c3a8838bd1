// services.h - what every window may use of the shell beyond its state: the status text,
// the main frame's menu commands, finding a source file that is not where it is named,
// starting a user tool or a program, closing every view and tool window, and applying
// changed source preferences. Each works without a main frame too (tests build windows
// alone): it then does what it can without one, as said below.
#ifndef VLK_GUI_SERVICES_H
#define VLK_GUI_SERVICES_H

#include <string>
#include <vector>

class wxString;

// The main frame's status text; nothing without a main frame.
void shellStatus(const wxString &text);
// Clears the main frame's status text when it still says said, once what it spoke of is
// gone; a text put there since stays.
void shellStatusClear(const wxString &said);
// A command of the main frame's menus, carried out as the menu carries it out (the
// drawings and the class browser send 221 Doroz Evur); nothing without a main frame.
void shellCommand(int id);

// The path itself when the file exists, else the first file of its name along the
// session's search paths, else one the user picks in a file selector titled "Looking for
// File not in set in current paths" (its folder then joins the search list: the project's,
// which is saved, or the database's). 0 with found empty when there is none, when the user
// cancels, or (without asking) when no main frame exists.
int shellLocateSource(const std::string &path, std::string &found);
// The same as a path: empty when the file is found nowhere.
std::string locateSourceFile(const std::string &path);

// Starts a user tool: the command's words and the arguments, without a shell and without
// waiting. With a main frame the status text names it ("Sent Command: ...") and a program
// that cannot be found or started is reported in a message box. True when started.
bool runExternalTool(const std::string &command, const std::vector<std::string> &arguments);
// Starts argv without a shell and without waiting; false when its program is not found
// along PATH or cannot be started (checked first, so the toolkit logs nothing of its own).
bool shellStartProgram(std::vector<std::string> argv);

// Asks every view window and single tool frame to close (not forced); false when one
// refused.
bool shellCloseAllViews();

// The source preferences in the settings file changed: the colour scheme and the tab stop
// take them, then every view hears settingsChanged (hub.h).
void shellApplySourceSettings();

#endif
