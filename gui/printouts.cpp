// printouts.cpp - text, entity list, drawing and poster printouts; the poster dialog.
#include "gui/printouts.h"

#include <algorithm>
#include <unordered_map>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/printdlg.h>
#include <wx/scrolwin.h>
#include <wx/utils.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "browse/maini.h"
#include "gui/drawwin.h"
#include "gui/filebrowser.h"
#include "gui/locpanel.h"
#include "guicore/inifile.h"
#include "guicore/session.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "gui/shell.h"
#include "guicore/shellset.h"
#include "gui/sourceview.h"
#include "guicore/srccache.h"

namespace {

// Fourteen letters mixing tall, short and descending shapes. Their extent gives the printouts'
// line height, and the width divided by 14 gives the average character width.
const char *const PRINT_MEASURE_TEXT = "AaBbCcGgYyqQZj";

// All printout fonts are 12 point: fixed-pitch for text lines, bold roman for banners, plain roman
// for a poster's title.
wxFont print_fixedFont() { return wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL); }
wxFont print_bannerFont() { return wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD); }
wxFont print_drawingFont() { return wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL); }
// The drawing printout's title and banners: the device's default size, never point size 0.
wxFont print_defaultFont(wxFontWeight weight)
{
    // The size is taken from wxNORMAL_FONT rather than written as a number.
    return wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, weight);
}

// Printed tabs expand with the same tab stop the source line cache uses.
int print_tabStop() { return sourceLineCache().tabStop(); }

// Printer pixels per screen pixel: the text printouts lay their page out in screen pixels,
// where a 12-point line is as high as on the screen, so their fixed offsets mean the same
// on every printer. 1 when a resolution is unknown.
double print_screenMap(const wxPrintout &p)
{
    // Only the vertical resolutions are used; e.g. a 600 dpi printer and a 96 dpi screen give
    // 6.25. The zeros stay if a query fills nothing, which then gives 1.
    int px = 0, py = 0, sx = 0, sy = 0;
    p.GetPPIPrinter(&px, &py);
    p.GetPPIScreen(&sx, &sy);
    if (py <= 0 || sy <= 0) return 1;
    return static_cast<double>(py) / sy;
}

void print_pageSize(wxPrintout &p, wxDC &dc, int *w, int *h)
{
    // Falls back to the DC's size when the printout reports no page size.
    p.GetPageSizePixels(w, h);
    if (*w <= 0 || *h <= 0) dc.GetSize(w, h);
}

// A text page: the user scale that fits 80 lines plus 120 units inside the page's margins,
// the measures of its font and where its banners go.
struct TextPage {
    // map is printer pixels per screen pixel and s the extra scale that fits the page; lh and cw
    // are the line height and character width in user units. All start at 1.
    double map = 1, s = 1;
    int lh = 1, cw = 1;
    PrintBands bands;
};

// The order matters. The font is measured at the map scale alone, because printTextScale takes the
// margin height in screen units ((bottom - top) / map). Only then is the final scale map * s set,
// and the bands are worked out for that same scale.
TextPage print_beginTextPage(wxPrintout &p, wxDC &dc, const wxFont &font)
{
    TextPage g;
    g.map = print_screenMap(p);
    dc.SetUserScale(g.map, g.map);
    dc.SetFont(font);
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(PRINT_MEASURE_TEXT, &tw, &th);
    g.lh = std::max<wxCoord>(1, th);
    // Both measures are at least 1; e.g. the 14 letters measuring 112 units give cw 8.
    g.cw = std::max<wxCoord>(1, tw / 14);
    PrintTextArea area = printMarginArea(p, dc);
    g.s = printTextScale((area.bottom - area.top) / g.map, g.lh);
    g.bands = printBands(area, g.map * g.s, g.lh, false);
    dc.SetUserScale(g.map * g.s, g.map * g.s);
    dc.SetDeviceOrigin(0, 0);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    return g;
}

// A printout with no pages reports a selection of 0 to 0. With 3 pages the range 1 to 3 is offered
// and all of it is selected.
void print_pageInfo(int pages, int *minPage, int *maxPage, int *pageFrom, int *pageTo)
{
    *minPage = 1;
    *maxPage = pages;
    *pageFrom = pages > 0 ? 1 : 0;
    *pageTo = pages;
}

// The page line: the margins' top, below the header when there is one.
int print_pageLineY(const TextPage &g, const PrintBanners &b) { return g.bands.top + (b.header ? 3 * g.lh : 0); }

