// filebrowser.h - the File Browser: a top-level window with one source view, a find tool
// bar, menus, a Go To Line dialog and a "Sync" box.
//
// Every File Browser is in its family's registry (views.h) from its opening to its close
// and is listed in the Windows menu. Other windows open one with openView
// (ViewRequest::fileBrowser); openFileBrowserAt is the opener the start-up installs. A
// synchronised File Browser follows the selections the hub tells (entitySelected).
#ifndef VLK_GUI_FILEBROWSER_H
#define VLK_GUI_FILEBROWSER_H

#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "guicore/hub.h"
#include "guicore/winlist.h"

class SourceTextCanvas;
class FileBrowserFrame;

enum {
    FB_PRINT = 3,
    FB_CLOSE = 5,
    FB_CASE = 11,
    FB_GOTO = 12,
    FB_GREP_FILE = 13,
    FB_COPY = 15,
    FB_PREFS = 16,
    FB_FIND_FOCUS = 17,  // keys only: Ctrl+F, F3, Shift+F3
    FB_FIND_NEXT = 18,
    FB_FIND_PREVIOUS = 19
};
enum { FB_TOOL_NEXT = 0,
       FB_TOOL_PREVIOUS = 1,
       FB_TOOL_GREP = 2 };

class FileBrowserToolBar : public wxToolBar {
public:
    explicit FileBrowserToolBar(FileBrowserFrame *frame);
    wxTextCtrl *findText;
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
    bool listSynced() const override { return isSynced(); }
    void listSetSynced(bool on) override { setSync(on); }
    // Drops the highlighted token (the entity the synchronised views follow).
    void clearSelection();

private:
    HubLink onSelected, onCleared, onSettings;
    // Shows the place of a selection when synchronised; true when it did.
    bool follow(const EntitySelection &selection);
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

// Opens a File Browser on file, centres line and names the first token `name` on it (the
// opener of ViewRequest::fileBrowser).
FileBrowserFrame *openFileBrowserAt(const std::string &file, long line, const std::string &name);
// File Browser n (from 1) of the registry, or null.
FileBrowserFrame *fileBrowserAt(int n);

#endif
