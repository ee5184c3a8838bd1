// macro.cpp - macro tables and macro expansion over a stream of lexical nodes.
#include "analyzer/macro.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <forward_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/debug.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// Node classes of the expansion stream.
enum {
    MC_PLACEMARKER = 0,  // an empty argument next to "##"; never rendered
    MC_PASTE = 1,        // "##"
    MC_HASH = 2,         // "#"
    MC_CHAR = 3,         // character literal
    MC_COMMA = 4,
    MC_IDENT = 5,
    MC_LPAREN = 6,
    MC_OTHER = 7,  // numbers, operators, anything else
    MC_RPAREN = 8,
    MC_STRING = 9,  // string literal
    MC_BLANK = 10   // blanks, newlines, comments
};

// Limits that keep hostile input from exploding or recursing without bound. Past the
// work or result limit the rest of an invocation is left unexpanded (and the result cut).
const size_t MACRO_WORK_CAP = 200000;      // nodes made by one top-level expansion
const size_t MACRO_NODE_CAP = 1u << 15;    // nodes of one replacement or result
const size_t MACRO_RESULT_CAP = 1u << 20;  // characters of one expansion's result
const int MACRO_DEPTH_CAP = 64;            // nesting of argument pre-expansion
const size_t MACRO_SOURCE_CAP = 1u << 20;  // characters read ahead for arguments

struct MacroNode;
struct MacroMemo;

}  // namespace

namespace {
// A function-like macro's parameters: the text without blanks and each name.
struct MacroParameters {
    std::string text;
    std::vector<std::string> names;
};
}  // namespace

// One block: these fields, then the normalised definition text (NUL-terminated). The
// include cache keeps thousands of definitions alive for the run, each shared by every
// file table and kept effect that holds it.
struct MacroDefine {
    int refs;
    unsigned id;       // of name (macro_intern)
    unsigned hash;     // of name: the low bits of macro_hash
    unsigned length;   // of the text
    unsigned valueAt;  // the value is the end of the text from here
    unsigned nameLength;
    unsigned char nameAt;
    bool hasValue;
    bool functionLike;
    bool variadic;
    // Unique in the process: a kept expansion names the definitions it used by serial,
    // which no later definition can have, where an address could be reused.
    unsigned long long serial;
    // The value as nodes, made on first use; and the last few expansions of the macro in
    // the text with what they depended on (macroExpand). Both belong to the definition.
    std::vector<MacroNode> *valueNodes;
    std::vector<MacroMemo> *memos;
    MacroParameters *parameters;  // function-like only, else null

    const char *source() const { return reinterpret_cast<const char *>(this + 1); }
    std::string_view text() const { return std::string_view(source(), length); }
    std::string_view name() const { return std::string_view(source() + nameAt, nameLength); }
};

namespace {

// A used list: the definitions whose expansion produced a node, as a chain of cells
// shared between nodes. Cells live in the arena of one top-level expansion.
struct MacroUsed {
    const MacroDefine *def;
    const MacroUsed *next;
};

// A node's text is a view: into the text being expanded, into a definition's source
// (for the nodes of its value, which live with it), into a literal, or into the texts
// an expansion made (MacroExpander::keep), so nodes copy without allocating.
struct MacroNode {
    int cls;
    std::string_view text;
    const MacroUsed *used;
};

// An expansion of a macro in the text: the text after the name it took (a function-like
// macro's arguments), and every name the expansion looked up with the serial of the
// definition found (0 for none) and the language mode where a predefined name of the
// mode was asked. While each name still finds the same definition, the same text
// expands the same way.
struct MacroMemo {
    std::string taken;
    std::string result;
    int mode = -1;
    std::vector<std::pair<unsigned, unsigned long long>> deps;
    // The names the invocation reported, when a recorder heard them (their lookups are
    // among deps).
    bool reported = false;
    std::vector<std::string> names;
};

struct MacroHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

uint64_t macro_load8(const char *p)
{
    uint64_t w;
    memcpy(&w, p, 8);
    return w;
}

uint64_t macro_load4(const char *p)
{
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

// The last n (0 to 7) bytes of a text that ends at end and holds total bytes, as one
// word with the first of them lowest. Reads only bytes of the text, in at most two
// loads (overlapping ones give the same bytes twice).
uint64_t macro_tail(const char *end, size_t n, size_t total)
{
    if (n == 0) return 0;
    const char *p = end - n;
    if (total >= 8) return macro_load8(end - 8) >> (8 * (8 - n));
    if (n >= 4) return macro_load4(p) | macro_load4(end - 4) << (8 * (n - 4));
    return (uint64_t)(unsigned char)p[0] | (uint64_t)(unsigned char)p[n / 2] << (8 * (n / 2)) |
           (uint64_t)(unsigned char)p[n - 1] << (8 * (n - 1));
}

// Eight bytes at a time, each word mixed in by a multiply; the low bits index the tables.
size_t macro_hash(std::string_view name)
{
    const uint64_t mul = 0x9E3779B97F4A7C15ull;
    uint64_t h = 1469598103934665603ull ^ name.size();
    const char *p = name.data();
    size_t n = name.size();
    for (; n >= 8; p += 8, n -= 8) {
        h = (h ^ macro_load8(p)) * mul;
        h ^= h >> 29;
    }
    h = (h ^ macro_tail(p + n, n, name.size())) * mul;
    return (size_t)(h ^ (h >> 32));
}

// Whether n bytes at a and b are the same: names are short, so word compares inline.
bool macro_sameBytes(const char *a, const char *b, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (macro_load8(a + i) != macro_load8(b + i)) return false;
    return macro_tail(a + n, n - i, n) == macro_tail(b + n, n - i, n);
}

// Every name a definition has or a watched lookup asked for, once per process, with the
// definitions the file and compiler tables hold for it. The file table lives here: one
// name, one slot, so putting a definition from the include cache is a store and an
// undo is a store back, with no hashing and no probing. Applying a kept effect, ending a
// file and checking what a kept value depended on walk thousands of these: two fit in a
// cache line, the texts are kept apart (MacroNameText).
struct alignas(32) MacroName {
    MacroDefine *file = nullptr;      // the file table's definition (its reference)
    MacroDefine *compiler = nullptr;  // the compiler table's (that table's reference)
    unsigned tracked = 0;             // the tracking (macroTrackBegin) that noted it last
    unsigned changed = 0;             // the tracking that noted a change of it last
    bool touched = false;             // listed in macro_fileTouched
    // file is the reference macro_effectDefs holds, lent to the file table: applying an
    // effect and ending the file then leave the definitions' counts alone.
    bool lent = false;
    // 1 __LINE__, __FILE__, __DATE__ or __TIME__; 2 __STDC__; 3 __cplusplus; 4 an
    // operator of conditional lines (macroCompilerOperator); else 0.
    unsigned char predefined = 0;
};
static_assert(sizeof(MacroName) == 32, "two names to a cache line");

struct MacroNameText {
    const char *text;  // NUL-terminated, in MacroNames' text blocks
    unsigned length;
    unsigned hash;  // the low bits of macro_hash
};

// The names by id, in blocks that never move (a vector's doubling would leave half of a
// large table unused), their texts in blocks of their own.
class MacroNames {
public:
    MacroName &operator[](size_t id) { return blocks[id >> BLOCK_BITS][id & (BLOCK - 1)]; }
    MacroNameText &about(size_t id) { return abouts[id >> BLOCK_BITS][id & (BLOCK - 1)]; }
    size_t size() const { return count; }
    // Adds the name with its hash; returns its id.
    unsigned add(std::string_view name, unsigned hash)
    {
        if ((count & (BLOCK - 1)) == 0) {
            blocks.emplace_back(new MacroName[BLOCK]);
            abouts.emplace_back(new MacroNameText[BLOCK]);
        }
        unsigned id = (unsigned)count++;
        MacroNameText &n = about(id);
        n.hash = hash;
        if (name.size() + 1 > textFree) {
            size_t size = std::max(TEXT_BLOCK, name.size() + 1);
            texts.emplace_back(new char[size]);
            textNext = texts.back().get();
            textFree = size;
        }
        memcpy(textNext, name.data(), name.size());
        textNext[name.size()] = '\0';
        n.text = textNext;
        n.length = (unsigned)name.size();
        textNext += name.size() + 1;
        textFree -= name.size() + 1;
        return id;
    }

private:
    static constexpr size_t BLOCK_BITS = 10, BLOCK = 1u << BLOCK_BITS, TEXT_BLOCK = 1u << 15;
    std::vector<std::unique_ptr<MacroName[]>> blocks;
    std::vector<std::unique_ptr<MacroNameText[]>> abouts;
    std::vector<std::unique_ptr<char[]>> texts;
    char *textNext = nullptr;
    size_t textFree = 0;
    size_t count = 0;
};

MacroNames macro_names;
// Open addressing over id + 1 (0 is empty), each slot with its name's hash beside it, so a
// probe that meets another name is settled without reading that name's record.
struct MacroNameSlot {
    unsigned id1;
    unsigned hash;
};
std::vector<MacroNameSlot> macro_nameSlots;
// Items in a plain array whose growth is out of line, so that adding one inlines to a
// test and a store: macro_filePut and the tracking add one for most names a replayed
// header asks for or defines.
template <class T>
class MacroList {
public:
    void push_back(T item)
    {
        if (count == room) grow(count + 1);
        ids[count++] = item;
    }
    // Grows with room for n ids (new ones unset) or shrinks to n.
    void resize(size_t n)
    {
        if (n > room) grow(n);
        count = n;
    }
    void clear() { count = 0; }
    size_t size() const { return count; }
    T *data() { return ids.get(); }
    const T *begin() const { return ids.get(); }
    const T *end() const { return ids.get() + count; }

private:
    [[gnu::noinline]] void grow(size_t n)
    {
        size_t r = std::max(n, room * 2 + 64);
        std::unique_ptr<T[]> more(new T[r]);
        std::copy(ids.get(), ids.get() + count, more.get());
        ids = std::move(more);
        room = r;
    }
    std::unique_ptr<T[]> ids;
    size_t count = 0, room = 0;
};

// Names whose file slot was set since the file table began.
MacroList<unsigned> macro_fileTouched;

// The id of name, or -1 when it was never interned.
long macro_nameFind(std::string_view name, size_t h)
{
    if (macro_nameSlots.empty()) return -1;
    size_t mask = macro_nameSlots.size() - 1;
    for (size_t i = h & mask; macro_nameSlots[i].id1; i = (i + 1) & mask) {
        if (macro_nameSlots[i].hash != (unsigned)h) continue;
        const MacroNameText &n = macro_names.about(macro_nameSlots[i].id1 - 1);
        if (n.length == name.size() && macro_sameBytes(n.text, name.data(), name.size()))
            return (long)macro_nameSlots[i].id1 - 1;
    }
    return -1;
}

unsigned macro_intern(std::string_view name, size_t h)
{
    long found = macro_nameFind(name, h);
    if (found >= 0) return (unsigned)found;
    if ((macro_names.size() + 1) * 2 > macro_nameSlots.size()) {
        size_t size = macro_nameSlots.empty() ? 1024 : macro_nameSlots.size() * 2;
        macro_nameSlots.assign(size, MacroNameSlot{0, 0});
        for (unsigned id = 0; id < macro_names.size(); id++) {
            unsigned hash = macro_names.about(id).hash;
            size_t i = hash & (size - 1);
            while (macro_nameSlots[i].id1) i = (i + 1) & (size - 1);
            macro_nameSlots[i] = {id + 1, hash};
        }
    }
    unsigned id = macro_names.add(name, (unsigned)h);
    MacroName &n = macro_names[id];
    if (name == "__LINE__" || name == "__FILE__" || name == "__DATE__" || name == "__TIME__") n.predefined = 1;
    else if (name == "__STDC__") n.predefined = 2;
    else if (name == "__cplusplus") n.predefined = 3;
    size_t mask = macro_nameSlots.size() - 1, i = h & mask;
    while (macro_nameSlots[i].id1) i = (i + 1) & mask;
    macro_nameSlots[i] = {id + 1, (unsigned)h};
    return id;
}

unsigned macro_intern(std::string_view name) { return macro_intern(name, macro_hash(name)); }

}  // namespace

// Definitions keyed by their own names: open addressing over definition pointers (linear
// probing, removal by shifting back), each definition carrying the hash of its name. The
// table keeps no copies of names, so filling a file table with thousands of definitions
// from the include cache allocates nothing per definition. It owns no references; its
// table does.
class MacroMap {
public:
    MacroDefine *find(std::string_view name) const
    {
        if (count == 0) return nullptr;
        size_t h = macro_hash(name), mask = slots.size() - 1;
        for (size_t i = h & mask; slots[i]; i = (i + 1) & mask)
            if (slots[i]->hash == (unsigned)h && slots[i]->name() == name) return slots[i];
        return nullptr;
    }
    // Puts d in place of the definition of the same name; returns that one or null.
    MacroDefine *put(MacroDefine *d)
    {
        if ((count + 1) * 2 > slots.size()) grow(count + 1);
        size_t mask = slots.size() - 1, i = d->hash & mask;
        for (; slots[i]; i = (i + 1) & mask) {
            if (slots[i]->id == d->id) {
                MacroDefine *old = slots[i];
                slots[i] = d;
                return old;
            }
        }
        slots[i] = d;
        count++;
        return nullptr;
    }
    // Takes out the definition of name; returns it or null.
    MacroDefine *remove(std::string_view name)
    {
        if (count == 0) return nullptr;
        size_t h = macro_hash(name), mask = slots.size() - 1, i = h & mask;
        for (; slots[i]; i = (i + 1) & mask)
            if (slots[i]->hash == (unsigned)h && slots[i]->name() == name) break;
        MacroDefine *old = slots[i];
        if (!old) return nullptr;
        // Moves back each later entry of the run that may not stay behind the gap.
        for (size_t j = (i + 1) & mask; slots[j]; j = (j + 1) & mask) {
            size_t home = slots[j]->hash & mask;
            bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                slots[i] = slots[j];
                i = j;
            }
        }
        slots[i] = nullptr;
        count--;
        return old;
    }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void reserve(size_t n)
    {
        if (n * 2 > slots.size()) grow(n);
    }
    template <class F>
    void each(F f) const
    {
        for (MacroDefine *d : slots)
            if (d) f(d);
    }
    void clear()
    {
        slots.clear();
        count = 0;
    }

private:
    void grow(size_t n)
    {
        size_t size = 16;
        while (size < n * 2) size *= 2;
        std::vector<MacroDefine *> old;
        old.swap(slots);
        slots.assign(size, nullptr);
        for (MacroDefine *d : old) {
            if (!d) continue;
            size_t i = d->hash & (size - 1);
            while (slots[i]) i = (i + 1) & (size - 1);
            slots[i] = d;
        }
    }
    std::vector<MacroDefine *> slots;
    size_t count = 0;
};

