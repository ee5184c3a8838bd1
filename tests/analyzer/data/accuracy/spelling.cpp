/*
 * Defines Sp members in spellings that spelling.h writes through typedefs and other word orders,
 * and spaces operator names differently. Some types differ from the declaration: sp_q takes int
 * for long, and sp_m and sp_l take int and long for Amb.
 */
#include "spelling.h"
void Sp::sp_u(unsigned char) { }
void Sp::sp_p(unsigned char const *p) { }
void Sp::sp_y(unsigned char b) { }
void Sp::sp_fd(int, void (*)(int, void *)) { }
void Sp::sp_fd2(int fd, FdHandler h) { }
void Sp::sp_n(char) { }
void Sp::sp_q(void (*)(int)) { }
void Sp::sp_m(int) { }
void Sp::sp_l(long) { }
Sp &Sp::operator = (const Sp &) { return *this; }
int Sp::operator [ ] (int) const { return 0; }
int Sp::operator()(int) { return 0; }
void *Sp::operator new(unsigned long n) { return 0; }
void Sp::operator delete[](void *p) { }
Sp &Sp::operator += (const Sp &) { return *this; }
void Sp::sp_ns(ns::Q q) { }
void Sp::sp_sh(std::shared_ptr<Link> l) { }
void Sp::sp_cs(char *const s) { }
void Sp::sp_sc(char *const s) { }
