// clsbrcore.h - what the class browser decides, without the toolkit: the member grid's
// column settings (section CLASS_COL) and their moves, the member list with its sort keys
// and filter, the member name list, the class history, the Find lookup, the friends order
// and the entity popup's items.
//
// Columns are named by ClassColumn; a column's place in the grid is its position (0 to 8).
// The positions are a permutation of 0 to 8 and the columns at positions 0 to
// numberShown - 1 are shown; every function here keeps that so, and settings that break
// it are replaced by the defaults as a whole when they are read.
//
// The member list reads the browsing services (browse/classbr.h) for one displayed class:
// its members are the class's own followed by each base class's share in the hierarchy's
// preorder (ClassShare), and a member is listed when its share is in the display. Texts are
// copied out of the browsing services when the list loads. Sorting is stable and compares
// keys without regard to case.
#ifndef VLK_GUI_CLSBRCORE_H
#define VLK_GUI_CLSBRCORE_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "guicore/srcpopup.h"

class IniFile;
class ClassHierarchy;

enum ClassColumn {
    CLSCOL_NAME,
    CLSCOL_ACCESS,
    CLSCOL_CLASS,
    CLSCOL_KIND,
    CLSCOL_STATIC,
    CLSCOL_CONST,
    CLSCOL_TYPE,
    CLSCOL_VIRTUAL,
    CLSCOL_PARAMETER,
    CLSCOL_COUNT
};

// The settings key of a column ("Name", ... "Parameter"), also its label.
const char *classColumnKey(int column);
// Access, Virtual, Static and Const can show icons instead of words.
bool classColumnHasIcons(int column);

struct ClassColumns {
    int position[CLSCOL_COUNT] = {4, 0, 5, 6, 2, 3, 7, 1, 8};  // by ClassColumn
    int numberShown = CLSCOL_COUNT;
    bool icons[CLSCOL_COUNT] = {false, true, false, false, true, true, false, true, false};

    // The column at a position, -1 outside 0..8.
    int columnAt(int pos) const;
    bool usesIcons(int column) const { return column >= 0 && column < CLSCOL_COUNT && icons[column]; }
    // Whether positions are a permutation and numberShown lies in 1..9.
    bool valid() const;
    // Moves the column at position from to position to: positions above from move down by
    // one, then positions at or above to move up by one.
    void move(int from, int to);
    // Hides the column at position pos (it becomes the last shown, then numberShown falls);
    // false for the Name column, a hidden position or the last shown column.
    bool hide(int pos);
    // Shows the hidden column at position pos (it becomes the first hidden, then
    // numberShown grows); false when pos is not hidden.
    bool show(int pos);
    // The grid label at a position: the column's key ("Parameters" in the Show Column
    // submenu when forMenu); an icon column in icon mode has an empty label, or "--" when
    // it is the sort column.
    std::string label(int pos, int sortPosition, bool forMenu = false) const;
};

// The process-wide settings every class browser uses.
extern ClassColumns classColumns;

// Reads the fourteen CLASS_COL keys (a missing key keeps its default); positions that are
// not a permutation or a Number_Shown outside 1..9 reset all keys to the defaults.
void classColumnsLoad(const IniFile &settings, ClassColumns &columns);
void classColumnsSave(IniFile &settings, const ClassColumns &columns);

// Sort ranks, indexed by attribute: name, class, kind, type, static, access, virtual,
// const, parameters (the default order). Sorting by a column gives its attribute rank 0,
// the others following in the default order.
int classColumnAttribute(int column);
std::vector<int> classSortRanks(int column);

// One member as the grid shows it; the words are those of mainiClassFlagName.
struct ClassMemberRow {
    std::string name, className, kind, type, isStatic, access, isVirtual, isConst, params;
    int accessCode = 0, staticCode = 0, virtualCode = 0, constCode = 0, kindCode = 0;
    bool hasParams = false;
    int share = 0;  // index of the share that contributes it
};

// Attribute texts in rank-table order (name, class, kind, type, static, access, virtual,
// const, parameters).
std::string classMemberAttribute(const ClassMemberRow &row, int attribute);
// The sort key: for ranks 0 to numberShown - 1 the attribute of that rank (parameters only
// when present), each followed by "_". Ranks at or above numberShown take no part.
std::string classSortKey(const ClassMemberRow &row, const std::vector<int> &ranks, int numberShown);
// Indexes of keys in ascending order without regard to case; equal keys keep their order.
std::vector<int> classSortOrder(const std::vector<std::string> &keys);

// A class of the hierarchy and the members it contributes, in preorder.
struct ClassShare {
    std::string name;
    int entry = 0;
    int memberCount = 0;
    bool inDisplay = true;
};

// The shares of a loaded hierarchy (its nodes in preorder with their member counts and
// display flags).
std::vector<ClassShare> classSharesOf(const ClassHierarchy &hierarchy);

// The cell of a listed member: its text, and in icon mode the flag code whose icon shows
// (5 private, 6 protected, 7 public, 8 static, 10 virtual, 12 pure, 3 const; 0 none).
struct ClassMemberCell {
    std::string text;
    int icon = 0;
};

