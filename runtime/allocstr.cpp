// allocstr.cpp - texts that grow as they are built.
#include "runtime/allocstr.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include <functional>
#include <string>

#include "runtime/mem.h"

// Whether text lies inside the block of size bytes at block: such a text must be copied
// before the block grows, which may move or release it.
static bool allocstr_inside(const char *text, const char *block, size_t size)
{
    // std::less gives a total order over pointers, so testing a pointer against an unrelated block
    // is defined. A text counts as inside when it lies in [block, block + size).
    std::less<const char *> before;
    return text && block && !before(text, block) && before(text, block + size);
}

// The capacity that holds need bytes under the growth rule.
static int allocstr_capacity(int need)
{
    // The growth rule adds the larger of 10 and a tenth of the need. For example, a need of 150
    // gives an extra of 15 and a capacity of 165.
    int extra = need / 10;
    return need + (extra > 10 ? extra : 10);
}

// Makes room for added more characters at the end.
static void allocstr_grow(AllocstrBuf *buf, size_t added, const char *tag)
{
    // The +1 reserves the byte that allocstrDecode later uses for the terminating NUL, which keeps
    // capacity greater than length.
    int need = buf->length + static_cast<int>(added) + 1;
    if (buf->capacity >= need)
        return;
    int capacity = allocstr_capacity(need);
    buf->text = static_cast<char *>(memRealloc(buf->text, capacity, tag));
    buf->capacity = capacity;
}

static int allocstr_append(AllocstrBuf *buf, const char *text, size_t n, const char *tag)
{
    // When the text lies in the buffer's own block, it is first copied out, because growing may
    // move or release that block. The recursive call then sees an outside copy and goes straight
    // through.
    if (allocstr_inside(text, buf->text, buf->capacity)) {
        std::string copy(text, n);
        return allocstr_append(buf, copy.data(), n, tag);
    }
    allocstr_grow(buf, n, tag);
    // With n zero, nothing is copied, so the null text that allocstrAppendN passes for a null
    // argument never reaches memcpy.
    if (n)
        std::memcpy(buf->text + buf->length, text, n);
    buf->length += static_cast<int>(n);
    return buf->length;
}

static int allocstr_prepend(AllocstrBuf *buf, const char *text, size_t n, const char *tag)
{
    if (allocstr_inside(text, buf->text, buf->capacity)) {
        std::string copy(text, n);
        return allocstr_prepend(buf, copy.data(), n, tag);
    }
    int need = buf->length + static_cast<int>(n) + 1;
    if (buf->capacity < need) {
        int capacity = allocstr_capacity(need);
        // Growing for a prepend takes a fresh block, so the old text is copied once, straight to
        // offset n. A memRealloc would copy it and then need a second move.
        char *grown = static_cast<char *>(memAlloc(capacity, tag));
        std::memcpy(grown + n, buf->text, buf->length);
        memFree(buf->text, tag);
        buf->text = grown;
        buf->capacity = capacity;
    } else {
        // The old and new ranges overlap when shifting in place, so memmove is needed rather than
        // memcpy.
        std::memmove(buf->text + n, buf->text, buf->length);
    }
    if (n)
        std::memcpy(buf->text, text, n);
    buf->length += static_cast<int>(n);
    return buf->length;
}

AllocstrBuf *allocstrNew(void)
{
    AllocstrBuf *buf = static_cast<AllocstrBuf *>(memAlloc(sizeof(AllocstrBuf), "allocstrNew"));
    // The record starts with 10 bytes and length 0, which already meets capacity > length.
    buf->capacity = 10;
    buf->length = 0;
    buf->text = static_cast<char *>(memAlloc(buf->capacity, "allocstrNew"));
    return buf;
}

int allocstrAppend(AllocstrBuf *buf, const char *text)
{
    if (!text)
        return buf->length;
    return allocstr_append(buf, text, std::strlen(text), "allocstrAppend");
}

int allocstrAppendN(AllocstrBuf *buf, const char *text, size_t n)
{
    // Only the text itself is copied: a short text must not leave NULs inside the string.
    size_t len = text ? strnlen(text, n) : 0;
    return allocstr_append(buf, text, len, "allocstrAppendN");
}

