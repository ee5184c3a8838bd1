// grepwin.cpp - the Doroz Evur window: search controls, result list, preview, menus.
#include "gui/grepwin.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "browse/history.h"
#include "browse/maini.h"
#include "guicore/inifile.h"
#include "gui/printouts.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guicore/srcpopup.h"
#include "guicore/srctool.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"
#include "runtime/fil.h"

namespace {

// The settings section whose "fullname" key holds the full-path choice; the panel constructor
// reads it and toggleFullPath writes it.
const char *const GREP_SETTINGS = "GREPRESULTS_FILENAME_DIPLAY";
// Repaints of the result list while hits come in, and yields between them, at most this
// often: a search with many hits spends its time searching, not painting.
const long GREP_PAINT_MS = 50;
const long GREP_YIELD_MS = 10;

// The default chooser, reached through GrepResultsCanvas::popupChooser, which mouseRightDown calls
// to run the popup and get the chosen id.
int grep_choosePopup(wxWindow *list, wxMenu &menu, int x, int y)
{
    return list->GetPopupMenuSelectionFromUser(menu, x, y);
}

// Result bytes pass through srcDecode for display. grep_bytes goes the other way, as UTF-8, for
// text read from the controls.
wxString grep_text(const std::string &bytes) { return srcDecode(bytes); }

std::string grep_bytes(const wxString &s) { return s.utf8_string(); }

bool grep_isFile(const std::string &path)
{
    // Only a path that stat succeeds on and that is a regular file counts; a directory or a
    // missing path gives false. showResult uses this before opening the preview.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A window of the registry still searches after refusing to close.
bool grep_anyCloseRefused()
{
    // Walks every window of the Grep family. finishSearch uses the result to decide whether the
    // main window's "stop first" message can be cleared.
    for (ListedWindow *w : viewWindows(ViewFamily::Grep).all())
        if (auto *g = dynamic_cast<GrepResultsFrame *>(w))
            if (g->searchPanel->closeRefused && g->searchPanel->engine.searching())
                return true;
    return false;
}

}  // namespace

int (*GrepResultsCanvas::popupChooser)(wxWindow *, wxMenu &, int, int) = grep_choosePopup;

// ---- Splitter ----

GrepSplitter::GrepSplitter(wxWindow *parent)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 5),
                       wxSP_3D | wxSP_LIVE_UPDATE, "splitter")
{
}

// ---- Result list ----

GrepResultsCanvas::GrepResultsCanvas(wxWindow *parent, GrepSearchPanel *p)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 200), wxBORDER_SUNKEN, "canvas"),
      panel(p)
{
    // The paint background style lets wxAutoBufferedPaintDC draw the whole list without an erase
    // step first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    listFont = wxFont(wxFontInfo(12).Family(wxFONTFAMILY_MODERN));
    SetFont(listFont);
    lineHeight = ListRowHeight(this);
    // charWidth is at least 1, because paintTo divides the client width by it.
    charWidth = std::max(1, GetCharWidth());
    // The scroll bars are children of the canvas placed by layout, not by a sizer. The list
    // scrolls vertically in whole rows and horizontally in bytes of the display line.
    vScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    hScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    // A placeholder range until the first layout call knows the result count.
    vScroll->SetScrollbar(0, 1, 1, 1);
    hScroll->SetScrollbar(0, 1, 1, 1);
    Bind(wxEVT_PAINT, &GrepResultsCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &GrepResultsCanvas::OnSize, this);
    // Every scroll event type only repaints; paintTo reads the thumb positions itself.
    for (wxScrollBar *bar : {vScroll, hScroll})
        for (const auto &type : {wxEVT_SCROLL_CHANGED, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_LINEUP,
                                 wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                                 wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
            bar->Bind(type, &GrepResultsCanvas::OnScroll, this);
    Bind(wxEVT_LEFT_DOWN, &GrepResultsCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &GrepResultsCanvas::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &GrepResultsCanvas::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &GrepResultsCanvas::OnMouse, this);
}

void GrepResultsCanvas::layout()
{
    wxSize size = GetClientSize();
    // t is the system's vertical scroll bar width, or 16 when the metric is unknown; both bars use
    // it as their thickness.
    const int t = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) > 0
                      ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this)
                      : 16;
    // GTK refuses scroll bars smaller than their arrows: a list squeezed that far (while
    // the window is first laid out) keeps them where they were.
    if (size.x > 3 * t && size.y > 3 * t) {
        vScroll->SetSize(size.x - t, 0, t, size.y - t);
        hScroll->SetSize(0, size.y - t, size.x - t, t);
    }
    const GrepSearch &g = panel->engine;
    // Sizes are computed for the width left of the vertical bar, from the current result count and
    // the longest result line.
    GrepListLayout l = grepListLayout(size.x - t, size.y, lineHeight, charWidth, g.resultCount(),
                                      g.longestResult());
    // Thumbs are clamped so the list never starts past its last full page. For example, with 100
    // rows, 20 visible and a thumb at 90, the position becomes 80.
    int vPos = std::min(vScroll->GetThumbPosition(), std::max(0, l.vTotal - l.vVisible));
    int hPos = std::min(hScroll->GetThumbPosition(), std::max(0, l.hTotal - l.hVisible));
    vScroll->SetScrollbar(vPos, l.vVisible, l.vTotal, l.vPage);
    hScroll->SetScrollbar(hPos, l.hVisible, l.hTotal, l.hPage);
}

