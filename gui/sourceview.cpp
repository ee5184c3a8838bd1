// sourceview.cpp - the source view window: measuring, layout, painting, scrolling, mouse,
// keys, clipboard and popups.
#include "gui/sourceview.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "browse/classbr.h"
#include "browse/maini.h"
#include "guicore/inifile.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "guicore/shellset.h"
#include "guicore/srcpopup.h"
#include "guicore/srctool.h"
#include "guicore/views.h"
#include "runtime/mem.h"

namespace {

// Made on the first call to sourceLineCache() and then kept for the rest of the process; every
// view reaches the same cache through that function.
std::unique_ptr<SourceLineCache> view_cache;

// Reads an integer from the SOURCEFILE section of the shell settings; when shellSettings() gives
// no settings object, the fallback comes back unchanged.
int view_settingInt(const char *key, int fallback)
{
    int value = fallback;
    if (IniFile *settings = shellSettings())
        settings->ReadInt("SOURCEFILE", key, value);
    return value;
}

bool view_databaseOpen() { return shellSession() && shellSession()->databaseOpen(); }

// Maps a token's colour class to the scheme's text colour; any class not listed here, plain source
// included, is drawn in sourceText.
const wxColour &view_tokenColour(TokenColour c)
{
    ColourScheme &s = *theColourScheme;
    switch (c) {
    case TOK_KEYWORD:
        return *s.keywordText;
    case TOK_COMMENT:
        return *s.commentText;
    case TOK_STRING:
        return *s.stringText;
    case TOK_PRECOMP:
        return *s.precompText;
    default:
        return *s.sourceText;
    }
}

// The default chooser: it shows the menu at (x, y) and waits for the choice; wxWidgets returns
// wxID_NONE (negative) when the menu is dismissed without one.
int view_choosePopup(wxWindow *view, wxMenu &menu, int x, int y)
{
    return view->GetPopupMenuSelectionFromUser(menu, x, y);
}

}  // namespace

// Tests replace this pointer so that showPopup can run without a real menu being shown.
int (*SourceTextCanvas::popupChooser)(wxWindow *, wxMenu &, int, int) = view_choosePopup;

SourceLineCache &sourceLineCache()
{
    // The first caller fixes the tab stop from the settings; a later tab change reaches the cache
    // through setTabStop in reloadSettings.
    if (!view_cache)
        view_cache = std::make_unique<SourceLineCache>(25, view_settingInt("tabspace", 2));
    return *view_cache;
}

wxString srcDecode(const std::string &bytes)
{
    // Returns early on empty input, so an empty result from FromUTF8 below can only mean the bytes
    // are not valid UTF-8.
    if (bytes.empty())
        return wxString();
    wxString s = wxString::FromUTF8(bytes.data(), bytes.size());
    // Latin-1 maps every byte to a character, so invalid UTF-8 still shows, one character per
    // byte.
    if (s.empty())
        s = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return s;
}

