// Tests of the diagnostic printers.
#include "front_fixture.h"

using namespace front;

namespace {

TEST(Messages, SyntaxErrorShowsTheLocation)
{
    Session s("\nint a;\n");
    sToken();
    testing::internal::CaptureStderr();
    msgSyntaxError1("bad token %d", 5);
    msgError("plain");
    msgWarning1("char %c", 'x');
    msgSyntaxError2("%d and %d", 1, 2);
    std::string out = testing::internal::GetCapturedStderr();
    // Only syntax errors add this location line and a blank line; plain errors and warnings print
    // their message line alone.
    std::string where = "    in file '" + s.path + "', line 2\n\n";
    EXPECT_EQ(out, "### Syntax Error: bad token 5\n" + where + "### Error: plain\n"
                                                               "### Warning: char x\n### Syntax Error: 1 and 2\n" +
                       where);
}

}  // namespace
