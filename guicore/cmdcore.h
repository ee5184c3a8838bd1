// cmdcore.h - what the browser's command server decides about each poke, free of the
// toolkit: the busy rules, the six items, the values a conversation keeps, the editor
// selection's words.
//
// A conversation keeps its project, file, class and action until "clear" (or its end).
// cmdPoke copies the data (at most CHAN_MAX_DATA bytes, cut at the first NUL) before
// anything reads it and answers every poke through reply, at once or, for "FileSelection"
// and "action", when the host has carried it out: CHAN_DONE, CHAN_BUSY (the host is busy
// for a moment: the client sends the poke again) or CHAN_REFUSED with the reason for the
// user (a run holds the browser, the data are too long, the action failed). An action
// word no row of client/chanactions.def has, or an action not given the class or file it
// acts on, is refused before the host hears of it. Unknown items are accepted and ignored.
// Items compare without regard to case.
#ifndef VLK_GUI_CMDCORE_H
#define VLK_GUI_CMDCORE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct CommandValues {
    bool hasProject = false, hasFile = false, hasClass = false, hasAction = false;
    std::string project, file, cls, action;
};

// "name [file [line [column]]]" as the client sends it. The file may hold blanks: the line
// and the column are the number words (digits, signed or not) that end the text, the file
// all between the name and them. A line or column that is not from 1 to INT_MAX is 0 and
// error says why (the selection is then refused, never looked up).
struct EditorSelection {
    std::string name, file;
    bool hasFile = false, hasLine = false, hasColumn = false;
    long line = 0, column = 0;
    std::string error;
};
EditorSelection cmdParseSelection(const std::string &text);

// The answer to one poke: CHAN_DONE, CHAN_BUSY or CHAN_REFUSED (client/chanwire.h) and a
// text for the user.
struct CommandAnswer {
    int kind = 0;
    std::string text;
};
using CommandReply = std::function<void(const CommandAnswer &answer)>;

// A box the client's action leads to (a class or file not found, a drawing that does not
// apply): its text and caption.
struct CommandReport {
    std::string text, caption;
};

// The outcome of one client action: the first failure decides the client's answer, every
// report is shown (and is a failure). An action that answers a question gives its answer
// with say(): a success carries that text to the client, which prints it; without one it
// is "done" alone, so a client that reads no text after "done" understands every answer
// that carries none.
struct ActionOutcome {
    std::vector<CommandReport> reports;
    std::string failure;
    std::string text;    // the success answer's text (empty: none)
    CommandReply early;  // told the answer before the action returns, when it goes on after it
    CommandAnswer answer() const;
    void say(const std::string &answer) { text += answer; }
    void fail(const std::string &why)
    {
        if (failure.empty())
            failure = why;
    }
    void report(const std::string &why, const std::string &caption)
    {
        reports.push_back({why, caption});
        fail(why);
    }
};

class CommandHost {
public:
    virtual ~CommandHost() = default;
    // A reason to have every poke sent again later (empty: none): the browser is loading,
    // or the last client command is still being carried out.
    virtual std::string busyReason() = 0;
    // A reason to refuse every poke for good (empty: none): a run holds the browser.
    virtual std::string refusalReason() = 0;
    // Each calls reply once, when done.
    virtual void syncToEditorSelection(const EditorSelection &selection, CommandReply reply) = 0;
    virtual void clientAction(const CommandValues &values, CommandReply reply) = 0;
};

void cmdPoke(CommandValues &values, CommandHost &host, const std::string &item,
             const std::string &data, const CommandReply &reply);

// The project text as stored: ".vdc" appended when the text does not contain it.
std::string cmdProjectName(const std::string &text);

// Why the file at path cannot be opened as a project (asProject) or a database: empty when
// it can be tried. Checked before anything open is closed: the file must exist (else
// "\"path\" does not exist.", and *missing set when given), be a regular file (not a
// folder, FIFO or device) that can be read, and a project must be text of at most a
// project file's size with a line of a project setting (a database is said to be one).
std::string cmdOpenFileProblem(const std::string &path, bool asProject, bool *missing = nullptr);
// The same for a client's project name as the browser's OpenFile takes it: the project
// file (openProjectName), else the database (openDatabaseName). When neither exists,
// *missing is set and the text names the project file; when that name is an existing
// file with ".vdc" added (a database given as a project), it says too why that file is
// not a project.
std::string cmdOpenNameProblem(const std::string &name, bool *missing);

#endif
