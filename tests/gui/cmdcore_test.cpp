// Tests of the command server's poke rules over a fake main frame.
#include "gui/cmdcore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FakeFrame : CommandHost {
    std::string reason;
    std::vector<EditorSelection> selections;
    std::vector<CommandValues> actions;
    std::string busyReason() override { return reason; }
    void syncToEditorSelection(const EditorSelection &s) override { selections.push_back(s); }
    void clientAction(const CommandValues &v) override { actions.push_back(v); }
};

bool poke(CommandValues &values, FakeFrame &frame, int &busy, const char *item, const std::string &data)
{
    return cmdPoke(values, frame, busy, item, data.c_str(), data.size() + 1);
}

TEST(CommandPoke, ValuesKeptUntilClear)
{
    FakeFrame frame;
    CommandValues values;
    int busy = 0;
    EXPECT_TRUE(poke(values, frame, busy, "project", "/home/u/demo"));
    EXPECT_TRUE(poke(values, frame, busy, "FILE", "s.c"));
    EXPECT_TRUE(poke(values, frame, busy, "Class", "Shape"));
    EXPECT_TRUE(poke(values, frame, busy, "action", "viewsource"));
    ASSERT_EQ(frame.actions.size(), 1u);
    EXPECT_EQ(frame.actions[0].project, "/home/u/demo.vdc");
    EXPECT_EQ(frame.actions[0].file, "s.c");
    EXPECT_EQ(frame.actions[0].cls, "Shape");
    EXPECT_EQ(frame.actions[0].action, "viewsource");
    EXPECT_TRUE(poke(values, frame, busy, "action", "xref"));  // values survive the action
    EXPECT_EQ(frame.actions[1].cls, "Shape");
    // "clear" arrives with size 0 or 1.
    EXPECT_TRUE(cmdPoke(values, frame, busy, "clear", "", 0));
    EXPECT_FALSE(values.hasProject || values.hasFile || values.hasClass || values.hasAction);
    EXPECT_TRUE(poke(values, frame, busy, "file", "t.c"));
    EXPECT_TRUE(cmdPoke(values, frame, busy, "clear", "", 1));
    EXPECT_FALSE(values.hasFile);
    EXPECT_EQ(busy, 0);
}

TEST(CommandPoke, ProjectName)
{
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {{"demo", "demo.vdc"}, {"/a b/demo.vdc", "/a b/demo.vdc"}, {"x.vdc.bak", "x.vdc.bak"}, {"/A/Demo", "/A/Demo.vdc"}};
    for (const Case &c : cases)
        EXPECT_EQ(cmdProjectName(c.in), c.out);
}

TEST(CommandPoke, RefusedWhileBusy)
{
    FakeFrame frame;
    CommandValues values;
    int busy = 1;  // another poke is being handled
    EXPECT_FALSE(poke(values, frame, busy, "file", "s.c"));
    EXPECT_FALSE(values.hasFile);
    busy = 0;
    frame.reason = "Please wait: a run is in progress";
    EXPECT_FALSE(poke(values, frame, busy, "FileSelection", "main"));
    EXPECT_FALSE(poke(values, frame, busy, "action", "analyze"));
    EXPECT_TRUE(frame.selections.empty());
    EXPECT_TRUE(frame.actions.empty());
    frame.reason.clear();
    EXPECT_TRUE(poke(values, frame, busy, "FileSelection", "main"));
}

TEST(CommandPoke, UnknownItemsAcceptedAndIgnored)
{
    FakeFrame frame;
    CommandValues values;
    int busy = 0;
    EXPECT_TRUE(poke(values, frame, busy, "Item", "x"));
    EXPECT_TRUE(poke(values, frame, busy, "status", "x"));
    EXPECT_FALSE(values.hasProject || values.hasFile || values.hasClass || values.hasAction);
    EXPECT_TRUE(frame.selections.empty() && frame.actions.empty());
}

TEST(CommandPoke, DataLimitAndNul)
{
    FakeFrame frame;
    CommandValues values;
    int busy = 0;
    std::string big(64 * 1024 + 1, 'a');
    EXPECT_FALSE(cmdPoke(values, frame, busy, "file", big.data(), big.size()));
    EXPECT_FALSE(values.hasFile);
    std::string limit(64 * 1024, 'b');
    EXPECT_TRUE(cmdPoke(values, frame, busy, "file", limit.data(), limit.size()));
    EXPECT_EQ(values.file.size(), limit.size());  // no NUL needed within the size
    const char embedded[] = {'a', '.', 'c', '\0', 'x', 'y'};
    EXPECT_TRUE(cmdPoke(values, frame, busy, "file", embedded, sizeof embedded));
    EXPECT_EQ(values.file, "a.c");
    EXPECT_TRUE(cmdPoke(values, frame, busy, "class", nullptr, 0));
    EXPECT_EQ(values.cls, "");
}

TEST(CommandPoke, SelectionWords)
{
    struct Case {
        const char *text, *name, *file;
        int words;
        long line, column;
    };
    const Case cases[] = {
        {"main", "main", "", 1, 0, 0},
        {"main s.c", "main", "s.c", 2, 0, 0},
        {"main s.c 12", "main", "s.c", 3, 12, 0},
        {"Shape::area /x/shape.cpp 40 7", "Shape::area", "/x/shape.cpp", 4, 40, 7},
        {"f a.c x 3", "f", "a.c", 4, 0, 3},
        // A file name with blanks stays whole when a line and a column end the text.
        {"f /my src/a b.c 8 2", "f", "/my src/a b.c", 4, 8, 2},
        {"f /my src/a.c x 2", "f", "/my", 4, 0, 0},
        {"f a.c 8 2 ", "f", "a.c", 4, 8, 2},
    };
    for (const Case &c : cases) {
        EditorSelection s = cmdParseSelection(c.text);
        EXPECT_EQ(s.name, c.name) << c.text;
        EXPECT_EQ(s.file, c.file) << c.text;
        EXPECT_EQ(s.hasFile, c.words > 1);
        EXPECT_EQ(s.hasLine, c.words > 2);
        EXPECT_EQ(s.hasColumn, c.words > 3);
        EXPECT_EQ(s.line, c.line);
        EXPECT_EQ(s.column, c.column);
    }
}

}  // namespace
