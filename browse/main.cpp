// main.cpp - the browsing state: module start-up, one database open for browsing with the
// view configuration of its language, and the open and close broadcasts.
#include "browse/main.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "browse/alias.h"
#include "browse/attrib.h"
#include "browse/config.h"
#include "browse/decl.h"
#include "browse/diag.h"
#include "browse/draw.h"
#include "browse/drvps.h"
#include "browse/kind.h"
#include "browse/lookup.h"
#include "browse/maini.h"
#include "browse/mainwx.h"
#include "browse/option.h"
#include "browse/print.h"
#include "browse/prop.h"
#include "browse/textdiag.h"
#include "browse/tree.h"
#include "browse/view.h"
#include "database/qy.h"
#include "runtime/fil.h"
#include "runtime/mem.h"
#include "runtime/str.h"

// A single record of the browsing state. Every char* field is a memStr copy owned here and
// replaced only through main_setText.
struct MainState {
  // Set to 1 only after qyDbOpenChecked succeeds, and back to 0 on a failed open or a close.
  unsigned char open = 0;
  int language = 0;
  // The last open error, or null. OpentheDatabase hands out this pointer, so it stays valid only
  // until the next OpentheDatabase or mainDbOpen error.
  char *error = nullptr;
  // Makes mainFinish run its closing steps at most once.
  unsigned char finished = 0;
  // The configuration override; when set, it replaces the language's configuration file at every
  // open.
  char *config = nullptr;
  char *library = nullptr;
  // The fields from here on are filled only by main_ParseArgs and read back by their getters.
  char *database = nullptr;
  char *entity = nullptr;
  char *model = nullptr;
  char *psFile = nullptr;
  char *view = nullptr;
};

static MainState main_state;

// Frees the old text and stores a copy, so the caller may free its own text afterwards. A null
// text clears the slot.
static void main_setText(char **slot, const char *text) {
  memFree(*slot, "main_setText");
  *slot = text ? memStr(text, "main_setText") : nullptr;
}

// Starts the modules once, in a fixed order; qyInit comes after the decl diagram module and before
// diagInit.
void mainInit(void) {
  aliasInit();
  attribInit();
  configInit();
  decl_diagInit();
  qyInit();
  diagInit();
  drawInit();
  drvpsInit();
  filInit();
  kindInit();
  mainiInit();
  optionInit();
  printInit();
  propInit();
  text_diagInit();
  tree_diagInit();
  viewInit();
}

void mainFinish(void) {
  // The flag is set before mainDbClose runs, so a call from inside the close steps returns at
  // once.
  if (main_state.finished) return;
  main_state.finished = 1;
  mainDbClose();
  qyFinish();
}

struct MainLanguage {
  const char *name;
  const char *config;
};

// Ordered by language code from 1. For example, code 4 reads entry 3, giving "C" and "c.cfg".
static const MainLanguage main_languages[] = {
    {"Ada83", "ada83.cfg"},
    {"Ada95", "ada95.cfg"},
    {"ASIS", "asis.cfg"},
    {"C", "c.cfg"},
    {"C++", "cpp.cfg"},
    {"Fortran", "f77.cfg"},
};

const char *mainLanguageName(int language) {
  // Any code outside 1..6 gives "" rather than null, so callers can print the result directly.
  return language >= 1 && language <= 6 ? main_languages[language - 1].name : "";
}

const char *mainLanguageConfig(int language) {
  // Null, not "", so mainDbOpen hands no file name to configAnalyze for an unknown language unless
  // an override is set.
  return language >= 1 && language <= 6 ? main_languages[language - 1].config : nullptr;
}

unsigned char OpentheDatabase(const char *fileName, const char **error) {
  // The error is cleared before the name is checked. A missing name still returns 0 without
  // writing *error or closing the open database.
  main_setText(&main_state.error, nullptr);
  // Without a name nothing is opened and the open database, if any, stays as it is.
  if (!fileName || !*fileName) return 0;
  mainDbOpen(fileName);  // the library name is not used by this database layer
  // *error points into the browsing state, not at a copy, and is null when the open succeeded.
  if (error) *error = main_state.error;
  return main_state.open;
}

// Gives the message for a database-layer open code; any code not listed gives null, which leaves
// no error text.
static const char *main_openMessage(int code) {
  switch (code) {
    case QY_DAMAGED: return "Unable to open database.\nDatabase is corrupt";
    case QY_LIBRARY_EXISTS: return "Library already exists";
    case QY_DB_EXISTS: return "Unable to Create Database because it already exists";
    case QY_NEWER_FORMAT:
      return "Unable to open database.\nDatabase has newer format than this executable.";
    case QY_BAD_FORMAT: return "Unable to open database.\nDatabase has unsupported old format.";
    case QY_CANNOT_CREATE: return "Unable to create database file.";
    case QY_CANNOT_OPEN:
      return "Unable to open database.\nDatabase does not exist or is unreadable.";
    case QY_LOCKED: return "Unable to open database.\nDatabase is locked by a running analysis.";
    default: return nullptr;
  }
}

