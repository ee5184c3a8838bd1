/* Two external functions named a and b; two.c defines another b. */
int a(void) { return 0; }
int b(void) { return 1; }