void macro_free(MacroDefine *d);

// Drops a reference. Inline: a file's end and each kept include effect drop and take
// thousands of references to definitions the include cache keeps alive.
inline void macro_release(MacroDefine *d)
{
    if (d && --d->refs == 0) macro_free(d);
}

struct MacroTable {
    ~MacroTable()
    {
        defs.each(macro_release);
    }
    MacroMap defs;
    // Names removed from this table since their last definition here.
    std::unordered_set<std::string, MacroHash, std::equal_to<>> removed;
};

namespace {
// Whether table (or null) removed name; most tables removed none, which costs no hashing.
bool macro_removed(const MacroTable *table, std::string_view name)
{
    return table && !table->removed.empty() && table->removed.find(name) != table->removed.end();
}
}  // namespace

namespace {

int macro_dbgCheck, macro_dbgDefine, macro_dbgExpandLine, macro_dbgExpand, macro_dbgExpand2,
    macro_dbgExpand3, macro_dbgRef;

int macro_mode = 1;
MacroPositionFn macro_position;
// The compiler table: the definitions of every language here, those of one language in
// macro_compilerModes (0 C, 1 C++). A name's compiler slot holds the definition of the
// language in force, else the one for every language.
MacroTable macro_compiler;
MacroTable macro_compilerModes[2];
// Whether a file table exists; its definitions are in macro_names.
bool macro_fileOpen;
std::vector<MacroDefine *> *macro_global;
// The table standing in for the file table during macroTableExpandLine, else null.
const MacroTable *macro_scope;
// The watcher of the names asked of that table (macroTableWatch), else null.
MacroTableWatch macro_scopeWatchFn;
void *macro_scopeWatchData;
// The last serial given to a definition.
unsigned long long macro_serial;
// While set, each lookup in the file and compiler tables is noted here (for MacroMemo).
struct MacroRecord {
    std::vector<std::pair<unsigned, unsigned long long>> deps;
    int mode = -1;
    bool unstable = false;  // a name whose value may change was asked, or too many names
};
MacroRecord *macro_record;
// While set, macro_report also keeps each name it reports here.
std::vector<std::string> *macro_reportCapture;
}  // namespace

namespace {

// A set of name ids, kept in the smaller of two forms: bits over the range the ids span,
// or the ids in order. The names an umbrella header's effect asked for or changed are
// thousands of ids close together, which bits hold in a byte per eight.
class MacroIdSet {
public:
    // Makes the set of ids (distinct, in any order; reordered), the least of them least
    // and the greatest greatest.
    void assign(std::vector<unsigned> &ids, unsigned least, unsigned greatest)
    {
        words.clear();
        list.clear();
        count = ids.size();
        if (ids.empty()) return;
        lo = least & ~63u;
        size_t n = (greatest - lo) / 64 + 1;
        if (n * sizeof(uint64_t) <= ids.size() * sizeof(unsigned)) {
            words.assign(n, 0);
            for (unsigned id : ids) words[(id - lo) >> 6] |= uint64_t(1) << ((id - lo) & 63);
        } else {
            std::sort(ids.begin(), ids.end());
            list.assign(ids.begin(), ids.end());
        }
    }
    size_t size() const { return count; }
    bool has(unsigned id) const
    {
        if (!words.empty()) {
            if (id < lo) return false;
            size_t w = (id - lo) >> 6;
            return w < words.size() && (words[w] >> ((id - lo) & 63) & 1);
        }
        return std::binary_search(list.begin(), list.end(), id);
    }
    // Calls f(id) in order of id until it returns false; false when one did.
    template <class F>
    bool each(F f) const
    {
        for (size_t w = 0; w < words.size(); w++) {
            for (uint64_t bits = words[w]; bits; bits &= bits - 1)
                if (!f(lo + (unsigned)(w * 64) + (unsigned)__builtin_ctzll(bits))) return false;
        }
        for (unsigned id : list)
            if (!f(id)) return false;
        return true;
    }

private:
    unsigned lo = 0;  // the id of the first bit, a multiple of 64
    size_t count = 0;
    std::vector<uint64_t> words;
    std::vector<unsigned> list;
};

}  // namespace

// What a tracked stretch of work (macroTrackBegin) found and left in the file table.
struct MacroEffect {
    int mode;
    unsigned compilerChanges;  // macro_compilerChanges when made
    // The names the work asked for or changed that had a definition before, with its
    // serial; serials past 32 bits are never kept (macroTrackEnd). A name that told a
    // context apart moves to the front (macroEffectHolds): the contexts an include meets
    // tend to differ in the same few names, and the order does not change whether the
    // effect holds.
    mutable std::vector<std::pair<unsigned, unsigned>> held;
    // The names it asked for or changed that had none (in neither table), and the one of
    // them found defined by the last check that failed on it.
    MacroIdSet unset;
    mutable unsigned hint = UINT32_MAX;
    // What it left: the names given the definition macro_effectDefs holds for them, the
    // other definitions put (references), and the names left without one.
    MacroIdSet put;
    std::vector<MacroDefine *> own;
    std::vector<unsigned> removed;
};

namespace {

// The tracking under way: its number (0 when none), what it noted, and whether what it
// saw may change with the position (__LINE__ and the like).
unsigned macro_trackNumber, macro_trackLast;
int macro_trackMode;
bool macro_trackUnstable;
MacroList<std::pair<unsigned, unsigned>> macro_trackBefore;
MacroList<unsigned> macro_trackChanged;
std::vector<unsigned> macro_trackIds;  // macroTrackEnd's, its room kept
// The definition kept effects leave each name with, by id (a reference each, the first
// one an effect recorded), while any kept effect lives: the effects of one header in
// different contexts leave mostly the same definitions, which each then names by a bit.
std::vector<MacroDefine *> macro_effectDefs;
size_t macro_effectsLive;
// How often the compiler table changed: a kept effect's names without a definition are
// checked only against the file table.
unsigned macro_compilerChanges;

unsigned long long macro_serialOf(const MacroName &n)
{
    const MacroDefine *d = n.file ? n.file : n.compiler;
    return d ? d->serial : 0;
}

// Notes the first use of a name while tracking. Forced inline: every lookup, #ifdef and
// definition of a replayed header passes here, mostly to find tracking off or the name
// noted already.
[[gnu::always_inline]] inline void macro_trackUse(unsigned id)
{
    MacroName &n = macro_names[id];
    if (!macro_trackNumber || n.tracked == macro_trackNumber) return;
    n.tracked = macro_trackNumber;
    macro_trackBefore.push_back({id, (unsigned)macro_serialOf(n)});
}

[[gnu::noinline]] void macro_trackFirstChange(unsigned id)
{
    macro_trackUse(id);
    macro_names[id].changed = macro_trackNumber;
    macro_trackChanged.push_back(id);
}

// Notes a change of a name while tracking. A name noted as changed was noted as used
// first, so the common cases (tracking off, the name changed already) inline to a test.
[[gnu::always_inline]] inline void macro_trackChange(unsigned id)
{
    if (macro_trackNumber && macro_names[id].changed != macro_trackNumber) macro_trackFirstChange(id);
}
// Most names a kept expansion may depend on, and most expansions kept per definition.
const size_t MACRO_MEMO_DEPS_CAP = 64;
const size_t MACRO_MEMO_CAP = 4;

// The watcher of lookups (macroWatch), else null.
MacroWatch macro_watchFn;
void *macro_watchData;

bool macro_expand3() { return macro_dbgExpand3 != 0; }
bool macro_expand2() { return macro_dbgExpand2 || macro_expand3(); }
bool macro_expand1() { return macro_dbgExpand || macro_expand2(); }

// ---- Definitions ----

}  // namespace

void macro_free(MacroDefine *d)
{
    delete d->valueNodes;
    delete d->memos;
    delete d->parameters;
    d->~MacroDefine();
    memFree(d, "macro_release");
}

