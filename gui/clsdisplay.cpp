// clsdisplay.cpp - the member display grid, the class browser printout and the icon key.
#include "gui/clsdisplay.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "browse/classbr.h"
#include "gui/clspictures.h"
#include "gui/printouts.h"
#include "guicore/shellset.h"
#include "gui/scheme.h"
#include "gui/shell.h"
#include "gui/wxhelp.h"

namespace {

// Maps a cell picture or member icon number to its XPM data. Any other number, including the
// connector pictures, gives null, which classBrowserBitmap turns into its shared empty bitmap.
const char *const *clsdisplay_xpm(int picture)
{
    switch (picture) {
    case CELL_IN_DISPLAY: return cls_in_display_xpm;
    case CELL_NOT_IN_DISPLAY: return cls_not_in_display_xpm;
    case CELL_COLLAPSED: return cls_collapsed_xpm;
    case CELL_EXPANDED: return cls_expanded_xpm;
    case CELL_LEAF: return cls_leaf_xpm;
    case CELL_PRIVATE: return cls_private_xpm;
    case CELL_PUBLIC: return cls_public_xpm;
    case CELL_PROTECTED: return cls_protected_xpm;
    case CLASS_ICON_VIRTUAL: return cls_virtual_xpm;
    case CLASS_ICON_PURE: return cls_pure_xpm;
    case CLASS_ICON_STATIC: return cls_static_xpm;
    case CLASS_ICON_CONST: return cls_const_xpm;
    default: return nullptr;
    }
}

// A picture at a printed size: enlarged pixel by pixel, so the pixel art stays sharp on a
// printer, and smoothed when it shrinks.
const wxBitmap &clsdisplay_scaled(int picture, int height)
{
    // Kept to the end of the process: bitmaps must not be released after the toolkit ends.
    static auto &cache = *new std::map<std::pair<int, int>, wxBitmap>();
    // A height of 0, or the bitmap's own height, returns the unscaled bitmap itself, so painting
    // on the screen never touches the cache. An invalid bitmap is also returned as it is.
    const wxBitmap &plain = classBrowserBitmap(picture);
    if (!plain.IsOk() || height <= 0 || height == plain.GetHeight()) return plain;
    // Keyed by picture and height, so each printed size is rescaled once per process and every
    // later page reuses it.
    auto key = std::make_pair(picture, height);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    wxImage image = plain.ConvertToImage();
    // The width keeps the aspect ratio and is at least 1 pixel: a 16 by 16 picture asked for at
    // height 40 becomes 40 by 40 (16 * 40 / 16).
    int width = std::max(1, plain.GetWidth() * height / plain.GetHeight());
    // Nearest-neighbour scaling when enlarging keeps each source pixel a sharp square. High
    // quality when shrinking keeps thin lines from dropping out.
    image.Rescale(width, height, height > plain.GetHeight() ? wxIMAGE_QUALITY_NEAREST : wxIMAGE_QUALITY_HIGH);
    // Stored first and then returned by reference into the map; std::map references stay valid
    // while other entries are added.
    return cache[key] = wxBitmap(image);
}

// The scheme's grid text colour when a scheme with one is set, black otherwise. The static
// fallback lets a reference be returned.
const wxColour &clsdisplay_textColour()
{
    static const wxColour black(*wxBLACK);
    return theColourScheme && theColourScheme->gridText ? *theColourScheme->gridText : black;
}

// Likewise for the highlighted name: the scheme's colour, or magenta when the scheme gives none.
const wxColour &clsdisplay_highlightColour()
{
    static const wxColour magenta(255, 0, 255);
    return theColourScheme && theColourScheme->memberHighlightText ? *theColourScheme->memberHighlightText : magenta;
}

// Letters with ascenders and descenders: the extent of this text gives a full line height, and its
// width over its 14 characters gives an average character width.
const char clsdisplay_sample[] = "AaBbCcGgYyqQZj";

}  // namespace

// Builds each picture's bitmap on first request and keeps it for the process, so the references
// handed out never dangle.
const wxBitmap &classBrowserBitmap(int picture)
{
    static auto &bitmaps = *new std::map<int, wxBitmap>();  // see clsdisplay_scaled
    static const wxBitmap &none = *new wxBitmap();
    const char *const *xpm = clsdisplay_xpm(picture);
    // Every unknown picture gets the same empty bitmap; callers test it with IsOk before drawing.
    if (!xpm) return none;
    auto found = bitmaps.find(picture);
    if (found != bitmaps.end()) return found->second;
    return bitmaps[picture] = wxBitmap(xpm);
}

