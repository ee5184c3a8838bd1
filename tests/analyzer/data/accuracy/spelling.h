/* Sp declares members through typedef chains (Byte to uchar to unsigned char) and function-pointer
   typedefs. It also uses Amb, which ambiguous.c and body.c define as long, const before and after
   a pointer typedef, spaced operator names, and types from a namespace and a template. */
typedef unsigned char uchar;
typedef uchar Byte;
typedef void (*FdHandler)(int, void *);
typedef int Amb;
typedef char *SpStr;
namespace ns { class Q; }
class Link;
class Sp {
public:
    void sp_u(uchar);
    void sp_p(const uchar *p);
    void sp_y(Byte);
    void sp_fd(int, FdHandler);
    void sp_fd2(int, void (*)(int, void *));
    void sp_n(uchar);
    void sp_q(void (*)(long));
    void sp_m(Amb);
    void sp_l(Amb);
    Sp &operator=(const Sp &);
    int operator[](int) const;
    int operator ( ) (int);
    void *operator new[](unsigned long);
    void operator delete [ ] (void *);
    void *operator new(unsigned long);
    void operator delete(void *);
    Sp &operator+=(const Sp &);
    void sp_ns(ns::Q);
    void sp_sh(std::shared_ptr<Link>);
    void sp_cs(const SpStr);
    void sp_sc(SpStr const);
};
