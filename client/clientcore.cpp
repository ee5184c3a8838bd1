// clientcore.cpp - the editor client's argument parsing and poke sequence.
#include "client/clientcore.h"

#include <algorithm>
#include <filesystem>

#include <cctype>
#include <climits>

#include "client/chanactions.h"
#include "client/chanwire.h"
#include "runtime/shown.h"
#include "runtime/version.h"

const char *const clientNoServerText =
    "Failed to find Varnlok server.\nIs Varnlok Currently Running?";

// The action words of the usage, from the actions' rows: those on nothing, then those
// given a class, then those given a file, filled into lines under the option's text.
static std::string client_actionList()
{
    const std::string indent(14, ' ');
    const size_t width = 84;  // as the usage's other lines
    struct Group {
        const char *lead;
        bool (*takes)(ChanActionTarget target);
    } const groups[] = {
        {"", [](ChanActionTarget t) { return t == CHANACT_ON_NOTHING; }},
        {"with -c: ", [](ChanActionTarget t) { return t == CHANACT_ON_CLASS || t == CHANACT_ON_CLASS_OR_FILE; }},
        {"with -f: ", [](ChanActionTarget t) { return t == CHANACT_ON_FILE || t == CHANACT_ON_CLASS_OR_FILE; }},
    };
    const size_t count = sizeof groups / sizeof groups[0];
    std::string text;
    for (size_t g = 0; g < count; g++) {
        std::vector<std::string> pieces;
        for (const ChanAction *a = chanActions; a->word; ++a)
            if (groups[g].takes(a->target))
                pieces.push_back(std::string(a->word) + ",");
        if (pieces.empty())
            continue;
        pieces.back().back() = ';';
        if (g + 1 == count)
            pieces.back().pop_back();
        std::string line = (g ? indent : "  -a ACTION   ") + groups[g].lead + pieces[0];
        for (size_t i = 1; i < pieces.size(); i++) {
            if (line.size() + 1 + pieces[i].size() > width) {
                text += line + "\n";
                line = indent + pieces[i];
            } else {
                line += " " + pieces[i];
            }
        }
        text += line + "\n";
    }
    return text;
}

const char *clientUsageText()
{
    static const std::string usage =
        std::string("Usage: v_client_c NAME [FILE [LINE [COLUMN]]]\n"
                    "       v_client_c [-p PROJECT] [-f FILE] [-c CLASS] [-a ACTION]\n"
                    "Drives the running Varnlok browser varnlok_c (started from this program's folder\n"
                    "when none runs and an action other than exit or close is given).\n"
                    "\n"
                    "  NAME [FILE [LINE [COLUMN]]]  select that entity in the browser's locator\n"
                    "  -p PROJECT  the project file (\".vdc\" is added when missing)\n"
                    "  -f FILE     a source file of the open project\n"
                    "  -c CLASS    a class of the open project\n") +
        client_actionList() +
        "  -h, --help  show this text\n"
        "  --version   show the version (" VLK_VERSION ")\n"
        "\n"
        "A browser this program starts runs in a session of its own and writes its messages\n"
        "to varnlok_c/varnlok_c.log in the user's cache folder ($XDG_CACHE_HOME or ~/.cache).\n"
        "\n"
        "Exit status: 0 when the browser carried out the request (what it answers with is\n"
        "printed), 1 when no browser answered, it refused the request or the command line\n"
        "is wrong (the reason is printed on standard error), 2 when no argument was given\n"
        "(this text goes to standard error).\n";
    return usage.c_str();
}

bool clientNumberInRange(const std::string &word)
{
    if (word.empty() || word.size() > 10)
        return false;
    long long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= INT_MAX;
}

static bool client_isOption(const std::string &word, char letter)
{
    return word.size() >= 2 && word[0] == '-' &&
           std::tolower(static_cast<unsigned char>(word[1])) == letter;
}

