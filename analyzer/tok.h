// tok.h - token kinds: the one numbering of tokens shared by the preprocessor, the lexer,
// the token stream, the parser and the identifier lists.
//
// Kinds run from 0 to TOK_COUNT - 1 (123). Punctuators are 7 to 56, keywords 58 to 120 in
// alphabetical order. Kinds 2 (comment), 57 (a character that starts no token) and 121
// (a compiler word to ignore) never leave the lexer; 34 and 123 are given to no token.
// tokName gives the name that traces and the token stream show for a kind; it is the
// empty string for 2, 34, 57, 121, 123 and any number outside 0..123. The names are
// static text, never released.
#ifndef VLK_ANALYZER_TOK_H
#define VLK_ANALYZER_TOK_H

enum TokKind {
    TOK_EOF = 0,
    TOK_CHAR = 1,     // character literal, with its L prefix if any
    TOK_COMMENT = 2,  // comment (dropped by the lexer)
    TOK_FLOAT = 3,    // number with a '.' or an exponent
    TOK_IDENT = 4,    // identifier that is no keyword or extension word
    TOK_INT = 5,      // hexadecimal, binary or decimal integer
    TOK_STRING = 6,   // string literal, with its L prefix if any

    TOK_AMP = 7,          // &
    TOK_ANDAND = 8,       // &&
    TOK_AMPEQ = 9,        // &=
    TOK_ARROW = 10,       // ->
    TOK_ARROWSTAR = 11,   // ->*
    TOK_BAR = 12,         // |
    TOK_OROR = 13,        // ||
    TOK_BAREQ = 14,       // |=
    TOK_CARET = 15,       // ^
    TOK_CARETEQ = 16,     // ^=
    TOK_COLON = 17,       // :
    TOK_COLONCOLON = 18,  // ::
    TOK_COMMA = 19,       // ,
    TOK_DOT = 20,         // .
    TOK_ELLIPSIS = 21,    // ...
    TOK_DOTSTAR = 22,     // .*
    TOK_ASSIGN = 23,      // =
    TOK_EQEQ = 24,        // ==
    TOK_NOT = 25,         // !
    TOK_GT = 26,          // >
    TOK_GE = 27,          // >=
    TOK_SHR = 28,         // >>
    TOK_SHREQ = 29,       // >>=
    TOK_LBRACE = 30,      // {
    TOK_LT = 31,          // <
    TOK_LE = 32,          // <=
    TOK_SHL = 33,         // <<
    TOK_UNUSED34 = 34,    // no token has this kind
    TOK_SHLEQ = 35,       // <<=
    TOK_LPAREN = 36,      // (
    TOK_LBRACKET = 37,    // [
    TOK_MINUS = 38,       // -
    TOK_MINUSEQ = 39,     // -=
    TOK_MINUSMINUS = 40,  // --
    TOK_NE = 41,          // !=
    TOK_PERCENT = 42,     // %
    TOK_PERCENTEQ = 43,   // %=
    TOK_PLUS = 44,        // +
    TOK_PLUSEQ = 45,      // +=
    TOK_PLUSPLUS = 46,    // ++
    TOK_QUESTION = 47,    // ?
    TOK_RBRACE = 48,      // }
    TOK_RPAREN = 49,      // )
    TOK_RBRACKET = 50,    // ]
    TOK_SEMI = 51,        // ;
    TOK_SLASH = 52,       // /
    TOK_SLASHEQ = 53,     // /=
    TOK_STAR = 54,        // *
    TOK_STAREQ = 55,      // *=
    TOK_TILDE = 56,       // ~
    TOK_OTHER = 57,       // a character that starts no token (dropped by the lexer)

    TOK_ASM = 58,
    TOK_AUTO = 59,
    TOK_BOOL = 60,
    TOK_BREAK = 61,
    TOK_CASE = 62,
    TOK_CATCH = 63,
    TOK_KCHAR = 64,  // the keyword char
    TOK_CLASS = 65,
    TOK_CONST = 66,
    TOK_CONST_CAST = 67,
    TOK_CONTINUE = 68,
    TOK_DEFAULT = 69,
    TOK_DELETE = 70,
    TOK_DO = 71,
    TOK_DOUBLE = 72,
    TOK_DYNAMIC_CAST = 73,
    TOK_ELSE = 74,
    TOK_ENUM = 75,
    TOK_EXPLICIT = 76,
    TOK_EXPORT = 77,
    TOK_EXTERN = 78,
    TOK_FALSE = 79,
    TOK_KFLOAT = 80,  // the keyword float
    TOK_FOR = 81,
    TOK_FRIEND = 82,
    TOK_GOTO = 83,
    TOK_IF = 84,
    TOK_INLINE = 85,
    TOK_KINT = 86,  // the keyword int
    TOK_LONG = 87,
    TOK_MUTABLE = 88,
    TOK_NAMESPACE = 89,
    TOK_NEW = 90,
    TOK_OPERATOR = 91,
    TOK_PRIVATE = 92,
    TOK_PROTECTED = 93,
    TOK_PUBLIC = 94,
    TOK_REGISTER = 95,
    TOK_REINTERPRET_CAST = 96,
    TOK_RETURN = 97,
    TOK_SHORT = 98,
    TOK_SIGNED = 99,
    TOK_SIZEOF = 100,
    TOK_STATIC = 101,
    TOK_STATIC_CAST = 102,
    TOK_STRUCT = 103,
    TOK_SWITCH = 104,
    TOK_TEMPLATE = 105,
    TOK_THIS = 106,
    TOK_THROW = 107,
    TOK_TRUE = 108,
    TOK_TRY = 109,
    TOK_TYPEDEF = 110,
    TOK_TYPEID = 111,
    TOK_TYPENAME = 112,
    TOK_UNION = 113,
    TOK_UNSIGNED = 114,
    TOK_USING = 115,
    TOK_VIRTUAL = 116,
    TOK_VOID = 117,
    TOK_VOLATILE = 118,
    TOK_WCHAR_T = 119,
    TOK_WHILE = 120,

    TOK_IGNORE = 121,   // compiler word to ignore (dropped by the lexer)
    TOK_EXTTYPE = 122,  // compiler word that names a type
    TOK_NONE = 123,     // no token

    TOK_COUNT = 124
};

// The name of a kind ("EOF", "identifier-literal", "&&", "while", ...); "" when it has none.
const char *tokName(int kind);

#endif
