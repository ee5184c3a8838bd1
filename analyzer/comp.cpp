// comp.cpp - compiler definitions: listing, loading and applying them.
#include "analyzer/comp.h"

#include <cstring>
#include <set>
#include <string>

#include "analyzer/lex.h"
#include "analyzer/macro.h"
#include "analyzer/proj.h"
#include "runtime/dir.h"
#include "runtime/fil.h"
#include "runtime/kvrhome.h"
#include "runtime/mem.h"
#include "runtime/str.h"

namespace {

// This array, owned here, is what compList hands out. Each compList call frees it first, so names
// from an earlier call are no longer valid.
char **comp_names = nullptr;
int comp_count = 0;

// Frees each text and then the array, and clears both fields so the module holds nothing
// afterwards.
void comp_namesFree()
{
    for (int i = 0; i < comp_count; i++)
        memFree(comp_names[i], "compList");
    memFree(comp_names, "compList");
    comp_names = nullptr;
    comp_count = 0;
}

bool comp_isDefinitionFile(const char *name)
{
    size_t n = strlen(name);
    // n >= 4 keeps the suffix pointer inside the name. The compare ignores case, so "gcc.CFG"
    // counts and a bare "cfg" does not.
    return n >= 4 && strICmp(name + n - 4, ".cfg") == 0;
}

// The name without surrounding blanks and tabs, as a new text.
char *comp_trim(const char *text)
{
    // For example, " \tGCC 9 \t" becomes "GCC 9": inner blanks are kept, and an all-blank name
    // gives an empty text rather than null.
    const char *start = text;
    while (*start == ' ' || *start == '\t')
        start++;
    size_t n = strlen(start);
    while (n > 0 && (start[n - 1] == ' ' || start[n - 1] == '\t'))
        n--;
    return memStrN(start, n, "comp_defnLoad");
}

// The function pointer travels as lsForEachData's data and is cast back inside a capture-less
// lambda. A null list, from a key the file lacks, does nothing.
void comp_each(LsList *list, void (*fn)(const char *))
{
    if (!list)
        return;
    lsForEachData(
        list, [](void *element, void *data) {
            reinterpret_cast<void (*)(const char *)>(data)(static_cast<const char *>(element));
        },
        reinterpret_cast<void *>(fn));
}

}  // namespace

void compInit(void)
{
}

const char *compDefault(void)
{
    return "Microsoft Visual C++";
}

LsList *comp_dirList(void)
{
    LsList *paths = lsCBNew(lsCBFree);
    char *dir = kvrhomeDir("conf/varnlok/compilers", nullptr);
    // The directory text is freed as soon as the listing is opened. If the listing cannot be
    // opened, the result is an empty list, never null, so callers can always walk and destroy it.
    DirList *listing = dirOpen(dir);
    memFree(dir, "comp_dirList");
    if (!listing)
        return paths;
    for (const char *path; (path = dirRead(listing, 1)) != nullptr;) {
        // Only ".cfg" names for which filExists holds are copied into the list.
        if (comp_isDefinitionFile(path) && filExists(path))
            lsAdd(paths, LS_LAST, memStr(path, "comp_dirList"));
    }
    dirClose(listing);
    return paths;
}

int comp_defnLoad(const char *path, CompDefn **defn)
{
    // On failure nothing is allocated and *defn is left untouched.
    if (projOpen(path) != 0)
        return 1;
    // Zeroed memory means every key the file lacks leaves its list or name null.
    CompDefn *d = static_cast<CompDefn *>(memCalloc(sizeof(CompDefn), "comp_defnLoad"));
    d->path = memStr(path, "comp_defnLoad");
    projValueListStringRead("Macro", &d->macros);
    projValueListStringRead("MacroC", &d->macrosC);
    projValueListStringRead("MacroCpp", &d->macrosCpp);
    projValueListStringRead("Type", &d->types);
    projValueListStringRead("Ignore", &d->ignores);
    projValueListStringRead("Extension", &d->extensions);
    projValueListStringRead("Operator", &d->operators);
    projValueListStringRead("Has", &d->answers);
    projValueListStringRead("HasC", &d->answersC);
    projValueListStringRead("HasCpp", &d->answersCpp);
    char *name = nullptr;
    if (projValueStringRead("Compiler", &name)) {
        // A trimmed copy is kept and the text that was read is freed.
        d->name = comp_trim(name);
        memFree(name, "comp_defnLoad");
    }
    projClose();
    *defn = d;
    return 0;
}

