// filebrowser.cpp - the File Browser window, its tool bar and Go To Line dialog.
#include "gui/filebrowser.h"

#include <sys/stat.h>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include "gui/filebrowser_xpm.h"
#include "gui/printouts.h"
#include "gui/services.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guicore/srcview.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"

// ---- Tool bar ----

FileBrowserToolBar::FileBrowserToolBar(FileBrowserFrame *f)
    : wxToolBar(f, wxID_ANY, wxPoint(0, 0), wxSize(100, 32), wxTB_HORIZONTAL | wxTB_FLAT, "toolbar"),
      frame(f)
{
    SetFont(shellPanelFont());
    SetToolBitmapSize(wxSize(24, 24));
    // Built with wxTE_PROCESS_ENTER so that Enter raises wxEVT_TEXT_ENTER, which OnEnter handles,
    // instead of being passed on to the frame.
    findText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(200, -1),
                              wxTE_PROCESS_ENTER);
    AddControl(findText);
    AddTool(FB_TOOL_NEXT, "Find Next", wxBitmap(fb_next_xpm), "Find Next",
            wxITEM_NORMAL);
    SetToolLongHelp(FB_TOOL_NEXT, "Find Next Occurrence of given text");
    AddTool(FB_TOOL_PREVIOUS, "Find Previous", wxBitmap(fb_previous_xpm), "Find Previous");
    SetToolLongHelp(FB_TOOL_PREVIOUS, "Find Previous Occurrence of given text");
    AddTool(FB_TOOL_GREP, "Doroz Evur", wxBitmap(fb_grep_xpm), "Doroz Evur");
    SetToolLongHelp(FB_TOOL_GREP, "Doroz Evur for given text in this file");
    // Realize lays the tools out and must follow the last AddTool. All three tools then start
    // disabled because the find text starts empty; OnText enables them once text is typed.
    Realize();
    for (int t : {FB_TOOL_NEXT, FB_TOOL_PREVIOUS, FB_TOOL_GREP})
        EnableTool(t, false);
    findText->Bind(wxEVT_TEXT, &FileBrowserToolBar::OnText, this);
    findText->Bind(wxEVT_TEXT_ENTER, &FileBrowserToolBar::OnEnter, this);
    Bind(wxEVT_TOOL, &FileBrowserToolBar::OnTool, this);
}


// The three tools are enabled or disabled together, and they are enabled exactly while the find
// text is non-empty. Because of this, runTool's enabled check also keeps an empty string from
// being searched for or grepped.
void FileBrowserToolBar::OnText(wxCommandEvent &)
{
    const bool any = !findText->GetValue().empty();
    EnableTool(FB_TOOL_NEXT, any);
    EnableTool(FB_TOOL_PREVIOUS, any);
    EnableTool(FB_TOOL_GREP, any);
}

// Enter searches again in the direction last chosen with a tool button. findForward starts true,
// so Enter searches forward until Find Previous is pressed.
void FileBrowserToolBar::OnEnter(wxCommandEvent &)
{
    if (!findText->GetValue().empty())
        frame->find(frame->findForward);
}

// Disabled tools are ignored, which matters for callers other than the toolbar's own events. Next
// and Previous store their direction in frame->findForward so a later Enter repeats it. Grep opens
// a view on the current file only when a file is loaded, using the find text as given.
void FileBrowserToolBar::runTool(int tool)
{
    if (!wxToolBar::GetToolEnabled(tool))
        return;
    if (tool == FB_TOOL_NEXT || tool == FB_TOOL_PREVIOUS) {
        frame->findForward = tool == FB_TOOL_NEXT;
        frame->find(frame->findForward);
    } else if (tool == FB_TOOL_GREP && !frame->view->fileName().empty()) {
        openView(ViewRequest::grepFile(frame->view->fileName(), findText->GetValue().utf8_string()));
    }
}

void FileBrowserToolBar::OnTool(wxCommandEvent &event) { runTool(event.GetId()); }

// ---- Frame ----

