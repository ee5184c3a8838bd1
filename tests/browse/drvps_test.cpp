// PostScript printing: settings, the driver's document text and text diagrams, each
// document rendered with ghostscript when it is installed.
#include "browse/drvps.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "browse/config.h"
#include "browse/diagps.h"
#include "browse/print.h"
#include "browse/prop.h"
#include "browse/textdiag.h"
#include "pscheck.h"
#include "tests/common/testcommon.h"

namespace {

std::string tempPath(const char *name) {
  static const vlktest::TempDir dir("drvps_");
  return dir.path(name);
}

// Loads a configuration text (the global property context only).
void loadConfig(const std::string &text) {
  std::string path = tempPath("config.cfg");
  std::ofstream(path) << text;
  const char *error = nullptr;
  // configAnalyze returns 0 on success; the error text is printed only when the call set it, so a
  // failure with no message still shows an empty string.
  ASSERT_EQ(configAnalyze(path.c_str(), &error), 0) << (error ? error : "");
  std::remove(path.c_str());
}

// Suite setup initialises properties, configuration and the driver once for all tests; SetUp then
// restores the title configuration and the print settings before each test, so settings changed by
// one test do not reach the next.
class Drvps : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    propInit();
    configInit();
    drvpsInit();
  }
  void SetUp() override {
    loadConfig("Title: \"[name]\";\n");
    pscheck::resetPrintSettings();
  }

  // Runs body between drvpsBegin and drvpsFinishDocument; returns the document.
  template <typename Body>
  std::string document(Body body) {
    // The order matters: drvpsBegin binds the temporary file, the body writes pages, and
    // drvpsFinishDocument writes the trailer before readAndClose reads back the whole text.
    FILE *f = std::tmpfile();
    drvpsBegin(f, nullptr, nullptr);
    body();
    drvpsFinishDocument();
    return pscheck::readAndClose(f);
  }
};

