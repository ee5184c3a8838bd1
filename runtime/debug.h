// debug.h - debug options: per-module switches recorded from the command line and bound
// to the modules' own int variables.
//
// A program hands its command line to debugArgs, which removes every "-DEBUG" or
// "-KVRDEBUG" switch (compared without regard to case) with its operand and records the
// operand, module:option or module:option=value (value "on" when none is given). A module
// binds an int variable to a (module, option) pair with debugFlag, usually in its init
// routine; the variable then follows the recorded value, and settings recorded later reach
// it at once. Module "ALL" stands for every module with that option.
//
// Names are compared upper-cased. Boolean values: TRUE, ON, YES, 1 set the variable to 1;
// FALSE, OFF, NO, 0 set it to 0; anything else leaves it as it is. Without a recorded
// setting, the environment variable DEBUG_<module>_<option> (as the caller spelled the
// names, else upper case) sets the variable to 1 whatever its value.
//
// The table is process-wide, grows as needed and is never released. It takes its memory
// from the C library directly, because the tagged allocator binds its own options here.
#ifndef VLK_RUNTIME_DEBUG_H
#define VLK_RUNTIME_DEBUG_H

// Kind of a bound variable.
enum { DEBUG_TYPE_BOOL = 1 };

// Removes the debug switches and their operands from argv[1..], records the operands,
// shrinks *argc and sets argv[*argc] to null.
void debugArgs(int *argc, char **argv);
// The debug switch of argv[1..] that has no operand, as debugArgs would read them: the last
// argument, when it is a switch and not the operand of the switch before it. Null when
// there is none. debugArgs drops it; a program refuses it as an option without its value.
const char *debugArgsLacking(int argc, char **argv);
// The debug switch of argv[1..] whose operand is the empty word, as debugArgs would read
// them (null when there is none): it would record nothing, so a program refuses it as an
// option with an empty value.
const char *debugArgsEmpty(int argc, char **argv);

// Binds variable to (module, option) and gives it the setting that applies, if any.
// The result carries no meaning.
int debugFlag(const char *module, const char *option, int type, int *variable);

// For the programs, after debugArgs: a warning on standard error for each setting of the
// command line whose module is none of the system's (a misspelt module would otherwise
// switch nothing without a word) and for each operand without ':', which records nothing.
// The settings stay recorded as given. Returns the number of warnings.
int debugWarnUnknown(void);

#endif
