// grepcore.h - the Doroz Evur search without the toolkit: the file set (the analysed files,
// or a folder's files by masks, with its sub-folders), token and phrase or regular-expression
// matching per line, the block-comment state carried from line to line, the matched lines
// with the Search In filter, re-filtering, display lines and the status texts.
//
// A GrepSearch owns its compiled patterns: it compiles them once when a search starts, and
// nothing another window compiles meanwhile changes them. Lines are physical lines, ended
// by "\n" (a "\r" before it belongs to the line end) and never split, as in the source views.
//
// The search runs on the caller's thread and calls hooks.yield at fixed points (every 1000
// lines, after every recorded line, after every folder and every file), where a window lets
// pending events run: stop() called from there ends the search after the current file, and
// refilter() or rebuildDisplayLines() called from there act on the lines recorded so far.
// While search() runs, running() is true and a second search() is refused (GREP_BUSY)
// without touching any list: the owner must keep the object alive until search() returns.
// The compiled patterns and the bytes of the file being scanned belong to the running
// search() itself, so nothing done during a yield frees what the scan reads.
//
// A pattern that the library or the pattern limits refuse (pattern.h) ends the search before
// any file is read, with the reason in the status ("Search text refused: ...").
// Search texts of more than GREP_MAX_TOKENS tokens are refused (GREP_TOO_MANY_TOKENS). A
// file with a NUL byte in its first 4 KiB is skipped as binary; one larger than
// GREP_MAX_FILE_BYTES or that cannot be read is skipped with the status "Could not Open
// File: %s". Folder links are listed (their files searched) but never entered, so a link to
// a parent folder cannot make the walk endless.
#ifndef VLK_GUI_GREPCORE_H
#define VLK_GUI_GREPCORE_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "guicore/pattern.h"

enum {
    GREP_OK = 0,                 // the search ran over every file
    GREP_STOPPED = 1,            // stop() ended it early
    GREP_BUSY = 2,               // a search of this object is running: nothing done
    GREP_NOTHING_TO_SEARCH = 3,  // no Search In box set (grepNothingToSearchText)
    GREP_EMPTY_TEXT = 4,         // no search text: nothing done, silently
    GREP_TOO_MANY_TOKENS = 5,    // more than GREP_MAX_TOKENS tokens (grepTooManyTokensText)
    GREP_BAD_PATTERN = 6,        // a pattern was refused: no file read, the reason in the status
};

constexpr size_t GREP_MAX_TOKENS = 256;
constexpr size_t GREP_BINARY_PROBE = 4096;
constexpr unsigned long long GREP_MAX_FILE_BYTES = 256ull << 20;
constexpr unsigned long GREP_YIELD_LINES = 1000;

// The Search In boxes.
struct GrepSearchIn {
    bool comments = true, strings = true, statements = true, inactive = true;
    bool all() const { return comments && strings && statements && inactive; }
    bool any() const { return comments || strings || statements || inactive; }
};

// The control values a search starts from.
struct GrepOptions {
    std::string text;
    bool matchCase = false;
    bool wholeWords = false;
    bool regex = false;
    bool analyzedFiles = false;  // search the analysed files, else the folder
    std::string directory;
    std::string masks = "*.c, *.cpp, *.h";
    bool subdirs = false;
    GrepSearchIn searchIn;
};

// What the search asks of its window; every hook may be empty.
struct GrepHooks {
    std::function<void()> yield;                      // let pending events run
    std::function<void(const std::string &)> status;  // the window's status text
    std::function<void()> recorded;                   // a line was added to the results
    // 1 when the line is active code, 0 when the preprocessor skipped it.
    std::function<int(const std::string &file, unsigned long line)> lineActive;
    // The name the database gives one of its files (the analysed files' names then match
    // the locator's); empty, or no hook: the names are worked out from the files searched.
    std::function<std::string(const std::string &file)> shownName;
};

struct GrepMatch {
    std::string display;  // "name (12): text"
    std::string file;
    unsigned long line = 0;
    std::string text;        // the line without its line end
    bool inComment = false;  // the line starts inside a block comment
};

// The tokens of a search text or a line: each delimiter byte is a token of its own, every
// maximal run of other bytes one token.
bool grepIsDelimiter(unsigned char c);
std::vector<std::string_view> grepSplitTokens(std::string_view text);
// The masks of the "File(s):" text: cut at ",", blanks trimmed at both ends of each mask;
// empty masks are dropped.
std::vector<std::string> grepSplitMasks(const std::string &text);
// "name (12): text" with the path cut after its last "/" unless fullPath, tabs as blanks;
// a shown name, when given, stands for the cut path (it tells files of one name apart).
std::string grepDisplayLine(const std::string &file, unsigned long line, std::string_view text,
                            bool fullPath, const std::string &shown = std::string());

