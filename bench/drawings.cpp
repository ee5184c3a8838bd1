// drawings.cpp - drawing window benchmark: opens a view of one entity of a database as the
// drawing windows do, copies the diagram into the window's model, and paints as a window
// of 1280 x 1024 would: the first paint with the root in view, a change of scale to the
// smallest Scale value (laid out again, copied, painted at the root) and a full repaint of
// the whole drawing. Prints the times beside the drawing's size and the peak memory.
// Usage: bench_drawings DATABASE VIEW ENTITY [VIEW ENTITY ...]   (build folder as home)
//        bench_drawings DATABASE --largest VIEW [VIEW ...]
// --largest opens the view for the ten entities with the most direct relations of its
// kinds and measures the one that gives the most nodes.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "browse/draw.h"
#include "browse/history.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "browse/mainwx.h"
#include "browse/tree.h"
#include "browse/view.h"
#include "database/qy.h"
#include "guicore/drawmenus.h"
#include "guicore/drawmodel.h"
#include "runtime/kvrhome.h"
#include "runtime/ls.h"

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

// A font of 7 by 14 pixels a character at 12 points, scaled with the point size.
float fontSize = 12;
int charWidth() { return std::max(1, static_cast<int>(7 * fontSize / 12 + 0.5f)); }
int charHeight() { return std::max(1, static_cast<int>(14 * fontSize / 12 + 0.5f)); }
void measure(const char *line, int *width, int *height)
{
    *width = charWidth() * static_cast<int>(std::strlen(line));
    *height = charHeight();
}
void setFont(float size)
{
    fontSize = size;
    drawSetFontSize(size, static_cast<float>(charHeight()));
}

const int windowWidth = 1280, windowHeight = 1024;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Copies the current diagram and paints the window's part of it with the root in the
// middle, as a drawing window opens. Returns whether the root lies in the window.
bool copyAndPaintAtRoot(DiagramKind kind, DrawingModel &model, long *calls)
{
    drawingCopy(kind, model, charWidth(), charHeight(),
                [](const std::string &s) { return charWidth() * static_cast<int>(s.size()); });
    DrawView view;
    view.width = windowWidth;
    view.height = windowHeight;
    view.scrollX = 30 * drawScrollToShow(model.mainLeft, model.mainRight, model.width, windowWidth, 30);
    view.scrollY = 30 * drawScrollToShow(model.mainTop, model.mainBottom, model.height, windowHeight, 30);
    CountingSurface surface;
    drawingPaintAll(model, surface, view);
    *calls = surface.calls;
    return model.mainLeft - view.scrollX >= 0 && model.mainRight - view.scrollX <= windowWidth &&
           model.mainTop - view.scrollY >= 0 && model.mainBottom - view.scrollY <= windowHeight;
}

// The option-menu position of the smallest point size among the values of the global
// "Scale" option of the current tree diagram, and that size; -1 when there is none.
int smallestScale(int *points)
{
    int count = get_TreeOptionMenuCount();
    std::vector<const char *> texts(static_cast<size_t>(count));
    std::vector<int> hidden(texts.size()), global(texts.size()), isValue(texts.size()), current(texts.size());
    get_TreeOptionMenu(texts.data(), hidden.data(), global.data(), isValue.data(), current.data());
    int found = -1;
    bool inScale = false;
    for (int i = 0; i < count; i++) {
        if (!isValue[i]) {
            inScale = global[i] && texts[i] && std::strcmp(texts[i], "Scale") == 0;
        } else if (inScale && texts[i]) {
            int size = drawScalePointSize(texts[i]);
            if (size > 0 && (found < 0 || size < *points)) {
                found = i;
                *points = size;
            }
        }
    }
    return found;
}

