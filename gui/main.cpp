// main.cpp - the browser varnlok_c: "-build" ends before any window, then the toolkit runs
// the application object.
#include <wx/app.h>

#include "gui/app.h"
#include "gui/cmdserver.h"
#include "gui/startup.h"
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
    kvrhomeInit(argv[0]);
    cmdserverInstall();
    return wxEntry(argc, argv);
}
