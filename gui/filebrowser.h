// filebrowser.h - the File Browser: a top-level window with one source view, a find tool
// bar, menus, a Go To Line dialog and a "Sync" box; the services the source views use to
// make File Browsers follow an entity; the start of user tools.
//
// Every File Browser is in MainFrame::fileBrowsers from its opening to its close and is
// listed in the Windows menu. openFileBrowserAt is the one way to open one at a place.
#ifndef VLK_GUI_FILEBROWSER_H
#define VLK_GUI_FILEBROWSER_H

#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "gui/winlist.h"

class SourceTextCanvas;
class FileBrowserFrame;

enum {
    FB_PRINT = 3,
    FB_CLOSE = 5,
    FB_CASE = 11,
    FB_GOTO = 12,
    FB_GREP_FILE = 13,
    FB_COPY = 15,
    FB_PREFS = 16
};
enum { FB_TOOL_NEXT = 0,
       FB_TOOL_PREVIOUS = 1,
       FB_TOOL_GREP = 2 };

class FileBrowserToolBar : public wxToolBar {
public:
    explicit FileBrowserToolBar(FileBrowserFrame *frame);
    wxTextCtrl *findText;
    void setFindText(const wxString &text);
    void runTool(int tool);

private:
    FileBrowserFrame *frame;
    void OnText(wxCommandEvent &event);
    void OnEnter(wxCommandEvent &event);
    void OnTool(wxCommandEvent &event);
};

class FileBrowserFrame : public wxFrame, public ListedWindow {
public:
    FileBrowserFrame();
    ~FileBrowserFrame() override;

    FileBrowserToolBar *toolBar;
    SourceTextCanvas *view;
    wxCheckBox *syncBox;
    bool findForward = true;

    // Shows the file, looked for along the search paths when it is not where it is named;
    // false with an empty view titled "File Browser" when it is found nowhere.
    bool loadFile(const std::string &name);
    bool isSynced() const;
    void setSync(bool on);
    // Enter in the find text, or a find tool in the given direction.
    void find(bool forward);

    std::string listTitle() const override;
    void listRaise() override;
    void listClose() override;
    void listClearSelection() override;
    void listReloadSettings() override;

private:
    void OnMenu(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
    void OnActivate(wxActivateEvent &event);
    void OnSync(wxCommandEvent &event);
};

class GoToLineDialog : public wxDialog {
public:
    explicit GoToLineDialog(wxWindow *parent);
    wxTextCtrl *lineText;
    // The line typed, or false when the text is no number.
    bool line(long *out) const;
};

// Opens a File Browser on file, centres line and names the first token `name` on it.
FileBrowserFrame *openFileBrowserAt(const std::string &file, long line, const std::string &name);

// The File Browsers whose "Sync" box is checked.
int fileBrowsersCountSynced();
FileBrowserFrame *fileBrowserAt(int n);
// Every synced File Browser moves to the declaration of history entry `entry`.
void fileBrowsersFollowEntity(int entry);
// Clears the current-entity highlight of every view window.
void resetViewSelection();
// Looks for a file that is not where it is named (MainFrame::LocateSourceFile: along the
// search paths, else the user picks it); empty when there is none.
std::string locateSourceFile(const std::string &path);
// Starts a user tool: the command's words and the arguments, without a shell.
bool runExternalTool(const std::string &command, const std::vector<std::string> &arguments);

#endif
