// mainx.cpp - database-open hooks: forwards the open and keeps the language's name.
#include "browse/mainx.h"

#include <string>

#include "browse/main.h"

static std::string &mainx_language = *new std::string;

void mainxDbOpen(const char *fileName, const char *) { mainDbOpen(fileName); }

void mainxSignalDbOpen(const char *, unsigned char, int language) {
  mainx_language = mainLanguageName(language);
}

void mainxSignalDbClose(void) {}

const char *mainiGetLanguageName(void) { return mainx_language.c_str(); }