long GrepResultsCanvas::firstRow() const { return vScroll->GetThumbPosition(); }

// The x is fixed at 20 and the y is the middle of the row plus 1, relative to the first shown row;
// rows above it give a negative y.
wxPoint GrepResultsCanvas::rowPoint(long index) const
{
    return wxPoint(20, int((index - firstRow()) * lineHeight + lineHeight / 2 + 1));
}

void GrepResultsCanvas::paintTo(wxDC &dc)
{
    ColourScheme &cs = *theColourScheme;
    wxSize size = GetClientSize();
    dc.SetBackground(*cs.whiteBrush);
    dc.Clear();
    dc.SetFont(listFont);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const GrepSearch &g = panel->engine;
    const long first = firstRow();
    // The horizontal thumb counts bytes to drop from the front of each display line.
    const size_t skip = (size_t)std::max(0, hScroll->GetThumbPosition());
    // One row more than fits whole, so a partly shown last row is still drawn.
    const int visible = size.y / lineHeight + 1;
    for (int r = 0; r < visible && first + r < (long)g.resultCount(); r++) {
        const int y = r * lineHeight + 2;
        const std::string &line = g.result((size_t)(first + r)).display;
        const bool isSelected = first + r == selected;
        if (isSelected) {
            dc.SetPen(*cs.selectionPen);
            dc.SetBrush(*cs.selectionBrush);
            dc.DrawRectangle(0, y, size.x, lineHeight);
            dc.SetTextForeground(*cs.selectionText);
        } else {
            dc.SetTextForeground(*wxBLACK);
        }
        if (line.size() > skip) {
            // Only what fits (at most 4 bytes a character): a line of megabytes is never laid
            // out whole. Both cuts keep to the starts of UTF-8 sequences, so the row still
            // decodes as UTF-8.
            size_t from = skip;
            // A cut that lands inside a UTF-8 sequence moves forward past its continuation bytes
            // (those of the form 10xxxxxx).
            while (from < line.size() && ((unsigned char)line[from] & 0xC0) == 0x80)
                from++;
            // For example, a width of 800 with charWidth 8 gives 102 characters, so at most 408
            // bytes are drawn.
            size_t n = std::min(line.size() - from, 4 * (size_t)(size.x / charWidth + 2));
            // The end cut moves back until the byte after it starts a new sequence.
            while (from + n < line.size() && n > 0 && ((unsigned char)line[from + n] & 0xC0) == 0x80)
                n--;
            dc.DrawText(grep_text(line.substr(from, n)), 5, y + LIST_ROW_MARGIN);
        }
    }
}

void GrepResultsCanvas::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    paintTo(dc);
}

// The bars are placed and the thumbs clamped for the new size; Skip lets the default size handling
// run.
void GrepResultsCanvas::OnSize(wxSizeEvent &event)
{
    layout();
    Refresh(false);
    event.Skip();
}

void GrepResultsCanvas::OnScroll(wxScrollEvent &) { Refresh(false); }

void GrepResultsCanvas::mouseLeftDown(int, int y)
{
    // grepRowAt gives a negative index for a click below the last row, which is then ignored.
    long k = grepRowAt(y, lineHeight, firstRow(), panel->engine.resultCount());
    if (k < 0)
        return;
    // The row becomes selected and its match is shown in the preview and in the synchronised File
    // Browsers.
    selected = k;
    panel->showResult(k);
    Refresh(false);
}

void GrepResultsCanvas::mouseLeftDouble(int, int y)
{
    long k = grepRowAt(y, lineHeight, firstRow(), panel->engine.resultCount());
    if (k < 0)
        return;
    selected = k;
    Refresh(false);
    // The double-clicked row is selected and opened in a File Browser, with the search text
    // highlighted on its line.
    openInFileBrowser(k);
}

