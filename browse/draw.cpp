// draw.cpp - screen text metrics through the GUI's measure function, and a size estimate
// from the font size without it.
#include "browse/draw.h"

#include <cmath>
#include <cstring>
#include <string>

// The GUI's line measure; while it is null every line measures 0 by 0, which draw_line relies on.
static DrawMeasureFn draw_measure = nullptr;
// Both stay 0 until drawSetFontSize; at 0, drawScreenScale leaves distances unscaled and
// draw_textEstimate gives 0 by 0.
static float draw_fontSize = 0.0f;
static float draw_lineHeight = 0.0f;

void drawInit(void) {}

void drawSetMeasure(DrawMeasureFn measure) { draw_measure = measure; }

void drawSetFont(const char *) {}

void drawSetFontSize(float fontSize, float lineHeight) {
  draw_fontSize = fontSize;
  draw_lineHeight = lineHeight;
}

// Scales from the 12-point base, rounding to nearest. Example: distance 8 at font size 9 gives 8 *
// 9 / 12 = 6. Distance 1 at size 4 rounds to 0 and is raised to 1; negative distances get no such
// floor.
long drawScreenScale(long distance) {
  if (draw_fontSize <= 0.0f || distance == 0) return distance;
  long scaled = std::lround(static_cast<double>(distance) * draw_fontSize / 12.0);
  if (distance > 0 && scaled < 1) scaled = 1;
  return scaled;
}

// Zeroed first so that a missing or silent measure function leaves 0 by 0.
static void draw_line(const std::string &line, int *width, int *height) {
  *width = 0;
  *height = 0;
  if (draw_measure) draw_measure(line.c_str(), width, height);
}

void draw_textMeasure(const char *text, int *width, int *height) {
  if (!text) text = "";
  int w = 0, h = 0, lastHeight = 0;
  if (!*text) {
    draw_line("", &w, &h);
  } else {
    const char *p = text;
    // Example "a\n\nb": "a" is measured, its newline is skipped, the second newline adds the
    // height of "a" again, then "b" is measured: three line heights in all.
    while (*p) {
      if (*p == '\n') {
        // A newline right after another one stands for an empty line as high as the last.
        h += lastHeight;
        p++;
        continue;
      }
      const char *end = std::strchr(p, '\n');
      size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
      int lineWidth = 0, lineHeight = 0;
      draw_line(std::string(p, length), &lineWidth, &lineHeight);
      if (lineWidth > w) w = lineWidth;
      h += lineHeight;
      lastHeight = lineHeight;
      p += length;
      if (*p == '\n') p++;  // the newline that ends this line adds nothing itself
    }
  }
  if (width) *width = w;
  if (height) *height = h;
}

// Characters counted as wide by the estimate.
static bool draw_isWide(char c) {
  return (c >= 'A' && c <= 'Z') || c == '_' || c == '%' || c == '#' || c == 'm' || c == 'w';
}

void draw_textEstimate(const char *text, int *width, int *height) {
  if (!width || !height) return;
  if (!text) text = "";
  // Starting longestLength and widestWide at -1 makes even an empty first line a candidate.
  long lines = 1;
  long longestLength = -1, longestWide = 0;  // the longest line
  long widestLength = 0, widestWide = -1;    // the line with the most wide characters
  const char *p = text;
  for (;;) {
    long length = 0, wide = 0;
    while (*p && *p != '\n') {
      if (draw_isWide(*p)) wide++;
      length++;
      p++;
    }
    if (length > longestLength) {
      longestLength = length;
      longestWide = wide;
    }
    if (wide > widestWide) {
      widestWide = wide;
      widestLength = length;
    }
    if (!*p) break;
    lines++;
    p++;
  }
  // Example at font size 10 with "AB\nabcd": the longest line gives 4 * 1.04 * 10 = 41.6, and the
  // widest gives 2 * 1.55 * 10 = 31. The larger one, truncated, is 41.
  double size = draw_fontSize;
  double first = longestWide * 1.55 * size + (longestLength - longestWide) * 1.04 * size;
  double second = widestWide * 1.55 * size + (widestLength - widestWide) * 1.04 * size;
  int w = static_cast<int>(first > second ? first : second);
  if (draw_lineHeight > 10) w = static_cast<int>(w + w / 10.0);
  *width = w;
  *height = static_cast<int>(draw_lineHeight * lines);
}
