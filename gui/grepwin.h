// grepwin.h - the Doroz Evur window: the search controls (GrepSearchPanel), the result list
// (GrepResultsCanvas) above a source preview in a splitter (GrepSplitter), and the frame
// (GrepResultsFrame) with its File menu. What the search decides lives in GrepSearch
// (grepcore.h); these classes read the controls, paint and turn events into its calls.
//
// Every window is in its family's registry (views.h) from its opening to its close; other
// windows open one with openView (ViewRequest::grep, ViewRequest::grepFile). A search runs
// inside the Search handler and lets events through: a second search request meanwhile is
// ignored, and a close request is refused while the panel is searching, which the status
// line says until the search ends. After Stop the
// search still finishes its current file: a close then is vetoed, remembered and carried
// out when the search returns, so the window is never deleted under its own loop. A window
// that has accepted a close is deleted at the next idle time, which a search's yields would
// reach: it starts no search any more (closing).
// File > Print Results prints the result lines, Print Selected File the preview's file
// (printouts.h); both wait for a search that found something.
#ifndef VLK_GUI_GREPWIN_H
#define VLK_GUI_GREPWIN_H

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "guicore/grepcore.h"
#include "guicore/hub.h"
#include "guicore/winlist.h"

class SourceTextCanvas;
class GrepSearchPanel;
class GrepResultsFrame;

enum {
    GREP_MENU_CLOSE = 1,
    GREP_MENU_PRINT_RESULTS = 10,
    GREP_MENU_PRINT_FILE = 11,
    GREP_MENU_FULL_PATH = 12,
    GREP_POPUP_VIEW_SOURCE = 5
};

class GrepSplitter : public wxSplitterWindow {
public:
    explicit GrepSplitter(wxWindow *parent);
};

class GrepResultsCanvas : public wxWindow {
public:
    GrepResultsCanvas(wxWindow *parent, GrepSearchPanel *panel);

    GrepSearchPanel *panel;
    wxFont listFont;
    int lineHeight = 1, charWidth = 1;
    wxScrollBar *vScroll, *hScroll;
    long selected = -1;
    long popupIndex = -1;
    int popupEntry = 0;      // the history entry of the popup's file, 0 none
    bool popupOpen = false;  // the popup's nested event loop runs

    void layout();
    void paintTo(wxDC &dc);
    // Mouse handling at a point of the list, as the event handler calls it.
    void mouseLeftDown(int x, int y);
    void mouseLeftDouble(int x, int y);
    void mouseRightDown(int x, int y);
    void runPopupCommand(int id);
    void openInFileBrowser(long index);
    // The list's first shown row and the point of result i's row (tests click there).
    long firstRow() const;
    wxPoint rowPoint(long index) const;

    // The item chosen by a popup; tests set a chooser instead of a person.
    static int (*popupChooser)(wxWindow *list, wxMenu &menu, int x, int y);

private:
    void OnPaint(wxPaintEvent &event);
    void OnSize(wxSizeEvent &event);
    void OnScroll(wxScrollEvent &event);
    void OnMouse(wxMouseEvent &event);
};

class GrepSearchPanel : public wxPanel {
public:
    explicit GrepSearchPanel(GrepResultsFrame *frame);

    GrepResultsFrame *frame;
    GrepSearch engine;
    wxFont panelFont;
    wxTextCtrl *searchForText, *directoryText, *filesText;
    wxCheckBox *analyzedFilesBox, *matchCaseBox, *wholeWordsBox, *regexBox, *subdirsBox;
    wxCheckBox *commentsBox, *stringsBox, *statementsBox, *inactiveBox;
    wxButton *searchButton, *stopButton, *browseButton;
    wxStaticText *searchInLabel;
    GrepSplitter *splitter;
    GrepResultsCanvas *resultsCanvas;
    SourceTextCanvas *preview;
    int panelHeight = 0;

    // Sets the file set: the analysed files (with a list) or a folder (without).
    void setAnalyzedFiles(const std::vector<std::string> *files);
    // Runs a search with the control values; ignored while one runs.
    void search();
    // "Stop".
    void stopSearch();
    // The Search In boxes changed: re-filter the lines found.
    void refilter();
    // Result i in the preview, its line marked, and the synced File Browsers follow.
    void showResult(long index);
    GrepOptions readOptions() const;
    GrepSearchIn readSearchIn() const;
    // Enables the folder controls or the analysed files' by analyzedFilesBox.
    void enableForFileSet();

    // A close was refused during the running search: the status line keeps saying so.
    bool closeRefused = false;

private:
    long lastPaint = 0;
    long lastYield = 0;
    void finishSearch();
    void OnSearch(wxCommandEvent &event);
    void OnStop(wxCommandEvent &event);
    void OnBrowse(wxCommandEvent &event);
    void OnRegex(wxCommandEvent &event);
    void OnAnalyzed(wxCommandEvent &event);
    void OnSearchIn(wxCommandEvent &event);
};

class GrepResultsFrame : public wxFrame, public ListedWindow {
public:
    // With files, the window searches the analysed files; with null a folder.
    explicit GrepResultsFrame(const std::vector<std::string> *files);
    ~GrepResultsFrame() override;

    GrepSearchPanel *searchPanel;
    // A close asked for while the search loop still runs, carried out when it returns.
    bool closePending = false;
    // The window has accepted a close and waits for its deletion: no search starts.
    bool closing = false;

    // A search or the result list's popup runs: a close now is refused, or (forced, or after
    // Stop) remembered and carried out when it ends.
    bool busy() const;
    // Runs the search after the caller's handler (which may close its own window while
    // the search yields); dropped when this window closes first.
    void searchLater();

    // Menu item 12: the other file name form, written to the settings.
    void toggleFullPath();
    // Menu items 10 and 11: the result lines, or the preview's file.
    void printResults(bool previewFile);

    std::string listTitle() const override;
    void listRaise() override;
    void listClose() override;
    // Drops the preview's highlighted token.
    void clearSelection();

private:
    HubLink onCleared, onSettings;
    void OnMenu(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
};

// A Doroz Evur window over the open database's files when one of them exists, else over a
// folder; added to its registry and shown.
GrepResultsFrame *openGrepWindow();
// The same; with a text, the text is searched as a whole word with its case, at once when
// the window searches the analysed files (the opener of ViewRequest::grep).
GrepResultsFrame *openGrepWindowFor(const std::string &text);
// Presets a new window to one file: its folder and name, not the analysed files; with a
// text, searches for it at once (the opener of ViewRequest::grepFile).
GrepResultsFrame *openGrepWindowForFile(const std::string &path, const std::string &text = "");

#endif
