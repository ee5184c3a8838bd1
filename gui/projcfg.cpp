// projcfg.cpp - the project configuration frame and its five pages.
#include "gui/projcfg.h"

#include <filesystem>
#include <memory>

#include <wx/busyinfo.h>
#include <wx/dcbuffer.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/app.h>
#include <wx/weakref.h>

#include "guicore/dirhelp.h"
#include "guicore/inifile.h"
#include "guicore/hub.h"
#include "guicore/project.h"
#include "guicore/runguard.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "project/cpars.h"

namespace fs = std::filesystem;

namespace {

// Converts between std::string holding UTF-8 and wxString. The helpers after it use these at every
// boundary between the models and the controls, so non-ASCII paths and names survive the round
// trip.
wxString U8(const std::string &s) { return wxString::FromUTF8(s.c_str()); }
std::string S8(const wxString &s) { return s.utf8_string(); }

// The label is created empty, so its size is only measured after the parent's font is set. The
// cached best size is then dropped and the initial size reset, so the sizer lays it out at the
// size of its text in that font.
wxStaticText *cfg_label(wxWindow *parent, const char *text)
{
    // Sized in the page's font: measured in the default one the label would be cut off.
    wxStaticText *label = new wxStaticText(parent, wxID_ANY, "");
    label->SetFont(parent->GetFont());
    label->SetLabel(text);
    label->InvalidateBestSize();
    label->SetInitialSize(wxDefaultSize);
    return label;
}

// The open project, null without one.
Project *cfg_project()
{
    // A null session also gives null, so every caller must handle a missing project.
    Session *session = shellSession();
    return session ? session->project() : nullptr;
}

}  // namespace

// ---- Options -----------------------------------------------------------------------------------

DatabaseOptionsPanel::DatabaseOptionsPanel(wxWindow *parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")
{
    // Set before any child is made: cfg_label copies the parent's font, so labels built earlier
    // would keep the default one.
    SetFont(shellPanelFont());
    // Without a project the model keeps its defaults, and the controls below are filled from it
    // either way.
    Project *project = cfg_project();
    if (project)
        model.Load(*project);
    // The host callbacks let the model show messages and ask yes/no questions without knowing wx.
    // They capture the panel so each box is parented to it.
    model.host.tell = [this](const std::string &text, const std::string &caption) {
        wxMessageBox(U8(text), U8(caption), wxOK | wxICON_INFORMATION, this);
    };
    model.host.askYesNo = [this](const std::string &text, const std::string &caption) {
        return wxMessageBox(U8(text), U8(caption), wxYES_NO | wxICON_QUESTION, this) == wxYES;
    };
    // The folder callbacks wrap the directory helpers and turn their int results into bool:
    // nonzero is true.
    model.host.folderExists = [](const std::string &f) { return dirExists(f.c_str()) != 0; };
    // Works on a local copy, so the caller's const string is never handed to dirCreatePath.
    model.host.createFolder = [](const std::string &f) {
        std::string path = f;
        return dirCreatePath(path) != 0;
    };
    // Answers with whether fileStat returns nonzero for the folder.
    model.host.folderWritable = [](const std::string &f) { return fileStat(f) != 0; };
    // Looks the project up again at each call, not once at construction. With no project open, the
    // name comes back unchanged.
    model.host.resolve = [](const std::string &name) {
        Project *project = cfg_project();
        return project ? project->Resolve(name) : name;
    };
    // Stored under section LAST_COMPILER, key compiler. Nothing is written when there is no
    // settings file.
    model.writeLastCompiler = [](const std::string &compiler) {
        if (IniFile *settings = shellSettings())
            settings->WriteString("LAST_COMPILER", "compiler", compiler);
    };
    model.setDatabaseTime = [](time_t t) {
        if (Session *session = shellSession())
            session->setDatabaseTime(t);
    };

    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
    top->Add(cfg_label(this, "Database"), 0, wxLEFT | wxTOP, 10);
    wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
    databaseText = new wxTextCtrl(this, wxID_ANY, U8(model.databaseText));
    browseButton = new wxButton(this, wxID_ANY, "Browse");
    row->Add(databaseText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    row->Add(browseButton, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(cfg_label(this, "Analyze Options"), 0, wxLEFT | wxTOP, 10);
    localobjBox = new wxCheckBox(this, wxID_ANY, "Record local object declarations");
    parameterBox = new wxCheckBox(this, wxID_ANY, "Record parameter references");
    cacheBox = new wxCheckBox(this, wxID_ANY, "Include Cache");
    // The model keeps these options as ints. Nonzero means checked, and Sync writes them back as 1
    // or 0.
    localobjBox->SetValue(model.analyzeLocalobj != 0);
    parameterBox->SetValue(model.analyzeParameter != 0);
    cacheBox->SetValue(model.analyzeIncludecache != 0);
    for (wxCheckBox *box : {localobjBox, parameterBox, cacheBox})
        top->Add(box, 0, wxLEFT | wxTOP, 10);
    top->Add(cfg_label(this, "Compiler"), 0, wxLEFT | wxTOP, 10);
    compilerChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(300, -1));
    // The entries follow model.compilers in order, so the choice's selection index is an index
    // into that vector, both here and in Sync.
    for (const std::string &name : model.compilers)
        compilerChoice->Append(U8(name));
    compilerChoice->SetSelection(model.compilerIndex);
    top->Add(compilerChoice, 0, wxLEFT | wxTOP, 10);
    SetSizer(top);

    // wxFD_SAVE lets the user name a database that does not exist yet. The dialog starts from the
    // current text, and Cancel leaves that text as it was.
    browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        wxFileDialog dialog(this, "Choose a DataBase Location/name", "", databaseText->GetValue(),
                            "Databases (*.vdb)|*.vdb|All files|*", wxFD_SAVE);
        if (dialog.ShowModal() == wxID_OK)
            databaseText->SetValue(dialog.GetPath());
    });
}

// Copies the controls back into the model. Save and HasUnsavedEdits call this before reading the
// model, so edits made only in the controls are not missed.
void DatabaseOptionsPanel::Sync()
{
    model.databaseText = S8(databaseText->GetValue());
    model.analyzeLocalobj = localobjBox->GetValue() ? 1 : 0;
    model.analyzeParameter = parameterBox->GetValue() ? 1 : 0;
    model.analyzeIncludecache = cacheBox->GetValue() ? 1 : 0;
    model.compilerIndex = compilerChoice->GetSelection();
}

// ---- Includes ----------------------------------------------------------------------------------

