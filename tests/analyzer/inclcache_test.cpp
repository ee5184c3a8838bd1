// The include cache must not change what the analyzer finds: a run over real headers
// with the cache on records the same entities, references and inactive regions as the
// same run with every #include scanned afresh.
#include <gtest/gtest.h>

#include <ftw.h>
#include <glob.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analyze_util.h"
#include "analyzer/pgm.h"

#include "tests/common/testcommon.h"

namespace {

std::vector<std::string> gccMacros()
{
    std::vector<std::string> macros;
    std::ifstream in(std::string(VLK_SOURCE_DIR) + "/conf/varnlok/compilers/gcc-linux.cfg");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "Macro:") == 0) macros.push_back(line.substr(6));
    return macros;
}

// One run over the files, every file analysed on its own, includes served by one cache.
vlktest::Result runProject(const std::vector<std::string> &files, int cacheOn)
{
    static bool initialised = false;
    if (!initialised) {
        pgmInit();
        initialised = true;
    }
    vlktest::Recorder rec;
    vlktest::recorder() = &rec;
    static const DeclWriter writer = {vlktest::recFileBegin, vlktest::recEntityAdd, vlktest::recReferenceAdd,
                                      vlktest::recInactive, vlktest::recWriteFile};
    declWriterSet(&writer);
    pgmReset();
    pgmSetOutput(nullptr);
    pgmBegin(0, nullptr);
    pgmIncludeCacheSet(cacheOn);
    pgmDefineBegin();
    for (const std::string &m : gccMacros()) pgmDefine(m.c_str());
    pgmDefineEnd();
    pgmIncludePath("/usr/include/x86_64-linux-gnu");
    pgmIncludePath("/usr/include");
    for (const std::string &f : files) pgmProjectAddFile(f.c_str());
    for (const std::string &f : files) pgmAnalyzeFile(f.c_str());
    pgmEnd();
    pgmReset();
    pgmIncludeCacheSet(1);
    declWriterSet(nullptr);
    vlktest::recorder() = nullptr;
    return rec.result;
}

std::vector<std::string> systemHeaders()
{
    std::vector<std::string> files;
    for (const char *leaf : {"stdio.h", "stdlib.h", "string.h", "errno.h", "limits.h", "signal.h", "time.h",
                             "unistd.h", "fcntl.h", "pthread.h", "wchar.h", "locale.h", "math.h", "sys/socket.h",
                             "sys/stat.h", "sys/types.h", "netinet/in.h", "stdint.h", "inttypes.h", "ctype.h"}) {
        for (const char *dir : {"/usr/include/", "/usr/include/x86_64-linux-gnu/"}) {
            std::string path = dir + std::string(leaf);
            if (std::ifstream(path)) {
                files.push_back(path);
                break;
            }
        }
    }
    return files;
}

void expectSame(const vlktest::Result &on, const vlktest::Result &off)
{
    ASSERT_EQ(on.ents.size(), off.ents.size());
    for (size_t i = 0; i < on.ents.size(); i++) {
        const vlktest::Ent &a = on.ents[i], &b = off.ents[i];
        ASSERT_TRUE(a.kind == b.kind && a.name == b.name && a.longName == b.longName && a.type == b.type &&
                    a.parent == b.parent)
            << i << ": " << a.longName << " / " << b.longName;
    }
    ASSERT_EQ(on.refs.size(), off.refs.size());
    for (size_t i = 0; i < on.refs.size(); i++) {
        const vlktest::Ref &a = on.refs[i], &b = off.refs[i];
        ASSERT_TRUE(a.kind == b.kind && a.from == b.from && a.to == b.to && a.line == b.line && a.column == b.column)
            << i << ": " << a.from << " " << a.kind << " " << a.to << " at " << a.line << " / " << b.from << " "
            << b.kind << " " << b.to << " at " << b.line;
    }
    EXPECT_EQ(on.inactive, off.inactive);
}

std::vector<std::string> globAll(const std::vector<std::string> &patterns)
{
    std::vector<std::string> files;
    for (const std::string &p : patterns) {
        glob_t g;
        if (glob(p.c_str(), 0, nullptr, &g) == 0)
            for (size_t i = 0; i < g.gl_pathc; i++) files.push_back(g.gl_pathv[i]);
        globfree(&g);
    }
    return files;
}

TEST(InclCache, SameResultsOnSystemHeaders)
{
    std::vector<std::string> files = systemHeaders();
    if (files.empty()) GTEST_SKIP() << "no system headers";
    vlktest::Result on = runProject(files, 1);
    vlktest::Result off = runProject(files, 0);
    EXPECT_GT(on.ents.size(), 500u);  // the headers were really analysed
    expectSame(on, off);
}

