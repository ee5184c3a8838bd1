// Tests of the command server's poke rules over a fake main frame.
#include "guicore/cmdcore.h"

#include "client/chanwire.h"
#include "project/cpars.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Stands in for the main frame. The two reason strings are empty by default, and when set they are
// the texts the tests expect in busy and refused answers. Both host callbacks record what reached
// them and reply inside the call.
struct FakeFrame : CommandHost {
    std::string busy, refusal;
    std::vector<EditorSelection> selections;
    std::vector<CommandValues> actions;
    // The fake returns this answer for each action, CHAN_DONE with no text unless a test sets it.
    // That lets a test check that the host's own answer, a failure included, is what the client
    // gets.
    CommandAnswer actionAnswer{CHAN_DONE, ""};
    std::string busyReason() override { return busy; }
    std::string refusalReason() override { return refusal; }
    void syncToEditorSelection(const EditorSelection &s, CommandReply reply) override
    {
        selections.push_back(s);
        reply({CHAN_DONE, ""});
    }
    void clientAction(const CommandValues &v, CommandReply reply) override
    {
        actions.push_back(v);
        reply(actionAnswer);
    }
};

// One poke; the answer it got (kind 0 when none came).
CommandAnswer poke(CommandValues &values, FakeFrame &frame, const char *item, const std::string &data)
{
    CommandAnswer got;
    int answers = 0;
    // The lambda captures got and answers by reference, so it must have run by the time cmdPoke
    // returns. The fake host replies inside its calls, and cmdPoke's own answers are expected the
    // same way.
    cmdPoke(values, frame, item, data, [&](const CommandAnswer &a) {
        got = a;
        answers++;
    });
    // Exactly one reply per poke, whether done, busy or refused. The item name tags a failure so
    // looped cases can be told apart.
    EXPECT_EQ(answers, 1) << item;
    return got;
}

TEST(CommandPoke, ValuesKeptUntilClear)
{
    FakeFrame frame;
    CommandValues values;
    // FILE and Class set the same fields that lower-case file and class set elsewhere, so item
    // names are expected to match in either letter case.
    EXPECT_EQ(poke(values, frame, "project", "/home/u/demo").kind, CHAN_DONE);
    EXPECT_EQ(poke(values, frame, "FILE", "s.c").kind, CHAN_DONE);
    EXPECT_EQ(poke(values, frame, "Class", "Shape").kind, CHAN_DONE);
    EXPECT_EQ(poke(values, frame, "action", "viewsource").kind, CHAN_DONE);
    ASSERT_EQ(frame.actions.size(), 1u);
    // The project path reaches the host with .vdc appended, the mapping the ProjectName test
    // checks: /home/u/demo becomes /home/u/demo.vdc.
    EXPECT_EQ(frame.actions[0].project, "/home/u/demo.vdc");
    EXPECT_EQ(frame.actions[0].file, "s.c");
    EXPECT_EQ(frame.actions[0].cls, "Shape");
    EXPECT_EQ(frame.actions[0].action, "viewsource");
    EXPECT_EQ(poke(values, frame, "action", "xref").kind, CHAN_DONE);  // values survive the action
    EXPECT_EQ(frame.actions[1].cls, "Shape");
    EXPECT_EQ(poke(values, frame, "clear", "").kind, CHAN_DONE);
    // Only the four has-flags are checked here, not the stored strings.
    EXPECT_FALSE(values.hasProject || values.hasFile || values.hasClass || values.hasAction);
    // The action's own answer reaches the client: a failure is no success.
    frame.actionAnswer = {CHAN_REFUSED, "Class \"Nope\" was not found in the current project"};
    // The answer to this poke is ignored. Only the action's answer matters, and it must carry the
    // fake's refused kind and text unchanged.
    poke(values, frame, "class", "Nope");
    CommandAnswer a = poke(values, frame, "action", "browseclass");
    EXPECT_EQ(a.kind, CHAN_REFUSED);
    EXPECT_EQ(a.text, frame.actionAnswer.text);
}

TEST(CommandPoke, ProjectName)
{
    struct Case {
        const char *in, *out;
    };
    // A bare name gains .vdc, even with upper-case letters. A name already ending in .vdc comes
    // back as given, a blank in its path included, and x.vdc.bak is left whole.
    const Case cases[] = {{"demo", "demo.vdc"}, {"/a b/demo.vdc", "/a b/demo.vdc"}, {"x.vdc.bak", "x.vdc.bak"}, {"/A/Demo", "/A/Demo.vdc"}};
    for (const Case &c : cases)
        EXPECT_EQ(cmdProjectName(c.in), c.out);
}

