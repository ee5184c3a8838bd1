// srcfind.cpp - find: unit patterns compiled once per search, line scan, token matching.
#include "guicore/srcfind.h"

#include <locale.h>
#include <regex.h>

#include <array>
#include <cctype>

#include "guicore/pattern.h"
#include "guicore/srccache.h"
#include "guicore/srctoken.h"

namespace {

long find_compiles = 0;

bool find_isDelimiter(unsigned char c)
{
    // Built once on first use: every listed byte is marked a delimiter, every other byte is not.
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (const char *p = "(){};:><*/#.-+=,&![]|\"'\\ \t\n\r"; *p; p++)
            t[(unsigned char)*p] = true;
        return t;
    }();
    return table[c];
}

// The C locale for the life of the guard, whatever locale the toolkit set.
struct find_CLocale {
    // uselocale acts on the calling thread only; when newlocale fails, c is null and the locale is
    // left as it was.
    locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    locale_t old = c ? uselocale(c) : (locale_t)0;
    ~find_CLocale()
    {
        if (c) {
            uselocale(old);
            freelocale(c);
        }
    }
};

std::string find_lower(std::string s)
{
    for (char &c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

}  // namespace

// Runs of non-delimiters become one unit and each delimiter its own unit: "a.b c" gives "a", ".",
// "b", " ", "c"; empty text gives no units.
std::vector<std::string> findUnits(std::string_view text)
{
    std::vector<std::string> units;
    size_t i = 0;
    while (i < text.size()) {
        if (find_isDelimiter((unsigned char)text[i])) {
            units.emplace_back(1, text[i]);
            i++;
            continue;
        }
        size_t j = i;
        while (j < text.size() && !find_isDelimiter((unsigned char)text[j]))
            j++;
        units.emplace_back(text.substr(i, j - i));
        i = j;
    }
    return units;
}

struct FindPattern::Unit {
    re_pattern_buffer buffer{};
    bool compiled = false;
    ~Unit()
    {
        if (compiled)
            regfree(&buffer);
    }
};

long FindPattern::compileCount() { return find_compiles; }

FindPattern::FindPattern(const std::string &text, bool ignoreCase)
{
    std::vector<std::string> parts = findUnits(text);
    // An empty text leaves valid false, so ok() is false and every search finds nothing.
    if (parts.empty())
        return;
    find_CLocale locale;
    // re_compile_pattern reads this global syntax setting, so it is set before the compiles.
    re_syntax_options = 0;
    const size_t n = parts.size();
    valid = true;
    for (size_t i = 0; i < n; i++) {
        std::string t = patternTranslate(parts[i], ignoreCase);
        // re_match anchors at the start of a unit, so with t the translated unit, ".*t$" makes the
        // line's unit end with it, "t.*" begin with it, and ".*t.*" contain it.
        std::string pattern = n == 1       ? ".*" + t + ".*"
                              : i == 0     ? ".*" + t + "$"
                              : i == n - 1 ? t + ".*"
                                           : ".*" + t + ".*";
        auto unit = std::make_unique<Unit>();
        find_compiles++;
        // re_compile_pattern returns null on success and a message otherwise; one unit that fails
        // makes the whole pattern invalid, and the units already compiled are freed by their
        // destructors.
        if (re_compile_pattern(pattern.data(), pattern.size(), &unit->buffer) != nullptr) {
            valid = false;
            return;
        }
        unit->compiled = true;
        units.push_back(std::move(unit));
    }
}

FindPattern::~FindPattern() = default;

bool FindPattern::unitMatches(size_t i, std::string_view unit) const
{
    re_pattern_buffer *b = const_cast<re_pattern_buffer *>(&units[i]->buffer);
    int r = re_match(b, unit.data(), (int)unit.size(), 0, nullptr);
    // re_match returns the length matched, or a negative value on no match or error, so a match of
    // length zero also counts as no match.
    return r > 0;
}

bool FindPattern::lineMatches(std::string_view line) const
{
    if (!valid)
        return false;
    const size_t n = units.size();
    size_t m = 0;
    size_t i = 0;
    while (i < line.size()) {
        // A delimiter is a one-byte unit and other bytes run until the next delimiter, the same
        // split as findUnits.
        size_t j = i + 1;
        if (!find_isDelimiter((unsigned char)line[i]))
            while (j < line.size() && !find_isDelimiter((unsigned char)line[j]))
                j++;
        std::string_view unit = line.substr(i, j - i);
        i = j;
        // m counts how many text units matched in a row; the line holds the text once all n have.
        if (unitMatches(m, unit)) {
            if (++m == n)
                return true;
        } else {
            m = 0;  // the failing unit is not tried against the first one
        }
    }
    return false;
}

std::vector<size_t> FindPattern::findLines(const SourceFile &file) const
{
    std::vector<size_t> hits;
    if (!valid)
        return hits;
    // The C locale is set once for the whole scan rather than once per line.
    find_CLocale locale;
    for (size_t l = 1; l <= file.lineCount(); l++)
        if (lineMatches(file.lineText(l)))
            hits.push_back(l);
    return hits;
}

bool srcFindInLine(const TokenLine &line, const std::string &text, bool ignoreCase, size_t from,
                   bool forward, FindMatch &match)
{
    TokenLine searchLine(text, false, TokenOptions());
    std::vector<std::string> s;
    for (const SourceToken &t : searchLine.tokens)
        s.push_back(ignoreCase ? find_lower(t.text) : t.text);
    const size_t k = s.size();
    const size_t count = line.tokens.size();
    // An empty text, or a start past the last token, finds nothing.
    if (k == 0 || from >= count)
        return false;
    auto tok = [&](size_t i) {
        return ignoreCase ? find_lower(line.tokens[i].text) : line.tokens[i].text;
    };
    auto found = [&](size_t first, size_t start, size_t end) {
        match.firstToken = first;
        match.tokenCount = k;
        match.start = start;
        match.end = end;
        // columns gives the display column where each token starts; the byte offset inside the
        // token is added to it.
        match.startColumn = line.columns[first] + start;
        match.endColumn = line.columns[first + k - 1] + end;
        return true;
    };
    // The c == 0 check below ends a backward search before c would wrap below zero; a forward
    // search ends when c reaches count.
    for (size_t c = from;; c = forward ? c + 1 : c - 1) {
        if (c >= count)
            return false;
        if (k == 1) {
            // A one-token text matches at its first occurrence inside token c.
            size_t at = tok(c).find(s[0]);
            if (at != std::string::npos)
                return found(c, at, at + s[0].size());
        } else {
            // first = the match's first token
            size_t first = forward ? c : c + 1 - k;
            if (forward || c + 1 >= k) {
                if (first + k <= count) {
                    std::string head = tok(first);
                    size_t at = head.find(s[0]);
                    bool ok = at != std::string::npos && at + s[0].size() == head.size();
                    for (size_t i = 1; ok && i + 1 < k; i++)
                        ok = tok(first + i) == s[i];
                    // rfind at position 0 tests that the last token begins with the last text
                    // token.
                    ok = ok && tok(first + k - 1).rfind(s[k - 1], 0) == 0;
                    if (ok)
                        return found(first, at, s[k - 1].size());
                }
            }
        }
        if (!forward && c == 0)
            return false;
    }
}