// The screen grid, the icon key and the printout all take their 12-point fonts from here; a new
// font object is built on each call.
wxFont classGridFont(bool italic, bool bold)
{
    return wxFont(12, wxFONTFAMILY_ROMAN, italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                  bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
}

void paintClassCell(wxDC &dc, const ClassCell &cell, int x, int y, int width, int height,
                    const wxColour &text, bool printing)
{
    int picture = cell.picture;
    // The printed tree is drawn fully expanded, so expand and collapse markers would mean nothing
    // on paper; they print as leaf markers.
    if (printing && (picture == CELL_EXPANDED || picture == CELL_COLLAPSED)) picture = CELL_LEAF;
    // Connectors are lines through the cell's middle. A vertical runs top to bottom, a corner runs
    // from the top to the middle and then right, and a tee runs full height with a branch to the
    // right edge. For a 16 by 20 cell at (0, 0), mx is 7 and my is 10.
    if (picture == CELL_VERTICAL || picture == CELL_CORNER || picture == CELL_TEE) {
        int mx = x + width / 2 - 1, my = y + height / 2;
        // The pen width grows with the cell: 1 pixel for the screen's 16-pixel cells, 2 for
        // 32-pixel printed cells.
        dc.SetPen(wxPen(wxColour(96, 96, 96), std::max(1, width / 16)));
        dc.DrawLine(mx, y, mx, picture == CELL_CORNER ? my : y + height);
        if (picture != CELL_VERTICAL) dc.DrawLine(mx, my, x + width, my);
        return;
    }
    if (picture != CELL_PICTURE_NONE) {
        // Pictures are as tall as a cell is wide (16 pixels on the screen).
        const wxBitmap &bitmap = clsdisplay_scaled(picture, printing ? width : 0);
        // Centred vertically in the row and drawn through its mask, so the background shows around
        // the picture.
        if (bitmap.IsOk()) dc.DrawBitmap(bitmap, x, y + (height - bitmap.GetHeight()) / 2, true);
        return;
    }
    // Empty cells and single-space cells draw nothing.
    if (cell.text.empty() || cell.text == " ") return;
    // The caller's font is saved so that it can be restored after an italic name, leaving later
    // cells in the normal font.
    wxFont font = dc.GetFont();
    if (cell.italic) dc.SetFont(classGridFont(true));
    wxString label = wxString::FromUTF8(cell.text);
    // FromUTF8 gives an empty string for invalid UTF-8, so the bytes are then read as Latin-1 and
    // the name is still drawn.
    if (label.empty()) label = wxString(cell.text.c_str(), wxConvISO8859_1);
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(label, &tw, &th);
    dc.SetTextForeground(text);
    // Two pixels in from the cell's left edge, centred vertically by the measured text height.
    dc.DrawText(label, x + 2, y + (height - th) / 2);
    if (cell.italic) dc.SetFont(font);
}

// The member display grid.

MemberDisplayGrid::MemberDisplayGrid(wxWindow *parent, int mode, ClassDisplayHost *host)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 100), wxHSCROLL | wxVSCROLL | wxBORDER_SUNKEN, "memberDisplayGrid"), gridMode(mode), host(host)
{
    // wxAutoBufferedPaintDC in OnPaint needs this background style; OnPaint clears the whole
    // window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(classGridFont());
    int th = GetCharHeight();
    // Rows are at least 20 pixels high, or the font's character height plus 4 when that is taller.
    lineHeight = std::max(20, th + 4);
    // One scroll unit is one cell wide and one row high, so view starts and scroll positions count
    // cells and rows.
    SetScrollRate(CELL_WIDTH, lineHeight);
    Bind(wxEVT_PAINT, &MemberDisplayGrid::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &MemberDisplayGrid::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &MemberDisplayGrid::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &MemberDisplayGrid::OnMouse, this);
}

void MemberDisplayGrid::setHierarchy(ClassHierarchy *h)
{
    // The popup node and popup cell belong to the old hierarchy, so they are forgotten before the
    // new one is drawn.
    tree = h;
    popup = nullptr;
    popupRow = popupColumn = -1;
    drawHierarchy();
}

void MemberDisplayGrid::drawHierarchy()
{
    // A highlighted row index refers to the old layout, so any highlight is dropped on every
    // relayout.
    highlight = -1;
    // The view start is saved in scroll units, so the same column and row come back after the
    // matrix is rebuilt.
    wxPoint start = GetViewStart();
    if (tree)
        cells.draw(*tree, allExpanded);
    else
        cells.clear();
    updateVirtualSize();
    Scroll(start);  // as far as the new size allows
    Refresh();
}

