// srctool.h - the argument vector of a user tool started from a popup: the tool's
// parameter template split into words, with the place names replaced inside each word.
//
// The template is split at blanks and tabs; single or double quotes group a word (the
// quotes are dropped) and a backslash outside single quotes takes the next character
// literally. Each word is then split by the source tokenizer; the place names DeclFile,
// DeclLine, DeclCol, CurFile, CurLine and CurCol (any letter case, with or without a "$"
// before them) are replaced by the place's values; "$$" stands for one "$" and keeps the
// name after it as written; any other "$" ("$HOME", a "$" alone) is kept as written.
// Other tokens are kept as they are. A value that is not known is replaced by nothing. Because substitution happens inside a word, a
// file name with blanks or quotes stays one argument. The tool is started without a shell.
#ifndef VLK_GUI_SRCTOOL_H
#define VLK_GUI_SRCTOOL_H

#include <string>
#include <vector>

struct ToolPlace {
    bool hasDecl = false;  // an entity with a declaration file
    std::string declFile;
    unsigned long declLine = 0;
    bool hasClick = false;  // a clicked place in a source view
    std::string curFile;
    long curLine = 0;
    long curColumn = 0;
};

// The place of history entry entry for a tool started where no source place was clicked:
// the entity's declaration file and line when it has one (hasDecl), nothing else.
ToolPlace toolPlaceOfEntry(int entry);

std::vector<std::string> toolSplitWords(const std::string &text);
// The tool's arguments (not its command word); an empty template gives none.
std::vector<std::string> toolArguments(const std::string &parameterTemplate, const ToolPlace &place);
// "$D"/"$d" in the template: it needs a declaration file.
bool toolNeedsDecl(const std::string &parameterTemplate);

// The whole argument vector of a tool: the command's words followed by the arguments, each
// one word. A command that is as a whole the path of an executable file (as the Browse
// buttons put in, blanks and all) is one word; any other is split as a template is, never
// substituted. Empty when the command has no word.
std::vector<std::string> toolArgv(const std::string &command, const std::vector<std::string> &arguments);
// The program a command word names: the word itself when it holds a "/" (and is an
// executable file), else the first executable file of that name in the ":"-separated
// search list path; "" when there is none.
std::string toolFindProgram(const std::string &word, const std::string &path);

#endif
