// configdlg.cpp - the Configurations dialog's Tools and Popup Menu pages.
#include "gui/configdlg.h"

#include <algorithm>
#include <memory>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "guicore/inifile.h"
#include "gui/shell.h"
#include "guicore/toolconf.h"
#include "gui/wxhelp.h"

namespace {

// The one font of every page and of the help frame: 12 points, roman family.
wxFont config_font() { return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN)); }
// Converts with the byte count given, so the whole UTF-8 string is converted rather than stopping
// at the first NUL.
wxString config_text(const std::string &s) { return wxString::FromUTF8(s.c_str(), s.size()); }
// Reads a field back as UTF-8, the encoding in which the settings keep it.
std::string config_value(const wxTextCtrl *t) { return t->GetValue().utf8_string(); }

// Every write of both pages ends here, so each change made to the settings object is saved at once
// rather than when the dialog closes.
void config_commit()
{
    shellSaveSettings();
}

// Menu ids of the help frame's Close and Copy items; they are bound only on that frame.
enum { CONFIG_CLOSE = 999,
       CONFIG_COPY = 998 };

}  // namespace

// Help frame.

ToolParametersHelpFrame::ToolParametersHelpFrame()
    : wxFrame(nullptr, wxID_ANY, "External Tool Parameters", wxDefaultPosition, wxSize(700, 300))
{
    SetFont(config_font());
    // The help lines are joined with a blank line after each one, so each parameter stands as its
    // own paragraph.
    std::string all;
    for (const std::string &line : toolParameterHelp())
        all += line + "\n\n";
    // Read-only and scrolled sideways, so long help lines keep their layout rather than wrapping.
    text = new wxTextCtrl(this, wxID_ANY, config_text(all), wxPoint(0, 0), wxSize(700, 200),
                          wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    // The variables line up in a column only in a fixed-pitch font.
    text->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    // File holds Close and Edit holds Copy; the frame owns the menu bar once SetMenuBar has it.
    wxMenu *file = new wxMenu, *edit = new wxMenu;
    file->Append(CONFIG_CLOSE, "&Close");
    edit->Append(CONFIG_COPY, "&Copy");
    wxMenuBar *bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    SetMenuBar(bar);
    // The Close item hides the frame, as the close box does, so the panel's helpFrame pointer
    // stays valid.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &) { Hide(); }, CONFIG_CLOSE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &) {
            // Only the selected text is copied; with nothing selected, or with a clipboard that
            // does not open, the clipboard is left as it was.
            wxString selected = text->GetStringSelection();
            if (!selected.empty() && wxTheClipboard->Open()) {
                wxTheClipboard->SetData(new wxTextDataObject(selected));
                wxTheClipboard->Close();
            }
        },
        CONFIG_COPY);
    // The close box only hides: the Tools page keeps the frame for the next Help.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &event) {
        // A close that can be vetoed only hides the frame; one that cannot be vetoed destroys it,
        // and then the panel's destructor must not reach it.
        if (event.CanVeto()) {
            event.Veto();
            Hide();
        } else {
            Destroy();
        }
    });
    ::CenterOnScreen(this);
}

// Tools page.

