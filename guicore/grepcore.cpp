// grepcore.cpp - the Doroz Evur search: file set, matching per line, comment carry, results.
#include "guicore/grepcore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "guicore/dirhelp.h"
#include "guicore/srctoken.h"
#include "project/cpars.h"
#include "runtime/fil.h"
#include "runtime/whole.h"

const char *const GREP_GETTING_FILES = "Getting Files.....";
const char *const GREP_TERMINATED = "*** Search Terminated Early ***";
const char *const GREP_STOP_FIRST = "Stop the search first to close this window";
const char *const GREP_NOTHING_TO_SEARCH_TEXT =
    "No part of source selected to search\nNeed to select atleast one of following: Code "
    "and/or Comments and/or Strings";
const char *const GREP_NOTHING_TO_SEARCH_CAPTION = "Nothing to Search";
const char *const GREP_TOO_MANY_TOKENS_CAPTION = "Search Text Too Long";

namespace {

namespace fs = std::filesystem;

// The delimiters of search texts and lines, as a table for the per-byte test.
struct grep_DelimiterTable {
    bool is[256] = {};
    grep_DelimiterTable()
    {
        for (unsigned char c : std::string_view("(){}\t;:><\"'\n\r*/#.-+=,&![]|\\ "))
            is[c] = true;
    }
};
const grep_DelimiterTable grep_delimiters;

char grep_lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

std::string grep_lowered(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = grep_lower(c);
    return out;
}

// Reads a whole file as bytes; false when it cannot be read or is too large.
bool grep_readFile(const std::string &path, std::string &out)
{
    // Only a regular file: a FIFO among the files would wait for a writer forever.
    int fd;
    struct stat st;
    if (wholeOpenRegular(path.c_str(), &fd, &st, nullptr) != 0)
        return false;
    if ((unsigned long long)st.st_size > GREP_MAX_FILE_BYTES) {
        close(fd);
        return false;
    }
    out.resize((size_t)st.st_size);
    size_t got = 0;
    // A file that shrank while it was read, or failed part way, is searched as far as it
    // was read; one that grew is searched as large as it was when it was opened.
    wholeRead(fd, out.data(), out.size(), &got);
    out.resize(got);
    close(fd);
    return true;
}

bool grep_isBinary(const std::string &bytes)
{
    size_t n = std::min(bytes.size(), GREP_BINARY_PROBE);
    return std::memchr(bytes.data(), '\0', n) != nullptr;
}

}  // namespace

bool grepIsDelimiter(unsigned char c) { return grep_delimiters.is[c]; }

std::vector<std::string_view> grepSplitTokens(std::string_view text)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        if (grepIsDelimiter((unsigned char)text[i])) {
            out.push_back(text.substr(i, 1));
            i++;
            continue;
        }
        size_t j = i;
        while (j < text.size() && !grepIsDelimiter((unsigned char)text[j]))
            j++;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

std::vector<std::string> grepSplitMasks(const std::string &text)
{
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos)
            comma = text.size();
        std::string mask = text.substr(from, comma - from);
        size_t a = mask.find_first_not_of(" \t");
        size_t b = mask.find_last_not_of(" \t");
        if (a != std::string::npos)
            out.push_back(mask.substr(a, b - a + 1));
        from = comma + 1;
    }
    return out;
}

std::string grepDisplayLine(const std::string &file, unsigned long line, std::string_view text,
                            bool fullPath, const std::string &shown)
{
    std::string out = fullPath ? file : !shown.empty() ? shown
                                                       : filLeafPart(file);
    out += " (";
    out += std::to_string(line);
    out += "): ";
    size_t at = out.size();
    out += text;
    std::replace(out.begin() + (long)at, out.end(), '\t', ' ');
    return out;
}

bool grepCommentAfter(std::string_view line, bool inComment)
{
    // Most lines hold neither "/*" nor "*/": their state carries over unchanged without the
    // tokenizer, whose answer they would get anyway.
    const char *probe = inComment ? "*/" : "/*";
    if (line.find(probe) == std::string_view::npos)
        return inComment;
    return tokEndsInComment(line, inComment);
}

