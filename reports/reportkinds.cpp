// reportkinds.cpp - the rows of the reports, in registry order.
#include "reports/reportkinds.h"

#include <iterator>

#include "database/vdbkind.h"
#include "reports/reportdb.h"

namespace {

// A metric table column whose heading links to the glossary.
constexpr ReportColumn reportkinds_column(int metric, const char *label, const char *textFormat)
{
    // Braced values fill ReportColumn's fields in order: metric, label, glossary (true here),
    // textFormat. A column with no glossary link is written braced in its row, as File Metrics'
    // Functions column is. Entries left out of a row's columns array are value-initialized, so
    // their null label ends the columns that the text writer's metricRow prints. Each textFormat's
    // width puts its value under the end of its heading. In File Average Metrics, 20 name columns
    // plus ' %10lu' end the first value at column 31. A 20-blank indent, one blank and
    // 'Cyclomatic' also end at column 31, and the seven formats take 59 columns, 79 in all.
    return {metric, label, true, textFormat};
}

}  // namespace

// Sized by its rows, so that a row left out fails the check after the table.
// The rows keep their own line breaks: the formatter would join each into one long line.
// clang-format off
static constexpr ReportKind reportkinds_rows[] = {
    {"Data Dictionary", "RepLstDatad", reportdbDictionaryList, REPORT_SHAPE_DICTIONARY, nullptr, false,
     REPORT_TABLE_NONE, {},
     {"Data Dictionary Summary Report", nullptr, "dic", 0},
     {"dictionary", "Data Dictionary Summary Report", true, false}},
    {"Object Cross Reference", "RepLstObj", reportdbObjectList, REPORT_SHAPE_XREF, reportdbObjectRefs, true,
     REPORT_TABLE_NONE, {},
     {"Object Cross Reference Report", nullptr, "obx", 0},
     {"object_xref", "Object Cross Reference Report", true, false}},
    {"Type Cross Reference", "RepLstTyp", reportdbTypeList, REPORT_SHAPE_XREF, reportdbTypeRefs, true,
     REPORT_TABLE_NONE, {},
     {"Type Cross Reference Report", nullptr, "tyx", 0},
     {"type_xref", "Type Cross Reference Report", true, false}},
    {"Function Cross Reference", "RepLstFunc", reportdbFunctionXrefList, REPORT_SHAPE_XREF, reportdbFunctionRefs,
     true, REPORT_TABLE_NONE, {},
     {"Function Cross Reference Report", nullptr, "pux", 0},
     {"function_xref", "Function Cross Reference Report", true, false}},
    {"Macro Cross Reference", "RepLstMacro", reportdbMacroList, REPORT_SHAPE_XREF, reportdbMacroRefs, false,
     REPORT_TABLE_NONE, {},
     {"Macro Cross Reference Report", nullptr, "max", 0},
     {"macro_xref", "Macro Cross Reference Report", true, false}},
    {"Include File Cross Reference", "RepLstInc", reportdbHeaderList, REPORT_SHAPE_XREF, reportdbIncludeRefs,
     false, REPORT_TABLE_NONE, {},
     {"Include File Cross Reference Report", nullptr, "inc", 0},
     {"inc_xref", "Include File Cross Reference Report", true, true}},
    {"Invocation Tree", "RepLstInv", reportdbFunctionList, REPORT_SHAPE_INVOCATION, nullptr, false,
     REPORT_TABLE_NONE, {},
     {"Invocation Tree Report", nullptr, "inv", 0},
     {"invocation", "Invocation Tree Report", true, false}},
    {"Function Complexity", "RepFuncCplx", reportdbFunctionList, REPORT_SHAPE_METRICS, nullptr, false,
     REPORT_TABLE_FUNCTION,
     {reportkinds_column(METRIC_CYCLOMATIC, "Cyclomatic", " %5lu"),
      reportkinds_column(METRIC_CYCLOMATIC_MODIFIED, "Modified", " %9lu"),
      reportkinds_column(METRIC_CYCLOMATIC_STRICT, "Strict", " %9lu")},
     {"Function Complexity Report", "Cyclomatic  Modified  Strict", "puc", 25},
     {"funccpx", "Function Complexity", true, false}},
    // Listed, selectable and announced in progress, but it writes nothing.
    {"Function High Complexity", nullptr, reportdbFunctionList, REPORT_SHAPE_NONE, nullptr, false,
     REPORT_TABLE_NONE, {}, {nullptr, nullptr, nullptr, 0}, {nullptr, nullptr, false, false}},
    {"Function Metrics", "RepFuncMet", reportdbFunctionList, REPORT_SHAPE_METRICS, nullptr, false,
     REPORT_TABLE_FUNCTION,
     {reportkinds_column(METRIC_LINES, "Lines", " %5lu"), reportkinds_column(METRIC_LINES_CODE, "Code", " %6lu"),
      reportkinds_column(METRIC_LINES_COMMENT, "Comment", " %6lu"),
      reportkinds_column(METRIC_LINES_BLANK, "Blank", " %6lu")},
     {"Function Metrics Report", "Lines   Code  Comment  Blank", "pme", 25},
     {"funcm", "Function Metrics", true, false}},
    {"File Metrics", "RepFileMet", reportdbFileList, REPORT_SHAPE_METRICS, nullptr, false, REPORT_TABLE_FILE,
     {reportkinds_column(METRIC_LINES, "Lines", " %5lu"), reportkinds_column(METRIC_LINES_CODE, "Code", " %6lu"),
      reportkinds_column(METRIC_LINES_COMMENT, "Comment", " %6lu"),
      reportkinds_column(METRIC_LINES_BLANK, "Blank", " %6lu"),
      {METRIC_COUNT_FUNCTIONS, "Functions", false, " %6lu"}},
     {"File Metrics Report", "Lines   Code  Comment  Blank  Functions", "fme", 25},
     {"filem", "File Metrics", true, true}},
    // Its heading is 58 columns: the name column is cut to 20 for the lines to stay within
    // the page's 79 columns, and each value ends under the end of its heading.
    {"File Average Metrics", "RepFileAvgMet", reportdbFileList, REPORT_SHAPE_METRICS, nullptr, false,
     REPORT_TABLE_FILE,
     {reportkinds_column(METRIC_AVG_CYCLOMATIC, "Cyclomatic", " %10lu"),
      reportkinds_column(METRIC_AVG_CYCLOMATIC_MODIFIED, "Modified", "  %8lu"),
      reportkinds_column(METRIC_AVG_CYCLOMATIC_STRICT, "Strict", "  %6lu"),
      reportkinds_column(METRIC_AVG_LINES, "Lines", "  %5lu"),
      reportkinds_column(METRIC_AVG_LINES_CODE, "Code", "   %4lu"),
      reportkinds_column(METRIC_AVG_LINES_COMMENT, "Comment", "  %7lu"),
      reportkinds_column(METRIC_AVG_LINES_BLANK, "Blank", "  %5lu")},
     {"File Average Metrics Report", "Cyclomatic  Modified  Strict  Lines   Code  Comment  Blank", "fam", 20},
     {"fileam", "File Average Metrics", true, true}},
    {"Project Metrics", "RepProjMet", reportdbEmptyList, REPORT_SHAPE_PROJECT, nullptr, false, REPORT_TABLE_NONE,
     {},
     {"Project Metrics Summary Report", nullptr, "jme", 0},
     {"projmr", "Project Metrics Report", false, false}},
    {"Unused Functions", "RepUnusedFunc", reportdbUnusedFunctionList, REPORT_SHAPE_BY_FILE, nullptr, false,
     REPORT_TABLE_NONE, {},
     {"Unused Functions Report", nullptr, "ufu", 0},
     {"function_unused", "Unused Function Report", false, false}},
    {"Unused Objects", "RepUnusedObj", reportdbUnusedObjectList, REPORT_SHAPE_BY_FILE, nullptr, false,
     REPORT_TABLE_NONE, {},
     {"Unused Objects Report", nullptr, "uob", 0},
     {"object_unused", "Unused Objects Report", false, false}},
};
// clang-format on
static_assert(std::size(reportkinds_rows) == REP_COUNT, "one row for each REP_* report of reports/reportw.h");

// Binds the header's name to the table without copying it, so reportKinds[REP_X] is the row of
// report REP_X. The rows must therefore stand in REP_* order, which the static_assert above does
// not check, since it compares only the count. A wrong count would also stop this binding from
// compiling, because a reference to an array takes only an array of exactly REP_COUNT elements.
const ReportKind (&reportKinds)[REP_COUNT] = reportkinds_rows;