// A busy host gets CHAN_BUSY with its own busy text and nothing is stored. A refusal wins over
// busy, clear included, and in neither case does anything reach the host.
TEST(CommandPoke, BusyAsksAgainARunRefuses)
{
    FakeFrame frame;
    CommandValues values;
    frame.busy = "Please wait: the last client command is being carried out";
    for (const char *item : {"file", "FileSelection", "action"}) {
        CommandAnswer a = poke(values, frame, item, "s.c");
        EXPECT_EQ(a.kind, CHAN_BUSY) << item;
        EXPECT_EQ(a.text, frame.busy);
    }
    EXPECT_FALSE(values.hasFile);
    frame.refusal = "Please wait: a run is in progress";  // refusal before busy
    for (const char *item : {"clear", "FileSelection", "action"}) {
        CommandAnswer a = poke(values, frame, item, "exit");
        EXPECT_EQ(a.kind, CHAN_REFUSED) << item;
        EXPECT_EQ(a.text, frame.refusal);
    }
    // Neither a selection nor an action reached the host while it was busy or refusing.
    EXPECT_TRUE(frame.selections.empty());
    EXPECT_TRUE(frame.actions.empty());
    frame.busy.clear();
    frame.refusal.clear();
    // Once both reasons are empty, the same item goes through, so neither state is held in values.
    EXPECT_EQ(poke(values, frame, "FileSelection", "main").kind, CHAN_DONE);
}

// Items cmdPoke does not know, such as Item and status, are answered done and set nothing. An
// unknown action word is refused with the word quoted, while ViewIncludeBy passes in mixed case.
TEST(CommandPoke, UnknownItemsAcceptedUnknownActionsRefused)
{
    FakeFrame frame;
    CommandValues values;
    EXPECT_EQ(poke(values, frame, "Item", "x").kind, CHAN_DONE);
    EXPECT_EQ(poke(values, frame, "status", "x").kind, CHAN_DONE);
    EXPECT_FALSE(values.hasProject || values.hasFile || values.hasClass || values.hasAction);
    CommandAnswer a = poke(values, frame, "action", "veiwsource");
    EXPECT_EQ(a.kind, CHAN_REFUSED);
    EXPECT_EQ(a.text, "Unknown action \"veiwsource\".");
    EXPECT_EQ(poke(values, frame, "file", "s.c").kind, CHAN_DONE);
    EXPECT_EQ(poke(values, frame, "action", "ViewIncludeBy").kind, CHAN_DONE);
    // Only the known action reached the host: the misspelt one was stopped before clientAction,
    // and none of these pokes synced a selection.
    EXPECT_EQ(frame.actions.size(), 1u);
    EXPECT_TRUE(frame.selections.empty());
    // The word is named as names are shown: no byte of it reaches a terminal or splits the
    // status line.
    a = poke(values, frame, "action", "x\x1b[2J\ny");
    // The expected text writes the escape and newline bytes as upper-case \x1B and \x0A inside the
    // quotes, and the host still saw only one action.
    EXPECT_EQ(a.kind, CHAN_REFUSED);
    EXPECT_EQ(a.text, "Unknown action \"x\\x1B[2J\\x0Ay\".");
    EXPECT_EQ(frame.actions.size(), 1u);
}

