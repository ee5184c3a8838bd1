// Include search, the include cache and its directive pre-scan.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "analyzer/eval.h"
#include "analyzer/incl.h"
#include "analyzer/macro.h"
#include "database/qy.h"
#include "database/vdbkind.h"
#include "runtime/debug.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/whole.h"
#include "tests/common/testcommon.h"

namespace {

void setDebug(const char *setting)
{
    char prog[] = "t", sw[] = "-DEBUG";
    std::string s = setting;
    std::vector<char> arg(s.begin(), s.end());
    arg.push_back('\0');
    char *argv[] = {prog, sw, arg.data(), nullptr};
    int argc = 3;
    debugArgs(&argc, argv);
}

class Incl : public ::testing::Test {
protected:
    std::string root;

    void SetUp() override
    {
        static int n = 0;
        static const vlktest::TempDir base("incl_");
        root = base.path(std::to_string(n++));
        mkdir(root.c_str(), 0755);
        evalInit();
        inclInit();
        macroInit();
        macroReset();
        inclReset();
        inclSetCache(1);
        macroGlobalBegin();
        inclBegin();
    }
    void TearDown() override
    {
        inclEnd();
        macroReset();
        inclSetCache(1);
    }
    // Writes root/rel, making its directories.
    std::string write(const std::string &rel, const std::string &text)
    {
        std::string path = root + "/" + rel;
        for (size_t i = root.size() + 1; i < path.size(); i++) {
            if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
        }
        std::ofstream(path) << text;
        return path;
    }
    // inclDo from root/main.c; the resolved path or "" when not applied.
    std::string include(const std::string &name, int system = 0, const std::string &from = "main.c")
    {
        char *resolved = nullptr;
        int rc = inclDo((root + "/" + from).c_str(), name.c_str(), system, &resolved);
        std::string r = rc == 0 && resolved ? resolved : "";
        memFree(resolved, "test");
        return r;
    }
    static bool defined(const char *name) { return macroCheckDefined(name) != 0; }
    static std::string value(const char *name)
    {
        char *r = macroExpandLine(name, nullptr, 1);
        std::string s = r;
        memFree(r, "test");
        return s;
    }
};

TEST_F(Incl, SearchRules)
{
    write("d/inc.h", "#define FROM_DIR 1\n");
    write("d2/sub/x.h", "#define FROM_PROJECT 1\n");
    write("local.h", "#define LOCAL 1\n");
    write("sys/local.h", "#define SYS 1\n");
    write("back/slash.h", "#define BACKSLASH 1\n");
    inclProjectAddPath((root + "/d").c_str());
    inclProjectAddPath((root + "/sys").c_str());
    inclProjectAddFile((root + "/d2/sub/x.h").c_str());
    macroFileBegin();
    inclFileBegin();
    struct Case {
        const char *name;
        int system;
        const char *found;  // relative to root, "" when not found
    };
    const Case cases[] = {
        {"inc.h", 0, "d/inc.h"},
        {"local.h", 0, "local.h"},      // next to the including file first
        {"local.h", 1, "sys/local.h"},  // a system name is not searched there
        {"sub/x.h", 0, "d2/sub/x.h"},   // through the project file list
        {"x.h", 1, "d2/sub/x.h"},
        {"ub/x.h", 0, ""},  // a project file matches only after a separator
        {"back\\slash.h", 0, "back/slash.h"},
        {"./d/../local.h", 0, "local.h"},
        {"missing.h", 0, ""},
        {"d", 0, ""},  // a directory is no include file
    };
    for (const Case &c : cases) {
        std::string expect = *c.found ? root + "/" + c.found : "";
        EXPECT_EQ(include(c.name, c.system), expect) << c.name;
    }
    EXPECT_EQ(include(root + "/d/inc.h"), root + "/d/inc.h");  // absolute
    EXPECT_TRUE(defined("FROM_DIR") && defined("FROM_PROJECT") && defined("LOCAL") && defined("SYS") &&
                defined("BACKSLASH"));
    char sentinel = 0;
    char *resolved = &sentinel;
    EXPECT_EQ(inclDo((root + "/main.c").c_str(), "missing.h", 0, &resolved), 1);
    EXPECT_EQ(resolved, nullptr);
    inclFileEnd();
}

// Candidates are answered by stat at first and from folder listings once a folder has
// been asked about a few times; both give the same answers, symbolic links and entries
// that are no regular files included.
TEST_F(Incl, SearchThroughFolderListings)
{
    write("b/dir.h", "");
    write("b/real.h", "");
    write("b/dangling.h", "");
    write("b/fifo.h", "");
    write("b/sub/deep.h", "");
    mkdir((root + "/a").c_str(), 0755);
    mkdir((root + "/a/dir.h").c_str(), 0755);
    ASSERT_EQ(symlink("../b/real.h", (root + "/a/link.h").c_str()), 0);
    ASSERT_EQ(symlink("../b/sub", (root + "/a/sub").c_str()), 0);
    ASSERT_EQ(symlink("../b/none.h", (root + "/a/dangling.h").c_str()), 0);
    ASSERT_EQ(mkfifo((root + "/a/fifo.h").c_str(), 0644), 0);
    struct Case {
        const char *name;
        const char *found;  // relative to root, "" when not found
    };
    const Case cases[] = {
        {"dir.h", "b/dir.h"},  // a folder is no include file
        {"link.h", "a/link.h"},
        {"sub/deep.h", "a/sub/deep.h"},  // through a linked folder
        {"dangling.h", "b/dangling.h"},
        {"fifo.h", "b/fifo.h"},
        {"real.h", "b/real.h"},
        {"missing/x.h", ""},
        {"real.h/x.h", ""},
    };
    for (int listed = 0; listed < 2; listed++) {
        inclEnd();
        inclBegin();
        inclSystemAddPath((root + "/a").c_str());
        inclSystemAddPath((root + "/b").c_str());
        macroFileBegin();
        inclFileBegin();
        // The second time, enough questions first that both folders are read.
        for (int i = 0; listed && i < 8; i++) EXPECT_EQ(include("none" + std::to_string(i) + ".h", 1), "");
        for (const Case &c : cases) {
            std::string expect = *c.found ? root + "/" + c.found : "";
            EXPECT_EQ(include(c.name, 1), expect) << c.name << (listed ? " (listed)" : "");
        }
        inclFileEnd();
        macroFileEnd();
    }
}

TEST_F(Incl, GuardedHeaderAndRemovals)
{
    write("g.h", "#ifndef G_H\n#define G_H\n#define V 1\n#undef OLD\n#endif\n");
    write("defundef.h", "#define X 1\n#undef X\n#undef Y\n#define Y 2\n");
    macroGlobalDefine("OLD=1");
    macroFileBegin();
    EXPECT_TRUE(defined("OLD"));
    EXPECT_NE(include("g.h"), "");
    EXPECT_TRUE(defined("G_H") && defined("V"));
    EXPECT_FALSE(defined("OLD"));
    macroFileDefine("OLD 2");
    EXPECT_NE(include("g.h"), "");  // the guard holds: nothing changes this time
    EXPECT_EQ(value("OLD"), "2");
    EXPECT_NE(include("defundef.h"), "");
    EXPECT_FALSE(defined("X"));
    EXPECT_EQ(value("Y"), "2");
}

// An entry is reused only where its outside conditions hold, also when a condition's
// names were not macros at the first use.
TEST_F(Incl, OutsideConditions)
{
    write("feat.h",
          "#if ENABLE_FOO\n#define FOO_ON 1\n#endif\n"
          "#ifdef DEBUG\n#define DBG 1\n#else\n#define DBG 0\n#endif\n"
          "#if LEVEL > 2\n#define HIGH\n#elif LEVEL > 1\n#define MID\n#endif\n");
    struct Case {
        std::vector<const char *> defines;
        bool fooOn;
        const char *dbg;
        bool high, mid;
    };
    const Case cases[] = {
        {{}, false, "0", false, false},
        {{"ENABLE_FOO 1"}, true, "0", false, false},
        {{"DEBUG"}, false, "1", false, false},
        {{"LEVEL 3"}, false, "0", true, false},
        {{"LEVEL 2", "DEBUG"}, false, "1", false, true},
        {{}, false, "0", false, false},
    };
    for (int cacheOn = 1; cacheOn >= 0; cacheOn--) {
        inclSetCache(cacheOn);
        for (const Case &c : cases) {
            macroFileBegin();
            for (const char *d : c.defines) macroFileDefine(d);
            EXPECT_NE(include("feat.h"), "");
            EXPECT_EQ(defined("FOO_ON"), c.fooOn) << cacheOn;
            EXPECT_EQ(value("DBG"), c.dbg) << cacheOn;
            EXPECT_EQ(defined("HIGH"), c.high) << cacheOn;
            EXPECT_EQ(defined("MID"), c.mid) << cacheOn;
            macroFileEnd();
        }
    }
}

TEST_F(Incl, PreScanReadsDirectivesAsThePreprocessorDoes)
{
    write("lit.h",
          "#if 0\nit's prose, doesn't end\n#else\n#define AFTER_QUOTE 1\n#endif\n"
          "#define START \"/*\"\n#define AFTER_COMMENT_MARK 1\n"
          "#if!defined(NOPE)\n#define NO_BLANK 1\n#endif\n"
          "# /* c */ define SPACED /* x */ 1\n"
          "#define CONT 1 \\\n  + 2\n"
          "const char *s = \"#define IN_STRING\";\n"
          "#if 1\n#if 0\n#define NESTED_OFF\n#else\n#define NESTED_ON\n#endif\n#endif\n"
          "#if 1\n#define UNCLOSED\n");
    write("after.h", "#define AFTER_UNCLOSED 1\n");
    macroFileBegin();
    EXPECT_NE(include("lit.h"), "");
    EXPECT_NE(include("after.h"), "");
    for (const char *name : {"AFTER_QUOTE", "AFTER_COMMENT_MARK", "NO_BLANK", "SPACED", "NESTED_ON", "UNCLOSED",
                             "AFTER_UNCLOSED"})
        EXPECT_TRUE(defined(name)) << name;
    EXPECT_FALSE(defined("IN_STRING"));
    EXPECT_FALSE(defined("NESTED_OFF"));
    EXPECT_EQ(value("CONT"), "1 + 2");
    EXPECT_EQ(value("START"), "\"/*\"");
}

TEST_F(Incl, CyclesEnd)
{
    write("a.h", "#define IN_A 1\n#include \"b.h\"\n");
    write("b.h", "#define IN_B 1\n#include \"a.h\"\n#include \"b.h\"\n");
    write("self.h", "#include \"self.h\"\n#define SELF 1\n");
    macroFileBegin();
    EXPECT_NE(include("a.h"), "");
    EXPECT_TRUE(defined("IN_A") && defined("IN_B"));
    EXPECT_NE(include("self.h"), "");
    EXPECT_TRUE(defined("SELF"));
}

// Each level includes two headers that both include the next level: 2^25 paths, but
// every header is scanned once.
TEST_F(Incl, PragmaOnceDiamond)
{
    const int depth = 25;
    for (int i = 0; i < depth; i++) {
        std::string next = i + 1 < depth ? "#include \"l" + std::to_string(i + 1) + ".h\"\n" : "";
        write("l" + std::to_string(i) + ".h",
              "#pragma once\n#include \"a" + std::to_string(i) + ".h\"\n#include \"b" + std::to_string(i) + ".h\"\n");
        write("a" + std::to_string(i) + ".h", "#pragma once\n" + next + "#define A" + std::to_string(i) + "\n");
        write("b" + std::to_string(i) + ".h", "#pragma once\n" + next + "#define B" + std::to_string(i) + "\n");
    }
    macroFileBegin();
    EXPECT_NE(include("l0.h"), "");
    EXPECT_TRUE(defined("A24") && defined("B24") && defined("A0"));
}

// Files of a run with the same outside state share one entry; the trace names the
// entries made and reused.
TEST_F(Incl, EntriesAreSharedPerOutsideState)
{
    write("dbg.h", "#ifdef DEBUG\n#define D 1\n#endif\n");
    setDebug("incl:cache");
    inclInit();
    testing::internal::CaptureStdout();
    for (const char *debug : {"", "DEBUG", "", "DEBUG"}) {
        macroFileBegin();
        if (*debug) macroFileDefine(debug);
        include("dbg.h");
        macroFileEnd();
    }
    std::string out = testing::internal::GetCapturedStdout();
    setDebug("incl:cache=off");
    auto count = [&](const std::string &what) {
        size_t n = 0;
        for (size_t i = out.find(what); i != std::string::npos; i = out.find(what, i + 1)) n++;
        return n;
    };
    EXPECT_EQ(count("Incl: Cache DEFN"), 2u) << out;
    EXPECT_EQ(count("Incl: Cache '"), 2u) << out;
    EXPECT_EQ(count("  cond ifdef '!DEBUG'"), 1u) << out;
    EXPECT_EQ(count("  action define 'D 1'"), 1u) << out;
}

// A recorded #if condition is judged by the value it had, never by evaluating "!(text)":
// files with the same outside state share one entry whatever the evaluator makes of a
// negated text (here one with "?" and ":").
TEST_F(Incl, ConditionsKeepTheirValue)
{
    write("sel.h", "#if FOO ? 0 : 1\n#define PICKED 1\n#endif\n#if !(FOO ? 1 : 0)\n#define NOT_PICKED 1\n#endif\n");
    bool picked[2], notPicked[2];
    size_t made = 0;
    for (int cacheOn = 1; cacheOn >= 0; cacheOn--) {
        inclSetCache(cacheOn);
        setDebug("incl:cache");
        inclInit();
        testing::internal::CaptureStdout();
        for (int file = 0; file < 3; file++) {
            macroFileBegin();
            macroFileDefine("FOO 0");
            EXPECT_NE(include("sel.h"), "");
            picked[cacheOn] = defined("PICKED");
            notPicked[cacheOn] = defined("NOT_PICKED");
            macroFileEnd();
        }
        std::string out = testing::internal::GetCapturedStdout();
        setDebug("incl:cache=off");
        size_t n = 0;
        for (size_t i = out.find("Incl: Cache DEFN"); i != std::string::npos; i = out.find("Incl: Cache DEFN", i + 1)) n++;
        if (cacheOn) made = n;
    }
    EXPECT_EQ(made, 1u);
    EXPECT_EQ(picked[0], picked[1]);
    EXPECT_EQ(notPicked[0], notPicked[1]);
}

// A nested header is cached on its own: the entry of a header that includes it does not
// depend on whether the nested one was already in force, so the order in which files
// include the two makes no new entries of the outer header.
TEST_F(Incl, NestedHeadersAreCachedOnTheirOwn)
{
    write("common.h", "#ifndef COMMON_H\n#define COMMON_H\n#define COMMON 1\n#endif\n");
    write("x.h", "#ifndef X_H\n#define X_H\n#include \"common.h\"\n#ifdef COMMON\n#define X_SEES_COMMON 1\n#endif\n#endif\n");
    write("y.h", "#ifndef Y_H\n#define Y_H\n#include \"common.h\"\n#define Y 1\n#endif\n");
    setDebug("incl:cache");
    inclInit();
    testing::internal::CaptureStdout();
    const std::vector<std::vector<const char *>> orders = {{"x.h", "y.h"}, {"y.h", "x.h"}, {"x.h"}, {"y.h", "x.h"}};
    for (const auto &order : orders) {
        macroFileBegin();
        for (const char *h : order) EXPECT_NE(include(h), "");
        EXPECT_TRUE(defined("COMMON") && defined("X_SEES_COMMON"));
        EXPECT_EQ(defined("Y"), order.size() == 2);
        macroFileEnd();
    }
    std::string out = testing::internal::GetCapturedStdout();
    setDebug("incl:cache=off");
    auto count = [&](const std::string &what) {
        size_t n = 0;
        for (size_t i = out.find(what); i != std::string::npos; i = out.find(what, i + 1)) n++;
        return n;
    };
    EXPECT_EQ(count("Incl: Cache DEFN '" + root + "/x.h'"), 1u) << out;
    EXPECT_EQ(count("Incl: Cache DEFN '" + root + "/y.h'"), 1u) << out;
    // common.h: once where it brings its definitions, once where its guard is already set.
    EXPECT_EQ(count("Incl: Cache DEFN '" + root + "/common.h'"), 2u) << out;
    EXPECT_EQ(count("  action include \"common.h\""), 2u) << out;
}

// #if texts of many forms (defined-chains, the file's own definitions and removals,
// compiler and predefined names, and texts that only look like chains) give the
// preprocessor's answer in every context, with the cache on and off.
TEST_F(Incl, ConditionsOfManyForms)
{
    macroCompilerDefine("INCL_TEST_CC=1");
    struct Context {
        int mode;
        std::vector<const char *> defines;
        bool hit;
    };
    struct Case {
        const char *before;  // directives ahead of the #if
        const char *condition;
        std::vector<Context> contexts;
    };
    const Case cases[] = {
        {"", "defined A || defined(B)", {{1, {}, false}, {1, {"A"}, true}, {1, {"B"}, true}, {1, {}, false}}},
        {"", "!(defined A && 1) || (defined ( B ))", {{1, {}, true}, {1, {"A"}, false}, {1, {"A", "B"}, true}}},
        {"#define OWN 1\n", "defined OWN && defined A", {{1, {}, false}, {1, {"A"}, true}, {1, {}, false}}},
        {"#undef A\n", "defined A || defined B", {{1, {"A"}, false}, {1, {"A", "B"}, true}, {1, {"A"}, false}}},
        {"", "defined INCL_TEST_CC && !defined A", {{1, {}, true}, {1, {"A"}, false}, {1, {}, true}}},
        {"", "defined __cplusplus", {{1, {}, true}, {0, {}, false}, {1, {}, true}}},
        {"", "defined(__STDC__) && !defined A", {{0, {}, true}, {1, {}, false}, {0, {"A"}, false}}},
        {"", "defined A + 1 > 1", {{1, {"A"}, true}, {1, {}, false}}},
        {"", "defined A != 0", {{1, {"A"}, true}, {1, {}, false}}},
        {"", "1L && defined A", {{1, {"A"}, true}, {1, {}, false}}},
        {"", "A", {{1, {"A 0"}, false}, {1, {"A 2"}, true}, {1, {}, false}}},
        {"", "(defined A", {{1, {"A"}, false}, {1, {}, false}}},
        {"#define OWN_F(x) x\n", "OWN_F(defined A) || INCL_TEST_CC == 2", {{1, {"A"}, true}, {1, {}, false}}},
    };
    // Every header is written first: the include search answers from what the folder held
    // when it was first listed.
    std::vector<std::string> names;
    for (const Case &c : cases) {
        names.push_back("cond" + std::to_string(names.size()) + ".h");
        write(names.back(), std::string(c.before) + "#if " + c.condition + "\n#define HIT 1\n#endif\n");
    }
    write("own.h", "#define OWN 1\n#if defined OWN && defined A\n#endif\n#if defined A || defined(B)\n#endif\n");
    for (size_t i = 0; i < names.size(); i++) {
        const Case &c = cases[i];
        const std::string &name = names[i];
        for (int cacheOn = 1; cacheOn >= 0; cacheOn--) {
            inclSetCache(cacheOn);
            for (const Context &x : c.contexts) {
                macroSetMode(x.mode);
                macroFileBegin();
                for (const char *d : x.defines) macroFileDefine(d);
                EXPECT_NE(include(name), "");
                EXPECT_EQ(defined("HIT"), x.hit) << c.condition << " cache " << cacheOn << " mode " << x.mode;
                macroFileEnd();
            }
        }
    }
    macroSetMode(1);
    // The condition a pre-scan records is the text with the file's own macros answered.
    setDebug("incl:cond");
    inclInit();
    testing::internal::CaptureStdout();
    macroFileBegin();
    EXPECT_NE(include("own.h"), "");
    macroFileEnd();
    std::string out = testing::internal::GetCapturedStdout();
    setDebug("incl:cond=off");
    inclInit();
    EXPECT_NE(out.find("Incl: Cond If '!(1 && defined A)'"), std::string::npos) << out;
    EXPECT_NE(out.find("Incl: Cond If '!(defined A || defined(B))'"), std::string::npos) << out;
}

TEST_F(Incl, UnreadableOrEmptyFiles)
{
    write("empty.h", "");
    macroFileBegin();
    EXPECT_NE(include("empty.h"), "");
    EXPECT_EQ(include(""), "");
}

// The kind of each entity of the database by its short name, and the names source includes.
struct Recorded {
    std::map<std::string, int> kinds;
    std::vector<std::string> included;
};

Recorded recorded(const std::string &db, const std::string &source)
{
    Recorded r;
    qyInit();
    if (qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr) != QY_OK) return r;
    LsList *list = nullptr;
    qyEntityList(nullptr, nullptr, &list);
    LsList *kinds = lsNew();
    lsAdd(kinds, LS_LAST, qyKindLookup(VDB_REF_INCLUDE));
    for (lsSetPos(list, LS_FIRST); lsHasCurrent(list); lsSetPos(list, LS_NEXT)) {
        void *e = nullptr;
        lsGet(list, LS_CURRENT, &e);
        VdbfEntity *entity = static_cast<VdbfEntity *>(e);
        const char *name = qyEntityShortname(entity);
        r.kinds[name ? name : ""] = (int)qyEntityKind(entity)->kind;
        if (!name || name != source) continue;
        LsList *refs = nullptr;
        qyReferenceList(entity, kinds, nullptr, &refs);
        for (lsSetPos(refs, LS_FIRST); lsHasCurrent(refs); lsSetPos(refs, LS_NEXT)) {
            void *ref = nullptr;
            lsGet(refs, LS_CURRENT, &ref);
            const char *other = qyEntityShortname(static_cast<QyReference *>(ref)->referenced);
            r.included.push_back(other ? other : "");
        }
        qyReferenceListDestroy(refs);
    }
    lsDestroy(kinds);
    lsDestroy(list);
    qyDbClose();
    return r;
}