IncludePathsPanel::IncludePathsPanel(wxWindow *parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")
{
    SetFont(shellPanelFont());
    if (Project *project = cfg_project())
        model.Load(*project);
    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
    top->Add(cfg_label(this, "Current Include Directories"), 0, wxLEFT | wxTOP, 5);
    // Single selection, and 180 px tall at first. Its rows match model.list.entries one for one,
    // because Refill rebuilds it from them.
    listBox = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 180), 0, nullptr, wxLB_SINGLE);
    top->Add(listBox, 1, wxEXPAND | wxALL, 5);
    top->Add(cfg_label(this, "Include Directory:"), 0, wxLEFT, 5);
    // wxTE_PROCESS_ENTER makes Enter raise wxEVT_TEXT_ENTER, which is bound to Add below.
    includeText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    top->Add(includeText, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    upButton = new wxButton(this, wxID_ANY, "Move Up");
    downButton = new wxButton(this, wxID_ANY, "Move Down");
    browseButton = new wxButton(this, wxID_ANY, "Browse");
    addButton = new wxButton(this, wxID_ANY, "Add");
    removeButton = new wxButton(this, wxID_ANY, "Remove");
    buttons->Add(upButton, 0, wxRIGHT, 5);
    buttons->Add(downButton, 0);
    buttons->AddStretchSpacer();
    for (wxButton *b : {browseButton, addButton, removeButton})
        buttons->Add(b, 0, wxLEFT, 5);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    // The list starts with nothing selected, so both move buttons start disabled until Select
    // decides otherwise.
    Refill();
    upButton->Disable();
    downButton->Disable();

    listBox->Bind(wxEVT_LISTBOX, [this](wxCommandEvent &) { Select(listBox->GetSelection()); });
    includeText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { Add(); });
    addButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Add(); });
    removeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Remove(); });
    upButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Move(-1); });
    downButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Move(1); });
    browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        wxDirDialog dialog(this, "Select an Include File Directory", includeText->GetValue());
        if (dialog.ShowModal() == wxID_OK)
            includeText->SetValue(dialog.GetPath());
    });
}

// Clears the box and appends every entry again, keeping list-box indices equal to entry indices.
// Select relies on that.
void IncludePathsPanel::Refill()
{
    listBox->Clear();
    for (const std::string &entry : model.list.entries)
        listBox->Append(U8(entry));
}

void IncludePathsPanel::Select(int index)
{
    IncludeList &l = model.list;
    // Any index out of range becomes -1, including wxNOT_FOUND from the list box. With 3 entries,
    // index 3 gives -1, which clears the text field.
    l.selected = index >= 0 && index < (int)l.entries.size() ? index : -1;
    if (l.selected >= 0) {
        listBox->SetSelection(l.selected);
        listBox->EnsureVisible(l.selected);
        includeText->SetValue(U8(l.entries[(size_t)l.selected]));
    } else {
        includeText->SetValue("");
    }
    bool up = false, down = false;
    // The list itself decides which moves are possible for the current selection. The buttons only
    // mirror that.
    l.Buttons(up, down);
    upButton->Enable(up);
    downButton->Enable(down);
}

// When the list refuses the text, nothing changes and the text stays for correction.
void IncludePathsPanel::Add()
{
    size_t before = model.list.entries.size();
    if (!model.list.Add(S8(includeText->GetValue())))
        return;
    // The box is refilled only when the entry count changed. Either way the list's selection is
    // shown again.
    if (model.list.entries.size() != before)
        Refill();
    Select(model.list.selected);
}

void IncludePathsPanel::Remove()
{
    // The box is refilled from the model, then whatever the list now has selected is shown. That
    // selection may be -1.
    model.list.Remove();
    Refill();
    Select(model.list.selected);
}

// Without a selection nothing moves. Afterwards the box is refilled and model.list.selected is
// shown as MoveUp or MoveDown left it.
void IncludePathsPanel::Move(int by)
{
    if (model.list.selected < 0)
        return;
    if (by < 0)
        model.list.MoveUp();
    else
        model.list.MoveDown();
    Refill();
    Select(model.list.selected);
}

// ---- Macros ------------------------------------------------------------------------------------

// The own-drawn two-column list of the Macros page: a head line with "Macro" and
// "Definition", then one definition per line from the scroll bar's position.
class MacroListCanvas : public wxWindow {
public:
    // Holds the panel pointer and reads its model and scroll bar while painting and handling
    // input. It keeps no copy of the definitions. It starts 150 px tall.
    explicit MacroListCanvas(MacrosPanel *page)
        : wxWindow(page, wxID_ANY, wxDefaultPosition, wxSize(-1, 150)), page(page)
    {
        // wxAutoBufferedPaintDC in OnPaint needs this style, and the whole area is painted there,
        // so no erase is wanted.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetFont(shellPanelFont());
        Bind(wxEVT_PAINT, &MacroListCanvas::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &e) {
            int line = LineHeight();
            // A click below the head maps to a list index: thumb + (y - head) / line. With a line
            // of 17, a head of 19, thumb 4 and y = 60, that is 4 + 41/17 = 6. Clicks on the head
            // are ignored. The index may lie past the end; the list's Click decides what that
            // means.
            if (e.GetY() > HeadHeight() && line > 0)
                this->page->ClickLine(this->page->scrollBar->GetThumbPosition() + (e.GetY() - HeadHeight()) / line);
        });
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent &e) {
            wxScrollBar *bar = this->page->scrollBar;
            // Each wheel notch moves 3 lines, forward when the rotation is negative. The result is
            // clamped to 0..range-thumbSize. With a range of 20 and a thumb of 8, the last
            // position is 12, so 14 becomes 12.
            int at = bar->GetThumbPosition() + (e.GetWheelRotation() < 0 ? 3 : -3);
            int last = bar->GetRange() - bar->GetThumbSize();
            bar->SetThumbPosition(at < 0 ? 0 : at > last ? (last > 0 ? last : 0)
                                                         : at);
            Refresh();
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
            // The number of visible lines depends on the height, so the scroll bar's thumb and
            // range are recomputed. Skip lets the default size handling run too.
            this->page->UpdateScrollBar();
            Refresh();
            e.Skip();
        });
    }
    int LineHeight() const { return GetCharHeight() + 2; }
    int HeadHeight() const { return LineHeight() + 2; }
    // Client height minus the head and a 2 px border, in whole lines. At 150 px with 15 px
    // characters, a line is 17 and the head 19: (150 - 19 - 2) / 17 = 7 lines.
    int VisibleLines() const
    {
        int h = GetClientSize().y - HeadHeight() - 2;
        return h > 0 ? h / LineHeight() : 0;
    }