namespace {

bool macro_isIdentStart(char c) { return macroNameStart(c); }

bool macro_isIdentChar(char c) { return macroNameChar(c); }

// Parses a definition text; null when it names nothing (an empty text).
MacroDefine *macro_parse(const char *text, bool globalForm)
{
    if (!text) return nullptr;
    std::string text1;
    std::string_view src;
    if (!strpbrk(text, "\t\n\r\f\v") && !strstr(text, "  ")) {
        src = text;  // already normal (the include pre-scan's texts mostly are)
    } else {
        text1.reserve(strlen(text));
        for (const char *p = text; *p; p++) {
            char c = *p;
            if (c == '\\' && p[1] == '\n') {
                p++;
                continue;
            }
            if (c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') c = ' ';
            if (c == ' ' && !text1.empty() && text1.back() == ' ') continue;
            text1.push_back(c);
        }
        src = text1;
    }
    size_t i = 0;
    if (i < src.size() && src[i] == ' ') i++;
    if (i >= src.size() || src[i] == ' ') return nullptr;
    size_t nameStart = i++;
    while (i < src.size() && macro_isIdentChar(src[i])) i++;
    size_t nameEnd = i;
    bool hasValue = true;
    MacroParameters *parameters = nullptr;
    if (i < src.size() && src[i] == '(') {
        parameters = new MacroParameters();
        size_t close = src.find(')', i);
        std::string &params = parameters->text;
        params = src.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
        params.erase(std::remove(params.begin(), params.end(), ' '), params.end());
        if (close == std::string_view::npos) {
            hasValue = false;
            i = src.size();
        } else {
            i = close + 1;
        }
        size_t start = 0;
        for (;;) {
            size_t comma = params.find(',', start);
            parameters->names.push_back(params.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    bool variadic = false;
    if (parameters) {
        std::string &last = parameters->names.back();
        if (last.size() >= 3 && last.compare(last.size() - 3, 3, "...") == 0) {
            variadic = true;
            last.resize(last.size() - 3);
            if (last.empty()) last = "__VA_ARGS__";
        }
    }
    if (hasValue) {
        if (i < src.size() && src[i] == ' ') i++;
        if (globalForm && i < src.size() && src[i] == '=') {
            i++;
            if (i < src.size() && src[i] == ' ') i++;
        }
    }
    void *mem = memAlloc(sizeof(MacroDefine) + src.size() + 1, "macro_parse");
    MacroDefine *d = new (mem) MacroDefine();
    char *source = const_cast<char *>(d->source());
    memcpy(source, src.data(), src.size());
    source[src.size()] = '\0';
    d->refs = 1;
    d->serial = ++macro_serial;
    d->length = (unsigned)src.size();
    d->nameAt = (unsigned char)nameStart;
    d->nameLength = (unsigned)(nameEnd - nameStart);
    size_t h = macro_hash(d->name());
    d->hash = (unsigned)h;
    d->id = macro_intern(d->name(), h);
    d->hasValue = hasValue;
    d->functionLike = parameters != nullptr;
    d->variadic = variadic;
    d->valueNodes = nullptr;
    d->memos = nullptr;
    d->parameters = parameters;
    d->valueAt = (unsigned)(hasValue ? std::min(i, src.size()) : src.size());
    return d;
}

void macro_put(MacroTable *t, MacroDefine *d)
{
    macro_release(t->defs.put(d));
    if (!t->removed.empty()) t->removed.erase(std::string(d->name()));
}

void macro_clear(MacroTable *t)
{
    t->defs.each(macro_release);
    t->defs.clear();
    t->removed.clear();
}

void macro_traceDefine(const char *what, const MacroDefine *d, bool global)
{
    if (!macro_dbgDefine || !d) return;
    printf("Macro: %s '%s'", what, macro_names.about(d->id).text);
    if (d->functionLike) printf(" (%s)", d->parameters->text.c_str());
    if (d->hasValue) printf(global ? " = %s" : " = '%s'", d->source() + d->valueAt);
    printf("\n");
}

// ---- Lookup ----

// Whether name may be a predefined one: __LINE__, __FILE__, __DATE__, __TIME__,
// __STDC__ and __cplusplus. Every name the expander meets that is no macro is asked.
inline bool macro_maybePredefined(std::string_view name)
{
    return (name.size() == 8 || name.size() == 11) && name[0] == '_' && name[1] == '_';
}

std::string macro_predefinedValue(std::string_view name)
{
    // Only __LINE__, __FILE__, __DATE__, __TIME__, __STDC__ and __cplusplus answer.
    if (!macro_maybePredefined(name)) return std::string();
    if (macro_trackNumber && (name == "__LINE__" || name == "__FILE__" || name == "__DATE__" || name == "__TIME__"))
        macro_trackUnstable = true;
    if (macro_record) {
        if (name == "__STDC__" || name == "__cplusplus") macro_record->mode = macro_mode;
        else if (name == "__LINE__" || name == "__FILE__" || name == "__DATE__" || name == "__TIME__")
            macro_record->unstable = true;
    }
    if (macro_watchFn) {
        if (name == "__STDC__" || name == "__cplusplus")
            macro_watchFn(macro_intern(name), nullptr, 2, macro_watchData);
        else if (name == "__LINE__" || name == "__FILE__" || name == "__DATE__" || name == "__TIME__")
            macro_watchFn(macro_intern(name), nullptr, 1, macro_watchData);
    }
    if (name == "__LINE__") {
        unsigned long line = 0;
        if (macro_position) macro_position(nullptr, &line, nullptr);
        return std::to_string(line);
    }
    if (name == "__FILE__") {
        const char *file = nullptr;
        if (macro_position) macro_position(&file, nullptr, nullptr);
        const char *p = file ? file : "";
        std::string s;
        s.reserve(strlen(p) + 8);
        s.push_back('"');
        for (;;) {
            size_t run = strcspn(p, "\\\"");
            s.append(p, run);
            p += run;
            if (!*p) break;
            s.push_back('\\');
            s.push_back(*p++);
        }
        s.push_back('"');
        return s;
    }
    if (name == "__DATE__" || name == "__TIME__") {
        time_t now = time(nullptr);
        struct tm tmv;
        localtime_r(&now, &tmv);
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        char buf[64];
        if (name == "__DATE__")
            snprintf(buf, sizeof buf, "\"%s %2d %04d\"", months[tmv.tm_mon % 12], tmv.tm_mday, tmv.tm_year + 1900);
        else
            snprintf(buf, sizeof buf, "\"%02d:%02d:%02d\"", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
        return buf;
    }
    if (name == "__STDC__" && macro_mode == 0) return "1";
    if (name == "__cplusplus" && macro_mode == 1) return "1";
    return std::string();
}

bool macro_isPredefined(std::string_view name) { return macro_maybePredefined(name) && !macro_predefinedValue(name).empty(); }

MacroDefine *macro_find(const MacroTable *t, std::string_view name)
{
    return t ? t->defs.find(name) : nullptr;
}

// The compiler table's definition of name in the language in force, or null.
MacroDefine *macro_compilerFind(std::string_view name)
{
    long id = macro_nameFind(name, macro_hash(name));
    return id >= 0 ? macro_names[(size_t)id].compiler : nullptr;
}

// Puts the compiler definitions of the language mode into the names' slots, in place of
// those of the other language.
void macro_compilerModeApply(int mode)
{
    if (mode != 0 && mode != 1) return;
    macro_compilerModes[1 - mode].defs.each(
        [](MacroDefine *d) { macro_names[d->id].compiler = macro_find(&macro_compiler, d->name()); });
    macro_compilerModes[mode].defs.each([](MacroDefine *d) { macro_names[d->id].compiler = d; });
}


// Puts d (a reference the file table takes over) into its name's slot; returns the
// definition the slot had (a reference the caller now holds) or null.
MacroDefine *macro_filePut(MacroDefine *d)
{
    macro_trackChange(d->id);
    MacroName &n = macro_names[d->id];
    MacroDefine *old = n.file;
    if (n.lent) {
        old->refs++;
        n.lent = false;
    }
    n.file = d;
    if (!n.touched) {
        n.touched = true;
        macro_fileTouched.push_back(d->id);
    }
    return old;
}

MacroDefine *macro_fileTake(unsigned id)
{
    macro_trackChange(id);
    MacroName &n = macro_names[id];
    MacroDefine *old = n.file;
    if (n.lent) {
        old->refs++;
        n.lent = false;
    }
    n.file = nullptr;
    return old;
}

// The definition in force for a name: the file table (or the table standing in for it),
// then the compiler table. A name removed by the standing-in table skips the file table.
MacroDefine *macro_lookup(std::string_view name)
{
    size_t h = macro_hash(name);
    if (macro_scope) {
        if (macro_scopeWatchFn) macro_scopeWatchFn(name.data(), name.size(), macro_scopeWatchData);
        if (MacroDefine *d = macro_find(macro_scope, name)) return d;
        long id = macro_nameFind(name, h);
        return id >= 0 ? macro_names[(size_t)id].compiler : nullptr;
    }
    long id = macro_nameFind(name, h);
    MacroDefine *d = nullptr;
    if (id >= 0) {
        macro_trackUse((unsigned)id);
        const MacroName &n = macro_names[(size_t)id];
        d = n.file ? n.file : n.compiler;
    } else if (macro_trackNumber) {
        // A name no table has: noted too, as a definition of it may come later.
        id = macro_intern(name, h);
        macro_trackUse((unsigned)id);
    }
    if (macro_watchFn || macro_record) {
        // A name no table has yet is watched too: a definition made later changes it.
        if (id < 0) id = macro_intern(name, h);
        if (macro_watchFn) macro_watchFn((unsigned)id, d, 0, macro_watchData);
        if (macro_record && !macro_record->unstable) {
            auto &deps = macro_record->deps;
            bool seen = false;
            for (const auto &dep : deps) seen = seen || dep.first == (unsigned)id;
            if (!seen && deps.size() >= MACRO_MEMO_DEPS_CAP) macro_record->unstable = true;
            else if (!seen) deps.emplace_back((unsigned)id, d ? d->serial : 0);
        }
    }
    return d;
}

// Whether a kept expansion still holds: every name it asked for finds the same definition.
bool macro_memoHolds(const MacroMemo *m)
{
    if (m->mode >= 0 && m->mode != macro_mode) return false;
    for (const auto &dep : m->deps) {
        const MacroName &n = macro_names[dep.first];
        const MacroDefine *d = n.file ? n.file : n.compiler;
        if ((d ? d->serial : 0) != dep.second) return false;
    }
    return true;
}

// ---- Operators of conditional lines ----

// An operator a compiler definition names, and where its answers come from.
struct MacroOperator {
    int kind;           // MACRO_OP_*
    std::string table;  // TABLE: the operator whose answers it gives
};
enum { MACRO_OP_INCLUDE = 1,
       MACRO_OP_INCLUDE_NEXT = 2,
       MACRO_OP_TABLE = 3 };
std::unordered_map<std::string, MacroOperator, MacroHash, std::equal_to<>> macro_operators;
// The answers of each language mode, by "OPERATOR(OPERAND)"; the value's text.
std::unordered_map<std::string, std::string, MacroHash, std::equal_to<>> macro_answers[2];
MacroIncludeTest macro_includeTest;
MacroOperatorComplaint macro_operatorComplaint;

// The lengths (below 64) and first bytes of the operators' names: most names of a
// conditional line are told apart from every operator without hashing them.
uint64_t macro_operatorLengths;
uint64_t macro_operatorFirsts[4];

const MacroOperator *macro_operator(std::string_view name)
{
    if (name.empty() || name.size() >= 64 || !(macro_operatorLengths >> name.size() & 1)) return nullptr;
    unsigned char c = (unsigned char)name[0];
    if (!(macro_operatorFirsts[c / 64] >> (c % 64) & 1)) return nullptr;
    auto it = macro_operators.find(name);
    return it == macro_operators.end() ? nullptr : &it->second;
}

bool macro_isOperator(std::string_view name) { return macro_operator(name) != nullptr; }

bool macro_defined(std::string_view name)
{
    return macro_lookup(name) != nullptr || macro_isPredefined(name) || macro_isOperator(name);
}

bool macro_removedInScope(std::string_view name)
{
    if (macro_scope && macro_scopeWatchFn) macro_scopeWatchFn(name.data(), name.size(), macro_scopeWatchData);
    return macro_removed(macro_scope, name);
}

// ---- Nodes ----

// Reads one node at p (NUL-terminated text); returns the position after it. Literals end
// at their closing quote, at an unescaped newline or at the end of the text; comments
// count as blanks.
const char *macro_lexOne(const char *p, MacroNode &n)
{
    const char *s = p;
    char c = *p;
    n.used = nullptr;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
        (c == '\\' && p[1] == '\n') || (c == '/' && (p[1] == '*' || p[1] == '/'))) {
        for (;;) {
            c = *p;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                p++;
            } else if (c == '\\' && p[1] == '\n') {
                p += 2;
            } else if (c == '/' && p[1] == '*') {
                const char *e = strCommentEnd(p + 2);
                p = e ? e + 2 : p + strlen(p);
            } else if (c == '/' && p[1] == '/') {
                p += 2;
                while (*p && !(*p == '\n' && p[-1] != '\\')) p++;
            } else {
                break;
            }
        }
        n.cls = MC_BLANK;
        n.text = " ";
        return p;
    }
    if (c == '#') {
        if (p[1] == '#') {
            n.cls = MC_PASTE;
            n.text = "##";
            return p + 2;
        }
        n.cls = MC_HASH;
        n.text = "#";
        return p + 1;
    }
    bool wide = c == 'L' && (p[1] == '\'' || p[1] == '"');
    if (c == '\'' || c == '"' || wide) {
        char quote = wide ? p[1] : c;
        p += wide ? 2 : 1;
        while (*p && *p != quote && *p != '\n') {
            if (*p == '\\' && p[1] && p[1] != '\n') p++;
            else if (*p == '\\' && p[1] == '\n') p++;
            p++;
        }
        if (*p == quote) p++;
        n.cls = quote == '"' ? MC_STRING : MC_CHAR;
        n.text = std::string_view(s, (size_t)(p - s));
        return p;
    }
    if (macro_isIdentStart(c)) {
        while (macro_isIdentChar(*p)) p++;
        n.cls = MC_IDENT;
        n.text = std::string_view(s, (size_t)(p - s));
        return p;
    }
    if ((c >= '0' && c <= '9') || (c == '.' && p[1] >= '0' && p[1] <= '9')) {
        // A preprocessing number: digits, letters, "_", "." and a sign after an exponent.
        p++;
        while (macro_isIdentChar(*p) || *p == '.' ||
               ((*p == '+' || *p == '-') && (p[-1] == 'e' || p[-1] == 'E' || p[-1] == 'p' || p[-1] == 'P')))
            p++;
        n.cls = MC_OTHER;
        n.text = std::string_view(s, (size_t)(p - s));
        return p;
    }
    n.cls = c == ',' ? MC_COMMA : c == '(' ? MC_LPAREN
                              : c == ')'   ? MC_RPAREN
                                           : MC_OTHER;
    n.text = std::string_view(s, 1);
    return p + 1;
}

// Texts made during one expansion, for the nodes that view them; they never move.
class MacroTexts {
public:
    const std::string &keep(std::string &&text)
    {
        texts.push_front(std::move(text));
        return texts.front();
    }

private:
    std::forward_list<std::string> texts;  // allocates nothing until a text is kept
};

// Appends a node, merging runs of "other" nodes and of blanks. Two "other" texts side
// by side in memory (read in one pass over a text) join as one view; others are joined
// in texts (never missing where nodes of different texts meet).
// The join of two "other" texts apart in memory; true when made.
[[gnu::noinline]] bool macro_joinApart(std::string_view &last, std::string_view next, MacroTexts *texts)
{
    if (!texts) return false;
    std::string joined;
    joined.reserve(last.size() + next.size());
    joined.append(last).append(next);
    last = texts->keep(std::move(joined));
    return true;
}

// Inline: every node an expansion makes passes here.
[[gnu::always_inline]] inline void macro_append(std::vector<MacroNode> &v, MacroNode &&n, MacroTexts *texts)
{
    if (!v.empty() && v.back().cls == n.cls && (n.cls == MC_OTHER || n.cls == MC_BLANK)) {
        if (n.cls == MC_BLANK) return;
        std::string_view &last = v.back().text;
        if (last.data() + last.size() == n.text.data()) {
            last = std::string_view(last.data(), last.size() + n.text.size());
            return;
        }
        if (macro_joinApart(last, n.text, texts)) return;
    }
    v.push_back(n);
}

// Node vectors with their room kept between expansions: one invocation of a macro such
// as assert otherwise makes and grows a few dozen of them. Only a few of modest size are
// kept, so the pool stays small.
class MacroNodePool {
public:
    // An empty vector, with room where one was given back.
    std::vector<MacroNode> take()
    {
        if (spare.empty()) return std::vector<MacroNode>();
        std::vector<MacroNode> v = std::move(spare.back());
        spare.pop_back();
        return v;
    }
    // Keeps v's room (v is left empty) unless the pool is full or v too large.
    void give(std::vector<MacroNode> &v)
    {
        if (v.capacity() == 0 || v.capacity() > KEEP_NODES || spare.size() >= KEEP) return;
        v.clear();
        spare.push_back(std::move(v));
        v = std::vector<MacroNode>();
    }

private:
    static constexpr size_t KEEP = 32, KEEP_NODES = 256;
    std::vector<std::vector<MacroNode>> spare;
};

MacroNodePool macro_pool;

// A copy of v in a vector from the pool.
std::vector<MacroNode> macro_copy(const std::vector<MacroNode> &v)
{
    std::vector<MacroNode> c = macro_pool.take();
    c.assign(v.begin(), v.end());
    return c;
}

// A vector from the pool that goes back to it when the scope ends.
struct MacroPooled {
    std::vector<MacroNode> v = macro_pool.take();
    MacroPooled() = default;
    MacroPooled(const MacroPooled &) = delete;
    MacroPooled &operator=(const MacroPooled &) = delete;
    ~MacroPooled() { macro_pool.give(v); }
};

std::vector<MacroNode> macro_nodes(const char *text)
{
    std::vector<MacroNode> v = macro_pool.take();
    // Nodes average a few characters: room for most texts at once, so that growing the
    // vector seldom moves its nodes.
    if (text) v.reserve(strlen(text) / 3 + 4);
    MacroNode n;
    for (const char *p = text; p && *p;) {
        p = macro_lexOne(p, n);
        macro_append(v, std::move(n), nullptr);
    }
    return v;
}

std::string macro_render(const std::vector<MacroNode> &v)
{
    size_t size = 0;
    for (const MacroNode &n : v)
        if (n.cls != MC_PLACEMARKER) size += n.text.size();
    std::string s(size, '\0');
    char *at = s.data();
    for (const MacroNode &n : v) {
        if (n.cls == MC_PLACEMARKER || n.text.empty()) continue;
        memcpy(at, n.text.data(), n.text.size());
        at += n.text.size();
    }
    return s;
}

char *macro_heapString(const std::string &s) { return memStrN(s.data(), s.size(), "macro_heapString"); }

// A definition's value as nodes, lexed once.
const std::vector<MacroNode> &macro_value(const MacroDefine *d)
{
    if (!d->valueNodes) {
        // Kept with the definition: exactly the room it needs, the pool's room given back.
        std::vector<MacroNode> v = macro_nodes(d->source() + d->valueAt);
        const_cast<MacroDefine *>(d)->valueNodes = new std::vector<MacroNode>(v.begin(), v.end());
        macro_pool.give(v);
    }
    return *d->valueNodes;
}

// ---- Expansion ----

struct MacroSource {
    const char *pos;    // next character to read
    const char *start;  // where reading began (for the read-ahead limit)
};

class MacroExpander {
public:
    bool expanded = false;
    bool exhausted = false;
    // The furthest position of the source text where reading a node began (null: none).
    const char *readMost = nullptr;
    size_t work = 0;

    // Expands the nodes; a function-like invocation at the end may take further nodes
    // from src (top level only).
    std::vector<MacroNode> expand(std::vector<MacroNode> input, MacroSource *src, int depth);

    // The texts the expansion made; its nodes view them, so they live as long as it.
    MacroTexts texts;

private:
    // Cells in blocks that never move, made only when an expansion needs one.
    static constexpr size_t MACRO_ARENA_BLOCK = 64;
    std::vector<std::unique_ptr<MacroUsed[]>> arena;
    size_t arenaUsed = MACRO_ARENA_BLOCK;

    const MacroUsed *cons(const MacroDefine *d, const MacroUsed *next)
    {
        if (arenaUsed == MACRO_ARENA_BLOCK) {
            arena.emplace_back(new MacroUsed[MACRO_ARENA_BLOCK]);
            arenaUsed = 0;
        }
        MacroUsed &cell = arena.back()[arenaUsed++];
        cell = MacroUsed{d, next};
        return &cell;
    }
    static bool isUsed(const MacroUsed *u, const MacroDefine *d)
    {
        for (; u; u = u->next)
            if (u->def == d) return true;
        return false;
    }
    // own's definitions in front of base.
    const MacroUsed *merge(const MacroUsed *own, const MacroUsed *base)
    {
        if (!own) return base;
        std::vector<const MacroDefine *> defs;
        for (const MacroUsed *u = own; u; u = u->next)
            if (!isUsed(base, u->def)) defs.push_back(u->def);
        for (size_t i = defs.size(); i-- > 0;) base = cons(defs[i], base);
        return base;
    }
    void charge(size_t n)
    {
        work += n;
        if (work > MACRO_WORK_CAP) exhausted = true;
    }

    bool invocation(const MacroDefine *d, std::vector<MacroNode> &stack, MacroSource *src,
                    std::vector<std::vector<MacroNode>> &args, bool &fromSource);
    std::vector<MacroNode> substitute(const MacroDefine *d, const std::vector<std::vector<MacroNode>> &args,
                                      const MacroUsed *used, int depth);
};

void macro_trim(std::vector<MacroNode> &v)
{
    while (!v.empty() && v.back().cls == MC_BLANK) v.pop_back();
    size_t i = 0;
    while (i < v.size() && v[i].cls == MC_BLANK) i++;
    v.erase(v.begin(), v.begin() + (long)i);
}

// Finds the arguments of a function-like invocation whose name was just taken from the
// stack (its top is the next node). On success the invocation's nodes are consumed.
bool MacroExpander::invocation(const MacroDefine *d, std::vector<MacroNode> &stack, MacroSource *src,
                               std::vector<std::vector<MacroNode>> &args, bool &fromSource)
{
    MacroPooled aheadNodes;
    std::vector<MacroNode> &ahead = aheadNodes.v;  // nodes read from the source text
    const char *srcPos = src ? src->pos : nullptr;
    size_t k = 0;  // index of the next node to look at, past the stack into ahead
    auto peek = [&](size_t i) -> MacroNode * {
        if (i < stack.size()) return &stack[stack.size() - 1 - i];
        i -= stack.size();
        while (i >= ahead.size()) {
            if (src && (!readMost || srcPos > readMost)) readMost = srcPos;
            if (!src || !*srcPos || (size_t)(srcPos - src->start) > MACRO_SOURCE_CAP) return nullptr;
            MacroNode n;
            srcPos = macro_lexOne(srcPos, n);
            ahead.push_back(std::move(n));
        }
        return &ahead[i];
    };
    MacroNode *n = peek(k);
    while (n && n->cls == MC_BLANK) n = peek(++k);
    if (!n || n->cls != MC_LPAREN) return false;
    int level = 1;
    MacroPooled currentNodes;
    std::vector<MacroNode> &current = currentNodes.v;
    std::vector<std::vector<MacroNode>> all;
    // The arguments' vectors go back to the pool unless they became args.
    struct Returned {
        std::vector<std::vector<MacroNode>> &all;
        ~Returned()
        {
            for (auto &v : all) macro_pool.give(v);
        }
    } returned{all};
    for (;;) {
        n = peek(++k);
        if (!n) return false;  // unmatched "(": nothing consumed
        if (n->cls == MC_LPAREN) level++;
        if (n->cls == MC_RPAREN && --level == 0) break;
        if (n->cls == MC_COMMA && level == 1) {
            all.push_back(std::move(current));
            current = macro_pool.take();
        } else {
            current.push_back(*n);
        }
    }
    all.push_back(std::move(current));
    // Consume: k + 1 nodes, first from the stack, then from the read-ahead.
    size_t take = k + 1;
    size_t fromStack = std::min(take, stack.size());
    stack.resize(stack.size() - fromStack);
    fromSource = take > fromStack;
    if (fromSource) src->pos = srcPos;

    size_t count = d->parameters->names.size();
    args.assign(count, std::vector<MacroNode>());
    for (size_t i = 0; i < count && i < all.size(); i++) {
        if (d->variadic && i + 1 == count) {
            // The variable part: every remaining argument with its commas.
            for (size_t j = i; j < all.size(); j++) {
                if (j > i) args[i].push_back(MacroNode{MC_COMMA, ",", nullptr});
                for (MacroNode &m : all[j]) args[i].push_back(std::move(m));
            }
        } else {
            args[i] = std::move(all[i]);
        }
        macro_trim(args[i]);
    }
    return true;
}

std::string macro_stringize(const std::vector<MacroNode> &arg)
{
    std::string s = "\"";
    for (const MacroNode &n : arg) {
        if (n.cls == MC_BLANK) {
            s += ' ';
        } else if (n.cls == MC_CHAR || n.cls == MC_STRING) {
            for (char c : n.text) {
                if (c == '\\' || c == '"' || c == '\'') s += '\\';
                s += c;
            }
        } else {
            s += n.text;
        }
    }
    return s + "\"";
}

int macro_paramIndex(const MacroDefine *d, std::string_view name)
{
    const std::vector<std::string> &names = d->parameters->names;
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == name) return (int)i;
    return -1;
}

std::vector<MacroNode> MacroExpander::substitute(const MacroDefine *d, const std::vector<std::vector<MacroNode>> &args,
                                                 const MacroUsed *used, int depth)
{
    const std::vector<MacroNode> &value = macro_value(d);
    std::vector<std::vector<MacroNode>> expandedArgs(args.size());
    struct Returned {
        std::vector<std::vector<MacroNode>> &all;
        ~Returned()
        {
            for (auto &v : all) macro_pool.give(v);
        }
    } returned{expandedArgs};
    std::vector<bool> haveExpanded(args.size(), false);
    auto nextSignificant = [&](size_t i) {
        while (i < value.size() && value[i].cls == MC_BLANK) i++;
        return i;
    };
    MacroPooled resNodes;
    std::vector<MacroNode> &res = resNodes.v;
    auto lastSignificant = [&]() -> int {
        for (size_t i = res.size(); i-- > 0;)
            if (res[i].cls != MC_BLANK) return (int)i;
        return -1;
    };
    bool prevPaste = false;  // the previous significant value node was "##"
    for (size_t i = 0; i < value.size(); i++) {
        const MacroNode &v = value[i];
        if (v.cls == MC_BLANK) {
            res.push_back(v);
            continue;
        }
        if (v.cls == MC_HASH) {
            size_t j = nextSignificant(i + 1);
            int p = j < value.size() && value[j].cls == MC_IDENT ? macro_paramIndex(d, value[j].text) : -1;
            if (p >= 0) {
                res.push_back(MacroNode{MC_STRING, texts.keep(macro_stringize(args[(size_t)p])), nullptr});
                i = j;
            }
            prevPaste = false;  // a "#" without a parameter is dropped
            continue;
        }
        if (v.cls == MC_PASTE) {
            while (!res.empty() && res.back().cls == MC_BLANK) res.pop_back();
            res.push_back(v);
            i = nextSignificant(i + 1) - 1;
            prevPaste = true;
            continue;
        }
        int p = v.cls == MC_IDENT ? macro_paramIndex(d, v.text) : -1;
        if (p < 0) {
            res.push_back(v);
            prevPaste = false;
            continue;
        }
        size_t j = nextSignificant(i + 1);
        bool nextPaste = j < value.size() && value[j].cls == MC_PASTE;
        const std::vector<MacroNode> &arg = args[(size_t)p];
        if (prevPaste || nextPaste) {
            if (prevPaste && arg.empty() && d->variadic && (size_t)p + 1 == args.size()) {
                // ", ## __VA_ARGS__" with no variable arguments drops the comma.
                int ls = lastSignificant();  // the "##"
                res.resize((size_t)ls);
                int comma = lastSignificant();
                if (comma >= 0 && res[(size_t)comma].cls == MC_COMMA) {
                    res.resize((size_t)comma);
                    prevPaste = false;
                    continue;
                }
                res.push_back(MacroNode{MC_PASTE, "##", nullptr});
            }
            if (arg.empty()) res.push_back(MacroNode{MC_PLACEMARKER, "", nullptr});
            for (const MacroNode &m : arg) res.push_back(m);
        } else {
            if (!haveExpanded[(size_t)p]) {
                haveExpanded[(size_t)p] = true;
                if (depth < MACRO_DEPTH_CAP && !exhausted)
                    expandedArgs[(size_t)p] = expand(macro_copy(arg), nullptr, depth + 1);
                else
                    expandedArgs[(size_t)p] = arg;
            }
            if (exhausted) break;  // cut: the rest of the value is dropped
            for (const MacroNode &m : expandedArgs[(size_t)p]) res.push_back(m);
        }
        prevPaste = false;
        if (res.size() > MACRO_NODE_CAP) {
            exhausted = true;
            res.resize(MACRO_NODE_CAP);
            break;
        }
    }
    // Joins around "##": the texts of the nodes on both sides, read again as nodes.
    bool pastes = false;
    for (const MacroNode &m : res) pastes = pastes || m.cls == MC_PASTE;
    MacroPooled joinedPooled;
    std::vector<MacroNode> &joinedNodes = joinedPooled.v;
    if (pastes) {
        std::vector<MacroNode> &out = joinedNodes;
        for (size_t i = 0; i < res.size(); i++) {
            if (res[i].cls != MC_PASTE) {
                out.push_back(std::move(res[i]));
                continue;
            }
            if (i + 1 >= res.size()) break;  // a "##" at the end is dropped
            MacroNode right = std::move(res[++i]);
            if (out.empty() || out.back().cls == MC_PLACEMARKER) {
                if (!out.empty()) out.pop_back();
                out.push_back(std::move(right));
                continue;
            }
            if (right.cls == MC_PLACEMARKER) continue;
            std::string joined;
            joined.append(out.back().text).append(right.text);
            const std::string &kept = texts.keep(std::move(joined));
            out.pop_back();
            std::vector<MacroNode> joinedRead = macro_nodes(kept.c_str());
            for (MacroNode &m : joinedRead) out.push_back(std::move(m));
            macro_pool.give(joinedRead);
        }
    }
    std::vector<MacroNode> &out = pastes ? joinedNodes : res;
    std::vector<MacroNode> result = macro_pool.take();
    result.reserve(out.size());
    // Each used list met, with the one it becomes; a replacement holds few of them.
    std::vector<std::pair<const MacroUsed *, const MacroUsed *>> merged;
    const MacroUsed *base = cons(d, used);
    for (MacroNode &m : out) {
        if (m.cls == MC_PLACEMARKER) continue;
        if (m.cls == MC_IDENT) {
            size_t k = 0;
            while (k < merged.size() && merged[k].first != m.used) k++;
            if (k == merged.size()) merged.emplace_back(m.used, merge(m.used, base));
            m.used = merged[k].second;
        }
        macro_append(result, std::move(m), &texts);
    }
    return result;
}

std::vector<MacroNode> MacroExpander::expand(std::vector<MacroNode> input, MacroSource *src, int depth)
{
    MacroPooled stackNodes;
    std::vector<MacroNode> &stack = stackNodes.v;
    stack.reserve(input.size() + input.size() / 2 + 8);
    stack.assign(std::make_move_iterator(input.rbegin()), std::make_move_iterator(input.rend()));
    std::vector<MacroNode> out = macro_pool.take();
    out.reserve(input.size());
    macro_pool.give(input);
    size_t outSize = 0;
    charge(stack.size());
    while (!stack.empty()) {
        if (outSize > MACRO_RESULT_CAP || out.size() > MACRO_NODE_CAP || (exhausted && depth > 0)) {
            exhausted = true;
            break;  // the rest is cut
        }
        MacroNode n = std::move(stack.back());
        stack.pop_back();
        const MacroDefine *d = nullptr;
        if (n.cls == MC_IDENT && !exhausted) {
            d = macro_lookup(n.text);
            if (!d) {
                std::string pre = macro_removedInScope(n.text) || !macro_maybePredefined(n.text)
                                      ? std::string()
                                      : macro_predefinedValue(n.text);
                if (!pre.empty()) {
                    expanded = true;
                    const std::string &kept = texts.keep(std::move(pre));
                    // The values are mostly one literal or number: one node, no vector. A
                    // quoted value has each quote and backslash inside escaped, so it is one
                    // literal unless a newline ends it early.
                    MacroNode one{MC_STRING, kept, nullptr};
                    if ((kept[0] == '"' && !memchr(kept.data(), '\n', kept.size())) || !*macro_lexOne(kept.c_str(), one)) {
                        stack.push_back(one);
                        continue;
                    }
                    std::vector<MacroNode> v = macro_nodes(kept.c_str());
                    for (size_t i = v.size(); i-- > 0;) stack.push_back(std::move(v[i]));
                    macro_pool.give(v);
                    continue;
                }
            } else if (isUsed(n.used, d)) {
                d = nullptr;
            }
            if (!d && macro_expand3()) printf("Macro: Expand3 FAIL '%.*s'\n", (int)n.text.size(), n.text.data());
        }
        if (!d) {
            outSize += n.text.size();
            macro_append(out, std::move(n), &texts);
            continue;
        }
        std::vector<MacroNode> repl;
        if (!d->functionLike) {
            // The value goes onto the stack as it is, its names marked as produced here.
            const std::vector<MacroNode> &value = macro_value(d);
            const MacroUsed *u = cons(d, n.used);
            if (macro_expand2()) printf("Macro: Expand2 '%s'\n", d->source());
            expanded = true;
            charge(value.size() + 1);
            if (stack.capacity() < stack.size() + value.size()) stack.reserve(2 * (stack.size() + value.size()));
            for (size_t i = value.size(); i-- > 0;) {
                stack.push_back(value[i]);
                if (stack.back().cls == MC_IDENT) stack.back().used = u;
            }
            continue;
        } else {
            std::vector<std::vector<MacroNode>> args;
            bool fromSource = false;
            if (!invocation(d, stack, src, args, fromSource)) {
                if (macro_expand3()) printf("Macro: Expand3 FAIL '%s'\n", d->source());
                outSize += n.text.size();
                macro_append(out, std::move(n), &texts);
                continue;
            }
            // An invocation that ends in the source text ends outside the expansion that
            // produced its name.
            repl = substitute(d, args, fromSource ? nullptr : n.used, depth);
            for (auto &arg : args) macro_pool.give(arg);
            if (macro_expand2()) printf("Macro: Expand2 '%s()'\n", d->source());
        }
        expanded = true;
        charge(repl.size() + 1);
        if (stack.capacity() < stack.size() + repl.size()) stack.reserve(2 * (stack.size() + repl.size()));
        for (size_t i = repl.size(); i-- > 0;) stack.push_back(std::move(repl[i]));
        macro_pool.give(repl);
    }
    return out;
}

// Reports the identifiers of a text; with the macro test only names that are macros.
void macro_report(const char *text, MacroRecorder recorder, bool macroTest)
{
    if (!recorder || !text) return;
    std::vector<MacroNode> v = macro_nodes(text);
    size_t operandEnd = 0;  // past the operand of an operator invocation
    for (size_t i = 0; i < v.size(); i++) {
        const MacroNode &n = v[i];
        if (n.cls != MC_IDENT || n.text == "defined" || n.text == "sizeof") continue;
        // An operator's operand names a header, a built-in or an attribute: of its names
        // only macros are used.
        if (i < operandEnd && !macro_lookup(n.text)) continue;
        if (!macroTest && i >= operandEnd && macro_isOperator(n.text)) {
            size_t open = i + 1;
            while (open < v.size() && v[open].cls == MC_BLANK) open++;
            if (open < v.size() && v[open].cls == MC_LPAREN) {
                int level = 0;
                for (operandEnd = open; operandEnd < v.size(); operandEnd++) {
                    if (v[operandEnd].cls == MC_LPAREN) level++;
                    if (v[operandEnd].cls == MC_RPAREN && --level == 0) break;
                }
            }
        }
        if (macroTest) {
            const MacroDefine *d = macro_lookup(n.text);
            if (!d && !macro_isPredefined(n.text)) continue;
            if (d && d->functionLike) {
                size_t j = i + 1;
                while (j < v.size() && v[j].cls == MC_BLANK) j++;
                if (j >= v.size() || v[j].cls != MC_LPAREN) continue;
            }
        }
        std::string name(n.text);
        if (macro_dbgRef) printf("Macro: Ref '%s'\n", name.c_str());
        if (macro_reportCapture) macro_reportCapture->push_back(name);
        recorder(name.c_str());
    }
    macro_pool.give(v);
}

// Replaces "defined" and "sizeof" with their operands; true when anything changed.
bool macro_replaceOperators(std::vector<MacroNode> &v, int definedFlag)
{
    bool any = false;
    for (const MacroNode &n : v) any = any || (n.cls == MC_IDENT && (n.text == "defined" || n.text == "sizeof"));
    if (!any) return false;
    bool changed = false;
    std::vector<MacroNode> out = macro_pool.take();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); i++) {
        MacroNode &n = v[i];
        if (n.cls == MC_IDENT && n.text == "defined") {
            size_t j = i + 1;
            while (j < v.size() && v[j].cls == MC_BLANK) j++;
            bool paren = j < v.size() && v[j].cls == MC_LPAREN;
            if (paren) {
                j++;
                while (j < v.size() && v[j].cls == MC_BLANK) j++;
            }
            bool isDefined = false;
            size_t last = j;  // the last node replaced
            if (j < v.size() && v[j].cls == MC_IDENT) {
                std::string_view name = v[j].text;
                if (macro_scope && macro_scopeWatchFn) macro_scopeWatchFn(name.data(), name.size(), macro_scopeWatchData);
                if (macro_removed(macro_scope, name))
                    isDefined = macro_compilerFind(name) || macro_isPredefined(name) || macro_isOperator(name);
                else
                    isDefined = macro_defined(name);
                if (macro_dbgCheck)
                    printf("Macro: CheckDefined '%.*s' -> %s\n", (int)name.size(), name.data(), isDefined ? "True" : "False");
                if (!isDefined && definedFlag == 0 && !macro_removed(macro_scope, name)) {
                    out.push_back(std::move(n));  // left standing as written
                    continue;
                }
                if (paren) {
                    size_t k = j + 1;
                    while (k < v.size() && v[k].cls == MC_BLANK) k++;
                    if (k < v.size() && v[k].cls == MC_RPAREN) last = k;
                }
            } else if (j >= v.size()) {
                last = v.size() - 1;
            } else if (v[j].cls != MC_RPAREN || !paren) {
                last = j - 1;  // keep the odd node
            }
            out.push_back(MacroNode{MC_OTHER, isDefined ? "1" : "0", nullptr});
            i = last;
            changed = true;
            continue;
        }
        if (n.cls == MC_IDENT && n.text == "sizeof") {
            size_t j = i + 1;
            if (j < v.size() && v[j].cls == MC_BLANK) j++;
            if (j < v.size() && v[j].cls == MC_LPAREN) {
                int level = 0;
                for (; j < v.size(); j++) {
                    if (v[j].cls == MC_LPAREN) level++;
                    if (v[j].cls == MC_RPAREN && --level == 0) break;
                }
                i = std::min(j, v.size() - 1);
            } else if (j < v.size() && v[j].cls == MC_IDENT) {
                i = v.size() - 1;
            } else {
                i = std::min(i + 1, v.size() - 1);
            }
            out.push_back(MacroNode{MC_OTHER, "1", nullptr});
            changed = true;
            continue;
        }
        out.push_back(std::move(n));
    }
    v.swap(out);
    macro_pool.give(out);
    return changed;
}

// The next node at or after i that is not blank (v.size() when none).
size_t macro_skipBlanks(const std::vector<MacroNode> &v, size_t i)
{
    while (i < v.size() && v[i].cls == MC_BLANK) i++;
    return i;
}

// The ")" that closes the "(" at open, or v.size().
size_t macro_closing(const std::vector<MacroNode> &v, size_t open)
{
    int level = 0;
    for (size_t k = open; k < v.size(); k++) {
        if (v[k].cls == MC_LPAREN) level++;
        if (v[k].cls == MC_RPAREN && --level == 0) return k;
    }
    return v.size();
}

// A name spelt __x__ as x (GCC's spelling of attribute names and their scopes).
std::string_view macro_attributeSpelling(std::string_view name)
{
    if (name.size() > 4 && name.substr(0, 2) == "__" && name.substr(name.size() - 2) == "__")
        return name.substr(2, name.size() - 4);
    return name;
}

// The answer of a table operator for the operand nodes first..last (blanks skipped): a
// name or scope::name. Null for a malformed operand, else the value's text ("0" when the
// operator has no answer for it).
const char *macro_tableAnswer(const MacroOperator &op, const std::vector<MacroNode> &v, size_t first, size_t last)
{
    std::string_view parts[2];
    int count = 0;
    bool scoped = false;
    for (size_t k = first; k < last; k++) {
        const MacroNode &n = v[k];
        if (n.cls == MC_BLANK) continue;
        if (n.cls == MC_IDENT && count < 2 && (count == 0 || scoped)) {
            parts[count++] = n.text;
            scoped = false;
        } else if (n.cls == MC_OTHER && n.text == "::" && count == 1 && !scoped) {
            scoped = true;
        } else {
            return nullptr;
        }
    }
    if (count == 0 || scoped) return nullptr;
    const auto &answers = macro_answers[macro_mode == 0 ? 0 : 1];
    std::string key;
    for (int spelling = 0; spelling < 2; spelling++) {
        key.assign(op.table).append(1, '(');
        for (int p = 0; p < count; p++) {
            if (p) key.append("::");
            key.append(spelling ? macro_attributeSpelling(parts[p]) : parts[p]);
        }
        key.append(1, ')');
        auto it = answers.find(key);
        if (it != answers.end()) return it->second.c_str();
    }
    return "0";
}

// The header name the operand nodes first..last give ("x.h" or <x.h>), its text in name;
// false when they give none.
bool macro_headerName(const std::vector<MacroNode> &v, size_t first, size_t last, std::string &name, bool &system)
{
    first = macro_skipBlanks(v, first);
    while (last > first && v[last - 1].cls == MC_BLANK) last--;
    if (first >= last) return false;
    const MacroNode &n = v[first];
    if (n.cls == MC_STRING && last == first + 1 && n.text.size() >= 2 && n.text[0] == '"' && n.text.back() == '"') {
        name.assign(n.text.substr(1, n.text.size() - 2));
        system = false;
        return !name.empty();
    }
    if (n.cls != MC_OTHER || n.text[0] != '<') return false;
    // The spelling of every node up to the first '>', blanks as one space; it must end the
    // operand.
    std::string spelt;
    for (size_t k = first; k < last; k++) spelt.append(v[k].text);
    size_t close = spelt.find('>');
    if (close == std::string::npos || close + 1 != spelt.size() || close < 2) return false;
    name.assign(spelt, 1, close - 1);
    system = true;
    return true;
}

// Replaces each operator invocation "OP ( operand )" with its answer; an operator name
// right after "defined" (left standing with definedFlag 0) is its operand, not an
// invocation. With answer false (a partial expansion) an invocation is kept as written, in
// one node that the expander passes over, so that its operand is never expanded before it
// is answered. A malformed invocation sets *malformed and is complained of (when
// answering). True when anything changed.
bool macro_replaceInvocations(std::vector<MacroNode> &v, bool answer, bool *malformed, MacroTexts &texts)
{
    if (!macro_operatorLengths) return false;
    bool any = false;
    for (const MacroNode &n : v) any = any || (n.cls == MC_IDENT && macro_isOperator(n.text));
    if (!any) return false;
    std::vector<MacroNode> out = macro_pool.take();
    out.reserve(v.size());
    bool changed = false;
    for (size_t i = 0; i < v.size(); i++) {
        const MacroOperator *op = v[i].cls == MC_IDENT ? macro_operator(v[i].text) : nullptr;
        if (op) {
            size_t before = out.size();
            while (before > 0 && out[before - 1].cls == MC_BLANK) before--;
            bool operand = before > 0 && out[before - 1].cls == MC_IDENT && out[before - 1].text == "defined";
            if (!operand && before > 0 && out[before - 1].cls == MC_LPAREN) {
                size_t d = before - 1;
                while (d > 0 && out[d - 1].cls == MC_BLANK) d--;
                operand = d > 0 && out[d - 1].cls == MC_IDENT && out[d - 1].text == "defined";
            }
            if (operand) op = nullptr;
        }
        if (!op) {
            out.push_back(std::move(v[i]));
            continue;
        }
        std::string opName(v[i].text);
        size_t open = macro_skipBlanks(v, i + 1);
        size_t close = open < v.size() && v[open].cls == MC_LPAREN ? macro_closing(v, open) : v.size();
        const char *need = open >= v.size() || v[open].cls != MC_LPAREN ? "\"(\" after its name"
                           : close >= v.size()                          ? "a closing \")\""
                                                                        : nullptr;
        if (!answer) {
            if (!need && v[i].text.data() < v[close].text.data()) {
                // The invocation's text as written: the nodes view one text here.
                const char *from = v[i].text.data();
                out.push_back(MacroNode{MC_OTHER, std::string_view(from, (size_t)(v[close].text.data() + 1 - from)), nullptr});
                i = close;
                changed = true;
            } else {
                out.push_back(std::move(v[i]));
            }
            continue;
        }
        const char *value = nullptr;
        if (!need && op->kind == MACRO_OP_TABLE) {
            // The operand is expanded first, as GCC expands it.
            std::vector<MacroNode> operand(v.begin() + (long)open + 1, v.begin() + (long)close);
            MacroExpander ex;
            std::vector<MacroNode> expanded = ex.expand(std::move(operand), nullptr, 0);
            value = macro_tableAnswer(*op, expanded, 0, expanded.size());
            if (!value) need = "a name or scope::name";
        } else if (!need) {
            std::string header;
            bool system = false;
            bool given = macro_headerName(v, open + 1, close, header, system);
            if (!given) {
                // A macro may give the header name.
                std::vector<MacroNode> operand(v.begin() + (long)open + 1, v.begin() + (long)close);
                MacroExpander ex;
                std::vector<MacroNode> expanded = ex.expand(std::move(operand), nullptr, 0);
                given = macro_headerName(expanded, 0, expanded.size(), header, system);
            }
            if (!given) {
                need = "a header name (\"x.h\" or <x.h>)";
            } else {
                int next = op->kind == MACRO_OP_INCLUDE_NEXT;
                value = macro_includeTest && macro_includeTest(header.c_str(), system, next) ? "1" : "0";
            }
        }
        if (macro_watchFn) {
            // An include operator's answer depends on the file asking; a table's on the mode.
            int predefined = op->kind == MACRO_OP_TABLE ? 2 : 1;
            macro_watchFn(macro_intern(opName), nullptr, predefined, macro_watchData);
        }
        if (need) {
            // As GCC reads it: an invocation without its "(" or its ")", or with no operand
            // or a one-word one (an attribute test's one word aside), counts 0 and the line
            // goes on; any other operand leaves words no expression can hold, and the line
            // is false.
            size_t words = 0;
            if (close < v.size())
                for (size_t k = open + 1; k < close; k++) words += v[k].cls != MC_BLANK;
            bool lineFalse = words > 1 || (words == 1 && opName.find("attribute") != std::string::npos);
            if (lineFalse) *malformed = true;
            if (macro_operatorComplaint) macro_operatorComplaint(opName.c_str(), need, lineFalse);
            value = "0";
        }
        out.push_back(MacroNode{MC_OTHER, texts.keep(std::string(value)), nullptr});
        changed = true;
        if (close < v.size()) i = close;
        else if (open < v.size() && v[open].cls == MC_LPAREN) i = v.size() - 1;
    }
    v.swap(out);
    macro_pool.give(out);
    return changed;
}

// Where the arguments of a function-like invocation at p (just after its name) end: past
// the ")" that closes the first "(", blanks before it skipped; null when there are none.
const char *macro_argumentsEnd(const char *p)
{
    const char *q = p;
    MacroNode n;
    do {
        if (!*q) return nullptr;
        q = macro_lexOne(q, n);
    } while (n.cls == MC_BLANK);
    if (n.cls != MC_LPAREN) return nullptr;
    int level = 1;
    while (*q && (size_t)(q - p) <= MACRO_SOURCE_CAP) {
        q = macro_lexOne(q, n);
        if (n.cls == MC_LPAREN) level++;
        if (n.cls == MC_RPAREN && --level == 0) return q;
    }
    return nullptr;
}

char *macro_expandLine(const char *text, MacroRecorder recorder, int definedFlag)
{
    if (!text) text = "";
    std::vector<MacroNode> v = macro_nodes(text);
    bool changed = macro_replaceOperators(v, definedFlag);
    // Operators such as __has_include, written in the line or made by its macros.
    MacroTexts answers;
    bool malformed = false;
    changed = macro_replaceInvocations(v, definedFlag != 0, &malformed, answers) || changed;
    MacroExpander ex;
    std::vector<MacroNode> out = ex.expand(std::move(v), nullptr, 0);
    changed = changed || ex.expanded;
    if (definedFlag && !malformed) changed = macro_replaceInvocations(out, true, &malformed, answers) || changed;
    if (definedFlag && !malformed) {
        // A ")" that closes nothing (`__has_include(<x.h>))`) is GCC's error: the line is false.
        int level = 0;
        for (const MacroNode &n : out) {
            if (n.cls == MC_LPAREN) level++;
            else if (n.cls == MC_RPAREN && --level < 0) break;
        }
        if (level < 0) {
            malformed = true;
            if (macro_operatorComplaint) macro_operatorComplaint(nullptr, "a \")\" that closes no \"(\"", 1);
        }
    }
    if (macro_scope && macro_scopeWatchFn) {
        for (const MacroNode &n : out)
            if (n.cls == MC_IDENT) macro_scopeWatchFn(n.text.data(), n.text.size(), macro_scopeWatchData);
    }
    if (macro_scope && !macro_scope->removed.empty()) {
        // Names this file removed must not meet the includer's definitions later on.
        for (MacroNode &n : out) {
            if (n.cls == MC_IDENT && macro_scope->removed.count(n.text)) {
                n.cls = MC_OTHER;
                n.text = "0";
                changed = true;
            }
        }
    }
    // A malformed line is false, as GCC skips the group after its error.
    std::string result = malformed ? std::string("0") : changed ? macro_render(out)
                                                                : std::string(text);
    macro_pool.give(out);
    if (result.size() > MACRO_RESULT_CAP) result.resize(MACRO_RESULT_CAP);
    macro_report(text, recorder, false);
    if (macro_dbgExpandLine) {
        if (changed) printf("Macro: ExpandLine '%s' -> '%s'\n", text, result.c_str());
        else printf("Macro: ExpandLine '%s' [NONE]\n", text);
    }
    return macro_heapString(result);
}

}  // namespace

