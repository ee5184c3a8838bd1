// mainwx.h - hooks of the interface layer that the GUI may fill; here they do nothing but
// start the list module.
#ifndef VLK_BROWSE_MAINWX_H
#define VLK_BROWSE_MAINWX_H

// Starts the list module (use count); called before mainInit.
void mainwxInit(void);
// Called when an open fails; does nothing.
void mainwxDbOpenError(int code, const char *path);

#endif
