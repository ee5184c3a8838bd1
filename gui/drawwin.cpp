// drawwin.cpp - the drawing canvas and the drawing frame.
#include "gui/drawwin.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcsvg.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "browse/classbr.h"
#include "browse/diag.h"
#include "browse/maini.h"
#include "browse/option.h"
#include "guicore/dirhelp.h"
#include "guicore/drawexport.h"
#include "guicore/menuplan.h"
#include "gui/printouts.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "guicore/session.h"
#include "gui/shell.h"
#include "gui/sourceview.h"
#include "guicore/srcpopup.h"
#include "guicore/srctool.h"
#include "guicore/toolconf.h"
#include "guicore/views.h"
#include "guicore/winhelp.h"
#include "gui/wxhelp.h"
#include "runtime/mem.h"
#include "runtime/whole.h"

// When set, popup asks it for the chosen item's id instead of showing the menu to the user; the id
// is then checked against the menu like any other.
std::function<int(wxMenu &)> drawingPopupChooser;

namespace {

// The drawings' last popup, kept here alone: the frame whose canvas raised it (a view
// chosen there may replace that frame's drawing) and the history entry last recorded by a
// drawing, which the popup's commands and a followed selection act on.
DrawingFrame *drawing_popupFrame = nullptr;
// 0 until a drawing records an entry.
int drawing_popupEntry = 0;

// The painters' pens, brushes and colours in the colour scheme's slots.
class DcSurface : public DrawSurface {
public:
    // lineWidth: the pens' width in drawing pixels (more than 1 keeps lines one window
    // pixel wide in a drawing reduced to fit the window).
    explicit DcSurface(wxDC &d, int lineWidth = 1) : dc(d), width(lineWidth) { }
    // Any pen not named here draws with the scheme's navy pen.
    void setPen(DrawPen pen) override
    {
        ColourScheme *s = theColourScheme;
        const wxPen *p = pen == PEN_NAVY_DASH    ? s->navyDashPen
                         : pen == PEN_NAVY_DOT   ? s->navyDotPen
                         : pen == PEN_FIREBRICK  ? s->firebrickPen
                         : pen == PEN_RED        ? s->redPen
                         : pen == PEN_FRAME_GREY ? s->frameGreyPen
                                                 : s->navyPen;
        // A wider pen is a copy, so the scheme's own pen keeps width 1 for other drawings.
        if (width <= 1) {
            dc.SetPen(*p);
        } else {
            wxPen wide(*p);
            wide.SetWidth(width);
            dc.SetPen(wide);
        }
    }
    void setBrush(DrawBrush brush) override
    {
        ColourScheme *s = theColourScheme;
        // Any brush not named here fills with the scheme's node brush.
        const wxBrush *b = brush == BRUSH_NAVY         ? s->navyBrush
                           : brush == BRUSH_FIREBRICK  ? s->firebrickBrush
                           : brush == BRUSH_RED        ? s->redBrush
                           : brush == BRUSH_BACKGROUND ? s->windowBackgroundBrush
                                                       : s->nodeBrush;
        dc.SetBrush(*b);
    }
    void setTextColour(DrawColour colour) override
    {
        ColourScheme *s = theColourScheme;
        // Any colour not named here writes in the scheme's label colour.
        const wxColour *c = colour == COLOUR_MAGENTA        ? s->highlightText
                            : colour == COLOUR_FIREBRICK    ? s->diagramFirebrick
                            : colour == COLOUR_BLUE         ? s->diagramBlue
                            : colour == COLOUR_FOREST_GREEN ? s->diagramGreen
                                                            : s->labelText;
        dc.SetTextForeground(*c);
    }
    void line(int x1, int y1, int x2, int y2) override { dc.DrawLine(x1, y1, x2, y2); }
    // Fewer than two points draw nothing; polygon below needs at least three.
    void lines(const std::vector<DrawPoint> &points) override
    {
        std::vector<wxPoint> p;
        for (const DrawPoint &q : points) p.emplace_back(q.x, q.y);
        if (p.size() >= 2) dc.DrawLines(static_cast<int>(p.size()), p.data());
    }
    void polygon(const std::vector<DrawPoint> &points) override
    {
        std::vector<wxPoint> p;
        for (const DrawPoint &q : points) p.emplace_back(q.x, q.y);
        if (p.size() >= 3) dc.DrawPolygon(static_cast<int>(p.size()), p.data());
    }
    void rectangle(int x, int y, int w, int h) override { dc.DrawRectangle(x, y, w, h); }
    void roundedRectangle(int x, int y, int w, int h, double r) override { dc.DrawRoundedRectangle(x, y, w, h, r); }
    void text(const std::string &t, int x, int y) override { dc.DrawText(wxString::FromUTF8(t), x, y); }

private:
    // The DC is held by reference: the surface must not outlive the DC it was made with.
    wxDC &dc;
    int width;
};

// The canvas, the measure DC and the scale steps all build their fonts here, so widths measured
// for layout match the painted text.
wxFont drawingFontOf(int size)
{
    return wxFont(size, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

// The width in pixels of text in the measure DC's current font; 0 with no measure DC. drawingCopy
// lays out with it.
int measureWidth(const std::string &text)
{
    wxCoord w = 0, h = 0;
    if (measureDC) measureDC->GetTextExtent(wxString::FromUTF8(text), &w, &h);
    return w;
}

// Checked before acting on a frame pointer in a deferred call, since the frame may have been
// closed in between.
bool isOpen(DrawingFrame *frame) { return viewWindows(ViewFamily::Drawing).contains(frame); }

// A null label gives an empty item text.
std::string popupLabel(const ViewPopup &popup, int i) { return popup.texts[i] ? popup.texts[i] : ""; }

// An entry's name as the drawings' titles write it ("[name]"); empty when it names none.
std::string drawing_entityName(int entry)
{
    // The name is freed whenever one came back; a failed lookup or a null name gives an empty
    // string.
    char *text = nullptr;
    if (!mainiHistoryName(entry, &text) || !text) return std::string();
    std::string name = text;
    memFree(text, "drawing_entityName");
    return name;
}

}  // namespace

bool drawBitmapFits(int width, int height)
{
    // Each side must be positive and within the side limit, and the area within the area limit.
    // The product is taken in long long, so two large ints do not overflow: 40000 x 40000 is
    // 1.6e9, which still compares exactly.
    if (width <= 0 || height <= 0) return false;
    if (width > DRAW_BITMAP_MAX_SIDE || height > DRAW_BITMAP_MAX_SIDE) return false;
    return static_cast<long long>(width) * height <= DRAW_BITMAP_MAX_AREA;
}

std::string drawBitmapPath(const std::string &chosen)
{
    // ".bmp" is appended unless it appears anywhere in the name, with case counted: "a.bmp.old"
    // stays as it is, while "A.BMP" becomes "A.BMP.bmp".
    return chosen.find(".bmp") == std::string::npos ? chosen + ".bmp" : chosen;
}

std::vector<DrawingFrame *> drawingFramesOpen() { return viewWindowsOf<DrawingFrame>(ViewFamily::Drawing); }

// Canvas.

DrawingCanvas::DrawingCanvas(DrawingFrame *owner, wxWindow *parent, DrawingModel &&copy, int size)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL),
      model(std::move(copy)), frame(owner), fontSize(size)
{
    // OnPaint clears the window itself through a buffered DC, so the toolkit's own erase is turned
    // off.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(theColourScheme->windowBackgroundBrush->GetColour());
    // Text drawings always use 12 points; the others use the scale's font size.
    SetFont(diagramKindRow(model.viewKind).text ? drawingFontOf(12) : drawingFontOf(fontSize));
    SetZoom(1.0);
    // A canvas with no frame (StandAlone) has no zoom tool and always shows the hand.
    SetCursor(wxCursor(frame && frame->zoomTool() ? wxCURSOR_MAGNIFIER : wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &DrawingCanvas::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &DrawingCanvas::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &DrawingCanvas::OnMouse, this);
    Bind(wxEVT_MOTION, &DrawingCanvas::OnMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &DrawingCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &DrawingCanvas::OnMouse, this);
    // The history entry keeps the scroll position, so going back to it restores the view.
    auto remember = [this](wxScrollWinEvent &e) {
        e.Skip();
        userScrolled();
        CallAfter([this] {
            if (frame) frame->RememberScroll();
        });
    };
    // A wheel scroll is the user's own, so the view stops following the root; the default handler
    // still scrolls.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent &e) {
        userScrolled();
        e.Skip();
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent &e) {
        if (!KeyScroll(e.GetKeyCode(), e.GetModifiers())) e.Skip();
    });
    // On resize, a whole drawing is fitted again and a root still followed is scrolled back into
    // view.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
        e.Skip();
        if (fitWhole) SetZoom(FitZoom());
        if (followRoot) ShowRoot();
    });
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, remember);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, remember);
    Bind(wxEVT_SCROLLWIN_LINEUP, remember);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, remember);
    Bind(wxEVT_SCROLLWIN_PAGEUP, remember);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, remember);
    Bind(wxEVT_SCROLLWIN_TOP, remember);
    Bind(wxEVT_SCROLLWIN_BOTTOM, remember);
}

DrawingCanvas::~DrawingCanvas()
{
    // Replaced or closed before it painted: the busy cursor it held ends with it (the frame
    // or the next canvas says what the status line shows).
    if (busyHeld) wxEndBusyCursor();
    // Only a StandAlone canvas owns a history; for others this is null.
    delete ownHistory;
}

void DrawingCanvas::userScrolled()
{
    // After the user scrolls, resizes and scale changes no longer move the view to the root or to
    // the frame's centre node.
    followRoot = false;
    if (frame) frame->centreNode = DrawNodeRef();
}