// The page header and footer of the text printouts, on the margins' top and bottom; the
// page line comes below the header, the first text line 35 units below the page line.
// Returns the y of the first text line.
int print_textBanners(wxDC &dc, const TextPage &g, const PrintBanners &b, const wxFont &font, bool footerOnly)
{
    // One function serves two passes: with footerOnly false it draws only the header, with true
    // only the footer. Either way it returns the first text line's y. With bands.top 50, lh 16 and
    // a header, the page line is at 98 and the first text line at 133.
    if (!footerOnly && b.header) {
        dc.SetFont(print_bannerFont());
        dc.DrawText(wxString::FromUTF8(b.headerText), g.bands.left, g.bands.header);
        dc.SetFont(font);
    }
    if (footerOnly && b.footer) {
        dc.SetFont(print_bannerFont());
        dc.DrawText(wxString::FromUTF8(b.footerText), g.bands.left, g.bands.footer);
        dc.SetFont(font);
    }
    return print_pageLineY(g, b) + 35;
}

}  // namespace

// Resolution falls back first to the DC's PPI and then to 72. The page size falls back to the DC's
// size.
PrintTextArea printMarginArea(const wxPrintout &printout, wxDC &dc)
{
    int px = 0, py = 0, w = 0, h = 0;
    printout.GetPPIPrinter(&px, &py);
    if (px <= 0 || py <= 0) {
        wxSize ppi = dc.GetPPI();
        px = ppi.x > 0 ? ppi.x : 72;
        py = ppi.y > 0 ? ppi.y : 72;
    }
    printout.GetPageSizePixels(&w, &h);
    if (w <= 0 || h <= 0) dc.GetSize(&w, &h);
    wxRect paper = printout.GetPaperRectPixels();
    // printTextArea takes one margin for both axes: the pixels per inch of each axis turn it
    // into pixels.
    return printTextArea(paper.x, paper.y, paper.width, paper.height, w, h, px, py, PRINT_EDGE_MARGIN);
}

// Without a host, a default PrintBanners is returned and the main frame's banner preferences are
// not consulted.
PrintBanners printBannersNow()
{
    PrintBanners b;
    if (!shellHost()) return b;
    BannerPrefs prefs = shellPrefs().banners();
    b.header = prefs.useHeader;
    b.footer = prefs.useFooter;
    b.headerText = prefs.header;
    b.footerText = prefs.footer;
    return b;
}

bool printWithDialog(wxWindow *parent, wxPrintout &printout)
{
    // Starts from the shared thePrintData if it exists, or else from Letter paper.
    wxPrintData base;
    if (thePrintData) base = *thePrintData;
    else base.SetPaperId(wxPAPER_LETTER);
    wxPrintDialogData data(base);
    wxPrinter printer(&data);
    // The third argument shows the print dialog first.
    bool ok = printer.Print(parent, &printout, true);
    // Only a successful job stores the dialog's choices back into thePrintData for the next print.
    // A cancelled or failed job leaves it as it was.
    if (ok && thePrintData) *thePrintData = printer.GetPrintDialogData().GetPrintData();
    return ok;
}

// Text printout.

TextPrintout::TextPrintout(const std::vector<std::string> &list, const std::string &title)
    : wxPrintout(wxString::FromUTF8(title)), fileLabel(title), printFont(print_fixedFont())
{
    // Tabs are expanded once, with the tab stop current at construction.
    int tab = print_tabStop();
    lines.reserve(list.size());
    for (const std::string &l : list) lines.push_back(printExpandTabs(l, tab));
}

TextPrintout::TextPrintout(const SourceTextCanvas &view, const std::string &title)
    : wxPrintout(wxString::FromUTF8(title)), fileLabel(view.fileName()), printFont(print_fixedFont())
{
    int tab = print_tabStop();
    // A view with no file gives no lines, so the printout has zero pages.
    if (const SourceFile *file = view.model.file()) {
        lines.reserve(file->lineCount());
        // Lines are numbered from 1 to lineCount inclusive.
        for (size_t n = 1; n <= file->lineCount(); n++) lines.push_back(printExpandTabs(file->lineText(n), tab));
    }
}

// Returns null when the cache cannot give the file; otherwise the caller owns the new printout and
// must delete it. acquire is paired with release once the lines are copied, and the label becomes
// the path rather than the title.
TextPrintout *TextPrintout::OfFile(const std::string &path, const std::string &title)
{
    SourceLineCache &cache = sourceLineCache();
    std::shared_ptr<const SourceFile> file = cache.acquire(path);
    if (!file) return nullptr;
    TextPrintout *p = new TextPrintout(std::vector<std::string>{}, title);
    p->fileLabel = path;
    for (size_t n = 1; n <= file->lineCount(); n++) p->lines.push_back(printExpandTabs(file->lineText(n), cache.tabStop()));
    cache.release(path);
    return p;
}

void TextPrintout::OnPreparePrinting()
{
    // Banners and the page split are worked out when printing starts, not at construction, so the
    // current banner preferences apply.
    banners = printBannersNow();
    linesPerPage = printLinesPerPage(banners.header, banners.footer);
    pageCount = printPageCount(static_cast<long>(lines.size()), linesPerPage);
}

