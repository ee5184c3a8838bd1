/* Covers an unknown macro in a declarator, a loop macro heading a block, a nested function, and
   another Amb typedef. */
struct list { struct list *next; };
void use_item(struct list *item);
void in_body(void)
{
    T x GEN_INIT({0});
}
void each(struct list *l)
{
    list_each item (l) {
        use_item(item);
    }
}
void outer(void)
{
    int nested(int a) { return a; }
    nested(1);
}
typedef long Amb;
