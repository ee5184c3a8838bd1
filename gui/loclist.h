// loclist.h - the main window's arithmetic of the entity list without the toolkit: how
// many grid rows the list shows, and the entity list as a text file.
#ifndef VLK_GUI_LOCLIST_H
#define VLK_GUI_LOCLIST_H

#include <string>

class LocatorModel;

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
// Writes the text to path; 1 written, 0 when the file could not be written.
int locEntityListWrite(const std::string &path, const std::string &text);

#endif
