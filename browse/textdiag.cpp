// textdiag.cpp - text diagrams: an entity's references listed one formatted line each.
#include "browse/textdiag.h"

#include <cstdio>
#include <string>
#include <vector>

#include "browse/attrib.h"
#include "browse/diag.h"
#include "browse/diagps.h"
#include "browse/fmt.h"
#include "browse/history.h"
#include "browse/prop.h"
#include "browse/view.h"
#include "database/qy.h"
#include "runtime/fil.h"
#include "runtime/ls.h"
#include "runtime/mem.h"

// Open text diagrams by number - 1; a closed one leaves a null slot so numbers stay put.
// Never destroyed, so the diagrams it holds stay reachable to the end of the process.
static std::vector<TextDiag *> &text_open = *new std::vector<TextDiag *>;
static bool text_listMade = false;
// The diagram the get_TextDrawing accessors read; null when none is selected or the selected one
// was destroyed.
static TextDiag *text_current = nullptr;

// The kind diagram of a record, freed through its Diag (diagDestroy).
static void text_diagRelease(Diag *diagram) {
  // Release hook of the view kind: text_diagDestroy also empties the open-list slot and the Diag's
  // back link.
  if (diagram->kindDiagram) text_diagDestroy(static_cast<TextDiag *>(diagram->kindDiagram));
}

void text_diagInit(void) {
  // Text drawings offer no option menu and take no saved options.
  const DiagKind functions{text_diagOpen, text_diagBuild, text_diagRelease, text_diagListCount,
                           text_diagSelect, text_diagClose, nullptr, nullptr,
                           nullptr};
  diagKindSet(VIEW_TEXT, &functions);
}

void text_diagListCreate(void) { text_listMade = true; }

static void text_freeLines(TextDiag *text) {
  // Resetting lines and lineCount lets a reload, and the later destroy, call this again without
  // freeing twice.
  for (long i = 0; i < text->lineCount; i++) memFree(text->lines[i].text, "text_freeLines");
  memFree(text->lines, "text_freeLines");
  text->lines = nullptr;
  text->lineCount = 0;
}

TextDiag *text_diagNew(Diag *diagram) {
  // Zeroed memory leaves title, intro and lines null and lineCount 0 until load and layout fill
  // them.
  TextDiag *text = static_cast<TextDiag *>(memCalloc(sizeof(TextDiag), "text_diagNew"));
  text->diagram = diagram;
  text->entity = diagram->entity;
  diagram->kindDiagram = text;
  return text;
}

static char *text_copy(const std::string &s, const char *tag) { return memStr(s.c_str(), tag); }

// "    %-10s  FILE: %s   LINE: %-4lu   %s", sized to its content.
static char *text_formatLine(const char *group, const char *file, unsigned long line, const char *name) {
  const char *format = "    %-10s  FILE: %s   LINE: %-4lu   %s";
  int size = std::snprintf(nullptr, 0, format, group, file, line, name);
  char *out = static_cast<char *>(memAlloc(static_cast<size_t>(size) + 1, "text_formatLine"));
  std::snprintf(out, static_cast<size_t>(size) + 1, format, group, file, line, name);
  return out;
}

void text_diagLoad(TextDiag *text) {
  Diag *diagram = text->diagram;
  ViewConfig *configuration = diagram->configuration;
  OptionList *options = diagram->options;
  // Old lines and intro go first, so a second load replaces them.
  text_freeLines(text);
  memFree(text->intro, "text_diagLoad");
  text->intro = nullptr;

  PropValue intro;
  propGet(configuration, nullptr, "Intro", options, &intro);
  // Intro is looked up without kind; its expansion is copied into memory the diagram owns.
  text->intro = text_copy(attribExpand(intro.text(), nullptr, text->entity), "text_diagLoad");

  PropValue relation;
  propGet(configuration, nullptr, "Relation", options, &relation);
  // Without Relation the diagram keeps its intro and has no lines.
  if (!relation.isSet() || !relation.list()) return;
  LsList *entityKinds = nullptr;
  viewEntityKinds(configuration, options, &entityKinds);
  LsList *references = nullptr;
  qyReferenceList(text->entity, relation.list(), entityKinds, &references);
  lsDestroy(entityKinds);

  long count = lsCount(references);
  if (count > 0)
    text->lines = static_cast<TextLine *>(memCalloc(sizeof(TextLine) * static_cast<size_t>(count), "text_diagLoad"));
  for (QyReference *reference : lsItems<QyReference>(references)) {
    TextLine &line = text->lines[text->lineCount++];
    line.group = qyKindGroupName(reference->kind);
    line.fileEntity = reference->file;
    line.file = reference->file ? qyEntityLongname(reference->file) : nullptr;
    // A line of 0 or less is shown as 0.
    line.line = reference->line > 0 ? static_cast<unsigned long>(reference->line) : 0;
    line.referenced = reference->referenced;
    // A reference without file passes an empty name to filName; the leaf is freed right after
    // formatting, since the line text is a separate buffer.
    char *leaf = filName("", line.file ? line.file : "", nullptr, nullptr);
    std::string name = attribExpand("[name]", nullptr, line.referenced);
    line.text = text_formatLine(line.group ? line.group : "", leaf, line.line, name.c_str());
    memFree(leaf, "text_diagLoad");
  }
  qyReferenceListDestroy(references);
}

