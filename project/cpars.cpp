// cpars.cpp - project settings, their defaults and the project file.
#include "project/cpars.h"

#include <algorithm>
#include <iterator>

#include <cstdio>
#include <vector>

#include "analyzer/comp.h"
#include "analyzer/pgm.h"
#include "analyzer/proj.h"
#include "database/place.h"
#include "project/reportopts.h"
#include "runtime/fil.h"
#include "runtime/ls.h"
#include "runtime/mem.h"
#include "runtime/str.h"
#include "reports/report.h"
#include "reports/reportkinds.h"

namespace {

// Stored as the program version when cparsInit gets null, and the Version text's default, which
// cparsVersionGet also puts back when the text is null.
const char cpars_defaultVersion[] = "1.2.4";

// A flag's current byte and the byte cpars_defaults puts back.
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

// array is the pointer array last handed out by cpars_listGet; it is freed whenever the list is
// read again or replaced, so a caller's copy lasts only until then.
struct CparsList {
    const char *key;
    LsList *items;  // owned texts
    char **array;   // last getter result
};

// value is an owned copy made by cpars_textSet, or null; defaultValue is what cpars_defaults
// copies in, for every row but Compiler.
struct CparsText {
    const char *key;
    char *value;
    const char *defaultValue;  // null: none
};

// The settings other than the report options' (whose keys are project/reportopts.def's
// REPORT_KEY rows): flags, integers, lists and texts.
enum { F_INCLUDECACHE,
       F_LOCALOBJ,
       F_PARAMETER,
       F_MEMORY,
       F_METRICSTITLES,
       F_COUNT };
// The enum values index this array, so rows must stay in enum order; the static_assert checks only
// that the counts agree.
CparsFlag cpars_flags[] = {
    {"AnalyzeIncludecache", 1, 1},
    {"AnalyzeLocalobj", 1, 1},
    {"AnalyzeParameter", 1, 1},
    {"Memory", 0, 0},
    {"MetricsTitles", 1, 1},
};
static_assert(std::size(cpars_flags) == F_COUNT, "a row for each value before F_COUNT");

enum { I_LANGUAGE,
       I_COUNT };
CparsInt cpars_ints[] = {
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
// Every list starts null and becomes an empty list when cpars_defaults runs.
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
       T_EXTC,
       T_EXTCPP,
       T_SOURCELISTFILE,
       T_VERSION,
       T_WILDCARDS,
       T_COUNT };
// A null default leaves the text null after cpars_defaults, and a null text is not written to the
// project file.
CparsText cpars_texts[] = {
    {"Compiler", nullptr, nullptr},  // default: compDefault()
    {"DbFilename", nullptr, nullptr},
    {"LanguageExtC", nullptr, "c"},
    {"LanguageExtCpp", nullptr, "cpp cxx cc C"},
    {"SourceListfile", nullptr, nullptr},
    {"Version", nullptr, cpars_defaultVersion},
    {"WildCards", nullptr, nullptr},
};
static_assert(std::size(cpars_texts) == T_COUNT, "a row for each value before T_COUNT");

// The report options' keys, one for each REPORT_KEY row: a flag's or number's value, or a
// text (owned; null: none).
struct CparsOption {
    // value holds a flag's or number's setting, text a text option's owned copy; as a
    // namespace-scope array it starts zeroed, texts null, until cpars_defaults runs.
    int value;
    char *text;
};
CparsOption cpars_options[REPKEY_COUNT];

// The project file's keys other than the reports', in the file's order: the flags and
// numbers, the lists, then the texts, each part in the byte order of its keys, which is
// the order stored projects have (Sep before Text, so that the setters' coupling decides
// which of the two a file that sets both keeps).
enum CparsKind { CK_FLAG,
                 CK_INT,
                 CK_LIST,
                 CK_TEXT,
                 CK_OPTION };
struct CparsKey {
    const char *key;
    CparsKind kind;
    int index;  // in the array of its kind (cpars_options for CK_OPTION)
};

// Built once, on the first call, and shared by open, save and cparsKnownKey, so all three walk the
// keys in the same order.
const std::vector<CparsKey> &cpars_fileKeys()
{
    static const std::vector<CparsKey> keys = [] {
        std::vector<CparsKey> numbers, lists, texts;
        for (int i = 0; i < F_COUNT; i++)
            numbers.push_back({cpars_flags[i].key, CK_FLAG, i});
        for (int i = 0; i < I_COUNT; i++)
            numbers.push_back({cpars_ints[i].key, CK_INT, i});
        for (int i = 0; i < L_COUNT; i++)
            lists.push_back({cpars_lists[i].key, CK_LIST, i});
        for (int i = 0; i < T_COUNT; i++)
            texts.push_back({cpars_texts[i].key, CK_TEXT, i});
        // A report option goes with the texts when it is a text, else with the flags and numbers,
        // whose values are all plain ints.
        for (const Repkey &k : repkeyRows)
            (k.kind == REPKEY_TEXT ? texts : numbers).push_back({k.key, CK_OPTION, k.id});
        std::vector<CparsKey> all;
        for (std::vector<CparsKey> *part : {&numbers, &lists, &texts}) {
            // Each part is sorted by itself and then appended, so all number keys come before all
            // list keys, and those before all text keys, whatever their names.
            std::sort(part->begin(), part->end(),
                      [](const CparsKey &a, const CparsKey &b) { return strCmp(a.key, b.key) < 0; });
            all.insert(all.end(), part->begin(), part->end());
        }
        return all;
    }();
    return keys;
}

// The reports a project chooses, in registry order: those with a project key.
std::vector<CparsReportOption> cpars_reports = [] {
    // Only report kinds with a project key get a row; the others have no place in the project
    // file, the settings or the report list.
    std::vector<CparsReportOption> r;
    for (const ReportKind &k : reportKinds)
        if (k.projectKey)
            r.push_back({k.projectKey, k.title, 0, 1, 1});
    return r;
}();
// The array last returned by cparsReportListGet, freed and rebuilt on each call.
CparsReportOption *cpars_reportArray = nullptr;

bool cpars_initialised = false;
char *cpars_programVersion = nullptr;
std::string cpars_folder;  // where relative paths start; "" the current folder
std::string cpars_file;    // the project file last opened or saved, absolute; "" none

void cpars_flagSet(int which, int value)
{
    // Only the low byte is kept: 1 stores 1, 256 stores 0, and 257 stores 1.
    cpars_flags[which].value = static_cast<unsigned char>(value & 0xff);
}

void cpars_textSet(int which, const char *value, const char *tag)
{
    // The old text is freed before the new one is copied; null stores null rather than the row's
    // default.
    memFree(cpars_texts[which].value, tag);
    cpars_texts[which].value = value ? memStr(value, tag) : nullptr;
}

// A flag keeps the low byte, as the other flags do.
void cpars_optionRawSet(int which, int value)
{
    // For example 300 given to a flag stores 44, while a number keeps 300.
    cpars_options[which].value = repkeyRows[which].kind == REPKEY_FLAG ? (value & 0xff) : value;
}

void cpars_listGet(int which, char ***items, int *count)
{
    CparsList &l = cpars_lists[which];
    // Each call frees the array handed out before and builds a new one pointing at the list's own
    // strings, which stay owned by the list; an empty list gives a null array and count 0.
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
    // Each string is copied, a null entry as an empty string, before the old list is destroyed, so
    // items may be the very array cpars_listGet returned for this list.
    LsList *fresh = lsCBNew(lsCBFree);
    for (int i = 0; i < count; i++)
        lsAdd(fresh, LS_LAST, memStr(items[i] ? items[i] : "", "cpars_listSet"));
    // The getter's array points into the old list: it goes with it.
    memFree(l.array, "cpars_listSet");
    l.array = nullptr;
    lsDestroy(l.items);
    l.items = fresh;
}

// Lists become empty lists rather than null, texts get their row defaults (Compiler takes
// compDefault()), and report options get their Repkey defaults with no text; cpars_reports is left
// as it is.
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
    for (const Repkey &k : repkeyRows) {
        // The raw setter is used, not cparsOptionSet, so restoring a default Sep or Text does not
        // clear the other.
        cpars_optionRawSet(k.id, k.defaultValue);
        cparsOptionTextSet(k.id, nullptr);
    }
}

}  // namespace

