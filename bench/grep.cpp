// grep.cpp - Doroz Evur benchmark: searches the files of a list for words, a phrase and
// regular expressions as the window does (every Search In box checked unless said), and
// prints the median time of five runs with the lines read and the results.
// Usage: bench_grep list-file
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "guicore/grepcore.h"

namespace {

// One benchmark case: the label printed first, the search text, the three flags copied into
// GrepOptions, and the Search In selection.
struct Run {
    const char *what;
    const char *text;
    bool matchCase, whole, regex;
    GrepSearchIn in;
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_grep list-file\n");
        return 2;
    }
    std::vector<std::string> files;
    std::ifstream list(argv[1]);
    size_t lines = 0, bytes = 0;
    // Each non-empty line of the list is a file path. The file is read whole in binary to count
    // newline bytes and total bytes, so a last line with no trailing newline is not counted. A
    // path that cannot be opened reads as empty and adds zero, but it is still searched.
    for (std::string line; std::getline(list, line);) {
        if (line.empty())
            continue;
        files.push_back(line);
        std::ifstream f(line, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        lines += (size_t)std::count(text.begin(), text.end(), '\n');
        bytes += text.size();
    }
    std::printf("%zu files, %zu lines, %.1f MB\n", files.size(), lines, bytes / 1e6);
    // all is default-constructed. comments is brace-initialised with only its first flag set, and
    // only the run labelled Comments only uses it.
    const GrepSearchIn all;
    const GrepSearchIn comments{true, false, false, false};
    const Run runs[] = {
        {"word, any case (contains)", "mutex", false, false, false, all},
        {"word, case, whole words", "Status", true, true, false, all},
        {"phrase", "return 0;", true, false, false, all},
        {"wildcard word", "sqlite3?malloc", false, false, false, all},
        {"frequent word, Comments only", "the", false, true, false, comments},
        {"regular expression", "mem[A-Z][a-z]*(", false, false, true, all},
        {"regular expression, anchored", "^static int", false, false, true, all},
        {"regular expression, any line", "[a-z]+", false, false, true, all},
        {"regular expression, empty matches", "Q*", false, false, true, all},
    };
    for (const Run &r : runs) {
        std::vector<double> ms;
        size_t results = 0, matched = 0;
        // Each of the five runs builds a fresh GrepSearch and GrepOptions, so no state carries
        // over between runs. Only the g.search call falls inside the timed span.
        for (int i = 0; i < 5; i++) {
            GrepSearch g;
            g.hasAnalyzedFiles = true;
            g.analyzedFiles = files;
            GrepOptions o;
            o.text = r.text;
            o.matchCase = r.matchCase;
            o.wholeWords = r.whole;
            o.regex = r.regex;
            o.analyzedFiles = true;
            o.searchIn = r.in;
            auto start = std::chrono::steady_clock::now();
            g.search(o);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // These counts are overwritten on every run, so the printed counts are those of the
            // fifth run.
            results = g.resultCount();
            matched = g.matchedCount();
        }
        // With five times sorted ascending, ms[2] is the median: {9, 12, 10, 30, 11} sorts to {9,
        // 10, 11, 12, 30} and gives 11.
        std::sort(ms.begin(), ms.end());
        std::printf("%-32s %-20s %8.1f ms  %7zu lines matched, %7zu results\n", r.what, r.text, ms[2],
                    matched, results);
    }
    return 0;
}
