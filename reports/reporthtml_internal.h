// reporthtml_internal.h - what the HTML writer's report pages and its annotated source
// pages share: escaping, page paths in the output directory, failure recording and the
// record of the source pages written in this run.
#ifndef VLK_REPORTS_REPORTHTML_INTERNAL_H
#define VLK_REPORTS_REPORTHTML_INTERNAL_H

#include <cstddef>
#include <string>

struct VdbfEntity;

// Appends text with '&', '<' and '>' replaced by their entities (a NUL byte by U+FFFD).
void reporthtmlEscape(std::string &out, const char *text, size_t length);
void reporthtmlEscape(std::string &out, const char *text);
// Whether a writer is open (between reporthtmlBegin and reporthtmlEnd).
bool reporthtmlIsOpen(void);
// The standard path of a page of the output directory.
std::string reporthtmlPagePath(const std::string &name);
// Keeps the first path that could not be created or written.
void reporthtmlFail(const std::string &path);
// Records that the source page of a file entity was written with its lines numbered
// 1..lines.
void reporthtmlSourceWritten(VdbfEntity *file, unsigned long lines);

#endif