void cparsInit(const char *version)
{
    // Only the first call does anything; a later call with another version keeps the first.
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
    // Closing first puts every setting back to its default and clears folder and file, so keys the
    // file lacks keep defaults, and a file that fails to open leaves a default project with no
    // folder.
    cparsProjectClose();
    if (projOpen(file) != 0)
        return 1;
    cpars_folder = placeFolderOf(file);
    cpars_file = placeResolve("", file);
    // Each known key is looked up in turn; one the file lacks is skipped and keeps the default set
    // above.
    for (const CparsKey &k : cpars_fileKeys()) {
        int v = 0;
        char *text = nullptr;
        LsList *values = nullptr;
        // A report option is read as a bool or an int by its Repkey kind; a text option falls
        // through to the string read.
        const bool number = k.kind == CK_INT || (k.kind == CK_OPTION && repkeyRows[k.index].kind == REPKEY_NUMBER);
        const bool flag = k.kind == CK_FLAG || (k.kind == CK_OPTION && repkeyRows[k.index].kind == REPKEY_FLAG);
        if (k.kind == CK_LIST) {
            // A list found in the file replaces the whole list, and the list the read returns is
            // kept without a copy.
            if (projValueListStringRead(k.key, &values)) {
                CparsList &l = cpars_lists[k.index];
                memFree(l.array, "cparsProjectOpen");
                l.array = nullptr;
                lsDestroy(l.items);
                l.items = values;
            }
        } else if (flag || number) {
            // Flags are read as bools, numbers as ints; a key that is absent or fails to read is
            // skipped.
            if (!(flag ? projValueBoolRead(k.key, &v) : projValueIntRead(k.key, &v)))
                continue;
            // Report options go through cparsOptionSet, so Sep and Text clear each other as read:
            // with both set in the file, Sep gives Sep 1 and Text 0, then Text gives Text 1 and
            // Sep 0.
            if (k.kind == CK_FLAG)
                cpars_flagSet(k.index, v);
            else if (k.kind == CK_INT)
                cpars_ints[k.index].value = v;
            else
                cparsOptionSet(static_cast<RepkeyId>(k.index), v);
        } else if (projValueStringRead(k.key, &text)) {
            // Both setters copy the text, so the string read from the file is freed afterwards.
            if (k.kind == CK_TEXT)
                cpars_textSet(k.index, text, "cparsProjectOpen");
            else
                cparsOptionTextSet(static_cast<RepkeyId>(k.index), text);
            memFree(text, "cparsProjectOpen");
        }
    }
    // Every report choice is reset to its default first, since cpars_defaults leaves them alone;
    // kind 0 is read as a bool, kind 1 as an int, and any other kind keeps the default after the
    // message.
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
    // The file was only read, so projClose's result is not used and a successful open returns 0.
    projClose();
    return 0;
}

