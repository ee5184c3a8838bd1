// startup.cpp - command-line decisions of the browser.
#include "guicore/startup.h"

#include <cstring>

#include "runtime/shown.h"

// Returns at the first argument equal to "-build" and skips null entries. When project is given,
// it receives the next word, or "" when "-build" comes last or the next entry is null. For
// example, {"x", "-build", "a.vdc"} gives true and "a.vdc".
bool startupBuildRequested(int argc, char **argv, std::string *project)
{
    for (int i = 0; i < argc; i++)
        if (argv[i] && strcmp(argv[i], "-build") == 0) {
            if (project)
                *project = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
            return true;
        }
    return false;
}

// The project text goes through strShown once and appears twice, once in the option it echoes and
// once in the command it suggests; the text ends with a newline for standard error.
std::string startupBuildRefusal(const std::string &project)
{
    const std::string shown = strShown(project);
    return "error: '-build " + shown + "' builds nothing: the browser does not analyse a project from its command line; 'vlkc -vdc " + shown + "' does\n";
}

// Walks argv from index 1 and returns at the first word that decides the outcome. So "a b --help"
// gives STARTUP_EXTRA_WORD with bad "b", while "--help a b" gives STARTUP_HELP.
int startupCommandLine(int argc, char **argv, std::string *bad)
{
    // Options GTK takes out of the command line itself, alone or with "=value"; those that
    // take a value may also have it in the next word.
    struct Toolkit {
        const char *name;
        bool value;
    };
    static const Toolkit toolkit[] = {{"--display", true}, {"--class", true}, {"--name", true}, {"--sync", false}, {"--gtk-module", true}, {"--g-fatal-warnings", false}, {"--gtk-debug", true}, {"--gtk-no-debug", true}, {"--gdk-debug", true}, {"--gdk-no-debug", true}};
    int words = 0;
    for (int i = 1; i < argc; i++) {
        if (!argv[i])
            continue;
        std::string arg = argv[i];
        // An empty argument counts as a file word as well.
        if (arg.empty() || arg[0] != '-') {
            // One file to open; a second one would be dropped unsaid.
            if (++words == 2) {
                if (bad)
                    *bad = arg;
                return STARTUP_EXTRA_WORD;
            }
            continue;
        }
        if (arg == "-h" || arg == "-help" || arg == "--help")
            return STARTUP_HELP;
        if (arg == "--version")
            return STARTUP_VERSION;
        // "-build" itself passes here, so the word after it counts as the first file word.
        if (arg == "-build")
            continue;
        // The name is the part before "=", or the whole argument when there is none:
        // "--display=:1" gives "--display". The value itself is never checked.
        size_t eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        const Toolkit *known = nullptr;
        for (const Toolkit &t : toolkit)
            if (name == t.name)
                known = &t;
        if (!known) {
            if (bad)
                *bad = arg;
            return STARTUP_BAD_OPTION;
        }
        // The next word is skipped, so ":1" in "--display :1" is not taken as a file; when the
        // option comes last, the skip just ends the loop.
        if (known->value && eq == std::string::npos)
            i++;  // its value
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

// With cwd "/home/u", "a.vdc" gives "/home/u/a.vdc". A trailing slash on cwd is not doubled, and
// an empty cwd leaves the argument relative.
std::string startupFilePath(const std::string &argument, const std::string &cwd)
{
    if (!argument.empty() && argument[0] == '/')
        return argument;
    if (cwd.empty())
        return argument;
    return cwd.back() == '/' ? cwd + argument : cwd + "/" + argument;
}

int startupSplashPeriod(bool quick) { return quick ? 200 : 3000; }
