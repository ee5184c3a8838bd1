// dirgrid.h - the Sources page's files grid as cells: the folder tree of ProjectSources
// laid out one folder or file per row, with the pictures of folders, files and connecting
// lines, what a click on a cell does, and the folder and file popups.
//
// A folder at depth d (roots 0) has its folder picture in column d and its name in column
// d + 1; the files an open folder shows follow it with their picture in column d (a tee,
// the last one a corner) and their leaf name in column d + 1; then its sub-folders at depth
// d + 1, each followed by its own rows. Vertical lines join a folder's picture to its later
// entries. A file's picture cell also holds its full path.
//
// The model keeps pointers into the tree: rebuild it after every change of the tree's
// shape.
#ifndef VLK_GUI_DIRGRID_H
#define VLK_GUI_DIRGRID_H

#include <string>
#include <vector>

#include "guicore/dirtree.h"

enum DirGridPicture {
    DGP_NONE,
    DGP_FOLDER_CLOSED,
    DGP_FOLDER_DISABLED,
    DGP_FOLDER_OPEN,
    DGP_TEE,
    DGP_TEE_PROJECT,
    DGP_TEE_OTHER,
    DGP_TEE_INVALID,
    DGP_CORNER,
    DGP_CORNER_PROJECT,
    DGP_CORNER_OTHER,
    DGP_CORNER_INVALID,
    DGP_VLINE
};

bool dirgridIsCorner(DirGridPicture p);
bool dirgridIsFolder(DirGridPicture p);
bool dirgridIsFile(DirGridPicture p);
DirGridPicture dirgridTeeOf(DirGridPicture corner);
DirGridPicture dirgridCornerOf(DirGridPicture tee);

struct DirGridCell {
    DirGridPicture picture = DGP_NONE;
    std::string text;  // a name, or a file's full path in its picture cell
};

struct DirGridRow {
    DirectoryNode *node = nullptr;  // the folder of the row, or the file's folder
    std::string file;               // empty for a folder row
    int depth = 0;                  // the picture's column
};

// What a left click does.
enum DirGridClick { DGC_NONE,
                    DGC_OPEN,
                    DGC_CLOSE,
                    DGC_PARSE,
                    DGC_UNPARSE };

// Popup command ids.
enum {
    DGM_SHOW_ALL = 1,
    DGM_REMOVE_ALL = 2,
    DGM_ADD_ALL = 3,
    DGM_DISABLE = 4,
    DGM_ENABLE = 5,
    DGM_REMOVE_DIRECTORY = 6,
    DGM_REMOVE_INVALID = 7,
    DGM_DO_NOT_PARSE = 8,
    DGM_PARSE = 9,
    DGM_SHOW_FILTERED = 10,
    DGM_IN_DIRECTORY = 20
};

struct DirGridMenuItem {
    int id;  // -1 separator
    std::string label;
    bool enabled = true;
    bool inSubmenu = false;  // an entry of the "In Directory" sub-menu
};

class DirGridModel {
public:
    std::vector<DirGridRow> rows;
    std::vector<std::vector<DirGridCell>> cells;  // [row][column], every row as wide
    int columns = 2;

    void Build(const ProjectSources &sources);
    const DirGridCell &Cell(int row, int column) const;

    // The left click on (row, column): a folder picture opens or closes its folder (a
    // disabled closed folder does not open); a file's picture or name flips a project file
    // off and another file on; a missing file does not react.
    DirGridClick LeftClick(int row, int column) const;
    // The row a right click on (row, column) names: any cell from the row's picture column
    // rightwards; -1 left of it or outside the grid.
    int RightClickRow(int row, int column) const;
    // The popup of a row (empty: none).
    std::vector<DirGridMenuItem> Popup(int row, const std::string &filterText) const;
    // The row of a folder or file, or -1.
    int RowOf(const DirectoryNode *node, const std::string &file = std::string()) const;

private:
    void Put(int row, int column, DirGridPicture picture);
    int AddRow(DirectoryNode *node, const std::string &file, int depth);
    void Show(const ProjectSources &sources, DirectoryNode *node, int depth, bool hasLater);
};

#endif
