/* A header whose name holds an ampersand: <b>not bold</b> & more. */
#define EVIL "<script>alert('x & y')</script>"
#define LESS(a, b) ((a) < (b))

struct Box {
    int size;
    bool operator<(const Box &other) const;
    Box &operator&=(const Box &other);
};