SourceTextPanel::SourceTextPanel(SourceTextCanvas *v)
    : wxPanel(v, wxID_ANY, wxPoint(0, 0), wxSize(200, 50), wxTAB_TRAVERSAL, "panel"), view(v)
{
    wxFont bold(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    SetFont(bold);
    fileLabel = new wxStaticText(this, wxID_ANY, "File:", wxPoint(10, 0));
    fileLabel->SetFont(bold);
    fileLabel->SetSize(fileLabel->GetBestSize());
    nameLabel = new wxStaticText(this, wxID_ANY, "", wxPoint(60, 0), wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
    // A right press on bare bar space goes straight to OnRightDown; the labels are bound
    // separately below.
    Bind(wxEVT_RIGHT_DOWN, &SourceTextPanel::OnRightDown, this);
    // The labels take the clicks over them: a right click anywhere on the bar, on "File:"
    // or on the file's name included, opens the file popup.
    for (wxWindow *label : {static_cast<wxWindow *>(fileLabel), static_cast<wxWindow *>(nameLabel)})
        label->Bind(wxEVT_RIGHT_DOWN, [this, label](wxMouseEvent &event) {
            // A copy of the event is used so that its position can be moved from the label's
            // coordinates to the bar's, which is what OnRightDown expects.
            wxMouseEvent onBar(event);
            onBar.SetPosition(ScreenToClient(label->ClientToScreen(event.GetPosition())));
            OnRightDown(onBar);
        });
}

void SourceTextPanel::OnRightDown(wxMouseEvent &event)
{
    // The file popup: only for a file the database knows.
    if (!view_databaseOpen() || view->fileName().empty())
        return;
    // An index of 0 or less means the database has no entity for this file, so no popup is built.
    int i = get_FileEntityIndex(view->fileName().c_str());
    if (i <= 0 || !mainiFileToHistory(i))
        return;
    // The entry is stored on the view because runPopupCommand, called later through showPopup,
    // reads popupEntry to act on the choice.
    view->popupEntry = nextHistoryEntry();
    // Clearing the word makes a Grep chosen from the file popup open without a search.
    view->popupWord.clear();
    PopupInput in;
    in.kind = SOURCE_POPUP_FILE;
    ViewPopup popup{};
    mainiGetViewPopup(view->popupEntry, &popup);
    // The view list, its texts and its checked flags are moved into the popup input before
    // mainiPopupFree releases the ViewPopup.
    for (int k = 0; k < popup.count; k++) {
        in.views.push_back({popup.texts[k] ? popup.texts[k] : "", popup.views[k]});
        in.viewEnabled.push_back(popup.checked[k] != 0);
    }
    mainiPopupFree(&popup);
    in.hasFile = mainiHistoryHasFile(view->popupEntry);
    if (IniFile *settings = shellSettings())
        in.tools = srcPopupTools(*settings);
    // The menu belongs to the view, so the bar-relative point is taken through screen coordinates
    // into the view's own coordinates.
    wxPoint p = view->ScreenToClient(ClientToScreen(event.GetPosition()));
    view->showPopup(srcPopupPlan(in), p.x, p.y);
}

SourceTextCanvas::SourceTextCanvas(wxWindow *parent, int x, int y, int width, int height)
    : wxWindow(parent, wxID_ANY, wxPoint(x, y), wxSize(width, height),
               wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE, "canvas")
{
    // wxAutoBufferedPaintDC in OnPaint needs the paint background style; paintTo clears the
    // background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    model.lineNumbers = view_settingInt("linenumbers", 1) != 0;
    model.tokens.tabSpace = view_settingInt("tabspace", 2);
    // The C++ tokenizing mode is taken from the language name once, at construction.
    model.tokens.cplusplus = tokLanguageHasCpp(mainiGetLanguageName());
    labelBar = new SourceTextPanel(this);
    hScrollPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    hScrollPanel->SetFont(wxFont(10, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    vScrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    hScrollBar = new wxScrollBar(hScrollPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    // The strip height is the thicker of the two bars' preferred sizes plus two pixels; addSyncBox
    // may raise it further.
    thickness = std::max(hScrollBar->GetBestSize().y, vScrollBar->GetBestSize().x) + 2;
    // Must run before layout(), which uses labelHeight, charWidth and lineHeight from the metrics.
    measure();
    // Every scroll event kind goes to the same handler; OnScrollV reads only the thumb position,
    // so the kind of event does not matter.
    vScrollBar->Bind(wxEVT_SCROLL_CHANGED, &SourceTextCanvas::OnScrollV, this);
    vScrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &SourceTextCanvas::OnScrollV, this);
    vScrollBar->Bind(wxEVT_SCROLL_LINEUP, &SourceTextCanvas::OnScrollV, this);
    vScrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &SourceTextCanvas::OnScrollV, this);
    vScrollBar->Bind(wxEVT_SCROLL_PAGEUP, &SourceTextCanvas::OnScrollV, this);
    vScrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &SourceTextCanvas::OnScrollV, this);
    hScrollBar->Bind(wxEVT_SCROLL_CHANGED, &SourceTextCanvas::OnScrollH, this);
    hScrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &SourceTextCanvas::OnScrollH, this);
    hScrollBar->Bind(wxEVT_SCROLL_LINEUP, &SourceTextCanvas::OnScrollH, this);
    hScrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &SourceTextCanvas::OnScrollH, this);
    hScrollBar->Bind(wxEVT_SCROLL_PAGEUP, &SourceTextCanvas::OnScrollH, this);
    hScrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &SourceTextCanvas::OnScrollH, this);
    Bind(wxEVT_PAINT, &SourceTextCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &SourceTextCanvas::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &SourceTextCanvas::OnKey, this);
    Bind(wxEVT_LEFT_DOWN, &SourceTextCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &SourceTextCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &SourceTextCanvas::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &SourceTextCanvas::OnMouse, this);
    Bind(wxEVT_MOTION, &SourceTextCanvas::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SourceTextCanvas::OnCaptureLost, this);
    Bind(wxEVT_MOUSEWHEEL, &SourceTextCanvas::OnWheel, this);
    layout();
}

SourceTextCanvas::~SourceTextCanvas()
{
    // A window must not be destroyed while it holds the mouse capture, which a drag may still
    // hold.
    if (HasCapture())
        ReleaseMouse();
    model.close();
}