// A canvas with no frame and a history of one entry of its own, so a double click can select entry
// 1 before asking for the next entry.
DrawingCanvas *DrawingCanvas::StandAlone(wxWindow *parent, int entry, int view, OptionList *options)
{
    measureSetFont(drawingFontOf(12));
    // Without a measure DC, 8 x 14 pixels are assumed for a character.
    int cw = measureDC ? measureDC->GetCharWidth() : 8, ch = measureDC ? measureDC->GetCharHeight() : 14;
    DiagramKind kind = diagramKindOf(mainiOpenView(view, entry, 1, options));
    DrawingModel model;
    drawingCopy(kind, model, cw, ch, measureWidth);
    DrawingCanvas *canvas = new DrawingCanvas(nullptr, parent, std::move(model), 12);
    canvas->ownHistory = new DrawingHistory();
    canvas->ownHistory->Add(1, kind, entry, view, "class drawing");
    canvas->ShowRoot();
    return canvas;
}

int DrawingCanvas::scrollX() const
{
    int x = 0, y = 0, ux = 0, uy = 0;
    GetViewStart(&x, &y);
    GetScrollPixelsPerUnit(&ux, &uy);
    // View start in units times pixels per unit, divided by zoom, gives drawing pixels. Example:
    // 10 units of 30 pixels at zoom 0.5 is 600. Text drawings always report 0.
    return diagramKindRow(model.viewKind).text ? 0 : static_cast<int>(x * ux / zoom);
}

int DrawingCanvas::scrollY() const
{
    int x = 0, y = 0, ux = 0, uy = 0;
    GetViewStart(&x, &y);
    GetScrollPixelsPerUnit(&ux, &uy);
    return static_cast<int>(y * uy / zoom);
}

void DrawingCanvas::SetZoom(double factor)
{
    // Only factors between 0 and 1 are kept; any other becomes 1, so zoom only reduces.
    zoom = factor > 0 && factor < 1 ? factor : 1.0;
    // A text drawing scrolls by its line height (at least 1 pixel), so one unit is one line; the
    // others scroll by 30 pixels.
    int unit = diagramKindRow(model.viewKind).text ? std::max(1, model.charHeight) : 30;
    int width = static_cast<int>(model.width * zoom), height = static_cast<int>(model.height * zoom);
    // 25 pixels of margin plus one extra unit. Example: 1000 pixels wide at zoom 1 with 30-pixel
    // units gives 1025 / 30 + 1 = 35 units.
    SetScrollbars(unit, unit, (width + 25) / unit + 1, (height + 25) / unit + 1);
}

double DrawingCanvas::FitZoom() const
{
    wxSize client = GetClientSize();
    // An empty drawing or a window with no size yet gives 1.
    if (model.width <= 0 || model.height <= 0 || client.x <= 0 || client.y <= 0) return 1.0;
    // A little room at the sides, so the outermost boxes are not on the window's edge.
    double fit = std::min((client.x - 4.0) / model.width, (client.y - 4.0) / model.height);
    // Example: a window of 800 x 600 and a drawing of 1600 x 900 give min(796 / 1600, 596 / 900),
    // about 0.4975. A drawing smaller than the window gives 1 or more, which becomes 1.
    return fit > 0 && fit < 1 ? fit : 1.0;
}

void DrawingCanvas::ShowRoot()
{
    // Only drawn kinds have a main box to scroll to.
    if (!diagramKindRow(model.viewKind).drawn) return;
    wxSize client = GetClientSize();
    int ux = 0, uy = 0;
    GetScrollPixelsPerUnit(&ux, &uy);
    auto z = [this](int v) { return static_cast<int>(v * zoom); };
    // The main box's span is taken in zoomed pixels, the scroll positions' own measure.
    Scroll(drawScrollToShow(z(model.mainLeft), z(model.mainRight), z(model.width), client.x, ux),
           drawScrollToShow(z(model.mainTop), z(model.mainBottom), z(model.height), client.y, uy));
    // Set last, so later resizes keep the root in view until the user scrolls.
    followRoot = true;
}

void DrawingCanvas::paintAll(wxDC &dc, bool printing)
{
    // On screen at zoom below 1, the pen width is 1 / zoom rounded, so lines stay a window pixel
    // wide. Example: zoom 0.4 gives 1 / 0.4 + 0.5 = 3. Printing always uses width 1.
    DcSurface surface(dc, !printing && zoom < 1 ? static_cast<int>(1 / zoom + 0.5) : 1);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetFont(GetFont());
    DrawView view;
    // On screen, only the visible part is painted, in drawing pixels: at zoom below 1, the
    // window's size divided by zoom plus a pixel.
    if (!printing) {
        view.scrollX = scrollX();
        view.scrollY = scrollY();
        GetClientSize(&view.width, &view.height);
        if (zoom < 1) {
            dc.SetUserScale(zoom, zoom);
            view.width = static_cast<int>(view.width / zoom) + 1;
            view.height = static_cast<int>(view.height / zoom) + 1;
        }
    }
    view.printing = printing;
    // The frame's title is the text a not-applicable drawing paints.
    if (frame) view.notApplicableTitle = frame->GetTitle().utf8_string();
    drawingPaintAll(model, surface, view);
}

void DrawingCanvas::OnPaint(wxPaintEvent &)
{
    {
        // The inner block ends the buffered DC, so the buffer reaches the window before the paint
        // is counted and the busy cursor is released.
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(*theColourScheme->windowBackgroundBrush);
        dc.Clear();
        paintAll(dc, false);
    }
    paints++;
    releaseBusy();
}

void DrawingCanvas::holdBusyUntilPainted(const wxString &restore)
{
    // The cursor is begun only once, however often this is called before a paint; a later call
    // only replaces the status text to restore.
    if (!busyHeld) wxBeginBusyCursor();
    busyHeld = true;
    busyRestore = restore;
    // The paint this schedules is what ends the busy cursor, in OnPaint.
    Refresh(false);
}

void DrawingCanvas::releaseBusy()
{
    if (!busyHeld) return;
    busyHeld = false;
    wxEndBusyCursor();
    // The status text saved when the hold began comes back once the drawing is painted.
    if (frame) frame->SetStatusText(busyRestore);
}

bool DrawingCanvas::clearSelection()
{
    bool cleared = model.clearSelection();
    // Repaints only when the model had a selection to clear.
    if (cleared) Refresh(false);
    return cleared;
}

// Paints the given rectangle of the drawing, in drawing pixels, with width-1 pens; the bitmap
// save's strips are painted this way.
void DrawingCanvas::paintArea(wxDC &dc, int left, int top, int width, int height)
{
    DcSurface surface(dc);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetFont(GetFont());
    DrawView view;
    view.scrollX = left;
    view.scrollY = top;
    view.width = width;
    view.height = height;
    drawingPaintAll(model, surface, view);
}

namespace {

void drawing_warn(bool quiet, const wxString &message, wxWindow *parent)
{
    // A quiet call (no dialogs) says nothing of the failure; only the return value tells.
    if (!quiet) wxMessageBox(message, "Warning", wxOK | wxICON_WARNING, parent);
}

// The second line of a failed save's warning: the file and the system's reason, with the
// earlier file's fate.
wxString drawing_because(const std::string &failure)
{
    // An empty failure adds nothing to the warning.
    if (failure.empty()) return wxString();
    return "\n" + wxString::FromUTF8(failure) + "\nAn earlier file of that name was left as it was.";
}

}  // namespace

