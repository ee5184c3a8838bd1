// incl.cpp - include search and the include cache with its directive pre-scan.
#include "analyzer/incl.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyzer/eval.h"
#include "analyzer/file.h"
#include "analyzer/macro.h"
#include "runtime/debug.h"
#include "runtime/exit.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/shown.h"
#include "runtime/str.h"
#include "runtime/whole.h"

namespace {

// Nested includes deeper than this (the file analysed counting one) are skipped in the
// pre-scan, as the compiler's own limit.
const size_t INCL_DEPTH_CAP = 200;

// A value of a conditional text and the definitions it was computed from.
struct InclKnown {
    bool value;
    int mode;  // the language mode, when the text asked for __STDC__ or __cplusplus, else -1
    std::vector<MacroDep> deps;
};

// Most values kept per #if step.
const size_t INCL_KNOWN_CAP = 16;

// One step of a cache entry, in the order the file's directives made it.
enum InclStepKind {
    INCL_IFDEF,    // a name the file had not itself set, tested by #ifdef or #ifndef
    INCL_IF,       // an #if or #elif text that depended on macros from outside the file
    INCL_DEFINE,   // a #define (the definition shared, never copied)
    INCL_UNDEF,    // an #undef
    INCL_INCLUDE,  // a nested #include, replayed through the cache in its own context
    INCL_ONCE,     // "#pragma once"
};

struct InclEntry;

// What the include search found: the path, and the position in the folder search order
// (the per-file, project and system folders, in that order) of the folder it was found
// in, or -1 when it was not found through a folder (next to the including file, an
// absolute name, the project's file list). The path is "" when nothing was found; then
// blocked is the first candidate that stands but cannot be read (a folder, FIFO or device
// of that name) or that the system would not answer for (a folder on the way that cannot
// be searched, a disk that fails), with its error as incl_fileMemo keeps it, or "" when
// every candidate is truly absent.
struct InclFound {
    std::string path;
    int folder = -1;
    std::string blocked;
    int error = 0;

    InclFound() = default;
    explicit InclFound(std::string found, int in = -1) : path(std::move(found)), folder(in) {}
};

// What an IF or INCLUDE step holds besides its kind.
struct InclMore {
    const char *text;  // IF: the condition; INCLUDE: the name (NUL-terminated, in the same block)
    size_t length;
    // INCLUDE: the search's answer kept for the run (the file searched from is always
    // the entry's, found in the entry's folder), or null when not asked yet or not kept.
    const InclFound *found = nullptr;
    // INCLUDE: the cache's entries of that file, once met (they live as long as the step).
    std::vector<InclEntry *> *entries = nullptr;
    // IF: values the text had in recent evaluations, each with every name that
    // evaluation looked up and the definition it found (one reference each, so no other
    // definition can take its address). While each name still finds the same definition
    // (or one of the same text) the value is the same, and the text need not be expanded
    // again. A header included in several contexts (a stddef.h asked for one type at a
    // time) keeps one per context.
    std::vector<InclKnown> known{};
};

// Steps are small: a replay walks thousands of them for one #include of a large header.
struct InclStep {
    InclStepKind kind;
    bool value;        // IFDEF: defined; IF: true
    bool system;       // INCLUDE: a <name>
    bool next;         // INCLUDE: an #include_next
    unsigned id;       // IFDEF, UNDEF: the name's id (macroNameId)
    MacroDefine *def;  // DEFINE: one reference
    InclMore *more;    // IF, INCLUDE: owned by the step
};

InclStep incl_step(InclStepKind kind, bool value, bool system) { return InclStep{kind, value, system, false, 0, nullptr, nullptr}; }

// An IF or INCLUDE step with its text.
InclStep incl_stepText(InclStepKind kind, bool value, bool system, std::string_view text)
{
    InclStep st = incl_step(kind, value, system);
    // The text follows the object in its block: one block per step.
    void *mem = memAlloc(sizeof(InclMore) + text.size() + 1, "incl_step");
    char *copy = static_cast<char *>(mem) + sizeof(InclMore);
    memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    st.more = new (mem) InclMore{copy, text.size()};
    return st;
}

// Most names a kept #if value may depend on; a text that asks for more is evaluated
// every time.
const size_t INCL_DEPS_CAP = 64;

// One cache entry: what one file does to the macros in force, as the steps its
// directives took for one set of answers to its outside conditions. A nested include is
// a step of its own, so each header is cached once per distinct context at its own
// level, and the conditions of a header it pulls in never multiply the entries of the
// file that includes it.
struct InclEntry {
    std::string path;
    // The language mode of the scan: a condition the file decides alone may still ask
    // for __cplusplus or __STDC__ ("#if defined __cplusplus"), so an entry is replayed
    // only in the mode it was made in.
    int mode;
    // The folder the file was found in (InclFound): an #include_next in it searches the
    // folders after that one, so an entry is replayed only where the file was found in
    // the same folder.
    int folder;
    std::vector<InclStep> steps;
};

struct InclDir;

// What the include search keeps about one folder of a list.
struct InclFolder {
    bool plain;                  // absolute and in normal form, so a listing may answer
    InclDir *listing = nullptr;  // its entry in incl_dirs once that exists (for the run)
};

struct InclList {
    bool exists = false;
    std::vector<std::string> items;
    std::vector<InclFolder> folders;  // of each item, for the folder lists
};

int incl_dbgCache, incl_dbgCond, incl_dbgFile, incl_dbgLine;
int incl_cacheOn = 1;

InclList incl_fileDirs, incl_projectDirs, incl_systemDirs, incl_projectFiles;
// Leaf name of each project file -> its indexes in incl_projectFiles, in order.
std::unordered_map<std::string, std::vector<size_t>> incl_projectLeaves;
std::unordered_map<std::string, std::vector<InclEntry *>> incl_cache;
// What each top-level #include of a path did to the file table, in the last few
// contexts, newest last: the same include in the same context (every name it asked for
// or changed as it was then) changes the same names the same way, which is applied
// without replaying a step. A header included after different sets of other headers
// (an umbrella header after each file's own) meets many contexts; an effect holds its
// thousands of names as bits and its definitions mostly shared with the other effects
// (macro.h), so many contexts are kept at little memory, yet not without bound.
// Each effect with the folder the header was found in (InclEntry::folder).
struct InclEffect {
    int folder;
    MacroEffect *effect;
};
std::unordered_map<std::string, std::vector<InclEffect>> incl_effects;
const size_t INCL_EFFECTS_CAP = 64;
// Values of the conditional texts met in any file, by text, as an #if step keeps its
// own: a header family asks the same question ("defined __USE_MISC") in many files.
// Kept by text and looked up by any view of one, so that asking builds no key.
struct InclTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
std::unordered_map<std::string, std::vector<InclKnown>, InclTextHash, std::equal_to<>> incl_values;
// Expansions of conditional texts against a file's own table that found nothing in it:
// by text, each with every name it asked for and the language mode. Such an expansion
// depends on nothing else (the compiler table stays as it is for the run), so it holds
// for any own table that has none of those names, defined or removed.
struct InclPartial {
    int mode;
    std::vector<std::string> names;
    std::string result;
};
std::unordered_map<std::string, std::vector<InclPartial>, InclTextHash, std::equal_to<>> incl_partials;
const size_t INCL_PARTIALS_CAP = 4;
// What each include search and each existence test answered in this run, so a project
// with many include folders probes every candidate once.
std::unordered_map<std::string, InclFound> incl_searchMemo;
// Each path's answer: 0 a regular file, -1 nothing there, INCL_FOLDER or INCL_NOT_FILE
// something that is no regular file, else the errno with which the system would not tell.
std::unordered_map<std::string, int> incl_fileMemo;
enum { INCL_FOLDER = -2, INCL_NOT_FILE = -3 };
// A folder's listing: the entries' names in one text, found through a table of their
// positions (open addressing), so that reading a large folder costs no block per entry.
class InclListing {
public:
    // Adds an entry read from the folder; a repeated name keeps its first kind.
    void add(const char *name, unsigned char kind)
    {
        size_t length = strlen(name);
        if ((count + 1) * 2 > slots.size()) grow();
        uint32_t h = hash(std::string_view(name, length));
        size_t i = h & (slots.size() - 1);
        for (; slots[i].length; i = (i + 1) & (slots.size() - 1))
            if (slots[i].hash == h && text(slots[i]) == std::string_view(name, length)) return;
        slots[i] = Slot{(uint32_t)names.size(), (uint32_t)length + 1, h, kind};
        names.append(name, length);
        count++;
    }
    // The kind of the entry of that name, or -1 when there is none.
    int kind(std::string_view name) const
    {
        if (slots.empty()) return -1;
        uint32_t h = hash(name);
        for (size_t i = h & (slots.size() - 1); slots[i].length; i = (i + 1) & (slots.size() - 1))
            if (slots[i].hash == h && text(slots[i]) == name) return slots[i].kind;
        return -1;
    }

private:
    struct Slot {
        uint32_t offset, length;  // length + 1, 0 for an empty slot
        uint32_t hash;
        unsigned char kind;
    };
    std::string names;
    std::vector<Slot> slots;
    size_t count = 0;

    std::string_view text(const Slot &s) const { return std::string_view(names.data() + s.offset, s.length - 1); }
    static uint32_t hash(std::string_view s)
    {
        uint32_t h = 2166136261u;
        for (unsigned char c : s) h = (h ^ c) * 16777619u;
        return h;
    }
    void grow()
    {
        std::vector<Slot> old;
        old.swap(slots);
        slots.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0, 0, 0});
        for (const Slot &s : old) {
            if (!s.length) continue;
            size_t i = s.hash & (slots.size() - 1);
            while (slots[i].length) i = (i + 1) & (slots.size() - 1);
            slots[i] = s;
        }
    }
};