std::vector<std::string> linesOf(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline and yields no empty element after a final newline, so lines.back()
  // is the last line with text, such as "%%Pages: 1".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using pscheck::haveGs;

// Runs ghostscript on the document text; its exit status and what it reported.
int runGs(const std::string &doc, const char *device, std::string *report) {
  // Every document is written to the same path in the shared temporary folder and removed once
  // ghostscript has run.
  std::string path = tempPath("doc.ps");
  std::ofstream(path) << doc;
  int status = pscheck::runGs(path, device, report);
  std::remove(path.c_str());
  return status;
}

// The document renders without error and all its ink lies inside the margins (in points).
void expectRenders(const std::string &doc, double left, double bottom, double right, double top) {
  // GTEST_SKIP only leaves this helper, so callers use it as their last step; the text checks made
  // before it still count.
  if (!haveGs()) {
    GTEST_SKIP() << "ghostscript (gs) is not installed: rendering not checked";
  }
  std::string report;
  // The nullpage device only checks that the program runs without error; the bbox device reports
  // each page's ink box, which expectInkInside compares with the margins. With the default 0.25
  // inch margins on a 612 by 792 point page, the limits are 18, 18, 594 and 774.
  ASSERT_EQ(runGs(doc, "nullpage", &report), 0) << report << doc;
  ASSERT_EQ(runGs(doc, "bbox", &report), 0) << report;
  int pages = pscheck::expectInkInside(report, left, bottom, right, top);
  EXPECT_GT(pages, 0) << report;
}

int countPrefix(const std::string &doc, const std::string &prefix) {
  int n = 0;
  // rfind with position 0 can only match at the start, so this is a prefix test.
  for (const std::string &line : linesOf(doc))
    if (line.rfind(prefix, 0) == 0) n++;
  return n;
}

TEST(Print, DefaultsAndSetters) {
  pscheck::resetPrintSettings();
  double w = 0, h = 0, m = 0, scale = 0;
  int value = 0;
  const char *text = "x";
  // Paper size is in inches: 8.5 by 11 gives the 612 by 792 point bounding box checked later.
  printGetPaper(&w, &h);
  EXPECT_EQ(w, 8.5);
  EXPECT_EQ(h, 11.0);
  printGetScale(&scale);
  EXPECT_EQ(scale, 12.0);
  printGetMode(&value);
  EXPECT_EQ(value, 2);
  printGetClass(&text);
  EXPECT_EQ(text, nullptr);

  // Margins are numbered 1 to 4; only number 2 changes here, and the other three keep their 0.25
  // inch default.
  printSetMargin(2, 1.0);
  printSetMargin(0, 9.0);  // ignored
  printSetMargin(5, 9.0);  // ignored
  for (int n = 1; n <= 4; n++) {
    printGetMargin(n, &m);
    EXPECT_EQ(m, n == 2 ? 1.0 : 0.25) << n;
  }
  // A margin number outside 1 to 4 leaves the output untouched, as the -1 shows.
  m = -1;
  printGetMargin(7, &m);
  EXPECT_EQ(m, -1);

  std::string title = "first";
  printSetTitle(title.c_str());
  title = "changed";
  printGetTitle(&text);
  EXPECT_STREQ(text, "first");  // a copy
  printSetTitle("second");
  printGetTitle(&text);
  EXPECT_STREQ(text, "second");
  printSetOutfile("out.ps");
  printGetOutfile(&text);
  EXPECT_STREQ(text, "out.ps");
  pscheck::resetPrintSettings();
}

TEST_F(Drvps, HeaderTrailerAndEscaping) {
  // The parentheses in the title are escaped inside the PostScript string but appear raw in the
  // %%Title comment.
  printSetTitle("T (1)");
  std::string doc = document([] {
    drvpsPageBegin();
    drvpsDrawText("a\\b(c)d", DRVPS_LEFT, DRVPS_TOP, 0, 0, 100, 20);
    drvpsPageEnd(100, 20);
  });
  std::vector<std::string> lines = linesOf(doc);
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(lines[0], "%!PS-Adobe-1.0");
  EXPECT_EQ(lines[1], "%%DocumentFonts: Helvetica");
  EXPECT_EQ(lines[2], "%%Title: T (1)");
  EXPECT_EQ(lines[3], "%%Creator: Cartoloom 4.0");
  EXPECT_TRUE(std::regex_match(lines[4], std::regex("%%CreationDate: \\d\\d [A-Z][a-z]+ \\d{4}")))
      << lines[4];
  EXPECT_EQ(lines[5], "%%Pages: (atend)");
  EXPECT_EQ(lines[6], "%%BoundingBox: 0 0 612 792");
  EXPECT_EQ(lines[7], "");
  // Backslash and both parentheses each gain a leading backslash, since PostScript strings are
  // delimited by parentheses.
  EXPECT_NE(doc.find("(a\\\\b\\(c\\)d) 0 "), std::string::npos) << doc;
  // 576 and 756 are the page size less two 18 point margins: 612 - 36 and 792 - 36.
  EXPECT_NE(doc.find("(T \\(1\\)) 0 576 M 756 T Text\n"), std::string::npos) << doc;
  EXPECT_EQ(lines[lines.size() - 2], "%%Trailer");
  EXPECT_EQ(lines.back(), "%%Pages: 1");
  expectRenders(doc, 18, 18, 594, 774);
}

// Printable area in drawing units at scale 1 (scale setting = font size 14).
TEST_F(Drvps, PrintableArea) {
  // Width and height are the expected printable area in points. For example, portrait with 0.25
  // inch margins gives 576 by 756. A one inch left margin gives 612 - 72 - 18 = 522. Each title
  // case loses 30 to the title, and page, class and title together lose 132. Landscape swaps the
  // two sizes.
  struct Case {
    const char *name;
    int page, titlePosition;
    const char *classText;
    double leftMargin;
    int orientation;
    int width, height;
  };
  const Case cases[] = {
      {"bare", 0, 0, nullptr, 0.25, 2, 576, 756},
      {"title at top", 0, 2, nullptr, 0.25, 2, 576, 726},
      {"title at bottom", 0, 1, nullptr, 0.25, 2, 576, 726},
      {"page, class, title", 1, 2, "SECRET", 0.25, 2, 576, 624},
      {"left margin 1 inch", 0, 0, nullptr, 1.0, 2, 522, 756},
      {"landscape", 0, 0, nullptr, 0.25, 1, 756, 576},
  };
  for (const Case &c : cases) {
    pscheck::resetPrintSettings();
    // A scale setting equal to the font size 14 makes drvpsScale report 1, so the sizes reported
    // below are plain points.
    printSetScale(14.0);
    printSetPage(c.page);
    printSetTitlePosition(c.titlePosition);
    printSetClass(c.classText);
    printSetMargin(2, c.leftMargin);
    printSetOrientation(c.orientation);
    double scale = 0;
    int w = 0, h = 0;
    FILE *f = std::tmpfile();
    drvpsBegin(f, nullptr, nullptr);
    drvpsScale(0, 0, &scale, &w, &h);
    EXPECT_DOUBLE_EQ(scale, 1.0) << c.name;
    EXPECT_EQ(w, c.width) << c.name;
    EXPECT_EQ(h, c.height) << c.name;
    // A drawing twice as wide as the area is halved; zero sizes never divide.
    drvpsScale(2 * c.width, 0, &scale, &w, &h);
    // A zero height imposes no limit, so only the width sets the factor: 576 / 1152 = 0.5.
    EXPECT_DOUBLE_EQ(scale, 0.5) << c.name;
    drvpsFinishDocument();
    std::fclose(f);
  }
  // The default scale 12 with the font size 14 caps the scale at 12 / 14.
  pscheck::resetPrintSettings();
  // A 10 by 10 drawing fits easily, so the scale here is limited only by the ratio of the scale
  // setting to the font size.
  double scale = 0;
  std::string doc = document([&] { drvpsScale(10, 10, &scale, nullptr, nullptr); });
  EXPECT_DOUBLE_EQ(scale, 12.0 / 14.0);
}

TEST_F(Drvps, PageFurnitureAndLabels) {
  printSetPage(5);
  printSetClass("SECRET");
  printSetTitle("My title");
  printSetTitlePosition(1);
  std::string doc = document([] {
    // With sheet labels on, each page is marked with its number and the total count of pages, as
    // the "SHEET n of 2" texts show.
    drvpsSetSheetLabels(1);
    for (int i = 0; i < 2; i++) {
      drvpsPageBegin();
      drvpsSetLineStyle(DRVPS_SOLID);
      drvpsDrawShape(DRVPS_RECT, 1, 0, 0, 0, 400, 300, 0);
      drvpsPageEnd(400, 300);
    }
  });
  // %%Page gives the printed page number, which starts from the page setting 5, and then the
  // ordinal within the document.
  EXPECT_NE(doc.find("%%Page: 5 1\n"), std::string::npos);
  EXPECT_NE(doc.find("%%Page: 6 2\n"), std::string::npos);
  // The page number, class and title each shift the drawing origin up by their own amount (12, 45
  // and 30) when the title sits at the bottom.
  EXPECT_NE(doc.find("(5) 576 R 0 B Text 0 12 translate\n"), std::string::npos);
  EXPECT_NE(doc.find("(SECRET) 0 576 M 0 B Text 0 45 translate\n"), std::string::npos);
  EXPECT_NE(doc.find("(My title) 0 576 M 0 B Text 0 30 translate\n"), std::string::npos);
  EXPECT_NE(doc.find("(SECRET) 0 576 M 669 T Text\n"), std::string::npos);
  EXPECT_NE(doc.find("(SHEET 1 of 2) 576 R 624 T Text\n"), std::string::npos);
  EXPECT_NE(doc.find("(SHEET 2 of 2) 576 R 624 T Text\n"), std::string::npos);
  EXPECT_EQ(countPrefix(doc, "%%Page: "), 2);
  EXPECT_NE(doc.find("%%Pages: 2\n"), std::string::npos);
  // After two pages the page setting has advanced from 5 to 7, so a later print continues the
  // numbering.
  int next = 0;
  printGetPage(&next);
  EXPECT_EQ(next, 7);
  expectRenders(doc, 18, 18, 594, 774);
}

TEST_F(Drvps, EveryShapeArrowAndStyle) {
  std::string doc = document([] {
    drvpsPageBegin();
    int x = 10;
    // Fourteen shapes 130 apart end at 10 + 13 * 130 + 110 = 1810, inside the 1840 wide drawing,
    // which must be scaled down to fit the page.
    for (int shape = 1; shape <= 14; shape++, x += 130) {
      for (int variant = 0; variant < 3; variant++) {
        int y = 10 + variant * 100;
        drvpsSetLineStyle(variant + 1);
        // variant 0: single; 1: double with slash; 2: triple, erased
        drvpsDrawShape(shape, variant + 1, variant == 1, x, y, x + 110, y + 80, variant == 2);
      }
    }
    for (int dir = 1; dir <= 4; dir++)
      for (int style = 1; style <= 2; style++) drvpsDrawArrow(style, 40 * dir, 380 + 30 * style, dir);
    for (int style = 1; style <= 3; style++) {
      drvpsSetLineStyle(style);
      drvpsDrawLine(10, 460 + 10 * style, 1800, 460 + 10 * style);
    }
    drvpsDrawText("centred\nin two lines", DRVPS_CENTER, DRVPS_MIDDLE, 10, 500, 300, 600);
    drvpsDrawText("right, bottom", DRVPS_RIGHT, DRVPS_BOTTOM, 10, 500, 600, 600);
    drvpsDrawShape(DRVPS_RECTMIDDLE, 1, 0, 10, 620, 50, 700, 0);  // narrower than the zigzag
    drvpsPageEnd(1840, 720);
  });
  for (int shape = 1; shape <= 14; shape++)
    EXPECT_NE(doc.find("\n" + std::to_string(shape) + " 0 0 1 "), std::string::npos) << shape;
  // The y axis is flipped against the drawing height 720: arrow style 1 is placed at 380 + 30 =
  // 410 and printed at 720 - 410 = 310.
  EXPECT_NE(doc.find("40 310 1 1 Arrow\n"), std::string::npos) << doc;
  // Style 2 draws at y 480, printed as 720 - 480 = 240; the last number before Line is the line
  // style.
  EXPECT_NE(doc.find("10 240 1800 240 2 Line\n"), std::string::npos) << doc;
  expectRenders(doc, 18, 18, 594, 774);
}

TEST_F(Drvps, NextAtFrontDrawsFirst) {
  std::string doc = document([] {
    drvpsPageBegin();
    drvpsDrawLine(1, 2, 3, 4);
    drvpsNextAtFront();
    drvpsDrawLine(5, 6, 7, 8);
    drvpsDrawLine(9, 10, 11, 12);
    drvpsPageEnd(20, 20);
  });
  // With height 20, (1,2)-(3,4) prints as 1 18 3 16. The line drawn after drvpsNextAtFront comes
  // first in the output; the line after it returns to normal order.
  size_t a = doc.find("5 14 7 12 3 Line"), b = doc.find("1 18 3 16 3 Line"),
         c = doc.find("9 10 11 8 3 Line");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST_F(Drvps, FontsAndMeasuring) {
  int w = 0, h = 0;
  FILE *f = std::tmpfile();
  drvpsBegin(f, nullptr, nullptr);  // Helvetica 14 by default
  struct Width {
    const char *text;
    double width10;  // at 10 points
  } widths[] = {{" ", 2.78}, {"!", 2.78}, {"0123456789", 55.6}, {"A", 6.67}, {"M", 8.33}, {"W", 9.44}, {"a", 5.56}, {"i", 2.22}, {"m", 8.33}, {"@", 10.15}, {"|", 2.60}, {"~", 5.84}};
  for (const Width &c : widths) {
    DrvpsText *t = drvps_textAnalyze(c.text);
    // Widths are scaled from 10 to 14 points by a factor of 1.4; for example, "A" is 6.67 * 1.4 =
    // 9.34.
    EXPECT_NEAR(t->width, c.width10 * 1.4, 0.02) << c.text;
    textDestroy(t);
  }
  // Height is 14 per line; a trailing newline adds no line, and empty text has height 0.
  drvpsTextSize("one\ntwo", &w, &h);
  EXPECT_EQ(h, 28);
  drvpsTextSize("two\n", &w, &h);
  EXPECT_EQ(h, 14);
  drvpsTextSize("", &w, &h);
  EXPECT_EQ(h, 0);
  // Characters outside the font are dropped, high bytes included.
  DrvpsText *t = drvps_textAnalyze(
      "\x01\xe9"
      "ab\xff\ncd");
  // The control byte and the high bytes vanish, but the newline still splits the text into two
  // lines.
  ASSERT_EQ(t->lineCount, 2);
  EXPECT_STREQ(t->lines[0], "ab");
  EXPECT_STREQ(t->lines[1], "cd");
  textDestroy(t);
  drvpsFinishDocument();
  std::fclose(f);

  struct FontCase {
    const char *name;
    const char *chosen;
    bool message;
  } fonts[] = {{"HELVETICA", "Helvetica", false}, {"courier", "Courier", false}, {"Times", "Courier", true}};
  for (const FontCase &c : fonts) {
    // Font names match regardless of case; an unknown name falls back to Courier with a message on
    // stderr.
    loadConfig(std::string("PsFont: \"") + c.name + "\";\nPsFontSize: \"10.0\";\n");
    ::testing::internal::CaptureStderr();
    std::string doc = document([] {});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(doc.find(std::string("%%DocumentFonts: ") + c.chosen + "\n"), std::string::npos);
    if (c.message)
      EXPECT_EQ(err, std::string("Unrecognized postscript font '") + c.name + "'. Using 'Courier'.\n");
    else
      EXPECT_EQ(err, "");
  }
  // The configuration from the last loop pass, Courier at 10 points, is still in force here.
  drvpsTextSize("abc", &w, &h);
  EXPECT_EQ(w, 18);  // Courier 10: 6 points a character
}

TEST_F(Drvps, NumbersUseCConventions) {
  // The first installed locale that writes a decimal comma is used, to show that the document's
  // numbers ignore LC_NUMERIC.
  const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  const char *set = nullptr;
  for (const char *n : names)
    if ((set = std::setlocale(LC_NUMERIC, n))) break;
  // None installed: compile one into a temporary folder when the locale sources are there.
  std::string compiled = tempPath("locales");
  if (!set && access("/usr/share/i18n/locales/de_DE", R_OK) == 0) {
    std::filesystem::create_directories(compiled);
    // The child sends its output to /dev/null and runs localedef; it exits with 127 if either step
    // fails. The parent waits, then points LOCPATH at the folder so setlocale can find the
    // compiled locale.
    pid_t pid = fork();
    if (pid == 0) {
      if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(127);
      std::string target = compiled + "/de_DE.UTF-8";
      execlp("localedef", "localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(),
             static_cast<char *>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    setenv("LOCPATH", compiled.c_str(), 1);
    set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  }
  if (!set) {
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  // This confirms that printf formatting now uses a comma, so a point in the document proves the
  // driver formats numbers its own way.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%g", 0.5);
  EXPECT_STREQ(probe, "0,5");  // the locale is really in force
  loadConfig("PsFontSize: \"14.0\";\n");
  std::string doc = document([] {
    drvpsPageBegin();
    drvpsDrawLine(0, 0, 7, 3);
    drvpsPageEnd(7, 3);
  });
  // The C locale is restored before the checks, so other tests in the process run with C numbers
  // even if an expectation fails.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(compiled);
  EXPECT_NE(doc.find("/Helvetica findfont 14 scalefont"), std::string::npos);
  // The default scale of 12 with font size 14 gives 12 / 14, printed to six significant digits.
  EXPECT_NE(doc.find("0.857143 0.857143 scale"), std::string::npos) << doc;
}

TEST_F(Drvps, TextDiagramPrintsItsLines) {
  TextLine lines[3] = {};
  char a[] = "first (ref)", b[] = "second", c[] = "third";
  lines[0].text = a;
  lines[1].text = b;
  lines[2].text = c;
  char intro[] = "Intro one\n\nIntro three\n";
  TextDiag text{};
  text.intro = intro;
  text.lines = lines;
  text.lineCount = 3;
  std::string doc = document([&] { text_diagDisplayPS(&text); });
  // Five printed lines: the empty intro line prints nothing but keeps its place.
  std::vector<std::string> shown;
  // Only the lines that print a text at x 0 are kept, which leaves out the header and page
  // furniture.
  for (const std::string &line : linesOf(doc))
    if (std::regex_match(line, std::regex("\\(.*\\) 0 -?\\d+ Text")))
      shown.push_back(line);
  ASSERT_EQ(shown.size(), 5u) << doc;
  EXPECT_EQ(shown[0].substr(0, 12), "(Intro one) ");
  EXPECT_EQ(shown[1].substr(0, 14), "(Intro three) ");
  EXPECT_EQ(shown[2].substr(0, 16), "(first \\(ref\\)) ");
  std::vector<int> ys;
  for (const std::string &line : shown) {
    // Dropping the final " Text" leaves the y coordinate as the last field; rfind starts before
    // the last character so it finds the space before that number, and stoi skips the leading
    // space.
    std::string head = line.substr(0, line.size() - 5);
    ys.push_back(std::stoi(head.substr(head.rfind(' ', head.size() - 2))));
  }
  // Lines are 14 apart at font size 14; the first gap is 28 because the empty intro line takes a
  // place without printing.
  for (size_t i = 1; i < ys.size(); i++) EXPECT_EQ(ys[i - 1] - ys[i], i == 1 ? 28 : 14) << i;
  expectRenders(doc, 18, 18, 594, 774);
}

}  // namespace

namespace {

// Settings no printer should see still give a document of finite numbers that renders,
// and a title cannot break the header comments.
TEST_F(Drvps, OutlandishSettingsStayFinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double margin, scale;
  };
  const Case cases[] = {{inf, 12.0}, {nan, 12.0}, {1e300, 12.0}, {-1e300, 12.0}, {0.25, nan}, {0.25, inf}, {0.25, 0.0}, {0.25, -3.0}};
  // Each case sets all four margins and the scale, and adds a title with a newline; the empty
  // second page checks zero sizes as well.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.margin) + " " + std::to_string(c.scale));
    for (int n = 1; n <= 4; n++) printSetMargin(n, c.margin);
    printSetScale(c.scale);
    printSetTitle("two\nlines");
    std::string doc = document([] {
      drvpsPageBegin();
      drvpsDrawShape(DRVPS_RECT, 1, 0, 0, 0, 40, 20, 0);
      drvpsDrawText("x", DRVPS_CENTER, DRVPS_MIDDLE, 0, 0, 40, 20);
      drvpsPageEnd(40, 20);
      drvpsPageBegin();
      drvpsPageEnd(0, 0);
    });
    std::vector<std::string> lines = linesOf(doc);
    ASSERT_GT(lines.size(), 3u);
    // The newline in the title becomes a space, so the title stays on the single %%Title line.
    EXPECT_EQ(lines[2], "%%Title: two lines");
    // The document passes if no nan or inf text appears and no run of ten or more digits appears.
    EXPECT_EQ(std::regex_search(doc, std::regex("nan|inf|[0-9]{10}", std::regex::icase)), false) << doc;
    if (haveGs()) {
      std::string report;
      EXPECT_EQ(runGs(doc, "nullpage", &report), 0) << report << doc;
    }
  }
  // The margins and scale left by the last case are reset so later tests start from the defaults.
  pscheck::resetPrintSettings();
}

}  // namespace