// ---- Interface ----

void macroInit(void)
{
    debugFlag("macro", "check", 1, &macro_dbgCheck);
    debugFlag("macro", "define", 1, &macro_dbgDefine);
    debugFlag("macro", "expandline", 1, &macro_dbgExpandLine);
    debugFlag("macro", "expand", 1, &macro_dbgExpand);
    debugFlag("macro", "expand2", 1, &macro_dbgExpand2);
    debugFlag("macro", "expand3", 1, &macro_dbgExpand3);
    debugFlag("macro", "ref", 1, &macro_dbgRef);
}

void macroSetMode(int mode)
{
    if (mode != macro_mode && (!macro_compilerModes[0].defs.empty() || !macro_compilerModes[1].defs.empty()))
        macro_compilerModeApply(mode);
    macro_mode = mode;
}

int macroGetMode(void) { return macro_mode; }

void macroSetPositionSource(MacroPositionFn source) { macro_position = source; }

void macroCompilerDefine(const char *text)
{
    if (MacroDefine *d = macro_parse(text, true)) {
        macro_compilerChanges++;
        macro_put(&macro_compiler, d);
        macro_names[d->id].compiler = d;
        macro_compilerModeApply(macro_mode);  // a definition of the language still counts first
    }
}

void macroCompilerDefineMode(const char *text, int mode)
{
    if (mode != 0 && mode != 1) return;
    MacroDefine *d = macro_parse(text, true);
    if (!d) return;
    macro_compilerChanges++;
    macro_put(&macro_compilerModes[mode], d);
    if (mode == macro_mode) macro_names[d->id].compiler = d;
}