private:
    MacrosPanel *page;
    void OnPaint(wxPaintEvent &)
    {
        wxAutoBufferedPaintDC dc(this);
        wxSize size = GetClientSize();
        int w = size.x, h = size.y, line = LineHeight(), head = HeadHeight();
        int split = w / 3;  // the Macro column's width
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(GetFont());
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(0xe8, 0xe8, 0xe8)));
        // The head is drawn as two grey boxes that overlap by one pixel, so the Macro and
        // Definition cells share one border line.
        dc.DrawRectangle(0, 0, split, head);
        dc.DrawRectangle(split - 1, 0, w - split + 1, head);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText("Macro", 3, 2);
        dc.DrawText("Definition", split + 2, 2);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // Frames the body. It starts at head - 1 so the frame meets the head's bottom edge.
        dc.DrawRectangle(0, head - 1, w, h - head + 1);
        const MacroList &list = page->model.list;
        int first = page->scrollBar->GetThumbPosition();
        int shown = VisibleLines();
        // How many average-width characters fit in the Macro column less its padding, with a width
        // of 1 if the font reports 0. The name is shortened to this by macroFitName.
        int chars = (split - 4) / (dc.GetCharWidth() > 0 ? dc.GetCharWidth() : 1);
        for (int j = 0; j < shown && first + j < (int)list.definitions.size(); j++) {
            const std::string &def = list.definitions[(size_t)(first + j)];
            int y = head + 1 + j * line;
            bool selected = first + j == list.selected;
            // The selected row is filled navy and its text drawn white. Every other row is drawn
            // black on the white background.
            if (selected) {
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(wxColour(0, 0, 0x80)));
                dc.DrawRectangle(1, y, w - 2, line);
            }
            dc.SetTextForeground(selected ? *wxWHITE : *wxBLACK);
            // Only the name is clipped to its column. The definition is drawn unclipped from the
            // column split onward.
            dc.SetClippingRegion(2, y, split - 4, line);
            dc.DrawText(U8(macroFitName(MacroList::NameOf(def), chars)), 3, y + 1);
            dc.DestroyClippingRegion();
            dc.DrawText(U8(MacroList::ValueOf(def)), split + 2, y + 1);
        }
    }
};

MacrosPanel::MacrosPanel(wxWindow *parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")
{
    SetFont(shellPanelFont());
    if (Project *project = cfg_project())
        model.Load(*project);
    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer *listRow = new wxBoxSizer(wxHORIZONTAL);
    // The scroll bar is created before the canvas, whose size handler calls UpdateScrollBar.
    scrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    canvas = new MacroListCanvas(this);
    listRow->Add(canvas, 1, wxEXPAND);
    listRow->Add(scrollBar, 0, wxEXPAND);
    top->Add(listRow, 1, wxEXPAND | wxALL, 5);
    // Two columns, label and field. Column 1 grows, so the text fields take the panel's width.
    wxFlexGridSizer *texts = new wxFlexGridSizer(2, 5, 5);
    texts->AddGrowableCol(1);
    nameText = new wxTextCtrl(this, wxID_ANY, "");
    valueText = new wxTextCtrl(this, wxID_ANY, "");
    texts->Add(cfg_label(this, "Macro:"), 0, wxALIGN_CENTER_VERTICAL);
    texts->Add(nameText, 1, wxEXPAND);
    texts->Add(cfg_label(this, "Definition:"), 0, wxALIGN_CENTER_VERTICAL);
    texts->Add(valueText, 1, wxEXPAND);
    top->Add(texts, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    addButton = new wxButton(this, wxID_ANY, "Add");
    removeButton = new wxButton(this, wxID_ANY, "Remove");
    buttons->AddStretchSpacer();
    buttons->Add(addButton, 0, wxRIGHT, 5);
    buttons->Add(removeButton, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);

    addButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Add(); });
    removeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Remove(); });
    // Every way the thumb moves repaints the canvas, which reads the thumb position when it
    // paints. The line-up and line-down handlers call Skip so that default scroll handling still
    // runs.
    scrollBar->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent &) { canvas->Refresh(); });
    scrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, [this](wxScrollEvent &) { canvas->Refresh(); });
    scrollBar->Bind(wxEVT_SCROLL_LINEUP, [this](wxScrollEvent &e) { e.Skip(); canvas->Refresh(); });
    scrollBar->Bind(wxEVT_SCROLL_LINEDOWN, [this](wxScrollEvent &e) { e.Skip(); canvas->Refresh(); });
    // Sets the initial range from the loaded definitions.
    UpdateScrollBar();
}

wxWindow *MacrosPanel::ListWindow() const { return canvas; }

void MacrosPanel::UpdateScrollBar()
{
    // Returns early while either pointer is unset, so a size event that reaches it during
    // construction does nothing.
    if (!scrollBar || !canvas)
        return;
    // Range n is the number of definitions, at least 1. The thumb is the visible line count
    // clamped to 1..n, and the position is kept at or below n - v. With 10 definitions, 7 visible
    // and the thumb at 5, the thumb moves to 3. An empty list gives a range of 1 with the thumb at
    // 0.
    int n = (int)model.list.definitions.size();
    if (n < 1)
        n = 1;
    int v = canvas->VisibleLines();
    if (v < 1)
        v = 1;
    if (v > n)
        v = n;
    int at = scrollBar->GetThumbPosition();
    if (at > n - v)
        at = n - v;
    scrollBar->SetScrollbar(at < 0 ? 0 : at, v, n, v);
}

void MacrosPanel::ClickLine(int index)
{
    // The list decides whether the index selects a definition. When it does, both fields show its
    // split name and value; otherwise both are cleared. The repaint moves the highlight either
    // way.
    if (model.list.Click(index)) {
        const std::string &def = model.list.definitions[(size_t)model.list.selected];
        nameText->SetValue(U8(MacroList::NameOf(def)));
        valueText->SetValue(U8(MacroList::ValueOf(def)));
    } else {
        nameText->SetValue("");
        valueText->SetValue("");
    }
    canvas->Refresh();
}

void MacrosPanel::Add()
{
    // When the list refuses, the fields keep what was typed. On success they are cleared and the
    // range is refit to the new count.
    if (!model.list.Add(S8(nameText->GetValue()), S8(valueText->GetValue())))
        return;
    nameText->SetValue("");
    valueText->SetValue("");
    UpdateScrollBar();
    canvas->Refresh();
}

void MacrosPanel::Remove()
{
    // The fields are cleared whatever Remove did, and the range is refit.
    model.list.Remove();
    nameText->SetValue("");
    valueText->SetValue("");
    UpdateScrollBar();
    canvas->Refresh();
}

// ---- File Types --------------------------------------------------------------------------------

FileTypesPanel::FileTypesPanel(wxWindow *parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel")
{
    SetFont(shellPanelFont());
    if (Project *project = cfg_project())
        model.Load(*project);
    // Lets the model show information boxes over this page.
    model.tell = [this](const std::string &text, const std::string &caption) {
        wxMessageBox(U8(text), U8(caption), wxOK | wxICON_INFORMATION, this);
    };
    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
    top->Add(cfg_label(this, "Parse Source Files as..."), 0, wxLEFT | wxTOP, 10);
    // Radio index 0 is C++, 1 is C and 2 is mixed. model.language uses the same numbers.
    wxString choices[] = {"C++", "C", "mixed C/C++"};
    languageBox = new wxRadioBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 3, choices, 1,
                                 wxRA_SPECIFY_COLS);
    // A stored language outside 0..2 shows as C++.
    languageBox->SetSelection(model.language >= 0 && model.language <= 2 ? model.language : 0);
    top->Add(languageBox, 0, wxLEFT | wxTOP, 10);
    top->Add(cfg_label(this, "When Mixed File Types use..."), 0, wxLEFT | wxTOP, 10);
    wxFlexGridSizer *texts = new wxFlexGridSizer(2, 10, 10);
    extCppText = new wxTextCtrl(this, wxID_ANY, U8(model.extCpp), wxDefaultPosition, wxSize(250, -1));
    extCText = new wxTextCtrl(this, wxID_ANY, U8(model.extC), wxDefaultPosition, wxSize(250, -1));
    texts->Add(cfg_label(this, "C++ extensions:"), 0, wxALIGN_CENTER_VERTICAL);
    texts->Add(extCppText);
    texts->Add(cfg_label(this, "C   extensions:"), 0, wxALIGN_CENTER_VERTICAL);
    texts->Add(extCText);
    top->Add(texts, 0, wxLEFT | wxTOP, 25);
    SetSizer(top);
    // Sets the extension fields' enabled state for the language just loaded. After this, only the
    // radio box's event updates it.
    EnableTexts();
    languageBox->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent &) { EnableTexts(); });
}