int measureOne(const char *viewName, const char *name, int entry)
{
    setFont(12);
    auto start = std::chrono::steady_clock::now();
    DiagramKind kind = diagramKindOf(mainiOpenView(mainiViewFind(viewName), entry, 1, nullptr));
    DrawingModel model;
    long calls = 0;
    bool rootShown = copyAndPaintAtRoot(kind, model, &calls);
    double open = msSince(start);
    size_t nodes = model.tree.nodes.size() + model.text.lines.size();
    for (const DrawingRegion &r : model.regions) nodes += r.nodes.size();
    std::printf("%-10s %-28s nodes %6zu edges %6zu %6d x %-6d open+first paint %7.1f ms%s\n", viewName, name, nodes,
                model.tree.edges.size(), model.width, model.height, open, rootShown ? "" : " (root NOT in view)");
    if (kind == DiagramKind::Tree) {
        int points = 0, position = smallestScale(&points);
        if (position >= 0) {
            start = std::chrono::steady_clock::now();
            setFont(static_cast<float>(points));
            tree_diagSetOption(position, nullptr);
            DrawingModel small;
            bool shown = copyAndPaintAtRoot(kind, small, &calls);
            double scale = msSince(start);
            double whole = std::min({1.0, static_cast<double>(windowWidth) / std::max(1, small.width),
                                     static_cast<double>(windowHeight) / std::max(1, small.height)});
            std::printf("%-10s %-28s scale %dpt: %6d x %-6d %7.1f ms%s; Whole: reduced to %.3f\n", "", "", points,
                        small.width, small.height, scale, shown ? "" : " (root NOT in view)", whole);
            model = std::move(small);
        }
    }
    start = std::chrono::steady_clock::now();
    CountingSurface surface;
    DrawView whole;
    whole.printing = true;
    drawingPaintAll(model, surface, whole);
    std::printf("%-10s %-28s full repaint %7.1f ms (%ld calls), peak memory %.0f MiB\n", "", "", msSince(start),
                surface.calls, peakMiB());
    return 0;
}

// The entities of the view's start kinds with the most direct relations of its kinds.
std::vector<std::pair<long, VdbfEntity *>> mostRelated(const char *viewName, size_t keep)
{
    std::vector<std::pair<long, VdbfEntity *>> ranked;
    ViewLog *log = nullptr;
    viewFind(viewName, &log);
    ViewConfig *config = nullptr;
    viewStartConfig(log, nullptr, &config);
    if (!config) return ranked;
    LsList *entityKinds = nullptr, *relationKinds = nullptr, *entities = nullptr;
    viewEntityKinds(config, config->options, &entityKinds);
    viewRelationKinds(config, config->options, &relationKinds);
    qyEntityList(entityKinds, nullptr, &entities);
    for (VdbfEntity *entity : lsItems<VdbfEntity>(entities)) {
        LsList *relations = nullptr;
        qyRelationList(entity, relationKinds, entityKinds, &relations);
        ranked.emplace_back(lsCount(relations), entity);
        qyRelationListDestroy(relations);
    }
    lsDestroy(entities);
    lsDestroy(entityKinds);
    lsDestroy(relationKinds);
    std::sort(ranked.begin(), ranked.end(), [](auto &a, auto &b) { return a.first > b.first; });
    if (ranked.size() > keep) ranked.resize(keep);
    return ranked;
}

int largest(const char *viewName)
{
    setFont(12);
    int best = 0;
    size_t bestNodes = 0;
    for (auto &[count, entity] : mostRelated(viewName, 10)) {
        int entry = mainiHistoryAdd(entity) == LS_OK ? mainiHistoryCount() : 0;
        if (entry <= 0 || diagramKindOf(mainiOpenView(mainiViewFind(viewName), entry, 1, nullptr)) != DiagramKind::Tree) continue;
        size_t nodes = static_cast<size_t>(get_TreeNodeCount());
        tree_diagClose(tree_diagListCount());
        if (nodes > bestNodes) {
            bestNodes = nodes;
            best = entry;
        }
    }
    if (best == 0) {
        std::printf("%-10s no drawing\n", viewName);
        return 1;
    }
    const char *name = mainiHistoryShortName(best);
    return measureOne(viewName, name ? name : "?", best);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DATABASE VIEW ENTITY [VIEW ENTITY ...] | DATABASE --largest VIEW...\n", argv[0]);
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
    if (std::strcmp(argv[2], "--largest") == 0) {
        for (int i = 3; i < argc; i++) status |= largest(argv[i]);
    } else {
        for (int i = 2; i + 1 < argc; i += 2) {
            if (!mainiHistoryAddByName(argv[i + 1], nullptr, 0, 0, 0)) {
                std::printf("%-10s %-28s not found\n", argv[i], argv[i + 1]);
                status = 1;
                continue;
            }
            status |= measureOne(argv[i], argv[i + 1], mainiHistoryCount());
        }
    }
    mainiReset();
    return status;
}