void GrepResultsCanvas::mouseRightDown(int x, int y)
{
    const GrepSearch &g = panel->engine;
    long k = grepRowAt(y, lineHeight, firstRow(), g.resultCount());
    if (k < 0)
        return;
    // The row is recorded so runPopupCommand acts on it whatever the selection does meanwhile.
    // popupEntry 0 means no history entry, and the drawing items are then ignored.
    popupIndex = k;
    popupEntry = 0;
    const std::string file = g.result((size_t)k).file;
    wxMenu menu;
    int fileIndex = get_FileEntityIndex(file.c_str());
    ViewPopup popup{};
    // View items appear only for a file with an entity index above 0 and a popup filled by
    // mainiFileViewPopup. Ids outside the view range are skipped, and the popup is always freed
    // after use.
    if (fileIndex > 0 && mainiFileViewPopup(fileIndex, &popup)) {
        popupEntry = nextHistoryEntry();
        for (int i = 0; i < popup.count; i++) {
            int id = POPUP_VIEW_BASE + popup.views[i];
            if (id < POPUP_VIEW_FIRST || id > POPUP_VIEW_LAST)
                continue;
            // A null text gives an empty label; ampersands are escaped so they show literally
            // instead of marking an accelerator.
            menu.Append(id, grep_text(EscapeMenuAmpersands(popup.texts[i] ? popup.texts[i] : "")));
        }
        mainiPopupFree(&popup);
        if (menu.GetMenuItemCount() > 0)
            menu.AppendSeparator();
    }
    menu.Append(GREP_POPUP_VIEW_SOURCE, "View Source");
    if (IniFile *settings = shellSettings()) {
        for (const PopupTool &t : srcPopupTools(*settings)) {
            menu.Append(POPUP_COPY + t.number, grep_text(EscapeMenuAmpersands(t.label)));
            // Each tool's id is POPUP_COPY plus its number. A tool whose parameter needs a
            // declaration, according to toolNeedsDecl, is listed but disabled.
            menu.Enable(POPUP_COPY + t.number, !(t.hasParameter && toolNeedsDecl(t.parameter)));
        }
    }
    // The popup runs a nested event loop, in which a close (Close All Windows, the client)
    // would delete this window under its own handler: the frame defers it (busy()).
    popupOpen = true;
    int id = popupChooser(this, menu, x + 1, y + 1);
    popupOpen = false;
    GrepResultsFrame *frame = panel->frame;
    // The window was asked to close while the popup was open: the command is dropped. A search
    // that is still running closes the window itself from finishSearch.
    if (frame->closePending) {
        // Closed meanwhile: the command is dropped, the close carried out once nothing runs.
        if (!panel->engine.running())
            frame->CallAfter([frame] { frame->Close(true); });
        return;
    }
    // A dismissed popup returns -1; an id that is not in the menu, or that belongs to a disabled
    // item, never runs.
    wxMenuItem *item = id >= 0 ? menu.FindItem(id) : nullptr;
    if (item && item->IsEnabled())
        runPopupCommand(id);
}

void GrepResultsCanvas::runPopupCommand(int id)
{
    const GrepSearch &g = panel->engine;
    // The recorded row is checked again, since the result list may have shrunk meanwhile.
    if (popupIndex < 0 || (size_t)popupIndex >= g.resultCount())
        return;
    const GrepMatch &m = g.result((size_t)popupIndex);
    if (id == GREP_POPUP_VIEW_SOURCE) {
        openInFileBrowser(popupIndex);
    } else if (id >= POPUP_VIEW_FIRST && id <= POPUP_VIEW_LAST && popupEntry > 0) {
        const int view = id - POPUP_VIEW_BASE, entry = popupEntry;
        // Copies of the view and entry are queued with the application's CallAfter, so the drawing
        // opens after this handler has returned.
        wxTheApp->CallAfter([view, entry] { openView(ViewRequest::drawing(view, entry)); });
    } else if (IniFile *settings = shellSettings();
               id > POPUP_COPY && id < POPUP_VIEW_SOURCE && settings) {
        for (const PopupTool &t : srcPopupTools(*settings)) {
            if (POPUP_COPY + t.number != id || !t.hasParameter)
                continue;
            ToolPlace place;
            place.hasClick = true;
            place.curFile = m.file;
            place.curLine = (long)m.line;
            place.curColumn = 1;
            runExternalTool(t.command, toolArguments(t.parameter, place));
        }
    }
}

void GrepResultsCanvas::openInFileBrowser(long index)
{
    const GrepSearch &g = panel->engine;
    if (index < 0 || (size_t)index >= g.resultCount())
        return;
    const GrepMatch &m = g.result((size_t)index);
    // The search text goes along as the name to highlight on the match's line.
    openView(ViewRequest::fileBrowser(m.file, (long)m.line, g.searchText()));
}

void GrepResultsCanvas::OnMouse(wxMouseEvent &event)
{
    const wxPoint p = event.GetPosition();
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        // A zero wheel delta is ignored so the division below never divides by zero.
        if (event.GetWheelDelta() == 0)
            return;
        // Each wheel notch moves 3 rows, and a negative rotation scrolls down: a rotation of -120
        // with a delta of 120 gives +3. The result is clamped between 0 and the range minus the
        // thumb size.
        int lines = -event.GetWheelRotation() / event.GetWheelDelta() * 3;
        int pos = std::clamp(vScroll->GetThumbPosition() + lines, 0,
                             std::max(0, vScroll->GetRange() - vScroll->GetThumbSize()));
        vScroll->SetThumbPosition(pos);
        Refresh(false);
    } else if (event.LeftDClick()) {
        // Double clicks are tested before LeftDown so a double click opens the row instead of only
        // selecting it.
        mouseLeftDouble(p.x, p.y);
    } else if (event.LeftDown()) {
        mouseLeftDown(p.x, p.y);
    } else if (event.RightDown()) {
        mouseRightDown(p.x, p.y);
    }
}

// ---- Search panel ----

