// robust_test.cpp - the analyzer on real headers nobody here wrote, whole, cut short at
// many offsets and randomly damaged: it must finish every one without a fault.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analyze_util.h"

#include "database/qy.h"
#include "runtime/ls.h"
#include "tests/common/testcommon.h"

namespace {

using vlktest::readFile;

const char *ext(const std::string &path)
{
    return path.find("/c++/") != std::string::npos ? "cpp" : "c";
}

// Cuts the file short at evenly spread offsets and at every offset of its first lines.
void truncations(const std::string &path)
{
    std::string text = readFile(path);
    if (text.empty())
        GTEST_SKIP() << path << " is not here";
    const size_t steps = 150;
    for (size_t i = 1; i <= steps; ++i) {
        size_t cut = text.size() * i / (steps + 1);
        vlktest::analyze(text.substr(0, cut), ext(path));
    }
    for (size_t cut = 0; cut < 200 && cut < text.size(); cut += 7)
        vlktest::analyze(text.substr(0, cut), ext(path));
}

// Damages a copy a few places at a time: bytes dropped, brackets and punctuation
// thrown in, stretches doubled.
void mutations(const std::string &path, unsigned seed)
{
    std::string text = readFile(path);
    if (text.empty())
        GTEST_SKIP() << path << " is not here";
    static const char noise[] = "{}()[];,<>*&=:#\"'/\\\n~?";
    std::mt19937 rng(seed);
    for (int round = 0; round < 150; ++round) {
        std::string t = text;
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !t.empty(); ++e) {
            size_t at = rng() % t.size();
            switch (rng() % 3) {
            case 0:
                t.erase(at, 1 + rng() % 20);
                break;
            case 1:
                t.insert(at, 1, noise[rng() % (sizeof noise - 1)]);
                break;
            default: {
                size_t len = std::min<size_t>(1 + rng() % 200, t.size() - at);
                t.insert(at, t.substr(at, len));
                break;
            }
            }
        }
        vlktest::analyze(t, ext(path));
    }
}

const char *const headers[] = {
    "/usr/include/stdio.h",
    "/usr/include/stdlib.h",
    "/usr/include/string.h",
    "/usr/include/signal.h",
    "/usr/include/x86_64-linux-gnu/sys/stat.h",
};

TEST(Robustness, WholeRealHeaders)
{
    for (const char *h : headers) {
        std::string text = readFile(h);
        if (text.empty())
            continue;
        vlktest::Result r = vlktest::analyze(text, ext(h));
        EXPECT_FALSE(r.refs.empty()) << h;
    }
    vlktest::Result r = vlktest::analyze(readFile("/usr/include/stdio.h"));
    const vlktest::Ent *f = r.ent("fopen", VDB_KIND_UNRESOLVED_FUNCTION);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->longName, "fopen(const char *,const char *)");
}

TEST(Robustness, TruncatedStdio) { truncations("/usr/include/stdio.h"); }
TEST(Robustness, TruncatedString) { truncations("/usr/include/string.h"); }
TEST(Robustness, MutatedStdio) { mutations("/usr/include/stdio.h", 1); }
TEST(Robustness, MutatedSignal) { mutations("/usr/include/signal.h", 2); }

// A C++ header with templates, classes and operators, when the system has one.
std::string cxxHeader()
{
    for (const char *v : {"12", "13", "11", "14", "10"}) {
        std::string p = std::string("/usr/include/c++/") + v + "/bits/stl_list.h";
        if (!readFile(p).empty())
            return p;
    }
    return "";
}

TEST(Robustness, TruncatedCxxHeader)
{
    std::string p = cxxHeader();
    if (p.empty())
        GTEST_SKIP() << "no C++ library headers";
    truncations(p);
}

TEST(Robustness, MutatedCxxHeader)
{
    std::string p = cxxHeader();
    if (p.empty())
        GTEST_SKIP() << "no C++ library headers";
    mutations(p, 3);
}

