// pattern.cpp - search and name-filter patterns over glibc's regex, in the C locale.
#include "guicore/pattern.h"

#include <locale.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The C locale, made once for the process and never freed: compiling and matching switch
// the calling thread to it, so a locale that GTK set (UTF-8) never turns bytes above 127
// into multi-byte characters or changes the library's messages.
locale_t pattern_cLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return c;
}

class pattern_CLocaleScope {
public:
    pattern_CLocaleScope()
    {
        locale_t c = pattern_cLocale();
        if (c)
            previous = uselocale(c);
    }
    ~pattern_CLocaleScope()
    {
        if (previous)
            uselocale(previous);
    }
    pattern_CLocaleScope(const pattern_CLocaleScope &) = delete;
    pattern_CLocaleScope &operator=(const pattern_CLocaleScope &) = delete;

private:
    locale_t previous = (locale_t)0;
};

// A backslash followed by 1 to 9, the backslash not itself escaped. Inside a bracket
// expression the pair would be two plain characters; it is refused there too, which costs
// nothing a user needs and keeps this scan from misjudging where a set ends.
bool pattern_hasBackref(const std::string &p)
{
    for (size_t i = 0; i < p.size(); i++) {
        if (p[i] != '\\')
            continue;
        if (i + 1 < p.size() && p[i + 1] >= '1' && p[i + 1] <= '9')
            return true;
        i++;
    }
    return false;
}

// The size of the library's compiled tree, estimated over the default syntax: an atom (a
// character, an escaped pair, a bracket expression) counts 1, a group or an alternative
// adds 1, "*" and "?" add 1 to their element and "+" doubles it. "*", "+" and "?" with no
// element before them (at the start, after "\(" or "\|") are ordinary characters.
double pattern_nodes(const std::string &p)
{
    struct Level {
        double sum = 0;         // the alternatives and sequence so far
        double last = 0;        // the element a postfix operator applies to; 0 none
        bool repeated = false;  // that element ends in "*", "+" or "?"
    };
    std::vector<Level> stack(1);
    auto add = [&](double n) {
        Level &l = stack.back();
        l.sum += n;
        l.last = n;
        l.repeated = false;
    };
    for (size_t i = 0; i < p.size(); i++) {
        char c = p[i];
        Level &l = stack.back();
        if (c == '\\' && i + 1 < p.size()) {
            char d = p[++i];
            if (d == '(') {
                stack.emplace_back();
            } else if (d == ')' && stack.size() > 1) {
                double inner = stack.back().sum + 1;
                stack.pop_back();
                add(inner);
            } else if (d == '|') {
                l.sum += 1;
                l.last = 0;
                l.repeated = false;
            } else {
                add(1);
            }
        } else if ((c == '*' || c == '+' || c == '?') && l.last > 0) {
            // A repetition of a repetition ("a**", "a+?") adds nothing a user needs, and
            // chains of them make the library's closure computation explode: refused.
            if (l.repeated)
                return 1e12;
            double grown = c == '+' ? 2 * l.last + 1 : l.last + 1;
            l.sum += grown - l.last;
            l.last = grown;
            l.repeated = true;
        } else if (c == '[') {
            // One atom up to the closing bracket; "]" first (after an optional "^") is a member.
            size_t j = i + 1;
            if (j < p.size() && p[j] == '^')
                j++;
            if (j < p.size() && p[j] == ']')
                j++;
            while (j < p.size() && p[j] != ']')
                j++;
            i = j;
            add(1);
        } else {
            add(1);
        }
        if (stack.back().sum > 1e12)
            return 1e12;
    }
    double total = 0;
    for (const Level &l : stack)
        total += l.sum;
    return total;
}

// The library takes int lengths; longer texts are matched over their first INT_MAX bytes.
int pattern_length(size_t length) { return length > (size_t)INT_MAX ? INT_MAX : (int)length; }

}  // namespace

std::string patternTranslate(const std::string &text, bool foldCase)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        switch (c) {
        case '[': out += "\\["; break;
        case ']': out += "\\]"; break;
        case '\\': out += "\\\\"; break;
        case '.': out += "\\."; break;
        case '+': out += "\\+"; break;
        case '^': out += "\\^"; break;
        case '$': out += "\\$"; break;
        case '*': out += ".*"; break;
        case '?': out += '.'; break;
        default:
            // ASCII letters only: bytes above 127 stay as typed.
            if (foldCase && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                char upper = (c >= 'a') ? (char)(c - 'a' + 'A') : c;
                char lower = (c >= 'a') ? c : (char)(c - 'A' + 'a');
                out += '[';
                out += upper;
                out += lower;
                out += ']';
            } else {
                out += c;
            }
        }
    }
    return out;
}

