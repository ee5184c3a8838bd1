// locpanel.h - the entity locator's windows: LocatorPanel (project label, the entity grid,
// the search row and the mode and group choices) and LocatorGrid, a read-only wxGrid over a
// virtual table that reads the LocatorModel's shown rows, so a database of any size lists
// without copying its texts. Every decision is the model's (locmodel.h); these classes
// pass the user's commands to it and show its state.
//
// Popups run through GetPopupMenuSelectionFromUser, so a chosen command runs after the
// menu is gone. locatorPopupChooser, when set, stands in for the menu: it gets the items
// the menu would show and returns the chosen id (0 for none).
#ifndef VLK_GUI_LOCPANEL_H
#define VLK_GUI_LOCPANEL_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "guicore/entsource.h"
#include "guicore/hub.h"
#include "guicore/loclist.h"
#include "guicore/locmodel.h"

class LocatorTable;

extern std::function<int(const std::vector<MenuItem> &)> locatorPopupChooser;

class LocatorGrid : public wxGrid {
public:
    LocatorGrid(wxWindow *parent, LocatorModel &model);

    // Brings the grid's rows, columns, labels and sort mark to the model's state, then
    // calls onRefilled (the panel's summary line follows).
    void Refill();
    std::function<void()> onRefilled;
    // The entity popup of a cell and the command chosen from it; the command id (0 none).
    int EntityPopup(int row, int col, const wxPoint &where);
    // The column menu of a label and its command; the command id (0 none).
    int ColumnMenu(int col, const wxPoint &where);
    // A left click on a cell: selects it, and with a synced drawing or File Browser open,
    // they follow the entity the cell names.
    void CellClick(int row, int col);
    // A click on a column label: sorts by it, or reverses the list on the sort column.
    void LabelClick(int col);
    // A double click on a label's border: the column fits the widest text of the shown
    // rows (20 pixels more, at least 30). The new width, or -1 when nothing is listed.
    int FitColumn(int col);
    // Moves the list by delta rows (Up, Down, Page Up and Page Down each move it by one).
    void ScrollRows(int delta);
    // Index of the first row in view.
    int TopRow() const;
    // Drops the highlighted cell (the entity the synced views follow).
    void ClearHighlight();

    // Column widths, kept by what each column shows, so hiding and showing columns keeps
    // them; every Refill applies them, and a drag or fit of a column updates them.
    LocatorWidths widths;
    // The widths came from the settings or a column was sized since; else the columns
    // take their default shares of the grid's width whenever it changes.
    bool widthsKnown = false;
    // A clicked cell's entity is being followed: the highlight stays on that cell.
    bool followingClick = false;

private:
    LocatorModel &model;
    LocatorTable *table;  // owned by the grid

public:
    // The columns take their default shares of the grid's width (widthsKnown stays false).
    void ShareWidths();

private:
    void ApplyWidths();
    void TakeWidths();
    void OnColSize(wxGridSizeEvent &event);
    void OnColAutoSize(wxGridSizeEvent &event);
    void OnKey(wxKeyEvent &event);

    int Choose(const std::vector<MenuItem> &items, const wxPoint &where);
    void RunEntityCommand(int id, int entry, int row, int col);
    // User tool number for history entry entry, started by the main frame.
    void RunTool(int number, int entry);
    void Status(const std::string &text);
    void OnCellLeftClick(wxGridEvent &event);
    void OnCellRightClick(wxGridEvent &event);
    void OnLabelLeftClick(wxGridEvent &event);
    void OnLabelRightClick(wxGridEvent &event);
};

class LocatorPanel : public wxPanel {
public:
    explicit LocatorPanel(wxWindow *parent);
    ~LocatorPanel() override;

    LocatorModel &Model() { return *model; }
    LocatorGrid *Grid() { return grid; }

    // Database closed: the list empties, the mode is Kind, the group choice a placeholder.
    void Reset();
    // Database opened: the groups, the entities of the selected libraries, the search.
    void LoadKinds(const std::vector<int> &libraries);
    // LoadKinds and the project label.
    void Reload(const std::vector<int> &libraries, const std::string &projectName);
    // Runs the search with the typed text (the Search button and Enter).
    void Search();
    // Types text into the search field and runs the search; the rows shown.
    int SearchFor(const std::string &text);
    void SetTitle(const std::string &title);
    // The header's project name ("Project: name"); "" shows none.
    void SetProjectName(const std::string &name);
    void EnableSearchControls(bool on);
    // The editor client's selection: lists the entities named name (the search text becomes
    // name; the mode, group and a filter by selection stay), selects the row of the entity
    // at file, line and column (when file is given, else the first row), shows it and makes
    // the synced views follow it (SelectEntityAndSync). The selected row, or -1
    // when no entity of that name is listed or no database is open.
    int SelectEntity(const std::string &name, const std::string *file, long line, long column);
    // SelectEntity in mode Kind with the first of its groups that lists the entity at the
    // place (with a file), else the first that lists the name (the list shown now keeps its
    // filter when it lists the name): what the editor client's selection does, since the
    // first group alone (the files) never lists a function, and a class named at its
    // declaration is listed after the constructors of the same name. When no group lists
    // it (-1), the locator shows again what it showed before: list, choices, search text,
    // selection and scroll position.
    int SelectByName(const std::string &name, const std::string *file, long line, long column);
    // Records the entity of the selected row (its declared-in entity with first, its file
    // with second) and makes the synced drawings and File Browsers follow it (viewsFollow);
    // an entity that cannot be recorded drops the selection.
    void SelectEntityAndSync(bool first, bool second);

    wxStaticText *projectLabel;
    wxStaticText *titleLabel;
    wxStaticText *summaryLabel;  // the model's summary: count, search, filter, sort
    wxStaticText *hintLabel;     // the model's pattern hint, wrapped to the panel; hidden when none
    wxChoice *modeChoice, *groupChoice, *searchModeChoice;
    wxTextCtrl *searchText;
    wxButton *searchButton;

private:
    // Shows the model's pattern hint wrapped to the panel's width, or hides the line.
    void ShowHint();
    // An entity was selected (the hub's entitySelected): its row, when listed, is marked
    // and scrolled into view, as the synchronised views show it.
    void Follow(const EntitySelection &selection);
    HubLink onSelected;
    std::string hintShown;
    std::unique_ptr<EntitySource> source;
    std::unique_ptr<LocatorModel> model;
    LocatorGrid *grid;

    void FillGroups();
    void Done(int status);
    void OnModeChoice(wxCommandEvent &event);
    void OnGroupChoice(wxCommandEvent &event);
    void OnSearchOptionChoice(wxCommandEvent &event);
    void OnSearch(wxCommandEvent &event);
};

#endif
