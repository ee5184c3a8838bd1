/* Knob declares members that outofline.cpp and outoflocal.cpp define elsewhere. It also has const
   and non-const overloads, virtuals returning an elaborated class type, friends, and attributes on
   members and on a parameter. */
class Part;
class Knob {
public:
    void act();
    void turn(int by);
    Part *find(const char *name);
    const Part *find(const char *name) const;
    Part *first();
    const Part *first() const;
    virtual class Knob *as_knob() { return this; }
    virtual class Knob const *as_knob() const { return this; }
    friend bool operator==(const Knob &a, const Knob &b) { return a.level == b.level; }
    friend int knob_level(const Knob &k);
    [[deprecated("use turn")]] int old_turn() const;
    [[nodiscard]] [[maybe_unused]] int checked([[maybe_unused]] int n);
    int level;
};