void MemberDisplayGrid::updateVirtualSize()
{
    // The name overflows into the empty cells on its right, as far as it needs.
    int width = cells.columns() * CELL_WIDTH;
    // Names must be measured in the window's font on a real device context, so a client DC is made
    // for the measuring.
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    for (int r = 0; r < cells.rows(); r++)
        for (int c = 0; c < cells.columns(); c++) {
            const ClassCell &cell = cells.at(r, c);
            if (cell.role != CELL_ROLE_NAME) continue;
            if (cell.italic) dc.SetFont(classGridFont(true));
            // Each name needs its column's left edge, plus its text width, plus 8 pixels: a
            // 100-pixel name in column 3 needs 48 + 100 + 8 = 156 pixels.
            width = std::max(width, c * CELL_WIDTH + dc.GetTextExtent(wxString::FromUTF8(cell.text)).GetWidth() + 8);
            if (cell.italic) dc.SetFont(GetFont());
        }
    // Scrolling goes by whole cells and rows, so the last ones must fit entirely.
    SetVirtualSize(width + CELL_WIDTH, cells.rows() * lineHeight);
}

// Only the toggle pictures change, so there is no relayout and no size change, just a repaint.
void MemberDisplayGrid::refreshToggles()
{
    cells.refreshToggles();
    Refresh();
}

void MemberDisplayGrid::setExpandAll(bool on)
{
    // The flag changes which rows exist, so the whole matrix is laid out again.
    allExpanded = on;
    drawHierarchy();
}

void MemberDisplayGrid::clearHighlight()
{
    // Skips the repaint when nothing is highlighted.
    if (highlight < 0) return;
    highlight = -1;
    Refresh();
}

void MemberDisplayGrid::OnPaint(wxPaintEvent &)
{
    // The buffered DC avoids flicker. DoPrepareDC shifts the origin by the scroll position, so
    // cells are drawn at their unscrolled coordinates.
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    // The background comes from the scheme's list brush when there is one, white otherwise.
    wxColour background = theColourScheme && theColourScheme->listBackgroundBrush ? theColourScheme->listBackgroundBrush->GetColour() : *wxWHITE;
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxTRANSPARENT);
    wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    wxSize size = GetClientSize();
    // Only the rows in view are painted: scrolled down 100 pixels, with 20-pixel rows and a
    // 90-pixel-high window, rows 5 to 9 are drawn.
    int first = std::max(0, origin.y / lineHeight);
    int last = std::min(cells.rows() - 1, (origin.y + size.y) / lineHeight);
    for (int r = first; r <= last; r++)
        for (int c = 0; c < cells.columns(); c++) {
            const ClassCell &cell = cells.at(r, c);
            if (cell.empty()) continue;
            // Only the name cell of the highlighted row takes the highlight colour; its toggles
            // and icons keep the normal colour.
            bool lit = r == highlight && cell.role == CELL_ROLE_NAME;
            paintClassCell(dc, cell, c * CELL_WIDTH, r * lineHeight, CELL_WIDTH, lineHeight,
                           lit ? clsdisplay_highlightColour() : clsdisplay_textColour(), false);
        }
}

void MemberDisplayGrid::cellAt(const wxPoint &client, int *row, int *column) const
{
    // The point is converted to unscrolled coordinates and then divided by the cell size. A point
    // above the first row or below the last gives row -1; a point left of the grid gives column 0.
    wxPoint p = CalcUnscrolledPosition(client);
    *row = p.y >= 0 ? p.y / lineHeight : -1;
    *column = p.x >= 0 ? p.x / CELL_WIDTH : 0;
    if (*row >= cells.rows()) *row = -1;
}

void MemberDisplayGrid::OnMouse(wxMouseEvent &event)
{
    int row = -1, column = 0;
    cellAt(event.GetPosition(), &row, &column);
    // Clicks outside every row are ignored, for all three buttons.
    if (row < 0) return;
    if (event.GetEventType() == wxEVT_RIGHT_DOWN)
        cellRightClick(row, column, event.GetPosition());
    else if (event.GetEventType() == wxEVT_LEFT_DCLICK)
        cellDoubleClick(row, column);
    else {
        // Only a single left click takes the keyboard focus.
        SetFocus();
        cellLeftClick(row, column);
    }
}

void MemberDisplayGrid::displayChanged()
{
    // The grid's own toggles are refreshed first, so it is current even without a host. The host
    // call comes last because it can change anything the grid holds.
    cells.refreshToggles();
    Refresh();
    if (host) host->classDisplayChanged(this);
}

