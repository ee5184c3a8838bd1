// cmdcore.cpp - the command server's poke rules and the editor selection's words.
#include "gui/cmdcore.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "client/chanwire.h"

// Compares ASCII letters case-insensitively and needs equal lengths: "Open" matches "open",
// "opens" does not.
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

// True only for a non-empty run of decimal digits; a sign or blank makes it false.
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
    // ".vdc" is appended unless it appears anywhere in the text (case-sensitively): "proj" becomes
    // "proj.vdc", "a.vdc.bak" is kept.
    return text.find(".vdc") == std::string::npos ? text + ".vdc" : text;
}

EditorSelection cmdParseSelection(const std::string &text)
{
    EditorSelection sel;
    std::string words[4];
    size_t count = 0, i = 0;
    // The name, the file and the line end at a blank; the column takes the rest up to one.
    while (count < 4 && i <= text.size()) {
        size_t blank = text.find(' ', i);
        if (blank == std::string::npos)
            blank = text.size();
        words[count++] = text.substr(i, blank - i);
        i = blank + 1;
    }
    // More than four words ending in two numbers: a file name with blanks, which the split
    // above would cut at its first blank. The file is all between the name and the line.
    size_t col = text.rfind(' ');
    // A blank at position 0 has no earlier blank; the test also keeps col - 1 from wrapping.
    size_t line = col == std::string::npos || col == 0 ? std::string::npos : text.rfind(' ', col - 1);
    size_t file = words[0].size() + 1;
    if (count == 4 && line != std::string::npos && line > file && text.find(' ', file) < line &&
        cmd_isNumber(text.substr(line + 1, col - line - 1)) && cmd_isNumber(text.substr(col + 1))) {
        words[1] = text.substr(file, line - file);
        words[2] = text.substr(line + 1, col - line - 1);
        words[3] = text.substr(col + 1);
    }
    sel.name = words[0];
    if (count > 1) {
        sel.hasFile = true;
        sel.file = words[1];
    }
    if (count > 2) {
        sel.hasLine = true;
        // A line or column that is not a number reads as 0.
        sel.line = std::strtol(words[2].c_str(), nullptr, 10);
    }
    if (count > 3) {
        sel.hasColumn = true;
        sel.column = std::strtol(words[3].c_str(), nullptr, 10);
    }
    return sel;
}

bool cmdKnownAction(const std::string &word)
{
    static const char *const words[] = {
        "open", "exit", "iconize", "close", "hypergrep", "findclass", "configure", "analyze",
        "browseclass", "viewderived", "viewbase", "viewsourcedecl", "viewsource", "xref",
        "hypergrepfor", "viewdeclaration", "viewinclude", "viewincludeby"};
    // Actions are matched without regard to case.
    for (const char *w : words)
        if (cmd_sameWord(word, w))
            return true;
    return false;
}

void cmdPoke(CommandValues &values, CommandHost &host, const std::string &item,
             const std::string &data, const CommandReply &reply)
{
    // Refusal is checked before busy, and both before size, so the first reason found is the one
    // reported.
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
        // The selection is handled by the host and leaves the stored values untouched.
        host.syncToEditorSelection(cmdParseSelection(text), reply);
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
        // A known action hands all stored values to the host, which replies itself; unknown item
        // names fall through and are answered as done with nothing changed.
        if (!cmdKnownAction(text)) {
            reply({CHAN_REFUSED, "Unknown action \"" + text + "\"."});
            return;
        }
        host.clientAction(values, reply);
        return;
    }
    reply({CHAN_DONE, std::string()});
}
