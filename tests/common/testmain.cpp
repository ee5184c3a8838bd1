// testmain.cpp - the entry of every test suite program: a runtime folder of its own, then
// the program's tests.
#include <gtest/gtest.h>

#include "testcommon.h"

int main(int argc, char **argv)
{
    vlktest::keepToOwnRuntimeDir();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
