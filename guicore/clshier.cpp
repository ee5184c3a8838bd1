// clshier.cpp - the class browser's class hierarchy, its member partition and display
// flags and the cell matrix of the display grids.
#include "guicore/clshier.h"

#include <algorithm>

#include "browse/classbr.h"
#include "browse/maini.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// The name of a history entry as the browsing services give it, without the brackets
// that a bracketed attribute text may keep.
std::string clshier_name(int entry)
{
    // The buffer that mainiHistoryName fills is released with memFree whenever it is non-null,
    // even when the call reports failure, so no text is kept past this function.
    char *text = nullptr;
    std::string name;
    if (mainiHistoryName(entry, &text) && text) name = text;
    if (text) memFree(text, "clshier_name");
    // The brackets go only when the name both starts and ends with them: "[Base]" gives "Base",
    // "[Base" stays as it is, and "[]" gives an empty name.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    return name;
}

// Adds a node, then its whole base subtree, then moves to its next sibling. For a root R with
// bases A (which has base A1) and B, the order is R, A, A1, B. This is the same order in which the
// member counts partition the member list.
void clshier_preorder(ClassNode *node, std::vector<ClassNode *> &out)
{
    // Iterative over the sibling chain, recursive over the depth (bounded by the depth limit).
    for (; node; node = node->nextSibling) {
        out.push_back(node);
        clshier_preorder(node->firstBase, out);
    }
}

// Toggles are found by their picture, not their role, so hit and nameNodeAt can recognise them
// from any cell of the row.
bool clshier_isToggle(const ClassCell &c)
{
    return c.picture == CELL_IN_DISPLAY || c.picture == CELL_NOT_IN_DISPLAY;
}

}  // namespace

// Each node is held by a unique_ptr, so the pointer returned here stays valid when the vector
// grows.
ClassNode *ClassHierarchy::newNode()
{
    nodes.push_back(std::make_unique<ClassNode>());
    return nodes.back().get();
}

// The root keeps access 0 and isVirtual 0. Members are not counted here; loadMembers must run
// before the flags or nodeOfMember mean anything.
ClassHierarchy::ClassHierarchy(int classEntry)
{
    rootNode = newNode();
    rootNode->classEntry = classEntry;
    rootNode->name = clshier_name(classEntry);
    rootNode->isStruct = mainiClassIsStruct(classEntry) ? 1 : 0;
    buildBases(rootNode, 0);
}

void ClassHierarchy::buildBases(ClassNode *node, int depth)
{
    // A node at the depth limit stays in the tree but is given no bases.
    if (depth >= CLASS_HIERARCHY_MAX_DEPTH) return;
    // A base named like one of the classes it is a base of closes a cycle: it gets no bases.
    for (ClassNode *up = node->parent; up; up = up->parent)
        if (up->name == node->name && !node->name.empty()) return;
    // The load fills the arrays that mainiClassSuperGet and mainiClassSuperIsStruct read by index
    // i. It returns how many bases there are.
    int n = mainiClassSupersLoad(node->classEntry);
    if (n <= 0) return;
    // The base-class arrays are replaced by the next load, so every child of this node is
    // made before any of them loads its own bases.
    ClassNode *last = nullptr;
    // The node limit is checked before each child is made. With 4095 nodes only one more child is
    // added, and every later base, here or in any later node, is dropped.
    for (int i = 0; i < n && (int)nodes.size() < CLASS_HIERARCHY_MAX_NODES; i++) {
        int access = 0, isVirtual = 0;
        // A base that the service does not give is skipped; the loop goes on with the next index.
        if (!mainiClassSuperGet(i, &access, &isVirtual)) continue;
        ClassNode *child = newNode();
        // The child's entry is read as the history count right after mainiClassSuperGet succeeds,
        // so the two calls must stay in this order.
        child->classEntry = mainiHistoryCount();
        child->access = access;
        child->isVirtual = isVirtual;
        child->isStruct = mainiClassSuperIsStruct(i) ? 1 : 0;
        child->parent = node;
        (last ? last->nextSibling : node->firstBase) = child;
        last = child;
    }
    // Each name is set before that child recurses, because the cycle check in the child's
    // buildBases compares its name with its ancestors' names.
    for (ClassNode *child = node->firstBase; child; child = child->nextSibling)
        child->name = clshier_name(child->classEntry);
    for (ClassNode *child = node->firstBase; child; child = child->nextSibling)
        buildBases(child, depth + 1);
}

