// cpars.cpp - project settings, their defaults and the project file.
#include "project/cpars.h"

#include <iterator>

#include <cstdio>
#include <vector>

#include "analyzer/comp.h"
#include "analyzer/pgm.h"
#include "analyzer/proj.h"
#include "database/place.h"
#include "runtime/fil.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "reports/report.h"
#include "reports/reportkinds.h"

namespace {

const char cpars_defaultVersion[] = "1.2.4";

struct CparsFlag {
    const char *key;
    unsigned char value;
    unsigned char defaultValue;
};

struct CparsInt {
    const char *key;
    int value;
    int defaultValue;
};

struct CparsList {
    const char *key;
    LsList *items;  // owned texts
    char **array;   // last getter result
};

struct CparsText {
    const char *key;
    char *value;
    const char *defaultValue;  // null: none
};

// Flags and integers in the order the project file holds them.
enum { F_INCLUDECACHE,
       F_LOCALOBJ,
       F_PARAMETER,
       F_HTML,
       F_MEMORY,
       F_METRICSTITLES,
       F_REPORT,
       F_SEP,
       F_TEXT,
       F_COUNT };
CparsFlag cpars_flags[] = {
    {"AnalyzeIncludecache", 1, 1},
    {"AnalyzeLocalobj", 1, 1},
    {"AnalyzeParameter", 1, 1},
    {"Html", 1, 1},
    {"Memory", 0, 0},
    {"MetricsTitles", 1, 1},
    {"Report", 0, 0},
    {"Sep", 0, 0},
    {"Text", 1, 1},
};
static_assert(std::size(cpars_flags) == F_COUNT, "a row for each value before F_COUNT");

// Entities per page a new project's split HTML layout starts with. It differs from the report
// generator's REPORT_SPLIT_DEFAULT on purpose: this is the value a project saves and the user
// edits, that one only stands in where a caller gives none; projects already saved carry 250.
enum { CPARS_SPLIT_NEW_PROJECT = 250 };

enum { I_HTMLOPTION,
       I_SPLITSIZE,
       I_LANGUAGE,
       I_COUNT };
CparsInt cpars_ints[] = {
    {"HtmlOption", REPORT_HTML_ALPHABETIC, REPORT_HTML_ALPHABETIC},
    {"HtmlOptionSplitsize", CPARS_SPLIT_NEW_PROJECT, CPARS_SPLIT_NEW_PROJECT},
    {"Language", CPARS_LANGUAGE_BY_EXTENSION, CPARS_LANGUAGE_BY_EXTENSION},
};
static_assert(std::size(cpars_ints) == I_COUNT, "a row for each value before I_COUNT");

enum { L_DEFINES,
       L_DIRDISABLED,
       L_DIRENABLED,
       L_INCLUDES,
       L_SEARCH,
       L_SOURCES,
       L_SOURCESDISABLED,
       L_COUNT };
CparsList cpars_lists[] = {
    {"Defines", nullptr, nullptr},
    {"DirDisabled", nullptr, nullptr},
    {"DirEnabled", nullptr, nullptr},
    {"Includes", nullptr, nullptr},
    {"Search", nullptr, nullptr},
    {"Sources", nullptr, nullptr},
    {"SourcesDisabled", nullptr, nullptr},
};
static_assert(std::size(cpars_lists) == L_COUNT, "a row for each value before L_COUNT");

enum { T_COMPILER,
       T_DBFILENAME,
       T_HTMLDIRNAME,
       T_EXTC,
       T_EXTCPP,
       T_METRICSFILENAME,
       T_SEPPREFIX,
       T_SOURCELISTFILE,
       T_TEXTFILENAME,
       T_VERSION,
       T_WILDCARDS,
       T_COUNT };
CparsText cpars_texts[] = {
    {"Compiler", nullptr, nullptr},  // default: compDefault()
    {"DbFilename", nullptr, nullptr},
    {"HtmlDirname", nullptr, nullptr},
    {"LanguageExtC", nullptr, "c"},
    {"LanguageExtCpp", nullptr, "cpp cxx cc C"},
    {"MetricsFilename", nullptr, nullptr},
    {"SepPrefix", nullptr, nullptr},
    {"SourceListfile", nullptr, nullptr},
    {"TextFilename", nullptr, nullptr},
    {"Version", nullptr, cpars_defaultVersion},
    {"WildCards", nullptr, nullptr},
};
static_assert(std::size(cpars_texts) == T_COUNT, "a row for each value before T_COUNT");

// The reports a project chooses, in registry order: those with a project key.
std::vector<CparsReportOption> cpars_reports = [] {
    std::vector<CparsReportOption> r;
    for (const ReportKind &k : reportKinds)
        if (k.projectKey)
            r.push_back({k.projectKey, k.title, 0, 1, 1});
    return r;
}();
CparsReportOption *cpars_reportArray = nullptr;

bool cpars_initialised = false;
char *cpars_programVersion = nullptr;
std::string cpars_folder;  // where relative paths start; "" the current folder
std::string cpars_file;    // the project file last opened or saved, absolute; "" none

void cpars_flagSet(int which, int value)
{
    cpars_flags[which].value = static_cast<unsigned char>(value & 0xff);
}

void cpars_textSet(int which, const char *value, const char *tag)
{
    memFree(cpars_texts[which].value, tag);
    cpars_texts[which].value = value ? memStr(value, tag) : nullptr;
}

void cpars_listGet(int which, char ***items, int *count)
{
    CparsList &l = cpars_lists[which];
    memFree(l.array, "cpars_listGet");
    l.array = nullptr;
    int n = lsCount(l.items);
    if (n > 0) {
        l.array = static_cast<char **>(memAlloc(sizeof(char *) * n, "cpars_listGet"));
        int i = 0;
        for (char *item : lsItems<char>(l.items))
            l.array[i++] = item;
    }
    *items = l.array;
    *count = n;
}

void cpars_listSet(int which, char **items, int count)
{
    CparsList &l = cpars_lists[which];
    LsList *fresh = lsCBNew(lsCBFree);
    for (int i = 0; i < count; i++)
        lsAdd(fresh, LS_LAST, memStr(items[i] ? items[i] : "", "cpars_listSet"));
    // The getter's array points into the old list: it goes with it.
    memFree(l.array, "cpars_listSet");
    l.array = nullptr;
    lsDestroy(l.items);
    l.items = fresh;
}

void cpars_defaults()
{
    for (CparsFlag &f : cpars_flags)
        f.value = f.defaultValue;
    for (CparsInt &i : cpars_ints)
        i.value = i.defaultValue;
    for (int i = 0; i < L_COUNT; i++)
        cpars_listSet(i, nullptr, 0);
    for (int i = 0; i < T_COUNT; i++)
        cpars_textSet(i, i == T_COMPILER ? compDefault() : cpars_texts[i].defaultValue,
                      "cparsProjectClose");
}

}  // namespace