int DrawingCanvas::SaveAsBitmap(const std::string &path, bool quiet)
{
    const int width = model.width, height = model.height;
    // The form says whether the drawing goes to a bitmap, to a vector file, or nowhere (an empty
    // drawing).
    DrawSaveForm form = drawSaveForm(width, height);
    // Larger than image viewers open: the user chooses the bitmap reduced to fit them, a
    // vector drawing, or (while a bitmap file holds it) the full size.
    double factor = 1;
    // The user is asked only when not quiet, when there is something to save, and when the full
    // size is too large for viewers.
    const bool asked = !quiet && form != DRAW_SAVE_NOTHING && !drawBitmapViewable(width, height);
    if (asked) {
        // Full Size (the help button) is offered only when a bitmap file can hold the drawing at
        // full size.
        const bool asIs = form == DRAW_SAVE_BITMAP;
        const double fits = drawViewableFactor(width, height);
        wxMessageDialog ask(frame ? static_cast<wxWindow *>(frame) : this,
                            wxString::FromUTF8(drawSaveQuestion(width, height, fits, asIs)), "Save As Bitmap",
                            wxYES_NO | wxCANCEL | (asIs ? wxHELP : 0) | wxICON_QUESTION);
        // The percentage is at least 1: a factor of 0.237 reads "Reduced to 23%", and 0.004 reads
        // "Reduced to 1%".
        ask.SetYesNoCancelLabels(wxString::Format("Reduced to %d%%", std::max(1, static_cast<int>(fits * 100))),
                                 "As SVG", "Cancel");
        if (asIs) ask.SetHelpLabel("Full Size");
        // The modal question runs the event loop, during which the canvas may be destroyed; the
        // weak reference shows whether it still exists afterwards.
        wxWeakRef<DrawingCanvas> self(this);
        const int answer = ask.ShowModal();
        if (!self) return 0;  // closed while the question was asked
        // Reduced to what viewers open, any drawing fits a bitmap file, even one whose full
        // size no bitmap file holds.
        if (answer == wxID_YES) {
            // Yes saves a bitmap reduced by the viewable factor; No saves a vector file; Full Size
            // keeps the form and factor of 1; Cancel or closing the box saves nothing and returns
            // 0.
            factor = fits;
            form = DRAW_SAVE_BITMAP;
        } else if (answer == wxID_NO) form = DRAW_SAVE_VECTOR;
        else if (answer != wxID_HELP) return 0;
    }
    wxBusyCursor wait;
    if (frame) frame->SetStatusText("Copying Drawing To File");
    int ok = 0;
    // Reset before the save and set to the factor only when the bitmap is written, so a failure
    // leaves 1.
    savedFactor = 1;
    ShellBusyScope printing(ShellBusy::Printing);
    if (form == DRAW_SAVE_BITMAP) {
        int outWidth = width, outHeight = height;
        drawReducedSize(width, height, factor, &outWidth, &outHeight);
        // Strip by strip from the bottom up, as the file keeps its rows: a large drawing never
        // needs one large bitmap. A reduced drawing is painted scaled, each strip shifted to
        // its rows in the file's pixels.
        wxBitmap strip(outWidth, drawStripRows(outWidth, outHeight));
        std::string failure;
        // The callback paints output rows first to first + count into the strip and copies its RGB
        // bytes into rgb; returning false stops the write.
        ok = strip.IsOk() && drawWriteBitmap(path, outWidth, outHeight, strip.GetHeight(),
                                             [&](int first, int count, std::vector<unsigned char> &rgb) {
                                                 wxMemoryDC dc(strip);
                                                 dc.SetBackground(*theColourScheme->whiteBrush);
                                                 dc.Clear();
                                                 // Reduced: the DC scales and its origin moves up by
                                                 // first, so output row first lands on the strip's
                                                 // top row. The drawing is painted from its top down
                                                 // to just below the strip, limited to its height.
                                                 // Example: factor 0.5, first 100, count 50 paints
                                                 // drawing rows 0 to 302.
                                                 if (factor < 1) {
                                                     dc.SetUserScale(factor, factor);
                                                     dc.SetDeviceOrigin(0, -first);
                                                     int below = static_cast<int>((first + count) / factor) + 2;
                                                     paintArea(dc, 0, 0, width, std::min(height, below));
                                                 } else {
                                                     // At full size only the strip's own rows are
                                                     // painted.
                                                     paintArea(dc, 0, first, width, count);
                                                 }
                                                 // The bitmap is released from the memory DC before
                                                 // it is converted to an image.
                                                 dc.SelectObject(wxNullBitmap);
                                                 wxImage image = strip.ConvertToImage();
                                                 if (!image.IsOk()) return false;
                                                 std::memcpy(rgb.data(), image.GetData(), rgb.size());
                                                 return true;
                                             }, &failure);
        // Only a successful write records its factor.
        if (ok) savedFactor = factor;
        if (!ok) drawing_warn(quiet, "Failed bitmap save" + drawing_because(failure), frame);
    } else if (form == DRAW_SAVE_VECTOR) {
        // No bitmap file holds it, or the user chose so: the drawing goes to a vector file
        // beside the chosen name.
        // The toolkit writes the file itself: into a temporary beside it, put in its place
        // once the toolkit has closed it whole.
        std::string vector = drawVectorPath(path), temp, refusal;
        // An empty target means the file may not be replaced there; the refusal becomes the set's
        // failure, so the warning gives the reason.
        const std::string target = fileSaveTarget(vector, &refusal);
        WholeSet set;
        if (target.empty()) {
            set.failure = refusal;
            set.status = WHOLE_REPLACE;
        } else {
            // wholeAdd gives the temporary name the vector file is written to.
            wholeAdd(&set, target, &temp);
        }
        if (!temp.empty()) {
            wxLogNull quietLog;  // a failed write is said below, with the file it was for
            // errno is cleared so a failed write reports this write's error, not an earlier one.
            errno = 0;
            // The SVG DC is destroyed at the end of this block, which closes the file before
            // wholeCommit puts it in place.
            wxSVGFileDC dc(wxString::FromUTF8(temp), width, height, 72, wxString::FromUTF8(model.title));
            if (dc.IsOk()) paintAll(dc, true);
            if (!dc.IsOk()) wholeFail(&set, target, WHOLE_WRITE, errno);
        }
        // Saved only when a temporary was made and the commit returned 0.
        ok = !temp.empty() && wholeCommit(&set) == 0 ? 1 : 0;
        if (!ok) drawing_warn(quiet, "Failed bitmap save" + drawing_because(set.failure), frame);
        else if (!quiet)
            wxMessageBox((asked ? wxString()
                                : wxString::Format("The drawing is %d x %d pixels, too large for a bitmap file.\n",
                                                   width, height)) +
                             wxString::Format("It was saved as a vector drawing:\n%s", wxString::FromUTF8(vector)),
                         "Save As Bitmap", wxOK | wxICON_INFORMATION, frame);
        // Recorded only when the vector file was saved.
        if (ok) savedVectorPath = vector;
    } else {
        // DRAW_SAVE_NOTHING: the drawing is empty, and nothing is written.
        drawing_warn(quiet, "Failed bitmap save\nThe drawing is empty", frame);
    }
    // The copying message is cleared whatever happened.
    if (frame) frame->SetStatusText("");
    return ok;
}

int DrawingCanvas::CopyToClipboard(bool quiet)
{
    wxBusyCursor wait;
    if (frame) frame->SetStatusText("Copying Drawing To ClipBoard");
    wxDataObject *data = nullptr;
    double factor = 1;
    // A text drawing goes to the clipboard as text, never reduced.
    if (diagramKindRow(model.viewKind).text) {
        data = new wxTextDataObject(wxString::FromUTF8(drawTextDrawingText(model)));
    } else {
        // Example: a 5000 x 3000 drawing with factor 0.5 is copied at 2500 x 1500; each side is at
        // least 1.
        factor = drawCopyFactor(model.width, model.height);
        int width = std::max(1, static_cast<int>(model.width * factor)),
            height = std::max(1, static_cast<int>(model.height * factor));
        // A factor of 0 or less, or a reduced size no bitmap holds, copies nothing and returns 0.
        if (factor <= 0 || !drawBitmapFits(width, height)) {
            if (frame) frame->SetStatusText("");
            drawing_warn(quiet, "Can not copy to clipboard\nThe drawing is empty", frame);
            return 0;
        }
        wxBitmap bitmap(width, height);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*theColourScheme->whiteBrush);
            dc.Clear();
            dc.SetUserScale(factor, factor);
            // The shell's Printing busy state lasts only as long as the bitmap is painted; the
            // whole drawing is painted with width-1 pens.
            ShellBusyScope printing(ShellBusy::Printing);
            paintAll(dc, true);
        }
        // The clipboard offers the bitmap as PNG and converts it when another program asks.
        EnsurePngHandler();
        // The data object is handed to the clipboard by SetData; when the clipboard does not open,
        // it is deleted here instead.
        data = new wxBitmapDataObject(bitmap);
    }
    int ok = 0;
    if (!wxTheClipboard->Open()) {
        delete data;
        drawing_warn(quiet, "Unable to use Clipboard\n May in use by another application", frame);
    } else {
        wxTheClipboard->Clear();
        ok = wxTheClipboard->SetData(data) ? 1 : 0;
        wxTheClipboard->Close();
        if (!ok) drawing_warn(quiet, "Failed to Copy to Clipboard", frame);
    }
    if (frame) frame->SetStatusText("");
    // A reduced copy is told to the user only after it succeeded, and only when not quiet.
    if (ok && factor < 1 && !quiet)
        wxMessageBox(wxString::Format("The drawing is %d x %d pixels: it was copied reduced to %d%% of its size.",
                                      model.width, model.height, std::max(1, static_cast<int>(factor * 100))),
                     "Copy To Clipboard", wxOK | wxICON_INFORMATION, frame);
    // 0 after a failure; otherwise the factor used, which is 1 for text.
    copiedFactor = ok ? factor : 0;
    return ok;
}

// Returns true when the key was used, so the caller does not pass it on.
bool DrawingCanvas::KeyScroll(int key, int modifiers)
{
    // Alt+Left and Alt+Right walk the frame's history as its Back and Forward tools do.
    if (modifiers == wxMOD_ALT && (key == WXK_LEFT || key == WXK_RIGHT)) {
        if (!frame) return false;
        const int tool = key == WXK_LEFT ? DRAW_TOOL_BACK : DRAW_TOOL_FORWARD;
        // With the tool disabled, the key is still used up, so it does nothing else.
        if (!frame->toolBar->GetToolEnabled(tool)) return true;
        wxCommandEvent event(wxEVT_TOOL, tool);
        frame->GetEventHandler()->ProcessEvent(event);
        return true;
    }
    // Shift, Alt and other combinations are left to other handlers.
    if (modifiers != wxMOD_NONE && modifiers != wxMOD_CONTROL) return false;
    int x = 0, y = 0, ux = 1, uy = 1;
    GetViewStart(&x, &y);
    GetScrollPixelsPerUnit(&ux, &uy);
    ux = std::max(ux, 1);
    uy = std::max(uy, 1);
    const wxSize client = GetClientSize();
    // A line is 20 pixels in scroll units and a page is the window's height less one line, each at
    // least 1. Example: 30-pixel units and a 600-pixel window give a line of 1 unit and a page of
    // 19.
    const int lineX = std::max(1, 20 / ux), lineY = std::max(1, 20 / uy);
    const int pageY = std::max(1, client.y / uy - lineY);
    switch (key) {
    case WXK_LEFT: x -= lineX; break;
    case WXK_RIGHT: x += lineX; break;
    case WXK_UP: y -= lineY; break;
    case WXK_DOWN: y += lineY; break;
    case WXK_PAGEUP: y -= pageY; break;
    case WXK_PAGEDOWN: y += pageY; break;
    case WXK_HOME: x = y = 0; break;
    // End goes to the bottom; the horizontal position stays.
    case WXK_END: y = GetVirtualSize().y / uy; break;
    default: return false;
    }
    userScrolled();
    // Negative positions become 0; the toolkit limits positions past the end.
    Scroll(std::max(x, 0), std::max(y, 0));
    if (frame) frame->RememberScroll();
    return true;
}

