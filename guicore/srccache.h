// srccache.h - the line cache of the source views: the bytes of recently shown files with
// the offsets of their physical lines, shared by every view of the browser.
//
// A file is read once, as bytes, and never split: a line ends at "\n" (a "\r" just before it
// belongs to the line end), so line numbers agree with the analyzer's and with text search.
// Line n (from 1) is given with or without its line end. Widths are display columns, a tab
// advancing to the next multiple of the cache's tab stop and a line end counting one.
//
// acquire hands out shared ownership of an immutable SourceFile: a file stays valid for its
// holder whatever the cache does afterwards. Every successful acquire is matched by one
// release of the same path; release of a path not in use changes nothing. The cache holds at
// most `capacity` files that nobody uses: when it is full, acquiring a new file first drops
// the earliest-loaded unused ones. A file in use is never dropped, so with every file in use
// a new one is still loaded and kept (the cache then holds more than `capacity` for a while).
// The cache never re-reads a file it holds. Paths are compared as exact strings.
//
// Failures: a file that cannot be read, or one larger than the size limit (256 MiB, the
// limit of every program that shows sources: FIL_SHOWN_SOURCE_MAX), is not loaded; acquire
// returns null and a message for the user.
#ifndef VLK_GUI_SRCCACHE_H
#define VLK_GUI_SRCCACHE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fil.h"

class SourceFile {
public:
    SourceFile(std::string path, std::string bytes, int tabStop);

    const std::string &path() const { return filePath; }
    const std::string &bytes() const { return data; }
    size_t lineCount() const { return starts.size() - 1; }
    // Line n (1 .. lineCount) with its line end; empty out of range.
    std::string_view line(size_t n) const;
    // Line n without its line end ("\n" or "\r\n").
    std::string_view lineText(size_t n) const;
    bool hasLineEnd(size_t n) const;
    // The widest line in display columns, line end counted as one column.
    size_t widest() const { return widestWidth; }
    // Whether line n starts inside a block comment, as a tokenization of the whole file
    // from its first line finds it. The index is built on the first call, in one forward
    // pass, and shared by every holder; lines out of range give false.
    bool startsInComment(size_t n) const;

private:
    std::string filePath;
    std::string data;
    std::vector<size_t> starts;  // line n is [starts[n-1], starts[n])
    size_t widestWidth = 0;
    mutable std::once_flag indexOnce;
    mutable std::vector<uint8_t> commentIndex;
    void buildCommentIndex() const;
};

// Display width of text with tabs to the next multiple of tabStop (tabStop < 1 as 1).
size_t srcTextWidth(std::string_view text, int tabStop);

class SourceLineCache {
public:
    static constexpr uint64_t defaultMaxBytes = FIL_SHOWN_SOURCE_MAX;

    explicit SourceLineCache(int capacity = 25, int tabStop = 2,
                             uint64_t maxBytes = defaultMaxBytes);

    int tabStop() const { return tabs; }
    int capacity() const { return cap; }
    // A new tab stop: every file held is measured again (from the bytes it holds, never
    // re-read). Holders keep the file they have until they take the new one (current).
    void setTabStop(int tabStop);
    // The file the cache holds for path now, without counting a use; null when none.
    std::shared_ptr<const SourceFile> current(const std::string &path) const;

    // The file of that path, loaded when not held; null with a message when it cannot be.
    std::shared_ptr<const SourceFile> acquire(const std::string &path, std::string *message = nullptr);
    void release(const std::string &path);

    int fileCount() const { return (int)entries.size(); }
    bool holds(const std::string &path) const;
    int useCount(const std::string &path) const;
    // How many times files were read from disk (for tests and the benchmark).
    int loads() const { return loadCount; }

private:
    struct Entry {
        std::shared_ptr<const SourceFile> file;
        int uses = 0;
    };
    int cap;
    int tabs;
    uint64_t maxBytes;
    int loadCount = 0;
    std::vector<Entry> entries;  // in load order, oldest first
    Entry *find(const std::string &path);
    void makeRoom();
};

#endif
