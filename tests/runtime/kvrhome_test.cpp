// Installation home: a home set by the program, and paths built from it. How the home is
// found at start-up is tested through the programs (tests/cli).
#include "runtime/kvrhome.h"
#include "runtime/mem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Kvrhome, PathsUnderASetHome)
{
    kvrhomeSet("/opt/kvr");
    kvrhomeInit("/somewhere/bin/prog");  // keeps the home that was set
    kvrhomeSet(nullptr);                 // ignored
    const char *home = nullptr;
    EXPECT_STREQ(kvrhomeGet(&home), "/opt/kvr");
    EXPECT_STREQ(home, "/opt/kvr");

    struct Case {
        const char *relative;
        bool file;
        const char *path;
    };
    const Case cases[] = {
        {"conf/varnlok/configs/c.cfg", true, "/opt/kvr/conf/varnlok/configs/c.cfg"},
        {"conf/varnlok/configs", false, "/opt/kvr/conf/varnlok/configs/"},
        {"conf//varnlok/./compilers/../configs/", false, "/opt/kvr/conf/varnlok/configs/"},
        {"", false, "/opt/kvr/"},
    };
    for (const Case &c : cases) {
        char *out = nullptr;
        char *path = c.file ? kvrhomeFile(c.relative, &out) : kvrhomeDir(c.relative, &out);
        EXPECT_STREQ(path, c.path) << c.relative;
        EXPECT_EQ(out, path);
        memFree(path, "test");
    }

    char *bin = kvrhomeBuildBin("vlkc", nullptr);
    EXPECT_EQ(std::string(bin), std::string("/opt/kvr/bin/") + kvrhomeArch() + "/vlkc");
    memFree(bin, "test");

    kvrhomeSet("/e/x/");
    char *file = kvrhomeFile("a.txt", nullptr);
    EXPECT_STREQ(file, "/e/x/a.txt");
    memFree(file, "test");
}

}  // namespace
