// diagps.cpp - diagram PostScript output: opens the document on the print settings'
// output file and draws a diagram with the PostScript driver.
#include "browse/diagps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browse/diag.h"
#include "browse/drvps.h"
#include "browse/print.h"
#include "browse/textdiag.h"

FILE *diagpsOpen(Diag *diagram, const char *title) {
  const char *name = nullptr;
  printGetOutfile(&name);
  FILE *stream = stdout;
  if (name && *name) {
    stream = std::fopen(name, "w");
    if (!stream) {
      std::fprintf(stderr, "Cannot open '%s' for writing: %s\n", name, std::strerror(errno));
      return nullptr;
    }
  }
  drvpsBegin(stream, diagram ? diagram->configuration : nullptr,
             diagram ? diagram->options : nullptr);
  drvpsTitleDefault(title);
  return stream;
}

void diagpsClose(FILE *stream) {
  if (!stream) return;
  // A full disk shows only now: the document is written when it is finished.
  bool failed = std::ferror(stream) != 0;
  if (stream == stdout) failed = std::fflush(stream) != 0 || failed;
  else failed = std::fclose(stream) != 0 || failed;
  if (failed) {
    const char *name = nullptr;
    printGetOutfile(&name);
    std::fprintf(stderr, "Cannot write '%s': %s\n", stream == stdout || !name ? "standard output" : name,
                 std::strerror(errno));
  }
}

void text_diagDisplayPS(TextDiag *text) {
  std::vector<std::string> lines;
  if (text->intro) {
    const char *p = text->intro;
    for (;;) {
      const char *end = std::strchr(p, '\n');
      if (!end) {
        if (*p || p == text->intro) lines.emplace_back(p);
        break;
      }
      lines.emplace_back(p, end - p);
      p = end + 1;
      if (!*p) break;
    }
  }
  for (long i = 0; i < text->lineCount; i++)
    lines.emplace_back(text->lines[i].text ? text->lines[i].text : "");

  // An empty line measures 0 high; it still takes one line of the font.
  int lineHeight = 0;
  drvpsTextSize("x", nullptr, &lineHeight);
  int widest = 0, total = 0;
  std::vector<int> heights;
  for (const std::string &line : lines) {
    int w = 0, h = 0;
    drvpsTextSize(line.c_str(), &w, &h);
    if (h == 0) h = lineHeight;
    if (w > widest) widest = w;
    total += h;
    heights.push_back(h);
  }
  drvpsSetSheetLabels(0);
  int mode = 0;
  printGetMode(&mode);
  if (mode != 1) {
    // Shrink mode: the whole text on one page, scaled to fit.
    drvpsPageBegin();
    int y = 0;
    for (size_t i = 0; i < lines.size(); i++) {
      drvpsDrawText(lines[i].c_str(), DRVPS_LEFT, DRVPS_TOP, 0, y, widest, total);
      y += heights[i];
    }
    drvpsPageEnd(widest, total);
    drvpsFinishDocument();
    return;
  }
  // Connected mode keeps the print scale (narrowed only to fit the widest line) and goes on
  // to further pages, so a long cross-reference stays readable instead of shrinking to a
  // point size no one can read. Every page is as high as a full page, so all share one scale
  // and start at the top.
  double scale = 0;
  int pageWidth = 0, pageHeight = 0;
  drvpsScale(widest, 0, &scale, &pageWidth, &pageHeight);
  size_t i = 0;
  do {
    drvpsPageBegin();
    int y = 0;
    // At least one line a page, however small the page.
    while (i < lines.size() && (y == 0 || y + heights[i] <= pageHeight)) {
      drvpsDrawText(lines[i].c_str(), DRVPS_LEFT, DRVPS_TOP, 0, y, widest, pageHeight);
      y += heights[i];
      i++;
    }
    drvpsPageEnd(widest, y > pageHeight ? y : pageHeight);
  } while (i < lines.size());
  drvpsFinishDocument();
}

void text_diagPrint(TextDiag *text) {
  if (!text) return;
  Diag *diagram = text->diagram;
  int mode = 0;
  printGetMode(&mode);
  // Only the two print modes print; any other leaves the output file alone.
  FILE *stream = mode == 1 || mode == 2 ? diagpsOpen(diagram, text->title) : nullptr;
  if (stream) {
    text_diagDisplayPS(text);
    diagpsClose(stream);
  }
}
