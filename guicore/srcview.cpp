// srcview.cpp - the source view's model: file, visible lines, arithmetic, selection, find.
#include "guicore/srcview.h"

#include <algorithm>

// A 10-pixel margin plus a 7-character gutter for line numbers; charWidth 8 gives 66.
long srcTextLeft(const SourceMetrics &m) { return 10 + (m.lineNumbers ? 7L * m.charWidth : 0); }

long srcRowAt(const SourceMetrics &m, int y)
{
    const long lh = m.lineHeight < 1 ? 1 : m.lineHeight;
    const long d = long(y) - m.labelHeight;
    // Rounds up and subtracts 1: with lineHeight 10 and labelHeight 0, y 1 to 10 is row 0 and y 11
    // is row 1. Truncation toward zero makes y -5 row 0 too, while y 0 is -1.
    return d / lh - 1 + (d % lh != 0 ? 1 : 0);
}

long srcRowsForHeight(const SourceMetrics &m, int h, int s)
{
    const long lh = m.lineHeight < 1 ? 1 : m.lineHeight;
    // The height left after the label, scroll bar, one pixel and half a line is rounded the same
    // way. h 200, label 20, s 15 and lineHeight 16 leave 156, which gives 9 rows.
    const long a = long(h) - m.labelHeight - s - 1 - lh / 2;
    const long rows = a / lh - 1 + (a % lh != 0 ? 1 : 0);
    return rows < 1 ? 1 : rows;
}

long srcCentredTop(long line, int h, int lineHeight)
{
    const long lh = lineHeight < 1 ? 1 : lineHeight;
    long top = line - ((long(h) - lh / 2 - 15) / lh) / 2;
    return top < 1 ? 1 : top;
}

TokenHit srcHitToken(const SourceMetrics &m, const TokenLine &line, int x)
{
    TokenHit hit;
    const long cw = m.charWidth < 1 ? 1 : m.charWidth;
    const long x0 = srcTextLeft(m);
    const long px = long(x) + m.hScroll;
    const size_t n = line.tokens.size();
    for (size_t i = 0; i < n; i++) {
        const long right = x0 + long(line.columns[i + 1]) * cw;
        // Whole characters are counted back from the hit token's right edge. With charWidth 8,
        // left 66, a token at columns 4 to 7 and px 110: (122 - 110) / 8 + 1 = 2, so under is 4 +
        // 3 - 2 = 5.
        if (right >= px) {
            hit.onToken = true;
            hit.token = i;
            hit.column = line.columns[i + 1];
            long offset = long(line.width(i)) - ((right - px) / cw + 1);
            if (offset < 0)
                offset = 0;
            hit.under = line.columns[i] + size_t(offset);
            return hit;
        }
    }
    hit.column = line.columns[n];
    hit.under = px <= x0 ? 0 : size_t((px - x0) / cw);
    return hit;
}

bool srcParseLineNumber(const std::string &text, long *line)
{
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos)
        return false;
    std::string digits = text.substr(b, e - b + 1);
    if (digits.empty() || digits.size() > 9)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    *line = std::stol(digits);
    return true;
}

namespace {

// n with its thousands grouped by commas, as a count reads in a status line.
std::string view_grouped(size_t n)
{
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); i++) {
        // A comma goes before each digit followed by a multiple of three digits: 1234567 gives
        // "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

GoToLineTarget srcGoToLineTarget(long asked, size_t lines)
{
    GoToLineTarget t;
    if (lines == 0) {
        t.status = "The file has no lines";
        return t;
    }
    t.line = asked < 1 ? 1 : asked;
    if (size_t(t.line) > lines) {
        t.line = long(lines);
        t.status = "Line " + view_grouped(size_t(asked)) + " is past the end: the file has " +
                   view_grouped(lines) + (lines == 1 ? " line" : " lines");
    }
    return t;
}

namespace {

// Byte offset in line of the first character whose display column is at least col; the
// line end ("\n" or "\r\n") counts as one character after the text.
size_t view_byteAtColumn(std::string_view line, size_t col, int tabSpace)
{
    const size_t t = tabSpace < 1 ? 1 : size_t(tabSpace);
    size_t c = 0;
    for (size_t i = 0; i < line.size(); i++) {
        // Returns the first byte whose start column reaches col, so a column inside a tab lands
        // after it: tab space 4, "\tx", col 2 gives byte 1.
        if (c >= col)
            return i;
        // "\r\n" counts as one column, like the tokenizer's single empty line-end token.
        if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n') {
            c++;
            i++;
            continue;
        }
        c += line[i] == '\t' ? t - c % t : 1;
    }
    return line.size();
}

}  // namespace

