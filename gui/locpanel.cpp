// locpanel.cpp - the entity locator's panel and grid over LocatorModel.
#include "gui/locpanel.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "browse/maini.h"
#include "guicore/hub.h"
#include "guicore/inifile.h"
#include "gui/scheme.h"
#include "gui/services.h"
#include "gui/shell.h"
#include "guicore/shellset.h"
#include "guicore/srctool.h"
#include "guicore/views.h"
#include "gui/wxhelp.h"
#include "runtime/mem.h"

// When this is set, Choose returns its answer and shows no menu. EntityPopup and ColumnMenu still
// run an answer only if it matches an enabled item.
std::function<int(const std::vector<MenuItem> &)> locatorPopupChooser;

namespace {

// Model texts are UTF-8 bytes; the explicit length means the conversion does not depend on a
// terminator.
wxString loc_text(const std::string &s) { return wxString::FromUTF8(s.c_str(), s.size()); }

// The 12-point roman font shared by the cells, the labels and the panel.
wxFont loc_font() { return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN)); }

}  // namespace

// The grid's rows are the model's shown rows; nothing is copied, so filling and scrolling
// cost the same for ten entities or a hundred thousand.
class LocatorTable : public wxGridTableBase {
public:
    // The table keeps only a reference, so the model must outlive the grid; the panel's destructor
    // relies on this.
    explicit LocatorTable(LocatorModel &m) : model(m) { }
    int GetNumberRows() override { return model.shownCount(); }
    int GetNumberCols() override { return model.columns().count(); }
    wxString GetValue(int row, int col) override { return loc_text(model.cellText(row, col)); }
    // Edits are discarded, since editing is disabled on the grid.
    void SetValue(int, int, const wxString &) override { }
    bool IsEmptyCell(int row, int col) override { return model.cellText(row, col).empty(); }
    wxString GetColLabelValue(int col) override { return loc_text(model.columnLabel(col)); }
    wxString GetRowLabelValue(int) override { return wxString(); }
    bool CanHaveAttributes() override { return true; }
    // The entity the synced views follow is the one cell clicked: its text is drawn in
    // the highlight colour, the rest of its row as every other row.
    wxGridCellAttr *GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override
    {
        // Only the single cell where the highlighted row meets the selected column is coloured. A
        // highlightRow of -1 never matches, because of the row >= 0 test.
        if (row >= 0 && row == model.highlightRow && col == model.selectedColumn) {
            wxGridCellAttr *attr = new wxGridCellAttr();
            // Magenta is used when no colour scheme is installed.
            attr->SetTextColour(theColourScheme ? *theColourScheme->highlightText : wxColour(255, 0, 255));
            return attr;
        }
        return wxGridTableBase::GetAttr(row, col, kind);
    }

    // The rows and columns the grid was last told of.
    int rows = 0, cols = 0;

private:
    LocatorModel &model;
};

// Grid.

LocatorGrid::LocatorGrid(wxWindow *parent, LocatorModel &m)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "locatorgrid"),
      model(m)
{
    // Passing true hands ownership of the table to the grid.
    table = new LocatorTable(model);
    SetTable(table, true, wxGridSelectCells);
    // Recording the starting counts means the first Refill sends messages only for later changes.
    table->rows = table->GetNumberRows();
    table->cols = table->GetNumberCols();
    EnableEditing(false);
    SetRowLabelSize(0);
    DisableDragRowSize();
    SetDefaultCellFont(loc_font());
    SetLabelFont(loc_font());
    SetDefaultColSize(80);
    SetDefaultRowSize(GetCharHeight() + 8);
    // One scroll unit is one row, so the keys move the list by whole rows.
    SetScrollLineY(GetDefaultRowSize());
    Bind(wxEVT_GRID_COL_SIZE, &LocatorGrid::OnColSize, this);
    // Until the user sizes a column (or the settings give widths), the columns share the
    // grid's width, whenever the grid gets its size: the first layout may come before or
    // after the first listing.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        if (!widthsKnown)
            ShareWidths();
    });
    Bind(wxEVT_GRID_COL_AUTO_SIZE, &LocatorGrid::OnColAutoSize, this);
    Bind(wxEVT_KEY_DOWN, &LocatorGrid::OnKey, this);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &LocatorGrid::OnCellLeftClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &LocatorGrid::OnCellRightClick, this);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &LocatorGrid::OnLabelLeftClick, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &LocatorGrid::OnLabelRightClick, this);
}

