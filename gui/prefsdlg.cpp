// prefsdlg.cpp - the Software, Banner and Source File preferences windows.
#include "gui/prefsdlg.h"

#include <wx/filedlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "guicore/inifile.h"
#include "gui/services.h"
#include "gui/shell.h"
#include "guicore/shellset.h"

namespace {

// Every preferences window here uses this 12-point roman font.
wxFont prefs_font() { return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN)); }
// The explicit length is used, so the whole byte string converts even if it holds a NUL byte.
wxString prefs_text(const std::string &s) { return wxString::FromUTF8(s.c_str(), s.size()); }
std::string prefs_value(const wxTextCtrl *t) { return t->GetValue().utf8_string(); }

// A label above a text field with a Browse button beside it; the button puts a chosen
// file's path into the field.
wxTextCtrl *prefs_programRow(wxWindow *parent, wxSizer *box, const char *label,
                             const std::string &value, const char *title)
{
    // The label sits above the row. In the row the text field takes all the stretch (proportion 1)
    // and the Browse button keeps its size, 10 pixels to the right. The field is returned so the
    // dialog can read it back on Okay.
    box->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
    wxTextCtrl *text = new wxTextCtrl(parent, wxID_ANY, prefs_text(value), wxDefaultPosition, wxSize(400, -1));
    wxButton *browse = new wxButton(parent, wxID_ANY, "Browse");
    row->Add(text, 1, wxALIGN_CENTER_VERTICAL);
    row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    box->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    // The title is turned into a wxString here, and the lambda captures that copy rather than the
    // caller's char pointer.
    wxString caption = title;
    browse->Bind(wxEVT_BUTTON, [parent, text, caption](wxCommandEvent &) {
        // Programs seldom have a dot in their name: every file is offered.
        wxFileDialog pick(parent, caption, "", "", "*", wxFD_OPEN);
        if (pick.ShowModal() == wxID_OK)
            text->SetValue(pick.GetPath());
    });
    return text;
}

// The settings as the file holds them now: another browser may have saved its own since
// this one read them, and a save writes only what differs from what the window showed.
IniFile *prefs_currentSettings()
{
    // shellSettings may return null. Then nothing is reloaded, and callers skip reading the file
    // and show the main frame's values.
    IniFile *settings = shellSettings();
    if (settings)
        settings->Reload();
    return settings;
}

// Builds two or three 80-pixel buttons, pushed to the right edge by the stretch spacer, 10 pixels
// apart. A third button is made only when third is non-null. The new buttons are handed back
// through the out pointers, which callers bind after layout.
wxSizer *prefs_buttons(wxWindow *parent, wxButton **first, const char *firstLabel, wxButton **second,
                       const char *secondLabel, wxButton **third = nullptr, const char *thirdLabel = nullptr)
{
    wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    *first = new wxButton(parent, wxID_ANY, firstLabel, wxDefaultPosition, wxSize(80, -1));
    *second = new wxButton(parent, wxID_ANY, secondLabel, wxDefaultPosition, wxSize(80, -1));
    row->Add(*first, 0, wxRIGHT, 10);
    row->Add(*second, 0, wxRIGHT, 10);
    if (third) {
        *third = new wxButton(parent, wxID_ANY, thirdLabel, wxDefaultPosition, wxSize(80, -1));
        row->Add(*third, 0, wxRIGHT, 10);
    }
    return row;
}

}  // namespace

// Software Preferences.

SoftwarePrefsDialog::SoftwarePrefsDialog(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Software Preferences", wxPoint(300, 300), wxSize(500, 450),
               wxDEFAULT_DIALOG_STYLE, "dialog")
{
    // shown starts as the main frame's values, and the reloaded file then overwrites the keys it
    // holds. shown must be complete before the fields below are filled from it, and it stays
    // unchanged as the baseline OnOkay hands to prefsSoftwareWrite.
    SetFont(prefs_font());
    shown = shellPrefs().software();
    if (IniFile *settings = prefs_currentSettings())
        prefsSoftwareRead(*settings, shown);
    wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
    htmlBrowserText = prefs_programRow(this, box, "Html Browser:", shown.htmlBrowser, "Select Browser");
    textBrowserText = prefs_programRow(this, box, "Text Browser:", shown.textBrowser, "Select Browser");
    pdfBrowserText = prefs_programRow(this, box, "Pdf  Browser:", shown.pdfBrowser, "Select Pdf Browser");
    box->AddStretchSpacer();
    mainViewsBox = new wxCheckBox(this, wxID_ANY, "Show \"main\" views when opening databases");
    mainViewsBox->SetValue(shown.showMainViewsOnOpen);
    box->Add(mainViewsBox, 0, wxALL, 10);
    box->Add(prefs_buttons(this, &okayButton, "Okay", &cancelButton, "Cancel"), 0, wxEXPAND | wxBOTTOM, 10);
    // SetSizerAndFit sizes the dialog to its contents, overriding the 500x450 size given to the
    // constructor.
    SetSizerAndFit(box);
    // Okay goes through OnOkay. Cancel ends the dialog with wxID_CANCEL and stores nothing.
    okayButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOkay(); });
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { EndModal(wxID_CANCEL); });
}