std::string grepSearchingText(const std::string &file) { return "Searching file: " + file; }
std::string grepCouldNotOpenText(const std::string &file) { return "Could not Open File: " + file; }
std::string grepFoundText(size_t count) { return std::to_string(count) + " occurrences found"; }
std::string grepCanceledText(size_t count)
{
    return "Doroz Evur Canceled after " + std::to_string(count) + " occurrences were found";
}
std::string grepRefusedText(const std::string &why) { return "Search text refused: " + why; }
std::string grepStatusLine(const std::string &status, bool closeRefused)
{
    return closeRefused ? std::string(GREP_STOP_FIRST) + " - " + status : status;
}
std::string grepTitle(const std::string &text) { return "Doroz Evur: \"" + text + "\""; }
std::string grepTooManyTokensText(size_t tokens)
{
    return "The search text has " + std::to_string(tokens) + " words and separators; at most " +
           std::to_string(GREP_MAX_TOKENS) + " are searched for.";
}

GrepListLayout grepListLayout(int width, int height, int lineHeight, int charWidth, size_t count,
                              size_t longest)
{
    GrepListLayout l;
    if (lineHeight < 1)
        lineHeight = 1;
    if (charWidth < 1)
        charWidth = 1;
    int h = height - lineHeight / 2 - 23;
    l.rows = std::max(1, (h + lineHeight - 1) / lineHeight);
    l.columns = std::max(1, (width - 20) / charWidth);
    if (count == 0 || longest <= 1)
        return l;
    int total = (int)std::min<size_t>(count, 0x7fffffff);
    int rows = std::min(l.rows, total);
    l.vVisible = rows;
    l.vTotal = total;
    l.vPage = rows;
    l.hVisible = l.columns;
    l.hTotal = (int)std::min<size_t>(longest, 0x7fffffff);
    l.hPage = l.columns;
    return l;
}

long grepRowAt(int y, int lineHeight, long first, size_t count)
{
    if (lineHeight < 1 || y < 0)
        return -1;
    long k = (y + lineHeight - 1) / lineHeight + first;
    if (k <= 0 || (size_t)k > count)
        return -1;
    return k - 1;
}

// ---- GrepSearch ------------------------------------------------------------------------

// The patterns of one search, compiled once when it starts.
struct GrepSearch::Compiled {
    bool regex = false;
    SearchPattern pattern;             // regular-expression mode
    std::vector<SearchPattern> words;  // token mode: the pattern of word k + 1
    bool exact = false;
    // A piece of plain text that every matching line holds (case folded when fold): lines
    // without it are not tokenized. Empty when the words are all wildcards.
    std::string needle;
    bool fold = false;
    std::string lowered;  // the current file's bytes, lowered when fold
};

namespace {
const GrepMatch grep_noMatch;
}

const GrepMatch &GrepSearch::matched(size_t i) const { return i < all.size() ? all[i] : grep_noMatch; }

const GrepMatch &GrepSearch::result(size_t i) const
{
    return i < results.size() ? all[results[i]] : grep_noMatch;
}

GrepSearch::GrepSearch() = default;
GrepSearch::~GrepSearch() = default;

void GrepSearch::yield()
{
    if (hooks.yield)
        hooks.yield();
}

void GrepSearch::status(const std::string &s)
{
    if (hooks.status)
        hooks.status(s);
}

void GrepSearch::clearResults()
{
    all.clear();
    results.clear();
    longest = 1;
}

bool GrepSearch::stop()
{
    if (!searchingFlag)
        return false;
    searchingFlag = false;
    return true;
}

int GrepSearch::check(const GrepOptions &o) const
{
    if (runningFlag)
        return GREP_BUSY;
    if (!o.searchIn.any())
        return GREP_NOTHING_TO_SEARCH;
    if (o.text.empty())
        return GREP_EMPTY_TEXT;
    if (!o.regex && grepSplitTokens(o.text).size() > GREP_MAX_TOKENS)
        return GREP_TOO_MANY_TOKENS;
    return GREP_OK;
}