void LocatorGrid::Refill()
{
    // The locker holds back repainting until Refill returns, so the messages, widths and sort
    // marker are drawn at once.
    wxGridUpdateLocker lock(this);
    int rows = table->GetNumberRows(), cols = table->GetNumberCols();
    // The grid keeps its own row and column counts: tell it of each change.
    if (rows < table->rows) {
        // Deletion starts at the new count. For example, going from 10 rows to 4 deletes 6 rows
        // starting at row 4.
        wxGridTableMessage msg(table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, table->rows - rows);
        ProcessTableMessage(msg);
    } else if (rows > table->rows) {
        wxGridTableMessage msg(table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - table->rows);
        ProcessTableMessage(msg);
    }
    if (cols < table->cols) {
        wxGridTableMessage msg(table, wxGRIDTABLE_NOTIFY_COLS_DELETED, cols, table->cols - cols);
        ProcessTableMessage(msg);
    } else if (cols > table->cols) {
        wxGridTableMessage msg(table, wxGRIDTABLE_NOTIFY_COLS_APPENDED, cols - table->cols);
        ProcessTableMessage(msg);
    }
    table->rows = rows;
    table->cols = cols;
    // Widths are applied after the column messages, so any columns that were just appended also
    // get their stored widths.
    ApplyWidths();
    ClearSelection();
    if (model.isDatabaseOpen() && cols > 0)
        SetSortingColumn(model.sortColumn(), model.sortAscending());
    else
        UnsetSortingColumn();
    ForceRefresh();
    // The panel uses this hook to refresh its summary line and pattern hint after every refill.
    if (onRefilled)
        onRefilled();
}

void LocatorGrid::ShareWidths()
{
    // Before the grid has a real size, the width is at most 20 pixels, so nothing is shared and
    // the later size event tries again.
    const int available = GetClientSize().x - 20;
    if (available <= 0)
        return;
    widths = locDefaultWidths(model.columns(), available);
    ApplyWidths();
}

void LocatorGrid::ApplyWidths()
{
    // A width of zero or less leaves that column as it is, and only columns whose size differs are
    // resized.
    std::vector<int> w = locColumnWidths(model.columns(), widths);
    for (int c = 0; c < GetNumberCols() && c < (int)w.size(); c++)
        if (w[(size_t)c] > 0 && GetColSize(c) != w[(size_t)c])
            SetColSize(c, w[(size_t)c]);
}

void LocatorGrid::TakeWidths()
{
    std::vector<int> w;
    for (int c = 0; c < GetNumberCols(); c++)
        w.push_back(GetColSize(c));
    // The new sizes are merged into the stored widths through the shown columns. Setting
    // widthsKnown stops the size handler from sharing widths again.
    widths = locSavedWidths(model.columns(), w, widths);
    widthsKnown = true;
}

void LocatorGrid::OnColSize(wxGridSizeEvent &event)
{
    // A column dragged by the user becomes a known width; Skip lets the grid finish its own
    // handling.
    TakeWidths();
    event.Skip();
}

int LocatorGrid::FitColumn(int col)
{
    // Returns -1 for an index outside the columns, or when the model yields no positive width; in
    // both cases no column changes.
    if (col < 0 || col >= GetNumberCols())
        return -1;
    wxFont font = GetDefaultCellFont();
    wxWindow *cells = GetGridWindow();
    // The model picks the texts to measure, and each one is measured with the cell font in the
    // cells window.
    int width = model.fitWidth(col, [&](const std::string &text) {
        int w = 0, h = 0;
        cells->GetTextExtent(loc_text(text), &w, &h, nullptr, nullptr, &font);
        return w;
    });
    if (width <= 0)
        return -1;
    SetColSize(col, width);
    // A fitted width is recorded like a dragged one, so later size events keep it.
    TakeWidths();
    ForceRefresh();
    return width;
}

void LocatorGrid::OnColAutoSize(wxGridSizeEvent &event)
{
    // Handled here in every case: the grid's own sizing would read every row's text.
    FitColumn(event.GetRowOrCol());
}

