// example_test.cpp - vlkc over the example project: what the declaration model hands to
// the writer, seen through its decl:vdb trace, and the database it leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/testcommon.h"

namespace {

// The trace lines printed while one file was analysed.
std::string section(const std::string &out, const std::string &file)
{
    // The trailing newline anchors the whole header line, so a file name that is only the start of
    // a longer name does not match it.
    size_t at = out.find("Analyze " + file + "\n");
    // A file that was never analysed gives an empty section, so each expected line for it fails.
    if (at == std::string::npos)
        return "";
    // Searching from at + 8, the length of "Analyze ", skips this section's own header and stops
    // at the next file's header; with no later header the section runs to the end of the output.
    size_t end = out.find("Analyze ", at + 8);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(Example, VlkcWritesTheProjectsEntitiesAndReferences)
{
    vlktest::TempDir tmp("vlk_example_");
    std::string db = tmp.path("example.vdb");
    vlktest::RunOptions options;
    options.program = vlktest::program("vlkc");
    options.cwd = std::string(VLK_SOURCE_DIR) + "/examples";
    options.mergeErr = true;
    // Runs vlkc inside the examples folder with its include folder, its file list and the decl:vdb
    // trace; stderr is merged into out, so a failure message shows everything the run printed.
    vlktest::Outcome r =
        vlktest::run({"-db", db, "-i", "include", "-f", "example.lst", "-DEBUG", "decl:vdb"}, options);
    const std::string &out = r.out;
    // A failed run stops the test here, before any trace line is looked for.
    ASSERT_EQ(r.code, 0) << out;
    struct stat st;
    // The database must exist and hold something, whatever the trace says.
    ASSERT_EQ(stat(db.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 0);

    struct Case {
        const char *file;
        const char *line;
    };
    const Case cases[] = {
        {"config.h", "Decl: VDB Macro 'INV_MAX_ITEMS'"},
        {"config.h", "Decl: VDB Inactive Use 'INV_TRACE'"},
        {"inventory.h", "Decl: VDB Struct Type 'Item'"},
        {"inventory.h", "Decl: VDB Typedef Type 'Item'"},
        {"inventory.h", "Decl: VDB Public Member Object 'next'"},
        {"inventory.h", "Decl: VDB Enumerator Object 'INV_MISSING'"},
        {"inventory.h", "Decl: VDB Unresolved Object 'inv_total'"},
        {"inventory.h", "Decl: VDB Unresolved Function 'inv_find'"},
        {"inventory.h", "Decl: VDB Include 'config.h'"},
        {"shape.h", "Decl: VDB Abstract Class Type 'Shape'"},
        {"shape.h", "Decl: VDB Unresolved Public Member Const Function Pure 'area'"},
        {"shape.h", "Decl: VDB Private Member Object 'label'"},
        {"shape.h", "Decl: VDB Public Base 'Shape'"},
        {"shape.h", "Decl: VDB Friend 'diagonal'"},
        {"inventory.c", "Decl: VDB Function 'inv_find'"},
        {"inventory.c", "Decl: VDB Global Object 'items'"},
        {"inventory.c", "Decl: VDB Modify 'inv_total'"},
        {"inventory.c", "Decl: VDB Call 'strcmp'"},
        {"main.c", "Decl: VDB Static Function 'fill'"},
        {"main.c", "Decl: VDB Call 'inv_add'"},
        {"main.c", "Decl: VDB Parameter 'argv'"},
        {"shape.cpp", "Decl: VDB Macro 'PI'"},
        {"shape.cpp", "Decl: VDB Use 'PI'"},
        {"shape.cpp", "Decl: VDB Function 'total_area'"},
        {"shape.cpp", "Decl: VDB Call 'area'"},
        {"shape.cpp", "Decl: VDB Modify 'sum'"},
    };
    // Each expected line must end at a newline inside the section of its own file, so the same
    // line printed while another file was analysed does not count.
    for (const Case &c : cases)
        EXPECT_NE(section(out, c.file).find(std::string(c.line) + "\n"), std::string::npos)
            << c.file << ": " << c.line;
}

}  // namespace
