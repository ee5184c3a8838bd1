// vdbdump.cpp - prints every canonical entity and every reference of a database as one
// line of text each, so that two databases of the same sources can be compared with
// sort and diff. An entity is written as kind|long name|file leaf of its holding file.
// Usage: vdbdump database
#include "database/vdbr.h"

#include <cstdio>
#include <cstring>
#include <string>

static std::string dump_Leaf(const char *path)
{
    if (!path)
        return "";
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

static std::string dump_Entity(const VdbfEntity *entity)
{
    if (!entity)
        return "-";
    const char *name = vdbrEntityLongname(entity);
    if (!name)
        name = vdbrEntityName(entity);
    const VdbfEntity *file = vdbrEntityFileEntity(entity);
    return std::string(vdbrKindName(vdbrEntityKind(entity))) + "|" + (name ? name : "") + "|" +
           dump_Leaf(file ? vdbrEntityLongname(file) : nullptr);
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vdbdump database\n");
        return 2;
    }
    vdbrInit();
    int status = vdbrSetInput(argv[1]);
    if (status != VDBR_OK) {
        std::fprintf(stderr, "vdbdump: cannot open '%s' (status %d)\n", argv[1], status);
        return 1;
    }
    long total = 0;
    vdbrEntityCount(&total);
    for (long i = 1; i <= total; i++) {
        VdbfEntity *entity = vdbrEntity(i);
        if (!entity || vdbrEntityCanonical(entity) != entity)
            continue;
        std::string self = dump_Entity(entity);
        std::printf("E %s\n", self.c_str());
        VdbrRefList *list = nullptr;
        long count = 0;
        vdbrListReference(entity, &list, &count);
        for (long n = 1; n <= count; n++) {
            const VdbfReference *ref = vdbrListItem(list, n);
            VdbfEntity *file = vdbrRefFile(ref);
            std::printf("R %s %s %s %s:%ld:%ld\n", self.c_str(), vdbrKindName(vdbrRefKind(ref)),
                        dump_Entity(vdbrRefEntity(ref)).c_str(),
                        dump_Leaf(file ? vdbrEntityLongname(file) : nullptr).c_str(),
                        vdbrRefLine(ref), vdbrRefColumn(ref));
        }
        vdbrFreeReference(list);
    }
    vdbrReset();
    return 0;
}
