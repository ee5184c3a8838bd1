// proj.cpp - the key:value file store.
#include "analyzer/proj.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "runtime/fil.h"
#include "runtime/lnk.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "runtime/sym.h"
#include "runtime/whole.h"

namespace {

FILE *proj_file = nullptr;
bool proj_writing = false;
SymTable *proj_table = nullptr;
// While writing: proj_file gathers the text in memory (proj_text, proj_size), and the
// temporary that takes the file's place is open in proj_set as proj_fd.
char *proj_text = nullptr;
size_t proj_size = 0;
WholeSet proj_set;
int proj_fd = -1;
std::string proj_failure;

void proj_dbCBsymDestroy(void *key, void *data)
{
    ProjSymbol *sym = static_cast<ProjSymbol *>(data);
    (void)key;  // the record's own key text is the table's key
    if (!sym)
        return;
    lsDestroy(sym->values);
    memFree(sym->key, "proj_dbCBsymDestroy");
    memFree(sym, "proj_dbCBsymDestroy");
}

SymTable *proj_tableGet()
{
    if (!proj_table)
        proj_table = symCBNew(proj_dbCBsymDestroy);
    return proj_table;
}

// The last value given for key, or null when the key is absent.
ProjSymbol *proj_lookup(const char *key)
{
    void *data = nullptr;
    if (!proj_table || !key || symFind(proj_table, key, &data) != SYM_OK)
        return nullptr;
    return static_cast<ProjSymbol *>(data);
}

const char *proj_last(const char *key)
{
    ProjSymbol *sym = proj_lookup(key);
    void *value = nullptr;
    if (!sym || lsCount(sym->values) == 0)
        return nullptr;
    lsGet(sym->values, LS_LAST, &value);
    return static_cast<const char *>(value);
}

void proj_addLine(char *line)
{
    char *sep = strpbrk(line, ":;");
    if (!sep)
        return;
    *sep = '\0';
    const char *value = sep + 1;
    ProjSymbol *sym = proj_lookup(line);
    if (!sym) {
        sym = static_cast<ProjSymbol *>(memCalloc(sizeof(ProjSymbol), "projOpen"));
        sym->key = memStr(line, "projOpen");
        sym->values = lsCBNew(lsCBFree);
        symInsert(proj_tableGet(), sym->key, sym);
    }
    char *copy = memStr(value, "projOpen");
    lsAdd(sym->values, LS_LAST, copy);
}

}  // namespace

int projOpen(const char *file)
{
    if (proj_file)
        projClose();
    FILE *f = file ? filOpenText(file, nullptr) : nullptr;
    if (!f)
        return 1;
    // A line is read whole, so the size is checked before the first one; the count below
    // catches a file that grows while it is read.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || st.st_size > PROJ_SIZE_MAX) {
        fclose(f);
        return 1;
    }
    symDestroy(proj_table);
    proj_table = symCBNew(proj_dbCBsymDestroy);
    proj_file = f;
    proj_writing = false;

    char *line = nullptr;
    size_t cap = 0;
    ssize_t n;
    size_t total = 0;
    while ((n = getline(&line, &cap, f)) >= 0) {
        total += static_cast<size_t>(n);
        if (total > PROJ_SIZE_MAX) {
            free(line);
            projClose();
            return 1;
        }
        if (n == 0 || line[0] == '!' || line[0] == '#' || line[0] == '\n')
            continue;
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = '\0';
        proj_addLine(line);
    }
    free(line);
    return 0;
}