void cparsInit(const char *version)
{
    if (cpars_initialised)
        return;
    cpars_initialised = true;
    cpars_programVersion = memStr(version ? version : cpars_defaultVersion, "cparsInit");
    pgmInit();
    reportInit();
    cpars_defaults();
}

int cparsProjectOpen(const char *file)
{
    cparsProjectClose();
    if (projOpen(file) != 0)
        return 1;
    cpars_folder = placeFolderOf(file);
    cpars_file = placeResolve("", file);
    // Flags and integers in the file's order; Sep is read before Text, so the setters'
    // coupling decides which of the two survives.
    const int order[] = {F_INCLUDECACHE, F_LOCALOBJ, F_PARAMETER, F_HTML, -1 - I_HTMLOPTION,
                         -1 - I_SPLITSIZE, -1 - I_LANGUAGE, F_MEMORY, F_METRICSTITLES,
                         F_REPORT, F_SEP, F_TEXT};
    for (int which : order) {
        int v = 0;
        if (which >= 0) {
            if (!projValueBoolRead(cpars_flags[which].key, &v))
                continue;
            if (which == F_SEP)
                cparsSepSet(v);
            else if (which == F_TEXT)
                cparsTextSet(v);
            else
                cpars_flagSet(which, v);
        } else if (projValueIntRead(cpars_ints[-1 - which].key, &v)) {
            cpars_ints[-1 - which].value = v;
        }
    }
    for (CparsList &l : cpars_lists) {
        LsList *values = nullptr;
        if (projValueListStringRead(l.key, &values)) {
            memFree(l.array, "cparsProjectOpen");
            l.array = nullptr;
            lsDestroy(l.items);
            l.items = values;
        }
    }
    for (CparsReportOption &r : cpars_reports) {
        r.value = r.defaultValue;
        int v = 0;
        if (r.kind == 0) {
            if (projValueBoolRead(r.key, &v))
                r.value = v;
        } else if (r.kind == 1) {
            if (projValueIntRead(r.key, &v))
                r.value = v;
        } else {
            printf("Bad kind '%d'\n", r.kind);
        }
    }
    for (int i = 0; i < T_COUNT; i++) {
        char *v = nullptr;
        if (projValueStringRead(cpars_texts[i].key, &v)) {
            cpars_textSet(i, v, "cparsProjectOpen");
            memFree(v, "cparsProjectOpen");
        }
    }
    projClose();
    return 0;
}