// An action not given the class or file it acts on is refused from its row, whatever peer
// sent it, before the host opens or looks up anything.
TEST(CommandPoke, ActionsNotGivenWhatTheyActOnAreRefused)
{
    struct Case {
        const char *cls, *file;  // null: not poked
        const char *action;
        const char *refusal;  // empty: carried to the host
    } cases[] = {
        {nullptr, nullptr, "viewbase", "The action \"viewbase\" needs a class: none was given."},
        {"", nullptr, "viewderived", "The action \"viewderived\" needs a class: none was given."},
        {"Shape", nullptr, "viewinclude", "The action \"viewinclude\" takes a file, not a class."},
        {nullptr, "s.c", "viewbase", "The action \"viewbase\" takes a class, not a file."},
        {nullptr, "", "xref", "The action \"xref\" needs a class or a file: neither was given."},
        {"Shape", nullptr, "xref", ""},
        {nullptr, "s.c", "viewsource", ""},
        {"Shape", "s.c", "viewinclude", ""},
        {nullptr, nullptr, "analyze", ""},
        {"Shape", "s.c", "close", ""},
    };
    for (const Case &c : cases) {
        // A fresh frame and fresh values per case, because poked values stay until cleared and
        // would carry a class or file into the next case.
        FakeFrame frame;
        CommandValues values;
        poke(values, frame, "project", "/home/u/demo");
        if (c.cls)
            poke(values, frame, "class", c.cls);
        if (c.file)
            poke(values, frame, "file", c.file);
        CommandAnswer a = poke(values, frame, "action", c.action);
        // An empty refusal means the action must pass with CHAN_DONE, empty text and one host
        // call. Otherwise it must be refused with exactly that text and no host call.
        EXPECT_EQ(a.kind, *c.refusal ? CHAN_REFUSED : CHAN_DONE) << c.action;
        EXPECT_EQ(a.text, c.refusal) << c.action;
        EXPECT_EQ(frame.actions.size(), *c.refusal ? 0u : 1u) << c.action;
    }
}

// 64 KiB is the largest data accepted; one byte more is refused and sets nothing. Data is cut at
// its first NUL byte.
TEST(CommandPoke, DataLimitAndNul)
{
    FakeFrame frame;
    CommandValues values;
    std::string big(64 * 1024 + 1, 'a');
    EXPECT_EQ(poke(values, frame, "file", big).kind, CHAN_REFUSED);
    EXPECT_FALSE(values.hasFile);
    std::string limit(64 * 1024, 'b');
    EXPECT_EQ(poke(values, frame, "file", limit).kind, CHAN_DONE);
    EXPECT_EQ(values.file.size(), limit.size());  // no NUL needed within the size
    const char embedded[] = {'a', '.', 'c', '\0', 'x', 'y'};
    // The six bytes hold a NUL after a.c, so the stored file stops there and xy is dropped.
    EXPECT_EQ(poke(values, frame, "file", std::string(embedded, sizeof embedded)).kind, CHAN_DONE);
    EXPECT_EQ(values.file, "a.c");
    // An empty class is accepted and stored as empty, the state the action test treats as no class
    // given.
    EXPECT_EQ(poke(values, frame, "class", "").kind, CHAN_DONE);
    EXPECT_EQ(values.cls, "");
}

// words is how many of name, file, line and column the text is expected to yield, and the three
// has-flags follow from it.
TEST(CommandPoke, SelectionWords)
{
    struct Case {
        const char *text, *name, *file;
        int words;
        long line, column;
        const char *error;
    };
    // Only trailing numbers count. In f a.c x 3 the non-number x joins the file, a trailing blank
    // is dropped, and in f 12 the 12 is the file. A refused number keeps its has-flag set, leaves
    // its value 0 and fills error.
    const Case cases[] = {
        {"main", "main", "", 1, 0, 0, ""},
        {"main s.c", "main", "s.c", 2, 0, 0, ""},
        {"main s.c 12", "main", "s.c", 3, 12, 0, ""},
        {"Shape::area /x/shape.cpp 40 7", "Shape::area", "/x/shape.cpp", 4, 40, 7, ""},
        // A file name with blanks stays whole: the numbers that end the text are the line
        // and the column.
        {"f /my src/a b.c 8 2", "f", "/my src/a b.c", 4, 8, 2, ""},
        {"f /my src/a b.c 8", "f", "/my src/a b.c", 3, 8, 0, ""},
        {"f /my src/a.c", "f", "/my src/a.c", 2, 0, 0, ""},
        {"f a.c x 3", "f", "a.c x", 3, 3, 0, ""},
        {"f a.c 8 2 ", "f", "a.c", 4, 8, 2, ""},
        {"f 12", "f", "12", 2, 0, 0, ""},
        {"f a.c 1 2147483647", "f", "a.c", 4, 1, 2147483647, ""},
        // Lines and columns outside 1 to INT_MAX are refused, never passed on.
        {"f a.c 5 -99999999999999999999", "f", "a.c", 4, 5, 0,
         "The column \"-99999999999999999999\" is not a number from 1 to 2147483647."},
        {"f a.c 99999999999999999999 1", "f", "a.c", 4, 0, 1,
         "The line \"99999999999999999999\" is not a number from 1 to 2147483647."},
        {"f a.c 2147483648", "f", "a.c", 3, 0, 0, "The line \"2147483648\" is not a number from 1 to 2147483647."},
        {"f a.c 0 0", "f", "a.c", 4, 0, 0, "The line \"0\" is not a number from 1 to 2147483647."},
        {"f a.c +3", "f", "a.c", 3, 0, 0, "The line \"+3\" is not a number from 1 to 2147483647."},
    };
    for (const Case &c : cases) {
        EditorSelection s = cmdParseSelection(c.text);
        EXPECT_EQ(s.name, c.name) << c.text;
        EXPECT_EQ(s.file, c.file) << c.text;
        EXPECT_EQ(s.hasFile, c.words > 1) << c.text;
        EXPECT_EQ(s.hasLine, c.words > 2) << c.text;
        EXPECT_EQ(s.hasColumn, c.words > 3) << c.text;
        EXPECT_EQ(s.line, c.line) << c.text;
        EXPECT_EQ(s.column, c.column) << c.text;
        EXPECT_EQ(s.error, c.error) << c.text;
    }
    // A refused place reaches no host: the client hears why.
    FakeFrame frame;
    CommandValues values;
    CommandAnswer a = poke(values, frame, "FileSelection", "f a.c 5 -99999999999999999999");
    EXPECT_EQ(a.kind, CHAN_REFUSED);
    EXPECT_EQ(a.text, "The column \"-99999999999999999999\" is not a number from 1 to 2147483647.");
    EXPECT_TRUE(frame.selections.empty());
}