ClientArgs clientParseArgs(const std::vector<std::string> &args)
{
    ClientArgs out;
    if (!args.empty() && (args[0].empty() || args[0][0] != '-')) {
        out.selectionForm = true;
        // A fifth word is none of the four: refused rather than dropped with the others.
        if (args.size() > 4) {
            out.error = "unexpected argument \"" + strShown(args[4]) +
                        "\": a selection is at most four words (name, file, line, column)";
            return out;
        }
        for (size_t i = 0; i < args.size(); ++i) {
            if (i)
                out.selection += ' ';
            out.selection += args[i];
        }
        // The browser takes lines and columns from 1 to INT_MAX: nothing else is sent.
        const char *const place[] = {"line", "column"};
        for (size_t i = 2; i < args.size() && out.error.empty(); ++i)
            if (!clientNumberInRange(args[i]))
                out.error = std::string("the ") + place[i - 2] + " \"" + strShown(args[i]) +
                            "\" is not a number from 1 to " + std::to_string(INT_MAX);
        return out;
    }
    // One pass testing p, c, f, a in turn on the word at i; a match consumes the next word,
    // so the following test looks at the word after it.
    struct Opt {
        char letter;
        bool *has;
        std::string *value;
    };
    const Opt opts[] = {{'p', &out.hasProject, &out.project}, {'c', &out.hasClass, &out.cls}, {'f', &out.hasFile, &out.file}, {'a', &out.hasAction, &out.action}};
    for (size_t i = 0; i < args.size(); ++i) {
        bool matched = false;
        for (const Opt &o : opts) {
            if (i < args.size() && client_isOption(args[i], o.letter)) {
                matched = true;
                // An option without its value, or with an empty one, would do nothing.
                if (i + 1 >= args.size() || args[i + 1].empty()) {
                    if (out.error.empty())
                        out.error = "option \"" + strShown(args[i]) + "\" needs a value" +
                                    (i + 1 < args.size() ? ", not an empty word" : "");
                    i = args.size();
                    break;
                }
                *o.has = true;
                *o.value = args[i + 1];
                ++i;
            }
        }
        if (matched || i >= args.size())
            continue;
        const std::string &w = args[i];
        if (w == "-h" || w == "-help" || w == "--help") {
            out.help = true;
        } else if (w == "--version") {
            out.version = true;
        } else if (out.error.empty()) {
            out.error = w.size() > 1 && w[0] == '-' ? "unknown option \"" + strShown(w) + "\""
                                                    : "unexpected argument \"" + strShown(w) + "\"";
        }
    }
    return out;
}

namespace {

struct PokeOutcome {
    int answer = CLIENT_LOST;
    std::string message;
};

// Pokes until the browser carries it out or refuses it, the connection is lost or the
// deadline passes; a busy browser is asked again. Each poke's answer is waited for
// CLIENT_ANSWER_MS, at least until the deadline.
PokeOutcome client_pokeUntil(ClientTransport &t, const std::string &item, const std::string &data,
                             long long deadline)
{
    PokeOutcome out;
    for (;;) {
        if (!t.connected()) {
            out.answer = CLIENT_LOST;
            return out;
        }
        out.message.clear();
        out.answer = t.poke(item, data, out.message, std::max(deadline, t.nowMs() + CLIENT_ANSWER_MS));
        if (out.answer != CLIENT_BUSY)
            return out;
        if (!t.connected() || t.nowMs() >= deadline)
            return out;
        t.sleepMs(CLIENT_SLEEP_MS);
    }
}

// The line the user reads for an outcome that was not carried out.
std::string client_failure(ClientTransport &t, const std::string &item, const PokeOutcome &o)
{
    if (o.answer == CLIENT_REFUSED)
        return o.message.empty() ? "The browser refused \"" + item + "\"." : o.message;
    if (o.answer == CLIENT_BUSY)
        return "The browser stayed busy: \"" + item + "\" was not carried out." +
               (o.message.empty() ? std::string() : " (" + o.message + ")");
    if (o.answer == CLIENT_LATE)
        return "The browser did not answer \"" + item + "\" within " + std::to_string(CLIENT_ANSWER_MS / 60000) +
               " minutes.";
    return t.connected() ? "The browser did not answer \"" + item + "\" in time."
                         : std::string("The browser closed the connection.");
}

// A started browser that ended before it answered: its log's last line says why.
std::string client_endedEarly(const std::string &lastLine)
{
    std::string text = "The browser that was started has ended before it answered.";
    if (!lastLine.empty())
        text += " Its log ends: " + strShown(lastLine);
    return text;
}

}  // namespace

