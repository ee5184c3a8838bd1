// fuzz_analyze.cpp - libFuzzer target: the input bytes are one source file, preprocessed,
// parsed and written to a database the way vlkc does. The first byte picks the run's
// settings: bit 0 C++ (else C), bit 1 the GCC compiler definition, bit 2 no references to
// local objects and parameters.
#include "analyzer/pgm.h"
#include "runtime/kvrhome.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static std::string fuzz_dir;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    kvrhomeInit((*argv)[0]);
    // Each input is written to a file and the database writer syncs its output: on a disk
    // that costs far more than the analysis, so the scratch folder lives in memory when it can.
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static std::string pattern = std::string(base) + "/vlkfuzzXXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    std::atexit([] { rmdir(pattern.c_str()); });
    fuzz_dir = pattern;
    pgmInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    unsigned settings = size > 0 ? data[0] : 0;
    bool cpp = settings & 1;
    std::string source = fuzz_dir + (cpp ? "/input.cpp" : "/input.c");
    std::string db = fuzz_dir + "/out.vdb";
    FILE *file = std::fopen(source.c_str(), "wb");
    if (!file)
        return 0;
    if (size > 1)
        std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    if (pgmSetOutput(db.c_str()) == 0) {
        pgmBegin(0, nullptr);
        if (settings & 2)
            pgmCompilerSet("GCC Linux x86-64");
        if (settings & 4) {
            pgmLocalobjSet(0);
            pgmLocalobjAltSet(0);
            pgmParameterSet(0);
            pgmParameterAltSet(0);
        }
        pgmDefineBegin();
        pgmDefine("FUZZ=1");
        pgmDefineEnd();
        pgmIncludePath(fuzz_dir.c_str());
        pgmProjectAddFile(source.c_str());
        pgmAnalyzeFile(source.c_str());
        pgmEnd();
    }
    pgmReset();
    unlink(source.c_str());
    unlink(db.c_str());
    return 0;
}
