// clshier.h - the class browser's hierarchy of one class (the class, its direct bases and
// theirs, recursively), which classes contribute which members, which of them are listed,
// and the cell matrix in which the member display grids draw the tree.
//
// A ClassHierarchy is built from the browsing services (browse/classbr.h) and owns its
// nodes; node pointers stay valid for the hierarchy's life. Classes are named by entity
// history entries only: building appends one entry per base class, loading the members
// appends none.
//
// Members: loadMembers adds the class to the browsing services' displayed classes; the
// class's member list is its own members followed by each base class's non-private members
// in preorder (a node, its bases, then its next sibling), and the nodes' member counts
// partition that list in the same order. Display flags hold one int per member (1 listed);
// computeDisplayFlags refreshes them from the nodes' display flags.
//
// The tree is finite whatever the database holds: a base class that names one of its own
// derived classes (a cycle in a faulty source) is kept as a node without bases, a class
// CLASS_HIERARCHY_MAX_DEPTH levels below the root gets no bases, and the tree stops growing
// at CLASS_HIERARCHY_MAX_NODES nodes (so a display grid's matrix stays small).
//
// ClassCellMatrix is what a display grid paints: rows of cells of 16 pixels, one row per
// drawn node, the node at column a holding its marker at a, its display toggle at a + 1,
// its access icon at a + 2 and its name at a + 3; its bases at column a + 2. Connectors
// (vertical line, corner, tee) fill column a - 1 up to the derived class's row.
#ifndef VLK_GUI_CLSHIER_H
#define VLK_GUI_CLSHIER_H

#include <memory>
#include <string>
#include <vector>

enum { CLASS_HIERARCHY_MAX_NODES = 4096,
       CLASS_HIERARCHY_MAX_DEPTH = 64 };

// Access and virtual codes of an inheritance, as the browsing services give them.
enum { CLASS_ACCESS_PRIVATE = 5,
       CLASS_ACCESS_PROTECTED = 6,
       CLASS_ACCESS_PUBLIC = 7,
       CLASS_INHERIT_VIRTUAL = 10,
       CLASS_INHERIT_PLAIN = 11 };

struct ClassNode {
    std::string name;           // mainiHistoryName of its entry, without the brackets
    int expanded = 1;           // its bases are drawn
    int inDisplay = 1;          // its members are listed
    int column = -1, row = -1;  // cell of its marker when last drawn, -1 when not drawn
    ClassNode *firstBase = nullptr;
    ClassNode *nextSibling = nullptr;
    ClassNode *parent = nullptr;  // null for the root
    int classEntry = 0;
    int memberCount = 0;      // entries it contributes to the member list
    int displayPosition = 0;  // root only: position among the displayed classes
    int access = 0;           // 5, 6, 7; 0 for the root
    int isVirtual = 0;        // 10, 11; 0 for the root
    int isStruct = 0;

    bool hasBases() const { return firstBase != nullptr; }
};

class ClassHierarchy {
public:
    // Builds the tree of the class of history entry classEntry (a root without bases when
    // the entry names no class).
    explicit ClassHierarchy(int classEntry);
    ClassHierarchy(const ClassHierarchy &) = delete;
    ClassHierarchy &operator=(const ClassHierarchy &) = delete;

    ClassNode *root() const { return rootNode; }
    int classEntry() const { return rootNode->classEntry; }
    int displayPosition() const { return rootNode->displayPosition; }

    // Adds the class to the displayed classes and sets every node's member count; all
    // display flags become those of the nodes. Loading again recounts without appending.
    void loadMembers();
    // Sum of the member counts: the length of the flag array.
    int memberTotal() const { return (int)flags.size(); }

    void computeDisplayFlags();
    const std::vector<int> &displayFlags() const { return flags; }
    int displayedCount() const { return shown; }
    bool isDisplayed(int member) const;

    // The node that contributes member m (0-based), null when m is out of range.
    ClassNode *nodeOfMember(int member) const;
    // Its class entry, 0 when m is out of range.
    int classOfMember(int member) const
    {
        ClassNode *n = nodeOfMember(member);
        return n ? n->classEntry : 0;
    }

    // Every node in preorder.
    std::vector<ClassNode *> preorder() const;
    // Every node below node (all levels), in preorder, without node itself.
    std::vector<ClassNode *> below(const ClassNode *node) const;

    // The display commands; each leaves the flags recomputed.
    void setDisplay(ClassNode *node, int on);
    void setDisplayBelow(const ClassNode *node, int on);     // every node below it
    void setDisplayByName(const std::string &name, int on);  // every node of that exact name

private:
    void buildBases(ClassNode *node, int depth);
    ClassNode *newNode();
    std::vector<std::unique_ptr<ClassNode>> nodes;
    ClassNode *rootNode = nullptr;
    std::vector<int> flags;
    int shown = 0;
};

// What a cell of the display grid shows.
enum ClassCellPicture { CELL_PICTURE_NONE = 0,
                        CELL_TEE,
                        CELL_CORNER,
                        CELL_VERTICAL,
                        CELL_IN_DISPLAY,
                        CELL_NOT_IN_DISPLAY,
                        CELL_COLLAPSED,
                        CELL_EXPANDED,
                        CELL_LEAF,
                        CELL_PRIVATE,
                        CELL_PUBLIC,
                        CELL_PROTECTED };

// The cell's part of its node's row.
enum ClassCellRole { CELL_ROLE_NONE = 0,
                     CELL_ROLE_MARKER,
                     CELL_ROLE_TOGGLE,
                     CELL_ROLE_ACCESS,
                     CELL_ROLE_NAME,
                     CELL_ROLE_CONNECTOR };

