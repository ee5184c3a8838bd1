// xgrab.h - reads a rectangle of the X screen as RGB bytes, for the window tests (the
// toolkit's screen context keeps showing its first picture under GTK 3).
#ifndef VLK_TESTS_GUI_XGRAB_H
#define VLK_TESTS_GUI_XGRAB_H

#include <string>
#include <vector>

// Row by row, three bytes a pixel; false when the display cannot be read.
bool xgrabScreen(int x, int y, int width, int height, std::vector<unsigned char> &rgb);

// The place of the topmost window shown on the screen (the last viewable child of the root
// in stacking order); false when the display cannot be read or nothing is shown.
bool xgrabTopWindow(int &x, int &y, int &width, int &height);

// Whether a window manager manages the screen (it names itself on the root window).
bool xgrabWindowManaged();

struct XgrabRect {
    int x = 0, y = 0, width = 0, height = 0;
    int stack = 0;  // the window's place in the screen's stacking order, 0 at the bottom
};
// The places of the windows shown on the screen whose title is title: each window's outer
// rectangle (with the window manager's frame around it, when one manages the screen), in
// stacking order.
std::vector<XgrabRect> xgrabWindowsTitled(const char *title);

// The title of the window the user types into: the window manager's active window where
// one manages the screen, else the window that holds the X input focus; "" for none.
std::string xgrabActiveTitle();

#endif
