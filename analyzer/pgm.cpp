// pgm.cpp - the analysis driver: calls the analysis modules and the writer in run order.
#include "analyzer/pgm.h"

#include "analyzer/asm.h"
#include "analyzer/comp.h"
#include "analyzer/decl.h"
#include "analyzer/eval.h"
#include "analyzer/file.h"
#include "analyzer/id.h"
#include "analyzer/incl.h"
#include "analyzer/lex.h"
#include "analyzer/macro.h"
#include "analyzer/msg.h"
#include "analyzer/pars.h"
#include "analyzer/pp.h"
#include "analyzer/s.h"
#include "analyzer/type.h"
#include "database/met.h"
#include "database/place.h"
#include "database/qy.h"
#include "database/qyclass.h"
#include "database/vdbfw.h"
#include "database/vdbr.h"
#include "database/vdbw.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"

// Reference options of the declaration model.
enum { PGM_LOCALOBJ = 0,
       PGM_LOCALOBJ_ALT = 1,
       PGM_PARAMETER_ALT = 2,
       PGM_PARAMETER = 3 };

// The preprocessor's side outputs as references of the declaration model.

static void pgm_macroDefine(const char *name, const char *value, unsigned long line,
                            unsigned long column)
{
    declCache(DECL_REF_DEFINITION, DECL_MACRO, name, value, (int)line, (int)column, 1);
}

static void pgm_macroUse(const char *name, unsigned long line, unsigned long column)
{
    declCache(DECL_REF_USE, DECL_MACRO, name, nullptr, (int)line, (int)column, 0);
}

static void pgm_macroInactive(const char *name, unsigned long line, unsigned long column)
{
    declCache(DECL_REF_INACTIVE, DECL_MACRO, name, nullptr, (int)line, (int)column, 0);
}

// A found include is recorded as the path of the file read for it, lexically normal, so
// that it meets the analysed file of that path (and no other of the same base name).
static void pgm_include(const char *name, int system, int found, unsigned long line,
                        unsigned long column)
{
    int kind = system ? (found ? DECL_REF_SYSINCLUDE : DECL_REF_UNKNOWNSYSINCLUDE)
                      : (found ? DECL_REF_INCLUDE : DECL_REF_UNKNOWNINCLUDE);
    std::string path = found ? placeNormal(name) : std::string(name);
    declCache(kind, 0, path.c_str(), nullptr, (int)line, (int)column, 0);
}

static void pgm_includeInactive(const char *name, unsigned long line, unsigned long column)
{
    declCache(DECL_REF_INACTIVE, DECL_FILE, name, nullptr, (int)line, (int)column, 0);
}

// A name of inactive code is looked up by itself; only one that is called (`(` follows) may
// be an Inactive Call, and one after `.` or `->` finds only a member.
static void pgm_nameInactive(const char *name, int how, unsigned long line, unsigned long column)
{
    declCache((how & PP_NAME_CALLED) ? DECL_REF_INACTIVE : DECL_REF_INACTIVEUSE,
              (how & PP_NAME_MEMBER) ? DECL_MEMBER : 0, name, nullptr, (int)line, (int)column, 0);
}

static void pgm_inactiveRegion(unsigned long first, unsigned long last)
{
    declInactive((int)first, (int)last);
}

static void pgm_asmName(const char *name, unsigned long line, unsigned long column)
{
    declCache(DECL_REF_ASM, 0, name, nullptr, (int)line, (int)column, 0);
}

void pgmConnect(void)
{
    static const PpOutputs outputs = {pgm_macroDefine, pgm_macroUse, pgm_macroInactive,
                                      pgm_include, pgm_includeInactive,
                                      pgm_nameInactive, pgm_inactiveRegion, pgm_asmName};
    ppSetOutputs(&outputs);
}

void pgmInit(void)
{
    asmInit();
    declInit();
    qyInit();
    msgInit();
    evalInit();
    inclInit();
    lexInit();
    macroInit();
    metInit();
    parsInit();
    ppInit();
    compInit();
    sInit();
    typeInit();
    vdbrInit();
    vdbfInit();
    pgmConnect();
}

