// main.h - the browsing state: starts every browsing module once, opens one database at a
// time for browsing with the view configuration of its language, broadcasts the open and
// the close to the modules that keep per-database state, and keeps the last open error.
//
// States: Closed (open flag 0) and Open (1: database open and configuration loaded). A
// failed open, a configuration error, mainDbClose and mainFinish leave it Closed; opening
// a database first closes the one that is open. A configuration error closes the
// database again (close broadcast, then the database layer), so the next open starts
// clean.
//
// Ownership: the error text and every override text belong to the browsing state; the
// error text is replaced at the next OpentheDatabase. Callers only read them.
//
// A program without a window uses it like this: kvrhomeInit(argv[0]); mainwxInit();
// mainInit(); OpentheDatabase(name, &error) (1 when open, else error says why); the kind
// words, attributes and views are then ready; mainFinish() at the end.
//
// Open errors (OpentheDatabase's error text): the database layer's code (MAIN_ERR_*)
// mapped to its message, or the configuration module's message (among them
// "unable to open config file '%s'").
#ifndef VLK_BROWSE_MAIN_H
#define VLK_BROWSE_MAIN_H

#include "database/qy.h"

// Language codes of the database layer and their names and configuration files.
enum {
  MAIN_LANG_ADA83 = QY_LANGUAGE_ADA83,
  MAIN_LANG_ADA95 = QY_LANGUAGE_ADA95,
  MAIN_LANG_ASIS = QY_LANGUAGE_ASIS,
  MAIN_LANG_C = QY_LANGUAGE_C,
  MAIN_LANG_CPP = QY_LANGUAGE_CPP,
  MAIN_LANG_FORTRAN = QY_LANGUAGE_FORTRAN
};

// Called once per process; starts the browsing modules in their fixed order.
void mainInit(void);
// Once per process (a second call does nothing): mainDbClose, then qyFinish.
void mainFinish(void);

// The GUI's entry: no file name returns 0 and changes nothing (error untouched, nothing
// closed). Otherwise opens it (mainDbOpen), stores the error text or null in *error (when
// error is not null) and returns the open flag.
unsigned char OpentheDatabase(const char *fileName, const char **error);
// Closes the open database, opens fileName (extension ".vdb") and loads its
// configuration. Sets the open flag, the language and the error text.
void mainDbOpen(const char *fileName);
// When Open: close broadcast, open flag 0, database layer closed. Otherwise nothing.
void mainDbClose(void);

int mainGetLanguage(void);
unsigned char mainIsOpen(void);
// The language's name ("C", ...; "" for an unknown code) and configuration file name
// ("c.cfg", ...; null for an unknown code).
const char *mainLanguageName(int language);
const char *mainLanguageConfig(int language);

// Broadcasts, in their fixed order.
void mainSignalDbOpen(const char *path, int diagFlag, unsigned char reserved, int language);
void mainSignalDbClose(void);

// Overrides: a configuration file used instead of the language's, a library name handed
// along with every open. Copies are kept; null clears.
void mainSetConfigOverride(const char *fileName);
void mainSetLibraryOverride(const char *name);
const char *mainConfigOverride(void);
const char *mainLibraryOverride(void);

// The diagram-printing command line: fills the overrides and the print settings
// (print.h). Ends the process with 1 on a missing value (except for the database option)
// or an unknown argument and with 0 after -h. Messages go to standard output.
void main_ParseArgs(int argc, char **argv);
// Further settings of that command line (null when not given).
const char *mainDatabaseOverride(void);
const char *mainEntityName(void);
const char *mainModelName(void);
const char *mainPsFile(void);
const char *mainViewName(void);

#endif
