// projcfg.h - the project configuration frame: five pages on a notebook (Options,
// Includes, Macros, File Types, Sources), Save and Cancel, and the file count in its status
// line. The pages edit their own copies (the models of projcfgcore.h and dirtree.h); only
// Save hands them to the open project and writes the project file.
//
// At most one frame exists, the tool window ToolWindow::ProjectConfig (views.h): it takes
// that place once it is built and leaves it in its close handler.
// While the Sources page enters folders it holds the run guard, so nothing closes or
// replaces the project meanwhile, and the frame refuses to close; Save is refused while a
// run is in progress.
#ifndef VLK_GUI_PROJCFG_H
#define VLK_GUI_PROJCFG_H

#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include "guicore/dirgrid.h"
#include "guicore/projcfgcore.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"

class ProjectConfigFrame;

class DatabaseOptionsPanel : public wxPanel {
public:
    explicit DatabaseOptionsPanel(wxWindow *parent);
    OptionsPageModel model;
    wxTextCtrl *databaseText;
    wxButton *browseButton;
    wxCheckBox *localobjBox, *parameterBox, *cacheBox;
    wxChoice *compilerChoice;
    void Sync();  // controls into the model
};

class IncludePathsPanel : public wxPanel {
public:
    explicit IncludePathsPanel(wxWindow *parent);
    IncludesPageModel model;
    wxListBox *listBox;
    wxTextCtrl *includeText;
    wxButton *upButton, *downButton, *browseButton, *addButton, *removeButton;
    void Add();
    void Remove();
    void Move(int by);
    void Select(int index);

private:
    void Refill();
};

class MacroListCanvas;

class MacrosPanel : public wxPanel {
public:
    explicit MacrosPanel(wxWindow *parent);
    MacrosPageModel model;
    MacroListCanvas *canvas;
    wxScrollBar *scrollBar;
    wxTextCtrl *nameText, *valueText;
    wxButton *addButton, *removeButton;
    void Add();
    void Remove();
    // A click on line index of the list (from its top, scrolled).
    void ClickLine(int index);
    void UpdateScrollBar();
    wxWindow *ListWindow() const;  // the drawn list
};

class FileTypesPanel : public wxPanel {
public:
    explicit FileTypesPanel(wxWindow *parent);
    FileTypesPageModel model;
    wxRadioBox *languageBox;
    wxTextCtrl *extCppText, *extCText;
    void Sync();
    void EnableTexts();
};

class ProjectFilesPanel;

class ProjectFilesGrid : public GridWindow {
public:
    ProjectFilesGrid(ProjectFilesPanel *panel);
    ProjectFilesPanel *panel;
    // Shows the model again: rows, columns, widths; keeps the scroll position.
    void Rebuild();
    // A left click on a cell, as the mouse gives it.
    void LeftClick(int row, int column);
    // A right click at a point of the grid window: the popup, and its command carried out.
    void RightClick(int row, int column, const wxPoint &at);
    // The popup of a right click (null for none) and the row it acts on; the caller owns it.
    wxMenu *PopupAt(int row, int column, const wxPoint &at, int &target);
    // Carries out a popup command on a row.
    void RunCommand(int row, int id);
};

class ProjectFilesPanel : public wxPanel {
public:
    ProjectFilesPanel(wxWindow *parent, ProjectConfigFrame *frame);
    SourcesPageModel model;
    DirGridModel cells;
    ProjectFilesGrid *grid;
    wxTextCtrl *directoryText, *filterText;
    wxButton *addButton, *browseButton;
    wxCheckBox *subdirsBox;
    bool busy = false;  // folders are being entered

    void Sync();
    // Adds a folder as typed or chosen; false (after "Directory Does Not Exist") when it is
    // not one.
    bool AddDirectory(const std::string &folder);
    void AddDropped(const std::vector<std::string> &paths);
    // A typed or dropped path as the tree holds it: absolute, without "." and ".." steps
    // or a trailing "/".
    std::string FullPath(const std::string &typed) const;
    // Rebuilds the cell model from the tree and shows it.
    void Rebuild();
    void ShowFileCount();
    // Runs a long change of the tree with the run guard held and Save and Cancel disabled;
    // false when a run is in progress (nothing done) or the page went away meanwhile.
    bool Long(const std::function<void()> &work);

private:
    ProjectConfigFrame *frame;
};

class ProjectConfigFrame : public wxFrame {
public:
    // Opens on tab (1 to 5); mainFrame is where its messages are centred.
    ProjectConfigFrame(wxFrame *mainFrame, int tab);

    ConfigTabPanel *tabPanel;
    DatabaseOptionsPanel *databasePage = nullptr;
    IncludePathsPanel *includesPage = nullptr;
    MacrosPanel *macrosPage = nullptr;
    FileTypesPanel *fileTypesPage = nullptr;
    ProjectFilesPanel *filesPage = nullptr;
    wxButton *saveButton, *cancelButton;
    bool ready = false;
    // The user has settled the edits (saved them with Save, dropped them with Cancel, or
    // answered the question asked elsewhere): the frame closes without asking again.
    bool editsSettled = false;

    // Saves every page into the open project; 1 when saved, 0 when refused.
    int Save();
    // Whether a page shows an edit that is not saved.
    bool HasUnsavedEdits();
    void ShowFileCount();
    void SelectTab(int tab);  // 1 to 5
    int SelectedTab() const;

private:
    ToolWindowPlace place{ToolWindow::ProjectConfig};
    void OnSave(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);
    void OnClose(wxCloseEvent &event);
};

// Shows the frame on tab 5 (Sources), building it first when there is none; nothing
// without an open project.
void ShowProjectConfigFrame();

// What the frame's edits are settled for: the second line of the question.
enum class ConfigEditsBefore { Analysis,
                               ProjectClose,
                               WindowClose };

// Before a run, or anything that closes or replaces the project, closes the frame: with
// edits not saved, asks Save / Discard / Cancel. True to go on (saved, discarded, or nothing
// to ask); false when the user cancelled or Save was refused. *asked (when given) tells
// whether the question was shown.
bool SettleProjectConfigEdits(wxWindow *parent, ConfigEditsBefore before = ConfigEditsBefore::Analysis,
                              bool *asked = nullptr);

// Whether the project configuration frame is open with edits not saved.
bool ProjectConfigEditsUnsettled();

// The reason given to a client whose request would close or replace the project meanwhile.
#define PROJCFG_EDITS_REFUSED "The project configuration has changes that are not saved: save or discard them first."

#endif