int cparsProjectSave(const char *file)
{
    // On failure nothing changes, folder and file included; on success both follow the new file.
    if (projCreate(file) != 0)
        return 1;
    cpars_folder = placeFolderOf(file);
    cpars_file = placeResolve("", file);
    // The version written is always the running program's, whatever the project held.
    cparsVersionSet(cpars_programVersion);
    // A null text is not written below, so a missing compiler is stored as an empty text and the
    // key is always in the file.
    if (!cpars_texts[T_COMPILER].value)
        cpars_textSet(T_COMPILER, "", "cparsProjectSave");
    // A list key whose list is empty falls to the last branch, finds no text and writes nothing;
    // opening such a file leaves the list empty from the defaults, so the result is the same.
    for (const CparsKey &k : cpars_fileKeys()) {
        const CparsOption *option = k.kind == CK_OPTION ? &cpars_options[k.index] : nullptr;
        const RepkeyKind kind = option ? repkeyRows[k.index].kind : REPKEY_TEXT;
        // Report options are written by their Repkey kind and the others by their own kind, in the
        // same key order that open reads them.
        if (k.kind == CK_FLAG || (option && kind == REPKEY_FLAG))
            projValueBoolWrite(k.key, option ? option->value : cpars_flags[k.index].value);
        else if (k.kind == CK_INT || (option && kind == REPKEY_NUMBER))
            projValueIntWrite(k.key, option ? option->value : cpars_ints[k.index].value);
        else if (k.kind == CK_LIST && lsCount(cpars_lists[k.index].items) > 0)
            projValueListStringWrite(k.key, cpars_lists[k.index].items);
        else if (const char *text = option ? option->text : k.kind == CK_TEXT ? cpars_texts[k.index].value : nullptr)
            projValueStringWrite(k.key, text);
    }
    // Kind 0 is written as a bool and every other kind as an int, so a kind that open only reports
    // on is still saved.
    for (CparsReportOption &r : cpars_reports) {
        if (r.kind == 0)
            projValueBoolWrite(r.key, r.value);
        else
            projValueIntWrite(r.key, r.value);
    }
    // The file is complete only once projClose returns, so its result is what the save returns.
    return projClose();
}

