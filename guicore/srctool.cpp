// srctool.cpp - user tool argument vectors from parameter templates.
#include "guicore/srctool.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "browse/maini.h"
#include "guicore/srctoken.h"
#include "runtime/mem.h"

std::vector<std::string> toolSplitWords(const std::string &s)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        // Inside double quotes a backslash escapes only '"' or '\\', so "a\nb" keeps its
        // backslash. An unclosed quote runs to the end of the text.
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && quote == '"' && i + 1 < s.size() &&
                     (s[i + 1] == '"' || s[i + 1] == '\\'))
                word += s[++i];
            else
                word += c;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"' || c == '\'') {
            quote = c;
            // Setting inWord on the quote makes "" an empty word, and ab"c d" one word abc d.
            inWord = true;
        } else if (c == '\\' && i + 1 < s.size()) {
            word += s[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

namespace {

// The value of a place name (any letter case), or false when the token names none.
bool tool_placeValue(const std::string &name, const ToolPlace &p, std::string &value)
{
    // The match is case-insensitive, so "curline" matches. DeclCol is "1" whenever a declaration
    // is known.
    const char *n = name.c_str();
    if (strcasecmp(n, "DeclFile") == 0)
        value = p.hasDecl ? p.declFile : "";
    else if (strcasecmp(n, "DeclLine") == 0)
        value = p.hasDecl ? std::to_string(p.declLine) : "";
    else if (strcasecmp(n, "DeclCol") == 0)
        value = p.hasDecl ? "1" : "";
    else if (strcasecmp(n, "CurFile") == 0)
        value = p.hasClick ? p.curFile : "";
    else if (strcasecmp(n, "CurLine") == 0)
        value = p.hasClick ? std::to_string(p.curLine) : "";
    else if (strcasecmp(n, "CurCol") == 0)
        value = p.hasClick ? std::to_string(p.curColumn) : "";
    else
        return false;
    return true;
}

}  // namespace

// Each word is tokenized with default options, which splits '$' and punctuation from names, and
// the tokens are joined back with names replaced. With curLine 42, "+$CurLine" gives "+42" and
// "$$CurLine" gives "$CurLine".
std::vector<std::string> toolArguments(const std::string &templ, const ToolPlace &p)
{
    std::vector<std::string> args;
    TokenOptions options;
    for (const std::string &word : toolSplitWords(templ)) {
        TokenLine line(word, false, options);
        const std::vector<SourceToken> &t = line.tokens;
        std::string out, value;
        for (size_t i = 0; i < t.size(); i++) {
            if (t[i].text == "$") {
                bool next = i + 1 < t.size();
                if (next && t[i + 1].text == "$") {
                    // "$$" is a "$" of its own; the name after it stays as written.
                    out += "$";
                    i++;
                    // A third "$" is not copied here; it is handled as a "$" of its own on the
                    // next pass, so "$$$" gives "$$".
                    if (i + 1 < t.size() && t[i + 1].text != "$") {
                        out += t[i + 1].text;
                        i++;
                    }
                } else if (next && tool_placeValue(t[i + 1].text, p, value)) {
                    out += value;
                    i++;
                } else {
                    out += "$";  // "$HOME" and a lone "$" are kept as written
                }
            } else if (tool_placeValue(t[i].text, p, value)) {
                out += value;
            } else {
                out += t[i].text;
            }
        }
        args.push_back(out);
    }
    return args;
}

// Any "$" followed by D or d counts, "$DeclLine" as well as "$DeclFile". A name without "$" is not
// looked for.
bool toolNeedsDecl(const std::string &t)
{
    return t.find("$D") != std::string::npos || t.find("$d") != std::string::npos;
}

static bool tool_isProgram(const std::string &file);

std::vector<std::string> toolArgv(const std::string &command, const std::vector<std::string> &arguments)
{
    // Leading blanks and tabs are dropped before the path test; trailing ones stay.
    size_t first = command.find_first_not_of(" \t");
    std::string whole = first == std::string::npos ? std::string() : command.substr(first);
    std::vector<std::string> argv;
    if (whole.find('/') != std::string::npos && tool_isProgram(whole))
        argv.push_back(whole);
    else
        argv = toolSplitWords(command);
    // An empty command yields an empty vector, and the arguments are not added.
    if (argv.empty())
        return argv;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

static bool tool_isProgram(const std::string &file)
{
    struct stat st;
    // stat rejects missing files and directories; access tests execute permission.
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

std::string toolFindProgram(const std::string &word, const std::string &path)
{
    if (word.empty())
        return "";
    if (word.find('/') != std::string::npos)
        return tool_isProgram(word) ? word : "";
    // With path "/bin::/usr/bin" it tries /bin/word, ./word and /usr/bin/word in that order. An
    // empty path tries only ./word.
    size_t start = 0;
    for (;;) {
        size_t colon = path.find(':', start);
        std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry is the working directory, as the shell reads it.
        std::string file = (dir.empty() ? std::string(".") : dir) + "/" + word;
        if (tool_isProgram(file))
            return file;
        if (colon == std::string::npos)
            return "";
        start = colon + 1;
    }
}

ToolPlace toolPlaceOfEntry(int entry)
{
    ToolPlace place;
    // An entry of 0 or below, or one without a file, gives hasDecl false.
    if (entry > 0 && mainiHistoryHasFile(entry)) {
        char *file = nullptr;
        // The name arrives in file, is copied into place and then freed. A line of 0 or less is
        // stored as 0.
        long line = mainiHistoryFileLine(entry, &file);
        place.hasDecl = file != nullptr;
        place.declFile = file ? file : "";
        place.declLine = line > 0 ? static_cast<unsigned long>(line) : 0;
        memFree(file, "toolPlaceOfEntry");
    }
    return place;
}