// Whether this build's reads obey VLK_TEST_READ_FAIL (the programs share its runtime).
bool readsCanBeMadeToFail(const std::string &path)
{
    setenv("VLK_TEST_READ_FAIL", ("0:" + path).c_str(), 1);
    std::string text;
    int status = wholeReadFile(path.c_str(), &text, UINT64_MAX, nullptr);
    unsetenv("VLK_TEST_READ_FAIL");
    return status == WHOLE_READ;
}

// A header that exists but cannot be read - no permission, a disk error (the test build's
// hook), in a folder of the include path that cannot be searched - is named with the
// system's reason, once however often it is included (from a header too), and its include
// is recorded as unknown, as a missing one is; the run goes on (exit 0) with what it could
// read. A folder that cannot be listed but can be searched loses none of its headers, and
// a header truly absent is not said; one that is not found while a folder on the way
// could not be searched is named in that folder. Run as nobody: root reads everything.
TEST(InclUnreadable, AHeaderThatCannotBeReadIsNamedAndUnknown)
{
    namespace fs = std::filesystem;
    vlktest::TempDir tmp("incl_unreadable_");
    const fs::path dir = tmp.dir;
    fs::create_directories(dir / "inc");
    fs::create_directories(dir / "locked");
    fs::create_directories(dir / "unlisted");
    std::ofstream(dir / "inc/ok.h") << "#define OK_MACRO 1\n";
    std::ofstream(dir / "inc/denied.h") << "#define DENIED_MACRO 1\n";
    std::ofstream(dir / "inc/failing.h") << "#define FAILING_MACRO 1\n";
    std::ofstream(dir / "inc/nested.h") << "#include \"denied.h\"\n";
    std::ofstream(dir / "locked/hidden.h") << "#define HIDDEN_MACRO 1\n";
    std::string unlisted;
    for (int i = 1; i <= 6; i++) {
        std::string leaf = "u" + std::to_string(i) + ".h";
        std::ofstream(dir / "unlisted" / leaf) << "#define U" << i << " 1\n";
        unlisted += "#include <" + leaf + ">\n";
    }
    std::ofstream(dir / "a.c") << "#include \"ok.h\"\n#include \"denied.h\"\n#include \"failing.h\"\n"
                                  "#include <hidden.h>\n#include \"absent.h\"\n#include \"denied.h\"\n"
                                  "#include \"nested.h\"\n" + unlisted + "int v = OK_MACRO;\n";
    std::ofstream(dir / "b.c") << "#include \"ok.h\"\n#include \"absent.h\"\n" + unlisted;
    const bool hooks = readsCanBeMadeToFail((dir / "inc/failing.h").string());
    fs::permissions(dir, fs::perms::all);
    fs::permissions(dir / "inc/denied.h", fs::perms::none);
    fs::permissions(dir / "locked", fs::perms::owner_all);
    fs::permissions(dir / "unlisted", fs::perms::owner_all | fs::perms::others_exec);
    const std::string abs = fs::canonical(dir).string() + "/";
    const std::string failing = hooks ? "Warning: cannot read header '" + abs + "inc/failing.h': Input/output error\n" : "";
    struct Case {
        std::vector<std::string> args;
        std::string err;
        std::vector<const char *> unknown, found;
    };
    const Case cases[] = {
        {{"-db", "a", "-I", "inc", "-I", "unlisted", "-I", "locked", "a.c"},
         "Warning: cannot read header '" + abs + "inc/denied.h': Permission denied\n" + failing +
             "Warning: cannot read header '" + abs + "locked/hidden.h': Permission denied\n"
             "Warning: cannot read header '" + abs + "locked/absent.h': Permission denied\n",
         {"denied.h", "failing.h", "hidden.h", "absent.h"},
         {"ok.h", "u1.h", "u6.h"}},
        {{"-db", "b", "-I", "inc", "-I", "unlisted", "b.c"}, "", {"absent.h"}, {"ok.h", "u1.h", "u6.h"}},
    };
    for (const Case &c : cases) {
        vlktest::RunOptions o;
        o.program = vlktest::program("vlkc");
        o.cwd = dir.string();
        o.captureErr = true;
        if (hooks) o.env["VLK_TEST_READ_FAIL"] = "0:" + (dir / "inc/failing.h").string();
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-q");
        if (geteuid() == 0) {
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", o.program});
            o.program = "/usr/bin/setpriv";
        }
        vlktest::Outcome r = vlktest::run(args, o);
        const std::string db = (dir / (c.args[1] + ".vdb")).string();
        ASSERT_EQ(0, r.code) << db << ": " << r.err;
        EXPECT_EQ(c.err, r.err) << db;
        Recorded got = recorded(db, c.args.back());
        for (const char *header : c.unknown) {
            if (!hooks && std::string(header) == "failing.h") continue;
            EXPECT_EQ(VDB_KIND_UNKNOWN_FILE, got.kinds.count(header) ? got.kinds[header] : -1) << db << ": " << header;
            EXPECT_NE(got.included.end(), std::find(got.included.begin(), got.included.end(), header)) << header;
        }
        for (const char *header : c.found) {
            EXPECT_TRUE(got.kinds.count(header) && got.kinds[header] != VDB_KIND_UNKNOWN_FILE) << db << ": " << header;
            EXPECT_NE(got.included.end(), std::find(got.included.begin(), got.included.end(), header)) << header;
        }
    }
    fs::permissions(dir / "inc/denied.h", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir / "locked", fs::perms::all);
    fs::permissions(dir / "unlisted", fs::perms::all);
}

