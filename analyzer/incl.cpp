// incl.cpp - include search and the include cache with its directive pre-scan.
#include "analyzer/incl.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "analyzer/eval.h"
#include "analyzer/file.h"
#include "analyzer/macro.h"
#include "runtime/debug.h"
#include "runtime/mem.h"

namespace {

// Nested includes deeper than this are skipped in the pre-scan.
const size_t INCL_DEPTH_CAP = 200;

// One cache entry: what a file (with what it includes) leaves defined and removed, and
// the outside conditions under which that holds.
struct InclEntry {
    std::string path;
    // Each #if text with the truth it had when recorded. The value is kept beside the
    // text rather than folded into "!(text)": the evaluator need not treat "!(X)" as the
    // exact negation of X (an operator it does not know would break that).
    std::set<std::pair<std::string, bool>> ifConditions;
    std::set<std::string> ifdefConditions;
    MacroTable *table;
    std::set<std::string> undefs;
    std::set<std::string> onceFiles;  // files with "#pragma once" scanned into this entry
};

struct InclList {
    bool exists = false;
    std::vector<std::string> items;
};

int incl_dbgCache, incl_dbgCond, incl_dbgFile, incl_dbgLine;
int incl_cacheOn = 1;

InclList incl_fileDirs, incl_projectDirs, incl_systemDirs, incl_projectFiles;
// Leaf name of each project file -> its indexes in incl_projectFiles, in order.
std::unordered_map<std::string, std::vector<size_t>> incl_projectLeaves;
std::unordered_map<std::string, std::vector<InclEntry *>> incl_cache;

// Pre-scan state: the file being scanned, its line, its conditional state (0 active,
// 1 false, 2 inactive) with the saved states, and the files being scanned.
struct InclScan {
    InclEntry *entry = nullptr;
    std::string path;
    unsigned long line = 0;
    int state = 0;
    std::vector<int> stack;
};
InclScan incl_scan;
std::vector<std::string> incl_active;

// ---- Paths ----

// Separators become '/', empty and "." components go, ".." removes the component before
// it where there is one.
std::string incl_std(const std::string &path)
{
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

bool incl_isFile(const std::string &path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string incl_dirOf(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string incl_join(const std::string &dir, const std::string &name)
{
    if (dir.empty()) return incl_std(name);
    return incl_std(dir + "/" + name);
}

std::string incl_leaf(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file an include names, or "" when no rule yields one.
std::string incl_locate(const std::string &including, const std::string &rawName, bool system)
{
    std::string name = incl_std(rawName);
    if (name.empty()) return std::string();
    if (name[0] == '/') return name;
    if (!system) {
        std::string c = incl_join(incl_dirOf(including), name);
        if (incl_isFile(c)) return c;
    }
    for (const InclList *list : {&incl_fileDirs, &incl_projectDirs, &incl_systemDirs}) {
        for (const std::string &dir : list->items) {
            std::string c = incl_join(dir, name);
            if (incl_isFile(c)) return c;
        }
    }
    auto it = incl_projectLeaves.find(incl_leaf(name));
    if (it != incl_projectLeaves.end()) {
        for (size_t index : it->second) {
            std::string p = incl_std(incl_projectFiles.items[index]);
            if (p == name || (p.size() > name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
                              p[p.size() - name.size() - 1] == '/'))
                return p;
        }
    }
    return std::string();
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

bool incl_holds(const InclEntry *e)
{
    for (const std::string &c : e->ifdefConditions) {
        if (c[0] == '!' ? !macroCheckUndefined(c.c_str() + 1) : !macroCheckDefined(c.c_str())) return false;
    }
    for (const auto &c : e->ifConditions) {
        if ((evalExpression(macroExpandLine(c.first.c_str(), nullptr, 1)) != 0) != c.second) return false;
    }
    return true;
}

void incl_destroy(InclEntry *e)
{
    macroTableDestroy(e->table);
    e->~InclEntry();
    memFree(e, "incl_destroy");
}

void incl_cacheEmpty()
{
    for (auto &chain : incl_cache)
        for (InclEntry *e : chain.second) incl_destroy(e);
    incl_cache.clear();
}

// ---- Pre-scan ----

bool incl_isIdentChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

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

const char *incl_skipBlockComment(const char *p, unsigned long *lines)
{
    p += 2;
    while (*p && !(p[0] == '*' && p[1] == '/')) {
        if (*p == '\n') (*lines)++;
        p++;
    }
    return *p ? p + 2 : p;
}

bool incl_fileParse(const std::string &path);

void incl_condition(const std::string &text, bool isElif)
{
    char *partial = macroTableExpandLine(incl_scan.entry->table, text.c_str(), nullptr, 0);
    char *full = macroExpandLine(partial, nullptr, 1);
    bool outside = strcmp(full, partial) != 0 || incl_hasIdentifier(partial);
    intmax_t value = evalExpression(full);
    if (outside) {
        if (incl_dbgCond) printf(value ? "Incl: Cond If '%s' [%lu]\n" : "Incl: Cond If '!(%s)' [%lu]\n", partial, incl_scan.line);
        incl_scan.entry->ifConditions.emplace(partial, value != 0);
    }
    memFree(partial, "incl_condition");
    if (isElif) {
        if (value) incl_scan.state = 0;
    } else {
        incl_scan.stack.push_back(incl_scan.state);
        incl_scan.state = value ? 0 : 1;
    }
}

void incl_ifdef(const std::string &name, bool negate)
{
    InclEntry *e = incl_scan.entry;
    bool defined;
    if (macroTableHas(e->table, name.c_str())) {
        defined = true;
    } else if (e->undefs.count(name)) {
        defined = false;
    } else {
        defined = macroCheckDefined(name.c_str()) != 0;
        std::string c = defined ? name : "!" + name;
        if (incl_dbgCond) printf("Incl: Cond Ifdef '%s' [%lu]\n", c.c_str(), incl_scan.line);
        e->ifdefConditions.insert(c);
    }
    incl_scan.stack.push_back(incl_scan.state);
    incl_scan.state = (defined != negate) ? 0 : 1;
}

void incl_nestedInclude(const std::string &rest)
{
    std::string name;
    bool system;
    if (!rest.empty() && rest[0] == '"') {
        size_t e = rest.find('"', 1);
        name = rest.substr(1, e == std::string::npos ? std::string::npos : e - 1);
        system = false;
    } else if (!rest.empty() && rest[0] == '<') {
        size_t e = rest.find('>', 1);
        name = rest.substr(1, e == std::string::npos ? std::string::npos : e - 1);
        system = true;
    } else {
        return;  // a name given by a macro is not followed here
    }
    std::string found = incl_locate(incl_scan.path, name, system);
    if (found.empty() || !incl_isFile(found)) {
        if (incl_dbgFile) printf("Incl: File '%s' -Not Found- [%lu]\n", name.c_str(), incl_scan.line);
        return;
    }
    if (incl_dbgFile) printf("Incl: File '%s' [%lu]\n", found.c_str(), incl_scan.line);
    incl_fileParse(found);
    if (incl_dbgFile) printf("Incl: EndFile '%s' [%lu]\n", found.c_str(), incl_scan.line);
}

void incl_directive(const std::string &d)
{
    size_t w = 0;
    while (w < d.size() && incl_isIdentChar(d[w])) w++;
    std::string word = d.substr(0, w);
    size_t r = w;
    while (r < d.size() && d[r] == ' ') r++;
    std::string rest = d.substr(r);
    int &state = incl_scan.state;
    if (word == "if") {
        if (state == 0) {
            incl_condition(rest, false);
        } else {
            incl_scan.stack.push_back(state);
            state = 2;
        }
    } else if (word == "ifdef" || word == "ifndef") {
        std::string name = rest.substr(0, rest.find_first_of(" \t"));
        if (state == 0) {
            incl_ifdef(name, word == "ifndef");
        } else {
            incl_scan.stack.push_back(state);
            state = 2;
        }
    } else if (word == "elif") {
        if (state == 0) state = 2;
        else if (state == 1) incl_condition(rest, true);
    } else if (word == "else") {
        if (state == 0) state = 2;
        else if (state == 1) state = 0;
    } else if (word == "endif") {
        if (incl_scan.stack.empty()) {
            state = 0;
        } else {
            state = incl_scan.stack.back();
            incl_scan.stack.pop_back();
        }
    } else if (state != 0) {
        return;
    } else if (word == "define") {
        if (const MacroDefine *def = macroTableDefine(incl_scan.entry->table, rest.c_str())) {
            const char *name;
            macroDefineParts(def, &name, nullptr, nullptr);
            incl_scan.entry->undefs.erase(name);
        }
    } else if (word == "undef") {
        std::string name = rest.substr(0, rest.find_first_of(" \t"));
        if (!name.empty()) {
            macroTableUndefine(incl_scan.entry->table, name.c_str());
            incl_scan.entry->undefs.insert(name);
        }
    } else if (word == "include") {
        incl_nestedInclude(rest);
    } else if (word == "pragma" && rest.compare(0, 4, "once") == 0 && (rest.size() == 4 || rest[4] == ' ')) {
        incl_scan.entry->onceFiles.insert(incl_scan.path);
    }
}

// Scans one directive from just after its "#"; returns the position after its line.
const char *incl_scanDirective(const char *p)
{
    std::string d;
    unsigned long lines = 0;
    auto blank = [&] {
        if (!d.empty() && d.back() != ' ') d.push_back(' ');
    };
    while (*p && *p != '\n') {
        if (p[0] == '\\' && p[1] == '\n') {
            p += 2;
            lines++;
        } else if (p[0] == '/' && p[1] == '*') {
            p = incl_skipBlockComment(p, &lines);
            blank();
        } else if (p[0] == '/' && p[1] == '/') {
            while (*p && !(*p == '\n' && p[-1] != '\\')) {
                if (*p == '\n') lines++;
                p++;
            }
        } else if (*p == '\'' || *p == '"') {
            const char *s = p;
            p = incl_skipLiteral(p, &lines);
            for (; s < p; s++) {
                if (s[0] == '\\' && s[1] == '\n') s++;
                else d.push_back(*s);
            }
        } else if (*p == ' ' || *p == '\t' || *p == '\f' || *p == '\v' || *p == '\r') {
            blank();
            p++;
        } else {
            d.push_back(*p++);
        }
    }
    if (!d.empty() && d.back() == ' ') d.pop_back();
    if (incl_dbgLine) printf("Incl: Line #%lu\n", incl_scan.line);
    incl_directive(d);
    incl_scan.line += lines;
    return p;
}

// Pre-scans path into the current entry; false when the file could not be read.
bool incl_fileParse(const std::string &path)
{
    InclEntry *e = incl_scan.entry;
    if (e->onceFiles.count(path)) return true;
    for (const std::string &a : incl_active)
        if (a == path) return true;  // an include cycle
    if (incl_active.size() >= INCL_DEPTH_CAP) return true;
    char *text = fileRead(path.c_str());
    if (!text) return false;
    InclScan saved = incl_scan;
    incl_scan.path = path;
    incl_scan.line = 1;
    incl_scan.state = 0;
    incl_scan.stack.clear();
    incl_active.push_back(path);
    const char *p = text;
    bool lineStart = true;
    while (*p) {
        char c = *p;
        if (c == '\n') {
            incl_scan.line++;
            lineStart = true;
            p++;
        } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r') {
            p++;
        } else if (c == '\\' && p[1] == '\n') {
            incl_scan.line++;
            p += 2;
        } else if (c == '/' && p[1] == '*') {
            p = incl_skipBlockComment(p, &incl_scan.line);
        } else if (c == '/' && p[1] == '/') {
            while (*p && !(*p == '\n' && p[-1] != '\\')) {
                if (*p == '\n') incl_scan.line++;
                p++;
            }
        } else if (c == '#' && lineStart) {
            p = incl_scanDirective(p + 1);
        } else if (c == '\'' || c == '"') {
            lineStart = false;
            p = incl_skipLiteral(p, &incl_scan.line);
        } else {
            lineStart = false;
            p++;
        }
    }
    incl_active.pop_back();
    saved.entry = incl_scan.entry;
    incl_scan = saved;
    memFree(text, "incl_fileParse");
    return true;
}

void incl_traceWalk(const char *source, void *) { printf("  action define '%s'\n", source); }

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
    incl_cacheEmpty();
    for (InclList *l : {&incl_projectDirs, &incl_systemDirs, &incl_projectFiles}) {
        l->items.clear();
        l->items.shrink_to_fit();
        l->exists = false;
    }
    incl_projectLeaves.clear();
}

void inclReset(void) { inclEnd(); }

void inclFileBegin(void)
{
    incl_fileDirs.items.clear();
    incl_fileDirs.exists = true;
}

void inclFileEnd(void)
{
    incl_fileDirs.items.clear();
    incl_fileDirs.exists = false;
}

void inclProjectAddPath(const char *dir)
{
    if (dir && incl_projectDirs.exists) incl_projectDirs.items.push_back(dir);
}

void inclSystemAddPath(const char *dir)
{
    if (dir && incl_systemDirs.exists) incl_systemDirs.items.push_back(dir);
}

void inclFileAddPath(const char *dir)
{
    if (dir && incl_fileDirs.exists) incl_fileDirs.items.push_back(dir);
}

void inclProjectAddFile(const char *path)
{
    if (!path || !incl_projectFiles.exists) return;
    incl_projectLeaves[incl_leaf(incl_std(path))].push_back(incl_projectFiles.items.size());
    incl_projectFiles.items.push_back(path);
}

void inclSetCache(int on) { incl_cacheOn = on; }

int inclDo(const char *including, const char *name, int systemFlag, char **resolved)
{
    if (resolved) *resolved = nullptr;
    std::string path = incl_locate(including ? including : "", name ? name : "", systemFlag != 0);
    if (!path.empty() && !incl_isFile(path)) path.clear();
    if (path.empty()) {
        if (incl_dbgFile) printf("Incl: File '%s' [NOT FOUND]\n", name ? name : "");
        return 1;
    }
    if (incl_dbgFile) printf("Incl: File '%s' -> '%s'\n", name, path.c_str());
    if (resolved) *resolved = memStr(path.c_str(), "inclDo");

    InclEntry *entry = nullptr;
    bool isNew = false;
    std::vector<InclEntry *> &chain = incl_cache[path];
    for (InclEntry *e : chain) {
        if (incl_holds(e)) {
            entry = e;
            break;
        }
    }
    if (!entry) {
        void *mem = memAlloc(sizeof(InclEntry), "inclDo");
        entry = new (mem) InclEntry();
        entry->path = path;
        entry->table = macroTableCreate();
        InclScan saved = incl_scan;
        incl_scan = InclScan();
        incl_scan.entry = entry;
        bool read = incl_fileParse(path);
        incl_scan = saved;
        if (!read) {
            incl_destroy(entry);
            if (chain.empty()) incl_cache.erase(path);
            return 1;
        }
        chain.insert(chain.empty() ? chain.end() : chain.begin() + 1, entry);
        isNew = true;
    }
    macroTableApply(entry->table);
    for (const std::string &u : entry->undefs) macroFileUndefine(u.c_str());
    if (incl_dbgFile) printf("Incl: EndFile '%s'\n", path.c_str());
    if (incl_dbgCache) {
        unsigned id = (unsigned)(uintptr_t)entry;
        if (isNew) {
            printf("Incl: Cache DEFN '%s' %X\n", path.c_str(), id);
            for (const std::string &c : entry->ifdefConditions) printf("  cond ifdef '%s'\n", c.c_str());
            for (const auto &c : entry->ifConditions)
                printf(c.second ? "  cond if '%s'\n" : "  cond if '!(%s)'\n", c.first.c_str());
            macroTableWalk(entry->table, incl_traceWalk, nullptr);
            for (const std::string &u : entry->undefs) printf("  action undef '%s'\n", u.c_str());
        } else {
            printf("Incl: Cache '%s' %X\n", path.c_str(), id);
        }
    }
    if (!incl_cacheOn) incl_cacheEmpty();
    return 0;
}
