// clientcore.h - what the editor client v_client_c decides, free of the toolkit.
//
// clientParseArgs turns the command line into a ClientArgs; clientRun performs the whole
// conversation with the browser through a ClientTransport (the program gives the real
// socket connection, tests a fake) and returns the program's exit code.
//
// Two command-line forms, chosen by the first argument:
//  - selection: the first argument does not begin with "-". One to four words (entity
//    name, file, line, column) are joined with single blanks and poked as "FileSelection";
//    a fifth word is an error (ClientArgs::error), as is a line or column that is not a
//    decimal number from 1 to INT_MAX.
//  - options: no argument, or the first begins with "-". "-p…", "-c…", "-f…", "-a…" (the
//    letter in either case, the rest of the word ignored) take the next word as project,
//    class, file or action; a later occurrence replaces an earlier one; an option with no
//    word after it, or an empty one, is an error. "-h", "-help" and "--help" ask for the
//    usage, "--version" for the version; any other word is an error (ClientArgs::error),
//    and nothing is sent.
//
// An action word that no row of client/chanactions.def has, or an action not given the
// class or file it acts on, is refused before anything is sent or started, as the browser
// would refuse it.
//
// A browser that answers the connection with "busy" (it serves as many conversations as it
// may) is asked again after CLIENT_SLEEP_MS until the deadline, and never replaced by a
// browser the client starts; at the deadline the client prints what the browser said. No
// attempt to connect outlasts the deadline, so the time the message says is the time taken.
// A browser whose socket takes the connection but that does not answer it in time is busy
// too (its windows wait for the core, opening a large database): it is asked again in the
// same way, and said to be busy, never to be missing.
// Each poke is answered: done, busy (sent again after CLIENT_SLEEP_MS), or refused with the
// browser's reason, which the client prints. A poke carried out may be answered with a text
// (an action that answers a question): the client prints it as its output. A browser that
// answers "done" with no text, as every one did before answers carried text, prints
// nothing. Reaching the browser and its busy answers last until the deadline (30 s by
// default); the answer to a poke the browser has taken is waited for CLIENT_ANSWER_MS from
// when it was sent, since carrying it out (opening a large database) may take longer, and
// the client's answer is the browser's. The run stops early when a browser it started has
// exited (said with the last line of its log) or the connection is lost. Exit codes: 0 when
// every poke was carried out (or nothing was to be sent), 1 when no browser answered, a
// poke was refused, still busy at the deadline or not answered in its time, or the
// connection was lost (except by the browser that the action "exit" ends). Every exit 1
// prints one line for the user; the words it quotes
// show control characters as runtime/shown.h does.
#ifndef VLK_CLIENTCORE_H
#define VLK_CLIENTCORE_H

#include <string>
#include <vector>

struct ClientArgs {
    bool help = false, version = false;
    std::string error;  // a word that is no option, or a word too many: the message for the user
    bool selectionForm = false;
    std::string selection;  // the joined words of the selection form
    bool hasProject = false, hasClass = false, hasFile = false, hasAction = false;
    std::string project, cls, file, action;
};

// args excludes the program name (argument 0).
ClientArgs clientParseArgs(const std::vector<std::string> &args);
// Paths on the client's command line start at the client's folder, not the browser's: a
// relative project becomes absolute from cwd, and so does a relative file that exists
// there (any other file is a name the browser looks up in its database).
void clientPlacePaths(ClientArgs &args, const std::string &cwd,
                      bool (*exists)(const std::string &path));

// Why a value of args cannot reach the browser (empty: every one can): a project, class,
// file, action or selection longer than the channel carries (CHAN_MAX_DATA bytes) would be
// refused once a browser was started and "clear" sent, so the program refuses it first, as
// an error of its command line. Checked once the paths are placed (a path grows then).
std::string clientOverLimit(const ClientArgs &args);

// The usage text "-h" prints (and, with exit code 2, a run without any argument).
const char *clientUsageText();

// Whether word is a line or column the browser takes: decimal digits giving 1 to INT_MAX.
bool clientNumberInRange(const std::string &word);

enum ClientAnswer {
    CLIENT_DONE = 0,     // carried out
    CLIENT_BUSY = 1,     // the browser asks for the poke again later
    CLIENT_REFUSED = 2,  // refused or failed; the message says why
    CLIENT_LOST = 3,     // no answer: the connection is gone
    CLIENT_LATE = 4,     // no answer before the deadline (the connection is closed then)
};

// The conversation's seam. Every call returns by the deadline it is given.
class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    // One attempt, over by deadline: CLIENT_DONE when connected; CLIENT_BUSY when a browser
    // answered that it takes no conversation now, or took the connection but did not answer
    // it in time, CLIENT_REFUSED when it refused one (said: its text); CLIENT_LOST when
    // nothing answered. An attempt that the deadline cut short of the transport's own wait
    // and that heard nothing is busy with said empty: it tells nothing new.
    virtual int connect(std::string &said, long long deadline) = 0;
    virtual bool connected() = 0;  // false once the browser hung up
    // One poke and its answer (a ClientAnswer); message: the browser's text with it.
    virtual int poke(const std::string &item, const std::string &data, std::string &message,
                     long long deadline) = 0;
    virtual bool startBrowser() = 0;   // true when the program was started
    virtual bool browserExited() = 0;  // the started browser has ended
    // The last line the started browser wrote to its log (empty: none, or no log).
    virtual std::string browserLastLine() = 0;
    virtual void sleepMs(int ms) = 0;
    virtual long long nowMs() = 0;                    // a monotonic clock
    virtual void error(const std::string &text) = 0;  // one line for the user
    // What the browser answered with a request it carried out: the program's output.
    virtual void output(const std::string &text) = 0;
};

enum { CLIENT_DEADLINE_MS = 30000,
       CLIENT_ANSWER_MS = 600000,  // ten minutes for the answer to a poke taken
       CLIENT_SLEEP_MS = 50 };

int clientRun(const ClientArgs &args, ClientTransport &transport,
              long long deadlineMs = CLIENT_DEADLINE_MS);

extern const char *const clientNoServerText;  // the selection form's message

#endif