void MemberDisplayGrid::cellLeftClick(int row, int column)
{
    if (!tree) return;
    // hit maps the clicked cell to a node and an action. With no node (an empty cell or a
    // connector) the click does nothing.
    ClassCellHit hit = cells.hit(row, column);
    if (!hit.node) return;
    switch (hit.action) {
    case CELL_ACTION_TOGGLE:
        // The display flag is flipped through the hierarchy, which recomputes it; displayChanged
        // then repaints and tells the host.
        tree->setDisplay(hit.node, hit.node->inDisplay ? 0 : 1);
        displayChanged();
        break;
    case CELL_ACTION_EXPANDER:
        // Expansion lives on the node, so the matrix is rebuilt from the hierarchy and the host is
        // told to redraw its other grids.
        hit.node->expanded = hit.node->expanded ? 0 : 1;
        drawHierarchy();
        if (host) host->classExpansionChanged(this);
        break;
    case CELL_ACTION_NAME:
        // The node becomes the popup node even if the host declines it; the name is highlighted
        // only when the host says the drawings follow it.
        popup = hit.node;
        if (host && host->classNameClicked(this, hit.node)) {
            highlight = row;
            Refresh();
        }
        break;
    default: break;
    }
}

void MemberDisplayGrid::cellDoubleClick(int row, int column)
{
    if (!tree) return;
    ClassCellHit hit = cells.hit(row, column);
    // The name node is looked up from the hit's cell, so a double-click anywhere nameNodeAt
    // resolves reaches the class. Only browsable classes go to the host, whose browse may replace
    // the hierarchy, so nothing follows that call.
    ClassNode *node = hit.row >= 0 ? cells.nameNodeAt(hit.row, hit.column) : nullptr;
    if (node && host && mainiIsBrowsableClass(node->classEntry)) host->classBrowseRequested(this, node);
}

void MemberDisplayGrid::cellRightClick(int row, int column, const wxPoint &at)
{
    if (!tree) return;
    ClassCellHit hit = cells.hit(row, column);
    if (hit.row < 0) return;
    // The popup cell is remembered for the popup that follows.
    popupRow = hit.row;
    popupColumn = hit.column;
    const ClassCell &cell = cells.at(hit.row, hit.column);
    // The menu opens one pixel below and to the right of the click.
    wxPoint where(at.x + 1, at.y + 1);
    // Display toggle cells get the grid's own display menu. Any other cell whose name node
    // resolves asks the host for the entity popup instead.
    if (cell.picture == CELL_IN_DISPLAY || cell.picture == CELL_NOT_IN_DISPLAY) {
        popup = cell.node;
        if (!popup) return;
        wxMenu menu;
        for (const ClassPopupItem &item : classDisplayPopup(*popup)) {
            // An item whose id is 0 stands for a separator.
            if (item.id == 0)
                menu.AppendSeparator();
            else
                menu.Append(item.id, wxString::FromUTF8(item.label));
        }
        // Returns once the menu closes; wxID_NONE means it was dismissed without a choice.
        int id = GetPopupMenuSelectionFromUser(menu, where);
        if (id != wxID_NONE) runDisplayCommand(id);
    } else if (ClassNode *node = cells.nameNodeAt(hit.row, hit.column)) {
        popup = node;
        if (host) host->classPopupRequested(this, node, where);
    }
}

void MemberDisplayGrid::runDisplayCommand(int id)
{
    // The grid refreshes and tells the host only when classDisplayCommand reports that something
    // changed.
    if (tree && classDisplayCommand(*tree, popup, id)) displayChanged();
}

// The printout.

ClassBrowserPrintout::ClassBrowserPrintout(const ClassHierarchy &hierarchy, const ClassMemberTable &members,
                                           const std::string &className, const wxString &title)
    : wxPrintout(title), name(className)
{
    // The hierarchy is drawn fully expanded into the printout's own matrix, so later changes to
    // the browser's grids do not reach it.
    tree.draw(hierarchy, true);
    // Labels and icon flags are copied per column, then every row's texts and icons, so both
    // tables are indexed [row][column].
    for (int c = 0; c < members.columnCount(); c++) {
        labels.push_back(members.columnLabel(c));
        iconColumns.push_back(members.iconColumn(c));
    }
    for (int r = 0; r < members.rowCount(); r++) {
        std::vector<std::string> row;
        std::vector<int> icon;
        for (int c = 0; c < members.columnCount(); c++) {
            row.push_back(members.cellText(r, c));
            icon.push_back(members.cellIcon(r, c));
        }
        texts.push_back(std::move(row));
        icons.push_back(std::move(icon));
    }
    // With a shell host the banners come from its preferences; otherwise they stay off unless
    // setBanners is called.
    if (shellHost()) {
        BannerPrefs b = shellPrefs().banners();
        setBanners(b.useHeader, b.header, b.useFooter, b.footer);
    }
    // A plan exists from construction, so page counts are available before OnPreparePrinting runs.
    replan();
}

