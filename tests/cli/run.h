// run.h - the program runner of the tests now lives in tests/common/testcommon.h; this
// header keeps the older name (vlktest::Result) for tests still written against it.
#ifndef VLK_TESTS_CLI_RUN_H
#define VLK_TESTS_CLI_RUN_H

#include "tests/common/testcommon.h"

namespace vlktest {
using Result = Outcome;
}  // namespace vlktest

#endif
