// libselect.h - the entity locator's library selection without the toolkit: which library
// is the standard one, the library numbers a choice gives, "Select All", and the settings
// section LIBRARIES_AT_STARTUP that keeps the choice of each database.
//
// Libraries are numbered from 1 in the order of the database's library list; the library
// named "standard" (exact comparison) is the standard library. A database of this build's
// database layer has no libraries at all: the selection then offers nothing.
#ifndef VLK_GUI_LIBSELECT_H
#define VLK_GUI_LIBSELECT_H

#include <string>
#include <vector>

class IniFile;

extern const char *const LIB_SETTINGS_SECTION;  // "LIBRARIES_AT_STARTUP"

// Index of the library named "standard", -1 when there is none.
int libStandardIndex(const std::vector<std::string> &names);
// The numbers (index + 1) of the checked libraries, in library order.
std::vector<int> libCheckedNumbers(const std::vector<bool> &checked);
// Checks every library but the standard one, which keeps its state.
void libSelectAll(std::vector<bool> &checked, int standardIndex);
// The key of entry n of a database: "%s_%d" with the database path.
std::string libSettingsKey(const std::string &databasePath, int n);
// Deletes the database's keys 0 .. (entries of the section - 1), then writes one key per
// checked library, numbered from 0, with its name ("standard" for the standard library).
void libSelectionSave(IniFile &ini, const std::string &databasePath, const std::vector<std::string> &names,
                      const std::vector<bool> &checked, int standardIndex);

#endif