struct ClassCell {
    int picture = CELL_PICTURE_NONE;
    std::string text;
    bool italic = false;
    int role = CELL_ROLE_NONE;
    ClassNode *node = nullptr;  // the row's node for marker, toggle, access and name cells

    bool empty() const { return picture == CELL_PICTURE_NONE && text.empty(); }
};

// What a click on a cell means.
enum ClassCellAction { CELL_ACTION_NONE = 0,
                       CELL_ACTION_TOGGLE,    // on a toggle or the access icon beside it
                       CELL_ACTION_EXPANDER,  // on an expanded or collapsed marker
                       CELL_ACTION_NAME };    // on a name or the cell after it

struct ClassCellHit {
    int action = CELL_ACTION_NONE;
    int row = -1, column = -1;  // the cell found (after moving left over empty cells)
    int toggleColumn = -1;      // for toggles: the toggle's column
    ClassNode *node = nullptr;
};

class ClassCellMatrix {
public:
    // Lays the tree out (every node expanded when expandAll is set); sets the nodes' rows
    // and columns. At least 4 columns while there is a root.
    void draw(const ClassHierarchy &hierarchy, bool expandAll = false);
    void clear();

    int rows() const { return (int)cells.size(); }
    int columns() const { return columnCount; }
    // A copy of an empty cell outside the matrix.
    const ClassCell &at(int row, int column) const;

    // Sets the toggle pictures from the nodes' display flags (after a display change made
    // in another grid drawing the same hierarchy).
    void refreshToggles();

    // The cell under a click at row and column: a row outside gives no cell; a column
    // beyond the last is the last; from there left over empty cells.
    ClassCellHit hit(int row, int column) const;
    // The node whose class a double click at the cell browses (its name or the cell after
    // it), null elsewhere.
    ClassNode *nameNodeAt(int row, int column) const;
    // The node whose marker is at that cell, null when none.
    ClassNode *nodeAt(int row, int column) const;

private:
    void drawNode(ClassNode *node, int column, bool expandAll);
    ClassCell &cell(int row, int column);
    void addColumns(int count);
    std::vector<std::vector<ClassCell>> cells;
    int columnCount = 0;
};

// The display popup of a toggle (ids 201 to 206; id 0 is a separator) and its commands.
enum { CLASS_POPUP_REMOVE = 201,
       CLASS_POPUP_ADD = 202,
       CLASS_POPUP_REMOVE_INHERITED = 203,
       CLASS_POPUP_ADD_INHERITED = 204,
       CLASS_POPUP_REMOVE_NAMED = 205,
       CLASS_POPUP_ADD_NAMED = 206 };

struct ClassPopupItem {
    int id = 0;
    std::string label;  // menu text: an "&" of a name is doubled
};

std::vector<ClassPopupItem> classDisplayPopup(const ClassNode &node);
// Applies command id to the hierarchy for node; false for another id or no node.
bool classDisplayCommand(ClassHierarchy &hierarchy, ClassNode *node, int id);

// The member attribute icons of the member grid, numbered after the cell pictures.
enum { CLASS_ICON_VIRTUAL = 100,
       CLASS_ICON_PURE,
       CLASS_ICON_STATIC,
       CLASS_ICON_CONST };

// What the printout lists of the displayed members: the member grid's shown columns in its
// order, each row a listed member. Icons are cell pictures (CELL_PRIVATE, CELL_PUBLIC,
// CELL_PROTECTED) or CLASS_ICON_*; 0 prints the text.
class ClassMemberTable {
public:
    virtual ~ClassMemberTable() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual std::string columnLabel(int column) const = 0;
    virtual bool iconColumn(int column) const = 0;
    virtual std::string cellText(int row, int column) const = 0;
    virtual int cellIcon(int row, int column) const = 0;
};

// The member grid's nine columns by what they show.
enum ClassMemberColumn { CLASS_COLUMN_NAME = 0,
                         CLASS_COLUMN_ACCESS,
                         CLASS_COLUMN_CLASS,
                         CLASS_COLUMN_KIND,
                         CLASS_COLUMN_STATIC,
                         CLASS_COLUMN_TYPE,
                         CLASS_COLUMN_VIRTUAL,
                         CLASS_COLUMN_CONST,
                         CLASS_COLUMN_PARAMETER };

// A member table read from the browsing services: the listed members (indexes into the
// hierarchy's member list) in the given columns, the Access, Virtual, Static and Const
// columns as icons where icons[column] is set. Texts are copied at construction.
class ClassMemberRows : public ClassMemberTable {
public:
    ClassMemberRows(const ClassHierarchy &hierarchy, const std::vector<int> &members,
                    const std::vector<int> &columns, const std::vector<bool> &icons);
    int rowCount() const override { return (int)texts.size(); }
    int columnCount() const override { return (int)shown.size(); }
    std::string columnLabel(int column) const override;
    bool iconColumn(int column) const override;
    std::string cellText(int row, int column) const override;
    int cellIcon(int row, int column) const override;

private:
    std::vector<int> shown;
    std::vector<bool> asIcons;
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<int>> pictures;
};

// The Find page's list of classes (sorted by name without regard to case): the first name
// not less than text, the last one when every name is less, -1 for an empty list.
int classFindIndex(const std::vector<std::string> &names, const std::string &text);
// The first row shown when row k is centred one row from the top: k - 1, never below 0.
inline int classFindScrollTop(int k) { return k > 0 ? k - 1 : 0; }

#endif
