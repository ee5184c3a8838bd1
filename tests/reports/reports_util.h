// reports_util.h - shared by the report tests: databases written by the real analyzer,
// opened the way the report generator opens them, and a link checker for page sets.
#ifndef VLK_TESTS_REPORTS_UTIL_H
#define VLK_TESTS_REPORTS_UTIL_H

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "database/qy.h"
#include "reports/report.h"
#include "runtime/kvrhome.h"
#include "runtime/mem.h"
#include "tests/common/testcommon.h"

namespace rtest {

namespace fs = std::filesystem;

// A scratch folder (with the named folder in it) made by a test, removed when the test
// program ends.
inline fs::path scratch(const std::string &name)
{
    static std::vector<std::unique_ptr<vlktest::TempDir>> dirs;
    dirs.push_back(std::make_unique<vlktest::TempDir>("vlk_reports_"));
    fs::path dir = dirs.back()->dir;
    if (!name.empty())
        dir /= name;
    fs::create_directories(dir);
    return dir;
}

// Runs vlkc without a shell in cwd; its exit code.
inline int analyze(const fs::path &cwd, const std::vector<std::string> &args)
{
    std::vector<std::string> all{"-q"};
    all.insert(all.end(), args.begin(), args.end());
    return vlktest::runVlkc(all, cwd.string()).code;
}

// Opens a database for reports as the report generator does (closing the one open).
inline bool openDb(const fs::path &db)
{
    static bool started = false;
    static bool open = false;
    if (!started) {
        kvrhomeSet(VLK_SOURCE_DIR);
        reportInit();
        qyInit();
        started = true;
    }
    if (open) {
        qyDbClose();
        open = false;
    }
    int language = 0;
    char *path = nullptr;
    int status = qyDbOpen(db.c_str(), &language, &path, nullptr, nullptr);
    memFree(path, "openDb");
    if (status != QY_OK)
        return false;
    open = true;
    return true;
}

// The example project's database, written once per test program.
inline fs::path exampleDb()
{
    static fs::path db;
    if (db.empty()) {
        fs::path dir = scratch("example");
        db = dir / "x.vdb";
        analyze(fs::path(VLK_SOURCE_DIR) / "examples", {"-db", db.string(), "-f", "example.lst"});
    }
    return db;
}

// A database of the sources in a fixture folder of tests/reports/data.
inline fs::path fixtureDb(const std::string &folder, const std::vector<std::string> &sources)
{
    fs::path db = scratch(folder) / "x.vdb";
    std::vector<std::string> args{"-db", db.string()};
    args.insert(args.end(), sources.begin(), sources.end());
    analyze(fs::path(VLK_TEST_DATA) / folder, args);
    return db;
}

using vlktest::readFile;

inline std::set<std::string> pageNames(const fs::path &dir)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Every href and frame source of every page names a page of the set and, after '#', an
// anchor of that page; mail and web addresses are outside the set. The problems found,
// and in links the number of links followed.
inline std::vector<std::string> checkLinks(const fs::path &dir, size_t *links = nullptr)
{
    std::map<std::string, std::set<std::string>> anchors;
    std::map<std::string, std::string> texts;
    const std::regex anchor("<a name=\"([^\"]*)\"");
    const std::regex target("(?:href= ?|SRC=)\"([^\"]*)\"");
    for (const auto &entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        texts[name] = readFile(entry.path());
        std::set<std::string> &set = anchors[name];
        for (std::sregex_iterator it(texts[name].begin(), texts[name].end(), anchor), end; it != end; ++it)
            set.insert((*it)[1]);
    }
    std::vector<std::string> problems;
    size_t followed = 0;
    for (const auto &[name, text] : texts) {
        if (name.size() < 5 || name.substr(name.size() - 5) != ".html")
            continue;
        for (std::sregex_iterator it(text.begin(), text.end(), target), end; it != end; ++it) {
            std::string link = (*it)[1];
            if (link.rfind("mailto:", 0) == 0 || link.rfind("http:", 0) == 0 || link.rfind("https:", 0) == 0)
                continue;
            followed++;
            size_t hash = link.find('#');
            std::string page = link.substr(0, hash);
            if (page.empty())
                page = name;
            if (!anchors.count(page)) {
                problems.push_back(name + ": " + link + " (no page)");
                continue;
            }
            if (hash != std::string::npos && !anchors[page].count(link.substr(hash + 1)))
                problems.push_back(name + ": " + link + " (no anchor)");
        }
    }
    if (links)
        *links = followed;
    return problems;
}

}  // namespace rtest

#endif