void SoftwarePrefsDialog::OnOkay()
{
    // p starts from SoftwarePrefs defaults, and every field is set below.
    SoftwarePrefs p;
    // Each browser field goes through prefsProgramField, as OpenInBrowser does with the stored
    // value before using it.
    p.htmlBrowser = prefsProgramField(prefs_value(htmlBrowserText));
    p.textBrowser = prefsProgramField(prefs_value(textBrowserText));
    p.pdfBrowser = prefsProgramField(prefs_value(pdfBrowserText));
    // The dialog has no field for sourceEditor, so it is carried over from shown unchanged.
    p.sourceEditor = shown.sourceEditor;
    p.showMainViewsOnOpen = mainViewsBox->GetValue();
    // The two stores are checked separately. With no host the main frame's preferences stay as
    // they are, but the file is still written when shellSettings gives one; without a file only
    // the main frame is updated.
    if (ShellHost *host = shellHost())
        host->Prefs().setSoftware(p);
    if (IniFile *settings = shellSettings()) {
        // With &shown, prefsSoftwareWrite can tell which fields the user changed, since shown
        // still holds what the dialog opened with.
        prefsSoftwareWrite(*settings, p, &shown);
        shellSaveSettings();
    }
    // The dialog ends with wxID_OK even when neither store was available.
    EndModal(wxID_OK);
}

// Printing Page Banners Preferences.

