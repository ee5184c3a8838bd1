// clsgrid.cpp - the class browser's member grid (a wxGrid over the member list with an
// icon renderer and the column popup), the painted name lists and the entity popup.
#include <algorithm>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include "browse/classbr.h"
#include "browse/maini.h"
#include "gui/classbrowser.h"
#include "guicore/clshier.h"
#include "guicore/inifile.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "gui/shell.h"
#include "gui/wxhelp.h"
#include "guicore/srctool.h"
#include "guicore/views.h"
#include "runtime/mem.h"

// When set, classBrowserPopup hands the planned items to this chooser instead of showing a menu;
// the id it returns is still accepted only if it matches an enabled, non-separator item.
std::function<int(const std::vector<PopupItem> &)> classPopupChooser;

namespace {

// Converts from UTF-8 using the string's size, so the conversion does not stop at an embedded NUL.
wxString cg_text(const std::string &s) { return wxString::FromUTF8(s.c_str(), s.size()); }

// A 12-point roman font used for the grid cells, the grid labels and the name lists; the bold form
// marks the sort column's header.
wxFont cg_font(bool bold = false)
{
    return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN).Bold(bold));
}

// The picture of a member flag code in the class browser's picture set.
const wxBitmap &cg_icon(int code)
{
    // Codes not listed here, 0 among them, get the no-picture bitmap.
    switch (code) {
    case 5: return classBrowserBitmap(CELL_PRIVATE);
    case 6: return classBrowserBitmap(CELL_PROTECTED);
    case 7: return classBrowserBitmap(CELL_PUBLIC);
    case 10: return classBrowserBitmap(CLASS_ICON_VIRTUAL);
    case 12: return classBrowserBitmap(CLASS_ICON_PURE);
    case 8: return classBrowserBitmap(CLASS_ICON_STATIC);
    case 3: return classBrowserBitmap(CLASS_ICON_CONST);
    default: return classBrowserBitmap(CELL_PICTURE_NONE);
    }
}

}  // namespace

// The grid's rows are the listed members; nothing is copied per cell.
class ClassMemberGridTable : public wxGridTableBase {
public:
    explicit ClassMemberGridTable(ClassMemberGrid &g) : grid(g) { }
    // At least one row, so an empty list still shows a single blank row.
    int GetNumberRows() override { return std::max(1, grid.list.listedCount()); }
    int GetNumberCols() override { return classColumns.numberShown; }
    wxString GetValue(int row, int col) override
    {
        // Only the placeholder row of an empty list gets here; it shows as a single blank.
        if (row >= grid.list.listedCount())
            return " ";
        return cg_text(grid.list.cell(row, col, classColumns).text);
    }
    // Edits are dropped; the constructor turns editing off.
    void SetValue(int, int, const wxString &) override { }
    bool IsEmptyCell(int row, int col) override
    {
        ClassMemberCell c = grid.list.cell(row, col, classColumns);
        // A cell is empty only when it has neither text nor an icon code.
        return c.text.empty() && c.icon == 0;
    }
    wxString GetColLabelValue(int col) override
    {
        // The sort column is clamped into the column range before its shown position is looked up,
        // and that position lets the label function mark the sort column.
        int sortPos = classColumns.position[std::clamp(grid.list.sortColumn(), 0, CLSCOL_COUNT - 1)];
        return cg_text(classColumns.label(col, sortPos));
    }
    wxString GetRowLabelValue(int) override { return wxString(); }
    // The shape the grid was last told about; syncShape compares the table's current counts with
    // these to decide which append or delete messages to send.
    int rows = 1, cols = 0;

private:
    // The grid owns this table (SetTable with ownership), so the reference lives as long as the
    // table does.
    ClassMemberGrid &grid;
};

