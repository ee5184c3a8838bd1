// startup.cpp - command-line decisions of the browser.
#include "gui/startup.h"

#include <cstring>

bool startupBuildRequested(int argc, char **argv, std::string *project)
{
    // Scans every entry from argv[0] and skips null ones; the first "-build" with a following
    // non-null argument wins.
    for (int i = 0; i < argc; i++)
        if (argv[i] && strcmp(argv[i], "-build") == 0 && i + 1 < argc && argv[i + 1]) {
            if (project)
                *project = argv[i + 1];
            return true;
        }
    return false;
}

std::string startupFilePath(const std::string &argument, const std::string &cwd)
{
    if (!argument.empty() && argument[0] == '/')
        return argument;
    // An unknown working directory leaves a relative name as given.
    if (cwd.empty())
        return argument;
    // Joins without doubling the slash: cwd "/src" and "a.cpp" give "/src/a.cpp", and cwd "/"
    // gives "/a.cpp".
    return cwd.back() == '/' ? cwd + argument : cwd + "/" + argument;
}

int startupSplashPeriod(bool quick) { return quick ? 200 : 3000; }
