// comp.h - compiler definitions: predefined macros and extension words of the compilers
// a project can name.
//
// Every file ending in ".cfg" (any case) in "conf/varnlok/compilers" under the
// installation home is a key:value file (proj.h) with the keys "Compiler" (the name, blanks
// and tabs around it dropped), "Macro" (definitions NAME, NAME=value, NAME(params)=value),
// "Ignore" (words the lexer drops), "Type" (words the lexer reports as extension types)
// and "Extension" (kept, unused); "MacroC" and "MacroCpp" hold macros in the form of
// "Macro" that are defined only for C files or only for C++ files (__STDC_VERSION__,
// __cplusplus). "Operator" names the operators of conditional lines (macro.h,
// macroCompilerOperator: NAME or NAME=OTHER) and "Has" their answers (OPERATOR(OPERAND) or
// OPERATOR(OPERAND)=VALUE); "HasC" and "HasCpp" hold answers of one language only.
// A missing directory means no compilers; a file that cannot be read or has
// no "Compiler" key never matches and is not listed. Of two files with one name, the
// first in directory order is applied.
#ifndef VLK_ANALYZER_COMP_H
#define VLK_ANALYZER_COMP_H

#include "runtime/ls.h"

struct CompDefn {
    char *path;
    char *name;      // null when the file has no "Compiler" key
    LsList *macros;  // each list null when its key is absent
    LsList *macrosC;
    LsList *macrosCpp;
    LsList *types;
    LsList *ignores;
    LsList *extensions;
    LsList *operators;
    LsList *answers;
    LsList *answersC;
    LsList *answersCpp;
};

void compInit(void);
// The compiler a new project names: "Microsoft Visual C++".
const char *compDefault(void);
// The names of all definitions, sorted in byte order, each once. The array and its texts
// belong to the module and stay valid until the next call.
void compList(char ***names, int *count);
// Applies the macros (to the compiler macro table) and the ignore and type words (to the
// lexer) of the named compiler; nothing when no definition has that name.
void compApply(const char *name);

// New list (release lsCBFree) of the full paths of the definition files, in directory
// order; empty when the directory cannot be listed.
LsList *comp_dirList(void);
// 0 and a new definition in *defn, or 1 when the file cannot be read.
int comp_defnLoad(const char *path, CompDefn **defn);
void comp_defnFree(CompDefn *defn);

#endif