int cparsProjectSave(const char *file)
{
    if (projCreate(file) != 0)
        return 1;
    cpars_folder = placeFolderOf(file);
    cpars_file = placeResolve("", file);
    cparsVersionSet(cpars_programVersion);
    if (!cpars_texts[T_COMPILER].value)
        cpars_textSet(T_COMPILER, "", "cparsProjectSave");
    const int order[] = {F_INCLUDECACHE, F_LOCALOBJ, F_PARAMETER, F_HTML, -1 - I_HTMLOPTION,
                         -1 - I_SPLITSIZE, -1 - I_LANGUAGE, F_MEMORY, F_METRICSTITLES,
                         F_REPORT, F_SEP, F_TEXT};
    for (int which : order) {
        if (which >= 0)
            projValueBoolWrite(cpars_flags[which].key, cpars_flags[which].value);
        else
            projValueIntWrite(cpars_ints[-1 - which].key, cpars_ints[-1 - which].value);
    }
    for (CparsList &l : cpars_lists) {
        if (lsCount(l.items) > 0)
            projValueListStringWrite(l.key, l.items);
    }
    for (CparsText &t : cpars_texts) {
        if (t.value)
            projValueStringWrite(t.key, t.value);
    }
    for (CparsReportOption &r : cpars_reports) {
        if (r.kind == 0)
            projValueBoolWrite(r.key, r.value);
        else
            projValueIntWrite(r.key, r.value);
    }
    return projClose();
}

const char *cparsProjectSaveFailure(void)
{
    return projFailure();
}

void cparsProjectClose(void)
{
    cpars_defaults();
    cpars_folder.clear();
    cpars_file.clear();
}

bool cparsKnownKey(const std::string &key)
{
    for (const CparsFlag &f : cpars_flags)
        if (key == f.key)
            return true;
    for (const CparsInt &i : cpars_ints)
        if (key == i.key)
            return true;
    for (const CparsList &l : cpars_lists)
        if (key == l.key)
            return true;
    for (const CparsText &t : cpars_texts)
        if (key == t.key)
            return true;
    for (const CparsReportOption &r : cpars_reports)
        if (key == r.key)
            return true;
    return false;
}

CparsSettings cparsSettingsGet(void)
{
    CparsSettings s;
    for (const CparsFlag &f : cpars_flags)
        s.flags.push_back(f.value);
    for (const CparsInt &i : cpars_ints)
        s.numbers.push_back(i.value);
    for (const CparsList &l : cpars_lists) {
        std::vector<std::string> items;
        for (char *item : lsItems<char>(l.items))
            items.emplace_back(item);
        s.lists.push_back(std::move(items));
    }
    for (const CparsText &t : cpars_texts)
        s.texts.push_back(t.value ? std::optional<std::string>(t.value) : std::nullopt);
    for (const CparsReportOption &r : cpars_reports)
        s.reports.push_back(r.value);
    return s;
}