ExternalToolsPanel::ExternalToolsPanel(wxWindow *parent) : wxPanel(parent)
{
    SetFont(config_font());
    wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, "External Commands"), 0, wxLEFT | wxTOP, 10);
    wxBoxSizer *top = new wxBoxSizer(wxHORIZONTAL);
    // Row i of the list is tool i + 1 of the settings: currentTool is always the selected row's
    // index plus one.
    toolList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 100));
    top->Add(toolList, 1, wxEXPAND);
    wxBoxSizer *side = new wxBoxSizer(wxVERTICAL);
    newButton = new wxButton(this, wxID_ANY, "New", wxDefaultPosition, wxSize(80, -1));
    deleteButton = new wxButton(this, wxID_ANY, "Delete", wxDefaultPosition, wxSize(80, -1));
    side->Add(newButton, 0, wxBOTTOM, 5);
    side->Add(deleteButton, 0);
    top->Add(side, 0, wxLEFT, 20);
    box->Add(top, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    // Three columns (label, field, button) with the field column growing, so the fields widen with
    // the dialog.
    wxFlexGridSizer *fields = new wxFlexGridSizer(3, 6, 10);
    fields->AddGrowableCol(1);
    menuText = new wxTextCtrl(this, wxID_ANY);
    commandText = new wxTextCtrl(this, wxID_ANY);
    parameterText = new wxTextCtrl(this, wxID_ANY);
    browseButton = new wxButton(this, wxID_ANY, "Browse", wxDefaultPosition, wxSize(80, -1));
    helpButton = new wxButton(this, wxID_ANY, "Help", wxDefaultPosition, wxSize(80, -1));
    fields->Add(new wxStaticText(this, wxID_ANY, "Menu Text"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(menuText, 1, wxEXPAND);
    // An empty third cell for the Menu Text row keeps the Command and Parameters buttons in the
    // grid's third column.
    fields->AddSpacer(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Command "), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(commandText, 1, wxEXPAND);
    fields->Add(browseButton, 0);
    fields->Add(new wxStaticText(this, wxID_ANY, "Parameters"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(parameterText, 1, wxEXPAND);
    fields->Add(helpButton, 0);
    box->Add(fields, 0, wxEXPAND | wxALL, 10);
    wxBoxSizer *bottom = new wxBoxSizer(wxHORIZONTAL);
    popupBox = new wxCheckBox(this, wxID_ANY, "Add to Pop Up Menu");
    applyButton = new wxButton(this, wxID_ANY, "Apply", wxDefaultPosition, wxSize(80, -1));
    bottom->Add(popupBox, 1, wxALIGN_CENTER_VERTICAL);
    bottom->Add(applyButton, 0);
    box->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(box);

    // The list is filled in the order toolsRead returns; without a settings object it stays empty.
    if (shellSettings())
        for (const ToolEntry &t : toolsRead(*shellSettings()))
            toolList->Append(config_text(t.menu));
    // No tool is selected yet: the fields and Apply stay disabled until a row is selected or New
    // is pressed.
    EnableFields(false);
    applyButton->Disable();

    // Ignored while loading is set, so changes the panel makes to the list itself never run
    // SelectTool again in the middle of an update.
    toolList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &) {
        if (!loading && toolList->GetSelection() != wxNOT_FOUND)
            SelectTool(toolList->GetSelection());
    });
    newButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { NewTool(); });
    deleteButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { DeleteCurrent(); });
    applyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Apply(); });
    helpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { ShowHelp(); });
    // Toggling the box only enables Apply; the popup list changes only when Apply is pressed or
    // another tool is selected.
    popupBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) {
        if (!loading)
            applyButton->Enable();
    });
    // SetValue, unlike ChangeValue, raises a text event, so a browsed path enables Apply and marks
    // the command as changed.
    browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        wxFileDialog pick(this, "Select an Application Tool", "", "", "*", wxFD_OPEN);
        if (pick.ShowModal() == wxID_OK)
            commandText->SetValue(pick.GetPath());
    });
    // The three fields share one handler: an edit of any of them enables Apply, and an edit of the
    // menu text also renames the list row.
    for (wxTextCtrl *t : {menuText, commandText, parameterText})
        t->Bind(wxEVT_TEXT, [this](wxCommandEvent &) { OnTextChanged(); });
}

// The help frame is a top-level frame with no parent, so the panel destroys it; otherwise it would
// outlive the dialog.
ExternalToolsPanel::~ExternalToolsPanel()
{
    if (helpFrame)
        helpFrame->Destroy();
}

void ExternalToolsPanel::EnableFields(bool on)
{
    // The list, New, Delete, Help and Apply are left out: Help works with no tool selected, and
    // Apply has its own rules.
    for (wxWindow *w : {(wxWindow *)menuText, (wxWindow *)commandText, (wxWindow *)parameterText,
                        (wxWindow *)browseButton, (wxWindow *)popupBox})
        w->Enable(on);
}

void ExternalToolsPanel::WriteCurrent()
{
    // Nothing is written when no tool is selected (0) or there are no settings.
    if (currentTool < 1 || !shellSettings())
        return;
    ToolEntry now{config_value(menuText), config_value(commandText), config_value(parameterText)};
    // shownTool gives the values last read or written, so only the changed fields are written; a
    // new tool passes null, and then every field is written.
    toolWrite(*shellSettings(), currentTool, now, newTool ? nullptr : &shownTool);
    // From now on the fields are compared with what was just written, so a second call without
    // edits has no differences left to write.
    shownTool = now;
    newTool = false;
    config_commit();
}

void ExternalToolsPanel::UpdatePopupMembership()
{
    // Without the popup page there is no list to change.
    if (!popupPage)
        return;
    wxString text = menuText->GetValue();
    // The tool is matched by its menu text, with case counted, as the popup list holds it.
    int at = popupPage->popupList->FindString(text, true);
    // Checked and absent: appended at the end. Unchecked and present: removed. Otherwise the list
    // is left alone. Save then writes both lists in every case.
    if (popupBox->GetValue() && at == wxNOT_FOUND)
        popupPage->popupList->Append(text);
    else if (!popupBox->GetValue() && at != wxNOT_FOUND)
        popupPage->popupList->Delete((unsigned)at);
    popupPage->Save();
}

