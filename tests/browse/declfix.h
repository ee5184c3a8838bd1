// declfix.h - declaration diagrams over a small program analysed by vlkc
// (data/declfix.c): the database made once per test program, opened with the shipped or a
// given configuration, and diagrams built in a chosen display target.
#ifndef VLK_TESTS_BROWSE_DECLFIX_H
#define VLK_TESTS_BROWSE_DECLFIX_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/decl.h"
#include "browse/diag.h"
#include "browse/main.h"
#include "browse/maini.h"
#include "browse/option.h"
#include "browse/view.h"
#include "browsefixture.h"
#include "database/qy.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

namespace declfix {

// The database of data/declfix.c, made once; "" when vlkc is not built or fails.
inline const std::string &database() {
  static bfx::TempDir dir;
  static std::string path;
  static bool made = false;
  if (!made) {
    made = true;
    if (std::filesystem::exists(std::string(VLK_BIN_DIR) + "/vlkc") &&
        bfx::runVlkc({"-q", "-db", dir.path("declfix.vdb"), "declfix.c"}, VLK_TEST_DATA) == 0)
      path = dir.path("declfix.vdb");
  }
  return path;
}

// Opens the database with the configuration file (null: the language's own).
inline bool open(const char *configuration) {
  bfx::start();
  if (database().empty()) return false;
  mainSetConfigOverride(configuration);
  const char *error = nullptr;
  bool opened = OpentheDatabase(database().c_str(), &error) == 1;
  EXPECT_TRUE(opened) << (error ? error : "");
  return opened;
}

inline VdbfEntity *entity(const char *name) {
  VdbfEntity *found = nullptr;
  qyEntityLookup(name, nullptr, 0, 0, 0, &found, nullptr);
  return found;
}

inline ViewConfig *configuration(const char *view, VdbfEntity *e) {
  ViewLog *log = nullptr;
  viewFind(view, &log);
  ViewConfig *start = nullptr;
  if (log) viewStartConfig(log, e, &start);
  return start;
}

// A Diag the caller owns (freeDiag), in the given display target.
inline Diag *makeDiag(ViewConfig *configuration, VdbfEntity *e, int mode) {
  Diag *diagram = static_cast<Diag *>(memCalloc(sizeof(Diag), "makeDiag"));
  diagram->configuration = configuration;
  diagram->kind = VIEW_DECL;
  diagram->entity = e;
  diagram->mode = mode;
  OptionList *options = nullptr;
  int kind = 0;
  viewConfigInfo(configuration, &kind, &options);
  diagram->given = options;
  optionListDuplicate(options, &diagram->options);
  return diagram;
}

inline void freeDiag(Diag *diagram) {
  if (!diagram) return;
  decl_diagFree(diagram);
  optionListDestroy(diagram->options);
  memFree(diagram, "freeDiag");
}

// Builds the view's diagram of the entity in the mode without printing it, lists it and
// makes it current.
inline DeclDiag *build(const char *view, const char *name, int mode = DIAG_POSTSCRIPT) {
  VdbfEntity *e = entity(name);
  EXPECT_NE(e, nullptr) << name;
  ViewConfig *start = e ? configuration(view, e) : nullptr;
  EXPECT_NE(start, nullptr) << view << " / " << name;
  if (!start) return nullptr;
  Diag *diagram = makeDiag(start, e, mode);
  DeclDiag *decl = decl_diagNew(diagram);
  decl_diagLoad(decl);
  decl_layout(decl);
  decl_diagRedraw(decl);
  decl_diagListAdd(decl);
  return decl;
}

inline void release(DeclDiag *decl) {
  if (decl) freeDiag(decl->diagram);
}

}  // namespace declfix

#endif
