// winhelp.cpp - usable screen area, centring and menu label escaping.
#include "guicore/winhelp.h"

#include <algorithm>

ScreenRect usableScreenArea(const ScreenInfo &screen)
{
    ScreenRect r = screen.clientArea();
    // A work area of zero or negative width or height counts as none, and the whole screen is used
    // instead; only a screen whose full area is also empty gives an empty result.
    if (r.width <= 0 || r.height <= 0)
        r = screen.fullArea();
    return r;
}

void usableScreenSize(const ScreenInfo &screen, int *width, int *height)
{
    ScreenRect r = usableScreenArea(screen);
    *width = r.width;
    *height = r.height;
}

ScreenRect centreOnScreen(const ScreenInfo &screen, int w, int h)
{
    ScreenRect area = usableScreenArea(screen);
    // Shrinking first keeps both offsets below at zero or more: on an area 1920 wide starting at x
    // 0, a window 2000 wide becomes 1920 and lands at x 0.
    if (area.width < w)
        w = area.width;
    if (area.height < h)
        h = area.height;
    // The work area of a Linux desktop may begin after a panel on the top or left edge.
    return {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
}

ScreenRect cascadeOnScreen(const ScreenInfo &screen, int w, int h, int n)
{
    ScreenRect r = centreOnScreen(screen, w, h);
    const ScreenRect area = usableScreenArea(screen);
    // The offset repeats every eight windows, and a negative n counts as 0: n 1 gives 24, n 9
    // gives 24 again, n 8 gives 0.
    const int step = 24 * (std::max(n, 0) % 8);
    // The window is already no larger than the area, so the upper bound is never left of area.x; a
    // cascade that would cross the right or bottom edge stops against it.
    r.x = std::max(area.x, std::min(r.x + step, area.x + area.width - r.width));
    r.y = std::max(area.y, std::min(r.y + step, area.y + area.height - r.height));
    return r;
}

ScreenRect fitOnScreen(const ScreenInfo &screen, ScreenRect r)
{
    const ScreenRect area = usableScreenArea(screen);
    r.width = std::min(r.width, area.width);
    r.height = std::min(r.height, area.height);
    // For an area 1920 wide from 0, a window 400 wide saved at x 1800 moves to 1520, and one saved
    // at x -50 moves to 0.
    r.x = std::max(area.x, std::min(r.x, area.x + area.width - r.width));
    r.y = std::max(area.y, std::min(r.y, area.y + area.height - r.height));
    return r;
}

ScreenRect secondMainFrameRect(const ScreenInfo &screen, ScreenRect r)
{
    const int step = 32;
    const ScreenRect area = usableScreenArea(screen);
    r = fitOnScreen(screen, r);
    auto move = [step](int at, int size, int from, int extent) {
        // Forward when the moved window still ends inside the area, else back when that stays
        // inside: for an area 1920 wide from 0, a window 1000 wide at 900 would end at 1932, so it
        // goes to 868.
        if (at + step + size <= from + extent)
            return at + step;
        return at - step >= from ? at - step : at;  // a window as large as the area stays
    };
    r.x = move(r.x, r.width, area.x, area.width);
    r.y = move(r.y, r.height, area.y, area.height);
    return r;
}

ScreenRect firstMainFrameRect(const ScreenInfo &screen)
{
    ScreenRect area = usableScreenArea(screen);
    // The larger of min(width, 800) and three fifths: 1280 gives 800 (768 is less), 2560 gives
    // 1536, and 640 gives the whole 640.
    int w = std::max(std::min(area.width, 800), area.width * 3 / 5);
    int h = area.height * 3 / 4;
    return centreOnScreen(screen, w, h);
}

std::string EscapeMenuAmpersands(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    // An ampersand is followed by a second one, so "A&B" becomes "A&&B"; the reservation covers a
    // text with none.
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}