class ClassMemberList {
public:
    // Loads the members of display position from the browsing services, with their class
    // names from the shares (which partition the member list).
    void load(int displayPosition, const std::vector<ClassShare> &shares);
    void clear();
    int displayPosition() const { return position; }
    int memberCount() const { return (int)rows.size(); }
    int listedCount() const { return (int)listed.size(); }
    // Member index of listed row r, -1 beyond.
    int listedMember(int r) const;
    const ClassMemberRow *row(int member) const;
    // Sorting: by the column at a position; again on the sort column reverses the list.
    void sortByPosition(int pos, const ClassColumns &columns);
    int sortColumn() const { return sortedColumn; }
    bool ascending() const { return ascend; }
    // Keeps the sort column at its column when the columns move.
    void setSortColumn(int column) { sortedColumn = column; }
    // Re-lists the sorted members whose share is in the display.
    void refilter(const std::vector<ClassShare> &shares);
    void refilter(const std::vector<int> &flags);  // one flag per member
    ClassMemberCell cell(int listedRow, int pos, const ClassColumns &columns) const;

private:
    int position = 0;
    std::vector<ClassMemberRow> rows;
    std::vector<int> order, listed;
    std::vector<int> shown;  // per member: 1 listed
    int sortedColumn = CLSCOL_NAME;
    bool ascend = true;
    void resort(const ClassColumns &columns);
    void relist();
};

// The fitting width of a column after a double click on its border: measure gives a text's
// width in the grid's font.
int classColumnFitWidth(int column, const ClassColumns &columns, const ClassMemberList &list,
                        const std::function<int(const std::string &)> &measure);

// Rows one turn of the mouse wheel scrolls the member grid: rotation added to rest (what
// the turns before left over) makes whole steps of delta, each linesPerAction rows (3 when
// not positive) as in the other lists, down the list for a negative rotation; what falls
// short of a step stays in rest, so a wheel that reports fine steps scrolls as far as one
// with notches. 0 when delta is not positive.
int classWheelRows(int &rest, int rotation, int delta, int linesPerAction);

// The member name list of the Source page: members sorted by name, those of displayed
// shares listed, and which have a definition.
class ClassNameList {
public:
    void load(const std::vector<std::string> &names, const std::vector<bool> &hasDefinition);
    void refilter(const std::vector<int> &flags);  // one flag per member
    int listedCount() const { return (int)listed.size(); }
    int listedMember(int r) const;
    const std::string &name(int member) const;
    // Whether listed row r is drawn grey: "Definition" chosen and the member has none.
    bool greyed(int r, bool definition) const;
    // Whether a click on row r may show it.
    bool selectable(int r, bool definition) const { return r >= 0 && r < listedCount() && !greyed(r, definition); }

private:
    std::vector<std::string> names;
    std::vector<bool> defined;
    std::vector<int> sorted, listed;
};

// Find: the first index whose name is not less than text without regard to case, the last
// one when all are less; -1 when count is 0.
int classFindIndex(int count, const std::function<std::string(int)> &nameAt, const std::string &text);
// Friends in name order (stable, without regard to case).
std::vector<int> classFriendOrder(const std::vector<std::string> &names);

// The history buttons of a position in a history of total classes.
struct ClassHistoryButtons {
    bool back = false, forward = false;
};
ClassHistoryButtons classHistoryButtons(int total, int position);

// A class browser's history: classes with the hierarchy each was left with (owned); a
// current node; recording a new class drops the nodes after the current one.
template <class Hierarchy>
class ClassHistory {
public:
    struct Node {
        int entry = 0;
        std::unique_ptr<Hierarchy> hierarchy;
    };
    // Drops the nodes after the current one (their positions in dropped), appends one and
    // makes it current; returns its position.
    int record(int entry, std::unique_ptr<Hierarchy> hierarchy, std::vector<int> *dropped = nullptr)
    {
        while ((int)nodes.size() > current + 1) {
            if (dropped)
                dropped->push_back((int)nodes.size() - 1);
            nodes.pop_back();
        }
        nodes.push_back(Node{entry, std::move(hierarchy)});
        current = (int)nodes.size() - 1;
        return current;
    }
    int position() const { return current; }
    int total() const { return (int)nodes.size(); }
    // Moves to position k (clamped); returns the new position, -1 when empty.
    int go(int k)
    {
        if (nodes.empty())
            return -1;
        current = k < 0 ? 0 : k >= (int)nodes.size() ? (int)nodes.size() - 1
                                                     : k;
        return current;
    }
    const Node *at(int k) const { return k >= 0 && k < (int)nodes.size() ? &nodes[(size_t)k] : nullptr; }
    Node *at(int k) { return k >= 0 && k < (int)nodes.size() ? &nodes[(size_t)k] : nullptr; }
    ClassHistoryButtons buttons() const { return classHistoryButtons(total(), current); }

private:
    std::vector<Node> nodes;
    int current = -1;
};

// The class browser's entity popup.
struct ClassPopupInput {
    std::vector<std::pair<std::string, int>> views;  // text, view number
    std::vector<bool> viewEnabled;
    bool alwaysSeparator = false;  // the member display grid adds it without views
    bool isClass = false, browsableClass = false, isMember = false, hasParentClass = false;
    bool hasFile = false;
    std::string itemText;
    std::vector<PopupTool> tools;
};
std::vector<PopupItem> classPopupPlan(const ClassPopupInput &in);

#endif