const char *cparsProjectSaveFailure(void)
{
    return projFailure();
}

void cparsProjectClose(void)
{
    // Report options go back to their defaults here too, but cpars_reports keeps its values.
    cpars_defaults();
    cpars_folder.clear();
    cpars_file.clear();
}

bool cparsKnownKey(const std::string &key)
{
    // A key is known when it matches exactly, case included, a settings key or a report's project
    // key.
    for (const CparsKey &k : cpars_fileKeys())
        if (key == k.key)
            return true;
    for (const CparsReportOption &r : cpars_reports)
        if (key == r.key)
            return true;
    return false;
}

CparsSettings cparsSettingsGet(void)
{
    // Each vector lists the plain settings in enum order, so a snapshot is read back by position
    // in cparsSettingsSet.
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
    // The report options' keys after the others of their kind.
    for (const Repkey &k : repkeyRows) {
        // Flag options are narrowed to a byte, as the flags' own storage is.
        const CparsOption &o = cpars_options[k.id];
        if (k.kind == REPKEY_FLAG)
            s.flags.push_back(static_cast<unsigned char>(o.value));
        else if (k.kind == REPKEY_NUMBER)
            s.numbers.push_back(o.value);
        else
            s.texts.push_back(o.text ? std::optional<std::string>(o.text) : std::nullopt);
    }
    for (const CparsReportOption &r : cpars_reports)
        s.reports.push_back(r.value);
    return s;
}

// Entries are matched by position: a shorter vector leaves the remaining settings as they are, and
// extra entries are ignored.
void cparsSettingsSet(const CparsSettings &s)
{
    // Stored as they were taken: the setters' coupling of Sep and Text is not applied again.
    for (size_t i = 0; i < s.flags.size() && i < std::size(cpars_flags); i++)
        cpars_flags[i].value = s.flags[i];
    for (size_t i = 0; i < s.numbers.size() && i < std::size(cpars_ints); i++)
        cpars_ints[i].value = s.numbers[i];
    for (size_t i = 0; i < s.lists.size() && i < std::size(cpars_lists); i++) {
        // cpars_listSet takes char pointers, so the strings are copied into a local vector first;
        // they live until cpars_listSet has made its own copies.
        std::vector<std::string> copy = s.lists[i];
        std::vector<char *> items;
        for (std::string &item : copy)
            items.push_back(item.data());
        cpars_listSet(static_cast<int>(i), items.data(), static_cast<int>(items.size()));
    }
    for (size_t i = 0; i < s.texts.size() && i < std::size(cpars_texts); i++)
        cpars_textSet(static_cast<int>(i), s.texts[i] ? s.texts[i]->c_str() : nullptr, "cparsSettingsSet");
    // The report options' entries follow the plain ones, so each counter starts where
    // cparsSettingsGet began appending them; the first flag option is s.flags[5], after the five
    // flags.
    size_t flag = F_COUNT, number = I_COUNT, text = T_COUNT;
    for (const Repkey &k : repkeyRows) {
        if (k.kind == REPKEY_FLAG && flag < s.flags.size())
            cpars_optionRawSet(k.id, s.flags[flag++]);
        else if (k.kind == REPKEY_NUMBER && number < s.numbers.size())
            cpars_optionRawSet(k.id, s.numbers[number++]);
        else if (k.kind == REPKEY_TEXT && text < s.texts.size()) {
            cparsOptionTextSet(k.id, s.texts[text] ? s.texts[text]->c_str() : nullptr);
            // The counter moves even for a null text, keeping later text options aligned.
            text++;
        }
    }
    for (size_t i = 0; i < s.reports.size() && i < cpars_reports.size(); i++)
        cpars_reports[i].value = s.reports[i];
}

