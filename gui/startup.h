// startup.h - the browser's command-line decisions, without the toolkit.
#ifndef VLK_GUI_STARTUP_H
#define VLK_GUI_STARTUP_H

#include <string>

#define VLK_PRODUCT_TITLE "Varnlok for C++"
#define VLK_PRODUCT_VERSION "1.2.7"

// The first argument exactly "-build" that has a further argument: true, and that argument
// in *project. A "-build" that is the last argument is ignored.
bool startupBuildRequested(int argc, char **argv, std::string *project);

// The file named on the command line as a path: absolute when it begins with "/", else the
// working directory and the name joined with "/".
std::string startupFilePath(const std::string &argument, const std::string &workingDirectory);

// The splash window's display time in milliseconds: 3000, or 200 under the test option
// (debug option gui:quicksplash).
int startupSplashPeriod(bool quick);

#endif
