// clientcore.cpp - the editor client's argument parsing and poke sequence.
#include "client/clientcore.h"

#include <cctype>

#include "runtime/version.h"

const char *const clientNoServerText =
    "Failed to find Varnlok server.\nIs Varnlok Currently Running?";

const char *const clientUsageText =
    "v_client_c v" VLK_VERSION "\n"
    "\n"
    "usage:\n"
    "  v_client_c name [file [line [column]]]\n"
    "  v_client_c [-p project] [-f file] [-c class] [-a action]\n"
    "  v_client_c -h | --help | --version\n"
    "\n";

static bool client_isOption(const std::string &word, char letter)
{
    return word.size() >= 2 && word[0] == '-' &&
           std::tolower(static_cast<unsigned char>(word[1])) == letter;
}

static bool client_equalNoCase(const std::string &a, const char *b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

ClientArgs clientParseArgs(const std::vector<std::string> &args)
{
    ClientArgs out;
    if (!args.empty() && (args[0].empty() || args[0][0] != '-')) {
        out.selectionForm = true;
        if (args.size() > 4) {
            out.tooManyWords = true;
            return out;
        }
        for (size_t i = 0; i < args.size(); ++i) {
            if (i)
                out.selection += ' ';
            out.selection += args[i];
        }
        return out;
    }
    for (const std::string &word : args) {
        out.help = out.help || word == "-h" || word == "-help" || word == "--help";
        out.version = out.version || word == "--version";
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
        for (const Opt &o : opts) {
            if (i < args.size() && i + 1 < args.size() && client_isOption(args[i], o.letter)) {
                *o.has = true;
                *o.value = args[i + 1];
                ++i;
            }
        }
    }
    return out;
}

namespace {
// Pokes until accepted, the connection is lost or the deadline passes.
bool client_pokeUntil(ClientTransport &t, const std::string &item, const std::string &data,
                      long long deadline)
{
    for (;;) {
        if (!t.connected())
            return false;
        if (t.poke(item, data))
            return true;
        if (!t.connected() || t.nowMs() >= deadline)
            return false;
        t.sleepMs(CLIENT_SLEEP_MS);
    }
}
}  // namespace

int clientRun(const ClientArgs &args, ClientTransport &t, long long deadlineMs)
{
    if (args.selectionForm && args.tooManyWords)
        return 0;
    const long long deadline = t.nowMs() + deadlineMs;
    bool up = t.connect() || t.connect();

    if (args.selectionForm) {
        if (!up) {
            t.error(clientNoServerText);
            return 1;
        }
        if (!client_pokeUntil(t, "FileSelection", args.selection, deadline)) {
            t.error(t.connected() ? "The browser refused the selection." : "The browser closed the connection.");
            return 1;
        }
        return 0;
    }

    bool started = false;
    if (!up && args.hasAction && !client_equalNoCase(args.action, "exit") &&
        !client_equalNoCase(args.action, "close")) {
        started = t.startBrowser();
        while (started && !up && t.nowMs() < deadline && !t.browserExited()) {
            t.sleepMs(CLIENT_SLEEP_MS);
            up = t.connect();
        }
    }
    if (!up)
        return 1;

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
        if (!client_pokeUntil(t, s.item, *s.data, deadline)) {
            // "exit" ends the browser, which may close the conversation before it answers.
            if (s.data == &args.action && !t.connected() && client_equalNoCase(args.action, "exit"))
                return 0;
            t.error(t.connected() ? std::string("The browser refused \"") + s.item + "\"."
                                  : "The browser closed the connection.");
            return 1;
        }
    }
    return 0;
}