const char *cparsProjectFolder(void)
{
    // The pointer is into cpars_folder and lasts only until the next open, save or close; it is ""
    // when there is no folder.
    return cpars_folder.c_str();
}

const char *cparsProjectFile(void)
{
    return cpars_file.c_str();
}

std::string cparsPath(const char *path)
{
    // A null or empty path gives an empty string rather than the project folder.
    return path && *path ? placeResolve(cpars_folder, path) : std::string();
}

std::string cparsDatabaseName(const std::string &name)
{
    if (name.empty())
        return "";
    // When filName gives null the name is returned as it was; its result is copied before it is
    // freed.
    char *forced = filName(nullptr, name.c_str(), "vdb", nullptr);
    std::string file = forced ? forced : name;
    memFree(forced, "cparsDatabaseName");
    return file;
}

std::string cparsDatabaseFile(const std::string &folder, const std::string &name)
{
    // An empty name gives an empty string, not the folder.
    return name.empty() ? std::string() : cparsDatabaseName(placeResolve(folder, name));
}

CparsOutputNames cparsOutputDefaults(const char *database)
{
    // The database's name less its extension, as the analysis forces ".vdb".
    std::string base = database && *database ? database : "";
    std::string leaf = filLeafPart(base);
    // A leading dot is no extension: for a leaf "app.vdb" dot is 3 and the last four characters of
    // base are erased, but for ".vdb" dot is 0 and nothing goes.
    size_t dot = leaf.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(base.size() - (leaf.size() - dot));
    leaf = filLeafPart(base);
    CparsOutputNames n;
    // For base "proj/app" with leaf "app" the folder is "proj/app_reports" and the text file
    // "proj/app_reports/app.txt"; with no database both folder and leaf are "reports".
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
    // On Linux this compiler is chosen when compList offers it under exactly that name; anywhere
    // else, or when it is absent, compDefault() is used.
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
    // The output names are derived from the database name, so a null database gives paths under
    // "reports".
    cparsDbFilenameSet(database);
    CparsOutputNames n = cparsOutputDefaults(database);
    cparsHtmlDirnameSet(n.htmlDir.c_str());
    cparsTextFilenameSet(n.textFile.c_str());
    cparsMetricsFilenameSet(n.metricsFile.c_str());
    cparsSepPrefixSet(n.sepPrefix.c_str());
    cparsCompilerSet(cparsNewProjectCompiler().c_str());
}

// Each flag gets a getter that widens its stored byte and a setter that keeps the low byte through
// cpars_flagSet.
#define CPARS_FLAG(Name, which)                                                   \
    void cpars##Name##Get(unsigned int *out) { *out = cpars_flags[which].value; } \
    void cpars##Name##Set(int value) { cpars_flagSet(which, value); }
CPARS_FLAG(AnalyzeIncludecache, F_INCLUDECACHE)
CPARS_FLAG(AnalyzeLocalobj, F_LOCALOBJ)
CPARS_FLAG(AnalyzeParameter, F_PARAMETER)
CPARS_FLAG(Memory, F_MEMORY)
CPARS_FLAG(MetricsTitles, F_METRICSTITLES)
#undef CPARS_FLAG

