// Inline assembly regions: what they consume and the names they take from C.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyze_util.h"
#include "database/vdbkind.h"

namespace {

// Collects the targets of the Asm Call references in the order the writer recorded them, skipping
// every other reference kind.
std::vector<std::string> asmNames(const vlktest::Result &r)
{
    std::vector<std::string> names;
    for (const vlktest::Ref &ref : r.refs)
        if (ref.kind == VDB_REF_ASM_CALL) names.push_back(ref.to);
    return names;
}

// Each case analyses its text as a scratch .c file. The expected names drop one leading underscore
// from each asm symbol, so `_main` gives main and `__init` gives _init.
TEST(Asm, Regions)
{
    struct Case {
        const char *text;
        std::vector<std::string> names;  // Asm references, in order
        const char *after;               // a file-level variable declared after the region
    };
    const Case cases[] = {
        {"#asm\n mov eax, _main\n call __init\n#endasm\nint after;\n", {"main", "_init"}, "after"},
        {"#pragma asm\n push _sym\n#pragma endasm\nint after;\n", {"sym"}, "after"},
        {"void f(void) { __asm { mov eax, _x } }\nint after;\n", {"x"}, "after"},
        {"void g(void) { __asm nop }\nint after;\n", {}, "after"},
        {"void h(void) { asm(\"call _f\\n\\tjmp _g2\"); }\nint after;\n", {"f", "g2"}, "after"},
        {"void k(void) {\n __asm mov eax, 1\n _y = 2; }\nint after;\n", {"y"}, "after"},
        {"int v __asm__(\"_v_alias\");\nint after;\n", {"v_alias"}, "after"},
        {"#asm\n mov _unterminated\n", {"unterminated"}, nullptr},
        {"void u(void) { __asm { ) mov _z }\nint after;\n", {"z"}, nullptr},
    };
    // A null `after` marks the unterminated regions, where no later declaration has to survive.
    for (const Case &c : cases) {
        vlktest::Result r = vlktest::analyze(c.text);
        EXPECT_EQ(asmNames(r), c.names) << c.text;
        if (c.after) {
            EXPECT_NE(r.ent(c.after), nullptr) << c.text;
        }
        // No instruction word, such as mov, may become an entity.
        EXPECT_EQ(r.ent("mov"), nullptr) << c.text;
    }
}

}  // namespace
