// locator.cpp - entity locator benchmark: fills the locator's model from a database
// through the browsing services, sorts it by each column (rebuild and reverse), searches it
// in the three search modes, and prints the times (median of five runs) and the row counts.
// Usage: bench_locator database home [configuration]
//   home: the installation home that holds conf/ (the build tree);
//   configuration: a view configuration to use instead of the language's own.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "browse/main.h"
#include "browse/mainwx.h"
#include "guicore/locmodel.h"
#include "runtime/kvrhome.h"

namespace {

double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Median wall and processor milliseconds of five runs of work; the median wall time.
double timed(const char *what, const std::function<void()> &prepare, const std::function<void()> &work,
             const std::function<std::string()> &result)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < 5; i++) {
        prepare();
        double c = cpuSeconds();
        auto start = std::chrono::steady_clock::now();
        work();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back((cpuSeconds() - c) * 1000);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-44s %9.1f ms (cpu %8.1f ms)  %s\n", what, wall[2], cpu[2], result().c_str());
    return wall[2];
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_locator database home [configuration]\n");
        return 2;
    }
    kvrhomeSet(argv[2]);
    mainwxInit();
    mainInit();
    mainSetConfigOverride(argc > 3 ? argv[3] : nullptr);
    const char *error = nullptr;
    if (OpentheDatabase(argv[1], &error) != 1) {
        std::fprintf(stderr, "bench_locator: cannot open %s: %s\n", argv[1], error ? error : "");
        return 1;
    }
    BrowseEntitySource source;
    LocatorModel model(source);
    model.applySettings(LocatorSettings{});
    model.setDatabaseOpen(true);
    auto counts = [&] {
        return std::to_string(model.shownCount()) + " of " + std::to_string(model.entityCount()) + " rows";
    };
    auto none = [] {};

    timed(
        "load (kind groups, all entities, group 1)", none, [&] { model.loadKinds({}); }, counts);
    std::printf("groups:");
    for (const std::string &g : model.groups())
        std::printf(" \"%s\"", g.c_str());
    std::printf("\n");
    for (int g = 0; g < (int)model.groups().size(); g++) {
        std::string what = "fill and search group \"" + model.groups()[(size_t)g] + "\"";
        timed(
            what.c_str(), none, [&] { model.setGroup(g); }, counts);
    }
    model.setGroup(0);

    const char *names[] = {"Entity", "Kind", "Declared In", "File"};
    double slowestSort = 0, slowestRegex = 0;
    for (int column : {1, 2, 3, 0}) {
        std::string what = std::string("sort by ") + names[column] + " (rebuild and search)";
        int other = column == 0 ? 1 : 0;
        slowestSort = std::max(slowestSort, timed(
                                                what.c_str(), [&] { model.sort(other, true); },
                                                [&] { model.sort(column, true); }, counts));
        what = std::string("reverse by ") + names[column] + " (label click)";
        timed(
            what.c_str(), none, [&] { model.labelClick(column); }, counts);
    }
    model.sort(0, true);
    // The browsing services' part of a sort: the array rebuilt by each key alone.
    for (int key : {1, 3, 0, 2}) {
        EntityArrayRequest request;
        request.sortKey = key;
        request.group = 1;
        int count = 0;
        std::string what = "array build by key " + std::to_string(key) + " (browsing services)";
        timed(
            what.c_str(), none, [&] { count = source.build(request); },
            [&] { return std::to_string(count) + " rows"; });
    }
    timed(
        "all-files list (browsing services)", none, [&] { source.allFilesLoad(); },
        [] { return std::string(); });
    model.setGroup(0);

    struct Search {
        LocSearchMode mode;
        const char *text;
    };
    const Search searches[] = {
        {LOC_SEARCH_CASE, "*"},
        {LOC_SEARCH_CASE, "sqlite3*"},
        {LOC_SEARCH_NO_CASE, "*btree*"},
        {LOC_SEARCH_REGEX, ".*"},
        {LOC_SEARCH_REGEX, "sqlite3_[a-z]*_.*"},
        {LOC_SEARCH_REGEX, ".*Cursor.*"},
        {LOC_SEARCH_REGEX, "p[A-Z].*\\|.*_[0-9]+"},
    };
    const char *modes[] = {"Case", "No Case", "Regex"};
    for (const Search &s : searches) {
        if (model.searchMode() != s.mode)
            model.setSearchMode(s.mode);
        model.setSearchText(s.text);
        std::string what = std::string("search ") + modes[s.mode] + " \"" + s.text + "\"";
        double t = timed(
            what.c_str(), none, [&] { model.runSearch(); }, counts);
        if (s.mode == LOC_SEARCH_REGEX)
            slowestRegex = std::max(slowestRegex, t);
    }
    // A filter by selection on the File column, then a name search inside it.
    model.setSearchMode(LOC_SEARCH_CASE);
    model.setSearchText("*");
    model.runSearch();
    int file = model.columns().file;
    timed(
        "filter by selection (File), search \"*\"", [&] { model.removeFilter(); },
        [&] { model.filterBySelection(0, file); }, counts);
    model.removeFilter();
    std::printf("slowest sort %.1f ms, slowest regular-expression search %.1f ms over %d rows "
                "(targets at 100,000 rows: each under 100 ms)\n",
                slowestSort, slowestRegex, model.entityCount());
    return 0;
}