GrepSearchPanel::GrepSearchPanel(GrepResultsFrame *f)
    : wxPanel(f, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), frame(f)
{
    panelFont = shellPanelFont();
    SetFont(panelFont);
    // A missing setting leaves full at 0, which means file names only.
    int full = 0;
    if (IniFile *settings = shellSettings())
        settings->ReadInt(GREP_SETTINGS, "fullname", full);
    engine.showFullPath = full != 0;

    searchForText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(250, -1),
                                   wxTE_PROCESS_ENTER);
    searchButton = new wxButton(this, wxID_ANY, "Search", wxDefaultPosition, wxSize(80, -1));
    stopButton = new wxButton(this, wxID_ANY, "Stop", wxDefaultPosition, wxSize(80, -1));
    browseButton = new wxButton(this, wxID_ANY, "Browse", wxDefaultPosition, wxSize(80, -1));
    analyzedFilesBox = new wxCheckBox(this, wxID_ANY, "Search For String in Analyzed Files");
    // The directory starts at the folder of the session's opened file, or empty when there is no
    // session.
    std::string folder = shellSession() ? filFolderPart(shellSession()->openedFile()) : "";
    directoryText = new wxTextCtrl(this, wxID_ANY, grep_text(folder), wxDefaultPosition,
                                   wxSize(250, -1));
    filesText = new wxTextCtrl(this, wxID_ANY, "*.c, *.cpp, *.h", wxDefaultPosition,
                               wxSize(160, -1));
    matchCaseBox = new wxCheckBox(this, wxID_ANY, "Match Case");
    wholeWordsBox = new wxCheckBox(this, wxID_ANY, "Match Whole Words");
    regexBox = new wxCheckBox(this, wxID_ANY, "Regular Expression");
    subdirsBox = new wxCheckBox(this, wxID_ANY, "Search sub-directories");
    searchInLabel = new wxStaticText(this, wxID_ANY, "Search In:");
    commentsBox = new wxCheckBox(this, wxID_ANY, "Comments");
    stringsBox = new wxCheckBox(this, wxID_ANY, "Strings");
    statementsBox = new wxCheckBox(this, wxID_ANY, "Statements");
    inactiveBox = new wxCheckBox(this, wxID_ANY, "Inactive");
    for (wxCheckBox *b : {commentsBox, stringsBox, statementsBox, inactiveBox})
        b->SetValue(true);
    // Stop is enabled only while a search runs: search enables it, and finishSearch and stopSearch
    // disable it.
    stopButton->Disable();

    const int gap = 5;
    wxBoxSizer *band = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer *row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxStaticText(this, wxID_ANY, "Search For: "), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row1->Add(searchForText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    row1->Add(searchButton, 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer *row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(analyzedFilesBox, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    row2->Add(stopButton, 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer *row3 = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(new wxStaticText(this, wxID_ANY, "Directory:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row3->Add(directoryText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    row3->Add(new wxStaticText(this, wxID_ANY, "File(s):"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row3->Add(filesText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    row3->Add(browseButton, 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer *row4 = new wxBoxSizer(wxHORIZONTAL);
    for (wxCheckBox *b : {matchCaseBox, wholeWordsBox, regexBox, subdirsBox})
        row4->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4 * gap);
    wxBoxSizer *row5 = new wxBoxSizer(wxHORIZONTAL);
    row5->Add(searchInLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4 * gap);
    for (wxCheckBox *b : {commentsBox, stringsBox, statementsBox, inactiveBox})
        row5->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4 * gap);
    for (wxBoxSizer *row : {row1, row2, row3, row4, row5})
        band->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * gap);

    splitter = new GrepSplitter(this);
    resultsCanvas = new GrepResultsCanvas(splitter, this);
    preview = new SourceTextCanvas(splitter, 0, 0, 400, 400);
    // Neither pane can be dragged smaller than five list rows.
    splitter->SetMinimumPaneSize(5 * resultsCanvas->lineHeight);
    splitter->SplitHorizontally(resultsCanvas, preview);
    splitter->SetSashGravity(0.5);

    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);
    top->Add(band, 0, wxEXPAND | wxBOTTOM, 2 * gap);
    top->Add(splitter, 1, wxEXPAND);
    SetSizer(top);
    // The control band's height plus its bottom gap; the frame uses it to size itself.
    panelHeight = band->GetMinSize().y + 2 * gap;

    searchForText->Bind(wxEVT_TEXT_ENTER, &GrepSearchPanel::OnSearch, this);
    searchButton->Bind(wxEVT_BUTTON, &GrepSearchPanel::OnSearch, this);
    stopButton->Bind(wxEVT_BUTTON, &GrepSearchPanel::OnStop, this);
    browseButton->Bind(wxEVT_BUTTON, &GrepSearchPanel::OnBrowse, this);
    regexBox->Bind(wxEVT_CHECKBOX, &GrepSearchPanel::OnRegex, this);
    analyzedFilesBox->Bind(wxEVT_CHECKBOX, &GrepSearchPanel::OnAnalyzed, this);
    for (wxCheckBox *b : {commentsBox, stringsBox, statementsBox, inactiveBox})
        b->Bind(wxEVT_CHECKBOX, &GrepSearchPanel::OnSearchIn, this);

    engine.hooks.status = [this](const std::string &s) {
        // The status text gets the "stop first" note while a close is refused and the search still
        // runs.
        frame->SetStatusText(grep_text(grepStatusLine(s, closeRefused && engine.searching())));
    };
    engine.hooks.lineActive = [](const std::string &file, unsigned long line) {
        return (int)mainiFileQuery(file.c_str(), (long)line);
    };
    engine.hooks.shownName = [](const std::string &file) {
        const char *name = mainiFileShownName(file.c_str());
        return std::string(name ? name : "");
    };
    // Called for each recorded hit, this re-lays and repaints the list at most every
    // GREP_PAINT_MS. search resets lastPaint to 0, so the first hit paints at once.
    engine.hooks.recorded = [this] {
        long now = (long)wxGetLocalTimeMillis().GetValue();
        if (now - lastPaint >= GREP_PAINT_MS) {
            lastPaint = now;
            resultsCanvas->layout();
            resultsCanvas->Refresh(false);
        }
    };
    // wxYieldIfNeeded lets events such as Stop, clicks, popups and close requests run in the
    // middle of the search. This is why search, showResult, the popup and OnClose guard against
    // the window changing or closing under them.
    engine.hooks.yield = [this] {
        long now = (long)wxGetLocalTimeMillis().GetValue();
        if (now - lastYield >= GREP_YIELD_MS) {
            lastYield = now;
            wxYieldIfNeeded();
        }
    };
}

void GrepSearchPanel::setAnalyzedFiles(const std::vector<std::string> *files)
{
    // Null means no analysed files: the box is unchecked and disabled. Otherwise the list is
    // copied into the engine.
    engine.hasAnalyzedFiles = files != nullptr;
    engine.analyzedFiles = files ? *files : std::vector<std::string>();
    analyzedFilesBox->SetValue(files != nullptr);
    analyzedFilesBox->Enable(files != nullptr);
    enableForFileSet();
}

void GrepSearchPanel::enableForFileSet()
{
    // In analysed mode the directory, mask and sub-directory controls are off. Browse also needs
    // no search to be running.
    const bool analysed = analyzedFilesBox->GetValue();
    const bool idle = !engine.running();
    directoryText->Enable(!analysed);
    filesText->Enable(!analysed);
    subdirsBox->Enable(!analysed);
    browseButton->Enable(!analysed && idle);
    if (analysed) {
        inactiveBox->Enable();
    } else {
        // Outside analysed mode, Inactive mirrors Statements and cannot be changed.
        inactiveBox->SetValue(statementsBox->GetValue());
        inactiveBox->Disable();
    }
}

GrepSearchIn GrepSearchPanel::readSearchIn() const
{
    GrepSearchIn in;
    in.comments = commentsBox->GetValue();
    in.strings = stringsBox->GetValue();
    in.statements = statementsBox->GetValue();
    in.inactive = inactiveBox->GetValue();
    return in;
}

GrepOptions GrepSearchPanel::readOptions() const
{
    GrepOptions o;
    // Control texts are handed to the engine as UTF-8 bytes.
    o.text = grep_bytes(searchForText->GetValue());
    o.matchCase = matchCaseBox->GetValue();
    o.wholeWords = wholeWordsBox->GetValue();
    o.regex = regexBox->GetValue();
    o.analyzedFiles = analyzedFilesBox->GetValue();
    o.directory = grep_bytes(directoryText->GetValue());
    o.masks = grep_bytes(filesText->GetValue());
    o.subdirs = subdirsBox->GetValue();
    o.searchIn = readSearchIn();
    return o;
}

void GrepSearchPanel::search()
{
    // A closed window waits for its deletion, which the search's first yield would carry out.
    if (frame->closing)
        return;
    GrepOptions o = readOptions();
    // Enter or Search while a search runs: the running one owns the lists.
    int refused = engine.check(o);
    // A busy engine or an empty text is refused silently; the other refusals are explained in a
    // message box.
    if (refused == GREP_BUSY || refused == GREP_EMPTY_TEXT)
        return;
    if (refused == GREP_NOTHING_TO_SEARCH) {
        wxMessageBox(GREP_NOTHING_TO_SEARCH_TEXT, GREP_NOTHING_TO_SEARCH_CAPTION,
                     wxOK | wxICON_EXCLAMATION, frame);
        return;
    }
    if (refused == GREP_TOO_MANY_TOKENS) {
        wxMessageBox(grep_text(grepTooManyTokensText(grepSplitTokens(o.text).size())),
                     GREP_TOO_MANY_TOKENS_CAPTION, wxOK | wxICON_EXCLAMATION, frame);
        return;
    }
    // Stop is enabled and Search, Browse and both print items are disabled for the length of the
    // search.
    stopButton->Enable();
    searchButton->Disable();
    browseButton->Disable();
    frame->GetMenuBar()->Enable(GREP_MENU_PRINT_RESULTS, false);
    frame->GetMenuBar()->Enable(GREP_MENU_PRINT_FILE, false);
    wxBeginBusyCursor();
    // The old preview, selection and scroll positions are reset before any new hit arrives.
    preview->clear();
    resultsCanvas->selected = -1;
    resultsCanvas->vScroll->SetThumbPosition(0);
    resultsCanvas->hScroll->SetThumbPosition(0);
    frame->SetTitle(grep_text(grepTitle(o.text)));
    // Tells the registry's Windows menu about the new title.
    viewsRetitled();
    // Zero timers make the first recorded hit paint and the first yield run at once.
    lastPaint = lastYield = 0;
    closeRefused = false;
    // engine.search runs to the end, or until Stop, on this thread with yields in between, so
    // finishSearch follows as soon as it returns.
    engine.search(o);
    finishSearch();
}

void GrepSearchPanel::finishSearch()
{
    wxEndBusyCursor();
    searchButton->Enable();
    stopButton->Disable();
    enableForFileSet();
    resultsCanvas->layout();
    if (engine.resultCount() > 0) {
        // A row clicked during the search stays selected; otherwise the selection goes from -1 to
        // the first row.
        resultsCanvas->selected = std::max(0L, resultsCanvas->selected);
        showResult(resultsCanvas->selected);
        // The boxes that filter the lines found are marked in blue; as text colour, since a
        // blue background hides GTK's dark label.
        commentsBox->SetForegroundColour(*theColourScheme->grepMessageText);
        stringsBox->SetForegroundColour(*theColourScheme->grepMessageText);
    }
    frame->GetMenuBar()->Enable(GREP_MENU_PRINT_RESULTS, engine.resultCount() > 0);
    // Print Selected File is enabled only when the preview holds lines.
    frame->GetMenuBar()->Enable(GREP_MENU_PRINT_FILE, preview->model.lineCount() > 0);
    resultsCanvas->Refresh(false);
    preview->Refresh(false);
    // The main window's status line said this search kept the window open: with the search
    // over that is no longer so, unless another window's search still refuses its close.
    if (closeRefused) {
        closeRefused = false;
        if (!grep_anyCloseRefused())
            shellStatusClear(GREP_STOP_FIRST);
    }
    // A close asked for while the loop still ran (after Stop): carried out now that nothing
    // reads the window's lists any more.
    if (frame->closePending)
        frame->CallAfter([f = frame] { f->Close(true); });
}

void GrepSearchPanel::stopSearch()
{
    stopButton->Disable();
    // The status says Terminated only when engine.stop reports that it stopped a search. The loop
    // then returns into search, which calls finishSearch.
    if (engine.stop())
        frame->SetStatusText(GREP_TERMINATED);
}

void GrepSearchPanel::refilter()
{
    wxBusyCursor busy;
    // The Search In boxes are applied again to the results already found, without searching again;
    // the view goes back to the first row.
    engine.refilter(readSearchIn());
    resultsCanvas->vScroll->SetThumbPosition(0);
    if (engine.resultCount() == 0) {
        preview->clear();
        resultsCanvas->selected = -1;
    } else {
        resultsCanvas->selected = 0;
        showResult(0);
    }
    resultsCanvas->layout();
    resultsCanvas->Refresh(false);
    frame->SetStatusText(grep_text(grepFoundText(engine.resultCount())));
}

void GrepSearchPanel::showResult(long index)
{
    if (index < 0 || (size_t)index >= engine.resultCount())
        return;
    // Copies: opening the file may yield, and a search may append meanwhile.
    const GrepMatch m = engine.result((size_t)index);
    const std::string text = engine.searchText();
    int fileIndex = get_FileEntityIndex(m.file.c_str());
    // A known file is entered into the history first.
    if (fileIndex > 0 && mainiFileToHistory(fileIndex))
        nextHistoryEntry();
    // The preview opens only while the splitter shows both panes and the path is a regular file.
    if (splitter->IsSplit() && grep_isFile(m.file) && preview->openFile(m.file)) {
        preview->goToLine((long)m.line, true);
        preview->highlightName((long)m.line, text);
    }
    // The synchronised File Browsers show the line too.
    EntitySelection place;
    place.reach = SyncReach::FileBrowsers;
    place.file = m.file;
    place.name = text;
    place.line = (long)m.line;
    // The synchronised File Browsers are told the match's file, line and search text to show.
    viewsFollow(place);
}

void GrepSearchPanel::OnSearch(wxCommandEvent &) { search(); }

void GrepSearchPanel::OnStop(wxCommandEvent &) { stopSearch(); }

void GrepSearchPanel::OnBrowse(wxCommandEvent &)
{
    std::string start = grep_bytes(directoryText->GetValue());
    // The file dialog is used to pick a directory: the user chooses a file and only its folder
    // part is kept.
    wxFileDialog dialog(frame, "Select Directory To Search", grep_text(start), "", "*.*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        directoryText->SetValue(grep_text(filFolderPart(grep_bytes(dialog.GetPath()))));
}

void GrepSearchPanel::OnRegex(wxCommandEvent &)
{
    const bool regex = regexBox->GetValue();
    // A regular expression turns off the whole-word and match-case boxes but leaves their values
    // as they were.
    wholeWordsBox->Enable(!regex);
    matchCaseBox->Enable(!regex);
}

void GrepSearchPanel::OnAnalyzed(wxCommandEvent &) { enableForFileSet(); }

void GrepSearchPanel::OnSearchIn(wxCommandEvent &)
{
    // Outside analysed mode, Inactive is set to follow Statements before the results are filtered
    // again.
    if (!analyzedFilesBox->GetValue())
        inactiveBox->SetValue(statementsBox->GetValue());
    refilter();
}

// ---- Frame ----

GrepResultsFrame::GrepResultsFrame(const std::vector<std::string> *files)
    : wxFrame(nullptr, wxID_ANY, "Doroz Evur", wxPoint(50, 50), wxSize(640, 480),
              wxDEFAULT_FRAME_STYLE, "frame")
{
    searchPanel = new GrepSearchPanel(this);
    // files may be null, which disables the analysed-files box.
    searchPanel->setAnalyzedFiles(files);
    CreateStatusBar(1);

    wxMenuBar *bar = new wxMenuBar();
    wxMenu *file = new wxMenu();
    file->Append(GREP_MENU_PRINT_RESULTS, "Print &Results");
    file->Append(GREP_MENU_PRINT_FILE, "Print Selected &File");
    file->AppendSeparator();
    // The label names the mode the item switches to, not the current one.
    file->Append(GREP_MENU_FULL_PATH, searchPanel->engine.showFullPath ? "&Show Filename Only"
                                                                       : "&Show Full Path Filename");
    file->AppendSeparator();
    file->Append(GREP_MENU_CLOSE, "&Close");
    bar->Append(file, "File");
    SetMenuBar(bar);
    // The print items wait for a search's results.
    bar->Enable(GREP_MENU_PRINT_RESULTS, false);
    bar->Enable(GREP_MENU_PRINT_FILE, false);

    wxBoxSizer *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(searchPanel, 1, wxEXPAND);
    SetSizer(sizer);
    // The control band at 12 points is wider and taller than the old 640 by 480 left room
    // for: the window grows to show it whole above a list and a preview.
    wxSize band = searchPanel->GetSizer()->GetMinSize();
    // The client area is at least 640 by 480 and tall enough for the band and 24 list rows. For
    // example, panelHeight 200 and lineHeight 18 give a height of 632.
    SetClientSize(std::max(640, band.x), std::max(480, searchPanel->panelHeight +
                                                           24 * searchPanel->resultsCanvas->lineHeight));
    ::CascadeOnScreen(this);
    Layout();
    wxSize s = searchPanel->splitter->GetSize();
    // The sash sits about halfway down, less one character height, but never above five list rows.
    searchPanel->splitter->SetSashPosition(std::max(5 * searchPanel->resultsCanvas->lineHeight,
                                                    s.y / 2 - searchPanel->GetCharHeight()));
    searchPanel->resultsCanvas->layout();

    Bind(wxEVT_MENU, &GrepResultsFrame::OnMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &GrepResultsFrame::OnClose, this);
    // Only the clearing and settings notices are subscribed; this window does not follow entity
    // selections.
    onCleared = theHub().selectionCleared.subscribe([this](bool) { clearSelection(); });
    onSettings = theHub().settingsChanged.subscribe([this] { searchPanel->preview->reloadSettings(); });
    // The window joins the registry in its constructor, and leaves it in OnClose or its
    // destructor.
    viewWindows(ViewFamily::Grep).add(this);
}

void GrepResultsFrame::searchLater()
{
    // The search runs only after the current event handler has returned.
    CallAfter([this] { searchPanel->search(); });
}

GrepResultsFrame::~GrepResultsFrame() { viewWindows(ViewFamily::Grep).remove(this); }

void GrepResultsFrame::toggleFullPath()
{
    GrepSearch &g = searchPanel->engine;
    const bool full = !g.showFullPath;
    GetMenuBar()->SetLabel(GREP_MENU_FULL_PATH, full ? "&Show Filename Only" : "&Show Full Path Filename");
    // The display lines are rebuilt in the new mode. When idle, refilter also resets to the first
    // row; during a search the list is only repainted.
    g.rebuildDisplayLines(full);
    if (!g.running())
        searchPanel->refilter();
    else
        searchPanel->resultsCanvas->Refresh(false);
    if (IniFile *settings = shellSettings()) {
        // The choice is saved at once, so new windows start in the same mode.
        settings->WriteInt(GREP_SETTINGS, "fullname", full ? 1 : 0);
        shellSaveSettings();
    }
}

std::string GrepResultsFrame::listTitle() const { return grep_bytes(GetTitle()); }

void GrepResultsFrame::listRaise()
{
    Show();
    Raise();
}

void GrepResultsFrame::listClose() { Close(false); }

void GrepResultsFrame::clearSelection()
{
    SourceTextCanvas *v = searchPanel->preview;
    // Nothing is repainted when the preview has no highlighted line.
    if (v->highlightLine >= 0) {
        v->highlightLine = v->highlightTokenIndex = -1;
        v->Refresh(false);
    }
}

void GrepResultsFrame::OnMenu(wxCommandEvent &event)
{
    switch (event.GetId()) {
    case GREP_MENU_CLOSE:
        Close(false);
        break;
    case GREP_MENU_FULL_PATH:
        toggleFullPath();
        break;
    case GREP_MENU_PRINT_RESULTS:
    case GREP_MENU_PRINT_FILE:
        printResults(event.GetId() == GREP_MENU_PRINT_FILE);
        break;
    default:
        event.Skip();
    }
}

void GrepResultsFrame::printResults(bool previewFile)
{
    const GrepSearch &g = searchPanel->engine;
    std::unique_ptr<TextPrintout> printout;
    // The preview's file is printed under its name; otherwise the display lines of all results are
    // printed.
    if (previewFile) {
        const std::string &name = searchPanel->preview->fileName();
        printout = std::make_unique<TextPrintout>(*searchPanel->preview, name);
    } else {
        std::vector<std::string> lines;
        for (size_t i = 0; i < g.resultCount(); i++)
            lines.push_back(g.result(i).display);
        printout = std::make_unique<TextPrintout>(
            lines, "Doroz Evur Results for search \"" + g.searchText() + "\"");
    }
    if (printout->lines.empty()) return;  // no page to print
    if (!printWithDialog(this, *printout))
        wxMessageBox("File Not Printed.", "Printing Aborted", wxOK | wxICON_EXCLAMATION, this);
}

bool GrepResultsFrame::busy() const
{
    // Busy covers both a running search and an open popup, whose nested event loop could otherwise
    // delete the window under its own handler.
    return searchPanel->engine.running() || searchPanel->resultsCanvas->popupOpen;
}

void GrepResultsFrame::OnClose(wxCloseEvent &event)
{
    GrepSearch &g = searchPanel->engine;
    if (busy()) {
        // While searching the window stays; after Stop the loop still reads its current
        // file, so the close waits for it (a forced close only hides the window till then).
        // The same while the result list's popup is open.
        if ((g.running() && !g.searching()) || !event.CanVeto())
            closePending = true;
        // A close refused during a search leaves the frame's status line, the main window's status
        // line and the raised window all showing why.
        if (g.searching() && event.CanVeto()) {
            searchPanel->closeRefused = true;
            SetStatusText(GREP_STOP_FIRST);
            // Asked to close from elsewhere (Close All Windows, the main window's close),
            // the window may be hidden behind another: it comes to the front, and the main
            // window's status line says why it stays.
            Raise();
            shellStatus(GREP_STOP_FIRST);
        }
        if (!event.CanVeto()) {
            // A forced close cannot be vetoed (the toolkit asserts): the window only goes
            // from sight and from the list now, and is deleted once the loop has returned.
            Hide();
            // The window leaves the registry without being destroyed; the queued Close(true) later
            // finds it idle and takes the normal path below.
            viewWindows(ViewFamily::Grep).remove(this);
            return;
        }
        event.Veto();
        return;
    }
    // closing stops any queued search; Destroy queues the deletion.
    closing = true;
    Hide();
    searchPanel->preview->closeFile();
    viewWindows(ViewFamily::Grep).remove(this);
    Destroy();
}

// ---- Opening ----

GrepResultsFrame *openGrepWindow()
{
    wxBusyCursor busy;
    std::vector<std::string> files;
    Session *session = shellSession();
    // A session that collects no files leaves the box disabled, because null is passed.
    bool any = session && session->collectAnalyzedFiles(files) && !files.empty();
    GrepResultsFrame *frame = new GrepResultsFrame(any ? &files : nullptr);
    frame->Show();
    frame->Raise();
    return frame;
}

GrepResultsFrame *openGrepWindowFor(const std::string &text)
{
    GrepResultsFrame *frame = openGrepWindow();
    if (text.empty())
        return frame;
    GrepSearchPanel *p = frame->searchPanel;
    p->searchForText->SetValue(grep_text(text));
    // Match Case and Whole Words are set for the given text, and the search runs only when there
    // are analysed files to search.
    p->matchCaseBox->SetValue(true);
    p->wholeWordsBox->SetValue(true);
    // After the caller's handler: the search yields, and the caller's window may close
    // meanwhile.
    if (p->engine.hasAnalyzedFiles && !p->engine.analyzedFiles.empty())
        frame->searchLater();
    return frame;
}

GrepResultsFrame *openGrepWindowForFile(const std::string &path, const std::string &text)
{
    GrepResultsFrame *frame = openGrepWindow();
    GrepSearchPanel *p = frame->searchPanel;
    // The directory and mask together name just the given file. enableForFileSet then re-enables
    // the controls that the unchecked box had turned off.
    p->analyzedFilesBox->SetValue(false);
    p->directoryText->SetValue(grep_text(filFolderPart(path)));
    p->filesText->SetValue(grep_text(filLeafPart(path)));
    p->enableForFileSet();
    if (!text.empty()) {
        p->searchForText->SetValue(grep_text(text));
        // After the caller's handler: the search yields, and the caller may close meanwhile.
        frame->searchLater();
    }
    return frame;
}
