// shell.h - the globals of the browser's shell that every window reads, the entity history
// counter and the text measuring of the diagram layouts.
//
// Pointers to single windows are null while the window does not exist; each such window
// sets its pointer when it opens and clears it when it closes. theMainFrame is set inside
// the main frame's constructor, theReadyMainFrame only once the constructor has returned
// (start-up code tests that one).
#ifndef VLK_GUI_SHELL_H
#define VLK_GUI_SHELL_H

#include <string>

class MainFrame;
class ColourScheme;
class CommandServer;
class wxFrame;
class wxFont;
class wxMemoryDC;
class wxPrintData;

extern MainFrame *theMainFrame;
extern MainFrame *theReadyMainFrame;
extern ColourScheme *theColourScheme;
extern int thePopupEntry;       // history entry whose views were last listed
extern int derivedClassesView;  // view numbers found at each database open, 0 none
extern int baseClassesView;
extern int printingInProgress;  // set while a printout draws
extern int ddePokeBusy;         // set while the command server handles a poke
extern int locatorMouseBusy;    // set while the locator's mouse handler runs
extern int startupFileOpening;  // set from the main frame's first showing until the file named at start has opened
extern wxFrame *theProjectConfigFrame;
extern wxFrame *theAnalyzeFrame;
extern wxFrame *theReportsFrame;
extern wxFrame *theMetricsFrame;
extern wxPrintData *thePrintData;  // the default print set-up: Letter paper

// Sequence numbers of new drawing windows: declaration, text and tree drawings.
extern int declarationDrawingCount, textDrawingCount, treeDrawingCount;

// The command server hook: the command channel's module installs a factory before
// start-up; without one no server is created. endCommandServer(false) gives the socket up
// at once (the main frame is closing, so a browser started meanwhile can take it over);
// endCommandServer(true) deletes the server (the program ends).
extern CommandServer *theCommandServer;
typedef CommandServer *(*CommandServerFactory)(const std::string &service);
typedef void (*CommandServerEnd)(CommandServer *server, bool release);
void setCommandServerFactory(CommandServerFactory factory, CommandServerEnd end);
CommandServer *createCommandServer(const std::string &service);
void endCommandServer(bool release);

// The entity history: every call into the browsing services that appends an entry is
// followed by exactly one nextHistoryEntry, which gives that entry's number. The core
// counts the entries, so a call that appended nothing never shifts later numbers.
int nextHistoryEntry();

// The measuring context of the diagram layouts: one persistent memory device context on a
// 1 x 1 bitmap. Canvases set its font before they ask for a layout.
extern wxMemoryDC *measureDC;
void measureInit();
void measureSetFont(const wxFont &font);
// Text extent in measureDC's font, scaled by the print box factor while printing.
void measureTextCallback(const char *text, int *width, int *height);

#endif