BannerPrefsDialog::BannerPrefsDialog(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Printing Page Banners Preferences", wxPoint(300, 300), wxSize(400, 350),
               wxDEFAULT_DIALOG_STYLE, "dialog")
{
    SetFont(prefs_font());
    // Same order as in SoftwarePrefsDialog: the main frame's banners first, then the reloaded file
    // over them. shown stays as the baseline for OnOkay.
    shown = shellPrefs().banners();
    if (IniFile *settings = prefs_currentSettings())
        prefsBannerRead(*settings, shown);
    // banners is a read-only alias of shown; the checkboxes and texts below are filled from it.
    const BannerPrefs &banners = shown;
    wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, "Banners to be printed on all printouts"), 0, wxALL, 10);
    headerBox = new wxCheckBox(this, wxID_ANY, "Print Header Banner");
    headerBox->SetValue(banners.useHeader);
    box->Add(headerBox, 0, wxLEFT | wxRIGHT, 10);
    box->Add(new wxStaticText(this, wxID_ANY, "Header"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    headerText = new wxTextCtrl(this, wxID_ANY, prefs_text(banners.header), wxDefaultPosition, wxSize(380, -1));
    box->Add(headerText, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    footerBox = new wxCheckBox(this, wxID_ANY, "Print Footer Banner");
    footerBox->SetValue(banners.useFooter);
    box->Add(footerBox, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    box->Add(new wxStaticText(this, wxID_ANY, "Footer"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    footerText = new wxTextCtrl(this, wxID_ANY, prefs_text(banners.footer), wxDefaultPosition, wxSize(380, -1));
    box->Add(footerText, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    box->Add(prefs_buttons(this, &okayButton, "Okay", &cancelButton, "Cancel"), 0, wxEXPAND | wxTOP | wxBOTTOM, 15);
    // As with SoftwarePrefsDialog, the fitted size replaces the 400x350 size given to the
    // constructor.
    SetSizerAndFit(box);
    okayButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOkay(); });
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { EndModal(wxID_CANCEL); });
}

void BannerPrefsDialog::OnOkay()
{
    // All four fields come from the window, so unlike SoftwarePrefs nothing needs carrying over
    // from shown.
    BannerPrefs p;
    p.header = prefs_value(headerText);
    p.footer = prefs_value(footerText);
    p.useHeader = headerBox->GetValue();
    p.useFooter = footerBox->GetValue();
    if (ShellHost *host = shellHost())
        host->Prefs().setBanners(p);
    if (IniFile *settings = shellSettings()) {
        // shown is still the opening state here, so the write can tell which of the four fields
        // changed.
        prefsBannerWrite(*settings, p, &shown);
        shellSaveSettings();
    }
    EndModal(wxID_OK);
}

// Source File Preferences.

namespace {

// Fills a choice; a stored value that is none of its entries is shown as one more entry,
// so what the settings file holds is kept unless the user picks another one.
void prefs_fillChoice(wxChoice *choice, const std::vector<std::string> &entries, const std::string &value)
{
    // Entries are appended in order, so an entry's index in the choice equals its index in
    // entries; the index from prefsChoiceIndex relies on that.
    for (const std::string &e : entries)
        choice->Append(prefs_text(e));
    // A negative index means the value is not among the entries. Append returns the new item's
    // index, which becomes the selection. With entries {"10","12"} and a stored "13", "13" becomes
    // item 2 and is selected.
    int at = prefsChoiceIndex(entries, value);
    if (at < 0) {
        at = choice->Append(prefs_text(value));
    }
    choice->SetSelection(at);
}

}  // namespace

// The parent argument is ignored: the frame is made as a top-level window with a null parent.
SourcePrefsFrame::SourcePrefsFrame(wxWindow *)
    : wxFrame(nullptr, wxID_ANY, "Source File Preferences", wxPoint(300, 300), wxSize(500, 450),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    // p starts with SourcePrefs defaults and the main frame's font size, then the freshly reloaded
    // file overwrites what it holds.
    SourcePrefs p;
    p.fontSize = shellPrefs().sourceFontSize();
    if (IniFile *settings = prefs_currentSettings())
        prefsSourceRead(*settings, p);
    wxPanel *panel = new wxPanel(this);
    panel->SetFont(prefs_font());
    wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
    // Two columns, with 6 pixels between rows and 10 between columns: label and tab field, then
    // the checkbox and a spacer, then label and font choice.
    wxFlexGridSizer *grid = new wxFlexGridSizer(2, 6, 10);
    grid->Add(new wxStaticText(panel, wxID_ANY, "Tab Size:"), 0, wxALIGN_CENTER_VERTICAL);
    tabSizeText = new wxTextCtrl(panel, wxID_ANY, std::to_string(p.tabSpace));
    grid->Add(tabSizeText, 0, wxEXPAND);
    lineNumbersBox = new wxCheckBox(panel, wxID_ANY, "Show Linenumbers");
    lineNumbersBox->SetValue(p.lineNumbers);
    grid->Add(lineNumbersBox, 0);
    // The one-pixel spacer fills the checkbox row's second cell, so "Font Size" starts a new row.
    grid->AddSpacer(1);
    grid->Add(new wxStaticText(panel, wxID_ANY, "Font Size"), 0, wxALIGN_CENTER_VERTICAL);
    fontSizePicker = new wxChoice(panel, wxID_ANY);
    // The font size is offered as text. A stored size not in prefsFontSizes shows as an extra
    // entry, so an unusual size survives until the user picks another.
    prefs_fillChoice(fontSizePicker, prefsFontSizes(), std::to_string(p.fontSize));
    grid->Add(fontSizePicker, 0, wxEXPAND);
    box->Add(grid, 0, wxALL, 10);
    box->Add(new wxStaticText(panel, wxID_ANY, "Syntax Highlighting"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    wxFlexGridSizer *colours = new wxFlexGridSizer(2, 6, 10);
    // One label and choice per colour, in index order k. Each choice's entries come from
    // prefsChoicesFor(k) and its selection from p.colours[k].
    for (int k = 0; k < PREFS_COLOURS; k++) {
        colours->Add(new wxStaticText(panel, wxID_ANY, prefsColourLabels[k]), 0, wxALIGN_CENTER_VERTICAL);
        colourPickers[k] = new wxChoice(panel, wxID_ANY);
        prefs_fillChoice(colourPickers[k], prefsChoicesFor(k), p.colours[k]);
        colours->Add(colourPickers[k], 0, wxEXPAND);
        // A change to any colour enables Apply; Save disables it again.
        colourPickers[k]->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { applyButton->Enable(); });
    }
    box->Add(colours, 0, wxALL, 10);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    okButton = new wxButton(panel, wxID_ANY, "Ok", wxDefaultPosition, wxSize(80, -1));
    cancelButton = new wxButton(panel, wxID_ANY, "Cancel", wxDefaultPosition, wxSize(80, -1));
    applyButton = new wxButton(panel, wxID_ANY, "Apply", wxDefaultPosition, wxSize(80, -1));
    buttons->Add(okButton, 0, wxRIGHT, 10);
    buttons->Add(cancelButton, 0, wxRIGHT, 10);
    buttons->Add(applyButton, 0);
    box->Add(buttons, 0, wxALL, 10);
    panel->SetSizer(box);
    wxBoxSizer *frameBox = new wxBoxSizer(wxVERTICAL);
    frameBox->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(frameBox);
    // Apply starts disabled, since nothing has changed from what was just read.
    applyButton->Disable();
    // What the items show, as the items read their values back (a stored tab size or font
    // size that is no number shows as what it reads as): a later save compares with this.
    shown = Current();

    // Editing the tab size, toggling line numbers or picking a font size enables Apply, as the
    // colour choices do.
    tabSizeText->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { applyButton->Enable(); });
    lineNumbersBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) { applyButton->Enable(); });
    fontSizePicker->Bind(wxEVT_CHOICE, [this](wxCommandEvent &) { applyButton->Enable(); });
    okButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOk(); });
    applyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnApply(); });
    // Cancel closes through OnClose, so edits since the last Apply are dropped.
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Close(true); });
    Bind(wxEVT_CLOSE_WINDOW, &SourcePrefsFrame::OnClose, this);
    // Paired with place.leave() in OnClose; between the two calls this frame is the
    // ToolWindow::SourcePrefs window that ShowSourcePrefs finds and reuses.
    place.enter(this);
}