bool TextPrintout::OnBeginDocument(int startPage, int endPage) { return wxPrintout::OnBeginDocument(startPage, endPage); }

void TextPrintout::GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo)
{
    print_pageInfo(pageCount, minPage, maxPage, pageFrom, pageTo);
}

bool TextPrintout::HasPage(int page) { return page >= 1 && page <= pageCount; }

bool TextPrintout::OnPrintPage(int page)
{
    wxDC *dc = GetDC();
    if (!dc) return false;
    TextPage g = print_beginTextPage(*this, *dc, printFont);
    int y = print_textBanners(*dc, g, banners, printFont, false);
    const int left = g.bands.left;
    // printPageRange gives the page's half-open range [first, end) of 0-based line indices.
    PrintRange r = printPageRange(page, linesPerPage, static_cast<long>(lines.size()));
    for (long i = r.first; i < r.end; i++) {
        // Line numbers count from 1. The text starts six character widths right of the margin,
        // which leaves room for the number.
        dc->DrawText(printLineNumber(i + 1), left, y);
        dc->DrawText(srcDecode(lines[static_cast<size_t>(i)]), 6 * g.cw + left, y);
        y += g.lh;
    }
    // The page line is drawn after the text lines, at its own y below any header.
    dc->DrawText(wxString::FromUTF8(printTextPageLine(page, pageCount, fileLabel)), left, print_pageLineY(g, banners));
    // The second pass draws only the footer.
    print_textBanners(*dc, g, banners, printFont, true);
    return true;
}

// Text drawing printout.

DrawingTextPrintout::DrawingTextPrintout(const std::string &title, const DrawingRegion &text)
    : wxPrintout(wxString::FromUTF8(title)), introLines(printIntroLines(text.intro)), printFont(print_fixedFont())
{
    // Both intro lines (from printIntroLines) and drawing lines get their tabs expanded.
    int tab = print_tabStop();
    for (std::string &l : introLines) l = printExpandTabs(l, tab);
    for (const DrawTextLine &l : text.lines) drawingLines.push_back(printExpandTabs(l.text, tab));
}

// This constructor takes both lists as given, without tab expansion.
DrawingTextPrintout::DrawingTextPrintout(const std::string &title, const std::vector<std::string> &intro,
                                         const std::vector<std::string> &lines)
    : wxPrintout(wxString::FromUTF8(title)), introLines(intro), drawingLines(lines), printFont(print_fixedFont())
{
}

void DrawingTextPrintout::OnPreparePrinting()
{
    banners = printBannersNow();
    linesPerPage = printLinesPerPage(banners.header, banners.footer);
    // Intro lines and drawing lines are paged as one sequence, intro first.
    pageCount = printPageCount(static_cast<long>(introLines.size() + drawingLines.size()), linesPerPage);
}

void DrawingTextPrintout::GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo)
{
    print_pageInfo(pageCount, minPage, maxPage, pageFrom, pageTo);
}

bool DrawingTextPrintout::HasPage(int page) { return page >= 1 && page <= pageCount; }

bool DrawingTextPrintout::OnPrintPage(int page)
{
    wxDC *dc = GetDC();
    if (!dc) return false;
    TextPage g = print_beginTextPage(*this, *dc, printFont);
    int y = print_textBanners(*dc, g, banners, printFont, false);
    const int left = g.bands.left;
    long intro = static_cast<long>(introLines.size());
    PrintRange r = printPageRange(page, linesPerPage, intro + static_cast<long>(drawingLines.size()));
    for (long i = r.first; i < r.end; i++) {
        // Intro lines sit at the margin and drawing lines six character widths in. With 3 intro
        // lines, index 5 is drawingLines[2].
        if (i < intro) dc->DrawText(srcDecode(introLines[static_cast<size_t>(i)]), left, y);
        else dc->DrawText(srcDecode(drawingLines[static_cast<size_t>(i - intro)]), 6 * g.cw + left, y);
        y += g.lh;
    }
    dc->DrawText(wxString::FromUTF8(printDrawingPageLine(page, pageCount)), left, print_pageLineY(g, banners));
    print_textBanners(*dc, g, banners, printFont, true);
    return true;
}

// Entity list printout.