void DrawingCanvas::OnMouse(wxMouseEvent &event)
{
    // Focus moves on any button press, before the checks below return.
    if (event.ButtonDown()) SetFocus();  // the keys scroll the drawing clicked last
    // busy keeps a second mouse event from running these steps while one is still running; a
    // not-applicable drawing takes no clicks.
    if (busy || model.viewKind == DiagramKind::NotApplicable) return;
    busy = true;
    // Window pixels turned into drawing pixels: scroll offset plus the position divided by zoom.
    int X = scrollX() + static_cast<int>(event.GetX() / zoom), Y = scrollY() + static_cast<int>(event.GetY() / zoom);
    bool text = diagramKindRow(model.viewKind).text;
    if (frame) {
        wxString status;
        // Leaving the window clears the status text; a drawn drawing outside the zoom tool leaves
        // it empty.
        if (event.Leaving()) status = "";
        else if (frame->zoomTool()) status = "Left Click to Magnify, Right Click to Shrink, to be centered over point";
        else if (text && model.text.hitLineLabel(X, Y) >= 0) status = "Left Click to Jump to Line";
        else if (text && model.text.hitLineFile(X, Y) >= 0)
            status = wxString::Format("File: %s", wxString::FromUTF8(model.text.lines[model.text.hitLineFile(X, Y)].path));
        else if (text) status = "Right Click over an Entity for more Options";
        frame->SetStatusText(status);
    }
    if (frame && frame->zoomTool() && !text) {
        int index = -1;
        // With the zoom tool, left click steps to the next lower scale index and right click to
        // the next higher, within lastScaleIndex; at either end, nothing happens.
        if (event.LeftDown() && scaleIndex > 0) index = scaleIndex - 1;
        if (event.RightDown() && frame->scale.lastScaleIndex >= scaleIndex + 1) index = scaleIndex + 1;
        busy = false;
        if (index >= 0) {
            // The frame replaces this canvas: after this handler has returned.
            DrawingFrame *f = frame;
            // SetScale destroys this canvas, which cannot happen inside its own handler; the frame
            // may also close before the call runs, so isOpen is checked first.
            f->CallAfter([f, index, X, Y] {
                if (isOpen(f)) f->SetScale(index, X, Y);
            });
        }
        return;
    }
    if (frame && text && event.LeftDown()) {
        int i = model.text.hitLineLabel(X, Y);
        if (i >= 0) {
            const DrawTextLine &line = model.text.lines[static_cast<size_t>(i)];
            // A click on a line's label makes this frame the popup frame, marks the line, and
            // records the file's history entry when the file has one.
            drawing_popupFrame = frame;
            model.currentLine = line.line;
            int k = get_FileEntityIndex(line.path.c_str());
            if (k > 0 && mainiFileToHistory(k)) drawing_popupEntry = nextHistoryEntry();
            frame->ShowSourceFile(line.path.c_str(), i);
            busy = false;
            return;
        }
    }
    if (event.RightDown()) {
        // busy is cleared before the popup, since choosing from the menu runs the event loop.
        busy = false;
        popup(X, Y, event.GetPosition());
        return;
    }
    const DiagramKindRow &row = diagramKindRow(model.viewKind);
    if (event.LeftDClick() && onNodeDoubleClick && row.nodeToHistory) {
        // A StandAlone canvas's single entry is selected first, so the next entry follows from it.
        if (ownHistory) ownHistory->Select(1);
        busy = false;
        // The callback runs only when the kind maps the node under the pointer to a history entry.
        if (row.nodeToHistory(model, X, Y)) onNodeDoubleClick(nextHistoryEntry());
        return;
    }
    // A plain left click on a drawing leads the synced views, when there are any.
    if (event.LeftDown()) syncSelect(X, Y);
    busy = false;
}

namespace {

// The user tools of the settings file (tool N at index N - 1).
std::vector<ToolEntry> drawing_tools()
{
    // No settings object: no tools.
    IniFile *settings = shellSettings();
    if (!settings) return {};
    return toolsRead(*settings);
}

// The tools the popup menu lists (ids POPUP_TOOL_BASE + N): one needing a clicked source place is
// disabled, one needing a declaration file is enabled only when the entity has one.
void drawing_appendTools(wxMenu &menu, const std::vector<ToolEntry> &tools, bool hasFile)
{
    IniFile *settings = shellSettings();
    // Without settings or tools the menu gets neither a separator nor items.
    if (!settings || tools.empty()) return;
    std::vector<std::string> labels, parameters;
    for (const ToolEntry &t : tools) {
        labels.push_back(t.menu);
        parameters.push_back(t.parameter);
    }
    std::vector<bool> enabled;
    std::vector<DrawMenuItem> items =
        drawPopupTools(labels, toolPopupRead(*settings), parameters, hasFile, enabled);
    if (!items.empty()) menu.AppendSeparator();
    for (size_t i = 0; i < items.size(); i++) {
        // A tool listed twice on the popup gets one item, at its first place.
        if (menu.FindItem(items[i].id)) continue;  // a tool listed twice
        // Ampersands are escaped so a tool's label shows them as written, not as mnemonics.
        menu.Append(items[i].id, wxString::FromUTF8(EscapeMenuAmpersands(items[i].label)));
        menu.Enable(items[i].id, enabled[i]);
    }
}

// Starts a tool for history entry entry: a drawing has no clicked source place, only the
// entity's declaration.
void drawing_runTool(const ToolEntry &tool, int entry)
{
    // The tool's arguments are built from its parameter string and the entity's declaration place.
    ToolPlace place = toolPlaceOfEntry(entry);
    runExternalTool(tool.command, toolArguments(tool.parameter, place));
}

}  // namespace

void DrawingCanvas::popup(int X, int Y, const wxPoint &at)
{
    // This frame becomes the target of any view chosen from the menu, and its own history position
    // is selected before the hit test.
    drawing_popupFrame = frame;
    if (frame) frame->history.Select(frame->historyPos);
    else if (ownHistory) ownHistory->Select(1);
    ViewPopup views{};
    const DiagramKindRow &row = diagramKindRow(model.viewKind);
    bool hit = row.popupAt && row.popupAt(model, X, Y, &views);
    // A click on no entity shows no menu; the views are freed on every path.
    if (!hit) {
        mainiPopupFree(&views);
        return;
    }
    drawing_popupEntry = nextHistoryEntry();
    wxMenu menu;
    for (int i = 0; i < views.count; i++) {
        // Each view's id is POPUP_VIEW_BASE plus its view number, enabled only when the view
        // applies to the entity.
        menu.Append(POPUP_VIEW_BASE + views.views[i], wxString::FromUTF8(popupLabel(views, i)));  // "View <name>" already
        menu.Enable(POPUP_VIEW_BASE + views.views[i], views.checked[i] != 0);
    }
    if (views.count > 0) menu.AppendSeparator();
    const int entity = drawing_popupEntry;
    if (mainiIsClass(entity)) {
        menu.Append(POPUP_BROWSE_CLASS, "Browse Class");
        menu.Enable(POPUP_BROWSE_CLASS, mainiIsBrowsableClass(entity));
        menu.AppendSeparator();
    }
    if (mainiIsClassMember(entity)) {
        menu.Append(POPUP_BROWSE_PARENT, "Browse Parent Class");
        menu.Enable(POPUP_BROWSE_PARENT, mainiHasParentClass(entity));
        menu.AppendSeparator();
    }
    menu.Append(POPUP_VIEW_SOURCE, "View Source File");
    menu.Enable(POPUP_VIEW_SOURCE, mainiHistoryHasFile(drawing_popupEntry) != 0);
    std::string grepWord;
    {
        char *name = nullptr;
        mainiHistoryName(entity, &name);
        // The name may be null; the search then looks for an empty word.
        grepWord = name ? name : "";
        memFree(name, "DrawingCanvas popup");
    }
    menu.Append(POPUP_GREP, wxString::FromUTF8(EscapeMenuAmpersands("Doroz Evur for \"" + grepWord + "\"")));
    std::vector<ToolEntry> tools = drawing_tools();
    drawing_appendTools(menu, tools, mainiHistoryHasFile(drawing_popupEntry) != 0);
    mainiPopupFree(&views);
    // The menu is shown one pixel right of and below the pointer.
    int id = drawingPopupChooser ? drawingPopupChooser(menu) : GetPopupMenuSelectionFromUser(menu, at.x + 1, at.y + 1);
    // Only an enabled item of this menu runs, whatever the chooser returned.
    wxMenuItem *chosen = id > 0 ? menu.FindItem(id) : nullptr;
    if (!chosen || !chosen->IsEnabled()) return;
    // Views are opened after the menu's handling has returned, since opening one may replace this
    // canvas.
    if (id == POPUP_BROWSE_CLASS || id == POPUP_BROWSE_PARENT) {
        wxTheApp->CallAfter([id, entity] {
            openView(id == POPUP_BROWSE_CLASS ? ViewRequest::classBrowser(entity) : ViewRequest::parentClass(entity));
        });
        return;
    }
    if (id == POPUP_VIEW_SOURCE) {
        int entry = drawing_popupEntry;
        wxTheApp->CallAfter([entry] { drawingOpenSourceFile(entry); });
        return;
    }
    if (id == POPUP_GREP) {
        wxTheApp->CallAfter([grepWord] { openView(ViewRequest::grep(grepWord)); });
        return;
    }
    // Tool N has id POPUP_TOOL_BASE + N and index N - 1; tools run at once, since starting one
    // replaces no canvas.
    if (id > POPUP_TOOL_BASE && id <= POPUP_TOOL_BASE + static_cast<int>(tools.size())) {
        drawing_runTool(tools[static_cast<size_t>(id - POPUP_TOOL_BASE - 1)], drawing_popupEntry);
        return;
    }
    if (id >= POPUP_VIEW_FIRST && id <= POPUP_VIEW_LAST) {
        // A new window is used when there is no frame, when the New Window tool is disabled (as it
        // is while synced), or when that tool is on.
        bool newWindow = !frame || !frame->toolBar->GetToolEnabled(DRAW_TOOL_NEW_WINDOW) || frame->newWindowTool();
        int entry = drawing_popupEntry, view = id - POPUP_VIEW_BASE;
        wxTheApp->CallAfter([newWindow, view, entry] { openView(ViewRequest::drawing(view, entry, newWindow)); });
    }
}