namespace {

// Draws a cell's text in the grid text colour (the highlight colour for the one cell a
// click made the views follow) or, for an icon column in icon mode, its picture.
class ClassCellRenderer : public wxGridCellStringRenderer {
public:
    explicit ClassCellRenderer(ClassMemberGrid &g) : grid(g) { }
    void Draw(wxGrid &g, wxGridCellAttr &attr, wxDC &dc, const wxRect &rect, int row, int col,
              bool) override
    {
        // The whole cell is first filled with the scheme's white, so both the icon and the text
        // paths draw over a cleared background.
        dc.SetBrush(*theColourScheme->whiteBrush);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
        ClassMemberCell c = grid.list.cell(row, col, classColumns);
        // Any nonzero icon code draws a picture, 1 pixel in and centred vertically, and no text is
        // drawn for that cell.
        if (c.icon) {
            const wxBitmap &b = cg_icon(c.icon);
            if (b.IsOk())
                dc.DrawBitmap(b, rect.x + 1, rect.y + (rect.height - b.GetHeight()) / 2, true);
            return;
        }
        // Only the single cell stored by cellClick is drawn in the highlight colour;
        // clearHighlight sets both coordinates to -1, which matches no cell.
        bool hot = row == grid.highlightRow && col == grid.highlightCol;
        dc.SetFont(attr.GetFont());
        dc.SetTextForeground(hot ? *theColourScheme->memberHighlightText : *theColourScheme->gridText);
        dc.SetBackgroundMode(wxTRANSPARENT);
        wxRect r = rect;
        // Leaves 2 pixels free on each side of the text.
        r.Deflate(2, 0);
        g.DrawTextRectangle(dc, cg_text(c.text), r, wxALIGN_LEFT, wxALIGN_CENTRE);
    }
    wxGridCellRenderer *Clone() const override { return new ClassCellRenderer(grid); }

private:
    ClassMemberGrid &grid;
};

// The sort column's label is drawn in the bold font.
class ClassHeaderRenderer : public wxGridColumnHeaderRendererDefault {
public:
    bool bold = false;
    void DrawLabel(const wxGrid &grid, wxDC &dc, const wxString &value, const wxRect &rect, int horizAlign,
                   int vertAlign, int textOrientation) const override
    {
        // The toolkit's own label drawing sets the grid's label font: the text is drawn here.
        dc.SetBackgroundMode(wxTRANSPARENT);
        dc.SetTextForeground(grid.GetLabelTextColour());
        dc.SetFont(bold ? cg_font(true) : grid.GetLabelFont());
        grid.DrawTextRectangle(dc, value, rect, horizAlign, vertAlign, textOrientation);
    }
};

class ClassAttrProvider : public wxGridCellAttrProvider {
public:
    // Two header renderers are held; the bold one is returned only for the shown position of the
    // sort column.
    explicit ClassAttrProvider(ClassMemberGrid &g) : grid(g) { bold.bold = true; }
    const wxGridColumnHeaderRenderer &GetColumnHeaderRenderer(int col) override
    {
        int sortPos = classColumns.position[std::clamp(grid.list.sortColumn(), 0, CLSCOL_COUNT - 1)];
        return col == sortPos ? bold : plain;
    }

private:
    ClassMemberGrid &grid;
    ClassHeaderRenderer plain, bold;
};

}  // namespace