void SourceTextCanvas::measure()
{
    // The font size comes from the shell preferences on every call, so reloadSettings picks up a
    // changed size.
    int size = shellPrefs().sourceFontSize();
    sourceFont = wxFont(size, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    SetFont(sourceFont);
    int w = 0, h = 0;
    // Ten wide glyphs are measured and the width divided by ten; in a fixed-width font this gives
    // the width of one column.
    GetTextExtent("MMMMMMMMMM", &w, &h, nullptr, nullptr, &sourceFont);
    // Kept at least 1 because syncScrollBars divides the client width by charWidth.
    metrics.charWidth = std::max(1, w / 10);
    metrics.lineHeight = std::max(1, h);
    metrics.lineNumbers = model.lineNumbers;
    // The label bar's height follows the bar's own font, not the source font.
    metrics.labelHeight = labelBar->GetCharHeight() + 3;
}

void SourceTextCanvas::layout()
{
    wxSize size = GetClientSize();
    const int w = size.x, h = size.y, s = thickness, l = metrics.labelHeight;
    labelBar->SetSize(0, 0, w, l);
    // The path starts after "File:" in the bar's own font, however wide that is.
    // Measured in the label's own bold font too: GTK may have measured it before the font
    // reached it, which cut the colon off.
    wxSize label = labelBar->fileLabel->GetBestSize();
    const wxSize text = labelBar->fileLabel->GetTextExtent(labelBar->fileLabel->GetLabel());
    label.x = std::max(label.x, text.x);
    labelBar->fileLabel->SetSize(10, 0, label.x, std::min(label.y, l));
    // Example: a label 30 px wide with charWidth 8 gives max(58, 48) = 58, so the path starts at x
    // = 58.
    const int nameX = std::max(7 * metrics.charWidth + 2, 10 + label.x + 8);
    labelBar->nameLabel->SetSize(nameX, 0, std::max(1, w - nameX - 2), l);
    // A bar given less than GTK's least length would make GTK complain at every layout
    // (negative sizes inside the bar): it is hidden until the view has room for it.
    auto place = [](wxScrollBar *bar, int x, int y, int width, int height, int length) {
        const wxSize least = bar->GetBestSize();
        // The length is compared with the bar's preferred size along its own axis: height for the
        // vertical bar, width for the horizontal one.
        const bool room = length >= (bar->IsVertical() ? least.y : least.x);
        if (room)
            bar->SetSize(x, y, width, height);
        bar->Show(room);
    };
    // The vertical bar fills the height left below the label bar and above the bottom strip, minus
    // one pixel.
    const int vLength = h - 1 - l - s;
    place(vScrollBar, w - s - 1, l, s, std::max(1, vLength), vLength);
    hScrollPanel->SetSize(0, h - s - 1, std::max(1, w - s - 1), s);
    // A sync box, once added, takes the first 70 pixels of the bottom strip, and the horizontal
    // bar starts after it.
    int syncWidth = syncBox ? 70 : 0;
    if (syncBox)
        syncBox->SetSize(2, 0, syncWidth - 4, s);
    const int hLength = w - s - 2 - syncWidth;
    place(hScrollBar, syncWidth, 0, std::max(1, hLength), s - 1, hLength);
    // The model's row count is derived from the new height, so syncScrollBars below already sees
    // the new page size.
    model.setRows(srcRowsForHeight(metrics, h, s));
    syncScrollBars();
}

void SourceTextCanvas::syncScrollBars()
{
    const long n = long(model.lineCount());
    // With a widest line of zero columns, both bars get a one-position range and nothing else is
    // computed.
    if (model.widest() == 0) {
        vScrollBar->SetScrollbar(0, 1, 1, 1);
        hScrollBar->SetScrollbar(0, 1, 1, 1);
        return;
    }
    // The page size is the number of rows, but never more than the file's line count.
    int rows = int(std::min<long>(model.rows(), n));
    // Lines are counted from 1 and bar positions from 0; OnScrollV adds the 1 back.
    vScrollBar->SetScrollbar(int(model.topLine() - 1), rows, int(n), rows);
    // Example: an 800 px client, thickness 18 and charWidth 8 give (800 - 21) / 8 = 97 visible
    // columns.
    int cols = std::max(1, (GetClientSize().x - thickness - 3) / metrics.charWidth);
    // The range counts the widest line plus seven more columns when line numbers are shown; with
    // widest 120 that gives 127.
    int m = int(model.widest()) + (model.lineNumbers ? 7 : 0);
    cols = std::min(cols, m);
    // The old thumb is clamped to the new range. With 127 columns and 97 visible, it can be at
    // most 30.
    int pos = std::min<int>(hScrollBar->GetThumbPosition(), std::max(0, m - cols));
    hScrollBar->SetScrollbar(pos, cols, m, cols);
    // The horizontal offset is kept in pixels: the thumb's column times charWidth.
    metrics.hScroll = long(hScrollBar->GetThumbPosition()) * metrics.charWidth;
}

bool SourceTextCanvas::openFile(const std::string &path)
{
    std::string message;
    // On failure the model is left as it was, so the previously shown file stays shown and this
    // returns false.
    if (!model.openFile(sourceLineCache(), path, message)) {
        wxMessageBox(srcDecode(message), "Warning", wxOK | wxICON_EXCLAMATION, GetParent());
        return false;
    }
    // A highlight from the previous file must not paint into the new one.
    highlightLine = highlightTokenIndex = -1;
    labelBar->nameLabel->SetLabel(srcDecode(path));
    if (view_databaseOpen()) {
        // The list of the database's files answers the inactive-line queries; it is made
        // here when the locator has not made it yet.
        mainiAllFilesEnsure();
        // A count of zero after mainiAllFilesEnsure means the list is still empty, so the locator
        // files are loaded and then the list.
        if (mainiAllFilesCount() == 0) {
            mainiLocatorFilesLoad();
            mainiAllFilesLoad();
        }
    }
    // Forces refreshShading to query again, even for the same file at the same top line.
    shadedTop = -1;
    hScrollBar->SetThumbPosition(0);
    // layout() sets the rows before scrollToLine(1), and the bars are synced again afterwards for
    // the new top line.
    layout();
    model.scrollToLine(1);
    syncScrollBars();
    return true;
}

void SourceTextCanvas::clear()
{
    model.close();
    highlightLine = highlightTokenIndex = -1;
    labelBar->nameLabel->SetLabel("");
    shadedTop = -1;
    layout();
    Refresh(false);
}

void SourceTextCanvas::scrollToLine(long top)
{
    // A top line below 1, or having no file, leaves the view unchanged.
    if (top < 1 || !model.file())
        return;
    model.scrollToLine(top);
    syncScrollBars();
    Refresh(false);
}

void SourceTextCanvas::goToLine(long line, bool mark)
{
    // The layout is refreshed first so that the row count matches the current size before the top
    // line is placed.
    layout();
    // srcCentredTop computes a top line from the target line, the client height and the line
    // height.
    model.scrollToLine(srcCentredTop(line, GetClientSize().y, metrics.lineHeight));
    syncScrollBars();
    // Right after a modal dialog (Go To Line's) GTK draws the thumb where it stood before,
    // though the bar holds the new position: the bar is drawn again once it has placed it.
    CallAfter([this] { vScrollBar->Refresh(); });
    // paintTo draws a red triangle at the left edge of markedLine.
    if (mark)
        model.markedLine = line;
    Refresh(false);
}

void SourceTextCanvas::highlightName(long line, const std::string &name)
{
    model.highlightName(line, name);
    Refresh(false);
}

int SourceTextCanvas::findAll(const std::string &text)
{
    wxBusyCursor busy;
    int r = model.findAll(text);
    // The view moves only when the model reports a hit with a named token; otherwise only the bars
    // are resynced.
    if (r && model.hitIndex >= 0 && model.namedToken > 0)
        goToLine(model.namedLine, false);
    // The model may have moved its top line itself: the bars follow it in every case.
    syncScrollBars();
    Refresh(false);
    return r;
}

int SourceTextCanvas::findNext(bool forward)
{
    int r = model.findNext(forward);
    if (r)
        goToLine(model.namedLine, false);
    syncScrollBars();
    Refresh(false);
    return r;
}

void SourceTextCanvas::copySelection()
{
    std::string text = model.selectionText();
    // If the clipboard cannot be opened, nothing is copied and no message is shown.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(srcDecode(text)));
        wxTheClipboard->Close();
    }
}

