// exit.cpp - process-ending calls and their optional hooks.
#include "runtime/exit.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

static void (*exit_abortHook)(void) = nullptr;
static void (*exit_atExitFn)(void) = nullptr;
static bool exit_atExitRegistered = false;
static void (*volatile exit_interruptFn)(void) = nullptr;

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
    if (exit_interruptFn)
        exit_interruptFn();
    // An interrupted run did not succeed. The signal may have arrived anywhere (inside
    // stdio or malloc), so the process ends without running the at-exit work.
    _exit(128 + signal);
}

void exitSetInterrupt(void (*fn)(void))
{
    exit_interruptFn = fn;
    struct sigaction action { };
    action.sa_handler = exit_onInterrupt;
    sigemptyset(&action.sa_mask);
    // One signal's hook is not interrupted by another's.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaction(signal, &action, nullptr);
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
