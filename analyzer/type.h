// type.h - questions about type texts kept as identifier lists.
#ifndef VLK_ANALYZER_TYPE_H
#define VLK_ANALYZER_TYPE_H

#include "analyzer/id.h"

// Registers the debug option type:trace.
void typeInit(void);
// True when some part of the list is the keyword `static`.
int typeIsStatic(const IdPart *list);

#endif
