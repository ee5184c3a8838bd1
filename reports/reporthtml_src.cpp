// reporthtml_src.cpp - the annotated source pages: a file's text with a numbered anchor
// per line and a simple C/C++ colouring of comments, literals, directives, braces and
// keywords.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/qy.h"
#include "reports/reporthtml.h"
#include "reports/reporthtml_internal.h"
#include "runtime/fil.h"
#include "runtime/shown.h"
#include "runtime/whole.h"

namespace {

const char *const reporthtml_keywords[] = {
    // C
    "auto",
    "double",
    "int",
    "struct",
    "break",
    "else",
    "long",
    "switch",
    "case",
    "enum",
    "register",
    "typedef",
    "char",
    "extern",
    "return",
    "union",
    "const",
    "float",
    "short",
    "unsigned",
    "continue",
    "for",
    "signed",
    "void",
    "default",
    "goto",
    "sizeof",
    "volatile",
    "do",
    "if",
    "static",
    "while",
    // C++
    "bool",
    "catch",
    "class",
    "const_cast",
    "delete",
    "dynamic_cast",
    "explicit",
    "false",
    "friend",
    "inline",
    "mutable",
    "namespace",
    "new",
    "operator",
    "private",
    "protected",
    "public",
    "reinterpret_cast",
    "static_cast",
    "template",
    "this",
    "throw",
    "true",
    "try",
    "typeid",
    "typename",
    "using",
    "virtual",
    "wchar_t",
};

// Characters that end a word. The closing parenthesis, brackets, comma, period and the
// other operator characters belong to words, so "int)" is not a keyword.
bool reporthtml_isSeparator(char c)
{
    return c != '\0' && std::strchr("({};:\\<>\"'\n\r\t*/# ", c) != nullptr;
}

bool reporthtml_isKeyword(const char *word, size_t n)
{
    for (const char *k : reporthtml_keywords) {
        if (std::strlen(k) == n && std::memcmp(k, word, n) == 0)
            return true;
    }
    return false;
}

// The colouring state carried from line to line of one file.
struct Highlighter {
    bool inComment = false;
    bool inLineComment = false;
    bool inString = false;
    bool inChar = false;
    bool escape = false;  // the previous character in a literal was an unescaped backslash

    // Width of the line numbers of the page: every number takes it, so the code of every
    // line starts in the same column (0: the number's own width).
    int numberWidth = 0;

    void line(std::string &out, const char *t, size_t n, unsigned long number)
    {
        if (number == 1)
            inComment = inLineComment = escape = false;
        if (inLineComment) {
            out += "</font>";
            inLineComment = inComment = false;
        }
        // Literals end with their line.
        if (inString || inChar) {
            out += "</font>";
            inString = inChar = false;
        }
        char anchor[128];
        if (inComment)
            std::snprintf(anchor, sizeof anchor,
                          "<a name=\"%lu\"><font color= #000000 size=-1>%*lu     </font></a>", number,
                          numberWidth, number);
        else
            std::snprintf(anchor, sizeof anchor, "<a name=\"%lu\"><font size=-1>%*lu     </font></a>", number,
                          numberWidth, number);
        out += anchor;
        bool pending = false, seen = false;
        size_t i = 0;
        while (i < n) {
            char c = t[i];
            char next = i + 1 < n ? t[i + 1] : '\0';
            bool literal = inString || inChar;
            bool wasEscape = escape;
            escape = false;
            if (c == '/' && next == '*' && !inComment && !literal) {
                i += 2;
                if (i < n && t[i] != '\0' && std::strchr("~%+|", t[i])) {
                    out += "<font color=red>/*<font color=purple size=+1><b>";
                    out += t[i];
                    out += "</b></font>";
                    i++;
                } else {
                    out += "<font color=red>/*";
                }
                inComment = true;
                continue;
            }
            if (c == '/' && next == '/' && !inComment && !literal) {
                out += "<font color=red>//";
                inComment = inLineComment = true;
                i += 2;
                continue;
            }
            // Only a block comment is closed here: "*/" elsewhere (as in "int*/**/") would
            // close a font that was never opened.
            if (c == '*' && next == '/' && inComment && !inLineComment) {
                out += "*/</font>";
                inComment = false;
                i += 2;
                continue;
            }
            i++;
            if (c == '<') {
                out += "&lt;";
            } else if (c == '>') {
                out += "&gt;";
            } else if (c == '{' || c == '}') {
                out += "<Font size=+2 ><b>";
                out += c;
                out += "</b></font>";
            } else if (c == '#' && !inComment && !literal && !seen) {
                out += "<font color=green>#";
                pending = seen = true;
            } else if (c == '"' && !inComment && !inChar) {
                if (inString && !wasEscape) {
                    out += "\"</Font>";
                    inString = false;
                } else if (inString) {
                    out += '"';
                } else {
                    out += "<Font color=#dc0dc0>\"";
                    inString = true;
                }
            } else if (c == '\'' && !inComment && !inString) {
                if (inChar && !wasEscape) {
                    out += "'</Font>";
                    inChar = false;
                } else if (inChar) {
                    out += '\'';
                } else {
                    out += "<Font color=#dc0dc0>'";
                    inChar = true;
                }
            } else if (reporthtml_isSeparator(c)) {
                reporthtmlEscape(out, &c, 1);
                escape = (inString || inChar) && c == '\\' && !wasEscape;
            } else if (inComment) {
                // A comment's words are written whole, so a character of several bytes
                // (UTF-8) is never cut apart; they are never keywords or directives.
                size_t start = i - 1;
                while (i < n && !reporthtml_isSeparator(t[i]))
                    i++;
                reporthtmlEscape(out, t + start, i - start);
            } else {
                size_t start = i - 1;
                while (i < n && !reporthtml_isSeparator(t[i]))
                    i++;
                const char *word = t + start;
                size_t len = i - start;
                if (pending) {
                    reporthtmlEscape(out, word, len);
                    out += "</font>";
                    pending = false;
                } else if (!literal && reporthtml_isKeyword(word, len)) {
                    out += "<b>";
                    out.append(word, len);
                    out += "</b>";
                } else {
                    reporthtmlEscape(out, word, len);
                }
            }
        }
        // A "#" without a directive word still gets its font closed on its own line.
        if (pending)
            out += "</font>";
    }

