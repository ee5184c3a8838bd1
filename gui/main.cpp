// main.cpp - the browser varnlok_c: "-build", the usage, the version and an unknown option
// end before any window, then the toolkit runs the application object.
#include <cstdio>

#include <wx/app.h>

#include "gui/app.h"
#include "gui/cmdserver.h"
#include "guicore/startup.h"
#include "project/cpars.h"
#include "runtime/debug.h"
#include "runtime/kvrhome.h"

wxIMPLEMENT_APP_NO_MAIN(BrowserApp);

int main(int argc, char **argv)
{
    std::string project;
    if (startupBuildRequested(argc, argv, &project)) {
        cparsBuild(project.c_str());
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
        std::fprintf(stderr, "error: unrecognized option '%s'\n\n%s", bad.c_str(), startupUsage().c_str());
        return 1;
    default:
        break;
    }
    kvrhomeInit(argv[0]);
    cmdserverInstall();
    return wxEntry(argc, argv);
}
