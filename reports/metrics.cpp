// metrics.cpp - the metrics export as comma-separated values.
#include "reports/metrics.h"

#include <cstdio>
#include <string>

#include "database/vdbkind.h"
#include "reports/reportdb.h"
#include "reports/reportout.h"
#include "runtime/fil.h"
#include "runtime/shown.h"

namespace {

std::string metrics_failure;

// The metric columns after Kind and Name: their metric and their title.
const struct {
    int metric;
    const char *title;
} metrics_columns[] = {
    {METRIC_AVG_CYCLOMATIC, "AvgCyclomatic"},
    {METRIC_AVG_CYCLOMATIC_MODIFIED, "AvgCyclomaticModified"},
    {METRIC_AVG_CYCLOMATIC_STRICT, "AvgCyclomaticStrict"},
    {METRIC_AVG_LINES, "AvgLines"},
    {METRIC_AVG_LINES_BLANK, "AvgLinesBlank"},
    {METRIC_AVG_LINES_CODE, "AvgLinesCode"},
    {METRIC_AVG_LINES_COMMENT, "AvgLinesComment"},
    {METRIC_COUNT_FUNCTIONS, "CountFunctions"},
    {METRIC_CYCLOMATIC, "Cyclomatic"},
    {METRIC_CYCLOMATIC_MODIFIED, "CyclomaticModified"},
    {METRIC_CYCLOMATIC_STRICT, "CyclomaticStrict"},
    {METRIC_LINES, "Lines"},
    {METRIC_LINES_BLANK, "LinesBlank"},
    {METRIC_LINES_CODE, "LinesCode"},
    {METRIC_LINES_COMMENT, "LinesComment"},
};

// A field with a comma, a double quote or a line break is quoted, its quotes doubled.
std::string metrics_field(const char *text)
{
    // Control characters are escaped as every name shown is (strShown).
    std::string s = strShown(text);
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

}  // namespace

int metricsExport(const char *file, int titles, int rowsPerStep, ReportProgressFn callback)
{
    metrics_failure.clear();
    if (!file || !*file) {
        metrics_failure = "no metrics file is named";
        return 1;
    }
    ReportOutput output;
    FILE *out = output.open(file);
    if (!out) {
        metrics_failure = output.failure();
        return 1;
    }
    // Reading the whole database comes first and takes a while on a large one: the caller
    // hears of the run (and may stop it) before that.
    if (callback && callback(nullptr, nullptr, 0, 0.0f) != 0) {
        output.discard();
        return 1;
    }
    reportdbBegin();
    LsList *lists[3] = {nullptr, nullptr, nullptr};
    reportdbMetricLists(&lists[0], &lists[1], &lists[2]);
    const char *kinds[3] = {"Function", "CodeFile", "HeaderFile"};
    unsigned long total = lsCount(lists[0]) + lsCount(lists[1]) + lsCount(lists[2]) + (titles ? 1 : 0);
    unsigned long row = titles ? 1 : 0;
    unsigned long reported = 0;
    // Once more when the database has been read, so that a stop asked meanwhile acts
    // before the first row rather than 100 rows later.
    bool stopped = callback && callback(nullptr, nullptr, 0, 0.0f) != 0;
    if (titles) {
        fputs("Kind,Name", out);
        for (const auto &c : metrics_columns)
            fprintf(out, ",%s", c.title);
        fputs("\n", out);
    }
    for (int g = 0; g < 3 && !stopped; g++) {
        for (VdbfEntity *e : lsItems<VdbfEntity>(lists[g])) {
            if (stopped)
                break;
            const char *name = g == 0 ? reportdbEntityName(e) : reportdbFileShown(reportdbEntityName(e));
            fprintf(out, "%s,%s", kinds[g], metrics_field(name).c_str());
            for (const auto &c : metrics_columns)
                fprintf(out, ",%lu", reportdbMetric(e, c.metric));
            fputs("\n", out);
            row++;
            if (rowsPerStep > 0 && row >= reported + static_cast<unsigned long>(rowsPerStep)) {
                reported += rowsPerStep;
                if (callback && callback(nullptr, nullptr, reported,
                                         static_cast<float>(reported) / static_cast<float>(total)) != 0)
                    stopped = true;
            }
        }
    }
    for (LsList *l : lists)
        lsDestroy(l);
    reportdbEnd();
    if (!stopped && callback && callback(nullptr, nullptr, row, 1.0f) != 0)
        stopped = true;
    // A stopped export still puts the rows it wrote in place, as it always has.
    bool failed = !output.commit();
    if (failed)
        metrics_failure = output.failure();
    return stopped || failed ? 1 : 0;
}

const char *metricsFailure(void)
{
    return metrics_failure.empty() ? nullptr : metrics_failure.c_str();
}