void mainDbOpen(const char *fileName) {
  // Closes first, so at most one database is open and the close broadcast reaches the modules
  // before a new open broadcast.
  mainDbClose();
  int language = 0;
  char *path = nullptr;
  // The same checks as every other program's open: a database with a damaged block is
  // refused here, not shown wrong later.
  int code = qyDbOpenChecked(fileName, &language, &path);
  // On failure the open flag and language go back to 0. For QY_DAMAGED, the damage detail is
  // appended when qyDbDamage gives one, e.g. "Unable to open database.\nDatabase is corrupt: "
  // followed by that detail.
  if (code != QY_OK) {
    main_state.open = 0;
    main_state.language = 0;
    if (const char *message = main_openMessage(code)) {
      std::string text = message;
      if (code == QY_DAMAGED && qyDbDamage()) text = text + ": " + qyDbDamage();
      main_setText(&main_state.error, text.c_str());
    }
    // The path from qyDbOpenChecked is freed on both the failure and the success path.
    memFree(path, "mainDbOpen");
    return;
  }
  // The flag is set before the broadcast and the configuration, so the mainDbClose on a
  // configuration error finds the database open and really closes it.
  main_state.open = 1;
  main_state.language = language;
  mainSignalDbOpen(path, 1, 1, language);
  const char *config = main_state.config ? main_state.config : mainLanguageConfig(language);
  const char *configError = nullptr;
  if (configAnalyze(config, &configError) != 0) {
    // An empty string stands in for a missing message, so a configuration failure always leaves a
    // non-null error text.
    main_setText(&main_state.error, configError ? configError : "");
    // Close again so the next open starts from a clean state.
    mainDbClose();
  }
  memFree(path, "mainDbOpen");
}

void mainDbClose(void) {
  // Closed already: no broadcast, and the database layer is not touched.
  if (!main_state.open) return;
  // Modules drop their per-database state before the database layer closes.
  mainSignalDbClose();
  main_state.open = 0;
  qyDbClose();
}

int mainGetLanguage(void) { return main_state.language; }
unsigned char mainIsOpen(void) { return main_state.open; }

// The path and the unsigned char argument are ignored; diagFlag turns on the diagram flag only
// when it equals 1.
void mainSignalDbOpen(const char *, int diagFlag, unsigned char, int language) {
  attribSignalDbOpen();
  diagSignalDbOpen(diagFlag == 1);
  mainiSetLanguage(language);
  kindSignalDbOpen();
  mainiSignalDbOpen(language);
}

// The modules are told in the same order as at open.
void mainSignalDbClose(void) {
  attribSignalDbClose();
  diagSignalDbClose();
  kindSignalDbClose();
  mainiSignalDbClose();
}

void mainSetConfigOverride(const char *fileName) { main_setText(&main_state.config, fileName); }
void mainSetLibraryOverride(const char *name) { main_setText(&main_state.library, name); }
const char *mainConfigOverride(void) { return main_state.config; }
const char *mainLibraryOverride(void) { return main_state.library; }
const char *mainDatabaseOverride(void) { return main_state.database; }
const char *mainEntityName(void) { return main_state.entity; }
const char *mainModelName(void) { return main_state.model; }
const char *mainPsFile(void) { return main_state.psFile; }
const char *mainViewName(void) { return main_state.view; }

// ---- the diagram-printing command line --------------------------------------------------

static void main_usage(const char *program) {
  std::printf("usage: %s [options] [database]\n", program);
  std::printf("  [-c | -config]            config file(s)\n");
  std::printf("  [-db]                     database file\n");
  std::printf("  [-h | -help]              \n");
  std::printf("  [-q | -quiet]             \n");
  std::printf("\n");
  std::printf("     printing options:\n");
  std::printf("  [-entity]                 entity name\n");
  std::printf("  [-landscape | -portrait]  \n");
  std::printf("  [-ml | -mr | -mt | -mb]   margin values (left, right, top, bottom)\n");
  std::printf("  [-page]                   start page number\n");
  std::printf("  [-ps | -psfile]           [postscript file]\n");
  std::printf("  [-scale]                  scale factor\n");
  std::printf("  [-shrink | -connected]    \n");
  std::printf("  [-view]                   view\n");
}

