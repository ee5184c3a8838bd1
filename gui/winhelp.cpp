// winhelp.cpp - usable screen area, centring and menu label escaping.
#include "gui/winhelp.h"

ScreenRect usableScreenArea(const ScreenInfo &screen)
{
    ScreenRect r = screen.clientArea();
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
    if (area.width < w)
        w = area.width;
    if (area.height < h)
        h = area.height;
    // The work area of a Linux desktop may begin after a panel on the top or left edge.
    return {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
}

std::string EscapeMenuAmpersands(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}
