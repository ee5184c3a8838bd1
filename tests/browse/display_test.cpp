// Screen text metrics and display targets.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "browse/config.h"
#include "browse/draw.h"
#include "browse/prop.h"
#include "browse/target.h"
#include "browse/view.h"
#include "browsefixture.h"
#include "runtime/ls.h"

namespace {

// 7 units per character; a line is 10 + its length high, so a test can tell which line's
// height was added.
void fixedMeasure(const char *line, int *width, int *height) {
  *width = 7 * static_cast<int>(std::strlen(line));
  *height = 10 + static_cast<int>(std::strlen(line));
}

TEST(DrawMeasure, LinesAndRunsOfNewlines) {
  drawSetMeasure(fixedMeasure);
  struct Case {
    const char *text;
    int width, height;
  };
  const Case cases[] = {
      {"", 0, 10},  // an empty text is one empty line
      {"abc", 21, 13},
      {"ab\ncdef", 28, 12 + 14},
      {"ab\n\ncd", 14, 12 + 12 + 12},  // two newlines: three line heights
      {"a\n\nbcd", 21, 11 + 11 + 13},  // the added height is the line's just before
      {"ab\n", 14, 12},                // a newline at the very end adds nothing
      {"a\n\n\nb", 7, 11 * 3 + 11},
  };
  for (const Case &c : cases) {
    int w = -1, h = -1;
    draw_textMeasure(c.text, &w, &h);
    EXPECT_EQ(w, c.width) << c.text;
    EXPECT_EQ(h, c.height) << c.text;
  }
  drawSetMeasure(nullptr);
  int w = -1, h = -1;
  draw_textMeasure("abc", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(DrawMeasure, EstimateFromFontSize) {
  drawSetFontSize(10.0f, 12.0f);
  int w = -1, h = -1;
  // Longest line "cdef": 4 x 10.4 = 41.6; widest "AB": 2 x 15.5 = 31; plus a tenth.
  draw_textEstimate("AB\ncdef", &w, &h);
  EXPECT_EQ(w, 45);
  EXPECT_EQ(h, 24);
  drawSetFontSize(10.0f, 8.0f);
  draw_textEstimate("mmm\nab", &w, &h);  // 3 x 15.5 = 46.5, no tenth below height 10
  EXPECT_EQ(w, 46);
  EXPECT_EQ(h, 16);
  int untouched = 5;
  draw_textEstimate("abc", &untouched, nullptr);
  EXPECT_EQ(untouched, 5);
  drawSetFontSize(0.0f, 0.0f);  // later layouts keep their distances unscaled
}

TEST(Target, KeyNames) {
  struct Case {
    int target, number;
    const char *key;
  };
  const Case cases[] = {
      {1, 19, "DrawRow"},
      {2, 19, "PsRow"},
      {2, 4, nullptr},
      {1, 4, "DrawBackgroundColor"},
      {1, 1, "DrawArrowLength"},
      {2, 23, "PsSib"},
      {1, 7, "DrawFont"},
      {2, 7, "PsFont"},
      {2, 8, nullptr},
      {2, 11, nullptr},
      {3, 19, nullptr},
      {1, 0, nullptr},
      {1, 24, nullptr},
      {0, 1, nullptr},
  };
  for (const Case &c : cases) {
    const char *key = targetPropName(c.target, c.number);
    if (!c.key) EXPECT_EQ(key, nullptr) << c.target << "/" << c.number;
    else EXPECT_STREQ(key, c.key) << c.target << "/" << c.number;
  }
}

TEST(Target, DistancesPerTargetWithDefaults) {
  bfx::start();
  const char *error = nullptr;
  ASSERT_EQ(configAnalyze(bfx::dataFile("views.cfg").c_str(), &error), 0) << (error ? error : "");
  ViewLog *view = nullptr;
  viewFind("Includes", &view);
  ASSERT_NE(view, nullptr);
  void *first = nullptr;
  lsGet(view->configurations, LS_FIRST, &first);
  ViewConfig *configuration = static_cast<ViewConfig *>(first);
  struct Case {
    int target, number;
    long value;
  };
  const Case cases[] = {
      {TARGET_SCREEN, TARGET_SIB, 40},
      {TARGET_POSTSCRIPT, TARGET_SIB, 12},  // PsSib's default
      {TARGET_SCREEN, TARGET_ROW, 33},
      {TARGET_POSTSCRIPT, TARGET_ROW, 44},
      {TARGET_SCREEN, TARGET_BORDER, 10},
      {TARGET_STANDALONE, TARGET_SIB, 0},
      {TARGET_POSTSCRIPT, TARGET_BACKGROUND_COLOR, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(targetDistance(c.target, configuration, nullptr, nullptr, c.number), c.value)
        << c.target << "/" << c.number;
  PropValue colour;
  targetPropValue(TARGET_SCREEN, configuration, nullptr, nullptr, TARGET_LINE_COLOR, &colour);
  EXPECT_STREQ(colour.text(), "red");

  // Screen distances follow the drawing font (given for 12 points); PostScript ones do
  // not; a positive distance never shrinks to 0.
  const Case scaled[] = {
      {TARGET_SCREEN, TARGET_SIB, 20},
      {TARGET_SCREEN, TARGET_BORDER, 5},
      {TARGET_POSTSCRIPT, TARGET_ROW, 44},
  };
  drawSetFontSize(6.0f, 8.0f);
  for (const Case &c : scaled)
    EXPECT_EQ(targetDistance(c.target, configuration, nullptr, nullptr, c.number), c.value)
        << c.target << "/" << c.number;
  EXPECT_EQ(drawScreenScale(1), 1);
  drawSetFontSize(0.5f, 1.0f);
  EXPECT_EQ(drawScreenScale(3), 1);
  EXPECT_EQ(drawScreenScale(0), 0);
  drawSetFontSize(24.0f, 30.0f);
  EXPECT_EQ(targetDistance(TARGET_SCREEN, configuration, nullptr, nullptr, TARGET_SIB), 80);
  drawSetFontSize(0.0f, 0.0f);
  EXPECT_EQ(targetDistance(TARGET_SCREEN, configuration, nullptr, nullptr, TARGET_SIB), 40);
}

TEST(Target, TextSizes) {
  drawSetMeasure(fixedMeasure);
  int w = -1, h = -1;
  targetTextSize(TARGET_SCREEN, "ab\ncde", &w, &h);
  EXPECT_EQ(w, 21);
  EXPECT_EQ(h, 25);
  targetTextSize(TARGET_STANDALONE, "ab\ncde", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  drawSetMeasure(nullptr);
}

}  // namespace