int allocstrAppendChar(AllocstrBuf *buf, int c)
{
    char ch = static_cast<char>(c);
    return allocstr_append(buf, &ch, 1, "allocstrAppendChar");
}

int allocstrAppendLong(AllocstrBuf *buf, long value)
{
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%ld", value);
    return allocstr_append(buf, digits, n, "allocstrAppendLong");
}

int allocstrAppendBuf(AllocstrBuf *buf, AllocstrBuf *other)
{
    if (!other)
        return buf->length;
    // The length is used rather than strlen, since other's text is not NUL-terminated. other's
    // block and record are released only after the copy, because its text is the source.
    allocstr_append(buf, other->text, other->length, "allocstrAppendBuf");
    memFree(other->text, "allocstrAppendBuf");
    memFree(other, "allocstrAppendBuf");
    return buf->length;
}

int allocstrPrepend(AllocstrBuf *buf, const char *text)
{
    if (!text)
        return buf->length;
    return allocstr_prepend(buf, text, std::strlen(text), "allocstrPrepend");
}

int allocstrPrependChar(AllocstrBuf *buf, int c)
{
    char ch = static_cast<char>(c);
    return allocstr_prepend(buf, &ch, 1, "allocstrPrependChar");
}

char *allocstrDecode(AllocstrBuf *buf)
{
    char *text = buf->text;
    // This store stays in bounds because capacity > length always holds.
    text[buf->length] = '\0';
    memFree(buf, "allocstrDecode");
    return text;
}

static char *allocstr_text_append(char **text, const char *more, size_t n, const char *tag)
{
    size_t old = *text ? std::strlen(*text) : 0;
    // The range checked includes the terminator, old + 1 bytes, so a more that points at the NUL
    // of *text is also copied before the realloc.
    if (allocstr_inside(more, *text, old + 1)) {
        std::string copy(more, n);
        return allocstr_text_append(text, copy.data(), n, tag);
    }
    char *grown = static_cast<char *>(memRealloc(*text, old + n + 1, tag));
    if (n)
        std::memcpy(grown + old, more, n);
    grown[old + n] = '\0';
    *text = grown;
    return grown;
}

char *allocstrTextAppend(char **text, const char *more)
{
    return allocstr_text_append(text, more, more ? std::strlen(more) : 0, "allocstrTextAppend");
}

char *allocstrTextAppendN(char **text, const char *more, size_t n)
{
    return allocstr_text_append(text, more, more ? strnlen(more, n) : 0, "allocstrTextAppendN");
}

char *allocstrTextAppendChar(char **text, int c)
{
    char ch = static_cast<char>(c);
    return allocstr_text_append(text, &ch, 1, "allocstrTextAppend");
}

char *allocstrTextPrepend(char **text, const char *more)
{
    size_t oldLen = *text ? std::strlen(*text) : 0;
    size_t moreLen = more ? std::strlen(more) : 0;
    // The text is joined in a new block and *text is released only after both copies. So a more
    // taken from *text itself stays readable throughout.
    char *joined = static_cast<char *>(memAlloc(oldLen + moreLen + 1, "allocstrTextPrepend"));
    if (moreLen)
        std::memcpy(joined, more, moreLen);
    if (oldLen)
        std::memcpy(joined + moreLen, *text, oldLen);
    joined[oldLen + moreLen] = '\0';
    memFree(*text, "allocstrTextPrepend");
    *text = joined;
    return joined;
}

// One result buffer shared by both formatters, as their contract says.
static char allocstr_number[64];

const char *allocstrDoubleText(double value)
{
    // to_chars with a precision formats as printf's "%g" would in the "C" locale.
    auto result = std::to_chars(allocstr_number, allocstr_number + sizeof allocstr_number - 1,
                                value, std::chars_format::general, 6);
    *result.ptr = '\0';
    return allocstr_number;
}

const char *allocstrULongText(unsigned long value)
{
    // This overwrites the same buffer that allocstrDoubleText returns, so an earlier result from
    // either function changes.
    std::snprintf(allocstr_number, sizeof allocstr_number, "%lu", value);
    return allocstr_number;
}
