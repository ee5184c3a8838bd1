/* Covers _Pragma before declarations, used inline, from a macro, and split across lines. */
_Pragma("GCC diagnostic push") int after_pragma(void);
#define IGNORE_WARNINGS _Pragma("GCC diagnostic ignored \"-Wall\"") _Pragma ( "once" )
IGNORE_WARNINGS
int after_macro(void);
_Pragma(
    "GCC diagnostic pop")
int after_lines(void) { return 1; }
