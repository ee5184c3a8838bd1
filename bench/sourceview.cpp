// Source view benchmark: the SQLite amalgamation in a source view model. Prints the time
// to open it, to jump to its last line and to scroll a page up, and the memory the open
// file takes beside its size.
// Usage: bench_sourceview file [rows]
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "guicore/srcview.h"

namespace {

// Returns the VmRSS value in KiB, or -1 when no such line is found. std::stol skips the spaces
// after "VmRSS:" and stops at " kB".
long residentKiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

double ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_sourceview file [rows]\n");
        return 2;
    }
    const std::string path = argv[1];
    // rows defaults to 50; a non-numeric argument makes atol give 0.
    const long rows = argc > 2 ? atol(argv[2]) : 50;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        perror(path.c_str());
        return 1;
    }
    // This is sampled before the cache and view exist, so the later difference includes them as
    // well as the opened file.
    const long before = residentKiB();
    SourceLineCache cache;
    SourceViewModel view;
    view.setRows(rows);
    std::string message;
    auto t0 = std::chrono::steady_clock::now();
    if (!view.openFile(cache, path, message)) {
        fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    view.scrollToLine(1);
    auto t1 = std::chrono::steady_clock::now();
    const long last = long(view.lineCount());
    // The second argument is rows * 16 + 60, which is 860 for 50 rows.
    view.scrollToLine(srcCentredTop(last, int(rows * 16 + 60), 16));
    auto t2 = std::chrono::steady_clock::now();
    // The page up moves the top line back by rows lines from wherever the jump left it.
    view.scrollToLine(view.topLine() - rows);
    auto t3 = std::chrono::steady_clock::now();
    printf("top lines            %ld after the jump (last page), %ld after the page up\n",
           view.topLine() + rows, view.topLine());
    const long after = residentKiB();
    printf("file                 %s\n", path.c_str());
    printf("size                 %.1f MiB, %ld lines\n", double(st.st_size) / 1048576.0, last);
    printf("open                 %8.2f ms   (limit 50)\n", ms(t0, t1));
    printf("jump to last line    %8.2f ms   (limit 50)\n", ms(t1, t2));
    printf("scroll a page up     %8.2f ms   (limit 50)\n", ms(t2, t3));
    printf("memory               %.1f MiB = %.2f x file size   (limit 3)\n",
           double(after - before) / 1024.0, double(after - before) * 1024.0 / double(st.st_size));
    return 0;
}