void text_diagLayout(TextDiag *text) {
  PropValue title;
  propGet(text->diagram->configuration, nullptr, "Title", text->diagram->options, &title);
  // Without a Title definition the entity's [name] is expanded.
  std::string expanded = attribExpand(title.text() ? title.text() : "[name]", nullptr, text->entity);
  fmtNormalise(expanded);
  // The previous title is freed first, so laying out again does not keep two.
  memFree(text->title, "text_diagLayout");
  text->title = text_copy(expanded, "text_diagLayout");
}

void text_diagBuild(Diag *diagram) {
  TextDiag *text = text_diagNew(diagram);
  text_diagLoad(text);
  text_diagLayout(text);
  if (diagram->mode == DIAG_POSTSCRIPT) text_diagPrint(text);  // the caller destroys it
}

void text_diagOpen(Diag *diagram) {
  // A printed diagram never enters the open list, so it is never current and the accessors never
  // read it.
  bool printed = diagram->mode == DIAG_POSTSCRIPT;
  text_diagBuild(diagram);
  if (printed) return;  // printed diagrams are never listed
  TextDiag *text = static_cast<TextDiag *>(diagram->kindDiagram);
  text_diagListAdd(text);
  text_current = text;
}

void text_diagDestroy(TextDiag *text) {
  if (!text) return;
  for (TextDiag *&slot : text_open)
    if (slot == text) slot = nullptr;
  if (text_current == text) text_current = nullptr;
  if (text->diagram && text->diagram->kindDiagram == text) text->diagram->kindDiagram = nullptr;
  text_freeLines(text);
  memFree(text->title, "text_diagDestroy");
  memFree(text->intro, "text_diagDestroy");
  memFree(text, "text_diagDestroy");
}

void text_diagListAdd(TextDiag *text) {
  text_listMade = true;
  text_open.push_back(text);
}

void text_diagListGet(int n, TextDiag **text) {
  if (!text) return;
  *text = (n >= 1 && static_cast<size_t>(n) <= text_open.size()) ? text_open[n - 1] : nullptr;
}

int text_diagListCount(void) { return static_cast<int>(text_open.size()); }

TextDiag *text_diagCurrent(void) { return text_current; }

void text_diagSelect(int n) { text_diagListGet(n, &text_current); }

void text_diagClose(int n) {
  // With a listed Diag, diagDestroy frees the Diag and with it this text diagram; otherwise only
  // the text diagram is freed. An empty slot leaves nothing to do.
  text_diagSelect(n);
  TextDiag *text = text_current;
  text_current = nullptr;
  if (!text) return;
  if (diagIsListed(text->diagram)) diagDestroy(text->diagram);
  else text_diagDestroy(text);
}

long get_TextDrawingLineCount(void) { return text_current ? text_current->lineCount : 0; }

void get_TextDrawingTitle(char **text) {
  if (!text) return;
  *text = text_current && text_current->title ? memStr(text_current->title, "get_TextDrawingTitle") : nullptr;
}

void get_TextDrawingIntro(char **text) {
  if (!text) return;
  *text = text_current && text_current->intro ? memStr(text_current->intro, "get_TextDrawingIntro") : nullptr;
}

bool get_TextDrawingLine(long n, unsigned long *line, const char **group, const char **file,
                         const char **shortName, const char **text) {
  // n counts from 1: n = 1 reads lines[0].
  if (!text_current || n < 1 || n > text_current->lineCount) return false;
  const TextLine &l = text_current->lines[n - 1];
  if (line) *line = l.line;
  if (group) *group = l.group;
  if (file) *file = l.file;
  if (shortName) *shortName = qyEntityShortname(l.referenced);
  if (text) *text = l.text;
  return true;
}

bool text_diagEntityToHistory(void) {
  if (!text_current) return false;
  mainiHistoryAdd(text_current->entity);
  return true;
}

bool get_TextDrawingLinePopup(int, long m, ViewPopup *popup) {
  if (popup) *popup = ViewPopup{};
  // m counts from 0, unlike get_TextDrawingLine, so m = 0 and n = 1 are the same line. The popup
  // is emptied first, so a false answer leaves it empty.
  if (!text_current || m < 0 || m >= text_current->lineCount) return false;
  VdbfEntity *entity = text_current->lines[m].referenced;
  mainiHistoryAdd(entity);
  if (popup) mainiEntityViewPopup(entity, popup);
  return true;
}
