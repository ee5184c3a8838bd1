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
// enclosing group, neither consumed).
//
// The limits below bound what one construct of generated or hostile input may hold, so
// that the parser's recursion stays within the stack and every loop ends. Reaching one is
// said by a warning that names it, with the file and line where it was met; what was read
// before is kept and the rest of the construct is skipped (without recursion), so nothing
// past a limit becomes an entity. A look-ahead stops at the same limit without a word: the
// reading proper that follows meets it and says it.
#ifndef VLK_ANALYZER_PARS_H
#define VLK_ANALYZER_PARS_H

enum {
    // Levels of nesting within one declaration at file level: each block, statement inside
    // another statement, group in parentheses, brackets or braces, declarator in
    // parentheses, parameter list, and class or enum body (with each member declaration)
    // counts one; a function definition takes three before its first statement. Said once
    // per declaration at file level.
    PARS_MAX_NESTING = 1000,
    // Declarators of one declaration, and parameters of one function (ANSI or old-style).
    PARS_MAX_DECLARATORS = 100000,
    PARS_MAX_PARAMS = 50000,
    // Parts of one qualified name (`a::b::c`).
    PARS_MAX_NAME_PARTS = 10000,
    // Words, marks and groups that one declaration's specifiers and declarator hold (type
    // words, `*`, words of macros not known here, dimensions, template heads, what follows
    // the parameter list), base classes of one class, and the parts of one operand of an
    // expression (prefix operators, `a.b->c`, the parts of a `new`).
    PARS_MAX_WORDS = 100000,
    // Operands of one expression, expressions of one comma list or `for` head, and
    // elements of one brace initializer.
    PARS_MAX_OPERANDS = 1000000
};

// Registers the debug option pars:expr (prints each expression's node list).
void parsInit(void);
// Parses external declarations until the end of input; called inside the file's
// declaration context.
void parsFile(void);
// Frees the node free lists.
void parsReset(void);

#endif
