// diagps.h - diagram PostScript output: a diagram built in mode 2 is printed as one
// PostScript document; the printers leave it as it was (diagNew destroys a printed
// diagram once it is written).
//
// Each print entry point opens the document on the print settings' output file (standard
// output when none is set), writes it with the PostScript driver (drvps.h) and closes the
// file. A named output file is replaced whole, as every output of the programs is: the
// document is written beside it and takes its place (keeping the file's permissions) only
// when written whole; a link there is followed where runtime/lnk.h's rule lets it, the link
// kept; a folder, FIFO or device is never opened. An output file that cannot be opened gets
// a message on standard error and prints nothing.
#ifndef VLK_BROWSE_DIAGPS_H
#define VLK_BROWSE_DIAGPS_H

#include <cstdio>

struct Diag;
struct TextDiag;

// Opens the print settings' output file (standard output when none is set) and starts a
// document on it with the diagram's configuration and options (drvpsBegin). Null when the
// file cannot be opened (reported on standard error). diagpsClose closes what it opened
// (standard output is only flushed) and reports on standard error when the document could
// not be written.
// The print settings' title heads the document; without one, the diagram's own title
// (title, may be null) does.
FILE *diagpsOpen(Diag *diagram, const char *title = nullptr);
void diagpsClose(FILE *stream);

// Prints the text diagram in either print mode (a text has no sheets to connect; any
// other mode prints nothing).
void text_diagPrint(TextDiag *text);
// The document of a text diagram on the open document (drvpsBegin already called): in
// shrink mode one page scaled to fit; in connected mode as many pages as the lines need at
// the print scale.
void text_diagDisplayPS(TextDiag *text);

#endif
