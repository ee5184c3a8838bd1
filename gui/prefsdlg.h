// prefsdlg.h - the three preferences windows: Software Preferences (browsers, "main" views
// on open), Printing Page Banners Preferences, and the single Source File Preferences frame
// (line numbers, tab size, font size and the eight source colours).
//
// What each setting means, its default and how it is stored is prefs.h's; these windows
// show the settings file's values as it holds them when the window opens (re-read, so a
// value another browser saved since is shown; the main frame's preferences, shellPrefs,
// stand for a key the file lacks), and on Okay (Ok, Apply) store them in the main frame's
// preferences and the settings file and commit it: only the fields the user changed in
// the window (since it opened, or since the last Apply) are written, merged into the file
// as it is then, so what another browser saved meanwhile stays. Cancel and the close box
// discard what was not saved. Saving the source preferences re-applies them at once to every open source view
// (shellApplySourceSettings, services.h). Without a main frame nothing is stored. The
// source preferences frame is the tool window ToolWindow::SourcePrefs (views.h) from its
// construction to its close.
#ifndef VLK_GUI_PREFSDLG_H
#define VLK_GUI_PREFSDLG_H

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "guicore/prefs.h"
#include "guicore/views.h"

class SoftwarePrefsDialog : public wxDialog {
public:
    explicit SoftwarePrefsDialog(wxWindow *parent);
    wxTextCtrl *htmlBrowserText, *textBrowserText, *pdfBrowserText;
    wxCheckBox *mainViewsBox;
    wxButton *okayButton, *cancelButton;
    // Stores the fields in the main frame's preferences and the settings file, then closes.
    void OnOkay();

private:
    SoftwarePrefs shown;  // as the settings file held them when the dialog opened
};

class BannerPrefsDialog : public wxDialog {
public:
    explicit BannerPrefsDialog(wxWindow *parent);
    wxCheckBox *headerBox, *footerBox;
    wxTextCtrl *headerText, *footerText;
    wxButton *okayButton, *cancelButton;
    void OnOkay();

private:
    BannerPrefs shown;  // as the settings file held them when the dialog opened
};

class SourcePrefsFrame : public wxFrame {
public:
    explicit SourcePrefsFrame(wxWindow *parent);
    wxTextCtrl *tabSizeText;
    wxCheckBox *lineNumbersBox;
    wxChoice *fontSizePicker;
    wxChoice *colourPickers[PREFS_COLOURS];  // in the order of prefsColourKeys
    wxButton *okButton, *cancelButton, *applyButton;

    // The values the items show now.
    SourcePrefs Current() const;
    // Writes them, commits, reloads the colour scheme and every source view; disables Apply.
    void Save();
    void OnApply();
    void OnOk();

private:
    SourcePrefs shown;  // what the items showed when opened or last saved
    ToolWindowPlace place{ToolWindow::SourcePrefs};
    void OnClose(wxCloseEvent &event);
};

#endif