int cparsOption(RepkeyId key)
{
    return cpars_options[key].value;
}

void cparsOptionSet(RepkeyId key, int value)
{
    // Turning Sep or Text on turns the other off; turning one off leaves the other as it is, so
    // Sep 1 then Text 1 leaves Sep 0 and Text 1.
    cpars_optionRawSet(key, value);
    if (key == REPKEY_Sep && value)
        cpars_optionRawSet(REPKEY_Text, 0);
    else if (key == REPKEY_Text && value)
        cpars_optionRawSet(REPKEY_Sep, 0);
}

const char *cparsOptionText(RepkeyId key)
{
    return cpars_options[key].text;
}

void cparsOptionTextSet(RepkeyId key, const char *value)
{
    // The old text is freed first; null clears it.
    memFree(cpars_options[key].text, "cparsOptionTextSet");
    cpars_options[key].text = value ? memStr(value, "cparsOptionTextSet") : nullptr;
}

#define CPARS_OPTION_FLAG(Name)                                                          \
    void cpars##Name##Get(unsigned int *out) { *out = static_cast<unsigned>(cparsOption(REPKEY_##Name)); } \
    void cpars##Name##Set(int value) { cparsOptionSet(REPKEY_##Name, value); }
CPARS_OPTION_FLAG(Html)
CPARS_OPTION_FLAG(Report)
CPARS_OPTION_FLAG(Sep)
CPARS_OPTION_FLAG(Text)
#undef CPARS_OPTION_FLAG

#define CPARS_OPTION_INT(Name, key)                               \
    void cpars##Name##Get(int *out) { *out = cparsOption(key); } \
    void cpars##Name##Set(int value) { cparsOptionSet(key, value); }
CPARS_OPTION_INT(HtmlOption, REPKEY_HtmlOption)
CPARS_OPTION_INT(HtmlOptionSplitsize, REPKEY_HtmlOptionSplitsize)
#undef CPARS_OPTION_INT

void cparsLanguageGet(int *out) { *out = cpars_ints[I_LANGUAGE].value; }
// The language is stored as given, without the low-byte masking of the flags.
void cparsLanguageSet(int value) { cpars_ints[I_LANGUAGE].value = value; }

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
    // The list is created when none exists yet, as before cpars_defaults has run; the path is
    // copied, with null added as an empty string.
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
CPARS_TEXT(LanguageExtensionsC, T_EXTC)
CPARS_TEXT(LanguageExtensionsCpp, T_EXTCPP)
CPARS_TEXT(SourceListfile, T_SOURCELISTFILE)
CPARS_TEXT(WildCards, T_WILDCARDS)
#undef CPARS_TEXT

#define CPARS_OPTION_TEXT(Name)                                                                      \
    void cpars##Name##Get(char **out) { *out = const_cast<char *>(cparsOptionText(REPKEY_##Name)); } \
    void cpars##Name##Set(const char *value) { cparsOptionTextSet(REPKEY_##Name, value); }
CPARS_OPTION_TEXT(HtmlDirname)
CPARS_OPTION_TEXT(MetricsFilename)
CPARS_OPTION_TEXT(SepPrefix)
CPARS_OPTION_TEXT(TextFilename)
#undef CPARS_OPTION_TEXT

void cparsVersionGet(char **out)
{
    // A null version, as cparsSettingsSet can leave, is replaced by the default before it is
    // returned.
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
    // Each call frees the array of the call before, so a caller's pointer lasts only until the
    // next call; keys are left null, so callers get title, kind and value.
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
    // items must have a row for each report, in the order cparsReportListGet gave them; only value
    // is taken.
    for (size_t i = 0; i < cpars_reports.size(); i++)
        cpars_reports[i].value = items[i].value;
}

void cparsReportListApply(void)
{
    // reportSelectList is called with an empty list first, then each report with a nonzero value
    // is selected by title, in registry order.
    reportSelectList(0, nullptr);
    for (const CparsReportOption &r : cpars_reports) {
        if (r.value)
            reportSelect(r.title);
    }
}