void drawingOpenSourceFile(int entry)
{
    char *file = nullptr;
    // The history's file and line, with the name freed whatever came back.
    long line = mainiHistoryFileLine(entry, &file);
    std::string path = file ? file : "";
    memFree(file, "drawingOpenSourceFile");
    const char *shortName = mainiHistoryShortName(entry);
    // No file: the status line says so and no view opens.
    if (path.empty()) {
        shellStatus("Source file not found");
        return;
    }
    openView(ViewRequest::fileBrowser(path, line, shortName ? shortName : ""));
}

void DrawingCanvas::syncSelect(int X, int Y)
{
    // A synced frame only follows selections; its clicks do not lead.
    if (frame && frame->synced()) return;  // a synced frame follows, it does not lead
    // With no synced drawing or file browser, a click selects nothing.
    if (viewsSynced(ViewFamily::Drawing) == 0 && viewsSynced(ViewFamily::FileBrowser) == 0) return;
    // The earlier selection is cleared everywhere before this one is made.
    viewsClear(true);
    if (frame) frame->history.Select(frame->historyPos);
    ViewPopup views{};
    const DiagramKindRow &row = diagramKindRow(model.viewKind);
    DrawSelection picked = row.selectAt ? row.selectAt(model, X, Y, &views) : DrawSelection();
    // Recorded only when the click picked an entity.
    if (picked.entry) drawing_popupEntry = nextHistoryEntry();
    bool made = picked.made;
    Refresh(false);
    std::vector<int> list;
    // Only the views that apply to the picked entity are passed on to the followers.
    for (int i = 0; i < views.count; i++)
        if (views.checked[i]) list.push_back(views.views[i]);
    mainiPopupFree(&views);
    if (made) {
        int entry = drawing_popupEntry;
        // Synced drawings may replace this canvas: they follow after this handler.
        wxTheApp->CallAfter([entry, list] {
            EntitySelection selection;
            selection.entry = entry;
            selection.viewsGiven = true;
            selection.views = list;
            viewsFollow(selection);
            viewsRetitled();
        });
    }
}

// Frame.

DrawingFrame::DrawingFrame() : wxFrame(nullptr, wxID_ANY, "Title to be set", wxDefaultPosition, wxSize(640, 480))
{
    // Text-only tools without icons, hence the null bitmaps.
    toolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_NOICONS);
    toolBar->AddTool(DRAW_TOOL_BACK, "Back", wxNullBitmap, "Show the previous drawing in the history list");
    toolBar->AddTool(DRAW_TOOL_FORWARD, "Forward", wxNullBitmap, "Show the next drawing in the history list");
    // Sync comes early so that narrow frames still show it.
    toolBar->AddCheckTool(DRAW_TOOL_SYNC, "Sync", wxNullBitmap, wxNullBitmap, "Follow the entity selected elsewhere");
    toolBar->AddCheckTool(DRAW_TOOL_NEW_WINDOW, "New Window", wxNullBitmap, wxNullBitmap,
                          "Toggle to Create Drawing in the  Current Window or a New Window");
    toolBar->AddCheckTool(DRAW_TOOL_ZOOM, "Zoom", wxNullBitmap, wxNullBitmap,
                          "Toggle to Enable or Disable Zooming to point on Canvas");
    toolBar->AddTool(DRAW_TOOL_SAVE, "Save", wxNullBitmap, "Save to a Bitmap file");
    toolBar->AddTool(DRAW_TOOL_COPY, "Copy", wxNullBitmap, "Copy the Currently Displayed Drawing to the Clipboard");
    toolBar->AddTool(DRAW_TOOL_PRINT, "Print", wxNullBitmap, "Print the Currently Displayed Drawing");
    toolBar->Realize();
    CreateStatusBar(1);
    // The splitter holds the drawing pane alone until a text drawing splits it with the source
    // pane.
    splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
    drawingPane = new wxWindow(splitter, wxID_ANY);
    drawingPane->SetBackgroundColour(theColourScheme->windowBackgroundBrush->GetColour());
    sourcePane = new SourceTextCanvas(splitter, 0, 0, 100, 100);
    sourcePane->addSyncBox()->Bind(wxEVT_CHECKBOX, &DrawingFrame::OnSourcePaneSync, this);
    sourcePane->Hide();
    splitter->Initialize(drawingPane);
    // The canvas always fills the pane; a canvas built later is sized there too.
    drawingPane->Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
        if (canvas) canvas->SetSize(drawingPane->GetClientSize());
        e.Skip();
    });
    // The text drawings' split keeps the list's share as the frame gets its size (late, after
    // it is shown) and as the user resizes it; only a drag of the sash changes the share.
    splitter->Bind(wxEVT_SIZE, [this](wxSizeEvent &e) {
        e.Skip();
        placeTextSplit();
    });
    // Only a drag changes the share, which the session keeps for later text drawings; positions at
    // or above the top, or an unsplit splitter, are ignored.
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent &e) {
        e.Skip();
        int height = splitter->GetClientSize().y;
        if (!splitter->IsSplit() || e.GetSashPosition() <= 0 || height <= 0) return;
        listShare = drawTextListShare(e.GetSashPosition(), height);
        if (Session *session = shellSession()) session->setTextListShare(listShare);
    });

    wxMenuBar *bar = new wxMenuBar;
    fileMenu = new wxMenu;
    fileMenu->Append(DRAW_CMD_GREP, "Doroz &Evur");
    fileMenu->AppendSeparator();
    fileMenu->Append(DRAW_CMD_SAVE_BMP, "Save As Bitmap");
    fileMenu->Append(DRAW_CMD_COPY, "Copy To Clipboard");
    fileMenu->AppendSeparator();
    fileMenu->Append(DRAW_CMD_PRINT, "&Print Drawing\tCtrl+P");
    fileMenu->AppendSeparator();
    fileMenu->Append(DRAW_CMD_POSTER, "P&rint Poster");
    fileMenu->Append(DRAW_CMD_POSTER_SETUP, "&Poster Print Setup");
    fileMenu->AppendSeparator();
    fileMenu->Append(DRAW_CMD_PRINT_CODE, "Print &Code File");
    fileMenu->AppendSeparator();
    fileMenu->Append(DRAW_CMD_CLOSE, "&Close\tCtrl+W");
    scaleMenu = new wxMenu;
    textMenu = new wxMenu;
    optionsMenu = new wxMenu;
    optionsMenu->Append(DRAW_CMD_SOURCE_PREFS, "Source File P&references");
    optionsMenu->AppendSeparator();
    historyMenu = new wxMenu;
    bar->Append(fileMenu, "&File");
    bar->Append(scaleMenu, "&Scale");
    bar->Append(textMenu, "&Text");
    bar->Append(optionsMenu, "&Options");
    bar->Append(historyMenu, "&History");
    SetMenuBar(bar);
    // Every menu item goes through OnMenu; tool ids from DRAW_TOOL_BACK to DRAW_TOOL_SYNC go to
    // OnTool.
    Bind(wxEVT_MENU, &DrawingFrame::OnMenu, this);
    Bind(wxEVT_TOOL, &DrawingFrame::OnTool, this, DRAW_TOOL_BACK, DRAW_TOOL_SYNC);
    Bind(wxEVT_CLOSE_WINDOW, &DrawingFrame::OnClose, this);
    // The toolkit knows the frame's borders for sure only once the window shows: a window
    // that lost the tool bar's width to them grows by that much, once.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        // Runs once the frame is shown and its border is known (the frame wider than its client
        // area).
        if (!widenForBorders || !IsShown() || !toolBar || GetSize().x - GetClientSize().x <= 0) return;
        widenForBorders = false;
        const int missing = toolBar->GetBestSize().x - GetClientSize().x;
        if (missing <= 0) return;
        // Example: a 1920-pixel screen and a 640-pixel frame at x 1500 missing 100 pixels: the
        // width becomes 740 and x becomes min(1500, 1180) = 1180, so the frame stays on the
        // screen.
        CallAfter([this, missing] {
            const int screen = wxGetClientDisplayRect().width;
            const int width = std::min(GetSize().x + missing, screen);
            SetSize(std::max(0, std::min(GetPosition().x, screen - width)), GetPosition().y, width, GetSize().y);
        });
    });
    // Subscriptions are held in members; follow answers entity selections in the drawings' rank.
    onSelected = theHub().entitySelected.subscribe(
        [this](const EntitySelection &s) { return follow(s); }, HUB_RANK_DRAWINGS);
    onCleared = theHub().selectionCleared.subscribe([this](bool) { clearSelection(); });
    onSettings = theHub().settingsChanged.subscribe([this] { sourcePane->reloadSettings(); });
}

DrawingFrame::~DrawingFrame()
{
    // The frame leaves the drawing list and the popup pointer, so no later call finds it there.
    viewWindows(ViewFamily::Drawing).remove(this);
    if (drawing_popupFrame == this) drawing_popupFrame = nullptr;
    optionListDestroy(optionList);
}

DrawingFrame *DrawingFrame::popupFrame() { return drawing_popupFrame; }

// The three tool states read false before the tool bar exists.
bool DrawingFrame::synced() const { return toolBar && toolBar->GetToolState(DRAW_TOOL_SYNC); }
bool DrawingFrame::newWindowTool() const { return toolBar && toolBar->GetToolState(DRAW_TOOL_NEW_WINDOW); }
bool DrawingFrame::zoomTool() const { return toolBar && toolBar->GetToolState(DRAW_TOOL_ZOOM); }