void FileTypesPanel::EnableTexts()
{
    // Only "mixed C/C++" (index 2) enables the extension fields.
    bool mixed = languageBox->GetSelection() == 2;
    extCppText->Enable(mixed);
    extCText->Enable(mixed);
}

void FileTypesPanel::Sync()
{
    // Both extension fields are copied even while disabled, so text typed for a mixed project is
    // kept.
    model.language = languageBox->GetSelection();
    model.extC = S8(extCText->GetValue());
    model.extCpp = S8(extCppText->GetValue());
}

// ---- Sources: the files grid -----------------------------------------------------------------

namespace {

// The grid's cells read straight from the panel's cell model.
class DirGridTable : public wxGridTableBase {
public:
    // Every read goes to panel->cells at the time of the call, so the grid always shows the
    // current model. Its size changes only through Resize.
    explicit DirGridTable(ProjectFilesPanel *p) : panel(p) { }
    int GetNumberRows() override { return rows; }
    int GetNumberCols() override { return cols; }
    wxString GetValue(int row, int col) override { return U8(panel->cells.Cell(row, col).text); }
    // Writes are dropped. The grid has editing turned off.
    void SetValue(int, int, const wxString &) override { }
    bool IsEmptyCell(int row, int col) override
    {
        const DirGridCell &c = panel->cells.Cell(row, col);
        // A cell counts as empty only with no text and no picture.
        return c.text.empty() && c.picture == DGP_NONE;
    }
    // Tells the grid the model's new size.
    void Resize(int newRows, int newCols)
    {
        wxGrid *grid = GetView();
        if (newRows > rows) {
            wxGridTableMessage m(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, newRows - rows);
            rows = newRows;
            grid->ProcessTableMessage(m);
        } else if (newRows < rows) {
            wxGridTableMessage m(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, newRows, rows - newRows);
            rows = newRows;
            grid->ProcessTableMessage(m);
        }
        if (newCols > cols) {
            wxGridTableMessage m(this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, newCols - cols);
            cols = newCols;
            grid->ProcessTableMessage(m);
        } else if (newCols < cols) {
            wxGridTableMessage m(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, newCols, cols - newCols);
            cols = newCols;
            grid->ProcessTableMessage(m);
        }
    }

private:
    ProjectFilesPanel *panel;
    // Both start at 0. The grid learns the model's size only through Resize, which Rebuild calls.
    int rows = 0, cols = 0;
};

void dirgrid_drawMark(wxDC &dc, int x, int y, DirGridPicture p)
{
    // Invalid files get a red cross 2 px wide. Project files get a green diamond and other files a
    // red one, each reaching 5 px from the centre.
    bool project = p == DGP_TEE_PROJECT || p == DGP_CORNER_PROJECT;
    bool invalid = p == DGP_TEE_INVALID || p == DGP_CORNER_INVALID;
    if (invalid) {
        dc.SetPen(wxPen(wxColour(0xff, 0, 0), 2));
        dc.DrawLine(x - 4, y - 4, x + 5, y + 5);
        dc.DrawLine(x - 4, y + 4, x + 5, y - 5);
        return;
    }
    wxPoint diamond[4] = {{x, y - 5}, {x + 5, y}, {x, y + 5}, {x - 5, y}};
    dc.SetPen(wxPen(project ? wxColour(0, 0x82, 0) : wxColour(0x84, 0, 0)));
    dc.SetBrush(wxBrush(project ? wxColour(0, 0xd0, 0) : wxColour(0xff, 0, 0)));
    dc.DrawPolygon(4, diamond);
}

void dirgrid_drawFolder(wxDC &dc, int x, int y, DirGridPicture p)
{
    // A 16 x 13 folder with a tab, a grey band at its foot, and a plus or minus.
    wxColour fill = p == DGP_FOLDER_DISABLED ? wxColour(0xff, 0, 0) : wxColour(0xff, 0xff, 0);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(x, y - 7, 7, 3);
    dc.DrawRectangle(x, y - 5, 16, 12);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0xc6, 0xc3, 0xc6)));
    dc.DrawRectangle(x + 1, y + 3, 14, 3);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(x + 5, y - 1, x + 12, y - 1);
    // Open folders show only the horizontal stroke, a minus. Every other folder gets the vertical
    // stroke as well, a plus.
    if (p != DGP_FOLDER_OPEN)
        dc.DrawLine(x + 8, y - 4, x + 8, y + 3);
}

