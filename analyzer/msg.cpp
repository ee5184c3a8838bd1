// msg.cpp - diagnostic printers with the position of the current token.
#include "analyzer/msg.h"

#include "analyzer/s.h"

#include <cstdio>

static FILE *msg_out;

static FILE *msg_stream(void)
{
    return msg_out ? msg_out : stdout;
}

void msgInit(void)
{
    msg_out = stdout;
}

void msgWhere(void)
{
    const char *name = nullptr;
    unsigned long line = 0;
    sPosition(&name, &line, nullptr);
    fprintf(msg_stream(), "    in file '%s', line %lu\n\n", name ? name : "", line);
}

void msgWarningAt(const char *text, const char *file, unsigned long line)
{
    fprintf(msg_stream(), "### Warning: %s\n    in file '%s', line %lu\n\n", text ? text : "", file ? file : "", line);
    fflush(msg_stream());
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

void msgError1(const char *format, int a)
{
    fputs("### Error: ", msg_stream());
    fprintf(msg_stream(), format, a);
    fputc('\n', msg_stream());
    fflush(msg_stream());
}

void msgSyntaxError(const char *format)
{
    fputs("### Syntax Error: ", msg_stream());
    fprintf(msg_stream(), format);
    fputc('\n', msg_stream());
    msgLocation();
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

void msgWarning(const char *format)
{
    fputs("### Warning: ", msg_stream());
    fprintf(msg_stream(), format);
    fputc('\n', msg_stream());
    fflush(msg_stream());
}

void msgWarning1(const char *format, char c)
{
    fputs("### Warning: ", msg_stream());
    fprintf(msg_stream(), format, c);
    fputc('\n', msg_stream());
    fflush(msg_stream());
}

#pragma GCC diagnostic pop
