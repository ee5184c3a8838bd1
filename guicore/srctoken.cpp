// srctoken.cpp - the display tokenizer: delimiter sets, the line state machine, colours.
#include "guicore/srctoken.h"

#include <array>
#include <cstring>

namespace {

// Two delimiter tables indexed by unsigned byte; true marks a byte that always forms a token of
// its own. Both are built once at static initialization and only read afterwards.
struct tok_Sets {
    std::array<bool, 256> normal{}, include{};
    tok_Sets()
    {
        const char *chars = "(){};:><*/#.-+=,&![]|$\"'\\ \t\n\r";
        for (const char *c = chars; *c; c++)
            normal[(unsigned char)*c] = include[(unsigned char)*c] = true;
        // The include table treats these four as ordinary bytes, so "<sys/types.h>" scans as "<",
        // "sys/types.h", ">".
        for (char c : {'/', '.', '[', ']'})
            include[(unsigned char)c] = false;
    }
};
const tok_Sets tok_sets;

const char *const tok_cWords[] = {
    "auto", "double", "int", "struct", "break", "else", "long", "switch",
    "case", "enum", "register", "typedef", "char", "extern", "return", "union",
    "const", "float", "short", "unsigned", "continue", "for", "signed", "void",
    "default", "goto", "sizeof", "volatile", "do", "if", "static", "while"};
const char *const tok_cppWords[] = {
    "bool", "catch", "class", "const_cast", "delete", "dynamic_cast",
    "explicit", "false", "friend", "inline", "mutable", "namespace",
    "new", "operator", "private", "protected", "public", "reinterpret_cast",
    "static_cast", "template", "this", "throw", "true", "try",
    "typeid", "typename", "using", "virtual", "wchar_t"};

bool tok_isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The state machine of one line. emit(text, inComment, inString, precomp, strayClose) is
// called for each token in order.
template <class Emit>
bool tok_scan(std::string_view s, bool startInComment, int tabSpace, Emit &&emit)
{
    // inBlock carries across lines and is returned. inLine ends at the line end. escape is true
    // only right after a lone backslash inside a literal, so the quote after two backslashes still
    // closes the string.
    bool inBlock = startInComment, inLine = false, inString = false, inChar = false;
    bool escape = false, precomp = false, directiveSeen = false, includeMode = false;
    std::string acc;
    const size_t n = s.size();
    size_t i = 0;
    auto inCode = [&] { return !inBlock && !inLine && !inString && !inChar; };
    auto put = [&](bool stray = false) {
        emit(acc, inBlock || inLine, inString || inChar, precomp, stray);
        acc.clear();
    };
    for (;;) {
        const std::array<bool, 256> &d = includeMode ? tok_sets.include : tok_sets.normal;
        size_t j = i;
        while (j < n && !d[(unsigned char)s[j]])
            j++;
        acc.append(s.data() + i, j - i);
        i = j;
        // Any flushed run ends a pending escape, so "\n" in a string leaves escape false before
        // the next quote.
        if (!acc.empty()) {
            put();
            escape = false;
        }
        if (i >= n)
            break;
        const char c = s[i];
        const char next = i + 1 < n ? s[i + 1] : '\0';
        size_t advance = 1;
        // A line end is not put in acc, so it reaches the final else and is emitted as an empty
        // token. inLine is cleared first, so that token is not comment-coloured.
        if (c == '\n' || c == '\r') {
            inLine = false;
            if (c == '\r' && next == '\n')
                advance = 2;
        } else {
            acc.push_back(c);
        }
        if (c == '*' && inBlock) {
            if (next == '/') {
                acc.push_back('/');
                put();
                inBlock = false;
                advance = 2;
            }
            // otherwise the '*' starts the next token
        } else if (c == '*' && next == '/' && inCode()) {
            acc.push_back('/');
            put(true);
            advance = 2;
        } else if (c == '/' && next == '*' && inCode()) {
            inBlock = true;
            acc.push_back('*');
            put();
            advance = 2;
        } else if (c == '/' && next == '/' && inCode()) {
            inLine = true;
            acc.push_back('/');
            put();
            advance = 2;
        } else if (c == '"' && inCode()) {
            inString = true;
            put();
        } else if (c == '"' && inString && !escape) {
            put();
            inString = false;
            includeMode = false;
        } else if (c == '\'' && inCode()) {
            inChar = true;
            put();
        } else if (c == '\'' && inChar && !escape) {
            put();
            inChar = false;
        } else if (c == '#' && inCode()) {
            i++;
            while (i < n && tok_isSpace(s[i])) {
                if (s[i] == '\t') {
                    int t = tabSpace < 1 ? 1 : tabSpace;
                    size_t l = acc.size();
                    acc.append(size_t(t) - (l - 1) % size_t(t), ' ');
                } else {
                    acc.push_back(s[i]);
                }
                i++;
            }
            precomp = true;
            put();
            // Only the first '#' of a line colours its following word as preprocessor.
            if (directiveSeen)
                precomp = false;
            directiveSeen = true;
            // The directive name is read right here so that "include" switches includeMode before
            // the file name is scanned. "# include" works too, since the blanks went into the '#'
            // token.
            const std::array<bool, 256> &dn = includeMode ? tok_sets.include : tok_sets.normal;
            j = i;
            while (j < n && !dn[(unsigned char)s[j]])
                j++;
            acc.append(s.data() + i, j - i);
            i = j;
            if (acc == "include" && !inBlock && !inLine)
                includeMode = true;
            put();
            precomp = false;
            continue;
        } else {
            const bool backslash = !acc.empty() && acc[0] == '\\';
            const bool closeAngle = !acc.empty() && acc[0] == '>';
            put();
            // Toggling keeps a backslash right after an escaping backslash from escaping anything.
            escape = (inString || inChar) && backslash && !escape;
            // '>' ends an angle-bracket include; a quoted one ends at its closing quote above.
            if (includeMode && closeAngle)
                includeMode = false;
        }
        i += advance;
    }
    return inBlock;
}

}  // namespace