int projCreate(const char *file)
{
    if (proj_file)
        projClose();
    proj_failure.clear();
    if (!file || !*file) {
        proj_failure = "unable to create '': No such file or directory";
        return 1;
    }
    // The old file stays whole until the new one is complete: the text goes to a temporary
    // beside it, which takes its place only when every byte is written. A file that is
    // already there keeps its permissions.
    // A project kept as a link is replaced where the link leads, as writing through it did,
    // when the rule for shared folders follows that link; a folder, a device or a FIFO is
    // never replaced by a regular file (runtime/lnk.h).
    std::string target;
    proj_set = WholeSet();
    std::string refused = lnkOutputRefused(file, &target);
    if (!refused.empty()) {
        proj_failure = refused;
        return 1;
    }
    if (wholeOpen(&proj_set, target, &proj_fd) != 0) {
        proj_failure = proj_set.failure;
        return 1;
    }
    proj_text = nullptr;
    proj_size = 0;
    FILE *f = open_memstream(&proj_text, &proj_size);
    if (!f) {
        wholeFail(&proj_set, target, WHOLE_WRITE, errno);
        wholeDiscard(&proj_set);
        proj_failure = proj_set.failure;
        proj_fd = -1;
        return 1;
    }
    proj_file = f;
    proj_writing = true;
    return 0;
}

const char *projFailure(void)
{
    return proj_failure.c_str();
}

int projClose(void)
{
    if (!proj_file)
        return 0;
    int failed = 0;
    if (proj_writing) {
        bool kept = !ferror(proj_file);
        kept = fclose(proj_file) == 0 && kept;
        const std::string target = proj_set.files.empty() ? "" : proj_set.files.front().target;
        if (!kept)
            wholeFail(&proj_set, target, WHOLE_WRITE, ENOMEM);
        else if (wholeWrite(proj_fd, proj_text, proj_size) != 0)
            wholeFail(&proj_set, target, WHOLE_WRITE, errno);
        if (wholeCommit(&proj_set) != 0) {
            proj_failure = proj_set.failure;
            failed = 1;
        }
        free(proj_text);
        proj_text = nullptr;
        proj_size = 0;
        proj_fd = -1;
    } else {
        fclose(proj_file);
    }
    proj_file = nullptr;
    proj_writing = false;
    symDestroy(proj_table);
    proj_table = symCBNew(proj_dbCBsymDestroy);
    return failed;
}

int projValueBoolRead(const char *key, int *out)
{
    const char *value = proj_last(key);
    if (!value)
        return 0;
    *out = strICmp(value, "True") == 0 ? 1 : 0;
    return 1;
}

int projValueIntRead(const char *key, int *out)
{
    const char *value = proj_last(key);
    if (!value)
        return 0;
    // The leading decimal number, digits only; a value that starts otherwise reads 0.
    long n = 0;
    for (const char *p = value; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > 0x7fffffffL)
            n = 0x7fffffffL;
    }
    *out = static_cast<int>(n);
    return 1;
}

int projValueStringRead(const char *key, char **out)
{
    const char *value = proj_last(key);
    if (!value)
        return 0;
    *out = memStr(value, "projValueStringRead");
    return 1;
}

int projValueListStringRead(const char *key, LsList **out)
{
    ProjSymbol *sym = proj_lookup(key);
    if (!sym)
        return 0;
    LsList *list = lsCBNew(lsCBFree);
    for (const char *value : lsItems<const char>(sym->values))
        lsAdd(list, LS_LAST, memStr(value, "projValueListStringRead"));
    *out = list;
    return 1;
}

void projValueBoolWrite(const char *key, int flag)
{
    if (proj_file && proj_writing)
        fprintf(proj_file, flag ? "%s:True\n" : "%s:False\n", key);
}

void projValueIntWrite(const char *key, int value)
{
    if (proj_file && proj_writing)
        fprintf(proj_file, "%s:%d\n", key, value);
}

void projValueStringWrite(const char *key, const char *value)
{
    if (proj_file && proj_writing)
        fprintf(proj_file, "%s:%s\n", key, value ? value : "");
}

void projValueListStringWrite(const char *key, LsList *values)
{
    if (!values)
        return;
    lsForEachData(
        values, [](void *element, void *data) {
            projValueStringWrite(static_cast<const char *>(data), static_cast<const char *>(element));
        },
        const_cast<char *>(key));
}