// What the client's "open" checks before anything open is closed.
// An action's outcome: a success answers with the text the action said, "done" alone when
// it said none; the first failure (a report is one) answers instead, whatever was said.
TEST(ActionOutcome, SuccessCarriesWhatTheActionSays)
{
    // Each case feeds said texts, then reports, then failures into a fresh ActionOutcome. With
    // that order, the failure and report cases show a later failure replacing text said before it.
    struct Case {
        const char *what;
        std::vector<std::string> said;
        std::vector<std::string> failures, reports;
        int kind;
        const char *text;
    };
    // Said parts are joined as given, with no separator added.
    const Case cases[] = {
        {"nothing said", {}, {}, {}, CHAN_DONE, ""},
        {"an answer", {"Shape: 3 members"}, {}, {}, CHAN_DONE, "Shape: 3 members"},
        {"an answer in parts", {"line 1\n", "line 2"}, {}, {}, CHAN_DONE, "line 1\nline 2"},
        {"a failure after an answer", {"partial"}, {"Source file not found", "later"}, {}, CHAN_REFUSED, "Source file not found"},
        {"a report", {"x"}, {}, {"There are no Base Classes for the given class"}, CHAN_REFUSED, "There are no Base Classes for the given class"},
    };
    for (const Case &c : cases) {
        ActionOutcome out;
        for (const std::string &s : c.said)
            out.say(s);
        for (const std::string &r : c.reports)
            out.report(r, "caption");
        for (const std::string &f : c.failures)
            out.fail(f);
        CommandAnswer a = out.answer();
        EXPECT_EQ(a.kind, c.kind) << c.what;
        EXPECT_EQ(a.text, c.text) << c.what;
        // Each report call is kept as one entry in out.reports.
        EXPECT_EQ(out.reports.size(), c.reports.size()) << c.what;
    }
}

