// The include cache must not change what the analyzer finds: a run over real headers
// with the cache on records the same entities, references and inactive regions as the
// same run with every #include scanned afresh.
#include <gtest/gtest.h>

#include <ftw.h>
#include <glob.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// A header analysed on its own is read as C++; the C file after it that includes it must
// still see the C branches of the system headers it pulls in (assert.h decides with
// "#if defined __cplusplus", which the header answers without looking outside).
TEST(InclCache, SameResultsAcrossLanguageModes)
{
    if (access("/usr/include/assert.h", R_OK) != 0) GTEST_SKIP() << "no assert.h";
    std::string dir = vlktest::tempPath("inclmode_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir + "/inc");
    std::filesystem::create_directories(dir + "/src");
    std::ofstream(dir + "/inc/x.h") << "#include <assert.h>\n";
    std::ofstream(dir + "/src/a.c") << "#include \"x.h\"\nint fa(int p) { assert(p); return 0; }\n";
    std::vector<std::string> files = {dir + "/inc/x.h", dir + "/src/a.c"};
    vlktest::Result on = runProject(files, 1);
    vlktest::Result off = runProject(files, 0);
    std::filesystem::remove_all(dir);
    expectSame(on, off);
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

// A small project whose headers nest, are guarded (by #ifndef and by #pragma once), are
// included in differing orders and contexts, define macros under conditions that depend
// on what their includers defined, remove macros, and include each other in a cycle.
// Analysed in both modes with the cache on and off, the databases are byte-identical.
TEST(InclCache, SameDatabaseOnNestedHeaders)
{
    std::string dir = vlktest::tempPath("inclnest_" + std::to_string(getpid()));
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/inc").c_str(), 0755);
    const std::pair<const char *, const char *> files[] = {
        {"inc/cfg.h", "#ifndef CFG_H\n#define CFG_H\n#ifdef WIDE\n#define WIDTH 64\n#else\n#define WIDTH 32\n#endif\n"
                      "#define SEL(a, b) ((WIDTH) > 40 ? (a) : (b))\n#endif\n"},
        {"inc/need.h", "#if defined(NEED_SIZE) || !defined(NEED_ANY)\n#ifndef SIZE_DONE\n#define SIZE_DONE 1\n"
                       "#define size_type unsigned long\n#endif\n#endif\n#undef NEED_SIZE\n"
                       "#if !defined(NEED_ONLY)\n#define NEED_ANY 1\n#endif\n#undef NEED_ONLY\n"},
        {"inc/a.h", "#ifndef A_H\n#define A_H\n#include \"cfg.h\"\n#if WIDTH > 40\n#define A_KIND 2\n#else\n"
                    "#define A_KIND 1\n#endif\n#define NEED_SIZE\n#include \"need.h\"\n#endif\n"},
        {"inc/b.h", "#pragma once\n#include \"a.h\"\n#include \"cfg.h\"\n#ifdef A_KIND\n#define B_KIND (A_KIND + 10)\n"
                    "#endif\n#undef TEMP\n#define TEMP b_temp\n"},
        {"inc/c.h", "#ifndef C_H\n#define C_H\n#include \"b.h\"\n#include <d.h>\n#if B_KIND > 11\n#define C_WIDE 1\n"
                    "#endif\n#endif\n"},
        {"inc/d.h", "#ifndef D_H\n#define D_H\n#if defined(MODE) && MODE == 2\n#include \"a.h\"\n#define D_MODE d_two\n"
                    "#elif defined MODE\n#define D_MODE d_other\n#else\n#define D_MODE d_none\n#endif\n"
                    "#if MODE ? 1 : 0\n#define D_TERN 1\n#else\n#define D_TERN 0\n#endif\n#endif\n"},
        {"inc/cycle1.h", "#define CYC1 1\n#include \"cycle2.h\"\n"},
        {"inc/cycle2.h", "#define CYC2 CYC1\n#include \"cycle1.h\"\n"},
        {"s1.c", "#include \"c.h\"\nint f1(void) { return WIDTH + A_KIND + B_KIND + SEL(1, 2) + C_WIDE; }\n"
                 "size_type g1; int t1 = TEMP;\n"},
        {"s2.c", "#define WIDE\n#include \"b.h\"\n#include \"c.h\"\nint f2(void) { return WIDTH + A_KIND + B_KIND + C_WIDE; }\n"},
        {"s3.c", "#define MODE 2\n#include <d.h>\n#include \"c.h\"\nint f3(void) { return D_MODE + A_KIND + D_TERN; }\n"},
        {"s4.c", "#define MODE 0\n#include \"d.h\"\n#define WIDE\n#include \"a.h\"\n#undef WIDE\n#include \"b.h\"\n"
                 "int f4(void) { return WIDTH + D_TERN + D_MODE + B_KIND; }\n"},
        {"s5.c", "#include \"cycle1.h\"\n#include \"need.h\"\n#define NEED_ONLY\n#include \"need.h\"\n"
                 "int f5(void) { return CYC1 + CYC2 + NEED_ANY + SIZE_DONE; }\n"},
        {"s6.c", "#include \"c.h\"\n#include \"c.h\"\n#define TEMP s6\n#include \"b.h\"\n"
                 "int f6(void) { return TEMP + WIDTH + D_TERN; }\n"},
        // A header asked for one type at a time (its kept forms fail late, after changes
        // that are then taken back), pulled in by a header included at top level in
        // contexts that differ in names it asks for, changes and asks for again; and a
        // header whose condition depends on the line it is included from.
        {"inc/types.h", "#if defined(NEED_X)\n#define X_T int\n#undef NEED_X\n#endif\n"
                        "#if defined(NEED_Y)\n#define Y_T long\n#undef NEED_Y\n#endif\n"
                        "#ifdef LATE\n#define LATE_SEEN LATE\n#endif\n"},
        {"inc/top.h", "#define NEED_X\n#include \"types.h\"\n#define NEED_Y\n#include \"types.h\"\n"
                      "#if defined(X_T) && defined(Y_T)\n#undef BOTH\n#define BOTH (sizeof(X_T) + sizeof(Y_T))\n#endif\n"
                      "#ifndef SEEN\n#define SEEN 1\n#else\n#undef SEEN\n#define SEEN 2\n#endif\n"},
        {"inc/line.h", "#undef LINE_OK\n#if __LINE__ > 3\n#define LINE_OK 2\n#else\n#define LINE_OK 1\n#endif\n"},
        {"s7.c", "#include \"top.h\"\n#include \"line.h\"\nint f7(void) { return BOTH + SEEN + LINE_OK; }\n"},
        {"s8.c", "#define LATE 3\n#include \"top.h\"\n#include \"top.h\"\n\n#include \"line.h\"\n"
                 "int f8(void) { return LATE_SEEN + BOTH + SEEN + LINE_OK; }\n"},
        {"s9.c", "#define X_T char\n#include \"top.h\"\nint f9(void) { return BOTH + SEEN; }\n"},
        {"s10.c", "#include \"top.h\"\n#undef BOTH\n#undef SEEN\n#include \"top.h\"\n"
                  "int f10(void) { return BOTH + SEEN; }\n"},
        {"s11.c", "#include \"top.h\"\n#include \"line.h\"\nint f11(void) { return BOTH + SEEN + LINE_OK; }\n"},
    };
    std::string list = dir + "/files.lst";
    {
        std::ofstream lst(list);
        for (const auto &f : files) {
            std::ofstream(dir + "/" + f.first) << f.second;
            if (std::string(f.first).find(".c") != std::string::npos) lst << dir << "/" << f.first << "\n";
        }
    }
    std::vector<std::string> dbs;
    for (int cacheOn = 1; cacheOn >= 0; cacheOn--) {
        std::string direct = dir + "/direct" + std::to_string(cacheOn) + ".vdb";
        ASSERT_EQ(runVlkc({"-q", cacheOn ? "-includecache" : "-noincludecache", "-i", dir + "/inc", "-db", direct,
                           "-f", list}),
                  0);
        dbs.push_back(direct);
        std::string project = dir + "/project" + std::to_string(cacheOn);
        std::ofstream(project + ".vdc") << "AnalyzeIncludecache:" << (cacheOn ? "True" : "False")
                                        << "\nCompiler:GCC Linux x86-64\nIncludes:" << dir << "/inc\nDbFilename:"
                                        << project << ".vdb\nSourceListfile:" << list
                                        << "\nHtml:False\nText:False\nReport:False\n";
        ASSERT_EQ(runVlkc({"-q", "-vdc", project + ".vdc"}), 0);
        dbs.push_back(project + ".vdb");
    }
    std::string directOn = readFile(dbs[0]), projectOn = readFile(dbs[1]);
    EXPECT_GT(directOn.size(), 1000u);
    EXPECT_GT(projectOn.size(), 1000u);
    EXPECT_TRUE(directOn == readFile(dbs[2])) << "direct mode: the databases differ";
    EXPECT_TRUE(projectOn == readFile(dbs[3])) << "project mode: the databases differ";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A header included at top level in a dozen contexts, whose own includes are replayed
// and taken back with it: one changes a name each time it is read, and is taken back when a later condition of
// the header no longer holds; one leads back into the header (a cycle skipped inside it
// but not when that file is included on its own); one is guarded by "#pragma once".
// Cache on and off, direct and project mode: the same databases.
TEST(InclCache, SameDatabaseForAHeaderInManyContexts)
{
    std::string dir = vlktest::tempPath("inclhub_" + std::to_string(getpid()));
    mkdir(dir.c_str(), 0755);
    const std::pair<const char *, const char *> files[] = {
        {"hub.h", "#include \"leaf.h\"\n#include \"loop.h\"\n#ifndef NO_ONCE\n#include \"once.h\"\n#include \"once.h\"\n#endif\n"
                  "#ifdef HUB_SEEN\n#undef HUB_SEEN\n#define HUB_SEEN 2\n#else\n#define HUB_SEEN 1\n#endif\n"
                  "#ifdef EARLY\n#define HUB_EARLY EARLY\n#endif\n#undef HUB_N\n#define HUB_N (LEAF_V + ONCE_N)\n"},
        {"leaf.h", "#ifdef LEAF_SEEN\n#undef LEAF_SEEN\n#define LEAF_SEEN 2\n#else\n#define LEAF_SEEN 1\n#endif\n"
                   "#ifdef WIDE\n#define LEAF_V 2\n#else\n#define LEAF_V 1\n#endif\n"},
        {"loop.h", "#include \"hub.h\"\n#undef LOOP\n#define LOOP (LEAF_V * 10)\n"},
        {"noonce.h", "#define NO_ONCE 1\n"},
        {"once.h", "#pragma once\n#ifdef ONCE_N\n#undef ONCE_N\n#define ONCE_N 2\n#else\n#define ONCE_N 1\n#endif\n"},
    };
    const char *const sources[] = {
        "#include \"hub.h\"\n",
        "#define EARLY 1\n#include \"hub.h\"\n",
        "#define WIDE\n#include \"hub.h\"\n",
        "#define EARLY 2\n#define WIDE\n#include \"hub.h\"\n",
        "#define ONCE_N 5\n#include \"hub.h\"\n",
        "#include \"noonce.h\"\n#include \"leaf.h\"\n#include \"loop.h\"\n",
        "#include \"noonce.h\"\n#include \"hub.h\"\n",
        "#include \"leaf.h\"\n#include \"hub.h\"\n",
        "#define EARLY 3\n#include \"hub.h\"\n",
        "#define WIDE\n#include \"loop.h\"\n#define EARLY 4\n#include \"hub.h\"\n",
        "#define EARLY 5\n#include \"hub.h\"\n#define WIDE\n#include \"hub.h\"\n",
        "#include \"hub.h\"\n#define EARLY 6\n#include \"hub.h\"\n",
        "#define EARLY 7\n#include \"hub.h\"\n",
    };
    std::string list = dir + "/files.lst";
    {
        std::ofstream lst(list);
        for (const auto &f : files) std::ofstream(dir + "/" + f.first) << f.second;
        for (size_t i = 0; i < sizeof sources / sizeof *sources; i++) {
            std::string path = dir + "/s" + std::to_string(i) + ".c";
            std::ofstream(path) << sources[i]
                                << "int f" << i << "(void) { return HUB_N + LOOP + HUB_EARLY; }\n"
                                << "#if LEAF_SEEN == 1\nint leaf1_" << i << ";\n#endif\n"
                                << "#if HUB_SEEN == 1\nint hub1_" << i << ";\n#endif\n"
                                << "#if ONCE_N == 1\nint once1_" << i << ";\n#endif\n";
            lst << path << "\n";
        }
    }
    std::vector<std::string> dbs;
    for (int cacheOn = 1; cacheOn >= 0; cacheOn--) {
        std::string direct = dir + "/direct" + std::to_string(cacheOn) + ".vdb";
        ASSERT_EQ(runVlkc({"-q", cacheOn ? "-includecache" : "-noincludecache", "-i", dir, "-db", direct, "-f", list}),
                  0);
        dbs.push_back(direct);
        std::string project = dir + "/project" + std::to_string(cacheOn);
        std::ofstream(project + ".vdc") << "AnalyzeIncludecache:" << (cacheOn ? "True" : "False")
                                        << "\nCompiler:GCC Linux x86-64\nIncludes:" << dir << "\nDbFilename:" << project
                                        << ".vdb\nSourceListfile:" << list << "\nHtml:False\nText:False\nReport:False\n";
        ASSERT_EQ(runVlkc({"-q", "-vdc", project + ".vdc"}), 0);
        dbs.push_back(project + ".vdb");
    }
    std::string directOn = readFile(dbs[0]), projectOn = readFile(dbs[1]);
    EXPECT_GT(directOn.size(), 1000u);
    EXPECT_TRUE(directOn == readFile(dbs[2])) << "direct mode: the databases differ";
    EXPECT_TRUE(projectOn == readFile(dbs[3])) << "project mode: the databases differ";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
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
