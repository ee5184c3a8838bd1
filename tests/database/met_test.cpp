// Tests of metrics collection: line counts, cyclomatic counts, averages, project totals.
#include <gtest/gtest.h>

#include <vector>

#include "database/met.h"

namespace {

struct MetFixture : ::testing::Test {
  void SetUp() override {
    metReset();
    metEnable(1);
    metBegin();
  }
  void TearDown() override {
    metEnable(1);
    metReset();
  }
};

struct Control {
  unsigned long line;
  int code;
};

}  // namespace

// One function body per case, lines first to last, with its control keywords.
TEST_F(MetFixture, CyclomaticCounts) {
  struct Case {
    const char *what;
    unsigned long first, last;
    std::vector<Control> controls;
    uint32_t lines, cyclomatic, modified, strict;
  };
  const Case cases[] = {
      {"if and &&", 10, 12, {{11, MET_IF}, {11, MET_ANDAND}}, 3, 2, 2, 3},
      {"switch of three cases", 1, 6, {{1, MET_SWITCH}, {2, MET_CASE}, {3, MET_CASE}, {4, MET_CASE}}, 6, 4, 2, 4},
      {"loops and ||", 1, 4, {{1, MET_FOR}, {2, MET_WHILE}, {3, MET_DO}, {3, MET_OROR}}, 4, 3, 3, 4},
      {"nothing", 5, 5, {}, 1, 1, 1, 1},
      {"controls outside the body", 2, 3, {{1, MET_IF}, {4, MET_IF}}, 2, 1, 1, 1},
  };
  for (const Case &c : cases) {
    unsigned long file = metFileBegin();
    ASSERT_NE(file, 0u);
    for (const Control &k : c.controls) metControl(k.line, k.code);
    unsigned long f = metFunction(c.first, c.last, "f");
    ASSERT_NE(f, 0u) << c.what;
    EXPECT_EQ(metValue(f, METRIC_LINES), c.lines) << c.what;
    EXPECT_EQ(metValue(f, METRIC_CYCLOMATIC), c.cyclomatic) << c.what;
    EXPECT_EQ(metValue(f, METRIC_CYCLOMATIC_MODIFIED), c.modified) << c.what;
    EXPECT_EQ(metValue(f, METRIC_CYCLOMATIC_STRICT), c.strict) << c.what;
  }
}

TEST_F(MetFixture, LineKindsAndFileTotals) {
  unsigned long file = metFileBegin();
  metLine(1, 0, 1);
  metLine(2, 1, 1);  // code and a comment
  metLine(3, 1, 0);
  // line 4 reported by nobody: blank
  metLine(5, 0, 1);
  unsigned long f = metFunction(2, 4, "f");
  EXPECT_EQ(metValue(f, METRIC_LINES_CODE), 1u);
  EXPECT_EQ(metValue(f, METRIC_LINES_COMMENT), 2u);
  EXPECT_EQ(metValue(f, METRIC_LINES_BLANK), 1u);
  metFileEnd("a.c");
  EXPECT_EQ(metValue(file, METRIC_LINES), 5u);
  EXPECT_EQ(metValue(file, METRIC_LINES_CODE), 3u);
  EXPECT_EQ(metValue(file, METRIC_LINES_COMMENT), 2u);
  EXPECT_EQ(metValue(file, METRIC_LINES_BLANK), 1u);
  EXPECT_EQ(metValue(file, METRIC_COUNT_FUNCTIONS), 1u);
  EXPECT_EQ(metValue(file, METRIC_AVG_LINES), 3u);
}

// Two functions of Cyclomatic 1 and 4 average to 3 (2.5 rounded half up); the file's
// maximum record holds the larger values.
TEST_F(MetFixture, AveragesRoundHalfUp) {
  unsigned long file = metFileBegin();
  metFunction(1, 2, "a");
  metControl(11, MET_IF);
  metControl(12, MET_IF);
  metControl(13, MET_WHILE);
  metFunction(10, 13, "b");
  metLine(100, 0, 1);
  metFileEnd("a.c");
  EXPECT_EQ(metValue(file, METRIC_AVG_CYCLOMATIC), 3u);
  EXPECT_EQ(metValue(file, METRIC_AVG_LINES), 3u);  // (2 + 4) / 2
  EXPECT_EQ(metValue(file, METRIC_LINES), 100u);
  EXPECT_EQ(metMaxValue(file, METRIC_CYCLOMATIC), 4u);
  EXPECT_EQ(metMaxValue(file, METRIC_LINES), 4u);
  // Finishing twice does not average the averages.
  metFileEnd("a.c");
  EXPECT_EQ(metValue(file, METRIC_AVG_CYCLOMATIC), 3u);
  EXPECT_EQ(metProjectValue(METRIC_COUNT_FUNCTIONS), 2u);
  EXPECT_EQ(metProjectValue(METRIC_COUNT_FILES), 1u);
  EXPECT_EQ(metProjectValue(METRIC_LINES), 100u);
}

TEST_F(MetFixture, GuardsAndDisabledCollection) {
  unsigned long file = metFileBegin();
  metFileEnd("a.c");
  for (int k = 0; k < METRIC_KIND_COUNT; k++) {
    EXPECT_EQ(metValue(0, k), 0u);
    EXPECT_EQ(metValue(file, k), 0u) << k;  // no functions, no lines
  }
  EXPECT_EQ(metValue(99, METRIC_LINES), 0u);
  EXPECT_EQ(metValue(file, 17), 0u);
  EXPECT_EQ(metProjectValue(METRIC_CYCLOMATIC), 0u);

  metEnable(0);
  EXPECT_EQ(metFileBegin(), 0u);
  EXPECT_EQ(metFunction(1, 2, "f"), 0u);
  metClass("C");  // counted while off
  EXPECT_EQ(metProjectValue(METRIC_COUNT_CLASSES), 1u);
  EXPECT_EQ(metProjectValue(METRIC_COUNT_FILES), 1u);
  metEnable(1);
  metReset();
  EXPECT_EQ(metFunction(1, 2, "f"), 0u);  // no file record
}

// Line numbers from line directives may be huge or out of order; they cost no giant
// table and never wrap.
TEST_F(MetFixture, HugeAndInvertedLines) {
  unsigned long file = metFileBegin();
  metLine(4000000000ul, 0, 1);
  metControl(4000000000ul, MET_IF);
  unsigned long f = metFunction(3999999999ul, 4000000000ul, "f");
  EXPECT_EQ(metValue(f, METRIC_LINES), 2u);
  EXPECT_EQ(metValue(f, METRIC_LINES_CODE), 1u);
  EXPECT_EQ(metValue(f, METRIC_CYCLOMATIC), 2u);
  unsigned long g = metFunction(20, 10, "g");
  EXPECT_EQ(metValue(g, METRIC_LINES), 0u);
  metFileEnd("a.c");
  EXPECT_EQ(metValue(file, METRIC_LINES), 4000000000u);
  EXPECT_EQ(metValue(file, METRIC_LINES_CODE), 1u);
  EXPECT_EQ(metValue(file, METRIC_LINES_BLANK), 3999999999u);
}
