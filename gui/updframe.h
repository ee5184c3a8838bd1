// updframe.h - the "Updated Project Source Files" window, which lists the project's sources
// changed since the last analysis and offers to analyse again, and the "Project Summary"
// dialog.
//
// The window is the tool window ToolWindow::UpdatedFiles (views.h) from its construction
// until it closes, is dropped or is destroyed.
//
// While the updated-files window exists every other top-level window is disabled: it owns
// the wxWindowDisabler that does so and lets it go when it closes or is destroyed, also
// when it was never shown. It refuses to close while its check runs. The main frame, which
// makes it, is told through onClosed when it closes (however it is closed), and through
// onAnalyze when its Analyze button closed it: a project that waited for the check then
// gets its database, or the analysis window.
#ifndef VLK_GUI_UPDFRAME_H
#define VLK_GUI_UPDFRAME_H

#include <functional>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "guicore/views.h"

class UpdatedFilesFrame : public wxFrame {
public:
    explicit UpdatedFilesFrame(wxFrame *parentFrame);
    ~UpdatedFilesFrame() override;

    // Runs the check on the open project (none open: nothing happens).
    void Check();
    // Lets the other windows be used again.
    void EndModal();
    // Goes at once without telling anyone: leaves its place, lets the other windows go and
    // is destroyed.
    void Drop();
    bool IsChecking() const { return checking; }

    wxWeakRef<wxFrame> parentFrame;
    wxStaticText *databaseLine = nullptr;
    wxStaticText *listLabel = nullptr;
    wxListBox *fileList = nullptr;
    wxButton *closeButton = nullptr;
    wxButton *analyzeButton = nullptr;
    wxCheckBox *verifyCheck = nullptr;
    int verifyOnOpen = 1;
    std::function<void()> onClosed, onAnalyze;

private:
    ToolWindowPlace place{ToolWindow::UpdatedFiles};
    std::unique_ptr<wxWindowDisabler> disabler;
    bool checking = false;
    void OnClose(wxCloseEvent &event);
    void OnAnalyze(wxCommandEvent &event);
};

class ProjectSummaryDialog : public wxDialog {
public:
    explicit ProjectSummaryDialog(wxWindow *parent);
};

#endif