void macroCompilerOperator(const char *text)
{
    if (!text) return;
    std::string_view t(text);
    size_t eq = t.find('=');
    std::string_view name = t.substr(0, eq), table = eq == std::string_view::npos ? name : t.substr(eq + 1);
    auto trim = [](std::string_view &v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    };
    trim(name);
    trim(table);
    if (name.empty() || !macro_isIdentStart(name[0]) || table.empty()) return;
    int kind = name == "__has_include"        ? MACRO_OP_INCLUDE
               : name == "__has_include_next" ? MACRO_OP_INCLUDE_NEXT
                                              : MACRO_OP_TABLE;
    if (name.size() >= 64) return;
    macro_operators[std::string(name)] = MacroOperator{kind, std::string(table)};
    macro_operatorLengths |= uint64_t(1) << name.size();
    macro_operatorFirsts[(unsigned char)name[0] / 64] |= uint64_t(1) << ((unsigned char)name[0] % 64);
    macro_names[macro_intern(name)].predefined = 4;
}

void macroCompilerAnswer(const char *text, int mode)
{
    if (!text) return;
    std::string_view t(text);
    size_t close = t.find(')');
    if (t.find('(') == std::string_view::npos || close == std::string_view::npos) return;
    std::string key(t.substr(0, close + 1));
    std::string value = "1";
    if (close + 1 < t.size() && t[close + 1] == '=' && close + 2 < t.size()) value.assign(t.substr(close + 2));
    for (int m = 0; m < 2; m++)
        if (mode < 0 || mode == m) macro_answers[m][key] = value;
}

