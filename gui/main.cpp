// main.cpp - the browser varnlok_c: "-build", the usage, the version, an unknown option, an
// option without its value and a second file end before any window, then the toolkit runs
// the application object.
#include <cstdio>

#include <wx/app.h>

#include "gui/app.h"
#include "gui/cmdserver.h"
#include "guicore/startup.h"
#include "project/cpars.h"
#include "runtime/debug.h"
#include "runtime/exit.h"
#include "runtime/kvrhome.h"
#include "runtime/shown.h"
#include "runtime/whole.h"

wxIMPLEMENT_APP_NO_MAIN(BrowserApp);

// A usage error: the message and the usage on standard error, exit code 1.
static int main_usageError(const std::string &message)
{
    std::fprintf(stderr, "error: %s\n\n%s", message.c_str(), startupUsage().c_str());
    return 1;
}

int main(int argc, char **argv)
{
    // An option without its value does nothing without a word otherwise: "-build" as the
    // last argument would start the browser, a trailing "-DEBUG" would be dropped.
    if (const char *lacking = debugArgsLacking(argc, argv))
        return main_usageError("option '" + strShown(lacking) + "' needs a value");
    if (const char *empty = debugArgsEmpty(argc, argv))
        return main_usageError("the value of option '" + strShown(empty) + "' is empty");
    std::string project;
    if (startupBuildRequested(argc, argv, &project)) {
        if (project.empty())
            return main_usageError("option '-build' needs a project file");
        cparsBuild(project.c_str());
        std::fputs(startupBuildRefusal(project).c_str(), stderr);
        return 1;
    }
    debugArgs(&argc, argv);
    debugWarnUnknown();
    // Answered before the toolkit starts: no display is needed for them.
    std::string bad;
    switch (startupCommandLine(argc, argv, &bad)) {
    case STARTUP_HELP:
        std::fputs(startupUsage().c_str(), stdout);
        return 0;
    case STARTUP_VERSION:
        std::printf("varnlok_c %s\n", VLK_PRODUCT_VERSION);
        return 0;
    case STARTUP_BAD_OPTION:
        return main_usageError("unrecognized option '" + strShown(bad) + "'");
    case STARTUP_EXTRA_WORD:
        return main_usageError("unexpected argument '" + strShown(bad) + "': the browser opens one file");
    default:
        break;
    }
    kvrhomeInit(argv[0]);
    cmdserverInstall();
    // The signals that end a program (SIGINT, SIGTERM, SIGQUIT...: runtime/exit.h),
    // whichever thread the system gives them to (the toolkit starts several), are handled
    // in this one, once a commit of files it is putting in place has ended: the temporaries
    // still held are removed and the browser ends by the signal.
    exitSetInterrupt(wholeTempDiscard);
    return wxEntry(argc, argv);
}
