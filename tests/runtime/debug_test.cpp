// Debug options: taking the switches out of a command line, binding, ALL and the environment.
#include "runtime/debug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs debugArgs over a copy of args and returns what is left (argv[argc] must be null).
std::vector<std::string> takeOut(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = (int)args.size();
    debugArgs(&argc, argv.data());
    EXPECT_EQ(argv[argc], nullptr);
    return std::vector<std::string>(argv.begin(), argv.begin() + argc);
}

struct ArgsCase {
    std::vector<std::string> args;
    std::vector<std::string> left;
    const char *module;  // binding checked afterwards (each case its own module)
    const char *option;
    int initial;
    int expected;
};

TEST(DebugArgs, SwitchesAreTakenOutAndRecorded)
{
    const ArgsCase cases[] = {
        {{"prog", "-debug", "argsA:trace", "x.c"}, {"prog", "x.c"}, "argsA", "trace", 0, 1},
        {{"prog", "-KVRDEBUG", "argsB:stats=no"}, {"prog"}, "argsB", "stats", 1, 0},
        {{"prog", "x.c", "-DEBUG"}, {"prog", "x.c"}, "argsC", "trace", 5, 5},
        {{"prog", "-DEBUG", "argsD"}, {"prog"}, "argsD", "on", 5, 5},
        {{"prog", "-DeBuG", "argsE:opt=maybe", "a", "b"}, {"prog", "a", "b"}, "argsE", "opt", 1, 1},
        {{"prog", "-KvrDebug", "argsF:opt=YES", "-q"}, {"prog", "-q"}, "argsF", "opt", 0, 1},
        // The operand is taken whatever it looks like, even another switch.
        {{"prog", "-DEBUG", "-DEBUG", "argsG:x"}, {"prog", "argsG:x"}, "argsG", "x", 0, 0},
        {{"prog", "-debugx", "argsH:x"}, {"prog", "-debugx", "argsH:x"}, "argsH", "x", 0, 0},
        {{"prog", "-DEBUG", "argsI:Opt=off", "-DEBUG", "ARGSI:OPT=true"}, {"prog"}, "argsi", "opt", 0, 1},
        {{"prog", "-DEBUG", "argsJ:opt=0"}, {"prog"}, "argsJ", "opt", 1, 0},
    };
    for (const ArgsCase &c : cases) {
        SCOPED_TRACE(c.args[1]);
        EXPECT_EQ(takeOut(c.args), c.left);
        int variable = c.initial;
        debugFlag(c.module, c.option, DEBUG_TYPE_BOOL, &variable);
        EXPECT_EQ(variable, c.expected) << c.module << ":" << c.option;
    }
}

// A switch is without its operand only as the last argument that no switch before takes.
TEST(DebugArgs, SwitchWithoutItsOperand)
{
    struct Case {
        std::vector<std::string> args;
        const char *lacking;  // null: none
    };
    const Case cases[] = {
        {{"prog"}, nullptr},
        {{"prog", "x.c", "-DEBUG"}, "-DEBUG"},
        {{"prog", "-kvrdebug"}, "-kvrdebug"},
        {{"prog", "-DEBUG", "mem:stats"}, nullptr},
        {{"prog", "-DEBUG", "-DEBUG"}, nullptr},  // the second is the first's operand
        {{"prog", "-DEBUG", "-DEBUG", "-KVRDEBUG"}, "-KVRDEBUG"},
        {{"prog", "-debugx"}, nullptr},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.args;
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        const char *lacking = debugArgsLacking((int)argv.size(), argv.data());
        EXPECT_EQ(lacking ? std::string(lacking) : std::string("(none)"), c.lacking ? c.lacking : "(none)")
            << c.args.back();
    }
}

TEST(DebugArgs, EmptyCommandLine)
{
    EXPECT_EQ(takeOut({"prog"}), std::vector<std::string>{"prog"});
}

TEST(DebugFlag, SettingsAfterBindingReachTheVariable)
{
    int trace = 0;
    debugFlag("late", "trace", DEBUG_TYPE_BOOL, &trace);
    EXPECT_EQ(trace, 0);
    takeOut({"prog", "-DEBUG", "late:trace"});
    EXPECT_EQ(trace, 1);
    takeOut({"prog", "-DEBUG", "LATE:TRACE=false"});
    EXPECT_EQ(trace, 0);
    takeOut({"prog", "-DEBUG", "late:trace=perhaps"});
    EXPECT_EQ(trace, 0);
}

TEST(DebugFlag, AllReachesEveryModuleEarlierAndLater)
{
    int a = 0, b = 0, c = 0, other = 0;
    debugFlag("allA", "allopt", DEBUG_TYPE_BOOL, &a);
    debugFlag("allB", "allopt", DEBUG_TYPE_BOOL, &b);
    debugFlag("allA", "otheropt", DEBUG_TYPE_BOOL, &other);
    takeOut({"prog", "-DEBUG", "ALL:allopt=on"});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(other, 0);
    debugFlag("allC", "allopt", DEBUG_TYPE_BOOL, &c);
    EXPECT_EQ(c, 1);
    // A second ALL setting overrides the first everywhere.
    takeOut({"prog", "-DEBUG", "all:allopt=off"});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    // A module's own setting after ALL wins for that module only.
    takeOut({"prog", "-DEBUG", "allB:allopt"});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // Binding the module ALL does nothing.
    int none = 7;
    debugFlag("ALL", "allopt", DEBUG_TYPE_BOOL, &none);
    EXPECT_EQ(none, 7);
}

TEST(DebugFlag, EnvironmentGivenSpellingThenUpperCase)
{
    struct EnvCase {
        const char *variable;  // set to "0": any value counts as on
        const char *module;
        const char *option;
        int expected;
    };
    const EnvCase cases[] = {
        {"DEBUG_envLex_trace", "envLex", "trace", 1},
        {"DEBUG_ENVUP_TRACE", "envUp", "trace", 1},
        {"DEBUG_envOther_trace", "envNone", "trace", 4},
    };
    for (const EnvCase &c : cases) {
        setenv(c.variable, "0", 1);
        int variable = 4;
        debugFlag(c.module, c.option, DEBUG_TYPE_BOOL, &variable);
        EXPECT_EQ(variable, c.expected) << c.variable;
        unsetenv(c.variable);
    }
    // A recorded setting goes before the environment.
    setenv("DEBUG_envRec_trace", "1", 1);
    takeOut({"prog", "-DEBUG", "envRec:trace=off"});
    int variable = 1;
    debugFlag("envRec", "trace", DEBUG_TYPE_BOOL, &variable);
    EXPECT_EQ(variable, 0);
    unsetenv("DEBUG_envRec_trace");
}

TEST(DebugFlag, ManySettingsAndBindings)
{
    // More than the hundred entries a fixed table would hold.
    std::vector<int> vars(300, 0);
    for (int i = 0; i < 300; i++) {
        std::string module = "many" + std::to_string(i);
        takeOut({"prog", "-DEBUG", module + ":opt"});
    }
    for (int i = 0; i < 300; i++) {
        std::string module = "many" + std::to_string(i);
        debugFlag(module.c_str(), "opt", DEBUG_TYPE_BOOL, &vars[i]);
        ASSERT_EQ(vars[i], 1) << module;
    }
}

}  // namespace
