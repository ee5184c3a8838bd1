// srcview.h - what a source view decides, without the toolkit: the shown file and its
// visible tokenized lines, scrolling and centring arithmetic, hit tests, the selection and
// its text, the named range and the find state. SourceTextCanvas draws this model.
//
// Lines count from 1, rows (visible lines) from 0, display columns from 0 (a tab widened to
// the next multiple of the tab space; other bytes one column each). The text area starts at
// y = labelHeight + 2; row k lies at labelHeight + 2 + k * lineHeight; text starts at
// x = 10, or 10 + 7 character widths with line numbers, less the horizontal scroll.
//
// The model holds the file through the line cache: openFile acquires the new file before it
// releases the old one, so a failed open keeps the file shown. The owner calls close (or
// clear) before the cache goes away.
#ifndef VLK_GUI_SRCVIEW_H
#define VLK_GUI_SRCVIEW_H

#include <memory>
#include <string>
#include <vector>

#include "guicore/srccache.h"
#include "guicore/srcfind.h"
#include "guicore/srctoken.h"

struct SourceMetrics {
    int labelHeight = 0;
    int lineHeight = 1;
    int charWidth = 1;
    bool lineNumbers = true;
    long hScroll = 0;  // pixels: horizontal position times charWidth
};

long srcTextLeft(const SourceMetrics &m);
// Row of a pointer at y: a pointer just above the text area still counts as row 0.
long srcRowAt(const SourceMetrics &m, int y);
// Rows a window of height h shows, with scroll bar thickness s.
long srcRowsForHeight(const SourceMetrics &m, int h, int s);
// The top line that centres line in a window of height h (at least 1).
long srcCentredTop(long line, int h, int lineHeight);

// The Go To Line dialog's text: digits only (blanks around them allowed), at most 9 of
// them; false for anything else, so a non-number moves nowhere.
bool srcParseLineNumber(const std::string &text, long *line);

// Where Go To Line goes in a file of lines lines when asked for line asked: that line, or
// the nearest one the file has (line 0 is the first); status is the File Browser's status
// text, which says the file's length when the line asked is past its end ("" otherwise).
// A file without lines has nothing to go to: line is 0.
struct GoToLineTarget {
    long line = 0;
    std::string status;
};
GoToLineTarget srcGoToLineTarget(long asked, size_t lines);

struct TokenHit {
    bool onToken = false;  // false beyond the last token
    size_t token = 0;      // 0-based index of the token under the pointer
    size_t column = 0;     // display columns up to the end of that token (the row's width
                           // beyond the last token)
    size_t under = 0;      // display column of the character under the pointer
};
TokenHit srcHitToken(const SourceMetrics &m, const TokenLine &line, int x);

struct SourceSelection {
    long anchorLine = -1;  // -1: nothing selected
    long endLine = -1;
    size_t startColumn = 0;  // on anchorLine
    size_t endColumn = 0;    // on endLine
};

// The selected text of file: raw bytes, tabs kept. No anchor gives ""; lines below 1 count
// as 1 and lines past the end as the last. A boundary inside a tab's span takes the tab in
// at the end of the range and leaves it out at the start.
std::string srcSelectionText(const SourceFile *file, const SourceSelection &sel, int tabSpace);
// Display columns [from, to) of line covered by the selection; false when none. A line
// wholly inside a several-line selection is covered up to `width`.
bool srcSelectionSpan(const SourceSelection &sel, long line, size_t width, size_t &from, size_t &to);

class SourceViewModel {
public:
    SourceViewModel() = default;
    ~SourceViewModel() { close(); }
    SourceViewModel(const SourceViewModel &) = delete;
    SourceViewModel &operator=(const SourceViewModel &) = delete;

    // Settings.
    TokenOptions tokens;
    bool lineNumbers = true;

    // Shows path. The same path as now is not reloaded. On failure returns false with the
    // message and keeps what was shown.
    bool openFile(SourceLineCache &cache, const std::string &path, std::string &message);
    // Shows no file; releases the one shown.
    void close();
    // Takes the cache's current copy of the file shown (after the cache's tab stop changed).
    void refreshFile();
    SourceLineCache *lineCache() const { return cache; }

    const SourceFile *file() const { return shown.get(); }
    const std::string &fileName() const { return name; }
    size_t lineCount() const { return shown ? shown->lineCount() : 0; }
    size_t widest() const { return shown ? shown->widest() : 0; }

    // Rows the window shows (at least 1); sets the scroll range.
    void setRows(long rows);
    long rows() const { return rowCount; }
    long topLine() const { return top; }
    long maxTop() const;
    // Makes line newTop (clamped to the scroll range) the first row and tokenizes the
    // rows shown (rows + 1 lines).
    void scrollToLine(long newTop);
    // Re-tokenizes the rows shown (after a change of settings).
    void retokenize() { scrollToLine(top); }
    const TokenChain &visible() const { return chain; }
    // The visible line of row k, or null.
    const TokenLine *rowLine(long k) const;

    // Selection, named range, marker.
    SourceSelection selection;
    long markedLine = -1;
    long namedLine = -1;
    long namedToken = -1;  // 1-based; -1 or 0 when none
    void clearSelection();
    // The first token of line whose text equals name becomes the named range and the
    // selection; false when none.
    bool highlightName(long line, const std::string &tokenName);
    std::string selectionText() const;

    // Find.
    bool ignoreCase = true;
    std::string lastFindText, lastFindFile;
    bool lastFindIgnoreCase = true;
    std::vector<size_t> hitLines;
    long hitIndex = -1;
    // 1 when it searched, 0 when the text and the file are those of the last search.
    int findAll(const std::string &text);
    // 0 when no search was made; 1 when it moved (the match, when found, is the selection
    // and the named range; the caller centres namedLine).
    int findNext(bool forward);

private:
    SourceLineCache *cache = nullptr;
    std::shared_ptr<const SourceFile> shown;
    std::string name;
    long rowCount = 1;
    long top = 1;
    TokenChain chain;
};

#endif
