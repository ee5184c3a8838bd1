// clientcore.h - what the editor client v_client_c decides, free of the toolkit.
//
// clientParseArgs turns the command line into a ClientArgs; clientRun performs the whole
// conversation with the browser through a ClientTransport (the program gives the real
// socket connection, tests a fake) and returns the program's exit code.
//
// Two command-line forms, chosen by the first argument:
//  - selection: the first argument does not begin with "-". One to four words (entity
//    name, file, line, column) are joined with single blanks and poked as "FileSelection";
//    five or more send nothing and the program exits 0.
//  - options: no argument, or the first begins with "-". "-p…", "-c…", "-f…", "-a…" (the
//    letter in either case, the rest of the word ignored) take the next word as project,
//    class, file or action; a later occurrence replaces an earlier one; an option with no
//    word after it is dropped. A word -h, -help or --help asks for the usage, --version for
//    the version: nothing is sent then.
//
// The run never waits longer than its deadline (30 s by default) and sleeps 50 ms between
// attempts; it stops early when a browser it started has exited or the connection is
// lost. Exit codes: 0 when everything was accepted (or nothing was to be sent), 1 when no
// browser answered, a poke was still refused at the deadline, or the connection was lost
// (except by the browser that the action "exit" ends).
#ifndef VLK_CLIENTCORE_H
#define VLK_CLIENTCORE_H

#include <string>
#include <vector>

struct ClientArgs {
    bool selectionForm = false;
    bool tooManyWords = false;  // selection form with five or more words: send nothing
    std::string selection;      // the joined words of the selection form
    bool help = false, version = false;  // options form: print the usage or the version only
    bool hasProject = false, hasClass = false, hasFile = false, hasAction = false;
    std::string project, cls, file, action;
};

// args excludes the program name (argument 0).
ClientArgs clientParseArgs(const std::vector<std::string> &args);

// The conversation's seam. Every call returns at once.
class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    virtual bool connect() = 0;                                               // one attempt; true when connected
    virtual bool connected() = 0;                                             // false once the browser hung up
    virtual bool poke(const std::string &item, const std::string &data) = 0;  // true: accepted
    virtual bool startBrowser() = 0;                                          // true when the program was started
    virtual bool browserExited() = 0;                                         // the started browser has ended
    virtual void sleepMs(int ms) = 0;
    virtual long long nowMs() = 0;                    // a monotonic clock
    virtual void error(const std::string &text) = 0;  // one line for the user
};

enum { CLIENT_DEADLINE_MS = 30000,
       CLIENT_SLEEP_MS = 50 };

int clientRun(const ClientArgs &args, ClientTransport &transport,
              long long deadlineMs = CLIENT_DEADLINE_MS);

extern const char *const clientNoServerText;  // the selection form's message
extern const char *const clientUsageText;     // the usage, for -h and --help

#endif
