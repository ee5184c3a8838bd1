// exit.h - process-ending calls and their optional hooks.
//
// The core sets no hook; a program may (vlkc removes the database it had not finished).
#ifndef VLK_RUNTIME_EXIT_H
#define VLK_RUNTIME_EXIT_H

#include <signal.h>

// Calls the abort hook when one is set, then ends the process abnormally.
[[noreturn]] void exitAbort(void);
void exitSetAbortHook(void (*hook)(void));
[[noreturn]] void exitSuccess(void);
[[noreturn]] void exitFailure(void);
// Sets the function run at normal process end; null clears it.
void exitSetAtExit(void (*fn)(void));
// The signals that end a process by their default action and that come from outside it
// (kill, a terminal, a limit reached): SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGABRT,
// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR,
// SIGSTKFLT and the real-time signals. The faults of the program itself (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS) are none of them: the system delivers a fault at once,
// whatever is blocked, and a program that faulted has no state left to trust with removing
// files. Those that only stop the process, or that it ignores by default (SIGCHLD,
// SIGWINCH, SIGURG, SIGCONT), are none either. *set gets exactly these.
void exitEndingSignals(sigset_t *set);
// Installs a handler of the ending signals (exitEndingSignals) that runs fn (which may use
// only async-signal-safe calls) in the thread that called this, and then ends the process
// by the signal itself (its default action restored and the signal raised again), so that
// a shell or a caller sees the death by that signal. Another thread that takes one of these
// signals hands it to that thread, where it waits while that thread blocks it: what that
// thread does with the signals blocked (wholeCommit's renames) completes first, whichever
// thread the system gave the signal to. Set it from the thread that runs the program's
// work (main). A signal that is ignored when this is called (the program was started so:
// nohup, a shell's background job) stays ignored and gets no handler; one the program
// handles itself already (its own alarm, say) keeps its handler.
void exitSetInterrupt(void (*fn)(void));
// A program whose process ends when its one run ends (a command-line tool, not a window
// that runs many) says so at its start. exitLastRun is then 1, and the end of the run may
// leave out work whose only purpose is to hand memory back (it stays reachable). Builds
// with a sanitizer answer 0 always, so that they free everything and leak checking sees
// a clean end.
void exitSetLastRun(void);
int exitLastRun(void);

#endif
