/* Next to has_sys2.h only. */
