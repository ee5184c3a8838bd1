// mainwx.h - the start a browsing program makes before mainInit: one use of the list module,
// held for the program's whole run (the use counts of runtime/ls.h).
#ifndef VLK_BROWSE_MAINWX_H
#define VLK_BROWSE_MAINWX_H

// Starts the list module (use count); called before mainInit.
void mainwxInit(void);

#endif