// The folders the include search asked about in this run. One asked about often is
// read once, each entry with its kind (a DT_ value), so that most candidates in it are
// answered without a stat of their own; the first few candidates of a folder are asked
// of stat, which costs less than reading a large folder for them. A folder that does
// not exist is an empty listing; one that could not be read for another reason is
// never listed, and its candidates are asked of stat.
struct InclDir {
    int state = 0;       // 0 not read (yet), 1 listed, 2 not readable
    unsigned asked = 0;  // candidates asked about while not read
    InclListing entries;
    const std::string *path = nullptr;  // its key in incl_dirs
    // Listed sub-folders met by incl_listed, by name.
    std::unordered_map<std::string, InclDir *> children;
};
std::unordered_map<std::string, InclDir, InclTextHash, std::equal_to<>> incl_dirs;
const unsigned INCL_LIST_AFTER = 4;

// Work areas of the pre-scans under way, one per nesting level, kept for the run so that
// their room is reused: the steps made so far (the entry gets an exact copy at the end),
// the saved conditional states and the text of the directive at hand.
struct InclScanWork {
    std::vector<InclStep> steps;
    std::vector<int> stack;
    std::string directive;
};
std::deque<InclScanWork> incl_work;  // a deque: a deeper level never moves a shallower one
size_t incl_scanDepth = 0;

// Pre-scan state of one file: the entry it fills, its line, its conditional state (0
// active, 1 false, 2 inactive) with its work area, and the definitions and removals the
// file itself made since its last nested include (those answer its own conditions
// without asking outside).
struct InclScan {
    InclEntry *entry = nullptr;
    unsigned long line = 0;
    int state = 0;
    InclScanWork *work = nullptr;
    MacroTable *own = nullptr;
    bool ownEmpty = true;      // own has neither a definition nor a removal
    bool ownRemovals = false;  // own has had a removal
};
InclScan *incl_scan;
// The files being scanned or replayed, innermost last.
std::vector<const InclEntry *> incl_active;
// Entries of files entered again while being scanned (incl_enter), kept out of the cache
// until it is emptied: their steps name what the undo log holds.
std::vector<InclEntry *> incl_reentered;
// The same entries by path, replayed before a file entered again is scanned anew: a file
// with a guard, met again inside itself (two headers that include each other), is read once.
std::unordered_map<std::string, std::vector<InclEntry *>> incl_reenteredByPath;

// Changes made to the file table during one top-level #include, so a replay that meets
// a condition that no longer holds can be taken back: the definition put (null for a
// removal) and the one the name had before (a reference, null when none). Either names
// the macro, and a removal of a name that had no definition changed nothing.
struct InclUndo {
    const MacroDefine *put;
    MacroDefine *old;
};
std::vector<InclUndo> incl_undo;
// Files with "#pragma once" met during one top-level #include, in order.
std::vector<const std::string *> incl_once;

// ---- Paths ----

// Whether path is already in the form incl_std gives: not empty, no '\\', no empty
// component, no "." or ".." component and no trailing '/' (a leading '/' is kept).
bool incl_plain(std::string_view path)
{
    size_t n = path.size();
    if (n == 0 || path.back() == '/' || memchr(path.data(), '\\', n)) return false;
    const char *c = path.data(), *end = c + n;
    if (*c == '/') c++;
    for (;;) {  // c: the start of a component, never at the end
        if (*c == '/') return false;
        if (c[0] == '.' && (c + 1 == end || c[1] == '/' || (c[1] == '.' && (c + 2 == end || c[2] == '/'))))
            return false;
        const char *slash = (const char *)memchr(c, '/', (size_t)(end - c));
        if (!slash) return true;
        c = slash + 1;
    }
}

// Separators become '/', empty and "." components go, ".." removes the component before
// it where there is one.
std::string incl_std(const std::string &path)
{
    if (incl_plain(path)) return path;
    std::string p = path;
    for (char &c : p)
        if (c == '\\') c = '/';
    bool absolute = !p.empty() && p[0] == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string part = p.substr(i, j - i);
        if (part.empty() || part == ".") {
        } else if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else if (!(part == ".." && absolute && parts.empty())) {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); k++) {
        if (k) out += '/';
        out += parts[k];
    }
    return out;
}

InclDir &incl_dir(std::string_view dir);

// The kind of entry leaf of folder dir: a DT_ value, DT_UNKNOWN where only stat can
// tell, or -1 when the folder is listed and has no such entry. Counts as one question
// asked of the folder.
int incl_entryKind(std::string_view dir, std::string_view leaf)
{
    const InclDir &d = incl_dir(dir);
    if (d.state != 1) return DT_UNKNOWN;
    return d.entries.kind(leaf);
}

// Whether an entry of that kind may be a folder (or lead to one).
bool incl_mayBeDir(int kind) { return kind == DT_UNKNOWN || kind == DT_DIR || kind == DT_LNK; }

// The folder, read once it has been asked about often enough. A folder whose parent is
// listed without it (or with something else than a folder in its place) is known to be
// missing without asking the system; a symbolic link or an entry of unknown kind is
// opened to see.
InclDir &incl_dir(std::string_view dir)
{
    auto it = incl_dirs.find(dir);
    if (it == incl_dirs.end()) {
        it = incl_dirs.try_emplace(std::string(dir)).first;
        it->second.path = &it->first;
    }
    InclDir &d = it->second;
    if (d.state != 0) return d;
    size_t slash = dir.find_last_of('/');
    bool hasParent = slash != std::string::npos && dir.size() > 1;
    std::string_view parent = hasParent ? (slash == 0 ? std::string_view("/") : dir.substr(0, slash)) : std::string_view();
    std::string_view leaf = hasParent ? dir.substr(slash + 1) : std::string_view();
    if (hasParent) {
        auto p = incl_dirs.find(parent);
        if (p != incl_dirs.end() && p->second.state == 1) {
            int e = p->second.entries.kind(leaf);
            if (e == -1 || !incl_mayBeDir(e)) {
                d.state = 1;
                return d;
            }
        }
    }
    if (++d.asked <= INCL_LIST_AFTER) return d;
    int kind = hasParent ? incl_entryKind(parent, leaf) : DT_UNKNOWN;
    if (kind == -1 || !incl_mayBeDir(kind)) {
        d.state = 1;
    } else if (DIR *h = opendir(d.path->c_str())) {
        // A listing that fails part way is no listing: the entries it missed would be
        // taken as absent.
        struct dirent *e;
        while ((errno = 0, e = readdir(h))) d.entries.add(e->d_name, e->d_type);
        if (errno != 0) {
            d.entries = InclListing();
            d.state = 2;
        } else {
            d.state = 1;
        }
        closedir(h);
    } else {
        d.state = errno == ENOENT || errno == ENOTDIR ? 1 : 2;
    }
    return d;
}

// Whether path names a regular file: from the listing of its folder where that says
// so for certain, else from stat. Only paths whose every component is a plain name are
// answered from listings, so that "." and ".." keep the meaning the system gives them.
// *error gets INCL_FOLDER or INCL_NOT_FILE for something there that is no regular file
// (it is never opened), the errno of a stat that could not tell (a folder on the way that
// cannot be searched), or 0 when nothing is there or it is a regular file.
bool incl_probe(const std::string &path, int *error)
{
    *error = 0;
    if (path.size() > 1 && path[0] == '/' && incl_plain(path)) {
        size_t slash = path.find_last_of('/');
        std::string_view p(path);
        int kind = incl_entryKind(slash == 0 ? std::string_view("/") : p.substr(0, slash), p.substr(slash + 1));
        if (kind == -1) return false;
        if (kind == DT_REG) return true;
        if (kind != DT_UNKNOWN && kind != DT_LNK) {
            *error = kind == DT_DIR ? INCL_FOLDER : INCL_NOT_FILE;
            return false;
        }
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return true;
        *error = S_ISDIR(st.st_mode) ? INCL_FOLDER : INCL_NOT_FILE;
        return false;
    }
    if (errno != ENOENT && errno != ENOTDIR) *error = errno;
    return false;
}

// Why the candidate of an incl_probe error is not read, as the programs say it of a
// source (runtime/whole.h's words).
const char *incl_reason(int error)
{
    if (error != INCL_FOLDER && error != INCL_NOT_FILE) return strerror(error);
    struct stat st = {};
    st.st_mode = error == INCL_FOLDER ? S_IFDIR : S_IFIFO;
    return wholeNotRegular(st);
}

// Whether folder/name is a regular file as far as the folders listed so far tell: 1 it
// is, 0 it is not, -1 they cannot tell (then incl_isFile asks). folder is absolute and
// both are in normal form, name relative. Asks nothing of the system and counts no
// question, so a candidate the listings answer costs no path of its own.
int incl_listed(const std::string &folder, InclFolder &f, const std::string &name)
{
    if (!f.listing) {
        auto found = incl_dirs.find(folder);
        if (found == incl_dirs.end()) return -1;
        f.listing = &found->second;  // entries of incl_dirs stay where they are until inclEnd
    }
    if (f.listing->state != 1) return -1;
    InclDir *d = f.listing;
    size_t start = 0;
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
        std::string component = name.substr(start, slash - start);
        auto child = d->children.find(component);
        if (child != d->children.end()) {
            d = child->second;
            continue;
        }
        int e = d->entries.kind(component);
        if (e == -1 || !incl_mayBeDir(e)) return 0;
        auto sub = incl_dirs.find(*d->path + "/" + component);
        if (sub == incl_dirs.end() || sub->second.state != 1) return -1;
        d->children.emplace(component, &sub->second);
        d = &sub->second;
    }
    int e = d->entries.kind(std::string_view(name).substr(start));
    if (e == -1) return 0;
    // Something else of that name is a candidate that cannot be read: the search goes on,
    // and incl_candidate keeps it should nothing be found.
    return e == DT_REG ? 1 : -1;
}

