// exit.cpp - process-ending calls and their optional hooks.
#include "runtime/exit.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

static void (*exit_abortHook)(void) = nullptr;
static void (*exit_atExitFn)(void) = nullptr;
static bool exit_atExitRegistered = false;
static void (*volatile exit_interruptFn)(void) = nullptr;
static pthread_t exit_interruptThread;  // the thread that set the hook

void exitAbort(void)
{
    if (exit_abortHook)
        exit_abortHook();
    // The fatal messages that lead here go to standard output; abort does not flush it.
    std::fflush(nullptr);
    std::abort();
}

void exitSetAbortHook(void (*hook)(void))
{
    exit_abortHook = hook;
}

void exitSuccess(void)
{
    std::exit(0);
}

void exitFailure(void)
{
    std::exit(1);
}

static void exit_runAtExit(void)
{
    if (exit_atExitFn)
        exit_atExitFn();
}

void exitSetAtExit(void (*fn)(void))
{
    exit_atExitFn = fn;
    // One wrapper is registered, by the first non-null function; later calls only replace it.
    if (fn && !exit_atExitRegistered) {
        exit_atExitRegistered = true;
        std::atexit(exit_runAtExit);
    }
}

static void exit_onInterrupt(int signal)
{
    // A signal that another thread took (a toolkit's worker) goes to the thread that set
    // the hook, and waits there while that thread blocks it (a commit's renames): the hook
    // never runs beside that thread's work on what the hook removes.
    if (!pthread_equal(pthread_self(), exit_interruptThread)) {
        pthread_kill(exit_interruptThread, signal);
        return;
    }
    if (exit_interruptFn)
        exit_interruptFn();
    // An interrupted run did not succeed. The signal may have arrived anywhere (inside
    // stdio or malloc), so the process ends without running the at-exit work: by the
    // signal itself, so that a shell or a caller sees what ended it (a loop of runs stops
    // at Ctrl-C). The signal is blocked while its handler runs: raised again under the
    // default action, it ends the process once it is unblocked.
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + signal);
}

void exitEndingSignals(sigset_t *set)
{
    sigemptyset(set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                       SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT})
        sigaddset(set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; signal++)
        sigaddset(set, signal);
}

void exitSetInterrupt(void (*fn)(void))
{
    exit_interruptFn = fn;
    exit_interruptThread = pthread_self();
    struct sigaction action { };
    action.sa_handler = exit_onInterrupt;
    // One signal's hook is not interrupted by another's. A thread that only hands the
    // signal on goes on with what it was doing.
    exitEndingSignals(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal = 1; signal < NSIG; signal++) {
        if (sigismember(&action.sa_mask, signal) != 1)
            continue;
        // A signal ignored when the program started stays ignored: whoever started it
        // (nohup, a shell's background job) asked for the run to outlive that signal. One
        // the program handles itself is its own to handle.
        struct sigaction before { };
        if (sigaction(signal, nullptr, &before) == 0 && !(before.sa_flags & SA_SIGINFO) &&
            (before.sa_handler == SIG_DFL || before.sa_handler == exit_onInterrupt))
            sigaction(signal, &action, nullptr);
    }
}

// Whether the build runs under AddressSanitizer (GCC says so with a macro, clang with a
// feature test).
#if defined(__SANITIZE_ADDRESS__)
#define EXIT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EXIT_SANITIZED 1
#endif
#endif
#ifndef EXIT_SANITIZED
#define EXIT_SANITIZED 0
#endif

static bool exit_lastRun = false;

void exitSetLastRun(void)
{
    exit_lastRun = true;
}

int exitLastRun(void)
{
    return exit_lastRun && !EXIT_SANITIZED ? 1 : 0;
}