// Case-insensitive, so "-CONFIG" matches "-config".
static bool main_is(const char *arg, std::initializer_list<const char *> names) {
  for (const char *name : names)
    if (strICmp(arg, name) == 0) return true;
  return false;
}

// The value after argument i, or null (a value never begins with "-").
static const char *main_value(int argc, char **argv, int &i) {
  // A following argument that begins with '-' is taken as the next option, so "-scale -1" counts
  // as a missing scale.
  if (i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '-') return argv[++i];
  return nullptr;
}

// A missing value prints a message, flushes standard output and ends the process with status 1.
static const char *main_require(int argc, char **argv, int &i, const char *what) {
  const char *value = main_value(argc, argv, i);
  if (!value) {
    std::printf("%s: missing %s specification", argv[0], what);
    if (std::string(what) == "config file") std::printf("\n");
    std::fflush(stdout);
    std::exit(1);
  }
  return value;
}

void main_ParseArgs(int argc, char **argv) {
  const char *program = argc > 0 && argv[0] ? argv[0] : "";
  // The value helpers move i forward through the reference, so each value is consumed and not read
  // again as an option.
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i] ? argv[i] : "";
    if (main_is(arg, {"-c", "-config"})) {
      main_setText(&main_state.config, main_require(argc, argv, i, "config file"));
    } else if (main_is(arg, {"-db", "-l"})) {
      // Unlike the other options, a missing database value prints a message but does not exit; the
      // database override is then cleared.
      const char *value = main_value(argc, argv, i);
      if (!value) std::printf("%s: missing database specification", program);
      main_setText(&main_state.database, value);
    } else if (main_is(arg, {"-entity"})) {
      std::string name = main_require(argc, argv, i, "entity");
      while (i + 1 < argc && argv[i + 1] && argv[i + 1][0] != '-') name += std::string(" ") + argv[++i];
      main_setText(&main_state.entity, name.c_str());
    } else if (main_is(arg, {"-h", "-help"})) {
      main_usage(program);
      std::fflush(stdout);
      std::exit(0);
    } else if (main_is(arg, {"-land", "-landscape"})) {
      // Orientation codes: 1 landscape, 2 portrait.
      printSetOrientation(1);
    } else if (main_is(arg, {"-port", "-portrait"})) {
      printSetOrientation(2);
    } else if (main_is(arg, {"-mb", "-marginb", "-marginbottom", "-margin_bottom"})) {
      // Margin codes: 1 bottom, 2 left, 3 right, 4 top. strAtof reads the numeric value.
      printSetMargin(1, strAtof(main_require(argc, argv, i, "margin_bottom")));
    } else if (main_is(arg, {"-ml", "-marginl", "-marginleft", "-margin_left"})) {
      printSetMargin(2, strAtof(main_require(argc, argv, i, "margin_left")));
    } else if (main_is(arg, {"-mr", "-marginr", "-marginright", "-margin_right"})) {
      printSetMargin(3, strAtof(main_require(argc, argv, i, "margin_right")));
    } else if (main_is(arg, {"-mt", "-margint", "-margintop", "-margin_top"})) {
      printSetMargin(4, strAtof(main_require(argc, argv, i, "margin_top")));
    } else if (main_is(arg, {"-model"})) {
      main_setText(&main_state.model, main_require(argc, argv, i, "model"));
    } else if (main_is(arg, {"-page"})) {
      printSetPage(strAtoi(main_require(argc, argv, i, "page")));
    } else if (main_is(arg, {"-ps", "-psfile"})) {
      // The file name is kept for mainPsFile and also handed to the print settings.
      const char *value = main_require(argc, argv, i, "psfile");
      main_setText(&main_state.psFile, value);
      printSetOutfile(value);
    } else if (main_is(arg, {"-q", "-quiet"})) {
    } else if (main_is(arg, {"-scale"})) {
      printSetScale(strAtof(main_require(argc, argv, i, "scale")));
    } else if (main_is(arg, {"-shrink"})) {
      // Mode codes: 2 shrink, 1 connected.
      printSetMode(2);
    } else if (main_is(arg, {"-connected"})) {
      printSetMode(1);
    } else if (main_is(arg, {"-library"})) {
      main_setText(&main_state.library, main_require(argc, argv, i, "library"));
    } else if (main_is(arg, {"-view"})) {
      main_setText(&main_state.view, main_require(argc, argv, i, "view"));
    } else {
      // Every argument not matched above, including a bare database name, ends the process with
      // status 1 after the usage text.
      std::printf("%s: unexpected command line argument '%s'\n", program, arg);
      main_usage(program);
      std::fflush(stdout);
      std::exit(1);
    }
  }
}
