// exit.h - process-ending calls and their optional hooks.
//
// The core sets no hook; a program may (vlkc removes the database it had not finished).
#ifndef VLK_RUNTIME_EXIT_H
#define VLK_RUNTIME_EXIT_H

// Calls the abort hook when one is set, then ends the process abnormally.
[[noreturn]] void exitAbort(void);
void exitSetAbortHook(void (*hook)(void));
[[noreturn]] void exitSuccess(void);
[[noreturn]] void exitFailure(void);
// Sets the function run at normal process end; null clears it.
void exitSetAtExit(void (*fn)(void));
// Installs a handler of SIGINT, SIGTERM, SIGHUP and SIGPIPE that runs fn (which may use
// only async-signal-safe calls) and then ends the process with status 128 + the signal
// (130 for SIGINT).
void exitSetInterrupt(void (*fn)(void));
// A program whose process ends when its one run ends (a command-line tool, not a window
// that runs many) says so at its start. exitLastRun is then 1, and the end of the run may
// leave out work whose only purpose is to hand memory back (it stays reachable). Builds
// with a sanitizer answer 0 always, so that they free everything and leak checking sees
// a clean end.
void exitSetLastRun(void);
int exitLastRun(void);

#endif