LocatorPrintData locatorPrintData(LocatorPanel &panel, const std::string &databasePath)
{
    // A snapshot of the panel's current list: its shown rows, every column's label and the list
    // line. Later changes to the panel do not reach the printout.
    LocatorPrintData d;
    LocatorModel &m = panel.Model();
    d.databaseName = printDatabaseName(databasePath);
    for (int c = 0; c < PRINT_LOCATOR_COLUMNS; c++) d.labels[static_cast<size_t>(c)] = m.columnLabel(c);
    int count = m.shownCount();
    d.rows.resize(static_cast<size_t>(count));
    for (int r = 0; r < count; r++)
        for (int c = 0; c < PRINT_LOCATOR_COLUMNS; c++) d.rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = m.cellText(r, c);
    std::string filterLabel;
    // The filter's column label is looked up only when a filter is active; otherwise it stays
    // empty.
    if (m.filterActive()) filterLabel = locColumnLabel(m.filterKeyColumn());
    d.listLine = printLocatorListLine(panel.modeChoice->GetStringSelection().utf8_string(),
                                      panel.groupChoice->GetStringSelection().utf8_string(), m.searchText(),
                                      m.filterActive(), filterLabel, m.filterText());
    return d;
}

LocatorPrintout::LocatorPrintout(const std::string &title, LocatorPrintData d)
    : wxPrintout(wxString::FromUTF8(title)), data(std::move(d)), font(print_fixedFont())
{
}

void LocatorPrintout::OnPreparePrinting()
{
    banners = printBannersNow();
    linesPerPage = printLinesPerPage(banners.header, banners.footer);
    pageCount = printPageCount(static_cast<long>(data.rows.size()), linesPerPage);
    // Widths are measured here when a DC is already available; otherwise OnPrintPage measures them
    // on the first page.
    if (wxDC *dc = GetDC()) measureWidths(*dc);
}

void LocatorPrintout::measureWidths(wxDC &dc)
{
    // Measured only once per printout; later calls keep the first widths.
    if (!widths.empty()) return;
    // Measured at the screen-map scale alone, the same scale OnPrintPage sets before applying its
    // fit scale.
    double map = print_screenMap(*this);
    dc.SetUserScale(map, map);
    dc.SetFont(font);
    std::vector<int> widest(PRINT_LOCATOR_COLUMNS, 0);
    for (size_t c = 0; c < PRINT_LOCATOR_COLUMNS; c++) {
        // Kinds and files repeat: each distinct text is measured once.
        std::unordered_map<std::string, int> seen;
        for (const auto &row : data.rows) {
            const std::string &text = row[c];
            // Empty cells are skipped and add no width, and a text already seen is not measured
            // again.
            if (text.empty() || seen.count(text)) continue;
            wxCoord w = 0, h = 0;
            dc.GetTextExtent(srcDecode(text), &w, &h);
            // measureCount counts the GetTextExtent calls actually made.
            measureCount++;
            seen.emplace(text, w);
            widest[c] = std::max<int>(widest[c], w);
        }
    }
    widths = printColumnWidths(widest);
}

void LocatorPrintout::GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo)
{
    print_pageInfo(pageCount, minPage, maxPage, pageFrom, pageTo);
}

bool LocatorPrintout::HasPage(int page) { return page >= 1 && page <= pageCount; }

bool LocatorPrintout::OnPrintPage(int page)
{
    wxDC *dc = GetDC();
    if (!dc) return false;
    measureWidths(*dc);
    double map = print_screenMap(*this);
    dc->SetUserScale(map, map);
    dc->SetFont(font);
    wxCoord tw = 0, h = 0;
    dc->GetTextExtent(PRINT_MEASURE_TEXT, &tw, &h);
    // The line height is at least 1, so the vertical fit never works from zero.
    h = std::max<wxCoord>(1, h);
    // The columns start 50 units in (printColumnLefts): the list is moved so that they start
    // at the margin, and scaled so that 80 lines plus 120 units and every column fit inside.
    PrintTextArea area = printMarginArea(*this, *dc);
    int sum = 0;
    for (int x : widths) sum += x;
    // sv is the vertical fit. sh divides the margin width in screen units by the total column
    // width, e.g. 640 over 800 gives 0.8. The smaller of the two wins; with no width sh takes sv,
    // and a non-positive result becomes 1.
    double sv = printTextScale((area.bottom - area.top) / map, h);
    double sh = sum > 0 ? (area.right - area.left) / map / sum : sv;
    double sc = std::min(sh, sv);
    if (sc <= 0) sc = 1;
    // Unlike the text printouts, whether there is a header is passed on when the bands are placed.
    PrintBands bands = printBands(area, map * sc, h, banners.header);
    dc->SetUserScale(map * sc, map * sc);
    dc->SetDeviceOrigin(0, 0);
    dc->SetBackgroundMode(wxTRANSPARENT);
    dc->SetTextForeground(*wxBLACK);
    const int dx = bands.left - 50;
    // The title lines sit above the column labels: the list starts below them.
    int y = bands.first + 2 * h + 2;
    // The banner font serves both the header and the column labels; the rows switch back to the
    // fixed font.
    dc->SetFont(print_bannerFont());
    if (banners.header) dc->DrawText(wxString::FromUTF8(banners.headerText), bands.left, bands.header);
    std::vector<int> lefts = printColumnLefts(widths);
    for (size_t c = 0; c < lefts.size(); c++)
        if (lefts[c] >= 0) dc->DrawText(srcDecode(data.labels[c]), lefts[c] + dx, y);
    y += h;
    dc->SetFont(font);
    PrintRange r = printPageRange(page, linesPerPage, static_cast<long>(data.rows.size()));
    for (long k = r.first; k < r.end; k++) {
        const auto &row = data.rows[static_cast<size_t>(k)];
        for (size_t c = 0; c < lefts.size(); c++)
            if (lefts[c] >= 0 && !row[c].empty()) dc->DrawText(srcDecode(row[c]), lefts[c] + dx, y);
        y += h;
    }
    // The title and list line are drawn last but land at the top, in the space left above the
    // labels.
    dc->DrawText(wxString::FromUTF8(printLocatorTitle(data.databaseName, page, pageCount)), bands.left, bands.first);
    dc->DrawText(srcDecode(data.listLine), bands.left, bands.first + h);
    if (banners.footer) {
        dc->SetFont(print_bannerFont());
        dc->DrawText(wxString::FromUTF8(banners.footerText), bands.left, bands.footer);
    }
    return true;
}

