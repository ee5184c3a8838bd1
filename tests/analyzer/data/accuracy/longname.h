/* Wid declares members in the spellings that longname.cpp matches differently. Friend declarations
   name a Wid member and members of Absent, a class that is never declared. */
typedef int Col;
class Rec;
class Wid {
public:
    typedef int ID;
    void ln_a(Col);
    void ln_b(void);
    void ln_c(unsigned int n);
    void ln_d(class Rec &r);
    void ln_e(ID id);
    void ln_g();
    void ln_g(Col);
    void ln_h(long);
    void ln_m(unsigned long long int x, short int y, signed char z, long double w);
    void ln_q(char const *s, Col const &c, struct Rec *r);
    void ln_fn(int (*cb)(unsigned, Col));
    void tip(const char *);
    int lnf() const;
};
class Tipper {
    friend void Wid::tip(const char *);
};
class Tipper2 { friend int Absent::tip2(int); friend int Absent::tip2(char); };
