// mainx.h - database-open hooks of the interface layer: forwards opens to the browsing
// state and keeps the name of the open database's language.
//
// The language name is a module text ("Ada83", "Ada95", "ASIS", "C", "C++", "Fortran" or
// "") replaced at every open; callers only read it.
#ifndef VLK_BROWSE_MAINX_H
#define VLK_BROWSE_MAINX_H

// Forwards to mainDbOpen; the library name is not used by this database layer.
void mainxDbOpen(const char *fileName, const char *libraryName);
void mainxSignalDbOpen(const char *path, unsigned char reserved, int language);
void mainxSignalDbClose(void);
const char *mainiGetLanguageName(void);

#endif
