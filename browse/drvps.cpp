// drvps.cpp - PostScript driver: font metrics, queued page elements and the document
// writer (header, prologue, pages, trailer).
#include "browse/drvps.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "browse/print.h"
#include "browse/prop.h"
#include "runtime/mem.h"
#include "runtime/time.h"

namespace {

// Metrics of a built-in font at nominalSize. Codes outside firstCode..lastCode are dropped when
// text is measured or printed, and widths are indexed by character code.
struct DrvpsFont {
  const char *name;
  int firstCode;
  int lastCode;
  double nominalSize;
  double descent;
  double fixedWidth;  // 0: proportional, widths[] hold the advance widths
  double widths[256];
};

// One queued drawing command of a page; type picks which fields drvps_pageOut reads, and y values
// are measured downward from the page top.
struct DrvpsElement {
  int type;  // 1 arrow head, 2 line, 3 shape, 4 text
  int style;
  int shape, size, slash, erase;
  int direction;
  int x1, y1, x2, y2;
  int horizontal, vertical;
  std::string text;
};

// label is the printed page number, 0 for none; width and height are the drawing's extent, which
// drvps_pageOut fits to the printable area.
struct DrvpsPage {
  std::vector<DrvpsElement> elements;
  int label = 0;
  int width = 0;
  int height = 0;
};

// Driver state shared by every drvps function. drvpsBegin fills it from the print settings and
// properties, pages collect it, and drvpsFinishDocument writes it all out at once.
struct DrvpsState {
  FILE *stream = nullptr;
  const DrvpsFont *font = nullptr;
  double fontSize = 10.0;
  std::vector<DrvpsPage> pages;
  DrvpsPage current;
  bool inPage = false;
  int pageCount = 0;
  int pageNumber = 0;
  std::string classText;
  double margins[4] = {0.25, 0.25, 0.25, 0.25};
  int orientation = 2;
  int titlePosition = 2;
  double scale = 12.0;
  double paperWidth = 8.5, paperHeight = 11.0;
  std::string title;
  long arrowLength = 8, arrowWidth = 4, doubleInset = 3, hex = 5, jagged = 30, oct = 8, para = 5;
  int lineStyle = DRVPS_SOLID;
  bool atFront = false;
  bool sheetLabels = false;
};

}  // namespace

static std::vector<DrvpsFont> *drvps_fonts = nullptr;
static DrvpsState drvps_state;

// Helvetica advance widths in thousandths of an em, codes 32 to 126, from the font's
// published metrics (standard encoding: 39 is quoteright, 96 quoteleft).
static const int drvps_helveticaWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 222, 333, 333, 389, 584, 278, 333, 278, 278,   // 32-47
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,   // 48-63
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // 64-79
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // 80-95
    222, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // 96-111
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,        // 112-126
};

// Runs only once. Index 0 is Courier, the fallback for unknown names. Helvetica widths are divided
// by 100 so they are in points at the nominal size 10: 556 becomes 5.56.
void drvpsInit(void) {
  if (drvps_fonts) return;
  drvps_fonts = new std::vector<DrvpsFont>(2);
  DrvpsFont &courier = (*drvps_fonts)[0];
  courier = DrvpsFont{"Courier", 32, 126, 10.0, -1.96, 6.0, {}};
  DrvpsFont &helvetica = (*drvps_fonts)[1];
  helvetica = DrvpsFont{"Helvetica", 32, 126, 10.0, -2.2, 0.0, {}};
  for (int c = 32; c <= 126; c++) helvetica.widths[c] = drvps_helveticaWidths[c - 32] / 100.0;
  drvps_state.font = &(*drvps_fonts)[0];
}

// Initializes lazily, so measuring works before drvpsBegin; with no font chosen it falls back to
// Courier.
static const DrvpsFont *drvps_font(void) {
  if (!drvps_fonts) drvpsInit();
  return drvps_state.font ? drvps_state.font : &(*drvps_fonts)[0];
}

