// xgrab.cpp - reads the X screen (kept apart: Xlib's macros clash with the test framework).
#include "xgrab.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace {

// Counts the zero bits below a colour mask's lowest set bit, the shift that brings a masked
// channel down to the low byte: 0xff0000 gives 16, 0x00ff00 gives 8; a zero mask gives 0.
int xgrab_shift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

}  // namespace

// Each call opens a display connection of its own and closes it before returning, so no state is
// kept between reads.
bool xgrabScreen(int x, int y, int width, int height, std::vector<unsigned char> &rgb)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSync(display, False);
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, (unsigned)width,
                              (unsigned)height, AllPlanes, ZPixmap);
    bool ok = image != nullptr;
    if (image) {
        // Sized in size_t so width times height times three cannot overflow int; when XGetImage
        // fails rgb keeps what it held and only the false result tells.
        rgb.resize((size_t)width * (size_t)height * 3);
        // With masks 0xff0000, 0xff00 and 0xff a pixel 0x336699 becomes the bytes 0x33, 0x66,
        // 0x99.
        int rs = xgrab_shift(image->red_mask), gs = xgrab_shift(image->green_mask),
            bs = xgrab_shift(image->blue_mask);
        size_t at = 0;
        for (int py = 0; py < height; py++)
            for (int px = 0; px < width; px++) {
                unsigned long v = XGetPixel(image, px, py);
                rgb[at++] = (unsigned char)((v & image->red_mask) >> rs);
                rgb[at++] = (unsigned char)((v & image->green_mask) >> gs);
                rgb[at++] = (unsigned char)((v & image->blue_mask) >> bs);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return ok;
}

// XQueryTree lists the root's children in stacking order, bottom first, so the last viewable one
// is the topmost window shown; the outputs are left untouched when none is found.
bool xgrabTopWindow(int &x, int &y, int &width, int &height)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XSync(display, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // Counts down from count-1 to 0 without unsigned wrap-around and stops at the first
        // viewable child.
        for (unsigned i = count; i-- > 0 && !found;) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) {
                x = a.x;
                y = a.y;
                width = a.width;
                height = a.height;
                found = true;
            }
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

// A window manager that follows the EWMH convention puts one window id in _NET_SUPPORTING_WM_CHECK
// on the root; with only_if_exists the atom is None when nobody ever named it, and then no manager
// is assumed.
bool xgrabWindowManaged()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool managed = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        // Reads a single 32-bit item of type WINDOW; managed only when exactly that came back.
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success) {
            managed = type == XA_WINDOW && count == 1;
            if (data)
                XFree(data);
        }
    }
    XCloseDisplay(display);
    return managed;
}

namespace {

// Whether window or a window below it (a manager's frame holds the program's window a level
// or two down) is titled title.
bool xgrab_titled(Display *display, Window window, const char *title, int depth)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        bool same = std::strcmp(name, title) == 0;
        XFree(name);
        if (same)
            return true;
    }
    // Depth bounds the search below window: with 2 a root child, its children and their children
    // are checked, depth first, stopping at the first match.
    if (depth <= 0)
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; i++)
            found = xgrab_titled(display, children[i], title, depth - 1);
        if (children)
            XFree(children);
    }
    return found;
}

}  // namespace

// Keeps each viewable child of the root titled title itself or a level or two down; stack is the
// child's index in XQueryTree's bottom-first order, and a missing display gives an empty list.
std::vector<XgrabRect> xgrabWindowsTitled(const char *title)
{
    std::vector<XgrabRect> found;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return found;
    XSync(display, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; i++) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                xgrab_titled(display, children[i], title, 2))
                found.push_back({a.x, a.y, a.width, a.height, static_cast<int>(i)});
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

std::string xgrabActiveTitle()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return "";
    XSync(display, False);
    Window window = None;
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    // xgrabWindowManaged opens a second connection of its own; when a manager runs but
    // _NET_ACTIVE_WINDOW is absent or malformed, window stays None and the title is "".
    if (xgrabWindowManaged() && active != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) == Success) {
            if (type == XA_WINDOW && count == 1)
                window = *reinterpret_cast<Window *>(data);
            if (data)
                XFree(data);
        }
    } else {
        int revert = 0;
        XGetInputFocus(display, &window, &revert);
    }
    // The title is the top-level window's: the focus may be in a window inside it.
    std::string title;
    // Climbs through the parents XQueryTree reports until a window has a name, giving "" at the
    // root, PointerRoot or a failed query; the children list is freed at once since only the
    // parent is used.
    while (window != None && window != PointerRoot && window != DefaultRootWindow(display) && title.empty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
            break;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        window = parent;
    }
    XCloseDisplay(display);
    return title;
}