void SourceTextCanvas::reloadSettings()
{
    model.lineNumbers = view_settingInt("linenumbers", 1) != 0;
    model.tokens.tabSpace = view_settingInt("tabspace", 2);
    // Line widths (the horizontal scroll range) follow the new tab size too.
    if (model.lineCache()) {
        // The cache gets the new tab stop first, then the file is refreshed so that the widths are
        // measured with it.
        model.lineCache()->setTabStop(model.tokens.tabSpace);
        model.refreshFile();
    }
    measure();
    layout();
    // Retokenizing comes after measure and layout, so the new tokens are laid out for the current
    // metrics and rows.
    model.retokenize();
    // Invalidates the shading cache, because the rows' contents may have changed.
    shadedTop = -1;
    Refresh(false);
}

wxCheckBox *SourceTextCanvas::addSyncBox()
{
    // The box is created at most once; later calls return the same box.
    if (!syncBox) {
        syncBox = new wxCheckBox(hScrollPanel, wxID_ANY, "Sync", wxPoint(2, 1), wxSize(66, 18));
        // The strip is made tall enough for the box; layout() then re-places everything at that
        // thickness.
        thickness = std::max(thickness, syncBox->GetBestSize().y + 2);
        layout();
    }
    return syncBox;
}

void SourceTextCanvas::setSync(bool on)
{
    if (syncBox)
        syncBox->SetValue(on);
    // synced is read by mouseLeftDown: a view that is synced itself never starts a follow on
    // click.
    synced = on;
    Refresh(false);
}

void SourceTextCanvas::refreshShading()
{
    // The per-row queries are skipped while the top line, the file and the row count all match the
    // last shading.
    if (shadedTop == model.topLine() && shadedFile == model.fileName() &&
        inactiveRows.size() == model.visible().size())
        return;
    shadedTop = model.topLine();
    shadedFile = model.fileName();
    // Every row starts as active, so the view shows no shading without a database or a file name.
    inactiveRows.assign(model.visible().size(), false);
    if (!view_databaseOpen() || shadedFile.empty())
        return;
    for (size_t k = 0; k < inactiveRows.size(); k++)
        inactiveRows[k] = mainiFileQuery(shadedFile.c_str(), model.topLine() + long(k)) == 0;
}

