/*
 * In C, `defined __cplusplus` is 0, so the condition gives 1 and c_only is chosen.
 */
#if defined __cplusplus ? 0 : 1
int c_only(void) { return 1; }
#else
int cpp_only(void) { return 2; }
#endif

#if 0 ? 0 : 1
int chosen(void) { return 3; }
#endif
