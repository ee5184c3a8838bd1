// winlist.h - a registry of open windows of one family (drawings, File Browsers, Doroz Evur
// windows, class browsers), without the toolkit; views.h holds one per family.
//
// A window joins when it opens (add) and leaves when it closes or is destroyed (remove);
// both run onChange (the Windows menu follows). Window n of a registry counts from 1, in
// opening order. Titles are copied out. closeAll asks the first window to close until the
// registry is empty, and stops when a window refuses to close (the registry did not
// shrink), so a window that vetoes its close cannot loop forever.
#ifndef VLK_GUI_WINLIST_H
#define VLK_GUI_WINLIST_H

#include <functional>
#include <string>
#include <vector>

// What a registry needs of a window; the window classes of the browser implement it.
class ListedWindow {
public:
    virtual ~ListedWindow() = default;
    virtual std::string listTitle() const = 0;
    virtual void listRaise() = 0;
    // An ordinary (not forced) close request; the window removes itself when it closes.
    virtual void listClose() = 0;
    // The window's "Sync" is on: it follows the entities selected elsewhere.
    virtual bool listSynced() const { return false; }
    // Sets the window's "Sync" as its box or tool would (windows without one ignore it).
    virtual void listSetSynced(bool) { }
};

class WindowList {
public:
    void add(ListedWindow *window);
    void remove(ListedWindow *window);
    bool contains(const ListedWindow *window) const;
    int count() const { return (int)windows.size(); }
    // The windows in opening order (a copy: closing one changes the registry).
    std::vector<ListedWindow *> all() const { return windows; }
    // Window n (from 1), or null.
    ListedWindow *at(int n) const;
    // 0 when there are fewer than n windows, else 1 and the title in out.
    int titleAt(int n, std::string &out) const;
    // Shows window n; nothing when there are fewer.
    void raiseAt(int n);
    // 1 when the registry emptied, 0 when a window refused to close.
    int closeAll();
    // Run after every add and remove that changed the registry.
    std::function<void()> onChange;

private:
    std::vector<ListedWindow *> windows;
};

#endif
