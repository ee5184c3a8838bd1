// Name formatting: normalised titles, truncated and wrapped node names.
#include "browse/fmt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Fmt, Normalise) {
  struct Case {
    const char *in;
    const char *out;
  };
  const Case cases[] = {
      {"a\n\nb", "a b"},
      {"a   b", "a b"},
      {"  a \n b  ", " a b "},
      {"", ""},
      {"plain", "plain"},
  };
  for (const Case &c : cases) {
    std::string s = c.in;
    EXPECT_EQ(fmtNormalise(s), c.out) << c.in;
    char buffer[32];
    strcpy(buffer, c.in);
    EXPECT_STREQ(fmtNormalise(buffer), c.out);
  }
  EXPECT_EQ(fmtNormalise(static_cast<char *>(nullptr)), nullptr);
}

TEST(Fmt, Name) {
  struct Case {
    const char *in;
    int policy, length, tolerance;
    const char *out;
  };
  const char *chars = " ._-:";
  const Case cases[] = {
      // 30 characters; the last wrap character among characters 16 to 25 ends the piece.
      {"abcdefghijklmno_pqrs.tuvwxyz12", FMT_WRAP, 25, 10, "abcdefghijklmno_pqrs.\ntuvwxyz12"},
      {"abcdefghijklmno.pqrstuvwxyz123", FMT_WRAP, 25, 10, "abcdefghijklmno.\npqrstuvwxyz123"},
      // A wrap character at character 15 lies beyond the tolerance: cut after 25.
      {"abcdefghijklmn.opqrstuvwxyz123", FMT_WRAP, 25, 10, "abcdefghijklmn.opqrstuvwx\nyz123"},
      {"abcdefghijklmnopqrstuvwxyz1234", FMT_WRAP, 25, 10, "abcdefghijklmnopqrstuvwxy\nz1234"},
      // Several pieces, and lines wrapped one by one.
      {"aaaa bbbb cccc", FMT_WRAP, 5, 3, "aaaa \nbbbb \ncccc"},
      {"ab:cdefgh\nxy", FMT_WRAP, 4, 3, "ab:\ncdef\ngh\nxy"},
      // The first character of the rest is never the break.
      {".abcdef", FMT_WRAP, 3, 10, ".ab\ncde\nf"},
      {"abcdefgh\nabc\nabcdefgh", FMT_TRUNCATE, 4, 0, "abcd\nabc\nabcd"},
      {"abcdefgh", FMT_TRUNCATE, 0, 0, "abcdefgh"},
      {"short", FMT_TRUNCATE, 5, 0, "short"},
      {"unchanged policy", 7, 3, 0, "unchanged policy"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(fmtName(c.in, c.policy, c.length, c.tolerance, chars), c.out) << c.in;
}

}  // namespace