void DrawingFrame::clearSelection()
{
    if (canvas) canvas->clearSelection();
}

bool DrawingFrame::follow(const EntitySelection &selection)
{
    // Returns false when the selection does not reach drawings, the frame is not synced, or the
    // views that apply are not known; true otherwise, whatever is shown.
    if (!syncReaches(selection.reach, SyncReach::Drawings) || !synced() || !selection.viewsKnown)
        return false;
    const std::vector<int> &views = selection.views;
    // The frame's own view is shown for the entity when it applies; otherwise, or when the view
    // fails to open, the frame shows not applicable.
    if (std::find(views.begin(), views.end(), viewNumber) != views.end()) {
        if (!ShowInFrame(viewNumber, selection.entry)) {
            entityEntry = selection.entry;
            ShowNotApplicable();
        }
    } else {
        entityEntry = selection.entry;
        ShowNotApplicable();
    }
    viewsRetitled();
    // Pending events, this frame's paint among them, are handled before returning.
    wxYieldIfNeeded();
    return true;
}

void DrawingFrame::buildCanvas(DiagramKind kind)
{
    bool text = diagramKindRow(kind).text;
    wxFont font = drawingFontOf(text ? 12 : scaleFontSize);
    // The measure font ends as the canvas's own font, which is the one drawingCopy measures with.
    measureSetFont(drawingFontOf(scaleFontSize));
    measureSetFont(font);
    int cw = measureDC ? measureDC->GetCharWidth() : 8, ch = measureDC ? measureDC->GetCharHeight() : 14;
    DrawingModel model;
    drawingCopy(kind, model, cw, ch, measureWidth);
    // The old canvas is destroyed before the new one is made in the same pane.
    if (canvas) canvas->Destroy();
    canvas = new DrawingCanvas(this, drawingPane, std::move(model), scaleFontSize);
    canvas->SetFocus();  // the keys scroll it at once
    canvas->SetSize(drawingPane->GetClientSize());
    notApplicableShown = false;
    SetTitle(wxString::FromUTF8(canvas->model.title));
    fillOptionMenus();
    // At the whole-drawing scale, the drawing is reduced to fit the window.
    if (!text && drawScaleIsWhole(scale, canvas->scaleIndex)) {
        canvas->fitWhole = true;
        canvas->SetZoom(canvas->FitZoom());
    }
    // Top menu 1 is Scale, which text drawings do not use.
    GetMenuBar()->EnableTop(1, !text);
    // A view without a global "Text" option leaves the Text menu empty: it is disabled
    // rather than opened as an empty box.
    GetMenuBar()->EnableTop(2, !text && textMenu->GetMenuItemCount() > 0);
    if (text) {
        sourcePane->Show();
        // The first split puts the sash at 1; placeTextSplit then moves it to the share kept by
        // the session, or the default share.
        if (!splitter->IsSplit()) {
            splitter->SetMinimumPaneSize(5 * std::max(1, sourcePane->metrics.lineHeight));
            Session *session = shellSession();
            listShare = session && session->textListShare() > 0 ? session->textListShare() : DRAW_TEXT_LIST_SHARE;
            splitter->SplitHorizontally(drawingPane, sourcePane, 1);
            placeTextSplit();
        }
    } else if (splitter->IsSplit()) {
        // A drawn kind after a text one unsplits and hides the source pane.
        splitter->Unsplit(sourcePane);
    }
    canvas->Show();
}

void DrawingFrame::fillOptionMenus()
{
    // The items made for the previous drawing are removed from both menus before the new kind's
    // items are added.
    for (int id : optionIds) {
        if (wxMenuItem *item = optionsMenu->FindItem(id)) optionsMenu->Destroy(item);
        if (wxMenuItem *item = textMenu->FindItem(id)) textMenu->Destroy(item);
    }
    optionIds.clear();
    std::vector<DrawOptionEntry> list;
    const DiagKind *core = diagramKindCore(canvas->model.viewKind);
    // A kind with no options gives an empty list; the scale menu is still updated.
    if (OptionList *options = core && core->options ? core->options() : nullptr) {
        int count = optionMenuCount(options);
        std::vector<const char *> texts(static_cast<size_t>(count), nullptr);
        std::vector<int> hidden(static_cast<size_t>(count)), global(static_cast<size_t>(count)),
            isValue(static_cast<size_t>(count)), current(static_cast<size_t>(count));
        optionMenuFill(options, texts.data(), hidden.data(), global.data(), isValue.data(), current.data());
        for (size_t i = 0; i < static_cast<size_t>(count); i++) {
            DrawOptionEntry e;
            e.text = texts[i] ? texts[i] : "";
            e.hidden = hidden[i] != 0;
            e.global = global[i] != 0;
            e.isValue = isValue[i] != 0;
            e.isCurrent = current[i] != 0;
            list.push_back(e);
        }
    }
    // pending is read before drawOptionMenus may change it, so the scale items are appended only
    // on the call that builds them.
    bool pending = scale.pending;
    DrawOptionMenus menus = drawOptionMenus(list, scale, canvas->scaleIndex);
    canvas->scaleIndex = menus.scaleIndex;
    for (const DrawMenuItem &item : menus.text) {
        textMenu->AppendCheckItem(item.id, wxString::FromUTF8(item.label))->Check(item.checked);
        optionIds.push_back(item.id);
    }
    for (const DrawSubMenu &sub : menus.options) {
        if (!sub.shown) continue;
        wxMenu *m = new wxMenu;
        for (const DrawMenuItem &item : sub.items) m->AppendCheckItem(item.id, wxString::FromUTF8(item.label))->Check(item.checked);
        optionsMenu->Append(sub.id, wxString::FromUTF8(sub.label), m);
        optionIds.push_back(sub.id);
    }
    if (pending && menus.scaleBuilt)
        for (const DrawMenuItem &item : scale.items) scaleMenu->AppendCheckItem(item.id, wxString::FromUTF8(item.label));
    // The checks of the scale items are updated on every call.
    for (const DrawMenuItem &item : scale.items)
        if (wxMenuItem *mi = scaleMenu->FindItem(item.id)) mi->Check(item.checked);
}

DrawingFrame *DrawingFrame::FromEntity(int view, int entry)
{
    DrawingFrame *frame = new DrawingFrame();
    // A frame that could not open the drawing is destroyed and never listed.
    if (!frame->openNew(view, entry, 1)) {
        frame->Destroy();
        return nullptr;
    }
    viewWindows(ViewFamily::Drawing).add(frame);
    frame->FitToScreen();
    frame->Show();
    frame->Raise();
    // The frame's size is final only now: the source line is centred again.
    if (frame->canvas && diagramKindRow(frame->canvas->model.viewKind).text && frame->sourcePane->model.markedLine > 0) {
        frame->splitter->UpdateSize();
        frame->sourcePane->goToLine(frame->sourcePane->model.markedLine, true);
    }
    return frame;
}

void DrawingFrame::RememberScroll()
{
    // Positions are kept in scroll units, per history entry; nothing is kept while not applicable
    // is shown or before there is an entry.
    if (!canvas || historyPos < 1 || notApplicableShown) return;
    int x = 0, y = 0;
    canvas->GetViewStart(&x, &y);
    history.SetScroll(historyPos, x, y);
}

bool DrawingFrame::openNew(int view, int entry, int position)
{
    measureSetFont(drawingFontOf(scaleFontSize));
    DiagramKind kind = diagramKindOf(mainiOpenView(view, entry, 1, optionList));
    // A view of kind None keeps the drawing already shown; only a frame with no history goes on to
    // show it.
    if (kind == DiagramKind::None && historyPos > 0) return false;  // keeps the drawing shown
    // The scroll of the entry being left is kept before the canvas is replaced.
    RememberScroll();
    // The same drawing as the one shown takes its place rather than being listed twice:
    // Back then goes to the drawing before it, and the entries after it stay.
    const DrawingHistoryEntry *shown = notApplicableShown ? nullptr : history.Entry(historyPos);
    // Example: history at position 2, opening the same view of the same entity at position 3
    // replaces entry 2 in place rather than adding it.
    const bool same = shown && position == historyPos + 1 && shown->view == view && shown->kind == kind &&
                      mainiHistorySameEntity(shown->entity, entry);
    viewNumber = view;
    entityEntry = entry;
    buildCanvas(kind);
    if (same) history.Replace(historyPos, kind, entry, view, GetTitle().utf8_string());
    else historyPos = history.Add(position, kind, entry, view, GetTitle().utf8_string());
    history.Select(historyPos);
    // The new entry keeps its scale and its root position, so going back to it restores both.
    history.SetScale(historyPos, canvas->scaleIndex);
    canvas->ShowRoot();
    centreNode.kind = DrawNodeRef::MAIN;
    RememberScroll();
    const DiagramKindRow &row = diagramKindRow(kind);
    if (row.openedToHistory && row.openedToHistory()) drawing_popupEntry = nextHistoryEntry();
    if (row.text) {
        ShowSourceFile(canvas->model.text.lines.empty() ? nullptr : canvas->model.text.lines[0].path.c_str(), 0);
    }
    RebuildHistoryMenu();
    UpdateNavigation();
    UpdateMenus();
    return true;
}

bool DrawingFrame::ShowInFrame(int view, int entry)
{
    // Opens in this frame as the entry after the current one.
    return openNew(view, entry, historyPos + 1);
}

