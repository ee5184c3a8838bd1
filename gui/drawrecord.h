// drawrecord.h - a DrawSurface that records every call as a line of text, with the pen,
// brush and text colour in force, so tests read what a painter drew.
#ifndef VLK_GUI_DRAWRECORD_H
#define VLK_GUI_DRAWRECORD_H

#include <string>
#include <vector>

#include "guicore/drawsurface.h"

class RecordingSurface : public DrawSurface {
public:
    struct Call {
        std::string op;  // "line", "lines", "polygon", "rect", "round", "text"
        std::vector<DrawPoint> points;
        int width = 0, height = 0;
        double radius = 0;
        std::string text;
        DrawPen pen;
        DrawBrush brush;
        DrawColour colour;
    };
    std::vector<Call> calls;
    DrawPen pen = PEN_NAVY;
    DrawBrush brush = BRUSH_WHITE;
    DrawColour colour = COLOUR_BLACK;

    void setPen(DrawPen p) override { pen = p; }
    void setBrush(DrawBrush b) override { brush = b; }
    void setTextColour(DrawColour c) override { colour = c; }
    void line(int x1, int y1, int x2, int y2) override { add("line", {{x1, y1}, {x2, y2}}); }
    void lines(const std::vector<DrawPoint> &points) override { add("lines", points); }
    void polygon(const std::vector<DrawPoint> &points) override { add("polygon", points); }
    void rectangle(int x, int y, int w, int h) override
    {
        Call &c = add("rect", {{x, y}});
        c.width = w;
        c.height = h;
    }
    void roundedRectangle(int x, int y, int w, int h, double r) override
    {
        Call &c = add("round", {{x, y}});
        c.width = w;
        c.height = h;
        c.radius = r;
    }
    void text(const std::string &t, int x, int y) override { add("text", {{x, y}}).text = t; }

    // Calls of one kind, and the first text call with the given text (null when none).
    std::vector<const Call *> of(const std::string &op) const
    {
        std::vector<const Call *> out;
        for (const Call &c : calls)
            if (c.op == op) out.push_back(&c);
        return out;
    }
    const Call *textCall(const std::string &t) const
    {
        for (const Call &c : calls)
            if (c.op == "text" && c.text == t) return &c;
        return nullptr;
    }

private:
    Call &add(const char *op, std::vector<DrawPoint> points)
    {
        Call c;
        c.op = op;
        c.points = std::move(points);
        c.pen = pen;
        c.brush = brush;
        c.colour = colour;
        calls.push_back(std::move(c));
        return calls.back();
    }
};

#endif