void comp_defnFree(CompDefn *defn)
{
    if (!defn)
        return;
    memFree(defn->path, "comp_defnFree");
    memFree(defn->name, "comp_defnFree");
    lsDestroy(defn->macros);
    lsDestroy(defn->macrosC);
    lsDestroy(defn->macrosCpp);
    lsDestroy(defn->types);
    lsDestroy(defn->ignores);
    lsDestroy(defn->extensions);
    lsDestroy(defn->operators);
    lsDestroy(defn->answers);
    lsDestroy(defn->answersC);
    lsDestroy(defn->answersCpp);
    memFree(defn, "comp_defnFree");
}

// Each readable definition is loaded only to collect its name and is then freed. The set sorts and
// merges names, so files naming "GCC", "Clang" and "GCC" give a count of 2 in the order Clang,
// GCC.
void compList(char ***names, int *count)
{
    comp_namesFree();
    std::set<std::string> sorted;  // byte order, each name once
    LsList *paths = comp_dirList();
    lsForEachData(
        paths, [](void *element, void *data) {
            CompDefn *d = nullptr;
            if (comp_defnLoad(static_cast<const char *>(element), &d) != 0)
                return;
            if (d->name)
                static_cast<std::set<std::string> *>(data)->insert(d->name);
            comp_defnFree(d);
        },
        &sorted);
    lsDestroy(paths);
    comp_count = static_cast<int>(sorted.size());
    // With no names, the array stays null and the count stays 0.
    if (comp_count > 0) {
        comp_names = static_cast<char **>(memCalloc(sizeof(char *) * comp_count, "compList"));
        int i = 0;
        for (const std::string &s : sorted)
            comp_names[i++] = memStr(s.c_str(), "compList");
    }
    *names = comp_names;
    *count = comp_count;
}

void compApply(const char *name)
{
    if (!name)
        return;
    LsList *paths = comp_dirList();
    CompDefn *found = nullptr;
    // The first definition whose name matches ends the search, so a later file with the same name
    // is never applied. Definitions that do not match are freed as the loop passes them.
    for (const char *path : lsItems<const char>(paths)) {
        CompDefn *d = nullptr;
        if (comp_defnLoad(path, &d) != 0)
            continue;
        // This is an exact, case-sensitive match, unlike the ".cfg" suffix test.
        if (d->name && strcmp(d->name, name) == 0) {
            found = d;
            break;
        }
        comp_defnFree(d);
    }
    lsDestroy(paths);
    if (!found)
        return;
    // The order is: plain macros, then C-only and C++-only ones (mode 0 and 1), then operators,
    // then answers (-1 for "Has", 0 or 1 for each language), and last the lexer's ignore and type
    // words. Extensions are read but never applied.
    comp_each(found->macros, macroCompilerDefine);
    comp_each(found->macrosC, [](const char *text) { macroCompilerDefineMode(text, 0); });
    comp_each(found->macrosCpp, [](const char *text) { macroCompilerDefineMode(text, 1); });
    comp_each(found->operators, macroCompilerOperator);
    comp_each(found->answers, [](const char *text) { macroCompilerAnswer(text, -1); });
    comp_each(found->answersC, [](const char *text) { macroCompilerAnswer(text, 0); });
    comp_each(found->answersCpp, [](const char *text) { macroCompilerAnswer(text, 1); });
    comp_each(found->ignores, lexExtIgnore);
    comp_each(found->types, lexExtType);
    comp_defnFree(found);
}