void macroSetOperatorHooks(MacroIncludeTest test, MacroOperatorComplaint complaint)
{
    macro_includeTest = test;
    macro_operatorComplaint = complaint;
}

void macroGlobalBegin(void)
{
    if (macro_global) macroReset();
    void *mem = memAlloc(sizeof(std::vector<MacroDefine *>), "macroGlobalBegin");
    macro_global = new (mem) std::vector<MacroDefine *>();
}

MacroDefine *macroGlobalDefine(const char *text)
{
    MacroDefine *d = macro_parse(text, true);
    if (!d) return nullptr;
    macro_traceDefine("GlobalDefine", d, true);
    if (!macro_global) {
        macro_release(d);
        return nullptr;
    }
    macro_global->push_back(d);
    return d;
}

void macroGlobalEnd(void) { macroReset(); }

void macroDefineParts(const MacroDefine *definition, const char **name, const char **parameters,
                      const char **value)
{
    if (name) *name = definition ? macro_names.about(definition->id).text : nullptr;
    if (parameters) *parameters = definition && definition->functionLike ? definition->parameters->text.c_str() : nullptr;
    if (value) *value = definition && definition->hasValue ? definition->source() + definition->valueAt : nullptr;
}

void macroFileBegin(void)
{
    macroFileEnd();
    if (!macro_global) return;
    macro_fileOpen = true;
    for (MacroDefine *d : *macro_global) {
        d->refs++;
        macro_release(macro_filePut(d));
    }
}

