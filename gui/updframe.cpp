// updframe.cpp - the updated-files window and the project summary dialog.
#include "gui/updframe.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "browse/maini.h"
#include "guicore/inifile.h"
#include "guicore/project.h"
#include "guicore/runguard.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "guicore/updcheck.h"
#include "gui/wxhelp.h"

namespace {

// In wxWidgets MODERN is the fixed-pitch family; labels use roman.
wxFont upd_labelFont() { return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN)); }
wxFont upd_textFont() { return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_MODERN)); }

}  // namespace

// Created with no parent, so it is a top-level window of its own; the given frame is held only as
// a weak reference and shown again on close.
UpdatedFilesFrame::UpdatedFilesFrame(wxFrame *parent)
    : wxFrame(nullptr, wxID_ANY, "Updated Project Source Files", wxPoint(300, 300),
              wxSize(500, 300), wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX),
      parentFrame(parent)
{
    // The disabler disables every other top-level window and leaves this one enabled. It lives
    // until EndModal or the destructor resets it.
    disabler = std::make_unique<wxWindowDisabler>(this);
    wxPanel *panel = new wxPanel(this);
    panel->SetFont(upd_textFont());
    wxBoxSizer *column = new wxBoxSizer(wxVERTICAL);
    const Session *session = shellSession();
    // The database line appears only with a project open; otherwise the column begins with the
    // list label.
    if (session && session->project()) {
        databaseLine = new wxStaticText(panel, wxID_ANY,
                                        wxString::FromUTF8(updatedDatabaseLine(session->databaseTime())
                                                               .c_str()));
        // The C library's time text ends with a line end that would make the label two lines.
        wxString s = databaseLine->GetLabel();
        s.Trim();
        databaseLine->SetLabel(s);
        column->Add(databaseLine, 0, wxALL, 10);
    }
    // This placeholder stays until the check's label hook replaces it.
    listLabel = new wxStaticText(panel, wxID_ANY, "Checking Files.....");
    listLabel->SetFont(upd_labelFont());
    column->Add(listLabel, 0, wxLEFT | wxRIGHT, 10);
    fileList = new wxListBox(panel, wxID_ANY, wxDefaultPosition, wxSize(450, 160), 0, nullptr,
                             wxLB_SINGLE);
    column->Add(fileList, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    verifyCheck = new wxCheckBox(panel, wxID_ANY, "Perform Source File Check on Project Open");
    // With no settings the field keeps its default of 1, and the box starts checked.
    if (IniFile *settings = shellSettings())
        settings->ReadInt("ONPROJECTOPEN", "verify_files", verifyOnOpen);
    verifyCheck->SetValue(verifyOnOpen != 0);
    column->Add(verifyCheck, 0, wxLEFT | wxRIGHT, 10);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    analyzeButton = new wxButton(panel, wxID_ANY, "Analyze", wxDefaultPosition, wxSize(80, 25));
    closeButton = new wxButton(panel, wxID_ANY, "Close", wxDefaultPosition, wxSize(80, 25));
    // Analyze stays disabled until a check's run returns true.
    analyzeButton->Disable();
    buttons->Add(analyzeButton, 0, wxRIGHT, 20);
    buttons->Add(closeButton, 0);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    panel->SetSizer(column);

    // Each toggle is written back at once, so the choice is kept even if the window is later
    // dropped.
    verifyCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent &) {
        verifyOnOpen = verifyCheck->GetValue() ? 1 : 0;
        if (IniFile *settings = shellSettings())
            settings->WriteInt("ONPROJECTOPEN", "verify_files", verifyOnOpen);
    });
    // Close(false) allows a veto, so OnClose can refuse while a check runs.
    closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { Close(false); });
    analyzeButton->Bind(wxEVT_BUTTON, &UpdatedFilesFrame::OnAnalyze, this);
    Bind(wxEVT_CLOSE_WINDOW, &UpdatedFilesFrame::OnClose, this);
    place.enter(this);
}

// The reset in the body re-enables the other windows before the frame's base destruction begins.
UpdatedFilesFrame::~UpdatedFilesFrame() { disabler.reset(); }

void UpdatedFilesFrame::EndModal() { disabler.reset(); }

void UpdatedFilesFrame::Drop()
{
    // Both callbacks are cleared before the window goes, so neither can run for it later.
    onClosed = nullptr;
    onAnalyze = nullptr;
    EndModal();
    place.leave();
    Destroy();
}

