// The type named by `new`: used, whether its object is one or an array.
struct Tn { int a; };
Tn *tn_make(int n)
{
    Tn *one = new Tn;
    Tn *many = new Tn[n];
    delete[] many;
    return one;
}
