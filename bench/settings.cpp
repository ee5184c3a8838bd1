// settings.cpp - settings file benchmark: writes files of n keys (all in one section, and
// ten keys a section), reads each with IniFile and commits one change, and prints the
// times per file and per key (median of five runs).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "guicore/inifile.h"

namespace {

// Times IniFile construction on dir, plus the write and Commit when commit is set, plus
// destruction. It returns element size/2 of the sorted times, which is index 2 for five runs.
double medianMs(const std::string &dir, int runs, bool commit)
{
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        auto start = std::chrono::steady_clock::now();
        {
            IniFile ini("bench", dir, 1);
            // A file that fails to load ends the whole program with status 1 after printing
            // Refusal().
            if (!ini.IsLoaded()) {
                std::fprintf(stderr, "bench_settings: not read: %s\n", ini.Refusal().c_str());
                std::exit(1);
            }
            if (commit) {
                // Each run writes its own value i, so every commit has a change from the previous
                // run's file.
                ini.WriteInt("S0", "changed", i);
                ini.Commit();
            }
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main()
{
    char folder[] = "/tmp/vlk-bench-settings.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    std::string dir = folder;
    std::printf("%-16s %8s %9s %11s %11s %12s\n", "layout", "keys", "bytes", "read ms", "save ms", "read ns/key");
    // perSection 0 keeps every key in [S0]. With 10, a new section starts at every tenth key: k=10
    // adds [S1] and k=20 adds [S2].
    for (int perSection : {0, 10}) {
        for (int keys : {10000, 20000, 40000, 80000}) {
            std::string text = "[S0]\n";
            for (int k = 0; k < keys; k++) {
                if (perSection && k && k % perSection == 0)
                    text += "[S" + std::to_string(k / perSection) + "]\n";
                text += "key" + std::to_string(k) + " = " + std::to_string(k) + "\n";
            }
            // The key counts only grow, so once the text passes INI_MAX_BYTES the rest of this
            // layout is skipped.
            if (text.size() > INI_MAX_BYTES)
                break;
            // The temporary stream is flushed and closed at the end of this statement, before the
            // reads begin.
            std::ofstream(dir + "/bench.ini", std::ios::binary) << text;
            double read = medianMs(dir, 5, false);
            double save = medianMs(dir, 5, true);
            // For example, a read of 2 ms over 10000 keys gives 2 * 1e6 / 10000 = 200 ns per key.
            std::printf("%-16s %8d %9zu %11.2f %11.2f %12.1f\n", perSection ? "10 keys/section" : "one section",
                        keys, text.size(), read, save, read * 1e6 / keys);
        }
    }
    unlink((dir + "/bench.ini").c_str());
    rmdir(folder);
    return 0;
}