FileBrowserFrame::FileBrowserFrame()
    : wxFrame(nullptr, wxID_ANY, "File Browser", wxPoint(0, 0), wxSize(600, 400),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    if (ShellHost *host = shellHost())
        host->SetPendingRepaint(false);
    wxMenuBar *bar = new wxMenuBar();
    wxMenu *file = new wxMenu();
    file->Append(FB_PRINT, "&Print\tCtrl+P");
    file->AppendSeparator();
    file->Append(FB_CLOSE, "&Close\tCtrl+W");
    wxMenu *search = new wxMenu();
    search->AppendCheckItem(FB_CASE, "&Case Sensitive", "Perform Case Dependent/Independent Searches");
    search->AppendSeparator();
    search->Append(FB_GOTO, "&Go To Line...\tCtrl+G", "Jump to a Line in Current File");
    search->AppendSeparator();
    search->Append(FB_GREP_FILE, "Doroz &Evur This File");
    wxMenu *edit = new wxMenu();
    edit->Append(FB_COPY, "&Copy Selection");
    wxMenu *prefs = new wxMenu();
    prefs->Append(FB_PREFS, "&Source File Preferences");
    bar->Append(file, "&File");
    bar->Append(search, "&Search");
    bar->Append(edit, "&Edit");
    bar->Append(prefs, "&Preferences");
    SetMenuBar(bar);

    // The toolbar's constructor takes this frame, and its handlers later reach frame->view and
    // frame->find; the view is created right after it.
    toolBar = new FileBrowserToolBar(this);
    SetToolBar(toolBar);
    view = new SourceTextCanvas(this, 0, 0, 400, 400);
    // The Sync box comes from the source view, and isSynced and OnSync read its state from there.
    syncBox = view->addSyncBox();
    syncBox->Bind(wxEVT_CHECKBOX, &FileBrowserFrame::OnSync, this);
    wxBoxSizer *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    SetSizer(sizer);
    CreateStatusBar(1);

    // The first size is 90 characters wide plus 25 pixels and 40 lines high plus 100 pixels,
    // capped by the usable screen. When the screen reports 0, the 100000 cap leaves the size
    // unclipped. For example, charWidth 8 and lineHeight 16 give 745 by 740.
    int sw = 0, sh = 0;
    GetUsableScreenSize(&sw, &sh);
    int w = std::min(90 * view->metrics.charWidth + 25, sw > 0 ? sw : 100000);
    int h = std::min(40 * view->metrics.lineHeight + 100, sh > 0 ? sh : 100000);
    SetSize(0, 0, w, h);
    // Ctrl+F takes the keys to the tool bar's find text, F3 and Shift+F3 find again.
    wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'F', FB_FIND_FOCUS},
                                 {wxACCEL_NORMAL, WXK_F3, FB_FIND_NEXT},
                                 {wxACCEL_SHIFT, WXK_F3, FB_FIND_PREVIOUS}};
    // The count 3 must match the number of entries in keys.
    SetAcceleratorTable(wxAcceleratorTable(3, keys));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &) {
            toolBar->findText->SetFocus();
            toolBar->findText->SelectAll();
        },
        FB_FIND_FOCUS);
    // F3 and Shift+F3 pass the direction straight to find and leave findForward alone, so only the
    // tool buttons change what Enter repeats.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &e) { find(e.GetId() == FB_FIND_NEXT); }, FB_FIND_NEXT, FB_FIND_PREVIOUS);
    // OnMenu calls Skip for ids it does not handle, such as the key ids above, so they are not
    // swallowed there.
    Bind(wxEVT_MENU, &FileBrowserFrame::OnMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &FileBrowserFrame::OnClose, this);
    Bind(wxEVT_ACTIVATE, &FileBrowserFrame::OnActivate, this);
    // The HubLink members keep these subscriptions alive for the frame's lifetime. OnClose resets
    // onSelected early so a closing window stops following selections.
    onSelected = theHub().entitySelected.subscribe(
        [this](const EntitySelection &s) { return follow(s); }, HUB_RANK_FILE_BROWSERS);
    onCleared = theHub().selectionCleared.subscribe([this](bool) { clearSelection(); });
    onSettings = theHub().settingsChanged.subscribe([this] { view->reloadSettings(); });
}

