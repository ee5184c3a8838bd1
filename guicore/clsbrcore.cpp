// clsbrcore.cpp - the class browser's column settings, member and name lists, history
// buttons, Find lookup, friends order and popup items.
#include "guicore/clsbrcore.h"

#include <iterator>

#include <algorithm>

#include "browse/classbr.h"
#include "browse/maini.h"
#include "guicore/clshier.h"
#include "guicore/inifile.h"
#include "guicore/winhelp.h"
#include "runtime/mem.h"
#include "runtime/str.h"

// Holds the class browser's view state and the pure steps behind it, with no toolkit calls.
// classColumns maps each column to a grid position; the first numberShown positions are on screen,
// and the mapping is kept as a permutation through move, hide, show and loading.
// ClassMemberList::load pulls every member of a display through the maini queries and gives each
// member a share, a class of the hierarchy's preorder, by summing member counts. It then builds
// sort keys from ranked attributes, orders the rows stably and filters them into the listed rows
// the grid draws. The name lists, Find, history buttons and popup items reuse the same case-blind
// comparison.
ClassColumns classColumns;

namespace {

// Index is the column number; each key is both the settings key and the grid header text.
const char *const clsbr_keys[] = {"Name", "Access", "Class", "Kind", "Static",
                                  "Const", "Type", "Virtual", "Parameter"};
static_assert(std::size(clsbr_keys) == CLSCOL_COUNT, "a row for each value before CLSCOL_COUNT");

// Attribute index (rank table order) of each column.
const int clsbr_attribute[] = {0, 5, 1, 2, 4, 7, 3, 6, 8};
static_assert(std::size(clsbr_attribute) == CLSCOL_COUNT, "a row for each value before CLSCOL_COUNT");

// A null text from the queries becomes an empty string, so rows never hold null.
std::string clsbr_text(const char *s) { return s ? s : ""; }

// Sorting and Find both compare through this, so the bisection in classFindIndex agrees with the
// order the lists were sorted in.
bool clsbr_less(const std::string &a, const std::string &b) { return strICmp(a.c_str(), b.c_str()) < 0; }

}  // namespace

// An out-of-range column gives an empty string, not a read past the table.
const char *classColumnKey(int column)
{
    return column >= 0 && column < CLSCOL_COUNT ? clsbr_keys[column] : "";
}

// Only these four columns may draw icons; usesIcons then decides whether they do.
bool classColumnHasIcons(int column)
{
    return column == CLSCOL_ACCESS || column == CLSCOL_VIRTUAL || column == CLSCOL_STATIC ||
           column == CLSCOL_CONST;
}

// A linear search from position back to column. -1 comes back for a position outside
// 0..CLSCOL_COUNT-1 or for a mapping that is not a permutation.
int ClassColumns::columnAt(int pos) const
{
    for (int c = 0; c < CLSCOL_COUNT; c++)
        if (position[c] == pos)
            return c;
    return -1;
}

// Valid means 1..CLSCOL_COUNT columns shown and positions forming a permutation of
// 0..CLSCOL_COUNT-1; a repeated position fails through seen.
bool ClassColumns::valid() const
{
    if (numberShown < 1 || numberShown > CLSCOL_COUNT)
        return false;
    bool seen[CLSCOL_COUNT] = {};
    for (int c = 0; c < CLSCOL_COUNT; c++) {
        if (position[c] < 0 || position[c] >= CLSCOL_COUNT || seen[position[c]])
            return false;
        seen[position[c]] = true;
    }
    return true;
}

// Takes the column out at from, closes the gap, then opens one at to, so the positions stay a
// permutation. Example from=2, to=5: positions 3..8 drop to 2..7, those now at 5 or more rise back
// to 6..8, and the moved column takes 5.
void ClassColumns::move(int from, int to)
{
    int column = columnAt(from);
    if (column < 0 || to < 0 || to >= CLSCOL_COUNT)
        return;
    for (int &p : position)
        if (p > from)
            p--;
    for (int &p : position)
        if (p >= to)
            p++;
    position[column] = to;
}

// Hiding moves the column to the last shown slot and then shrinks the count, so it becomes the
// first hidden one. The Name column and the last shown column cannot be hidden.
bool ClassColumns::hide(int pos)
{
    int column = columnAt(pos);
    if (column < 0 || column == CLSCOL_NAME || pos >= numberShown || numberShown <= 1)
        return false;
    move(pos, numberShown - 1);
    numberShown--;
    return true;
}

