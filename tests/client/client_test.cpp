// Tests of the editor client's argument parsing, poke sequence and socket folder check.
#include "client/chanactions.h"
#include "client/chanpath.h"
#include "client/clientcore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> words(std::initializer_list<const char *> list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(ClientArgs, SelectionForm)
{
    struct Case {
        std::vector<std::string> args;
        const char *text;
    };
    const Case cases[] = {
        {words({"main"}), "main"},
        {words({"main", "a.c"}), "main a.c"},
        {words({"main", "/x y/a.c", "12", "4"}), "main /x y/a.c 12 4"},
    };
    for (const Case &c : cases) {
        ClientArgs a = clientParseArgs(c.args);
        EXPECT_TRUE(a.selectionForm);
        EXPECT_EQ(a.error, "");
        EXPECT_EQ(a.selection, c.text);
    }
}

TEST(ClientArgs, PathsStartAtTheClientsFolder)
{
    struct Case {
        std::vector<std::string> args;
        const char *project, *file;
    };
    const Case cases[] = {
        {words({"-p", "p.vdc", "-f", "src/a.c"}), "/work/p.vdc", "/work/src/a.c"},
        {words({"-p", "../q/./p", "-f", "main.c"}), "/q/p", "main.c"},  // a name of the database
        {words({"-p", "/abs/p.vdc", "-f", "/abs/a.c"}), "/abs/p.vdc", "/abs/a.c"},
    };
    for (const Case &c : cases) {
        ClientArgs a = clientParseArgs(c.args);
        clientPlacePaths(a, "/work", [](const std::string &p) { return p == "/work/src/a.c"; });
        EXPECT_EQ(a.project, c.project);
        EXPECT_EQ(a.file, c.file);
    }
}

TEST(ClientArgs, OptionsForm)
{
    struct Case {
        std::vector<std::string> args;
        const char *project, *cls, *file, *action;  // null: not given
    };
    const Case cases[] = {
        {words({}), nullptr, nullptr, nullptr, nullptr},
        {words({"-project", "demo", "-a", "analyze"}), "demo", nullptr, nullptr, "analyze"},
        {words({"-P", "x", "-C", "Shape", "-F", "s.c", "-A", "open"}), "x", "Shape", "s.c", "open"},
        {words({"-p", "one", "-p", "two"}), "two", nullptr, nullptr, nullptr},
        {words({"-file", "f.c"}), nullptr, nullptr, "f.c", nullptr},
        {words({"-c", "-x"}), nullptr, "-x", nullptr, nullptr},           // a value may look like an option
        {words({"-p", "-c", "Shape"}), "-c", "Shape", nullptr, nullptr},  // and is then read as one too
    };
    for (const Case &c : cases) {
        ClientArgs a = clientParseArgs(c.args);
        EXPECT_FALSE(a.selectionForm);
        EXPECT_EQ(a.error, "");
        EXPECT_FALSE(a.help);
        EXPECT_EQ(a.hasProject, c.project != nullptr);
        EXPECT_EQ(a.hasClass, c.cls != nullptr);
        EXPECT_EQ(a.hasFile, c.file != nullptr);
        EXPECT_EQ(a.hasAction, c.action != nullptr);
        if (c.project) {
            EXPECT_EQ(a.project, c.project);
        }
        if (c.cls) {
            EXPECT_EQ(a.cls, c.cls);
        }
        if (c.file) {
            EXPECT_EQ(a.file, c.file);
        }
        if (c.action) {
            EXPECT_EQ(a.action, c.action);
        }
    }
}

