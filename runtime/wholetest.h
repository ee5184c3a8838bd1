// wholetest.h - the test hooks' variables of module whole (test builds only; the hooks
// themselves: runtime/whole.h). The lowest part of the module: every other part reads its
// hooks through this parser. Holds no state. Not for other modules.
#ifndef VLK_RUNTIME_WHOLETEST_H
#define VLK_RUNTIME_WHOLETEST_H

#ifdef VLK_TEST_HOOKS
#include <string>

// The value of a test hook's variable, "<n>:<x>" with n a decimal number. True with *n and
// *x (x as it stands) when the variable is set and of that form; with xNumber, x must be a
// decimal number too, which *xNumber gets.
bool whole_testHook(const char *variable, unsigned long *n, std::string *x, unsigned long *xNumber = nullptr);

// A variable "<errno>:<n>" makes the first n calls that *count counts fail with that errno
// (the caller keeps the count). 0, or the errno to fail with.
int whole_testFails(const char *variable, unsigned long *count);
#endif

#endif
