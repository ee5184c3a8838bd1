// The metrics file: every column under its title with the metric the title names, one row
// per function, code file and header file, and names quoted the CSV way (a field with a
// comma, a double quote or a line break in quotes, its quotes doubled).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "database/vdbkind.h"
#include "reports/metrics.h"
#include "reports/reportdb.h"
#include "reports_util.h"

namespace {

namespace fs = std::filesystem;

// The fields of one CSV line: quoted fields lose their quotes, doubled quotes become one.
std::vector<std::string> csvFields(const std::string &line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            i++;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The metric each column title names.
const std::map<std::string, int> metricOfTitle = {
    {"AvgCyclomatic", METRIC_AVG_CYCLOMATIC},
    {"AvgCyclomaticModified", METRIC_AVG_CYCLOMATIC_MODIFIED},
    {"AvgCyclomaticStrict", METRIC_AVG_CYCLOMATIC_STRICT},
    {"AvgLines", METRIC_AVG_LINES},
    {"AvgLinesBlank", METRIC_AVG_LINES_BLANK},
    {"AvgLinesCode", METRIC_AVG_LINES_CODE},
    {"AvgLinesComment", METRIC_AVG_LINES_COMMENT},
    {"CountFunctions", METRIC_COUNT_FUNCTIONS},
    {"Cyclomatic", METRIC_CYCLOMATIC},
    {"CyclomaticModified", METRIC_CYCLOMATIC_MODIFIED},
    {"CyclomaticStrict", METRIC_CYCLOMATIC_STRICT},
    {"Lines", METRIC_LINES},
    {"LinesBlank", METRIC_LINES_BLANK},
    {"LinesCode", METRIC_LINES_CODE},
    {"LinesComment", METRIC_LINES_COMMENT},
};

struct MetricsFile : testing::Test {
    fs::path dir;
    std::vector<std::string> lines;
    void SetUp() override
    {
        dir = rtest::scratch("metrics");
        // Three functions in one file (one of them with branches), one in a file whose name
        // holds a double quote and a comma, and a header.
        vlktest::writeFile(dir / "calc.c",
                           "#include \"calc.h\"\n"
                           "/* calc: the three */\n"
                           "int one(void) { return 1; }\n"
                           "\n"
                           "int two(void) { return 2; }\n"
                           "int pick(int a, int b)\n"
                           "{\n"
                           "    if (a && b)\n"
                           "        return a;  /* both */\n"
                           "    while (b > 9)\n"
                           "        b--;\n"
                           "    return b;\n"
                           "}\n");
        vlktest::writeFile(dir / "calc.h", "int one(void);\nint two(void);\n");
        vlktest::writeFile(dir / "we\"ird,name.c", "int odd(void) { return 3; }\n");
        fs::path db = dir / "m.vdb";
        ASSERT_EQ(rtest::analyze(dir, {"-db", db.string(), "calc.c", "calc.h", "we\"ird,name.c"}), 0);
        ASSERT_TRUE(rtest::openDb(db));
        fs::path csv = dir / "m.csv";
        ASSERT_EQ(metricsExport(csv.c_str(), 1, 0, nullptr), 0);
        std::istringstream in(rtest::readFile(csv));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_FALSE(lines.empty());
    }
};

TEST_F(MetricsFile, EveryColumnHoldsTheMetricItsTitleNames)
{
    const std::vector<std::string> titles = csvFields(lines[0]);
    ASSERT_EQ(titles.size(), 17u);
    EXPECT_EQ(titles[0], "Kind");
    EXPECT_EQ(titles[1], "Name");
    for (size_t c = 2; c < titles.size(); c++)
        EXPECT_EQ(metricOfTitle.count(titles[c]), 1u) << titles[c];

    // The entities of the rows, by kind and name, as the report data names them.
    reportdbBegin();
    LsList *lists[3] = {nullptr, nullptr, nullptr};
    reportdbMetricLists(&lists[0], &lists[1], &lists[2]);
    const char *kinds[3] = {"Function", "CodeFile", "HeaderFile"};
    std::map<std::string, VdbfEntity *> entities;
    for (int g = 0; g < 3; g++) {
        for (lsSetPos(lists[g], LS_FIRST); lsHasCurrent(lists[g]); lsSetPos(lists[g], LS_NEXT)) {
            void *item = nullptr;
            lsGet(lists[g], LS_CURRENT, &item);
            auto *e = static_cast<VdbfEntity *>(item);
            std::string name = reportdbEntityName(e);
            if (g > 0)
                name = fs::path(name).filename().string();
            entities[std::string(kinds[g]) + "," + name] = e;
        }
        lsDestroy(lists[g]);
    }
    ASSERT_EQ(lines.size(), 1 + entities.size());

    std::map<std::string, std::map<std::string, unsigned long>> rows;
    for (size_t i = 1; i < lines.size(); i++) {
        std::vector<std::string> f = csvFields(lines[i]);
        ASSERT_EQ(f.size(), titles.size()) << lines[i];
        std::string key = f[0] + "," + f[1];
        ASSERT_EQ(entities.count(key), 1u) << key;
        for (size_t c = 2; c < f.size(); c++) {
            unsigned long value = std::stoul(f[c]);
            rows[key][titles[c]] = value;
            EXPECT_EQ(value, reportdbMetric(entities[key], metricOfTitle.at(titles[c])))
                << key << " " << titles[c];
        }
    }
    reportdbEnd();

    // Values known from the sources, so that no two columns can trade places unseen.
    for (const char *f : {"Function,one", "Function,two", "Function,pick", "Function,odd", "CodeFile,calc.c",
                          "CodeFile,we\"ird,name.c", "HeaderFile,calc.h"})
        EXPECT_EQ(rows.count(f), 1u) << f;
    EXPECT_EQ(rows["CodeFile,calc.c"]["CountFunctions"], 3u);
    EXPECT_EQ(rows["CodeFile,we\"ird,name.c"]["CountFunctions"], 1u);
    EXPECT_EQ(rows["CodeFile,calc.c"]["Lines"], 13u);
    EXPECT_EQ(rows["CodeFile,calc.c"]["LinesBlank"], 1u);
    EXPECT_EQ(rows["Function,pick"]["Lines"], 8u);
    EXPECT_EQ(rows["Function,pick"]["Cyclomatic"], 3u);        // if, while
    EXPECT_EQ(rows["Function,pick"]["CyclomaticStrict"], 4u);  // and the &&
    EXPECT_EQ(rows["Function,one"]["Cyclomatic"], 1u);
}

TEST_F(MetricsFile, ANameWithACommaOrAQuoteIsQuotedWithItsQuotesDoubled)
{
    bool found = false;
    for (const std::string &line : lines)
        if (line.rfind("CodeFile,", 0) == 0 && line.find("ird") != std::string::npos) {
            EXPECT_EQ(line.rfind("CodeFile,\"we\"\"ird,name.c\",", 0), 0u) << line;
            found = true;
        }
    EXPECT_TRUE(found);
    // A plain name stays as it is.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string &l) { return l.rfind("CodeFile,calc.c,", 0) == 0; }),
              lines.end());
}

}  // namespace