void pgmReset(void)
{
    declReset();
    qyclassReset();
    inclReset();
    lexReset();
    macroReset();
    metReset();
    parsReset();
    ppReset();
    sReset();
    idReset();
    vdbwReset();
}

void pgmAbort(void)
{
    pgmReset();
}

int pgmSetOutput(const char *name)
{
    if (!name)
        return vdbwSetOutput(nullptr);
    // proj and proj.db both become proj.vdb.
    char *database = filName(nullptr, name, "vdb", nullptr);
    int status = vdbwSetOutput(database);
    memFree(database, "pgmSetOutput");
    return status;
}

int pgmSetOutputOn(int fd)
{
    return vdbwSetOutputOn(fd);
}

void pgmBegin(int lines, PgmProgressFn callback)
{
    ppSetProgress(lines, callback);
    inclBegin();
    macroGlobalBegin();
    metBegin();
}

void pgmCompilerSet(const char *compiler)
{
    compApply(compiler);
}

void pgmIncludeCacheSet(int on)
{
    inclSetCache(on);
}

void pgmLocalobjSet(int keep)
{
    declSetOption(PGM_LOCALOBJ, keep);
}

void pgmLocalobjAltSet(int keep)
{
    declSetOption(PGM_LOCALOBJ_ALT, keep);
}

void pgmParameterAltSet(int keep)
{
    declSetOption(PGM_PARAMETER_ALT, keep);
}

void pgmParameterSet(int keep)
{
    declSetOption(PGM_PARAMETER, keep);
}

void pgmLanguageExt(const char *cList, const char *cppList)
{
    ppSetLanguageExt(cList, cppList);
}

void pgmDefineBegin(void)
{
    vdbwMacroListBegin();
}

void pgmDefine(const char *definition)
{
    MacroDefine *macro = macroGlobalDefine(definition);
    const char *name = nullptr;
    const char *parameters = nullptr;
    const char *value = nullptr;
    macroDefineParts(macro, &name, &parameters, &value);
    vdbwMacroDefine(name, parameters, value);
}

void pgmDefineEnd(void)
{
    vdbwMacroListEnd();
}

void pgmIncludePath(const char *directory)
{
    if (!directory)
        return;
    if (filNameIsAbs(directory)) {
        inclProjectAddPath(directory);
        return;
    }
    // The current directory is read at whatever length it has.
    char *cwd = filCwd(nullptr, 0);
    if (!cwd)
        return;
    size_t length = strLen(cwd) + 1 + strLen(directory) + 1;
    char *joined = static_cast<char *>(memAlloc(length, "pgmIncludePath"));
    strCpy(joined, cwd);
    strCat(joined, "/");
    strCat(joined, directory);
    char *path = filNameStd(joined, 0, nullptr);
    inclProjectAddPath(path);
    memFree(path, "pgmIncludePath");
    memFree(joined, "pgmIncludePath");
    memFree(cwd, "pgmIncludePath");
}

void pgmProjectAddFile(const char *path)
{
    inclProjectAddFile(path);
}

int pgmAnalyzeFile(const char *path)
{
    inclFileBegin();
    macroFileBegin();
    // A file that cannot be read, or that the progress callback refused, is skipped, but
    // the per-file lists and the token stream are still cleared.
    int skipped = ppFile(path) != 0;
    if (!skipped) {
        sSetFile(path);
        lexSetMode(ppLanguage());
        DeclEntity *file = declFile(path);
        declContextEnter(file);
        parsFile();
        declContextExit(0);
    }
    inclFileEnd();
    macroFileEnd();
    sReset();
    idReset();
    return skipped;
}

const char *pgmReadProblem(const char *path)
{
    if (const char *failure = fileReadFailure())
        return failure;
    const char *problem = filReadProblem(path);
    return problem ? problem : "cannot be read";
}

void pgmEnd(void)
{
    inclEnd();
    macroGlobalEnd();
    metEnd();
    vdbwClose();
}

int pgmStatus(void)
{
    return vdbwStatus();
}

int pgmError(void)
{
    return vdbwError();
}
