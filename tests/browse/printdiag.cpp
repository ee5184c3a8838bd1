// printdiag - test driver: prints one entity's diagram to a PostScript file without a
// display, through the diagram-printing command line (main_ParseArgs).
//
//   printdiag -db <database> -entity <name> -view <view> -ps <file> [-shrink | -connected]
//             [-c <config>] [-page N] [-scale S] [-ml|-mr|-mt|-mb inches] [-landscape]
//             [-option <name>=<value>]...
//
// -option is the driver's own (taken out before the command line is parsed): it sets an
// option of the view, as a diagram window's option menu does; an option or value the view
// does not declare is an error.
// The entity is the first one of that name to which the view applies; an alias view prints
// the target view's diagram of the first related entity that has one. On success one line
// "<view> of <entity>: kind <view kind>" goes to standard output and the exit code is 0;
// a database that does not open, an unknown entity or view, a view that does not apply,
// or an output file that was not written gives a message on standard error and exit
// code 2. Bad options end the program in
// main_ParseArgs (exit 1).
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "browse/alias.h"
#include "browse/diag.h"
#include "browse/lookup.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "browse/mainwx.h"
#include "browse/option.h"
#include "browse/view.h"
#include "runtime/kvrhome.h"
#include "runtime/ls.h"

static int printdiag_fail(const char *format, const char *a, const char *b = "") {
  std::fprintf(stderr, format, a, b);
  std::fputc('\n', stderr);
  mainFinish();
  return 2;
}

int main(int argc, char **argv) {
  kvrhomeInit(argc > 0 ? argv[0] : nullptr);
  mainwxInit();
  mainInit();
  std::vector<char *> args;
  std::vector<std::string> settings;
  for (int i = 0; i < argc; i++) {
    if (i > 0 && std::strcmp(argv[i], "-option") == 0 && i + 1 < argc) settings.push_back(argv[++i]);
    else args.push_back(argv[i]);
  }
  main_ParseArgs(static_cast<int>(args.size()), args.data());

  const char *database = mainDatabaseOverride();
  const char *entityName = mainEntityName();
  const char *viewName = mainViewName();
  if (!database || !entityName || !viewName)
    return printdiag_fail("printdiag: %s%s", "-db, -entity and -view are required", "");
  const char *error = nullptr;
  if (OpentheDatabase(database, &error) != 1)
    return printdiag_fail("printdiag: cannot open '%s': %s", database, error ? error : "");
  int view = mainiViewFind(viewName);
  if (view == 0) return printdiag_fail("printdiag: no view '%s'%s", viewName);
  ViewLog *log = viewByNumber(view);

  LsList *entities = nullptr;
  mainiEntitiesByName(entityName, &entities);
  VdbfEntity *entity = nullptr;
  ViewConfig *configuration = nullptr;
  bool named = false;
  lsSetPos(entities, LS_FIRST);
  while (lsHasCurrent(entities) && !configuration) {
    void *element = nullptr;
    lsGet(entities, LS_CURRENT, &element);
    lsSetPos(entities, LS_NEXT);
    named = true;
    entity = static_cast<VdbfEntity *>(element);
    viewStartConfig(log, entity, &configuration);
  }
  lsDestroy(entities);
  if (!named) return printdiag_fail("printdiag: no entity '%s'%s", entityName);
  if (!configuration) return printdiag_fail("printdiag: view '%s' does not apply to '%s'", viewName, entityName);

  int viewKind = 0;
  OptionList *given = nullptr, *options = nullptr;
  viewConfigInfo(configuration, &viewKind, &given);
  // An alias view opens its targets on the screen; printed, it is the target view's
  // diagram of the first related entity that has one, as a stand-alone diagram is.
  if (viewKind == VIEW_ALIAS) {
    VdbfEntity *related = nullptr;
    configuration = viewAliasResolve(configuration, entity, given, &related);
    if (!configuration || !related)
      return printdiag_fail("printdiag: view '%s' of '%s' leads to no diagram", viewName, entityName);
    entity = related;
    viewConfigInfo(configuration, &viewKind, &given);
  }
  optionListDuplicate(given, &options);
  for (std::string &setting : settings) {
    size_t equals = setting.find('=');
    std::string name = setting.substr(0, equals);
    std::string value = equals == std::string::npos ? "On" : setting.substr(equals + 1);
    OptionEntry *option = nullptr;
    optionListFind(options, name.c_str(), &option);
    const char *current = nullptr;
    if (option) optionInfo(option, nullptr, nullptr, nullptr, nullptr, nullptr, &current);
    OptionValue wanted{name.data(), value.data()};
    bool already = current && strcasecmp(current, value.c_str()) == 0;
    if (!option || (!already && !optionListSet(options, &wanted))) {
      optionListDestroy(options);
      return printdiag_fail("printdiag: the view has no option setting '%s'%s", setting.c_str());
    }
  }
  int kind = diagNew(configuration, entity, DIAG_POSTSCRIPT, options);
  optionListDestroy(options);
  const char *output = mainPsFile();
  if (output && access(output, F_OK) != 0)
    return printdiag_fail("printdiag: nothing was printed to '%s'%s", output);
  std::printf("%s of %s: kind %d\n", viewName, entityName, kind);
  mainFinish();
  return 0;
}