// The usage and the version are asked for in the options form only: in the selection form
// every word is part of the selection.
TEST(ClientArgs, HelpVersionAndErrors)
{
    struct Case {
        std::vector<std::string> args;
        bool help, version;
        const char *error;
    };
    const Case cases[] = {
        {words({"-h"}), true, false, ""},
        {words({"--help"}), true, false, ""},
        {words({"-p", "demo", "-help"}), true, false, ""},
        {words({"--version"}), false, true, ""},
        {words({"-p", "demo", "-a", "open"}), false, false, ""},
        {words({"main", "--help"}), false, false, ""},
        {words({"-x"}), false, false, "unknown option \"-x\""},
        {words({"-version"}), false, false, "unknown option \"-version\""},
        {words({"-p", "demo", "extra", "-a", "open"}), false, false, "unexpected argument \"extra\""},
        // A word too many, an option without its value or with an empty one: refused, never
        // dropped while the rest goes on.
        {words({"a", "b", "c", "d", "e"}), false, false,
         "unexpected argument \"e\": a selection is at most four words (name, file, line, column)"},
        {words({"main", "a.c", "12", "4", "-h"}), false, false,
         "unexpected argument \"-h\": a selection is at most four words (name, file, line, column)"},
        {words({"-p"}), false, false, "option \"-p\" needs a value"},
        {words({"-p", "demo", "-a"}), false, false, "option \"-a\" needs a value"},
        {words({"-a", "open", "-project"}), false, false, "option \"-project\" needs a value"},
        {words({"-c", "-a"}), false, false, "option \"-a\" needs a value"},  // "-a" taken twice
        {words({"-p", ""}), false, false, "option \"-p\" needs a value, not an empty word"},
        {words({"-f", "", "-a", "xref"}), false, false, "option \"-f\" needs a value, not an empty word"},
        {words({"-p", "x", "-c", "", "-a", "open"}), false, false, "option \"-c\" needs a value, not an empty word"},
        {words({"-a", ""}), false, false, "option \"-a\" needs a value, not an empty word"},
        {words({"-", "-a", "open"}), false, false, "unexpected argument \"-\""},
        // Lines and columns from 1 to INT_MAX only: nothing else reaches the browser.
        {words({"main", "a.c", "1", "2147483647"}), false, false, ""},
        {words({"main", "a.c", "5", "-99999999999999999999"}), false, false,
         "the column \"-99999999999999999999\" is not a number from 1 to 2147483647"},
        {words({"main", "a.c", "99999999999999999999"}), false, false,
         "the line \"99999999999999999999\" is not a number from 1 to 2147483647"},
        {words({"main", "a.c", "2147483648", "1"}), false, false,
         "the line \"2147483648\" is not a number from 1 to 2147483647"},
        {words({"main", "a.c", "0", "1"}), false, false, "the line \"0\" is not a number from 1 to 2147483647"},
        {words({"main", "a.c", "3", "+4"}), false, false, "the column \"+4\" is not a number from 1 to 2147483647"},
        {words({"main", "a.c", "x"}), false, false, "the line \"x\" is not a number from 1 to 2147483647"},
        // A word quoted back shows its control characters as names are shown.
        {words({"main", "a.c", "1\n2"}), false, false, "the line \"1\\x0A2\" is not a number from 1 to 2147483647"},
        {words({"-x\x1b[2J"}), false, false, "unknown option \"-x\\x1B[2J\""},
        {words({"-p", "demo", "a\nb"}), false, false, "unexpected argument \"a\\x0Ab\""},
    };
    for (const Case &c : cases) {
        ClientArgs a = clientParseArgs(c.args);
        EXPECT_EQ(a.help, c.help) << c.args[0];
        EXPECT_EQ(a.version, c.version) << c.args[0];
        EXPECT_EQ(a.error, c.error) << c.args[0];
    }
    EXPECT_NE(std::string(clientUsageText()).find("-a ACTION"), std::string::npos);
}

// The usage lists every action of the rows: those on nothing on the option's line, the
// others after "with -c:" or "with -f:" as they take a class or a file.
TEST(ClientArgs, UsageListsEveryAction)
{
    const std::string usage = clientUsageText();
    const size_t from = usage.find("  -a ACTION   "), onClass = usage.find("with -c: "),
                 onFile = usage.find("with -f: "), to = usage.find("  -h, --help");
    ASSERT_LT(from, onClass);
    ASSERT_LT(onClass, onFile);
    ASSERT_LT(onFile, to);
    auto listed = [&](const char *word, size_t begin, size_t end) {
        for (size_t at = usage.find(word, begin); at < end; at = usage.find(word, at + 1)) {
            size_t after = at + std::string(word).size();
            if ((usage[at - 1] == ' ' || usage[at - 1] == ':') && std::string(",;\n").find(usage[after]) != std::string::npos)
                return true;
        }
        return false;
    };
    for (const ChanAction *a = chanActions; a->word; ++a) {
        EXPECT_EQ(listed(a->word, from, onClass), a->target == CHANACT_ON_NOTHING) << a->word;
        EXPECT_EQ(listed(a->word, onClass, onFile), a->target == CHANACT_ON_CLASS || a->target == CHANACT_ON_CLASS_OR_FILE)
            << a->word;
        EXPECT_EQ(listed(a->word, onFile, to), a->target == CHANACT_ON_FILE || a->target == CHANACT_ON_CLASS_OR_FILE)
            << a->word;
    }
    for (size_t at = 0, end; at < usage.size(); at = end + 1) {
        end = usage.find('\n', at);
        EXPECT_LE(end - at, 84u) << usage.substr(at, end - at);
    }
}