class DirGridRenderer : public wxGridCellStringRenderer {
public:
    explicit DirGridRenderer(ProjectFilesPanel *p) : panel(p) { }
    void Draw(wxGrid &grid, wxGridCellAttr &attr, wxDC &dc, const wxRect &rect, int row, int col,
              bool) override
    {
        // Each cell is painted white first. The attribute's colours and the grid's selection state
        // are not used.
        const DirGridCell &cell = panel->cells.Cell(row, col);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(rect);
        if (cell.picture == DGP_NONE) {
            DrawName(grid, attr, dc, rect, row, col);
            return;
        }
        // Pictures are centred 12 px into the cell and at half its height.
        int cx = rect.x + 12, cy = rect.y + rect.height / 2, bottom = rect.y + rect.height;
        DirGridPicture p = cell.picture;
        if (dirgridIsFolder(p)) {
            // A folder's line goes on down to its entries when it is open.
            if (p == DGP_FOLDER_OPEN && row + 1 < (int)panel->cells.rows.size() &&
                panel->cells.Cell(row + 1, col).picture != DGP_NONE) {
                dc.SetPen(*wxBLACK_PEN);
                dc.DrawLine(cx, cy, cx, bottom);
            }
            dirgrid_drawFolder(dc, cx - 8, cy, p);
            return;
        }
        dc.SetPen(*wxBLACK_PEN);
        // A vertical line and every picture that is not a corner run the full cell height. Corners
        // stop at the middle, which gives the L shape of a last entry.
        if (p == DGP_VLINE || (!dirgridIsCorner(p) && p != DGP_NONE))
            dc.DrawLine(cx, rect.y, cx, bottom);
        else
            dc.DrawLine(cx, rect.y, cx, cy + 1);
        if (p == DGP_VLINE)
            return;
        bool mark = dirgridIsFile(p);
        // For a file, the horizontal line stops 10 px short of the right edge, leaving room for
        // the mark centred 6 px in. Other lines run to the edge so they meet the next cell.
        dc.DrawLine(cx, cy, mark ? rect.x + rect.width - 10 : rect.x + rect.width, cy);
        if (mark)
            dirgrid_drawMark(dc, rect.x + rect.width - 6, cy, p);
    }
    wxGridCellRenderer *Clone() const override { return new DirGridRenderer(panel); }

private:
    ProjectFilesPanel *panel;
    // A row's name starts in the column after its picture and runs on over the empty
    // cells to its right: each of those cells draws its own part of it.
    void DrawName(wxGrid &grid, wxGridCellAttr &attr, wxDC &dc, const wxRect &rect, int row, int col)
    {
        const DirGridModel &m = panel->cells;
        // Rows outside the model draw nothing, and so do cells to the left of the name column.
        if (row < 0 || row >= (int)m.rows.size())
            return;
        int nameColumn = m.rows[(size_t)row].depth + 1;
        if (col < nameColumn)
            return;
        const std::string &name = m.Cell(row, nameColumn).text;
        if (name.empty())
            return;
        // The text starts at the left edge of the name's own column. From a later column, x is
        // moved back by the widths of the columns between. With the name in column 2 and 25 px
        // columns, column 4 draws at rect.x + 2 - 50.
        int x = rect.x + 2;
        for (int c = nameColumn; c < col; c++)
            x -= grid.GetColSize(c);
        dc.SetFont(attr.GetFont());
        dc.SetTextForeground(*wxBLACK);
        wxString text = U8(name);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        // When the text ends before this cell starts, there is nothing to draw. Otherwise the
        // clipper keeps this cell's part of the text inside the cell.
        if (x + w <= rect.x)
            return;
        wxDCClipper clip(dc, rect);
        dc.DrawText(text, x, rect.y + (rect.height - h) / 2);
    }
};

}  // namespace

ProjectFilesGrid::ProjectFilesGrid(ProjectFilesPanel *p) : GridWindow(p, 10, 100, 200, 200), panel(p)
{
    SetFont(shellPanelFont());
    SetDefaultCellFont(shellPanelFont());
    // The grid takes ownership of the table and deletes it.
    SetTable(new DirGridTable(p), true);
    SetRowLabelSize(0);
    SetColLabelSize(0);
    EnableEditing(false);
    EnableGridLines(false);
    DisableDragRowSize();
    DisableDragColSize();
    // Pen widths of 0 hide the box the grid draws around its cursor cell.
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);
    int h = GetCharHeight() + 4;
    // The rows are at least 18 px tall, room for a folder picture. A 12 px font gives 16, so the
    // rows are 18.
    SetDefaultRowSize(h > 18 ? h : 18);
    SetDefaultColSize(80);
    SetDefaultRenderer(new DirGridRenderer(p));
    SetDefaultCellOverflow(false);  // the renderer runs names on over empty cells itself
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent &e) { LeftClick(e.GetRow(), e.GetCol()); });
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK,
         [this](wxGridEvent &e) { RightClick(e.GetRow(), e.GetCol(), e.GetPosition()); });
    // Clicks choose nothing: no cell selection, no range.
    Bind(wxEVT_GRID_SELECT_CELL, [](wxGridEvent &e) { e.Veto(); });
    Bind(wxEVT_GRID_RANGE_SELECTING, [](wxGridRangeSelectEvent &e) { e.Veto(); });
}

void ProjectFilesGrid::Rebuild()
{
    // The lock holds back repainting until the grid has been resized and its widths set.
    wxGridUpdateLocker lock(this);
    auto *table = static_cast<DirGridTable *>(GetTable());
    const DirGridModel &m = panel->cells;
    // The table is brought to the model's size before any column width is set.
    table->Resize((int)m.rows.size(), m.columns);
    wxClientDC dc(this);
    dc.SetFont(GetDefaultCellFont());
    int widest = 0;
    for (size_t r = 0; r < m.rows.size(); r++) {
        int nameColumn = m.rows[r].depth + 1;
        // What the name needs beyond the picture columns to its right.
        int w = dc.GetTextExtent(U8(m.Cell((int)r, nameColumn).text)).x + 10 -
                25 * (m.columns - 1 - nameColumn);
        if (w > widest)
            widest = w;
    }
    for (int c = 0; c < m.columns - 1; c++)
        SetColSize(c, 25);
    SetColSize(m.columns - 1, widest > 80 ? widest : 80);
    ForceRefresh();
}

void ProjectFilesGrid::LeftClick(int row, int column)
{
    // Clicks do nothing while long work runs, because the work is walking the tree these rows
    // point into.
    if (panel->busy)
        return;
    DirGridModel &m = panel->cells;
    DirGridClick action = m.LeftClick(row, column);
    if (action == DGC_OPEN || action == DGC_CLOSE) {
        wxBusyCursor wait;
        // Opening or closing a folder sets the node's flag, then rebuilds the whole page, filter
        // included. The busy cursor covers large trees.
        m.rows[(size_t)row].node->expanded = action == DGC_OPEN ? 1 : 0;
        panel->Rebuild();
    } else if (action == DGC_PARSE || action == DGC_UNPARSE) {
        RunCommand(row, action == DGC_PARSE ? DGM_PARSE : DGM_DO_NOT_PARSE);
    }
}

wxMenu *ProjectFilesGrid::PopupAt(int row, int column, const wxPoint &at, int &target)
{
    // The model names the row the menu is for, or -1 for none.
    target = panel->cells.RightClickRow(row, column);
    if (target < 0)
        return nullptr;
    // Past the end of the row's name is empty space: no menu there.
    int nameColumn = panel->cells.rows[(size_t)target].depth + 1;
    wxClientDC dc(this);
    dc.SetFont(GetDefaultCellFont());
    // The name's end is computed in unscrolled grid coordinates. The click point is converted to
    // the same ones, so the test holds when the grid is scrolled.
    int end = CellToRect(target, nameColumn).x + 2 +
              dc.GetTextExtent(U8(panel->cells.Cell(target, nameColumn).text)).x;
    if (column >= nameColumn && CalcUnscrolledPosition(at).x > end)
        return nullptr;
    // Sync runs first, so the menu is built against the filter now in the text field.
    panel->Sync();
    std::vector<DirGridMenuItem> items = panel->cells.Popup(target, panel->model.sources.filterText);
    if (items.empty())
        return nullptr;
    wxMenu *menu = new wxMenu;
    wxMenu *sub = new wxMenu;
    bool subUsed = false;
    // A negative id makes a separator. Items marked inSubmenu go into the submenu. The
    // DGM_IN_DIRECTORY item hangs that same submenu on the main menu, so submenu items listed
    // after it still land inside it.
    for (const DirGridMenuItem &item : items) {
        wxMenu *into = item.inSubmenu ? sub : menu;
        if (item.id < 0) {
            into->AppendSeparator();
        } else if (item.id == DGM_IN_DIRECTORY) {
            menu->Append(DGM_IN_DIRECTORY, U8(item.label), sub, "Directory Options");
            subUsed = true;
        } else {
            into->Append(item.id, U8(item.label));
            into->Enable(item.id, item.enabled);
        }
    }
    // An attached submenu belongs to the main menu. One never attached is deleted here. The caller
    // owns the menu that is returned.
    if (!subUsed)
        delete sub;
    return menu;
}

