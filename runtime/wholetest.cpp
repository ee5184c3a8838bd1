// wholetest.cpp - the parser of the test hooks' variables (test builds only).
#include "runtime/wholetest.h"

#ifdef VLK_TEST_HOOKS

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

bool whole_testHook(const char *variable, unsigned long *n, std::string *x, unsigned long *xNumber)
{
    const char *spec = std::getenv(variable);
    if (!spec || *spec < '0' || *spec > '9')
        return false;
    char *end = nullptr;
    errno = 0;
    *n = std::strtoul(spec, &end, 10);
    if (errno != 0 || *end != ':')
        return false;
    const char *rest = end + 1;
    if (xNumber) {
        if (*rest < '0' || *rest > '9')
            return false;
        *xNumber = std::strtoul(rest, &end, 10);
        if (errno != 0 || *end != '\0')
            return false;
    }
    if (x)
        *x = rest;
    return true;
}

// Test builds only: a variable "<errno>:<n>" makes the first n calls that *count counts
// fail with that errno. 0, or the errno to fail with.
int whole_testFails(const char *variable, unsigned long *count)
{
    unsigned long error = 0, n = 0;
    if (!whole_testHook(variable, &error, nullptr, &n) || error == 0 || error > INT_MAX)
        return 0;
    return ++*count <= n ? static_cast<int>(error) : 0;
}

#endif
