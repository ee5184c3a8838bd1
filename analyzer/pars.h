// pars.h - the tolerant C/C++ parser: reads the token stream of one preprocessed file and
// tells the declaration model what is declared, defined and referenced where.
//
// It never reports a syntax error: unknown constructs are skipped to the next `;`, `{` or
// `}`. Without knowing which names are macros it reads a name that cannot be the declared
// one as a macro not known here: `MACRO(a, b)` before a declaration or a declarator, a
// word or a word's argument list between the type and the name directly before the
// parameter list (`T * EXPORT f(void)`, `static void ATTR(3, 0) f(int a)`), a word before
// `typedef` or before a class key and its body, and names between a class key and the
// class's name (`class WXDLLIMPEXP_CORE X {`). C++11 attribute sequences `[[...]]` are
// passed over where a declaration, a statement or a class head starts, after the type and
// in a declarator; one never closed is skipped, with a warning, to the end of its
// declaration or statement (the next `;` outside its groups, or the `}` or `)` of an
// enclosing group, neither consumed). Nesting (classes,
// linkage blocks, declarators, braces, parentheses) is bounded:
// beyond PARS_MAX_DEPTH levels the rest of a construct is skipped as a balanced run
// without recursion, so hostile input cannot exhaust the stack.
// The parser keeps no state between files apart from free lists of its parse nodes.
#ifndef VLK_ANALYZER_PARS_H
#define VLK_ANALYZER_PARS_H

enum { PARS_MAX_DEPTH = 200 };
// Most declarators of one declaration and most parameters of one function (ANSI or
// old-style); past either a warning names the limit, what was read is kept and the rest of
// the declaration or list is skipped: nothing past a limit becomes an entity.
enum { PARS_MAX_DECLARATORS = 100000,
       PARS_MAX_PARAMS = 50000 };

// Registers the debug option pars:expr (prints each expression's node list).
void parsInit(void);
// Parses external declarations until the end of input; called inside the file's
// declaration context.
void parsFile(void);
// Frees the node free lists.
void parsReset(void);

#endif
