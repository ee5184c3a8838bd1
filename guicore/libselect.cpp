// libselect.cpp - library selection: standard library, chosen numbers, settings keys.
#include "guicore/libselect.h"

#include "guicore/inifile.h"

// The first name equal to "standard" wins, so with duplicate names the lowest index is returned.
const char *const LIB_SETTINGS_SECTION = "LIBRARIES_AT_STARTUP";

int libStandardIndex(const std::vector<std::string> &names)
{
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == "standard") return static_cast<int>(i);
    return -1;
}

std::vector<int> libCheckedNumbers(const std::vector<bool> &checked)
{
    std::vector<int> numbers;
    // Numbers are one-based: checked {false, true, true} gives {2, 3}.
    for (size_t i = 0; i < checked.size(); i++)
        if (checked[i]) numbers.push_back(static_cast<int>(i) + 1);
    return numbers;
}

void libSelectAll(std::vector<bool> &checked, int standardIndex)
{
    // With standardIndex -1 every library is checked.
    for (size_t i = 0; i < checked.size(); i++)
        if (static_cast<int>(i) != standardIndex) checked[i] = true;
}

std::string libSettingsKey(const std::string &databasePath, int n) { return databasePath + "_" + std::to_string(n); }

void libSelectionSave(IniFile &ini, const std::string &databasePath, const std::vector<std::string> &names,
                      const std::vector<bool> &checked, int standardIndex)
{
    // CountEntries gives -1 for a missing section, so nothing is deleted then; the count covers
    // every database's keys in the section, so more keys than this database has may be tried, and
    // DeleteEntry passes over absent ones.
    int n = ini.CountEntries(LIB_SETTINGS_SECTION);
    for (int k = 0; k < n; k++) ini.DeleteEntry(LIB_SETTINGS_SECTION, libSettingsKey(databasePath, k));
    int next = 0;
    // Keys are numbered by `next`, not by index, so checked {true, false, true} writes keys _0 and
    // _1 with no gap.
    for (size_t i = 0; i < checked.size() && i < names.size(); i++) {
        if (!checked[i]) continue;
        std::string value = static_cast<int>(i) == standardIndex ? "standard" : names[i];
        ini.WriteString(LIB_SETTINGS_SECTION, libSettingsKey(databasePath, next++), value);
    }
}
