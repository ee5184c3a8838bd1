// msg.h - diagnostic printers of the analyzer: errors, syntax errors and warnings.
//
// They write to the stream set by msgInit (standard error), after what standard output
// holds, and flush after every message except msgWhere. A syntax error is followed by the
// location of the current token: "    in file '<name>', line <n>" (control characters of
// the name escaped, strShown) and an empty line. The formats are the caller's own constant
// texts, never outside input.
#ifndef VLK_ANALYZER_MSG_H
#define VLK_ANALYZER_MSG_H

void msgInit(void);
void msgError(const char *format);
void msgSyntaxError1(const char *format, int a);
void msgSyntaxError2(const char *format, int a, int b);
void msgWarning1(const char *format, char c);
void msgWhere(void);
// A warning at the current token, followed by its location.
void msgWarning(const char *text);
// A warning at a place the caller names (a construct that began before the current token),
// followed by its location as msgLocation writes one.
void msgWarningAt(const char *text, const char *file, unsigned long line);
void msgLocation(void);

#endif
