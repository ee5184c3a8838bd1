// drvps.h - PostScript driver: turns drawing calls into a PostScript document.
//
// One document at a time: drvpsBegin starts it on a stream (not owned, never closed here),
// drvpsPageBegin / drawing calls / drvpsPageEnd fill pages one at a time, and
// drvpsFinishDocument writes the whole document (header, prologue, pages, trailer) and
// drops the pages. Nothing is written before the document is finished, so every page
// knows the page count. Drawing coordinates are integers with y growing downward.
//
// Texts are measured with built-in metrics of two fonts (Courier, Helvetica); an unknown
// PsFont selects Courier with a message on standard error. Every number written or read
// uses the "C" conventions whatever the process locale is. Drawing calls outside a page
// are ignored.
#ifndef VLK_BROWSE_DRVPS_H
#define VLK_BROWSE_DRVPS_H

#include <cstdio>

struct OptionList;
struct ViewConfig;

// Line styles, shapes, justifications and arrow directions of the drawing calls.
enum { DRVPS_DASHED = 1,
       DRVPS_DOTTED = 2,
       DRVPS_SOLID = 3 };
enum {
  DRVPS_HEX = 1,
  DRVPS_HEXRECT,
  DRVPS_OCTA,
  DRVPS_OCTARECT,
  DRVPS_OVAL,
  DRVPS_PARA,
  DRVPS_RECT,
  DRVPS_RECTUL,
  DRVPS_RECTUR,
  DRVPS_RECTLL,
  DRVPS_RECTLR,
  DRVPS_RECTTOP,
  DRVPS_RECTMIDDLE,
  DRVPS_RECTBOTTOM
};
enum { DRVPS_CENTER = 2,
       DRVPS_LEFT = 3,
       DRVPS_RIGHT = 4 };
enum { DRVPS_BOTTOM = 1,
       DRVPS_MIDDLE = 2,
       DRVPS_TOP = 5 };
enum { DRVPS_UP = 1,
       DRVPS_RIGHTWARD = 2,
       DRVPS_DOWN = 3,
       DRVPS_LEFTWARD = 4 };

// A measured text: owned line texts and widths (memAlloc), freed by textDestroy.
struct DrvpsText {
  int lineCount;
  double width;   // widest line
  double height;  // line count x font size
  double *lineWidths;
  char **lines;
};

// Builds the font table.
void drvpsInit(void);
// Selects the PostScript font (PsFont, PsFontSize) of the configuration.
void drvpsSetFont(ViewConfig *configuration, OptionList *options);
// The widest line and the height of the text in the selected font.
void drvpsTextSize(const char *text, int *width, int *height);
DrvpsText *drvps_textAnalyze(const char *text);
void textDestroy(DrvpsText *text);

void drvpsBegin(FILE *stream, ViewConfig *configuration, OptionList *options);
// The document's title (every sheet and its %%Title comment) when the print settings give
// none: a diagram's own title, so that a print says what it shows. Call after drvpsBegin.
void drvpsTitleDefault(const char *title);
// Fitting scale and the printable area in drawing units for a drawing of w x h (0 = any).
void drvpsScale(int width, int height, double *scale, int *pageWidth, int *pageHeight);
void drvpsPageBegin(void);
void drvpsPageEnd(int width, int height);
void drvpsDrawArrow(int style, int x, int y, int direction);
void drvpsDrawLine(int x1, int y1, int x2, int y2);
void drvpsDrawShape(int shape, int size, int slash, int x1, int y1, int x2, int y2, int erase);
void drvpsDrawText(const char *text, int horizontal, int vertical, int x1, int y1, int x2, int y2);
void drvpsSetLineStyle(int style);
void drvpsNextAtFront(void);
void drvpsSetSheetLabels(int flag);
void drvpsFinishDocument(void);

#endif
