// loclist.h - the main window's arithmetic of the entity list without the toolkit: how
// many grid rows the list shows, and the entity list as a text file.
#ifndef VLK_GUI_LOCLIST_H
#define VLK_GUI_LOCLIST_H

#include <string>
#include <vector>

class LocatorModel;
struct LocatorColumns;

// Saved widths of the locator's columns (LOCATOR viewentw, viewtypew, viewdeclaredinw,
// viewfilew; 80 each by default).
struct LocatorWidths {
    int entity = 80, kind = 80, declaredIn = 80, file = 80;
};
// The width of each grid column, by grid position, from the saved widths.
std::vector<int> locColumnWidths(const LocatorColumns &columns, const LocatorWidths &saved);
// The widths to save from the grid's widths by position: a shown column gives its grid
// width, a hidden one keeps its saved width; a width below 1 keeps the saved one too.
LocatorWidths locSavedWidths(const LocatorColumns &columns, const std::vector<int> &gridWidths,
                             const LocatorWidths &saved);
// Widths for a locator whose settings hold none: the shown columns share `available`
// pixels, Entity 3 parts, Kind 2, Declared In 3 and File 4 (paths are the longest texts);
// a hidden column gets the share it would have with all four shown. Never below 80.
LocatorWidths locDefaultWidths(const LocatorColumns &columns, int available);

// Rows that fit the list rectangle: (gridHeight - labelHeight - scrollBarHeight) / rowHeight,
// at least 1 and at most the row total (itself at least 1); 1 without an open database.
int locVisibleRows(int gridHeight, int labelHeight, int scrollBarHeight, int rowHeight, bool databaseOpen,
                   int total);
// Grid rows to keep for n listed entities when r rows fit: n when fewer than r, else r; 0
// for none.
int locGridRows(int listed, int fit);

// The listed entities as text, lines ending in "\n": "Database: <path> ", the line
// "Entity List [ <mode>: <group>   Filtered by: <search text>[,<column>:<filter text>] ]",
// a blank line, the column labels, a line of "-" and one line per listed row, each column
// filled with blanks to 2 more than its longest text or its label. The Entity column is
// always written, another only when one of its texts is not empty.
std::string locEntityListText(const LocatorModel &model, const std::string &databasePath,
                              const std::string &modeLabel, const std::string &groupLabel);

#endif
