// debug.cpp - the process-wide table of debug settings and bound variables.
#include "runtime/debug.h"

#include "runtime/shown.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Names and values are kept to this many characters.
constexpr size_t debug_maxText = 250;

struct DebugEntry {
    std::string module;  // upper case, or "ALL"
    std::string option;  // upper case
    std::string value;   // as given; "NONE" for an entry made by binding
    int type = 0;        // 0 while recorded and not yet bound
    int *variable = nullptr;
};

// The modules of the system that bind debug options, upper case.
const char *const debug_modules[] = {"MEM", "SYSMEM", "KVRHOME", "SCAN", "PP", "PARS", "MET",
                                     "MACRO", "LEX", "INCL", "DECL", "TYPE", "EVAL", "ASM", "ID",
                                     "VDBW", "VDBF", "CONFIG", "REP", "GUI"};

// The operands of the command lines, as given, for debugWarnUnknown.
std::vector<std::string> &debug_operands()
{
    static std::vector<std::string> operands;
    return operands;
}

std::vector<DebugEntry> &debug_table()
{
    static std::vector<DebugEntry> table;
    return table;
}

std::string debug_upper(const char *text)
{
    std::string s(text ? text : "");
    if (s.size() > debug_maxText)
        s.resize(debug_maxText);
    for (char &c : s)
        c = (char)std::toupper((unsigned char)c);
    return s;
}

// Applies a value to a bound variable by the boolean rule; other values change nothing.
void debug_apply(const std::string &value, int *variable)
{
    if (!variable)
        return;
    std::string v = debug_upper(value.c_str());
    if (v == "TRUE" || v == "ON" || v == "YES" || v == "1")
        *variable = 1;
    else if (v == "FALSE" || v == "OFF" || v == "NO" || v == "0")
        *variable = 0;
}

DebugEntry *debug_find(const std::string &module, const std::string &option)
{
    for (DebugEntry &e : debug_table())
        if (e.module == module && e.option == option)
            return &e;
    return nullptr;
}

void debug_record(const char *moduleText, const char *optionText, const char *valueText)
{
    std::string module = debug_upper(moduleText);
    std::string option = debug_upper(optionText);
    std::string value(valueText);
    if (value.size() > debug_maxText)
        value.resize(debug_maxText);

    if (module == "ALL") {
        // Every entry with this option takes the value, also when ALL was recorded before,
        // so that a later ALL setting overrides an earlier one everywhere.
        for (DebugEntry &e : debug_table()) {
            if (e.option == option && e.module != "ALL") {
                e.value = value;
                debug_apply(value, e.variable);
            }
        }
    }
    if (DebugEntry *e = debug_find(module, option)) {
        e->value = value;
        debug_apply(value, e->variable);
        return;
    }
    debug_table().push_back(DebugEntry{module, option, value, 0, nullptr});
}

// Records an operand of the form module:option or module:option=value.
void debug_recordOperand(const char *operand)
{
    debug_operands().push_back(operand);
    const char *colon = std::strchr(operand, ':');
    if (!colon)
        return;
    std::string module(operand, (size_t)(colon - operand));
    std::string rest(colon + 1);
    size_t eq = rest.find('=');
    if (eq == std::string::npos)
        debug_record(module.c_str(), rest.c_str(), "on");
    else
        debug_record(module.c_str(), rest.substr(0, eq).c_str(), rest.substr(eq + 1).c_str());
}

bool debug_isSwitch(const char *arg)
{
    std::string a = debug_upper(arg);
    return a == "-DEBUG" || a == "-KVRDEBUG";
}

bool debug_envSet(const char *module, const char *option)
{
    std::string name = std::string("DEBUG_") + module + "_" + option;
    if (std::getenv(name.c_str()))
        return true;
    std::string upper = debug_upper(name.c_str());
    return upper != name && std::getenv(upper.c_str());
}

}  // namespace

void debugArgs(int *argc, char **argv)
{
    int out = 1;
    for (int i = 1; i < *argc; i++) {
        if (debug_isSwitch(argv[i])) {
            if (i + 1 < *argc)
                debug_recordOperand(argv[++i]);
            continue;
        }
        argv[out++] = argv[i];
    }
    if (*argc > 0) {
        *argc = out;
        argv[out] = nullptr;
    }
}

const char *debugArgsLacking(int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        if (!debug_isSwitch(argv[i]))
            continue;
        if (i + 1 >= argc)
            return argv[i];
        i++;  // its operand, whatever it looks like
    }
    return nullptr;
}

const char *debugArgsEmpty(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; i++) {
        if (!debug_isSwitch(argv[i]))
            continue;
        if (!*argv[i + 1])
            return argv[i];
        i++;  // its operand, whatever it looks like
    }
    return nullptr;
}

int debugFlag(const char *moduleText, const char *optionText, int type, int *variable)
{
    std::string module = debug_upper(moduleText);
    std::string option = debug_upper(optionText);
    if (module == "ALL" || option == "ALL")
        return 0;
    if (DebugEntry *e = debug_find(module, option)) {
        e->type = type;
        e->variable = variable;
        debug_apply(e->value, variable);
        return 1;
    }
    if (debug_envSet(moduleText ? moduleText : "", optionText ? optionText : "")) {
        if (variable)
            *variable = 1;
        return 2;
    }
    debug_table().push_back(DebugEntry{module, option, "NONE", type, variable});
    if (DebugEntry *all = debug_find("ALL", option))
        debug_apply(all->value, variable);
    return 3;
}

int debugWarnUnknown(void)
{
    int warnings = 0;
    for (const std::string &operand : debug_operands()) {
        size_t colon = operand.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "Warning: debug option '%s' is not module:option; ignored\n",
                         strShown(operand).c_str());
            warnings++;
            continue;
        }
        std::string module = operand.substr(0, colon);
        std::string upper = debug_upper(module.c_str());
        bool known = upper == "ALL";
        for (const char *m : debug_modules)
            known = known || upper == m;
        if (!known) {
            std::fprintf(stderr, "Warning: unknown debug module '%s' in '%s'\n", strShown(module).c_str(),
                         strShown(operand).c_str());
            warnings++;
        }
    }
    std::fflush(stderr);
    return warnings;
}