bool tokLanguageHasCpp(const char *name)
{
    return name && (strcmp(name, "Ada95") == 0 || name[0] == 'C');
}

bool tokIsKeyword(std::string_view word, bool cplusplus)
{
    for (const char *k : tok_cWords)
        if (word == k)
            return true;
    if (cplusplus)
        for (const char *k : tok_cppWords)
            if (word == k)
                return true;
    return false;
}

// tabSpace is clamped to at least 1 so the modulo in the column loop never divides by zero.
TokenLine::TokenLine(std::string_view text, bool start, const TokenOptions &options)
    : startInComment(start), tabSpace(options.tabSpace < 1 ? 1 : options.tabSpace)
{
    endInComment = tok_scan(text, start, tabSpace,
                            [&](const std::string &t, bool comment, bool string, bool pre, bool stray) {
                                SourceToken token;
                                token.text = t;
                                token.inComment = comment;
                                token.inString = string;
                                // The first class that applies wins, so "int" in a comment is
                                // comment-coloured and a keyword after '#' is
                                // preprocessor-coloured.
                                token.colour = comment                              ? TOK_COMMENT
                                               : string                             ? TOK_STRING
                                               : pre                                ? TOK_PRECOMP
                                               : tokIsKeyword(t, options.cplusplus) ? TOK_KEYWORD
                                                                                    : TOK_TEXT;
                                tokens.push_back(std::move(token));
                                // The walk recolours tokens of this line from the newest back to
                                // the nearest comment-coloured token.
                                if (stray) {
                                    size_t k = tokens.size();
                                    while (k > 0 && tokens[k - 1].colour != TOK_COMMENT) {
                                        tokens[k - 1].colour = TOK_COMMENT;
                                        k--;
                                    }
                                    // The "*/" itself was recoloured first, so k > 0 means an older comment
                                    // token stopped the walk.
                                    recolourBefore = recolourBefore || k == 0;
                                }
                            });
    columns.resize(tokens.size() + 1);
    size_t col = 0;
    for (size_t i = 0; i < tokens.size(); i++) {
        columns[i] = col;
        // Only a token that is exactly one tab is widened: with tabSpace 4, a tab at column 6 adds
        // 2 to reach 8. Blanks expanded inside a '#' token count by their length.
        if (tokens[i].text == "\t")
            col += size_t(tabSpace) - col % size_t(tabSpace);
        else
            col += tokens[i].text.size();
    }
    columns[tokens.size()] = col;
}

std::string TokenLine::displayText(size_t i) const
{
    if (tokens[i].text == "\t")
        return std::string(width(i), ' ');
    return tokens[i].text;
}

// Tab space only affects the blanks after '#', not the state, so 1 is enough. The empty emitter
// drops every token.
bool tokEndsInComment(std::string_view text, bool startInComment)
{
    return tok_scan(text, startInComment, 1,
                    [](const std::string &, bool, bool, bool, bool) {});
}

void TokenChain::append(TokenLine line)
{
    // The appended line already recoloured its own tokens in its constructor; only earlier lines
    // are walked here, newest token first.
    bool goOn = line.recolourBefore;
    lines.push_back(std::move(line));
    // A line whose tokens are all recoloured leaves goOn set, so the walk goes on into the line
    // before it.
    for (size_t l = lines.size() - 1; goOn && l > 0; l--) {
        std::vector<SourceToken> &t = lines[l - 1].tokens;
        for (size_t k = t.size(); k > 0; k--) {
            if (t[k - 1].colour == TOK_COMMENT) {
                goOn = false;
                break;
            }
            t[k - 1].colour = TOK_COMMENT;
        }
    }
}
