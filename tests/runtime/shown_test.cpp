// Names as messages show them: control characters escaped byte by byte, every other
// character as it is.
#include <gtest/gtest.h>

#include "runtime/shown.h"

TEST(Shown, ControlCharactersAreEscaped)
{
    struct Case {
        const char *what;
        std::string name, shown;
    };
    const Case cases[] = {
        {"plain", "src/a.c", "src/a.c"},
        {"C0 and DEL", std::string("a\x1b[2J\n\0\x7f", 8), "a\\x1B[2J\\x0A\\x00\\x7F"},
        {"U+009B as UTF-8 (CSI)", "e\xc2\x9b"
                                  "2Jx.c",
         "e\\xC2\\x9B2Jx.c"},
        {"U+0080 and U+009F", "\xc2\x80|\xc2\x9f", "\\xC2\\x80|\\xC2\\x9F"},
        {"a lone C1 byte (Latin-1 CSI)", "e\x9b"
                                         "2J.c",
         "e\\x9B2J.c"},
        {"C1 bytes of a cut UTF-8 character", "\xe2\x82", "\xe2\\x82"},
        {"a C1 byte after a lead byte it does not continue", "\xc3\x28\x85", "\xc3(\\x85"},
        {"overlong C1 control", "\xe0\x82\x9b", "\xe0\\x82\\x9B"},
        // Valid UTF-8 stays as it is, whose continuation bytes may be 0x80 to 0x9F.
        {"U+00A0 and letters", "\xc2\xa0\xc3\xa9t\xc3\xa9", "\xc2\xa0\xc3\xa9t\xc3\xa9"},
        {"euro sign (E2 82 AC)", "\xe2\x82\xac", "\xe2\x82\xac"},
        {"CJK and an emoji", "\xe6\x96\x87\xf0\x9f\x98\x80", "\xe6\x96\x87\xf0\x9f\x98\x80"},
        {"U+2028 line separator", "\xe2\x80\xa8", "\xe2\x80\xa8"},
        // Latin-1 letters (0xA0 to 0xFF, not UTF-8) stay as they are.
        {"Latin-1 letters", "caf\xe9 \xff", "caf\xe9 \xff"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.shown, strShown(c.name)) << c.what;
    EXPECT_EQ("", strShown(static_cast<const char *>(nullptr)));
    EXPECT_EQ("e\\xC2\\x9B.c", strShown("e\xc2\x9b.c"));
}