    // Closes what is still open at the end of the file.
    void finish(std::string &out)
    {
        if (inComment)
            out += "</font>";
        if (inString || inChar)
            out += "</font>";
        inComment = inLineComment = inString = inChar = escape = false;
    }
};

}  // namespace

// The line with its tabs expanded to the stops of every 8 columns of the source line
// itself (the line number written before it must not move them). A column is a character:
// UTF-8 continuation bytes take none.
static const char *reporthtml_expandTabs(const char *t, size_t n, std::string &buffer, size_t *length)
{
    if (!std::memchr(t, '\t', n)) {
        *length = n;
        return t;
    }
    buffer.clear();
    size_t column = 0;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == '\t') {
            size_t blanks = 8 - column % 8;
            buffer.append(blanks, ' ');
            column += blanks;
            continue;
        }
        buffer += static_cast<char>(c);
        if ((c & 0xC0) != 0x80)
            column++;
    }
    *length = buffer.size();
    return buffer.data();
}

// Writes the lines of text to out, numbered from 1 with numbers of width digits.
static void reporthtml_annotate(Highlighter &h, const char *text, size_t length, std::string &out,
                                unsigned long *lines, FILE *page)
{
    unsigned long count = 0;
    for (size_t i = 0; i < length; i++)
        count += text[i] == '\n';
    if (length > 0 && text[length - 1] != '\n')
        count++;
    h.numberWidth = static_cast<int>(std::to_string(count ? count : 1).size());
    std::string expanded;
    unsigned long number = 0;
    size_t start = 0;
    while (start < length) {
        const char *nl = static_cast<const char *>(std::memchr(text + start, '\n', length - start));
        size_t end = nl ? static_cast<size_t>(nl - text) + 1 : length;
        size_t n = 0;
        const char *line = reporthtml_expandTabs(text + start, end - start, expanded, &n);
        h.line(out, line, n, ++number);
        if (page && out.size() > 65536) {
            std::fwrite(out.data(), 1, out.size(), page);
            out.clear();
        }
        start = end;
    }
    h.finish(out);
    *lines = number;
}

const char *const reporthtmlSourceStyle = "pre { line-height: 1.25em } pre font[size^=\"+\"] { line-height: 0 }";

void reporthtmlAnnotateText(const char *text, size_t length, std::string *out)
{
    Highlighter h;
    unsigned long lines = 0;
    reporthtml_annotate(h, text, length, *out, &lines, nullptr);
}

unsigned long reporthtmlSourceAnnotate(VdbfEntity *file, const char *found, std::string *leftOut)
{
    std::string unused;
    std::string &why = leftOut ? *leftOut : unused;
    why.clear();
    if (!file || !reporthtmlIsOpen())
        return 1;
    const char *source = qyEntityLongname(file);
    if (!source || !*source)
        return 1;
    char id[32];
    std::snprintf(id, sizeof id, "%lu", static_cast<unsigned long>(qyEntityId(file)));
    const char *named = qyFileShownName(source);
    std::string shown = named ? named : filLeafPart(source);

    // The whole text first: the width of the line numbers depends on the line count. Only
    // a regular file: a source replaced by a FIFO since the analysis must not block. A
    // source past the limit is not read (its page would be too large to show); one that
    // grows while it is read is read as large as it was when opened.
    std::string text;
    const char *problem = nullptr;
    int status = wholeReadFile(found && *found ? found : source, &text, FIL_SHOWN_SOURCE_MAX, &problem);
    if (status == WHOLE_LARGE) {
        why = std::string("source '") + strShown(source) + "' is larger than " +
              std::to_string(FIL_SHOWN_SOURCE_MAX >> 20) + " MiB";
        return 1;
    }
    if (status != 0) {
        why = std::string("cannot read source '") + strShown(source) + "': " + problem;
        return 1;
    }
    std::string pagePath = reporthtmlPagePath(std::string(id) + ".html");
    FILE *page = reporthtmlPageOpen(pagePath);
    if (!page)
        return 1;
    std::string title;
    reporthtmlEscape(title, shown.c_str());
    // Every line is as high as the text: the larger braces and comment marks take no
    // height of their own. Only they: browsers read these pages (HTML 4.01 Transitional)
    // in their limited-quirks mode, where a line whose text all sits in boxes without
    // height collapses to nothing, and every line holds its number's font.
    std::string out = reporthtmlPageHead(title) + "<style type=\"text/css\">" + reporthtmlSourceStyle +
                      "</style></head><body><pre>";

    // Whole lines whatever their length, so the anchors are the database's line numbers.
    Highlighter h;
    unsigned long number = 0;
    reporthtml_annotate(h, text.data(), text.size(), out, &number, page);
    out += "</pre></body></html>\n";
    std::fwrite(out.data(), 1, out.size(), page);
    if (!reporthtmlPageClose(page))
        return number + 1;
    reporthtmlSourceWritten(file, number);
    return number + 1;
}
