// comp.h - compiler definitions: the predefined macros and extension words of a compiler,
// read from the definition files under the installation home and applied before a run.
#ifndef VLK_ANALYZER_COMP_H
#define VLK_ANALYZER_COMP_H

void compInit(void);
// Applies the definition of the named compiler (case-sensitive name) to the macro tables
// and the lexer; nothing happens when no definition file names it.
void compApply(const char *name);

#endif