std::string srcSelectionText(const SourceFile *file, const SourceSelection &sel, int tabSpace)
{
    if (!file || sel.anchorLine == -1 || file->lineCount() == 0)
        return "";
    const long n = long(file->lineCount());
    long a = std::clamp(sel.anchorLine, 1L, n), b = std::clamp(sel.endLine, 1L, n);
    size_t ca = sel.startColumn, cb = sel.endColumn;
    if (b < a || (a == b && cb < ca)) {
        std::swap(a, b);
        std::swap(ca, cb);
    }
    std::string out;
    for (long l = a; l <= b; l++) {
        std::string_view line = file->line(size_t(l));
        // Only the first and last lines are cut at columns; the lines between are taken whole.
        size_t from = l == a ? view_byteAtColumn(line, ca, tabSpace) : 0;
        size_t to = l == b ? view_byteAtColumn(line, cb, tabSpace) : line.size();
        if (to > from)
            out.append(line.substr(from, to - from));
    }
    return out;
}

bool srcSelectionSpan(const SourceSelection &sel, long line, size_t width, size_t &from, size_t &to)
{
    if (sel.anchorLine < 1 || sel.endLine < 1)
        return false;
    long a = sel.anchorLine, b = sel.endLine;
    size_t ca = sel.startColumn, cb = sel.endColumn;
    if (b < a || (a == b && cb < ca)) {
        std::swap(a, b);
        std::swap(ca, cb);
    }
    if (line < a || line > b)
        return false;
    from = line == a ? ca : 0;
    // A line before the last extends to at least from + 1, so an empty line inside the selection
    // still shows one selected column.
    to = line == b ? cb : std::max(width, from + 1);
    return from < to;
}

bool SourceViewModel::openFile(SourceLineCache &c, const std::string &path, std::string &message)
{
    if (shown && cache == &c && path == name)
        return true;
    // The new file is acquired before close() so a failure leaves the current file, tokens and
    // selection untouched.
    std::shared_ptr<const SourceFile> next = c.acquire(path, &message);
    if (!next)
        return false;
    close();
    cache = &c;
    shown = std::move(next);
    name = path;
    chain.clear();
    clearSelection();
    namedToken = -1;
    namedLine = 1;
    top = 1;
    return true;
}

void SourceViewModel::close()
{
    if (shown && cache)
        cache->release(name);
    shown.reset();
    cache = nullptr;
    name.clear();
    chain.clear();
    top = 1;
}

void SourceViewModel::refreshFile()
{
    if (!shown || !cache)
        return;
    if (std::shared_ptr<const SourceFile> now = cache->current(name)) {
        shown = std::move(now);
        // The emptied chain is refilled only by the next scrollToLine or retokenize.
        chain.clear();
    }
}

void SourceViewModel::setRows(long r) { rowCount = r < 1 ? 1 : r; }

long SourceViewModel::maxTop() const
{
    // 100 lines and 30 rows give 71, so the last line can reach the bottom row.
    long t = long(lineCount()) - rowCount + 1;
    return t < 1 ? 1 : t;
}

