// reporthtml_internal.h - what the HTML writer's report pages and its annotated source
// pages share: escaping, page paths in the output directory, failure recording and the
// record of the source pages written in this run.
#ifndef VLK_REPORTS_REPORTHTML_INTERNAL_H
#define VLK_REPORTS_REPORTHTML_INTERNAL_H

#include <cstddef>
#include <cstdio>
#include <string>

struct VdbfEntity;

// Appends text with '&', '<' and '>' replaced by their entities. Well-formed UTF-8 stays
// as it is; other bytes above 127 become Latin-1 character references and control
// characters other than tab and line ends (a NUL byte too) U+FFFD, so a page is valid
// UTF-8 whatever the encoding of the sources.
void reporthtmlEscape(std::string &out, const char *text, size_t length);
void reporthtmlEscape(std::string &out, const char *text);
// The start of every page up to its title (already escaped) inside an open head: the
// HTML 4.01 document type (Frameset for the frame page, else Transitional) and the
// character set, UTF-8. The caller closes the head.
std::string reporthtmlPageHead(const std::string &title, bool frameset = false);
// Whether a writer is open (between reporthtmlBegin and reporthtmlEnd).
bool reporthtmlIsOpen(void);
// The standard path of a page of the output directory.
std::string reporthtmlPagePath(const std::string &name);
// Keeps the first path that could not be created or written.
// A page of the run in hand, written beside its target (reportout.h), or null (the
// failure noted); closing answers whether it was written whole.
FILE *reporthtmlPageOpen(const std::string &path);
bool reporthtmlPageClose(FILE *&page);
// Records that the source page of a file entity was written with its lines numbered
// 1..lines.
void reporthtmlSourceWritten(VdbfEntity *file, unsigned long lines);

#endif
