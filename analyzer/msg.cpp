// msg.cpp - diagnostic printers with the position of the current token.
#include "analyzer/msg.h"

#include "analyzer/s.h"
#include "runtime/shown.h"

#include <cstdio>

static FILE *msg_out;

// Warnings and errors go to standard error, as every program's do; what standard output
// holds goes first, so that a terminal or a merged log shows both in order.
static FILE *msg_stream(void)
{
    FILE *out = msg_out ? msg_out : stderr;
    if (out != stdout)
        fflush(stdout);
    return out;
}

void msgInit(void)
{
    msg_out = stderr;
}

void msgWhere(void)
{
    const char *name = nullptr;
    unsigned long line = 0;
    sPosition(&name, &line, nullptr);
    // The name shows its control characters escaped: a file name cannot drive a terminal.
    fprintf(msg_stream(), "    in file '%s', line %lu\n\n", strShown(name).c_str(), line);
}

void msgWarningAt(const char *text, const char *file, unsigned long line)
{
    fprintf(msg_stream(), "### Warning: %s\n    in file '%s', line %lu\n\n", strShown(text).c_str(),
            strShown(file).c_str(), line);
    fflush(msg_stream());
}

void msgWarning(const char *text)
{
    fprintf(msg_stream(), "### Warning: %s\n", strShown(text).c_str());
    msgLocation();
}

void msgLocation(void)
{
    msgWhere();
    fflush(msg_stream());
}

// The formats are constant texts of the analyzer itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

void msgError(const char *format)
{
    fputs("### Error: ", msg_stream());
    fprintf(msg_stream(), format);
    fputc('\n', msg_stream());
    fflush(msg_stream());
}

void msgSyntaxError1(const char *format, int a)
{
    fputs("### Syntax Error: ", msg_stream());
    fprintf(msg_stream(), format, a);
    fputc('\n', msg_stream());
    msgLocation();
}

void msgSyntaxError2(const char *format, int a, int b)
{
    fputs("### Syntax Error: ", msg_stream());
    fprintf(msg_stream(), format, a, b);
    fputc('\n', msg_stream());
    msgLocation();
}

void msgWarning1(const char *format, char c)
{
    fputs("### Warning: ", msg_stream());
    fprintf(msg_stream(), format, c);
    fputc('\n', msg_stream());
    fflush(msg_stream());
}

#pragma GCC diagnostic pop
