// updcheck.h - the check for project sources changed since the last analysis, as the
// "Updated Project Source Files" window runs it: its texts, its order of events and its
// progress, free of windows.
#ifndef VLK_GUI_UPDCHECK_H
#define VLK_GUI_UPDCHECK_H

#include <ctime>
#include <functional>
#include <string>

class Project;

struct UpdatedCheckHooks {
    std::function<void(const std::string &)> label;  // the list's label (progress line)
    std::function<void(const std::string &)> added;  // a modified file, in source order
    std::function<void()> yield;                     // let pending events run
};

// The percentage of j files out of count, in floating point, kept within 0..100.
double updatedPercent(long j, long count);
// "Checking %d Files: %3.0f%% completed,  %d modified".
std::string updatedProgressText(long count, long j, long modified);
// "%d 0f %d Files have been modified since last build".
std::string updatedEndText(long modified, long count);
// "Database Last Updated: <time text>" or "Project Database has not been built".
std::string updatedDatabaseLine(time_t databaseTime);

// Runs the check on the open project: refreshes the database time (through the project's
// hooks), rebuilds the project's modifiedFiles, reports the texts and the files, and ends
// with the project's own check (which sets the database light). True when Analyze should
// be offered: no database, or at least one modified file.
bool updatedFilesRun(Project &project, const UpdatedCheckHooks &hooks);

#endif
