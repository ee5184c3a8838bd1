// configdlg.h - the Configurations dialog: a "Tools" page that edits the user tools and a
// "Popup Menu" page that chooses which tools the entity popups list, in which order.
//
// The dialog shows the settings file as it is when it opens (re-read, as the preferences
// windows do). Every change is written to the main frame's settings object (shellSettings)
// and committed at once (the settings model is toolconf.h's), merged into the file as it is
// then. The Tools page writes the fields of the tool being edited that the user changed
// (every field of a new tool) when the user selects another tool, presses New, Apply or the
// dialog's Okay; its "Add to Pop Up Menu" box is applied by Apply and by selecting another
// tool, never by Okay alone.
#ifndef VLK_GUI_CONFIGDLG_H
#define VLK_GUI_CONFIGDLG_H

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "guicore/toolconf.h"

class IniFile;
class PopupMenuConfigPanel;

class ToolParametersHelpFrame : public wxFrame {
public:
    ToolParametersHelpFrame();
    wxTextCtrl *text;
};

class ExternalToolsPanel : public wxPanel {
public:
    explicit ExternalToolsPanel(wxWindow *parent);
    ~ExternalToolsPanel() override;

    wxListBox *toolList;
    wxButton *newButton, *deleteButton, *browseButton, *helpButton, *applyButton;
    wxTextCtrl *menuText, *commandText, *parameterText;
    wxCheckBox *popupBox;
    PopupMenuConfigPanel *popupPage = nullptr;
    ToolParametersHelpFrame *helpFrame = nullptr;
    int currentTool = 0;  // the tool being edited, 0 none
    bool loading = false;
    ToolEntry shownTool;   // the tool being edited as last read or written
    bool newTool = false;  // it is not in the settings yet: every field is written

    void SelectTool(int index);
    void NewTool();
    void Apply();
    void DeleteCurrent();
    void ShowHelp();
    // Writes the fields of the tool being edited that differ from shownTool and commits.
    void WriteCurrent();
    // Adds the tool being edited to the popup list or removes it, as the box says; saves.
    void UpdatePopupMembership();

private:
    void EnableFields(bool on);
    void OnTextChanged();
};

class PopupMenuConfigPanel : public wxPanel {
public:
    explicit PopupMenuConfigPanel(wxWindow *parent);
    wxListBox *popupList, *availableList;
    wxButton *addButton, *removeButton, *upButton, *downButton;

    void LoadLists();
    void Save();
    void Add();
    void Remove();
    void Move(int by);  // -1 up, +1 down

private:
    void OnPopupSelected();
    void OnAvailableSelected();
};

class ConfigurationsDialog : public wxDialog {
public:
    explicit ConfigurationsDialog(wxWindow *parent);
    wxNotebook *notebook;
    ExternalToolsPanel *toolsPage;
    PopupMenuConfigPanel *popupPage;
    wxButton *okayButton, *cancelButton;
    void OnOkay();
};

#endif