// Only a hidden position can be shown; it moves to the first hidden slot, and that slot becomes
// shown.
bool ClassColumns::show(int pos)
{
    if (pos < numberShown || pos >= CLSCOL_COUNT)
        return false;
    move(pos, numberShown);
    numberShown++;
    return true;
}

// Menus name every column by its key, with the plural for Parameter. An icon column's header is
// blank, or "--" when the list is sorted on it.
std::string ClassColumns::label(int pos, int sortPosition, bool forMenu) const
{
    int column = columnAt(pos);
    if (column < 0)
        return "";
    if (forMenu)
        return column == CLSCOL_PARAMETER ? "Parameters" : clsbr_keys[column];
    if (classColumnHasIcons(column) && usesIcons(column))
        return pos == sortPosition ? "--" : "";
    return clsbr_keys[column];
}

void classColumnsLoad(const IniFile &settings, ClassColumns &columns)
{
    // Reading into a copy of the current columns lets any key missing from the settings keep its
    // current value.
    ClassColumns read = columns;
    for (int c = 0; c < CLSCOL_COUNT; c++)
        settings.ReadInt("CLASS_COL", clsbr_keys[c], read.position[c]);
    settings.ReadInt("CLASS_COL", "Number_Shown", read.numberShown);
    const struct {
        const char *key;
        int column;
    } flags[] = {{"Use_Icons_V", CLSCOL_VIRTUAL},
                 {"Use_Icons_S", CLSCOL_STATIC},
                 {"Use_Icons_A", CLSCOL_ACCESS},
                 {"Use_Icons_C", CLSCOL_CONST}};
    for (const auto &f : flags) {
        // Icon flags are stored as integers; any nonzero value reads as true.
        int v = read.icons[f.column] ? 1 : 0;
        settings.ReadInt("CLASS_COL", f.key, v);
        read.icons[f.column] = v != 0;
    }
    // Positions index the grid's columns: settings that are not a permutation, or a
    // column count the grid cannot have, are dropped as a whole.
    columns = read.valid() ? read : ClassColumns();
}

// Writes the same keys classColumnsLoad reads, so a save followed by a load round-trips.
void classColumnsSave(IniFile &settings, const ClassColumns &columns)
{
    for (int c = 0; c < CLSCOL_COUNT; c++)
        settings.WriteInt("CLASS_COL", clsbr_keys[c], columns.position[c]);
    settings.WriteInt("CLASS_COL", "Number_Shown", columns.numberShown);
    settings.WriteInt("CLASS_COL", "Use_Icons_V", columns.icons[CLSCOL_VIRTUAL] ? 1 : 0);
    settings.WriteInt("CLASS_COL", "Use_Icons_S", columns.icons[CLSCOL_STATIC] ? 1 : 0);
    settings.WriteInt("CLASS_COL", "Use_Icons_A", columns.icons[CLSCOL_ACCESS] ? 1 : 0);
    settings.WriteInt("CLASS_COL", "Use_Icons_C", columns.icons[CLSCOL_CONST] ? 1 : 0);
}

int classColumnAttribute(int column)
{
    return column >= 0 && column < CLSCOL_COUNT ? clsbr_attribute[column] : -1;
}

std::vector<int> classSortRanks(int column)
{
    std::vector<int> ranks(CLSCOL_COUNT);
    int first = classColumnAttribute(column);
    if (first < 0)
        first = 0;
    int next = 1;
    for (int a = 0; a < CLSCOL_COUNT; a++)
        ranks[(size_t)a] = a == first ? 0 : next++;
    return ranks;
}

// The attribute numbers follow the rank table order used by clsbr_attribute, not the column order.
std::string classMemberAttribute(const ClassMemberRow &r, int attribute)
{
    switch (attribute) {
    case 0: return r.name;
    case 1: return r.className;
    case 2: return r.kind;
    case 3: return r.type;
    case 4: return r.isStatic;
    case 5: return r.access;
    case 6: return r.isVirtual;
    case 7: return r.isConst;
    case 8: return r.hasParams ? r.params : std::string();
    default: return "";
    }
}

// Appends the attributes ranked 0..numberShown-1, each followed by "_". Only as many attributes as
// there are shown columns take part in the sort. Example: 2 shown, sorted on Name, gives name +
// "_" + className + "_".
std::string classSortKey(const ClassMemberRow &row, const std::vector<int> &ranks, int numberShown)
{
    std::string key;
    for (int j = 0; j < numberShown && j < CLSCOL_COUNT; j++) {
        for (size_t a = 0; a < ranks.size(); a++)
            if (ranks[a] == j)
                key += classMemberAttribute(row, (int)a);
        key += "_";
    }
    return key;
}