// A scripted browser: connects after `connectAfter` attempts (never when negative), asks
// for the first `refusals` pokes again (busy), hangs up after `hangUpAfter` carried out
// pokes, and refuses the item `refuseItem` with `refuseText`.
struct FakeTransport : ClientTransport {
    int connectAfter = 0, refusals = 0, hangUpAfter = -1;
    bool startWorks = true, exitsAfterStart = false, connectOnlyAfterStart = false;
    bool up = false, started = false, busyForever = false;
    std::string refuseItem, refuseText, lastLine;
    std::string answerItem, answerText;  // the item carried out with a text, and the text
    int connectCalls = 0, sleeps = 0, accepted = 0, exitTold = 0;
    int fullFor = 0;  // connections answered "busy" (a browser serving too many) first
    bool topicRefused = false;
    long long clock = 0;
    std::vector<std::string> log, errors, outputs;

    int connect(std::string &said, long long) override
    {
        ++connectCalls;
        if (topicRefused) {
            said = "Refused topic.";
            return CLIENT_REFUSED;
        }
        if (fullFor != 0) {
            if (fullFor > 0)
                --fullFor;
            said = "The browser serves too many conversations at once.";
            return CLIENT_BUSY;
        }
        if (connectAfter >= 0 && connectCalls > connectAfter && (!connectOnlyAfterStart || started))
            up = true;
        return up ? CLIENT_DONE : CLIENT_LOST;
    }
    bool connected() override { return up; }
    int poke(const std::string &item, const std::string &data, std::string &message, long long) override
    {
        if (!up)
            return CLIENT_LOST;
        if (busyForever || refusals > 0) {
            --refusals;
            message = "Please wait: the browser is loading";
            return CLIENT_BUSY;
        }
        log.push_back(item + "=" + data);
        if (item == refuseItem) {
            message = refuseText;
            return CLIENT_REFUSED;
        }
        if (++accepted == hangUpAfter)
            up = false;
        if (item == answerItem)
            message = answerText;
        return CLIENT_DONE;
    }
    bool startBrowser() override
    {
        started = startWorks;
        return startWorks;
    }
    // As the process is reaped: its end is told once.
    bool browserExited() override { return exitsAfterStart && !exitTold++; }
    std::string browserLastLine() override { return lastLine; }
    void sleepMs(int ms) override
    {
        ++sleeps;
        clock += ms;
    }
    long long nowMs() override { return clock; }
    void error(const std::string &text) override { errors.push_back(text); }
    void output(const std::string &text) override { outputs.push_back(text); }
};

TEST(ClientRun, HelpAndErrorsSendNothing)
{
    for (auto args : {words({"-h"}), words({"-x"}), words({"-p", "demo", "stray"})}) {
        FakeTransport t;
        EXPECT_EQ(clientRun(clientParseArgs(args), t), args[0] == "-h" ? 0 : 1);
        EXPECT_EQ(t.connectCalls, 0);
        EXPECT_TRUE(t.log.empty());
    }
}

TEST(ClientRun, RefusalsExitOneWithTheBrowsersReason)
{
    struct Case {
        std::vector<std::string> args;
        const char *item, *text;
    };
    const Case cases[] = {
        {words({"-a", "exit"}), "clear", "Please wait: a run is in progress"},
        {words({"-p", "other.vdc", "-a", "open"}), "action", "Please wait: a run is in progress"},
        {words({"-c", "NoSuchClass", "-a", "browseclass"}), "action",
         "Class \"NoSuchClass\" was not found in the current project"},
        {words({"main"}), "FileSelection", "No entity \"main\" is listed"},
        {words({"-a", "analyze"}), "action", ""},
    };
    for (const Case &c : cases) {
        FakeTransport t;
        t.refuseItem = c.item;
        t.refuseText = c.text;
        EXPECT_EQ(clientRun(clientParseArgs(c.args), t), 1) << c.item;
        EXPECT_EQ(t.sleeps, 0) << c.item;  // a refusal is final: no retries
        ASSERT_EQ(t.errors.size(), 1u);
        EXPECT_EQ(t.errors[0], *c.text ? std::string(c.text) : "The browser refused \"" + std::string(c.item) + "\".");
    }
}