void SourceTextCanvas::paintTo(wxDC &dc)
{
    ColourScheme &cs = *theColourScheme;
    const wxSize size = GetClientSize();
    const int w = size.x, h = size.y;
    const int lh = metrics.lineHeight, cw = metrics.charWidth;
    dc.SetBackground(wxBrush(*cs.sourceBackground));
    dc.Clear();
    dc.SetFont(sourceFont);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Clipping keeps rows from painting over the label bar above the text.
    dc.SetClippingRegion(0, textTop(), w, std::max(0, h - textTop()));
    refreshShading();
    const long x0 = srcTextLeft(metrics);
    const TokenChain &chain = model.visible();
    // Up to rows() + 1 lines are painted, stopping early if the visible chain is shorter.
    for (size_t k = 0; k < chain.size() && long(k) <= model.rows(); k++) {
        const TokenLine &line = chain[k];
        const long n = model.topLine() + long(k);
        const int y = int(rowY(long(k)));
        const bool inactive = k < inactiveRows.size() && inactiveRows[k];
        const wxColour &rowBack = inactive ? *cs.inactiveBackground : *cs.sourceBackground;
        if (inactive) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(rowBack));
            dc.DrawRectangle(0, y, w, lh);
        }
        size_t selFrom = 0, selTo = 0;
        // columns.back() is the line's end column; srcSelectionSpan gives this row's selected
        // columns [selFrom, selTo) and whether any are selected.
        bool sel = srcSelectionSpan(model.selection, n, line.columns.back(), selFrom, selTo);
        for (size_t t = 0; t < line.tokens.size(); t++) {
            // columns holds one more entry than tokens: token t covers columns [columns[t],
            // columns[t + 1]).
            const size_t c0 = line.columns[t], c1 = line.columns[t + 1];
            if (c0 == c1)
                continue;
            const long x = x0 - metrics.hScroll + long(c0) * cw;
            // Tokens lying wholly to the right of the client area, or wholly left of it after
            // scrolling, are skipped.
            if (x > w || x + long(c1 - c0) * cw < 0)
                continue;
            const std::string text = line.displayText(t);
            const bool highlight = n == highlightLine && long(t) == highlightTokenIndex;
            // The token chosen by the last click that made windows follow is drawn in
            // highlightText instead of its class colour.
            const wxColour &colour = highlight ? *cs.highlightText : view_tokenColour(line.tokens[t].colour);
            // Pieces: before, inside and after the selected columns.
            size_t a = c0, b = c1;
            if (sel) {
                // Example: a token at columns 4..10 and a selection 6..20 give a = 6 and b = 10;
                // pieces 4..6 plain and 6..10 selected are drawn, and 10..10 is empty and skipped.
                a = std::clamp(selFrom, c0, c1);
                b = std::clamp(selTo, c0, c1);
            }
            auto piece = [&](size_t from, size_t to, bool selected) {
                if (from >= to)
                    return;
                const int px = int(x0 - metrics.hScroll + long(from) * cw);
                if (selected) {
                    dc.SetPen(*wxTRANSPARENT_PEN);
                    dc.SetBrush(wxBrush(*cs.selectionBackground));
                    dc.DrawRectangle(px, y, int(to - from) * cw, lh);
                    dc.SetTextForeground(*cs.selectionText);
                } else {
                    dc.SetTextForeground(colour);
                }
                // The piece's text is cut from the token's display text by column offsets counted
                // from c0.
                dc.DrawText(srcDecode(text.substr(from - c0, to - from)), px, y);
            };
            if (sel && a < b) {
                piece(c0, a, false);
                piece(a, b, true);
                piece(b, c1, false);
            } else {
                piece(c0, c1, false);
            }
        }
        // Only when the selection runs past the line end and begins at or before it.
        if (sel && selTo > line.columns.back() && selFrom <= line.columns.back()) {
            // A selection that takes in the line end shows one selected blank.
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(*cs.selectionBackground));
            dc.DrawRectangle(int(x0 - metrics.hScroll + long(line.columns.back()) * cw), y, cw, lh);
        }
        if (model.lineNumbers) {
            // The numbers do not scroll sideways and cover the text scrolled under them.
            dc.SetPen(*wxTRANSPARENT_PEN);
            // The number area is filled with the row's background, so shading of an inactive row
            // carries through it.
            dc.SetBrush(wxBrush(rowBack));
            dc.DrawRectangle(0, y, int(x0), lh);
            dc.SetTextForeground(*cs.lineNumberText);
            // The number is drawn 10 px from the left edge, on top of the area filled just above.
            dc.DrawText(wxString::Format("%5ld: ", n), 10, y);
        }
        if (n == model.markedLine) {
            dc.SetPen(*cs.redPen);
            dc.SetBrush(*cs.redBrush);
            wxPoint tri[3] = {wxPoint(2, y), wxPoint(2, y + lh), wxPoint(7, y + lh / 2)};
            dc.DrawPolygon(3, tri);
        }
    }
    dc.DestroyClippingRegion();
}

void SourceTextCanvas::OnPaint(wxPaintEvent &)
{
    // Draws into a buffer and copies it to the window, so the clear and redraw in paintTo do not
    // flicker.
    wxAutoBufferedPaintDC dc(this);
    paintTo(dc);
}

