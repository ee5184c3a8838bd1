// drawsurface.h - what the diagram painters draw on: a few primitives with the colour
// scheme's pens, brushes and text colours named, not toolkit objects. The windows adapt a
// device context to it; tests record the calls.
#ifndef VLK_GUI_DRAWSURFACE_H
#define VLK_GUI_DRAWSURFACE_H

#include <string>
#include <vector>

struct DrawPoint {
    int x, y;
    bool operator==(const DrawPoint &) const = default;
};

// Pens of width 1, solid brushes and text colours of the colour scheme.
enum DrawPen { PEN_NAVY,
               PEN_NAVY_DASH,
               PEN_NAVY_DOT,
               PEN_FIREBRICK,
               PEN_RED,
               PEN_FRAME_GREY };
enum DrawBrush { BRUSH_WHITE,
                 BRUSH_NAVY,
                 BRUSH_FIREBRICK,
                 BRUSH_RED,
                 BRUSH_BACKGROUND };
enum DrawColour { COLOUR_BLACK,
                  COLOUR_MAGENTA,
                  COLOUR_FIREBRICK,
                  COLOUR_BLUE,
                  COLOUR_FOREST_GREEN };

class DrawSurface {
public:
    virtual ~DrawSurface() = default;
    virtual void setPen(DrawPen pen) = 0;
    virtual void setBrush(DrawBrush brush) = 0;
    virtual void setTextColour(DrawColour colour) = 0;
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    virtual void lines(const std::vector<DrawPoint> &points) = 0;
    // A closed outline filled with the current brush.
    virtual void polygon(const std::vector<DrawPoint> &points) = 0;
    virtual void rectangle(int x, int y, int width, int height) = 0;
    virtual void roundedRectangle(int x, int y, int width, int height, double radius) = 0;
    // One line of text, its top-left corner at (x, y).
    virtual void text(const std::string &text, int x, int y) = 0;
};

#endif