void SourceViewModel::scrollToLine(long newTop)
{
    if (newTop < 1)
        return;
    top = std::min(newTop, maxTop());
    chain.clear();
    const long n = long(lineCount());
    // Fills up to rows + 1 lines; with no file lineCount is 0, so shown is never used. The first
    // line's comment state comes from the file and each later one from the line above, so a
    // comment spanning rows colours them all.
    for (long l = top; l <= n && long(chain.size()) <= rowCount; l++) {
        bool start = chain.empty() ? shown->startsInComment(size_t(l))
                                   : chain[chain.size() - 1].endInComment;
        chain.append(TokenLine(shown->line(size_t(l)), start, tokens));
    }
}

const TokenLine *SourceViewModel::rowLine(long k) const
{
    if (k < 0 || size_t(k) >= chain.size())
        return nullptr;
    return &chain[size_t(k)];
}

void SourceViewModel::clearSelection() { selection = SourceSelection(); }

bool SourceViewModel::highlightName(long line, const std::string &tokenName)
{
    if (line < 1)
        return false;
    clearSelection();
    // 0 means no named token, and it stays so when no token matches.
    namedToken = 0;
    if (!shown || size_t(line) > shown->lineCount())
        return false;
    // The line is tokenized alone, starting outside comments; only its texts and columns are used.
    TokenLine t(shown->line(size_t(line)), false, tokens);
    for (size_t i = 0; i < t.tokens.size(); i++) {
        if (t.tokens[i].text == tokenName) {
            namedToken = long(i) + 1;
            namedLine = line;
            selection = {line, line, t.columns[i], t.columns[i + 1]};
            return true;
        }
    }
    return false;
}

std::string SourceViewModel::selectionText() const
{
    return srcSelectionText(shown.get(), selection, tokens.tabSpace);
}

int SourceViewModel::findAll(const std::string &text)
{
    // A change of case sensitivity is a new search too.
    if (!lastFindFile.empty() && !name.empty() && name == lastFindFile && text == lastFindText &&
        ignoreCase == lastFindIgnoreCase)
        return 0;
    lastFindText = text;
    lastFindIgnoreCase = ignoreCase;
    lastFindFile = name;
    hitLines.clear();
    if (shown) {
        FindPattern pattern(text, ignoreCase);
        hitLines = pattern.findLines(*shown);
    }
    if (hitLines.empty()) {
        hitIndex = -1;
        namedLine = -1;
        namedToken = -1;
        return 1;
    }
    hitIndex = 0;
    namedLine = long(hitLines[0]);
    namedToken = -1;
    // namedToken -1 makes findNext start at token 0 of the first found line.
    findNext(true);
    return 1;
}

int SourceViewModel::findNext(bool forward)
{
    if (hitIndex < 0 || hitLines.empty() || !shown)
        return 0;
    const std::string &text = lastFindText;
    clearSelection();
    FindMatch match;
    bool found = false;
    {
        TokenLine line(shown->line(size_t(namedLine)), false, tokens);
        const long count = long(line.tokens.size());
        // namedToken is 1-based, so as a 0-based index it is already the token after the match's
        // first token. A match at token 3 has namedToken 4, so forward starts at 4 and backward at
        // 2.
        long from = namedToken > 0 ? (forward ? namedToken : namedToken - 2) : 0;
        if (from >= 0 && from < count)
            found = srcFindInLine(line, text, ignoreCase, size_t(from), forward, match);
    }
    // On to the next found line, wrapping; every found line is tried at most once.
    const long hits = long(hitLines.size());
    for (long tries = 0; !found && tries < hits; tries++) {
        // After hits tries the index is back at the starting line, which is then searched from its
        // first or last token, so a file with a single match finds it again.
        hitIndex = forward ? (hitIndex + 1) % hits : (hitIndex + hits - 1) % hits;
        namedLine = long(hitLines[size_t(hitIndex)]);
        TokenLine line(shown->line(size_t(namedLine)), false, tokens);
        if (line.tokens.empty())
            continue;
        found = srcFindInLine(line, text, ignoreCase, forward ? 0 : line.tokens.size() - 1, forward,
                              match);
    }
    if (!found) {
        namedToken = -1;
        return 1;
    }
    namedToken = long(match.firstToken) + 1;
    selection = {namedLine, namedLine, match.startColumn, match.endColumn};
    return 1;
}