// A header of the include path that stands but is no regular file - a FIFO (no writer
// ever comes), a link to /dev/zero, a folder named x.h - is named once as an unreadable
// one is, never opened, and its include recorded as unknown; so are a header that cannot
// be read and one in a folder that cannot be searched. Each is said alike whether the
// source includes it or only a header does (whose includes are not recorded). A folder of
// a header's name earlier on the path does not hide the header further on. Run as nobody:
// root reads everything.
TEST(InclUnreadable, AHeaderThatIsNoRegularFileIsNamedOnceWhoeverIncludesIt)
{
    namespace fs = std::filesystem;
    vlktest::TempDir tmp("incl_notfile_");
    const fs::path dir = tmp.dir;
    fs::create_directories(dir / "inc/x.h");
    fs::create_directories(dir / "inc/later.h");
    fs::create_directories(dir / "more");
    fs::create_directories(dir / "locked");
    ASSERT_EQ(0, mkfifo((dir / "inc/fifo.h").c_str(), 0666));
    fs::create_symlink("/dev/zero", dir / "inc/zero.h");
    std::ofstream(dir / "inc/denied.h") << "#define DENIED 1\n";
    std::ofstream(dir / "locked/hidden.h") << "#define HIDDEN 1\n";
    std::ofstream(dir / "more/later.h") << "#define LATER 1\n";
    const std::string includes = "#include \"fifo.h\"\n#include \"zero.h\"\n#include <x.h>\n#include \"denied.h\"\n"
                                 "#include <hidden.h>\n#include <later.h>\n";
    std::ofstream(dir / "top.h") << includes << includes;
    std::ofstream(dir / "direct.c") << includes << includes << "int v = LATER;\n";
    std::ofstream(dir / "nested.c") << "#include \"top.h\"\nint v = LATER;\n";
    fs::permissions(dir, fs::perms::all);
    fs::permissions(dir / "inc/denied.h", fs::perms::none);
    fs::permissions(dir / "locked", fs::perms::owner_all);
    const std::string abs = fs::canonical(dir).string() + "/";
    const std::string said = "Warning: cannot read header '" + abs + "inc/fifo.h': is not a regular file\n"
                             "Warning: cannot read header '" + abs + "inc/zero.h': is not a regular file\n"
                             "Warning: cannot read header '" + abs + "inc/x.h': is a directory\n"
                             "Warning: cannot read header '" + abs + "inc/denied.h': Permission denied\n"
                             "Warning: cannot read header '" + abs + "locked/hidden.h': Permission denied\n";
    const std::vector<const char *> unknown = {"fifo.h", "zero.h", "x.h", "denied.h", "hidden.h"};
    struct Case {
        const char *source;
        std::vector<std::string> options;
        std::vector<const char *> unknown, found;
    };
    const Case cases[] = {
        {"direct.c", {}, unknown, {"later.h"}},
        {"nested.c", {}, {}, {"top.h"}},
        {"direct.c", {"-noincludecache"}, unknown, {"later.h"}},
        {"nested.c", {"-noincludecache"}, {}, {"top.h"}},
    };
    for (const Case &c : cases) {
        vlktest::RunOptions o;
        o.program = vlktest::program("vlkc");
        o.cwd = dir.string();
        o.captureErr = true;
        std::vector<std::string> args = {"-q", "-db", "out", "-I", "inc", "-I", "locked", "-I", "more"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.source);
        if (geteuid() == 0) {
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", o.program});
            o.program = "/usr/bin/setpriv";
        }
        const std::string db = (dir / "out.vdb").string();
        fs::remove(db);
        vlktest::Outcome r = vlktest::run(args, o);
        ASSERT_EQ(0, r.code) << c.source << ": " << r.err;
        EXPECT_EQ(said, r.err) << c.source;
        Recorded got = recorded(db, c.source);
        for (const char *header : c.unknown) {
            EXPECT_EQ(VDB_KIND_UNKNOWN_FILE, got.kinds.count(header) ? got.kinds[header] : -1) << c.source << ": " << header;
            EXPECT_NE(got.included.end(), std::find(got.included.begin(), got.included.end(), header)) << header;
        }
        for (const char *header : c.found) {
            EXPECT_TRUE(got.kinds.count(header) && got.kinds[header] != VDB_KIND_UNKNOWN_FILE) << c.source << ": " << header;
            EXPECT_NE(got.included.end(), std::find(got.included.begin(), got.included.end(), header)) << header;
        }
    }
    fs::permissions(dir / "inc/denied.h", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir / "locked", fs::perms::all);
}

}  // namespace
