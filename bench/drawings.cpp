// drawings.cpp - drawing window benchmark: opens a view of one entity of a database as the
// drawing windows do, copies the diagram into the window's model and paints it whole onto
// a surface that only counts, and prints the times.
// Usage: bench_drawings DATABASE VIEW ENTITY [VIEW ENTITY ...]   (build folder as home)
#include <chrono>
#include <cstdio>
#include <cstring>

#include "browse/draw.h"
#include "browse/main.h"
#include "browse/mainwx.h"
#include "browse/maini.h"
#include "gui/drawmodel.h"
#include "runtime/kvrhome.h"

namespace {

class CountingSurface : public DrawSurface {
public:
    long calls = 0;
    void setPen(DrawPen) override { }
    void setBrush(DrawBrush) override { }
    void setTextColour(DrawColour) override { }
    void line(int, int, int, int) override { calls++; }
    void lines(const std::vector<DrawPoint> &) override { calls++; }
    void polygon(const std::vector<DrawPoint> &) override { calls++; }
    void rectangle(int, int, int, int) override { calls++; }
    void roundedRectangle(int, int, int, int, double) override { calls++; }
    void text(const std::string &, int, int) override { calls++; }
};

void measure(const char *line, int *width, int *height)
{
    *width = 7 * static_cast<int>(std::strlen(line));
    *height = 14;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s DATABASE VIEW ENTITY [VIEW ENTITY ...]\n", argv[0]);
        return 2;
    }
    if (const char *home = std::getenv("VLK_HOME")) kvrhomeSet(home);
    mainwxInit();
    mainInit();
    drawSetMeasure(measure);
    const char *error = nullptr;
    if (OpentheDatabase(argv[1], &error) != 1) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], error ? error : "");
        return 1;
    }
    int status = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!mainiHistoryAddByName(argv[i + 1], nullptr, 0, 0, 0)) {
            std::printf("%-12s %-24s not found\n", argv[i], argv[i + 1]);
            status = 1;
            continue;
        }
        auto start = std::chrono::steady_clock::now();
        int kind = mainiOpenView(mainiViewFind(argv[i]), mainiHistoryCount(), 1, nullptr);
        double open = msSince(start);
        start = std::chrono::steady_clock::now();
        DrawingModel model;
        drawingCopy(kind, model, 7, 14, [](const std::string &s) { return 7 * static_cast<int>(s.size()); });
        double copy = msSince(start);
        start = std::chrono::steady_clock::now();
        CountingSurface surface;
        DrawView view;
        view.printing = true;
        drawingPaintAll(model, surface, view);
        double paint = msSince(start);
        size_t nodes = model.tree.nodes.size() + model.text.lines.size();
        for (const DrawingRegion &r : model.regions) nodes += r.nodes.size();
        std::printf("%-12s %-24s kind %d nodes %zu edges %zu open %.1f ms copy %.1f ms paint %.1f ms (%ld calls)%s\n",
                    argv[i], argv[i + 1], kind, nodes, model.tree.edges.size(), open, copy, paint, surface.calls,
                    copy + paint < 200 ? "" : "  OVER 200 ms");
    }
    mainiReset();
    return status;
}
