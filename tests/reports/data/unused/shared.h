/* Declarations a.c and b.c share; never_defined is declared only. */
extern int shared_value;
extern int shared_unused;
extern int never_defined;
void from_b(void);
void declared_and_defined_only(void);
