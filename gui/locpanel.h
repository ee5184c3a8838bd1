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

#include "gui/entsource.h"
#include "gui/locmodel.h"

class LocatorTable;

extern std::function<int(const std::vector<MenuItem> &)> locatorPopupChooser;

class LocatorGrid : public wxGrid {
public:
    LocatorGrid(wxWindow *parent, LocatorModel &model);

    // Brings the grid's rows, columns, labels and sort mark to the model's state.
    void Refill();
    // The entity popup of a cell and the command chosen from it; the command id (0 none).
    int EntityPopup(int row, int col, const wxPoint &where);
    // The column menu of a label and its command; the command id (0 none).
    int ColumnMenu(int col, const wxPoint &where);
    // A left click on a cell: selects it, and with a synced drawing or File Browser open,
    // they follow the entity the cell names.
    void CellClick(int row, int col);
    // A click on a column label: sorts by it, or reverses the list on the sort column.
    void LabelClick(int col);

private:
    LocatorModel &model;
    LocatorTable *table;  // owned by the grid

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
    void SetTitle(const std::string &title);
    void EnableSearchControls(bool on);
    // The editor client's selection: the name becomes the search text, the mode Kind with
    // the first of its groups that lists the name (the list shown now keeps its filter),
    // and the row of the entity found by name (through file, line and column when file is
    // given, else the first row) is selected and followed by the synchronised views. The
    // row, -1 when no group lists the name.
    int SelectByName(const std::string &name, const std::string *file, long line, long column);

    wxStaticText *projectLabel;
    wxStaticText *titleLabel;
    wxChoice *modeChoice, *groupChoice, *searchModeChoice;
    wxTextCtrl *searchText;
    wxButton *searchButton;

private:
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