// All files are made in a fresh temporary folder, which is removed at the end.
TEST(CommandOpen, FileProblems)
{
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char tmpl[] = "/tmp/vlkcmdopenXXXXXX";
    const std::string dir = mkdtemp(tmpl);
    auto write = [&](const std::string &name, const std::string &bytes) {
        // The ofstream is a temporary destroyed at the end of this statement, which closes the
        // file, so its bytes are written before any check reads it.
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return dir + "/" + name;
    };
    std::string random;
    unsigned seed = 7;
    // A fixed seed gives the same 4096 bytes on each run, used as binary content.
    for (int i = 0; i < 4096; i++) {
        seed = seed * 1103515245u + 12345u;
        random += static_cast<char>(seed >> 16);
    }
    mkdir((dir + "/folder.vdc").c_str(), 0700);
    mkfifo((dir + "/fifo.vdc").c_str(), 0600);
    // Links are followed: link.vdc, pointing at a good file, is accepted, while zero.vdc is
    // refused as not a regular file.
    symlink("/dev/zero", (dir + "/zero.vdc").c_str());
    const std::string good = write("good.vdc", "# a project\nLanguage:2\nDbFilename:x.vdb\n");
    symlink(good.c_str(), (dir + "/link.vdc").c_str());
    // A folder whose name holds control bytes, to check that the message shows the name escaped.
    mkdir((dir + "/esc\x1b[2J\n.vdc").c_str(), 0700);
    // Past a project file's size, made sparse: a database, and text that is none.
    auto grown = [&](const std::string &name, const std::string &head) {
        const std::string path = write(name, head);
        // truncate grows the file to one byte past CPARS_PROJECT_SIZE_MAX without the test writing
        // the bytes in between.
        EXPECT_EQ(truncate(path.c_str(), CPARS_PROJECT_SIZE_MAX + 1), 0);
        return path;
    };
    // Both files have the same oversize. The database head is expected to be named a database
    // while the text head is named too large, so the database check is expected ahead of the size
    // check.
    const std::string hugeDatabase = grown("huge.vdb", std::string("vdb\0\0\0\2\0\0", 9));
    const std::string hugeText = grown("huge.vdc", "Language:2\n");
    struct Case {
        std::string path;
        bool asProject;
        std::string problem;  // what it begins with; empty: none
    } cases[] = {
        {good, true, ""},
        {dir + "/link.vdc", true, ""},
        {write("crlf.vdc", "Sources:a.c\r\nDbFilename;y.vdb\r\n"), true, ""},
        {dir + "/none.vdc", true, "\"" + dir + "/none.vdc\" does not exist."},
        {dir + "/folder.vdc", true, "\"" + dir + "/folder.vdc\" is not a project file: it is a folder."},
        {dir + "/fifo.vdc", true, "\"" + dir + "/fifo.vdc\" is not a project file: it is not a regular file."},
        {dir + "/zero.vdc", true, "\"" + dir + "/zero.vdc\" is not a project file: it is not a regular file."},
        {write("random.vdc", random), true, "\"" + dir + "/random.vdc\" is not a project file: it holds binary data."},
        {write("empty.vdc", ""), true, "\"" + dir + "/empty.vdc\" is not a project file: it holds no project setting."},
        {write("text.vdc", "hello: world\nno settings here\n"), true,
         "\"" + dir + "/text.vdc\" is not a project file: it holds no project setting."},
        {hugeDatabase, true, "\"" + hugeDatabase + "\" is not a project file: it is a database."},
        {hugeText, true, "\"" + hugeText + "\" is not a project file: it is larger than 16 MiB."},
        {write("some.vdb", "any bytes"), false, ""},
        {dir + "/folder.vdc", false, "\"" + dir + "/folder.vdc\" is not a database: it is a folder."},
        // The name as names are shown.
        {dir + "/esc\x1b[2J\n.vdc", true, "\"" + dir + "/esc\\x1B[2J\\x0A.vdc\" is not a project file: it is a folder."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cmdOpenFileProblem(c.path, c.asProject), c.problem) << c.path;

    // A client's project name: the project (".vdc" added), else the database. Neither
    // there: the file is named, and a file the name was made from (a database given as a
    // project) says why it is not a project.
    write("big.vdb", std::string("vdb\0\0\0\2\0\0", 9) + random);
    write("db.vdc.vdb", std::string("vdb\0\0\0\2\0\0", 9));
    struct Name {
        std::string name, problem;
        bool missing;
    } names[] = {
        {good, "", false},
        {dir + "/db.vdc", "", false},
        {dir + "/folder.vdc", "\"" + dir + "/folder.vdc\" is not a project file: it is a folder.", false},
        {dir + "/missing.vdc", "\"" + dir + "/missing.vdc\" does not exist.", true},
        {dir + "/big.vdb.vdc",
         "\"" + dir + "/big.vdb.vdc\" does not exist, and \"" + dir + "/big.vdb\" is not a project file: it is a database.",
         true},
        {hugeDatabase + ".vdc",
         "\"" + hugeDatabase + ".vdc\" does not exist, and \"" + hugeDatabase + "\" is not a project file: it is a database.",
         true},
        {dir + "/random.vdc.vdc",
         "\"" + dir + "/random.vdc.vdc\" does not exist, and \"" + dir + "/random.vdc\" is not a project file: it holds binary data.",
         true},
    };
    for (const Name &n : names) {
        // The flag starts opposite to the expected value, so a call that never writes it fails the
        // check below.
        bool missing = !n.missing;
        EXPECT_EQ(cmdOpenNameProblem(n.name, &missing), n.problem) << n.name;
        EXPECT_EQ(missing, n.missing) << n.name;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
