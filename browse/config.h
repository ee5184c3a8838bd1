// config.h - the configuration language: reads a view configuration file into the view
// table (view.h), the option lists (option.h) and the property store (prop.h).
//
// A load replaces everything an earlier load defined: property contexts (the global one
// included), the view table and the top-level option list are emptied first (unless the
// file cannot be read, which changes nothing: only a regular file is read, whole, and a
// FIFO, device or folder in its place is refused without waiting on it, as a file that
// cannot be opened or whose read fails part way is). A parse stops at the first error; what
// was defined before it stays.
//
// Errors: "unable to open config file '%s'", "Syntax Error in config file '%s' at line %d
// at token '%s'", "Error in config file '%s' at line %d\n%s" with the detail "Unknown
// view kind '%s'". The error text belongs to the module and is overwritten by the next
// error; callers copy it.
//
// The debug option config:pars prints a parse trace on standard output.
#ifndef VLK_BROWSE_CONFIG_H
#define VLK_BROWSE_CONFIG_H

void configInit(void);
void configFinish(void);
// fileName is used as given when such a file exists, else as
// "conf/varnlok/configs/<fileName>" under the installation home. *error is cleared, and
// on failure points to the error text. Returns 0 on success, 1 on an error, and 0 with
// nothing done for a null fileName.
int configAnalyze(const char *fileName, const char **error);

#endif
