// wholenaming.cpp - how temporaries and markers are named, and how a name is read back.
#include "runtime/wholenaming.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "runtime/filpart.h"

namespace {

// Tokens and hashes in names: 16 lower-case hexadecimal digits.
const size_t whole_hexLength = 16;

std::string whole_hex(uint64_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(whole_hexLength, '0');
    for (size_t i = 0; i < whole_hexLength; i++)
        text[whole_hexLength - 1 - i] = digits[(value >> (4 * i)) & 15];
    return text;
}

bool whole_isHex(const std::string &text)
{
    return text.size() == whole_hexLength && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string whole_markerName(const std::string &token)
{
    return ".vlk-" + token + ".lock";
}

// Whether name is a marker; *token gets its token.
bool whole_isMarker(const std::string &name, std::string *token)
{
    const std::string sample = whole_markerName(std::string(whole_hexLength, '0'));
    if (name.size() != sample.size() || name.compare(0, 5, sample, 0, 5) != 0 ||
        name.compare(name.size() - 5, 5, sample, sample.size() - 5, 5) != 0)
        return false;
    *token = name.substr(5, whole_hexLength);
    return whole_isHex(*token);
}

namespace {

// Room a temporary's name keeps for its mark and serial, so that every run spells a
// target's leaf alike whatever mark and serial it has.
const size_t whole_markMax = 9;
const size_t whole_serialDigits = 10;

}  // namespace

bool whole_parse(const std::string &name, const std::string &ending, const char *markWord, WholeTempName *out)
{
    if (name.size() <= ending.size() + 2 || name[0] != '.' ||
        name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    const std::string stem = name.substr(0, name.size() - ending.size());
    const size_t dot = stem.rfind('.');
    if (dot == 0 || dot == std::string::npos)
        return false;
    const std::string middle = stem.substr(dot + 1);
    const std::string mark = std::string(markWord) + "-";
    const size_t serial = mark.size() + whole_hexLength + 1;
    if (middle.size() <= serial || middle.compare(0, mark.size(), mark) != 0 || middle[serial - 1] != '-' ||
        middle.find_first_not_of("0123456789", serial) != std::string::npos)
        return false;
    out->token = middle.substr(mark.size(), whole_hexLength);
    if (!whole_isHex(out->token))
        return false;
    out->leafPart = stem.substr(1, dot - 1);
    return true;
}

std::string whole_leaf(const std::string &path)
{
    return filLeafPart(path);
}

std::string whole_inFolder(const std::string &folder, const std::string &name)
{
    return folder.empty() ? name : (folder == "/" ? "/" : folder + "/") + name;
}

// A token no other run is likely to draw: random where the system gives randomness.
std::string whole_newToken(void)
{
    static uint64_t drawn = 0;
    uint64_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        value = (static_cast<uint64_t>(now.tv_sec) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
                (static_cast<uint64_t>(getpid()) << 20) ^ (++drawn * 0x9E3779B97F4A7C15ull);
    }
    return whole_hex(value);
}

// The leaf as temporaries spell it: whole where the name it gives fits the folder's limit;
// otherwise as many of its first bytes as fit, '~' and a hash of the whole leaf.
std::string whole_leafPart(const std::string &leaf, const std::string &ending, size_t nameMax)
{
    const size_t fixed = 2 + whole_markMax + 1 + whole_hexLength + 1 + whole_serialDigits + ending.size();
    if (leaf.size() + fixed <= nameMax)
        return leaf;
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a: the same in every run and build
    for (unsigned char c : leaf)
        hash = (hash ^ c) * 0x100000001b3ull;
    const size_t hashed = 1 + whole_hexLength;
    const size_t keep = nameMax > fixed + hashed ? nameMax - fixed - hashed : 0;
    return leaf.substr(0, std::min(keep, leaf.size())) + "~" + whole_hex(hash);
}

// A temporary's name: ".<leaf part>.<mark>-<token>-<serial><ending>" beside target; the
// serial counts within the process, so a name is never made twice.
std::string whole_tempName(const std::string &target, const std::string &ending, const char *mark,
                           const std::string &token, size_t nameMax)
{
    static unsigned long serial = 0;
    return whole_inFolder(filFolderPart(target), "." + whole_leafPart(whole_leaf(target), ending, nameMax) + "." +
                                                     mark + "-" + token + "-" + std::to_string(++serial) +
                                                     ending);
}
