// winlist.h - the main frame's lists of open view windows (drawings, File Browsers,
// Doroz Evur windows, class browsers), without the toolkit.
//
// A window joins its list when it opens (add) and leaves it in its own close handler
// (remove). Window n of a list counts from 1. Titles are copied out. closeAll asks the
// first window to close until the list is empty, and stops when a window refuses to close
// (the list did not shrink), so a window that vetoes its close cannot loop forever.
#ifndef VLK_GUI_WINLIST_H
#define VLK_GUI_WINLIST_H

#include <string>
#include <vector>

// What a list needs of a window; the window classes of the browser implement it.
class ListedWindow {
public:
    virtual ~ListedWindow() = default;
    virtual std::string listTitle() const = 0;
    virtual void listRaise() = 0;
    // An ordinary (not forced) close request; the window removes itself when it closes.
    virtual void listClose() = 0;
    virtual void listClearSelection() { }
    virtual void listReloadSettings() { }
    // The member grid columns changed (class browsers).
    virtual void listColumnsChanged() { }
};

class WindowList {
public:
    void add(ListedWindow *window);
    void remove(ListedWindow *window);
    int count() const { return (int)windows.size(); }
    // Window n (from 1), or null.
    ListedWindow *at(int n) const;
    // 0 when there are fewer than n windows, else 1 and the title in out.
    int titleAt(int n, std::string &out) const;
    // Shows window n; nothing when there are fewer.
    void raiseAt(int n);
    // 1 when the list emptied, 0 when a window refused to close.
    int closeAll();
    void clearSelectionAll();
    void reloadSettingsAll();

private:
    std::vector<ListedWindow *> windows;
};

// The four lists under the names their windows use.
class FileBrowserList : public WindowList { };
class GrepWindowList : public WindowList { };

class DrawingWindowList : public WindowList {
public:
    void Add(ListedWindow *w) { add(w); }
    int GetTitle(int n, std::string &out) const { return titleAt(n, out); }
    void Raise(int n) { raiseAt(n); }
    int CloseAll() { return closeAll(); }
    void ClearSelections() { clearSelectionAll(); }
    void RefreshSourcePanes() { reloadSettingsAll(); }
};

// Member grid column changes go to the process-wide column settings (clsbrcore.h) first,
// then every open class browser lays its grid out again.
class ClassBrowserList : public DrawingWindowList {
public:
    // Access, Virtual, Static or Const shows icons (flag 1) or words.
    void SetColumnIcons(int flag, int column);
    // Hides the column at a position (not Name); shows the hidden one at a position.
    void HideColumn(int position);
    void ShowColumn(int position);
    // Moves the column at position from to position to.
    void ApplyColumnOrder(int from, int to);
    void columnsChanged();
};

#endif