int GrepSearch::search(const GrepOptions &o)
{
    if (int refused = check(o))
        return refused;
    std::vector<std::string_view> tokens = grepSplitTokens(o.text);

    // From here on the lists are this search's: nothing else may start one until it returns.
    runningFlag = true;
    searchingFlag = true;
    options = o;
    in = o.searchIn;
    status(GREP_GETTING_FILES);
    clearResults();
    text = o.text;
    readCount = 0;

    // A pattern the library or the limits refuse would match nothing: the search then reads
    // no file and says why, rather than report 0 occurrences as if it had looked. The
    // patterns live on this call's stack: a yield cannot free them under the scan.
    std::string refusal;
    auto c = std::make_unique<Compiled>();
    c->regex = o.regex;
    c->exact = o.wholeWords;
    c->fold = !o.matchCase;
    if (o.regex) {
        if (c->pattern.compile(o.text.c_str()) != PATTERN_OK)
            refusal = c->pattern.message();
    } else {
        const size_t n = tokens.size();
        for (size_t k = 0; k < n; k++) {
            int placement = n == 1       ? PATTERN_CONTAINS
                            : k == 0     ? PATTERN_ENDS
                            : k == n - 1 ? PATTERN_BEGINS
                                         : PATTERN_IS;
            SearchPattern p;
            if (p.fromText(std::string(tokens[k]).c_str(), c->fold, placement, c->exact) != PATTERN_OK &&
                refusal.empty())
                refusal = p.message();
            c->words.push_back(std::move(p));
            // Every word matches inside a token of the line, so each plain piece of it
            // (between "*" and "?") is in the line too; the longest one filters best.
            size_t from = 0;
            std::string_view w = tokens[k];
            while (from <= w.size()) {
                size_t wild = w.find_first_of("*?", from);
                if (wild == std::string_view::npos)
                    wild = w.size();
                if (wild - from > c->needle.size())
                    c->needle = std::string(w.substr(from, wild - from));
                from = wild + 1;
            }
        }
        if (c->fold)
            c->needle = grep_lowered(c->needle);
    }
    if (!refusal.empty()) {
        searchingFlag = false;
        runningFlag = false;
        status(grepRefusedText(refusal));
        return GREP_BAD_PATTERN;
    }
    if (o.analyzedFiles) {
        // A snapshot: the window may hand over a new list during a yield.
        std::vector<std::string> files = hasAnalyzedFiles ? analyzedFiles : std::vector<std::string>();
        nameFiles(files, true);
        for (size_t i = 0; i < files.size() && searchingFlag; i++)
            searchFile(files[i], *c);
    } else {
        folderFiles.clear();
        shownNames.clear();
        searchFolders(grepSplitMasks(o.masks), *c);
        nameFiles(folderFiles, false);
        rebuildDisplayLines(showFullPath);
    }
    int result = searchingFlag ? GREP_OK : GREP_STOPPED;
    if (searchingFlag) {
        searchingFlag = false;
        status(grepFoundText(results.size()));
    } else {
        status(grepCanceledText(results.size()));
    }
    runningFlag = false;
    return result;
}

void GrepSearch::searchFolders(const std::vector<std::string> &masks, Compiled &c)
{
    // Depth first, each folder's files before its sub-folders, one folder between yields:
    // the order of listing every folder first, and Stop ends the walk at once. A link to a
    // folder is searched but never entered, so a link to a parent cannot make it endless.
    struct Folder {
        std::string path;
        bool walk;
    };
    std::vector<Folder> pending{{options.directory, true}};
    while (!pending.empty() && searchingFlag) {
        Folder folder = std::move(pending.back());
        pending.pop_back();
        std::vector<std::string> files;
        dirListFiles(folder.path, files, masks);
        for (size_t i = 0; i < files.size() && searchingFlag; i++) {
            folderFiles.push_back(files[i]);
            searchFile(files[i], c);
        }
        if (options.subdirs && folder.walk && searchingFlag) {
            std::vector<std::string> subdirs;
            dirListSubdirs(folder.path, subdirs);
            for (size_t k = subdirs.size(); k > 0; k--) {
                std::error_code ec;
                bool link = fs::is_symlink(fs::symlink_status(subdirs[k - 1], ec));
                pending.push_back({subdirs[k - 1], !link});
            }
        }
        yield();
    }
}

void GrepSearch::searchFile(const std::string &file, Compiled &c)
{
    status(grepSearchingText(file));
    std::string bytes;
    if (!grep_readFile(file, bytes)) {
        status(grepCouldNotOpenText(file));
        yield();
        return;
    }
    readCount++;
    if (grep_isBinary(bytes)) {
        yield();
        return;
    }
    const std::string *hay = &bytes;
    if (!c.regex && c.fold && !c.needle.empty()) {
        c.lowered.resize(bytes.size());
        std::transform(bytes.begin(), bytes.end(), c.lowered.begin(), grep_lower);
        hay = &c.lowered;
    }
    const size_t nWords = c.words.size();
    bool inComment = false;
    unsigned long lineNumber = 0;
    size_t at = 0;
    const size_t size = bytes.size();
    while (at < size) {
        const char *start = bytes.data() + at;
        const char *nl = static_cast<const char *>(std::memchr(start, '\n', size - at));
        size_t end = nl ? (size_t)(nl - bytes.data()) : size;
        size_t next = nl ? end + 1 : size;
        size_t textEnd = (nl && end > at && bytes[end - 1] == '\r') ? end - 1 : end;
        lineNumber++;
        std::string_view line(start, textEnd - at);
        bool hit = false;
        if (c.regex) {
            // One search over the line; an empty match there is no match, so the search goes
            // on after it.
            hit = c.pattern.findNonEmpty(line.data(), line.size(), nullptr, nullptr);
        } else if (c.needle.empty() ||
                   std::string_view(hay->data() + at, textEnd - at).find(c.needle) !=
                       std::string_view::npos) {
            size_t m = 0, i = 0;
            while (i < line.size()) {
                size_t j = i + 1;
                if (!grepIsDelimiter((unsigned char)line[i]))
                    while (j < line.size() && !grepIsDelimiter((unsigned char)line[j]))
                        j++;
                if (c.words[m].match(line.data() + i, j - i, c.exact) > 0) {
                    if (++m == nWords) {
                        hit = true;
                        break;
                    }
                } else if (m > 0) {
                    // A phrase restarts after the token that broke it, never at it.
                    m = 0;
                }
                i = j;
            }
        }
        if (hit) {
            recordLine(file, lineNumber, line, inComment);
            if (hooks.recorded)
                hooks.recorded();
            yield();
        }
        inComment = grepCommentAfter(std::string_view(start, next - at), inComment);
        if (lineNumber % GREP_YIELD_LINES == 0)
            yield();
        at = next;
    }
    yield();
}

