// exit.h - process-ending calls and their optional hooks.
//
// No component of the system sets a hook; they exist for embedding programs.
#ifndef VLK_RUNTIME_EXIT_H
#define VLK_RUNTIME_EXIT_H

// Calls the abort hook when one is set, then ends the process abnormally.
[[noreturn]] void exitAbort(void);
void exitSetAbortHook(void (*hook)(void));
[[noreturn]] void exitSuccess(void);
[[noreturn]] void exitFailure(void);
// Sets the function run at normal process end; null clears it.
void exitSetAtExit(void (*fn)(void));
// Installs an interrupt handler that runs fn and then ends the process with status 130.
void exitSetInterrupt(void (*fn)(void));

#endif