SourcePrefs SourcePrefsFrame::Current() const
{
    SourcePrefs p;
    p.lineNumbers = lineNumbersBox->GetValue();
    // The tab size text is parsed by prefsTabSize; what it returns for text that is not a number
    // is what gets stored.
    p.tabSpace = prefsTabSize(prefs_value(tabSizeText));
    // The font size selection is parsed the same way. A result of zero or less, e.g. from an empty
    // selection, falls back to 12.
    p.fontSize = prefsTabSize(fontSizePicker->GetStringSelection().utf8_string());
    if (p.fontSize <= 0)
        p.fontSize = 12;
    for (int k = 0; k < PREFS_COLOURS; k++)
        p.colours[k] = colourPickers[k]->GetStringSelection().utf8_string();
    return p;
}

void SourcePrefsFrame::Save()
{
    // Current is read once, and the same p goes to the host, the file and shown, so all three
    // agree.
    SourcePrefs p = Current();
    if (ShellHost *host = shellHost())
        host->Prefs().setSourceFontSize(p.fontSize);
    if (IniFile *settings = shellSettings()) {
        // shown is the baseline here, either the opening state or the last save, so only what
        // changed since then is written.
        prefsSourceWrite(*settings, p, &shown);
        shellSaveSettings();
    }
    shown = p;  // the next Apply or Ok writes only what changes after this one
    // Runs after the file is committed and the font size is set, so the views are refreshed from
    // the values just saved.
    shellApplySourceSettings();
    applyButton->Disable();
}

void SourcePrefsFrame::OnApply()
{
    Save();
    // Lets pending events, such as repaints of the refreshed views, run before Apply returns,
    // while the frame stays open.
    wxYieldIfNeeded();
}

void SourcePrefsFrame::OnOk()
{
    Save();
    // Close(true) goes through OnClose, which leaves the tool-window place and destroys the frame.
    Close(true);
}

// Every close path ends here: Ok, Cancel and the close box. The close is never vetoed, and nothing
// unsaved is written.
void SourcePrefsFrame::OnClose(wxCloseEvent &)
{
    // The place is left before Destroy, so ShowSourcePrefs will not find a frame that is about to
    // be deleted.
    place.leave();
    Hide();
    Destroy();
}