void ClassBrowserPrintout::setBanners(bool header, const std::string &headerLine, bool footer, const std::string &footerLine)
{
    useHeader = header;
    headerText = headerLine;
    useFooter = footer;
    footerText = footerLine;
    // Banners take page lines, so the plan is made again.
    replan();
}

void ClassBrowserPrintout::replan()
{
    // Before layout, memberLines is empty and each member counts as one line. After layout, each
    // member's wrapped line count is used.
    plan = memberLines.empty() ? classPrintPlan(tree.rows(), (int)texts.size(), useHeader, useFooter)
                               : classPrintPlan(tree.rows(), memberLines, useHeader, useFooter);
}

void ClassBrowserPrintout::OnPreparePrinting()
{
    // Measuring needs a usable device context. Without one, the earlier layout, if any, stands.
    if (wxDC *dc = GetDC(); dc && dc->IsOk())
        layout(*dc);
    replan();
    // A new print run starts its record of printed members and its rightmost edge from nothing.
    printed.clear();
    rightmost = 0;
}

bool ClassBrowserPrintout::HasPage(int page)
{
    // Pages are numbered from 1 to the plan's page count.
    return page >= 1 && page <= plan.pageCount();
}

void ClassBrowserPrintout::GetPageInfo(int *minPage, int *maxPage, int *pageFrom, int *pageTo)
{
    *minPage = 1;
    *maxPage = plan.pageCount();
    *pageFrom = 1;
    *pageTo = plan.pageCount();
}

namespace {

wxString clsdisplay_text(const std::string &text)
{
    // Decodes UTF-8 and falls back to Latin-1 when decoding fails on non-empty text, so any bytes
    // print as something.
    wxString s = wxString::FromUTF8(text);
    return s.empty() && !text.empty() ? wxString(text.c_str(), wxConvISO8859_1) : s;
}

}  // namespace

wxSize paintClassIconKey(wxDC &dc, int x, int y, int line)
{
    // Everything is laid out in units of the line height, so the key keeps its shape on a
    // printer as on the screen (a 20-pixel line gives the 16-pixel pictures).
    int unit = std::max(1, line * 16 / 20);
    wxFont normal = classGridFont(), bold = classGridFont(false, true), italic = classGridFont(true);
    dc.SetFont(normal);
    // The average character width is the sample's width over its 14 characters, at least 1.
    int charWidth = std::max(1, dc.GetTextExtent(clsdisplay_sample).GetWidth() / 14);
    dc.SetFont(italic);
    int italicWidth = dc.GetTextExtent("Italics").GetWidth();
    dc.SetFont(normal);
    // "Abstract Class" starts past both eight average characters and the word "Italics" plus one
    // character, so the two words never overlap.
    int abstractX = std::max(10 * unit / 16 + 8 * charWidth, 10 * unit / 16 + italicWidth + charWidth);
    // At least 225 pixels at a 20-pixel line, scaled with the line, or wider when "Abstract Class"
    // needs more room.
    int width = std::max(225 * line / 20, abstractX + dc.GetTextExtent("Abstract Class").GetWidth() + unit);
    // KEY, Italics and the eight icon rows take ten lines below a half-line top margin, and one
    // more line is left at the bottom.
    int height = 11 * line + line / 2;
    wxPen pen = theColourScheme && theColourScheme->thickBlackPen ? *theColourScheme->thickBlackPen : wxPen(*wxBLACK, 2);
    // The outline thickens with the line height, never below 2.
    pen.SetWidth(std::max(2, line / 10));
    dc.SetPen(pen);
    dc.SetBrush(theColourScheme && theColourScheme->whiteBrush ? *theColourScheme->whiteBrush : *wxWHITE_BRUSH);
    dc.DrawRectangle(x, y, width, height);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLACK);
    // Pictures start 10 sixteenths of a unit in and labels 40; at a 20-pixel line the unit is 16,
    // giving 10 and 40 pixels.
    int left = x + 10 * unit / 16, textX = x + 40 * unit / 16;
    dc.SetFont(bold);
    dc.DrawText("KEY", left, y + line / 2);
    dc.SetFont(italic);
    dc.DrawText("Italics", left, y + line / 2 + line);
    dc.SetFont(normal);
    dc.DrawText("Abstract Class", x + abstractX, y + line / 2 + line);
    struct Row {
        int picture;
        const char *text;
    };
    const Row rows[] = {{CELL_IN_DISPLAY, "Show Members"}, {CELL_PRIVATE, "Private"}, {CELL_PUBLIC, "Public"}, {CELL_PROTECTED, "Protected"}, {CLASS_ICON_VIRTUAL, "Virtual"}, {CLASS_ICON_PURE, "Pure Virtual"}, {CLASS_ICON_STATIC, "Static"}, {CLASS_ICON_CONST, "Constant"}};
    // Icon rows start on the third line, below KEY and Italics.
    int k = 2;
    for (const Row &r : rows) {
        int rowY = y + line / 2 + k * line;
        // Each picture is scaled to one unit high and centred in its line, with its label centred
        // beside it.
        const wxBitmap &bitmap = clsdisplay_scaled(r.picture, unit);
        if (bitmap.IsOk()) dc.DrawBitmap(bitmap, left, rowY + (line - bitmap.GetHeight()) / 2, true);
        int th = dc.GetTextExtent(r.text).GetHeight();
        dc.DrawText(r.text, textX, rowY + (line - th) / 2);
        k++;
    }
    // The box's size is returned, so callers can measure the key on a scratch DC before placing
    // it.
    return wxSize(width, height);
}