ClassMemberGrid::ClassMemberGrid(wxWindow *parent, ClassBrowserFrame *owner)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "gridWindow"),
      frame(owner)
{
    // The attribute provider goes on the table before SetTable; passing true gives the grid
    // ownership of the table.
    table = new ClassMemberGridTable(*this);
    table->SetAttrProvider(new ClassAttrProvider(*this));
    SetTable(table, true, wxGridSelectCells);
    // Seeded after SetTable so that the first syncShape only sends messages for changes made after
    // construction.
    table->rows = table->GetNumberRows();
    table->cols = table->GetNumberCols();
    EnableEditing(false);
    EnableGridLines(false);
    SetRowLabelSize(0);
    DisableDragRowSize();
    SetDefaultCellFont(cg_font());
    SetLabelFont(cg_font());
    SetDefaultColSize(80);
    // Rows are the character height plus 4 pixels.
    SetDefaultRowSize(GetCharHeight() + 4);
    // One scroll unit is one row, as in the locator: the wheel and the keys move whole rows.
    SetScrollLineY(GetDefaultRowSize());
    SetDefaultCellBackgroundColour(theColourScheme->whiteBrush->GetColour());
    SetDefaultRenderer(new ClassCellRenderer(*this));
    // The cursor the arrow keys move is drawn, a thin frame around its cell.
    SetCellHighlightPenWidth(1);
    SetCellHighlightROPenWidth(1);
    // widths, iconMode and userSized are indexed by column id, not by shown position, with one
    // entry for each of the CLSCOL_COUNT columns.
    widths.assign(CLSCOL_COUNT, 80);
    iconMode.assign(CLSCOL_COUNT, false);
    userSized.assign(CLSCOL_COUNT, false);
    for (int c = 0; c < CLSCOL_COUNT; c++)
        if (classColumnHasIcons(c)) {
            iconMode[(size_t)c] = classColumns.usesIcons(c);
            // A column that can show icons is 18 pixels wide in icon mode, otherwise its key
            // text's width plus 10.
            widths[(size_t)c] = iconMode[(size_t)c] ? 18 : GetTextExtent(classColumnKey(c)).x + 10;
        }
    relayoutColumns();
    // A wheel notch scrolls three rows, as the other lists do; a wheel that reports finer
    // steps adds them up to the same.
    GetGridWindow()->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent &e) { wheel(e); });
    // The same handler is bound on the grid window and on the grid itself.
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent &e) { wheel(e); });
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent &e) { cellClick(e.GetRow(), e.GetCol()); });
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent &e) { cellDoubleClick(e.GetRow(), e.GetCol()); });
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent &e) {
        // The menu position is the current mouse position in the grid's client coordinates.
        cellRightClick(e.GetRow(), e.GetCol(), ScreenToClient(wxGetMousePosition()));
    });
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent &e) {
        // A negative column is a click on a row label or the corner, which does not sort.
        if (e.GetCol() >= 0)
            sortByPosition(e.GetCol());
    });
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, [this](wxGridEvent &e) {
        if (e.GetCol() >= 0)
            columnPopup(e.GetCol(), ScreenToClient(wxGetMousePosition()));
    });
    // A double click on a column border fits the column instead of the toolkit's sizing.
    Bind(wxEVT_GRID_COL_AUTO_SIZE, [this](wxGridSizeEvent &e) { fitColumn(e.GetRowOrCol()); });
    Bind(wxEVT_GRID_COL_SIZE, [this](wxGridSizeEvent &e) {
        // The width is kept per column id and marked as user-sized, so fitWordColumns leaves it
        // alone; Skip lets the toolkit finish its own resize handling.
        int c = classColumns.columnAt(e.GetRowOrCol());
        if (c >= 0) {
            widths[(size_t)c] = GetColSize(e.GetRowOrCol());
            userSized[(size_t)c] = true;
        }
        e.Skip();
    });
}

void ClassMemberGrid::wheel(wxMouseEvent &event)
{
    // Horizontal wheel events are passed on untouched.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    // classWheelRows carries unused fine steps in wheelRest between events; only a nonzero whole
    // number of rows scrolls.
    int rows = classWheelRows(wheelRest, event.GetWheelRotation(), event.GetWheelDelta(), event.GetLinesPerAction());
    if (rows != 0)
        scrollRows(rows);
}

int ClassMemberGrid::topRow() const
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    int line = GetScrollLineY();
    return line > 0 && GetDefaultRowSize() > 0 ? y * line / GetDefaultRowSize() : 0;
}

void ClassMemberGrid::scrollRows(int delta)
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // Scrolling never goes above the top.
    Scroll(x, std::max(0, y + delta));
}