void cparsSettingsSet(const CparsSettings &s)
{
    // Stored as they were taken: the setters' coupling of Sep and Text is not applied again.
    for (size_t i = 0; i < s.flags.size() && i < std::size(cpars_flags); i++)
        cpars_flags[i].value = s.flags[i];
    for (size_t i = 0; i < s.numbers.size() && i < std::size(cpars_ints); i++)
        cpars_ints[i].value = s.numbers[i];
    for (size_t i = 0; i < s.lists.size() && i < std::size(cpars_lists); i++) {
        std::vector<std::string> copy = s.lists[i];
        std::vector<char *> items;
        for (std::string &item : copy)
            items.push_back(item.data());
        cpars_listSet(static_cast<int>(i), items.data(), static_cast<int>(items.size()));
    }
    for (size_t i = 0; i < s.texts.size() && i < std::size(cpars_texts); i++)
        cpars_textSet(static_cast<int>(i), s.texts[i] ? s.texts[i]->c_str() : nullptr, "cparsSettingsSet");
    for (size_t i = 0; i < s.reports.size() && i < cpars_reports.size(); i++)
        cpars_reports[i].value = s.reports[i];
}

const char *cparsProjectFolder(void)
{
    return cpars_folder.c_str();
}

const char *cparsProjectFile(void)
{
    return cpars_file.c_str();
}

std::string cparsPath(const char *path)
{
    return path && *path ? placeResolve(cpars_folder, path) : std::string();
}

std::string cparsDatabaseName(const std::string &name)
{
    if (name.empty())
        return "";
    char *forced = filName(nullptr, name.c_str(), "vdb", nullptr);
    std::string file = forced ? forced : name;
    memFree(forced, "cparsDatabaseName");
    return file;
}

std::string cparsDatabaseFile(const std::string &folder, const std::string &name)
{
    return name.empty() ? std::string() : cparsDatabaseName(placeResolve(folder, name));
}

CparsOutputNames cparsOutputDefaults(const char *database)
{
    // The database's name less its extension, as the analysis forces ".vdb".
    std::string base = database && *database ? database : "";
    std::string leaf = filLeafPart(base);
    size_t dot = leaf.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(base.size() - (leaf.size() - dot));
    leaf = filLeafPart(base);
    CparsOutputNames n;
    std::string folder = base.empty() ? "reports" : base + "_reports";
    if (leaf.empty())
        leaf = "reports";
    n.htmlDir = folder + "/html";
    n.textFile = folder + "/" + leaf + ".txt";
    n.metricsFile = folder + "/" + leaf + ".csv";
    n.sepPrefix = folder + "/" + leaf;
    return n;
}

std::string cparsNewProjectCompiler(void)
{
#ifdef __linux__
    const char *gcc = "GCC Linux x86-64";
    char **names = nullptr;
    int count = 0;
    compList(&names, &count);
    for (int i = 0; i < count; i++)
        if (names[i] && strCmp(names[i], gcc) == 0)
            return gcc;
#endif
    return compDefault();
}

void cparsProjectNew(const char *database)
{
    cparsDbFilenameSet(database);
    CparsOutputNames n = cparsOutputDefaults(database);
    cparsHtmlDirnameSet(n.htmlDir.c_str());
    cparsTextFilenameSet(n.textFile.c_str());
    cparsMetricsFilenameSet(n.metricsFile.c_str());
    cparsSepPrefixSet(n.sepPrefix.c_str());
    cparsCompilerSet(cparsNewProjectCompiler().c_str());
}

#define CPARS_FLAG(Name, which)                                                   \
    void cpars##Name##Get(unsigned int *out) { *out = cpars_flags[which].value; } \
    void cpars##Name##Set(int value) { cpars_flagSet(which, value); }
CPARS_FLAG(AnalyzeIncludecache, F_INCLUDECACHE)
CPARS_FLAG(AnalyzeLocalobj, F_LOCALOBJ)
CPARS_FLAG(AnalyzeParameter, F_PARAMETER)
CPARS_FLAG(Html, F_HTML)
CPARS_FLAG(Memory, F_MEMORY)
CPARS_FLAG(MetricsTitles, F_METRICSTITLES)
CPARS_FLAG(Report, F_REPORT)
#undef CPARS_FLAG

void cparsSepGet(unsigned int *out)
{
    *out = cpars_flags[F_SEP].value;
}
void cparsSepSet(int value)
{
    cpars_flagSet(F_SEP, value);
    if (value)
        cpars_flagSet(F_TEXT, 0);
}
void cparsTextGet(unsigned int *out) { *out = cpars_flags[F_TEXT].value; }
void cparsTextSet(int value)
{
    cpars_flagSet(F_TEXT, value);
    if (value)
        cpars_flagSet(F_SEP, 0);
}