namespace {

bool pattern_byteMatches(unsigned char p, unsigned char c, bool fold)
{
    if (p == '?')
        return c != '\n';
    if (fold) {
        if (p >= 'A' && p <= 'Z')
            p = (unsigned char)(p - 'A' + 'a');
        if (c >= 'A' && c <= 'Z')
            c = (unsigned char)(c - 'A' + 'a');
    }
    return p == c;
}

}  // namespace

bool patternGlobMatch(const std::string &text, bool foldCase, const char *name, size_t length)
{
    const size_t none = (size_t)-1;
    size_t i = 0, j = 0, star = none, mark = 0;
    while (j < length) {
        if (i < text.size() && text[i] == '*') {
            star = i++;
            mark = j;
        } else if (i < text.size() && pattern_byteMatches((unsigned char)text[i], (unsigned char)name[j], foldCase)) {
            i++;
            j++;
        } else if (star != none && name[mark] != '\n') {
            // The last star takes one more byte and the rest is tried again after it.
            i = star + 1;
            j = ++mark;
        } else {
            return false;
        }
    }
    while (i < text.size() && text[i] == '*')
        i++;
    return i == text.size();
}

std::string patternPlace(const std::string &translated, int placement, bool exact)
{
    if (exact)
        return translated + "$";
    switch (placement) {
    case PATTERN_ENDS: return ".*" + translated + "$";
    case PATTERN_BEGINS: return translated + ".*";
    case PATTERN_CONTAINS: return ".*" + translated + ".*";
    default: return translated + "$";
    }
}

// ---- Regex ---------------------------------------------------------------------------

Regex::Regex()
{
    std::memset(&buffer, 0, sizeof buffer);
    std::memset(&registers, 0, sizeof registers);
}

Regex::~Regex() { release(); }

Regex::Regex(Regex &&other) noexcept : Regex() { *this = std::move(other); }

Regex &Regex::operator=(Regex &&other) noexcept
{
    if (this != &other) {
        release();
        std::memcpy(&buffer, &other.buffer, sizeof buffer);
        std::memcpy(&registers, &other.registers, sizeof registers);
        ok = other.ok;
        source = std::move(other.source);
        error = std::move(other.error);
        std::memset(&other.buffer, 0, sizeof other.buffer);
        std::memset(&other.registers, 0, sizeof other.registers);
        other.ok = false;
    }
    return *this;
}

void Regex::release()
{
    regfree(&buffer);  // the compiled program, the fastmap and the translate table
    std::free(registers.start);
    std::free(registers.end);
    std::memset(&buffer, 0, sizeof buffer);
    std::memset(&registers, 0, sizeof registers);
    ok = false;
}

int Regex::compile(const std::string &pattern)
{
    release();
    source = pattern;
    error.clear();
    if (pattern.size() > PATTERN_MAX_BYTES) {
        error = "Pattern longer than " + std::to_string(PATTERN_MAX_BYTES) + " bytes";
        return PATTERN_TOO_LONG;
    }
    if (pattern_hasBackref(pattern)) {
        error = "Back-references (\\1 to \\9) are not supported";
        return PATTERN_BACKREF;
    }
    if (pattern_nodes(pattern) > PATTERN_MAX_NODES) {
        error = "Pattern too complex: repeated repetitions or too many nested \"+\"";
        return PATTERN_TOO_COMPLEX;
    }
    pattern_CLocaleScope scope;
    buffer.fastmap = static_cast<char *>(std::malloc(256));
    buffer.translate = nullptr;
    const char *refused = re_compile_pattern(pattern.data(), pattern.size(), &buffer);
    if (refused) {
        error = refused;
        release();
        return PATTERN_BAD;
    }
    if (buffer.fastmap)
        re_compile_fastmap(&buffer);
    ok = true;
    return PATTERN_OK;
}

long Regex::matchAtStart(const char *text, size_t length) const
{
    if (!ok || !text)
        return -1;
    int n = pattern_length(length);
    // The fastmap rules out most names by their first byte without entering the matcher.
    if (n > 0 && buffer.fastmap && buffer.fastmap_accurate && !buffer.can_be_null &&
        !buffer.fastmap[(unsigned char)text[0]])
        return -1;
    pattern_CLocaleScope scope;
    regoff_t matched = re_match(&buffer, text, n, 0, nullptr);
    return matched < 0 ? -1 : (long)matched;
}