void macroFileDefine(const char *text)
{
    MacroDefine *d = macro_parse(text, false);
    if (!d) return;
    macro_traceDefine("FileDefine", d, false);
    if (macro_fileOpen) macro_release(macro_filePut(d));
    else macro_release(d);
}

void macroFileUndefine(const char *text)
{
    if (!text) return;
    while (*text == ' ' || *text == '\t') text++;
    size_t n = strcspn(text, " \t");
    std::string name(text, n);
    if (macro_dbgDefine) printf("Macro: FileUndefine '%s'\n", name.c_str());
    if (!macro_fileOpen) return;
    long id = macro_nameFind(name, macro_hash(name));
    if (id >= 0) macro_release(macro_fileTake((unsigned)id));
}

void macroFileEnd(void)
{
    for (unsigned id : macro_fileTouched) {
        MacroName &n = macro_names[id];
        if (!n.lent) macro_release(n.file);
        n.file = nullptr;
        n.touched = false;
        n.lent = false;
    }
    macro_fileTouched.clear();
    macro_fileOpen = false;
}

void macroReset(void)
{
    macroFileEnd();
    if (macro_global) {
        for (MacroDefine *d : *macro_global) macro_release(d);
        macro_global->~vector();
        memFree(macro_global, "macroReset");
        macro_global = nullptr;
    }
    macroSetMode(1);
}

int macroCheckDefined(const char *name)
{
    int r = name && macro_defined(name) ? 1 : 0;
    if (macro_dbgCheck) printf("Macro: CheckDefined '%s' -> %s\n", name ? name : "", r ? "True" : "False");
    return r;
}

int macroCheckUndefined(const char *name)
{
    int r = name && macro_defined(name) ? 0 : 1;
    if (macro_dbgCheck) printf("Macro: CheckUndefined '%s' -> %s\n", name ? name : "", r ? "True" : "False");
    return r;
}

char *macroExpand(const char **cursor, MacroRecorder recorder)
{
    if (!cursor || !*cursor) return nullptr;
    const char *start = *cursor;
    if (!macro_isIdentStart(*start) || ((*start == 'L') && (start[1] == '\'' || start[1] == '"'))) return nullptr;
    const char *p = start;
    while (macro_isIdentChar(*p)) p++;
    std::string_view name(start, (size_t)(p - start));
    // The common case, a name that is no macro, costs one lookup and no allocation.
    MacroDefine *top = macro_lookup(name);
    if (!top && (name.size() < 2 || name[0] != '_' || name[1] != '_' || !macro_isPredefined(name))) return nullptr;
    // A macro and the text it takes expand the same way for as long as the names the
    // expansion asked for keep their definitions. Traces, watched and tracked lookups take the
    // full way.
    bool keep = top && !macro_scope && !macro_watchFn && !macro_record && !macro_trackNumber && !macro_expand1();
    // Where a function-like macro's arguments end is found before the expansion only to
    // look for a kept one; else after it, and only when it may be kept (an expansion that
    // asks for __LINE__ and the like, as assert does, is not).
    const char *end = p;
    bool endKnown = !keep || !top->functionLike || top->memos;
    if (keep && top->functionLike && top->memos) end = macro_argumentsEnd(p);
    if (!end) keep = false;
    if (keep && top->memos) {
        std::string_view taken(p, (size_t)(end - p));
        for (const MacroMemo &m : *top->memos) {
            if (m.taken == taken && macro_memoHolds(&m)) {
                *cursor = end;
                if (recorder && m.reported) {
                    for (const std::string &reported : m.names) recorder(reported.c_str());
                } else {
                    std::string consumed(start, (size_t)(end - start));
                    macro_report(consumed.c_str(), recorder, true);
                }
                return macro_heapString(m.result);
            }
        }
    }
    MacroRecord record;
    if (keep) macro_record = &record;
    MacroSource src{p, p};
    MacroExpander ex;
    std::vector<MacroNode> in = macro_pool.take();
    in.push_back(MacroNode{MC_IDENT, name, nullptr});
    std::vector<MacroNode> out = ex.expand(std::move(in), &src, 0);
    if (!ex.expanded) {
        macro_pool.give(out);
        macro_record = nullptr;
        return nullptr;
    }
    std::string result = macro_render(out);
    macro_pool.give(out);
    if (result.size() > MACRO_RESULT_CAP) result.resize(MACRO_RESULT_CAP);
    // Kept only when the expansion read exactly the text up to end and nothing after it;
    // the report's lookups are noted with the expansion's, and its names kept.
    if (keep && !endKnown) {
        if (record.unstable) keep = false;
        else if (!(end = macro_argumentsEnd(p))) keep = false;
    }
    bool store = keep && !(ex.readMost && ex.readMost >= end) && src.pos == end;
    if (!store || !recorder) macro_record = nullptr;
    *cursor = src.pos;
    std::string consumed(start, (size_t)(src.pos - start));
    std::vector<std::string> names;
    if (macro_record) macro_reportCapture = &names;
    macro_report(consumed.c_str(), recorder, true);
    macro_reportCapture = nullptr;
    macro_record = nullptr;
    if (store && !record.unstable) {
        if (!top->memos) top->memos = new std::vector<MacroMemo>();
        std::vector<MacroMemo> &memos = *top->memos;
        if (memos.size() >= MACRO_MEMO_CAP) memos.erase(memos.begin());
        memos.push_back(MacroMemo{std::string(p, (size_t)(end - p)), result, record.mode, std::move(record.deps),
                                  recorder != nullptr, std::move(names)});
    }
    if (macro_expand1()) printf("Macro: Expand '%s' -> '%s'\n", consumed.c_str(), result.c_str());
    return macro_heapString(result);
}

