// dirgrid.cpp - the files grid of the Sources page as cells, clicks and popups.
#include "guicore/dirgrid.h"

#include "runtime/fil.h"

// True for the plain corner and for the corners of the three file kinds. Show uses it to spot an
// entry that ended a branch and must become a tee once another entry follows it.
bool dirgridIsCorner(DirGridPicture p)
{
    return p == DGP_CORNER || p == DGP_CORNER_PROJECT || p == DGP_CORNER_OTHER || p == DGP_CORNER_INVALID;
}

// Folder pictures are only the closed, disabled and open ones.
bool dirgridIsFolder(DirGridPicture p)
{
    return p == DGP_FOLDER_CLOSED || p == DGP_FOLDER_DISABLED || p == DGP_FOLDER_OPEN;
}

// Files draw either a tee or a corner of the project, other or invalid kind. The plain DGP_TEE and
// DGP_CORNER only join folders, so they do not count as files.
bool dirgridIsFile(DirGridPicture p)
{
    return p == DGP_TEE_PROJECT || p == DGP_TEE_OTHER || p == DGP_TEE_INVALID ||
           p == DGP_CORNER_PROJECT || p == DGP_CORNER_OTHER || p == DGP_CORNER_INVALID;
}

// Maps each corner to the tee of the same kind and passes every other picture through unchanged.
// For example, DGP_CORNER_OTHER becomes DGP_TEE_OTHER when a later entry is drawn below it.
DirGridPicture dirgridTeeOf(DirGridPicture p)
{
    switch (p) {
    case DGP_CORNER: return DGP_TEE;
    case DGP_CORNER_PROJECT: return DGP_TEE_PROJECT;
    case DGP_CORNER_OTHER: return DGP_TEE_OTHER;
    case DGP_CORNER_INVALID: return DGP_TEE_INVALID;
    default: return p;
    }
}

// The reverse of dirgridTeeOf. Show uses it to turn the tee of an open folder's last shown file
// into a corner.
DirGridPicture dirgridCornerOf(DirGridPicture p)
{
    switch (p) {
    case DGP_TEE: return DGP_CORNER;
    case DGP_TEE_PROJECT: return DGP_CORNER_PROJECT;
    case DGP_TEE_OTHER: return DGP_CORNER_OTHER;
    case DGP_TEE_INVALID: return DGP_CORNER_INVALID;
    default: return p;
    }
}

// Any position outside the grid gives one shared empty cell (DGP_NONE, no text). Show can
// therefore look at row r - 1 or column d - 1 without checking bounds first.
const DirGridCell &DirGridModel::Cell(int row, int column) const
{
    static const DirGridCell none;
    if (row < 0 || column < 0 || row >= (int)cells.size() || column >= (int)cells[row].size())
        return none;
    return cells[row][column];
}

// Writes to a position outside the grid are dropped without notice.
void DirGridModel::Put(int row, int column, DirGridPicture picture)
{
    if (row >= 0 && column >= 0 && row < (int)cells.size() && column < (int)cells[row].size())
        cells[row][column].picture = picture;
}

// A row at depth d uses column d for its picture and d + 1 for its name, so the grid needs d + 2
// columns. For example, the first row at depth 3 widens every existing row to 5 cells. Returns the
// new row's index.
int DirGridModel::AddRow(DirectoryNode *node, const std::string &file, int depth)
{
    if (depth + 2 > columns) {
        columns = depth + 2;
        for (auto &row : cells)
            row.resize(columns);
    }
    rows.push_back({node, file, depth});
    cells.emplace_back(columns);
    return (int)rows.size() - 1;
}

// Appends the folder's row, then its shown files if it is open, then each sub-folder in the map
// order of children. Connector lines for rows at depth d are drawn in column d - 1. hasLater tells
// whether another sibling of this folder follows.
void DirGridModel::Show(const ProjectSources &sources, DirectoryNode *node, int d, bool hasLater)
{
    int r = AddRow(node, "", d);
    if (d >= 1) {
        // Join the row to the parent's picture: a vertical line up to the first picture in
        // the column, this row's corner, and the entry just above turned into a tee.
        for (int up = r - 1; up > 0 && Cell(up, d - 1).picture == DGP_NONE; up--)
            Put(up, d - 1, DGP_VLINE);
        // The corner at row r, column d - 1 hooks this folder onto its parent's line.
        Put(r, d - 1, DGP_CORNER);
        // The entry just above, in the parent's column, may be a corner: the parent's last file,
        // or an earlier sibling that had no later sibling. It turns into a tee of the same kind,
        // because this folder now follows it.
        if (dirgridIsCorner(Cell(r - 1, d - 1).picture))
            Put(r - 1, d - 1, dirgridTeeOf(Cell(r - 1, d - 1).picture));
    }
    cells[r][d + 1].text = node->name;
    // Closed folders add no file rows. A disabled closed folder gets its own picture, which
    // LeftClick will not open.
    if (!node->expanded) {
        Put(r, d, node->enabled ? DGP_FOLDER_CLOSED : DGP_FOLDER_DISABLED);
    } else {
        Put(r, d, DGP_FOLDER_OPEN);
        // lastFile is the row of the last shown file, or -1 when no file passes Shows.
        int lastFile = -1;
        for (const std::string &path : node->allFiles) {
            if (!sources.Shows(*node, path))
                continue;
            // File rows take the folder's depth, so their tee sits in column d, below the folder
            // picture. The picture cell holds the full path and the next cell holds the leaf name.
            int f = AddRow(node, path, d);
            // Invalid wins over project: a path in both sets is drawn as invalid.
            DirGridPicture p = node->invalidFiles.count(path)   ? DGP_TEE_INVALID
                               : node->projectFiles.count(path) ? DGP_TEE_PROJECT
                                                                : DGP_TEE_OTHER;
            Put(f, d, p);
            cells[f][d].text = path;
            cells[f][d + 1].text = filLeafPart(path);
            lastFile = f;
        }
        if (lastFile >= 0)
            Put(lastFile, d, dirgridCornerOf(Cell(lastFile, d).picture));
        // Every child except the last is told that a sibling follows it.
        for (auto it = node->children.begin(); it != node->children.end(); ++it)
            Show(sources, it->second.get(), d + 1, std::next(it) != node->children.end());
    }
    // By now the rows of this folder's whole subtree have been added, and none of them touches
    // column d - 1. The walk up from the last row therefore fills that column with lines and stops
    // at this folder's corner at row r, which becomes DGP_TEE.
    if (hasLater && d >= 1) {
        // A later sibling follows: the line goes on down past this folder's rows.
        int last = (int)rows.size() - 1;
        int up = last;
        for (; up > 0 && Cell(up, d - 1).picture == DGP_NONE; up--)
            Put(up, d - 1, DGP_VLINE);
        Put(up, d - 1, DGP_TEE);
    }
}