bool Regex::search(const char *text, size_t length, size_t *start, size_t *matchLength) const
{
    return search(text, length, 0, start, matchLength);
}

bool Regex::search(const char *text, size_t length, size_t from, size_t *start,
                   size_t *matchLength) const
{
    if (!ok || !text)
        return false;
    int n = pattern_length(length);
    if (from > (size_t)n)
        return false;
    pattern_CLocaleScope scope;
    regoff_t at = re_search(&buffer, text, n, (int)from, n - (int)from, &registers);
    if (at < 0 || registers.num_regs < 1)
        return false;
    if (start)
        *start = (size_t)at;
    if (matchLength)
        *matchLength = (size_t)(registers.end[0] - registers.start[0]);
    return true;
}

bool Regex::canBegin(unsigned char c) const
{
    if (!ok || !buffer.fastmap || !buffer.fastmap_accurate)
        return true;
    return buffer.fastmap[c] != 0;
}

// ---- SearchPattern -------------------------------------------------------------------

int SearchPattern::compile(const char *text)
{
    if (!text)
        return PATTERN_NULL;
    starts = Regex();
    int status = regex.compile(text);
    if (status == PATTERN_OK)
        starts.compile(std::string("\\(") + text + "\\)\n");
    return status;
}

int SearchPattern::fromText(const char *text, bool foldCase, int placement, bool exact)
{
    if (!text)
        return PATTERN_NULL;
    starts = Regex();
    return regex.compile(patternPlace(patternTranslate(text, foldCase), placement, exact));
}

long SearchPattern::match(const char *text, bool whole) const
{
    if (!text)
        return 0;
    return match(text, std::strlen(text), whole);
}

long SearchPattern::match(const char *text, size_t length, bool whole) const
{
    if (!text)
        return 0;
    long matched = regex.matchAtStart(text, length);
    if (matched < 0)
        return 0;
    if (whole)
        return (size_t)matched == length ? 1 : 0;
    return matched;
}

bool SearchPattern::find(const char *line, size_t length, size_t *start, size_t *matchLength) const
{
    size_t at = 0, n = 0;
    if (!regex.search(line, length, &at, &n) || n == 0)
        return false;
    if (start)
        *start = at;
    if (matchLength)
        *matchLength = n;
    return true;
}

bool SearchPattern::find(const char *line, size_t length, size_t from, size_t *start,
                         size_t *matchLength) const
{
    return regex.search(line, length, from, start, matchLength);
}

bool SearchPattern::findNonEmpty(const char *line, size_t length, size_t *start,
                                 size_t *matchLength) const
{
    size_t from = 0, at = 0, n = 0;
    while (from < length && regex.search(line, length, from, &at, &n)) {
        if (n > 0) {
            if (start)
                *start = at;
            if (matchLength)
                *matchLength = n;
            return true;
        }
        from = at + 1;
        // A map that could not be made (starts not compiled) lets every byte begin.
        while (from < length && starts.compiled() && !starts.canBegin((unsigned char)line[from]))
            from++;
    }
    return false;
}

// ---- NameFilter ----------------------------------------------------------------------

int NameFilter::take(const char *text)
{
    textSet = text != nullptr;
    typed = text ? text : "";
    return text ? PATTERN_OK : PATTERN_NULL;
}

int NameFilter::compile(const char *text)
{
    if (take(text) != PATTERN_OK)
        return PATTERN_NULL;
    plain = false;
    translated.clear();
    return regex.compile(typed);
}

int NameFilter::fromText(const char *text, bool foldCase)
{
    if (take(text) != PATTERN_OK)
        return PATTERN_NULL;
    regex = Regex();
    plain = true;
    fold = foldCase;
    translated = patternTranslate(typed, foldCase);
    return PATTERN_OK;
}

bool NameFilter::match(const char *name) const
{
    return match(name, name ? std::strlen(name) : 0);
}

bool NameFilter::match(const char *name, size_t length) const
{
    if (!name)
        return !textSet || typed.empty();
    if (plain)
        return patternGlobMatch(typed, fold, name, length);
    long matched = regex.matchAtStart(name, length);
    return matched >= 0 && (size_t)matched == length;
}
