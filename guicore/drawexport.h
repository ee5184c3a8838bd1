// drawexport.h - how a drawing leaves its window: Save As Bitmap, Copy To Clipboard and
// their limits, decided without the toolkit.
//
// A drawing is saved as a 24-bit bitmap file written strip by strip, so the memory used
// stays small whatever the drawing's size; a drawing too large for a bitmap file (a side
// longer than DRAW_EXPORT_MAX_SIDE, which common readers refuse, or more than
// DRAW_EXPORT_MAX_BYTES of pixels) is written as a vector drawing (SVG) beside the chosen
// name instead. A copy to the clipboard is one
// bitmap: a drawing larger than DRAW_COPY_MAX_SIDE per side or DRAW_COPY_MAX_AREA pixels
// is copied reduced to fit. Text drawings copy as text.
#ifndef VLK_GUI_DRAWEXPORT_H
#define VLK_GUI_DRAWEXPORT_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct DrawingModel;

enum { DRAW_EXPORT_MAX_SIDE = 32767,
       DRAW_COPY_MAX_SIDE = 8192 };
constexpr long long DRAW_EXPORT_MAX_BYTES = 1LL << 30;
constexpr long long DRAW_COPY_MAX_AREA = 32LL * 1024 * 1024;

// The largest bitmap common image viewers open: DRAW_VIEWER_MAX_SIDE pixels a side and
// DRAW_VIEWER_MAX_BYTES of pixels. Save As Bitmap asks before it writes a larger one.
enum { DRAW_VIEWER_MAX_SIDE = 16384 };
constexpr long long DRAW_VIEWER_MAX_BYTES = 256LL * 1024 * 1024;
// Whether a width x height bitmap file is within what viewers open.
bool drawBitmapViewable(int width, int height);
// The largest factor (at most 1, to a thousandth) that reduces a width x height drawing to
// a bitmap viewers open; 0 for an empty drawing.
double drawViewableFactor(int width, int height);
// The size of a width x height drawing reduced by factor: at least 1 x 1.
void drawReducedSize(int width, int height, double factor, int *reducedWidth, int *reducedHeight);
// The question Save As Bitmap asks about a width x height drawing too large for viewers:
// the bitmap reduced by factor, or a vector drawing (SVG); asIs tells whether the full
// size may still be written as a bitmap.
std::string drawSaveQuestion(int width, int height, double factor, bool asIs);

// How Save As Bitmap writes a width x height drawing.
enum DrawSaveForm { DRAW_SAVE_NOTHING,
                    DRAW_SAVE_BITMAP,
                    DRAW_SAVE_VECTOR };
DrawSaveForm drawSaveForm(int width, int height);
// The factor (at most 1) a width x height drawing is reduced by for the clipboard; 0
// for an empty drawing.
double drawCopyFactor(int width, int height);
// The vector file written in place of a bitmap: the chosen name with ".svg" for ".bmp".
std::string drawVectorPath(const std::string &bitmapPath);

// Fills rows first to first + count - 1 (top-down) of a strip: count rows of width
// pixels, 3 bytes (red, green, blue) each.
typedef std::function<bool(int first, int count, std::vector<unsigned char> &rgb)> DrawStripFn;
// Writes a width x height 24-bit bitmap file, asking for strips of at most stripRows rows
// from the bottom up (the file's row order). The file is written whole (runtime/whole.h):
// a temporary beside path takes its place only once complete. False when the file cannot
// be written or a strip fails: a file already at path is then left as it was, nothing is
// left beside it, and *failure (when not null) gets the sentence that names the file and
// the system's reason ("unable to write 'x.bmp': No space left on device"; "" when a strip
// failed).
bool drawWriteBitmap(const std::string &path, int width, int height, int stripRows, const DrawStripFn &strip,
                     std::string *failure = nullptr);
// Rows per strip for a drawing width pixels wide: about 16 million pixels a strip.
int drawStripRows(int width, int height);

// A text drawing as text: its title, its intro and one line per reference, as shown.
std::string drawTextDrawingText(const DrawingModel &model);

#endif