ClassBrowserPrintout::PageMetrics ClassBrowserPrintout::metrics(wxDC &dc) const
{
    PageMetrics m;
    // The scale is reset to 1, so the sample is measured in device pixels before the fitting scale
    // is chosen.
    dc.SetUserScale(1, 1);
    dc.SetFont(wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    m.line = std::max(1, dc.GetTextExtent(clsdisplay_sample).GetHeight());
    // The page line, a blank line and the 80 lines fill the height inside the page's margins.
    const PrintTextArea area = printMarginArea(*this, dc);
    m.scale = printFitScale(area, 1, (CLASS_PRINT_PAGE_LINES + 2) * m.line);
    const PrintBands bands = printBands(area, m.scale, m.line, false);
    m.cell = std::max(1, m.line * 16 / 20);  // a hierarchy cell: 16 pixels for a 20-pixel line
    // Three and a half cells in from the paper's edge, or the margin when that lies further
    // in; the right margin as wide as the left one.
    m.left = std::max(bands.left, 3 * m.cell + m.cell / 2);
    // The width is chosen so that width minus left, the right edge used for the key and the table,
    // lies as far inside bands.right as left lies inside bands.left. Bands from 40 to 700 with
    // left at 56 give a width of 740 and a right edge of 684.
    m.width = bands.right - (m.left - bands.left) + m.left;
    // The member table is indented one cell from the left margin.
    m.tableLeft = m.left + m.cell;
    m.top = bands.top;
    m.footer = bands.footer;
    return m;
}

void ClassBrowserPrintout::layout(wxDC &dc)
{
    PageMetrics m = metrics(dc);
    // Without a usable scale nothing is measured, and the previous columns and line counts remain.
    if (m.scale <= 0)
        return;
    // Everything below is measured in the page's logical units.
    dc.SetUserScale(m.scale, m.scale);
    wxFont textFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    wxFont boldFont = classGridFont(false, true);
    // Each column as wide as its widest text, never narrower than its label, with a cell's
    // gap after it; an icon column a quarter of a cell, its icon a cell wide over the gap.
    std::vector<int> natural(labels.size(), 0), minimum(labels.size(), 0);
    for (size_t c = 0; c < labels.size(); c++) {
        if (iconColumns[c]) {
            natural[c] = minimum[c] = m.cell / 4;
            continue;
        }
        dc.SetFont(boldFont);
        // The label is measured in bold, the font it is printed in.
        minimum[c] = dc.GetTextExtent(clsdisplay_text(labels[c])).GetWidth();
        dc.SetFont(textFont);
        int w = minimum[c];
        for (const auto &row : texts)
            w = std::max(w, dc.GetTextExtent(clsdisplay_text(row[c])).GetWidth());
        natural[c] = w;
    }
    // The table runs from its left edge to the right margin, as wide as the left one.
    columns = classPrintColumns(natural, minimum, m.cell, m.width - m.left - m.tableLeft);
    dc.SetFont(textFont);
    auto measure = [&dc](const std::string &text) { return dc.GetTextExtent(clsdisplay_text(text)).GetWidth(); };
    // cellLines and memberLines are rebuilt for every member, each member starting at one line.
    cellLines.assign(texts.size(), {});
    memberLines.assign(texts.size(), 1);
    for (size_t r = 0; r < texts.size(); r++) {
        cellLines[r].resize(labels.size());
        for (size_t c = 0; c < labels.size(); c++) {
            // Icon cells, empty cells and columns wide enough for their widest text stay on one
            // line; other cells are wrapped to their column's width.
            if (iconColumns[c] || texts[r][c].empty() || natural[c] <= columns.widths[c])
                cellLines[r][c] = {texts[r][c]};
            else
                cellLines[r][c] = classPrintWrap(texts[r][c], columns.widths[c], measure);
            // A member takes as many lines as its tallest cell: a name wrapping to 3 lines beside
            // one-line cells gives 3.
            memberLines[r] = std::max(memberLines[r], (int)cellLines[r][c].size());
        }
    }
}

bool ClassBrowserPrintout::OnPrintPage(int page)
{
    wxDC *dc = GetDC();
    if (!dc || !dc->IsOk() || page < 1 || page > plan.pageCount())
        return false;
    if (columns.widths.size() != labels.size()) {
        // Printed without OnPreparePrinting: laid out on this device context now.
        layout(*dc);
        // The layout has just changed the line counts, so the plan and its page count are made
        // again.
        replan();
        if (page > plan.pageCount())
            return false;
    }
    // The plan's pages are indexed from 0.
    const ClassPrintPage &p = plan.pages[(size_t)page - 1];
    dc->SetBackgroundMode(wxTRANSPARENT);
    dc->SetTextForeground(*wxBLACK);
    const PageMetrics m = metrics(*dc);
    if (m.scale <= 0)
        return false;
    const int h = m.line, cell = m.cell, left = m.left;
    wxFont textFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    wxFont boldFont = classGridFont(false, true);
    dc->SetUserScale(m.scale, m.scale);
    dc->SetFont(textFont);
    // The body starts two lines below the page line (the page line and a blank line), and then
    // after the header banner when there is one.
    int top = m.top + 2 * h;
    int bodyTop = top + (useHeader ? CLASS_PRINT_BANNER_LINES * h : 0);

    if (useHeader) {
        dc->SetFont(boldFont);
        dc->DrawText(clsdisplay_text(headerText), left, top);
        dc->SetFont(textFont);
    }
    dc->DrawText(wxString::Format("Page: %d  of %d ", page, plan.pageCount()), left, m.top);
    if (page == 1) {
        // The title sits one line above the body.
        dc->DrawText(wxString::Format("Inherited classes of class \"%s\"", clsdisplay_text(name)), left, bodyTop - h);
        wxSize key(0, 0);
        {
            // Measured first so that the box ends at the right margin.
            wxMemoryDC probe;
            wxBitmap one(1, 1);
            probe.SelectObject(one);
            // A throwaway 1-by-1 memory DC at scale 1 measures the key without drawing on the
            // page.
            probe.SetUserScale(1, 1);
            key = paintClassIconKey(probe, 0, 0, h);
        }
        // The key's right edge lands on width minus left, the mirrored right margin.
        paintClassIconKey(*dc, m.width - left - key.GetWidth(), bodyTop, h);
        dc->SetFont(textFont);
    }
    // The plan gives this page's hierarchy rows. Each takes one line, with cells one cell wide
    // from the left margin.
    for (int i = 0; i < p.hierarchyRows; i++) {
        int r = p.firstHierarchyRow + i, y = bodyTop + i * h;
        for (int c = 0; c < tree.columns(); c++) {
            const ClassCell &cellAt = tree.at(r, c);
            if (!cellAt.empty())
                paintClassCell(*dc, cellAt, left + c * cell, y, cell, h, *wxBLACK, true);
        }
    }
    dc->SetFont(textFont);
    if (p.membersHeader) {
        // The table's title goes on the plan's header line, with the labels one line below it and
        // the members one line below those.
        int y = bodyTop + p.headerLine * h;
        dc->DrawText(wxString::Format("Members of class \"%s\"", clsdisplay_text(name)), left, y);
        // The table is drawn at the columns' scale (below 1 only when even the labels are
        // wider than the page): positions in table units from its left edge, lines h apart.
        const double s = columns.scale > 0 ? columns.scale : 1;
        dc->SetUserScale(m.scale * s, m.scale * s);
        // A column's x is the table's left edge converted to table units, plus the column's offset
        // within the table.
        auto at = [&](size_t c) { return (int)std::lround(m.tableLeft / s) + columns.lefts[c]; };
        auto text = [&](const std::string &t, size_t c, int lineY) {
            wxString shown = clsdisplay_text(t);
            dc->DrawText(shown, at(c), (int)std::lround(lineY / s));
            // rightmost keeps the device x where each text ends, for checking against the
            // printable width.
            rightmost = std::max(rightmost, dc->LogicalToDeviceX(at(c) + dc->GetTextExtent(shown).GetWidth()));
        };
        y += h;
        dc->SetFont(boldFont);
        for (size_t c = 0; c < labels.size(); c++)
            text(labels[c], c, y);
        dc->SetFont(textFont);
        y += h;
        // A member can carry over from the previous page; firstLine says which of its wrapped
        // lines this page begins with.
        int member = p.firstMember, line = p.firstLine;
        for (int k = 0; k < p.lines; k++, y += h) {
            const size_t mr = (size_t)member;
            // A member is recorded only on its first line, so a continuation on a later page does
            // not list it twice.
            if (line == 0)
                printed.push_back(member);
            for (size_t c = 0; c < labels.size(); c++) {
                int icon = icons[mr][c];
                if (icon) {
                    // Icons are drawn only on a member's first line.
                    if (line != 0)
                        continue;
                    const wxBitmap &bitmap = clsdisplay_scaled(icon, cell);
                    if (bitmap.IsOk()) {
                        // Centring is worked out in page units, (h - height * s) / 2 below y, and
                        // then divided by s into table units.
                        dc->DrawBitmap(bitmap, at(c), (int)std::lround((y + (h - bitmap.GetHeight() * s) / 2) / s), true);
                        rightmost = std::max(rightmost, dc->LogicalToDeviceX(at(c) + bitmap.GetWidth()));
                    }
                } else if ((size_t)line < cellLines[mr][c].size() && !cellLines[mr][c][(size_t)line].empty())
                    text(cellLines[mr][c][(size_t)line], c, y);
            }
            if (++line >= memberLines[mr]) {
                member++;
                line = 0;
            }
        }
        // The page scale is restored so the footer is drawn in page units.
        dc->SetUserScale(m.scale, m.scale);
    }
    if (useFooter) {
        dc->SetFont(boldFont);
        dc->DrawText(clsdisplay_text(footerText), left, m.footer);
    }
    return true;
}

// The icon key window.

IconKeyFrame *theIconKeyFrame = nullptr;

namespace {

// Paints the key 10 pixels in from the corner on a white background, on every paint.
class IconKeyCanvas : public wxWindow {
public:
    explicit IconKeyCanvas(wxWindow *parent)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "canvas")
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
            wxAutoBufferedPaintDC dc(this);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            paintClassIconKey(dc, 10, 10, lineHeight(dc));
        });
    }
    // The bold grid font's sample height is the key's line height; painting and the frame's sizing
    // share it, so both lay the key out alike.
    static int lineHeight(wxDC &dc)
    {
        dc.SetFont(classGridFont(false, true));
        return std::max(1, dc.GetTextExtent(clsdisplay_sample).GetHeight());
    }
};

}  // namespace