TEST(ClientRun, SelectionPokedOnce)
{
    FakeTransport t;
    EXPECT_EQ(clientRun(clientParseArgs(words({"main", "a.c", "3", "1"})), t), 0);
    EXPECT_EQ(t.log, words({"FileSelection=main a.c 3 1"}));
}

// A word too many or an option without its value is an error before anything is sent or
// started (the program prints it with the usage's hint).
TEST(ClientRun, FiveWordsAndMissingValuesSendNothing)
{
    for (auto args : {words({"a", "b", "c", "d", "e"}), words({"-a"}), words({"-p", "demo", "-a", "open", "-c"})}) {
        FakeTransport t;
        ClientArgs parsed = clientParseArgs(args);
        EXPECT_NE(parsed.error, "") << args.back();
        EXPECT_EQ(clientRun(parsed, t), 1) << args.back();
        EXPECT_TRUE(t.log.empty()) << args.back();
        EXPECT_EQ(t.connectCalls, 0) << args.back();
        EXPECT_FALSE(t.started) << args.back();
    }
}

TEST(ClientRun, SelectionWithoutBrowser)
{
    FakeTransport t;
    t.connectAfter = -1;
    EXPECT_EQ(clientRun(clientParseArgs(words({"main"})), t), 1);
    EXPECT_EQ(t.connectCalls, 2);  // one retry
    EXPECT_FALSE(t.started);
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_EQ(t.errors[0], clientNoServerText);
}

TEST(ClientRun, BusySelectionRetriedThenAccepted)
{
    FakeTransport t;
    t.refusals = 3;
    EXPECT_EQ(clientRun(clientParseArgs(words({"main"})), t), 0);
    EXPECT_EQ(t.log, words({"FileSelection=main"}));
    EXPECT_EQ(t.sleeps, 3);
}

TEST(ClientRun, BusySelectionFailsAtDeadline)
{
    FakeTransport t;
    t.busyForever = true;
    EXPECT_EQ(clientRun(clientParseArgs(words({"main"})), t), 1);
    EXPECT_TRUE(t.log.empty());
    EXPECT_GE(t.clock, CLIENT_DEADLINE_MS);
    EXPECT_LE(t.clock, CLIENT_DEADLINE_MS + CLIENT_SLEEP_MS);
    EXPECT_EQ(t.errors.size(), 1u);
}

TEST(ClientRun, OptionsInOrder)
{
    FakeTransport t;
    ClientArgs a = clientParseArgs(words({"-a", "viewsource", "-c", "Shape", "-p", "demo", "-f", "s.c"}));
    EXPECT_EQ(clientRun(a, t), 0);
    EXPECT_EQ(t.log, words({"clear=", "file=s.c", "project=demo", "class=Shape", "action=viewsource"}));
    EXPECT_FALSE(t.started);
}

// A request carried out may be answered with a text: the client's output, printed once.
// A browser that answers with "done" alone (as every one did before) prints nothing.
TEST(ClientRun, SuccessAnswersTextIsTheOutput)
{
    struct Case {
        std::vector<std::string> args;
        const char *item, *text;
        std::vector<std::string> output;
    };
    const Case cases[] = {
        {words({"-c", "Shape", "-a", "browseclass"}), "action", "Shape: 3 members\nline two", {"Shape: 3 members\nline two"}},
        {words({"main", "a.c"}), "FileSelection", "selected", {"selected"}},
        {words({"-c", "Shape", "-a", "browseclass"}), "action", "", {}},
        {words({"-a", "iconize"}), "", "", {}},
    };
    for (const Case &c : cases) {
        FakeTransport t;
        t.answerItem = c.item;
        t.answerText = c.text;
        EXPECT_EQ(clientRun(clientParseArgs(c.args), t), 0) << c.text;
        EXPECT_EQ(t.outputs, c.output) << c.text;
        EXPECT_TRUE(t.errors.empty()) << c.text;
    }
}

