// startup.h - the browser's command-line decisions, without the toolkit.
#ifndef VLK_GUI_STARTUP_H
#define VLK_GUI_STARTUP_H

#include <string>

#include "runtime/version.h"

#define VLK_PRODUCT_TITLE "Varnlok for C++"
#define VLK_PRODUCT_VERSION VLK_VERSION

// The first argument exactly "-build": true, and the argument after it in *project (empty
// when "-build" is the last argument: an option without its value, which the browser
// refuses). The browser builds no project from its command line: "-build" always ends it
// with exit code 1, saying why.
bool startupBuildRequested(int argc, char **argv, std::string *project);
// What the browser says when "-build" names a project, for standard error.
std::string startupBuildRefusal(const std::string &project);

// What the command line asks for before any window (debug options already taken out):
// STARTUP_HELP for -h, -help or --help, STARTUP_VERSION for --version, STARTUP_BAD_OPTION
// for an option that neither the browser nor the toolkit knows (*bad then names it; the
// toolkit's own, as --display=:1 or --display :1, are left to it), STARTUP_EXTRA_WORD for a
// second file name (*bad names it: the browser opens one), else STARTUP_RUN. The first of
// them counts.
enum { STARTUP_RUN,
       STARTUP_HELP,
       STARTUP_VERSION,
       STARTUP_BAD_OPTION,
       STARTUP_EXTRA_WORD };
int startupCommandLine(int argc, char **argv, std::string *bad);
// The usage text, ending with an empty line.
std::string startupUsage(void);

// The file named on the command line as a path: absolute when it begins with "/", else the
// working directory and the name joined with "/".
std::string startupFilePath(const std::string &argument, const std::string &workingDirectory);

// The splash window's display time in milliseconds: 3000, or 200 under the test option
// (debug option gui:quicksplash).
int startupSplashPeriod(bool quick);

#endif