int LocatorGrid::TopRow() const
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    int line = GetScrollLineY();
    // The view start is in scroll units; multiplying by line pixels and dividing by row height
    // gives rows. Because the line equals the row size, a start of 12 units is row 12. Zero sizes
    // give row 0.
    return line > 0 && GetDefaultRowSize() > 0 ? y * line / GetDefaultRowSize() : 0;
}

void LocatorGrid::ScrollRows(int delta)
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // Because one scroll unit is one row, delta counts rows; the target never goes above the top.
    Scroll(x, std::max(0, y + delta));
}

void LocatorGrid::OnKey(wxKeyEvent &event)
{
    // Page keys move by one row, like the arrow keys. Every other key is skipped on to the grid's
    // default handling.
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_PAGEUP:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_PAGEUP:
        ScrollRows(-1);
        break;
    case WXK_DOWN:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_PAGEDOWN:
        ScrollRows(1);
        break;
    default:
        event.Skip();
    }
}

void LocatorGrid::ClearHighlight()
{
    // Returns without a refresh when nothing is highlighted.
    if (model.highlightRow < 0)
        return;
    model.highlightRow = -1;
    ForceRefresh();
}

void LocatorGrid::Status(const std::string &text)
{
    // An empty text leaves the current status message in place.
    if (!text.empty())
        shellStatus(loc_text(text));
}

int LocatorGrid::Choose(const std::vector<MenuItem> &items, const wxPoint &where)
{
    // With no items, the result is 0 and no menu appears.
    if (items.empty())
        return 0;
    if (locatorPopupChooser)
        return locatorPopupChooser(items);
    wxMenu menu;
    for (const MenuItem &item : items) {
        // An id of 0 stands for a separator line.
        if (item.id == 0) {
            menu.AppendSeparator();
            continue;
        }
        wxMenuItem *mi = item.checkable ? menu.AppendCheckItem(item.id, loc_text(item.label))
                                        : menu.Append(item.id, loc_text(item.label));
        if (item.checkable)
            mi->Check(item.checked);
        mi->Enable(item.enabled);
    }
    int id = GetPopupMenuSelectionFromUser(menu, where);
    // A dismissed menu returns wxID_NONE, which is reported as 0, the same value as "nothing
    // chosen".
    return id == wxID_NONE ? 0 : id;
}

int LocatorGrid::EntityPopup(int row, int col, const wxPoint &where)
{
    int entry = 0;
    // The user tools are read again for each popup; without settings the tool list is empty.
    UserTools tools;
    if (IniFile *settings = shellSettings())
        tools = userToolsRead(locIniLookup(*settings));
    // The model returns the entity of the clicked cell through entry, and RunEntityCommand uses
    // it.
    std::vector<MenuItem> items = model.entityPopup(row, col, tools, &entry);
    int id = Choose(items, where);
    // Only an enabled item of this popup runs, whatever the chooser returned.
    bool offered = false;
    for (const MenuItem &item : items)
        if (item.id == id && item.id != 0 && item.enabled)
            offered = true;
    if (!offered)
        return 0;
    RunEntityCommand(id, entry, row, col);
    return id;
}

void LocatorGrid::RunEntityCommand(int id, int entry, int row, int col)
{
    // Grep works on the clicked cell's text rather than on the entry, and only when a shell host
    // exists.
    if (id == LOC_CMD_GREP) {
        if (shellHost())
            openView(ViewRequest::grep(model.cellText(row, col)));
        return;
    }
    // Ids from base + 1 to base + 999 are drawing views, and the view number is id - base, so base
    // + 3 opens view 3. An entry of 0 or less opens nothing.
    if (id > LOC_CMD_VIEW_BASE && id < LOC_CMD_VIEW_BASE + 1000) {
        if (entry > 0)
            openView(ViewRequest::drawing(id - LOC_CMD_VIEW_BASE, entry));
    } else if (id == LOC_CMD_SOURCE_FILE) {
        // The file name comes back in an allocated buffer; it is copied into path before being
        // freed.
        char *file = nullptr;
        long line = mainiHistoryFileLine(entry, &file);
        std::string path = file ? file : "";
        memFree(file, "LocatorGrid::RunEntityCommand");
        const char *shortName = mainiHistoryShortName(entry);
        std::string name = shortName ? shortName : "";
        std::string found;
        // An empty path skips the lookup and reports the file as not found.
        if (path.empty() || !shellLocateSource(path, found))
            Status("Source file not found");
        else
            openView(ViewRequest::fileBrowser(found, line, name));
    } else if (id == LOC_CMD_BROWSE_CLASS) {
        openView(ViewRequest::classBrowser(entry));
    } else if (id == LOC_CMD_BROWSE_PARENT) {
        openView(ViewRequest::parentClass(entry));
    } else if (id > LOC_CMD_TOOL_BASE && id < LOC_CMD_SOURCE_FILE) {
        RunTool(id - LOC_CMD_TOOL_BASE, entry);
    } else if (id == LOC_CMD_FILTER) {
        // The filter actions refill the grid, report the model's status and publish a state
        // change, so that any listener on the hub sees the new list.
        model.filterBySelection(row, col);
        Refill();
        Status(model.status());
        theHub().stateChanged.publish();
    } else if (id == LOC_CMD_REMOVE_FILTER) {
        model.removeFilter();
        Refill();
        Status(model.status());
        theHub().stateChanged.publish();
    }
}

