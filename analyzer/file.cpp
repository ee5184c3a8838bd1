// file.cpp - source file loading: one read per file, normalised in place.
#include "analyzer/file.h"

#include "runtime/mem.h"
#include "runtime/whole.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

// The first "??" in text[0, n), or null; found through the '?' bytes alone, which are
// few in source text, where a general substring search costs a multiple of that.
static const char *file_findTrigraph(const char *text, size_t n)
{
    const char *end = text + n;
    for (const char *p = text; p + 1 < end;) {
        const char *q = (const char *)memchr(p, '?', (size_t)(end - p - 1));
        if (!q)
            return nullptr;
        if (q[1] == '?')
            return q;
        p = q + 1;
    }
    return nullptr;
}

static char file_trigraph(char c)
{
    switch (c) {
    case '=': return '#';
    case '(': return '[';
    case '/': return '\\';
    case ')': return ']';
    case '\'': return '^';
    case '<': return '{';
    case '!': return '|';
    case '>': return '}';
    case '-': return '~';
    default: return 0;
    }
}

size_t fileNormalise(char *text, size_t n)
{
    // The final newline goes in before the line ends are joined, so a text ending in a lone
    // CR ends in CR LF here and in LF below.
    if (n > 0 && text[n - 1] != '\n')
        text[n++] = '\n';
    text[n] = '\0';

    // Line ends and NUL bytes, in one forward pass: CR LF and a lone CR (old Macintosh line
    // ends) become LF, and a NUL byte becomes a blank, as compilers read them; a NUL must
    // not end the text, nor a lone CR join a directive or a // comment to the rest of the
    // file. The text before the first CR or NUL stays as it is.
    size_t r = strlen(text);
    if (const char *cr = (const char *)memchr(text, '\r', r))
        r = (size_t)(cr - text);
    size_t w = r;
    while (r < n) {
        char c = text[r++];
        if (c == '\r') {
            if (text[r] == '\n')
                continue;
            c = '\n';
        } else if (c == '\0') {
            c = ' ';
        }
        text[w++] = c;
    }
    n = w;
    text[n] = '\0';

    // Trigraphs, once, left to right; the text between two "??" moves as one stretch.
    const char *first = file_findTrigraph(text, n);
    r = w = first ? (size_t)(first - text) : n;
    while (r < n) {
        char c;
        if (text[r] == '?' && r + 2 < n && text[r + 1] == '?' && (c = file_trigraph(text[r + 2]))) {
            text[w++] = c;
            r += 3;
            continue;
        }
        const char *next = file_findTrigraph(text + r + 1, n - r - 1);
        size_t stop = next ? (size_t)(next - text) : n;
        memmove(text + w, text + r, stop - r);
        w += stop - r;
        r = stop;
    }
    text[w] = '\0';
    return w;
}

#ifdef VLK_TEST_HOOKS
void (*fileTestRead)(const char *path) = nullptr;
#endif

// Why the last load failed; empty when it did not.
static std::string file_failure;

// The files loaded since fileReadForget, by device and number, with the path first given.
static std::map<std::pair<dev_t, ino_t>, std::string> file_loaded;

void fileReadForget(void) { file_loaded.clear(); }

const char *fileReadOf(const struct stat &st)
{
    auto at = file_loaded.find({st.st_dev, st.st_ino});
    return at == file_loaded.end() ? nullptr : at->second.c_str();
}

// The loader's room for a source: the buffer the text is kept in, two bytes larger for
// its normalisation, made once the size is known.
static char *file_room(size_t size, void *context)
{
    char *&text = *static_cast<char **>(context);
    text = (char *)memAlloc(size + 2, "fileRead");
    return text;
}

char *fileRead(const char *path, size_t *length)
{
    file_failure.clear();
    if (length)
        *length = 0;
    // The text is read once, into the buffer it is kept in. A failed read leaves it cut
    // short, which must never be analysed as the file; the loader gives none then.
    char *text = nullptr;
    size_t got = 0;
    const char *reason = nullptr;
    // The file is recorded as the descriptor it was read through knows it: by then its name
    // may lead to another file, and a header reached through a link is the file it leads to.
    struct stat st;
    if (wholeReadFileInto(path, (size_t)-1 - 2, file_room, &text, &got, &reason, &st) != 0) {
        memFree(text, "fileRead");
        file_failure = reason;
        return nullptr;
    }
#ifdef VLK_TEST_HOOKS
    if (fileTestRead)
        fileTestRead(path);
#endif
    file_loaded.emplace(std::make_pair(st.st_dev, st.st_ino), path);
    size_t n = fileNormalise(text, got);
    if (length)
        *length = n;
    return text;
}

const char *fileReadFailure(void) { return file_failure.empty() ? nullptr : file_failure.c_str(); }

char *fileReadCheckCpp(const char *path, int *looksCpp)
{
    char *text = fileRead(path);
    if (looksCpp)
        *looksCpp = text && (strstr(text, "::") || strstr(text, "class ") || strstr(text, "inline "));
    return text;
}
