// proj.cpp - the key:value file store.
#include "analyzer/proj.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "runtime/sym.h"

namespace {

FILE *proj_file = nullptr;
bool proj_writing = false;
SymTable *proj_table = nullptr;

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
    FILE *f = file ? fopen(file, "w") : nullptr;
    if (!f)
        return 1;
    proj_file = f;
    proj_writing = true;
    return 0;
}

int projClose(void)
{
    if (!proj_file)
        return 0;
    int failed = 0;
    if (proj_writing && (ferror(proj_file) || fflush(proj_file) != 0))
        failed = 1;
    if (fclose(proj_file) != 0 && proj_writing)
        failed = 1;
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