void ProjectFilesGrid::RightClick(int row, int column, const wxPoint &at)
{
    if (panel->busy)
        return;
    int target = -1;
    // The unique_ptr deletes the menu on every path. The selection call returns wxID_NONE when the
    // menu is dismissed.
    std::unique_ptr<wxMenu> menu(PopupAt(row, column, at, target));
    if (!menu)
        return;
    int id = GetGridWindow()->GetPopupMenuSelectionFromUser(*menu, at + wxPoint(1, 1));
    if (id != wxID_NONE)
        RunCommand(target, id);
}

void ProjectFilesGrid::RunCommand(int row, int id)
{
    DirGridModel &m = panel->cells;
    // Refused while busy or for a row the model does not have. The node pointer and the file name
    // are read before anything changes.
    if (panel->busy || row < 0 || row >= (int)m.rows.size())
        return;
    DirectoryNode *node = m.rows[(size_t)row].node;
    std::string file = m.rows[(size_t)row].file;
    ProjectSources &s = panel->model.sources;
    // Sync runs first, so the filter and the sub-directory choice the commands use are current.
    panel->Sync();
    switch (id) {
    case DGM_SHOW_ALL: s.ShowAllFiles(node); break;
    case DGM_SHOW_FILTERED: s.ShowFiltered(node); break;
    case DGM_REMOVE_ALL: s.RemoveAllFiles(node); break;
    case DGM_ADD_ALL: {
        std::string folder = node->path;
        // The folder is copied before Long, whose progress callback lets events run. A false
        // result means the work was refused or the panel was destroyed during it, so the rows and
        // the grid must not be touched.
        if (!panel->Long([&] { s.AddFilesFrom(folder, s.addSubdirs); }))
            return;
        break;
    }
    case DGM_DISABLE: s.Disable(node); break;
    case DGM_ENABLE: s.Enable(node); break;
    case DGM_REMOVE_DIRECTORY: s.RemoveDirectory(node); break;
    case DGM_REMOVE_INVALID: s.RemoveInvalidFile(file); break;
    case DGM_PARSE:
    case DGM_DO_NOT_PARSE: {
        // A single file changes its picture only; the rows stay as they are.
        bool parse = id == DGM_PARSE;
        s.SetParsed(file, parse);
        // The picture sits in the row's depth column. A corner stays a corner, and a file listed
        // as invalid keeps the invalid picture whichever way it is set. The rows are not rebuilt,
        // only repainted.
        DirGridCell &cell = m.cells[(size_t)row][(size_t)m.rows[(size_t)row].depth];
        bool corner = dirgridIsCorner(cell.picture);
        DirGridPicture p = node->invalidFiles.count(file) ? DGP_TEE_INVALID
                           : parse                        ? DGP_TEE_PROJECT
                                                          : DGP_TEE_OTHER;
        cell.picture = corner ? dirgridCornerOf(p) : p;
        ForceRefresh();
        panel->ShowFileCount();
        return;
    }
    // An id with no case here does nothing at all.
    default: return;
    }
    panel->Rebuild();
    panel->ShowFileCount();
}

// ---- Sources: the page -------------------------------------------------------------------------

ProjectFilesPanel::ProjectFilesPanel(wxWindow *parent, ProjectConfigFrame *f)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), frame(f)
{
    SetFont(shellPanelFont());
    // Makes dropped files arrive as wxEVT_DROP_FILES, handled at the end of the constructor.
    DragAcceptFiles(true);
    Project *project = cfg_project();
    // Shown while the tree loads and the grid is built, and cleared after Rebuild.
    shellStatus("Creating File Display...");
    if (project)
        model.Load(*project);

    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer *row1 = new wxBoxSizer(wxHORIZONTAL);
    directoryText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    addButton = new wxButton(this, wxID_ANY, "Add");
    browseButton = new wxButton(this, wxID_ANY, "Browse");
    row1->Add(cfg_label(this, "Directory:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row1->Add(directoryText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    row1->Add(addButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row1->Add(browseButton, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row1, 0, wxEXPAND | wxALL, 10);
    wxBoxSizer *row2 = new wxBoxSizer(wxHORIZONTAL);
    filterText = new wxTextCtrl(this, wxID_ANY, U8(model.sources.filterText), wxDefaultPosition,
                                wxSize(180, -1), wxTE_PROCESS_ENTER);
    subdirsBox = new wxCheckBox(this, wxID_ANY, "Add All Files in Sub-Directories");
    // Starts checked each time, not from the model. Sync copies the box's value into the model.
    subdirsBox->SetValue(true);
    row2->Add(cfg_label(this, "Files Filter:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row2->Add(filterText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
    row2->Add(subdirsBox, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row2, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    grid = new ProjectFilesGrid(this);
    top->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);

    // A new project starts from its own folder; one with sources from the folder last added.
    if (model.sources.tree.roots.empty() && model.sources.enabledDirs.empty()) {
        if (project)
            directoryText->SetValue(U8(project->directory));
    } else {
        char **dirs = nullptr;
        int count = 0;
        // The folder last added is the last entry of the enabled-directories list. It is resolved
        // against the project when one is open.
        cparsDirectoriesEnabledlistGet(&dirs, &count);
        if (dirs && count > 0 && dirs[count - 1])
            directoryText->SetValue(U8(project ? project->Resolve(dirs[count - 1]) : dirs[count - 1]));
    }
    Rebuild();
    shellStatus("");

    // Enter in the directory field and the Add button share one handler that adds the typed
    // folder.
    auto add = [this](wxCommandEvent &) { AddDirectory(S8(directoryText->GetValue())); };
    directoryText->Bind(wxEVT_TEXT_ENTER, add);
    addButton->Bind(wxEVT_BUTTON, add);
    browseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        wxDirDialog dialog(this, "Select New Directory", directoryText->GetValue());
        if (dialog.ShowModal() != wxID_OK)
            return;
        directoryText->SetValue(dialog.GetPath());
        // A folder chosen in the dialog is added at once, without pressing Add.
        AddDirectory(S8(dialog.GetPath()));
    });
    filterText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent &) { Rebuild(); });
    Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent &e) {
        std::vector<std::string> paths;
        // Every dropped path is made absolute and normalised by FullPath before the model sees it.
        for (int i = 0; i < e.GetNumberOfFiles(); i++)
            paths.push_back(FullPath(S8(e.GetFiles()[i])));
        AddDropped(paths);
    });
}

