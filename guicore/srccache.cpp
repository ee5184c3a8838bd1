// srccache.cpp - the shared line cache: loading, line offsets, widths, eviction and the
// block-comment index.
#include "guicore/srccache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "guicore/srctoken.h"
#include "runtime/whole.h"

// Counts display columns: a tab moves to the next multiple of the tab stop and any other byte
// moves one. With tab stop 4, "ab\tc" goes 1, 2, then 2 + (4 - 2 % 4) = 4, then 5.
size_t srcTextWidth(std::string_view text, int tabStop)
{
    // A tab stop below 1 counts as 1, so the modulo never divides by zero.
    const size_t t = tabStop < 1 ? 1 : size_t(tabStop);
    size_t col = 0;
    for (char c : text)
        col += c == '\t' ? t - col % t : 1;
    return col;
}

SourceFile::SourceFile(std::string path, std::string bytes, int tabStop)
    : filePath(std::move(path)), data(std::move(bytes))
{
    // starts[0] = 0 lets line n be [starts[n-1], starts[n]); each later entry is one past a "\n",
    // or the data size for a last line without one. "a\nb" gives {0, 2, 3}, two lines; empty bytes
    // leave {0}, zero lines.
    starts.push_back(0);
    const char *p = data.data();
    const size_t n = data.size();
    size_t at = 0;
    while (at < n) {
        const void *nl = memchr(p + at, '\n', n - at);
        size_t end = nl ? size_t((const char *)nl - p) + 1 : n;
        starts.push_back(end);
        at = end;
    }
    // The widest width is fixed here for the tab stop given, so measuring with another tab stop
    // needs a new SourceFile, as setTabStop builds.
    for (size_t i = 1; i <= lineCount(); i++) {
        size_t w = srcTextWidth(lineText(i), tabStop) + (hasLineEnd(i) ? 1 : 0);
        if (w > widestWidth)
            widestWidth = w;
    }
}

std::string_view SourceFile::line(size_t n) const
{
    if (n < 1 || n > lineCount())
        return {};
    return std::string_view(data).substr(starts[n - 1], starts[n] - starts[n - 1]);
}

bool SourceFile::hasLineEnd(size_t n) const
{
    std::string_view l = line(n);
    return !l.empty() && l.back() == '\n';
}

std::string_view SourceFile::lineText(size_t n) const
{
    std::string_view l = line(n);
    // Only a "\r" right before the final "\n" is stripped; a last line without "\n" keeps any
    // trailing "\r".
    if (!l.empty() && l.back() == '\n') {
        l.remove_suffix(1);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
    }
    return l;
}

void SourceFile::buildCommentIndex() const
{
    const size_t n = lineCount();
    // Slot 0 stays unused so line numbers index directly; each slot holds the state before its
    // line is scanned, i.e. whether the line starts inside a comment.
    commentIndex.assign(n + 1, 0);
    bool state = false;
    for (size_t i = 1; i <= n; i++) {
        commentIndex[i] = state;
        // Only "/*" and "*/" change the state, so lines without both characters side by
        // side are skipped without tokenizing them.
        std::string_view l = line(i);
        bool candidate = false;
        for (size_t k = l.find('*'); k != std::string_view::npos; k = l.find('*', k + 1)) {
            if ((k > 0 && l[k - 1] == '/') || (k + 1 < l.size() && l[k + 1] == '/')) {
                candidate = true;
                break;
            }
        }
        if (candidate)
            state = tokEndsInComment(l, state);
    }
}

bool SourceFile::startsInComment(size_t n) const
{
    if (n <= 1)
        return false;  // a file starts outside comments: no index needed yet
    // call_once builds the index once even when several holders of the shared file ask at the same
    // time; later calls only read it.
    std::call_once(indexOnce, [this] { buildCommentIndex(); });
    return n >= 1 && n < commentIndex.size() && commentIndex[n];
}

SourceLineCache::SourceLineCache(int capacity, int tabStop, uint64_t maxBytes)
    : cap(capacity < 1 ? 1 : capacity), tabs(tabStop < 1 ? 1 : tabStop), maxBytes(maxBytes)
{
}

SourceLineCache::Entry *SourceLineCache::find(const std::string &path)
{
    for (Entry &e : entries)
        if (e.file->path() == path)
            return &e;
    return nullptr;
}

bool SourceLineCache::holds(const std::string &path) const
{
    return const_cast<SourceLineCache *>(this)->find(path) != nullptr;
}

int SourceLineCache::useCount(const std::string &path) const
{
    const Entry *e = const_cast<SourceLineCache *>(this)->find(path);
    return e ? e->uses : 0;
}

void SourceLineCache::makeRoom()
{
    // Drop the earliest-loaded unused files until a new one fits; files in use stay.
    for (size_t i = 0; i < entries.size() && (int)entries.size() >= cap;) {
        if (entries[i].uses == 0)
            entries.erase(entries.begin() + long(i));
        else
            i++;
    }
}

std::shared_ptr<const SourceFile> SourceLineCache::acquire(const std::string &path, std::string *message)
{
    // A held file only gains a use; it is never read again, even when it changed on disk.
    if (Entry *e = find(path)) {
        e->uses++;
        return e->file;
    }
    int fd;
    struct stat st;
    if (wholeOpenRegular(path.c_str(), &fd, &st, nullptr) != 0) {
        if (message)
            *message = "Could not Open File:" + path;
        return nullptr;
    }
    if (uint64_t(st.st_size) > maxBytes) {
        close(fd);
        if (message)
            *message = "File too large to show (more than " + std::to_string(maxBytes >> 20) +
                       " MiB):" + path;
        return nullptr;
    }
    std::string bytes;
    bytes.resize(size_t(st.st_size));
    size_t got = 0;
    // A file that grows while it is read is cut at its size when opened; a read error ends
    // the file at what was read.
    wholeRead(fd, bytes.data(), bytes.size(), &got);
    close(fd);
    bytes.resize(got);
    // makeRoom runs before the push, so the new entry, which starts with one use, cannot be
    // dropped by this call.
    makeRoom();
    loadCount++;
    entries.push_back({std::make_shared<const SourceFile>(path, std::move(bytes), tabs), 1});
    return entries.back().file;
}

void SourceLineCache::release(const std::string &path)
{
    // A path not held, or one with no uses, changes nothing, so uses never go below 0.
    if (Entry *e = find(path))
        if (e->uses > 0)
            e->uses--;
}

void SourceLineCache::setTabStop(int tabStop)
{
    int t = tabStop < 1 ? 1 : tabStop;
    if (t == tabs)
        return;
    tabs = t;
    // Each entry gets a new SourceFile built from its bytes and keeps its use count; holders keep
    // the old object until they call current.
    for (Entry &e : entries)
        e.file = std::make_shared<const SourceFile>(e.file->path(), e.file->bytes(), tabs);
}

std::shared_ptr<const SourceFile> SourceLineCache::current(const std::string &path) const
{
    const Entry *e = const_cast<SourceLineCache *>(this)->find(path);
    return e ? e->file : nullptr;
}