// Drawing printouts: the copy of the drawing.

namespace {

// The hidden frame owns the canvas through its panel, so destroying the frame also takes the
// canvas away.
struct DrawingCopy {
    wxFrame *hidden = nullptr;
    DrawingCanvas *canvas = nullptr;
};

DrawingCopy print_buildCopy(int entry, int view, OptionList *options)
{
    DrawingCopy c;
    // This frame is never shown; it only hosts the canvas that gets printed.
    c.hidden = new wxFrame(nullptr, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame");
    wxPanel *panel = new wxPanel(c.hidden, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    // Laid out with the print box factor, so names fit their boxes in the printer's fonts.
    {
        // The Printing busy state covers only building the canvas.
        ShellBusyScope printing(ShellBusy::Printing);
        c.canvas = DrawingCanvas::StandAlone(panel, entry, view, options);
    }
    return c;
}

// The canvas pointer is cleared before the frame is destroyed, and both references end null, so a
// second call finds nothing to do.
void print_deleteCopy(wxFrame *&hidden, DrawingCanvas *&copy)
{
    copy = nullptr;
    if (hidden) hidden->Destroy();
    hidden = nullptr;
}

}  // namespace

// entry and view are copied from the frame. A null frame gives 0 for both and an empty title.
DrawingPrintout::DrawingPrintout(const std::string &title, DrawingFrame *f)
    : wxPrintout(wxString::FromUTF8(title)), frame(f), entry(f ? f->entityEntry : 0), view(f ? f->viewNumber : 0)
{
    if (f) drawingTitle = f->GetTitle().utf8_string();
}

// Deletes the copy if OnEndPrinting did not.
DrawingPrintout::~DrawingPrintout() { deleteCopy(); }

void DrawingPrintout::buildCopy()
{
    // A printout builds at most one copy until deleteCopy clears it.
    if (copy) return;
    DrawingCopy c = print_buildCopy(entry, view, frame ? frame->optionList : nullptr);
    hidden = c.hidden;
    copy = c.canvas;
}

void DrawingPrintout::deleteCopy() { print_deleteCopy(hidden, copy); }

// The copy is built when printing starts, and OnPrintPage builds it again if it is missing.
void DrawingPrintout::OnPreparePrinting()
{
    banners = printBannersNow();
    buildCopy();
}

void DrawingPrintout::OnEndPrinting() { deleteCopy(); }

void DrawingPrintout::GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo)
{
    // The fitted drawing is always exactly one page.
    print_pageInfo(1, minPage, maxPage, pageFrom, pageTo);
}

bool DrawingPrintout::HasPage(int page) { return page == 1; }

bool DrawingPrintout::OnPrintPage(int)
{
    wxDC *dc = GetDC();
    if (!dc) return false;
    buildCopy();
    // If no canvas could be built, the page fails.
    if (!copy) return false;
    int px = 0, py = 0, sx = 0, sy = 0;
    GetPPIPrinter(&px, &py);
    GetPPIScreen(&sx, &sy);
    double s = printScreenRatio(px, py, sx, sy);
    int w = 0, h = 0;
    print_pageSize(*this, *dc, &w, &h);
    // GTK hands over the page already turned for a landscape job: its sides never need
    // exchanging here (the set-up of the previous job would say the wrong thing anyway).
    const bool landscape = false;
    // printFitDrawing gives the scale and device offsets that fit the drawing on the page.
    DrawingFit fit = printFitDrawing(copy->model.width, copy->model.height, w, h, landscape, s);
    double scale = fit.scale;
    dc->SetBackgroundMode(wxTRANSPARENT);
    dc->SetUserScale(scale, scale);
    dc->SetDeviceOrigin(fit.offsetX, fit.offsetY);
    {
        ShellBusyScope printing(ShellBusy::Printing);
        copy->paintAll(*dc, true);
    }
    // The origin is reset, but the user scale stays at scale. So the margin positions, which are
    // device pixels, are divided by scale; e.g. area.left 150 at scale 2 becomes 75.
    dc->SetDeviceOrigin(0, 0);
    dc->SetTextForeground(*wxBLACK);
    // Title and banners inside the printable area, a quarter inch from the paper's edges at
    // least: a printer cuts off what lies nearer.
    PrintTextArea area = printMarginArea(*this, *dc);
    int headerOffset = 0;
    if (banners.header) {
        dc->SetFont(print_defaultFont(wxFONTWEIGHT_BOLD));
        wxCoord tw = 0, th = 0;
        dc->GetTextExtent(PRINT_MEASURE_TEXT, &tw, &th);
        dc->DrawText(wxString::FromUTF8(banners.headerText), area.left / scale, area.top / scale);
        // With a header, the title moves down three text heights.
        headerOffset = 3 * th;
    }
    if (banners.footer) {
        dc->SetFont(print_defaultFont(wxFONTWEIGHT_BOLD));
        wxCoord tw = 0, th = 0;
        dc->GetTextExtent(PRINT_MEASURE_TEXT, &tw, &th);
        // The footer starts one text height above the margin's bottom, so it ends at the margin.
        dc->DrawText(wxString::FromUTF8(banners.footerText), area.left / scale, area.bottom / scale - th);
    }
    dc->SetFont(print_defaultFont(wxFONTWEIGHT_NORMAL));
    dc->DrawText(wxString::FromUTF8(drawingTitle), area.left / scale, area.top / scale + headerOffset);
    return true;
}

// Poster printout.

PosterPrintout::PosterPrintout(const std::string &t, DrawingFrame *f)
    : wxPrintout(wxString::FromUTF8(t)), frame(f), entry(f ? f->entityEntry : 0), view(f ? f->viewNumber : 0)
{
    if (f) drawingTitle = f->GetTitle().utf8_string();
    // The margins and flags are read from the main frame when the printout is made. Without a host
    // the members keep their initial values.
    if (shellHost()) {
        const PageMargins &m = shellPrefs().pageMargins();
        lr = m.lr;
        tb = m.tb;
        markers = m.cut != 0;
        title = m.title != 0;
    }
}

PosterPrintout::~PosterPrintout() { deleteCopy(); }

void PosterPrintout::buildCopy()
{
    if (copy) return;
    DrawingCopy c = print_buildCopy(entry, view, frame ? frame->optionList : nullptr);
    hidden = c.hidden;
    copy = c.canvas;
    // copiesBuilt counts each real build; an existing copy does not add to it.
    copiesBuilt++;
}

void PosterPrintout::deleteCopy() { print_deleteCopy(hidden, copy); }

void PosterPrintout::OnPreparePrinting()
{
    banners = printBannersNow();
    buildCopy();
    int px = 0, py = 0, sx = 0, sy = 0;
    GetPPIPrinter(&px, &py);
    GetPPIScreen(&sx, &sy);
    // s is stored for OnPrintPage, which sets it as the user scale on every page.
    s = printScreenRatio(px, py, sx, sy);
    PosterInput in;
    if (copy) {
        in.drawingWidth = copy->model.width;
        in.drawingHeight = copy->model.height;
    }
    // The page size falls back to the DC's size when none is reported.
    GetPageSizePixels(&in.pageWidth, &in.pageHeight);
    if ((in.pageWidth <= 0 || in.pageHeight <= 0) && GetDC()) GetDC()->GetSize(&in.pageWidth, &in.pageHeight);
    // Printer resolutions of zero or less are passed as 1.
    in.printerPpiX = px > 0 ? px : 1;
    in.printerPpiY = py > 0 ? py : 1;
    in.s = s;
    in.lr = lr;
    in.tb = tb;
    in.landscape = false;  // the page comes turned, as for the fitted drawing
    // The title's height is measured only when a title is wanted and measureDC exists; otherwise
    // in.titleHeight keeps its default.
    if (title && measureDC) {
        measureSetFont(print_drawingFont());
        in.titleHeight = measureDC->GetCharHeight();
    }
    layout = printPosterLayout(in);
    // The page count comes from the layout, and GetPageInfo and HasPage use it.
    pageCount = layout.pageCount;
}

void PosterPrintout::OnEndPrinting() { deleteCopy(); }

void PosterPrintout::GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo)
{
    print_pageInfo(pageCount, minPage, maxPage, pageFrom, pageTo);
}