void ClassMemberGrid::syncShape()
{
    int rows = table->GetNumberRows(), cols = table->GetNumberCols();
    if (rows < table->rows) {
        // Rows are removed from the tail: with 10 rows known and 7 now, 3 rows are deleted
        // starting at row 7.
        wxGridTableMessage m(table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, table->rows - rows);
        ProcessTableMessage(m);
    } else if (rows > table->rows) {
        wxGridTableMessage m(table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - table->rows);
        ProcessTableMessage(m);
    }
    if (cols < table->cols) {
        wxGridTableMessage m(table, wxGRIDTABLE_NOTIFY_COLS_DELETED, cols, table->cols - cols);
        ProcessTableMessage(m);
    } else if (cols > table->cols) {
        wxGridTableMessage m(table, wxGRIDTABLE_NOTIFY_COLS_APPENDED, cols - table->cols);
        ProcessTableMessage(m);
    }
    // Recorded so the next call only reports later changes.
    table->rows = rows;
    table->cols = cols;
}

void ClassMemberGrid::load(ClassHierarchy *state)
{
    hierarchy = state;
    // The highlight is cleared while its coordinates still refer to the old rows, so the right
    // cell is redrawn.
    clearHighlight();
    if (state)
        list.load(state->displayPosition(), classSharesOf(*state));
    else
        list.clear();
    // Widths are fitted before refill, so relayoutColumns applies them straight away.
    fitWordColumns();
    refill();
    Scroll(0, 0);
}

void ClassMemberGrid::fitWordColumns()
{
    // An empty list keeps the widths already in place.
    if (list.listedCount() == 0)
        return;
    wxClientDC dc(this);
    dc.SetFont(GetDefaultCellFont());
    auto measure = [&dc](const std::string &s) { return dc.GetTextExtent(cg_text(s)).x; };
    // The default width at least; a very long name, parameter list or type is cut at a third
    // of the grid rather than pushing the other columns out of sight.
    const int widest = std::max(260, GetClientSize().x / 3);
    for (int c : {CLSCOL_NAME, CLSCOL_CLASS, CLSCOL_TYPE, CLSCOL_PARAMETER})
        if (!userSized[(size_t)c])
            widths[(size_t)c] = std::clamp(classColumnFitWidth(c, classColumns, list, measure), 80, widest);
}

void ClassMemberGrid::refilter()
{
    // Without a hierarchy the list is kept as it is and only redrawn.
    if (hierarchy)
        list.refilter(hierarchy->displayFlags());
    refill();
}

void ClassMemberGrid::refill()
{
    // The locker holds back repaints until the row count, the column widths and the labels are all
    // updated.
    wxGridUpdateLocker lock(this);
    clearHighlight();
    syncShape();
    relayoutColumns();
    ForceRefresh();
}

void ClassMemberGrid::relayoutColumns()
{
    wxGridUpdateLocker lock(this);
    // The shown column count can change through the column commands, so the shape is synced before
    // columns are sized by position.
    syncShape();
    int sortPos = classColumns.position[std::clamp(list.sortColumn(), 0, CLSCOL_COUNT - 1)];
    for (int pos = 0; pos < GetNumberCols(); pos++) {
        int c = classColumns.columnAt(pos);
        // Positions without a column id are skipped and keep their current size.
        if (c < 0)
            continue;
        if (classColumnHasIcons(c) && classColumns.usesIcons(c) != iconMode[(size_t)c]) {
            // Switched between words and icons: icons take 18 pixels, words their label.
            iconMode[(size_t)c] = classColumns.usesIcons(c);
            widths[(size_t)c] = iconMode[(size_t)c] ? 18 : GetTextExtent(classColumnKey(c)).x + 10;
        }
        SetColSize(pos, widths[(size_t)c]);
        SetColLabelValue(pos, cg_text(classColumns.label(pos, sortPos)));
    }
    GetGridColLabelWindow()->Refresh();
    ForceRefresh();
}

void ClassMemberGrid::sortByPosition(int pos)
{
    // Positions outside the shown columns are ignored.
    if (pos < 0 || pos >= classColumns.numberShown)
        return;
    list.sortByPosition(pos, classColumns);
    // The list is re-sorted first, then the view goes to the top before the rows are redrawn.
    Scroll(0, 0);
    refill();
}

