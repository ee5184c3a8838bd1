/* A file-local b and an external c that calls that b. */
static int b(void) { return 2; }
int c(void) { return b(); }