#define CPARS_INT(Name, which)                                          \
    void cpars##Name##Get(int *out) { *out = cpars_ints[which].value; } \
    void cpars##Name##Set(int value) { cpars_ints[which].value = value; }
CPARS_INT(HtmlOption, I_HTMLOPTION)
CPARS_INT(HtmlOptionSplitsize, I_SPLITSIZE)
CPARS_INT(Language, I_LANGUAGE)
#undef CPARS_INT

#define CPARS_LIST(Name, which)                                                              \
    void cpars##Name##Get(char ***items, int *count) { cpars_listGet(which, items, count); } \
    void cpars##Name##Set(char **items, int count) { cpars_listSet(which, items, count); }
CPARS_LIST(Definelist, L_DEFINES)
CPARS_LIST(DirectoriesDisabledlist, L_DIRDISABLED)
CPARS_LIST(DirectoriesEnabledlist, L_DIRENABLED)
CPARS_LIST(Includelist, L_INCLUDES)
CPARS_LIST(Searchlist, L_SEARCH)
CPARS_LIST(Sourcelist, L_SOURCES)
CPARS_LIST(SourcelistDisabled, L_SOURCESDISABLED)
#undef CPARS_LIST

int cparsSourcelistAdd(const char *path)
{
    CparsList &l = cpars_lists[L_SOURCES];
    if (!l.items)
        l.items = lsCBNew(lsCBFree);
    return lsAdd(l.items, LS_LAST, memStr(path ? path : "", "cparsSourcelistAdd"));
}

#define CPARS_TEXT(Name, which)                                            \
    void cpars##Name##Get(char **out) { *out = cpars_texts[which].value; } \
    void cpars##Name##Set(const char *value) { cpars_textSet(which, value, "cpars" #Name "Set"); }
CPARS_TEXT(Compiler, T_COMPILER)
CPARS_TEXT(DbFilename, T_DBFILENAME)
CPARS_TEXT(HtmlDirname, T_HTMLDIRNAME)
CPARS_TEXT(LanguageExtensionsC, T_EXTC)
CPARS_TEXT(LanguageExtensionsCpp, T_EXTCPP)
CPARS_TEXT(MetricsFilename, T_METRICSFILENAME)
CPARS_TEXT(SepPrefix, T_SEPPREFIX)
CPARS_TEXT(SourceListfile, T_SOURCELISTFILE)
CPARS_TEXT(TextFilename, T_TEXTFILENAME)
CPARS_TEXT(WildCards, T_WILDCARDS)
#undef CPARS_TEXT

void cparsVersionGet(char **out)
{
    if (!cpars_texts[T_VERSION].value)
        cpars_textSet(T_VERSION, cpars_defaultVersion, "cparsVersionGet");
    *out = cpars_texts[T_VERSION].value;
}

void cparsVersionSet(const char *value)
{
    cpars_textSet(T_VERSION, value, "cparsVersionSet");
}

void cparsCompilerList(char ***names, int *count)
{
    compList(names, count);
}

void cparsReportListGet(CparsReportOption **items, int *count)
{
    memFree(cpars_reportArray, "cparsReportListGet");
    cpars_reportArray = static_cast<CparsReportOption *>(
        memCalloc(sizeof(CparsReportOption) * cpars_reports.size(), "cparsReportListGet"));
    for (size_t i = 0; i < cpars_reports.size(); i++) {
        cpars_reportArray[i].key = nullptr;
        cpars_reportArray[i].title = cpars_reports[i].title;
        cpars_reportArray[i].kind = cpars_reports[i].kind;
        cpars_reportArray[i].value = cpars_reports[i].value;
    }
    *items = cpars_reportArray;
    *count = static_cast<int>(cpars_reports.size());
}

void cparsReportListSet(const CparsReportOption *items)
{
    if (!items)
        return;
    for (size_t i = 0; i < cpars_reports.size(); i++)
        cpars_reports[i].value = items[i].value;
}

void cparsReportListApply(void)
{
    reportSelectList(0, nullptr);
    for (const CparsReportOption &r : cpars_reports) {
        if (r.value)
            reportSelect(r.title);
    }
}