void ClassMemberGrid::fitColumn(int pos)
{
    int c = classColumns.columnAt(pos);
    if (c < 0 || list.listedCount() == 0)
        return;
    wxClientDC dc(this);
    dc.SetFont(GetDefaultCellFont());
    auto measure = [&dc](const std::string &s) { return dc.GetTextExtent(cg_text(s)).x; };
    // Unlike fitWordColumns, this width is neither clamped nor marked as user-sized.
    widths[(size_t)c] = classColumnFitWidth(c, classColumns, list, measure);
    SetColSize(pos, widths[(size_t)c]);
    ForceRefresh();
}

void ClassMemberGrid::refreshCell(int row, int col)
{
    // Out-of-range cells, such as the -1 coordinates of a cleared highlight, are ignored.
    if (row < 0 || col < 0 || row >= GetNumberRows() || col >= GetNumberCols())
        return;
    wxRect r = CellToRect(row, col);
    // CellToRect gives unscrolled coordinates, so the rectangle is shifted by the scroll position
    // before the grid window repaints it.
    GetGridWindow()->RefreshRect(wxRect(CalcScrolledPosition(r.GetTopLeft()), r.GetSize()), false);
}

void ClassMemberGrid::clearHighlight()
{
    int row = highlightRow, col = highlightCol;
    // Reset before the refresh, so the renderer draws the old cell in the normal colour.
    highlightRow = highlightCol = -1;
    refreshCell(row, col);
}

int ClassMemberGrid::entryOfCell(int row, int col)
{
    int m = list.listedMember(row);
    int c = classColumns.columnAt(col);
    // Only a listed member in the name or class column yields an entry; every other case returns
    // 0.
    if (m < 0 || !hierarchy)
        return 0;
    if (c == CLSCOL_NAME)
        return mainiClassMemberToHistory(list.displayPosition(), m) ? nextHistoryEntry() : 0;
    if (c == CLSCOL_CLASS) {
        int cls = hierarchy->classOfMember(m);
        // The class column needs a positive class, and a revisit result of 0, before it returns
        // nextHistoryEntry's value.
        return cls > 0 && mainiHistoryRevisit(cls) == 0 ? nextHistoryEntry() : 0;
    }
    return 0;
}

void ClassMemberGrid::cellClick(int row, int col)
{
    int entry = entryOfCell(row, col);
    if (entry <= 0)
        return;
    SetGridCursor(row, col);
    // classFollowDrawings may close this browser, so a weak reference tells whether the grid still
    // exists before its fields are touched.
    wxWeakRef<ClassMemberGrid> self(this);
    bool follows = classFollowDrawings(entry);
    if (self && follows) {
        highlightRow = row;
        highlightCol = col;
        refreshCell(row, col);
    }
}

void ClassMemberGrid::cellDoubleClick(int row, int col)
{
    // Only the class column browses on a double click.
    if (classColumns.columnAt(col) != CLSCOL_CLASS)
        return;
    int entry = entryOfCell(row, col);
    if (entry <= 0)
        return;
    // The frame is copied into the lambda, because the grid itself is rebuilt by the browse.
    ClassBrowserFrame *f = frame;
    // Browsing rebuilds this grid: after the handler has returned.
    f->CallAfter([f, entry] { f->BrowseClass(entry, 2); });
}

void ClassMemberGrid::cellRightClick(int row, int col, const wxPoint &at)
{
    // The text is read before entryOfCell, which may record history.
    std::string text = list.cell(row, col, classColumns).text;
    int entry = entryOfCell(row, col);
    if (entry <= 0)
        return;
    classBrowserPopup(GetGridWindow(), entry, text, at);
}