bool PosterPrintout::HasPage(int page) { return page >= 1 && page <= pageCount; }

bool PosterPrintout::OnPrintPage(int page)
{
    wxDC *dc = GetDC();
    if (!dc) return false;
    if (!copy) return false;
    PosterTile t = printPosterTile(layout, page);
    // A negative row means the page falls outside the layout, and the page fails.
    if (t.row < 0) return false;
    const PosterLayout &l = layout;
    // The scale and origin are set for every page: a page never inherits them.
    dc->SetUserScale(s, s);
    dc->SetDeviceOrigin(0, 0);
    dc->SetBackgroundMode(wxTRANSPARENT);
    dc->SetTextForeground(*wxBLACK);
    // The title goes on the first page only, at the margins.
    if (page == 1 && title) {
        dc->SetFont(print_drawingFont());
        dc->DrawText(wxString::FromUTF8(drawingTitle), l.marginX, l.marginY);
    }
    // The origin moves back by the tile's scroll times s, so this tile's part of the drawing lands
    // on the page; e.g. scrollX 500 with s 2 gives ox -1000.
    int ox = static_cast<int>(-t.scrollX * s), oy = static_cast<int>(-t.scrollY * s);
    dc->SetDeviceOrigin(ox, oy);
    // The clip is in user units, moved by the tile's scroll, and covers the page inside its
    // margins, one unit wider on the left.
    dc->SetClippingRegion(l.marginX - 1 + t.scrollX, l.marginY + t.scrollY, l.pw - 2 * l.marginX + 1,
                          l.ph - 2 * l.marginY);
    {
        ShellBusyScope printing(ShellBusy::Printing);
        copy->paintAll(*dc, true);
    }
    // The clip is removed first so the marks and banners can be drawn in the margins.
    dc->DestroyClippingRegion();
    dc->SetDeviceOrigin(0, 0);
    dc->SetPen(*theColourScheme->whitePen);
    dc->SetBrush(*theColourScheme->whiteBrush);
    if (markers) {
        // With markers on, the black pen replaces the white one just set.
        dc->SetPen(*wxBLACK_PEN);
        for (const PrintLine &m : printPosterMarks(l)) dc->DrawLine(m.x1, m.y1, m.x2, m.y2);
    }
    if (banners.header || banners.footer) {
        dc->SetFont(print_bannerFont());
        wxCoord tw = 0, h = 0;
        dc->GetTextExtent(PRINT_MEASURE_TEXT, &tw, &h);
        // The header sits 2 units above the top margin, and the footer starts 2 units below the
        // bottom margin.
        if (banners.header) dc->DrawText(wxString::FromUTF8(banners.headerText), l.marginX, l.marginY - h - 2);
        if (banners.footer) dc->DrawText(wxString::FromUTF8(banners.footerText), l.marginX, l.ph - l.marginY + 2);
    }
    return true;
}