// The root's own count comes from mainiClassDisplayAdd. Each base's count is loaded against the
// root's display position, with the added result passed on as 1 or 0. Negative counts become 0, so
// the partition never shrinks the list.
void ClassHierarchy::loadMembers()
{
    int position = 0, count = 0;
    bool added = mainiClassDisplayAdd(rootNode->classEntry, &position, &count);
    rootNode->displayPosition = position;
    rootNode->memberCount = std::max(count, 0);
    for (ClassNode *node : preorder())
        if (node != rootNode)
            node->memberCount = std::max(mainiClassMembersLoad(node->classEntry, position, added ? 1 : 0), 0);
    computeDisplayFlags();
}

// Rebuilds the flags in preorder. For a root with 3 members shown and a base with 2 hidden, the
// flags are 1,1,1,0,0 and shown is 3.
void ClassHierarchy::computeDisplayFlags()
{
    flags.clear();
    shown = 0;
    for (ClassNode *node : preorder()) {
        flags.insert(flags.end(), (size_t)node->memberCount, node->inDisplay ? 1 : 0);
        if (node->inDisplay) shown += node->memberCount;
    }
}

bool ClassHierarchy::isDisplayed(int member) const
{
    return member >= 0 && member < (int)flags.size() && flags[(size_t)member] != 0;
}

// Member m belongs to the first node at which the running count reaches m + 1. With counts 3 and
// 2, m = 3 gives a sum of 3 at the root (too small) and 5 at the base, so the base is returned. An
// m of 5 or more gives null.
ClassNode *ClassHierarchy::nodeOfMember(int member) const
{
    if (member < 0) return nullptr;
    int sum = 0;
    for (ClassNode *node : preorder()) {
        sum += node->memberCount;
        if (sum >= member + 1) return node;
    }
    return nullptr;
}

std::vector<ClassNode *> ClassHierarchy::preorder() const
{
    std::vector<ClassNode *> out;
    clshier_preorder(rootNode, out);
    return out;
}

// Starting from firstBase leaves out the node itself and its own siblings but includes every one
// of its bases.
std::vector<ClassNode *> ClassHierarchy::below(const ClassNode *node) const
{
    std::vector<ClassNode *> out;
    if (node) clshier_preorder(node->firstBase, out);
    return out;
}

// A null node changes nothing, but the flags are still recomputed.
void ClassHierarchy::setDisplay(ClassNode *node, int on)
{
    if (node) node->inDisplay = on ? 1 : 0;
    computeDisplayFlags();
}

void ClassHierarchy::setDisplayBelow(const ClassNode *node, int on)
{
    for (ClassNode *n : below(node)) n->inDisplay = on ? 1 : 0;
    computeDisplayFlags();
}

// The comparison is exact and case-sensitive, and the root is matched too.
void ClassHierarchy::setDisplayByName(const std::string &name, int on)
{
    for (ClassNode *n : preorder())
        if (n->name == name) n->inDisplay = on ? 1 : 0;
    computeDisplayFlags();
}

// The cell matrix.

void ClassCellMatrix::clear()
{
    cells.clear();
    columnCount = 0;
}

const ClassCell &ClassCellMatrix::at(int row, int column) const
{
    // Out-of-range reads return this shared empty cell. This lets hit and nameNodeAt probe columns
    // such as b - 1 or column - 3 without bounds checks.
    static const ClassCell none;
    if (row < 0 || row >= rows() || column < 0 || column >= columnCount) return none;
    return cells[(size_t)row][(size_t)column];
}

// Unchecked, so it must be given only cells that drawNode has already created.
ClassCell &ClassCellMatrix::cell(int row, int column)
{
    return cells[(size_t)row][(size_t)column];
}

// Every existing row is widened. New rows are created at the current width, so all rows keep the
// same length.
void ClassCellMatrix::addColumns(int count)
{
    columnCount += count;
    for (auto &row : cells) row.resize((size_t)columnCount);
}