// Menu ids: 1 and 2 switch a column to text or icons, 3 and 4 sort, 5 hides, 30 + k shows the
// column at position k, and 10 + k moves to position k. Returns the id that was run, or 0.
int ClassMemberGrid::columnPopup(int col, const wxPoint &at)
{
    int c = classColumns.columnAt(col);
    if (c < 0)
        return 0;
    wxMenu menu;
    bool sorted = c == list.sortColumn();
    if (classColumnHasIcons(c)) {
        if (classColumns.usesIcons(c))
            menu.Append(1, "Use Text");
        else
            menu.Append(2, "Use Icons");
        menu.AppendSeparator();
    }
    menu.Append(3, "Sort Ascending");
    // A sort item is disabled when the list is already sorted on this column in that direction.
    menu.Enable(3, !(sorted && list.ascending()));
    menu.Append(4, "Sort Descending");
    menu.Enable(4, !(sorted && !list.ascending()));
    menu.AppendSeparator();
    menu.Append(5, "Hide Column");
    // The name column cannot be hidden.
    menu.Enable(5, c != CLSCOL_NAME);
    if (classColumns.numberShown != CLSCOL_COUNT) {
        wxMenu *show = new wxMenu();
        // The positions from numberShown to the end hold the hidden columns.
        for (int k = classColumns.numberShown; k < CLSCOL_COUNT; k++)
            show->Append(30 + k, cg_text(classColumns.label(k, -1, true)));
        menu.AppendSubMenu(show, "Show Column...");
    }
    menu.AppendSeparator();
    wxMenu *move = new wxMenu();
    for (int k = 0; k < classColumns.numberShown; k++) {
        move->Append(10 + k, wxString::Format("%d", k));
        // For example, with 5 columns shown and a click on column 2, items 10 to 14 appear with 12
        // disabled.
        move->Enable(10 + k, k != col);
    }
    menu.AppendSubMenu(move, "Move to Column...");
    int id = GetPopupMenuSelectionFromUser(menu, at.x + 1, at.y + 1);
    if (id == wxID_NONE)
        return 0;
    wxMenuItem *item = menu.FindItem(id);
    // An id not in the menu, or a disabled item, runs nothing.
    if (!item || !item->IsEnabled())
        return 0;
    runColumnCommand(col, id);
    return id;
}

void ClassMemberGrid::runColumnCommand(int col, int id)
{
    int c = classColumns.columnAt(col);
    if (c < 0)
        return;
    if (id == 1 || id == 2) {
        classColumnsSetIcons(id == 2, c);
    } else if (id == 3 || id == 4) {
        sortByPosition(col);
    } else if (id == 5) {
        classColumnsHide(col);
    } else if (id >= 30 && id < 30 + CLSCOL_COUNT) {
        classColumnsShow(id - 30);
    } else if (id >= 10 && id < 10 + CLSCOL_COUNT) {
        classColumnsMove(col, id - 10);
    }
}

// Column changes go to the process-wide column settings (clsbrcore.h) first, then every
// open class browser lays its grid out again.
static void cg_columnsChanged()
{
    // Every open class browser window lays out its grid again from the shared settings.
    for (ClassBrowserFrame *f : viewWindowsOf<ClassBrowserFrame>(ViewFamily::ClassBrowser))
        f->memberGrid()->relayoutColumns();
}

void classColumnsSetIcons(bool icons, int column)
{
    // Only columns that can show icons change; the flag is indexed by column id.
    if (!classColumnHasIcons(column))
        return;
    classColumns.icons[column] = icons;
    cg_columnsChanged();
}

void classColumnsHide(int position)
{
    // Browsers are updated only when hide reports a change; show below works the same way.
    if (classColumns.hide(position))
        cg_columnsChanged();
}

void classColumnsShow(int position)
{
    if (classColumns.show(position))
        cg_columnsChanged();
}

void classColumnsMove(int from, int to)
{
    // Both positions must be among the shown columns.
    if (from < 0 || to < 0 || from >= classColumns.numberShown || to >= classColumns.numberShown)
        return;
    classColumns.move(from, to);
    cg_columnsChanged();
}