void LocatorGrid::RunTool(int number, int entry)
{
    // Without settings, or when the tool number has no command, nothing runs.
    IniFile *settings = shellSettings();
    if (!settings)
        return;
    UserTools tools = userToolsRead(locIniLookup(*settings));
    auto command = tools.commands.find(number);
    if (command == tools.commands.end())
        return;
    // The locator has no current position: only the entity's declaration is known.
    ToolPlace place = toolPlaceOfEntry(entry);
    auto parameter = tools.parameters.find(number);
    // A tool without a parameter entry runs with no arguments.
    runExternalTool(command->second, parameter == tools.parameters.end()
                                         ? std::vector<std::string>()
                                         : toolArguments(parameter->second, place));
}

int LocatorGrid::ColumnMenu(int col, const wxPoint &where)
{
    std::vector<MenuItem> items = model.columnMenu(col);
    int id = Choose(items, where);
    bool offered = false;
    for (const MenuItem &item : items)
        if (item.id == id && item.id != 0 && item.enabled)
            offered = true;
    if (!offered)
        return 0;
    // The hide items toggle a fixed column whatever label was clicked, while sorting and path
    // length apply to the clicked column.
    if (id == LOC_CMD_HIDE_KIND)
        model.toggleColumn(LOC_KIND);
    else if (id == LOC_CMD_HIDE_DECLARED_IN)
        model.toggleColumn(LOC_DECLARED_IN);
    else if (id == LOC_CMD_HIDE_FILE)
        model.toggleColumn(LOC_FILE);
    else if (id == LOC_CMD_SORT_ASCENDING || id == LOC_CMD_SORT_DESCENDING)
        model.sort(col, id == LOC_CMD_SORT_ASCENDING);
    else if (id == LOC_CMD_FULL_PATHS || id == LOC_CMD_SHORT_PATHS)
        model.setLongNames(col, id == LOC_CMD_FULL_PATHS);
    // Every offered id refills the grid, even one that matches none of the branches above.
    Refill();
    theHub().stateChanged.publish();  // the View menu's column labels
    Status(model.status());
    return id;
}

void LocatorGrid::CellClick(int row, int col)
{
    // Whether drawing or file-browser views are synced is read before viewsClear(true) runs, and
    // the model receives that flag.
    bool synced = viewsSynced(ViewFamily::Drawing) > 0 || viewsSynced(ViewFamily::FileBrowser) > 0;
    viewsClear(true);
    int entry = model.cellClick(row, col, synced);
    // The cursor moves only when the model chose a row; with no selected column it goes to column
    // 0.
    if (model.selectedRow >= 0)
        SetGridCursor(model.selectedRow, model.selectedColumn >= 0 ? model.selectedColumn : 0);
    ForceRefresh();
    // An entry of 0 or less leaves the highlight and cursor drawn but follows nothing.
    if (entry <= 0)
        return;
    // Following yields to load files and draw: the grid may be gone afterwards.
    EntitySelection selection;
    selection.entry = entry;
    wxWeakRef<LocatorGrid> self(this);
    // While followingClick is set, Follow ignores hub selections, so this grid's own click is not
    // applied to it a second time. The flag is cleared only if the weak reference shows the grid
    // still exists.
    followingClick = true;
    viewsFollow(selection);
    if (self)
        followingClick = false;
}

