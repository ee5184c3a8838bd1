// trees.cpp - tree diagram benchmark: builds a synthetic call graph of 20,000 entities and
// 100,000 relations and an include chain 10,000 deep, walks and lays each out under both
// layouts (and mirrored), and prints the times and the peak memory.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "browse/tree.h"
#include "database/qy.h"

namespace {

// Only the addresses in this buffer are used in the code shown. Entity i is the address of byte i,
// and idOf recovers i by pointer subtraction, so the buffer must not be resized while a tree holds
// these pointers.
std::vector<char> entities;
VdbfEntity *ent(int i) { return reinterpret_cast<VdbfEntity *>(&entities[i]); }
int idOf(VdbfEntity *e) { return static_cast<int>(reinterpret_cast<char *>(e) - entities.data()); }

// An adjacency list: out[i] holds the ids that entity i relates to.
struct Graph {
    std::vector<std::vector<int>> out;
};

// This is the TreeSource callback. It allocates one QyRelation per outgoing edge, with null first,
// then the entity, then the target. release deletes each of them.
void relate(void *context, VdbfEntity *entity, std::vector<QyRelation *> &out)
{
    Graph *graph = static_cast<Graph *>(context);
    for (int to : graph->out[idOf(entity)]) out.push_back(new QyRelation{nullptr, entity, ent(to)});
}
void release(void *, QyRelation *relation) { delete relation; }
VdbfEntity *related(QyRelation *relation) { return relation->related; }

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor time of the process (user and system), to tell a loaded machine's waits from
// the work itself.
double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The walk (from tree_diagNew to the load) and the layout (rows, text boxes, placement) are timed
// separately, in wall and processor time. The function returns true only when both take under one
// second.
bool run(const char *name, Graph &graph, int layout, int orientation)
{
    auto start = std::chrono::steady_clock::now();
    double cpu = cpuSeconds();
    TreeDiag *tree = tree_diagNew(nullptr);
    tree->layout = layout;
    tree->orientation = orientation;
    treeDiagLoadFrom(tree, ent(0), TreeSource{relate, release, &graph}, related);
    double load = seconds(start), loadCpu = cpuSeconds() - cpu;
    start = std::chrono::steady_clock::now();
    cpu = cpuSeconds();
    treeDiagRows(tree, 0);
    // Every node gets the same text box {0, 0, 60, 12}, so the layout times involve no text
    // measuring.
    for (TreeNode &node : tree->nodes) node.text = {0, 0, 60, 12};
    treeDiagPlace(tree, TreeDistances{10, 3, 4, 4, 20, 40, 10, 6, 8, 6});
    double place = seconds(start), placeCpu = cpuSeconds() - cpu;
    std::printf("%-30s %-11s nodes %6zu edges %6zu rows %5d  walk %.3f s (cpu %.3f)  layout %.3f s (cpu %.3f)\n",
                name, layout == TREE_CROSSING ? "Crossing" : "NonCrossing", tree->nodes.size(), tree->edges.size(),
                tree->rows, load, loadCpu, place, placeCpu);
    tree_diagDestroy(tree);
    return load < 1.0 && place < 1.0;
}

}  // namespace

int main()
{
    const int nodes = 20000, edges = 100000, chain = 10000;
    // nodes + chain + 1 bytes gives 30001 ids. This covers 0..19999 for the call graph and
    // 0..10000 for the chain.
    entities.resize(nodes + chain + 1);

    // Every entity reachable from entity 0, then random further relations (cycles included).
    Graph calls{std::vector<std::vector<int>>(nodes)};
    // The fixed seed builds the same graph on every run, so times can be compared.
    std::mt19937 random(12345);
    // Each entity i gets an edge from a random earlier one. This forms a tree of 19999 edges
    // rooted at 0, so every entity is reachable.
    for (int i = 1; i < nodes; i++) calls.out[std::uniform_int_distribution<int>(0, i - 1)(random)].push_back(i);
    std::uniform_int_distribution<int> any(0, nodes - 1);
    // Starting at nodes - 1 adds 100000 - 19999 = 80001 random edges, for 100000 in all. These may
    // include self-loops and duplicates.
    for (int e = nodes - 1; e < edges; e++) calls.out[any(random)].push_back(any(random));

    Graph includes{std::vector<std::vector<int>>(chain + 1)};
    // The chain runs 0 → 1 → … → 10000, one relation per entity.
    for (int i = 0; i < chain; i++) includes.out[i].push_back(i + 1);

    bool ok = true;
    ok &= run("calls 20000/100000", calls, TREE_CROSSING, TREE_LEFT_TO_RIGHT);
    ok &= run("calls 20000/100000 mirrored", calls, TREE_CROSSING, TREE_RIGHT_TO_LEFT);
    ok &= run("calls 20000/100000", calls, TREE_NONCROSSING, TREE_TOP_TO_BOTTOM);
    ok &= run("calls 20000/100000 mirrored", calls, TREE_NONCROSSING, TREE_BOTTOM_TO_TOP);
    ok &= run("include chain 10000", includes, TREE_CROSSING, TREE_LEFT_TO_RIGHT);
    ok &= run("include chain 10000", includes, TREE_NONCROSSING, TREE_BOTTOM_TO_TOP);

    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is reported in KiB, hence the division by 1024 for MiB.
    std::printf("peak memory %.1f MiB\n", usage.ru_maxrss / 1024.0);
    std::printf("%s\n", ok ? "every step under one second" : "SLOW: a step took a second or more");
    return ok ? 0 : 1;
}
