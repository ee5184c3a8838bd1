// fuzz_reader.cpp - libFuzzer target: the input bytes are a database file, opened through
// the query layer and walked: every entity, its names, file, attributes, metrics,
// references and relations, the class queries and the location index.
#include "database/qy.h"
#include "database/qyclass.h"
#include "database/qyloc.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static std::string fuzz_path;

// The class-browser questions about one class and its members, bases and friends.
static void fuzz_Class(VdbfEntity *cls)
{
    long count = 0;
    VdbfEntity **array = nullptr;
    int *access = nullptr, *virtuals = nullptr;
    qyclassSupers(cls, &count, &array, &access, &virtuals);
    qyclassFriends(cls, &count, &array);
    qyclassMembers(cls, &count, &array);
    for (long m = 0; m < count; m++) {
        VdbfEntity *member = array[m];
        qyclassInfoAbstract(cls, member);
        qyclassInfoAccess(cls, member);
        qyclassInfoConst(cls, member);
        qyclassInfoKind(cls, member);
        qyclassInfoStatic(cls, member);
        qyclassInfoVirtual(cls, member);
        const char *text = nullptr;
        qyclassInfoName(cls, member, &text);
        qyclassInfoParams(cls, member, &text);
        VdbfEntity *entity = nullptr;
        qyclassInfoType(cls, member, &text, &entity);
        long line = 0;
        qyclassInfoDeclaration(cls, member, &entity, &line);
        qyclassInfoDefinition(cls, member, &entity, &line);
    }
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Each input is written to a file and the database writer syncs its output: on a disk
    // that costs far more than the analysis, so the scratch folder lives in memory when it can.
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static std::string pattern = std::string(base) + "/vlkfuzzXXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    std::atexit([] { rmdir(pattern.c_str()); });
    fuzz_path = std::string(pattern) + "/input.vdb";
    qyInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(fuzz_path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    int language = 0;
    char *path = nullptr;
    if (qyDbOpen(fuzz_path.c_str(), &language, &path, nullptr, nullptr) == QY_OK) {
        // The report generator's full check decodes every block; the queries below then
        // run on what it cached, whatever it answered.
        qyDbCheck();
        LsList *attributes = nullptr;
        qyAttribkindList(&attributes);
        LsList *entities = nullptr;
        qyEntityList(nullptr, nullptr, &entities);
        for (int i = 1; i <= lsCount(entities); i++) {
            void *element = nullptr;
            lsGet(entities, i, &element);
            VdbfEntity *entity = static_cast<VdbfEntity *>(element);
            qyEntityLongname(entity);
            qyEntityTypetext(entity);
            char *filename = nullptr;
            long line = 0;
            qyEntityFilename(entity, &filename, &line);
            memFree(filename, "LLVMFuzzerTestOneInput");
            qyFileLineActive(qyEntityFile(entity), line);
            for (int a = 1; a <= lsCount(attributes); a++) {
                void *kind = nullptr;
                lsGet(attributes, a, &kind);
                char *value = nullptr;
                qyAttribLookup(entity, static_cast<QyKind *>(kind), &value);
                memFree(value, "LLVMFuzzerTestOneInput");
            }
            for (int metric = 0; metric <= 16; metric++)
                vdbrMetric(entity, metric);
            qyEntityIsUsed(entity);
            VdbfEntity *where = nullptr;
            qyEntityDeclarationLocation(entity, &where, &line);
            qyEntityDefinitionLocation(entity, &where, &line);
            if (qyclassIsClass(entity))
                fuzz_Class(entity);
            long count = 0;
            VdbfEntity **array = nullptr;
            qyclassInfoParameters(entity, &count, &array);
            const char *name = nullptr;
            if (qyEntityName(entity, &name) && name) {
                VdbfEntity *found = nullptr;
                long foundLine = 0;
                qyEntityLookup(name, nullptr, 0, 0, 1, &found, &foundLine);
            }
            LsList *refs = nullptr;
            qyReferenceList(entity, nullptr, nullptr, &refs);
            qyReferenceListDestroy(refs);
            LsList *relations = nullptr;
            qyRelationList(entity, nullptr, nullptr, &relations);
            qyRelationListDestroy(relations);
        }
        lsDestroy(entities);
        lsDestroy(attributes);
        long count = 0;
        VdbfEntity **array = nullptr;
        qyclassList(&count, &array);
        qyLocIndexBuild(0, 1, 1, 0, 0, nullptr, nullptr, &count, &array);
        qyLocIndexFree(&array);
        for (int metric = 0; metric <= 16; metric++)
            vdbrProjectMetric(metric);
        int classes = 0, files = 0, functions = 0, lines = 0;
        qyProjectMetrics(&classes, &files, &functions, &lines);
        qyDbClose();
    }
    memFree(path, "LLVMFuzzerTestOneInput");
    unlink(fuzz_path.c_str());
    return 0;
}