// Poster print dialog.

PosterPrintDialog::PosterPrintDialog(wxWindow *parent)
    : wxDialog(parent, wxID_ANY, "Poster Print Preferences", wxPoint(300, 300), wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog")
{
    // Without a host the fields start from PageMargins defaults.
    PageMargins m = shellHost() ? shellPrefs().pageMargins() : PageMargins{};
    wxPanel *panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    panel->SetFont(wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    wxBoxSizer *column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(panel, wxID_ANY, "Margins (inches)"), 0, wxALL, 10);
    wxFlexGridSizer *grid = new wxFlexGridSizer(2, 10, 10);
    grid->Add(new wxStaticText(panel, wxID_ANY, "Right/Left:"), 0, wxALIGN_CENTER_VERTICAL);
    leftRightText = new wxTextCtrl(panel, wxID_ANY, printMarginText(m.lr));
    grid->Add(leftRightText, 0);
    grid->Add(new wxStaticText(panel, wxID_ANY, "Top/Bottom:"), 0, wxALIGN_CENTER_VERTICAL);
    topBottomText = new wxTextCtrl(panel, wxID_ANY, printMarginText(m.tb));
    grid->Add(topBottomText, 0);
    column->Add(grid, 0, wxLEFT | wxRIGHT, 10);
    markersBox = new wxCheckBox(panel, wxID_ANY, "Print Margin Markers");
    markersBox->SetValue(m.cut != 0);
    column->Add(markersBox, 0, wxALL, 10);
    titleBox = new wxCheckBox(panel, wxID_ANY, "Print Title as Header");
    titleBox->SetValue(m.title != 0);
    column->Add(titleBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    // Cancel's standard id ends the dialog through wx's default handling. Okay's own handler does
    // not skip the event, so the dialog closes only when OnPosterPrintOkay returns true and stays
    // open on bad input.
    wxButton *okay = new wxButton(panel, wxID_OK, "Okay");
    wxButton *cancel = new wxButton(panel, wxID_CANCEL, "Cancel");
    buttons->Add(okay, 0, wxRIGHT, 10);
    buttons->Add(cancel, 0);
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    panel->SetSizer(column);
    wxBoxSizer *outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(outer);
    okay->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) {
        if (OnPosterPrintOkay()) EndModal(wxID_OK);
    });
}