TEST(ClientRun, StartsBrowserThenIconizes)
{
    FakeTransport t;
    t.connectAfter = 5;
    t.connectOnlyAfterStart = true;
    t.refusals = 2;  // the fresh browser is still loading
    EXPECT_EQ(clientRun(clientParseArgs(words({"-p", "demo", "-a", "analyze"})), t), 0);
    EXPECT_TRUE(t.started);
    EXPECT_EQ(t.log, words({"action=iconize", "clear=", "project=demo", "action=analyze"}));
}

TEST(ClientRun, ExitAndCloseStartNothing)
{
    for (const char *action : {"close", "CLOSE", "exit", "Exit"}) {
        FakeTransport t;
        t.connectAfter = -1;
        EXPECT_EQ(clientRun(clientParseArgs(words({"-a", action})), t), 1) << action;
        EXPECT_FALSE(t.started) << action;
        ASSERT_EQ(t.errors.size(), 1u) << action;
        EXPECT_EQ(t.errors[0], "No Varnlok browser is running: \"" + std::string(action) + "\" was not sent.");
    }
}

TEST(ClientRun, NoActionNoBrowserExitsOne)
{
    FakeTransport t;
    t.connectAfter = -1;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-p", "demo"})), t), 1);
    EXPECT_FALSE(t.started);
    EXPECT_EQ(t.errors, words({"No Varnlok browser is running: nothing was sent."}));
}

// A browser that serves as many conversations as it may answers "busy": the client asks
// again until its deadline, never starts a second browser, and at the deadline says what
// the browser said; a refused conversation is said at once.
TEST(ClientRun, BusyBrowserIsAskedAgainUntilTheDeadline)
{
    struct Case {
        std::vector<std::string> args;
        int fullFor;  // -1: for ever
        int code;
    } cases[] = {
        {words({"main"}), 5, 0},
        {words({"-a", "open"}), 5, 0},
        {words({"main"}), -1, 1},
        {words({"-p", "demo", "-a", "analyze"}), -1, 1},
        {words({"-a", "exit"}), -1, 1},
    };
    for (const Case &c : cases) {
        FakeTransport t;
        t.fullFor = c.fullFor;
        EXPECT_EQ(clientRun(clientParseArgs(c.args), t), c.code) << c.args[0] << " " << c.fullFor;
        EXPECT_FALSE(t.started);
        if (c.code == 0) {
            EXPECT_EQ(t.connectCalls, 6);
            EXPECT_TRUE(t.errors.empty());
            continue;
        }
        EXPECT_GE(t.clock, CLIENT_DEADLINE_MS);
        EXPECT_LE(t.clock, CLIENT_DEADLINE_MS + CLIENT_SLEEP_MS);
        EXPECT_TRUE(t.log.empty());
        ASSERT_EQ(t.errors.size(), 1u);
        EXPECT_EQ(t.errors[0], "The browser serves too many conversations at once. (asked again for 30 seconds)");
    }
    FakeTransport refused;
    refused.topicRefused = true;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-a", "open"})), refused), 1);
    EXPECT_FALSE(refused.started);
    EXPECT_EQ(refused.sleeps, 0);
    EXPECT_EQ(refused.errors, words({"Refused topic."}));
}

// Each attempt waits up to the transport's own time for the browser's answer, and never
// past the client's deadline: the client's last attempt ends by it, so the time it says it
// asked again for is the time it took. An attempt cut short before the answer came heard
// nothing: what the browser said before stands (a browser that serves too many, a browser
// that takes the connection and stays silent while its windows wait for the core).
TEST(ClientRun, BusyBrowserIsAskedAgainForTheTimeSaid)
{
    struct Attempts : FakeTransport {
        long long answerAfter = -1;  // when the browser answers an attempt; -1: never
        std::string text;            // what it answers
        int connect(std::string &said, long long deadline) override
        {
            ++connectCalls;
            const long long full = clock + 5000, until = std::min(full, deadline);
            if (answerAfter >= 0 && clock + answerAfter <= until) {
                clock += answerAfter;
                said = text;
            } else {
                // As the socket's transport: silence for its whole wait is said, a wait the
                // deadline cut short says nothing.
                clock = std::max(clock, until);
                said = deadline < full ? std::string() : "The browser is busy: it does not answer.";
            }
            return CLIENT_BUSY;
        }
    };
    struct Case {
        long long answerAfter;
        const char *text, *said;
    } const cases[] = {
        {-1, "", "The browser is busy: it does not answer."},
        {40, "The browser serves too many conversations at once.", "The browser serves too many conversations at once."},
    };
    for (const Case &c : cases) {
        for (auto args : {words({"main"}), words({"-p", "demo", "-a", "open"})}) {
            Attempts t;
            t.answerAfter = c.answerAfter;
            t.text = c.text;
            EXPECT_EQ(clientRun(clientParseArgs(args), t), 1) << args[0];
            EXPECT_FALSE(t.started);
            EXPECT_TRUE(t.log.empty());
            EXPECT_GE(t.connectCalls, 6) << args[0];
            EXPECT_LE(t.clock, CLIENT_DEADLINE_MS + CLIENT_SLEEP_MS) << args[0] << " " << c.said;
            EXPECT_EQ(t.errors, words({(std::string(c.said) + " (asked again for 30 seconds)").c_str()}));
        }
    }
}

