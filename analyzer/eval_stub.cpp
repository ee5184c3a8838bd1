// eval_stub.cpp - placeholder definitions until the module's own code arrives.
#include "analyzer/eval.h"
#include "runtime/mem.h"

void evalInit(void) {}
intmax_t evalExpression(char *text)
{
    memFree(text, "evalExpression");
    return 0;
}
