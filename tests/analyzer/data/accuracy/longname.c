/* Covers C prototypes with a void parameter list and with an empty one, then a definition. */
int lnc_void(void);
int lnc_empty();
int lnc_void(void) { return lnc_empty(); }
