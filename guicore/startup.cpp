// startup.cpp - command-line decisions of the browser.
#include "guicore/startup.h"

#include <cstring>

bool startupBuildRequested(int argc, char **argv, std::string *project)
{
    for (int i = 0; i < argc; i++)
        if (argv[i] && strcmp(argv[i], "-build") == 0 && i + 1 < argc && argv[i + 1]) {
            if (project)
                *project = argv[i + 1];
            return true;
        }
    return false;
}

int startupCommandLine(int argc, char **argv, std::string *bad)
{
    // Options GTK takes out of the command line itself, alone or with "=value".
    static const char *const toolkit[] = {"--display", "--class", "--name", "--sync", "--gtk-module",
                                          "--g-fatal-warnings", "--gtk-debug", "--gtk-no-debug",
                                          "--gdk-debug", "--gdk-no-debug"};
    for (int i = 1; i < argc; i++) {
        if (!argv[i] || argv[i][0] != '-')
            continue;
        std::string arg = argv[i];
        if (arg == "-h" || arg == "-help" || arg == "--help")
            return STARTUP_HELP;
        if (arg == "--version")
            return STARTUP_VERSION;
        if (arg == "-build")
            continue;
        std::string name = arg.substr(0, arg.find('='));
        bool known = false;
        for (const char *t : toolkit)
            known = known || name == t;
        if (!known) {
            if (bad)
                *bad = arg;
            return STARTUP_BAD_OPTION;
        }
    }
    return STARTUP_RUN;
}

std::string startupUsage(void)
{
    return std::string("varnlok_c v") + VLK_PRODUCT_VERSION +
           "\n"
           "\n"
           "usage:\n"
           "  varnlok_c [project.vdc | database.vdb] [-DEBUG module:option]\n"
           "  varnlok_c -h | --help | --version\n"
           "\n";
}

std::string startupFilePath(const std::string &argument, const std::string &cwd)
{
    if (!argument.empty() && argument[0] == '/')
        return argument;
    if (cwd.empty())
        return argument;
    return cwd.back() == '/' ? cwd + argument : cwd + "/" + argument;
}

int startupSplashPeriod(bool quick) { return quick ? 200 : 3000; }
