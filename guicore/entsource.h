// entsource.h - the entity array as the locator reads it: kind groups, main views, the
// sorted array of the selected entities and each row's column texts and popup of views.
//
// EntitySource is the seam between the locator's decisions (locmodel.h) and the browsing
// services: BrowseEntitySource reads the real entity array (browse/entarr.h), tests put a
// table in its place. Rows count from 0 to the count of the last build; texts are the
// source's own and stay valid until the next build or reset; a null text is a row without
// a parent or file. Popups of views append exactly one entity history entry when they
// succeed and none when they fail.
#ifndef VLK_GUI_ENTSOURCE_H
#define VLK_GUI_ENTSOURCE_H

#include <string>
#include <vector>

// The locator's columns by what they show (their grid positions are in locmodel.h).
enum LocColumn { LOC_ENTITY = 0,
                 LOC_KIND = 1,
                 LOC_DECLARED_IN = 2,
                 LOC_FILE = 3 };

// What selects the entities: a kind group, the entities of a main view, or the view's top
// entities only.
enum LocMode { LOC_MODE_KIND = 0,
               LOC_MODE_VIEW = 1,
               LOC_MODE_TOP = 2 };

struct EntityArrayRequest {
    int sortKey = 1;    // 0 Declared In, 1 Entity, 2 File, 3 Kind first
    int fullNames = 0;  // compare long forms of the name, declared-in name, file
    int fullDeclaredNames = 0;
    int fullPaths = 0;
    int caseSensitive = 1;
    LocMode mode = LOC_MODE_KIND;
    int group = 1;  // kind group (mode Kind) or main view (View, Top), from 1
};

// One view of a popup: "View <name>", whether it is enabled, its view number.
struct ViewItem {
    std::string text;
    bool enabled = true;
    int view = 0;
};

class EntitySource {
public:
    virtual ~EntitySource() = default;

    // Loads the kind groups; their number. Titles count from 1.
    virtual int kindGroupsLoad() = 0;
    virtual bool kindGroupTitle(int n, std::string &title) = 0;
    // Main views, from 1.
    virtual int mainViewCount() = 0;
    virtual std::string mainViewName(int m) = 0;
    // The entities of the selected libraries (all when the list is empty); their number.
    virtual int allEntitiesLoad(const std::vector<int> &libraries) = 0;
    // Builds the array; its count.
    virtual int build(const EntityArrayRequest &request) = 0;
    virtual void allFilesLoad() = 0;

    // Column text of row pos, long or short form (the Kind column has one form).
    virtual const char *text(int pos, LocColumn column, bool longName) = 0;

    // The entity a column of row pos names (the row's entity, its declared-in entity, its
    // file) appended to the entity history, its views in views and the new entry in entry;
    // false, nothing appended, when there is no such entity or the column is Kind.
    virtual bool viewPopup(int pos, LocColumn column, std::vector<ViewItem> &views, int *entry) = 0;

    // The index in rows[0 .. count-1] of the first row holding the entity looked up by name
    // (through its file, line and column when file is given); -1 when none.
    virtual int find(const std::vector<int> &rows, const char *name, const char *file, long line,
                     long column) = 0;

    // Questions on a history entry.
    virtual bool isClass(int entry) = 0;
    virtual bool isBrowsableClass(int entry) = 0;
    virtual bool isClassMember(int entry) = 0;
    virtual bool hasParentClass(int entry) = 0;
    virtual bool historyHasFile(int entry) = 0;

    // Closes the database in the browsing services and drops their lists.
    virtual void reset() = 0;
};

// The real entity array of the browsing services.
class BrowseEntitySource : public EntitySource {
public:
    int kindGroupsLoad() override;
    bool kindGroupTitle(int n, std::string &title) override;
    int mainViewCount() override;
    std::string mainViewName(int m) override;
    int allEntitiesLoad(const std::vector<int> &libraries) override;
    int build(const EntityArrayRequest &request) override;
    void allFilesLoad() override;
    const char *text(int pos, LocColumn column, bool longName) override;
    bool viewPopup(int pos, LocColumn column, std::vector<ViewItem> &views, int *entry) override;
    int find(const std::vector<int> &rows, const char *name, const char *file, long line, long column) override;
    bool isClass(int entry) override;
    bool isBrowsableClass(int entry) override;
    bool isClassMember(int entry) override;
    bool hasParentClass(int entry) override;
    bool historyHasFile(int entry) override;
    void reset() override;
};

#endif