void ProjectFilesPanel::Sync()
{
    // ParseFilter runs after the text is copied, so the parsed filter always matches the text it
    // came from.
    model.sources.filterText = S8(filterText->GetValue());
    model.sources.addSubdirs = subdirsBox->GetValue() ? 1 : 0;
    model.sources.ParseFilter();
}

void ProjectFilesPanel::Rebuild()
{
    // The order matters: the cells are built from the synced sources, and the grid reads the
    // cells.
    Sync();
    cells.Build(model.sources);
    grid->Rebuild();
}

void ProjectFilesPanel::ShowFileCount()
{
    if (frame)
        frame->ShowFileCount();
}

bool ProjectFilesPanel::Long(const std::function<void()> &work)
{
    // Refused, with a status message, while another guarded run is active. The work does not run
    // and false is returned.
    if (RunGuard::active()) {
        if (frame)
            frame->SetStatusText(RUNGUARD_REFUSED);
        return false;
    }
    // Entering a large tree lets events run: the guard keeps the project and the main
    // window from closing meanwhile, and this frame refuses to close while busy.
    RunGuard guard;
    wxBusyCursor wait;
    busy = true;
    // The grid too: a click meanwhile would change the tree under the work.
    std::vector<wxWindow *> controls = {addButton, browseButton, directoryText, filterText, subdirsBox, grid};
    // Save and Cancel are disabled too, so the frame cannot save or close halfway through the
    // work.
    if (frame) {
        controls.push_back(frame->saveButton);
        controls.push_back(frame->cancelButton);
    }
    for (wxWindow *w : controls)
        w->Disable();
    wxWeakRef<ProjectFilesPanel> self(this);
    int folders = 0;
    model.sources.progress = [&](const std::string &folder) {
        // Every 16th folder updates the status line and lets pending events run. With 40 folders
        // that happens at folders 16 and 32. The callback returns false once the panel has been
        // destroyed.
        if (++folders % 16 == 0) {
            if (frame)
                frame->SetStatusText(U8("Adding " + folder));
            wxYieldIfNeeded();
        }
        return self.get() != nullptr;
    };
    work();
    model.sources.progress = nullptr;
    // When the panel died during the work, its controls are gone too, so nothing is touched and
    // false is returned.
    if (!self)
        return false;
    for (wxWindow *w : controls)
        w->Enable();
    busy = false;
    return true;
}

