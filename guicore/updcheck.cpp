// updcheck.cpp - the updated-files check.
#include "guicore/updcheck.h"

#include <cstdio>

#include "guicore/dirhelp.h"
#include "guicore/project.h"

// A count of zero or less gives 100. For j = 25 and count = 200, the result is 12.5.
double updatedPercent(long j, long count)
{
    if (count <= 0)
        return 100.0;
    double p = (double)j * 100.0 / (double)count;
    return p < 0.0 ? 0.0 : p > 100.0 ? 100.0
                                     : p;
}

// For count 200, j 20 and modified 3: "Checking 200 Files:  10% completed,  3 modified". Longer
// text is cut at 159 characters.
std::string updatedProgressText(long count, long j, long modified)
{
    char text[160];
    snprintf(text, sizeof text, "Checking %ld Files: %3.0f%% completed,  %ld modified", count,
             updatedPercent(j, count), modified);
    return text;
}

std::string updatedEndText(long modified, long count)
{
    char text[160];
    snprintf(text, sizeof text, "%ld 0f %ld Files have been modified since last build", modified,
             count);
    return text;
}

std::string updatedDatabaseLine(time_t databaseTime)
{
    if (databaseTime < 0)
        return "Project Database has not been built";
    return "Database Last Updated: " + timeText(databaseTime);
}

// dbTime starts at -1, the value taken as no database. On that path modifiedFiles is not cleared
// and Analyze is offered. The first yield runs before anything is read.
bool updatedFilesRun(Project &project, const UpdatedCheckHooks &hooks)
{
    auto label = [&](const std::string &t) {
        if (hooks.label)
            hooks.label(t);
    };
    auto yield = [&]() {
        if (hooks.yield)
            hooks.yield();
    };
    yield();
    time_t dbTime = -1;
    fileModTime(project.DatabasePath(), dbTime);
    project.SetDatabaseTimeExternally(dbTime);
    bool analyze = false;
    if (dbTime < 0) {
        label("No Files in Database, has not been built");
        analyze = true;
    } else {
        project.modifiedFiles.clear();
        // A snapshot, list-file sources included: the events let through may not change
        // the list being walked.
        std::vector<std::string> sources = project.Sources();
        long count = (long)sources.size();
        label("Checking " + std::to_string(count) + " Files......");
        for (long j = 0; j < count; j++) {
            time_t t = -1;
            // A file whose time cannot be read is not counted. The comparison is strict, so a file
            // stamped the same second as the database counts as unmodified.
            if (fileModTime(project.Resolve(sources[(size_t)j]), t) && t > dbTime) {
                project.modifiedFiles.push_back(sources[(size_t)j]);
                if (hooks.added)
                    hooks.added(sources[(size_t)j]);
                yield();
            }
            // Progress goes out at j = 10, 20, ..., so a list of 10 files or fewer shows only the
            // opening and closing labels.
            if (j > 0 && j % 10 == 0) {
                label(updatedProgressText(count, j, (long)project.modifiedFiles.size()));
                yield();
            }
        }
        label(updatedEndText((long)project.modifiedFiles.size(), count));
        analyze = !project.modifiedFiles.empty();
    }
    // This runs on both paths, last, once modifiedFiles is rebuilt.
    project.CheckModifiedFiles(0);
    return analyze;
}
