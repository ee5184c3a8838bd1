// diagps.cpp - diagram PostScript output: opens the document on the print settings'
// output file and draws a diagram with the PostScript driver.
#include "browse/diagps.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browse/diag.h"
#include "browse/drvps.h"
#include "browse/print.h"
#include "browse/textdiag.h"
#include "runtime/lnk.h"
#include "runtime/shown.h"
#include "runtime/whole.h"

namespace {

// The document of a named output file: written beside the file it replaces (where a link
// leads, under runtime/lnk.h's rule) and put in its place only when written whole.
WholeSet diagps_set;
std::string diagps_target;

}  // namespace

FILE *diagpsOpen(Diag *diagram, const char *title) {
  const char *name = nullptr;
  printGetOutfile(&name);
  FILE *stream = stdout;
  if (name && *name) {
    // A document left open by a print that never closed it goes first.
    wholeDiscard(&diagps_set);
    diagps_set = WholeSet();
    std::string refused = lnkOutputRefused(name, &diagps_target);
    if (!refused.empty()) {
      std::fprintf(stderr, "%s\n", refused.c_str());
      return nullptr;
    }
    // A file replaced keeps its permissions and group, a new one gets the umask's: the
    // rule of every replacement (runtime/whole.h).
    int fd = -1;
    int copy = -1;
    if (wholeOpen(&diagps_set, diagps_target, &fd) == 0) copy = dup(fd);
    stream = copy >= 0 ? fdopen(copy, "w") : nullptr;
    if (!stream) {
      const int error = errno;
      if (copy >= 0) close(copy);
      std::string failure = diagps_set.failure.empty()
                                ? "unable to create '" + strShown(name) + "': " + std::strerror(error)
                                : diagps_set.failure;
      wholeDiscard(&diagps_set);
      std::fprintf(stderr, "%s\n", failure.c_str());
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
  int error = 0;
  if (stream == stdout) {
    failed = std::fflush(stream) != 0 || failed;
    error = errno;
  } else {
    failed = std::fclose(stream) != 0 || failed;
    error = errno;
    // The document takes the file's place only when written whole; else the file stays.
    if (failed) {
      wholeFail(&diagps_set, diagps_target, WHOLE_WRITE, error);
      wholeDiscard(&diagps_set);
    } else if (wholeCommit(&diagps_set) != 0) {
      failed = true;
      error = 0;
    }
  }
  if (failed) {
    const char *name = nullptr;
    printGetOutfile(&name);
    std::string why = error ? std::strerror(error) : diagps_set.reason;
    std::fprintf(stderr, "Cannot write '%s': %s\n", stream == stdout || !name ? "standard output" : strShown(name).c_str(),
                 why.c_str());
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