int clientRun(const ClientArgs &args, ClientTransport &t, long long deadlineMs)
{
    if (!args.error.empty() || args.help)
        return args.error.empty() ? 0 : 1;
    // An action the browser would refuse from its row is refused before anything starts.
    const ChanAction *action = args.hasAction ? chanActionFind(args.action) : nullptr;
    if (args.hasAction) {
        std::string misfit = action ? chanActionMisfit(*action, args.action, args.hasClass, args.cls,
                                                       args.hasFile, args.file)
                                    : chanActionUnknown(args.action);
        if (!misfit.empty()) {
            t.error(misfit);
            return 1;
        }
    }
    const long long deadline = t.nowMs() + deadlineMs;
    std::string said;
    // One attempt; a busy one that heard nothing (cut short by the deadline) leaves what an
    // earlier one heard.
    auto attempt = [&]() {
        std::string heard;
        int rc = t.connect(heard, deadline);
        if (rc != CLIENT_BUSY || !heard.empty())
            said = heard;
        return rc;
    };
    int link = attempt();
    if (link == CLIENT_LOST)
        link = attempt();
    // A browser that is there but full is waited for: starting another would not help.
    while (link == CLIENT_BUSY && t.nowMs() < deadline) {
        t.sleepMs(CLIENT_SLEEP_MS);
        link = attempt();
    }
    auto linkFailure = [&]() {
        if (link == CLIENT_BUSY)
            return (said.empty() ? std::string("The browser is busy.") : said) + " (asked again for " +
                   std::to_string(deadlineMs / 1000) + " seconds)";
        return said.empty() ? std::string("The browser refused the conversation.") : said;
    };
    if (link == CLIENT_BUSY || link == CLIENT_REFUSED) {
        t.error(linkFailure());
        return 1;
    }
    bool up = link == CLIENT_DONE;

    if (args.selectionForm) {
        if (!up) {
            t.error(clientNoServerText);
            return 1;
        }
        PokeOutcome o = client_pokeUntil(t, "FileSelection", args.selection, deadline);
        if (o.answer != CLIENT_DONE) {
            t.error(client_failure(t, "FileSelection", o));
            return 1;
        }
        if (!o.message.empty())
            t.output(o.message);
        return 0;
    }

    bool started = false;
    if (!up && action && !(action->flags & CHANACT_STARTS_NO_BROWSER)) {
        started = t.startBrowser();
        if (!started)
            return 1;  // the transport has said why
        // Asked once a round: the end of the browser is told once (its process is reaped).
        bool exited = false;
        while (!up && t.nowMs() < deadline && !(exited = t.browserExited())) {
            t.sleepMs(CLIENT_SLEEP_MS);
            link = attempt();
            up = link == CLIENT_DONE;
            if (link == CLIENT_REFUSED)
                break;
        }
        if (!up) {
            if (link == CLIENT_BUSY || link == CLIENT_REFUSED)
                t.error(linkFailure());
            else if (exited)
                t.error(client_endedEarly(t.browserLastLine()));
            else
                t.error("The browser that was started did not answer within " +
                        std::to_string(deadlineMs / 1000) + " seconds.");
            return 1;
        }
    }
    if (!up) {
        t.error(args.hasAction ? "No Varnlok browser is running: \"" + args.action + "\" was not sent."
                               : std::string("No Varnlok browser is running: nothing was sent."));
        return 1;
    }

    struct Step {
        bool send;
        const char *item;
        const std::string *data;
    };
    const std::string iconize = "iconize", empty;
    const Step steps[] = {{started, "action", &iconize}, {true, "clear", &empty}, {args.hasFile, "file", &args.file}, {args.hasProject, "project", &args.project}, {args.hasClass, "class", &args.cls}, {args.hasAction, "action", &args.action}};
    for (const Step &s : steps) {
        if (!s.send)
            continue;
        PokeOutcome o = client_pokeUntil(t, s.item, *s.data, deadline);
        if (o.answer == CLIENT_DONE) {
            // What the browser answers with its success (a query's answer) is the output.
            if (!o.message.empty())
                t.output(o.message);
            continue;
        }
        // "exit" ends the browser, which may close the conversation before it answers.
        if (s.data == &args.action && o.answer == CLIENT_LOST && !t.connected() &&
            (action->flags & CHANACT_ENDS_BROWSER))
            return 0;
        t.error(client_failure(t, s.item, o));
        return 1;
    }
    return 0;
}

std::string clientOverLimit(const ClientArgs &args)
{
    const std::string limit = " is too long for the browser (at most " + std::to_string(CHAN_MAX_DATA) + " bytes)";
    if (args.selectionForm)
        return args.selection.size() > CHAN_MAX_DATA ? "the selection" + limit : std::string();
    struct Value {
        bool given;
        const std::string &text;
        const char *option;
    } const values[] = {{args.hasProject, args.project, "-p"}, {args.hasClass, args.cls, "-c"}, {args.hasFile, args.file, "-f"}, {args.hasAction, args.action, "-a"}};
    for (const Value &v : values)
        if (v.given && v.text.size() > CHAN_MAX_DATA)
            return std::string("the value of \"") + v.option + "\"" + limit;
    return std::string();
}

void clientPlacePaths(ClientArgs &args, const std::string &cwd,
                      bool (*exists)(const std::string &path))
{
    auto absolute = [&](const std::string &path) {
        return (std::filesystem::path(cwd) / path).lexically_normal().string();
    };
    if (cwd.empty())
        return;
    if (args.hasProject && !args.project.empty() && args.project[0] != '/')
        args.project = absolute(args.project);
    if (args.hasFile && !args.file.empty() && args.file[0] != '/' && exists(absolute(args.file)))
        args.file = absolute(args.file);
}
