// cmdcore.cpp - the command server's poke rules and the editor selection's words.
#include "guicore/cmdcore.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "client/chanactions.h"
#include "client/chanwire.h"
#include "database/vdbrf.h"
#include "guicore/openplan.h"
#include "project/cpars.h"
#include "runtime/shown.h"
#include "runtime/whole.h"

static bool cmd_sameWord(const std::string &a, const char *b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

static bool cmd_isNumber(const std::string &word)
{
    if (word.empty())
        return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string cmdProjectName(const std::string &text)
{
    return text.find(".vdc") == std::string::npos ? text + ".vdc" : text;
}

// A word that stands where a line or column number stands: digits, with a sign or not.
static bool cmd_isNumberWord(const std::string &word)
{
    size_t sign = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    return word.size() > sign && cmd_isNumber(word.substr(sign));
}

// The value of a line or column word, or 0 when it is no number from 1 to INT_MAX.
static long cmd_placeNumber(const std::string &word)
{
    if (!cmd_isNumber(word) || word.size() > 10)
        return 0;
    long long v = std::strtoll(word.c_str(), nullptr, 10);
    return v >= 1 && v <= INT_MAX ? static_cast<long>(v) : 0;
}

EditorSelection cmdParseSelection(const std::string &text)
{
    EditorSelection sel;
    std::string rest = text;
    while (!rest.empty() && rest.back() == ' ')
        rest.pop_back();
    size_t blank = rest.find(' ');
    sel.name = rest.substr(0, blank);
    if (blank == std::string::npos)
        return sel;
    rest.erase(0, blank + 1);
    sel.hasFile = true;
    // The file may hold blanks: the line and the column are the number words that end the
    // text, the file all before them.
    std::string numbers[2];
    int count = 0;
    while (count < 2) {
        size_t last = rest.rfind(' ');
        if (last == std::string::npos || last == 0 || !cmd_isNumberWord(rest.substr(last + 1)))
            break;
        numbers[count++] = rest.substr(last + 1);
        rest.erase(last);
    }
    sel.file = rest;
    const char *what[2] = {"line", "column"};
    for (int i = 0; i < count; i++) {
        const std::string &word = numbers[count - 1 - i];
        long value = cmd_placeNumber(word);
        (i == 0 ? sel.hasLine : sel.hasColumn) = true;
        (i == 0 ? sel.line : sel.column) = value;
        if (!value && sel.error.empty())
            sel.error = std::string("The ") + what[i] + " \"" + word + "\" is not a number from 1 to " +
                        std::to_string(INT_MAX) + ".";
    }
    return sel;
}

std::string cmdOpenFileProblem(const std::string &path, bool asProject, bool *missing)
{
    const std::string what =
        "\"" + strShown(path) + "\" is not " + (asProject ? "a project file" : "a database") + ": ";
    if (missing)
        *missing = false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return what + std::strerror(errno) + ".";
        if (missing)
            *missing = true;
        return "\"" + strShown(path) + "\" does not exist.";
    }
    if (S_ISDIR(st.st_mode))
        return what + "it is a folder.";
    if (!S_ISREG(st.st_mode))
        return what + "it is not a regular file.";
    // The name was a regular file a moment ago, but may not be now.
    int fd;
    int opened = wholeOpenRegular(path.c_str(), &fd, &st, nullptr);
    if (opened == WHOLE_KIND)
        return what + "it is not a regular file.";
    if (opened != 0)
        return what + "it cannot be read (" + std::strerror(errno) + ").";
    std::string problem;
    if (asProject && st.st_size > CPARS_PROJECT_SIZE_MAX) {
        // Not read whole, but its first bytes still tell a database, whatever its size.
        char head[VDBRF_HEADER_SIZE];
        size_t got = 0;
        const bool database = wholeRead(fd, head, sizeof head, &got) != WHOLE_READ && vdbrfIsDatabaseStart(head, got);
        problem = what + (database ? std::string("it is a database.")
                                   : "it is larger than " + std::to_string(CPARS_PROJECT_SIZE_MAX >> 20) + " MiB.");
    } else if (asProject) {
        std::string text;
        char buf[65536];
        // By pieces up to just past the limit: the file may have grown since fstat.
        for (int status = 0; status == 0 && text.size() <= static_cast<size_t>(CPARS_PROJECT_SIZE_MAX);) {
            size_t got = 0;
            status = wholeRead(fd, buf, sizeof buf, &got);
            if (status == WHOLE_READ)
                problem = what + "it cannot be read (" + std::strerror(errno) + ").";
            else
                text.append(buf, got);
        }
        // A project file is text of "Key:value" lines: one setting at least, no NUL byte.
        bool setting = false;
        if (problem.empty() && text.find('\0') == std::string::npos) {
            for (size_t at = 0; at < text.size() && !setting;) {
                size_t end = text.find('\n', at);
                if (end == std::string::npos)
                    end = text.size();
                std::string line = text.substr(at, end - at);
                at = end + 1;
                size_t sep = line.find_first_of(":;");
                if (!line.empty() && line[0] != '#' && line[0] != '!' && sep != std::string::npos)
                    setting = cparsKnownKey(line.substr(0, sep));
            }
        }
        const bool database = vdbrfIsDatabaseStart(text.data(), text.size());
        if (problem.empty() && !setting)
            problem = what + (database                                 ? "it is a database."
                              : text.find('\0') != std::string::npos ? "it holds binary data."
                                                                     : "it holds no project setting.");
    }
    close(fd);
    return problem;
}

std::string cmdOpenNameProblem(const std::string &name, bool *missing)
{
    const std::string project = openProjectName(name);
    std::string problem = cmdOpenFileProblem(project, true, missing);
    if (!*missing)
        return problem;
    std::string database = cmdOpenFileProblem(openDatabaseName(name), false, missing);
    if (!*missing)
        return database;
    // ".vdc" is added to a name without it: the file named may be there, as something else.
    if (project.size() > 4 && project.compare(project.size() - 4, 4, ".vdc") == 0) {
        bool gone = false;
        std::string given = cmdOpenFileProblem(project.substr(0, project.size() - 4), true, &gone);
        if (!gone && !given.empty())
            problem.replace(problem.size() - 1, 1, ", and " + given);
    }
    return problem;
}

CommandAnswer ActionOutcome::answer() const
{
    return failure.empty() ? CommandAnswer{CHAN_DONE, text} : CommandAnswer{CHAN_REFUSED, failure};
}

void cmdPoke(CommandValues &values, CommandHost &host, const std::string &item,
             const std::string &data, const CommandReply &reply)
{
    std::string reason = host.refusalReason();
    if (!reason.empty()) {
        reply({CHAN_REFUSED, reason});
        return;
    }
    reason = host.busyReason();
    if (!reason.empty()) {
        reply({CHAN_BUSY, reason});
        return;
    }
    if (data.size() > CHAN_MAX_DATA) {
        reply({CHAN_REFUSED, "The text for \"" + item + "\" is too long."});
        return;
    }
    // The text ends at its first NUL whatever size the peer sent.
    std::string text = data.substr(0, data.find('\0'));

    if (cmd_sameWord(item, "FileSelection")) {
        EditorSelection selection = cmdParseSelection(text);
        if (!selection.error.empty()) {
            reply({CHAN_REFUSED, selection.error});
            return;
        }
        host.syncToEditorSelection(selection, reply);
        return;
    }
    if (cmd_sameWord(item, "clear")) {
        values = CommandValues();
    } else if (cmd_sameWord(item, "project")) {
        values.hasProject = true;
        values.project = cmdProjectName(text);
    } else if (cmd_sameWord(item, "file")) {
        values.hasFile = true;
        values.file = text;
    } else if (cmd_sameWord(item, "class")) {
        values.hasClass = true;
        values.cls = text;
    } else if (cmd_sameWord(item, "action")) {
        values.hasAction = true;
        values.action = text;
        // Refused from the action's row before the host opens, closes or looks up anything.
        const ChanAction *action = chanActionFind(text);
        std::string misfit = action ? chanActionMisfit(*action, text, values.hasClass, values.cls,
                                                       values.hasFile, values.file)
                                    : chanActionUnknown(text);
        if (!misfit.empty()) {
            reply({CHAN_REFUSED, misfit});
            return;
        }
        host.clientAction(values, reply);
        return;
    }
    reply({CHAN_DONE, std::string()});
}
