// fuzz_reader.cpp - libFuzzer target: the input bytes are a database file, opened through
// the query layer and walked: every entity, its names, file, references and relations.
#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static std::string fuzz_path;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    char pattern[] = "/tmp/vlkfuzzXXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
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
        LsList *entities = nullptr;
        qyEntityList(nullptr, nullptr, &entities);
        for (int i = 1; i <= lsCount(entities); i++) {
            void *element = nullptr;
            lsGet(entities, i, &element);
            VdbfEntity *entity = static_cast<VdbfEntity *>(element);
            qyEntityLongname(entity);
            qyEntityTypetext(entity);
            char *name = nullptr;
            long line = 0;
            qyEntityFilename(entity, &name, &line);
            memFree(name, "LLVMFuzzerTestOneInput");
            qyFileLineActive(qyEntityFile(entity), line);
            LsList *refs = nullptr;
            qyReferenceList(entity, nullptr, nullptr, &refs);
            qyReferenceListDestroy(refs);
            LsList *relations = nullptr;
            qyRelationList(entity, nullptr, nullptr, &relations);
            qyRelationListDestroy(relations);
        }
        lsDestroy(entities);
        int classes = 0, files = 0, functions = 0, lines = 0;
        qyProjectMetrics(&classes, &files, &functions, &lines);
        qyDbClose();
    }
    memFree(path, "LLVMFuzzerTestOneInput");
    unlink(fuzz_path.c_str());
    return 0;
}
