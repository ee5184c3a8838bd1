/*
 * Defines Wid members out of line with parameter spellings that differ from longname.h. The
 * differences include typedef for type, word order, implied int, omitted void, overloads, member
 * typedefs, function-pointer parameters, and split return lines.
 */
#include "longname.h"
void Wid::ln_a(Col c) { }
void Wid::ln_b() { }
void Wid::ln_c(unsigned n) { }
void Wid::ln_d(Rec &r) { }
void Wid::ln_e(Wid::ID id) { }
void Wid::ln_g() { }
void Wid::ln_g(Col) { }
void Wid::ln_h(long int x) { }
void Wid::ln_m(long long unsigned x, short y, char signed z, double long w) { }
void Wid::ln_q(const char *s, const Col &c, Rec *r) { }
void Wid::ln_fn(int (*cb)(unsigned int, Col c)) { }
int
Wid::
lnf() const { return 0; }
R run_member(R (T::*fn)(int), T *o) { return (o->*fn)(1); }
R run_proto(R (T::*)(int), T *, R (*[])(char));