void SourceTextCanvas::OnSize(wxSizeEvent &event)
{
    layout();
    // The current top line is applied again after layout() has changed the row count.
    if (model.file())
        model.scrollToLine(model.topLine());
    syncScrollBars();
    Refresh(false);
    // The size event is passed on to other handlers.
    event.Skip();
}

void SourceTextCanvas::OnScrollV(wxScrollEvent &)
{
    // Focus returns to the view, so the keys keep working after the bar has been used.
    SetFocus();
    long top = vScrollBar->GetThumbPosition() + 1;
    // The model is left alone when the thumb already shows the current top line.
    if (model.file() && top != model.topLine()) {
        model.scrollToLine(top);
        Refresh(false);
    }
}

void SourceTextCanvas::OnScrollH(wxScrollEvent &)
{
    SetFocus();
    // The offset is recomputed from the thumb, in pixels; paintTo subtracts it from every x
    // position.
    metrics.hScroll = long(hScrollBar->GetThumbPosition()) * metrics.charWidth;
    Refresh(false);
}

void SourceTextCanvas::OnKey(wxKeyEvent &event)
{
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    // Both Ctrl+C and Ctrl+Insert copy, and the key goes no further.
    if (ctrl && (key == 'C' || key == WXK_INSERT)) {
        copySelection();
        return;
    }
    long step = 0;
    switch (key) {
    case WXK_PAGEUP:
        step = -model.rows();
        break;
    case WXK_PAGEDOWN:
        step = model.rows();
        break;
    case WXK_UP:
        step = -1;
        break;
    case WXK_DOWN:
        step = 1;
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
    case WXK_END:
    case WXK_NUMPAD_END:
        // The view has no caret: Home and End, with Ctrl or without, go to the first or the
        // last page of the file, Home to its left edge as well.
        if (!model.file())
            return;
        if (key == WXK_HOME || key == WXK_NUMPAD_HOME) {
            hScrollBar->SetThumbPosition(0);
            metrics.hScroll = 0;
        }
        // Example: with top 40 and maxTop 300, Home gives 40 - 40 = 0, clamped to 1, and End gives
        // 340, clamped to 300.
        step = key == WXK_HOME || key == WXK_NUMPAD_HOME ? -model.topLine() : model.maxTop();
        break;
    default:
        // Keys the view does not use are passed on.
        event.Skip();
        return;
    }
    if (!model.file())
        return;
    // Example: PageDown with top 290, 30 rows and maxTop 300 gives 320, clamped to 300.
    long top = std::clamp(model.topLine() + step, 1L, model.maxTop());
    if (step <= 0)
        Refresh(false);
    if (top != model.topLine())
        scrollToLine(top);
}

bool SourceTextCanvas::lookup(const TokenLine &line, const TokenHit &hit, long n, int *entry)
{
    // Only a press on a token with the database open can name an entity.
    if (!hit.onToken || !view_databaseOpen())
        return false;
    const std::string &word = line.tokens[hit.token].text;
    // The token's text is added to the history with the file, the line and the column; on success
    // the entry comes from nextHistoryEntry().
    if (word.empty() || !mainiHistoryAddByName(word.c_str(), model.fileName().c_str(), n,
                                               long(hit.column), 0))
        return false;
    *entry = nextHistoryEntry();
    return true;
}

void SourceTextCanvas::mouseLeftDown(int x, int y)
{
    SetFocus();
    // The offset is read from the thumb before hit testing, so columns match what is drawn.
    metrics.hScroll = long(hScrollBar->GetThumbPosition()) * metrics.charWidth;
    model.clearSelection();
    model.namedToken = -1;
    dragged = false;
    const long k = srcRowAt(metrics, y);
    const TokenLine *line = model.rowLine(k);
    // A press above the text or below the last line only clears the selection and the named token.
    if (k < 0 || !line) {
        Refresh(false);
        return;
    }
    const long n = model.topLine() + k;
    TokenHit hit = srcHitToken(metrics, *line, x);
    clickLine = n;
    clickColumn = long(hit.column);
    int entry = 0;
    // syncPending is made false only when the word is found, this view is not synced itself, and a
    // synced File Browser or drawing exists; mouseLeftUp then makes them follow.
    if (lookup(*line, hit, n, &entry) && !synced &&
        (viewsSynced(ViewFamily::FileBrowser) > 0 || viewsSynced(ViewFamily::Drawing) > 0))
        syncPending = false;
    // Starts an empty selection at the column under the press; mouseDrag extends its end.
    model.selection = {n, n, hit.under, hit.under};
    model.namedLine = n;
    Refresh(false);
}