std::vector<int> classSortOrder(const std::vector<std::string> &keys)
{
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = (int)i;
    // A stable sort, so rows with equal keys keep the order the queries returned them in.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return clsbr_less(keys[(size_t)a], keys[(size_t)b]); });
    return order;
}

// Shares.

std::vector<ClassShare> classSharesOf(const ClassHierarchy &hierarchy)
{
    // Shares come in hierarchy preorder with their member counts; load maps members to shares by
    // walking this order and summing the counts.
    std::vector<ClassShare> shares;
    for (const ClassNode *n : hierarchy.preorder()) {
        ClassShare s;
        s.name = n->name;
        s.entry = n->classEntry;
        s.memberCount = n->memberCount;
        s.inDisplay = n->inDisplay != 0;
        shares.push_back(s);
    }
    return shares;
}

// Member list.

void ClassMemberList::clear()
{
    // A cleared list sorts ascending on Name, with no rows.
    position = 0;
    rows.clear();
    order.clear();
    listed.clear();
    shown.clear();
    sortedColumn = CLSCOL_NAME;
    ascend = true;
}

void ClassMemberList::load(int displayPosition, const std::vector<ClassShare> &shares)
{
    clear();
    position = displayPosition;
    // A zero or negative count, or a failed names query, leaves the list empty.
    int count = mainiClassDisplayMemberCount(displayPosition);
    if (count <= 0)
        return;
    std::vector<const char *> names((size_t)count, nullptr);
    if (!mainiClassMemberNames(displayPosition, names.data()))
        return;
    rows.resize((size_t)count);
    // The class queries read a member through the browsed class's entry.
    int h = shares.empty() ? -1 : shares[0].entry;
    size_t share = 0;
    // shareEnd is the cumulative count up to the current share. Example counts 3 and 2: members
    // 0-2 get share 0 and members 3-4 get share 1. Zero-count shares are skipped by the while
    // loop, and members past the total stay in the last share.
    int shareEnd = shares.empty() ? count : shares[0].memberCount;
    for (int m = 0; m < count; m++) {
        ClassMemberRow &r = rows[(size_t)m];
        while (share + 1 < shares.size() && m >= shareEnd)
            shareEnd += shares[++share].memberCount;
        r.share = shares.empty() ? 0 : (int)share;
        r.className = shares.empty() ? "" : shares[share].name;
        r.name = clsbr_text(names[(size_t)m]);
        const char *type = nullptr;
        mainiClassMemberInfo(h, displayPosition, m, &r.accessCode, &r.kindCode, &r.staticCode,
                             &r.virtualCode, &r.constCode, &type);
        r.type = clsbr_text(type);
        r.kind = mainiClassFlagName(r.kindCode);
        r.access = mainiClassFlagName(r.accessCode);
        r.isStatic = mainiClassFlagName(r.staticCode);
        r.isVirtual = mainiClassFlagName(r.virtualCode);
        r.isConst = mainiClassFlagName(r.constCode);
        const char *args = nullptr;
        // Parameters count only when the query succeeds and returns a text.
        r.hasParams = mainiClassMemberArgs(h, displayPosition, m, &args) && args;
        r.params = clsbr_text(args);
    }
    shown.assign(rows.size(), 1);
    refilter(shares);
    // Setting -1 makes the next call sort afresh rather than toggle direction, even though Name
    // was the sorted column after clear.
    sortedColumn = -1;
    sortByPosition(classColumns.position[CLSCOL_NAME], classColumns);
}

int ClassMemberList::listedMember(int r) const
{
    return r >= 0 && r < (int)listed.size() ? listed[(size_t)r] : -1;
}

const ClassMemberRow *ClassMemberList::row(int member) const
{
    return member >= 0 && member < (int)rows.size() ? &rows[(size_t)member] : nullptr;
}

void ClassMemberList::resort(const ClassColumns &columns)
{
    // Keys depend on columns.numberShown, so a change in how many columns are shown needs a
    // resort.
    std::vector<int> ranks = classSortRanks(sortedColumn);
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const ClassMemberRow &r : rows)
        keys.push_back(classSortKey(r, ranks, columns.numberShown));
    order = classSortOrder(keys);
}

// listed keeps the sort order and drops members whose shown flag is 0; members outside shown are
// skipped.
void ClassMemberList::relist()
{
    listed.clear();
    for (int m : order)
        if (m >= 0 && m < (int)shown.size() && shown[(size_t)m])
            listed.push_back(m);
}

