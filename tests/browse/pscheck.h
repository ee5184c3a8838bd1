// pscheck.h - checks of printed PostScript documents shared by the printing tests: the
// page count comments, and a ghostscript render (exit 0, all ink inside the margins).
#ifndef VLK_TESTS_BROWSE_PSCHECK_H
#define VLK_TESTS_BROWSE_PSCHECK_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "browse/print.h"
#include "tests/common/testcommon.h"

namespace pscheck {

// The print settings every printing test starts from.
inline void resetPrintSettings() {
  printSetClass(nullptr);
  for (int n = 1; n <= 4; n++) printSetMargin(n, 0.25);
  printSetOrientation(2);
  printSetOutfile(nullptr);
  printSetPage(0);
  printSetTitlePosition(2);
  printSetScale(12.0);
  printSetMode(2);
  printSetTitle(nullptr);
}

// Everything written to a temporary file, which is closed.
inline std::string readAndClose(FILE *f) {
  std::fseek(f, 0, SEEK_SET);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

using vlktest::readFile;

inline bool haveGs() {
  static int have = -1;
  if (have < 0) have = std::system("gs --version >/dev/null 2>&1") == 0;
  return have == 1;
}

// Runs ghostscript on a file (no shell); its exit status, and what it wrote to standard
// error (the bbox device reports there).
inline int runGs(const std::string &path, const char *device, std::string *report) {
  std::string out = path + ".gs.txt";
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(out.c_str(), "w", stderr)) _exit(127);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    std::string dev = std::string("-sDEVICE=") + device;
    execlp("gs", "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", dev.c_str(), path.c_str(),
           static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (report) *report = readFile(out);
  std::remove(out.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every page box the bbox device reported lies inside the margins (points, one point of
// slack); a blank page counts but is not checked. The number of boxes.
inline int expectInkInside(const std::string &report, double left, double bottom, double right,
                           double top) {
  std::regex box("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)");
  int boxes = 0;
  for (std::sregex_iterator it(report.begin(), report.end(), box), end; it != end; ++it) {
    boxes++;
    int x1 = std::stoi((*it)[1]), y1 = std::stoi((*it)[2]);
    int x2 = std::stoi((*it)[3]), y2 = std::stoi((*it)[4]);
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) continue;  // a blank page
    EXPECT_GE(x1, left - 1) << report;
    EXPECT_GE(y1, bottom - 1) << report;
    EXPECT_LE(x2, right + 1) << report;
    EXPECT_LE(y2, top + 1) << report;
  }
  return boxes;
}

// Number of "%%Page:" lines; *declared is the number of the trailer's "%%Pages: N" (-1
// when there is none).
inline int pageLines(const std::string &doc, int *declared) {
  int pages = 0;
  *declared = -1;
  std::istringstream in(doc);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("%%Page: ", 0) == 0) pages++;
    std::smatch m;
    if (std::regex_match(line, m, std::regex("%%Pages: (\\d+)"))) *declared = std::stoi(m[1]);
  }
  return pages;
}

// The document at path declares as many pages as it has, renders without error, and all
// its ink lies inside the margins (points: left, bottom, right, top edges of the area).
inline void expectClean(const std::string &path, double left = 18, double bottom = 18,
                        double right = 594, double top = 774) {
  std::string doc = readFile(path);
  ASSERT_EQ(doc.rfind("%!PS-Adobe-1.0\n", 0), 0u) << path;
  int declared = 0;
  int pages = pageLines(doc, &declared);
  EXPECT_GT(pages, 0) << doc;
  EXPECT_EQ(declared, pages) << doc;
  if (!haveGs()) GTEST_SKIP() << "ghostscript (gs) is not installed: rendering not checked";
  std::string report;
  // The bbox device interprets the whole document: an error gives a non-zero exit too.
  ASSERT_EQ(runGs(path, "bbox", &report), 0) << report << doc;
  int boxes = expectInkInside(report, left, bottom, right, top);
  EXPECT_EQ(boxes, pages) << report;
}

}  // namespace pscheck

#endif