// Whether path names a regular file; *error (when given) as incl_probe gives it.
bool incl_isFile(const std::string &path, int *error = nullptr)
{
    if (error) *error = 0;
    if (path.empty()) return false;
    auto it = incl_fileMemo.find(path);
    if (it == incl_fileMemo.end()) {
        int failed = 0;
        bool found = incl_probe(path, &failed);
        it = incl_fileMemo.emplace(path, found ? 0 : failed ? failed : -1).first;
    }
    if (error && it->second != 0 && it->second != -1) *error = it->second;
    return it->second == 0;
}

// incl_isFile of a candidate; one that stands but is no regular file, or that the system
// would not answer for, is kept in *missed when it is the first.
bool incl_candidate(const std::string &path, InclFound *missed)
{
    int error = 0;
    if (incl_isFile(path, &error)) return true;
    if (error && missed->blocked.empty()) {
        missed->blocked = path;
        missed->error = error;
    }
    return false;
}

// found as the search gave it, when its path is a regular file; else nothing found, with
// the candidate the system would not answer for.
InclFound incl_checked(InclFound found)
{
    if (found.path.empty()) return found;
    InclFound missed;
    return incl_candidate(found.path, &missed) ? found : missed;
}

// The position of the last '/' or '\\' of path, or npos (a plain loop: the library's
// find_last_of searches its set once per character).
size_t incl_lastSeparator(const std::string &path)
{
    for (size_t i = path.size(); i-- > 0;)
        if (path[i] == '/' || path[i] == '\\') return i;
    return std::string::npos;
}