// A started browser that ends at once is said at once, with its log's last line when it
// wrote one.
TEST(ClientRun, StartedBrowserExitsEarly)
{
    struct Case {
        const char *lastLine, *said;
    } cases[] = {
        {"", "The browser that was started has ended before it answered."},
        {"Error: Unable to initialize GTK+, is DISPLAY set properly?",
         "The browser that was started has ended before it answered. Its log ends: Error: Unable to initialize "
         "GTK+, is DISPLAY set properly?"},
        {"\x1b[31mfailed\x1b[0m",
         "The browser that was started has ended before it answered. Its log ends: \\x1B[31mfailed\\x1B[0m"},
    };
    for (const Case &c : cases) {
        FakeTransport t;
        t.connectAfter = -1;
        t.exitsAfterStart = true;
        t.lastLine = c.lastLine;
        EXPECT_EQ(clientRun(clientParseArgs(words({"-a", "open"})), t), 1);
        EXPECT_TRUE(t.started);
        EXPECT_LT(t.clock, 1000);
        EXPECT_EQ(t.errors, words({c.said}));
    }
}

// An unknown action, or one not given what it acts on, is refused before anything is
// sent or started, as the browser would refuse it.
TEST(ClientRun, ActionsThatCannotBeCarriedOutStartNothing)
{
    struct Case {
        std::vector<std::string> args;
        const char *said;
    } cases[] = {
        {words({"-a", "bogus"}), "Unknown action \"bogus\"."},
        {words({"-p", "demo", "-a", "bo\x1bgus"}), "Unknown action \"bo\\x1Bgus\"."},
        {words({"-a", "viewbase"}), "The action \"viewbase\" needs a class: none was given."},
        {words({"-c", "Shape", "-a", "viewinclude"}), "The action \"viewinclude\" takes a file, not a class."},
        {words({"-f", "s.c", "-a", "viewbase"}), "The action \"viewbase\" takes a class, not a file."},
        {words({"-a", "XREF"}), "The action \"XREF\" needs a class or a file: neither was given."},
    };
    for (bool browserRuns : {true, false}) {
        for (const Case &c : cases) {
            FakeTransport t;
            t.connectAfter = browserRuns ? 0 : -1;
            EXPECT_EQ(clientRun(clientParseArgs(c.args), t), 1) << c.said;
            EXPECT_EQ(t.connectCalls, 0) << c.said;
            EXPECT_FALSE(t.started) << c.said;
            EXPECT_EQ(t.errors, words({c.said}));
        }
    }
    // What fits is sent as it was.
    FakeTransport t;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-c", "Shape", "-f", "s.c", "-a", "viewinclude"})), t), 0);
    EXPECT_EQ(t.log, words({"clear=", "file=s.c", "class=Shape", "action=viewinclude"}));
}

TEST(ClientRun, BrowserNeverAnswersStopsAtDeadline)
{
    FakeTransport t;
    t.connectAfter = -1;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-a", "open"})), t), 1);
    EXPECT_GE(t.clock, CLIENT_DEADLINE_MS);
    EXPECT_LE(t.clock, CLIENT_DEADLINE_MS + CLIENT_SLEEP_MS);
    EXPECT_EQ(t.errors, words({"The browser that was started did not answer within 30 seconds."}));
}

