// reporthtml_internal.h - what the HTML writer's report pages and its annotated source
// pages share: escaping, page paths in the output directory, failure recording and the
// record of the source pages written in this run.
#ifndef VLK_REPORTS_REPORTHTML_INTERNAL_H
#define VLK_REPORTS_REPORTHTML_INTERNAL_H

#include <cstddef>
#include <string>

struct VdbfEntity;

// Appends text with '&', '<' and '>' replaced by their entities (a NUL byte by U+FFFD).
void reporthtml_escape(std::string &out, const char *text, size_t length);
void reporthtml_escape(std::string &out, const char *text);
// Whether a writer is open (between reporthtmlBegin and reporthtmlEnd).
bool reporthtml_isOpen(void);
// The standard path of a page of the output directory.
std::string reporthtml_pagePath(const std::string &name);
// Keeps the first path that could not be created or written.
void reporthtml_fail(const std::string &path);
// Records that the source page of a file entity was written with its lines numbered
// 1..lines.
void reporthtml_sourceWritten(VdbfEntity *file, unsigned long lines);

#endif