// The caller hears of an export before the database is read and again once it is read, so
// that a stop asked meanwhile acts before the first row, and last at 1.0 before the file is
// put in place. A stop at the first call leaves the file as it was.
namespace {
std::vector<std::pair<unsigned long, float>> metricsCalls;
int metricsStopAt = -1;
int metricsHear(const char *, const char *, unsigned long lines, float fraction)
{
    metricsCalls.emplace_back(lines, fraction);
    return static_cast<int>(metricsCalls.size()) - 1 == metricsStopAt ? 1 : 0;
}
}  // namespace

TEST_F(MetricsFile, ProgressIsHeardBeforeAndAfterTheDatabaseIsReadAndAtTheEnd)
{
    const fs::path csv = dir / "m.csv";
    const std::string before = rtest::readFile(csv);
    metricsCalls.clear();
    metricsStopAt = -1;
    ASSERT_EQ(metricsExport(csv.c_str(), 1, 100, metricsHear), 0);
    ASSERT_EQ(metricsCalls.size(), 3u);
    EXPECT_EQ(metricsCalls[0], std::make_pair(0ul, 0.0f));
    EXPECT_EQ(metricsCalls[1], std::make_pair(0ul, 0.0f));
    EXPECT_EQ(metricsCalls[2], std::make_pair(static_cast<unsigned long>(lines.size()), 1.0f));
    metricsCalls.clear();
    metricsStopAt = 0;
    EXPECT_EQ(metricsExport(csv.c_str(), 1, 100, metricsHear), 1);
    EXPECT_EQ(metricsCalls.size(), 1u);
    EXPECT_EQ(metricsFailure(), nullptr);
    EXPECT_EQ(rtest::readFile(csv), before);
}