void ExternalToolsPanel::SelectTool(int index)
{
    // loading stays set for the whole switch, so the ChangeValue and list updates below are not
    // taken as user edits.
    loading = true;
    // The tool being left is saved first: its fields are written, the popup lists are re-read so
    // they show its menu text as now saved, and then its box is applied to them.
    if (currentTool != 0) {
        WriteCurrent();
        applyButton->Disable();
        if (popupPage)
            popupPage->LoadLists();
        UpdatePopupMembership();
    }
    // Example: selecting the third row makes currentTool 3, and the tool's fields are read under
    // key "3".
    currentTool = index + 1;
    // A tool with no menu entry in the settings shows toolNewMenuText; the command and parameters
    // show empty.
    std::string key = std::to_string(currentTool), menu = toolNewMenuText, command, parameter;
    if (shellSettings()) {
        shellSettings()->ReadString("TOOL_MENU", key, menu);
        shellSettings()->ReadString("TOOL_COMMAND", key, command);
        shellSettings()->ReadString("TOOL_PARAMETER", key, parameter);
    }
    // ChangeValue raises no text event, so loading a tool neither enables Apply nor renames its
    // row.
    menuText->ChangeValue(config_text(menu));
    commandText->ChangeValue(config_text(command));
    parameterText->ChangeValue(config_text(parameter));
    shownTool = {menu, command, parameter};
    newTool = false;
    EnableFields(true);
    applyButton->Disable();
    // The box shows whether the settings list this tool on the popup; without settings it is
    // unchecked.
    popupBox->SetValue(shellSettings() && toolOnPopup(*shellSettings(), currentTool));
    if (popupPage)
        popupPage->LoadLists();
    loading = false;
}

void ExternalToolsPanel::NewTool()
{
    // Unlike SelectTool, this saves the fields of the tool being left but does not apply its box
    // to the popup list.
    loading = true;
    if (currentTool != 0) {
        WriteCurrent();
        applyButton->Disable();
    }
    // The new tool takes the next number, the list's new count. It exists only in the list until
    // WriteCurrent writes it whole, since newTool is set.
    toolList->Append(toolNewMenuText);
    toolList->SetSelection((int)toolList->GetCount() - 1);
    menuText->ChangeValue(toolNewMenuText);
    currentTool = (int)toolList->GetCount();
    newTool = true;
    // Apply starts enabled, so a new tool can be written without any edit.
    applyButton->Enable();
    EnableFields(true);
    // A new tool goes on the popup by default, once Apply or a switch to another tool applies the
    // box.
    popupBox->SetValue(true);
    if (popupPage)
        popupPage->LoadLists();
    loading = false;
}

void ExternalToolsPanel::OnTextChanged()
{
    // Ignored while the panel loads fields itself, and when no tool is selected.
    if (loading || currentTool < 1)
        return;
    applyButton->Enable();
    // The row follows the menu text as it is typed; the bound check keeps SetString from getting
    // an index past the end.
    if (currentTool <= (int)toolList->GetCount())
        toolList->SetString((unsigned)currentTool - 1, menuText->GetValue());
}

void ExternalToolsPanel::Apply()
{
    if (currentTool < 1)
        return;
    // loading blocks the text and list handlers while Apply updates the row, so Apply ends
    // disabled.
    loading = true;
    WriteCurrent();
    toolList->SetString((unsigned)currentTool - 1, menuText->GetValue());
    // The lists are re-read after the write, so a tool renamed by this Apply is found by its new
    // text when the box is applied.
    if (popupPage)
        popupPage->LoadLists();
    UpdatePopupMembership();
    applyButton->Disable();
    loading = false;
}

void ExternalToolsPanel::DeleteCurrent()
{
    if (currentTool < 1)
        return;
    loading = true;
    // The number is kept before currentTool drops to 0; with 0, a later SelectTool or NewTool does
    // not write the deleted tool back.
    int number = currentTool;
    toolList->SetSelection(wxNOT_FOUND);
    currentTool = 0;
    applyButton->Disable();
    EnableFields(false);
    popupBox->SetValue(false);
    // Cleared with ChangeValue, so no text event re-enables Apply.
    menuText->ChangeValue("");
    commandText->ChangeValue("");
    parameterText->ChangeValue("");
    if (shellSettings()) {
        toolDelete(*shellSettings(), number);
        config_commit();
    }
    // The row of the deleted tool is removed, so the rows after it move up one, matching their new
    // numbers only if toolDelete renumbers them the same way.
    if (number <= (int)toolList->GetCount())
        toolList->Delete((unsigned)number - 1);
    // Re-read so the popup page shows the lists as the settings now hold them.
    if (popupPage)
        popupPage->LoadLists();
    loading = false;
}

