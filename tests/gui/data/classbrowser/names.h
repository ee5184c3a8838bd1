// names.h - classes whose names hold underscores, for the class browser's lists: every
// name is drawn whole, in a selected row too.
class my_input {
public:
    int read_all(void);
    friend class my_output;
};

class my_output {
public:
    int write_all(void);
};