void SourceTextCanvas::mouseDrag(int x, int y)
{
    const long k = srcRowAt(metrics, y);
    const long n = model.topLine() + k;
    // A drag with no anchor (cleared selection), or to a line outside the file, changes nothing.
    if (!model.file() || model.selection.anchorLine < 1 || n < 1 || n > long(model.lineCount()))
        return;
    // The capture keeps drag events coming when the pointer leaves the window, so auto-scrolling
    // works above and below the view.
    if (!HasCapture())
        CaptureMouse();
    dragged = true;
    // Dragging cancels the follow that a plain click would start on release.
    syncPending = true;
    long newTop = model.topLine();
    // Example: top 50, 30 rows and the pointer at row 33 make the top 53; at row -2 it becomes 48,
    // never less than 1.
    if (k > model.rows())
        newTop = model.topLine() + k - model.rows();
    else if (k < 0 && model.topLine() > 1)
        newTop = std::max(1L, model.topLine() + k);
    if (newTop != model.topLine()) {
        model.scrollToLine(newTop);
        syncScrollBars();
    }
    const TokenLine *line = model.rowLine(n - model.topLine());
    if (line) {
        TokenHit hit = srcHitToken(metrics, *line, x);
        model.selection.endLine = n;
        // On a token the end is one past the column under the pointer, so that character is
        // included.
        model.selection.endColumn = hit.onToken ? hit.under + 1 : hit.column;
        clickLine = n;
        clickColumn = long(hit.column);
    }
    Refresh(false);
}

void SourceTextCanvas::mouseLeftUp(int x, int y)
{
    if (HasCapture())
        ReleaseMouse();
    const long k = srcRowAt(metrics, y);
    const TokenLine *line = model.rowLine(k);
    // A click that was not dragged: the token under the release is looked up again and, if found,
    // highlighted and followed by the synchronised views.
    if (!syncPending) {
        syncPending = true;
        int entry = 0;
        if (line) {
            const long n = model.topLine() + k;
            TokenHit hit = srcHitToken(metrics, *line, x);
            if (lookup(*line, hit, n, &entry)) {
                viewsClear(false);
                highlightLine = n;
                highlightTokenIndex = long(hit.token);
                // The synchronised drawings and File Browsers follow.
                EntitySelection selection;
                selection.entry = entry;
                selection.reach = SyncReach::All;
                viewsFollow(selection);
            }
        }
        // After a followed click the selection is dropped, and the named line becomes the clicked
        // line.
        model.clearSelection();
        model.namedLine = clickLine;
        Refresh(false);
        return;
    }
    // After a drag, the selection end is set at the release point the same way mouseDrag sets it.
    if (dragged && line) {
        const long n = model.topLine() + k;
        TokenHit hit = srcHitToken(metrics, *line, x);
        model.selection.endLine = n;
        model.selection.endColumn = hit.onToken ? hit.under + 1 : hit.column;
    }
    dragged = false;
    Refresh(false);
}

void SourceTextCanvas::mouseRightDown(int x, int y)
{
    const long k = srcRowAt(metrics, y);
    const TokenLine *line = model.rowLine(k);
    if (k < 0 || !line)
        return;
    const long n = model.topLine() + k;
    TokenHit hit = srcHitToken(metrics, *line, x);
    clickLine = n;
    clickColumn = long(hit.column);
    PopupInput in;
    in.hasWord = hit.onToken;
    in.word = hit.onToken ? line->tokens[hit.token].text : "";
    size_t from = 0, to = 0;
    // The token counts as selected when this row's selected columns overlap the token's columns.
    in.tokenSelected = hit.onToken &&
                       srcSelectionSpan(model.selection, n, line->columns.back(), from, to) &&
                       from < line->columns[hit.token + 1] && to > line->columns[hit.token];
    bool found = false;
    if (hit.onToken) {
        if (in.tokenSelected) {
            in.selectionText = model.selectionText();
            // A selection is looked up only when it lies on one line and equals the clicked word
            // exactly.
            if (in.selectionText.find('\n') == std::string::npos && in.selectionText == in.word)
                found = lookup(*line, hit, n, &popupEntry);
        } else {
            found = lookup(*line, hit, n, &popupEntry);
        }
    }
    if (IniFile *settings = shellSettings())
        in.tools = srcPopupTools(*settings);
    bool keepsWord = in.hasWord;
    std::vector<PopupItem> items;
    if (found) {
        in.kind = SOURCE_POPUP_ENTITY;
        ViewPopup popup{};
        mainiGetViewPopup(popupEntry, &popup);
        for (int i = 0; i < popup.count; i++) {
            in.views.push_back({popup.texts[i] ? popup.texts[i] : "", popup.views[i]});
            in.viewEnabled.push_back(popup.checked[i] != 0);
        }
        mainiPopupFree(&popup);
        in.isClass = mainiIsClass(popupEntry);
        in.browsableClass = mainiIsBrowsableClass(popupEntry);
        in.isMember = mainiIsClassMember(popupEntry);
        in.hasParentClass = mainiHasParentClass(popupEntry);
        in.hasFile = mainiHistoryHasFile(popupEntry);
        // srcPopupPlan builds the menu items and may clear keepsWord.
        items = srcPopupPlan(in, &keepsWord);
    } else {
        popupEntry = 0;
        in.kind = SOURCE_POPUP_PLAIN;
        items = srcPopupPlan(in, &keepsWord);
    }
    // The word or the selection kept here is what Grep searches for.
    popupWord = keepsWord ? (in.tokenSelected ? in.selectionText : in.word) : "";
    if (!keepsWord) {
        model.clearSelection();
    } else if (!in.tokenSelected) {
        const size_t t = hit.token;
        model.namedLine = n;
        model.namedToken = long(t) + 1;
        model.selection = {n, n, line->columns[t], line->columns[t + 1]};
    }
    Refresh(false);
    // The menu opens just below the clicked row. Example: row 3, line height 16 and label height
    // 20 give y = 84.
    showPopup(items, x + 1, int((k + 1) * metrics.lineHeight + metrics.labelHeight));
}