void LocatorGrid::LabelClick(int col)
{
    // A click on a row label (column -1), or with no database open, is ignored.
    if (col < 0 || !model.isDatabaseOpen())
        return;
    wxBusyCursor busy;
    model.labelClick(col);
    Refill();
    Status(model.status());
}

void LocatorGrid::OnCellLeftClick(wxGridEvent &event)
{
    // When the LocatorMouse busy hold cannot be taken, the click is dropped.
    ShellBusyScope mouse(ShellBusy::LocatorMouse);
    if (!mouse.held())
        return;
    CellClick(event.GetRow(), event.GetCol());
}

void LocatorGrid::OnCellRightClick(wxGridEvent &event)
{
    int row = event.GetRow(), col = event.GetCol();
    wxPoint where;
    {
        ShellBusyScope mouse(ShellBusy::LocatorMouse);
        if (!mouse.held())
            return;
        SetGridCursor(row, col);
        where = ScreenToClient(wxGetMousePosition());
    }
    EntityPopup(row, col, where);
}

void LocatorGrid::OnLabelLeftClick(wxGridEvent &event) { LabelClick(event.GetCol()); }

void LocatorGrid::OnLabelRightClick(wxGridEvent &event)
{
    if (event.GetCol() < 0 || !model.isDatabaseOpen())
        return;
    ColumnMenu(event.GetCol(), ScreenToClient(wxGetMousePosition()));
}

// Panel.