// The whole of /usr/include's top two levels: minutes under the sanitizers, so only
// when VLK_SOAK is set.
TEST(InclCache, SameResultsOnAllSystemHeaders)
{
    if (!std::getenv("VLK_SOAK")) GTEST_SKIP() << "minutes long; to run: VLK_SOAK=1 build/tests/test_analyzer "
                                             "--gtest_filter=InclCache.SameResultsOnAllSystemHeaders";
    std::vector<std::string> files = globAll({"/usr/include/*.h", "/usr/include/*/*.h"});
    expectSame(runProject(files, 1), runProject(files, 0));
}

// Runs vlkc with the arguments (no shell); its exit status.
int runVlkc(const std::vector<std::string> &args)
{
    return vlktest::runVlkc(args).code;
}

using vlktest::readFile;

// Through the real program: the databases written with the cache on and off are the
// same file, byte for byte.
TEST(InclCache, SameDatabaseThroughVlkc)
{
    std::string dir = vlktest::tempPath("inclcache_" + std::to_string(getpid()));
    std::vector<std::string> sources = systemHeaders();
    if (sources.empty()) GTEST_SKIP() << "no system headers";
    // Files of our own that include the same headers under different macros.
    const char *const texts[] = {
        "#include <stdio.h>\n#include <assert.h>\nint fa(void) { assert(1); return EOF + BUFSIZ; }\n",
        "#define NDEBUG\n#include <assert.h>\n#include <stdio.h>\nint fb(void) { assert(0); return BUFSIZ; }\n",
        "#define _GNU_SOURCE\n#include <string.h>\n#include <fcntl.h>\nint fc(void) { return O_DIRECT; }\n",
        "#include <fcntl.h>\n#include <string.h>\nint fd(void) { return O_DIRECT + O_RDONLY; }\n",
        "#define _FILE_OFFSET_BITS 64\n#include <stdio.h>\nvoid fe(FILE *f) { fseeko(f, 0, 0); }\n",
        "#include <stdio.h>\n#include <stdio.h>\nvoid ff(FILE *f) { fseeko(f, 0, 0); }\n",
    };
    for (size_t i = 0; i < sizeof texts / sizeof *texts; i++) {
        std::string path = dir + "_" + std::to_string(i) + ".c";
        std::ofstream(path) << texts[i];
        sources.push_back(path);
    }
    std::string on = dir + "_on.vdb", off = dir + "_off.vdb";
    std::vector<std::string> common = {"-q", "-i", "/usr/include/x86_64-linux-gnu", "-i", "/usr/include"};
    for (const std::string &m : gccMacros()) {
        common.push_back("-d");
        common.push_back(m);
    }
    std::vector<std::string> argsOn = common, argsOff = common;
    argsOn.insert(argsOn.end(), {"-includecache", "-db", on});
    argsOff.insert(argsOff.end(), {"-noincludecache", "-db", off});
    argsOn.insert(argsOn.end(), sources.begin(), sources.end());
    argsOff.insert(argsOff.end(), sources.begin(), sources.end());
    ASSERT_EQ(runVlkc(argsOn), 0);
    ASSERT_EQ(runVlkc(argsOff), 0);
    std::string a = readFile(on), b = readFile(off);
    EXPECT_GT(a.size(), 10000u);
    EXPECT_TRUE(a == b) << "the databases differ";
    std::remove(on.c_str());
    std::remove(off.c_str());
    for (size_t i = 0; i < sizeof texts / sizeof *texts; i++) std::remove((dir + "_" + std::to_string(i) + ".c").c_str());
}

std::vector<std::string> corpusFiles;

int collectSource(const char *path, const struct stat *, int type, struct FTW *)
{
    std::string p = path;
    for (const char *ext : {".c", ".cc", ".cpp", ".h", ".hpp"}) {
        size_t n = strlen(ext);
        if (type == FTW_F && p.size() > n && p.compare(p.size() - n, n, ext) == 0) corpusFiles.push_back(p);
    }
    return 0;
}

// Every C and C++ file under the folder named by VLK_SOAK_CORPUS (a real project fetched
// outside the repository) as one project.
TEST(InclCache, SameResultsOnACorpus)
{
    const char *dir = std::getenv("VLK_SOAK_CORPUS");
    if (!dir)
        GTEST_SKIP() << "needs a source folder; to run: VLK_SOAK_CORPUS=<folder, e.g. a corpus "
                        "bench/analyze fetched into ~/.cache/varnlok-corpora> build/tests/test_analyzer "
                        "--gtest_filter=InclCache.SameResultsOnACorpus";
    corpusFiles.clear();
    nftw(dir, collectSource, 16, FTW_PHYS);
    std::sort(corpusFiles.begin(), corpusFiles.end());
    ASSERT_FALSE(corpusFiles.empty());
    expectSame(runProject(corpusFiles, 1), runProject(corpusFiles, 0));
}

}  // namespace
