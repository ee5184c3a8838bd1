// views.cpp - opening views, the registries of the view windows, following a selection
// (see views.h).
#include "guicore/views.h"

#include <map>

#include "browse/maini.h"
#include "runtime/mem.h"

namespace {

// One opener per Kind; installing again for a Kind replaces the earlier opener.
std::map<ViewRequest::Kind, ViewOpener> &views_openers()
{
    static std::map<ViewRequest::Kind, ViewOpener> openers;
    return openers;
}

// The four lists get their onChange on the first call only, so each change publishes
// windowsChanged exactly once.
WindowList *views_registries()
{
    static WindowList lists[VIEW_FAMILIES];
    static bool wired = false;
    if (!wired) {
        wired = true;
        for (WindowList &l : lists)
            l.onChange = [] { theHub().windowsChanged.publish(); };
    }
    return lists;
}

// Indexed by ToolWindow's value. Only ToolWindowPlace writes it.
wxFrame *views_tools[TOOL_WINDOWS] = {};

// The enabled views of a history entry, as the entity popups list them.
bool views_ofEntry(int entry, std::vector<int> &out)
{
    ViewPopup views{};
    bool listed = mainiHistoryViewPopup(entry, &views) != 0;
    if (listed)
        for (int i = 0; i < views.count; i++)
            if (views.checked[i])
                out.push_back(views.views[i]);
    mainiPopupFree(&views);
    return listed;
}

}  // namespace

ViewRequest ViewRequest::drawing(int view, int entry, bool newWindow)
{
    ViewRequest r;
    r.kind = Kind::Drawing;
    r.view = view;
    r.entry = entry;
    r.newWindow = newWindow;
    return r;
}

ViewRequest ViewRequest::fileBrowser(const std::string &file, long line, const std::string &name)
{
    ViewRequest r;
    r.kind = Kind::FileBrowser;
    r.file = file;
    r.line = line;
    r.text = name;
    return r;
}

ViewRequest ViewRequest::classBrowser(int entry)
{
    ViewRequest r;
    r.kind = Kind::ClassBrowser;
    r.entry = entry;
    return r;
}

ViewRequest ViewRequest::parentClass(int memberEntry)
{
    ViewRequest r;
    r.kind = Kind::ParentClass;
    r.entry = memberEntry;
    return r;
}

ViewRequest ViewRequest::findClass(int tab, int entry)
{
    ViewRequest r;
    r.kind = Kind::FindClass;
    r.tab = tab;
    r.entry = entry;
    return r;
}

ViewRequest ViewRequest::grep(const std::string &text)
{
    ViewRequest r;
    r.kind = Kind::Grep;
    r.text = text;
    return r;
}

ViewRequest ViewRequest::grepFile(const std::string &path, const std::string &text)
{
    ViewRequest r;
    r.kind = Kind::GrepFile;
    r.file = path;
    r.text = text;
    return r;
}

ViewRequest ViewRequest::tool(ToolWindow tool)
{
    ViewRequest r;
    r.kind = Kind::Tool;
    r.toolKind = tool;
    return r;
}

void viewsInstallOpener(ViewRequest::Kind kind, ViewOpener opener)
{
    views_openers()[kind] = std::move(opener);
}

wxFrame *openView(const ViewRequest &request)
{
    auto it = views_openers().find(request.kind);
    // An empty function counts as no opener: null is returned.
    if (it == views_openers().end() || !it->second)
        return nullptr;
    // A copy: the opener may yield, and a window opened meanwhile may install again.
    ViewOpener opener = it->second;
    return opener(request);
}

// Index 0..3 follows ViewFamily's order, Drawing first.
WindowList &viewWindows(ViewFamily family) { return views_registries()[static_cast<int>(family)]; }

int viewsSynced(ViewFamily family)
{
    int n = 0;
    for (ListedWindow *w : viewWindows(family).all())
        n += w->listSynced() ? 1 : 0;
    return n;
}

void viewsRetitled() { theHub().windowsChanged.publish(); }

// The tool windows are not asked.
bool viewsCloseAll()
{
    bool all = true;
    for (ViewFamily f : {ViewFamily::Drawing, ViewFamily::FileBrowser, ViewFamily::Grep,
                         ViewFamily::ClassBrowser})
        all = viewWindows(f).closeAll() != 0 && all;
    return all;
}

wxFrame *toolWindow(ToolWindow tool) { return views_tools[static_cast<int>(tool)]; }

bool toolClosesWithViews(ToolWindow tool)
{
    return tool == ToolWindow::ProjectConfig || tool == ToolWindow::Analyze || tool == ToolWindow::Reports ||
           tool == ToolWindow::Metrics;
}

// Overwrites whatever window held the place before.
void ToolWindowPlace::enter(wxFrame *w)
{
    window = w;
    views_tools[static_cast<int>(tool)] = w;
}

// The place is cleared only while this window still holds it, so a late leave never clears a newer
// window of the same kind. A second leave does nothing, since window is then null.
void ToolWindowPlace::leave()
{
    wxFrame *&place = views_tools[static_cast<int>(tool)];
    if (window && place == window)
        place = nullptr;
    window = nullptr;
}

// The selection is a copy: it is filled in here, then published.
bool viewsFollow(EntitySelection selection)
{
    bool found = false;
    if (syncReaches(selection.reach, SyncReach::FileBrowsers) &&
        viewsSynced(ViewFamily::FileBrowser) > 0) {
        // Found as soon as a synchronised File Browser is open, even when entry is not positive.
        found = true;
        if (selection.entry > 0) {
            char *file = nullptr;
            selection.line = mainiHistoryFileLine(selection.entry, &file);
            selection.file = file ? file : "";
            // The file name is copied into selection.file before its buffer is freed.
            memFree(file, "viewsFollow");
            // The short name: the tokens of the line are compared with it.
            const char *name = mainiHistoryShortName(selection.entry);
            selection.name = name ? name : "";
        }
    }
    if (syncReaches(selection.reach, SyncReach::Drawings)) {
        // Views given by the caller are taken as known without asking. Otherwise the entry is
        // looked up only for a positive entry with a synchronised drawing open.
        if (selection.viewsGiven) {
            selection.viewsKnown = true;
        } else if (selection.entry > 0 && viewsSynced(ViewFamily::Drawing) > 0) {
            selection.viewsKnown = views_ofEntry(selection.entry, selection.views);
            found = found || selection.viewsKnown;
        }
    }
    // Published in every case, even when nothing was found.
    theHub().entitySelected.publish(selection);
    return found;
}

void viewsClear(bool withLocator) { theHub().selectionCleared.publish(withLocator); }
