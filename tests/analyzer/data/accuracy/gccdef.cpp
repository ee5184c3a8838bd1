/*
 * In C++, __cplusplus reaches C++11 and __STDC_VERSION__ stays undefined.
 */
#if __cplusplus >= 201103L
int modern(void) { return 1; }
#endif
#ifdef __STDC_VERSION__
int c_version_in_cpp(void) { return 0; }
#endif