void ClassCellMatrix::draw(const ClassHierarchy &hierarchy, bool expandAll)
{
    clear();
    // Nodes under a collapsed node are not drawn, so they keep the -1 set here.
    for (ClassNode *node : hierarchy.preorder()) node->row = node->column = -1;
    if (!hierarchy.root()) return;
    // Four columns hold the root's marker, toggle, access cell and name.
    addColumns(4);
    drawNode(hierarchy.root(), 0, expandAll);
}

void ClassCellMatrix::drawNode(ClassNode *node, int a, bool expandAll)
{
    // Recursion follows the depth only; the siblings are drawn in this loop.
    for (; node; node = node->nextSibling) {
        // Rows are handed out in drawing order: a sibling is drawn only after the whole drawn
        // subtree of the sibling before it.
        int r = rows();
        cells.emplace_back((size_t)columnCount);
        node->row = r;
        node->column = a;
        bool open = node->expanded || expandAll;
        // An open node with bases gets EXPANDED and an open node without bases gets LEAF. A closed
        // node gets COLLAPSED even when it has no bases.
        cell(r, a) = ClassCell{open ? (node->hasBases() ? CELL_EXPANDED : CELL_LEAF) : CELL_COLLAPSED, "", false, CELL_ROLE_MARKER, node};
        cell(r, a + 1) = ClassCell{node->inDisplay ? CELL_IN_DISPLAY : CELL_NOT_IN_DISPLAY, "", false, CELL_ROLE_TOGGLE, node};
        int access = node->access == CLASS_ACCESS_PRIVATE ? CELL_PRIVATE : node->access == CLASS_ACCESS_PUBLIC  ? CELL_PUBLIC
                                                                       : node->access == CLASS_ACCESS_PROTECTED ? CELL_PROTECTED
                                                                                                                : CELL_PICTURE_NONE;
        // A node without an access icon (the root) gets the text " ", so its cell is not empty. A
        // click there stops on it and finds the toggle at b - 1.
        cell(r, a + 2) = ClassCell{access, access ? "" : " ", false, CELL_ROLE_ACCESS, node};
        cell(r, a + 3) = ClassCell{CELL_PICTURE_NONE, node->name, open && node->isStruct, CELL_ROLE_NAME, node};
        if (node->parent) {
            int c = a - 1;
            for (int i = r - 1; i > 0 && cell(i, c).picture == CELL_PICTURE_NONE; i--)
                cell(i, c) = ClassCell{CELL_VERTICAL, "", false, CELL_ROLE_CONNECTOR, nullptr};
            cell(r, c) = ClassCell{CELL_CORNER, "", false, CELL_ROLE_CONNECTOR, nullptr};
            if (r > 0 && cell(r - 1, c).picture == CELL_CORNER) cell(r - 1, c).picture = CELL_TEE;
        }
        if (open && node->hasBases()) {
            // The children's names land at column a + 5, so three columns are added when that
            // column does not yet exist.
            if (a + 5 >= columnCount) addColumns(3);
            drawNode(node->firstBase, a + 2, expandAll);
        }
        if (node->nextSibling && open && node->parent) cell(r, a - 1).picture = CELL_TEE;
    }
}

// Only the toggle pictures change; rows, columns and the nodes' cells stay as they were drawn.
void ClassCellMatrix::refreshToggles()
{
    for (auto &row : cells)
        for (ClassCell &c : row)
            if (c.role == CELL_ROLE_TOGGLE && c.node) c.picture = c.node->inDisplay ? CELL_IN_DISPLAY : CELL_NOT_IN_DISPLAY;
}

ClassCellHit ClassCellMatrix::hit(int row, int column) const
{
    ClassCellHit h;
    if (row < 0 || row >= rows() || columnCount == 0) return h;
    // A click right of the last column is moved onto the last column, then moved left until it
    // reaches a filled cell.
    int b = std::clamp(column, 0, columnCount - 1);
    while (b >= 0 && at(row, b).empty()) b--;
    if (b < 0) return h;
    h.row = row;
    h.column = b;
    const ClassCell &c = at(row, b);
    if (clshier_isToggle(c)) {
        h.action = CELL_ACTION_TOGGLE;
        h.toggleColumn = b;
        h.node = c.node;
    } else if (clshier_isToggle(at(row, b - 1))) {
        h.action = CELL_ACTION_TOGGLE;
        h.toggleColumn = b - 1;
        h.node = at(row, b - 1).node;
    } else if (c.picture == CELL_EXPANDED || c.picture == CELL_COLLAPSED) {
        h.action = CELL_ACTION_EXPANDER;
        h.node = c.node;
    } else if (ClassNode *n = nameNodeAt(row, b)) {
        h.action = CELL_ACTION_NAME;
        h.node = n;
    }
    return h;
}

