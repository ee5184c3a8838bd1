// textdiag.h - text diagrams: a titled listing of an entity's references, one formatted
// line per reference, for the GUI's drawing window, and the GUI's accessors on them.
//
// The open text diagrams are numbered from 1 in opening order; a closed diagram keeps its
// number as an empty slot, which is never reused nor selected again. One of them may be
// current; the GUI's accessors read the current one.
//
// Ownership: a TextDiag owns its title, intro and line records with their texts; the group
// names and file names of its lines belong to the query layer and stay valid while the
// database is open. Texts handed out by get_TextDrawingTitle and get_TextDrawingIntro are
// new copies the caller frees with memFree; those of get_TextDrawingLine are read-only.
// A text diagram is freed only through its Diag (diagDestroy, diag.h), which empties its
// slot.
#ifndef VLK_BROWSE_TEXTDIAG_H
#define VLK_BROWSE_TEXTDIAG_H

struct Diag;
struct VdbfEntity;
struct ViewPopup;

struct TextLine {
  char *text;         // owned
  const char *group;  // reference kind group name, read-only
  const char *file;   // long name of the reference's file, read-only
  unsigned long line;
  VdbfEntity *referenced;
  VdbfEntity *fileEntity;
};

struct TextDiag {
  Diag *diagram;  // back link; diagram->kindDiagram points here
  VdbfEntity *entity;
  char *title;      // owned, or null before the layout
  char *intro;      // owned, or null before the load
  TextLine *lines;  // owned array of lineCount records
  long lineCount;
};

// Sets the diagram functions of view kind 6 (diagKindSet): text_diagOpen, text_diagBuild
// and the release of a record's text diagram.
void text_diagInit(void);
// Creates the list of open text diagrams (mainiInit); a second call keeps the list.
void text_diagListCreate(void);

// The builder for view kind 6 (diagNew): text_diagBuild, then unless it was printed
// (mode 2) the diagram is appended to the open list and made current.
void text_diagOpen(Diag *diagram);
// text_diagNew, text_diagLoad, text_diagLayout; in mode 2 printed (text_diagPrint); the
// caller destroys it.
void text_diagBuild(Diag *diagram);
// An empty text diagram for the diagram, which points to it.
TextDiag *text_diagNew(Diag *diagram);
// Intro and lines from the diagram's configuration and own options.
void text_diagLoad(TextDiag *text);
// Title = Title (default "[name]") expanded for the entity and normalised.
void text_diagLayout(TextDiag *text);
// Frees the text diagram and empties its slot in the open list (leaving no current
// diagram when it was current). Called by diagDestroy.
void text_diagDestroy(TextDiag *text);

// The open list: append, read slot N (null for an empty slot or N out of range).
void text_diagListAdd(TextDiag *text);
void text_diagListGet(int n, TextDiag **text);
// Number of slots (open and closed diagrams).
int text_diagListCount(void);
TextDiag *text_diagCurrent(void);
// Makes diagram N current (an empty slot or a number out of range: no current diagram).
void text_diagSelect(int n);
// Makes N current, destroys it (with its Diag) and leaves no current diagram.
void text_diagClose(int n);

// Accessors of the current text diagram.
long get_TextDrawingLineCount(void);
void get_TextDrawingTitle(char **text);
void get_TextDrawingIntro(char **text);
// Line n (from 1); every output may be null. False when there is no such line.
bool get_TextDrawingLine(long n, unsigned long *line, const char **group, const char **file,
                         const char **shortName, const char **text);
// Appends the current diagram's entity to the history; false without a current diagram.
bool text_diagEntityToHistory(void);
// Line m + 1 (m from 0): appends its referenced entity to the history and gives the popup
// of views for it. False, with an empty popup, without such a line.
bool get_TextDrawingLinePopup(int reserved, long m, ViewPopup *popup);

#endif