void ExternalToolsPanel::ShowHelp()
{
    // A single help frame is made the first time and reused; closing it only hides it.
    if (!helpFrame)
        helpFrame = new ToolParametersHelpFrame();
    helpFrame->Show();
    helpFrame->Raise();
}

// Popup Menu page.

PopupMenuConfigPanel::PopupMenuConfigPanel(wxWindow *parent) : wxPanel(parent)
{
    SetFont(config_font());
    wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer *left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "On Popup Menu"), 0, wxEXPAND | wxBOTTOM, 4);
    popupList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 240));
    left->Add(popupList, 1, wxEXPAND);
    wxBoxSizer *middle = new wxBoxSizer(wxVERTICAL);
    addButton = new wxButton(this, wxID_ANY, "Add");
    removeButton = new wxButton(this, wxID_ANY, "Remove");
    upButton = new wxButton(this, wxID_ANY, "Move Up");
    downButton = new wxButton(this, wxID_ANY, "Move Down");
    middle->AddSpacer(20);
    // All four buttons start disabled; selecting a row in either list enables the ones that apply.
    for (wxButton *b : {addButton, removeButton, upButton, downButton}) {
        middle->Add(b, 0, wxEXPAND | wxBOTTOM, 5);
        b->Disable();
    }
    wxBoxSizer *right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Available Commands"), 0, wxEXPAND | wxBOTTOM, 4);
    availableList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(180, 240));
    right->Add(availableList, 1, wxEXPAND);
    row->Add(left, 1, wxEXPAND | wxALL, 10);
    row->Add(middle, 0, wxTOP | wxBOTTOM, 10);
    row->Add(right, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(row);
    LoadLists();

    popupList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &) { OnPopupSelected(); });
    availableList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &) { OnAvailableSelected(); });
    addButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Add(); });
    removeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Remove(); });
    upButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Move(-1); });
    downButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Move(1); });
}

void PopupMenuConfigPanel::LoadLists()
{
    // Both lists are emptied first, so without settings they stay empty rather than stale.
    popupList->Clear();
    availableList->Clear();
    if (!shellSettings())
        return;
    std::vector<std::string> available, popup;
    toolPopupLists(*shellSettings(), available, popup);
    for (const std::string &t : available)
        availableList->Append(config_text(t));
    for (const std::string &t : popup)
        popupList->Append(config_text(t));
}

// Both lists are written in the order shown; the popup list's order is the order in which the
// popups list the tools.
void PopupMenuConfigPanel::Save()
{
    if (!shellSettings())
        return;
    std::vector<std::string> popup, available;
    for (unsigned i = 0; i < popupList->GetCount(); i++)
        popup.push_back(popupList->GetString(i).utf8_string());
    for (unsigned i = 0; i < availableList->GetCount(); i++)
        available.push_back(availableList->GetString(i).utf8_string());
    toolPopupSave(*shellSettings(), popup, available);
    config_commit();
}

void PopupMenuConfigPanel::OnAvailableSelected()
{
    // A selection in one list clears the other's, so only one list's buttons apply at a time:
    // here, only Add.
    popupList->SetSelection(wxNOT_FOUND);
    addButton->Enable();
    upButton->Disable();
    downButton->Disable();
    removeButton->Disable();
}

void PopupMenuConfigPanel::OnPopupSelected()
{
    availableList->SetSelection(wxNOT_FOUND);
    int n = (int)popupList->GetCount(), s = popupList->GetSelection();
    // Example: with 3 rows and row 2 selected, Up is enabled and Down is not (2 + 1 < 3 fails).
    // With 1 row, neither is. With no selection (wxNOT_FOUND, -1), all three are off.
    upButton->Enable(n > 1 && s > 0);
    downButton->Enable(n > 1 && s >= 0 && s + 1 < n);
    removeButton->Enable(s >= 0);
    addButton->Disable();
}

void PopupMenuConfigPanel::Add()
{
    int s = availableList->GetSelection();
    if (s != wxNOT_FOUND) {
        wxString text = availableList->GetString((unsigned)s);
        // A tool already on the popup, matched with case counted, is not added twice; the lists
        // are saved either way.
        if (popupList->FindString(text, true) == wxNOT_FOUND)
            popupList->Append(text);
    }
    addButton->Disable();
    availableList->SetSelection(wxNOT_FOUND);
    Save();
}

