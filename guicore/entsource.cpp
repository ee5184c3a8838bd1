// entsource.cpp - the locator's entity array over the browsing services.
#include "guicore/entsource.h"

#include "browse/classbr.h"
#include "browse/entarr.h"
#include "browse/maini.h"
#include "runtime/mem.h"

// BrowseEntitySource answers the locator by forwarding each call to the browsing services' maini
// and mainwx functions, turning their C strings, arrays and popup records into std::string and
// std::vector. allEntitiesLoad selects the libraries before loading them with the same list. build
// picks the kind-group builder or the per-view builder by request mode. text hands back the
// services' own pointers without copying them. viewPopup copies the services' popup into
// ViewItems, frees it, and takes the history count as the new entry.
int BrowseEntitySource::kindGroupsLoad() { return mainiLocatorKindsLoad(); }

bool BrowseEntitySource::kindGroupTitle(int n, std::string &title)
{
    const char *text = nullptr;
    if (!mainiLocatorKindTitle(n, &text))
        return false;
    // A successful lookup that leaves the title null yields an empty title rather than a failure.
    title = text ? text : "";
    return true;
}

int BrowseEntitySource::mainViewCount() { return mainwx_getViewCount(); }

std::string BrowseEntitySource::mainViewName(int m)
{
    char *name = nullptr;
    mainwx_getViewString(m, &name);
    // The name is copied into out before memFree releases it; a null name gives an empty string.
    std::string out = name ? name : "";
    memFree(name, "BrowseEntitySource::mainViewName");
    return out;
}

int BrowseEntitySource::allEntitiesLoad(const std::vector<int> &libraries)
{
    mainiLibrariesSelect(libraries.data(), (int)libraries.size());
    return mainiAllEntitiesLoad(libraries.data(), (int)libraries.size());
}

int BrowseEntitySource::build(const EntityArrayRequest &r)
{
    if (r.mode == LOC_MODE_KIND)
        return mainiEntityArrayBuild(r.sortKey, r.fullNames, r.fullDeclaredNames, r.fullPaths,
                                     r.caseSensitive, r.group);
    // View and Top modes share one builder; its last argument is true only for Top.
    return mainiEntityArrayBuildForView(r.sortKey, r.fullNames, r.fullDeclaredNames, r.fullPaths,
                                        r.caseSensitive, r.group, r.mode == LOC_MODE_TOP);
}

void BrowseEntitySource::allFilesLoad() { mainiAllFilesLoad(); }

const char *BrowseEntitySource::text(int pos, LocColumn column, bool longName)
{
    const char *text = nullptr;
    switch (column) {
    case LOC_ENTITY: mainiEntityArrayName(pos, &text, longName); break;
    case LOC_KIND: mainiEntityArrayKindName(pos, &text); break;
    case LOC_DECLARED_IN: mainiEntityArrayParentName(pos, &text, longName); break;
    case LOC_FILE: mainiEntityArrayFileName(pos, &text, longName); break;
    }
    // text starts null, so a lookup that sets nothing returns null, which callers read as a row
    // without a parent or file.
    return text;
}

bool BrowseEntitySource::viewPopup(int pos, LocColumn column, std::vector<ViewItem> &views, int *entry)
{
    views.clear();
    ViewPopup popup{};
    bool recorded = false;
    switch (column) {
    case LOC_ENTITY: recorded = mainiEntityArrayViewPopup(pos, &popup); break;
    case LOC_DECLARED_IN: recorded = mainiEntityArrayParentViewPopup(pos, &popup); break;
    case LOC_FILE: recorded = mainiEntityArrayFileViewPopup(pos, &popup); break;
    // The Kind column leaves the zero-initialised popup with count 0, so views stays empty and
    // false is returned.
    case LOC_KIND: break;
    }
    // A missing texts array gives empty text, a missing checked array leaves the view enabled, and
    // a missing views array gives view 0.
    for (int k = 0; k < popup.count; k++)
        views.push_back(ViewItem{popup.texts && popup.texts[k] ? popup.texts[k] : "",
                                 popup.checked ? popup.checked[k] != 0 : true,
                                 popup.views ? popup.views[k] : 0});
    // The popup is freed on every path, the Kind column included, once its items are copied.
    mainiPopupFree(&popup);
    if (entry)
        *entry = recorded ? mainiHistoryCount() : 0;
    return recorded;
}

int BrowseEntitySource::find(const std::vector<int> &rows, const char *name, const char *file, long line,
                             long column)
{
    return mainiEntityArrayLocate(rows.data(), (int)rows.size(), name, file, line, column, 0);
}

bool BrowseEntitySource::isClass(int entry) { return mainiIsClass(entry); }
bool BrowseEntitySource::isBrowsableClass(int entry) { return mainiIsBrowsableClass(entry); }
bool BrowseEntitySource::isClassMember(int entry) { return mainiIsClassMember(entry); }
bool BrowseEntitySource::hasParentClass(int entry) { return mainiHasParentClass(entry); }
bool BrowseEntitySource::historyHasFile(int entry) { return mainiHistoryHasFile(entry); }

void BrowseEntitySource::reset() { mainiReset(); }