// The answer to a request the browser has taken is waited for longer than the client's
// 30 seconds (opening a large database takes a while): a request carried out after 40
// seconds is a success; one the browser never answers is said as such, not as a lost
// connection.
TEST(ClientRun, ARequestTakenIsWaitedForPastTheDeadline)
{
    struct Slow : FakeTransport {
        long long answerAfter = 40000;
        int poke(const std::string &item, const std::string &data, std::string &message, long long deadline) override
        {
            if (item != "action")
                return FakeTransport::poke(item, data, message, deadline);
            if (clock + answerAfter > deadline) {
                clock = deadline;
                up = false;  // the client closes a connection that did not answer in time
                return CLIENT_LATE;
            }
            clock += answerAfter;
            return FakeTransport::poke(item, data, message, deadline);
        }
    };
    Slow opens;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-p", "big", "-a", "open"})), opens), 0);
    EXPECT_EQ(opens.log, words({"clear=", "project=big", "action=open"}));
    EXPECT_TRUE(opens.errors.empty());
    Slow never;
    never.answerAfter = 24LL * 3600 * 1000;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-p", "big", "-a", "open"})), never), 1);
    EXPECT_EQ(never.clock, CLIENT_ANSWER_MS);
    EXPECT_EQ(never.errors, words({"The browser did not answer \"action\" within 10 minutes."}));
}

TEST(ClientRun, StartFailureExitsOne)
{
    FakeTransport t;
    t.connectAfter = -1;
    t.startWorks = false;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-a", "open"})), t), 1);
    EXPECT_EQ(t.sleeps, 0);
}

TEST(ClientRun, LostConnectionExitsOne)
{
    FakeTransport t;
    t.hangUpAfter = 1;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-p", "demo", "-a", "open"})), t), 1);
    EXPECT_EQ(t.log, words({"clear="}));
    EXPECT_EQ(t.sleeps, 0);  // no retry on a closed connection
}

TEST(ClientRun, ExitMayCloseBeforeAnswering)
{
    struct Closer : FakeTransport {
        int poke(const std::string &item, const std::string &data, std::string &message, long long d) override
        {
            if (item == "action") {  // the browser ends before it answers
                log.push_back(item + "=" + data);
                up = false;
                return CLIENT_LOST;
            }
            return FakeTransport::poke(item, data, message, d);
        }
    };
    Closer t;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-a", "exit"})), t), 0);
    EXPECT_EQ(t.log, words({"clear=", "action=exit"}));
    Closer u;
    EXPECT_EQ(clientRun(clientParseArgs(words({"-a", "open"})), u), 1);
}

TEST(ChanPath, Paths)
{
    EXPECT_EQ(chanSocketPath("/run/user/1000", 1000), "/run/user/1000/varnlok_c/4242");
    EXPECT_EQ(chanSocketPath(nullptr, 1000), "/tmp/varnlok_c-1000/4242");
    EXPECT_EQ(chanSocketPath("", 7), "/tmp/varnlok_c-7/4242");
}

struct TempDir {
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/vlkchanXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(ChanPath, FolderCheck)
{
    TempDir t;
    const uid_t me = getuid();
    std::string msg;
    const std::string dir = t.path + "/varnlok_c";
    EXPECT_EQ(chanCheckDir(dir, me, false, &msg), CHAN_MISSING);
    EXPECT_EQ(chanCheckDir(dir, me, true, &msg), CHAN_OK);
    struct stat st;
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(chanCheckDir(dir, me, false, &msg), CHAN_OK);

    for (mode_t mode : {0755, 0750, 0701, 0710}) {
        ASSERT_EQ(chmod(dir.c_str(), mode), 0);
        msg.clear();
        EXPECT_EQ(chanCheckDir(dir, me, true, &msg), CHAN_MODE) << std::oct << mode;
        EXPECT_NE(msg.find(dir), std::string::npos);
    }
    ASSERT_EQ(chmod(dir.c_str(), 0700), 0);
    EXPECT_EQ(chanCheckDir(dir, me + 1, false, &msg), CHAN_OWNER);

    const std::string link = t.path + "/link";
    ASSERT_EQ(symlink(dir.c_str(), link.c_str()), 0);
    EXPECT_EQ(chanCheckDir(link, me, true, &msg), CHAN_NOTDIR);
    const std::string file = t.path + "/file";
    FILE *f = fopen(file.c_str(), "w");
    fclose(f);
    EXPECT_EQ(chanCheckDir(file, me, true, &msg), CHAN_NOTDIR);
}

}  // namespace