char *macroExpandLine(const char *text, MacroRecorder recorder, int definedFlag)
{
    return macro_expandLine(text, recorder, definedFlag);
}

void macroRefLine(const char *text, MacroRecorder recorder) { macro_report(text, recorder, false); }

MacroTable *macroTableCreate(void)
{
    void *mem = memAlloc(sizeof(MacroTable), "macroTableCreate");
    return new (mem) MacroTable();
}

MacroDefine *macroTableDefine(MacroTable *table, const char *text)
{
    if (!table) return nullptr;
    MacroDefine *d = macro_parse(text, false);
    if (!d) return nullptr;
    macro_traceDefine("TableDefine", d, false);
    macro_put(table, d);
    return d;
}

void macroTableDestroy(MacroTable *table)
{
    if (!table) return;
    macro_clear(table);
    table->~MacroTable();
    memFree(table, "macroTableDestroy");
}

int macroTableHas(const MacroTable *table, const char *name)
{
    return table && name && macro_find(table, name) ? 1 : 0;
}

void macroTableUndefine(MacroTable *table, const char *name)
{
    if (!table || !name) return;
    macro_release(table->defs.remove(name));
    table->removed.insert(name);
}

void macroTableApply(const MacroTable *table)
{
    if (!table || !macro_fileOpen) return;
    table->defs.each([](MacroDefine *d) {
        d->refs++;
        macro_release(macro_filePut(d));
    });
}

char *macroTableExpandLine(const MacroTable *table, const char *text, MacroRecorder recorder, int definedFlag)
{
    static MacroTable empty;
    const MacroTable *saved = macro_scope;
    macro_scope = table ? table : &empty;
    char *r = macro_expandLine(text, recorder, definedFlag);
    macro_scope = saved;
    return r;
}

void macroTableWatch(MacroTableWatch fn, void *data)
{
    macro_scopeWatchFn = fn;
    macro_scopeWatchData = data;
}

void macroDefineRetain(MacroDefine *definition)
{
    if (definition) definition->refs++;
}

void macroDefineRelease(MacroDefine *definition) { macro_release(definition); }

const char *macroDefineSource(const MacroDefine *definition) { return definition ? definition->source() : ""; }

MacroDefine *macroFilePut(MacroDefine *definition)
{
    if (!macro_fileOpen || !definition) {
        macro_release(definition);
        return nullptr;
    }
    return macro_filePut(definition);
}

MacroDefine *macroFileRemove(const char *name)
{
    if (!macro_fileOpen || !name) return nullptr;
    std::string_view n(name);
    long id = macro_nameFind(n, macro_hash(n));
    return id >= 0 ? macro_fileTake((unsigned)id) : nullptr;
}

MacroDefine *macroFileRemoveId(unsigned id)
{
    return macro_fileOpen && id < macro_names.size() ? macro_fileTake(id) : nullptr;
}

unsigned macroNameId(const char *name, size_t length) { return macro_intern(std::string_view(name, length)); }

unsigned macroDefineId(const MacroDefine *definition) { return definition->id; }

const char *macroNameText(unsigned id) { return id < macro_names.size() ? macro_names.about(id).text : ""; }

MacroDefine *macroLookupId(unsigned id)
{
    macro_trackUse(id);
    const MacroName &n = macro_names[id];
    return n.file ? n.file : n.compiler;
}

namespace {
// Notes a name's first use while tracking; kept out of the loops that call it seldom.
[[gnu::noinline]] void macro_trackNote(unsigned id)
{
    macro_trackUse(id);
}
}  // namespace

// Kept condition values are checked tens of thousands of times in a run, most names
// noted already or tracking off, and most checks fail on a differing definition.
int macroDepsHold(const MacroDep *deps, size_t n)
{
    const unsigned track = macro_trackNumber;
    for (size_t i = 0; i < n; i++) {
        unsigned id = deps[i].id;
        const MacroName &name = macro_names[id];
        if (track && name.tracked != track) macro_trackNote(id);
        const MacroDefine *found = name.file ? name.file : name.compiler;
        const MacroDefine *def = deps[i].def;
        if (found == def) continue;
        if (!found || !def || found->length != def->length ||
            memcmp(found->source(), def->source(), found->length) != 0)
            return 0;
    }
    return 1;
}

namespace {
[[gnu::noinline, gnu::cold]] void macro_traceCheck(unsigned id, int r)
{
    printf("Macro: CheckDefined '%s' -> %s\n", macro_names.about(id).text, r ? "True" : "False");
}
}  // namespace

// Each #ifdef and #ifndef of a replayed header asks here: the noting and the trace stay
// out of line.
int macroCheckDefinedId(unsigned id)
{
    const MacroName &n = macro_names[id];
    if (macro_trackNumber && n.tracked != macro_trackNumber) macro_trackNote(id);
    int r = n.file || n.compiler || n.predefined == 1 || n.predefined == 4 || (n.predefined == 2 && macro_mode == 0) ||
                    (n.predefined == 3 && macro_mode == 1)
                ? 1
                : 0;
    if (macro_dbgCheck) macro_traceCheck(id, r);
    return r;
}

int macroTableRemoved(const MacroTable *table, const char *name)
{
    return name && macro_removed(table, name) ? 1 : 0;
}

int macroCompilerHas(const char *name, size_t length)
{
    if (!name) return 0;
    std::string_view n(name, length);
    long id = macro_nameFind(n, macro_hash(n));
    return id >= 0 && macro_names[(size_t)id].compiler ? 1 : 0;
}

void macroWatch(MacroWatch fn, void *data)
{
    macro_watchFn = fn;
    macro_watchData = data;
}

void macroTrackBegin(void)
{
    macroTrackEnd(0);
    if (!macro_fileOpen) return;
    macro_trackMode = macro_mode;
    macro_trackUnstable = false;
    macro_trackNumber = ++macro_trackLast;
    if (macro_trackNumber == 0) {
        // The numbers went round: no name may keep a number that could come again.
        for (size_t id = 0; id < macro_names.size(); id++) macro_names[id].tracked = macro_names[id].changed = 0;
        macro_trackNumber = macro_trackLast = 1;
    }
}

MacroEffect *macroTrackEnd(int keep)
{
    bool tracking = macro_trackNumber != 0;
    macro_trackNumber = 0;
    // A serial past 32 bits would be cut in the list: no effect is kept from then on.
    if (!tracking || !keep || macro_trackUnstable || macro_serial > 0xFFFFFFFFull) {
        macro_trackBefore.clear();
        macro_trackChanged.clear();
        return nullptr;
    }
    void *mem = memAlloc(sizeof(MacroEffect), "macroTrackEnd");
    MacroEffect *e = new (mem) MacroEffect();
    e->mode = macro_trackMode;
    e->compilerChanges = macro_compilerChanges;
    std::vector<unsigned> &ids = macro_trackIds;
    ids.clear();
    ids.reserve(std::max(macro_trackBefore.size(), macro_trackChanged.size()));
    size_t held = 0;
    for (const auto &b : macro_trackBefore) held += b.second != 0;
    e->held.reserve(held);
    // The least and greatest ids found on the way, so that the sets need no pass of their own.
    unsigned least = UINT32_MAX, greatest = 0;
    for (const auto &b : macro_trackBefore) {
        if (b.second) {
            e->held.push_back(b);
        } else {
            ids.push_back(b.first);
            least = std::min(least, b.first);
            greatest = std::max(greatest, b.first);
        }
    }
    e->unset.assign(ids, least, greatest);
    ids.clear();
    least = UINT32_MAX;
    greatest = 0;
    if (macro_effectDefs.size() < macro_names.size()) macro_effectDefs.resize(macro_names.size(), nullptr);
    for (unsigned id : macro_trackChanged) {
        MacroDefine *d = macro_names[id].file;
        if (!d) {
            e->removed.push_back(id);
            continue;
        }
        MacroDefine *&shared = macro_effectDefs[id];
        if (shared != d) {
            d->refs++;
            if (shared) {
                e->own.push_back(d);
                continue;
            }
            shared = d;
        }
        ids.push_back(id);
        least = std::min(least, id);
        greatest = std::max(greatest, id);
    }
    e->put.assign(ids, least, greatest);
    e->own.shrink_to_fit();
    e->removed.shrink_to_fit();
    macro_trackBefore.clear();
    macro_trackChanged.clear();
    macro_effectsLive++;
    return e;
}

int macroEffectHolds(const MacroEffect *effect)
{
    if (!effect || !macro_fileOpen || macro_trackNumber || effect->mode != macro_mode ||
        effect->compilerChanges != macro_compilerChanges || macro_serial > 0xFFFFFFFFull)
        return 0;
    auto &held = effect->held;
    for (size_t i = 0; i < held.size(); i++) {
        if (macro_serialOf(macro_names[held[i].first]) != held[i].second) {
            std::rotate(held.begin(), held.begin() + (long)i, held.begin() + (long)i + 1);
            return 0;
        }
    }
    // The names that had no definition must have none in the file table (the compiler
    // table has none for them while it does not change): walked from the shorter side,
    // the set itself or the names the file table holds.
    if (effect->hint != UINT32_MAX && macro_names[effect->hint].file) return 0;
    const MacroIdSet &unset = effect->unset;
    unsigned found = UINT32_MAX;
    if (unset.size() <= macro_fileTouched.size()) {
        unset.each([&found](unsigned id) {
            if (!macro_names[id].file) return true;
            found = id;
            return false;
        });
    } else {
        for (unsigned id : macro_fileTouched) {
            if (macro_names[id].file && unset.has(id)) {
                found = id;
                break;
            }
        }
    }
    if (found == UINT32_MAX) return 1;
    effect->hint = found;
    return 0;
}

// Puts d into its name's slot, the file table not tracked: lent where it is the shared
// definition of the name, else with a new reference.
// A name first set in the file goes into touched[at++].
[[gnu::always_inline]] inline void macro_effectPut(MacroDefine *d, unsigned id, bool lend, unsigned *touched,
                                                   size_t &at)
{
    MacroName &n = macro_names[id];
    if (!lend) d->refs++;
    MacroDefine *old = n.file;
    bool oldLent = n.lent;
    n.file = d;
    n.lent = lend;
    if (!n.touched) {
        n.touched = true;
        touched[at++] = id;
    }
    if (!oldLent) macro_release(old);
}

void macroEffectApply(const MacroEffect *effect)
{
    if (!effect || !macro_fileOpen) return;
    if (macro_trackNumber) {
        effect->put.each([](unsigned id) {
            MacroDefine *d = macro_effectDefs[id];
            d->refs++;
            macro_release(macro_filePut(d));
            return true;
        });
        for (MacroDefine *d : effect->own) {
            d->refs++;
            macro_release(macro_filePut(d));
        }
    } else {
        // macro_filePut without tracking, in one pass: an umbrella header's effect puts
        // thousands of definitions into each file that includes it. The names first set
        // in the file go straight into room made for them.
        size_t at = macro_fileTouched.size();
        macro_fileTouched.resize(at + effect->put.size() + effect->own.size());
        unsigned *touched = macro_fileTouched.data();
        effect->put.each([&](unsigned id) {
            macro_effectPut(macro_effectDefs[id], id, true, touched, at);
            return true;
        });
        for (MacroDefine *d : effect->own) macro_effectPut(d, d->id, false, touched, at);
        macro_fileTouched.resize(at);
    }
    for (unsigned id : effect->removed) macro_release(macro_fileTake(id));
}

void macroEffectFree(MacroEffect *effect)
{
    if (!effect) return;
    for (MacroDefine *d : effect->own) macro_release(d);
    effect->~MacroEffect();
    memFree(effect, "macroEffectFree");
    if (--macro_effectsLive == 0) {
        // The file table keeps what it was lent, now with references of its own.
        for (unsigned id : macro_fileTouched) {
            MacroName &n = macro_names[id];
            if (n.lent) n.file->refs++;
            n.lent = false;
        }
        for (MacroDefine *&d : macro_effectDefs) {
            macro_release(d);
            d = nullptr;
        }
    }
}

int macroTracing(void)
{
    return macro_dbgCheck || macro_dbgDefine || macro_dbgExpandLine || macro_expand1() || macro_dbgRef;
}
