// diag.h - diagram dispatch: every diagram the browser shows is opened here. diagNew
// records an open diagram (Diag) with its own copy of the options and hands it to the
// functions of the view's kind (DiagKind), which each kind module sets when it starts;
// an alias opens the diagrams it stands for (alias.h).
//
// Ownership: the open-diagram list owns its Diag records. It exists while a database is
// open (diagSignalDbOpen makes it, diagSignalDbClose destroys it). A record owns its own
// options; its kind diagram (TextDiag, DeclDiag or TreeDiag) belongs to the kind's module,
// which keeps it in its list of open diagrams until it is closed.
//
// Destroying a record (diagDestroy, or every record at database close) destroys its kind
// diagram too: the kind's module frees it and empties its slot in its list of open
// diagrams, so a later close of that diagram number does nothing and nothing can read a
// configuration or entity of a closed database. A printed (mode 2) diagram is destroyed
// here once its kind has built and printed it; the printers never destroy.
//
// The configuration and entity of a record are not owned; they belong to the view table
// (view.h) and the query layer (qy.h).
#ifndef VLK_BROWSE_DIAG_H
#define VLK_BROWSE_DIAG_H

struct OptionList;
struct VdbfEntity;
struct ViewConfig;

// Modes, which are also display targets (target.h).
enum { DIAG_SCREEN = 1,
       DIAG_POSTSCRIPT = 2,
       DIAG_STANDALONE = 3 };

struct Diag {
  ViewConfig *configuration;  // the start configuration it was opened for
  int kind;                   // VIEW_* of view.h
  OptionList *options;        // own copy, owned
  OptionList *given;          // options it was opened with (or the configuration's), not owned
  VdbfEntity *entity;
  int mode;           // DIAG_*
  void *kindDiagram;  // TextDiag, DeclDiag or TreeDiag, or null
};

// The functions of one diagram kind. open builds the record's diagram and, unless it was
// printed (mode 2), lists it in the kind's module and makes it current; build builds it
// without listing (stand-alone diagrams, mode 3); release frees the record's kind diagram,
// empties its slot and sets kindDiagram to null (nothing when there is none).
//
// The rest serve the windows, which name a listed diagram by its number in the kind's list
// (from 1): listCount gives the number of slots, closed ones included (so the number of
// the diagram listed last); select makes diagram n current (none for an empty slot or a
// number out of range); close makes n current, destroys it with its record and leaves none
// current; options gives the current diagram's own options that its window offers as a
// menu, null when none is current; setOption chooses entry n (from 0) of that menu
// (optionMenuChoose, option.h), updates the diagram as the option's update kind says and
// hands back a new copy of its options (the caller destroys it; left alone without a
// current diagram). A kind without an option menu leaves options and setOption null.
// current gives the record of the current diagram, to which a configuration's saved option
// settings are applied once it opens; a kind that takes none leaves it null.
struct DiagKind {
  void (*open)(Diag *diagram);
  void (*build)(Diag *diagram);
  void (*release)(Diag *diagram);
  int (*listCount)(void);
  void (*select)(int n);
  void (*close)(int n);
  OptionList *(*options)(void);
  void (*setOption)(int n, OptionList **options);
  Diag *(*current)(void);
};
// Sets the functions of a view kind (a copy is kept; null removes them). A kind without
// functions (Class, List, System) has no drawing: its records are listed and nothing is
// built.
void diagKindSet(int kind, const DiagKind *functions);
// The functions of a view kind that has a drawing, or null (any other number too).
const DiagKind *diagKindFunctions(int kind);

// Starts the list module.
void diagInit(void);
// A new empty open-diagram list (the flag has no further effect) / destroys the list with
// every record and its kind diagram.
void diagSignalDbOpen(int flag);
void diagSignalDbClose(void);

// Opens the configuration's diagram for the entity in the mode; options may be null (the
// configuration's are used). Returns the view kind (VIEW_ALIAS: the kind returned by the
// alias resolution). Without an open database (no open-diagram list), or for a null
// configuration or entity, returns 0 and builds nothing. The record must not be used after
// the call: a printed (mode 2) or alias diagram is already destroyed.
int diagNew(ViewConfig *configuration, VdbfEntity *entity, int mode, OptionList *options);
// Destroys a record of the open-diagram list with its kind diagram; anything else is left
// alone.
void diagDestroy(Diag *diagram);
// Opens the diagrams an alias record stands for (diagNew, mode 1, no options; see
// aliasForEachTarget), then destroys the alias record. Returns the kind of the last
// diagram opened, 0 when none.
int diagAliasOpen(Diag *diagram);
// Builds the stand-alone (mode 3) diagram of the configuration (aliases resolved) for the
// entity and destroys it at once; it is never listed nor made current.
void stDiagram(ViewConfig *configuration, VdbfEntity *entity, OptionList *options);

// Number of records in the open-diagram list (0 without one), and whether a record is in it.
int diagOpenCount(void);
bool diagIsListed(const Diag *diagram);

// Hands out a drawn node as the windows read it: its box, its text's corner, its shape,
// name and marks; a null pointer skips its value. The declaration and tree drawings keep
// their nodes in records with these fields (box and text rectangles with x1..y2).
template <class Node>
void diagNodeOut(const Node &node, int *x1, int *y1, int *x2, int *y2, int *textX, int *textY, int *shape,
                 const char **name, int *isDouble, int *slash, int *style) {
  if (x1) *x1 = node.box.x1;
  if (y1) *y1 = node.box.y1;
  if (x2) *x2 = node.box.x2;
  if (y2) *y2 = node.box.y2;
  if (textX) *textX = node.text.x1;
  if (textY) *textY = node.text.y1;
  if (shape) *shape = node.shape;
  if (name) *name = node.name.c_str();
  if (isDouble) *isDouble = node.size == 2;
  if (slash) *slash = node.slash;
  if (style) *style = node.style;
}

#endif