void ClassMemberList::sortByPosition(int pos, const ClassColumns &columns)
{
    int column = columns.columnAt(pos);
    if (column < 0)
        return;
    // Choosing the sorted column again only flips direction by reversing, with no new keys built.
    if (column == sortedColumn) {
        ascend = !ascend;
        std::reverse(listed.begin(), listed.end());
        // The order reverses with the list, so that a later display change keeps the
        // direction the ascending flag names.
        std::reverse(order.begin(), order.end());
        return;
    }
    sortedColumn = column;
    ascend = true;
    resort(columns);
    relist();
}

void ClassMemberList::refilter(const std::vector<ClassShare> &shares)
{
    for (size_t m = 0; m < rows.size(); m++) {
        size_t s = (size_t)rows[m].share;
        // Filters by the share's inDisplay flag; a member whose share index is out of range stays
        // shown.
        shown[m] = s < shares.size() ? (shares[s].inDisplay ? 1 : 0) : 1;
    }
    relist();
}

void ClassMemberList::refilter(const std::vector<int> &flags)
{
    // Flags are indexed by member; members beyond the flags stay shown.
    for (size_t m = 0; m < rows.size(); m++)
        shown[m] = m < flags.size() ? flags[m] : 1;
    relist();
}

ClassMemberCell ClassMemberList::cell(int listedRow, int pos, const ClassColumns &columns) const
{
    ClassMemberCell c;
    const ClassMemberRow *r = row(listedMember(listedRow));
    int column = columns.columnAt(pos);
    if (!r || column < 0)
        return c;
    // An icon cell carries the row's code only when it is one of the values accepted below, else 0
    // and no icon; a text cell carries the flag's name.
    bool icon = columns.usesIcons(column);
    switch (column) {
    case CLSCOL_NAME: c.text = r->name; break;
    case CLSCOL_CLASS: c.text = r->className; break;
    case CLSCOL_KIND: c.text = r->kind; break;
    case CLSCOL_TYPE: c.text = r->type; break;
    case CLSCOL_PARAMETER: c.text = r->hasParams ? r->params : ""; break;
    case CLSCOL_ACCESS:
        if (icon)
            c.icon = r->accessCode >= 5 && r->accessCode <= 7 ? r->accessCode : 0;
        else
            c.text = r->access;
        break;
    case CLSCOL_STATIC:
        if (icon)
            c.icon = r->staticCode == 8 ? 8 : 0;
        else
            c.text = r->isStatic;
        break;
    case CLSCOL_VIRTUAL:
        if (icon)
            c.icon = r->virtualCode == 10 || r->virtualCode == 12 ? r->virtualCode : 0;
        else
            c.text = r->isVirtual;
        break;
    case CLSCOL_CONST:
        if (icon)
            c.icon = r->constCode == 3 ? 3 : 0;
        else
            c.text = r->isConst;
        break;
    default: break;
    }
    return c;
}

int classWheelRows(int &rest, int rotation, int delta, int linesPerAction)
{
    // A non-positive delta gives no rows and leaves rest as it was.
    if (delta <= 0)
        return 0;
    // Summed in a wider type: a rotation near INT_MAX from a confused device must not wrap.
    long long total = (long long)rest + rotation;
    // rest carries the remainder between calls. Example: delta 120, rotation 60 twice: the first
    // call gives 0 rows with rest 60; the second gives total 120, one step, rest 0 and -3 rows. A
    // linesPerAction of 0 or less means 3, and positive rotation scrolls to negative rows.
    long long steps = total / delta;
    rest = (int)(total - steps * delta);
    long long rows = -steps * (linesPerAction > 0 ? linesPerAction : 3);
    return (int)std::clamp(rows, -1000000LL, 1000000LL);
}

int classColumnFitWidth(int column, const ClassColumns &columns, const ClassMemberList &list,
                        const std::function<int(const std::string &)> &measure)
{
    // Width starts at 10. Icon columns take a fixed 18. Text columns take the widest of the header
    // and every listed row's text. Widths above 18 get 20 pixels of padding.
    int w = 10;
    auto widest = [&](const char *label, auto text) {
        w = std::max(w, measure(label));
        for (int r = 0; r < list.listedCount(); r++)
            if (const ClassMemberRow *row = list.row(list.listedMember(r)))
                w = std::max(w, measure(text(*row)));
    };
    switch (column) {
    case CLSCOL_KIND: w = std::max(w, measure("Function")); break;
    case CLSCOL_STATIC:
    case CLSCOL_CONST:
    case CLSCOL_VIRTUAL:
        w = columns.usesIcons(column) ? 18 : std::max(w, measure(classColumnKey(column)));
        break;
    case CLSCOL_ACCESS: w = columns.usesIcons(column) ? 18 : measure("Protected"); break;
    case CLSCOL_PARAMETER:
        widest("Parameters", [](const ClassMemberRow &r) { return r.hasParams ? r.params : std::string(); });
        break;
    case CLSCOL_NAME: widest("Name", [](const ClassMemberRow &r) { return r.name; }); break;
    case CLSCOL_CLASS: widest("Class", [](const ClassMemberRow &r) { return r.className; }); break;
    case CLSCOL_TYPE: widest("Type", [](const ClassMemberRow &r) { return r.type; }); break;
    default: break;
    }
    return w > 18 ? w + 20 : w;
}