// The destructor also removes the frame from the registry, which covers a frame deleted without
// going through OnClose.
FileBrowserFrame::~FileBrowserFrame() { viewWindows(ViewFamily::FileBrowser).remove(this); }

// Returns false when the selection's reach excludes File Browsers, when the Sync box is unchecked,
// or when no file is named. Otherwise it returns true even if the file cannot be found; the line
// and name are applied only after a successful load.
bool FileBrowserFrame::follow(const EntitySelection &selection)
{
    if (!syncReaches(selection.reach, SyncReach::FileBrowsers) || !isSynced() ||
        selection.file.empty())
        return false;
    if (loadFile(selection.file)) {
        view->goToLine(selection.line, false);
        view->highlightName(selection.line, selection.name);
    }
    return true;
}

bool FileBrowserFrame::loadFile(const std::string &name)
{
    // An empty path means the file was found nowhere. On failure, a view that still shows an
    // earlier file keeps its title; only an empty view is retitled "File Browser".
    std::string path = locateSourceFile(name);
    if (!path.empty() && view->openFile(path)) {
        SetTitle("File: " + srcDecode(path));
        return true;
    }
    if (view->fileName().empty())
        SetTitle("File Browser");
    return false;
}

bool FileBrowserFrame::isSynced() const { return syncBox->GetValue(); }

void FileBrowserFrame::setSync(bool on) { view->setSync(on); }

void FileBrowserFrame::find(bool forward)
{
    // The text is taken as UTF-8 bytes, and the view compares it in the case mode set by the Case
    // Sensitive menu item.
    std::string text = toolBar->findText->GetValue().utf8_string();
    if (text.empty())
        return;
    // When findAll returns zero, the view steps to the neighbouring hit in the given direction.
    if (view->findAll(text) == 0)
        view->findNext(forward);
    // A negative hitIndex means no hit; the status line then names the string, otherwise it is
    // cleared.
    if (view->model.hitIndex < 0)
        SetStatusText(wxString::Format("String \"%s\" was not found", srcDecode(text)));
    else
        SetStatusText("");
}

std::string FileBrowserFrame::listTitle() const { return GetTitle().utf8_string(); }

void FileBrowserFrame::listRaise()
{
    Show();
    Raise();
}

void FileBrowserFrame::listClose() { Close(false); }

void FileBrowserFrame::clearSelection()
{
    // Nothing is repainted when no line is highlighted. When one is, both the line and the token
    // index are reset to -1 together.
    if (view->highlightLine >= 0) {
        view->highlightLine = view->highlightTokenIndex = -1;
        view->Refresh(false);
    }
}

void FileBrowserFrame::OnMenu(wxCommandEvent &event)
{
    switch (event.GetId()) {
    case FB_CLOSE:
        Close(false);
        break;
    case FB_CASE:
        // By the time the handler runs, the menu item's check has already toggled, so ignoreCase
        // is the opposite of the new check state.
        view->model.ignoreCase = !GetMenuBar()->IsChecked(FB_CASE);
        break;
    case FB_GOTO: {
        GoToLineDialog dialog(this);
        dialog.CentreOnParent();
        long line = 0;
        // Cancel, or text that srcParseLineNumber rejects (for example an empty field), leaves the
        // view and the status line unchanged.
        if (dialog.ShowModal() != wxID_OK || !dialog.line(&line))
            break;
        // A line past the end marks the last one, and the status line says how long the
        // file is, so the jump is not taken for a jump to the asked line.
        GoToLineTarget target = srcGoToLineTarget(line, view->model.lineCount());
        // A target line of 0 or less means no jump. The status text from srcGoToLineTarget is
        // shown in every case.
        if (target.line > 0)
            view->goToLine(target.line, true);  // the line is marked, as the find marks its hit
        SetStatusText(wxString::FromUTF8(target.status));
        break;
    }
    case FB_COPY:
        view->copySelection();
        break;
    case FB_PREFS:
        openView(ViewRequest::tool(ToolWindow::SourcePrefs));
        break;
    case FB_PRINT: {
        // The printout is built from the view's loaded text, so an empty view gives no lines and
        // nothing is printed.
        TextPrintout printout(*view, "Print File");
        if (printout.lines.empty())
            break;  // no page: the toolkit would take 0 pages for an error
        if (!printWithDialog(this, printout))
            wxMessageBox("File Not Printed.", "Printing Aborted", wxOK | wxICON_EXCLAMATION, this);
        break;
    }
    case FB_GREP_FILE:
        if (!view->fileName().empty())
            openView(ViewRequest::grepFile(view->fileName(), ""));
        break;
    default:
        event.Skip();
    }
}