bool PosterPrintDialog::OnPosterPrintOkay()
{
    ShellHost *host = shellHost();
    IniFile *settings = shellSettings();
    // Without a host or a settings file, Okay stores nothing and the dialog stays open.
    if (!host || !settings) return false;
    PageMargins margins = host->Prefs().pageMargins();
    // The margin texts and both checkboxes go to printPosterSettingsApply along with the current
    // margins. Its status decides whether the message below is shown.
    int status = printPosterSettingsApply(*settings, margins,
                                          leftRightText->GetValue().utf8_string(),
                                          topBottomText->GetValue().utf8_string(), markersBox->GetValue(),
                                          titleBox->GetValue());
    host->Prefs().setPageMargins(margins);
    if (status != SHELL_OK) {
        wxMessageBox("Margins must be 0 or more, and less than half the page: below 4.25 inches "
                     "right/left and 5.5 inches top/bottom.",
                     "Poster Print Preferences", wxOK | wxICON_EXCLAMATION, this);
        return false;
    }
    shellSaveSettings();  // merged into the file as it is now, as the preferences windows do
    return true;
}

// The windows' print commands.

void mainFramePrintEntities(wxWindow *parent, LocatorPanel *locator)
{
    // Without a locator or a session nothing is printed and no message is shown.
    Session *session = shellSession();
    if (!locator || !session) return;
    LocatorPrintout printout("My printout", locatorPrintData(*locator, session->openedFile()));
    // An empty list returns quietly, without a dialog or a message.
    if (printout.data.rows.empty()) return;  // an empty list prints no page
    if (!printWithDialog(parent, printout))
        wxMessageBox("Entities not Printed.", "Printing Aborted", wxOK | wxICON_EXCLAMATION, parent);
}

void drawingFramePrint(DrawingFrame *frame, int command)
{
    if (!frame || !frame->canvas) return;
    // The view kind's text and drawn flags decide which printout each command uses.
    const DiagramKindRow &row = diagramKindRow(frame->canvas->model.viewKind);
    bool text = row.text, drawn = row.drawn;
    const char *failure = nullptr;
    bool ok = true;
    if (command == DRAW_CMD_PRINT && text) {
        DrawingTextPrintout printout("Print drawing", frame->canvas->model.text);
        // A text view with no lines returns without a dialog or a message.
        if (printout.introLines.empty() && printout.drawingLines.empty()) return;
        ok = printWithDialog(frame, printout);
        failure = "Text Not Printed";
    } else if (command == DRAW_CMD_PRINT && drawn) {
        DrawingPrintout printout("Print drawing", frame);
        ok = printWithDialog(frame, printout);
        failure = "Drawing Not Printed.";
    } else if (command == DRAW_CMD_POSTER && drawn) {
        PosterPrintout printout("Print drawing", frame);
        ok = printWithDialog(frame, printout);
        failure = "Drawing Not Printed.";
    } else if (command == DRAW_CMD_POSTER_SETUP && !text) {
        PosterPrintDialog dialog(frame);
        dialog.CentreOnScreen();
        dialog.ShowModal();
    } else if (command == DRAW_CMD_PRINT_CODE && text) {
        // The file of the line the source pane was last sent to.
        const DrawingRegion &region = frame->canvas->model.text;
        std::string path;
        // markerLine must index an existing line; a negative or too-large value leaves the path
        // empty.
        if (region.markerLine >= 0 && static_cast<size_t>(region.markerLine) < region.lines.size())
            path = region.lines[static_cast<size_t>(region.markerLine)].path;
        // An empty path skips the search and gives no printout, which counts as a failure below.
        std::string found = path.empty() ? "" : locateSourceFile(path);
        TextPrintout *printout = found.empty() ? nullptr : TextPrintout::OfFile(found, "Print File");
        // A file with no lines counts as printed without opening the dialog; a null printout
        // counts as a failure.
        ok = printout && (printout->lines.empty() || printWithDialog(frame, *printout));
        delete printout;
        failure = "File Not Printed.";
    }
    // failure is set only by the printing branches, so set-up and commands that match no branch
    // never show this message.
    if (!ok && failure) wxMessageBox(failure, "Printing Aborted", wxOK | wxICON_EXCLAMATION, frame);
}