// Two columns are enough for a lone root, which is at depth 0. Roots get no connectors, because
// Show only draws them for d >= 1.
void DirGridModel::Build(const ProjectSources &sources)
{
    rows.clear();
    cells.clear();
    columns = 2;
    for (const auto &root : sources.tree.roots)
        Show(sources, root.get(), 0, false);
}

// Folder rows react only to their picture column, and only when the folder is open or
// closed-enabled. File rows react to the picture or the name column, according to the kind drawn
// in the picture cell.
DirGridClick DirGridModel::LeftClick(int row, int column) const
{
    if (row < 0 || row >= (int)rows.size())
        return DGC_NONE;
    int at = rows[row].depth;
    if (rows[row].file.empty()) {
        if (column != at)
            return DGC_NONE;
        DirGridPicture p = Cell(row, at).picture;
        return p == DGP_FOLDER_OPEN ? DGC_CLOSE : p == DGP_FOLDER_CLOSED ? DGC_OPEN
                                                                         : DGC_NONE;
    }
    if (column != at && column != at + 1)
        return DGC_NONE;
    DirGridPicture p = Cell(row, at).picture;
    if (p == DGP_TEE_PROJECT || p == DGP_CORNER_PROJECT)
        return DGC_UNPARSE;
    if (p == DGP_TEE_OTHER || p == DGP_CORNER_OTHER)
        return DGC_PARSE;
    return DGC_NONE;
}

int DirGridModel::RightClickRow(int row, int column) const
{
    if (row < 0 || row >= (int)rows.size() || column < rows[row].depth)
        return -1;
    return row;
}

// Folder rows get the full list, file rows get one entry chosen by their picture, and separators
// have id -1. The filter-dependent and show entries are greyed out while the folder is disabled.
// Show All is offered only when showAll is off, and the filtered view only when it is on.
std::vector<DirGridMenuItem> DirGridModel::Popup(int row, const std::string &filter) const
{
    std::vector<DirGridMenuItem> menu;
    if (row < 0 || row >= (int)rows.size())
        return menu;
    const DirGridRow &r = rows[row];
    if (r.file.empty()) {
        const DirectoryNode *node = r.node;
        bool on = node->enabled != 0;
        menu.push_back({DGM_SHOW_FILTERED, "Show Project Files and All Current \"" + filter + "\" Files",
                        on && node->showAll, true});
        menu.push_back({DGM_SHOW_ALL, "Show All Files", on && !node->showAll, true});
        menu.push_back({DGM_REMOVE_ALL, "Remove All Files From Project", on, true});
        menu.push_back({DGM_ADD_ALL, "Add All \"" + filter + "\" Files to Project", on, true});
        menu.push_back({-1, "", true, true});
        if (on)
            menu.push_back({DGM_DISABLE, "Disable Parsing", true, true});
        else
            menu.push_back({DGM_ENABLE, "Enable Parsing", true, true});
        menu.push_back({DGM_IN_DIRECTORY, "In Directory \"" + node->name + "\" ...", true, false});
        menu.push_back({-1, "", true, false});
        menu.push_back({DGM_REMOVE_DIRECTORY, "Remove Directory", true, false});
        return menu;
    }
    // Plain tee or corner pictures never occur on file rows, so a file row gets exactly one entry.
    // Any other picture yields an empty menu.
    DirGridPicture p = Cell(row, r.depth).picture;
    if (p == DGP_TEE_INVALID || p == DGP_CORNER_INVALID)
        menu.push_back({DGM_REMOVE_INVALID, "Remove Invalid File from Project"});
    else if (p == DGP_TEE_PROJECT || p == DGP_CORNER_PROJECT)
        menu.push_back({DGM_DO_NOT_PARSE, "Do Not Parse File"});
    else if (p == DGP_TEE_OTHER || p == DGP_CORNER_OTHER)
        menu.push_back({DGM_PARSE, "Parse File"});
    return menu;
}

// A linear search that returns the first row matching both the folder and the file. Passing an
// empty file finds the folder's own row.
int DirGridModel::RowOf(const DirectoryNode *node, const std::string &file) const
{
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i].node == node && rows[i].file == file)
            return (int)i;
    return -1;
}
