// tok.cpp - names of the token kinds.
#include "analyzer/tok.h"

#include <iterator>

// Indexed directly by kind, so each row's position must match its enumerator in tok.h. The empty
// rows hold the kinds that have no name, such as the comment kind and the unused kind 34.
static const char *const tok_names[] = {
    "EOF", "character-literal", "", "floating-literal", "identifier-literal",
    "integer-literal", "string-literal",
    "&", "&&", "&=", "->", "->*", "|", "||", "|=", "^", "^=", ":", "::", ",", ".", "...",
    ".*", "=", "==", "!", ">", ">=", ">>", ">>=", "{", "<", "<=", "<<", "", "<<=", "(", "[",
    "-", "-=", "--", "!=", "%", "%=", "+", "+=", "++", "?", "}", ")", "]", ";", "/", "/=",
    "*", "*=", "~", "",
    "asm", "auto", "bool", "break", "case", "catch", "char", "class", "const", "const_cast",
    "continue", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "operator", "private",
    "protected", "public", "register", "reinterpret_cast", "return", "short", "signed",
    "sizeof", "static", "static_cast", "struct", "switch", "template", "this", "throw",
    "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual",
    "void", "volatile", "wchar_t", "while",
    "", "extension-type", ""};
// If a kind is added to or removed from the enum without a matching row, the build fails here
// instead of shifting every later name.
static_assert(std::size(tok_names) == TOK_COUNT, "a row for each value before TOK_COUNT");

const char *tokName(int kind)
{
    // Rejecting negative and too-large kinds keeps the table lookup within bounds for any int a
    // caller passes.
    if (kind < 0 || kind >= TOK_COUNT)
        return "";
    return tok_names[kind];
}
