// robust_test.cpp - the analyzer on real headers nobody here wrote, whole, cut short at
// many offsets and randomly damaged: it must finish every one without a fault.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "analyze_util.h"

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

}  // namespace
