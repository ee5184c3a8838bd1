// winlist.cpp - lists of open view windows.
#include "gui/winlist.h"

#include <algorithm>

#include "gui/clsbrcore.h"

// A null or already listed window is ignored, so the list holds each window once, in the order
// they opened.
void WindowList::add(ListedWindow *window)
{
    if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
}

void WindowList::remove(ListedWindow *window)
{
    // Erases the single entry that add allows; a window not in the list is ignored.
    auto it = std::find(windows.begin(), windows.end(), window);
    if (it != windows.end())
        windows.erase(it);
}

ListedWindow *WindowList::at(int n) const
{
    // Counting from 1, n 1 is windows[0]; zero, negative values and n past the count give null, so
    // with 3 windows at(4) is null.
    if (n < 1 || n > (int)windows.size())
        return nullptr;
    return windows[(size_t)n - 1];
}

int WindowList::titleAt(int n, std::string &out) const
{
    ListedWindow *w = at(n);
    if (!w)
        return 0;
    out = w->listTitle();
    return 1;
}

void WindowList::raiseAt(int n)
{
    if (ListedWindow *w = at(n))
        w->listRaise();
}

int WindowList::closeAll()
{
    while (!windows.empty()) {
        size_t before = windows.size();
        // A close that also removes other windows shrinks the list faster; each round only
        // requires the size to drop.
        windows.front()->listClose();
        if (windows.size() >= before)
            return 0;
    }
    return 1;
}

void WindowList::clearSelectionAll()
{
    // A snapshot: a window's handler may close windows of this list.
    std::vector<ListedWindow *> snapshot = windows;
    // Skips any window that an earlier handler in this pass removed, so no removed pointer is
    // called.
    for (ListedWindow *w : snapshot)
        if (std::find(windows.begin(), windows.end(), w) != windows.end())
            w->listClearSelection();
}

void WindowList::reloadSettingsAll()
{
    std::vector<ListedWindow *> snapshot = windows;
    for (ListedWindow *w : snapshot)
        if (std::find(windows.begin(), windows.end(), w) != windows.end())
            w->listReloadSettings();
}

void ClassBrowserList::columnsChanged()
{
    // count() is read again on each round, and at() returns null past the end.
    for (int n = 1; n <= count(); n++)
        if (ListedWindow *w = at(n))
            w->listColumnsChanged();
}

void ClassBrowserList::SetColumnIcons(int flag, int column)
{
    if (!classColumnHasIcons(column))
        return;
    // Any nonzero flag turns icons on; columns without icons are left as they are.
    classColumns.icons[column] = flag != 0;
    columnsChanged();
}

void ClassBrowserList::HideColumn(int position)
{
    // Browsers lay out again only when hide reports a change.
    if (classColumns.hide(position))
        columnsChanged();
}

void ClassBrowserList::ShowColumn(int position)
{
    if (classColumns.show(position))
        columnsChanged();
}

void ClassBrowserList::ApplyColumnOrder(int from, int to)
{
    // Both positions must lie among the shown columns, counting from 0; otherwise nothing changes
    // and no browser is told.
    if (from < 0 || to < 0 || from >= classColumns.numberShown || to >= classColumns.numberShown)
        return;
    classColumns.move(from, to);
    columnsChanged();
}
