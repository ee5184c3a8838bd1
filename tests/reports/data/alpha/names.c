/* Three trivial functions whose names start with a, B and an underscore. */
int a(void) { return 0; }
int B(void) { return 1; }
int _(void) { return 2; }
