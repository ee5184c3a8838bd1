// libseldlg.cpp - the main frame's library selection dialog (see libseldlg.h).
#include "gui/libseldlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "browse/maini.h"
#include "guicore/inifile.h"
#include "guicore/libselect.h"
#include "gui/mainframe.h"
#include "gui/sourceview.h"
#include "runtime/mem.h"

// Library numbers run from 1 to the count, so the name at index i belongs to library i + 1;
// checkBoxes and the selection numbers below keep that same mapping.
LibrarySelectDialog::LibrarySelectDialog(MainFrame *main)
    : wxDialog(main, wxID_ANY, "View Entities From The Following Selected Libraries", wxPoint(300, 300),
               wxSize(500, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      frame(main)
{
    int count = mainiLibraryCount();
    for (int n = 1; n <= count; n++) {
        char *name = nullptr;
        mainwx_getLibraryNameString(n, &name);
        // A null name still takes a slot, as an empty string, so that later library numbers keep
        // their index; the returned buffer is freed only after its text is copied.
        libraryNames.push_back(name ? name : "");
        if (name) memFree(name, "LibrarySelectDialog");
    }
    // Only the box at this index is treated as the Standard Library below; an index that matches
    // no library puts every box in the scrolled list.
    standardIndex = libStandardIndex(libraryNames);
    wxPanel *panel = new wxPanel(this, wxID_ANY);
    panel->SetFont(wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    wxBoxSizer *column = new wxBoxSizer(wxVERTICAL);
    wxScrolledWindow *inner = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(450, 250),
                                                   wxBORDER_SUNKEN | wxVSCROLL);
    wxBoxSizer *boxes = new wxBoxSizer(wxVERTICAL);
    for (size_t i = 0; i < libraryNames.size(); i++) {
        bool standard = static_cast<int>(i) == standardIndex;
        // The Standard Library box belongs to the panel and sits above the scrolled list, while
        // the others belong to the scrolled window; each is still pushed in library order, so
        // checkBoxes[i] always stands for library i + 1.
        wxCheckBox *box = standard ? new wxCheckBox(panel, wxID_ANY, "View entities from Standard Library")
                                   : new wxCheckBox(inner, wxID_ANY, srcDecode(libraryNames[i]));
        if (standard) column->Add(box, 0, wxALL, 10);
        else boxes->Add(box, 0, wxLEFT | wxTOP, 8);
        checkBoxes.push_back(box);
    }
    inner->SetSizer(boxes);
    inner->SetScrollRate(0, 10);
    column->Add(new wxStaticText(panel, wxID_ANY, "View the Following Selected Application Libraries"), 0,
                wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(inner, 1, wxEXPAND | wxALL, 10);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton *all = new wxButton(panel, wxID_ANY, "Select All");
    wxButton *okay = new wxButton(panel, wxID_OK, "Okay");
    wxButton *cancel = new wxButton(panel, wxID_CANCEL, "Cancel");
    buttons->Add(all, 0);
    buttons->AddStretchSpacer();
    buttons->Add(okay, 0, wxRIGHT, 10);
    buttons->Add(cancel, 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    panel->SetSizer(column);
    wxBoxSizer *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizer(outer);
    // Session numbers outside 1..count are skipped. For example, {2, 5} with three libraries
    // checks only the second box.
    for (int number : frame->OpenSession().selectedLibraries())
        if (number >= 1 && static_cast<size_t>(number) <= checkBoxes.size()) checkBoxes[number - 1]->SetValue(true);
    all->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnSelectAll(); });
    // The bound handler does not call Skip, so the default OK handling does not run. The dialog
    // closes only when OnLibrariesOkay returns true, and an empty selection or a Cancel answer
    // leaves it open.
    okay->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (OnLibrariesOkay()) EndModal(wxID_OK);
    });
}

// Returns the check state of each box in library order, including the Standard Library box, in the
// form the libSelect helpers take.
std::vector<bool> LibrarySelectDialog::checkedNow() const
{
    std::vector<bool> checked;
    for (wxCheckBox *box : checkBoxes) checked.push_back(box->GetValue());
    return checked;
}

void LibrarySelectDialog::OnSelectAll()
{
    std::vector<bool> checked = checkedNow();
    // libSelectAll changes the flags, given where the Standard Library sits, and the result is
    // then copied back onto the boxes one by one.
    libSelectAll(checked, standardIndex);
    for (size_t i = 0; i < checkBoxes.size(); i++) checkBoxes[i]->SetValue(checked[i]);
}

bool LibrarySelectDialog::OnLibrariesOkay()
{
    std::vector<int> numbers = libCheckedNumbers(checkedNow());
    if (numbers.empty()) {
        wxMessageBox("Must Select At Least One Library To Continue", "Nothing Selected", wxOK | wxICON_INFORMATION,
                     this);
        return false;
    }
    if (wxMessageBox("Close all Windows and Open Selected Libraries", "", wxOK | wxCANCEL | wxICON_QUESTION, this) !=
        wxOK)
        return false;
    // The dialog is hidden before the database reopens, so it is off screen during the reload; the
    // modal loop ends only after this method returns true.
    Hide();
    frame->SetStatusText("Loading Entities for Selected Libraries");
    {
        wxBusyCursor wait;
        frame->SetSelectedLibraries(numbers.data(), static_cast<int>(numbers.size()));
        std::string path = frame->OpenSession().openedFile();  // a copy: opening clears it
        frame->OpenDatabase(path);
        // SaveSelection runs after OpenDatabase, so it stores the selection under the file name of
        // the session that has just reopened.
        SaveSelection();
    }
    frame->SetStatusText("Right Click Over an Entity for More Options");
    return true;
}

void LibrarySelectDialog::SaveSelection()
{
    // Without settings, nothing is stored and nothing is reloaded.
    if (!frame->Settings()) return;
    libSelectionSave(*frame->Settings(), frame->OpenSession().openedFile(), libraryNames, checkedNow(), standardIndex);
    frame->ReloadSettings();
}

// Returns true once the dialog has been shown, whether the user pressed Okay or Cancel; it returns
// false only when there is no frame, no open database or no library.
bool ShowLibrarySelect(MainFrame *frame)
{
    if (!frame) return false;
    if (!frame->OpenSession().databaseOpen() || mainiLibraryCount() < 1) {
        frame->SetStatusText("The database has no libraries to select");
        return false;
    }
    LibrarySelectDialog dialog(frame);
    dialog.ShowModal();
    return true;
}
