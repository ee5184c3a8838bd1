// fuzz_pattern.cpp - libFuzzer target: the input is a pattern and a text, split at the first
// zero byte after the selector byte. The pattern is compiled as typed (regular expression)
// and as plain text with and without case folding; each is matched against the text as a
// whole name, at its start and once over the line. Plain text is also checked against its
// translation compiled by the regex library: both must give the same answer. The typed
// pattern's first non-empty match over the line must be the one found by trying every
// position.
#include "guicore/pattern.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    int selector = data[0];
    std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    size_t cut = rest.find('\0');
    std::string pattern = cut == std::string::npos ? rest : rest.substr(0, cut);
    std::string text = cut == std::string::npos ? std::string() : rest.substr(cut + 1);

    NameFilter typed;
    if (typed.compile(pattern.c_str()) == PATTERN_OK)
        typed.match(text.data(), text.size());
    SearchPattern search;
    if (search.fromText(pattern.c_str(), selector & 1, selector >> 1 & 3, selector & 8) == PATTERN_OK) {
        size_t start = 0, length = 0;
        if (search.find(text.data(), text.size(), &start, &length) && (start > text.size() || length > text.size() - start))
            std::abort();
        search.match(text.c_str(), selector & 16);
    }
    SearchPattern regex;
    if (text.size() <= 256 && regex.compile(pattern.c_str()) == PATTERN_OK) {
        size_t start = 0, length = 0, at = 0, n = 0;
        bool found = regex.findNonEmpty(text.data(), text.size(), &start, &length);
        long expected = -1;
        for (size_t from = 0; from < text.size() && regex.find(text.data(), text.size(), from, &at, &n);
             from = at + 1)
            if (n > 0) {
                expected = (long)at;
                break;
            }
        if ((found ? (long)start : -1) != expected || (found && length == 0)) {
            std::fprintf(stderr, "non-empty match skipped\n");
            std::abort();
        }
    }
    bool fold = selector & 32;
    NameFilter plain;
    plain.fromText(pattern.c_str(), fold);
    bool glob = plain.match(text.data(), text.size());
    Regex translated;
    if (translated.compile(patternTranslate(pattern, fold)) == PATTERN_OK) {
        long m = translated.matchAtStart(text.data(), text.size());
        bool whole = m >= 0 && static_cast<size_t>(m) == text.size();
        if (whole != glob) {
            std::fprintf(stderr, "plain text and its translation disagree\n");
            std::abort();
        }
    }
    return 0;
}