// A decimal number read with the "C" conventions whatever the locale; 0 when unreadable.
static double drvps_number(const char *text) {
  if (!text) return 0.0;
  while (*text == ' ' || *text == '\t') text++;
  if (*text == '+') text++;
  double value = 0.0;
  auto result = std::from_chars(text, text + std::strlen(text), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

// The font name is matched case-insensitively, and the last match wins. An unknown or empty name
// takes Courier and is reported on standard error. An unreadable size becomes 0, which
// drvps_baseScale turns into scale 0.
void drvpsSetFont(ViewConfig *configuration, OptionList *options) {
  if (!drvps_fonts) drvpsInit();
  PropValue name, size;
  propGet(configuration, nullptr, "PsFont", options, &name);
  propGet(configuration, nullptr, "PsFontSize", options, &size);
  const char *asked = name.text() ? name.text() : "";
  const DrvpsFont *chosen = nullptr;
  for (const DrvpsFont &font : *drvps_fonts)
    if (strcasecmp(font.name, asked) == 0) chosen = &font;
  if (!chosen) {
    chosen = &(*drvps_fonts)[0];
    std::fprintf(stderr, "Unrecognized postscript font '%s'. Using '%s'.\n", asked, chosen->name);
  }
  drvps_state.font = chosen;
  drvps_state.fontSize = drvps_number(size.text());
}

// ---- Text measuring ----

DrvpsText *drvps_textAnalyze(const char *text) {
  // Width is the sum of the advance widths scaled by fontSize / nominalSize, and height is one
  // font size per line. Example: "abc" in Courier at size 12 gives 3 * 6 * 1.2 = 21.6 wide and 12
  // high. A null text gives 0 lines, 0 by 0.
  const DrvpsFont *font = drvps_font();
  double size = drvps_state.fontSize;
  double ratio = size / font->nominalSize;
  DrvpsText *out = static_cast<DrvpsText *>(memAlloc(sizeof(DrvpsText), "drvps_textAnalyze"));
  out->lineCount = 0;
  out->width = 0.0;
  out->height = 0.0;
  out->lineWidths = nullptr;
  out->lines = nullptr;
  if (!text) return out;
  auto inFont = [font](char c) {
    int code = static_cast<unsigned char>(c);
    return code >= font->firstCode && code <= font->lastCode;
  };
  const char *p = text;
  while (*p && *p != '\n' && !inFont(*p)) p++;
  int count = 0;
  // A final newline starts no extra line: "a\n" counts 1, and an empty text counts 0.
  for (const char *q = p; *q;) {
    const char *end = std::strchr(q, '\n');
    count++;
    if (!end) break;
    q = end + 1;
  }
  out->lineCount = count;
  if (count == 0) return out;
  out->lineWidths = static_cast<double *>(memAlloc(sizeof(double) * count, "drvps_textAnalyze"));
  out->lines = static_cast<char **>(memAlloc(sizeof(char *) * count, "drvps_textAnalyze"));
  const char *q = text;
  for (int i = 0; i < count; i++) {
    std::string line;
    double width = 0.0;
    // Characters outside the font are left out of both the stored line and its width.
    for (; *q && *q != '\n'; q++) {
      if (!inFont(*q)) continue;
      line += *q;
      double w = font->fixedWidth != 0.0 ? font->fixedWidth
                                         : font->widths[static_cast<unsigned char>(*q)];
      width += w * ratio;
    }
    if (*q == '\n') q++;
    out->lines[i] = memStr(line.c_str(), "drvps_textAnalyze");
    out->lineWidths[i] = width;
    if (width > out->width) out->width = width;
  }
  out->height = count * size;
  return out;
}

// Frees every allocation of drvps_textAnalyze under the same tag; a null text does nothing.
void textDestroy(DrvpsText *text) {
  if (!text) return;
  for (int i = 0; i < text->lineCount; i++) memFree(text->lines[i], "drvps_textAnalyze");
  if (text->lines) memFree(text->lines, "drvps_textAnalyze");
  if (text->lineWidths) memFree(text->lineWidths, "drvps_textAnalyze");
  memFree(text, "drvps_textAnalyze");
}

// Sizes are truncated to whole units. An empty text measures 0 high, which is why
// text_diagDisplayPS measures "x" for its empty lines.
void drvpsTextSize(const char *text, int *width, int *height) {
  DrvpsText *measured = drvps_textAnalyze(text);
  if (width) *width = static_cast<int>(measured->width);
  if (height) *height = static_cast<int>(measured->height);
  textDestroy(measured);
}

// ---- Document ----

static long drvps_prop(ViewConfig *configuration, OptionList *options, const char *key, long fallback) {
  PropValue value;
  propGet(configuration, nullptr, key, options, &value);
  return value.isSet() ? value.number() : fallback;
}

// Has to come before any page: it resets the queued pages and rereads the font, the print settings
// and the drawing properties.
void drvpsBegin(FILE *stream, ViewConfig *configuration, OptionList *options) {
  DrvpsState &s = drvps_state;
  drvpsSetFont(configuration, options);
  s.stream = stream;
  s.pages.clear();
  s.current = DrvpsPage();
  s.inPage = false;
  s.pageCount = 0;
  const char *text = nullptr;
  printGetClass(&text);
  s.classText = text ? text : "";
  for (int n = 1; n <= 4; n++) printGetMargin(n, &s.margins[n - 1]);
  printGetOrientation(&s.orientation);
  printGetPage(&s.pageNumber);
  printGetTitlePosition(&s.titlePosition);
  printGetScale(&s.scale);
  printGetPaper(&s.paperWidth, &s.paperHeight);
  // A margin that is not a number, or one beyond the paper's size, would turn into an
  // out-of-range integer on the page: it falls back to the default or the paper's size.
  for (double &margin : s.margins) {
    // The larger paper side bounds every margin. For example, on 8.5 by 11 paper a margin of 20
    // becomes 11, and a non-finite one becomes 0.25.
    double limit = s.paperWidth > s.paperHeight ? s.paperWidth : s.paperHeight;
    if (!std::isfinite(margin)) margin = 0.25;
    else if (margin > limit) margin = limit;
    else if (margin < -limit) margin = -limit;
  }
  text = nullptr;
  printGetTitle(&text);
  s.title = text ? text : "";
  s.arrowLength = drvps_prop(configuration, options, "PsArrowLength", 8);
  s.arrowWidth = drvps_prop(configuration, options, "PsArrowWidth", 4);
  s.doubleInset = drvps_prop(configuration, options, "PsDouble", 3);
  s.hex = drvps_prop(configuration, options, "PsHex", 5);
  s.jagged = drvps_prop(configuration, options, "PsJagged", 30);
  s.oct = drvps_prop(configuration, options, "PsOct", 8);
  s.para = drvps_prop(configuration, options, "PsPara", 5);
  s.lineStyle = DRVPS_SOLID;
  s.atFront = false;
  s.sheetLabels = false;
}

// Used only when the print settings gave no title.
void drvpsTitleDefault(const char *title) {
  if (drvps_state.title.empty() && title) drvps_state.title = title;
}

// Printable width and height in points, before the page furniture.
static void drvps_printable(int *width, int *height) {
  // Orientation 2 keeps the paper upright; any other value swaps the sides to match the 90-degree
  // rotation in drvps_pageOut. Example: 8.5 by 11 paper with 0.25 margins gives 576 by 756 points.
  const DrvpsState &s = drvps_state;
  double across = (s.paperWidth - s.margins[1] - s.margins[2]) * 72;
  double down = (s.paperHeight - s.margins[3] - s.margins[0]) * 72;
  if (s.orientation == 2) {
    *width = static_cast<int>(across);
    *height = static_cast<int>(down);
  } else {
    *width = static_cast<int>(down);
    *height = static_cast<int>(across);
  }
}

// The settings' scale per font size point; 0 when the font size is 0.
static double drvps_baseScale(void) {
  // A font size of 0, or one that is not a number, gives 0, so drvps_fit then takes whatever ratio
  // fits.
  if (!(drvps_state.fontSize > 0.0)) return 0.0;
  return drvps_state.scale / drvps_state.fontSize;
}

// The smallest usable of the candidate scales; 1 when none is positive and finite.
static double drvps_fit(double base, int W, int H, int w, int h) {
  // Each nonzero extent can only lower the scale. Example: base 1.2, W 540 and w 600 give 0.9; a
  // height of 0 is ignored.
  double scale = base;
  if (w != 0 && (scale <= 0.0 || double(W) / w < scale)) scale = double(W) / w;
  if (h != 0 && (scale <= 0.0 || double(H) / h < scale)) scale = double(H) / h;
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  return scale;
}

// Reserves the same heights that drvps_pageOut uses: 12 for a page number, 90 for the class text
// (it is printed twice), 30 for a title and 12 for sheet labels. pageWidth and pageHeight are the
// printable area in drawing units at the fitted scale.
void drvpsScale(int width, int height, double *scale, int *pageWidth, int *pageHeight) {
  const DrvpsState &s = drvps_state;
  int W = 0, H = 0;
  drvps_printable(&W, &H);
  if (s.pageNumber != 0) H -= 12;
  if (!s.classText.empty()) H -= 90;
  if (s.titlePosition == 1 || s.titlePosition == 2) H -= 30;
  if (s.sheetLabels) H -= 12;
  double fitted = drvps_fit(drvps_baseScale(), W, H, width, height);
  if (scale) *scale = fitted;
  if (pageWidth) *pageWidth = static_cast<int>(W / fitted);
  if (pageHeight) *pageHeight = static_cast<int>(H / fitted);
}

// The label is taken now, so each page gets the page number current when it begins.
void drvpsPageBegin(void) {
  drvps_state.current = DrvpsPage();
  drvps_state.current.label = drvps_state.pageNumber;
  drvps_state.inPage = true;
}

// Ignored outside a page. Counting up only when numbering is on keeps 0 meaning no labels;
// drvpsFinishDocument saves the next number for a later print.
void drvpsPageEnd(int width, int height) {
  DrvpsState &s = drvps_state;
  if (!s.inPage) return;
  s.current.width = width;
  s.current.height = height;
  s.pages.push_back(std::move(s.current));
  s.current = DrvpsPage();
  s.inPage = false;
  s.pageCount++;
  if (s.pageNumber != 0) s.pageNumber++;
}

// Elements outside a page are dropped. drvpsNextAtFront applies to the next element only: that
// element goes first, so it is painted beneath the rest.
static void drvps_add(DrvpsElement &&element) {
  DrvpsState &s = drvps_state;
  if (!s.inPage) return;
  if (s.atFront) {
    s.current.elements.insert(s.current.elements.begin(), std::move(element));
    s.atFront = false;
  } else {
    s.current.elements.push_back(std::move(element));
  }
}

void drvpsDrawArrow(int style, int x, int y, int direction) {
  DrvpsElement e{};
  e.type = 1;
  e.style = style;
  e.x1 = x;
  e.y1 = y;
  e.direction = direction;
  drvps_add(std::move(e));
}

void drvpsDrawLine(int x1, int y1, int x2, int y2) {
  DrvpsElement e{};
  e.type = 2;
  // Lines and shapes take the line style in force when they are queued, not when they are written.
  e.style = drvps_state.lineStyle;
  e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
  drvps_add(std::move(e));
}

void drvpsDrawShape(int shape, int size, int slash, int x1, int y1, int x2, int y2, int erase) {
  DrvpsElement e{};
  e.type = 3;
  e.style = drvps_state.lineStyle;
  e.shape = shape, e.size = size, e.slash = slash, e.erase = erase ? 1 : 0;
  e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
  drvps_add(std::move(e));
}

void drvpsDrawText(const char *text, int horizontal, int vertical, int x1, int y1, int x2, int y2) {
  DrvpsElement e{};
  e.type = 4;
  e.text = text ? text : "";
  e.horizontal = horizontal, e.vertical = vertical;
  e.x1 = x1, e.y1 = y1, e.x2 = x2, e.y2 = y2;
  drvps_add(std::move(e));
}

void drvpsSetLineStyle(int style) { drvps_state.lineStyle = style; }
void drvpsNextAtFront(void) { drvps_state.atFront = true; }
void drvpsSetSheetLabels(int flag) { drvps_state.sheetLabels = flag != 0; }

// ---- Writing ----

static void drvps_out(const char *format, ...) {
  if (!drvps_state.stream) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(drvps_state.stream, format, args);
  va_end(args);
}

// A PostScript string literal followed by a blank.
static void drvps_textOut(const std::string &text) {
  // Only the backslash and the two parentheses need escaping inside a PostScript string.
  std::string literal = "(";
  for (char c : text) {
    if (c == '\\') literal += "\\\\";
    else if (c == '(') literal += "\\(";
    else if (c == ')') literal += "\\)";
    else literal += c;
  }
  literal += ") ";
  drvps_out("%s", literal.c_str());
}

// Jagged, Arrow, Draw and the outline paths use J, AL, AW, D, H, O and P, which
// drvpsFinishDocument defines just before writing this. Shape draws nothing for a number outside 1
// to 14, and only shapes 1 to 4 and 6 get the corner correction of 0.
static const char *drvps_prologue =
    "%% string x y: shows the string at (x, y)\n"
    "/Text { moveto show } def\n"
    "%% string x1 x2: string and the x that centres it between x1 and x2\n"
    "/M { 1 index sub 2 index stringwidth pop sub 2 div add } def\n"
    "%% string x: string and the x that makes it end at x\n"
    "/R { 1 index stringwidth pop sub } def\n"
    "%% string: llx lly urx ury of the string's outline\n"
    "/Bounds { gsave newpath 0 0 moveto false charpath flattenpath pathbbox grestore } def\n"
    "%% string x y: string, x and the baseline that makes the glyphs stand on y\n"
    "/B { 2 index Bounds pop pop exch pop sub } def\n"
    "%% string x y1 y2: string, x and the baseline that centres the glyphs between y1 and y2\n"
    "/C { 1 index sub 3 index Bounds exch pop 3 -1 roll pop 1 index sub\n"
    "     3 -1 roll exch sub 2 div exch sub add } def\n"
    "%% string x y: string, x and the baseline that makes the glyphs hang from y\n"
    "/T { 2 index Bounds exch pop exch sub exch pop sub } def\n"
    "%% style: 2 dotted, 1 dashed, other solid\n"
    "/Style { dup 2 eq { pop [1 6] 0 setdash }\n"
    "  { 1 eq { [10 5] 0 setdash } { [] 0 setdash } ifelse } ifelse } def\n"
    "%% x1 y1 x2 y2 style: a stroked line\n"
    "/Line { gsave Style newpath 4 2 roll moveto lineto stroke grestore } def\n"
    "%% x1 y1 x2 y2: a horizontal zigzag from x1 to x2 at y1\n"
    "/Jagged { 5 dict begin /y2 exch def /x2 exch def /y1 exch def /x1 exch def\n"
    "  /n x2 x1 sub J 2 mul sub cvi def n 0 lt { /n 0 def } if newpath x1 y1 moveto\n"
    "  J 0 gt { n J 4 mul mod 2 div 0 rlineto\n"
    "    n J 4 mul idiv { J J neg rlineto J 2 mul J 2 mul rlineto J J neg rlineto } repeat\n"
    "    J J neg rlineto J J rlineto } if x2 y2 lineto stroke end } def\n"
    "%% x1 y1 x2 y2: a hairline\n"
    "/Slash { gsave 0 setlinewidth newpath 4 2 roll moveto lineto stroke grestore } def\n"
    "%% Outline paths: x1 y1 x2 y2 corr (the dictionary of Draw holds them)\n"
    "/HexPath { x1 y1 y2 add 2 div moveto x1 H co add add y1 lineto x2 H co add sub y1 lineto\n"
    "  x2 y1 y2 add 2 div lineto x2 H co add sub y2 lineto x1 H co add add y2 lineto closepath } def\n"
    "/OctPath { /c O co sub def x1 y1 c add moveto x1 c add y1 lineto x2 c sub y1 lineto\n"
    "  x2 y1 c add lineto x2 y2 c sub lineto x2 c sub y2 lineto x1 c add y2 lineto\n"
    "  x1 y2 c sub lineto closepath } def\n"
    "/ParaPath { /c P co sub def x1 c sub y1 moveto x2 c sub y1 lineto x2 c add y2 lineto\n"
    "  x1 c add y2 lineto closepath } def\n"
    "/RectPath { x1 y1 moveto x2 y1 lineto x2 y2 lineto x1 y2 lineto closepath } def\n"
    "/OvalPath { x2 x1 sub 2 div y2 y1 sub 2 div 2 copy mul 0 ne { matrix currentmatrix 3 1 roll\n"
    "  x1 x2 add 2 div y1 y2 add 2 div translate scale 0 0 1 0 360 arc closepath setmatrix }\n"
    "  { pop pop RectPath } ifelse } def\n"
    "%% erase slash corr size x1 y1 x2 y2 /path /step: erase, outline, inner copies, slash\n"
    "/Draw { 12 dict begin /S exch def /Pth exch def /y2 exch def /x2 exch def /y1 exch def\n"
    "  /x1 exch def /sz exch def /co exch def /sl exch def /er exch def\n"
    "  { er 1 eq { gsave 1 setgray newpath Pth load exec fill grestore } if\n"
    "    newpath Pth load exec stroke\n"
    "    sz 1 le { sl 1 eq { x1 y1 x2 y2 Slash } if exit } if\n"
    "    /er 0 def /sz sz 1 sub def S load exec\n"
    "    /x1 x1 D add def /y1 y1 D add def /x2 x2 D sub def /y2 y2 D sub def } loop end } def\n"
    "%% corner corrections that keep the slanted edges of inner copies parallel\n"
    "/HexStep { /co H co add y2 y1 sub 2 div D sub mul y2 y1 sub 2 div dup 0 eq { pop 1 } if\n"
    "  div H sub def } def\n"
    "/OctStep { /co co D 0.4142 mul add def } def\n"
    "/ParaStep { /co P co sub y2 y1 sub D 2 mul sub mul y2 y1 sub dup 0 eq { pop 1 } if\n"
    "  div P exch sub def } def\n"
    "/NoStep { } def\n"
    "%% erase slash corr size x1 y1 x2 y2: the shapes\n"
    "/Hex { /HexPath /HexStep Draw } def\n"
    "/HexRect { 8 dict begin /y2 exch def /x2 exch def /y1 exch def /x1 exch def /sz exch def\n"
    "  /co exch def /sl exch def pop gsave 0 setgray newpath RectPath fill grestore\n"
    "  1 sl co sz x1 y1 x2 y2 end Hex } def\n"
    "/Octa { /OctPath /OctStep Draw } def\n"
    "/OctaRect { 8 dict begin /y2 exch def /x2 exch def /y1 exch def /x1 exch def /sz exch def\n"
    "  /co exch def /sl exch def pop gsave 0 setgray newpath RectPath fill grestore\n"
    "  1 sl co sz x1 y1 x2 y2 end Octa } def\n"
    "/Para { /ParaPath /ParaStep Draw } def\n"
    "%% erase slash size x1 y1 x2 y2\n"
    "/Oval { 0 6 1 roll /OvalPath /NoStep Draw } def\n"
    "/Rect { 0 6 1 roll /RectPath /NoStep Draw } def\n"
    "%% erase slash size x1 y1 x2 y2 sides: the pieces of a box split over pages; sides is an\n"
    "%% array of left bottom right top flags, 2 for a jagged edge\n"
    "/Piece { 9 dict begin /sd exch def /y2 exch def /x2 exch def /y1 exch def /x1 exch def\n"
    "  pop pop 1 eq { gsave 1 setgray newpath RectPath fill grestore } if\n"
    "  sd 0 get 1 eq { newpath x1 y1 moveto x1 y2 lineto stroke } if\n"
    "  sd 1 get 1 eq { newpath x1 y1 moveto x2 y1 lineto stroke } if\n"
    "  sd 1 get 2 eq { x1 y1 x2 y1 Jagged } if\n"
    "  sd 2 get 1 eq { newpath x2 y1 moveto x2 y2 lineto stroke } if\n"
    "  sd 3 get 1 eq { newpath x1 y2 moveto x2 y2 lineto stroke } if\n"
    "  sd 3 get 2 eq { x1 y2 x2 y2 Jagged } if end } def\n"
    "/RectUL { [0 1 1 0] Piece } def\n"
    "/RectUR { [1 1 0 0] Piece } def\n"
    "/RectLL { [0 0 1 1] Piece } def\n"
    "/RectLR { [1 0 0 1] Piece } def\n"
    "/RectTop { [1 2 1 1] Piece } def\n"
    "/RectMiddle { [1 2 1 2] Piece } def\n"
    "/RectBottom { [1 1 1 2] Piece } def\n"
    "/Shapes [ /Hex /HexRect /Octa /OctaRect /Oval /Para /Rect /RectUL /RectUR /RectLL /RectLR\n"
    "  /RectTop /RectMiddle /RectBottom ] def\n"
    "%% shape erase slash size x1 y1 x2 y2 style: shape number 1 to 14 in the style\n"
    "/Shape { gsave Style 8 dict begin /y2 exch def /x2 exch def /y1 exch def /x1 exch def\n"
    "  /sz exch def /sl exch def /er exch def /sh exch def\n"
    "  sh 1 ge sh 14 le and { er sl sh 5 lt sh 6 eq or { 0 } if sz x1 y1 x2 y2\n"
    "    Shapes sh 1 sub get end load exec } { end } ifelse grestore } def\n"
    "%% x y style dir: an arrow head with its tip at (x, y)\n"
    "/Arrow { gsave [] 0 setdash 4 2 roll translate dup 1 eq { pop 0 }\n"
    "  { dup 4 eq { pop 90 } { 3 eq { 180 } { 270 } ifelse } ifelse } ifelse rotate\n"
    "  newpath AW neg AL neg moveto 0 0 lineto AW AL neg lineto\n"
    "  1 eq { stroke } { closepath fill } ifelse grestore } def\n";

static void drvps_fontLine(double size) {
  drvps_out("/%s findfont %g scalefont setfont\n", drvps_font()->name, size);
}

// p is the page's place in the document; the DSC label uses the page number when there is one. The
// page label and the first class-text and title lines stand at the bottom, each moving the origin
// up. The second class text, the title at position 2 and the sheet label hang from the top.
static void drvps_pageOut(const DrvpsPage &page, int p) {
  const DrvpsState &s = drvps_state;
  int h = page.height;
  drvps_out("%%%%Page: %d %d\n", page.label != 0 ? page.label : p, p);
  drvps_out("save\n");
  if (s.orientation == 2)
    drvps_out("%d %d translate\n", int(s.margins[1] * 72), int(s.margins[0] * 72));
  else
    drvps_out("%d %d translate 90 rotate\n", int((s.paperWidth - s.margins[2]) * 72),
              int(s.margins[0] * 72));
  int W = 0, H = 0;
  drvps_printable(&W, &H);
  if (page.label != 0) {
    drvps_fontLine(12);
    drvps_out("(%d) %d R 0 B Text 0 %g translate\n", page.label, W, 12.0);
    H -= 12;
  }
  if (!s.classText.empty()) {
    drvps_fontLine(30);
    drvps_textOut(s.classText);
    drvps_out("0 %d M 0 B Text 0 %g translate\n", W, 45.0);
    H -= 45;
  }
  if (s.titlePosition == 1) {
    drvps_fontLine(20);
    drvps_textOut(s.title);
    drvps_out("0 %d M 0 B Text 0 %g translate\n", W, 30.0);
    H -= 30;
  }
  if (!s.classText.empty()) {
    drvps_fontLine(30);
    drvps_textOut(s.classText);
    drvps_out("0 %d M %d T Text\n", W, H);
    H -= 45;
  }
  if (s.titlePosition == 2) {
    drvps_fontLine(20);
    drvps_textOut(s.title);
    drvps_out("0 %d M %d T Text\n", W, H);
    H -= 30;
  }
  if (s.sheetLabels) {
    drvps_fontLine(12);
    drvps_out("(SHEET %d of %d) %d R %d T Text\n", p, s.pageCount, W, H);
    H -= 12;
  }
  // The drawing is centred in what is left. Line width is divided by the scale so that strokes
  // come out 0.25 points wide.
  double scale = drvps_fit(drvps_baseScale(), W, H, page.width, h);
  int sw = static_cast<int>(page.width * scale);
  int sh = static_cast<int>(h * scale);
  drvps_fontLine(s.fontSize);
  drvps_out("%d %d translate ", (W - sw) / 2, (H - sh) / 2);
  drvps_out("%g %g scale ", scale, scale);
  drvps_out("%g setlinewidth\n", 0.25 / scale);
  drvps_out("\n");

  const DrvpsFont *font = drvps_font();
  double ratio = s.fontSize / font->nominalSize;
  // Element y values grow downward, so each one is written as h - y for PostScript's upward axis.
  // A shape's corners are swapped in y for the same reason.
  for (const DrvpsElement &e : page.elements) {
    switch (e.type) {
      case 1:
        drvps_out("%d %d %d %d Arrow\n", e.x1, h - e.y1, e.style, e.direction);
        break;
      case 2:
        drvps_out("%d %d %d %d %d Line\n", e.x1, h - e.y1, e.x2, h - e.y2, e.style);
        break;
      case 3:
        drvps_out("%d %d %d %d %d %d %d %d %d Shape\n", e.shape, e.erase, e.slash, e.size, e.x1,
                  h - e.y2, e.x2, h - e.y1, e.style);
        break;
      case 4: {
        DrvpsText *text = drvps_textAnalyze(e.text.c_str());
        double top = e.y1;
        // Example: Helvetica at size 10 with its top at 0 gives baseline int(0 + 10 - 2.2) = 7,
        // written as h - 7; each later line is one truncated font size lower.
        if (e.vertical == DRVPS_BOTTOM) top = e.y2 - text->height;
        else if (e.vertical == DRVPS_MIDDLE) top = e.y1 + ((e.y2 - e.y1) - text->height) / 2;
        int b = static_cast<int>(top + s.fontSize + font->descent * ratio);
        // A font size that truncates to 0 would print every line over the first.
        int step = static_cast<int>(s.fontSize);
        if (step <= 0) step = 1;
        for (int i = 0; i < text->lineCount; i++) {
          drvps_textOut(text->lines[i]);
          if (e.horizontal == DRVPS_CENTER) drvps_out("%d %d M ", e.x1, e.x2);
          else if (e.horizontal == DRVPS_RIGHT) drvps_out("%d R ", e.x2);
          else drvps_out("%d ", e.x1);
          drvps_out("%d Text\n", h - b);
          b += step;
        }
        textDestroy(text);
        break;
      }
      default:
        break;
    }
  }
  drvps_out("showpage restore\n");
  drvps_out("\n");
}

// The whole document is written only here: the header, the drawing constants, the prologue and
// every queued page. The page count is given at the end. The C locale keeps the %g numbers with a
// point as the decimal mark.
void drvpsFinishDocument(void) {
  DrvpsState &s = drvps_state;
  // Numbers follow the "C" conventions even when the process runs under another locale.
  locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  locale_t previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(0);

  TimeDate now;
  timeNow(&now);
  char *date = timeStrFixed1(&now);
  drvps_out("%%!PS-Adobe-1.0\n");
  drvps_out("%%%%DocumentFonts: %s\n", drvps_font()->name);
  // A line break in the title would end the comment and start a line of its own.
  std::string titleComment = s.title;
  for (char &c : titleComment)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  drvps_out("%%%%Title: %s\n", titleComment.c_str());
  drvps_out("%%%%Creator: Cartoloom %s\n", "4.0");
  drvps_out("%%%%CreationDate: %s\n", date ? date : "");
  drvps_out("%%%%Pages: (atend)\n");
  drvps_out("%%%%BoundingBox: 0 0 %d %d\n", int(s.paperWidth * 72), int(s.paperHeight * 72));
  drvps_out("\n");
  if (date) memFree(date, "timeStrFixed1");

  drvps_out("/J %ld def /AL %ld def /AW %ld def /D %ld def /H %ld def /O %ld def /P %ld def\n",
            s.jagged, s.arrowLength, s.arrowWidth, s.doubleInset, s.hex, s.oct, s.para);
  drvps_out("%s\n", drvps_prologue);

  int p = 0;
  for (const DrvpsPage &page : s.pages) drvps_pageOut(page, ++p);
  drvps_out("%%%%Trailer\n");
  drvps_out("%%%%Pages: %d\n", s.pageCount);
  if (s.stream) std::fflush(s.stream);

  // Clearing the pages lets the next drvpsBegin start afresh. The saved page number lets the next
  // print carry on the numbering.
  s.pages.clear();
  if (s.pageNumber != 0) printSetPage(s.pageNumber);
  if (cLocale) {
    uselocale(previous);
    freelocale(cLocale);
  }
}