// Painted name list.

NameListCanvas::NameListCanvas(wxWindow *parent)
    : wxScrolled<wxWindow>(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 130), wxVSCROLL | wxBORDER_NONE)
{
    // Paint-only background, as OnPaint fills the whole window through a buffered DC.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(cg_font());
    lineHeight = ListRowHeight(this);
    // One scroll unit is one line, so the view start's y is a row index.
    SetScrollRate(0, lineHeight);
    Bind(wxEVT_PAINT, &NameListCanvas::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &NameListCanvas::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &NameListCanvas::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &NameListCanvas::OnMouse, this);
}

void NameListCanvas::reset()
{
    // Without a count callback the list is treated as empty.
    int n = count ? count() : 0;
    // The height covers all rows plus 4 pixels: for example 10 rows of 16 pixels make 164.
    SetVirtualSize(-1, n * lineHeight + 4);
    Refresh(false);
}

int NameListCanvas::firstVisible() const
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    return y;
}

void NameListCanvas::centreRow(int row)
{
    // The row shows one below the top; row 0 keeps the list at its top.
    Scroll(0, classFindScrollTop(row));
    Refresh(false);
}

void NameListCanvas::OnPaint(wxPaintEvent &)
{
    wxAutoBufferedPaintDC dc(this);
    // DoPrepareDC shifts the origin by the scroll position, so rows are drawn at their unscrolled
    // y and the background starts at the first visible row.
    DoPrepareDC(dc);
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    int first = firstVisible();
    int n = count ? count() : 0;
    dc.SetPen(*theColourScheme->blackPen);
    dc.SetBrush(*theColourScheme->whiteBrush);
    dc.DrawRectangle(0, first * lineHeight, w, h);
    dc.SetFont(GetFont());
    // One row more than fits is drawn, so a partly shown last row is painted: with first 3, height
    // 130 and 18-pixel lines, rows 3 to 11 are drawn.
    for (int r = first; r < n && r <= first + h / lineHeight + 1; r++) {
        int y = 2 + r * lineHeight, textY = y + LIST_ROW_MARGIN;
        std::string t = text ? text(r) : "";
        if (r == selected) {
            dc.SetPen(*theColourScheme->navyPen);
            dc.SetBrush(*theColourScheme->navyBrush);
            dc.DrawRectangle(1, y, w - 2, lineHeight);
            dc.SetTextForeground(*theColourScheme->listSelectionText);
        } else {
            // The grey callback is optional; without it every row uses the normal text colour.
            dc.SetTextForeground(grey && grey(r) ? *theColourScheme->dimmedText : *theColourScheme->gridText);
        }
        dc.SetBackgroundMode(wxTRANSPARENT);
        size_t tab = t.find('\t');
        // The text after the first tab starts at secondX; with no tab or no secondX the whole
        // text, tab included, is drawn at the left.
        if (tab != std::string::npos && secondX > 0) {
            dc.DrawText(cg_text(t.substr(0, tab)), 2, textY);
            dc.DrawText(cg_text(t.substr(tab + 1)), 2 + secondX, textY);
        } else {
            dc.DrawText(cg_text(t), 2, textY);
        }
    }
}

void NameListCanvas::OnMouse(wxMouseEvent &event)
{
    // Rows start 2 pixels down: with y 40, 18-pixel lines and first row 5, (40 - 2) / 18 = 2 gives
    // row 7.
    int row = (event.GetY() - 2) / lineHeight + firstVisible();
    if (event.GetY() < 2)
        row = firstVisible();
    int n = count ? count() : 0;
    if (row < 0 || row >= n)
        return;  // below the last row: nothing changes
    // The row's action is left to the onMouse callback, if any.
    if (onMouse)
        onMouse(row, event);
}

// Popup.