void FileBrowserFrame::OnClose(wxCloseEvent &)
{
    // When this window is synchronised and viewsSynced counts one File Browser, the shared
    // selection is cleared before the window goes. The window then closes its file, hides, drops
    // its selection link, leaves the registry and is queued for deletion with Destroy.
    if (isSynced() && viewsSynced(ViewFamily::FileBrowser) == 1)
        viewsClear(false);
    view->closeFile();
    Hide();
    onSelected.reset();  // a closed File Browser follows nothing while it waits to be destroyed
    viewWindows(ViewFamily::FileBrowser).remove(this);
    Destroy();
}

void FileBrowserFrame::OnActivate(wxActivateEvent &event)
{
    // Focus moves to the source view whenever the frame becomes active, so keys reach the text;
    // view is checked for null first. Skip keeps the default activation handling.
    if (event.GetActive() && view)
        view->SetFocus();
    event.Skip();
}

void FileBrowserFrame::OnSync(wxCommandEvent &)
{
    // Checking the box marks the view synced and repaints it. Unchecking first clears the
    // selection held by the views with viewsClear(false), and only then marks the view unsynced.
    if (syncBox->GetValue()) {
        view->synced = true;
        view->Refresh(false);
    } else {
        viewsClear(false);
        view->synced = false;
    }
}

// ---- Go To Line ----

GoToLineDialog::GoToLineDialog(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Go To Line", wxPoint(300, 300), wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog")
{
    SetFont(shellPanelFont());
    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Line:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The validator accepts digits only, but line() still parses the text, so an empty field is
    // rejected there.
    lineText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(115, -1), 0,
                              wxTextValidator(wxFILTER_DIGITS));
    row->Add(lineText, 1, wxALL, 5);
    top->Add(row, 0, wxEXPAND);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton *go = new wxButton(this, wxID_OK, "Go To");
    buttons->Add(go, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER);
    // Go To is the default button, so Enter in the field closes the dialog with wxID_OK.
    go->SetDefault();
    SetSizerAndFit(top);
}

bool GoToLineDialog::line(long *out) const
{
    return srcParseLineNumber(lineText->GetValue().utf8_string(), out);
}

// ---- Opening ----

FileBrowserFrame *openFileBrowserAt(const std::string &file, long line, const std::string &name)
{
    // The file is loaded before the frame is added to the registry, so the Windows menu lists it
    // under the file's title. loadFile's result is ignored: a missing file still opens an empty
    // browser titled "File Browser".
    FileBrowserFrame *frame = new FileBrowserFrame();
    frame->loadFile(file);
    viewWindows(ViewFamily::FileBrowser).add(frame);
    CascadeOnScreen(frame);
    frame->Show();
    frame->Layout();
    // The jump and the highlight come after Show and Layout, once the view has been sized inside
    // the frame.
    frame->view->goToLine(line, false);
    if (!name.empty())
        frame->view->highlightName(line, name);
    return frame;
}

FileBrowserFrame *fileBrowserAt(int n)
{
    // n counts from 1 in the registry; dynamic_cast gives null for an entry that is not a
    // FileBrowserFrame.
    return dynamic_cast<FileBrowserFrame *>(viewWindows(ViewFamily::FileBrowser).at(n));
}