// Name list.

void ClassNameList::load(const std::vector<std::string> &n, const std::vector<bool> &hasDefinition)
{
    // defined is padded with false, or cut, to one flag per name.
    names = n;
    defined = hasDefinition;
    defined.resize(names.size(), false);
    sorted = classFriendOrder(names);
    listed = sorted;
}

// Flags are indexed by name; a name beyond them stays listed.
void ClassNameList::refilter(const std::vector<int> &flags)
{
    listed.clear();
    for (int m : sorted)
        if ((size_t)m >= flags.size() || flags[(size_t)m])
            listed.push_back(m);
}

int ClassNameList::listedMember(int r) const
{
    return r >= 0 && r < (int)listed.size() ? listed[(size_t)r] : -1;
}

const std::string &ClassNameList::name(int member) const
{
    // An out-of-range member gets a static empty string, so the returned reference stays valid.
    static const std::string none;
    return member >= 0 && member < (int)names.size() ? names[(size_t)member] : none;
}

bool ClassNameList::greyed(int r, bool definition) const
{
    // Only asked-for definitions grey a row; a row outside the list is never greyed.
    int m = listedMember(r);
    return definition && m >= 0 && !defined[(size_t)m];
}

// Find, friends, history.

int classFindIndex(int count, const std::function<std::string(int)> &nameAt, const std::string &text)
{
    // Empty lists give -1, and a text after every name gives the last index. Example: "alpha",
    // "Beta", "gamma" with text "b" gives 1.
    if (count <= 0)
        return -1;
    // The class list comes sorted without regard to case: the first name not less than
    // the text is found by bisection.
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (clsbr_less(nameAt(mid), text))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count ? lo : count - 1;
}

std::vector<int> classFriendOrder(const std::vector<std::string> &names) { return classSortOrder(names); }

// Example with total 3: position 0 gives forward only, 1 gives both, and 2 gives back only. A
// total of 1 or less disables both.
ClassHistoryButtons classHistoryButtons(int total, int position)
{
    ClassHistoryButtons b;
    if (total > 1 && position != 0) {
        b.back = true;
        b.forward = total != position + 1;
    } else {
        b.forward = total > 1;
    }
    return b;
}

// Popup.

std::vector<PopupItem> classPopupPlan(const ClassPopupInput &in)
{
    std::vector<PopupItem> items;
    auto separator = [&items] { items.push_back({-1, "", false}); };
    // View items take ids 1000 + view number; a view with no enabled flag is enabled. Separators
    // use id -1.
    for (size_t i = 0; i < in.views.size(); i++)
        items.push_back({1000 + in.views[i].second, EscapeMenuAmpersands(in.views[i].first),
                         i >= in.viewEnabled.size() || in.viewEnabled[i]});
    if (!in.views.empty() || in.alwaysSeparator)
        separator();
    if (in.isClass) {
        items.push_back({POPUP_BROWSE_CLASS, "Browse Class", in.browsableClass});
        separator();
    }
    if (in.isMember) {
        items.push_back({POPUP_BROWSE_PARENT, "Browse Parent Class", in.hasParentClass});
        separator();
    }
    items.push_back({POPUP_VIEW_SOURCE, "View Source File", in.hasFile});
    items.push_back({POPUP_GREP, EscapeMenuAmpersands("Doroz Evur for \"" + in.itemText + "\""), true});
    for (const PopupTool &t : in.tools) {
        bool enabled = true;
        // $D or $d enables a tool only when there is a file. Failing that, $C or $c disables it.
        // The $D check comes first, so a parameter with both follows hasFile.
        if (t.hasParameter) {
            const std::string &p = t.parameter;
            if (p.find("$D") != std::string::npos || p.find("$d") != std::string::npos)
                enabled = in.hasFile;
            else if (p.find("$C") != std::string::npos || p.find("$c") != std::string::npos)
                enabled = false;
        }
        items.push_back({POPUP_COPY + t.number, EscapeMenuAmpersands(t.label), enabled});
    }
    return items;
}