std::string ProjectFilesPanel::FullPath(const std::string &typed) const
{
    // Relative names are taken from the project's folder; "." and ".." steps go, links stay.
    Project *project = cfg_project();
    std::string path = project ? project->Resolve(typed) : typed;
    // Empty input stays empty. A single "/" keeps its slash, because trimming stops at one
    // character.
    if (path.empty())
        return path;
    // lexically_normal removes "." and ".." steps textually. A resolved "/p/src/../include/"
    // becomes "/p/include/", then "/p/include" once trailing slashes are trimmed.
    path = fs::path(path).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool ProjectFilesPanel::AddDirectory(const std::string &typed)
{
    std::string folder = FullPath(typed);
    // The folder is checked after FullPath, so a relative name is tested against the project's
    // folder. The message is parented to the frame when there is one.
    if (!dirExists(folder.c_str())) {
        wxMessageBox("Directory Does Not Exist", "Invalid Directory", wxOK | wxCENTRE,
                     frame ? static_cast<wxWindow *>(frame) : this);
        return false;
    }
    Sync();
    // A refused or interrupted run skips the rebuild. The page may already be gone.
    if (!Long([&] { model.sources.AddDirectory(folder); }))
        return false;
    Rebuild();
    ShowFileCount();
    return true;
}

void ProjectFilesPanel::AddDropped(const std::vector<std::string> &paths)
{
    // Sync runs even when nothing was dropped.
    Sync();
    if (paths.empty())
        return;
    if (!Long([&] { model.sources.AddDropped(paths); }))
        return;
    Rebuild();
    ShowFileCount();
}

// ---- the frame ---------------------------------------------------------------------------------

ProjectConfigFrame::ProjectConfigFrame(wxFrame *, int tab)
    : wxFrame(nullptr, wxID_ANY, "Project Configuration", wxPoint(0, 0), wxSize(640, 480),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    if (Project *project = cfg_project())
        SetTitle(U8("Project Configuration for \"" + project->projectFile + "\""));
    wxFont font = shellPanelFont();
    wxPanel *back = new wxPanel(this);
    back->SetFont(font);
    // The tab panel starts 640 by 480, the frame's own size.
    tabPanel = new ConfigTabPanel(back, 0, 0, 640, 480);
    tabPanel->SetFont(font);
    // Save and Cancel exist before the pages are built. The Sources page's Long disables them
    // through this frame.
    saveButton = new wxButton(back, wxID_ANY, "Save");
    cancelButton = new wxButton(back, wxID_ANY, "Cancel");
    databasePage = new DatabaseOptionsPanel(tabPanel);
    includesPage = new IncludePathsPanel(tabPanel);
    macrosPage = new MacrosPanel(tabPanel);
    filesPage = new ProjectFilesPanel(tabPanel, this);
    fileTypesPage = new FileTypesPanel(tabPanel);
    // The tabs are numbered 1 to 5 in the order they are added, not the order the pages were
    // built. Sources is added last, so it is tab 5.
    tabPanel->AddPage(databasePage, "Options");
    tabPanel->AddPage(includesPage, "Includes");
    tabPanel->AddPage(macrosPage, "Macros");
    tabPanel->AddPage(fileTypesPage, "File Types");
    tabPanel->AddPage(filesPage, "Sources");

    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
    top->Add(tabPanel, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(saveButton, 0, wxRIGHT, 10);
    buttons->Add(cancelButton, 0, wxRIGHT, 10);
    top->Add(buttons, 0, wxEXPAND | wxBOTTOM, 5);
    back->SetSizer(top);
    // The status bar must exist before ShowFileCount writes into field 0.
    CreateStatusBar(1);
    SelectTab(tab);

    saveButton->Bind(wxEVT_BUTTON, &ProjectConfigFrame::OnSave, this);
    cancelButton->Bind(wxEVT_BUTTON, &ProjectConfigFrame::OnCancel, this);
    Bind(wxEVT_CLOSE_WINDOW, &ProjectConfigFrame::OnClose, this);
    // Count updates asked for before this are ignored by ShowFileCount.
    ready = true;
    ShowFileCount();
    // Reachable once whole: building the Sources page must not find it half made.
    place.enter(this);
}

void ProjectConfigFrame::SelectTab(int tab)
{
    // Tab numbers start at 1. A number outside 1..page count leaves the selection unchanged.
    if (tab >= 1 && tab <= (int)tabPanel->GetPageCount())
        tabPanel->SetSelection((size_t)(tab - 1));
}

// Gives 0 when the tab panel has no selection, since GetSelection then returns -1.
int ProjectConfigFrame::SelectedTab() const { return tabPanel->GetSelection() + 1; }

void ProjectConfigFrame::ShowFileCount()
{
    if (!ready || !filesPage)
        return;
    // The counts come from the Sources page's model and are formatted by projcfgFileCountText.
    int files = 0, added = 0, removed = 0;
    filesPage->model.sources.Count(files, added, removed);
    SetStatusText(U8(projcfgFileCountText(files, added, removed)), 0);
}

int ProjectConfigFrame::Save()
{
    // Gives 0 without a project or while a guarded run is active. Nothing is synced or written
    // then.
    Project *project = cfg_project();
    if (!project)
        return 0;
    if (RunGuard::active()) {
        SetStatusText(RUNGUARD_REFUSED);
        return 0;
    }
    // Only these three pages are synced. The Includes and Macros pages write every edit into their
    // models at once.
    databasePage->Sync();
    fileTypesPage->Sync();
    filesPage->Sync();
    ProjectConfigPages pages{&databasePage->model, &includesPage->model, &macrosPage->model,
                             &fileTypesPage->model, &filesPage->model};
    ProjectConfigSaveHost host;
    // The save may switch tabs and show the busy cursor through the host.
    host.selectTab = [this](int tab) { SelectTab(tab); };
    host.busy = [](bool on) {
        if (on)
            wxBeginBusyCursor();
        else
            wxEndBusyCursor();
    };
    if (!projcfgSave(*project, pages, host)) {
        // A file that could not be written was said over the main window, which came forward
        // with the box: this window, whose edits are still to be saved, comes back in front.
        Raise();
        return 0;
    }
    // Sent only after a successful save, projectChanged first, then stateChanged.
    theHub().projectChanged.publish();
    theHub().stateChanged.publish();
    return 1;
}

bool ProjectConfigFrame::HasUnsavedEdits()
{
    Project *project = cfg_project();
    if (!project)
        return false;
    databasePage->Sync();
    fileTypesPage->Sync();
    filesPage->Sync();
    ProjectConfigPages pages{&databasePage->model, &includesPage->model, &macrosPage->model,
                             &fileTypesPage->model, &filesPage->model};
    return projcfgChanged(*project, pages);
}

bool ProjectConfigEditsUnsettled()
{
    // False when no configuration frame is open.
    auto *frame = toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig);
    return frame && frame->HasUnsavedEdits();
}

bool SettleProjectConfigEdits(wxWindow *parent, ConfigEditsBefore before, bool *asked)
{
    // asked becomes true only when the question is actually shown. When no frame is open or
    // nothing changed, true is returned at once.
    if (asked)
        *asked = false;
    auto *frame = toolWindowOf<ProjectConfigFrame>(ToolWindow::ProjectConfig);
    if (!frame || !frame->HasUnsavedEdits())
        return true;
    if (asked)
        *asked = true;
    frame->Raise();
    // The question's second line names what is about to happen: an analysis, closing the project,
    // or closing the window.
    const char *question = before == ConfigEditsBefore::Analysis      ? "Save them before the analysis?"
                           : before == ConfigEditsBefore::ProjectClose ? "Save them before the project is closed?"
                                                                       : "Save them before the window is closed?";
    wxMessageDialog ask(parent,
                        wxString("The project configuration has changes that are not saved.\n") + question,
                        "Unsaved Project Configuration", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    ask.SetYesNoCancelLabels("Save", "Discard", "Cancel");
    // The weak reference detects a frame destroyed while the modal box runs its event loop.
    wxWeakRef<ProjectConfigFrame> alive(frame);
    int answer = ask.ShowModal();
    if (answer == wxID_YES) {
        // Save: a failed save returns false and leaves the edits unsettled.
        if (!frame->Save())
            return false;
    } else if (answer != wxID_NO) {
        // Cancel keeps the edits: the box stood over its parent, which a window manager
        // raised with it, and the window that holds them comes back in front, as after a
        // Save that failed.
        if (alive)
            alive->Raise();
        return false;
    }
    // Reached after a successful save or Discard. Marking the edits settled stops OnClose from
    // asking again.
    frame->editsSettled = true;
    return true;
}

void ProjectConfigFrame::OnSave(wxCommandEvent &)
{
    if (!Save())
        return;
    editsSettled = true;
    // Close(false) can be vetoed. The analysis step below runs only when there is a session
    // without a database and no guarded run is active.
    Close(false);
    // A project without its database goes on to the analysis at once.
    Session *session = shellSession();
    if (session && session->databaseTime() < 0 && !RunGuard::active())
        wxTheApp->CallAfter([] { openView(ViewRequest::tool(ToolWindow::Analyze)); });
}

void ProjectConfigFrame::OnCancel(wxCommandEvent &)
{
    // Read before Close, which runs OnClose.
    Project *project = cfg_project();
    const bool neverSaved = project && !project->written;
    editsSettled = true;
    Close(false);
    // Cancel on a new project that was never saved gives the project up: it leaves no file.
    // A frame that refused to close keeps its place, and the project stays.
    if (neverSaved && toolWindow(ToolWindow::ProjectConfig) != this)
        theHub().projectDiscarded.publish();
}

void ProjectConfigFrame::OnClose(wxCloseEvent &event)
{
    // A close that can be vetoed is refused while the Sources page is busy or a guarded run is
    // active.
    if (event.CanVeto() && ((filesPage && filesPage->busy) || RunGuard::active())) {
        SetStatusText(RUNGUARD_REFUSED);
        event.Veto();
        return;
    }
    // Closed with edits not saved and not settled (the title bar's close box): asked as
    // every other way of leaving them is.
    if (event.CanVeto() && !editsSettled) {
        // The question's modal loop can destroy this frame. After that nothing here may be
        // touched.
        wxWeakRef<ProjectConfigFrame> self(this);
        const bool settled = SettleProjectConfigEdits(this, ConfigEditsBefore::WindowClose);
        if (!self)
            return;
        if (!settled) {
            event.Veto();
            return;
        }
    }
    // Edits dropped unsaved: what the main window said about them (a request refused for
    // them) no longer holds, and its menus and status line are shown again.
    const bool dropped = event.CanVeto() && HasUnsavedEdits();
    Hide();
    // The frame leaves its tool-window place before Destroy, so toolWindow no longer returns it.
    // OnCancel relies on that.
    place.leave();
    Destroy();
    if (dropped)
        theHub().stateChanged.publish();
}

void ShowProjectConfigFrame()
{
    // Without a project no frame is shown. An existing frame is reused and raised.
    if (!cfg_project())
        return;
    wxFrame *frame = toolWindow(ToolWindow::ProjectConfig);
    if (!frame) {
        // A new frame opens on tab 5, Sources. Its constructor ignores the first argument and
        // makes a frame with no parent.
        frame = new ProjectConfigFrame(shellFrame(), 5);
        ::CenterOnScreen(frame);
    }
    frame->Show();
    frame->Raise();
}