ClassNode *ClassCellMatrix::nameNodeAt(int row, int column) const
{
    // A name at a + 3 has its toggle two columns left and its marker three left. The cell after
    // the name is one column further from each.
    if (clshier_isToggle(at(row, column - 2))) return nodeAt(row, column - 3);
    if (clshier_isToggle(at(row, column - 3))) return nodeAt(row, column - 4);
    return nullptr;
}

ClassNode *ClassCellMatrix::nodeAt(int row, int column) const
{
    const ClassCell &c = at(row, column);
    return c.role == CELL_ROLE_MARKER ? c.node : nullptr;
}

// The printout's plan.

int classFindIndex(const std::vector<std::string> &names, const std::string &text)
{
    // The scan assumes names are sorted. It compares with strICmp and returns the first name not
    // less than text.
    if (names.empty()) return -1;
    for (size_t i = 0; i < names.size(); i++)
        if (strICmp(names[i].c_str(), text.c_str()) >= 0) return (int)i;
    return (int)names.size() - 1;
}

// The display popup.

namespace {

// Each "&" is doubled, so the menu shows the name as it is written.
std::string clshier_menuText(const std::string &text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

}  // namespace

std::vector<ClassPopupItem> classDisplayPopup(const ClassNode &node)
{
    std::string name = clshier_menuText(node.name);
    std::vector<ClassPopupItem> items;
    // Only one of Add and Remove is offered, chosen by the node's current display flag. Entries
    // with id 0 are separators.
    if (node.inDisplay)
        items.push_back({CLASS_POPUP_REMOVE, "Remove member from display"});
    else
        items.push_back({CLASS_POPUP_ADD, "Add member to display"});
    items.push_back({0, ""});
    items.push_back({CLASS_POPUP_ADD_NAMED, "Add all Occurences of class \"" + name + "\" to display"});
    items.push_back({CLASS_POPUP_REMOVE_NAMED, "Remove all Occurences of class \"" + name + "\" from display"});
    // The inherited pair is offered only for a node that has bases.
    if (node.hasBases()) {
        items.push_back({0, ""});
        items.push_back({CLASS_POPUP_ADD_INHERITED, "Add All inherited members to display"});
        items.push_back({CLASS_POPUP_REMOVE_INHERITED, "Remove All inherited members from display"});
    }
    return items;
}

bool classDisplayCommand(ClassHierarchy &hierarchy, ClassNode *node, int id)
{
    if (!node) return false;
    switch (id) {
    case CLASS_POPUP_REMOVE: hierarchy.setDisplay(node, 0); return true;
    case CLASS_POPUP_ADD: hierarchy.setDisplay(node, 1); return true;
    case CLASS_POPUP_REMOVE_INHERITED: hierarchy.setDisplayBelow(node, 0); return true;
    case CLASS_POPUP_ADD_INHERITED: hierarchy.setDisplayBelow(node, 1); return true;
    // The named commands use the node's own name, so they reach this node and every other node
    // with that exact name.
    case CLASS_POPUP_REMOVE_NAMED: hierarchy.setDisplayByName(node->name, 0); return true;
    case CLASS_POPUP_ADD_NAMED: hierarchy.setDisplayByName(node->name, 1); return true;
    default: return false;
    }
}

// The member table of the printout.

namespace {

// Indexed by ClassMemberColumn value.
const char *const clshier_columnLabels[] = {"Name", "Access", "Class", "Kind", "Static", "Type", "Virtual", "Const", "Parameter"};

bool clshier_iconCapable(int column)
{
    return column == CLASS_COLUMN_ACCESS || column == CLASS_COLUMN_STATIC || column == CLASS_COLUMN_VIRTUAL || column == CLASS_COLUMN_CONST;
}

}  // namespace

ClassMemberRows::ClassMemberRows(const ClassHierarchy &hierarchy, const std::vector<int> &members,
                                 const std::vector<int> &columns, const std::vector<bool> &icons)
{
    for (size_t c = 0; c < columns.size(); c++) {
        int column = columns[c];
        // Column codes outside the nine are dropped, so shown, asIcons and each row keep the same
        // length.
        if (column < CLASS_COLUMN_NAME || column > CLASS_COLUMN_PARAMETER) continue;
        shown.push_back(column);
        // icons is indexed by column code, not by position. Only Access, Static, Virtual and Const
        // can show icons.
        asIcons.push_back(clshier_iconCapable(column) && (size_t)column < icons.size() && icons[(size_t)column]);
    }
    int p = hierarchy.displayPosition(), h = hierarchy.classEntry();
    int total = mainiClassDisplayMemberCount(p);
    // One extra slot beyond the member count is allocated; every slot starts as null.
    std::vector<const char *> names((size_t)std::max(total, 0) + 1, nullptr);
    if (total > 0) mainiClassMemberNames(p, names.data());
    for (int m : members) {
        // Members outside 0 to total - 1 give no row, so rowCount can be smaller than
        // members.size().
        if (m < 0 || m >= total) continue;
        int access = 0, kind = 0, isStatic = 0, isVirtual = 0, isConst = 0;
        const char *type = nullptr, *args = nullptr;
        mainiClassMemberInfo(h, p, m, &access, &kind, &isStatic, &isVirtual, &isConst, &type);
        mainiClassMemberArgs(h, p, m, &args);
        ClassNode *owner = hierarchy.nodeOfMember(m);
        std::vector<std::string> row;
        std::vector<int> icon;
        for (size_t c = 0; c < shown.size(); c++) {
            std::string text;
            int picture = 0;
            switch (shown[c]) {
            case CLASS_COLUMN_NAME: text = names[(size_t)m] ? names[(size_t)m] : ""; break;
            case CLASS_COLUMN_ACCESS:
                text = mainiClassFlagName(access);
                picture = access == CLASS_ACCESS_PRIVATE ? CELL_PRIVATE : access == CLASS_ACCESS_PUBLIC  ? CELL_PUBLIC
                                                                      : access == CLASS_ACCESS_PROTECTED ? CELL_PROTECTED
                                                                                                         : 0;
                break;
            case CLASS_COLUMN_CLASS: text = owner ? owner->name : ""; break;
            case CLASS_COLUMN_KIND: text = mainiClassFlagName(kind); break;
            case CLASS_COLUMN_STATIC:
                text = mainiClassFlagName(isStatic);
                // Only code 8 gives the static icon. Likewise, virtual uses 10 (virtual) or 12
                // (pure) and const uses 3; any other code shows no icon.
                picture = isStatic == 8 ? CLASS_ICON_STATIC : 0;
                break;
            case CLASS_COLUMN_TYPE: text = type ? type : ""; break;
            case CLASS_COLUMN_VIRTUAL:
                text = mainiClassFlagName(isVirtual);
                picture = isVirtual == 10 ? CLASS_ICON_VIRTUAL : isVirtual == 12 ? CLASS_ICON_PURE
                                                                                 : 0;
                break;
            case CLASS_COLUMN_CONST:
                text = mainiClassFlagName(isConst);
                picture = isConst == 3 ? CLASS_ICON_CONST : 0;
                break;
            case CLASS_COLUMN_PARAMETER: text = args ? args : ""; break;
            }
            // An icon column keeps only its picture and any other column keeps only its text, so
            // no cell carries both.
            if (asIcons[c]) text.clear();
            else picture = 0;
            row.push_back(text);
            icon.push_back(picture);
        }
        texts.push_back(std::move(row));
        pictures.push_back(std::move(icon));
    }
}

std::string ClassMemberRows::columnLabel(int column) const
{
    if (column < 0 || column >= columnCount()) return "";
    // Icon columns have an empty header label.
    return asIcons[(size_t)column] ? "" : clshier_columnLabels[shown[(size_t)column]];
}

bool ClassMemberRows::iconColumn(int column) const
{
    return column >= 0 && column < columnCount() && asIcons[(size_t)column];
}

std::string ClassMemberRows::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return "";
    return texts[(size_t)row][(size_t)column];
}

int ClassMemberRows::cellIcon(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return 0;
    return pictures[(size_t)row][(size_t)column];
}
