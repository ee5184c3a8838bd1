// winhelp.h - window arithmetic shared by every window of the browser, without the
// toolkit: the usable screen area behind a small interface (so it is tested with made-up
// screens), centring, centred texts, and menu labels that show "&" literally.
#ifndef VLK_GUI_WINHELP_H
#define VLK_GUI_WINHELP_H

#include <string>

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A screen: its whole area and its work area (what panels and docks leave free).
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual ScreenRect fullArea() const = 0;
    // An empty rectangle when the desktop gives no work area.
    virtual ScreenRect clientArea() const = 0;
};

// The work area, or the whole screen when the desktop gives none.
ScreenRect usableScreenArea(const ScreenInfo &screen);
void usableScreenSize(const ScreenInfo &screen, int *width, int *height);
// The rectangle of a window of size w x h centred on the usable area, shrunk to it where it
// is larger (integer division rounds toward zero).
ScreenRect centreOnScreen(const ScreenInfo &screen, int w, int h);
// The place of the n-th view window open at once (n from 0): centred, then moved 24 pixels
// right and down for each window before it, over a cycle of eight, so windows opened one
// after another do not hide each other exactly; kept inside the work area.
ScreenRect cascadeOnScreen(const ScreenInfo &screen, int w, int h, int n);
// A saved place brought back onto the work area: no larger than it (a window saved while
// maximised holds the whole screen, and its frame would make it taller than the screen),
// moved inside it where it would stand out.
ScreenRect fitOnScreen(const ScreenInfo &screen, ScreenRect r);
// The main window's place on a first start (no size saved): three fifths of the work area's
// width (at least 800 pixels where the screen has them), three quarters of its height,
// centred, so the list shows a screenful of rows and its columns their texts.
ScreenRect firstMainFrameRect(const ScreenInfo &screen);
// The place of a main window opened while another browser's runs (both start from the
// same saved place): its place fitted on the work area and moved 32 pixels right and down,
// or left and up where the area ends, so it never opens exactly over the first.
ScreenRect secondMainFrameRect(const ScreenInfo &screen, ScreenRect r);
// x of a text of the given width centred in a window of width total.
inline int centredX(int total, int width) { return (total - width) / 2; }

// Every "&" doubled, so that a name shown as a menu label is displayed literally.
std::string EscapeMenuAmpersands(const std::string &text);

#endif