std::string incl_dirOf(const std::string &path)
{
    size_t slash = incl_lastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string incl_join(const std::string &dir, const std::string &name)
{
    if (dir.empty()) return incl_std(name);
    // A folder given with its trailing '/' (as incl_dirOf gives it) joins without a
    // second one: the empty component would go in incl_std anyway.
    size_t n = dir.size() > 1 && dir.back() == '/' ? dir.size() - 1 : dir.size();
    std::string joined;
    joined.reserve(n + 1 + name.size());
    joined.append(dir, 0, n).append(1, '/').append(name);
    // Two names in normal form, the second relative, join into one.
    if (incl_plain(std::string_view(dir.data(), n)) && incl_plain(name) && name[0] != '/') return joined;
    return incl_std(joined);
}

std::string incl_leaf(const std::string &path)
{
    size_t slash = incl_lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file an include names ("" when no rule yields one) and the folder it was found in.
// With next >= 0 (an #include_next) only the folders from that position on are searched:
// not the including file's own folder, nor the project's file list.
InclFound incl_locateUncached(const std::string &including, const std::string &rawName, bool system, int next)
{
    // A name whose last part is empty, "." or ".." (`stdio.h/`) names a folder, never a
    // file, though its standard form would.
    size_t last = incl_lastSeparator(rawName);
    std::string_view leaf = last == std::string::npos ? std::string_view(rawName) : std::string_view(rawName).substr(last + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") return InclFound{};
    std::string name = incl_std(rawName);
    if (name.empty()) return InclFound{};
    if (name[0] == '/') return InclFound{name};
    InclFound missed;
    if (!system && next < 0) {
        std::string c = incl_join(incl_dirOf(including), name);
        if (incl_candidate(c, &missed)) return InclFound{c};
    }
    bool plainName = incl_plain(name);
    int folder = 0;
    for (InclList *list : {&incl_fileDirs, &incl_projectDirs, &incl_systemDirs}) {
        for (size_t i = 0; i < list->items.size(); i++, folder++) {
            if (folder < next) continue;
            const std::string &dir = list->items[i];
            if (plainName && list->folders[i].plain) {
                int listed = incl_listed(dir, list->folders[i], name);
                if (listed == 0) continue;
                if (listed == 1) return InclFound{incl_join(dir, name), folder};
            }
            std::string c = incl_join(dir, name);
            if (incl_candidate(c, &missed)) return InclFound{c, folder};
        }
    }
    if (next >= 0) return missed;
    auto it = incl_projectLeaves.find(incl_leaf(name));
    if (it != incl_projectLeaves.end()) {
        for (size_t index : it->second) {
            std::string p = incl_std(incl_projectFiles.items[index]);
            if (p == name || (p.size() > name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
                              p[p.size() - name.size() - 1] == '/'))
                return InclFound{p};
        }
    }
    return missed;
}

// The same answer, asked once per run for each including folder, name and kind; an
// existing file. The answer depends on the per-file folders too, so it is not kept
// while that list holds any.
// The kept answer, or null while per-file folders are set.
const InclFound *incl_locateKept(const std::string &including, const std::string &rawName, bool system, int next)
{
    if (!incl_fileDirs.items.empty()) return nullptr;
    // The key is built in one buffer kept for the run: most questions were asked before.
    static std::string key;
    key.clear();
    if (next >= 0) {
        // An #include_next depends on the folder to search from, not on the including file.
        key.append(1, '\2').append(std::to_string(next));
    } else if (!system) {
        size_t slash = incl_lastSeparator(including);
        if (slash != std::string::npos) key.append(including, 0, slash + 1);
    }
    key.append(1, '\0').append(rawName).append(1, system ? '\1' : '\0');
    auto it = incl_searchMemo.find(key);
    if (it != incl_searchMemo.end()) return &it->second;
    InclFound found = incl_checked(incl_locateUncached(including, rawName, system, next));
    return &incl_searchMemo.emplace(std::move(key), std::move(found)).first->second;
}

InclFound incl_locate(const std::string &including, const std::string &rawName, bool system, int next)
{
    if (const InclFound *kept = incl_locateKept(including, rawName, system, next)) return *kept;
    return incl_checked(incl_locateUncached(including, rawName, system, next));
}

// Where an #include_next of name in the file at path, found in folder, starts its search:
// the folder after the one the file was found in. A file found otherwise (the file being
// analysed, one found next to the file including it) counts as found in the first folder
// in which name finds it, as a wrapper header of the same name is; where none does, the
// search is that of #include (-1), as for the file GCC is given to compile.
int incl_nextFolder(const std::string &given, int folder, const std::string &name)
{
    if (folder >= 0) return folder + 1;
    std::string path = given;
    if (!path.empty() && path[0] != '/') {
        // A relative name (a source named from the folder vlkc runs in), as the include
        // folders are kept: absolute.
        if (char *cwd = filCwd(nullptr, 0)) {
            path = incl_std(std::string(cwd) + "/" + path);
            memFree(cwd, "incl_nextFolder");
        }
    }
    int index = 0;
    for (const InclList *list : {&incl_fileDirs, &incl_projectDirs, &incl_systemDirs}) {
        for (const std::string &item : list->items) {
            if (incl_join(item, name) == path) return index + 1;
            index++;
        }
    }
    return -1;
}

// incl_nextFolder for an included header: one found next to the file including it (or
// otherwise not through a folder) that is no wrapper of the name searches every folder,
// never its own: GCC goes on from the head of its search chain.
int incl_headerNextFolder(const InclEntry &from, const std::string &name)
{
    int next = incl_nextFolder(from.path, from.folder, name);
    return next < 0 ? 0 : next;
}

// ---- Conditions ----

bool incl_hasIdentifier(const char *text)
{
    for (const char *p = text; *p; p++) {
        if (*p == '\'' || *p == '"') {
            char q = *p++;
            while (*p && *p != q) {
                if (*p == '\\' && p[1]) p++;
                p++;
            }
            if (!*p) break;
            continue;
        }
        if (*p >= '0' && *p <= '9') {
            while ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_' ||
                   *p == '.')
                p++;
            p--;
            continue;
        }
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_' || *p == '$') return true;
    }
    return false;
}

// ---- Conditions the expander need not see ----

// Names as the macro expander reads them.
bool incl_nameStart(char c) { return macroNameStart(c); }
bool incl_nameChar(char c) { return macroNameChar(c); }
bool incl_isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Longest text the quick answers below take; far below every limit of the expander, so
// that no cut can make its answer differ.
const size_t INCL_QUICK_CAP = 4096;

// Longest name the quick answers look up.
const size_t INCL_QUICK_NAME = 255;

// Whether text, expanded against the file's own table with "defined" operands that are
// not defined left standing (incl_partial), stays exactly as it is: no name in it is
// defined or removed by the own table, defined by the compiler table or predefined,
// there is no "sizeof", and every "defined" has a name for its operand. Texts with
// literals, comments, line joins or '#' are left to the expander. Asks nothing that a
// watch or the effect tracking would hear.
bool incl_partialIsText(const MacroTable *own, bool ownEmpty, bool ownRemovals, const char *text)
{
    char name[INCL_QUICK_NAME + 1];
    const char *p = text;
    while (*p) {
        char c = *p;
        if (incl_isBlank(c)) {
            p++;
        } else if (c == '\'' || c == '"' || c == '/' || c == '\\' || c == '#') {
            return false;
        } else if ((c >= '0' && c <= '9') || (c == '.' && p[1] >= '0' && p[1] <= '9')) {
            // A number, as the expander reads one, holds no name.
            p++;
            while (incl_nameChar(*p) || *p == '.' ||
                   ((*p == '+' || *p == '-') && (p[-1] == 'e' || p[-1] == 'E' || p[-1] == 'p' || p[-1] == 'P')))
                p++;
        } else if (incl_nameStart(c)) {
            const char *s = p;
            while (incl_nameChar(*p)) p++;
            size_t n = (size_t)(p - s);
            if (n > INCL_QUICK_NAME) return false;
            std::string_view word(s, n);
            if (word == "sizeof" || word == "__LINE__" || word == "__FILE__" || word == "__DATE__" ||
                word == "__TIME__" || word == "__STDC__" || word == "__cplusplus")
                return false;
            if (word == "defined") {
                const char *q = p;
                while (incl_isBlank(*q)) q++;
                if (*q == '(') {
                    q++;
                    while (incl_isBlank(*q)) q++;
                }
                if (!incl_nameStart(*q)) return false;
            }
            memcpy(name, s, n);
            name[n] = '\0';
            if (macroCompilerHas(name, n)) return false;
            if (!ownEmpty && (macroTableHas(own, name) || (ownRemovals && macroTableRemoved(own, name)))) return false;
        } else {
            p++;
        }
        if ((size_t)(p - text) > INCL_QUICK_CAP) return false;
    }
    return true;
}

// Texts made only of "defined NAME", "defined(NAME)", "0", "1", "!", "&&", "||",
// parentheses and blanks. Reading one notes its operands and asks nothing; its value is
// then computed from the operands' answers, as the evaluator would from the text the
// expander makes of it ("1" or "0" for each operand).
class InclChain {
public:
    struct Operand {
        const char *from, *to;  // "defined" up to the end of its operand
        const char *name;
        size_t length;
        bool value;
    };
    static const size_t OPERANDS = 64;
    Operand operands[OPERANDS];  // left uninitialised: only the first count are used
    size_t count = 0;

    // False when text does not have that form.
    bool read(const char *text)
    {
        p = text;
        count = 0;
        evaluating = false;
        bool v;
        if (!any(&v, 0)) return false;
        skip();
        return !*p && (size_t)(p - text) <= INCL_QUICK_CAP;
    }
    // The value of the text read, with the operands' values filled in.
    bool value(const char *text)
    {
        p = text;
        next = 0;
        evaluating = true;
        bool v = false;
        any(&v, 0);
        return v;
    }

private:
    const char *p = nullptr;
    size_t next = 0;
    bool evaluating = false;

    void skip()
    {
        while (*p == ' ' || *p == '\t') p++;
    }
    bool any(bool *v, int depth)
    {
        if (!all(v, depth)) return false;
        for (skip(); p[0] == '|' && p[1] == '|'; skip()) {
            p += 2;
            bool r;
            if (!all(&r, depth)) return false;
            *v = *v || r;
        }
        return true;
    }
    bool all(bool *v, int depth)
    {
        if (!one(v, depth)) return false;
        for (skip(); p[0] == '&' && p[1] == '&'; skip()) {
            p += 2;
            bool r;
            if (!one(&r, depth)) return false;
            *v = *v && r;
        }
        return true;
    }
    bool one(bool *v, int depth)
    {
        if (depth > 64) return false;
        skip();
        if (*p == '!' && p[1] != '=') {
            p++;
            bool r;
            if (!one(&r, depth + 1)) return false;
            *v = !r;
            return true;
        }
        if (*p == '(') {
            p++;
            if (!any(v, depth + 1)) return false;
            skip();
            if (*p != ')') return false;
            p++;
            return true;
        }
        if ((*p == '0' || *p == '1') && !incl_nameChar(p[1]) && p[1] != '.') {
            *v = *p++ == '1';
            return true;
        }
        const char *from = p;
        if (strncmp(p, "defined", 7) != 0 || incl_nameChar(p[7])) return false;
        p += 7;
        skip();
        bool paren = *p == '(';
        if (paren) {
            p++;
            skip();
        }
        if (!incl_nameStart(*p)) return false;
        const char *s = p;
        while (incl_nameChar(*p)) p++;
        size_t n = (size_t)(p - s);
        if (n > INCL_QUICK_NAME) return false;
        if (paren) {
            skip();
            if (*p != ')') return false;
            p++;
        }
        if (evaluating) {
            *v = operands[next++].value;
            return true;
        }
        // An operand that is itself an operator word is read otherwise where the expander
        // leaves the operator standing.
        std::string_view name(s, n);
        if (name == "defined" || name == "sizeof" || count == OPERANDS) return false;
        operands[count++] = Operand{from, p, s, n, false};
        *v = false;
        return true;
    }
};

// The value of such a text against the macros in force, each operand asked of
// macroCheckDefined once, left to right (so a watch hears what it would hear from the
// expander); false when the text has another form (then nothing was asked).
bool incl_chainValue(const char *text, bool *value)
{
    InclChain chain;
    if (!chain.read(text)) return false;
    char name[INCL_QUICK_NAME + 1];
    for (size_t i = 0; i < chain.count; i++) {
        InclChain::Operand &o = chain.operands[i];
        memcpy(name, o.name, o.length);
        name[o.length] = '\0';
        o.value = macroCheckDefined(name) != 0;
    }
    *value = chain.value(text);
    return true;
}

// incl_partial of such a text made without the expander: each operand the own table
// defines or removes, the compiler table defines or the language mode predefines becomes
// "1" or "0" (a removed one is defined only where the compiler table or the mode says
// so); the rest stay as written. Null when the text has another form, has blanks other
// than single spaces, or names __LINE__, __FILE__, __DATE__ or __TIME__.
char *incl_chainPartial(const MacroTable *own, bool ownEmpty, bool ownRemovals, const char *text)
{
    InclChain chain;
    if (!chain.read(text)) return nullptr;
    for (const char *q = text; *q; q++)
        if (*q == '\t' || (q[0] == ' ' && q[1] == ' ')) return nullptr;
    std::string out;
    const char *copied = text;
    int mode = macroGetMode();
    char name[INCL_QUICK_NAME + 1];
    for (size_t i = 0; i < chain.count; i++) {
        const InclChain::Operand &o = chain.operands[i];
        std::string_view n(o.name, o.length);
        if (n == "__LINE__" || n == "__FILE__" || n == "__DATE__" || n == "__TIME__") return nullptr;
        memcpy(name, o.name, o.length);
        name[o.length] = '\0';
        bool predefined = (n == "__STDC__" && mode == 0) || (n == "__cplusplus" && mode == 1);
        bool outside = predefined || macroCompilerHas(name, o.length);
        bool removed = ownRemovals && macroTableRemoved(own, name);
        bool defined = removed ? outside : outside || (!ownEmpty && macroTableHas(own, name));
        if (!removed && !defined) continue;  // left standing
        out.append(copied, (size_t)(o.from - copied)).append(defined ? "1" : "0");
        copied = o.to;
    }
    out.append(copied);
    return memStrN(out.data(), out.size(), "incl_chainPartial");
}

void incl_forget(InclKnown &k)
{
    for (auto &d : k.deps) macroDefineRelease(d.def);
    k.deps.clear();
}

void incl_destroy(InclEntry *e)
{
    for (InclStep &st : e->steps) {
        macroDefineRelease(st.def);
        if (st.more) {
            for (InclKnown &k : st.more->known) incl_forget(k);
            st.more->~InclMore();
            memFree(st.more, "incl_destroy");
        }
    }
    e->~InclEntry();
    memFree(e, "incl_destroy");
}

void incl_reenteredFree()
{
    for (InclEntry *e : incl_reentered) incl_destroy(e);
    incl_reentered.clear();
    incl_reenteredByPath.clear();
}

void incl_cacheEmpty()
{
    for (auto &kept : incl_values)
        for (InclKnown &k : kept.second) incl_forget(k);
    incl_values.clear();
    incl_partials.clear();
    for (auto &chain : incl_cache)
        for (InclEntry *e : chain.second) incl_destroy(e);
    incl_cache.clear();
    for (auto &kept : incl_effects)
        for (InclEffect &e : kept.second) macroEffectFree(e.effect);
    incl_effects.clear();
    incl_reenteredFree();
}

// ---- Changes to the file table ----

// Puts a definition (one reference) and remembers the one it replaces.
[[gnu::always_inline]] inline void incl_put(MacroDefine *definition)
{
    incl_undo.push_back(InclUndo{definition, macroFilePut(definition)});
}

// Removes the name of that id and remembers its definition.
void incl_remove(unsigned id)
{
    incl_undo.push_back(InclUndo{nullptr, macroFileRemoveId(id)});
}

// Takes back every change after the marks, newest first.
void incl_rollback(size_t mark, size_t onceMark)
{
    while (incl_undo.size() > mark) {
        InclUndo u = incl_undo.back();
        incl_undo.pop_back();
        if (u.old) {
            macroDefineRelease(macroFilePut(u.old));
        } else if (u.put) {
            macroDefineRelease(macroFileRemoveId(macroDefineId(u.put)));
        }
    }
    incl_once.resize(onceMark);
}

// Keeps every change of the top-level #include.
void incl_commit()
{
    for (InclUndo &u : incl_undo) macroDefineRelease(u.old);
    incl_undo.clear();
    incl_once.clear();
}

// ---- Pre-scan ----

// The characters of a directive's word.
struct InclWordChars {
    bool set[256] = {};
    constexpr InclWordChars()
    {
        for (int c = 0; c < 256; c++)
            set[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    }
};
constexpr InclWordChars incl_wordChars;

bool incl_isIdentChar(char c) { return incl_wordChars.set[(unsigned char)c]; }

// Passes over a literal from its opening quote; it ends at the closing quote, at an
// unescaped newline or at the end of the text.
const char *incl_skipLiteral(const char *p, unsigned long *lines)
{
    char q = *p++;
    while (*p && *p != q && *p != '\n') {
        if (*p == '\\' && p[1]) {
            if (p[1] == '\n' && lines) (*lines)++;
            p++;
        }
        p++;
    }
    return *p == q ? p + 1 : p;
}

// Passes over a block comment from its "/*" to just after its "*/" (or to the end of the
// text), counting its line ends; the library's character searches do the walking, since
// headers open with long comments.
[[gnu::always_inline]] inline const char *incl_skipBlockComment(const char *p, unsigned long *lines)
{
    p += 2;
    const char *close = strCommentEnd(p);
    const char *stop = close ? close : p + strlen(p);
    for (const char *q = p; (q = (const char *)memchr(q, '\n', (size_t)(stop - q))) != nullptr; q++) (*lines)++;
    return close ? close + 2 : stop;
}

// Passes over a line comment from its "//" to the line end that ends it (a line end
// after a '\\' continues it), counting the line ends passed.
const char *incl_skipLineComment(const char *p, unsigned long *lines)
{
    for (;;) {
        const char *end = strchr(p + 1, '\n');
        if (!end) return p + strlen(p);
        if (end[-1] != '\\') return end;
        (*lines)++;
        p = end;
    }
}

bool incl_enter(const InclFound &found, std::vector<InclEntry *> **entries = nullptr, bool next = false);

struct InclWatch {
    std::vector<MacroDep> deps;
    int mode = -1;
    bool unstable = false;
};

void incl_watch(unsigned id, MacroDefine *found, int predefined, void *data)
{
    InclWatch *w = static_cast<InclWatch *>(data);
    if (predefined == 2) w->mode = macroGetMode();
    else if (predefined) w->unstable = true;
    if (w->unstable || predefined) return;
    for (const auto &d : w->deps)
        if (d.id == id) return;
    if (w->deps.size() >= INCL_DEPS_CAP) {
        w->unstable = true;
        return;
    }
    if (w->deps.empty()) w->deps.reserve(8);  // most texts ask for a few names: one allocation
    w->deps.push_back(MacroDep{id, found});
}

// Keeps a value of st's text with what it was computed from, in place of the oldest.
void incl_keep(InclStep &st, InclWatch &w, bool value)
{
    if (w.unstable) return;
    for (auto &d : w.deps) macroDefineRetain(d.def);
    std::vector<InclKnown> &known = st.more->known;
    if (known.size() >= INCL_KNOWN_CAP) {
        incl_forget(known.front());
        known.erase(known.begin());
    }
    known.push_back(InclKnown{value, w.mode, std::move(w.deps)});
}

// The first of the values that still holds: each name it asked for finds the same
// definition (or one of the same text), in the same language mode where that mattered.
const InclKnown *incl_holding(const std::vector<InclKnown> &known)
{
    // Newest first: the context met last is the likeliest to come again. Any value that
    // holds is the value, with the names a fresh evaluation would ask for.
    int mode = macroGetMode();
    for (auto it = known.rbegin(); it != known.rend(); ++it) {
        const InclKnown &k = *it;
        if (k.mode >= 0 && k.mode != mode) continue;
        if (macroDepsHold(k.deps.data(), k.deps.size())) return &k;
    }
    return nullptr;
}

// The value of a conditional text against the macros in force (the text expanded with
// "defined" answered); w receives what it depended on. A value kept for the same text
// stands in for the expansion while it holds, with the definitions found now; only a
// trace would show the difference.
bool incl_value(const char *text, InclWatch &w)
{
    bool tracing = macroTracing() || evalTracing();
    std::vector<InclKnown> *kept = nullptr;
    if (!tracing) {
        auto found = incl_values.find(std::string_view(text));
        if (found != incl_values.end()) {
            kept = &found->second;
            if (const InclKnown *k = incl_holding(*kept)) {
                w.mode = k->mode;
                w.deps.reserve(k->deps.size());
                for (const auto &d : k->deps) w.deps.push_back(MacroDep{d.id, macroLookupId(d.id)});
                return k->value;
            }
        }
    }
    bool value;
    macroWatch(incl_watch, &w);
    bool chained = !tracing && incl_chainValue(text, &value);
    char *full = chained ? nullptr : macroExpandLine(text, nullptr, 1);
    macroWatch(nullptr, nullptr);
    if (!chained) value = evalExpression(full) != 0;
    if (!tracing && !w.unstable) {
        if (!kept) kept = &incl_values.try_emplace(text).first->second;
        for (auto &d : w.deps) macroDefineRetain(d.def);
        if (kept->size() >= INCL_KNOWN_CAP) {
            incl_forget(kept->front());
            kept->erase(kept->begin());
        }
        kept->push_back(InclKnown{value, w.mode, w.deps});
    }
    return value;
}

// The value of st's conditional text against the macros in force.
bool incl_evaluate(InclStep &st)
{
    if (const InclKnown *k = incl_holding(st.more->known)) return k->value;
    InclWatch w;
    bool value = incl_value(st.more->text, w);
    incl_keep(st, w, value);
    return value;
}

// Goes into the file a nested #include step found (its path "" when none); entries, when
// given, holds (or receives) the cache's entries of that file.
void incl_includeFound(const InclFound &found, const InclMore &m, bool next, bool trace, unsigned long line,
                       std::vector<InclEntry *> **entries)
{
    if (found.path.empty()) {
        incl_enter(found, entries, next);
        if (trace) printf("Incl: File '%s' -Not Found- [%lu]\n", m.text, line);
        return;
    }
    if (trace) printf("Incl: File '%s' [%lu]\n", found.path.c_str(), line);
    incl_enter(found, entries, next);
    if (trace) printf("Incl: EndFile '%s' [%lu]\n", found.path.c_str(), line);
}

// Follows a nested #include step of the entry's file.
void incl_includeStep(const InclEntry &from, InclStep &st, bool trace, unsigned long line)
{
    InclMore &m = *st.more;
    if (m.found && incl_fileDirs.items.empty()) {
        incl_includeFound(*m.found, m, st.next, trace, line, &m.entries);
        return;
    }
    std::string name(m.text, m.length);
    int next = st.next ? incl_headerNextFolder(from, name) : -1;
    m.found = incl_locateKept(from.path, name, st.system, next);
    if (m.found) incl_includeFound(*m.found, m, st.next, trace, line, &m.entries);
    else incl_includeFound(incl_locate(from.path, name, st.system, next), m, st.next, trace, line, nullptr);
}

void incl_noteName(const char *name, size_t length, void *data)
{
    std::vector<std::string> &names = *static_cast<std::vector<std::string> *>(data);
    std::string_view n(name, length);
    for (const std::string &seen : names)
        if (seen == n) return;
    names.emplace_back(n);
}

bool incl_ownHasNone(const MacroTable *own, bool ownEmpty, bool ownRemovals, const std::vector<std::string> &names)
{
    if (ownEmpty) return true;
    for (const std::string &n : names)
        if (macroTableHas(own, n.c_str()) || (ownRemovals && macroTableRemoved(own, n.c_str()))) return false;
    return true;
}

// text expanded against the file's own table (macroTableExpandLine, operands of
// "defined" that are not defined left standing), from a kept expansion where one holds;
// null where the expansion is the text itself.
char *incl_partial(const MacroTable *own, bool ownEmpty, bool ownRemovals, const char *text)
{
    if (macroTracing()) return macroTableExpandLine(own, text, nullptr, 0);
    if (incl_partialIsText(own, ownEmpty, ownRemovals, text)) return nullptr;
    if (char *partial = incl_chainPartial(own, ownEmpty, ownRemovals, text)) return partial;
    int mode = macroGetMode();
    auto found = incl_partials.find(std::string_view(text));
    if (found != incl_partials.end())
        for (const InclPartial &p : found->second)
            if (p.mode == mode && incl_ownHasNone(own, ownEmpty, ownRemovals, p.names))
                return memStrN(p.result.data(), p.result.size(), "incl_partial");
    std::vector<std::string> names;
    macroTableWatch(incl_noteName, &names);
    char *result = macroTableExpandLine(own, text, nullptr, 0);
    macroTableWatch(nullptr, nullptr);
    bool positional = false;
    for (const std::string &n : names)
        positional = positional || n == "__LINE__" || n == "__FILE__" || n == "__DATE__" || n == "__TIME__";
    if (!positional && incl_ownHasNone(own, ownEmpty, ownRemovals, names)) {
        std::vector<InclPartial> &kept = incl_partials.try_emplace(text).first->second;
        if (kept.size() >= INCL_PARTIALS_CAP) kept.erase(kept.begin());
        kept.push_back(InclPartial{mode, std::move(names), result});
    }
    return result;
}

void incl_condition(const char *text, bool isElif)
{
    InclScan &s = *incl_scan;
    char *expanded = incl_partial(s.own, s.ownEmpty, s.ownRemovals, text);
    const char *partial = expanded ? expanded : text;
    InclWatch w;
    // A text in which the expander would find no name expands to itself and asks for
    // nothing (bytes above 127 may start names there); only a trace would show the call.
    bool names = incl_hasIdentifier(partial) || macroTracing();
    for (const char *q = partial; !names && *q; q++) names = (unsigned char)*q >= 0x80;
    bool outside, value;
    if (incl_hasIdentifier(partial)) {
        // Outside whatever the expansion gives, so only its value is needed.
        outside = true;
        value = incl_value(partial, w);
    } else {
        char *full;
        if (names) {
            macroWatch(incl_watch, &w);
            full = macroExpandLine(partial, nullptr, 1);
            macroWatch(nullptr, nullptr);
        } else {
            full = memStr(partial, "incl_condition");
        }
        outside = strcmp(full, partial) != 0;
        value = evalExpression(full) != 0;
    }
    if (outside) {
        if (incl_dbgCond) printf(value ? "Incl: Cond If '%s' [%lu]\n" : "Incl: Cond If '!(%s)' [%lu]\n", partial, s.line);
        s.work->steps.push_back(incl_stepText(INCL_IF, value, false, partial));
        incl_keep(s.work->steps.back(), w, value);
    }
    memFree(expanded, "incl_condition");
    if (isElif) {
        if (value) s.state = 0;
    } else {
        s.work->stack.push_back(s.state);
        s.state = value ? 0 : 1;
    }
}

void incl_ifdef(const char *name, size_t length, bool negate)
{
    InclScan &s = *incl_scan;
    bool defined;
    if (!s.ownEmpty && macroTableHas(s.own, name)) {
        defined = true;
    } else if (s.ownRemovals && macroTableRemoved(s.own, name)) {
        defined = false;
    } else {
        defined = macroCheckDefined(name) != 0;
        if (incl_dbgCond) printf(defined ? "Incl: Cond Ifdef '%s' [%lu]\n" : "Incl: Cond Ifdef '!%s' [%lu]\n", name, s.line);
        s.work->steps.push_back(incl_step(INCL_IFDEF, defined, false));
        s.work->steps.back().id = macroNameId(name, length);
    }
    s.work->stack.push_back(s.state);
    s.state = (defined != negate) ? 0 : 1;
}

void incl_nestedInclude(std::string_view rest, bool next)
{
    InclScan &s = *incl_scan;
    std::string_view name;
    bool system;
    if (!rest.empty() && rest[0] == '"') {
        size_t e = rest.find('"', 1);
        name = rest.substr(1, e == std::string_view::npos ? std::string_view::npos : e - 1);
        system = false;
    } else if (!rest.empty() && rest[0] == '<') {
        size_t e = rest.find('>', 1);
        name = rest.substr(1, e == std::string_view::npos ? std::string_view::npos : e - 1);
        system = true;
    } else {
        return;  // a name given by a macro is not followed here
    }
    s.work->steps.push_back(incl_stepText(INCL_INCLUDE, false, system, name));
    s.work->steps.back().next = next;
    // What the nested file leaves in force may differ from one replay to the next, so
    // from here on the file's own earlier definitions no longer answer its conditions
    // (a table still empty stays as it is).
    if (!s.ownEmpty) {
        macroTableDestroy(s.own);
        s.own = macroTableCreate();
        s.ownEmpty = true;
        s.ownRemovals = false;
    }
    incl_includeStep(*s.entry, s.work->steps.back(), incl_dbgFile != 0, s.line);
}

// The first word of rest (up to a blank or tab), NUL-terminated in place: what follows it
// is not looked at again.
size_t incl_firstWord(std::string &d, size_t from)
{
    const char *start = d.c_str() + from, *c = start;
    while (*c && *c != ' ' && *c != '\t') c++;  // the text holds no NUL before its end
    size_t e = (size_t)(c - d.c_str());
    if (e == d.size()) return d.size() - from;
    d[e] = '\0';
    return e - from;
}

// The directives the pre-scan acts on, by their word.
enum InclWord {
    INCL_W_OTHER,
    INCL_W_IF,
    INCL_W_IFDEF,
    INCL_W_IFNDEF,
    INCL_W_ELIF,
    INCL_W_ELSE,
    INCL_W_ENDIF,
    INCL_W_DEFINE,
    INCL_W_UNDEF,
    INCL_W_INCLUDE,
    INCL_W_INCLUDE_NEXT,
    INCL_W_PRAGMA,
};

InclWord incl_word(std::string_view w)
{
    // Compared by fixed-size memcmp, which the compiler turns into a load or two.
    const char *c = w.data();
    switch (w.size()) {
    case 2:
        return memcmp(c, "if", 2) == 0 ? INCL_W_IF : INCL_W_OTHER;
    case 4:
        return memcmp(c, "elif", 4) == 0   ? INCL_W_ELIF
               : memcmp(c, "else", 4) == 0 ? INCL_W_ELSE
                                           : INCL_W_OTHER;
    case 5:
        return memcmp(c, "ifdef", 5) == 0   ? INCL_W_IFDEF
               : memcmp(c, "endif", 5) == 0 ? INCL_W_ENDIF
               : memcmp(c, "undef", 5) == 0 ? INCL_W_UNDEF
                                            : INCL_W_OTHER;
    case 6:
        return memcmp(c, "ifndef", 6) == 0   ? INCL_W_IFNDEF
               : memcmp(c, "define", 6) == 0 ? INCL_W_DEFINE
               : memcmp(c, "pragma", 6) == 0 ? INCL_W_PRAGMA
                                             : INCL_W_OTHER;
    case 7:
        return memcmp(c, "include", 7) == 0 ? INCL_W_INCLUDE : INCL_W_OTHER;
    case 12:
        return memcmp(c, "include_next", 12) == 0 ? INCL_W_INCLUDE_NEXT : INCL_W_OTHER;
    default:
        return INCL_W_OTHER;
    }
}

// Acts on a directive of the conditional nesting whose text is not looked at in the scan's
// state, as incl_directive would.
void incl_nesting(InclWord word)
{
    InclScan &s = *incl_scan;
    int &state = s.state;
    switch (word) {
    case INCL_W_IF:
    case INCL_W_IFDEF:
    case INCL_W_IFNDEF:
        s.work->stack.push_back(state);
        state = 2;
        break;
    case INCL_W_ELIF:
    case INCL_W_ELSE:
        if (state == 0) state = 2;
        else if (state == 1 && word == INCL_W_ELSE) state = 0;
        break;
    case INCL_W_ENDIF:
        if (s.work->stack.empty()) {
            state = 0;
        } else {
            state = s.work->stack.back();
            s.work->stack.pop_back();
        }
        break;
    default:
        break;
    }
}

// Acts on one directive: d is its text from the word after the "#" (the scan's own
// buffer, which this may change), its word the first w characters, of that kind.
void incl_directive(std::string &d, size_t w, InclWord word)
{
    InclScan &s = *incl_scan;
    size_t r = w;
    while (r < d.size() && d[r] == ' ') r++;
    const char *rest = d.c_str() + r;
    int &state = s.state;
    if (word == INCL_W_IF) {
        if (state == 0) {
            incl_condition(rest, false);
        } else {
            s.work->stack.push_back(state);
            state = 2;
        }
    } else if (word == INCL_W_IFDEF || word == INCL_W_IFNDEF) {
        if (state == 0) {
            size_t length = incl_firstWord(d, r);
            incl_ifdef(rest, length, word == INCL_W_IFNDEF);
        } else {
            s.work->stack.push_back(state);
            state = 2;
        }
    } else if (word == INCL_W_ELIF) {
        if (state == 0) state = 2;
        else if (state == 1) incl_condition(rest, true);
    } else if (word == INCL_W_ELSE) {
        if (state == 0) state = 2;
        else if (state == 1) state = 0;
    } else if (word == INCL_W_ENDIF) {
        if (s.work->stack.empty()) {
            state = 0;
        } else {
            state = s.work->stack.back();
            s.work->stack.pop_back();
        }
    } else if (state != 0) {
        return;
    } else if (word == INCL_W_DEFINE) {
        if (MacroDefine *def = macroTableDefine(s.own, rest)) {
            s.ownEmpty = false;
            macroDefineRetain(def);  // the step's reference
            s.work->steps.push_back(incl_step(INCL_DEFINE, false, false));
            s.work->steps.back().def = def;
            macroDefineRetain(def);  // the file table's reference
            incl_put(def);
        }
    } else if (word == INCL_W_UNDEF) {
        size_t length = incl_firstWord(d, r);
        if (length) {
            macroTableUndefine(s.own, rest);
            s.ownEmpty = false;
            s.ownRemovals = true;
            s.work->steps.push_back(incl_step(INCL_UNDEF, false, false));
            unsigned id = macroNameId(rest, length);
            s.work->steps.back().id = id;
            incl_remove(id);
        }
    } else if (word == INCL_W_INCLUDE || word == INCL_W_INCLUDE_NEXT) {
        incl_nestedInclude(std::string_view(rest, d.size() - r), word == INCL_W_INCLUDE_NEXT);
    } else if (word == INCL_W_PRAGMA && strncmp(rest, "once", 4) == 0 && (rest[4] == '\0' || rest[4] == ' ')) {
        s.work->steps.push_back(incl_step(INCL_ONCE, false, false));
        incl_once.push_back(&s.entry->path);
    }
}

// The characters a directive's text is copied up to in one stretch: the end of the text
// and of the line, line joins, comments, literals and blanks.
struct InclDirectiveMarks {
    bool set[256] = {};
    constexpr InclDirectiveMarks()
    {
        for (unsigned char c : {'\0', '\n', '\\', '/', '\'', '"', ' ', '\t', '\f', '\v', '\r'}) set[c] = true;
    }
    bool operator[](unsigned char c) const { return set[c]; }
};
constexpr InclDirectiveMarks incl_directiveMarks;

// Whether incl_directive looks past the word of a directive in the scan's state: only
// the directives it acts on with their text do.
bool incl_needsText(InclWord word)
{
    switch (incl_scan->state) {
    case 0:
        return word == INCL_W_IF || word == INCL_W_IFDEF || word == INCL_W_IFNDEF || word == INCL_W_DEFINE ||
               word == INCL_W_UNDEF || word == INCL_W_INCLUDE || word == INCL_W_INCLUDE_NEXT ||
               word == INCL_W_PRAGMA;
    case 1:
        return word == INCL_W_ELIF;
    default:
        return false;
    }
}

// Passes over the rest of a directive as incl_scanDirective reads it (line joins,
// comments and literals alike) without copying it; returns the position of the line end
// that ends it, or of the end of the text.
const char *incl_skipDirective(const char *p, unsigned long *lines)
{
    for (;;) {
        p += strcspn(p, "\n\\/'\"");
        char c = *p;
        if (c == '\0' || c == '\n') return p;
        if (c == '\\' && p[1] == '\n') {
            (*lines)++;
            p += 2;
        } else if (c == '\\') {
            p++;
        } else if (c == '/') {
            if (p[1] == '*') p = incl_skipBlockComment(p, lines);
            else if (p[1] == '/') p = incl_skipLineComment(p, lines);
            else p++;
        } else {
            p = incl_skipLiteral(p, lines);
        }
    }
}

// Copies the rest of a directive from p into d as incl_scanDirective reads it: line
// joins and comments go, blanks become one ' ', literals stay as written. Returns the
// position of the line end that ends it, or of the end of the text.
const char *incl_copyDirective(const char *p, std::string &d, unsigned long *lines)
{
    auto blank = [&] {
        if (!d.empty() && d.back() != ' ') d.push_back(' ');
    };
    while (*p && *p != '\n') {
        if (!incl_directiveMarks[(unsigned char)*p]) {
            const char *s = p++;
            while (!incl_directiveMarks[(unsigned char)*p]) p++;
            d.append(s, (size_t)(p - s));
        } else if (*p == ' ' || *p == '\t' || *p == '\f' || *p == '\v' || *p == '\r') {
            blank();
            p++;
        } else if (p[0] == '\\' && p[1] == '\n') {
            p += 2;
            (*lines)++;
        } else if (p[0] == '/' && p[1] == '*') {
            p = incl_skipBlockComment(p, lines);
            blank();
        } else if (p[0] == '/' && p[1] == '/') {
            p = incl_skipLineComment(p, lines);
        } else if (*p == '\'' || *p == '"') {
            const char *s = p;
            p = incl_skipLiteral(p, lines);
            for (; s < p; s++) {
                if (s[0] == '\\' && s[1] == '\n') s++;
                else d.push_back(*s);
            }
        } else {
            d.push_back(*p++);
        }
    }
    if (!d.empty() && d.back() == ' ') d.pop_back();
    return p;
}

// Scans one directive from just after its "#"; returns the position after its line. In
// the common form (blanks, then the word, then anything but a line join) the word is
// read where it stands, and a directive whose text would not be looked at is passed over.
[[gnu::always_inline]] inline const char *incl_scanDirective(const char *p)
{
    std::string &d = incl_scan->work->directive;
    unsigned long lines = 0;
    const char *q = p;
    while (*q == ' ' || *q == '\t') q++;
    const char *start = q;
    while (incl_isIdentChar(*q)) q++;
    size_t w = (size_t)(q - start);
    InclWord word;
    if (w > 0 && *q != '\\') {
        word = incl_word(std::string_view(start, w));
        if (!incl_needsText(word)) {
            p = incl_skipDirective(q, &lines);
            if (incl_dbgLine) printf("Incl: Line #%lu\n", incl_scan->line);
            incl_nesting(word);
            incl_scan->line += lines;
            return p;
        }
        d.assign(start, w);
        p = incl_copyDirective(q, d, &lines);
    } else {
        d.clear();
        p = incl_copyDirective(p, d, &lines);
        w = 0;
        while (incl_isIdentChar(d[w])) w++;  // the string's terminating NUL ends the word
        word = incl_word(std::string_view(d.data(), w));
    }
    if (incl_dbgLine) printf("Incl: Line #%lu\n", incl_scan->line);
    incl_directive(d, w, word);
    incl_scan->line += lines;
    return p;
}


// Pre-scans the file's text into its new entry, bringing what it does into the file
// table as it goes.
void incl_scanText(InclEntry *e, const char *text)
{
    InclScan scan;
    scan.entry = e;
    scan.line = 1;
    scan.own = macroTableCreate();
    if (incl_work.size() <= incl_scanDepth) incl_work.emplace_back();
    scan.work = &incl_work[incl_scanDepth++];
    InclScan *saved = incl_scan;
    incl_scan = &scan;
    incl_active.push_back(e);
    const char *p = text;
    bool lineStart = true;
    while (*p) {
        char c = *p;
        if (c == '\n') {
            scan.line++;
            lineStart = true;
            p++;
            while (*p == ' ' || *p == '\t') p++;  // the indentation goes by at once
        } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r') {
            p++;
        } else if (c == '\\' && p[1] == '\n') {
            scan.line++;
            p += 2;
        } else if (c == '/' && p[1] == '*') {
            p = incl_skipBlockComment(p, &scan.line);
        } else if (c == '/' && p[1] == '/') {
            p = incl_skipLineComment(p, &scan.line);
        } else if (c == '#' && lineStart) {
            p = incl_scanDirective(p + 1);
        } else if (c == '\'' || c == '"') {
            lineStart = false;
            p = incl_skipLiteral(p, &scan.line);
        } else {
            // Past the start of a line only these characters matter: the rest of the
            // line's text goes by in one search of the library's (vectorised) kind.
            lineStart = false;
            p++;
            p += strcspn(p, "\n\\/'\"");
        }
    }
    incl_active.pop_back();
    incl_scan = saved;
    macroTableDestroy(scan.own);
    e->steps.assign(scan.work->steps.begin(), scan.work->steps.end());  // kept for the run
    scan.work->steps.clear();
    scan.work->stack.clear();
    incl_scanDepth--;
}

// Replays an entry against the macros in force: every recorded answer is asked again
// where the file asked it, so what a nested include brought in is judged as the file
// saw it. False, with every change of the replay taken back, at the first answer that
// no longer holds.
bool incl_replay(InclEntry *e)
{
    size_t mark = incl_undo.size(), onceMark = incl_once.size();
    incl_active.push_back(e);
    bool holds = true;
    for (InclStep &st : e->steps) {
        if (st.kind == INCL_DEFINE) {  // most steps: the shortest way
            macroDefineRetain(st.def);
            incl_put(st.def);
            continue;
        }
        switch (st.kind) {
        case INCL_IFDEF:
            holds = (macroCheckDefinedId(st.id) != 0) == st.value;
            break;
        case INCL_IF:
            holds = incl_evaluate(st) == st.value;
            break;
        case INCL_DEFINE:
            macroDefineRetain(st.def);
            incl_put(st.def);
            break;
        case INCL_UNDEF:
            incl_remove(st.id);
            break;
        case INCL_INCLUDE:
            incl_includeStep(*e, st, false, 0);
            break;
        case INCL_ONCE:
            incl_once.push_back(&e->path);
            break;
        }
        if (!holds) break;
    }
    incl_active.pop_back();
    if (!holds) incl_rollback(mark, onceMark);
    return holds;
}

void incl_trace(const InclEntry *e, bool isNew)
{
    unsigned id = (unsigned)(uintptr_t)e;
    if (!isNew) {
        printf("Incl: Cache '%s' %X\n", e->path.c_str(), id);
        return;
    }
    printf("Incl: Cache DEFN '%s' %X\n", e->path.c_str(), id);
    for (const InclStep &st : e->steps)
        if (st.kind == INCL_IFDEF) printf(st.value ? "  cond ifdef '%s'\n" : "  cond ifdef '!%s'\n", macroNameText(st.id));
    for (const InclStep &st : e->steps)
        if (st.kind == INCL_IF) printf(st.value ? "  cond if '%s'\n" : "  cond if '!(%s)'\n", st.more->text);
    for (const InclStep &st : e->steps) {
        if (st.kind == INCL_DEFINE) printf("  action define '%s'\n", macroDefineSource(st.def));
        else if (st.kind == INCL_UNDEF) printf("  action undef '%s'\n", macroNameText(st.id));
        else if (st.kind == INCL_INCLUDE && st.next) printf(st.system ? "  action include_next <%s>\n" : "  action include_next \"%s\"\n", st.more->text);
        else if (st.kind == INCL_INCLUDE) printf(st.system ? "  action include <%s>\n" : "  action include \"%s\"\n", st.more->text);
    }
}

// Brings what the file found (an existing file) does into the file table: through the
// first cached entry of the path, found in the same folder, that replays, else by
// pre-scanning the file into a new entry. A file with "#pragma once" already met, a file
// being scanned (a cycle) and nesting past the cap bring nothing, except that an
// #include_next (next) enters a file being scanned once more, as GCC's own limits.h is
// entered again from its syslimits.h to go on to the system's; that entry is scanned
// afresh and kept out of the cache, whose chain of the path may be in use. False when the
// file could not be read.
// A new entry for the file found, in the macro mode now in force; not yet scanned.
static InclEntry *incl_newEntry(const InclFound &found)
{
    void *mem = memAlloc(sizeof(InclEntry), "incl_enter");
    InclEntry *entry = new (mem) InclEntry();
    entry->path = found.path;
    entry->mode = macroGetMode();
    entry->folder = found.folder;
    return entry;
}

// The places (file and line of the directive) of the includes already said to be skipped
// in this run: a header scanned again says it once.
std::set<std::string> incl_said;
// Headers that reached the depth limit inside themselves in this run (no include guard).
std::set<std::string> incl_runaway;

// Headers already said to be unreadable in this run: each is said once.
std::set<std::string> incl_unreadableSaid;

// The text of the header a search found, or null: nothing found, or a header that
// cannot be read. The one place where a header that stands but cannot be read is said,
// as the programs say it of a source, whether a source or a header includes it, once per
// run: one found that fails to load, or the first candidate of a search that found
// nothing (a folder, FIFO or device of that name, never opened; one the system would not
// answer for). The include is then taken as unknown; a header truly absent is not said.
char *incl_read(const InclFound &found)
{
    const std::string &path = found.path.empty() ? found.blocked : found.path;
    if (path.empty()) return nullptr;
    const char *reason = nullptr;
    if (!found.path.empty()) {
        if (char *text = fileRead(path.c_str())) return text;
        reason = fileReadFailure();
    } else {
        reason = incl_reason(found.error);
    }
    if (!incl_unreadableSaid.insert(path).second) return nullptr;
    fflush(stdout);  // what came before the warning is shown before it
    fprintf(stderr, "Warning: cannot read header '%s': %s\n", strShown(path).c_str(),
            strShown(reason ? reason : "cannot be read").c_str());
    fflush(stderr);
    return nullptr;
}

// Says that the include at the directive being scanned is skipped; a replay's directive
// was said when its file was scanned.
void incl_skipped(const char *text, const std::string &path)
{
    const char *file = nullptr;
    unsigned long line = 0;
    if (inclScanPosition(&file, &line) != 1) return;
    if (!incl_said.insert(std::string(file) + '\n' + std::to_string(line)).second) return;
    std::string said = text;
    said.replace(said.find("%s"), 2, path);
    // Written here in the form of the analyzer's warnings, as the preprocessor writes its
    // own: the include layer needs no printer that asks the parser for its place.
    fflush(stdout);  // what came before the warning is shown before it
    fprintf(stderr, "### Warning: %s\n    in file '%s', line %lu\n\n", strShown(said).c_str(),
            strShown(file).c_str(), line);
    fflush(stderr);
}

// Goes into the file a search found; one not found is only said where it stands but
// cannot be read (incl_read). Every include of a source or a header comes here.
bool incl_enter(const InclFound &found, std::vector<InclEntry *> **entries, bool next)
{
    const std::string &path = found.path;
    if (path.empty()) {
        incl_read(found);
        return false;
    }
    for (const std::string *o : incl_once)
        if (*o == path) return true;
    int active = 0;
    for (const InclEntry *a : incl_active)
        if (a->path == path) active++;
    // A header included while it is being scanned is read again, as the compiler reads it
    // (a guard, even one that counts its passes, ends the nesting), until the depth limit.
    // One that reached the limit inside itself has no guard: it is not entered again while
    // it is being read, so that two includes of itself cannot double the work at each level.
    if (active && incl_runaway.count(path)) return true;
    // The file analysed is the first level, as the compiler counts.
    if (incl_active.size() + 1 >= INCL_DEPTH_CAP) {
        if (active) {
            incl_runaway.insert(path);
            incl_skipped("'%s' includes itself with no include guard: at 200 levels of nesting, the limit, "
                         "the include is skipped",
                         path);
        } else {
            incl_skipped("#include nested 200 deep, the limit: the include of '%s' is skipped", path);
        }
        return true;
    }
    if (active) {
        std::vector<InclEntry *> &again = incl_reenteredByPath[path];
        if (incl_cacheOn) {
            // By index: a replay may enter the file again and add an entry.
            int mode = macroGetMode();
            for (size_t i = 0; i < again.size(); i++) {
                InclEntry *e = again[i];
                if (e->mode == mode && e->folder == found.folder && incl_replay(e)) {
                    if (incl_dbgCache) incl_trace(e, false);
                    return true;
                }
            }
        }
        char *text = incl_read(found);
        if (!text) return false;
        InclEntry *entry = incl_newEntry(found);
        incl_reentered.push_back(entry);
        incl_scanText(entry, text);
        again.push_back(entry);  // complete: a replay never meets an entry still being scanned
        memFree(text, "incl_enter");
        if (incl_dbgCache) incl_trace(entry, true);
        return true;
    }
    std::vector<InclEntry *> *chain = entries ? *entries : nullptr;
    if (incl_cacheOn) {
        if (!chain) {
            auto it = incl_cache.find(path);
            if (it != incl_cache.end()) chain = &it->second;
            if (chain && entries) *entries = chain;
        }
        if (chain) {
            // Replays may add entries to other paths' chains, never to this one: the path
            // is active meanwhile.
            int mode = macroGetMode();
            for (InclEntry *e : *chain) {
                if (e->mode == mode && e->folder == found.folder && incl_replay(e)) {
                    if (incl_dbgCache) incl_trace(e, false);
                    return true;
                }
            }
        }
    }
    char *text = incl_read(found);
    if (!text) return false;
    InclEntry *entry = incl_newEntry(found);
    incl_scanText(entry, text);
    memFree(text, "incl_enter");
    // Without the cache the entry still lives to the end of the top-level #include: its
    // steps name what the undo log holds.
    if (!chain) chain = &incl_cache[path];
    chain->insert(chain->empty() ? chain->end() : chain->begin() + 1, entry);
    if (entries) *entries = chain;
    if (incl_dbgCache) incl_trace(entry, true);
    return true;
}

// What the run kept, left to the end of the process at the end of its last run: handing
// back the cache's many small blocks one by one costs more than a whole small project's
// own analysis takes. Left parts stay reachable, newest first.
struct InclLeft {
    InclLeft *next = nullptr;
    decltype(incl_cache) cache;
    decltype(incl_effects) effects;
    decltype(incl_values) values;
    decltype(incl_partials) partials;
    decltype(incl_searchMemo) searchMemo;
    decltype(incl_fileMemo) fileMemo;
    decltype(incl_dirs) dirs;
};
InclLeft *incl_left;

void incl_leave()
{
    if (incl_cache.empty() && incl_effects.empty() && incl_values.empty() && incl_partials.empty() &&
        incl_searchMemo.empty() && incl_fileMemo.empty() && incl_dirs.empty())
        return;
    InclLeft *left = new InclLeft();
    left->cache.swap(incl_cache);
    left->effects.swap(incl_effects);
    left->values.swap(incl_values);
    left->partials.swap(incl_partials);
    left->searchMemo.swap(incl_searchMemo);
    left->fileMemo.swap(incl_fileMemo);
    left->dirs.swap(incl_dirs);
    left->next = incl_left;
    incl_left = left;
}

void incl_folderAdd(InclList &list, const char *dir)
{
    list.items.push_back(dir);
    const std::string &d = list.items.back();
    list.folders.push_back(InclFolder{d.size() > 1 && d[0] == '/' && incl_plain(d)});
}

}  // namespace

void inclInit(void)
{
    debugFlag("incl", "cache", 1, &incl_dbgCache);
    debugFlag("incl", "cond", 1, &incl_dbgCond);
    debugFlag("incl", "file", 1, &incl_dbgFile);
    debugFlag("incl", "line", 1, &incl_dbgLine);
}

void inclBegin(void)
{
    inclEnd();
    incl_projectDirs.exists = incl_systemDirs.exists = incl_projectFiles.exists = true;
}

void inclEnd(void)
{
    inclFileEnd();
    if (exitLastRun()) {
        incl_reenteredFree();
        incl_leave();
    } else {
        incl_cacheEmpty();
    }
    for (InclList *l : {&incl_projectDirs, &incl_systemDirs, &incl_projectFiles}) {
        l->items.clear();
        l->items.shrink_to_fit();
        l->folders.clear();
        l->folders.shrink_to_fit();
        l->exists = false;
    }
    incl_projectLeaves.clear();
    incl_said.clear();
    incl_unreadableSaid.clear();
    incl_runaway.clear();
    incl_searchMemo.clear();
    incl_fileMemo.clear();
    incl_dirs.clear();
    incl_work.clear();
}

void inclReset(void) { inclEnd(); }

void inclFileBegin(void)
{
    incl_fileDirs.items.clear();
    incl_fileDirs.folders.clear();
    incl_fileDirs.exists = true;
}

void inclFileEnd(void)
{
    incl_fileDirs.items.clear();
    incl_fileDirs.folders.clear();
    incl_fileDirs.exists = false;
}

void inclProjectAddPath(const char *dir)
{
    if (dir && incl_projectDirs.exists) incl_folderAdd(incl_projectDirs, dir);
}

void inclSystemAddPath(const char *dir)
{
    if (dir && incl_systemDirs.exists) incl_folderAdd(incl_systemDirs, dir);
}

void inclProjectAddFile(const char *path)
{
    if (!path || !incl_projectFiles.exists) return;
    incl_projectLeaves[incl_leaf(incl_std(path))].push_back(incl_projectFiles.items.size());
    incl_projectFiles.items.push_back(path);
}

void inclSetCache(int on) { incl_cacheOn = on; }

namespace {

// inclDo and inclDoNext: next is the folder an #include_next searches from, or -1.
int incl_do(const char *including, const char *name, int systemFlag, int next, char **resolved)
{
    if (resolved) *resolved = nullptr;
    InclFound found = incl_locate(including ? including : "", name ? name : "", systemFlag != 0, next);
    const std::string &path = found.path;
    if (path.empty()) {
        incl_enter(found);
        if (incl_dbgFile) printf("Incl: File '%s' [NOT FOUND]\n", name ? name : "");
        return 1;
    }
    if (incl_dbgFile) printf("Incl: File '%s' -> '%s'\n", name, path.c_str());
    // Kept effects stand in for the cache's replay only where nothing would show the
    // difference: no trace and no per-file folders (which may find other files).
    bool effects = incl_cacheOn && incl_fileDirs.items.empty() && !incl_dbgCache && !incl_dbgCond && !incl_dbgFile &&
                   !incl_dbgLine && !macroTracing();
    if (effects) {
        auto kept = incl_effects.find(path);
        if (kept != incl_effects.end()) {
            // Newest first; one that holds moves to the end, so the contexts met most
            // lately are the ones kept.
            std::vector<InclEffect> &list = kept->second;
            for (size_t i = list.size(); i-- > 0;) {
                InclEffect e = list[i];
                if (e.folder == found.folder && macroEffectHolds(e.effect)) {
                    macroEffectApply(e.effect);
                    list.erase(list.begin() + (long)i);
                    list.push_back(e);
                    if (resolved) *resolved = memStr(path.c_str(), "inclDo");
                    return 0;
                }
            }
        }
        macroTrackBegin();
    }
    bool read = incl_enter(found);
    if (MacroEffect *e = effects ? macroTrackEnd(read) : nullptr) {
        std::vector<InclEffect> &kept = incl_effects[path];
        if (kept.size() >= INCL_EFFECTS_CAP) {
            macroEffectFree(kept.front().effect);
            kept.erase(kept.begin());
        }
        kept.push_back(InclEffect{found.folder, e});
    }
    incl_commit();
    if (!incl_cacheOn) incl_cacheEmpty();
    if (!read) return 1;
    if (resolved) *resolved = memStr(path.c_str(), "inclDo");
    if (incl_dbgFile) printf("Incl: EndFile '%s'\n", path.c_str());
    return 0;
}

}  // namespace

int inclDo(const char *including, const char *name, int systemFlag, char **resolved)
{
    return incl_do(including, name, systemFlag, -1, resolved);
}

int inclHas(const char *including, const char *name, int systemFlag, int next)
{
    std::string from = including ? including : "", header = name ? name : "";
    int folder = -1;
    if (!incl_active.empty()) {
        const InclEntry &e = *incl_active.back();
        folder = next ? incl_headerNextFolder(e, header) : -1;
        from = e.path;
    } else if (next) {
        folder = incl_nextFolder(from, -1, header);
    }
    return incl_locate(from, header, systemFlag != 0, folder).path.empty() ? 0 : 1;
}

int inclScanPosition(const char **file, unsigned long *line)
{
    if (incl_active.empty()) return 0;
    const InclEntry *e = incl_active.back();
    bool scanning = incl_scan && incl_scan->entry == e;
    if (file) *file = e->path.c_str();
    if (line) *line = scanning ? incl_scan->line : 0;
    return scanning ? 1 : 2;
}

int inclDoNext(const char *including, const char *name, int systemFlag, char **resolved)
{
    return incl_do(including, name, systemFlag, incl_nextFolder(including ? including : "", -1, name ? name : ""),
                   resolved);
}
