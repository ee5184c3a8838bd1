// vdbcount.cpp - prints what a database holds for the benchmark: entity and reference
// counts, and with a file name given, the functions defined in that file, one per line.
// With a list of "name line" pairs also given, each pair's name marked by whether its
// line lies in an inactive region of that file ("inactive NAME") or not ("active NAME").
// Usage: vdbcount database [file-leaf [pairs-file]]
#include "database/vdbr.h"
#include "runtime/str.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

static int count_EndsWith(const char *path, const char *leaf)
{
    size_t n = std::strlen(path), m = std::strlen(leaf);
    return n >= m && std::strcmp(path + n - m, leaf) == 0 && (n == m || path[n - m - 1] == '/');
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vdbcount database [file-leaf]\n");
        return 2;
    }
    vdbrInit();
    int status = vdbrSetInput(argv[1]);
    if (status != VDBR_OK) {
        std::fprintf(stderr, "vdbcount: cannot open '%s' (status %d)\n", argv[1], status);
        return 1;
    }
    long total = 0;
    vdbrEntityCount(&total);
    long entities = 0, references = 0;
    std::set<std::string> defined;
    for (long i = 1; i <= total; i++) {
        VdbfEntity *entity = vdbrEntity(i);
        if (!entity || vdbrEntityCanonical(entity) != entity)
            continue;
        entities++;
        VdbrRefList *list = nullptr;
        long count = 0;
        vdbrListReference(entity, &list, &count);
        references += count;
        if (argc > 2 && vdbrKindIsFunction(entity)) {
            for (long n = 1; n <= count; n++) {
                const VdbfReference *ref = vdbrListItem(list, n);
                const char *kind = vdbrKindName(vdbrRefKind(ref));
                VdbfEntity *file = vdbrRefFile(ref);
                const char *path = file ? vdbrEntityLongname(file) : nullptr;
                if (!path)
                    path = file ? vdbrEntityName(file) : "";
                if (kind && std::strcmp(kind, "Definein") == 0 && path && count_EndsWith(path, argv[2]))
                    defined.insert(vdbrEntityName(entity) ? vdbrEntityName(entity) : "");
            }
        }
        vdbrFreeReference(list);
    }
    std::printf("entities %ld\nreferences %ld\n", entities, references);
    for (const std::string &name : defined)
        std::printf("defined %s\n", name.c_str());
    if (argc > 3) {
        VdbfEntity *file = vdbrFileLookup(argv[2]);
        FILE *pairs = std::fopen(argv[3], "r");
        char name[512];
        long line = 0;
        while (file && pairs && std::fscanf(pairs, "%511s %ld", name, &line) == 2)
            std::printf("%s %s\n", vdbrLineActive(file, line) ? "active" : "inactive", name);
        if (pairs)
            std::fclose(pairs);
    }
    vdbrReset();
    return 0;
}