namespace {

std::vector<PopupItem> cg_popupItems(int entry, const std::string &itemText, bool alwaysSeparator)
{
    ClassPopupInput in;
    ViewPopup popup{};
    mainiGetViewPopup(entry, &popup);
    for (int i = 0; i < popup.count; i++) {
        // A missing view text becomes an empty string.
        in.views.push_back({popup.texts[i] ? popup.texts[i] : "", popup.views[i]});
        in.viewEnabled.push_back(popup.checked[i] != 0);
    }
    // The popup is freed only after every text has been copied into strings.
    mainiPopupFree(&popup);
    in.alwaysSeparator = alwaysSeparator;
    in.isClass = mainiIsClass(entry);
    in.browsableClass = mainiIsBrowsableClass(entry);
    in.isMember = mainiIsClassMember(entry);
    in.hasParentClass = mainiHasParentClass(entry);
    in.hasFile = mainiHistoryHasFile(entry);
    in.itemText = itemText;
    // Without settings no tool items are offered.
    if (IniFile *settings = shellSettings())
        in.tools = srcPopupTools(*settings);
    return classPopupPlan(in);
}

}  // namespace

int classBrowserPopup(wxWindow *window, int entry, const std::string &itemText, const wxPoint &at,
                      bool alwaysSeparator)
{
    std::vector<PopupItem> items = cg_popupItems(entry, itemText, alwaysSeparator);
    int id = 0;
    if (classPopupChooser) {
        id = classPopupChooser(items);
    } else {
        wxMenu menu;
        for (const PopupItem &i : items) {
            if (i.id < 0) {
                menu.AppendSeparator();
                continue;
            }
            menu.Append(i.id, cg_text(i.label));
            menu.Enable(i.id, i.enabled);
        }
        id = window->GetPopupMenuSelectionFromUser(menu, at.x + 1, at.y + 1);
    }
    bool offered = false;
    for (const PopupItem &i : items)
        offered = offered || (i.id == id && i.id >= 0 && i.enabled);
    if (!offered)
        return 0;
    // The command may open or rebuild windows, this one's page included.
    wxTheApp->CallAfter([id, entry] { ClassBrowserPopupCommand(id, entry); });
    return id;
}

void ClassBrowserPopupCommand(int id, int entry)
{
    if (id >= POPUP_VIEW_FIRST && id <= POPUP_VIEW_LAST) {
        // View ids map to a view index by subtracting POPUP_VIEW_BASE.
        openView(ViewRequest::drawing(id - POPUP_VIEW_BASE, entry));
    } else if (id == POPUP_VIEW_SOURCE) {
        char *file = nullptr;
        long line = mainiHistoryFileLine(entry, &file);
        std::string path = file ? file : "";
        // The file name from the history is freed once copied.
        memFree(file, "ClassBrowserPopupCommand");
        const char *name = mainiHistoryShortName(entry);
        std::string found = path.empty() ? "" : locateSourceFile(path);
        // A source view opens only when the file is found.
        if (!found.empty())
            openView(ViewRequest::fileBrowser(found, line, name ? name : ""));
    } else if (id == POPUP_GREP) {
        char *name = nullptr;
        mainiHistoryName(entry, &name);
        std::string text = name ? name : "";
        memFree(name, "ClassBrowserPopupCommand");
        // A grep view opens only when shellHost reports a host.
        if (shellHost())
            openView(ViewRequest::grep(text));
    } else if (id == POPUP_BROWSE_CLASS) {
        openView(ViewRequest::classBrowser(entry));
    } else if (id == POPUP_BROWSE_PARENT) {
        openView(ViewRequest::parentClass(entry));
    } else if (IniFile *settings = shellSettings();
               id > POPUP_COPY && id < POPUP_VIEW_SOURCE && settings) {
        for (const PopupTool &t : srcPopupTools(*settings)) {
            if (POPUP_COPY + t.number != id)
                continue;
            ToolPlace place = toolPlaceOfEntry(entry);
            // A tool without a parameter template runs without arguments.
            runExternalTool(t.command, t.hasParameter ? toolArguments(t.parameter, place)
                                                      : std::vector<std::string>());
            break;
        }
    }
}