void SourceTextCanvas::showPopup(const std::vector<PopupItem> &items, int x, int y)
{
    wxMenu menu;
    for (const PopupItem &i : items) {
        // Items with a negative id become separators.
        if (i.id < 0) {
            menu.AppendSeparator();
            continue;
        }
        menu.Append(i.id, srcDecode(i.label));
        menu.Enable(i.id, i.enabled);
    }
    int id = popupChooser(this, menu, x, y);
    // A negative id means no choice was made; only an item that is enabled runs.
    wxMenuItem *item = id >= 0 ? menu.FindItem(id) : nullptr;
    if (item && item->IsEnabled())
        runPopupCommand(id);
}

void SourceTextCanvas::runPopupCommand(int id)
{
    if (id == POPUP_GREP) {
        // The word clicked (or selected); none opens the window without a search.
        openView(ViewRequest::grep(popupWord));
        return;
    }
    if (id == POPUP_COPY) {
        copySelection();
        return;
    }
    if (id >= POPUP_VIEW_FIRST && id <= POPUP_VIEW_LAST) {
        // A drawing of the entity in a new window, after the popup's handler has returned.
        const int entry = popupEntry, view = id - POPUP_VIEW_BASE;
        if (entry > 0)
            CallAfter([view, entry] { openView(ViewRequest::drawing(view, entry)); });
        return;
    }
    if (id == POPUP_BROWSE_CLASS || id == POPUP_BROWSE_PARENT) {
        const int entry = popupEntry;
        // A new window: after the popup's handler has returned.
        CallAfter([id, entry] {
            openView(id == POPUP_BROWSE_CLASS ? ViewRequest::classBrowser(entry)
                                              : ViewRequest::parentClass(entry));
        });
        return;
    }
    if (id == POPUP_VIEW_SOURCE) {
        char *file = nullptr;
        // The file name is copied into path before memFree releases it.
        long line = mainiHistoryFileLine(popupEntry, &file);
        const char *name = mainiHistoryShortName(popupEntry);
        std::string path = file ? file : "", word = name ? name : "";
        memFree(file, "sourceview");
        if (!path.empty())
            CallAfter([path, line, word] { openView(ViewRequest::fileBrowser(path, line, word)); });
        return;
    }
    IniFile *settings = shellSettings();
    // Tool ids lie between POPUP_COPY and POPUP_VIEW_SOURCE, where tool number t has id POPUP_COPY
    // + t.
    if (id > POPUP_COPY && id < POPUP_VIEW_SOURCE && settings) {
        for (const PopupTool &t : srcPopupTools(*settings)) {
            if (POPUP_COPY + t.number != id)
                continue;
            ToolPlace place = toolPlaceOfEntry(popupEntry);
            // The click position is passed only when a line was clicked and a file is shown.
            place.hasClick = clickLine > 0 && !fileName().empty();
            place.curFile = fileName();
            place.curLine = clickLine;
            place.curColumn = clickColumn;
            runExternalTool(t.command, t.hasParameter ? toolArguments(t.parameter, place)
                                                      : std::vector<std::string>());
            return;
        }
    }
}

void SourceTextCanvas::OnMouse(wxMouseEvent &event)
{
    const wxPoint p = event.GetPosition();
    // The left-button and right-button events are tested first; a motion event counts only while
    // the left button is held.
    if (event.LeftDown())
        mouseLeftDown(p.x, p.y);
    else if (event.LeftUp())
        mouseLeftUp(p.x, p.y);
    else if (event.RightDown())
        mouseRightDown(p.x, p.y);
    else if (event.Dragging() && event.LeftIsDown())
        mouseDrag(p.x, p.y);
    else
        event.Skip();
}

void SourceTextCanvas::OnWheel(wxMouseEvent &event)
{
    // Horizontal wheels and a zero delta are ignored; the zero check also keeps the division below
    // from dividing by zero.
    if (!model.file() || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() == 0)
        return;
    // Example: rotation 120 with delta 120 and 3 lines per action gives -1 notch and 3 lines up; a
    // rotation of 60 gives 0 notches and no scroll.
    const long notches = -long(event.GetWheelRotation()) / event.GetWheelDelta();
    const long lines = notches * std::max(1, event.GetLinesPerAction());
    long top = std::clamp(model.topLine() + lines, 1L, model.maxTop());
    if (top != model.topLine())
        scrollToLine(top);
}

void SourceTextCanvas::OnCaptureLost(wxMouseCaptureLostEvent &)
{
    // A lost capture ends the drag and cancels any pending follow, as a release after a drag
    // would.
    dragged = false;
    syncPending = true;
}
