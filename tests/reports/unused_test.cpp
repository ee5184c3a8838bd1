// The unused-functions and unused-objects reports end to end: vlkc analyses data/unused
// (local objects and parameters on), vlkdoc writes the reports as separate text files, and
// each report's files and entries are exactly the expected ones.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "reports_util.h"
#include "tests/common/testcommon.h"

namespace {

namespace fs = rtest::fs;

// The lines of a text report below its title, one per file heading ("a.c") and one per
// entry ("a.c main 24").
std::vector<std::string> entries(const std::string &report)
{
    std::vector<std::string> out;
    std::istringstream in(report);
    std::string line, file;
    std::getline(in, line);  // the title
    std::getline(in, line);  // its rule
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (line.rfind("    ", 0) != 0) {
            file = line;
            out.push_back(file);
            continue;
        }
        std::istringstream fields(line);
        std::string name, number;
        fields >> name >> number;
        out.push_back(file + " " + name + " " + number);
    }
    return out;
}

TEST(UnusedReports, ListExactlyTheUnreferencedFunctionsAndObjects)
{
    if (!vlktest::haveProgram("vlkc") || !vlktest::haveProgram("vlkdoc"))
        GTEST_SKIP() << "vlkc or vlkdoc is not built";
    fs::path dir = rtest::scratch("unused");
    fs::path data = fs::path(VLK_TEST_DATA) / "unused";
    std::ofstream(dir / "u.vdc") << "SourceListfile:" << (data / "unused.lst").string() << "\n"
                                 << "DbFilename:" << (dir / "u").string() << "\n"
                                 << "AnalyzeLocalobj:True\nAnalyzeParameter:True\n";
    vlktest::Outcome analysed = vlktest::runVlkc({"-q", "-vdc", (dir / "u.vdc").string()}, data.string());
    ASSERT_EQ(analysed.code, 0) << analysed.out;
    vlktest::Outcome reported =
        vlktest::runVlkdoc({"-q", "-vdb", (dir / "u.vdb").string(), "-prefix", (dir / "r").string()});
    ASSERT_EQ(reported.code, 0) << reported.out;

    // Functions with no call or use, active or inactive: a declaration and a definition are
    // no use (declared_and_defined_only), a call in skipped code is (only_in_dead_code), and
    // so are taking the address (taken_address) and a call from another file (from_b).
    EXPECT_EQ(entries(vlktest::readFile(dir / "r.ufu")),
              (std::vector<std::string>{"a.c", "a.c main 24", "a.c never_called 9", "a.c public_unused 18", "b.c",
                                        "b.c declared_and_defined_only 10"}));
    // Objects, parameters and local objects no reference marks as used: a declaration or a
    // definition does not; a set does, and so does an initializer, which is a set
    // (handler, shared_unused, shared_value). An object only declared has no holding file
    // and is left out (never_defined).
    EXPECT_EQ(entries(vlktest::readFile(dir / "r.uob")),
              (std::vector<std::string>{"a.c", "a.c exported_total 6", "a.c hidden_count 4", "a.c ignored 11",
                                        "a.c local_unused 26"}));
}

}  // namespace