int DrawingFrame::GoToHistoryEntry(int n)
{
    int entity = 0, view = 0;
    // Returns 0 for a position outside the history, or one that cannot be selected, and changes
    // nothing.
    if (n < 1 || n > history.Count()) return 0;
    RememberScroll();
    if (!history.Select(n, &entity, &view)) return 0;
    historyPos = n;
    viewNumber = view;
    entityEntry = entity;
    DiagramKind kind = history.GetKind(n);
    bool text = diagramKindRow(kind).text;
    if (!text) {
        // The entry's scale index is clamped to the table before its font size is used; a size of
        // 0 keeps the current one.
        int index = std::clamp(history.GetScale(n), 0, DRAW_SCALE_SIZES - 1);
        if (int size = drawScaleFontSize(scale, index)) scaleFontSize = size;
    }
    buildCanvas(kind);
    if (text)
        ShowSourceFile(canvas->model.text.lines.empty() ? nullptr : canvas->model.text.lines[0].path.c_str(), 0);
    RebuildHistoryMenu();
    UpdateNavigation();
    UpdateMenus();
    if (!text) {
        int x = 0, y = 0;
        history.GetScroll(n, &x, &y);
        // The scroll kept for the entry is restored after the canvas is built.
        canvas->Scroll(x, y);
    }
    centreNode = DrawNodeRef();  // the part last seen, whatever node is in its middle
    return 1;
}

void DrawingFrame::SetScale(int index)
{
    if (!canvas) return;
    // The window's middle in drawing pixels (the window shows them reduced when whole).
    wxSize client = canvas->GetClientSize();
    // The middle of the window in drawing pixels: half the window divided by zoom, plus the
    // scroll.
    int x = canvas->scrollX() + static_cast<int>(client.x / 2 / canvas->zoom),
        y = canvas->scrollY() + static_cast<int>(client.y / 2 / canvas->zoom);
    scaleAround(index, drawScaleAnchor(canvas->model, centreNode, x, y), x, y);
}

void DrawingFrame::SetScale(int index, int centreX, int centreY)
{
    if (!canvas) return;
    // The node nearest the clicked point is kept in view.
    scaleAround(index, drawNodeNearest(canvas->model, centreX, centreY), centreX, centreY);
}

void DrawingFrame::scaleAround(int index, const DrawNodeRef &anchor, int centreX, int centreY)
{
    // An index outside the table, or one with no font size, does nothing.
    if (!canvas || index < 0 || index >= DRAW_SCALE_SIZES || drawScaleFontSize(scale, index) <= 0) return;
    // A big drawing takes seconds to lay out again at another scale: the window says so
    // before it starts.
    wxBusyCursor wait;
    wxStatusBar *bar = GetStatusBar();
    // A canvas still waiting to paint an earlier change holds what the line said before it.
    const wxString said = canvas->busyUntilPainted() ? canvas->busyRestoreText() : bar ? bar->GetStatusText()
                                                                                       : wxString();
    SetStatusText(wxString::FromUTF8(drawScaleBusyText(scale, index)));
    // The status bar paints at once, before the long layout.
    if (bar) bar->Update();
    history.Select(historyPos);
    scaleFontSize = drawScaleFontSize(scale, index);
    measureSetFont(drawingFontOf(scaleFontSize));
    OptionList *changed = nullptr;
    int position = drawScaleOptionPosition(scale, index);
    DiagramKind kind = canvas->model.viewKind;
    // The scale is an option of the drawing; the frame's option list is replaced only when a new
    // one comes back.
    drawingSetOption(kind, position, &changed);
    if (changed) {
        optionListDestroy(optionList);
        optionList = changed;
    }
    int oldW = std::max(1, canvas->model.width), oldH = std::max(1, canvas->model.height);
    // The drawing laid out anew keeps the node the user selected: the next change of scale
    // keeps it in the middle again.
    const DrawNodeRef selected = drawSelectedNode(canvas->model);
    buildCanvas(kind);
    if (selected.kind != DrawNodeRef::NONE) drawSelectNode(canvas->model, selected);
    history.SetScale(historyPos, canvas->scaleIndex);
    // The node kept in the middle of the window (in window pixels when whole); a drawing
    // without it keeps the drawing point there, moved with the drawing's size.
    wxSize client = canvas->GetClientSize();
    double z = canvas->zoom;
    auto zoomed = [z](int v) { return static_cast<int>(v * z); };
    const DrawingModel &m = canvas->model;
    int left = 0, top = 0, right = 0, bottom = 0, ux = 30, uy = 30;
    canvas->GetScrollPixelsPerUnit(&ux, &uy);
    // The anchor node's box is scrolled into view; a drawing without that node keeps the old
    // centre point, moved in proportion to the new size.
    if (drawNodeBox(m, anchor, &left, &top, &right, &bottom)) {
        canvas->Scroll(drawScrollToShow(zoomed(left), zoomed(right), zoomed(m.width), client.x, ux),
                       drawScrollToShow(zoomed(top), zoomed(bottom), zoomed(m.height), client.y, uy));
        centreNode = anchor;
    } else {
        canvas->Scroll(drawCentredScroll(zoomed(centreX), oldW, m.width, client.x, ux),
                       drawCentredScroll(zoomed(centreY), oldH, m.height, client.y, uy));
        centreNode = DrawNodeRef();
    }
    RememberScroll();
    UpdateMenus();
    // Painting a large drawing whole takes seconds more: the window stays busy, and says
    // so, until the canvas has painted it.
    if (canvas->IsShownOnScreen()) canvas->holdBusyUntilPainted(said);
    else SetStatusText(said);
}

void DrawingFrame::ShowNotApplicable()
{
    if (!canvas) return;
    // The title names the selected entity, the one the view does not apply to.
    std::string title = GetTitle().utf8_string(), shownName;
    // With an entry shown, the title names the entity of that entry and the new one it does not
    // apply to.
    if (const DrawingHistoryEntry *shown = history.Entry(historyPos)) {
        title = shown->title;
        shownName = drawing_entityName(shown->entity);
    }
    title = drawNotApplicableTitle(title, shownName, drawing_entityName(entityEntry));
    if (splitter->IsSplit()) splitter->Unsplit(sourcePane);
    // The canvas is kept with an empty model; the history is unchanged, so Back returns to the
    // current entry.
    canvas->model = DrawingModel();
    canvas->model.viewKind = DiagramKind::NotApplicable;
    SetTitle(wxString::FromUTF8(title));
    notApplicableShown = true;
    RebuildHistoryMenu();
    UpdateNavigation();
    UpdateMenus();
    canvas->Refresh();
}

void DrawingFrame::ShowSourceFile(const char *path, int lineIndex)
{
    // Only text drawings have the source pane.
    if (!canvas || !diagramKindRow(canvas->model.viewKind).text) return;
    DrawingRegion &text = canvas->model.text;
    // A null path clears the pane and the line marker.
    if (!path) {
        sourcePane->clear();
        text.markerLine = -1;
        canvas->Refresh(false);
        return;
    }
    // The drawing stays usable while the user is asked for a file: it may be replaced or
    // closed meanwhile, so nothing of it is used after the question unless it is the same.
    std::string file = path;
    wxWeakRef<DrawingFrame> self(this);
    DrawingCanvas *shown = canvas;
    file = locateSourceFile(file);
    if (!self || canvas != shown || file.empty()) return;
    long line = 0;
    std::string entity;
    if (lineIndex >= 0 && static_cast<size_t>(lineIndex) < text.lines.size()) {
        line = static_cast<long>(text.lines[static_cast<size_t>(lineIndex)].line);
        entity = text.lines[static_cast<size_t>(lineIndex)].entity;
    }
    canvas->model.currentLine = static_cast<unsigned long>(line);
    // A file that does not open leaves the pane as it was.
    if (!sourcePane->openFile(file)) return;
    splitter->UpdateSize();  // the pane's height as split, so the line is centred in it
    sourcePane->goToLine(line, true);
    // The line's own entity is named on it; failing that, the drawing's entity.
    if (entity.empty() || !sourcePane->model.highlightName(line, entity)) {
        const char *name = mainiHistoryShortName(entityEntry);
        if (name) sourcePane->model.highlightName(line, name);
    }
    text.markerLine = lineIndex;
    canvas->Refresh(false);
    sourcePane->Refresh(false);
}

void DrawingFrame::placeTextSplit()
{
    // Nothing to place while unsplit or before the splitter has a height.
    if (!splitter || !splitter->IsSplit()) return;
    int height = splitter->GetClientSize().y;
    if (height <= 0) return;
    int position = drawTextSashPosition(height, listShare, splitter->GetMinimumPaneSize());
    // The sash moves only when the share gives another position.
    if (position != splitter->GetSashPosition()) splitter->SetSashPosition(position);
}

void DrawingFrame::FitToScreen()
{
    // The screen's usable area, as the fit computation asks for it.
    struct Screen : ScreenArea {
        void usableSize(int *w, int *h) const override
        {
            wxRect area = wxGetClientDisplayRect();
            *w = area.width;
            *h = area.height;
        }
    } screen;
    FitInput in;
    if (canvas) {
        in.drawingWidth = canvas->model.width;
        in.drawingHeight = canvas->model.height;
        in.text = diagramKindRow(canvas->model.viewKind).text;
        in.sourceCharWidth = sourcePane->metrics.charWidth;
        in.sourceCharHeight = sourcePane->metrics.lineHeight;
    }
    in.toolBarHeight = toolBar->GetSize().y;
    in.toolBarWidth = toolBar->GetBestSize().x;
    in.hScrollHeight = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    in.vScrollWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // A window manager's frame takes its share of the window's width.
    in.frameWidth = FrameBorderWidth(this);
    // The last shown drawing frame in the list gives the position a new frame is placed from.
    for (DrawingFrame *other : drawingFramesOpen())
        if (other != this && other->IsShown()) {
            in.hasLast = true;
            in.lastX = other->GetPosition().x;
            in.lastY = other->GetPosition().y;
        }
    FitResult r = drawFitToScreen(in, screen);
    PlaceWindow(this, {r.x, r.y, r.width, r.height});
}