bool GrepSearch::keep(const GrepMatch &m) const
{
    if (in.all())
        return true;
    std::string line = m.text, word = text;
    if (!options.matchCase) {
        line = grep_lowered(line);
        word = grep_lowered(word);
    }
    size_t pos = line.find(word);
    if (word.empty() || pos == std::string::npos)
        return false;
    TokenOptions to;
    to.tabSpace = 1;  // tabs after "#" stay one byte, so token lengths are byte counts
    TokenLine tokens(m.text, m.inComment, to);
    bool active = true;
    if (in.statements != in.inactive && hooks.lineActive)
        active = hooks.lineActive(m.file, m.line) != 0;
    // Occurrences come in order: the token walk goes on from the last one, so a long line
    // with many occurrences costs one pass over its tokens.
    size_t k = 0, reach = tokens.tokens.empty() ? 0 : tokens.tokens[0].text.size();
    for (; pos != std::string::npos; pos = line.find(word, pos + 1)) {
        while (k < tokens.tokens.size() && reach < pos + 1)
            if (++k < tokens.tokens.size())
                reach += tokens.tokens[k].text.size();
        if (k >= tokens.tokens.size())
            break;
        const SourceToken *t = &tokens.tokens[k];
        bool comment = t->colour == TOK_COMMENT;
        bool string = !comment && (t->colour == TOK_STRING || t->inString);
        if ((in.comments && comment) || (in.strings && string) ||
            (in.inactive && !active && !comment && !string) ||
            (in.statements && active && !comment && !string))
            return true;
    }
    return false;
}

void GrepSearch::addResult(size_t index)
{
    results.push_back(index);
    longest = std::max(longest, all[index].display.size());
}

void GrepSearch::recordLine(const std::string &file, unsigned long line, std::string_view lineText,
                            bool inComment)
{
    GrepMatch m;
    m.file = file;
    m.line = line;
    m.text = std::string(lineText);
    m.inComment = inComment;
    m.display = displayOf(m);
    all.push_back(std::move(m));
    if (keep(all.back()))
        addResult(all.size() - 1);
}

void GrepSearch::refilter(const GrepSearchIn &searchIn)
{
    in = searchIn;
    if (all.empty())
        return;
    results.clear();
    longest = 1;
    for (size_t i = 0; i < all.size(); i++)
        if (keep(all[i]))
            addResult(i);
}

void GrepSearch::nameFiles(const std::vector<std::string> &files, bool database)
{
    shownNames.clear();
    std::vector<std::string> shown = placeShownNames(files, {});
    for (size_t i = 0; i < files.size(); i++) {
        std::string named = database && hooks.shownName ? hooks.shownName(files[i]) : "";
        shownNames.emplace(files[i], named.empty() ? shown[i] : named);
    }
}

std::string GrepSearch::displayOf(const GrepMatch &m) const
{
    auto it = shownNames.find(m.file);
    return grepDisplayLine(m.file, m.line, m.text, showFullPath,
                           it != shownNames.end() ? it->second : std::string());
}

int GrepSearch::rebuildDisplayLines(bool fullPath)
{
    showFullPath = fullPath;
    for (GrepMatch &m : all)
        m.display = displayOf(m);
    longest = 1;
    for (size_t i : results)
        longest = std::max(longest, all[i].display.size());
    return (int)all.size();
}
