// winlist.cpp - a registry of open windows of one family (see winlist.h).
#include "guicore/winlist.h"

#include <algorithm>

void WindowList::add(ListedWindow *window)
{
    // Null and an already listed window are ignored without running onChange, so a window added
    // twice appears once.
    if (!window || contains(window))
        return;
    windows.push_back(window);
    if (onChange)
        onChange();
}

void WindowList::remove(ListedWindow *window)
{
    // A window not listed is ignored, so removing the same window a second time does nothing and
    // runs no onChange.
    auto it = std::find(windows.begin(), windows.end(), window);
    if (it == windows.end())
        return;
    windows.erase(it);
    if (onChange)
        onChange();
}

bool WindowList::contains(const ListedWindow *window) const
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

ListedWindow *WindowList::at(int n) const
{
    // An out-of-range n, including 0 and negatives, gives null, which titleAt turns into 0 and
    // raiseAt into nothing.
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
        windows.front()->listClose();
        // Only the count is compared, so progress means some window left the registry during
        // listClose, not necessarily the one asked.
        if (windows.size() >= before)
            return 0;
    }
    return 1;
}