// The block-comment state after a line that starts in state inComment.
bool grepCommentAfter(std::string_view line, bool inComment);

// Status texts.
std::string grepSearchingText(const std::string &file);
std::string grepCouldNotOpenText(const std::string &file);
std::string grepFoundText(size_t count);
std::string grepCanceledText(size_t count);
std::string grepRefusedText(const std::string &why);
// The status line during a search: once a close of the window was refused, the refusal
// stays in front of the file being searched until the search ends.
std::string grepStatusLine(const std::string &status, bool closeRefused);
extern const char *const GREP_STOP_FIRST;
std::string grepTitle(const std::string &text);  // the window title during and after a search
extern const char *const GREP_GETTING_FILES;
extern const char *const GREP_TERMINATED;
extern const char *const GREP_NOTHING_TO_SEARCH_TEXT;
extern const char *const GREP_NOTHING_TO_SEARCH_CAPTION;
extern const char *const GREP_TOO_MANY_TOKENS_CAPTION;
std::string grepTooManyTokensText(size_t tokens);

// The result list's geometry: rows fully or partly shown and columns of text for a list of
// w by h pixels; the scroll ranges for count results of which the longest is longest.
struct GrepListLayout {
    int rows = 1, columns = 1;
    int vVisible = 1, vTotal = 1, vPage = 1;
    int hVisible = 1, hTotal = 1, hPage = 1;
};
GrepListLayout grepListLayout(int width, int height, int lineHeight, int charWidth, size_t count,
                              size_t longest);
// The result under y (canvas pixels) with the list scrolled to first; -1 when none.
long grepRowAt(int y, int lineHeight, long first, size_t count);

class GrepSearch {
public:
    GrepSearch();
    ~GrepSearch();
    GrepSearch(const GrepSearch &) = delete;
    GrepSearch &operator=(const GrepSearch &) = delete;

    GrepHooks hooks;
    // The database's files handed over by the window; null list when it has none.
    bool hasAnalyzedFiles = false;
    std::vector<std::string> analyzedFiles;
    bool showFullPath = false;

    // The refusal search() would give these options (GREP_OK when it would run).
    int check(const GrepOptions &options) const;
    // Runs a search; GREP_OK, GREP_STOPPED or the refusal.
    int search(const GrepOptions &options);
    // Ends a running search after its current file; false when none was searching.
    bool stop();
    bool searching() const { return searchingFlag; }
    bool running() const { return runningFlag; }

    // Empties the matched lines and the results.
    void clearResults();
    // Appends one matched line; it joins the results when it passes the Search In filter.
    void recordLine(const std::string &file, unsigned long line, std::string_view text,
                    bool inComment);
    // Applies the Search In boxes again to the matched lines of the last search.
    void refilter(const GrepSearchIn &searchIn);
    // The display lines in the other file name form; the number of matched lines.
    int rebuildDisplayLines(bool fullPath);

    const std::string &searchText() const { return text; }
    const GrepSearchIn &searchIn() const { return in; }
    bool matchCase() const { return options.matchCase; }
    // Line i of the matched lines or of the results; an empty match when there is no line
    // i (a caller may hold an index from before a refilter or a new search).
    size_t matchedCount() const { return all.size(); }
    const GrepMatch &matched(size_t i) const;
    size_t resultCount() const { return results.size(); }
    const GrepMatch &result(size_t i) const;
    size_t longestResult() const { return longest; }
    const std::vector<std::string> &directoryFiles() const { return folderFiles; }
    // Files read by the last search (tests count them).
    size_t filesRead() const { return readCount; }

private:
    GrepOptions options;
    GrepSearchIn in;
    std::string text;
    bool searchingFlag = false;
    bool runningFlag = false;
    std::vector<GrepMatch> all;
    std::vector<size_t> results;
    size_t longest = 1;
    std::vector<std::string> folderFiles;
    // The names that tell the searched files of one base name apart (database/place.h):
    // for the analysed files from the start, for a folder's once its walk has ended.
    std::unordered_map<std::string, std::string> shownNames;
    size_t readCount = 0;
    struct Compiled;

    bool keep(const GrepMatch &m) const;
    void addResult(size_t index);
    void searchFile(const std::string &file, Compiled &c);
    void searchFolders(const std::vector<std::string> &masks, Compiled &c);
    void yield();
    void status(const std::string &s);
    void nameFiles(const std::vector<std::string> &files, bool database);
    std::string displayOf(const GrepMatch &m) const;
};

#endif