void DrawingFrame::UpdateNavigation()
{
    int count = history.Count();
    // Back is enabled past the first entry, or while not applicable is shown, when Back returns to
    // the current entry. Example: 3 entries at position 1: Back off, Forward on.
    bool back = historyPos > 1 || notApplicableShown, forward = historyPos < count;
    toolBar->EnableTool(DRAW_TOOL_BACK, back);
    toolBar->EnableTool(DRAW_TOOL_FORWARD, forward && !notApplicableShown);
}

void DrawingFrame::UpdateMenus()
{
    DiagramKind kind = canvas ? canvas->model.viewKind : DiagramKind::None;
    const DiagramKindRow &row = diagramKindRow(kind);
    // Scale items and the zoom tool apply only to drawn, non-text, applicable drawings.
    bool scalable = !row.text && kind != DiagramKind::NotApplicable;
    for (const DrawMenuItem &item : scale.items)
        if (wxMenuItem *mi = scaleMenu->FindItem(item.id)) mi->Enable(scalable);
    // A zoom tool left on for such a drawing is switched off, along with its cursor.
    if (!scalable && zoomTool()) {
        toolBar->ToggleTool(DRAW_TOOL_ZOOM, false);
        if (canvas) canvas->SetCursor(wxCursor(wxCURSOR_HAND));
    }
    toolBar->EnableTool(DRAW_TOOL_ZOOM, scalable);
    // Text drawings print as text and their code file; the others as a drawing or a poster.
    bool text = row.text, drawn = row.drawn;
    fileMenu->Enable(DRAW_CMD_PRINT, text || drawn);
    fileMenu->Enable(DRAW_CMD_PRINT_CODE, text);
    fileMenu->Enable(DRAW_CMD_POSTER, drawn);
    fileMenu->Enable(DRAW_CMD_POSTER_SETUP, !text);
    toolBar->EnableTool(DRAW_TOOL_PRINT, text || drawn);
}

void DrawingFrame::RebuildHistoryMenu()
{
    while (historyMenu->GetMenuItemCount() > 0) historyMenu->Destroy(historyMenu->FindItemByPosition(0));
    int count = history.Count();
    for (int n = 1; n <= count; n++)
        historyMenu->AppendCheckItem(DRAW_HISTORY_BASE + n, wxString::FromUTF8(history.GetTitle(n)));
    int checked = historyPos;
    if (notApplicableShown) {
        // The not-applicable state stands after the current entry until Back removes it.
        for (int n = count; n > historyPos; n--) historyMenu->Destroy(DRAW_HISTORY_BASE + n);
        historyMenu->AppendCheckItem(DRAW_HISTORY_BASE + historyPos + 1, GetTitle());
        checked = historyPos + 1;
    }
    if (wxMenuItem *item = historyMenu->FindItem(DRAW_HISTORY_BASE + checked)) item->Check(true);
}

void DrawingFrame::RunCommand(int id)
{
    if (id == DRAW_CMD_CLOSE) {
        // Close(false) can be vetoed, and it runs OnClose as the close box does.
        Close(false);
    } else if (id == DRAW_CMD_SOURCE_PREFS) {
        openView(ViewRequest::tool(ToolWindow::SourcePrefs));
    } else if (id == DRAW_CMD_GREP) {
        shellCommand(CMD_GREP);
    } else if (id == DRAW_CMD_COPY) {
        if (canvas) canvas->CopyToClipboard();
    } else if (id == DRAW_CMD_PRINT || id == DRAW_CMD_POSTER || id == DRAW_CMD_POSTER_SETUP ||
               id == DRAW_CMD_PRINT_CODE) {
        drawingFramePrint(this, id);
    } else if (id == DRAW_CMD_SAVE_BMP) {
        if (!canvas) return;
        // The dialog starts in the folder of the session's last save.
        Session *session = shellSession();
        std::string folder = session ? session->drawingSaveFolder() : std::string();
        // A folder that no longer exists is dropped, so the dialog starts in its default folder.
        if (!folder.empty() && !wxDirExists(wxString::FromUTF8(folder))) folder.clear();
        const std::string path = AskFileToSave(this, "Save As", folder, "*.bmp", drawBitmapPath);
        if (path.empty()) return;
        SetStatusText("Saving to File....");
        // The save may show boxes, during which the frame may be closed; the weak reference shows
        // whether it still exists.
        wxWeakRef<DrawingFrame> self(this);
        int saved = canvas->SaveAsBitmap(path);
        if (!self) return;
        SetStatusText("");
        session = shellSession();
        // The folder is kept for the next save only when this save succeeded.
        if (saved && session) session->setDrawingSaveFolder(std::filesystem::path(path).parent_path().string());
    } else if (id > DRAW_HISTORY_BASE && id <= int(DRAW_HISTORY_BASE) + int(DRAWING_HISTORY_CAP) + 1) {
        GoToHistoryEntry(id - DRAW_HISTORY_BASE);
        UpdateNavigation();
    } else if (id >= DRAW_OPTION_ID_BASE && id < scale.scaleIdBase && canvas) {
        history.Select(historyPos);
        OptionList *changed = nullptr;
        DiagramKind kind = canvas->model.viewKind;
        drawingSetOption(kind, id - DRAW_OPTION_ID_BASE, &changed);
        if (changed) {
            optionListDestroy(optionList);
            optionList = changed;
        }
        buildCanvas(kind);
        canvas->ShowRoot();  // another level or layout: a new drawing, seen from its root
        centreNode.kind = DrawNodeRef::MAIN;
        RememberScroll();
        UpdateNavigation();
        UpdateMenus();
    } else if (drawScaleCommandIndex(scale, id) >= 0 && canvas) {
        SetScale(drawScaleCommandIndex(scale, id));
    } else {
        UpdateNavigation();
    }
}

void DrawingFrame::OnMenu(wxCommandEvent &event)
{
    int id = event.GetId();
    // Commands that replace the canvas run after the menu's own event has been handled.
    CallAfter([this, id] { RunCommand(id); });
}

void DrawingFrame::OnTool(wxCommandEvent &event)
{
    int id = event.GetId();
    if (id == DRAW_TOOL_BACK) {
        CallAfter([this] {
            // From not applicable, Back shows the current entry's drawing again.
            if (notApplicableShown) GoToHistoryEntry(historyPos);
            else GoToHistoryEntry(historyPos - 1);
            UpdateNavigation();
        });
    } else if (id == DRAW_TOOL_FORWARD) {
        CallAfter([this] {
            GoToHistoryEntry(historyPos + 1);
            UpdateNavigation();
        });
    } else if (id == DRAW_TOOL_ZOOM) {
        // The cursor follows the zoom tool's new state at once.
        if (canvas) canvas->SetCursor(wxCursor(zoomTool() ? wxCURSOR_MAGNIFIER : wxCURSOR_HAND));
    } else if (id == DRAW_TOOL_SAVE) {
        CallAfter([this] { RunCommand(DRAW_CMD_SAVE_BMP); });
    } else if (id == DRAW_TOOL_COPY) {
        CallAfter([this] { RunCommand(DRAW_CMD_COPY); });
    } else if (id == DRAW_TOOL_PRINT) {
        CallAfter([this] { RunCommand(DRAW_CMD_PRINT); });
    } else if (id == DRAW_TOOL_SYNC) {
        // Syncing disables the New Window tool and clears this frame's own selection; unsyncing
        // clears the selection everywhere.
        sourcePane->setSync(synced());  // one Sync state for the frame and its source pane
        toolBar->EnableTool(DRAW_TOOL_NEW_WINDOW, !synced());
        if (synced() && canvas) canvas->clearSelection();
        if (!synced()) viewsClear(true);
    }
}

void DrawingFrame::listSetSynced(bool on)
{
    // Nothing happens when the tool bar is missing or Sync already has that state.
    if (!toolBar || synced() == on) return;
    toolBar->ToggleTool(DRAW_TOOL_SYNC, on);
    wxCommandEvent tool(wxEVT_TOOL, DRAW_TOOL_SYNC);
    // The same handling a click on the tool gets.
    OnTool(tool);
}

void DrawingFrame::OnSourcePaneSync(wxCommandEvent &event)
{
    // The pane's box sets the frame's Sync; the New Window tool stays as it is.
    bool on = event.IsChecked();
    toolBar->ToggleTool(DRAW_TOOL_SYNC, on);
    sourcePane->synced = on;
    // The selection is cleared everywhere whichever way the box was set.
    viewsClear(true);
}

void DrawingFrame::OnClose(wxCloseEvent &)
{
    // The close is never vetoed: the frame is hidden, released and destroyed in every case.
    Hide();
    sourcePane->closeFile();  // the line cache outlives the frame
    // The last synced drawing to close clears the selection everywhere.
    if (synced() && viewsSynced(ViewFamily::Drawing) == 1) viewsClear(true);
    if (drawing_popupFrame == this) drawing_popupFrame = nullptr;
    // The subscription is dropped at once, so the frame follows no selection before it is
    // destroyed.
    onSelected.reset();  // a closed frame follows nothing while it waits to be destroyed
    viewWindows(ViewFamily::Drawing).remove(this);
    Destroy();
}

DrawingFrame *ShowDrawingWindow(bool newWindow, int view, int entry)
{
    // A new frame is used when asked for, or when there is no open popup frame to reuse.
    if (newWindow || !drawing_popupFrame || !isOpen(drawing_popupFrame)) return DrawingFrame::FromEntity(view, entry);
    DrawingFrame *frame = drawing_popupFrame;
    // Null when the popup frame cannot show the view.
    if (!frame->ShowInFrame(view, entry)) return nullptr;
    viewsRetitled();
    return frame;
}

bool drawingsFollowEntity(int entry, const std::vector<int> &views)
{
    // Refused with false while an entity selection is being delivered, so a follower never starts
    // a delivery inside another.
    if (theHub().entitySelected.delivering()) return false;
    EntitySelection selection;
    selection.entry = entry;
    selection.reach = SyncReach::Drawings;
    selection.viewsGiven = true;
    selection.views = views;
    viewsFollow(selection);
    return true;
}