void UpdatedFilesFrame::Check()
{
    Session *session = shellSession();
    // The checking flag makes a second call, for example one reached from a yield inside the
    // first, return at once.
    if (!session || !session->project() || checking)
        return;
    // Inside an opening the opener already holds the guard; from the menu this takes it.
    RunGuard run;
    // The weak reference becomes null if the frame is destroyed during one of the check's yields.
    // The hooks and the code after the run test it before they touch any member.
    wxWeakRef<UpdatedFilesFrame> self(this);
    checking = true;
    // Close is disabled and OnClose vetoes while checking, so the window normally stays open while
    // the check yields to the event loop.
    closeButton->Disable();
    wxBusyCursor busy;
    UpdatedCheckHooks hooks;
    hooks.label = [self](const std::string &text) {
        if (self)
            self->listLabel->SetLabel(wxString::FromUTF8(text.c_str()));
    };
    hooks.added = [self](const std::string &file) {
        if (self)
            self->fileList->Append(wxString::FromUTF8(file.c_str()));
    };
    // The run yields through this hook, which lets the label and list repaint and lets other
    // events run.
    hooks.yield = []() { wxYieldIfNeeded(); };
    bool analyze = updatedFilesRun(*session->project(), hooks);
    // The frame was destroyed during the check, so the method returns without touching its
    // members.
    if (!self)
        return;
    if (analyze)
        analyzeButton->Enable();
    closeButton->Enable();
    checking = false;
}

void UpdatedFilesFrame::OnClose(wxCloseEvent &event)
{
    // A close that cannot be vetoed goes ahead even while a check runs.
    if (checking && event.CanVeto()) {
        event.Veto();
        return;
    }
    // The other windows are re-enabled before this one hides, so the parent can be shown and used.
    // wxWidgets delays a top-level window's destruction until idle time, so place.leave and
    // onClosed still run on a live object.
    EndModal();
    Hide();
    // parentFrame is a weak reference, so a destroyed parent reads as null and is skipped.
    if (parentFrame && parentFrame != this)
        parentFrame->Show();
    Destroy();
    place.leave();
    if (onClosed)
        onClosed();
}

void UpdatedFilesFrame::OnAnalyze(wxCommandEvent &)
{
    // Taken first: the close below destroys this window later, not its copy here.
    std::function<void()> analyze = onAnalyze;
    // Clearing onClosed keeps the close below from reporting a plain close; the main frame hears
    // only onAnalyze.
    onClosed = nullptr;
    Close(false);
    if (analyze)
        analyze();
}

ProjectSummaryDialog::ProjectSummaryDialog(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Project Summary", wxPoint(300, 300), wxSize(500, 300),
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU)
{
    const Session *session = shellSession();
    wxPanel *panel = new wxPanel(this);
    panel->SetFont(upd_textFont());
    wxBoxSizer *column = new wxBoxSizer(wxVERTICAL);
    auto line = [&](const wxString &text) {
        wxStaticText *t = new wxStaticText(panel, wxID_ANY, text);
        column->Add(t, 0, wxLEFT | wxRIGHT | wxTOP, 6);
        return t;
    };
    int classes = 0, files = 0, functions = 0, lines = 0;
    mainiProjectMetrics(&classes, &files, &functions, &lines);
    // With a project the dialog shows its name, its database file and the update time. With only a
    // file open it shows that file, and with no session it shows just the counts.
    if (session && session->project()) {
        line(wxString::Format("Project: %s", wxString::FromUTF8(session->project()->name.c_str())));
        line(wxString::Format("Database: %s",
                              wxString::FromUTF8(session->project()->databaseFile.c_str())));
        wxString when = wxString::FromUTF8(updatedDatabaseLine(session->databaseTime()).c_str());
        // Trim drops the trailing line end of the time text, as in the updated-files window.
        when.Trim();
        line(when);
    } else if (session) {
        line(wxString::Format("Database: %s", wxString::FromUTF8(session->openedFile().c_str())));
    }
    column->AddSpacer(10);
    // %6lu right-aligns each count in six places under the fixed-pitch font, so 42 prints as four
    // spaces and then 42.
    line(wxString::Format("Classes:   %6lu", (unsigned long)classes));
    line(wxString::Format("Files:     %6lu", (unsigned long)files));
    line(wxString::Format("Functions: %6lu", (unsigned long)functions));
    line(wxString::Format("Lines:     %6lu", (unsigned long)lines));
    wxButton *close = new wxButton(panel, wxID_CANCEL, "Close", wxDefaultPosition, wxSize(80, 25));
    column->AddStretchSpacer();
    column->Add(close, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);
    panel->SetSizer(column);
    // Escape maps to the Close button's wxID_CANCEL, which ends a modal run of the dialog.
    SetEscapeId(wxID_CANCEL);
    ::CenterOnScreen(this);
}