TEST(Robustness, HostileFragments)
{
    const char *const fragments[] = {
        "{",
        "}",
        "(",
        ")",
        "[",
        "]",
        "int",
        "int x =",
        "int f(",
        "int f() {",
        "struct {",
        "class A : public",
        "enum {",
        "typedef",
        "extern \"C\" {",
        "template <",
        "a<b<c<",
        "x = (((",
        "}}}}} int a;",
        "int a[",
        "operator",
        "::",
        "~",
        "int f() { for (;;",
        "int f() { do",
        "int f() { switch (x) { case",
        "int f() { try {",
        "int f() { x ? y",
        "int f() { new",
        "int f() { delete",
        "int f() { sizeof(",
        "C::~",
        "int (*(*f)(",
        "f(a, b) int a;",
        "int x = { { {",
        "void f() { ({",
        "int x = (struct p){",
        "namespace",
        "using",
        "#define X(",
        "#if",
        "\"unterminated",
        "'x",
    };
    for (const char *f : fragments) {
        vlktest::analyze(f, "cpp");
        vlktest::analyze(f, "c");
    }
}

// The canonical entities of that name and kind in the open database, and the references of
// one kind they make.
struct Found {
    int entities = 0;
    int references = 0;
};
Found find(const char *name, int kind, int refKind)
{
    Found found;
    LsList *list = nullptr;
    qyEntityList(nullptr, nullptr, &list);
    LsList *kinds = lsNew();
    lsAdd(kinds, LS_LAST, qyKindLookup(refKind));
    for (lsSetPos(list, LS_FIRST); lsHasCurrent(list); lsSetPos(list, LS_NEXT)) {
        void *e = nullptr;
        lsGet(list, LS_CURRENT, &e);
        VdbfEntity *entity = static_cast<VdbfEntity *>(e);
        const char *shortName = qyEntityShortname(entity);
        if (!shortName || std::string(shortName) != name || (int)qyEntityKind(entity)->kind != kind)
            continue;
        found.entities++;
        LsList *refs = nullptr;
        qyReferenceList(entity, kinds, nullptr, &refs);
        found.references += (int)lsCount(refs);
        qyReferenceListDestroy(refs);
    }
    lsDestroy(kinds);
    lsDestroy(list);
    return found;
}

// Generated sources that would end a careless analyzer: each is analysed by vlkc within a
// memory limit and read back. One logical line of 200,000 spliced lines (an initializer
// of as many assignments: a walk by recursion as deep as the line would overflow the
// stack), and 20,000 definitions of one macro each removed again (a walk over all the
// earlier ones for each would take quadratic time).
TEST(Robustness, GeneratedHostileInputs)
{
    struct Fact {
        const char *entity;
        int kind;
        int refKind;     // the references counted
        int references;  // of the one entity of that name and kind
    };
    struct Case {
        const char *name;
        std::string text;
        std::vector<Fact> facts;
    };
    std::string spliced, redefined;
    for (int i = 0; i < 200000; ++i)
        spliced += "int x = 1 \\\n";
    spliced += ";\nint after_splices;\n";
    for (int i = 0; i < 20000; ++i)
        redefined += "#define U n\n#undef U\n";
    redefined += "#ifndef U\nint after_undefs;\n#endif\n";
    const Case cases[] = {
        {"spliced line",
         spliced,
         {{"x", VDB_KIND_GLOBAL_OBJECT, VDB_REF_SETBY, 200000},
          {"after_splices", VDB_KIND_GLOBAL_OBJECT, VDB_REF_DEFINEIN, 1}}},
        {"define and undef",
         redefined,
         {{"U", VDB_KIND_MACRO, VDB_REF_DEFINEIN, 20000},
          {"after_undefs", VDB_KIND_GLOBAL_OBJECT, VDB_REF_DEFINEIN, 1}}},
    };
    const long limit = 1024l << 20;
    vlktest::TempDir tmp("vlk_generated_");
    qyInit();
    for (const Case &c : cases) {
        std::string source = tmp.write("generated.c", c.text);
        std::string db = tmp.path("generated.vdb");
        vlktest::RunOptions o;
        o.program = vlktest::program("vlkc");
        o.memoryLimit = limit;
        vlktest::Outcome r = vlktest::run({"-q", "-db", db, source}, o);
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.out;
        EXPECT_LE(r.peakKiB, limit / 1024) << c.name;
        ASSERT_EQ(qyDbOpen(db.c_str(), nullptr, nullptr, nullptr, nullptr), QY_OK) << c.name;
        for (const Fact &f : c.facts) {
            Found found = find(f.entity, f.kind, f.refKind);
            EXPECT_EQ(found.entities, 1) << c.name << ": " << f.entity;
            EXPECT_EQ(found.references, f.references) << c.name << ": " << f.entity;
        }
        qyDbClose();
    }
}

}  // namespace
