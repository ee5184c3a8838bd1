// macro_stub.cpp - placeholder definitions until the module's own code arrives.
#include "analyzer/macro.h"
#include "runtime/mem.h"

void macroInit(void) {}
void macroGlobalBegin(void) {}
// Gives null for every name, so no definition is ever handed back.
MacroDefine *macroGlobalDefine(const char *) { return nullptr; }
void macroGlobalEnd(void) {}
// Each out-pointer that is not null is set to null and null ones are skipped, so a caller may ask
// for any subset of the three parts.
void macroDefineParts(const MacroDefine *, const char **name, const char **parameters,
                      const char **value)
{
    if (name)
        *name = nullptr;
    if (parameters)
        *parameters = nullptr;
    if (value)
        *value = nullptr;
}
void macroFileBegin(void) {}
void macroFileEnd(void) {}
void macroReset(void) {}
void macroSetMode(int) {}
void macroFileDefine(const char *) {}
void macroFileUndefine(const char *) {}
// Returns 0 for every name, and macroCheckUndefined returns 1, so the two checks agree that no
// name counts as defined.
int macroCheckDefined(const char *) { return 0; }
int macroCheckUndefined(const char *) { return 1; }
char *macroExpand(const char **, MacroRecorder) { return nullptr; }
// The line as it is: nothing is a macro yet.
char *macroExpandLine(const char *text, MacroRecorder, int) { return memStr(text ? text : "", "macroExpandLine"); }
void macroRefLine(const char *, MacroRecorder) {}
void macroCompilerDefine(const char *) {}