LocatorPanel::LocatorPanel(wxWindow *parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "locatorpanel"),
      source(new BrowseEntitySource()), model(new LocatorModel(*source))
{
    // widthsStored becomes true once any of the four width keys can be read; the || stops further
    // reads after the first one succeeds.
    bool widthsStored = false;
    if (IniFile *settings = shellSettings()) {
        model->applySettings(locatorSettingsRead(locIniLookup(*settings)));
        int w = 0;
        for (const char *key : {"viewentw", "viewtypew", "viewdeclaredinw", "viewfilew"})
            widthsStored = widthsStored || settings->ReadInt(LOC_SETTINGS_SECTION, key, w);
    }
    SetFont(loc_font());
    projectLabel = new wxStaticText(this, wxID_ANY, "");
    titleLabel = new wxStaticText(this, wxID_ANY, "");
    summaryLabel = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                    wxST_ELLIPSIZE_END, "locatorsummary");
    summaryLabel->SetFont(shellPanelFont());
    grid = new LocatorGrid(this, *model);
    hintLabel = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "locatorhint");
    hintLabel->SetFont(shellPanelFont());
    hintLabel->Hide();
    // This hook is set after the grid is built, so every later Refill updates the summary and the
    // hint.
    grid->onRefilled = [this] {
        summaryLabel->SetLabel(loc_text(model->summary()));
        ShowHint();
    };
    // The subscription is kept in onSelected, and selections from the hub move the list through
    // Follow.
    onSelected = theHub().entitySelected.subscribe([this](const EntitySelection &s) { Follow(s); },
                                                   HUB_RANK_LOCATOR);
    // Stored widths come from the shell's preferences only when a shell host exists; otherwise the
    // grid keeps its defaults.
    if (shellHost()) {
        const LocatorLayout &l = shellPrefs().locatorLayout();
        grid->widths.entity = l.viewentw;
        grid->widths.kind = l.viewtypew;
        grid->widths.declaredIn = l.viewdeclaredinw;
        grid->widths.file = l.viewfilew;
    }
    grid->widthsKnown = widthsStored;
    // The order of these strings matters: the selection indexes are cast straight to LocMode and
    // LocSearchMode in the choice handlers.
    wxString modes[] = {"Kind", "View", "Top"};
    wxString searchModes[] = {"Case", "No Case", "Regex"};
    searchModeChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, searchModes);
    searchModeChoice->SetSelection(model->searchMode());
    searchText = new wxTextCtrl(this, wxID_ANY, loc_text(model->searchText()), wxDefaultPosition,
                                wxDefaultSize, wxTE_PROCESS_ENTER);
    searchButton = new wxButton(this, wxID_ANY, "Search");
    modeChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, modes);
    modeChoice->SetSelection(0);
    groupChoice = new wxChoice(this, wxID_ANY);
    // Fourteen blanks act as a placeholder entry while there are no groups.
    groupChoice->Append(wxString(' ', 14));
    groupChoice->SetSelection(0);

    wxBoxSizer *top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(titleLabel, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    top->Add(projectLabel, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    wxBoxSizer *searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(searchModeChoice, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    searchRow->Add(searchText, 2, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    searchRow->Add(searchButton, 1, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    wxBoxSizer *groupRow = new wxBoxSizer(wxHORIZONTAL);
    groupRow->Add(modeChoice, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    groupRow->Add(groupChoice, 3, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
    box->Add(top, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    box->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    box->Add(summaryLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    box->Add(hintLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    box->Add(searchRow, 0, wxEXPAND | wxTOP, 10);
    box->Add(groupRow, 0, wxEXPAND | wxTOP | wxBOTTOM, 10);
    SetSizer(box);

    modeChoice->Bind(wxEVT_CHOICE, &LocatorPanel::OnModeChoice, this);
    groupChoice->Bind(wxEVT_CHOICE, &LocatorPanel::OnGroupChoice, this);
    searchModeChoice->Bind(wxEVT_CHOICE, &LocatorPanel::OnSearchOptionChoice, this);
    searchText->Bind(wxEVT_TEXT_ENTER, &LocatorPanel::OnSearch, this);
    searchButton->Bind(wxEVT_BUTTON, &LocatorPanel::OnSearch, this);
    // The controls stay disabled until LoadKinds opens a listing; Reset disables them again.
    EnableSearchControls(false);
    // The hint is wrapped again to each width, so it stays whole however narrow the panel.
    Bind(wxEVT_SIZE, [this](wxSizeEvent &event) {
        event.Skip();
        if (!hintShown.empty())
            CallAfter([this] {
                hintShown.clear();
                ShowHint();
            });
    });
}

void LocatorPanel::ShowHint()
{
    // An unchanged hint returns at once, keeping its wrap. An empty hint hides the label, and
    // Layout gives the space back to the grid.
    const std::string hint = model->patternHint();
    const int width = std::max(40, GetClientSize().x - 20);
    if (hint == hintShown)
        return;
    hintShown = hint;
    hintLabel->SetLabel(loc_text(hint));
    if (!hint.empty())
        hintLabel->Wrap(width);
    hintLabel->Show(!hint.empty());
    Layout();
}

LocatorPanel::~LocatorPanel()
{
    // The grid's table reads the model: the grid goes first.
    grid->Destroy();
}

void LocatorPanel::EnableSearchControls(bool on)
{
    for (wxWindow *w : {(wxWindow *)searchModeChoice, (wxWindow *)searchText, (wxWindow *)groupChoice,
                        (wxWindow *)modeChoice, (wxWindow *)searchButton})
        w->Enable(on);
}

void LocatorPanel::SetTitle(const std::string &title) { titleLabel->SetLabel(loc_text(title)); }

void LocatorPanel::FillGroups()
{
    groupChoice->Clear();
    for (const std::string &g : model->groups()) groupChoice->Append(loc_text(g));
    // With no groups, the placeholder comes back; a selection outside the list falls back to entry
    // 0.
    if (groupChoice->IsEmpty())
        groupChoice->Append(wxString(' ', 14));
    int sel = model->groupSelection();
    groupChoice->SetSelection(sel >= 0 && sel < (int)groupChoice->GetCount() ? sel : 0);
}

void LocatorPanel::Done(int status)
{
    (void)status;
    grid->Refill();
    if (!model->status().empty())
        shellStatus(loc_text(model->status()));
}

void LocatorPanel::Reset()
{
    // Reset empties the model, clears the labels, brings back the placeholder group and disables
    // the controls before refilling an empty grid.
    model->reset();
    modeChoice->SetSelection(0);
    groupChoice->Clear();
    groupChoice->Append(wxString(' ', 14));
    groupChoice->SetSelection(0);
    projectLabel->SetLabel("");
    titleLabel->SetLabel("");
    searchText->ChangeValue(loc_text(model->searchText()));
    EnableSearchControls(false);
    grid->Refill();
}

void LocatorPanel::LoadKinds(const std::vector<int> &libraries)
{
    wxBusyCursor busy;
    // Widths are shared before the first listing when none are known, so the columns fill the grid
    // from the start.
    if (!grid->widthsKnown)
        grid->ShareWidths();
    // The model is marked open before loadKinds runs, and the handlers below test that flag.
    model->setDatabaseOpen(true);
    int status = model->loadKinds(libraries);
    modeChoice->SetSelection(model->mode());
    FillGroups();
    searchText->ChangeValue(loc_text(model->searchText()));
    EnableSearchControls(true);
    Done(status);
}

void LocatorPanel::Reload(const std::vector<int> &libraries, const std::string &projectName)
{
    LoadKinds(libraries);
    SetProjectName(projectName);
}

void LocatorPanel::SetProjectName(const std::string &name)
{
    projectLabel->SetLabel(name.empty() ? wxString() : loc_text("Project: " + name));
    Layout();
}

void LocatorPanel::Search()
{
    if (!model->isDatabaseOpen())
        return;
    wxBusyCursor busy;
    // The typed text is handed to the model as UTF-8 before each search.
    model->setSearchText(searchText->GetValue().ToStdString(wxConvUTF8));
    Done(model->runSearch());
}

int LocatorPanel::SearchFor(const std::string &text)
{
    searchText->ChangeValue(loc_text(text));
    Search();
    return model->shownCount();
}

void LocatorPanel::OnModeChoice(wxCommandEvent &)
{
    // Mode and group changes are ignored while the LocatorMouse hold is taken, or when no database
    // is open.
    if (shellBusy(ShellBusy::LocatorMouse) || !model->isDatabaseOpen())
        return;
    wxBusyCursor busy;
    model->setSearchText(searchText->GetValue().ToStdString(wxConvUTF8));
    int status = model->setMode((LocMode)modeChoice->GetSelection());
    FillGroups();
    Done(status);
    theHub().stateChanged.publish();
}

void LocatorPanel::OnGroupChoice(wxCommandEvent &)
{
    if (shellBusy(ShellBusy::LocatorMouse) || !model->isDatabaseOpen())
        return;
    wxBusyCursor busy;
    model->setSearchText(searchText->GetValue().ToStdString(wxConvUTF8));
    Done(model->setGroup(groupChoice->GetSelection()));
    theHub().stateChanged.publish();
}

void LocatorPanel::OnSearchOptionChoice(wxCommandEvent &)
{
    if (!model->isDatabaseOpen())
        return;
    wxBusyCursor busy;
    model->setSearchText(searchText->GetValue().ToStdString(wxConvUTF8));
    int status = model->setSearchMode((LocSearchMode)searchModeChoice->GetSelection());
    // The model may rewrite the search text for the new mode, so that text goes back into the
    // control, and the settings record the new mode.
    searchText->ChangeValue(loc_text(model->searchText()));
    if (IniFile *settings = shellSettings())
        locatorSettingsWrite(*settings, model->settings());
    Done(status);
}

void LocatorPanel::OnSearch(wxCommandEvent &) { Search(); }

int LocatorPanel::SelectEntity(const std::string &name, const std::string *file, long line, long column)
{
    // Returns -1 when no database is open, the name is empty or the LocatorMouse hold is taken.
    if (!model->isDatabaseOpen() || name.empty() || shellBusy(ShellBusy::LocatorMouse))
        return -1;
    int status;
    {
        wxBusyCursor busy;
        searchText->ChangeValue(loc_text(name));
        model->setSearchText(name);
        status = model->runSearch();
        Done(status);
    }
    // A name that is no pattern of the search mode (a Regex "operator[]") lists nothing new:
    // the rows still shown are not its entities.
    if (status != LOC_OK || model->shownCount() == 0)
        return -1;
    int row = 0;
    if (file) {
        // With a file, the model picks the row at that declaration place.
        row = model->findRow(name, file, line, column);
    } else {
        // The name as a pattern may list others ("operator*" in Case mode): its own row first.
        for (int r = 0; r < model->shownCount(); r++)
            if (model->cellText(r, 0) == name) {
                row = r;
                break;
            }
    }
    model->selectedRow = row;
    model->selectedColumn = 0;
    grid->SetGridCursor(row, 0);
    grid->MakeCellVisible(row, 0);
    grid->ForceRefresh();
    // The selected row is recorded from its Entity column, and the views follow it.
    SelectEntityAndSync(false, false);
    return row;
}

int LocatorPanel::SelectByName(const std::string &name, const std::string *file, long line,
                               long column)
{
    if (!model->isDatabaseOpen() || name.empty() || shellBusy(ShellBusy::LocatorMouse))
        return -1;
    // A name no group lists changes nothing the user sees: the list, its choices, the
    // search text and the scroll position come back as they were.
    const LocatorModel::View before = model->view();
    const wxString typed = searchText->GetValue();
    const int topRow = grid->TopRow();
    const int cursorRow = grid->GetGridCursorRow(), cursorCol = grid->GetGridCursorCol();
    int firstListing = -1;
    {
        wxBusyCursor busy;
        model->setSearchText(name);
        // Mode Kind, from its first group on: the first group that lists the name is shown
        // (the first group alone would be the files, where no function is ever found). The
        // list that is up stays with its filter; another group rebuilds it.
        if (model->mode() != LOC_MODE_KIND)
            model->setMode(LOC_MODE_KIND);
        // With a place, the first group that lists the entity found there: the class named
        // at its declaration, not the constructors of the same name listed in an earlier
        // group. Without one, or when no group lists it, the first group that lists the name.
        bool placed = false;
        // The loop runs at least once even when there are no kind groups, and stops at the first
        // group that places the entity. For example, if groups 1 and 2 list the name and the file
        // place is in group 2, firstListing is 1 and group 2 stays selected; without a file, group
        // 1 is chosen.
        for (int g = 0; g < std::max(1, model->kindGroupCount()) && !placed; g++) {
            if (g == model->groupSelection())
                model->runSearch();
            else
                model->setGroup(g);
            if (model->shownCount() == 0)
                continue;
            if (firstListing < 0)
                firstListing = g;
            placed = !file || model->listedRow(name, file, line, column) >= 0;
        }
        // When a place was given but no group matched it, the first group that listed the name is
        // selected again.
        if (!placed && firstListing >= 0 && firstListing != model->groupSelection())
            model->setGroup(firstListing);
        if (firstListing >= 0) {
            modeChoice->SetSelection(LOC_MODE_KIND);
            FillGroups();
        }
    }
    // SelectEntity searches again inside the chosen group and returns -1 when nothing is listed.
    const int row = firstListing >= 0 ? SelectEntity(name, file, line, column) : -1;
    if (row < 0) {
        wxBusyCursor busy;
        model->restoreView(before);
        modeChoice->SetSelection(model->mode());
        FillGroups();
        searchText->ChangeValue(typed);
        grid->Refill();
        // The scroll goes back by the difference between the old and new top rows; the cursor is
        // restored only if it still fits the refilled grid.
        grid->ScrollRows(topRow - grid->TopRow());
        if (cursorRow >= 0 && cursorRow < grid->GetNumberRows() && cursorCol >= 0 && cursorCol < grid->GetNumberCols())
            grid->SetGridCursor(cursorRow, cursorCol);
    }
    return row;
}

void LocatorPanel::Follow(const EntitySelection &selection)
{
    // Selections that are not entities, selections with no database open and this grid's own click
    // are all ignored.
    if (selection.entry <= 0 || !model->isDatabaseOpen() || grid->followingClick)
        return;
    const char *shortName = mainiHistoryShortName(selection.entry);
    char *file = nullptr;
    const long line = mainiHistoryFileLine(selection.entry, &file);
    const std::string path = file ? file : "";
    memFree(file, "LocatorPanel::Follow");
    // The name is freed before this test; when the entity has no short name or is not listed, the
    // cursor stays where it is.
    if (!shortName || model->markListed(shortName, path, line) < 0)
        return;
    grid->SetGridCursor(model->selectedRow, 0);
    grid->MakeCellVisible(model->selectedRow, 0);
    grid->ForceRefresh();
}

void LocatorPanel::SelectEntityAndSync(bool first, bool second)
{
    if (model->selectedRow < 0)
        return;
    // The flags pick the column that is recorded: the first selects Declared In, the second File,
    // and neither selects Entity.
    LocColumn column = first ? LOC_DECLARED_IN : second ? LOC_FILE
                                                        : LOC_ENTITY;
    EntitySelection selection;
    selection.viewsGiven = true;
    // viewsGiven tells the followers that selection.views, filled here by the model, lists the
    // views to sync.
    int entry = model->recordEntity(model->selectedRow, column, &selection.views);
    if (entry <= 0) {
        // A row whose entity cannot be recorded is deselected, and nothing is followed.
        model->selectedRow = -1;
        return;
    }
    selection.entry = entry;
    viewsFollow(selection);
}
