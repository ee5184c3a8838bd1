// type.cpp - questions about type texts kept as identifier lists.
#include "analyzer/type.h"

#include "analyzer/tok.h"
#include "runtime/debug.h"

static int type_trace;

void typeInit(void)
{
    debugFlag("type", "trace", 1, &type_trace);
}

int typeIsStatic(const IdPart *list)
{
    if (!list)
        return 0;
    const IdPart *p = list->next;
    do {
        if (p->kind == TOK_STATIC)
            return 1;
        p = p->next;
    } while (p != list->next);
    return 0;
}
