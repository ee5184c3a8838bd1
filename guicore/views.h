// views.h - the one way to open a view of an entity, the registries of the view windows,
// and the one way to make the synchronised views follow a selection; without the toolkit.
//
// Opening. Any window opens any view with openView and a ViewRequest:
//
//   openView(ViewRequest::drawing(view, entry));            // a drawing of a view number
//   openView(ViewRequest::fileBrowser(path, line, name));   // a File Browser at a place
//   openView(ViewRequest::classBrowser(entry));             // a class browser on a class
//   openView(ViewRequest::grep("word"));                    // Doroz Evur for a word
//   openView(ViewRequest::tool(ToolWindow::SourcePrefs));   // a single tool window
//
// openView hands the request to the opener its family installed at start-up
// (viewsInstallOpener; app.cpp installs them all, shellStartServices) and returns the new
// or reused window, or null when nothing opened (no opener, no such class, ...). Windows
// never call another family's functions to open it. An opener may yield to the toolkit:
// callers that run in a handler of the window about to be replaced open through CallAfter.
//
// Registries. Every view window is in its family's registry (viewWindows) from its
// construction to its close or destruction, in the order the windows opened. The Windows
// menu lists them; a registry publishes windowsChanged (hub.h) when it gains or loses a
// window, and a window that changes its title calls viewsRetitled.
//
// Tool windows. Of each single tool window (ToolWindow) at most one exists. It takes its
// place in the tool registry itself (a ToolWindowPlace member) once it is whole, and leaves
// it when it accepts its close or is destroyed, so toolWindow tells whether it is there;
// nothing else writes the registry. Windows open or raise one with openView
// (ViewRequest::tool), as its menu command does.
//
// Following. viewsFollow publishes a selection on the hub's entitySelected after filling
// in what the synchronised windows of its reach need (the entry's views, its source
// place), asking the browsing services only when such a window is open. viewsClear makes
// every view window drop its current-entity highlight.
#ifndef VLK_GUI_VIEWS_H
#define VLK_GUI_VIEWS_H

#include <functional>
#include <string>
#include <vector>

#include "guicore/hub.h"
#include "guicore/winlist.h"

class wxFrame;

// The families of view windows; each has one registry and shows in the Windows menu.
enum class ViewFamily {
    Drawing,
    FileBrowser,
    Grep,
    ClassBrowser
};
constexpr int VIEW_FAMILIES = 4;

// The single tool windows. The first four belong to the open project and close with the
// view windows (shellCloseAllViews); the source preferences and the updated-files check
// end on their own.
enum class ToolWindow {
    ProjectConfig,  // "Project Configuration"
    Analyze,        // the analysis run window
    Reports,        // "Generate Report Files"
    Metrics,        // "Generate Metric Files"
    SourcePrefs,    // the source preferences
    UpdatedFiles    // "Updated Project Source Files"
};
constexpr int TOOL_WINDOWS = 6;

// What to open. Build one with the named constructors.
struct ViewRequest {
    enum class Kind {
        Drawing,       // view of entry; in a new window, or in the drawing of the last popup
        FileBrowser,   // file, centred on line, with name marked on it
        ClassBrowser,  // the class of entry, on the Members page, in a new window
        ParentClass,   // the class of member entry, in a new window
        FindClass,     // the main frame's Find Class: tab, entry -1 for the first class
        Grep,          // Doroz Evur over the database's files; with a text, searched as a word
        GrepFile,      // Doroz Evur preset to one file; with a text, searched at once
        Tool           // the single tool window toolKind, shown and raised (opened when needed)
    };
    Kind kind = Kind::Drawing;
    int entry = 0;
    int view = 0;
    bool newWindow = true;
    int tab = 1;
    std::string file, text;  // File Browser: the file and the name; Doroz Evur: the file, the text
    long line = 0;
    ToolWindow toolKind = ToolWindow::ProjectConfig;  // Tool: which one

    static ViewRequest drawing(int view, int entry, bool newWindow = true);
    static ViewRequest fileBrowser(const std::string &file, long line, const std::string &name);
    static ViewRequest classBrowser(int entry);
    static ViewRequest parentClass(int memberEntry);
    static ViewRequest findClass(int tab, int entry);
    static ViewRequest grep(const std::string &text);
    static ViewRequest grepFile(const std::string &path, const std::string &text);
    static ViewRequest tool(ToolWindow tool);
};

using ViewOpener = std::function<wxFrame *(const ViewRequest &request)>;
void viewsInstallOpener(ViewRequest::Kind kind, ViewOpener opener);
wxFrame *openView(const ViewRequest &request);

// The registry of a family. Windows join with add and leave with remove; both publish
// windowsChanged.
WindowList &viewWindows(ViewFamily family);
// The windows of a family as their class, in opening order.
template <class T>
std::vector<T *> viewWindowsOf(ViewFamily family)
{
    std::vector<T *> out;
    for (ListedWindow *w : viewWindows(family).all())
        if (T *t = dynamic_cast<T *>(w))
            out.push_back(t);
    return out;
}
// The windows of a family whose "Sync" is on.
int viewsSynced(ViewFamily family);
// A window changed its title: the Windows menu follows.
void viewsRetitled();
// Asks every view window to close (not forced); false when one refused.
bool viewsCloseAll();

// The tool window of a kind while it holds its place, else null.
wxFrame *toolWindow(ToolWindow tool);
template <class T>
T *toolWindowOf(ToolWindow tool)
{
    return dynamic_cast<T *>(toolWindow(tool));
}
// Whether the tool window closes with the view windows (the project's tools).
bool toolClosesWithViews(ToolWindow tool);

// A tool window's place in the registry, a member of the window. enter makes the window
// the one of its kind (the window calls it once it is whole); leave, and the destructor,
// give the place up when the window still holds it.
class ToolWindowPlace {
public:
    explicit ToolWindowPlace(ToolWindow tool) : tool(tool) { }
    ~ToolWindowPlace() { leave(); }
    ToolWindowPlace(const ToolWindowPlace &) = delete;
    ToolWindowPlace &operator=(const ToolWindowPlace &) = delete;
    void enter(wxFrame *window);
    void leave();

private:
    ToolWindow tool;
    wxFrame *window = nullptr;
};

// Fills in the selection's views and place where a synchronised window of its reach needs
// them and publishes it: the windows follow. True when a synchronised window followed or
// could follow (a drawing whose view was listed, or a File Browser).
bool viewsFollow(EntitySelection selection);
// Every view window drops its highlight; withLocator: the locator's highlighted cell too.
void viewsClear(bool withLocator);

#endif