IconKeyFrame::IconKeyFrame()
    : wxFrame(nullptr, wxID_ANY, "Icon Key", wxDefaultPosition, wxSize(250, 250), wxDEFAULT_FRAME_STYLE, "frame")
{
    // Registers itself as the open key, which ShowIconKey relies on right after new.
    theIconKeyFrame = this;
    // The window forgets itself when it closes, not when it is finally deleted, so an
    // "Icon Definitions" right after closing opens a new one.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent &) {
        // Clears the pointer only when it still names this frame, then destroys the window.
        if (theIconKeyFrame == this) theIconKeyFrame = nullptr;
        Destroy();
    });
    IconKeyCanvas *canvas = new IconKeyCanvas(this);
    // The key is measured on a scratch 1-by-1 memory DC so the window can be sized to fit it.
    wxMemoryDC probe;
    wxBitmap one(1, 1);
    probe.SelectObject(one);
    wxSize key = paintClassIconKey(probe, 0, 0, IconKeyCanvas::lineHeight(probe));
    // The client area holds the key plus 10-pixel margins on each side, and is at least 250 by
    // 250.
    SetClientSize(std::max(250, key.GetWidth() + 20), std::max(250, key.GetHeight() + 20));
    (void)canvas;
}

IconKeyFrame::~IconKeyFrame()
{
    // Also cleared here for a frame that is deleted without a close event.
    if (theIconKeyFrame == this) theIconKeyFrame = nullptr;
}

IconKeyFrame *ShowIconKey()
{
    // The constructor stores itself in theIconKeyFrame, so the pointer is set by the time it is
    // used below.
    if (!theIconKeyFrame) new IconKeyFrame();
    CenterOnScreen(theIconKeyFrame);
    theIconKeyFrame->Show();
    // Raise brings a key that is already open to the front.
    theIconKeyFrame->Raise();
    return theIconKeyFrame;
}