void PopupMenuConfigPanel::Remove()
{
    int s = popupList->GetSelection();
    if (s != wxNOT_FOUND)
        popupList->Delete((unsigned)s);
    // No row stays selected after the removal, so every button goes off.
    addButton->Disable();
    removeButton->Disable();
    upButton->Disable();
    downButton->Disable();
    availableList->SetSelection(wxNOT_FOUND);
    Save();
}

void PopupMenuConfigPanel::Move(int by)
{
    int s = popupList->GetSelection(), n = (int)popupList->GetCount();
    int to = s + by;
    // Moving past either end, or with no row selected, does nothing and saves nothing.
    if (s == wxNOT_FOUND || to < 0 || to >= n)
        return;
    // The two rows' texts are swapped and the selection follows the moved row. Example: A, B, C
    // with B selected and Move(-1) gives B, A, C with row 0 selected, and Up then disabled.
    wxString a = popupList->GetString((unsigned)s), b = popupList->GetString((unsigned)to);
    popupList->SetString((unsigned)s, b);
    popupList->SetString((unsigned)to, a);
    popupList->SetSelection(to);
    // The buttons are updated for the moved row's new place before the new order is saved.
    OnPopupSelected();
    Save();
}

// The dialog.

ConfigurationsDialog::ConfigurationsDialog(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Configurations", wxPoint(300, 300), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialogBox")
{
    SetFont(config_font());
    // The tools as the file holds them now: another browser may have saved its own since.
    if (IniFile *settings = shellSettings())
        settings->Reload();
    // Both pages are children of the notebook.
    notebook = new wxNotebook(this, wxID_ANY);
    toolsPage = new ExternalToolsPanel(notebook);
    popupPage = new PopupMenuConfigPanel(notebook);
    // The Tools page reaches the popup list through this pointer; it is set before any tool can be
    // selected, so every membership change reaches the list.
    toolsPage->popupPage = popupPage;
    notebook->AddPage(toolsPage, "Tools", true);
    notebook->AddPage(popupPage, "Popup Menu");
    // The notebook's own best size leaves its pages out on GTK until it is shown: it is
    // given the room of its largest page, so nothing on either page is clipped.
    wxSize page = toolsPage->GetBestSize();
    // The larger of the two pages' best sizes, each side taken separately.
    page.IncTo(popupPage->GetBestSize());
    notebook->SetMinSize(notebook->CalcSizeFromPage(page));
    wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
    box->Add(notebook, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    okayButton = new wxButton(this, wxID_ANY, "Okay");
    cancelButton = new wxButton(this, wxID_ANY, "Cancel");
    buttons->Add(okayButton, 0, wxRIGHT, 10);
    buttons->Add(cancelButton, 0, wxRIGHT, 10);
    box->Add(buttons, 0, wxEXPAND | wxBOTTOM, 10);
    SetSizerAndFit(box);
    // The notebook's page area is known only once GTK has laid it out: a page given less
    // than its best size grows the dialog by what it lacks.
    auto grows = std::make_shared<int>(0);  // a few times at most, whatever GTK answers
    // Both pages' handlers share one counter through the shared pointer, so together they grow the
    // dialog at most four times.
    for (wxWindow *page : {(wxWindow *)toolsPage, (wxWindow *)popupPage})
        page->Bind(wxEVT_SIZE, [this, page, grows](wxSizeEvent &event) {
            event.Skip();
            // The page's shortfall from its best size. Sizes of 1 pixel or less come before GTK
            // has laid the page out, and are ignored.
            wxSize lack = page->GetBestSize() - event.GetSize();
            if (event.GetSize().x <= 1 || (lack.x <= 0 && lack.y <= 0) || ++*grows > 4)
                return;
            // The growth is made after the size event returns, not inside it. Example: best 400 x
            // 300, given 380 x 300, so the dialog grows by 20 x 0, and that size also becomes its
            // minimum.
            CallAfter([this, lack] {
                wxSize grown = GetSize() + wxSize(std::max(lack.x, 0), std::max(lack.y, 0));
                SetMinSize(grown);
                SetSize(grown);
            });
        });
    // Okay writes the current tool's edited fields but not its popup box; Cancel writes nothing
    // more, and earlier committed changes stay saved.
    okayButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { OnOkay(); });
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { EndModal(wxID_CANCEL); });
}

void ConfigurationsDialog::OnOkay()
{
    // The fields edited since the last write are saved before the modal loop ends with wxID_OK.
    toolsPage->WriteCurrent();
    EndModal(wxID_OK);
}
